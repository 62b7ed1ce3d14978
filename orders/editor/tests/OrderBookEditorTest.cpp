// The order book editor over the stand-in's order books in process: a demo book opened for
// editing, its pages and navigation links, orders added, changed, cancelled and deleted on the
// tour point page, the book saved and read back from the server, a new book numbered and saved,
// the delete rules, the time zones by order key, and references to a closed editor.
#include <QApplication>
#include <QPushButton>
#include <QFontMetrics>
#include <QComboBox>
#include <QFile>
#include <QTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QListWidget>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "testkit/pulCaptionsFit.h"
#include "testkit/pulGridTyping.h"
#include "appserver/AppServerPacketWriter.h"
#include "runtime/pulMultiLanguage.h"
#include "session/garDsnapSessionData.h"
#include "runtime/pulSysUtils.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "runtime/pulVariants.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/model/vkoOrderBookChecks.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/editor/vkoOrderbookInvoiceNavigate.h"
#include "orders/editor/vkoOrderBookHeader.h"
#include "orders/editor/vkoOrderBookHistoryBx.h"
#include "orders/editor/vkoOrderEditBox.h"
#include "orders/editor/vkoReservationTimeOut.h"
#include "orders/editor/vkoOrderBookUploadingTouristsDataDlg.h"
#include "orders/editor/vkoTouristUpload.h"
#include "orders/editor/vkoOrderBookETicketListBx.h"
#include "orders/editor/vkoOrderBookSmallDlgs.h"
#include "appserver/DomainOrderBook.h"
#include <QDir>
#include "orders/editor/vkoMeetingConditionsDlg.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "controls/pulVclUtils.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDropDownEdit.h"
#include "runtime/pulCodePage.h"
#include "testkit/vkcSaveCheckAnswers.h"
#include "tourism/common/vkcCommonLookups.h"
#include "clientdata/pulDBClient.h"

namespace {

struct TEditorTest : ::testing::Test {
  // The editors' employee: the administrator, whose rules open every demo book.
  TAdministratorEmployee Employee;
  TStandInServer Server{"book_editor"};
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  std::vector<std::string> Messages;
  std::vector<std::string> Protocols;
  void SetUp() override {
    OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    // The protocol of the save's checks: its texts noted, passed over as far as it allows.
    SetModalFormTestHook([this](TpulForm& F) { AnswerModalFormsOfSave(F, Messages, {.Protocols = &Protocols}); });
  }
  void TearDown() override {
    Editor.reset();
    OrderBookConnectHook() = nullptr;
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
  int64_t Count(const std::string& Sql) {
    auto& Db = Server.Server->Database();
    std::lock_guard G(Db.Lock());
    return Db.Query(Sql).Rows[0][0].AsInt64();
  }
  std::vector<std::string> Links() {
    std::vector<std::string> Out;
    for (int I = 0; I < Editor->nbMenu->count(); ++I) Out.push_back(Editor->nbMenu->item(I)->text().toStdString());
    return Out;
  }
  TpulAction* KindAction(int32_t Kind) {
    for (TpulAction* A : Editor->TourPointActions())
      if (A->Tag() == Kind) return A;
    return nullptr;
  }
  TDataSet* Book() { return Editor->Book().BookFrame().GetDataSet(); }
};

}  // namespace

TEST(OrderBookEditorLinks, TheHintOfAnOrderLinkCountsItsOrders) {
  struct Case {
    int32_t Kind;
    const char* Caption;
    int32_t Count;
    const char* Hint;
  };
  for (const Case& C : {Case{101, "Проживание", 3, "Проживание - 3 заказа. Бронирование и изменение заказов проживания."},
                        Case{103, "Трансфер.", 0, "Трансфер. Бронирование и изменение заказов трансферов."},
                        Case{105, "Экскурсии", 0, "Экскурсии. Бронирование и изменение заказов произвольных услуг."},
                        Case{104, "Услуги", 5, "Услуги - 5 заказов. Бронирование и изменение заказов дополнительных услуг."},
                        Case{7, "Прочее", 2, ""}})
    EXPECT_EQ(OrderLinkHint(C.Kind, C.Caption, C.Count), C.Hint) << C.Caption;
}

TEST_F(TEditorTest, ADemoBookOpensWithItsPagesAndLinks) {
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  EXPECT_EQ(Editor->GetCaption(), "Заявка №2001");
  EXPECT_EQ(Editor->Book().BookFrame().State(), TpulDataFrameState::dsEdit);
  Editor->show();
  QApplication::processEvents();
  // Book 2001: a hotel order, a transfer and a custom order.
  EXPECT_EQ(Editor->OrderCount(), 3);
  const auto L = Links();
  ASSERT_GE(L.size(), 7u);
  EXPECT_EQ(L.front().rfind("Тур: ", 0), 0u);
  EXPECT_NE(std::find(L.begin(), L.end(), "Все заказы"), L.end());
  EXPECT_NE(std::find(L.begin(), L.end(), "История заявки"), L.end());
  struct Case {
    TpulAction* Action;
    QWidget* Page;
    const char* Render;
  };
  const Case Cases[] = {
      {Editor->aNavAllOrders, Editor->tsAllOrders, "OrderBookEditorAllOrders"},
      {KindAction(101), Editor->tsPointTour, "OrderBookEditorAbodeOrders"},
      {KindAction(103), Editor->tsPointTour, "OrderBookEditorTransferOrders"},
      {KindAction(105), Editor->tsPointTour, "OrderBookEditorCustomOrders"},
      {Editor->aNavTotal, Editor->tsTotal, "OrderBookEditorTotal"},
      {Editor->aNavHistory, Editor->tsOrderHistory, "OrderBookEditorHistory"},
      {Editor->aNavCommon, Editor->tsCommon, "OrderBookEditorCommon"},
  };
  for (const Case& C : Cases) {
    ASSERT_NE(C.Action, nullptr) << C.Render;
    EXPECT_TRUE(Editor->NavigateTo(C.Action)) << C.Render;
    EXPECT_EQ(Editor->pcOrderBook->currentWidget(), C.Page) << C.Render;
    EXPECT_EQ(Editor->nbMenu->currentItem()->data(Qt::UserRole).value<QAction*>(), C.Action) << C.Render;
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), C.Render).empty());
  }
  ExpectTextsFitTheirColumns(*Editor->dgvAllOrders);
  // The hotel link counts its order and tells it in its hint.
  for (int I = 0; I < Editor->nbMenu->count(); ++I)
    if (Editor->nbMenu->item(I)->data(Qt::UserRole).value<QAction*>() == KindAction(101)) {
      EXPECT_TRUE(Editor->nbMenu->item(I)->text().endsWith(" (1)")) << Editor->nbMenu->item(I)->text().toStdString();
      EXPECT_NE(Editor->nbMenu->item(I)->toolTip().toStdString().find(" - 1 заказ. "), std::string::npos);
    }
  // The same link again changes nothing.
  EXPECT_FALSE(Editor->NavigateTo(Editor->aNavCommon));
  // The tour point page shows the orders of its kind and their box.
  ASSERT_TRUE(Editor->NavigateTo(KindAction(101)));
  EXPECT_EQ(Editor->gvTourPoint->DataController()->FilteredRecordCount(), 1);
  TvkoOrderBookServiceLinkBox* Box = Editor->GetCurrentOrderBox();
  ASSERT_NE(Box, nullptr);
  EXPECT_TRUE(Box->isVisible());
  EXPECT_EQ(Box->FieldEditor("OrderNumber")->EditingText(), "1");
}

// "Все заказы": an order's confirmation box, an empty one while it awaits its confirmation (its
// total one once annulled), none (hinted so) for an order that needs none. Book 2008's photo
// session is one.
TEST_F(TEditorTest, TheAllOrdersListShowsNoConfirmationBoxForAnOrderThatNeedsNone) {
  ASSERT_TRUE(Editor->Edit(Variant(1008), false));
  Editor->show();
  ASSERT_TRUE(Editor->NavigateTo(Editor->aNavAllOrders));
  TgarGridDBDataController* C = Editor->dgvAllOrders->DataController();
  const TgarGridColumn* Confirmed = nullptr;
  for (int I = 0; I < C->ColumnCount(); ++I)
    if (C->Column(I)->Name == "dgvAllOrdersIsConfirmed") Confirmed = C->Column(I);
  ASSERT_NE(Confirmed, nullptr);
  const int Column = C->IndexOfColumn(Confirmed);
  auto Field = [&](int Record, const char* Name) { return C->GetFieldValue(Record, C->DataSet()->FindField(Name)); };
  int WithoutBox = 0;
  ASSERT_GT(C->rowCount(), 0);
  for (int R = 0; R < C->rowCount(); ++R) {
    const QModelIndex I = C->index(R, Column);
    const int Record = C->RecordIndexOf(I);
    SCOPED_TRACE(VarToStr(Field(Record, "OrderNumber")));
    const Variant Own = Field(Record, "IsConfirmed");
    const bool Avoided = VarToBoolDef(Field(Record, "IsAvoided"), false);
    const bool Awaited = VarToBoolDef(Field(Record, Avoided ? "IsNeedTotalConfirmed" : "IsNeedConfirmed"), false);
    const QVariant Box = C->data(I, Qt::CheckStateRole);
    const std::string Hint = C->data(I, Qt::ToolTipRole).toString().toStdString();
    if (!VarIsEmptyValue(Own)) {
      EXPECT_EQ(Box.toInt(), VarToBoolDef(Own, false) ? int(Qt::Checked) : int(Qt::Unchecked));
    } else if (Awaited) {
      EXPECT_EQ(Box.toInt(), int(Qt::Unchecked));
    } else {
      EXPECT_FALSE(Box.isValid());
      EXPECT_EQ(Hint, "Не требует подтверждения");
      ++WithoutBox;
      continue;
    }
    EXPECT_TRUE(Box.isValid());
    EXPECT_EQ(Hint, "");
  }
  EXPECT_GT(WithoutBox, 0) << "the demo book has an order that needs no confirmation";
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBookEditorAllOrdersConfirmation").empty());
}

