// The order book's whole road in one session of the real client against the real stand-in on
// loopback: "Заказы" on the desktop opens the list, a parameter marks its tab with "*" and filters
// the books (each showing its status picture), Enter opens a demo book, the editor moves through
// its pages and orders, its tourists grow from a template file written, filled and uploaded, an
// order is added and cancelled and another added and saved (the stand-in stores it with the save's
// extra values and history rows), another book's cancelled edit sends its five cancel values, a new
// book gets its customer and is saved, a book with board reservations warns that its processing
// time runs out, and a book a second client holds is refused with the holder's name.
#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "appserver/AppServerDatabase.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "documents/vkoOrderBookView.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/bifNavBar.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/hotel/vkoAbodeOrderSyncronizeDlg.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/editor/vkoReservationTimeOut.h"
#include "orders/editor/vkoOrderBookUploadingTouristsDataDlg.h"
#include "orders/editor/vkoTouristUpload.h"
#include "orders/transfer/vkoTransferOrderEditBx.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderKinds.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"
#include "testkit/pulCaptionsFit.h"
#include "testkit/TransferOrderTestKit.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/OrderBookListTestKit.h"
#include "tourism/cards/vkcPersonEditFrm.h"
#include "testkit/OtherClient.h"
#include "testkit/OrderBookEditorTestKit.h"

