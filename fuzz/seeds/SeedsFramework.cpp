// Seeds of the framework's readers: a user profile, a file cache entry, the change log's deltas and
// the lock answers of a records request.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/seeds/FuzzSeeds.h"
#include "clientdata/pulDBClient.h"
#include "connection/rotInterchange.h"
#include "connection/rotWireVariant.h"
#include "framework/garDBClient.h"
#include "framework/pulFileCache.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace {

// The first byte: bit 0 asks for the document lock, bits 1-2 count the user's retries.
void LockAnswerSeed(const std::string& Name, uint8_t Mode, const Variant& OwnerData) {
  // The seed is the mode byte followed directly by the owner data in wire form, so a reader must
  // take off one byte before it decodes the variant.
  TrotWireWriter W;
  W.WriteVariant(OwnerData);
  std::string S(1, static_cast<char>(Mode));
  S.append(W.Data().begin(), W.Data().end());
  WriteSeed("fuzz_lock_answers", Name, S);
}

// Each answer starts as a Null variant that AddNamedValue fills one name at a time. All of them
// carry the same link data, so the seeds differ only in the mode byte and in what is said about
// the lock.
void LockAnswerSeeds() {
  TrotLinkData Link;
  Link.SessionId = 7;
  Link.SessionGUID = TextToGUID("{0F0F0F0F-0000-4000-8000-000000000007}");
  Variant Granted = Variant::Null();
  AddNamedValue(Granted, odkLinkData, WriteLinkData(Link));
  AddNamedValue(Granted, odkInnerOwnerData, Variant(u"мои данные"));
  AddNamedValue(Granted, odkLockRequest,
                VarArrayOf({GUIDToVarByteArray(TextToGUID("{0F0F0F0F-0000-4000-8000-000000000001}")), Variant(true),
                            Variant("1")}));
  LockAnswerSeed("lock-granted", 1, Granted);
  // A blocker fills the list kept under the locked record's key, here "vkc_Bank:1". The lock time
  // is a day count with a fraction, so the .5 means noon.
  TrotBlockerInfo Blocker;
  Blocker.Exclusive = true;
  Blocker.ComputerName = "pc1";
  Blocker.ApplicationName = "voyadesk";
  Blocker.UserName = "Иванов";
  Blocker.LockTime = 46000.5;
  Variant Blocked = Variant::Null();
  AddNamedValue(Blocked, odkLinkData, WriteLinkData(Link));
  AddNamedValue(Blocked, odkBlockedInfo, WriteBlockedInfo({{"vkc_Bank:1", {Blocker}}}));
  LockAnswerSeed("blocked-cancel", 1, Blocked);
  // Mode 5 is binary 101: bit 0 asks for the lock and bits 1-2 hold 2, the number of retries. The
  // seed before it has the same answer with mode 1, which leaves the retry count at 0.
  LockAnswerSeed("blocked-retry-twice", 5, Blocked);
  Variant Plain = Variant::Null();
  AddNamedValue(Plain, odkLinkData, WriteLinkData(Link));
  // Mode 0 asks for no lock, and the answer has neither a lock request nor blocked info.
  LockAnswerSeed("link-data-only", 0, Plain);
}

}  // namespace

// Hand-written texts serve the profile readers, while the cache and renamed-record seeds come from
// running the real cache and data set, so their bytes follow whatever format those classes write.
void WriteFrameworkSeeds() {
  LockAnswerSeeds();
  WriteSeed("fuzz_user_profile", "profile.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Profile><TgarApplicationEditDialog><Left>10</Left><Top>20"
            "</Top><Width>640</Width><Height>480</Height><WindowState>1</WindowState><Grid><Column Name=\"Имя\"/>"
            "</Grid></TgarApplicationEditDialog></Profile>\n");
  WriteSeed("fuzz_user_profile", "empty.xml", "<Profile/>");
  // The section mixes full and sparse entries: the second item has an all-zero GUID and no
  // caption, the second group has no items, and CurrentAppItem repeats the GUID of the first item.
  WriteSeed("fuzz_desktop_profile", "section.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Desktop_Main><Left>10</Left><Top>20</Top><Width>900</Width><Height>600</Height><WindowState>1</WindowState><FavoritesVisible>true</FavoritesVisible><FavoritesWidth>150</FavoritesWidth><ApplicationsVisible>false</ApplicationsVisible><ApplicationsWidth>220</ApplicationsWidth><HideInaccessable>false</HideInaccessable><Favorites ActiveGroup=\"Работа\"><Group Caption=\"Работа\" IconType=\"0\"><Item GUID=\"{0F0F0F0F-0000-0000-0000-000000000002}\" Caption=\"Заявки\"/><Item GUID=\"{00000000-0000-0000-0000-000000000000}\"/></Group><Group Caption=\"Справочники\" IconType=\"1\"/></Favorites><CurrentAppItem>{0F0F0F0F-0000-0000-0000-000000000002}</CurrentAppItem></Desktop_Main>\n");
  WriteSeed("fuzz_desktop_profile", "empty.xml", "<Desktop_Sub/>");
  const std::string Folder = (std::filesystem::temp_directory_path() / "voya-seed-cache").string();
  {
    // The inner block ends the life of the cache and both input streams before the folder is
    // removed, because some platforms refuse to delete a file that is still open.
    TpulFileCache Cache(Folder, 1 << 20, clMax);
    const TGUID G = TextToGUID("{0F0F0F0F-0000-0000-0000-000000000001}");
    Cache.SaveString(G, 1, "Шаблон печатной формы " + std::string(200, 'x'));
    std::ifstream In(Cache.EntryFileName(G, 1), std::ios::binary);
    // The empty braces make the end-of-stream iterator, so the whole entry file is copied, zero
    // bytes included.
    WriteSeed("fuzz_file_cache", "entry", TSeedBytes(std::istreambuf_iterator<char>(In), {}));
    // This save uses the same GUID and version as the first, so it has to come after the first
    // entry has been read into its seed.
    Cache.SaveString(G, 1, "");
    std::ifstream Empty(Cache.EntryFileName(G, 1), std::ios::binary);
    WriteSeed("fuzz_file_cache", "empty", TSeedBytes(std::istreambuf_iterator<char>(Empty), {}));
  }
  // This overload throws when removal fails, which ends the run through the handler in main; a
  // folder that does not exist is no error.
  std::filesystem::remove_all(Folder);
  // The change log: a logging switch, and a renamed record's delta packet.
  WriteSeed("fuzz_log_delta", "enable-logging", std::string("\x07vkc_SPO\x01", 9));
  TpulClientDataSet Table;
  Table.FieldDefs().Add("Id", ftInteger);
  Table.FieldDefs().Add("ShortName", ftString, 30);
  Table.CreateDataSet();
  Table.Append();
  Table.FieldByName("Id")->SetAsInteger(1);
  Table.FieldByName("ShortName")->SetAsString("Сочи");
  Table.Post();
  // Merging clears the appended row out of the change log and makes it the base state. Without
  // this step the log would still hold the insert, and the delta would not show a plain rename of
  // an existing record.
  Table.MergeChangeLog();
  Table.Edit();
  Table.FieldByName("ShortName")->SetAsString("Сочи-2026");
  Table.Post();
  // The variant is kept in a local because P points into its storage and the bytes are copied only
  // in the last statement.
  const Variant Delta = Table.Delta();
  const auto* P = static_cast<const uint8_t*>(VarArrayData(Delta));
  WriteSeed("fuzz_log_delta", "renamed-record", TSeedBytes(P, P + VarArrayElementCount(Delta)));
}
