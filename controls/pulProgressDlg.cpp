/*
 * Runs a progress window beside work that keeps the main thread busy. The component holds range,
 * position, options and clock, and its window holds the widgets, the animation and the close
 * handling. The caller shows the dialog, steps it from its loop and hides it; each step passes
 * through SetPosition, which updates bar and labels only when the change is worth painting. A
 * click on the cancel button or the title bar ends in closeEvent, which asks the user and records
 * the result that IsCancelled reads. Modal windows seen by the application-wide event filter pause
 * the clock behind the remaining time.
 */
#include "controls/pulProgressDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMovie>
#include <QTimer>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cstring>

#include "controls/pulApplication.h"
#include "controls/pulCommImgs.h"
#include "controls/pulDialogs.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "controls/pulVclUtils.h"
#include "controls/pulWindowUtils.h"

namespace {
// FromWord cuts the shorter forms out of this text by counting blanks, so each number and each
// unit must stay one word: word 3 starts the minutes and word 5 the seconds.
constexpr const char* TimeFormat = "%d ч. %d мин. %d сек.";

// The text from the N-th blank-separated word on (N from 1).
std::string FromWord(const std::string& Text, int N) {
  size_t Pos = 0;
  for (int W = 1; W < N; ++W) {
    Pos = Text.find(' ', Pos);
    if (Pos == std::string::npos) return std::string();
    ++Pos;
  }
  return Text.substr(Pos);
}

std::string UpperFirst(const std::string& S) {
  const QString Q = QString::fromStdString(S);
  if (Q.isEmpty()) return S;
  return (Q.left(1).toUpper() + Q.mid(1)).toStdString();
}
}  // namespace

// Leading units that would be zero are left out and fractions of a second are cut off: 3725000 ms
// gives 1, 2 and 5, 125000 ms gives 2 and 5, and 59999 ms gives 59 alone.
std::string ProgressTimeText(int64_t Ms) {
  if (Ms >= 3600000)
    return Format(TimeFormat, {Variant(static_cast<int32_t>(Ms / 3600000)), Variant(static_cast<int32_t>(Ms % 3600000 / 60000)),
                               Variant(static_cast<int32_t>(Ms % 60000 / 1000))});
  if (Ms >= 60000)
    return Format(FromWord(TimeFormat, 3),
                  {Variant(static_cast<int32_t>(Ms / 60000)), Variant(static_cast<int32_t>(Ms % 60000 / 1000))});
  return Format(FromWord(TimeFormat, 5), {Variant(static_cast<int32_t>(Ms / 1000))});
}

// PercentFormat holds two parts split at its first comma, the percentage and the time, and the
// options choose one or both. With Min 0, Max 200, Position 50 and 10000 ms elapsed, the
// percentage is 25 and the remaining time 150 * 10000 / 50 = 30000 ms. At Min there is no speed to
// estimate from, so only the percentage can appear.
std::string ProgressLabelText(TpulProgressOptions Options, int Min, int Max, int Position, int64_t Elapsed,
                              const std::string& PercentFormat) {
  const int Range = Max - Min;
  // The 64-bit product keeps large ranges from overflowing, and an empty range counts as 0 per
  // cent instead of dividing by zero.
  const int32_t Percent = Range > 0 ? static_cast<int32_t>(static_cast<int64_t>(Position - Min) * 100 / Range) : 0;
  const size_t Comma = PercentFormat.find(',');
  if ((Options & poShowRemainTime) && Position > Min) {
    const int64_t Remaining = static_cast<int64_t>(Max - Position) * Elapsed / (Position - Min);
    const std::string Time = ProgressTimeText(Remaining);
    if (Options & poShowPercent) return Format(PercentFormat, {Variant(Percent), Variant(Time)});
    // The time part stands alone here, so its leading blanks go and its first letter is raised.
    std::string Tail = Comma == std::string::npos ? PercentFormat : PercentFormat.substr(Comma + 1);
    Tail.erase(0, Tail.find_first_not_of(' '));
    return UpperFirst(Format(Tail, {Variant(Time)}));
  }
  if (Options & poShowPercent)
    return Format(Comma == std::string::npos ? PercentFormat : PercentFormat.substr(0, Comma), {Variant(Percent)});
  return std::string();
}

