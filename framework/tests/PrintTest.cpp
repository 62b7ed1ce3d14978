// The print tree and print manager against storage hooks of the test: loading a tree, store
// changes under locks, template caching, placeholders for unknown technologies, offered
// datasets with their extra datasets, lookups, format functions and provider groups.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "framework/tests/TestServer.h"
#include "framework/garAppFramework.h"
#include "framework/garPrint.h"
#include "framework/pulFileCache.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"

namespace fs = std::filesystem;

namespace {

// SetUp puts these two GUIDs on the category items, and the load hook passes the same ones with
// each row, which is how a stored folder or form finds its category.
const TGUID Cat1 = TextToGUID("{C0000000-0000-0000-0000-000000000001}");
const TGUID Cat2 = TextToGUID("{C0000000-0000-0000-0000-000000000002}");
const TGUID ReportTech = TextToGUID("{7E000000-0000-0000-0000-000000000001}");
// No test registers a technology with this GUID, so a form stored with it must end up with a
// placeholder.
const TGUID UnknownTech = TextToGUID("{7E000000-0000-0000-0000-0000000000FF}");

// No test hands this object to a register call, yet loaded forms find it by ReportTech. Creating
// it is enough to make it known to the manager, so a test creates it before it builds the tree.
class TTestTech : public TgarPrintTech {
public:
  TGUID GetTechGUID() const override { return ReportTech; }
  std::string GetTechName() const override { return "Отчёты"; }
  int GetImageIndex() const override { return 6; }
  bool CanDesign() const override { return false; }
  void Design(TgarPrintRoot*, TgarPrintItem*) override {}
  // Names are kept in the order of the notifications, because the order of a dataset and its extra
  // datasets is part of what is checked.
  std::vector<std::string> Added, Removed;
  void DataSetAdded(TDataSet* D, bool) override { Added.push_back(D->Name()); }
  void DataSetRemoved(TDataSet* D) override { Removed.push_back(D->Name()); }
  int Printed = 0;
  void Print(const std::vector<TgarPrintForm*>& Forms, bool Preview) override {
    // The base goes first because it throws on an empty list and on a form of another technology,
    // so the count moves only for a list that was accepted.
    TgarPrintTech::Print(Forms, Preview);
    ++Printed;
  }
};

// Each test gets a small application tree, with one executive item holding two print categories,
// and storage hooks that write what they are asked into Calls. Module is declared after Fw and is
// therefore destroyed before it.
struct TPrint : ::testing::Test {
  // The process ID keeps test programs running at the same time out of each other's cache folder.
  std::string CacheFolder = (fs::temp_directory_path() / ("voya_print_cache_" + std::to_string(::getpid()))).string();
  TgarCustomApplicationFramework Fw;
  TComponent Module;
  TgarApplicationExecutive* Exec = nullptr;
  std::vector<std::string> Calls;
  // When set, the lock hooks leave Lock untouched, and the callers take an unfilled Lock as a
  // refusal.
  bool RefuseLock = false;
  // Counts calls of the template hook only, so a template served from the cache leaves it
  // unchanged.
  int TemplateLoads = 0;

