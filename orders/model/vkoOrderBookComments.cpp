/*
 * Decodes the server's answer about comment read times and decides how a comment may be marked
 * read. ReadCommentReadTimes handles an empty answer itself and passes bytes on to
 * ReadCommentReadTimeBytes, which reads them front to back through Take. Bad input ends in Refuse,
 * which throws, so a caller gets a complete list or none.
 */
#include "orders/model/vkoOrderBookComments.h"

#include <cstring>

#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"

namespace {

[[noreturn]] void Refuse() { throw Exception("Неверный ответ сервера о прочтении примечаний"); }

// At moves on by the size read, so the order of the calls is the layout of the record. The
// subtraction cannot wrap, because At never passes the end.
template <class T>
T Take(std::string_view Bytes, size_t& At) {
  if (Bytes.size() - At < sizeof(T)) Refuse();
  T Value;
  std::memcpy(&Value, Bytes.data() + At, sizeof(T));
  At += sizeof(T);
  return Value;
}

}  // namespace

std::vector<TvkoCommentReadTime> ReadCommentReadTimeBytes(std::string_view Bytes) {
  size_t At = 0;
  const uint32_t Count = Take<uint32_t>(Bytes, At);
  // 18 bytes per comment: a count of 2 needs 4 + 36 = 40 bytes in all.
  constexpr size_t Record = 4 + 7 * 2;
  // The count must describe the bytes exactly (checked before anything is reserved).
  if (Count > (Bytes.size() - At) / Record || (Bytes.size() - At) != size_t(Count) * Record) Refuse();
  std::vector<TvkoCommentReadTime> Out;
  Out.reserve(Count);
  for (uint32_t I = 0; I < Count; ++I) {
    TvkoCommentReadTime T;
    T.Id = Take<int32_t>(Bytes, At);
    uint16_t W[7];
    for (uint16_t& Word : W) Word = Take<uint16_t>(Bytes, At);
    bool Zero = true;
    for (uint16_t Word : W) Zero = Zero && Word == 0;
    if (Zero) {
      T.ReadTime = Variant::Null();
    } else {
      TDateTime Date = 0, Time = 0;
      if (!TryEncodeDate(W[0], W[1], W[2], Date) || !TryEncodeTime(W[3], W[4], W[5], W[6], Time)) Refuse();
      T.ReadTime = Variant(TDateTime(Date.Value + Time.Value));
    }
    Out.push_back(T);
  }
  return Out;
}

std::vector<TvkoCommentReadTime> ReadCommentReadTimes(const Variant& Answer, const std::vector<int32_t>& Ids,
                                                      const Variant& ReadTime) {
  if (VarIsEmptyValue(Answer)) {
    std::vector<TvkoCommentReadTime> Out;
    for (int32_t Id : Ids) Out.push_back({Id, VarIsEmptyValue(ReadTime) ? Variant::Null() : ReadTime});
    return Out;
  }
  if (!VarIsByteArray(Answer)) Refuse();
  return ReadCommentReadTimeBytes(VarByteArrayBytes(Answer));
}

// The first matching test wins: an operator's employee gets 0 for a comment of their own even when
// it is internal.
int32_t CommentReadTimeFlag(const TvkoCommentReadRule& R) {
  if (R.HasReadTime) return 0;
  // An agency's user reads the operator's comments.
  if (R.AgencyUser) return R.ByEmployee ? 1 : 0;
  // The operator's employee reads the agency's comments and colleagues' internal ones at once.
  if (!R.ByEmployee) return 1;
  if (R.OwnComment) return 0;
  if (R.IsInternal) return 1;
  return R.MayMarkRead ? 2 : 0;
}

std::string CommentSeverityText(int32_t Severity) {
  switch (Severity) {
  case 1: return "Информация";
  case 2: return "Предупреждение";
  case 3: return "Важное";
  default: return {};
  }
}
