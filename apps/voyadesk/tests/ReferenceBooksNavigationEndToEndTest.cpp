// The desktop's navigation over the reference-book trees: the tourism reference books and the tour
// operator's contracts are offered in the groups of their folders with their captions, every view
// the trees can open is there, nothing else of the trees is, no group is empty, and a caption the
// column cuts is whole in its hint. The manager's desktop is rendered with the groups open.
#include <gtest/gtest.h>

#include <QApplication>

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
#include "tourism/common/vkcReferenceBookDm.h"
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
  EXPECT_FALSE(RenderWidgetToPng(D, "DesktopReferenceBooks").empty());
  EXPECT_TRUE(Script.Seen.empty());
}
