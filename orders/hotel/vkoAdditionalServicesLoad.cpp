/*
 * Fetches the services offered for an accommodation reservation and holds them as six in-memory
 * datasets: lines and their tourist or place rows for accommodation services, additional services
 * and transfers, joined by OrderId. Load sets the parameters, opens the offers query and lets Fill
 * copy the nested answer into the datasets, with nothing ordered yet. The user's ticks then change
 * Ordered, Cost and GroupCount, and CalcLinePrice derives Price on each post once
 * InstallLinePriceRule has been called. The chosen lines are finally read out as reservation XML,
 * as a list of expected prices and as the tourist profiles they need.
 */
#include "orders/hotel/vkoAdditionalServicesLoad.h"

#include <cmath>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "framework/garDBClient.h"
#include "orders/hotel/vkoAbodeOrderRules.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "protocol/protAbodeServiceOffers.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlValues.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkoReferenceBookDm.h"

namespace {

constexpr int32_t NoPrice = 2;  // IsErrorNoPrice: the server found no price

// Cuts the time off, so 45000.75 becomes 45000; an empty date stays Null and does not turn into
// day zero.
Variant Day(const Variant& V) {
  return VarIsEmptyValue(V) ? Variant::Null() : Variant(TDateTime(std::floor(V.AsDouble())));
}

// Money arithmetic: a Null operand gives Null.
Variant Times(const Variant& A, const Variant& B) {
  if (VarIsEmptyValue(A) || VarIsEmptyValue(B)) return Variant::Null();
  return Variant(A.AsDouble() * B.AsDouble());
}
// One unknown amount makes the sum Null, so a total never hides a line without a price.
Variant Plus(const Variant& A, const Variant& B) {
  if (VarIsEmptyValue(A) || VarIsEmptyValue(B)) return Variant::Null();
  // Four decimals, as money is kept.
  return Variant(std::round((A.AsDouble() + B.AsDouble()) * 10000.0) / 10000.0);
}

// A missing field reads as Null here, while Put looks the field up by FieldByName and therefore
// needs it to exist in the target dataset.
Variant Get(TDataSet& D, const char* Field) {
  TField* F = D.FindField(Field);
  return F ? F->Value() : Variant::Null();
}
void Put(TDataSet& D, const char* Field, const Variant& V) { D.FieldByName(Field)->SetValue(V); }
// Byte keys may come as the text of their bytes (a blob field).
Variant Bytes(const Variant& V) { return VarIsStr(V) ? StringToVarByteArray(V.AsString()) : V; }
// The same name is used on both sides, so each listed field must be defined in the target. Line
// and TouristIdList go through Bytes because their targets are byte fields, whereas the answer may
// hold them as text.
void Copy(TDataSet& From, TDataSet& To, std::initializer_list<const char*> Fields) {
  for (const char* F : Fields) {
    const std::string Name = F;
    Put(To, F, Name == "Line" || Name == "TouristIdList" ? Bytes(Get(From, F)) : Get(From, F));
  }
}

// Null means a partly ticked line, which is booked for its ticked rows and therefore counts as
// chosen.
bool IsChosen(const Variant& Ordered) { return VarIsEmptyValue(Ordered) || Ordered.AsBoolean(); }

// The nested rows of the current record (opened).
TpulCustomClientDataSet* Nested(TDataSet& Master, const char* Field) {
  // An answer without this nested field gives a null pointer, which the Fill functions take as
  // nothing offered.
  if (!Master.FindField(Field)) return nullptr;
  TpulCustomClientDataSet* Rows = GetNestedDataSet(Master, Field);
  if (Rows && !Rows->Active()) Rows->Open();
  return Rows;
}

// A missing or empty error field reads as 0, so such a row counts as priced.
int32_t ErrorOf(TDataSet& Row) { return VarToIntDef(Get(Row, "IsErrorNoPrice"), 0); }
// An unpriced row gets Null instead of whatever number came with it, so that sums over it become
// Null too.
Variant CostOf(TDataSet& Row) { return ErrorOf(Row) == NoPrice ? Variant::Null() : Get(Row, "Cost"); }

// A new choice line starts as one group, not ordered, at the line's cost and price.
void PutLineStart(TDataSet& Line, const Variant& Cost, const Variant& Price) {
  Put(Line, "GroupCount", Variant(1));
  Put(Line, "Ordered", Variant(false));
  Put(Line, "Cost", Cost);
  Put(Line, "Price", Price);
}

// What a choice row's own price is: none kept, its cost, or empty (priced by its line).
enum class TRowPrice { None, Cost, Empty };

// Appends a line's rows to the choice's rows, not ordered, each at its cost (an agency is not offered
// the unpriced ones when SkipUnpriced); the number appended.
int32_t AppendRows(TDataSet& Rows, TpulClientDataSet& To, std::initializer_list<const char*> Fields, bool SkipUnpriced,
                   TRowPrice Price) {
  int32_t Added = 0;
  // The walk leaves Rows at its end, so callers read what they need from the first row before
  // calling this.
  for (Rows.First(); !Rows.Eof(); Rows.Next()) {
    if (SkipUnpriced && ErrorOf(Rows) == NoPrice) continue;
    To.Append();
    Copy(Rows, To, Fields);
    Put(To, "Cost", CostOf(Rows));
    // None is for targets that define no Price field: the additional services' tourists have none,
    // and Put needs the field.
    if (Price != TRowPrice::None) Put(To, "Price", Price == TRowPrice::Cost ? CostOf(Rows) : Variant::Null());
    Put(To, "Ordered", Variant(false));
    To.Post();
    ++Added;
  }
  return Added;
}

// A line none of whose rows could be offered is not offered either (it is the last one appended).
void DropLastLineWhenEmpty(TpulClientDataSet& Lines, int32_t Added) {
  if (Added != 0) return;
  Lines.Last();
  Lines.Delete();
}

struct TFieldSpec {
  const char* Name;
  TFieldType Type;
  int Size;
};

// CreateDataSet turns the definitions into an open, empty dataset, so every field has to be listed
// before it.
void Define(TpulClientDataSet& D, std::initializer_list<TFieldSpec> Fields) {
  for (const TFieldSpec& F : Fields) D.FieldDefs().Add(F.Name, F.Type, F.Size);
  D.CreateDataSet();
}

// Walks a dataset on a cursor of its own: the dataset keeps its record.
template <class Fn>
void ForEach(TpulClientDataSet& D, Fn Work) {
  TpulClientDataSet C;
  C.CloneCursor(&D, true);
  for (C.First(); !C.Eof(); C.Next()) Work(C);
}

// Whether some line of the dataset is chosen.
bool AnyChosen(TpulClientDataSet& Lines) {
  bool Found = false;
  ForEach(Lines, [&](TDataSet& L) { Found = Found || IsChosen(Get(L, "Ordered")); });
  return Found;
}

// The line's controls are off while it is written, and on again also when writing fails.
struct TControlsOff {
  TDataSet &A, &B;
  TControlsOff(TDataSet& Lines, TDataSet& Rows) : A(Lines), B(Rows) {
    A.DisableControls();
    B.DisableControls();
  }
  ~TControlsOff() {
    B.EnableControls();
    A.EnableControls();
  }
};

void WriteTouristList(const TpulXMLNode& Reservation, const std::string& Ns, TpulClientDataSet& Rows, const Variant& OrderId) {
  // The list element is written even when no row is ticked. A tourist with id 17 appears in it as
  // "t17".
  TpulXMLNode List = AddXMLChild(Reservation, "TouristList", Ns);
  ForEach(Rows, [&](TDataSet& R) {
    // Only an explicit True counts for a row; the reading of Null as chosen applies to lines
    // alone.
    if (!VarSameValues(Get(R, "OrderId"), OrderId) || !VarToBoolDef(Get(R, "Ordered"), false)) return;
    TpulXMLNode T = AddXMLChild(List, "Tourist", Ns);
    WriteXMLString(T, "TouristID", "", "t" + std::to_string(VarToIntOrZero(Get(R, "TouristId"))), true);
  });
}

// The new element becomes the last child of List, and callers pick it up with LastChild to add
// tourists, so nothing else may be appended in between. An empty amount is written as 0.
void WriteServiceLine(const TpulXMLNode& List, const std::string& Ns, TDataSet& Line) {
  TpulXMLNode R = AddXMLChild(List, "ServiceReservation", Ns);
  WriteXMLBytes(R, "Line", "", Get(Line, "Line"), true);
  WriteXMLInteger(R, "Amount", "", VarToIntOrZero(Get(Line, "OrderAmount")), true);
  WriteXMLDateTime(R, "Begin", "", TDateTime(VarToFloatOrZero(Get(Line, "BeginDate"))), true);
  WriteXMLDateTime(R, "End", "", TDateTime(VarToFloatOrZero(Get(Line, "EndDate"))), true);
}

}  // namespace