std::string ExpandProgressPrompt(const std::string& Prompt, int Position, int Min, int Max) {
  QString Text = QString::fromStdString(Prompt);
  const std::pair<const char*, int> Macros[] = {{"%POSITION", Position}, {"%MIN", Min}, {"%MAX", Max}};
  for (const auto& [Macro, Value] : Macros) {
    // The search runs on an upper-case copy and the replacement on the text itself, so the rest of
    // the prompt keeps its case: "%position / %max" at 3 of 10 becomes "3 / 10".
    const int At = Text.toUpper().indexOf(QString::fromLatin1(Macro));
    if (At >= 0) Text.replace(At, static_cast<int>(std::strlen(Macro)), QString::number(Value));
  }
  return Text.toStdString();
}

// ---- the window -----------------------------------------------------------------------------------

TpulInternalProgressDialog::TpulInternalProgressDialog(TpulProgressDialog* Owner) : FOwner(Owner) {
  setObjectName("TpulInternalProgressDialog");
  setWindowTitle("Пожалуйста, подождите...");
  setFixedSize(425, 138);
  aniProgress = new QLabel(this);
  aniProgress->setObjectName("aniProgress");
  aniProgress->setGeometry(76, 8, 272, 60);
  aniProgress->setAlignment(Qt::AlignCenter);
  FAnimationTimer = new QTimer(this);
  FAnimationTimer->setInterval(90);
  connect(FAnimationTimer, &QTimer::timeout, this, [this] { StepAnimation(); });
  // Needs the label and the timer made above; the default settings load the first clip.
  ApplyAnimate(TpulProgressAnimate());
  lPrompt = new TpulLabel(this);
  lPrompt->setObjectName("lPrompt");
  lPrompt->setGeometry(8, 80, 409, 18);
  pbProgress = new QProgressBar(this);
  pbProgress->setObjectName("pbProgress");
  pbProgress->setGeometry(8, 102, 317, 14);
  pbProgress->setTextVisible(false);
  bCancel = new TpulButton(this);
  bCancel->setObjectName("bCancel");
  bCancel->setText("Прервать");
  bCancel->setGeometry(336, 98, 81, 23);
  bCancel->setFocusPolicy(Qt::NoFocus);
  bCancel->SetMouseFocus(false);
  // The button only closes the window, so it takes the same path through closeEvent as the title
  // bar.
  connect(bCancel, &QPushButton::clicked, this, [this] { close(); });
  SetCancelButton(bCancel);
  lPercent = new TpulLabel(this);
  lPercent->setObjectName("lPercent");
  lPercent->setGeometry(8, 119, 317, 16);
  lPercent->hide();
  // Installed on the application, because the windows that pause the clock are not children of
  // this one.
  qApp->installEventFilter(this);
}

