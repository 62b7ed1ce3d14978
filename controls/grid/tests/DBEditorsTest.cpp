// Data-aware editors on the orders frame: editing starts the frame's edit, read-only without the
// edit right, typed input reaches the record before it is saved; lookup combo boxes over a list
// of countries: texts, the deleted record's "(Удалено)", the single record, the view field.
#include <QHeaderView>
#include <memory>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "controls/grid/tests/GridFixture.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garLookupStyles.h"
#include "controls/pulActions.h"
#include "controls/pulControls.h"
#include "runtime/pulExceptions.h"
#include "controls/pulFormRender.h"
#include "controls/pulVclUtils.h"

namespace {

void PressKeys(QWidget* W, const QString& Text) {
  for (QChar C : Text) {
    QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
    QApplication::sendEvent(W, &Press);
  }
}

// The list of countries a lookup picks from.
struct TCountries {
  TpulClientDataSet Data;
  TDataSource Source;
  TCountries() {
    Data.FieldDefs().Add("Code", ftString, 3);
    Data.FieldDefs().Add("Name", ftString, 30);
    Data.CreateDataSet();
    for (auto [Code, Name] : {std::pair{"TR", "Турция"}, {"EG", "Египет"}, {"GR", "Греция"}}) {
      Data.Append();
      Data.FieldByName("Code")->SetAsString(Code);
      Data.FieldByName("Name")->SetAsString(Name);
      Data.Post();
    }
    Data.MergeChangeLog();
    Source.SetDataSet(&Data);
  }
  ~TCountries() { Source.SetDataSet(nullptr); }
};

template <class E>
E* AddEditor(QWidget* Window, const char* Name, int Y) {
  auto* Ed = new E(Window);
  Ed->setObjectName(Name);
  Ed->setGeometry(8, Y, 260, 24);
  return Ed;
}

void ShowActive(QWidget* W) {
  W->show();
  W->activateWindow();
  QApplication::setActiveWindow(W);
  QApplication::processEvents();
}

}  // namespace

TEST_F(TGridFixture, TypingInABoundEditorStartsTheFramesEdit) {
  ASSERT_TRUE(Root->Open());
  auto* Client = AddEditor<TgarDBTextEdit>(Window.get(), "eClient", 480);
  Client->DataBinding()->SetDataSource(Root->GetDataSource());
  Client->DataBinding()->SetDataField("Client");
  ShowActive(Window.get());
  ASSERT_TRUE(Orders()->Locate("Id", Variant(2), 0));
  EXPECT_EQ(Client->EditingText(), "Петрова");
  EXPECT_TRUE(Client->CanModify());  // browse, but the frame allows editing
  Client->InnerControl()->setFocus();
  ASSERT_TRUE(SpinUntil([&] { return Client->Focused(); }));
  Client->InnerEdit()->selectAll();
  PressKeys(Client->InnerEdit(), QStringLiteral("Петрова-Водкина"));
  EXPECT_EQ(Root->State(), TpulDataFrameState::dsEdit);  // the frame, not only the dataset
  EXPECT_TRUE(Client->EditModified());
  // Saving takes the typed text first.
  ASSERT_TRUE(Root->Apply());
  EXPECT_EQ(ServerClient(2), "Петрова-Водкина");
  EXPECT_FALSE(Client->EditModified());
  // Moving to another record shows its value.
  ASSERT_TRUE(Orders()->Locate("Id", Variant(3), 0));
  EXPECT_EQ(Client->EditingText(), "Сидоров");
}

