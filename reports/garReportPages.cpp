/*
 * Prepared pages leave the program from here, along two paths. PaintPage draws a page through
 * QPainter and serves the PDF writer and, by way of RenderPage, the PNG images; HTML and XML
 * instead walk the same items and write their places in millimetres. CSV, TXT and XLSX go through
 * BuildTable, which turns the placed texts back into rows and columns. Export builds a whole
 * result in memory and then hands it to WriteAll, while ExportToFile lets XLSX and PNG write their
 * files directly. Items refer to Fonts and Pictures by index, so those lists must keep their order
 * as long as the items exist.
 */
#include "reports/garReportPages.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <tuple>
#include <ostream>
#include <sstream>

#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulXlsxWorkbook.h"

namespace {

// fromRgba keeps the alpha byte, which the plain QColor(QRgb) constructor would drop. A Fill of 0
// is tested by the callers before they get here and means that there is no background.
QColor Argb(uint32_t C) { return QColor::fromRgba(C); }

// HAlign 1 is centre, 2 is right and any other value left; VAlign 0 is top, 2 is bottom and any
// other value centre. ExportHTML repeats this mapping in CSS terms, so a change here has to be
// made there too.
int AlignFlags(const TgarPreparedItem& I) {
  int F = I.HAlign == 1 ? Qt::AlignHCenter : I.HAlign == 2 ? Qt::AlignRight : Qt::AlignLeft;
  F |= I.VAlign == 0 ? Qt::AlignTop : I.VAlign == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
  if (I.WordWrap) F |= Qt::TextWordWrap;
  return F;
}

// Streams do not throw by default, so the state is tested after the write and a failure becomes an
// exception. Data still held in the stream's buffer can fail later; ExportToFile tests for that
// after closing.
void WriteAll(std::ostream& Stream, const char* Data, size_t Size) {
  Stream.write(Data, static_cast<std::streamsize>(Size));
  if (!Stream) throw EWriteError("Ошибка записи результата экспорта");
}

std::string Utf8(const QString& S) { return S.toStdString(); }

// Works byte by byte on UTF-8. The cast to unsigned char in the default branch matters: the lead
// byte 0xD0 of a Cyrillic letter is -48 as a signed char, would pass as below 0x20 and become a
// blank. A carriage return does become a blank; line feeds and tabs stay.
std::string XmlEscape(const std::string& S) {
  std::string R;
  R.reserve(S.size());
  for (char C : S) {
    switch (C) {
      case '<': R += "&lt;"; break;
      case '>': R += "&gt;"; break;
      case '&': R += "&amp;"; break;
      case '"': R += "&quot;"; break;
      default:
        // Control characters have no place in XML 1.0; they become blanks.
        if (static_cast<unsigned char>(C) < 0x20 && C != '\n' && C != '\t') R += ' ';
        else R += C;
    }
  }
  return R;
}

// Whether an item goes into table exports: page headers only from the first page, no page footers.
bool InTable(const TgarPreparedItem& I, int Page) {
  if (I.Kind != TgarReportObjectKind::Text) return false;
  if (I.Band == TgarReportBandKind::PageFooter) return false;
  if (I.Band == TgarReportBandKind::PageHeader && Page > 0) return false;
  return true;
}

struct TCell {
  const TgarPreparedItem* Item;
};

// Rows of cells of the pages, in page order; columns by the cells' left edges.
struct TTable {
  // The pointers are borrowed from the pages given to BuildTable, so a table must not outlive
  // those pages or be used after their items change.
  std::vector<std::vector<const TgarPreparedItem*>> Rows;  // each row's cells by column (nullptr: empty)
  std::vector<double> Columns;                             // left edges, mm
  // Parallel to Columns: the widest item met in each column, in mm, and at least 10.
  std::vector<double> Widths;
};

// Works in two passes: the first gathers the left edges that make the columns, the second puts
// each item into a row and column. Both must apply the same InTable test and the same rounding, or
// an item would look for a column that was never recorded.
TTable BuildTable(const TgarPreparedPages& P) {
  TTable T;
  // Edges are rounded to whole millimetres so that nearly aligned texts share a column: 10.2 and
  // 10.4 both give 10, while 10.6 gives 11 and a column of its own.
  std::vector<long> Lefts;
  for (size_t Pg = 0; Pg < P.Pages.size(); ++Pg)
    for (const TgarPreparedItem& I : P.Pages[Pg].Items)
      if (InTable(I, static_cast<int>(Pg))) Lefts.push_back(std::lround(I.Left));
  std::sort(Lefts.begin(), Lefts.end());
  Lefts.erase(std::unique(Lefts.begin(), Lefts.end()), Lefts.end());
  for (long L : Lefts) T.Columns.push_back(static_cast<double>(L));
  T.Widths.assign(T.Columns.size(), 10);
  // (row id, page, line within the band by top) -> table row: a band that runs over pages has a
  // piece on each of them.
  std::map<std::tuple<int, size_t, int>, size_t> RowOf;
  for (size_t Pg = 0; Pg < P.Pages.size(); ++Pg) {
    for (const TgarPreparedItem& I : P.Pages[Pg].Items) {
      if (!InTable(I, static_cast<int>(Pg))) continue;
      // Tops are compared in half millimetres: 20.1 and 20.2 both give 40 and share a row, 20.3
      // gives 41 and starts another. Several lines of text within one band thus become several
      // table rows.
      const auto Key = std::make_tuple(I.Row, Pg, static_cast<int>(std::lround(I.Top * 2)));
      auto It = RowOf.find(Key);
      // Rows are added when their key first appears, so the table follows the order of the items
      // on the pages, not the sort order of the map.
      if (It == RowOf.end()) {
        It = RowOf.emplace(Key, T.Rows.size()).first;
        T.Rows.emplace_back(T.Columns.size(), nullptr);
      }
      // Lefts is sorted, without duplicates, and holds this very rounded edge from the first pass,
      // so lower_bound lands exactly on it.
      const size_t Col = static_cast<size_t>(
          std::lower_bound(Lefts.begin(), Lefts.end(), std::lround(I.Left)) - Lefts.begin());
      auto& Cell = T.Rows[It->second][Col];
      // When two items fall into one cell, the first with a text keeps it; a later one replaces
      // only an empty one.
      if (!Cell || Cell->Text.isEmpty()) Cell = &I;
      // Widened even by an item that did not win the cell.
      T.Widths[Col] = std::max(T.Widths[Col], static_cast<double>(I.Width));
    }
  }
  return T;
}

// Quotes a field only if it holds the separator, a quote or a line break, and doubles the inner
// quotes: 5" pipe becomes "5"" pipe". Line breaks stay inside the quoted field.
std::string CsvQuote(const std::string& S) {
  if (S.find_first_of(";\"\r\n") == std::string::npos) return S;
  std::string R = "\"";
  for (char C : S) {
    if (C == '"') R += '"';
    R += C;
  }
  return R + "\"";
}

}  // namespace

