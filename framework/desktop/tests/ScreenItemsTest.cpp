// What the automation interface tells a driving program of the screen: every shown widget with its
// text and place, the tabs of a tab bar, the cells and headers of a list on view, the focus and the
// disabled mark; a widget out of its scroll area's view is left out.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "framework/desktop/bifAutomation.h"
#include "framework/desktop/bifScreenItems.h"

namespace {

std::vector<std::vector<std::string>> Lines(const std::string& Text) {
  std::vector<std::vector<std::string>> Result;
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);) {
    std::vector<std::string> F;
    std::istringstream Fields(Line);
    for (std::string Field; std::getline(Fields, Field, '\t');) F.push_back(Field);
    if (!Line.empty() && Line.back() == '\t') F.emplace_back();
    Result.push_back(F);
  }
  return Result;
}

const std::vector<std::string>* Find(const std::vector<std::vector<std::string>>& L, const std::string& Kind, const std::string& Text) {
  for (const auto& F : L)
    if (F.size() == 10 && F[0] == Kind && F[7] == Text) return &F;
  return nullptr;
}

}  // namespace

TEST(ScreenItems, ShownWidgetsTabsAndCellsAreToldWithTheirPlacesTextsAndMarks) {
  QWidget Window;
  Window.setWindowTitle("Заявка [новый]");
  auto* Layout = new QVBoxLayout(&Window);
  auto* Label = new QLabel("Тур:", &Window);
  auto* Button = new QPushButton("&Сохранить", &Window);
  Button->setObjectName("bSave");
  auto* Off = new QPushButton("Удалить", &Window);
  Off->setEnabled(false);
  auto* Tabs = new QTabBar(&Window);
  Tabs->addTab("Общее");
  Tabs->addTab("Заказы\tвсе");
  QStandardItemModel Model(2, 2);
  Model.setHorizontalHeaderLabels({"Имя туриста", "Дата рождения"});
  Model.setItem(0, 0, new QStandardItem("Orlov Petr"));
  Model.setItem(0, 1, new QStandardItem("12.03.1980"));
  auto* Tree = new QTreeView(&Window);
  Tree->setModel(&Model);
  auto* Scroll = new QScrollArea(&Window);
  auto* Content = new QWidget;
  Content->setFixedSize(300, 2000);
  auto* Far = new QPushButton("Далеко внизу", Content);
  Far->move(10, 1900);
  Scroll->setWidget(Content);
  Scroll->setFixedHeight(100);
  for (QWidget* W : std::initializer_list<QWidget*>{Label, Button, Off, Tabs, Tree, Scroll}) Layout->addWidget(W);
  Window.resize(500, 600);
  Window.show();
  QApplication::processEvents();
  Button->setFocus();
  QApplication::processEvents();

  const auto L = Lines(ScreenItemsText(&Window));
  const std::string Id = std::to_string(Window.effectiveWinId());
  const auto* W = Find(L, "widget", "Заявка [новый]");
  ASSERT_NE(W, nullptr) << ScreenItemsText(&Window);
  EXPECT_EQ((*W)[8], Id);
  const auto* Save = Find(L, "widget", "Сохранить");
  ASSERT_NE(Save, nullptr);
  const QPoint At = Button->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ((*Save)[1], std::to_string(At.x()));
  EXPECT_EQ((*Save)[2], std::to_string(At.y()));
  EXPECT_EQ((*Save)[3], std::to_string(Button->width()));
  EXPECT_EQ((*Save)[5], "QPushButton");
  EXPECT_EQ((*Save)[6], "bSave");
  EXPECT_EQ((*Save)[9], "focus");
  ASSERT_NE(Find(L, "widget", "Удалить"), nullptr);
  EXPECT_EQ((*Find(L, "widget", "Удалить"))[9], "disabled");
  ASSERT_NE(Find(L, "widget", "Тур:"), nullptr);
  // A tab's text with a tab in it reads as a space; the current tab is marked.
  ASSERT_NE(Find(L, "tab", "Общее"), nullptr);
  EXPECT_EQ((*Find(L, "tab", "Общее"))[9], "current");
  EXPECT_NE(Find(L, "tab", "Заказы все"), nullptr);
  ASSERT_NE(Find(L, "header", "Дата рождения"), nullptr);
  EXPECT_EQ((*Find(L, "header", "Дата рождения"))[6], "1");
  const auto* Cell = Find(L, "cell", "12.03.1980");
  ASSERT_NE(Cell, nullptr);
  EXPECT_EQ((*Cell)[6], "0,1");
  const QRect R = Tree->visualRect(Model.index(0, 1));
  EXPECT_EQ((*Cell)[1], std::to_string(Tree->viewport()->mapToGlobal(R.topLeft()).x()));
  // Out of its scroll area's view.
  EXPECT_EQ(Find(L, "widget", "Далеко внизу"), nullptr);
  // The automation interface tells the same of every window shown.
  TbifApplication App;
  EXPECT_NE(App.ScreenItems().toStdString().find(Id), std::string::npos);
}
