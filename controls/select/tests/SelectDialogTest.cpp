// The select dialogs driven as a person drives them: marks clicked in the grid, cascades between
// hotels and their rooms, OK writing the marks into the order's store and Cancel leaving it.
#include "controls/select/tests/SelectFixture.h"
#include "controls/grid/garLookupComboBox.h"

#include "controls/pulFormRender.h"

namespace {

TgarGridSelectDialog* AsDialog(TpulForm& Form) { return dynamic_cast<TgarGridSelectDialog*>(&Form); }

TgarGridDBTableView* HotelsView(TpulForm& Form) { return Form.findChild<TgarGridDBTableView*>("gvHotels"); }

// Gives the index of the record, not its row. A record hidden by a filter still has one, which the
// test of hidden marks relies on; whether it is shown is asked with IndexOfRecord(...).isValid().
int RecordIndexOf(TgarGridDBTableView* V, int Id) { return V->DataController()->FindRecordIndexByKey(Variant(Id)); }

// The actions are updated first, since a button's state may lag behind the last mark. A disabled
// button would ignore the click and leave the modal dialog open, so that is reported here by name.
void ClickButton(TpulForm& Form, const char* Name) {
  auto* B = Form.findChild<QPushButton*>(Name);
  ASSERT_NE(B, nullptr) << Name;
  UpdateActionsOf(&Form);
  ASSERT_TRUE(B->isEnabled()) << Name;
  QTest::mouseClick(B, Qt::LeftButton);
}

}  // namespace

TEST_F(TSelectFixture, MarksGoIntoTheStoreOnOkAndNotOnCancel) {
  // Cancel: the user changes the marks, then leaves.
  {
    TModalAnswer Answer([&](TpulForm& Form) {
      TgarGridDBTableView* V = HotelsView(Form);
      ASSERT_NE(V, nullptr);
      EXPECT_EQ(Form.windowTitle().toStdString(), "Выбор гостиниц");
      EXPECT_TRUE(MarkShown(V, RecordIndexOf(V, 2)));  // in the store already
      EXPECT_FALSE(MarkShown(V, RecordIndexOf(V, 3)));
      // One mark is added and one removed, so that Cancel has both kinds of change to throw away.
      ClickMark(V, RecordIndexOf(V, 3));
      ClickMark(V, RecordIndexOf(V, 2));
      EXPECT_TRUE(MarkShown(V, RecordIndexOf(V, 3)));
      EXPECT_FALSE(MarkShown(V, RecordIndexOf(V, 2)));
      ClickButton(Form, "bCancel");
    });
    EXPECT_FALSE(ExecuteDBSelectDialog(DialogClass(), Picks, "HotelId", "Name", nullptr, nullptr, nullptr));
    EXPECT_EQ(Answer.Calls(), 1);
  }
  EXPECT_EQ(StoredPicks(), (std::vector<int>{2}));
  // Cancel must not even begin an edit of the order, or the user would be asked to save something
  // never changed.
  EXPECT_FALSE(IsDataFrameEditing(Order.get()));
  // OK: hotel 3 and 5 added, 2 taken away; names copied with the keys.
  {
    TModalAnswer Answer([&](TpulForm& Form) {
      TgarGridDBTableView* V = HotelsView(Form);
      // The dialog reads its marks from the store again, so hotel 2 is marked once more and the
      // click on it below removes it: {2} with 3 and 5 added and 2 taken away gives {3, 5}.
      ClickMark(V, RecordIndexOf(V, 3));
      ClickMark(V, RecordIndexOf(V, 5));
      ClickMark(V, RecordIndexOf(V, 2));
      ClickButton(Form, "bOK");
    });
    EXPECT_TRUE(ExecuteDBSelectDialog(DialogClass(), Picks, "HotelId", "Name", nullptr, nullptr, nullptr));
  }
  EXPECT_EQ(StoredPicks(), (std::vector<int>{3, 5}));
  // Hotel 5 was not in the store before, so its name can only have come from the dialog's list.
  ASSERT_TRUE(Picks->GetDataSet()->Locate("HotelId", Variant(5), 0));
  EXPECT_EQ(Picks->GetDataSet()->FieldByName("Name")->AsString(), "Шарм Гарден");
  // The order was put into editing to take the picks; saving it is the editor's business.
  EXPECT_TRUE(IsDataFrameEditing(Order.get()));
}