// ---- expected prices ----------------------------------------------------------------------------

TvkoServiceOrderCost::TvkoServiceOrderCost(const Variant& Id, const Variant& Individual, const Variant& Begin)
    : ServiceId(Id), BeginDate(Day(Begin)), IsIndividual(Individual) {}

// The tolerance is half of the fourth decimal: 100.0001 differs from 100, while 100.00004 does
// not. An unknown price on either side never counts as a difference.
bool PriceDiffers(const TvkoCustomOrderCost& Cost, const Variant& Price) {
  if (VarIsEmptyValue(Price) || VarIsEmptyValue(Cost.Price)) return false;
  return std::fabs(Price.AsDouble() - Cost.Price.AsDouble()) >= 0.00005;
}

void TvkoOrderPriceList::Clear() {
  ServiceCosts.clear();
  TransferCosts.clear();
}

// The given date is cut to its day, as the constructor does with the stored one, so any time on
// the same day finds the cost. The list keeps ownership of the result, which is invalid after
// Clear.
TvkoServiceOrderCost* TvkoOrderPriceList::FindServiceCost(const Variant& ServiceId, const Variant& Date) const {
  const Variant D = Day(Date);
  for (const auto& C : ServiceCosts)
    if (VarSameValues(C->ServiceId, ServiceId) && VarSameValues(C->BeginDate, D)) return C.get();
  return nullptr;
}

