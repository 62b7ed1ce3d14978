// A packet board for the tests: rows 1..3 (packets) with a one-day cell for each of ten days, the
// rules of each row given by the test, a host that puts check-in at 14:00 and check-out at 12:00,
// and the questions and messages answered and recorded.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boards/clusters/vkcAbodePacketGrid.h"
#include "boards/clusters/vkcDataSetStructInfo.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulControls.h"
#include "controls/pulForms.h"
#include "framework/garDBClient.h"
#include "runtime/pulFormat.h"
#include "tourism/common/vkcCommonLookups.h"
#include "testkit/vkcQuestionAnswers.h"

// Builds a whole packet board in memory from a list of row rules, so that a test states only what
// differs from a plain board. The constructor fills a row data set and a cell data set and loads
// both into the grid; after that a test acts through selections, Order, Load or ClickCheck and
// reads the outcome from the storage, the cells, Answers and Host. Rows count from 1 and days from
// 0, and dates are offsets in days from one fixed start, so expected values do not depend on the
// current date.
inline const double A0 = EncodeDate(2027, 7, 5);
constexpr int AbodeDays = 10;
// Numbers the cells row after row without gaps: row 1 has 0..9 and row 2 has 10..19, so row 2, day
// 3 is 13. Day must stay within 0..9, as a larger one gives a cell of the next row.
inline int32_t AbodeCell(int32_t Row, int32_t Day) { return (Row - 1) * AbodeDays + Day; }

class TTestHost : public IvkcAbodeDatetimeTools, public IvkcAbodeDateGridControl {
public:
  bool Invoiced = false;
  std::vector<std::pair<int32_t, int32_t>> States;
  // E comes in as the last occupied day, so check-out falls on the day after it: days 0..1 become
  // day 0 at 14:00 to day 2 at 12:00.
  void AdjustPeriod(TgarDate& B, TgarDate& E) override { B += 14.0 / 24, E += 1 + 12.0 / 24; }
  // Ends where AdjustPeriod puts the end of the last cell (day 9 gives A0 + 10 at 12:00), so a run
  // over all ten cells fills the stay exactly.
  void GetStayPeriod(TgarDate& B, TgarDate& E) override { B = A0 + 14.0 / 24, E = A0 + AbodeDays + 12.0 / 24; }
  bool IsInvoiced() override { return Invoiced; }
  void SetRowOrderState(int32_t Row, int32_t State) override { States.emplace_back(Row, State); }
};

// An empty Variant means that the row has no such rule. The constructor copies a row's rules into
// each of its ten cells.
struct TRowRules {
  Variant Min, Max, Step;
  bool NeedConfirm = false, Necessary = false, Fixed = false;
};

// Answers: the questions (ConfirmContinue) from a queue, "yes" when it is empty; errors are noted.
using TAnswers = TQueuedAnswers;

