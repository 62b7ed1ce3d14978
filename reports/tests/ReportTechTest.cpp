// The print technology over print forms of the print tree: several forms into one set of pages,
// base templates from the templates category, export errors; and the preview window driven through
// its real widgets (pages, zoom, export, print to a PDF file), rendered to PNG.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>

#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "reports/tests/ReportTestKit.h"
#include "framework/garAppFramework.h"
#include "framework/garDBClient.h"
#include "reports/garFRXReport.h"
#include "reports/garPrintReportTech.h"
#include "reports/garReportPreview.h"
#include "framework/pulFileCache.h"
#include "controls/pulFormRender.h"

namespace {

// The first two GUIDs name tree categories: fixture forms are filed under Category, while the
// LoadPrintTree hook looks for Templates. BaseGUID identifies the base template form.
const TGUID Category = TextToGUID("{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E301}");
const TGUID Templates = TextToGUID("{6C9E2D44-BA96-4B41-82F0-479AEEF78EF8}");
const TGUID BaseGUID = TextToGUID("{B0A5E000-0000-4000-8000-000000000001}");

// The text ends in a field expression, so Titled("Счёт") prints "Счёт 1" for the hotel with id 1.
// Callers pass Attributes with a leading space, ready to follow other text inside a tag.
std::string Titled(const std::string& Title, const std::string& Attributes = std::string()) {
  return ReportXml("<Page Name=\"Main\"><MasterData DataSet=\"Hotels\" Height=\"100\"><Text Width=\"100\" Height=\"10\">" +
                       Title + " [Hotels.id]</Text></MasterData></Page>",
                   Attributes);
}

// SetUp points the process-wide print hooks at this object, so templates come from Stored instead
// of a database and reports land in Shown instead of a window. TearDown has to undo all of it
// before the object dies, because the hooks capture this.
struct TTechFixture : ::testing::Test {
  QTemporaryDir Cache;
  std::unique_ptr<TpulClientDataSet> Hotels = MakeHotels(5);
  // A plain pointer: the category is created with Owner as its component owner, and the fixture
  // does not delete it itself.
  TgarApplicationPrintCategory* AppCategory = nullptr;
  std::unique_ptr<TComponent> Owner = std::make_unique<TComponent>();
  std::unique_ptr<TgarPrintRoot> Root;
  std::map<int32_t, std::string> Stored;  // form id -> template
  // Reports that Print handed to ShowPagesHook. The tests assert a size of 1 after a print, so one
  // that prints repeatedly must clear this in between.
  std::vector<std::unique_ptr<TgarFRXReport>> Shown;