TEST_F(TEditorTest, OrdersAreAddedChangedAndTheBookIsSaved) {
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  Editor->show();
  ASSERT_TRUE(Editor->NavigateTo(KindAction(101)));
  ASSERT_TRUE(Editor->AddNewOrder());
  TvkoOrderBookServiceLinkBox* Box = Editor->GetCurrentOrderBox();
  TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
  EXPECT_EQ(Orders->FieldByName("OrderNumber")->AsInteger(), 6);  // after the custom order's 5
  Orders->FieldByName("HotelId")->SetAsInteger(2);
  Orders->FieldByName("BeginDate")->SetValue(Variant(46400.0));
  Orders->FieldByName("EndDate")->SetValue(Variant(46395.0));
  // A period that ends before it begins keeps the user in the order.
  EXPECT_FALSE(Editor->NavigateTo(Editor->aNavCommon));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Дата окончания не может быть раньше даты начала.");
  Orders->FieldByName("EndDate")->SetValue(Variant(46405.0));
  EXPECT_TRUE(Editor->NavigateTo(Editor->aNavAllOrders));
  EXPECT_EQ(Editor->OrderCount(), 4);
  ASSERT_TRUE(Editor->Apply());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder WHERE OrderBookId = 1001"), 2);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder WHERE OrderBookId = 1001 AND OrderNumber = 6 AND HotelId = 2"), 1);
  // The save's extra values reached the server, and the save wrote its history row.
  for (const char* Key : {"{A9B09B19-0B8A-4A76-AAC6-613E6FA04382}", "{F32F017E-10E1-4E13-B152-785985816156}",
                          "{D7194384-5002-4CE1-92F6-16989E96F9F8}", "{E4F5D453-B203-489C-B09C-E47559EE154E}"})
    EXPECT_EQ(Count(std::string("SELECT count(*) FROM vko_orderbookextravalue WHERE OrderBookId = 1001 AND Kind = 'save' "
                                "AND KeyText = '") + Key + "'"),
              1)
        << Key;
  EXPECT_EQ(Count("SELECT count(*) FROM vko_orderbookextravalue WHERE KeyText = '{E4F5D453-B203-489C-B09C-E47559EE154E}' "
                  "AND ValueText = '[, ]'"),
            1);
  // The save's history: the hotel order added (1000 + 2) with its number.
  EXPECT_EQ(Count("SELECT count(*) FROM vko_orderbookhistory WHERE OrderBookId = 1001 AND Event = 1002 AND OrderNumber = 6"), 1);
}

// The history page shows a book's pending events while it is edited; they are the logger's rows,
// not an edit of the page, so the save goes through and the page keeps no pending row after it.
TEST_F(TEditorTest, ABookIsSavedWhileItsHistoryPageShowsThePendingEvents) {
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  Editor->show();
  ASSERT_TRUE(Editor->NavigateTo(KindAction(101)));
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Orders = Editor->GetCurrentOrderBox()->GetDataFrame()->GetDataSet();
  Orders->FieldByName("HotelId")->SetAsInteger(2);
  Orders->FieldByName("BeginDate")->SetValue(Variant(46400.0));
  Orders->FieldByName("EndDate")->SetValue(Variant(46405.0));
  ASSERT_TRUE(Editor->NavigateTo(Editor->aNavHistory));
  TpulCustomClientDataSet* Page = Editor->vkoOrderBookHistoryBox->History();
  ASSERT_TRUE(Page->Active());
  EXPECT_TRUE(Page->Locate("IsNew", Variant(1), 0));
  const int64_t Stored = Count("SELECT count(*) FROM vko_orderbookhistory WHERE OrderBookId = 1001");
  ASSERT_TRUE(Editor->Apply());
  EXPECT_EQ(Editor->Book().BookFrame().State(), TpulDataFrameState::dsBrowse);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_orderbookhistory WHERE OrderBookId = 1001 AND Event = 1002 AND OrderNumber = 6"), 1);
  EXPECT_GT(Count("SELECT count(*) FROM vko_orderbookhistory WHERE OrderBookId = 1001"), Stored);
  ASSERT_TRUE(Page->Active());
  EXPECT_FALSE(Page->Locate("IsNew", Variant(1), 0));
}

TEST_F(TEditorTest, ACancelledEditSendsItsCancelValues) {
  ASSERT_TRUE(Editor->Edit(Variant(1002), false));
  auto Storage = std::dynamic_pointer_cast<IvkoReservationStorage>(Editor->BookInterface());
  ASSERT_TRUE(Storage);
  Storage->AddReservation(Variant(3), Variant(1), VarArrayOf({Variant(71), Variant(72)}), 101);
  Storage->AddReservation(Variant(5), Variant(2), VarArrayOf({Variant(81)}), 102);
  Variant Ids;
  Storage->GetReservationIds(Variant(2), Ids);
  EXPECT_EQ(VarArrayElementCount(Ids), 1);
  // A second booking into an order joins the first (both are released or saved together).
  Storage->AddReservation(Variant(5), Variant(2), VarArrayOf({Variant(82)}), 102);
  Storage->GetReservationIds(Variant(2), Ids);
  ASSERT_EQ(VarArrayElementCount(Ids), 2);
  EXPECT_EQ(VarToIntOrZero(Ids.GetElement(0)), 81);
  EXPECT_EQ(VarToIntOrZero(Ids.GetElement(1)), 82);
  EXPECT_THROW(Storage->AddReservation(Variant(6), Variant::Null(), VarArrayOf({Variant(83)}), 102), Exception);
  Editor->KeptIds() = {4};
  Book()->FieldByName("Note")->SetAsString("отмена");
  Editor->Book().BookFrame().Cancel();
  auto Value = [this](const char* Key) {
    auto& Db = Server.Server->Database();
    std::lock_guard G(Db.Lock());
    auto R = Db.Query(std::string("SELECT ValueText FROM vko_orderbookextravalue WHERE Kind = 'cancel' AND KeyText = '") + Key +
                      "'");
    return R.Rows.empty() ? std::string("(none)") : R.Rows[0][0].AsString();
  };
  // The transport reservations to cancel go with the employee who cancels them.
  EXPECT_EQ(Value("{C4FA26A4-9B45-496E-B052-26149E64AEAE}"), "[71, 72]");
  EXPECT_EQ(Value("{67747E25-FBCF-49B3-95E1-C8A913A78320}"), "[1, [81, 82]]");
  EXPECT_EQ(Value("{F493A75A-49EA-4F67-AE00-43A0C464F2D5}"), "04000000");
  // No remote orders in the book: those two lists are not sent.
  EXPECT_EQ(Value("{A39588CF-BDCC-4F03-8F60-F74C73FE6EE2}"), "(none)");
  EXPECT_EQ(Value("{07D4AF6B-2E42-4E50-A9FC-221EFDBAE763}"), "(none)");
  Variant After;
  Storage->GetReservationIds(Variant(2), After);
  EXPECT_TRUE(After.IsNull());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_orderbook WHERE Id = 1002 AND Note = 'отмена'"), 0);
}

TEST_F(TEditorTest, ACancelledOrderEditLeavesTheOrdersAsTheyWere) {
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  Editor->show();
  ASSERT_TRUE(Editor->NavigateTo(KindAction(103)));
  ASSERT_TRUE(Editor->AddNewOrder());
  EXPECT_TRUE(Editor->GetCurrentOrderBox()->IsOrderModified());
  Editor->CancelCurrentOrder();
  EXPECT_EQ(Editor->OrderCount(), 3);
  // A new order that was posted is deleted again before the save.
  ASSERT_TRUE(Editor->AddNewOrder());
  ASSERT_TRUE(Editor->CanLeaveOrderBox(true));
  EXPECT_EQ(Editor->OrderCount(), 4);
  Editor->actDelete->Update();
  ASSERT_TRUE(Editor->actDelete->isEnabled());
  Editor->actDelete->Execute();
  EXPECT_EQ(Editor->OrderCount(), 3);
  ASSERT_TRUE(Editor->Apply());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_transferorder WHERE OrderBookId = 1001"), 1);
}

TEST_F(TEditorTest, ANewBookIsSavedWithItsCustomerAndOrder) {
  const int64_t Before = Count("SELECT count(*) FROM vko_orderbook");
  ASSERT_TRUE(Editor->New());
  Editor->show();
  EXPECT_EQ(Editor->pcOrderBook->currentWidget(), Editor->tsCommon);
  EXPECT_TRUE(Editor->OrderDateUpdateTimer->isActive());
  // The new book's status shows by its name beside its picture.
  QApplication::processEvents();
  EXPECT_EQ(static_cast<TgarImageComboBox*>(Editor->eStatus)->InnerEdit()->text().toStdString(), "Бронь");
  Editor->vkoOrderBookCustomerBox->SetCustomerKind(ckTouragency);
  Book()->FieldByName("TouragencyId")->SetAsInteger(5);
  Book()->FieldByName("TourId")->SetAsInteger(10);
  // Nothing to save without an order.
  try {
    Editor->Apply();
    ADD_FAILURE() << "a book without orders was saved";
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()), "Данная заявка не может быть сохранена. Нет сохраненных заказов.");
  }
  EXPECT_EQ(Editor->Book().BookFrame().State(), TpulDataFrameState::dsNew);
  // The header must let the organisation work before orders are added: the environment's
  // currency, exchange rule and price list, the header's fields, the tourists.
  Messages.clear();
  struct Case {
    const char* Field;
    Variant Value;
    const char* Message;  // shown when the page is refused ("" when an error is raised instead)
  };
  const Case Cases[] = {
      {"ExchangeRuleId", Variant::Null(),
       "Дальнейшая работа с заявкой не возможна. Для Организации, оформляющей заявку не задана Валюта, Правило конвертации и "
       "Прайс-лист."},
      {"ExchangeRuleId", Variant(1),
       "Дальнейшая работа с заявкой не возможна. Для Организации, оформляющей заявку не задана Валюта, Правило конвертации и "
       "Прайс-лист."},
      {"PriceListId", Variant(1),
       "Дальнейшая работа с заявкой не возможна. Для Организации, оформляющей заявку не задана Валюта, Правило конвертации и "
       "Прайс-лист."},
      {"CurrencyId", Variant(1), ""},
      {"BeginDate", Variant(46600.0), ""},
      {"EndDate", Variant(46607.0), ""},
      {"ResponsibleId", Variant(1), ""},
      {"OrgId", Variant(1), "Не заданы туристы."},
  };
  for (const char* F : {"CurrencyId", "ExchangeRuleId", "PriceListId", "BeginDate", "EndDate", "ResponsibleId", "OrgId"})
    Book()->FieldByName(F)->SetValue(Variant::Null());
  for (const Case& C : Cases) {
    Book()->FieldByName(C.Field)->SetValue(C.Value);
    Messages.clear();
    if (*C.Message) {
      EXPECT_FALSE(Editor->NavigateTo(KindAction(103))) << C.Field;
      EXPECT_EQ(Messages, std::vector<std::string>{C.Message}) << C.Field;
    } else {
      try {
        Editor->NavigateTo(KindAction(103));
        ADD_FAILURE() << "an empty header field was let through after " << C.Field;
      } catch (const Exception& E) {
        EXPECT_EQ(std::string(E.what()), "Поле не может быть пустым") << C.Field;
      }
    }
    EXPECT_EQ(Editor->pcOrderBook->currentWidget(), Editor->tsCommon) << C.Field;
  }
  TpulCustomDataFrame* Tourists = Editor->Book().GetTouristDataFrame();
  ASSERT_TRUE(Tourists->New());
  Tourists->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString("Турист 1");
  ASSERT_TRUE(Tourists->Apply());
  ASSERT_TRUE(Editor->NavigateTo(KindAction(103)));
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Transfer = Editor->GetCurrentOrderBox()->GetDataFrame()->GetDataSet();
  Transfer->FieldByName("TransferId")->SetAsInteger(601);
  Transfer->FieldByName("DepartureDateTime")->SetValue(Variant(46600.5));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBookEditorNewBook").empty());
  ASSERT_TRUE(Editor->Apply());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_orderbook"), Before + 1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_transferorder s JOIN vko_orderbook b ON b.Id = s.OrderBookId "
                  "WHERE b.DocNumber > 2400 AND b.TouragencyId = 5 AND b.TourId = 10 AND s.TransferId = 601"),
            1);
  // Numbered by the server; its history says it was made, and what was added.
  EXPECT_EQ(Count("SELECT count(*) FROM vko_orderbook WHERE DocNumber > 2400 AND TourId = 10 AND TouragencyId = 5"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_orderbookhistory h JOIN vko_orderbook b ON b.Id = h.OrderBookId "
                  "WHERE b.DocNumber > 2400 AND h.Event IN (1001, 1003)"),
            2);
}

