/*
 * Shows three lists of priced trips read from one packet and lets the user combine them into a new
 * choice of dates. LoadPacket reads the nested data sets into FTrips, fills the grids and makes a
 * first choice. From then on each tick goes through SelectTrip to FSelection, whose answer tells
 * RefreshSelection which description labels to rewrite. A row number means the same trip in FTrips
 * and in its grid, so the two must keep the same order. FShowing is set while the code itself
 * changes the grids, and the click handler ignores clicks during that time.
 */
#include "availability/ui/vkoTranspOfferPriceDynamicDlg.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "availability/ui/vkoAvailabilityUiTexts.h"
#include "controls/pulQtClock.h"
#include "framework/garDBClient.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "protocol/protTransport.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcReferenceNames.h"
#include "tourism/common/vkoCommonDm.h"
#include "protocol/protAvailability.h"
#include "protocol/protOrderBookData.h"

namespace AvailField = protAvailability::Field;
namespace BookField = protOrderBook::Field;

namespace {

using vko_availability_ui::Q;
using L = TvkoDynamicsList;

// These two arrays run in parallel: RefreshSelection takes the list and its refresh bit by the
// same index, so a change of order in one must be made in the other.
const L Lists[] = {L::Outbound, L::Return, L::Round};
const unsigned Bits[] = {vkoDynamicsOutboundBit, vkoDynamicsReturnBit, vkoDynamicsRoundBit};

// A missing field and a null value both give vkoNoTripDate, which SameDay never matches.
double Moment(TDataSet& D, const char* Field) {
  TField* F = D.FindField(Field);
  return F && !F->IsNull() ? F->AsFloat() : vkoNoTripDate;
}

std::string MomentText(double V) {
  // The fraction of the day becomes seconds: 45000.75 gives 0.75 * 86400 = 64800, shown as
  // 15.03.2023 18:00. Rounding matters because a fraction stored slightly too low would otherwise
  // be cut to 17:59.
  const QDateTime T = QDateTime(vko_availability_ui::ToDate(V), QTime(0, 0)).addSecs(static_cast<qint64>(std::lround((V - std::floor(V)) * 86400)));
  return T.toString("dd.MM.yyyy hh:mm").toStdString();
}

// Two missing dates do not count as the same day; without that test an offer with no return date
// would match trips that have none.
bool SameDay(double A, double B) { return A != vkoNoTripDate && B != vkoNoTripDate && std::floor(A) == std::floor(B); }

// The card rows of a one-way list.
enum { CardDate = 0, CardSelected = 1, CardCost = 2 };

}  // namespace

// The hook lives in a function-local static and is returned by reference, so callers assign to it.
// While it is empty, Load asks the server.
TvkoPriceDynamicsLoadHook& PriceDynamicsLoadHook() {
  static TvkoPriceDynamicsLoadHook Hook;
  return Hook;
}

