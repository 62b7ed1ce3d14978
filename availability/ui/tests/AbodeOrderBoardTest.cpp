// The hotel board of an open book's hotel order, against the real stand-in: "Наличие номеров..." of
// the order (the book opened from the desktop's list) shows the board of the book's tour for the
// order's hotel and stay, a stay picked on it is booked from the quota into that order (not into a
// new book), the form closes, and the room is held for the open book.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <set>

#include <QApplication>
#include <QLabel>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include "appserver/AppServerDatabase.h"
#include "availability/ui/vkoAbodeOrderBoardHost.h"
#include "availability/ui/vkoAbodeQuotaReservationDlg.h"
#include "availability/ui/vkoHotelReservationBoardDlg.h"
#include "availability/ui/vkoHotelAvailabilityView.h"
#include "availability/ui/vkoReservationBoardForm.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "boards/grid/garAbstractDateGrid.h"
#include "clientdata/DB.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "orders/boxes/vkoOrderBookTouristsEditDlg.h"
#include "orders/boxes/vkoOrderBookTouristsListBx.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/OrderBookListTestKit.h"
#include "testkit/TestServer.h"
#include "testkit/pulDialogAnswers.h"
#include "testkit/vkcSaveCheckAnswers.h"
#include "tourism/common/vkcReferenceNames.h"

namespace {

constexpr double Jan20 = 46407, Jan23 = 46410, Jan24 = 46411;  // 2027

int64_t Count(TClientOnStandIn& Client, const std::string& Sql) {
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  std::lock_guard G(Db.Lock());
  return Db.Query(Sql).Rows[0][0].AsInt64();
}

// The editor's hotel order box, reached by its order type's action (101); nullptr when none opens.
TvkoOrderBookAbodeOrderEditBox* OpenHotelBox(TvkoOrderBookEditFrame& Editor) {
  TvkoOrderBookAbodeOrderEditBox* Box = nullptr;
  for (TpulAction* A : Editor.TourPointActions())
    if (A->Tag() == 101 && Editor.NavigateTo(A)) Box = dynamic_cast<TvkoOrderBookAbodeOrderEditBox*>(Editor.GetCurrentOrderBox());
  return Box;
}

}  // namespace

