// What may still change in an order book: the status rules and the invoice rules with their exact
// refusals, the agency's own orders, and the editor's answers on a demo book that is prepaid and
// closed.
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "clientdata/DB.h"
#include "controls/grid/garCustomEdit.h"
#include "framework/garDataFrame.h"
#include "controls/pulControls.h"
#include "controls/pulForms.h"
#include "runtime/pulVariants.h"
#include "orders/editor/vkoOrderBookChangeRules.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"

namespace {

// The first two arguments are both plain booleans, so their order matters: Rights(true, false)
// grants only Avoidance, Rights(false, true) only EditAfterPrepaidPaidFixed. AgencyEditor stays
// off unless a third argument is given.
TvkoChangeRuleRights Rights(bool Avoidance, bool EditAfter, bool Agency = false) {
  TvkoChangeRuleRights R;
  R.Avoidance = Avoidance;
  R.EditAfterPrepaidPaidFixed = EditAfter;
  R.AgencyEditor = Agency;
  return R;
}

}  // namespace

// The mode picks the verb of the refusal: 0 is a change, 1 an annulment, 2 both. The rows also pin
// which right opens what: EditAfterPrepaidPaidFixed lets mode 0 pass in status 8 and Avoidance
// lets mode 1 pass in status 7, yet Avoidance alone does not open mode 2 in status 17, though it
// does in status 2.
TEST(OrderBookChangeRules, TheBooksStatusDecides) {
  struct Case {
    bool Invoiced;
    int Status;
    uint8_t Mode;
    TvkoChangeRuleRights Rights;
    const char* Message;  // empty: allowed
  };
  const Case Cases[] = {
      {false, 7, 2, Rights(false, false), ""},
      {true, 7, 0, Rights(false, false), "Заявка в статусе \"Предоплачено и закрыто\", изменение услуг невозможно."},
      {true, 8, 0, Rights(false, true), ""},
      {true, 7, 1, Rights(false, false), "Заявка в статусе \"Предоплачено и закрыто\", аннулирование услуг невозможно."},
      {true, 7, 1, Rights(true, false), ""},
      {true, 17, 2, Rights(true, false), "Заявка в статусе \"Предоплачено и закрыто\", изменение и аннулирование услуг невозможно."},
      {true, 2, 0, Rights(false, false), ""},
      {true, 2, 2, Rights(false, false), "Заявка в статусе \"Выписан счёт\", изменение и аннулирование услуг невозможно."},
      {true, 2, 2, Rights(true, false), ""},
      {true, 8, 0, Rights(false, false, true),
       "Для аннуляции заказов со счетами в статусах \"Предоплачено и закрыто\" и \"Оплачено и закрыто\", обратитесь в компанию "
       "туроператор."},
  };
  for (const Case& C : Cases) {
    // Starts with a marker so that an allowed change must clear the text: a rule that returned
    // true without touching Message would fail the comparison with "".
    std::string Message = "(untouched)";
    // The expected answer is derived from the text: an empty string begins with the zero
    // character, so !*C.Message is true and the row expects permission.
    EXPECT_EQ(StatusAllowsServiceChange(C.Invoiced, Variant(C.Status), C.Mode, C.Rights, Message), !*C.Message)
        << C.Status << "/" << int(C.Mode);
    EXPECT_EQ(Message, C.Message) << C.Status << "/" << int(C.Mode);
  }
}

// States 1 and 2 pass without rights, while 3, 7 and 8 need one. Avoidance opens mode 2 in state 3
// but not in state 8, so the two states must not be merged into one rule.
TEST(OrderBookChangeRules, TheOrdersInvoiceDecides) {
  struct Case {
    uint8_t State, Mode;
    TvkoChangeRuleRights Rights;
    const char* Message;
  };
  const Case Cases[] = {
      {1, 2, Rights(false, false), ""},
      {2, 2, Rights(false, false), ""},
      {7, 0, Rights(false, false), "По заказу выставлен счёт, изменение услуг невозможно."},
      {7, 0, Rights(false, true), ""},
      {3, 1, Rights(false, false), "По заказу выставлен счёт, аннулирование услуг невозможно."},
      {8, 2, Rights(true, false), "По заказу выставлен счёт, изменение и аннулирование услуг невозможно."},
      {3, 2, Rights(true, false), ""},
      // The agency's refusal is one text: no blank or line break between its two sentences.
      {8, 0, Rights(false, false, true),
       "По заказу выставлен счёт, редактирование невозможно.Для получения более подробной информации обратитесь в компанию "
       "туроператор."},
  };
  for (const Case& C : Cases) {
    std::string Message;
    EXPECT_EQ(InvoiceAllowsOrderChange(C.State, C.Mode, C.Rights, Message), !*C.Message) << int(C.State) << "/" << int(C.Mode);
    EXPECT_EQ(Message, C.Message) << int(C.State) << "/" << int(C.Mode);
  }
}