  void SetUp() override {
    SetProgramCache(Cache.path().toStdString(), 1 << 20);
    InitializeReports();
    PrintStorageHooks().LoadPrintFormTemplate = [this](int32_t Id, bool, Variant& T) {
      // at() throws std::out_of_range for an id with no template, so a form must be put into
      // Stored before it is printed.
      const std::string& B = Stored.at(Id);
      T = VarArrayOfBytes(B.data(), B.size());
    };
    // The templates category holds the base template.
    PrintStorageHooks().LoadPrintTree = [this](TgarPrintRoot* R, bool) {
      // The tree being loaded is R, which need not be the fixture's Root. Root gets Category
      // alone, so a tree without the Templates category is left as it is.
      if (!R->FindCategory(Templates)) return;
      // Tests refer to this form by its display name, and BaseGUID is what the inheriting report
      // is expected to save.
      PrintManager().AddStoredForm(R, 90, 0, Templates, Variant(u"Базовый шаблон"), true, ReportTech()->GetTechGUID(),
                                   BaseGUID, 1, 0, u"", false, false);
    };
    // The base consists of a page header alone. Finding its "Велмар тур" text in a finished page
    // therefore proves that the base was merged in.
    Stored[90] = ReportXml("<Page Name=\"Main\"><PageHeader Name=\"Head\" Height=\"15\">"
                           "<Text Name=\"Company\" Width=\"100\" Height=\"10\">Велмар тур</Text></PageHeader></Page>");
    AppCategory = new TgarApplicationPrintCategory(Owner.get());
    AppCategory->SetObjectGUID(Category);
    Root = PrintManager().CreateRoot();
    Root->AddChild(std::make_unique<TgarPrintCategory>(AppCategory));
    PrintManager().AddPrintDataSet(Hotels.get(), false);
    // Takes ownership of the prepared report, so its pages can be inspected without opening a
    // preview.
    TgarPrintReportTech::ShowPagesHook() = [this](std::unique_ptr<TgarFRXReport> R, bool) { Shown.push_back(std::move(R)); };
  }
  // Order matters: captured reports go first, then the dataset registration and the tree, since a
  // report is built over a print root. The hooks are emptied afterwards, and the cache is pointed
  // away from the temporary folder that disappears with the fixture.
  void TearDown() override {
    TgarPrintReportTech::ShowPagesHook() = nullptr;
    Shown.clear();
    PrintManager().RemovePrintDataSet(Hotels.get());
    Root.reset();
    FinalizeReports();
    PrintStorageHooks() = {};
    FinalizePrintManager();
    SetProgramCache(std::string(), 16777216);
  }
  // Stores the template first, then registers the form in Root and returns the tree's own node,
  // found by id.
  TgarPrintForm* AddForm(int32_t Id, const char16_t* Name, const std::string& Template) {
    Stored[Id] = Template;
    TGUID G = BaseGUID;
    // The id replaces the last byte of the GUID: id 40 gives one ending in 28 hex. Only the low
    // eight bits are used, so ids that differ by 256 would share a GUID.
    G.Data4[7] = static_cast<uint8_t>(Id);
    PrintManager().AddStoredForm(Root.get(), Id, 0, Category, Variant(Name), true, ReportTech()->GetTechGUID(), G, 1, 0,
                                 u"", false, false);
    return Root->FindFormById(Id);
  }
  // Collects the first data-band text of each page. A page without such a band adds nothing, so an
  // index here equals the page index only if all pages carry data.
  std::vector<std::string> FirstTexts(const TgarPreparedPages& P) {
    std::vector<std::string> R;
    for (const TgarPreparedPage& Page : P.Pages)
      for (const TgarPreparedItem& I : Page.Items)
        if (I.Band == TgarReportBandKind::MasterData) {
          R.push_back(I.Text.toStdString());
          // Leaves the item loop only; the search goes on with the next page.
          break;
        }
    return R;
  }
};

}  // namespace

TEST_F(TTechFixture, TheTechnologyIsRegisteredUnderItsGUID) {
  TgarPrintTech* T = PrintManager().FindTech(TextToGUID("{CECC9DFB-FF71-45B7-97D5-200A5994F237}"));
  ASSERT_EQ(T, ReportTech());
  EXPECT_EQ(T->GetTechName(), "VoyaReport");
  EXPECT_FALSE(T->CanDesign());
  EXPECT_EQ(T->GetImageIndex(), 6);
}

TEST_F(TTechFixture, ThreeFormsPrintedTogetherGiveOnePreviewWithAllPagesInOrder) {
  TgarPrintForm* A = AddForm(1, u"Счёт", Titled("Счёт"));
  TgarPrintForm* B = AddForm(2, u"Ваучер", Titled("Ваучер"));
  TgarPrintForm* C = AddForm(3, u"Сводка", Titled("Сводка"));
  // The forms are passed out of id order on purpose: the pages must follow the list, not the ids
  // or the order of registration.
  ReportTech()->Print({B, A, C}, true);
  ASSERT_EQ(Shown.size(), 1u);
  const TgarPreparedPages& P = Shown[0]->PreparedPages();
  // Each form: five hotels of a page each (bands of 100 mm, two a page).
  ASSERT_EQ(P.Count(), 9);
  // Five bands at two a page fill three pages (2 + 2 + 1), so the forms start at page indexes 0, 3
  // and 6. Each starts again at hotel 1, which shows that the dataset is rewound between forms.
  const auto T = FirstTexts(P);
  EXPECT_EQ(T[0], "Ваучер 1");
  EXPECT_EQ(T[3], "Счёт 1");
  EXPECT_EQ(T[6], "Сводка 1");
  // The joint report takes its file name from the last form in the list.
  EXPECT_EQ(Shown[0]->FileName(), "Сводка");
}

