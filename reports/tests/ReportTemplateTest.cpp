// The template reader: what it refuses (with a text that says what), what it reads, inheritance
// merging and the rewriting of a template's base reference.
#include <gtest/gtest.h>

#include "reports/tests/ReportTestKit.h"
#include "reports/garReportTemplate.h"

namespace {

// Nests Depth bands inside one page: Deep(2) gives a Page holding a MasterData that holds another.
// Each band names a DataSet, so the refusal for a data band without data cannot come before the
// one for depth.
std::string Deep(int Depth) {
  std::string S;
  for (int I = 0; I < Depth; ++I) S += "<MasterData DataSet=\"A\">";
  for (int I = 0; I < Depth; ++I) S += "</MasterData>";
  return "<Page>" + S + "</Page>";
}

}  // namespace

// Each input must be refused with EgarReportTemplateError. The message is checked twice: for the
// fragment that belongs to the case, and for the common beginning that every refusal shares.
TEST(ReportTemplate, DamagedOrHostileTemplatesAreRefusedWithWhatIsWrong) {
  struct Case {
    // Label for the failure output only; the reader never sees it.
    const char* What;
    std::string Bytes;
    // A fragment of the message, not the whole of it, so the wording around it may change.
    const char* Expected;
  } Cases[] = {
      {"empty", "", "пустой шаблон"},
      {"not xml", "это не XML <<<", "это не документ XML"},
      {"other root", "<Workbook/>", "корневой элемент"},
      {"a DTD", "<!DOCTYPE Report [<!ENTITY x \"xxxxxxxx\">]><Report>&x;</Report>", "DTD"},
      {"external entity", "<!DOCTYPE Report SYSTEM \"file:///etc/passwd\"><Report/>", "DTD"},
      {"unknown element", ReportXml("<Page><Shape/></Page>"), "неизвестный элемент \"Shape\""},
      {"unknown attribute", ReportXml("<Page Colour=\"red\"/>"), "неизвестный атрибут \"Colour\""},
      {"object outside a band", ReportXml("<Page><Text/></Page>"), "неизвестный элемент \"Text\""},
      {"deep nesting", ReportXml(Deep(40)), "вложенность"},
      {"huge page", ReportXml("<Page Width=\"1e9\"/>"), "вне допустимых границ"},
      {"not a number", ReportXml("<Page Height=\"nan\"/>"), "не число"},
      {"margins over the page", ReportXml("<Page Width=\"100\" LeftMargin=\"60\" RightMargin=\"50\"/>"), "поля страницы"},
      {"huge font", ReportXml("<Page><ReportTitle><Text FontSize=\"5000\"/></ReportTitle></Page>"), "FontSize"},
      {"bad colour", ReportXml("<Page><ReportTitle><Line Color=\"red\"/></ReportTitle></Page>"), "цвет"},
      {"data band without data", ReportXml("<Page><MasterData/></Page>"), "DataSet"},
      {"group without condition", ReportXml("<Page><MasterData DataSet=\"A\"><GroupHeader/></MasterData></Page>"), "Condition"},
      {"picture that is no picture",
       ReportXml("<Page><ReportTitle><Picture>aGVsbG8gd29ybGQ=</Picture></ReportTitle></Page>"), "PNG или JPEG"},
      {"unknown dataset class", ReportXml("<DataSets><TfrxADOTable Name=\"A\"/></DataSets>"), "TfrxADOTable"},
      {"too many pages", ReportXml([] {
         // Seventy pages are over the limit. The exact limit is not pinned down here, so a limit
         // above 70 would fail this case.
         std::string S;
         for (int I = 0; I < 70; ++I) S += "<Page/>";
         return S;
       }()),
       "слишком много страниц"},
  };
  // The checks in the loop do not stop the test, so one run reports every case that misbehaves.
  for (const Case& C : Cases) {
    try {
      // The result is dropped: getting past this call already means that a bad template was
      // accepted.
      ReadReportTemplate(C.Bytes);
      ADD_FAILURE() << C.What << ": read";
    } catch (const EgarReportTemplateError& E) {
      EXPECT_NE(std::string(E.what()).find(C.Expected), std::string::npos) << C.What << ": " << E.what();
      // rfind with position 0 can match only at the very start, so this is a "begins with" test.
      EXPECT_EQ(std::string(E.what()).rfind("Шаблон отчета поврежден", 0), 0u) << C.What;
    }
  }
}

