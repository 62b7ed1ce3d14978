/*
 * A window shows the prepared pages of a report one at a time, and prints, exports or corrects
 * them. The form owns the report; the page view inside its scroll area borrows the pages and draws
 * them with the same PaintPage that printing uses. Toolbar actions go to GoToPage, SetZoomIndex,
 * Print, Export and SetEditing, which change the view's state and have it repaint. Edits are made
 * in the prepared items themselves, so later prints and exports contain them. Three static hooks
 * can stand in for the file, print and text dialogs.
 */
#include "reports/garReportPreview.h"
#include "controls/pulSystemDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "reports/garFRXReport.h"
#include "runtime/pulSysUtils.h"

namespace {

// The index is the one of the zoom box: 0 to 5 are the fixed steps, and the two further entries of
// ZoomTexts, 6 and 7, are the fits worked out by ApplyFitZoom. Adding a step moves those numbers
// everywhere they are tested.
const double ZoomSteps[] = {0.5, 0.75, 1.0, 1.5, 2.0, 3.0};
const char* const ZoomTexts[] = {"50%", "75%", "100%", "150%", "200%", "300%", "По ширине страницы", "Страница целиком"};

// Uses the logical resolution because Qt sizes point fonts by it, so that texts and boxes grow
// alike. Without a widget 96 dpi is assumed, about 3.78 dots a millimetre.
double ScreenDotsPerMM(const QWidget* W) {
  return (W ? W->logicalDpiX() : 96) / 25.4;
}

struct TKindEntry {
  TgarReportExportKind Kind;
  const char* Caption;
  const char* Filter;
};
// The order here is the order of the export menu, and Export looks up the file filter by kind. A
// kind without an entry could not be chosen from the menu.
const TKindEntry ExportKinds[] = {
    {TgarReportExportKind::PDF, "Документ PDF", "Документ PDF (*.pdf)"},
    {TgarReportExportKind::XLSX, "Книга Excel (XLSX)", "Книга Excel (*.xlsx)"},
    {TgarReportExportKind::HTML, "Страница HTML", "Страница HTML (*.html)"},
    {TgarReportExportKind::CSV, "Таблица CSV", "Таблица CSV (*.csv)"},
    {TgarReportExportKind::TXT, "Текст", "Текст (*.txt)"},
    {TgarReportExportKind::XML, "Документ XML", "Документ XML (*.xml)"},
    {TgarReportExportKind::PNG, "Рисунки PNG (по странице в файле)", "Рисунок PNG (*.png)"},
};

}  // namespace

// ---- the page view --------------------------------------------------------------------------------

