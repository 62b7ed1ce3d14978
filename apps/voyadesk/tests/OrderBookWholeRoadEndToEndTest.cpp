// A new book's whole road as an agent does it in the running program, against the real stand-in on
// loopback: "Заказы" on the desktop, "Новая заявка", the customer, tour and travel dates typed in
// their editors, a tourist typed into the tourists' grid, a hotel order whose hotel, room and stay
// are typed in its box and whose room is booked from the quota in the reservation dialog, the
// book priced on its totals page, saved from the window's tool bar, checked, invoiced, the invoice
// paid in part in "Реестр документов" with the sum typed into its payments, the book found again in
// the list, its stay's voucher issued from the list, its invoice printed to PDF and the book
// annulled; at each step what the user sees and what the stand-in stored.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "availability/ui/vkoAbodeQuotaReservationDlg.h"
#include "documents/invoices/vkoBaseDocumentEditBox.h"
#include "documents/register/tests/MoneyTestKit.h"
#include "documents/register/vkoBaseDocumentView.h"
#include "documents/vkoOrderBookView.h"
#include "framework/ui/garAppForm.h"
#include "orders/boxes/vkoOrderCalcPriceBx.h"
#include "orders/boxes/vkoOrderMoneyEdit.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/transfer/vkoTransferOrderEditBx.h"
#include <QComboBox>
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "tourism/cards/vkcPersonEditFrm.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "framework/garPrint.h"
#include "testkit/pulToolOutput.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/OrderBookListTestKit.h"
#include "testkit/pulCaptionsFit.h"
#include "testkit/pulGridTyping.h"

