// The data frame: its state machine, actions and the order in which it walks the tree.
#include <gtest/gtest.h>

#include "clientdata/tests/TestDataSet.h"
#include "clientdata/pulDataFrame.h"

namespace {

using S = TpulDataFrameState;
using A = TpulDataFrameAction;

// Rows are FirstId to FirstId + 2, so TFrameTable(10) holds 10 "r10", 11 "r11" and 12 "r12". Tests
// that count rows start from these three.
struct TFrameTable : TTestDataSet {
  explicit TFrameTable(int FirstId = 1) {
    AddColumn("Id", ftInteger, 0, false, pfInKey);
    AddColumn("Name", ftString, 20);
    for (int i = 0; i < 3; ++i) AddRow({Variant(FirstId + i), Variant("r" + std::to_string(FirstId + i))});
  }
};

// Names stand in the order of the enum and are picked by its number, without a range check. A
// state added to the enum needs its name at the same index, or the logged texts shift.
std::string StateName(S s) {
  static const char* names[] = {"Inactive", "Browse", "Edit", "New", "Copy", "Delete", "Refreshing",
                                "Copying", "ModifyPrepared", "Applied", "Deleted", "DeletedByOther", "Closing"};
  return names[int(s)];
}

// Writes its events as text into a log shared by the frames of a test, so their order across the
// tree can be compared. Log is not owned and must outlive the frame, which is why tests declare it
// first. A test that assigns its own handler replaces the logging one for that event.
struct Frame : TpulCustomDataFrame {
  std::vector<std::string>* Log;
  int FirstId;
  // With ReopenOnOpen set, an already active dataset is refilled from RowsAfterReopen. The first
  // opening is not affected, because the dataset is not active yet.
  bool ReopenOnOpen = false;
  std::vector<int> RowsAfterReopen;
  bool FailPost = false;

  Frame(const std::string& Name, std::vector<std::string>* L, int First = 1) : Log(L), FirstId(First) {
    SetName(Name);
    // Inside the constructor the parameter Name hides the method, hence this->Name(). The name is
    // read when the event fires, not when the handler is set.
    OnOpen = [this](TpulCustomDataFrame*, S s, TDataSet*) { Log->push_back(this->Name() + ".Open(" + StateName(s) + ")"); };
    OnEdit = [this](TpulCustomDataFrame*, TDataSet*) { Log->push_back(this->Name() + ".Edit"); };
    OnNew = [this](TpulCustomDataFrame*, TDataSet*) { Log->push_back(this->Name() + ".New"); };
    OnCancel = [this](TpulCustomDataFrame*, TDataSet*) { Log->push_back(this->Name() + ".Cancel"); };
    OnApplied = [this](TpulCustomDataFrame*, TDataSet*) { Log->push_back(this->Name() + ".Applied"); };
    OnRecordDiscarded = [this](TpulCustomDataFrame*, TDataSet*) { Log->push_back(this->Name() + ".Discarded"); };
    // State changes are logged with "=" and events with ".", so "F=Applied" is the state and
    // "F.Applied" the OnApplied handler.
    OnChangeState = [this](TpulCustomDataFrame*, S s, TDataSet*) { Log->push_back(this->Name() + "=" + StateName(s)); };
  }
  TFrameTable& Data() { return *static_cast<TFrameTable*>(GetDataSet()); }

protected:
  std::unique_ptr<TDataSet> CreateDataSet() override {
    auto t = std::make_unique<TFrameTable>(FirstId);
    t->SetName(Name() + "DataSet");
    return t;
  }
  // Replacing the rows between Close and Open leaves the dataset on the first new row, so finding
  // the earlier record again is up to the frame. Returning true reports the reopen as successful.
  bool OpenDataSet(S State, bool Reopen) override {
    if (ReopenOnOpen && GetDataSet()->Active()) {
      // Another user changed the data: the reopen brings the rows the server has now.
      Data().Close();
      Data().Rows.clear();
      for (int id : RowsAfterReopen) Data().AddRow({Variant(id), Variant("x")});
      Data().Open();
      return true;
    }
    return TpulCustomDataFrame::OpenDataSet(State, Reopen);
  }
  void DoPost() override {
    // Thrown before the base post, so nothing is written and the record stays in edit.
    if (FailPost) throw EDatabaseError("отказ");
    TpulCustomDataFrame::DoPost();
  }
};

bool Has(const std::vector<std::string>& Log, const std::string& Entry) {
  return std::find(Log.begin(), Log.end(), Entry) != Log.end();
}

// A missing entry gives Log.size(), which is larger than any real index.
size_t IndexOf(const std::vector<std::string>& Log, const std::string& Entry) {
  return size_t(std::find(Log.begin(), Log.end(), Entry) - Log.begin());
}

}  // namespace