// Kind is written only on a match, so a caller's default survives an unknown name.
bool ReportExportKindByName(const std::string& Name, TgarReportExportKind& Kind) {
  static const std::pair<const char*, TgarReportExportKind> Kinds[] = {
      {"PDF", TgarReportExportKind::PDF}, {"XLSX", TgarReportExportKind::XLSX}, {"HTML", TgarReportExportKind::HTML},
      {"CSV", TgarReportExportKind::CSV}, {"TXT", TgarReportExportKind::TXT},   {"XML", TgarReportExportKind::XML},
      {"PNG", TgarReportExportKind::PNG}};
  for (const auto& [N, K] : Kinds)
    if (AnsiSameText(Name, N)) {
      Kind = K;
      return true;
    }
  return false;
}

// The preview also builds the object names of its export actions from these strings, in upper case
// (aExportPDF), so a changed extension renames an action as well.
const char* ReportExportKindExtension(TgarReportExportKind Kind) {
  switch (Kind) {
    case TgarReportExportKind::PDF: return "pdf";
    case TgarReportExportKind::XLSX: return "xlsx";
    case TgarReportExportKind::HTML: return "html";
    case TgarReportExportKind::CSV: return "csv";
    case TgarReportExportKind::TXT: return "txt";
    case TgarReportExportKind::XML: return "xml";
    case TgarReportExportKind::PNG: return "png";
  }
  return "";
}

// Looks for an equal font before adding one, so equal fonts share an index. New fonts go to the
// end, which keeps the indexes already stored in items valid.
int TgarPreparedPages::FontIndex(const TgarReportFont& Font) {
  for (size_t I = 0; I < Fonts.size(); ++I)
    if (Fonts[I] == Font) return static_cast<int>(I);
  Fonts.push_back(Font);
  return static_cast<int>(Fonts.size() - 1);
}

