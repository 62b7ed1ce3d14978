// The application item tree: privileges by table entry and defaults, the order of the resolved
// tree across data modules, links, subsystem dependences and the new-document lists of views.
#include <gtest/gtest.h>

#include "framework/garAppFramework.h"
#include "runtime/pulLists.h"

namespace {

// The suite and module classes of these tests differ from their bases only in handing out the base
// image adapter.
class TTestSuite : public TgarCustomApplicationSuite {
public:
  using TgarCustomApplicationSuite::TgarCustomApplicationSuite;
  std::unique_ptr<TgarCustomImageAdapter> CreateImageAdapter(TgarApplicationItem* Item) override {
    return std::make_unique<TgarCustomImageAdapter>(Item);
  }
};

class TTestModule : public TgarCustomApplicationModule {
public:
  using TgarCustomApplicationModule::TgarCustomApplicationModule;
  std::unique_ptr<TgarCustomImageAdapter> CreateImageAdapter(TgarApplicationItem* Item) override {
    return std::make_unique<TgarCustomImageAdapter>(Item);
  }
};

// Data modules that declare items.
class TgarDesktopData : public TComponent {};
class TgarClientAddonData : public TComponent {};

template <class T>
T* Item(TComponent* Owner, const std::string& Name, const std::string& Caption, TgarApplicationItem* Parent) {
  // The owner frees the item, so the tests hold plain pointers and delete only where the deletion
  // itself is being tested.
  auto* I = new T(Owner);
  I->SetName(Name);
  I->SetCaption(Caption);
  // SetParentItem raises an error when the parent's kind is not allowed. Items without a parent
  // are placed later by AttachToTree, SetDependOn or a link.
  if (Parent) I->SetParentItem(Parent);
  return I;
}

// Reads the resolved tree rather than the declared parents, in tree order, so one comparison
// checks both which items are there and how they are sorted.
std::vector<std::string> TreeCaptions(const TgarApplicationItem* Parent) {
  std::vector<std::string> Result;
  for (int I = 0; I < Parent->GetTreeChildCount(); ++I) Result.push_back(Parent->GetTreeChild(I)->Caption());
  return Result;
}

const TGUID DocID = TextToGUID("{11111111-2222-3333-4444-555555555555}");

}  // namespace

TEST(AppFramework, PrivilegesFollowTheTableAndTheDefaults) {
  TgarCustomApplicationFramework Fw;
  TgarDesktopData Module;
  auto* Exec = Item<TgarApplicationExecutive>(&Module, "aeHotels", "Отели", nullptr);
  auto* Doc = Item<TgarApplicationDocument>(&Module, "adHotel", "Отель", Exec);
  Doc->SetObjectGUID(DocID);
  // Attaching the executive with no parent puts it at the root and carries its children along,
  // which the next line checks on the document.
  Exec->AttachToTree(&Fw, nullptr);
  ASSERT_EQ(Doc->Framework(), &Fw);

  // No entry: the document's defaults (view, edit, add, delete).
  EXPECT_TRUE(Doc->IsGranted(spView | spEdit | spAdd | spDelete));
  // Print is not among the document's own defaults; it belongs to the category below it.
  EXPECT_FALSE(Doc->IsGranted(spPrint));
  // Every executive and top-level document got a print category: print and auto-print management.
  auto* Category = dynamic_cast<TgarApplicationPrintCategory*>(Doc->GetTreeChild(0));
  ASSERT_NE(Category, nullptr);
  // With a shared GUID, one table entry speaks for both the document and its print category.
  EXPECT_TRUE(SameGUID(Category->ObjectGUID(), DocID));
  EXPECT_TRUE(Category->IsGranted(spPrint | spPrintManagement));
  EXPECT_FALSE(Category->IsGranted(spDesign));
  EXPECT_TRUE(Doc->HasPrintRights());

  struct Case {
    TgarSecurityPrivileges Entry, Asked;
    bool Granted;
  };
  // Asked 15 is view, edit, add and delete together. Entry 0x80000002 joins bit 2 to the defaults
  // 15, so all four are granted. Entry 2 alone covers edit but not view. Entry 0 refuses even
  // view, so it is not the same as having no entry.
  const Case Cases[] = {
      {0x80000002u, 15, true},  // the top bit adds the defaults
      {2, spEdit, true},        // a plain entry replaces them
      {2, spView, false},
      {0, spView, false},
  };
  for (const Case& C : Cases) {
    // Without this the entry of the previous case would still be in the table.
    Fw.ClearPrivileges();
    Fw.AddPrivileges(DocID, C.Entry);
    EXPECT_EQ(Doc->IsGranted(C.Asked), C.Granted) << C.Entry << " " << C.Asked;
    // The free function has no item to ask for defaults, so the document's 15 is passed in.
    EXPECT_EQ(HasPrivileges(&Fw, DocID, C.Asked, 15), C.Granted);
  }
  // The last case left entry 0 in the table, so the check must raise; ADD_FAILURE is reached only
  // when it does not.
  try {
    Doc->CheckGranted(spView);
    ADD_FAILURE();
  } catch (const EgarAccessDenied& E) {
    EXPECT_STREQ(E.what(), "Недостаточно привилегий для выполнения требуемой операции");
  }
  // Full access wins over the 0 entry that is still there, and over defaults of 0 in the free
  // function.
  Fw.SetFullAccess(true);
  EXPECT_TRUE(Doc->IsGranted(spView | spEdit | spDesign));
  EXPECT_TRUE(HasPrivileges(&Fw, DocID, spDesign, 0));
}

