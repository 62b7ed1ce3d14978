/*
 * Keeps the parameter record of an availability search consistent while tour, direction, dates and
 * customer change, then loads a board and turns its reservations into an order book. Field changes
 * arrive through OnDataChange and lead to the tour and direction handlers, while FChanging stops
 * the view's own writes from entering them again. A load runs from OpenData through the load box's
 * begin, error and end events to ShowBoard, with LoadFailed carrying a failure between them.
 * HookLoadBoxEvents has to run before OpenData, since it sets those events and the parameter
 * provider. Several steps do nothing here and leave the work to a concrete board.
 */
#include "availability/ui/vkoPlacesAvailabilityViewFrm.h"
#include "availability/ui/vkoParamsCustomerBox.h"

#include <QLabel>
#include <QSpinBox>

#include <cmath>

#include "availability/ui/vkoAbodeReservationRegistryDlg.h"
#include "availability/ui/vkoBoardOrderBook.h"
#include "availability/ui/vkoOrderBookCommonLightEditBx.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "boards/grid/garDateQuantumGrid.h"
#include "boards/grid/garRBDrawing.h"
#include "boards/resources/vkcResourceDialogLoadBx.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garSharedRepository.h"
#include "controls/pulApplication.h"
#include "controls/pulDialogs.h"
#include "controls/pulVclUtils.h"
#include "framework/garAppFramework.h"
#include "framework/garAutoRefresh.h"
#include "framework/garDataFrame.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulTimezone.h"
#include "availability/ui/vkoAvailabilityRequestViewFrm.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcPeriodValidation.h"
#include "tourism/common/vkcReferenceUtils.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/ui/vkcDateFromTillBox.h"
#include "protocol/protAvailability.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulRestore.h"

namespace AvailField = protAvailability::Field;
namespace BookField = protOrderBook::Field;

namespace {

constexpr double NoDateDay = -700000;

// Drops the time of day, so that dates compare as whole days: 45000.75 gives 45000.
double DayOf(const Variant& V) { return std::floor(VarToDateOrNoDate(V).Value); }

}  // namespace

// Valid comes in holding the result of earlier checks and goes out as the verdict. PutBack is
// written only when there is a date to offer in place of the refused one, so the caller must start
// it empty. The tour's dates are tested first, then a begin against today or an end against the
// begin.
void CheckTripDate(const TvkoTripDateCheck& C, double Date, bool& Valid, std::string& ErrorText, Variant& PutBack) {
  if (C.TourChosen) {
    if (Date == NoDateDay) return;
    bool Inside = false;
    // The four elements are the tour's begin, end, event and season, as TourChanged packs them.
    // With anything shorter, or no array, Inside stays false and a chosen tour refuses the date.
    if (VarIsArray(C.TourDates) && VarArrayHighBound(C.TourDates, 1) >= 3) {
      Inside = IsDateInValidityPeriod(C.TourDates.GetElement(0), C.TourDates.GetElement(1), C.TourDates.GetElement(2),
                                      C.TourDates.GetElement(3), TDateTime(Date), nullptr);
    }
    if (!Inside) {
      Valid = false;
      ErrorText = TourDateText;
      if (!VarIsEmptyValue(C.FirstPeriodBegin)) PutBack = C.FirstPeriodBegin;
    } else {
      // A date inside the tour lifts a refusal brought in from the earlier check; for an end date,
      // the order against the begin is tested again below.
      Valid = true;
    }
  }
  if (C.IsBegin) {
    // Both sides are floored, so today itself passes at any hour: with today 45000, a begin of
    // 45000 is accepted and 44999.9 is refused.
    if (Valid && C.PastForbidden && std::floor(Date) < std::floor(C.Today)) {
      Valid = false;
      ErrorText = TourDateText;
    }
    return;
  }
  if (VarIsEmptyValue(C.Begin)) return;
  if (Valid && std::floor(Date) < DayOf(C.Begin)) Valid = false;
  // For an end date the trip's begin replaces the tour period's begin set above. With begin 45010,
  // an end of 45008 is refused and 45010 is offered instead, a valid one-day range.
  if (!Valid) PutBack = C.Begin;
}

// ---- the view -------------------------------------------------------------------------------------

