// The update download: the call the thread makes and the files each shape of answer leaves in a
// new private folder.
#include "connection/garPatchThread.h"
#include "connection/pulConnectionBroker.h"
#include "runtime/pulVariants.h"
#include "protocol/protSession.h"
#include "runtime/pulVerInfo.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Wraps the bytes of a string in a varByte array. An empty string gives the bounds 0 to -1, and
// then there is nothing to lock or copy.
Variant Bytes(const std::string& S) {
  Variant v = VarArrayCreate({0, static_cast<int32_t>(S.size()) - 1}, varByte);
  if (!S.empty()) {
    std::memcpy(VarArrayLock(v), S.data(), S.size());
    VarArrayUnlock(v);
  }
  return v;
}

// Plays the application server: it knows one method, records the arguments and returns Answer. An
// Empty Answer means throwing a server error, while Null is an ordinary answer, so the two must
// not be mixed up in the tests.
class TUpdateServer : public IrotDispatch {
public:
  Variant Answer;
  std::vector<Variant> Seen;
  Variant Invoke(int32_t DispID, std::vector<Variant>& Args, const std::vector<bool>&) override {
    if (DispID != DISPID_GetUpgradePatch) throw EOleSysError("not found", DISP_E_MEMBERNOTFOUND);
    Seen = Args;
    if (Answer.IsEmpty()) throw EOleException("Сбой на сервере", 1);
    return Answer;
  }
};

// Maps file names to contents. The map sorts by name, so a comparison does not depend on the order
// in which the directory is listed; binary mode keeps the bytes as they are.
std::map<std::string, std::string> Files(const std::string& Folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(Folder)) {
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = std::string((std::istreambuf_iterator<char>(in)), {});
  }
  return out;
}

} // namespace

