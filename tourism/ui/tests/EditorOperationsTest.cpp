// The tourism frames' small operations on editors, containers and grids: link and style looks, a
// field that overrides an inherited default, the buttons the items add, read-only switching of a
// lookup and of a whole container, context menus, the confirmed-mark editing rule and the check
// that a grid column has no empty value before a save.
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "testkit/pulDialogAnswers.h"
#include "tourism/boxes/vkcAccessChecks.h"
#include "tourism/ui/vkcEditorOperations.h"
#include "tourism/ui/vkcGridStyles.h"

namespace {

// An in-memory table with a data source over it: some tests edit D directly, others bind a grid
// view to Source. Source points at the D of the same object, so a TRecords has to stay where it
// was built. The tests declare it before their form or view, so the table outlives the controls
// bound to it.
struct TRecords {
  TpulClientDataSet D;
  TDataSource Source;
  // Records Id 1.. with the given names (nullptr: empty) and confirmed marks.
  TRecords(std::initializer_list<std::pair<const char*, Variant>> Rows) {
    D.FieldDefs().Add("Id", ftInteger);
    D.FieldDefs().Add("Name", ftString, 40);
    D.FieldDefs().Add("IsConfirmed", ftBoolean);
    D.CreateDataSet();
    int Id = 0;
    for (const auto& [Name, Confirmed] : Rows) {
      D.Append();
      D.FieldByName("Id")->SetAsInteger(++Id);
      if (Name) D.FieldByName("Name")->SetAsString(Name);
      // The mark goes in as a Variant rather than a bool, so a row can hold true, false or null;
      // the confirmed-mark test depends on telling null from false.
      D.FieldByName("IsConfirmed")->SetValue(Confirmed);
      D.Post();
    }
    Source.SetDataSet(&D);
  }
};

// Scans the controller's records in index order and returns the first whose Id matches, or -1. The
// result is a record index as FocusRecord takes it, not an Id: the two must not be mixed. An Id
// that cannot be read as a number counts as -1, so it never matches the positive Ids used here.
int RecordOfId(TgarGridDBDataController* C, int Id) {
  TField* F = C->DataSet()->FindField("Id");
  for (int R = 0; R < C->RecordCount(); ++R)
    if (VarToIntDef(C->GetFieldValue(R, F), -1) == Id) return R;
  return -1;
}

// Reads the focused row back as its Id, so expectations name a row independently of its index or
// the sort order. Gives -1 when the value is no number.
int FocusedId(TgarGridDBTableView& V) {
  TgarGridDBDataController* C = V.DataController();
  return VarToIntDef(C->GetFieldValue(V.FocusedRecordIndex(), C->DataSet()->FindField("Id")), -1);
}

// Runs the call and turns its outcome into a string to compare: the exception's text, or an empty
// string when nothing was thrown. Only exceptions derived from std::exception are caught; others
// leave the helper and fail the test.
std::string Raised(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const std::exception& E) {
    return E.what();
  }
  return {};
}

}  // namespace

TEST(TourismEditorOperations, ALinkIsBlueAndUnderlinedAndAStyleComesAndGoes) {
  TpulForm Form;
  auto* Edit = new TgarTextEdit(&Form);
  QWidget* Inner = Edit->InnerControl();
  // Taken before any style is applied, because removing a style must bring back this very colour
  // and not some fixed default.
  const QColor Own = Inner->palette().color(QPalette::Text);
  SetEditLinkStyle(Edit, true);
  EXPECT_TRUE(IsEditLinkStyle(Edit));
  EXPECT_EQ(Inner->palette().color(QPalette::Text), QColor(0, 0, 255));
  SetEditLinkStyle(Edit, false);
  EXPECT_FALSE(IsEditLinkStyle(Edit));
  EXPECT_EQ(Inner->palette().color(QPalette::Text), Own);

  const TgarContentStyle& Default = VkcStyles().srParentDefault;
  ApplyEditStyle(&Default, Edit);
  // Expected values are read from the style itself, so the test holds when the style's colour or
  // slant is changed.
  EXPECT_EQ(Inner->palette().color(QPalette::Text), QColor::fromRgba(Default.TextColor));
  EXPECT_EQ(Inner->font().italic(), Default.Italic);
  ApplyEditStyle(nullptr, Edit);
  EXPECT_EQ(Inner->palette().color(QPalette::Text), Own);
  EXPECT_FALSE(Inner->font().italic());
}