TgarReportPageView::TgarReportPageView(const TgarPreparedPages* Pages, QWidget* Parent)
    : QWidget(Parent), FPages(Pages) {
  setObjectName(QStringLiteral("PageView"));
  // Promises Qt that paintEvent covers the whole widget, so the background is not erased first;
  // the grey fill there keeps that promise.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Index must already be valid, as GoToPage makes sure: sizeHint and paintEvent use it unchecked.
// The scroll area leaves the widget's size to the widget, hence the explicit resize. update() is
// still needed, since two pages of equal size cause no resize.
void TgarReportPageView::SetPage(int Index) {
  FPage = Index;
  updateGeometry();
  resize(sizeHint());
  update();
}

void TgarReportPageView::SetZoom(double Zoom) {
  FZoom = Zoom;
  resize(sizeHint());
  update();
}

QSize TgarReportPageView::sizeHint() const {
  if (FPages->Pages.empty()) return QSize(200, 200);
  const TgarPreparedPage& P = FPages->Pages[static_cast<size_t>(FPage)];
  const double K = ScreenDotsPerMM(this) * FZoom;
  return QSize(static_cast<int>(std::ceil(P.Width * K)) + 20, static_cast<int>(std::ceil(P.Height * K)) + 20);
}

void TgarReportPageView::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  Painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
  if (FPages->Pages.empty()) return;
  const TgarPreparedPage& P = FPages->Pages[static_cast<size_t>(FPage)];
  // Includes the zoom because the sheet and its shadow are drawn before the painter is scaled.
  const double K = ScreenDotsPerMM(this) * FZoom;
  const QRectF Sheet(10, 10, P.Width * K, P.Height * K);
  Painter.fillRect(Sheet.translated(3, 3), QColor(0x50, 0x50, 0x50));
  Painter.fillRect(Sheet, Qt::white);
  Painter.setRenderHint(QPainter::Antialiasing);
  Painter.setRenderHint(QPainter::TextAntialiasing);
  // Moved before scaling, so the margin stays 10 pixels at any zoom. PageMillimetres relies on
  // that.
  Painter.translate(Sheet.topLeft());
  // Fonts are in points of the device: the zoom scales the painter, not the fonts' sizes.
  Painter.scale(FZoom, FZoom);
  // Gets the resolution without the zoom, which the painter already applies. At 96 dpi and zoom 2,
  // 10 mm becomes 37.8 units here and 75.6 pixels on the screen.
  FPages->PaintPage(Painter, FPage, ScreenDotsPerMM(this));
  if (FEditing) {
    // The painter is still scaled, so these outlines too are given without the zoom.
    const double D = ScreenDotsPerMM(this);
    QPen Pen(QColor(0x30, 0x60, 0xD0));
    Pen.setStyle(Qt::DashLine);
    // A cosmetic pen keeps its width in pixels, so the dashes do not thicken as the zoom grows.
    Pen.setCosmetic(true);
    Painter.setPen(Pen);
    Painter.setBrush(Qt::NoBrush);
    for (const TgarPreparedItem& I : P.Items)
      if (I.Kind == TgarReportObjectKind::Text) Painter.drawRect(QRectF(I.Left * D, I.Top * D, I.Width * D, I.Height * D));
  }
}

void TgarReportPageView::SetEditing(bool Editing) {
  FEditing = Editing;
  setCursor(Editing ? Qt::IBeamCursor : Qt::ArrowCursor);
  update();
}

// Reverses the placing done in paintEvent: takes off the margin of 10 pixels, then divides by the
// zoomed scale. At 96 dpi and zoom 2, x = 85.6 gives 10 mm. Points in the margin come out negative
// or past the page's edge.
QPointF TgarReportPageView::PageMillimetres(const QPointF& WidgetPoint) const {
  const double K = ScreenDotsPerMM(this) * FZoom;
  return (WidgetPoint - QPointF(10, 10)) / K;
}

void TgarReportPageView::mouseDoubleClickEvent(QMouseEvent* e) {
  // The click is used up only while editing and with a handler set; otherwise it takes the usual
  // way through QWidget.
  if (FEditing && OnEditAt) {
    OnEditAt(PageMillimetres(e->position()));
    return;
  }
  QWidget::mouseDoubleClickEvent(e);
}

// ---- the preview window ---------------------------------------------------------------------------

