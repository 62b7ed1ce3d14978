// The answer of the server's "comments read" call: the read time it stored for each comment. The
// bytes are a 32-bit count, then per comment a 32-bit Id and seven 16-bit words (year, month, day,
// hour, minute, second, millisecond), all little-endian. An empty answer means every comment took
// the time that was sent.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"

using TvkoCommentReadTimes = std::vector<std::pair<int32_t, TDateTime>>;

class EvkoCommentReadTimesError : public Exception {
public:
  using Exception::Exception;
};

// The bytes of the answer (a variant byte array).
Variant WriteCommentReadTimes(const TvkoCommentReadTimes& Times);
// The read times of the answer; Empty or Null gives none. An answer whose count is negative or runs
// past its bytes, or that holds an impossible date or time, raises EvkoCommentReadTimesError.
TvkoCommentReadTimes ReadCommentReadTimes(const Variant& Answer);