TvkoPlacesAvailabilityViewFrame::TvkoPlacesAvailabilityViewFrame(QWidget* Owner) : TgarClientParamViewFrame(Owner) {
  setObjectName("vkoPlacesAvailabilityViewFrame");
  resize(1100, 640);
  // These names are the fields the rest of the view reads with FieldByName, so a parameter dropped
  // here breaks the handlers below.
  AddParams({{"TourId", ftInteger}, {"TourPointId", ftInteger}, {"DirectionId", ftInteger}, {"TourProductType", ftInteger},
             {"BeginDate", ftDateTime}, {"EndDate", ftDateTime}, {"TouragencyId", ftInteger}, {"SubagencyId", ftInteger},
             {"CorporativeClientId", ftInteger}, {"PersonId", ftInteger}, {"PersonalCardId", ftInteger},
             {"TouragencyContractId", ftInteger}, {"CorporativeClientContractId", ftInteger}});
  // The board takes the view page; the list grid of the base is not used.
  Grid->hide();
  pParams = new QWidget;
  pParams->setObjectName("pParams");
  sbParams->setWidget(pParams);
  vkcTourSelectBox = new TvkcTourSelectBox(pParams);
  vkcTourSelectBox->SetDataSource(DataFrameParamsDataSource);
  lTourpointid = new QLabel("Пункт тура:", pParams);
  lTourpointid->setObjectName("lTourpointid");
  epTourpointid = new TgarDBLookupComboBox(pParams);
  epTourpointid->setObjectName("epTourpointid");
  // Kept hidden because it serves as a loader: its data set answers which tours, tour points and
  // directions are available.
  vkcTourPointLoadBox = new TvkcTourPointLoadBox(pParams);
  vkcTourPointLoadBox->hide();
  SetupTourLookups();
  vkcDateFromTillBx = new TvkcDateFromTillBox(pParams);
  vkcDateFromTillBx->setObjectName("vkcDateFromTillBx");
  vkcDateFromTillBx->Bind(DataFrameParamsDataSource, "BeginDate", "EndDate");
  vkoOrderBookCustomerBox =
      CreateParamsCustomerBox(pParams, DataFrameParamsDataSource, [this] { return DataFrameParams(); }, &FCustomerLoading);
  // The box's own check first (its order of begin and end), then the trip's.
  for (const bool IsBegin : {true, false}) {
    TgarCustomEdit* E = IsBegin ? vkcDateFromTillBx->deDateFrom : vkcDateFromTillBx->deDateTill;
    // Copied before the handler is replaced, since the new lambda calls it; reading the property
    // inside the lambda would find the lambda itself.
    auto Own = E->Properties()->OnValidate;
    E->Properties()->OnValidate = [this, Own, IsBegin](QObject* Sender, Variant& Value, std::string& ErrorText, bool& Error) {
      if (Own) Own(Sender, Value, ErrorText, Error);
      if (VarIsEmptyValue(Value)) return;
      bool Valid = !Error;
      Variant PutBack = Variant::Null();
      ValidateDate(IsBegin, Value, Valid, ErrorText, PutBack);
      Error = !Valid;
      if (Error && !VarIsEmptyValue(PutBack)) Value = PutBack;
    };
  }
  DataFrameParamsDataSource->OnDataChange = [this](TDataSource*, TField* F) {
    // FChanging is set while ChangeParams writes, so those writes start no second round. A
    // notification without a field is ignored, as there is no single change to follow.
    if (FChanging || !F || !DataFrameParams()->Active()) return;
    const std::string Name = F->FieldName();
    // The list is rebuilt once the change is over: the tour editor bound to it may be in the middle
    // of its own change (a tour chosen sets its direction).
    if (AnsiSameText(Name, "DirectionId") || AnsiSameText(Name, "TourProductType"))
      PostponeCall(this, [this] { RebuildTours(); }, &Tours);
    if (AnsiSameText(Name, "TourId")) TourChanged();
    if (AnsiSameText(Name, "DirectionId")) DirectionChanged();
  };
  // Turns the exceptions of ValidateParams into a yes or no. EAbort means the user has been told
  // already, so it is refused without a message; any other exception shows its text first.
  DataFrameParams()->OnValidate = [this](TgarInternalParamsDataSource*, TDataSet*, bool& Valid) {
    try {
      ValidateParams();
      Valid = true;
    } catch (const EAbort&) {
      Valid = false;
    } catch (const std::exception& E) {
      ShowWarning(E.what());
      Valid = false;
    }
  };
  RebuildTours();
  // A changed tour list matters only after tour points were loaded; before that IsTourAllowed
  // accepts every tour and there is no loaded selection to check again.
  RegisterAutoRefreshHandler(this, [this](const void*, const std::string& Tag, Variant&, TgarAutoRefreshKind) {
    if (AnsiSameText(Tag, "vkc_Tour") && vkcTourPointLoadBox->IsLoaded()) RevalidateTourSelection();
  });
}

// Unhooks everything that could call back into the view while it is being destroyed. The handlers
// capture this, so the refresh handler goes first and the controls are unbound before OnDataChange
// is cleared.
TvkoPlacesAvailabilityViewFrame::~TvkoPlacesAvailabilityViewFrame() {
  UnregisterAutoRefreshHandler(this);
  epTourpointid->DataBinding()->SetDataSource(nullptr);
  vkcTourSelectBox->SetDataSource(nullptr);
  vkcDateFromTillBx->Bind(nullptr, "", "");
  // What the box tells on its way out is no one's question: the view is half gone.
  FCustomerLoading = true;
  vkoOrderBookCustomerBox->SetDataSource(nullptr);
  DataFrameParamsDataSource->OnDataChange = nullptr;
}

