// The client edit frame over one order of the stand-in provider: the document operations become
// the data frame's, the frame's state follows it, the document actions' states and their
// confirmations, IsDataFrameEditing, the record key and the transaction log switch.
#include <QLabel>
#include <QPointer>

#include "controls/grid/tests/GridFixture.h"
#include "framework/edit/garClientEdFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garLinkedEdit.h"
#include "framework/ui/garAppEditDlg.h"
#include "framework/ui/garDocOpen.h"
#include "framework/ui/garEdForm.h"
#include "runtime/pulClassRegistry.h"
#include "controls/pulActions.h"
#include "runtime/pulCodePage.h"
#include "controls/pulControls.h"

namespace {

// Gives the tests a frame with one text editor bound to the Client field. The path under test runs
// from the typed text through the editor's data binding to the frame's data set, and on a save to
// the server passed in here.
struct TOrderEditFrame : TgarClientEditFrame {
  explicit TOrderEditFrame(std::shared_ptr<TTestServer> Server) {
    setObjectName("OrderEditFrame");
    resize(360, 120);
    // Differs from the "Заказы" expected after Open, so a test can tell that the document's
    // caption replaced this one.
    DataFrame()->SetCaption("Заказ");
    DataSet()->SetAppServer(std::move(Server));
    DataSet()->SetProviderName("AS_Order_View");
    DataSet()->SetAutoAssignKeyValue(false);
    // The new-record test sets this parameter by name, so the spelling must stay the same in both
    // places.
    DataSet()->Params().CreateParam(ftInteger, "Id", ptInput);
    eClient = new TgarDBTextEdit(this);
    eClient->setObjectName("eClient");
    eClient->setGeometry(8, 8, 300, 24);
    eClient->DataBinding()->SetDataSource(DataSource());
    eClient->DataBinding()->SetDataField("Client");
  }
  // The editor is a child widget, so Qt deletes it in the QWidget destructor, after this body and
  // the base frame's destructor have run. Detaching it here, while the frame is still whole, means
  // the binding no longer refers to the frame's data source by then.
  ~TOrderEditFrame() override { eClient->DataBinding()->SetDataSource(nullptr); }
  TgarDBTextEdit* eClient;
};

struct TEditFrameTest : TGridFixture {
  std::unique_ptr<TOrderEditFrame> Frame;
  TpulActionList Actions;
  // Builds a document action from its event number: 1003 starts editing, 1004 saves, 1016 cancels
  // and 1005 deletes. The tests keep the raw pointer and do not delete it; the action is created
  // on the fixture's list.
  TpulAction* Make(int Event) {
    auto* A = new TpulAction(&Actions);
    A->SetEvent(Event);
    return A;
  }
  // The base fixture goes first, because the frame is built on its Provider and then attached to
  // its Doc.
  void SetUp() override {
    TGridFixture::SetUp();
    Frame = std::make_unique<TOrderEditFrame>(Provider);
    Frame->SetApplicationDocument(&Doc);
  }
  // The frame goes before the base fixture takes down what the frame was built on.
  void TearDown() override {
    Frame.reset();
    TGridFixture::TearDown();
  }
  // Switches the action off first, so a true result can only come from UpdateAction.
  // UpdateAction's own result says that the frame handled the action, not that the action is
  // enabled.
  bool Enabled(TpulAction* A) {
    A->setEnabled(false);
    EXPECT_TRUE(Frame->UpdateAction(A));
    return A->isEnabled();
  }
};

// Replaces the whole text: after selectAll the first character overwrites the old value. The
// events carry the letter as text with key code 0, so Cyrillic needs no keyboard layout. Callers
// show the frame first, because a hidden widget does not get the focus at once.
void TypeInto(TgarDBTextEdit* E, const QString& T) {
  E->InnerControl()->setFocus();
  E->InnerEdit()->selectAll();
  for (QChar C : T) {
    QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
    QApplication::sendEvent(E->InnerEdit(), &Press);
  }
}

}  // namespace

TEST_F(TEditFrameTest, OpenEditSaveFollowTheDataFrame) {
  ASSERT_TRUE(Frame->Open(Variant(3), false, false));
  EXPECT_EQ(Frame->State(), TpulDataFrameState::dsBrowse);
  EXPECT_EQ(Frame->GetCaption(), "Заказы");  // the document's caption
  EXPECT_TRUE(VarSameValues(Frame->GetIdentityValue(), Variant(3)));
  EXPECT_TRUE(VarSameValues(Frame->GetRecordKey(), Variant(3)));
  EXPECT_EQ(Frame->GetProviderName(), "AS_Order_View");
  EXPECT_FALSE(Frame->IsModified());
  auto* Edit = Make(1003);
  auto* Save = Make(1004);
  EXPECT_TRUE(Enabled(Edit));
  EXPECT_FALSE(Enabled(Save));
  ASSERT_TRUE(Frame->ExecuteAction(Edit));
  EXPECT_EQ(Frame->State(), TpulDataFrameState::dsEdit);
  EXPECT_TRUE(Frame->IsDataFrameEditing());
  // Saving is offered as soon as editing starts, before anything has been typed.
  EXPECT_TRUE(Enabled(Save));
  Frame->show();
  TypeInto(Frame->eClient, QStringLiteral("Сидорова"));
  EXPECT_TRUE(Frame->IsModified());
  ASSERT_TRUE(Frame->ExecuteAction(Save));
  // Focus never leaves the editor before the save, so the typed text has to reach the server
  // without a focus change.
  EXPECT_EQ(ServerClient(3), "Сидорова");
  EXPECT_EQ(Frame->State(), TpulDataFrameState::dsBrowse);
  EXPECT_FALSE(Frame->IsDataFrameEditing());
}

