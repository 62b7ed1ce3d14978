// The colour, check-combo and track-bar editors: values and texts, the check combo's drop-down
// filter and marks, standalone, bound to a field and in place in a grid; with a render.
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

#include "clientdata/pulDBClient.h"
#include "controls/tests/TestHelpers.h"
#include "controls/grid/garDBExtCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garEditorRegistry.h"
#include "controls/grid/garExtCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulFormRender.h"
#include "runtime/pulVariants.h"

namespace {

// Checks three cell editors as plain widgets on a form, bound to a dataset field, and as the
// in-place editor of a grid column. Tests on the form share one pattern: the editor is added to
// the form's layout, configured through its properties, shown, and then driven by its own calls,
// its list or slider, or key presses. The check combo holds one integer whose bits follow item
// positions, so tests that filter its drop-down watch that list rows and item positions stay
// apart. The last two tests turn to grouped grid views, checking list height and painted group
// rows.
struct TEditorForm : ::testing::Test {
  // Destroyed with the fixture, hence after the locals of a test body. A dataset or source
  // declared inside a test is gone by then, while the widgets on this form still exist.
  std::unique_ptr<QWidget> Form = std::make_unique<QWidget>();
  void SetUp() override {
    Form->resize(420, 320);
    // Constructing the layout with the form as parent also installs it there. Add() relies on
    // that, since Form->layout() would otherwise be null.
    new QVBoxLayout(Form.get());
  }
  template <class E>
  E* Add(const char* Name) {
    // The form owns the new editor, so tests keep plain pointers and delete nothing.
    auto* Ed = new E(Form.get());
    Ed->setObjectName(Name);
    Form->layout()->addWidget(Ed);
    return Ed;
  }
  void Show() {
    Form->show();
    Form->activateWindow();
    // Key presses and focus changes need an active window, so the form is made active explicitly
    // and the pending events are run before a test goes on.
    QApplication::setActiveWindow(Form.get());
    QApplication::processEvents();
  }
};

// Order statuses as the order board offers them.
void FillStatuses(TgarCheckComboBoxProperties* P) {
  // The position of an item decides its bit, not the number beside it: "Оплачено" stands fourth,
  // so its bit is 0b1000, while its Tag is 4.
  P->Items() = {{"Бронь", 1}, {"Выписан счет", 2}, {"~Предоплачено", 3}, {"Оплачено", 4}};
  P->SetDelimiter(", ");
  P->SetEmptySelectionText("(Нет)");
}

// Returns list rows, not positions in Items(). With a filter that drops the third status, row 2 of
// the list is the fourth item.
std::vector<int> Checked(QListWidget* L) {
  std::vector<int> Rows;
  for (int I = 0; I < L->count(); ++I)
    if (L->item(I)->checkState() == Qt::Checked) Rows.push_back(I);
  return Rows;
}

}  // namespace

TEST(ExtEditors, CheckComboValuesAreBitsOfTheItemsAndTextsTheirDescriptions) {
  TgarCheckComboBoxProperties P;
  FillStatuses(&P);
  const struct {
    Variant Value;
    const char* Text;
  } Cases[] = {{Variant::Null(), "(Нет)"}, {Variant(0), "(Нет)"}, {Variant(1), "Бронь"},
               {Variant(0b1010), "Выписан счет, Оплачено"}, {Variant(0b1111), "Бронь, Выписан счет, ~Предоплачено, Оплачено"}};
  for (const auto& C : Cases) {
    EXPECT_EQ(P.GetDisplayText(C.Value), C.Text) << VarToStr(C.Value);
    // The two defaults differ on purpose of the check: a null value has to come back as a true 0,
    // because a null result would give -1 on the left against 0 on the right.
    EXPECT_EQ(VarToIntDef(P.StatesToValue(P.ValueToStates(C.Value)), -1), VarToIntDef(C.Value, 0));
  }
  // Handlers of their own: the tags of the checked items as text.
  P.OnStatesToEditValue = [&P](QObject*, const TgarCheckStates& S, Variant& V) {
    std::string T;
    for (size_t I = 0; I < S.size(); ++I)
      if (S[I]) T += std::to_string(P.Items()[I].Tag);
    // No checked item gives Null rather than an empty text, and the reverse handler below turns
    // Null back into "nothing checked".
    V = T.empty() ? Variant::Null() : Variant(T);
  };
  P.OnEditValueToStates = [&P](QObject*, const Variant& V, TgarCheckStates& S) {
    const std::string T = V.IsNull() ? std::string() : VarToStr(V);
    // S arrives already sized and the handler only fills it in. The search is for a single
    // character, so this text form works for tags 0 to 9.
    for (size_t I = 0; I < S.size(); ++I) S[I] = T.find(char('0' + P.Items()[I].Tag)) != std::string::npos;
  };
  // Items 0 and 3 are checked and carry tags 1 and 4, which gives "14".
  EXPECT_EQ(VarToStr(P.StatesToValue({true, false, false, true})), "14");
  // The digits come in the order 4, 2, yet the text follows the order of the items, because the
  // states are kept by item position.
  EXPECT_EQ(P.GetDisplayText(Variant("42")), "Выписан счет, Оплачено");
  // Sorting ignores case; equal texts keep their order.
  std::vector<TgarCheckComboBoxItem> Items = {{"оплачено", 4}, {"Бронь", 1}, {"Аннулировано", 5}, {"бронь", 6}};
  SortCheckComboBoxItems(Items);
  EXPECT_EQ(Items[0].Tag, 5);
  EXPECT_EQ(Items[1].Tag, 1);
  EXPECT_EQ(Items[2].Tag, 6);
  EXPECT_EQ(Items[3].Tag, 4);
}

