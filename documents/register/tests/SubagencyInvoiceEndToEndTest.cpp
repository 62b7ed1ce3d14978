// The sub-agency invoices through the real client against the real stand-in on loopback: the demo
// agency «Солнечный берег» lists the invoices it issued to its sub-agencies, grouped by
// sub-agency, with their order and service lines (amounts not final yet marked "*"), changes a
// status and a remark (written into the book's history) and cannot give a status the list does
// not offer or change an annulled invoice's; the operator's administrator lists them too, also of
// one direction only.
#include <QApplication>

#include <algorithm>
#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "documents/invoices/vkoInvoiceGrids.h"
#include "documents/register/tests/MoneyTestKit.h"
#include "documents/register/zepSubagencyInvoiceView.h"
#include "framework/garDataFrame.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "controls/grid/garLookupComboBox.h"
#include <QScrollArea>

using namespace money_test;

namespace {

// The operator's item is "Счета субагентствам", the agent's "Счета субагентства".
TzepSubagencyInvoiceViewFrame* OpenSubagencyInvoices(TClientOnStandIn& Client, bool IncludeAvoided, const std::string& Caption) {
  auto* View = OpenNavView<TzepSubagencyInvoiceViewFrame>(Client.Desktop(), Caption);
  if (!View) return nullptr;
  SetParam(View, "IncludeAvoided", Variant(IncludeAvoided));
  if (!View->SetActivePage(View->tsView)) return nullptr;
  if (!WaitUntil([&] { return View->DataSet()->Active(); })) return nullptr;
  return View;
}

std::vector<int32_t> Numbers(TDataSet* D) {
  std::vector<int32_t> Out;
  for (D->First(); !D->Eof(); D->Next()) Out.push_back(D->FieldByName("DocNumber")->AsInteger());
  std::sort(Out.begin(), Out.end());
  return Out;
}

// The cell texts of a column in the order lines of the invoice with that number (expanded).
std::vector<std::string> OrderLineTexts(TzepSubagencyInvoiceViewFrame* View, int32_t Number, const char* Field) {
  std::vector<std::string> Out;
  TgarGridDBDataController* Main = View->GridView->DataController();
  int Record = -1;
  for (int R = 0; R < Main->RecordCount(); ++R)
    if (VarToIntOrZero(Main->GetFieldValue(R, View->DataSet()->FieldByName("DocNumber"))) == Number) Record = R;
  if (Record < 0) return Out;
  View->GridView->FocusRecord(Record);
  View->GridView->ExpandMasterRecord(Record, true);
  QApplication::processEvents();
  TgarGridDBTableView* Lines = View->GridView->DetailViewOfRecord(Record);
  if (!Lines) return Out;
  TgarGridDBDataController* C = Lines->DataController();
  TgarGridColumn* Column = C->ColumnByFieldName(Field);
  for (int R = 0; R < C->RecordCount(); ++R) Out.push_back(Column->OnGetDisplayText(C, R));
  return Out;
}

// The "Описание" texts of the invoice with that number: its order lines, then the service lines of
// its first order line (both levels expanded).
std::pair<std::vector<std::string>, std::vector<std::string>> Descriptions(TzepSubagencyInvoiceViewFrame* View, int32_t Number) {
  std::pair<std::vector<std::string>, std::vector<std::string>> Out;
  Out.first = OrderLineTexts(View, Number, "OrderData");
  TgarGridDBDataController* Main = View->GridView->DataController();
  const int Record = Main->CurrentRecordIndex();
  TgarGridDBTableView* Orders = Record < 0 ? nullptr : View->GridView->DetailViewOfRecord(Record);
  if (!Orders || Orders->DataController()->RecordCount() == 0) return Out;
  TgarDataGridLevel* ServiceLevel = nullptr;
  vko_invoice_grids::ForEachLevel(View->Grid->Levels(), [&](TgarDataGridLevel* L) {
    if (L->DataFrame() == View->dfBaseDocumentItem) ServiceLevel = L;
  });
  Orders->ExpandMasterRecord(0, true);
  QApplication::processEvents();
  TgarGridDBTableView* Services = Orders->DetailViewOfRecord(0, ServiceLevel);
  if (!Services) return Out;
  TgarGridDBDataController* C = Services->DataController();
  TgarGridColumn* Column = C->ColumnByFieldName("OrderData");
  for (int R = 0; R < C->RecordCount(); ++R) Out.second.push_back(Column->OnGetDisplayText(C, R));
  return Out;
}

// The save of the view's edit: the refusal's text, or "saved".
std::string Save(TzepSubagencyInvoiceViewFrame* View) {
  try {
    return View->DataFrame->Apply() ? "saved" : "not saved";
  } catch (const std::exception& E) {
    return E.what();
  }
}

}  // namespace

