/*
 * Runs the dialog in which the user ticks the extra services of a hotel booking: one grid each for
 * accommodation services, transfers and additional services, with the total below. Prepare takes a
 * kept load or asks the server for a new one, then binds the load's six datasets to the views
 * through six data sources. Cells are drawn by callbacks that read the datasets and the reference
 * lookups, and a tick or an edited cell goes back by order id to a located record, is written
 * there, and the total is computed again. OK closes the dialog only when CheckServiceChoice
 * accepts the choice; a refusal moves the focus to the line concerned. The load outlives the
 * dialog when it was kept or extracted, so the destructor unbinds everything first.
 */
#include "orders/hotel/vkoAdditionalServicesSelectDlg.h"

#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridColumnCaption.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridDetailChoice.h"
#include "controls/grid/garMLCtrls.h"
#include "controls/pulDialogs.h"
#include "orders/editor/vkoMeetingConditionsDlg.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcReferenceNames.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/reference/vkcCommonHints.h"
#include "tourism/ui/vkcGridStyles.h"

namespace {

// Stands both in a price cell without a value and in the total, so a line without a price and a
// sum that could not be made read alike.
constexpr char NoPriceText[] = "Цена не найдена";
// Values of a line's TransferRoute field. The two radio buttons map to them in TransferRoute(),
// and the record filter of the transfers view compares them with each line.
constexpr int32_t RoutePortHotel = 3, RouteHotelPort = 1;
// The service method whose begin and end dates carry an hour; the dates of lines with another
// method are shown and edited as days.
constexpr int32_t DateTimeServiceMethod = 3;

QString Q(const std::string& S) { return QString::fromStdString(S); }

// Reads the record the dataset stands on, so the caller locates the line first. ValueOf below is
// the counterpart for view callbacks, which get a record index instead.
Variant Field(TDataSet& D, const char* Name) { return D.FieldByName(Name)->Value(); }

// A record's value of a view (Null when the dataset lacks the field).
Variant ValueOf(const TgarGridDBDataController* C, int R, const char* Name) {
  TDataSet* D = C ? C->DataSet() : nullptr;
  TField* F = D ? D->FindField(Name) : nullptr;
  return F && R >= 0 ? C->GetFieldValue(R, F) : Variant::Null();
}
// The line a row view shows the rows of (a row view that is no line's copy: none).
Variant LineValueOf(const TgarGridDBDataController* Rows, const char* Name) {
  const TgarGridDBDataController* Lines = Rows ? Rows->MasterController() : nullptr;
  return Lines ? ValueOf(Lines, Rows->MasterRecordIndex(), Name) : Variant::Null();
}

// A mark without a value counts as chosen as well: just an explicit False makes the price cells
// ask for tourists or a room instead of showing the price.
bool IsChosenLine(const Variant& Ordered) { return VarIsEmptyValue(Ordered) || Ordered.AsBoolean(); }

// An empty id gives an empty text without the lookup being asked.
std::string LookupName(const char* Lookup, const Variant& Id) { return VarIsEmptyValue(Id) ? std::string() : ReferenceNameOf(Lookup, Id); }

// Takes the text of the current interface language out of a multi-language value; an empty value
// gives an empty text.
std::string MLText(const Variant& V) {
  if (VarIsEmptyValue(V)) return {};
  return WideToUtf8(GetMLText(V, VkcCurrentLanguage()));
}

// The value is a day number with the time as its fraction. WithTime chooses whether the hour is
// shown, and an empty value leaves the cell blank.
std::string DateText(const Variant& V, bool WithTime) {
  if (VarIsEmptyValue(V)) return {};
  return WithTime ? FormatDateTimeText(false, TDateTime(V.AsDouble())) : FormatDateText(TDateTime(V.AsDouble()));
}

// A typed date ("31.12.2027" or "31.12.2027 18:30"); false when it is none.
bool ParseDate(const std::string& Text, double& Out) {
  const QString T = Q(Text).trimmed();
  QDateTime D = QDateTime::fromString(T, "dd.MM.yyyy HH:mm");
  // A one-digit hour such as "9:05" needs its own format, since HH expects two digits.
  if (!D.isValid()) D = QDateTime::fromString(T, "dd.MM.yyyy H:mm");
  // A date typed without a time becomes midnight of that day. An unreadable date makes the whole
  // value invalid, and the function then returns false.
  if (!D.isValid()) D = QDateTime(QDate::fromString(T, "dd.MM.yyyy"), QTime(0, 0));
  if (!D.isValid()) return false;
  // Days are counted from 30 December 1899 and the time is the fraction of a day: "31.12.2027
  // 18:30" gives 46752 days plus 66600000 / 86400000, about 46752.7708.
  Out = double(QDate(1899, 12, 30).daysTo(D.date())) + D.time().msecsSinceStartOfDay() / 86400000.0;
  return true;
}

// Leaves the dataset standing on the line found. The callers depend on that, because the tick and
// edit functions then work on the current record.
bool LocateLine(TDataSet& Lines, const Variant& OrderId) { return Lines.Locate("OrderId", OrderId, 0); }
bool LocateRow(TDataSet& Rows, const Variant& OrderId, const Variant& Id) {
  // Walks the rows from the first and stops on the one where both the line's order id and the row
  // id match. On false the cursor has run to the end, so the caller must not use the current
  // record.
  for (Rows.First(); !Rows.Eof(); Rows.Next())
    if (VarSameValues(Field(Rows, "OrderId"), OrderId) && VarSameValues(Field(Rows, "Id"), Id)) return true;
  return false;
}

// A refused value: the cell shows what the line holds again.
[[noreturn]] void Refuse() { throw EAbort(); }

TgarGridDBTableView* MakeView(QWidget* Parent, const char* Name, const char* Key) {
  auto* V = new TgarGridDBTableView(Parent);
  // The object name is more than a label: AddColumn and ColumnOf build the column names from it,
  // so it has to be set before the first column is added.
  V->setObjectName(Name);
  V->OptionsData.Editing = true;
  // The lines come from the server's offers, so the user may change cells but not insert, append
  // or delete records.
  V->OptionsData.Inserting = V->OptionsData.Appending = V->OptionsData.Deleting = false;
  V->OptionsData.DeletingConfirmation = false;
  V->OptionsBehavior.IncSearch = false;
  V->DataController()->SetKeyFieldNames(Key);
  return V;
}

// A column of the view by its key (the column's name is the view's name and the key).
TgarGridColumn* AddColumn(TgarGridDBTableView* V, const std::string& Key, const char* Field, const char* Caption, int Width) {
  // The view "gvTransfers" and the key "Ordered" make "gvTransfersOrdered". ColumnOf composes the
  // same name to find the column again, so keys must be unique within a view.
  TgarGridColumn* C = V->AddColumn(Field, V->objectName().toStdString() + Key);
  C->Caption = Caption;
  C->Width = Width;
  // Columns are read-only unless the caller turns editing on afterwards.
  C->Editing = false;
  return C;
}

// A column of the values its owner gives (a text, a name, a formatted date).
TgarGridColumn* AddTextColumn(TgarGridDBTableView* V, const std::string& Key, const char* Caption, int Width,
                              std::function<Variant(const TgarGridDBDataController*, int)> Value) {
  // The empty field name leaves the column without a dataset field, so its content comes from the
  // Value callback alone, and an edit reaches the dataset only where OnSetUnboundValue is set.
  TgarGridColumn* C = AddColumn(V, Key, "", Caption, Width);
  C->EditKind = ekText;
  C->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  C->OnGetUnboundValue = [Value](TgarGridDBDataController* Ctl, int R) { return Value(Ctl, R); };
  return C;
}

// The width a caption needs when it may wrap between its words.
int CaptionWidth(QHeaderView* H, const QString& Caption) {
  int Widest = 0;
  for (const QString& Word : Caption.split(' ', Qt::SkipEmptyParts))
    Widest = std::max(Widest, H->fontMetrics().horizontalAdvance(Word));
  // Only the longest word counts, since the caption may break at its spaces: words 40 and 55
  // pixels wide give 67, which is 55 and a margin of 12.
  return Widest + 12;
}

// The shown columns after the tick take what their texts and their captions' words need, so no
// text is cut; room to spare is shared among them, and when they need more than the view's width
// the view scrolls sideways.
void FitColumnsToWidth(TgarGridDBTableView* V) {
  TgarGridDBDataController* Ctl = V->DataController();
  QHeaderView* H = V->header();
  const int Count = Ctl->ColumnCount();
  // One wish per column, indexed like the controller's columns. Hidden, grouped and tick columns
  // keep 0 here, and the second loop skips them by the same conditions.
  std::vector<int> Want(size_t(std::max(Count, 1)), 0);
  int Wanted = 0, Fixed = 0;
  for (int C = 0; C < Count; ++C) {
    TgarGridColumn* Col = Ctl->Column(C);
    // A column the view is grouped by shows its values in the group rows, so it takes no width,
    // just like a hidden one.
    if (!Col->Visible || Col->GroupIndex >= 0) continue;
    if (Col->EditKind == ekCheck) {
      // Ticks keep the width they were given, and it is taken off the room before the rest is
      // shared.
      Fixed += Col->Width;
      continue;
    }
    // QTreeView makes sizeHintForColumn protected, while QAbstractItemView has it public; the call
    // through the base class still reaches the override. The wider of the cell texts (with 8
    // pixels to spare) and the caption's longest word wins.
    Want[size_t(C)] = std::max(static_cast<QAbstractItemView*>(V)->sizeHintForColumn(C) + 8, CaptionWidth(H, Q(Col->Caption)));
    Wanted += Want[size_t(C)];
  }
  // The tick, the first column, holds the marks of the groups and of the line's rows.
  const int Room = std::max(0, V->viewport()->width() - Fixed - 2);
  for (int C = 0; C < Count; ++C) {
    TgarGridColumn* Col = Ctl->Column(C);
    if (!Col->Visible || Col->GroupIndex >= 0 || Col->EditKind == ekCheck) continue;
    const size_t I = size_t(C);
    // Spare room is shared in proportion. Wishes of 100 and 300 with a room of 600 leave 200 over:
    // the first gets 200 * 100 / 400 = 50 more and the second 150 more, making 150 and 450. The
    // integer division may leave a few pixels unused. When the wishes exceed the room, each column
    // keeps its full wish.
    int W = Want[I];
    // Room to spare goes to the columns as they want theirs: the lines fill the view's width.
    if (Wanted > 0 && Wanted < Room) W += (Room - Wanted) * Want[I] / Wanted;
    Col->Width = W;
  }
  V->SyncHeader();
}

// Fits a line view's columns again whenever it changes its size.
class TColumnFit : public QObject {
public:
  // The view is the parent, so Qt deletes this object together with the view and nobody has to
  // keep the pointer made in the dialog's constructor.
  explicit TColumnFit(TgarGridDBTableView* View) : QObject(View), FView(View) {
    // The filter sits on the viewport, not the view, because the columns are fitted to the
    // viewport's width and it also changes when a scroll bar appears.
    View->viewport()->installEventFilter(this);
    // A line's rows view is put back in its place when the page scrolls sideways.
    connect(View->horizontalScrollBar(), &QScrollBar::valueChanged, this, [View] { View->doItemsLayout(); });
    // Captions wrap between their words, on two lines.
    View->header()->setDefaultAlignment(Qt::Alignment::fromInt(int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextWordWrap));
    // Two text lines and 8 pixels, so a wrapped caption is not cut.
    View->header()->setMinimumHeight(2 * View->header()->fontMetrics().height() + 8);
  }
  bool eventFilter(QObject*, QEvent* E) override {
    // Setting the widths can show or hide a scroll bar and so resize the viewport again. The flag
    // stops that nested event from starting another fit.
    if (E->type() == QEvent::Resize && !FFitting) {
      FFitting = true;
      FitColumnsToWidth(FView);
      FFitting = false;
    }
    // The event is only watched: returning false lets the view handle its own resize.
    return false;
  }

private:
  TgarGridDBTableView* FView;
  bool FFitting = false;
};

TgarDataGrid* MakeGrid(QWidget* Page, const char* Name) {
  auto* G = new TgarDataGrid(Page);
  G->setObjectName(Name);
  // The page must already have its layout, so the constructor creates one before each call.
  Page->layout()->addWidget(G);
  return G;
}

}  // namespace

