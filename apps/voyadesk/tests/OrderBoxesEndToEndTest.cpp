// The order boxes against the real stand-in over its socket: a demo book opened in the order book
// editor, the box of its hotel order priced through the order book module (318, both modes) with
// its footers converted by the tourism module's rates (306), as a logged-in user does.
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "connection/ui/tests/DialogAnswers.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/OrderBoxTestKit.h"
#include "controls/grid/garDBCtrls.h"
#include "framework/desktop/bifClientApplication.h"
#include "connection/bifConnectionContext.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridFieldValue.h"
#include "runtime/pulCodePage.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/boxes/vkoOrderCalcPriceBx.h"
#include "orders/boxes/vkoOrderCalcPriceDlg.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcStartup.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"
#include "runtime/pulVariants.h"
#include "orders/boxes/vkoMemberVerificationDlg.h"
#include "orders/boxes/vkoOrderBookTouristsEditDlg.h"
#include "orders/boxes/vkoOrderBookTouristsListBx.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "tourism/cards/vkcPersonEditFrm.h"
#include "tourism/cards/vkcSPOViewFrm.h"
#include "tourism/ui/vkcPricePopups.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garEditProperties.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulForms.h"
#include "controls/pulDialogs.h"
#include "controls/grid/garCtrls.h"
#include <QSpinBox>
#include <algorithm>
#include <mutex>

#include "appserver/AppServerDatabase.h"
#include "testkit/vkcSaveCheckAnswers.h"
#include "testkit/pulDialogAnswers.h"
#include "tourism/reference/vkcTouristProfile.h"
#include "runtime/pulSysUtils.h"

// Demo book 1001 opened in an editor, on its hotel order's box (nullptr when it does not get there).
TvkoOrderItemEditBox* OpenHotelBox(TvkoOrderBookEditFrame& Editor) {
  Editor.resize(1200, 760);
  if (!Editor.Edit(Variant(1001), false)) return nullptr;
  Editor.show();
  for (TpulAction* A : Editor.TourPointActions())
    if (A->Tag() == 101) return Editor.NavigateTo(A) ? dynamic_cast<TvkoOrderItemEditBox*>(Editor.GetCurrentOrderBox()) : nullptr;
  return nullptr;
}


