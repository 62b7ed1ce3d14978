/*
 * Answers questions about tourism reference records and supplies helpers for datasets and data
 * frames. Lookups by id go through shared client datasets fetched by name; where a function must
 * move or filter one, it works on a local cloned cursor, so the shared current record stays put.
 * Helpers that walk the caller's own dataset, such as JoinFieldValues, do move it. The functions
 * that renumber positions or remove tourist types change records inside a frame tree, so they
 * depend on the root frame being in edit before a detail record is touched.
 */
#include "tourism/common/vkcReferenceUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "framework/garReferenceLookup.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulFormat.h"
#include "runtime/pulLists.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDataSetUtils.h"
#include "tourism/common/vkcIdLists.h"

namespace {

// Several names joined with ";" come back as one array in the same order, which callers take apart
// with VarArrayElement. A single name gives the plain value.
Variant LookupField(const char* LookupName, const Variant& Key, const std::string& Fields) {
  Variant Values;
  LookupReferenceValues(&VkcLookup(LookupName), Key, Fields, Values);
  return Values;
}

// The rows of a nested dataset under the master's current record.
struct TNested {
  TpulClientDataSet Rows;
  TNested(TpulCustomClientDataSet& Master, const std::string& FieldName) {
    // Open comes last because the rows are supplied through the master's nested field, so both
    // links must be set first. The master is held by address and has to outlive this object, which
    // is why callers declare their clone before it.
    Rows.SetDataSetDataSet(&Master);
    Rows.SetDataSetFieldName(FieldName);
    Rows.Open();
  }
};

}  // namespace

// ---- lookups by id ------------------------------------------------------------------------------

void FindTouristTypeByAge(const Variant& Date1, const Variant& Date2, int32_t Mode, const Variant& BirthDate,
                          TpulCustomClientDataSet* AllowedTypes, const std::string& AllowedKeyField, Variant& TouristTypeId) {
  FindTouristTypeByAgeIn(Date1, Date2, Mode, BirthDate, VkcLookup("cdsTouristTypeLookup"), AllowedTypes, AllowedKeyField,
                         TouristTypeId);
}

Variant GetTownTimeZone(const Variant& TownId) { return GetTownTimeZoneFrom(VkcLookup("cdsTownLookup"), TownId); }

Variant GetOnceOnlySupplierTimeZone(const Variant& SupplierCardId) {
  return GetRecordTimeZone(VkcLookup("cdsOnceOnlySupplierCardLookup"), VkcLookup("cdsTownLookup"), SupplierCardId);
}

Variant GetHotelTownId(const Variant& HotelId) { return LookupField("cdsHotelLookup", HotelId, "TownId"); }

// A tariff without a base is its own base: if tariff 12 has BaseTariffId 5 the result is 5, and if
// the field is empty the result is 12. An empty id gives Null.
Variant GetBaseTariffId(const Variant& TariffId, TpulCustomClientDataSet& Tariffs) {
  if (VarIsEmptyValue(TariffId)) return Variant::Null();
  Variant Base;
  LookupReferenceValues(&Tariffs, TariffId, "BaseTariffId", Base);
  return VarIsEmptyValue(Base) ? TariffId : Base;
}

// The ranges do not overlap, and both ends belong to them: 200 and 299 are transfer tariffs, 300
// is already a service tariff. Codes in the gaps, such as 0, 500 or 1002, give tdNone.
TvkcTariffDocument TariffDocumentOfType(int32_t TariffType) {
  if (TariffType == 1003) return tdDiscountTariff;
  if (TariffType == 1001) return tdCommissionTariff;
  if (TariffType >= 1 && TariffType <= 99) return tdHotelTariff;
  if (TariffType >= 100 && TariffType <= 199) return tdTripTariff;
  if (TariffType >= 200 && TariffType <= 299) return tdTransferTariff;
  if (TariffType >= 300 && TariffType <= 399) return tdServiceTariff;
  if (TariffType >= 400 && TariffType <= 499) return tdCustomTariff;
  return tdNone;
}

// Type 250, for example, becomes tdTransferTariff in TariffDocumentOfType and "adTransferTariff"
// here. tdNone gives an empty string, so callers must test for that before using the name.
std::string TariffDocumentName(TvkcTariffDocument Document) {
  switch (Document) {
    case tdDiscountTariff: return "adDiscountTariff";
    case tdCommissionTariff: return "adCommissionTariff";
    case tdHotelTariff: return "adHotelTariff";
    case tdTripTariff: return "adTripTariff";
    case tdTransferTariff: return "adTransferTariff";
    case tdServiceTariff: return "adServiceTariff";
    case tdCustomTariff: return "adCustomTariff";
    default: return std::string();
  }
}

TvkcTariffDocument GetTariffDocument(const Variant& TariffId, TpulCustomClientDataSet& Tariffs) {
  if (VarIsEmptyValue(TariffId)) return tdNone;
  if (!Tariffs.Active()) Tariffs.Open();
  Variant Type;
  if (!Tariffs.LookupValues("ID", TariffId, "TariffType", 0, Type)) {
    // A miss may only mean that the tariff was added after the lookup was loaded, so the data is
    // refreshed once and searched again. An id that really does not exist therefore costs a
    // refresh on each call.
    Tariffs.Refresh();
    if (!Tariffs.LookupValues("ID", TariffId, "TariffType", 0, Type)) return tdNone;
  }
  // An empty type reads as 0, which lies outside the ranges and ends as tdNone.
  return TariffDocumentOfType(VarToIntDef(Type, 0));
}