TgarReportPreviewForm::TgarReportPreviewForm(std::unique_ptr<TgarFRXReport> Report, QWidget* Owner)
    : TpulResizeableDialog(Owner), FReport(std::move(Report)) {
  setObjectName(QStringLiteral("TgarReportPreviewForm"));
  setWindowTitle(QStringLiteral("Предварительный просмотр: %1").arg(QString::fromStdString(FReport->FileName())));
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  auto* Bar = new QToolBar(this);
  Bar->setObjectName(QStringLiteral("tbPreview"));
  Bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Layout->addWidget(Bar);

  // The object name is more than a label: UpdateState and SetEditing find the actions by it, so a
  // name changed here must be changed there.
  auto AddAction = [&](const char* Name, const QString& Text, const QString& Hint, auto Slot) {
    QAction* A = Bar->addAction(Text);
    A->setObjectName(QLatin1String(Name));
    A->setToolTip(Hint);
    connect(A, &QAction::triggered, this, Slot);
    return A;
  };
  AddAction("aPrint", QStringLiteral("Печать..."), QStringLiteral("Печать отчета"), [this] { Print(); });
  auto* ExportButton = new QToolButton(Bar);
  ExportButton->setObjectName(QStringLiteral("bExport"));
  ExportButton->setText(QStringLiteral("Экспорт"));
  ExportButton->setToolTip(QStringLiteral("Сохранить отчет в файл"));
  ExportButton->setPopupMode(QToolButton::InstantPopup);
  auto* Menu = new QMenu(ExportButton);
  Menu->setObjectName(QStringLiteral("pmExport"));
  for (const TKindEntry& E : ExportKinds) {
    QAction* A = Menu->addAction(QString::fromUtf8(E.Caption));
    A->setObjectName(QStringLiteral("aExport") + QString::fromLatin1(ReportExportKindExtension(E.Kind)).toUpper());
    const TgarReportExportKind Kind = E.Kind;
    connect(A, &QAction::triggered, this, [this, Kind] { Export(Kind); });
  }
  ExportButton->setMenu(Menu);
  Bar->addWidget(ExportButton);
  Bar->addSeparator();
  AddAction("aFirstPage", QStringLiteral("|<"), QStringLiteral("Первая страница"), [this] { GoToPage(0); });
  // May ask for page -1, and the next-page action for one past the end; GoToPage clamps both.
  AddAction("aPriorPage", QStringLiteral("<"), QStringLiteral("Предыдущая страница"), [this] { GoToPage(CurrentPage() - 1); });
  FPageBox = new QSpinBox(Bar);
  FPageBox->setObjectName(QStringLiteral("ePage"));
  FPageBox->setMinimum(1);
  // The box counts from 1 and pages from 0. A report without pages still gets the valid range 1 to
  // 1.
  FPageBox->setMaximum(std::max(1, Pages().Count()));
  FPageBox->setMinimumWidth(70);
  Bar->addWidget(FPageBox);
  FPageCount = new QLabel(Bar);
  FPageCount->setObjectName(QStringLiteral("lPageCount"));
  FPageCount->setText(QStringLiteral(" из %1 ").arg(Pages().Count()));
  Bar->addWidget(FPageCount);
  AddAction("aNextPage", QStringLiteral(">"), QStringLiteral("Следующая страница"), [this] { GoToPage(CurrentPage() + 1); });
  AddAction("aLastPage", QStringLiteral(">|"), QStringLiteral("Последняя страница"), [this] { GoToPage(Pages().Count() - 1); });
  Bar->addSeparator();
  FZoomBox = new QComboBox(Bar);
  FZoomBox->setObjectName(QStringLiteral("cbZoom"));
  for (const char* T : ZoomTexts) FZoomBox->addItem(QString::fromUtf8(T));
  FZoomBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  Bar->addWidget(FZoomBox);
  Bar->addSeparator();
  QAction* Edit = AddAction("aEdit", QStringLiteral("Правка"),
                            QStringLiteral("Изменить тексты страниц двойным щелчком (только в этом просмотре)"),
                            [this](bool On) { SetEditing(On); });
  Edit->setCheckable(true);
  // Read once, while the window is built, so the report's AllowEditing has to be set before that
  // for the button to appear.
  Edit->setVisible(CanEdit());
  AddAction("aClose", QStringLiteral("Закрыть"), QStringLiteral("Закрыть окно просмотра"), [this] { close(); });

  FScroll = new QScrollArea(this);
  FScroll->setObjectName(QStringLiteral("sbPages"));
  FScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  FScroll->setBackgroundRole(QPalette::Dark);
  // The view keeps the address of the pages, so the report must go on holding the same object for
  // as long as the window lives.
  FView = new TgarReportPageView(&Pages(), FScroll);
  FView->OnEditAt = [this](const QPointF& At) { EditTextAt(At); };
  FScroll->setWidget(FView);
  Layout->addWidget(FScroll, 1);

  // Connected after the view exists: filling the boxes above already changes their values, and the
  // handlers use FView.
  connect(FPageBox, &QSpinBox::valueChanged, this, [this](int V) {
    if (V - 1 != CurrentPage()) GoToPage(V - 1);
  });
  connect(FZoomBox, &QComboBox::currentIndexChanged, this, [this](int I) { SetZoomIndex(I); });
  resize(900, 760);
  // Starts with the page's width. The box stands at 0 after being filled, so this is a change and
  // reaches SetZoomIndex through the connection just made.
  FZoomBox->setCurrentIndex(6);
  UpdateState();
}

