/*
 * Holds the calculation rules of the tourism layer: packed geography ids, order kind masks, time
 * zones, tourist ages, promo action availability, service periods, base tariffs and inherited
 * inactivity. The datasets come from the caller; those found closed are opened and stay open. The
 * age checks all rest on CalcTouristAge, where -1 means that no age could be worked out. The
 * availability check walks clones, so the caller's cursors do not move, while CalcRealInactive
 * edits and posts the caller's own dataset and the two service period functions assign fields of
 * the row without posting it.
 */
#include "tourism/common/vkcCommonUtils.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "framework/garReferenceLookup.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcIdLists.h"

namespace {

void OpenIfClosed(TDataSet& DataSet) {
  if (!DataSet.Active()) DataSet.Open();
}

// The rows of a nested dataset under the master's current record.
class TNestedRows {
public:
  // The master must already stand on the wanted record and must outlive this object, which is
  // linked to it by pointer.
  TNestedRows(TpulCustomClientDataSet& Master, const std::string& FieldName) {
    FRows.SetDataSetDataSet(&Master);
    FRows.SetDataSetFieldName(FieldName);
    FRows.Open();
  }
  TpulClientDataSet& Rows() { return FRows; }
  bool Has(const std::string& Field, const Variant& Value) { return FRows.RecordExists(Field, Value, 0); }

private:
  TpulClientDataSet FRows;
};

// A clone of the dataset that shows all its records and moves without moving the dataset.
class TFreeClone {
public:
  explicit TFreeClone(TpulCustomClientDataSet& Source) {
    // A closed dataset has no cursor to clone, so the source is opened first.
    OpenIfClosed(Source);
    FClone.CloneCursor(&Source, true);
  }
  TpulClientDataSet& operator*() { return FClone; }
  TpulClientDataSet* operator->() { return &FClone; }

private:
  TpulClientDataSet FClone;
};

}  // namespace

// ---- codes --------------------------------------------------------------------------------------

TvkcTourProductType RaiseTourProductTypeUnknown(int32_t Code) {
  // Raises just for codes outside 1 to 4; a known code is converted and returned. The check comes
  // before the cast, which would accept any number.
  if (Code < 1 || Code > 4) throw Exception("vkc_TourProductType_Unknown_Error");
  return static_cast<TvkcTourProductType>(Code);
}

TvkcDocumentStatus RaiseDocumentStatusUnknown(int32_t Code) {
  if (Code < 1 || Code > 3) throw Exception("vkc_DocumentStatus_Unknown_Error");
  return static_cast<TvkcDocumentStatus>(Code);
}

// Packs level and id into one number: id 57 at level 2 becomes 2 * GeographyLevelFactor + 57, from
// which the remainder gives back 57 and the quotient 2. This holds only while ids are not negative
// and stay below the factor. The product is taken in 64 bits so that it does not overflow an
// int32_t.
Variant MakeGeographyCalcId(const Variant& Id, int32_t Level) {
  if (VarIsEmptyValue(Id)) return Variant::Null();
  return Variant(static_cast<int64_t>(VarToInt64OrZero(Id) + static_cast<int64_t>(Level) * GeographyLevelFactor));
}

Variant GeographyIdFromCalcId(const Variant& CalcId) {
  if (VarIsEmptyValue(CalcId)) return Variant::Null();
  return Variant(static_cast<int64_t>(VarToInt64OrZero(CalcId) % GeographyLevelFactor));
}

// Level 0 stands for an empty value, where GeographyIdFromCalcId gives Null.
int32_t GeographyLevelFromCalcId(const Variant& CalcId) {
  if (VarIsEmptyValue(CalcId)) return 0;
  return static_cast<int32_t>(VarToInt64OrZero(CalcId) / GeographyLevelFactor);
}

// The bits do not follow the order of the codes (107 has 512, above those of 501 and 601), so they
// cannot be computed by a shift. No kind has bit 1, and an unknown kind gets 0.
uint32_t OrderKindMaskBit(int32_t KindCode) {
  switch (KindCode) {
    case 101: return 2;
    case 102: return 4;
    case 103: return 8;
    case 104: return 16;
    case 105: return 32;
    case 106: return 64;
    case 107: return 512;
    case 501: return 128;
    case 601: return 256;
    default: return 0;
  }
}

