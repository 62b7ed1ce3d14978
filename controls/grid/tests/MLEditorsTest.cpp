// Multi-language and locale editors: the text of one language shown and typed, the fall-back
// along the language chain when unfocused, the drop-down grid of all languages, the language of
// the nearest container and a single editor's override, the broadcast of a language switch, the
// locale combo boxes, and a grid column of a multi-language field edited in one language.
#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "controls/tests/TestHelpers.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "framework/garLanguageManager.h"
#include "controls/pulActions.h"
#include "controls/pulBar.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulFormRender.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"
#include "runtime/tests/TestLanguages.h"

namespace {

// Initialised at namespace scope, before SetUp has installed a language manager, so the lookup
// from code to ID must work without one.
const TpulLanguageId ENU = LanguageCodeToId("ENU");
const TpulLanguageId DEU = LanguageCodeToId("DEU");

// Starts from Null and adds one entry per pair, so a language left out has no entry at all.
// ML({{ENU, u"Paris"}}) therefore has no Russian text, which is what the fall-back tests build on.
Variant ML(std::initializer_list<std::pair<TpulLanguageId, const char16_t*>> Entries) {
  Variant V = Variant::Null();
  for (const auto& [L, T] : Entries) SetMLText(V, L, T);
  return V;
}

// Converted to UTF-8 so that the result compares directly with the narrow literals in the tests.
std::string Text(const Variant& V, TpulLanguageId L) { return WideToUtf8(GetMLText(V, L, true)); }

// A container with a data language of its own, as frames are.
class TLanguagePanel : public QWidget, public IgarMultiLanguageSupport {
public:
  // The layout installs itself on the panel and belongs to it. TMLFixture::Add depends on layout()
  // being there.
  explicit TLanguagePanel(TpulLanguageId L) : Language(L) { new QVBoxLayout(this); }
  void LanguageChanging() override { ++Changing; }
  void LanguageChanged() override { ++Changed; }
  void SetLanguage(uint32_t Code) override { Language = Code; }
  uint32_t GetLanguage() override { return Language; }
  // Tests also write this directly, which changes the language with no notification. Zero means
  // the panel has no language of its own, and the search goes on to the data language.
  TpulLanguageId Language;
  int Changing = 0, Changed = 0;
};

// The program's languages, Russian being the data language.
struct TMLFixture : ::testing::Test {
  // Declared before Window, so it is destroyed after it. The lookup set in SetUp hands out this
  // object's address.
  TgarLanguageManager Manager;
  std::unique_ptr<TLanguagePanel> Window;