// Here the time matters: the departure is compared as stored, so two transfers on one day at
// different hours stay apart.
TvkoTransferOrderCost* TvkoOrderPriceList::FindTransferCost(const Variant& TransferId, const Variant& DepartureDateTime) const {
  for (const auto& C : TransferCosts)
    if (VarSameValues(C->TransferId, TransferId) && VarSameValues(C->DepartureDateTime, DepartureDateTime)) return C.get();
  return nullptr;
}

// Works in place, so it must run once per list: a second call would divide the divided prices
// again. Individual services, those without a price and those without a positive group maximum
// keep their price.
void TvkoOrderPriceList::DivideGroupPrices(int32_t TouristCount) {
  for (const auto& C : ServiceCosts) {
    if (VarToBoolDef(C->IsIndividual, false) || VarIsEmptyValue(C->Price)) continue;
    const int32_t Max = VarToIntDef(C->MaxGroup, 0);
    if (Max <= 0) continue;
    C->Price = Variant(DivideGroupPrice(Currency::FromDouble(C->Price.AsDouble()), TouristCount, Max));
  }
}

// ---- the load -----------------------------------------------------------------------------------

TvkoAdditionalServicesLoad::TvkoAdditionalServicesLoad(std::function<void(TgarClientDataSet&)> Connect,
                                                       TServiceLookup Lookup, bool Agency)
    : FOffers(std::make_unique<TgarClientDataSet>()), FLookup(std::move(Lookup)), FAgency(Agency) {
  // A caller may attach the query to a connection of its own; otherwise it goes through the
  // reference book connection.
  if (Connect) Connect(*FOffers);
  else FOffers->SetChildConnection(&GetVkoReferenceBookData().ccReferenceBook);
  // The parameters are created once here, and Load only fills them in by name, so the names in
  // both places must match.
  TParams& P = FOffers->Params();
  P.CreateParam(ftGuid, "UserGuid", ptInput);
  for (const char* Name : {"EmployeeId", "CorporativeClientContractId", "PersonalCardId", "PersonId",
                           "TouragencyContractId", "SubagencyCardId", "CustomerOrgId"})
    P.CreateParam(ftInteger, Name, ptInput);
  P.CreateParam(ftWord, "CustomerKind", ptInput);
  for (const char* Name : {"CurrencyId", "ExchangeRuleId", "PriceListId"}) P.CreateParam(ftInteger, Name, ptInput);
  P.CreateParam(ftWideString, "AbodeReservationXML", ptInput);
  P.CreateParam(ftBoolean, "StopSaledReservationAccess", ptInput);
  P.CreateParam(ftBoolean, "ExpiredReservationAccess", ptInput);
  P.CreateParam(ftString, "Language", ptInput);
  P.CreateParam(ftBoolean, "ProviderMetadata", ptInput);
  FOffers->SetProviderName(protAbodeServiceOffers::vko_AbodeService_GetClientOffers.Name);

  auto Make = [] { return std::make_unique<TpulClientDataSet>(); };
  FAbode = Make();
  FAbodePlaces = Make();
  FAdditional = Make();
  FAdditionalTourists = Make();
  FTransfers = Make();
  FTransferTourists = Make();
  // Line is kept exactly as the server sent it, because WriteServiceLine later sends the same
  // bytes back to name what is booked.
  Define(*FAbode, {{"Id", ftInteger, 0}, {"OrderId", ftInteger, 0}, {"ServiceId", ftInteger, 0},
                   {"IsIndividual", ftBoolean, 0}, {"BeginDate", ftDateTime, 0}, {"EndDate", ftDateTime, 0},
                   {"OrderAmount", ftInteger, 0}, {"Line", ftVarBytes, 8000}, {"GroupCount", ftInteger, 0},
                   {"Cost", ftCurrency, 0}, {"Price", ftCurrency, 0}, {"Ordered", ftBoolean, 0}});
  Define(*FAbodePlaces, {{"Id", ftInteger, 0}, {"OrderId", ftInteger, 0}, {"OrdinalNumber", ftInteger, 0},
                         {"RoomPlacingId", ftInteger, 0}, {"TouristId", ftInteger, 0}, {"TouristTypeId", ftInteger, 0},
                         {"TouristIdList", ftVarBytes, 300}, {"IsErrorNoPrice", ftInteger, 0}, {"Cost", ftCurrency, 0},
                         {"Price", ftCurrency, 0}, {"Ordered", ftBoolean, 0}});
  Define(*FAdditional, {{"Id", ftInteger, 0}, {"OrderId", ftInteger, 0}, {"ServiceSetId", ftInteger, 0},
                        {"ServiceId", ftInteger, 0}, {"IsIndividual", ftBoolean, 0}, {"BeginDate", ftDateTime, 0},
                        {"EndDate", ftDateTime, 0}, {"OrderAmount", ftInteger, 0}, {"Line", ftVarBytes, 8000},
                        {"TouristProfileClsid", ftGuid, 38}, {"IsAbodeLinked", ftBoolean, 0},
                        {"AmountAtRisk", ftCurrency, 0}, {"AmountAtRiskCurrencyId", ftInteger, 0},
                        {"GroupCount", ftInteger, 0}, {"GroupMaxTouristQuantity", ftInteger, 0},
                        {"Cost", ftCurrency, 0}, {"Price", ftCurrency, 0}, {"Ordered", ftBoolean, 0}});
  // There is no Price column here, unlike in the other two row datasets, which is why
  // FillAdditional appends with TRowPrice::None.
  Define(*FAdditionalTourists, {{"Id", ftInteger, 0}, {"OrderId", ftInteger, 0}, {"TouristId", ftInteger, 0},
                                {"TouristTypeId", ftInteger, 0}, {"IsErrorNoPrice", ftInteger, 0},
                                {"Cost", ftCurrency, 0}, {"Ordered", ftBoolean, 0}});
  // Transfers have no ServiceId column, and CalcLinePrice tells them from services by that.
  Define(*FTransfers, {{"Id", ftInteger, 0}, {"OrderId", ftInteger, 0}, {"TransferId", ftInteger, 0},
                       {"TransportId", ftInteger, 0}, {"TransferRoute", ftInteger, 0}, {"TripNumber", ftString, 20},
                       {"ForConnect", ftString, 60}, {"Nameboard", ftString, 255},
                       {"TripInfo_multilanguage", ftBlob, 0}, {"DeparturePointId", ftInteger, 0},
                       {"DeparturePortId", ftInteger, 0}, {"ArrivalPointId", ftInteger, 0},
                       {"ArrivalPortId", ftInteger, 0}, {"DepartureDateTime", ftDateTime, 0},
                       {"Line", ftVarBytes, 8000}, {"TouristProfileClsid", ftGuid, 38}, {"GroupCount", ftInteger, 0},
                       {"GroupMaxTouristQuantity", ftInteger, 0}, {"Cost", ftCurrency, 0}, {"Price", ftCurrency, 0},
                       {"Ordered", ftBoolean, 0}});
  Define(*FTransferTourists, {{"Id", ftInteger, 0}, {"OrderId", ftInteger, 0}, {"TouristId", ftInteger, 0},
                              {"TouristTypeId", ftInteger, 0}, {"IsErrorNoPrice", ftInteger, 0},
                              {"Cost", ftCurrency, 0}, {"Price", ftCurrency, 0}, {"Ordered", ftBoolean, 0}});
}

