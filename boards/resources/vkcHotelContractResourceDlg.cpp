/*
 * Builds the board dialogs on top of a grid and a load box, and the contract list that opens them.
 * The base dialog lays out the widgets; Setup then creates the grid through a virtual call and
 * ties it to the sliders and to the selection. The data takes one path: the load box fetches,
 * RefreshBoard asks it for board parameters and data sets, the grid loads them, and ShowParams
 * writes the period back to the edits. The hotel contract dialog owns its box and is also its
 * parameter provider, so a change of room category travels through the box and back into the
 * board.
 */
#include "boards/resources/vkcHotelContractResourceDlg.h"
#include "boards/grid/garRBDrawing.h"
#include "protocol/protHotelContract.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "clientdata/DB.h"
#include "framework/desktop/bifExctvFrame.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "controls/grid/garDataGrid.h"
#include "controls/pulDialogs.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"

namespace {
// TgarDate counts days from 30.12.1899 with the time as the fraction, so 2.75 becomes 01.01.1900.
// Floor, unlike a plain cast, also moves a negative value down to its own day.
QDate ToQDate(TgarDate D) { return QDate(1899, 12, 30).addDays(int64_t(std::floor(D))); }
}  // namespace

// ---- resource dialog ----------------------------------------------------------------------------

TgarResourceDialog::TgarResourceDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("ResourceDialog");
  setWindowTitle("Шахматка");
  setSizeGripEnabled(true);
  setMinimumSize(752, 468);
  resize(800, 468);
  auto* L = new QVBoxLayout(this);
  ResourceGridView = new TgarBoardView(this);
  ResourceGridView->setObjectName("ResourceGridView");
  L->addWidget(ResourceGridView, 1);

  auto* Bottom = new QHBoxLayout;
  auto* Period = new QGroupBox("Период шахматки:", this);
  auto* PL = new QHBoxLayout(Period);
  eBeginDate = new QDateEdit(Period);
  eBeginDate->setObjectName("eBeginDate");
  eEndDate = new QDateEdit(Period);
  eEndDate->setObjectName("eEndDate");
  // Both dates are output only: ShowParams writes them after each load, and the spin edit is what
  // the user changes.
  for (QDateEdit* E : {eBeginDate, eEndDate}) {
    E->setReadOnly(true);
    E->setButtonSymbols(QAbstractSpinBox::NoButtons);
    E->setDisplayFormat("dd.MM.yyyy");
  }
  seAdditionalDays = new QSpinBox(Period);
  seAdditionalDays->setObjectName("seAdditionalDays");
  // LoadedDays starts at -1, outside this range, so a value here never equals it before the first
  // load.
  seAdditionalDays->setRange(0, 366);
  seAdditionalDays->setValue(3);
  btRefresh = new QPushButton("Обновить", Period);
  btRefresh->setObjectName("btRefresh");
  PL->addWidget(new QLabel("c:", Period));
  PL->addWidget(eBeginDate);
  PL->addWidget(new QLabel("по:", Period));
  PL->addWidget(eEndDate);
  PL->addWidget(new QLabel("+/- дней", Period));
  PL->addWidget(seAdditionalDays);
  PL->addWidget(btRefresh);
  Bottom->addWidget(Period);
  Bottom->addStretch();
  L->addLayout(Bottom);
  // The scale and the buttons under the period: both groups side by side are wider than the dialog.
  Bottom = new QHBoxLayout;

  auto* Scale = new QGroupBox("Масштаб:", this);
  auto* SL = new QHBoxLayout(Scale);
  tbDateColumnWidth = new QSlider(Qt::Horizontal, Scale);
  tbDateColumnWidth->setObjectName("tbDateColumnWidth");
  tbDateColumnWidth->setRange(10, 80);
  tbDateColumnWidth->setTickInterval(2);
  tbRowHeight = new QSlider(Qt::Horizontal, Scale);
  tbRowHeight->setObjectName("tbRowHeight");
  // The lower bound of 17 is repeated in Setup, where the grid's default row height is raised to
  // it.
  tbRowHeight->setRange(17, 80);
  tbRowHeight->setTickInterval(2);
  for (QSlider* S : {tbDateColumnWidth, tbRowHeight}) S->setMinimumWidth(90);
  SL->addWidget(new QLabel("Ширина:", Scale));
  SL->addWidget(tbDateColumnWidth);
  SL->addWidget(new QLabel("Высота:", Scale));
  SL->addWidget(tbRowHeight);
  Bottom->addWidget(Scale);
  Bottom->addStretch();
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Отмена", this);
  bCancel->setObjectName("bCancel");
  Bottom->addWidget(bOK);
  Bottom->addWidget(bCancel);
  L->addLayout(Bottom);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The lambda goes through the virtual btRefreshClick, so a subclass's override answers the
  // button too.
  connect(btRefresh, &QPushButton::clicked, this, [this] { btRefreshClick(); });
}