TEST_F(TTechFixture, AFormInheritingABaseTemplateRendersItAndNamesItByGUID) {
  // The base is named in different letter case from the stored "Базовый шаблон", so the lookup by
  // name must ignore case.
  TgarPrintForm* F = AddForm(4, u"Список", Titled("Строка", " BaseTemplate=\"базовый ШАБЛОН\""));
  ReportTech()->Print({F}, true);
  ASSERT_EQ(Shown.size(), 1u);
  bool HasCompany = false;
  for (const TgarPreparedItem& I : Shown[0]->PreparedPages().Pages[0].Items) HasCompany |= I.Text == QStringLiteral("Велмар тур");
  EXPECT_TRUE(HasCompany);
  EXPECT_TRUE(SameGUID(Shown[0]->BaseTemplateGUID(), BaseGUID));
  // Saving replaces the name from the template with the GUID of the base that was found.
  const std::string Saved = Shown[0]->SaveToString();
  EXPECT_NE(Saved.find("BaseTemplate=\"{B0A5E000-0000-4000-8000-000000000001}\""), std::string::npos) << Saved;
  // An empty Language stays empty in the stored template, while the report follows the session.
  EXPECT_EQ(Saved.find("Language="), std::string::npos);
  // A base that is not there is named.
  TgarPrintForm* Orphan = AddForm(5, u"Сирота", Titled("x", " BaseTemplate=\"Нет такого\""));
  // ADD_FAILURE is reached only if Print returns normally. An exception of another type is not
  // caught here and fails the test as well.
  try {
    ReportTech()->Print({Orphan}, true);
    ADD_FAILURE();
  } catch (const EgarReportError& E) {
    EXPECT_STREQ(E.what(), "Невозможно открыть отчет: базовый шаблон не найден");
  }
}

TEST_F(TTechFixture, ExportRefusesWhatItCannotDoWithThePartsMessages) {
  TgarPrintForm* Good = AddForm(6, u"Список", Titled("Строка"));
  // The expression calls a function that nobody declares, so this form loads into the tree
  // normally and fails when it is prepared.
  TgarPrintForm* Broken = AddForm(7, u"Сломанная", ReportXml("<Page><ReportTitle Height=\"5\"><Text>[nosuch()]</Text></ReportTitle></Page>"));
  struct Case {
    std::vector<TgarPrintForm*> Forms;
    std::string Filter;
    std::string Expected;
  } Cases[] = {
      {{}, "PDF", "VoyaReport: Список печатных форм не может быть пустым"},
      {{Good}, "", "VoyaReport: Не определен класс экспорта"},
      {{Good}, "DOCX", "Invalid class typecast"},
      {{Good, Broken}, "PDF", "VoyaReport: Ошибка при подготовке к печати печатной формы 'Сломанная'\n"},
  };
  // The cases cover an empty form list, an empty filter, an unknown filter, and a good form
  // followed by a broken one, which must fail the whole export.
  for (const Case& C : Cases) {
    std::ostringstream S;
    try {
      ReportTech()->Export(C.Forms, C.Filter, S);
      ADD_FAILURE() << C.Filter;
    } catch (const std::exception& E) {
      // rfind with position 0 is a starts-with check. The message may go on after the expected
      // part, as it does where the cause follows the line break.
      EXPECT_EQ(std::string(E.what()).rfind(C.Expected, 0), 0u) << E.what();
    }
  }
  // The same failure through Print carries no "VoyaReport: " prefix; Export adds it.
  try {
    ReportTech()->Print({Broken}, true);
    ADD_FAILURE();
  } catch (const std::exception& E) {
    EXPECT_EQ(std::string(E.what()).rfind("Ошибка при подготовке к печати печатной формы 'Сломанная'\n", 0), 0u);
  }
  std::ostringstream Pdf;
  // Lower-case "pdf" must be accepted just as the upper-case filter is. The check after it looks
  // for the signature that opens a PDF file.
  EXPECT_TRUE(ReportTech()->Export({Good}, "pdf", Pdf));
  EXPECT_EQ(Pdf.str().rfind("%PDF", 0), 0u);
}

