#include "tourism/common/vkcDisplayTexts.h"

#include <algorithm>
#include <cmath>

#include "framework/garReferenceLookup.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcTextUtils.h"

TvkcCalendarNames& VkcCalendarNames() {
  static TvkcCalendarNames Names;
  return Names;
}

namespace {

std::string ShortDate(const Variant& Value) {
  if (VarIsEmptyValue(Value)) return std::string();
  return FormatDateTime(FormatSettings().ShortDateFormat, VarToDateOrNoDate(Value));
}

TpulLanguageId LanguageOf(const std::string& Code) {
  return Code.empty() ? VkcCurrentLanguage() : LanguageCodeToId(Code);
}

const char* const kAll = "(Все)";

}  // namespace

// ---- money ---------------------------------------------------------------------------------------

std::string FormatMoneyText(const Variant& Amount, const Variant& CurrencyId, bool ShowCurrency, bool UseISOCode) {
  return FormatCurrencyValue(VkcLookup("cdsCurrencyLookup"), Amount, CurrencyId, ShowCurrency, UseISOCode);
}

std::string FormatMoneyValueText(const Variant& PacketText, bool NoPlusForPercent, bool NoPlus,
                                 const std::string& EmptyText) {
  return FormatMoneyValuePacketText(VkcLookup("cdsCurrencyLookup"), PacketText, NoPlusForPercent, NoPlus, EmptyText);
}

std::string FormatMoneyCellText(const Variant& Value, const Variant& CurrencyId, const std::string& EmptyText) {
  if (VarIsEmptyValue(Value)) return EmptyText;
  if (VarIsEmptyValue(CurrencyId) || VarToIntDef(CurrencyId, 0) == 0) return std::string();
  return FormatMoneyText(Value, CurrencyId, false, false);
}

// ---- dates and periods -----------------------------------------------------------------------------

std::string FormatDateText(TDateTime Date) { return FormatDateTime(FormatSettings().ShortDateFormat, Date); }

std::string FormatDateTimeText(bool LongTime, TDateTime DateTime) {
  return FormatDateText(DateTime) + " " +
         FormatDateTime(LongTime ? FormatSettings().LongTimeFormat : VkcCalendarNames().ShortTimeFormat, DateTime);
}

std::string FormatVariantDateTimeText(const Variant& Value, bool LongTime) {
  if (VarIsEmptyValue(Value)) return std::string();
  return FormatDateTimeText(LongTime, UTCTimeToLocalTime(VarToDateOrNoDate(Value)));
}

std::string FormatDateTimeZoneText(const Variant& Value, bool LongTimeAndZone) {
  if (VarIsEmptyValue(Value)) return std::string();
  const TDateTime Date = VarToDateOrNoDate(Value);
  if (LongTimeAndZone) return DateTimeToZoneText(Date);
  return Format("%s %s '%s'", {Variant(FormatDateText(Date)),
                               Variant(FormatDateTime(VkcCalendarNames().ShortTimeFormat, Date)),
                               Variant(VkcCalendarNames().UTCZoneName)});
}

std::string FormatDateWithText(const Variant& Value, const Variant& Date) {
  return Format("%s (%s)", {Variant(VarToStr(Value)), Variant(ShortDate(Date))});
}

std::string FormatDateRangeText(const std::string& Prefix, const Variant& BeginDate, const Variant& EndDate) {
  if (VarIsEmptyValue(BeginDate) && VarIsEmptyValue(EndDate)) return std::string();
  const std::string Begin = ShortDate(BeginDate), End = ShortDate(EndDate);
  if (Begin == End) return Prefix + Begin;
  return Prefix + Begin + " - " + End;
}

std::string FormatValidityPeriodText(const Variant& BeginDate, const Variant& EndDate, bool AsText, bool Long) {
  if (AsText) return VarToStr(BeginDate);
  const bool HasBegin = !VarIsEmptyValue(BeginDate), HasEnd = !VarIsEmptyValue(EndDate);
  if (!HasBegin && !HasEnd) return "Действует всегда";
  if (HasBegin && !HasEnd) {
    const std::string Text = Format("начиная с %s", {Variant(VarToStr(BeginDate))});
    return Long ? std::string("Действует") + ", " + Text : Text;
  }
  if (!HasBegin) {
    const std::string Text = Format("по %s", {Variant(VarToStr(EndDate))});
    return Long ? std::string("Действует") + " " + Text : Text;
  }
  return Format(Long ? "Действует в период: %s - %s" : "%s - %s", {Variant(VarToStr(BeginDate)), Variant(VarToStr(EndDate))});
}