// The grid works on ResourceGridView, a child widget that the QWidget base destructor deletes, so
// the grid has to go before it.
TgarResourceDialog::~TgarResourceDialog() { Grid.reset(); }

// The board's bars are the image list's pictures stretched under their captions.
void TgarResourceDialog::PrepareDialog() { LoadBoardPatternBitmaps(); }

// Calls the virtual PrepareDialog and CreateResourceGrid, the latter pure in this class, so it has
// to run from the constructor of the concrete dialog or later, not from the base constructor.
void TgarResourceDialog::Setup() {
  PrepareDialog();
  Grid = CreateResourceGrid(ResourceGridView);
  Grid->SetCaptionStyle(3);
  // Without a selection First is null and the row key becomes -1. CurrentItemChanged runs before
  // SelectedRowKey is updated, so an override that reads the field there still sees the previous
  // row. The row record lives only for the length of this callback, so ShowRowInfo must not keep
  // the pointer.
  Grid->GetItemStorage()->OnSelectionChange = [this](TgarDateIntervalItem* First, TgarDateIntervalItem*) {
    CurrentItemChanged(First);
    SelectedRowKey = First ? First->RowId : -1;
    if (DataProviderTools) {
      std::unique_ptr<TgarMasterRecordInfo> Row = DataProviderTools->CreateRowData(SelectedRowKey);
      ShowRowInfo(Row.get());
    }
  };
  // The sliders take the grid's sizes before their signals are connected; in the other order, a
  // size clamped to the slider's range would be sent back to the grid at once.
  tbDateColumnWidth->setValue(Grid->ColumnWidth);
  tbRowHeight->setValue(std::max(17, Grid->DefaultRowHeight()));
  connect(tbDateColumnWidth, &QSlider::valueChanged, this, [this](int W) { Grid->SetColumnWidth(W); });
  connect(tbRowHeight, &QSlider::valueChanged, this, [this](int H) { Grid->SetRowHeight(H); });
}

// Needs the grid, so it may be called only after Setup.
void TgarResourceDialog::SetLoadBoxInterface(std::shared_ptr<IgarCalendarTools> Tools) {
  Grid->CalendarTools = std::move(Tools);
}

IgarDataProviderTools& TgarResourceDialog::GetDataProviderTools() {
  if (!DataProviderTools) throw EgarBoardError("Не установлен интерфейс IgarDataProviderTools");
  return *DataProviderTools;
}

// Fetches nothing itself: the board is rebuilt from the data sets the tools hold now, so any
// reload has to come first.
void TgarResourceDialog::RefreshBoard() {
  IgarDataProviderTools& Tools = GetDataProviderTools();
  std::unique_ptr<TgarCalendarReservationBoardParams> Params = Tools.CreateBoardParams();
  Grid->LoadBoard(*Params, Tools.GetDataSets());
  ShowParams(*Params);
}

void TgarResourceDialog::ShowParams(const TgarCalendarReservationBoardParams& P) {
  // The board's begin already includes the widening, which is taken out again for display: a board
  // from the 7th with 3 additional days shows the 10th.
  eBeginDate->setDate(ToQDate(P.BeginDate + P.AdditionalDays));
  eEndDate->setDate(ToQDate(P.EndDate - P.AdditionalDays));
  seAdditionalDays->setValue(P.AdditionalDays);
  // Kept for btRefreshClick, which compares the spin edit with it to decide on a reload.
  LoadedDays = P.AdditionalDays;
}

