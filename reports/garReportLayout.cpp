// Lays a report's template out into prepared pages: bands in their order, data bands once a record
// of their dataset, groups opened and closed as their condition changes (with the sums of their
// footers), details under each master record, page headers and footers around every page.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "clientdata/DB.h"
#include "framework/garDBClient.h"
#include "reports/garFRXReport.h"
#include "reports/garReportScript.h"
#include "framework/garLanguageManager.h"
#include "clientdata/pulDB.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

namespace {

// Placeholder of the form's page count, replaced once the form's pages are known.
const QChar TotalPagesMark(0xE000);

bool IsNumberType(TFieldType T) {
  switch (T) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: case ftFloat: case ftCurrency:
    case ftBCD: case ftFMTBcd:
      return true;
    default: return false;
  }
}

bool IsDateType(TFieldType T) { return T == ftDate || T == ftDateTime || T == ftTime || T == ftTimeStamp; }

// Splits "text [expr] text" into literal and expression parts; brackets nest, quotes protect.
std::vector<std::pair<bool, std::string>> SplitText(const std::string& Text) {
  std::vector<std::pair<bool, std::string>> Parts;
  std::string Cur;
  size_t I = 0;
  while (I < Text.size()) {
    const char C = Text[I];
    if (C != '[') {
      Cur += C;
      ++I;
      continue;
    }
    int Depth = 0;
    char Quote = 0;
    size_t J = I;
    for (; J < Text.size(); ++J) {
      const char D = Text[J];
      if (Quote) {
        if (D == Quote) Quote = 0;
      } else if (D == '"' || D == '\'') {
        Quote = D;
      } else if (D == '[') {
        ++Depth;
      } else if (D == ']' && --Depth == 0) {
        break;
      }
    }
    if (J >= Text.size()) {  // no closing bracket: plain text
      Cur += Text.substr(I);
      break;
    }
    if (!Cur.empty()) Parts.emplace_back(false, std::move(Cur));
    Cur.clear();
    Parts.emplace_back(true, Text.substr(I + 1, J - I - 1));
    I = J + 1;
  }
  if (!Cur.empty()) Parts.emplace_back(false, std::move(Cur));
  return Parts;
}

std::vector<std::string> SplitList(const std::string& S) {
  std::vector<std::string> R;
  size_t Start = 0;
  while (Start <= S.size()) {
    const size_t End = S.find(';', Start);
    R.push_back(S.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
    if (End == std::string::npos) break;
    Start = End + 1;
  }
  return R;
}

enum class TSegKind { Literal, Field, Expr, Aggregate, Page, TotalPages, Line };
enum class TAggKind { Sum, Count, Avg, Min, Max };

struct TValueRef {
  TSegKind Kind = TSegKind::Literal;  // Field or Expr
  TDataSet* DataSet = nullptr;
  std::string FieldName;
  TField* Field = nullptr;
  int Handle = -1;
};

struct TReportSum {
  TAggKind Kind = TAggKind::Sum;
  TValueRef Arg;
  double Sum = 0, Min = 0, Max = 0;
  int64_t Count = 0;
  void Reset() { Sum = Min = Max = 0, Count = 0; }
  double Result() const {
    switch (Kind) {
      case TAggKind::Sum: return Sum;
      case TAggKind::Count: return static_cast<double>(Count);
      case TAggKind::Avg: return Count ? Sum / static_cast<double>(Count) : 0;
      case TAggKind::Min: return Min;
      case TAggKind::Max: return Max;
    }
    return 0;
  }
};

struct TSegment {
  TSegKind Kind = TSegKind::Literal;
  QString Text;
  TValueRef Value;
  int Aggregate = -1;
};

struct TObject {
  const TgarReportObject* Source = nullptr;
  std::vector<TSegment> Segments;
  int Font = 0;
  int Picture = -1;
};

struct TBand {
  const TgarReportBand* Source = nullptr;
  std::vector<TObject> Objects;
  TDataSet* DataSet = nullptr;  // data bands
  TValueRef Condition;          // group headers
  std::vector<std::unique_ptr<TBand>> Groups, Footers, Details;
  std::vector<int> Aggregates;  // footers and summaries: the sums they show
  std::vector<std::pair<std::string, std::string>> Links;  // detail: (detail field, master field)
};

bool MentionsTotalPages(const std::string& Text) {
  // The bare [TotalPages] is filled in after the pages are made; only other uses need two passes.
  std::string Rest = Text;
  for (const char* Bare : {"[TotalPages]", "[TOTALPAGES#]"})
    for (size_t At; (At = Rest.find(Bare)) != std::string::npos;) Rest.erase(At, std::strlen(Bare));
  return Rest.find("TotalPages") != std::string::npos || Rest.find("TOTALPAGES#") != std::string::npos;
}

bool BandUsesTotalPages(const TgarReportBand& B) {
  for (const TgarReportObject& O : B.Objects)
    if (O.Kind == TgarReportObjectKind::Text && MentionsTotalPages(O.Text)) return true;
  if (B.Condition.find("TotalPages") != std::string::npos) return true;
  for (const auto* List : {&B.Groups, &B.GroupFooters, &B.Details})
    for (const TgarReportBand& C : *List)
      if (BandUsesTotalPages(C)) return true;
  return false;
}

bool UsesTotalPagesInExpressions(const TgarReportTemplate& T) {
  if (T.Script.find("TotalPages") != std::string::npos) return true;
  for (const TgarReportPage& Page : T.Pages)
    for (const TgarReportBand& B : Page.Bands)
      if (BandUsesTotalPages(B)) return true;
  return false;
}

}  // namespace

