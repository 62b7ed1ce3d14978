// The order book road through the real client against the real stand-in on loopback: "Заказы" on
// the navigation bar opens the list, the parameters filter it, Enter opens a demo book in the
// editor, the editor moves through its pages and tour points, an order is added and the book saved
// (the stand-in stores the change), and a new book is made and saved from the list.
#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>

#include "testkit/TransferOrderTestKit.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulCaptionsFit.h"
#include "testkit/OrderBookEditorTestKit.h"
#include "framework/desktop/bifClientApplication.h"
#include "connection/bifConnectionContext.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/bifNavBar.h"
#include "framework/garDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "framework/ui/garEdFrame.h"
#include "runtime/pulCodePage.h"
#include "controls/pulFormRender.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/transfer/vkoTransferOrderEditBx.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "documents/vkoOrderBookView.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "controls/pulForms.h"
#include "orders/editor/vkoOrderEditBox.h"
#include "orders/editor/vkoTouristUpload.h"
#include "orders/boxes/vkoOrderCalcPriceBx.h"
#include "tourism/cards/vkcCommonImages.h"

namespace {

// The number of orders of a kind the stand-in keeps for a book, read through the session.
int ServerOrders(const Variant& BookId, int32_t Kind) {
  TvkoOrderBookFrameTree Tree;
  Tree.SetConnectionBroker(DesktopConnectionBrokerHook()());
  if (!Tree.Open(BookId)) return -1;
  TpulCustomClientDataSet* Orders = GetOrderDataSetByTypeOfFrame(Tree.GetOrderBookDataFrame(), Kind);
  const int Count = Orders ? Orders->RecordCount() : -1;
  Tree.Close();
  return Count;
}

}  // namespace