// Everything goes together: items hold indexes into Fonts and Pictures, and row numbers have a
// meaning only among the items of the same preparation.
void TgarPreparedPages::Clear() {
  Pages.clear();
  Fonts.clear();
  Pictures.clear();
  NextRow = 0;
}

// The size is in points, so Qt scales it by the resolution of the device painted on. That is why
// PaintPage multiplies places by K but leaves font sizes alone.
QFont ReportFont(const TgarReportFont& F) {
  QFont Q(QString::fromStdString(F.Family));
  Q.setPointSizeF(F.Size);
  Q.setBold(F.Bold);
  Q.setItalic(F.Italic);
  return Q;
}

// K must agree with the device's resolution (dpi / 25.4), or the texts, sized in points, no longer
// fit their boxes. An index out of range throws from at(). The painter's pen, brush and font are
// left changed; a caller that needs the old ones has to save them.
void TgarPreparedPages::PaintPage(QPainter& Painter, int Index, double K) const {
  const TgarPreparedPage& P = Pages.at(static_cast<size_t>(Index));
  std::vector<QFont> Qf;
  Qf.reserve(Fonts.size());
  for (const TgarReportFont& F : Fonts) Qf.push_back(ReportFont(F));
  // No item has font -1, so the first text drawn sets its font; after that setFont is called only
  // when the index changes.
  int CurrentFont = -1;
  QPen Pen;
  Pen.setCapStyle(Qt::FlatCap);
  for (const TgarPreparedItem& I : P.Items) {
    const QRectF R(I.Left * K, I.Top * K, I.Width * K, I.Height * K);
    Pen.setColor(Argb(I.Color));
    // A negative width counts as 0, which Qt draws as a line one device pixel wide at any scale.
    Pen.setWidthF(std::max(0.0, static_cast<double>(I.LineWidth)) * K);
    switch (I.Kind) {
      case TgarReportObjectKind::Line:
        Painter.setPen(Pen);
        // For a line, Width and Height are the offsets to its end point rather than a box, so they
        // may be negative.
        Painter.drawLine(QPointF(R.left(), R.top()), QPointF(R.left() + R.width(), R.top() + R.height()));
        break;
      case TgarReportObjectKind::Rect:
        if (I.Fill) Painter.fillRect(R, Argb(I.Fill));
        Painter.setPen(Pen);
        // Without this a brush left in the painter would fill the rectangle over the background
        // just drawn.
        Painter.setBrush(Qt::NoBrush);
        Painter.drawRect(R);
        break;
      case TgarReportObjectKind::Picture:
        if (I.Picture >= 0 && I.Picture < static_cast<int>(Pictures.size()))
          Painter.drawImage(R, Pictures[static_cast<size_t>(I.Picture)]);
        if (I.Frame) {
          Painter.setPen(Pen);
          Painter.setBrush(Qt::NoBrush);
          Painter.drawRect(R);
        }
        break;
      case TgarReportObjectKind::Text:
        if (I.Fill) Painter.fillRect(R, Argb(I.Fill));
        if (!I.Text.isEmpty()) {
          if (I.Font != CurrentFont) {
            Painter.setFont(Qf[static_cast<size_t>(I.Font)]);
            CurrentFont = I.Font;
          }
          Painter.setPen(Argb(I.Color));
          // A little room from the frame, as printed forms have it.
          const double Pad = 0.5 * K;
          Painter.drawText(R.adjusted(Pad, 0, -Pad, 0), AlignFlags(I), I.Text);
        }
        // The frame comes after the background and the text so that neither covers it; the pen is
        // set again because the text was drawn with a plain one.
        if (I.Frame) {
          Painter.setPen(Pen);
          Painter.setBrush(Qt::NoBrush);
          Painter.drawRect(R);
        }
        break;
    }
  }
}