bool IsBonusSchemeTypeOne(const Variant& BonusSchemeId) {
  return VarToIntDef(LookupField("cdsBonusSchemeLookup", BonusSchemeId, "BonusSchemeType"), 0) == 1;
}

// The rule stored on the organisation counts only while the lookup of active rules still holds it;
// otherwise the result is Null, just as for an organisation with no rule.
Variant GetPersonWorkRuleIdOf(const Variant& OrgId) {
  const Variant Rule = LookupField("cdsOrgLookup", OrgId, "PersonWorkRuleId");
  if (VarIsEmptyValue(Rule)) return Variant::Null();
  TpulCustomClientDataSet& Active = VkcOpenLookup("cdsPersonWorkRuleActiveLookup");
  return Active.KeyExists(Rule, 0) ? Rule : Variant::Null();
}

int32_t GetRoomTouristPlacingQuantity(const Variant& RoomPlacingId) {
  if (VarIsEmptyValue(RoomPlacingId)) return 0;
  TpulClientDataSet Clone;
  // Locating the placing in a clone keeps the shared lookup's current record unchanged for its
  // other users.
  Clone.CloneCursor(&VkcOpenLookup("cdsRoomPlacingLookup"), true);
  if (!Clone.LocateByKey(RoomPlacingId, 0)) return 0;
  TNested Placings(Clone, "vkc_RoomTouristPlacing");
  // Nested rows with quantities 2 and 1 give 3; an empty quantity adds 0, and a placing that is
  // not found has already returned 0.
  int32_t Sum = 0;
  for (Placings.Rows.First(); !Placings.Rows.Eof(); Placings.Rows.Next())
    Sum += VarToIntDef(Placings.Rows.FieldByName("Quantity")->Value(), 0);
  return Sum;
}

// The first field that exists decides alone: RealInactive, then Inactive, then DocumentStatus. A
// record that cannot be found counts as active under the two flags but as inactive under
// DocumentStatus. A lookup with none of these fields treats its records as active.
bool IsRecordInactive(TpulCustomClientDataSet& Lookup, const std::string& KeyFields, const Variant& KeyValues) {
  if (!Lookup.Active()) Lookup.Open();
  for (const char* Field : {"RealInactive", "Inactive"})
    if (Lookup.FindField(Field)) {
      Variant Value;
      return Lookup.LookupValues(KeyFields, KeyValues, Field, 0, Value) && VarToBoolOrFalse(Value);
    }
  if (Lookup.FindField("DocumentStatus")) {
    Variant Value;
    if (!Lookup.LookupValues(KeyFields, KeyValues, "DocumentStatus", 0, Value)) return true;
    // Status 2 is the one value that counts as active; an empty status reads as 0 and so makes the
    // record inactive.
    return VarToIntDef(Value, 0) != 2;
  }
  return false;
}

bool IsServiceTypeInactive(const Variant& ServiceTypeId) {
  // Type 98 is inactive whatever its record says, so the lookup is not asked.
  if (!VarIsEmptyValue(ServiceTypeId) && VarToIntOrZero(ServiceTypeId) == 98) return true;
  return VarToBoolOrFalse(LookupField("cdsServiceTypeLookup", ServiceTypeId, "Inactive"));
}

// A service is inactive through its own flag or through its type's, so switching off a type
// switches off its services too. A service whose values come back empty is reported as active.
bool IsServiceInactive(const Variant& ServiceId) {
  const Variant Values = LookupField("cdsServiceLookup", ServiceId, "ServiceTypeId;Inactive");
  if (VarIsEmptyValue(Values)) return false;
  if (VarToBoolOrFalse(VarArrayElement(Values, 1))) return true;
  return IsServiceTypeInactive(VarArrayElement(Values, 0));
}

bool IsTariffLookupRecordVisible(TDataSet& DataSet) {
  return VarToIntDef(DataSet.FieldByName("TariffType")->Value(), 0) == 1001 &&
         !VarToBoolOrFalse(DataSet.FieldByName("Inactive")->Value()) &&
         !VarToBoolOrFalse(DataSet.FieldByName("ExternalOwned")->Value());
}

bool IsTariffLookupRecordActive(TDataSet& DataSet) {
  return VarToIntDef(DataSet.FieldByName("TariffType")->Value(), 0) == 1003 &&
         !VarToBoolOrFalse(DataSet.FieldByName("Inactive")->Value());
}

