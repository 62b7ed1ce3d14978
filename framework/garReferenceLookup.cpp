/*
 * Looks up names and values for a key in client datasets, and converts times by zone rules read
 * from such a dataset. The lookups share one search helper that opens the dataset and refreshes it
 * once on a miss; an empty key ends them before any search. The time conversions first build zone
 * information for the year of the given time, then hand it to the runtime's conversion routines.
 */
#include "framework/garReferenceLookup.h"

#include <cmath>
#include <memory>

#include "framework/garCommonClientDm.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "clientdata/pulDB.h"

namespace {

TpulLanguageId CurrentDataLanguage() {
  if (const auto& Hook = DataLanguageHook()) return Hook();
  return DefaultLanguageId();
}

// The lookup of Algorithms 1: re-read once on a miss unless the data is being edited.
bool FindReference(TpulCustomClientDataSet* DataSet, const Variant& Key, const std::string& Fields, Variant& Values) {
  // A first miss may only mean that the record was added on the server after the dataset was read,
  // hence the refresh and second try. While the dataset is being edited the first miss is final,
  // and the text functions then show the deleted marker.
  if (!DataSet->Active()) DataSet->Open();
  if (DataSet->LookupValues(KeyFieldsMarker, Key, Fields, 0, Values)) return true;
  if (IsDataSetOrParentEditing(DataSet)) return false;
  DataSet->Refresh();
  return DataSet->LookupValues(KeyFieldsMarker, Key, Fields, 0, Values);
}

std::u16string Deleted() { return VarToWideStr(Variant(SReferenceDeleted)); }

}  // namespace

void LookupReferenceValues(TpulCustomClientDataSet* DataSet, const Variant& Key, const std::string& ResultFields,
                           Variant& Values) {
  Values = Variant::Null();
  if (VarIsEmptyValue(Key)) return;
  // Reset here so that nothing a failed search left in Values reaches the caller.
  if (!FindReference(DataSet, Key, ResultFields, Values)) Values = Variant::Null();
}

void GetReferenceDisplayText(TpulCustomClientDataSet* DataSet, const Variant& Key, bool UseFlag,
                             const std::string& ShortNameField, const std::string& FlagField,
                             const std::string& NameField, std::u16string& Text) {
  Text.clear();
  if (VarIsEmptyValue(Key)) return;
  // Opened before the search because the fields to ask for depend on whether the flag field
  // exists.
  if (!DataSet->Active()) DataSet->Open();
  // Without the flag field the request falls back to the short name alone, even when UseFlag is
  // set.
  const bool Three = UseFlag && DataSet->FindField(FlagField) != nullptr;
  const std::string Fields = Three ? ShortNameField + ";" + FlagField + ";" + NameField : ShortNameField;
  Variant Values;
  if (!FindReference(DataSet, Key, Fields, Values)) {
    Text = Deleted();
    return;
  }
  // One requested field comes back as a plain value, several as an array in the order asked: 0
  // short name, 1 flag, 2 name.
  if (!Three) {
    Text = VarToWideStr(Values);
    return;
  }
  // A true flag selects the multi-language name in the current data language; false or null
  // selects the short name.
  if (VarToBoolOrFalse(VarArrayElement(Values, 1)))
    Text = GetMLText(VarArrayElement(Values, 2), CurrentDataLanguage());
  else
    Text = VarToWideStr(VarArrayElement(Values, 0));
}

void GetReferenceName(TpulCustomClientDataSet* DataSet, const Variant& Key, TpulLanguageId Language,
                      bool UsePlainField, const std::string& MultiLanguageField, const std::string& PlainField,
                      std::u16string& Text) {
  Text.clear();
  if (VarIsEmptyValue(Key)) return;
  if (!DataSet->Active()) DataSet->Open();
  // A name field of plain text (a partner's "Name") is its text in every language: read as a
  // multi-language value its bytes would give no text.
  const TField* NameField = DataSet->FindField(MultiLanguageField);
  // A field that is missing or of another type is not plain, so its value goes through GetMLText.
  const bool Plain = NameField && !dynamic_cast<const TpulMultiLanguageField*>(NameField) &&
                     (NameField->DataType() == ftString || NameField->DataType() == ftWideString ||
                      NameField->DataType() == ftFixedChar);
  auto NameText = [&](const Variant& V) { return Plain ? VarToWideStr(V) : GetMLText(V, Language); };
  Variant Values;
  if (UsePlainField) {
    if (!FindReference(DataSet, Key, PlainField + ";" + MultiLanguageField, Values)) {
      Text = Deleted();
      return;
    }
    // The multi-language field, second in the request, has priority; the plain one is used when it
    // is empty or gives no text in Language.
    const Variant ML = VarArrayElement(Values, 1);
    if (!VarIsEmptyValue(ML)) Text = NameText(ML);
    if (Text.empty()) Text = VarToWideStr(VarArrayElement(Values, 0));
    return;
  }
  if (!FindReference(DataSet, Key, MultiLanguageField, Values)) {
    Text = Deleted();
    return;
  }
  Text = NameText(Values);
}

// ---- server time zones -------------------------------------------------------------------------

