// A list report of 5 000 rows (about 100 pages: Cyrillic names, money columns, groups by city with
// their sums, page numbers of the whole) prepared and written as PDF, against the same rows written
// with QPdfWriter and QPainter directly, in the same run, alternating. Goals: the report within 2x
// of the direct writing ("report_over_plain") and under 2 s; the preview window showing its first
// page (preparation included, as a user waits for it) under 300 ms.
// links: reports framework_ui framework clientdata controls connection engine runtime Qt6::Widgets
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>

#include "reports/garFRXReport.h"
#include "reports/garReportPreview.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"

namespace {

// The same generated rows are turned into a PDF in two ways: ReportToPdf sends a client dataset
// and an XML template through the report engine, while PlainPdf computes positions and draws them
// itself. Both return their time, size and page count, so the first benchmark can set them side by
// side; the second one stops at the preview form's first painted page. The rows come from Data(),
// built once and shared. App() has to run before anything that uses fonts, widgets or pixmaps, so
// both benchmarks begin with it.
constexpr int Rows = 5000;
// Ten names for ten equal blocks of rows; Data() picks the index with I * 10 / Rows, so the number
// of names and that factor must change together.
const char* const Cities[] = {"Анталья", "Белек", "Кемер", "Москва", "Санкт-Петербург",
                              "Сиде", "Сочи", "Аланья", "Казань", "Калининград"};

// Created on the first call and kept until the process ends. QApplication holds on to argc and
// argv by reference, hence the statics, and it picks its platform plugin while being constructed,
// hence the environment variable is set before.
QApplication& App() {
  static int Argc = 1;
  static char Name[] = "bench_reports";
  static char* Argv[] = {Name, nullptr};
  static QApplication* A = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(Argc, Argv);
  }();
  return *A;
}

struct TRow {
  int Id;
  std::string Name, City;
  int Nights;
  double Price;
};

// Rows of one city stand together, which both layouts need, as they open a group whenever the city
// changes: I = 0..499 give index 0, I = 500 gives 1. Prices run from 1500.0 to at most 11499.9;
// for I = 1 the price is 1500 + 7919 / 10 = 2291.9 with 4 nights. The largest product, 4999 *
// 7919, still fits an int.
const std::vector<TRow>& Data() {
  static const std::vector<TRow> R = [] {
    std::vector<TRow> V;
    for (int I = 0; I < Rows; ++I)
      V.push_back({I + 1, "Отель «Золотой берег» корпус " + std::to_string(I % 37 + 1) + ", номер " + std::to_string(I + 100),
                   Cities[I * 10 / Rows], 3 + I % 12, 1500.0 + (I * 7919 % 100000) / 10.0});
    return V;
  }();
  return R;
}

std::unique_ptr<TpulClientDataSet> MakeDataSet() {
  auto D = std::make_unique<TpulClientDataSet>();
  D->SetName("Rows");
  D->FieldDefs().Add("id", ftInteger);
  D->FieldDefs().Add("name", ftString, 80);
  D->FieldDefs().Add("city", ftString, 40);
  D->FieldDefs().Add("nights", ftInteger);
  D->FieldDefs().Add("price", ftCurrency);
  D->FieldDefs().Add("total", ftCurrency);
  D->CreateDataSet();
  for (const TRow& R : Data()) {
    D->Append();
    D->FieldByName("id")->SetAsInteger(R.Id);
    D->FieldByName("name")->SetAsString(R.Name);
    D->FieldByName("city")->SetAsString(R.City);
    D->FieldByName("nights")->SetAsInteger(R.Nights);
    D->FieldByName("price")->SetAsCurrency(Currency::FromDouble(R.Price));
    // The row's sum is stored as a field, so the template can show it and sum it without a
    // calculation of its own.
    D->FieldByName("total")->SetAsCurrency(Currency::FromDouble(R.Price * R.Nights));
    D->Post();
  }
  // Appending leaves the cursor on the last row; the dataset is handed out standing on the first.
  D->First();
  return D;
}

