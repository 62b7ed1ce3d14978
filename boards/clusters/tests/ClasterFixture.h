// A small cluster board for the tests: rows 1..3, each with ten day cells (check-in 14:00, check-out
// 12:00 the next day), a cluster class keyed by "AbodePacketId" that reads and writes its period and
// state, and a storage whose rules the tests switch.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "boards/clusters/vkcClasterDateGrid.h"
#include "boards/clusters/vkcDataSetStructInfo.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "framework/garDBClient.h"
#include "runtime/pulFormat.h"

// Builds a board of three rows by ten day cells and gives the tests a handle on its insides.
// TClasterBoard fills client datasets and loads them into TTestClasterGrid, whose two factory
// overrides put TTestClaster and TTestClasterStorage in place of the base classes. A test orders
// runs through Order, then reads or switches the public fields of the cluster and the storage.
// TTestLocator links cluster records to rows and is handed over when a test loads or saves. Dates
// are counted in days from D0, with the time of day as the fraction.
inline const double D0 = EncodeDate(2027, 3, 1);
// Also the stride of the cell ids: row 2, day 3 is (2 - 1) * 10 + 3 = 13. A day must stay within
// 0..9, since day 10 of row 1 would name day 0 of row 2.
constexpr int CellsPerRow = 10;
// The cell of a row's day (rows 1..3, days 0..9).
inline int32_t CellId(int32_t Row, int32_t Day) { return (Row - 1) * CellsPerRow + Day; }

class TTestClaster : public TvkcClasterItem {
public:
  using TvkcClasterItem::TvkcClasterItem;
  uint8_t Flags = cefEditable | cefResizable;
  bool Changeable = true;
  std::string Caption = "Пакет";
  uint8_t GetEditFlags() const override { return Flags; }
  bool CanChange(const TvkcClasterItem&) const override { return Changeable; }
  std::string GetCaption() const override { return Caption; }
  std::string GetKeyFieldName() const override { return "AbodePacketId"; }
  std::unique_ptr<TgarDateIntervalItem> NewInstance(int32_t Id, int32_t RowId) const override {
    return std::make_unique<TTestClaster>(Id, RowId);
  }
  // The result is the base class's answer alone: Flags and Changeable are copied but a difference
  // in them is not reported. An item of another class hands over just its base part.
  bool Assign(const TgarDateIntervalItem& Other) override {
    const bool Changed = TvkcClasterItem::Assign(Other);
    if (auto* O = dynamic_cast<const TTestClaster*>(&Other)) Flags = O->Flags, Changeable = O->Changeable;
    return Changed;
  }
  void ReadFromDataSet(TDataSet* D) override {
    SetPeriod(D->FieldByName("BeginDate")->AsDateTime(), D->FieldByName("EndDate")->AsDateTime());
    TField* S = D->FieldByName("ClasterState");
    // In memory the state is one higher than in the dataset: null and 0 become 1, a stored 1
    // becomes 2, a stored 2 becomes 3.
    State = S->IsNull() || S->AsInteger() == 0 ? 1 : uint8_t(S->AsInteger() + 1);
  }
  void WriteToDataSet(TDataSet* D) const override {
    D->FieldByName("BeginDate")->SetAsDateTime(Begin);
    D->FieldByName("EndDate")->SetAsDateTime(End);
    // The reverse of the reading: 2 is stored as 1 and 3 as 2, while 0 and 1 both give 0, so a
    // null that was read comes back as 0.
    D->FieldByName("ClasterState")->SetAsInteger(State <= 1 ? 0 : State - 1);
  }
};

class TTestClasterStorage : public TvkcClasterItemStorage {
public:
  using TvkcClasterItemStorage::TvkcClasterItemStorage;
  // Indexed by the action number itself, so the action must be 0..3. The tests switch 1 for
  // adding, 2 for changing and 3 for deleting.
  bool Allowed[4] = {true, true, true, true};
  int32_t MaxCells = 1000;
  std::vector<int32_t> Kinds;  // the notices heard
  bool IsActionAllowed(int32_t Action) override { return Allowed[Action]; }
  // The base check must pass first, so MaxCells can only narrow the rules; a run of exactly
  // MaxCells cells is still accepted. The default of 1000 exceeds the board's 30 cells.
  bool CheckCellList(const TvkcCellList& Cells) override {
    return TvkcClasterItemStorage::CheckCellList(Cells) && int32_t(Cells.size()) <= MaxCells;
  }
  void ApplyChangedInfo(const TvkcChangedInfo& Info) override {
    // Recorded before the base class acts, so Kinds keeps the order in which the notices arrived.
    Kinds.push_back(Info.GetKind());
    TvkcClasterItemStorage::ApplyChangedInfo(Info);
  }
};