// Defined here, where TgarFRXReport is a complete type, as unique_ptr needs for deleting it.
TgarReportPreviewForm::~TgarReportPreviewForm() = default;

TgarPreparedPages& TgarReportPreviewForm::Pages() const { return FReport->PreparedPages(); }

// Gives 0 while there is no view yet.
int TgarReportPreviewForm::CurrentPage() const { return FView ? FView->Page() : 0; }

// Takes any index and brings it into range, so callers need no checks of their own; without pages
// it does nothing. A new page is shown from its top.
void TgarReportPreviewForm::GoToPage(int Index) {
  if (Pages().Count() == 0) return;
  Index = std::clamp(Index, 0, Pages().Count() - 1);
  FView->SetPage(Index);
  FScroll->verticalScrollBar()->setValue(0);
  UpdateState();
}

void TgarReportPreviewForm::UpdateState() {
  // Setting the box would otherwise emit valueChanged and run its handler while the state is just
  // being brought in line.
  const QSignalBlocker Block(FPageBox);
  FPageBox->setValue(CurrentPage() + 1);
  // Without pages both are false, since 0 > 0 and 1 < 0 fail, and all four page actions are
  // disabled.
  const bool HasPrior = CurrentPage() > 0, HasNext = CurrentPage() + 1 < Pages().Count();
  for (const char* N : {"aFirstPage", "aPriorPage"})
    if (auto* A = findChild<QAction*>(QLatin1String(N))) A->setEnabled(HasPrior);
  for (const char* N : {"aNextPage", "aLastPage"})
    if (auto* A = findChild<QAction*>(QLatin1String(N))) A->setEnabled(HasNext);
}

// Does nothing for the fixed steps, so the resize and show events may call it without asking for
// the mode.
void TgarReportPreviewForm::ApplyFitZoom() {
  if (FZoomIndex < 6 || Pages().Count() == 0) return;
  const TgarPreparedPage& P = Pages().Pages[static_cast<size_t>(CurrentPage())];
  const double K = ScreenDotsPerMM(this);
  // Takes off the view's two margins of 10 pixels and 4 more to spare. A viewport 900 pixels wide
  // leaves 876, which for A4 at 96 dpi gives a zoom of about 1.10.
  const QSize Room = FScroll->viewport()->size() - QSize(24, 24);
  const double ByWidth = Room.width() / (P.Width * K);
  const double ByHeight = Room.height() / (P.Height * K);
  // Fitting the whole page takes the smaller ratio so that neither side overflows. The lower bound
  // of 0.1 also catches a viewport smaller than the margins, where the ratio would be zero or
  // negative.
  FView->SetZoom(std::max(0.1, FZoomIndex == 6 ? ByWidth : std::min(ByWidth, ByHeight)));
}

// Can be called from the box's signal or directly. In the second case the box is brought in line
// with its signals blocked, so the call does not come back here.
void TgarReportPreviewForm::SetZoomIndex(int Index) {
  FZoomIndex = std::clamp(Index, 0, 7);
  if (FZoomBox->currentIndex() != FZoomIndex) {
    const QSignalBlocker Block(FZoomBox);
    FZoomBox->setCurrentIndex(FZoomIndex);
  }
  if (FZoomIndex < 6) FView->SetZoom(ZoomSteps[FZoomIndex]);
  else ApplyFitZoom();
}

// The fit depends on the viewport, so it is worked out again after the base class has handled the
// new size.
void TgarReportPreviewForm::resizeEvent(QResizeEvent* e) {
  TpulResizeableDialog::resizeEvent(e);
  ApplyFitZoom();
}

