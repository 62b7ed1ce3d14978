// The print manager's store on the real stand-in: folders and forms made, renamed, read back in a
// new tree and deleted under the server's locks; a folder sent after its child; a folder held by
// another session is not deleted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "testkit/SessionTestKit.h"
#include "framework/garPrint.h"
#include "session/garPrintServerHooks.h"
#include "runtime/pulCodePage.h"
#include "framework/pulFileCache.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "connection/rotInterchange.h"

namespace fs = std::filesystem;

namespace {

// The two categories are told apart by these GUIDs on both sides: SetUp gives them to the tree
// items, and the storage hooks take them when a folder is made.
const TGUID Contracts = TextToGUID("{C0000000-0000-0000-0000-000000000001}");
const TGUID Invoices = TextToGUID("{C0000000-0000-0000-0000-000000000002}");
const TGUID ReportTech = TextToGUID("{7E000000-0000-0000-0000-000000000001}");

// Forms are made with this object, and a form read back from the server must point to the very
// same one; the round-trip test compares the pointers.
class TTestTech : public TgarPrintTech {
public:
  TGUID GetTechGUID() const override { return ReportTech; }
  std::string GetTechName() const override { return "Отчёты"; }
  int GetImageIndex() const override { return 6; }
  bool CanDesign() const override { return false; }
  void Design(TgarPrintRoot*, TgarPrintItem*) override {}
};

// Gives each test its own server, cache folder and logged-in client, with a tree of two print
// categories. Server is declared before Client, so it is already there when SetUp asks for its
// port and is still there when the client goes.
struct TPrintStore : ::testing::Test {
  // The process id in the name keeps test programs running at the same time out of each other's
  // cache.
  std::string CacheFolder = (fs::temp_directory_path() / ("voya_print_store_" + std::to_string(::getpid()))).string();
  TTestServer Server{"print"};
  std::unique_ptr<TClient> Client;
  TgarCustomApplicationFramework Fw;
  // Owner of Exec and of the categories made in SetUp, which is why nothing here deletes them.
  TComponent Module;
  TgarApplicationExecutive* Exec = nullptr;
  TTestTech* Tech = nullptr;

  void SetUp() override {
    SetProgramCache(CacheFolder, 1 << 20);
    Client = std::make_unique<TClient>(Server.Port);
    Client->Session().Logins = {{"admin", "s3cret"}};
    Client->App.Session->Open();
    RegisterPrintManagerServerHooks();
    Exec = new TgarApplicationExecutive(&Module);
    // Each category hangs under Exec, and BuildPrintTree(Exec) turns them into the top level of
    // the print tree, so an untouched tree counts two.
    for (const TGUID& g : {Contracts, Invoices}) {
      auto* c = new TgarApplicationPrintCategory(&Module);
      c->SetCaption(g == Contracts ? "Договоры" : "Счета");
      c->SetObjectGUID(g);
      c->SetParentItem(Exec);
    }
    Exec->AttachToTree(&Fw, nullptr);
    Tech = new TTestTech;
  }
  // The hooks and the print manager are put away while the session is still open, and the cache
  // folder is removed only after the program cache has been set anew.
  void TearDown() override {
    UnregisterPrintManagerServerHooks();
    FinalizePrintManager();
    Client->App.Session->Close();
    Client.reset();
    SetProgramCache(std::string(), 16777216);
    fs::remove_all(CacheFolder);
  }
  TTestSession& Session() { return Client->Session(); }
};

// Turns a missing item into a readable text, so a failed lookup shows up as a mismatch instead of
// a null access.
std::string Name(const TgarPrintItem* Item) { return Item ? Item->GetName() : std::string("(нет)"); }

} // namespace