// Rebuilds the clip from scratch with the timer stopped, so that no step runs on half-loaded
// frames, and plays on from the start frame if it was running before.
void TpulInternalProgressDialog::ApplyAnimate(const TpulProgressAnimate& Animate) {
  const bool Running = AnimationRunning();
  FAnimationTimer->stop();
  FFrames.clear();
  if (!Animate.FileName.empty()) {
    // An animated picture: every frame it holds (a file that cannot be read gives no clip).
    QMovie Movie(QString::fromStdString(Animate.FileName));
    Movie.setCacheMode(QMovie::CacheAll);
    // The loop ends at the first frame the movie cannot jump to, so the frame count need not be
    // known beforehand.
    if (Movie.isValid())
      for (int I = 0; Movie.jumpToFrame(I); ++I) FFrames.push_back(Movie.currentPixmap());
    if (Movie.isValid() && Movie.nextFrameDelay() > 0) FAnimationTimer->setInterval(Movie.nextFrameDelay());
  } else {
    const int Clip = Animate.CommonAVI ? Animate.CommonAVI : 1005;
    for (int I = 0; I < TpulCommonImages::AnimationFrameCount; ++I) FFrames.push_back(TpulCommonImages::AnimationFrame(Clip, I));
  }
  const int Count = int(FFrames.size());
  // Start is held within 1..Count, and stop is never before start. With 10 frames, start 4 and
  // stop 2 give 4..4, while stop 0 or 12 gives 4..10. Without frames start stays 1 and FFrame
  // becomes 0.
  FStartFrame = std::clamp(Animate.StartFrame, 1, std::max(1, Count));
  FStopFrame = Animate.StopFrame <= 0 || Animate.StopFrame > Count ? Count : std::max(Animate.StopFrame, FStartFrame);
  aniProgress->setAlignment(Animate.Center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
  aniProgress->setMargin(Animate.BorderWidth);
  aniProgress->setAutoFillBackground(!Animate.Transparent && !Animate.ParentColor);
  if (!Animate.ParentColor) {
    QPalette P = aniProgress->palette();
    P.setColor(QPalette::Window, Animate.Color);
    aniProgress->setPalette(P);
  }
  if (Animate.AutoSize && Count > 0) {
    const QSize Size = FFrames.front().size() + QSize(2 * Animate.BorderWidth, 2 * Animate.BorderWidth);
    // The label takes the first frame's size plus the border on both sides and is centred across
    // the window; its top edge stays.
    aniProgress->setGeometry(width() / 2 - Size.width() / 2, aniProgress->y(), Size.width(), Size.height());
  }
  FFrame = Count > 0 ? FStartFrame : 0;
  ShowFrame();
  if (Running) StartAnimation();
}

void TpulInternalProgressDialog::ShowFrame() {
  if (FFrame > 0 && FFrame <= int(FFrames.size()))
    aniProgress->setPixmap(FFrames[size_t(FFrame - 1)]);
  else
    aniProgress->clear();
}

void TpulInternalProgressDialog::StartAnimation() {
  // Rewound and played only when there is a clip.
  if (FFrames.empty()) return;
  FFrame = FStartFrame;
  ShowFrame();
  FAnimationTimer->start();
}

void TpulInternalProgressDialog::StopAnimation() { FAnimationTimer->stop(); }

bool TpulInternalProgressDialog::AnimationRunning() const { return FAnimationTimer->isActive(); }

void TpulInternalProgressDialog::StepAnimation() {
  if (FFrames.empty()) return;
  // With start 3 and stop 5 the frames run 3, 4, 5, 3.
  FFrame = FFrame >= FStopFrame ? FStartFrame : FFrame + 1;
  ShowFrame();
}

// The event is refused at once, since hiding is the owner's task: Hide must also give back the
// disabled windows and the cursor. Both cancel options must be set, the user must confirm, and
// OnCancel may still refuse; until then the work goes on unchanged.
void TpulInternalProgressDialog::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (!FOwner) return;
  const TpulProgressOptions O = FOwner->Options();
  if (!(O & poCancelVisible) || !(O & poCancelEnabled)) return;
  if (MessageFormPosHelp("Прервать выполнение?", mtConfirmation, MsgDlgButtons({mbOK, mbCancel}), 0, -1, -1, "") != mrOk)
    return;
  bool CanClose = true;
  if (FOwner->OnCancel) FOwner->OnCancel(this, CanClose);
  if (!CanClose) return;
  // Set before Hide, which turns a result of mrNone into mrOk.
  SetModalResultValue(mrCancel);
  FOwner->Hide();
  SetModalResultValue(mrCancel);
}

void TpulInternalProgressDialog::changeEvent(QEvent* e) {
  TpulForm::changeEvent(e);
  // Getting the focus back also ends a pause; PauseEnded does nothing when none is open.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && FOwner) FOwner->PauseEnded();
}

bool TpulInternalProgressDialog::eventFilter(QObject* Watched, QEvent* e) {
  // A modal form of the program or a system dialog over the running work: its time is a pause.
  if (FOwner && FOwner->IsShowing() && e->type() == QEvent::Show && Watched != this) {
    auto* W = qobject_cast<QWidget*>(Watched);
    if (W && W->isWindow() && (W->isModal() || qobject_cast<TpulForm*>(W)) && W->windowModality() != Qt::NonModal)
      FOwner->PauseStarted();
  }
  if (FOwner && FOwner->IsShowing() && e->type() == QEvent::Hide && Watched != this) {
    auto* W = qobject_cast<QWidget*>(Watched);
    if (W && W->isWindow() && W->windowModality() != Qt::NonModal) FOwner->PauseEnded();
  }
  return TpulForm::eventFilter(Watched, e);
}

// ---- the component --------------------------------------------------------------------------------

TpulProgressDialog::TpulProgressDialog(QObject* Owner) : QObject(Owner), FWindow(new TpulInternalProgressDialog(this)) {
  FTimer.start();
  ApplyOptions();
}

