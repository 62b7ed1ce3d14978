// Preparing reports: bands laid out into pages with groups, sums and page numbers; exports; the
// script functions; datasets of the template; the scripts' time limit and confinement.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "reports/tests/ReportTestKit.h"
#include "reports/garFRXReport.h"
#include "reports/garReportScript.h"
#include "controls/pulFormRender.h"
#include "runtime/pulFormat.h"

namespace {

// Three tests lay out this body. The second-pass test also edits it by searching for exact pieces:
// the footer text with [TotalPages], the MasterData tag and the word between the summary's tags.
// Rewording one of those here fails that test's search. SUM(Hotels.price) stands both in the group
// footer and in the summary, and its band decides its range: one city there, the whole list here.
const char* const ListBody =
    "<Page Name=\"Main\">"
    "<ReportTitle Height=\"12\"><Text Width=\"190\" Height=\"10\" FontSize=\"14\" FontStyle=\"B\">Отели по городам</Text></ReportTitle>"
    "<PageHeader Height=\"8\"><Text Width=\"100\" Height=\"6\" FontStyle=\"B\">Название</Text>"
    "<Text Left=\"150\" Width=\"40\" Height=\"6\" FontStyle=\"B\" HAlign=\"Right\">Цена, руб.</Text></PageHeader>"
    "<MasterData DataSet=\"Hotels\" Height=\"6\">"
    "<GroupHeader Condition=\"Hotels.city\" Height=\"8\"><Text Width=\"100\" Height=\"7\" FontStyle=\"B\">Город: [Hotels.city]</Text></GroupHeader>"
    "<GroupFooter Height=\"8\"><Text Width=\"100\" Height=\"7\">Итого по городу [Hotels.city]: [COUNT()]</Text>"
    "<Text Left=\"150\" Width=\"40\" Height=\"7\" HAlign=\"Right\" DisplayFormat=\"#,##0.00\">[SUM(Hotels.price)]</Text></GroupFooter>"
    "<Text Width=\"100\" Height=\"6\">[Hotels.\"name\"]</Text>"
    "<Text Left=\"150\" Width=\"40\" Height=\"6\" HAlign=\"Right\" DisplayFormat=\"#,##0.00\">[Hotels.price]</Text>"
    "</MasterData>"
    "<ReportSummary Height=\"10\"><Text Width=\"100\" Height=\"7\" FontStyle=\"B\">Всего</Text>"
    "<Text Left=\"150\" Width=\"40\" Height=\"7\" HAlign=\"Right\" DisplayFormat=\"#,##0.00\">[SUM(Hotels.price)]</Text></ReportSummary>"
    "<PageFooter Height=\"8\"><Text Left=\"120\" Width=\"70\" Height=\"6\" HAlign=\"Right\">Страница [Page] из [TotalPages]</Text></PageFooter>"
    "</Page>";

// Member order matters. Offered is built on the raw pointer from Hotels, and SetUp gives Report
// the address of Offered. Members are destroyed in reverse, so Report goes before Offered and
// Offered before Hotels; moving Hotels below them would leave a dangling pointer at the end of a
// test.
struct TReportFixture : ::testing::Test {
  std::unique_ptr<TpulClientDataSet> Hotels = MakeHotels(150);
  TgarFRXDBDataSet Offered{Hotels.get(), "Hotels"};
  TgarFRXReport Report;
  QTemporaryDir Dir;
  // The dataset is offered once per test, while a test may load several templates into the same
  // Report. Later loads still find Hotels without another AddDataSet.
  void SetUp() override {
    Report.AddDataSet(&Offered);
    Report.SetLanguage("RUS");
  }
  // Texts come in the order the items were laid out, which lets callers take the last one as the
  // page footer. Page counts from 0 and must be below Count(), since the index is not checked.
  // Items of other kinds than Text are left out, so positions here can differ from those in Items.
  std::vector<QString> Texts(int Page) {
    std::vector<QString> R;
    for (const TgarPreparedItem& I : Report.PreparedPages().Pages[static_cast<size_t>(Page)].Items)
      if (I.Kind == TgarReportObjectKind::Text) R.push_back(I.Text);
    return R;
  }
  std::vector<QString> AllTexts() {
    std::vector<QString> R;
    for (int P = 0; P < Report.PreparedPages().Count(); ++P)
      for (const QString& T : Texts(P)) R.push_back(T);
    return R;
  }
  // Compares whole texts, not parts: a cell reading "Итого по городу Анталья: 50" is not found by
  // "Анталья". The list is gathered anew on each call, so the answer follows the latest
  // preparation.
  bool Has(const QString& Text) {
    for (const QString& T : AllTexts())
      if (T == Text) return true;
    return false;
  }
  // The pages of a report of that body in Russian.
  const std::vector<TgarPreparedPage>& Prepare(const std::string& Body) {
    // Clearing first keeps pages of an earlier body out of the result when one test prepares
    // several. The method returns a reference into Report, not a copy, so a caller's pages and
    // items from the previous call are gone after the next one.
    Report.PreparedPages().Clear();
    Report.LoadFromStream(ReportXml(Body, " Language=\"RUS\""));
    Report.PrepareReport();
    return Report.PreparedPages().Pages;
  }
  // An expression's text in a one-object report.
  std::string Eval(const std::string& Expression) {
    // The expression goes into the XML unescaped, so a caller writes "price &lt; ?" for a
    // less-than sign. It is also put between square brackets, so brackets of its own must be
    // balanced. An expression with an empty result still has to leave its item on the page:
    // without a page or an item, at(0) throws and the test fails.
    Report.PreparedPages().Clear();
    Report.LoadFromStream(ReportXml("<Page><ReportTitle Height=\"5\"><Text Width=\"100\">[" + Expression +
                                    "]</Text></ReportTitle></Page>",
                                    " Language=\"RUS\""));
    Report.PrepareReport();
    return Report.PreparedPages().Pages.at(0).Items.at(0).Text.toStdString();
  }
};

}  // namespace