// Typing stops at the bound field's width (the save refused a longer text only after it was all typed):
// in an editor, and in a memo (typed and pasted).
TEST_F(TGridFixture, TypingStopsAtTheWidthOfTheBoundField) {
  ASSERT_TRUE(Root->Open());
  auto* Country = AddEditor<TgarDBTextEdit>(Window.get(), "eCountry", 480);
  Country->DataBinding()->SetDataSource(Root->GetDataSource());
  Country->DataBinding()->SetDataField("Country");  // 20 characters
  auto* Client = AddEditor<TgarDBMemo>(Window.get(), "mClient", 510);
  Client->DataBinding()->SetDataSource(Root->GetDataSource());
  Client->DataBinding()->SetDataField("Client");  // 30 characters
  ShowActive(Window.get());
  EXPECT_EQ(Country->FieldMaxLength(), 20);
  EXPECT_EQ(Client->EffectiveMaxLength(), 30);
  Country->InnerControl()->setFocus();
  ASSERT_TRUE(SpinUntil([&] { return Country->Focused(); }));
  Country->InnerEdit()->selectAll();
  PressKeys(Country->InnerEdit(), QStringLiteral("Объединенные Арабские Эмираты"));
  EXPECT_EQ(Country->EditingText(), "Объединенные Арабски");
  EXPECT_EQ(QString::fromStdString(Country->EditingText()).size(), 20);
  Client->InnerControl()->setFocus();
  ASSERT_TRUE(SpinUntil([&] { return Client->Focused(); }));
  Client->InnerMemo()->selectAll();
  PressKeys(Client->InnerMemo(), QStringLiteral("Константинопольский-Ковалевский Иван"));
  EXPECT_EQ(QString::fromStdString(Client->EditingText()).size(), 30);
  EXPECT_EQ(Client->EditingText(), "Константинопольский-Ковалевски");
  // A paste in the middle keeps what stood there and gives up the pasted rest.
  QTextCursor C = Client->InnerMemo()->textCursor();
  C.setPosition(5);
  Client->InnerMemo()->setTextCursor(C);
  Client->InnerMemo()->insertPlainText(QStringLiteral("ZZZ"));
  EXPECT_EQ(Client->EditingText(), "Константинопольский-Ковалевски");
  ASSERT_TRUE(Root->Apply());
  EXPECT_EQ(VarToStr(Server.Lookup("Id", Variant(1), "Country")), "Объединенные Арабски");
  // A character the field's code page cannot hold is refused by the field's name, not stored as '?'.
  Country->InnerControl()->setFocus();
  Country->InnerEdit()->selectAll();
  QInputMethodEvent Emoji;
  Emoji.setCommitString(QStringLiteral("Дубай 😀"));
  QApplication::sendEvent(Country->InnerEdit(), &Emoji);
  try {
    Country->ValidateEdit(true);
    ADD_FAILURE() << "the emoji was taken";
  } catch (const std::exception& E) {
    EXPECT_EQ(std::string(E.what()), "Поле \"Country\" не может хранить символ \"😀\": уберите его из текста");
  }
  EXPECT_EQ(VarToStr(Orders()->FieldByName("Country")->AsVariant()), "Объединенные Арабски");
}

TEST_F(TGridFixture, WithoutTheEditRightABoundEditorIsReadOnly) {
  Doc.SetAllowedActions(ActionBit(TpulDataFrameAction::daView));
  Root->SetApplicationDocument(nullptr);
  Root->SetApplicationDocument(&Doc);
  ASSERT_TRUE(Root->Open());
  auto* Amount = AddEditor<TgarDBCalcEdit>(Window.get(), "eAmount", 480);
  Amount->DataBinding()->SetDataSource(Root->GetDataSource());
  Amount->DataBinding()->SetDataField("Amount");
  ShowActive(Window.get());
  EXPECT_FALSE(Amount->CanModify());
  EXPECT_TRUE(Amount->InnerEdit()->isReadOnly());
  Amount->InnerControl()->setFocus();
  PressKeys(Amount->InnerEdit(), QStringLiteral("5"));
  EXPECT_EQ(Root->State(), TpulDataFrameState::dsBrowse);
  EXPECT_EQ(Orders()->FieldByName("Amount")->AsFloat(), 1500.5);
}

TEST_F(TGridFixture, RequiredValuesAndTheFieldBehindAnEditor) {
  ASSERT_TRUE(Root->Open());
  auto* Date = AddEditor<TgarDBDateEdit>(Window.get(), "eDate", 480);
  ShowActive(Window.get());
  Date->SetEditValue(Variant(NoDate));
  try {
    GetRequiredEditValue(Date);
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& E) {
    EXPECT_STREQ(E.what(), "Поле не может быть пустым");
  }
  EXPECT_TRUE(Date->Focused());  // shown and focused for the user
  Date->SetEditValue(Variant(TDateTime(45000)));
  EXPECT_EQ(GetRequiredEditValue(Date).AsDateTime().Value, 45000);
  auto* Client = AddEditor<TgarDBTextEdit>(Window.get(), "eClient", 510);
  Client->DataBinding()->SetDataSource(Root->GetDataSource());
  Client->DataBinding()->SetDataField("Client");
  EXPECT_EQ(GetEditorField(Client), Orders()->FieldByName("Client"));
  EXPECT_EQ(GetEditorDataSet(Client), Orders());
  EXPECT_EQ(GetEditorField(Date), nullptr);
}

