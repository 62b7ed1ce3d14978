/*
 * Builds the localized hint texts shown for reference records such as towns, trips, tariffs,
 * tours, banks and contracts. A typical function takes a record key, reads a few fields through
 * Values, turns the ids among them into names with Name or NameML, and joins the parts into the
 * Text output. The lookups are shared datasets found by name, so reads go through key searches or
 * a cloned cursor instead of moving them. On a null key some functions clear Text while others
 * leave the caller's text as it was, so check which kind you call before reusing a string. Line
 * breaks also differ between hints ("\r", "\n\r" and "\r\n").
 */
#include "tourism/reference/vkcCommonHints.h"

#include <cmath>
#include <set>

#include "framework/garReferenceLookup.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCodeTexts.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcTextUtils.h"

namespace {

// An empty code stands for the current language. Public functions pass their Language argument on
// unchanged and it is resolved here, at the point of use.
TpulLanguageId LanguageOf(const std::string& Code) { return Code.empty() ? VkcCurrentLanguage() : LanguageCodeToId(Code); }

bool IsNullValue(const Variant& V) { return V.IsNull() || V.IsEmpty(); }

// Name(L, F): the name in the language, the short name when it is empty; "(Удалено)" when missing.
std::string Name(const char* LookupName, const Variant& Id, const std::string& Language,
                 const std::string& Field = "name_multilanguage") {
  std::u16string Text;
  GetReferenceName(&VkcLookup(LookupName), Id, LanguageOf(Language), true, Field, "shortname", Text);
  return WideToUtf8(Text);
}

// Works like Name, but on a dataset the caller already holds. Hints that accept a Lookup argument
// use it so that names and fields come from the same dataset.
std::string NameIn(TpulCustomClientDataSet& Lookup, const Variant& Id, const std::string& Language,
                   const std::string& Field = "name_multilanguage") {
  std::u16string Text;
  GetReferenceName(&Lookup, Id, LanguageOf(Language), true, Field, "shortname", Text);
  return WideToUtf8(Text);
}

// NameML(L, F): the multi-language name without the short-name fall-back.
std::string NameML(const char* LookupName, const Variant& Id, const std::string& Language, const std::string& Field) {
  std::u16string Text;
  GetReferenceName(&VkcLookup(LookupName), Id, LanguageOf(Language), false, Field, "shortname", Text);
  return WideToUtf8(Text);
}

// Value(L, F): fields of the record, the lookup not moving; false when it is missing.
bool Values(const char* LookupName, const Variant& Id, const std::string& Fields, Variant& Result) {
  // Result is reset before the key check, so after a null Id it is Null and a caller that ignores
  // the return value can still test Row.IsNull().
  Result = Variant::Null();
  if (IsNullValue(Id)) return false;
  // Callers rely on the shape of Result: one field comes back as a plain value, while several
  // fields separated by semicolons come back as an array indexed in the order they were listed.
  return VkcOpenLookup(LookupName).LookupValues(KeyFieldsMarker, Id, Fields, 0, Result);
}

// Decodes a multi-language value that was already read with the row, which saves a second search
// of the lookup. An empty value gives an empty string, not the deleted mark.
std::string MLText(const Variant& Value, const std::string& Language) {
  if (VarIsEmptyValue(Value)) return std::string();
  return WideToUtf8(GetMLText(Value, LanguageOf(Language)));
}

// Path of a town through at most four levels, without the ISO code. A null TownId gives an empty
// string, so hints can pass Null when their own record is missing.
std::string Geo(const Variant& TownId, const std::string& Language) {
  std::string Text;
  GetGeographyPathText(TownId, 4, Language, Text, false);
  return Text;
}

}  // namespace

// ---- geography, places and placings ---------------------------------------------------------------

void GetGeographyPathText(const Variant& Id, int32_t Levels, const std::string& Language, std::string& Text, bool WithISO) {
  Text.clear();
  if (IsNullValue(Id)) return;
  TpulCustomClientDataSet& Geography = VkcOpenLookup("cdsGeographyLookup");
  // The geography lookup is searched by calcid, which combines the record id with its level, so
  // the id alone would not do as a key.
  Variant Key = MakeGeographyCalcId(Id, Levels);
  int32_t Level = Levels;
  const TpulLanguageId Lang = LanguageOf(Language);
  std::set<int64_t> Walked;
  // Each step goes one level up; a record pointing at itself or below ends the walk.
  while (Level > 0 && Walked.insert(VarToInt64OrZero(Key)).second) {
    Variant Row;
    // Stands as the part for a record that is not found. It is still added to the text before the
    // walk stops, so a broken chain shows where it ends.
    std::string Part = "(Удалено)";
    const bool Found = Geography.LookupValues("calcid", Key, "shortname;name_multilanguage;calcparentid", 0, Row);
    if (Found) {
      const Variant ML = VarArrayElement(Row, 1);
      // The multi-language name wins; shortname is used just when that name is empty.
      Part = VarIsEmptyValue(ML) ? VarToStr(VarArrayElement(Row, 0)) : WideToUtf8(GetMLText(ML, Lang));
      // The code is added at level 1 alone, the last level the walk can reach, and after a check
      // that this dataset has the field. A part "X" with the code "YY" becomes "X (YY)".
      if (Level == 1 && WithISO && Geography.FindField("ISOCode")) {
        Variant ISO;
        Geography.LookupValues("calcid", Key, "ISOCode", 0, ISO);
        if (!VarIsEmptyValue(ISO)) Part = Format("%s (%s)", {Variant(Part), ISO});
      }
    }
    // Parts are appended while climbing, so the starting record comes first and its top parent
    // last.
    Text = Text.empty() ? Part : Format("%s, %s", {Variant(Text), Variant(Part)});
    if (!Found) break;
    const Variant Parent = VarArrayElement(Row, 2);
    if (IsNullValue(Parent)) break;
    const int32_t Next = GeographyLevelFromCalcId(Parent);
    // The level is taken from the parent's own key instead of being counted down, so levels may be
    // skipped: a record at level 4 whose parent is at level 2 continues with 2. A parent on the
    // same or a deeper level ends the walk, which keeps Level strictly falling.
    if (Next >= Level) break;
    Key = Parent;
    Level = Next;
  }
}