TEST_F(TReportFixture, AListReportIsLaidOutIntoPagesWithGroupsSumsAndPageNumbers) {
  Report.LoadFromStream(ReportXml(ListBody, " Language=\"RUS\""));
  Report.PrepareReport();
  // The body needs at least four pages. 150 rows of 6 mm, three cities with 8 + 8 mm of header and
  // footer, a title of 12 and a summary of 10 make 970 mm, while a page holds 297 - 20 - 8 - 8 =
  // 261 mm between its margins, column heads and footer.
  const int Pages = Report.PreparedPages().Count();
  ASSERT_GE(Pages, 4);
  // Every page has the column heads and its number of the whole.
  for (int P = 0; P < Pages; ++P) {
    const auto T = Texts(P);
    // Exactly one, so a page that lost its column heads fails as well as a page that printed them
    // twice.
    EXPECT_EQ(std::count(T.begin(), T.end(), QStringLiteral("Название")), 1) << P;
    EXPECT_EQ(std::count(T.begin(), T.end(), QStringLiteral("Страница %1 из %2").arg(P + 1).arg(Pages)), 1) << P;
  }
  // Rows 1..50 are Анталья: 50 × 1000,25 + 10 × (0 + … + 49) = 62 262,50.
  EXPECT_TRUE(Has(QStringLiteral("Город: Анталья")));
  // A group footer prints once the next city has been met, yet it must still name the city it
  // closes. Reading row 51 here would give "Москва" instead.
  EXPECT_TRUE(Has(QStringLiteral("Итого по городу Анталья: 50")));
  EXPECT_TRUE(Has(QStringLiteral("62 262,50")));
  // All 150: 150 × 1000,25 + 10 × 11 175 = 261 787,50.
  EXPECT_TRUE(Has(QStringLiteral("261 787,50")));
  EXPECT_TRUE(Has(QStringLiteral("Отель «Морской бриз» № 150")));
  // Nothing runs past a page's footer.
  for (const TgarPreparedPage& P : Report.PreparedPages().Pages) {
    for (const TgarPreparedItem& I : P.Items) {
      // The limit is the footer's upper edge: 297 less the bottom margin of 10 and the footer's 8
      // mm gives 279, plus 0.01 for rounding. The footer's own items lie below that edge and are
      // left out.
      if (I.Band != TgarReportBandKind::PageFooter) {
        EXPECT_LE(I.Top + I.Height, 297 - 10 - 8 + 0.01);
      }
    }
  }
}

TEST_F(TReportFixture, ExportsCarryTheSameTextsAndNumbers) {
  Report.LoadFromStream(ReportXml(ListBody, " Language=\"RUS\""));
  Report.PrepareReport();
  // One preparation feeds each export below, so a difference between formats comes from the export
  // and not from the layout.
  const TgarPreparedPages& P = Report.PreparedPages();
  const std::string Pdf = Dir.filePath("list.pdf").toStdString();
  P.ExportToFile(TgarReportExportKind::PDF, Pdf);
  const std::string Text = PdfText(Pdf);
  EXPECT_NE(Text.find("Отели по городам"), std::string::npos);
  EXPECT_NE(Text.find("Отель «Морской бриз» № 150"), std::string::npos);
  EXPECT_NE(Text.find("261 787,50"), std::string::npos);

  const std::string Book = Dir.filePath("list.xlsx").toStdString();
  P.ExportToFile(TgarReportExportKind::XLSX, Book);
  const std::string Sheet = ZipPart(Book, "xl/worksheets/sheet1.xml");
  const std::string Strings = ZipPart(Book, "xl/sharedStrings.xml");
  // A workbook keeps its texts in the shared strings part and its numbers in the sheet. That is
  // why names are looked for in one and sums in the other, where 261787.5 has a decimal point and
  // no grouping, unlike the "261 787,50" of the PDF.
  EXPECT_NE(Strings.find("Отель «Морской бриз» № 150"), std::string::npos);
  // Money is written as numbers with the display format.
  EXPECT_NE(Sheet.find("<v>261787.5</v>"), std::string::npos);
  EXPECT_NE(ZipPart(Book, "xl/styles.xml").find("#,##0.00"), std::string::npos);

  // The mark after the hotel's number is part of the match: without the semicolon, tab or closing
  // tag, "№ 7" would also be found in "№ 70". The PNG row looks for the opening bytes of the file
  // signature; its hex escape ends at the P, which is not a hex digit.
  struct Case {
    TgarReportExportKind Kind;
    const char* Expected;
  } Cases[] = {
      {TgarReportExportKind::CSV, "Отель «Морской бриз» № 7;"},
      {TgarReportExportKind::TXT, "Отель «Морской бриз» № 7\t"},
      {TgarReportExportKind::HTML, ">Отель «Морской бриз» № 7</div>"},
      {TgarReportExportKind::XML, "Number=\"261787.5\""},
      {TgarReportExportKind::PNG, "\x89PNG"},
  };
  for (const Case& C : Cases) {
    std::ostringstream S;
    P.Export(C.Kind, S);
    EXPECT_NE(S.str().find(C.Expected), std::string::npos) << ReportExportKindExtension(C.Kind);
  }
}