  // The lookup comes first, so that whatever asks for the manager during the later steps finds
  // this one. The window is made last, when the languages are already registered.
  void SetUp() override {
    SetLanguageManagerLookup([this] { return &Manager; });
    Manager.SetLanguages(RUS, RUS, RUS, Variant::Null());
    TgarLanguageManager::BeginAvailableLanguages();
    // Registration order matters: the tests expect row 0 to be Russian, row 1 English and row 2
    // German. The names exist in Russian only, so lists read under another data language would not
    // give the same texts.
    TgarLanguageManager::RegisterAvailableLanguage(RUS, RUS, RUS, ML({{RUS, u"Русский"}}));
    TgarLanguageManager::RegisterAvailableLanguage(ENU, ENU, ENU, ML({{RUS, u"Английский"}}));
    TgarLanguageManager::RegisterAvailableLanguage(DEU, DEU, DEU, ML({{RUS, u"Немецкий"}}));
    TgarLanguageManager::EndAvailableLanguages();
    ClearLanguageList();
    Window = std::make_unique<TLanguagePanel>(RUS);
    Window->resize(420, 320);
  }
  // The editors die with Window while the manager can still be reached. The registration calls are
  // static and so not tied to Manager, hence the empty Begin/End pair. The lookup goes last
  // because its lambda holds this fixture's address.
  void TearDown() override {
    Window.reset();
    ClearLanguageList();
    TgarLanguageManager::BeginAvailableLanguages();
    TgarLanguageManager::EndAvailableLanguages();
    SetLanguageManagerLookup(nullptr);
  }
  // Window owns the new editor, so the pointer is good until TearDown and must not be deleted by a
  // test. Editors are laid out in the order they are added.
  template <class E>
  E* Add(const char* Name) {
    auto* Ed = new E(Window.get());
    Ed->setObjectName(Name);
    Window->layout()->addWidget(Ed);
    return Ed;
  }
  // Focus tests need this first: a widget gets keyboard focus only in an active window. Setting
  // the active window explicitly avoids waiting for the window system to grant it.
  void ShowActive() {
    Window->show();
    Window->activateWindow();
    QApplication::setActiveWindow(Window.get());
    QApplication::processEvents();
  }
};

// Focus goes to the inner control, since that is what takes the keys, and the wait ends when the
// editor itself reports focus. ASSERT_TRUE leaves only this helper: after a failed wait the
// calling test is marked failed but runs on.
void Focus(TgarCustomEdit* E) {
  E->InnerControl()->setFocus();
  ASSERT_TRUE(SpinUntil([&] { return E->Focused(); }));
}

// Types as a user would, so the line edit's own input handling runs, which setText would bypass.
// The selection makes the first character replace the old text; an empty text has no character to
// do that, hence the Delete key.
void Type(QLineEdit* E, const QString& T) {
  E->selectAll();
  if (T.isEmpty()) {
    QTest::keyClick(E, Qt::Key_Delete);
    return;
  }
  for (QChar C : T) {
    // The character travels as the event's text with key code 0, because QLineEdit inserts the
    // text and Cyrillic letters need no key code that way.
    QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
    QApplication::sendEvent(E, &Press);
  }
}

}  // namespace

TEST_F(TMLFixture, LanguageListNamesAndDisplayNames) {
  TgarLanguageNameList L;
  FillLanguageList(L, true);
  ASSERT_EQ(L.size(), 3u);
  EXPECT_EQ(L[1].first, "Английский (ENU)");
  EXPECT_EQ(L[1].second, ENU);
  // The same list is filled again and must be replaced, not extended: appended entries would leave
  // "Немецкий (DEU)" at index 2.
  FillLanguageList(L, false);
  EXPECT_EQ(L[2].first, "Немецкий");
  EXPECT_EQ(GetLanguageDisplayName(DEU, true), "Немецкий (DEU)");
  EXPECT_EQ(GetLanguageDisplayName(LanguageCodeToId("FRA"), true), "");
}

// Checks the order of the search: a fixed code, then the nearest container, then the data
// language. The container's field is changed without a notification, so the editor has to look it
// up at each call.
TEST_F(TMLFixture, ControlLanguageComesFromTheNearestContainer) {
  auto* E = Add<TgarMultiLanguageEdit>("eName");
  EXPECT_EQ(GetControlLanguage(E, 0), RUS);
  EXPECT_EQ(GetControlLanguage(E, DEU), DEU);  // a fixed code wins
  Window->Language = ENU;
  EXPECT_EQ(E->GetMultiLanguageEditLanguage(), ENU);
  Window->Language = 0;  // no language of its own: the current data language
  EXPECT_EQ(GetControlLanguage(E, 0), RUS);
  // With no parent there is no container to ask, which leaves the data language. No parent also
  // means no owner, so the test deletes it.
  auto* Alone = std::make_unique<TgarMultiLanguageEdit>().release();
  EXPECT_EQ(Alone->GetMultiLanguageEditLanguage(), RUS);
  delete Alone;
}