TEST(AbodeOrderBoard, TheStayPickedOnTheOrdersBoardIsBookedIntoThatOrder) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  const int64_t Books = Count(Client, "SELECT count(*) FROM vko_orderbook");
  {
    // Book 2001, opened from the desktop's "Заказы" on its number.
    TvkoOrderBookView* List = OpenOrderBookList(Client.Desktop());
    ASSERT_NE(List, nullptr);
    SetParam(List, "DocNumbers", Variant("2001"));
    ASSERT_TRUE(List->SetActivePage(List->tsView));
    ASSERT_TRUE(WaitUntil([&] { return List->DataSet()->Active(); }));
    ASSERT_EQ(List->DataSet()->RecordCount(), 1);
    List->GridLevel->OpenCurrentDocument(true);
    ASSERT_TRUE(WaitUntil([&] { return List->LastEditor() != nullptr; }));
    auto* Editor = dynamic_cast<TvkoOrderBookEditFrame*>(List->LastEditor());
    ASSERT_NE(Editor, nullptr);
    Editor->window()->resize(1280, 820);
    // The list's wait window keeps the desktop disabled a moment after the book came.
    ASSERT_TRUE(WaitUntil([&] { return Editor->window()->isEnabled(); }));
    TvkoOrderBookAbodeOrderEditBox* Box = OpenHotelBox(*Editor);
    ASSERT_NE(Box, nullptr);
    ASSERT_TRUE(Editor->AddNewOrder());
    // Морская звезда, 20 to 24 January; the category is the board's to choose.
    Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
    Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan20)), true);
    Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan24)), true);
    auto* Command = Box->findChild<QPushButton*>("bReservationBoard");
    ASSERT_NE(Command, nullptr);
    EXPECT_TRUE(Command->isVisibleTo(Box));

    const TvkoAbodeOrderBoardParams Params = AbodeOrderBoardParams(*Box);
    EXPECT_EQ(VarToIntOrZero(Params.TourId), 10) << "the book's tour";
    EXPECT_EQ(VarToIntOrZero(Params.HotelId), 1);
    EXPECT_EQ(VarToDateOrNoDate(Params.BeginDate).Value, Jan20) << "the order's stay";
    EXPECT_EQ(VarToDateOrNoDate(Params.EndDate).Value, Jan24);
    EXPECT_GT(Params.DocNumber, 0);

    int QuotaRows = 0, TouristRuns = 0, BookTourists = 0, DialogRuns = 0;
    // The order's board would reload after its own bookings: not after one from the form.
    auto* Host = dynamic_cast<TvkoAbodeOrderBoardHost*>(Box->OrderBoard.get());
    ASSERT_NE(Host, nullptr);
    Host->Board.RefreshAfterReservation = true;
    Box->OnExecuteReservationDialog = [&](TvkoAbodeQuotaReservationDialog& D) {
      EXPECT_FALSE(Host->Board.RefreshAfterReservation) << "no reload for the form's booking";
      // The first time the user gives the booking up.
      if (++DialogRuns == 1) return false;
      QuotaRows = D.OfferCount();
      // The rooms go into the open book: "Туристы..." edits its tourists.
      EXPECT_TRUE(D.bTourists->isVisibleTo(&D));
      TouristsEditDialogHook() = [&](TvkoOrderBookTouristsEditDialog& Dialog) {
        ++TouristRuns;
        BookTourists = Dialog.vkoOrderBookTouristsListBox->seTouristcount->value();
        Dialog.Finish(true);
        return true;
      };
      QTest::mouseClick(D.bTourists, Qt::LeftButton);
      TouristsEditDialogHook() = nullptr;
      if (D.ChosenRooms() == 0) D.SetRoomQuantity(0, 1);
      return D.Book();
    };
    // The order's own board, loaded as its header asks it: the form shows it, loaded anew for the
    // order's stay, and the order's board hears of its loads again once the form is gone.
    ASSERT_TRUE(Host->Reload());
    int OrderLoads = 0, Loads = 0;
    Host->Board.OnEndLoad = [&](TvkcResourceDialogLoadBox*) { ++OrderLoads; };
    Host->Board.OnLoadedChanged = [&](bool Loaded) { Loads += Loaded; };
    bool FormShown = false, Closed = false;
    std::vector<std::string> Said;
    ReservationBoardFormRunHook() = [&](TvkoReservationBoardForm& Form) {
      FormShown = true;
      TvkoAbodePlacesAvaiOrderBookViewFrame* View = Form.View;
      EXPECT_EQ(Form.windowTitle().toStdString(), "Наличие номеров проживания: " + ReferenceNameOf("cdsHotelLookup", Variant(1)));
      EXPECT_TRUE(View->ViewPageActive());
      EXPECT_FALSE(View->pcParamView->tabBar()->isVisibleTo(View));
      TvkoReservationBoardLoadBox* Box = View->GetBoardLoadBox();
      EXPECT_EQ(Box, &Host->Board) << "the order's box, not one of the view's own";
      EXPECT_EQ(Box, View->AttachedBox);
      EXPECT_TRUE(Box->Loaded);
      EXPECT_GE(Loads, 1) << "the order's board loaded for the order's stay";
      EXPECT_FALSE(View->vkoHotelReservationBoardLoadBox->Loaded);
      // The search with its filters, over the trip period only: a row for each of the order's room
      // categories, read from the order's board; an opened row shows that category's lines.
      EXPECT_TRUE(View->rbPeriod->isChecked());
      EXPECT_FALSE(View->rbBeginDatePeriod->isEnabled());
      EXPECT_FALSE(View->OffersMode());
      TvkoHotelReservationBoardDialog* Board = View->Board;
      EXPECT_EQ(&Board->Box, Box) << "the view page's board is the order's";
      {
        // "Обновить" with other +/- days loads the order's board again, for those days; the load
        // comes to the view, whose rows stand again.
        const int Before = Loads;
        Board->seAdditionalDays->setValue(2);
        QTest::mouseClick(Board->btRefresh, Qt::LeftButton);
        EXPECT_GT(Loads, Before);
        EXPECT_EQ(Box->Params->AdditionalDays, 2);
        EXPECT_TRUE(Box->Loaded);
        EXPECT_TRUE(View->BoardShown);
        EXPECT_GT(View->MasterGridView->DataController()->RecordCount(), 0);
      }
      EXPECT_FALSE(Board->ResourceGridView->isVisibleTo(View)) << "the lines show under their categories";
      TgarGridDBDataController* M = View->MasterGridView->DataController();
      int Standard = -1;
      for (int R = 0; R < M->RecordCount(); ++R) {
        EXPECT_EQ(VarToIntOrZero(M->GetFieldValue(R, M->DataSet()->FieldByName("HotelId"))), 1) << "the order's hotel";
        if (VarToIntOrZero(M->GetFieldValue(R, M->DataSet()->FieldByName("RoomCategoryId"))) == 11) Standard = R;
      }
      if (Standard < 0) {
        ADD_FAILURE() << "no row of the standard rooms (11) among " << M->RecordCount();
        return int(QDialog::Rejected);
      }
      View->MasterGridView->ExpandMasterRecord(Standard, true);
      if (!WaitUntil([&] { return View->IsCategoryLoaded(Variant(11)); })) {
        ADD_FAILURE() << "the standard rooms' lines did not load";
        return int(QDialog::Rejected);
      }
      QApplication::processEvents();
      TgarBoardView* Lines = View->CategoryBoardOf(Standard);
      EXPECT_NE(Lines, nullptr);
      if (Lines) {
        EXPECT_GT(Lines->RowCount(), 0);
        for (int32_t R = 0; R < Lines->RowCount(); ++R)
          EXPECT_EQ(VarToIntOrZero(Box->LineValue(Lines->RowAt(R).Key, "RoomCategoryId")), 11);
      }
      // The stay: quota 7's standard rooms from 20 to 23 January (three nights, a length the quota's
      // timetable allows), on the order's hotel only.
      auto PickStay = [&] {
        TgarDateIntervalItemStorage* S = Board->HotelGrid()->GetItemStorage();
        TvkcHotelDateIntervalItem *First = nullptr, *Last = nullptr;
        for (int32_t I = 0; I < S->Count(); ++I)
          if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I))) {
            EXPECT_EQ(VarToIntOrZero(Box->LineValue(H->RowId, "HotelId")), 1) << "only the order's hotel";
            if (VarToIntOrZero(Box->LineValue(H->RowId, "RoomCategoryId")) != 11 ||
                VarToIntOrZero(Box->LineValue(H->RowId, "HotelQuotaId")) != 7)
              continue;
            if (H->BeginDate == Jan20 && !First) First = H;
            if (H->EndDate == Jan23 && First && H->RowId == First->RowId) Last = H;
          }
        if (!First || !Last) return false;
        Board->HotelGrid()->SelectItemsAndRepaint(First->Id, Last->Id);
        return true;
      };
      if (!PickStay()) {
        ADD_FAILURE() << "no stay of quota 7 from 20 to 23 January on the board";
        return int(QDialog::Rejected);
      }
      Form.show();
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(&Form, "AbodeOrderBoardForm").empty());
      EXPECT_LE(View->MasterGridView->header()->length(), View->MasterGridView->viewport()->width())
          << "the room categories' columns fit the form";
      {
        // The narrow form keeps the scale's labels clear of its track bars.
        QWidget* Scale = Board->tbDateColumnWidth->parentWidget();
        QLabel* HeightLabel = nullptr;
        for (QLabel* L : Scale->findChildren<QLabel*>())
          if (L->text() == "Высота:") HeightLabel = L;
        EXPECT_NE(HeightLabel, nullptr);
        if (HeightLabel) {
          EXPECT_LT(Board->tbDateColumnWidth->geometry().right(), HeightLabel->geometry().left());
        }
        EXPECT_LE(Scale->geometry().right(), Board->bReservationInfo->geometry().left());
      }
      // A booking given up leaves the form open, and the order's board its own setting.
      QTest::mouseClick(Board->bOK, Qt::LeftButton);
      EXPECT_EQ(DialogRuns, 1);
      EXPECT_NE(Form.result(), int(QDialog::Accepted)) << "a failed booking keeps the form";
      EXPECT_TRUE(Form.isVisible());
      EXPECT_TRUE(Host->Board.RefreshAfterReservation);
      // The stay is picked again for the second try.
      EXPECT_TRUE(PickStay());
      QTest::mouseClick(Board->bOK, Qt::LeftButton);
      Closed = Form.result() == QDialog::Accepted;
      return Form.result();
    };
    AnswerModalFormsYes(Said);
    Command->click();
    FailUnansweredModalForms();
    ReservationBoardFormRunHook() = nullptr;
    ASSERT_TRUE(FormShown) << (Said.empty() ? "" : Said.back());
    EXPECT_GT(QuotaRows, 0) << "the quota dialog of the picked stay";
    EXPECT_EQ(TouristRuns, 1);
    EXPECT_GT(BookTourists, 0) << "the book's own tourists";
    EXPECT_TRUE(Closed) << "a booking closes the form";
    EXPECT_EQ(DialogRuns, 2);
    EXPECT_TRUE(Host->Board.RefreshAfterReservation) << "the order's board keeps its own setting";
    Host->Board.RefreshAfterReservation = false;
    EXPECT_EQ(OrderLoads, 0) << "the form's loads were the view's";
    Host->Board.Refresh();
    EXPECT_EQ(OrderLoads, 1) << "the order's board hears of its own loads again";
    Host->Board.OnEndLoad = nullptr;
    Host->Board.OnLoadedChanged = nullptr;
    ASSERT_EQ(Box->RoomCount(), 1) << (Said.empty() ? "" : Said.back());
    TDataSet* Order = Box->GetDataFrame()->GetDataSet();
    EXPECT_EQ(VarToIntOrZero(Order->FieldByName("RoomCategoryId")->Value()), 11) << "the picked stay's category";
    EXPECT_EQ(VarToIntOrZero(Order->FieldByName("HotelQuotaId")->Value()), 7);
    EXPECT_EQ(std::floor(VarToDateOrNoDate(Order->FieldByName("EndDate")->Value()).Value), Jan23) << "the picked stay's end";
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "AbodeOrderBoardBooked").empty());
    // A second board while the order has rooms is refused.
    Said.clear();
    AnswerModalFormsYes(Said);
    FormShown = false;
    ReservationBoardFormRunHook() = [&](TvkoReservationBoardForm&) { FormShown = true; return 0; };
    Command->click();
    ReservationBoardFormRunHook() = nullptr;
    EXPECT_FALSE(FormShown);
    ASSERT_EQ(Said.size(), 1u);
    EXPECT_EQ(Said.front(), "Номера заказа уже забронированы.");
    EXPECT_EQ(Count(Client, "SELECT count(*) FROM vko_orderbook"), Books) << "no new book: the booking went into the open one";
    EXPECT_EQ(Count(Client, "SELECT count(*) FROM vko_abodereservation WHERE Released = 0 AND RoomQuantity = 1"), 1)
        << "the room held for the open book";
  }
}

