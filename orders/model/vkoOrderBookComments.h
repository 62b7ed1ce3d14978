// The comments of an order book: who may mark a comment read, and the server's answer when read
// times are set (call 309 of the order book module).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Variant.h"

struct TvkoCommentReadTime {
  int32_t Id = 0;
  Variant ReadTime;  // Null: unread
};

// The read times the comments took. An empty answer: every comment of Ids took ReadTime. Otherwise
// the answer's bytes: a 32-bit count, then per comment its 32-bit Id and seven 16-bit words (year,
// month, day, hour, minute, second, millisecond; all zero: unread), little-endian. A stream that
// ends early, holds more than it counts or names an impossible moment is refused ("Неверный ответ
// сервера о прочтении примечаний") and nothing is taken from it.
std::vector<TvkoCommentReadTime> ReadCommentReadTimes(const Variant& Answer, const std::vector<int32_t>& Ids,
                                                      const Variant& ReadTime);
std::vector<TvkoCommentReadTime> ReadCommentReadTimeBytes(std::string_view Bytes);

// How a comment may be marked read (ReadTimeFlag): 0 not to be marked, 1 marked read when focused,
// 2 marked read by the command.
struct TvkoCommentReadRule {
  bool HasReadTime = false;
  bool AgencyUser = false;       // the user of an agency (environment kind 1)
  bool ByEmployee = false;       // CreatorEmployeeId is set
  bool OwnComment = false;       // the user wrote it
  bool IsInternal = false;
  bool MayMarkRead = false;      // the right "asoSetOrderBookCommentRead"
};
int32_t CommentReadTimeFlag(const TvkoCommentReadRule& R);

// The name of a comment's importance (1 information, 2 warning, 3 important); "" for another value.
std::string CommentSeverityText(int32_t Severity);