// Builds all widgets for both kinds of search and then hides what a one-way search does not need.
// Empty offer dates are stored as vkoNoTripDate, so they highlight and preselect nothing. The
// grids stay empty until Load or LoadPacket is called.
TvkoTranspOfferPriceDynamicDialog::TvkoTranspOfferPriceDynamicDialog(QWidget* Owner, bool RoundTripWanted, bool OfferIsRoundTrip,
                                                                     const Variant& OfferOutbound, const Variant& OfferReturn,
                                                                     std::function<std::string(const Variant&)> TravelTime)
    : QDialog(Owner),
      FRoundTripWanted(RoundTripWanted),
      FOfferIsRoundTrip(OfferIsRoundTrip),
      FOfferOutbound(VarIsEmptyValue(OfferOutbound) ? vkoNoTripDate : static_cast<double>(VarToDateDef(OfferOutbound, TDateTime(vkoNoTripDate)))),
      FOfferReturn(VarIsEmptyValue(OfferReturn) ? vkoNoTripDate : static_cast<double>(VarToDateDef(OfferReturn, TDateTime(vkoNoTripDate)))),
      FTravelTime(std::move(TravelTime)) {
  setObjectName("vkoTranspOfferPriceDynamicDialog");
  setWindowTitle("Динамика цен");
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  setMinimumWidth(600);
  // Today is a whole day number on the same 30.12.1899 scale as the departures, so the two can be
  // compared after a floor.
  Today = static_cast<double>(QDate(1899, 12, 30).daysTo(ClockCurrentDate()));
  auto* Main = new QVBoxLayout(this);
  dgTourists = new QTableWidget(0, 2, this);
  dgTourists->setObjectName("dgTourists");
  dgTourists->setHorizontalHeaderLabels({"Тип туриста", "Кол-во"});
  dgTourists->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dgTourists->setSelectionMode(QAbstractItemView::NoSelection);
  dgTourists->setFocusPolicy(Qt::NoFocus);
  dgTourists->verticalHeader()->hide();
  dgTourists->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  dgTourists->setMaximumHeight(90);
  Main->addWidget(dgTourists);

  pcTrips = new QTabWidget(this);
  pcTrips->setObjectName("pcTrips");
  tsOneWayTrips = new QWidget(pcTrips);
  tsOneWayTrips->setObjectName("tsOneWayTrips");
  auto* OneWay = new QVBoxLayout(tsOneWayTrips);
  // The card grids are laid out sideways: three fixed rows, and one column for each trip, which
  // ShowList adds. The panel and grid members are passed by reference and are null until this
  // runs.
  auto MakeCards = [&](QWidget*& Panel, QTableWidget*& Grid, const char* PanelName, const char* GridName, const char* Caption) {
    Panel = new QWidget(tsOneWayTrips);
    Panel->setObjectName(PanelName);
    auto* Box = new QVBoxLayout(Panel);
    Box->setContentsMargins(0, 0, 0, 0);
    Box->addWidget(new QLabel(Caption, Panel));
    Grid = new QTableWidget(3, 0, Panel);
    Grid->setObjectName(GridName);
    Grid->setVerticalHeaderLabels({"Дата", "Выбрать", "Стоимость"});
    Grid->horizontalHeader()->hide();
    Grid->horizontalHeader()->setDefaultSectionSize(115);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setMinimumHeight(110);
    Box->addWidget(Grid);
    OneWay->addWidget(Panel);
  };
  MakeCards(pnlThere, gvTrips, "pnlThere", "gvTrips", "Рейсы туда:");
  MakeCards(pnlBack, gvBackTrips, "pnlBack", "gvBackTrips", "Рейсы обратно:");
  pcTrips->addTab(tsOneWayTrips, "Рейсы в одну сторону");
  tsRoudTrips = new QWidget(pcTrips);
  tsRoudTrips->setObjectName("tsRoudTrips");
  auto* RoundBox = new QVBoxLayout(tsRoudTrips);
  gvRoudTrips = new QTableWidget(0, 4, tsRoudTrips);
  gvRoudTrips->setObjectName("gvRoudTrips");
  gvRoudTrips->setHorizontalHeaderLabels({"Выбрать", "Дата туда", "Дата обратно", "Стоимость"});
  gvRoudTrips->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gvRoudTrips->verticalHeader()->hide();
  gvRoudTrips->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  RoundBox->addWidget(gvRoudTrips);
  pcTrips->addTab(tsRoudTrips, "Рейсы туда и обратно");
  Main->addWidget(pcTrips, 1);

  for (QLabel** Label : {&lThere, &lBack, &lTotalCost}) {
    *Label = new QLabel(this);
    (*Label)->setWordWrap(true);
    Main->addWidget(*Label);
  }
  lThere->setObjectName("lThere"), lThere->setText("Туда:");
  lBack->setObjectName("lBack"), lBack->setText("Обратно:");
  lTotalCost->setObjectName("lTotalCost"), lTotalCost->setText("Общая стоимость:");
  auto* Buttons = new QHBoxLayout();
  Buttons->addStretch();
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  // Nothing is chosen yet; RefreshSelection enables the button once the selection holds a trip.
  bOK->setEnabled(false);
  bCancel = new QPushButton("Отмена", this);
  bCancel->setObjectName("bCancel");
  Buttons->addWidget(bOK);
  Buttons->addWidget(bCancel);
  Main->addLayout(Buttons);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

  // A one-way search shows no return trips and no round trips.
  if (!FRoundTripWanted) {
    // The hidden widgets still exist and are still filled, so ShowList and RefreshSelection need
    // no branch for a one-way search.
    lBack->clear();
    lBack->hide();
    pnlBack->hide();
    // Index 1 is the round-trip tab because it was added second.
    pcTrips->setTabVisible(1, false);
  }
  const int Height = FRoundTripWanted ? 590 : 435;
  setMinimumHeight(Height);
  resize(720, Height);
  pcTrips->setMinimumHeight(FRoundTripWanted ? 290 : 137);

  // A tick in a card or in the round-trip table chooses that trip.
  auto OnClick = [this](L List) {
    return [this, List](int Row, int Column) {
      if (FShowing) return;
      const bool Round = List == L::Round;
      const int Index = Round ? Row : Column;
      // In the card grids the column is the trip and row 1 holds the tick; in the round-trip table
      // the row is the trip and column 0 holds it. Clicks on other cells change nothing.
      if ((Round ? Column : Row) != (Round ? 0 : CardSelected)) return;
      QTableWidgetItem* Item = Round ? gvRoudTrips->item(Row, 0) : Grid(List)->item(CardSelected, Column);
      if (!Item) return;
      SelectTrip(List, Index, Item->checkState() != Qt::Checked);
    };
  };
  connect(gvTrips, &QTableWidget::cellClicked, this, OnClick(L::Outbound));
  connect(gvBackTrips, &QTableWidget::cellClicked, this, OnClick(L::Return));
  connect(gvRoudTrips, &QTableWidget::cellClicked, this, OnClick(L::Round));
}

