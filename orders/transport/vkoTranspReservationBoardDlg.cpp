/*
 * Shows seat availability for a trip on two boards, outbound and return, next to a tab with an
 * offer search, and turns the user's choice into trip records. One loaded packet feeds everything:
 * its lines become FLines and the grid rows, its cells become the grid cells. New row and cell
 * sets wait in FPending until the grids have been loaded with them, and only then replace the sets
 * in FRows and FCells. Each change of selection, tab or round-trip mode ends in UpdateOrderButton,
 * while the full check of the choice is left to ChosenTrips.
 */
#include "orders/transport/vkoTranspReservationBoardDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QDate>
#include <QDateEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "orders/transport/vkoTranspCacheTableLoadBx.h"
#include "orders/transport/vkoTranspReferenceLoad.h"
#include "boards/grid/garDateQuantumGrid.h"
#include "framework/garDBClient.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/transport/vkoTranspReservationInfoDlg.h"
#include "orders/transport/vkoTranspSeatGrid.h"
#include "controls/pulDialogs.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protTransport.h"

namespace BookField = protOrderBook::Field;
namespace TranspField = protTransport::Field;

namespace {

using vko_fields::ValueOf;

// Classes other than 1 and 2 are shown by number, so 5 reads "Класс 5".
std::string ClassText(const Variant& Class) {
  switch (VarToIntOrZero(Class)) {
    case 1: return "Эконом";
    case 2: return "Бизнес";
    default: return "Класс " + VarToTextDef(Class, "");
  }
}

// A port's name in the user's language, from the tourism lookup (its id when there is none).
std::string PortName(const Variant& Id) {
  if (VarIsEmptyValue(Id)) return std::string();
  TpulCustomClientDataSet* L = FindVkcLookup("cdsPortLookup");
  if (!L) return VarToStr(Id);
  // The lookup is opened on first use. The name is then sought in steps: the multilanguage name,
  // else the short name.
  if (!L->Active()) L->Open();
  const Variant Name = L->FindField(BookField::Name_multilanguage) ? L->Lookup(TranspField::Id, Id, "Name_multilanguage") : Variant::Null();
  if (VarIsEmptyValue(Name)) return VarToStr(L->Lookup(TranspField::Id, Id, "ShortName"));
  try {
    return WideToUtf8(GetMLText(Name, VkcCurrentLanguage()));
  } catch (const std::exception&) {
    // A name that GetMLText cannot read is shown as it is stored instead of failing the hint.
    return VarToStr(Name);
  }
}

// The cell fields of the board provider the grid reads, in its order.
const std::pair<const char*, TFieldType> CellFields[] = {
    {"Id", ftInteger},           {"FirstLevelId", ftInteger},         {"DepartureDate", ftDateTime},
    {"SeatQuantity", ftInteger}, {"CanByRequest", ftInteger},         {"StopSaledSeatQuantity", ftInteger},
    {"ZeroQuantityQuota", ftBoolean}, {"EnabledQuotaQuantity", ftInteger}, {"HasStopSaled", ftInteger},
    {"HasByRequestAfterStopSale", ftInteger}, {"TouristTypeAvailId", ftInteger}, {"TripTimetableId", ftInteger},
    {"HasRemoting", ftInteger},  {"DepartureTime", ftDateTime},       {"ArrivalTime", ftDateTime}};

}  // namespace

TvkoTranspBoardHook& TranspBoardHook() {
  // One hook shared by the whole process: while it is set, each board load takes its packet from
  // it.
  static TvkoTranspBoardHook Hook;
  return Hook;
}

