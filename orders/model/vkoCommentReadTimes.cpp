// Reading and writing the read times of order book comments.
#include "orders/model/vkoCommentReadTimes.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "runtime/pulFormat.h"
#include "runtime/pulStreams.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcStreamUtils.h"

// The record count comes first, then an id and a time for each entry, in list order. An empty list
// still yields a packet, holding just the count 0.
Variant WriteCommentReadTimes(const TvkoCommentReadTimes& Times) {
  TpulMemoryStream S;
  StreamWriteInteger(S, static_cast<int32_t>(Times.size()));
  for (const auto& [Id, Time] : Times) {
    StreamWriteInteger(S, Id);
    StreamWriteDateTime(S, Time);
  }
  return StreamToVarByteArray(S, 0);
}

TvkoCommentReadTimes ReadCommentReadTimes(const Variant& Answer) {
  TvkoCommentReadTimes Result;
  // An empty answer means no read times and is not an error, unlike a packet too short to hold the
  // count.
  if (VarIsEmptyValue(Answer)) return Result;
  const std::string_view Data = VarByteArrayBytes(Answer);
  // A 4-byte id, then seven 16-bit words: year, month, day, hour, minute, second, millisecond. Two
  // records therefore take 4 + 2 * 18 = 40 bytes.
  constexpr size_t RecordSize = 4 + 7 * 2;
  auto Int32 = [&](size_t At) {
    int32_t V;
    std::memcpy(&V, Data.data() + At, 4);
    return V;
  };
  auto Word = [&](size_t At) {
    uint16_t V;
    std::memcpy(&V, Data.data() + At, 2);
    return int(V);
  };
  if (Data.size() < 4) throw EvkoCommentReadTimesError("Ответ сервера о прочтении комментариев поврежден: нет числа записей");
  const int32_t Count = Int32(0);
  // Dividing the available bytes, rather than multiplying the count, keeps a huge count from
  // overflowing. Bytes after the last record are ignored.
  if (Count < 0 || size_t(Count) > (Data.size() - 4) / RecordSize)
    throw EvkoCommentReadTimesError("Ответ сервера о прочтении комментариев поврежден: записи выходят за его границы");
  Result.reserve(size_t(Count));
  for (size_t I = 0; I < size_t(Count); ++I) {
    const size_t At = 4 + I * RecordSize;
    TDateTime Date, Time;
    if (!TryEncodeDate(Word(At + 4), Word(At + 6), Word(At + 8), Date) ||
        !TryEncodeTime(Word(At + 10), Word(At + 12), Word(At + 14), Word(At + 16), Time))
      throw EvkoCommentReadTimesError("Ответ сервера о прочтении комментариев поврежден: неверная дата");
    // In a TDateTime before day 0 the time fraction counts away from zero: day -1 at 06:00 is
    // -1.25, not -0.75.
    const double Value = Date.Value >= 0 ? Date.Value + Time.Value : Date.Value - Time.Value;
    Result.emplace_back(Int32(At), TDateTime(Value));
  }
  return Result;
}