QImage TgarPreparedPages::RenderPage(int Index, double Dpi) const {
  const TgarPreparedPage& P = Pages.at(static_cast<size_t>(Index));
  const double K = Dpi / 25.4;
  // Rounded up so that the last part of a dot is not cut off: A4 at 150 dpi is 1240.2 by 1753.9
  // dots and gives an image of 1241 by 1754.
  QImage Image(static_cast<int>(std::ceil(P.Width * K)), static_cast<int>(std::ceil(P.Height * K)),
               QImage::Format_RGB32);
  // Tells Qt the image's resolution, from which point sizes become pixels: at 150 dpi a 12 point
  // font is 25 pixels high. Without it texts would follow the default resolution while the boxes
  // follow Dpi. It has to be set before the painter is opened.
  Image.setDotsPerMeterX(static_cast<int>(std::lround(Dpi / 0.0254)));
  Image.setDotsPerMeterY(static_cast<int>(std::lround(Dpi / 0.0254)));
  // A new QImage holds undefined pixels, and PaintPage draws no paper of its own.
  Image.fill(Qt::white);
  QPainter Painter(&Image);
  Painter.setRenderHint(QPainter::Antialiasing);
  Painter.setRenderHint(QPainter::TextAntialiasing);
  PaintPage(Painter, Index, K);
  return Image;
}

// The document is collected in memory and goes to the stream in one piece. The inner block ends
// the painter, the writer and the buffer first, so that Bytes is complete when it is read.
void TgarPreparedPages::ExportPDF(std::ostream& Stream) const {
  QByteArray Bytes;
  {
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QPdfWriter Writer(&Buffer);
    constexpr int Dpi = 600;
    Writer.setResolution(Dpi);
    Writer.setCreator(QStringLiteral("voyadesk"));
    Writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    auto SizeOf = [](const TgarPreparedPage& P) { return QPageSize(QSizeF(P.Width, P.Height), QPageSize::Millimeter); };
    // begin() starts the first page, so its size has to be known before that. With no pages the
    // writer's default size stays.
    if (!Pages.empty()) Writer.setPageSize(SizeOf(Pages[0]));
    QPainter Painter;
    if (!Painter.begin(&Writer)) throw EWriteError("Не удается начать запись PDF");
    for (size_t I = 0; I < Pages.size(); ++I) {
      if (I) {
        // A new size takes effect with the next newPage(), so it is set before the call; pages of
        // one report may differ in size.
        Writer.setPageSize(SizeOf(Pages[I]));
        Writer.newPage();
      }
      PaintPage(Painter, static_cast<int>(I), Dpi / 25.4);
    }
    Painter.end();
  }
  WriteAll(Stream, Bytes.constData(), static_cast<size_t>(Bytes.size()));
}

// Makes one line per table row. The separator is written before the test for an empty cell, so
// every line has the same number of them: three columns with the middle one empty give A;;C.
std::string TgarPreparedPages::ExportTable(TgarReportExportKind Kind) const {
  const TTable T = BuildTable(*this);
  std::string Out;
  for (const auto& Row : T.Rows) {
    std::string Line;
    for (size_t C = 0; C < Row.size(); ++C) {
      if (C) Line += Kind == TgarReportExportKind::CSV ? ";" : "\t";
      if (!Row[C]) continue;
      std::string Text = Utf8(Row[C]->Text);
      if (Kind == TgarReportExportKind::CSV) Line += CsvQuote(Text);
      else {
        // Plain text has no quoting, so a tab or line feed inside a cell would read as a new
        // column or row; blanks take their place.
        std::replace(Text.begin(), Text.end(), '\t', ' ');
        std::replace(Text.begin(), Text.end(), '\n', ' ');
        Line += Text;
      }
    }
    Out += Line + "\r\n";
  }
  return Out;
}