TEST(OrderBookEndToEnd, TheListOpensABookThatIsChangedAndSaved) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifClientApplication* App = Client.App;
  TbifDesktopForm* D = Client.Desktop();

  // "Заказы" on the navigation bar opens the list.
  auto* View = OpenNavView<TvkoOrderBookView>(D, "Заказы");
  ASSERT_NE(View, nullptr);
  ASSERT_NE(OrderBookDocument(), nullptr);

  // Tour 10's books created in the first two months.
  SetParam(View, "CreationTimeFrom", Variant(46300.0));
  SetParam(View, "CreationTimeTill", Variant(46360.0));
  SetParam(View, "TourId", Variant(10));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  EXPECT_GT(View->DataSet()->RecordCount(), 5);
  for (View->DataSet()->First(); !View->DataSet()->Eof(); View->DataSet()->Next())
    EXPECT_EQ(View->DataSet()->FieldByName("TourId")->AsInteger(), 10);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "OrderBookListOnDesktop").empty());

  // Book 2011: tour 10 with a hotel order and a transfer; Enter opens it in the editor.
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(2011), 0));
  const Variant BookId = View->DataSet()->FieldByName("Id")->Value();
  // Under the book, from the same answer: its tourists and its orders, each read as its kind's text.
  {
    TgarGridDBDataController* Books = View->GridView->DataController();
    const int Record = Books->CurrentRecordIndex();
    ASSERT_GE(Record, 0);
    View->GridView->ExpandMasterRecord(Record, true);
    QApplication::processEvents();
    TgarGridDBTableView* Orders = View->GridView->DetailViewOfRecord(Record, View->DetailLevel("vko_AllOrders"));
    ASSERT_NE(Orders, nullptr);
    TgarGridDBDataController* Rows = Orders->DataController();
    ASSERT_GE(Rows->RecordCount(), 2);
    const TgarGridColumn* Text = Rows->ColumnByFieldName("OrderId");
    ASSERT_NE(Text, nullptr);
    for (int R = 0; R < Rows->RecordCount(); ++R) EXPECT_FALSE(Rows->GetDisplayText(R, Text).empty()) << R;
    TgarGridDBTableView* Tourists = View->GridView->DetailViewOfRecord(Record, View->DetailLevel("vko_Tourist"));
    ASSERT_NE(Tourists, nullptr);
    EXPECT_GE(Tourists->DataController()->RecordCount(), 1);
    EXPECT_FALSE(RenderWidgetToPng(D, "OrderBookListBookDetailsOnDesktop").empty());
    View->GridView->ExpandMasterRecord(Record, false);
    ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(2011), 0));
  }
  View->GridLevel->OpenCurrentDocument(true);
  ASSERT_TRUE(WaitUntil([&] { return View->LastEditor() != nullptr; }));
  auto* Editor = dynamic_cast<TvkoOrderBookEditFrame*>(View->LastEditor());
  ASSERT_NE(Editor, nullptr);
  EXPECT_EQ(Editor->GetCaption(), "Заявка №2011");
  EXPECT_EQ(Editor->Book().BookFrame().State(), TpulDataFrameState::dsEdit);
  // The tour's points come from the tour: hotel, flight, transfer, excursions; custom orders, which
  // belong to no point, have their own link.
  std::vector<int> Kinds;
  for (TpulAction* A : Editor->TourPointActions()) Kinds.push_back(int(A->Tag()));
  std::sort(Kinds.begin(), Kinds.end());
  EXPECT_EQ(Kinds, (std::vector<int>{101, 102, 103, 104, 105}));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "OrderBookEditorOnDesktop").empty());

  // The service orders: one is added and the book saved.
  const int Before = ServerOrders(BookId, 104);
  TpulAction* Excursions = nullptr;
  for (TpulAction* A : Editor->TourPointActions())
    if (A->Tag() == 104) Excursions = A;
  ASSERT_NE(Excursions, nullptr);
  ASSERT_TRUE(Editor->NavigateTo(Excursions));
  ASSERT_EQ(OrderDemoExcursion(*Editor), "");
  TDataSet* Service = Editor->GetCurrentOrderBox()->GetDataFrame()->GetDataSet();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "OrderBookEditorServiceOrder").empty());
  // "Проверить заявку": the protocol opens beside the editor, modeless, with Re-check and Cancel;
  // the new excursion order has no supplier yet.
  Editor->aCheckOrderBook->Update();
  ASSERT_TRUE(Editor->aCheckOrderBook->isEnabled());
  Editor->aCheckOrderBook->Execute();
  auto* Protocol = std::dynamic_pointer_cast<IvkcLogDlgNavigation>(Editor->BookInterface())->GetLogDialog();
  ASSERT_NE(Protocol, nullptr);
  EXPECT_TRUE(Protocol->isVisible());
  EXPECT_FALSE(Protocol->IsShowingModal());
  EXPECT_EQ(Protocol->windowTitle().toStdString(), "Протокол проверки заявки - заявка №2011");
  EXPECT_TRUE(Protocol->bCancel->isVisible());
  std::vector<std::string> Texts;
  for (int32_t I = 0; I < Protocol->DataSource()->GetRecordCount(); ++I)
    Texts.push_back(VarToStr(Protocol->DataSource()->GetValue(I, 2)));
  const std::string Missing = "Для заказа №2011/" + std::to_string(Service->FieldByName("OrderNumber")->AsInteger()) +
                              " не указана Организация или Поставщик";
  EXPECT_NE(std::find(Texts.begin(), Texts.end(), Missing), Texts.end()) << ::testing::PrintToString(Texts);
  EXPECT_FALSE(RenderWidgetToPng(Protocol, "OrderBookProtocolOfTheCheck").empty());
  Protocol->bCancelClick();
  QApplication::processEvents();
  // The save runs the checks again: the protocol comes modally; closed without an answer the
  // book stays unsaved, Ignore lets the save go on.
  int Shown = 0;
  bool Answer = false;
  SetModalFormTestHook([&](TpulForm& F) {
    auto* Dlg = dynamic_cast<TvkcLogDialog*>(&F);
    ASSERT_NE(Dlg, nullptr) << F.objectName().toStdString();
    ++Shown;
    EXPECT_TRUE(Dlg->IsShowingModal());
    if (Answer) Dlg->bIgnore->click();
    else Dlg->close();
  });
  EXPECT_FALSE(Editor->Apply());
  EXPECT_EQ(Editor->Book().BookFrame().State(), TpulDataFrameState::dsEdit);
  Answer = true;
  const bool Saved = Editor->Apply();
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  EXPECT_EQ(Shown, 2);
  ASSERT_TRUE(Saved);
  EXPECT_EQ(Editor->Book().BookFrame().State(), TpulDataFrameState::dsBrowse);
  EXPECT_EQ(ServerOrders(BookId, 104), Before + 1);
  // The totals page prices the whole book at the stand-in (call 318 over every order's request).
  ASSERT_TRUE(Editor->NavigateTo(Editor->aNavTotal));
  ASSERT_NE(Editor->TotalPrice(), nullptr);
  auto* Price = dynamic_cast<TvkoOrderCalcPriceBox*>(Editor->TotalPrice()->Widget());
  ASSERT_NE(Price, nullptr);
  EXPECT_TRUE(Price->isVisibleTo(Editor));
  ASSERT_TRUE(Editor->CalcTotal(false));
  ASSERT_TRUE(Price->dsCost.Active());
  EXPECT_FALSE(Price->dsCost.IsEmpty());
  EXPECT_FALSE(Price->dsServiceCost.IsEmpty());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "OrderBookEditorTotalPrice").empty());

  // Tourists from a filled template file: the saved book takes them in an edit of its own.
  QTemporaryDir Files;
  const std::string Filled = Files.path().toStdString() + "/orderbook_data_2011.csv";
  {
    QFile F(QString::fromStdString(Filled));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    const std::string Bytes =
        Utf8ToAnsi(std::string(TouristTemplateHeader) + "\r\nОрлова Мария Сергеевна;4512 555666;14.02.1988;+7 900 111-22-33;\r\n");
    F.write(Bytes.data(), qint64(Bytes.size()));
  }
  ASSERT_TRUE(Editor->NavigateTo(Editor->aNavCommon));
  TvkoOrderBookEditFrame::UploadFileNameHook() = [&] { return Filled; };
  const int TouristsBefore = Editor->Book().GetTouristDataFrame()->GetDataSet()->RecordCount();
  SetModalFormTestHook([](TpulForm& F) {
    auto* Upload = dynamic_cast<TvkoOrderBookUploadingTouristsDataDialog*>(&F);
    if (!Upload) {
      ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString();
      return;
    }
    EXPECT_EQ(AddEveryUploadedTourist(*Upload), "");
  });
  const bool Taken = Editor->UploadTourists();
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  ASSERT_TRUE(Taken);
  TvkoOrderBookEditFrame::UploadFileNameHook() = nullptr;
  EXPECT_EQ(Editor->Book().GetTouristDataFrame()->GetDataSet()->RecordCount(), TouristsBefore + 1);
  SetModalFormTestHook([](TpulForm& F) {
    if (auto* Dlg = dynamic_cast<TvkcLogDialog*>(&F)) Dlg->bIgnore->click();
  });
  const bool Uploaded = Editor->Apply();
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  ASSERT_TRUE(Uploaded);
  {
    TvkoOrderBookFrameTree Tree;
    Tree.SetConnectionBroker(DesktopConnectionBrokerHook()());
    ASSERT_TRUE(Tree.Open(BookId));
    EXPECT_EQ(Tree.GetTouristDataFrame()->GetDataSet()->RecordCount(), TouristsBefore + 1);
    Tree.Close();
  }

  // A new book from the list: numbered by the server, saved with its order.
  Editor->window()->close();
  QApplication::processEvents();
  View->NewOrderBook(nullptr);
  ASSERT_TRUE(WaitUntil([&] { return View->LastEditor() != nullptr && View->LastEditor() != Editor; }));
  auto* New = dynamic_cast<TvkoOrderBookEditFrame*>(View->LastEditor());
  ASSERT_NE(New, nullptr);
  TDataSet* Book = New->Book().BookFrame().GetDataSet();
  EXPECT_GT(Book->FieldByName("DocNumber")->AsInteger(), 2400);
  const int32_t Number = Book->FieldByName("DocNumber")->AsInteger();
  // Orders wait for a complete header: the trip's period, the organisation, the responsible
  // employee and a tourist.
  ASSERT_EQ(FillNewBookHeader(*New), "");
  TpulAction* TransferPoint = nullptr;
  for (TpulAction* A : New->TourPointActions())
    if (A->Tag() == 103) TransferPoint = A;
  ASSERT_NE(TransferPoint, nullptr);
  ASSERT_TRUE(New->NavigateTo(TransferPoint));
  ASSERT_EQ(OrderDemoTransfer(*New), "");
  // The new book's protocol (the tour's other points have no orders yet) is passed over.
  std::vector<std::string> NewTexts;
  SetModalFormTestHook([&](TpulForm& F) {
    auto* Dlg = dynamic_cast<TvkcLogDialog*>(&F);
    ASSERT_NE(Dlg, nullptr) << F.objectName().toStdString();
    for (int32_t I = 0; I < Dlg->DataSource()->GetRecordCount(); ++I)
      NewTexts.push_back(VarToStr(Dlg->DataSource()->GetValue(I, 2)));
    EXPECT_TRUE(Dlg->bIgnore->isEnabled()) << ::testing::PrintToString(NewTexts);
    Dlg->bIgnore->click();
  });
  const bool NewSaved = New->Apply();
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  ASSERT_TRUE(NewSaved) << ::testing::PrintToString(NewTexts);
  // Saved, the book is read again by its number: it has the server's key now.
  ASSERT_TRUE(WaitUntil([&] {
    return VarToIntOrZero(New->Book().BookFrame().FrameDataSet()->FieldByName("Id")->Value()) > 0 &&
           New->Book().BookFrame().State() == TpulDataFrameState::dsBrowse;
  }));
  EXPECT_EQ(New->GetCaption(), "Заявка №" + std::to_string(Number));
  // The stand-in lists the new book under its number, with its transfer.
  TgarCustomClientDataSet Listed;
  Listed.SetConnectionBroker(DesktopConnectionBrokerHook()());
  Listed.SetProviderName("vko_OrderBook_View");
  Listed.Params().CreateParam(ftString, "DocNumbers", ptInput).SetSize(255);
  Listed.Params().ParamByName("DocNumbers").SetValue(Variant(std::to_string(Number)));
  Listed.Open();
  ASSERT_EQ(Listed.RecordCount(), 1);
  EXPECT_TRUE(Listed.FieldByName("HasTransferOrder")->AsBoolean());
  EXPECT_EQ(Listed.FieldByName("TourId")->AsInteger(), 10);
  New->window()->close();
  QApplication::processEvents();
  App->Stop();
}