TEST(DBEditors, LookupTextsAndTheRecordDeletedMeanwhile) {
  TCountries Countries;
  TgarLookupComboBox Box;
  TgarLookupComboBoxProperties* P = Box.GetProperties();
  P->SetListSource(&Countries.Source);
  P->SetKeyFieldNames("Code");
  P->SetListFieldNames("Name");
  int Refreshes = 0;
  P->OnRefresh = [&](QObject* Sender) {
    EXPECT_EQ(Sender, P);
    ++Refreshes;
  };
  Box.SetEditValue(Variant("EG"));
  EXPECT_EQ(Box.EditingText(), "Египет");
  // Gone from the list: refreshed once, then remembered as deleted.
  Countries.Data.Locate("Code", Variant("EG"), 0);
  Countries.Data.Delete();
  EXPECT_EQ(P->GetDisplayText(Variant("EG")), "(Удалено)");
  EXPECT_EQ(Refreshes, 1);
  EXPECT_EQ(P->GetDisplayText(Variant("EG")), "(Удалено)");
  EXPECT_EQ(Refreshes, 1);
  EXPECT_EQ(P->GetDisplayText(Variant("TR")), "Турция");
  EXPECT_EQ(P->GetDisplayText(Variant::Null()), "");
}

// A drop-down of the usable records' keys only (the partners a contract offers) shows their names
// from the list source, and a typed name picks its record.
TEST(DBEditors, AKeyOnlyDropDownShowsTheListsNamesAndTakesATypedOne) {
  TCountries Countries;
  TpulClientDataSet Offered;
  Offered.FieldDefs().Add("Code", ftString, 2);
  Offered.CreateDataSet();
  for (const char* Code : {"EG", "GR"}) {
    Offered.Append();
    Offered.FieldByName("Code")->SetAsString(Code);
    Offered.Post();
  }
  TDataSource OfferedSource;
  OfferedSource.SetDataSet(&Offered);
  TgarLookupComboBox Box;
  TgarLookupComboBoxProperties* P = Box.GetProperties();
  P->SetListSource(&Countries.Source);
  P->SetDropDownListSource(&OfferedSource);
  P->SetKeyFieldNames("Code");
  P->SetListFieldNames("Name");
  Box.PrepareList();
  TgarGridDBDataController* C = Box.ListView()->DataController();
  std::vector<std::string> Shown;
  for (int R = 0; R < C->RecordCount(); ++R) Shown.push_back(C->GetDisplayText(R, C->Column(0)));
  EXPECT_EQ(Shown, (std::vector<std::string>{"Египет", "Греция"}));
  Box.ReleaseList();
  Box.InnerEdit()->setText(QString::fromUtf8("Гре"));
  Box.InnerEdit()->textEdited(Box.InnerEdit()->text());
  EXPECT_TRUE(Box.ValidateEdit(false));
  EXPECT_EQ(VarToStr(Box.EditValue()), "GR");
  // A country the drop-down does not offer is refused, though the list source names it.
  Box.InnerEdit()->setText(QString::fromUtf8("Турция"));
  Box.InnerEdit()->textEdited(Box.InnerEdit()->text());
  EXPECT_FALSE(Box.ValidateEdit(false));
}