TvkoAdditionalServicesSelectDialog::TvkoAdditionalServicesSelectDialog(QWidget* Owner) : TvkcApplicationSizeableDialog(Owner) {
  setObjectName("vkoAdditionalServicesSelectDialog");
  setWindowTitle("Заказ дополнительных услуг");
  setMinimumSize(600, 400);
  resize(855, 624);
  while (FSources.size() < 6) FSources.push_back(std::make_unique<TDataSource>());
  // The sources go in pairs, lines and then their rows, in the order BindDataSources takes them:
  // accommodation, additional services, transfers. The tabs stand in a different order, so the two
  // must not be mixed up.
  dsAbodeServices = FSources[0].get(), dsAbodeServicesTourist = FSources[1].get();
  dsAdditionalServices = FSources[2].get(), dsAdditionalServicesTourist = FSources[3].get();
  dsTransfers = FSources[4].get(), dsTransferTourist = FSources[5].get();
  auto* Main = new QVBoxLayout(ClientArea());
  Main->setContentsMargins(4, 4, 4, 4);
  pcServices = new QTabWidget(ClientArea());
  pcServices->setObjectName("pcServices");
  Main->addWidget(pcServices, 1);

  auto* Abode = new QWidget(pcServices);
  Abode->setObjectName("tsAbodeServices");
  // A layout constructed with the page installs itself there, which is what MakeGrid looks for.
  new QVBoxLayout(Abode);
  dgAbodeServices = MakeGrid(Abode, "dgAbodeServices");
  // The order of the addTab calls matters: FocusRefused opens the pages by index, 0 for
  // accommodation, 1 for transfers and 2 for additional services.
  pcServices->addTab(Abode, "Услуги проживания");

  auto* Transfers = new QWidget(pcServices);
  Transfers->setObjectName("tsTransfers");
  auto* TL = new QVBoxLayout(Transfers);
  auto* Route = new QHBoxLayout();
  rbPortHotel = new QRadioButton("Порт - Отель", Transfers);
  rbPortHotel->setObjectName("rbPortHotel");
  // Radio buttons with the same parent exclude each other, so checking one unchecks the other.
  // That is why listening to the toggled signal of rbPortHotel alone is enough to notice a switch
  // either way.
  rbHotelPort = new QRadioButton("Отель - Порт", Transfers);
  rbHotelPort->setObjectName("rbHotelPort");
  // Set before the toggled signal is connected, so RefillTransfers does not run while the
  // transfers view does not exist yet.
  rbPortHotel->setChecked(true);
  Route->addWidget(rbPortHotel);
  Route->addWidget(rbHotelPort);
  Route->addStretch(1);
  TL->addLayout(Route);
  dgTransfers = MakeGrid(Transfers, "dgTransfers");
  pcServices->addTab(Transfers, "Трансферы");

  auto* Extra = new QWidget(pcServices);
  Extra->setObjectName("tsAdditionalServices");
  new QVBoxLayout(Extra);
  dgAdditionalServices = MakeGrid(Extra, "dgAdditionalServices");
  pcServices->addTab(Extra, "Дополнительные услуги");
  // A page kept for later use; the user never sees it.
  auto* Spare = new QWidget(pcServices);
  Spare->setObjectName("cxTabSheet1");
  pcServices->setTabVisible(pcServices->addTab(Spare, "cxTabSheet1"), false);

  auto* Total = new QHBoxLayout();
  Total->addStretch(1);
  lTotal = new QLabel("Итого:", ClientArea());
  lTotal->setObjectName("lTotal");
  QFont Bold = lTotal->font();
  Bold.setBold(true);
  lTotal->setFont(Bold);
  ceTotal = new QLineEdit(ClientArea());
  ceTotal->setObjectName("ceTotal");
  ceTotal->setReadOnly(true);
  ceTotal->setAlignment(Qt::AlignRight);
  ceTotal->setMinimumWidth(160);
  Total->addWidget(lTotal);
  Total->addWidget(ceTotal);
  Main->addLayout(Total);

  // The views get their columns and callbacks here but no data; Rebind attaches the sources during
  // Prepare. They must exist before the loop below, which adds the refresh action and the column
  // fitting to them.
  MakeAbodeViews();
  MakeTransferViews();
  MakeAdditionalViews();

  actRefresh = new QAction("Обновить", this);
  actRefresh->setObjectName("actRefresh");
  actRefresh->setShortcut(QKeySequence::Refresh);
  // The shortcut works while the focus is in the dialog or any of its child widgets, such as a
  // grid cell.
  actRefresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(actRefresh);
  for (TgarGridDBTableView* V : {gvAbodeServices, gvTransfers, gvAdditionalServices}) {
    V->addAction(actRefresh);
    // With this policy the context menu consists of the view's own actions, so adding actRefresh
    // to the view is what puts it in the menu.
    V->setContextMenuPolicy(Qt::ActionsContextMenu);
    new TColumnFit(V);
  }
  connect(actRefresh, &QAction::triggered, this, [this] { RefreshOffers(); });
  // Switching the route shows the other transfers; the total stays until the next tick.
  connect(rbPortHotel, &QRadioButton::toggled, this, [this] { RefillTransfers(); });
  // OK checks first.
  bOK->SetModalResult(mrNone);
  // The button itself carries no modal result, so a click does not close the dialog; bOKClick sets
  // mrOk once the choice has passed the check.
  connect(bOK, &QAbstractButton::clicked, this, [this] { bOKClick(); });
}