// Each page is a relatively positioned block and each item an absolutely positioned one inside it,
// both in mm, so the browser repeats the prepared layout without tables.
std::string TgarPreparedPages::ExportHTML() const {
  std::ostringstream S;
  S << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>voyadesk</title>\n"
       "<style>.p{position:relative;background:#fff;margin:8px auto;box-shadow:0 0 4px #888;overflow:hidden}"
       ".t{position:absolute;overflow:hidden;white-space:pre;display:flex;box-sizing:border-box;padding:0 0.5mm}"
       "body{background:#ddd}</style></head><body>\n";
  for (const TgarPreparedPage& P : Pages) {
    S << "<div class=\"p\" style=\"width:" << P.Width << "mm;height:" << P.Height << "mm\">\n";
    for (const TgarPreparedItem& I : P.Items) {
      // The style attribute is left open here; each branch below adds its own properties and must
      // close both the attribute and the tag.
      S << "<div class=\"t\" style=\"left:" << I.Left << "mm;top:" << I.Top << "mm;";
      if (I.Kind == TgarReportObjectKind::Line) {
        // A line is a box with a single visible border: the top one if it is wider than high,
        // otherwise the left one. CSS takes no negative sizes, hence the absolute values.
        const bool Horizontal = std::fabs(I.Height) < std::fabs(I.Width);
        S << "width:" << std::fabs(I.Width) << "mm;height:" << std::fabs(I.Height) << "mm;"
          << (Horizontal ? "border-top:" : "border-left:") << I.LineWidth << "mm solid "
          << Utf8(Argb(I.Color).name()) << "\"></div>\n";
        continue;
      }
      S << "width:" << I.Width << "mm;height:" << I.Height << "mm;";
      if (I.Frame || I.Kind == TgarReportObjectKind::Rect)
        S << "border:" << I.LineWidth << "mm solid " << Utf8(Argb(I.Color).name()) << ";";
      if (I.Fill) S << "background:" << Utf8(Argb(I.Fill).name()) << ";";
      if (I.Kind == TgarReportObjectKind::Text) {
        const TgarReportFont& F = Fonts[static_cast<size_t>(I.Font)];
        S << "font:" << (F.Italic ? "italic " : "") << (F.Bold ? "bold " : "") << F.Size << "pt '" << XmlEscape(F.Family)
          << "';color:" << Utf8(Argb(I.Color).name()) << ";"
          << "justify-content:" << (I.HAlign == 1 ? "center" : I.HAlign == 2 ? "flex-end" : "flex-start") << ";"
          << "align-items:" << (I.VAlign == 0 ? "flex-start" : I.VAlign == 2 ? "flex-end" : "center") << ";"
          << (I.WordWrap ? "white-space:pre-wrap;" : "") << "\">" << XmlEscape(Utf8(I.Text)) << "</div>\n";
      } else if (I.Kind == TgarReportObjectKind::Picture && I.Picture >= 0) {
        // The image is embedded as base64 PNG, so the page stays a single file with nothing beside
        // it.
        QByteArray Png;
        QBuffer B(&Png);
        B.open(QIODevice::WriteOnly);
        Pictures[static_cast<size_t>(I.Picture)].save(&B, "PNG");
        S << "\"><img style=\"width:100%;height:100%\" src=\"data:image/png;base64," << Png.toBase64().toStdString()
          << "\"></div>\n";
      } else {
        // Rectangles, and pictures with no image, end as an empty box that shows just its border
        // and background.
        S << "\"></div>\n";
      }
    }
    S << "</div>\n";
  }
  S << "</body></html>\n";
  return S.str();
}

std::string TgarPreparedPages::ExportXML() const {
  std::ostringstream S;
  S << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PreparedReport>\n";
  for (size_t Pg = 0; Pg < Pages.size(); ++Pg) {
    const TgarPreparedPage& P = Pages[Pg];
    S << " <Page Number=\"" << Pg + 1 << "\" Width=\"" << P.Width << "\" Height=\"" << P.Height << "\">\n";
    for (const TgarPreparedItem& I : P.Items) {
      // Indexed by the value of TgarReportObjectKind, so the names must stay in the order of that
      // enum and a new kind needs its name here.
      static const char* Kinds[] = {"Text", "Line", "Rect", "Picture"};
      S << "  <" << Kinds[static_cast<int>(I.Kind)] << " Band=\"" << ReportBandKindName(I.Band) << "\" Row=\"" << I.Row
        << "\" Left=\"" << I.Left << "\" Top=\"" << I.Top << "\" Width=\"" << I.Width << "\" Height=\"" << I.Height
        << "\"";
      // Written beside the text, so a reader gets the value itself as well as the form in which it
      // was displayed.
      if (I.IsNumber) S << " Number=\"" << FloatToStr(I.Number, TFormatSettings::Invariant()) << "\"";
      if (I.Kind == TgarReportObjectKind::Text) S << ">" << XmlEscape(Utf8(I.Text)) << "</Text>\n";
      else S << "/>\n";
    }
    S << " </Page>\n";
  }
  S << "</PreparedReport>\n";
  return S.str();
}