TEST(AppFramework, ViewItemsNeedTheirTreeParentsToo) {
  TgarCustomApplicationFramework Fw;
  TgarDesktopData Module;
  auto* Folder = Item<TgarApplicationFolder>(&Module, "afBooks", "Книги", nullptr);
  // The folder needs an id, since privileges are entered in the table by GUID.
  Folder->SetObjectID("{A0000000-0000-0000-0000-000000000001}");
  auto* Exec = Item<TgarApplicationExecutive>(&Module, "aeBook", "Книга", Folder);
  Folder->AttachToTree(&Fw, nullptr);
  EXPECT_TRUE(Exec->IsGranted(spView));
  // The executive has no entry of its own, yet loses view because its tree parent refuses it.
  Fw.AddPrivileges(Folder->ObjectGUID(), 0);
  EXPECT_FALSE(Exec->IsGranted(spView));
  // An item that is no security object grants everything.
  Exec->SetIsSecurityObject(false);
  EXPECT_FALSE(Exec->IsGranted(spView));  // still the folder's refusal
  Folder->SetIsSecurityObject(false);
  // Now neither item is a security object, so even delete is granted although the folder's 0 entry
  // remains.
  EXPECT_TRUE(Exec->IsGranted(spView | spDelete));
}

TEST(AppFramework, PrivilegeNamesAndSupport) {
  // None of these items has an owner or a framework: names, support and defaults depend on the
  // item alone.
  TgarApplicationDocument Doc;
  TgarApplicationPrintCategory Print;
  TgarApplicationSecurityObject Security;
  EXPECT_EQ(Doc.GetPrivilegeName(1), "Просмотр");
  EXPECT_EQ(Doc.GetPrivilegeName(8), "Удаление");
  EXPECT_EQ(Doc.GetPrivilegeName(0), "Нет доступа");
  // 48 is 16 + 32, a combination with no name of its own, so the number itself is returned.
  EXPECT_EQ(Doc.GetPrivilegeName(48), "48");
  EXPECT_EQ(Print.GetPrivilegeName(64), "Правка перед печатью");
  EXPECT_EQ(Security.GetPrivilegeName(1), "Доступно");
  // Read it as an implication: if add is supported, the new action must be allowed.
  EXPECT_FALSE(Doc.SupportsPrivilege(spAdd) && !Doc.IsActionAllowed(adaNew));
  // Copying also creates a document, so add stays meaningful without the new action, while edit
  // drops out.
  Doc.SetAllowedActions(AdaBit(adaView) | AdaBit(adaCopy));
  EXPECT_TRUE(Doc.SupportsPrivilege(spAdd));
  EXPECT_FALSE(Doc.SupportsPrivilege(spEdit));
  EXPECT_TRUE(Print.SupportsPrivilege(spDesign));
  EXPECT_FALSE(Security.SupportsPrivilege(spEdit));
  Security.SetIsSecurityObject(false);
  // An item outside security supports no privilege, not even view.
  EXPECT_FALSE(Security.SupportsPrivilege(spView));
  EXPECT_EQ(Doc.DefaultPrivileges(), 15u);
  // 144 is 128 + 16, the print and print management bits that the first test finds granted by
  // default.
  EXPECT_EQ(Print.DefaultPrivileges(), 144u);
  EXPECT_EQ(Doc.DisplayMode(), dmShowModal);
}

