// A modeless progress window for long work on the main thread: a prompt, a bar, an animation,
// the percentage with an estimate of the remaining time (time spent in message boxes does not
// count), and a cancel button that asks before it stops the work. The caller's loop advances it
// (StepIt) and asks IsCancelled.
#pragma once

#include <QElapsedTimer>
#include <QColor>
#include <QPixmap>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/pulControls.h"
#include "controls/pulForms.h"
#include "runtime/pulWindows.h"

class QProgressBar;
class QMovie;

using TpulProgressOptions = uint8_t;
constexpr TpulProgressOptions poCancelVisible = 1, poCancelEnabled = 2, poChangeCursor = 4, poShowProgress = 8,
                              poShowPercent = 0x10, poShowRemainTime = 0x20, poInitUpdate = 0x40;
constexpr TpulProgressOptions DefaultProgressOptions = 127;

// The remaining time as the dialog writes it ("%d ч. %d мин. %d сек." and its tails).
std::string ProgressTimeText(int64_t Milliseconds);
// The label text for a position, or empty when the label shows nothing.
std::string ProgressLabelText(TpulProgressOptions Options, int Min, int Max, int Position, int64_t Elapsed,
                              const std::string& PercentFormat);
// The prompt with the first "%POSITION", "%MIN" and "%MAX" (any case) replaced.
std::string ExpandProgressPrompt(const std::string& Prompt, int Position, int Min, int Max);

class TpulProgressDialog;
class QTimer;

// The animation of the progress window: the clip (the program's progress clip, another clip of the
// common images, or an animated picture file) and how it is shown. Frames count from 1; a stop frame
// of 0 plays to the clip's last frame.
struct TpulProgressAnimate {
  bool AutoSize = true;
  int BorderWidth = 0;
  bool Center = true;
  QColor Color = QColor(240, 240, 240);  // the button face, used when ParentColor is off
  int CommonAVI = 0;                      // 0: the program's progress clip
  std::string FileName;                   // an animated picture in place of the common clips
  bool ParentColor = true;
  int StartFrame = 1;
  int StopFrame = 0;
  bool Transparent = true;
  void Assign(const TpulProgressAnimate& Source) { *this = Source; }
};

class TpulInternalProgressDialog : public TpulForm {
  Q_OBJECT
public:
  explicit TpulInternalProgressDialog(TpulProgressDialog* Owner);
  QLabel* aniProgress;
  TpulLabel* lPrompt;
  QProgressBar* pbProgress;
  TpulButton* bCancel;
  TpulLabel* lPercent;

  // The animation: applies the settings (the clip is read again), rewinds and plays.
  void ApplyAnimate(const TpulProgressAnimate& Animate);
  void StartAnimation();
  void StopAnimation();
  bool AnimationRunning() const;
  // The frame shown (from 1) and the clip's frame count (0: no clip).
  int AnimationFrame() const { return FFrame; }
  int AnimationFrameCount() const { return int(FFrames.size()); }
  // The next frame (the timer's step; after the stop frame the clip starts again).
  void StepAnimation();

protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* Watched, QEvent* e) override;

private:
  friend class TpulProgressDialog;
  void ShowFrame();
  TpulProgressDialog* FOwner;
  QTimer* FAnimationTimer;
  std::vector<QPixmap> FFrames;
  int FFrame = 0, FStartFrame = 1, FStopFrame = 0;
};

class TpulProgressDialog : public QObject {
  Q_OBJECT
public:
  explicit TpulProgressDialog(QObject* Owner = nullptr);
  ~TpulProgressDialog() override;

  std::string Caption() const;
  void SetCaption(const std::string& Value);
  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int Step() const { return FStep; }
  void SetStep(int Value) { FStep = Value; }
  TpulProgressOptions Options() const { return FOptions; }
  void SetOptions(TpulProgressOptions Value);
  const std::string& Prompt() const { return FPrompt; }
  void SetPrompt(const std::string& Value);
  const TpulProgressAnimate& Animate() const { return FAnimate; }
  void SetAnimate(const TpulProgressAnimate& Value);
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value) { FSmooth = Value; }
  // Asked when the user confirmed the cancel; may still refuse.
  std::function<void(QObject* Sender, bool& CanClose)> OnCancel;

  // X or Y negative: centred.
  void Show(int X = -1, int Y = -1);
  void Hide();
  void Close();
  bool IsShowing() const;
  bool IsCancelled() const;
  void StepIt(bool ProcessMessages);
  void Refresh();
  TpulInternalProgressDialog* Window() const { return FWindow; }
  // The position the bar and labels show (moves only by whole per cents of the range).
  int ShownPosition() const { return FBarPosition; }
  // Tests: milliseconds since the start, pauses left out.
  int64_t ElapsedActive() const;
  // Tests: the clock the estimate uses (milliseconds).
  std::function<int64_t()> Clock;

private:
  friend class TpulInternalProgressDialog;
  void UpdateLabels();
  void ApplyOptions();
  void PauseStarted();
  void PauseEnded();
  int64_t Now() const;
  TpulInternalProgressDialog* FWindow;
  int FMin = 0, FMax = 100, FPosition = 0, FStep = 10, FBarPosition = 0;
  TpulProgressOptions FOptions = DefaultProgressOptions;
  std::string FPrompt;
  std::string FPercentFormat = "Выполнено %d %%, осталось %s";
  bool FSmooth = false;
  TpulProgressAnimate FAnimate;
  bool FShowing = false;
  bool FCursorPushed = false;
  int64_t FStartTick = 0, FPauseStart = 0, FPausedTotal = 0;
  QElapsedTimer FTimer;
  std::vector<TpulWindow> FDisabled;
  QPointer<QWidget> FPreviousActive;
};
