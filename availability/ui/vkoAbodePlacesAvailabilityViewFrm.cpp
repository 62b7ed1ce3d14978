/*
 * Builds the search page for hotel places: hotel, date, filter and tourist controls join the
 * inherited parameter panel, and a reservation board sits on the view page. A change of tour, tour
 * point or direction arrives through the parameter source's change event and refills the hotel
 * choice from the list of available hotels. For a search, the controls are checked and turned into
 * load box parameters, and the board then shows the result, grouped by hotel when none is chosen.
 * The dates come either from the trip period or from a range of start dates, and BeginDateMode
 * decides which set is read. The board works on the load box by reference, so the box must outlive
 * it.
 */
#include "availability/ui/vkoAbodePlacesAvailabilityViewFrm.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

#include "availability/ui/vkcTouristTypesEditBx.h"
#include "availability/ui/vkoAbodePlacesAvailabilityExViewFrm.h"
#include "availability/ui/vkoAvailabilityRequestViewFrm.h"
#include "availability/ui/vkoHotelAvailabilityView.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "availability/ui/zepAbodeBlocksViewFrm.h"
#include "availability/ui/zepAbodePlacesAvailabilityViewFrm.h"
#include "availability/ui/zepAgencyViews.h"
#include "boards/grid/garDateQuantumGrid.h"
#include "boards/grid/garRBModel.h"
#include "boards/resources/vkcHotelReservationGrid.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulDialogs.h"
#include "framework/desktop/bifExctvFrame.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDataFrame.h"
#include "protocol/protAvailability.h"
#include "runtime/pulClassRegistry.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcReferenceNames.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/ui/vkcDateFromTillBox.h"
#include "runtime/pulRestore.h"

namespace AvailField = protAvailability::Field;

namespace {

// Pixel measures for LayoutParams. EditorLeft is a minimum: a label wider than 120 (132 - 8 - 4)
// pushes the editors' column further right.
constexpr int Left = 8, EditorLeft = 132, EditorWidth = 300, RowHeight = 30;

// A date value counts days and holds the time of day as its fraction, so rounding down leaves
// midnight: 45000.75 becomes 45000.
double DayOf(const Variant& V) { return std::floor(VarToDateOrNoDate(V).Value); }

}  // namespace