// Every criterion can be left open: an empty DirectionId or ProductType and a zero ProductTypes or
// Statuses match any tour. An empty or unknown TourId never matches.
bool IsTourMatching(const Variant& TourId, const Variant& DirectionId, const Variant& ProductType,
                    TvkcTourProductTypes ProductTypes, TvkcDocumentStatuses Statuses) {
  // The active lookup is used when the caller asks for exactly the vdsInWork status. Any other
  // set, including the empty one, needs the full lookup.
  TpulCustomClientDataSet& Tours = VkcOpenLookup(Statuses == CodeBit(vdsInWork) ? "cdsTourActiveLookup" : "cdsTourLookup");
  Variant Tour;
  if (VarIsEmptyValue(TourId) || !Tours.LookupKeyValues(TourId, "DirectionId;TourProductType;DocumentStatus", 0, Tour))
    return false;
  // Elements 0, 1 and 2 of Tour follow the order of the field names passed to LookupKeyValues
  // above; a change to that list must be carried through here.
  if (!DirectionId.IsNull() && !DirectionId.IsEmpty() && !VarSameValues(VarArrayElement(Tour, 0), DirectionId)) return false;
  if (!ProductType.IsNull() && !ProductType.IsEmpty() && !VarSameValues(VarArrayElement(Tour, 1), ProductType)) return false;
  // ProductTypes and Statuses are bit sets in which CodeBit gives the bit of one code, so a tour
  // passes when its own bit is among those requested.
  if (ProductTypes != 0 && (ProductTypes & CodeBit(RaiseTourProductTypeUnknown(VarToIntDef(VarArrayElement(Tour, 1), 0)))) == 0)
    return false;
  // Returning here also means that the tour's status code is not interpreted when no status was
  // asked for.
  if (Statuses == 0) return true;
  return (Statuses & CodeBit(RaiseDocumentStatusUnknown(VarToIntDef(VarArrayElement(Tour, 2), 0)))) != 0;
}

// Stores the GUIDs as raw bytes one after another, 16 for each id and in the order of the ids, so
// three payment systems give 48 bytes.
void FillPaymentSystemGuids(TDataSet& DataSet) {
  TField* Guids = DataSet.FieldByName("PaymentSytemGuids");
  const Variant Ids = DataSet.FieldByName("PaymentSytemIds")->Value();
  if (VarIsEmptyValue(Ids)) {
    Guids->SetValue(Variant::Null());
    return;
  }
  std::string Bytes;
  for (int32_t Id : UnpackIds(Ids)) {
    const Variant Guid = LookupField("cdsPaymentSystemLookup", Variant(Id), "Guid");
    // The target field is written only after the loop, so an unknown id throws before the old
    // GUIDs are replaced by a partial list.
    if (VarIsEmptyValue(Guid)) throw EvkcException("Платежная система " + std::to_string(Id) + " не найдена");
    const TGUID G = TextToGUID(VarToStr(Guid));
    Bytes.append(reinterpret_cast<const char*>(&G), sizeof(TGUID));
  }
  SetBlobFieldAsString(Guids, Bytes);
}

void ClearContactInfo(TvkcContactInfo& Info) {
  Info.Id = Variant::Null();
  Info.Name = Variant::Null();
  Info.PositionId = Variant::Null();
}

// ---- availability for an organisation ------------------------------------------------------------

bool IsSaleRuleAvailableForOrg(const Variant& DocumentStatus, const Variant& Internal, const Variant& SaleRuleId,
                               const Variant& OrgId, bool ExcludeInternal) {
  // A status that is given must be 2; an empty status skips this test, which is how
  // IsRecordSaleRuleAvailableForOrg leaves the document status out.
  if (!DocumentStatus.IsNull() && !DocumentStatus.IsEmpty() && VarToIntDef(DocumentStatus, 0) != 2) return false;
  if (ExcludeInternal && VarToBoolOrFalse(Internal)) return false;
  // Without a sale rule the record is open to any organisation, even when OrgId is empty. The
  // checks above still come first.
  if (SaleRuleId.IsNull() || SaleRuleId.IsEmpty()) return true;
  if ((DocumentStatus.IsNull() || DocumentStatus.IsEmpty()) && !ExcludeInternal) return true;
  if (OrgId.IsNull() || OrgId.IsEmpty()) return false;
  // The organisation and the organisations above it, nearest first, each once.
  std::vector<std::string> Chain;
  TpulCustomClientDataSet& Orgs = VkcOpenLookup("cdsOrgLookup");
  for (Variant Current = OrgId; !VarIsEmptyValue(Current);) {
    const std::string Key = KeyValueToText(Current);
    // A repeated key means the parent links form a loop; stopping here keeps the walk finite.
    if (std::find(Chain.begin(), Chain.end(), Key) != Chain.end()) break;
    Chain.push_back(Key);
    Variant Parent;
    if (!Orgs.LookupValues(KeyFieldsMarker, Current, "ParentId", 0, Parent)) break;
    Current = Parent;
  }
  TpulClientDataSet Rules;
  Rules.CloneCursor(&VkcOpenLookup("cdsSaleRuleLookup"), true);
  if (!Rules.LocateByKey(SaleRuleId, 0)) return false;
  TNested List(Rules, "vkc_OrgAvailList");
  bool Result = false;
  // Limit is the chain position of the closest ancestor row applied so far. It starts one past the
  // end, so an organisation outside the chain, for which find gives the same position, is never
  // taken.
  size_t Limit = Chain.size();
  for (List.Rows.First(); !List.Rows.Eof() && !Result; List.Rows.Next()) {
    const std::string Org = KeyValueToText(List.Rows.FieldByName("OrgId")->Value());
    const bool Excluded = VarToBoolOrFalse(List.Rows.FieldByName("Excluded")->Value());
    if (VarToBoolOrFalse(List.Rows.FieldByName("IncludeChildrenOrg")->Value())) {
      const size_t Position = static_cast<size_t>(std::find(Chain.begin(), Chain.end(), Org) - Chain.begin());
      // With the chain 5, 3, 1, an excluding row for 3 sets Limit to 1, and a later allowing row
      // for 1 at position 2 is ignored. The loop ends as soon as a row grants access.
      if (Position < Limit) {
        Result = !Excluded;
        Limit = Position;
      }
    } else if (!Chain.empty() && Org == Chain.front()) {
      Result = !Excluded;
      break;
    }
  }
  return Result;
}

