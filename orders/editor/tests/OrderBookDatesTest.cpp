// The book's dates and lookups in the editor: effective annulment and notice dates, the grids'
// confirmation mark, the tour period check of the typed travel dates (a refused end keeps the
// book's end), the clock of a new book's orders, locating orders, and the book's tariff, bank
// account and hotel set lists loaded from the stand-in with the tariff reload broadcast.
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "clientdata/DB.h"
#include "framework/garAutoRefresh.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulForms.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulFormat.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/editor/vkoOrderBookDates.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/editor/vkoOrderBookLoads.h"
#include "orders/editor/vkoOrderEditBox.h"

namespace {

Variant Date(int Y, int M, int D) { return Variant(EncodeDate(Y, M, D)); }
double Day(const Variant& V) { return V.IsNull() ? -1 : VarToDateOrNoDate(V).Value; }

struct TDatesTest : ::testing::Test {
  // The editors' employee: the administrator, whose rules open every demo book.
  TAdministratorEmployee Employee;
  TStandInServer Server{"book_dates"};
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  std::function<TvkoTourPeriod(const Variant&)> SavedTourPeriod = TvkoOrderBookEditFrame::TourPeriodHook();
  void SetUp() override {
    OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    SetModalFormTestHook([](TpulForm& F) {
      auto* L = F.findChild<QLabel*>("Message");
      ADD_FAILURE() << "unexpected message: " << (L ? L->text().toStdString() : F.objectName().toStdString());
    });
  }
  void TearDown() override {
    if (Editor && Editor->Book().BookFrame().GetActive()) Editor->Book().BookFrame().Cancel();
    Editor.reset();
    OrderBookConnectHook() = nullptr;
    TvkoOrderBookEditFrame::TourPeriodHook() = SavedTourPeriod;
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
  TDataSet* Book() { return Editor->Book().BookFrame().GetDataSet(); }
  TpulCustomDataFrame* OrderFrame(int32_t Kind) {
    TvkoOrderBookFrameTree& B = Editor->Book();
    switch (Kind) {
    case 101: return B.GetAbodeOrderDataFrame();
    case 104: return B.GetServiceOrderDataFrame();
    case 105: return B.GetCustomOrderDataFrame();
    default: return nullptr;
    }
  }
  TvkoOrderBookEditorBook& EditorBook() { return static_cast<TvkoOrderBookEditorBook&>(Editor->Book()); }
};

// Types a date into a header editor: the refusal's text, or empty.
std::string Type(TgarCustomEdit* E, const char* Text) {
  auto* T = dynamic_cast<TgarCustomTextEdit*>(E);
  if (!T) return "not a text editor";
  T->InnerEdit()->setText(QString::fromUtf8(Text));
  T->InnerEdit()->textEdited(T->InnerEdit()->text());
  try {
    E->ValidateEdit(true);
  } catch (const std::exception& X) {
    return X.what();
  }
  return {};
}

}  // namespace

TEST(OrderBookDates, EffectiveAnnulmentAndNoticeDates) {
  const Variant N = Variant::Null();
  struct Case {
    const char* Name;
    bool Open;
    Variant Cancel, Auto, Override, Notice;
    bool BoxHasDate;
    Variant Avoid, NoticeResult;
  };
  const Case Cases[] = {
      {"override later", true, Variant(false), Date(2026, 6, 10), Date(2026, 6, 15), Date(2026, 6, 8), true,
       Date(2026, 6, 15), Date(2026, 6, 13)},
      {"annulment switched off", true, Variant(true), Date(2026, 6, 10), Date(2026, 6, 15), Date(2026, 6, 8), true, N, N},
      {"closed book", false, N, Date(2026, 6, 10), Date(2026, 6, 15), Date(2026, 6, 8), true, N, N},
      {"override earlier", true, N, Date(2026, 6, 10), Date(2026, 6, 5), Date(2026, 6, 8), true, Date(2026, 6, 10),
       Date(2026, 6, 8)},
      {"override equal", true, N, Date(2026, 6, 10), Date(2026, 6, 10), Date(2026, 6, 8), true, Date(2026, 6, 10),
       Date(2026, 6, 8)},
      {"no override", true, N, Date(2026, 6, 10), N, Date(2026, 6, 8), true, Date(2026, 6, 10), Date(2026, 6, 8)},
      {"no automatic date", true, N, N, Date(2026, 6, 15), Date(2026, 6, 8), true, Date(2026, 6, 15), Date(2026, 6, 8)},
      {"later override, no notice", true, N, Date(2026, 6, 10), Date(2026, 6, 15), N, true, Date(2026, 6, 15), N},
      {"box without a date", true, N, Date(2026, 6, 10), Date(2026, 6, 15), Date(2026, 6, 8), false, Date(2026, 6, 10),
       Date(2026, 6, 13)},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(Day(GetEffectiveAvoidDate(C.Open, C.Cancel, C.Auto, C.Override, C.BoxHasDate)), Day(C.Avoid)) << C.Name;
    EXPECT_EQ(Day(GetEffectiveNoticeDate(C.Open, C.Cancel, C.Auto, C.Override, C.Notice)), Day(C.NoticeResult)) << C.Name;
  }
}

TEST(OrderBookDates, TheConfirmationMarkOfAnAnnulledOrderIsItsTotalConfirmation) {
  struct Case {
    Variant Avoided, Confirmed, Total;
    bool Shown;
  };
  const Case Cases[] = {{Variant(true), Variant(false), Variant(true), true},
                        {Variant(true), Variant(true), Variant(false), false},
                        {Variant(false), Variant(true), Variant(false), true},
                        {Variant::Null(), Variant(false), Variant(true), false}};
  for (const Case& C : Cases) EXPECT_EQ(ConfirmedShowValue(C.Avoided, C.Confirmed, C.Total).AsBoolean(), C.Shown);
}

TEST(OrderBookLoads, TheTariffListKeepsEachIdOnceAndGrowsByEight) {
  TvkoTariffIdList L(3);
  for (int32_t Id : {5, 0, 5, 7}) L.AddUniqueId(Variant(Id));
  L.AddUniqueId(Variant::Null());
  EXPECT_EQ(L.Ids(), (std::vector<int32_t>{5, 7}));
  EXPECT_EQ(L.Capacity(), 3);
  L.AddUniqueId(Variant(9));
  EXPECT_EQ(L.Capacity(), 11);
  EXPECT_EQ(L.Count(), 3);
}

TEST_F(TDatesTest, TypedTravelDatesAreCheckedAgainstTheTour) {
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  Editor->show();
  QApplication::processEvents();
  TvkoTourPeriod Tour;
  Tour.Found = true;
  Tour.BeginDate = Date(2026, 6, 1);
  Tour.EndDate = Date(2026, 9, 30);
  TvkoOrderBookEditFrame::TourPeriodHook() = [&](const Variant&) { return Tour; };
  Book()->FieldByName("BeginDate")->SetValue(Date(2026, 7, 1));
  Book()->FieldByName("EndDate")->SetValue(Date(2026, 7, 10));
  const std::string Refused = "Введенная дата не соответствует периоду действия тура";
  // Inside the tour's period: taken.
  EXPECT_EQ(Type(Editor->eBeginDate, "02.07.2026"), "");
  EXPECT_EQ(Day(Book()->FieldByName("BeginDate")->Value()), Day(Date(2026, 7, 2)));
  // A begin outside is refused and takes the tour's begin.
  EXPECT_EQ(Type(Editor->eBeginDate, "20.05.2026"), Refused);
  EXPECT_EQ(Day(Book()->FieldByName("BeginDate")->Value()), Day(Date(2026, 6, 1)));
  EXPECT_EQ(Day(Editor->eBeginDate->EditValue()), Day(Date(2026, 6, 1)));
  // An end outside is refused and keeps the book's own end, never the tour's begin.
  EXPECT_EQ(Type(Editor->eEndDate, "15.10.2026"), Refused);
  EXPECT_EQ(Day(Book()->FieldByName("EndDate")->Value()), Day(Date(2026, 7, 10)));
  EXPECT_EQ(Day(Editor->eEndDate->EditValue()), Day(Date(2026, 7, 10)));
  // A book without an end takes the tour's end.
  Book()->FieldByName("EndDate")->Clear();
  EXPECT_EQ(Type(Editor->eEndDate, "15.10.2026"), Refused);
  EXPECT_EQ(Day(Book()->FieldByName("EndDate")->Value()), Day(Date(2026, 9, 30)));
  // A tour the lookup does not know refuses every typed date.
  Tour = TvkoTourPeriod{};
  EXPECT_EQ(Type(Editor->eEndDate, "05.07.2026"), Refused);
  EXPECT_EQ(Day(Book()->FieldByName("EndDate")->Value()), Day(Date(2026, 9, 30)));
}

TEST_F(TDatesTest, ANewBooksOrderDatesFollowTheClockUnlessTypedByHand) {
  ASSERT_TRUE(Editor->Edit(Variant(1004), false));
  TpulCustomClientDataSet* Abode = GetOrderDataSetByType(*Book(), 101);
  TpulCustomClientDataSet* Service = GetOrderDataSetByType(*Book(), 104);
  ASSERT_TRUE(Abode && Service);
  ASSERT_FALSE(Abode->IsEmpty());
  ASSERT_FALSE(Service->IsEmpty());
  // Three states of the hand-typed mark: False follows the clock, Null and True keep their dates.
  struct Row {
    TpulCustomClientDataSet* Orders;
    Variant Flag;
    bool Moves;
  };
  const Row Rows[] = {{Abode, Variant(false), true}, {Service, Variant::Null(), false}};
  auto Change = [this](int32_t Kind, const char* Field, const Variant& V) {
    TpulCustomDataFrame* F = OrderFrame(Kind);
    ASSERT_TRUE(F->Edit());
    F->GetDataSet()->FieldByName(Field)->SetValue(V);
    ASSERT_TRUE(F->Apply());
  };
  Change(101, "OrderDateIsManualyEdited", Variant(false));
  Change(104, "OrderDateIsManualyEdited", Variant::Null());
  for (int32_t Kind : {101, 104}) Change(Kind, "OrderDateTime", Variant(TDateTime(46000.5)));
  UpdateNewBookOrderDates(Editor->Book(), TDateTime(46600.25));
  UpdateNewBookOrderDates(Editor->Book(), TDateTime(46600.5));
  for (const Row& R : Rows) {
    R.Orders->First();
    EXPECT_DOUBLE_EQ(R.Orders->FieldByName("OrderDateTime")->AsFloat(), R.Moves ? 46600.5 : 46000.5);
  }
  Change(104, "OrderDateIsManualyEdited", Variant(true));
  UpdateNewBookOrderDates(Editor->Book(), TDateTime(46601.0));
  Service->First();
  EXPECT_DOUBLE_EQ(Service->FieldByName("OrderDateTime")->AsFloat(), 46000.5);
}

TEST_F(TDatesTest, OrdersAreLocatedByNumber) {
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  Editor->show();
  TpulAction* Hotel = nullptr;
  for (TpulAction* A : Editor->TourPointActions())
    if (A->Tag() == 101) Hotel = A;
  ASSERT_NE(Hotel, nullptr);
  ASSERT_TRUE(Editor->NavigateTo(Hotel));
  QApplication::processEvents();
  const int Focused = Editor->gvTourPoint->FocusedRecordIndex();
  EXPECT_TRUE(Editor->LocateOrderByNumber(Variant(1)));
  EXPECT_EQ(Editor->Book().GetAllOrderDataFrame()->GetDataSet()->FieldByName("OrderNumber")->AsInteger(), 1);
  // A number the book does not have leaves the grid's focus where it was.
  EXPECT_FALSE(Editor->LocateOrderByNumber(Variant(77)));
  EXPECT_EQ(Editor->gvTourPoint->FocusedRecordIndex(), Focused);
  // The annulled-services command: only on the tour point page with a box; every box follows it.
  Editor->aShowAvoidedServices->Update();
  EXPECT_TRUE(Editor->aShowAvoidedServices->isVisible());
  Editor->aShowAvoidedServices->setChecked(true);
  Editor->aShowAvoidedServices->Execute();
  EXPECT_TRUE(Editor->GetCurrentOrderBox()->ShowAvoided());
  ASSERT_TRUE(Editor->NavigateTo(Editor->aNavCommon));
  Editor->aShowAvoidedServices->Update();
  EXPECT_FALSE(Editor->aShowAvoidedServices->isVisible());
}

TEST_F(TDatesTest, TheBooksListsComeFromTheServerAndFollowChosenTariffs) {
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  auto Lookups = AsCDSLookup(Editor->BookInterface());
  ASSERT_TRUE(Lookups);
  auto Ids = [](TDataSet* D) {
    std::vector<int32_t> Out;
    for (D->First(); !D->Eof(); D->Next()) Out.push_back(D->FieldByName("Id")->AsInteger());
    return Out;
  };
  // Book 2001: commission tariff 1 and discount tariff 2; its organisation's two bank accounts and
  // the buyer's one.
  TpulCustomClientDataSet* Tariffs = Lookups->GetTariffLookup();
  ASSERT_TRUE(Tariffs && Tariffs->Active());
  EXPECT_EQ(Ids(Tariffs), (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(TvkoOrderBookLoads::ReplicaProhibited(EditorBook().Loads().dsOrderBookTariffLoad));
  TpulCustomClientDataSet* Accounts = Lookups->GetBankAccountLookup();
  ASSERT_TRUE(Accounts && Accounts->Active());
  EXPECT_EQ(Ids(Accounts), (std::vector<int32_t>{1, 2, 5}));
  TpulCustomClientDataSet* Sets = Lookups->GetHotelSetLookup();
  ASSERT_TRUE(Sets && Sets->Active());

  // A dataset that depends on the tariffs is reopened after they are read again.
  TpulClientDataSet Dependent;
  Dependent.SetAppServer(Server.Providers);
  Dependent.SetProviderName("vko_OrderBook_BankAccount_Load");
  Dependent.Params().CreateParam(ftInteger, "OrderBookId", ptInput).SetValue(Variant(1001));
  auto Registry = std::dynamic_pointer_cast<IvkoOrderBookDataSetRegistry>(Editor->BookInterface());
  ASSERT_TRUE(Registry);
  Registry->RegisterDataSet(&Dependent);
  Registry->RegisterDataSet(&Dependent);
  EXPECT_EQ(EditorBook().Loads().RegisteredDataSets().size(), 1u);
  Dependent.Close();

  // A tariff chosen in another editor: the broadcast adds it (0 and repeats are not sent).
  BroadcastAutoRefresh(nullptr, "ReloadTariff", IntegerArrayToVarByteArray({3, 0, 1}), 1, true);
  EXPECT_EQ(VarStringToIntegerArray(EditorBook().Loads().dsOrderBookTariffLoad.Params().ParamByName("TariffIdArray").Value()),
            (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(Ids(Tariffs), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(Dependent.Active());
  // The same list again reads nothing: the dataset stays open, the dependent one stays closed.
  Dependent.Close();
  BroadcastAutoRefresh(nullptr, "ReloadTariff", IntegerArrayToVarByteArray({3}), 1, true);
  EXPECT_FALSE(Dependent.Active());
  // Another kind, another tag: nothing.
  BroadcastAutoRefresh(nullptr, "ReloadTariff", IntegerArrayToVarByteArray({4}), 0, true);
  BroadcastAutoRefresh(nullptr, "ReloadSomething", IntegerArrayToVarByteArray({4}), 1, true);
  EXPECT_EQ(Ids(Tariffs), (std::vector<int32_t>{1, 2, 3}));
  Registry->UnregisterDataSet(&Dependent);
  EXPECT_TRUE(EditorBook().Loads().RegisteredDataSets().empty());

  // The box data frames: none before a box of the kind was shown.
  auto Boxes = GetOrderBookEditBoxFrames(Editor->BookInterface());
  ASSERT_TRUE(Boxes);
  EXPECT_EQ(Boxes->GetTranspOrderBoxDataFrame(), nullptr);

  // The hotel sets are those of the book's hotel orders: every set while no order names one, then
  // only the named ones (the server honours the list).
  std::vector<int32_t> EverySet = {1, 2, 3};  // the demo hotels' sets, then those of the availability world
  for (int32_t Set = 201; Set <= 224; ++Set) EverySet.push_back(Set);
  EXPECT_EQ(Ids(Lookups->GetHotelSetLookup()), EverySet);
  TpulCustomDataFrame* Abode = OrderFrame(101);
  ASSERT_TRUE(Abode->Edit());
  Abode->GetDataSet()->FieldByName("HotelSetId")->SetAsInteger(2);
  ASSERT_TRUE(Abode->Apply());
  EXPECT_EQ(Ids(Lookups->GetHotelSetLookup()), (std::vector<int32_t>{2}));
}

TEST_F(TDatesTest, TheTariffsOfAllOrdersAreCollectedInTheirOrder) {
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  TpulCustomClientDataSet* Abode = GetOrderDataSetByType(*Book(), 101);
  TpulCustomClientDataSet* Custom = GetOrderDataSetByType(*Book(), 105);
  ASSERT_TRUE(Abode && Custom && !Abode->IsEmpty() && !Custom->IsEmpty());
  auto Change = [this](int32_t Kind, const char* Field, int32_t V) {
    TpulCustomDataFrame* F = OrderFrame(Kind);
    ASSERT_TRUE(F->Edit());
    F->GetDataSet()->FieldByName(Field)->SetAsInteger(V);
    ASSERT_TRUE(F->Apply());
  };
  Change(101, "SaleTariffId", 8);
  Change(101, "SpecDiscountTariffId", 2);
  Change(105, "SpecCommissionTariffId", 6);
  std::vector<int32_t> Ids;
  ASSERT_TRUE(CollectOrderBookTariffIds(*Book(), {9, 8}, Ids));
  EXPECT_EQ(Ids, (std::vector<int32_t>{1, 2, 8, 6, 9}));
}