TEST(DataFrame, OpenFromAnyFrameOpensTheRootTree) {
  std::vector<std::string> log;
  Frame root("Root", &log);
  Frame* detail = static_cast<Frame*>(root.AddDetailFrame(std::make_unique<Frame>("Detail", &log, 10)));
  // The call is made on the detail, yet the root opens too, and before it: a detail's rows belong
  // to a master record that must be there first.
  EXPECT_TRUE(detail->Open());
  EXPECT_EQ(root.State(), S::dsBrowse);
  EXPECT_EQ(detail->State(), S::dsBrowse);
  EXPECT_LT(IndexOf(log, "Root.Open(Browse)"), IndexOf(log, "Detail.Open(Browse)"));
  log.clear();
  EXPECT_TRUE(root.Open());
  EXPECT_TRUE(log.empty());  // already open: no events
  EXPECT_TRUE(root.Close());
  EXPECT_EQ(detail->State(), S::dsInactive);
  // Closing a closed frame succeeds and does nothing more.
  EXPECT_TRUE(root.Close());
  EXPECT_EQ(root.GetDetailFrameCount(), 1);
  // Indexes start at 0, so with one detail 1 is already out of range.
  EXPECT_THROW(root.GetDetailFrame(1), EListError);
}

TEST(DataFrame, ReentrantOpenAndErrorPrefix) {
  std::vector<std::string> log;
  Frame f("Tours", &log);
  f.SetOwnerClassName("TfrmTourList");
  // The handler runs while the outer Open is still in progress, so its own Open raises, and the
  // error passes out through the outer call.
  f.OnOpen = [&](TpulCustomDataFrame* s, S, TDataSet*) { s->Open(); };
  try {
    f.Open();
    FAIL();
  } catch (const Exception& e) {
    // The prefix is the owner class without its leading T, then the frame name: "TfrmTourList" and
    // "Tours" give "frmTourList.Tours". A frame without a name shows its class in brackets
    // instead, as below.
    EXPECT_STREQ(e.what(), "frmTourList.Tours: Обнаружена повторная попытка открыть фрейм данных, открытие которого еще не было завершено");
  }
  Frame unnamed("", &log);
  try {
    unnamed.CheckActive();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "[TpulCustomDataFrame]: Фрейм данных не был открыт");
  }
}

TEST(DataFrame, EditValidateApply) {
  std::vector<std::string> log;
  Frame f("F", &log);
  f.Open();
  bool valid = false;
  // The handler reads valid by reference, so changing the variable later switches the answer
  // without a new handler.
  f.OnValidate = [&](TpulCustomDataFrame*, TDataSet*, bool& v) { v = valid; };
  ASSERT_TRUE(f.Edit());
  EXPECT_EQ(f.State(), S::dsEdit);
  EXPECT_EQ(f.Data().State(), dsEdit);
  f.Data().FieldByName("Name")->SetAsString("новое");
  EXPECT_TRUE(f.IsModified());
  EXPECT_FALSE(f.Apply());  // refused by validation: still editing
  EXPECT_EQ(f.State(), S::dsEdit);
  valid = true;
  log.clear();
  EXPECT_TRUE(f.Apply());
  // OnApplied runs before the state becomes Applied, and Browse comes last. The exact comparison
  // also fails on any extra event.
  EXPECT_EQ(log, (std::vector<std::string>{"F.Applied", "F=Applied", "F=Browse"}));
  EXPECT_EQ(f.Data().Rows[0].Values[1].AsString(), "новое");

  // Edit on an editing frame whose dataset went back to browse only re-enters the dataset edit.
  ASSERT_TRUE(f.Edit());
  // Posting directly on the dataset goes round the frame: the frame remains in dsEdit while its
  // dataset is back in browse.
  f.Data().Post();
  EXPECT_TRUE(f.Edit());
  EXPECT_EQ(f.Data().State(), dsEdit);
  f.Cancel();
  EXPECT_EQ(f.State(), S::dsBrowse);
}

