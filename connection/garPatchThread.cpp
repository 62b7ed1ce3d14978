#include "connection/garPatchThread.h"

#include "runtime/pulCodePage.h"
#include "connection/pulConnectionBroker.h"
#include "runtime/pulProcess.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulVerInfo.h"
#include "protocol/protSession.h"
#include "connection/rotProtocolCall.h"

static_assert(DISPID_GetUpgradePatch == protSession::GetUpgradePatch.DispID);

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsBytes(const Variant& V) {
  return VarIsArray(V) && VarArrayDimCount(V) == 1 && VarArrayElementType(V) == varByte;
}

bool IsNothing(const Variant& V) { return V.IsNull() || V.IsEmpty(); }

// Item Index (from 0) of a one-dimensional array; Null past its end.
Variant Item(const Variant& A, int32_t Index) {
  const int32_t low = VarArrayLowBound(A, 1);
  if (low + Index > VarArrayHighBound(A, 1)) return Variant::Null();
  return VarArrayGet(A, {low + Index});
}

[[noreturn]] void BadAnswer() { throw EpulError("Неверный формат обновления, полученного с сервера"); }

void WriteFileBytes(const std::string& Folder, const std::string& Name, const Variant& Bytes) {
  if (!IsBytes(Bytes)) BadAnswer();
  const std::string path = JoinPath(Folder, Name);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) RaiseOSError(errno, path);
  const std::string_view data = VarByteArrayBytes(Bytes);
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int e = n < 0 ? errno : EIO;
      close(fd);
      RaiseOSError(e, path);
    }
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0) RaiseOSError(errno, path);
}

} // namespace

std::string CreateUpdateFolder() {
  const std::string folder = JoinPath(GetTempFolder(), GUIDToBracedString(CreateGUIDValue()));
  for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
    const std::string parent = folder.substr(0, slash);
    if (mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST) RaiseOSError(errno, parent);
  }
  if (mkdir(folder.c_str(), 0700) != 0) RaiseOSError(errno, folder);
  return folder;
}

void WriteUpdateAnswer(const std::string& Folder, const Variant& Answer) {
  if (IsBytes(Answer)) {
    WriteFileBytes(Folder, "setup.exe", Answer);
    return;
  }
  if (!VarIsArray(Answer) || VarArrayDimCount(Answer) != 1) BadAnswer();
  const Variant patch = Item(Answer, 0);
  if (IsBytes(patch)) {
    WriteFileBytes(Folder, "patch.rtp", patch);
  } else if (VarIsArray(patch)) {
    WriteFileBytes(Folder, "patch.rtp", Item(patch, 0));
    WriteFileBytes(Folder, "patch.tz", Item(patch, 1));
  } else if (!IsNothing(patch)) {
    BadAnswer();
  }
  const Variant file = Item(Answer, 1);
  if (VarIsArray(file)) {
    // The server names the file; it may not point anywhere but into the folder.
    const std::string name = Item(file, 0).AsString();
    if (name.empty() || name == "." || name == ".." || !IsValidFileName(name))
      throw EpulError("Недопустимое имя файла обновления: " + name);
    WriteFileBytes(Folder, name, Item(file, 1));
  } else if (!IsNothing(file)) {
    BadAnswer();
  }
}

TgarPatchThread::TgarPatchThread(TpulCustomConnection& Connection, int32_t Language, uint64_t Version,
                                 std::string InternalName)
    : TpulThread(true), FServer(Connection.GetUpgradeDispatch()), FInternalName(std::move(InternalName)),
      FVersion(Version), FLanguage(Language) {
  Start();
}

void TgarPatchThread::Abandon(std::unique_ptr<TgarPatchThread>& Thread) {
  if (!Thread) return;
  Thread->SetFreeOnTerminate(true);
  // Frees it now when it has ended, else it frees itself at its end.
  Thread.release()->TerminateAndWait(0);
}

TgarPatchThread::~TgarPatchThread() { StopAndWait(); }

void TgarPatchThread::Execute() {
  auto server = FServer;
  if (!server) throw EpulError("Нет соединения с сервером приложений");
  std::vector<Variant> args = {Variant(Utf8ToWide(FInternalName)), VersionToVarByteArray(FVersion), Variant(FLanguage)};
  const Variant answer = rotInvoke(*server, protSession::GetUpgradePatch, args);
  if (IsNothing(answer) || Terminated()) return;
  FUpdateFolder = CreateUpdateFolder();
  WriteUpdateAnswer(FUpdateFolder, answer);
  FFound = true;
}
