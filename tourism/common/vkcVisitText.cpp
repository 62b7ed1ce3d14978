/*
 * Converts the visit and trip time packets to editor text and back. BuildVisitPacket writes the
 * one-row packet that FormatVisitText reads, and ParseVisitText takes the formatted text apart
 * piece by piece from the left and hands the parts to BuildVisitPacket again. Both directions
 * therefore rely on the same words, the same "; " separator and the same order: arrival,
 * departure, duration. The two parsers that report errors set Failed but do not reset it, so the
 * caller must pass it in as false.
 */
#include "tourism/common/vkcVisitText.h"

#include <cmath>

#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/common/vkcValuePackets.h"

namespace {

// The order is shared by the Values array in BuildVisitPacket, the indexes in FormatVisitText and
// Parts in ParseVisitText: 0 duration, 1 and 2 arrival, 3 and 4 departure. Change them together.
const char* const kVisitNames[] = {"VisitDuration", "ArrivalPeriodBegin", "ArrivalPeriodEnd", "DeparturePeriodBegin",
                                   "DeparturePeriodEnd"};

std::string DateTextOf(const Variant& Value) {
  return VarIsEmptyValue(Value) ? std::string() : FormatDateText(VarToDateOrNoDate(Value));
}

// "begin - end", one date when both are equal, nothing when both are empty.
std::string PeriodText(const Variant& Begin, const Variant& End) {
  const std::string B = DateTextOf(Begin), E = DateTextOf(End);
  if (B.empty() && E.empty()) return std::string();
  if (B == E) return B;
  // With one end missing the dash stays, as in "01.06.2020 - ", which lets ParseVisitPeriod tell
  // an open period from a single date.
  return B + " - " + E;
}

// A whole date in the short date format; Null otherwise.
Variant DateOfText(const std::string& Text) {
  TDateTime Date;
  // A fractional part means a time of day was given, and such a text is refused rather than cut
  // down to its date.
  if (!TryStrToDateTime(Trim(Text), Date) || Date.Value != std::trunc(Date.Value)) return Variant::Null();
  return Variant(Date);
}

// Reads the part that Marker ("заезд ", "выезд ") begins: from after the text's first blank up
// to the first "; ", which is then cut off with everything before it.
void TakePeriodPart(std::string& Text, const char* Marker, Variant& Begin, Variant& End) {
  // Without the marker the text stays untouched for the next part. From "заезд 01.06.2020; от 7
  // суток; " the period is "01.06.2020" and "от 7 суток; " remains.
  if (Text.find(Marker) == std::string::npos) return;
  const size_t Blank = Text.find(' '), Stop = Text.find("; ");
  if (Blank != std::string::npos && Stop != std::string::npos && Stop > Blank)
    ParseVisitPeriod(Text.substr(Blank + 1, Stop - Blank - 1), Begin, End);
  if (Stop != std::string::npos) Text.erase(0, Stop + 2);
}

}  // namespace

Variant BuildVisitPacket(const Variant& VisitDuration, const Variant& ArrivalPeriodBegin, const Variant& ArrivalPeriodEnd,
                         const Variant& DeparturePeriodBegin, const Variant& DeparturePeriodEnd) {
  if (VisitDuration.IsNull() && ArrivalPeriodBegin.IsNull() && DeparturePeriodEnd.IsNull()) return Variant::Null();
  TpulClientDataSet Packet;
  CreateVisitDataSet(Packet);
  Packet.Insert();
  const Variant* Values[] = {&VisitDuration, &ArrivalPeriodBegin, &ArrivalPeriodEnd, &DeparturePeriodBegin,
                             &DeparturePeriodEnd};
  // Empty parts are not written, so the fields of the new row keep the state Insert gave them.
  for (size_t I = 0; I < 5; ++I)
    if (!VarIsEmptyValue(*Values[I])) Packet.FieldByName(kVisitNames[I])->SetValue(*Values[I]);
  Packet.Post();
  return PacketBytesToText(Packet.Data());
}