TEST_F(TEditorForm, CheckComboMarksTakenOnCloseOverTheFullList) {
  auto* Box = Add<TgarCheckComboBox>("eStatus");
  FillStatuses(Box->GetProperties());
  // Inactive statuses are listed only while checked.
  Box->GetProperties()->OnDropDownFilter = [](TgarCheckComboBox*, const TgarCheckComboBoxItem& It, bool& Accept) {
    Accept = It.Description[0] != '~';
  };
  Show();
  Box->SetEditValue(Variant(0b0001));
  Box->DropDown();
  ASSERT_TRUE(Box->DroppedDown());
  // The filter refuses the third of the four statuses, so rows 0, 1 and 2 stand for items 0, 1 and
  // 3.
  ASSERT_EQ(Box->List()->count(), 3);
  EXPECT_EQ(Checked(Box->List()), std::vector<int>{0});
  Box->ClickRow(2);  // "Оплачено", the fourth item of the full list
  Box->ClickRow(0);
  // Row 2 sets bit 3 and row 0 clears bit 0, so 0b0001 becomes 0b1000. Taking the row number for
  // the bit number would give 0b0100 instead.
  Box->CloseUp(true);
  EXPECT_EQ(VarToIntDef(Box->EditValue(), -1), 0b1000);
  // Items() is narrowed to the accepted ones while the list is open, so closing has to bring all
  // four back.
  EXPECT_EQ(Box->GetProperties()->Items().size(), 4u);
  EXPECT_EQ(Box->EditingText(), "Оплачено");
  // A refused click leaves the mark; Escape gives the new marks up.
  Box->GetProperties()->OnClickCheck = [](QObject*, int Item, bool& Allow) { Allow = Item != 1; };
  Box->DropDown();
  Box->ClickRow(1);
  EXPECT_EQ(Checked(Box->List()), std::vector<int>{2});
  // This click is allowed and would make the value 0b1001. Escape has to drop it, which is why
  // 0b1000 is expected again.
  Box->ClickRow(0);
  QTest::keyClick(Box->List(), Qt::Key_Escape);
  EXPECT_FALSE(Box->DroppedDown());
  EXPECT_EQ(VarToIntDef(Box->EditValue(), -1), 0b1000);
  // Read-only: the list shows the marks and takes no clicks.
  Box->Properties()->SetReadOnly(true);
  Box->DropDown();
  Box->ClickRow(0);
  Box->CloseUp(true);
  EXPECT_EQ(VarToIntDef(Box->EditValue(), -1), 0b1000);
}