void TgarReportPreviewForm::showEvent(QShowEvent* e) {
  TpulResizeableDialog::showEvent(e);
  // The page's width is known once the window has its size.
  if (layout()) layout()->activate();
  ApplyFitZoom();
}

// From and To count from 0, and both are printed. To is clamped to no less than From, so 4 to 2
// prints just page 4. Shows no dialog and throws if the printer cannot be opened.
void TgarReportPreviewForm::PrintTo(QPrinter& Printer, int From, int To) {
  if (Pages().Count() == 0) return;
  From = std::clamp(From, 0, Pages().Count() - 1);
  To = std::clamp(To, From, Pages().Count() - 1);
  auto SizeOf = [](const TgarPreparedPage& P) { return QPageSize(QSizeF(P.Width, P.Height), QPageSize::Millimeter); };
  // Places the origin at the corner of the paper instead of the printable area, as the items'
  // coordinates are measured from the sheet's edge.
  Printer.setFullPage(true);
  // The first page's size has to be set before begin(), which opens that page; later sizes are set
  // ahead of each newPage().
  Printer.setPageSize(SizeOf(Pages().Pages[static_cast<size_t>(From)]));
  Printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter Painter;
  if (!Painter.begin(&Printer)) throw EpulError("Не удается начать печать");
  for (int I = From; I <= To; ++I) {
    if (I > From) {
      Printer.setPageSize(SizeOf(Pages().Pages[static_cast<size_t>(I)]));
      Printer.newPage();
    }
    Pages().PaintPage(Painter, I, Printer.resolution() / 25.4);
  }
  Painter.end();
}

// The function object is static and returned by reference, so assigning to the result sets it for
// all preview windows. While it is empty the usual dialog is shown; an empty name returned by it
// cancels the export.
std::function<QString(TgarReportExportKind, const QString&)>& TgarReportPreviewForm::SaveFileNameHook() {
  static std::function<QString(TgarReportExportKind, const QString&)> Hook;
  return Hook;
}

// Gets the printer before printing and may set its range or output as the dialog would; returning
// false cancels.
std::function<bool(QPrinter&)>& TgarReportPreviewForm::PrintDialogHook() {
  static std::function<bool(QPrinter&)> Hook;
  return Hook;
}

void TgarReportPreviewForm::Print() {
  QPrinter Printer(QPrinter::HighResolution);
  Printer.setDocName(QString::fromStdString(FReport->FileName()));
  Printer.setFromTo(1, Pages().Count());
  bool Go;
  if (PrintDialogHook()) {
    Go = PrintDialogHook()(Printer);
  } else {
    QPrintDialog Dialog(&Printer, this);
    Dialog.setMinMax(1, std::max(1, Pages().Count()));
    Go = Dialog.exec() == QDialog::Accepted;
  }
  if (!Go) return;
  // All pages unless the printer's range says otherwise. The range counts from 1, so pages 2 to 3
  // become indexes 1 to 2; PrintTo clamps whatever falls outside.
  int From = 0, To = Pages().Count() - 1;
  if (Printer.printRange() == QPrinter::PageRange) {
    From = Printer.fromPage() - 1;
    To = Printer.toPage() - 1;
  } else if (Printer.printRange() == QPrinter::CurrentPage) {
    From = To = CurrentPage();
  }
  PrintTo(Printer, From, To);
}

// The part of an export without dialogs. Exceptions from ExportToFile pass through to the caller.
void TgarReportPreviewForm::ExportTo(TgarReportExportKind Kind, const QString& FileName) {
  Pages().ExportToFile(Kind, FileName.toStdString());
}