class TgarReportLayout {
public:
  TgarReportLayout(TgarFRXReport& Report, const TgarReportPage& Page)
      : R(Report), S(Report.Script()), P(Report.FPages), Pg(Page) {}

  void Run() {
    Compile();
    FirstPage = P.Count();
    for (auto& B : Data) OpenDataSet(*B);
    NewPage();
    if (Title) PrintBand(*Title);
    for (auto& B : Data) RunData(*B, nullptr);
    if (Summary) PrintBand(*Summary);
    FinishPage();
    // The form's page count where a text asked for it.
    const QString Total = QString::number(P.Count() - FirstPage);
    for (auto [PageIndex, Item] : Deferred) P.Pages[PageIndex].Items[Item].Text.replace(TotalPagesMark, Total);
  }
  // The pages this layout made.
  int PageCount() const { return P.Count() - FirstPage; }

private:
  TgarFRXReport& R;
  TgarReportScript& S;
  TgarPreparedPages& P;
  const TgarReportPage& Pg;
  std::unique_ptr<TBand> Title, Header, Footer, Summary;
  std::vector<std::unique_ptr<TBand>> Data;
  std::vector<TReportSum> Aggregates;
  std::vector<int> SummaryAggregates;
  std::vector<std::pair<size_t, size_t>> Deferred;
  int FirstPage = 0;
  double Y = 0;
  double BodyTop = 0;  // where the bands of the current page begin, under its header
  bool PageEmpty = true;
  bool InPageBand = false;

  TDataSet* DataSetOf(const std::string& Name) {
    TDataSet* D = R.FindDataSet(Name);
    if (!D) throw EgarReportError("Набор данных отчета '" + Name + "' не найден");
    return D;
  }

  void OpenDataSet(TBand& B) {
    if (!B.DataSet->Active()) {
      if (TgarFRXClientDataSet* C = R.FindClientDataSet(B.Source->DataSet)) C->Open(false);
      else B.DataSet->Open();
    }
    for (auto& D : B.Details) OpenDataSet(*D);
  }

  // A field of a known dataset read directly; anything else goes to the script engine.
  TValueRef CompileValue(const std::string& Expr) {
    static const QRegularExpression FieldRef(
        QStringLiteral("^\\s*<?([A-Za-z_][A-Za-z0-9_]*)\\.(?:\"([^\"]+)\"|([A-Za-z_][A-Za-z0-9_]*))>?\\s*$"));
    const auto M = FieldRef.match(QString::fromStdString(Expr));
    TValueRef V;
    static const QRegularExpression Member(
        QStringLiteral("^(RecNo|RecordCount|Eof|Bof|Active|IndexFieldNames|Filter|Filtered|Name|ProviderGroup|"
                       "ProviderName|NestedFieldName|Clone|NestedDataSet|ClientDataSet)$"));
    if (M.hasMatch() && !Member.match(M.captured(3)).hasMatch()) {
      if (TDataSet* D = R.FindDataSet(M.captured(1).toStdString())) {
        V.Kind = TSegKind::Field;
        V.DataSet = D;
        V.FieldName = (M.captured(2).isEmpty() ? M.captured(3) : M.captured(2)).toStdString();
        return V;
      }
    }
    V.Kind = TSegKind::Expr;
    V.Handle = S.Compile(Expr);
    return V;
  }

