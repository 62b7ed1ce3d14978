// The reference-book data modules' application trees: every item of the tour operator's listings
// (tests/data/ReferenceBookTrees.txt, taken once from the design) is built under its parent with
// its caption, id, frame and hidden flag; the listing reader refuses what it cannot read; the
// navigation rule hides views that cannot open and folders that would show nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include "protocol/protOrderBook.h"
#include "protocol/protSecurity.h"
#include "protocol/protTariff.h"
#include "protocol/protTranspContract.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "testkit/VoyaTestPaths.h"
#include "tourism/common/vkcApplicationTree.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "tourism/common/vkoReferenceBookDm.h"
#include "tourism/common/vkcReferenceBookTree.h"

namespace {

// One item of the design's listing: its kind, name (empty: unnamed), caption and frame, the
// listing's parent item and whether it stands in the tree's lines or in a view's list.
struct TListed {
  std::string Tree, Kind, Name, Caption, Frame, LinkTo;
  bool Hidden = false;
  const TListed* Parent = nullptr;
  bool InViewList = false;
  int Line = 0;
};

struct TDesign {
  std::map<std::string, std::tuple<std::string, std::string, std::string>> Secs;     // caption, privileges, id
  std::map<std::string, std::tuple<std::string, std::string, std::string>> Prints;   // under, caption, id
  std::vector<std::unique_ptr<TListed>> Items;
};

std::vector<std::string> Cells(const std::string& Row) {
  std::vector<std::string> Out;
  std::stringstream S(Row.substr(1));
  for (std::string C; std::getline(S, C, '|');) Out.push_back(Trim(C));
  return Out;
}

std::string Unquote(std::string S) {
  if (S.size() >= 2 && S.front() == '`') return S.substr(1, S.size() - 2);
  return S == "(unnamed)" ? std::string() : S;
}

TDesign ReadDesign() {
  TDesign D;
  std::ifstream In(std::string(VoyaSourceDir()) + "/tourism/common/tests/data/ReferenceBookTrees.txt");
  EXPECT_TRUE(In.good());
  const std::regex Item(R"re((module|folder|view|doc|sub|sec|print|link) (`[^`]+`|\(unnamed\))( link to `[^`]+`)?( "[^"]*")?( \(`[^`]+`\))?( \(hidden\))?)re");
  std::string Mode, Tree;
  std::vector<const TListed*> Open;
  int LineNo = 0;
  for (std::string L; std::getline(In, L);) {
    ++LineNo;
    if (L.rfind("# Security", 0) == 0) Mode = "sec";
    else if (L.rfind("# Print", 0) == 0) Mode = "print";
    else if (L.rfind("# tree ", 0) == 0) {
      Mode = "tree";
      Tree = L.substr(7);
    } else if (Mode == "sec" && L.rfind("| `", 0) == 0) {
      const auto C = Cells(L);
      D.Secs[Unquote(C[0])] = {C[1], C[2], C[3]};
    } else if (Mode == "print" && L.rfind("| ", 0) == 0) {
      const auto C = Cells(L);
      D.Prints[Unquote(C[0]).empty() ? "(unnamed):" + Unquote(C[1]) : Unquote(C[0])] = {Unquote(C[1]), C[2], C[3]};
    } else if (Mode == "tree" && !Trim(L).empty()) {
      const size_t Level = (L.find('-')) / 2;
      std::string Body = L.substr(L.find('-') + 2);
      std::string Head = Body, Rest;
      if (const size_t Colon = Body.find(": "); Colon != std::string::npos) {
        Head = Body.substr(0, Colon);
        Rest = Body.substr(Colon + 2);
      } else if (!Body.empty() && Body.back() == ':')
        Head = Body.substr(0, Body.size() - 1);
      auto Make = [&](const std::smatch& M, const TListed* Parent, bool InList) {
        auto I = std::make_unique<TListed>();
        I->Tree = Tree;
        I->Kind = M[1];
        I->Name = Unquote(M[2]);
        if (M[3].matched) I->LinkTo = Unquote(Trim(std::string(M[3]).substr(9)));
        if (M[4].matched) {
          const std::string Quoted = Trim(std::string(M[4]));
          I->Caption = Quoted.substr(1, Quoted.size() - 2);
        }
        if (M[5].matched) I->Frame = std::string(M[5]).substr(3, M[5].length() - 5);
        I->Hidden = M[6].matched;
        I->Parent = Parent;
        I->InViewList = InList;
        I->Line = LineNo;
        D.Items.push_back(std::move(I));
        return D.Items.back().get();
      };
      std::smatch M;
      EXPECT_TRUE(std::regex_match(Head, M, Item)) << Head;
      Open.resize(Level);
      const TListed* Self = Make(M, Level ? Open[Level - 1] : nullptr, false);
      Open.push_back(Self);
      // The view's list: items separated by commas outside quotes.
      std::string Part;
      bool Quoted = false;
      auto Flush = [&] {
        const std::string P = Trim(Part);
        Part.clear();
        if (P.empty()) return;
        std::smatch N;
        EXPECT_TRUE(std::regex_match(P, N, Item)) << P;
        Make(N, Self, true);
      };
      for (char C : Rest) {
        if (C == '"') Quoted = !Quoted;
        if (C == ',' && !Quoted) Flush();
        else Part += C;
      }
      Flush();
    }
  }
  return D;
}

TgarApplicationItem* Built(const TvkcReferenceBookData& Vkc, const TvkoReferenceBookData& Vko, const TListed& L) {
  return L.Tree == "vkcReferenceBookData" ? Vkc.Item(L.Name) : Vko.Item(L.Name);
}

// The kind of the built item, in the listing's words.
std::string KindOf(const TgarApplicationItem* I) {
  if (dynamic_cast<const TgarCustomApplicationModule*>(I)) return "module";
  if (dynamic_cast<const TgarApplicationFolder*>(I)) return "folder";
  if (dynamic_cast<const TgarApplicationExecutive*>(I)) return "view";
  if (dynamic_cast<const TgarApplicationSubDocument*>(I)) return "sub";
  if (dynamic_cast<const TgarApplicationDocument*>(I)) return "doc";
  if (dynamic_cast<const TgarApplicationSecurityObject*>(I)) return "sec";
  if (dynamic_cast<const TgarApplicationPrintCategory*>(I)) return "print";
  if (dynamic_cast<const TgarApplicationLink*>(I)) return "link";
  return "?";
}

bool IsBelow(const TgarApplicationItem* I, const TgarApplicationItem* Ancestor) {
  for (const TgarApplicationItem* P = I ? I->ParentItem() : nullptr; P; P = P->ParentItem())
    if (P == Ancestor) return true;
  return false;
}

// The child of Parent of that kind and caption (unnamed items are found by their caption).
TgarApplicationItem* ChildByCaption(const TgarApplicationItem* Parent, const std::string& Kind, const std::string& Caption,
                                    const std::string& LinkTo) {
  if (!Parent) return nullptr;
  for (TgarApplicationItem* C : Parent->GetChildren()) {
    if (KindOf(C) != Kind) continue;
    if (Kind == "link" && !LinkTo.empty()) {
      // A link to another module's item: its target once resolved; the caption is empty.
      if (C->Name().empty()) return C;
      continue;
    }
    if (C->Caption() == Caption && (Kind != "print" || C->Name().empty())) return C;
  }
  return nullptr;
}

// The names the listing marks as declared by another module of the program, with what stands below them.
std::set<std::string> Elsewhere(std::string_view Text, std::set<std::string>& Roots) {
  std::set<std::string> Below;
  std::function<void(const TvkcTreeNode&, bool)> Walk = [&](const TvkcTreeNode& N, bool Under) {
    const bool Here = Under || !N.Elsewhere.empty();
    if (!N.Elsewhere.empty()) Roots.insert(N.Name);
    if (Here && !N.Name.empty()) Below.insert(N.Name);
    for (const TvkcTreeNode& C : N.Children) Walk(C, Here);
  };
  for (const TvkcTreeNode& N : ParseApplicationTree(Text)) Walk(N, false);
  return Below;
}

}  // namespace