TEST(AppFramework, ModulesUnderOneSuiteSortByOrderThenCaption) {
  TgarCustomApplicationFramework Fw;
  TgarDesktopData Desktop;
  auto* Suite = Item<TTestSuite>(&Desktop, "asSetup", "Настройка", nullptr);
  Item<TgarApplicationExecutive>(&Desktop, "aeZ", "Я свой", Suite);
  Item<TgarApplicationExecutive>(&Desktop, "aeA", "А свой", Suite);
  TgarClientAddonData Late, Early;
  auto* LateModule = Item<TTestModule>(&Late, "amLate", "", nullptr);
  // The module itself never shows in the tree; its items are placed under the suite it depends on.
  LateModule->SetDependOn(Suite);
  // The other module keeps the default order 0, so 1000 puts this one's items last.
  LateModule->SetOrder(1000);
  Item<TgarApplicationExecutive>(&Late, "aeLateA", "Альфа", LateModule);
  Item<TgarApplicationExecutive>(&Late, "aeLateV", "Виноград", LateModule);
  auto* EarlyModule = Item<TTestModule>(&Early, "amEarly", "", nullptr);
  EarlyModule->SetDependOn(Suite);
  Item<TgarApplicationExecutive>(&Early, "aeEarlyB", "Бета", EarlyModule);
  Item<TgarApplicationExecutive>(&Early, "aeEarlyZ", "Яблоко", EarlyModule);
  EXPECT_EQ(LateModule->DesignDependency(), "asSetup");

  Suite->AttachToTree(&Fw, nullptr);
  // Late is attached before Early on purpose: the expected order cannot then come from the order
  // of attaching.
  LateModule->AttachToTree(&Fw, nullptr);
  EarlyModule->AttachToTree(&Fw, nullptr);
  // The suite's own items come first in the order they were made, "Я" before "А". Then follow the
  // items of the module with order 0, then those with order 1000.
  EXPECT_EQ(TreeCaptions(Suite),
            (std::vector<std::string>{"Я свой", "А свой", "Бета", "Яблоко", "Альфа", "Виноград"}));

  // Equal orders: the modules' items interleave by caption.
  LateModule->SetOrder(0);
  TgarCustomApplicationFramework Fw2;
  // The suite must leave the first framework's tree before it can be attached to the second.
  Suite->SetTreeParent(nullptr);
  Suite->AttachToTree(&Fw2, nullptr);
  LateModule->AttachToTree(&Fw2, nullptr);
  EarlyModule->AttachToTree(&Fw2, nullptr);
  // The suite's own two items still lead unsorted; only the four module items are merged by
  // caption.
  EXPECT_EQ(TreeCaptions(Suite),
            (std::vector<std::string>{"Я свой", "А свой", "Альфа", "Бета", "Виноград", "Яблоко"}));
}

TEST(AppFramework, TopSuitesKeepTheOrderOfTheirModules) {
  TgarCustomApplicationFramework Fw;
  TgarDesktopData A, B;
  auto* First = Item<TTestSuite>(&A, "asFirst", "Я первый", nullptr);
  // Both the order (50 against 0) and the caption would put the second suite first, yet the order
  // of attaching holds at the top level.
  First->SetOrder(50);
  auto* Second = Item<TTestSuite>(&B, "asSecond", "А второй", nullptr);
  First->AttachToTree(&Fw, nullptr);
  Second->AttachToTree(&Fw, nullptr);
  EXPECT_EQ(TreeCaptions(&Fw), (std::vector<std::string>{"Я первый", "А второй"}));
}

