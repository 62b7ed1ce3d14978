// The update dialog as a person sees it: the download behind it, the result it shows, OK and
// Cancel, and what the program does after it (the hand-over is recorded instead of run).
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "connection/ui/garPatchDlg.h"
#include "connection/garPatchThread.h"
#include "connection/pulConnectionBroker.h"
#include "controls/pulFormRender.h"
#include "runtime/pulVariants.h"
#include "runtime/pulVerInfo.h"

namespace {

namespace fs = std::filesystem;

Variant Bytes(const std::string& S) { return StringToVarByteArray(S); }

// The server's update call: answers at once, fails, or holds the call until released.
class TUpdateServer : public IrotDispatch {
public:
  Variant Answer;
  bool Fail = false, Hold = false;
  std::atomic<bool> Entered{false}, Returned{false};
  Variant Invoke(int32_t DispID, std::vector<Variant>&, const std::vector<bool>&) override {
    if (DispID != DISPID_GetUpgradePatch) throw EOleSysError("not found", DISP_E_MEMBERNOTFOUND);
    Entered = true;
    if (Hold) {
      std::unique_lock lock(FLock);
      FReleased.wait(lock, [this] { return FRelease; });
    }
    // Nothing of this object is touched after Returned: an abandoned call may end after the test.
    const Variant answer = Answer;
    const bool fail = Fail;
    Returned = true;
    if (fail) throw EOleException("Сбой на сервере", 1);
    return answer;
  }
  void Release() {
    std::lock_guard lock(FLock);
    FRelease = true;
    FReleased.notify_all();
  }

private:
  std::mutex FLock;
  std::condition_variable FReleased;
  bool FRelease = false;
};

struct THandOver {
  int Calls = 0;
  TModalResult Result = mrNone;
  std::string Folder;
};

// Runs StartUpdate with the dialog driven by Step (called every few milliseconds while the dialog
// is up, until it has a modal result); what the program would do after it is returned.
THandOver RunUpdate(TUpdateServer& Server, const std::function<void(TgarPatchDialog&)>& Step) {
  auto server = std::shared_ptr<TUpdateServer>(&Server, [](TUpdateServer*) {});
  TgarConnectionBroker connection;
  connection.SetAppServerDispatch(server);
  THandOver out;
  SetPatchHandOver([&](TModalResult Result, const std::string& Folder, const std::string&) {
    ++out.Calls;
    out.Result = Result;
    out.Folder = Folder;
  });
  SetModalFormTestHook([&](TpulForm& Form) {
    auto& dialog = dynamic_cast<TgarPatchDialog&>(Form);
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] { Step(dialog); });
    driver.start(10);
    QElapsedTimer clock;
    clock.start();
    while (dialog.ModalResult() == mrNone && clock.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_NE(dialog.ModalResult(), mrNone) << "the dialog never closed";
  });
  EXPECT_THROW(StartUpdate(connection, "voyadesk", MakeVersion(3, 0, 60, 1), 0x535552), EpulConnectionAppTerminated);
  SetModalFormTestHook(nullptr);
  SetPatchHandOver(nullptr);
  return out;
}

struct TRestoreHook {
  ~TRestoreHook() {
    SetModalFormTestHook([](TpulForm& Form) { ADD_FAILURE() << "unanswered modal form: " << Form.objectName().toStdString(); });
  }
};

} // namespace

TEST(PatchDialog, FoundUpdateIsHandedOverOnOK) {
  TRestoreHook restore;
  TUpdateServer server;
  server.Answer = VarArrayOf({Bytes("patch"), VarArrayOf({Variant(std::u16string(u"update.cab")), Bytes("MSCF")})});
  bool seen = false;
  auto out = RunUpdate(server, [&](TgarPatchDialog& d) {
    if (!d.bOK->isVisible() || seen) return;
    seen = true;
    EXPECT_EQ(d.lStatus->text().toStdString(),
              "Обновления найдены и успешно загружены. Программа будет перезапущена для завершения процесса обновления");
    EXPECT_FALSE(d.bCancel->isVisible());
    EXPECT_FALSE(d.aniStatus->isVisible());
    EXPECT_TRUE(d.imgStatus->isVisible());
    EXPECT_EQ(d.windowTitle().toStdString().rfind("Обновление программы: ", 0), 0u);
    RenderWidgetToPng(&d, "PatchDialogFound");
    d.bOK->click();
  });
  EXPECT_TRUE(seen);
  EXPECT_EQ(out.Calls, 1);
  EXPECT_EQ(out.Result, mrOk);
  ASSERT_FALSE(out.Folder.empty());
  EXPECT_TRUE(fs::exists(fs::path(out.Folder) / "patch.rtp"));
  EXPECT_TRUE(fs::exists(fs::path(out.Folder) / "update.cab"));
  fs::remove_all(out.Folder);
}

TEST(PatchDialog, FoundUpdateIsHandedOverAfterTheWait) {
  TRestoreHook restore;
  TUpdateServer server;
  server.Answer = VarArrayOf({Variant::Null(), Variant::Null()});
  auto out = RunUpdate(server, [](TgarPatchDialog& d) { d.HandOverDelayMs = 100; });
  EXPECT_EQ(out.Result, mrOk);
  ASSERT_FALSE(out.Folder.empty());
  EXPECT_TRUE(fs::is_empty(out.Folder));
  fs::remove_all(out.Folder);
}

TEST(PatchDialog, NothingFoundOrAFailureEndsTheProgram) {
  TRestoreHook restore;
  struct TCase {
    const char* Render;
    bool Fail;
    const char* Text;
  } cases[] = {{"PatchDialogNotFound", false, "Обновления для программы не найдены"},
               {"PatchDialogError", true, "Сбой на сервере"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Render);
    TUpdateServer server;
    server.Answer = Variant::Null();
    server.Fail = c.Fail;
    auto out = RunUpdate(server, [&](TgarPatchDialog& d) {
      if (!d.bOK->isVisible()) return;
      EXPECT_EQ(d.lStatus->text().toStdString(), c.Text);
      RenderWidgetToPng(&d, c.Render);
      d.bOK->click();
    });
    EXPECT_EQ(out.Calls, 1);
    EXPECT_EQ(out.Result, mrCancel);
    EXPECT_TRUE(out.Folder.empty());
  }
}

TEST(PatchDialog, CancelStopsTheDownloadWithoutKillingIt) {
  TRestoreHook restore;
  TUpdateServer server;
  server.Hold = true;
  server.Answer = Bytes("MZ installer");
  auto out = RunUpdate(server, [&](TgarPatchDialog& d) {
    if (!server.Entered || !d.bCancel->isVisible()) return;
    EXPECT_TRUE(d.aniStatus->isVisible());
    EXPECT_FALSE(d.bOK->isVisible());
    RenderWidgetToPng(&d, "PatchDialog");
    d.bCancel->click();
  });
  // The program went on at once: the call still waits on the server.
  EXPECT_FALSE(server.Returned);
  EXPECT_EQ(out.Result, mrCancel);
  EXPECT_TRUE(out.Folder.empty());
  // The abandoned call runs to its end; its answer is not written anywhere.
  server.Release();
  QElapsedTimer clock;
  clock.start();
  while (!server.Returned && clock.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(server.Returned);
}
