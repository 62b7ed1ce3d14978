// The small borderless window with an animation and a line of text that stays on top of all
// windows and blocks the user interface while the program connects to the server or
// synchronises data. One wait form exists at a time.
#pragma once

#include <QPointer>

#include <string>
#include <vector>

#include "controls/pulForms.h"
#include "controls/pulVclUtils.h"
#include "runtime/pulWindows.h"

class QLabel;
class QTimer;

// Animation numbers of the program's resources.
constexpr int WaitAnimationConnect = 1003;
constexpr int WaitAnimationSync = 1004;
// The program's own cursor (registered by the common images).
constexpr TCursor crWaitForServer = 1001;

class TpulWaitForm : public TpulForm {
  Q_OBJECT
public:
  explicit TpulWaitForm(QWidget* Owner = nullptr);
  ~TpulWaitForm() override;
  QLabel* Animate;
  QLabel* WaitText;
  int AnimationId() const { return FAnimationId; }
  void SetAnimation(const std::string& ResourceModule, int AnimationId);
  bool DisabledTaskWindows() const { return FDisabledWindows; }

protected:
  void closeEvent(QCloseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

private:
  friend void ShowWaitForm(const std::string&, int, const std::string&, TCursor);
  void Tick();
  void RestoreWindows();
  std::string FResourceModule;
  int FAnimationId = 0;
  int FFrame = 0;
  QTimer* FAnimationTimer;
  std::vector<TpulWindow> FDisabled;
  bool FDisabledWindows = false;
  QPointer<QWidget> FActiveWindow;
  QPoint FDragStart;
};

void ShowWaitForm(const std::string& ResourceModule, int AnimationId, const std::string& Text, TCursor Cursor);
void CloseWaitForm();
// Closes once more than 50 ms have passed since the last such request (a new show cancels it).
void CloseWaitFormDelayed();
TpulWaitForm* CurrentWaitForm();
bool WaitFormCloseDelayed();
