// A master-detail document list on the in-memory stand-in provider: orders (Id, Client, Amount,
// Country) with nested lines (No, Service, Price), shown in a grid on a frame tree.
#pragma once

#include <QApplication>
#include <QHeaderView>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/tests/TestHelpers.h"
#include "framework/tests/TestServer.h"
#include "framework/garDataFrame.h"
#include "controls/grid/garDataGrid.h"
#include "runtime/pulVariants.h"

// Typed: a departure date and a paid mark besides, for the tests of typed exports.
inline void DefineOrders(TpulClientDataSet& D, bool Typed = false) {
  // Id is the key and is also used to find the record when changes are applied; No plays the same
  // part among the lines of one order.
  D.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  D.FieldDefs().Add("Client", ftString, 30);
  D.FieldDefs().Add("Amount", ftFloat);
  D.FieldDefs().Add("Country", ftString, 20);
  if (Typed) {
    D.FieldDefs().Add("Departure", ftDate);
    D.FieldDefs().Add("Paid", ftBoolean);
  }
  // A nested dataset field: each order carries its own lines. It comes after the optional typed
  // fields, so those shift its position, and code should reach it by name.
  TFieldDef& Lines = D.FieldDefs().Add("Lines", ftDataSet);
  Lines.ChildDefs().Add("No", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Lines.ChildDefs().Add("Service", ftString, 30);
  Lines.ChildDefs().Add("Price", ftFloat);
}

// Builds the whole chain for each test: the server dataset behind a provider, the frame tree with
// its detail frame, and a grid in a window. SetUp leaves the frames closed and the grid without
// levels; OpenGrid() joins them, and the accessors at the end need it to have run.
struct TGridFixture : ::testing::Test {
  TpulClientDataSet Server, ServerLines;
  std::shared_ptr<TTestServer> Provider = std::make_shared<TTestServer>();
  // The documents are declared before Root, which is given their addresses, so they are destroyed
  // after it.
  TgarApplicationDocument Doc;
  TgarApplicationSubDocument LineDoc;
  std::unique_ptr<TgarClientDataFrame> Root;
  // Not owned: Root holds the detail frame, as Window holds Grid.
  TgarChildClientDataFrame* Detail = nullptr;
  std::unique_ptr<QWidget> Window;
  TgarDataGrid* Grid = nullptr;
  bool Typed = false;  // set by a derived fixture's constructor

  struct TOrder {
    int Id;
    const char* Client;
    double Amount;
    const char* Country;
    int Lines;
  };

  void FillServer() {
    DefineOrders(Server, Typed);
    Server.CreateDataSet();
    Server.SetAutoAssignKeyValue(false);
    // The lines dataset is tied to the nested field of the current order, so appended lines go to
    // whichever order the server stands on.
    ServerLines.SetDataSetDataSet(&Server);
    ServerLines.SetDataSetFieldName("Lines");
    ServerLines.SetAutoAssignKeyValue(false);
    ServerLines.Open();
    // Order 4 has no lines, which gives tests an empty detail, and two countries occur twice,
    // which suits grouping and filtering.
    const TOrder Orders[] = {{1, "Иванов", 1500.5, "Турция", 2},  {2, "Петрова", 320, "Египет", 1},
                             {3, "Сидоров", 780, "Турция", 3},    {4, "Алексеева", 99.5, "Греция", 0},
                             {5, "Борисов", 2100, "Египет", 2}};
    for (const TOrder& O : Orders) {
      Server.Append();
      Server.FieldByName("Id")->SetAsInteger(O.Id);
      Server.FieldByName("Client")->SetAsString(O.Client);
      Server.FieldByName("Amount")->SetAsFloat(O.Amount);
      Server.FieldByName("Country")->SetAsString(O.Country);
      if (Typed) {
        // Dates count in days, so order 1 gets 46581 and order 5 gets 46585, four days later.
        Server.FieldByName("Departure")->SetAsFloat(46580.0 + O.Id);  // 13 July 2027 and on
        Server.FieldByName("Paid")->SetAsBoolean(O.Id % 2 == 1);
      }
      // The order is posted before its lines are added, so they have a stored parent record.
      Server.Post();
      for (int No = 1; No <= O.Lines; ++No) {
        ServerLines.Append();
        ServerLines.FieldByName("No")->SetAsInteger(No);
        // The second line of order 3 reads "услуга 3.2" and costs 200.
        ServerLines.FieldByName("Service")->SetAsString("услуга " + std::to_string(O.Id) + "." + std::to_string(No));
        ServerLines.FieldByName("Price")->SetAsFloat(100.0 * No);
        ServerLines.Post();
      }
    }
    // Folds the filling into the base data, so that the test starts with no pending changes.
    Server.MergeChangeLog();
    Provider->AddProvider("AS_Order_View", &Server);
  }

  void SetUp() override {
    FillServer();
    Doc.SetName("docOrder");
    Doc.SetCaption("Заказы");
    Doc.SetDisplayMode(dmInplace);
    Doc.SetAllowedActions(DefaultAllowedActions | ActionBit(TpulDataFrameAction::daCopy));
    LineDoc.SetName("docOrderLine");
    LineDoc.SetCaption("Строки заказа");
    LineDoc.SetDisplayMode(dmInplace);
    Root = std::make_unique<TgarClientDataFrame>();
    Root->SetName("dfOrders");
    Root->SetCaption("Заказы");
    Root->SetAutoProcessing(dapDocumentList);
    Root->SetApplicationDocument(&Doc);
    TgarFrameClientDataset* D = Root->FrameDataSet();
    D->SetAppServer(Provider);
    D->SetProviderName("AS_Order_View");
    D->SetAutoAssignKeyValue(false);
    D->Params().CreateParam(ftInteger, "Id", ptInput);
    auto Child = std::make_unique<TgarChildClientDataFrame>();
    Child->SetName("dfLines");
    Child->SetCaption("Строки");
    Child->SetDataSetFieldName("Lines");
    // Ownership moves to Root with the call; the cast restores the concrete type of the frame just
    // passed in.
    Detail = static_cast<TgarChildClientDataFrame*>(Root->AddDetailFrame(std::move(Child)));
    Detail->FrameDataSet()->SetAutoAssignKeyValue(false);
    Detail->SetApplicationDocument(&LineDoc);
    Window = std::make_unique<QWidget>();
    Window->resize(760, 460);
    Grid = new TgarDataGrid(Window.get());
    Grid->setObjectName("Grid");
    Grid->setGeometry(0, 0, 760, 460);
  }

  void TearDown() override {
    // The grid shows data of the frame tree, so the window goes first, while the frames still
    // exist.
    Window.reset();
    Root.reset();
  }

  // Opens the frame tree and binds the grid's one top level to it.
  TgarDataGridLevel* OpenGrid() {
    // EXPECT rather than ASSERT, because ASSERT macros can be used only in functions returning
    // void.
    EXPECT_TRUE(Root->Open());
    EXPECT_TRUE(Detail->Open());
    // A further call on the same grid adds another level, while View() keeps returning the first
    // one's.
    TgarDataGridLevel* L = Grid->AddLevel();
    L->SetDataFrame(Root.get());
    Window->show();
    QApplication::processEvents();
    return L;
  }

  TgarGridDBTableView* View() { return Grid->Levels().at(0)->View(); }
  TgarGridDBDataController* Ctl() { return View()->DataController(); }
  TgarFrameClientDataset* Orders() { return Root->FrameDataSet(); }
  // Reads the server's dataset, not the frame's, so an edit not yet applied does not show here.
  std::string ServerClient(int Id) { return VarToStr(Server.Lookup("Id", Variant(Id), "Client")); }
  // Tests name orders by Id, since record indexes depend on how the view arranges its records.
  int RecordOf(int Id) { return Ctl()->FindRecordIndexByKey(Variant(Id)); }
  std::string CellText(int Id, const std::string& Field) {
    return Ctl()->GetDisplayText(RecordOf(Id), Ctl()->ColumnByFieldName(Field));
  }
};