// Under contract a date typed into the order's header is checked against the order's hidden board,
// loaded for its book (1 to 8 June 2027, Морская звезда's season quota): a stay of the category
// begins or ends on that day within the board, else the book's date is put back.
TEST(AbodeOrderBoard, TheHeadersDatesAreCheckedAgainstTheBoardOfTheOrdersBook) {
  constexpr double Jun1 = 46539;
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Editor->resize(1280, 820);
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  TvkoOrderBookAbodeOrderEditBox* Box = OpenHotelBox(*Editor);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->OrderBoard) << "the program's box asks its board";
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  auto Type = [](TgarDBDateEdit* E, const char* Text) -> std::string {
    E->InnerEdit()->setText(QString::fromUtf8(Text));
    E->InnerEdit()->textEdited(E->InnerEdit()->text());
    try {
      E->ValidateEdit(true);
    } catch (const std::exception& X) {
      return X.what();
    }
    return {};
  };
  const std::string Refused = "Введенная дата не входит в период действия договора";
  const struct {
    const char* Name;
    bool Till;
    const char* Typed;
    std::string Error;
    double Kept;  // the order's date of that editor afterwards
  } Cases[] = {{"a check-in the board sells", false, "04.06.2027", "", Jun1 + 3},
               {"a check-in before the board", false, "20.05.2027", Refused, Jun1},
               {"a check-out the board sells", true, "07.06.2027", "", Jun1 + 6},
               {"a check-out after the board", true, "25.06.2027", Refused, Jun1 + 7}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jun1 + 1)), true);
    Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jun1 + 5)), true);
    TgarDBDateEdit* E = C.Till ? Box->deDateTill : Box->deDateFrom;
    EXPECT_EQ(Type(E, C.Typed), C.Error);
    EXPECT_EQ(std::floor(VarToDateOrNoDate(Order->FieldByName(C.Till ? "EndDate" : "BeginDate")->Value()).Value), C.Kept);
    if (!C.Error.empty() && !C.Till) {
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderBoardStayRefused").empty());
    }
  }
  Box->GetDataFrame()->Cancel();
}