TEST(DataFrame, ActionsRefusedAndDenied) {
  std::vector<std::string> log;
  Frame root("Root", &log);
  Frame* detail = static_cast<Frame*>(root.AddDetailFrame(std::make_unique<Frame>("Detail", &log, 10)));
  root.Open();
  int denied = 0;
  root.OnDenyAction = [&](TpulCustomDataFrame*, A a, TDataSet*, bool& allow) {
    // Only copying is counted, so a refusal of another action cannot disturb the expected 1. The
    // allow flag arrives as false, and leaving it alone keeps the refusal.
    if (a == A::daCopy) ++denied;
    EXPECT_FALSE(allow);
  };
  EXPECT_FALSE(root.Copy());  // default actions (23) leave copying out
  EXPECT_EQ(denied, 1);
  EXPECT_EQ(root.AllowedActions(), 23);

  // The effective actions of a detail are those that both it and its master allow. First the root
  // narrows the detail to viewing; then, with the root back at its defaults, the detail's own mask
  // leaves viewing and editing and so refuses New.
  root.SetAllowedActions(ActionBit(A::daView));
  EXPECT_EQ(detail->GetEffectiveAllowedActions(), ActionBit(A::daView));
  EXPECT_FALSE(detail->Edit());
  root.SetAllowedActions(DefaultAllowedActions);
  detail->SetAllowedActions(ActionBit(A::daView) | ActionBit(A::daEdit));
  EXPECT_FALSE(detail->New());
  ASSERT_TRUE(detail->Edit());
  EXPECT_EQ(root.State(), S::dsEdit);  // the master went into editing above it
  EXPECT_EQ(detail->GetEffectiveAllowedActions(), ActionBit(A::daView) | ActionBit(A::daEdit));
  // Cancelling the master also ends the edit of the detail below it.
  root.Cancel();
  EXPECT_EQ(detail->State(), S::dsBrowse);
  EXPECT_EQ(root.State(), S::dsBrowse);
}

TEST(DataFrame, NewOnDetailNotifiesInOrder) {
  std::vector<std::string> log;
  Frame root("Root", &log);
  Frame* detail = static_cast<Frame*>(root.AddDetailFrame(std::make_unique<Frame>("Detail", &log, 10)));
  root.Open();
  log.clear();
  // The root has to be in editing before its detail can take a new record, so the log shows
  // Root.Edit ahead of Detail.Open(New), and the detail's own New event closes the sequence.
  ASSERT_TRUE(detail->New());
  EXPECT_EQ(detail->State(), S::dsNew);
  EXPECT_EQ(root.State(), S::dsEdit);
  EXPECT_TRUE(Has(log, "Root.Open(Edit)"));
  EXPECT_LT(IndexOf(log, "Root.Edit"), IndexOf(log, "Detail.Open(New)"));
  EXPECT_EQ(log.back(), "Detail.New");
  EXPECT_EQ(detail->Data().State(), dsInsert);
  detail->Data().FieldByName("Id")->SetAsInteger(99);

  // Deleting a new record drops it through Cancel, without asking OnDelete.
  bool asked = false;
  detail->OnDelete = [&](TpulCustomDataFrame*, TDataSet*, bool&) { asked = true; };
  // The new record was never posted, so the table still has its three rows afterwards, even though
  // Id had been set to 99.
  EXPECT_TRUE(detail->Delete());
  EXPECT_FALSE(asked);
  EXPECT_EQ(detail->Data().Rows.size(), 3u);
  EXPECT_EQ(detail->State(), S::dsBrowse);
}

TEST(DataFrame, NewAppliesAnEditingFrameFirst) {
  std::vector<std::string> log;
  Frame f("F", &log);
  f.Open();
  ASSERT_TRUE(f.Edit());
  // New first applies the pending edit. While this handler refuses, New returns false, the dataset
  // stays in edit and no row is added.
  f.OnApply = [](TpulCustomDataFrame*, TDataSet*, bool& allow) { allow = false; };
  EXPECT_FALSE(f.New());
  EXPECT_EQ(f.Data().State(), dsEdit);
  EXPECT_EQ(f.Data().Rows.size(), 3u);
  // With the refusal gone, New applies the old edit and begins the insert; the later Apply posts
  // it as the fourth row.
  f.OnApply = nullptr;
  EXPECT_TRUE(f.New());
  f.Data().FieldByName("Id")->SetAsInteger(4);
  EXPECT_TRUE(f.Apply());
  EXPECT_EQ(f.Data().Rows.size(), 4u);
}

