// Prepared pages: what a report's preparation lays out once (texts, lines, rectangles and pictures
// at their places in millimetres) and what the preview, the printer and every export draw or
// write from, so that all of them show the same pages.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "reports/garReportTemplate.h"

class QPainter;

struct TgarPreparedItem {
  TgarReportObjectKind Kind = TgarReportObjectKind::Text;
  float Left = 0, Top = 0, Width = 0, Height = 0;  // mm on the page
  QString Text;
  int Font = 0;     // index into the pages' fonts
  uint8_t HAlign = 0, VAlign = 1;
  bool WordWrap = false, Frame = false;
  bool IsNumber = false;  // Text shows Number (table exports write the number)
  uint32_t Color = 0xFF000000, Fill = 0;
  float LineWidth = 0.2f;
  double Number = 0;
  std::string NumberFormat;  // for workbooks: the object's display format
  int Picture = -1;          // index into the pages' pictures
  int Row = -1;              // the band instance it belongs to (table exports)
  TgarReportBandKind Band = TgarReportBandKind::MasterData;
};

struct TgarPreparedPage {
  double Width = 210, Height = 297;  // mm
  std::vector<TgarPreparedItem> Items;
};

// The font that pages are drawn and measured with.
QFont ReportFont(const TgarReportFont& Font);

// Export kinds of the prepared pages.
enum class TgarReportExportKind { PDF, XLSX, HTML, CSV, TXT, XML, PNG };
// By its name ("PDF", "XLSX", ... without regard to case); false when there is no such kind.
bool ReportExportKindByName(const std::string& Name, TgarReportExportKind& Kind);
const char* ReportExportKindExtension(TgarReportExportKind Kind);

class TgarPreparedPages {
public:
  std::vector<TgarPreparedPage> Pages;
  std::vector<TgarReportFont> Fonts;
  std::vector<QImage> Pictures;
  int NextRow = 0;

  int FontIndex(const TgarReportFont& Font);
  int Count() const { return static_cast<int>(Pages.size()); }
  void Clear();

  // Draws a page with its top left corner at the painter's origin, DotsPerMM device pixels a
  // millimetre (fonts follow the device's resolution).
  void PaintPage(QPainter& Painter, int Index, double DotsPerMM) const;
  // A page as a picture of that many dots per inch.
  QImage RenderPage(int Index, double Dpi) const;

  // Writes the pages in the given kind (PNG: the first page; the preview writes one file a page).
  // Raises on a failed write.
  void Export(TgarReportExportKind Kind, std::ostream& Stream) const;
  void ExportToFile(TgarReportExportKind Kind, const std::string& FileName) const;

private:
  void ExportPDF(std::ostream& Stream) const;
  void ExportXLSX(const std::string& FileName) const;
  std::string ExportTable(TgarReportExportKind Kind) const;
  std::string ExportHTML() const;
  std::string ExportXML() const;
};