namespace {

// A cell of the book list's model by the column's caption and the record.
QVariant ListCell(TgarGridDBDataController* Data, int Record, const char* Caption, int Role) {
  int Column = -1;
  for (int C = 0; C < Data->columnCount(); ++C)
    if (Data->headerData(C, Qt::Horizontal, Qt::DisplayRole).toString() == QString::fromUtf8(Caption)) Column = C;
  for (int Row = 0; Column >= 0 && Row < Data->rowCount(QModelIndex()); ++Row) {
    const QModelIndex I = Data->index(Row, Column, QModelIndex());
    if (Data->data(I, TgarGridDBDataController::RecordIndexRole).toInt() == Record) return Data->data(I, Role);
  }
  return {};
}

struct TRoad {
  TClientOnStandIn Client;
  std::vector<std::string> Messages;
  int64_t Count(const std::string& Sql) {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    return Db.Query(Sql).Rows.at(0).at(0).AsInt64();
  }
  // Messages are noted and closed; the save's protocol of checks lets the save go on.
  void Answer(TpulForm& F) {
    if (auto* Dlg = dynamic_cast<TvkcLogDialog*>(&F)) {
      Dlg->bIgnore->click();
      return;
    }
    if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
    for (const char* B : {"OK", "Cancel"})
      if (auto* Button = F.findChild<TpulButton*>(B)) {
        Button->click();
        return;
      }
  }
  // The order book list, opened from the desktop's "Заказы".
  TvkoOrderBookView* OpenList() { return OpenOrderBookList(Client.Desktop()); }
  TRoad() {
    SetModalFormTestHook([this](TpulForm& F) { Answer(F); });
  }
  ~TRoad() {
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
};

}  // namespace

TEST(OrderBookRoadEndToEnd, TheListTheEditorTheSaveTheCancelTheNewBookTheTimeOutAndTheLock) {
  TRoad Road;
  ASSERT_TRUE(Road.Client.Started());
  TbifDesktopForm* D = Road.Client.Desktop();

  // The list, filtered: the organisation marks the tab "Общее" with "*".
  TvkoOrderBookView* View = Road.OpenList();
  ASSERT_NE(View, nullptr);
  const int CommonTab = View->pcParams->indexOf(View->Tab("tsCommon"));
  EXPECT_EQ(View->pcParams->tabText(CommonTab).toStdString(), "Общее");
  SetParam(View, "OrgId", Variant(1));
  EXPECT_EQ(View->pcParams->tabText(CommonTab).toStdString(), "Общее*");
  SetParam(View, "CreationTimeFrom", Variant(46300.0));
  SetParam(View, "CreationTimeTill", Variant(46360.0));
  SetParam(View, "TourId", Variant(10));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "OrderBookRoadParameters").empty());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  TDataSet* Books = View->DataSet();
  ASSERT_GT(Books->RecordCount(), 2);
  for (Books->First(); !Books->Eof(); Books->Next()) {
    EXPECT_EQ(Books->FieldByName("OrgId")->AsInteger(), 1);
    EXPECT_EQ(Books->FieldByName("TourId")->AsInteger(), 10);
  }
  // Every book shows its status's name, and the picture of the status before it; the statuses of
  // an availability request have no picture of their own.
  TgarGridDBDataController* Rows = View->GridView->DataController();
  int Requests = 0;
  for (int R = 0; R < Rows->RecordCount(); ++R) {
    const std::string Name = ListCell(Rows, R, "Статус", Qt::DisplayRole).toString().toStdString();
    EXPECT_FALSE(Name.empty()) << R;
    const bool Request = Name == "Запрос наличия" || Name == "Отмена запроса наличия";
    Requests += Request;
    EXPECT_EQ(View->StatusPicture(R).size(), Request ? QSize(0, 0) : QSize(16, 16)) << R << " " << Name;
  }
  EXPECT_LT(Requests, Rows->RecordCount());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "OrderBookRoadList").empty());

  // Book 2011 opens in the editor; its status shows its picture too.
  ASSERT_TRUE(Books->Locate("DocNumber", Variant(2011), 0));
  const Variant BookId = Books->FieldByName("Id")->Value();
  View->GridLevel->OpenCurrentDocument(true);
  ASSERT_TRUE(WaitUntil([&] { return View->LastEditor() != nullptr; }));
  auto* Editor = dynamic_cast<TvkoOrderBookEditFrame*>(View->LastEditor());
  ASSERT_NE(Editor, nullptr);
  EXPECT_EQ(Editor->Book().BookFrame().State(), TpulDataFrameState::dsEdit);
  auto* Status = dynamic_cast<TgarImageComboBox*>(Editor->eStatus);
  ASSERT_NE(Status, nullptr);
  bool Pictured = false;
  for (QAction* A : Status->InnerEdit()->actions()) Pictured = Pictured || (A->isVisible() && !A->icon().isNull());
  EXPECT_TRUE(Pictured);
  // The sales channel by its name, not its number.
  EXPECT_EQ(Editor->eSalesChannelId->EditingText(), "Интернет");

  // Its pages and tour points one after another, and an order opened from the summary.
  std::vector<TpulAction*> Pages = {Editor->aNavCommon};
  for (TpulAction* A : Editor->TourPointActions()) Pages.push_back(A);
  for (TpulAction* A : {Editor->aNavAllOrders, Editor->aNavTotal, Editor->aNavHistory}) Pages.push_back(A);
  int Page = 0;
  for (TpulAction* A : Pages) {
    if (A != Editor->CurrentNavAction()) {
      EXPECT_TRUE(Editor->NavigateTo(A)) << A->text().toStdString();
    }
    EXPECT_EQ(Editor->CurrentNavAction(), A) << A->text().toStdString();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "OrderBookRoadPage" + std::to_string(Page++)).empty());
    {
      SCOPED_TRACE(A->text().toStdString());
      ExpectNothingCrushed(*Editor->window());
    }
  }
  Editor->OpenOrder(Variant(1), 0);
  EXPECT_GE(Editor->NavCode(), 101);
  EXPECT_LE(Editor->NavCode(), 105);

  // An order added and cancelled leaves the book as it was; an excursion added for the first
  // tourist is saved with the book.
  TpulAction* Excursions = nullptr;
  for (TpulAction* A : Editor->TourPointActions())
    if (A->Tag() == 104) Excursions = A;
  ASSERT_NE(Excursions, nullptr);
  ASSERT_TRUE(Editor->NavigateTo(Excursions));
  const int32_t OrdersBefore = Editor->OrderCount();
  ASSERT_TRUE(Editor->AddNewOrder());
  Editor->CancelCurrentOrder();
  EXPECT_EQ(Editor->OrderCount(), OrdersBefore);
  const int64_t ServicesBefore = Road.Count("SELECT count(*) FROM vko_serviceorder WHERE OrderBookId = " + VarToStr(BookId));
  const int64_t HistoryBefore = Road.Count("SELECT count(*) FROM vko_orderbookhistory WHERE OrderBookId = " + VarToStr(BookId));
  ASSERT_EQ(OrderDemoExcursion(*Editor), "");
  ASSERT_TRUE(Editor->Apply());
  EXPECT_EQ(Editor->Book().BookFrame().State(), TpulDataFrameState::dsBrowse);
  EXPECT_EQ(Road.Count("SELECT count(*) FROM vko_serviceorder WHERE OrderBookId = " + VarToStr(BookId)), ServicesBefore + 1);
  EXPECT_GT(Road.Count("SELECT count(*) FROM vko_orderbookhistory WHERE OrderBookId = " + VarToStr(BookId)), HistoryBefore);
  EXPECT_GT(Road.Count("SELECT count(*) FROM vko_orderbookextravalue WHERE Kind = 'save' AND OrderBookId = " + VarToStr(BookId)), 0);

  // The tourists' template is written, filled and uploaded; the book takes the new tourist.
  QTemporaryDir Files;
  std::string Written;
  TvkoOrderBookEditFrame::TemplateFileNameHook() = [&](const std::string& Suggested) {
    return Written = Files.path().toStdString() + "/" + Suggested;
  };
  TvkoOrderBookEditFrame::OpenTemplateHook() = [](const std::string&) {};
  ASSERT_TRUE(Editor->NavigateTo(Editor->aNavCommon));
  ASSERT_TRUE(Editor->SaveTouristTemplate());
  ASSERT_TRUE(QFile::exists(QString::fromStdString(Written)));
  {
    std::ofstream Filled(Written, std::ios::binary | std::ios::app);
    Filled << Utf8ToAnsi("Орлова Мария Сергеевна;4512 555666;14.02.1988;+7 900 111-22-33;\r\n");
  }
  TvkoOrderBookEditFrame::UploadFileNameHook() = [&] { return Written; };
  const int TouristsBefore = Editor->Book().GetTouristDataFrame()->GetDataSet()->RecordCount();
  // The upload pairs the file's tourist with a book tourist; the user unpairs it to add it.
  SetModalFormTestHook([&](TpulForm& F) {
    auto* Upload = dynamic_cast<TvkoOrderBookUploadingTouristsDataDialog*>(&F);
    if (!Upload) return Road.Answer(F);
    EXPECT_EQ(AddEveryUploadedTourist(*Upload), "");
  });
  ASSERT_TRUE(Editor->UploadTourists());
  SetModalFormTestHook([&](TpulForm& F) { Road.Answer(F); });
  TvkoOrderBookEditFrame::UploadFileNameHook() = nullptr;
  TvkoOrderBookEditFrame::TemplateFileNameHook() = nullptr;
  TvkoOrderBookEditFrame::OpenTemplateHook() = nullptr;
  EXPECT_EQ(Editor->Book().GetTouristDataFrame()->GetDataSet()->RecordCount(), TouristsBefore + 1);
  ASSERT_TRUE(Editor->Apply());
  EXPECT_EQ(Road.Count("SELECT count(*) FROM vko_tourist WHERE OrderBookId = " + VarToStr(BookId) +
                       " AND FullName_multilanguage LIKE '%Орлова Мария%'"),
            1);
  Editor->window()->close();
  QApplication::processEvents();

  // Another book's edit is cancelled: its five cancel values reach the stand-in, nothing is stored.
  View->EditOrderBook(Variant(1007), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return View->LastEditor() != nullptr && View->LastEditor() != Editor; }, 20000));
  auto* Cancelled = dynamic_cast<TvkoOrderBookEditFrame*>(View->LastEditor());
  ASSERT_NE(Cancelled, nullptr);
  ASSERT_EQ(CancelHoldingDemoReservations(*Cancelled, "отмена на дороге"), "");
  EXPECT_EQ(Road.Count("SELECT count(DISTINCT KeyText) FROM vko_orderbookextravalue WHERE Kind = 'cancel'"), 5);
  EXPECT_EQ(Road.Count("SELECT count(*) FROM vko_orderbook WHERE Note = 'отмена на дороге'"), 0);
  Cancelled->window()->close();
  QApplication::processEvents();

  // A new book: its customer chosen, a tourist and a transfer, saved under the server's number.
  TgarEditFrame* Last = View->LastEditor();
  View->NewOrderBook(nullptr);
  ASSERT_TRUE(WaitUntil([&] { return View->LastEditor() != nullptr && View->LastEditor() != Last; }));
  auto* New = dynamic_cast<TvkoOrderBookEditFrame*>(View->LastEditor());
  ASSERT_NE(New, nullptr);
  TDataSet* Book = New->Book().BookFrame().GetDataSet();
  const int32_t Number = Book->FieldByName("DocNumber")->AsInteger();
  New->vkoOrderBookCustomerBox->SetCustomerKind(ckTouragency);
  ASSERT_EQ(FillNewBookHeader(*New), "");
  TpulAction* TransferPoint = nullptr;
  for (TpulAction* A : New->TourPointActions())
    if (A->Tag() == 103) TransferPoint = A;
  ASSERT_NE(TransferPoint, nullptr);
  ASSERT_TRUE(New->NavigateTo(TransferPoint));
  ASSERT_EQ(OrderDemoTransfer(*New), "");
  ASSERT_TRUE(New->Apply());
  EXPECT_EQ(Road.Count("SELECT count(*) FROM vko_orderbook WHERE DocNumber = " + std::to_string(Number) + " AND TouragencyId = 5"),
            1);
  New->window()->close();
  QApplication::processEvents();

  // A book with a board reservation warns a quarter of an hour before its processing time runs out.
  TvkoOrderBookEditorBook::ProcessingHoursHook() = [] { return 1; };
  Last = View->LastEditor();
  View->EditOrderBook(Variant(1004), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return View->LastEditor() != nullptr && View->LastEditor() != Last; }, 20000));
  auto* Held = dynamic_cast<TvkoOrderBookEditFrame*>(View->LastEditor());
  ASSERT_NE(Held, nullptr);
  TvkoReservationTimeOut* T = RunProcessingTimeToItsWarning(*Held);
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->Dialog()->lMessage->text().toStdString(),
            "Срок оформления заявки № 2004 истекает через 15 мин. По окончанию этого срока заявка будет автоматически закрыта.");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(T->Dialog(), "OrderBookRoadTimeOut").empty());
  T->Dialog()->bOK->click();
  Held->Book().BookFrame().Cancel();
  Held->window()->close();
  QApplication::processEvents();
  TvkoOrderBookEditorBook::ProcessingHoursHook() = nullptr;

  // A book another client holds is refused with the holder's name.
  TOtherClient Other(Road.Client.Server.Port());
  TGUID Lock{};
  ASSERT_TRUE(Other.LockBook(1002, &Lock));
  Road.Messages.clear();
  auto Refused = std::make_unique<TvkoOrderBookEditFrame>();
  EXPECT_FALSE(Refused->Edit(Variant(1002), false));
  ASSERT_EQ(Road.Messages.size(), 1u);
  EXPECT_NE(Road.Messages[0].find("Документ 'Заявка №2002' блокирован."), std::string::npos) << Road.Messages[0];
  EXPECT_NE(Road.Messages[0].find("Монопольно блокирован пользователем Администратор"), std::string::npos) << Road.Messages[0];
  Other.Release(Lock);
  Refused.reset();
  Road.Client.App->Stop();
}