namespace {

struct TWholeRoad {
  TClientOnStandIn Client;
  std::vector<std::string> Messages;
  // A test's own answer to a form before the road's (true: answered).
  std::function<bool(TpulForm&)> OnForm;
  TWholeRoad() { Install(); }
  // The road's answers to modal forms (again after a step that answered them its own way).
  void Install() {
    SetModalFormTestHook([this](TpulForm& F) {
      if (OnForm && OnForm(F)) return;
      if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
      if (auto* Protocol = dynamic_cast<TvkcLogDialog*>(&F)) {
        if (Protocol->bIgnore->isVisible() && Protocol->bIgnore->isEnabled()) Protocol->bIgnore->click();
        else Protocol->bCancel->click();
        return;
      }
      for (const char* B : {"OK", "Yes"})
        if (auto* Button = F.findChild<TpulButton*>(B)) {
          Button->click();
          return;
        }
      ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString();
    });
  }
  ~TWholeRoad() {
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
  std::string Said() const {
    std::string All;
    for (const std::string& M : Messages) All += M + "\n";
    return All;
  }
  Variant One(const std::string& Sql) {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    const auto Rows = Db.Query(Sql).Rows;
    return Rows.empty() || Rows[0].empty() ? Variant::Null() : Rows[0][0];
  }
};

// The text the view shows in the column of that caption on that row (empty when it has no such
// column or row).
std::string RowText(TgarGridDBTableView* View, int Row, const char* Caption) {
  TgarGridDBDataController* C = View ? View->DataController() : nullptr;
  for (int K = 0; C && K < C->ColumnCount(); ++K)
    if (C->headerData(K, Qt::Horizontal, Qt::DisplayRole).toString() == QString::fromUtf8(Caption) && C->RecordCount() > Row)
      return C->GetDisplayText(Row, C->Column(K));
  return {};
}

std::string FirstRowText(TgarGridDBTableView* View, const char* Caption) { return RowText(View, 0, Caption); }

// The editor's page of the kind's orders, opened from its link in the navigation (null when the
// tour has no such point).
TvkoOrderBookServiceLinkBox* OpenKindPage(TvkoOrderBookEditFrame& Editor, int32_t Kind) {
  for (TpulAction* A : Editor.TourPointActions())
    if (A->Tag() == Kind) {
      if (Editor.CurrentNavAction() != A && !Editor.NavigateTo(A)) return nullptr;
      return Editor.GetCurrentOrderBox();
    }
  return nullptr;
}


// "Новая заявка" on the list's tool bar: the new book's editor.
void NewBookFromTheList(TvkoOrderBookView* List, TvkoOrderBookEditFrame*& Editor) {
  List->aNewOrderBook->Update();
  ASSERT_TRUE(List->aNewOrderBook->isEnabled());
  TgarEditFrame* Before = List->LastEditor();
  List->aNewOrderBook->Execute();
  ASSERT_TRUE(WaitUntil([&] { return List->LastEditor() != nullptr && List->LastEditor() != Before; }));
  Editor = dynamic_cast<TvkoOrderBookEditFrame*>(List->LastEditor());
  ASSERT_NE(Editor, nullptr);
  QApplication::processEvents();
  EXPECT_EQ(Editor->Book().BookFrame().State(), TpulDataFrameState::dsNew);
}

// The organisation (by its short name), the tour and the stay of 20 to 24 January 2027 typed in
// the header.
void TypeTourAndStay(TvkoOrderBookEditFrame& Editor, const char* Org, int32_t OrgId) {
  TDataSet* Book = Editor.Book().BookFrame().GetDataSet();
  EXPECT_EQ(TypedTextRefusal(Editor.eOrgId, Org), "");
  EXPECT_EQ(VarToIntDef(Book->FieldByName("OrgId")->Value(), 0), OrgId);
  EXPECT_EQ(TypedTextRefusal(Editor.eTourid, "Сочи-море"), "");
  EXPECT_EQ(VarToIntDef(Book->FieldByName("TourId")->Value(), 0), 10);
  EXPECT_EQ(TypedTextRefusal(Editor.eBeginDate, "20.01.2027"), "");
  EXPECT_EQ(TypedTextRefusal(Editor.eEndDate, "24.01.2027"), "");
  EXPECT_EQ(Book->FieldByName("BeginDate")->AsFloat(), 46407.0);
  EXPECT_EQ(Book->FieldByName("EndDate")->AsFloat(), 46411.0);
}

// On the hotel page a new order's hotel, room and stay typed; "Забронировать" books one room of
// the quota dialog's offer row (0 for two, 1 for one), priced as the book's totals price it, and the
// book's tourists take its places.
void BookARoom(TvkoOrderBookEditFrame& Editor, int OfferRow, const char* Render, TvkoOrderBookAbodeOrderEditBox*& Hotel) {
  Hotel = dynamic_cast<TvkoOrderBookAbodeOrderEditBox*>(OpenKindPage(Editor, 101));
  ASSERT_NE(Hotel, nullptr);
  ASSERT_TRUE(Editor.AddNewOrder());
  EXPECT_EQ(TypedTextRefusal(Hotel->eHotelId, "Морск"), "");
  EXPECT_EQ(Hotel->eHotelId->EditingText(), "Морск.звезда");
  EXPECT_EQ(TypedTextRefusal(Hotel->eRoomCategoryId, "Стандарт"), "");
  EXPECT_EQ(TypedTextRefusal(Hotel->deDateFrom, "20.01.2027"), "");
  EXPECT_EQ(TypedTextRefusal(Hotel->deDateTill, "24.01.2027"), "");
  int Offers = 0;
  Hotel->OnExecuteReservationDialog = [&](TvkoAbodeQuotaReservationDialog& Dlg) {
    Offers = Dlg.OfferCount();
    QApplication::processEvents();
    if (Render) {
      EXPECT_FALSE(RenderWidgetToPng(&Dlg, Render).empty());
    }
    EXPECT_EQ(Dlg.MasterCellText(OfferRow, TvkoAbodeReservationDialog::CostColumn),
              OfferRow == 0 ? "43 200,00 руб." : "21 600,00 руб.");
    Dlg.SetRoomQuantity(OfferRow, 1);
    return Dlg.Book();
  };
  Hotel->bReserve->click();
  Hotel->OnExecuteReservationDialog = nullptr;
  EXPECT_GT(Offers, OfferRow);
  ASSERT_EQ(Hotel->RoomCount(), 1);
  EXPECT_EQ(Hotel->bReserve->text().toStdString(), "Забронировано");
}

// "Сохранить" on the editor window's tool bar, the focus in the editor as the user's last click
// left it.
void SaveFromTheToolBar(TvkoOrderBookEditFrame& Editor, QWidget* Focused) {
  auto* Window = dynamic_cast<TgarApplicationForm*>(Editor.window());
  ASSERT_NE(Window, nullptr) << Editor.window()->metaObject()->className();
  Window->activateWindow();
  QApplication::setActiveWindow(Window);
  Focused->setFocus();
  QApplication::processEvents();
  Window->aDocumentSave->Update();
  ASSERT_TRUE(Window->aDocumentSave->isVisible() && Window->aDocumentSave->isEnabled());
  Window->aDocumentSave->Execute();
  EXPECT_EQ(Editor.Book().BookFrame().State(), TpulDataFrameState::dsBrowse);
}

}  // namespace

TEST(OrderBookWholeRoadEndToEnd, ATouragencysNewBookIsTypedBookedPricedSavedCheckedInvoicedPaidPrintedAndAnnulled) {
  TWholeRoad Road;
  ASSERT_TRUE(Road.Client.Started());
  TbifDesktopForm* D = Road.Client.Desktop();
  D->resize(1400, 900);

  // "Заказы", then "Новая заявка" on the list's tool bar.
  TvkoOrderBookView* List = OpenOrderBookList(D);
  ASSERT_NE(List, nullptr);
  TvkoOrderBookEditFrame* Editor = nullptr;
  ASSERT_NO_FATAL_FAILURE(NewBookFromTheList(List, Editor));
  TDataSet* Book = Editor->Book().BookFrame().GetDataSet();
  // The administrator works for no organisation of his own: the book's is typed, the responsible
  // employee is his.
  EXPECT_TRUE(Book->FieldByName("OrgId")->IsNull());
  EXPECT_EQ(Editor->eResponsibleid->EditingText(), "Админ");

  // The customer: a touragency typed by its name; the tour and the stay's dates typed.
  TvkoOrderBookCustomerBox* Customer = Editor->vkoOrderBookCustomerBox;
  Customer->rbTouragency->click();
  EXPECT_EQ(TypedTextRefusal(Customer->eTouragencyId, "ООО «Солн"), "");
  EXPECT_EQ(VarToIntDef(Book->FieldByName("TouragencyId")->Value(), 0), 3) << Road.Said();
  EXPECT_EQ(Customer->eTouragencyId->EditingText(), "ООО «Солнечный берег»");
  EXPECT_EQ(Customer->eContractView->EditingText(), "№ ТА-2026/07 от 01.01.2026");
  TypeTourAndStay(*Editor, "Вояж", 1);

  // Two tourists: Insert on the tourists' grid, each name typed into its cell.
  TDataSet* Tourists = Editor->Book().GetTouristDataFrame()->GetDataSet();
  TgarGridDBDataController* TouristRows = Editor->gvTourists->DataController();
  const TgarGridColumn* Name = TouristRows->ColumnByFieldName("FullName_multilanguage");
  ASSERT_NE(Name, nullptr);
  for (const char* Typed : {"Соколов Андрей", "Соколова Мария"}) {
    Editor->gvTourists->setFocus();
    QTest::keyClick(Editor->gvTourists, Qt::Key_Insert);
    QApplication::processEvents();
    ASSERT_EQ(Editor->Book().GetTouristDataFrame()->State(), TpulDataFrameState::dsNew) << Road.Said();
    const int Row = Editor->gvTourists->FocusedRecordIndex();
    ASSERT_GE(Row, 0);
    ASSERT_TRUE(TypeIntoGridCell<TgarCustomEdit>(*Editor->gvTourists, GridCell(*Editor->gvTourists, Row, Name), Typed));
    EXPECT_EQ(Tourists->FieldByName("FullName_multilanguage")->AsString(), Typed) << Road.Said();
  }
  EXPECT_EQ(TouristRows->RecordCount(), 2);
  auto* TouristCount = Editor->tsCommon->findChild<QLabel*>("lTouristCount");
  ASSERT_NE(TouristCount, nullptr);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "WholeRoadHeader").empty());

  // The hotel page: a new order, its hotel, room and stay typed; "Забронировать" books a double
  // room from the quota in the reservation dialog.
  TvkoOrderBookAbodeOrderEditBox* Hotel = nullptr;
  ASSERT_NO_FATAL_FAILURE(BookARoom(*Editor, 0, "WholeRoadQuota", Hotel)) << Road.Said();
  // The second tourist, still being inserted when the page was left, was posted with it.
  EXPECT_EQ(Editor->Book().GetTouristDataFrame()->State(), TpulDataFrameState::dsBrowse);
  EXPECT_EQ(Tourists->RecordCount(), 2);
  // The count above the grid follows its rows.
  EXPECT_EQ(TouristCount->text().toStdString(), "Кол-во туристов: 2");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "WholeRoadHotel").empty());

  // The totals page: "Рассчитать" prices the book.
  ASSERT_TRUE(Editor->NavigateTo(Editor->aNavTotal)) << Road.Said();
  Editor->bCalcTotal->click();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "WholeRoadPriced").empty());
  EXPECT_EQ(Editor->lTotals->text().toStdString(), "Заказов: 1. Расчет для: Турагенство");
  // Two tourists in a standard room for four nights; the agency's commission is taken off.
  auto* Price = Editor->TotalPrice() ? dynamic_cast<TvkoOrderCalcPriceBox*>(Editor->TotalPrice()->Widget()) : nullptr;
  ASSERT_NE(Price, nullptr);
  EXPECT_EQ(FirstRowText(Price->gvCost, "Стоимость"), "43 200,00") << Road.Said();
  // The contract's price list takes its 5 % discount off: what the customer's invoice bills.
  EXPECT_EQ(FirstRowText(Price->gvCost, "Со скидкой"), "41 040,00");
  EXPECT_EQ(FirstRowText(Price->gvCost, "С комиссией"), "36 720,00");

  // "Сохранить" on the editor window's tool bar.
  ASSERT_NO_FATAL_FAILURE(SaveFromTheToolBar(*Editor, Editor->bCalcTotal)) << Road.Said();
  const int32_t Number = Book->FieldByName("DocNumber")->AsInteger();
  const std::string Stored = "(SELECT Id FROM vko_orderbook WHERE DocNumber = " + std::to_string(Number) + ")";
  EXPECT_EQ(VarToIntDef(Road.One("SELECT TouragencyId FROM vko_orderbook WHERE Id = " + Stored), 0), 3);
  EXPECT_EQ(VarToIntDef(Road.One("SELECT count(*) FROM vko_tourist WHERE OrderBookId = " + Stored), 0), 2);
  EXPECT_EQ(VarToIntDef(Road.One("SELECT count(*) FROM vko_abodeorderplace p JOIN vko_abodeorder o ON o.Id = p.AbodeOrderId "
                                 "WHERE o.OrderBookId = " + Stored + " AND o.HotelId = 1 AND p.TouristId IS NOT NULL"), 0),
            2);
  EXPECT_EQ(Road.Said(), "");

  // "Проверить заявку": the protocol names the stay's resort fee each tourist still needs.
  Editor->aCheckOrderBook->Update();
  ASSERT_TRUE(Editor->aCheckOrderBook->isEnabled());
  Editor->aCheckOrderBook->Execute();
  TvkcLogDialog* Protocol = std::dynamic_pointer_cast<IvkcLogDlgNavigation>(Editor->BookInterface())->GetLogDialog();
  ASSERT_NE(Protocol, nullptr);
  std::vector<std::string> Checked;
  for (int32_t I = 0; I < Protocol->DataSource()->GetRecordCount(); ++I) Checked.push_back(VarToStr(Protocol->DataSource()->GetValue(I, 2)));
  for (const char* Who : {"Соколов Андрей", "Соколова Мария"})
    EXPECT_NE(std::find(Checked.begin(), Checked.end(),
                        "В заказе №" + std::to_string(Number) + "/1 для " + Who +
                            " обязательная услуга Дополнительные услуги: Курортный сбор должна быть заказана на период (с "
                            "21.01.2027 по 23.01.2027)."),
              Checked.end())
        << ::testing::PrintToString(Checked);
  Protocol->resize(900, 360);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Protocol, "WholeRoadCheck").empty());
  Protocol->bCancelClick();
  EXPECT_EQ(Road.Said(), "");

  // "Сформировать счет" on the totals page: the save is announced, the customer's invoice comes
  // for the whole price the totals page showed, its discount taken off.
  ASSERT_TRUE(Editor->NavigateTo(Editor->aNavTotal) || Editor->CurrentNavAction() == Editor->aNavTotal);
  Editor->pcTotal->setCurrentWidget(Editor->tsCalcTotal);
  QApplication::processEvents();
  Editor->UpdateInvoiceButtons();
  ASSERT_TRUE(Editor->bGenerateBD->isVisible() && Editor->bGenerateBD->isEnabled()) << Road.Said();
  Editor->bGenerateBD->click();
  EXPECT_EQ(Road.Said(), "После выставления счета  заявка будет сохранена\n");
  Road.Messages.clear();
  TDataSet* Invoices = Editor->Book().GetBaseDocumentDataFrame()->GetDataSet();
  ASSERT_TRUE(Invoices->Active());
  ASSERT_EQ(Invoices->RecordCount(), 1);
  const int32_t InvoiceNumber = Invoices->FieldByName("DocNumber")->AsInteger();
  const int32_t InvoiceId = Invoices->FieldByName("Id")->AsInteger();
  const Variant BookId = Book->FieldByName("Id")->Value();
  EXPECT_EQ(VarToCurrOrZero(Invoices->FieldByName("Total")->Value()), Currency::FromInt(41040));
  EXPECT_EQ(Invoices->FieldByName("DocumentStatus")->AsInteger(), 2);
  EXPECT_EQ(VarToIntDef(Road.One("SELECT count(*) FROM vko_basedocument WHERE OrderBookId = " + Stored), 0), 1);
  // The book is invoiced now: "Выписан счёт".
  EXPECT_EQ(VarToIntDef(Road.One("SELECT Status FROM vko_orderbook WHERE Id = " + Stored), 0), 2);
  EXPECT_EQ(VarToIntDef(Road.One("SELECT StatusWithCISAbsent FROM vko_orderbook WHERE Id = " + Stored), 0), 2);
  // The editor reads the saved book again and says so too.
  EXPECT_EQ(Editor->eStatus->EditingText(), "Выписан счёт");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "WholeRoadInvoiced").empty());
  Editor->window()->close();
  QApplication::processEvents();

  // "Реестр документов": a payment of 10 000 typed into the invoice's payments and saved.
  {
  money_test::TAnswers Answers;
  TvkoBaseDocumentViewFrame* Register = money_test::OpenRegister(Road.Client, std::to_string(InvoiceNumber));
  ASSERT_NE(Register, nullptr);
  ASSERT_EQ(Register->DataSet()->RecordCount(), 1);
  const int Record = Register->GridView->FocusedRecordIndex();
  ASSERT_GE(Record, 0);
  Register->GridView->ExpandMasterRecord(Record, true);
  QApplication::processEvents();
  // The invoice's lines show first under it: a click on the tab "Платежи" shows its payments.
  QTabWidget* DetailTabs = nullptr;
  for (QTabWidget* T : Register->Grid->findChildren<QTabWidget*>())
    if (T->isVisible()) DetailTabs = T;
  ASSERT_NE(DetailTabs, nullptr);
  int PaymentsTab = -1;
  for (int I = 0; I < DetailTabs->count(); ++I)
    if (DetailTabs->tabText(I) == QString::fromUtf8("Платежи")) PaymentsTab = I;
  ASSERT_GE(PaymentsTab, 0);
  QTest::mouseClick(DetailTabs->tabBar(), Qt::LeftButton, {}, DetailTabs->tabBar()->tabRect(PaymentsTab).center());
  QApplication::processEvents();
  ASSERT_EQ(DetailTabs->currentIndex(), PaymentsTab);
  // A detail tab's page holds its level's view.
  auto ViewOfTab = [](QTabWidget* T) { return T->currentWidget()->findChild<TgarGridDBTableView*>(QString(), Qt::FindDirectChildrenOnly); };
  auto* PaymentsView = ViewOfTab(DetailTabs);
  ASSERT_NE(PaymentsView, nullptr);
  ASSERT_TRUE(PaymentsView->isVisible());
  PaymentsView->setFocus();
  Register->Grid->SetFocusedView(PaymentsView);
  Register->aAddPayment->Update();
  ASSERT_TRUE(Register->aAddPayment->isEnabled());
  Register->aAddPayment->Execute();
  QApplication::processEvents();
  // The new payment row is shown in the payments' tab, which the grid may have laid out anew.
  // The grid makes the invoice's details anew for the new row: the payments' tab stays the one shown.
  PaymentsView = nullptr;
  for (QTabWidget* T : Register->Grid->findChildren<QTabWidget*>())
    if (T->isVisible()) {
      EXPECT_EQ(T->tabText(T->currentIndex()).toStdString(), "Платежи");
      PaymentsView = ViewOfTab(T);
    }
  ASSERT_TRUE(PaymentsView && PaymentsView->isVisible());
  TgarGridDBDataController* PaymentRows = PaymentsView->DataController();
  const TgarGridColumn* Amount = PaymentRows->ColumnByFieldName("PayAmount");
  ASSERT_NE(Amount, nullptr);
  const int PaymentRow = PaymentsView->FocusedRecordIndex();
  ASSERT_GE(PaymentRow, 0);
  {
    // The amount's cell takes the grid's own line editor: the old text selected, the sum typed.
    const QModelIndex Cell = GridCell(*PaymentsView, PaymentRow, Amount);
    PaymentsView->setCurrentIndex(Cell);
    static_cast<QAbstractItemView&>(*PaymentsView).edit(Cell);
    auto* Line = qobject_cast<QLineEdit*>(PaymentsView->CellEditor());
    ASSERT_TRUE(Line && Line->isVisible());
    Line->selectAll();
    QTest::keyClicks(Line, "10000");
    QTest::keyClick(Line, Qt::Key_Return);
    QApplication::processEvents();
  }
  EXPECT_EQ(VarToCurrOrZero(Register->Payments()->FieldByName("PayAmount")->Value()), Currency::FromInt(10000));
  ASSERT_TRUE(Register->dfVkc_payment->Apply());
  ASSERT_TRUE(Register->DataFrame->Apply());
  EXPECT_TRUE(Answers.Said("Сохранить изменения в платежах?"));
  D->resize(1600, 700);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "WholeRoadPaid").empty());
  EXPECT_EQ(money_test::StoredInvoice(Variant(BookId), InvoiceId), std::make_pair(int32_t(3), Currency::FromInt(10000)));
  // Paid in part, the book is prepaid: "Предоплачено".
  EXPECT_EQ(VarToIntDef(Road.One("SELECT Status FROM vko_orderbook WHERE Id = " + Stored), 0), 3);
  }
  Road.Install();

  // "Заказы" again: the book found by its number and opened with Enter.
  List = OpenOrderBookList(D);
  ASSERT_NE(List, nullptr);
  if (List->ViewPageActive()) {
    ASSERT_TRUE(List->SetActivePage(List->tsParams));
  }
  SetParam(List, "DocNumbers", Variant(std::to_string(Number)));
  ASSERT_TRUE(List->SetActivePage(List->tsView));
  ASSERT_TRUE(WaitUntil([&] { return List->DataSet()->Active(); }));
  ASSERT_EQ(List->DataSet()->RecordCount(), 1);
  // The list shows the book prepaid.
  EXPECT_EQ(VarToIntDef(List->DataSet()->FieldByName("StatusWithCISAbsent")->Value(), 0), 3);

  // "Выдача документов" on the list: the prepaid stay's voucher is issued to a PDF file, and the
  // issue is written into the book's history.
  {
    const std::string VoucherPdf = Road.Client.Dir.filePath("voucher.pdf").toStdString();
    std::vector<std::string> Forms;
    TvkoOrderBookEditFrame::PrintRunHook() = [&](TvkoOrderBookEditFrame& E, const std::vector<TgarPrintForm*>& Printed) {
      for (TgarPrintForm* F : Printed) Forms.push_back(F->GetName());
      std::ofstream Out(VoucherPdf, std::ios::binary);
      ASSERT_TRUE(E.PrintToStream(Printed, "PDF", Out));
    };
    List->aPrintVoucher->Update();
    ASSERT_TRUE(List->aPrintVoucher->isVisible() && List->aPrintVoucher->isEnabled());
    List->aPrintVoucher->Execute();
    TvkoOrderBookEditFrame::PrintRunHook() = nullptr;
    EXPECT_EQ(Road.Said(), "");
    EXPECT_EQ(Forms, std::vector<std::string>{"Ваучер на проживание"});
    const std::string Voucher = PdfText(VoucherPdf);
    EXPECT_NE(Voucher.find("ВАУЧЕР № " + std::to_string(Number) + "/1"), std::string::npos) << Voucher;
    EXPECT_NE(Voucher.find("Вояж"), std::string::npos) << Voucher;
    EXPECT_EQ(std::system(("pdftoppm -png -r 70 -f 1 -l 1 -singlefile '" + VoucherPdf + "' '" + RenderFolder() +
                           "/WholeRoadVoucherPdf'").c_str()),
              0);
    EXPECT_EQ(VarToIntDef(Road.One("SELECT count(*) FROM vko_orderbookhistory WHERE Event = 3382 AND OrderBookId = " + Stored), 0),
              1);
  }
  TgarEditFrame* Before = List->LastEditor();
  List->GridView->setFocus();
  QTest::keyClick(List->GridView, Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return List->LastEditor() != nullptr && List->LastEditor() != Before; }, 20000));
  Editor = dynamic_cast<TvkoOrderBookEditFrame*>(List->LastEditor());
  ASSERT_NE(Editor, nullptr);
  QApplication::processEvents();
  // So does the editor.
  EXPECT_EQ(Editor->eStatus->EditingText(), "Предоплачено");

  // The book's invoice printed to a PDF file: its number, the stay and the sum.
  const std::string Pdf = Road.Client.Dir.filePath("invoice.pdf").toStdString();
  TvkoOrderBookEditFrame::PrintRunHook() = [&](TvkoOrderBookEditFrame& E, const std::vector<TgarPrintForm*>& Forms) {
    std::ofstream Out(Pdf, std::ios::binary);
    ASSERT_TRUE(E.PrintToStream(Forms, "PDF", Out));
  };
  Editor->PrintDefaultForm("apOrderBookInvoice");
  TvkoOrderBookEditFrame::PrintRunHook() = nullptr;
  const std::string Printed = PdfText(Pdf);
  EXPECT_NE(Printed.find("Счет за заявку № " + std::to_string(Number)), std::string::npos) << Printed;
  EXPECT_TRUE(std::regex_search(Printed, std::regex("43\\D{0,3}200[.,]00"))) << Printed;
  // The letterhead names the seller, the book's organisation.
  EXPECT_NE(Printed.find("Вояж"), std::string::npos) << Printed;
  EXPECT_EQ(Printed.find("Велмар тур"), std::string::npos) << Printed;
  EXPECT_EQ(std::system(("pdftoppm -png -r 70 -f 1 -l 1 -singlefile '" + Pdf + "' '" + RenderFolder() + "/WholeRoadInvoicePdf'").c_str()), 0);

  // "Аннулировать заявку": the annulment dialog shows the penalties, OK annuls the book.
  int Annulments = 0;
  Road.OnForm = [&](TpulForm& F) {
    auto* Dlg = dynamic_cast<TvkoOrderBookAvoidanceDialog*>(&F);
    if (!Dlg) return false;
    ++Annulments;
    Dlg->resize(760, 500);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Dlg, "WholeRoadAnnulment").empty());
    Dlg->bOK->click();
    return true;
  };
  Editor->aAvoid->Update();
  ASSERT_TRUE(Editor->aAvoid->isEnabled());
  Editor->aAvoid->Execute();
  Road.OnForm = nullptr;
  EXPECT_EQ(Annulments, 1) << Road.Said();
  EXPECT_EQ(Road.Said(),
            "Перед расчётом штрафа за аннуляцию заявка будет автоматически сохранена. Продолжить?\n"
            "После аннуляции заявка будет сохранена. Отмена аннуляции будет невозможна. Продолжить?\n");
  // Annulled with its penalties: the list marks it annulled and its penalties are invoiced.
  EXPECT_EQ(VarToIntDef(Road.One("SELECT IsAvoided FROM vko_orderbookstate WHERE OrderBookId = " + Stored), 0), 1);
  EXPECT_GT(VarToFloatOrZero(Road.One("SELECT sum(Total) FROM vko_basedocument WHERE DocumentStatus <> 6 AND OrderBookId = " + Stored)),
            0.0);
  EXPECT_EQ(VarToIntDef(Road.One("SELECT Status FROM vko_orderbook WHERE Id = " + Stored), 0), 2);
  EXPECT_EQ(VarToIntDef(Road.One("SELECT count(*) FROM vko_abodeorderroom r JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId "
                                 "WHERE o.OrderBookId = " + Stored + " AND r.IsAvoided = 1"), 0),
            1);
  // The editor reads the annulled book again: its status says so.
  ASSERT_TRUE(WaitUntil([&] { return Editor->Book().BookFrame().GetDataSet()->FieldByName("Status")->AsInteger() == 2; }))
      << Editor->Book().BookFrame().GetDataSet()->FieldByName("Status")->AsInteger() << " state " << int(Editor->Book().BookFrame().State());
  ASSERT_TRUE(Editor->NavigateTo(Editor->aNavCommon) || Editor->CurrentNavAction() == Editor->aNavCommon);
  QApplication::processEvents();
  EXPECT_EQ(Editor->eStatus->EditingText(), "Выписан счёт");
  EXPECT_TRUE(VarToBoolDef(Editor->Book().BookFrame().GetDataSet()->FieldByName("IsAvoided")->Value(), false));
  EXPECT_FALSE(Editor->pInternet->isVisible()) << "the operator's employee made the book";
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "WholeRoadAnnulled").empty());
}