TEST_F(TReportFixture, ScriptFunctionsGiveThePlatformsResults) {
  // Rows pair a rule with its edge. Decline picks the form by Russian counting, so 21 takes the
  // first and 12 the third; with two forms given, 5 finds no third and leaves only the number and
  // a space. SimpleRoundTo takes halves away from zero, -2.5 to -3. Words are split at either
  // delimiter and empty ones skipped, so 'a,,b c' has three. Adding 5, 1 and 3 to a sorted list
  // returns 1 for the last, its place between the others.
  struct Case {
    const char* Expression;
    const char* Expected;
  } Cases[] = {
      {"Decline(21, 'день|дня|дней')", "21 день"},
      {"Decline(12, 'день|дня|дней')", "12 дней"},
      {"Decline(1.5, 'день|дня|дней', false)", "дня"},
      {"Decline(3, 'день|дня')", "3 дня"},
      {"Decline(5, 'день|дня')", "5 "},
      {"SimpleRoundTo(-2.5, 0)", "-3"},
      {"SimpleRoundTo(2.5, 0)", "3"},
      {"SimpleRoundTo(1.25, -1)", "1,3"},
      {"WordCount('a,,b c', ', ')", "3"},
      {"ExtractWord(2, 'a,,b c', ', ')", "b"},
      {"ExtractWord(5, 'a,,b c', ', ')", ""},
      {"AnsiReplaceText('Привет, мир', 'МИР', 'всем')", "Привет, всем"},
      {"AnsiReplaceStr('aAa', 'a', 'b')", "bAb"},
      {"FormatFloatF('#,##0.00', 1234567.891)", "1 234 567,89"},
      {"FormatFloatF('0.###', 2.5)", "2,5"},
      {"FloatToStrF(1.5)", "1,5"},
      {"FormatF('%s: %d', ['Итого', 42])", "Итого: 42"},
      {"VarToIntDef(null, 5)", "5"},
      {"VarToStrBlankDef('', 'нет')", "нет"},
      {"VarIsBlank('')", "True"},
      {"VarArraySameValue([1, [2, 3]], [1, [2, 3]])", "True"},
      {"YearsBetweenExact(43966, 45060)", "2"},
      {"MonthsBetweenExact(43966, 45060)", "35"},
      {"DateDiff(45322, 45352).Days", "1"},
      {"DayOfTheWeek(45658)", "3"},
      {"DaysBetween(45658.75, 45660.25)", "1"},
      {"GetMultiLanguageText(0)", ""},
      {"GetMultiLanguageText(SetMultiLanguageText(null, 'RUS', 'Отель'), 'RUS')", "Отель"},
      {"GetMultiLanguageText(SetMultiLanguageText(null, 'RUS', 'Отель'), 'DEU', true)", ""},
      {"Hotels.RecordCount", "150"},
      {"Hotels.FieldVauesToString('stars', '', true).length", "150"},
      {"Report.Language", "RUS"},
      {"(function() { var L = new TpulList(); L.Sorted = true; L.Add(5); L.Add(1); return L.Add(3); })()", "1"},
      {"typeof XMLHttpRequest + typeof require + typeof Qt + typeof importScripts", "undefinedundefinedundefinedundefined"},
  };
  // The date rows pass day numbers counted from 30 December 1899. 43966 and 45060 are 15 May 2020
  // and 14 May 2023, one day short of three years, hence 2 years and 35 months. 45322 to 45352 is
  // 31 January to 1 March 2024: a month to 29 February and 1 day over. 45658 is 1 January 2025, a
  // Wednesday, day 3 with Monday as 1. 45658.75 to 45660.25 is a day and a half, of which 1 is
  // whole.
  for (const Case& C : Cases) EXPECT_EQ(Eval(C.Expression), C.Expected) << C.Expression;
}