bool IsRecordSaleAvailableForOrg(TDataSet& DataSet, const Variant& OrgId, bool ExcludeInternal) {
  return IsSaleRuleAvailableForOrg(DataSet.FieldByName("DocumentStatus")->Value(), DataSet.FieldByName("Internal")->Value(),
                                   DataSet.FieldByName("SaleRuleId")->Value(), OrgId, ExcludeInternal);
}

bool IsRecordSaleRuleAvailableForOrg(TDataSet& DataSet, const Variant& OrgId, bool ExcludeInternal) {
  return IsSaleRuleAvailableForOrg(Variant::Null(), DataSet.FieldByName("Internal")->Value(),
                                   DataSet.FieldByName("SaleRuleId")->Value(), OrgId, ExcludeInternal);
}

bool IsDirectionAvailableForOrg(TDataSet& DirectionDataSet, const Variant& OrgId, bool ExcludeInternal) {
  TpulClientDataSet Tours;
  Tours.CloneCursor(&VkcOpenLookup("cdsTourActiveLookup"), true);
  // The filter already keeps only tours with status 2, and leaves out internal ones when asked, so
  // the loop below can pass a fixed 2 as the status.
  std::string Filter = "DirectionId = " + VarToStr(DirectionDataSet.FieldByName("Id")->Value()) + " and DocumentStatus = 2";
  if (ExcludeInternal) Filter += " and Internal = 0";
  Tours.SetFilter(Filter);
  Tours.SetFiltered(true);
  // One tour without a sale rule is enough to open the direction, which spares the check of each
  // rule against the organisation chain.
  if (Tours.ExpressionExists("SaleRuleId is null", {}, 0)) return true;
  for (Tours.First(); !Tours.Eof(); Tours.Next())
    if (IsSaleRuleAvailableForOrg(Variant(2), Tours.FieldByName("Internal")->Value(), Tours.FieldByName("SaleRuleId")->Value(),
                                  OrgId, ExcludeInternal))
      return true;
  return false;
}

// ---- services -----------------------------------------------------------------------------------------

bool IsServiceMethodPeriodic(const Variant& ServiceMethod) {
  // An empty method reads as 0 and is therefore periodic, like any code other than the four tested
  // here.
  const int32_t Method = VarToIntDef(ServiceMethod, 0);
  return Method != 1 && Method != 8 && Method != 5 && Method != 7;
}

bool HasHourlyServices(TpulCustomClientDataSet& Services) {
  if (!Services.Active()) Services.Open();
  return Services.ExpressionExists("(ServiceMethod = ? or ServiceMethod = ?)", {Variant(4), Variant(5)}, 0);
}

bool HasServiceOverOrderAmount(TpulCustomClientDataSet& Services, const Variant& Days) {
  if (!Services.Active()) Services.Open();
  // Order amounts are compared in the unit of their method: 2 days become 48 for method 4 and 2880
  // for method 5. The comparison is strict, so an amount of exactly 48 is not over.
  const double D = VarToFloatOrZero(Days);
  return Services.ExpressionExists("(ServiceMethod = ?) and (OrderAmount > ?)", {Variant(4), Variant(D * 24)}, 0) ||
         Services.ExpressionExists("(ServiceMethod = ?) and (OrderAmount > ?)", {Variant(5), Variant(D * 1440)}, 0);
}

// Part days are rounded up for methods 4 to 7: with method 4 an amount of 30 gives 30 / 24 = 1.25,
// so 2 days, and with method 5 an amount of 1440 gives 1 but 1441 gives 2. Methods 2 and 3 already
// count days and drop any fraction. Other methods give Null, which tells the caller that no period
// can be derived.
void CalcOrderPeriodDays(const Variant& MinOrderAmount, const Variant& ServiceMethod, Variant& Days) {
  const double Amount = VarToFloatOrZero(MinOrderAmount);
  switch (VarToIntDef(ServiceMethod, 0)) {
    case 2:
    case 3: Days = Variant(static_cast<int32_t>(Amount)); break;
    case 4:
    case 6: Days = Variant(static_cast<int32_t>(std::ceil(Amount / 24))); break;
    case 5:
    case 7: Days = Variant(static_cast<int32_t>(std::ceil(Amount / 1440))); break;
    default: Days = Variant::Null(); break;
  }
}