TEST_F(TSelectFixture, AnUnchangedStoredRecordIsNotRewritten) {
  // The stored name differs from the list's: a rewrite would copy the list's name over it.
  ASSERT_TRUE(Picks->GetDataSet()->Locate("HotelId", Variant(2), 0));
  ASSERT_TRUE(Picks->Edit());
  Picks->GetDataSet()->FieldByName("Name")->SetAsString("Своё название");
  ASSERT_TRUE(Picks->Apply());
  // OK without any click: hotel 2 is marked from the start and still marked at the end, so there
  // is nothing to add or delete.
  TModalAnswer Answer([&](TpulForm& Form) { ClickButton(Form, "bOK"); });
  EXPECT_TRUE(ExecuteDBSelectDialog(DialogClass(), Picks, "HotelId", "Name", nullptr, nullptr, nullptr));
  ASSERT_TRUE(Picks->GetDataSet()->Locate("HotelId", Variant(2), 0));
  EXPECT_EQ(Picks->GetDataSet()->FieldByName("Name")->AsString(), "Своё название");
}

TEST_F(TSelectFixture, MarksCascadeBetweenHotelsAndRooms) {
  TModalAnswer Answer([&](TpulForm& Form) {
    TgarGridSelectDialog* D = AsDialog(Form);
    TgarGridDBTableView* V = HotelsView(Form);
    auto* Hotels = V->DataController();
    const int Kemer = RecordIndexOf(V, 3);
    // The hotel's rooms are shown below it; marking one room marks its hotel.
    V->ExpandMasterRecord(Kemer, true);
    // The view of the rooms is looked for only after the events have been processed, so that the
    // expanded part of the grid is in place.
    QApplication::processEvents();
    TgarGridDBTableView* RoomsView = V->DetailViewOfRecord(Kemer);
    ASSERT_NE(RoomsView, nullptr);
    // The second room is clicked, the first stays unmarked: one marked room is enough for the
    // hotel.
    ClickMark(RoomsView, 1);
    EXPECT_TRUE(MarkShown(V, Kemer));
    EXPECT_TRUE(D->IsMarked(Hotels, Kemer));
    // Unmarking the last marked room unmarks the hotel.
    ClickMark(RoomsView, 1);
    EXPECT_FALSE(D->IsMarked(Hotels, Kemer));
    // Marking a hotel marks all its rooms, also those of a hotel never expanded.
    const int Antalya = RecordIndexOf(V, 1);
    ClickMark(V, Antalya);
    // The rooms are fetched through the dialog, as this hotel was never expanded and has no view
    // to ask.
    TgarGridDBDataController* Rooms = D->GetDetailDataController(Hotels, Antalya, 0);
    ASSERT_EQ(Rooms->RecordCount(), 2);
    EXPECT_TRUE(D->IsMarked(Rooms, 0));
    EXPECT_TRUE(D->IsMarked(Rooms, 1));
    // Unmarking it unmarks them.
    ClickMark(V, Antalya);
    EXPECT_FALSE(D->IsMarked(Rooms, 0));
    EXPECT_FALSE(D->IsMarked(Rooms, 1));
    ClickButton(Form, "bCancel");
  });
  // No store is given, so the dialog starts without marks from the order and every mark seen above
  // comes from a click or a cascade.
  ExecuteDBSelectDialogEx(DialogClass(true), {}, -1, nullptr, nullptr, nullptr, Variant());
  EXPECT_EQ(Answer.Calls(), 1);
}