TEST(OrderBoxesEndToEnd, AHotelOrderIsPricedInItsBox) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifClientApplication* App = Client.App;
  {
    std::vector<std::string> Errors;
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    TvkoOrderItemEditBox* Box = OpenHotelBox(*Editor);
    ASSERT_NE(Box, nullptr);
    Box->pcOrderDataDetail->setCurrentWidget(Box->tsCost);
    TvkoOrderCalcPriceBox* Price = Box->vkoOrderCalcPriceBox;
    Price->OnShowError = [&Errors](const std::string& M) { Errors.push_back(M); };
    Price->bCalcCost->click();
    ASSERT_TRUE(Errors.empty()) << Errors.front();
    ASSERT_TRUE(Price->dsCost.Active());
    ASSERT_EQ(Price->dsCost.RecordCount(), 1);
    EXPECT_GT(Price->dsCost.FieldByName("SaleTariffValue")->AsFloat(), 0.0);
    EXPECT_GE(Price->dsServiceCost.RecordCount(), 1);
    // The book's currency and rule came with the book; the footers are converted by the server's rates.
    EXPECT_TRUE(Price->RateDataSet().Active());
    TgarGridDBTableView* V = Price->gvCost;
    std::vector<std::string> Footers;
    for (int I = 0; I < 16; ++I)
      if (TgarGridColumn* C = V->ColumnAtVisibleIndex(I)) Footers.push_back(V->DataController()->FooterText(C));
    ASSERT_GE(Footers.size(), 2u);
    EXPECT_FALSE(Footers[1].empty());
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBoxesEndToEndPriced").empty());
    // The per-line view names each line: its group row by the line's short text, its hint the long one.
    Price->gCost->setCurrentWidget(Price->gvServiceCost);
    TgarGridDBDataController* Lines = Price->gvServiceCost->DataController();
    ASSERT_GE(Lines->rowCount(), 1);
    // 25 to 28 October: three nights (the demo order said one whatever its dates).
    const std::string Line = "Проживание: Морск.звезда, Сочи, с 25.10.2026 на 3 суток, STD STD, SGL, (#1), Основное место, ADL";
    EXPECT_EQ(Lines->index(0, 0).data().toString().toStdString(), "Услуга: " + Line + " (1)");
    EXPECT_EQ(Lines->ColumnByName("gvServiceCostNumberLine")->OnGetHint(Lines, 0), Line);
    Price->gCost->setCurrentWidget(Price->gvCost);

    Price->bDetail->click();
    ASSERT_TRUE(Errors.empty()) << Errors.front();
    TvkoOrderCalcPriceDialog* Details = Price->DetailsDialog();
    ASSERT_NE(Details, nullptr);
    // The details name the line as the per-line view does, and each tariff row by its kind and
    // the amounts of the line's months.
    EXPECT_EQ(Details->GetLineText(Variant(0), true), Line);
    TgarGridDBDataController* Rows = Details->gvCost->DataController();
    int Sale = -1;
    for (int R = 0; R < Rows->RecordCount(); ++R)
      if (VarToIntDef(GridFieldValue(Rows, R, "TariffKind"), -1) == 3) Sale = R;
    ASSERT_GE(Sale, 0);
    const std::string SaleText = Details->CellText(Details->gvCost, Sale, "gvCostTariffId");
    EXPECT_EQ(SaleText.rfind("Стоимость (Цена: ", 0), 0u) << SaleText;
    // The amounts name their currency as the currencies' reference does.
    EXPECT_NE(SaleText.find(" руб. Итого: "), std::string::npos) << SaleText;
    // The sale's day: the nominal price it starts from and the margin added to it.
    Details->gvCost->setCurrentIndex(Rows->IndexOfRecord(Sale, 1));
    TgarGridDBDataController* Days = Details->gvDayCost->DataController();
    ASSERT_GE(Days->RecordCount(), 1);
    EXPECT_EQ(Details->CellText(Details->gvDayCost, 0, "gvDayCost_Price_Value").rfind("+", 0), 0u);
    // A day's price cells open the popups of their kind of value: an amount added to the base is
    // a price's (the popup closes with nothing changed).
    auto DayColumn = [Days](const char* Name) {
      for (int I = 0; I < Days->ColumnCount(); ++I)
        if (Days->Column(I)->Name == Name) return I;
      return -1;
    };
    auto OpenCell = [&](int Record, const char* Name) -> TgarCustomEdit* {
      const QModelIndex Cell = Days->IndexOfRecord(Record, DayColumn(Name));
      Details->gvDayCost->setCurrentIndex(Cell);
      static_cast<QAbstractItemView*>(Details->gvDayCost)->edit(Cell);
      QApplication::processEvents();
      // An editor closed before may wait for its deletion: the open one is shown.
      for (TgarCustomEdit* E : Details->gvDayCost->findChildren<TgarCustomEdit*>("CellEditor"))
        if (E->isVisible()) return E;
      return nullptr;
    };
    // Which popup a day's cell opens: the item of its kind of value.
    auto ItemOfCell = [&](int Record, const char* Name) {
      QPointer<TgarCustomEdit> Edit = OpenCell(Record, Name);
      const std::string Item = Edit && Edit->RepositoryItem() ? Edit->RepositoryItem()->objectName().toStdString() : "(none)";
      if (Edit) QTest::keyClick(Edit, Qt::Key_Escape);
      QApplication::processEvents();
      return Item;
    };
    EXPECT_EQ(ItemOfCell(0, "gvDayCost_Price_Value"), "erPricePopupEdit");
    EXPECT_EQ(ItemOfCell(0, "gvDayCostCommonPercentValue"), "erPercentChangeValue");
    EXPECT_FALSE(Details->CellText(Details->gvDayCost, 0, "gvDayCost_Price_StartValue").empty());
    // The stay lies in the demo's October offers: its sale's days link to the room offer.
    EXPECT_EQ(Details->CellText(Details->gvDayCost, 0, "gvDayCostSPONumber"), "СПО-2026/03");
    Details->resize(1100, 620);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Details, "OrderBoxesEndToEndDetails").empty());
    // The line's group row has room for its whole text (in bold) in the first column.
    {
      QFont Bold = Details->gvCost->font();
      Bold.setBold(true);
      const QString Group = Rows->index(0, 0).data().toString();
      ASSERT_FALSE(Group.isEmpty());
      EXPECT_GE(Details->gvCost->columnWidth(0), QFontMetrics(Bold).horizontalAdvance(Group) + Details->gvCost->indentation())
          << Group.toStdString();
    }
    // A click on the link opens the offer's document beside the dialog: its header, to be viewed only.
    {
      int SPOColumn = -1;
      for (int I = 0; I < Days->ColumnCount(); ++I)
        if (Days->Column(I)->Name == "gvDayCostSPONumber") SPOColumn = I;
      ASSERT_GE(SPOColumn, 0);
      const QRect Cell = Details->gvDayCost->visualRect(Days->IndexOfRecord(0, SPOColumn));
      ASSERT_FALSE(Cell.isEmpty());
      QTest::mouseClick(Details->gvDayCost->viewport(), Qt::LeftButton, {}, Cell.center());
      QApplication::processEvents();
      TvkcSPOViewFrame* Offer = nullptr;
      for (QWidget* W : QApplication::topLevelWidgets())
        if (!Offer && W->isVisible()) Offer = W->findChild<TvkcSPOViewFrame*>();
      ASSERT_NE(Offer, nullptr);
      EXPECT_EQ(VarToStr(Offer->eSPONumber->EditValue()), "СПО-2026/03");
      EXPECT_EQ(VarToIntDef(Offer->eHotelId->EditValue(), 0), 1);
      EXPECT_EQ(Offer->pcTariff->currentWidget(), Offer->tsCommonSPO);
      EXPECT_EQ(Offer->DataFrame()->AllowedActions(), ActionBit(TpulDataFrameAction::daView));
      QWidget* Form = Offer->window();
      Form->resize(640, 340);
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Form, "OrderBoxesEndToEndSpecialOffer").empty());
      Form->close();
      QApplication::processEvents();
    }
    // The commission offer the order's own outranks: its days, struck out but the date, beside
    // the days of the commission that counts.
    int Outranked = -1;
    for (int R = 0; R < Rows->RecordCount(); ++R)
      if (VarToIntDef(GridFieldValue(Rows, R, "TariffKind"), -1) == 10) Outranked = R;
    ASSERT_GE(Outranked, 0);
    EXPECT_EQ(Details->CellText(Details->gvCost, Outranked, "gvCostTariffId").rfind("Комиссия", 0), 0u);
    Details->gvCost->setCurrentIndex(Rows->IndexOfRecord(Outranked, 1));
    int Struck = -1, Counting = -1;  // a night of the outranked commission, and one of the commission that counts
    for (int R = 0; R < Days->RecordCount(); ++R)
      (VarToIntDef(GridFieldValue(Days, R, "TariffKind"), -1) == 10 ? Struck : Counting) = R;
    ASSERT_GE(Struck, 0);
    ASSERT_GE(Counting, 0);
    // Each of the three nights by either tariff.
    ASSERT_EQ(Days->RecordCount(), 6);
    EXPECT_EQ(Details->CellText(Details->gvDayCost, Struck, "gvDayCostSPONumber"), "СПО-2026/04");
    TgarGridColumn* Result = Details->Column(Details->gvDayCost, "gvDayCost_Price_ResultValue");
    const TgarContentStyle* Style = Result->OnGetContentStyle(Days, Struck, Result);
    ASSERT_NE(Style, nullptr);
    EXPECT_TRUE(Style->StrikeOut);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Details, "OrderBoxesEndToEndOutrankedCommission").empty());
    // The commission that counts is a percent of the sale: its base line opens the commission's
    // popup on that percent, whose OK gives it back; the answer stays as the server sent it.
    EXPECT_EQ(ItemOfCell(Counting, "gvDayCostCommonPercentValue"), "erPercentValue");
    {
      const int Counted = Counting;
      const std::string Before = Details->CellText(Details->gvDayCost, Counted, "gvDayCost_Price_Value");
      const Variant Percent = GridFieldValue(Days, Counted, "PercentValue");
      QPointer<TvkcPriceEdit> Edit = dynamic_cast<TvkcPriceEdit*>(OpenCell(Counted, "gvDayCost_Price_Value"));
      ASSERT_NE(Edit, nullptr);
      ASSERT_NE(Edit->RepositoryItem(), nullptr);
      EXPECT_EQ(Edit->RepositoryItem()->objectName().toStdString(), "erCommissionPopupEdit");
      Edit->DropDown();
      QApplication::processEvents();
      ASSERT_TRUE(Edit->DroppedDown());
      TvkcPriceExPopupBox* Popup = Edit->Box();
      ASSERT_NE(Popup, nullptr);
      EXPECT_EQ(Popup->gfPrice->text().toStdString(), "Ввод комиссии");
      EXPECT_TRUE(Popup->rbPercentValue->isChecked());
      EXPECT_EQ(Popup->ePercentValue->text().toStdString(), "10");
      EXPECT_FALSE(RenderWidgetToPng(Popup, "OrderBoxesEndToEndDayCommissionPopup").empty());
      Popup->bOK->click();
      QApplication::processEvents();
      EXPECT_FALSE(Edit->DroppedDown());
      QTest::keyClick(Edit, Qt::Key_Return);
      QApplication::processEvents();
      EXPECT_TRUE(!Edit || !Edit->isVisible());
      EXPECT_EQ(Details->CellText(Details->gvDayCost, Counted, "gvDayCost_Price_Value"), Before);
      EXPECT_TRUE(VarSameValues(GridFieldValue(Days, Counted, "PercentValue"), Percent));
      EXPECT_EQ(Price->dsExtCost.State(), dsBrowse);
    }
    // By tariff: the room without its offer, 10 % dearer (5 940 a night, three nights).
    ASSERT_TRUE(Details->gCost->isTabVisible(Details->TariffTab()));
    Details->SetCalcView(false);
    int TariffSale = -1;
    for (int R = 0; R < Rows->RecordCount(); ++R)
      if (VarToIntDef(GridFieldValue(Rows, R, "TariffKind"), -1) == 3) TariffSale = R;
    ASSERT_GE(TariffSale, 0);
    EXPECT_EQ(VarToIntDef(GridFieldValue(Rows, TariffSale, "ResultMode"), 0), -1);
    const std::string TariffSaleText = Details->CellText(Details->gvCost, TariffSale, "gvCostTariffId");
    EXPECT_NE(TariffSaleText.find("Цена: " + FormatMoneyText(Variant(Currency::FromInt(17820)), Variant(1), false, false) + " руб."),
              std::string::npos)
        << TariffSaleText;
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Details, "OrderBoxesEndToEndByTariff").empty());
    Details->SetCalcView(true);
    Price->CloseDetailsDialog();

    // A promo code found by the tourism module (315) becomes the special discount tariff of a new
    // order (the book's stored ones have begun and are no longer edited).
    ASSERT_TRUE(Editor->AddNewOrder());
    TDataSet* Order = Box->GetDataFrame()->GetDataSet();
    Order->FieldByName("HotelId")->SetAsInteger(1);
    Order->FieldByName("BeginDate")->SetValue(Variant(46600.0));
    Order->FieldByName("EndDate")->SetValue(Variant(46605.0));
    Box->vkcPromoActionBox->EnterPromoCode("winter");
    ASSERT_TRUE(Errors.empty()) << Errors.front();
    EXPECT_EQ(Box->vkcPromoActionBox->GetPromoActionId().AsInteger(), 5);
    EXPECT_EQ(Order->FieldByName("SpecDiscountTariffId")->AsInteger(), 2);
    // The club's member check asks the order book module (329): a wrong code is refused, the
    // member's own passes; the code itself never comes back.
    TvkcPromoActionMemberVerificationInfo Info;
    Info.PromoActionId = 6;
    TvkoMemberVerificationDialog Member;
    Member.Prepare(Info, Variant::Null());
    EXPECT_EQ(VarToStr(Member.ePromoCode->EditValue()), "CLUB");
    Member.eMemberID->SetEditValue(Variant("M-1001"));
    Member.GetVerificationCodeClick();
    Member.eVerificationCode->SetEditValue(Variant("111111"));
    std::vector<std::string> Shown;
    SetModalFormTestHook([&Shown](TpulForm& F) {
      if (auto* L = F.findChild<QLabel*>("Message")) Shown.push_back(L->text().toStdString());
      if (auto* B = F.findChild<TpulButton*>("OK")) B->click();
    });
    Member.OKClick();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].rfind("Введен неверный код подтверждения", 0), 0u);
    Member.eVerificationCode->SetEditValue(Variant("583104"));
    Member.OKClick();
    EXPECT_EQ(Member.result(), QDialog::Accepted);

    // Tourists: two more in the edit dialog, then Cancel: the book's tourists are as before.
    auto Owner = BookTouristListEdit(Editor->BookInterface());
    TDataSet* Tourists = Owner->GetTouristDataFrame()->GetDataSet();
    const int32_t Before = Tourists->RecordCount();
    {
      TvkoOrderBookTouristsEditDialog Dialog;
      Dialog.Prepare(Owner, false);
      Dialog.vkoOrderBookTouristsListBox->seTouristcount->setValue(Before + 2);
      EXPECT_EQ(Tourists->RecordCount(), Before + 2);
      Dialog.bCancel->click();
    }
    EXPECT_EQ(Tourists->RecordCount(), Before);
    SetModalFormTestHook(nullptr);  // the hook keeps Shown, which ends with this block
  }
  App->Stop();
}