TEST_F(TReportFixture, ScriptsThatLoopAreStoppedByTheTimeLimit) {
  // The script's loop has no end of its own, so PrepareReport returns only because this limit
  // stops it; if the limit were ignored, the test would hang rather than fail. 200 ms keeps the
  // wait short.
  Report.ScriptTimeLimitMs = 200;
  Report.LoadFromStream(ReportXml("<Script>function Forever() { for (;;) {} }</Script>"
                                  "<Page><ReportTitle Height=\"5\" OnBeforePrint=\"Forever\"/></Page>"));
  try {
    Report.PrepareReport();
    ADD_FAILURE() << "prepared";
  } catch (const EgarReportError& E) {
    EXPECT_STREQ(E.what(), "Превышено время выполнения сценария отчета");
  }
  // The same report runs again once the script behaves.
  Report.LoadFromStream(ReportXml("<Page><ReportTitle Height=\"5\"><Text Width=\"20\">[1+1]</Text></ReportTitle></Page>"));
  // Nothing is cleared after the stopped run, so this also needs that run to leave no page behind.
  // Its title band had no objects, and a leftover first page without items would make at(0) throw
  // below.
  Report.PrepareReport();
  EXPECT_EQ(Report.PreparedPages().Pages.at(0).Items.at(0).Text, QStringLiteral("2"));
}

TEST_F(TReportFixture, ErrorsOfExpressionsNameTheExpression) {
  // Expected is the part of the message that leads an author to the place: the bracketed
  // expression for a syntax error, the field's name, the dataset's name, or the argument a
  // function refused.
  struct Case {
    const char* Body;
    const char* Expected;
  } Cases[] = {
      {"<Page><ReportTitle Height=\"5\"><Text>[1 +* 2]</Text></ReportTitle></Page>", "[1 +* 2]"},
      {"<Page><ReportTitle Height=\"5\"><Text>[Hotels.nofield]</Text></ReportTitle></Page>", "nofield"},
      {"<Page><MasterData DataSet=\"Nowhere\" Height=\"5\"/></Page>", "Nowhere"},
      {"<Page><ReportTitle Height=\"5\"><Text>[CheckSecurityAccess('no guid')]</Text></ReportTitle></Page>", "no guid"},
  };
  for (const Case& C : Cases) {
    try {
      // Loading is inside the try together with preparing, because the test does not fix which of
      // the two steps raises the error, nor the exception's type beyond std::exception.
      Report.LoadFromStream(ReportXml(C.Body));
      Report.PrepareReport();
      ADD_FAILURE() << C.Body;
    } catch (const std::exception& E) {
      EXPECT_NE(std::string(E.what()).find(C.Expected), std::string::npos) << E.what();
    }
  }
}

TEST_F(TReportFixture, ClientDataSetsCloneAndFilterByScript) {
  // The declaration "Nothing" has no source of data, yet this report prepares: the error comes
  // only in the second report, where a band reads it. The filter function takes effect through
  // OnFilterRecord alone, without Filtered in the declaration. Its less-than sign is an entity
  // because the script is XML text.
  Report.LoadFromStream(ReportXml(
      "<DataSets><TgarFRXClientDataSet Name=\"Cheap\" Clone=\"Hotels\" OnFilterRecord=\"OnlyCheap\"/>"
      "<TgarFRXClientDataSet Name=\"Nothing\"/></DataSets>"
      "<Script>function OnlyCheap(DataSet, Accept) { return DataSet.price &lt; 1100; }</Script>"
      "<Page><MasterData DataSet=\"Cheap\" Height=\"5\"><Text Width=\"50\">[Cheap.name]</Text></MasterData></Page>"));
  Report.PrepareReport();
  const auto T = AllTexts();
  ASSERT_EQ(T.size(), 10u);  // prices 1000,25 … 1090,25
  EXPECT_EQ(T.back(), QStringLiteral("Отель «Морской бриз» № 10"));
  // The offered dataset keeps its own place and filter.
  EXPECT_EQ(Hotels->RecordCount(), 150);
  // A client dataset with no source of data says so.
  Report.LoadFromStream(ReportXml("<DataSets><TgarFRXClientDataSet Name=\"Nothing\"/></DataSets>"
                                  "<Page><MasterData DataSet=\"Nothing\" Height=\"5\"/></Page>"));
  try {
    Report.PrepareReport();
    ADD_FAILURE();
  } catch (const EgarReportError& E) {
    EXPECT_STREQ(E.what(), "Nothing: Не задан источник данных");
  }
}

TEST_F(TReportFixture, SourcesOfAClientDataSetExcludeEachOther) {
  TgarReportDataSetDecl D;
  D.Name = "X";
  D.ProviderName = "vkc_Hotel_View";
  TgarFRXClientDataSet C(&Report, D);
  // A client dataset takes its records from one source, so setting a clone empties the provider
  // name that came with the declaration. The steps below go on from this state and depend on their
  // order.
  C.SetClone("Hotels");
  EXPECT_EQ(C.Decl().ProviderName, "");
  C.SetProviderName("vkc_Currency_Lookup");  // no provider group: nothing changes
  EXPECT_EQ(C.Decl().Clone, "Hotels");
  // With a group in place the same SetProviderName call that was ignored above takes effect and
  // drops the clone. The group has to be set before the name.
  C.SetProviderGroup("Отчеты");
  C.SetProviderName("vkc_Currency_Lookup");
  EXPECT_EQ(C.Decl().Clone, "");
  C.SetNestedDataSet("Hotels");
  EXPECT_EQ(C.Decl().ProviderName, "");
}