void GetPlaceKindText(const Variant& IsAdditional, std::string& Text) {
  // A null flag leaves Text untouched. GetRoomTouristPlacingHint passes a fresh string, so there
  // the heading is just blank before its colon.
  if (IsNullValue(IsAdditional)) return;
  Text = VarToBoolOrFalse(IsAdditional) ? "Дополнительные места" : "Основные места";
}

// Lists the rows grouped under place-kind headings. A heading is written whenever IsAdditional
// differs from the row before, so the rows must come sorted by it: false, false, true gives two
// headings, but false, true, false gives three. The loop moves the cursor of DataSet and leaves it
// at the end.
void GetRoomTouristPlacingHint(TDataSet& DataSet, const std::string& Language, std::string& Text) {
  Text.clear();
  Variant RunKind;
  bool First = true;
  for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
    const Variant Kind = DataSet.FieldByName("IsAdditional")->Value();
    auto Line = [&](const std::string& L) {
      if (!Text.empty()) Text += "\r";
      Text += L;
    };
    // First forces a heading on the first row, whatever the comparison with the still unset
    // RunKind would say.
    if (First || !VarSameValues(Kind, RunKind)) {
      std::string KindText;
      GetPlaceKindText(Kind, KindText);
      Line("  " + KindText + ": ");
      RunKind = Kind;
      First = false;
    }
    Line("    " + Name("cdsTouristTypeLookup", DataSet.FieldByName("TouristTypeId")->Value(), Language) + ": " +
         SelectPluralForm(VarToIntDef(DataSet.FieldByName("Quantity")->Value(), 0), "место|места|мест", true));
  }
}

void GetRoomPlacingHint(const Variant& Value, const std::string& Language, std::string& Text) {
  if (IsNullValue(Value)) return;
  Text = Name("cdsRoomPlacingLookup", Value, Language);
  // The search moves a clone, so the current record of the shared lookup stays where other users
  // left it.
  TpulClientDataSet Clone;
  Clone.CloneCursor(&VkcOpenLookup("cdsRoomPlacingLookup"), true);
  // Without the record there are no nested rows to read, and the hint stays at the name written
  // above.
  if (!Clone.LocateByKey(Value, 0)) return;
  TpulClientDataSet Rows;
  // Rows reads the nested dataset field of the clone, so the clone has to stand on the wanted
  // record before Rows is opened. Clone is declared first and therefore outlives Rows.
  Rows.SetDataSetDataSet(&Clone);
  Rows.SetDataSetFieldName("vkc_RoomTouristPlacing");
  Rows.Open();
  std::string Placings;
  GetRoomTouristPlacingHint(Rows, Language, Placings);
  if (!Placings.empty()) Text += "\r" + Placings;
}

// ---- hints of reference records ----------------------------------------------------------------------

void GetEventHint(const Variant& Value, const std::string& Language, std::string& Text) {
  if (IsNullValue(Value)) return;
  // NameML is used so that an event without a description adds no line, where Name would put the
  // short name there.
  const std::string Description = NameML("cdsEventLookup", Value, Language, "Description_multilanguage");
  Variant Period;
  Values("cdsEventLookup", Value, "DatePeriod", Period);
  Text = VarToStr(Period);
  if (!Description.empty()) Text += "\r\n" + Description;
}

// The caller supplies just the class; the transport type is read from the class record and then
// named through its own lookup.
void GetTransportHint(const Variant& TransportClassId, const std::string& Language, std::string& Text) {
  if (IsNullValue(TransportClassId)) return;
  Variant Type;
  Values("cdsTransportClassLookup", TransportClassId, "TransportTypeId", Type);
  Text = Format("%s: %s\r%s: %s", {Variant("Тип транспорта"), Variant(Name("cdsTransportTypeLookup", Type, Language)),
                                   Variant("Класс"), Variant(Name("cdsTransportClassLookup", TransportClassId, Language))});
}

void GetTransferHint(const Variant& Value, const std::string& Language, std::string& Text) {
  if (IsNullValue(Value)) return;
  Variant Row;
  Values("cdsTransferLookup", Value, "Individual;TransferClassId", Row);
  const std::string Transfer = Name("cdsTransferLookup", Value, Language);
  // Row is checked for Null before it is indexed, because the result of Values is ignored here and
  // there may be no array.
  if (!Row.IsNull() && VarToBoolOrFalse(VarArrayElement(Row, 0)))
    Text = Transfer + " (" + "Индивидуальный" + ", " + Name("cdsTransferClassLookup", VarArrayElement(Row, 1), Language) + ")";
  else
    Text = Transfer + " (" + "Групповой" + ")";
}

void GetTranspCodeHint(const Variant& Value, const std::string& Language, bool WithCode, std::string& Text) {
  if (IsNullValue(Value)) return;
  Variant Row;
  const bool Found = Values("cdsPortLookup", Value, "TranspCode;TransportTypeId;TownId", Row);
  std::string Port = Name("cdsPortLookup", Value, Language);
  const std::string Code = Found ? VarToStr(VarArrayElement(Row, 0)) : std::string();
  // The code follows the port name in brackets, and just when the caller wants it and the record
  // has one, so no empty "()" appears.
  if (WithCode && !Code.empty()) Port = Format("%s (%s)", {Variant(Port), Variant(Code)});
  // The town and type lines are written even when the port is missing. Null then stands in for the
  // ids, and Geo turns it into an empty line.
  Text = Port + "\n\r" + Geo(Found ? VarArrayElement(Row, 2) : Variant::Null(), Language) + "\n\r" + "Тип транспорта" + ": " +
         Name("cdsTransportTypeLookup", Found ? VarArrayElement(Row, 1) : Variant::Null(), Language);
}