// Demo book 2001 as the administrator meets it in the running program: its hotel order, which has
// begun, is changed in its box (the administrator holds the right to change orders of past dates),
// priced with the hotel's event set and calendar from the lookups, and saved; the server stored
// the change and read the save's keys byte for byte.
// The editor's book answers with one hidden tour load box, filtered by the book's tour, which
// reads the tour's points through the session's reference book.
TEST(OrderBoxesEndToEnd, TheBookAnswersWithTheEditorsTourLoadBox) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    ASSERT_TRUE(Editor->Edit(Variant(1001), false));
    auto Tours = std::dynamic_pointer_cast<IvkoOrderBookTourLoadBox>(Editor->BookInterface());
    ASSERT_TRUE(Tours);
    TvkcTourLoadBox* Box = Tours->GetTourLoadBox();
    ASSERT_NE(Box, nullptr);
    EXPECT_EQ(Tours->GetTourLoadBox(), Box);
    EXPECT_EQ(Box->objectName().toStdString(), "vkcTourLoadBox");
    EXPECT_FALSE(Box->isVisible());
    const Variant Tour = Editor->GetDataFrame()->GetDataSet()->FieldByName("TourId")->Value();
    EXPECT_NE(VarToIntOrZero(Tour), 0);
    EXPECT_EQ(VarToIntOrZero(Box->FilterValue()), VarToIntOrZero(Tour));
    TDataSet* Points = Box->GetTourPointData(Tour);
    ASSERT_NE(Points, nullptr);
    EXPECT_TRUE(Points->Active());
    EXPECT_GT(Points->RecordCount(), 0);
    Editor->GetDataFrame()->Cancel();
  }
  Client.App->Stop();
}

