// The tour operator's items in the order book list against the stand-in: the statuses are picked
// in their check combo (the books annulled without a penalty offered only while they are asked
// for) and the list holds the books of the picked statuses alone; the extended statuses are ticked
// in their tree; the kinds of orders a book holds read as the items name them.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "controls/grid/garDBExtCtrls.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "controls/select/garLookupCheckTree.h"
#include "controls/select/garLookupTree.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "tourism/common/vkcIdLists.h"
#include "availability/ui/vkoAvailabilityRequestViewFrm.h"
#include "documents/vkoOrderBookView.h"
#include "testkit/pulGridTyping.h"
#include "tourism/ui/vkcRecordCountBox.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "controls/pulForms.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/OrderBookListTestKit.h"

namespace {

int RowOf(QListWidget* List, const char* Text) {
  for (int I = 0; I < List->count(); ++I)
    if (List->item(I)->text().toStdString() == Text) return I;
  return -1;
}

}  // namespace

TEST(TourOperatorItemsEndToEnd, TheOrderBookListFiltersByTheStatusesPickedInTheirCheckCombo) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unexpected modal form: " << F.objectName().toStdString(); F.close(); });
  TvkoOrderBookView* View = OpenOrderBookList(Client.Desktop());
  ASSERT_NE(View, nullptr);
  auto* Statuses = dynamic_cast<TgarDBCheckComboBox*>(View->ParamEditor("Status"));
  ASSERT_NE(Statuses, nullptr);
  View->pcParams->setCurrentWidget(View->Tab("tsCommon"));
  QApplication::processEvents();
  EXPECT_EQ(Statuses->EditingText(), "(Все)");
  // Without "Включая аннулированные без штрафа" those books are not offered.
  Statuses->DropDown();
  ASSERT_TRUE(Statuses->DroppedDown());
  EXPECT_EQ(RowOf(Statuses->List(), "Аннулировано без штрафа"), -1);
  const int Paid = RowOf(Statuses->List(), "Оплачено"), Booked = RowOf(Statuses->List(), "Бронь");
  ASSERT_GT(Paid, 0);
  ASSERT_GT(Booked, 0);
  Statuses->ClickRow(Paid);
  Statuses->ClickRow(Booked);
  Statuses->CloseUp(true);
  EXPECT_EQ(VarToIntDef(View->DataFrameParams()->FieldByName("Status")->Value(), 0), (1 << 1) | (1 << 4));
  EXPECT_FALSE(RenderWidgetToPng(View, "OrderBookListStatusCheckCombo").empty());
  // The list: only booked and paid books (of every creation date).
  SetParam(View, "CreationTimeFrom", Variant(EncodeDate(2000, 1, 1)));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  ASSERT_GT(View->DataSet()->RecordCount(), 0);
  std::set<int> Seen;
  for (View->DataSet()->First(); !View->DataSet()->Eof(); View->DataSet()->Next())
    Seen.insert(VarToIntDef(View->DataSet()->FieldByName("Status")->Value(), 0));
  EXPECT_EQ(Seen, (std::set<int>{1, 4}));
  // A book with a hotel order names it in its column.
  TgarGridDBDataController* Data = View->GridView->DataController();
  TgarGridColumn* Abode = Data->ColumnByFieldName("HasAbodeService");
  ASSERT_NE(Abode, nullptr);
  bool Named = false;
  for (int R = 0; R < Data->RecordCount(); ++R)
    if (VarToBoolOrFalse(Data->GetFieldValue(R, Abode->Field))) {
      EXPECT_EQ(Data->GetDisplayText(R, Abode), "Заказана услуга проживания");
      Named = true;
    }
  EXPECT_TRUE(Named);
  for (TgarGridColumn* C : {Data->ColumnByFieldName("DocNumber"), Abode}) C->Visible = true;
  const QSize Size = View->size();
  View->resize(1900, 500);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "OrderBookListOfPickedStatuses").empty());
  View->resize(Size);
  // Asked for, the books annulled without a penalty are offered too.
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  SetParam(View, "IsNotPenaltyAvoided", Variant(true));
  Statuses->DropDown();
  EXPECT_GT(RowOf(Statuses->List(), "Аннулировано без штрафа"), 0);
  QTest::keyClick(Statuses->List(), Qt::Key_Escape);
  EXPECT_EQ(VarToIntDef(View->DataFrameParams()->FieldByName("Status")->Value(), 0), (1 << 1) | (1 << 4));
  SetModalFormTestHook(nullptr);
}