// Masks 0 and 1 accept every kind, even an unknown one. From 2 on a kind needs its bit: mask 6
// accepts 101 (2) and 102 (4) but rejects 103 (8).
bool OrderKindMatchesMask(int32_t KindCode, uint32_t Mask) { return Mask < 2 || (Mask & OrderKindMaskBit(KindCode)) != 0; }

int32_t GetTariffPriceColumnCount(int32_t TariffTypeAbode) { return TariffTypeAbode != 0 ? 18 : 16; }

bool IsPaymentSystem(TDataSet* DataSet, const TGUID& Guid) {
  const std::string Text = DataSet->FieldByName("PaymentSystemGuid")->AsString();
  TGUID Value = GUID_NULL;
  // Empty text is not parsed and counts as GUID_NULL, so such a record matches when GUID_NULL is
  // asked for.
  if (!Text.empty()) Value = TextToGUID(Text);
  return Value == Guid;
}

void ClearPromoActionMemberVerificationInfo(TvkcPromoActionMemberVerificationInfo& Info) {
  Info = TvkcPromoActionMemberVerificationInfo();
}

// ---- time zones -----------------------------------------------------------------------------------

Variant GetTownTimeZoneFrom(TpulCustomClientDataSet& Towns, const Variant& TownId) {
  if (VarIsEmptyValue(TownId)) return Variant::Null();
  OpenIfClosed(Towns);
  Variant Values;
  if (!Towns.LookupValues("TownId", TownId, "TimeZone;ParentTimeZone", 0, Values)) return Variant::Null();
  // The town's own zone goes before its parent's. A town with neither gives Null, just like an
  // unknown town.
  if (!VarIsEmptyValue(VarArrayElement(Values, 0))) return VarArrayElement(Values, 0);
  if (!VarIsEmptyValue(VarArrayElement(Values, 1))) return VarArrayElement(Values, 1);
  return Variant::Null();
}

Variant GetRecordTimeZone(TpulCustomClientDataSet& Records, TpulCustomClientDataSet& Towns, const Variant& Key) {
  OpenIfClosed(Records);
  Variant Values;
  if (!Records.LookupValues(KeyFieldsMarker, Key, "TimeZone;TownId", 0, Values)) return Variant::Null();
  // The record's own zone wins; otherwise the search goes on to its town and then to the town's
  // parent.
  if (!VarIsEmptyValue(VarArrayElement(Values, 0))) return VarArrayElement(Values, 0);
  return GetTownTimeZoneFrom(Towns, VarArrayElement(Values, 1));
}

Variant ConvertToTownLocalTime(TpulCustomClientDataSet& Towns, const Variant& TownId, const Variant& DateTime,
                               TpulCustomClientDataSet* TimeZones) {
  if (VarIsEmptyValue(DateTime)) return Variant::Null();
  const Variant Zone = GetTownTimeZoneFrom(Towns, TownId);
  // Without a known zone the time comes back as given, so the caller cannot tell from the result
  // that nothing was converted.
  if (VarIsEmptyValue(Zone)) return DateTime;
  return Variant(ZoneTimeToUTC(TextToGUID(VarToStr(Zone)), true, VarToDateOrNoDate(DateTime), TimeZones));
}

// ---- tourist ages and types -------------------------------------------------------------------------

int32_t WholeYearsBetween(TDateTime BirthDate, TDateTime Date) {
  int BY, BM, BD, Y, M, D;
  DecodeDate(BirthDate, BY, BM, BD);
  DecodeDate(Date, Y, M, D);
  // Dates in the wrong order are swapped, so the result is never negative; refusing a birth date
  // that lies too late is left to CalcTouristAge.
  if (Y < BY || (Y == BY && (M < BM || (M == BM && D < BD)))) {
    std::swap(BY, Y);
    std::swap(BM, M);
    std::swap(BD, D);
  }
  int32_t Years = Y - BY;
  // The last year counts only once the birthday is reached: from 15.06.2010 to 14.06.2020 gives 9,
  // a day later 10. Someone born on 29 February completes the year on 1 March when the year is not
  // a leap year.
  if (M < BM || (M == BM && D < BD)) --Years;
  return Years;
}

