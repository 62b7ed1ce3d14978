// Document opening and the parent-context protocol: the registered editor class is reached,
// its opener hears of creation, saving and deletion in that order, invalid combinations and
// wrong classes are refused before a form shows, and lookup editors get the saved key.
#include <gtest/gtest.h>

#include <QApplication>

#include "framework/ui/tests/TestFrames.h"
#include "framework/ui/garAppEditDlg.h"
#include "framework/ui/garDocOpen.h"
#include "runtime/pulClassRegistry.h"
#include "controls/pulDialogs.h"
#include "controls/pulFormRender.h"

namespace {

// Drives document opening from start to finish with a modal-form hook in the place of the user:
// the hook receives the dialog, checks or changes its frame and clicks a button, after which the
// opening call returns to the test. Results are collected in two places, the fixture's Events
// list, filled by the three bound handlers, and the frame's own Log, which is shared by its
// instances. The hook, the class registry and the Log outlive a single test, so SetUp fills or
// clears them and TearDown takes them back.
struct TOpening : ::testing::Test {
  TgarApplicationDocument Doc;
  std::vector<std::string> Events;
  void SetUp() override {
    // Registration by name is what lets the string given to SetEditFrame below resolve to a class.
    RegisterEditFrameClass<TTestEditFrame>("TTestEditFrame");
    RegisterClass<QWidget, QWidget, QWidget>("TNotAFrame");
    Doc.SetName("adHotel");
    Doc.SetCaption("Отель");
    Doc.SetEditFrame("TTestEditFrame");
    // The tests compare the whole Log or its first entry, so entries left by an earlier test would
    // break them.
    TTestEditFrame::Log().clear();
  }
  void TearDown() override {
    // The hook of the finished test captured its locals by reference, and they are gone by now.
    // Replacing it also turns a form that shows up unexpectedly into a test failure.
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered: " << F.objectName().toStdString(); });
    UnregisterClassFactory("TTestEditFrame");
    UnregisterClassFactory("TNotAFrame");
    // A null receiver with this event type carries out the pending deleteLater calls of all
    // objects.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TgarDocumentNewEvent OnNew() {
    return TgarDocumentNewEvent::Bind(nullptr, this, [this](QObject*, TgarApplicationDocument* D) {
      Events.push_back("created " + D->Name());
    });
  }
  TgarDocumentSavedEvent OnSaved() {
    // The second argument differs between the three factories: this, this + 1 and this + 2. The
    // lambda reaches the fixture through its own capture and not through that value.
    return TgarDocumentSavedEvent::Bind(nullptr, this + 1, [this](QObject*, TgarApplicationDocument*, const Variant& K, bool IsNew) {
      // Key 42 of a new document gives "saved 42 new", key 7 of an existing one gives "saved 7".
      Events.push_back("saved " + VarToStr(K) + (IsNew ? " new" : ""));
    });
  }
  TgarDocumentDeletedEvent OnDeleted() {
    return TgarDocumentDeletedEvent::Bind(nullptr, this + 2, [this](QObject*, TgarApplicationDocument*, const Variant& K) {
      Events.push_back("deleted " + VarToStr(K));
    });
  }
};

// Matches both the type and the object name, and returns null when the form holds no such frame.
TTestEditFrame* FrameOf(TpulForm& Form) { return Form.findChild<TTestEditFrame*>("TTestEditFrame"); }

}  // namespace

TEST_F(TOpening, ANewDocumentReachesTheEditorAndItsOpenerHearsCreationThenSaving) {
  bool Rendered = false;
  // This runs inside CreateNewDocumentInContext, so the text and the Modified flag are in place
  // before OK is clicked.
  SetModalFormTestHook([&](TpulForm& Form) {
    EXPECT_EQ(Form.objectName(), "TgarApplicationEditDialog");
    TTestEditFrame* F = FrameOf(Form);
    ASSERT_NE(F, nullptr);
    EXPECT_EQ(Form.windowTitle().toStdString(), "Отель [новый]");
    F->eName->setText("Отель у моря");
    F->Modified = true;
    // The flag limits rendering to one picture, and an empty result counts as not rendered.
    if (!Rendered) Rendered = !RenderWidgetToPng(&Form, "EditDialog").empty();
    Form.findChild<TpulButton*>("bOK")->click();
  });
  EXPECT_TRUE(CreateNewDocumentInContext(&Doc, nullptr, OnNew(), OnSaved(), OnDeleted()));
  EXPECT_EQ(Events, (std::vector<std::string>{"created adHotel", "saved 42 new"}));
  // OK applies the frame before closing it; a cancelled dialog would leave no "Apply" here.
  EXPECT_EQ(TTestEditFrame::Log(), (std::vector<std::string>{"New", "Apply", "Close"}));
  EXPECT_TRUE(Rendered);
  QApplication::processEvents();  // the closed dialog frees itself
}

TEST_F(TOpening, EditingReportsSavedWithoutNewAndDeletionWithTheOldKey) {
  SetModalFormTestHook([&](TpulForm& Form) {
    TTestEditFrame* F = FrameOf(Form);
    EXPECT_EQ(Form.windowTitle().toStdString(), "Отель [изменение]");
    // Apply is called directly on the frame, so "saved 7" is reported while the dialog is still
    // open.
    F->Apply();
    F->Delete();  // the key is gone from the frame, the context still gets it
    Form.findChild<TpulButton*>("bCancel")->click();
  });
  // The result is true although the dialog is left with Cancel. OnNew is passed too, yet no
  // "created" event may appear for an existing key.
  EXPECT_TRUE(EditDocumentInContext(&Doc, Variant(7), true, nullptr, OnSaved(), OnDeleted(), false, false, OnNew()));
  EXPECT_EQ(Events, (std::vector<std::string>{"saved 7", "deleted 7"}));
}