// Band heights and columns are repeated by hand in PlainPdf, where each left edge is 10 larger
// because the margin is counted in: Left="12" here is 22 there. The columns fill 12 + 98 + 20 + 30
// + 30 = 190. Change both layouts together, or the comparison no longer measures equal work. The
// prefix "Rows." has to match the name under which the dataset is offered.
const char* const Template = R"XML(<Report Language="RUS">
<Page Name="Main">
<ReportTitle Height="12"><Text Width="190" Height="10" FontSize="14" FontStyle="B">Размещение туристов по городам</Text></ReportTitle>
<PageHeader Height="8">
<Text Width="12" Height="6" FontStyle="B" Frame="1">Код</Text><Text Left="12" Width="98" Height="6" FontStyle="B" Frame="1">Отель и номер</Text>
<Text Left="110" Width="20" Height="6" FontStyle="B" Frame="1" HAlign="Center">Ночей</Text>
<Text Left="130" Width="30" Height="6" FontStyle="B" Frame="1" HAlign="Right">Цена</Text>
<Text Left="160" Width="30" Height="6" FontStyle="B" Frame="1" HAlign="Right">Сумма</Text></PageHeader>
<MasterData DataSet="Rows" Height="5.5">
<GroupHeader Condition="Rows.city" Height="7"><Text Width="190" Height="6" FontStyle="B">[Rows.city]</Text></GroupHeader>
<GroupFooter Height="7"><Text Left="12" Width="118" Height="6" FontStyle="I">Итого по городу [Rows.city]</Text>
<Text Left="160" Width="30" Height="6" FontStyle="B" HAlign="Right" DisplayFormat="#,##0.00">[SUM(Rows.total)]</Text></GroupFooter>
<Text Width="12" Height="5.5">[Rows.id]</Text><Text Left="12" Width="98" Height="5.5">[Rows.name]</Text>
<Text Left="110" Width="20" Height="5.5" HAlign="Center">[Rows.nights]</Text>
<Text Left="130" Width="30" Height="5.5" HAlign="Right" DisplayFormat="#,##0.00">[Rows.price]</Text>
<Text Left="160" Width="30" Height="5.5" HAlign="Right" DisplayFormat="#,##0.00">[Rows.total]</Text>
</MasterData>
<ReportSummary Height="9"><Text Left="12" Width="118" Height="7" FontStyle="B">Всего</Text>
<Text Left="160" Width="30" Height="7" FontStyle="B" HAlign="Right" DisplayFormat="#,##0.00">[SUM(Rows.total)]</Text></ReportSummary>
<PageFooter Height="8"><Text Left="120" Width="70" Height="6" HAlign="Right">Страница [Page] из [TotalPages]</Text></PageFooter>
</Page></Report>)XML";

struct TResult {
  double Ms = 0;
  size_t Bytes = 0;
  int Pages = 0;
};

// Timed from creating the report, through loading the template and preparing the pages, to the
// finished export; freeing the report is not included.
TResult ReportToPdf(TpulClientDataSet& D) {
  const auto T0 = std::chrono::steady_clock::now();
  // Declared before the report, which gets its address, so it is destroyed after it.
  TgarFRXDBDataSet Offered(&D, "Rows");
  TgarFRXReport Report;
  Report.AddDataSet(&Offered);
  Report.LoadFromStream(Template);
  Report.PrepareReport();
  std::ostringstream Out;
  Report.PreparedPages().Export(TgarReportExportKind::PDF, Out);
  TResult R;
  // The clock is read before Out.str(), which copies the whole document.
  R.Ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - T0).count();
  R.Bytes = Out.str().size();
  R.Pages = Report.PreparedPages().Count();
  return R;
}