// The order of the steps matters. The load box comes first because MakeBoard takes it, the
// controls must all exist before LayoutParams measures them, the period manager must exist before
// ResetSearchOptions calls it, and the closing RebuildHotels needs the hotel list and the bound
// combo box.
TvkoAbodePlacesAvailabilityViewFrame::TvkoAbodePlacesAvailabilityViewFrame(QWidget* Owner)
    : TvkoPlacesAvailabilityViewFrame(Owner) {
  setObjectName("vkoAbodePlacesAvailabilityViewFrame");
  // Adds the field that the hotel combo box is bound to below.
  AddParams({{"HotelId", ftInteger}});
  vkoHotelReservationBoardLoadBox = std::make_unique<TvkoReservationBoardLoadBox>();
  TvkoReservationBoardLoadBox* Box = vkoHotelReservationBoardLoadBox.get();
  // The lookup is found at each call, not once here, so the box gets null while the common data is
  // absent.
  Box->CalendarLookup = []() -> TDataSet* {
    TvkcCommonData* Data = vkcCommonData();
    return Data ? Data->FindLookup("cdsCalendarLookup") : nullptr;
  };
  if (DesktopConnectionBrokerHook()) Box->SetBroker(DesktopConnectionBrokerHook()());
  // The customer is asked for at the time of the call, so a later choice in the customer box
  // counts.
  Box->DefaultCustomerOrgId = [this] { return GetCustomerOrgId(); };
  dsAvailHotelList = std::make_unique<TgarClientDataFrame>();
  dsAvailHotelList->SetName("dsAvailHotelList");
  dsAvailHotelList->FrameDataSet()->SetProviderName(protAvailability::vko_HotelReservation_GetAvailibleHotelLoad.Name);
  // IsHotelAllowed sets this parameter by name each time it opens the list for another tour.
  dsAvailHotelList->FrameDataSet()->Params().CreateParam(ftInteger, AvailField::TourId, ptInput);
  // Fails at construction, because later it would go unnoticed: IsHotelAllowed catches an
  // exception from setting the parameter and then lets every hotel pass.
  if (!dsAvailHotelList->FrameDataSet()->Params().FindParam("TourId")) throw Exception(AvailHotelTourParamText);
  // Remembers the tour the list was opened for. Null stands for a search without a tour.
  AvailHotelTourParam = Variant::Null();

  lHotelid = new QLabel("Объект размещения:", pParams);
  lHotelid->setObjectName("lHotelid");
  epHotelid = new TgarDBLookupComboBox(pParams);
  epHotelid->setObjectName("epHotelid");
  Hotels.Bind(epHotelid, DataFrameParamsDataSource, "HotelId");
  gfPeriod = new QGroupBox("Выбор дат", pParams);
  gfPeriod->setObjectName("gfPeriod");
  rbPeriod = new QRadioButton("Период поездки", gfPeriod);
  rbPeriod->setObjectName("rbPeriod");
  rbBeginDatePeriod = new QRadioButton("Дата начала поездки", gfPeriod);
  rbBeginDatePeriod->setObjectName("rbBeginDatePeriod");
  bSeparator = new QFrame(gfPeriod);
  bSeparator->setObjectName("bSeparator");
  bSeparator->setFrameShape(QFrame::HLine);
  bSeparator->setFrameShadow(QFrame::Sunken);
  // The inherited trip period box moves into the group, where it shares one place with the
  // start-date range.
  vkcDateFromTillBx->setParent(gfPeriod);
  vkoOrderBookPeriodBox = new TvkoOrderBookPeriodBox(gfPeriod);
  vkoOrderBookPeriodBox->hide();
  bAbodeAvail = new QPushButton("Наличие ОР", pParams);
  bAbodeAvail->setObjectName("bAbodeAvail");
  bAbodeAvail->hide();
  cbNoZeroMode = new QCheckBox("С учетом наличия номеров", pParams);
  cbNoZeroMode->setObjectName("cbNoZeroMode");
  cbWithByRequestMode = new QCheckBox("С учетом номеров по запросу", pParams);
  cbWithByRequestMode->setObjectName("cbWithByRequestMode");
  vkcTouristTypesEditBox = new TvkcTouristTypesEditBox(pParams);
  vkcTouristTypesEditBox->setObjectName("vkcTouristTypesEditBox");
  vkcTouristTypesEditBox->seAdultQuantity->setValue(2);
  LayoutParams();

  // The start-date range lies over the trip period; the controls below move with the switch.
  for (QWidget* W : std::initializer_list<QWidget*>{bAbodeAvail, lHotelid, epHotelid, cbNoZeroMode, cbWithByRequestMode,
                                                    vkcTouristTypesEditBox, vkoOrderBookCustomerBox})
    Shifter.Register(W, false);
  Shifter.Register(gfPeriod, true);
  PeriodManager = new TvkoPeriodControlManager(this);
  PeriodManager->Init(rbBeginDatePeriod, rbPeriod, &Shifter, vkcDateFromTillBx, vkoOrderBookPeriodBox);
  PeriodManager->OnChange = [this](QObject*) { PeriodModeChanged(); };
  // An error found earlier is kept, and an empty date passes here, so the field can be cleared
  // while editing. ValidateParams is where an empty start date is refused.
  vkoOrderBookPeriodBox->deBeginDate->Properties()->OnValidate = [this](QObject*, Variant& Value, std::string& Text,
                                                                         bool& Error) {
    if (!Error && !VarIsEmptyValue(Value)) Error = !ValidateStartDate(Value, Text);
  };
  for (QCheckBox* C : {cbNoZeroMode, cbWithByRequestMode})
    connect(C, &QCheckBox::clicked, this, [this] {
      // Another search: a direction not chosen stays empty.
      if (!ClearingParams && IsParamsEditing() && DataFrameParams()->FieldByName(AvailField::DirectionId)->IsNull())
        DataFrameParams()->FieldByName(AvailField::DirectionId)->Clear();
    });
  ResetSearchOptions();

  // The view page: the board with its scale, period and booking controls.
  Board = MakeBoard(*Box);
  tsView->layout()->addWidget(Board);
  HookLoadBoxEvents();
  // The handler already installed is kept and called first, so the inherited reactions to a change
  // still happen.
  auto PreviousChange = DataFrameParamsDataSource->OnDataChange;
  DataFrameParamsDataSource->OnDataChange = [this, PreviousChange](TDataSource* S, TField* F) {
    if (PreviousChange) PreviousChange(S, F);
    // Leaves out changes made while FChanging is set and notices that name no single field. A
    // change of HotelId is not listed below either, so choosing a hotel does not refill the list
    // it was chosen from.
    if (FChanging || !F || !DataFrameParams()->Active()) return;
    if (AnsiSameText(F->FieldName(), "TourPointId")) TourPointChanged();
    if (AnsiSameText(F->FieldName(), "TourId") || AnsiSameText(F->FieldName(), "DirectionId")) RebuildHotels();
  };
  RebuildHotels();
}