TEST(DBEditors, TheOnlyRecordOfAListIsPickedByItself) {
  TCountries Countries;
  TgarLookupComboBox Box;
  TgarLookupComboBoxProperties* P = Box.GetProperties();
  P->SetListSource(&Countries.Source);
  P->SetKeyFieldNames("Code");
  P->SetListFieldNames("Name");
  // The list's own filter (set when the list is prepared) leaves two records, then one.
  std::string Keep = "TR;EG";
  Box.OnInitPopup = [&](TgarCustomDropDownEdit* E) {
    auto* L = static_cast<TgarCustomLookupComboBox*>(E);
    L->ListView()->DataController()->RecordFilter = [&, L](TgarGridDBDataController* C, int R) {
      return Keep.find(VarToStr(C->GetRecordKey(R))) != std::string::npos;
    };
    L->ListView()->DataController()->Rebuild();
  };
  Variant V;
  SelectSingleLookupValue(&Box, V);
  EXPECT_TRUE(V.IsNull());
  EXPECT_TRUE(Box.EditValue().IsNull());
  Keep = "GR";
  SelectSingleLookupValue(&Box, V);
  EXPECT_EQ(VarToStr(V), "GR");
  EXPECT_EQ(VarToStr(Box.EditValue()), "GR");
  EXPECT_TRUE(Box.ModifiedAfterEnter());
  Keep = "TR;EG;GR";
  GetFirstLookupValue(&Box, V);
  EXPECT_EQ(VarToStr(V), "TR");
}

TEST_F(TGridFixture, ALookupChoiceGoesIntoTheRecordAndItsViewField) {
  TCountries Countries;
  ASSERT_TRUE(Root->Open());
  auto* Country = AddEditor<TgarDBLookupComboBox>(Window.get(), "lcCountry", 480);
  TgarLookupComboBoxProperties* P = Country->GetProperties();
  P->SetListSource(&Countries.Source);
  P->SetKeyFieldNames("Name");
  P->SetListFieldNames("Code");
  P->SetViewFieldName("Client");
  Country->DataBinding()->SetDataSource(Root->GetDataSource());
  Country->DataBinding()->SetDataField("Country");
  ShowActive(Window.get());
  ASSERT_TRUE(Orders()->Locate("Id", Variant(1), 0));
  // Unchanged value: nothing is touched, though the view field says something else.
  ApplyLookupEditValue(Country, true);
  EXPECT_EQ(Root->State(), TpulDataFrameState::dsBrowse);
  EXPECT_EQ(Orders()->FieldByName("Client")->AsString(), "Иванов");
  // Business frames apply the choice as soon as it is made.
  Country->OnEditValueChanged = [&](TgarCustomEdit*) { ApplyLookupEditValue(Country, true); };
  Country->SetEditValueAsTyped(Variant("Греция"), false);
  EXPECT_EQ(Root->State(), TpulDataFrameState::dsEdit);
  EXPECT_EQ(Orders()->FieldByName("Country")->AsString(), "Греция");
  EXPECT_EQ(Orders()->FieldByName("Client")->AsString(), "GR");
  Root->Cancel();
}

TEST(DBEditors, DeleteClearsALookupThatPostsImmediately) {
  TCountries Countries;
  TpulForm Form;
  auto* Box = new TgarLookupComboBox(&Form);
  TgarLookupComboBoxProperties* P = Box->GetProperties();
  P->SetListSource(&Countries.Source);
  P->SetKeyFieldNames("Code");
  P->SetListFieldNames("Name");
  P->SetImmediatePost(true);
  Box->SetEditValue(Variant("TR"));
  ShowActive(&Form);
  Box->InnerControl()->setFocus();
  ASSERT_TRUE(SpinUntil([&] { return Box->Focused(); }));
  Box->InnerEdit()->selectAll();
  TpulActionList List;
  auto* Delete = new TpulAction(&List);
  Delete->SetEvent(5);
  ASSERT_TRUE(UpdateLookupEditorAction(Box, Delete));
  EXPECT_TRUE(Delete->isEnabled());
  ASSERT_TRUE(ExecuteLookupEditorAction(Box, Delete));
  EXPECT_TRUE(Box->EditValue().IsNull());  // the value, not characters
  EXPECT_EQ(Box->EditingText(), "");
}