// The same page layout written straight with QPdfWriter and QPainter.
TResult PlainPdf() {
  const auto T0 = std::chrono::steady_clock::now();
  const TFormatSettings FS;
  const std::vector<TRow>& Rows_ = Data();
  // Pages first (the page count goes on every page).
  const double Top = 10, Bottom = 297 - 10 - 8, Row = 5.5, GroupH = 7, HeadH = 8;
  // Walks the rows and calls Emit for each item with its page and top edge: kind 0 is a row, 1 a
  // city heading, 2 a city's sum, 3 the grand total. It runs twice, first to count pages and then
  // to draw, so positions must not depend on what Emit does.
  auto Layout = [&](auto&& Emit) {
    double Y = Top + 12 + HeadH;
    int Page = 1;
    auto Room = [&](double H) {
      // An item may end exactly on Bottom (279). On page 1 rows start at 30 + 7 = 37, and 44 of
      // them reach 37 + 44 * 5.5 = 279, so the 45th moves on. A later page starts at 18, below the
      // repeated column headings.
      if (Y + H > Bottom) {
        ++Page;
        Y = Top + HeadH;
      }
    };
    std::string City;
    double Sum = 0, Total = 0;
    for (size_t I = 0; I < Rows_.size(); ++I) {
      const TRow& R = Rows_[I];
      if (R.City != City) {
        // An empty City means that no group is open yet, so the first row closes nothing. The
        // closing item is emitted before City and Sum are replaced, as it shows the old values.
        if (!City.empty()) {
          Room(GroupH);
          Emit(2, Page, Y, nullptr, Sum, City);
          Y += GroupH;
        }
        City = R.City;
        Sum = 0;
        Room(GroupH);
        Emit(1, Page, Y, nullptr, 0, City);
        Y += GroupH;
      }
      Room(Row);
      Emit(0, Page, Y, &R, 0, City);
      Y += Row;
      Sum += R.Price * R.Nights;
      Total += R.Price * R.Nights;
    }
    // No change of city follows the last row, so its group is closed here.
    Room(GroupH);
    Emit(2, Page, Y, nullptr, Sum, City);
    Y += GroupH;
    Room(9);
    Emit(3, Page, Y, nullptr, Total, City);
    return Page;
  };
  // The dry pass: nothing is drawn, only the page count is kept for the "Страница 1 из N" line.
  const int Pages = Layout([](int, int, double, const TRow*, double, const std::string&) {});
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  QPdfWriter Writer(&Buffer);
  Writer.setResolution(600);
  Writer.setPageSize(QPageSize(QSizeF(210, 297), QPageSize::Millimeter));
  // Zero margins put the origin at the paper's edge; the 10 mm margin is already part of the
  // coordinates.
  Writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter P(&Writer);
  // Device units per millimetre at 600 dpi, about 23.62: the 190 mm text width becomes about 4488
  // units.
  const double K = 600 / 25.4;
  QFont Normal(QStringLiteral("DejaVu Sans"));
  Normal.setPointSizeF(9);
  QFont Bold = Normal;
  Bold.setBold(true);
  // Fonts change only when they differ, as a careful hand-written report would do.
  const QFont* Current_ = nullptr;
  // Fonts are compared by address, not by value, so it may only be given fonts that live as long
  // as the drawing, here Normal and Bold.
  auto Use = [&](const QFont& F) {
    if (Current_ != &F) P.setFont(F);
    Current_ = &F;
  };
  // Takes millimetres. The text is inset by 0.5 mm left and right, while the frame follows the
  // full rectangle.
  auto Cell = [&](double L, double Y, double W, double H, const QString& T, int Align, bool Frame = false) {
    const QRectF Rc(L * K, Y * K, W * K, H * K);
    P.drawText(Rc.adjusted(0.5 * K, 0, -0.5 * K, 0), Align | Qt::AlignVCenter, T);
    if (Frame) P.drawRect(Rc);
  };
  auto Money = [&](double V) { return QString::fromStdString(FormatFloatF("#,##0.00", V, FS)); };
  int Current = 1;
  auto Head = [&](int Page, bool First) {
    double Y = Top;
    if (First) {
      QFont Title = Bold;
      Title.setPointSizeF(14);
      P.setFont(Title);
      // The title font was set past Use(); forgetting the current font makes the next Use() set
      // its own.
      Current_ = nullptr;
      Cell(10, Y, 190, 10, QStringLiteral("Размещение туристов по городам"), Qt::AlignLeft);
      Y += 12;
    }
    Use(Bold);
    Cell(10, Y, 12, 6, QStringLiteral("Код"), Qt::AlignLeft, true);
    Cell(22, Y, 98, 6, QStringLiteral("Отель и номер"), Qt::AlignLeft, true);
    Cell(120, Y, 20, 6, QStringLiteral("Ночей"), Qt::AlignHCenter, true);
    Cell(140, Y, 30, 6, QStringLiteral("Цена"), Qt::AlignRight, true);
    Cell(170, Y, 30, 6, QStringLiteral("Сумма"), Qt::AlignRight, true);
    Use(Normal);
    Cell(130, 297 - 10 - 8, 70, 6, QStringLiteral("Страница %1 из %2").arg(Page).arg(Pages), Qt::AlignRight);
  };
  // The painter opens on page 1, so its head is drawn directly; later pages get theirs when their
  // first item arrives.
  Head(1, true);
  Layout([&](int Kind, int Page, double Y, const TRow* R, double Sum, const std::string& City) {
    // Layout emits an item after every space check, so the page number grows by one at most
    // between two calls and a single newPage() is enough.
    if (Page != Current) {
      Writer.newPage();
      Current = Page;
      Head(Page, false);
    }
    // R is set only for kind 0 and is null for the others, which use Sum and City instead.
    switch (Kind) {
      case 0:
        Use(Normal);
        Cell(10, Y, 12, 5.5, QString::number(R->Id), Qt::AlignLeft);
        Cell(22, Y, 98, 5.5, QString::fromStdString(R->Name), Qt::AlignLeft);
        Cell(120, Y, 20, 5.5, QString::number(R->Nights), Qt::AlignHCenter);
        Cell(140, Y, 30, 5.5, Money(R->Price), Qt::AlignRight);
        Cell(170, Y, 30, 5.5, Money(R->Price * R->Nights), Qt::AlignRight);
        break;
      case 1:
        Use(Bold);
        Cell(10, Y, 190, 6, QString::fromStdString(City), Qt::AlignLeft);
        break;
      case 2:
        Use(Normal);
        Cell(22, Y, 118, 6, QStringLiteral("Итого по городу ") + QString::fromStdString(City), Qt::AlignLeft);
        Use(Bold);
        Cell(170, Y, 30, 6, Money(Sum), Qt::AlignRight);
        break;
      default:
        Use(Bold);
        Cell(22, Y, 118, 7, QStringLiteral("Всего"), Qt::AlignLeft);
        Cell(170, Y, 30, 7, Money(Sum), Qt::AlignRight);
    }
  });
  // Ending the painter completes the document; the time and the size are taken after it so that
  // both cover the whole PDF.
  P.end();
  TResult R;
  R.Ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - T0).count();
  R.Bytes = static_cast<size_t>(Bytes.size());
  R.Pages = Pages;
  return R;
}