TEST_F(TEditorForm, ARepositoryItemsFilterServesEveryEditorWithoutItsOwn) {
  TgarEditRepositoryCheckComboBox Item;
  FillStatuses(Item.GetProperties());
  Item.GetProperties()->OnDropDownFilter = [](TgarCheckComboBox*, const TgarCheckComboBoxItem&, bool& Accept) {
    Accept = false;
  };
  auto* A = Add<TgarCheckComboBox>("eA");
  auto* B = Add<TgarCheckComboBox>("eB");
  for (auto* E : {A, B}) {
    E->SetRepositoryItem(&Item);
    // These are the editor's own properties, apart from the repository item's. Clearing the filter
    // here leaves the shared one in force, as A's empty list shows below.
    E->GetProperties()->OnDropDownFilter = nullptr;
  }
  B->GetProperties()->OnDropDownFilter = [](TgarCheckComboBox*, const TgarCheckComboBoxItem& It, bool& Accept) {
    Accept = It.Tag == 4;
  };
  Show();
  A->SetEditValue(Variant(0b0011));
  A->DropDown();
  EXPECT_EQ(A->List()->count(), 0);  // everything refused: the list opens empty
  EXPECT_TRUE(A->GetProperties()->Items().empty());
  A->CloseUp(false);
  EXPECT_EQ(A->GetProperties()->Items().size(), 4u);
  // The text still names both statuses after an opening in which the list held none of them, so
  // the hidden items' marks survive a cancelled drop-down.
  EXPECT_EQ(A->EditingText(), "Бронь, Выписан счет");
  B->DropDown();
  ASSERT_EQ(B->List()->count(), 1);  // its own filter wins
  B->CloseUp(false);
}

TEST_F(TEditorForm, ColourComboAndTrackBar) {
  auto* Colour = Add<TgarColorComboBox>("eColour");
  auto* Track = Add<TgarTrackBar>("eLevel");
  Show();
  // A colour value keeps red in its lowest byte and blue in the third: 0x00FF8000 is blue FF,
  // green 80, red 00.
  EXPECT_EQ(ColorValueOf(QColor(255, 0, 0)), 0x0000FF);
  EXPECT_EQ(QColorOfValue(0x00FF8000), QColor(0, 0x80, 0xFF));
  TgarColorComboBoxProperties* P = Colour->GetProperties();
  EXPECT_EQ(P->GetDisplayText(Variant(0x0000FF)), "Red");
  // A colour without a name in the list is shown as a dollar sign and eight hex digits.
  EXPECT_EQ(P->GetDisplayText(Variant(0x00FF8000)), "$00FF8000");
  EXPECT_EQ(P->GetDisplayText(Variant::Null()), "");
  Colour->SetEditValue(Variant(0xFF0000));
  EXPECT_EQ(Colour->EditingText(), "Blue");
  Colour->DropDown();
  ASSERT_EQ(Colour->List()->count(), 16);
  EXPECT_EQ(Colour->List()->currentRow(), 12);
  // Row 9 is red and row 12, current on opening, is blue. Closing with acceptance takes the
  // current row as the new value.
  Colour->List()->setCurrentRow(9);
  Colour->CloseUp(true);
  EXPECT_EQ(VarToIntDef(Colour->EditValue(), -1), 0x0000FF);

  TgarTrackBarProperties* T = Track->GetProperties();
  T->SetMin(1);
  T->SetMax(5);
  Track->SetEditValue(Variant(9));
  EXPECT_EQ(Track->Slider()->value(), 5);  // held within the bounds
  EXPECT_EQ(T->GetDisplayText(Variant::Null()), "1");
  int Changes = 0;
  // Attached after the first SetEditValue, so the count covers just the slider's move. One move
  // must report one change, with no second one from the slider and the value updating each other.
  Track->OnEditValueChanged = [&](TgarCustomEdit*) { ++Changes; };
  Track->Slider()->setValue(3);
  EXPECT_EQ(VarToIntDef(Track->EditValue(), -1), 3);
  EXPECT_EQ(Changes, 1);
  T->SetReadOnly(true);
  Track->Slider()->setValue(4);
  EXPECT_EQ(VarToIntDef(Track->EditValue(), -1), 3);
  // In read-only mode the refused move is also undone on the slider, so its position keeps
  // matching the value 3.
  EXPECT_EQ(Track->Slider()->value(), 3);
}

