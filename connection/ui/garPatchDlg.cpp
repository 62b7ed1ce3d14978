/*
 * Replaces the running program by a newer one from the server and ends the current connection
 * attempt. CheckUpgradePatch identifies the program and brings StartUpdate to the main thread,
 * where the dialog runs modally. Its first showing posts an event that starts Work, which runs the
 * download in a thread and pumps messages until it ends or is cancelled. The outcome goes to the
 * hand-over function, by default a restart with the update or a quit. StartUpdate does not return
 * normally: it ends with EpulConnectionAppTerminated.
 */
#include "connection/ui/garPatchDlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include <chrono>

#include "connection/ui/bifDsnapSessionData.h"
#include "connection/garPatchThread.h"
#include "controls/pulApplication.h"
#include "controls/pulCommImgs.h"
#include "connection/pulConnection.h"
#include "runtime/pulMainThread.h"
#include "controls/pulVclUtils.h"
#include "runtime/pulVerInfo.h"
#include "runtime/pulWindowsVersion.h"

namespace {

// Posted to the dialog itself, so that the work starts once it is on screen.
const QEvent::Type WorkEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
constexpr int SearchAnimation = 1001;

void DefaultHandOver(TModalResult Result, const std::string& UpdateFolder, const std::string& ProgramPath) {
  if (Result == mrOk) RestartApplicationWithUpdate(UpdateFolder, ProgramPath, true);
  else QuitApplication();
}

// The one place the hand-over is kept, created on first use with the default in it;
// SetPatchHandOver writes it and StartUpdate calls it.
TgarPatchHandOver& HandOver() {
  static TgarPatchHandOver h = DefaultHandOver;
  return h;
}

TpulLabel* Text(QWidget* Owner, const char* Name, const char* Caption) {
  auto* l = new TpulLabel(Owner);
  l->setObjectName(Name);
  l->setWordWrap(true);
  l->setText(Caption);
  return l;
}

} // namespace

// An empty function brings the default back, so StartUpdate can call the stored one without a
// test.
void SetPatchHandOver(TgarPatchHandOver Value) { HandOver() = Value ? std::move(Value) : DefaultHandOver; }

TgarPatchDialog::TgarPatchDialog(TpulCustomConnection& Connection, std::string InternalName, uint64_t Version,
                                 int32_t Language, std::string ProgramPath, QWidget* Owner)
    : TpulForm(Owner), FConnection(Connection), FInternalName(std::move(InternalName)), FVersion(Version),
      FLanguage(Language), FProgramPath(std::move(ProgramPath)) {
  setObjectName("TgarPatchDialog");
  setWindowTitle(QString::fromStdString("Обновление программы: " + ApplicationTitle()));
  setMinimumWidth(440);
  auto* main = new QVBoxLayout(this);
  lReasonMsg = Text(this, "lReasonMsg",
                    "На сервере обнаружена более новая версия программы. Требуемое обновление будет выполнено "
                    "автоматически, после чего приложение будет перезапущено.");
  main->addWidget(lReasonMsg);
  auto* status = new QHBoxLayout;
  aniStatus = new QLabel(this);
  aniStatus->setObjectName("aniStatus");
  CommonImages()->LoadAnimation(aniStatus);
  imgStatus = new QLabel(this);
  imgStatus->setObjectName("imgStatus");
  imgStatus->hide();
  lStatus = Text(this, "lStatus", "Выполняется автоматический поиск и загрузка обновлений. Пожалуйста, подождите...");
  status->addWidget(aniStatus, 0, Qt::AlignCenter);
  status->addWidget(imgStatus, 0, Qt::AlignTop);
  status->addWidget(lStatus, 1);
  main->addLayout(status);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  bOK = new TpulButton(this);
  bOK->setObjectName("bOK");
  bOK->setText("ОК");
  bOK->hide();
  bCancel = new TpulButton(this);
  bCancel->setObjectName("bCancel");
  bCancel->setText("Отмена");
  buttons->addWidget(bOK);
  buttons->addWidget(bCancel);
  buttons->addStretch(1);
  main->addLayout(buttons);
  SetCancelButton(bCancel);
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
  FAnimationTimer = new QTimer(this);
  FAnimationTimer->setInterval(80);
  connect(FAnimationTimer, &QTimer::timeout, this, [this] {
    aniStatus->setPixmap(TpulCommonImages::AnimationFrame(SearchAnimation, ++FFrame));
  });
  FAnimationTimer->start();
}

// A dialog destroyed during the download gives the thread away as Cancel does, instead of
// destroying it while it runs.
TgarPatchDialog::~TgarPatchDialog() { TgarPatchThread::Abandon(FThread); }

void TgarPatchDialog::showEvent(QShowEvent* e) {
  TpulForm::showEvent(e);
  // A form can be shown more than once; the flag keeps a later showing from starting a second
  // download.
  if (!FWorkPosted) {
    FWorkPosted = true;
    QCoreApplication::postEvent(this, new QEvent(WorkEvent));
  }
}

bool TgarPatchDialog::event(QEvent* e) {
  if (e->type() == WorkEvent) {
    Work();
    return true;
  }
  return TpulForm::event(e);
}

void TgarPatchDialog::bCancelClick() {
  // The download is abandoned, not waited for: it ends with its call, its answer unused, and frees
  // itself; the program goes on at once.
  TgarPatchThread::Abandon(FThread);
  SetModalResult(mrCancel);
}

