/*
 * Opens a hint under a cell of a board or grid column and, on a click in it, a dialog describing
 * the cell's packets. The handler filters the viewport's events: a mouse move goes through
 * FindCell to MouseMoved, which stores the cell's value and record and places the hint window. A
 * click returns through OnClick to ShowDetailsLater, which hides the hint, settles DetailsValue
 * and calls the subclass's ShowDetails. HotRect decides how far the mouse may stray before the
 * hint closes.
 */
#include "boards/dialogs/vkcAbodePacketDescriptionDlg.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "boards/grid/garDateQuantumGrid.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulVclUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"

namespace {
const QString LinkText = QStringLiteral("Подробнее...");
}

// ---- the hint window ---------------------------------------------------------------------------------

TvkcCustomDetailsHintWindow::TvkcCustomDetailsHintWindow(QWidget* Parent) : QWidget(Parent, Qt::ToolTip) {
  setObjectName("DetailsHintWindow");
  // Without tracking, moves would arrive only while a button is held, and mouseMoveEvent could
  // neither switch the cursor nor set MouseInside.
  setMouseTracking(true);
  // The hint must not take activation from the window the user is working in.
  setAttribute(Qt::WA_ShowWithoutActivating);
}

// Sizes the window to the widest line and the number of lines, counting the link as one more, plus
// 16 pixels each way. The flags are reset because one window serves cell after cell; so the single
// click that Clicked allows is counted per showing.
void TvkcCustomDetailsHintWindow::ShowAt(const QPoint& GlobalTopLeft, const QString& HintText) {
  Text = HintText;
  Clicked = false;
  MouseInside = false;
  const QFontMetrics M(font());
  int32_t W = 0, H = 0;
  for (const QString& Line : Text.split('\n')) W = std::max(W, M.horizontalAdvance(Line)), H += M.height();
  if (LinkShown) W = std::max(W, M.horizontalAdvance(LinkText)), H += M.height();
  resize(W + 16, H + 16);
  move(GlobalTopLeft);
  show();
  update();
}

void TvkcCustomDetailsHintWindow::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), QColor(0xFF, 0xFF, 0xE1));
  P.setPen(QColor(0x76, 0x76, 0x76));
  // An outline drawn by drawRect reaches one pixel past the rectangle's width and height, hence
  // the -1s.
  P.drawRect(rect().adjusted(0, 0, -1, -1));
  P.setPen(Qt::black);
  const QFontMetrics M(font());
  int32_t Y = 6;
  for (const QString& Line : Text.split('\n')) {
    P.drawText(8, Y + M.ascent(), Line);
    Y += M.height();
  }
  if (!LinkShown) return;
  QFont F = font();
  F.setUnderline(true);
  P.setFont(F);
  P.setPen(QColor(0, 0, 0xFF));
  // Measured from the bottom. With two text lines of height 16 the window is 3 * 16 + 16 = 64
  // high, so the link starts at 64 - 16 - 8 = 40, just below the text, which ends at 6 + 32 = 38.
  const int32_t LinkY = height() - M.height() - 8;
  P.drawText(8, LinkY + M.ascent(), LinkText);
  LinkRect = QRect(8, LinkY, M.horizontalAdvance(LinkText), M.height());
}