std::string FormatActivationPeriodText(const Variant& BeginDate, const Variant& EndDate, bool ZoneText) {
  auto Text = [&](const Variant& V) { return ZoneText ? FormatDateTimeZoneText(V, false) : FormatVariantDateTimeText(V, false); };
  const bool HasBegin = !VarIsEmptyValue(BeginDate), HasEnd = !VarIsEmptyValue(EndDate);
  if (!HasBegin && HasEnd) return Format("с момента активации по %s", {Variant(Text(EndDate))});
  if (!HasBegin) return "с момента активации";
  if (!HasEnd) return Format("начиная с %s", {Variant(Text(BeginDate))});
  return Format("%s - %s", {Variant(Text(BeginDate)), Variant(Text(EndDate))});
}

std::string FormatOrderPeriodFilterText(const Variant& ArrivalFrom, const Variant& ArrivalTill, const Variant& DepartureFrom,
                                        const Variant& DepartureTill, const Variant& Intersect, const Variant& Duration) {
  std::string Text;
  // A missing bound is left out: a filter or an action open on one side (or both) names only the
  // bounds it has, never an empty date.
  const bool HasFrom = !VarIsEmptyValue(ArrivalFrom), HasTill = !VarIsEmptyValue(DepartureTill);
  std::string FromTill;
  if (HasFrom && HasTill) FromTill = Format("с %s по %s", {Variant(ShortDate(ArrivalFrom)), Variant(ShortDate(DepartureTill))});
  else if (HasFrom) FromTill = Format("с %s", {Variant(ShortDate(ArrivalFrom))});
  else if (HasTill) FromTill = Format("по %s", {Variant(ShortDate(DepartureTill))});
  if (VarToBoolOrFalse(Intersect)) {
    if (!FromTill.empty()) Text = std::string("Пересекающихся с периодом") + " " + FromTill;
  } else if (!VarIsEmptyValue(ArrivalTill) && !VarIsEmptyValue(DepartureFrom)) {
    Text = FormatDateRangeText("заезд ", ArrivalFrom, ArrivalTill);
    AppendNonEmpty(Text, FormatDateRangeText("выезд ", DepartureFrom, DepartureTill), "; ");
  } else if (!FromTill.empty()) {
    Text = std::string("Попадающих в период") + " " + FromTill;
  }
  if (!VarIsEmptyValue(Duration))
    AppendNonEmpty(Text,
                   std::string("Продолжительностью ") +
                       Format("от %d суток", {Variant(static_cast<int32_t>(std::trunc(VarToFloatOrZero(Duration))))}),
                   "\r\n");
  return Text;
}

void FormatHoursText(const Variant& Value, bool Skip, Variant& DisplayValue) {
  if (Skip || VarIsEmptyValue(Value)) return;
  const int32_t Hours = VarToIntOrZero(Value);
  DisplayValue = Variant(IntToStr(Hours) + " " + SelectPluralForm(Hours, "час|часа|часов"));
}

std::string FormatTimeDeltaText(const Variant& PacketText) {
  if (VarIsEmptyValue(PacketText)) return std::string();
  TpulClientDataSet Packet;
  Packet.SetData(PacketTextToBytes(PacketText));
  Packet.First();
  const Variant Time = Packet.FieldByName("Time")->Value();
  std::string Text = VarIsEmptyValue(Time) ? std::string() : FormatDateTime("hh:nn", VarToDateOrNoDate(Time));
  const int32_t Delta = VarToIntDef(Packet.FieldByName("Delta")->Value(), 0);
  if (!Text.empty() && Delta != 0) Text += (Delta > 0 ? " +" : " ") + IntToStr(Delta);
  return Text;
}

// ---- date grids ---------------------------------------------------------------------------------------

std::string FormatDaysTypeText(int32_t Mask) {
  switch (Mask) {
    case 0: return "Ежедневно";
    case 1: return "по четным дням";
    case 2: return "по нечетным дням";
    default: return std::string();
  }
}