TEST_F(TEditorTest, DeleteRulesOfTheBook) {
  struct Case {
    int BookId;
    bool Allowed;
    const char* Message;
  };
  // 1001 status 1 with open orders; 1003 status 3; 1005 status 5 (annulled: may go).
  const Case Cases[] = {
      {1001, false, "Документ не может быть удален. Возможна только аннуляция"},
      {1003, false, "Документ не может быть удален. Возможна только аннуляция"},
      {1005, true, ""},
  };
  for (const Case& C : Cases) {
    ASSERT_TRUE(Editor->Open(Variant(C.BookId), false, false)) << C.BookId;
    std::string Message;
    EXPECT_EQ(Editor->CanDeleteOrderBook(Message), C.Allowed) << C.BookId;
    EXPECT_EQ(Message, C.Message) << C.BookId;
    ASSERT_TRUE(Editor->Close());
  }
  // A book that may be deleted but not put into edit: its delete is refused, not run unchecked.
  ASSERT_TRUE(Editor->Open(Variant(1005), false, false));
  TpulCustomDataFrame& F = Editor->Book().BookFrame();
  F.SetAllowedActions(TpulDataFrameActions(F.AllowedActions() & ~ActionBit(TpulDataFrameAction::daEdit)));
  Messages.clear();
  EXPECT_FALSE(F.Delete());
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Документ не может быть удален: заявка недоступна для изменения.");
  EXPECT_EQ(Count("SELECT count(*) FROM vko_orderbook WHERE Id = 1005"), 1);
}

TEST_F(TEditorTest, TimeZonesAreLookedUpByTheOrdersKey) {
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  // No lookups here: every zone is Null, and a key that names no order never reads the current row.
  for (int32_t Kind : {101, 102, 103, 104}) EXPECT_TRUE(Editor->OrderTimeZone(Kind, Variant(999999)).IsNull()) << Kind;
  auto Book = std::dynamic_pointer_cast<IvkoOrderBookInterchange>(Editor->BookInterface());
  ASSERT_TRUE(Book);
  Variant Zone = Variant(5);
  Book->GetTransferTimeZone(Variant(999999), Zone);
  EXPECT_TRUE(Zone.IsNull());
  EXPECT_EQ(Book->GetDocNumber(), 2001);
}

TEST_F(TEditorTest, ReferencesToAClosedEditorDoNotDangle) {
  ASSERT_TRUE(Editor->Edit(Variant(1002), false));
  TvkoBookRef<IvkoOrderBookInterchange> Ref(std::dynamic_pointer_cast<IvkoOrderBookInterchange>(Editor->BookInterface()));
  EXPECT_EQ(Ref.Get()->GetDocNumber(), 2002);
  Editor.reset();
  // A weak reference finds the book gone.
  EXPECT_THROW(Ref.Get(), EvkoOrderBookClosed);
  // A holder that kept the book beyond its window gets an error, not a freed window.
  Editor = std::make_unique<TvkoOrderBookEditFrame>();
  ASSERT_TRUE(Editor->Edit(Variant(1003), false));
  auto Navigation = std::dynamic_pointer_cast<IvkoOrderBookNavigation>(Editor->BookInterface());
  ASSERT_TRUE(Navigation);
  Editor.reset();
  EXPECT_THROW(Navigation->OpenCommonPage(), EvkoOrderBookClosed);
  EXPECT_THROW(std::dynamic_pointer_cast<IvkoOrderBookInterchange>(Navigation)->AddNewOrder(), EvkoOrderBookClosed);
}

// What the editor's window answers for its book: the customer box's restrictions and change
// reports, which reach the editor. (Its tour load box reads through the session's reference book:
// the end-to-end tests of the program ask for it.)
TEST_F(TEditorTest, TheBookAnswersWithTheEditorsCustomerHandling) {
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  const std::shared_ptr<IInterface> Book = Editor->BookInterface();
  EXPECT_TRUE(std::dynamic_pointer_cast<IvkoOrderBookTourLoadBox>(Book));
  // The customer box finds the editor as its host; the book has no block booking.
  IvkoCustomerRestrictions* Restrictions = nullptr;
  ASSERT_TRUE(GetParentInterface<IvkoCustomerRestrictions>(Editor->vkoOrderBookCustomerBox->parentWidget(), Restrictions));
  EXPECT_EQ(Restrictions, static_cast<IvkoCustomerRestrictions*>(Editor.get()));
  EXPECT_FALSE(Restrictions->IsCustomerFixed());
  bool Allowed = true;
  Restrictions->CheckCustomerKind(ckTouragency, Allowed);
  EXPECT_TRUE(Allowed);
  auto Handler = std::dynamic_pointer_cast<IvkoCustomerChangeHandler>(Book);
  ASSERT_TRUE(Handler);
  EXPECT_NO_THROW(Handler->CustomerChanged(TvkoCustomerInfo{}));
  // Once the window is gone its book says so.
  Editor.reset();
  EXPECT_THROW(std::dynamic_pointer_cast<IvkoOrderBookTourLoadBox>(Book)->GetTourLoadBox(), EvkoOrderBookClosed);
  EXPECT_THROW(Handler->CustomerChanged(TvkoCustomerInfo{}), EvkoOrderBookClosed);
  // Opened to be read, the book keeps its customer.
  Editor = std::make_unique<TvkoOrderBookEditFrame>();
  ASSERT_TRUE(Editor->Open(Variant(1001), true, false));
  Editor->CheckCustomerKind(ckTouragency, Allowed);
  EXPECT_FALSE(Allowed);
}

// What an availability request does to a new book: its tour, period, agency and tourists fill the
// book; the editor closes on request.
TEST_F(TEditorTest, ARequestFillsANewBook) {
  // The request's tourists: those of demo book 2001.
  auto Other = std::make_unique<TvkoOrderBookEditFrame>();
  ASSERT_TRUE(Other->Open(Variant(1001), true, false));
  TDataSet* From = Other->Book().GetTouristDataFrame()->GetDataSet();
  std::vector<Variant> Names;
  for (From->First(); !From->Eof(); From->Next()) Names.push_back(From->FieldByName("FullName_multilanguage")->Value());
  ASSERT_FALSE(Names.empty());
  ASSERT_TRUE(Editor->New());
  Editor->show();
  auto Editing = std::dynamic_pointer_cast<IvkoOrderBookEditing>(Editor->BookInterface());
  ASSERT_TRUE(Editing);
  TvkoCustomerInfo Customer;
  Customer.TouragencyId = Variant(5);
  Editing->FillFromRequest(Variant(10), Variant::Null(), Variant(46600.0), Variant(46607.0), Customer, nullptr, From);
  EXPECT_EQ(VarToIntOrZero(Book()->FieldByName("TourId")->Value()), 10);
  EXPECT_EQ(Book()->FieldByName("BeginDate")->AsFloat(), 46600.0);
  EXPECT_EQ(Book()->FieldByName("EndDate")->AsFloat(), 46607.0);
  EXPECT_EQ(VarToIntOrZero(Book()->FieldByName("TouragencyId")->Value()), 5);
  TDataSet* Tourists = Editor->Book().GetTouristDataFrame()->GetDataSet();
  ASSERT_EQ(Tourists->RecordCount(), int(Names.size()));
  size_t I = 0;
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next(), ++I)
    EXPECT_TRUE(VarSameValues(Tourists->FieldByName("FullName_multilanguage")->Value(), Names[I])) << I;
  // Filled again, the request's tourists replace the book's instead of joining them.
  Editing->FillFromRequest(Variant(10), Variant::Null(), Variant(46600.0), Variant(46607.0), Customer, nullptr, From);
  EXPECT_EQ(Tourists->RecordCount(), int(Names.size()));
  // A board's packet replaces the book being made.
  const Variant Packet = dynamic_cast<TpulCustomClientDataSet*>(Other->GetDataFrame()->GetDataSet())->Data();
  EXPECT_TRUE(Editing->LoadFromData(Packet));
  EXPECT_EQ(VarToIntOrZero(Book()->FieldByName("Id")->Value()), 1001);
  EXPECT_TRUE(Editor->GetDataFrame()->IsEditing());
  // Closing asks nothing and lets the book go.
  Editing->CloseEditor();
  EXPECT_FALSE(Editor->GetDataFrame()->IsEditing());
}