void TgarPreparedPages::ExportXLSX(const std::string& FileName) const {
  const TTable T = BuildTable(*this);
  TpulXlsxWorkbook Book(FileName);
  // Widths are in mm and are halved for the workbook: a column 40 mm wide gets 20.
  for (size_t C = 0; C < T.Columns.size(); ++C) Book.SetColumnWidth(static_cast<uint16_t>(C), std::max(4.0, T.Widths[C] / 2.0));
  for (size_t R = 0; R < T.Rows.size(); ++R)
    for (size_t C = 0; C < T.Rows[R].size(); ++C) {
      const TgarPreparedItem* I = T.Rows[R][C];
      if (!I) continue;
      const int Format = Book.Format(Fonts[static_cast<size_t>(I->Font)].Bold, I->IsNumber ? I->NumberFormat : std::string());
      const auto Row = static_cast<uint32_t>(R);
      const auto Col = static_cast<uint16_t>(C);
      // A number goes in as a value with its display format, so the workbook can calculate with
      // it; an empty text writes no cell at all.
      if (I->IsNumber) Book.WriteNumber(Row, Col, I->Number, Format);
      else if (!I->Text.isEmpty()) Book.WriteString(Row, Col, Utf8(I->Text), Format);
    }
  Book.Close();
}

void TgarPreparedPages::Export(TgarReportExportKind Kind, std::ostream& Stream) const {
  switch (Kind) {
    case TgarReportExportKind::PDF: ExportPDF(Stream); return;
    case TgarReportExportKind::XLSX: {
      // The library writes files only: a private folder of its own, removed afterwards.
      QTemporaryDir Dir;
      if (!Dir.isValid()) throw EFCreateError("Не удается создать временную папку");
      const std::string Name = Dir.filePath(QStringLiteral("report.xlsx")).toStdString();
      ExportXLSX(Name);
      std::ifstream In(Name, std::ios::binary);
      std::ostringstream Bytes;
      Bytes << In.rdbuf();
      const std::string B = Bytes.str();
      WriteAll(Stream, B.data(), B.size());
      return;
    }
    case TgarReportExportKind::PNG: {
      // With no pages nothing is written, and the stream is left as it was.
      if (Pages.empty()) return;
      QByteArray Bytes;
      QBuffer Buffer(&Bytes);
      Buffer.open(QIODevice::WriteOnly);
      RenderPage(0, 150).save(&Buffer, "PNG");
      WriteAll(Stream, Bytes.constData(), static_cast<size_t>(Bytes.size()));
      return;
    }
    case TgarReportExportKind::HTML: {
      const std::string S = ExportHTML();
      WriteAll(Stream, S.data(), S.size());
      return;
    }
    case TgarReportExportKind::XML: {
      const std::string S = ExportXML();
      WriteAll(Stream, S.data(), S.size());
      return;
    }
    case TgarReportExportKind::CSV:
    case TgarReportExportKind::TXT: {
      // A byte order mark, so that spreadsheet programs read the Cyrillic text as UTF-8.
      const std::string S = (Kind == TgarReportExportKind::CSV ? "\xEF\xBB\xBF" : "") + ExportTable(Kind);
      WriteAll(Stream, S.data(), S.size());
      return;
    }
  }
}

void TgarPreparedPages::ExportToFile(TgarReportExportKind Kind, const std::string& FileName) const {
  if (Kind == TgarReportExportKind::XLSX) {
    ExportXLSX(FileName);
    return;
  }
  if (Kind == TgarReportExportKind::PNG) {
    // One file a page: name.png, name-2.png, ...
    const QString Base = QString::fromStdString(FileName);
    // With no pages the loop does not run and no file is made.
    for (int I = 0; I < Count(); ++I) {
      QString Name = Base;
      if (I) {
        // The page number goes before the extension: act.png gives act-2.png for the second page.
        // A name without a dot, or with just a leading one, gets the number at its end.
        const int Dot = Base.lastIndexOf('.');
        Name = (Dot > 0 ? Base.left(Dot) : Base) + QStringLiteral("-%1").arg(I + 1) + (Dot > 0 ? Base.mid(Dot) : QString());
      }
      if (!RenderPage(I, 150).save(Name, "PNG")) throw EWriteError("Ошибка записи в файл " + Name.toStdString());
    }
    return;
  }
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  if (!Out) throw EFCreateError("Не удается создать файл " + FileName);
  Export(Kind, Out);
  // Closing flushes what is still buffered, so a disk that fills up at the very end shows in the
  // stream's state only after this call.
  Out.close();
  if (!Out) throw EWriteError("Ошибка записи в файл " + FileName);
}