std::string FormatVisitText(const Variant& PacketText) {
  if (VarIsEmptyValue(PacketText)) return std::string();
  TpulClientDataSet Packet;
  Packet.SetData(PacketTextToBytes(PacketText));
  if (Packet.IsEmpty()) return std::string();
  Packet.First();
  auto Value = [&](int I) { return Packet.FieldByName(kVisitNames[I])->Value(); };
  std::string Text;
  if (const std::string Arrival = PeriodText(Value(1), Value(2)); !Arrival.empty()) Text = "заезд " + Arrival;
  if (const std::string Departure = PeriodText(Value(3), Value(4)); !Departure.empty())
    Text = JoinNonEmpty(Text, "выезд " + Departure, "; ");
  if (const Variant Duration = Value(0); !Duration.IsNull())
    Text = JoinNonEmpty(Text, Format("от %d суток", {Variant(VarToIntOrZero(Duration))}), "; ");
  return Text;
}

void ParseVisitPeriod(const std::string& Text, Variant& BeginDate, Variant& EndDate) {
  // With a dash each end is set on its own, and an end that is no date becomes Null. Without one,
  // a text that is no date leaves both variables unchanged.
  const size_t Dash = Text.find(" - ");
  if (Dash != std::string::npos) {
    BeginDate = DateOfText(Text.substr(0, Dash));
    EndDate = DateOfText(Text.substr(Dash + 3));
  } else {
    const Variant Date = DateOfText(Text);
    if (Date.IsNull()) return;
    BeginDate = Date;
    EndDate = Date;
  }
}

void ParseVisitText(bool HasValue, const std::string& Text, Variant& Value, bool& Failed, std::string& Message) {
  Value = Variant::Null();
  if (Trim(Text).empty()) return;
  Variant Parts[5] = {Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()};
  if (HasValue) {
    // The added "; " ends the last part too, so TakePeriodPart finds a stop even when a period
    // closes the text.
    std::string Rest = Text + "; ";
    TakePeriodPart(Rest, "заезд ", Parts[1], Parts[2]);
    TakePeriodPart(Rest, "выезд ", Parts[3], Parts[4]);
    // What is left reads "от N суток; ": the word between the first two blanks.
    int32_t Duration = -1;
    // "от 7 суток; " has blanks around "7", which is the word taken. When nothing is left or the
    // word is no integer, the duration stays -1 and fails the check below.
    const size_t Blank = Rest.find(' ');
    if (Blank != std::string::npos) {
      const size_t Next = Rest.find(' ', Blank + 1);
      const std::string Word = Rest.substr(Blank + 1, Next == std::string::npos ? std::string::npos : Next - Blank - 1);
      if (!TryStrToInt(Word, Duration)) Duration = -1;
    }
    Parts[0] = Variant(Duration);
  }
  if (Parts[0].IsNull() || VarToIntOrZero(Parts[0]) <= 0) {
    Failed = true;
    Message = "Значение за пределами диапазона.";
  }
  // Reached after a failure as well: the caller then gets both Failed and whatever parts were
  // read.
  Value = BuildVisitPacket(Parts[0], Parts[1], Parts[2], Parts[3], Parts[4]);
}

void ParseTripTimeText(const std::string& Text, Variant& Value, bool& Failed, std::string& Message) {
  Value = Variant::Null();
  if (Trim(Text).empty()) return;
  const size_t Plus = Text.find('+');
  std::string TimeText = Trim(Text), DayText;
  // "23:40 +1" splits into "23:40" and "+1"; the sign stays with the days. A plus at the very
  // start does not split, so the whole text is then tried as a time.
  if (Plus != std::string::npos && Plus >= 1) {
    TimeText = Trim(Text.substr(0, Plus));
    DayText = Trim(Text.substr(Plus));
  }
  TDateTime Time;
  // A time of day only: no date part.
  if (!TryStrToDateTime(TimeText, Time) || Time.Value < 0 || Time.Value >= 1) {
    Failed = true;
    Message = "Неверное время";
    return;
  }
  int32_t Days = 0;
  if (!DayText.empty() && !TryStrToInt(DayText, Days)) {
    Failed = true;
    Message = "Неверная разница в сутках";
    return;
  }
  BuildTimeDeltaPacket(Variant(Time), Variant(Days), Value);
}