// Runs on the main thread inside the modal loop. ProcessMessages keeps the animation and Cancel
// alive, so bCancelClick can empty FThread during the wait; the loop therefore tests the pointer
// again before each use, and an empty one afterwards means cancelled.
void TgarPatchDialog::Work() {
  repaint();
  try {
    FThread = std::make_unique<TgarPatchThread>(FConnection, FLanguage, FVersion, FInternalName);
    while (FThread && !FThread->Finished()) ProcessMessages(50);
    if (!FThread) {
      SetModalResult(mrCancel);
      return;
    }
    // Taken out of the member, so from here on the destructor has no thread left to abandon.
    std::unique_ptr<TgarPatchThread> thread = std::move(FThread);
    const bool found = thread->Found();
    FUpdateFolder = thread->UpdateFolder();
    // Throws the thread's error, if it had one, into the catch below, where it is shown and the
    // result becomes mrCancel even if a folder was reported.
    thread->RaiseFatalException();
    thread.reset();
    if (found) {
      ShowResult(QStyle::SP_MessageBoxInformation,
                 "Обновления найдены и успешно загружены. Программа будет перезапущена для завершения процесса "
                 "обновления",
                 mrOk);
      // The message stays for at most HandOverDelayMs. OK ends the wait early; otherwise mrOk is
      // set here, so the update goes on with nobody at the screen. The other outcomes wait for a
      // click.
      const auto start = std::chrono::steady_clock::now();
      while (ModalResult() == mrNone && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(HandOverDelayMs))
        ProcessMessages(20);
      if (ModalResult() == mrNone) SetModalResult(mrOk);
    } else {
      ShowResult(QStyle::SP_MessageBoxWarning, "Обновления для программы не найдены", mrCancel);
    }
  } catch (const std::exception& e) {
    ShowResult(QStyle::SP_MessageBoxCritical, QString::fromUtf8(e.what()), mrCancel);
  }
}

// Turns the dialog from progress to outcome: OK takes the place of Cancel and closes with Result.
void TgarPatchDialog::ShowResult(int Icon, const QString& Caption, TModalResult Result) {
  FAnimationTimer->stop();
  aniStatus->hide();
  imgStatus->setPixmap(style()->standardIcon(static_cast<QStyle::StandardPixmap>(Icon)).pixmap(32, 32));
  imgStatus->show();
  lStatus->setText(Caption);
  bCancel->hide();
  bOK->show();
  bOK->setDefault(true);
  bOK->setFocus();
  // Earlier handlers are removed first, so that one click sets one result.
  disconnect(bOK, nullptr, this, nullptr);
  connect(bOK, &QPushButton::clicked, this, [this, Result] { SetModalResult(Result); });
  // Cancel is hidden now, so the form's cancel action has to lead to OK and gives the same Result.
  SetCancelButton(bOK);
}

void StartUpdate(TpulCustomConnection& Connection, const std::string& InternalName, uint64_t Version,
                 int32_t Language) {
  // The session's wait display is closed before the modal dialog appears.
  if (SessionWaitHooks().Close) SessionWaitHooks().Close();
  TModalResult result = mrCancel;
  std::string folder, program;
  {
    std::unique_ptr<TgarPatchDialog> dialog(
        TpulForm::Create<TgarPatchDialog>(Connection, InternalName, Version, Language, GetProgramFileName()));
    result = dialog->ShowModal();
    // Copied out while the dialog lives; the hand-over runs after it is gone.
    folder = dialog->UpdateFolder();
    program = dialog->ProgramPath();
    dialog->BeforeDestruction();
  }
  // A restart needs both the confirmation and a folder: mrOk with an empty folder is handed over
  // as mrCancel, which quits by default.
  HandOver()(result == mrOk && !folder.empty() ? mrOk : mrCancel, folder, program);
  // No session is open while connecting: let the hand-over's messages through before the start ends.
  ProcessMessages(0);
  throw EpulConnectionAppTerminated();
}

// False means the program file has no version information; CheckUpgradePatch then returns and the
// caller goes on without an update.
bool GetProgramVersionIdentity(TgarProgramVersionIdentity& Identity) {
  const std::string program = GetProgramFileName();
  TpulVersionInfo info(program);
  if (!info.HasVersionInfo()) return false;
  Identity.InternalName = info.GetInternalName();
  Identity.Version = info.PackedFileVersion();
  Identity.Language = 0;
  try {
    Identity.Language = static_cast<int32_t>(GetLocaleAbbreviation(program));
  } catch (const std::exception&) {
    // A language this system does not know: the server decides without it.
  }
  return true;
}

// On the main thread StartUpdate leaves by its exception, so the lines after it serve other
// threads only. For these the dialog runs through Synchronize; the exception is caught there, so
// that it does not unwind the main thread, and thrown anew in the calling thread to end its
// connection attempt.
void CheckUpgradePatch(TpulCustomConnection& Connection) {
  TgarProgramVersionIdentity id;
  if (!GetProgramVersionIdentity(id)) return;
  if (IsMainThread()) StartUpdate(Connection, id.InternalName, id.Version, id.Language);
  Synchronize([&] {
    try {
      StartUpdate(Connection, id.InternalName, id.Version, id.Language);
    } catch (const EpulConnectionAppTerminated&) {
    }
  });
  throw EpulConnectionAppTerminated();
}