TEST(OrderBoxesEndToEnd, DemoBook2001IsChangedAndSavedThroughItsBox) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifClientApplication* App = Client.App;
  {
    std::vector<std::string> Errors;
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    TvkoOrderItemEditBox* Box = OpenHotelBox(*Editor);
    ASSERT_NE(Box, nullptr);
    ASSERT_TRUE(Box->GetDataFrame()->Edit());
    Box->GetDataFrame()->GetDataSet()->FieldByName("SupplierOrderNumber")->SetAsString("SUP-2001");
    Box->pcOrderDataDetail->setCurrentWidget(Box->tsCost);
    TvkoOrderCalcPriceBox* Price = Box->vkoOrderCalcPriceBox;
    Price->OnShowError = [&Errors](const std::string& M) { Errors.push_back(M); };
    Price->bCalcCost->click();
    ASSERT_TRUE(Errors.empty()) << Errors.front();
    EXPECT_GT(Price->dsCost.RecordCount(), 0);
    std::string Message;
    ASSERT_TRUE(Box->ValidateOrder(Message)) << Message;
    ASSERT_TRUE(Box->PostOrder());
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Box, "OrderBoxesEndToEndBook2001").empty());
    SetModalFormTestHook([](TpulForm& F) {
      if (PassOverSaveChecks(F)) return;
      ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString();
    });
    ASSERT_TRUE(Editor->Apply());
  }
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    auto R = Db.Query("SELECT SupplierOrderNumber FROM vko_abodeorder WHERE Id = 20001");
    ASSERT_EQ(R.Rows.size(), 1u);
    EXPECT_EQ(R.Rows[0][0].AsString(), "SUP-2001");
    for (const char* Key : {"{A9B09B19-0B8A-4A76-AAC6-613E6FA04382}", "{F32F017E-10E1-4E13-B152-785985816156}",
                            "{D7194384-5002-4CE1-92F6-16989E96F9F8}", "{E4F5D453-B203-489C-B09C-E47559EE154E}"})
      EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_orderbookextravalue WHERE OrderBookId = 1001 AND Kind = 'save' "
                         "AND KeyText = :k",
                         {{"k", Variant(Key)}})
                    .Rows[0][0]
                    .AsInt64(),
                1)
          << Key;
  }
  App->Stop();
}