void TvkoPlacesAvailabilityViewFrame::AddParams(const std::vector<std::pair<const char*, TFieldType>>& Params) {
  for (const auto& [Name, Type] : Params) DataSet()->Params().CreateParam(Type, Name, ptInput);
}

bool TvkoPlacesAvailabilityViewFrame::IsParamsEditing() const {
  TDataSet* P = DataFrameParams();
  return P && P->Active() && (P->State() == dsEdit || P->State() == dsInsert);
}

// Tells whether nothing but the named parameters is filled in. With Names holding only TourId, a
// record with just a tour gives true, and one that also has BeginDate gives false. An inactive
// record counts as empty.
bool TvkoPlacesAvailabilityViewFrame::AreOtherParamsEmpty(const std::vector<std::string>& Names) {
  TDataSet* P = DataFrameParams();
  if (!P || !P->Active()) return true;
  for (const auto& Field : P->Fields()) {
    TField* F = Field.get();
    bool Named = false;
    for (const std::string& N : Names) Named = Named || AnsiSameText(N, F->FieldName());
    if (!Named && !F->IsNull()) return false;
  }
  return true;
}

// The way for handlers to write several fields as one change. It does nothing unless the record is
// already in edit or insert, and nothing when nested in another change, so a caller can't count on
// Change having run.
void TvkoPlacesAvailabilityViewFrame::ChangeParams(const std::function<void(TDataSet& Params)>& Change) {
  if (!IsParamsEditing() || FChanging) return;
  // Restored when the scope ends, also if Change throws; otherwise later edits by the user would
  // be ignored by OnDataChange.
  const TpulRestoreValue Changing(FChanging, true);
  Change(*DataFrameParams());
}

Variant TvkoPlacesAvailabilityViewFrame::GetCustomerOrgId() {
  try {
    return GetCustomerEnvironment()->GetPartnerOrgId();
  } catch (const std::exception&) {
    // A customer whose environment can't be had yields a null organisation, so rebuilding the tour
    // list goes on instead of failing.
    return Variant::Null();
  }
}

TvkoCustomerInfo TvkoPlacesAvailabilityViewFrame::GetCustomerInfo() const {
  // A box hidden from the page chooses nobody, nor does a kind without its customer: the session's customer stands.
  if (vkoOrderBookCustomerBox->isHidden()) return {};
  const TvkoCustomerInfo Info = vkoOrderBookCustomerBox->GetCustomerInfo();
  for (const Variant* Id : {&Info.TouragencyId, &Info.CorporativeClientId, &Info.PhysicalPersonId})
    if (!VarIsEmptyValue(*Id)) return Info;
  return {};
}

// The box is asked only when GetCustomerInfo names a customer; kind ckNone falls back to the
// session's environment. Prices and tour availability both go through this choice.
std::shared_ptr<IvkoEnvironment> TvkoPlacesAvailabilityViewFrame::GetCustomerEnvironment() {
  if (GetCustomerInfo().Kind == ckNone) return GetVkoEnvironment();
  return vkoOrderBookCustomerBox->GetEnvironment();
}

// Drops choices the new customer can't have. The tour is tested first because the direction is
// questioned only when no tour is left, and the tour list is rebuilt last, from the record as it
// then stands.
void TvkoPlacesAvailabilityViewFrame::CustomerChanged(const TvkoCustomerInfo&) {
  TDataSet* P = DataFrameParams();
  // While the box loads its customer the record is not being changed by the user, so nothing is
  // cleared and no warning appears.
  if (!P || !P->Active() || FCustomerLoading) return;
  const Variant Org = GetCustomerOrgId();
  const Variant Tour = P->FieldByName(AvailField::TourId)->Value();
  if (TpulCustomClientDataSet* Tours = FindVkcLookup("cdsTourLookup"); Tours && Tours->Active() && !VarIsEmptyValue(Tour)) {
    TpulClientDataSet Walk;
    // The clone has a cursor of its own, so Locate doesn't move the shared lookup under the
    // controls that use it.
    Walk.CloneCursor(Tours, true);
    if (Walk.Locate(AvailField::Id, Tour, 0) && !IsRecordSaleAvailableForOrg(Walk, Org, GetApplicationEnvironmentKind() == 1)) {
      ShowWarning(TourClosedForCustomerText);
      if (!IsParamsEditing()) P->Edit();
      P->FieldByName(AvailField::TourId)->Clear();
    }
  }
  // Without a tour, a direction stays only while the customer is offered a tour of it.
  if (P->FieldByName(AvailField::TourId)->IsNull() && !P->FieldByName(AvailField::DirectionId)->IsNull()) {
    // The points must be loaded for the new customer's organisation before the direction is looked
    // up; the earlier set may belong to the previous customer.
    LoadTourPoints(false);
    auto* Points = vkcTourPointLoadBox->cdsTourPointLoad.get();
    if (Points && Points->Active() && Points->FindField(AvailField::DirectionId) &&
        !Points->Locate(AvailField::DirectionId, P->FieldByName(AvailField::DirectionId)->Value(), 0)) {
      if (!IsParamsEditing()) P->Edit();
      P->FieldByName(AvailField::DirectionId)->Clear();
    }
  }
  RebuildTours();
  TourCheckedForCustomer();
}