// A new book begun in the same editor: the hotel box's board forgets the last book's rooms and its
// parameters (the stay among them); asked again, it loads for the new book, which sells nothing yet.
TEST(AbodeOrderBoard, ANewBookInTheEditorClearsTheLastBooksBoard) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Editor->resize(1280, 820);
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  TvkoOrderBookAbodeOrderEditBox* Box = OpenHotelBox(*Editor);
  ASSERT_NE(Box, nullptr);
  auto* Host = dynamic_cast<TvkoAbodeOrderBoardHost*>(Box->OrderBoard.get());
  ASSERT_NE(Host, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  ASSERT_TRUE(Host->Reload());
  ASSERT_TRUE(Host->Board.Loaded);
  ASSERT_FALSE(Host->Board.BoardParams().BeginDate.IsNull());
  ASSERT_NE(Host->GetHotelQuotaDataSource(), nullptr);
  Box->GetDataFrame()->Cancel();
  // The book shown is posted first: its checks' protocol is passed over.
  SetModalFormTestHook([](TpulForm& F) {
    if (!PassOverSaveChecks(F)) ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString();
  });
  struct TUnhook {
    ~TUnhook() { SetModalFormTestHook(nullptr); }
  } Unhook;
  ASSERT_TRUE(Editor->New());
  EXPECT_FALSE(Host->Board.Loaded);
  EXPECT_TRUE(Host->Board.BoardParams().BeginDate.IsNull());
  EXPECT_TRUE(Host->Board.BoardParams().EndDate.IsNull());
  EXPECT_FALSE(Host->IsRoomCategoryAllowed(Variant(11))) << "nothing of the last book is sold";
  // Asked again, it loads for the book the editor shows: the new book has no tour or stay yet.
  EXPECT_FALSE(Host->Reload());
  EXPECT_FALSE(Host->IsRoomCategoryAllowed(Variant(11)));
}