  void SetUp() override {
    SetProgramCache(CacheFolder, 1 << 20);
    Exec = new TgarApplicationExecutive(&Module);
    Exec->SetCaption("Заказы");
    auto* First = new TgarApplicationPrintCategory(&Module);
    First->SetCaption("Договоры");
    First->SetObjectGUID(Cat1);
    First->SetParentItem(Exec);
    auto* Second = new TgarApplicationPrintCategory(&Module);
    Second->SetCaption("Счета");
    Second->SetObjectGUID(Cat2);
    Second->SetParentItem(Exec);
    // Only the top item is attached. The categories were linked to it beforehand and come into the
    // tree with it.
    Exec->AttachToTree(&Fw, nullptr);
    auto& H = PrintStorageHooks();
    // H is a reference to the shared hooks, so this clears the real ones. Hooks not set below,
    // such as update, delete and create, stay empty, and tests rely on that to check the behaviour
    // without a hook.
    H = {};
    // Rows are added parent first: folder 10, then 11 inside it, then form 100 inside 11. A folder
    // that names a parent not yet added makes the load throw. Parent 0 places a row directly under
    // its category, as with folder 10 and form 200.
    H.LoadPrintTree = [this](TgarPrintRoot* Root, bool) {
      Calls.push_back("load");
      PrintManager().AddStoredFolder(Root, 10, 0, Cat1, Variant("Договоры"));
      PrintManager().AddStoredFolder(Root, 11, 10, Cat1, Variant("Архив"));
      // The template GUID and the version 1 after it form the key of the cached template. The
      // deletion test looks the template up by exactly this pair.
      PrintManager().AddStoredForm(Root, 100, 11, Cat1, Variant("Договор"), true, ReportTech, TextToGUID("{7A000000-0000-0000-0000-000000000100}"), 1, 0, u"", false, false);
      PrintManager().AddStoredForm(Root, 101, 10, Cat1, Variant("Старый"), true, UnknownTech, TextToGUID("{7A000000-0000-0000-0000-000000000101}"), 1, 0, u"", false, false);
      PrintManager().AddStoredForm(Root, 200, 0, Cat2, Variant("Счёт"), true, ReportTech, TextToGUID("{7A000000-0000-0000-0000-000000000200}"), 3, 0, u"", false, true);
    };
    // The lock value is the ID itself, so a later release entry in Calls shows which lock was
    // given back. The suffix " all" marks a lock that covers the contents too.
    H.LockPrintFolder = [this](int32_t Id, const std::string&, bool WithContents, Variant& Lock) {
      Calls.push_back("lock " + std::to_string(Id) + (WithContents ? " all" : ""));
      if (!RefuseLock) Lock = Variant(Id);
    };
    H.LockPrintForm = [this](int32_t Id, const std::string&, Variant& Lock) {
      Calls.push_back("lock form " + std::to_string(Id));
      if (!RefuseLock) Lock = Variant(Id);
    };
    H.ReleasePrintLock = [this](const Variant& Lock) { Calls.push_back("release " + VarToStr(Lock)); };
    // The text carries the form's ID, so a test can tell whose template it received.
    H.LoadPrintFormTemplate = [this](int32_t Id, bool, Variant& Template) {
      ++TemplateLoads;
      Template = StringToVarByteArray("template " + std::to_string(Id));
    };
  }
  void TearDown() override {
    // The hooks capture the fixture by this and would point to a destroyed object if they outlived
    // the test.
    PrintStorageHooks() = {};
    FinalizePrintManager();
    // The cache is pointed away from the folder before the folder is deleted.
    SetProgramCache(std::string(), 16777216);
    fs::remove_all(CacheFolder);
  }
};

}  // namespace

// A plain folder has no print categories below it, so the load hook is not called at all. The
// caller still gets a named root, not null.
TEST_F(TPrint, AnItemWithoutPrintCategoriesGivesAnEmptyRootWithoutLoading) {
  TgarApplicationFolder Folder;
  auto Root = PrintManager().BuildPrintTree(&Folder);
  EXPECT_EQ(Root->GetCount(), 0);
  EXPECT_TRUE(Calls.empty());
  EXPECT_EQ(Root->GetName(), "Печать");
}

