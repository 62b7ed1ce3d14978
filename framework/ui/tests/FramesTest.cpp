// Frames, edit forms and application forms: new-document and print drop-downs, languages,
// profile children, the close questions of edit forms, window placement and the window list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QLineEdit>
#include <QTabWidget>

#include "framework/ui/tests/TestFrames.h"
#include "framework/ui/garAppEditDlg.h"
#include "framework/ui/garAppEditFm.h"
#include "framework/ui/garDocOpen.h"
#include "framework/ui/garFramePrint.h"
#include "framework/garLanguageManager.h"
#include "framework/garPrint.h"
#include "framework/garProfileManager.h"
#include "runtime/pulClassRegistry.h"
#include "controls/pulDialogs.h"
#include "controls/pulFormRender.h"
#include "runtime/pulXmlValues.h"

namespace {

// Runs real forms and frames over a small application tree: one executive with three documents,
// attached to a framework object that holds the user's rights. The view class returns its own list
// of new-document kinds, so a test decides what the form may offer. Tests update an action before
// reading its state or menu, execute it, and answer modal forms through a hook. Forms end through
// Free or Close, and after Close the deferred deletions have to be delivered before the form is
// really gone. Print hooks, the profile lookup and the class registry are shared by the whole
// process and are reset after use.
class TView : public TgarCustomExecutiveFrame {
public:
  using TgarCustomExecutiveFrame::TgarCustomExecutiveFrame;
  TgarNewDocumentList Defaults;
  TgarNewDocumentList* GetDefaultNewDocuments() override { return &Defaults; }
};

struct TDesk : ::testing::Test {
  // Passed as owner to the executive and to the documents; the fixture itself never deletes them.
  TComponent Module;
  TgarCustomApplicationFramework Fw;
  TgarApplicationExecutive* Exec = nullptr;
  TgarApplicationDocument *Hotel = nullptr, *Room = nullptr, *Line = nullptr;
  void SetUp() override {
    RegisterEditFrameClass<TTestEditFrame>("TTestEditFrame");
    TTestEditFrame::Log().clear();
    Exec = new TgarApplicationExecutive(&Module);
    Exec->SetCaption("Отели");
    Exec->SetObjectID("{E0000000-0000-0000-0000-000000000001}");
    // The documents differ only in name, caption and ID. They share the edit frame class and the
    // parent executive.
    auto Doc = [this](const char* Name, const char* Caption, const char* ID) {
      auto* D = new TgarApplicationDocument(&Module);
      D->SetName(Name);
      D->SetCaption(Caption);
      D->SetObjectID(ID);
      D->SetEditFrame("TTestEditFrame");
      D->SetParentItem(Exec);
      return D;
    };
    Hotel = Doc("adHotel", "Отель", "{D0000000-0000-0000-0000-000000000001}");
    Room = Doc("adRoom", "Номер", "{D0000000-0000-0000-0000-000000000002}");
    Line = Doc("adLine", "Строка", "{D0000000-0000-0000-0000-000000000003}");
    // Makes this the one kind that a new-document menu has to leave out.
    Line->SetDisplayMode(dmInplace);
    // Attached last, when the executive already has its three documents.
    Exec->AttachToTree(&Fw, nullptr);
  }
  void TearDown() override {
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered: " << F.objectName().toStdString(); });
    UnregisterClassFactory("TTestEditFrame");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The loader installed by the print test holds a pointer to that test's technology object. It
    // is removed before the print manager is finalized.
    PrintStorageHooks() = {};
    FinalizePrintManager();
  }
};

}  // namespace