// Under contract the order's quota is one its board sells for the category over the stay: the till
// date takes the season's quota of the standard room (the only one), with its name, description,
// contract and supplier; of the sea view's two quotas in June none is taken until the user picks one.
// Booked from that quota, the order keeps the quota's texts.
TEST(AbodeOrderBoard, TheOrdersQuotaComesFromItsBoardWithItsTexts) {
  constexpr double Jun1 = 46539;
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 820);
    ASSERT_TRUE(Editor->Edit(Variant(1), false));
    Editor->show();
    TvkoOrderBookAbodeOrderEditBox* Box = OpenHotelBox(*Editor);
    ASSERT_NE(Box, nullptr);
    ASSERT_TRUE(Editor->AddNewOrder());
    TDataSet* Order = Box->GetDataFrame()->GetDataSet();
    auto Offered = [Box] {
      Box->eHotelQuotaId->OnInitPopup(Box->eHotelQuotaId);
      std::vector<int32_t> Ids;
      TDataSet* L = Box->QuotaList();
      for (L->First(); !L->Eof(); L->Next()) Ids.push_back(VarToIntOrZero(L->FieldByName("HotelQuotaId")->Value()));
      return Ids;
    };
    auto Stay = [Box](int32_t Category) {
      Box->eRoomCategoryId->SetEditValueAsTyped(Variant(Category), true);
      Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jun1 + 1)), true);
      Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jun1 + 5)), true);
    };
    Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
    // The categories the hotel's board sells.
    Box->eRoomCategoryId->OnInitPopup(Box->eRoomCategoryId);
    std::vector<int32_t> Categories;
    TDataSet* L = Box->RoomCategoryList();
    for (L->First(); !L->Eof(); L->Next()) Categories.push_back(VarToIntOrZero(L->FieldByName("Id")->Value()));
    std::sort(Categories.begin(), Categories.end());
    EXPECT_EQ(Categories, (std::vector<int32_t>{11, 13}));
    Stay(13);
    EXPECT_TRUE(VarIsEmptyValue(Order->FieldByName("HotelQuotaId")->Value())) << "two quotas sell the sea view in June";
    EXPECT_EQ(Offered(), (std::vector<int32_t>{7, 10}));
    EXPECT_TRUE(Box->eGroupBlockId->Properties()->ReadOnly()) << "no quota, no block group";
    Stay(11);
    EXPECT_EQ(Offered(), std::vector<int32_t>{7});
    ASSERT_EQ(VarToIntOrZero(Order->FieldByName("HotelQuotaId")->Value()), 7);
    EXPECT_EQ(VarToStr(Order->FieldByName("HotelQuotaShortName")->Value()), "Квота сезона");
    EXPECT_EQ(VarToStr(Order->FieldByName("DocNumber")->Value()), "ДГ-2027/01");
    EXPECT_EQ(VarToIntOrZero(Order->FieldByName("SupplierId")->Value()), 40);
    EXPECT_EQ(Order->FieldByName("HQName_multilanguage")->AsString(), "Квота сезона 2026/2027");
    // The book's agency holds a block of the season's quota's standard rooms: its block group is
    // the only one the board sells of the quota, and the order takes it with its texts.
    EXPECT_EQ(VarToIntOrZero(Order->FieldByName("AbodeBlockGroupId")->Value()), 1);
    EXPECT_EQ(VarToStr(Order->FieldByName("GroupBlockShortName")->Value()), "Блок СБ");
    EXPECT_EQ(Order->FieldByName("GBName_multilanguage")->AsString(), "Блок агентства «Солнечный берег»");
    EXPECT_FALSE(Box->eGroupBlockId->Properties()->ReadOnly());
    EXPECT_EQ(Box->eGroupBlockId->Properties()->GetDisplayText(Box->eGroupBlockId->EditValue()), "Блок СБ");
    EXPECT_EQ(Box->eHotelQuotaId->toolTip().toStdString(),
              "Квота сезона 2026/2027\r\nДоговор №ДГ-2027/01 от " + FormatDateTime("dd.mm.yyyy", TDateTime(46300)));
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderQuotaFromTheBoard").empty());
    // Booked from that quota in its block group: the dialog names the block and offers no more
    // than the block's two rooms; the order keeps the quota's texts, the room is held in the block.
    std::string BlockShown;
    int32_t RoomsOffered = -1;
    Box->OnExecuteReservationDialog = [&](TvkoAbodeQuotaReservationDialog& D) {
      BlockShown = D.cbPartnerBlockId->isVisibleTo(&D) ? D.cbPartnerBlockId->text().toStdString() : "";
      RoomsOffered = D.teAvailibleRoomQuantity->text().toInt();
      if (D.ChosenRooms() == 0) D.SetRoomQuantity(0, 1);
      return D.Book();
    };
    std::vector<std::string> Said;
    AnswerModalFormsYes(Said);
    ASSERT_TRUE(Box->ReserveFromQuota()) << (Said.empty() ? "" : Said.back());
    FailUnansweredModalForms();
    ASSERT_EQ(Box->RoomCount(), 1);
    EXPECT_EQ(BlockShown, "Блок СБ");
    EXPECT_EQ(RoomsOffered, 2);
    {
      TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
      std::lock_guard G(Db.Lock());
      EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_abodereservation WHERE Released = 0 AND TouragencyAbodeBlockId = 1 AND "
                         "HotelQuotaId = 7 AND RoomQuantity = 1").Rows[0][0].AsInt64(),
                1);
    }
    EXPECT_EQ(VarToIntOrZero(Order->FieldByName("AbodeBlockGroupId")->Value()), 1);
    EXPECT_EQ(Order->FieldByName("HQName_multilanguage")->AsString(), "Квота сезона 2026/2027");
    EXPECT_EQ(Order->FieldByName("HQDescription_multilanguage")->AsString(),
              "Номера отеля на весь сезон, заезд в любой день или по неделям");
    EXPECT_EQ(Box->eContract->toolTip().toStdString(), "Договор №ДГ-2027/01 от " + FormatDateTime("dd.mm.yyyy", TDateTime(46300)));
    EXPECT_TRUE(Box->eHotelQuotaId->Properties()->ReadOnly()) << "the booked order keeps its quota";
    EXPECT_TRUE(Box->eGroupBlockId->Properties()->ReadOnly()) << "and its block group";
    EXPECT_EQ(VarToStr(Order->FieldByName("GroupBlockShortName")->Value()), "Блок СБ");
    Box->GetDataFrame()->Cancel();
  }
}