// Until this is called, posting a line leaves its Price as written. Afterwards every post of a
// line recalculates it, including the posts made by Fill and by the tick functions.
void TvkoAdditionalServicesLoad::InstallLinePriceRule() {
  for (TpulClientDataSet* Lines : {FAbode.get(), FAdditional.get(), FTransfers.get()})
    Lines->BeforePost = [this](TDataSet* D) { CalcLinePrice(*D); };
}

TvkoAdditionalServicesLoad::~TvkoAdditionalServicesLoad() = default;

// A lookup passed to the constructor replaces the shared one entirely. When the shared lookup is
// absent or the service is unknown, the default Info is returned, not an error.
TvkoAdditionalServicesLoad::TServiceInfo TvkoAdditionalServicesLoad::ServiceInfo(const Variant& ServiceId) const {
  if (FLookup) return FLookup(ServiceId);
  TServiceInfo Info;
  TpulCustomClientDataSet* Services = FindVkcLookup("cdsServiceLookup");
  if (!Services || VarIsEmptyValue(ServiceId)) return Info;
  if (!Services->Active()) Services->Open();
  Variant Values;
  // Two fields are asked for, so the answer is an array in the order of the names: element 0 is
  // IsIndividual and element 1 ServiceMethod.
  if (Services->LookupValues("Id", ServiceId, "IsIndividual;ServiceMethod", 0, Values) && VarIsArray(Values)) {
    Info.IsIndividual = VarToBoolDef(Values.GetElement(0), false);
    Info.ServiceMethod = Values.GetElement(1);
  }
  return Info;
}