// Turns the booking dialog into a part of the page and hands it callbacks into this frame for the
// customer, the right to show reservation info and the row filter. The callbacks hold this frame's
// pointer, so the board must not outlive the frame.
TvkoHotelReservationBoardDialog* TvkoAbodePlacesAvailabilityViewFrame::MakeBoard(TvkoReservationBoardLoadBox& Box) {
  auto* B = new TvkoHotelReservationBoardDialog(Box, tsView);
  // A dialog is a window of its own by default. The plain widget flag lets it sit inside the page,
  // where a cancel button has nothing to close.
  B->setWindowFlags(Qt::Widget);
  B->bCancel->hide();
  B->bOK->setText("Просмотр стоимости и оформление заказа");
  B->bOK->setObjectName("bReservationDlg");
  B->CustomerInfo = [this] { return GetCustomerInfo(); };
  B->CanShowReservationInfo = [this] { return CanShowReservationInfo(); };
  B->ResourceGridView->RowFilter = [this](int32_t Key) { return FilterBoardRecord(Key); };
  // The board's own refresh lays its rows out through the filter as well.
  B->HotelGrid()->OnAfterLoad = [this, Previous = B->HotelGrid()->OnAfterLoad](TgarAbstractDateGrid* G) {
    if (Previous) Previous(G);
    if (BoardShown) ApplyRowFilter();
  };
  return B;
}

bool TvkoAbodePlacesAvailabilityViewFrame::HasSelectedCell() {
  return Board && Board->HotelGrid() && Board->HotelGrid()->GetItemStorage()->FirstSelected() != nullptr;
}

void TvkoAbodePlacesAvailabilityViewFrame::ShowReservationInfo() {
  if (Board) Board->ShowReservationInfo();
}

// The combo box is a child widget and is deleted only in the QWidget destructor, after this body,
// so it lets go of the data source first. The board goes before the load box it refers to, and its
// pointer is nulled because HasSelectedCell and ShowReservationInfo test it.
TvkoAbodePlacesAvailabilityViewFrame::~TvkoAbodePlacesAvailabilityViewFrame() {
  epHotelid->DataBinding()->SetDataSource(nullptr);
  delete Board;
  Board = nullptr;
  vkoHotelReservationBoardLoadBox.reset();
}