TEST_F(TPrint, TheTreeIsLoadedUnderItsCategoriesWithPlaceholdersForUnknownKinds) {
  auto* Tech = new TTestTech;
  auto Root = PrintManager().BuildPrintTree(Exec);
  // The root's direct children are the two categories. Folders and forms hang below those and are
  // not counted here.
  ASSERT_EQ(Root->GetCount(), 2);
  EXPECT_EQ(Calls, (std::vector<std::string>{"load"}));
  // The search goes down through the levels: form 100 lies in folder 11, which lies in folder 10.
  TgarPrintForm* Contract = Root->FindFormById(100);
  ASSERT_NE(Contract, nullptr);
  EXPECT_EQ(Contract->Tech, Tech);
  EXPECT_EQ(Contract->GetCategory()->CategoryGUID(), Cat1);
  EXPECT_EQ(Contract->GetHint(), "Печатная форма 'Договор'");
  EXPECT_EQ(Root->FolderById(11)->GetName(), "Архив");
  TgarPrintTech* Placeholder = Root->FindFormById(101)->Tech;
  ASSERT_TRUE(dynamic_cast<TgarPrintUnknownTech*>(Placeholder));
  EXPECT_EQ(Placeholder->GetImageIndex(), 5);
  // The first tree is still alive here. Both trees share one placeholder object, so it belongs to
  // the GUID and not to a single tree.
  auto Again = PrintManager().BuildPrintTree(Exec);
  EXPECT_EQ(Again->FindFormById(101)->Tech, Placeholder);  // reused
  // A placeholder does not count as real; the answer is true because of Tech.
  EXPECT_TRUE(PrintManager().HasRealTech());
  try {
    // A try block is used instead of EXPECT_THROW so that the message can be compared. ADD_FAILURE
    // is reached only if nothing was thrown.
    Placeholder->Print({Root->FindFormById(101)}, false);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Невозможно выполнить требуемую операцию. Обработчик для печатных форм типа "
                           "'{7E000000-0000-0000-0000-0000000000FF}' не зарегистрирован");
  }
  try {
    // One unsuitable form is enough to refuse the whole list, even though Contract would fit. The
    // message shows a GUID for the other type, since a placeholder has no name of its own to
    // offer.
    Tech->Print({Contract, Root->FindFormById(101)}, false);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Обработчик для печатных форм типа 'Отчёты' не совместим с печатной формой 'Старый' типа "
                           "'{7E000000-0000-0000-0000-0000000000FF}'");
  }
  EXPECT_THROW(Tech->Print({}, false), EgarPrintError);
  // A folder whose parent the store has not sent yet cannot be placed: the half-built root goes.
  PrintStorageHooks().LoadPrintTree = [](TgarPrintRoot* Root, bool) {
    PrintManager().AddStoredFolder(Root, 5, 99, Cat1, Variant("Потерянная"));
  };
  try {
    PrintManager().BuildPrintTree(Exec);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Папка печатных форм не найдена");
  }
}

// Save answers with a code: 0 saved, 1 lock refused, 2 the update hook returned false, 3 no update
// hook. The folder's name changes only with 0.
TEST_F(TPrint, StoreChangesTakeLocksAndKeepTheTreeOnRefusal) {
  auto Root = PrintManager().BuildPrintTree(Exec);
  TgarPrintFolder* Folder = Root->FolderById(10);
  Calls.clear();
  EXPECT_EQ(Folder->Save(Variant("Новое")), 3);  // no update hook
  PrintStorageHooks().UpdatePrintFolder = [](int32_t, const Variant&) { return false; };
  EXPECT_EQ(Folder->Save(Variant("Новое")), 2);
  // Calls was cleared before two Save calls but holds one lock pair. The call without a hook
  // therefore returned before locking, and the refused update still released its lock.
  EXPECT_EQ(Calls, (std::vector<std::string>{"lock 10", "release 10"}));
  RefuseLock = true;
  EXPECT_EQ(Folder->Save(Variant("Новое")), 1);
  EXPECT_EQ(Folder->GetName(), "Договоры");
  RefuseLock = false;
  PrintStorageHooks().UpdatePrintFolder = [](int32_t, const Variant&) { return true; };
  EXPECT_EQ(Folder->Save(Variant("Новое")), 0);
  EXPECT_EQ(Folder->GetName(), "Новое");

  // Deleting a folder with forms below it drops every template from the cache and tells listeners.
  Variant T;
  // This puts the template into the cache. Without it the lookup after the deletion would find
  // nothing in any case and prove nothing.
  ASSERT_FALSE(VarIsEmptyValue(Root->FindFormById(100)->GetTemplate()));
  std::vector<int32_t> Told;
  Root->FindFormById(100)->AddDeleteListener(&Told, [&](TgarPrintForm* F) { Told.push_back(F->Id); });
  Root->FindFormById(101)->AddDeleteListener(&Told, [&](TgarPrintForm* F) { Told.push_back(F->Id); });
  std::vector<int32_t> Deleted;
  PrintStorageHooks().DeletePrintFolder = [&](int32_t Id) { Deleted.push_back(Id); };
  Calls.clear();
  EXPECT_TRUE(Folder->Delete());
  EXPECT_EQ(Deleted, (std::vector<int32_t>{10}));
  // Deleting locks the folder with its contents, while Save locks only the folder. The store is
  // told only about folder 10, not about folder 11 or the forms inside.
  EXPECT_EQ(Calls, (std::vector<std::string>{"lock 10 all", "release 10"}));
  // Subfolder 11 was stored before form 101, so its form 100 is announced first.
  EXPECT_EQ(Told, (std::vector<int32_t>{100, 101}));
  EXPECT_EQ(Root->FindFormById(100), nullptr);
  CacheLoad(TextToGUID("{7A000000-0000-0000-0000-000000000100}"), 1, T);
  // T was empty before the call and is Null after it, so a miss assigns Null and does not leave
  // the variable as it was.
  EXPECT_TRUE(VarIsNull(T));
}