TvkoAdditionalServicesSelectDialog::~TvkoAdditionalServicesSelectDialog() {
  // Takes back the partly ticked state Rebind gave the line ticks, while the columns still exist.
  for (TgarGridColumn* C : FGrayed) SetCheckColumnGrayed(C, false);
  // The views let go of the sources, and the sources of a kept load's datasets, which outlive them.
  for (TgarGridDBTableView* V : {gvAbodeServices, gvAbodeServicesTourist, gvAbodeServicesRoom, gvTransfers, gvTransferTourist,
                                 gvAdditionalServices, gvAdditionalServicesTourists, gvAdditionalServicesTouristsGroup})
    for (TgarGridDBTableView* Copy : V->DetailViews()) Copy->DataController()->SetDataSource(nullptr);
  // The pattern views follow their copies, so no view still refers to a source when the sources
  // lose their datasets.
  for (TgarGridDBTableView* V : {gvAbodeServices, gvAbodeServicesTourist, gvAbodeServicesRoom, gvTransfers, gvTransferTourist,
                                 gvAdditionalServices, gvAdditionalServicesTourists, gvAdditionalServicesTouristsGroup})
    V->DataController()->SetDataSource(nullptr);
  for (auto& S : FSources) S->SetDataSet(nullptr);
  // The load holds plain pointers to the dialog's sources, and these are destroyed with the
  // dialog. A load that lives on must forget them, or its next binding or refill would touch freed
  // objects.
  if (FLoad) FLoad->BindDataSources(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// ---- the views ------------------------------------------------------------------------------------

namespace {

// The tick of a line (partly ticked while some of its rows are) or of a row.
TgarGridColumn* AddTick(TgarGridDBTableView* V, std::function<void(const TgarGridDBDataController*, int, bool)> Ticked) {
  // The tick has no dataset field behind it: a mark on a line also concerns its rows and its
  // price, so a change is handed to Ticked and not written straight into the field.
  TgarGridColumn* C = AddColumn(V, "Ordered", "", "", 24);
  C->EditKind = ekCheck;
  C->Editing = true;
  C->Moving = false;
  // The mark is passed on as stored, without turning it into yes or no, so a value that is neither
  // reaches the column as well.
  C->OnGetUnboundValue = [](TgarGridDBDataController* Ctl, int R) { return ValueOf(Ctl, R, "Ordered"); };
  C->OnSetUnboundValue = [Ticked](TgarGridDBDataController* Ctl, int R, const Variant& On) { Ticked(Ctl, R, VarToBoolDef(On, false)); };
  return C;
}

// Rows of the line the copy is for.
bool RowOfLine(TgarGridDBDataController* C, int R) {
  // The pattern view belongs to no line and passes every record. A copy opened under a line has
  // that line as its master and passes only the rows with the same order id, since the rows of all
  // lines share one dataset.
  if (!C->MasterController()) return true;
  return VarSameValues(ValueOf(C, R, "OrderId"), LineValueOf(C, "OrderId"));
}

}  // namespace

TvkoAdditionalServicesLoad::TServiceInfo TvkoAdditionalServicesSelectDialog::ServiceOf(const TgarGridDBDataController* C,
                                                                                       int Record) const {
  // Before a load exists this answers with the defaults: not individual, and a method without a
  // value.
  return FLoad ? FLoad->ServiceInfo(ValueOf(C, Record, "ServiceId")) : TvkoAdditionalServicesLoad::TServiceInfo{};
}

void TvkoAdditionalServicesSelectDialog::MakeAbodeViews() {
  // The line level has two child levels, tourists and rooms. Both read the same rows dataset, and
  // the choice function below picks the one opened under a line.
  TgarDataGridLevel* Lines = dgAbodeServices->AddLevel();
  gvAbodeServices = MakeView(dgAbodeServices, "gvAbodeServices", "OrderId");
  Lines->SetView(gvAbodeServices);
  AbodeTouristLevel = Lines->AddChildLevel();
  AbodeTouristLevel->SetCaption("Туристы");
  gvAbodeServicesTourist = MakeView(dgAbodeServices, "gvAbodeServicesTourist", "Id");
  AbodeTouristLevel->SetView(gvAbodeServicesTourist);
  AbodeRoomLevel = Lines->AddChildLevel();
  AbodeRoomLevel->SetCaption("Номера");
  gvAbodeServicesRoom = MakeView(dgAbodeServices, "gvAbodeServicesRoom", "Id");
  AbodeRoomLevel->SetView(gvAbodeServicesRoom);
  // A service per tourist shows its tourists, one per room its rooms.
  SetDetailLevelChoice(Lines, [this](const TgarGridDBDataController* C, int R) {
    // A line whose IsIndividual has no value counts as sold per room, the same reading as in the
    // group text and the price prompt below.
    return VarToBoolDef(ValueOf(C, R, "IsIndividual"), false) ? AbodeTouristLevel : AbodeRoomLevel;
  });

  TgarGridDBTableView* V = gvAbodeServices;
  // The tick is the first column: it holds the marks of the groups and of the line's rows, and a
  // group row writes its text from it.
  FGrayed.push_back(AddTick(V, [this](const TgarGridDBDataController* C, int R, bool On) {
    // The line is passed on by its order id, not by its record index, because TickLine looks it up
    // in the load's dataset and the index belongs to the view.
    TickLine(TvkoServiceKind::Abode, ValueOf(C, R, "OrderId"), On);
  }));
  // Its group rows read "Услуга на туриста" and "Услуга на номер" alone.
  TgarGridColumn* Kind = AddColumn(V, "IsIndividual", "IsIndividual", "", 80);
  SetNoColumnCaption(*Kind);
  Kind->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return VarToBoolDef(ValueOf(C, R, "IsIndividual"), false) ? std::string("Услуга на туриста") : std::string("Услуга на номер");
  };
  TgarGridColumn* Service = AddColumn(V, "ServiceId", "ServiceId", "Услуга", 200);
  Service->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return LookupName("cdsServiceLookup", ValueOf(C, R, "ServiceId"));
  };
  Service->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  // The accommodation services' dates are days.
  AddDateAndAmountColumns(V, TvkoServiceKind::Abode, 100, false);
  TgarGridColumn* Price = AddColumn(V, "Price", "Price", "Цена", 110);
  Price->Alignment = int(Qt::AlignRight | Qt::AlignVCenter);
  Price->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
    // While the line is not chosen the cell tells the user what to tick, tourists or a room, in
    // place of a price.
    if (!IsChosenLine(ValueOf(C, R, "Ordered")))
      return std::string(VarToBoolDef(ValueOf(C, R, "IsIndividual"), false) ? "(Выберите туристов)" : "(Выберите номер)");
    return Money(ValueOf(C, R, "Price"));
  };
  // What the line's service is, as read from the service lookup.
  TgarGridColumn* Type = AddTextColumn(V, "ServiceTypeId", "Тип услуги", 60, [](const TgarGridDBDataController* C, int R) {
    // The lookup may be absent or lack the field, so both are tested before it is asked; the cell
    // then stays empty. One field is requested, so Values holds the plain value and not an array
    // as in TermsOf.
    TpulCustomClientDataSet* L = FindVkcLookup("cdsServiceLookup");
    Variant Values;
    const Variant Id = ValueOf(C, R, "ServiceId");
    if (!L || VarIsEmptyValue(Id) || !L->FindField("ServiceTypeId")) return Variant::Null();
    return L->LookupValues("Id", Id, "ServiceTypeId", 0, Values) ? Values : Variant::Null();
  });
  Type->Visible = false;
  TgarGridColumn* Method = AddTextColumn(V, "ServiceMethod", "Метод", 60,
                                         [this](const TgarGridDBDataController* C, int R) { return ServiceOf(C, R).ServiceMethod; });
  Method->Visible = false;
  // Splits the lines into per-tourist and per-room groups; the column no longer appears among the
  // others, and FitColumnsToWidth skips it by its GroupIndex.
  V->DataController()->GroupBy(Kind, 0);
  // The tick stands after the marks of the group and of the line's rows.
  FGrayed.back()->Width = 2 * V->indentation() + 26;

  for (TgarGridDBTableView* Rows : {gvAbodeServicesTourist, gvAbodeServicesRoom}) {
    // Both views are bound to the same dataset, so each needs the filter to show its own line's
    // rows only.
    Rows->DataController()->RecordFilter = RowOfLine;
    AddTick(Rows, [this](const TgarGridDBDataController* C, int R, bool On) {
      TickRow(TvkoServiceKind::Abode, ValueOf(C, R, "OrderId"), ValueOf(C, R, "Id"), On);
    });
  }
  TgarGridDBTableView* T = gvAbodeServicesTourist;
  AddTextColumn(T, "Tourist", "Турист", 180,
                [this](const TgarGridDBDataController* C, int R) { return Variant(TouristName(VarToIntOrZero(ValueOf(C, R, "TouristId")))); });
  TgarGridColumn* TouristType = AddColumn(T, "TouristTypeId", "TouristTypeId", "Тип туриста", 120);
  TouristType->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  TouristType->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    const Variant Type = ValueOf(C, R, "TouristTypeId");
    // A row without a tourist type is priced for the room, and the cell says so instead of staying
    // blank.
    return VarIsEmptyValue(Type) ? std::string("(На номер)") : LookupName("cdsTouristTypeLookup", Type);
  };
  AddTextColumn(T, "PassportData", "Паспортные данные", 140, [this](const TgarGridDBDataController* C, int R) {
    const TvkoServiceTourist* P = TouristOf(VarToIntOrZero(ValueOf(C, R, "TouristId")));
    // The passport text comes from the tourists given to Prepare, not from the dataset. A tourist
    // id that is not among them leaves the cell empty.
    return P ? Variant(P->PassportData) : Variant::Null();
  });
  AddTextColumn(T, "BirthDate", "Дата рождения", 110, [this](const TgarGridDBDataController* C, int R) {
    const TvkoServiceTourist* P = TouristOf(VarToIntOrZero(ValueOf(C, R, "TouristId")));
    return P ? Variant(DateText(P->BirthDate, false)) : Variant::Null();
  });
  TgarGridDBTableView* Room = gvAbodeServicesRoom;
  // "(#n)": the room's place among its line's.
  AddTextColumn(Room, "Number", "Номер", 60, [](const TgarGridDBDataController* C, int R) {
    // Counts the records with the same order id up to and including this one. With the order ids
    // 7, 7, 9, 7 the third record reads "(#1)" and the fourth "(#3)". The count follows the record
    // order of the dataset, not the order on screen.
    int N = 0;
    const Variant Order = ValueOf(C, R, "OrderId");
    for (int I = 0; I <= R; ++I)
      if (VarSameValues(ValueOf(C, I, "OrderId"), Order)) ++N;
    return Variant("(#" + std::to_string(N) + ")");
  });
  TgarGridColumn* Placing = AddColumn(Room, "RoomPlacingId", "RoomPlacingId", "Вариант размещения", 160);
  Placing->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  Placing->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return LookupName("cdsRoomPlacingLookup", ValueOf(C, R, "RoomPlacingId"));
  };
  // The room's tourists found among the booking's, in the room's order.
  AddTextColumn(Room, "Tourists", "Туристы", 240, [this](const TgarGridDBDataController* C, int R) {
    std::string Names;
    const Variant List = ValueOf(C, R, "TouristIdList");
    std::vector<int32_t> Ids;
    // The ids are packed into a byte array. A value of another kind gives no ids, and so an empty
    // cell.
    if (VarIsByteArray(List)) VarByteArrayToIntegerArray(List, Ids);
    for (int32_t Id : Ids) {
      const std::string Name = TouristName(Id);
      // An id that is not among the booking's tourists is left out before the comma is added, so
      // the list never shows an empty place.
      if (Name.empty()) continue;
      if (!Names.empty()) Names += ",";
      Names += Name;
    }
    return Variant(Names);
  });
  for (TgarGridDBTableView* Rows : {gvAbodeServicesTourist, gvAbodeServicesRoom}) {
    // The key is "Cost" but the field is "Price": the accommodation rows keep their amount there,
    // while the rows of the additional services have a Cost field of their own.
    TgarGridColumn* Cost = AddColumn(Rows, "Cost", "Price", "Стоимость", 130);
    Cost->Alignment = int(Qt::AlignRight | Qt::AlignVCenter);
    Cost->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) { return Money(ValueOf(C, R, "Price")); };
  }
}

