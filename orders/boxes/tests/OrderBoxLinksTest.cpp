// The order box base's annulment, linked orders and reservation results in the order book editor
// over the stand-in's demo books in process: an order annulled from its box and the book saved
// with the save's keys, a declined annulment that leaves nothing behind, the transfer offered for
// a hotel and a transport order no transfer serves, the agreement of linked tourists through its
// dialog, and a run of booking results kept until the save.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <tuple>
#include <gtest/gtest.h>

#include "tourism/common/vkcCommonLookups.h"

#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "testkit/pulGridTyping.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "runtime/pulVariants.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/boxes/vkoLinkedOrderCorrectDlg.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "testkit/vkcSaveCheckAnswers.h"

namespace {

// A kind's box as the kinds will make it: its annulment marks the order annulled; its booking
// results are taken or refused as the test says.
class TTestKindBox : public TvkoOrderItemEditBox {
public:
  using TvkoOrderItemEditBox::TvkoOrderItemEditBox;
  // A kind annuls its lines through their own frames; this one leaves its mark on the order row.
  bool ExecuteOrderAvoidance() override {
    ++Avoidances;
    TpulCustomDataFrame* F = GetDataFrame();
    if (!F->IsEditing() && !F->Edit()) return false;
    F->GetDataSet()->FieldByName("SupplierInvoiceNumber")->SetAsString("АННУЛ");
    return true;
  }
  bool ApplyReservationResult(TvkoReservationResults& R) override {
    Applied.push_back(VarToStr(R.GetOrderNumber()));
    return RefuseFrom < 0 || int(Applied.size()) <= RefuseFrom;
  }
  void RevertReservationResults() override { ++Reverts; }
  void AfterReservationResultsApplied() override { ++After; }
  // Linked tourists: the linked orders hold tourists 10001 (this order's) and 10002 (not here).
  bool HasLinkedTourists() override { return true; }
  void GetLinkedOrderTouristIds(std::vector<std::string>& List) override { List = Linked; }
  Variant GetTouristTypeByBirthDate(const Variant&) override { return Variant(int32_t(1)); }
  bool CheckTouristAge(const Variant&, const Variant&) override { return true; }
  bool AddTourist(bool, const Variant& TouristId, const Variant&) override {
    Added.push_back(VarToStr(TouristId));
    return true;
  }
  int Avoidances = 0, Reverts = 0, After = 0, RefuseFrom = -1;
  std::vector<std::string> Applied, Added, Linked;
};

struct TLinksTest : ::testing::Test {
  // The editors' employee: the administrator, whose rules open every demo book.
  TAdministratorEmployee Employee;
  TStandInServer Server{"order_box_links"};
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  std::vector<std::string> Messages;
  std::vector<std::string> Answers;  // the buttons the next message boxes are answered with
  void SetUp() override {
    OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
    OrderBoxFactory() = [](int32_t OrderType, QWidget* Parent) -> TvkoOrderBookServiceLinkBox* {
      return new TTestKindBox(OrderType, Parent);
    };
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    SetModalFormTestHook([this](TpulForm& F) {
      if (PassOverSaveChecks(F)) return;
      if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
      std::vector<std::string> Try = {"OK", "Yes"};
      if (!Answers.empty()) {
        Try = {Answers.front()};
        Answers.erase(Answers.begin());
      }
      for (const std::string& B : Try)
        if (auto* Button = F.findChild<TpulButton*>(QString::fromStdString(B))) {
          Button->click();
          return;
        }
      ADD_FAILURE() << "no button " << Try.front();
    });
  }
  void TearDown() override {
    Editor.reset();
    OrderBookConnectHook() = nullptr;
    RegisterOrderItemEditBoxes();
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
  TTestKindBox* OpenKind(int32_t Kind) {
    for (TpulAction* A : Editor->TourPointActions())
      if (A->Tag() == Kind && (Editor->NavCode() == Kind || Editor->NavigateTo(A))) {
        auto* Box = dynamic_cast<TTestKindBox*>(Editor->GetCurrentOrderBox());
        // The demo books' orders have begun: the user holds the right to change them.
        if (Box) Box->OnMayEditPast = [] { return true; };
        // ... and to annul orders.
        if (Box) Box->OnHasRight = [](const std::string&) { return true; };
        return Box;
      }
    return nullptr;
  }
  // A demo book in a new editor (the one before closed), shown, on the page of an order kind.
  TTestKindBox* OpenBookKind(int32_t BookId, int32_t Kind) {
    Editor.reset();
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    if (!Editor->Edit(Variant(BookId), false)) return nullptr;
    Editor->show();
    return OpenKind(Kind);
  }
  int64_t Count(const std::string& Sql) {
    auto& Db = Server.Server->Database();
    std::lock_guard G(Db.Lock());
    return Db.Query(Sql).Rows.at(0).at(0).AsInt64();
  }
};

TEST_F(TLinksTest, AnOrderAnnulledFromItsBoxIsSavedWithTheSaveKeys) {
  TTestKindBox* Box = OpenBookKind(1001, 101);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->IsOrderAvoidable());
  EXPECT_TRUE(Box->bAvoidOrder->isEnabled());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box, "OrderItemEditBoxActions").empty());
  int Avoided = 0;
  Box->OnOrderAvoided = [&] { ++Avoided; };
  Box->bAvoidOrder->click();
  EXPECT_EQ(Box->Avoidances, 1);
  EXPECT_EQ(Avoided, 1);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "После аннуляции заявка будет сохранена. Отмена аннуляции будет невозможна. Продолжить?");
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder WHERE Id = 20001 AND SupplierInvoiceNumber = 'АННУЛ'"), 1);
  // The save carried its keys as the server reads them.
  for (const char* Key : {"{A9B09B19-0B8A-4A76-AAC6-613E6FA04382}", "{F32F017E-10E1-4E13-B152-785985816156}",
                          "{D7194384-5002-4CE1-92F6-16989E96F9F8}", "{E4F5D453-B203-489C-B09C-E47559EE154E}"})
    EXPECT_EQ(Count(std::string("SELECT count(*) FROM vko_orderbookextravalue WHERE OrderBookId = 1001 AND Kind = 'save' "
                                "AND KeyText = '") + Key + "'"),
              1)
        << Key;
}