TEST(ExtEditors, ClassesAreRegisteredUnderTheVelmarDescriptions) {
  for (const char* Name : {"TgarColorComboBoxProperties", "TgarCheckComboBoxProperties", "TgarTrackBarProperties"}) {
    const auto& L = RegisteredEditProperties();
    // The list is searched by class name because the test does not depend on the order of
    // registration.
    auto It = std::find_if(L.begin(), L.end(), [&](const auto& R) { return R.ClassName == Name; });
    ASSERT_NE(It, L.end()) << Name;
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(It->Description.rfind("Velmar ", 0), 0u) << Name;
  }
  QObject Owner;
  for (const char* Name : {"TgarEditRepositoryColorComboBox", "TgarEditRepositoryCheckComboBox", "TgarEditRepositoryTrackBar"}) {
    TgarEditRepositoryItem* I = CreateEditRepositoryItem(Name, &Owner);
    ASSERT_NE(I, nullptr) << Name;
    EXPECT_EQ(I->ClassName(), Name);
  }
}

TEST_F(TEditorForm, BoundAndInPlaceCheckCombos) {
  TpulClientDataSet Tours;
  Tours.FieldDefs().Add("Id", ftInteger);
  Tours.FieldDefs().Add("Statuses", ftInteger);
  Tours.CreateDataSet();
  for (int I = 1; I <= 2; ++I) {
    Tours.Append();
    Tours.FieldByName("Id")->SetAsInteger(I);
    Tours.FieldByName("Statuses")->SetAsInteger(I == 1 ? 0b0011 : 0);
    Tours.Post();
  }
  // Appending leaves the second record current. The bound editor follows the current record, so
  // the cursor goes back to the one holding 0b0011.
  Tours.First();
  TDataSource Source;
  Source.SetDataSet(&Tours);
  TgarEditRepositoryCheckComboBox Item;
  FillStatuses(Item.GetProperties());
  // Bound: the marks go into the field.
  auto* Bound = Add<TgarDBCheckComboBox>("eStatuses");
  Bound->SetRepositoryItem(&Item);
  Bound->DataBinding()->SetDataSource(&Source);
  Bound->DataBinding()->SetDataField("Statuses");
  // In place: the grid's column shows the descriptions and edits with the check combo.
  auto* Grid = new TgarDataGrid(Form.get());
  Form->layout()->addWidget(Grid);
  auto* View = new TgarGridDBTableView;
  Grid->AddLevel()->SetView(View);
  View->AddColumn("Id");
  TgarGridColumn* Col = View->AddColumn("Statuses");
  // The column and the bound editor draw on the same repository item, so one set of descriptions
  // serves both.
  Col->Properties = Item.GetProperties();
  int Inits = 0;
  View->OnInitEdit = [&](TgarGridDBTableView*, const TgarGridColumn* C, TgarCustomEdit* E, int Record) {
    EXPECT_EQ(C, Col);
    EXPECT_TRUE(E->IsInplace());
    EXPECT_EQ(Record, 1);
    ++Inits;
  };
  View->DataController()->SetDataSource(&Source);
  Show();
  EXPECT_EQ(Bound->EditingText(), "Бронь, Выписан счет");
  auto* Ctl = View->DataController();
  EXPECT_EQ(Ctl->GetDisplayText(0, Col), "Бронь, Выписан счет");
  EXPECT_EQ(Ctl->GetDisplayText(1, Col), "(Нет)");

  Bound->setFocus();
  Bound->DropDown();
  Bound->ClickRow(3);
  Bound->CloseUp(true);
  // Accepting the marks puts the dataset into editing but does not post. The field then holds
  // 0b0011 with bit 3 added, 0b1011.
  ASSERT_EQ(Tours.State(), dsEdit);
  Tours.Post();
  EXPECT_EQ(Tours.FieldByName("Statuses")->AsInteger(), 0b1011);

  const QModelIndex Cell = Ctl->index(1, Ctl->IndexOfColumn(Col));
  View->setCurrentIndex(Cell);
  // Called through the base class, where edit(index) is public; overloads of edit in a derived
  // view can hide or restrict it.
  static_cast<QAbstractItemView*>(View)->edit(Cell);
  auto* Editor = View->findChild<TgarCheckComboBox*>("CellEditor");
  ASSERT_NE(Editor, nullptr);
  EXPECT_EQ(Inits, 1);
  Editor->DropDown();
  Editor->ClickRow(2);
  Editor->CloseUp(true);
  QTest::keyClick(Editor->InnerControl(), Qt::Key_Return);
  QApplication::processEvents();
  // Return may leave the record in editing or already posted, so Post is called only in the first
  // case.
  if (Tours.State() == dsEdit) Tours.Post();
  Tours.Locate("Id", Variant(2), 0);
  EXPECT_EQ(Tours.FieldByName("Statuses")->AsInteger(), 0b0100);
  EXPECT_EQ(Ctl->GetDisplayText(1, Col), "~Предоплачено");
  // The form outlives Tours, so the source is detached while the dataset still exists.
  Source.SetDataSet(nullptr);
}