void TgarResourceDialog::btRefreshClick() {
  // Fetched first, so that missing tools raise before the board is emptied.
  IgarDataProviderTools& Tools = GetDataProviderTools();
  ResetGrid(true);
  // The server is asked again only when the widening changed.
  if (seAdditionalDays->value() != LoadedDays) Tools.SetAdditionalDays(seAdditionalDays->value());
  RefreshBoard();
}

// ---- hotel contract dialog ----------------------------------------------------------------------

void TvkcHotelResourceDateIntervalItem::LoadFromFields(const TgarDataSetFieldList& Fields) {
  // The inherited load has to come first: it fills the quota and the state that the next line
  // tests.
  TvkcHotelDateIntervalItem::LoadFromFields(Fields);
  // Decided once per load and then read by GetCaption and GetDrawStyle. A quota of 0 with no error
  // and no request is hidden; a negative quota is not 0 and stays visible.
  Hidden = !(IsError() || QuotaQuantity != 0 || IsByRequestOnly());
}

std::string TvkcHotelResourceDateIntervalItem::GetCaption() const {
  return Hidden ? std::string() : TvkcHotelDateIntervalItem::GetCaption();
}

void TvkcHotelResourceDateIntervalItem::GetDrawStyle(TgarDrawStyle& S) const {
  if (Hidden)
    S = DefaultDrawStyle;  // the colours of a day without quota
  else
    TvkcHotelDateIntervalItem::GetDrawStyle(S);
}

TvkcHotelContractResourceDialog::TvkcHotelContractResourceDialog(QWidget* Parent) : TgarResourceDialog(Parent) {
  setObjectName("HotelContractResourceDialog");
  // A window of its own beside the main one, with its taskbar button and minimise box.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setMinimumSize(700, 300);
  bOK->hide();
  bCancel->hide();
  // The box is made before Setup and the first FillRoomCategories, because both steps below use
  // it.
  Box = std::make_unique<TvkcHotelContractResourceLoadBox>();
  // The lookup is resolved at each call rather than stored, so common data that appears later is
  // still found; until then the answer is null.
  Box->CalendarLookup = []() -> TDataSet* {
    TvkcCommonData* Data = vkcCommonData();
    return Data ? Data->FindLookup("cdsCalendarLookup") : nullptr;
  };
  // A plain pointer into the object that Box owns; it is valid only as long as Box is.
  DataProviderTools = Box.get();
  lRowInfo = new QLabel(this);
  lRowInfo->setObjectName("lRowInfo");
  lRowInfo->setText("Выберите заезд на шахматке");
  // Index 1 is directly under the board view, which is still the first item here; the category row
  // inserted at 0 later moves both down by one.
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, lRowInfo);
  // "Категория номера:" above the grid, label and chooser centred as one group.
  auto* Category = new QHBoxLayout;
  lRoomCategory = new QLabel("Категория номера:", this);
  lRoomCategory->setObjectName("lRoomCategory");
  cbRoomCategory = new QComboBox(this);
  cbRoomCategory->setObjectName("cbRoomCategory");
  cbRoomCategory->setMinimumWidth(220);
  Category->addStretch();
  Category->addWidget(lRoomCategory);
  Category->addWidget(cbRoomCategory);
  Category->addStretch();
  static_cast<QVBoxLayout*>(layout())->insertLayout(0, Category);
  Box->ParamsProvider = this;
  // currentIndexChanged also fires when code refills the combo box, hence the FFilling test.
  // Exceptions are shown here because Qt does not support throwing out of a slot into its event
  // loop.
  connect(cbRoomCategory, &QComboBox::currentIndexChanged, this, [this] {
    if (FFilling) return;
    try {
      RoomCategoryChanged();
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  });
  // Virtual calls already reach this class's overrides inside its own constructor, so the hotel
  // grid is created here. The two lines that follow need that grid.
  Setup();
  SetLoadBoxInterface(Box->CalendarToolsRef());
  HotelGrid()->HotelTools = Box->HotelToolsRef();
  FillRoomCategories();
}