TEST_F(TLinksTest, ADeclinedAnnulmentLeavesNothingBehind) {
  TTestKindBox* Box = OpenBookKind(1001, 101);
  ASSERT_NE(Box, nullptr);
  Answers = {"No"};
  EXPECT_FALSE(Box->AvoidOrder());
  EXPECT_EQ(Box->Avoidances, 1);
  EXPECT_FALSE(Editor->GetDataFrame()->IsTreeModified());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder WHERE Id = 20001 AND SupplierInvoiceNumber = 'АННУЛ'"), 0);
  // A book with changes is saved first, when the user agrees; No changes nothing.
  ASSERT_TRUE(Editor->GetDataFrame()->Edit());
  Editor->GetDataFrame()->GetDataSet()->FieldByName("Note")->SetAsString("перед аннуляцией");
  Messages.clear();
  Answers = {"No"};
  EXPECT_THROW(Box->AvoidOrder(), EAbort);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Перед расчётом штрафа за аннуляцию заявка будет автоматически сохранена. Продолжить?");
  EXPECT_TRUE(Editor->GetDataFrame()->IsEditing());
  EXPECT_EQ(Box->Avoidances, 1);
}

// A changed book is saved first, then the order is annulled and saved: the save alone is no annulment.
TEST_F(TLinksTest, AChangedBookIsSavedAndThenItsOrderAnnulled) {
  TTestKindBox* Box = OpenBookKind(1001, 101);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->GetDataFrame()->Edit());
  Editor->GetDataFrame()->GetDataSet()->FieldByName("Note")->SetAsString("перед аннуляцией");
  Answers = {"Yes", "Yes"};
  EXPECT_TRUE(Box->AvoidOrder());
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[0], "Перед расчётом штрафа за аннуляцию заявка будет автоматически сохранена. Продолжить?");
  EXPECT_EQ(Messages[1], "После аннуляции заявка будет сохранена. Отмена аннуляции будет невозможна. Продолжить?");
  EXPECT_EQ(Box->Avoidances, 1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_orderbook WHERE Id = 1001 AND Note = 'перед аннуляцией'"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder WHERE Id = 20001 AND SupplierInvoiceNumber = 'АННУЛ'"), 1);
  EXPECT_FALSE(Editor->GetDataFrame()->IsTreeModified());
}