// A book a reservation board built and handed over: the new book's editor takes it with the
// board's holds, the supplier's marks and the tourist type check, and shows the booked hotel order.
TEST_F(TEditorTest, ABoardsBookIsTakenOverByTheNewBooksEditor) {
  Variant Packet;
  {
    // Demo book 1521 as a board would hand it: a hotel hold of two rooms, one by request, the
    // supplier's order number of a remote order, and its tourist seated on a place of a type
    // that fits nobody.
    TvkoOrderBookEditFrame Other;
    ASSERT_TRUE(Other.Open(Variant(2), false, false));
    // The board builds its packet in a dataset of its own.
    TpulClientDataSet Built;
    Built.SetData(dynamic_cast<TpulCustomClientDataSet*>(Other.Book().BookFrame().GetDataSet())->Data());
    TpulCustomClientDataSet* Root = &Built;
    // A board's book is whole: its organisation and responsible come with it.
    Root->Edit();
    Root->FieldByName("OrgId")->SetAsInteger(1);
    Root->FieldByName("ResponsibleId")->SetAsInteger(1);
    Root->Post();
    TpulCustomClientDataSet* Abode = GetOrderDataSetByType(*Root, 101);
    ASSERT_FALSE(Abode->IsEmpty());
    Abode->Edit();
    Abode->FieldByName("RemotingInteractId")->SetAsInteger(5);
    Abode->FieldByName("SupplierOrderNumber")->SetAsString("H-77");
    Abode->FieldByName("SentToSupplier")->SetAsBoolean(false);
    Abode->Post();
    TpulCustomClientDataSet* Holds = GetNestedDataSet(*Abode, dfnAbodeOrderReservation);
    Holds->Append();
    Holds->FieldByName("Id")->SetAsInteger(-1);
    Holds->FieldByName("HotelReservationId")->SetAsInteger(77);
    Holds->FieldByName("RoomQuantity")->SetAsInteger(2);
    Holds->FieldByName("RoomQuantityByRequest")->SetAsInteger(1);
    Holds->Post();
    TpulCustomClientDataSet *Rooms = nullptr, *Places = nullptr, *RoomServices = nullptr, *TouristServices = nullptr,
                            *Packets = nullptr;
    GetAbodeOrderDetailDataSets(*Abode, Rooms, Places, RoomServices, TouristServices, Packets);
    ASSERT_FALSE(Places->IsEmpty());
    Places->Edit();
    Places->FieldByName("TouristTypeId")->SetAsInteger(2);
    Places->Post();
    Packet = Root->Data();
  }
  Editor->SetBoardReservationParams(Packet, Variant::Null(), 1, true);
  const TGUID BoardLocks = CreateGUIDValue();
  Editor->SetBoardReservationHandler(BoardLocks);
  ASSERT_TRUE(Editor->New());
  Editor->show();
  EXPECT_TRUE(Editor->GetDataFrame()->IsEditing());
  // The board's locks go with the book's save or cancel.
  TgarFrameClientDataset* RootData = Editor->Book().BookFrame().FrameDataSet();
  EXPECT_TRUE(RootData->LocksHeld());
  Variant Locks;
  RootData->GetLockList(Locks);
  ASSERT_TRUE(VarIsArray(Locks));
  EXPECT_EQ(VarByteArrayToGUID(VarArrayGet(Locks, {1})), BoardLocks);
  EXPECT_EQ(VarToIntOrZero(Book()->FieldByName("DocNumber")->Value()), 1521);
  TpulCustomClientDataSet* Abode = GetOrderDataSetByType(*Book(), 101);
  ASSERT_EQ(Abode->RecordCount(), 1);
  // A remote order with the supplier's number is sent already.
  EXPECT_TRUE(Abode->FieldByName("SentToSupplier")->AsBoolean());
  EXPECT_FALSE(Abode->FieldByName("OrderDateIsManualyEdited")->AsBoolean());
  // The board's hold waits in the book for the save's answer.
  EXPECT_EQ(static_cast<TvkoOrderBookEditorBook&>(Editor->Book()).ReservationIdsOfKind(101), std::vector<Variant>{Variant(77)});
  // The tourist left the place whose type does not fit.
  TpulCustomClientDataSet *Rooms = nullptr, *Places = nullptr, *RoomServices = nullptr, *TouristServices = nullptr,
                          *Packets = nullptr;
  GetAbodeOrderDetailDataSets(*Abode, Rooms, Places, RoomServices, TouristServices, Packets);
  ASSERT_FALSE(Places->IsEmpty());
  EXPECT_TRUE(Places->FieldByName("TouristId")->IsNull());
  EXPECT_EQ(Editor->vkoOrderBookCustomerBox->GetCustomerKind(), ckTouragency);
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back(), "Недостаточно номеров для бронирования. Номера будут забронированы \"По запросу\".");
  // The booked hotel order's page comes once the board's call has returned.
  QApplication::processEvents();
  EXPECT_EQ(Editor->NavCode(), 101);
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBookFromBoard").empty());
  // Cancelled, the book is left to the board's holds' release.
  Editor->GetDataFrame()->Cancel();
  EXPECT_FALSE(Editor->GetDataFrame()->IsEditing());
  EXPECT_EQ(RootData->LockDescriptorCount(), 0u);
}

TEST_F(TEditorTest, ANewBooksDatesFollowTheClock) {
  TDateTime Now = 46500.25;
  TvkoOrderBookEditFrame::ClockHook() = [&] { return Now; };
  ASSERT_TRUE(Editor->New());
  EXPECT_DOUBLE_EQ(Book()->FieldByName("CreationTime")->AsFloat(), 46500.25);
  Now = 46500.5;
  Editor->OrderDateUpdateTimerTimer();
  EXPECT_DOUBLE_EQ(Book()->FieldByName("CreationTime")->AsFloat(), 46500.5);
  TvkoOrderBookEditFrame::ClockHook() = nullptr;
  Editor->Book().BookFrame().Cancel();
}

TEST_F(TEditorTest, BoardReservationsStartTheProcessingTimeOut) {
  TvkoOrderBookEditorBook::ProcessingHoursHook() = [] { return 1; };
  ASSERT_TRUE(Editor->Edit(Variant(1004), false));
  Editor->show();
  auto Storage = std::dynamic_pointer_cast<IvkoReservationStorage>(Editor->BookInterface());
  ASSERT_TRUE(Storage);
  EXPECT_EQ(Editor->TimeOut(), nullptr);
  Storage->AddReservation(Variant(1), Variant(1), VarArrayOf({Variant(7)}), 101);
  TvkoReservationTimeOut* T = Editor->TimeOut();
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->MinutesLeft(), 60);
  EXPECT_TRUE(Editor->lTimeOut->isVisibleTo(Editor.get()));
  for (int I = 0; I < 44; ++I) T->TimerTick();
  EXPECT_EQ(T->MinutesLeft(), 16);
  EXPECT_EQ(T->Dialog(), nullptr);  // silent while more than 15 minutes are left
  T->TimerTick();
  ASSERT_NE(T->Dialog(), nullptr);
  EXPECT_TRUE(T->Dialog()->isVisible());
  EXPECT_EQ(T->Dialog()->lMessage->text().toStdString(),
            "Срок оформления заявки № 2004 истекает через 15 мин. По окончанию этого срока заявка будет автоматически закрыта.");
  EXPECT_EQ(T->Dialog()->Slot, 0);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(T->Dialog(), "OrderBookTimeOutDialog").empty());
  T->Dialog()->bOK->click();
  EXPECT_FALSE(T->Dialog()->isVisible());
  for (int I = 0; I < 9; ++I) T->TimerTick();
  EXPECT_FALSE(T->Dialog()->isVisible());  // hidden until the next state
  T->TimerTick();
  EXPECT_EQ(T->MinutesLeft(), 5);
  EXPECT_TRUE(T->Dialog()->isVisible());
  Messages.clear();
  for (int I = 0; I < 5; ++I) T->TimerTick();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Заявка № 2004  была автоматически закрыта. Срок оформления документа истек.");
  EXPECT_EQ(T->Dialog(), nullptr);
  EXPECT_FALSE(Editor->Book().BookFrame().GetActive());
  TvkoOrderBookEditorBook::ProcessingHoursHook() = nullptr;
}

TEST(OrderBookNavigation, TourPointActionsAndKinds) {
  struct Case {
    int ServiceType;
    int Kind;
    const char* Hint;
  };
  const Case Cases[] = {{1, 101, "Работа с заказами проживания"},  {2, 102, "Работа с заказами перевозки"},
                        {3, 103, "Работа с заказами трансферов"},   {100, 104, "Работа с заказами дополнительных услуг"},
                        {104, 105, "Работа с произвольными заказами"}, {7, 0, "Пункт"}};
  for (const Case& C : Cases) {
    EXPECT_EQ(NavigationKindOfServiceType(Variant(C.ServiceType)), C.Kind);
    EXPECT_EQ(TourPointActionHint(C.Kind, "Пункт"), C.Hint);
  }
  EXPECT_EQ(TourPointIdOfActionName("aNavTourPoint17"), 17);
  EXPECT_EQ(TourPointIdOfActionName("aNavTourPoint"), -1);
  EXPECT_EQ(TourPointIdOfActionName("aNavTourPoint1x"), -1);
  EXPECT_EQ(TourPointIdOfActionName("aNavCommon"), -1);
}

TEST_F(TEditorTest, TwoEditorsOfOneBookTheSecondIsRefusedWithTheHolder) {
  // Two sessions of the stand-in, each editor locking through the server's lock table as the
  // session's calls 320 and 312 do.
  TAppServerSession First, Second;
  First.Id = 101;
  First.UserName = "Смирнова Ольга Викторовна";
  First.Client.ComputerName = "office-1";
  First.Client.ApplicationName = "voyadesk";
  Second.Id = 102;
  Second.UserName = "Администратор";
  TAppServerSession* Current = &First;
  std::vector<std::string> Refusals;
  auto& Locks = Server.Server->Locks();
  auto Saved = TvkoOrderBookEditFrame::LockService();
  TvkoOrderBookEditFrame::LockService() = {
      [&](const std::string& Key, const std::string& Caption, TGUID& Lock) {
        if (Lock == GUID_NULL) Lock = TextToGUID(Current == &First ? "{11111111-0000-0000-0000-000000000001}"
                                                                    : "{11111111-0000-0000-0000-000000000002}");
        TrotBlockedInfo Blocked;
        if (Locks.Lock(*Current, {{Key, true}}, Lock, Blocked)) return true;
        Refusals.push_back(TgarDsnapSessionData::FormatBlockedInfo(Blocked, Caption, bmkDocument));
        return false;
      },
      [&](const TGUID& Lock) { Locks.Release(Current->Id, Lock); }};
  ASSERT_TRUE(Editor->Edit(Variant(1002), false));
  EXPECT_TRUE(Editor->BookLocked());
  auto Other = std::make_unique<TvkoOrderBookEditFrame>();
  Current = &Second;
  EXPECT_FALSE(Other->Edit(Variant(1002), false));
  ASSERT_EQ(Refusals.size(), 1u);
  EXPECT_NE(Refusals[0].find("Документ 'Заявка №2002' блокирован."), std::string::npos) << Refusals[0];
  EXPECT_NE(Refusals[0].find("Монопольно блокирован пользователем Смирнова Ольга Викторовна (office-1, voyadesk)"),
            std::string::npos)
      << Refusals[0];
  // Another book is free; the first editor's cancel frees its book for the second.
  Current = &First;
  Editor->Book().BookFrame().Cancel();
  EXPECT_FALSE(Editor->BookLocked());
  Current = &Second;
  EXPECT_TRUE(Other->Edit(Variant(1002), false));
  EXPECT_TRUE(Other->BookLocked());
  Other->Book().BookFrame().Cancel();
  Other.reset();
  TvkoOrderBookEditFrame::LockService() = Saved;
  EXPECT_EQ(Locks.Count(), 0u);
}

