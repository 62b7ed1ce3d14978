// The price box's special tariff boxes on an order of a demo book, and the tourist profile pages
// of the tourists edit dialog over a demo book whose flight needs the supplier's profile.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "testkit/pulDialogAnswers.h"
#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "runtime/pulVariants.h"
#include "controls/grid/garCustomEdit.h"
#include "runtime/pulSysUtils.h"
#include "tourism/boxes/vkcTouristProfileEditStartup.h"
#include "tourism/common/vkcCommonLookups.h"
#include "clientdata/pulDBClient.h"
#include "tourism/reference/vkoSupplierTouristProfiles.h"
#include "orders/model/vkoOrderModelHooks.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/boxes/vkoOrderBookTouristsEditDlg.h"
#include "orders/boxes/vkoOrderBookTouristsListBx.h"
#include "orders/boxes/vkoOrderBookTouristsListSelectBx.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridColumn.h"
#include "orders/boxes/vkoOrderCalcPriceBx.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/boxes/vkoTouristProfilePages.h"

namespace {

struct TPagesTest : ::testing::Test {
  // The editors' employee: the administrator, whose rules open every demo book.
  TAdministratorEmployee Employee;
  TStandInServer Server{"order_box_pages"};
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  std::vector<std::string> Messages;
  TpulClientDataSet Tariffs;
  void SetUp() override {
    OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
    // The price box's tariff lists come from the program's tariff lookup.
    Tariffs.SetAppServer(Server.Providers);
    Tariffs.SetProviderName("vkc_CommonTariff_Lookup");
    RegisterVkcLookup("cdsCommonTariffLookup", &Tariffs);
    static const bool Registered = (RegisterSupplierTouristProfiles(), RegisterSupplierTouristProfileEditors(), true);
    (void)Registered;
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    AnswerModalFormsYes(Messages);
  }
  void TearDown() override {
    Editor.reset();
    UnregisterVkcLookup("cdsCommonTariffLookup");
    OrderBookConnectHook() = nullptr;
    FailUnansweredModalForms();
  }
  TvkoOrderItemEditBox* OpenKind(int32_t Kind) {
    for (TpulAction* A : Editor->TourPointActions())
      if (A->Tag() == Kind && Editor->NavigateTo(A)) return dynamic_cast<TvkoOrderItemEditBox*>(Editor->GetCurrentOrderBox());
    return nullptr;
  }
};

TEST_F(TPagesTest, SpecialTariffBoxesShowTheirEditorAndEmptyTheTariffWhenClicked) {
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  Editor->show();
  TvkoOrderItemEditBox* Box = OpenKind(101);
  ASSERT_NE(Box, nullptr);
  Box->OnMayEditPast = [] { return true; };
  TvkoOrderCalcPriceBox* P = Box->vkoOrderCalcPriceBox;
  P->OnHasRight = [](const std::string&) { return true; };
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsCost);
  QApplication::processEvents();
  TpulCustomDataFrame* F = Box->GetDataFrame();
  ASSERT_TRUE(F->Edit());
  TField* Special = F->GetDataSet()->FieldByName("SpecDiscountTariffId");
  Special->SetAsInteger(2);
  P->UpdateSpecTariffChecks();
  EXPECT_TRUE(P->chSpecDiscountTariff->isChecked());
  EXPECT_TRUE(P->eSpecDiscountTariffId->isVisibleTo(P));
  EXPECT_FALSE(P->eDiscountTariffId->isVisibleTo(P));
  EXPECT_TRUE(P->chSpecDiscountTariff->isEnabled());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box, "OrderCalcPriceBoxSpecialTariffs").empty());
  // Unchecked by hand: the special tariff goes and the plain editor is back.
  P->chSpecDiscountTariff->click();
  EXPECT_TRUE(Special->IsNull());
  EXPECT_FALSE(P->eSpecDiscountTariffId->isVisibleTo(P));
  // (the plain editor shows where the order's table has the field)
  EXPECT_EQ(P->eDiscountTariffId->isVisibleTo(P), P->eDiscountTariffId->DataBinding()->DataSource() != nullptr);
  // Checked by hand: still empty, and the save asks for the tariff.
  P->chSpecDiscountTariff->click();
  EXPECT_TRUE(P->chSpecDiscountTariff->isChecked());
  EXPECT_TRUE(Special->IsNull());
  std::string Message;
  EXPECT_FALSE(Box->ValidateOrder(Message));
  EXPECT_EQ(Message, "Поле не может быть пустым");
  Special->SetAsInteger(2);
  EXPECT_TRUE(Box->ValidateOrder(Message)) << Message;
  // Without the discount right the box stays as it is.
  P->OnHasRight = [](const std::string& Name) { return Name != "asoOrderDiscountTariff"; };
  P->ApplyAccessRights();
  EXPECT_FALSE(P->chSpecDiscountTariff->isEnabled());
  // The editors offer their own kind of tariff.
  EXPECT_TRUE(TvkoOrderCalcPriceBox::IsTariffRowOffered(P->eSpecDiscountTariffId, Variant(1003)));
  EXPECT_FALSE(TvkoOrderCalcPriceBox::IsTariffRowOffered(P->eSpecDiscountTariffId, Variant(1001)));
  EXPECT_TRUE(TvkoOrderCalcPriceBox::IsTariffRowOffered(P->eSpecCommissionTariffId, Variant(1001)));
  // The plain editors' lists too offer only their kind.
  for (auto [E, Kind] : {std::pair{P->eDiscountTariffId, 1003}, {P->eCommissionTariffId, 1001}}) {
    TDataSource* L = E->GetProperties()->DropDownListSource();
    ASSERT_NE(L, nullptr) << Kind;
    int Rows = 0;
    for (L->DataSet()->First(); !L->DataSet()->Eof(); L->DataSet()->Next(), ++Rows)
      EXPECT_EQ(VarToIntOrZero(L->DataSet()->FieldByName("TariffType")->Value()), Kind);
    EXPECT_GT(Rows, 0) << Kind;
  }
  F->Cancel();
}