void BM_ListReportToPdf(benchmark::State& State) {
  App();
  auto D = MakeDataSet();
  ReportToPdf(*D);  // fonts and the script engine's first start, untimed
  PlainPdf();
  double ReportMs = 0, PlainMs = 0;
  TResult Last, LastPlain;
  int N = 0;
  // The framework's own time for a pass covers both writers together; the separate figures are in
  // the counters.
  for (auto _ : State) {
    Last = ReportToPdf(*D);
    ReportMs += Last.Ms;
    LastPlain = PlainPdf();
    PlainMs += LastPlain.Ms;
    ++N;
  }
  State.counters["report_ms"] = ReportMs / N;
  State.counters["plain_ms"] = PlainMs / N;
  State.counters["report_over_plain"] = ReportMs / PlainMs;
  State.counters["pages"] = Last.Pages;
  State.counters["pdf_kb"] = static_cast<double>(Last.Bytes) / 1024;
  // Shown next to "pages" so that a drift between the two layouts becomes visible.
  State.counters["plain_pages"] = LastPlain.Pages;
  State.counters["plain_pdf_kb"] = static_cast<double>(LastPlain.Bytes) / 1024;
}
BENCHMARK(BM_ListReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// From the template to the preview's first page painted (what the user waits for).
void BM_PreviewFirstPage(benchmark::State& State) {
  App();
  auto D = MakeDataSet();
  double Prepare = 0, Paint = 0;
  int N = 0;
  for (auto _ : State) {
    const auto T0 = std::chrono::steady_clock::now();
    // Outlives the form declared below, which takes over the report that refers to this dataset.
    TgarFRXDBDataSet Offered(D.get(), "Rows");
    auto Report = std::make_unique<TgarFRXReport>();
    Report->AddDataSet(&Offered);
    Report->LoadFromStream(Template);
    Report->PrepareReport();
    const auto T1 = std::chrono::steady_clock::now();
    TgarReportPreviewForm Form(std::move(Report));
    Form.show();
    // show() alone leaves painting to the event loop, which does not run here; grab() renders the
    // form at once, so the painting falls inside the span.
    const QPixmap Shown = Form.grab();
    benchmark::DoNotOptimize(Shown.cacheKey());
    const auto T2 = std::chrono::steady_clock::now();
    Prepare += std::chrono::duration<double, std::milli>(T1 - T0).count();
    Paint += std::chrono::duration<double, std::milli>(T2 - T1).count();
    ++N;
  }
  State.counters["prepare_ms"] = Prepare / N;
  State.counters["first_page_ms"] = Paint / N;
  State.counters["total_ms"] = (Prepare + Paint) / N;
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