TEST_F(TEditorTest, TouristsComeFromAFilledTemplate) {
  QTemporaryDir Dir;
  const std::string Template = Dir.path().toStdString() + "/template.csv";
  const std::string Filled = Dir.path().toStdString() + "/filled.csv";
  std::string Suggested, Opened;
  TvkoOrderBookEditFrame::TemplateFileNameHook() = [&](const std::string& S) {
    Suggested = S;
    return Template;
  };
  TvkoOrderBookEditFrame::OpenTemplateHook() = [&](const std::string& F) { Opened = F; };
  TvkoOrderBookEditFrame::UploadFileNameHook() = [&] { return Filled; };
  // Book 1520: its customer Иванов and Иванова.
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  ASSERT_TRUE(Editor->SaveTouristTemplate());
  EXPECT_EQ(Suggested, "orderbook_data_1520.csv");
  EXPECT_EQ(Opened, Template);
  QFile T(QString::fromStdString(Template));
  ASSERT_TRUE(T.open(QIODevice::ReadOnly));
  EXPECT_EQ(T.readAll().toStdString(), TouristTemplateBytes());
  auto Write = [&](const std::string& Utf8) {
    QFile F(QString::fromStdString(Filled));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const std::string Bytes = Utf8ToAnsi(std::string(TouristTemplateHeader) + "\r\n" + Utf8);
    F.write(Bytes.data(), qint64(Bytes.size()));
  };
  // The dialog answered by Answer; every other form as the save's.
  std::function<void(TvkoOrderBookUploadingTouristsDataDialog&)> Answer;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* D = dynamic_cast<TvkoOrderBookUploadingTouristsDataDialog*>(&F)) return Answer(*D);
    AnswerModalFormsOfSave(F, Messages);
  });
  // Two tourists: the first takes Иванова's place (the customer keeps his), the second is new.
  Write("Соколова  Анна Петровна;4510 111222;05.03.1990;+7 900 000-00-00;anna@example.ru\r\n\r\nПетров Пётр;4511 "
        "333444;31.12.1985;;\r\n");
  Answer = [&](TvkoOrderBookUploadingTouristsDataDialog& D) {
    EXPECT_EQ(D.PairIds(true), (std::vector<int32_t>{2, 3}));
    EXPECT_FALSE(RenderWidgetToPng(&D, "OrderBookTouristUpload").empty());
    D.SetModalResult(mrOk);
  };
  ASSERT_TRUE(Editor->UploadTourists());
  ASSERT_TRUE(Editor->Apply());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_tourist WHERE OrderBookId = 1"), 3);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_tourist WHERE Id = 2 AND PassportData = '4510 111222' AND Phone = "
                  "'+7 900 000-00-00'"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_tourist WHERE Id = 1 AND PassportData = '4510 123456'"), 1);
  {
    // The name is a multi-language value in the language it was read in, its blanks single.
    auto& Db = Server.Server->Database();
    std::lock_guard G(Db.Lock());
    const auto Rows = Db.Query("SELECT FullName_multilanguage FROM vko_tourist WHERE Id = 2").Rows;
    ASSERT_EQ(Rows.size(), 1u);
    EXPECT_EQ(WideToUtf8(GetMLText(MLTextFromReadable(VarToStr(Rows[0][0])), DefaultLanguageId())), "Соколова Анна Петровна");
  }
  // A name of four words is warned of; a birth date that does not exist keeps its row unmarked.
  // Cancelled, nothing reaches the book.
  Write("Один Два Три Четыре;;32.12.2000;;\r\nИванов Иван;;01.01.2000;;\r\n");
  Messages.clear();
  Answer = [&](TvkoOrderBookUploadingTouristsDataDialog& D) {
    EXPECT_EQ(D.PairIds(true), (std::vector<int32_t>{3}));
    TDataSet& P = D.dsTouristsOrderBookAndFromFile;
    ASSERT_TRUE(P.Locate("Id", Variant(2), 0));
    EXPECT_EQ(VarToStr(P.FieldByName("ErrorFromFileBirthDate")->Value()), " Дата 32.12.2000 не существует");
    D.SetModalResult(mrCancel);
  };
  EXPECT_FALSE(Editor->UploadTourists());
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("ФИО содержит более 3 слов. Данные будут обрезаны."), std::string::npos) << Messages[0];
  Editor->Book().BookFrame().Cancel();
  // A file of the header alone holds no data.
  Write("");
  Messages.clear();
  EXPECT_FALSE(Editor->UploadTourists());
  EXPECT_EQ(Messages, std::vector<std::string>{"В файле не содержится данных."});
  Editor->Book().BookFrame().Cancel();
  EXPECT_EQ(Count("SELECT count(*) FROM vko_tourist WHERE OrderBookId = 1"), 3);
  SetModalFormTestHook([this](TpulForm& F) { AnswerModalFormsOfSave(F, Messages, {.Protocols = &Protocols}); });
  TvkoOrderBookEditFrame::TemplateFileNameHook() = nullptr;
  TvkoOrderBookEditFrame::UploadFileNameHook() = nullptr;
}

// A book whose flight keeps tourist profiles takes no tourist file: refused before the file is
// asked for, the book left as it was.
TEST_F(TEditorTest, TouristsOfABookWithProfilesAreNotUploaded) {
  bool Asked = false;
  TvkoOrderBookEditFrame::UploadFileNameHook() = [&] {
    Asked = true;
    return std::string();
  };
  ASSERT_TRUE(Editor->Open(Variant(22), true, false));
  Messages.clear();
  EXPECT_FALSE(Editor->UploadTourists());
  EXPECT_EQ(Messages, std::vector<std::string>{"Загрузка данных туристов невозможна, т.к. в заявке присутствует турист с профилем."});
  EXPECT_FALSE(Asked);
  EXPECT_FALSE(Editor->Book().BookFrame().IsEditing());
  // A book without such an order (in an editor of its own) asks for the file.
  auto Other = std::make_unique<TvkoOrderBookEditFrame>();
  ASSERT_TRUE(Other->Open(Variant(1), true, false));
  Messages.clear();
  EXPECT_FALSE(Other->UploadTourists());
  EXPECT_TRUE(Asked);
  EXPECT_TRUE(Messages.empty());
  TvkoOrderBookEditFrame::UploadFileNameHook() = nullptr;
}

TEST(MeetingConditions, TheNameBoardFillsTheConditions) {
  struct Case {
    const char* Template;
    const char* NameBoard;
    const char* Shown;
  };
  const Case Cases[] = {
      {"Гид с табличкой «%NAMEBOARD%» у выхода 3", "IVANOV", "Гид с табличкой «IVANOV» у выхода 3"},
      {"%NameBoard% / %NAMEBOARD%", "Петров", "Петров / Петров"},
      {"Встреча у стойки информации", "Петров", "Встреча у стойки информации"},
  };
  for (const Case& C : Cases) EXPECT_EQ(ApplyNameBoard(C.Template, C.NameBoard), C.Shown);
  // The dialog: typing updates the conditions; OK without a name board is refused; OK returns it.
  std::vector<std::string> Seen;
  int Step = 0;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* D = dynamic_cast<TvkoMeetingConditionsDialog*>(&F)) {
      EXPECT_EQ(D->eMeetingConditions->EditingText(), "Гид с табличкой «» у выхода 3");
      D->eNameBoard->SetEditValueAsTyped(Variant(""), false);
      D->bOK->click();  // refused: a message, the dialog stays
      EXPECT_EQ(D->ModalResult(), mrNone);
      D->eNameBoard->SetEditValueAsTyped(Variant("SMIRNOVA"), false);
      D->eNameBoardPropertiesChange();
      EXPECT_EQ(D->eMeetingConditions->EditingText(), "Гид с табличкой «SMIRNOVA» у выхода 3");
      RenderWidgetToPng(D, "MeetingConditionsDialog");
      ++Step;
      D->bOK->click();
      return;
    }
    if (auto* L = F.findChild<QLabel*>("Message")) Seen.push_back(L->text().toStdString());
    if (auto* B = F.findChild<TpulButton*>("OK")) B->click();
  });
  Variant NameBoard;
  ShowMeetingConditionsDialog("", "Гид с табличкой «%NAMEBOARD%» у выхода 3", NameBoard);
  EXPECT_EQ(Step, 1);
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0], "Поле не может быть пустым.");
  EXPECT_EQ(VarToStr(NameBoard), "SMIRNOVA");
  // Cancel gives Null.
  SetModalFormTestHook([](TpulForm& F) { F.findChild<TpulButton*>("bCancel")->click(); });
  ShowMeetingConditionsDialog("X", "%NAMEBOARD%", NameBoard);
  EXPECT_TRUE(NameBoard.IsNull());
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
}

TEST_F(TEditorTest, TheTotalsPanelCalculatesForTheSubagencyOfTheBooksCard) {
  struct Case {
    int32_t Book;
    bool Shown;
    const char* Side;
  };
  // Book 1530 (key 21) is a subagency's, on its card; book 2001 (key 1001) a touragency's.
  const Case Cases[] = {{21, true, "Субагенство"}, {1001, false, "Турагенство"}};
  for (const Case& C : Cases) {
    auto E = std::make_unique<TvkoOrderBookEditFrame>();
    E->resize(1200, 760);
    ASSERT_TRUE(E->Open(Variant(C.Book), true, false)) << C.Book;
    E->show();
    ASSERT_TRUE(E->NavigateTo(E->aNavTotal));
    // The book opens on its newest invoice's tab; the panel is on the total cost's.
    E->InvoiceNavigate().SelectTotal();
    QApplication::processEvents();
    EXPECT_EQ(E->pcTotal->currentWidget(), E->tsCalcTotal) << C.Book;
    EXPECT_EQ(E->eCalcFrom->isVisible(), C.Shown) << C.Book;
    EXPECT_EQ(E->lCalcFrom->isVisible(), C.Shown) << C.Book;
    EXPECT_EQ(E->eCalcFrom->currentText().toStdString(), C.Side) << C.Book;
    EXPECT_NE(E->lTotals->text().toStdString().find(C.Side), std::string::npos) << C.Book;
    if (C.Shown) {
      EXPECT_FALSE(RenderWidgetToPng(E.get(), "OrderBookEditorTotalSubagency").empty());
    }
  }
}

TEST(OrderBookHeaderRules, TheResponsibleListHoldsTheUserAndTheChosenOne) {
  struct Case {
    Variant Employee, Own, Current;
    bool Others, Listed;
  };
  const Case Cases[] = {
      {Variant(3), Variant(3), Variant::Null(), false, true},   // the user
      {Variant(4), Variant(3), Variant(4), false, true},        // the one chosen already
      {Variant(5), Variant(3), Variant(4), false, false},       // anyone else
      {Variant(5), Variant(3), Variant(4), true, true},         // with the right
      {Variant(5), Variant::Null(), Variant::Null(), false, false},  // a user who is no employee
  };
  for (const Case& C : Cases)
    EXPECT_EQ(IsResponsibleListed(C.Employee, C.Own, C.Current, C.Others), C.Listed) << VarToStr(C.Employee);
}

TEST_F(TEditorTest, TheTourPointGridShowsEachKindsColumnsWithTheirCaptions) {
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  Editor->show();
  QApplication::processEvents();
  // Book 2001's kinds, each after another: the grid keeps no column of the kind shown before.
  for (int32_t Kind : {101, 103, 105, 101}) {
    SCOPED_TRACE(Kind);
    ASSERT_TRUE(Editor->NavigateTo(KindAction(Kind)));
    TgarGridDBDataController* C = Editor->gvTourPoint->DataController();
    TDataSet* D = C->DataSet();
    ASSERT_NE(D, nullptr);
    std::vector<std::string> Expected, Shown;
    for (const TvkoOrderGridColumn& Col : TvkoOrderBookServiceLinkBox::GridColumnsOf(Kind))
      if (D->FindField(Col.Name)) Expected.push_back(Col.Caption);
    for (int I = 0; I < C->ColumnCount(); ++I) {
      Shown.push_back(C->Column(I)->EffectiveCaption());
      EXPECT_NE(C->Column(I)->EffectiveCaption(), C->Column(I)->FieldName);
    }
    EXPECT_EQ(Shown, Expected);
    ASSERT_GT(C->FilteredRecordCount(), 0);
    // The order number as the book's "book/order" text.
    int Record = Editor->gvTourPoint->FocusedRecordIndex();
    if (Record < 0) Record = C->CurrentRecordIndex();
    ASSERT_GE(Record, 0);
    const std::string Number = C->GetDisplayText(Record, C->Column(0));
    EXPECT_EQ(Number.rfind("2001/", 0), 0u) << Number;
    // Each shown text fits its column (a stay's dates carry their hour).
    ExpectTextsFitTheirColumns(*Editor->gvTourPoint);
  }
}

