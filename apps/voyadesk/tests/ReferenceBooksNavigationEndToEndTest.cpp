// The desktop's navigation over the reference-book trees: the tourism reference books and the tour
// operator's contracts are offered in the groups of their folders with their captions, every view
// the trees can open is there, nothing else of the trees is, no group is empty, and a caption the
// column cuts is whole in its hint. The manager's desktop is rendered with the groups open.
#include <gtest/gtest.h>

#include <QApplication>

#include <functional>
#include <map>
#include <set>

#include "connection/ui/tests/DialogAnswers.h"
#include "controls/pulFormRender.h"
#include "framework/desktop/bifNavBar.h"
#include "runtime/pulClassRegistry.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulCaptionsFit.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "controls/grid/garDataGrid.h"
#include "framework/desktop/garDesktopData.h"
#include "framework/ui/garWinAppFramework.h"
#include "tourism/common/vkcApplicationTree.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "tourism/common/vkcReferenceBookTree.h"
#include "tourism/common/vkoCommonDm.h"
#include "tourism/common/vkoReferenceBookDm.h"

namespace {

// Group caption -> item captions, as the navigation bar shows them.
std::map<std::string, std::vector<std::string>> Menu(TbifDesktopForm* D) {
  std::map<std::string, std::vector<std::string>> Groups;
  for (TbifNavBarGroup* G : D->bifNavBarFrame->nbMenu->Groups()) {
    if (G->isHidden()) continue;
    auto& Items = Groups[G->Caption()];
    for (int I = 0; I < G->LinkCount(); ++I) Items.push_back(G->Link(I)->Caption());
  }
  return Groups;
}

// The views of a tree that the desktop may offer: shown and opening a registered frame, with the
// caption of the folder they stand in.
void OpenableViews(TgarApplicationItem* Item, std::multimap<std::string, std::string>& Out) {
  for (TgarApplicationItem* C : Item->GetChildren()) {
    if (auto* V = dynamic_cast<TgarApplicationViewTreeItem*>(C); V && V->Hidden()) continue;
    if (auto* E = dynamic_cast<TgarApplicationExecutive*>(C)) {
      if (IsClassRegistered(E->ExecutiveFrame()) && dynamic_cast<TgarApplicationFolder*>(E->ParentItem()))
        Out.emplace(E->ParentItem()->Caption(), E->Caption());
      continue;
    }
    OpenableViews(C, Out);
  }
}

bool Contains(const std::vector<std::string>& List, const std::string& Item) {
  return std::find(List.begin(), List.end(), Item) != List.end();
}

}  // namespace