void GetTripSetHint(const Variant& Value, const std::string& Language, std::string& Text) {
  if (IsNullValue(Value)) return;
  Variant Type;
  Values("cdsTripSetLookup", Value, "TransportTypeId", Type);
  Text = std::string("Тип транспорта") + ": " + Name("cdsTransportTypeLookup", Type, Language) + "\n\r" +
         Name("cdsTripSetLookup", Value, Language);
}

namespace {

// Common part of the short and the full service hint. ServiceName comes ready from the caller,
// which lets GetServiceHint add an amount to it. When the service is not found Text is left alone,
// so both callers clear it beforehand.
void ServiceHint(const Variant& ServiceId, const std::string& ServiceName, const std::string& Language, std::string& Text) {
  Variant Row;
  if (!Values("cdsServiceLookup", ServiceId, "ServiceMethod;ServiceTypeId;IsIndividual", Row)) return;
  Text = Name("cdsServiceTypeLookup", VarArrayElement(Row, 1), Language) + ": " + ServiceName + "\n\r" + "Предоставляется:" + " " +
         GetServiceMethodText(VarArrayElement(Row, 0));
  if (VarToBoolOrFalse(VarArrayElement(Row, 2))) Text += std::string(" ") + "индивидуально";
}

}  // namespace

void GetServiceShortHint(const Variant& Value, const std::string& Language, std::string& Text) {
  Text.clear();
  if (IsNullValue(Value)) return;
  ServiceHint(Value, Name("cdsServiceLookup", Value, Language), Language, Text);
}

void GetServiceHint(const Variant& ServiceId, const Variant& ServiceSetId, const std::string& Language, std::string& Text) {
  Text.clear();
  if (IsNullValue(ServiceId)) return;
  std::string ServiceName = Name("cdsServiceLookup", ServiceId, Language);
  Variant Amount, CurrencyId;
  // The amount becomes part of the name before the hint is put together, so it shows right after
  // the service and ahead of the line on how it is provided.
  if (GetServiceSetAmountAtRisk(ServiceSetId, ServiceId, Amount, CurrencyId))
    ServiceName += " (" + FormatMoneyText(Amount, CurrencyId, true, false) + ")";
  ServiceHint(ServiceId, ServiceName, Language, Text);
}

// Looks up the amount for one service within one service set. It returns true just when a row with
// both ids exists and its amount is filled. CurrencyId may still be empty then, as it is not
// checked. On false both outputs are Null.
bool GetServiceSetAmountAtRisk(const Variant& ServiceSetId, const Variant& ServiceId, Variant& Amount, Variant& CurrencyId) {
  Amount = CurrencyId = Variant::Null();
  if (IsNullValue(ServiceSetId) || IsNullValue(ServiceId)) return false;
  // The pointer form of the search is used because this lookup may be absent, which counts as
  // having no amount. The same holds for a lookup without the nested list field.
  TpulCustomClientDataSet* Sets = FindVkcLookup("cdsServiceSetLookup");
  if (!Sets) return false;
  if (!Sets->Active()) Sets->Open();
  if (!Sets->FindField("vkc_SSServiceList")) return false;
  TpulClientDataSet List;
  List.SetDataSetDataSet(Sets);
  List.SetDataSetFieldName("vkc_SSServiceList");
  List.Open();
  std::shared_ptr<IDSCursor> Cursor;
  List.CreateCursor(false, Cursor);
  // The values replace the question marks in order, so the set id must stay ahead of the service
  // id.
  if (!List.FindExpressionOnCursor(Cursor.get(), "(ServiceSetId = ?) and (ServiceId = ?)", {ServiceSetId, ServiceId})) return false;
  Variant Risk;
  List.GetCursorFieldValues(Cursor.get(), "AmountAtRisk;AmountAtRiskCurrencyId", false, nullptr, true, Risk);
  if (VarIsEmptyValue(VarArrayElement(Risk, 0))) return false;
  Amount = VarArrayElement(Risk, 0);
  CurrencyId = VarArrayElement(Risk, 1);
  return true;
}

namespace {

// Stops at the first name that is not found. The trip hints call it before they read anything, so
// with a lookup absent they return with Text unchanged.
bool LookupsPresent(std::initializer_list<const char*> Names) {
  for (const char* N : Names)
    if (!FindVkcLookup(N)) return false;
  return true;
}

// Gives two lines, "Рейс: number, carrier (type)" and "Маршрут: from - to". Partners are named by
// their "Name" field instead of the default multi-language one.
void TripText(const Variant& Number, const Variant& Carrier, const Variant& Type, const Variant& From, const Variant& To,
              const std::string& Language, std::string& Text) {
  Text = std::string("Рейс") + ": " + VarToStr(Number) + ", " + Name("cdsPartnerLookup", Carrier, Language, "Name") + " (" +
         Name("cdsTransportTypeLookup", Type, Language) + ")" + "\r\n" + "Маршрут" + ": " +
         Name("cdsTownLookup", From, Language) + " - " + Name("cdsTownLookup", To, Language);
}

}  // namespace

void GetTripHint(const Variant& Value, const std::string& Language, std::string& Text) {
  if (IsNullValue(Value) || !LookupsPresent({"cdsPartnerLookup", "cdsTransportTypeLookup", "cdsTownLookup", "cdsPortLookup"}))
    return;
  Variant Row;
  if (!Values("cdsTripLookup", Value, "Number;CarrierId;TransportTypeId;DepartureTownId;ArrivalTownId", Row)) return;
  TripText(VarArrayElement(Row, 0), VarArrayElement(Row, 1), VarArrayElement(Row, 2), VarArrayElement(Row, 3), VarArrayElement(Row, 4), Language, Text);
}