TEST(AppFramework, AModuleNeedsItsSubsystems) {
  TgarDesktopData Desktop;
  TgarClientAddonData Addon;
  auto* Suite = Item<TTestSuite>(&Desktop, "asSetup", "Настройка", nullptr);
  auto* Module = Item<TTestModule>(&Addon, "amClient", "", nullptr);
  Module->SetDependOn(Suite);
  // A reference into the module's dependence, kept so that its version bounds can be changed
  // further down.
  auto& Dep = Module->AddDependence("{0A0B0C0D-0000-0000-0000-000000000001}");
  Item<TgarApplicationExecutive>(&Addon, "aeUser", "Пользователи", Module);

  TgarCustomApplicationFramework Without;
  Suite->AttachToTree(&Without, nullptr);
  Module->AttachToTree(&Without, nullptr);
  // Attaching a module with an unresolved subsystem raises nothing; its items are just left out.
  // Dep.Check reports the same condition as an error.
  EXPECT_EQ(Suite->GetTreeChildCount(), 0);
  try {
    Dep.Check(&Without);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Подсистема '{0A0B0C0D-0000-0000-0000-000000000001}' не поддерживается элементом "
                           "прикладного приложения amClient");
  }

  TgarCustomApplicationFramework With;
  uint64_t ServerVersion = MakeVersion(2, 1, 0, 0);
  // The resolver answers for any id and reads ServerVersion by reference, so the variable must
  // outlive its use by the framework.
  With.AddSubsystemResolver(&With, [&](const std::string&, std::string& Name, uint64_t& Version) {
    Name = "Users";
    Version = ServerVersion;
    return true;
  });
  Suite->SetTreeParent(nullptr);
  Suite->AttachToTree(&With, nullptr);
  Module->AttachToTree(&With, nullptr);
  EXPECT_EQ(TreeCaptions(Suite), (std::vector<std::string>{"Пользователи"}));
  EXPECT_TRUE(With.ResolveName("{0A0B0C0D-0000-0000-0000-000000000001}"));

  // The bounds become 3.0 to 4.0 while the server reports 2.1, which lies below the range.
  // IsSupported only answers False; Check raises the error with all three versions.
  Dep.MinVersion().SetVersion(MakeVersion(3, 0, 0, 0));
  Dep.MaxVersion().SetVersion(MakeVersion(4, 0, 0, 0));
  EXPECT_FALSE(Dep.IsSupported(&With));
  try {
    Dep.Check(&With);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Версия 2.1.0.0 подсистемы '{0A0B0C0D-0000-0000-0000-000000000001}' не поддерживается "
                           "элементом прикладного приложения amClient. Текущая версия поддерживает версии с 3.0.0.0 по "
                           "4.0.0.0.");
  }
}

TEST(AppFramework, LinksAdoptOnlyItemsNotYetInTheTree) {
  TgarCustomApplicationFramework Fw;
  TgarDesktopData Module;
  auto* Suite = Item<TTestSuite>(&Module, "asMain", "Главное", nullptr);
  auto* Shared = Item<TgarApplicationFolder>(&Module, "afShared", "Общее", nullptr);
  auto* Placed = Item<TgarApplicationExecutive>(&Module, "aePlaced", "Уже на месте", Shared);
  auto* Free = Item<TgarApplicationExecutive>(&Module, "aeFree", "Свободный", Shared);
  auto* Other = Item<TgarApplicationFolder>(&Module, "afOther", "Другое", nullptr);
  Other->AttachToTree(&Fw, nullptr);
  // The tree parent is set apart from the declared parent, which stays Shared. That makes this
  // item one already in the tree when the link is resolved.
  Placed->SetTreeParent(Other);
  auto* Link = Item<TgarApplicationLink>(&Module, "alShared", "", Suite);
  Link->SetLink(Shared);
  // With this set, the link takes in the children of Shared and becomes their tree parent.
  Link->SetLinkChildren(true);
  Suite->AttachToTree(&Fw, nullptr);
  EXPECT_EQ(Free->TreeParent(), Link);
  EXPECT_EQ(Placed->TreeParent(), Other);
  // The adopted item also gets the framework, although its declared parent Shared was never
  // attached.
  EXPECT_EQ(Free->Framework(), &Fw);
  // A link that goes away is dropped by its holder's notification.
  delete Shared;
  EXPECT_EQ(Link->Link(), nullptr);
}

