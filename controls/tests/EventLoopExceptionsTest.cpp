// What an event handler, a slot, a timer, a postponed or queued call, a paint or a focus change
// throws is shown in the program's error box and the loop goes on: a later event is handled.
#include "controls/tests/TestHelpers.h"
#include "controls/pulApplication.h"
#include "controls/pulControls.h"
#include "controls/pulVclUtils.h"
#include "runtime/pulExceptions.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every box of the test is answered with OK; its text is kept.
struct TBoxes {
  std::vector<std::string> Texts;
  // Runs once, while the next box is up and before that box is answered.
  std::function<void()> WhileShown;
  std::unique_ptr<TModalAnswer> Answer;
  // The callback keeps a pointer to this object, so it must stay where it was built and must not
  // be copied or moved.
  TBoxes() {
    Answer = std::make_unique<TModalAnswer>([this](TpulForm& Form) {
      auto* L = Form.findChild<QLabel*>("Message");
      Texts.push_back(L ? L->text().toStdString() : std::string());
      // The member is emptied before the call, so a box opened from inside the function would not
      // run it a second time.
      if (WhileShown) std::exchange(WhileShown, nullptr)();
      if (auto* Ok = Form.findChild<TpulButton*>("OK")) Ok->click();
    });
  }
};

class TFailingEdit : public QLineEdit {
public:
  // A test clears this once it has seen the error; otherwise the next loss of focus, such as one
  // during the checks that follow, would throw again.
  bool Fail = true;

protected:
  void focusOutEvent(QFocusEvent* E) override {
    // The base class goes first, so the line edit has finished its own focus handling before the
    // exception leaves.
    QLineEdit::focusOutEvent(E);
    if (Fail) throw Exception("Поле не сохранено");
  }
};

// Fails on the first paint alone. The count rises before the throw, so the failed paint is counted
// and the second one succeeds.
class TFailingPaint : public QWidget {
public:
  int Painted = 0;

protected:
  void paintEvent(QPaintEvent*) override {
    if (++Painted == 1) throw Exception("Рисунок не удался");
  }
};

// A window with one button that throws, one that counts its clicks, and two edits to move the
// focus between. Window is declared first because the members below take it as their parent.
struct TWindow {
  QWidget Window;
  QPushButton* Failing = new QPushButton("Сбой", &Window);
  QPushButton* Working = new QPushButton("Работа", &Window);
  // Has no parent yet; adding it to the layout gives it to Window, which then owns it like the
  // others.
  TFailingEdit* Edit = new TFailingEdit;
  QLineEdit* Other = new QLineEdit(&Window);
  int Worked = 0;
  TWindow() {
    auto* Layout = new QVBoxLayout(&Window);
    Layout->addWidget(Failing);
    Layout->addWidget(Working);
    Layout->addWidget(Edit);
    Layout->addWidget(Other);
    QObject::connect(Failing, &QPushButton::clicked, [] { throw Exception("Кнопка не сработала"); });
    QObject::connect(Working, &QPushButton::clicked, [this] { ++Worked; });
    Window.resize(300, 200);
    Window.show();
    Window.activateWindow();
    QApplication::setActiveWindow(&Window);
    // The focus case needs an active window: without one, setFocus would not give the edits real
    // focus events.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
  }
  // The loop still serves the window: a click on another button does its work.
  bool StillWorks() {
    // Compares with the count before the click, so it can be called more than once on the same
    // window.
    const int Before = Worked;
    QTest::mouseClick(Working, Qt::LeftButton);
    return Worked == Before + 1;
  }
};

}  // namespace