void GetTripShortHint(const Variant& TripId, const Variant& DepartureTownId, const Variant& ArrivalTownId, std::string& Text,
                      const std::string& Language) {
  if (IsNullValue(TripId) || !LookupsPresent({"cdsPartnerLookup", "cdsTransportTypeLookup", "cdsTownLookup"})) return;
  Variant Row;
  if (!Values("cdsTripLookup", TripId, "Number;CarrierId;TransportTypeId", Row)) return;
  // The towns come from the caller, not from the trip record, so the route can differ from the one
  // GetTripHint shows for the same trip.
  TripText(VarArrayElement(Row, 0), VarArrayElement(Row, 1), VarArrayElement(Row, 2), DepartureTownId, ArrivalTownId, Language, Text);
}

void GetRoomCategoryHint(const Variant& Value, const std::string& Language, TpulCustomClientDataSet* Lookup,
                         std::string& Text) {
  if (IsNullValue(Value)) return;
  // Without a Lookup the shared category dataset serves. Either one may still be closed, so it is
  // opened before the first search.
  TpulCustomClientDataSet& Categories = Lookup ? *Lookup : VkcLookup("cdsHotelRoomCategoryLookup");
  if (!Categories.Active()) Categories.Open();
  Variant Row;
  Categories.LookupValues(KeyFieldsMarker, Value, "RoomTypeId", 0, Row);
  // Row holds the bare room type id, since one field was requested. The line reads as the room
  // type, a space and the category name.
  Text = Name("cdsRoomTypeLookup", Row, Language, "Name") + " " + NameIn(Categories, Value, Language, "Name");
  std::u16string Description;
  // The fall-back to the short name is switched off, so a category without a description gets no
  // extra line instead of its name again.
  GetReferenceName(&Categories, Value, LanguageOf(Language), false, "Description", "shortname", Description);
  if (!Description.empty()) Text += "\r\n" + WideToUtf8(Description);
  Variant Seats;
  if (Categories.LookupValues(KeyFieldsMarker, Value, "BaseSeatQuantity;ExtSeatQuantity", 0, Seats)) {
    if (!Text.empty()) Text += "\r\n";
    Text += std::string("Основных мест") + ": " + VarToStr(VarArrayElement(Seats, 0)) + "\r\n" + "Дополнительных мест" + ": " +
            VarToStr(VarArrayElement(Seats, 1));
  }
}

void GetAbodePacketHint(const Variant& Packets, const std::string& Language, const std::string& NameField, std::string& Text) {
  Text.clear();
  if (VarIsEmptyValue(Packets)) return;
  TpulClientDataSet Rows;
  // Packets carries a whole dataset as text. It is unpacked into a local dataset, and each of its
  // rows becomes one line of the hint with name and period.
  Rows.SetData(PacketTextToBytes(Packets));
  for (Rows.First(); !Rows.Eof(); Rows.Next()) {
    // This local variable hides the Name function inside the loop, which is why the lookup is
    // asked directly here.
    std::u16string Name;
    GetReferenceName(&VkcLookup("cdsAbodePacketLookup"), Rows.FieldByName("AbodePacketId")->Value(), LanguageOf(Language),
                     true, NameField, "shortname", Name);
    auto Date = [&](const char* F) {
      const Variant V = Rows.FieldByName(F)->Value();
      // An open end of the period stays blank, so a row without EndDate ends in " - ".
      return VarIsEmptyValue(V) ? std::string() : FormatDateTimeText(false, VarToDateOrNoDate(V));
    };
    if (!Text.empty()) Text += "\r\n";
    Text += " " + WideToUtf8(Name) + " " + Date("BeginDate") + " - " + Date("EndDate");
  }
}

void GetTouristTypeHint(const Variant& Value, const std::string& Language, std::string& Text) {
  if (IsNullValue(Value)) return;
  Text = Name("cdsTouristTypeLookup", Value, Language);
  Variant Age;
  Values("cdsTouristTypeLookup", Value, "AgeText", Age);
  if (!VarIsEmptyValue(Age)) Text += "\n\r" + std::string("Возраст") + ": " + VarToStr(Age);
}

// Reads both the tariff and its base tariff from the dataset the caller passes. A null Value
// leaves Text unchanged, and a tariff that is not found keeps just what NameIn returned.
void GetTariffHint(const Variant& Value, TpulCustomClientDataSet& Lookup, const std::string& Language, std::string& Text) {
  if (IsNullValue(Value)) return;
  if (!Lookup.Active()) Lookup.Open();
  Text = NameIn(Lookup, Value, Language);
  Variant Row;
  if (!Lookup.LookupValues(KeyFieldsMarker, Value, "BaseTariffId;SupplierId;TariffType", 0, Row)) return;
  // Type 1001 gets neither mark. For other types, and for an empty type, which counts as 0, a
  // missing BaseTariffId means "(Базовый)"; otherwise the base is named, as in "B (Производный от:
  // A)".
  if (VarToIntDef(VarArrayElement(Row, 2), 0) != 1001) {
    if (VarIsEmptyValue(VarArrayElement(Row, 0)))
      Text += std::string(" ") + "(Базовый)";
    else
      Text += " " + Format("(Производный от: %s)", {Variant(NameIn(Lookup, VarArrayElement(Row, 0), Language))});
  }
  if (!VarIsEmptyValue(VarArrayElement(Row, 1)))
    Text += "\n\r" + std::string("Поставщик") + ": " + Name("cdsPartnerLookup", VarArrayElement(Row, 1), Language, "Name");
}