void TvkoAdditionalServicesSelectDialog::MakeTransferViews() {
  TgarDataGridLevel* Lines = dgTransfers->AddLevel();
  gvTransfers = MakeView(dgTransfers, "gvTransfers", "OrderId");
  Lines->SetView(gvTransfers);
  TransferTouristLevel = Lines->AddChildLevel();
  TransferTouristLevel->SetCaption("Туристы");
  gvTransferTourist = MakeView(dgTransfers, "gvTransferTourist", "Id");
  TransferTouristLevel->SetView(gvTransferTourist);

  TgarGridDBTableView* V = gvTransfers;
  // The transfers of the route chosen.
  V->DataController()->RecordFilter = [this](TgarGridDBDataController* C, int R) {
    // The dataset holds both routes and only the view is narrowed. The filter reads the radio
    // buttons when it runs, so a switch of the route needs a Rebuild, which RefillTransfers does.
    // A line without a route counts as 0 and appears under neither.
    return VarToIntOrZero(ValueOf(C, R, "TransferRoute")) == TransferRoute();
  };
  FGrayed.push_back(AddTick(V, [this](const TgarGridDBDataController* C, int R, bool On) {
    TickLine(TvkoServiceKind::Transfer, ValueOf(C, R, "OrderId"), On);
  }));
  // The lambda keeps the bare pointers to the lookup and field names. That holds because the
  // callers pass string literals, which live as long as the program; a temporary string must not
  // be passed here.
  auto Named = [](TgarGridColumn* C, const char* Lookup, const char* Field) {
    C->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
    C->OnGetDisplayText = [Lookup, Field](const TgarGridDBDataController* Ctl, int R) { return LookupName(Lookup, ValueOf(Ctl, R, Field)); };
  };
  TgarGridColumn* Transfer = AddColumn(V, "TransferId", "TransferId", "Трансфер", 150);
  Named(Transfer, "cdsTransferLookup", "TransferId");
  // Copies the callback Named has just set, so the hint shows the whole name when the cell is too
  // narrow; the line has to stay after the Named call.
  Transfer->OnGetHint = Transfer->OnGetDisplayText;
  Named(AddColumn(V, "TransportId", "TransportId", "Транспорт", 100), "cdsTransportLookup", "TransportId");
  // The point with its port: where the transfer meets its tourists, or where it brings them.
  for (auto [Point, Port, Caption] : {std::tuple{"DeparturePointId", "DeparturePortId", "Пункт встречи"},
                                      {"ArrivalPointId", "ArrivalPortId", "Пункт прибытия"}}) {
    // Both point columns are created, but RefillTransfers shows one at a time: the meeting point
    // on the way to the hotel, the arrival point on the way back.
    TgarGridColumn* C = AddColumn(V, Point, Point, Caption, 150);
    C->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
    C->OnGetDisplayText = [Point, Port](const TgarGridDBDataController* Ctl, int R) {
      std::string Where = LookupName("cdsTownLookup", ValueOf(Ctl, R, Point));
      const Variant P = ValueOf(Ctl, R, Port);
      // The port is added only when the line has one, so the cell reads either "town" or "town,
      // port".
      if (!VarIsEmptyValue(P)) Where += ", " + LookupName("cdsPortLookup", P);
      return Where;
    };
    C->OnGetHint = C->OnGetDisplayText;
  }
  // The trip's information in every language, the hour of the transfer in a date editor; the
  // cells hold the line's values, their editors hand back values.
  auto* TripInfo = new TgarMultiLanguageEditProperties(this);
  auto* When = new TgarDateEditProperties(this);
  When->SetShowTime(true);
  for (auto [Key, Field, Caption, Editor] :
       {std::tuple<const char*, const char*, const char*, TgarEditProperties*>{"TripNumber", "TripNumber", "Рейс", nullptr},
        {"TripInfo", "TripInfo_multilanguage", "Информация о рейсе", TripInfo},
        {"DepartureDateTime", "DepartureDateTime", "Дата трансфера", When},
        {"ForConnect", "ForConnect", "Для связи", nullptr}}) {
    // K names the column and the branch taken in SetLineValue, F the dataset field that is read.
    // They differ for the trip information: "TripInfo" against "TripInfo_multilanguage".
    const std::string K = Key, F = Field;
    TgarGridColumn* C =
        AddTextColumn(V, Key, Caption, 100, [F](const TgarGridDBDataController* Ctl, int R) { return ValueOf(Ctl, R, F.c_str()); });
    // Only the two columns with an editor need a display text, because they hold a date number or
    // a multi-language value that cannot be shown as it is. The other two show their text
    // directly.
    if (Editor) {
      C->Properties = Editor;
      C->OnGetDisplayText = [F](const TgarGridDBDataController* Ctl, int R) {
        const Variant Value = ValueOf(Ctl, R, F.c_str());
        return F == "DepartureDateTime" ? DateText(Value, true) : MLText(Value);
      };
    }
    C->Editing = true;
    // Typed values do not go straight into the dataset: SetLineValue checks them, and a refused
    // one leaves the line unchanged.
    C->OnSetUnboundValue = [this, K](TgarGridDBDataController* Ctl, int R, const Variant& Value) {
      SetLineValue(TvkoServiceKind::Transfer, ValueOf(Ctl, R, "OrderId"), K, Value);
    };
  }
  // The name board is not typed: its button (or a double click) picks it where the meeting
  // conditions ask for one; its hint reads the meeting conditions with the board put in.
  TgarGridColumn* Nameboard = AddColumn(V, "Nameboard", "Nameboard", "Табличка", 100);
  auto* Board = new TgarButtonEditProperties(this);
  Board->SetReadOnly(true);
  Board->OnButtonClick = [this, V](QObject*, int) {
    // The button does not say which line it belongs to, so the focused record is taken; without
    // one the click does nothing.
    const int R = V->FocusedRecordIndex();
    if (R < 0) return;
    // Errors are shown here because an exception must not leave a handler that Qt's event loop
    // calls.
    try {
      PickNameboard(VarToIntOrZero(ValueOf(V->DataController(), R, "OrderId")));
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  };
  Nameboard->Properties = Board;
  Nameboard->Editing = true;
  Nameboard->OnCanEditRecord = [this](const TgarGridDBDataController* C, int R) {
    // A percent sign in the meeting conditions marks the place for the name board text. Without it
    // the transfer has no use for a board, and the cell cannot be edited.
    return TermsOf(ValueOf(C, R, "TransferId")).MeetingConditions.find('%') != std::string::npos;
  };
  Nameboard->OnGetHint = [](const TgarGridDBDataController* C, int R) {
    std::string Meeting;
    GetTransferMeetingConditions(ValueOf(C, R, "TransferId"), VarToStr(ValueOf(C, R, "Nameboard")), "", Meeting);
    return Meeting;
  };
  connect(V, &QAbstractItemView::doubleClicked, this, [this, V, Nameboard](const QModelIndex& Index) {
    TgarGridDBDataController* C = V->DataController();
    // A double click on a group or detail row, or on another column, is none of this handler's
    // business.
    if (C->RowKind(Index) != rkData || C->Column(Index.column()) != Nameboard) return;
    try {
      PickNameboard(VarToIntOrZero(ValueOf(C, C->RecordIndexOf(Index), "OrderId")));
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  TgarGridColumn* Price = AddColumn(V, "Price", "Price", "Стоимость", 100);
  Price->Alignment = int(Qt::AlignRight | Qt::AlignVCenter);
  Price->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) { return Money(ValueOf(C, R, "Price")); };
  // The tick stands after the mark of the line's tourists.
  FGrayed.back()->Width = V->indentation() + 26;

  TgarGridDBTableView* T = gvTransferTourist;
  T->DataController()->RecordFilter = RowOfLine;
  AddTick(T, [this](const TgarGridDBDataController* C, int R, bool On) {
    TickRow(TvkoServiceKind::Transfer, ValueOf(C, R, "OrderId"), ValueOf(C, R, "Id"), On);
  });
  AddTextColumn(T, "Tourist", "Турист", 180,
                [this](const TgarGridDBDataController* C, int R) { return Variant(TouristName(VarToIntOrZero(ValueOf(C, R, "TouristId")))); });
  // Unlike in the accommodation view, a tourist without a type shows an empty text here.
  Named(AddColumn(T, "TouristTypeId", "TouristTypeId", "Тип туриста", 120), "cdsTouristTypeLookup", "TouristTypeId");
  AddTextColumn(T, "PassportData", "Паспортные данные", 140, [this](const TgarGridDBDataController* C, int R) {
    const TvkoServiceTourist* P = TouristOf(VarToIntOrZero(ValueOf(C, R, "TouristId")));
    return P ? Variant(P->PassportData) : Variant::Null();
  });
  AddTextColumn(T, "BirthDate", "Дата рождения", 110, [this](const TgarGridDBDataController* C, int R) {
    const TvkoServiceTourist* P = TouristOf(VarToIntOrZero(ValueOf(C, R, "TouristId")));
    return P ? Variant(DateText(P->BirthDate, false)) : Variant::Null();
  });
}

void TvkoAdditionalServicesSelectDialog::MakeAdditionalViews() {
  TgarDataGridLevel* Lines = dgAdditionalServices->AddLevel();
  gvAdditionalServices = MakeView(dgAdditionalServices, "gvAdditionalServices", "OrderId");
  Lines->SetView(gvAdditionalServices);
  AdditionalTouristLevel = Lines->AddChildLevel();
  AdditionalTouristLevel->SetCaption("Туристы");
  gvAdditionalServicesTourists = MakeView(dgAdditionalServices, "gvAdditionalServicesTourists", "Id");
  AdditionalTouristLevel->SetView(gvAdditionalServicesTourists);
  AdditionalGroupLevel = Lines->AddChildLevel();
  AdditionalGroupLevel->SetCaption("Туристы группы");
  // A service per tourist shows its tourists with their costs, one sold per group the tourists alone.
  SetDetailLevelChoice(Lines, [this](const TgarGridDBDataController* C, int R) {
    // The service lookup decides this, not the line's own IsIndividual field, which the grouping
    // below uses.
    return ServiceOf(C, R).IsIndividual ? AdditionalTouristLevel : AdditionalGroupLevel;
  });

  TgarGridDBTableView* V = gvAdditionalServices;
  FGrayed.push_back(AddTick(V, [this](const TgarGridDBDataController* C, int R, bool On) {
    TickLine(TvkoServiceKind::Additional, ValueOf(C, R, "OrderId"), On);
  }));
  TgarGridColumn* Kind = AddColumn(V, "IsIndividual", "IsIndividual", "", 80);
  SetNoColumnCaption(*Kind);
  Kind->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return VarToBoolDef(ValueOf(C, R, "IsIndividual"), false) ? std::string("(Индивидуальная)") : std::string("(На группу)");
  };
  Kind->SortOrder = soAscending;
  Kind->SortIndex = 0;
  TgarGridColumn* Service = AddColumn(V, "ServiceId", "ServiceId", "Услуга", 200);
  Service->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  Service->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return LookupName("cdsServiceLookup", ValueOf(C, R, "ServiceId"));
  };
  // The insured amount is the one the line's service set gives the service.
  TgarGridColumn* Risk = AddTextColumn(V, "AmountAtRisk", "Страховая сумма", 110, [](const TgarGridDBDataController* C, int R) {
    Variant Amount, Currency;
    // The formatted amount appears only when the service set has one for this service; otherwise
    // the cell stays empty.
    return GetServiceSetAmountAtRisk(ValueOf(C, R, "ServiceSetId"), ValueOf(C, R, "ServiceId"), Amount, Currency)
               ? Variant(FormatMoneyText(Amount, Currency, true, false))
               : Variant::Null();
  });
  Risk->Alignment = int(Qt::AlignRight | Qt::AlignVCenter);
  // Dates with their time for the twenty-four-hour services only.
  AddDateAndAmountColumns(V, TvkoServiceKind::Additional, 110, true);
  TgarGridColumn* Price = AddColumn(V, "Price", "Price", "Цена", 110);
  Price->Alignment = int(Qt::AlignRight | Qt::AlignVCenter);
  Price->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
    // The prompt is for services sold per tourist. One sold per group shows its price even before
    // it is chosen, since no tourist has to be picked to know it.
    if (!IsChosenLine(ValueOf(C, R, "Ordered")) && ServiceOf(C, R).IsIndividual) return std::string("(Выберите туристов)");
    return Money(ValueOf(C, R, "Price"));
  };
  TgarGridColumn* Method = AddTextColumn(V, "ServiceMethod", "Метод", 60,
                                         [this](const TgarGridDBDataController* C, int R) { return ServiceOf(C, R).ServiceMethod; });
  Method->Visible = false;
  TgarGridColumn* RiskCurrency = AddTextColumn(V, "AmountAtRiskCurrencyId", "Валюта страховой суммы", 60,
                                               [](const TgarGridDBDataController* C, int R) {
                                                 Variant Amount, Currency;
                                                 GetServiceSetAmountAtRisk(ValueOf(C, R, "ServiceSetId"), ValueOf(C, R, "ServiceId"),
                                                                           Amount, Currency);
                                                 return Currency;
                                               });
  RiskCurrency->Visible = false;
  V->DataController()->GroupBy(Kind, 0);
  FGrayed.back()->Width = 2 * V->indentation() + 26;

  TgarGridDBTableView* T = gvAdditionalServicesTourists;
  T->DataController()->RecordFilter = RowOfLine;
  TgarGridColumn* Tick = AddTick(T, [this](const TgarGridDBDataController* C, int R, bool On) {
    TickRow(TvkoServiceKind::Additional, ValueOf(C, R, "OrderId"), ValueOf(C, R, "Id"), On);
  });
  // The tourists of a service linked to the accommodation come with it.
  Tick->OnCanEditRecord = [](const TgarGridDBDataController* C, int) {
    // The mark sits on the line, not on the tourist, so it is read through the master record.
    // Tick() respects the lock too, because it tests the cell's flags before it writes.
    return !VarToBoolDef(LineValueOf(C, "IsAbodeLinked"), false);
  };
  AddTextColumn(T, "Tourist", "Турист", 180,
                [this](const TgarGridDBDataController* C, int R) { return Variant(TouristName(VarToIntOrZero(ValueOf(C, R, "TouristId")))); });
  TgarGridColumn* TouristType = AddColumn(T, "TouristTypeId", "TouristTypeId", "Тип турист", 150);
  TouristType->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  TouristType->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return LookupName("cdsTouristTypeLookup", ValueOf(C, R, "TouristTypeId"));
  };
  AddTextColumn(T, "PassportData", "Паспортные данные", 140, [this](const TgarGridDBDataController* C, int R) {
    const TvkoServiceTourist* P = TouristOf(VarToIntOrZero(ValueOf(C, R, "TouristId")));
    return P ? Variant(P->PassportData) : Variant::Null();
  });
  AddTextColumn(T, "BirthDate", "Дата рождения", 110, [this](const TgarGridDBDataController* C, int R) {
    const TvkoServiceTourist* P = TouristOf(VarToIntOrZero(ValueOf(C, R, "TouristId")));
    return P ? Variant(DateText(P->BirthDate, false)) : Variant::Null();
  });
  TgarGridColumn* Cost = AddColumn(T, "Cost", "Cost", "Стоимость", 130);
  Cost->Alignment = int(Qt::AlignRight | Qt::AlignVCenter);
  Cost->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) { return Money(ValueOf(C, R, "Cost")); };
  TgarGridColumn* Individual = AddTextColumn(T, "IsIndividual", "Индивидуальная", 60, [](const TgarGridDBDataController* C, int) {
    // The value belongs to the line above. The pattern view has no such line and gives Null.
    return LineValueOf(C, "IsIndividual");
  });
  Individual->Visible = false;
  // The group's tourists: the same view without the costs.
  gvAdditionalServicesTouristsGroup = MakeView(dgAdditionalServices, "gvAdditionalServicesTouristsGroup", "Id");
  // Copies the columns present at this moment, so every column of the tourists view has to be
  // added before this call.
  gvAdditionalServicesTouristsGroup->AssignFrom(T);
  gvAdditionalServicesTouristsGroup->DataController()->RecordFilter = RowOfLine;
  const std::string From = T->objectName().toStdString(), To = gvAdditionalServicesTouristsGroup->objectName().toStdString();
  for (int I = 0; I < gvAdditionalServicesTouristsGroup->DataController()->ColumnCount(); ++I) {
    TgarGridColumn* C = gvAdditionalServicesTouristsGroup->DataController()->Column(I);
    // The copied columns still bear the first view's name: "gvAdditionalServicesTouristsTourist"
    // becomes "gvAdditionalServicesTouristsGroupTourist". Without the new prefix ColumnOf would
    // not find them in this view.
    if (C->Name.rfind(From, 0) == 0) C->Name = To + C->Name.substr(From.size());
    // The cost column is hidden and not removed, so the two views keep the same columns in the
    // same order.
    if (C->FieldName == "Cost") C->Visible = false;
  }
  AdditionalGroupLevel->SetView(gvAdditionalServicesTouristsGroup);
}