// Places the controls from top to bottom. Y is the top of the next row and grows by each block's
// height plus a gap, so a new control needs both its geometry and its step in Y. Sizes come from
// the controls' own hints, which is why they must all be created beforehand.
void TvkoAbodePlacesAvailabilityViewFrame::LayoutParams() {
  int Y = 8;
  // The labels' column takes its longest text whole.
  const int LabelWidth = std::max({EditorLeft - Left - 4, lTourpointid->sizeHint().width(), lHotelid->sizeHint().width()});
  const int Editors = Left + LabelWidth + 4;
  // The tour box places its rows itself: its height is that of what it holds.
  const QRect Held = vkcTourSelectBox->childrenRect();
  // The right and bottom of a QRect are its last pixels inside, hence the added 1: children from 5
  // with a width of 100 end at 104 and need 105.
  const QSize Tour(std::max({vkcTourSelectBox->minimumWidth(), Held.right() + 1, EditorLeft + EditorWidth - Left}),
                   std::max(vkcTourSelectBox->minimumHeight(), Held.bottom() + 1));
  vkcTourSelectBox->setGeometry(Left, Y, Tour.width(), Tour.height());
  Y += Tour.height() + 4;
  lTourpointid->setGeometry(Left, Y + 3, LabelWidth, 20);
  epTourpointid->setGeometry(Editors, Y, EditorWidth, 24);
  Y += RowHeight + 4;
  // "Выбор дат": the two modes over a separator, the trip period (or the start-date range) below.
  rbPeriod->setGeometry(10, 20, 150, 22);
  rbBeginDatePeriod->setGeometry(170, 20, 200, 22);
  const QSize Dates = vkcDateFromTillBx->sizeHint(), Range = vkoOrderBookPeriodBox->sizeHint();
  // The lower limit is 132 + 300 - 8 - 20 = 404. With the 20 of margins the group is then 424 wide
  // and ends at 432, level with editors that start at EditorLeft.
  const int Width = std::max({Dates.width(), Range.width(), EditorLeft + EditorWidth - Left - 20});
  bSeparator->setGeometry(10, 46, Width, 4);
  vkcDateFromTillBx->setGeometry(10, 54, Width, Dates.height());
  // Same place as the trip period box, since one of the two is hidden at a time.
  vkoOrderBookPeriodBox->setGeometry(10, 54, Width, Range.height());
  // The height fits the trip period: 54 above it for the mode buttons and separator, 8 below.
  gfPeriod->setGeometry(Left, Y, Width + 20, 54 + Dates.height() + 8);
  Y += gfPeriod->height() + 6;
  lHotelid->setGeometry(Left, Y + 3, LabelWidth, 20);
  epHotelid->setGeometry(Editors, Y, EditorWidth, 24);
  bAbodeAvail->setGeometry(Editors + EditorWidth + 8, Y, 100, 24);
  Y += RowHeight + 4;
  cbNoZeroMode->setGeometry(Left, Y, 300, 22);
  Y += 24;
  cbWithByRequestMode->setGeometry(Left, Y, 300, 22);
  Y += 28;
  const QSize Tourists = vkcTouristTypesEditBox->sizeHint();
  vkcTouristTypesEditBox->setGeometry(Left, Y, std::max(Tourists.width(), gfPeriod->width()), Tourists.height());
  Y += Tourists.height() + 8;
  const QSize Customer = vkoOrderBookCustomerBox->sizeHint();
  vkoOrderBookCustomerBox->setGeometry(Left, Y, std::max(Customer.width(), gfPeriod->width()), Customer.height());
  Y += Customer.height() + 8;
  // Room for the start-date range, which is taller than the trip period.
  pParams->setMinimumSize(std::max({gfPeriod->width(), vkcTourSelectBox->width(), vkoOrderBookCustomerBox->width()}) + 2 * Left,
                          Y + std::max(0, Range.height() - Dates.height()));
  pParams->resize(pParams->minimumSize());
}

TvkcResourceDialogLoadBox* TvkoAbodePlacesAvailabilityViewFrame::GetReservationLoadBox() { return GetBoardLoadBox(); }

bool TvkoAbodePlacesAvailabilityViewFrame::ArePastDatesAllowed() {
  TvkoReservationBoardLoadBox* Box = GetBoardLoadBox();
  return Box && Box->CanReserveExpiredOrder();
}

bool TvkoAbodePlacesAvailabilityViewFrame::BeginDateMode() const { return rbBeginDatePeriod->isChecked(); }

// Returns to the trip period with both filters on. Setting the check mark from code is not a
// click, so the manager is told through ButtonClick to follow it.
void TvkoAbodePlacesAvailabilityViewFrame::ResetSearchOptions() {
  rbPeriod->setChecked(true);
  PeriodManager->ButtonClick();
  cbNoZeroMode->setChecked(true);
  cbWithByRequestMode->setChecked(true);
}

void TvkoAbodePlacesAvailabilityViewFrame::ClearParams() {
  // Holds the flag until the method is left, by an exception too. While it is set,
  // PeriodModeChanged does nothing, so going back to the default mode does not edit the parameters
  // in the middle of the clearing.
  const TpulRestoreValue KeepClearingParams(ClearingParams, true);
  TvkoPlacesAvailabilityViewFrame::ClearParams();
  ResetSearchOptions();
  vkoOrderBookPeriodBox->Reset();
}

// Runs the start date through the same check as the trip period's begin date. The date stays valid
// unless ValidateDate says otherwise, and the replacement value it may offer is dropped.
bool TvkoAbodePlacesAvailabilityViewFrame::ValidateStartDate(const Variant& Value, std::string& ErrorText) {
  bool Valid = true;
  Variant PutBack;
  // The tour's rule, then not before today; the end's rule does not apply to a range's start.
  ValidateDate(true, Value, Valid, ErrorText, PutBack);
  return Valid;
}