TEST_F(TDesk, AViewWithOneDocumentKindCreatesItAtOnceAndNeverOffersInPlaceOnes) {
  auto* Form = TpulForm::Create<TgarApplicationEditForm>();
  auto* View = new TView(Form->bSpace);
  View->setObjectName("View");
  View->SetApplicationExecutive(Exec);
  View->Defaults.SetOwnerItem(Exec);
  // Two IDs go in and one comes out: the hotel stays allowed, while the line is refused for its
  // display mode.
  View->Defaults.SetTexts({Hotel->ObjectID(), Line->ObjectID()});
  View->Open();
  Form->show();
  EXPECT_EQ(View->AllowedNewDocuments().GetCount(), 1);  // the in-place line is dropped
  View->setFocus();
  // The menu and the enabled state are read only after this update, and the same is done again
  // after the list changes below.
  Form->aDocumentNew->Update();
  TpulBarPopupMenu* Menu = Form->bpmDocumentNew;
  ASSERT_EQ(Menu->ItemLinks()->Count(), 2);  // the document and, below a separator, the copy command
  EXPECT_EQ((*Menu->ItemLinks())[0]->Item()->Caption(), "Отель");
  EXPECT_EQ((*Menu->ItemLinks())[0]->Item()->Hint(), "Создать новый документ 'Отель'");
  EXPECT_TRUE((*Menu->ItemLinks())[1]->BeginGroup());
  EXPECT_TRUE(Form->aDocumentNew->isEnabled());
  int Opened = 0;
  SetModalFormTestHook([&](TpulForm& F) {
    ++Opened;
    F.findChild<TpulButton*>("bCancel")->click();
  });
  Form->aDocumentNew->Execute();
  EXPECT_EQ(Opened, 1);
  // The dialog was cancelled, so the frame logs no "Apply" between these two entries.
  EXPECT_EQ(TTestEditFrame::Log(), (std::vector<std::string>{"New", "Close"}));
  // Two kinds: the button opens its menu instead.
  View->Defaults.SetTexts({Hotel->ObjectID(), Room->ObjectID()});
  // The new IDs pass through three steps before the menu is read again: the allowed list is
  // refreshed, marked as changed, and the action is updated.
  View->RefreshAllowedNewDocuments();
  View->AllowedNewDocuments().SetChanged(true);
  Form->aDocumentNew->Update();
  // Two documents and the copy command make three links.
  EXPECT_EQ(Menu->ItemLinks()->Count(), 3);
  auto* Button = Form->BarButton("bbDocumentNew");
  // Comparing with the earlier count makes the check independent of drop-downs that happened
  // before.
  const int Before = Button->DropDownCount();
  Form->aDocumentNew->Execute();
  EXPECT_EQ(Button->DropDownCount(), Before + 1);
  // Still 1 from the first execution: with two kinds the action shows no dialog.
  EXPECT_EQ(Opened, 1);
  RenderWidgetToPng(Menu->BuildMenu(), "NewDocumentMenu");
  // The menu belongs to the form, so its popup is closed before the form is freed.
  Menu->ClosePopup();
  Form->Free();
}

TEST_F(TDesk, ThePrintMenuShowsOneCategoryDirectlyAndDesignOnlyWithTheRight) {
  // A print technology that can always design, so whether design entries appear depends on the
  // user's right alone.
  class TDesigner : public TgarPrintTech {
  public:
    TGUID GetTechGUID() const override { return TextToGUID("{7E000000-0000-0000-0000-000000000002}"); }
    std::string GetTechName() const override { return "Отчёт"; }
    int GetImageIndex() const override { return 6; }
    bool CanDesign() const override { return true; }
    void Design(TgarPrintRoot*, TgarPrintItem*) override {}
  };
  auto* Tech = new TDesigner;
  // Stands in for the stored print forms and puts three of them into the first category. They are
  // added as "Ваучер", then "Анкета", so the expected menu order shows sorting and not the order
  // of loading.
  PrintStorageHooks().LoadPrintTree = [Tech](TgarPrintRoot* Root, bool) {
    const TGUID Cat = Root->GetCategoryByIndex(0)->CategoryGUID();
    PrintManager().AddStoredForm(Root, 1, 0, Cat, Variant("Ваучер"), true, Tech->GetTechGUID(), TGUID{}, 1, 0, u"",
                                 false, false);
    PrintManager().AddStoredForm(Root, 2, 0, Cat, Variant("Анкета"), true, Tech->GetTechGUID(), TGUID{}, 1, 0, u"",
                                 false, false);
    // The false after the caption marks the form as not visible, which keeps it out of both menus
    // below.
    PrintManager().AddStoredForm(Root, 3, 0, Cat, Variant("Скрытая"), false, Tech->GetTechGUID(), TGUID{}, 1, 0, u"",
                                 false, false);
  };
  auto* Form = TpulForm::Create<TgarApplicationEditForm>();
  auto* View = new TView(Form->bSpace);
  View->SetApplicationExecutive(Exec);
  View->Open();
  Form->show();
  // Only the print right is given at first, so the action is enabled while the design submenu
  // stays away.
  Fw.AddPrivileges(Exec->ObjectGUID(), spPrint);
  Form->aPrint->Update();
  EXPECT_TRUE(Form->aPrint->isEnabled());
  FillPrintMenuIfNeeded(View, Form->aPrint);
  TpulBarItemLinks* Links = Form->bpmDocumentPrint->ItemLinks();
  ASSERT_EQ(Links->Count(), 2);  // the visible forms, sorted; no design entries without right 32
  EXPECT_EQ((*Links)[0]->Item()->Caption(), "Анкета");
  EXPECT_EQ((*Links)[1]->Item()->Caption(), "Ваучер");
  // Rights are cleared first so that the second half starts from a known set.
  Fw.ClearPrivileges();
  Fw.AddPrivileges(Exec->ObjectGUID(), spPrint | spDesign);
  // The menu was already filled under the old rights, so it has to be marked stale before the next
  // fill.
  View->SetPrintMenuStale(true);
  FillPrintMenuIfNeeded(View, Form->aPrint);
  ASSERT_EQ(Links->Count(), 3);
  // The cast gives null for an ordinary item, and the assertion then stops the test before the
  // pointer is used.
  auto* Design = qobject_cast<TpulBarSubItem*>((*Links)[2]->Item());
  ASSERT_NE(Design, nullptr);
  EXPECT_EQ(Design->Caption(), "Разработка");
  // The caption is built around GetTechName: "Разработка в ", then "Отчёт", then three dots.
  EXPECT_EQ((*Design->ItemLinks())[0]->Item()->Caption(), "Разработка в Отчёт...");
  RenderWidgetToPng(Form->bpmDocumentPrint->BuildMenu(), "PrintMenu");
  // Two forms of different technologies are refused before anything prints.
  TgarPrintRoot* Root = View->GetPrintRoot();
  TgarPrintForm* Other = Root->FindFormById(2);
  TgarPrintUnknownTech Unknown(TextToGUID("{7E000000-0000-0000-0000-0000000000AA}"));
  // Form 1 keeps Tech while form 2 now points to a local object, which gives Print two different
  // technologies in one call.
  Other->Tech = &Unknown;
  try {
    View->Print({Root->FindFormById(1), Other}, false);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Внутренняя ошибка! TgarCustomFrame.Print. Движок отчета (Tech) должен быть одинаковым у всех форм");
  }
  // Puts the real technology back before the local one goes out of scope, so the print tree keeps
  // no dangling pointer.
  Other->Tech = Tech;
  Form->Free();
}