void TvkoAdditionalServicesSelectDialog::Rebind() {
  // Eight views share six sources: the accommodation's tourist and room views read one rows
  // dataset, and so do the two tourist views of the additional services.
  const std::pair<TgarGridDBTableView*, TDataSource*> Views[] = {
      {gvAbodeServices, dsAbodeServices},           {gvAbodeServicesTourist, dsAbodeServicesTourist},
      {gvAbodeServicesRoom, dsAbodeServicesTourist}, {gvAdditionalServices, dsAdditionalServices},
      {gvAdditionalServicesTourists, dsAdditionalServicesTourist}, {gvAdditionalServicesTouristsGroup, dsAdditionalServicesTourist},
      {gvTransfers, dsTransfers},                   {gvTransferTourist, dsTransferTourist}};
  // The rows first: a line's detail reads them as it is shown.
  for (auto [View, Source] : Views)
    if (View->IsPattern() && View->Level() && !View->Level()->IsTopLevel()) View->DataController()->SetDataSource(Source);
  for (auto [View, Source] : Views)
    if (View->Level() && View->Level()->IsTopLevel()) View->DataController()->SetDataSource(Source);
  // Only the three line ticks collected in FGrayed can be shown as partly ticked; the ticks of
  // tourists and rooms are simply on or off.
  for (TgarGridColumn* C : FGrayed) SetCheckColumnGrayed(C, true);
}