TEST_F(TEditorTest, DraftInvoicesGoWithoutATraceAndADatedCommandWaitsForItsDate) {
  ASSERT_TRUE(Editor->Edit(Variant(21), false));
  TpulCustomClientDataSet* Documents = FrameClientDataSet(Editor->Book().Frame(dfnBaseDocument));
  ASSERT_TRUE(Documents && Documents->Active());
  const int Before = Documents->RecordCount();
  const int32_t Changes = Documents->ChangeCount();
  // A draft as a box makes it for a look (no save stored it): status 1, outside the change log.
  TpulCustomDataFrame* Frame = Editor->Book().Frame(dfnBaseDocument);
  Documents->SetLogChanges(false);
  ASSERT_TRUE(Frame->New());
  Documents->FieldByName("Id")->SetValue(Variant(-77));
  Documents->FieldByName("DocumentType")->SetValue(Variant(1));
  Documents->FieldByName("DocumentStatus")->SetValue(Variant(1));
  Documents->FieldByName("DocNumber")->SetValue(Variant(77));
  ASSERT_TRUE(Frame->Apply());
  Documents->SetLogChanges(true);
  ASSERT_EQ(Documents->RecordCount(), Before + 1);
  Editor->RemoveDraftInvoices();
  EXPECT_FALSE(Editor->IsRemovingDraftInvoices());
  EXPECT_EQ(Documents->RecordCount(), Before);
  EXPECT_FALSE(Documents->Locate("Id", Variant(-77), 0));
  EXPECT_EQ(Documents->ChangeCount(), Changes) << "the removal is no change the save sends";
  // A command on a rate date without a date does nothing: no mode, no date, no save.
  const int64_t Stored = Count("SELECT COUNT(*) FROM vko_basedocument");
  TvkoOrderBookEditFrame::ChooseRateDateHook() = [] { return Variant::Null(); };
  Editor->StoreInvoiceOnSelection(3, {1});
  TvkoOrderBookEditFrame::ChooseRateDateHook() = nullptr;
  EXPECT_EQ(Editor->InvoiceMode(), 0);
  EXPECT_TRUE(Editor->Book().RateDateText.empty());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM vko_basedocument"), Stored);
  EXPECT_TRUE(Editor->GetDataFrame()->IsEditing());
}

namespace {

TgarGridColumn* NamedColumn(TgarGridDBDataController* C, const std::string& Name) {
  for (int I = 0; I < C->ColumnCount(); ++I)
    if (C->Column(I)->Name == Name) return C->Column(I);
  return nullptr;
}

std::string FileBytes(const std::string& Path) {
  QFile F(QString::fromStdString(Path));
  return F.open(QIODevice::ReadOnly) ? F.readAll().toStdString() : std::string("(missing)");
}

}  // namespace

TEST_F(TEditorTest, TheBooksElectronicTicketsAreListedOpenedAndSavedUnderThePassengersNames) {
  // Book 1531: Орлов's tickets there and back, Белова's refused by the carrier's system. The page
  // lists the tickets its seats hold, of the orders whose documents may be handed out only.
  struct Step {
    std::vector<std::string> Sql;
    bool Listed;
  };
  const Step Steps[] = {
      {{"UPDATE vko_transporderseat SET TicketNumber = (SELECT TicketNumber FROM vko_eticket e WHERE e.Id = vko_transporderseat.Id), "
       "TicketFormat = (SELECT TicketFormat FROM vko_eticket e WHERE e.Id = vko_transporderseat.Id), "
       "TicketData = (SELECT TicketData FROM vko_eticket e WHERE e.Id = vko_transporderseat.Id) "
       "WHERE Id IN (SELECT Id FROM vko_eticket WHERE OrderBookId = 22)"},
       false},
      // The customer's invoice of the round trip (issued, not paid) alone is not enough ...
      {{"INSERT INTO vko_basedocument (Id, OrderBookId, DocNumber, DocumentType, DocumentStatus, Total, PrepayValue, CreationTime, "
       "CurrencyId) VALUES (2201, 22, 1531, 1, 2, 19000, 0, 46496, 1)",
        "INSERT INTO vko_basedocumentitem (Id, BaseDocumentId, OrderNumber, TranspOrderId, NumberPosition, OrderType, Quantity, "
       "Worth) VALUES (22011, 2201, 1, 101, 1, 102, 1, 19000)"},
       false},
      // ... the carrier's invoice too.
      {{"INSERT INTO vko_supplierinvoice (Id, OrderBookId, DocNumber, OrderNumber, DocumentStatus, IsPenalty, Total, TranspOrderId) "
       "VALUES (2201, 22, 2201, 1, 2, 0, 19000, 101)"},
       true},
  };
  // The route names the trip by its number, from the trips' lookup.
  TpulClientDataSet Trips;
  Trips.SetAppServer(Server.Providers);
  Trips.SetProviderName("vkc_Trip_LookupEx");
  Trips.Open();
  RegisterVkcLookup("cdsTripLookup", &Trips);
  struct TUnregister {
    ~TUnregister() { UnregisterVkcLookup("cdsTripLookup"); }
  } Unregister;
  for (const Step& S : Steps) {
    {
      auto& Db = Server.Server->Database();
      std::lock_guard G(Db.Lock());
      for (const std::string& Sql : S.Sql) Db.Execute(Sql);
    }
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    ASSERT_TRUE(Editor->Open(Variant(22), true, false)) << S.Sql.front();
    const auto L = Links();
    EXPECT_EQ(std::find(L.begin(), L.end(), "Электронные билеты") != L.end(), S.Listed) << S.Sql.front();
    EXPECT_EQ(Editor->Book().Frame(dfnETicket)->GetDataSet()->RecordCount(), S.Listed ? 3 : 0) << S.Sql.front();
    // The page's rows are no change of the book.
    EXPECT_FALSE(Editor->Book().BookFrame().IsEditing()) << S.Sql.front();
  }
  Editor->show();
  ASSERT_TRUE(Editor->NavigateTo(Editor->aETicket));
  EXPECT_EQ(Editor->pcOrderBook->currentWidget(), Editor->tsETicket);
  TvkoOrderBookETicketListBox* Box = Editor->vkoOrderBookETicketListBox;
  TgarGridDBDataController* C = Box->dgvETicket->DataController();
  {
    TDataSet* T = Editor->Book().Frame(dfnETicket)->GetDataSet();
    ASSERT_TRUE(T && T->Active());
    EXPECT_EQ(T->RecordCount(), 3);
    EXPECT_EQ(C->DataSet(), T);
  }
  ASSERT_EQ(C->RecordCount(), 3);
  std::vector<std::string> Rows;
  for (int R = 0; R < C->RecordCount(); ++R) {
    Rows.push_back(C->GetDisplayText(R, NamedColumn(C, "dgvETicketFIO")) + " | " +
                   C->GetDisplayText(R, NamedColumn(C, "dgvETicketDocument")) + " | " +
                   C->GetDisplayText(R, NamedColumn(C, "dgvETicketTicketNumber")));
    // The route names the seat's trip by its number.
    EXPECT_EQ(C->GetDisplayText(R, NamedColumn(C, "dgvETicketCarrierId")).rfind("SU113", 0), 0u);
  }
  std::sort(Rows.begin(), Rows.end());
  EXPECT_EQ(Rows, (std::vector<std::string>{"Белова Ирина Юрьевна | 4511 300401 | (Ошибка)",
                                            "Орлов Денис Андреевич | 4509 300400 | 555-2401234567",
                                            "Орлов Денис Андреевич | 4509 300400 | 555-2401234568"}));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBookEditorETickets").empty());
  // The refused ticket opens as the carrier's error text.
  QTemporaryDir Dir;
  std::string Opened;
  Editor->Book().TicketRootFolder = [&] { return Dir.path().toStdString() + "/open"; };
  Editor->Book().OpenFile = [&](const std::string& F) { Opened = F; };
  for (int R = 0; R < C->RecordCount(); ++R)
    if (C->GetDisplayText(R, NamedColumn(C, "dgvETicketTicketNumber")) == "(Ошибка)") Box->dgvETicket->FocusRecord(R);
  Box->OpenTicket();
  ASSERT_FALSE(Opened.empty());
  const std::u16string Error = u"тариф недоступен";
  EXPECT_NE(FileBytes(Opened).find(std::string(reinterpret_cast<const char*>(Error.data()), Error.size() * 2)), std::string::npos)
      << Opened;
  // Every ticket selected and saved twice: the files of the issued ones, the second time with a
  // suffix; the refused one is never written.
  const std::string Folder = Dir.path().toStdString() + "/tickets";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Folder)));
  std::string Start, OpenedFolder;
  TvkoOrderBookETicketListBox::ChooseFolderHook() = [&](const std::string& S) {
    Start = S;
    return Folder;
  };
  TvkoOrderBookETicketListBox::OpenFolderHook() = [&](const std::string& F) { OpenedFolder = F; };
  struct TUnhook {
    ~TUnhook() {
      TvkoOrderBookETicketListBox::ChooseFolderHook() = nullptr;
      TvkoOrderBookETicketListBox::OpenFolderHook() = nullptr;
    }
  } Unhook;
  Box->dgvETicket->SelectAllRows();
  Editor->aSaveETickets->Execute();
  EXPECT_EQ(OpenedFolder, Folder);
  EXPECT_NE(std::find(Messages.begin(), Messages.end(), "Электронные билеты сохранены. Открыть папку с билетами?"), Messages.end());
  Box->SaveTicketsToFolder();
  EXPECT_EQ(Start, Folder) << "the folder chosen last is offered again";
  QStringList Files = QDir(QString::fromStdString(Folder)).entryList(QDir::Files, QDir::Name);
  std::vector<std::string> Names;
  for (const QString& F : Files) Names.push_back(F.toStdString());
  EXPECT_EQ(Names, (std::vector<std::string>{"Орлов_Денис_Андреевич_555-2401234567.pdf", "Орлов_Денис_Андреевич_555-2401234567_(1).pdf",
                                             "Орлов_Денис_Андреевич_555-2401234568.pdf",
                                             "Орлов_Денис_Андреевич_555-2401234568_(1).pdf"}));
  EXPECT_EQ(FileBytes(Folder + "/Орлов_Денис_Андреевич_555-2401234568.pdf").rfind("%PDF-1.4\n% SU 1125", 0), 0u);
  // A cancelled folder choice saves and asks nothing.
  TvkoOrderBookETicketListBox::ChooseFolderHook() = [](const std::string&) { return std::string(); };
  Messages.clear();
  OpenedFolder.clear();
  Box->SaveTicketsToFolder();
  EXPECT_TRUE(Messages.empty());
  EXPECT_TRUE(OpenedFolder.empty());
  EXPECT_EQ(QDir(QString::fromStdString(Folder)).entryList(QDir::Files).size(), 4);
}