TEST(ReportLanguages, ALanguageUnknownToTheManagerIsItsOwnFormatLanguage) {
  TgarFRXReport R;
  R.SetLanguage("XYZ");
  EXPECT_EQ(R.FormatLanguage(), "XYZ");
  R.SetFormatLanguage("RUS");
  EXPECT_EQ(R.Language(), "XYZ");
  EXPECT_EQ(R.FormatLanguage(), "RUS");
  // RUS was set explicitly just before, so this shows that emptying the language discards an
  // explicit format language too. The Stored getters give what was set, without the fallback that
  // made FormatLanguage answer "XYZ" above.
  R.SetLanguage("");
  EXPECT_EQ(R.StoredFormatLanguage(), "");
  R.SetLanguage("ENU");
  R.Clear();
  EXPECT_EQ(R.StoredLanguage(), "");
}

// The rows hold the edges of a format. -0.004 rounds to zero and loses its minus. 0.125 is exact
// in binary, so "0,13" shows a true half rounded up. "#.##" still writes a digit for zero. With
// three sections, separated by semicolons, a negative value takes the second, and its brackets
// replace the sign: -2 gives "(2,00)"; zero takes the third.
TEST(ReportFormats, NumbersByDisplayFormats) {
  const TFormatSettings FS;
  struct Case {
    const char* Format;
    double Value;
    const char* Expected;
  } Cases[] = {
      {"#,##0.00", 1234.5, "1 234,50"},     {"#,##0.00", -0.004, "0,00"},        {"#,##0.00", -1234.567, "-1 234,57"},
      {"0.00", 0.125, "0,13"},              {"#.##", 0, "0"},                    {"000", 7, "007"},
      {"#,##0 'руб.'", 1500, "1 500 руб."}, {"0.00;(0.00);ноль", -2, "(2,00)"},  {"0.00;(0.00);ноль", 0, "ноль"},
  };
  for (const Case& C : Cases) EXPECT_EQ(FormatFloatF(C.Format, C.Value, FS), C.Expected) << C.Format << " " << C.Value;
}

TEST_F(TReportFixture, DataSetMembersSearchWithoutMovingTheCurrentRecord) {
  // Prices are 1000,25 + 10 × (id - 1), so record 3 costs 1020,25. The Ex searches fill each
  // question mark from the values in order and return the first match: five stars above 1400
  // starts at record 45, as 40 costs 1390,25. The last argument 1 ignores letter case; without it
  // the lower-case name finds nothing. Several result fields come back as an array, and record
  // numbers count from 1.
  struct Case {
    const char* Expression;
    const char* Expected;
  } Cases[] = {
      {"Hotels.PeekLookup('id', 3, 'price')", "1020,25"},
      {"Hotels.PeekLookup('name', 'отель «морской бриз» № 7', 'id', 1)", "7"},
      {"Hotels.PeekLookup('name', 'отель «морской бриз» № 7', 'id')", ""},
      {"Hotels.PeekLookupEx('stars = ? and price > ?', [5, 1400], 'id')", "45"},
      {"Hotels.PeekLookupEx('city = ?', 'Сочи', 'id;stars').join('/')", "101/1"},
      {"Hotels.PeekExists('id', 150)", "True"},
      {"Hotels.PeekExists('id', 151)", "False"},
      {"Hotels.PeekExists('city', 'сочи', 1)", "True"},
      {"Hotels.PeekExistsEx('city = ? and stars > ?', ['Сочи', 4])", "True"},
      {"Hotels.PeekExistsEx('price &lt; ?', [0])", "False"},
      {"Hotels.ArrayFieldValues(3, 'name')", "Отель «Морской бриз» № 3"},
      {"Hotels.ArrayFieldValues(150, 'id;city').join('/')", "150/Сочи"},
      {"Hotels.ClientDataSet.PeekLookup('id', 2, 'stars')", "2"},
      {"Hotels.FieldValues('city')", "Анталья"},
      // None of them moved the record the report stands on.
      {"(Hotels.PeekLookup('id', 100, 'id'), Hotels.PeekExistsEx('id = ?', [120]), Hotels.RecNo)", "1"},
      // A range on the order's leading field, and back.
      {"(function() { Hotels.IndexFieldNames = 'city'; Hotels.SetRange(['Москва'], ['Москва']);"
       " var n = Hotels.RecordCount + ':' + Hotels.city; Hotels.CancelRange(); Hotels.IndexFieldNames = '';"
       " return n + ':' + Hotels.RecordCount; })()",
       "50:Москва:150"},
      // Writing one record by its number leaves the current one.
      {"(function() { Hotels.ArrayFieldValues(2, 'stars', 9); return Hotels.ArrayFieldValues(2, 'stars') + ':' + Hotels.RecNo; })()",
       "9:1"},
      {"Hotels.GetDataEnchancementFieldValue('x', 'y')", ""},
      {"Hotels.id % 2 == 0 ? 'x' : Hotels.name", "Отель «Морской бриз» № 1"},
      {"Hotels.name + '!'", "Отель «Морской бриз» № 1!"},
      {"Hotels . name.length", "24"},
      {"[Hotels.name].length + ':' + 'abc'.length", "1:3"},
      {"Hotels[\"name\"] + '|' + Hotels[ 'name' ] + '|' + Hotels.\"name\"",
       "Отель «Морской бриз» № 1|Отель «Морской бриз» № 1|Отель «Морской бриз» № 1"},

  };
  // The rows share one dataset, so their order counts: the row that writes 9 into the stars of
  // record 2 stands after the one that reads 2 there. The range row cancels its range and order
  // itself, or later rows would see 50 records. In the closing rows "[Hotels.name].length" is 1
  // because the inner brackets are a script array.
  for (const Case& C : Cases) EXPECT_EQ(Eval(C.Expression), C.Expected) << C.Expression;
}