// Each case raises one error by a different route into the event loop. The expected texts end in a
// full stop because the error box adds it.
TEST(EventLoopExceptions, ThrownFromHandlersIsShownAndTheLoopGoesOn) {
  struct Case {
    const char* Name;
    std::function<void(TWindow&)> Raise;
    const char* Text;
  };
  const std::vector<Case> Cases = {
      {"button click", [](TWindow& W) { QTest::mouseClick(W.Failing, Qt::LeftButton); }, "Кнопка не сработала."},
      {"timer",
       [](TWindow&) {
         bool Fired = false;
         // The lambda refers to a local variable, so the case has to wait until it has run. The
         // flag is set before the throw, or the wait would never see it.
         QTimer::singleShot(0, [&Fired] {
           Fired = true;
           throw Exception("Таймер не сработал");
         });
         EXPECT_TRUE(SpinUntil([&] { return Fired; }, 5000));
       },
       "Таймер не сработал."},
      {"postponed call",
       [](TWindow& W) {
         bool Ran = false;
         PostponeCall(&W.Window, [&Ran] {
           Ran = true;
           throw Exception("Отложенный вызов не удался");
         });
         EXPECT_TRUE(SpinUntil([&] { return Ran; }, 5000));
       },
       "Отложенный вызов не удался."},
      {"queued call",
       [](TWindow& W) {
         bool Ran = false;
         QMetaObject::invokeMethod(
             &W.Window,
             [&Ran] {
               Ran = true;
               // A plain standard exception, to show that the box is not limited to the program's
               // own Exception type.
               throw std::runtime_error("queued call failed");
             },
             Qt::QueuedConnection);
         EXPECT_TRUE(SpinUntil([&] { return Ran; }, 5000));
       },
       "queued call failed."},
      {"focus out",
       [](TWindow& W) {
         // The edit must really hold the focus first; otherwise moving on to the other one would
         // send no focus-out event.
         W.Edit->setFocus();
         EXPECT_TRUE(SpinUntil([&] { return W.Edit->hasFocus(); }, 5000));
         W.Other->setFocus();
         EXPECT_TRUE(SpinUntil([&] { return W.Other->hasFocus(); }, 5000));
         W.Edit->Fail = false;
       },
       "Поле не сохранено."},
      {"paint",
       [](TWindow& W) {
         auto* P = new TFailingPaint;
         W.Window.layout()->addWidget(P);
         P->show();
         P->repaint();
         EXPECT_TRUE(SpinUntil([&] { return P->Painted >= 1; }, 5000));
         // The first paint threw; this one must still reach paintEvent, so the widget goes on
         // being painted after the error.
         P->repaint();
         EXPECT_GE(P->Painted, 2);
       },
       "Рисунок не удался."},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new window and a new list of boxes for each case, so one case's errors cannot count in the
    // next.
    TWindow W;
    TBoxes Boxes;
    C.Raise(W);
    // The box may come later than the event that failed, so the loop runs until its text arrives;
    // then exactly one must have been shown.
    EXPECT_TRUE(SpinUntil([&] { return !Boxes.Texts.empty(); }, 5000));
    ASSERT_EQ(Boxes.Texts.size(), 1u);
    EXPECT_EQ(Boxes.Texts[0], C.Text);
    EXPECT_TRUE(W.StillWorks());
    EXPECT_TRUE(W.Window.isVisible());
  }
}

TEST(EventLoopExceptions, SilentAbortShowsNothing) {
  TWindow W;
  TBoxes Boxes;
  // Removes the handler that throws a visible error, leaving the one that calls Abort as the sole
  // handler of this click.
  QObject::disconnect(W.Failing, &QPushButton::clicked, nullptr, nullptr);
  bool Ran = false;
  QObject::connect(W.Failing, &QPushButton::clicked, [&Ran] {
    Ran = true;
    Abort();
  });
  QTest::mouseClick(W.Failing, Qt::LeftButton);
  // Without this check a click that never arrived would also pass as silent.
  EXPECT_TRUE(Ran);
  EXPECT_TRUE(Boxes.Texts.empty());
  EXPECT_TRUE(W.StillWorks());
}

TEST(EventLoopExceptions, AnErrorWhileTheBoxIsUpIsWrittenNotStacked) {
  TWindow W;
  TBoxes Boxes;
  // The counter runs on through the whole program, so the tests compare differences. Here both
  // errors count, giving + 2, though just the first has a box.
  const int Before = ApplicationExceptionCount();
  // While the first box is up, an event its loop serves fails as well.
  Boxes.WhileShown = [&W] { QTest::mouseClick(W.Failing, Qt::LeftButton); };
  QTest::mouseClick(W.Failing, Qt::LeftButton);
  EXPECT_EQ(Boxes.Texts.size(), 1u);
  EXPECT_EQ(ApplicationExceptionCount(), Before + 2);
  // The next error has its box again.
  QTest::mouseClick(W.Failing, Qt::LeftButton);
  EXPECT_EQ(Boxes.Texts.size(), 2u);
  EXPECT_TRUE(W.StillWorks());
}

TEST(EventLoopExceptions, QuietErrorsShowNoBox) {
  TWindow W;
  TBoxes Boxes;
  const int Before = ApplicationExceptionCount();
  // Quiet mode is on for this one click and goes off before the checks. It holds back the box, not
  // the count, which still rises by 1.
  SetApplicationExceptionsQuiet(true);
  QTest::mouseClick(W.Failing, Qt::LeftButton);
  SetApplicationExceptionsQuiet(false);
  EXPECT_TRUE(Boxes.Texts.empty());
  EXPECT_EQ(ApplicationExceptionCount(), Before + 1);
  EXPECT_TRUE(W.StillWorks());
}