TEST_F(TPrint, TemplatesComeFromTheCacheAfterTheFirstLoad) {
  auto Root = PrintManager().BuildPrintTree(Exec);
  TgarPrintForm* Invoice = Root->FindFormById(200);
  EXPECT_EQ(VarByteArrayToString(Invoice->GetTemplate()), "template 200");
  EXPECT_EQ(VarByteArrayToString(Invoice->GetTemplate()), "template 200");
  EXPECT_EQ(TemplateLoads, 1);
  // The cached copy belongs to version 3, so a new version number misses it and the hook runs a
  // second time.
  Invoice->TemplateVersion = 4;
  Invoice->GetTemplate();
  EXPECT_EQ(TemplateLoads, 2);
  PrintStorageHooks().LoadPrintFormTemplate = nullptr;
  // Without this step the copy cached for version 4 would be returned and the missing hook would
  // go unnoticed.
  Invoice->TemplateVersion = 5;
  EXPECT_TRUE(VarIsEmpty(Invoice->GetTemplate()));
}

TEST_F(TPrint, CreatingFormsStoresTheirTemplates) {
  auto* Tech = new TTestTech;
  auto Root = PrintManager().BuildPrintTree(Exec);
  TgarPrintCategory* Category = Root->CategoryByGUID(Cat2);
  EXPECT_EQ(Category->CreateForm(Tech, Variant("Акт"), Variant()), nullptr);  // no hook
  // The store returns the new form's ID and fills in the template GUID, version, time and author,
  // which the form then takes over.
  PrintStorageHooks().CreatePrintForm = [](const TGUID& C, const TGUID& T, int32_t Parent, const Variant&,
                                           const Variant&, TGUID& TemplateGUID, int32_t& Version, TDateTime& At,
                                           std::u16string& By) {
    EXPECT_EQ(C, Cat2);
    EXPECT_EQ(T, ReportTech);
    EXPECT_EQ(Parent, 0);
    TemplateGUID = TextToGUID("{7A000000-0000-0000-0000-000000000300}");
    Version = 7;
    At = 45000;
    By = u"Иванов";
    return 300;
  };
  TgarPrintForm* Act = Category->CreateForm(Tech, Variant("Акт"), StringToVarByteArray("шаблон"));
  ASSERT_NE(Act, nullptr);
  EXPECT_EQ(Act->ModifiedBy, u"Иванов");
  EXPECT_FALSE(Act->Visible);
  EXPECT_EQ(VarByteArrayToString(Act->GetTemplate()), "шаблон");
  // CreateForm keeps the template it was given, so reading it back needs no load from the store.
  EXPECT_EQ(TemplateLoads, 0);
  // An unknown category throws, whereas FindFormById returns null for an unknown form.
  EXPECT_THROW(Root->CategoryByGUID(TextToGUID("{00000000-0000-0000-0000-000000000009}")), EgarPrintError);
}