// Mode 1 gives the full years on Date1, mode 2 those on Date2, and mode 3 the plain difference of
// calendar years up to Date1. Born on 31.12.2015 with Date1 on 01.01.2020, a tourist is 4 in mode
// 1 and 5 in mode 3. An empty birth date, an empty date needed by the mode or another mode gives
// -1.
int32_t CalcTouristAge(const Variant& Date1, const Variant& Date2, int32_t Mode, const Variant& BirthDate) {
  if (VarIsEmptyValue(BirthDate)) return -1;
  const double Birth = VarToDateOrNoDate(BirthDate);
  // Both dates are checked whatever the mode, so mode 1 also raises when the birth date lies after
  // Date2.
  if ((!VarIsEmptyValue(Date1) && Birth > VarToDateOrNoDate(Date1)) ||
      (!VarIsEmptyValue(Date2) && Birth > VarToDateOrNoDate(Date2)))
    throw Exception("Неверная дата рождения туриста");
  switch (Mode) {
    case 1:
      return VarIsEmptyValue(Date1) ? -1 : WholeYearsBetween(Birth, VarToDateOrNoDate(Date1));
    case 2:
      return VarIsEmptyValue(Date2) ? -1 : WholeYearsBetween(Birth, VarToDateOrNoDate(Date2));
    case 3: {
      if (VarIsEmptyValue(Date1)) return -1;
      int BY, BM, BD, Y, M, D;
      DecodeDate(Birth, BY, BM, BD);
      DecodeDate(VarToDateOrNoDate(Date1), Y, M, D);
      return Y - BY;
    }
    default:
      return -1;
  }
}

bool IsTouristAgeInRange(const Variant& BirthDate, const Variant& AgeFrom, const Variant& AgeTo, const Variant& Date1,
                         const Variant& Date2, int32_t Mode) {
  const int32_t Age = CalcTouristAge(Date1, Date2, Mode, BirthDate);
  // The upper limit is exclusive: a range of 2 to 12 takes ages 2 to 11. An empty AgeTo refuses
  // every age here, whereas IsTouristTypeValidForAge reads a null AgeTo as no upper limit.
  if (Age < 0 || VarIsEmptyValue(AgeTo)) return false;
  return VarToIntOrZero(AgeFrom) <= Age && Age < VarToIntOrZero(AgeTo);
}

bool IsTouristTypeValidForAge(const Variant& BirthDate, const Variant& TouristTypeId, const Variant& Date1,
                              const Variant& Date2, int32_t Mode, TpulCustomClientDataSet& TouristTypes) {
  // Type 2 is refused before its limits or the birth date are looked at.
  if (VarToIntDef(TouristTypeId, 0) == 2) return false;
  OpenIfClosed(TouristTypes);
  // Without a birth date, only a type that has neither age limit is valid.
  if (VarIsEmptyValue(BirthDate))
    return TouristTypes.ExpressionExists("Id = ? and (AgeFrom is NULL and AgeTo is NULL)", {TouristTypeId}, 0);
  const int32_t Age = CalcTouristAge(Date1, Date2, Mode, BirthDate);
  if (Age == -1) return false;
  Variant Values;
  if (!TouristTypes.LookupValues("Id", TouristTypeId, "AgeFrom;AgeTo", 0, Values)) return false;
  const Variant From = VarArrayElement(Values, 0), To = VarArrayElement(Values, 1);
  // AgeFrom is inclusive and AgeTo exclusive, so adjoining types such as 2 to 12 and 12 to 18 do
  // not both accept a tourist of 12.
  if (!From.IsNull() && VarToIntOrZero(From) > Age) return false;
  if (To.IsNull()) return true;
  return VarToIntOrZero(To) > Age;
}

