// The comments of a book: which comments are marked read how, and the server's answer of the read
// times (bounds-checked: a short or overlong stream or an impossible moment takes nothing).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "orders/model/vkoOrderBookComments.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"

namespace {

// Packs one record as the answer carries it: a 4-byte id followed by 2-byte words, all in the
// machine's own byte order. Seven words make a full record, so 4 + 7 * 2 = 18 bytes.
std::string Record(int32_t Id, std::initializer_list<uint16_t> Words) {
  std::string Out(reinterpret_cast<const char*>(&Id), 4);
  for (uint16_t W : Words) Out.append(reinterpret_cast<const char*>(&W), 2);
  return Out;
}

// The count goes in front unchecked against the records, so that a test can make the two disagree.
std::string Stream(uint32_t Count, const std::string& Records) { return std::string(reinterpret_cast<const char*>(&Count), 4) + Records; }

}  // namespace

TEST(OrderBookComments, TheReadTimesOfTheAnswer) {
  const std::string Two = Record(7, {2027, 7, 2, 10, 30, 15, 250}) + Record(9, {0, 0, 0, 0, 0, 0, 0});
  // Two records take 36 bytes and the count 4, hence Two.size() + 4. The temporary stream lives
  // until the end of the whole statement, so its data() is still valid inside the call.
  const auto Times = ReadCommentReadTimes(BufferToVarByteArray(Stream(2, Two).data(), Two.size() + 4), {}, Variant::Null());
  ASSERT_EQ(Times.size(), 2u);
  EXPECT_EQ(Times[0].Id, 7);
  TDateTime Date = 0, Time = 0;
  ASSERT_TRUE(TryEncodeDate(2027, 7, 2, Date) && TryEncodeTime(10, 30, 15, 250, Time));
  // A moment is the day number plus the fraction of the day, so the two encoded parts add up to
  // the read time.
  EXPECT_DOUBLE_EQ(Times[0].ReadTime.AsDouble(), Date.Value + Time.Value);
  EXPECT_EQ(Times[1].Id, 9);
  EXPECT_TRUE(Times[1].ReadTime.IsNull()) << "all zero: unread";
  // No answer: every comment asked takes the time asked.
  const auto Given = ReadCommentReadTimes(Variant(), {3, 4}, Variant(TDateTime(46600.5)));
  ASSERT_EQ(Given.size(), 2u);
  EXPECT_EQ(Given[1].Id, 4);
  EXPECT_DOUBLE_EQ(Given[1].ReadTime.AsDouble(), 46600.5);
}

TEST(OrderBookComments, ABrokenAnswerIsRefusedWhole) {
  const std::string One = Record(7, {2027, 7, 2, 10, 30, 15, 250});
  // Each case breaks one rule of the layout or of the calendar. The huge count matters because
  // 0xFFFFFFFF * 18 does not fit in 32 bits: a length check that wrapped round could let it
  // through.
  struct Case {
    const char* Name;
    std::string Bytes;
  } Cases[] = {
      {"no count", std::string(3, '\0')},
      {"a record cut short", Stream(1, One.substr(0, 10))},
      {"more records counted than sent", Stream(2, One)},
      {"a huge count", Stream(0xFFFFFFFFu, One)},
      {"bytes beyond the records", Stream(1, One + "x")},
      {"month 13", Stream(1, Record(7, {2027, 13, 2, 0, 0, 0, 0}))},
      {"hour 25", Stream(1, Record(7, {2027, 7, 2, 25, 0, 0, 0}))},
  };
  for (const Case& C : Cases) {
    // Only Exception is caught, and its text must match exactly. A call that returns normally
    // reaches ADD_FAILURE, which notes the case by name and lets the loop go on.
    try {
      ReadCommentReadTimeBytes(C.Bytes);
      ADD_FAILURE() << C.Name << ": taken";
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), "Неверный ответ сервера о прочтении примечаний") << C.Name;
    }
  }
  // A count of zero with nothing after it is a valid answer, not a broken one.
  EXPECT_TRUE(ReadCommentReadTimeBytes(Stream(0, "")).empty());
}

TEST(OrderBookComments, WhoseCommentsAreMarkedReadHow) {
  struct Case {
    const char* Name;
    // Marks left out of an initializer are false, so {} stands for an employee looking at an
    // agency's comment.
    TvkoCommentReadRule Rule;
    int32_t Flag;
  } Cases[] = {
      {"read already", {.HasReadTime = true, .ByEmployee = true, .IsInternal = true}, 0},
      {"agency: the operator's comment on focus", {.AgencyUser = true, .ByEmployee = true}, 1},
      {"agency: an agency's comment never", {.AgencyUser = true}, 0},
      {"employee: an agency's comment on focus", {}, 1},
      {"employee: a colleague's internal one on focus", {.ByEmployee = true, .IsInternal = true}, 1},
      {"employee: its own never", {.ByEmployee = true, .OwnComment = true, .IsInternal = true}, 0},
      {"employee: a colleague's outside one with the right", {.ByEmployee = true, .MayMarkRead = true}, 2},
      {"employee: a colleague's outside one without it", {.ByEmployee = true}, 0},
  };
  for (const Case& C : Cases) EXPECT_EQ(CommentReadTimeFlag(C.Rule), C.Flag) << C.Name;
}