// Demo book 2002's stay and its flight to the Adler airport have no transfer: the box offers the
// group transfer the server finds from that airport to the hotel among the tour's transfer points
// (vko_Transfer_OrderLoadEx over the socket), and the tourists, whose flight needs VIPService
// profiles that they carry, are let through without the tourists dialog.
TEST(OrderBoxesEndToEnd, TheTransferFromTheFlightsAirportIsOfferedAndValidTouristsPassTheirCheck) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    Db.Execute("UPDATE vko_transporder SET ArrivalPortId = 1 WHERE Id = 30002");
  }
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    ASSERT_TRUE(Editor->Edit(Variant(1002), false));
    Editor->show();
    TvkoOrderItemEditBox* Box = nullptr;
    for (TpulAction* A : Editor->TourPointActions())
      if (A->Tag() == 101 && Editor->NavigateTo(A)) Box = dynamic_cast<TvkoOrderItemEditBox*>(Editor->GetCurrentOrderBox());
    ASSERT_NE(Box, nullptr);
    std::vector<std::string> Shown;
    SetModalFormTestHook([&Shown](TpulForm& F) { AnswerModalFormYes(F, Shown); });
    Box->OfferedTransferType = Variant(int32_t(1));
    EXPECT_TRUE(Box->OfferLinkedTransferOrder());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0], "Создать заказ группового трансфера?");
    EXPECT_EQ(VarToIntOrZero(Box->OfferedTransferType), 0);
    EXPECT_EQ(VarToIntOrZero(Box->OfferedTransferDirection), 2);

    auto Owner = BookTouristListEdit(Editor->BookInterface());
    ASSERT_TRUE(Owner);
    TDataSet* Tourists = Owner->GetTouristDataFrame()->GetDataSet();
    TvkcTouristProfileListArray Profiles;
    for (Tourists->First(); !Tourists->Eof(); Tourists->Next())
      AddTouristProfileClsids(Tourists->FieldByName("Id")->AsInteger(),
                              {TextToGUID("{4F025C77-87DB-450F-91CF-BE67CB015540}")}, Profiles);
    int Dialogs = 0;
    TouristsEditDialogHook() = [&Dialogs](TvkoOrderBookTouristsEditDialog& D) {
      ++Dialogs;
      D.bCancel->click();
      return false;
    };
    EXPECT_TRUE(EditSelectedTourists(Owner, Profiles, nullptr, false));
    EXPECT_EQ(Dialogs, 0);
    TouristsEditDialogHook() = nullptr;
    SetModalFormTestHook(nullptr);  // the hook keeps Shown, which ends with this block
  }
  Client.App->Stop();
}