TEST_F(TEditorForm, RenderOfTheExtraEditors) {
  auto* Colour = Add<TgarColorComboBox>("eColour");
  auto* Status = Add<TgarCheckComboBox>("eStatus");
  auto* Track = Add<TgarTrackBar>("eLevel");
  FillStatuses(Status->GetProperties());
  Colour->SetEditValue(Variant(0x008000));
  Status->SetEditValue(Variant(0b1001));
  Track->GetProperties()->SetMax(5);
  Track->SetEditValue(Variant(2));
  Form->resize(360, 140);
  Show();
  EXPECT_FALSE(RenderWidgetToPng(Form.get(), "ExtraEditors").empty());
  Status->DropDown();
  ASSERT_TRUE(Status->DroppedDown());
  // The drop-down is a window of its own and does not appear in a picture of the form, so it is
  // rendered separately.
  EXPECT_FALSE(RenderWidgetToPng(Status->PopupWindow(), "CheckComboDropDown").empty());
  Status->CloseUp(false);
}

TEST_F(TEditorForm, ARefreshOfAnOpenFilteredCheckComboKeepsTheFullListAndItsMarks) {
  auto* Box = Add<TgarCheckComboBox>("eStatus");
  FillStatuses(Box->GetProperties());
  Box->GetProperties()->OnDropDownFilter = [](TgarCheckComboBox*, const TgarCheckComboBoxItem& It, bool& Accept) {
    Accept = It.Description[0] != '~';
  };
  Show();
  Box->SetEditValue(Variant(0b1001));
  Box->DropDown();
  ASSERT_EQ(Box->List()->count(), 3);
  // A language switch refreshes the open list without reloading it, twice.
  Box->ListRefreshed();
  Box->ListRefreshed();
  EXPECT_EQ(Box->List()->count(), 3);
  EXPECT_EQ(Checked(Box->List()), (std::vector<int>{0, 2}));
  Box->CloseUp(true);
  EXPECT_EQ(Box->GetProperties()->Items().size(), 4u);
  // Were the filtered three items taken for the full list during a refresh, the fourth status
  // would move to bit 2 and the value would end as 0b0101.
  EXPECT_EQ(VarToIntDef(Box->EditValue(), -1), 0b1001);
}

// A lookup's grid view copied from a pattern that has no data of its own keeps the pattern's
// columns (a hidden grouping one too); dropped down over three records of two kinds, the list is
// grouped and tall enough for its two group rows and three records.
TEST_F(TEditorForm, AGroupedExtLookupListIsTallEnoughForItsGroupRowsAndRecords) {
  TpulClientDataSet Rows;
  Rows.FieldDefs().Add("Id", ftInteger);
  Rows.FieldDefs().Add("Name", ftString, 40);
  Rows.FieldDefs().Add("Kind", ftInteger);
  Rows.CreateDataSet();
  // Only the first row spells out its tuple type; the other braced rows are converted to it.
  for (auto [Id, Name, Kind] : {std::tuple{1, "Прогулка", 1}, {2, "Фотосъемка", 2}, {3, "Погружение", 2}}) {
    Rows.Append();
    Rows.FieldByName("Id")->SetValue(Variant(Id));
    Rows.FieldByName("Name")->SetAsString(Name);
    Rows.FieldByName("Kind")->SetValue(Variant(Kind));
    Rows.Post();
  }
  TDataSource Source;
  Source.SetDataSet(&Rows);
  TgarGridDBTableView Pattern;
  Pattern.AddColumn("Name")->Caption = "Название";
  TgarGridColumn* Kind = Pattern.AddColumn("Kind");
  Kind->Caption = "Вид";
  Pattern.SetColumnVisible(Kind, false);
  Pattern.DataController()->GroupBy(Kind, 0);
  TgarGridDBTableView Copy;
  Copy.AssignFrom(&Pattern);
  TgarGridDBDataController* C = Copy.DataController();
  ASSERT_EQ(C->ColumnCount(), 2);
  ASSERT_NE(C->ColumnByFieldName("Kind"), nullptr);
  EXPECT_EQ(C->ColumnByFieldName("Kind")->GroupIndex, 0);
  EXPECT_FALSE(C->ColumnByFieldName("Kind")->Visible);
  C->SetKeyFieldNames("Id");
  C->SetDataSource(&Source);

  auto* Box = Add<TgarExtLookupComboBox>("Pick");
  Box->GetProperties()->SetKeyFieldNames("Id");
  Box->GetProperties()->SetView(&Copy);
  Box->GetProperties()->SetListFieldItem(C->ColumnByFieldName("Name"));
  Show();
  Box->SetEditValue(Variant(3));
  EXPECT_EQ(Box->Properties()->GetDisplayText(Box->EditValue()), "Погружение");
  Box->DropDown();
  QApplication::processEvents();
  TgarGridDBTableView* List = Box->ListView();
  // rowCount() without a parent counts top-level rows, here the groups of kinds 1 and 2. The three
  // records lie beneath them.
  ASSERT_EQ(List->model()->rowCount(), 2) << "two kinds";
  EXPECT_EQ(List->FocusedRecordIndex(), List->DataController()->FindRecordIndexByKey(Variant(3)));
  // The font's height plus 4 is a lower bound, in case the view's size hint for the row is smaller
  // or -1.
  const int RowHeight = std::max(List->sizeHintForRow(0), List->fontMetrics().height() + 4);
  EXPECT_GE(List->height(), 5 * RowHeight) << "two group rows and three records";
  Box->CloseUp(false);
  EXPECT_EQ(Box->EditValue(), Variant(3));
}

