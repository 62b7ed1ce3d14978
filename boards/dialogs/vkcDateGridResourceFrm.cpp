/*
 * Builds the board frame that sits inside a host dialog: a date grid view, scale sliders, cluster
 * actions and a legend floating over the grid. The constructor lays out the widgets, Create makes
 * the grid and joins it to the load box, and Initialize then brings the view and the actions into
 * line with the board. The load box's parameters are the state most accommodation methods work
 * from. The accommodation frame adds a collapsed form showing the row list alone and lets the runs
 * go to other rooms or places; the packet and service frames supply the grid, legend, columns and
 * caption.
 */
#include "boards/dialogs/vkcDateGridResourceFrm.h"

#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include "boards/clusters/vkcAbodePacketGrid.h"
#include "boards/clusters/vkcAbodeServiceGrid.h"
#include "boards/clusters/vkcDataSetStructInfo.h"
#include "boards/dialogs/vkcAbodePacketDescriptionDlg.h"
#include "boards/dialogs/vkcAbodeResourceTouristListDlg.h"
#include "clientdata/DB.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

// ---- legend panel ----------------------------------------------------------------------------------

TvkcLegendPanel::TvkcLegendPanel(QWidget* Parent) : QWidget(Parent) {
  setObjectName("LegendPanel");
  // Qt does not clear the background of an opaque widget, so paintEvent has to cover the whole
  // rectangle, which it does by drawing a filled image of the panel's size.
  setAttribute(Qt::WA_OpaquePaintEvent);
  Manager.Panel = this;
  // The parent's resizes are watched because the panel is not in a layout and has to be moved back
  // to its corner by hand.
  if (Parent) Parent->installEventFilter(this);
}

// Measures the legends by painting them on a one-pixel scratch image, where only the returned
// rectangle matters. The origin 8, 8 must match the one in paintEvent, or the two would disagree
// about the size.
void TvkcLegendPanel::FitToLegends() {
  QImage Scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  TgarRect R;
  {
    TgarCanvas C(Scratch);
    R = Manager.PaintLegends(C, 8, 8);
  }
  resize(R.Right + 1, R.Bottom + 1);
  Place();
}

// Keeps the panel in the parent's lower right corner, Margin pixels from both edges. In an 800 by
// 600 parent, a 220 by 60 panel with margin 20 goes to 560, 520. The position depends on the
// panel's own size, so this must follow a resize.
void TvkcLegendPanel::Place() {
  if (AutoPlace == 1 && parentWidget())
    move(parentWidget()->width() - width() - Margin, parentWidget()->height() - height() - Margin);
}

bool TvkcLegendPanel::eventFilter(QObject* Watched, QEvent* E) {
  // The event is only observed: the base class's result lets the parent go on to handle its own
  // resize.
  if (Watched == parentWidget() && E->type() == QEvent::Resize) Place();
  return QWidget::eventFilter(Watched, E);
}