TEST_F(TSelectFixture, PostponedDetailsLoadWhenTheirHotelIsFirstExpanded) {
  TModalAnswer Answer([&](TpulForm& Form) {
    TgarGridSelectDialog* D = AsDialog(Form);
    TgarGridDBTableView* V = HotelsView(Form);
    auto* Hotels = V->DataController();
    const int Kemer = RecordIndexOf(V, 3), Sharm = RecordIndexOf(V, 5);
    // Before the expansion the rooms must not exist yet; otherwise the check after it would prove
    // nothing about loading on demand.
    EXPECT_FALSE(D->IsDetailCreated(Hotels, Kemer, 0));
    V->ExpandMasterRecord(Kemer, true);
    QApplication::processEvents();
    EXPECT_TRUE(D->IsDetailCreated(Hotels, Kemer, 0));
    // Marking a hotel whose rooms were never loaded loads them first, then marks them.
    ClickMark(V, Sharm);
    TgarGridDBDataController* Rooms = D->GetDetailDataController(Hotels, Sharm, 0);
    // Loading has to come before marking: with no rooms there yet, the cascade would find nothing
    // to mark and they would appear unmarked later.
    EXPECT_EQ(Rooms->RecordCount(), 2);
    EXPECT_TRUE(D->IsMarked(Rooms, 1));
    ClickButton(Form, "bCancel");
  });
  ExecuteDBSelectDialogEx(DialogClass(true, sdoPostponedDetails), {}, -1, nullptr, nullptr, nullptr, Variant());
}

TEST_F(TSelectFixture, ALockedRecordKeepsItsMarkWhenClicked) {
  TModalAnswer Answer([&](TpulForm& Form) {
    TgarGridDBTableView* V = HotelsView(Form);
    ClickMark(V, RecordIndexOf(V, 2));
    // An ordinary hotel is clicked as well, to show that clicks do work here and only the lock
    // held back the one on hotel 2.
    ClickMark(V, RecordIndexOf(V, 1));
    EXPECT_TRUE(MarkShown(V, RecordIndexOf(V, 2)));  // locked: still marked
    EXPECT_TRUE(MarkShown(V, RecordIndexOf(V, 1)));
    ClickButton(Form, "bOK");
  });
  auto Lock = [](TgarSelectDialog* D, TgarGridDBDataController* C, int R) {
    // A key that is no number becomes 0, which is none of the hotels, so only hotel 2 is locked.
    if (VarToIntDef(C->GetRecordKey(R), 0) == 2) D->SetLockedState(C, R, true);
  };
  EXPECT_TRUE(ExecuteDBSelectDialogEx(DialogClass(), {MakeDBSelectDialogStoreParam(Picks, "HotelId", "Name")}, 0,
                                      nullptr, nullptr, Lock, Variant()));
  // Hotel 2 stays through its lock and 1 joins it; had the click on 2 worked, only 1 would be
  // left.
  EXPECT_EQ(StoredPicks(), (std::vector<int>{1, 2}));
}