TEST(SubagencyInvoiceEndToEnd, TheAgencyListsItsSubagencyInvoicesAndChangesTheirStatus) {
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  TAnswers Answers;
  TzepSubagencyInvoiceViewFrame* View = OpenSubagencyInvoices(Client, true, "Счета субагентства");
  ASSERT_NE(View, nullptr);
  // Its own only: «Балтик-Тур»'s 2005 is not listed.
  EXPECT_EQ(Numbers(View->DataSet()), (std::vector<int32_t>{1530, 1605, 1606, 1608}));
  // Grouped by the sub-agency: «Морозова» (1530, 1606, 1608) and «Гранд Тревел» (1605).
  EXPECT_TRUE(View->GridView->DataController()->Grouped());
  EXPECT_EQ(View->GridView->model()->rowCount(), 2);

  // 1606: one service line lacks its commission, so the order line's commission is marked; its
  // discount is empty, so marked as well.
  const std::vector<std::string> Commission1606 = OrderLineTexts(View, 1606, "Commission");
  ASSERT_EQ(Commission1606.size(), 1u);
  EXPECT_EQ(Commission1606[0], "*");
  // 1605: every service line carries its commission: the order line is not marked; its penalty
  // line without one is never marked.
  const std::vector<std::string> Commission1605 = OrderLineTexts(View, 1605, "Commission");
  ASSERT_EQ(Commission1605.size(), 2u);
  EXPECT_EQ(Commission1605[0].find('*'), std::string::npos) << Commission1605[0];
  EXPECT_EQ(Commission1605[1], "");
  const std::vector<std::string> OnArrival = OrderLineTexts(View, 1605, "OnArrivalPayment");
  ASSERT_FALSE(OnArrival.empty());
  EXPECT_NE(OnArrival[0].find(' '), std::string::npos);
  EXPECT_FALSE(RenderWidgetToPng(View, "SubagencyInvoiceView").empty());

  // The statuses offered are 2, 3 and 5; 1605 goes from part paid (3) to paid (5).
  EXPECT_EQ(TzepSubagencyInvoiceViewFrame::OfferedStatuses(), (std::vector<int32_t>{2, 3, 5}));
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1605), 0));
  EXPECT_TRUE(View->StatusEditable());
  ASSERT_TRUE(View->DataFrame->Edit());
  View->DataSet()->FieldByName("DocumentStatus")->SetValue(Variant(5));
  View->DataSet()->FieldByName("Comment_multilanguage")->SetValue(Variant(std::string("Оплачен субагентством")));
  ASSERT_EQ(Save(View), "saved");
  auto H = History(Variant(3005));
  ASSERT_GE(H.size(), 2u);
  EXPECT_EQ(H[H.size() - 2].first, 3027);
  EXPECT_EQ(H[H.size() - 2].second, (std::vector<std::string>{"1605", "3", "5"}));
  EXPECT_EQ(H.back().first, 3241);

  // A status the list does not offer is refused by the server; the invoice keeps its own.
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1606), 0));
  ASSERT_TRUE(View->DataFrame->Edit());
  View->DataSet()->FieldByName("DocumentStatus")->SetValue(Variant(7));
  EXPECT_NE(Save(View).find("Недопустимый статус счета"), std::string::npos);
  View->DataFrame->Cancel();
  // The annulled 1608 keeps its status: its editor is read-only and the server refuses a change.
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1608), 0));
  EXPECT_FALSE(View->StatusEditable());
  ASSERT_TRUE(View->DataFrame->Edit());
  View->DataSet()->FieldByName("DocumentStatus")->SetValue(Variant(2));
  EXPECT_NE(Save(View).find("Статус аннулированного счета не изменяется"), std::string::npos);
  View->DataFrame->Cancel();

  // A group row opens nothing; an invoice row opens its book on the invoice.
  View->Grid->SetFocusedView(View->GridView);
  View->GridView->setCurrentIndex(View->GridView->model()->index(0, 0));
  ASSERT_TRUE(View->GridView->IsGroupRowFocused());
  View->OpenFocusedInvoice();
  EXPECT_EQ(View->LastEditor(), nullptr);
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1606), 0));
  View->GridView->FocusRecord(View->GridView->DataController()->CurrentRecordIndex());
  ASSERT_FALSE(View->GridView->IsGroupRowFocused());
  View->OpenFocusedInvoice();
  ASSERT_TRUE(WaitUntil([&] { return View->LastEditor() != nullptr; }));
  auto* Editor = dynamic_cast<TvkoOrderBookEditFrame*>(View->LastEditor());
  ASSERT_NE(Editor, nullptr);
  EXPECT_EQ(VarToIntOrZero(Editor->Book().BookFrame().GetDataSet()->FieldByName("Id")->Value()), 3006);
}