QTableWidget* TvkoTranspOfferPriceDynamicDialog::Grid(L List) const {
  return List == L::Outbound ? gvTrips : List == L::Return ? gvBackTrips : gvRoudTrips;
}

void TvkoTranspOfferPriceDynamicDialog::SetTourists(const std::vector<std::pair<Variant, int32_t>>& Tourists) {
  dgTourists->setRowCount(static_cast<int>(Tourists.size()));
  int Row = 0;
  for (const auto& [Type, Count] : Tourists) {
    dgTourists->setItem(Row, 0, new QTableWidgetItem(Q(ReferenceNameOf("cdsTouristTypeLookup", Type))));
    dgTourists->setItem(Row, 1, new QTableWidgetItem(QString::number(Count)));
    ++Row;
  }
}

void TvkoTranspOfferPriceDynamicDialog::Load(const std::string& SearchParams) {
  // A set hook replaces the whole server request, and both ways end in LoadPacket, so the reading
  // and the first choice are the same for either.
  if (PriceDynamicsLoadHook()) {
    LoadPacket(PriceDynamicsLoadHook()(SearchParams));
    return;
  }
  TgarClientDataSet Load;
  Load.SetProviderName(protTransport::vko_TranspCacheTable_MinPrices_Load.Name);
  // The shared connection is attached if the common data module exists; otherwise the data set
  // keeps its own settings.
  if (TvkoCommonData* Common = vkoCommonData()) Load.SetChildConnection(&Common->ccCommon);
  Load.Params().CreateParam(ftWideString, "SearchParams", ptInput).SetValue(Variant(SearchParams));
  Load.Open();
  LoadPacket(Load.Data());
}

void TvkoTranspOfferPriceDynamicDialog::LoadPacket(const Variant& Data) {
  // The order of the steps below matters. Nested data sets of an earlier packet are released
  // before the new data goes in. The currency is read before ShowList, because CostText formats
  // with it. The grids are filled before ChooseAtStart, because a choice sets ticks on existing
  // cells.
  ReleaseOwnedNestedDataSets(&dsLoadDataSet);
  dsLoadDataSet.Close();
  dsLoadDataSet.SetData(Data);
  dsLoadDataSet.Open();
  FCurrencyId = dsLoadDataSet.FieldByName(AvailField::CurrencyId)->Value();
  ReadTrips(L::Outbound, "Trips");
  ReadTrips(L::Return, "BackTrips");
  ReadTrips(L::Round, "RoundTrip");
  for (L List : Lists) ShowList(List);
  ChooseAtStart();
  // ChooseAtStart refreshes the display only if it selects a trip. This full refresh gives the
  // rows their colours, hints and blocked state even when nothing was chosen.
  RefreshSelection(vkoDynamicsOutboundBit | vkoDynamicsReturnBit | vkoDynamicsRoundBit);
}