// Under a book of the list its customer invoice's state is drawn by the session's item: the state's
// picture beside its name, the name as the cell's hint.
TEST(OrderBookEndToEnd, TheListDrawsAnInvoicesStateWithItsPicture) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  auto* View = OpenNavView<TvkoOrderBookView>(D, "Заказы");
  ASSERT_NE(View, nullptr);
  SetParam(View, "DocNumbers", Variant(std::string("1602, 1603, 1604")));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  ASSERT_EQ(View->DataSet()->RecordCount(), 3);
  const struct {
    int Book;
    const char* State;
    int Picture;
  } Cases[] = {{1602, "Предоплачено", 29}, {1603, "Оплачено", 25}, {1604, "К исполнению (достаточно средств в кошельке)", 64}};
  TgarGridDBDataController* Books = View->GridView->DataController();
  for (const auto& C : Cases) {
    ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(C.Book), 0)) << C.Book;
    const int Record = Books->CurrentRecordIndex();
    View->GridView->ExpandMasterRecord(Record, true);
    QApplication::processEvents();
    TgarGridDBTableView* Invoices = View->GridView->DetailViewOfRecord(Record, View->DetailLevel("vko_OrderBookInvoice"));
    ASSERT_NE(Invoices, nullptr) << C.Book;
    // The book's "Счета" tab in front, for the picture.
    for (QWidget* W = Invoices->parentWidget(); W; W = W->parentWidget())
      if (auto* Tabs = qobject_cast<QTabWidget*>(W))
        for (int I = 0; I < Tabs->count(); ++I)
          if (Tabs->widget(I) == Invoices || Tabs->widget(I)->isAncestorOf(Invoices)) Tabs->setCurrentIndex(I);
    TgarGridDBDataController* Rows = Invoices->DataController();
    const TgarGridColumn* State = Rows->ColumnByFieldName("DocumentStatus");
    int Shown = 0;
    for (int R = 0; R < Rows->RecordCount(); ++R) {
      if (Rows->RecordFilter && !Rows->RecordFilter(Rows, R)) continue;
      ++Shown;
      const QModelIndex Cell = Rows->index(R, Rows->IndexOfColumn(State));
      EXPECT_EQ(Rows->data(Cell, Qt::DisplayRole).toString().toStdString(), C.State) << C.Book;
      EXPECT_EQ(Rows->data(Cell, Qt::ToolTipRole).toString().toStdString(), C.State) << C.Book;
      EXPECT_EQ(Rows->data(Cell, Qt::DecorationRole).value<QPixmap>().toImage(),
                VkcCommonImages().ilImages16x16->GetPixmap(C.Picture).toImage())
          << C.Book;
    }
    EXPECT_EQ(Shown, 1) << C.Book;
    // The status, with its picture, and the sums read whole.
    ExpectTextsFitTheirColumns(*Invoices);
  }
  D->resize(1400, 800);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "OrderBookListInvoiceStates").empty());
}