TEST(ReferenceBookTrees, EveryListedItemIsBuiltUnderItsParentWithItsCaptionAndId) {
  const TDesign D = ReadDesign();
  ASSERT_EQ(D.Secs.size(), 22u);
  ASSERT_EQ(D.Prints.size(), 19u);
  ASSERT_GT(D.Items.size(), 800u);
  TvkcReferenceBookData Vkc;
  TvkoReferenceBookData Vko;
  std::set<std::string> Roots;
  std::set<std::string> Skipped = Elsewhere(VkcReferenceBookTreeText(), Roots);
  const std::set<std::string> More = Elsewhere(VkoReferenceBookTreeText(), Roots);
  Skipped.insert(More.begin(), More.end());
  // The items the desktop's own module, the order books' and the documents' modules declare.
  EXPECT_EQ(Roots, (std::set<std::string>{"adHotel", "adCurrency", "aeAbodePlacesAvailability", "aeTranspPlacesAvailability",
                                          "aeOrderBook", "aeAvailabilityRequest", "aeBaseDocument", "aeCustomerPayment"}));
  std::map<const TListed*, TgarApplicationItem*> Made;
  std::set<std::string> Ids;
  int Checked = 0;
  for (const auto& P : D.Items) {
    const TListed& L = *P;
    SCOPED_TRACE(L.Tree + " line " + std::to_string(L.Line) + " " + L.Kind + " " + (L.Name.empty() ? L.Caption : L.Name));
    if (Skipped.count(L.Name) || (L.Parent && Skipped.count(L.Parent->Name) && L.Name.empty())) continue;
    TgarApplicationItem* Parent = L.Parent ? Made[L.Parent] : nullptr;
    TgarApplicationItem* I = L.Name.empty() ? ChildByCaption(Parent, L.Kind, L.Caption, L.LinkTo) : Built(Vkc, Vko, L);
    if (L.Kind == "print" && L.Name.empty()) I = ChildByCaption(Parent, "print", "Печать списков перевозки", "");
    ASSERT_NE(I, nullptr);
    Made[P.get()] = I;
    ++Checked;
    EXPECT_EQ(KindOf(I), L.Kind);
    // Under its parent: a line of the tree directly, an item of a view's list below the view
    // (sub-documents below their document).
    if (Parent) {
      if (L.InViewList)
        EXPECT_TRUE(IsBelow(I, Parent)) << "below " << Parent->Name();
      else
        EXPECT_EQ(I->ParentItem(), Parent);
    }
    if (!L.Caption.empty()) {
      EXPECT_EQ(I->Caption(), L.Caption);
    }
    if (L.Kind == "sec" && L.Tree == "vkcReferenceBookData" && D.Secs.count(L.Name)) {
      const auto& [Caption, Privileges, Id] = D.Secs.at(L.Name);
      EXPECT_EQ(I->Caption(), Unquote(Caption).substr(1, Unquote(Caption).size() - 2));
      EXPECT_EQ(I->ObjectID(), Id);
      EXPECT_EQ(I->DefaultPrivileges(), Privileges.empty() ? TgarSecurityPrivileges(spView) : TgarSecurityPrivileges(0));
    }
    if (L.Kind == "print") {
      const std::string Key = L.Name.empty() ? "(unnamed):" + L.Parent->Name : L.Name;
      ASSERT_TRUE(D.Prints.count(Key));
      const auto& [Under, Caption, Id] = D.Prints.at(Key);
      EXPECT_EQ(I->ObjectID(), Id);
      EXPECT_EQ(I->Caption(), Caption.substr(1, Caption.size() - 2));
      EXPECT_EQ(I->ParentItem()->Name(), Under);
    }
    if (L.Kind != "link") {
      EXPECT_NE(I->ObjectGUID(), GUID_NULL);
      EXPECT_TRUE(Ids.insert(I->ObjectID()).second) << I->ObjectID() << " twice";
    }
    if (auto* V = dynamic_cast<TgarApplicationViewTreeItem*>(I)) {
      EXPECT_EQ(V->Hidden(), L.Hidden);
    }
    // The frame the listing names, except the special offers' view that this program opens instead.
    if (!L.Frame.empty() && L.Name != "adCommissionSPO") {
      if (auto* E = dynamic_cast<TgarApplicationExecutive*>(I)) {
        EXPECT_EQ(E->ExecutiveFrame(), L.Frame);
      }
      if (auto* Doc = dynamic_cast<TgarApplicationDocument*>(I)) {
        EXPECT_EQ(Doc->EditFrame(), L.Frame);
      }
    }
  }
  EXPECT_GT(Checked, 640);
}