TEST_F(TPrintStore, FoldersAndFormsRoundTripThroughTheServer) {
  auto Root = PrintManager().BuildPrintTree(Exec);
  ASSERT_EQ(Root->GetCount(), 2);
  TgarPrintFolder* Folder = Root->CategoryByGUID(Contracts)->CreateFolder(Variant(u"Договоры 2025"));
  ASSERT_NE(Folder, nullptr);
  TgarPrintFolder* Archive = Folder->CreateFolder(Variant(u"Архив"));
  TgarPrintForm* Form = Archive->CreateForm(Tech, Variant(u"Договор"), StringToVarByteArray("шаблон договора"));
  ASSERT_NE(Form, nullptr);
  // A new form starts at version 1, with the template GUID, time and user already filled in on the
  // object the caller holds.
  EXPECT_EQ(Form->TemplateVersion, 1);
  EXPECT_FALSE(Form->TemplateGUID == GUID_NULL);
  EXPECT_GT(static_cast<double>(Form->ModifiedAt), 45000.0);
  EXPECT_FALSE(Form->ModifiedBy.empty());
  TgarPrintForm* Invoice = Root->CategoryByGUID(Invoices)->CreateForm(Tech, Variant(u"Счёт"), StringToVarByteArray("счёт"));
  ASSERT_NE(Invoice, nullptr);
  EXPECT_EQ(Folder->Save(Variant(u"Договоры 2026")), 0);
  EXPECT_EQ(Form->Save(Variant(u"Договор купли")), 0);
  // No lock is left behind by the operations.
  EXPECT_EQ(Server.Server->Locks().Count(), 0u);

  // A second tree is built while the first lives on, so the names checked come from the server and
  // the ids can still be taken from the first tree's items.
  auto Again = PrintManager().BuildPrintTree(Exec);
  EXPECT_EQ(Name(Again->FolderById(Folder->Id)), "Договоры 2026");
  TgarPrintForm* Read = Again->FindFormById(Form->Id);
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Name(Read), "Договор купли");
  // Each tree has its own objects, so the parent is compared with the archive folder of the same
  // tree, not with Archive.
  EXPECT_EQ(Read->Parent(), Again->FolderById(Archive->Id));
  EXPECT_EQ(Read->Tech, Tech);
  EXPECT_EQ(Read->TemplateGUID, Form->TemplateGUID);
  EXPECT_EQ(Read->TemplateVersion, 1);
  EXPECT_EQ(Read->ModifiedBy, Form->ModifiedBy);
  EXPECT_EQ(Again->FindFormById(Invoice->Id)->Parent(), Again->CategoryByGUID(Invoices));
  // The template comes from the server once the cache has lost it.
  CacheRemove(Read->TemplateGUID);
  EXPECT_EQ(VarByteArrayToString(Read->GetTemplate()), "шаблон договора");

  // Deleting a folder takes its subfolders and forms on the server.
  EXPECT_TRUE(Again->FolderById(Folder->Id)->Delete());
  // A fresh tree again, so the counts tell what the server kept: nothing under the first category,
  // and the invoice form untouched under the second.
  auto Third = PrintManager().BuildPrintTree(Exec);
  EXPECT_EQ(Third->CategoryByGUID(Contracts)->GetCount(), 0);
  EXPECT_EQ(Third->CategoryByGUID(Invoices)->GetCount(), 1);
  EXPECT_EQ(Server.Server->Locks().Count(), 0u);
}

TEST_F(TPrintStore, AFolderSentAfterItsChildIsMadeFirst) {
  auto& H = PrintStorageHooks();
  // The child is made first and at the top level, because a parent that does not exist yet would
  // be refused.
  const int32_t Child = H.CreatePrintFolder(Contracts, 0, Variant(u"Вложенная"));
  const int32_t Parent = H.CreatePrintFolder(Contracts, 0, Variant(u"Верхняя"));
  // Written straight into the database to get the child placed under a folder made after it. The
  // tree builder then has to cope with a row whose parent may not have been met yet.
  Server.Server->Database().Execute("UPDATE as_printfolder SET parentid = :p WHERE id = :id",
                                    {{"p", Variant(Parent)}, {"id", Variant(Child)}});
  auto Root = PrintManager().BuildPrintTree(Exec);
  ASSERT_NE(Root->FindFolderById(Child), nullptr);
  EXPECT_EQ(Root->FolderById(Child)->Parent(), Root->FolderById(Parent));
}