TEST(ReferenceBooksNavigation, TheTourismReferenceBooksAreOfferedInTheirFoldersWithNoDeadOrEmptyEntry) {
  TDialogScript Script;
  TClientOnStandIn Client(u"manager");
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  SettleDesktop(D);
  const auto Groups = Menu(D);
  // What a tour operator's employee finds, group by group.
  const std::map<std::string, std::vector<std::string>> Expected = {
      {"Общие", {"Сезоны", "Календари", "Типы туристов", "Должности"}},
      {"Валюты", {"Валюты", "Типы курсов валют"}},
      {"География", {"География", "Порты"}},
      {"Структура организации", {"Организации", "Сотрудники"}},
      {"Партнеры", {"Партнеры", "Группы партнеров", "Типы партнеров"}},
      {"Услуги", {"Услуги", "Типы услуг", "Наборы дополнительных услуг"}},
      {"Объекты размещения",
       {"Объекты размещения", "Варианты размещения в номере", "Группы объектов размещения", "Категории объектов размещения",
        "Типы объектов размещения", "Типы номеров", "Пакеты проживания", "Статусы объектов размещения"}},
      {"Транспорт", {"Рейсы", "Классы мест", "Транспортные средства", "Типы транспорта"}},
      {"Трансферы", {"Трансферы", "Зоны трансферов", "Классы трансферов"}},
      {"Туры", {"Туры"}},
      {"Тарифы", {"Тарифы объектов размещения"}},
      {"Финансовые справочники", {"Банки", "Юридические лица", "Физические лица"}},
      {"Работа с договорами", {"Договоры по перевозке"}},
  };
  for (const auto& [Group, Items] : Expected) {
    ASSERT_TRUE(Groups.count(Group)) << Group;
    for (const std::string& I : Items) EXPECT_TRUE(Contains(Groups.at(Group), I)) << Group << ": " << I;
  }
  // Every view of the two trees that opens is offered under its folder's caption, and a group of
  // the trees offers nothing else.
  std::multimap<std::string, std::string> Views;
  OpenableViews(GetVkcReferenceBookData().amOptions, Views);
  TvkoReferenceBookData& Operator = GetVkoReferenceBookData();
  for (TgarApplicationItem* M : {static_cast<TgarApplicationItem*>(Operator.amReferenceBook), static_cast<TgarApplicationItem*>(Operator.amOptions),
                                 static_cast<TgarApplicationItem*>(Operator.amPriceLists)})
    OpenableViews(M, Views);
  std::set<std::string> TreeGroups;
  for (const auto& [Group, View] : Views) {
    TreeGroups.insert(Group);
    ASSERT_TRUE(Groups.count(Group)) << Group;
    EXPECT_TRUE(Contains(Groups.at(Group), View)) << Group << ": " << View;
  }
  for (const std::string& Group : TreeGroups)
    EXPECT_EQ(Groups.at(Group).size(), Views.count(Group)) << Group;
  EXPECT_EQ(TreeGroups.size(), Expected.size());
  // No empty group at all, and a cut caption shows whole in the item's hint.
  for (TbifNavBarGroup* G : D->bifNavBarFrame->nbMenu->Groups()) {
    if (G->isHidden()) continue;
    EXPECT_GT(G->LinkCount(), 0) << G->Caption();
    for (int I = 0; I < G->LinkCount(); ++I) {
      TbifNavBarItem* Item = G->Link(I);
      EXPECT_FALSE(Item->Caption().empty()) << G->Caption();
      EXPECT_EQ(Item->toolTip().toStdString(), Item->Caption());
    }
  }
  // A reference book opens from its entry.
  TbifNavBarItem* Banks = NavItem(D, "Банки");
  ASSERT_NE(Banks, nullptr);
  ASSERT_TRUE(Banks->isEnabled());
  Banks->click();
  EXPECT_TRUE(WaitUntil([&] { return D->GetCurrentFrame() != nullptr && D->isEnabled(); }));
  // Its list shows every code, name and account whole (the declared widths had cut the codes).
  auto* View = dynamic_cast<TgarProviderViewFrame*>(D->GetCurrentFrame());
  ASSERT_NE(View, nullptr);
  ASSERT_TRUE(WaitUntil([&] {
    return !View->Grid->Levels().empty() && View->DataSet()->Active() && View->DataSet()->RecordCount() >= 3;
  }));
  QApplication::processEvents();
  ExpectTextsFitTheirColumns(*View->Grid->Levels()[0]->View());
  // The groups of the reference books open, for the render.
  for (TbifNavBarGroup* G : D->bifNavBarFrame->nbMenu->Groups())
    G->SetExpanded(TreeGroups.count(G->Caption()) > 0 && G->Caption() != "Объекты размещения");
  D->resize(1100, 1500);
  QApplication::processEvents();
  // A group's caption is drawn whole, or cut with "…" and whole in the header's hint.
  for (TbifNavBarGroup* G : D->bifNavBarFrame->nbMenu->Groups()) {
    if (G->isHidden()) continue;
    const QString Whole = QString::fromStdString(G->Caption()), Shown = G->ShownCaption();
    EXPECT_LE(G->Header()->fontMetrics().horizontalAdvance(Shown), G->Header()->width()) << G->Caption();
    if (Shown == Whole) {
      EXPECT_TRUE(G->Header()->toolTip().isEmpty()) << G->Caption();
      continue;
    }
    EXPECT_TRUE(Shown.endsWith(QChar(0x2026)) && Whole.startsWith(Shown.chopped(1))) << G->Caption() << ": " << Shown.toStdString();
    EXPECT_EQ(G->Header()->toolTip(), Whole);
  }
  EXPECT_FALSE(RenderWidgetToPng(D, "DesktopReferenceBooks").empty());
  EXPECT_TRUE(Script.Seen.empty());
}