// The board of a subagency's book (1530: subagency 7 of «Солнечный берег») sells the touragency's
// own blocks only where the subagency's card lets it book in them, and then none of the network's;
// a card without that leave gives the board no touragency (so none of its blocks).
TEST(AbodeOrderBoard, ASubagencysBookSellsTheTouragencysBlocksOnlyWhereItsCardAllows) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  for (const bool Allowed : {true, false}) {
    SCOPED_TRACE(Allowed ? "the card allows" : "the card does not");
    {
      TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
      std::lock_guard G(Db.Lock());
      Db.Execute("UPDATE vko_subagencycard SET AllowReserveInOwnerBlocks = :a WHERE Id = 1", {{"a", Variant(Allowed ? 1 : 0)}});
    }
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 820);
    ASSERT_TRUE(Editor->Edit(Variant(21), false));
    Editor->show();
    TvkoOrderBookAbodeOrderEditBox* Box = OpenHotelBox(*Editor);
    ASSERT_NE(Box, nullptr);
    const std::unique_ptr<TvkoAbodeReservationLoadBoxParams> P = AbodeOrderBoardLoadParams(*Box);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(VarToIntOrZero(P->TouragencyId), Allowed ? 3 : 0);
    EXPECT_FALSE(P->WithNetworkBlocks);
  }
}

