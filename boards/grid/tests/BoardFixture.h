// A small board for the tests: rows (Id, Name) and items (Id, MasterId, BeginDate, EndDate,
// Caption) painted as plain captions.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clientdata/DB.h"
#include "boards/grid/garDateQuantumGrid.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"

// Builds a small board in memory: short lists become client datasets, a storage class turns their
// records into items, and a grid over a view paints them. The grid reaches these classes through
// its overridden factory methods. MakeRows and MakeItems must fill the two datasets before Load
// passes their addresses to the grid. An item belongs to the row whose Id its MasterId holds.
struct TTestItemRow {
  int32_t Id, Row;
  double Begin, End;
  std::string Caption;
};

class TTestItem : public TgarDateIntervalItem {
public:
  using TgarDateIntervalItem::TgarDateIntervalItem;
  double B = 0, E = 0;
  std::string Text;
  TgarDate GetBeginDate() const override { return B; }
  TgarDate GetEndDate() const override { return E; }
  void GetDrawStyle(TgarDrawStyle& S) const override { S = DefaultDrawStyle; }
  std::string GetCaption() const override { return Text; }
  std::string GetHintText() const override { return "hint " + Text; }
  void LoadFromFields(const TgarDataSetFieldList& F) override {
    // Fields are read by position, in the order CreateFieldList adds them. A null third field
    // gives an empty text, but both dates are read unconditionally and must be present.
    B = F[0]->AsDateTime();
    E = F[1]->AsDateTime();
    Text = F[2] ? F[2]->AsString() : std::string();
  }
};

class TTestStorage : public TgarDateIntervalItemStorage {
public:
  using TgarDateIntervalItemStorage::TgarDateIntervalItemStorage;
  TField* GetMasterIdField(TDataSet* D) override { return FindIntegerField(D, "MasterId"); }
  // The order is a contract with TTestItem::LoadFromFields: 0 is the begin, 1 the end, 2 the
  // caption.
  void CreateFieldList(TDataSet* D, TgarDataSetFieldList& F) override {
    F.Add(D->FindField("BeginDate"));
    F.Add(D->FindField("EndDate"));
    F.Add(D->FindField("Caption"));
  }
  std::unique_ptr<TgarDateIntervalItem> CreateItem(int32_t Id, int32_t Row) override {
    return std::make_unique<TTestItem>(Id, Row);
  }
};

class TTestData : public TgarAbstractReservationData {
public:
  using TgarAbstractReservationData::TgarAbstractReservationData;
  std::unique_ptr<TgarDateIntervalItemStorage> CreateItemStorage() override {
    return std::make_unique<TTestStorage>(this);
  }
};

class TTestGrid : public TgarDateQuantumGrid {
public:
  using TgarDateQuantumGrid::TgarDateQuantumGrid;
  // Lets a test tell a rebuilt header from a kept one: loading five days anew adds 5, loading the
  // same period again adds 0.
  int32_t HeaderBuilds = 0;
  std::unique_ptr<TgarDateCellPainter> CreateCellPainter() override { return std::make_unique<TgarListCellPainter>(this); }
  // It draws no extras: its kept cells go straight onto the view.
  bool HasCellExtras(int32_t, int32_t) override { return false; }
  std::unique_ptr<TgarReservationBoardParams> CreateBoardParams() override {
    return std::make_unique<TgarReservationBoardParams>();
  }
  std::unique_ptr<TgarAbstractReservationData> CreateReservationData() override {
    return std::make_unique<TTestData>(this);
  }
  void BuildDateHeader(TgarDate D) override {
    ++HeaderBuilds;
    TgarDateQuantumGrid::BuildDateHeader(D);
  }
};

// A whole day number, so tests add fractions for the time: Day(2027, 3, 1) + 0.5 is noon.
inline double Day(int Y, int M, int D) { return EncodeDate(Y, M, D); }

// Records keep the order of Ids, and the field definitions must precede CreateDataSet.
inline void MakeRows(TpulClientDataSet& Rows, const std::vector<int32_t>& Ids) {
  Rows.FieldDefs().Add("Id", ftInteger);
  Rows.FieldDefs().Add("Name", ftString, 40);
  Rows.CreateDataSet();
  for (int32_t Id : Ids) {
    Rows.Append();
    Rows.FieldByName("Id")->SetAsInteger(Id);
    Rows.FieldByName("Name")->SetAsString("Строка " + std::to_string(Id));
    Rows.Post();
  }
}

// An empty list still leaves an open dataset with all its fields, which gives a board of rows
// without items.
inline void MakeItems(TpulClientDataSet& Items, const std::vector<TTestItemRow>& List) {
  Items.FieldDefs().Add("Id", ftInteger);
  Items.FieldDefs().Add("MasterId", ftInteger);
  Items.FieldDefs().Add("BeginDate", ftDateTime);
  Items.FieldDefs().Add("EndDate", ftDateTime);
  Items.FieldDefs().Add("Caption", ftString, 20);
  Items.CreateDataSet();
  for (const auto& I : List) {
    Items.Append();
    Items.FieldByName("Id")->SetAsInteger(I.Id);
    Items.FieldByName("MasterId")->SetAsInteger(I.Row);
    Items.FieldByName("BeginDate")->SetAsDateTime(I.Begin);
    Items.FieldByName("EndDate")->SetAsDateTime(I.End);
    Items.FieldByName("Caption")->SetAsString(I.Caption);
    Items.Post();
  }
}

// A view with a grid over it, sized so that a few weeks show.
struct TTestBoard {
  // Declared before Grid, which takes its address: the view is constructed first and destroyed
  // after the grid.
  TgarBoardView View;
  TTestGrid Grid{&View};
  TpulClientDataSet Rows, Items;
  TTestBoard() {
    // Called once the grid is fully constructed, so virtual calls reach the overrides of
    // TTestGrid.
    Grid.Init();
    View.FixedColumns = {{"Name", "Название", 90}};
    View.resize(600, 200);
  }
  // Both ends belong to the period: 30 January to 2 February gives four date columns.
  void Load(double Begin, double End) {
    TgarReservationBoardParams P;
    P.BeginDate = Begin, P.EndDate = End;
    Grid.LoadBoard(P, {&Rows, &Items});
  }
};