void FindTouristTypeByAgeIn(const Variant& Date1, const Variant& Date2, int32_t Mode, const Variant& BirthDate,
                            TpulCustomClientDataSet& TouristTypes, TpulCustomClientDataSet* AllowedTypes,
                            const std::string& AllowedKeyField, Variant& TouristTypeId) {
  TouristTypeId = Variant::Null();
  OpenIfClosed(TouristTypes);
  if (AllowedTypes) OpenIfClosed(*AllowedTypes);
  // Without a dataset of allowed types, every type is allowed.
  auto Allowed = [&](const Variant& Id) {
    return !AllowedTypes || AllowedTypes->RecordExists(AllowedKeyField, Id, 0);
  };
  // A null birth date takes type 1 at once if it is allowed; otherwise the scan below looks for a
  // type without age limits.
  if (BirthDate.IsNull() && Allowed(Variant(1))) {
    TouristTypeId = Variant(1);
    return;
  }
  const int32_t Age = CalcTouristAge(Date1, Date2, Mode, BirthDate);
  // The bounds of the last accepted type. They start far outside any real age, and outside the -1
  // of an unknown age, so that the first fitting type passes.
  int32_t Lower = -700000, Upper = 700000;
  const int32_t Count = TouristTypes.RecordCount();
  for (int32_t I = 1; I <= Count; ++I) {
    const Variant Values = TouristTypes.GetRecordValues(I, "Id;AgeFrom;AgeTo");
    const Variant Id = VarArrayElement(Values, 0);
    const int32_t From = VarArrayElement(Values, 1).IsNull() ? -1 : VarToIntOrZero(VarArrayElement(Values, 1));
    const int32_t To = VarArrayElement(Values, 2).IsNull() ? -1 : VarToIntOrZero(VarArrayElement(Values, 2));
    const bool Fits = Age == -1 ? From == -1 && To == -1 : (To == -1 || Age < To) && (From == -1 || From <= Age);
    // The age must lie strictly between the bounds of the type accepted before. For age 12, a type
    // 0 to 18 is accepted first and then a type 12 to 16 replaces it; Lower is now 12, so no later
    // type can take its place.
    if (!Fits || !Allowed(Id) || !(Lower < Age && Age < Upper)) continue;
    TouristTypeId = Id;
    // With an unknown age this ends the scan at the first allowed type without limits, where all
    // three values are -1.
    if (From == Age && To == Age) break;
    if (To != -1) Upper = To;
    if (From != -1) Lower = From;
  }
  if (TouristTypeId.IsNull()) return;
  // A chosen type without any age limit gives way to type 1 when that one is allowed. A type with
  // at least one limit stays as found.
  Variant Limits;
  if (TouristTypes.LookupValues("Id", TouristTypeId, "AgeFrom;AgeTo", 0, Limits) && VarArrayElement(Limits, 0).IsNull() &&
      VarArrayElement(Limits, 1).IsNull() && Allowed(Variant(1)) && VarToIntDef(TouristTypeId, 0) != 1)
    TouristTypeId = Variant(1);
}

// ---- availability of a promo action ---------------------------------------------------------------