TvkoTranspReservationBoardDialog::TvkoTranspReservationBoardDialog(QWidget* Parent, const TvkoTranspGridMaker& MakeGrid)
    : QDialog(Parent) {
  setObjectName("vkoTranspReservationBoardDialog");
  setWindowTitle("Наличие мест перевозки");
  resize(1000, 560);
  auto* Outer = new QVBoxLayout(this);
  tcMain = new QTabBar(this);
  tcMain->setObjectName("tcMain");
  tcMain->addTab("Наличие мест");
  tcMain->addTab("Список предложений");
  Outer->addWidget(tcMain);
  pBoard = new QWidget(this);
  pBoard->setObjectName("pBoard");
  Outer->addWidget(pBoard, 1);
  vkoTranspCacheTableLoadBox = new TvkoTranspCacheTableLoadBox(this);
  vkoTranspCacheTableLoadBox->hide();
  // The offer search asks its host for the book's and the order's parameters.
  vkoTranspCacheTableLoadBox->OnGetParams = [this] {
    // Without a host handler the search gets default parameters, so the box can be used on its
    // own.
    return OnGetCacheTableLoadParams ? OnGetCacheTableLoadParams() : TvkoTranspCacheTableLoadParams();
  };
  Outer->addWidget(vkoTranspCacheTableLoadBox, 1);
  auto* L = new QVBoxLayout(pBoard);
  L->setContentsMargins(0, 0, 0, 0);
  auto* Top = new QHBoxLayout;
  lThere = new QLabel("Туда:", this);
  cbTurnAround = new QCheckBox("Туда и обратно", this);
  cbTurnAround->setObjectName("cbTurnAround");
  Top->addWidget(lThere, 1);
  Top->addWidget(cbTurnAround);
  L->addLayout(Top);
  // Builds one direction: the view, the grid over it and the grid's handlers. MakeGrid is captured
  // by reference, which is sound only because the lambda runs inside this constructor and is not
  // stored. The handlers, which do outlive it, capture just the dialog.
  auto Board = [this, &MakeGrid](const char* Name, std::unique_ptr<TvkoTranspReservationGrid>& Grid, bool Back) {
    auto* V = new TgarBoardView(this);
    V->setObjectName(Name);
    V->FixedColumns = {{"TripName", "Рейс", 80}, {"ClassName", "Класс", 80}};
    V->ColumnWidth = 34;
    Grid = MakeGrid ? MakeGrid(V, Back) : std::make_unique<TvkoTranspReservationGrid>(V);
    Grid->Init();
    Grid->Now = OrderBookNowUTC().Value;
    Grid->OnChange = [this](TgarDateQuantumGrid*) { UpdateOrderButton(); };
    Grid->OnRowHint = [this](const TvkoTranspSeatItem& Item) {
      TvkoTranspSeatHintRow Row;
      // A row id that FLines does not know gives a hint row with Present unset.
      const TLine* Line = LineOf(Item.RowId);
      if (!Line) return Row;
      Row.Present = true;
      Row.NowDatetime = Line->NowDatetime;
      // The trip's ports from the board's timetable details.
      if (TDataSet* Details = cdsBoard.Active() ? GetNestedDataSet(cdsBoard, TranspField::RBtripdetail) : nullptr) {
        // The trip's timetable is found by a plain scan that stops at the first match; without one
        // the hint keeps HasTimetable unset. The times come from the cell, only the ports from the
        // details.
        for (Details->First(); !Details->Eof(); Details->Next())
          if (VarToIntOrZero(ValueOf(Details, TranspField::TripTimetableId)) == Item.Cell.TripTimetableId) {
            Row.HasTimetable = true;
            Row.TimetableText = TranspTimetableText(PortName(ValueOf(Details, TranspField::DeparturePortId)), std::string(),
                                                    Item.Cell.DepartureTime, PortName(ValueOf(Details, TranspField::ArrivalPortId)),
                                                    std::string(), Item.Cell.ArrivalTime);
            break;
          }
      }
      return Row;
    };
    return V;
  };
  gThere = Board("gThere", FThereGrid, false);
  L->addWidget(gThere, 1);
  lBack = new QLabel("Обратно:", this);
  L->addWidget(lBack);
  gBack = Board("gBack", FBackGrid, true);
  L->addWidget(gBack, 1);
  auto* B = new QHBoxLayout;
  bReserve = new QPushButton("Забронировать", this);
  bReserve->setObjectName("bReserve");
  bCancel = new QPushButton("Закрыть", this);
  bCancel->setObjectName("bCancel");
  bReservationInfo = new QPushButton("Информация о бронировании", this);
  bReservationInfo->setObjectName("bReservationInfo");
  B->addWidget(bReservationInfo);
  B->addStretch(1);
  B->addWidget(bReserve);
  B->addWidget(bCancel);
  Outer->addLayout(B);
  bReserve->setText("Просмотр стоимости и оформление заказа ");
  connect(cbTurnAround, &QCheckBox::toggled, this, [this](bool On) { SetRoundTrip(On); });
  connect(tcMain, &QTabBar::currentChanged, this, [this](int Index) { SetTab(Index); });
  // The order button follows the chosen offer (a search chooses its first one).
  connect(vkoTranspCacheTableLoadBox->gvOffer, &QTableWidget::itemSelectionChanged, this, [this] { UpdateOrderButton(); });
  connect(vkoTranspCacheTableLoadBox->bFind, &QPushButton::clicked, this, [this] { UpdateOrderButton(); });
  // ChosenTrips warns the user itself and returns false, and the dialog then stays open. The two
  // records are dropped here, as the call only decides whether to close.
  connect(bReserve, &QPushButton::clicked, this, [this] {
    TvkoTripRecord Out, Back;
    if (ChosenTrips(Out, Back)) accept();
  });
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(bReservationInfo, &QPushButton::clicked, this, [this] { ShowInfoOfChosenCell(); });
  // Comes last because it touches the return board, the offer box and the order button, all of
  // which must exist by now. It starts the dialog in one-way mode.
  SetRoundTrip(false);
}

