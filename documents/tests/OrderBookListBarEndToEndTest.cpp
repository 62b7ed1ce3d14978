// The order book list's tool bar on the desktop: "Действия" offers a new book and the commands on the
// focused book (the button stayed disabled, the commands being under "Вид" alone).
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/pulActions.h"
#include "controls/pulBar.h"
#include "controls/pulFormRender.h"
#include "documents/vkoOrderBookView.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "testkit/DesktopTestKit.h"

namespace {

TpulBarButton* Button(TbifDesktopForm* D, const char* Name) { return D->findChild<TpulBarButton*>(Name); }

// The bar's state as the desktop brings it up to date while the user works.
void UpdateBar(TbifDesktopForm* D) {
  if (TpulBarButton* B = Button(D, "bbDocumentActions"))
    if (auto* A = qobject_cast<TpulCustomAction*>(B->Action())) A->Update();
}

}  // namespace

TEST(OrderBookListBarEndToEnd, ANewBookAndTheFocusedBooksCommandsAreOnTheBar) {
  TClientOnStandIn Client(u"manager");
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  auto* List = OpenNavView<TvkoOrderBookView>(D, "Заказы");
  ASSERT_NE(List, nullptr);
  SetParam(List, "DocNumbers", Variant("2001-2003"));
  ASSERT_TRUE(List->SetActivePage(List->tsView));
  ASSERT_TRUE(WaitUntil([&] { return List->DataSet()->Active() && List->DataSet()->RecordCount() == 3 && D->isEnabled(); }));
  UpdateBar(D);
  TpulBarButton* Actions = Button(D, "bbDocumentActions");
  ASSERT_NE(Actions, nullptr);
  EXPECT_TRUE(Actions->Visible());
  EXPECT_TRUE(Actions->Enabled()) << "the commands on the focused book";
  std::vector<std::string> Offered;
  TpulBarItem* New = nullptr;
  ASSERT_NE(Actions->DropDownMenu(), nullptr);
  for (TpulBarItemLink* L : Actions->DropDownMenu()->ItemLinks()->Links())
    if (L->Item()->Visible()) {
      Offered.push_back(L->Item()->Caption());
      if (L->Item()->Caption() == "Новая заявка") New = L->Item();
    }
  ASSERT_FALSE(Offered.empty());
  EXPECT_EQ(Offered.front(), "Новая заявка");
  for (const char* Command : {"Проверить заявку", "Аннулировать", "Печать заявки"})
    EXPECT_NE(std::find(Offered.begin(), Offered.end(), Command), Offered.end()) << Command;
  ASSERT_NE(New, nullptr);
  EXPECT_TRUE(New->Enabled());
  D->resize(1200, 700);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "OrderBookListBar").empty());
  // "Новая заявка" there makes a new book in its editor.
  TgarEditFrame* Before = List->LastEditor();
  New->Click();
  ASSERT_TRUE(WaitUntil([&] { return List->LastEditor() != nullptr && List->LastEditor() != Before; }));
  auto* Editor = dynamic_cast<TvkoOrderBookEditFrame*>(List->LastEditor());
  ASSERT_NE(Editor, nullptr);
  EXPECT_EQ(Editor->Book().BookFrame().State(), TpulDataFrameState::dsNew);
  Editor->Close();
}