TEST_F(TPagesTest, TheTouristsDialogShowsTheProfilePagesTheOrdersNeed) {
  // Book 2002's flight needs the VIPService profile of both its tourists.
  ASSERT_TRUE(Editor->Edit(Variant(1002), false));
  auto Owner = BookTouristListEdit(Editor->BookInterface());
  ASSERT_TRUE(Owner);
  TpulCustomDataFrame* Tourists = Owner->GetTouristDataFrame();
  // The demo tourists carry their profiles: the focused one's is cleared, as a new tourist's is.
  ASSERT_TRUE(Tourists->IsEditing() || Tourists->Edit());
  Tourists->GetDataSet()->FieldByName("ProfileData")->SetValue(Variant(""));
  ASSERT_TRUE(Tourists->Apply());
  TvkoOrderBookTouristsEditDialog D;
  D.Prepare(Owner, false);
  D.show();
  QApplication::processEvents();
  TvkoTouristProfilePages* Pages = D.ProfilePages();
  ASSERT_TRUE(Pages->HasClasses());
  ASSERT_EQ(D.pcTouristProfileFrames->count(), 2);
  const TGUID VIP = TextToGUID("{4F025C77-87DB-450F-91CF-BE67CB015540}");
  EXPECT_EQ(D.pcTouristProfileFrames->tabText(1).toStdString(), Pages->CaptionOfClass(VIP));
  EXPECT_FALSE(Pages->CaptionOfClass(VIP).empty());
  EXPECT_TRUE(D.gbEditFrame->isVisible());
  EXPECT_TRUE(D.btnCheck->isVisible());
  // The focused tourist sees the page of his class.
  EXPECT_EQ(D.pcTouristProfileFrames->currentIndex(), 1);
  EXPECT_EQ(Pages->ActiveClass(), VIP);
  EXPECT_FALSE(RenderWidgetToPng(&D, "OrderBookTouristsEditDialogProfiles").empty());
  // An empty profile does not pass: the check shows the problem on the page.
  D.btnCheck->click();
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(D.pcTouristProfileFrames->currentIndex(), 1);
  // What the user types on the page goes into the tourist's ProfileData.
  ASSERT_NE(Pages->ActiveFrameWidget(), nullptr);
  auto* Last = Pages->ActiveFrameWidget()->findChild<TgarCustomEdit*>("eLastNameLat");
  ASSERT_NE(Last, nullptr);
  Last->SetEditValue(Variant("IVANOV"));
  Last->OnChange(Last);
  ASSERT_TRUE(D.StoreActiveProfile());
  TDataSet* T = Tourists->GetDataSet();
  EXPECT_NE(T->FieldByName("ProfileData")->AsString().find("IVANOV"), std::string::npos);
  // A birth date typed in the grid reaches the page shown.
  ASSERT_TRUE(Tourists->IsEditing() || Tourists->Edit());
  T->FieldByName("BirthDate")->SetValue(Variant(TDateTime(29221.0)));
  EXPECT_NE(Pages->ActiveText().find("1980-01-01"), std::string::npos) << Pages->ActiveText();
  // Cancel returns the tourists to where they stood.
  D.bCancel->click();
  EXPECT_TRUE(T->FieldByName("ProfileData")->IsNull() || T->FieldByName("ProfileData")->AsString().empty());
}

