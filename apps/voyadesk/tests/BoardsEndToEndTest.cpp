// A hotel contract's board from the desktop against the real stand-in: the contract list, its
// "Шахматка" command, the board with its rooms, "?" and "C" stays, a selection's details, the
// widening in days reloading the board, and "Обновить" asking the server only when it changed.
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "testkit/DesktopTestKit.h"
#include "testkit/TestServer.h"
#include "framework/desktop/bifClientApplication.h"
#include "connection/bifConnectionContext.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDataFrame.h"
#include "runtime/pulCodePage.h"
#include "controls/pulFormRender.h"
#include "boards/resources/vkcHotelContractResourceDlg.h"

namespace {

TvkcHotelContractResourceDialog* OpenBoard() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* B = qobject_cast<TvkcHotelContractResourceDialog*>(W); B && B->isVisible()) return B;
  return nullptr;
}

}  // namespace

TEST(BoardsEndToEnd, AHotelContractsBoardFromTheDesktop) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  TbifNavBarItem* Contracts = NavItem(D, "Договоры отелей");
  std::string Captions;
  for (TbifNavBarItem* I : D->bifNavBarFrame->nbMenu->Items()) Captions += I->Caption() + "; ";
  ASSERT_NE(Contracts, nullptr) << Captions;
  Contracts->click();
  auto* View = dynamic_cast<TgarProviderViewFrame*>(D->GetCurrentFrame());
  ASSERT_NE(View, nullptr);
  // The season and agency network contracts of the three demo hotels, Морская звезда's next season's,
  // one of each world hotel.
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active() && View->DataSet()->RecordCount() == 31; }));
  ASSERT_TRUE(View->DataSet()->Locate("Id", Variant(1), {}));
  auto* Button = View->findChild<QPushButton*>("btBoard");
  ASSERT_NE(Button, nullptr);
  // The list's wait window keeps the desktop disabled until it closes.
  ASSERT_TRUE(WaitUntil([&] { return Button->isEnabled(); }));
  QTest::mouseClick(Button, Qt::LeftButton);
  TvkcHotelContractResourceDialog* Board = OpenBoard();
  ASSERT_NE(Board, nullptr);
  EXPECT_EQ(Board->windowTitle(), "Шахматка: ДГ-2027/01 (Морская звезда)");
  TvkcHotelReservationGrid* Grid = Board->HotelGrid();
  // Quota 7: standard and sea-view rooms freely, standard rooms by the week; the summer block.
  EXPECT_EQ(Board->ResourceGridView->RowCount(), 4);
  EXPECT_EQ(Board->eBeginDate->date(), QDate(2026, 11, 1));
  EXPECT_EQ(Board->eEndDate->date(), QDate(2027, 11, 1));
  int Requests = 0, Cleanups = 0, SoldOut = 0;
  TgarDateIntervalItemStorage* S = Grid->GetItemStorage();
  for (int32_t I = 0; I < S->Count(); ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I))) {
      Requests += H->GetCaption() == "?";
      Cleanups += H->CleanupItem != nullptr;
      SoldOut += H->GetCaption() == "0" && H->QuotaQuantity > 0;
    }
  EXPECT_GT(Requests, 0) << "the January stop-sale of standard rooms is on request";
  EXPECT_GT(Cleanups, 10) << "weekly stays with a cleanup day after each";
  EXPECT_GT(SoldOut, 0);
  // The first free stay of standard rooms in June (an order of the demo books takes one room).
  const double June1 = 46539;
  TgarDateIntervalItem* Stay = nullptr;
  for (int32_t I = 0; I < S->Count() && !Stay; ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I)); H && H->BeginDate == June1 && H->RowId == 1)
      Stay = H;
  ASSERT_NE(Stay, nullptr);
  EXPECT_EQ(Stay->GetCaption(), "4");
  EXPECT_NEAR(Stay->GetBeginDate() - June1, 15.0 / 24, 1e-6) << "the summer check-in time of the hotel set";
  Grid->SelectItem(Stay->Id, false);
  EXPECT_TRUE(Board->lRowInfo->text().contains("Количество доступных номеров: 4"));
  // A wider period reloads from the server; "Обновить" alone does not.
  int Loads = 0;
  Board->Box->OnBeginLoad = [&](TvkcResourceDialogLoadBox*) { ++Loads; };
  QTest::mouseClick(Board->btRefresh, Qt::LeftButton);
  EXPECT_EQ(Loads, 0);
  Board->seAdditionalDays->setValue(7);
  QTest::mouseClick(Board->btRefresh, Qt::LeftButton);
  EXPECT_EQ(Loads, 1);
  EXPECT_EQ(Board->ResourceGridView->DateColumns().size(), size_t(46691 - 46327 + 1 + 14 + 1));
  Grid->ScrollDateToLeft(46370);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Board, "HotelContractBoardFromDesktop").empty());
  // "Категория номера:" offers the board's categories; one chosen reloads the board with its rows.
  QComboBox* Category = Board->cbRoomCategory;
  ASSERT_EQ(Category->count(), 3) << "all, standard, sea view";
  EXPECT_EQ(Category->itemText(0).toStdString(), "(Все)");
  EXPECT_TRUE(Category->isEnabled());
  const int SeaView = Category->findData(QVariant(13));
  ASSERT_GT(SeaView, 0);
  Category->setCurrentIndex(SeaView);
  EXPECT_EQ(Loads, 2);
  EXPECT_EQ(Board->ResourceGridView->RowCount(), 2) << "sea view: the season quota and the summer block";
  EXPECT_EQ(Category->count(), 3) << "the other categories stay offered";
  EXPECT_EQ(Category->currentData().toInt(), 13);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Board, "HotelContractBoardOneCategory").empty());
  Category->setCurrentIndex(0);
  EXPECT_EQ(Loads, 3);
  EXPECT_EQ(Board->ResourceGridView->RowCount(), 4);
  Board->close();

  // Opened for the season quota's standard rooms by free arrival: the category cannot be changed,
  // the board has one day of widening and the stay of 1 to 8 June is selected.
  auto* ForQuota = new TvkcHotelContractResourceDialog(D);
  ForQuota->setAttribute(Qt::WA_DeleteOnClose);
  ForQuota->Box->SetConnection(DesktopConnectionBrokerHook()(), nullptr);
  const TvkcHotelContractResourceDialog::TSelection Selection{1, June1, June1 + 7};
  ForQuota->OpenForQuota(Variant(1), Variant(7), &Selection, Variant(11), Variant(1));
  EXPECT_TRUE(ForQuota->isVisible());
  EXPECT_FALSE(ForQuota->cbRoomCategory->isEnabled());
  EXPECT_EQ(ForQuota->cbRoomCategory->currentData().toInt(), 11);
  EXPECT_EQ(ForQuota->ResourceGridView->RowCount(), 1);
  EXPECT_EQ(ForQuota->seAdditionalDays->value(), 1);
  auto* First = dynamic_cast<TvkcHotelDateIntervalItem*>(ForQuota->HotelGrid()->GetSelectedItem());
  auto* Last = dynamic_cast<TvkcHotelDateIntervalItem*>(ForQuota->HotelGrid()->GetLastSelectedItem());
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Last, nullptr);
  EXPECT_EQ(First->BeginDate, June1);
  EXPECT_EQ(Last->EndDate, June1 + 7);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(ForQuota, "HotelContractBoardForQuota").empty());
  ForQuota->close();
}
