// The update dialog: shown when the server finds this program out of date. It downloads the update
// in a worker thread while the user watches (and may cancel), then hands the update folder to the
// updater and the program ends; without an update the program ends too.
#pragma once

#include <QLabel>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/pulControls.h"
#include "controls/pulForms.h"

class TpulCustomConnection;
class TgarPatchThread;

// The marker of the update dialog ({718B0569-879B-48D9-B4FB-D1BBD845CC18}): a modal window of this
// kind does not stop the application from ending (the dialog ends it itself).
class IgarPatchDialog {
public:
  virtual ~IgarPatchDialog() = default;
};

class TgarPatchDialog : public TpulForm, public IgarPatchDialog {
  Q_OBJECT
public:
  TgarPatchDialog(TpulCustomConnection& Connection, std::string InternalName, uint64_t Version, int32_t Language,
                  std::string ProgramPath, QWidget* Owner = nullptr);
  // A download still running was asked to stop; it is waited for here (its answer is dropped).
  ~TgarPatchDialog() override;
  TpulLabel* lReasonMsg;
  TpulLabel* lStatus;
  QLabel* aniStatus;
  QLabel* imgStatus;
  TpulButton* bCancel;
  TpulButton* bOK;
  const std::string& ProgramPath() const { return FProgramPath; }
  const std::string& UpdateFolder() const { return FUpdateFolder; }
  // How long a found update waits for the user before it is handed over anyway.
  int HandOverDelayMs = 5000;

protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

private:
  void Work();
  void bCancelClick();
  void ShowResult(int Icon, const QString& Text, TModalResult Result);
  TpulCustomConnection& FConnection;
  std::string FInternalName;
  uint64_t FVersion;
  int32_t FLanguage;
  std::string FProgramPath;
  std::unique_ptr<TgarPatchThread> FThread;
  std::string FUpdateFolder;
  QTimer* FAnimationTimer;
  int FFrame = 0;
  bool FWorkPosted = false;
};

// What follows the dialog: OK hands UpdateFolder over to the updater (at the main loop's next step)
// and the program ends; any other result just ends the program. Tests replace it.
using TgarPatchHandOver = std::function<void(TModalResult Result, const std::string& UpdateFolder,
                                             const std::string& ProgramPath)>;
void SetPatchHandOver(TgarPatchHandOver HandOver);

// Closes the session's wait window, shows the update dialog for Connection, hands over, and raises
// EpulConnectionAppTerminated in every case: the connection attempt and the start end here.
[[noreturn]] void StartUpdate(TpulCustomConnection& Connection, const std::string& InternalName, uint64_t Version,
                              int32_t Language);
// What the server is told about this program so that it can find an update for it: the internal
// name, the packed file version and the language of the program's version block.
struct TgarProgramVersionIdentity {
  std::string InternalName;
  uint64_t Version = 0;
  int32_t Language = 0;
};
// False when the program has no version block (then there is no update check).
bool GetProgramVersionIdentity(TgarProgramVersionIdentity& Identity);

// The connection's upgrade check: with a version identity of the program, the update starts;
// without one nothing happens.
void CheckUpgradePatch(TpulCustomConnection& Connection);