void TvkcLegendPanel::paintEvent(QPaintEvent*) {
  // A QImage with a zero side is null and cannot be painted on, hence the minimum of one pixel.
  QImage I(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
  I.fill(Qt::white);
  TgarRect R;
  {
    // The inner scope ends the painting on the image before the image itself is drawn to the
    // widget.
    TgarCanvas C(I);
    C.PenColor = 0x00808080;
    C.Painter.setPen(QColor(0x80, 0x80, 0x80));
    C.Painter.drawRect(0, 0, I.width() - 1, I.height() - 1);
    R = Manager.PaintLegends(C, 8, 8);
  }
  QPainter P(this);
  P.drawImage(0, 0, I);
  // The legends may need another size than the last measurement gave. The resize leads to a new
  // paint, and this settles once the size equals the measured rectangle.
  if (width() != R.Right + 1 || height() != R.Bottom + 1) {
    resize(R.Right + 1, R.Bottom + 1);
    Place();
  }
}

// ---- the frame -------------------------------------------------------------------------------------

TvkcDateGridResourceFrame::TvkcDateGridResourceFrame(QWidget* Parent) : QFrame(Parent) {
  setObjectName("DateGridResourceFrame");
  auto* Main = new QVBoxLayout(this);
  Main->setContentsMargins(0, 0, 0, 0);
  ResourceGridView = new TgarBoardView(this);
  ResourceGridView->setObjectName("ResourceGridView");
  Main->addWidget(ResourceGridView, 1);
  auto* Tool = new QWidget(this);
  Tool->setObjectName("pTool");
  pTool = Tool;
  auto* Scale = new QHBoxLayout(Tool);
  Scale->addWidget(new QLabel("Масштаб:", Tool));
  Scale->addWidget(new QLabel("Ширина:", Tool));
  tbDateColumnWidth = new QSlider(Qt::Horizontal, Tool);
  tbDateColumnWidth->setObjectName("tbDateColumnWidth");
  tbDateColumnWidth->setRange(10, 80);
  Scale->addWidget(tbDateColumnWidth);
  Scale->addWidget(new QLabel("Высота:", Tool));
  tbRowHeight = new QSlider(Qt::Horizontal, Tool);
  tbRowHeight->setObjectName("tbRowHeight");
  tbRowHeight->setRange(20, 80);
  Scale->addWidget(tbRowHeight);
  Main->addWidget(Tool);
  aAddClaster = new QAction("Добавить", this);
  aAddClaster->setObjectName("aAddClaster");
  aEditClaster = new QAction("Редактировать", this);
  aEditClaster->setObjectName("aEditClaster");
  aDeleteClaster = new QAction("Удалить", this);
  aDeleteClaster->setObjectName("aDeleteClaster");
  for (QAction* A : {aAddClaster, aEditClaster, aDeleteClaster}) ResourceGridView->addAction(A);
  // With this policy the view's context menu is made of the actions added to it, so their enabled
  // state, set by UpdateActions, also governs the menu.
  ResourceGridView->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(aAddClaster, &QAction::triggered, this, [this] {
    TgarDateIntervalItemStorage* S = Grid->GetItemStorage();
    Grid->GetClasterStorage()->AddClasterByIndex(S->SelFirstIndex, S->SelLastIndex);
    UpdateActions();
  });
  connect(aDeleteClaster, &QAction::triggered, this, [this] {
    Grid->GetClasterStorage()->DeleteEditedClaster();
    UpdateActions();
  });
  connect(tbDateColumnWidth, &QSlider::valueChanged, this, [this](int V) {
    // The sliders exist from the constructor on, but the grid only after Create, so a change
    // before that has no grid to go to.
    if (Grid) Grid->SetColumnWidth(V);
  });
  connect(tbRowHeight, &QSlider::valueChanged, this, [this](int V) {
    if (Grid) Grid->SetRowHeight(V);
  });
}

TvkcDateGridResourceFrame::~TvkcDateGridResourceFrame() {
  // The panel is a child of the grid's viewport. Deleting it here detaches it from that parent, so
  // Qt will not delete it a second time.
  delete LegendPanel;
  LegendPanel = nullptr;
}

// Kept apart from the constructor because CreateGrid, CreateLoadBoxParams and FillLegend are
// supplied by derived frames, whose overrides cannot be reached while the base is being
// constructed.
void TvkcDateGridResourceFrame::Create() {
  Grid = CreateGrid(ResourceGridView);
  if (!Grid) throw Exception("Manager not created!");
  // The grid takes the row slider's present value, as the slider reports changes only. The column
  // width is not passed on here; it arrives through the slider's signal in SetupView.
  Grid->SetRowHeight(tbRowHeight->value());
  GetLoadBox().SetGrid(Grid.get());
  // The parameters come from a virtual factory, so each kind of frame gets its own type. The
  // accommodation frame's GetLoadBoxParams relies on this when it casts them.
  GetLoadBox().ParamsClass = [this] { return CreateLoadBoxParams(); };
  GetLoadBox().Init();
  Grid->GetClasterStorage()->OnChanged = [this](TvkcClasterItemStorage*, const TvkcChangedInfo&) { UpdateActions(); };
  Grid->OnChange = nullptr;
  LegendPanel = new TvkcLegendPanel(ResourceGridView->viewport());
  // A provisional size; FitToLegends replaces it, and for that the legend must already be filled.
  LegendPanel->resize(220, 60);
  LegendPanel->Margin = 20;
  FillLegend(LegendPanel->Manager);
  LegendPanel->FitToLegends();
}

std::unique_ptr<TvkcResourceLoadBoxParams> TvkcDateGridResourceFrame::CreateLoadBoxParams() {
  return std::make_unique<TvkcDateGridResourceLoadBoxParams>(Variant::Null(), 0, Variant::Null());
}

// Moving the slider from its minimum of 10 to 25 emits valueChanged, which sets the grid's column
// width. The grid must exist by then, or the width stays on the slider only.
void TvkcDateGridResourceFrame::SetupView() { tbDateColumnWidth->setValue(25); }

void TvkcDateGridResourceFrame::PrepareBoard() {
  if (QCheckBox* C = GetDateGridDlg().GetLegendCheckBox()) {
    connect(C, &QCheckBox::toggled, this, [this](bool On) {
      if (LegendPanel) LegendPanel->Manager.SetVisible(On);
    });
    // The signal reports later changes only, so the check box's present state is applied once by
    // hand.
    if (LegendPanel) LegendPanel->Manager.SetVisible(C->isChecked());
  }
}

// UpdateActions comes last so that the actions reflect the grid as PrepareBoard, which derived
// frames extend, has left it.
void TvkcDateGridResourceFrame::Initialize() {
  BoardReloaded();
  PrepareBoard();
  UpdateActions();
}

void TvkcDateGridResourceFrame::SetDataProvider(std::shared_ptr<IvkcDateGridResourceDataProvider> Provider) {
  GetLoadBox().DataProvider = std::move(Provider);
}

// Climbs from the frame itself through its parents to the nearest widget that implements the
// interface. It throws when there is none, so setting the caption, preparing the board, collapsing
// and expanding all need a frame already placed in such a dialog.
IvkcDateGridDlg& TvkcDateGridResourceFrame::GetDateGridDlg() {
  for (QWidget* W = this; W; W = W->parentWidget())
    if (auto* D = dynamic_cast<IvkcDateGridDlg*>(W)) return *D;
  throw Exception("Нет поддержки IvkcDateGridDlg");
}

void TvkcDateGridResourceFrame::SetBoardCaption(const std::string& Text) {
  BoardCaption = Text;
  GetDateGridDlg().SetCaption(Text);
}

// PrepareBoard is not repeated here, so this method does not choose between the collapsed and
// expanded forms again.
void TvkcDateGridResourceFrame::SetAdditionalDays(int32_t Days) {
  GetLoadBox().ReloadKeepingClasters(Days);
  BoardReloaded();
}

// Adding needs a selection and no cluster under edit, while deleting applies to the edited
// cluster. Editing an amount exists for the service grid only: with a packet grid the cast gives
// null and the action stays disabled.
void TvkcDateGridResourceFrame::UpdateActions() {
  if (!Grid) return;
  const bool Editing = Grid->HasEditedClaster();
  aAddClaster->setEnabled(Grid->HasSelectedItem() && !Editing);
  aDeleteClaster->setEnabled(Editing);
  auto* Service = dynamic_cast<TvkcAbodeServiceGrid*>(Grid.get());
  aEditClaster->setEnabled(Service && Service->CanEditAmount());
}

// ---- the accommodation frame ------------------------------------------------------------------------

TvkcDateGridAbodeResourceFrame::TvkcDateGridAbodeResourceFrame(QWidget* Parent) : TvkcDateGridResourceFrame(Parent) {
  auto* Tourists = new QWidget(this);
  Tourists->setObjectName("pTourists");
  auto* L = new QHBoxLayout(Tourists);
  L->setContentsMargins(4, 0, 4, 0);
  lRoomPlace = new QLabel("Также применить к туристам:", Tourists);
  lRoomPlace->setObjectName("lRoomPlace");
  eRoomPlaceEdit = new QLabel(Tourists);
  eRoomPlaceEdit->setObjectName("eRoomPlaceEdit");
  L->addWidget(lRoomPlace);
  L->addWidget(eRoomPlaceEdit, 1);
  bTouristList = new QToolButton(Tourists);
  bTouristList->setObjectName("bTouristList");
  bTouristList->setText("Список туристов");
  L->addWidget(bTouristList);
  // Index 1 puts the row between the grid view and the scale tools. The cast relies on the base
  // constructor having installed a QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, Tourists);
  pTourists = Tourists;
  Tourists->hide();  // shown when the order box gave its rooms and answers the hotel set's checks
  connect(bTouristList, &QToolButton::clicked, this, [this] { ShowTouristList(); });
  // The splitter's button at the board's right edge: open, the row list alone; closed, the board.
  sFullSize = new QToolButton(this);
  sFullSize->setObjectName("sFullSize");
  sFullSize->setCheckable(true);
  sFullSize->setAutoRaise(true);
  sFullSize->setFixedWidth(10);
  sFullSize->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  sFullSize->setToolTip("Свернуть или развернуть шахматку");
  auto* Main = static_cast<QVBoxLayout*>(layout());
  auto* Row = new QHBoxLayout;
  Row->setContentsMargins(0, 0, 0, 0);
  Row->setSpacing(0);
  // The view leaves the main layout before it joins the row with the button. The row then takes
  // index 0 and the stretch of 1, so the grid still gets the spare height.
  Main->removeWidget(ResourceGridView);
  Row->addWidget(ResourceGridView, 1);
  Row->addWidget(sFullSize);
  Main->insertLayout(0, Row, 1);
  connect(sFullSize, &QToolButton::toggled, this, [this](bool Open) { Open ? Collapse() : Expand(); });
  connect(aEditClaster, &QAction::triggered, this, [this] {
    if (auto* S = dynamic_cast<TvkcAbodeServiceGrid*>(Grid.get())) S->EditAmount();
  });
}

TvkcDateGridAbodeResourceFrame::~TvkcDateGridAbodeResourceFrame() {
  // The grid asks this frame for dates until it goes.
  delete LegendPanel;
  LegendPanel = nullptr;
  // Grid is a base class member and would otherwise be destroyed after this class's part of the
  // frame, when AdjustPeriod, GetStayPeriod and IsInvoiced can no longer be called on it.
  Grid.reset();
}

std::unique_ptr<TvkcResourceLoadBoxParams> TvkcDateGridAbodeResourceFrame::CreateLoadBoxParams() {
  // Empty parameters: the board is loaded once the caller's are assigned.
  auto P = std::make_unique<TvkcAbodeLoadBoxParams>(Variant(TDateTime(0)), 0, Variant(TDateTime(0)));
  P->Clear();
  return P;
}

// Null while there are no parameters or when they are of another type; callers test for this.
TvkcAbodeLoadBoxParams* TvkcDateGridAbodeResourceFrame::GetLoadBoxParams() const {
  return dynamic_cast<TvkcAbodeLoadBoxParams*>(LoadBox.Params.get());
}

// Both dates are changed in place by the caller's function; without parameters or without that
// function they stay as they were.
void TvkcDateGridAbodeResourceFrame::AdjustPeriod(TgarDate& Begin, TgarDate& End) {
  TvkcAbodeLoadBoxParams* P = GetLoadBoxParams();
  if (P && P->ApplyCheckTimes) P->ApplyCheckTimes(P->HotelSetId, Begin, End);
}

void TvkcDateGridAbodeResourceFrame::GetStayPeriod(TgarDate& Begin, TgarDate& End) {
  TvkcAbodeLoadBoxParams* P = GetLoadBoxParams();
  Begin = P ? P->StayBegin : 0;
  End = P ? P->StayEnd : 0;
}

bool TvkcDateGridAbodeResourceFrame::IsInvoiced() {
  TvkcAbodeLoadBoxParams* P = GetLoadBoxParams();
  return P && P->IsInvoiced();
}

void TvkcDateGridAbodeResourceFrame::SetRowOrderState(int32_t, int32_t) {
  // The grid's check column shows the state itself; the frame only follows its actions.
  UpdateActions();
}

void TvkcDateGridAbodeResourceFrame::PrepareBoard() {
  // The base goes first because it sets the legend's visibility from the check box. ChooseViewForm
  // then has the last word; in the reverse order the legend would reappear over a collapsed board.
  TvkcDateGridResourceFrame::PrepareBoard();
  ChooseViewForm();
  UpdateRoomPlaceTexts();
  if (TvkcAbodeLoadBoxParams* P = GetLoadBoxParams()) Grid->SetReadOnly(P->ReadOnly);
}

// A partly ordered row can be understood only with its dates in view, so it opens the board.
// Otherwise, or without an accommodation grid, the row list is enough.
void TvkcDateGridAbodeResourceFrame::ChooseViewForm() {
  if (AbodeGrid() && AbodeGrid()->HasPartlyOrderedRow()) Expand();
  else Collapse();
}

QWidget* TvkcDateGridAbodeResourceFrame::Host() const {
  // The frame lies on the dialog's panel.
  QWidget* P = parentWidget();
  return P && P->parentWidget() ? P->parentWidget() : P;
}

int32_t TvkcDateGridAbodeResourceFrame::FirstBandWidth() const {
  return ResourceGridView->FixedColumns.empty() ? 0 : ResourceGridView->FixedWidth();
}

void TvkcDateGridAbodeResourceFrame::SetFirstBandWidth(int32_t Width) {
  // The band over the leading columns: the check column keeps its width, the name takes the rest.
  auto& C = ResourceGridView->FixedColumns;
  if (C.size() < 2) return;
  // FirstBandWidth less the last column is what the other columns occupy. With columns of 30 and
  // 160, a request for 184 leaves 30 for the ticks and gives the name 154. The name never gets
  // less than 20.
  C.back().Width = std::max(20, Width - (FirstBandWidth() - C.back().Width));
  ResourceGridView->UpdateScrollBars();
  ResourceGridView->viewport()->update();
}

void TvkcDateGridAbodeResourceFrame::Collapse() {
  // Set before the host is resized, because HostCanResize acts only in the collapsed form.
  Expanded = false;
  if (QWidget* H = Host()) {
    H->setMinimumWidth(224);
    // Qt bounds a resize by the minimum width, so the host becomes 224 wide here, not 210.
    H->resize(210, H->height());
  }
  if (Grid) Grid->SetDateBandsVisible(false);
  pTool->hide();
  if (QCheckBox* C = GetDateGridDlg().GetLegendCheckBox()) C->hide();
  if (LegendPanel) LegendPanel->Manager.SetVisible(false);
  if (!sFullSize->isChecked()) {
    // When the form is chosen by code and not by the button, the button is only brought into line.
    // Its toggled signal would otherwise call Collapse again.
    const QSignalBlocker Quiet(sFullSize);
    sFullSize->setChecked(true);
  }
  // The band is fitted directly, without relying on a resize event, which does not come if the
  // width was already right. A host 224 wide gives a band of 184.
  if (QWidget* H = Host()) HostCanResize(H->width());
}

void TvkcDateGridAbodeResourceFrame::Expand() {
  // Set before the host is resized, so that HostCanResize no longer stretches the name column
  // along with the host.
  Expanded = true;
  if (QWidget* H = Host()) {
    const int32_t W = GetExpandedWidth(), Ht = GetExpandedHeight();
    H->setMinimumWidth(GetMinimumWidth());
    H->resize(W, Ht);
  }
  if (Grid) Grid->SetDateBandsVisible(true);
  pTool->show();
  QCheckBox* C = GetDateGridDlg().GetLegendCheckBox();
  if (C) C->show();
  // A dialog without a legend check box shows the legend whenever the board is expanded.
  if (LegendPanel) LegendPanel->Manager.SetVisible(!C || C->isChecked());
  // Undoes the width the band took from the host while collapsed. The host's width was computed
  // above from the earlier band width.
  SetFirstBandWidth(184);
  if (sFullSize->isChecked()) {
    const QSignalBlocker Quiet(sFullSize);
    sFullSize->setChecked(false);
  }
}

int32_t TvkcDateGridAbodeResourceFrame::GetExpandedWidth() const {
  QWidget* H = Host();
  if (H && H->isMaximized() && H->screen()) return H->screen()->availableGeometry().width();
  const TvkcResourceLoadBoxParams* P = LoadBox.Params.get();
  const double Length = P ? TvkcResourceDialogLoadBox::GetBoardLength(*P) : 0;
  // One column more than the whole part of the length, plus 50 pixels of allowance. With a band of
  // 184, a length of 14 and columns of 25 this is 184 + 375 + 50 = 609; a length of 30 gives 1009,
  // which is cut to 650. The upper limit is applied last, so it also overrides the minimum width.
  const int32_t W = FirstBandWidth() + int32_t(std::trunc(Length + 1)) * ResourceGridView->ColumnWidth + 50;
  return std::min(650, std::max(GetMinimumWidth(), W));
}

int32_t TvkcDateGridAbodeResourceFrame::GetExpandedHeight() const {
  QWidget* H = Host();
  if (H && H->isMaximized() && H->screen()) return H->screen()->availableGeometry().height();
  // The rows shown and the group caption rows between them.
  const int32_t Rows = ResourceGridView->TotalRowsHeight();
  // The size hint is used because the tools may still be hidden at this point: Expand shows them
  // only after it has resized the host. The result is kept between 250 and 600.
  const int32_t Ht = Rows + ResourceGridView->HeaderHeight() + pTool->sizeHint().height() + 200;
  return std::min(600, std::max(250, Ht));
}

void TvkcDateGridAbodeResourceFrame::HostCanResize(int32_t NewWidth) {
  if (!Expanded) SetFirstBandWidth(NewWidth - 40);
}

namespace {
// Finds a record by its Id and returns the named field as text, or an empty string for a closed
// dataset, an empty Id, a missing field or no match. The scan moves the dataset: it stays on the
// match, or at the end when there is none.
std::string NameOf(TDataSet* D, const Variant& Id, const char* Field) {
  if (!D || !D->Active() || VarIsEmptyValue(Id)) return {};
  TField* IdF = D->FindField("Id");
  TField* F = D->FindField(Field);
  if (!IdF || !F) return {};
  for (D->First(); !D->Eof(); D->Next())
    if (VarSameValues(IdF->Value(), Id)) return F->AsString();
  return {};
}
}  // namespace

IvkcHotelSetLoadBoxTools* TvkcDateGridAbodeResourceFrame::HotelSetTools() const {
  // The checks are an optional second interface of the data provider. When it is absent the
  // tourist row stays hidden and ShowTouristList returns false.
  return dynamic_cast<IvkcHotelSetLoadBoxTools*>(LoadBox.DataProvider.get());
}

bool TvkcDateGridAbodeResourceFrame::ShowTouristList() {
  TvkcAbodeLoadBoxParams* P = GetLoadBoxParams();
  IvkcHotelSetLoadBoxTools* Tools = HotelSetTools();
  if (!P || !P->RoomsDataSet || !Tools) return false;
  LoadBox.TakeGridRuns();
  TvkcAbodeTouristListParams T;
  // The cluster kind is passed on as the list's mode, so the two must keep the same numbering: 0
  // for packets, 1 for services.
  T.Mode = GetClasterKind();
  T.HotelSetId = P->HotelSetId, T.RoomCategoryId = P->RoomCategoryId;
  T.BeginDate = P->BeginDate, T.EndDate = P->EndDate;
  T.RoomId = P->RoomId, T.PlaceId = P->PlaceId;
  T.Rooms = P->RoomsDataSet, T.Places = P->PlaceDataSet;
  T.Runs = &LoadBox.dsResourceData;
  // This shared pointer points at the checking interface but shares ownership with the data
  // provider, which therefore lives as long as the list needs it. A new owner made from the raw
  // pointer would delete the provider twice.
  T.Tools = std::shared_ptr<IvkcHotelSetLoadBoxTools>(LoadBox.DataProvider, Tools);
  T.MayCancelNecessary = P->DeleteNecessaryRight;
  // An invoiced order keeps what it replaces as annulled items.
  T.AnnulReplaced = P->IsInvoiced();
  try {
    ExecuteAbodeResourceTouristListDialog(T);
  } catch (const EAbort&) {
    // Leaving the list without OK arrives as EAbort and is an ordinary false here; other
    // exceptions go on to the caller.
    return false;
  }
  UpdateRoomPlaceTexts();
  return true;
}

void TvkcDateGridAbodeResourceFrame::UpdateRoomPlaceTexts() {
  TvkcAbodeLoadBoxParams* P = GetLoadBoxParams();
  pTourists->setVisible(P && P->RoomsDataSet && HotelSetTools());
  // The rooms or places the runs also go to (ticked other than the board's own).
  std::string Also;
  if (P && P->RoomsDataSet && P->RoomsDataSet->Active()) {
    TDataSet* R = P->RoomsDataSet;
    // A board opened without a place is for room services and lists rooms; otherwise tourists are
    // listed, gathered from the places of every room.
    const bool Rooms = VarIsEmptyValue(P->PlaceId);
    const TBookmark Mark = R->GetBookmark();
    for (R->First(); !R->Eof(); R->Next()) {
      // A dataset without the EntryPoint field, or a value that is no boolean, counts as not
      // ticked.
      auto Ticked = [](TDataSet* D) { return D->FindField("EntryPoint") && VarToBoolDef(D->FieldByName("EntryPoint")->Value(), false); };
      if (Rooms) {
        // The board's own room is left out, as it gets the runs anyway. With rooms 101, 102 and
        // 103 ticked and the board opened for 101, the text is "102, 103".
        if (Ticked(R) && !VarSameValues(R->FieldByName("Id")->Value(), P->RoomId))
          Also += (Also.empty() ? "" : ", ") + VarToStr(R->FieldByName("RoomName")->Value());
        continue;
      }
      // The places follow the current room, so each step of the outer loop exposes another room's
      // places here.
      if (TDataSet* Pl = P->PlaceDataSet; Pl && Pl->Active())
        for (Pl->First(); !Pl->Eof(); Pl->Next())
          if (Ticked(Pl) && !VarSameValues(Pl->FieldByName("Id")->Value(), P->PlaceId))
            Also += (Also.empty() ? "" : ", ") + VarToStr(Pl->FieldByName("TouristName")->Value());
    }
    // The position must be restored before the captions are made: the tourist's name below is
    // looked up among the places of the current room only.
    if (R->BookmarkValid(Mark)) R->GotoBookmark(Mark);
  }
  eRoomPlaceEdit->setText(QString::fromStdString(Also));
  if (!P || !P->RoomsDataSet) {
    ResourceGridView->FirstBandCaption =
        "В новом варианте размещения всем туристам номера должны быть заказаны одинаковые пакеты.";
  } else if (VarIsEmptyValue(P->PlaceId)) {
    ResourceGridView->FirstBandCaption =
        QString::fromStdString("Для номера:  " + NameOf(P->RoomsDataSet, P->RoomId, "RoomName"));
    lRoomPlace->setText("Также применить к номерам:");
  } else {
    ResourceGridView->FirstBandCaption =
        QString::fromStdString("Для туриста:  " + NameOf(P->PlaceDataSet, P->PlaceId, "TouristName"));
    lRoomPlace->setText("Также применить к туристам:");
  }
  ResourceGridView->viewport()->update();
}

// ---- packet and service frames ------------------------------------------------------------------------

void TvkcDateGridAbodePacketFrame::FillLegend(TvkcLegendManager& M) { FillPacketLegend(M); }

std::unique_ptr<TvkcClasterDateGrid> TvkcDateGridAbodePacketFrame::CreateGrid(TgarBoardView* View) {
  auto G = std::make_unique<TvkcAbodePacketGrid>(View);
  G->Init();
  // The grid keeps calling the frame through this pointer, which is why the accommodation frame's
  // destructor releases the grid itself.
  G->DatetimeTools = AsDatetimeTools();
  LoadBox.BuildClusterLayout = [](TgarCustomClientDataSet& D) { CreateDataSet<TvkcAbodePacketClasterInfo>(&D); };
  // The packet column's details hint ("Подробнее..." opens the packet's description).
  new TvkcAbodePacketDetailsHintWindowHandler(View, 1, [this](int32_t Key) {
    Variant V;
    LoadBox.RowKeyValue("AbodePacketId", Key, V);
    return V;
  });
  return G;
}

void TvkcDateGridAbodePacketFrame::SetupView() {
  TvkcDateGridAbodeResourceFrame::SetupView();
  // The name must stay the last column, since SetFirstBandWidth gives the spare width to the last
  // one.
  ResourceGridView->FixedColumns = {{"", "", 30}, {"Name", "Пакеты", 160}};
  SetBoardCaption("Выбор пакетов");
}

void TvkcDateGridAbodeServiceFrame::FillLegend(TvkcLegendManager& M) { FillServiceLegend(M); }

std::unique_ptr<TvkcClasterDateGrid> TvkcDateGridAbodeServiceFrame::CreateGrid(TgarBoardView* View) {
  auto G = std::make_unique<TvkcAbodeServiceGrid>(View);
  G->Init();
  G->DatetimeTools = AsDatetimeTools();
  // The frame's own function is looked up at each call, so it may be assigned after the grid is
  // made. While it is unset, no service counts as included.
  G->IsServiceIncludedToVoucher = [this](int32_t Id) { return IsServiceIncludedToVoucher && IsServiceIncludedToVoucher(Id); };
  LoadBox.BuildClusterLayout = [](TgarCustomClientDataSet& D) { CreateDataSet<TvkcAbodeServiceClasterInfo>(&D); };
  return G;
}

void TvkcDateGridAbodeServiceFrame::SetupView() {
  TvkcDateGridAbodeResourceFrame::SetupView();
  ResourceGridView->FixedColumns = {{"", "", 30}, {"Name", "Услуги", 160}};
  SetBoardCaption("Выбор услуг");
}