// The customer's rights to blocks kept on the book decide what the board sells: an agency's book
// (1) with the network's blocks, a subagency's (21) in its owner's blocks though its card no longer
// allows it; without them kept, the customer's environment tells (agency 3's network shares no
// block with it, agency 50's does).
TEST(AbodeOrderBoard, TheRightsToBlocksKeptOnTheBookMakeTheBoardsParameters) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    Db.Execute("UPDATE vko_subagencycard SET AllowReserveInOwnerBlocks = 0 WHERE Id = 1");
  }
  const struct {
    int32_t Book;
    Variant Network, Owner;  // kept on the book (Null: not kept)
    int32_t Touragency;
    bool WithNetworkBlocks;
  } Cases[] = {{1, Variant::Null(), Variant::Null(), 3, false},
               {1, Variant(true), Variant::Null(), 3, true},
               {21, Variant(true), Variant::Null(), 0, true},
               {21, Variant(true), Variant(true), 3, false},
               // «Приморские туры»' book: its network shares a block with it.
               {3102, Variant::Null(), Variant::Null(), 50, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE("book " + std::to_string(C.Book) + (VarIsEmptyValue(C.Network) ? "" : ", network") +
                 (VarIsEmptyValue(C.Owner) ? "" : ", owner's blocks"));
    {
      TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
      std::lock_guard G(Db.Lock());
      Db.Execute("UPDATE vko_orderbook SET CanAccessNetworkBlocks = :n, saAllowReserveInOwnerBlocks = :o WHERE Id = :b",
                 {{"n", C.Network}, {"o", C.Owner}, {"b", Variant(C.Book)}});
    }
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 820);
    ASSERT_TRUE(Editor->Edit(Variant(C.Book), false));
    Editor->show();
    TvkoOrderBookAbodeOrderEditBox* Box = OpenHotelBox(*Editor);
    ASSERT_NE(Box, nullptr);
    const std::unique_ptr<TvkoAbodeReservationLoadBoxParams> P = AbodeOrderBoardLoadParams(*Box);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(VarToIntOrZero(P->TouragencyId), C.Touragency);
    EXPECT_EQ(P->WithNetworkBlocks, C.WithNetworkBlocks);
  }
}

