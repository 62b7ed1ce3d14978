// Visits and trip times as the texts their editors show and read.
#include <gtest/gtest.h>

#include "tourism/common/tests/TourismTables.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcVisitText.h"

namespace {

// The five values of a visit packet (all Null for an empty value).
std::vector<Variant> VisitOf(const Variant& Packet) {
  // The result has five values even for an empty packet, in the packet's field order: duration,
  // arrival begin and end, departure begin and end. The fields are read by position, so a change
  // of their order in the packet breaks the comparisons.
  std::vector<Variant> Out(5, N);
  if (VarIsEmptyValue(Packet)) return Out;
  TpulClientDataSet Data;
  Data.SetData(PacketTextToBytes(Packet));
  Data.First();
  for (int I = 0; I < 5; ++I) Out[size_t(I)] = Data.Fields()[I]->Value();
  return Out;
}

// The length is taken from A alone, so B must be at least as long. Both hold five values here.
bool Same(const std::vector<Variant>& A, const std::vector<Variant>& B) {
  for (size_t I = 0; I < A.size(); ++I)
    if (!VarSameValues(A[I], B[I])) return false;
  return true;
}

}  // namespace

TEST(VisitText, FormatAndBuild) {
  struct Case {
    std::vector<Variant> Parts;
    const char* Text;
  };
  // The parts stand in packet order, but the text puts the duration last. A range whose ends are
  // equal shrinks to one date, and a missing part is left out together with its separator.
  const Case Cases[] = {
      {{Variant(7), Dv(2020, 6, 1), Dv(2020, 6, 10), Dv(2020, 6, 15), Dv(2020, 6, 15)},
       "заезд 01.06.2020 - 10.06.2020; выезд 15.06.2020; от 7 суток"},
      {{Variant(7), N, N, N, N}, "от 7 суток"},
      {{Variant(3), N, N, Dv(2020, 6, 15), Dv(2020, 6, 20)}, "выезд 15.06.2020 - 20.06.2020; от 3 суток"},
      {{N, Dv(2020, 6, 1), Dv(2020, 6, 1), N, N}, "заезд 01.06.2020"},
      {{N, N, Dv(2020, 6, 2), Dv(2020, 6, 3), N}, ""},  // neither duration, arrival begin nor departure end
  };
  for (const Case& C : Cases) {
    const Variant Packet = BuildVisitPacket(C.Parts[0], C.Parts[1], C.Parts[2], C.Parts[3], C.Parts[4]);
    // An empty expected text also means that no packet is built at all: the builder returns null.
    EXPECT_EQ(Packet.IsNull(), *C.Text == 0) << C.Text;
    EXPECT_EQ(FormatVisitText(Packet), C.Text);
  }
  // An empty string counts as no visit, while other text that is not a packet raises an exception.
  EXPECT_EQ(FormatVisitText(Variant("")), "");
  EXPECT_ANY_THROW(FormatVisitText(Variant::FromAnsi("no packet")));
}