TEST_F(TLinksTest, ATransferIsOfferedForTheHotelAndTransportOrdersNoTransferServes) {
  // Book 2002 has a hotel and a transport order and no transfer; book 2001 has no transport order.
  // Its flight lands at the Adler airport, from where the group transfer 601 and the individual
  // 602 serve its hotel.
  auto Ports = [this](const char* Arrival, const char* Departure) {
    auto& Db = Server.Server->Database();
    std::lock_guard G(Db.Lock());
    Db.Execute(std::string("UPDATE vko_transporder SET ArrivalPortId = ") + Arrival + ", DeparturePortId = " + Departure +
               " WHERE Id = 30002");
  };
  Ports("1", "NULL");
  // The tour lookup: tour 11 with its transfer point 9 (and an inactive one that is not searched).
  TpulClientDataSet Tours, Points;
  {
    TFieldDef& Nested = Tours.FieldDefs().Add("vkc_TourPoint", ftDataSet, 0);
    Tours.FieldDefs().Add("Id", ftInteger);
    for (const char* Name : {"Id", "ServiceTypeId"}) Nested.ChildDefs().Add(Name, ftInteger);
    Nested.ChildDefs().Add("Inactive", ftBoolean);
    Tours.CreateDataSet();
    Points.SetDataSetDataSet(&Tours);
    Points.SetDataSetFieldName("vkc_TourPoint");
    Points.Open();
    Tours.Append();
    Tours.FieldByName("Id")->SetAsInteger(11);
    Tours.Post();
    for (auto [Id, Inactive] : {std::pair{9, false}, std::pair{99, true}}) {
      Points.Append();
      Points.FieldByName("Id")->SetAsInteger(Id);
      Points.FieldByName("ServiceTypeId")->SetAsInteger(3);
      Points.FieldByName("Inactive")->SetAsBoolean(Inactive);
      Points.Post();
    }
  }
  // The offer searches with the lookup at hand (the editor opens books without it).
  auto Offer = [&Tours](TTestKindBox* B) {
    RegisterVkcLookup("cdsTourLookup", &Tours);
    struct TUnregister {
      ~TUnregister() { RegisterVkcLookup("cdsTourLookup", nullptr); }
    } Unregister;
    return B->OfferLinkedTransferOrder();
  };
  TTestKindBox* Box = OpenBookKind(1002, 101);
  ASSERT_NE(Box, nullptr);
  Box->OfferedTransferType = Variant(int32_t(1));
  EXPECT_TRUE(Offer(Box));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Создать заказ группового трансфера?");
  EXPECT_EQ(VarToIntOrZero(Box->OfferedTransferType), 0);
  EXPECT_EQ(VarToIntOrZero(Box->OfferedTransferDirection), 2);
  // No transfer from the port: one back to the airport the flight leaves from.
  for (auto [Arrival, Departure, Offered, Direction] :
       {std::tuple{"NULL", "1", true, 0}, std::tuple{"NULL", "NULL", false, 0}}) {
    Ports(Arrival, Departure);
    Box = OpenBookKind(1002, 101);
    ASSERT_NE(Box, nullptr);
    Messages.clear();
    EXPECT_EQ(Offer(Box), Offered) << Departure;
    EXPECT_EQ(Messages.size(), Offered ? 1u : 0u) << Departure;
    if (Offered) {
      EXPECT_EQ(VarToIntOrZero(Box->OfferedTransferDirection), Direction);
    }
  }
  // The search found an individual transfer only: the question names it; Cancel declines.
  Box->OnFindOfferedTransfer = [](TDataSet& Abode, TDataSet& Transp, bool& Group, bool& Individual, Variant& Direction) {
    EXPECT_EQ(Abode.FieldByName("Id")->AsInteger(), 20002);
    EXPECT_EQ(Transp.FieldByName("Id")->AsInteger(), 30002);
    Group = false;
    Individual = true;
    Direction = Variant(int32_t(0));
    return true;
  };
  Answers = {"Cancel"};
  EXPECT_FALSE(Box->OfferLinkedTransferOrder());
  EXPECT_EQ(Messages.back(), "Создать заказ индивидуального трансфера?");
  EXPECT_EQ(VarToIntOrZero(Box->OfferedTransferType), 1);
  EXPECT_EQ(VarToIntOrZero(Box->OfferedTransferDirection), 0);
  Box = OpenBookKind(1001, 101);
  ASSERT_NE(Box, nullptr);
  Messages.clear();
  EXPECT_FALSE(Box->OfferLinkedTransferOrder());
  EXPECT_TRUE(Messages.empty());
  // The tour's only transfer point made inactive: the tour carries no transfer, so none is
  // offered: no question, and nothing for the caller to create unasked.
  Ports("1", "1");
  for (Points.First(); !Points.Eof(); Points.Next()) {
    Points.Edit();
    Points.FieldByName("Inactive")->SetAsBoolean(true);
    Points.Post();
  }
  Box = OpenBookKind(1002, 101);
  ASSERT_NE(Box, nullptr);
  Messages.clear();
  EXPECT_FALSE(Offer(Box));
  EXPECT_TRUE(Messages.empty());
}