void TvkoPlacesAvailabilityViewFrame::SetupTourLookups() {
  // The tours are those of the tour point box (IsTourAllowed), the tour points the loaded tour's,
  // shown as the repository's tour point item shows them.
  Tours.Bind(vkcTourSelectBox->eTourId, DataFrameParamsDataSource, "TourId");
  TourPoints.Bind(epTourpointid, DataFrameParamsDataSource, "TourPointId", "erTourPointLookup");
}

// The single test for offering a tour, shared by the list and by the automatic choice in
// DirectionChanged, so a tour missing from the list is never taken by itself. All three conditions
// must hold: the select box accepts it, the loaded points include it, and it is on sale to the
// customer's organisation.
bool TvkoPlacesAvailabilityViewFrame::IsTourOffered(TDataSet& Tour) {
  return vkcTourSelectBox->TourAccepted(Tour) && IsTourAllowed(Tour.FieldByName(AvailField::Id)->Value()) &&
         IsRecordSaleAvailableForOrg(Tour, GetCustomerOrgId(), GetApplicationEnvironmentKind() == 1);
}

// Walks a clone of the lookup and refills the editor's list. With the lookup absent or inactive
// the list is filled with nothing, which leaves no stale tours.
void TvkoPlacesAvailabilityViewFrame::RebuildTours() {
  std::vector<std::pair<int32_t, std::string>> Offered;
  if (TpulCustomClientDataSet* Lookup = FindVkcLookup("cdsTourLookup"); Lookup && Lookup->Active()) {
    TpulClientDataSet Walk;
    Walk.CloneCursor(Lookup, true);
    for (Walk.First(); !Walk.Eof(); Walk.Next())
      if (IsTourOffered(Walk)) Offered.emplace_back(Walk.FieldByName(AvailField::Id)->AsInteger(), Walk.FieldByName(AvailField::ShortName)->AsString());
  }
  Tours.Fill(Offered);
}

// Before the first load there is nothing to judge by, so any tour is allowed.
bool TvkoPlacesAvailabilityViewFrame::IsTourAllowed(const Variant& TourId) {
  return !vkcTourPointLoadBox->IsLoaded() || vkcTourPointLoadBox->LocateTour(TourId);
}

// Loads the points for the current service type, tour and customer, then refreshes the point list
// from them. Service types other than 1 and 2 throw before anything is requested.
void TvkoPlacesAvailabilityViewFrame::LoadTourPoints(bool Reload) {
  const int32_t ServiceType = GetServiceTypeId();
  if (ServiceType != 1 && ServiceType != 2) throw Exception("Not Supported ServiceTypeId");
  const Variant Tour = GetTourPointSearchTourId();
  Variant Transport = Variant::Null(), Arrival = Variant::Null(), Departure = Variant::Null(), Flag = Variant::Null();
  // Only type 2 without a tour narrows the search by transport type and by arrival and departure
  // points; in the other cases these go out as null. FindField comes first because the parameter
  // record may lack those fields.
  if (ServiceType == 2 && VarIsEmptyValue(Tour)) {
    TDataSet* P = DataFrameParams();
    auto Value = [P](const char* Name) { return P && P->FindField(Name) ? P->FieldByName(Name)->Value() : Variant::Null(); };
    Transport = Value(BookField::TransportTypeId), Arrival = Value(BookField::ArrivalPointId), Departure = Value(BookField::DeparturePointId);
    Flag = Variant(1);
  }
  vkcTourPointLoadBox->SetParams(Tour, Variant(ServiceType), Reload, Flag, GetCustomerOrgId(), Arrival, Departure, Transport,
                                 Variant::Null());
  TourPointsChanged();
}