void TvkcCustomDetailsHintWindow::mouseMoveEvent(QMouseEvent* E) {
  MouseInside = true;
  setCursor(LinkRect.contains(E->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// A leave counts only once a move has been seen inside since ShowAt cleared MouseInside.
void TvkcCustomDetailsHintWindow::leaveEvent(QEvent*) {
  if (MouseInside) hide();
}

// A left press anywhere in the window counts; LinkRect only steers the cursor.
void TvkcCustomDetailsHintWindow::mousePressEvent(QMouseEvent* E) {
  if (E->button() != Qt::LeftButton || Clicked) return;
  Clicked = true;  // once a window
  unsetCursor();
  if (OnClick) OnClick();
}

// ---- the handler ----------------------------------------------------------------------------------------

TvkcDetailsHintWindowHandler*& TvkcDetailsHintWindowHandler::Active() {
  static TvkcDetailsHintWindowHandler* Handler = nullptr;
  return Handler;
}

TvkcDetailsHintWindowHandler::TvkcDetailsHintWindowHandler(TgarBoardView* V, int32_t C, std::function<Variant(int32_t)> F)
    : QObject(V), View(V), Column(C), ValueOf(std::move(F)) {
  // The mouse events of a scrolling view arrive at its viewport, so the filter and the tracking go
  // there and not on the view itself.
  View->viewport()->installEventFilter(this);
  View->viewport()->setMouseTracking(true);
}

// Leaves View null and Column at -1. Viewport and FindCell tell the two kinds of handler apart by
// which pointer is set.
TvkcDetailsHintWindowHandler::TvkcDetailsHintWindowHandler(TgarGridDBTableView* G, TgarGridColumn* C)
    : QObject(G), Grid(G), GridColumn(C) {
  Grid->viewport()->installEventFilter(this);
  Grid->viewport()->setMouseTracking(true);
}

TvkcDetailsHintWindowHandler::~TvkcDetailsHintWindowHandler() {
  // Active must not be left pointing at a dead handler.
  if (Active() == this) Active() = nullptr;
  // The window is a child of the viewport, not of the handler, and its OnClick captures this, so
  // it has to go with the handler. If the viewport destroyed it first, the QPointer is null and
  // the delete does nothing.
  delete Window.data();
}

QWidget* TvkcDetailsHintWindowHandler::Viewport() const { return View ? View->viewport() : Grid->viewport(); }

bool TvkcDetailsHintWindowHandler::eventFilter(QObject* Watched, QEvent* E) {
  if (Watched == Viewport()) {
    if (E->type() == QEvent::MouseMove) {
      MouseMoved(static_cast<QMouseEvent*>(E)->position().toPoint());
    } else if (E->type() == QEvent::Leave) {
      // Moving into the hint window also makes the viewport get a Leave, so the cursor's real
      // position decides: inside HotRect the hint stays open.
      const QPoint P = Viewport()->mapFromGlobal(QCursor::pos());
      if (HintShown && !HotRect.contains(P)) Hide();
    } else if (E->type() == QEvent::ToolTip && OverColumn) {
      return true;  // the details hint stands for the ordinary one over the column
    }
  }
  return QObject::eventFilter(Watched, E);
}

// Fills Cell only when the point is on a data row of the attached column; on False the caller must
// not use it.
bool TvkcDetailsHintWindowHandler::FindCell(const QPoint& P, TvkcDetailsHintCell& Cell) const {
  if (Grid) {
    const QModelIndex Index = Grid->indexAt(P);
    TgarGridDBDataController* C = Grid->DataController();
    if (!Index.isValid() || C->RowKind(Index) != rkData || C->Column(Index.column()) != GridColumn) return false;
    Cell.Rect = Grid->visualRect(Index);
    Cell.RecordIndex = C->RecordIndexOf(Index);
    Cell.Value = C->GetValue(Cell.RecordIndex, GridColumn);
    Cell.Text = QString::fromStdString(C->GetDisplayText(Cell.RecordIndex, GridColumn));
    if (Cell.Text.isEmpty()) Cell.Text = Index.data().toString();
    return true;
  }
  // The column starts where the fixed columns before it end: with widths 40, 60 and 50 and Column
  // 2, Left is 100 and x from 100 to 149 hits.
  int32_t Left = 0;
  for (int32_t I = 0; I < Column && I < int32_t(View->FixedColumns.size()); ++I) Left += View->FixedColumns[size_t(I)].Width;
  // A column outside FixedColumns gets width 0, which no x can satisfy below.
  const int32_t Width = Column < int32_t(View->FixedColumns.size()) ? View->FixedColumns[size_t(Column)].Width : 0;
  const int32_t Row = P.y() >= View->HeaderHeight() ? View->RowAtY(P.y()) : -1;
  if (Row < 0 || Row >= View->RowCount() || P.x() < Left || P.x() >= Left + Width) return false;
  Cell.Rect = QRect(Left, View->RowTop(Row), Width, View->RowHeight(Row));
  Cell.RecordIndex = Row;
  Cell.Value = ValueOf ? ValueOf(View->RowAt(Row).Key) : Variant::Null();
  Cell.Text = View->RowAt(Row).Texts[size_t(Column)];
  return true;
}

void TvkcDetailsHintWindowHandler::MouseMoved(const QPoint& P) {
  TvkcDetailsHintCell Cell;
  if (!FindCell(P, Cell)) {
    OverColumn = false;
    if (HintShown && !HotRect.contains(P)) Hide();
    return;
  }
  OverColumn = true;
  // Inside HotRect the hint keeps its cell even when the mouse crosses the rows below, otherwise
  // it would jump away on the way to the link. The value is compared along with the index, as
  // another value can come to stand at the same index.
  if (HintShown && ((Cell.RecordIndex == RecordIndex && VarSameValues(Cell.Value, CellValue)) || HotRect.contains(P))) return;
  if (VarIsEmptyValue(Cell.Value)) {
    Hide();
    return;
  }
  // The hint stays while the mouse is in the cell or the three cell heights below it, on its way to the link.
  HotRect = QRect(Cell.Rect.topLeft(), QPoint(Cell.Rect.right(), Cell.Rect.top() + 4 * Cell.Rect.height()));
  RecordIndex = Cell.RecordIndex;
  CellValue = Cell.Value;
  Active() = this;
  if (!Window) {
    Window = new TvkcDetailsHintWindow(Viewport());
    Window->OnClick = [this] { PostponeCall(this, [this] { ShowDetailsLater(); }); };
  }
  Window->ShowAt(Viewport()->mapToGlobal(Cell.Rect.bottomLeft()), Cell.Text);
  DetailsPending = true;
  HintShown = true;
}

void TvkcDetailsHintWindowHandler::Hide() {
  if (Window) Window->hide();
  HintShown = false;
}

// Starts from the cell's own value; the callback gets DetailsValue by reference and may replace
// it, for instance with an array of ids.
void TvkcDetailsHintWindowHandler::GetDetailsValue() {
  DetailsValue = CellValue;
  if (OnGetDetailsValue) OnGetDetailsValue(Column, RecordIndex, DetailsValue);
}

// DetailsPending is set when a hint is placed and cleared after the details, so a further call
// does nothing until a hint is placed again. The hint is hidden first so that it does not hang
// over the modal dialog.
void TvkcDetailsHintWindowHandler::ShowDetailsLater() {
  if (!DetailsPending) return;
  HintShown = false;
  if (Window) Window->hide();
  GetDetailsValue();
  ShowDetails();
  DetailsPending = false;
}

void TvkcAbodePacketDetailsHintWindowHandler::ShowDetails() {
  if (!VarIsEmptyValue(CellValue)) ShowAbodePacketDescription({CellValue});
}

// Needs an array, whether the cell held it or OnGetDetailsValue supplied it; both bounds are
// inclusive, and an empty array opens nothing.
void TvkcMultiAbodePacketDetailsHintWindowHandler::ShowDetails() {
  if (!DetailsValue.IsArray()) return;
  std::vector<Variant> Ids;
  for (int32_t I = VarArrayLowBound(DetailsValue, 1); I <= VarArrayHighBound(DetailsValue, 1); ++I)
    Ids.push_back(VarArrayGet(DetailsValue, {I}));
  if (!Ids.empty()) ShowAbodePacketDescription(Ids);
}

// ---- the description -----------------------------------------------------------------------------------

std::string AbodePacketDescriptionText(const std::vector<Variant>& Ids) {
  TpulCustomClientDataSet* Packets = FindVkcLookup("cdsAbodePacketLookup");
  if (Packets && !Packets->Active()) Packets->Open();
  std::string Text;
  for (const Variant& Id : Ids) {
    Text += "Пакет";
    Variant Values;
    // The values come back in the order of the field list, so element 0 is ShortName and element 2
    // is Description; Name, at 1, is not shown.
    if (Packets && Packets->LookupValues("Id", Id, "ShortName;Name;Description", 0, Values))
      Text += " " + VarToStr(Values.GetElement(0)) + ":" + VarToStr(Values.GetElement(2));
    Text += "\r\n";
  }
  return Text;
}

TvkcAbodePacketDescriptionDialog::TvkcAbodePacketDescriptionDialog(QWidget* Owner) : TpulForm(Owner) {
  setObjectName("vkcAbodePacketDescriptionDialog");
  setWindowTitle("Описание пакета");
  setMinimumSize(220, 220);
  resize(320, 240);
  auto* L = new QVBoxLayout(this);
  mPacketDescription = new QPlainTextEdit(this);
  mPacketDescription->setObjectName("mPacketDescription");
  mPacketDescription->setReadOnly(true);
  mPacketDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  L->addWidget(mPacketDescription, 1);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  auto* OK = new QPushButton("OK", this);
  OK->setObjectName("bOK");
  Buttons->addWidget(OK);
  L->addLayout(Buttons);
  connect(OK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}

void TvkcAbodePacketDescriptionDialog::Fill(const std::vector<Variant>& Ids) {
  mPacketDescription->setPlainText(QString::fromStdString(AbodePacketDescriptionText(Ids)));
}

void ShowAbodePacketDescription(const std::vector<Variant>& Ids) {
  auto* D = TpulForm::Create<TvkcAbodePacketDescriptionDialog>();
  D->Fill(Ids);
  D->ShowModal();
  D->Free();
}