// ---- preparing --------------------------------------------------------------------------------------

void TvkoAdditionalServicesSelectDialog::Prepare(const TvkoAdditionalServicesPrepare& In) {
  // The tourists, the currency and the stay are stored before any view is bound, because the cell
  // callbacks and the date checks read them. Errors of the request are not caught in this method:
  // they reach the caller before the price rule is installed and the views are bound.
  FTourists = In.Tourists;
  FCurrencyId = In.CurrencyId;
  FBegin = In.BeginDate, FEnd = In.EndDate;
  if (In.Kept) {
    // A kept load is borrowed: the server is not asked, the earlier ticks are still there, and
    // FOwned stays empty.
    FLoad = In.Kept;
    FLoad->BindDataSources(dsAbodeServices, dsAbodeServicesTourist, dsAdditionalServices, dsAdditionalServicesTourist, dsTransfers,
                           dsTransferTourist);
  } else {
    FOwned = std::make_unique<TvkoAdditionalServicesLoad>();
    // FLoad is the pointer the rest of the dialog uses, whoever owns the load; FOwned holds only a
    // load made here.
    FLoad = FOwned.get();
    FLoad->BindDataSources(dsAbodeServices, dsAbodeServicesTourist, dsAdditionalServices, dsAdditionalServicesTourist, dsTransfers,
                           dsTransferTourist);
    // Orders for another customer take the customer's environment; without one the current
    // environment stands in.
    std::shared_ptr<IvkoEnvironment> Env = In.Customer ? In.Customer : GetVkoEnvironment();
    TvkoAdditionalServicesParams P;
    // The user comes from the current environment even when a customer is given; the values read
    // through the helper below follow the customer.
    P.UserGuid = GUIDToBracedString(GetVkoEnvironment() ? GetVkoEnvironment()->GetUserGUID() : TGUID{});
    // Reads one value from the chosen environment and gives Null when there is none, so each
    // parameter below needs no test of its own.
    auto Value = [&](auto Get) { return Env ? Get(*Env) : Variant::Null(); };
    P.EmployeeId = Value([](IvkoEnvironment& E) { return E.GetEmployeeId(); });
    P.CustomerOrgId = Value([](IvkoEnvironment& E) { return E.GetOrgId(); });
    P.SubagencyCardId = Value([](IvkoEnvironment& E) { return E.GetSubagencyCardId(); });
    P.PersonId = Value([](IvkoEnvironment& E) { return E.GetPhysicalPersonId(); });
    // The contract goes as the personal card only for a private person.
    P.PersonalCardId = VarIsEmptyValue(P.PersonId) ? Variant::Null() : Value([](IvkoEnvironment& E) { return E.GetContractId(); });
    P.TouragencyContractId = Value([](IvkoEnvironment& E) { return E.GetTouragencyContractId(); });
    P.CorporativeClientContractId = Value([](IvkoEnvironment& E) { return E.GetCorporativeClientContractId(); });
    P.PriceListId = Value([](IvkoEnvironment& E) { return E.GetPriceListId(); });
    P.CustomerKind = Variant(In.CustomerKind);
    P.CurrencyId = In.CurrencyId;
    P.ExchangeRuleId = In.ExchangeRuleId;
    P.AbodeReservationXML = In.ReservationXML;
    P.Language = LanguageIdToCode(VkcCurrentLanguage());
    FLoad->Load(P);
  }
  // Installed after the load is filled, so the prices the server gave are not computed anew while
  // the lines are first posted. From here on each posted change of a line computes its price.
  FLoad->InstallLinePriceRule();
  // The order counts: the views need their sources before the transfers are filtered by route, and
  // the total is read from the filled load.
  Rebind();
  RefillTransfers();
  UpdateTotal();
}

std::unique_ptr<TvkoAdditionalServicesLoad> TvkoAdditionalServicesSelectDialog::ExtractLoad() {
  if (!FLoad) return nullptr;
  // Checks again, so a caller cannot take out a choice that would be refused; the exception goes
  // to the caller, and the dialog keeps the load.
  CheckServiceChoice(*FLoad, [this](const Variant& Id) { return TermsOf(Id); });
  // Gives nullptr for a kept load, which the caller already holds. FLoad still points to a load
  // handed over here and the destructor uses it, so the new owner must keep it alive until the
  // dialog is gone.
  return std::move(FOwned);
}

int32_t TvkoAdditionalServicesSelectDialog::TransferRoute() const {
  return rbHotelPort->isChecked() ? RouteHotelPort : RoutePortHotel;
}

TvkoTransferTerms TvkoAdditionalServicesSelectDialog::TermsOf(const Variant& TransferId) const {
  // A callback set from outside replaces the reference lookup altogether.
  if (TransferTerms) return TransferTerms(TransferId);
  TvkoTransferTerms T;
  TpulCustomClientDataSet* L = FindVkcLookup("cdsTransferLookup");
  if (!L || VarIsEmptyValue(TransferId)) return T;
  // The lookup is opened on first use; without one, or without an id, the default terms are
  // returned.
  if (!L->Active()) L->Open();
  Variant Values;
  if (L->FindField("Individual") && L->FindField("MeetingConditions") &&
      L->LookupValues("Id", TransferId, "Individual;MeetingConditions", 0, Values) && VarIsArray(Values)) {
    // Two fields were asked for, so the values come as an array in the order of the request: 0 is
    // Individual, 1 is MeetingConditions. Changing the field list means changing these indexes.
    T.Individual = VarToBoolDef(Values.GetElement(0), false);
    T.MeetingConditions = MLText(Values.GetElement(1));
  }
  return T;
}

const TvkoServiceTourist* TvkoAdditionalServicesSelectDialog::TouristOf(int32_t Id) const {
  // The pointer returned leads into FTourists and is good until Prepare replaces the list, so
  // callers use it at once and do not store it.
  for (const TvkoServiceTourist& T : FTourists)
    if (T.Id == Id) return &T;
  return nullptr;
}

std::string TvkoAdditionalServicesSelectDialog::TouristName(int32_t Id) const {
  const TvkoServiceTourist* T = TouristOf(Id);
  // Gives the name in the current language, and an empty text for an unknown id, which the room's
  // tourist list takes as a sign to skip it.
  return T ? MLText(T->FullName) : std::string();
}

std::string TvkoAdditionalServicesSelectDialog::Money(const Variant& Value) const {
  if (VarIsEmptyValue(Value)) return NoPriceText;
  return FormatMoneyText(Value, FCurrencyId, false, false);
}