TpulProgressDialog::~TpulProgressDialog() {
  // Hiding first returns the disabled windows and the cursor. The window then loses its owner, so
  // that events arriving while it is deleted find no half-destroyed dialog.
  if (FShowing) Hide();
  FWindow->FOwner = nullptr;
  delete FWindow;
}

int64_t TpulProgressDialog::Now() const { return Clock ? Clock() : FTimer.elapsed(); }

std::string TpulProgressDialog::Caption() const { return FWindow->windowTitle().toStdString(); }

void TpulProgressDialog::SetCaption(const std::string& Value) { FWindow->setWindowTitle(QString::fromStdString(Value)); }

void TpulProgressDialog::SetMin(int Value) {
  if (Value == FMin) return;
  FMin = Value;
  FWindow->pbProgress->setMinimum(Value);
  // The position is set again to bring it into the new range and refresh the bar.
  SetPosition(FPosition);
}

void TpulProgressDialog::SetMax(int Value) {
  if (Value == FMax) return;
  FMax = Value;
  FWindow->pbProgress->setMaximum(Value);
  SetPosition(FPosition);
}

void TpulProgressDialog::SetPosition(int Value) {
  // The upper bound is never below FMin, which std::clamp requires, even while Max is still
  // smaller than a newly set Min.
  Value = std::clamp(Value, FMin, std::max(FMin, FMax));
  FPosition = Value;
  if (FMax - FMin < 1) return;
  // FPosition always moves, but the bar follows only after a whole per cent since it was last
  // drawn, so small steps add up without a repaint each. With a range of 1000 and the bar at 200,
  // 209 changes nothing and 210 is drawn. A return to Min is drawn at once.
  const bool Show = Value == FMin ||
                    (Value > FMin && static_cast<int64_t>(Value - FBarPosition) * 100 / (FMax - FMin) >= 1);
  if (!Show) return;
  FBarPosition = Value;
  FWindow->pbProgress->setValue(Value);
  UpdateLabels();
}

void TpulProgressDialog::SetOptions(TpulProgressOptions Value) {
  FOptions = Value;
  ApplyOptions();
}

void TpulProgressDialog::SetAnimate(const TpulProgressAnimate& Value) {
  FAnimate.Assign(Value);
  FWindow->ApplyAnimate(FAnimate);
}

void TpulProgressDialog::SetPrompt(const std::string& Value) {
  FPrompt = Value;
  UpdateLabels();
}

void TpulProgressDialog::ApplyOptions() {
  auto* W = FWindow;
  if (FOptions & poCancelVisible) {
    // The bar ends one left margin before the button: 336 - 2 * 8 = 320 wide. Without the button
    // it reaches to the button's right edge, 416 - 8 = 408.
    W->pbProgress->setFixedWidth(W->bCancel->x() - 2 * W->pbProgress->x());
    W->bCancel->show();
    W->bCancel->setEnabled(FOptions & poCancelEnabled);
  } else {
    W->bCancel->hide();
    W->pbProgress->setFixedWidth(W->bCancel->geometry().right() - W->pbProgress->x());
  }
  Qt::WindowFlags Flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  // The title bar gets a close button under the same two options that closeEvent demands.
  if ((FOptions & poCancelVisible) && (FOptions & poCancelEnabled)) Flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (W->windowFlags() != Flags) {
    // New flags hide a window: a shown dialog comes back where it was at once (the windows it
    // disabled stay disabled until it hides).
    const QPoint Place = W->pos();
    W->setWindowFlags(Flags);
    if (FShowing) {
      W->move(Place);
      W->show();
    }
  }
  W->pbProgress->setVisible(FOptions & poShowProgress);
  if (FShowing) UpdateLabels();
}

// A pause still open is counted up to now, so the time stands still during it. Started at 1000,
// with 2000 paused earlier and a pause open since 8000, the result at 9000 is 8000 - 3000 = 5000.
int64_t TpulProgressDialog::ElapsedActive() const {
  int64_t Paused = FPausedTotal;
  if (FPauseStart) Paused += Now() - FPauseStart;
  return Now() - FStartTick - Paused;
}