TEST_F(TReportFixture, ParametersOfAClientDataSetAreReachedByName) {
  Report.LoadFromStream(ReportXml(
      "<DataSets><TgarFRXClientDataSet Name=\"Q\" Clone=\"Hotels\" Filter=\"stars = :Stars\" Filtered=\"1\">"
      "<Parameters><Item Name=\"City\" DataType=\"ftString\" Expression=\"'Сочи'\"/></Parameters>"
      "</TgarFRXClientDataSet></DataSets>"
      "<Page><ReportTitle Height=\"5\">"
      "<Text Width=\"100\">[(function() { var p = Q.ParamByName('City'); p.Value = 'Москва';"
      " return p.Name + ':' + p.DataType + ':' + p.Expression + ':' + Q.ParamByName('City').Value; })()]</Text>"
      "<Text Top=\"5\" Width=\"100\">[(function() { try { Q.ParamByName('Nope'); return 'found'; }"
      " catch (e) { return String(e.message); } })()]</Text>"
      "<Text Top=\"10\" Width=\"100\">[Q.ClientDataSet.Name]:[Q.ProviderName]:[Q.Clone]</Text>"
      "</ReportTitle></Page>"));
  Report.PrepareReport();
  const auto T = AllTexts();
  ASSERT_EQ(T.size(), 3u);
  // The value was set through one ParamByName call and read through another, so both reach the
  // same parameter. Changing the value leaves the expression as written, quotes included, and the
  // type reads back as "String" where the template says "ftString".
  EXPECT_EQ(T[0], QStringLiteral("City:String:'Сочи':Москва"));
  // An unknown name raises an error the script itself can catch, so the preparation goes on and
  // the text shows the message.
  EXPECT_EQ(T[1], QStringLiteral("Параметр 'Nope' не найден"));
  // One text with three expressions and literal colons between them. A cloned dataset has no
  // provider, which leaves nothing between the two colons.
  EXPECT_EQ(T[2], QStringLiteral("Q::Hotels"));
}

TEST_F(TReportFixture, TotalPagesInsideExpressionsTakesTheCountOfASecondPass) {
  std::string Body = ListBody;
  // Replaces the first occurrence only. The assertion inside ends the lambda, not the test, so
  // after a failed search the test goes on with the body unchanged. Body is captured by reference,
  // so calls made after the script is put in front of it work on the new text.
  auto Replace = [&](const std::string& From, const std::string& To) {
    const size_t At = Body.find(From);
    ASSERT_NE(At, std::string::npos) << From;
    Body.replace(At, From.size(), To);
  };
  Replace("Страница [Page] из [TotalPages]",
          "[Page == TotalPages ? 'Последняя страница' : 'Страница ' + Page + ' из ' + TotalPages]");
  // A script with state starts afresh for the pass that is kept.
  Body = "<Script>var Printed = 0; function Count() { Printed++; return true; }</Script>" + Body;
  // Count has to return true, as a false result would skip the row. It runs once for each row laid
  // out.
  Replace("<MasterData DataSet=\"Hotels\" Height=\"6\">",
          "<MasterData DataSet=\"Hotels\" Height=\"6\" OnBeforePrint=\"Count\">");
  Replace(">Всего<", ">Всего [Printed]<");
  Report.LoadFromStream(ReportXml(Body, " Language=\"RUS\""));
  Report.PrepareReport();
  const int Pages = Report.PreparedPages().Count();
  ASSERT_GE(Pages, 4);
  // The last page is left out, because there the expression takes its other branch.
  for (int P = 0; P + 1 < Pages; ++P) {
    const auto T = Texts(P);
    EXPECT_EQ(T.back(), QStringLiteral("Страница %1 из %2").arg(P + 1).arg(Pages)) << P;
  }
  EXPECT_EQ(Texts(Pages - 1).back(), QStringLiteral("Последняя страница"));
  // 150 rows in each of two passes would give 300 if the script's variable outlived the first
  // pass.
  EXPECT_TRUE(Has(QStringLiteral("Всего 150")));
}