// «Приморские туры»' book (3102): its network «Приморье» shares a block of the season's quota's
// standard rooms with it, so its hotel order's board sells that block (the only block group of the
// quota), and the order takes it with its texts.
TEST(AbodeOrderBoard, AnAgencysOrderIsSoldTheBlockItsNetworkSharesWithIt) {
  constexpr double Aug11 = 46610;  // the book's trip: 11 to 13 August 2027
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  {
    // The book is priced by its contract's price list, which the demo's payment books do not keep.
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    Db.Execute("UPDATE vko_orderbook SET PriceListId = 1 WHERE Id = 3102");
  }
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Editor->resize(1280, 820);
  ASSERT_TRUE(Editor->Edit(Variant(3102), false));
  Editor->show();
  TvkoOrderBookAbodeOrderEditBox* Box = OpenHotelBox(*Editor);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eRoomCategoryId->OnInitPopup(Box->eRoomCategoryId);
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Aug11)), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Aug11 + 2)), true);
  TvkoAbodeOrderBoardHost* Host = dynamic_cast<TvkoAbodeOrderBoardHost*>(Box->OrderBoard.get());
  ASSERT_NE(Host, nullptr);
  EXPECT_TRUE(Host->Board.Loaded);
  EXPECT_EQ(VarToIntOrZero(Host->Board.BoardParams().TouragencyId), 50);
  EXPECT_TRUE(Host->Board.BoardParams().WithNetworkBlocks);
  ASSERT_EQ(VarToIntOrZero(Order->FieldByName("HotelQuotaId")->Value()), 7);
  EXPECT_EQ(VarToIntOrZero(Order->FieldByName("AbodeBlockGroupId")->Value()), 3);
  EXPECT_EQ(VarToStr(Order->FieldByName("GroupBlockShortName")->Value()), "Блок сети");
  EXPECT_EQ(Order->FieldByName("GBName_multilanguage")->AsString(), "Блок сети «Приморье»");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderNetworkBlock").empty());
}

// The order's hotel list offers the hotels the book's tour sells (book 1520, tour 10), not every
// hotel of the reference.
TEST(AbodeOrderBoard, TheHotelListOffersTheHotelsOfTheBooksTour) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Editor->resize(1280, 820);
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  TvkoOrderBookAbodeOrderEditBox* Box = OpenHotelBox(*Editor);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->eHotelId->DropDown();
  ASSERT_TRUE(Box->eHotelId->DroppedDown());
  std::set<int32_t> Offered;
  {
    TpulClientDataSet L;
    L.CloneCursor(Box->eHotelId->GetProperties()->DropDownListSource()->DataSet(), false);
    Box->eHotelId->CloseUp(false);
    for (L.First(); !L.Eof(); L.Next()) Offered.insert(VarToIntOrZero(L.FieldByName("Id")->Value()));
  }
  std::set<int32_t> Tours;
  int64_t All = 0;
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    for (const auto& R : Db.Query("SELECT DISTINCT COALESCE(s.HotelId, p.HotelId) FROM vkc_tourpoint p LEFT JOIN vkc_tourservice s "
                                  "ON s.TourPointId = p.Id WHERE p.TourId = 10 AND COALESCE(s.HotelId, p.HotelId) IS NOT NULL")
                             .Rows)
      Tours.insert(VarToIntOrZero(R[0]));
    All = Db.Query("SELECT COUNT(*) FROM vkc_hotel").Rows.at(0).at(0).AsInt64();
  }
  EXPECT_TRUE(Offered.count(1)) << "Морская звезда";
  EXPECT_LT(int64_t(Offered.size()), All) << "not every hotel";
  for (int32_t H : Offered) EXPECT_TRUE(Tours.count(H)) << H << " is no hotel of the tour";
  Box->GetDataFrame()->Cancel();
}