void TvkoAdditionalServicesLoad::Load(const TvkoAdditionalServicesParams& In) {
  // Closed first, so that Open below runs the query again with the new parameters.
  FOffers->Close();
  TParams& P = FOffers->Params();
  P.ParamByName("UserGuid").SetValue(Variant(In.UserGuid));
  P.ParamByName("EmployeeId").SetValue(In.EmployeeId);
  P.ParamByName("CorporativeClientContractId").SetValue(In.CorporativeClientContractId);
  // The contract is a private person's card only.
  if (!VarIsEmptyValue(In.PersonId)) P.ParamByName("PersonalCardId").SetValue(In.PersonalCardId);
  P.ParamByName("PersonId").SetValue(In.PersonId);
  P.ParamByName("TouragencyContractId").SetValue(In.TouragencyContractId);
  P.ParamByName("SubagencyCardId").SetValue(In.SubagencyCardId);
  P.ParamByName("CustomerOrgId").SetValue(In.CustomerOrgId);
  P.ParamByName("CustomerKind").SetValue(In.CustomerKind);
  P.ParamByName("CurrencyId").SetValue(In.CurrencyId);
  P.ParamByName("ExchangeRuleId").SetValue(In.ExchangeRuleId);
  P.ParamByName("PriceListId").SetValue(In.PriceListId);
  P.ParamByName("AbodeReservationXML").SetValue(Variant(In.AbodeReservationXML));
  // The agency edition books no stopped or expired sale.
  P.ParamByName("StopSaledReservationAccess").SetValue(Variant(false));
  P.ParamByName("ExpiredReservationAccess").SetValue(Variant(false));
  P.ParamByName("Language").SetValue(Variant(In.Language));
  FOffers->Open();
  // A refresh of any of the six (the grids' refresh command) asks the server again instead.
  for (TpulClientDataSet* D : {FAbode.get(), FAbodePlaces.get(), FAdditional.get(), FAdditionalTourists.get(),
                               FTransfers.get(), FTransferTourists.get()})
    D->BeforeRefresh = [this](TDataSet*) {
      // Reload has already replaced the data, and Abort then raises its silent exception to keep
      // the dataset from running its own refresh, for which these in-memory datasets have no
      // provider.
      Reload();
      Abort();
    };
  // The data sources are attached after filling, so on a first load the grids meet complete data.
  Fill(*FOffers);
  Rebind();
}

// Repeats the query with the parameters of the last Load. Fill starts from empty datasets, so
// every tick made so far is lost.
void TvkoAdditionalServicesLoad::Reload() {
  FOffers->Close();
  FOffers->Open();
  Fill(*FOffers);
}

// The datasets are emptied even when the answer has no record, so offers of an earlier load never
// remain. Only the first record is read; the lines of all three kinds are nested in it.
void TvkoAdditionalServicesLoad::Fill(TDataSet& Answer) {
  for (TpulClientDataSet* D : {FAbode.get(), FAbodePlaces.get(), FAdditional.get(), FAdditionalTourists.get(),
                               FTransfers.get(), FTransferTourists.get()})
    D->EmptyDataSet();
  if (Answer.IsEmpty()) return;
  Answer.First();
  FillAbode(Answer);
  FillAdditional(Answer);
  FillTransfers(Answer);
}

void TvkoAdditionalServicesLoad::FillAbode(TDataSet& Answer) {
  TpulCustomClientDataSet* Lines = Nested(Answer, "AbodeService");
  if (!Lines) return;
  TControlsOff Off(*FAbode, *FAbodePlaces);
  for (Lines->First(); !Lines->Eof(); Lines->Next()) {
    TpulCustomClientDataSet* Rows = Nested(*Lines, "AbodeServicePlace");
    // A line without places has neither a price nor anyone to book it for, so it is not offered.
    if (!Rows || Rows->IsEmpty()) continue;
    Rows->First();
    const TServiceInfo Service = ServiceInfo(Get(*Lines, "ServiceId"));
    // The first place's price stands for the whole line of a service that is not individual.
    const bool FirstPriced = ErrorOf(*Rows) != NoPrice;
    // An agency is not shown an unpriced line. Individual services get past this test because
    // their places are priced one by one, and AppendRows leaves out the unpriced ones.
    if (!FirstPriced && FAgency && !Service.IsIndividual) continue;
    TpulClientDataSet& L = *FAbode;
    L.Append();
    Copy(*Lines, L, {"Id", "OrderId", "ServiceId", "BeginDate", "EndDate", "OrderAmount", "Line"});
    Put(L, "IsIndividual", Variant(Service.IsIndividual));
    // An individual line costs what its chosen tourists do: nothing yet.
    PutLineStart(L, Service.IsIndividual ? Variant(0.0) : Get(*Rows, "Cost"),
                 Service.IsIndividual ? Variant(0.0) : CostOf(*Rows));
    L.Post();
    // The line is posted before its places are known. For an agency and an individual service with
    // two unpriced places, AppendRows returns 0 and the line just added is deleted again.
    DropLastLineWhenEmpty(L, AppendRows(*Rows, *FAbodePlaces,
                                        {"Id", "OrderId", "RoomPlacingId", "TouristId", "TouristTypeId", "TouristIdList",
                                         "IsErrorNoPrice", "OrdinalNumber"},
                                        FAgency, TRowPrice::Cost));
  }
}