TEST_F(TEditFrameTest, ReadOnlyOpenKeepsViewNewAndCopy) {
  // Copying is allowed explicitly, so its survival of the read-only open does not depend on what
  // the default set holds.
  Doc.SetAllowedActions(DefaultAllowedActions | ActionBit(TpulDataFrameAction::daCopy));
  ASSERT_TRUE(Frame->Open(Variant(2), true, false));
  // The mask is read from the data frame after the open, because the open is what narrows it:
  // view, new and copy stay, edit and delete go. The action states below must agree with it.
  const TpulDataFrameActions A = Frame->DataFrame()->AllowedActions();
  EXPECT_TRUE(A & ActionBit(TpulDataFrameAction::daView));
  EXPECT_TRUE(A & ActionBit(TpulDataFrameAction::daNew));
  EXPECT_TRUE(A & ActionBit(TpulDataFrameAction::daCopy));
  EXPECT_FALSE(A & ActionBit(TpulDataFrameAction::daEdit));
  EXPECT_FALSE(A & ActionBit(TpulDataFrameAction::daDelete));
  EXPECT_FALSE(Enabled(Make(1003)));
  EXPECT_FALSE(Enabled(Make(1005)));
  EXPECT_TRUE(Frame->CanCopy());
}

TEST_F(TEditFrameTest, NewRecordHasNoKeyAndCancelWithoutChangesAsksNothing) {
  Frame->DataFrame()->ChangeParamValue("Id", Variant(-1));  // no such order: an empty container
  ASSERT_TRUE(Frame->New());
  EXPECT_EQ(Frame->State(), TpulDataFrameState::dsNew);
  EXPECT_TRUE(Frame->GetRecordKey().IsNull());
  // An untouched new record closes without a question, just as the unchanged edit below is
  // cancelled without one.
  ASSERT_TRUE(Frame->Close());
  // Opens the order and enters the edit state in one call, with no separate Open.
  ASSERT_TRUE(Frame->Edit(Variant(2), false));
  EXPECT_FALSE(Frame->IsModified());
  // No question: the modal hook would fail the test.
  ASSERT_TRUE(Frame->ExecuteAction(Make(1016)));
  EXPECT_EQ(Frame->State(), TpulDataFrameState::dsBrowse);
}

TEST_F(TEditFrameTest, RefusedConfirmationsKeepTheRecord) {
  ASSERT_TRUE(Frame->Edit(Variant(1), false));
  Frame->show();
  // Cancelling asks only when there is something to lose, so the text must differ from the stored
  // "Иванов".
  TypeInto(Frame->eClient, QStringLiteral("Иванова"));
  std::vector<std::string> Asked;
  {
    // Answers the modal forms for as long as this block lasts. It notes the question before the
    // click, since the click ends the form.
    TModalAnswer Cancel([&](TpulForm& F) {
      Asked.push_back(F.findChild<QLabel*>("Message")->text().toStdString());
      F.findChild<TpulButton*>("Cancel")->click();
    });
    // True means that the action was handled, even though the user refused it in the dialog.
    ASSERT_TRUE(Frame->ExecuteAction(Make(1016)));
    ASSERT_TRUE(Frame->ExecuteAction(Make(1005)));
  }
  // Stops the test here if a question is missing, because the next lines index both entries.
  ASSERT_EQ(Asked.size(), 2u);
  EXPECT_EQ(Asked[0], "Отменить сделанные изменения?");
  EXPECT_EQ(Asked[1], "Удалить открытый документ?");
  EXPECT_EQ(Frame->State(), TpulDataFrameState::dsEdit);
  // The refusals left the typed text in the editor and the old name on the server, so nothing was
  // posted or dropped.
  EXPECT_EQ(Frame->eClient->EditingText(), "Иванова");
  EXPECT_EQ(ServerClient(1), "Иванов");
  {
    TModalAnswer Ok([](TpulForm& F) { F.findChild<TpulButton*>("OK")->click(); });
    ASSERT_TRUE(Frame->ExecuteAction(Make(1016)));
  }
  EXPECT_EQ(Frame->State(), TpulDataFrameState::dsBrowse);
  // Once confirmed, the cancel brings back the stored value in place of the typed "Иванова".
  EXPECT_EQ(Frame->eClient->EditingText(), "Иванов");
}