TEST_F(TReportFixture, AStretchedBandGrowsWithItsLongestText) {
  // Long names wrap in a narrow column; their cells and the framed neighbour grow alike.
  const std::string Body =
      "<Page Name=\"Main\">"
      "<MasterData DataSet=\"Hotels\" Height=\"6\" Stretched=\"1\">"
      "<Text Name=\"N\" Width=\"30\" Height=\"6\" WordWrap=\"1\" CanGrow=\"1\" Frame=\"1\">"
      "[Hotels.id % 2 == 0 ? Hotels.name + ' — длинное название, которое не помещается в одну строку' : Hotels.name]"
      "</Text>"
      "<Text Name=\"P\" Left=\"30\" Width=\"30\" Height=\"6\" Frame=\"1\">[Hotels.price]</Text>"
      "</MasterData></Page>";
  const auto& Pages = Prepare(Body);
  ASSERT_GE(Pages.size(), 2u);
  const auto& Items = Pages[0].Items;
  // Each row gives two items, the name and then the price, and no other band prints. So even
  // indexes are names, and item 2 is the name of record 2.
  ASSERT_GE(Items.size(), 8u);
  // Record 1: the name fits in two lines of 9 points (wider than 6 mm); record 2 needs more.
  const float H1 = Items[0].Height, H2 = Items[2].Height;
  EXPECT_GT(H1, 6.f);
  EXPECT_GT(H2, H1);
  for (size_t K = 0; K + 1 < Items.size(); K += 2) {
    EXPECT_FLOAT_EQ(Items[K + 1].Height, Items[K].Height) << K;  // the framed neighbour follows
    EXPECT_FLOAT_EQ(Items[K + 1].Top, Items[K].Top) << K;
    // The next row must start where this one ends after growing. Starting it at the declared 6 mm
    // would draw it over the taller cell.
    if (K + 2 < Items.size()) {
      EXPECT_NEAR(Items[K + 2].Top, Items[K].Top + Items[K].Height, 1e-3) << K;
    }
  }
  QDir().mkpath(QString::fromStdString(RenderFolder()));
  EXPECT_TRUE(Report.PreparedPages().RenderPage(0, 100).save(QString::fromStdString(RenderFolder() + "/ReportStretchedBand.png")));
  // No band runs past the bottom margin.
  for (const auto& P : Pages)
    for (const auto& I : P.Items) EXPECT_LE(I.Top + I.Height, 297 - 10 + 1e-3);
  // A band that is not stretched keeps its height.
  std::string Fixed = Body;
  // 14 is the length of the attribute with its leading space, so the two must change together.
  // This part stands last because Prepare clears the pages that Pages and Items above refer to.
  Fixed.erase(Fixed.find(" Stretched=\"1\""), 14);
  for (const auto& I : Prepare(Fixed)[0].Items) EXPECT_FLOAT_EQ(I.Height, 6.f);
}

