// User columns and user-info providers: a grid column holding a user GUID shows the user's name
// (the description when the name is empty) and name and description as the hint; providers read
// and write the three values in a dataset, a data frame and a record.
#include <QApplication>
#include <QModelIndex>
#include <gtest/gtest.h>

#include <memory>

#include "controls/select/tests/TestUsers.h"
#include "clientdata/DB.h"
#include "framework/tests/TestServer.h"
#include "controls/grid/garCustomEdit.h"
#include "framework/garDataFrame.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridDBDataController.h"
#include "framework/select/garUserGridClmn.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"

namespace {


// A multi-language text in Russian (no entry for an empty text).
Variant ML(const char* Text) {
  // The result starts as Null and stays Null for "", so an empty text is stored as no value at
  // all. Text itself must not be a null pointer, because its first character is read; DefineUsers
  // skips null texts before calling.
  Variant V = Variant::Null();
  if (*Text) SetMLText(V, LanguageCodeToId("RUS"), Utf8ToWide(Text));
  return V;
}

// Reads back what ML stored, as UTF-8, so that results can be compared with the literals here.
std::string Russian(const Variant& V) { return WideToUtf8(GetMLText(V, LanguageCodeToId("RUS"))); }

// Fills a dataset with the four cases the tests rely on: name and description, description only,
// name only, no user. Ids start at 1 and record indexes at 0, so Id 2 (Petrov) is record 1. The
// tests depend on this order, so add new rows at the end.
void DefineUsers(TpulClientDataSet& D) {
  D.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  D.FieldDefs().Add("userguid", ftString, 38);
  D.AddMultiLanguageFieldDef("ugName", 40, false);
  D.AddMultiLanguageFieldDef("ugDescription", 40, false);
  D.CreateDataSet();
  // A null pointer leaves the field untouched, while "" goes through ML and writes Null.
  const struct {
    int Id;
    const char *Guid, *Name, *Description;
  } Rows[] = {{1, Ivanov, "Иванов И.И.", "Менеджер"}, {2, Petrov, "", "Кассир"}, {3, Ivanov, "Иванов И.И.", ""}, {4, nullptr, nullptr, nullptr}};
  for (const auto& R : Rows) {
    D.Append();
    D.FieldByName("Id")->SetAsInteger(R.Id);
    if (R.Guid) D.FieldByName("userguid")->SetAsString(R.Guid);
    if (R.Name) D.FieldByName("ugName")->SetAsVariant(ML(R.Name));
    if (R.Description) D.FieldByName("ugDescription")->SetAsVariant(ML(R.Description));
    D.Post();
  }
  // Folds the logged inserts into the data, so the four rows count as loaded records and not as
  // pending changes.
  D.MergeChangeLog();
}

// A data controller over the four users, without a view. Members are destroyed in reverse order,
// the controller first and the dataset last.
struct UserColumns : ::testing::Test {
  TpulClientDataSet Data;
  TDataSource Source;
  TgarGridDBDataController Grid;
  void SetUp() override {
    DefineUsers(Data);
    Source.SetDataSet(&Data);
    Grid.SetDataSource(&Source);
  }
  // Unlinks the source while both it and the dataset still exist.
  void TearDown() override { Source.SetDataSet(nullptr); }
};

}  // namespace

// Follows one cover from display to button to removal. The text is the name, or the description
// when the name is empty. The hint joins both with "\r\n" and drops the separator only when the
// description is empty, so record 1 gives "" + "\r\n" + "Кассир".
TEST_F(UserColumns, TheColumnShowsTheUserAndItsHint) {
  TgarGridColumn* Col = Grid.AddColumn("userguid");
  TgarColumnsManager Manager;
  // The manager takes the cover over through the unique_ptr, so Cover is only borrowed and must
  // not be used after ColumnFreed below. The cast relies on the type created in this very call.
  auto* Cover = static_cast<TgarDCUserColumn*>(
      Manager.AddCover(std::make_unique<TgarDCUserColumn>(&Grid, Col, false, "userguid", "ugName", "ugDescription")));
  EXPECT_FALSE(Cover->NameColumn()->Visible);
  const struct {
    int Record;
    const char *Text, *Hint;
  } Cases[] = {{0, "Иванов И.И.", "Иванов И.И.\r\nМенеджер"},
               {1, "Кассир", "\r\nКассир"},  // no name in the language: the description
               {2, "Иванов И.И.", "Иванов И.И."},  // no description: the name alone
               {3, "", ""}};
  for (const auto& C : Cases) {
    EXPECT_EQ(Grid.GetDisplayText(C.Record, Col), C.Text) << C.Record;
    const QModelIndex I = Grid.IndexOfRecord(C.Record, Grid.IndexOfColumn(Col));
    EXPECT_EQ(I.data(Qt::ToolTipRole).toString().toStdString(), C.Hint) << C.Record;
  }
  // Record 3 has no GUID. Its cell data still exists, since it is dereferenced at once, and
  // reports itself empty.
  TgarCustomCellData* Empty = Cover->CellDataOfLocator(MakeCellLocator(&Grid, 3, Grid.IndexOfColumn(Col)));
  EXPECT_TRUE(Empty->IsEmpty());
  // The button reaches the cover's handler with the record's user.
  std::string Chosen;
  Cover->OnButtonClick = [&](TgarCustomCellData* D, QObject*, int) {
    Chosen = VarToStr(static_cast<TgarGuidUserData*>(D)->UserInfo.UserGUID);
  };
  // The last argument is a record index: record 1 has Id 2, hence Petrov.
  Cover->ButtonClick(nullptr, 0, Variant(), 1);
  EXPECT_EQ(Chosen, Petrov);
  // A freed column takes its cover along; the column shows its own value again.
  Manager.ColumnFreed(Col);
  EXPECT_EQ(Manager.CoverCount(), 0);
  EXPECT_EQ(Grid.GetDisplayText(0, Col), Ivanov);
}