TEST_F(TPagesTest, ABookWhoseOrdersNeedNoProfileShowsNoProfileArea) {
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  auto Owner = BookTouristListEdit(Editor->BookInterface());
  TvkoOrderBookTouristsEditDialog D;
  D.Prepare(Owner, false);
  D.show();
  QApplication::processEvents();
  EXPECT_FALSE(D.ProfilePages()->HasClasses());
  EXPECT_FALSE(D.gbEditFrame->isVisible());
  EXPECT_FALSE(D.btnCheck->isVisible());
  D.bCancel->click();
}

TEST_F(TPagesTest, LookupsCarryWhatThePriceRequestReads) {
  struct Case {
    const char* Provider;
    std::vector<const char*> Fields;
  };
  const Case Cases[] = {
      {"vkc_Hotel_LookupEx", {"EventSetId", "CalendarId", "TownId"}},
      {"vkc_Trip_LookupEx", {"EventSetId", "CalendarId", "DepartureTownId"}},
      {"vkc_Transfer_LookupEx", {"EventSetId", "CalendarId", "Individual"}},
      {"vkc_ServiceSet_LookupEx", {"EventSetId", "CalendarId", "TimeZone"}},
      {"vkc_OnceOnlySupplierCard_Lookup", {"EventSetId", "CalendarId", "TownId"}},
      {"vkc_PromoAction_Lookup", {"CommissionTariffId", "DiscountTariffId"}},
  };
  for (const Case& C : Cases) {
    int32_t Recs = 0;
    Variant Params;
    TpulClientDataSet D;
    D.SetData(Server.Server->GetRecords(C.Provider, -1, Recs, 0, Params));
    D.Open();
    EXPECT_GT(D.RecordCount(), 0) << C.Provider;
    for (const char* F : C.Fields) EXPECT_NE(D.FindField(F), nullptr) << C.Provider << "." << F;
  }
  auto& Db = Server.Server->Database();
  std::lock_guard G(Db.Lock());
  // Every demo hotel has its event set and calendar; the Turkish coast its own calendar.
  EXPECT_EQ(Db.Query("SELECT count(*) FROM vkc_hotel WHERE EventSetId IS NULL OR CalendarId IS NULL").Rows[0][0].AsInt64(), 0);
  EXPECT_EQ(Db.Query("SELECT count(*) FROM vkc_trip WHERE CalendarId IS NULL").Rows[0][0].AsInt64(), 0);
}

// The order model's clock in October 2026, before book 2002's stay, so that its tourists may still change.
struct TClockBeforeBook2002sStay {
  TClockBeforeBook2002sStay() { OrderModelHooks().Now = [] { return TDateTime(46310.5); }; }
  ~TClockBeforeBook2002sStay() { OrderModelHooks().Now = nullptr; }
};

}  // namespace