TEST(OrderBookChangeRules, APrepaidAndClosedBookRefusesChangesInTheEditor) {
  TStandInServer Server{"book_rules"};
  TAdministratorEmployee Employee;  // the editors' employee
  OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
  std::vector<std::string> Messages;
  // Notes each message and presses its OK, so the modal call returns and the size of Messages
  // counts what the user was shown.
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
    if (auto* B = F.findChild<TpulButton*>("OK")) B->click();
  });
  // The hook is static and outlives this test, so its previous value is kept here and put back at
  // the end.
  auto Saved = TvkoOrderBookEditFrame::ChangeRightsHook();
  TvkoChangeRuleRights Granted;
  // Granted is captured by reference: setting a right in it later takes effect at the next
  // question, without installing the hook again.
  TvkoOrderBookEditFrame::ChangeRightsHook() = [&](TDataSet&) { return Granted; };
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    // Book 2007: "Предоплачено и закрыто".
    ASSERT_TRUE(Editor->Edit(Variant(1007), false));
    EXPECT_FALSE(Editor->StatusAllowsServiceChange(true, 0));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], "Заявка в статусе \"Предоплачено и закрыто\", изменение услуг невозможно.");
    // With false as the first argument the refusal is silent, so the count of messages stays at
    // one.
    EXPECT_FALSE(Editor->StatusAllowsServiceChange(false, 1));
    EXPECT_EQ(Messages.size(), 1u);
    // Mode 1 was refused just above; only this right changes before it is asked again.
    Granted.Avoidance = true;
    EXPECT_TRUE(Editor->StatusAllowsServiceChange(true, 1));
    // The orders ask the same through the book.
    auto Book = std::dynamic_pointer_cast<IvkoOrderBookInterchange>(Editor->BookInterface());
    ASSERT_TRUE(Book);
    // State 2 passes mode 2 without rights, as the invoice table above has it.
    EXPECT_TRUE(Book->CanChangeOrder(Variant(77), false, 2));  // an order the book does not have: state 2
    // Its own orders by supplier: the hotel's supplier is not the agency of every order.
    TDataSet& D = *Editor->Book().BookFrame().GetDataSet();
    // Null suppliers must not count as a match for every order.
    EXPECT_FALSE(IsOwnSupplierOfAllOrders(D, Variant::Null(), Variant::Null()));
    EXPECT_FALSE(IsOwnSupplierOfAllOrders(D, Variant::Null(), Variant(40)));
    EXPECT_FALSE(IsOwnSupplierOfAllOrders(D, Variant(43), Variant(40)));
    Editor->Book().BookFrame().Cancel();
  }
  {
    // Book 2001 has orders and agency 3: its customer stays; one chosen since may be replaced.
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    ASSERT_TRUE(Editor->Edit(Variant(1001), false));
    TDataSet& D = *Editor->Book().BookFrame().GetDataSet();
    // The customer is locked only with the first flag true and the second false; the next two
    // calls turn one flag each and are allowed.
    EXPECT_FALSE(CanChangeCustomer(D, true, false));
    EXPECT_TRUE(CanChangeCustomer(D, false, false));
    EXPECT_TRUE(CanChangeCustomer(D, true, true));
    EXPECT_EQ(CustomerLockedMessage(D, "Солнечный берег"),
              "Для турагенства \"Солнечный берег\" были созданы заказы. Изменение возможно только после аннуляции всех заказов");
    // Unlike the free function, the editor's method also shows its refusal. Messages still holds
    // the one from the first block, so the count becomes two.
    EXPECT_FALSE(Editor->CanChangeCustomer(true));
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Messages[1].rfind("Для турагенства \"", 0), 0u) << Messages[1];
    // Same flags as the refused call above, but the agency now differs from the one the book was
    // opened with (3 becomes 5), which releases the lock.
    D.FieldByName("TouragencyId")->SetAsInteger(5);
    EXPECT_TRUE(CanChangeCustomer(D, true, false));
    // The agency is emptied before the person is set, so the text is the private client's, which
    // speaks of deleting the orders instead of annulling them.
    D.FieldByName("TouragencyId")->Clear();
    D.FieldByName("PersonId")->SetAsInteger(4);
    EXPECT_EQ(CustomerLockedMessage(D, "Иванов Иван"),
              "Для частного клиента \"Иванов Иван\" были созданы заказы. Изменение возможно только после удаления всех заказов");
    // Drops the agency and person set above, so nothing of them is saved.
    Editor->Book().BookFrame().Cancel();
  }
  TvkoOrderBookEditFrame::ChangeRightsHook() = Saved;
  OrderBookConnectHook() = nullptr;
  // The handler installed earlier refers to this function's local Messages, so it must be replaced
  // before the function returns. The new one fails the running test on any form nobody answers.
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
}