// The availability requests' list asks for as many documents as its record count box says: the
// session's row-count editor, which refuses an empty count.
TEST(TourOperatorItemsEndToEnd, TheRecordCountBoxLimitsTheRequestsListed) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifNavBarItem* Item = NavItem(Client.Desktop(), "Запросы наличия");
  ASSERT_NE(Item, nullptr);
  Item->click();
  auto* View = dynamic_cast<TvkoAvailabilityRequestViewFrame*>(Client.Desktop()->GetCurrentFrame());
  ASSERT_NE(View, nullptr);
  ASSERT_NE(View->vkcRecordCountBox, nullptr);
  EXPECT_EQ(View->vkcRecordCountBox->lRowcount->text().toStdString(), "&Максимум документов:");
  EXPECT_EQ(View->eRowCount, static_cast<TgarCustomEdit*>(View->vkcRecordCountBox->eRowcount));
  ASSERT_NE(View->vkcRecordCountBox->eRowcount->RepositoryItem(), nullptr);
  EXPECT_EQ(View->vkcRecordCountBox->eRowcount->RepositoryItem()->objectName().toStdString(), "erRowCount");
  View->window()->resize(1200, 700);
  QApplication::processEvents();
  if (View->DataFrameParams()->State() != dsEdit) View->DataFrameParams()->Edit();
  EXPECT_EQ(TypedTextRefusal(View->eRowCount, ""), "Поле не может быть пустым");
  EXPECT_EQ(TypedTextRefusal(View->eRowCount, "2"), "");
  EXPECT_EQ(VarToIntDef(View->DataFrameParams()->FieldByName("RowCount")->Value(), 0), 2);
  ASSERT_TRUE(WaitUntil([&] { return View->window()->isEnabled(); }));
  EXPECT_FALSE(RenderWidgetToPng(View, "AvailabilityRequestRecordCountBox").empty());
  SetParam(View, "CreationTimeFrom", Variant(EncodeDate(2000, 1, 1)));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  EXPECT_EQ(View->DataSet()->RecordCount(), 2);
}

namespace {

int TreeRowOf(TgarCheckTreeLookupEdit* Tree, int Id) {
  TgarGridDBDataController* C = Tree->TreeList()->DataController()->Records();
  for (int R = 0; R < C->RecordCount(); ++R)
    if (VarToIntDef(C->GetRecordKey(R), 0) == Id) return R;
  return -1;
}

// The extended status masks (bit Id - 1) of the books listed.
std::set<int> ListedExtStatusMasks(TvkoOrderBookView* View) {
  std::set<int> Masks;
  for (View->DataSet()->First(); !View->DataSet()->Eof(); View->DataSet()->Next())
    Masks.insert(VarToIntDef(View->DataSet()->FieldByName("ExtStatusValue")->Value(), 0));
  return Masks;
}

}  // namespace

// The extended statuses are ticked in their tree on the list's "Общее" tab: the list asks for the
// books carrying any of them, or, with "Все отмеченные", every one of them.
TEST(TourOperatorItemsEndToEnd, TheOrderBookListFiltersByTheExtendedStatusesTickedInTheirTree) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unexpected modal form: " << F.objectName().toStdString(); F.close(); });
  TvkoOrderBookView* View = OpenOrderBookList(Client.Desktop());
  ASSERT_NE(View, nullptr);
  ASSERT_NE(View->ctExtStatus, nullptr);
  EXPECT_EQ(View->ParamEditor("ExtStatusValue"), static_cast<TgarCustomEdit*>(View->ctExtStatus));
  EXPECT_EQ(View->ctExtStatus->GetProperties()->ReqursiveCheckCaption(), "Все отмеченные");
  View->pcParams->setCurrentWidget(View->Tab("tsCommon"));
  SetParam(View, "CreationTimeFrom", Variant(EncodeDate(2000, 1, 1)));
  SetParam(View, "IncludeAvoided", Variant(true));
  QApplication::processEvents();
  // "Ожидается виза" (1) ticked.
  View->ctExtStatus->DropDown();
  ASSERT_TRUE(View->ctExtStatus->DroppedDown());
  const int Visa = TreeRowOf(View->ctExtStatus, 1), Documents = TreeRowOf(View->ctExtStatus, 2);
  ASSERT_GE(Visa, 0);
  ASSERT_GE(Documents, 0);
  EXPECT_EQ(TreeRowOf(View->ctExtStatus, 4), -1);  // retired
  View->ctExtStatus->NodeClicked(Visa);
  View->ctExtStatus->CloseUp(true);
  EXPECT_EQ(UnpackIds(View->DataFrameParams()->FieldByName("ExtStatusValue")->Value()), (TIntegerArray{1}));
  EXPECT_FALSE(View->ctExtStatus->EditingText().empty());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  EXPECT_FALSE(VarToBoolOrFalse(View->DataFrameParams()->FieldByName("AllExtStatusIncluded")->Value()));
  EXPECT_EQ(ListedExtStatusMasks(View), (std::set<int>{1, 3}));
  // And "Документы выданы" (2): books with either.
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  View->pcParams->setCurrentWidget(View->Tab("tsCommon"));
  View->ctExtStatus->DropDown();
  View->ctExtStatus->NodeClicked(Documents);
  EXPECT_EQ(UnpackIds(View->DataFrameParams()->FieldByName("ExtStatusValue")->Value()), (TIntegerArray{1, 2}));
  ASSERT_NE(View->ctExtStatus->RecursiveCheckBox(), nullptr);
  EXPECT_EQ(View->ctExtStatus->RecursiveCheckBox()->text().toStdString(), "Все отмеченные");
  EXPECT_FALSE(RenderWidgetToPng(View->ctExtStatus->TreeList()->window(), "OrderBookListExtStatusTree").empty());
  View->ctExtStatus->CloseUp(true);
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  EXPECT_EQ(ListedExtStatusMasks(View), (std::set<int>{1, 2, 3}));
  // "Все отмеченные": only the books that carry both.
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  View->ctExtStatus->DropDown();
  View->ctExtStatus->RecursiveCheckBox()->setChecked(true);
  View->ctExtStatus->CloseUp(true);
  View->window()->resize(1200, 800);
  QApplication::processEvents();
  View->sbParams->ensureWidgetVisible(View->ctExtStatus);
  View->sbParams->horizontalScrollBar()->setValue(0);
  ASSERT_TRUE(WaitUntil([&] { return View->window()->isEnabled(); }));
  EXPECT_FALSE(RenderWidgetToPng(View, "OrderBookListExtStatusParams").empty());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  EXPECT_TRUE(VarToBoolOrFalse(View->DataFrameParams()->FieldByName("AllExtStatusIncluded")->Value()));
  EXPECT_EQ(ListedExtStatusMasks(View), (std::set<int>{3}));
  // The column names them by their codes.
  TgarGridDBDataController* Data = View->GridView->DataController();
  TgarGridColumn* Column = Data->ColumnByFieldName("ExtStatusValue");
  ASSERT_NE(Column, nullptr);
  ASSERT_GT(Data->RecordCount(), 0);
  EXPECT_EQ(Data->GetDisplayText(0, Column), "Виза, Документы");
  SetModalFormTestHook(nullptr);
}

