// The preview window of prepared reports: pages at a chosen zoom, page navigation, printing
// through the system's print dialog and export of the pages to files.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "reports/garReportPages.h"
#include "controls/pulResizeableDialog.h"

class QComboBox;
class QMouseEvent;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TgarFRXReport;

// Draws one prepared page at a zoom.
class TgarReportPageView : public QWidget {
  Q_OBJECT
public:
  TgarReportPageView(const TgarPreparedPages* Pages, QWidget* Parent);
  void SetPage(int Index);
  int Page() const { return FPage; }
  void SetZoom(double Zoom);  // 1.0: the page's real size at the screen's resolution
  double Zoom() const { return FZoom; }
  QSize sizeHint() const override;
  // Editing: the texts show their boxes, and a double click asks to change the one under it.
  void SetEditing(bool Editing);
  bool Editing() const { return FEditing; }
  // The place of a widget point on the page, in millimetres.
  QPointF PageMillimetres(const QPointF& WidgetPoint) const;
  std::function<void(const QPointF& Millimetres)> OnEditAt;

protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
  const TgarPreparedPages* FPages;
  int FPage = 0;
  double FZoom = 1.0;
  bool FEditing = false;
};

class TgarReportPreviewForm : public TpulResizeableDialog {
  Q_OBJECT
public:
  explicit TgarReportPreviewForm(std::unique_ptr<TgarFRXReport> Report, QWidget* Owner = nullptr);
  ~TgarReportPreviewForm() override;

  TgarPreparedPages& Pages() const;
  void GoToPage(int Index);
  int CurrentPage() const;
  // Zoom entries: 0..5 percentages, 6 the page's width, 7 the whole page.
  void SetZoomIndex(int Index);
  // Prints the pages From..To (0-based, inclusive) on the printer.
  void PrintTo(QPrinter& Printer, int From, int To);
  // Writes the pages to a file in the given kind.
  void ExportTo(TgarReportExportKind Kind, const QString& FileName);
  // Asks the user for the file an export writes (a save dialog unless a test answers).
  static std::function<QString(TgarReportExportKind Kind, const QString& Suggested)>& SaveFileNameHook();
  // Runs the system's print dialog (unless a test answers: it gets the printer and says yes or no).
  static std::function<bool(QPrinter& Printer)>& PrintDialogHook();
  void Print();
  void Export(TgarReportExportKind Kind);
  // Editing the prepared pages (only when the report allows it): the texts of this preview
  // change, for printing and exporting from it; the stored print form never does.
  bool CanEdit() const;
  void SetEditing(bool Editing);
  // Changes the topmost text at that place of the current page; true when one was changed.
  bool EditTextAt(const QPointF& Millimetres);
  // Asks the user for a text's new wording (a dialog unless a test answers; false: cancelled).
  static std::function<bool(QString& Text)>& EditTextHook();

protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

private:
  void UpdateState();
  void ApplyFitZoom();
  std::unique_ptr<TgarFRXReport> FReport;
  TgarReportPageView* FView = nullptr;
  QScrollArea* FScroll = nullptr;
  QSpinBox* FPageBox = nullptr;
  QLabel* FPageCount = nullptr;
  QComboBox* FZoomBox = nullptr;
  int FZoomIndex = 2;
};

// Shows prepared pages in the preview window, or prints them through the print dialog.
void ShowPreparedReport(std::unique_ptr<TgarFRXReport> Report, bool Preview);