TEST(DataFrame, PostFailureKeepsEditingAndAppliedErrorEndsInBrowse) {
  std::vector<std::string> log;
  Frame f("F", &log);
  f.Open();
  ASSERT_TRUE(f.Edit());
  // Two failures on either side of the post. An error in the post itself leaves the frame in
  // dsEdit, so Apply can be called again. An error in OnApplied comes after the record was
  // written, so the frame goes on to browse although the exception still reaches the caller.
  f.FailPost = true;
  EXPECT_THROW(f.Apply(), EDatabaseError);
  EXPECT_EQ(f.State(), S::dsEdit);
  f.FailPost = false;
  f.OnApplied = [](TpulCustomDataFrame*, TDataSet*) { throw Exception("сбой"); };
  EXPECT_THROW(f.Apply(), Exception);
  EXPECT_EQ(f.State(), S::dsBrowse);
}

TEST(DataFrame, EditOfARecordDeletedByAnotherUser) {
  std::vector<std::string> log;
  Frame f("F", &log);
  f.Open();
  f.ReopenOnOpen = true;
  // Edit reopens the data before it starts editing. The frame stood on record 1, which the new
  // rows no longer contain, so Edit returns false and reports the record as discarded instead of
  // editing record 2 in its place.
  f.RowsAfterReopen = {2, 3};  // record 1 is gone
  log.clear();
  EXPECT_FALSE(f.Edit());
  EXPECT_TRUE(Has(log, "F=DeletedByOther"));
  EXPECT_TRUE(Has(log, "F.Discarded"));
  EXPECT_EQ(f.State(), S::dsBrowse);
}

TEST(DataFrame, DeleteCopyRefreshAndClose) {
  std::vector<std::string> log;
  Frame root("Root", &log);
  Frame* detail = static_cast<Frame*>(root.AddDetailFrame(std::make_unique<Frame>("Detail", &log, 10)));
  root.Open();
  // Moving off the first record matters: a reopen alone would land on Id 1, so finding 2 shows
  // that the position was restored.
  root.Data().Next();
  detail->Data().Last();
  EXPECT_TRUE(root.Refresh());
  EXPECT_EQ(root.Data().FieldByName("Id")->AsInteger(), 2);  // the position survives the reopen

  root.SetAllowedActions(DefaultAllowedActions | ActionBit(A::daCopy));
  // The copy is already a stored row while the frame is in dsCopy: the count goes from 3 to 4.
  // Cancel therefore has to delete that row and not merely drop an unposted edit.
  ASSERT_TRUE(root.Copy());
  EXPECT_EQ(root.State(), S::dsCopy);
  EXPECT_EQ(root.Data().Rows.size(), 4u);
  root.Cancel();  // the unwanted copy goes again
  EXPECT_EQ(root.Data().Rows.size(), 3u);

  log.clear();
  // Deleting a detail record counts as a change to the master's document, so the root goes into
  // dsEdit. That is why the Refresh that follows is refused.
  ASSERT_TRUE(detail->Delete());
  EXPECT_EQ(detail->Data().Rows.size(), 2u);
  EXPECT_TRUE(Has(log, "Detail=Deleted"));
  EXPECT_EQ(root.State(), S::dsEdit);
  try {
    root.Refresh();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Root: Фрейм данных не должен находиться в состоянии редактирования или создания нового документа");
  }
  // Closing the root with pending edits: OnCancel runs, the records are not cancelled first.
  root.Data().FieldByName("Name")->SetAsString("x");
  log.clear();
  EXPECT_TRUE(root.Close());
  EXPECT_TRUE(Has(log, "Root.Cancel"));
  EXPECT_EQ(root.State(), S::dsInactive);
  EXPECT_FALSE(root.Data().Active());
}

