// The service board: day-bound periods of daily services, twenty-four-hour services counted from
// their amount, services counted per unit with the in-place amount editor and its step, the check
// column of a partly ordered row, and the picture.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSpinBox>

#include "boards/clusters/tests/AbodeFixture.h"
#include "boards/clusters/vkcAbodeServiceGrid.h"
#include "controls/pulFormRender.h"
#include "runtime/pulVariants.h"

namespace {
// Rows: 1 a day-method service, 2 a twenty-four-hour service, 3 a service per unit (minimum 2, step 2).
// The service lookup the quantities are worded by.
struct TServiceLookup {
  // Registered by address under a global name, so the registration must not outlive this member;
  // the destructor takes it out.
  TpulClientDataSet Services;
  TServiceLookup() {
    Services.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    Services.FieldDefs().Add("ServiceMethod", ftInteger);
    Services.FieldDefs().Add("ServiceTypeId", ftInteger);
    Services.CreateDataSet();
    // Ids 101 to 103 carry the methods 2, 3 and 1, the same pairs the board's rows get from 100 +
    // R. The two tables must be changed together.
    for (auto [Id, Method] : std::vector<std::pair<int32_t, int32_t>>{{101, 2}, {102, 3}, {103, 1}, {501, 1}}) {
      Services.Append();
      Services.FieldByName("Id")->SetAsInteger(Id);
      Services.FieldByName("ServiceMethod")->SetAsInteger(Method);
      Services.FieldByName("ServiceTypeId")->SetAsInteger(7);
      Services.Post();
    }
    // Registered after the records are posted, so a reader that finds the name finds a filled
    // dataset.
    RegisterVkcLookup("cdsServiceLookup", &Services);
  }
  ~TServiceLookup() { UnregisterVkcLookup("cdsServiceLookup"); }
};

// Member order matters. Lookup comes first, so it is registered before the grid is built and
// unregistered after the grid is gone; View comes before Grid, which takes its address.
struct TServiceBoard {
  TServiceLookup Lookup;
  TAnswers Answers;
  std::shared_ptr<TTestHost> Host = std::make_shared<TTestHost>();
  TgarBoardView View;
  TvkcAbodeServiceGrid Grid{&View};
  TpulClientDataSet Rows, Master, Cells;
  TServiceBoard() {
    Grid.Init();
    // Assigned before LoadBoard, because abode cells ask the grid for these tools when their
    // period is set, and GetDatetimeTools throws when there are none.
    Grid.DatetimeTools = Host;
    Grid.IsServiceIncludedToVoucher = [](int32_t Id) { return Id == 103; };
    // The first column, 18 pixels wide and without a caption, is the check column that the last
    // test presses at X = 6.
    View.FixedColumns = {{"", "", 18}, {"Name", "Услуги", 130}};
    View.resize(560, 150);
    for (auto [N, T] : std::vector<std::pair<const char*, TFieldType>>{
             {"Id", ftInteger}, {"ServiceId", ftInteger}, {"ServiceMethod", ftInteger}, {"ServiceTypeId", ftInteger}})
      Rows.FieldDefs().Add(N, T);
    Rows.FieldDefs().Add("Name", ftString, 40);
    Rows.CreateDataSet();
    const int32_t Methods[] = {2, 3, 1};
    const char* Names[] = {"Детская кроватка", "Номер у моря", "Массаж"};
    for (int32_t R = 1; R <= 3; ++R) {
      Rows.Append();
      Rows.FieldByName("Id")->SetAsInteger(R);
      Rows.FieldByName("ServiceId")->SetAsInteger(100 + R);
      Rows.FieldByName("ServiceMethod")->SetAsInteger(Methods[R - 1]);
      Rows.FieldByName("ServiceTypeId")->SetAsInteger(7);
      Rows.FieldByName("Name")->SetAsString(Names[R - 1]);
      Rows.Post();
    }
    CreateDataSets<TvkcServiceCellInfo>(&Master, &Cells);
    for (int32_t R = 1; R <= 3; ++R)
      for (int32_t D = 0; D < AbodeDays; ++D) {
        // One cell per row and day, beginning and ending on the same date. AbodeCell(R, D) is its
        // key, and the tests address days through the same function.
        Cells.Append();
        Cells.FieldByName("Id")->SetAsInteger(AbodeCell(R, D));
        Cells.FieldByName("MasterId")->SetAsInteger(R);
        Cells.FieldByName("BeginDate")->SetAsDateTime(A0 + D);
        Cells.FieldByName("EndDate")->SetAsDateTime(A0 + D);
        // Rows 1 and 2 keep these fields null, so the amount limits apply to the service of row 3
        // alone.
        if (R == 3) {
          Cells.FieldByName("MinOrderAmount")->SetAsInteger(2);
          Cells.FieldByName("OrderStep")->SetAsInteger(2);
        }
        Cells.Post();
      }
    TgarCalendarReservationBoardParams P;
    P.BeginDate = A0, P.EndDate = A0 + AbodeDays + 1;
    Grid.LoadBoard(P, {&Rows, &Cells});
    Grid.GetClasterStorage();
  }
  TvkcAbodeServiceClasterItemStorage& S() { return *Grid.GetServiceStorage(); }
  // Orders the days First to Last, counted from 0 at A0, and returns the last run in the row's
  // list. The result is null when the selection or its application is refused, or when the run has
  // another type.
  TvkcAbodeServiceClasterItem* Order(int32_t Row, int32_t First, int32_t Last) {
    if (!Grid.SelectItemsAndRepaint(AbodeCell(Row, First), AbodeCell(Row, Last)) || !Grid.ApplySelection()) return nullptr;
    return dynamic_cast<TvkcAbodeServiceClasterItem*>(S().GetRowClasters(Row).back());
  }
};
// sendEvent delivers the press before it returns, so the tests can check its effect on the next
// line.
void Key(QWidget* W, int K) {
  QKeyEvent E(QEvent::KeyPress, K, Qt::NoModifier);
  QCoreApplication::sendEvent(W, &E);
}
}  // namespace