TEST_F(TReportFixture, AStretchedBandTallerThanAPageRunsOnOverThePagesUnderTheirHeadersAndFooters) {
  // The first hotel's description is taller than a page: it starts under the title, and its cell
  // and the framed neighbour continue on the next pages, each page with its header and footer.
  const std::string Body =
      "<Page Name=\"Main\">"
      "<ReportTitle Height=\"12\"><Text Width=\"190\" Height=\"10\" FontSize=\"14\">Описания отелей</Text></ReportTitle>"
      "<PageHeader Height=\"8\"><Text Width=\"100\" Height=\"6\" FontStyle=\"B\">Описание</Text></PageHeader>"
      "<MasterData DataSet=\"Hotels\" Height=\"6\" Stretched=\"1\">"
      "<Text Name=\"D\" Width=\"120\" Height=\"6\" WordWrap=\"1\" CanGrow=\"1\" Frame=\"1\" VAlign=\"Center\">"
      "[Hotels.id == 1 ? Array.from({length: 500}, (_, i) => 'строка ' + (i + 1) + ' описания.').join(' ') : Hotels.name]"
      "</Text>"
      "<Text Name=\"P\" Left=\"120\" Width=\"40\" Height=\"6\" Frame=\"1\" HAlign=\"Right\">[Hotels.price]</Text>"
      "</MasterData>"
      "<PageFooter Height=\"8\"><Text Left=\"120\" Width=\"70\" Height=\"6\" HAlign=\"Right\">Страница [Page] из [TotalPages]</Text></PageFooter>"
      "</Page>";
  const auto& Pages = Prepare(Body);
  ASSERT_GE(Pages.size(), 3u);
  const double Bottom = 297 - 10 - 8;
  QString Description;
  std::vector<std::string> Pieces;
  for (size_t P = 0; P < Pages.size(); ++P) {
    const auto& Items = Pages[P].Items;
    const QString Footer = QStringLiteral("Страница %1 из %2").arg(P + 1).arg(Pages.size());
    EXPECT_TRUE(std::any_of(Items.begin(), Items.end(), [&](const auto& I) { return I.Text == Footer; })) << P;
    EXPECT_TRUE(std::any_of(Items.begin(), Items.end(), [](const auto& I) { return I.Text == QStringLiteral("Описание"); })) << P;
    for (size_t K = 0; K < Items.size(); ++K) {
      const TgarPreparedItem& I = Items[K];
      if (I.Band != TgarReportBandKind::PageFooter) {
        EXPECT_LE(I.Top + I.Height, Bottom + 1e-3) << P << " " << K;
      }
      // Keeps the description column only: the left margin of 10 plus a Left of 0. The price cell
      // lies at 10 + 120 = 130 and is reached as the next item instead.
      if (I.Band != TgarReportBandKind::MasterData || I.Left != 10.f) continue;
      // Each piece of a cell has its neighbour beside it, as tall as it.
      ASSERT_LT(K + 1, Items.size());
      EXPECT_FLOAT_EQ(Items[K + 1].Top, I.Top) << P;
      EXPECT_FLOAT_EQ(Items[K + 1].Height, I.Height) << P;
      // Other hotels' texts start with "Отель", so what remains are the pieces of the first
      // hotel's description. They are joined with one space in place of the blank at which the
      // text was divided.
      if (!I.Text.startsWith(QStringLiteral("Отель"))) {
        Description += (Description.isEmpty() ? QString() : QStringLiteral(" ")) + I.Text.trimmed();
        Pieces.push_back(I.Text.trimmed().toStdString());
        // Its lines fit its box as a preview at 100 dpi draws them.
        const TgarReportFont& F = Report.PreparedPages().Fonts[static_cast<size_t>(I.Font)];
        QFont Font(QString::fromStdString(F.Family));
        Font.setPointSizeF(F.Size);
        QImage Device(1, 1, QImage::Format_RGB32);
        // 3937 dots per metre are 100 dpi. The font is set in points, so its pixel size follows
        // from this device: 9 points become 12.5 pixels.
        Device.setDotsPerMeterX(3937);
        Device.setDotsPerMeterY(3937);
        // Pixels per millimetre at 100 dpi, about 3.94; it hides the loop's K inside this block.
        // The text is wrapped in a box 1 mm narrower than the cell and practically endless in
        // height, and the height it needs is turned back into millimetres for the comparison.
        const double K = 100 / 25.4;
        const QRectF Needed = QFontMetricsF(Font, &Device).boundingRect(QRectF(0, 0, (I.Width - 1) * K, 1e6), Qt::TextWordWrap, I.Text);
        EXPECT_LE(Needed.height() / K, I.Height) << P;
      }
    }
  }
  // The pieces together are the whole text, in order; the first page's piece starts under the title.
  QStringList Whole;
  for (int I = 1; I <= 500; ++I) Whole << QStringLiteral("строка %1 описания.").arg(I);
  EXPECT_EQ(Description.simplified().toStdString(), Whole.join(QLatin1Char(' ')).toStdString());
  const auto& First = Pages[0].Items;
  const auto Cell = std::find_if(First.begin(), First.end(), [](const auto& I) { return I.Band == TgarReportBandKind::MasterData; });
  ASSERT_NE(Cell, First.end());
  // Margin 10, title 12 and header 8 put the cell at 30 mm. It must run on to 279, which shows
  // that the tall band was divided here and not moved whole to a fresh page.
  EXPECT_NEAR(Cell->Top, 10 + 12 + 8, 1e-3);
  EXPECT_NEAR(Cell->Top + Cell->Height, Bottom, 1e-3);
  // The second hotel follows the end of the first: beneath it, or at the top of the next page when
  // the end left no room for it.
  auto Find = [&](const QString& Text, bool Ending) {
    // Gives the page index with a copy of the item. The number of pages stands for "not found", so
    // the caller checks EndPage against it before using the item.
    for (size_t P = 0; P < Pages.size(); ++P)
      for (const TgarPreparedItem& I : Pages[P].Items)
        if (Ending ? I.Text.endsWith(Text) : I.Text == Text) return std::make_pair(P, I);
    return std::make_pair(Pages.size(), TgarPreparedItem());
  };
  const auto [EndPage, End] = Find(QStringLiteral("500 описания."), true);
  const auto [NextPage, Next] = Find(QStringLiteral("Отель «Морской бриз» № 2"), false);
  ASSERT_LT(EndPage, Pages.size());
  if (NextPage == EndPage) {
    EXPECT_NEAR(Next.Top, End.Top + End.Height, 1e-3);
  } else {
    EXPECT_EQ(NextPage, EndPage + 1);
    // Moving on is right only if a 6 mm row no longer fitted: an end at 275 would give 281, past
    // 279. On the new page the row starts at 18, under the margin and the header, as the title is
    // printed on the first page only.
    EXPECT_GT(End.Top + End.Height + 6, Bottom);
    EXPECT_NEAR(Next.Top, 10 + 8, 1e-3);
  }
  // The table exports keep every piece.
  std::ostringstream Table;
  Report.PreparedPages().Export(TgarReportExportKind::TXT, Table);
  ASSERT_GE(Pieces.size(), 3u);
  for (const std::string& Piece : Pieces) EXPECT_NE(Table.str().find(Piece), std::string::npos) << Piece;
  QDir().mkpath(QString::fromStdString(RenderFolder()));
  EXPECT_TRUE(Report.PreparedPages().RenderPage(1, 100).save(QString::fromStdString(RenderFolder() + "/ReportSplitBand.png")));
}