// Describes a timetable packet by its day rule and its validity. Mode 1 leaves out the rule, mode
// 2 stops after the rule if there is one, and other modes give both. Text is not cleared: the rule
// is appended to what the caller passed in, while "(Все)" replaces it.
void GetTimetableHint(const Variant& Timetable, const std::string& Language, int32_t Mode, std::string& Text) {
  if (VarIsEmptyValue(Timetable)) return;
  TpulClientDataSet Packet;
  Packet.SetData(PacketTextToBytes(Timetable));
  Packet.First();
  // The emptiness test comes first, so the field is read just when there is a row.
  if (Packet.IsEmpty() || !VarToBoolOrFalse(Packet.FieldByName("TimeTableExists")->Value())) {
    Text = "(Все)";
    return;
  }
  auto Field = [&](const char* N) { return Packet.FieldByName(N)->Value(); };
  const int32_t Type = VarToIntDef(Field("Type"), 0), Mask = VarToIntDef(Field("Mask"), 0);
  std::string Rule;
  if (Mode != 1) {
    switch (Type) {
      case 3: Rule = std::string("Расписание") + ": " + FormatDaysTypeText(Mask); break;
      case 4: Rule = std::string("Расписание") + ": " + FormatWeekDaysText(Mask); break;
      case 5: Rule = std::string("Расписание") + ": " + "Будние дни"; break;
      case 6: Rule = std::string("Расписание") + ": " + "Выходные дни"; break;
      // Types outside 3 to 6 have no rule text. Rule stays empty, and so even mode 2 goes on to
      // the validity below.
      default: break;
    }
  }
  Text += Rule;
  if (Mode == 2 && !Rule.empty()) return;
  std::string Validity;
  // One source of validity is shown, in the order season, event, plain dates. The dates are not
  // shown when a season or an event is set.
  if (!VarIsEmptyValue(Field("Seasonid"))) {
    Validity = std::string("Сезон") + ": " + Name("cdsSeasonLookup", Field("Seasonid"), Language);
  } else if (!VarIsEmptyValue(Field("EventId"))) {
    std::string Event;
    GetEventHint(Field("EventId"), Language, Event);
    Validity = std::string("Событие") + ": " + Event;
  } else {
    Validity = FormatValidityPeriodText(Field("beginDate"), Field("EndDate"), Type == 2, true);
  }
  // The validity goes on top although it is built last. With mode 0, type 5 and a season S the
  // result is "Сезон: S\r\nРасписание: Будние дни".
  Text = Text.empty() ? Validity : Validity + "\r\n" + Text;
}

void GetPersonHint(const Variant& Value, const std::string& Language, std::string& Text) {
  Text.clear();
  if (IsNullValue(Value)) return;
  Variant Row;
  // The indexes used below follow this field list: 0 to 4 are last name, title, first name, middle
  // name and suffix, 5 is the whole name, 6 the organization and 7 the position. A field inserted
  // in the middle shifts them all.
  if (!Values("cdsEmployeeLookup", Value,
              "LastName_multilanguage;TitleName_multilanguage;FirstName_multilanguage;MiddleName_multilanguage;"
              "SuffixName_multilanguage;Name_multilanguage;OrgId;PositionName_multilanguage",
              Row)) {
    Text = "(Удалено)";
    return;
  }
  std::string FullName;
  // The last name decides: without it the whole name from index 5 is shown and the separate parts
  // are ignored.
  if (VarIsEmptyValue(VarArrayElement(Row, 0))) {
    FullName = MLText(VarArrayElement(Row, 5), Language);
  } else {
    // The order is title, last name, first name, middle name, suffix, which differs from the order
    // of the fields.
    for (int32_t I : {1, 0, 2, 3, 4}) AppendNonEmpty(FullName, MLText(VarArrayElement(Row, I), Language), " ");
  }
  AppendNonEmpty(Text, FullName, "\r\n");
  if (!VarIsEmptyValue(VarArrayElement(Row, 6)))
    AppendNonEmpty(Text, std::string("Организация") + ": " + Name("cdsOrgLookup", VarArrayElement(Row, 6), Language), "\r\n");
  const std::string Position = MLText(VarArrayElement(Row, 7), Language);
  // Position is tested on its own because the label in front would make the appended line
  // non-empty in any case.
  if (!Position.empty()) AppendNonEmpty(Text, std::string("Должность") + ": " + Position, "\r\n");
}

void GetOrgHint(const Variant& Value, const std::string& Language, std::string& Text) {
  Text.clear();
  if (IsNullValue(Value)) return;
  Variant Row;
  Values("cdsOrgLookup", Value, "TownId;OrgType", Row);
  // A missing row is passed on as Null itself, since there is no array to index. The town line is
  // then empty.
  Text = Name("cdsOrgLookup", Value, Language) + "\r\n" + Geo(Row.IsNull() ? Row : VarArrayElement(Row, 0), Language) + "\r\n" +
         "Тип" + ": " + GetOrgTypeName(Row.IsNull() ? Row : VarArrayElement(Row, 1));
}

void GetCurrencyRateHint(const Variant& ExchangeRuleId, const std::string& Language, std::string& Text) {
  Text.clear();
  if (IsNullValue(ExchangeRuleId)) return;
  Variant Row;
  if (!Values("cdsExchangeRuleLookup", ExchangeRuleId, "Name_multilanguage;CurrRateTypeId", Row)) return;
  // An empty rate type joins as an empty string without asking the lookup for a name.
  Text = JoinNonEmpty(MLText(VarArrayElement(Row, 0), Language),
                      VarIsEmptyValue(VarArrayElement(Row, 1)) ? std::string() : Name("cdsCurrRateTypeLookup", VarArrayElement(Row, 1), Language),
                      "\r\n");
}

