// The marks a marking dialog opens with: the stored records are marked (and marked from the start),
// the others not, however the list is ordered; the dialog stands on its first row.
#include "controls/select/tests/SelectFixture.h"

namespace {

TgarGridDBTableView* HotelsOf(TgarSelectDialog* D) { return D->findChild<TgarGridDBTableView*>("gvHotels"); }

// Hotels are looked up by key, so the checks below hold whatever row the sort order puts a hotel
// on.
int RecordOf(TgarGridDBTableView* V, int Id) { return V->DataController()->FindRecordIndexByKey(Variant(Id)); }

// A missing button ends only this helper, since ASSERT_NE returns from the function it stands in;
// the calling handler goes on.
void Cancel(TpulForm& Form) {
  auto* B = Form.findChild<QPushButton*>("bCancel");
  ASSERT_NE(B, nullptr);
  QTest::mouseClick(B, Qt::LeftButton);
}

}  // namespace

TEST_F(TSelectFixture, TheDialogOpensMarkedAsStoredInAnyOrder) {
  ASSERT_TRUE(Picks->New());
  // The store already holds hotel 2. Adding 5 gives two marks that are not neighbours, with
  // unmarked hotels before and between them, so a mark set on the wrong row shows up.
  Picks->GetDataSet()->FieldByName("HotelId")->SetAsInteger(5);
  Picks->GetDataSet()->FieldByName("Name")->SetAsString("Шарм Гарден");
  ASSERT_TRUE(Picks->Apply());
  ASSERT_EQ(StoredPicks(), (std::vector<int>{2, 5}));
  struct Case {
    TgarSortOrder Order;  // of the names
    int Focused;          // the hotel the dialog stands on
  };
  // Names descending: Шарм Гарден (5) is shown first; ascending: Анталья Палас (1).
  for (const Case& C : {Case{soNone, 1}, Case{soDescending, 5}, Case{soAscending, 1}}) {
    // The handler has to exist before the dialog is executed: the call below blocks until the
    // handler has answered the form.
    TModalAnswer Answer([&](TpulForm& Form) {
      auto* D = dynamic_cast<TgarSelectDialog*>(&Form);
      ASSERT_NE(D, nullptr);
      TgarGridDBTableView* V = HotelsOf(D);
      TgarGridDBDataController* Ctl = V->DataController();
      for (int Id = 1; Id <= 5; ++Id) {
        const bool Stored = Id == 2 || Id == 5;
        // The grid's drawing, the starting mark and the current mark are asked separately. For Id
        // 2 and 5 all three must be true, for 1, 3 and 4 all false. The order is printed to tell
        // the three rounds apart.
        EXPECT_EQ(MarkShown(V, RecordOf(V, Id)), Stored) << Id << " " << int(C.Order);
        EXPECT_EQ(D->IsInitialMark(Ctl, RecordOf(V, Id)), Stored) << Id;
        EXPECT_EQ(D->IsMarked(Ctl, RecordOf(V, Id)), Stored) << Id;
      }
      EXPECT_EQ(V->FocusedRecordIndex(), RecordOf(V, C.Focused)) << int(C.Order);
      Cancel(Form);
    });
    // With soNone the list keeps the order it was loaded in, which is the case to compare the
    // sorted ones with.
    auto Sort = [&](TgarSelectDialog* D) {
      if (C.Order == soNone) return;
      TgarGridDBDataController* Ctl = HotelsOf(D)->DataController();
      Ctl->SortBy(Ctl->ColumnByFieldName("Name"), C.Order);
    };
    EXPECT_FALSE(ExecuteDBSelectDialog(DialogClass(), Picks, "HotelId", "Name", Sort, nullptr, nullptr));
    // The checks sit inside the handler, so a dialog that never opened would skip them silently;
    // the count rules that out.
    EXPECT_EQ(Answer.Calls(), 1);
  }
  EXPECT_EQ(StoredPicks(), (std::vector<int>{2, 5}));
}

TEST_F(TSelectFixture, AnEmptyStoreOpensTheDialogWithoutMarks) {
  // The one stored hotel unmarked and OK: the store is empty.
  {
    TModalAnswer Answer([&](TpulForm& Form) {
      auto* D = dynamic_cast<TgarSelectDialog*>(&Form);
      ASSERT_NE(D, nullptr);
      ClickMark(HotelsOf(D), RecordOf(HotelsOf(D), 2));
      // The click has just changed what may be confirmed, so the button's state is refreshed
      // before OK is pressed.
      UpdateActionsOf(&Form);
      auto* B = Form.findChild<QPushButton*>("bOK");
      ASSERT_NE(B, nullptr);
      QTest::mouseClick(B, Qt::LeftButton);
    });
    // OK comes with nothing marked here, so the option that allows an empty choice is passed.
    EXPECT_TRUE(ExecuteDBSelectDialogEx(DialogClass(false, sdoAllowEmpty), {MakeDBSelectDialogStoreParam(Picks, "HotelId", "Name")},
                                        0, nullptr, nullptr, nullptr, Variant()));
  }
  // A fatal check, as the second dialog proves nothing unless the store is really empty.
  ASSERT_TRUE(StoredPicks().empty());
  TModalAnswer Answer([&](TpulForm& Form) {
    auto* D = dynamic_cast<TgarSelectDialog*>(&Form);
    ASSERT_NE(D, nullptr);
    TgarGridDBTableView* V = HotelsOf(D);
    for (int Id = 1; Id <= 5; ++Id) {
      EXPECT_FALSE(MarkShown(V, RecordOf(V, Id))) << Id;
      EXPECT_FALSE(D->IsInitialMark(V->DataController(), RecordOf(V, Id))) << Id;
    }
    EXPECT_FALSE(D->HasSelection());
    Cancel(Form);
  });
  EXPECT_FALSE(ExecuteDBSelectDialog(DialogClass(), Picks, "HotelId", "Name", nullptr, nullptr, nullptr));
  EXPECT_EQ(Answer.Calls(), 1);
}