// A private person's new book: the person made on the card the customer box's button opens, his
// names, passport and birth date typed there, the customer travelling as the book's tourist, a
// double room booked for him and his wife, their transfer from the airport ordered in its box, the
// book priced for him, saved and invoiced to him.
TEST(OrderBookWholeRoadEndToEnd, APrivatePersonsNewBookIsMadeOnHisCardWithAStayAndATransferPricedSavedAndInvoicedToHim) {
  TWholeRoad Road;
  ASSERT_TRUE(Road.Client.Started());
  TbifDesktopForm* D = Road.Client.Desktop();
  D->resize(1400, 900);
  TvkoOrderBookView* List = OpenOrderBookList(D);
  ASSERT_NE(List, nullptr);
  TvkoOrderBookEditFrame* Editor = nullptr;
  ASSERT_NO_FATAL_FAILURE(NewBookFromTheList(List, Editor));
  TDataSet* Book = Editor->Book().BookFrame().GetDataSet();
  TvkoOrderBookCustomerBox* Customer = Editor->vkoOrderBookCustomerBox;

  // The Sochi branch sells to private persons by its work rule: it is chosen first, above the
  // customer.
  EXPECT_EQ(TypedTextRefusal(Editor->eOrgId, "Вояж-Сочи"), "");
  // The person's card from the box's button; the customer travels, which the user ticks.
  bool CardShown = false;
  Road.OnForm = [&](TpulForm& F) {
    auto* Card = F.findChild<TvkcPersonEditFrame*>();
    if (!Card || CardShown) return false;
    CardShown = true;
    if (!Customer->eIsTourist->isChecked()) Customer->eIsTourist->click();
    for (auto [Edit, Text] : {std::pair{static_cast<TgarCustomEdit*>(Card->eLastName), "Лебедев"},
                              {Card->eFirstName, "Игорь"},
                              {Card->eMiddleName, "Павлович"},
                              {Card->ePassportnumber, "4511 778899"},
                              {Card->ePhone, "+7 916 222-33-44"},
                              {Card->eBirthday, "03.04.1979"}})
      EXPECT_EQ(TypedTextRefusal(Edit, Text), "") << Text;
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&F, "WholeRoadPersonCard").empty());
    EXPECT_TRUE(Card->Apply());
    F.SetModalResult(mrOk);
    return true;
  };
  Customer->ePersonId->ClickButton(1);
  Road.OnForm = nullptr;
  ASSERT_TRUE(CardShown);
  QApplication::processEvents();
  EXPECT_TRUE(Customer->rbPerson->isChecked());
  EXPECT_TRUE(Customer->eIsTourist->isChecked());
  EXPECT_EQ(Customer->ePersonId->EditingText(), "Лебедев Игорь Павлович");
  EXPECT_EQ(Road.Said(), "");
  const int64_t Person = VarToIntDef(Road.One("SELECT max(Id) FROM vkc_physicalperson WHERE LastName = 'Лебедев' AND FirstName = 'Игорь'"), 0);
  ASSERT_GT(Person, 0);
  EXPECT_EQ(VarToIntDef(Book->FieldByName("PersonId")->Value(), 0), Person);
  TDataSet* Tourists = Editor->Book().GetTouristDataFrame()->GetDataSet();
  ASSERT_EQ(Tourists->RecordCount(), 1);
  EXPECT_NE(Tourists->FieldByName("FullName_multilanguage")->AsString().find("Лебедев Игорь Павлович"), std::string::npos);
  EXPECT_EQ(Tourists->FieldByName("PassportData")->AsString(), "4511 778899");

  // The tour and the stay; his wife travels with him, typed into the tourists' grid.
  TypeTourAndStay(*Editor, "Вояж-Сочи", 3);
  Editor->gvTourists->setFocus();
  QTest::keyClick(Editor->gvTourists, Qt::Key_Insert);
  QApplication::processEvents();
  const int Wife = Editor->gvTourists->FocusedRecordIndex();
  ASSERT_GE(Wife, 0);
  ASSERT_TRUE(TypeIntoGridCell<TgarCustomEdit>(
      *Editor->gvTourists, GridCell(*Editor->gvTourists, Wife, Editor->gvTourists->DataController()->ColumnByFieldName("FullName_multilanguage")),
      "Лебедева Ольга"));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "WholeRoadPersonHeader").empty());
  TvkoOrderBookAbodeOrderEditBox* Hotel = nullptr;
  ASSERT_NO_FATAL_FAILURE(BookARoom(*Editor, 0, nullptr, Hotel)) << Road.Said();

  // The transfer from the airport to the hotel on the day of arrival: its route picked, the
  // airport typed, the hotel side linked to the stay; the offered transfer's supplier, the seats,
  // "Заказать", and the driver's contact.
  auto* Transfer = dynamic_cast<TvkoOrderBookTransferOrderEditBox*>(OpenKindPage(*Editor, 103));
  ASSERT_NE(Transfer, nullptr) << Road.Said();
  ASSERT_TRUE(Editor->AddNewOrder()) << Road.Said();
  TDataSet* Ride = Transfer->GetDataFrame()->GetDataSet();
  const int PortToHotel = Transfer->eRoute->findText(QString::fromUtf8("Порт -> Отель"));
  ASSERT_GE(PortToHotel, 0);
  Transfer->eRoute->setCurrentIndex(PortToHotel);
  emit Transfer->eRoute->activated(PortToHotel);
  QApplication::processEvents();
  EXPECT_EQ(TypedTextRefusal(Transfer->eDepartureDateTime, "20.01.2027"), "");
  EXPECT_EQ(TypedTextRefusal(Transfer->eDeparturePortPoint, "Адлер"), "") << Road.Said();
  EXPECT_EQ(TypedTextRefusal(Transfer->eDepPort, "AER"), "") << Road.Said();
  EXPECT_EQ(TypedTextRefusal(Transfer->eLinkedArrivalAbodeOrder, "№ 2401/1"), "") << Road.Said();
  // The airport and the stay bring the demo transfer from Adler to the Sochi hotels.
  EXPECT_EQ(VarToIntDef(Ride->FieldByName("TransferId")->Value(), 0), 601) << Road.Said();
  EXPECT_EQ(TypedTextRefusal(Transfer->eSupplierId, "Трансфер Юг"), "") << Road.Said();
  EXPECT_EQ(VarToIntDef(Ride->FieldByName("SupplierId")->Value(), 0), 42);
  EXPECT_EQ(TypedTextRefusal(Transfer->eSeatQuantity, "2"), "");
  Transfer->bDoOrder->click();
  EXPECT_TRUE(Transfer->IsOrdered()) << Road.Said();
  EXPECT_EQ(TypedTextRefusal(Transfer->eForContact, "+7 916 222-33-44"), "");
  EXPECT_EQ(Road.Said(), "");
  QApplication::processEvents();
  // The flight's schedule, longer than its box, reads from its beginning.
  EXPECT_EQ(Transfer->eDepInfoId->InnerEdit()->text().left(9).toStdString(), "Аэрофлот,");
  EXPECT_EQ(Transfer->eDepInfoId->InnerEdit()->cursorPosition(), 0);
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "WholeRoadTransfer").empty());

  // Priced for him, saved, invoiced to him.
  ASSERT_TRUE(Editor->NavigateTo(Editor->aNavTotal)) << Road.Said();
  Editor->bCalcTotal->click();
  QApplication::processEvents();
  auto* Price = Editor->TotalPrice() ? dynamic_cast<TvkoOrderCalcPriceBox*>(Editor->TotalPrice()->Widget()) : nullptr;
  ASSERT_NE(Price, nullptr);
  // The stay's two places for four nights, and the transfer's two seats at 1 000 each.
  EXPECT_EQ(RowText(Price->gvCost, 0, "Стоимость"), "43 200,00") << Road.Said();
  EXPECT_EQ(RowText(Price->gvCost, 1, "Стоимость"), "2 000,00") << Road.Said();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "WholeRoadPersonTotals").empty());
  ASSERT_NO_FATAL_FAILURE(SaveFromTheToolBar(*Editor, Editor->bCalcTotal)) << Road.Said();
  const int32_t Number = Book->FieldByName("DocNumber")->AsInteger();
  const std::string Stored = "(SELECT Id FROM vko_orderbook WHERE DocNumber = " + std::to_string(Number) + ")";
  EXPECT_EQ(VarToIntDef(Road.One("SELECT PersonId FROM vko_orderbook WHERE Id = " + Stored), 0), Person);
  EXPECT_EQ(VarToIntDef(Road.One("SELECT count(*) FROM vko_tourist WHERE IsCustomer = 1 AND OrderBookId = " + Stored), 0), 1);
  EXPECT_EQ(VarToIntDef(Road.One("SELECT count(*) FROM vko_tourist WHERE OrderBookId = " + Stored), 0), 2);
  EXPECT_EQ(VarToIntDef(Road.One("SELECT count(*) FROM vko_transferorder WHERE TransferId = 601 AND SupplierId = 42 AND OrderBookId = " + Stored), 0), 1);
  // Pricing shows the price and stores none: the stay's room and the transfer are left to the
  // tariff, as the transfer's cost page says once the book is read back.
  EXPECT_EQ(VarToIntDef(Road.One("SELECT count(*) FROM vko_transferorder WHERE Cost IS NULL AND CostCurrencyId IS NULL "
                                 "AND OrderBookId = " + Stored), 0),
            1);
  EXPECT_EQ(VarToIntDef(Road.One("SELECT count(*) FROM vko_abodeorderroom r JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId "
                                 "WHERE r.Cost IS NULL AND o.OrderBookId = " + Stored), 0),
            1);
  Transfer = dynamic_cast<TvkoOrderBookTransferOrderEditBox*>(OpenKindPage(*Editor, 103));
  ASSERT_NE(Transfer, nullptr) << Road.Said();
  EXPECT_EQ(VarToIntDef(Transfer->GetDataFrame()->GetDataSet()->FieldByName("TransferId")->Value(), 0), 601);
  EXPECT_EQ(Transfer->eCost->InnerControl()->property("text").toString().toStdString(), "(По тарифу)");
  ASSERT_TRUE(Editor->NavigateTo(Editor->aNavTotal)) << Road.Said();
  Editor->pcTotal->setCurrentWidget(Editor->tsCalcTotal);
  QApplication::processEvents();
  Editor->UpdateInvoiceButtons();
  ASSERT_TRUE(Editor->bGenerateBD->isVisible() && Editor->bGenerateBD->isEnabled()) << Road.Said();
  Road.Messages.clear();
  Editor->bGenerateBD->click();
  TDataSet* Invoices = Editor->Book().GetBaseDocumentDataFrame()->GetDataSet();
  ASSERT_TRUE(Invoices->Active());
  ASSERT_EQ(Invoices->RecordCount(), 1) << Road.Said();
  EXPECT_EQ(VarToIntDef(Road.One("SELECT PersonId FROM vko_basedocument WHERE OrderBookId = " + Stored), 0), Person);
  EXPECT_EQ(Road.Said(), "После выставления счета  заявка будет сохранена\n");
  // The invoice is for the price the totals page showed: the stay and the transfer.
  EXPECT_EQ(VarToCurrOrZero(Invoices->FieldByName("Total")->Value()), Currency::FromInt(45200));
  const std::string Invoice = "(SELECT Id FROM vko_basedocument WHERE OrderBookId = " + Stored + ")";
  EXPECT_DOUBLE_EQ(VarToFloatOrZero(Road.One("SELECT Worth FROM vko_basedocumentitem WHERE BaseDocumentItemId IS NULL AND "
                                             "TransferOrderId IS NOT NULL AND BaseDocumentId = " + Invoice)),
                   2000.0);
  // The Sochi branch sells through «Вояж-Юг», paid to the branch's rouble account.
  EXPECT_EQ(VarToIntDef(Road.One("SELECT JuridicalPersonId FROM vko_basedocument WHERE Id = " + Invoice), 0), 2);
  EXPECT_EQ(VarToIntDef(Road.One("SELECT BankAccountId FROM vko_basedocument WHERE Id = " + Invoice), 0), 8);
  // The stay and the transfer stand on the invoice: the book is invoiced.
  EXPECT_EQ(VarToIntDef(Road.One("SELECT StatusWithCISAbsent FROM vko_orderbook WHERE Id = " + Stored), 0), 2);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "WholeRoadPersonInvoiced").empty());

  // The invoice names its private client, and so does the register: his name, not his number.
  TvkoBaseDocumentEditBox* InvoiceBox = nullptr;
  for (auto* B : Editor->findChildren<TvkoBaseDocumentEditBox*>())
    if (B->isVisible()) InvoiceBox = B;
  ASSERT_NE(InvoiceBox, nullptr);
  TgarCustomEdit* Client = InvoiceBox->HeaderEditor("ePersonId");
  ASSERT_NE(Client, nullptr);
  EXPECT_TRUE(Client->isVisible());
  EXPECT_EQ(InvoiceBox->HeaderLabel("ePersonId")->text().toStdString(), "Частный клиент:");
  EXPECT_EQ(Client->EditingText(), "Лебедев Игорь Павлович");
  ASSERT_NE(InvoiceBox->HeaderEditor("eJuridicalPersonId"), nullptr);
  ASSERT_NE(InvoiceBox->HeaderEditor("eBankAccountId"), nullptr);
  EXPECT_EQ(InvoiceBox->HeaderEditor("eJuridicalPersonId")->EditingText(), "Вояж-Юг");
  EXPECT_EQ(InvoiceBox->HeaderEditor("eBankAccountId")->EditingText(), "АО «Южный банк», счет филиала в Сочи, 40702810100000000008");
  const int32_t InvoiceNumber = Invoices->FieldByName("DocNumber")->AsInteger();
  Editor->window()->close();
  QApplication::processEvents();
  {
    money_test::TAnswers Answers;
    TvkoBaseDocumentViewFrame* Register = money_test::OpenRegister(Road.Client, std::to_string(InvoiceNumber));
    ASSERT_NE(Register, nullptr);
    ASSERT_EQ(Register->DataSet()->RecordCount(), 1);
    EXPECT_EQ(FirstRowText(Register->GridView, "Частный клиент"), "Лебедев Игорь Павлович");
    D->resize(1600, 700);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(D, "WholeRoadPersonRegister").empty());
    EXPECT_TRUE(Answers.Messages.empty()) << Answers.Messages.front();
  }
  Road.Install();
}