// Fills in missing order limits on the current record; it neither starts nor posts an edit, so
// that is left to the caller. With method 4 and a minimum amount of 30, an empty MinOrderPeriod
// becomes 2.
void CheckServiceOrderConstraints(TDataSet& DataSet) {
  Variant Method;
  // A dataset without its own ServiceMethod takes it from the parent dataset's current record.
  // With no parent either, the method stays empty and no period is derived below.
  if (const TField* Field = DataSet.FindField("ServiceMethod"))
    Method = Field->Value();
  else if (TDataSet* Master = DataSet.ParentDataSet())
    Method = Master->FieldByName("ServiceMethod")->Value();
  TField* MinAmount = DataSet.FieldByName("MinOrderAmount");
  TField* MinPeriod = DataSet.FieldByName("MinOrderPeriod");
  // An empty amount resets both fields to 1, even if a period was entered. With an amount present,
  // an entered period is kept.
  if (VarIsEmptyValue(MinAmount->Value())) {
    MinAmount->SetAsInteger(1);
    MinPeriod->SetAsInteger(1);
  } else if (VarIsEmptyValue(MinPeriod->Value())) {
    Variant Days;
    CalcOrderPeriodDays(MinAmount->Value(), Method, Days);
    if (!Days.IsNull()) MinPeriod->SetValue(Days);
  }
  TField* Step = DataSet.FieldByName("OrderStep");
  if (VarIsEmptyValue(Step->Value())) Step->SetAsInteger(1);
}

// ---- datasets and frames ---------------------------------------------------------------------------

TDataSet& EnsureDataSetOpen(TDataSet& DataSet) {
  if (!DataSet.Active()) DataSet.Open();
  return DataSet;
}

bool EnsureDataFrameActive(TpulCustomDataFrame* Frame) {
  if (Frame->GetActive()) return true;
  // Opening the frame while its dataset is still opening would re-enter that open, so the caller
  // is told that the frame is not active yet.
  if (TDataSet* DataSet = Frame->DataSetIfAny(); DataSet && DataSet->State() == dsOpening) return false;
  return Frame->Open();
}

// Only a null field is filled; a value already present, including 0 or an empty text, is left
// alone if the field does not report it as null.
void SetFieldDefaultValue(TField* Field, const Variant& Value) {
  if (Field->IsNull()) Field->SetValue(Value);
}

void SetFieldDefaultValue(TDataSet& DataSet, const std::string& FieldName, const Variant& Value) {
  SetFieldDefaultValue(DataSet.FieldByName(FieldName), Value);
}

// Copies the current record field by field, matching by name, and skips fields the target lacks.
// Names in the list are trimmed, so "Id; Name" excludes both fields. Posting is left to the
// caller.
void CopyFieldValues(TDataSet& Source, TDataSet& Target, const std::string& ExcludedFields, char Delimiter) {
  std::vector<std::string> Excluded;
  ForEachDelimitedItem(ExcludedFields, Delimiter, [&](const std::string& Name) {
    Excluded.push_back(Trim(Name));
    return false;
  });
  for (const auto& Field : Source.Fields()) {
    const std::string& Name = Field->FieldName();
    if (std::any_of(Excluded.begin(), Excluded.end(), [&](const std::string& E) { return SameName(E, Name); })) continue;
    if (TField* To = Target.FindField(Name)) To->SetValue(Field->Value());
  }
}

// Rebuilds Target from nothing, so its old fields and rows are lost. With Distinct set, rows are
// compared on all the named fields together: (1, A), (1, B), (1, A) gives two rows, in order of
// first appearance.
void CopyDistinctRecords(TpulCustomClientDataSet& Source, TpulCustomClientDataSet& Target,
                         const std::vector<std::string>& FieldNames, bool Distinct) {
  if (!Source.Active()) Source.Open();
  Target.Close();
  Target.FieldDefs().Clear();
  for (const std::string& Name : FieldNames) {
    const TField* Field = Source.FieldByName(Name);
    TFieldDef& Def = Target.FieldDefs().Add(Field->FieldName(), Field->DataType(), Field->Size());
    // BCD fields take their size from the source, but their precision is set here to 18 digits.
    if (Field->DataType() == ftBCD || Field->DataType() == ftFMTBcd) Def.SetPrecision(18);
  }
  Target.CreateDataSet();
  std::string Names;
  for (const std::string& Name : FieldNames) Names += (Names.empty() ? "" : ";") + Name;
  const int32_t Count = Source.RecordCount();
  // Record numbers start at 1, so Count itself is included.
  for (int32_t I = 1; I <= Count; ++I) {
    const Variant Values = Source.GetRecordValues(I, Names);
    if (Distinct && Target.RecordExists(Names, Values, 0)) continue;
    Target.Insert();
    Target.SetFieldValues(Names, Values);
    Target.Post();
  }
}

// HighIndex is inclusive and the target never grows. Copying three values from StartIndex 1 with
// HighIndex 2 fills elements 1 and 2 and drops the third value. A null target or a negative start
// copies nothing.
void CopyVarRecs(std::vector<Variant>* Target, int32_t StartIndex, int32_t HighIndex, const std::vector<Variant>& Source) {
  if (!Target || StartIndex < 0) return;
  int32_t Index = StartIndex;
  for (const Variant& Value : Source) {
    if (Index > HighIndex || Index >= static_cast<int32_t>(Target->size())) return;
    (*Target)[static_cast<size_t>(Index++)] = Value;
  }
}