TEST_F(TDesk, AFrameFollowsItsContainersLanguageUntilItHasItsOwn) {
  // Both a widget and a language source, so a frame placed in it can ask its container for the
  // language.
  class TContainer : public QWidget, public IgarMultiLanguageSupport {
  public:
    TpulLanguageId Language = LanguageCodeToId("ENU");
    void LanguageChanging() override {}
    void LanguageChanged() override {}
    void SetLanguage(TpulLanguageId Code) override { Language = Code; }
    TpulLanguageId GetLanguage() override { return Language; }
  };
  TContainer Box;
  auto* Frame = new TView(&Box);
  EXPECT_EQ(Frame->GetLanguage(), LanguageCodeToId("ENU"));
  // The field is changed directly and no notification is sent. The frame still reports German, so
  // it asks the container on each call and keeps no copy.
  Box.Language = LanguageCodeToId("DEU");
  EXPECT_EQ(Frame->GetLanguage(), LanguageCodeToId("DEU"));
  // From here on the frame has its own language, and the container's next change no longer reaches
  // it.
  Frame->SetLanguage(LanguageCodeToId("RUS"));
  Box.Language = LanguageCodeToId("ENU");
  EXPECT_EQ(Frame->GetLanguage(), LanguageCodeToId("RUS"));
}

namespace {
// A profile child that records which way loading went: Loaded holds the text read, Defaulted tells
// that the default was restored.
class TLayout : public QWidget, public IgarProfileChild {
public:
  bool Fails = false;
  bool Defaulted = false;
  std::string Loaded;
  bool CanSaveToProfile() override { return true; }
  // The object name is the element name, so gridA and gridB can write to the same node without
  // mixing their values.
  void SaveToProfile(const TpulXMLNode& Node, bool) override { WriteXMLString(Node, objectName().toStdString(), "", "saved", false); }
  bool CanLoadFromProfile() override { return true; }
  void LoadFromProfile(const TpulXMLNode& Node) override {
    // Throws before Loaded is assigned, so a failed load leaves no text behind.
    if (Fails) throw Exception("broken layout");
    Loaded = ReadXMLString(Node, objectName().toStdString(), "", false);
  }
  void SaveDefault() override {}
  bool HasDefault() override { return true; }
  void RestoreDefault() override { Defaulted = true; }
};
}  // namespace