TEST_F(TTechFixture, ThePreviewWindowPagesZoomsExportsAndPrints) {
  TgarPrintForm* F = AddForm(8, u"Список отелей", Titled("Отель", " BaseTemplate=\"Базовый шаблон\""));
  ReportTech()->Print({F}, true);
  ASSERT_EQ(Shown.size(), 1u);
  // The form takes over the report, which leaves a null pointer in Shown; the clear that follows
  // drops it.
  TgarReportPreviewForm Form(std::move(Shown[0]));
  Shown.clear();
  Form.show();
  // Widgets and actions are found by object name, so renaming one in the preview breaks this test.
  auto* Page = Form.findChild<QSpinBox*>("ePage");
  auto* Zoom = Form.findChild<QComboBox*>("cbZoom");
  ASSERT_TRUE(Page && Zoom);
  EXPECT_EQ(Page->value(), 1);
  EXPECT_FALSE(Form.findChild<QAction*>("aPriorPage")->isEnabled());
  Form.findChild<QAction*>("aNextPage")->trigger();
  // The spin box counts from 1 and CurrentPage() from 0: on the second page they read 2 and 1. The
  // last of the three pages is therefore index 2.
  EXPECT_EQ(Page->value(), 2);
  EXPECT_EQ(Form.CurrentPage(), 1);
  Form.findChild<QAction*>("aLastPage")->trigger();
  EXPECT_EQ(Form.CurrentPage(), 2);
  EXPECT_FALSE(Form.findChild<QAction*>("aNextPage")->isEnabled());
  // Setting the value in the spin box must itself turn the page, with no further action.
  Page->setValue(1);
  EXPECT_EQ(Form.CurrentPage(), 0);
  Zoom->setCurrentIndex(4);  // 200%
  EXPECT_DOUBLE_EQ(Form.findChild<TgarReportPageView*>("PageView")->Zoom(), 2.0);
  Zoom->setCurrentIndex(7);  // the whole page
  EXPECT_LT(Form.findChild<TgarReportPageView*>("PageView")->Zoom(), 1.0);

  QTemporaryDir Dir;
  // Stands in for the file dialog. It captures the local Dir by reference, so it is reset right
  // after the two exports.
  TgarReportPreviewForm::SaveFileNameHook() = [&](TgarReportExportKind, const QString& Suggested) {
    EXPECT_TRUE(Suggested.startsWith(QStringLiteral("Список отелей.")));
    return Dir.filePath(Suggested);
  };
  Form.findChild<QAction*>("aExportXLSX")->trigger();
  Form.findChild<QAction*>("aExportPNG")->trigger();
  TgarReportPreviewForm::SaveFileNameHook() = nullptr;
  EXPECT_TRUE(QFile::exists(Dir.filePath("Список отелей.xlsx")));
  EXPECT_TRUE(QFile::exists(Dir.filePath("Список отелей.png")));
  // PNG export writes a file per page: the first keeps the plain name and the third gets the
  // suffix "-3".
  EXPECT_TRUE(QFile::exists(Dir.filePath("Список отелей-3.png")));
  // An XLSX file is a ZIP archive whose shared cell texts sit in this part. Finding the company
  // name there shows that the inherited header is exported too.
  EXPECT_NE(ZipPart(Dir.filePath("Список отелей.xlsx").toStdString(), "xl/sharedStrings.xml").find("Велмар тур"),
            std::string::npos);

  // Printing through the print dialog, answered with a PDF file as the printer.
  const QString Printed = Dir.filePath("printed.pdf");
  TgarReportPreviewForm::PrintDialogHook() = [&](QPrinter& P) {
    P.setOutputFormat(QPrinter::PdfFormat);
    P.setOutputFileName(Printed);
    P.setPrintRange(QPrinter::PageRange);
    // Page 1 holds hotels 1 and 2, page 2 holds 3 and 4, page 3 holds 5. Printing pages 2 to 3
    // must therefore contain "Отель 3" and leave out "Отель 1".
    P.setFromTo(2, 3);
    return true;
  };
  Form.findChild<QAction*>("aPrint")->trigger();
  TgarReportPreviewForm::PrintDialogHook() = nullptr;
  const std::string Text = PdfText(Printed.toStdString());
  EXPECT_NE(Text.find("Отель 3"), std::string::npos);
  EXPECT_EQ(Text.find("Отель 1"), std::string::npos);

  Zoom->setCurrentIndex(6);
  EXPECT_FALSE(RenderWidgetToPng(&Form, "ReportPreview").empty());
  // The folder is created first because saving an image does not create missing directories.
  QDir().mkpath(QString::fromStdString(RenderFolder()));
  EXPECT_TRUE(Form.Pages().RenderPage(0, 100).save(QString::fromStdString(RenderFolder() + "/ReportPage1.png")));
}