// Walks the whole dataset and leaves it at the end, so a caller that needs its position must save
// it first.
std::string JoinFieldValues(TDataSet& DataSet, const std::string& FieldName, const std::string& Separator, bool SkipNulls) {
  std::string Text;
  TField* Field = DataSet.FieldByName(FieldName);
  for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
    if (SkipNulls && Field->IsNull()) continue;
    // The separator depends on text collected so far, not on the record number, so skipped nulls
    // at the start leave no leading separator.
    if (!Text.empty()) Text += Separator;
    Text += Field->AsString();
  }
  return Text;
}

bool AnyListValueInDataSet(const TpulVariantList* List, TpulCustomClientDataSet* DataSet, const std::string& FieldName) {
  // Nothing to compare means no restriction, hence true. For the same reason a list holding only
  // empty values keeps the initial true, while one real value that is not found turns the result
  // to false.
  if (!List || List->Count() == 0 || !DataSet) return true;
  bool Result = true;
  for (int32_t I = 0; I < List->Count(); ++I) {
    const Variant Value = List->GetValue(I);
    if (VarIsEmptyValue(Value)) continue;
    Result = DataSet->RecordExists(FieldName, Value, 0);
    if (Result) return true;
  }
  return Result;
}

// Gives a value only if the accepted records agree on the key: keys 7, 7, 7 give 7, or the
// ResultField of record 7, while 7, 8 gives Null. Without an Accept callback every record takes
// part. The dataset's current record moves.
void GetCommonValueOfRecords(TDataSet& DataSet, const std::string& KeyField, const std::string& ResultField, Variant& Value,
                             const std::function<void(TDataSet& DataSet, bool& Accepted)>& Accept) {
  Value = Variant::Null();
  const std::string KeyNames = KeyField.empty() ? GetDataSetKeyFieldNames(DataSet) : KeyField;
  Variant Common;
  bool Found = false;
  for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
    bool Accepted = true;
    if (Accept) Accept(DataSet, Accepted);
    if (!Accepted) continue;
    const Variant Current = DataSet.FieldValues(KeyNames);
    if (!Found) {
      Common = Current;
      Found = true;
    } else if (!VarSameValues(Common, Current)) {
      // The first difference settles the matter, and Value is still the Null set at the start.
      return;
    }
  }
  if (!Found || VarIsEmptyValue(Common)) return;
  if (ResultField.empty()) {
    Value = Common;
    return;
  }
  Value = DataSet.Lookup(KeyNames, Common, ResultField);
}

void CollectRoomPlacings(TpulCustomClientDataSet& RoomPlacings, TpulList& TouristTypes) {
  if (RoomPlacings.IsEmpty()) return;
  // The placing ids are gathered in a set first, so repeated placings in the input count once when
  // the nested rows are matched against them.
  std::set<int32_t> Placings;
  std::shared_ptr<IDSCursor> Cursor;
  RoomPlacings.CreateCursor(false, Cursor);
  RoomPlacings.ForEachCursorRecord(Cursor.get(), [&](IDSCursor* C) {
    Variant V;
    RoomPlacings.GetCursorFieldValues(C, "RoomPlacingId", false, nullptr, true, V);
    if (!VarIsEmptyValue(V)) Placings.insert(VarToIntOrZero(V));
    return false;
  });
  TpulClientDataSet Clone;
  Clone.CloneCursor(&VkcOpenLookup("cdsRoomPlacingLookup"), true);
  TNested Rows(Clone, "vkc_RoomTouristPlacing");
  std::shared_ptr<IDSCursor> All;
  Rows.Rows.CreateCursor(false, All);
  Rows.Rows.ForEachCursorRecord(All.get(), [&](IDSCursor* C) {
    Variant V;
    Rows.Rows.GetCursorFieldValues(C, "RoomPlacingId;TouristTypeId", false, nullptr, true, V);
    // A tourist type that belongs to two of the placings is passed to Add twice.
    if (Placings.count(VarToIntDef(VarArrayElement(V, 0), 0))) TouristTypes.Add(IntToItem(VarToIntDef(VarArrayElement(V, 1), 0)));
    return false;
  });
}

namespace {

// The frame's own dataset wins if it is a client dataset; otherwise the caller's DataSet is used.
// That may be null, so both callers test the result.
TDataSet* FrameDataSet(TpulCustomDataFrame* Frame, TDataSet* DataSet) {
  if (Frame)
    if (TDataSet* Own = Frame->GetDataSet(); dynamic_cast<TpulCustomClientDataSet*>(Own)) return Own;
  return DataSet;
}

// Runs the work with the frame's state saved for an update and the controls off, both restored.
template <class F>
void UnderUpdate(TpulCustomDataFrame* Frame, TDataSet& DataSet, F&& Work) {
  // Saved is declared before Restore, so it is destroyed after it and still holds the frame state
  // when the destructor of Restore needs it. The destructor also covers exceptions thrown by Work.
  std::unique_ptr<TpulUpdateDataSetSavedData> Saved;
  if (Frame) Saved = TpulCustomDataFrame::SaveFrameStateForUpdate(Frame);
  DisableDataSetControls(&DataSet, true);
  struct TRestore {
    TpulCustomDataFrame* Frame;
    TDataSet& DataSet;
    std::unique_ptr<TpulUpdateDataSetSavedData>& Saved;
    ~TRestore() {
      EnableDataSetControls(&DataSet, true);
      if (Frame && Saved) TpulCustomDataFrame::RestoreFrameStateAfterUpdate(Frame, Saved);
    }
  } Restore{Frame, DataSet, Saved};
  Work();
}

int32_t SavePointOf(TDataSet& DataSet) {
  auto* Client = dynamic_cast<TpulCustomClientDataSet*>(&DataSet);
  // Datasets without save points give 0, and BackToSavePoint ignores them, so for those a failed
  // change is not rolled back.
  return Client ? Client->SavePoint() : 0;
}

void BackToSavePoint(TDataSet& DataSet, int32_t SavePoint) {
  if (auto* Client = dynamic_cast<TpulCustomClientDataSet*>(&DataSet)) Client->SetSavePoint(SavePoint);
}

}  // namespace