bool CheckTourAndServiceTypeAvailability(TpulCustomClientDataSet& AvailRecords, TpulCustomClientDataSet& OrgTree,
                                         TpulCustomClientDataSet& OrgAvailRecords, const Variant& AvailId,
                                         const Variant& OrgId, const Variant& OrgAvailId, const Variant& TourId,
                                         const Variant& ServiceTypeIds, const Variant& ClientTypeId) {
  if (VarIsEmptyValue(AvailId)) return false;
  TFreeClone Avail(AvailRecords);
  if (!Avail->LocateByKey(AvailId, 0)) return false;
  bool Result;
  const Variant TourAvail = Avail->FieldByName("TourAvailId")->Value();
  // An empty TourAvailId means that the action is not limited to certain tours. A limited action
  // needs a tour that stands in its list, so a missing tour does not satisfy it.
  if (VarIsEmptyValue(TourId))
    Result = VarIsEmptyValue(TourAvail);
  else
    Result = VarIsEmptyValue(TourAvail) || TNestedRows(*Avail, "vkc_TourAvailList").Has("TourId", TourId);

  // Every service type passed must be in the list; one that is missing refuses the action at once.
  // Unlike the tour, an empty set of service types is simply not checked.
  if (Result && !VarIsEmptyValue(ServiceTypeIds) && !VarIsEmptyValue(Avail->FieldByName("ServiceTypeAvailId")->Value())) {
    TNestedRows Types(*Avail, "vkc_ServiceTypeAvailList");
    for (int32_t Id : UnpackIds(ServiceTypeIds))
      if (!Types.Has("ServiceTypeId", Variant(Id))) return false;
  }

  if (!VarIsEmptyValue(OrgId) && !VarIsEmptyValue(OrgAvailId)) {
    TFreeClone Orgs(OrgTree), Rules(OrgAvailRecords);
    // An organisation the tree does not know cannot be granted anything.
    if (!Orgs->LocateByKey(OrgId, 0)) return false;
    if (Rules->LocateByKey(OrgAvailId, 0)) {
      TNestedRows List(*Rules, "vkc_OrgAvailList");
      // A row for the organisation itself that is not excluded is enough, whatever its
      // IncludeChildrenOrg says.
      Result = List.Rows().ExpressionExists("(OrgId = ? and Excluded = 0)", {OrgId}, 0);
      // Remembers the organisations already visited, so that a loop among the parents ends the
      // walk.
      std::set<std::string> Walked;
      Variant Current = OrgId;
      while (!Result && Walked.insert(VarToStr(Current)).second) {
        Variant Row;
        // The nearest row with IncludeChildrenOrg decides, starting from the organisation itself.
        // With 5 under 3 under 1, an excluding row of this kind on 3 refuses 5 even if 1 grants
        // its children access; a row without the flag is passed over.
        if (List.Rows().LookupValues("OrgId", Current, "Excluded;IncludeChildrenOrg", 0, Row) &&
            VarToBoolOrFalse(VarArrayElement(Row, 1))) {
          Result = !VarToBoolOrFalse(VarArrayElement(Row, 0));
          break;
        }
        // Relies on the clone standing on Current: the first locate put it on OrgId, and each step
        // moves it to the parent.
        const Variant Parent = Orgs->FieldByName("ParentId")->Value();
        if (VarIsEmptyValue(Parent) || !Orgs->LocateByKey(Parent, 0)) break;
        Current = Parent;
      }
    }
  }

  // The client type can only turn an acceptance into a refusal. The rule is that of the tour: an
  // empty ClientTypeAvailId admits everyone, a filled one needs a listed type.
  if (Result) {
    const Variant ClientAvail = Avail->FieldByName("ClientTypeAvailId")->Value();
    if (VarIsEmptyValue(ClientTypeId))
      Result = VarIsEmptyValue(ClientAvail);
    else
      Result = VarIsEmptyValue(ClientAvail) ||
               TNestedRows(*Avail, "vkc_ClientTypeAvailList").Has("ClientTypeId", ClientTypeId);
  }
  return Result;
}

// ---- dates and periods ------------------------------------------------------------------------------

int32_t CalcPeriodDays(const Variant& BeginDate, const Variant& EndDate, bool SubtractOffset, int32_t Offset) {
  if (VarIsEmptyValue(BeginDate) || VarIsEmptyValue(EndDate)) return 0;
  // Both end days count and the time of day is dropped: 1 June 23:00 to 3 June 01:00 gives 3, or 2
  // with an offset of 1. An end one day before the beginning gives 0, and an earlier one a
  // negative number.
  const int32_t Days = static_cast<int32_t>(std::trunc(VarToDateOrNoDate(EndDate).Value)) -
                       static_cast<int32_t>(std::trunc(VarToDateOrNoDate(BeginDate).Value)) + 1;
  return SubtractOffset ? Days - Offset : Days;
}

bool IsServiceDateValid(bool IsBeginDate, const Variant& EditBegin, const Variant& EditEnd, TDateTime Date,
                        TDateTime OrderBegin, TDateTime OrderEnd) {
  const bool HasBegin = !VarIsEmptyValue(EditBegin), HasEnd = !VarIsEmptyValue(EditEnd);
  if (HasBegin && HasEnd && VarToDateOrNoDate(EditBegin) > VarToDateOrNoDate(EditEnd)) return false;
  if (Date != NoDate && (Date < std::trunc(OrderBegin.Value) || Date > std::trunc(OrderEnd.Value))) return false;
  // The date is compared with the opposite end of the edited period. Equal dates pass, so a
  // service may begin and end on one day.
  if (IsBeginDate) return !(HasEnd && Date > VarToDateOrNoDate(EditEnd));
  return !HasBegin || Date >= VarToDateOrNoDate(EditBegin);
}