TvkoTranspReservationBoardDialog::~TvkoTranspReservationBoardDialog() {
  // The grids go before their views and the datasets they read.
  FThereGrid.reset();
  FBackGrid.reset();
  // The waiting sets are dropped after both grids, which may have been given them through
  // DataSets.
  for (auto& Pending : FPending) Pending.reset();
}

TvkoTranspReservationGrid& TvkoTranspReservationBoardDialog::Grid(bool Back) const { return Back ? *FBackGrid : *FThereGrid; }

// Only the two board dates are sent as date and time; the ids are all integers. A new parameter of
// another type has to be named in the type function too.
Variant LoadTranspBoard(const TvkoTranspBoardParams& P) {
  std::vector<std::pair<std::string, Variant>> Params = {
      {"TourId", P.TourId}, {"TourPointId", P.TourPointId}, {"TransportTypeId", P.TransportTypeId},
      {"TransportClassId", P.TransportClassId}, {"DeparturePointId", P.DeparturePointId}, {"DeparturePortId", P.DeparturePortId},
      {"ArrivalPointId", P.ArrivalPointId}, {"ArrivalPortId", P.ArrivalPortId}, {"BoardBeginDate", Variant(TDateTime(P.BeginDate))},
      {"BoardEndDate", Variant(TDateTime(P.EndDate))}, {"TouragencyId", P.TouragencyId}};
  return LoadTranspReferenceData(
      "vko_TranspReservationBoardLoad", Params,
      [](const std::string& Name) { return Name == TranspField::BoardBeginDate || Name == TranspField::BoardEndDate ? ftDateTime : ftInteger; },
      TranspBoardHook());
}

// Runs both halves of a load at once. They are separate so that the data can be read first and the
// grids filled later, with the sets that DataSets returns.
void TvkoTranspReservationBoardDialog::Load(const TvkoTranspBoardParams& P) {
  LoadData(P);
  LoadGrids(P.BeginDate, P.EndDate, DataSets());
}

void TvkoTranspReservationBoardDialog::LoadData(const TvkoTranspBoardParams& P) {
  FParams = P;
  // Fetched before the old packet is given up, so a load that raises leaves cdsBoard and FLines as
  // they were.
  const Variant Data = LoadTranspBoard(P);
  // The grids read the rows and cells built for them before until they are loaded again.
  for (auto& Pending : FPending) Pending.reset();
  // Nested sets opened over the old packet must be released before that packet is closed under
  // them.
  ReleaseOwnedNestedDataSets(&cdsBoard);
  cdsBoard.Close();
  cdsBoard.SetData(Data);
  cdsBoard.Open();
  // FLines keeps the packet's order, and the line numbers that callers pass count along it,
  // separately for each direction.
  FLines.clear();
  TDataSet* Lines = GetNestedDataSet(cdsBoard, TranspField::RBlines);
  for (Lines->First(); !Lines->Eof(); Lines->Next())
    FLines.push_back({ValueOf(Lines, TranspField::Id), ValueOf(Lines, TranspField::TripId), ValueOf(Lines, TranspField::TransportClassId), ValueOf(Lines, TranspField::CarrierId),
                      ValueOf(Lines, TranspField::NowDatetime), VarToBoolOrFalse(ValueOf(Lines, TranspField::IsBack))});
  BuildDataSets(false);
  BuildDataSets(true);
}