std::unique_ptr<TvkcResourceLoadBoxParams> TvkcHotelContractResourceDialog::GetLoadBoxParams() {
  auto P = std::make_unique<TvkcHotelContractResourceLoadBoxParams>(Variant::Null(), Variant::Null(), Variant::Null(),
                                                                     Variant::Null(), 3);
  bool Changed = false;
  // Used here just to copy the box's current values; the flag is thrown away.
  P->AssignIfChanged(*Box->Params, Changed);
  const QVariant Category = cbRoomCategory->currentData();
  // The "(Все)" entry carries an invalid QVariant, which turns into Null, that is, no restriction
  // by category.
  P->RoomCategoryId = Category.isValid() ? Variant(Category.toInt()) : Variant::Null();
  P->PureQuota = IgnoreAgencyBlocks();
  P->BeginDate = GetFirstVisibleDate();
  return P;
}

void TvkcHotelContractResourceDialog::RoomCategoryChanged() {
  // The board is emptied, with its columns kept, before the reload replaces the data sets it was
  // built from.
  ResetGrid(true);
  Box->LoadFromParamsProvider();
  RefreshBoard();
  FillRoomCategories();
}

void TvkcHotelContractResourceDialog::FillRoomCategories() {
  if (TDataSet* Rows = Box->Loaded ? Box->Rows() : nullptr; Rows && Rows->Active()) {
    TField* Id = Rows->FindField(protHotelContract::Field::RoomCategoryId);
    TField* Name = Rows->FindField(protHotelContract::Field::RoomCategoryName);
    if (Id) {
      // The walk moves the cursor of the box's own row set, so the position is saved and put back
      // afterwards.
      const TBookmark Mark = Rows->GetBookmark();
      // Names are added to the map and none are removed: after a load narrowed to one category the
      // others can still be chosen. A category without a name is listed under its id.
      for (Rows->First(); !Rows->Eof(); Rows->Next())
        if (!Id->IsNull()) FRoomCategories[Id->AsInteger()] = Name && !Name->IsNull() ? Name->AsString() : Id->AsString();
      if (Rows->BookmarkValid(Mark)) Rows->GotoBookmark(Mark);
    }
  }
  // Read before clear(), which would lose the choice.
  const QVariant Current = cbRoomCategory->currentData();
  FFilling = true;
  cbRoomCategory->clear();
  cbRoomCategory->addItem("(Все)", QVariant());
  for (const auto& [Id, Name] : FRoomCategories) cbRoomCategory->addItem(QString::fromStdString(Name), QVariant(Id));
  // findData gives -1 when the former category is not in the list; max turns that into 0, the
  // "(Все)" entry.
  cbRoomCategory->setCurrentIndex(std::max(0, cbRoomCategory->findData(Current)));
  FFilling = false;
}