TEST_F(TTechFixture, ThePreviewEditsItsPagesOnlyWhenTheReportAllowsIt) {
  TgarPrintForm* F = AddForm(9, u"Ваучер", Titled("Отель"));
  for (bool Allowed : {false, true}) {
    ReportTech()->Print({F}, true);
    ASSERT_EQ(Shown.size(), 1u);
    // The flag is set on the finished report before the window is built from it, as the window
    // decides on the visibility of its edit action.
    Shown[0]->AllowEditing = Allowed;
    TgarReportPreviewForm Form(std::move(Shown[0]));
    Shown.clear();
    Form.show();
    QAction* Edit = Form.findChild<QAction*>("aEdit");
    ASSERT_TRUE(Edit);
    EXPECT_EQ(Edit->isVisible(), Allowed);
    int Asked = 0;
    // Plays the user in the text dialog: it checks the text offered, replaces it and returns true
    // to accept. Asked shows whether the dialog was reached at all.
    TgarReportPreviewForm::EditTextHook() = [&](QString& Text) {
      ++Asked;
      EXPECT_EQ(Text, QStringLiteral("Отель 1"));
      Text = QStringLiteral("Отель 1 (места у окна)");
      return true;
    };
    // Triggered in both passes: where editing is not allowed, even this must not switch the page
    // view into editing.
    Edit->trigger();
    EXPECT_EQ(Form.findChild<TgarReportPageView*>("PageView")->Editing(), Allowed);
    const TgarPreparedItem& First = Form.Pages().Pages[0].Items[0];
    // Two units inside the item's corner hits the text. The later point, 50 below the top, is past
    // the 10-high text though still within its 100-high band, so it must not open the dialog.
    const QPointF Inside(First.Left + 2, First.Top + 2);
    EXPECT_EQ(Form.EditTextAt(Inside), Allowed);
    EXPECT_FALSE(Form.EditTextAt(QPointF(First.Left + 2, First.Top + 50)));  // no text there
    TgarReportPreviewForm::EditTextHook() = nullptr;
    EXPECT_EQ(Asked, Allowed ? 1 : 0);
    if (!Allowed) continue;
    // Exports of this preview carry the change; the stored form keeps its template.
    QTemporaryDir Dir;
    Form.ExportTo(TgarReportExportKind::PDF, Dir.filePath("v.pdf"));
    EXPECT_NE(PdfText(Dir.filePath("v.pdf").toStdString()).find("Отель 1 (места у окна)"), std::string::npos);
    EXPECT_EQ(Stored.at(9), Titled("Отель"));
    Form.SetZoomIndex(2);
    EXPECT_FALSE(RenderWidgetToPng(&Form, "ReportPreviewEditing").empty());
  }
}

// A look-up dataset is offered to the forms under its provider's name, the name its print look-up
// has too: the name still calls the look-up, and reads as the dataset.
TEST_F(TTechFixture, ALookupDatasetsProviderNameStillCallsItsPrintLookup) {
  // A local dataset: both of its registrations with the print manager have to be removed before it
  // goes out of scope.
  TgarClientDataSet Currencies;
  Currencies.SetName("cdsCurrencyLookup");
  Currencies.SetProviderName("vkc_Currency_Lookup");
  Currencies.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Currencies.FieldDefs().Add("ShortName", ftString, 10);
  Currencies.CreateDataSet();
  for (auto [Id, Name] : {std::pair{1, "руб."}, std::pair{2, "EUR"}}) {
    Currencies.Append();
    Currencies.FieldByName("Id")->SetAsInteger(Id);
    Currencies.FieldByName("ShortName")->SetAsString(Name);
    Currencies.Post();
  }
  PrintManager().AddPrintDataSet(&Currencies, false);
  PrintManager().AddPrintLookupDataSet("vkc_Currency_Lookup", "Справочники", &Currencies, false, "");
  // One text uses the name in both ways: two calls fetch ShortName for keys 1 and 2, and the last
  // expression reads the dataset's record count, giving "руб. EUR 2".
  TgarPrintForm* F = AddForm(40, u"Валюты",
                             ReportXml("<Page><ReportTitle Height=\"5\"><Text Width=\"100\">"
                                       "[vkc_Currency_Lookup(1, 'ShortName')] [vkc_Currency_Lookup(2, 'ShortName')] "
                                       "[vkc_Currency_Lookup.RecordCount]</Text></ReportTitle></Page>"));
  ReportTech()->Print({F}, true);
  // Unregistered before the assertions, because a failing ASSERT returns from the test at once and
  // would leave pointers to a destroyed dataset behind.
  PrintManager().RemovePrintLookupDataSet(&Currencies);
  PrintManager().RemovePrintDataSet(&Currencies);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0]->PreparedPages().Pages.at(0).Items.at(0).Text.toStdString(), "руб. EUR 2");
}