TEST_F(TPrint, OfferedDatasetsAndTheirExtraDatasets) {
  auto* Tech = new TTestTech;
  TpulClientDataSet Orders, Plain;
  Orders.SetName("Orders");
  Plain.SetName("Plain");
  int Made = 0;
  // The filter accepts only Orders, so Plain, though of the same class, is offered without extra
  // datasets. The list filled by the last function includes the dataset itself, and its order is
  // the order of the notifications.
  PrintManager().RegisterDataSetExpander(
      "TpulClientDataSet", [&](TDataSet* D) { return D == &Orders; }, [](const std::string&) { return false; },
      [&](TComponent*, TDataSet* D, std::vector<TDataSet*>& List) {
        List.push_back(D);
        auto* Lines = new TpulClientDataSet;
        Lines->SetName("OrderLines");
        List.push_back(Lines);
        ++Made;
      },
      &Made);
  PrintManager().AddPrintDataSet(&Orders, true);
  PrintManager().AddPrintDataSet(&Orders, true);  // twice changes nothing
  PrintManager().AddPrintDataSet(&Plain, false);
  // The second offer of Orders stops before the expander runs, so there is one OrderLines and the
  // total is 1 + 1 + 1 = 3.
  EXPECT_EQ(Made, 1);
  EXPECT_EQ(PrintManager().GetPrintDataSetCount(), 3);
  EXPECT_EQ(Tech->Added, (std::vector<std::string>{"Orders", "OrderLines", "Plain"}));
  PrintManager().RemovePrintDataSet(&Orders);
  EXPECT_EQ(PrintManager().GetPrintDataSetCount(), 1);
  // Removing Orders takes OrderLines with it, the extra dataset first, which leaves 3 - 2 = 1.
  EXPECT_EQ(Tech->Removed, (std::vector<std::string>{"OrderLines", "Orders"}));
  // Two unrelated classes cannot both have an expander.
  EXPECT_THROW(PrintManager().RegisterDataSetExpander(
                   "TOther", [](TDataSet*) { return false; }, [](const std::string&) { return false; },
                   [](TComponent*, TDataSet*, std::vector<TDataSet*>&) {}, nullptr),
               Exception);
  // Plain is a local variable and the manager outlives this function, so it is withdrawn before it
  // is destroyed.
  PrintManager().RemovePrintDataSet(&Plain);
}

TEST_F(TPrint, LookupsFormatFunctionsAndProviderGroups) {
  TpulClientDataSet Banks;
  Banks.SetName("Banks");
  FillNamedTable(Banks, "Банк");
  auto& M = PrintManager();
  M.AddPrintLookupDataSet("Bank", "Справочники", &Banks, false, "");
  // Lookup names ignore case, so "BANK" collides with "Bank", and the call with "bank" below finds
  // it.
  EXPECT_THROW(M.AddPrintLookupDataSet("BANK", "", &Banks, false, ""), Exception);
  Variant Result;
  EXPECT_TRUE(M.CallPrintLookup("bank", Variant(2), Result, 0, "Name"));
  EXPECT_EQ(VarToStr(Result), "Банк 2");
  // An unknown lookup gives false, while an unknown provider group further down throws.
  EXPECT_FALSE(M.CallPrintLookup("Nobody", Variant(2), Result, 0, "Name"));
  M.RemovePrintLookupDataSet(&Banks);
  EXPECT_EQ(M.GetPrintLookupCount(), 0);

  // The function hands its input back unchanged, so 5 going in must come out as 5.
  auto Proc = [](const Variant& V, const Variant&, TpulLanguageId, TpulLanguageId, Variant& R) { R = V; };
  M.RegisterPrintFormatFunction("GetPriceText", "", Proc, "");
  M.RegisterPrintFormatFunction("GetVisitText", "", Proc, "");
  M.RegisterPrintFormatFunction("GetDateGridText", "", Proc, "");
  try {
    M.RegisterPrintFormatFunction("GetPriceText", "", Proc, "");
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TgarPrintManager: Функция форматирования 'GetPriceText' уже зарегистрирована");
  }
  M.UnregisterPrintFormatFunction("GetPriceText");
  TgarPrintFormat F;
  M.GetPrintFormatFunction(0, F);
  // GetVisitText was registered earlier, yet GetDateGridText is at index 0. An index does not
  // follow the order of registration, so functions are better found by name.
  EXPECT_EQ(F.Name, "GetDateGridText");
  EXPECT_TRUE(M.CallPrintFormatFunction("getvisittext", Variant(5), Variant(), 0, 0, Result));
  EXPECT_EQ(VarToIntOrZero(Result), 5);

  M.RegisterPrintProviderGroup("Orders", nullptr, "vko_PrintForm_");
  TgarPrintProviderGroup Group;
  M.PrintProviderGroupByName("ORDERS", Group);
  EXPECT_EQ(Group.ProviderPrefix, "vko_PrintForm_");
  try {
    M.PrintProviderGroupByName("Nobody", Group);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TgarPrintManager: Группа провайдеров 'Nobody' не зарегистрирована");
  }
  EXPECT_THROW(M.RegisterPrintProviderGroup("orders", nullptr, ""), EgarPrintError);
}