// ---- service methods ----------------------------------------------------------------------------------

bool IsDailyServiceMethod(const Variant& Method) {
  const int32_t Code = VarIsEmptyValue(Method) ? 0 : VarToIntOrZero(Method);
  // These are the two codes that FormatServiceMethodQuantity counts in days and in 24-hour
  // periods.
  return Code == 2 || Code == 3;
}

bool IsTwentyFourHourServiceMethod(const Variant& Method) {
  return !VarIsEmptyValue(Method) && VarToIntOrZero(Method) == 3;
}

namespace {

bool IsTwentyFourHourService(TDataSet& Row, TpulCustomClientDataSet& Services) {
  OpenIfClosed(Services);
  Variant Method;
  // An unknown service counts as not being a 24-hour one, so the two functions below leave its row
  // alone.
  if (!Services.LookupValues(KeyFieldsMarker, Row.FieldByName("Serviceid")->Value(), "ServiceMethod", 0, Method))
    return false;
  return VarToIntDef(Method, 0) == 3;
}

// The last minute of the day, a day having 1440 of them: 12.05 15:30 becomes 12.05 23:59. Only the
// date part is used, so applying it again changes nothing.
TDateTime EndOfDay(TDateTime Date) { return std::trunc(Date.Value) + 1 - 1.0 / 1440; }

}  // namespace

void CalcServiceEndDate(TDataSet& Row, TpulCustomClientDataSet& Services) {
  if (!IsTwentyFourHourService(Row, Services)) return;
  TField* End = Row.FieldByName("EndDate");
  if (!End->IsNull()) End->SetAsDateTime(EndOfDay(End->AsDateTime()));
}

void CalcServicePeriod(TDataSet& Row, TpulCustomClientDataSet& Services) {
  if (!IsTwentyFourHourService(Row, Services)) return;
  TField* Begin = Row.FieldByName("BeginDate");
  if (!Begin->IsNull()) Begin->SetAsDateTime(std::trunc(Begin->AsDateTime().Value));
  TField* End = Row.FieldByName("EndDate");
  if (!End->IsNull()) End->SetAsDateTime(EndOfDay(End->AsDateTime()));
}

std::string FormatServiceMethodQuantity(int32_t Quantity, int32_t ServiceMethod, bool WithNumber) {
  // Each text holds the forms used after numbers such as 1, 2 and 5. An unknown method raises, so
  // the null pointer never reaches SelectPluralForm.
  const char* Forms = nullptr;
  switch (ServiceMethod) {
    case 1: case 8: Forms = "сеанс|сеанса|сеансов"; break;
    case 2: Forms = "день|дня|дней"; break;
    case 3: Forms = "сутки|суток|суток"; break;
    case 4: case 6: Forms = "час|часа|часов"; break;
    case 5: case 7: Forms = "минута|минуты|минут"; break;
    default: throw Exception("Не определен метод оказания услуги");
  }
  return SelectPluralForm(Quantity, Forms, WithNumber);
}

// ---- tariffs and trees ------------------------------------------------------------------------------

Variant FindBaseTariffOfGroup(TpulCustomClientDataSet& Tariffs, const Variant& TariffId) {
  if (VarIsEmptyValue(TariffId)) return Variant::Null();
  OpenIfClosed(Tariffs);
  Variant Values;
  if (!Tariffs.LookupValues("Id", TariffId, "BaseTariffId;TariffType", 0, Values)) return Variant::Null();
  // Integer division cuts the type down to its hundred: 215 gives group 200 and so base type 201.
  const int32_t Group = VarToIntOrZero(VarArrayElement(Values, 1)) / 100 * 100;
  int32_t BaseType = 0;
  switch (Group) {
    case 0: BaseType = 1; break;
    case 100: BaseType = 101; break;
    case 200: BaseType = 201; break;
    case 300: BaseType = 301; break;
    default: BaseType = 0; break;
  }
  Variant Id;
  // Looks for both values at once, so the base tariff is returned only if it has the base type of
  // the same group. A tariff of type 215 whose BaseTariffId is 40 gives 40 when tariff 40 has type
  // 201, and Null otherwise.
  if (!Tariffs.LookupValues("Id;TariffType", VarArrayOf({VarArrayElement(Values, 0), Variant(BaseType)}), "Id", 0, Id))
    return Variant::Null();
  return Id;
}