// Books and orders typed by number ("2001, 2005/1") are the packed (book, order) pairs of the
// order-number list; the list holds those books alone, the other parameters read-only meanwhile.
TEST(TourOperatorItemsEndToEnd, TheOrderBookListFindsTheBooksTypedByNumberAndOrder) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unexpected modal form: " << F.objectName().toStdString(); F.close(); });
  TvkoOrderBookView* View = OpenOrderBookList(Client.Desktop());
  ASSERT_NE(View, nullptr);
  TgarCustomEdit* Numbers = View->ParamEditor("DocNumbers");
  ASSERT_NE(Numbers, nullptr);
  ASSERT_NE(Numbers->RepositoryItem(), nullptr);
  EXPECT_EQ(Numbers->RepositoryItem()->objectName().toStdString(), "erOrderNumbers");
  EXPECT_NE(Numbers->toolTip().toStdString().find("Номер заказа вводится в формате №Заявки/№Заказа."), std::string::npos);
  if (View->DataFrameParams()->State() == dsBrowse) View->DataFrameParams()->Edit();
  EXPECT_EQ(TypedTextRefusal(Numbers, "2001, 12/четыре"), "Ввод нескольких номеров документов возможен через запятую");
  // Book 1 packs into blanks and zeros only, and is a number all the same.
  EXPECT_EQ(TypedTextRefusal(Numbers, "1"), "");
  EXPECT_EQ(UnpackIds(View->DataFrameParams()->FieldByName("DocNumbers")->Value()), (TIntegerArray{1, 0}));
  EXPECT_TRUE(View->ParamEditor("FullName")->Properties()->ReadOnly());
  EXPECT_TRUE(View->DataFrameParams()->Validate());  // no dates asked for
  EXPECT_EQ(TypedTextRefusal(Numbers, "2001, 2005/1, 2001"), "");
  EXPECT_EQ(UnpackIds(View->DataFrameParams()->FieldByName("DocNumbers")->Value()), (TIntegerArray{2001, 0, 2005, 1}));
  EXPECT_EQ(Numbers->Properties()->GetDisplayText(Numbers->EditValue()), "2001,2005/1");
  // The numbers alone count: the other parameters are read-only meanwhile.
  EXPECT_TRUE(View->ParamEditor("FullName")->Properties()->ReadOnly());
  View->window()->resize(1200, 800);
  QApplication::processEvents();
  ASSERT_TRUE(WaitUntil([&] { return View->window()->isEnabled(); }));
  EXPECT_FALSE(RenderWidgetToPng(View, "OrderBookListOrderNumbers").empty());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  std::set<int> Listed;
  for (View->DataSet()->First(); !View->DataSet()->Eof(); View->DataSet()->Next())
    Listed.insert(VarToIntDef(View->DataSet()->FieldByName("DocNumber")->Value(), 0));
  EXPECT_EQ(Listed, (std::set<int>{2001, 2005}));
  SetModalFormTestHook(nullptr);
}