// One document uses most of what the reader knows. The group header, group footer, detail band and
// objects inside MasterData go to separate lists of that band, which is why the page ends up with
// two bands and not five.
TEST(ReportTemplate, ReadsPagesBandsObjectsAndDataSets) {
  const TgarReportTemplate T = ReadReportTemplate(ReportXml(
      "<DataSets><TgarFRXClientDataSet Name=\"Cheap\" Clone=\"Hotels\" OnFilterRecord=\"OnlyCheap\">"
      "<Parameters><Item Name=\"Id\" DataType=\"ftInteger\" Expression=\"1+1\"/></Parameters></TgarFRXClientDataSet>"
      "<TgarFRXDBDataSet Name=\"H\" DataSet=\"vkc_Hotel_View\"/></DataSets>"
      "<Script>function OnlyCheap(D, A) { return D.price &lt; 100; }</Script>"
      "<Page Name=\"P\" Width=\"297\" Height=\"210\">"
      "<PageHeader Height=\"10\"><Text Left=\"0\" Width=\"50\" Height=\"5\" FontStyle=\"BI\" HAlign=\"Right\">Шапка</Text></PageHeader>"
      "<MasterData Name=\"Rows\" DataSet=\"Hotels\" Height=\"6\">"
      "<GroupHeader Condition=\"Hotels.city\" Height=\"7\"><Text Width=\"10\">[Hotels.city]</Text></GroupHeader>"
      "<GroupFooter Height=\"7\"><Text Width=\"10\" DisplayFormat=\"#,##0.00\">[SUM(Hotels.price)]</Text></GroupFooter>"
      "<DetailData DataSet=\"Rooms\" MasterFields=\"hotel=id\" Height=\"5\"/>"
      "<Line Width=\"100\" Color=\"#FF0000\"/><Rect Width=\"5\" Height=\"5\" Fill=\"#80FFFFFF\"/></MasterData>"
      "</Page>",
      " Name=\"Список\" Language=\"RUS\" BaseTemplate=\"Базовый\""));
  EXPECT_EQ(T.Name, "Список");
  EXPECT_EQ(T.Language, "RUS");
  EXPECT_EQ(T.BaseTemplate, "Базовый");
  ASSERT_EQ(T.DataSets.size(), 2u);
  EXPECT_EQ(T.DataSets[0].Clone, "Hotels");
  EXPECT_EQ(T.DataSets[0].OnFilterRecord, "OnlyCheap");
  ASSERT_EQ(T.DataSets[0].Params.size(), 1u);
  EXPECT_EQ(T.DataSets[0].Params[0].Expression, "1+1");
  EXPECT_EQ(T.DataSets[1].DataSet, "vkc_Hotel_View");
  // The script is written with an escaped less-than sign and must come back as plain text.
  EXPECT_NE(T.Script.find("price < 100"), std::string::npos);
  ASSERT_EQ(T.Pages.size(), 1u);
  EXPECT_EQ(T.Pages[0].Width, 297);
  // Sizes are asserted before the lists are indexed, because ASSERT leaves the test where EXPECT
  // would go on and read past the end.
  ASSERT_EQ(T.Pages[0].Bands.size(), 2u);
  const TgarReportBand& Rows = T.Pages[0].Bands[1];
  EXPECT_EQ(Rows.Kind, TgarReportBandKind::MasterData);
  ASSERT_EQ(Rows.Groups.size(), 1u);
  EXPECT_EQ(Rows.Groups[0].Condition, "Hotels.city");
  ASSERT_EQ(Rows.GroupFooters.size(), 1u);
  ASSERT_EQ(Rows.Details.size(), 1u);
  EXPECT_EQ(Rows.Details[0].MasterFields, "hotel=id");
  ASSERT_EQ(Rows.Objects.size(), 2u);
  // Six digits mean an opaque colour: the reader puts FF in front as alpha. Eight digits carry
  // their own alpha first, as the 80 in the fill below.
  EXPECT_EQ(Rows.Objects[0].Color, 0xFFFF0000u);
  EXPECT_EQ(Rows.Objects[1].Fill, 0x80FFFFFFu);
  const TgarReportObject& Head = T.Pages[0].Bands[0].Objects[0];
  // The letters of FontStyle add up: "BI" sets both flags.
  EXPECT_TRUE(Head.Font.Bold && Head.Font.Italic);
  EXPECT_EQ(Head.HAlign, 2);
  EXPECT_EQ(Head.Text, "Шапка");
}