// Demo book 2002 is sold by a sub-agency: its hotel order's cost page prices it for the sub-agency
// with the sub-agency's commission tariff; switching "Расчет для:" to the touragency shows the
// agency's tariff and its special commission box, and the server's commission follows the side.
TEST(OrderBoxesEndToEnd, ASubagencysBookIsPricedForEitherSide) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  {
    std::vector<std::string> Errors;
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    auto* Box = OpenDemoBookBox<TvkoOrderItemEditBox>(*Editor, Variant(1002), 101);
    ASSERT_NE(Box, nullptr);
    Box->pcOrderDataDetail->setCurrentWidget(Box->tsCost);
    QApplication::processEvents();
    TvkoOrderCalcPriceBox* Price = Box->vkoOrderCalcPriceBox;
    Price->OnShowError = [&Errors](const std::string& M) { Errors.push_back(M); };
    ASSERT_TRUE(Price->eCalcFrom->isVisibleTo(Price));
    struct Side {
      const char *Shown, *Tariff;
      int32_t TariffId;
      int64_t Percent;
    };
    for (const Side& S : {Side{"Субагенство", "Т-3", 3, 8}, Side{"Турагенство", "Т-1", 1, 10}}) {
      SCOPED_TRACE(S.Shown);
      if (Price->eCalcFrom->currentText().toStdString() != S.Shown) {
        Price->eCalcFrom->setCurrentIndex(Price->eCalcFrom->findText(QString::fromUtf8(S.Shown)));
        emit Price->eCalcFrom->activated(Price->eCalcFrom->currentIndex());
      }
      EXPECT_EQ(Price->eCalcFrom->currentText().toStdString(), S.Shown);
      EXPECT_EQ(VarToIntDef(Price->eCommissionTariffId->EditValue(), 0), S.TariffId);
      EXPECT_EQ(Price->eCommissionTariffId->EditingText(), S.Tariff);
      Price->bCalcCost->click();
      ASSERT_TRUE(Errors.empty()) << Errors.front();
      ASSERT_EQ(Price->dsCost.RecordCount(), 1);
      const int64_t Sale = Price->dsCost.FieldByName("SaleTariffValue")->AsCurrency().Value;
      EXPECT_GT(Sale, 0);
      EXPECT_EQ(Price->dsCost.FieldByName("CommissionTariffValue")->AsCurrency().Value, Sale * S.Percent / 100);
    }
    EXPECT_TRUE(Price->chSpecCommissionTariff->isVisibleTo(Price));
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Box, "OrderBoxesEndToEndCalcFrom").empty());
    Editor->GetDataFrame()->Cancel();
  }
  Client.App->Stop();
}

// A sent order of every kind keeps its "Отправлено" when only its date changed, and loses it once
// a change that concerns its supplier is applied in its box, and the user is told. Each kind's demo order is marked sent on the server first (book 1530's
// excursion is sent already; its link to the yacht club's system is dropped, as an order booked
// here).
TEST(OrderBoxesEndToEnd, EveryKindClearsTheSentMarkAfterASupplierRelevantChange) {
  struct Case {
    const char* Kind;
    int32_t OrderType, BookId, BookNumber, OrderNumber;
    const char* Sql;
  };
  const Case Cases[] = {
      {"hotel", 101, 1001, 2001, 1, "UPDATE vko_abodeorder SET SentToSupplier = 1 WHERE Id = 20001"},
      {"transport", 102, 1003, 2003, 2, "UPDATE vko_transporder SET SentToSupplier = 1 WHERE Id = 30003"},
      {"transfer", 103, 1001, 2001, 3, "UPDATE vko_transferorder SET SentToSupplier = 1 WHERE Id = 40001"},
      {"service", 104, 1, 1520, 2, "UPDATE vko_serviceorder SET SentToSupplier = 1 WHERE Id = 2"},
      {"custom", 105, 21, 1530, 1, "UPDATE vko_customorder SET RemotingInteractId = NULL WHERE Id = 101"},
  };
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    for (const Case& C : Cases) Db.Execute(C.Sql);
  }
  std::vector<std::string> Shown;
  SetModalFormTestHook([&Shown](TpulForm& F) {
    if (auto* L = F.findChild<QLabel*>("Message")) Shown.push_back(L->text().toStdString());
    for (const char* Name : {"Yes", "OK"})
      if (auto* B = F.findChild<TpulButton*>(Name)) {
        B->click();
        return;
      }
  });
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Kind);
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    auto* Box = OpenDemoBookBox<TvkoOrderItemEditBox>(*Editor, Variant(C.BookId), C.OrderType);
    ASSERT_NE(Box, nullptr);
    ASSERT_TRUE(Box->LocateOrder(Variant(C.OrderNumber)));
    TpulCustomDataFrame* Frame = Box->GetDataFrame();
    TDataSet* Order = Frame->GetDataSet();
    auto Sent = [Order] { return Order->FieldByName("SentToSupplier")->AsBoolean(); };
    ASSERT_TRUE(Sent());
    EXPECT_TRUE(Box->eSentToSupplier->isEnabled()) << "the kind says its order has something to send";
    const std::string Resend = "Изменения, сделанные в заказе " + std::to_string(C.BookNumber) + "/" +
                               std::to_string(C.OrderNumber) +
                               ", требуют повторной отправки заказа поставщику. Признак \"отправлено поставщику\" был снят.";
    // The order's date alone does not concern the supplier: the mark stays, and the order need not
    // be sent again.
    Shown.clear();
    ASSERT_TRUE(Frame->Edit());
    TField* Date = Order->FieldByName("OrderDateTime");
    Date->SetAsDateTime(TDateTime(Date->AsFloat() - 1.0));
    ASSERT_TRUE(Frame->Apply());
    QApplication::processEvents();
    EXPECT_TRUE(Sent());
    EXPECT_EQ(std::count(Shown.begin(), Shown.end(), Resend), 0);
    // The supplier's own order number concerns the supplier: the mark goes, and the order must be
    // sent again.
    Shown.clear();
    ASSERT_TRUE(Frame->Edit());
    Order->FieldByName("SupplierOrderNumber")->SetAsString("RE-" + std::to_string(C.BookNumber));
    ASSERT_TRUE(Frame->Apply());
    QApplication::processEvents();
    EXPECT_FALSE(Sent());
    EXPECT_EQ(std::count(Shown.begin(), Shown.end(), Resend), 1);
    Editor->GetDataFrame()->Cancel();
  }
  SetModalFormTestHook(nullptr);
  Client.App->Stop();
}