void TvkoAdditionalServicesLoad::FillAdditional(TDataSet& Answer) {
  TpulCustomClientDataSet* Lines = Nested(Answer, "AdditionalService");
  if (!Lines) return;
  TControlsOff Off(*FAdditional, *FAdditionalTourists);
  for (Lines->First(); !Lines->Eof(); Lines->Next()) {
    TpulCustomClientDataSet* Rows = Nested(*Lines, "AdditionalServicePlace");
    if (!Rows || Rows->IsEmpty()) continue;
    Rows->First();
    const TServiceInfo Service = ServiceInfo(Get(*Lines, "ServiceId"));
    // The same test as for accommodation services: one unpriced tourist does not exclude an
    // individual service, since the rows are filtered separately.
    if (ErrorOf(*Rows) == NoPrice && FAgency && !Service.IsIndividual) continue;
    TpulClientDataSet& L = *FAdditional;
    L.Append();
    Copy(*Lines, L, {"Id", "OrderId", "ServiceSetId", "ServiceId", "BeginDate", "EndDate", "OrderAmount", "Line",
                     "TouristProfileClsid", "IsAbodeLinked", "AmountAtRisk", "AmountAtRiskCurrencyId",
                     "GroupMaxTouristQuantity"});
    // A twenty-four-hour service not tied to the stay takes whole days.
    if (!VarToBoolDef(Get(*Lines, "IsAbodeLinked"), false) && VarToIntDef(Service.ServiceMethod, 0) == 3) {
      const Variant Begin = Get(*Lines, "BeginDate"), End = Get(*Lines, "EndDate");
      if (!VarIsEmptyValue(Begin)) Put(L, "BeginDate", Day(Begin));
      // The end becomes the last minute of its day: 45003.5 is cut to 45003, a day is added and
      // 1/1440 of a day taken off, which gives 23:59 on day 45003.
      if (!VarIsEmptyValue(End)) Put(L, "EndDate", Variant(TDateTime(std::floor(End.AsDouble()) + 1.0 - 1.0 / 1440.0)));
    }
    Put(L, "IsIndividual", Variant(Service.IsIndividual));
    PutLineStart(L, Service.IsIndividual ? Variant(0.0) : Get(*Rows, "Cost"),
                 Service.IsIndividual ? Variant(0.0) : CostOf(*Rows));
    L.Post();
    DropLastLineWhenEmpty(L, AppendRows(*Rows, *FAdditionalTourists,
                                        {"Id", "OrderId", "TouristId", "TouristTypeId", "IsErrorNoPrice"}, FAgency,
                                        TRowPrice::None));
  }
}

void TvkoAdditionalServicesLoad::FillTransfers(TDataSet& Answer) {
  TpulCustomClientDataSet* Lines = Nested(Answer, "TransferService");
  if (!Lines) return;
  TControlsOff Off(*FTransfers, *FTransferTourists);
  for (Lines->First(); !Lines->Eof(); Lines->Next()) {
    TpulCustomClientDataSet* Rows = Nested(*Lines, "TransferServicePlace");
    const bool HasRows = Rows && !Rows->IsEmpty();
    if (HasRows) Rows->First();
    // An agency gets only transfers whose first tourist row is priced. Others also see transfers
    // without any rows, and these start with an empty cost and price.
    if (FAgency && (!HasRows || ErrorOf(*Rows) == NoPrice)) continue;
    TpulClientDataSet& L = *FTransfers;
    L.Append();
    // TripNumber, ForConnect, Nameboard and TripInfo_multilanguage are not copied and start empty.
    // A chosen transfer has to get its ForConnect before CheckServiceChoice accepts it.
    Copy(*Lines, L, {"Id", "OrderId", "TransferId", "TransportId", "TransferRoute", "DepartureDateTime",
                     "DeparturePointId", "DeparturePortId", "ArrivalPointId", "ArrivalPortId", "Line",
                     "TouristProfileClsid", "GroupMaxTouristQuantity"});
    PutLineStart(L, HasRows ? Get(*Rows, "Cost") : Variant::Null(), HasRows ? CostOf(*Rows) : Variant::Null());
    L.Post();
    // Every tourist of a transfer is listed, priced or not.
    if (HasRows)
      AppendRows(*Rows, *FTransferTourists, {"Id", "OrderId", "TouristId", "TouristTypeId", "IsErrorNoPrice"}, false,
                 TRowPrice::Empty);
  }
}

// The sources are remembered, so each later Load attaches them again by itself. Any of them may be
// null and is then skipped.
void TvkoAdditionalServicesLoad::BindDataSources(TDataSource* AbodeServices, TDataSource* AbodeServicePlaces,
                                                 TDataSource* AdditionalServices, TDataSource* AdditionalServiceTourists,
                                                 TDataSource* TransferServices, TDataSource* TransferServiceTourists) {
  FSources = {AbodeServices, AbodeServicePlaces, AdditionalServices, AdditionalServiceTourists, TransferServices,
              TransferServiceTourists};
  Rebind();
}

