// Remote orders synchronised with the hotel's system and their protocol.
#include "orders/hotel/tests/AbodeOrderBoxFixture.h"

TEST_F(TAbodeBoxTest, RemoteOrdersAreSynchronisedThroughTheirBoxAndTheProtocolShown) {
  // Call 311 as the boxes make it, recorded on its way to the stand-in.
  std::vector<std::vector<Variant>> Calls;
  OrderBookModuleHook() = [this, &Calls, Forward = OrderBookModuleHook()](const TprotCall& Call, std::vector<Variant>& Args) {
    if (Call.DispID == protTourServices::SynchronizeRemotingAbodeOrders.DispID) Calls.push_back(Args);
    Forward(Call, Args);
  };
  auto Protocol = []() -> TvkoOrderBookAbodeOrderSyncronizeDialog* {
    TvkoOrderBookAbodeOrderSyncronizeDialog* Found = nullptr;
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* D = qobject_cast<TvkoOrderBookAbodeOrderSyncronizeDialog*>(W); D && D->isVisible()) Found = D;
    return Found;
  };
  // The box's synchronisation button as the administrator sees it (the box is asked for anew: the
  // book is read again after each synchronisation).
  auto Button = [this](const char* Name) -> QPushButton* {
    auto* Box = dynamic_cast<TvkoOrderItemEditBox*>(Editor->GetCurrentOrderBox());
    if (!Box) return nullptr;
    Box->OnHasRight = [](const std::string&) { return true; };
    if (auto* Hotel = dynamic_cast<TvkoOrderBookAbodeOrderEditBox*>(Box)) Hotel->UpdateReservedState();
    if (auto* Custom = dynamic_cast<TvkoOrderBookCustomOrderEditBox*>(Box)) Custom->RefreshOrderView();
    return Box->findChild<QPushButton*>(Name);
  };
  struct Round {
    const char *Operation, *Result;
  };
  struct Case {
    const char* Name;
    int32_t BookId, BookNumber;
    TvkoOrderItemEditBox* (*Open)(TvkoOrderBookEditFrame&);
    // The button, and what makes the order one booked here.
    const char *Button, *Unlink;
    // A change typed before the synchronisation, in the book's row or the order's (the book is
    // saved first, asked once), and the count of stored rows that show it saved and synchronised.
    bool InBook;
    const char *ChangedField, *Changed, *Saved;
    std::vector<Round> Rounds;
    const char* Render;
    // What the protocol names the order by: its quota, else its remote system.
    const char* Quota;
  };
  const Case Cases[] = {
      // Book 2007's hotel order was changed since it was sent: the first synchronisation changes the
      // remote booking, the second (the book saved and read again) finds it in force.
      {"hotel", 1007, 2007, [](TvkoOrderBookEditFrame& E) -> TvkoOrderItemEditBox* {
         return OpenOrderBox<TvkoOrderBookAbodeOrderEditBox>(E, 101);
       }, "bSyncronize", "UPDATE vko_abodeorder SET RemotingGuid = NULL WHERE Id = 20007", true, "Note", "Поздний заезд",
       "SELECT count(*) FROM vko_abodeorder o JOIN vko_orderbook b ON b.Id = o.OrderBookId WHERE o.Id = 20007 AND "
       "b.Note = 'Поздний заезд' AND COALESCE(o.SentToSupplierChanged, 0) = 0",
       {{"Изменение брони", "Бронь изменена"}, {"", "Забронировано"}}, "AbodeOrderSyncronizeDialog", "Квота сети"},
      // Book 1530's yacht trip was booked in the yacht club's system.
      {"custom", 21, 1530, [](TvkoOrderBookEditFrame& E) -> TvkoOrderItemEditBox* {
         return OpenOrderBox<TvkoOrderBookCustomOrderEditBox>(E, 105);
       }, "bSynchronize", "UPDATE vko_customorder SET RemotingInteractId = NULL WHERE Id = 101", false, "SupplierOrderNumber", "YC-2027-118",
       "SELECT count(*) FROM vko_customorder WHERE Id = 101 AND SupplierOrderNumber = 'YC-2027-118'",
       {{"", "Забронировано"}}, "CustomOrderSyncronizeDialog", "Взаимодействие 3"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Calls.clear();
    // Both books in the same editor, one after the other: the second one is read with its own
    // orders, though the first one is still open after its synchronisation.
    ASSERT_TRUE(Editor->Edit(Variant(C.BookId), false));
    EXPECT_EQ(VarToIntOrZero(Editor->GetDataFrame()->GetDataSet()->FieldByName("Id")->Value()), C.BookId);
    Editor->show();
    QApplication::processEvents();
    {
      TvkoOrderItemEditBox* Box = C.Open(*Editor);
      ASSERT_NE(Box, nullptr);
      ASSERT_TRUE(Box->LocateOrder(Variant(1)));
      TpulCustomDataFrame* Frame = C.InBook ? Editor->GetDataFrame() : Box->GetDataFrame();
      ASSERT_TRUE(Frame->Edit());
      Frame->GetDataSet()->FieldByName(C.ChangedField)->SetAsString(C.Changed);
    }
    for (const Round& R : C.Rounds) {
      Messages.clear();
      QPushButton* B = Button(C.Button);
      ASSERT_NE(B, nullptr);
      EXPECT_TRUE(B->isVisibleTo(B->parentWidget()));
      ASSERT_TRUE(B->isEnabled());
      B->click();
      QApplication::processEvents();
      if (&R == &C.Rounds.front()) {
        ASSERT_FALSE(Messages.empty());
        EXPECT_EQ(Messages.front(), "Перед выполнением синхронизации необходимо выполнить сохранение заявки. Продолжить?");
      } else {
        EXPECT_TRUE(Messages.empty()) << Messages.front() << ": a saved book is not saved again";
      }
      TvkoOrderBookAbodeOrderSyncronizeDialog* D = Protocol();
      ASSERT_NE(D, nullptr) << (Messages.empty() ? std::string() : Messages.back());
      TgarGridDBDataController* Rows = D->gvSyncronize->DataController();
      ASSERT_EQ(Rows->RecordCount(), 1);
      const std::string Order = std::to_string(C.BookNumber) + "/1";
      EXPECT_EQ(Rows->GetDisplayText(0, D->gvSyncronizeOrderNumber), Order);
      EXPECT_EQ(Rows->GetDisplayText(0, D->gvSyncronizeOperation), R.Operation);
      EXPECT_EQ(Rows->GetDisplayText(0, D->gvSyncronizeResult), R.Result);
      EXPECT_EQ(Rows->GetDisplayText(0, D->gvSyncronizeHotelQuotaShortName), C.Quota);
      EXPECT_FALSE(D->lOrderIsEmpty->isVisible());
      if (&R == &C.Rounds.front()) {
        EXPECT_FALSE(RenderWidgetToPng(D, C.Render).empty());
      }
      D->bOK->click();
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_EQ(Protocol(), nullptr) << "closing frees the protocol";
    }
    EXPECT_EQ(Count(C.Saved), 1);
    // One call per round: the book's number in a one-element array and the order's number.
    ASSERT_EQ(Calls.size(), C.Rounds.size());
    EXPECT_EQ(VarToIntOrZero(VarArrayGet(Calls[0][1], {0})), C.BookNumber);
    EXPECT_EQ(VarToIntOrZero(Calls[0][2]), 1);
    // An order that is not a remote one has nothing to synchronise.
    Server.Server->Database().ExecScript(C.Unlink);
    Editor->ReadBookAgain(Variant(C.BookId));
    QPushButton* B = Button(C.Button);
    ASSERT_NE(B, nullptr);
    EXPECT_FALSE(B->isEnabled());
    B->click();
    EXPECT_EQ(Calls.size(), C.Rounds.size());
  }
}

