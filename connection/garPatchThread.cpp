/*
 * Asks the server, on a thread of its own, for an update to a named program version and stores the
 * answer as files in a new temporary folder. The shape of the answer decides the file names, and
 * each file's contents arrive either inline or as a reference that is fetched part by part through
 * a callback. Malformed answers, failed writes and cancellation during the parts surface as
 * exceptions, and the update counts as found only after the last file is closed.
 */
#include "connection/garPatchThread.h"

#include "runtime/pulCodePage.h"
#include "connection/pulConnectionBroker.h"
#include "runtime/pulProcess.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulVerInfo.h"
#include "protocol/protSession.h"
#include "connection/rotProtocolCall.h"

// The dispatch number is defined in two places; the build stops if they drift apart.
static_assert(DISPID_GetUpgradePatch == protSession::GetUpgradePatch.DispID);

#include <algorithm>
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
  // The lower bound is not assumed to be 0. With bounds 1 to 2, Index 1 reads element 2, and Index
  // 2 gives 3, past the end, hence Null. Callers use that to treat a short array as one with
  // absent items.
  const int32_t low = VarArrayLowBound(A, 1);
  if (low + Index > VarArrayHighBound(A, 1)) return Variant::Null();
  return VarArrayGet(A, {low + Index});
}

[[noreturn]] void BadAnswer() { throw EpulError("Неверный формат обновления, полученного с сервера"); }

// A new file of the folder (never one that is there, never through a link), written in pieces.
class TUpdateFile {
public:
  TUpdateFile(const std::string& Folder, const std::string& Name) : FPath(JoinPath(Folder, Name)) {
    // Because the file must be new, a name used twice in one answer fails on the second use, for
    // instance a server-named file that repeats the name of the patch.
    FFd = open(FPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (FFd < 0) RaiseOSError(errno, FPath);
  }
  ~TUpdateFile() {
    if (FFd >= 0) close(FFd);
  }
  TUpdateFile(const TUpdateFile&) = delete;
  TUpdateFile& operator=(const TUpdateFile&) = delete;
  // write may take fewer bytes than offered, so the loop continues from what was done. An
  // interrupted call is repeated, and a result of 0 is raised as an I/O error so the loop can't
  // spin.
  void Write(std::string_view Data) {
    size_t done = 0;
    while (done < Data.size()) {
      const ssize_t n = write(FFd, Data.data() + done, Data.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) RaiseOSError(n < 0 ? errno : EIO, FPath);
      done += static_cast<size_t>(n);
    }
  }
  void Close() {
    // The member is cleared first, so the destructor can't close the descriptor a second time if
    // this throws. The result of close is checked because a delayed write error may show up only
    // here.
    const int fd = FFd;
    FFd = -1;
    if (close(fd) != 0) RaiseOSError(errno, FPath);
  }

private:
  std::string FPath;
  int FFd = -1;
};

// A part reference: [marker, size, stamp].
bool IsPartReference(const Variant& V) {
  // A byte array of three elements is not mistaken for a reference, since its first item is not a
  // string.
  if (!VarIsArray(V) || VarArrayDimCount(V) != 1 || VarArrayElementCount(V) != 3) return false;
  const Variant Marker = Item(V, 0);
  return VarIsStr(Marker) && Marker.AsString() == protSession::UpgradePartsMarker;
}

void WriteFileBytes(const std::string& Folder, const std::string& Name, const Variant& Bytes,
                    const TgarUpdatePartReader& ReadPart) {
  // The reference is checked completely before the file is created, so a malformed one leaves no
  // file behind.
  if (IsPartReference(Bytes)) {
    if (!ReadPart) BadAnswer();
    const Variant SizeValue = Item(Bytes, 1), StampValue = Item(Bytes, 2);
    if (!VarIsStr(StampValue) || SizeValue.IsNull() || SizeValue.IsEmpty() || VarIsStr(SizeValue)) BadAnswer();
    const int64_t Size = SizeValue.AsInt64();
    if (Size < 0) BadAnswer();
    // No update of this program comes near it: a larger size is a server's fault, not a download.
    constexpr int64_t MaxFileInParts = int64_t(4) << 30;
    if (Size > MaxFileInParts) throw EpulError("Файл обновления " + Name + " слишком велик");
    const std::string Stamp = StampValue.AsString();
    TUpdateFile File(Folder, Name);
    // One part at a time: what the download holds is a part, whatever the file's size.
    for (int64_t Offset = 0; Offset < Size;) {
      // The last part is the remainder: a size of two full parts and 10 bytes gives two full
      // requests and one of 10. A size of 0 asks for nothing and leaves an empty file.
      const int32_t Count = static_cast<int32_t>(std::min<int64_t>(protSession::UpgradePartSize, Size - Offset));
      const Variant Part = ReadPart(Name, Stamp, Offset, Count);
      // Offset advances by the count requested, so a part of any other length would put the rest
      // of the file out of place.
      if (!IsBytes(Part) || VarByteArrayBytes(Part).size() != static_cast<size_t>(Count))
        throw EpulError("Часть файла обновления " + Name + " получена не полностью");
      File.Write(VarByteArrayBytes(Part));
      Offset += Count;
    }
    File.Close();
    return;
  }
  if (!IsBytes(Bytes)) BadAnswer();
  TUpdateFile File(Folder, Name);
  File.Write(VarByteArrayBytes(Bytes));
  File.Close();
}

} // namespace