TEST_F(TEditorTest, TheSmallDialogsShowTheIssuedTicketsTheBalanceAndAChangedPrice) {
  ASSERT_TRUE(Editor->Open(Variant(22), true, false));
  // Each dialog as the user sees it, then answered.
  std::string Render;
  const char* Button = "bOK";
  TvkoCheckBalanceClientDialog* Balance = nullptr;
  std::vector<std::string> BalanceTexts;
  SetModalFormTestHook([&](TpulForm& F) {
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&F, Render).empty());
    if ((Balance = dynamic_cast<TvkoCheckBalanceClientDialog*>(&F)))
      for (int R = 0; R < TvkoCheckBalanceClientDialog::RowCount; ++R) BalanceTexts.push_back(Balance->Value(R)->text().toStdString());
    if (auto* B = F.findChild<TpulButton*>(Button)) B->click();
    else ADD_FAILURE() << "no " << Button << " on " << F.objectName().toStdString();
  });
  Render = "OrderBookIssuedTicketsDialog";
  ShowIssuedTicketsDialog(Editor->BookInterface(), Editor->Book().Frame(dfnETicket));
  // The balance of agency 3's wallet as the server counts it.
  Render = "OrderBookClientBalanceDialog";
  Variant AskedWallet;
  ClientBalanceHook() = [&](const Variant& Date, const Variant& Wallet) {
    AskedWallet = Wallet;
    return CustomerBalance(Server.Server->Database(), Date, Wallet);
  };
  EXPECT_TRUE(ShowClientBalanceDialog(Variant(3), Variant::Null(), " «Солнечный берег», № договора: ТА-2026/07 "));
  ClientBalanceHook() = nullptr;
  EXPECT_EQ(AskedWallet.AsInt64(), 3);
  ASSERT_EQ(BalanceTexts.size(), 6u);
  const TvkoClientBalance Expected = ReadClientBalance(CustomerBalance(Server.Server->Database(), Variant::Null(), Variant(3)));
  ASSERT_FALSE(VarIsEmptyValue(Expected.Debt));
  // "Баланс с учетом аннулированных счетов" is the annulled invoices' balance less the debt.
  auto* Shown = TpulForm::Create<TvkoCheckBalanceClientDialog>();
  TvkoClientBalance Sample{Variant(Currency::FromInt(1500)), Variant(Currency::FromInt(0)), Variant(Currency::FromInt(400)),
                           Variant::Null(), Variant::Null(), Variant::Null()};
  Shown->ShowBalance(Sample);
  EXPECT_EQ(Shown->Value(4)->text().toStdString(), VarToStr(Variant(Currency::FromInt(-1100))));
  Shown->Free();
  EXPECT_EQ(BalanceTexts[0], DialogMoneyText(Expected.Debt, Expected.CurrencyId));
  // The changed transport price: accepted with OK, refused with Cancel.
  Render = "OrderBookTranspPriceChangedDialog";
  EXPECT_TRUE(ConfirmNewTranspPrice(Variant(Currency::FromInt(9500)), Variant(1), Variant(Currency::FromInt(10200)), Variant(1)));
  Button = "bCancel";
  EXPECT_FALSE(ConfirmNewTranspPrice(Variant(Currency::FromInt(9500)), Variant(1), Variant(Currency::FromInt(10200)), Variant(1)));
  // "Баланс покупателя": book 1531 has no wallet; book 1521's is its agency's.
  Editor->aShowCustomerBalance->Update();
  EXPECT_FALSE(Editor->aShowCustomerBalance->isEnabled());
  Editor.reset();
  Editor = std::make_unique<TvkoOrderBookEditFrame>();
  ASSERT_TRUE(Editor->Open(Variant(2), true, false));
  Editor->aShowCustomerBalance->Update();
  ASSERT_TRUE(Editor->aShowCustomerBalance->isEnabled());
  Button = "bOK";
  Render = "OrderBookCustomerBalanceOfTheBook";
  AskedWallet = Variant();
  ClientBalanceHook() = [&](const Variant& Date, const Variant& Wallet) {
    AskedWallet = Wallet;
    return CustomerBalance(Server.Server->Database(), Date, Wallet);
  };
  Editor->aShowCustomerBalance->Execute();
  ClientBalanceHook() = nullptr;
  EXPECT_EQ(VarToIntDef(AskedWallet, 0), 3);
}

TEST(OrderBookHeaderRules, TheBalanceCaptionNamesTheCustomerAndItsContract) {
  struct Case {
    const char *Name, *Contract, *Caption;
  } Cases[] = {{"Солнечный берег", "ТА-2026/07", " Солнечный берег, № договора: ТА-2026/07 "},
               {"Солнечный берег", "", ""},
               {"", "ТА-2026/07", ""}};
  for (const Case& C : Cases) EXPECT_EQ(CustomerBalanceCaption(C.Name, C.Contract), C.Caption) << C.Name << C.Contract;
}

TEST_F(TEditorTest, TheOrdersSelectedInAGridAreInvoicedAndOnlyOnce) {
  // The hotel has confirmed the stay and the excursion of book 1520: both may be invoiced.
  {
    auto& Db = Server.Server->Database();
    std::lock_guard G(Db.Lock());
    for (const char* Sql : {"UPDATE vko_abodeorderroom SET IsConfirmed = 1, ConfirmationDateTime = 46358.5 WHERE AbodeOrderId = 1",
                            "UPDATE vko_abodeorderpacket SET IsConfirmed = 1, ConfirmationDateTime = 46358.5 WHERE AbodeOrderPlaceId IN (1, 2)",
                            "UPDATE vko_serviceorderservice SET IsConfirmed = 1 WHERE ServiceOrderId = 2",
                            "UPDATE vko_serviceordertourist SET IsConfirmed = 1 WHERE ServiceOrderId = 2"})
      Db.Execute(Sql);
  }
  const int64_t Before = Count("SELECT COUNT(*) FROM vko_basedocument WHERE OrderBookId = 1");
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  ASSERT_TRUE(Editor->NavigateTo(Editor->aNavAllOrders));
  TgarGridDBDataController* C = Editor->dgvAllOrders->DataController();
  // The excursion alone: its row focused and selected.
  int Excursion = -1;
  for (int R = 0; R < C->RecordCount(); ++R)
    if (VarToIntDef(C->GetFieldValue(R, C->DataSet()->FindField("ServiceTypeId")), 0) == 100) Excursion = R;
  ASSERT_GE(Excursion, 0);
  ASSERT_TRUE(Editor->dgvAllOrders->FocusRecord(Excursion));
  const int32_t Number = VarToIntDef(C->GetFieldValue(Excursion, C->DataSet()->FindField("OrderNumber")), 0);
  Editor->aGenerateBDonSelectedOrder->Update();
  ASSERT_TRUE(Editor->aGenerateBDonSelectedOrder->isEnabled());
  Messages.clear();
  Editor->aGenerateBDonSelectedOrder->Execute();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM vko_basedocument WHERE OrderBookId = 1"), Before + 1);
  EXPECT_EQ(Count("SELECT COUNT(DISTINCT i.OrderNumber) FROM vko_basedocumentitem i JOIN vko_basedocument d ON d.Id = i.BaseDocumentId "
                  "WHERE d.OrderBookId = 1 AND d.Id = (SELECT MAX(Id) FROM vko_basedocument WHERE OrderBookId = 1)"),
            1);
  EXPECT_EQ(Count("SELECT MIN(i.OrderNumber) FROM vko_basedocumentitem i WHERE i.BaseDocumentId = (SELECT MAX(Id) FROM "
                  "vko_basedocument WHERE OrderBookId = 1)"),
            Number);
  // The order's line (no base item) over its service line; the invoice totals the order lines.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM vko_basedocumentitem i JOIN vko_basedocument d ON d.Id = i.BaseDocumentId "
                  "WHERE d.Id = (SELECT MAX(Id) FROM vko_basedocument WHERE OrderBookId = 1) AND i.BaseDocumentItemId IS NULL "
                  "AND i.Total = d.Total"),
            1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM vko_basedocumentitem WHERE BaseDocumentId = (SELECT MAX(Id) FROM vko_basedocument "
                  "WHERE OrderBookId = 1) AND BaseDocumentItemId = Id"),
            1);
  EXPECT_EQ(Editor->InvoiceMode(), 0);
  // Invoiced now: the same selection again only says so and saves nothing.
  ASSERT_TRUE(Editor->NavigateTo(Editor->aNavAllOrders) || Editor->NavCode() == nvAllOrders);
  C = Editor->dgvAllOrders->DataController();
  for (int R = 0; R < C->RecordCount(); ++R)
    if (VarToIntDef(C->GetFieldValue(R, C->DataSet()->FindField("OrderNumber")), 0) == Number) Editor->dgvAllOrders->FocusRecord(R);
  Messages.clear();
  Editor->aGenerateBDonSelectedOrder->Execute();
  EXPECT_EQ(Messages, (std::vector<std::string>{"По выбранным заказам уже выставлены счета либо не требуется выставления счета"}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM vko_basedocument WHERE OrderBookId = 1"), Before + 1);
}

TEST_F(TEditorTest, EveryOrderOfTheSummaryMayIssueItsVoucherByItsInvoices) {
  // Book 1521: the stay and the transfer are invoiced by their suppliers and paid; the stay is the
  // summary's first row, filled while the summary was still empty.
  ASSERT_TRUE(Editor->Open(Variant(2), true, false));
  TDataSet* S = Editor->Book().Frame("vko_AllOrder")->GetDataSet();
  int Rows = 0;
  for (S->First(); !S->Eof(); S->Next(), ++Rows)
    EXPECT_TRUE(VarToBoolOrFalse(S->FieldByName("AllowPrintVoucher")->Value())) << VarToStr(S->FieldByName("OrderNumber")->Value());
  EXPECT_EQ(Rows, 2);
}

TEST_F(TEditorTest, ABookItsCustomerMadeIsMarkedAsMadeThroughTheInternet) {
  // Book 1520 its agency made (no creating employee) shows the mark; a book its employee made does not.
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  EXPECT_TRUE(Editor->pInternet->isVisibleTo(Editor.get()));
  EXPECT_EQ(Editor->lByInternet->text().toStdString(), "Оформлено через Интернет");
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBookEditorInternetMark").empty());
  Editor->Book().BookFrame().Cancel();
  const Variant Employees = Variant(Count("SELECT min(Id) FROM vko_orderbook WHERE CreatorEmployeeId IS NOT NULL"));
  ASSERT_TRUE(Editor->Open(Employees, true, false));
  QApplication::processEvents();
  EXPECT_FALSE(Editor->pInternet->isVisibleTo(Editor.get()));
}

TEST_F(TEditorTest, AnInvoiceSaveAsksFirstOnlyWhenTheBooksPricedContentChanged) {
  // Each case opens a book for editing, changes one field of one order (or nothing) and asks
  // whether a save that makes invoices must ask first.
  struct Case {
    const char* Name;
    int32_t Book;
    const char* OrderFrame;
    const char* Field;
    Variant Value;
    bool Asks;
  };
  const Case Cases[] = {
      // Book 1520 (key 1) is new and has no invoices: its prices are not compared.
      {"a new book unchanged", 1, nullptr, nullptr, Variant(), false},
      {"a new book's hotel order newly sent to its supplier, without a supplier invoice", 1, dfnAbodeOrder, "SentToSupplier",
       Variant(true), true},
      // Book 1521 (key 2) is confirmed and invoiced: the content at opening is its reference.
      {"an invoiced book unchanged", 2, nullptr, nullptr, Variant(), false},
      {"an invoiced book's transfer for two seats", 2, dfnTransferOrder, "SeatQuantity", Variant(2), true},
      {"an invoiced book's room cancelled", 2, dfnAbodeOrderRoom, "IsAvoided", Variant(true), true},
  };
  {
    auto& Db = Server.Server->Database();
    std::lock_guard G(Db.Lock());
    // The hotel confirmed book 1520's stay: sent to the hotel, it waits for the hotel's invoice.
    Db.Execute("UPDATE vko_abodeorderroom SET IsConfirmed = 1, ConfirmationDateTime = 46358.5 WHERE AbodeOrderId = 1");
    Db.Execute("UPDATE vko_abodeorderpacket SET IsConfirmed = 1, ConfirmationDateTime = 46358.5 WHERE AbodeOrderPlaceId IN (1, 2)");
  }
  for (const Case& C : Cases) {
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    ASSERT_TRUE(Editor->Edit(Variant(C.Book), false)) << C.Name;
    if (C.OrderFrame) {
      TpulCustomDataFrame* Orders = Editor->Book().Frame(C.OrderFrame);
      ASSERT_TRUE(Orders && Orders->GetActive() && !Orders->GetDataSet()->IsEmpty()) << C.Name;
      Orders->GetDataSet()->First();
      ASSERT_TRUE(Orders->Edit()) << C.Name;
      Orders->GetDataSet()->FieldByName(C.Field)->SetValue(C.Value);
      ASSERT_TRUE(Orders->Apply()) << C.Name;
    }
    EXPECT_EQ(Editor->NeedsInvoiceConfirmation(), C.Asks) << C.Name;
    Editor->GetDataFrame()->Cancel();
  }
}

// A book's electronic voucher comes with its end customer; the book's row names the voucher by its
// register number (or that it has none, or that its contract is annulled), and a change of the
// customer is saved with the book.
TEST_F(TEditorTest, TheBooksEVoucherIsReadWithItsCustomerAndSavedWithTheBook) {
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  TpulCustomDataFrame* VoucherFrame = Editor->Book().Frame(dfnEVoucher);
  TDataSet* Voucher = VoucherFrame->GetDataSet();
  ASSERT_EQ(Voucher->RecordCount(), 1);
  EXPECT_EQ(Voucher->FieldByName("EVoucherRemotingId")->AsString(), "{3E0C2D61-7F0B-4C55-9C1A-5A8D21B6E410}");
  TpulCustomDataFrame* PersonFrame = Editor->Book().Frame("vko_EVoucherPerson");
  TDataSet* Person = PersonFrame->GetDataSet();
  ASSERT_EQ(Person->RecordCount(), 1);
  EXPECT_EQ(Person->FieldByName("LastName")->AsString(), "Иванов");
  for (const char* Other : {"vko_EVoucherJuridicalPerson", "vko_EVoucherIndividualPerson", "vko_EVoucherTouristCustomer"})
    EXPECT_EQ(Editor->Book().Frame(Other)->GetDataSet()->RecordCount(), 0) << Other;
  EXPECT_EQ(Book()->FieldByName("EVoucherNumber")->AsString(), "ЭП-000127");
  const struct {
    const char* Number;
    int32_t Status;
    const char* Shown;
  } Cases[] = {{"", 1, "(Не зарегистрирована)"}, {"ЭП-000127", 2, "(Аннулирована)"}, {"", 2, "(Не зарегистрирована)"},
               {"ЭП-000127", 1, "ЭП-000127"}};
  for (const auto& C : Cases) {
    // The book's rows change through their frames while the book is edited.
    ASSERT_TRUE(VoucherFrame->Edit());
    Voucher->FieldByName("EVoucherNumber")->SetValue(*C.Number ? Variant(std::string(C.Number)) : Variant::Null());
    Voucher->FieldByName("Status")->SetValue(Variant(C.Status));
    ASSERT_TRUE(VoucherFrame->Apply());
    EXPECT_EQ(Book()->FieldByName("EVoucherNumber")->AsString(), C.Shown) << C.Number << " " << C.Status;
  }
  ASSERT_TRUE(PersonFrame->Edit());
  Person->FieldByName("Phone")->SetAsString("+7 900 000-00-00");
  ASSERT_TRUE(PersonFrame->Apply());
  ASSERT_TRUE(Editor->Apply());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_evoucherperson WHERE EVoucherId = 1 AND Phone = '+7 900 000-00-00'"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_evoucher WHERE Id = 1 AND EVoucherNumber = 'ЭП-000127' AND Status = 1"), 1);
}