TEST_F(TDesk, AProfileChildThatFailsToLoadFallsBackToItsDefault) {
  TgarProfileManager Profiles;
  // The lookup returns the address of a local manager, so it has to be cleared before this test
  // returns.
  SetProfileManagerLookup([&] { return &Profiles; });
  auto* View = new TView;
  auto* A = new TLayout;
  A->setObjectName("gridA");
  A->setParent(View);
  auto* B = new TLayout;
  B->setObjectName("gridB");
  B->setParent(View);
  // Both children save normally; the failure is switched on afterwards, so there is valid data to
  // load.
  View->SaveProfile(true);
  B->Fails = true;
  View->LoadProfile();
  // The exception of one child neither leaves LoadProfile nor keeps the other child from loading.
  EXPECT_EQ(A->Loaded, "saved");
  EXPECT_TRUE(B->Defaulted);
  // The view goes first, while the manager can still be looked up.
  delete View;
  SetProfileManagerLookup(nullptr);
}

TEST_F(TDesk, EditFormCaptionsAndCloseQuestions) {
  auto* Form = TpulForm::Create<TgarApplicationEditForm>();
  auto* Frame = new TTestEditFrame;
  Frame->SetApplicationDocument(Hotel);
  Form->SetEditFrame(Frame);
  // The name is filled in before Edit, and the caption then joins document, name and state:
  // "Отель", "Гранд", "[изменение]".
  Frame->eName->setText("Гранд");
  Frame->Edit(Variant(5), false);
  EXPECT_EQ(Form->windowTitle().toStdString(), "Отель - Гранд [изменение]");
  Form->show();
  RenderWidgetToPng(Form, "EditForm");
  // A modified editor answered "No" closes without saving, even when its Close fails.
  Frame->Modified = true;
  // Makes the frame's Close report failure, which must not keep the form open once the user has
  // declined to save.
  Frame->CloseResult = false;
  std::vector<std::string> Asked;
  SetModalFormTestHook([&](TpulForm& M) {
    Asked.push_back(M.windowTitle().toStdString());
    M.findChild<QAbstractButton*>("No")->click();
  });
  // A QPointer becomes null when its object is destroyed, so it can be tested after the form is
  // gone.
  QPointer<TgarApplicationEditForm> Guard(Form);
  EXPECT_TRUE(Form->Close());
  EXPECT_EQ(Asked.size(), 1u);
  EXPECT_EQ(TTestEditFrame::Log().back(), "Close");
  EXPECT_EQ(std::count(TTestEditFrame::Log().begin(), TTestEditFrame::Log().end(), "Apply"), 0);
  // Close only schedules the deletion; without this delivery the guard would still point to the
  // form.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Guard.isNull());
}

