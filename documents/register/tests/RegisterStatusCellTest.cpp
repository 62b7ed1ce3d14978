// An invoice's status changed in its cell of "Реестр документов" as a user changes it: the cell's list
// opens, the status is picked, and the register's row is edited and saved at once (the edit through
// the grid answered "Документ не определен" and changed nothing).
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "controls/grid/garDataGrid.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulForms.h"
#include "documents/register/tests/MoneyTestKit.h"
#include "documents/register/vkoBaseDocumentView.h"
#include "runtime/pulVariants.h"

using namespace money_test;

TEST(RegisterStatusCell, AStatusPickedInItsCellIsSaved) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoBaseDocumentViewFrame* View = OpenRegister(Client, "1601-1609");
  ASSERT_NE(View, nullptr);
  std::vector<std::string> Warnings;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* L = F.findChild<QLabel*>("Message")) Warnings.push_back(L->text().toStdString());
    if (auto* B = F.findChild<TpulButton*>("OK")) B->click();
  });
  // 1602 is paid in part: 3 and 5 are offered; 5 is picked in the cell.
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1602), 0));
  TgarGridDBTableView& Grid = *View->GridView;
  // The desktop takes input once the session's data is read.
  ASSERT_TRUE(WaitUntil([&] { return Grid.isEnabled() && Grid.window()->isEnabled(); }));
  TgarGridDBDataController* Ctl = Grid.DataController();
  TgarGridColumn* Status = Ctl->ColumnByFieldName("DocumentStatus");
  ASSERT_NE(Status, nullptr);
  int Record = -1;
  for (int R = 0; R < Ctl->RecordCount(); ++R)
    if (VarToIntOrZero(Ctl->GetFieldValue(R, View->DataSet()->FieldByName("DocNumber"))) == 1602) Record = R;
  ASSERT_GE(Record, 0);
  const QModelIndex Cell = Ctl->IndexOfRecord(Record, Ctl->IndexOfColumn(Status));
  Grid.setFocus();
  Grid.setCurrentIndex(Cell);
  static_cast<QAbstractItemView&>(Grid).edit(Cell);
  auto* Box = qobject_cast<TgarImageComboBox*>(Grid.CellEditor());
  ASSERT_NE(Box, nullptr);
  Box->DropDown();
  ASSERT_TRUE(Box->List()) << (Warnings.empty() ? std::string("no warning") : Warnings.front());
  int Paid = -1;
  for (int I = 0; I < Box->List()->count(); ++I)
    if (VarToIntOrZero(Box->ShownItems()[size_t(I)].Value) == 5) Paid = I;
  ASSERT_GE(Paid, 0);
  Box->List()->setCurrentRow(Paid);
  Box->CloseUp(true);
  QApplication::processEvents();
  // Enter takes the picked status, and the row is left for the next one, which saves it.
  if (Grid.CellEditor() == Box) QTest::keyClick(Box->InnerControl(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(VarToIntOrZero(View->DataSet()->FieldByName("DocumentStatus")->Value()), 5);
  QTest::keyClick(&Grid, Qt::Key_Down);
  QApplication::processEvents();
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  EXPECT_TRUE(Warnings.empty()) << Warnings.front();
  EXPECT_TRUE(WaitUntil([&] { return !View->DataFrame->IsEditing(); }, 8000));
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1602), 0));
  EXPECT_EQ(VarToIntOrZero(View->DataSet()->FieldByName("DocumentStatus")->Value()), 5);
  // The change is the server's: its history names the invoice and both statuses.
  const auto H = History(Variant(3002));
  ASSERT_FALSE(H.empty());
  EXPECT_EQ(H.back().second, (std::vector<std::string>{"1602", "3", "5"}));
}