TEST(DBEditors, TypedTextFindsTheListRecord) {
  TCountries Countries;
  TpulForm Form;
  auto* Box = new TgarLookupComboBox(&Form);
  TgarLookupComboBoxProperties* P = Box->GetProperties();
  P->SetListSource(&Countries.Source);
  P->SetKeyFieldNames("Code");
  P->SetListFieldNames("Name");
  Box->InnerEdit()->setText(QStringLiteral("гре"));
  Box->InnerEdit()->textEdited(Box->InnerEdit()->text());
  ASSERT_TRUE(Box->ValidateEdit(true));
  EXPECT_EQ(VarToStr(Box->EditValue()), "GR");
  EXPECT_EQ(Box->EditingText(), "Греция");
  Box->InnerEdit()->setText(QStringLiteral("Франция"));
  Box->InnerEdit()->textEdited(Box->InnerEdit()->text());
  EXPECT_FALSE(Box->ValidateEdit(false));
  EXPECT_EQ(VarToStr(Box->EditValue()), "GR");
}

TEST(DBEditors, FieldsGetTheirDefaultEditors) {
  TpulClientDataSet D;
  D.FieldDefs().Add("S", ftString, 10);
  D.FieldDefs().Add("I", ftInteger);
  D.FieldDefs().Add("F", ftFloat);
  D.FieldDefs().Add("C", ftCurrency);
  D.FieldDefs().Add("B", ftBoolean);
  D.FieldDefs().Add("D", ftDate);
  D.FieldDefs().Add("T", ftTime);
  D.FieldDefs().Add("M", ftMemo);
  D.CreateDataSet();
  const std::pair<const char*, const char*> Cases[] = {
      {"S", "TgarEditRepositoryMaskItem"},  {"I", "TgarEditRepositorySpinItem"},
      {"F", "TgarEditRepositoryCalcItem"},  {"C", "TgarEditRepositoryCurrencyItem"},
      {"B", "TgarEditRepositoryCheckBoxItem"}, {"D", "TgarEditRepositoryDateItem"},
      {"T", "TgarEditRepositoryTimeItem"},  {"M", "TgarEditRepositoryMemoItem"}};
  for (auto [Field, Item] : Cases) EXPECT_EQ(DefaultRepositoryItemForField(D.FieldByName(Field))->ClassName(), Item) << Field;
  EXPECT_EQ(DefaultCurrencyDisplayFormat(), ",0.00");
}

// The drop-down list of a lookup draws the grid lines its list options ask for (none by default).
TEST(DBEditors, TheLookupListDrawsTheGridLinesItsOptionsAskFor) {
  struct Case {
    TgarGridLines Lines;
    bool Horizontal, Vertical;
  };
  const Case Cases[] = {
      {glNone, false, false}, {glHorizontal, true, false}, {glVertical, false, true}, {glBoth, true, true}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(int(c.Lines));
    TCountries Countries;
    TgarLookupComboBox Box;
    TgarLookupComboBoxProperties* P = Box.GetProperties();
    EXPECT_EQ(P->ListOptions().GridLines, glNone);
    P->SetListSource(&Countries.Source);
    P->SetKeyFieldNames("Code");
    P->SetListFieldNames("Code;Name");
    P->ListOptions().GridLines = c.Lines;
    TgarGridDBTableView* V = Box.ListView();
    V->resize(300, 120);
    V->header()->resizeSection(0, 60);
    V->show();
    QApplication::processEvents();
    const QImage Image = V->viewport()->grab().toImage();
    const QColor Line = V->palette().color(QPalette::Mid);
    const QRect Row = V->visualRect(V->model()->index(0, 1));
    ASSERT_TRUE(Row.isValid());
    // Under the first row, in the name's cell; at the code's right edge, in the first row.
    EXPECT_EQ(Image.pixelColor(Row.center().x(), Row.bottom()).rgb() == Line.rgb(), c.Horizontal);
    EXPECT_EQ(Image.pixelColor(59, Row.center().y()).rgb() == Line.rgb(), c.Vertical);
    V->hide();
  }
}