// Every kind's box answers its order's begin, end and time zone from the demo rows: the hotel's
// town, the departure town of a flight or a transfer, the service set's zone; a custom order has
// none. The promo action filter asks the same begin and end.
TEST(OrderBoxesEndToEnd, EveryKindAnswersItsOrdersBeginAndTimeZone) {
  struct Case {
    const char* Kind;
    int32_t OrderType, BookId, OrderNumber;
    const char* BeginField;
    const char* EndField;
    const char* Zone;
  };
  const char* Moscow = "{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A02}";
  const Case Cases[] = {
      {"hotel", 101, 1001, 1, "BeginDate", "EndDate", Moscow},
      {"transport", 102, 1003, 2, "DepartureDateTime", "ArrivalDateTime", Moscow},
      {"transfer", 103, 1001, 3, "DepartureDateTime", "DepartureDateTime", Moscow},
      {"service", 104, 1, 2, "BeginDate", "EndDate", Moscow},
      {"custom", 105, 21, 1, "BeginDate", "EndDate", ""},
  };
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Kind);
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    auto* Box = OpenDemoBookBox<TvkoOrderItemEditBox>(*Editor, Variant(C.BookId), C.OrderType);
    ASSERT_NE(Box, nullptr);
    ASSERT_TRUE(Box->LocateOrder(Variant(C.OrderNumber)));
    TDataSet* Order = Box->GetDataFrame()->GetDataSet();
    if (C.OrderType == 104)
      // The demo's excursions name no zone of their own: their set is given Moscow's here.
      if (TpulCustomClientDataSet* Sets = FindVkcLookup("cdsServiceSetLookup")) {
        ASSERT_TRUE(Sets->Locate("Id", Order->FieldByName("ServiceSetId")->Value(), 0));
        Sets->Edit();
        Sets->FieldByName("TimeZone")->SetAsString(Moscow);
        Sets->Post();
      }
    const Variant Begin = Order->FieldByName(C.BeginField)->Value();
    ASSERT_FALSE(VarIsEmptyValue(Begin));
    EXPECT_TRUE(VarSameValues(Box->GetOrderBeginDate(), Begin)) << VarToStr(Box->GetOrderBeginDate());
    EXPECT_TRUE(VarSameValues(Box->GetOrderEndDate(), Order->FieldByName(C.EndField)->Value()));
    EXPECT_EQ(VarToStr(Box->GetOrderTimeZone()), C.Zone);
    TvkcPromoActionFilter Filter;
    Box->GetPromoActionFilter(Filter);
    EXPECT_TRUE(VarSameValues(Filter.BeginDate, Begin));
  }
  Client.App->Stop();
}