void TvkoAdditionalServicesLoad::Rebind() {
  // Before BindDataSources the list is empty, and a Load without any views simply binds nothing.
  if (FSources.size() != 6) return;
  // The order must match the one in which BindDataSources stores the sources, since the two are
  // paired by index.
  TpulClientDataSet* Sets[] = {FAbode.get(),     FAbodePlaces.get(), FAdditional.get(), FAdditionalTourists.get(),
                               FTransfers.get(), FTransferTourists.get()};
  for (size_t I = 0; I < 6; ++I)
    if (FSources[I]) FSources[I]->SetDataSet(Sets[I]);
}

// With cost 100, 2 groups and amount 3, a group service costs 600, or 200 when its method is
// daily, because the amount is then not multiplied in. An individual service with cost 150 and
// amount 3 costs 450. An empty cost gives an empty price.
void TvkoAdditionalServicesLoad::CalcLinePrice(TDataSet& Line) {
  const Variant Cost = Get(Line, "Cost"), Groups = Get(Line, "GroupCount");
  if (!Line.FindField(protAbodeServiceOffers::Field::ServiceId)) {
    Put(Line, "Price", Times(Cost, Groups));
    return;
  }
  const bool Individual = VarToBoolDef(Get(Line, "IsIndividual"), false);
  const bool Daily = IsDailyServiceMethod(ServiceInfo(Get(Line, "ServiceId")).ServiceMethod);
  // The cost of an individual service is already the sum of its ticked tourists, so the number of
  // groups must not multiply it.
  Variant Price = Individual ? Cost : Times(Cost, Groups);
  if (!Daily) Price = Times(Price, Get(Line, "OrderAmount"));
  Put(Line, "Price", Price);
}

// The line must already be in edit state, and the caller posts it. Without a group maximum or a
// cost the count stays as it is, since there is nothing to divide by or to multiply.
void TvkoAdditionalServicesLoad::UpdateGroupCount(TDataSet& Line, int32_t Chosen) {
  const Variant Max = Get(Line, "GroupMaxTouristQuantity");
  if (VarIsEmptyValue(Max) || VarIsEmptyValue(Get(Line, "Cost"))) return;
  Put(Line, "GroupCount", Variant(ServiceGroupCount(Chosen, VarToIntOrZero(Max))));
}

bool TvkoAdditionalServicesLoad::HasOrderedServices() {
  return AnyChosen(*FAbode) || AnyChosen(*FAdditional) || AnyChosen(*FTransfers);
}

void TvkoAdditionalServicesLoad::WriteServiceReservationList(const TpulXMLNode& Parent, const std::string& Ns) {
  // Checked first so that a reservation without services gets no empty ServiceReservationList
  // element.
  if (!HasOrderedServices()) return;
  TpulXMLNode List = AddXMLChild(Parent, "ServiceReservationList", Ns);
  {
    // Each kind has its own scope, so the controls of its two datasets come on again before the
    // next kind is written.
    TControlsOff Off(*FAbode, *FAbodePlaces);
    ForEach(*FAbode, [&](TDataSet& L) {
      if (!IsChosen(Get(L, "Ordered"))) return;
      WriteServiceLine(List, Ns, L);
      // A service per room names no tourists.
      if (VarToBoolDef(Get(L, "IsIndividual"), false)) {
        TpulXMLNode R = List.LastChild();
        WriteTouristList(R, Ns, *FAbodePlaces, Get(L, "OrderId"));
      }
    });
  }
  {
    TControlsOff Off(*FAdditional, *FAdditionalTourists);
    ForEach(*FAdditional, [&](TDataSet& L) {
      if (!IsChosen(Get(L, "Ordered"))) return;
      WriteServiceLine(List, Ns, L);
      // Unlike accommodation services, additional ones always name their ticked tourists, whether
      // individual or not.
      WriteTouristList(List.LastChild(), Ns, *FAdditionalTourists, Get(L, "OrderId"));
    });
  }
  TControlsOff Off(*FTransfers, *FTransferTourists);
  ForEach(*FTransfers, [&](TDataSet& L) {
    if (!IsChosen(Get(L, "Ordered"))) return;
    // Transfers do not use WriteServiceLine: they have no amount or end date, and their departure
    // goes into a Transfer element along with the trip details.
    TpulXMLNode R = AddXMLChild(List, "ServiceReservation", Ns);
    WriteXMLBytes(R, "Line", "", Get(L, "Line"), true);
    TpulXMLNode T = AddXMLChild(R, "Transfer", Ns);
    WriteXMLDateTime(T, "Begin", "", TDateTime(VarToFloatOrZero(Get(L, "DepartureDateTime"))), true);
    for (const char* F : {"TripNumber", "ForConnect"}) WriteXMLString(T, F, "", VarToTextDef(Get(L, F), ""), true);
    WriteXMLString(T, "NameBoard", "", VarToTextDef(Get(L, "Nameboard"), ""), true);
    const Variant Trip = Get(L, "TripInfo_multilanguage");
    // The TripInfo element is created only when there is a text to put in it.
    if (!VarIsEmptyValue(Trip)) WriteXMLMLText(AddXMLChild(T, "TripInfo", Ns), "TextTripInfo", Ns, Trip);
    WriteTouristList(R, Ns, *FTransferTourists, Get(L, "OrderId"));
  });
}