TEST_F(TMLFixture, EditShowsOneLanguageAndFallsBackWhenUnfocused) {
  auto* E = Add<TgarMultiLanguageEdit>("eName");
  auto* Other = Add<TgarTextEdit>("eOther");
  E->SetEditValue(ML({{RUS, u"Москва"}, {ENU, u"Moscow"}}));
  ShowActive();
  // Focus is put elsewhere first because the text shown depends on it, and showing the window may
  // have focused the first editor.
  Focus(Other);
  EXPECT_EQ(E->EditingText(), "Москва");
  E->SetLanguage(DEU);  // no German text: the reader's fall-back ("EN") while unfocused
  EXPECT_EQ(E->EditingText(), "Moscow");
  Focus(E);
  EXPECT_EQ(E->EditingText(), "");  // focused: only the language's own entry
  Type(E->InnerEdit(), QStringLiteral("Moskau  "));
  // Set after the typing but before focus leaves, so the two trailing spaces can only be trimmed
  // when the text is taken over into the value.
  E->GetProperties()->SetAutoTrimEditingText(true);
  // Leaving the editor is what stores the typed text; EditValue is read only after that.
  Focus(Other);
  const Variant V = E->EditValue();
  EXPECT_EQ(Text(V, DEU), "Moskau");
  EXPECT_EQ(Text(V, RUS), "Москва");
  EXPECT_EQ(Text(V, ENU), "Moscow");
  // The override stays until the container's language change clears it.
  EXPECT_EQ(E->GetMultiLanguageEditLanguage(), DEU);
  NotifyLanguageChanged(Window.get());
  EXPECT_EQ(E->GetMultiLanguageEditLanguage(), RUS);
  EXPECT_EQ(E->EditingText(), "Москва");
  // An empty text removes that language's entry only.
  Focus(E);
  Type(E->InnerEdit(), QString());
  Focus(Other);
  int Index = -1;
  // Looks for the entry itself, since comparing texts could not tell a removed entry from one
  // holding an empty string.
  EXPECT_FALSE(FindMLTextEntryById(E->EditValue(), RUS, Index));
  EXPECT_EQ(Text(E->EditValue(), DEU), "Moskau");
  EXPECT_EQ(Text(E->EditValue(), ENU), "Moscow");
}

TEST_F(TMLFixture, DropDownGridEditsAnotherLanguageAndEnterAcceptsIt) {
  auto* E = Add<TgarMultiLanguageEdit>("eName");
  E->SetEditValue(ML({{RUS, u"Рим"}}));
  ShowActive();
  Focus(E);
  E->DropDown();
  ASSERT_TRUE(E->DroppedDown());
  TgarMultiLanguageEditGrid* G = E->DropDownGrid();
  ASSERT_NE(G, nullptr);
  auto* M = G->model();
  ASSERT_EQ(M->rowCount(), 3);
  EXPECT_EQ(M->index(0, 0).data().toString(), QStringLiteral("Русский (RUS)"));
  EXPECT_EQ(M->index(0, 1).data().toString(), QStringLiteral("Рим"));
  EXPECT_FALSE(M->index(1, 1).data().isValid());  // no English entry: Null
  EXPECT_EQ(G->currentIndex().row(), 0);  // the editor's language is focused
  EXPECT_FALSE(M->flags(M->index(0, 0)) & Qt::ItemIsEditable);
  // The English cell is edited in place, then Enter closes the drop-down with it.
  G->setCurrentIndex(M->index(1, 1));
  // The cast picks the public one-argument edit() of the base class, which an override of the
  // protected edit() in a derived view would hide.
  static_cast<QAbstractItemView*>(G)->edit(M->index(1, 1));
  auto* Cell = G->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(Cell, nullptr);
  Cell->setText(QStringLiteral("Rome"));
  // Enter goes to the grid while the cell editor is still open, so "Rome" must first be taken from
  // the cell and then carried into the editor's value. G must not be used once the events below
  // have run.
  QTest::keyClick(G, Qt::Key_Return);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(Text(E->EditValue(), RUS), "Рим");
  EXPECT_EQ(Text(E->EditValue(), ENU), "Rome");
  QApplication::processEvents();  // the grid goes by a postponed call
  EXPECT_EQ(E->DropDownGrid(), nullptr);
}