TEST_F(TEditorTest, ATouristOfABegunOrderRefusesChangesInTheAgencyEditionAndWithoutTheBackdatingRight) {
  struct TKind {
    ~TKind() { ApplicationEnvironmentKindHook() = nullptr; }
  } ResetKind;
  ApplicationEnvironmentKindHook() = [] { return 1; };
  // Book 2002's stay began in October: its second tourist is held by a begun order.
  ASSERT_TRUE(Editor->Edit(Variant(1002), false));
  Editor->show();
  Editor->NavigateTo(Editor->aNavCommon);
  ASSERT_EQ(Editor->pcOrderBook->currentWidget(), Editor->tsCommon);
  TpulCustomDataFrame* Tourists = Editor->Book().GetTouristDataFrame();
  TDataSet* T = Tourists->GetDataSet();
  TpulCustomDataFrame* BookFrame = &Editor->Book().BookFrame();
  Variant Held;
  for (T->First(); !T->Eof() && VarIsEmptyValue(Held); T->Next())
    if (!VarToBoolDef(T->FieldByName("IsCustomer")->Value(), false) &&
        !CanEditBookTourist(BookFrame, T->FieldByName("Id")->Value(), true))
      Held = T->FieldByName("Id")->Value();
  ASSERT_FALSE(VarIsEmptyValue(Held)) << "a tourist of the begun stay";
  ASSERT_TRUE(T->Locate("Id", Held, 0));
  const std::string Name = T->FieldByName("FullName_multilanguage")->AsString();
  try {
    Tourists->Edit();
    ADD_FAILURE() << "the edit was not refused";
  } catch (const Exception& E) {
    EXPECT_EQ(std::string(E.what()), "Редактирование заказа на прошедшие даты запрещено.");
  }
  EXPECT_NE(T->State(), dsEdit);
  EXPECT_THROW(Tourists->Delete(), Exception);
  EXPECT_TRUE(T->Locate("Id", Held, 0)) << "the row stays";
  ASSERT_TRUE(T->Locate("Id", Held, 0));
  EXPECT_EQ(T->FieldByName("FullName_multilanguage")->AsString(), Name);
  // The grid gives the sign before any typing: the held tourist's cell editor is read-only and says
  // why; what is typed into it changes nothing.
  {
    TgarGridDBTableView& Grid = *Editor->gTourists->Levels().front()->View();
    TgarGridDBDataController* Ctl = Grid.DataController();
    TgarGridColumn* NameColumn = Ctl->ColumnByFieldName("FullName_multilanguage");
    ASSERT_NE(NameColumn, nullptr);
    int HeldRecord = -1;
    for (int R = 0; R < Ctl->RecordCount(); ++R)
      if (VarSameValues(Ctl->GetFieldValue(R, T->FieldByName("Id")), Held)) HeldRecord = R;
    ASSERT_GE(HeldRecord, 0);
    TypeIntoGridCell<TgarCustomEdit>(Grid, GridCell(Grid, HeldRecord, NameColumn), "Другое имя");
    EXPECT_NE(T->State(), dsEdit);
    ASSERT_TRUE(T->Locate("Id", Held, 0));
    EXPECT_EQ(T->FieldByName("FullName_multilanguage")->AsString(), Name);
    Grid.setCurrentIndex(GridCell(Grid, HeldRecord, NameColumn));
    static_cast<QAbstractItemView&>(Grid).edit(GridCell(Grid, HeldRecord, NameColumn));
    auto* Cell = qobject_cast<TgarCustomEdit*>(Grid.CellEditor());
    ASSERT_NE(Cell, nullptr);
    EXPECT_TRUE(Cell->Properties()->ReadOnly());
    EXPECT_EQ(Cell->toolTip().toStdString(), "Редактирование заказа на прошедшие даты запрещено.");
    QTest::keyClick(Cell->InnerControl(), Qt::Key_Escape);
    QApplication::processEvents();
  }
  // The operator's edition asks for the back-dating right, which this user's session does not grant.
  ApplicationEnvironmentKindHook() = [] { return 0; };
  EXPECT_FALSE(CanEditBookTourist(BookFrame, Held, false));
  EXPECT_THROW(Tourists->Edit(), Exception);
  // The customer's own row follows the person card and is not refused here.
  ASSERT_TRUE(T->Locate("IsCustomer", Variant(true), 0));
  EXPECT_TRUE(Tourists->Edit());
  Tourists->Cancel();
}

TEST(TouristLocks, TheRefusalNamesWhatLocksTheTourist) {
  const std::string Tail = " Для получения более подробной информации обратитесь в компанию туроператор.";
  EXPECT_EQ(TouristLockHintText(true, true), "Редактирование туристов после выписки билетов запрещено." + Tail);
  EXPECT_EQ(TouristLockHintText(true, false), "Редактирование туристов после бронирования запрещено." + Tail);
  EXPECT_EQ(TouristLockHintText(false, false), "Изменение данных туриста, заказ которого был отправлен поставщику, запрещено." + Tail);
}

// A demo book annulled with a penalty ("Аннулировано со штрафом") keeps that status when a note is
// saved: the status a save computes from the book's documents is the one it had.
TEST_F(TEditorTest, ANoteSavedOnABookAnnulledWithAPenaltyKeepsItsStatus) {
  ASSERT_EQ(Count("SELECT Status FROM vko_orderbook WHERE Id = 1004"), 4);
  ASSERT_TRUE(Editor->Edit(Variant(1004), false));
  Book()->FieldByName("Note")->SetAsString("Позвонить туристу");
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? "" : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_orderbook WHERE Id = 1004 AND Note = 'Позвонить туристу'"), 1);
  EXPECT_EQ(Count("SELECT Status FROM vko_orderbook WHERE Id = 1004"), 4);
}

// A book opened to be read offers no change of its tourists; the same book in edit does.
TEST_F(TEditorTest, ABookOpenedToBeReadOffersNoEditingOfItsTourists) {
  auto Saved = TvkoOrderBookEditFrame::TouristsDialogHook();
  TvkoOrderBookEditFrame::TouristsDialogHook() = [](TvkoOrderBookEditFrame&) { return false; };
  for (const bool ReadOnly : {true, false}) {
    auto Frame = std::make_unique<TvkoOrderBookEditFrame>();
    ASSERT_TRUE(ReadOnly ? Frame->Open(Variant(1001), true, false) : Frame->Edit(Variant(1001), false));
    Frame->show();
    QApplication::processEvents();
    Frame->aEditTourists->Update();
    auto* Button = Frame->findChild<QPushButton*>("bEditTourists");
    ASSERT_TRUE(Button);
    EXPECT_EQ(Button->isEnabled(), !ReadOnly) << ReadOnly << " " << Frame->aEditTourists->isVisible() << " "
                                              << Frame->Book().BookFrame().IsEditing();
    if (!ReadOnly) Frame->Book().BookFrame().Cancel();
  }
  TvkoOrderBookEditFrame::TouristsDialogHook() = Saved;
}