TEST_F(TTechFixture, PrintLookupsAndFormatFunctionsGetTheirLanguagesFromTheirOwnArguments) {
  // A look-up takes the language third; a format function is declared (Value, Format,
  // FormatLanguage, Language): the third argument is its format language, the fourth its language.
  auto Code = [](TpulLanguageId L) { return L ? LanguageIdToCode(L) : std::string("-"); };
  // Both callbacks echo their arguments into the result, so the printed text shows which language
  // arrived in which parameter. The this argument is the key by which the look-up is removed
  // later.
  PrintManager().AddPrintLookupProc(
      "HotelName", "",
      [&](const std::string&, const Variant& Key, const std::string& Fields, TpulLanguageId Lang, Variant& Result) {
        Result = Variant(VarToStr(Key) + "/" + Fields + "/" + Code(Lang));
      },
      this, "");
  PrintManager().RegisterPrintFormatFunction(
      "PriceText", "",
      [&](const Variant& Value, const Variant& Fmt, TpulLanguageId FormatLang, TpulLanguageId Lang, Variant& Result) {
        Result = Variant(VarToStr(Value) + "/" + VarToStr(Fmt) + "/format " + Code(FormatLang) + "/language " + Code(Lang));
      },
      "");
  // The reports declare Language DEU and FormatLanguage RUS. An omitted argument falls back to its
  // own default, and an empty format language counts as omitted: PriceText(5, 'x', '', 'UKR') gets
  // RUS and UKR.
  struct Case {
    const char* Expression;
    const char* Text;
  } Cases[] = {
      {"HotelName(7, 'name', 'ENG')", "7/name/ENG"},
      {"HotelName(7, 'name')", "7/name/DEU"},
      {"PriceText(5, 'x', 'ENG', 'UKR')", "5/x/format ENG/language UKR"},
      {"PriceText(5, 'x', 'ENG')", "5/x/format ENG/language DEU"},
      {"PriceText(5, 'x', '', 'UKR')", "5/x/format RUS/language UKR"},
      {"PriceText(5, 'x')", "5/x/format RUS/language DEU"},
  };
  // Each case gets a new id, and with it a separate template and GUID.
  int32_t Id = 20;
  for (const Case& C : Cases) {
    TgarPrintForm* F = AddForm(Id++, u"Функции",
                               ReportXml(std::string("<Page><ReportTitle Height=\"5\"><Text Width=\"100\">[") +
                                             C.Expression + "]</Text></ReportTitle></Page>",
                                         " Language=\"DEU\" FormatLanguage=\"RUS\""));
    ReportTech()->Print({F}, true);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0]->PreparedPages().Pages.at(0).Items.at(0).Text.toStdString(), C.Text) << C.Expression;
    Shown.clear();
  }
  // A function of the script whose look-up and format function are gone by the time it is called
  // gives an unassigned value, not an error.
  TgarFRXReport Report(Root.get());
  Report.LoadFromStream(ReportXml("<Page><ReportTitle Height=\"5\"><Text Width=\"100\">[PriceText(5) === undefined]"
                                  "</Text></ReportTitle></Page>"));
  // The script is requested while PriceText is still registered, so the name is known to it.
  // Moving this below the removals would test an unknown name instead of a function that has gone.
  Report.Script();
  PrintManager().RemovePrintLookupProc(this);
  PrintManager().UnregisterPrintFormatFunction("PriceText");
  Report.PrepareReport();
  // The comparison with undefined is evaluated in the script, and its boolean result is printed as
  // "True".
  EXPECT_EQ(Report.PreparedPages().Pages.at(0).Items.at(0).Text.toStdString(), "True");
}
