// Hotels with nested rooms to pick from, and an order document on the in-memory stand-in
// provider whose nested "Picks" rows are the store the dialog writes the marked hotels into.
#pragma once

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/tests/TestHelpers.h"
#include "framework/tests/TestServer.h"
#include "framework/garDataFrame.h"
#include "framework/select/garGridSelectDlg.h"
#include "runtime/pulVariants.h"

// The dialog of the tests: hotels (and, with Rooms, their rooms) with a name column each.
class TTestSelectDialog : public TgarGridSelectDialog {
public:
  // A null Rooms gives a dialog with one level. Otherwise the room level is added second, because
  // it takes HotelLevel as its master and that must exist by then.
  TTestSelectDialog(QWidget* Owner, TDataSource* Hotels, TDataSource* Rooms, uint16_t ExtraOptions, bool Flags)
      : TgarGridSelectDialog(Owner), FExtra(ExtraOptions), FFlags(Flags) {
    setWindowTitle("Выбор гостиницы|Выбор гостиниц");
    HotelLevel = AddSelectLevel(Hotels, "Id", nullptr, "gvHotels");
    HotelLevel->View()->AddColumn("Name", "clName")->Width = 220;
    HotelLevel->View()->AddColumn("Country", "clCountry")->Width = 120;
    if (Rooms) {
      RoomLevel = AddSelectLevel(Rooms, "RoomId", HotelLevel, "gvRooms");
      RoomLevel->View()->AddColumn("Room", "clRoom")->Width = 160;
    }
    resize(520, 360);
  }
  // The extra bits are OR-ed in, so a test can switch options on but cannot clear one the base
  // class sets; 0 leaves the base options as they are.
  uint16_t GetSelectOptions() override { return TgarGridSelectDialog::GetSelectOptions() | FExtra; }
  // Closed is a field of the hotels only, so it is named just for a controller without a master. A
  // room controller must not get it, since the nested rows have no such field.
  void GetFlagFieldName(TDC* Controller, std::string& Name) override {
    Name = FFlags && !HasMaster(Controller) ? "Closed" : "";
  }
  TgarDataGridLevel* HotelLevel = nullptr;
  // Stays null when the dialog is built without rooms.
  TgarDataGridLevel* RoomLevel = nullptr;

private:
  uint16_t FExtra;
  bool FFlags;
};

struct TSelectFixture : ::testing::Test {
  // The list to pick from.
  TpulClientDataSet Hotels, Rooms;
  TDataSource HotelSource, RoomSource;
  // The order with its picks.
  TpulClientDataSet Server, ServerPicks;
  std::shared_ptr<TTestServer> Provider = std::make_shared<TTestServer>();
  TgarApplicationDocument Doc, PickDoc;
  std::unique_ptr<TgarClientDataFrame> Order;
  // Not owned: it points into Order, so it dangles once TearDown has reset Order.
  TgarChildClientDataFrame* Picks = nullptr;

  struct THotel {
    int Id;
    const char* Name;
    const char* Country;
    bool Closed;
    // A count, not a list; SetUp generates that many nested rows.
    int Rooms;
  };