TEST(TourismEditorOperations, AValueEqualToTheInheritedOneIsStoredAsNullAndShownAsInherited) {
  TRecords Rows({{"Сочи", Variant(true)}});
  TpulForm Form;
  auto* Sender = new TgarTextEdit(&Form);
  QWidget* Inner = Sender->InnerControl();
  const Variant Inherited("Сочи");
  // With "Сочи" inherited, typing "Сочи" stores null and looks inherited, while typing "Анталья"
  // stores "Анталья" in the plain look. A cleared editor also counts as inherited.
  const struct {
    Variant Typed;
    bool Editing;
    Variant Stored;
    bool InheritedLook;
  } Cases[] = {
      {Variant("Сочи"), true, Variant::Null(), true},
      {Variant("Анталья"), true, Variant("Анталья"), false},
      {Variant::Null(), true, Variant::Null(), true},
      // Not in edit: nothing is written, the look still follows the value.
      {Variant("Анталья"), false, Variant("Сочи"), false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(VarToStr(C.Typed) + (C.Editing ? " editing" : " browsing"));
    // Puts "Сочи" back into the single record before each case. The browsing case relies on it:
    // the field must still read "Сочи" after the call although the editor shows "Анталья".
    Rows.D.First();
    Rows.D.Edit();
    Rows.D.FieldByName("Name")->SetAsString("Сочи");
    Rows.D.Post();
    if (C.Editing) Rows.D.Edit();
    Sender->SetEditValue(C.Typed);
    SyncInheritedLookupValue(&Rows.D, Sender, Sender, "Name", Inherited);
    // The second half accepts any two empty values as equal, so the check does not depend on which
    // kind of empty the field returns for a stored null.
    EXPECT_TRUE(VarSameValues(Rows.D.FieldByName("Name")->Value(), C.Stored) ||
                (VarIsEmptyValue(C.Stored) && VarIsEmptyValue(Rows.D.FieldByName("Name")->Value())));
    EXPECT_EQ(Inner->font().italic(), C.InheritedLook);
    // Drops the case's unposted change, so the next round starts from a record that is not in
    // edit.
    if (C.Editing) Rows.D.Cancel();
  }
}

TEST(TourismEditorOperations, AddedButtonsAndALookupsButtonShownOnlyWithAValue) {
  TpulForm Form;
  auto* Box = new TgarButtonEdit(&Form);
  TgarEditProperties* P = Box->Properties();
  // The editor may come with buttons of its own, so the expected indexes are counted from here:
  // with one button already there, the added ones get 1 and 2 and the total is 3.
  const int Before = int(P->Buttons().size());
  const int Glyph = AddGlyphEditButton(P, "Просмотр");
  const int Ellipsis = AddEllipsisEditButton(P, "Открыть");
  ASSERT_EQ(Glyph, Before);
  ASSERT_EQ(Ellipsis, Before + 1);
  EXPECT_EQ(P->Buttons()[size_t(Glyph)].Kind, bkGlyph);
  EXPECT_EQ(P->Buttons()[size_t(Glyph)].Hint, "Просмотр");
  EXPECT_FALSE(P->Buttons()[size_t(Glyph)].Glyph.isNull());
  EXPECT_EQ(P->Buttons()[size_t(Ellipsis)].Kind, bkEllipsis);

  // Read-only with the buttons kept: the open button shows only while there is something to open.
  SetLookupReadOnly(Box, Ellipsis, true, false, false);
  EXPECT_TRUE(P->ReadOnly());
  EXPECT_FALSE(P->Buttons()[size_t(Ellipsis)].Visible);
  EXPECT_TRUE(P->Buttons()[size_t(Glyph)].Visible);
  Box->SetEditValue(Variant(5));
  // Called again after the value is set, since the button's visibility is worked out from the
  // editor's value during this call.
  SetLookupReadOnly(Box, Ellipsis, true, false, false);
  EXPECT_TRUE(P->Buttons()[size_t(Ellipsis)].Visible);
  // An index beyond the buttons changes none.
  SetLookupReadOnly(Box, 9, false, true, false);
  // Read-only is still switched off: the unmatched index affects the button step alone.
  EXPECT_FALSE(P->ReadOnly());
  EXPECT_EQ(int(P->Buttons().size()), Before + 2);
}

TEST(TourismEditorOperations, AContainerTurnsReadOnlyButWhatItExcludes) {
  TRecords Rows({{"Сочи", Variant(true)}});
  TpulForm Form;
  auto* Layout = new QVBoxLayout(&Form);
  auto* Name = new TgarButtonEdit(&Form);
  auto* Town = new TgarButtonEdit(&Form);
  auto* Kept = new TgarButtonEdit(&Form);
  auto* Save = new QPushButton("Сохранить", &Form);
  auto* Inner = new QWidget(&Form);
  // Sits one level down, inside a plain widget, to show that both container operations reach
  // editors below the direct children.
  auto* Nested = new TgarButtonEdit(Inner);
  auto* Grid = new TgarDataGrid(&Form);
  auto* View = new TgarGridDBTableView;
  Grid->AddLevel()->SetView(View);
  for (QWidget* W : {static_cast<QWidget*>(Name), static_cast<QWidget*>(Town), static_cast<QWidget*>(Kept),
                     static_cast<QWidget*>(Save), Inner, static_cast<QWidget*>(Grid)})
    Layout->addWidget(W);
  QMenu Menu;
  QMenu Own;
  // Given a menu beforehand, so the later assignment can be seen to leave it in place.
  Town->SetPopupMenu(&Own);

  // Kept is left out altogether, Town also loses its buttons, and the last argument includes
  // grids.
  SetContainerReadOnly(&Form, true, {Kept}, {Town}, true);
  EXPECT_TRUE(Name->Properties()->ReadOnly());
  EXPECT_TRUE(Town->Properties()->ReadOnly());
  EXPECT_TRUE(Nested->Properties()->ReadOnly());
  EXPECT_FALSE(Kept->Properties()->ReadOnly());
  EXPECT_FALSE(Save->isEnabled());
  EXPECT_FALSE(View->OptionsData.Editing);
  // The editors of HideAllButtons hide every button; the others keep theirs (no drop-down here).
  for (const TgarEditButton& B : Town->Properties()->Buttons()) EXPECT_FALSE(B.Visible);
  for (const TgarEditButton& B : Name->Properties()->Buttons()) EXPECT_TRUE(B.Visible);
  EXPECT_FALSE(RenderWidgetToPng(&Form, "TourismContainerReadOnly").empty());

  // Called with the defaults, which leave grids out, so the view stays as the first call set it.
  SetContainerReadOnly(&Form, false);
  EXPECT_FALSE(Name->Properties()->ReadOnly());
  EXPECT_TRUE(Save->isEnabled());
  // Grids switch only when asked.
  EXPECT_FALSE(View->OptionsData.Editing);

  // Fills in the menu only for editors that have none, nested ones included.
  AssignContextPopupToEdits(&Form, &Menu);
  EXPECT_EQ(Name->PopupMenu(), &Menu);
  EXPECT_EQ(Nested->PopupMenu(), &Menu);
  EXPECT_EQ(Town->PopupMenu(), &Own);
}

TEST(TourismGridOperations, AConfirmedMarkIsEditedOnlyWhereItIsSetAndAllowed) {
  TRecords Rows({{"a", Variant(true)}, {"b", Variant::Null()}, {"c", Variant(false)}});
  TgarGridDBTableView View;
  TgarGridDBDataController* C = View.DataController();
  C->SetDataSource(&Rows.Source);
  C->CreateAllColumns();
  // Id 2 has a null mark and is refused even when allowed, while the false mark of Id 3 may be
  // edited: a mark counts as set when it is not null. The lower-case "isconfirmed" is not taken
  // for the field, so it passes untouched like "Name".
  const struct {
    const char* Field;
    int Id;
    bool Allowed, Expected;
  } Cases[] = {
      {"IsConfirmed", 1, true, true},   {"IsConfirmed", 2, true, false}, {"IsConfirmed", 3, true, true},
      {"IsConfirmed", 1, false, false}, {"isconfirmed", 2, false, true}, {"Name", 2, false, true},
  };
  for (const auto& K : Cases) {
    ASSERT_TRUE(View.FocusRecord(RecordOfId(C, K.Id)));
    // Starts as true, so a false afterwards can only come from the check.
    bool Allow = true;
    CheckIsConfirmedEditing(K.Field, &View, Allow, K.Allowed);
    EXPECT_EQ(Allow, K.Expected) << K.Field << " " << K.Id << " " << K.Allowed;
  }
}

TEST(TourismGridOperations, AnEmptyCellIsFocusedAndRefusedBeforeASave) {
  TRecords Rows({{"a", Variant(true)}, {nullptr, Variant(true)}, {"c", Variant(true)}, {nullptr, Variant(true)}});
  TpulForm Form;
  auto* Grid = new TgarDataGrid(&Form);
  auto* View = new TgarGridDBTableView;
  Grid->AddLevel()->SetView(View);
  TgarGridDBDataController* C = View->DataController();
  C->SetDataSource(&Rows.Source);
  C->CreateAllColumns();
  TgarGridColumn* Name = C->ColumnByFieldName("Name");
  // Hidden on purpose: the check has to show the column again before it can focus the cell.
  View->SetColumnVisible(Name, false);
  // Shown newest first: record 4 is the first empty row the user sees.
  C->SortBy(C->ColumnByFieldName("Id"), soDescending);
  // Starts on a filled row, so a focus on 4 afterwards is the check's doing. The rows stand as 4,
  // 3, 2, 1; going by Id order would have stopped at 2 instead.
  ASSERT_TRUE(View->FocusRecord(RecordOfId(C, 1)));
  EXPECT_EQ(Raised([&] { CheckGridColumnNotEmpty(View, "Name"); }), "Поле не может быть пустым");
  EXPECT_EQ(FocusedId(*View), 4);
  EXPECT_EQ(View->FocusedColumn(), Name);
  EXPECT_TRUE(Name->Visible);

  // A filter that hides every empty row is dropped.
  C->SetColumnFilter(C->ColumnByFieldName("Name"), {"a", "c"});
  // Only Ids 1 and 3 pass the filter, so neither empty row is in view when the check runs.
  ASSERT_EQ(C->FilteredRecordCount(), 2);
  EXPECT_EQ(Raised([&] { CheckGridColumnNotEmpty(View, "Name"); }), "Поле не может быть пустым");
  EXPECT_EQ(C->FilteredRecordCount(), 4);
  EXPECT_EQ(FocusedId(*View), 4);

  // Nothing empty, or no such column: nothing happens.
  for (int Id : {2, 4}) {
    ASSERT_TRUE(Rows.D.Locate("Id", Variant(Id), {}));
    Rows.D.Edit();
    Rows.D.FieldByName("Name")->SetAsString("x");
    Rows.D.Post();
  }
  // Focus is put on a row other than the last one checked, so staying on 2 shows that the check
  // moved nothing.
  ASSERT_TRUE(View->FocusRecord(RecordOfId(C, 2)));
  EXPECT_EQ(Raised([&] { CheckGridColumnNotEmpty(View, "Name"); }), "");
  EXPECT_EQ(Raised([&] { CheckGridColumnNotEmpty(View, "NoSuchField"); }), "");
  EXPECT_EQ(FocusedId(*View), 2);
}

// A hidden action is never enabled; a shown one as it is told; only a closed document is deleted,
// any other is refused with the warning.
TEST(TourismEditorOperations, AHiddenActionIsDisabledAndOnlyAClosedDocumentIsDeleted) {
  TpulAction A(nullptr);
  const struct {
    bool Visible, Enabled, Shown, Usable;
  } Cases[] = {{false, true, false, false}, {true, false, true, false}, {true, true, true, true}, {false, false, false, false}};
  for (const auto& C : Cases) {
    SetActionVisibleEnabled(&A, C.Visible, C.Enabled);
    EXPECT_EQ(A.isVisible(), C.Shown) << C.Visible << C.Enabled;
    EXPECT_EQ(A.isEnabled(), C.Usable) << C.Visible << C.Enabled;
  }
  std::vector<std::string> Messages;
  // Has to be in place before the refusals below, which show their warning in a modal form; the
  // texts are gathered in Messages.
  AnswerModalFormsYes(Messages);
  EXPECT_TRUE(CheckDocumentClosedForDelete(Variant(3)));
  EXPECT_TRUE(Messages.empty());
  // Each of the three statuses, null among them, is refused with one warning, hence three equal
  // messages below.
  for (const Variant& Status : {Variant(1), Variant(2), Variant::Null()}) EXPECT_FALSE(CheckDocumentClosedForDelete(Status));
  EXPECT_EQ(Messages, std::vector<std::string>(3, "Операция запрещена! Удалить можно только закрытый документ."));
  // Ends the automatic answers, which would otherwise carry over into later tests along with the
  // local Messages.
  FailUnansweredModalForms();
}