void TvkoTranspOfferPriceDynamicDialog::ReadTrips(L List, const char* Nested) {
  std::vector<TTrip>& Out = Trips(List);
  Out.clear();
  TDataSet* D = GetNestedDataSet(dsLoadDataSet, Nested);
  // Without the nested data set the list just stays empty, and its grid gets no trips.
  if (!D) return;
  const TpulLanguageId Language = VkcCurrentLanguage();
  // One leg's description from the row's fields (Prefix "Back" for a round trip's return leg).
  auto Leg = [&](const std::string& Prefix) {
    // The prefix is joined to each field name, so "Back" and "TripNumbers" read BackTripNumbers.
    // The values come from the row D stands on, so Leg must be called inside the loop below.
    auto F = [&](const std::string& Name) { return D->FieldByName(Prefix + Name)->Value(); };
    TvkoDynamicsLegText T;
    T.TripNumbers = VarToTextDef(F("TripNumbers"), "");
    T.CarrierNames = VarToTextDef(F("CarrierNames"), "");
    T.Route = FormatRouteText(F(BookField::DeparturePointId), F(BookField::DeparturePortId), F(BookField::ArrivalPointId), F(BookField::ArrivalPortId), Language);
    T.TravelTime = FTravelTime ? FTravelTime(F("TravelTimeMinutes")) : VarToTextDef(F("TravelTimeMinutes"), "");
    T.Stops = VarToTextDef(F("StopNamesTimes"), "");
    T.ClassName = VarIsEmptyValue(F(BookField::TransportClassId)) ? std::string() : ReferenceNameOf("cdsTransportClassLookup", F(BookField::TransportClassId));
    T.Places = VarToIntOrZero(F("PlaceQuantity"));
    return T;
  };
  for (D->First(); !D->Eof(); D->Next()) {
    TTrip T;
    T.Departure = Moment(*D, "DepartureDateTime");
    T.BackDeparture = List == L::Round ? Moment(*D, "BackDepartureDateTime") : vkoNoTripDate;
    T.Cost = D->FieldByName(BookField::Cost)->Value();
    T.MinCost = D->FieldByName(protTransport::Field::MinCost)->Value();
    // A trip without a cost keeps empty descriptions; SelectTrip refuses to tick it, so they are
    // not needed.
    if (!VarIsEmptyValue(T.Cost)) {
      T.Text = DescribeTrip("", Leg(""));
      if (List == L::Round) T.BackText = DescribeTrip("", Leg("Back"));
    }
    Out.push_back(std::move(T));
  }
  // The round trips by their cost, cheapest first.
  if (List == L::Round)
    std::stable_sort(Out.begin(), Out.end(), [](const TTrip& A, const TTrip& B) {
      // Trips with a cost come before those without: 300, empty, 200 becomes 200, 300, empty. Two
      // trips without a cost compare as equal, which the sort needs for a consistent order, and
      // the stable sort leaves equal trips in packet order. Row numbers passed to SelectTrip count
      // in this sorted order.
      if (VarIsEmptyValue(A.Cost) || VarIsEmptyValue(B.Cost)) return !VarIsEmptyValue(A.Cost) && VarIsEmptyValue(B.Cost);
      return VarToCurrOrZero(A.Cost).Value < VarToCurrOrZero(B.Cost).Value;
    });
}

std::string TvkoTranspOfferPriceDynamicDialog::CostText(const Variant& Cost) const {
  return VarIsEmptyValue(Cost) ? std::string("Цена не найдена") : FormatMoneyText(Cost, FCurrencyId, true, false);
}

int TvkoTranspOfferPriceDynamicDialog::TripCount(L List) const { return static_cast<int>(Trips(List).size()); }