TEST_F(TAbodeBoxTest, ARemoteOrdersNewSupplierNumberIsRefusedWhenAnotherOrderOfTheQuotaHasIt) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  // Book 2007's remote order was booked under "HB-77120" from the same quota.
  const Variant Quota = Field(Order, "HotelQuotaId");
  Server.Server->Database().Execute("UPDATE vko_abodeorder SET HotelQuotaId = :q WHERE Id = 20007", {{"q", Quota}});
  ASSERT_TRUE(Box->GetDataFrame()->Edit());
  struct Case {
    bool Active;
    const char *Number, *Message;
  };
  for (const Case& C : {Case{true, "HB-77120", "Заказ с № поставщика HB-77120 уже существует"}, Case{true, "HB-77121", ""},
                        Case{false, "HB-77120", ""}}) {
    Order->FieldByName("ActiveRemoting")->SetValue(Variant(C.Active));
    Order->FieldByName("SupplierOrderNumber")->SetAsString(C.Number);
    std::string Message;
    EXPECT_EQ(Box->ValidateOrder(Message), !*C.Message) << C.Number << " " << C.Active;
    EXPECT_EQ(Message, C.Message) << C.Number << " " << C.Active;
  }
}

TEST(AbodeOrderSyncronize, CodesReadAsTheirTextsAndAnEmptyProtocolSaysSo) {
  struct Case {
    int32_t Code;
    const char *Operation, *Result;
  };
  for (const Case& C : {Case{0, "", "Получен некорректный результат"}, Case{10, "Создание брони", "10"},
                        Case{20, "Изменение брони", "20"}, Case{30, "Отмена брони", "30"}, Case{-10, "-10", "Заявка заблокирована"},
                        Case{11, "11", "Забронировано"}, Case{12, "12", "Забронировано, требует подтверждения"},
                        Case{13, "13", "Заказано по запросу"}, Case{14, "14", "Недостаточно бронируемого ресурса"},
                        Case{15, "15", "Неудачное бронирование"}, Case{21, "21", "Бронь изменена"},
                        Case{22, "22", "Бронь не найдена"}, Case{32, "32", "Бронь не найдена"},
                        Case{23, "23", "Бронь аннулирована"}, Case{33, "33", "Бронь аннулирована"},
                        Case{24, "24", "Неудачное изменение брони"}, Case{31, "31", "Бронь отменена"},
                        Case{34, "34", "Неудачная отмена брони"}, Case{99, "99", "99"}}) {
    EXPECT_EQ(SyncOperationText(C.Code), C.Operation) << C.Code;
    EXPECT_EQ(SyncResultText(C.Code), C.Result) << C.Code;
  }
  EXPECT_EQ(SyncErrorText("Нет связи с отелем"), "Нет связи с отелем");
  TpulClientDataSet Empty;
  TvkoOrderBookAbodeOrderSyncronizeDialog* D = ShowAbodeOrderSyncronizeDialog(&Empty);
  ASSERT_NE(D, nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(D->lOrderIsEmpty->isVisible());
  EXPECT_FALSE(D->gvSyncronize->isVisible());
  EXPECT_EQ(D->windowTitle().toStdString(), "Протокол синхронизации заказов");
  EXPECT_EQ(D->bOK->text().toStdString(), "Закрыть");
  EXPECT_FALSE(RenderWidgetToPng(D, "AbodeOrderSyncronizeEmpty").empty());
  D->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Book 2007's remote hotel order opened in its box with the book in edit: every command the box
// offers runs without a conversion error ("Не могу преобразовать вариант ...").
TEST_F(TAbodeRowAvoidTest, ARemoteOrdersCommandsRunWithoutAConversionError) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open(1007);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->GetDataFrame()->Edit());
  Box->UpdateReservedState();
  Box->UpdateAvoidButtons();
  std::vector<std::string> Clicked;
  for (QPushButton* B : Box->findChildren<QPushButton*>()) {
    const std::string Name = B->objectName().toStdString();
    // The synchronisation has its own end-to-end test; the tourist list is the book's.
    if (!B->isVisibleTo(Box) || !B->isEnabled() || Name == "bSyncronize" || Name == "aTouristList") continue;
    Clicked.push_back(Name);
    Messages.clear();
    Errors.clear();
    B->click();
    QApplication::processEvents();
    for (const std::string& M : Messages) EXPECT_EQ(M.find("Не могу преобразовать"), std::string::npos) << Name << ": " << M;
    for (const std::string& M : Errors) EXPECT_EQ(M.find("Не могу преобразовать"), std::string::npos) << Name << ": " << M;
    if (Editor->GetCurrentOrderBox() != Box) break;
  }
  EXPECT_FALSE(Clicked.empty());
}