TEST(SubagencyInvoiceEndToEnd, TheOperatorListsEveryAgencysSubagencyInvoicesWithoutTheAnnulled) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TzepSubagencyInvoiceViewFrame* View = OpenSubagencyInvoices(Client, false, "Счета субагентствам");
  ASSERT_NE(View, nullptr);
  EXPECT_EQ(Numbers(View->DataSet()), (std::vector<int32_t>{1530, 1605, 1606, 2005}));
  // 2005 bills book 2005's service order: the order line names the order, its service lines what
  // they sold, the yacht trip by the book's own list of such services.
  const auto [Orders, Services] = Descriptions(View, 2005);
  EXPECT_EQ(Orders, (std::vector<std::string>{"Дополнительная услуга №2005/4"}));
  EXPECT_EQ(Services, (std::vector<std::string>{
                          "Дополнительная услуга: Экскурсии: Дендрарий (по сеансам), с 01.11.2026 по 02.11.2026 на 1 сеанс, Экск.Сочи, ADL",
                          "Дополнительная услуга: Услуги: Прогулка на яхте (ежедневно), с 03.11.2026 по 03.11.2026, Экск.Сочи, ADL"}));
  EXPECT_FALSE(RenderWidgetToPng(View, "SubagencyInvoiceViewDescriptions").empty());
}

TEST(SubagencyInvoiceEndToEnd, TheDirectionChosenListsTheInvoicesOfItsBooksOnly) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    Db.Execute("UPDATE vko_orderbook SET DirectionId = 2 WHERE DocNumber IN (1605, 1606)");
  }
  auto* View = OpenNavView<TzepSubagencyInvoiceViewFrame>(Client.Desktop(), "Счета субагентствам");
  ASSERT_NE(View, nullptr);
  auto* Direction = dynamic_cast<TgarDBLookupComboBox*>(View->ParamEditor("DirectionId"));
  ASSERT_NE(Direction, nullptr);
  // The directions by their short names; the one chosen filters the books.
  EXPECT_EQ(Direction->GetProperties()->GetDisplayText(Variant(2)), "Балтика");
  Direction->setFocus();
  Direction->SetEditValueAsTyped(Variant(2), true);
  EXPECT_EQ(VarToIntOrZero(View->DataFrameParams()->FieldByName("DirectionId")->Value()), 2);
  View->resize(1100, 640);
  QApplication::processEvents();
  // The sub-agency is chosen on the page like the other parameters.
  EXPECT_TRUE(View->vkoPartnerContractSubagencyBox->ePartnerId->isVisibleTo(View->sbParams->widget()));
  EXPECT_GT(View->vkoPartnerContractSubagencyBox->ePartnerId->height(), 10);
  EXPECT_FALSE(RenderWidgetToPng(View, "SubagencyInvoiceViewParams").empty());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  EXPECT_EQ(Numbers(View->DataSet()), (std::vector<int32_t>{1605, 1606}));
}