bool TvkoTranspOfferPriceDynamicDialog::IsTripBlocked(L List, int Row) const {
  // A row outside the list counts as blocked, so callers need no range check of their own.
  if (Row < 0 || Row >= TripCount(List)) return true;
  const TTrip& T = Trips(List)[static_cast<size_t>(Row)];
  // Round trips take the today rule only.
  if (List == L::Round) return std::floor(T.Departure) < std::floor(Today);
  // For one-way trips the answer comes from the selection object, so RefreshSelection asks again
  // for each row after every choice.
  return FSelection.IsTripBlocked(List, T.Departure, Today);
}

void TvkoTranspOfferPriceDynamicDialog::ShowList(L List) {
  QTableWidget* G = Grid(List);
  const std::vector<TTrip>& Rows = Trips(List);
  FShowing = true;
  // Only the dimension that counts trips is set here; the four table columns and the three card
  // rows are fixed in the constructor.
  if (List == L::Round) G->setRowCount(static_cast<int>(Rows.size()));
  else G->setColumnCount(static_cast<int>(Rows.size()));
  for (int I = 0; I < static_cast<int>(Rows.size()); ++I) {
    const TTrip& T = Rows[static_cast<size_t>(I)];
    auto* Check = new QTableWidgetItem();
    Check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // Every tick starts cleared; RefreshSelection later sets the ticks from FSelection, which is
    // the one source for them.
    Check->setCheckState(Qt::Unchecked);
    auto* Cost = new QTableWidgetItem(Q(CostText(T.Cost)));
    if (List == L::Round) {
      G->setItem(I, 0, Check);
      G->setItem(I, 1, new QTableWidgetItem(Q(MomentText(T.Departure))));
      G->setItem(I, 2, new QTableWidgetItem(Q(MomentText(T.BackDeparture))));
      G->setItem(I, 3, Cost);
    } else {
      G->setItem(CardDate, I, new QTableWidgetItem(Q(MomentText(T.Departure))));
      G->setItem(CardSelected, I, Check);
      G->setItem(CardCost, I, Cost);
    }
  }
  FShowing = false;
}

void TvkoTranspOfferPriceDynamicDialog::ChooseAtStart() {
  // A new packet starts from an empty selection, so trips chosen from the previous one do not
  // carry over.
  FSelection = TvkoPriceDynamicsSelection();
  auto FirstOn = [&](L List, double Day, double BackDay) {
    // Takes the first row on the wanted day that has a cost, or -1. Since round trips are already
    // sorted, that is the cheapest one for the two days. Blocked trips are not skipped here;
    // SelectTrip turns them down, and then nothing is preselected.
    const std::vector<TTrip>& Rows = Trips(List);
    for (size_t I = 0; I < Rows.size(); ++I)
      if (SameDay(Rows[I].Departure, Day) && (List != L::Round || SameDay(Rows[I].BackDeparture, BackDay)) &&
          !VarIsEmptyValue(Rows[I].Cost))
        return static_cast<int>(I);
    return -1;
  };
  if (FOfferIsRoundTrip) {
    pcTrips->setCurrentWidget(tsRoudTrips);
    const int Row = FirstOn(L::Round, FOfferOutbound, FOfferReturn);
    if (Row >= 0) SelectTrip(L::Round, Row, true);
    else if (gvRoudTrips->rowCount() > 0) gvRoudTrips->setCurrentCell(0, 0);
    // An offer that is a round trip never preselects one-way trips, even when no round trip
    // matches.
    return;
  }
  // The back day 0 is a filler: FirstOn compares it for round trips only.
  if (const int Row = FirstOn(L::Outbound, FOfferOutbound, 0); Row >= 0) SelectTrip(L::Outbound, Row, true);
  if (FRoundTripWanted)
    if (const int Row = FirstOn(L::Return, FOfferReturn, 0); Row >= 0) SelectTrip(L::Return, Row, true);
}

bool TvkoTranspOfferPriceDynamicDialog::SelectTrip(L List, int Row, bool Checked) {
  if (Row < 0 || Row >= TripCount(List)) return false;
  const TTrip& T = Trips(List)[static_cast<size_t>(Row)];
  // The checks apply to ticking alone, so a chosen trip can be released even if it counts as
  // blocked by now.
  if (Checked && (IsTripBlocked(List, Row) || VarIsEmptyValue(T.Cost))) return false;
  // Choose updates the selection and returns the refresh bits, which limit the rewriting of the
  // description labels.
  RefreshSelection(FSelection.Choose(List, Checked, T.Departure, T.BackDeparture, VarToCurrOrZero(T.Cost)));
  return true;
}