// Swaps the current record's position with that of its nearest neighbour: the next higher one for
// Direction 1, the next lower one for any other value. Gaps are allowed: with positions 1, 3, 7,
// moving 3 upwards gives 1, 7, 3. An empty FieldName means "NumberPosition".
void PositionedRecordMove(uint8_t Direction, TpulCustomDataFrame* DataFrame, TDataSet* DataSet, const std::string& FieldName,
                          int32_t MinPosition, int32_t MaxPosition) {
  if (DataFrame && DataFrame->IsRootFrame())
    RaiseDataFrameError("Ошибка в функции vkcCommonGUIUtils.PositionedRecordMove: DataFrame не может быть Root", DataFrame);
  TDataSet* Data = FrameDataSet(DataFrame, DataSet);
  if (!Data || Data->IsEmpty()) return;
  const std::string Name = FieldName.empty() ? "NumberPosition" : FieldName;
  // An empty position becomes one less than the minimum, so the range test below rejects it and
  // the record is not moved.
  const int32_t Position = VarToIntDef(Data->FieldByName(Name)->Value(), MinPosition - 1);
  if (Position < MinPosition || Position > MaxPosition) return;
  if (DataFrame) {
    TpulCustomDataFrame* Root = DataFrame->GetRootFrame();
    // The root must be in edit before its detail rows change, and a pending edit of the current
    // record must be applied before the cursor moves off it. If either is refused, the move is
    // abandoned.
    if (!Root->IsEditing() && !Root->Edit()) Abort();
    if (DataFrame->IsEditing() && Data->State() != dsBrowse && !DataFrame->Apply()) Abort();
  } else if (Data->State() == dsEdit || Data->State() == dsInsert) {
    Data->Post();
  }
  const TBookmark Current = Data->GetBookmark();
  UnderUpdate(DataFrame, *Data, [&] {
    TBookmark Neighbour;
    int32_t NeighbourPosition = 0;
    for (Data->First(); !Data->Eof(); Data->Next()) {
      const Variant Value = Data->FieldByName(Name)->Value();
      if (VarIsEmptyValue(Value)) continue;
      const int32_t P = VarToIntOrZero(Value);
      // Keeps the closest position on the wanted side. The comparison with Position is strict, so
      // a record sharing the same number is not a neighbour, and Neighbour.empty() lets the first
      // candidate in before NeighbourPosition has a meaning.
      const bool Better = Direction == 1 ? P > Position && P <= MaxPosition && (Neighbour.empty() || P < NeighbourPosition)
                                         : P < Position && P >= MinPosition && (Neighbour.empty() || P > NeighbourPosition);
      if (Better) {
        Neighbour = Data->GetBookmark();
        NeighbourPosition = P;
      }
    }
    // No neighbour means the record is already outermost in its range, and nothing is changed.
    if (!Neighbour.empty()) {
      const int32_t Saved = SavePointOf(*Data);
      try {
        // Both records are reached by bookmark because posting a new position can move a record in
        // the current order.
        Data->GotoBookmark(Current);
        SetFieldValueAndPost(Data, Name, Variant(NeighbourPosition));
        Data->GotoBookmark(Neighbour);
        SetFieldValueAndPost(Data, Name, Variant(Position));
      } catch (...) {
        // Undoes the first post if the second fails; otherwise two records would be left with the
        // same number.
        BackToSavePoint(*Data, Saved);
        throw;
      }
    }
    // Puts the cursor back on the moved record, so repeated moves keep acting on it.
    Data->GotoBookmark(Current);
  });
}