// Pages, bands and objects are matched by name. Main and its band Head are in both templates, so
// they merge; Foot is only in the base, Rows and Second only in the inheriting template.
TEST(ReportTemplate, AnInheritingTemplateReplacesAndAddsToItsBase) {
  const TgarReportTemplate Base = ReadReportTemplate(ReportXml(
      "<Script>function A() {}</Script><Page Name=\"Main\"><PageHeader Name=\"Head\" Height=\"10\">"
      "<Text Name=\"Company\" Width=\"50\">Велмар</Text><Text Name=\"Logo\" Width=\"5\">L</Text></PageHeader>"
      "<PageFooter Name=\"Foot\" Height=\"5\"/></Page>"));
  const TgarReportTemplate Own = ReadReportTemplate(ReportXml(
      "<Script>function B() {}</Script><Page Name=\"Main\"><PageHeader Name=\"Head\" Height=\"12\">"
      "<Text Name=\"Company\" Width=\"50\">Велмар тур</Text><Text Name=\"Title\" Width=\"50\">Список</Text></PageHeader>"
      "<MasterData Name=\"Rows\" DataSet=\"A\" Height=\"5\"/></Page><Page Name=\"Second\"/>",
      " BaseTemplate=\"{11111111-2222-3333-4444-555555555555}\""));
  // The base goes first; swapped arguments would let the base override the inheriting template.
  const TgarReportTemplate M = MergeReportTemplates(Base, Own);
  ASSERT_EQ(M.Pages.size(), 2u);
  ASSERT_EQ(M.Pages[0].Bands.size(), 3u);
  const TgarReportBand& Head = M.Pages[0].Bands[0];
  // For a band in both templates the inheriting one's height wins, 12 over 10.
  EXPECT_EQ(Head.Height, 12);
  // Company is replaced where it stood, Logo stays because nothing overrides it, and Title is new
  // and goes to the end.
  ASSERT_EQ(Head.Objects.size(), 3u);
  EXPECT_EQ(Head.Objects[0].Text, "Велмар тур");
  EXPECT_EQ(Head.Objects[1].Text, "L");
  EXPECT_EQ(Head.Objects[2].Text, "Список");
  // Base bands keep their places and new ones follow, so Foot comes before Rows.
  EXPECT_EQ(M.Pages[0].Bands[1].Name, "Foot");
  EXPECT_EQ(M.Pages[0].Bands[2].Name, "Rows");
  // Scripts are joined, not replaced: the functions of both must survive.
  EXPECT_NE(M.Script.find("function A"), std::string::npos);
  EXPECT_NE(M.Script.find("function B"), std::string::npos);
}

TEST(ReportTemplate, RewritingKeepsTheRestOfTheDocument) {
  const std::string Bytes = ReportXml("<Page Name=\"P\"><ReportTitle Height=\"5\"><Text>Заголовок</Text></ReportTitle></Page>",
                                      " BaseTemplate=\"Базовый\" Language=\"ENU\"");
  const std::string Again = RewriteReportTemplate(Bytes, "{11111111-2222-3333-4444-555555555555}", "");
  // The rewritten text goes back through the reader, so the test depends on what the document
  // means and not on how it is laid out.
  const TgarReportTemplate T = ReadReportTemplate(Again);
  EXPECT_EQ(T.BaseTemplate, "{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(T.Language, "");
  // The attribute must be gone from the text itself; the reader's result alone would not tell a
  // missing attribute from a blank one.
  EXPECT_EQ(Again.find("Language"), std::string::npos);
  ASSERT_EQ(T.Pages.size(), 1u);
  EXPECT_EQ(T.Pages[0].Bands[0].Objects[0].Text, "Заголовок");
}
