// The dialog of the remote systems' errors of a save: rows grouped by action, the remote text with
// its line breaks, only OK.
#include <QApplication>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "connection/rotInterchangeErrors.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "orders/editor/vkoRemotingErrorListDlg.h"
#include "orders/model/vkoRemotingLists.h"
#include "runtime/pulVariants.h"

TEST(RemotingErrorListDialog, ShowsTheErrorsByActionAndClosesWithOK) {
  TvkoRemotingErrorItemList List;
  // Each inner array is one error: element 0 is the action that picks its group, 1 and 2 fill the
  // first two columns, and 5 is the text of the third. Actions 0 and 1 differ, so two rows give
  // two groups.
  List.LoadFromVariant(VarArrayOf({
      VarArrayOf({Variant(0), Variant(std::string("1521/2")), Variant(std::string("CST-1044")), Variant(), Variant(),
                  Variant(std::string("Заказ уже выставлен к оплате поставщиком.\n\rАннуляция невозможна"))}),
      VarArrayOf({Variant(1), Variant(std::string("1521/3")), Variant(std::string("CST-1045")), Variant(), Variant(),
                  Variant(std::string("Нет мест на выбранную дату"))}),
  }));
  TvkoRemotingErrorListDialog Dialog;
  Dialog.SetErrors(List);
  // isVisibleTo asks whether the button would show once the dialog does; isVisible would be false
  // for every child here, as the dialog is not shown yet.
  EXPECT_FALSE(Dialog.bCancel->isVisibleTo(&Dialog));
  ASSERT_EQ(Dialog.gvData->topLevelItemCount(), 2);
  EXPECT_EQ(Dialog.gvData->topLevelItem(0)->text(0).toStdString(), "Действие: Аннуляция");
  QTreeWidgetItem* Row = Dialog.gvData->topLevelItem(0)->child(0);
  ASSERT_NE(Row, nullptr);
  EXPECT_EQ(Row->text(0).toStdString(), "1521/2");
  EXPECT_EQ(Row->text(1).toStdString(), "CST-1044");
  // The "\n\r" of the remote text has become a single "\n" in the cell.
  EXPECT_EQ(Row->text(2).toStdString(), "Заказ уже выставлен к оплате поставщиком.\nАннуляция невозможна");
  Dialog.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&Dialog, "RemotingErrorListDialog").empty());

  // Shown modally: OK answers it.
  SetModalFormTestHook([](TpulForm& F) {
    // The hook is set before the modal call, which would otherwise wait for a user; the cast
    // leaves other forms unclicked.
    if (auto* D = dynamic_cast<TvkoRemotingErrorListDialog*>(&F)) D->bOK->click();
  });
  EXPECT_TRUE(ShowRemotingErrorsDialog(List));
  // The hook outlives this test, so it is replaced by one that fails on a modal form nobody
  // expected.
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
}

// A remote system's error that the server passes on as a registered identifier shows the
// identifier's text; a text of the system's own stays as it is.
TEST(RemotingErrorListDialog, ARegisteredErrorIdentifierShowsItsText) {
  RegisterHotelAdapterInterchangeErrors();
  TvkoRemotingErrorItemList List;
  List.LoadFromVariant(VarArrayOf({
      VarArrayOf({Variant(0), Variant(std::string("1535/1")), Variant(std::string("HB-80415")), Variant(), Variant(),
                  Variant(std::string("vka_AvoidanceOnArrivalDayNotAllowed_Error"))}),
      VarArrayOf({Variant(0), Variant(std::string("1535/2")), Variant(std::string("HB-80416")), Variant(), Variant(),
                  Variant(std::string("vka_unknown_identifier"))}),
  }));
  TvkoRemotingErrorListDialog Dialog;
  Dialog.SetErrors(List);
  // Taken back before the first ASSERT, whose early return would leave the identifiers registered
  // for later tests. The texts checked below must therefore be settled by the time SetErrors
  // returns.
  UnregisterHotelAdapterInterchangeErrors();
  QTreeWidgetItem* Group = Dialog.gvData->topLevelItem(0);
  ASSERT_NE(Group, nullptr);
  // Both errors carry action 0, so they share one group.
  ASSERT_EQ(Group->childCount(), 2);
  EXPECT_EQ(Group->child(0)->text(2).toStdString(), "Аннуляция в день заезда не допускается объектом размещения.");
  EXPECT_EQ(Group->child(1)->text(2).toStdString(), "vka_unknown_identifier");
}