// Reloads the points and clears what they no longer contain, in the order direction, tour, tour
// point. Clearing a tour can itself change the point through TourChanged, which is why each value
// is read from the record just before its own test and not all at the start.
void TvkoPlacesAvailabilityViewFrame::RevalidateTourSelection() {
  LoadTourPoints(true);
  TDataSet* P = DataFrameParams();
  if (!P || !P->Active()) return;
  // Cleared as the customer's change clears them: the parameters stay in editing.
  auto Clear = [this, P](const char* Name) {
    TField* F = P->FieldByName(Name);
    if (F->IsNull()) return;
    if (!IsParamsEditing()) P->Edit();
    F->Clear();
  };
  auto* Points = vkcTourPointLoadBox->cdsTourPointLoad.get();
  const Variant Direction = P->FieldByName(AvailField::DirectionId)->Value();
  if (!VarIsEmptyValue(Direction) && Points && Points->Active() && Points->FindField(AvailField::DirectionId) &&
      !Points->Locate(AvailField::DirectionId, Direction, 0))
    Clear(AvailField::DirectionId);
  const Variant Tour = P->FieldByName(AvailField::TourId)->Value();
  if (!VarIsEmptyValue(Tour) && !vkcTourPointLoadBox->LocateTour(Tour)) Clear(AvailField::TourId);
  const Variant Point = P->FieldByName(AvailField::TourPointId)->Value();
  if (!VarIsEmptyValue(Point) && !vkcTourPointLoadBox->LocateTourPoint(P->FieldByName(AvailField::TourId)->Value(), Point))
    Clear(AvailField::TourPointId);
  RebuildTours();
  // LoadTourPoints filled this list before the tour was checked; it is filled again for the tour
  // that remains, or emptied if none does.
  TourPointsChanged();
}

// Fills the point list with the points of the chosen tour found in the loaded data. Without a
// tour, or when the tour isn't among the loaded ones, the list becomes empty.
void TvkoPlacesAvailabilityViewFrame::TourPointsChanged() {
  std::vector<std::pair<int32_t, std::string>> Points;
  const Variant Tour = DataFrameParams()->Active() ? DataFrameParams()->FieldByName(AvailField::TourId)->Value() : Variant::Null();
  if (!VarIsEmptyValue(Tour))
    for (const TvkoLightTour& T : LightToursOf(*vkcTourPointLoadBox, vkcTourPointLoadBox->cdsTourPointLoad.get()))
      if (T.Id == VarToIntOrZero(Tour)) Points = T.TourPoints;
  TourPoints.Fill(Points);
}

// Collects the record, the cached tour dates and today's date for CheckTripDate. It serves both
// the editors, which may use PutBack, and RevalidateDates, which ignores it.
void TvkoPlacesAvailabilityViewFrame::ValidateDate(bool IsBegin, const Variant& Value, bool& Valid, std::string& ErrorText,
                                                   Variant& PutBack) {
  TDataSet* P = DataFrameParams();
  TvkoTripDateCheck C;
  C.TourChosen = P && P->Active() && !P->FieldByName(AvailField::TourId)->IsNull();
  C.TourDates = TourDates;
  // Null until TourChanged has found the tour's periods; then a date outside the tour is refused
  // with no tour period begin to put back.
  if (VarIsArray(TourSeasonPeriods)) C.FirstPeriodBegin = TourSeasonPeriods.GetElement(0);
  C.IsBegin = IsBegin;
  C.Begin = P && P->Active() ? P->FieldByName(AvailField::BeginDate)->Value() : Variant::Null();
  C.PastForbidden = IsPastBeginDateForbidden();
  C.Today = std::floor(Today());
  CheckTripDate(C, VarToDateOrNoDate(Value).Value, Valid, ErrorText, PutBack);
}

// Refreshes what depends on the tour. TourDates must be set before the dates are checked again,
// since ValidateDate reads it.
void TvkoPlacesAvailabilityViewFrame::TourChanged() {
  const Variant Tour = DataFrameParams()->FieldByName(AvailField::TourId)->Value();
  if (VarIsEmptyValue(Tour)) {
    TourDates = Variant::Null();
  } else {
    std::vector<Variant> Dates;
    for (const char* F : {"BeginDate", "EndDate", "EventId", "SeasonId"})
      Dates.push_back(LookupValueOf("cdsTourLookup", Tour, F));
    TourDates = VarArrayOf(Dates);
  }
  TourSeasonPeriods = Variant::Null();
  // The cached dates are renewed in any state, as later checks need them, but loading points and
  // correcting fields belongs to a record being edited.
  if (!IsParamsEditing()) return;
  // Has to precede RevalidateDates, which takes the single tour point from the list filled here.
  LoadTourPoints(false);
  RevalidateDates();
  // The tour's period of today (its season's period that holds today, else the next one; the
  // event's dates; or its own): its begin is put back for a date outside the tour.
  try {
    GetTourPeriodDates(Tour, TourSeasonPeriods, TDateTime(Today()));
  } catch (const std::exception&) {
    // Without periods the date checks still work from TourDates; only the begin to put back is
    // lost.
    TourSeasonPeriods = Variant::Null();
  }
}