// Covers both forms of a daily run: on the board it has times, while in the saved record it has
// whole dates.
TEST(ServiceGrid, ADayServiceRunsFromTheStartOfItsFirstDayToTheEndOfItsLast) {
  TServiceBoard B;
  TvkcAbodeServiceClasterItem* Run = B.Order(1, 5, 7);
  ASSERT_TRUE(Run);
  EXPECT_NEAR(Run->GetBeginDate(), A0 + 5, 1e-9);
  // Days 5, 6 and 7 end one second before A0 + 8, and they count as an amount of 3.
  EXPECT_NEAR(Run->GetEndDate(), A0 + 8 - 1.0 / 86400, 1e-9);
  EXPECT_EQ(VarToIntOrZero(Run->GetOrderAmount()), 3);
  // The first day is clipped to the stay, which begins at check-in.
  TvkcAbodeServiceClasterItem* First = B.Order(1, 0, 1);
  ASSERT_TRUE(First);
  EXPECT_NEAR(First->GetBeginDate(), A0 + 14.0 / 24, 1e-9);
  auto Out = CreateAbodeClasterDataSet(1);
  // The row lookups are stubs that answer -1. RowKeyValue is the part that matters for saving: row
  // 1 becomes service 101, matching the fixture.
  struct TKeys : IvkcClasterMasterLocator {
    int32_t RowOfFieldMap(TDataSet*, const std::vector<std::string>&) override { return -1; }
    int32_t RowOfKeyField(TField*) override { return -1; }
    int32_t RowOfRecord(const std::string&, TDataSet*) override { return -1; }
    void RowKeyValue(const std::string&, int32_t Row, Variant& V) override { V = 100 + Row; }
  } Keys;
  B.S().SaveClasters(Out.get(), Keys);
  // Amount 3 picks out the run of days 5 to 7; the other run covers the two days 0 and 1.
  ASSERT_TRUE(Out->Locate("OrderAmount", Variant(3), 0));
  EXPECT_EQ(Out->FieldByName("BeginDate")->AsDateTime(), A0 + 5);
  // The saved end is the last day itself, A0 + 7, and not the last second shown on the board.
  EXPECT_EQ(Out->FieldByName("EndDate")->AsDateTime(), A0 + 7);
  EXPECT_EQ(Out->FieldByName("ServiceTypeId")->AsInteger(), 7);
}

// Loads a record whose amount and EndDate disagree, to show which of them sets the length of the
// run.
TEST(ServiceGrid, ATwentyFourHourServiceCountsFromItsAmount) {
  TServiceBoard B;
  auto D = CreateAbodeClasterDataSet(1);
  D->Append();
  D->FieldByName("ServiceId")->SetAsInteger(102);
  D->FieldByName("BeginDate")->SetAsDateTime(A0 + 2 + 14.0 / 24);
  // Read from the dates the run would last until day 9; three units from day 2 end on day 4 (2 + 3
  // - 1).
  D->FieldByName("EndDate")->SetAsDateTime(A0 + 9);
  D->FieldByName("OrderAmount")->SetAsInteger(3);
  D->Post();
  struct TLocator : IvkcClasterMasterLocator {
    int32_t RowOfFieldMap(TDataSet*, const std::vector<std::string>&) override { return -1; }
    int32_t RowOfKeyField(TField*) override { return -1; }
    // Inverse of the fixture's numbering: service 102 belongs to row 2.
    int32_t RowOfRecord(const std::string& K, TDataSet* D) override { return D->FieldByName(K)->AsInteger() - 100; }
    void RowKeyValue(const std::string&, int32_t Row, Variant& V) override { V = 100 + Row; }
  } Locator;
  B.S().LoadClasters(D.get(), Locator);
  auto* Run = dynamic_cast<TvkcAbodeServiceClasterItem*>(B.S().GetRowClasters(2)[0]);
  ASSERT_TRUE(Run);
  EXPECT_EQ(Run->DayBegin, A0 + 2);
  EXPECT_EQ(Run->DayEnd, A0 + 4) << "the end comes from the amount, not from EndDate";
  EXPECT_NEAR(Run->GetEndDate(), A0 + 5 + 12.0 / 24, 1e-9) << "the host's check-out";
}