TEST_F(TLinksTest, LinkedTouristsAreAgreedThroughTheirDialog) {
  TTestKindBox* Box = OpenBookKind(1001, 101);
  ASSERT_NE(Box, nullptr);
  Box->Linked = {"10001", "10002"};
  std::vector<std::string> Shown;
  Box->OnCorrectLinkedOrders = [&](TpulClientDataSet& D) {
    for (D.First(); !D.Eof(); D.Next())
      Shown.push_back(VarToStr(D.FieldByName("TouristId")->Value()) + ":" + VarToStr(D.FieldByName("Action")->Value()));
    // The dialog shows them with the action's text, the tourist's type and name; PNG of its look.
    TvkoLinkedOrderCorrectDialog Dialog(D, 103);
    Dialog.OnTouristName = [](const Variant& Id) { return "Турист " + VarToStr(Id); };
    Dialog.OnTouristTypeName = [](const Variant& Id) { return VarToIntOrZero(Id) == 1 ? "Взрослый" : "Ребенок"; };
    int Opened = 0;
    Dialog.OnOpenLinkedOrder = [&Opened] { ++Opened; };
    Dialog.show();
    QApplication::processEvents();
    TgarGridDBDataController* C = Dialog.gvTourist->DataController();
    EXPECT_EQ(C->RecordCount(), int(Shown.size()));
    EXPECT_EQ(C->GetDisplayText(0, Dialog.gvAction), "Добавление");
    EXPECT_EQ(C->GetDisplayText(0, Dialog.gvTouristId), "Турист 10001");
    // A transfer that does not exist yet: "Новый заказ", and its label opens nothing.
    EXPECT_TRUE(Dialog.IsNewOrder());
    EXPECT_EQ(Dialog.lOrderDescr->text().toStdString(), "Новый заказ");
    Dialog.OpenLinkedOrder();
    EXPECT_EQ(Opened, 0);
    Dialog.SetLinkedOrderText("Трансфер аэропорт - отель, 01.07.2027");
    EXPECT_FALSE(Dialog.IsNewOrder());
    QTest::mouseClick(Dialog.lOrderDescr, Qt::LeftButton);
    EXPECT_EQ(Opened, 1);
    // Only the tick changes: the second tourist is left out, the action and tourist stay fixed.
    const QModelIndex Tick = GridCell(*Dialog.gvTourist, 1, Dialog.gvNeedProcessed);
    EXPECT_TRUE(C->flags(Tick) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(C->flags(GridCell(*Dialog.gvTourist, 1, Dialog.gvAction)) & Qt::ItemIsEditable);
    EXPECT_FALSE(C->flags(GridCell(*Dialog.gvTourist, 1, Dialog.gvTouristId)) & Qt::ItemIsEditable);
    EXPECT_TRUE(C->setData(Tick, int(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_FALSE(RenderWidgetToPng(&Dialog, "LinkedOrderCorrectDialog").empty());
    return true;
  };
  EXPECT_TRUE(Box->CheckLinkedTourists());
  EXPECT_EQ(Shown, (std::vector<std::string>{"10001:1", "10002:1"}));
  EXPECT_EQ(Box->Added, (std::vector<std::string>{"10001"}));
  EXPECT_TRUE(Box->dsLinkedTourist.IsEmpty());
  // Nothing to agree: the order is agreed already.
  Box->Linked = {};
  Box->OnCorrectLinkedOrders = [](TpulClientDataSet&) {
    ADD_FAILURE() << "no dialog expected";
    return false;
  };
  Messages.clear();
  Box->bCheckLinkedTourists->click();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].rfind("Данный заказ уже согласован", 0), 0u);
}

TEST_F(TLinksTest, BookingResultsAreAppliedAndKeptOrRevertedTogether) {
  TTestKindBox* Box = OpenBookKind(1001, 101);
  ASSERT_NE(Box, nullptr);
  auto& Book = static_cast<TvkoOrderBookEditorBook&>(Editor->Book());
  // Two results, the second refused: the first is reverted too, nothing is kept.
  Box->RefuseFrom = 1;
  TvkoReservationResultsList Two = {std::make_shared<TvkoReservationResults>(Variant(1), true, Variant(71)),
                                    std::make_shared<TvkoReservationResults>(Variant(1), true, Variant(72))};
  EXPECT_FALSE(Box->ApplyReservationResults(Two));
  EXPECT_EQ(Box->Reverts, 1);
  EXPECT_TRUE(Book.Reservations().empty());
  // Accepted: the reserved ones are kept under the order's number and id.
  Box->RefuseFrom = -1;
  TvkoReservationResultsList One = {std::make_shared<TvkoReservationResults>(Variant(1), true, Variant(73)),
                                    std::make_shared<TvkoReservationResults>(Variant(1), false, Variant(74))};
  EXPECT_TRUE(Box->ApplyReservationResults(One));
  EXPECT_EQ(Box->After, 1);
  ASSERT_EQ(Book.Reservations().size(), 1u);
  EXPECT_EQ(VarToIntOrZero(Book.Reservations()[0].OrderNumber), 1);
  EXPECT_EQ(VarToIntOrZero(Book.Reservations()[0].Id), 20001);
  EXPECT_EQ(VarToIntOrZero(Book.Reservations()[0].ReservationIds), 73);
  EXPECT_TRUE(Box->ApplyReservationResults({}));
  // A result of an order the book does not hold stops the run and reverts it.
  try {
    Box->ApplyReservationResults({std::make_shared<TvkoReservationResults>(Variant(99), true, Variant(75))});
    ADD_FAILURE() << "no refusal";
  } catch (const std::exception& E) {
    EXPECT_STREQ(E.what(), "Не определен Id заказа или OrderNumber. Бронирование невозможно");
  }
  EXPECT_EQ(Box->Reverts, 2);
}

TEST_F(TLinksTest, LinkedOrdersToAnnulAreChosenAmongThoseThatMayBe) {
  // Book 2001: its hotel order 1 and transfer 3 were not sent to their suppliers; 99 is no order.
  TTestKindBox* Box = OpenBookKind(1001, 101);
  ASSERT_NE(Box, nullptr);
  std::vector<Variant> Numbers = {Variant(1), Variant(3), Variant(99)};
  std::vector<TvkoAvoidanceOrderRow> Chosen;
  Box->OnSelectLinkedOrders = [&](TvkoOrderSelectDialog& D) {
    const auto Rows = D.Orders();
    EXPECT_EQ(Rows.size(), 2u);
    for (const auto& R : Rows) EXPECT_TRUE(R.Selected) << VarToStr(R.OrderNumber);
    if (Rows.size() == 2) {
      EXPECT_EQ(VarToIntOrZero(Rows[0].OBNumber), 2001);
      EXPECT_TRUE(VarToBoolOrFalse(Rows[0].ByAgreement));  // a hotel order without a one-off supplier
      EXPECT_TRUE(VarToBoolOrFalse(Rows[1].ByAgreement));  // a transfer of the transfer list
    }
    D.show();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "OrderSelectDialog").empty());
    EXPECT_TRUE(D.ToggleRow(1));  // the transfer stays
    return true;
  };
  ASSERT_TRUE(Box->PrepareAvoidanceOrders(Numbers, &Chosen));
  ASSERT_EQ(Numbers.size(), 1u);
  EXPECT_EQ(VarToIntOrZero(Numbers[0]), 1);
  ASSERT_EQ(Chosen.size(), 1u);
  // Book 2002's orders were sent to their suppliers: none starts chosen, and choosing one tells why not.
  Box = OpenBookKind(1002, 101);
  ASSERT_NE(Box, nullptr);
  Numbers = {Variant(1), Variant(2)};
  Box->OnSelectLinkedOrders = [&](TvkoOrderSelectDialog& D) {
    for (const auto& R : D.Orders()) EXPECT_FALSE(R.Selected);
    Messages.clear();
    EXPECT_FALSE(D.ToggleRow(0));
    EXPECT_EQ(Messages.size(), 1u);
    if (!Messages.empty()) {
      EXPECT_EQ(Messages[0].rfind("Связанный заказ отправлен поставщику и не может быть аннулирован", 0), 0u);
    }
    return true;
  };
  ASSERT_TRUE(Box->PrepareAvoidanceOrders(Numbers));
  EXPECT_TRUE(Numbers.empty());
}

TEST_F(TLinksTest, TheOrderIdIsFoundByItsNumber) {
  // Book 2001 is book 1001 of the list: its hotel order 1 is row 20001, its transfer 3 is 40001.
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  Editor->show();
  struct Case {
    int32_t Kind, Number;
    int64_t Id;
  };
  for (const Case& C : {Case{101, 1, 20001}, Case{101, 3, 0}, Case{103, 3, 40001}, Case{103, 1, 0}}) {
    TTestKindBox* Box = OpenKind(C.Kind);
    ASSERT_NE(Box, nullptr) << C.Kind;
    const Variant Id = Box->GetOrderIdByNumber(Variant(C.Number));
    EXPECT_EQ(VarIsEmptyValue(Id) ? 0 : Id.AsInt64(), C.Id) << C.Kind << "/" << C.Number;
  }
}

}  // namespace