// Fills in the tour when exactly one is offered: a count of 0 or 2 leaves the field empty, and a
// tour already chosen is kept.
void TvkoPlacesAvailabilityViewFrame::DirectionChanged() {
  bool Taken = false;
  ChangeParams([this, &Taken](TDataSet& P) {
    // A direction with a single tour takes it.
    if (!P.FieldByName(AvailField::TourId)->IsNull()) return;
    TpulCustomClientDataSet* Tours = FindVkcLookup("cdsTourLookup");
    const Variant Direction = P.FieldByName(AvailField::DirectionId)->Value();
    if (!Tours || !Tours->Active() || VarIsEmptyValue(Direction)) return;
    Variant Only = Variant::Null();
    int32_t Count = 0;
    TpulClientDataSet Walk;
    Walk.CloneCursor(Tours, true);
    for (Walk.First(); !Walk.Eof(); Walk.Next())
      if (IsTourOffered(Walk)) {
        ++Count;
        Only = Walk.FieldByName(AvailField::Id)->Value();
      }
    if (Count != 1) return;
    P.FieldByName(AvailField::TourId)->SetValue(Only);
    Taken = true;
  });
  // The tour was written under FChanging, so OnDataChange passed it by. TourChanged is called
  // here, after ChangeParams has returned, because inside it the nested ChangeParams of
  // RevalidateDates would do nothing.
  if (Taken) TourChanged();
}

// Clears dates that no longer fit instead of replacing them, then sets the tour point. The begin
// goes first: if it is cleared, the end is checked against the tour alone, because ValidateDate
// reads the begin from the record each time.
void TvkoPlacesAvailabilityViewFrame::RevalidateDates() {
  ChangeParams([this](TDataSet& P) {
    for (const bool IsBegin : {true, false}) {
      TField* F = P.FieldByName(IsBegin ? "BeginDate" : "EndDate");
      if (F->IsNull()) continue;
      bool Valid = true;
      std::string Text;
      Variant PutBack;
      ValidateDate(IsBegin, F->Value(), Valid, Text, PutBack);
      if (!Valid) F->Clear();
    }
    // The tour's points: the only one is taken.
    P.FieldByName(AvailField::TourPointId)->SetValue(TourPoints.Single());
  });
}

void TvkoPlacesAvailabilityViewFrame::CheckRequiredDates() {
  GetRequiredEditValue(vkcDateFromTillBx->deDateFrom);
  GetRequiredEditValue(vkcDateFromTillBx->deDateTill);
}

// Lets the search go on only if the customer's environment has a price list, an exchange rule and
// a currency. An environment that fails to load counts as one without them and gets the same
// message.
void TvkoPlacesAvailabilityViewFrame::CheckCustomerPricing() {
  std::shared_ptr<IvkoEnvironment> Env;
  try {
    Env = GetCustomerEnvironment();
  } catch (const EAbort&) {
    // Caught ahead of the general handler, which would swallow it and add a second message about
    // pricing.
    throw;  // a customer refused (its contract closed) was told already
  } catch (const std::exception&) {
  }
  if (Env && !VarIsEmptyValue(Env->GetPriceListId()) && !VarIsEmptyValue(Env->GetExchangeRuleId()) &&
      !VarIsEmptyValue(Env->GetCurrencyId()))
    return;
  const int32_t Type = GetServiceTypeId();
  if (Type == 1) ShowError(PricingSettingsText);
  if (Type == 2) ShowError(TranspPricingSettingsText);
  // Raises EAbort, which the OnValidate handler turns into a silent refusal, so the error shown
  // above is the only one.
  Abort();
}

void TvkoPlacesAvailabilityViewFrame::ValidateParams() {
  CheckRequiredDates();
  CheckCustomerPricing();
}

// Connects the load box to this view; the box must exist by now, as it is used without a test.
void TvkoPlacesAvailabilityViewFrame::HookLoadBoxEvents() {
  TvkcResourceDialogLoadBox* Box = GetReservationLoadBox();
  Box->OnRefresh = [](TvkcResourceDialogLoadBox*) {};
  Box->OnBeginLoad = [this](TvkcResourceDialogLoadBox*) { HandleBoardLoadStart(); };
  Box->OnEndLoad = [this](TvkcResourceDialogLoadBox*) { HandleBoardLoaded(); };
  Box->OnLoadError = [this](TvkcResourceDialogLoadBox*) { HandleBoardLoadError(); };
  Box->ParamsProvider = this;
}

void TvkoPlacesAvailabilityViewFrame::HandleBoardLoadStart() {
  // Reset at each start; otherwise one failed load would keep HandleBoardLoaded from showing the
  // later successful ones.
  LoadFailed = false;
  BoardLoadStarting();
  ResetGridGrouping();
}