// Writes just when Value is empty. Otherwise Text keeps the caller's content, so it should hold
// the wanted default before the call.
void GetConfirmNotRequiredText(const Variant& Value, std::string& Text) {
  if (VarIsEmptyValue(Value)) Text = "Не требует подтверждения";
}

void GetHotelHint(const Variant& Value, const std::string& Language, std::string& Text) {
  Text.clear();
  if (IsNullValue(Value)) return;
  Variant Row;
  const bool Found = Values("cdsHotelLookup", Value, "TownId;TypeId;CategoryId", Row);
  Text = Name("cdsHotelLookup", Value, Language) + "\r\n" + Geo(Found ? VarArrayElement(Row, 0) : Variant::Null(), Language) + "\r\n" +
         "Тип" + ": " + Name("cdsHotelTypeLookup", Found ? VarArrayElement(Row, 1) : Variant::Null(), Language);
  // The category line is optional, unlike the town and type lines, which are written even for a
  // hotel that is not found.
  if (Found && !VarIsEmptyValue(VarArrayElement(Row, 2)))
    Text += "\r\n" + std::string("Категория") + ": " + Name("cdsHotelCategoryLookup", VarArrayElement(Row, 2), Language);
}

void GetPartnerHint(const Variant& Value, const std::string& Language, std::string& Text) {
  Text.clear();
  if (IsNullValue(Value)) return;
  Variant Row;
  const bool Found = Values("cdsPartnerLookup", Value, "TownId;TypeId", Row);
  Text = Name("cdsPartnerLookup", Value, Language, "Name") + "\r\n" + Geo(Found ? VarArrayElement(Row, 0) : Variant::Null(), Language) +
         "\r\n" + "Тип" + ": " + Name("cdsPartnerTypeLookup", Found ? VarArrayElement(Row, 1) : Variant::Null(), Language);
}

void GetTransportItemHint(const Variant& Value, const std::string& Language, std::string& Text) {
  Text.clear();
  if (IsNullValue(Value)) return;
  Variant Type;
  Values("cdsTransportLookup", Value, "TransportTypeId", Type);
  Text = std::string("Тип транспорта") + ": " + Name("cdsTransportTypeLookup", Type, Language) + "\r\n" + "Транспорт" + ": " +
         Name("cdsTransportLookup", Value, Language);
}

void GetTourHint(const Variant& Value, const std::string& Language, std::string& Text) {
  if (IsNullValue(Value)) return;
  Variant Row;
  // A tour the lookup does not hold has no hint (not the text of whatever record is current).
  if (!Values("cdsTourLookup", Value, "DirectionId;SeasonId;EventId;BeginDate;EndDate", Row)) {
    Text.clear();
    return;
  }
  std::string Period;
  // Season comes before event and event before the dates, as in GetTimetableHint, but here the
  // event shows just its description.
  if (!VarIsEmptyValue(VarArrayElement(Row, 1)))
    Period = std::string("Сезон") + ": " + Name("cdsSeasonLookup", VarArrayElement(Row, 1), Language);
  else if (!VarIsEmptyValue(VarArrayElement(Row, 2)))
    Period = std::string("Событие") + ": " + NameML("cdsEventLookup", VarArrayElement(Row, 2), Language, "Description_multilanguage");
  else
    Period = FormatValidityPeriodText(VarArrayElement(Row, 3), VarArrayElement(Row, 4), false, true);
  Text.clear();
  if (!VarIsEmptyValue(VarArrayElement(Row, 0))) Text = Name("cdsDirectionLookup", VarArrayElement(Row, 0), Language) + ": ";
  // With direction D, tour T and season S the hint reads "D: T (Сезон: S)". Without a direction it
  // starts at the tour name.
  Text += Name("cdsTourLookup", Value, Language) + " (" + Period + ")";
}

void GetLegalFormHint(const Variant& Value, const std::string& Language, std::string& Text) {
  Text.clear();
  if (IsNullValue(Value)) return;
  Text = NameML("cdsLegalFormLookup", Value, Language, "Abbreviation_multilanguage") + "\r\n" +
         NameML("cdsLegalFormLookup", Value, Language, "Name_multilanguage");
}

void GetJuridicalPersonHint(const Variant& Value, const std::string& Language, std::string& Text) {
  Text.clear();
  if (IsNullValue(Value)) return;
  // The name is set first so that it remains as the whole hint if the record read below fails;
  // otherwise it becomes the first line of the formatted text.
  Text = NameML("cdsJuridicalPersonLookup", Value, Language, "Name");
  Variant Row;
  if (Values("cdsJuridicalPersonLookup", Value, "TownId;TIN;KPP", Row))
    Text = Format("%s\n\rн/п: %s\n\rИНН: %s\n\rКПП: %s",
                  {Variant(Text), Variant(VarIsEmptyValue(VarArrayElement(Row, 0)) ? std::string() : Name("cdsTownLookup", VarArrayElement(Row, 0), Language)),
                   Variant(VarToStr(VarArrayElement(Row, 1))), Variant(VarToStr(VarArrayElement(Row, 2)))});
}

void GetBankHint(const Variant& Value, const std::string& Language, std::string& Text) {
  Text.clear();
  if (IsNullValue(Value)) return;
  Variant Row;
  // A bank that is not found gives an empty hint, with no deleted mark. GetBankAccountHint
  // inherits this as its first line.
  if (Values("cdsBankLookup", Value, "Bic;CorrAccount", Row))
    Text = Format("%s\n\rБИК: %s\n\rк/с: %s", {Variant(NameML("cdsBankLookup", Value, Language, "Name")),
                                                Variant(VarToStr(VarArrayElement(Row, 0))), Variant(VarToStr(VarArrayElement(Row, 1)))});
}