void TvkoTranspOfferPriceDynamicDialog::RefreshSelection(unsigned Refresh) {
  const std::string Prefixes[] = {"Туда: ", "Обратно: "};
  // A round trip describes both legs, so its bit clears both labels. Clearing comes before the
  // loop because an unticked trip has no selected row that would overwrite its old text. A label
  // cleared here is filled again only by a selected row whose own list bit is in the mask.
  if (Refresh & (vkoDynamicsOutboundBit | vkoDynamicsRoundBit)) lThere->clear();
  if (Refresh & (vkoDynamicsReturnBit | vkoDynamicsRoundBit)) lBack->clear();
  FShowing = true;
  for (int K = 0; K < 3; ++K) {
    const L List = Lists[K];
    QTableWidget* G = Grid(List);
    const std::vector<TTrip>& Rows = Trips(List);
    for (int I = 0; I < static_cast<int>(Rows.size()); ++I) {
      const TTrip& T = Rows[static_cast<size_t>(I)];
      // The selected row is recognised by its departure times and not by its row number. Ticks,
      // flags and styles are renewed for all rows whatever the mask says.
      const bool Selected = FSelection.IsSelected(List, T.Departure, T.BackDeparture);
      const bool Round = List == L::Round;
      if (QTableWidgetItem* Check = Round ? G->item(I, 0) : G->item(CardSelected, I)) {
        Check->setCheckState(Selected ? Qt::Checked : Qt::Unchecked);
        // A blocked trip cannot be ticked.
        Check->setFlags(IsTripBlocked(List, I) ? Qt::ItemFlags(Qt::ItemIsUserCheckable)
                                               : Qt::ItemFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
      }
      // The look of the day: blocked, the current offer's, the cheapest.
      const bool Current = Round ? SameDay(T.Departure, FOfferOutbound) && SameDay(T.BackDeparture, FOfferReturn)
                                 : SameDay(T.Departure, List == L::Outbound ? FOfferOutbound : FOfferReturn);
      // Round trips are passed as not blocked, so a past one has its tick box disabled but is not
      // styled as blocked.
      const TvkoDynamicsRowStyle Style = DynamicsRowStyle(!Round && IsTripBlocked(List, I), Current, T.Cost, T.MinCost);
      const int Cells = Round ? 4 : 3;
      for (int C = 0; C < Cells; ++C) {
        QTableWidgetItem* Cell = Round ? G->item(I, C) : G->item(C, I);
        if (!Cell) continue;
        Cell->setToolTip(Q(DynamicsRowHint(Style)));
        // The same cells are restyled on every refresh, so the plain style has to set an empty
        // brush to remove an earlier colour; the underline is likewise switched off explicitly.
        Cell->setBackground(Style == TvkoDynamicsRowStyle::Blocked        ? QBrush(QColor(0xE0, 0xE0, 0xE0))
                            : Style == TvkoDynamicsRowStyle::CurrentOffer ? QBrush(QColor(0xFF, 0xF0, 0xA0))
                                                                           : QBrush());
        QFont Font = Cell->font();
        Font.setUnderline(Style == TvkoDynamicsRowStyle::Cheapest);
        Cell->setFont(Font);
      }
      // From here on just the chosen trips of the lists named in the mask matter. A round trip
      // writes its outbound text to lThere and its return text to lBack.
      if (!Selected || !(Refresh & Bits[K])) continue;
      if (List != L::Return) lThere->setText(Q(Prefixes[0] + T.Text));
      if (List == L::Return) lBack->setText(Q(Prefixes[1] + T.Text));
      if (Round) lBack->setText(Q(Prefixes[1] + T.BackText));
    }
  }
  FShowing = false;
  lTotalCost->setText(Q("Общая стоимость: " + FormatMoneyText(Variant(FSelection.GetTotalCost()), FCurrencyId, true, false)));
  // Unticking the last trip disables OK again, so the dialog cannot be confirmed through it
  // without a choice.
  bOK->setEnabled(FSelection.HasSelection());
}