// Empties the dates of the mode just switched to. For the range that is its start date in the box.
// For the trip period it is both date fields, which may still hold the span that ValidateParams
// wrote from a range.
void TvkoAbodePlacesAvailabilityViewFrame::PeriodModeChanged() {
  if (ClearingParams) return;
  // isHidden tells whether the box itself was hidden, so the answer is right even while the page
  // around it is not on screen.
  if (!vkoOrderBookPeriodBox->isHidden()) {
    vkoOrderBookPeriodBox->deBeginDate->SetEditValue(Variant::Null());
    return;
  }
  TDataSet* P = DataFrameParams();
  if (!P || !P->Active()) return;
  if (!IsParamsEditing()) P->Edit();
  P->FieldByName(AvailField::BeginDate)->Clear();
  P->FieldByName(AvailField::EndDate)->Clear();
}

// The hotel is dropped along with the date check. Clearing HotelId starts no rebuild through the
// change handler, so the list is refilled explicitly.
void TvkoAbodePlacesAvailabilityViewFrame::RevalidateDates() {
  TvkoPlacesAvailabilityViewFrame::RevalidateDates();
  ChangeParams([](TDataSet& P) { P.FieldByName(AvailField::HotelId)->Clear(); });
  RebuildHotels();
}

// The rebuild comes first because the count below must be that of the new point. With no hotel or
// several, the HotelId field is left as it is.
void TvkoAbodePlacesAvailabilityViewFrame::TourPointChanged() {
  RebuildHotels();
  // A point with a single hotel takes it.
  ChangeParams([this](TDataSet& P) {
    if (epHotelid->isVisibleTo(this) && Hotels.Count() == 1) P.FieldByName(AvailField::HotelId)->SetValue(Hotels.Single());
  });
}

// Tells whether the available list holds the hotel, for the chosen direction if there is one. The
// list is opened on demand and kept until the tour changes. Each call moves the list's cursor, so
// it must not be made while walking the list.
bool TvkoAbodePlacesAvailabilityViewFrame::IsHotelAllowed(const Variant& HotelId) {
  TDataSet* P = DataFrameParams();
  const Variant Tour = P && P->Active() ? P->FieldByName(AvailField::TourId)->Value() : Variant::Null();
  const Variant Direction = P && P->Active() ? P->FieldByName(AvailField::DirectionId)->Value() : Variant::Null();
  TgarFrameClientDataset* List = dsAvailHotelList->FrameDataSet();
  try {
    if (!List->Active() || !VarSameValues(AvailHotelTourParam, Tour)) {
      List->Close();
      List->Params().ParamByName(AvailField::TourId).SetValue(Tour);
      // Stored before Open, yet a failed Open is still tried again next time, because the list is
      // then not active.
      AvailHotelTourParam = Tour;
      // Covers a connection that was not there when the list was created.
      if (!List->ConnectionBroker() && DesktopConnectionBrokerHook())
        if (TgarConnectionBroker* B = DesktopConnectionBrokerHook()()) List->SetConnectionBroker(B);
      List->Open();
    }
  } catch (const std::exception&) {
    // Without the list every hotel passes.
    return true;
  }
  // With a direction, hotel and direction must meet in one row: a hotel listed only for direction
  // 3 is refused for direction 4.
  if (VarIsEmptyValue(Direction)) return List->Locate(AvailField::HotelId, HotelId, 0);
  return List->Locate("HotelId;DirectionId", VarArrayOf({HotelId, Direction}), 0);
}

// Adds the tour's own hotels to the test. Without a tour the available list alone decides. A tour
// that is not empty also means that P is active, so it can be read below without another check.
bool TvkoAbodePlacesAvailabilityViewFrame::IsHotelAllowedForTourPoint(const Variant& HotelId) {
  if (!IsHotelAllowed(HotelId)) return false;
  TDataSet* P = DataFrameParams();
  const Variant Tour = P && P->Active() ? P->FieldByName(AvailField::TourId)->Value() : Variant::Null();
  if (VarIsEmptyValue(Tour)) return true;
  return vkcTourPointLoadBox->LocateTourHotel(Tour, P->FieldByName(AvailField::TourPointId)->Value(), HotelId);
}