// Closes gaps in the numbering: with MinPosition 1, positions 2, 5, 9 become 1, 2, 3. Records with
// an empty position or one outside the range keep what they have.
void PositionedRecordRenumber(TpulCustomDataFrame* DataFrame, TDataSet* DataSet, const std::string& FieldName,
                              int32_t MinPosition, int32_t MaxPosition) {
  if (DataFrame && DataFrame->IsRootFrame())
    RaiseDataFrameError("Ошибка в функции vkcCommonGUIUtils.PositionedRecordRenumber: DataFrame не может быть Root", DataFrame);
  TDataSet* Data = FrameDataSet(DataFrame, DataSet);
  if (!Data || Data->IsEmpty()) return;
  if (DataFrame) DataFrame->GetRootFrame()->CheckEditing();
  const std::string Name = FieldName.empty() ? "NumberPosition" : FieldName;
  const TBookmark Current = Data->GetBookmark();
  UnderUpdate(DataFrame, *Data, [&] {
    auto* Client = dynamic_cast<TpulCustomClientDataSet*>(Data);
    const std::string SavedIndex = Client ? Client->GetIndexState() : std::string();
    // Sorting by the position field makes the walk below follow the existing order. TIndex puts
    // the old index back on leaving, even after an exception and before UnderUpdate restores the
    // frame.
    if (Client) Client->SetIndexFieldNames(Name);
    struct TIndex {
      TpulCustomClientDataSet* Client;
      const std::string& State;
      ~TIndex() {
        if (Client) Client->SetIndexState(State);
      }
    } Index{Client, SavedIndex};
    // The order is read first: renumbering moves records within it.
    std::vector<TBookmark> InRange;
    for (Data->First(); !Data->Eof(); Data->Next()) {
      const Variant Value = Data->FieldByName(Name)->Value();
      if (VarIsEmptyValue(Value)) continue;
      const int32_t P = VarToIntOrZero(Value);
      if (P >= MinPosition && P <= MaxPosition) InRange.push_back(Data->GetBookmark());
    }
    const int32_t Saved = SavePointOf(*Data);
    try {
      int32_t Counter = MinPosition;
      for (const TBookmark& Record : InRange) {
        Data->GotoBookmark(Record);
        // Records that already have the right number are not posted, so they are not marked as
        // changed.
        if (VarToIntOrZero(Data->FieldByName(Name)->Value()) != Counter) SetFieldValueAndPost(Data, Name, Variant(Counter));
        ++Counter;
      }
    } catch (...) {
      BackToSavePoint(*Data, Saved);
      throw;
    }
  });
  // The bookmark was taken before the index was switched and the records were posted, so it is
  // checked before use.
  if (Data->BookmarkValid(Current)) Data->GotoBookmark(Current);
}

void SyncDataFrameWithIdList(const Variant& PackedIds, TpulCustomDataFrame* DataFrame, const std::string& FieldName) {
  SyncFrameRecordsWithIds(UnpackIds(PackedIds), DataFrame, FieldName);
}

void SyncTouristTypes(const Variant& PackedIds, TpulCustomDataFrame* DataFrame) {
  SyncDataFrameWithIdList(PackedIds, DataFrame, "TouristTypeId");
  TpulCustomDataFrame* Master = DataFrame->GetMasterFrame();
  // The master frame is applied only if it is already in edit; the synchronisation does not start
  // an edit there by itself.
  if (Master && Master->IsEditing()) Master->Apply();
}

std::string GetFrameTouristTypeIds(TpulCustomDataFrame* DataFrame) {
  // Reading the ids moves through the detail records, so the state of the frame tree is saved
  // first and restored on both paths, normal and exceptional.
  auto State = SaveFrameTreeStateAndDisable(DataFrame, true);
  TIntegerArray Ids;
  try {
    TDataSet* Data = DataFrame->GetDataSet();
    for (Data->First(); !Data->Eof(); Data->Next()) Ids.push_back(VarToIntOrZero(Data->FieldByName("TouristTypeId")->Value()));
  } catch (...) {
    RestoreFrameTreeStateAndEnable(DataFrame, State);
    throw;
  }
  RestoreFrameTreeStateAndEnable(DataFrame, State);
  // The packed form is the one UnpackIds reads, so the result can be handed back to
  // SyncTouristTypes.
  return PackIds(Ids);
}

// Deletes the detail rows whose value is in List, then writes the ids that remain to the master's
// MasterField. A false result stops the work at once, and masters handled before that keep their
// changes.
bool RemoveTouristTypes(const TpulVariantList& List, TpulCustomDataFrame* MasterFrame, TpulCustomDataFrame* DetailFrame,
                        bool AllMasterRecords, const std::string& MasterField, const std::string& DetailField) {
  TDataSet* Master = MasterFrame->GetDataSet();
  TDataSet* Detail = DetailFrame->GetDataSet();
  auto One = [&]() -> bool {
    Detail->First();
    while (!Detail->Eof()) {
      if (List.IndexOf(Detail->FieldByName(DetailField)->Value()) < 0) {
        Detail->Next();
        continue;
      }
      TpulCustomDataFrame* Root = DetailFrame->GetRootFrame();
      if (!Root->IsEditing() && !Root->Edit()) return false;
      // After a deletion the following row becomes the current one, so Next is called only for
      // rows that stay; calling it here as well would skip a row.
      if (!DetailFrame->Delete()) return false;
    }
    if (Master->State() != dsEdit && Master->State() != dsInsert) Master->Edit();
    // Must follow the deletions, because the stored list is read from the rows still present.
    SetBlobFieldAsString(Master->FieldByName(MasterField), GetFrameTouristTypeIds(DetailFrame));
    // For a single master the edit is left open for the caller to finish. When all masters are
    // processed, each is applied before the loop moves to the next.
    return !AllMasterRecords || MasterFrame->Apply();
  };
  if (!AllMasterRecords) return One();
  for (Master->First(); !Master->Eof(); Master->Next())
    if (!One()) return false;
  return true;
}