// The reference books hang in the tourism layer's settings folder below the desktop's setup suite,
// which is everyone's: every reference book the manager is offered opens (a suite gives nothing by
// default and this program keeps no server rights of single objects, so with the suite's default
// every one of them was disabled). What the listings put below
// the items other modules declare stands below those items, and the notices' links are pointed.
TEST(ReferenceBooksNavigation, TheReferenceBooksHangBelowTheSetupSuiteAndStayTheManagers) {
  TDialogScript Script;
  TClientOnStandIn Client(u"manager");
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  SettleDesktop(D);
  TgarDesktopData* Desktop = DesktopData();
  ASSERT_NE(Desktop, nullptr);
  TvkcCommonData* Common = vkcCommonData();
  ASSERT_NE(Common, nullptr);
  EXPECT_EQ(Common->afOptions->TreeParent(), Desktop->asSetup);
  EXPECT_EQ(Common->afOptions->Caption(), "Вояжник");
  EXPECT_EQ(Common->afOptions->ObjectID(), "{5E4AD60C-2475-40A7-84D5-C0E496443119}");
  EXPECT_EQ(GetVkcReferenceBookData().Item("afReferenceBooks")->TreeParent(), Common->afOptions);
  EXPECT_EQ(vkoCommonData()->afOptions->TreeParent(), Common->afOptions);
  EXPECT_EQ(GetVkoReferenceBookData().Item("aeTouragencyNetwork")->TreeParent(), vkoCommonData()->afOptions);
  EXPECT_TRUE(Desktop->asSetup->IsGranted(spView));
  EXPECT_TRUE(GetVkcReferenceBookData().Item("aeSeason")->IsGranted(spView));
  for (const char* Caption : {"Сезоны", "Партнеры", "Объекты размещения", "Туры", "Тарифы объектов размещения", "Банки",
                              "Договоры по перевозке"}) {
    TbifNavBarItem* Item = NavItem(D, Caption);
    ASSERT_NE(Item, nullptr) << Caption;
    EXPECT_TRUE(Item->isEnabled()) << Caption;
  }
  // Every item the listings put below another module's item is in the session's tree, below it.
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  int Found = 0;
  for (std::string_view Listing : {VkcReferenceBookTreeText(), VkoReferenceBookTreeText()}) {
    std::function<void(const std::vector<TvkcTreeNode>&, TgarApplicationItem*)> Walk =
        [&](const std::vector<TvkcTreeNode>& Nodes, TgarApplicationItem* Host) {
          for (const TvkcTreeNode& N : Nodes) {
            TgarApplicationItem* Below = Host;
            if (!N.Elsewhere.empty()) {
              Below = FindAttachedItem(Framework, ElsewhereHostName(N));
              EXPECT_NE(Below, nullptr) << ElsewhereHostName(N);
            } else if (Host && !N.Name.empty()) {
              TgarApplicationItem* I = FindAttachedItem(Framework, N.Name);
              ASSERT_NE(I, nullptr) << N.Name;
              bool Under = false;
              for (TgarApplicationItem* P = I->TreeParent(); P; P = P->TreeParent()) Under = Under || P == Host;
              // Below the host, unless yet another module declares it (the order books declare the
              // payments' guarded actions with theirs).
              EXPECT_TRUE(Under || I->Owner() != Host->Owner()) << N.Name << " below " << Host->Name();
              ++Found;
            }
            if (Below || N.Elsewhere.empty()) Walk(N.Children, Below);
          }
        };
    Walk(ParseApplicationTree(Listing), nullptr);
  }
  EXPECT_GT(Found, 150);
  EXPECT_EQ(FindAttachedItem(Framework, "asdEVoucher")->TreeParent()->Owner()->Name(), "vkoOrderBookModule");
  EXPECT_EQ(FindAttachedItem(Framework, "asdHotelRoomCategory")->TreeParent(), FindAttachedItem(Framework, "bifDesktopModule.adHotel"));
  // The framework's notices open in the tour operator's view; the links stand for the two views.
  auto* Notices = dynamic_cast<TgarApplicationExecutive*>(FindAttachedItem(Framework, "garClientAddonData.aeNoticeInternal"));
  ASSERT_NE(Notices, nullptr);
  EXPECT_EQ(Notices->ExecutiveFrame(), "TvkoNoticeInternalViewFrame");
  auto* NoticeLink = dynamic_cast<TgarApplicationLink*>(GetVkoReferenceBookData().Item("aplNoticeInternal"));
  auto* MessageLink = dynamic_cast<TgarApplicationLink*>(GetVkoReferenceBookData().Item("aplMessageInternal"));
  ASSERT_TRUE(NoticeLink && MessageLink);
  EXPECT_EQ(NoticeLink->Link(), Notices);
  EXPECT_EQ(MessageLink->Link(), FindAttachedItem(Framework, "garClientAddonData.aeMessageInternal"));
  EXPECT_TRUE(Script.Seen.empty());
}