TEST(PatchThread, AnswersBecomeFiles) {
  const Variant null = Variant::Null();
  struct Case {
    const char* What;
    Variant Answer;
    std::map<std::string, std::string> Expected;
  };
  // A bare byte array is an installer. Otherwise the answer has two places: the patch, alone or
  // paired with its times, and a named file given as name and bytes. A Null place leaves no file.
  const Case cases[] = {
      {"installer", Bytes("MZ installer"), {{"setup.exe", "MZ installer"}}},
      {"patch", VarArrayOf({Bytes("patch"), null}), {{"patch.rtp", "patch"}}},
      {"patch, times and a file",
       VarArrayOf({VarArrayOf({Bytes("patch"), Bytes("voyadesk=2024-05-06T10:20:30Z")}),
                   VarArrayOf({Variant(std::u16string(u"update.cab")), Bytes("MSCF")})}),
       {{"patch.rtp", "patch"}, {"patch.tz", "voyadesk=2024-05-06T10:20:30Z"}, {"update.cab", "MSCF"}}},
      {"nothing to do", VarArrayOf({null, null}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // A new server for each case, so Seen cannot hold the arguments of an earlier call.
    auto server = std::make_shared<TUpdateServer>();
    server->Answer = c.Answer;
    TgarConnectionBroker connection;
    connection.SetAppServerDispatch(server);
    // Constructing the thread is enough to run it. The order after that matters: wait until it has
    // ended, then let RaiseFatalException bring its error over to this thread, and only then look
    // at the results.
    TgarPatchThread thread(connection, 0x535552, MakeVersion(3, 0, 60, 1), "voyadesk");
    thread.WaitForTimeout();
    thread.RaiseFatalException();
    // This holds for "nothing to do" too: two Null places are still an answer, which gets a folder
    // without files.
    ASSERT_TRUE(thread.Found());
    EXPECT_EQ(Files(thread.UpdateFolder()), c.Expected);
    struct stat st {};
    ASSERT_EQ(stat(thread.UpdateFolder().c_str(), &st), 0);
    // The mask strips the file type bits; what remains gives access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(fs::path(thread.UpdateFolder()).filename().string().size(), 38u);
    // The call carries the internal name, the packed version and the language.
    ASSERT_EQ(server->Seen.size(), 3u);
    EXPECT_EQ(server->Seen[0].AsString(), "voyadesk");
    EXPECT_EQ(VarByteArrayToVersion(server->Seen[1]), MakeVersion(3, 0, 60, 1));
    EXPECT_EQ(server->Seen[2].AsInteger(), 0x535552);
    // The folder outlasts the download, so removing it is up to the caller.
    fs::remove_all(thread.UpdateFolder());
  }
}

TEST(PatchThread, NullAnswerFindsNothingAndErrorsReachTheCaller) {
  auto server = std::make_shared<TUpdateServer>();
  // A Null answer as a whole, unlike an array of Nulls, means no update: no folder is named.
  server->Answer = Variant::Null();
  TgarConnectionBroker connection;
  connection.SetAppServerDispatch(server);
  {
    TgarPatchThread thread(connection, 0, 1, "voyadesk");
    thread.WaitForTimeout();
    thread.RaiseFatalException();
    EXPECT_FALSE(thread.Found());
    EXPECT_TRUE(thread.UpdateFolder().empty());
  }
  // From here on the server throws. The error arises in the worker thread and has to reach the
  // caller with its type, EOleException, preserved.
  server->Answer = Variant();
  TgarPatchThread failing(connection, 0, 1, "voyadesk");
  failing.WaitForTimeout();
  EXPECT_THROW(failing.RaiseFatalException(), EOleException);
  EXPECT_FALSE(failing.Found());
}

TEST(PatchThread, NamedFileMustStayInTheFolder) {
  for (const char16_t* name : {u"../evil", u"sub/evil", u"..", u""}) {
    const std::string folder = CreateUpdateFolder();
    // The patch is written before the name of the second file is looked at, so patch.rtp is
    // already there when the name is refused.
    EXPECT_THROW(WriteUpdateAnswer(folder, VarArrayOf({Bytes("p"), VarArrayOf({Variant(std::u16string(name)), Bytes("x")})})),
                 EpulError);
    // What came before the error stays.
    EXPECT_EQ(Files(folder), (std::map<std::string, std::string>{{"patch.rtp", "p"}}));
    fs::remove_all(folder);
  }
  const std::string folder = CreateUpdateFolder();
  // Neither a plain number nor a one-element array holding a number has a shape that can be turned
  // into files.
  EXPECT_THROW(WriteUpdateAnswer(folder, Variant(5)), EpulError);
  EXPECT_THROW(WriteUpdateAnswer(folder, VarArrayOf({Variant(5)})), EpulError);
  fs::remove_all(folder);
}

// A file in parts is read part by part at growing offsets with the stamp of its reference; a part
// of another size, or parts without a reader, stop the download with an error.
TEST(PatchThread, FilesInPartsArePutTogether) {
  const int64_t part = protSession::UpgradePartSize;
  // A reference takes the place of the bytes themselves: marker, total size and a stamp that goes
  // back with each read.
  auto reference = [](int64_t Size) {
    return VarArrayOf({Variant(protSession::UpgradePartsMarker), Variant(static_cast<long long>(Size)), Variant("7:1.2:3")});
  };
  // The byte at an offset of a file: its name's first letter and the offset's low byte.
  auto byteAt = [](const std::string& Name, int64_t Offset) { return static_cast<char>(Name[0] + (Offset & 0x3F)); };
  struct TRead {
    std::string Name, Stamp;
    int64_t Offset;
    int32_t Count;
  };
  std::vector<TRead> reads;
  // Logs the request and returns exactly Count bytes. Their values follow from the offset in the
  // whole file, not in the part, so the finished file can be checked without keeping a copy.
  TgarUpdatePartReader reader = [&](const std::string& Name, const std::string& Stamp, int64_t Offset, int32_t Count) {
    reads.push_back({Name, Stamp, Offset, Count});
    std::string s(static_cast<size_t>(Count), '\0');
    for (int32_t i = 0; i < Count; ++i) s[static_cast<size_t>(i)] = byteAt(Name, Offset + i);
    return Bytes(s);
  };
  struct Case {
    const char* What;
    Variant Answer;
    std::map<std::string, int64_t> Sizes;
    size_t Reads;
  };
  // The number of reads is the size divided by the part size, rounded up: part + 5 needs 2, 2 *
  // part needs exactly 2 and the single byte of the times 1 more, which makes 3. Size 0 needs no
  // read, but its empty file is still created.
  const Case cases[] = {
      {"installer", reference(part + 5), {{"setup.exe", part + 5}}, 2},
      {"patch and times", VarArrayOf({VarArrayOf({reference(2 * part), reference(1)}), Variant::Null()}),
       {{"patch.rtp", 2 * part}, {"patch.tz", 1}}, 3},
      {"update file and an empty one", VarArrayOf({reference(0), VarArrayOf({Variant(u"update.cab"), reference(part - 1)})}),
       {{"patch.rtp", 0}, {"update.cab", part - 1}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The reader holds reads by reference across all cases, so the log must be emptied before each
    // one.
    reads.clear();
    const std::string folder = CreateUpdateFolder();
    WriteUpdateAnswer(folder, c.Answer, reader);
    EXPECT_EQ(reads.size(), c.Reads);
    for (const TRead& r : reads) {
      EXPECT_EQ(r.Stamp, "7:1.2:3");
      EXPECT_LE(r.Count, part);
      EXPECT_EQ(r.Offset % part, 0);
    }
    auto files = Files(folder);
    // The number of files is checked first because files[name] below would add a missing name with
    // empty contents, and an absent empty file would then pass.
    ASSERT_EQ(files.size(), c.Sizes.size());
    for (const auto& [name, size] : c.Sizes) {
      ASSERT_EQ(static_cast<int64_t>(files[name].size()), size) << name;
      // An empty file has no last byte to look at.
      if (size == 0) continue;
      // First, middle and last byte are sampled; for the file of 2 * part bytes the middle one is
      // the first byte of the second part.
      for (int64_t at : {int64_t(0), size / 2, size - 1}) {
        EXPECT_EQ(files[name][static_cast<size_t>(at)], byteAt(name, at)) << name << " at " << at;
      }
    }
    fs::remove_all(folder);
  }
  // A short part, and parts with no reader, are refused.
  const std::string folder = CreateUpdateFolder();
  // Returns one byte less than asked for, here 9 instead of 10.
  TgarUpdatePartReader shortReader = [&](const std::string&, const std::string&, int64_t, int32_t Count) {
    return Bytes(std::string(static_cast<size_t>(Count - 1), 'x'));
  };
  EXPECT_THROW(WriteUpdateAnswer(folder, reference(10), shortReader), EpulError);
  fs::remove_all(folder);
  const std::string other = CreateUpdateFolder();
  EXPECT_THROW(WriteUpdateAnswer(other, reference(10)), EpulError);
  // The reader is present this time, so the refusal comes from the reference: "ten" is not a size.
  EXPECT_THROW(WriteUpdateAnswer(other, VarArrayOf({Variant(protSession::UpgradePartsMarker), Variant("ten"), Variant("s")}), reader),
               EpulError);
  fs::remove_all(other);
}