namespace {

// Fills one switch date in either of two forms: an absolute date with its year, or a yearly rule
// with year 0. When neither is present, Date and Bias keep the zeros set by the caller.
void ReadRule(TDataSet& Rules, const std::string& Prefix, TSystemTime& Date, int32_t& Bias) {
  const Variant Absolute = Rules.FieldByName(Prefix + "date")->Value();
  if (!Absolute.IsNull()) {
    int Y, Mo, D, H, Mi, S, Ms;
    DecodeDate(VarToDateDef(Absolute, 0), Y, Mo, D);
    DecodeTime(VarToDateDef(Absolute, 0), H, Mi, S, Ms);
    Date = TSystemTime{uint16_t(Y), uint16_t(Mo), 0, uint16_t(D), uint16_t(H), uint16_t(Mi), uint16_t(S), uint16_t(Ms)};
  } else {
    const Variant Month = Rules.FieldByName(Prefix + "month")->Value();
    if (Month.IsNull()) return;  // no rule: no date and no bias
    int H = 0, Mi = 0, S = 0, Ms = 0;
    const Variant Time = Rules.FieldByName(Prefix + "time")->Value();
    if (!Time.IsNull()) DecodeTime(VarToDateDef(Time, 0), H, Mi, S, Ms);
    // With year 0 the day field holds the week of the month, 5 meaning the last, and weekdays run
    // from 0 for Sunday, while the table counts them from 1. Month 3, day 1, week 5, time 02:00
    // becomes {0, 3, 0, 5, 2, 0, 0, 0}: the last Sunday of March at two.
    Date = TSystemTime{0,
                       uint16_t(VarToIntDef(Month, 0)),
                       uint16_t(VarToIntDef(Rules.FieldByName(Prefix + "day")->Value(), 1) - 1),
                       uint16_t(VarToIntDef(Rules.FieldByName(Prefix + "week")->Value(), 0)),
                       uint16_t(H),
                       uint16_t(Mi),
                       uint16_t(S),
                       uint16_t(Ms)};
  }
  Bias = VarToIntDef(Rules.FieldByName(Prefix + "bias")->Value(), 0);
}

int32_t YearOf(TDateTime DateTime) {
  int Y, M, D;
  DecodeDate(DateTime, Y, M, D);
  return Y;
}

}  // namespace

void GetServerTimeZoneInfo(const TGUID& ZoneGUID, int32_t Year, TTimeZoneInformation& Info,
                           TpulCustomClientDataSet* TimeZones) {
  // Cleared first, so the early returns below leave a zone without daylight saving rather than old
  // values.
  Info = TTimeZoneInformation();
  // A dataset passed in takes precedence; the session's is only the fallback.
  if (!TimeZones && SessionHooks().CommonClientData)
    if (TgarCommonClientData* Common = SessionHooks().CommonClientData()) TimeZones = &Common->dsTimezoneLookup;
  const std::string Text = GUIDToBracedString(ZoneGUID);
  if (!TimeZones) throw Exception("Часовой пояс " + Text + " не определен в текущей базе данных");
  TpulCustomClientDataSet& Zones = *TimeZones;
  if (!Zones.Active()) Zones.Open();
  // Locate below moves the current record of a dataset that others may share, so the position
  // guard must exist before it.
  TpulKeepPosition Keep(Zones, TpulKeepControls::Disable);
  if (!Zones.Locate(KeyFieldsMarker, Variant(Text), 0))
    throw Exception("Часовой пояс " + Text + " не определен в текущей базе данных");
  // Set before the rules are looked for, so a zone without rules still has its base offset.
  Info.Bias = VarToIntDef(Zones.FieldByName("bias")->Value(), 0);
  auto* RulesField = dynamic_cast<TDataSetField*>(Zones.FindField("as_timezonedst"));
  if (!RulesField) return;
  std::unique_ptr<TpulClientDataSet> Own;
  TDataSet* Rules = RulesField->NestedDataSet();
  // When the field offers no nested dataset, a private one is opened over it; Own keeps it alive
  // while the rules are read.
  if (!Rules) {
    Own = std::make_unique<TpulClientDataSet>();
    Own->SetDataSetDataSet(&Zones);
    Own->SetDataSetFieldName("as_timezonedst");
    Own->Open();
    Rules = Own.get();
  }
  if (!Rules->Active() || Rules->IsEmpty()) return;
  // Walks back from the newest rule, so the rules must be in ascending order of beginyear. With
  // 1990, 2007 and 2011, year 2009 steps past 2011 and stops at 2007. The record number test ends
  // the walk at the first rule.
  Rules->Last();
  while (VarToIntDef(Rules->FieldByName("beginyear")->Value(), 0) > Year && Rules->RecNo() > 1) Rules->Prior();
  // Year lies before the first rule: only the base offset applies.
  if (VarToIntDef(Rules->FieldByName("beginyear")->Value(), 0) > Year) return;
  ReadRule(*Rules, "standard", Info.StandardDate, Info.StandardBias);
  ReadRule(*Rules, "daylight", Info.DaylightDate, Info.DaylightBias);
}

TDateTime ZoneTimeToUTC(const TGUID& ZoneGUID, bool Flag, TDateTime DateTime, TpulCustomClientDataSet* TimeZones) {
  TTimeZoneInformation Info;
  GetServerTimeZoneInfo(ZoneGUID, YearOf(DateTime), Info, TimeZones);
  return LocalToUTCByZone(Info, Flag, DateTime);
}

TDateTime UTCToZoneTime(const TGUID& ZoneGUID, TDateTime DateTime, TpulCustomClientDataSet* TimeZones) {
  TTimeZoneInformation Info;
  // The rules are chosen by the year of the UTC time, as the zone's own time is not known yet.
  GetServerTimeZoneInfo(ZoneGUID, YearOf(DateTime), Info, TimeZones);
  return UTCToLocalByZone(Info, DateTime);
}