TEST(VisitText, Parse) {
  struct Case {
    bool HasValue;
    const char* Text;
    std::vector<Variant> Parts;
    bool Failed;
  };
  // A failure does not discard what was read: without a duration the packet holds -1 and keeps its
  // dates, and "от 0 суток" keeps the 0. A single date fills both ends of its period. Blank text
  // gives null without a failure.
  const Case Cases[] = {
      {true, "заезд 01.06.2020 - 10.06.2020; от 7 суток", {Variant(7), Dv(2020, 6, 1), Dv(2020, 6, 10), N, N}, false},
      {true,
       "заезд 01.06.2020 - 10.06.2020; выезд 15.06.2020; от 7 суток",
       {Variant(7), Dv(2020, 6, 1), Dv(2020, 6, 10), Dv(2020, 6, 15), Dv(2020, 6, 15)},
       false},
      {true, "выезд 15.06.2020 - 20.06.2020; от 3 суток", {Variant(3), N, N, Dv(2020, 6, 15), Dv(2020, 6, 20)}, false},
      {true, "заезд 01.06.2020 - 10.06.2020", {Variant(-1), Dv(2020, 6, 1), Dv(2020, 6, 10), N, N}, true},
      {true, "от 0 суток", {Variant(0), N, N, N, N}, true},
      {true, "заезд 31.02.2020 - кое-когда; от 2 суток", {Variant(2), N, N, N, N}, false},  // not dates: Null
      {false, "заезд 01.06.2020; от 7 суток", {N, N, N, N, N}, true},  // an empty editor reads nothing
      {true, "   ", {N, N, N, N, N}, false},
  };
  for (const Case& C : Cases) {
    // Value starts as 1, so the rows that expect five nulls also show that the parser replaced it.
    Variant Value = Variant(1);
    bool Failed = false;
    std::string Message;
    ParseVisitText(C.HasValue, C.Text, Value, Failed, Message);
    EXPECT_EQ(Failed, C.Failed) << C.Text;
    EXPECT_EQ(Message, C.Failed ? "Значение за пределами диапазона." : "") << C.Text;
    // The packet is unpacked for failed rows too, since their parts are part of what is expected.
    EXPECT_TRUE(Same(VisitOf(Value), C.Parts)) << C.Text;
  }
  Variant B = Variant(5), E = Variant(5);
  ParseVisitPeriod("не дата", B, E);
  EXPECT_EQ(B.AsInteger(), 5);  // nothing read, nothing changed
  // One date without a range sets both the begin and the end.
  ParseVisitPeriod("15.06.2020", B, E);
  EXPECT_EQ(B.AsDateTime(), D(2020, 6, 15));
  EXPECT_EQ(E.AsDateTime(), D(2020, 6, 15));
}

TEST(TripTimeText, Parse) {
  struct Case {
    const char* Text;
    double Time;
    int Delta;
    const char* Message;
  };
  // Times are minutes over the 1440 of a day: 23:40 is 1420 / 1440. The day difference follows a
  // plus, with or without a space before it, and is 0 when absent. A minus does not start a
  // difference, so "23:40 -1" fails as a time. After a plus, letters or a number too large for an
  // int give the other message.
  const Case Cases[] = {
      {"23:40 +1", (23 * 60 + 40) / 1440.0, 1, ""},
      {" 07:05 ", (7 * 60 + 5) / 1440.0, 0, ""},
      {"0:00+2", 0, 2, ""},
      {"+1", 0, 0, "Неверное время"},
      {"23:40 -1", 0, 0, "Неверное время"},
      {"25:00", 0, 0, "Неверное время"},
      {"01.06.2020", 0, 0, "Неверное время"},
      {"23:40 +x", 0, 0, "Неверная разница в сутках"},
      {"23:40 +99999999999", 0, 0, "Неверная разница в сутках"},
  };
  for (const Case& C : Cases) {
    Variant Value = Variant(1);
    bool Failed = false;
    std::string Message;
    ParseTripTimeText(C.Text, Value, Failed, Message);
    EXPECT_EQ(Message, C.Message) << C.Text;
    EXPECT_EQ(Failed, *C.Message != 0) << C.Text;
    // A refused text sets Value to null instead of keeping the old one, so there is no packet to
    // unpack and the row ends here.
    if (*C.Message) {
      EXPECT_TRUE(Value.IsNull()) << C.Text;
      continue;
    }
    TpulClientDataSet Data;
    Data.SetData(PacketTextToBytes(Value));
    Data.First();
    EXPECT_NEAR(Data.FieldByName("Time")->AsDateTime(), C.Time, 1e-9) << C.Text;
    EXPECT_EQ(Data.FieldByName("Delta")->AsInteger(), C.Delta) << C.Text;
  }
  // Empty text stands apart from the table because it gives null without a message, while a table
  // row without a message is expected to give a packet.
  Variant Value = Variant(1);
  bool Failed = false;
  std::string Message;
  ParseTripTimeText("", Value, Failed, Message);
  EXPECT_TRUE(Value.IsNull());
  EXPECT_FALSE(Failed);
}