// The linked-order dialog's link shows a transfer read-only in a window of its own over the same
// book: the transfer's box as a view, whose header and pages edit nothing, and which leaves the
// order's frame and its tourist rows to the box that edits them once it is closed.
TEST(OrderBoxesEndToEnd, AnOrderIsShownReadOnlyBesideTheBoxThatEditsIt) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  auto* Box = OpenDemoBookBox<TvkoOrderItemEditBox>(*Editor, Variant(1001), 103);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->LocateOrder(Variant(3)));
  TpulCustomDataFrame* Frame = Box->GetDataFrame();
  ASSERT_TRUE(Frame->OnCheckAction);
  int Views = 0;
  SetModalFormTestHook([&](TpulForm& F) {
    auto* View = F.findChild<TvkoOrderItemEditBox*>();
    if (!View) {
      // Any question of the apply below is answered yes.
      for (const char* Name : {"Yes", "OK"})
        if (auto* B = F.findChild<TpulButton*>(Name)) {
          B->click();
          return;
        }
      return;
    }
    ++Views;
    EXPECT_TRUE(View->IsViewOnly());
    EXPECT_EQ(View->GetDataFrame(), Frame);
    EXPECT_EQ(VarToStr(View->eOrderNumber->EditValue()), "3");
    EXPECT_FALSE(View->pMain->isEnabled());
    EXPECT_FALSE(View->bAvoidOrder->isEnabled());
    EXPECT_FALSE(View->pcOrderDataDetail->currentWidget()->isEnabled());
    EXPECT_TRUE(View->pcOrderDataDetail->tabBar()->isEnabled());
    F.show();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&F, "TransferOrderViewOnly").empty());
    F.SetModalResult(mrCancel);
  });
  Box->ShowOrderViewOnly();
  EXPECT_EQ(Views, 1);
  // The editing box still answers for its frame: its checks and its apply.
  EXPECT_TRUE(Frame->OnCheckAction);
  EXPECT_TRUE(Frame->OnApply);
  ASSERT_TRUE(Frame->Edit());
  Frame->GetDataSet()->FieldByName("SupplierOrderNumber")->SetAsString("VIEW-3");
  EXPECT_TRUE(Frame->Apply());
  EXPECT_EQ(Views, 1);
  Editor->GetDataFrame()->Cancel();
  Editor.reset();
  SetModalFormTestHook(nullptr);
  Client.App->Stop();
}

// Demo book 1532's customer is a private person who travels. In the book's tourists dialog his
// row's name opens his person card; the phone and passport saved there land on the stand-in's
// person, in the book's person record and, with the book's save, in the customer's tourist row.
TEST(OrderBoxesEndToEnd, TheCustomersRowOfTheTouristsDialogEditsHisPersonCard) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    ASSERT_TRUE(Editor->Edit(Variant(23), false));
    Editor->show();
    TpulCustomDataFrame* Tourists = Editor->Book().GetTouristDataFrame();
    std::vector<std::string> Messages;
    int Cards = 0;
    SetModalFormTestHook([&](TpulForm& F) {
      auto* Card = F.findChild<TvkcPersonEditFrame*>();
      if (!Card) {
        if (!PassOverSaveChecks(F)) AnswerModalFormYes(F, Messages);
        return;
      }
      ++Cards;
      EXPECT_EQ(Card->GetIdentityText(), "Иванов Иван Петрович");
      ASSERT_TRUE(Card->DataFrame()->IsEditing() || Card->DataFrame()->Edit());
      Card->DataSet()->FieldByName("Phone")->SetAsString("+7 912 777-66-55");
      Card->DataSet()->FieldByName("PassportNumber")->SetAsString("4510 765432");
      ASSERT_TRUE(Card->Apply());
      F.SetModalResult(mrOk);
    });
    bool Shown = false;
    QTimer::singleShot(0, [&] {
      auto* Dialog = qobject_cast<TvkoOrderBookTouristsEditDialog*>(QApplication::activeModalWidget());
      if (!Dialog) return;
      Shown = true;
      TgarGridDBTableView* View = Dialog->vkoOrderBookTouristsListBox->dgvTourist;
      TgarGridDBDataController* C = View->DataController();
      if (!Tourists->GetDataSet()->Locate("IsCustomer", Variant(true), 0)) return Dialog->bCancel->click();
      View->setFocus();
      View->setCurrentIndex(C->IndexOfRecord(C->CurrentRecordIndex(), C->IndexOfColumn(C->ColumnByFieldName("FullName_multilanguage"))));
      QTest::keyClick(View, Qt::Key_X);
      QApplication::processEvents();
      QApplication::processEvents();
      Dialog->resize(900, 500);
      RenderWidgetToPng(Dialog, "TouristsDialogAfterThePersonCard");
      Dialog->bOK->click();
    });
    EXPECT_TRUE(Editor->EditTouristsInDialog());
    EXPECT_TRUE(Shown);
    EXPECT_EQ(Cards, 1);
    TDataSet* D = Tourists->GetDataSet();
    ASSERT_TRUE(D->Locate("IsCustomer", Variant(true), 0));
    EXPECT_EQ(D->FieldByName("PassportData")->AsString(), "4510 765432");
    TDataSet* Person = Editor->Book().GetPersonDataFrame()->GetDataSet();
    ASSERT_EQ(Person->RecordCount(), 1);
    EXPECT_EQ(Person->FieldByName("Id")->AsInteger(), 1);
    ASSERT_TRUE(Editor->Apply());
    SetModalFormTestHook(nullptr);
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    Editor->Close();
  }
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    EXPECT_EQ(Db.Query("SELECT Phone FROM vkc_physicalperson WHERE Id = 1").Rows.at(0).at(0).AsString(), "+7 912 777-66-55");
    EXPECT_EQ(Db.Query("SELECT PassportData FROM vko_tourist WHERE Id = 105").Rows.at(0).at(0).AsString(), "4510 765432");
  }
  Client.App->Stop();
}