// Sets RealInactive where a record or one of its ancestors is inactive. The tree is first read
// into a map, then resolved there, and only then written, so the order of the records does not
// matter and a child may come before its parent.
void CalcRealInactive(TpulCustomClientDataSet& Tree, const std::string& KeyField, const std::string& ParentField) {
  OpenIfClosed(Tree);
  struct TNode {
    std::string Parent;
    bool Inactive = false;
    int State = 0;  // 0 not known, 1 being computed, 2 known
    bool Real = false;
  };
  std::map<std::string, TNode> Nodes;
  const int32_t Count = Tree.RecordCount();
  std::vector<std::string> Keys;
  for (int32_t I = 1; I <= Count; ++I) {
    const Variant Values = Tree.GetRecordValues(I, KeyField + ";" + ParentField + ";Inactive");
    const std::string Key = KeyValueToText(VarArrayElement(Values, 0));
    const Variant Parent = VarArrayElement(Values, 1);
    Nodes[Key] = TNode{VarIsEmptyValue(Parent) ? std::string() : KeyValueToText(Parent), VarToBoolOrFalse(VarArrayElement(Values, 2))};
    Keys.push_back(Key);
  }
  // Along the chain of parents; a parent met again on the way (a loop) adds nothing more.
  for (const std::string& Start : Keys) {
    std::vector<TNode*> Chain;
    TNode* Node = &Nodes[Start];
    // Climbs until it meets a node already known, a root, a parent that is not in the dataset, or
    // a node of this same chain. Known nodes are not walked again, so each is resolved once.
    while (Node && Node->State == 0) {
      Node->State = 1;
      Chain.push_back(Node);
      auto It = Node->Parent.empty() ? Nodes.end() : Nodes.find(Node->Parent);
      Node = It == Nodes.end() ? nullptr : &It->second;
    }
    bool Above = Node && Node->State == 2 && Node->Real;
    // Runs from the topmost node down, because each node needs the result of its parent. If 1 is
    // inactive, 2 lies under 1 and 3 under 2, starting at 3 marks 1, then 2, then 3.
    for (auto It = Chain.rbegin(); It != Chain.rend(); ++It) {
      (*It)->Real = (*It)->Inactive || Above;
      (*It)->State = 2;
      Above = (*It)->Real;
    }
  }
  const bool WasReadOnly = Tree.ReadOnly();
  const bool WasLogging = Tree.LogChanges();
  Tree.DisableControls();
  Tree.SetReadOnly(false);
  // Keeps the calculated flags out of the dataset's log of changes.
  Tree.SetLogChanges(false);
  // The destructor puts the saved settings back even if an edit or post below raises.
  struct TRestore {
    TpulCustomClientDataSet& T;
    bool ReadOnly, Logging;
    ~TRestore() {
      T.SetLogChanges(Logging);
      T.SetReadOnly(ReadOnly);
      T.EnableControls();
    }
  } Restore{Tree, WasReadOnly, WasLogging};
  TField* Key = Tree.FieldByName(KeyField);
  TField* Real = Tree.FieldByName("RealInactive");
  for (Tree.First(); !Tree.Eof(); Tree.Next()) {
    const bool Value = Nodes[KeyValueToText(Key->Value())].Real;
    // Records that already hold the right value are not edited. A null is written even when the
    // value is false, so the field is filled everywhere afterwards.
    if (!Real->IsNull() && Real->AsBoolean() == Value) continue;
    Tree.Edit();
    Real->SetAsBoolean(Value);
    Tree.Post();
  }
  // Leaves the cursor on the first record; the caller's position is not kept.
  Tree.First();
}