void TgarReportPreviewForm::Export(TgarReportExportKind Kind) {
  // The kind's extension is added to the report's name: act becomes act.pdf.
  const QString Suggested = QString::fromStdString(FReport->FileName()) + QLatin1Char('.') +
                            QString::fromLatin1(ReportExportKindExtension(Kind));
  QString Name;
  if (SaveFileNameHook()) {
    Name = SaveFileNameHook()(Kind, Suggested);
  } else {
    QString Filter;
    for (const TKindEntry& E : ExportKinds)
      if (E.Kind == Kind) Filter = QString::fromUtf8(E.Filter);
    Name = QFileDialog::getSaveFileName(this, QStringLiteral("Экспорт отчета"), SystemDialogPath(Suggested), Filter);
  }
  // An empty name means that the dialog or the hook was cancelled.
  if (Name.isEmpty()) return;
  ExportTo(Kind, Name);
}

bool TgarReportPreviewForm::CanEdit() const { return FReport->AllowEditing; }

// Asks CanEdit again, so a direct call cannot turn editing on where the report forbids it. The
// button then shows the mode really in force, not the one requested.
void TgarReportPreviewForm::SetEditing(bool Editing) {
  Editing = Editing && CanEdit();
  FView->SetEditing(Editing);
  if (auto* A = findChild<QAction*>(QStringLiteral("aEdit"))) {
    const QSignalBlocker Block(A);
    A->setChecked(Editing);
  }
}

// Receives the text by reference and changes it in place; returning false leaves the item as it
// was.
std::function<bool(QString&)>& TgarReportPreviewForm::EditTextHook() {
  static std::function<bool(QString&)> Hook;
  return Hook;
}

// At is in millimetres on the current page, as PageMillimetres gives it, so it compares directly
// with the items' boxes. Returns true only if a text was really changed; a cancelled dialog, an
// unchanged text or a place without text gives false.
bool TgarReportPreviewForm::EditTextAt(const QPointF& At) {
  if (!FView->Editing() || Pages().Count() == 0) return false;
  TgarPreparedPage& P = Pages().Pages[static_cast<size_t>(CurrentPage())];
  // The topmost text there: the one drawn last.
  TgarPreparedItem* Item = nullptr;
  for (TgarPreparedItem& I : P.Items)
    if (I.Kind == TgarReportObjectKind::Text && QRectF(I.Left, I.Top, I.Width, I.Height).contains(At)) Item = &I;
  if (!Item) return false;
  // The dialog or hook works on a copy, so cancelling needs no undo. Item points into the page's
  // list, which must stay unchanged until the dialog has closed.
  QString Text = Item->Text;
  bool Accepted;
  if (EditTextHook()) {
    Accepted = EditTextHook()(Text);
  } else {
    QDialog Dialog(this);
    Dialog.setObjectName(QStringLiteral("TgarReportTextEditDialog"));
    Dialog.setWindowTitle(QStringLiteral("Изменение текста"));
    auto* L = new QVBoxLayout(&Dialog);
    auto* Editor = new QPlainTextEdit(Text, &Dialog);
    Editor->setObjectName(QStringLiteral("mText"));
    L->addWidget(Editor);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Dialog);
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(Buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
    L->addWidget(Buttons);
    Dialog.resize(420, 200);
    Accepted = Dialog.exec() == QDialog::Accepted;
    // Read while the dialog still exists, as the editor is destroyed with it at the end of this
    // block.
    Text = Editor->toPlainText();
  }
  if (!Accepted || Text == Item->Text) return false;
  // Only the text changes: the box keeps its prepared place and size, and nothing around it is
  // laid out again.
  Item->Text = Text;
  // A changed number is the user's text now: table exports write it as such.
  Item->IsNumber = false;
  FView->update();
  return true;
}

// The form takes over the report and, having no owner, deletes itself on closing, so the caller
// keeps neither. Without a preview the form is never shown: it serves only to run Print, with the
// same dialog or hook, and is closed right after, also when the user cancels.
void ShowPreparedReport(std::unique_ptr<TgarFRXReport> Report, bool Preview) {
  auto* Form = new TgarReportPreviewForm(std::move(Report), nullptr);
  Form->setAttribute(Qt::WA_DeleteOnClose);
  if (Preview) {
    Form->show();
    return;
  }
  Form->Print();
  Form->close();
}