TEST_F(TPagesTest, SelectedTouristsWithValidProfilesNeedNoDialogTheFirstWhoFailsOpensIt) {
  // Book 2002's tourists carry valid VIPService profiles. Its stay began in October 2026: the clock
  // stands before it, so its tourists may still change.
  TClockBeforeBook2002sStay BeforeTheStay;
  ASSERT_TRUE(Editor->Edit(Variant(1002), false));
  auto Owner = BookTouristListEdit(Editor->BookInterface());
  ASSERT_TRUE(Owner);
  TpulCustomDataFrame* Tourists = Owner->GetTouristDataFrame();
  TDataSet* T = Tourists->GetDataSet();
  ASSERT_GE(T->RecordCount(), 2);
  const TGUID VIP = TextToGUID("{4F025C77-87DB-450F-91CF-BE67CB015540}");
  TvkcTouristProfileListArray Profiles;
  std::vector<int32_t> Ids;
  for (T->First(); !T->Eof(); T->Next()) {
    Ids.push_back(T->FieldByName("Id")->AsInteger());
    AddTouristProfileClsids(Ids.back(), {VIP}, Profiles);
  }
  int Dialogs = 0;
  int32_t Shown = 0;
  TouristsEditDialogHook() = [&](TvkoOrderBookTouristsEditDialog& D) {
    ++Dialogs;
    Shown = Tourists->GetDataSet()->FieldByName("Id")->AsInteger();
    EXPECT_TRUE(D.isVisible());
    D.bCancel->click();
    return false;
  };
  EXPECT_TRUE(EditSelectedTourists(Owner, Profiles, nullptr, false));
  EXPECT_TRUE(EditSelectedTourists(Owner, {}, nullptr, false));
  EXPECT_EQ(Dialogs, 0);
  // The second tourist's profile goes: a selection of the first still needs nothing.
  ASSERT_TRUE(T->Locate("Id", Variant(Ids[1]), 0));
  ASSERT_TRUE(Tourists->IsEditing() || Tourists->Edit());
  T->FieldByName("ProfileData")->SetValue(Variant(""));
  ASSERT_TRUE(Tourists->Apply());
  T->First();
  TvkoSelectedTouristList First;
  First.Add(Ids[0]);
  EXPECT_TRUE(EditSelectedTourists(Owner, Profiles, &First, false));
  EXPECT_EQ(Dialogs, 0);
  int32_t Failed = 0;
  EXPECT_FALSE(CheckSelectedTouristProfiles(*T, Profiles, nullptr, Failed));
  EXPECT_EQ(Failed, Ids[1]);
  EXPECT_EQ(T->FieldByName("Id")->AsInteger(), Ids[0]) << "the walk keeps the position";
  // All of them: the dialog opens on the one who fails.
  EXPECT_FALSE(EditSelectedTourists(Owner, Profiles, nullptr, false));
  EXPECT_EQ(Dialogs, 1);
  EXPECT_EQ(Shown, Ids[1]);
  TouristsEditDialogHook() = nullptr;
}

TEST_F(TPagesTest, ATouristAddedInADialogThatRecordsTakesTheFirstEntrysClasses) {
  TClockBeforeBook2002sStay BeforeTheStay;
  ASSERT_TRUE(Editor->Edit(Variant(1002), false));
  auto Owner = BookTouristListEdit(Editor->BookInterface());
  ASSERT_TRUE(Owner);
  TpulCustomDataFrame* Tourists = Owner->GetTouristDataFrame();
  TDataSet* T = Tourists->GetDataSet();
  const TGUID VIP = TextToGUID("{4F025C77-87DB-450F-91CF-BE67CB015540}");
  TvkcTouristProfileListArray Profiles;
  for (T->First(); !T->Eof(); T->Next()) AddTouristProfileClsids(T->FieldByName("Id")->AsInteger(), {VIP}, Profiles);
  const int32_t Before = T->RecordCount();
  for (bool Record : {true, false}) {
    SCOPED_TRACE(Record ? "recording" : "not recording");
    std::vector<TGUID> Classes = {TGUID{}};
    int32_t Added = 0;
    TouristsEditDialogHook() = [&](TvkoOrderBookTouristsEditDialog& D) {
      // One more tourist, as the count editor or the grid adds him.
      EXPECT_TRUE(Tourists->New());
      TvkoOrderBookTouristsListBox::InitNewTouristRow(VkcCurrentLanguage(), *T, 0, true);
      EXPECT_TRUE(Tourists->Apply());
      Added = T->FieldByName("Id")->AsInteger();
      Classes = D.ProfilePages()->ClassesOf(Added);
      D.bCancel->click();
      return false;
    };
    EXPECT_FALSE(RunTouristsEditDialog(Owner, Profiles, false, Record, nullptr, false));
    TouristsEditDialogHook() = nullptr;
    EXPECT_NE(Added, 0);
    EXPECT_EQ(Classes, Record ? std::vector<TGUID>{VIP} : std::vector<TGUID>{});
    EXPECT_EQ(T->RecordCount(), Before) << "Cancel takes the new tourist back";
  }
}