// With true as its third argument the constructor binds the column to the controller's key field.
// It raises when there are no key fields, so SetKeyFieldNames has to come first.
TEST_F(UserColumns, AKeyBoundColumnNeedsKeyFields) {
  TgarGridColumn* Col = Grid.AddColumn("userguid");
  try {
    TgarUserColumn Cover(&Grid, Col, true);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Invalid KeyField");
  }
  Grid.SetKeyFieldNames("Id");
  TgarUserColumn Cover(&Grid, Col, true);
  // The constructor has moved the column from "userguid" to the key field.
  EXPECT_EQ(Col->FieldName, "Id");
  // The value looked up is an Id, the result an index: Id 3 is record 2.
  EXPECT_EQ(Cover.LocateRecord(Variant(3)).RecordIndex, 2);
}

// Runs the same read and write through a dataset provider and a record provider. The dataset
// provider starts editing but leaves Post to the caller, and on a closed dataset it answers false
// and "no user" instead of raising.
TEST_F(UserColumns, DataSetAndRecordProvidersReadAndWrite) {
  TgarCustomDataSetUserInfoProvider P(&Data, "userguid", "ugName", "");
  // The provider reads the current record, and DefineUsers leaves the cursor on the last one
  // appended, which has no user.
  Data.First();
  TgarUserInfo Info;
  P.GetUserInfo(Info);
  EXPECT_EQ(VarToStr(Info.UserGUID), Ivanov);
  EXPECT_EQ(Russian(Info.Name), "Иванов И.И.");
  EXPECT_TRUE(Info.Description.IsNull());  // no field: the provider's own value
  TgarUserInfo Other;
  SetUserInfoValues(Variant(Petrov), ML("Петров П.П."), ML("Кассир"), Other);
  ASSERT_TRUE(P.SetUserInfo(Other));
  EXPECT_EQ(Data.State(), dsEdit);
  Data.Post();
  P.GetUserInfo(Info);
  EXPECT_TRUE(SameUserInfo(Info, Other));
  Data.Close();
  EXPECT_FALSE(P.SetUserInfo(Other));
  P.GetUserInfo(Info);
  // Info held a user before this read, so the provider must have cleared it and not just left it
  // alone.
  EXPECT_TRUE(IsNoUser(Info));
  TgarUserInfo Kept;
  // The provider writes through the pointer into Kept, which is declared first and so outlives it.
  TgarRecordUserInfoProvider R(&Kept);
  ASSERT_TRUE(R.SetUserInfo(Other));
  EXPECT_TRUE(SameUserInfo(Kept, Other));
}

// The GUID decides whether a write counts as an edit. With the GUID unchanged, new texts go into
// the fields while the frame stays in browse state and unmodified; with another GUID the frame
// enters dsEdit.
TEST(UserInfoProviders, TheSameUserIntoABrowsingFrameChangesOnlyTheTexts) {
  TpulClientDataSet Server;
  DefineUsers(Server);
  auto Provider = std::make_shared<TTestServer>();
  // The name must match the one given to SetProviderName below, as the frame asks the server for
  // its data by it.
  Provider->AddProvider("AS_Notice_View", &Server);
  TgarClientDataFrame Frame;
  Frame.SetName("dfNotices");
  Frame.FrameDataSet()->SetAppServer(Provider);
  Frame.FrameDataSet()->SetProviderName("AS_Notice_View");
  ASSERT_TRUE(Frame.Open());
  TgarCustomDataFrameUserInfoProvider P(&Frame, "userguid", "ugName", "ugDescription");
  TgarUserInfo Info;
  P.GetUserInfo(Info);
  SetUserInfoValues(Info.UserGUID, ML("Иванов Иван"), ML("Старший менеджер"), Info);
  ASSERT_TRUE(P.SetUserInfo(Info));
  EXPECT_EQ(Frame.State(), TpulDataFrameState::dsBrowse);
  EXPECT_FALSE(Frame.IsModified());
  EXPECT_EQ(Russian(Frame.GetDataSet()->FieldByName("ugName")->AsVariant()), "Иванов Иван");
  // Another user puts the frame into editing.
  SetUserInfoValues(Variant(Petrov), ML("Петров"), ML(""), Info);
  ASSERT_TRUE(P.SetUserInfo(Info));
  EXPECT_EQ(Frame.State(), TpulDataFrameState::dsEdit);
  EXPECT_EQ(Frame.GetDataSet()->FieldByName("userguid")->AsString(), Petrov);
  // Ends the edit begun by the second write, so the frame is not destroyed in the middle of it.
  Frame.Cancel();
}