struct TAbodeBoard {
  TAnswers Answers;
  std::shared_ptr<TTestHost> Host = std::make_shared<TTestHost>();
  TgarBoardView View;
  TvkcAbodePacketGrid Grid{&View};
  TpulClientDataSet Rows, Master, Cells;
  explicit TAbodeBoard(const std::vector<TRowRules>& Rules = {{}, {}, {}}) {
    Grid.Init();
    // The grid's GetDatetimeTools raises an exception while this is unset, so the host is in place
    // before any data is loaded.
    Grid.DatetimeTools = Host;
    View.FixedColumns = {{"", "", 18}, {"Name", "Пакеты", 120}};
    View.resize(560, 150);
    Rows.FieldDefs().Add("Id", ftInteger);
    Rows.FieldDefs().Add("Name", ftString, 40);
    Rows.CreateDataSet();
    const char* Names[] = {"Завтрак", "Полупансион", "Полный пансион"};
    for (int32_t R = 1; R <= int32_t(Rules.size()); ++R) {
      Rows.Append();
      Rows.FieldByName("Id")->SetAsInteger(R);
      Rows.FieldByName("Name")->SetAsString(Names[(R - 1) % 3]);
      Rows.Post();
    }
    CreateDataSets<TvkcAbodePacketCellInfo>(&Master, &Cells);
    for (int32_t R = 1; R <= int32_t(Rules.size()); ++R)
      for (int32_t D = 0; D < AbodeDays; ++D) {
        const TRowRules& U = Rules[size_t(R - 1)];
        Cells.Append();
        Cells.FieldByName("Id")->SetAsInteger(AbodeCell(R, D));
        Cells.FieldByName("MasterId")->SetAsInteger(R);
        Cells.FieldByName("BeginDate")->SetAsDateTime(A0 + D);
        // The end date is the cell's own day, not the day after it.
        Cells.FieldByName("EndDate")->SetAsDateTime(A0 + D);
        Cells.FieldByName("MinOrderPeriod")->SetAsVariant(U.Min);
        Cells.FieldByName("MaxOrderPeriod")->SetAsVariant(U.Max);
        Cells.FieldByName("OrderStep")->SetAsVariant(U.Step);
        Cells.FieldByName("IsNeedConfirm")->SetAsBoolean(U.NeedConfirm);
        Cells.FieldByName("IsNecessary")->SetAsBoolean(U.Necessary);
        Cells.FieldByName("OrderFixedDate")->SetAsBoolean(U.Fixed);
        Cells.Post();
      }
    TgarCalendarReservationBoardParams P;
    // One day more than the cells cover, because the last check-out is on A0 + 10.
    P.BeginDate = A0, P.EndDate = A0 + AbodeDays + 1;
    Grid.LoadBoard(P, {&Rows, &Cells});
    Grid.GetClasterStorage();
  }
  TvkcAbodePacketClasterItemStorage& S() {
    return *static_cast<TvkcAbodePacketClasterItemStorage*>(Grid.GetClasterStorage());
  }
  TvkcAbodeDateGridItem* Cell(int32_t Row, int32_t Day) {
    return dynamic_cast<TvkcAbodeDateGridItem*>(Grid.GetItemStorage()->GetItem(AbodeCell(Row, Day)));
  }
  // Returns nullptr when the selection is refused, when applying it is refused, or when the row
  // has no more runs than before. The last run of the row is taken as the new one, which holds
  // because the tests call this on rows that have no runs yet.
  TvkcAbodeClasterItem* Order(int32_t Row, int32_t FirstDay, int32_t LastDay) {
    if (!Grid.SelectItemsAndRepaint(AbodeCell(Row, FirstDay), AbodeCell(Row, LastDay))) return nullptr;
    const size_t Before = S().GetRowClasters(Row).size();
    if (!Grid.ApplySelection()) return nullptr;
    const TvkcClasterList L = S().GetRowClasters(Row);
    return L.size() > Before ? dynamic_cast<TvkcAbodeClasterItem*>(L.back()) : nullptr;
  }
  // Loads runs as the order box hands them over: (row, first day, amount, state, confirmed, necessary, read-only).
  struct TRun {
    int32_t Row, First;
    Variant Amount, State, Confirmed, Necessary;
    bool ReadOnly = false;
  };
  // Adds to the runs already on the board rather than replacing them; OnePacketADay relies on
  // that.
  void Load(const std::vector<TRun>& Runs) {
    auto D = CreateAbodeClasterDataSet(0);
    for (const TRun& R : Runs) {
      D->Append();
      D->FieldByName("AbodePacketId")->SetAsInteger(R.Row);
      D->FieldByName("BeginDate")->SetAsDateTime(A0 + R.First + 14.0 / 24);
      D->FieldByName("OrderAmount")->SetAsVariant(R.Amount);
      D->FieldByName("ClasterState")->SetAsVariant(R.State);
      D->FieldByName("IsConfirmed")->SetAsVariant(R.Confirmed);
      D->FieldByName("IsNecessary")->SetAsVariant(R.Necessary);
      D->FieldByName("ReadOnly")->SetAsBoolean(R.ReadOnly);
      D->Post();
    }
    struct TLocator : IvkcClasterMasterLocator {
      int32_t RowOfFieldMap(TDataSet*, const std::vector<std::string>&) override { return -1; }
      int32_t RowOfKeyField(TField*) override { return -1; }
      // The key field holds the row number itself, since the constructor gives row R the Id R, so
      // no search is needed.
      int32_t RowOfRecord(const std::string& K, TDataSet* D) override { return D->FieldByName(K)->AsInteger(); }
      void RowKeyValue(const std::string&, int32_t Row, Variant& V) override { V = Row; }
    } Locator;
    S().LoadClasters(D.get(), Locator);
  }
  // A click in the row's check column.
  void ClickCheck(int32_t Row) {
    const int32_t Index = View.RowIndexOf(Row);
    // x = 6 lies inside the first fixed column, which is 18 wide, and 4 below the row's top is
    // inside the row. The press needs the release after it to make a click.
    Grid.ViewMouseDown(&View, Qt::LeftButton, Qt::NoModifier, 6, View.RowTop(Index) + 4);
    Grid.ViewMouseUp(&View);
  }
};