  void SetUp() override {
    Hotels.FieldDefs().Add("Id", ftInteger);
    Hotels.FieldDefs().Add("Name", ftString, 40);
    Hotels.FieldDefs().Add("Country", ftString, 20);
    Hotels.FieldDefs().Add("Closed", ftBoolean);
    // The nested fields have to be defined before CreateDataSet, like the ordinary ones.
    TFieldDef& R = Hotels.FieldDefs().Add("Rooms", ftDataSet);
    R.ChildDefs().Add("RoomId", ftInteger);
    R.ChildDefs().Add("Room", ftString, 30);
    Hotels.CreateDataSet();
    // Rooms has no storage of its own: it is bound to the nested field of Hotels, which can only
    // be looked up after CreateDataSet.
    Rooms.SetDataSetField(static_cast<TDataSetField*>(Hotels.FieldByName("Rooms")));
    Rooms.Open();
    // Hotel 4 is the only closed one and the only one without rooms, so it covers both edge cases.
    const THotel List[] = {{1, "Анталья Палас", "Турция", false, 2}, {2, "Хургада Бич", "Египет", false, 1},
                           {3, "Кемер Резорт", "Турция", false, 3}, {4, "Афины Плаза", "Греция", true, 0},
                           {5, "Шарм Гарден", "Египет", false, 2}};
    for (const THotel& H : List) {
      Hotels.Append();
      Hotels.FieldByName("Id")->SetAsInteger(H.Id);
      Hotels.FieldByName("Name")->SetAsString(H.Name);
      Hotels.FieldByName("Country")->SetAsString(H.Country);
      Hotels.FieldByName("Closed")->SetAsBoolean(H.Closed);
      // The hotel is posted before its rooms are appended, because the nested rows go into the
      // current hotel.
      Hotels.Post();
      for (int No = 1; No <= H.Rooms; ++No) {
        Rooms.Append();
        // Hotel 3 gets rooms 31, 32 and 33. Ids stay unique across hotels as long as no hotel has
        // more than nine rooms.
        Rooms.FieldByName("RoomId")->SetAsInteger(H.Id * 10 + No);
        Rooms.FieldByName("Room")->SetAsString("Номер " + std::to_string(H.Id) + "." + std::to_string(No));
        Rooms.Post();
      }
    }
    // Makes the rows the baseline, so they do not count as pending inserts.
    Hotels.MergeChangeLog();
    HotelSource.SetDataSet(&Hotels);
    RoomSource.SetDataSet(&Rooms);

    Server.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    Server.FieldDefs().Add("Title", ftString, 30);
    TFieldDef& P = Server.FieldDefs().Add("Picks", ftDataSet);
    P.ChildDefs().Add("HotelId", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    P.ChildDefs().Add("Name", ftString, 40);
    Server.CreateDataSet();
    Server.SetAutoAssignKeyValue(false);
    ServerPicks.SetDataSetDataSet(&Server);
    ServerPicks.SetDataSetFieldName("Picks");
    ServerPicks.SetAutoAssignKeyValue(false);
    ServerPicks.Open();
    Server.Append();
    Server.FieldByName("Id")->SetAsInteger(1);
    Server.FieldByName("Title")->SetAsString("Заказ 1");
    Server.Post();
    // The order starts with hotel 2 already picked, so tests begin with a store that is not empty.
    ServerPicks.Append();
    ServerPicks.FieldByName("HotelId")->SetAsInteger(2);
    ServerPicks.FieldByName("Name")->SetAsString("Хургада Бич");
    ServerPicks.Post();
    Server.MergeChangeLog();
    // The order frame asks for its data by this same name below.
    Provider->AddProvider("AS_Order_Edit", &Server);

    Doc.SetName("docOrder");
    Doc.SetCaption("Заказ");
    Doc.SetDisplayMode(dmInplace);
    PickDoc.SetName("docPick");
    PickDoc.SetCaption("Выбранная гостиница");
    PickDoc.SetDisplayMode(dmInplace);
    Order = std::make_unique<TgarClientDataFrame>();
    Order->SetName("dfOrder");
    Order->SetCaption("Заказ");
    Order->SetApplicationDocument(&Doc);
    TgarFrameClientDataset* D = Order->FrameDataSet();
    D->SetAppServer(Provider);
    D->SetProviderName("AS_Order_Edit");
    D->SetAutoAssignKeyValue(false);
    auto Child = std::make_unique<TgarChildClientDataFrame>();
    Child->SetName("dfPicks");
    Child->SetCaption("Гостиницы заказа");
    Child->SetDataSetFieldName("Picks");
    // Ownership moves into Order and the returned pointer is kept. The cast relies on
    // AddDetailFrame handing back the frame it was just given.
    Picks = static_cast<TgarChildClientDataFrame*>(Order->AddDetailFrame(std::move(Child)));
    Picks->FrameDataSet()->SetAutoAssignKeyValue(false);
    Picks->SetApplicationDocument(&PickDoc);
    // The master opens first, since the picks are nested rows of its current order. A failed
    // assertion here makes GoogleTest skip the test body.
    ASSERT_TRUE(Order->Open());
    ASSERT_TRUE(Picks->Open());
  }

  // Frees the frames while the documents and the provider they were given are still alive.
  void TearDown() override { Order.reset(); }

  // Returns a factory, not a dialog. It captures this, so it must not be called after the fixture
  // is gone; the three settings are copied into it. Each call creates a new dialog for the given
  // owner.
  TgarDBSelectDialogClass DialogClass(bool WithRooms = false, uint16_t Extra = 0, bool Flags = false) {
    return [this, WithRooms, Extra, Flags](QWidget* Owner) -> TgarDBSelectDialog* {
      return new TTestSelectDialog(Owner, &HotelSource, WithRooms ? &RoomSource : nullptr, Extra, Flags);
    };
  }

  // The hotel ids in the store, in its order.
  std::vector<int> StoredPicks() {
    std::vector<int> L;
    TDataSet* D = Picks->GetDataSet();
    // Reads the frame's own data set, not ServerPicks, so it also sees picks not yet applied. The
    // cursor is left at the end.
    for (D->First(); !D->Eof(); D->Next()) L.push_back(D->FieldByName("HotelId")->AsInteger());
    // Sorted so that comparisons do not depend on the order of marking: rows 5, 2 come back as 2,
    // 5.
    std::sort(L.begin(), L.end());
    return L;
  }
};

// Clicks the mark cell of a record in a view, as a person does.
inline void ClickMark(TgarGridDBTableView* View, int RecordIndex) {
  TgarGridDBDataController* C = View->DataController();
  int MarkColumn = -1;
  for (int I = 0; I < C->ColumnCount(); ++I)
    if (C->Column(I)->Name == "clMarked") MarkColumn = I;
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_GE(MarkColumn, 0);
  const QModelIndex I = C->IndexOfRecord(RecordIndex, MarkColumn);
  ASSERT_TRUE(I.isValid());
  // Scrolling comes first, because the rectangle is taken in viewport coordinates and the click
  // must land inside the visible area.
  View->scrollTo(I);
  const QRect R = View->visualRect(I);
  QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, QPoint(R.left() + 10, R.center().y()));
}

// Reads the check state the model gives the view, not the store. A partly checked cell counts as
// not marked.
inline bool MarkShown(TgarGridDBTableView* View, int RecordIndex) {
  TgarGridDBDataController* C = View->DataController();
  for (int I = 0; I < C->ColumnCount(); ++I)
    if (C->Column(I)->Name == "clMarked")
      return C->IndexOfRecord(RecordIndex, I).data(Qt::CheckStateRole).toInt() == Qt::Checked;
  // No mark column also gives false, so a false result alone does not prove that the column
  // exists.
  return false;
}