// Accommodation services are added up into a single price, while transfers and additional services
// each get an entry that FindTransferCost and FindServiceCost can look up. The entries are copies,
// so later ticks do not change a list already made.
std::unique_ptr<TvkoOrderPriceList> TvkoAdditionalServicesLoad::CreateOrderPriceList() {
  auto List = std::make_unique<TvkoOrderPriceList>();
  // Starts at 0, so no chosen service means a price of 0. One chosen service without a price makes
  // the sum Null, and PriceDiffers then reports no difference.
  Variant Abode(0.0);
  ForEach(*FAbode, [&](TDataSet& L) {
    if (IsChosen(Get(L, "Ordered"))) Abode = Plus(Abode, Get(L, "Price"));
  });
  List->AbodeServicesPrice = Abode;
  ForEach(*FTransfers, [&](TDataSet& L) {
    if (!IsChosen(Get(L, "Ordered"))) return;
    auto C = std::make_unique<TvkoTransferOrderCost>();
    C->OrderType = vkoTransferOrderType;
    C->TransferId = Get(L, "TransferId");
    C->DepartureDateTime = Get(L, "DepartureDateTime");
    C->Price = Get(L, "Price");
    List->AddTransferCost(std::move(C));
  });
  ForEach(*FAdditional, [&](TDataSet& L) {
    if (!IsChosen(Get(L, "Ordered"))) return;
    auto C = std::make_unique<TvkoServiceOrderCost>(Get(L, "ServiceId"), Get(L, "IsIndividual"), Get(L, "BeginDate"));
    C->OrderType = vkoServiceOrderType;
    C->Price = Get(L, "Price");
    List->AddServiceCost(std::move(C));
  });
  return List;
}

// Adds to what the caller already has in Clsids and skips profiles that are present, so several
// sources can be collected into one array without duplicates. Accommodation services have no
// profile field and are left out.
void TvkoAdditionalServicesLoad::AddTouristProfileClsids(TProfileCLSIDArray& Clsids) {
  for (TpulClientDataSet* Lines : {FAdditional.get(), FTransfers.get()})
    ForEach(*Lines, [&](TDataSet& L) {
      const Variant G = Get(L, "TouristProfileClsid");
      // This return leaves only the lambda, so the walk goes on with the next line.
      if (!IsChosen(Get(L, "Ordered")) || VarIsEmptyValue(G) || VarToTextDef(G, "").empty()) return;
      const TGUID Guid = StringToGUID(VarToTextDef(G, ""));
      for (const TGUID& Have : Clsids)
        if (Have == Guid) return;
      Clsids.push_back(Guid);
    });
}

// Works on the first line found with this service and makes it current. Only the line's Ordered is
// written here; the tourist rows keep their own ticks.
void TvkoAdditionalServicesLoad::SetServiceOrdered(bool Ordered, const Variant& ServiceId) {
  TpulClientDataSet& L = *FAdditional;
  if (!L.Locate("ServiceId", ServiceId, 0)) return;
  // A line already in the wanted state is not posted again, which spares the handlers a needless
  // run.
  if (VarSameValues(Get(L, "Ordered"), Variant(Ordered))) return;
  L.Edit();
  Put(L, "Ordered", Variant(Ordered));
  L.Post();
}

void TvkoAdditionalServicesLoad::SetTransferOrdered(bool Ordered, const Variant& TransferId, const Variant& DepartureDateTime,
                                                    const Variant& DeparturePointId, const Variant& DeparturePortId,
                                                    const Variant& ArrivalPointId, const Variant& ArrivalPortId) {
  TpulClientDataSet& L = *FTransfers;
  const std::pair<const char*, const Variant*> Points[] = {{"DeparturePointId", &DeparturePointId},
                                                           {"DeparturePortId", &DeparturePortId},
                                                           {"ArrivalPointId", &ArrivalPointId},
                                                           {"ArrivalPortId", &ArrivalPortId}};
  // Walks the dataset itself and not a clone, so its current record moves to the end. The walk
  // does not stop at the first match: every line with the same transfer, departure and points is
  // set.
  for (L.First(); !L.Eof(); L.Next()) {
    if (!VarSameValues(Get(L, "TransferId"), TransferId) || !VarSameValues(Get(L, "DepartureDateTime"), DepartureDateTime))
      continue;
    bool Same = true;
    // Points are compared as integers with empty taken as 0, so a line without a departure port
    // matches a request that gives Null or 0 for it.
    for (auto [Field, Value] : Points) Same = Same && VarToIntOrZero(Get(L, Field)) == VarToIntOrZero(*Value);
    if (!Same || VarSameValues(Get(L, "Ordered"), Variant(Ordered))) continue;
    L.Edit();
    Put(L, "Ordered", Variant(Ordered));
    L.Post();
  }
}
