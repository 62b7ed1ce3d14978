/*
 * Checks the base classes of forms and frames: when OnCreate and OnDestroy run, how modal results
 * come about, how errors reach the application's handler, and where windows open. Small frames and
 * forms set their handlers in the constructor, and Create calls them once the whole object is
 * built. The handlers write to one shared Log, so a test clears it and then compares the exact
 * order. Handlers for application exceptions are global and refer to a test's local variables, so
 * the tests remove them before they end.
 */
#include "controls/tests/TestHelpers.h"
#include "controls/pulApplication.h"
#include "controls/pulControls.h"
#include "runtime/pulExceptions.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "controls/pulGraphics.h"
#include "controls/pulResizeableDialog.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulThread.h"
#include "controls/pulVclUtils.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QFileInfo>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <string>

namespace {

std::string Log;

class TInnerFrame : public TpulFrame {
public:
  explicit TInnerFrame(QWidget* Owner) : TpulFrame(Owner) {
    setObjectName("frInner");
    OnCreate = [](QObject*) { Log += "inner;"; };
    OnDestroy = [](QObject*) { Log += "~inner;"; };
  }
};

// Sets no OnDestroy, so its destruction leaves no trace in the Log.
class TMiddleFrame : public TpulFrame {
public:
  explicit TMiddleFrame(QWidget* Owner) : TpulFrame(Owner) {
    setObjectName("frMiddle");
    auto* box = new QWidget(this); // frames nested inside plain containers still count
    // The parent is the plain box, not this frame, so the search for frames has to go through
    // ordinary widgets as well.
    frInner = new TInnerFrame(box);
    OnCreate = [](QObject*) { Log += "middle;"; };
  }
  TInnerFrame* frInner;
};

class TOuterForm : public TpulForm {
public:
  TOuterForm() {
    setObjectName("OuterForm");
    frMiddle = new TMiddleFrame(this);
    OnCreate = [](QObject*) { Log += "form;"; };
    OnDestroy = [](QObject*) { Log += "~form;"; };
  }
  TMiddleFrame* frMiddle;
};

// Throws from OnCreate and not from the constructor: the object is complete by then, so its
// OnDestroy can still run.
class TFailingFrame : public TpulFrame {
public:
  explicit TFailingFrame(QWidget* Owner) : TpulFrame(Owner) {
    OnCreate = [](QObject*) { throw Exception("frame create failed"); };
    OnDestroy = [](QObject*) { Log += "~failing;"; };
  }
};

class TFailingForm : public TpulForm {
public:
  TFailingForm() {
    OnCreate = [](QObject*) { throw Exception("form create failed"); };
    OnDestroy = [](QObject*) { Log += "~failingform;"; };
  }
};

class TGripForm : public TpulForm {
public:
  TGripForm() {
    setObjectName("GripForm");
    setWindowTitle("Размер");
    auto* layout = new QVBoxLayout(this);
    auto* eName = new QLineEdit(this);
    eName->setObjectName("eName");
    eName->setText("Имя");
    layout->addWidget(eName);
    auto* bOK = new TpulButton(this);
    bOK->setObjectName("bOK");
    bOK->setText("OK");
    bOK->SetModalResult(mrOk);
    layout->addWidget(bOK);
    resize(240, 120);
  }
  bool HasSizeGrip() const override { return true; }
};

} // namespace

// Creation goes from the inside out, so a form's OnCreate can rely on its frames being ready.
TEST(Forms, NestedFramesCreateInnermostFirstThenTheForm) {
  Log.clear();
  std::unique_ptr<TOuterForm> form(TpulForm::Create<TOuterForm>());
  EXPECT_EQ(Log, "inner;middle;form;");
  // Each runs once, also when asked again.
  form->DoCreate();
  form->frMiddle->DoCreate();
  EXPECT_EQ(Log, "inner;middle;form;");
  Log.clear();
  form.reset();
  // The form's own handler runs before its child frames go, so it can still use them.
  EXPECT_EQ(Log, "~form;~inner;");
}