// The order book document's categories, which the order books' module declares for both sides,
// carry the design's ids and captions (the print forms are stored under them).
TEST(ReferenceBookTrees, TheOrderBooksPrintCategoriesHaveTheDesignsIds) {
  const TDesign D = ReadDesign();
  std::vector<TprotSecurityObject> Shared(std::begin(protOrderBook::PrintCategories), std::end(protOrderBook::PrintCategories));
  Shared.push_back(protOrderBook::apReportExecutionAgent);
  int UnderTheBook = 0;
  for (const auto& [Name, Row] : D.Prints) {
    const auto& [Under, Caption, Id] = Row;
    if (Under != "adOrderBook" && Name != "apReportExecutionAgent") continue;
    UnderTheBook += Under == "adOrderBook";
    auto It = std::find_if(Shared.begin(), Shared.end(), [&](const TprotSecurityObject& C) { return Name == C.Name; });
    ASSERT_NE(It, Shared.end()) << Name;
    EXPECT_EQ(It->GUID, Id) << Name;
    EXPECT_EQ(It->Caption, Caption.substr(1, Caption.size() - 2)) << Name;
  }
  EXPECT_EQ(UnderTheBook, 10);
  EXPECT_EQ(std::size(protOrderBook::PrintCategories), 10u);
}