// Goes through a real view: opening the cell editor runs the view's own OnInitEdit and hooks the
// editor to the cover, and a click on its button then arrives in OnButtonClick with the user of
// that cell.
TEST(UserColumnsInAGrid, ACoveredCellIsEditedOnlyThroughItsButton) {
  TpulClientDataSet Data;
  DefineUsers(Data);
  Data.First();
  TDataSource Source;
  Source.SetDataSet(&Data);
  QWidget Window;
  Window.resize(400, 200);
  auto* View = new TgarGridDBTableView(&Window);
  View->resize(400, 200);
  TgarGridColumn* Col = View->AddColumn("userguid");
  View->DataController()->SetDataSource(&Source);
  // A handler of the view's own stays in force before the cover's.
  int OwnInits = 0;
  View->OnInitEdit = [&](TgarGridDBTableView*, const TgarGridColumn*, TgarCustomEdit*, int) { ++OwnInits; };
  // Held by pointer so that the test decides when the manager dies: here after the view it
  // watches.
  auto Manager = std::make_unique<TgarColumnsManager>();
  auto* Cover = static_cast<TgarDCUserColumn*>(Manager->AddCover(
      std::make_unique<TgarDCUserColumn>(View->DataController(), Col, false, "userguid", "ugName", "ugDescription")));
  EXPECT_EQ(Manager->WatcherCount(), 1);
  std::string Chosen;
  Cover->OnButtonClick = [&](TgarCustomCellData* D, QObject*, int) {
    Chosen = VarToStr(static_cast<TgarGuidUserData*>(D)->UserInfo.UserGUID);
  };
  Window.show();
  QApplication::processEvents();
  TgarGridDBDataController* C = View->DataController();
  // Record 1 is the user without a name, so the editor has to show the description.
  const QModelIndex Cell = C->index(1, C->IndexOfColumn(Col));
  View->setCurrentIndex(Cell);
  // Called through the base class, where the one-argument edit() is a public slot.
  static_cast<QAbstractItemView*>(View)->edit(Cell);
  auto* Editor = View->findChild<TgarButtonEdit*>("CellEditor");
  ASSERT_NE(Editor, nullptr);
  EXPECT_EQ(OwnInits, 1);
  EXPECT_FALSE(Editor->CanModify());  // nobody types a GUID
  EXPECT_EQ(Editor->EditingText(), "Кассир");
  EXPECT_EQ(Editor->toolTip().toStdString(), "\r\nКассир");
  EXPECT_EQ(Cover->HookedEditor(), Editor);
  Editor->ClickButton(0);
  EXPECT_EQ(Chosen, Petrov);
  // The click only reports the user; the handler writes nothing, so the dataset must not be in
  // edit state.
  EXPECT_NE(Data.State(), dsEdit);
  // The view goes: its covers and its watcher go, and nothing is put back into the freed view.
  delete View;
  EXPECT_EQ(Manager->CoverCount(), 0);
  Manager.reset();
  Source.SetDataSet(nullptr);
}

// The manager lives in an inner scope and dies before the view, the reverse of the test above. Its
// destruction must leave the column and the view as they were: no properties and no OnInitEdit
// handler.
TEST(UserColumnsInAGrid, ClearingTheCoversPutsTheViewsHandlerBack) {
  TpulClientDataSet Data;
  DefineUsers(Data);
  TDataSource Source;
  Source.SetDataSet(&Data);
  TgarGridDBTableView View;
  TgarGridColumn* Col = View.AddColumn("userguid");
  View.DataController()->SetDataSource(&Source);
  {
    TgarColumnsManager Manager;
    Manager.AddCover(std::make_unique<TgarUserColumn>(View.DataController(), Col, false));
    EXPECT_TRUE(static_cast<bool>(View.OnInitEdit));
    EXPECT_NE(Col->Properties, nullptr);
  }
  EXPECT_FALSE(static_cast<bool>(View.OnInitEdit));
  EXPECT_EQ(Col->Properties, nullptr);
  Source.SetDataSet(nullptr);
}