TEST_F(TOpening, InvalidCombinationsAndWrongClassesAreRefusedBeforeAFormShows) {
  int Shown = 0;
  // This hook only counts. The check at the end of the test therefore covers every refusal in
  // between.
  SetModalFormTestHook([&](TpulForm&) { ++Shown; });
  try {
    OpenDocumentEditor("TTestEditFrame", Variant(1), nullptr, &Doc, true, true, false, false, false, true, nullptr);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Неверное значение параметра");
  }
  // Here only the exception type is checked, not its text.
  EXPECT_THROW(OpenDocumentEditor("TTestEditFrame", Variant(), nullptr, &Doc, false, false, true, true, false, true,
                                  nullptr),
               Exception);
  struct Case {
    const char* Name;
    const char* Message;
  };
  // An empty name, a name nobody registered and a registered class of the wrong type each have
  // their own message.
  const Case Cases[] = {
      {"", "Ошибка разработки прикладного приложения. Имя класса фрейма редактирования документа (EditFrame) не может "
           "быть пустым"},
      {"TNobody", "Ошибка разработки прикладного приложения. Класс фрейма редактирования документа (EditFrame) TNobody "
                  "не зарегистрирован"},
      {"TNotAFrame", "Ошибка разработки прикладного приложения. Класс фрейма редактирования документа (EditFrame) "
                     "TNotAFrame не является наследником класса TgarEditFrame"},
  };
  for (const Case& C : Cases) {
    // A fresh owner for each case keeps the child check below independent of the case before.
    QWidget Owner;
    try {
      CreateEditFrameByName(&Owner, C.Name);
      ADD_FAILURE() << C.Name;
    } catch (const Exception& E) {
      EXPECT_EQ(std::string(E.what()), C.Message);
    }
    EXPECT_TRUE(Owner.findChildren<QWidget*>().empty());  // the wrong object was freed
  }
  // Document-based routines report: the message names the document.
  Doc.SetEditFrame("TNobody");
  try {
    EditDocument(&Doc, Variant(1), false, false, false, nullptr, nullptr);
    ADD_FAILURE();
  } catch (const Exception& E) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the class name later in the message is not compared.
    EXPECT_EQ(std::string(E.what()).rfind("Невозможно открыть документ 'Отель'.\nОшибка разработки", 0), 0u) << E.what();
  }
  EXPECT_EQ(Shown, 0);
}

TEST_F(TOpening, AnInPlaceDocumentOpensModallyButAContextRefusesIt) {
  Doc.SetDisplayMode(dmInplace);
  int Shown = 0;
  SetModalFormTestHook([&](TpulForm& Form) {
    ++Shown;
    Form.findChild<TpulButton*>("bCancel")->click();
  });
  EXPECT_TRUE(EditDocument(&Doc, Variant(3), false, true, false, nullptr, nullptr));
  EXPECT_EQ(Shown, 1);
  // The key and the read-only request both have to reach the frame for this entry to appear.
  EXPECT_EQ(TTestEditFrame::Log()[0], "Open 3 readonly");
  // The stub gets three empty handlers; the document still has the in-place display mode set
  // above.
  IgarParentContextPtr Stub = TgarParentContextStub::Create({}, {}, {});
  try {
    Stub->NewDocument(&Doc);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TgarParentContextStub не поддерживает редактирование документа в строке");
  }
}

namespace {
// A lookup editor as the data-aware editors are.
class TLookup : public QLineEdit, public IgarLinkedEditor {
public:
  Variant Value;
  bool ReadOnly = false;
  // Goes up with each lock and down with each unlock, so zero after a call means that they were
  // balanced.
  int Locks = 0;
  Variant GetEditValue() override { return Value; }
  // The interface offers no other way to change Value, so a new key found there arrived through
  // this method.
  void SetEditValueByUser(const Variant& V) override { Value = V; }
  bool ValidateEdit() override { return true; }
  bool IsReadOnly() override { return ReadOnly; }
  bool IsInplace() override { return false; }
  void LockFocus(bool Lock) override { Locks += Lock ? 1 : -1; }
  int FocusLockCount() override { return Locks; }
  bool InnerHasFocus() override { return false; }
  void SelectAll() override {}
};
}  // namespace

TEST_F(TOpening, ALookupEditorGetsTheKeyOfTheDocumentItCreated) {
  TLookup Editor;
  SetModalFormTestHook([&](TpulForm& Form) {
    // The editor is empty at this point, which is why a new document is started instead of an
    // existing one being opened.
    EXPECT_EQ(TTestEditFrame::Log().back(), "New");
    Form.findChild<TpulButton*>("bOK")->click();
  });
  EXPECT_TRUE(OpenDocumentFromEditor(&Doc, &Editor, false, nullptr, {}, {}, {}));
  EXPECT_EQ(VarToStr(Editor.Value), "42");
  EXPECT_EQ(Editor.Locks, 0);
  // Read-only and empty: nothing to show.
  Editor.Value = Variant();
  Editor.ReadOnly = true;
  EXPECT_FALSE(OpenDocumentFromEditor(&Doc, &Editor, false, nullptr, {}, {}, {}));
  // Read-only with a value: opened without creating.
  Editor.Value = Variant(5);
  SetModalFormTestHook([&](TpulForm& Form) { Form.findChild<TpulButton*>("bCancel")->click(); });
  // Drops the entries of the first opening so that index 0 below belongs to this one.
  TTestEditFrame::Log().clear();
  EXPECT_TRUE(OpenDocumentFromEditor(&Doc, &Editor, false, nullptr, {}, {}, {}));
  EXPECT_EQ(TTestEditFrame::Log()[0], "Open 5 nocreate");
}