TEST_F(TPrintStore, AFolderWhoseFormAnotherSessionHoldsIsNotDeleted) {
  auto Root = PrintManager().BuildPrintTree(Exec);
  TgarPrintFolder* Folder = Root->CategoryByGUID(Contracts)->CreateFolder(Variant(u"Акты"));
  TgarPrintForm* Form = Folder->CreateForm(Tech, Variant(u"Акт"), StringToVarByteArray("акт"));
  ASSERT_NE(Form, nullptr);
  // A session made by hand, without logging in; only its id and user name are filled in for the
  // lock table.
  TAppServerSession Other;
  Other.Id = 999999;
  Other.UserName = "Петров";
  TrotBlockedInfo Blocked;
  // The lock is on the form's key, not on the folder's, so the folder alone still looks free.
  ASSERT_TRUE(Server.Server->Locks().Lock(Other, {{FormatPrintFormKey(Form->Id), false}}, rotNewGuid(), Blocked));

  // Renaming locks the folder alone and goes through; deleting locks its contents too.
  EXPECT_EQ(Folder->Save(Variant(u"Акты 2026")), 0);
  EXPECT_FALSE(Folder->Delete());
  ASSERT_EQ(Session().BlockedTexts.size(), 1u);
  // The text opens with the folder the user tried to delete, under its new name, and then gives
  // the key of the form that is really held.
  EXPECT_NE(Session().BlockedTexts[0].find("Папка 'Акты 2026' блокирована."), std::string::npos);
  EXPECT_NE(Session().BlockedTexts[0].find(FormatPrintFormKey(Form->Id)), std::string::npos);
  // The server refuses the deletion by itself too.
  EXPECT_THROW(PrintStorageHooks().DeletePrintFolder(Folder->Id), Exception);
  // Neither the refused Delete nor the direct hook call may have removed part of the contents.
  EXPECT_NE(PrintManager().BuildPrintTree(Exec)->FindFormById(Form->Id), nullptr);

  // Drops the locks of that session by its id, after which the same Folder object can be deleted.
  Server.Server->Locks().ReleaseSession(Other.Id);
  const int32_t FormId = Form->Id;  // deleting the folder frees its forms
  EXPECT_TRUE(Folder->Delete());
  EXPECT_EQ(PrintManager().BuildPrintTree(Exec)->FindFormById(FormId), nullptr);
}

TEST_F(TPrintStore, BadRequestsAreRefused) {
  // The hooks are called directly, so it is the storage side that must refuse, without help from
  // the tree classes.
  auto& H = PrintStorageHooks();
  const int32_t Folder = H.CreatePrintFolder(Contracts, 0, Variant(u"Договоры"));
  // A parent folder of another category, a folder that does not exist, an empty name.
  EXPECT_THROW(H.CreatePrintFolder(Invoices, Folder, Variant(u"Чужая")), Exception);
  EXPECT_THROW(H.CreatePrintFolder(Contracts, Folder + 100, Variant(u"Потерянная")), Exception);
  EXPECT_THROW(H.CreatePrintFolder(Contracts, 0, Variant(u"")), Exception);
  // Renaming a missing folder answers false, while creating under a missing parent throws; callers
  // have to handle both ways.
  EXPECT_FALSE(H.UpdatePrintFolder(Folder + 100, Variant(u"Нет")));
  Variant Template;
  EXPECT_THROW(H.LoadPrintFormTemplate(12345, false, Template), Exception);
  // A name with quotes and SQL in it is only a name.
  const std::u16string Odd = u"x'); DROP TABLE as_printform; --";
  EXPECT_TRUE(H.UpdatePrintFolder(Folder, Variant(Odd)));
  auto Root = PrintManager().BuildPrintTree(Exec);
  // The name coming back unchanged, in a tree built afterwards, shows that it was stored as a
  // value and not run as part of a statement.
  EXPECT_EQ(Root->FolderById(Folder)->Name.AsWideString(), Odd);
}

TEST_F(TPrintStore, TheSessionLookupAnswersTheUserAndLanguages) {
  Variant Result;
  ASSERT_TRUE(PrintManager().CallPrintLookup("AS_Session_Lookup", Variant(u"userguid"), Result, 0, ""));
  // The user's GUID is answered as text in braces, so it is compared with the same form and not as
  // a TGUID.
  EXPECT_EQ(Result.AsString(), GUIDToBracedString(Session().SessionInfo().User.UserGUID));
  ASSERT_TRUE(PrintManager().CallPrintLookup("AS_Session_Lookup", Variant(u"Language"), Result, 0, ""));
  // Languages are answered as three-letter codes, such as "RUS".
  EXPECT_EQ(Result.AsString().size(), 3u);
  ASSERT_TRUE(PrintManager().CallPrintLookup("AS_Session_Lookup", Variant(u"Погода"), Result, 0, ""));
  // For a name it does not know the lookup still counts as answered: the call gives true and the
  // result is Null.
  EXPECT_TRUE(VarIsNull(Result));
}