// The order book list's group synchronisation: each selected book is read; the numbers of those
// with an active remote order go to the server once, in one call for all their remote orders; the
// protocol is shown and the progress hidden. Without such a book nothing is called and the window
// says that nothing was found.
TEST_F(TAbodeBoxTest, TheBooksSelectedInAListAreSynchronisedInOneCall) {
  std::vector<std::vector<Variant>> Calls;
  OrderBookModuleHook() = [&Calls, Forward = OrderBookModuleHook()](const TprotCall& Call, std::vector<Variant>& Args) {
    if (Call.DispID == protTourServices::SynchronizeRemotingAbodeOrders.DispID) Calls.push_back(Args);
    Forward(Call, Args);
  };
  TgarClientDataSource Books;
  Books.SetAppServer(Server.Providers);
  Books.SetProviderName("vko_OrderBook_Edit");
  Books.Params().CreateParam(ftInteger, "Id", ptInput);
  Books.Params().CreateParam(ftInteger, "DocumentStatusLoadMode", ptInput).SetValue(Variant(0));
  TpulProgressDialog Progress;
  // A list of the books (book 1007, number 2007, has the remote hotel order), every row selected.
  auto Synchronize = [&](std::initializer_list<int> Ids) {
    TpulClientDataSet List;
    List.FieldDefs().Add("Id", ftInteger);
    List.CreateDataSet();
    for (int Id : Ids) {
      List.Append();
      List.FieldByName("Id")->SetValue(Variant(Id));
      List.Post();
    }
    TDataSource Source;
    Source.SetDataSet(&List);
    TgarGridDBTableView Grid;
    Grid.SetMultiSelect(true);
    // A row is selected across its columns: a grid without columns would select nothing.
    Grid.AddColumn("Id");
    Grid.DataController()->SetDataSource(&Source);
    Grid.SelectAllRows();
    TvkoOrderBookAbodeOrderSyncronizeDialog* Dialog = SynchronizeRemotingAbodeOrders(Grid, "Id", Books, Progress);
    Grid.DataController()->SetDataSource(nullptr);
    return Dialog;
  };
  TvkoOrderBookAbodeOrderSyncronizeDialog* Dialog = Synchronize({1007, 1001, 1007});
  ASSERT_NE(Dialog, nullptr);
  EXPECT_FALSE(Progress.IsShowing());
  ASSERT_EQ(Calls.size(), 1u);
  ASSERT_TRUE(VarIsArray(Calls[0][1]));
  ASSERT_EQ(VarArrayElementCount(Calls[0][1]), 1);
  EXPECT_EQ(VarToIntOrZero(VarArrayGet(Calls[0][1], {VarArrayLowBound(Calls[0][1], 1)})), 2007) << "the book's number, once";
  EXPECT_TRUE(Calls[0][2].IsNull()) << "every remote order of the books";
  TgarGridDBDataController* Rows = Dialog->gvSyncronize->DataController();
  ASSERT_EQ(Rows->RecordCount(), 1);
  EXPECT_EQ(Rows->GetDisplayText(0, Dialog->gvSyncronizeOrderNumber), "2007/1");
  EXPECT_EQ(Rows->GetDisplayText(0, Dialog->gvSyncronizeResult), "Бронь изменена");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Dialog, "OrderBookListSynchronised").empty());
  Dialog->close();
  // A book without a remote order: no call.
  Dialog = Synchronize({1001});
  ASSERT_NE(Dialog, nullptr);
  EXPECT_EQ(Calls.size(), 1u);
  EXPECT_TRUE(Dialog->lOrderIsEmpty->isVisibleTo(Dialog));
  EXPECT_FALSE(Dialog->gvSyncronize->isVisibleTo(Dialog));
  Dialog->close();
}