TEST(DataFrame, TemplatesLinksAndRegistries) {
  std::vector<std::string> log;
  Frame tmpl("Tmpl", &log);
  tmpl.SetCaption("Туры");
  std::vector<std::string> order;
  // The sender is the frame that uses the template, not the template itself, so both entries end
  // in "F". The template's handler runs before the frame's own.
  tmpl.OnEdit = [&](TpulCustomDataFrame* s, TDataSet*) { order.push_back("template:" + s->Name()); };
  Frame f("F", &log);
  f.SetTemplate(&tmpl);
  EXPECT_EQ(f.Caption(), "Туры");
  f.OnEdit = [&](TpulCustomDataFrame* s, TDataSet*) { order.push_back("own:" + s->Name()); };
  f.Open();
  f.Edit();
  EXPECT_EQ(order, (std::vector<std::string>{"template:F", "own:F"}));
  f.Cancel();
  // f already takes tmpl as its template, so the reverse would make a loop.
  EXPECT_THROW(tmpl.SetTemplate(&f), Exception);  // cycle

  Frame other("Other", &log);
  Frame linked("Linked", &log);
  linked.SetLinkedFrame(&other);
  EXPECT_EQ(other.GetLinkingFrameCount(), 1);
  try {
    // Links are checked for loops as well, with the same message that templates use.
    other.SetLinkedFrame(&linked);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Other: Невозможна циклическая ссылка на шаблон фрейма данных");
  }

  int changes = 0;
  // The address of the counter is the key by which the handler is removed later. Setting the
  // caption inside the handler changes the frame again, but handlers are not run again during
  // their own pass, so the count stays at 1.
  f.AddChangeHandler(&changes, [&](TpulCustomDataFrame* s) {
    ++changes;
    s->SetCaption("changed by handler");  // no second pass
  });
  f.SetCaption("Новое");
  EXPECT_EQ(changes, 1);
  f.RemoveChangeHandler(&changes);

  int refreshes = 0;
  f.AddBeforeRefreshHandler(&refreshes, [&](TpulCustomDataFrame*) { ++refreshes; });
  // A second registration under the same key does not add a second call here, unlike with change
  // and validate handlers.
  f.AddBeforeRefreshHandler(&refreshes, [&](TpulCustomDataFrame*) { ++refreshes; });
  f.Refresh();
  EXPECT_EQ(refreshes, 1);

  // Field names are separated by semicolons, and their values are joined with a comma and a space:
  // row 1 gives "1, r1".
  f.SetIdentityFieldName("Id;Name");
  std::string text;
  f.GetIdentityText(text);
  EXPECT_EQ(text, "1, r1");
  // An empty link is accepted, meaning none. Otherwise it takes the form owner.frame: "frTours"
  // fails for lack of a dot, "1a.b" because a name may not begin with a digit.
  EXPECT_NO_THROW(TpulCustomDataFrame::CheckDesignLinkFormat("", &f));
  EXPECT_NO_THROW(TpulCustomDataFrame::CheckDesignLinkFormat("TfrmTours.frTours", &f));
  EXPECT_THROW(TpulCustomDataFrame::CheckDesignLinkFormat("frTours", &f), Exception);
  EXPECT_THROW(TpulCustomDataFrame::CheckDesignLinkFormat("1a.b", &f), Exception);
}

TEST(DataFrame, StateForUpdateBringsTheEditBack) {
  std::vector<std::string> log;
  Frame f("F", &log);
  f.Open();
  f.Data().Next();
  ASSERT_TRUE(f.Edit());
  // Saving takes the dataset out of edit and marks the change as internal, so code may move or
  // change it freely. Restoring goes back to the saved record, Id 2 here although First moved to
  // 1, re-enters the edit, clears the mark and empties the saved pointer. The two calls therefore
  // belong together.
  auto saved = TpulCustomDataFrame::SaveFrameStateForUpdate(&f);
  EXPECT_TRUE(f.IsInternalChange());
  EXPECT_EQ(f.Data().State(), dsBrowse);
  f.Data().First();
  TpulCustomDataFrame::RestoreFrameStateAfterUpdate(&f, saved);
  EXPECT_FALSE(saved);
  EXPECT_FALSE(f.IsInternalChange());
  EXPECT_EQ(f.Data().State(), dsEdit);
  EXPECT_EQ(f.Data().FieldByName("Id")->AsInteger(), 2);
  f.Cancel();

  ASSERT_TRUE(f.Edit());
  saved = TpulCustomDataFrame::SaveFrameStateForUpdate(&f);
  // With the saved record gone there is nothing to return to, so the restore reports it in the
  // same way as a deletion by another user.
  f.Data().Delete();  // the update removed the edited record
  log.clear();
  TpulCustomDataFrame::RestoreFrameStateAfterUpdate(&f, saved);
  EXPECT_TRUE(Has(log, "F=DeletedByOther"));
  EXPECT_TRUE(Has(log, "F.Discarded"));
}