// The order is fixed: outbound rows, outbound cells, return rows, return cells. A set still
// waiting in FPending is preferred to the one in use, so right after LoadData this returns the new
// data. The pointers stay owned by the dialog.
TgarDataSetArray TvkoTranspReservationBoardDialog::DataSets() const {
  TgarDataSetArray Sets;
  for (int K = 0; K < 2; ++K) {
    Sets.push_back(FPending[2 * K] ? FPending[2 * K].get() : FRows[K].get());
    Sets.push_back(FPending[2 * K + 1] ? FPending[2 * K + 1].get() : FCells[K].get());
  }
  return Sets;
}

// Takes the four sets in the order of DataSets. Fewer than four leave both grids untouched, and a
// direction with a missing set is skipped.
void TvkoTranspReservationBoardDialog::LoadGrids(double BeginDate, double EndDate, const TgarDataSetArray& Sets) {
  if (Sets.size() < 4) return;
  TgarReservationBoardParams P;
  P.BeginDate = std::floor(BeginDate);
  P.EndDate = std::floor(EndDate);
  for (const bool Back : {false, true}) {
    const size_t K = Back ? 2 : 0;
    if (!Sets[K] || !Sets[K + 1]) continue;
    Grid(Back).LoadBoard(P, {Sets[K], Sets[K + 1]});
  }
  // The grids read the new rows and cells now: the old ones may go.
  for (int K = 0; K < 2; ++K) {
    // Only a waiting set that was really passed in is promoted. The move frees the previous set,
    // so it must not happen before LoadBoard has switched the grid to the new one.
    if (FPending[2 * K] && Sets[size_t(2 * K)] == FPending[2 * K].get()) FRows[K] = std::move(FPending[2 * K]);
    if (FPending[2 * K + 1] && Sets[size_t(2 * K + 1)] == FPending[2 * K + 1].get()) FCells[K] = std::move(FPending[2 * K + 1]);
  }
}