TEST_F(TSelectFixture, TheMarkButtonsMarkTheSelectedRows) {
  TModalAnswer Answer([&](TpulForm& Form) {
    TgarGridDBTableView* V = HotelsView(Form);
    // The selected rows and the marks are separate things: the buttons turn the first into the
    // second. The selection is emptied so that only the rows chosen here are marked.
    V->selectionModel()->clearSelection();
    for (int Id : {4, 5}) V->selectionModel()->select(V->DataController()->IndexOfRecord(RecordIndexOf(V, Id)),
                                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ClickButton(Form, "bSelect");
    EXPECT_TRUE(MarkShown(V, RecordIndexOf(V, 5)));
    // Select adds to what is already selected, so without clearing, hotels 4 and 5 would lose
    // their marks together with 2.
    V->selectionModel()->clearSelection();
    V->selectionModel()->select(V->DataController()->IndexOfRecord(RecordIndexOf(V, 2)),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ClickButton(Form, "bDeselect");
    EXPECT_FALSE(MarkShown(V, RecordIndexOf(V, 2)));
    // Nothing marked: OK is disabled.
    V->selectionModel()->clearSelection();
    for (int Id : {4, 5}) V->selectionModel()->select(V->DataController()->IndexOfRecord(RecordIndexOf(V, Id)),
                                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Traced through the test, the marks go from {2} to {2, 4, 5}, then {4, 5}, and now to none.
    ClickButton(Form, "bDeselect");
    // The default options let OK close the dialog with nothing marked (the store is emptied).
    EXPECT_FALSE(AsDialog(Form)->HasSelection());
    ClickButton(Form, "bCancel");
  });
  EXPECT_FALSE(ExecuteDBSelectDialog(DialogClass(), Picks, "HotelId", "Name", nullptr, nullptr, nullptr));
}

TEST_F(TSelectFixture, WithoutEmptyChoicesOkNeedsAMark) {
  TModalAnswer Answer([&](TpulForm& Form) {
    TgarGridDBTableView* V = HotelsView(Form);
    auto* Ok = Form.findChild<QPushButton*>("bOK");
    ClickMark(V, RecordIndexOf(V, 2));  // the stored one, now unmarked: nothing left
    UpdateActionsOf(&Form);
    // The button is asked directly and not through ClickButton, which would fail on a disabled
    // one.
    EXPECT_FALSE(Ok->isEnabled());
    ClickMark(V, RecordIndexOf(V, 1));
    ClickButton(Form, "bOK");
  });
  // A dialog like the fixture's, with one option changed. It is built by hand because the option
  // has to be taken away, not added.
  auto Strict = [this](QWidget* Owner) -> TgarDBSelectDialog* {
    struct TStrict : TTestSelectDialog {
      using TTestSelectDialog::TTestSelectDialog;
      // Clears the one bit and leaves the other options as the base class gives them.
      uint16_t GetSelectOptions() override { return TTestSelectDialog::GetSelectOptions() & ~sdoAllowEmpty; }
    };
    return new TStrict(Owner, &HotelSource, nullptr, 0, false);
  };
  EXPECT_TRUE(ExecuteDBSelectDialog(Strict, Picks, "HotelId", "Name", nullptr, nullptr, nullptr));
  EXPECT_EQ(StoredPicks(), (std::vector<int>{1}));
}

TEST_F(TSelectFixture, FlaggedRecordsAreOfferedOnlyWhenStored) {
  // Hotel 4 is closed (flagged). Not in the store: not offered.
  {
    TModalAnswer Answer([&](TpulForm& Form) {
      TgarGridDBTableView* V = HotelsView(Form);
      // The record is loaded but has no row; the count below confirms that four of the five hotels
      // are offered.
      EXPECT_FALSE(V->DataController()->IndexOfRecord(RecordIndexOf(V, 4)).isValid());
      EXPECT_EQ(V->DataController()->rowCount(), 4);
      ClickButton(Form, "bCancel");
    });
    ExecuteDBSelectDialog(DialogClass(false, 0, true), Picks, "HotelId", "Name", nullptr, nullptr, nullptr);
  }
  // In the store: offered and marked.
  ASSERT_TRUE(Order->Edit());
  ASSERT_TRUE(Picks->New());
  // Only the key is filled in: it alone decides that a closed hotel is offered.
  Picks->GetDataSet()->FieldByName("HotelId")->SetAsInteger(4);
  // The pick is applied before its order, so that the order already contains it when it is saved.
  ASSERT_TRUE(Picks->Apply());
  ASSERT_TRUE(Order->Apply());
  {
    TModalAnswer Answer([&](TpulForm& Form) {
      TgarGridDBTableView* V = HotelsView(Form);
      EXPECT_TRUE(V->DataController()->IndexOfRecord(RecordIndexOf(V, 4)).isValid());
      EXPECT_TRUE(MarkShown(V, RecordIndexOf(V, 4)));
      ClickButton(Form, "bCancel");
    });
    ExecuteDBSelectDialog(DialogClass(false, 0, true), Picks, "HotelId", "Name", nullptr, nullptr, nullptr);
  }
}

TEST_F(TSelectFixture, PickingOneValueStartsOnItAndAnswersTheFocusedKey) {
  // The variable goes both ways: its key decides where the dialog opens, and OK puts the focused
  // key into it.
  Variant Value(3);
  TModalAnswer Answer([&](TpulForm& Form) {
    TgarGridDBTableView* V = HotelsView(Form);
    EXPECT_EQ(Form.windowTitle().toStdString(), "Выбор гостиницы");
    EXPECT_FALSE(Form.findChild<QPushButton*>("bSelect")->isVisible());
    EXPECT_EQ(V->FocusedRecordIndex(), RecordIndexOf(V, 3));
    // Focus alone makes the choice here. Nothing is marked, which is also why the mark buttons are
    // hidden.
    V->FocusRecord(RecordIndexOf(V, 5));
    ClickButton(Form, "bOK");
  });
  EXPECT_TRUE(ExecuteSelectValueDialog(DialogClass(), Value, Variant(), nullptr, nullptr));
  EXPECT_EQ(Value.AsInteger(), 5);
  // Cancel leaves the value.
  TModalAnswer Cancel([&](TpulForm& Form) { ClickButton(Form, "bCancel"); });
  // The dialog now starts on 5, the value picked before, and leaving it must not touch that.
  EXPECT_FALSE(ExecuteSelectValueDialog(DialogClass(), Value, Variant(), nullptr, nullptr));
  EXPECT_EQ(Value.AsInteger(), 5);
}

TEST_F(TSelectFixture, AFilterArrayOffersOnlyItsKeys) {
  const struct {
    Variant Keys;
    std::vector<int> Offered;
  } Cases[] = {{Variant(2), {2}}, {VarArrayOf({Variant(5), Variant(1)}), {1, 5}}};
  for (const auto& C : Cases) {
    Variant Value;
    TModalAnswer Answer([&](TpulForm& Form) {
      TgarGridDBTableView* V = HotelsView(Form);
      std::vector<int> Shown;
      for (int Id = 1; Id <= 5; ++Id)
        if (V->DataController()->IndexOfRecord(RecordIndexOf(V, Id)).isValid()) Shown.push_back(Id);
      EXPECT_EQ(Shown, C.Offered);
      ClickButton(Form, "bOK");
    });
    EXPECT_TRUE(ExecuteFilteredSelectValueDialog(DialogClass(true), Value, C.Keys, nullptr, nullptr, Variant()));
    // The value starts out empty, so the dialog stands on its first row and OK answers that one: 1
    // for the array, although 5 comes first in it.
    EXPECT_EQ(Value.AsInteger(), C.Offered.front());
  }
}

TEST_F(TSelectFixture, ParametersAreNamedOnce) {
  // The factory is called directly and without an owner: no dialog is shown, only its parameters
  // are used, and the pointer here frees it.
  std::unique_ptr<TgarDBSelectDialog> D(DialogClass()(nullptr));
  D->SetParams(Variant());
  EXPECT_FALSE(D->HasParam("FilterArray"));
  D->SetParams(Variant::Null());
  EXPECT_FALSE(D->HasParam("anything"));
  // Parameters form a chain: each MakeSelectParam takes the rest as its last argument and a
  // MakeLast... call ends it. Names are found whatever their case.
  D->SetParams(MakeSelectParam("Alpha", Variant(1), MakeLastSelectParam("Beta", Variant("два"))));
  EXPECT_TRUE(D->HasParam("ALPHA"));
  EXPECT_EQ(VarToStr(D->GetParam("beta")), "два");
  int Object = 7;
  D->SetParams(MakeLastSelectObjectParam("Obj", &Object));
  EXPECT_EQ(D->GetParamObject("obj"), &Object);
  try {
    // Since case doesn't count, "Alpha" and "alpha" are the same name. The message quotes the
    // repeated one as it was written, in small letters.
    D->SetParams(MakeSelectParam("Alpha", Variant(1), MakeLastSelectParam("alpha", Variant(2))));
    // Reached only if the repeated name was accepted.
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Повторяющиеся название параметра alpha");
  }
}

TEST_F(TSelectFixture, HiddenMarksAreDroppedButStoredOnesStay) {
  TModalAnswer Answer([&](TpulForm& Form) {
    TgarGridSelectDialog* D = AsDialog(Form);
    TgarGridDBTableView* V = HotelsView(Form);
    ClickMark(V, RecordIndexOf(V, 1));
    // A filter that leaves only Egypt: hotel 1 (new mark) and 2 (stored) are filtered out.
    V->DataController()->SetColumnFilter(V->DataController()->ColumnByName("clCountry"), {"Египет"});
    D->UnmarkHiddenRecords();
    // Hotel 1 was marked in this dialog and is now out of sight, so its mark goes.
    EXPECT_FALSE(D->IsMarked(V->DataController(), RecordIndexOf(V, 1)));
    EXPECT_FALSE(V->DataController()->IndexOfRecord(RecordIndexOf(V, 1)).isValid());
    // Hotel 2 is hidden just the same but came from the store. Without its mark, OK would delete a
    // stored pick the user can't see.
    EXPECT_TRUE(D->IsMarked(V->DataController(), RecordIndexOf(V, 2)));
    ClickButton(Form, "bCancel");
  });
  ExecuteDBSelectDialog(DialogClass(), Picks, "HotelId", "Name", nullptr, nullptr, nullptr);
}

TEST_F(TSelectFixture, AStoreThatCannotBeSavedOpensNoDialog) {
  ASSERT_TRUE(Order->Edit());
  // The new pick is still being edited, so the dialog has to save it before it can work on the
  // store.
  ASSERT_TRUE(Picks->New());
  // The editor refuses to save the pick.
  Picks->AddValidateHandler(this, [](TpulCustomDataFrame*, TDataSet*, bool& Valid) { Valid = false; });
  int Shown = 0;
  TModalAnswer Answer([&](TpulForm&) { ++Shown; });
  // The refused save ends the whole call with EAbort and not with a false answer, which would look
  // like Cancel.
  EXPECT_THROW(ExecuteDBSelectDialog(DialogClass(), Picks, "HotelId", "Name", nullptr, nullptr, nullptr), EAbort);
  EXPECT_EQ(Shown, 0);
}

TEST_F(TSelectFixture, RenderOfTheSelectDialog) {
  TModalAnswer Answer([&](TpulForm& Form) {
    TgarGridDBTableView* V = HotelsView(Form);
    V->ExpandMasterRecord(RecordIndexOf(V, 1), true);
    ClickMark(V, RecordIndexOf(V, 5));
    // The expanded rooms and the new mark have to be laid out before the picture is taken. Only
    // its existence is checked, not what it looks like.
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&Form, "SelectDialog").empty());
    ClickButton(Form, "bCancel");
  });
  ExecuteDBSelectDialog(DialogClass(true), Picks, "HotelId", "Name", nullptr, nullptr, nullptr);
}

TEST_F(TSelectFixture, ALookupEditorOffersWhatItsListOffers) {
  TgarLookupComboBox Box;
  TgarLookupComboBoxProperties* P = Box.GetProperties();
  P->SetListSource(&HotelSource);
  P->SetKeyFieldNames("Id");
  P->SetListFieldNames("Name");
  // The editor's list leaves out the closed hotels.
  Box.OnInitPopup = [](TgarCustomDropDownEdit* Sender) {
    auto* L = static_cast<TgarCustomLookupComboBox*>(Sender);
    TgarGridDBDataController* List = L->ListView()->DataController();
    List->RecordFilter = [](TgarGridDBDataController* C, int R) {
      // An empty Closed counts as open, so such a hotel stays on offer; the expected list below
      // uses the same default.
      return !VarToBoolDef(C->GetFieldValue(R, C->DataSet()->FieldByName("Closed")), false);
    };
    List->Rebuild();
  };
  Box.SetEditValue(Variant(1));
  std::vector<int> Offered;
  TModalAnswer Answer([&](TpulForm& Form) {
    TgarGridDBTableView* V = HotelsView(Form);
    for (int Id = 1; Id <= 5; ++Id)
      if (V->DataController()->IndexOfRecord(RecordIndexOf(V, Id)).isValid()) Offered.push_back(Id);
    EXPECT_EQ(V->FocusedRecordIndex(), RecordIndexOf(V, 1));
    // The last offered hotel is taken, as the dialog already stands on 1 and an OK there would not
    // show that the editor received a new value.
    V->FocusRecord(RecordIndexOf(V, Offered.back()));
    ClickButton(Form, "bOK");
  });
  EXPECT_TRUE(ExecuteLookupSelectDialogSimple(DialogClass(true), &Box, nullptr));
  std::vector<int> Open;
  // What should be offered is worked out from the table itself, without the editor or the dialog:
  // with hotel 4 closed that is 1, 2, 3 and 5, so the editor ends up with 5.
  for (int Id = 1; Id <= 5; ++Id)
    if (!VarToBoolDef(Hotels.Lookup("Id", Variant(Id), "Closed"), false)) Open.push_back(Id);
  EXPECT_EQ(Offered, Open);
  EXPECT_EQ(Box.EditValue().AsInteger(), Open.back());
  // Cancel keeps the value.
  TModalAnswer Cancel([&](TpulForm& Form) { ClickButton(Form, "bCancel"); });
  EXPECT_FALSE(ExecuteLookupSelectDialog(DialogClass(true), &Box, Variant(), nullptr, nullptr));
  EXPECT_EQ(Box.EditValue().AsInteger(), Open.back());
}