TEST_F(TPrint, ReportTemplatesAreLoadedOncePerProcess) {
  int Loads = 0;
  PrintStorageHooks().LoadPrintTree = [&](TgarPrintRoot* Root, bool) {
    ++Loads;
    // The row must carry the GUID of the report templates category, since that is where the form
    // is placed.
    PrintManager().AddStoredForm(Root, 1, 0, TextToGUID("{6C9E2D44-BA96-4B41-82F0-479AEEF78EF8}"), Variant("Шапка"), true,
                                 ReportTech, TGUID{}, 1, 0, u"", false, false);
  };
  TgarPrintCategory* C = PrintManager().GetReportTemplatesCategory();
  EXPECT_EQ(C->GetName(), "Шаблоны отчетов");
  EXPECT_EQ(C->GetCount(), 1);
  // The second request returns the same object, and Loads stays at 1.
  EXPECT_EQ(PrintManager().GetReportTemplatesCategory(), C);
  EXPECT_EQ(Loads, 1);
}

// A name can arrive as a packed multi-language value, as an unpacked one or as plain text. GetName
// has to tell them apart; the short texts "Hotels" and "A" check that plain wide text is not taken
// for packed bytes.
TEST(PrintNames, AMultiLanguageNameShowsTheTreesLanguageAndAPlainTextShowsAsItIs) {
  Variant Both;
  SetMLText(Both, LanguageCodeToId("RUS"), u"Счёт на оплату");
  SetMLText(Both, LanguageCodeToId("EN"), u"Invoice");
  Variant Wire;  // as names travel: the value's bytes as wide code units
  MLTextToOleVariant(Both, Wire);
  struct Case {
    Variant Name;
    const char* Language;
    std::string Expected;
  } Cases[] = {
      {Wire, "RUS", "Счёт на оплату"},
      {Wire, "EN", "Invoice"},
      {Wire, "DEU", "Invoice"},  // no such entry: English
      {Both, "RUS", "Счёт на оплату"},
      {Variant(u"Отели по городам"), "RUS", "Отели по городам"},
      {Variant("Ваучер"), "EN", "Ваучер"},
      {Variant(u"Hotels"), "RUS", "Hotels"},
      {Variant(u"A"), "RUS", "A"},
  };
  for (const Case& C : Cases) {
    // The language is a property of the root, so each case builds its own root and the form reads
    // the language through its parent.
    TgarPrintRoot Root;
    Root.Language = LanguageCodeToId(C.Language);
    auto Form = std::make_unique<TgarPrintForm>();
    Form->Name = C.Name;
    // The pointer is taken before the move, because Form is empty afterwards and the root owns the
    // object.
    TgarPrintForm* F = Form.get();
    Root.AddChild(std::move(Form));
    EXPECT_EQ(F->GetName(), C.Expected) << C.Language;
  }
}