// Refills the hotel choice in three steps: load the tour points if a tour needs them, collect
// candidate ids, then keep those that pass the tests and give them names.
void TvkoAbodePlacesAvailabilityViewFrame::RebuildHotels() {
  std::vector<std::pair<int32_t, std::string>> Items;
  TDataSet* P = DataFrameParams();
  const bool TourChosen = P && P->Active() && !P->FieldByName(AvailField::TourId)->IsNull();
  if (TourChosen && !vkcTourPointLoadBox->IsLoaded()) {
    try {
      LoadTourPoints(false);
    } catch (const std::exception&) {
      // Without the tour points the tour's hotels are those of the available list.
    }
  }
  // The ids are gathered before any is tested, because the tests move the same list's cursor. The
  // set also merges a hotel listed for several directions: rows for hotels 7, 7 and 5 give 5 and
  // 7.
  std::set<int32_t> Candidates;
  TgarFrameClientDataset* List = dsAvailHotelList->FrameDataSet();
  // The answer is ignored. If the list cannot be opened, the candidates come from the general
  // hotel lookup instead.
  IsHotelAllowed(Variant::Null());  // opens the list for the chosen tour
  if (List->Active())
    for (List->First(); !List->Eof(); List->Next()) Candidates.insert(List->FieldByName(AvailField::HotelId)->AsInteger());
  else if (TpulCustomClientDataSet* All = FindVkcLookup("cdsHotelLookup"); All && All->Active())
    for (All->First(); !All->Eof(); All->Next()) Candidates.insert(All->FieldByName(AvailField::Id)->AsInteger());
  for (int32_t Id : Candidates) {
    const Variant Hotel(Id);
    // The condition before the question mark is the whole "tour chosen and points loaded". If the
    // points failed to load, only the available list is asked.
    if (TourChosen && vkcTourPointLoadBox->IsLoaded() ? !IsHotelAllowedForTourPoint(Hotel) : !IsHotelAllowed(Hotel)) continue;
    Items.emplace_back(Id, ReferenceNameOf("cdsHotelLookup", Hotel));
  }
  Hotels.Fill(Items);
  // With a tour an empty hotel means all the tour's hotels.
  if (auto* Line = qobject_cast<QLineEdit*>(epHotelid->InnerControl())) Line->setPlaceholderText(TourChosen ? "(Все)" : "");
}

// In range mode the dates are first written to the parameters, so the inherited checks see the
// full span that trips may cover. Starts from 1 to 10 June with stays of up to 14 days give 1 June
// to 24 June.
void TvkoAbodePlacesAvailabilityViewFrame::ValidateParams() {
  TDataSet* P = DataFrameParams();
  if (BeginDateMode()) {
    TvkoOrderBookPeriodBox* B = vkoOrderBookPeriodBox;
    // All four values must be present before CheckDurations looks at the durations.
    for (TgarCustomEdit* E : {B->deBeginDate, B->deEndDate, B->seMinDuration, B->seMaxDuration}) GetRequiredEditValue(E);
    B->CheckDurations();
    // The trip runs from the first start date to the last one's longest stay.
    if (!IsParamsEditing()) P->Edit();
    P->FieldByName(AvailField::BeginDate)->SetValue(Variant(TDateTime(DayOf(B->BeginDate()))));
    P->FieldByName(AvailField::EndDate)->SetValue(Variant(TDateTime(DayOf(B->EndDate()) + VarToIntDef(B->MaxDuration(), 0))));
  }
  TvkoPlacesAvailabilityViewFrame::ValidateParams();
  vkcTouristTypesEditBox->CheckValues();
  // The search needs something to narrow it: without a tour a hotel is required, unless
  // IsHotelOptional lifts that.
  if (P->FieldByName(AvailField::TourId)->IsNull() && !IsHotelOptional()) GetRequiredEditValue(epHotelid);
}