TEST(AppFramework, ParentRulesAndCyclesRaiseNamedErrors) {
  TgarDesktopData Module;
  auto* Folder = Item<TgarApplicationFolder>(&Module, "afBooks", "Книги", nullptr);
  auto* Doc = Item<TgarApplicationDocument>(&Module, "adBook", "Книга", nullptr);
  try {
    // A document may not be placed under a folder; the executives in the other tests may.
    Doc->SetParentItem(Folder);
    ADD_FAILURE();
  } catch (const EgarApplicationTreeError& E) {
    // The prefix is the owner's class name without its leading T, then the item's name, so
    // renaming the test's data module class changes the expected text. Items with a caption are
    // quoted by it.
    EXPECT_STREQ(E.what(), "garDesktopData.adBook: 'Книги' не может являться родительским элементом для элемента "
                           "дерева приложения 'Книга'");
  }
  auto* A = Item<TTestModule>(&Module, "amA", "", nullptr);
  auto* B = Item<TTestModule>(&Module, "amB", "", nullptr);
  A->SetDependOn(B);
  try {
    // A already depends on B, so this would close a circle of two. Both captions are empty, so the
    // message falls back to the names.
    B->SetDependOn(A);
    ADD_FAILURE();
  } catch (const EgarApplicationTreeError& E) {
    EXPECT_STREQ(E.what(), "garDesktopData.amB: Невозможно установить зависимость amB от amA. Обнаружена циклическая "
                           "зависимость элементов дерева приложения");
  }
  try {
    // The target's kind is checked as well: a module cannot depend on a document.
    A->SetDependOn(Doc);
    ADD_FAILURE();
  } catch (const EgarApplicationTreeError& E) {
    EXPECT_STREQ(E.what(), "garDesktopData.amA: Элемент дерева приложения amA не может зависеть от 'Книга'");
  }
  TgarApplicationSecurityObject Anonymous;
  // With neither caption nor name the class name stands in, in angle brackets for display and in
  // square brackets as an error location.
  EXPECT_EQ(Anonymous.GetDisplayName(), "<TgarApplicationSecurityObject>");
  EXPECT_EQ(Anonymous.ErrorLocation(), "[TgarApplicationSecurityObject]");
}

TEST(AppFramework, DesignDependencyTextsResolve) {
  TgarDesktopData Module;
  auto* Suite = Item<TTestSuite>(&Module, "asSetup", "Настройка", nullptr);
  auto* M = Item<TTestModule>(&Module, "amLocal", "", nullptr);
  M->SetDesignDependency("asSetup");
  // A name without a module prefix is found among the items of the same owner.
  M->ResolveDesignDependency();
  EXPECT_EQ(M->DependOn(), Suite);
  // The part before the dot names another data module; none is called that, so resolving raises an
  // error.
  M->SetDesignDependency("garNowhere.asSetup");
  try {
    M->ResolveDesignDependency();
    ADD_FAILURE();
  } catch (const EgarApplicationTreeError& E) {
    EXPECT_STREQ(E.what(), "garDesktopData.amLocal: Невозможно разрешить зависимость элемента дерева приложения amLocal "
                           "от garNowhere.asSetup");
  }
  // M must not be left pointing at a deleted suite.
  delete Suite;
  EXPECT_EQ(M->DependOn(), nullptr);
}