TEST_F(TDesk, ADocumentDeletedByAnotherUserClosesWithoutQuestions) {
  auto* Form = TpulForm::Create<TgarApplicationEditForm>();
  auto* Frame = new TTestEditFrame;
  Form->SetEditFrame(Frame);
  Frame->Edit(Variant(5), false);
  // A modified frame would normally lead to the save question, so its absence below comes from the
  // deleted state.
  Frame->Modified = true;
  int Warnings = 0;
  // The hook reads the warning and clicks nothing.
  SetModalFormTestHook([&](TpulForm& M) {
    ++Warnings;
    EXPECT_TRUE(M.findChild<QLabel*>("Message")->text().startsWith("Документ был удален пользователем с другой рабочей станции"));
  });
  // The warning appears during this call and not later at closing, as the count on the next line
  // shows.
  Frame->SetState(TgarDataFrameState::dsDeletedByOther);
  EXPECT_EQ(Warnings, 1);
  // From now on any modal form is an error, which proves that Close asks nothing.
  SetModalFormTestHook([&](TpulForm&) { ADD_FAILURE() << "no question expected"; });
  EXPECT_TRUE(Form->Close());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(TDesk, EscapeCancelsTheDialogOnlyWhileBrowsing) {
  auto* Dialog = TpulForm::Create<TgarApplicationEditDialog>();
  auto* Frame = new TTestEditFrame;
  Dialog->SetEditFrame(Frame);
  Frame->Edit(Variant(1), false);
  Dialog->show();
  int Cancelled = 0;
  // Escape is observed through the Cancel button's own signal, so the test sees a real click and
  // not just a closed window.
  QObject::connect(Dialog->bCancel, &QPushButton::clicked, [&] { ++Cancelled; });
  // sendEvent does not take ownership, so one event on the stack can be sent twice.
  QKeyEvent Esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(Dialog, &Esc);
  // After Edit the frame is not browsing, so a stray Escape cannot throw away the user's input.
  EXPECT_EQ(Cancelled, 0);
  Frame->SetState(TgarDataFrameState::dsBrowse);
  QApplication::sendEvent(Dialog, &Esc);
  EXPECT_EQ(Cancelled, 1);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(TDesk, WindowPlacementIsKeptInsideTheWorkArea) {
  auto* Form = TpulForm::Create<TgarApplicationEditForm>();
  Form->show();
  TpulXMLDocument Doc = CreateXMLDocument("Profile", "UTF-8");
  TpulXMLNode Node = Doc.DocumentElement();
  const QRect Area = Form->screen()->availableGeometry();
  // The stored placement lies far outside the screen. With an area 1920 wide that starts at 0, the
  // width is 2420 and the right edge would be at about -2580, so both position and width need
  // correcting.
  WriteXMLInteger(Node, "Left", "", -5000, false);
  WriteXMLInteger(Node, "Top", "", 40, false);
  WriteXMLInteger(Node, "Width", "", Area.width() + 500, false);
  WriteXMLInteger(Node, "Height", "", 300, false);
  WriteXMLInteger(Node, "WindowState", "", 1, false);
  Form->LoadWindowPlacement(Node);
  EXPECT_LE(Form->width(), Area.width());
  EXPECT_GT(Form->geometry().right(), Area.left());  // its right edge reaches into the area
  // A second document is used so that the values read below come from the save and not from the
  // input above.
  TpulXMLDocument Saved = CreateXMLDocument("Profile", "UTF-8");
  Form->SaveWindowPlacement(Saved.DocumentElement());
  EXPECT_EQ(ReadXMLInteger(Saved.DocumentElement(), "WindowState", "", false, 0), 1);
  // The height already fits and comes back unchanged.
  EXPECT_EQ(ReadXMLInteger(Saved.DocumentElement(), "Height", "", false, 0), 300);
  Form->Free();
}

TEST_F(TDesk, TheWindowMenuNumbersTheRemainingForms) {
  auto* A = TpulForm::Create<TgarApplicationEditForm>();
  A->setWindowTitle("Первая");
  auto* B = TpulForm::Create<TgarApplicationEditForm>();
  B->setWindowTitle("Вторая");
  auto* C = TpulForm::Create<TgarApplicationEditForm>();
  C->setWindowTitle("Третья");
  // Two forms go before the menu is read, so the third one must move up to number 1 instead of
  // keeping 3.
  A->Free();
  B->Free();
  std::vector<std::string> Captions;
  for (TpulBarItemLink* L : C->GetWindowMenu()->Links()) Captions.push_back(L->Item()->Caption());
  EXPECT_EQ(Captions, (std::vector<std::string>{"&1 Третья"}));
  C->Free();
}

TEST_F(TDesk, AnActionOfOneFormIsNotExecutedByAnother) {
  auto* A = TpulForm::Create<TgarApplicationEditForm>();
  auto* B = TpulForm::Create<TgarApplicationEditForm>();
  auto* FrameB = new TTestEditFrame;
  B->SetEditFrame(FrameB);
  int Seen = 0;
  // Counts the actions that reach the frame and marks them as handled, which lets ExecuteAction
  // return true.
  FrameB->OnActionExecute = [&](QAction*, bool& Handled) {
    ++Seen;
    Handled = true;
  };
  A->show();
  B->show();
  // Both forms have an aRefresh, but this one belongs to A. B has to tell them apart by object and
  // not by name, and its frame must not hear of it.
  EXPECT_FALSE(B->ExecuteAction(A->aRefresh));
  EXPECT_TRUE(B->ExecuteAction(B->aRefresh));
  EXPECT_EQ(Seen, 1);
  A->Free();
  B->Free();
}

TEST_F(TDesk, AViewOpensOnThePageOfItsStartControl) {
  class TPaged : public TView {
  public:
    QTabWidget* Pages;
    QLineEdit* Find;
    TPaged() {
      Pages = new QTabWidget(this);
      Pages->addTab(new QWidget, "Список");
      auto* Params = new QWidget;
      Find = new QLineEdit(Params);
      Pages->addTab(Params, "Параметры");
      // The start control sits inside the second page and not directly on the tab widget.
      SetStartControl(Find);
    }
  };
  auto* Frame = TpulCustomFrame::Create<TPaged>();
  // Widget 1 is the page that holds the edit field, so the page was found from the control nested
  // in it. It is already current when Create returns.
  EXPECT_EQ(Frame->GetPageSheet(), Frame->Pages->widget(1));
  EXPECT_EQ(Frame->Pages->currentIndex(), 1);
  delete Frame;
}
