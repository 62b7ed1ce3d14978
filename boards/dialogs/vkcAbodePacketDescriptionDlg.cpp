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
#include "controls/pulVclUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"

namespace {
const QString LinkText = QStringLiteral("Подробнее...");
}

// ---- the hint window ---------------------------------------------------------------------------------

TvkcCustomDetailsHintWindow::TvkcCustomDetailsHintWindow(QWidget* Parent) : QWidget(Parent, Qt::ToolTip) {
  setObjectName("DetailsHintWindow");
  setMouseTracking(true);
  setAttribute(Qt::WA_ShowWithoutActivating);
}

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
  const int32_t LinkY = height() - M.height() - 8;
  P.drawText(8, LinkY + M.ascent(), LinkText);
  LinkRect = QRect(8, LinkY, M.horizontalAdvance(LinkText), M.height());
}

void TvkcCustomDetailsHintWindow::mouseMoveEvent(QMouseEvent* E) {
  MouseInside = true;
  setCursor(LinkRect.contains(E->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TvkcCustomDetailsHintWindow::leaveEvent(QEvent*) {
  if (MouseInside) hide();
}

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
  View->viewport()->installEventFilter(this);
  View->viewport()->setMouseTracking(true);
}

TvkcDetailsHintWindowHandler::~TvkcDetailsHintWindowHandler() {
  if (Active() == this) Active() = nullptr;
  delete Window.data();
}

bool TvkcDetailsHintWindowHandler::eventFilter(QObject* Watched, QEvent* E) {
  if (Watched == View->viewport()) {
    if (E->type() == QEvent::MouseMove) MouseMoved(static_cast<QMouseEvent*>(E)->position().toPoint());
    else if (E->type() == QEvent::Leave) {
      const QPoint P = View->viewport()->mapFromGlobal(QCursor::pos());
      if (HintShown && !HotRect.contains(P)) Hide();
    }
  }
  return QObject::eventFilter(Watched, E);
}

void TvkcDetailsHintWindowHandler::MouseMoved(const QPoint& P) {
  int32_t Left = 0;
  for (int32_t I = 0; I < Column && I < int32_t(View->FixedColumns.size()); ++I) Left += View->FixedColumns[size_t(I)].Width;
  const int32_t Width = Column < int32_t(View->FixedColumns.size()) ? View->FixedColumns[size_t(Column)].Width : 0;
  const int32_t Row = P.y() >= View->HeaderHeight() ? View->RowAtY(P.y()) : -1;
  const bool InColumn = Row >= 0 && Row < View->RowCount() && P.x() >= Left && P.x() < Left + Width;
  if (!InColumn) {
    OverColumn = false;
    if (HintShown && !HotRect.contains(P)) Hide();
    return;
  }
  OverColumn = true;
  const Variant Value = ValueOf ? ValueOf(View->RowAt(Row).Key) : Variant::Null();
  if (HintShown && ((Row == RecordIndex && VarSameValues(Value, CellValue)) || HotRect.contains(P))) return;
  if (VarIsEmptyValue(Value)) {
    Hide();
    return;
  }
  const QRect Cell(Left, View->RowTop(Row), Width, View->RowHeight(Row));
  HotRect = QRect(Cell.topLeft(), QPoint(Cell.right(), Cell.top() + 4 * Cell.height()));
  RecordIndex = Row;
  CellValue = Value;
  Active() = this;
  if (!Window) {
    Window = new TvkcDetailsHintWindow(View);
    Window->OnClick = [this] { PostponeCall(this, [this] { ShowDetailsLater(); }); };
  }
  Window->ShowAt(View->viewport()->mapToGlobal(Cell.bottomLeft()), View->RowAt(Row).Texts[size_t(Column)]);
  DetailsPending = true;
  HintShown = true;
}

void TvkcDetailsHintWindowHandler::Hide() {
  if (Window) Window->hide();
  HintShown = false;
}

void TvkcDetailsHintWindowHandler::GetDetailsValue() {
  DetailsValue = CellValue;
  if (OnGetDetailsValue) OnGetDetailsValue(Column, RecordIndex, DetailsValue);
}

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