// A private customer made on the person's card from the customer box's person editor: the card
// saves the person on the stand-in, the box names it, and the tourist who stands for the customer
// takes the card's names, passport and birth date.
TEST(OrderBookRoadEndToEnd, APrivateCustomerIsMadeOnThePersonsCardAndTravelsAsTheBooksTourist) {
  TRoad Road;
  ASSERT_TRUE(Road.Client.Started());
  TvkoOrderBookView* View = Road.OpenList();
  ASSERT_NE(View, nullptr);
  View->NewOrderBook(nullptr);
  ASSERT_TRUE(WaitUntil([&] { return View->LastEditor() != nullptr; }));
  auto* New = dynamic_cast<TvkoOrderBookEditFrame*>(View->LastEditor());
  ASSERT_NE(New, nullptr);
  TvkoOrderBookCustomerBox* Customer = New->vkoOrderBookCustomerBox;
  const int64_t PersonsBefore = Road.Count("SELECT count(*) FROM vkc_physicalperson");
  // A new book of this organisation starts on the private person's kind, chosen without a click:
  // nothing says yet that the customer travels. Switching the kind to a private person says so.
  EXPECT_TRUE(Customer->rbPerson->isChecked());
  EXPECT_FALSE(Customer->eIsTourist->isChecked());
  Customer->rbTouragency->click();
  EXPECT_FALSE(Customer->eIsTourist->isChecked());
  Customer->rbPerson->click();
  EXPECT_TRUE(Customer->rbPerson->isChecked());
  EXPECT_TRUE(Customer->eIsTourist->isChecked());
  Customer->eIsTourist->click();  // the user clears it again: the road below ticks it on the card

  // The person editor's button: the customer becomes a private person, and the card opens modally
  // on a new person; it is filled and saved while it is shown.
  bool CardShown = false;
  SetModalFormTestHook([&](TpulForm& F) {
    auto* Card = F.findChild<TvkcPersonEditFrame*>();
    if (!Card || CardShown) return Road.Answer(F);
    CardShown = true;
    EXPECT_TRUE(Customer->rbPerson->isChecked());
    // The customer travels too: the user ticks it.
    if (!Customer->eIsTourist->isChecked()) Customer->eIsTourist->click();
    EXPECT_TRUE(Customer->eIsTourist->isChecked());
    TDataSet* Person = Card->DataSet();
    ASSERT_TRUE(Person->State() == dsInsert || Person->State() == dsEdit);
    Person->FieldByName("LastName")->SetAsString("Корнеева");
    Person->FieldByName("FirstName")->SetAsString("Алла");
    Person->FieldByName("MiddleName")->SetAsString("Петровна");
    Person->FieldByName("PassportNumber")->SetAsString("4510 123456");
    Person->FieldByName("Phone")->SetAsString("+7 912 400-17-08");
    Person->FieldByName("BirthDate")->SetValue(Variant(30500.0));
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&F, "OrderBookRoadPersonCard").empty());
    ASSERT_TRUE(Card->Apply());
    F.SetModalResult(mrOk);
  });
  Customer->ePersonId->ClickButton(1);
  SetModalFormTestHook([&](TpulForm& F) { Road.Answer(F); });
  ASSERT_TRUE(CardShown);
  QApplication::processEvents();

  // The stand-in keeps the person; the book's customer is that person, named in the box.
  EXPECT_EQ(Road.Count("SELECT count(*) FROM vkc_physicalperson"), PersonsBefore + 1);
  const int64_t Made = Road.Count("SELECT max(Id) FROM vkc_physicalperson WHERE LastName = 'Корнеева'");
  TDataSet* Book = New->Book().BookFrame().GetDataSet();
  EXPECT_EQ(Book->FieldByName("PersonId")->AsInteger(), Made);
  TDataSet* BookPerson = New->Book().GetPersonDataFrame()->GetDataSet();
  ASSERT_EQ(BookPerson->RecordCount(), 1);
  EXPECT_EQ(BookPerson->FieldByName("Id")->AsInteger(), Made);
  EXPECT_EQ(Customer->ePersonId->EditingText(), "Корнеева Алла Петровна");
  TDataSet* Tourists = New->Book().GetTouristDataFrame()->GetDataSet();
  ASSERT_TRUE(Tourists->Locate("IsCustomer", Variant(true), 0));
  EXPECT_NE(Tourists->FieldByName("FullName_multilanguage")->AsString().find("Корнеева Алла Петровна"), std::string::npos);
  EXPECT_EQ(Tourists->FieldByName("PassportData")->AsString(), "4510 123456");
  EXPECT_EQ(Tourists->FieldByName("BirthDate")->AsFloat(), 30500.0);
  New->Book().BookFrame().Cancel();
  New->window()->close();
  QApplication::processEvents();
  Road.Client.App->Stop();
}