TEST(SelectedTouristList, AddAssignIndexOfAndItems) {
  TvkoSelectedTouristList L;
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.GetItem(0), nullptr);
  for (int32_t Id : {7, 3, 9}) L.Add(Id);
  struct Case {
    Variant Id;
    int32_t Index;
  } Cases[] = {{Variant(int32_t(7)), 0}, {Variant(int32_t(9)), 2}, {Variant(std::string("3")), 1},
               {Variant(int32_t(4)), -1}, {Variant::Null(), -1}};
  for (const Case& C : Cases) EXPECT_EQ(L.IndexOf(C.Id), C.Index) << VarToStr(C.Id);
  ASSERT_NE(L.GetItem(2), nullptr);
  EXPECT_EQ(L.GetItem(2)->Id, 9);
  EXPECT_EQ(L.GetItem(3), nullptr);
  EXPECT_EQ(L.GetItem(-1), nullptr);
  TvkoSelectedTouristList Copy;
  Copy.Add(1);
  Copy.Assign(L);
  EXPECT_EQ(Copy.Count(), 3);
  EXPECT_EQ(Copy.GetItem(0)->Id, 7);
  Copy.Assign(TvkoSelectedTouristList());
  EXPECT_EQ(Copy.Count(), 0);
}

TEST_F(TPagesTest, TheSelectionBoxHandsOnTheCheckedTouristsInTheGridsOrder) {
  ASSERT_TRUE(Editor->Edit(Variant(1002), false));
  auto Owner = BookTouristListEdit(Editor->BookInterface());
  ASSERT_TRUE(Owner);
  TvkoOrderBookTouristsListSelectBox Box;
  Box.resize(600, 260);
  Box.SetDataFrame(Owner->GetTouristDataFrame());
  Box.show();
  QApplication::processEvents();
  TgarGridDBDataController* C = Box.dgvTourist->DataController();
  ASSERT_GE(C->RecordCount(), 2);
  TvkoSelectedTouristList L;
  L.Add(99);
  Box.GetSelectedTourists(L);
  EXPECT_EQ(L.Count(), 0) << "every tourist starts unpicked";
  // The user ticks the second and then the first tourist: the list follows the grid's order.
  for (int R : {1, 0}) Box.dgvTouristCheck->OnSetUnboundValue(C, R, Variant(true));
  EXPECT_EQ(VarToStr(Box.dgvTouristCheck->OnGetUnboundValue(C, 1)), "True");
  Box.GetSelectedTourists(L);
  ASSERT_EQ(L.Count(), 2);
  TDataSet* T = Owner->GetTouristDataFrame()->GetDataSet();
  EXPECT_EQ(L.GetItem(0)->Id, VarToIntDef(C->GetFieldValue(0, T->FieldByName("Id")), 0));
  EXPECT_EQ(L.GetItem(1)->Id, VarToIntDef(C->GetFieldValue(1, T->FieldByName("Id")), 0));
  Box.dgvTouristCheck->OnSetUnboundValue(C, 0, Variant(false));
  Box.GetSelectedTourists(L);
  EXPECT_EQ(L.Count(), 1);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&Box, "OrderBookTouristsListSelectBox").empty());
}

// A tariff editor's second button (the tariff's own view) shows only while the editor names a
// tariff, whether the editor is made read-only or editable; its first button follows the editor's
// read-only state.
TEST(TariffEditor, ItsSecondButtonShowsOnlyWithATariff) {
  TgarDBLookupComboBox Editor;
  TgarEditProperties* P = Editor.Properties();
  while (P->Buttons().size() < 2) P->AddButton(TgarEditButton{});
  for (const bool ReadOnly : {true, false}) {
    SCOPED_TRACE(ReadOnly);
    Editor.SetEditValue(Variant::Null());
    TvkoOrderCalcPriceBox::SetTariffEditorReadOnly(&Editor, ReadOnly);
    EXPECT_EQ(P->Buttons()[0].Visible, !ReadOnly);
    EXPECT_FALSE(P->Buttons()[1].Visible);
    Editor.SetEditValue(Variant(7));
    TvkoOrderCalcPriceBox::SetTariffEditorReadOnly(&Editor, ReadOnly);
    EXPECT_TRUE(P->Buttons()[1].Visible);
    EXPECT_EQ(Editor.Properties()->ReadOnly(), ReadOnly);
  }
}
