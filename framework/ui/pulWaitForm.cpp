#include "framework/ui/pulWaitForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/pulApplication.h"
#include "controls/pulWindowUtils.h"

namespace {

QPointer<TpulWaitForm>& Current() {
  static QPointer<TpulWaitForm> F;
  return F;
}

struct TDelayedClose {
  QTimer* Timer = nullptr;
  QElapsedTimer Since;
};

TDelayedClose& Delayed() {
  static TDelayedClose D;
  return D;
}

void StopDelayedClose() {
  if (Delayed().Timer) Delayed().Timer->stop();
}

// One frame of the turning wheel; the connect and the synchronise animations differ in colour.
QPixmap AnimationFrame(int AnimationId, int Frame) {
  QPixmap P(180, 64);
  P.fill(Qt::transparent);
  QPainter G(&P);
  G.setRenderHint(QPainter::Antialiasing);
  const QColor Base = AnimationId == WaitAnimationSync ? QColor(40, 140, 60) : QColor(30, 80, 170);
  for (int I = 0; I < 12; ++I) {
    QColor C = Base;
    C.setAlpha(40 + ((I - Frame + 12) % 12) * 18);
    G.save();
    G.translate(90, 32);
    G.rotate(I * 30);
    G.setBrush(C);
    G.setPen(Qt::NoPen);
    G.drawRoundedRect(QRectF(14, -3, 12, 6), 3, 3);
    G.restore();
  }
  return P;
}

}  // namespace

TpulWaitForm::TpulWaitForm(QWidget* Owner) : TpulForm(Owner) {
  setObjectName("TpulWaitForm");
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(8, 8, 8, 8);
  Layout->setSpacing(0);
  Animate = new QLabel(this);
  Animate->setObjectName("Animate");
  Animate->setFixedSize(180, 64);
  Layout->addWidget(Animate);
  WaitText = new QLabel(this);
  WaitText->setObjectName("WaitText");
  WaitText->setFixedHeight(20);
  WaitText->setAlignment(Qt::AlignCenter);
  Layout->addWidget(WaitText);
  setAutoFillBackground(true);
  FAnimationTimer = new QTimer(this);
  FAnimationTimer->setInterval(80);
  connect(FAnimationTimer, &QTimer::timeout, this, &TpulWaitForm::Tick);
}

TpulWaitForm::~TpulWaitForm() {
  if (Current() == this) Current() = nullptr;
  RestoreWindows();
}

void TpulWaitForm::SetAnimation(const std::string& ResourceModule, int AnimationId) {
  if (ResourceModule == FResourceModule && AnimationId == FAnimationId) return;
  FResourceModule = ResourceModule;
  FAnimationId = AnimationId;
  FFrame = 0;
  Animate->setPixmap(AnimationFrame(FAnimationId, FFrame));
}

void TpulWaitForm::Tick() {
  FFrame = (FFrame + 1) % 12;
  Animate->setPixmap(AnimationFrame(FAnimationId, FFrame));
}

void TpulWaitForm::RestoreWindows() {
  if (!FDisabledWindows) return;
  FDisabledWindows = false;
  EnableTaskWindowsCounted(std::move(FDisabled));
  FDisabled.clear();
}

void TpulWaitForm::closeEvent(QCloseEvent* e) {
  RestoreWindows();
  if (FActiveWindow && FActiveWindow->isVisible() && FActiveWindow->isEnabled()) {
    FActiveWindow->activateWindow();
  } else if (QWidget* Next = FindWindowToActivate(this)) {
    Next->activateWindow();
  }
  RestoreDefaultCursor(true);
  StopDelayedClose();
  FAnimationTimer->stop();
  e->accept();
  deleteLater();
}

void TpulWaitForm::mousePressEvent(QMouseEvent* e) {
  // Every point of the window drags it.
  FDragStart = e->globalPosition().toPoint() - frameGeometry().topLeft();
  e->accept();
}

void TpulWaitForm::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) move(e->globalPosition().toPoint() - FDragStart);
  e->accept();
}

void ShowWaitForm(const std::string& ResourceModule, int AnimationId, const std::string& Text, TCursor Cursor) {
  if (!Current()) Current() = new TpulWaitForm();
  TpulWaitForm* F = Current();
  RestoreTemporaryCursor();
  StopDelayedClose();
  if (QWidget* Grabber = QWidget::mouseGrabber()) Grabber->releaseMouse();
  SetScreenCursor(Cursor);
  F->SetAnimation(ResourceModule, AnimationId);
  F->WaitText->setText(QString::fromStdString(Text));
  F->WaitText->setVisible(!Text.empty());
  if (!F->FDisabledWindows) {
    F->FActiveWindow = QApplication::activeWindow();
    F->FDisabled = DisableTaskWindowsCounted(AsWindow(F));
    F->FDisabledWindows = true;
  }
  F->show();
  F->adjustSize();
  if (QScreen* S = F->screen() ? F->screen() : QGuiApplication::primaryScreen()) {
    const QRect Area = S->geometry();
    F->move(Area.left() + (Area.width() - F->width()) / 2, Area.top() + (Area.height() - F->height()) / 2);
  }
  F->FAnimationTimer->start();
  F->raise();
  UpdateAllWindows();
}

void CloseWaitForm() {
  QPointer<TpulWaitForm> F = Current();
  Current() = nullptr;
  if (F) F->close();
}

void CloseWaitFormDelayed() {
  if (!Current()) return;
  auto& D = Delayed();
  if (!D.Timer) {
    D.Timer = new QTimer(qApp);
    D.Timer->setInterval(50);
    QObject::connect(D.Timer, &QTimer::timeout, [] {
      auto& DD = Delayed();
      if (DD.Since.elapsed() <= 50) return;
      DD.Timer->stop();
      try {
        CloseWaitForm();
      } catch (...) {
        ApplicationHandleCurrentException();
      }
    });
  }
  D.Since.start();
  if (!D.Timer->isActive()) D.Timer->start();
}

TpulWaitForm* CurrentWaitForm() { return Current().data(); }

bool WaitFormCloseDelayed() { return Delayed().Timer && Delayed().Timer->isActive(); }