TEST_F(TEditFrameTest, ChangeLogGoesThroughTheSession) {
  ASSERT_TRUE(Frame->Open(Variant(5), false, false));
  EXPECT_FALSE(Frame->IsChangeLogEnabled());  // no session: no log
  std::string Switched;
  // The service is a global set of callbacks. This one answers for the frame's provider only, so
  // the frame must pass its own provider name.
  TransactionLogService().IsEnabled = [](const std::string& P, bool) { return P == "AS_Order_View"; };
  // The caption arrives as a multi-language value and is resolved in the frame's language, which
  // is how "Заказы" gets into the recorded line.
  TransactionLogService().SetEnabled = [&](const std::string& P, bool, const Variant& Caption, bool On) {
    Switched = P + (On ? " on " : " off ") + WideToUtf8(GetMLText(Caption, Frame->GetLanguage(), true));
  };
  EXPECT_TRUE(Frame->IsChangeLogEnabled());
  std::string Told;
  {
    TModalAnswer Info([&](TpulForm& F) {
      Told = F.findChild<QLabel*>("Message")->text().toStdString();
      F.findChild<TpulButton*>("OK")->click();
    });
    Frame->SetChangeLogEnabled(false);
  }
  EXPECT_EQ(Switched, "AS_Order_View off Заказы");
  EXPECT_EQ(Told, "Запись изменений документа 'Заказы' в журнал отключена.");
  // The callbacks refer to this test's local variables, so they must not outlive it.
  TransactionLogService() = {};
}

namespace {

// The order frame by class name, for documents opened from a lookup editor.
std::shared_ptr<TTestServer>& LinkedServer() {
  static std::shared_ptr<TTestServer> Server;
  return Server;
}
// A frame created by class name receives only its parent widget, so the server has to come from
// the static holder above.
struct TLinkedOrderFrame : TOrderEditFrame {
  explicit TLinkedOrderFrame(QWidget*) : TOrderEditFrame(LinkedServer()) {}
};

}  // namespace

TEST_F(TEditFrameTest, ALookupEditorOpensTheDocumentOfItsKey) {
  // Must be filled before a document opens, because the frame's constructor takes the server from
  // here.
  LinkedServer() = Provider;
  RegisterEditFrameClass<TLinkedOrderFrame>("TLinkedOrderFrame");
  ModalEditFormClass() = [] { return static_cast<TgarEditForm*>(TpulForm::Create<TgarApplicationEditDialog>()); };
  // The hook leaves each document's form open where a user would close it: the forms go with
  // the test, before its server (they stayed registered for the next tests' refreshes).
  std::vector<QPointer<TpulForm>> Forms;
  // Cleans up even when an assertion leaves the test early. Forms are deleted first, while the
  // class and the server their frames use still exist. A form that is already gone reads as null
  // through its QPointer, and deleting null does nothing. The last step puts back a hook that
  // fails on any unexpected modal form.
  struct TUnregister {
    std::vector<QPointer<TpulForm>>& Forms;
    ~TUnregister() {
      for (QPointer<TpulForm>& F : Forms) delete F.data();
      ModalEditFormClass() = nullptr;
      UnregisterClassFactory("TLinkedOrderFrame");
      LinkedServer().reset();
      SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
    }
  } Unregister{Forms};
  TgarDBLinkedLookupComboBox Linked;
  TgarDBLookupComboBox Plain;
  std::vector<std::string> Shown;
  SetModalFormTestHook([&](TpulForm& F) {
    Forms.emplace_back(&F);
    auto* Order = F.findChild<TLinkedOrderFrame*>();
    // Inside the lambda a failed assertion leaves only the lambda, which is why the case's result
    // is checked again after the call.
    ASSERT_NE(Order, nullptr);
    Shown.push_back(Order->DataSet()->FieldByName("Client")->AsString());
    EXPECT_EQ(Linked.FocusLockCount(), 1);  // the editor is locked while the document runs
  });
  struct Case {
    const char* Name;
    QWidget* Editor;
    Variant Key;
    bool ReadOnly, Opened;
  };
  // The key alone is not enough: the third case has the same key as the first and opens nothing,
  // because its editor is not a linked one.
  for (const Case& C : {Case{"a key opens its order", &Linked, Variant(2), true, true},
                        Case{"an empty read-only editor has nothing to show", &Linked, Variant::Null(), true, false},
                        Case{"an editor that is no linked editor opens nothing", &Plain, Variant(2), true, false}}) {
    auto* E = static_cast<TgarCustomEdit*>(C.Editor);
    E->Properties()->SetReadOnly(C.ReadOnly);
    E->SetEditValue(C.Key);
    Shown.clear();
    EXPECT_EQ(OpenEditFrameFromEditor("TLinkedOrderFrame", C.Editor, false, true, nullptr, {}, {}, {}), C.Opened) << C.Name;
    EXPECT_EQ(Shown, C.Opened ? std::vector<std::string>{"Петрова"} : std::vector<std::string>{}) << C.Name;
    // The lock counted as 1 inside the hook must be released again, and a case that opens nothing
    // must not leave one behind.
    EXPECT_EQ(Linked.FocusLockCount(), 0) << C.Name;
  }
}