// A lookup's list that outlives its editor (a drop-down window kept elsewhere) follows its dataset
// without asking the editor that is gone: it lists every record (it called the deleted editor's
// filter and crashed when the lookup changed).
TEST(DBEditors, AListThatOutlivesItsEditorFollowsItsLookupAlone) {
  TCountries Countries;
  TgarEditRepositoryLookupComboBoxItem Item;
  RegisterLookupItemFilter(&Item, [](const TgarCustomEdit*, const TgarGridDBDataController* List, int Record) {
    TField* Code = List->DataSet()->FindField("Code");
    return VarToStr(List->GetFieldValue(Record, Code)) != "EG";
  });
  RegisterLookupItemStyle(&Item, [](const TgarGridDBDataController*, int) -> const TgarContentStyle* { return &GarForeignStyle(); });
  QWidget Keeper;
  TgarGridDBTableView* V = nullptr;
  {
    auto Box = std::make_unique<TgarLookupComboBox>();
    Box->SetRepositoryItem(&Item);
    TgarLookupComboBoxProperties* P = Box->GetProperties();
    P->SetListSource(&Countries.Source);
    P->SetKeyFieldNames("Code");
    P->SetListFieldNames("Code;Name");
    V = Box->ListView();
    EXPECT_EQ(V->DataController()->FilteredRecordCount(), 2);
    V->setParent(&Keeper);
  }
  Countries.Data.Append();
  Countries.Data.FieldByName("Code")->SetAsString("CY");
  Countries.Data.FieldByName("Name")->SetAsString("Кипр");
  Countries.Data.Post();
  EXPECT_EQ(V->DataController()->FilteredRecordCount(), 4);
  EXPECT_EQ(V->DataController()->Column(0)->OnGetContentStyle(V->DataController(), 0, nullptr), nullptr);
}

// A lookup's drop-down is as wide as its longest shown text needs, however narrow its editor: the
// partners' long names read whole, with no scroll bar under the rows; a column already wider
// keeps its width.
TEST(DBEditors, ALookupsDropDownIsAsWideAsItsLongestName) {
  TpulClientDataSet Data;
  Data.FieldDefs().Add("Code", ftString, 20);
  Data.FieldDefs().Add("Name", ftString, 120);
  Data.CreateDataSet();
  const char* const Names[] = {"ООО «Вояж»", "ООО «Туроператор Балтийские берега и острова»", "ИП Сидоров Иван Иванович",
                               "ООО «Солнечный берег»", "АО «Газ-Сервис»", "ООО «Гранд Тревел»", "ООО «Балтик-Тур»",
                               "ООО «Вояж-Юг»", "ЗАО «Северное сияние»", "ООО «Морской бриз»"};
  int Code = 0;
  for (const char* Name : Names) {
    Data.Append();
    Data.FieldByName("Code")->SetAsString("P" + std::to_string(++Code));
    Data.FieldByName("Name")->SetAsString(Name);
    Data.Post();
  }
  Data.MergeChangeLog();
  TDataSource Source;
  Source.SetDataSet(&Data);
  TpulForm Form;
  Form.resize(360, 80);
  auto* Box = AddEditor<TgarLookupComboBox>(&Form, "ePartner", 8);
  Box->resize(180, 24);
  TgarLookupComboBoxProperties* P = Box->GetProperties();
  P->SetListSource(&Source);
  P->SetKeyFieldNames("Code");
  P->SetListFieldNames("Code;Name");
  P->ListOptions().ShowHeader = true;
  ShowActive(&Form);
  TgarGridDBTableView* V = Box->ListView();
  // The code's column as the form made it, wider than its codes need.
  V->DataController()->Column(0)->Width = 90;
  V->SyncHeader();
  Box->DropDown();
  ASSERT_TRUE(Box->DroppedDown());
  QApplication::processEvents();
  EXPECT_EQ(V->DataController()->Column(0)->Width, 90);
  const QFontMetrics Metrics(V->font());
  TgarGridColumn* Name = V->DataController()->Column(1);
  for (int R = 0; R < V->DataController()->RecordCount(); ++R) {
    const std::string Text = V->DataController()->GetDisplayText(R, Name);
    EXPECT_LE(Metrics.horizontalAdvance(QString::fromStdString(Text)) + 8, V->header()->sectionSize(1)) << Text;
  }
  // The columns whole in the window, the rows' scroll bar beside them.
  EXPECT_GT(Box->PopupWindow()->width(), Box->width());
  EXPECT_GE(V->viewport()->width(), V->header()->length());
  EXPECT_FALSE(V->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(V->verticalScrollBar()->isVisible());
  EXPECT_FALSE(RenderWidgetToPng(Box->PopupWindow(), "LookupDropDownWideAsItsNames").empty());
  Box->CloseUp(false);
  Source.SetDataSet(nullptr);
}