// A view grouped by its first column (so hidden): the group rows carry their marks and texts in
// the first shown column, as a view grouped by a later column does.
TEST_F(TEditorForm, GroupRowsOfAViewGroupedByItsFirstColumnShowTheirTexts) {
  TpulClientDataSet Rows;
  Rows.FieldDefs().Add("Kind", ftInteger);
  Rows.FieldDefs().Add("Name", ftString, 40);
  Rows.CreateDataSet();
  for (auto [Kind, Name] : {std::pair{1, "Прогулка"}, {2, "Фотосъемка"}, {2, "Погружение"}}) {
    Rows.Append();
    Rows.FieldByName("Kind")->SetValue(Variant(Kind));
    Rows.FieldByName("Name")->SetAsString(Name);
    Rows.Post();
  }
  TDataSource Source;
  Source.SetDataSet(&Rows);
  auto* V = Add<TgarGridDBTableView>("Kinds");
  TgarGridColumn* Kind = V->AddColumn("Kind");
  Kind->Caption = "Вид";
  TgarGridColumn* Name = V->AddColumn("Name");
  Name->Caption = "Название";
  Name->Width = 260;
  V->DataController()->GroupBy(Kind, 0);
  // Brings the header in line with the columns after grouping, so that section 0 is hidden and the
  // tree moves to section 1.
  V->SyncHeader();
  V->DataController()->SetDataSource(&Source);
  Show();
  EXPECT_TRUE(V->header()->isSectionHidden(0));
  EXPECT_EQ(V->treePosition(), 1) << "the tree stands in the name's column";
  ASSERT_EQ(V->model()->rowCount(), 2);
  const QImage Image = V->viewport()->grab().toImage();
  // Text pixels (dark) right of the group row's mark, in both group rows.
  for (int G = 0; G < 2; ++G) {
    // Column 1 is asked for because column 0 is hidden and would give an empty rectangle. The
    // rectangle is in viewport coordinates, as is the grabbed image.
    const QRect Row = V->visualRect(V->model()->index(G, 1));
    ASSERT_FALSE(Row.isEmpty());
    int Dark = 0;
    // Starting one indentation in leaves out the expand mark, so the dark pixels counted belong to
    // text. Both loops stop at the image's edge, since reading a pixel outside it is invalid.
    for (int X = Row.left() + V->indentation(); X < std::min(Row.right(), Image.width() - 1); ++X)
      for (int Y = Row.top(); Y <= Row.bottom() && Y < Image.height(); ++Y)
        if (qGray(Image.pixel(X, Y)) < 100) ++Dark;
    EXPECT_GT(Dark, 20) << "group row " << G << " shows its text";
  }
  EXPECT_FALSE(RenderWidgetToPng(V, "GridGroupedByTheFirstColumn").empty());
}