TgarGridDBTableView* TvkoAdditionalServicesSelectDialog::LinesViewOf(TvkoServiceKind Kind) const {
  return Kind == TvkoServiceKind::Abode ? gvAbodeServices : Kind == TvkoServiceKind::Transfer ? gvTransfers : gvAdditionalServices;
}

// ---- cells ----------------------------------------------------------------------------------------

TgarGridColumn* TvkoAdditionalServicesSelectDialog::ColumnOf(TgarGridDBTableView* View, const std::string& Key) const {
  return View ? View->DataController()->ColumnByName(View->objectName().toStdString() + Key) : nullptr;
}

std::vector<int> TvkoAdditionalServicesSelectDialog::ShownRecords(TgarGridDBTableView* View) const {
  std::vector<int> Out;
  if (!View) return Out;
  TgarGridDBDataController* C = View->DataController();
  // Group rows hold their records as children, so the walk goes down into each of them; rows that
  // are neither group nor data are passed over. The result follows the order of the rows in the
  // view.
  std::function<void(const QModelIndex&)> Walk = [&](const QModelIndex& Parent) {
    for (int R = 0; R < C->rowCount(Parent); ++R) {
      const QModelIndex I = C->index(R, 0, Parent);
      if (C->RowKind(I) == rkGroup) Walk(I);
      else if (C->RowKind(I) == rkData) Out.push_back(C->RecordIndexOf(I));
    }
  };
  Walk({});
  return Out;
}

int TvkoAdditionalServicesSelectDialog::LineRecord(TgarGridDBTableView* View, int32_t OrderId) const {
  for (int R : ShownRecords(View))
    if (VarToIntOrZero(ValueOf(View->DataController(), R, "OrderId")) == OrderId) return R;
  // A line the view does not list gives -1, for example a transfer of the route that is not
  // selected, even though the dataset contains it.
  return -1;
}

TgarGridDBTableView* TvkoAdditionalServicesSelectDialog::RowsView(TgarGridDBTableView* Lines, int32_t OrderId) {
  const int R = LineRecord(Lines, OrderId);
  if (R < 0) return nullptr;
  // The line has to be expanded before its rows view can be asked for, as that view is a copy
  // belonging to this one record.
  Lines->ExpandMasterRecord(R, true);
  return Lines->DetailViewOfRecord(R);
}

std::string TvkoAdditionalServicesSelectDialog::CellText(TgarGridDBTableView* View, int Record, const std::string& Key) const {
  TgarGridColumn* Col = ColumnOf(View, Key);
  if (!Col || Record < 0) return {};
  TgarGridDBDataController* C = View->DataController();
  // Asks the model for the display text, so the answer is what the user reads, with names, money
  // and prompts, and not the stored value.
  return C->data(C->IndexOfRecord(Record, C->IndexOfColumn(Col)), Qt::DisplayRole).toString().toStdString();
}

int TvkoAdditionalServicesSelectDialog::TickState(TgarGridDBTableView* View, int Record) const {
  TgarGridColumn* Col = ColumnOf(View, "Ordered");
  if (!Col || Record < 0) return -1;
  TgarGridDBDataController* C = View->DataController();
  // The numbers are those of Qt::CheckState: 0 unticked, 1 partly ticked, 2 ticked. A missing
  // column or record gives -1.
  return C->data(C->IndexOfRecord(Record, C->IndexOfColumn(Col)), Qt::CheckStateRole).toInt();
}