// Read-only still lets the list open for reading. The edit is refused twice: by the item flags,
// which stop the view, and by setData, which code can call without looking at the flags.
TEST_F(TMLFixture, ReadOnlyEditorsGridDoesNotEdit) {
  auto* E = Add<TgarMultiLanguageEdit>("eName");
  E->GetProperties()->SetReadOnly(true);
  E->SetEditValue(ML({{RUS, u"Рим"}}));
  ShowActive();
  E->DropDown();
  ASSERT_NE(E->DropDownGrid(), nullptr);
  auto* M = E->DropDownGrid()->model();
  EXPECT_FALSE(M->flags(M->index(1, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(M->setData(M->index(1, 1), QStringLiteral("Rome"), Qt::EditRole));
  E->CloseUp(false);
}

TEST_F(TMLFixture, LanguageOverrideKeepsThreeCharacters) {
  TgarMultiLanguageEditProperties P;
  // Cut to the first three characters with the case kept: "deutsch" becomes "deu". An empty
  // override gives code 0, meaning none is set.
  P.SetLanguageOverride("deutsch");
  EXPECT_EQ(P.LanguageOverride(), "deu");
  P.SetLanguageOverride("");
  EXPECT_EQ(P.LanguageOverrideCode(), 0u);
  // Properties that belong to no editor show the data language, exact entries only when focused.
  const Variant V = ML({{ENU, u"Rome"}});
  // The flag stands for focus. Russian is the data language and has no entry here, so false falls
  // back to "Rome" while true shows nothing.
  EXPECT_EQ(P.GetDisplayText(V, false), "Rome");
  EXPECT_EQ(P.GetDisplayText(V, true), "");
  EXPECT_EQ(P.GetDisplayText(Variant::Null()), "");
  auto* Copy = static_cast<TgarMultiLanguageEditProperties*>(P.CreateCopy(nullptr));
  // Changed after the copy was made, so ENU can reach the copy only through Assign. The copy has
  // no owner and is deleted by hand.
  P.SetLanguageOverride("ENU");
  Copy->Assign(P);
  EXPECT_EQ(Copy->LanguageOverrideCode(), ENU);
  delete Copy;
}

TEST_F(TMLFixture, LanguageActionsReachTheFocusedEditor) {
  auto* E = Add<TgarMultiLanguageEdit>("eName");
  E->SetEditValue(ML({{RUS, u"Рим"}, {ENU, u"Rome"}}));
  TpulActionList List(Window.get());
  auto* Lang = new TpulAction(&List);
  Lang->SetEvent(37);
  auto* Override = new TpulAction(&List);
  Override->SetEvent(38);
  TpulBarManager Bars(Window.get());
  auto* Items = new TpulBarListItem(Window.get(), &Bars);
  Items->SetAction(Lang);
  // Each item pairs a code with its language ID. The order puts English at index 1, the value
  // checked at the end.
  for (TpulLanguageId L : {RUS, ENU, DEU}) Items->Items.push_back({LanguageIdToCode(L), intptr_t(L)});
  ShowActive();
  Focus(E);
  // Hidden beforehand, so that being visible afterwards proves UpdateAction did it.
  Lang->setVisible(false);
  EXPECT_TRUE(E->UpdateAction(Lang));
  EXPECT_TRUE(Lang->isVisible());
  // The action's tag carries the language ID that the editor is to switch to.
  Override->SetTag(intptr_t(ENU));
  EXPECT_TRUE(E->ExecuteAction(Override));
  EXPECT_EQ(E->GetMultiLanguageEditLanguage(), ENU);
  EXPECT_EQ(E->EditingText(), "Rome");
  // Run after the override, this brings the bar list to the editor's present language, English,
  // not to the window's Russian.
  EXPECT_TRUE(E->ExecuteAction(Lang));
  EXPECT_EQ(Items->ItemIndex, 1);
}

TEST_F(TMLFixture, LanguageBroadcastVisitsPropertiesAndControls) {
  auto* E = Add<TgarMultiLanguageEdit>("eName");
  auto* Memo = Add<TgarMultiLanguageMemo>("mNotes");
  Memo->SetEditValue(ML({{RUS, u"Заметки"}, {DEU, u"Notizen"}}));
  int Before = 0, After = 0, ItemAfter = 0;
  TgarEditRepositoryMultiLanguageEditItem Item;
  E->SetRepositoryItem(&Item);
  // Registered for the base class, yet reached for the properties of both the edit and the memo,
  // which derive from it. The handlers capture locals by reference, so they must be unregistered
  // before the test ends.
  RegisterPropertiesLanguageHandlers(&TgarEditProperties::staticMetaObject,
                                     [&](TgarEditProperties*) { ++Before; }, [&](TgarEditProperties*) { ++After; });
  RegisterRepositoryItemLanguageHandlers(&Item, nullptr, [&](TgarEditProperties*) { ++ItemAfter; });
  NotifyLanguageChanging(Window.get());
  EXPECT_GE(Before, 2);  // the edit's and the memo's properties at least
  NotifyLanguageChanged(Window.get());
  EXPECT_GE(After, 2);
  EXPECT_EQ(ItemAfter, 0);  // the editor holds its own copy, not the item's properties
  PropertiesLanguageChanged(Item.Properties());
  EXPECT_EQ(ItemAfter, 1);
  UnregisterPropertiesLanguageHandlers(&TgarEditProperties::staticMetaObject);
  UnregisterRepositoryItemLanguageHandlers(&Item);
  // Reset so that a second broadcast shows the handlers are really gone.
  Before = 0;
  NotifyLanguageChanging(Window.get());
  EXPECT_EQ(Before, 0);
  Memo->SetLanguage(DEU);
  EXPECT_EQ(Memo->EditingText(), "Notizen");
}

TEST_F(TMLFixture, LocaleComboBoxTexts) {
  // A fixed list makes the result independent of the machine's locales. It is global, so it is
  // taken back further down.
  SetSystemLocalesOverride([] {
    return std::vector<TgarSystemLocale>{
        {0x0419, "RUS", "Русский"}, {0x0409, "ENU", "English (United States)"}, {0x0809, "ENG", "English (UK)"}};
  });
  TgarLocaleComboBoxProperties P;
  ASSERT_EQ(P.Items().size(), 3u);
  EXPECT_EQ(P.Items()[0].Description, "English (UK)");  // sorted
  EXPECT_EQ(P.GetDisplayText(Variant(int32_t(0x0409))), "English (United States)");
  // An ID that is not in the list is shown in hexadecimal between brackets.
  EXPECT_EQ(P.GetDisplayText(Variant(int32_t(0x0407))), "(0x407)");
  EXPECT_EQ(P.GetDisplayText(Variant(int32_t(0))), "");
  EXPECT_EQ(P.GetDisplayText(Variant::Null()), "");
  P.SetEditValueType(levAbbrevLangName);
  // The letters match regardless of case.
  EXPECT_EQ(P.GetDisplayText(Variant("enu")), "English (United States)");
  // ENZ is not listed, so its first two letters decide. The override lists ENU before ENG, but the
  // search follows the sorted items, where "English (UK)" comes first.
  EXPECT_EQ(P.GetDisplayText(Variant("ENZ")), "English (UK)");  // the first with the same two letters
  EXPECT_EQ(P.GetDisplayText(Variant("XYZ")), "(XYZ)");
  EXPECT_EQ(P.GetDisplayText(Variant("")), "");
  P.SetUILocalesOnly(true);
  ASSERT_EQ(P.Items().size(), 1u);  // the program's own texts are Russian
  EXPECT_EQ(P.Items()[0].Description, "Русский");
  SetSystemLocalesOverride(nullptr);
  // These items come from the languages registered in SetUp, not from the system locales, and the
  // value is a letter code from the start.
  TgarLanguageComboBoxProperties Languages;
  ASSERT_EQ(Languages.Items().size(), 3u);
  EXPECT_EQ(Languages.GetDisplayText(Variant("DEU")), "Немецкий (DEU)");
  EXPECT_EQ(Languages.EditValueType(), levAbbrevLangName);
}

// A bound text longer than its box shows its beginning, for each record it shows; the field's
// length limits the typing.
TEST_F(TMLFixture, ABoundLongTextShowsItsBeginning) {
  TpulClientDataSet Flights;
  Flights.FieldDefs().Add("Id", ftInteger);
  Flights.AddMultiLanguageFieldDef("Info", 200, false);
  Flights.CreateDataSet();
  const std::pair<int, Variant> Rows[] = {
      {1, ML({{RUS, u"Аэрофлот, Москва - Адлер. Время вылета: 20.01.2027 09:00, время прибытия: 20.01.2027 12:00"}})},
      {2, ML({{RUS, u"Уральские авиалинии, Екатеринбург - Адлер. Время прибытия: 20.01.2027 15:40"}})}};
  for (const auto& [Id, Info] : Rows) {
    Flights.Append();
    Flights.FieldByName("Id")->SetAsInteger(Id);
    Flights.FieldByName("Info")->SetAsVariant(Info);
    Flights.Post();
  }
  Flights.MergeChangeLog();
  Flights.First();
  TDataSource Source;
  Source.SetDataSet(&Flights);
  auto* Other = Add<TgarTextEdit>("eOther");
  auto* Info = Add<TgarDBMultiLanguageEdit>("eDepInfoId");
  // Narrow enough that neither text fits, or the position of the cursor would not matter.
  Info->setFixedWidth(160);
  Info->Properties()->SetReadOnly(true);
  Info->DataBinding()->SetDataSource(&Source);
  Info->DataBinding()->SetDataField("Info");
  ShowActive();
  Focus(Other);
  for (int Id : {1, 2}) {
    ASSERT_TRUE(Flights.Locate("Id", Variant(Id), 0));
    EXPECT_EQ(Info->InnerEdit()->text().toStdString(), Text(Flights.FieldByName("Info")->Value(), RUS)) << Id;
    // QLineEdit scrolls to keep its cursor in view, and setting a text leaves the cursor at the
    // end. Unless it is moved back to 0 for each record, the box shows the tail of the text.
    EXPECT_EQ(Info->InnerEdit()->cursorPosition(), 0) << Id;
  }
  EXPECT_EQ(Info->InnerEdit()->maxLength(), 200);
  EXPECT_FALSE(RenderWidgetToPng(Window.get(), "MLEditBoundLongText").empty());
  // The editor lives until TearDown, longer than the local source and data set, so it is detached
  // while they still exist.
  Source.SetDataSet(nullptr);
}

TEST_F(TMLFixture, GridColumnEditsOneLanguageAndFallsBack) {
  TpulClientDataSet Cities;
  Cities.FieldDefs().Add("Id", ftInteger);
  Cities.AddMultiLanguageFieldDef("Name", 40, false);
  Cities.CreateDataSet();
  // The second row has no Russian entry, which gives both a fall-back to show and an entry to add.
  const std::pair<int, Variant> Rows[] = {{1, ML({{RUS, u"Рим"}, {ENU, u"Rome"}})}, {2, ML({{ENU, u"Paris"}})}};
  for (const auto& [Id, Name] : Rows) {
    Cities.Append();
    Cities.FieldByName("Id")->SetAsInteger(Id);
    Cities.FieldByName("Name")->SetAsVariant(Name);
    Cities.Post();
  }
  Cities.MergeChangeLog();
  Cities.First();
  TDataSource Source;
  Source.SetDataSet(&Cities);
  auto* Grid = new TgarDataGrid(Window.get());
  Window->layout()->addWidget(Grid);
  TgarDataGridLevel* Level = Grid->AddLevel();
  auto* View = new TgarGridDBTableView;
  Level->SetView(View);
  View->AddColumn("Id");
  TgarGridColumn* Name = View->AddColumn("Name");
  View->DataController()->SetDataSource(&Source);
  ShowActive();
  auto* Ctl = View->DataController();
  // Russian where there is Russian; Paris has only English: the chain falls back to it.
  EXPECT_EQ(Ctl->GetDisplayText(0, Name), "Рим");
  EXPECT_EQ(Ctl->GetDisplayText(1, Name), "Paris");
  // The grid switched to English shows English.
  Grid->SetLanguage(ENU);
  EXPECT_EQ(Ctl->GetDisplayText(0, Name), "Rome");
  // Zero drops the grid's own language, so the window's Russian applies again.
  Grid->SetLanguage(0);
  // Editing the cell writes the Russian text only; the English one stays.
  const QModelIndex Cell = Ctl->index(1, Ctl->IndexOfColumn(Name));
  // Making the row current also moves the data set to record 2, the one that is edited, posted and
  // read back below.
  View->setCurrentIndex(Cell);
  static_cast<QAbstractItemView*>(View)->edit(Cell);
  auto* Editor = View->findChild<TgarMultiLanguageEdit*>("MultiLanguageCellEditor");
  ASSERT_NE(Editor, nullptr);
  // The cell shows "Paris" by fall-back, but the editor starts empty, so the English text cannot
  // be saved as the Russian one by accident.
  EXPECT_EQ(Editor->EditingText(), "");  // no Russian entry yet
  Type(Editor->InnerEdit(), QStringLiteral("Париж"));
  QTest::keyClick(Editor->InnerEdit(), Qt::Key_Return);
  QApplication::processEvents();
  // Enter in the cell writes the field but leaves the record in edit; posting is a separate step.
  ASSERT_EQ(Cities.State(), dsEdit);
  Cities.Post();
  const Variant V = GetMultiLanguageFieldValue(Cities.FieldByName("Name"));
  EXPECT_EQ(Text(V, RUS), "Париж");
  EXPECT_EQ(Text(V, ENU), "Paris");
  EXPECT_EQ(Ctl->GetDisplayText(1, Name), "Париж");
  Source.SetDataSet(nullptr);
}

TEST_F(TMLFixture, ALanguageSwitchSortsAndFiltersByTheNewTexts) {
  TpulClientDataSet Cities;
  Cities.FieldDefs().Add("Id", ftInteger);
  Cities.AddMultiLanguageFieldDef("Name", 40, false);
  Cities.CreateDataSet();
  // Russian and English orders differ.
  const std::pair<int, Variant> Rows[] = {{1, ML({{RUS, u"Вена"}, {ENU, u"Vienna"}})},
                                          {2, ML({{RUS, u"Афины"}, {ENU, u"Athens"}})},
                                          {3, ML({{RUS, u"Пекин"}, {ENU, u"Beijing"}})}};
  for (const auto& [Id, Name] : Rows) {
    Cities.Append();
    Cities.FieldByName("Id")->SetAsInteger(Id);
    Cities.FieldByName("Name")->SetAsVariant(Name);
    Cities.Post();
  }
  Cities.MergeChangeLog();
  Cities.First();
  TDataSource Source;
  Source.SetDataSet(&Cities);
  auto* Grid = new TgarDataGrid(Window.get());
  Window->layout()->addWidget(Grid);
  auto* View = new TgarGridDBTableView;
  Grid->AddLevel()->SetView(View);
  View->AddColumn("Id");
  TgarGridColumn* Name = View->AddColumn("Name");
  auto* Ctl = View->DataController();
  Ctl->SetDataSource(&Source);
  ShowActive();
  Grid->SetLanguage(RUS);
  Ctl->SortBy(Name, soAscending);
  // Reads the rows through the model, so both the sort order and the filter show in the result.
  auto Shown = [&] {
    std::vector<std::string> L;
    for (int R = 0; R < Ctl->rowCount(); ++R) L.push_back(Ctl->index(R, Ctl->IndexOfColumn(Name)).data().toString().toStdString());
    return L;
  };
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Афины", "Вена", "Пекин"}));
  // No new SortBy: the switch alone must sort again. By Id the order goes from 2, 1, 3 in Russian
  // to 2, 3, 1 in English.
  Grid->SetLanguage(ENU);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Athens", "Beijing", "Vienna"}));
  // A filter on a text of the old language shows nothing of the new one.
  Ctl->SetColumnFilter(Name, {"Vienna"});
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Vienna"}));
  Grid->SetLanguage(RUS);
  EXPECT_TRUE(Shown().empty());
  Source.SetDataSet(nullptr);
}