  TObject CompileObject(const TgarReportObject& O, std::vector<int>* AggregatesOut) {
    static const QRegularExpression Agg(QStringLiteral("^\\s*(SUM|COUNT|AVG|MIN|MAX)\\s*\\((.*)\\)\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
    TObject C;
    C.Source = &O;
    if (O.Kind == TgarReportObjectKind::Text) C.Font = P.FontIndex(O.Font);
    if (O.Kind == TgarReportObjectKind::Picture && !O.Picture.empty()) {
      QImage Image;
      Image.loadFromData(reinterpret_cast<const uchar*>(O.Picture.data()), static_cast<int>(O.Picture.size()));
      P.Pictures.push_back(Image);
      C.Picture = static_cast<int>(P.Pictures.size() - 1);
    }
    if (O.Kind != TgarReportObjectKind::Text) return C;
    for (auto& [IsExpr, Part] : SplitText(O.Text)) {
      TSegment Seg;
      if (!IsExpr) {
        Seg.Text = QString::fromStdString(Part);
      } else {
        const std::string E = Trim(Part);
        const auto M = Agg.match(QString::fromStdString(E));
        if (E == "Page" || E == "PAGE#") Seg.Kind = TSegKind::Page;
        else if (E == "TotalPages" || E == "TOTALPAGES#") Seg.Kind = TSegKind::TotalPages;
        else if (E == "Line" || E == "LINE#") Seg.Kind = TSegKind::Line;
        else if (M.hasMatch() && AggregatesOut) {
          TReportSum A;
          const QString F = M.captured(1).toUpper();
          A.Kind = F == QLatin1String("SUM") ? TAggKind::Sum : F == QLatin1String("COUNT") ? TAggKind::Count
                 : F == QLatin1String("AVG") ? TAggKind::Avg : F == QLatin1String("MIN") ? TAggKind::Min : TAggKind::Max;
          const std::string Arg = Trim(M.captured(2).toStdString());
          if (!Arg.empty()) A.Arg = CompileValue(Arg);
          else if (A.Kind != TAggKind::Count) throw EgarReportError("Ошибка в выражении отчета [" + E + "]: нет аргумента");
          Aggregates.push_back(std::move(A));
          Seg.Kind = TSegKind::Aggregate;
          Seg.Aggregate = static_cast<int>(Aggregates.size() - 1);
          AggregatesOut->push_back(Seg.Aggregate);
        } else {
          Seg.Value = CompileValue(E);
          Seg.Kind = Seg.Value.Kind;
        }
      }
      C.Segments.push_back(std::move(Seg));
    }
    return C;
  }

  std::unique_ptr<TBand> CompileBand(const TgarReportBand& B, TBand* Master) {
    auto C = std::make_unique<TBand>();
    C->Source = &B;
    if (!B.DataSet.empty()) C->DataSet = DataSetOf(B.DataSet);
    if (B.Kind == TgarReportBandKind::GroupHeader) C->Condition = CompileValue(B.Condition);
    const bool Sums = B.Kind == TgarReportBandKind::GroupFooter || B.Kind == TgarReportBandKind::ReportSummary;
    for (const TgarReportObject& O : B.Objects) C->Objects.push_back(CompileObject(O, Sums ? &C->Aggregates : nullptr));
    for (const TgarReportBand& G : B.Groups) C->Groups.push_back(CompileBand(G, C.get()));
    for (const TgarReportBand& F : B.GroupFooters) C->Footers.push_back(CompileBand(F, C.get()));
    for (const TgarReportBand& D : B.Details) C->Details.push_back(CompileBand(D, C.get()));
    if (B.Kind == TgarReportBandKind::DetailData && Master) {
      for (const std::string& Pair : SplitList(B.MasterFields)) {
        const size_t Eq = Pair.find('=');
        if (Pair.empty()) continue;
        if (Eq == std::string::npos) C->Links.emplace_back(Trim(Pair), Trim(Pair));
        else C->Links.emplace_back(Trim(Pair.substr(0, Eq)), Trim(Pair.substr(Eq + 1)));
      }
    }
    return C;
  }

  void Compile() {
    for (const TgarReportBand& B : Pg.Bands) {
      switch (B.Kind) {
        case TgarReportBandKind::ReportTitle: Title = CompileBand(B, nullptr); break;
        case TgarReportBandKind::PageHeader: Header = CompileBand(B, nullptr); break;
        case TgarReportBandKind::PageFooter: Footer = CompileBand(B, nullptr); break;
        case TgarReportBandKind::ReportSummary:
          Summary = CompileBand(B, nullptr);
          SummaryAggregates = Summary->Aggregates;
          break;
        default: Data.push_back(CompileBand(B, nullptr)); break;
      }
    }
  }

  double ValueNumber(TValueRef& V) {
    if (V.Kind == TSegKind::Field) {
      TField* F = FieldOf(V);
      return F->IsNull() ? 0 : F->AsFloat();
    }
    const QJSValue J = S.Evaluate(V.Handle);
    return J.isNumber() ? J.toNumber() : VarToFloatDef(S.ToVariant(J), 0);
  }

  TField* FieldOf(TValueRef& V) {
    if (!V.Field || V.Field->DataSet() != V.DataSet) {
      R.OpenDataSet(V.DataSet);
      V.Field = V.DataSet->FindField(V.FieldName);
      if (!V.Field)
        throw EgarReportError("Поле '" + V.FieldName + "' не найдено в наборе данных отчета '" + V.DataSet->Name() + "'");
    }
    return V.Field;
  }

  // The text of a value, with its number when it is one.
  QString ValueText(TValueRef& V, const std::string& DisplayFormat, bool& IsNumber, double& Number) {
    IsNumber = false;
    if (V.Kind == TSegKind::Field) {
      TField* F = FieldOf(V);
      if (F->IsNull()) return QString();
      if (dynamic_cast<TpulMultiLanguageField*>(F)) {
        const std::string Lang = R.Language();
        return QString::fromStdU16String(GetMLText(F->Value(), Lang.empty() ? GetCurrentLanguage() : LanguageCodeToId(Lang)));
      }
      if (IsNumberType(F->DataType())) {
        IsNumber = true;
        Number = F->AsFloat();
        if (!DisplayFormat.empty()) return QString::fromStdString(FormatFloatF(DisplayFormat, Number, FormatSettingsOfReport()));
      } else if (IsDateType(F->DataType()) && !DisplayFormat.empty()) {
        return QString::fromStdString(FormatDateTime(DisplayFormat, F->AsDateTime(), FormatSettingsOfReport()));
      }
      return QString::fromStdString(F->DisplayText());
    }
    const QJSValue J = S.Evaluate(V.Handle);
    if (J.isNumber()) {
      IsNumber = true;
      Number = J.toNumber();
    }
    return QString::fromStdString(S.DisplayText(J, DisplayFormat));
  }

  const TFormatSettings& FormatSettingsOfReport() { return ReportFormatSettings(&R, std::string()); }

  void NewPage() {
    P.Pages.emplace_back();
    P.Pages.back().Width = Pg.Width;
    P.Pages.back().Height = Pg.Height;
    Y = Pg.TopMargin;
    PageEmpty = true;
    S.Page = P.Count() - FirstPage;
    if (Header) {
      InPageBand = true;
      Emit(*Header);
      InPageBand = false;
    }
    BodyTop = Y;
    PageEmpty = true;
  }

  void FinishPage() {
    if (!Footer) return;
    Y = Pg.Height - Pg.BottomMargin - Footer->Source->Height;
    InPageBand = true;
    Emit(*Footer);
    InPageBand = false;
  }

  double Bottom() const { return Pg.Height - Pg.BottomMargin - (Footer ? Footer->Source->Height : 0); }

  // Prints a band at the current place, starting a new page when it does not fit.
  void PrintBand(TBand& B) {
    if (!B.Source->OnBeforePrint.empty()) {
      const QJSValue Go = S.Call(B.Source->OnBeforePrint, {});
      if (Go.isBool() && !Go.toBool()) return;
    }
    // A stretched band is measured before it is placed; one that moves to a new page is built
    // again there, so that its page number is the new page's.
    double Height = B.Source->Height;
    std::vector<TgarPreparedItem> Items;
    bool Built = false;
    if (B.Source->Stretched) {
      Items = Build(B, Height);
      Built = true;
    }
    const bool Fits = Y + Height <= Bottom() + 1e-6;
    // One taller than a whole page is not moved: it starts here and runs on over the next pages.
    const bool Splits = B.Source->Stretched && Height > Bottom() - BodyTop + 1e-6;
    if ((B.Source->StartNewPage && !PageEmpty) || (!Fits && !Splits && !PageEmpty)) {
      FinishPage();
      NewPage();
      Built = false;
    }
    if (!Built) Items = Build(B, Height);
    while (B.Source->Stretched && Y + Height > Bottom() + 1e-6) {
      const double Room = std::max(0.0, Bottom() - Y);
      // A page without room for bands (a header as tall as the page) gains nothing from a new one.
      if (PageEmpty && Room < 1) break;
      std::vector<TgarPreparedItem> Rest = SplitItems(Items, Room, Height, PageEmpty);
      Place(B, Items, Room);
      PageEmpty = false;
      Items = std::move(Rest);
      if (Items.empty()) {
        Height = 0;
        break;
      }
      FinishPage();
      NewPage();
    }
    Place(B, Items, Height);
    PageEmpty = false;
  }

  // Cuts a band's items at Cut millimetres from its top: what lies above stays in Items, what lies
  // below goes into the result with tops from the cut. A text across the cut keeps the lines that
  // fit above it and continues with the others; a box across it is cut in two; a line or picture
  // moves whole (unless it already starts at the top of an empty page, where moving gains
  // nothing). Height becomes the rest's height; boxes that reached the band's bottom still do.
  std::vector<TgarPreparedItem> SplitItems(std::vector<TgarPreparedItem>& Items, double Cut, double& Height,
                                           bool Fresh) {
    constexpr double Eps = 1e-3;
    std::vector<TgarPreparedItem> Kept, Rest;
    std::vector<bool> ReachedBottom;
    for (TgarPreparedItem& I : Items) {
      const double Top = I.Top, End = I.Top + I.Height;
      if (End <= Cut + Eps) {
        Kept.push_back(std::move(I));
        continue;
      }
      const bool AtBottom = std::fabs(End - Height) < 0.05;
      if (Top >= Cut - Eps) {
        I.Top = static_cast<float>(Top - Cut);
        Rest.push_back(std::move(I));
        ReachedBottom.push_back(AtBottom);
        continue;
      }
      const bool AtPageTop = Fresh && Top <= Eps;
      if (I.Kind == TgarReportObjectKind::Line || I.Kind == TgarReportObjectKind::Picture) {
        if (AtPageTop) {
          Kept.push_back(std::move(I));
        } else {
          I.Top = 0;
          Rest.push_back(std::move(I));
          ReachedBottom.push_back(AtBottom);
        }
        continue;
      }
      TgarPreparedItem Tail = I;
      I.Height = static_cast<float>(Cut - Top);
      Tail.Top = 0;
      Tail.Height = static_cast<float>(End - Cut);
      if (I.Kind == TgarReportObjectKind::Text && !I.Text.isEmpty()) {
        const int At = FittingText(I, P.Fonts[static_cast<size_t>(I.Font)], Cut - Top, AtPageTop);
        Tail.Text = I.Text.mid(At);
        I.Text.truncate(At);
        while (!Tail.Text.isEmpty() && Tail.Text.front().isSpace()) Tail.Text.remove(0, 1);
        // The lines continue where they stopped, from the top of each piece.
        I.VAlign = Tail.VAlign = 0;
        // A continued number is text now: the table exports write what each piece shows.
        I.IsNumber = Tail.IsNumber = false;
        if (!Tail.Text.isEmpty())
          Tail.Height = std::max(Tail.Height, static_cast<float>(TextHeight(Tail, P.Fonts[static_cast<size_t>(Tail.Font)])));
      }
      Kept.push_back(std::move(I));
      Rest.push_back(std::move(Tail));
      ReachedBottom.push_back(AtBottom);
    }
    Items = std::move(Kept);
    double RestHeight = std::max(0.0, Height - Cut);
    for (const TgarPreparedItem& I : Rest) RestHeight = std::max(RestHeight, static_cast<double>(I.Top + I.Height));
    for (size_t K = 0; K < Rest.size(); ++K)
      if (ReachedBottom[K] && Rest[K].Kind != TgarReportObjectKind::Line && Rest[K].Kind != TgarReportObjectKind::Picture)
        Rest[K].Height = static_cast<float>(RestHeight - Rest[K].Top);
    Height = RestHeight;
    return Rest;
  }

  // The items of a band with tops relative to the band, and the band's height: a stretched band
  // grows to the texts that may grow (their wrapped lines measured), and its framed objects that
  // reach its bottom grow with it, so that table cells keep one height.
  std::vector<TgarPreparedItem> Build(TBand& B, double& Height) {
    const int Row = P.NextRow++;
    std::vector<TgarPreparedItem> Items;
    Items.reserve(B.Objects.size());
    Height = B.Source->Height;
    for (TObject& O : B.Objects) {
      const TgarReportObject& Src = *O.Source;
      TgarPreparedItem I;
      I.Kind = Src.Kind;
      I.Left = static_cast<float>(Pg.LeftMargin + Src.Left);
      I.Top = static_cast<float>(Src.Top);
      I.Width = static_cast<float>(Src.Width);
      I.Height = static_cast<float>(Src.Height);
      I.Color = Src.Color;
      I.Fill = Src.Fill;
      I.LineWidth = static_cast<float>(Src.LineWidth);
      I.Frame = Src.Frame;
      I.Row = Row;
      I.Band = B.Source->Kind;
      I.Picture = O.Picture;
      if (Src.Kind == TgarReportObjectKind::Text) {
        I.Font = O.Font;
        I.HAlign = static_cast<uint8_t>(Src.HAlign);
        I.VAlign = static_cast<uint8_t>(Src.VAlign);
        I.WordWrap = Src.WordWrap;
        const bool Single = O.Segments.size() == 1;
        for (TSegment& Seg : O.Segments) {
          bool IsNumber = false;
          double Number = 0;
          switch (Seg.Kind) {
            case TSegKind::Literal: I.Text += Seg.Text; break;
            case TSegKind::Page: I.Text += QString::number(P.Count() - FirstPage); break;
            case TSegKind::TotalPages: I.Text += TotalPagesMark; break;
            case TSegKind::Line: I.Text += QString::number(S.Line); break;
            case TSegKind::Aggregate: {
              const TReportSum& A = Aggregates[static_cast<size_t>(Seg.Aggregate)];
              Number = A.Result();
              IsNumber = true;
              I.Text += Src.DisplayFormat.empty()
                            ? QString::fromStdString(FloatToStr(Number, FormatSettingsOfReport()))
                            : QString::fromStdString(FormatFloatF(Src.DisplayFormat, Number, FormatSettingsOfReport()));
              break;
            }
            case TSegKind::Field:
            case TSegKind::Expr: I.Text += ValueText(Seg.Value, Src.DisplayFormat, IsNumber, Number); break;
          }
          if (Single && IsNumber) {
            I.IsNumber = true;
            I.Number = Number;
            I.NumberFormat = Src.DisplayFormat;
          }
        }
        if (B.Source->Stretched && Src.CanGrow && !I.Text.isEmpty()) {
          const double Needed = TextHeight(I, P.Fonts[static_cast<size_t>(I.Font)]);
          if (Needed > I.Height) I.Height = static_cast<float>(Needed);
          Height = std::max(Height, static_cast<double>(I.Top) + I.Height);
        }
      }
      Items.push_back(std::move(I));
    }
    if (Height > B.Source->Height + 1e-6) {
      for (size_t K = 0; K < Items.size(); ++K) {
        const TgarReportObject& Src = *B.Objects[K].Source;
        const bool ReachesBottom = std::fabs(Src.Top + Src.Height - B.Source->Height) < 0.05;
        if (ReachesBottom && (Src.Frame || Src.Kind == TgarReportObjectKind::Rect || Src.Fill) &&
            Src.Kind != TgarReportObjectKind::Line)
          Items[K].Height = std::max(Items[K].Height, static_cast<float>(Height - Src.Top));
      }
    }
    return Items;
  }

  // Texts are measured on a device of 10 dots a millimetre, with the same room from the frame as
  // the painting leaves.
  static constexpr double DotsPerMM = 10;
  static QPaintDevice* MeasureDevice() {
    static QImage Device = [] {
      QImage Image(1, 1, QImage::Format_RGB32);
      Image.setDotsPerMeterX(static_cast<int>(DotsPerMM * 1000));
      Image.setDotsPerMeterY(static_cast<int>(DotsPerMM * 1000));
      return Image;
    }();
    return &Device;
  }
  static double MeasureWidth(const TgarPreparedItem& I) { return std::max(1.0, (I.Width - 1.0) * DotsPerMM); }
  // Room above and below a text; and for hinting, which makes lines taller at coarser resolutions
  // (a preview at 100 dpi needs about 6 % more than this measure), room that grows with the lines.
  static constexpr double TextRoom = 1.2;
  static constexpr double LineRoom = 1.08;

  // The height in millimetres that a text needs in its width (wrapped when it wraps).
  static double TextHeight(const TgarPreparedItem& I, const TgarReportFont& F) {
    const QFontMetricsF M(ReportFont(F), MeasureDevice());
    const QRectF R = M.boundingRect(QRectF(0, 0, MeasureWidth(I), 1e6), I.WordWrap ? Qt::TextWordWrap : 0, I.Text);
    return R.height() * LineRoom / DotsPerMM + TextRoom;
  }

  // How many characters of a text make the lines that fit in Room millimetres (at least one line
  // when AtLeastOne).
  static int FittingText(const TgarPreparedItem& I, const TgarReportFont& F, double Room, bool AtLeastOne) {
    QString Text = I.Text;
    Text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout Layout(Text, ReportFont(F), MeasureDevice());
    QTextOption Option;
    Option.setWrapMode(I.WordWrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    Layout.setTextOption(Option);
    Layout.beginLayout();
    int End = 0;
    double Used = TextRoom * DotsPerMM;
    for (QTextLine Line = Layout.createLine(); Line.isValid(); Line = Layout.createLine()) {
      Line.setLineWidth(I.WordWrap ? MeasureWidth(I) : 1e7);
      Used += Line.height() * LineRoom;
      if (Used > Room * DotsPerMM && !(AtLeastOne && End == 0)) break;
      End = Line.textStart() + Line.textLength();
    }
    Layout.endLayout();
    return End;
  }

  void Place(TBand& B, std::vector<TgarPreparedItem>& Items, double Height) {
    TgarPreparedPage& Page = P.Pages.back();
    for (TgarPreparedItem& I : Items) {
      I.Top = static_cast<float>(Y + I.Top);
      // The form's page count is filled in once its pages are known.
      if (I.Text.contains(TotalPagesMark)) Deferred.emplace_back(static_cast<size_t>(P.Count() - 1), Page.Items.size());
      Page.Items.push_back(std::move(I));
    }
    if (!InPageBand) Y += Height;
    else if (B.Source->Kind == TgarReportBandKind::PageHeader) Y += Height;
  }

  void Emit(TBand& B) {
    double Height = 0;
    std::vector<TgarPreparedItem> Items = Build(B, Height);
    Place(B, Items, Height);
  }

  void Accumulate(const std::vector<int>& Which) {
    for (int Index : Which) {
      TReportSum& A = Aggregates[static_cast<size_t>(Index)];
      if (A.Kind == TAggKind::Count && A.Arg.Kind == TSegKind::Literal) {
        ++A.Count;
        continue;
      }
      const double V = ValueNumber(A.Arg);
      A.Min = A.Count ? std::min(A.Min, V) : V;
      A.Max = A.Count ? std::max(A.Max, V) : V;
      A.Sum += V;
      ++A.Count;
    }
  }

  void ResetAggregates(const std::vector<int>& Which) {
    for (int Index : Which) Aggregates[static_cast<size_t>(Index)].Reset();
  }

  std::string GroupValue(TValueRef& V) {
    if (V.Kind == TSegKind::Field) {
      TField* F = FieldOf(V);
      return F->IsNull() ? std::string("\x01") : F->AsString();
    }
    const QJSValue J = S.Evaluate(V.Handle);
    return J.isNull() || J.isUndefined() ? std::string("\x01") : J.toString().toStdString();
  }

  bool Linked(TBand& Detail, TBand* Master) {
    if (!Master) return true;
    for (auto& [DetailField, MasterField] : Detail.Links) {
      TField* D = Detail.DataSet->FieldByName(DetailField);
      TField* M = Master->DataSet->FieldByName(MasterField);
      if (D->IsNull() || M->IsNull() || D->AsString() != M->AsString()) return false;
    }
    return true;
  }

  void RunData(TBand& B, TBand* Master) {
    TDataSet* D = B.DataSet;
    if (!D->Active()) OpenDataSet(B);
    const size_t Levels = B.Groups.size();
    std::vector<std::string> Current(Levels);
    bool First = true;
    int Line = 0;
    const bool TopLevel = Master == nullptr;
    D->DisableControls();
    struct TEnable {
      TDataSet* D;
      ~TEnable() { D->EnableControls(); }
    } Enable{D};
    auto CloseGroups = [&](size_t From) {
      for (size_t L = Levels; L-- > From;)
        if (L < B.Footers.size()) {
          PrintBand(*B.Footers[L]);
          ResetAggregates(B.Footers[L]->Aggregates);
        }
    };
    for (D->First(); !D->Eof(); D->Next()) {
      if (!B.Links.empty() && !Linked(B, Master)) continue;
      size_t Changed = Levels;
      for (size_t L = 0; L < Levels; ++L) {
        std::string V = GroupValue(B.Groups[L]->Condition);
        if (First || V != Current[L]) {
          Changed = std::min(Changed, L);
        }
        Current[L] = std::move(V);
      }
      if (!First && Changed < Levels) {
        // Footers show the group that ends: its last record is current while they print.
        D->Prior();
        CloseGroups(Changed);
        D->Next();
      }
      if (First) Changed = 0;
      for (size_t L = Changed; L < Levels; ++L) {
        if (L < B.Footers.size()) ResetAggregates(B.Footers[L]->Aggregates);
        PrintBand(*B.Groups[L]);
      }
      First = false;
      S.Line = ++Line;
      PrintBand(B);
      for (auto& F : B.Footers) Accumulate(F->Aggregates);
      if (TopLevel) Accumulate(SummaryAggregates);
      for (auto& Detail : B.Details) RunData(*Detail, &B);
      S.Line = Line;
    }
    if (!First) CloseGroups(0);
  }
};

void TgarFRXReport::PrepareReport(bool ClearLastReport) {
  if (ClearLastReport) FPages.Clear();
  TgarReportScript& S = Script();
  S.Arm(ScriptTimeLimitMs);
  struct TDisarm {
    TgarReportScript& S;
    ~TDisarm() {
      S.Disarm();
      S.CancelRanges();
    }
  } Disarm{S};
  for (const TgarReportDataSetDecl& D : FTemplate.DataSets) S.DeclareDataSet(D.Name);
  for (TgarFRXDBDataSet* D : FDataSets) {
    S.DeclareDataSet(D->UserName());
    // Offered datasets are also known by their provider's name.
    if (auto* C = dynamic_cast<TgarCustomClientDataSet*>(D->DataSet()); C && !C->ProviderName().empty())
      S.DeclareDataSet(C->ProviderName());
  }
  S.LoadScript(FTemplate.Script);
  // An expression that reads TotalPages needs the count before the pages are made: a first
  // pass counts the pages and is thrown away, the script starts afresh for the second.
  std::vector<int> Totals;
  if (UsesTotalPagesInExpressions(FTemplate)) {
    const size_t Pages = FPages.Pages.size(), Pictures = FPages.Pictures.size();
    const int Row = FPages.NextRow;
    for (const TgarReportPage& Page : FTemplate.Pages) {
      TgarReportLayout Layout(*this, Page);
      Layout.Run();
      Totals.push_back(Layout.PageCount());
    }
    FPages.Pages.resize(Pages);
    FPages.Pictures.resize(Pictures);
    FPages.NextRow = Row;
    S.LoadScript(FTemplate.Script);
  }
  for (size_t I = 0; I < FTemplate.Pages.size(); ++I) {
    S.TotalPages = I < Totals.size() ? Totals[I] : 0;
    TgarReportLayout Layout(*this, FTemplate.Pages[I]);
    Layout.Run();
  }
}