void TvkoPlacesAvailabilityViewFrame::HandleBoardLoadError() {
  LoadFailed = true;
  BoardLoadFailed();
}

void TvkoPlacesAvailabilityViewFrame::HandleBoardLoaded() {
  // The box tells the end of a failed load too: nothing to show then.
  if (LoadFailed) return;
  // The order is fixed: the first two hooks run while the old board is still up, and
  // AfterBoardShown may rely on the new one.
  BoardLoadFinishing();
  BeforeBoardRebuilt();
  ShowBoard();
  AfterBoardShown();
}

IgarDataProviderTools& TvkoPlacesAvailabilityViewFrame::GetDataProviderTools() {
  if (!DataProviderTools) throw Exception("Не установлен интерфейс IgarDataProviderTools");
  return *DataProviderTools;
}

// Shows nothing when there is no provider or it makes no parameters. GetDataProviderTools, by
// contrast, throws, for callers that can't go on without one.
void TvkoPlacesAvailabilityViewFrame::ShowBoard() {
  if (!DataProviderTools) return;
  std::unique_ptr<TgarCalendarReservationBoardParams> Params = DataProviderTools->CreateBoardParams();
  if (!Params) return;
  LoadBoard(*Params, DataProviderTools->GetDataSets());
  ShowBoardPeriod(*Params);
}

void TvkoPlacesAvailabilityViewFrame::ResetGridGrouping() {
  if (GridViewBanded) GridViewBanded->GroupFieldName.clear();
}

void TvkoPlacesAvailabilityViewFrame::LoadBoardPictures() { LoadBoardPatternBitmaps(); }

void TvkoPlacesAvailabilityViewFrame::SetCalendarTools(std::shared_ptr<IgarCalendarTools> Tools) { CalendarTools = std::move(Tools); }

void TvkoPlacesAvailabilityViewFrame::LoadBoard(const TgarCalendarReservationBoardParams&, const std::vector<TDataSet*>&) {}

// Puts the day count the board was loaded with back into the spin box, if the view has one.
void TvkoPlacesAvailabilityViewFrame::ShowBoardPeriod(const TgarCalendarReservationBoardParams& Params) {
  if (seAdditionalDays) seAdditionalDays->setValue(Params.AdditionalDays);
}

// Remembers the row of the selected item, -1 for none, and passes its details on. The details
// belong to this call and are destroyed when it returns, so MasterRecordInfoChanged must not keep
// the pointer, and must accept null when there is no item or provider.
void TvkoPlacesAvailabilityViewFrame::NoteMasterRecord(const TgarDateIntervalItem* Item) {
  MasterRecordId = Item ? Item->RowId : -1;
  std::unique_ptr<TgarMasterRecordInfo> Info;
  if (Item && DataProviderTools) Info = DataProviderTools->CreateRowData(MasterRecordId);
  MasterRecordInfoChanged(Info.get());
}

void TvkoPlacesAvailabilityViewFrame::SelectBoardCell(const TgarDateIntervalItem* Item, TgarDateQuantumGrid*) {
  NoteMasterRecord(Item);
}

void TvkoPlacesAvailabilityViewFrame::MasterRecordInfoChanged(const TgarMasterRecordInfo*) {}

void TvkoPlacesAvailabilityViewFrame::BoardCellChanged(const TgarDateIntervalItem* Item, TgarDateQuantumGrid* Grid) {
  SelectBoardCell(Item, Grid);
  // Noted again so that the record is right whatever SelectBoardCell does. With the
  // SelectBoardCell above, MasterRecordInfoChanged therefore runs twice for one cell change.
  NoteMasterRecord(Item);
}

void TvkoPlacesAvailabilityViewFrame::RefreshWithAdditionalDays() {
  if (!DataProviderTools) return;
  // Takes over text still being typed, which value() would otherwise not reflect yet.
  if (seAdditionalDays) seAdditionalDays->interpretText();
  DataProviderTools->SetAdditionalDays(seAdditionalDays ? seAdditionalDays->value() : GetDefaultAdditionalDays());
}

// A load can fail in two ways: by an exception, reported here and answered with false, or by the
// box's error event, which only sets LoadFailed. Hence both flags are tested at the end.
bool TvkoPlacesAvailabilityViewFrame::OpenData() {
  TvkcResourceDialogLoadBox* Box = GetReservationLoadBox();
  if (!Box) return false;
  try {
    Box->LoadFromParamsProvider();
  } catch (...) {
    ApplicationHandleCurrentException();
    return false;
  }
  return Box->Loaded && !LoadFailed;
}

bool TvkoPlacesAvailabilityViewFrame::IsDataActive() {
  TvkcResourceDialogLoadBox* Box = GetReservationLoadBox();
  return Box && Box->Loaded;
}

// ---- a board's reservation run taken into a new order book ------------------------------------------