class TTestClasterGrid : public TvkcClasterDateGrid {
public:
  using TvkcClasterDateGrid::TvkcClasterDateGrid;
  std::unique_ptr<TvkcClasterItem> CreateClasterItem(int32_t Id, int32_t RowId) override {
    return std::make_unique<TTestClaster>(Id, RowId);
  }
  std::unique_ptr<TvkcClasterItemStorage> CreateClasterStorage() override {
    return std::make_unique<TTestClasterStorage>(this);
  }
  // The cast holds because CreateClasterStorage above makes this very class.
  TTestClasterStorage* S() { return static_cast<TTestClasterStorage*>(GetClasterStorage()); }
};

// Rows are their own keys: a cluster record's AbodePacketId names its row.
class TTestLocator : public IvkcClasterMasterLocator {
public:
  std::vector<int32_t> Rows{1, 2, 3};
  int32_t RowOfFieldMap(TDataSet*, const std::vector<std::string>&) override { return -1; }
  int32_t RowOfKeyField(TField*) override { return -1; }
  int32_t RowOfRecord(const std::string& KeyName, TDataSet* D) override {
    const int32_t K = D->FieldByName(KeyName)->AsInteger();
    for (int32_t R : Rows)
      if (R == K) return R;
    return -1;
  }
  // Does not consult Rows: a positive row is its own key, and row 0 or below gives Null.
  void RowKeyValue(const std::string&, int32_t RowKey, Variant& Value) override {
    Value = RowKey > 0 ? Variant(RowKey) : Variant::Null();
  }
};

struct TClasterBoard {
  // Declared before Grid, which takes its address; members are destroyed in reverse order, so the
  // view outlives the grid.
  TgarBoardView View;
  TTestClasterGrid Grid{&View};
  TpulClientDataSet Rows, Master, Cells;
  TClasterBoard() {
    Grid.Init();
    View.FixedColumns = {{"Name", "Пакет", 110}};
    View.resize(520, 160);
    Rows.FieldDefs().Add("Id", ftInteger);
    Rows.FieldDefs().Add("Name", ftString, 40);
    Rows.CreateDataSet();
    for (int32_t R = 1; R <= 3; ++R) {
      Rows.Append();
      Rows.FieldByName("Id")->SetAsInteger(R);
      Rows.FieldByName("Name")->SetAsString(R == 1 ? "Завтрак" : R == 2 ? "Ужин" : "Трансфер");
      Rows.Post();
    }
    CreateDataSets<TvkcAbodePacketCellInfo>(&Master, &Cells);
    // Appending row by row and day by day makes a record's position equal its CellId, 0 to 29, and
    // Cell looks items up by that id.
    for (int32_t R = 1; R <= 3; ++R)
      for (int32_t D = 0; D < CellsPerRow; ++D) {
        Cells.Append();
        Cells.FieldByName("Id")->SetAsInteger(CellId(R, D));
        Cells.FieldByName("MasterId")->SetAsInteger(R);
        // Day 3 runs from D0 + 3 at 14:00 to D0 + 4 at 12:00, which leaves two hours free before
        // day 4 begins.
        Cells.FieldByName("BeginDate")->SetAsDateTime(D0 + D + 14.0 / 24);
        Cells.FieldByName("EndDate")->SetAsDateTime(D0 + D + 1 + 12.0 / 24);
        Cells.Post();
      }
    TgarCalendarReservationBoardParams P;
    P.BeginDate = D0, P.EndDate = D0 + 12;
    Grid.LoadBoard(P, {&Rows, &Cells});
    Grid.GetClasterStorage();
  }
  TTestClasterStorage& S() { return *Grid.S(); }
  TvkcClasterDateGridItem* Cell(int32_t Row, int32_t Day) {
    return dynamic_cast<TvkcClasterDateGridItem*>(Grid.GetItemStorage()->GetItem(CellId(Row, Day)));
  }
  // Selects a run of cells and applies it as Enter does.
  TvkcClasterItem* Order(int32_t Row, int32_t FirstDay, int32_t LastDay) {
    if (!Grid.SelectItemsAndRepaint(CellId(Row, FirstDay), CellId(Row, LastDay))) return nullptr;
    // With an edit open, ApplySelection posts that edit and the row gains no cluster. Comparing
    // the counts tells this from a new order, and back() relies on a new cluster being last in the
    // list.
    const size_t Before = S().GetRowClasters(Row).size();
    if (!Grid.ApplySelection()) return nullptr;
    const TvkcClasterList L = S().GetRowClasters(Row);
    return L.size() > Before ? L.back() : nullptr;
  }
};