TEST(ServiceGrid, TheAmountEditorKeepsTheStep) {
  TServiceBoard B;
  // isVisible is true for a child widget only while its ancestors are shown, so the view has to be
  // shown before the editor is checked.
  B.View.show();
  TvkcAbodeServiceClasterItem* Run = B.Order(3, 2, 4);
  ASSERT_TRUE(Run);
  EXPECT_EQ(VarToIntOrZero(Run->OrderAmount), 2) << "a new run starts at the least amount";
  EXPECT_TRUE(Run->IncludeToVoucher) << "the hotel set puts this service on the voucher";
  // CanEditAmount and EditAmount are used on the run put under edit here.
  B.S().BeginEditClaster(Run);
  ASSERT_TRUE(B.Grid.CanEditAmount());
  B.Grid.EditAmount();
  auto* Editor = B.View.viewport()->findChild<QSpinBox*>("AmountEditor");
  ASSERT_TRUE(Editor && Editor->isVisible());
  EXPECT_EQ(Editor->minimum(), 2);
  EXPECT_EQ(Editor->singleStep(), 2);
  std::vector<int32_t> Kinds;
  // Attached after the run was ordered, so the list holds what the amount edits report and nothing
  // from the creation.
  B.S().OnChanged = [&](TvkcClasterItemStorage*, const TvkcChangedInfo& I) { Kinds.push_back(I.GetKind()); };
  // Set by hand so that the 3 expected later can be traced to the accepted amount.
  Run->State = 1;
  // 5 is off the step: refused with the message, the editor stays open on the run.
  Editor->setValue(5);
  // singleStep does not limit setValue, so 5 really is in the editor and the grid has to judge it
  // when Enter arrives.
  Key(Editor, Qt::Key_Return);
  ASSERT_EQ(B.Answers.Messages.size(), 1u);
  // rfind with position 0 is a starts-with test; what follows the bracket is left open.
  EXPECT_EQ(B.Answers.Messages[0].rfind("Введенное значение не соответствует шагу заказа (", 0), 0u) << B.Answers.Messages[0];
  EXPECT_TRUE(Editor->isVisible());
  EXPECT_EQ(VarToIntOrZero(Run->OrderAmount), 2);
  // 4 is taken: the run changes, and the host hears of it so that the order saves it.
  Editor->setValue(4);
  Key(Editor, Qt::Key_Return);
  EXPECT_FALSE(Editor->isVisible());
  EXPECT_EQ(VarToIntOrZero(Run->OrderAmount), 4);
  EXPECT_EQ(Run->State, 3);
  // One notice for the accepted 4 and none for the refused 5.
  EXPECT_EQ(Kinds, std::vector<int32_t>{3});
  EXPECT_EQ(Run->GetCaption().empty(), false);
  // Esc discards.
  B.S().BeginEditClaster(Run);
  B.Grid.EditAmount();
  Editor->setValue(8);
  // The typed 8 fits the step, so it is the Esc key and not a rule that keeps the amount at 4.
  Key(Editor, Qt::Key_Escape);
  EXPECT_EQ(VarToIntOrZero(Run->OrderAmount), 4);
  // A daily service has no amount editor.
  TvkcAbodeServiceClasterItem* Daily = B.Order(1, 2, 3);
  B.S().BeginEditClaster(Daily);
  EXPECT_FALSE(B.Grid.CanEditAmount());
  B.S().BeginEditClaster(Run);
  EXPECT_FALSE(RenderWidgetToPng(&B.View, "ServiceBoard").empty());
}

TEST(ServiceGrid, APartlyOrderedServiceRowIgnoresItsCheckColumn) {
  TServiceBoard B;
  ASSERT_TRUE(B.Order(1, 2, 3));
  // The low byte holds the order state, where 1 is partly ordered and 2 fully. The mask drops the
  // flag kept above it.
  ASSERT_EQ(B.Grid.GetRowOrderStateOf(1) & 0xFF, 1);
  const int32_t Index = B.View.RowIndexOf(1);
  B.Grid.ViewMouseDown(&B.View, Qt::LeftButton, Qt::NoModifier, 6, B.View.RowTop(Index) + 4);
  B.Grid.ViewMouseUp(&B.View);
  // Still the single run from the setup: the press neither filled up the rest of the row nor
  // removed what was there.
  EXPECT_EQ(B.S().GetRowClasters(1).size(), 1u);
  EXPECT_EQ(B.Grid.GetRowOrderStateOf(1) & 0xFF, 1);
  B.Grid.ViewMouseDown(&B.View, Qt::LeftButton, Qt::NoModifier, 6, B.View.RowTop(B.View.RowIndexOf(2)) + 4);
  B.Grid.ViewMouseUp(&B.View);
  EXPECT_EQ(B.Grid.GetRowOrderStateOf(2) & 0xFF, 2) << "an empty row is ordered for the whole stay";
}