TEST(OrderBookRoadEndToEnd, TheListSynchronisesTheRemoteOrdersOfTheSelectedBooks) {
  // The books created on book 1007's day (number 2007: its hotel order is booked through the
  // hotel's own system and was changed since it was sent), all selected, synchronised from the list.
  TRoad Road;
  ASSERT_TRUE(Road.Client.Started());
  TvkoOrderBookView* View = Road.OpenList();
  ASSERT_NE(View, nullptr);
  const double Created = [&] {
    TAppServerDatabase Db(Road.Client.Dir.path().toStdString() + "/appserver.db");
    return Db.Query("SELECT CreationTime FROM vko_orderbook WHERE Id = 1007").Rows.at(0).at(0).AsDouble();
  }();
  SetParam(View, "CreationTimeFrom", Variant(std::floor(Created)));
  SetParam(View, "CreationTimeTill", Variant(std::floor(Created) + 1));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  ASSERT_GE(View->DataSet()->RecordCount(), 1);
  View->GridView->SelectAllRows();
  auto* Sync = View->findChild<TpulAction*>("aSyncronize");
  ASSERT_NE(Sync, nullptr);
  Sync->Update();
  ASSERT_TRUE(Sync->isVisible() && Sync->isEnabled()) << "the administrator synchronises the selected books";
  Sync->Execute();
  TvkoOrderBookAbodeOrderSyncronizeDialog* Protocol = nullptr;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* D = qobject_cast<TvkoOrderBookAbodeOrderSyncronizeDialog*>(W); D && D->isVisible()) Protocol = D;
  ASSERT_NE(Protocol, nullptr) << (Road.Messages.empty() ? std::string() : Road.Messages.back());
  TgarGridDBDataController* Rows = Protocol->gvSyncronize->DataController();
  ASSERT_EQ(Rows->RecordCount(), 1);
  EXPECT_EQ(Rows->GetDisplayText(0, Protocol->gvSyncronizeOrderNumber), "2007/1");
  EXPECT_EQ(Rows->GetDisplayText(0, Protocol->gvSyncronizeOperation), "Изменение брони");
  EXPECT_EQ(Rows->GetDisplayText(0, Protocol->gvSyncronizeResult), "Бронь изменена");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Protocol, "OrderBookListSynchronisedEndToEnd").empty());
  Protocol->close();
  EXPECT_EQ(Road.Count("SELECT count(*) FROM vko_abodeorder WHERE Id = 20007 AND COALESCE(SentToSupplierChanged, 0) = 0"), 1);
}