std::string FormatWeekDaysText(int32_t Mask, bool ShortNames) {
  const TvkcCalendarNames& Names = VkcCalendarNames();
  const auto& DayNames = ShortNames ? Names.ShortDayNames : Names.LongDayNames;
  std::string Text;
  const int32_t First = std::clamp(Names.FirstDayOfWeek, 1, 7);
  for (int32_t K = 0; K < 7; ++K) {
    const int32_t Day = (First - 1 + K) % 7 + 1;  // 1 Sunday .. 7 Saturday
    if ((static_cast<uint32_t>(Mask) & (1u << (7 - Day))) == 0) continue;
    if (!Text.empty()) Text += ", ";
    Text += DayNames[static_cast<size_t>(Day - 1)];
  }
  return Text.empty() ? Text : Text + ".";
}

std::string FormatAgeRangeText(const Variant& AgeFrom, const Variant& AgeTo) {
  const bool HasFrom = !VarIsEmptyValue(AgeFrom), HasTo = !VarIsEmptyValue(AgeTo);
  const char* const Forms = "года|лет|лет";
  const int32_t From = HasFrom ? VarToIntOrZero(AgeFrom) : 0, To = HasTo ? VarToIntOrZero(AgeTo) : 0;
  if (HasFrom && HasTo) return IntToStr(From) + " - " + IntToStr(To) + " " + SelectPluralForm(To, Forms);
  if (HasFrom) return Format("с %s", {Variant(IntToStr(From))}) + " " + SelectPluralForm(From, Forms);
  if (HasTo) return Format("до %s", {Variant(IntToStr(To))}) + " " + SelectPluralForm(To, Forms);
  return std::string();
}

std::string FormatDateGridText(int32_t Mask, int32_t Type, const Variant& SeasonId, const Variant& EventId,
                               const Variant& BeginDate, const Variant& EndDate, const std::string& Language,
                               int32_t Mode) {
  std::string Suffix;
  if (Mode != 1) {
    switch (Type) {
      case 3: Suffix = " (" + FormatDaysTypeText(Mask) + ")"; break;
      case 4: Suffix = " (" + FormatWeekDaysText(Mask, true) + ")"; break;
      case 5: Suffix = std::string(" (") + "Будние дни" + ")"; break;
      case 6: Suffix = std::string(" (") + "Выходные дни" + ")"; break;
      default: break;
    }
  }
  if (Mode == 2 && !Suffix.empty()) return Suffix;
  const TpulLanguageId Lang = LanguageOf(Language);
  if (!VarIsEmptyValue(SeasonId))
    return std::string("Сезон") + ": " +
           GetReferenceRecordDisplayName(VkcLookup("cdsSeasonLookup"), SeasonId, Lang, true, "Name_MultiLanguage",
                                         "ShortName", "ExternalOwned") +
           Suffix;
  if (VarIsEmptyValue(EventId)) return FormatValidityPeriodText(BeginDate, EndDate, Type == 2, false) + Suffix;
  std::u16string Name;
  GetReferenceName(&VkcLookup("cdsEventLookup"), EventId, Lang, true, "name_multilanguage", "shortname", Name);
  return std::string("Событие") + ": " + WideToUtf8(Name) + Suffix;
}

std::string FormatDateGridRecordText(TDataSet* DataSet, const std::string& Language, int32_t Mode) {
  if (!DataSet || !DataSet->Active() || DataSet->IsEmpty()) return kAll;
  auto Value = [&](const char* Name) { return DataSet->FieldByName(Name)->Value(); };
  return FormatDateGridText(VarToIntDef(Value("Mask"), 0), VarToIntDef(Value("Type"), 0), Value("Seasonid"),
                            Value("EventId"), Value("BeginDate"), Value("EndDate"), Language, Mode);
}

std::string FormatTimeTableBlobText(const Variant& PacketText, const std::string& Language, int32_t Mode) {
  if (VarIsEmptyValue(PacketText)) return std::string();
  TpulClientDataSet Packet;
  Packet.SetData(PacketTextToBytes(PacketText));
  Packet.First();
  if (Packet.IsEmpty() || !VarToBoolOrFalse(Packet.FieldByName("TimeTableExists")->Value())) return kAll;
  return FormatDateGridRecordText(&Packet, Language, Mode);
}