// Puts the bank hint first, then the account, and after them the description and the owner if they
// have text. Accounts come from the caller's dataset, while bank and owner come from the shared
// lookups.
void GetBankAccountHint(TpulCustomClientDataSet& Lookup, const Variant& Value, const std::string& Language, std::string& Text) {
  Text.clear();
  if (IsNullValue(Value)) return;
  if (!Lookup.Active()) Lookup.Open();
  Variant Row;
  if (!Lookup.LookupValues(KeyFieldsMarker, Value, "Account;BankId;JuridicalPersonId", 0, Row)) return;
  std::string Bank;
  GetBankHint(VarArrayElement(Row, 1), Language, Bank);
  Text = Format("%s\n\rр/с: %s", {Variant(Bank), Variant(VarToStr(VarArrayElement(Row, 0)))});
  std::u16string Description;
  GetReferenceName(&Lookup, Value, LanguageOf(Language), false, "Description_multilanguage", "shortname", Description);
  if (!Description.empty()) Text += Format("\n\r%s", {Variant(WideToUtf8(Description))});
  if (!VarIsEmptyValue(VarArrayElement(Row, 2))) {
    const std::string Person = NameML("cdsJuridicalPersonLookup", VarArrayElement(Row, 2), Language, "Name");
    if (!Person.empty()) Text += Format("\n\r%s", {Variant(Person)});
  }
}

void GetTaxHint(const Variant& Value, const std::string& Language, std::string& Text) {
  Text.clear();
  if (IsNullValue(Value)) return;
  // The line break is written even if the description is empty, in contrast to JoinTextLines.
  Text = NameML("cdsTaxLookup", Value, Language, "Name_multilanguage") + "\r\n" +
         NameML("cdsTaxLookup", Value, Language, "Description_multilanguage");
}

void JoinTextLines(const Variant& Value1, const Variant& Value2, const std::string& Language, std::string& Text) {
  Text = JoinNonEmpty(MLText(Value1, Language), MLText(Value2, Language), "\r\n");
}

void GetPositionHint(const Variant& Value, const std::string& Language, std::string& Text) {
  Text.clear();
  if (IsNullValue(Value)) return;
  Text = Name("cdsPositionLookup", Value, Language);
}

void GetBonusSchemeHint(const Variant& Value, const std::string& Language, std::string& Text) {
  if (IsNullValue(Value)) return;
  Variant Row;
  Values("cdsBonusSchemeLookup", Value, "Name_multilanguage;IsDefault", Row);
  // The deleted mark is set by hand here, because MLText would give an empty string for a record
  // that is not there.
  Text = Row.IsNull() ? std::string("(Удалено)") : MLText(VarArrayElement(Row, 0), Language);
  if (!Row.IsNull() && VarToBoolOrFalse(VarArrayElement(Row, 1))) Text += std::string(" ") + "(По умолчанию)";
}

void GetBonusSchemeLevelHint(const Variant& Value, const std::string& Language, std::string& Text) {
  if (IsNullValue(Value)) return;
  Variant Tariff;
  Values("cdsBonusSchemeLevelLookup", Value, "DiscountTariffId", Tariff);
  // The level itself is not named; the hint shows the discount tariff its record points to.
  Text = std::string("Бонусный тариф скидки:") + " " + Name("cdsCommonTariffLookup", Tariff, Language);
}

void GetPriceListHint(const Variant& Value, const std::string& Language, std::string& Text) {
  if (IsNullValue(Value)) return;
  Variant Tariff;
  Values("cdsPriceListLookup", Value, "DiscountTariffId", Tariff);
  Text = Name("cdsPriceListLookup", Value, Language) + "\r\n" + Name("cdsCommonTariffLookup", Tariff, Language);
}

void GetPromoActionHint(const Variant& Value, const std::string& Language, std::string& Text) {
  Text.clear();
  if (IsNullValue(Value)) return;
  Text = Format("Промоакция: %s", {Variant(Name("cdsPromoActionLookup", Value, Language))});
}

void GetEVoucherWorkRuleHint(const Variant& Value, const std::string& Language, std::string& Text) {
  Text.clear();
  if (IsNullValue(Value)) return;
  Text = NameML("cdsEVoucherWorkRuleLookup", Value, Language, "Name");
}

// ---- contracts ------------------------------------------------------------------------------------------

void FormatContractPeriodHint(const Variant& Number, const Variant& BeginDate, const Variant& EndDate, std::string& Text) {
  const std::string NumberPart = VarIsEmptyValue(Number) ? std::string() : std::string("Договор №") + " " + VarToStr(Number);
  auto Date = [](const Variant& V) { return VarIsEmptyValue(V) ? std::string() : FormatDateText(VarToDateOrNoDate(V)); };
  // The brackets and the dash are fixed, and a missing date leaves its side blank: number 15
  // without an end date gives "Договор № 15 (", the begin date and " - )".
  Text = Format("%s (%s - %s)", {Variant(NumberPart), Variant(Date(BeginDate)), Variant(Date(EndDate))});
}

void GetContractHint(const Variant& Name, const Variant& Details, const Variant& DocNumber, std::string& Text,
                     const std::string& Separator, const std::string& Language, const Variant& DocDate,
                     const Variant& PartnerId) {
  Text = MLText(Name, Language);
  if (!VarIsEmptyValue(PartnerId)) {
    // The parameter Name hides the function of the same name, so the leading :: is needed to reach
    // it.
    const std::string Partner = ::Name("cdsPartnerLookup", PartnerId, Language, "Name");
    if (!Partner.empty()) Text += Format("(%s)", {Variant(Partner)});
  }
  const std::string DetailsText = MLText(Details, Language);
  if (!DetailsText.empty()) Text = Text.empty() ? DetailsText : Text + "\r\n" + DetailsText;
  if (VarIsEmptyValue(DocNumber)) return;
  // The separator is written just between two parts, so a text made of the number alone does not
  // begin with it. An empty Separator means a line break.
  if (!Text.empty()) Text += Separator.empty() ? std::string("\r\n") : Separator;
  if (DocDate.IsNull() || DocDate.IsEmpty())
    Text += "Договор №" + VarToStr(DocNumber);
  else
    Text += Format("Договор №%s от %s", {Variant(VarToStr(DocNumber)), Variant(VarToStr(DocDate))});
}