TEST(Forms, FrameCreatedByCodeRunsItsCreationAtOnce) {
  Log.clear();
  std::unique_ptr<TOuterForm> form(TpulForm::Create<TOuterForm>());
  // Cleared again to drop the entries made by the form's own creation.
  Log.clear();
  // The form has already been created and will not create its frames again, so Create must run the
  // handler itself. The form owns the new frame.
  auto* frame = TpulCustomFrame::Create<TInnerFrame>(form.get());
  EXPECT_EQ(Log, "inner;");
  EXPECT_TRUE(frame->Created());
}

TEST(Forms, FrameWhoseOnCreateRaisesRunsOnDestroyOnceAndTheCallerGetsTheError) {
  Log.clear();
  QWidget host;
  try {
    TpulCustomFrame::Create<TFailingFrame>(&host);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "frame create failed");
  }
  EXPECT_EQ(Log, "~failing;");
  // The half-created frame must be gone from its owner, not just reported as failed.
  EXPECT_TRUE(host.findChildren<TFailingFrame*>().isEmpty());
}

TEST(Forms, FormWhoseOnCreateRaisesRunsOnDestroyAndPassesTheError) {
  Log.clear();
  EXPECT_THROW(TpulForm::Create<TFailingForm>(), Exception);
  EXPECT_EQ(Log, "~failingform;");
}

TEST(Forms, ActionEventsAskTheFramesAndReportErrorsAsHandled) {
  std::unique_ptr<TOuterForm> form(TpulForm::Create<TOuterForm>());
  form->show();
  QAction action;
  int reported = 0;
  // Takes the place of the error box and counts the errors, so no dialog waits for an answer.
  SetOnApplicationException([&](const void*, std::exception_ptr) { ++reported; });
  form->frMiddle->frInner->OnActionExecute = [](QAction*, bool&) { throw Exception("action failed"); };
  // An error in a frame's handler counts as handled: the caller gets true and the error goes to
  // the application's handler once.
  EXPECT_TRUE(form->ExecuteAction(&action));
  EXPECT_EQ(reported, 1);
  form->frMiddle->OnActionUpdate = [&](QAction* a, bool& handled) { handled = a == &action; };
  EXPECT_TRUE(form->UpdateAction(&action));
  SetOnApplicationException(nullptr);
  // With this handler gone, no frame answers the update, so the same call now gives false.
  form->frMiddle->OnActionUpdate = nullptr;
  EXPECT_FALSE(form->UpdateAction(&action));
}