TEST(AppFramework, ObjectIDsAndLookup) {
  TgarCustomApplicationFramework Fw;
  TgarDesktopData Module;
  auto* Exec = Item<TgarApplicationExecutive>(&Module, "aeA", "А", nullptr);
  Exec->SetObjectID("g");
  // The text "g" yields a full braced GUID: 32 digits, 4 hyphens and 2 braces make 38 characters.
  // An empty text clears the id, and other text that is no GUID raises an error.
  EXPECT_EQ(Exec->ObjectID().size(), 38u);
  Exec->SetObjectID("");
  EXPECT_EQ(Exec->ObjectID(), "");
  EXPECT_THROW(Exec->SetObjectID("не GUID"), Exception);
  auto* Doc = Item<TgarApplicationDocument>(&Module, "adA", "Д", Exec);
  Doc->SetObjectGUID(DocID);
  Exec->AttachToTree(&Fw, nullptr);
  // The search starts at the framework and goes down through the executive to the nested document.
  EXPECT_EQ(Fw.FindByObjectID(DocID), Doc);
  // The null GUID finds an item whose ObjectID is null: itself first.
  EXPECT_EQ(Exec->FindByObjectID(TGUID{}), Exec);
  // An index past the last child raises an error instead of returning null.
  EXPECT_THROW(Exec->GetTreeChild(5), EListError);
}

TEST(AppFramework, NewDocumentListsResolveAgainstTheOwner) {
  TgarDesktopData Module;
  auto* Exec = Item<TgarApplicationExecutive>(&Module, "aeHotels", "Отели", nullptr);
  auto* Hotel = Item<TgarApplicationDocument>(&Module, "adHotel", "Отель", Exec);
  Hotel->SetObjectGUID(DocID);
  auto* ViewOnly = Item<TgarApplicationDocument>(&Module, "adView", "Просмотр", Exec);
  ViewOnly->SetObjectID("{22222222-0000-0000-0000-000000000000}");
  ViewOnly->SetAllowedActions(AdaBit(adaView));
  auto* Other = Item<TgarApplicationExecutive>(&Module, "aeRooms", "Номера", nullptr);
  auto* Room = Item<TgarApplicationDocument>(&Module, "adRoom", "Номер", Other);
  Room->SetObjectID("{33333333-0000-0000-0000-000000000000}");
  // Room belongs to another executive; the link is what brings it within reach of this one.
  auto* Link = Item<TgarApplicationLink>(&Module, "alRoom", "", Exec);
  Link->SetLink(Room);

  // The view-only document is not offered, as it can be neither created nor copied. Nothing is
  // attached to a framework here, so the list works on declared items.
  EXPECT_EQ(TgarNewDocumentList::OfferedDocuments(Exec), (std::vector<TgarApplicationDocument*>{Hotel, Room}));

  TgarNewDocumentList List;
  int Changes = 0;
  List.OnChange = [&](TgarNewDocumentList*) { ++Changes; };
  // The owner comes first, because texts are resolved against the documents it offers.
  List.SetOwnerItem(Exec);
  List.SetTexts({Hotel->ObjectID(), "{99999999-0000-0000-0000-000000000000}", Room->ObjectID(), ViewOnly->ObjectID()});
  EXPECT_EQ(List.GetCount(), 2);  // an unknown text and a document that cannot be created are dropped
  EXPECT_EQ(List.GetDocument(0), Hotel);
  EXPECT_EQ(List.GetDocument(1), Room);
  EXPECT_TRUE(List.Contains(Room));
  EXPECT_TRUE(List.Changed());
  List.Remove(Room);
  EXPECT_EQ(List.GetCount(), 1);
  // Setting four texts is not reported text by text: the whole sequence up to the removal gives
  // two notifications.
  EXPECT_EQ(Changes, 2);
  EXPECT_THROW(List.GetDocument(3), EListError);
  TgarNewDocumentList Copy;
  // Only Hotel is left in List, but Copy has no owner to resolve its text against.
  Copy.Assign(List);
  EXPECT_EQ(Copy.GetCount(), 0);  // no owner: texts without documents mean nothing
  Copy.Add(Room);
  EXPECT_EQ(Copy.GetCount(), 1);  // a list without an owner keeps what it was given
  Copy.Clear();
  Copy.SetOwnerItem(Exec);
  // The same text that gave nothing above now resolves to Hotel, because the owner is set.
  Copy.SetTexts(List.Texts());
  EXPECT_EQ(Copy.GetCount(), 1);
}