void TvkcHotelContractResourceDialog::OpenForQuota(const Variant& HotelContractId, const Variant& HotelQuotaId,
                                                   const TSelection* Selection, const Variant& RoomCategoryId,
                                                   const Variant& HotelVisitTimetableId) {
  // Opened for a quota the rows are told apart by their visit timetables: the column names them in
  // full, as wide as its caption.
  for (TgarFixedColumn& C : ResourceGridView->FixedColumns)
    if (C.FieldName == "TimetableName") {
      // The column is recognised by the field name set in CreateResourceGrid; renaming it there
      // would make this step do nothing.
      C.Caption = "График заезда";
      // Only widens: a caption of 90 pixels asks for 102, so a column of 80 grows to 102 while one
      // of 150 stays.
      C.Width = std::max<int32_t>(C.Width, ResourceGridView->fontMetrics().horizontalAdvance(C.Caption) + 12);
    }
  // Comes before GetFirstVisibleDate, so an override can derive the first date from the selection.
  InitDateFilter(Selection);
  // The constructor takes the timetable before the category, the reverse of this method's own
  // parameters. Both are Variants, so the compiler would not notice a swap.
  TvkcHotelContractResourceLoadBoxParams P(HotelContractId, HotelQuotaId, HotelVisitTimetableId, RoomCategoryId, 1);
  P.BeginDate = GetFirstVisibleDate();
  bool Changed = false;
  Box->Params->AssignIfChanged(P, Changed);
  ResetGrid(true);
  // Loads whether or not the parameters changed, and over the connection the box already has,
  // since this method sets none.
  Box->LoadResources();
  RefreshBoard();
  CheckDateFilter();
  FillRoomCategories();
  // A preset category cannot be changed.
  if (!VarIsEmptyValue(RoomCategoryId)) {
    // Selecting the preset must not start RoomCategoryChanged, which would load the board a second
    // time.
    FFilling = true;
    const int At = cbRoomCategory->findData(QVariant(VarToIntOrZero(RoomCategoryId)));
    // A preset category absent from the loaded rows is still added, captioned with its id, so that
    // it can be selected.
    if (At < 0) cbRoomCategory->addItem(QString::fromStdString(VarToStr(RoomCategoryId)), QVariant(VarToIntOrZero(RoomCategoryId)));
    cbRoomCategory->setCurrentIndex(cbRoomCategory->findData(QVariant(VarToIntOrZero(RoomCategoryId))));
    FFilling = false;
  }
  cbRoomCategory->setEnabled(VarIsEmptyValue(RoomCategoryId));
  if (Selection && Selection->RowKey >= 0) {
    int32_t First = -1, Last = -1;
    // Gives either both ends or -1 for both. The board is scrolled to the begin date even when no
    // cells were found to select.
    Box->GetCellRange(Selection->RowKey, First, Last, Selection->BeginDate, Selection->EndDate);
    if (First >= 0 && Last >= 0) Grid->SelectItemsAndRepaint(First, Last);
    Grid->ScrollDateToLeft(Selection->BeginDate);
  }
  show();
}

// Box is a member of this class and dies before the base destructor runs, while the grid holds
// tools obtained from it. The grid therefore has to be released here.
TvkcHotelContractResourceDialog::~TvkcHotelContractResourceDialog() { Grid.reset(); }

void TvkcHotelContractResourceDialog::PrepareDialog() {
  TgarResourceDialog::PrepareDialog();
  // Pairs of image and picture: image 0 goes to picture 1, and image 5 to the slot numbered
  // BoardPictureCount.
  static constexpr TgarBoardPictureCopy Copies[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {7, 7}, {5, BoardPictureCount}};
  LoadBoardPictures(ReservationBoardImages(), Copies, 7);
}

std::unique_ptr<TgarCalendarDateGrid> TvkcHotelContractResourceDialog::CreateResourceGrid(TgarBoardView* View) {
  auto G = std::make_unique<TvkcHotelReservationGrid>(View);
  G->Init();
  // Makes the grid create the item class that can blank out days. HotelGrid() casts without a
  // check, so this method has to return a TvkcHotelReservationGrid.
  G->SetItemClass([](int32_t Id, int32_t RowId) -> std::unique_ptr<TvkcHotelDateIntervalItem> {
    return std::make_unique<TvkcHotelResourceDateIntervalItem>(Id, RowId);
  });
  G->HideStopSale = true;
  G->ShowRecallPeriod = true;
  View->FixedColumns = {{"QuotaName", "Квота", 100}, {"TimetableName", "Заезд", 80}, {"RoomCategoryName", "Категория номера", 150}};
  return G;
}

void TvkcHotelContractResourceDialog::CurrentItemChanged(TgarDateIntervalItem* Item) {
  // The cast gives null both for no selection and for an item of another class; either way the
  // prompt returns.
  auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(Item);
  lRowInfo->setText(H ? QString::fromStdString(HotelGrid()->SelectionHint()).replace("\r\n", "; ")
                      : QString("Выберите заезд на шахматке"));
}