std::string CreateUpdateFolder() {
  const std::string folder = JoinPath(GetTempFolder(), GUIDToBracedString(CreateGUIDValue()));
  // Creates missing parents one by one, starting after the root slash, and accepts those that
  // exist. The last folder is different: it must be new, and only its owner may enter it.
  for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
    const std::string parent = folder.substr(0, slash);
    if (mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST) RaiseOSError(errno, parent);
  }
  if (mkdir(folder.c_str(), 0700) != 0) RaiseOSError(errno, folder);
  return folder;
}

// A bare file is a full setup; otherwise the answer is an array of patch and extra file, either of
// which may be absent.
void WriteUpdateAnswer(const std::string& Folder, const Variant& Answer, const TgarUpdatePartReader& ReadPart) {
  if (IsBytes(Answer) || IsPartReference(Answer)) {
    WriteFileBytes(Folder, "setup.exe", Answer, ReadPart);
    return;
  }
  if (!VarIsArray(Answer) || VarArrayDimCount(Answer) != 1) BadAnswer();
  const Variant patch = Item(Answer, 0);
  // References are tested before the general array case, because a reference is itself an array
  // and would be taken for a pair of patch files.
  if (IsBytes(patch) || IsPartReference(patch)) {
    WriteFileBytes(Folder, "patch.rtp", patch, ReadPart);
  } else if (VarIsArray(patch)) {
    WriteFileBytes(Folder, "patch.rtp", Item(patch, 0), ReadPart);
    WriteFileBytes(Folder, "patch.tz", Item(patch, 1), ReadPart);
  } else if (!IsNothing(patch)) {
    BadAnswer();
  }
  const Variant file = Item(Answer, 1);
  if (VarIsArray(file)) {
    // The server names the file; it may not point anywhere but into the folder.
    const std::string name = Item(file, 0).AsString();
    if (name.empty() || name == "." || name == ".." || !IsValidFileName(name))
      throw EpulError("Недопустимое имя файла обновления: " + name);
    WriteFileBytes(Folder, name, Item(file, 1), ReadPart);
  } else if (!IsNothing(file)) {
    BadAnswer();
  }
}

TgarPatchThread::TgarPatchThread(TpulCustomConnection& Connection, int32_t Language, uint64_t Version,
                                 std::string InternalName)
    : TpulThread(true), FServer(Connection.GetUpgradeDispatch()), FInternalName(std::move(InternalName)),
      FVersion(Version), FLanguage(Language) {
  // Started last, when the fields Execute reads are set. The dispatch was already taken from the
  // connection on the caller's thread, so Execute does not touch the connection object.
  Start();
}

// For a caller that will not wait for the download. The pointer is empty afterwards, and the
// thread object must not be used again.
void TgarPatchThread::Abandon(std::unique_ptr<TgarPatchThread>& Thread) {
  if (!Thread) return;
  Thread->SetFreeOnTerminate(true);
  // Frees it now when it has ended, else it frees itself at its end.
  Thread.release()->TerminateAndWait(0);
}

// Waits here, while the members Execute uses still exist; they are destroyed right after this
// body.
TgarPatchThread::~TgarPatchThread() { StopAndWait(); }

void TgarPatchThread::Execute() {
  auto server = FServer;
  if (!server) throw EpulError("Нет соединения с сервером приложений");
  std::vector<Variant> args = {Variant(Utf8ToWide(FInternalName)), VersionToVarByteArray(FVersion), Variant(FLanguage)};
  const Variant answer = rotInvoke(*server, protSession::GetUpgradePatch, args);
  if (IsNothing(answer) || Terminated()) return;
  // Stored before anything is written, so the folder is known even when writing fails. A set
  // folder therefore does not mean a complete update; FFound does.
  FUpdateFolder = CreateUpdateFolder();
  // A large package comes in parts: each is asked for in turn, until the download is cancelled.
  const Variant version = VersionToVarByteArray(FVersion);
  WriteUpdateAnswer(FUpdateFolder, answer, [&](const std::string& Name, const std::string& Stamp, int64_t Offset, int32_t Count) {
    // Throwing is the way out of the middle of a file: it unwinds through the writer, which closes
    // the descriptor, and FFound is not set.
    if (Terminated()) throw EpulError("Загрузка обновления прервана");
    std::vector<Variant> part = {Variant(Utf8ToWide(FInternalName)), version, Variant(Utf8ToWide(Name)), Variant(Utf8ToWide(Stamp)),
                                 Variant(static_cast<long long>(Offset)), Variant(Count)};
    return rotInvoke(*server, protSession::GetUpgradePatchPart, part);
  });
  FFound = true;
}