// Splits the packet into what one grid reads. Rows are made first, since the cells are then
// collected row by row in the order of those rows.
void TvkoTranspReservationBoardDialog::BuildDataSets(bool Back) {
  const int K = Back ? 1 : 0;
  // The rows of the direction: one per trip and class.
  auto Rows = std::make_unique<TpulClientDataSet>();
  Rows->FieldDefs().Add("Id", ftInteger);
  Rows->FieldDefs().Add("TripName", ftString, 40);
  Rows->FieldDefs().Add("ClassName", ftString, 40);
  Rows->CreateDataSet();
  TDataSet* Lines = GetNestedDataSet(cdsBoard, TranspField::RBlines);
  for (Lines->First(); !Lines->Eof(); Lines->Next()) {
    // Lines of the other direction are passed over, and with them their cells, which are sought
    // only for rows made here.
    if (VarToBoolOrFalse(ValueOf(Lines, TranspField::IsBack)) != Back) continue;
    Rows->Append();
    Rows->FieldByName(BookField::Id)->SetValue(ValueOf(Lines, TranspField::Id));
    Rows->FieldByName(TranspField::TripName)->SetValue(Variant(VarToTextDef(ValueOf(Lines, TranspField::TripName), "")));
    Rows->FieldByName("ClassName")->SetValue(Variant(ClassText(ValueOf(Lines, TranspField::TransportClassId))));
    Rows->Post();
  }
  // Its cells, numbered row by row as the grid keeps them.
  auto Cells = std::make_unique<TpulClientDataSet>();
  for (const auto& [Name, Type] : CellFields) Cells->FieldDefs().Add(Name, Type);
  Cells->CreateDataSet();
  TDataSet* Source = GetNestedDataSet(cdsBoard, TranspField::RBcells);
  // Numbering starts at 1 and runs on across rows: if the first row has three days and the second
  // two, their cells get 1 to 3 and 4 to 5.
  int32_t Id = 0;
  for (Rows->First(); !Rows->Eof(); Rows->Next()) {
    const int32_t Row = VarToIntOrZero(Rows->FieldByName(BookField::Id)->Value());
    // Bookmarks are gathered with their dates, so the days can be put in order without sorting the
    // source set itself.
    std::vector<std::pair<double, TBookmark>> Days;
    for (Source->First(); !Source->Eof(); Source->Next())
      if (VarToIntOrZero(ValueOf(Source, TranspField::FirstLevelId)) == Row)
        Days.push_back({VarToFloatOrZero(ValueOf(Source, TranspField::DepartureDate)), Source->GetBookmark()});
    // The stable sort keeps cells of equal date in the packet's order.
    std::stable_sort(Days.begin(), Days.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    for (const auto& [Date, Mark] : Days) {
      Source->GotoBookmark(Mark);
      Cells->Append();
      // A field the packet does not have is left unset in the cell instead of raising an error.
      for (const auto& [Name, Type] : CellFields)
        if (TField* F = Source->FindField(Name)) Cells->FieldByName(Name)->SetValue(F->Value());
      // Must follow the copy loop, which has just written the packet's own Id into this field.
      Cells->FieldByName(BookField::Id)->SetValue(Variant(++Id));
      Cells->Post();
    }
  }
  // Stored as waiting, not as current, because the grid may still be reading the previous sets.
  FPending[2 * K] = std::move(Rows);
  FPending[2 * K + 1] = std::move(Cells);
}

// The pointer leads into FLines and is good only until the next LoadData rebuilds it.
const TvkoTranspReservationBoardDialog::TLine* TvkoTranspReservationBoardDialog::LineOf(int32_t RowId) const {
  for (const TLine& L : FLines)
    if (VarToIntOrZero(L.Id) == RowId) return &L;
  return nullptr;
}

int32_t TvkoTranspReservationBoardDialog::RowIdOf(bool Back, int Line) const {
  int Seen = 0;
  for (const TLine& L : FLines)
    if (L.Back == Back && Seen++ == Line) return VarToIntOrZero(L.Id);
  return -1;
}

int TvkoTranspReservationBoardDialog::RowCount(bool Back) const {
  return static_cast<int>(std::count_if(FLines.begin(), FLines.end(), [Back](const TLine& L) { return L.Back == Back; }));
}

int TvkoTranspReservationBoardDialog::DayCount() const {
  // Both end days count: the 10th to the 16th make 7 days. A period that ends before it begins
  // gives 0, not a negative number.
  return static_cast<int>(std::max(0.0, std::floor(FParams.EndDate) - std::floor(FParams.BeginDate) + 1));
}

std::string TvkoTranspReservationBoardDialog::CellText(bool Back, int Line, int Day) const {
  // Day is an offset from the board's first day, so 0 is the begin date itself. A place without a
  // cell gives an empty text.
  const TvkoTranspSeatItem* Item = Grid(Back).ItemAt(RowIdOf(Back, Line), std::floor(FParams.BeginDate) + Day);
  return Item ? Item->GetCaption() : std::string();
}

std::string TvkoTranspReservationBoardDialog::CellHint(bool Back, int Line, int Day) const {
  const TvkoTranspSeatItem* Item = Grid(Back).ItemAt(RowIdOf(Back, Line), std::floor(FParams.BeginDate) + Day);
  return Item ? Item->GetHintText() : std::string();
}

void TvkoTranspReservationBoardDialog::SetRoundTrip(bool Value) {
  // Setting the box fires toggled, which enters this method again with the same value; the
  // comparison ends the recursion there.
  if (cbTurnAround->isChecked() != Value) cbTurnAround->setChecked(Value);
  lBack->setVisible(Value);
  gBack->setVisible(Value);
  vkoTranspCacheTableLoadBox->SetRoundTripMode(Value);
  UpdateOrderButton();
}

// Chooses a cell as a click would, by row and day offset. Missing and disabled cells are refused
// before the selection is touched.
bool TvkoTranspReservationBoardDialog::Choose(bool Back, int Line, int Day) {
  TvkoTranspReservationGrid& G = Grid(Back);
  TvkoTranspSeatItem* Item = G.ItemAt(RowIdOf(Back, Line), std::floor(FParams.BeginDate) + Day);
  if (!Item || Item->IsDisabled()) return false;
  // Selection works on a range of cell ids, so the same id at both ends picks a single cell.
  G.SelectItemsAndRepaint(Item->Id, Item->Id);
  UpdateOrderButton();
  // Asks the grid what it holds now, so true means that the selection really took place.
  return G.GetSelectedItem() == Item;
}

bool TvkoTranspReservationBoardDialog::OfferTabShown() const { return tcMain->currentIndex() == 1; }

void TvkoTranspReservationBoardDialog::SetTab(int Index) {
  // Switching the tab bar fires currentChanged and leads back here; by then the index agrees and
  // the inner call goes straight on.
  if (tcMain->currentIndex() != Index) tcMain->setCurrentIndex(Index);
  const bool Offers = Index == 1;
  pBoard->setVisible(!Offers);
  bReservationInfo->setVisible(!Offers);
  vkoTranspCacheTableLoadBox->setVisible(Offers);
  // The search's days start from the board's period.
  if (Offers) {
    // Day zero of the date numbers used here, so whole days can be added to it to get a calendar
    // date.
    const QDate Epoch(1899, 12, 30);
    TvkoTranspCacheTableLoadParams P = OnGetCacheTableLoadParams ? OnGetCacheTableLoadParams() : TvkoTranspCacheTableLoadParams();
    // The host's dates win when they are set; each one that is zero falls back to the board's
    // period separately.
    const double Begin = P.BeginDate > 0 ? P.BeginDate : FParams.BeginDate, End = P.EndDate > 0 ? P.EndDate : FParams.EndDate;
    // The editors hold no date of their own until the tab is first shown.
    if (!FOfferDatesSet) {
      vkoTranspCacheTableLoadBox->deDateFrom->setDate(Epoch.addDays(qint64(std::floor(Begin))));
      // The last day is filled only for a round trip. Since the flag below is set either way,
      // dates the user edits later survive a change of tabs.
      if (cbTurnAround->isChecked()) vkoTranspCacheTableLoadBox->deDateTill->setDate(Epoch.addDays(qint64(std::floor(End))));
      FOfferDatesSet = true;
    }
  }
  UpdateOrderButton();
}

// A quick test for the button: it asks only whether something is selected. Whether the return date
// fits is checked in ChosenTrips, where a warning can be shown.
bool TvkoTranspReservationBoardDialog::CanOrder() const {
  if (OfferTabShown()) return vkoTranspCacheTableLoadBox->HasSelectedOffer();
  return Grid(false).GetSelectedItem() && (!cbTurnAround->isChecked() || Grid(true).GetSelectedItem());
}

void TvkoTranspReservationBoardDialog::UpdateOrderButton() {
  // The grids are built before the button and their OnChange calls this method, hence the test.
  if (bReserve) bReserve->setEnabled(CanOrder());
}

bool TvkoTranspReservationBoardDialog::ChosenTrips(TvkoTripRecord& Outbound, TvkoTripRecord& Return) {
  // Both records are cleared first, so nothing from an earlier call remains in them. Use them only
  // when the result is true, as a refusal on the return side leaves Outbound filled.
  Outbound = TvkoTripRecord();
  Return = TvkoTripRecord();
  // On the offer tab the box delivers both records, and the date comparison below is not run for
  // them.
  if (OfferTabShown()) return vkoTranspCacheTableLoadBox->GetSelectedOffer(Outbound, Return) && Outbound.IsValid();
  Outbound = Chosen(false);
  if (!Outbound.IsValid()) return false;
  if (!cbTurnAround->isChecked()) return true;
  Return = Chosen(true);
  if (!Return.IsValid()) {
    ShowWarning("Выберите рейс обратно!");
    return false;
  }
  // Chosen cuts both dates to whole days, so a return on the day of departure passes and only an
  // earlier day is refused.
  if (Return.Date.AsDouble() < Outbound.Date.AsDouble()) {
    ShowWarning("Дата обратно не может быть раньше чем туда");
    return false;
  }
  return true;
}

// Joins the selected cell, which gives the date and the remote mark, with its line, which gives
// trip, class and carrier. Without a usable selection the record stays empty, and ChosenTrips
// recognises that by IsValid.
TvkoTripRecord TvkoTranspReservationBoardDialog::Chosen(bool Back) const {
  TvkoTripRecord T;
  const auto* Item = dynamic_cast<const TvkoTranspSeatItem*>(Grid(Back).GetSelectedItem());
  const TLine* Line = Item ? LineOf(Item->RowId) : nullptr;
  // Line is null whenever Item is, so testing it first also guards the use of Item.
  if (!Line || Item->IsDisabled()) return T;
  T.TourId = FParams.TourId;
  T.TripId = Line->TripId;
  T.TransportClassId = Line->ClassId;
  T.CarrierId = Line->CarrierId;
  T.Date = Variant(TDateTime(std::floor(Item->Cell.DepartureDate)));
  // A day of a remote quota is sold through its carrier's system: the seat dialog asks its fares.
  T.IsRemoting = Item->Cell.HasRemoting > 0;
  return T;
}

// Returns null when the place has no cell or its row is unknown. The dialog returned belongs to
// the board dialog and must not be deleted by the caller.
TvkoTranspReservationInfoDialog* TvkoTranspReservationBoardDialog::ShowReservationInfo(bool Back, int Line, int Day) {
  const TvkoTranspSeatItem* Item = Grid(Back).ItemAt(RowIdOf(Back, Line), std::floor(FParams.BeginDate) + Day);
  const TLine* Row = Item ? LineOf(Item->RowId) : nullptr;
  if (!Row) return nullptr;
  TvkoTranspInfoCell Cell;
  Cell.TripId = Row->TripId;
  Cell.TransportClassId = Row->ClassId;
  Cell.CarrierId = Row->CarrierId;
  // The board was loaded with the outbound points, so for a return trip departure and arrival are
  // swapped.
  Cell.DeparturePointId = Back ? FParams.ArrivalPointId : FParams.DeparturePointId;
  Cell.ArrivalPointId = Back ? FParams.DeparturePointId : FParams.ArrivalPointId;
  Cell.Date = std::floor(Item->Cell.DepartureDate);
  // One dialog for the cell: asked again, it comes to the front.
  if (FInfo && FInfo->IsSameRow(Cell)) {
    FInfo->showNormal();
    FInfo->raise();
    FInfo->activateWindow();
    return FInfo;
  }
  if (!FInfo) {
    // Created on first need as a child of this dialog and reused for other cells. It is not modal,
    // so the boards stay usable beside it.
    FInfo = new TvkoTranspReservationInfoDialog(this);
    FInfo->setModal(false);
  }
  FInfo->ShowRowInfo(Cell);
  return FInfo;
}

// Shows the outbound cell if one is chosen, else the return cell in round-trip mode. As it runs
// from a button click, errors are shown here, because an exception must not leave a Qt slot.
void TvkoTranspReservationBoardDialog::ShowInfoOfChosenCell() {
  try {
    for (bool Back : {false, true}) {
      if (Back && !cbTurnAround->isChecked()) break;
      const auto* Item = dynamic_cast<const TvkoTranspSeatItem*>(Grid(Back).GetSelectedItem());
      if (!Item) continue;
      // ShowReservationInfo takes a line number and a day offset, so the selected item is turned
      // back into both. The row id is matched against each line, and with a board that begins on
      // the 10th a cell of the 14th gives day 4.
      for (int Line = 0; Line < RowCount(Back); ++Line)
        if (RowIdOf(Back, Line) == Item->RowId) {
          ShowReservationInfo(Back, Line, static_cast<int>(std::floor(Item->Cell.DepartureDate) - std::floor(FParams.BeginDate)));
          return;
        }
    }
    // Reached when no cell is chosen in a direction that counts.
    ShowInformation("Выберите день рейса на доске");
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
}
