// "Добавление обязательных услуг" of a service order over two proposed orders of two tourists each:
// a user with the right to refuse necessary services marks and unmarks rows (a click, the space
// key), an order following its tourists; without it the rows keep their marks, show the
// not-deleted style and OK stands alone in the middle.
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "controls/pulFormRender.h"
#include "orders/services/ui/vkoNecessaryServiceDlg.h"
#include "tourism/ui/vkcGridStyles.h"

namespace {

using TDialog = TvkoOrderBookServiceOrderNecessaryServiceDialog;

std::vector<TvkoSvcPreliminaryOrder> TwoOrders() {
  TvkoSvcPreliminaryOrder Breakfast, Insurance;
  Breakfast.ServiceId = 181, Breakfast.Tourists = {{1, 11}, {2, 12}};
  Insurance.ServiceId = 71, Insurance.Tourists = {{3, 11}, {4, 12}};
  return {Breakfast, Insurance};
}

void Open(TDialog& D, bool CanDelete) {
  D.Setup(
      TwoOrders(), [](const TvkoSvcPreliminaryOrder& O) { return "Услуга " + std::to_string(O.ServiceId); },
      [](int32_t Id) { return "Турист " + std::to_string(Id); }, CanDelete,
      [](const TvkoSvcPreliminaryOrder& O) { return "Подсказка " + std::to_string(O.ServiceId); });
  D.show();
  QApplication::processEvents();
}

std::string Marks(const TDialog& D) {
  std::string Out;
  for (int I = 0; I < D.gOrders->topLevelItemCount(); ++I) {
    QTreeWidgetItem* O = D.gOrders->topLevelItem(I);
    Out += O->checkState(TDialog::colSelected) == Qt::Checked ? "+" : "-";
    for (int K = 0; K < O->childCount(); ++K) Out += O->child(K)->checkState(TDialog::colSelected) == Qt::Checked ? "+" : "-";
    Out += " ";
  }
  return Out;
}

TEST(NecessaryServiceDialog, AnOrderFollowsItsTouristsAndATouristItsOrder) {
  TDialog D;
  Open(D, true);
  EXPECT_EQ(D.gOrders->headerItem()->text(TDialog::colText).toStdString(), "Заказ ДУ");
  EXPECT_EQ(D.gOrders->topLevelItem(0)->text(TDialog::colText).toStdString(), "Услуга 181");
  EXPECT_EQ(D.gOrders->topLevelItem(0)->toolTip(TDialog::colText).toStdString(), "Подсказка 181");
  EXPECT_EQ(D.gOrders->topLevelItem(0)->child(1)->text(TDialog::colText).toStdString(), "Турист 12");
  EXPECT_TRUE(D.bCancel->isVisible());
  struct Step {
    int Order, Tourist;  // -1: the order's row
    std::string Marks;
  } Steps[] = {
      {0, 0, "+-+ +++ "},   // one tourist unmarked: the order stays marked
      {0, 1, "--- +++ "},   // the last one too: the order follows
      {0, 1, "+-+ +++ "},   // one marked again marks the order
      {1, -1, "+-+ --- "},  // an order unmarked unmarks its tourists
      {1, -1, "+-+ +++ "},
  };
  for (const Step& S : Steps) {
    D.ToggleRow(S.Order, S.Tourist);
    EXPECT_EQ(Marks(D), S.Marks) << S.Order << "," << S.Tourist;
  }
  // A click on a row and the space key on the focused one invert it.
  QTreeWidgetItem* Tourist = D.gOrders->topLevelItem(1)->child(0);
  emit D.gOrders->itemClicked(Tourist, TDialog::colText);
  EXPECT_EQ(Marks(D), "+-+ +-+ ");
  D.gOrders->setCurrentItem(Tourist);
  QKeyEvent Space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(&D, &Space);
  EXPECT_EQ(Marks(D), "+-+ +++ ");
  // A tourist of an unmarked order is not kept, whatever his own mark.
  D.ToggleRow(0, -1);
  const auto Choices = D.Choices();
  ASSERT_EQ(Choices.size(), 4u);
  EXPECT_FALSE(Choices[0].Accept);
  EXPECT_FALSE(Choices[1].Accept);
  EXPECT_TRUE(Choices[2].Accept);
  EXPECT_EQ(Choices[3].TouristId, 12);
  EXPECT_FALSE(RenderWidgetToPng(&D, "NecessaryServiceDialogMarks").empty());
}

TEST(NecessaryServiceDialog, WithoutTheRightTheUserOnlyConfirms) {
  TDialog D;
  Open(D, false);
  EXPECT_FALSE(D.bCancel->isVisible());
  // OK alone in the middle of its row.
  const int Middle = D.bOK->geometry().center().x(), Width = D.bOK->parentWidget()->width();
  EXPECT_LE(std::abs(Middle - Width / 2), 2) << Middle << " of " << Width;
  D.ToggleRow(0, -1);
  D.SetChecked(1, 0, false);
  emit D.gOrders->itemClicked(D.gOrders->topLevelItem(0)->child(0), TDialog::colSelected);
  EXPECT_EQ(Marks(D), "+++ +++ ");
  for (const auto& C : D.Choices()) EXPECT_TRUE(C.Accept);
  // Every row in the not-deleted style.
  const TgarContentStyle& S = VkcStyles().srNotDeleted;
  if (S.Color) {
    EXPECT_EQ(D.gOrders->topLevelItem(1)->background(TDialog::colText).color().rgba(), S.Color);
    EXPECT_EQ(D.gOrders->topLevelItem(1)->child(1)->background(TDialog::colText).color().rgba(), S.Color);
  }
  EXPECT_FALSE(RenderWidgetToPng(&D, "NecessaryServiceDialogConfirmOnly").empty());
}

}  // namespace