// ---- check combos, meeting conditions, style notes -------------------------------------------------------

namespace {

// Characters From to To - 1 (0-based) of UTF-8 text.
std::string CharRange(const std::string& Text, size_t From, size_t To) {
  // Positions count UTF-16 units, so a Cyrillic letter is one position although it takes two bytes
  // in UTF-8. Cutting the bytes directly could split a letter.
  const std::u16string W = Utf8ToWide(Text);
  if (From >= W.size() || To <= From) return std::string();
  return WideToUtf8(W.substr(From, std::min(To, W.size()) - From));
}

}  // namespace

// Turns the stored list of checked tags into the texts of the matching items. Output follows the
// order of Items, not of the stored tags; tags without an item are skipped, and a tag stored twice
// shows its item twice.
void GetCheckComboBoxText(const std::vector<TvkcCheckComboItem>& Items, const std::string& Delimiter, const Variant& Value,
                          bool StripPrefix, std::string& Text, const std::string& ExcludedDescription) {
  Text.clear();
  std::string Bytes;
  const Variant& V = Value.Deref();
  // The tags may arrive as a byte string or as a byte array. The byte string is taken raw, since a
  // code page conversion could change the numbers packed in it.
  if (V.VarType() == varString)
    Bytes = V.RawAnsi();
  else if (VarIsArray(V))
    Bytes = std::string(VarByteArrayBytes(V));
  else if (!VarIsEmptyValue(V))
    Bytes = V.AsAnsiString();
  // Four bytes make one tag; one to three bytes left over at the end are ignored.
  const size_t Count = Bytes.size() / 4;
  if (Count == 0) return;
  std::vector<int32_t> Values(Count);
  for (size_t I = 0; I < Count; ++I) {
    uint32_t U = 0;
    // The lowest byte is stored first, so the loop runs from the last byte down: 01 02 00 00
    // becomes 2 * 256 + 1 = 513. The cast to uint8_t keeps bytes above 127 from turning negative
    // and spoiling the higher bits.
    for (int K = 3; K >= 0; --K) U = U << 8 | static_cast<uint8_t>(Bytes[I * 4 + static_cast<size_t>(K)]);
    Values[I] = static_cast<int32_t>(U);
  }
  const std::string Separator = Delimiter + "\r\n";
  for (const TvkcCheckComboItem& Item : Items)
    for (int32_t Checked : Values) {
      if (Item.Tag != Checked) continue;
      if (!ExcludedDescription.empty() && Item.Description == ExcludedDescription) continue;
      std::string Taken = Item.Description;
      if (!VkcSwitches().ShowFullNames) {
        const size_t Full = static_cast<size_t>(Utf8Length(Item.Description));
        const size_t Short = static_cast<size_t>(Utf8Length(Item.ShortDescription));
        // Expects a description made of the short one, a space and the rest in brackets. For "AB
        // (Text)" with the short form "AB" the lengths are 9 and 2, so positions 4 to 7 are taken
        // and "Text" remains. Equal lengths mean there is nothing to strip.
        if (StripPrefix && Short != Full) Taken = CharRange(Item.Description, Short + 2, Full - 1);
        // The inactive mark stays in front of what is shown.
        if (!Item.Description.empty() && Item.Description[0] == '~' && (Taken.empty() || Taken[0] != '~')) Taken = "~" + Taken;
      }
      Text += Taken + Separator;
    }
  // The separator appended after the last item, whatever the delimiter's length.
  if (Text.size() >= Separator.size()) Text.erase(Text.size() - Separator.size());
}

void GetTransferMeetingConditions(const Variant& TransferId, const std::string& NameBoard, const std::string& Language,
                                  std::string& Text) {
  Text.clear();
  if (VarIsEmptyValue(TransferId) || NameBoard.empty()) return;
  Variant Conditions;
  if (!Values("cdsTransferLookup", TransferId, "MeetingConditions", Conditions)) return;
  std::string Source = MLText(Conditions, Language);
  // Conditions without a percent sign give an empty result, not the plain conditions. With a
  // percent sign but no marker the text is still wrapped and returned.
  if (Source.find('%') == std::string::npos) return;
  const std::string Marker = "%NAMEBOARD%";
  // The search runs on an upper-case copy, so "%NameBoard%" is found too, while the replacement is
  // made in the original. This needs upper-casing to keep byte positions.
  for (size_t Pos = AnsiUpperCase(Source).find(Marker); Pos != std::string::npos;
       Pos = AnsiUpperCase(Source).find(Marker, Pos + NameBoard.size())) {
    Source.replace(Pos, Marker.size(), NameBoard);
  }
  int32_t Count = 0;
  ForEachWord(Source, " ", [&](const std::string& Word) {
    Text += Word + " ";
    Count += Utf8Length(Word) + 1;
    // The break follows the word that brings the line to 64 characters, so words stay whole and
    // lines can run longer. With words of 9 letters, 10 with the space, it comes after the
    // seventh, at 70.
    if (Count >= 64) {
      Text += "\r\n";
      Count = 0;
    }
    return false;
  });
}

void AppendStyleNote(std::string& Hint, const std::string& Note) {
  if (Note.empty()) return;
  // The dashed line grows with the note: 10 characters give 12.5, cut to 12 dashes. Length is
  // counted in characters, as bytes would double it for Cyrillic text.
  Hint += "\r\n" + std::string(static_cast<size_t>(std::trunc(Utf8Length(Note) * 1.25)), '-') + "\r\n" + Note;
}