bool TvkoAdditionalServicesSelectDialog::Tick(TgarGridDBTableView* View, int Record, bool On) {
  TgarGridColumn* Col = ColumnOf(View, "Ordered");
  if (!Col || Record < 0) return false;
  TgarGridDBDataController* C = View->DataController();
  const QModelIndex I = C->IndexOfRecord(Record, C->IndexOfColumn(Col));
  // A locked tick is left alone and false is returned. Otherwise setData takes the same way as a
  // click, through the column's callback to TickLine or TickRow.
  if (!(C->flags(I) & Qt::ItemIsUserCheckable)) return false;
  return C->setData(I, On ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

bool TvkoAdditionalServicesSelectDialog::CanEditCell(TgarGridDBTableView* View, int Record, const std::string& Key) const {
  TgarGridColumn* Col = ColumnOf(View, Key);
  if (!Col || Record < 0) return false;
  TgarGridDBDataController* C = View->DataController();
  return C->flags(C->IndexOfRecord(Record, C->IndexOfColumn(Col))) & Qt::ItemIsEditable;
}

bool TvkoAdditionalServicesSelectDialog::SetCellText(TgarGridDBTableView* View, int Record, const std::string& Key,
                                                     const std::string& Text) {
  // The text takes the way of a typed value, so SetLineValue parses and checks it; a cell the user
  // may not edit is not changed either.
  if (!CanEditCell(View, Record, Key)) return false;
  TgarGridDBDataController* C = View->DataController();
  return C->setData(C->IndexOfRecord(Record, C->IndexOfColumn(ColumnOf(View, Key))), Q(Text), Qt::EditRole);
}

// ---- the user's changes -------------------------------------------------------------------------

void TvkoAdditionalServicesSelectDialog::TickLine(TvkoServiceKind Kind, const Variant& OrderId, bool On) {
  // TickServiceLine works on the current record of the lines, so nothing may move the cursor
  // between this lookup and the call.
  if (!FLoad || !LocateLine(ServiceLinesOf(*FLoad, Kind), OrderId)) return;
  try {
    TickServiceLine(*FLoad, Kind, On);
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
  // Runs after a failure as well, so the total agrees with whatever the datasets hold now.
  UpdateTotal();
}

void TvkoAdditionalServicesSelectDialog::TickRow(TvkoServiceKind Kind, const Variant& OrderId, const Variant& RowId, bool On) {
  // Both cursors have to be placed, first the line and then its row, because TickServiceRow is
  // given neither id.
  if (!FLoad || !LocateLine(ServiceLinesOf(*FLoad, Kind), OrderId) || !LocateRow(ServiceRowsOf(*FLoad, Kind), OrderId, RowId))
    return;
  try {
    TickServiceRow(*FLoad, Kind, On);
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
  UpdateTotal();
}

void TvkoAdditionalServicesSelectDialog::AddDateAndAmountColumns(TgarGridDBTableView* V, TvkoServiceKind Kind, int DateWidth,
                                                                 bool WithTime) {
  // Date editors: of days, or of days and hours for a twenty-four-hour service's line.
  auto* Days = new TgarDateEditProperties(this);
  auto* Hours = new TgarDateEditProperties(this);
  Hours->SetShowTime(true);
  // Accommodation passes WithTime as false and therefore always shows days; for the additional
  // services the method of each line's service decides.
  auto Timed = [this, WithTime](const TgarGridDBDataController* C, int R) {
    return WithTime && VarToIntOrZero(ServiceOf(C, R).ServiceMethod) == DateTimeServiceMethod;
  };
  for (auto [Key, Caption] : {std::pair{"BeginDate", "Дата начала"}, {"EndDate", "Дата окончания"}}) {
    TgarGridColumn* Date =
        AddTextColumn(V, Key, Caption, DateWidth, [Key](const TgarGridDBDataController* C, int R) { return ValueOf(C, R, Key); });
    // The editor is chosen per record, so one column can ask for a day in one line and for a day
    // and hour in the next. The two editor objects serve both date columns.
    Date->OnGetProperties = [Days, Hours, Timed](const TgarGridDBDataController* C, int R) -> TgarEditProperties* {
      return Timed(C, R) ? Hours : Days;
    };
    Date->OnGetDisplayText = [Key, Timed](const TgarGridDBDataController* C, int R) { return DateText(ValueOf(C, R, Key), Timed(C, R)); };
    Date->Editing = true;
    Date->OnSetUnboundValue = [this, Key, Kind](TgarGridDBDataController* C, int R, const Variant& Value) {
      SetLineValue(Kind, ValueOf(C, R, "OrderId"), Key, Value);
    };
  }
  TgarGridColumn* Amount = AddTextColumn(V, "OrderAmount", "Заказ", 80, [this](const TgarGridDBDataController* C, int R) {
    // The amount is shown with the unit of its service method, which is why SetLineValue has to
    // cut the unit off again when the text comes back.
    return Variant(FormatServiceMethodQuantity(VarToIntOrZero(ValueOf(C, R, "OrderAmount")),
                                               VarToIntOrZero(ServiceOf(C, R).ServiceMethod), true));
  });
  Amount->Editing = true;
  // Daily services count their days themselves.
  Amount->OnCanEditRecord = [this](const TgarGridDBDataController* C, int R) {
    return !IsDailyServiceMethod(ServiceOf(C, R).ServiceMethod);
  };
  Amount->OnSetUnboundValue = [this, Kind](TgarGridDBDataController* C, int R, const Variant& Text) {
    // Handed over as a string on purpose of the contract: SetLineValue reads an amount from text
    // only, and a plain number would arrive there as an empty text and be refused.
    SetLineValue(Kind, ValueOf(C, R, "OrderId"), "OrderAmount", Variant(VarToStr(Text)));
  };
}

void TvkoAdditionalServicesSelectDialog::SetLineValue(TvkoServiceKind Kind, const Variant& OrderId, const std::string& Key,
                                                      const Variant& Given) {
  TpulClientDataSet& Lines = ServiceLinesOf(*FLoad, Kind);
  // A refusal is an EAbort, not a return value, so nothing after it runs and the line is not put
  // into edit mode. All checks below therefore stand before Lines.Edit().
  if (!LocateLine(Lines, OrderId)) Refuse();
  std::string Name = Key;
  // A cell's editor hands a value; a typed text comes as the text.
  const std::string Text = VarIsStr(Given) ? VarToStr(Given) : std::string();
  // Accepts both ways a date can arrive: typed text goes through ParseDate, a date editor's number
  // is taken as it is. An empty value gives false, so a date can be changed but not cleared.
  auto DateOf = [&](double& Out) {
    if (VarIsStr(Given)) return ParseDate(Text, Out);
    if (VarIsEmptyValue(Given) || !VarIsNumeric(Given)) return false;
    Out = Given.AsDouble();
    return true;
  };
  Variant Value;
  if (Key == "TripNumber" || Key == "ForConnect") {
    // Text that is too long is refused as a whole, not cut: the limit is 20 for the trip number
    // and 60 for the ForConnect text.
    if (Text.size() > (Key == "TripNumber" ? 20u : 60u)) Refuse();
    Value = Variant(Text);
  } else if (Key == "TripInfo") {
    // The multi-language editor hands the value with every language's text.
    Name = "TripInfo_multilanguage";
    Value = Given;
  } else if (Key == "DepartureDateTime") {
    double When = 0;
    const Variant Current = Field(Lines, "DepartureDateTime");
    // The new moment is accepted only if TransferTimeKeepsDay agrees to it against the line's
    // present one. A line without a moment has nothing to compare with, so it cannot be given one
    // here.
    if (!DateOf(When) || VarIsEmptyValue(Current) || !TransferTimeKeepsDay(Current.AsDouble(), When)) Refuse();
    Value = Variant(TDateTime(When));
  } else if (Key == "OrderAmount") {
    bool Ok = false;
    // The amount typed, its unit word left out.
    const int Amount = Q(Text).trimmed().section(' ', 0, 0).toInt(&Ok);
    // The first word has to be a whole number of at least 1: "3 дня" gives 3, while "0", "1.5" and
    // an empty text are refused.
    if (!Ok || Amount < 1) Refuse();
    Value = Variant(int32_t(Amount));
  } else {
    double Date = 0;
    // This branch takes the keys not named above, that is BeginDate and EndDate, and holds them to
    // the stay given to Prepare. A new editable column needs its own branch, or its value would be
    // read as a date.
    if (!DateOf(Date) || !ServiceDateWithinStay(Date, FBegin, FEnd)) Refuse();
    Value = Variant(TDateTime(Date));
  }
  // Posting is what makes the installed rule compute the line's price again, so the total must be
  // updated after Post and not before.
  Lines.Edit();
  Lines.FieldByName(Name)->SetValue(Value);
  Lines.Post();
  UpdateTotal();
  // A longer text typed widens its column rather than being cut, once its editor has closed.
  QTimer::singleShot(0, LinesViewOf(Kind), [V = LinesViewOf(Kind)] { FitColumnsToWidth(V); });
}

void TvkoAdditionalServicesSelectDialog::RefreshOffers() {
  if (!FLoad) return;
  // A refresh of the load's datasets asks the server again and is itself abandoned.
  try {
    FLoad->AbodeServices().Refresh();
  } catch (const EAbort&) {
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
  // The new answer replaces the earlier ticks, so the old total no longer holds; after a failed
  // request the total is simply computed again from the kept datasets.
  UpdateTotal();
}

void TvkoAdditionalServicesSelectDialog::RefillTransfers() {
  // On the way to the hotel the user needs to see where the tourists are met, on the way back
  // where they are brought, so one point column takes the place of the other.
  const bool ToHotel = TransferRoute() == RoutePortHotel;
  if (TgarGridColumn* C = ColumnOf(gvTransfers, "DeparturePointId")) C->Visible = ToHotel;
  if (TgarGridColumn* C = ColumnOf(gvTransfers, "ArrivalPointId")) C->Visible = !ToHotel;
  gvTransfers->SyncHeader();
  // The record filter reads the radio buttons only while records are gathered, so the rows have to
  // be built anew. The widths are fitted after that, since they depend on the texts now shown.
  gvTransfers->DataController()->Rebuild();
  FitColumnsToWidth(gvTransfers);
}

void TvkoAdditionalServicesSelectDialog::FitLineColumns() {
  for (TgarGridDBTableView* V : {gvAbodeServices, gvTransfers, gvAdditionalServices}) FitColumnsToWidth(V);
}

void TvkoAdditionalServicesSelectDialog::UpdateTotal() {
  if (!FLoad) return;
  // The route is part of the question, so the same ticks can give another total once the other
  // route is selected.
  const Variant Sum = ServiceChoiceTotal(*FLoad, TransferRoute());
  const bool NoPrice = VarIsEmptyValue(Sum);
  ceTotal->setText(NoPrice ? QString(NoPriceText) : Q(Money(Sum)));
  // No price reads in the common wrong-value style; a sum in the dialog's own.
  const TgarContentStyle& Wrong = VkcStyles().srWrong;
  QPalette P = ceTotal->palette();
  // Colour and font are set on each call, for a sum as well, so the style of a missing price does
  // not stay behind when a price appears.
  P.setColor(QPalette::Text, NoPrice ? QColor::fromRgba(Wrong.TextColor) : palette().color(QPalette::Text));
  ceTotal->setPalette(P);
  QFont F = ceTotal->font();
  F.setItalic(NoPrice && Wrong.Italic);
  F.setBold(NoPrice && Wrong.Bold);
  ceTotal->setFont(F);
}

void TvkoAdditionalServicesSelectDialog::PickNameboard(int32_t OrderId) {
  // Expects a load to be there: the callers take the order id from a record of the transfers view,
  // and that view has records only when a load is bound.
  TpulClientDataSet& Lines = FLoad->TransferServices();
  if (!LocateLine(Lines, Variant(OrderId))) return;
  const TvkoTransferTerms Terms = TermsOf(Field(Lines, "TransferId"));
  // Tested here again because a double click comes straight to this method and does not pass the
  // column's edit check.
  if (Terms.MeetingConditions.find('%') == std::string::npos) return;
  Variant Typed;
  ShowMeetingConditionsDialog(Lines.FieldByName("Nameboard")->AsString(), Terms.MeetingConditions, Typed);
  // Nothing came back from the dialog, so the line keeps the name board it had.
  if (VarIsEmptyValue(Typed)) return;
  // Written directly, as SetLineValue has no branch for a name board and would take the text for a
  // date.
  Lines.Edit();
  Lines.FieldByName("Nameboard")->SetValue(Typed);
  Lines.Post();
  FitColumnsToWidth(gvTransfers);
}

void TvkoAdditionalServicesSelectDialog::FocusRefused(const EvkoServiceChoiceError& E) {
  TgarGridDBTableView* View = LinesViewOf(E.Kind);
  if (E.Kind == TvkoServiceKind::Transfer) {
    // The search runs on a clone with its own cursor, so the load's dataset stays on its current
    // record. When the line lies on the other route, checking that button fires the toggled
    // signal, and RefillTransfers lists the line before it is looked for below.
    TpulClientDataSet Lines;
    Lines.CloneCursor(&FLoad->TransferServices(), true);
    // A refused transfer of the other route is shown first.
    if (LocateLine(Lines, E.OrderId) && VarToIntOrZero(Field(Lines, "TransferRoute")) != TransferRoute())
      (VarToIntOrZero(Field(Lines, "TransferRoute")) == RouteHotelPort ? rbHotelPort : rbPortHotel)->setChecked(true);
  }
  pcServices->setCurrentIndex(E.Kind == TvkoServiceKind::Abode ? 0 : E.Kind == TvkoServiceKind::Transfer ? 1 : 2);
  // The page and the route are switched by now, so the line is normally among the shown records;
  // if it is not, no record is focused but the column still is.
  const int R = LineRecord(View, VarToIntOrZero(E.OrderId));
  if (R >= 0) View->FocusRecord(R);
  // A refusal that names no field concerns the choice itself, so the focus goes to the tick.
  if (TgarGridColumn* C = ColumnOf(View, E.Field.empty() ? std::string("Ordered") : E.Field)) View->SetFocusedColumn(C);
  View->setFocus();
}

void TvkoAdditionalServicesSelectDialog::bOKClick() {
  if (FLoad) {
    try {
      // Raises EvkoServiceChoiceError with the kind, the order id and the field of the line
      // concerned. That type alone is handled here; other exceptions pass through.
      CheckServiceChoice(*FLoad, [this](const Variant& Id) { return TermsOf(Id); });
    } catch (const EvkoServiceChoiceError& E) {
      FocusRefused(E);
      ShowError(E.what());
      // Leaves without a modal result, so the dialog stays open on the refused cell and the user
      // can correct it.
      return;
    }
  }
  // Reached when the check has passed, or when there was no load and so nothing to check.
  SetModalResult(mrOk);
}