// Gathers the search request from the parameter fields and the controls. In range mode the dates
// are read from the range box, because the EndDate field then holds the end of the longest stay:
// for starts from 1 to 10 June and 14 days it says 24 June, while the request must end on 10 June.
std::unique_ptr<TvkcResourceLoadBoxParams> TvkoAbodePlacesAvailabilityViewFrame::GetLoadBoxParams() {
  TDataSet* P = DataFrameParams();
  auto Value = [P](const char* Name) { return P->FieldByName(Name)->Value(); };
  const bool Range = BeginDateMode();
  Variant Begin = Value(AvailField::BeginDate), End = Value(AvailField::EndDate);
  if (Range) {
    Begin = Variant(TDateTime(DayOf(vkoOrderBookPeriodBox->BeginDate())));
    // The box searches starts up to the last start date; the stays' own lengths lie in its durations.
    End = Variant(TDateTime(DayOf(vkoOrderBookPeriodBox->EndDate())));
  }
  // A range is searched exactly as entered, with 0 additional days. A trip period gets the default
  // number.
  auto R = std::make_unique<TvkoAbodeReservationLoadBoxParams>(Begin, Value(AvailField::TourId), Value(AvailField::HotelId),
                                                               Range ? 0 : GetDefaultAdditionalDays(), End);
  R->TourPointId = Value(AvailField::TourPointId);
  R->DirectionId = Value(AvailField::DirectionId);
  R->TourProductType = Value(AvailField::TourProductType);
  R->TouragencyId = GetSearchTouragencyId();
  R->NoZero = cbNoZeroMode->isChecked();
  R->WithByRequest = cbWithByRequestMode->isChecked();
  // Durations go along only with a range. For a trip period they stay as the parameters object
  // made them.
  if (Range) R->MinDuration = vkoOrderBookPeriodBox->MinDuration(), R->MaxDuration = vkoOrderBookPeriodBox->MaxDuration();
  R->TouristAgeArray = TouristAgeArray(vkcTouristTypesEditBox->Adults(), vkcTouristTypesEditBox->GetChildAges());
  // Prices in the customer's terms: its price list, currency and exchange rule.
  try {
    std::shared_ptr<IvkoEnvironment> Env = GetCustomerEnvironment();
    R->PriceListId = Env->GetPriceListId(), R->CurrencyId = Env->GetCurrencyId(), R->ExchangeRuleId = Env->GetExchangeRuleId();
  } catch (const std::exception&) {
    // Without an environment the box refuses with its pricing message.
  }
  // A date missing is the period box's to tell.
  if (!R->IsValid() && !VarIsEmptyValue(R->BeginDate) && !VarIsEmptyValue(R->EndDate)) throw Exception(PeriodTooLongText);
  return R;
}

bool TvkoAbodePlacesAvailabilityViewFrame::OpenData() {
  // The board gets its own copy of the tourists when the search opens, so later edits in the panel
  // do not reach it before the next search.
  Board->Adults = vkcTouristTypesEditBox->Adults();
  Board->ChildAges = vkcTouristTypesEditBox->GetChildAges();
  return TvkoPlacesAvailabilityViewFrame::OpenData();
}

void TvkoAbodePlacesAvailabilityViewFrame::ShowBoard() {
  // The columns are settled first, so the refresh meets the final set.
  ShowGroupBlockColumn();
  Board->RefreshBoard();
}

// Keeps the block column in step with the loaded data: present when there are block groups, absent
// otherwise. Repeated calls do not add it twice, since nothing is done when the column already
// matches.
void TvkoAbodePlacesAvailabilityViewFrame::ShowGroupBlockColumn() {
  TvkoReservationBoardLoadBox* Box = GetBoardLoadBox();
  TDataSet* Groups = Box ? Box->GetAbodeBlockGroupDataSource() : nullptr;
  const bool Shown = Groups && !Groups->IsEmpty();
  std::vector<TgarFixedColumn>& Columns = Board->ResourceGridView->FixedColumns;
  auto Named = [&Columns](const char* Field) {
    return std::find_if(Columns.begin(), Columns.end(), [Field](const TgarFixedColumn& C) { return C.FieldName == Field; });
  };
  const auto Block = Named(AvailField::GroupBlockShortName);
  if (Shown == (Block != Columns.end())) return;
  if (!Shown) {
    Columns.erase(Block);
    return;
  }
  // Placed right after the quota column, or last if there is none: A, QuotaName, B becomes A,
  // QuotaName, block, B. Inserting invalidates the iterators found before, so none is used
  // afterwards.
  const auto Quota = Named("QuotaName");
  Columns.insert(Quota == Columns.end() ? Columns.end() : Quota + 1, TgarFixedColumn{AvailField::GroupBlockShortName, "Блок", 90});
}