TEST(ReferenceBookTrees, ItemsOthersReferToKeepTheirIdsFramesAndModes) {
  TvkcReferenceBookData Vkc;
  TvkoReferenceBookData Vko;
  const struct {
    bool Tourism;
    const char *Name, *Id, *Frame;
    int Mode;  // -1: not a document
    bool Security;
  } Cases[] = {
      {true, "adPartner", protSecurity::adPartner.GUID, "TvkcPartnerEditFrame", dmShow, true},
      {true, "adJuridicalPerson", protSecurity::adJuridicalPerson.GUID, "TvkcJuridicalPersonEditFrame", dmShow, true},
      {true, "adBank", protSecurity::adBank.GUID, "TvkcBankEditFrame", dmShow, true},
      {true, "adPerson", protSecurity::adPerson.GUID, "TvkcPersonEditFrame", dmShow, true},
      {true, "adHotelTariff", protTariff::adHotelTariff.GUID, "TvkcHotelTariffEditFrame", dmShow, true},
      {true, "asdHotelTariffLine", protTariff::asdHotelTariffLine, "", dmInplace, false},
      {true, "asdHotelTariffLineRate", protTariff::asdHotelTariffLineRate, "", dmInplace, false},
      {true, "adHotelSPO", "{3B7D51C0-6A2E-4F19-8C4D-0E5A9B1C7D21}", "TvkcSPOViewFrame", dmShow, false},
      {true, "adDiscountSPO", "{3B7D51C0-6A2E-4F19-8C4D-0E5A9B1C7D27}", "TvkcSPOViewFrame", dmShow, false},
      {true, "aePartner", "{2C6A8E14-5B3D-4F71-9A0E-7D1C3B5E9F11}", "TvkcPartnerViewFrame", -1, false},
      {true, "aePerson", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E66}", "TvkcPersonViewFrame", -1, false},
      {true, "aeSeason", "{3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E20}", "TvkcSeasonViewFrame", -1, true},
      {true, "aeTour", "{3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E3F}", "TvkcTourViewFrame", -1, true},
      {true, "afReferenceBooks", "{3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E01}", "", -1, true},
      {false, "adTranspContract", protTranspContract::adTranspContract.GUID, "TvkoTranspContractEditFrame", dmShow, true},
      {false, "asdSeatQuota", protTranspContract::asdSeatQuota, "", dmInplace, false},
      {false, "aeTranspContract", "{5ECF4FD4-8500-42DB-9D09-F0E6B7D01F20}", "TvkoTranspContractViewFrame", -1, false},
      {false, "asoHotelContract", "{3A9E6C21-4F7B-4D18-9B2E-5C0D8A7F1E44}", "", -1, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TgarApplicationItem* I = C.Tourism ? Vkc.Item(C.Name) : Vko.Item(C.Name);
    ASSERT_NE(I, nullptr);
    EXPECT_EQ(I->ObjectID(), C.Id);
    EXPECT_EQ(I->IsSecurityObject(), C.Security);
    if (auto* D = dynamic_cast<TgarApplicationDocument*>(I)) {
      EXPECT_EQ(D->EditFrame(), C.Frame);
      EXPECT_EQ(int(D->DisplayMode()), C.Mode);
    } else if (auto* E = dynamic_cast<TgarApplicationExecutive*>(I)) {
      EXPECT_EQ(E->ExecutiveFrame(), C.Frame);
    }
  }
  // The tourism module's security objects are those the server grants privileges on.
  for (const TprotSecurityObject& S : protSecurity::TourismReferenceBookObjects()) {
    TgarApplicationItem* I = Vkc.Item(S.Name) ? Vkc.Item(S.Name) : Vko.Item(S.Name);
    ASSERT_NE(I, nullptr) << S.Name;
    EXPECT_EQ(I->ObjectID(), S.GUID) << S.Name;
  }
  // The cards' module finds the persons' document among its components.
  EXPECT_EQ(Vkc.FindComponent("adPerson"), Vkc.Item("adPerson"));
}

TEST(ReferenceBookTrees, IdsWithoutAGivenGUIDAreNameBasedAndFixed) {
  const std::string A = DerivedObjectID("vkcReferenceBookData", "adSeason");
  EXPECT_EQ(A, DerivedObjectID("vkcReferenceBookData", "adSeason"));
  EXPECT_NE(A, DerivedObjectID("vkoReferenceBookData", "adSeason"));
  // A version 5 (name-based, SHA-1) UUID of the RFC's variant.
  ASSERT_EQ(A.size(), 38u);
  EXPECT_EQ(A[15], '5');
  EXPECT_NE(std::string("89AB").find(A[20]), std::string::npos) << A;
  TvkcReferenceBookData Vkc;
  EXPECT_EQ(Vkc.Item("adSeason")->ObjectID(), A);
  // The fixed value (any RFC 4122 name-based generator gives it): privileges stored by it must
  // find the item in every later version.
  EXPECT_EQ(A, "{BB6FC4B9-ABE1-5761-8C80-EBE5A3A3857C}");
}

TEST(ReferenceBookTrees, TheListingReaderRefusesWhatItCannotRead) {
  const struct {
    const char* Text;
    const char* Message;
  } Cases[] = {
      {"folder afX \"X\"\n", "строка 1: module и suite только на верхнем уровне"},
      {"module amX\n   view aeX\n", "строка 2: отступ не кратен двум"},
      {"module amX\n    view aeX\n", "строка 2: отступ глубже родителя"},
      {"module amX\n  widget aeX\n", "строка 2: неизвестный вид элемента: widget"},
      {"module amX\n  view aeX id=nonsense\n", "строка 2: не GUID: nonsense"},
      {"module amX\n  view aeX \"A\" \"B\" \"C\"\n", "строка 2: третий текст в кавычках"},
      {"module amX\n  view aeX \"A\n", "строка 2: нет закрывающей кавычки"},
      {"module amX\n  doc adX actions=view,fly\n", "строка 2: неизвестное действие: fly"},
      {"module amX\n  doc adX mode=float\n", "строка 2: неизвестный режим: float"},
      {"module amX\n  sec asoX priv=many\n", "строка 2: не число: many"},
      {"module amX\n  view aeX colour=red\n", "строка 2: неизвестное слово: colour=red"},
  };
  for (const auto& C : Cases) {
    try {
      ParseApplicationTree(C.Text);
      ADD_FAILURE() << C.Text;
    } catch (const EvkcTreeDeclarationError& E) {
      EXPECT_EQ(std::string(E.what()), C.Message);
    }
  }
  // An id used twice and a parent the framework refuses end the build with the line.
  TComponent Owner;
  Owner.SetName("amTest");
  EXPECT_THROW(BuildApplicationTree(Owner, ParseApplicationTree("module amA\n  view aeA id={11111111-2222-3333-4444-555555555555}\n"
                                                                 "  view aeB id={11111111-2222-3333-4444-555555555555}\n")),
               EvkcTreeDeclarationError);
  TComponent Other;
  EXPECT_THROW(BuildApplicationTree(Other, ParseApplicationTree("module amA\n  doc adA\n    view aeA\n")), EvkcTreeDeclarationError);
  EXPECT_THROW(BuildApplicationTree(Other, ParseApplicationTree("module amB\n  link aplX to=aeMissing\n")), EvkcTreeDeclarationError);
}

TEST(ReferenceBookTrees, TheNavigationOffersNoDeadEntry) {
  RegisterClassFactory("TTestOpenableViewFrame", typeid(void), [](void*) -> void* { return nullptr; });
  TComponent Owner;
  Owner.SetName("testData");
  const TvkcBuiltTree Tree = BuildApplicationTree(Owner, ParseApplicationTree(R"(
module amTest
  folder afOpens "Открывается"
    view aeOpens "Вид" frame=TTestOpenableViewFrame
    view aeDead "Без фрейма" frame=TMissingViewFrame
    view aeNoFrame "Без класса"
      doc adNoFrame
  folder afEmpty "Пусто"
    folder afInner "Внутри"
      view aeInner "Вид" frame=TMissingViewFrame
  folder afHidden "Скрыта" hidden
    view aeHiddenOpens "Вид" frame=TTestOpenableViewFrame
  folder afLinked "Ссылка"
    link aplOpens to=aeOpens
  folder afDeadLink "Пустая ссылка"
    link aplDead to=aeDead
)"));
  HideUnopenableItems(Tree);
  const struct {
    const char* Name;
    bool Hidden;
  } Cases[] = {{"afOpens", false},   {"aeOpens", false},  {"aeDead", true},         {"aeNoFrame", true},
               {"afEmpty", true},    {"afInner", true},   {"aeInner", true},        {"afHidden", true},
               {"aeHiddenOpens", false}, {"afLinked", false}, {"afDeadLink", true}};
  for (const auto& C : Cases) {
    auto* V = dynamic_cast<TgarApplicationViewTreeItem*>(Tree.Find(C.Name));
    ASSERT_NE(V, nullptr) << C.Name;
    EXPECT_EQ(V->Hidden(), C.Hidden) << C.Name;
  }
  // The document of a view that cannot open is still found (privileges and print forms name it).
  EXPECT_NE(Tree.Find("adNoFrame"), nullptr);
  UnregisterClassFactory("TTestOpenableViewFrame");
}

TEST(ReferenceBookTrees, WithoutTheRightToCreatePersonalCardsNoneIsMadeOrCopied) {
  TvkcReferenceBookData Vkc;
  auto* Cards = dynamic_cast<TgarApplicationDocument*>(Vkc.Item("adPersonalCard"));
  ASSERT_NE(Cards, nullptr);
  ASSERT_TRUE(Cards->IsActionAllowed(adaNew));
  Vkc.DataModuleCreate();  // no user holds privilege 1 on asoPersonalCardCreate here
  EXPECT_FALSE(Cards->IsActionAllowed(adaNew));
  EXPECT_FALSE(Cards->IsActionAllowed(adaCopy));
  EXPECT_TRUE(Cards->IsActionAllowed(adaView));
  EXPECT_TRUE(Cards->IsActionAllowed(adaEdit));
}

// What the listings put below the items other modules declare is made below those modules' items,
// as the design lists it (caption, frame, id), and owned by their modules; an item the other
// module declares already is not made again, but what stands below it is placed below it.
TEST(ReferenceBookTrees, TheItemsBelowOtherModulesItemsArePlacedBelowThem) {
  const TDesign D = ReadDesign();
  // The other modules with their items of the listings' names (the order books' module declares
  // the book, its private customer and a guarded action itself).
  std::map<std::string, std::unique_ptr<TComponent>> Modules;
  std::map<std::string, TgarApplicationItem*> Hosts;  // the listing's name -> the host item
  std::set<std::string> Below;
  const struct {
    std::string_view Text;
    const char* Owner;
  } Listings[] = {{VkcReferenceBookTreeText(), "vkcReferenceBookData"}, {VkoReferenceBookTreeText(), "vkoReferenceBookData"}};
  TgarApplicationDocument* Book = nullptr;
  for (const auto& L : Listings) {
    const std::vector<TvkcTreeNode> Roots = ParseApplicationTree(L.Text);
    std::function<void(const std::vector<TvkcTreeNode>&)> Walk = [&](const std::vector<TvkcTreeNode>& Nodes) {
      for (const TvkcTreeNode& N : Nodes) {
        if (N.Elsewhere.empty()) {
          Walk(N.Children);
          continue;
        }
        const std::string Host = ElsewhereHostName(N);
        const std::string ModuleName = Host.substr(0, Host.find('.'));
        auto& M = Modules[ModuleName];
        if (!M) {
          M = std::make_unique<TComponent>();
          M->SetName(ModuleName);
        }
        auto* Module = new TvkcApplicationModule(M.get());
        TgarApplicationItem* H = N.Kind == "doc" ? static_cast<TgarApplicationItem*>(new TgarApplicationDocument(M.get()))
                                                 : new TgarApplicationExecutive(M.get());
        H->SetName(Host.substr(Host.find('.') + 1));
        if (N.Kind == "doc") {
          auto* View = new TgarApplicationExecutive(M.get());
          View->SetParentItem(Module);
          H->SetParentItem(View);
        } else {
          H->SetParentItem(Module);
        }
        Hosts[N.Name] = H;
        if (N.Name == "aeOrderBook") {
          Book = new TgarApplicationDocument(M.get());
          Book->SetName("adOrderBook");
          Book->SetParentItem(H);
          auto* Person = new TgarApplicationSubDocument(M.get());
          Person->SetName("asdOrderBookPerson");
          Person->SetParentItem(Book);
          auto* Comment = new TgarApplicationSecurityObject(M.get());
          Comment->SetName("asoOrderBookComment");
          Comment->SetParentItem(H);
        }
        PlaceListedItems(*H, Roots, L.Owner, N.Name);
        // A second placing makes nothing.
        EXPECT_TRUE(PlaceListedItems(*H, Roots, L.Owner, N.Name).empty()) << N.Name;
      }
    };
    Walk(Roots);
    std::set<std::string> Roots2;
    const std::set<std::string> Names = Elsewhere(L.Text, Roots2);
    Below.insert(Names.begin(), Names.end());
  }
  ASSERT_NE(Book, nullptr);
  // The book's own items are not made twice; what the listing puts below the book stands below it.
  EXPECT_EQ(std::count_if(Book->GetChildren().begin(), Book->GetChildren().end(),
                          [](const TgarApplicationItem* C) { return C->Name() == "asdOrderBookPerson"; }),
            1);
  int Checked = 0;
  for (const auto& P : D.Items) {
    const TListed& L = *P;
    if (L.Name.empty() || !Below.count(L.Name) || Hosts.count(L.Name)) continue;
    SCOPED_TRACE(L.Tree + " line " + std::to_string(L.Line) + " " + L.Kind + " " + L.Name);
    TgarApplicationItem* I = nullptr;
    for (const auto& [Name, M] : Modules)
      if (!I) I = dynamic_cast<TgarApplicationItem*>(M->FindComponent(L.Name));
    ASSERT_NE(I, nullptr);
    // Below the host of its listed item (the design lists a view's items after the view).
    const TListed* Root = L.Parent;
    while (Root && !Hosts.count(Root->Name)) Root = Root->Parent;
    TgarApplicationItem* Host = Root ? Hosts.at(Root->Name) : nullptr;
    for (const auto& [Name, H] : Hosts)
      if (!Host && IsBelow(I, H) && (!L.Parent || H->Name() != L.Parent->Name)) Host = H;
    ASSERT_NE(Host, nullptr);
    ++Checked;
    EXPECT_EQ(KindOf(I), L.Kind);
    EXPECT_TRUE(IsBelow(I, Host)) << "below " << Host->Name();
    // The host module's own.
    if (I == Book || I->Name() == "asdOrderBookPerson" || I->Name() == "asoOrderBookComment") continue;
    if (L.Parent && Root && L.Parent != Root && !L.InViewList) {
      EXPECT_EQ(I->ParentItem()->Name(), L.Parent->Name);
    }
    if (!L.Caption.empty()) {
      EXPECT_EQ(I->Caption(), L.Caption);
    }
    if (auto* Doc = dynamic_cast<TgarApplicationDocument*>(I); Doc && !L.Frame.empty() && Doc != Book) {
      EXPECT_EQ(Doc->EditFrame(), L.Frame);
    }
    if (L.Kind == "print") {
      EXPECT_EQ(I->ObjectID(), std::get<2>(D.Prints.at(L.Name)));
    } else if (const TprotSecurityObject* S = protSecurity::FindSecurityObject(L.Name)) {
      EXPECT_EQ(I->ObjectID(), S->GUID);
    } else {
      // The id the reference-book module's own listing gives: it never changes.
      EXPECT_EQ(I->ObjectID(), DerivedObjectID(L.Tree, L.Name));
    }
    if (L.Kind == "sec") {
      EXPECT_EQ(I->DefaultPrivileges(), TgarSecurityPrivileges(spView));
    }
  }
  // adHotel's ten sub-documents, the currency words, the reservation variant, the book's sub-documents
  // (its tourists and e-vouchers among them), documents and guarded actions, the availability
  // request's orders, the invoices' and payments' documents.
  EXPECT_GT(Checked, 150);
  for (const char* Name : {"asdHotelRoomCategory", "asdTourist", "asdEVoucher", "asdEVoucherTourist", "asoOrderRewardCost",
                           "adTourist", "adNewOrderBookFromClipBoard", "asdCurrInWords", "adReservationVariant"})
    EXPECT_TRUE(std::any_of(Modules.begin(), Modules.end(), [&](const auto& M) { return M.second->FindComponent(Name); }))
        << Name;
}