void TvkcHotelContractResourceDialog::Open(const Variant& HotelContractId, const std::string& Caption,
                                           TgarConnectionBroker* Broker, std::shared_ptr<IAppServer> Server) {
  Box->SetConnection(Broker, std::move(Server));
  // Clears quota, timetable and category of an earlier opening but keeps the box's widening in
  // days.
  TvkcHotelContractResourceLoadBoxParams P(HotelContractId, Variant::Null(), Variant::Null(), Variant::Null(),
                                           Box->GetAdditionalDays());
  bool Changed = false;
  Box->Params->AssignIfChanged(P, Changed);
  // Opening the same contract again reuses the loaded data; only the board is rebuilt.
  if (Changed || !Box->Loaded) Box->LoadResources();
  FillRoomCategories();
  setWindowTitle(QString::fromStdString("Шахматка: " + Caption));
  TvkcLinkInfo Link;
  Link.Caption = Caption;
  Link.Hint = "Договор " + Caption;
  HotelGrid()->SetLink(Link);
  RefreshBoard();
}

// ---- the desktop's contract list ----------------------------------------------------------------

namespace {

class TvkcHotelContractViewFrame : public TgarProviderViewFrame {
public:
  explicit TvkcHotelContractViewFrame(QWidget* Owner) : TgarProviderViewFrame(Owner) {
    namespace C = protHotelContract::Field;
    SetProviderNameOfView(protHotelContract::vkc_Hotel_HotelContract_Load.Name);
    FieldCaptions = {{C::DocNumber, "Номер"}, {C::HotelName, "Отель"},  {C::Name, "Название"},
                     {C::BeginDate, "Начало"}, {C::EndDate, "Окончание"}, {C::DocDate, "Дата договора"}};
    auto* Bar = new QWidget(this);
    auto* BL = new QHBoxLayout(Bar);
    BL->setContentsMargins(4, 4, 4, 0);
    auto* Board = new QPushButton("Шахматка", Bar);
    Board->setObjectName("btBoard");
    Board->setToolTip("Квоты договора по дням: номера, остановки продаж, заезды");
    BL->addWidget(Board);
    BL->addStretch();
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, Bar);
    connect(Board, &QPushButton::clicked, this, [this] { OpenBoard(); });
  }

  // Opens the board of the current contract (a window of its own, kept until it is closed).
  TvkcHotelContractResourceDialog* OpenBoard() {
    TgarFrameClientDataset* D = DataSet();
    // With no current contract there is nothing to open, so callers have to expect null.
    if (!D || !D->Active() || D->IsEmpty()) return nullptr;
    const Variant Id = D->FieldByName(protHotelContract::Field::Id)->AsVariant();
    std::string Caption = D->FieldByName(protHotelContract::Field::DocNumber)->AsString();
    if (TField* H = D->FindField(protHotelContract::Field::HotelName); H && !H->IsNull()) Caption += " (" + H->AsString() + ")";
    auto* Dialog = new TvkcHotelContractResourceDialog(window());
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    // WA_DeleteOnClose frees the dialog only when it is closed, and one that failed to open is
    // never shown, so it is deleted here before the error goes on.
    try {
      // Without a broker hook a null broker is passed, and SetConnection then leaves the box's
      // connection as it is.
      Dialog->Open(Id, Caption, DesktopConnectionBrokerHook() ? DesktopConnectionBrokerHook()() : nullptr);
    } catch (...) {
      delete Dialog;
      throw;
    }
    Dialog->show();
    return Dialog;
  }
};

}  // namespace

void RegisterBoardViews() {
  RegisterClassFactory("TvkcHotelContractViewFrame", typeid(QWidget), [](void* Owner) -> void* {
    // The factory hands out void*, registered under QWidget, so the pointer is converted to
    // QWidget* before its type is lost.
    return static_cast<QWidget*>(new TvkcHotelContractViewFrame(static_cast<QWidget*>(Owner)));
  });
  NoteViewClassKind("TvkcHotelContractViewFrame", true, true);
}