// Groups the rows by hotel, but only when the search was not for a single one. Clearing the group
// field removes a grouping left by an earlier search.
void TvkoAbodePlacesAvailabilityViewFrame::BeforeBoardShown() {
  TgarBoardView* Rows = Board->ResourceGridView;
  TDataSet* P = DataFrameParams();
  if (P && P->Active() && !P->FieldByName(AvailField::HotelId)->IsNull()) {
    Rows->GroupFieldName.clear();
    return;
  }
  Rows->GroupFieldName = AvailField::HotelId;
  Rows->GroupCaption = "Объект размещения";
  Rows->GroupText = [](TDataSet* Line) {
    const Variant Hotel = Line->FieldByName(AvailField::HotelId)->Value();
    std::string Name = ReferenceNameOf("cdsHotelLookup", Hotel);
    // A hotel missing from the lookup is named by the row's own field, if the row has one.
    if (Name.empty())
      if (TField* Own = Line->FindField(AvailField::HotelName)) Name = Own->AsString();
    return QString::fromStdString(Name);
  };
}

// 1 opens all the groups in AfterBoardShown and any other value closes them, so a range of start
// dates begins with its hotels unfolded and a trip period with them folded.
int32_t TvkoAbodePlacesAvailabilityViewFrame::GetGroupExpandMode() { return BeginDateMode() ? 1 : 2; }

// BoardShown is raised before the filter is applied, as FilterBoardRecord passes every row until
// then. The groups are folded or unfolded last, because applying the filter lays the rows out
// again.
void TvkoAbodePlacesAvailabilityViewFrame::AfterBoardShown() {
  BeforeBoardShown();
  BoardShown = true;
  ApplyRowFilter();
  TgarBoardView* Rows = Board->ResourceGridView;
  if (Rows->HasGroups()) Rows->SetAllGroupsExpanded(GetGroupExpandMode() == 1);
}

// Decides by the lowest bit of the row's flags: 5 keeps the row, 4 hides it. A row without a
// record stays visible.
bool TvkoAbodePlacesAvailabilityViewFrame::FilterBoardRecord(int32_t RowKey) const {
  if (!BoardShown) return true;
  const TgarRecordInfo* Info = Board->HotelGrid()->GetRecordInfo(RowKey, false);
  return !Info || (Info->Flags & 1) != 0;
}

// Setting the same data set again makes the view lay out its rows anew through RowFilter. Nothing
// happens while the board has no loaded rows.
void TvkoAbodePlacesAvailabilityViewFrame::ApplyRowFilter() {
  TvkcHotelReservationGrid* G = Board->HotelGrid();
  if (!G || !G->ReservationData || !G->ReservationData->RowsDataSet) return;
  G->BeginUpdate();
  try {
    // The rows again, then their cells (the cells are kept by row).
    G->SetRowDataSet(G->ReservationData->RowsDataSet);
    G->PaintItems();
  } catch (...) {
    // Each BeginUpdate needs its EndUpdate, on failure too, before the exception goes on to the
    // caller.
    G->EndUpdate();
    throw;
  }
  G->EndUpdate();
}

// Ties each view's class to a name given as text. The compiler does not check these names, so a
// renamed class must be changed here in both places.
void RegisterPlacesAvailabilityViews() {
  // The menu's hotel search is the view with the search filters; an agency's user gets its own page.
  RegisterAgencyAwareView<TvkoAbodePlacesAvailabilityExViewFrame, TzepAbodePlacesAvailabilityViewFrame>(
      "TvkoAbodePlacesAvailabilityExViewFrame", "TzepAbodePlacesAvailabilityViewFrame");
  RegisterExecutiveFrameClass<TvkoAbodePlacesAvailabilityViewFrame>("TvkoAbodePlacesAvailabilityViewFrame");
  RegisterExecutiveFrameClass<TzepAbodeBlocksViewFrame>("TzepAbodeBlocksViewFrame");
}

// Adds an accommodation order for the header's hotel to the order book. The results list itself is
// not used.
IvkoReservationResultsReceiver* TvkoAbodePlacesAvailabilityViewFrame::FillResourceFilter(const TvkoReservationResultsList&,
                                                                                         IvkoOrderBookEditing& OrderBook,
                                                                                         TDataSet& Header) {
  IInterface* Order = nullptr;
  OrderBook.AddAbodeOrder(FieldValueOrNull(Header, "HotelId"), Order);
  // Gives null if no order was handed back or if the order does not receive reservation results,
  // so the caller must check.
  return dynamic_cast<IvkoReservationResultsReceiver*>(Order);
}