void TvkoPlacesAvailabilityViewFrame::GetOrderBookInfo(TDataSet*& Header, TDataSet*& Tourists,
                                                       TvkoOrderBookCommonLightEditBox*& Editor) {
  TvkcResourceDialogLoadBox* Box = GetReservationLoadBox();
  TvkoOrderBookCommonInfo* Info = Box && Box->Params ? Box->Params->CommonInfo : nullptr;
  if (!Info) throw Exception(OrderBookInfoErrorText);
  // The header holds what the editor shows at the booking, not when it was attached.
  if (Info->Editor) Info->Editor->WriteHeader();
  Header = Info->Header, Tourists = Info->Tourists, Editor = Info->Editor;
  if (!Header || !Header->Active() || !Tourists || !Tourists->Active()) throw Exception(OrderBookInfoErrorText);
  for (const char* F : {"TourId", "TourPointId", "BeginDate", "EndDate", "TouragencyId", "CorporativeClientId", "PersonId"})
    if (!Header->FindField(F)) throw Exception(OrderBookInfoErrorText);
}

TDataSet* TvkoPlacesAvailabilityViewFrame::GetOrderBookTourists() {
  TDataSet *Header = nullptr, *Tourists = nullptr;
  TvkoOrderBookCommonLightEditBox* Editor = nullptr;
  GetOrderBookInfo(Header, Tourists, Editor);
  return Tourists;
}

void TvkoPlacesAvailabilityViewFrame::ReleaseOrderBook(IvkoOrderBookEditing* OrderBook) {
  if (OrderBook) OrderBook->CloseEditor();
}

// Returns no receiver, which ApplyReservationResults reports as an order not created; a board that
// books has to supply its own.
IvkoReservationResultsReceiver* TvkoPlacesAvailabilityViewFrame::FillResourceFilter(const TvkoReservationResultsList&,
                                                                                    IvkoOrderBookEditing&, TDataSet&) {
  return nullptr;
}

void TvkoPlacesAvailabilityViewFrame::GetReservationParams(IvkoOrderBookEditing& OrderBook, TDataSet& Header,
                                                           TDataSet* Tourists, TvkoOrderBookCommonLightEditBox* Editor) {
  TvkoCustomerInfo Customer;
  if (Editor && Editor->vkoOrderBookCustomerBox) Customer = Editor->vkoOrderBookCustomerBox->GetCustomerInfo();
  // The three ids from the header replace those of the customer box, while the rest of the
  // customer's details stay as the editor gave them.
  Customer.TouragencyId = FieldValueOrNull(Header, "TouragencyId");
  Customer.SubagencyId = FieldValueOrNull(Header, "SubagencyId");
  Customer.CorporativeClientId = FieldValueOrNull(Header, "CorporativeClientId");
  OrderBook.FillFromRequest(FieldValueOrNull(Header, "TourId"), FieldValueOrNull(Header, "TourPointId"),
                            FieldValueOrNull(Header, "BeginDate"), FieldValueOrNull(Header, "EndDate"), Customer, nullptr,
                            Tourists);
}

std::shared_ptr<IvkoOrderBookEditing> TvkoPlacesAvailabilityViewFrame::NewOrderBook(const std::string& EditFrameClass) {
  return OpenNewOrderBook(EditFrameClass);
}

// Takes a booking run into a new order book. On success the book stays open and the result is
// true; when the receiver declines, the book is closed and the result is false; on an exception it
// is closed and the exception passes on to the caller.
bool TvkoPlacesAvailabilityViewFrame::ApplyReservationResults(const TvkoReservationResultsList& Results) {
  TDataSet *Header = nullptr, *Tourists = nullptr;
  TvkoOrderBookCommonLightEditBox* Editor = nullptr;
  // Checked before the book is created, so that missing header data leaves no book to close.
  GetOrderBookInfo(Header, Tourists, Editor);
  std::shared_ptr<IvkoOrderBookEditing> OrderBook = CreateOrderBook();
  if (!OrderBook) throw Exception(OrderBookNotCreatedText);
  try {
    // The book gets its tour, dates and customer before the receiver is asked for, so
    // FillResourceFilter works on a filled book.
    GetReservationParams(*OrderBook, *Header, Tourists, Editor);
    IvkoReservationResultsReceiver* Order = FillResourceFilter(Results, *OrderBook, *Header);
    // Thrown inside the try, so the handler below closes the book here too.
    if (!Order) throw Exception(OrderNotCreatedText);
    if (Order->ApplyReservationResults(Results)) {
      // A private person the booking created is the book's customer now.
      OrderBook->StorePersonCard();
      return true;
    }
  } catch (...) {
    // The board gives the reservations up; the book made for them goes too.
    ReleaseOrderBook(OrderBook.get());
    throw;
  }
  ReleaseOrderBook(OrderBook.get());
  return false;
}