void TpulProgressDialog::UpdateLabels() {
  FWindow->lPrompt->setText(QString::fromStdString(ExpandProgressPrompt(FPrompt, FPosition, FMin, FMax)));
  // The estimate uses the position of the bar, so that label and bar agree; the prompt above uses
  // the exact position.
  const std::string Text = ProgressLabelText(FOptions, FMin, FMax, FBarPosition, ElapsedActive(), FPercentFormat);
  FWindow->lPercent->setText(QString::fromStdString(Text));
  const bool Wanted = FOptions & (poShowPercent | poShowRemainTime);
  // The label is only ever switched on here. With both options off its text is empty, so it need
  // not be hidden.
  if (Wanted && FWindow->lPercent->isHidden() && FBarPosition != FMax) FWindow->lPercent->show();
}

void TpulProgressDialog::PauseStarted() {
  // Zero means that no pause is open, so a clock reading of 0 is stored as 1. A second modal
  // window does not move the start of a pause already running.
  if (!FPauseStart) FPauseStart = std::max<int64_t>(Now(), 1);
}

void TpulProgressDialog::PauseEnded() {
  if (!FPauseStart) return;
  FPausedTotal += Now() - FPauseStart;
  FPauseStart = 0;
}

// Takes hold of the mouse, the other windows and the cursor, and needs a matching Hide to give
// them back.
void TpulProgressDialog::Show(int X, int Y) {
  // The clock is reset before SetPosition, whose label update already reads the elapsed time.
  FStartTick = Now();
  FPauseStart = 0;
  FPausedTotal = 0;
  FBarPosition = FMin - 1;
  SetPosition(FMin);
  // Clears the result of the last run; IsCancelled would otherwise still report it.
  FWindow->SetModalResultValue(mrNone);
  if (QWidget* Grabber = QWidget::mouseGrabber()) Grabber->releaseMouse();
  // Remembered before the other windows are disabled, for Hide to activate again.
  FPreviousActive = QApplication::activeWindow();
  FDisabled = DisableTaskWindowsCounted(AsWindow(FWindow));
  if (X < 0 || Y < 0) {
    if (QScreen* S = QGuiApplication::primaryScreen()) FWindow->move(S->availableGeometry().center() - FWindow->rect().center());
  } else {
    FWindow->move(X, Y);
  }
  if (FOptions & poChangeCursor) {
    PushScreenCursor((FOptions & poCancelVisible) ? crAppStart : crHourGlass);
    FCursorPushed = true;
  }
  FShowing = true;
  FWindow->StartAnimation();
  FWindow->show();
  // Painted at once, because the caller's work may keep the event loop waiting.
  if (FOptions & poInitUpdate) FWindow->repaint();
}

void TpulProgressDialog::Hide() {
  if (!FShowing) return;
  // Cleared first, so that a nested call returns at once and the event filter stops counting
  // pauses.
  FShowing = false;
  FWindow->StopAnimation();
  FWindow->hide();
  if (FWindow->ModalResult() == mrNone) FWindow->SetModalResultValue(mrOk);
  // The windows must be enabled before the previous one is activated. The list is moved out, then
  // cleared to leave it in a known state for the next Show.
  EnableTaskWindowsCounted(std::move(FDisabled));
  FDisabled.clear();
  // Null when that window was destroyed during the work.
  if (FPreviousActive) FPreviousActive->activateWindow();
  if (FCursorPushed) {
    PopScreenCursor();
    FCursorPushed = false;
  }
}

void TpulProgressDialog::Close() {
  // Goes through closeEvent, so it asks as the button does and may leave the dialog showing.
  if (FShowing) FWindow->close();
}

bool TpulProgressDialog::IsShowing() const { return FShowing; }

// The answer outlasts Hide and holds until the next Show, so the caller's loop can ask after the
// window has gone.
bool TpulProgressDialog::IsCancelled() const { return FWindow->ModalResult() == mrCancel; }

void TpulProgressDialog::StepIt(bool ProcessMessages) {
  const int Before = FBarPosition;
  SetPosition(FPosition + FStep);
  // Without message processing no paint event would be handled, so a moved bar is painted
  // directly; an unmoved one costs nothing.
  if (FBarPosition != Before && !ProcessMessages) FWindow->repaint();
  if (ProcessMessages) ProcessMessagesAndIdle();
  if (ApplicationTerminated()) Close();
}

void TpulProgressDialog::Refresh() {
  FWindow->repaint();
  if (ApplicationTerminated()) Close();
}