TEST(Forms, ModalResultsOfButtonsEscapeAndTheCloseBox) {
  // One form is shown modally three times; each run must start without the result of the one
  // before.
  std::unique_ptr<TGripForm> form(TpulForm::Create<TGripForm>());
  {
    TModalAnswer answer([](TpulForm& f) { f.findChild<TpulButton*>("bOK")->click(); });
    EXPECT_EQ(form->ShowModal(), mrOk);
  }
  {
    // No cancel button: Escape does nothing, and the window's close box answers mrCancel.
    TModalAnswer answer([](TpulForm& f) {
      PressKey(f, Qt::Key_Escape);
      EXPECT_EQ(f.ModalResult(), mrNone);
      f.close();
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
  }
  {
    TModalAnswer answer([](TpulForm& f) {
      // Escape now works as a click on this button, so the result is the button's own mrOk and not
      // mrCancel.
      f.SetCancelButton(f.findChild<TpulButton*>("bOK"));
      PressKey(f, Qt::Key_Escape);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
  }
}

// The character after a single & is compared without regard to case. A double & stands for a
// literal one and marks nothing, so "&&Файл" does not match ф; in "Ф&айл" the marked letter is а.
TEST(Forms, CyrillicAcceleratorsMatchInEitherCase) {
  struct Case {
    char16_t Key;
    const char* Caption;
    bool Match;
  } cases[] = {
      {u'ф', "&Файл", true}, {u'Ф', "&файл", true}, {u'a', "&Apply", true}, {u'ф', "Ф&айл", false},
      {u'ф', "&&Файл", false}, {u'в', "Про&должить", false}, {u'д', "Про&должить", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsAccel(QChar(c.Key), QString::fromUtf8(c.Caption)), c.Match) << c.Caption;
}

TEST(Forms, RenderFormBaseWithSizeGripToPng) {
  std::unique_ptr<TGripForm> form(TpulForm::Create<TGripForm>());
  form->show();
  const std::string path = RenderWidgetToPng(form.get(), "TpulForm");
  ASSERT_FALSE(path.empty());
  EXPECT_GT(QFileInfo(QString::fromStdString(path)).size(), 0);
}

TEST(Forms, RenderFrameBaseToPng) {
  QWidget host;
  // Belongs to host, which deletes it at the end of the test.
  auto* frame = TpulCustomFrame::Create<TpulFrame>(&host);
  frame->setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(frame);
  auto* label = new TpulLabel(frame);
  label->setText("Фрейм");
  layout->addWidget(label);
  frame->resize(160, 60);
  const std::string path = RenderWidgetToPng(frame, "TpulFrame");
  ASSERT_FALSE(path.empty());
  TpulScrollBox box;
  box.resize(100, 80);
  EXPECT_FALSE(RenderWidgetToPng(&box, "TpulScrollBox").empty());
}

TEST(Forms, MinimisingADialogWithoutTaskbarButtonMinimisesItsOwnerAndHidesIt) {
  QWidget owner;
  owner.resize(200, 100);
  owner.show();
  // Has the owner window as its parent, so it is deleted with it.
  auto* dialog = TpulForm::Create<TpulForm>(&owner);
  dialog->show();
  dialog->setWindowState(Qt::WindowMinimized);
  // The state change has to be delivered before it can pass from the dialog to its owner.
  QApplication::processEvents();
  EXPECT_TRUE(owner.windowState() & Qt::WindowMinimized);
  EXPECT_FALSE(dialog->isVisible());
  // Restoring the owner must bring the hidden dialog back without a call on the dialog itself.
  owner.setWindowState(Qt::WindowNoState);
  QApplication::processEvents();
  EXPECT_TRUE(dialog->isVisible());
}

TEST(Forms, ActivatingAFormBlockedByAModalDialogBringsTheDialogForward) {
  QWidget blocked;
  blocked.show();
  TpulForm dialog;
  dialog.setModal(true);
  dialog.show();
  // The test makes sense only if the dialog really blocks the other window.
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  QEvent activate(QEvent::WindowActivate);
  // True means the message was dealt with: the blocked window is not activated in the usual way.
  // The same event for the dialog itself, below, gives false.
  EXPECT_TRUE(HandleFormWindowMessage(&blocked, false, &activate));
  EXPECT_EQ(DesktopUpdateLockCount(), 1); // released at the next loop step
  // The lock on desktop updates is released by a postponed call, run here by hand in place of the
  // event loop.
  RunPostponedCalls();
  EXPECT_EQ(DesktopUpdateLockCount(), 0);
  EXPECT_FALSE(HandleFormWindowMessage(&dialog, false, &activate));
  dialog.hide();
}

TEST(Forms, WorkerThreadExceptionReachesTheMainThreadsDisplay) {
  std::string shown;
  bool onMain = false;
  SetOnApplicationException([&](const void*, std::exception_ptr e) {
    // Records the thread the handler runs on; an error box may be shown from the main thread
    // alone.
    onMain = IsMainThread();
    try {
      std::rethrow_exception(e);
    } catch (const Exception& x) {
      shown = x.Message();
    }
  });
  // Written by the worker and read by the main thread, so it has to be atomic.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    HandleThreadException(nullptr, std::make_exception_ptr(Exception("Сервер недоступен")));
    done = true;
  });
  // The main thread goes on serving events here, which lets it take over the worker's exception.
  // The flag is set after HandleThreadException has returned.
  ASSERT_TRUE(SpinUntil([&] { return done.load(); }));
  worker.join();
  SetOnApplicationException(nullptr);
  EXPECT_TRUE(onMain);
  EXPECT_EQ(shown, "Сервер недоступен");
}

// A form the program did not place opens over the middle of its owner window, else of the
// screen, and inside the screen's free area (its title bar never above the screen).
TEST(Forms, UnplacedFormsOpenCentred) {
  QScreen* Screen = QGuiApplication::primaryScreen();
  ASSERT_NE(Screen, nullptr);
  const QRect Desk = Screen->availableGeometry();
  struct Case {
    const char* Name;
    QRect Owner;  // empty: no owner
    QSize Size;
    bool Placed;  // the program moved it first
  };
  // The two awkward cases are the tall form and the owner at the top edge. There the owner is 60
  // high and the form 300, so centring would put its top about 120 pixels above the screen; it has
  // to be held at the edge instead.
  const Case Cases[] = {
      {"no owner", QRect(), QSize(300, 200), false},
      {"owner", QRect(Desk.left() + 40, Desk.top() + 30, 500, 400), QSize(200, 100), false},
      {"taller than the screen", QRect(), QSize(200, Desk.height() + 300), false},
      {"owner at the top edge", QRect(Desk.left(), Desk.top(), 200, 60), QSize(200, 300), false},
      {"placed by the program", QRect(), QSize(100, 100), true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::unique_ptr<QWidget> Owner;
    if (!C.Owner.isEmpty()) {
      Owner = std::make_unique<QWidget>();
      Owner->setGeometry(C.Owner);
      Owner->show();
    }
    auto* F = new TpulForm(Owner.get());
    F->resize(C.Size);
    // Moving the form before it is shown marks it as placed by the program, so showing it must not
    // centre it.
    if (C.Placed) F->move(Desk.left() + 7, Desk.top() + 9);
    F->show();
    const QRect G = F->frameGeometry();
    if (C.Placed) {
      EXPECT_EQ(G.topLeft(), QPoint(Desk.left() + 7, Desk.top() + 9));
    } else {
      EXPECT_GE(G.top(), Desk.top());
      EXPECT_GE(G.left(), Desk.left());
      // A form taller than the screen cannot be centred; for it, just the top and left edges are
      // checked.
      if (G.height() <= Desk.height()) {
        const QPoint Centre = Owner ? Owner->frameGeometry().center() : Desk.center();
        // A form held at the top edge is off centre vertically on purpose, so its height is
        // compared only when it lies below that edge.
        if (G.top() > Desk.top()) {
          // One pixel is allowed because the centre of a rectangle with an even size is rounded to
          // a whole pixel.
          EXPECT_LE(std::abs(G.center().y() - Centre.y()), 1);
        }
        EXPECT_LE(std::abs(G.center().x() - Centre.x()), 1);
      }
    }
    F->hide();
    // Deleted by hand because some cases have no owner to do it; this happens before Owner is
    // destroyed, so nothing is deleted twice.
    delete F;
  }
}

TEST(Forms, AResizeableDialogHasADialogFrameNoMinimiseAndAGripOnlyWhileNotMaximised) {
  TpulResizeableDialog Dialog;
  EXPECT_EQ(Dialog.size(), QSize(392, 266));
  const Qt::WindowFlags Flags = Dialog.windowFlags();
  EXPECT_TRUE(Flags.testFlag(Qt::Dialog));
  EXPECT_TRUE(Flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(Flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(Flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
  EXPECT_TRUE(Dialog.HasSizeGrip());
  Dialog.show();
  // Resized by its frame: any size within its limits holds.
  Dialog.resize(500, 320);
  EXPECT_EQ(Dialog.size(), QSize(500, 320));
  // The grip's dots differ from the dialog's background in its corner; maximised, the corner is plain.
  auto CornerHasGrip = [&] {
    const QImage Image = Dialog.grab().toImage();
    // The middle of the dialog holds no control, so its pixel gives the plain background colour.
    const QRgb Background = Image.pixel(Image.width() / 2, Image.height() / 2);
    const QRect Grip = GetSizeGripRect(QRect(QPoint(0, 0), Image.size()), TpulGripCorner::BottomRight);
    for (int Y = Grip.top(); Y <= Grip.bottom(); ++Y)
      for (int X = Grip.left(); X <= Grip.right(); ++X)
        if (Image.pixel(X, Y) != Background) return true;
    // Each pixel of the grip's corner matched the background, so no grip was drawn.
    return false;
  };
  EXPECT_TRUE(CornerHasGrip());
  Dialog.setWindowState(Qt::WindowMaximized);
  EXPECT_FALSE(CornerHasGrip());
}
