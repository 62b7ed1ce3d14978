// Seeds of the connection's readers: data blocks (plain and through the interceptor), wire
// variants, remote invoke requests and answers.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "protocol/protSession.h"
#include "fuzz/seeds/FuzzSeeds.h"
#include "connection/garConfiguration.h"
#include "connection/garConnectionList.h"
#include "connection/pulDataBlock.h"
#include "connection/pulDispatchAppServer.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "connection/rotInterchange.h"
#include "connection/rotLoginSecurity.h"
#include "connection/rotRemoteDispatch.h"
#include "connection/rotWireVariant.h"

namespace {

// Each call uses a fresh writer, so the bytes hold this one value and nothing before it.
TSeedBytes WireOf(const Variant& V) {
  TrotWireWriter w;
  w.WriteVariant(V);
  return w.Data();
}

// Fills N bytes with a repeatable pattern, i * 7 cut to eight bits: index 36 gives 252, index 37
// gives 259 - 256 = 3. The upper bound is inclusive, hence N - 1.
Variant WireByteArray(size_t N) {
  Variant a = VarArrayCreate({0, static_cast<int32_t>(N) - 1}, varByte);
  TVarArrayLockGuard g(a);
  for (size_t i = 0; i < N; ++i) static_cast<uint8_t*>(g.Data())[i] = static_cast<uint8_t>(i * 7);
  return a;
}

// A provider call as the client sends it: name, count, out count, options, command, params, owner data.
TrotInvokeRequest GetRecordsCall() {
  TrotInvokeRequest r;
  r.DispID = DISPID_AS_GetRecords;
  // The order of Args is the order listed above; the params are an array of name and value pairs,
  // here one pair, City = 2.
  r.Args = {Variant(u"vko_OrderBook_View"), Variant(-1), Variant(0), Variant(0), Variant(u""),
            VarArrayOf({VarArrayOf({Variant(u"City"), Variant(2)})}), WireByteArray(44)};
  // One flag per argument, by position. Indexes 2, 5 and 6 are by reference, and the answer seed
  // for this call repeats these positions as a bit mask, so a change here has to be carried over
  // there.
  r.ByRef = {false, false, true, false, false, true, true};
  return r;
}

TrotInvokeRequest ConnectCall() {
  TrotInvokeRequest r;
  r.DispID = 17000004;
  r.Args = {Variant(3), Variant(u"основной"), Variant(0.0)};
  // The third argument alone is by reference, which gives the target a request mixing both kinds
  // with fewer arguments than the records call.
  r.ByRef = {false, false, true};
  return r;
}

// Copies the array's bytes out while the lock is held; the pointer is not used after the guard
// ends. The element count serves as the byte count, so the array must be one of single bytes.
TSeedBytes BytesOf(Variant Array) {
  TVarArrayLockGuard g(Array);
  const auto* p = static_cast<const uint8_t*>(g.Data());
  return TSeedBytes(p, p + VarArrayElementCount(Array));
}

// Puts one selector byte before the data; with empty data the seed is that byte alone. The fuzz
// targets of these seeds take it off the front to choose how to read the rest.
TSeedBytes Tagged(uint8_t Tag, const TSeedBytes& Bytes) {
  TSeedBytes out(Bytes.size() + 1);
  out[0] = Tag;
  std::copy(Bytes.begin(), Bytes.end(), out.begin() + 1);
  return out;
}

const TGUID kGuid = StringToGUID("{95F5EA99-12AB-4F41-9608-43F4DBA144C8}");

// Serves three seeds: the whole record for the interchange and login security targets, and its
// first message by itself as the received-message seed.
TrotLinkData SampleLinkData() {
  TrotLinkData link;
  link.SessionId = 7;
  link.SessionGUID = kGuid;
  link.RequestGUID = StringToGUID("{2136ABB2-C9EE-469B-82FA-0F9DBBC4D6D9}");
  // The same identity twice, so the seed includes a list with a duplicate.
  link.AppliedTags = {kGuid, kGuid};
  TrotReceivedMessage m;
  m.MessageGUID = kGuid;
  m.KindGUID = StringToGUID("{FE2B4A58-55E5-423F-9D98-17AA33158CC4}");
  m.SenderInfo = Variant(u"сервер");
  m.Data = Variant(TDateTime(45351.5));
  link.Messages = {m};
  return link;
}

// Every interchange record once, tagged with the reader the target gives it to.
void InterchangeSeeds() {
  // The records are filled by hand with short, distinct values, mixing Latin and Cyrillic text, so
  // that strings of more than one byte per character occur in the seeds.
  TrotClientInfo client;
  client.ComputerName = "desk-01.agency.local";
  client.UserName = "ivanov";
  client.ApplicationName = "voyadesk";
  client.ConnectionType = 3;
  client.FileVersion = {3, 0, 60, 1};
  client.OSName = "Debian GNU/Linux 12";
  TrotServerInfo server;
  server.ServerName = "appserver";
  server.ServerUserName = "Сервер";
  server.ServerVersion = {3, 0, 60, 1};
  server.ServerOSName = "Linux";
  TrotSessionInfo session;
  session.SessionId = 7;
  session.SessionGUID = kGuid;
  session.Database.DatabaseName = "Демонстрационная база";
  session.Database.Subsystems = {{kGuid, "Туризм", {1, 2, 3, 4}}};
  session.User.UserName = Variant(u"Администратор");
  session.User.UserData = Variant::Null();
  TrotRestrictedAccessInfo restricted;
  restricted.ServerName = "appserver";
  restricted.Reason = Variant(u"Обновление");
  restricted.TimeLeft = 60000;
  // This record and the ones below are filled by position in nested braces, so the values depend
  // on the declared order of the struct members. Reordering members of like type would still
  // compile and silently change what the seed says.
  TrotUserProfiles profiles = {{kGuid, "Основной", "<Profile/>", true}};
  TrotBlockedInfo blocked;
  blocked.push_back({"as_OrderBook:15", {{true, "desk-02", "petrov", "voyadesk", "appserver", "Петров", 45351.5}}});
  TrotPrintTree tree;
  // The folder has number 1 and parent 0, and the form below carries 1 in its second place too, so
  // the tree has one form beside its one folder.
  tree.Folders = {{1, 0, kGuid, Variant(u"Счета")}};
  tree.Forms = {{1, 1, kGuid, Variant(u"Счет"), true, kGuid, kGuid, 2, 45351.5, "Счет на оплату", false, true}};
  TrotLocalProviderSynchros synchros(1);
  synchros[0].ProviderName = "AS_Country_LookupEx";
  synchros[0].SyncStamp = 5;
  synchros[0].SyncParams = Variant(1);
  // The order of this table is part of the seed format: a record's position becomes its tag, from
  // client-info at 0 through link-data at 5 to synchros at 10. A record inserted in the middle
  // shifts the tags after it and hands those seeds to the wrong readers. The second privilege has
  // its top bit set, so it is written as a negative 32-bit value.
  const std::pair<const char*, Variant> records[] = {
      {"client-info", WriteClientInfo(client)},
      {"server-info", WriteServerInfo(server)},
      {"session-info", WriteSessionInfo(session)},
      {"restricted-access", WriteRestrictedAccessInfo(restricted)},
      {"received-message", WriteReceivedMessage(SampleLinkData().Messages[0])},
      {"link-data", WriteLinkData(SampleLinkData())},
      {"privileges", WriteSecurityPrivileges({{kGuid, 255}, {kGuid, int32_t(0x80000001)}})},
      {"profiles", WriteUserProfiles(profiles)},
      {"blocked", WriteBlockedInfo(blocked)},
      {"print-tree", WritePrintTree(tree)},
      {"synchros", WriteLocalProviderSynchros(synchros)},
  };
  uint8_t tag = 0;
  // The tag goes up once per record, in step with the table.
  for (auto& [name, bytes] : records) WriteSeed("fuzz_interchange", name, Tagged(tag++, BytesOf(bytes)));
}

// A server object that answers by-reference arguments and results like the stand-in.
class TAnswering : public IrotDispatch {
public:
  Variant Invoke(int32_t DispID, std::vector<Variant>& Args, const std::vector<bool>&) override {
    // Identifier 1 is reserved for the failing seed; other identifiers get an answer.
    if (DispID == 1) throw Exception("as_SessionNotFound");
    // Overwrites by-value arguments as well, since the by-reference flags are not looked at here.
    for (auto& a : Args) a = VarArrayOf({Variant(u"новое"), Variant(2)});
    return Variant(u"результат");
  }
};

void InvokeAnswerSeeds() {
  TAnswering target;
  auto call = GetRecordsCall();
  auto answer = ExecuteInvokeRequest(target, call, nullptr);
  // 0x64 is bits 2, 5 and 6 (4 + 32 + 64), the positions flagged true in the call's ByRef;
  // together with 0x80 the leading byte is 0xE4.
  WriteSeed("fuzz_invoke_answer", "getrecords", Tagged(0x80 | 0x64, answer)); // out count, params, owner data
  // The request has no arguments. Nothing here catches what Invoke throws, so this seed relies on
  // ExecuteInvokeRequest turning the exception into answer bytes.
  TrotInvokeRequest failing;
  failing.DispID = 1;
  WriteSeed("fuzz_invoke_answer", "exception", Tagged(0x80, ExecuteInvokeRequest(target, failing, nullptr)));
  // Written directly as a single variant holding the error code, without going through the target
  // object.
  TrotWireWriter notFound;
  notFound.WriteVariant(Variant(DISP_E_MEMBERNOTFOUND));
  WriteSeed("fuzz_invoke_answer", "member-not-found", Tagged(0, notFound.Data()));
}

void LoginSeeds() {
  // Kept ahead of BuildLoginSecurity, which makes the digest seed below.
  InitializeLoginSecurity();
  std::string digest = BuildLoginSecurity("admin", "admin");
  WriteSeed("fuzz_login_security", "digest", Tagged(0, TSeedBytes(digest.begin(), digest.end())));
  const char* plain =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Security xmlns=\"urn:schemas-velmarsoft-ru:rot-RESTAccess\" "
      "UserAlias=\"Иванов\"><PlainPassword>пароль</PlainPassword></Security>";
  // strlen leaves out the terminating zero, so the seed ends with the closing tag. Tag 0 marks
  // both text forms; the link data below takes tag 1.
  WriteSeed("fuzz_login_security", "plain", Tagged(0, TSeedBytes(plain, plain + std::strlen(plain))));
  WriteSeed("fuzz_login_security", "link-data", Tagged(1, BytesOf(WriteLinkData(SampleLinkData()))));
}

void ConfigurationSeeds() {
  // The process number in the name keeps two seed writers running at once out of each other's
  // folder. A folder left by an earlier process with the same number is cleared first.
  auto folder = std::filesystem::temp_directory_path() / ("voya-seeds-config-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  {
    // The inner scope ends the configuration and the input stream before the folder is removed.
    TgarConfiguration c;
    c.DefaultPath = (folder / "bifcnfg.xml").string();
    c.ProgramFileName = (folder / "bin" / "voyadesk").string();
    c.ProductVersion = "3.0.60.1";
    // RegisterData returns a reference to the section, and the values below are set through these
    // references; all of this has to happen before Save writes the file.
    auto& language = c.RegisterData<TgarLanguageConfigurationData>();
    auto& login = c.RegisterData<TgarLoginConfigurationData>();
    auto& profile = c.RegisterData<TgarProfileConfigurationData>();
    auto& list = c.RegisterData<TgarConnectionListConfigurationData>();
    language.SetName("Русский");
    login.SetUserName("Иванов");
    login.SetPassword("пароль");
    login.SetAuto(true);
    profile.SetName("Основной");
    profile.SetGUID(kGuid);
    auto& web = list.NewConfiguration();
    web.SetName("Офис");
    web.SetConnectionType(2);
    // This connection has two alternatives, the first with its properties set and the second with
    // just a URL, so the file shows both a full and a sparse entry.
    auto& alt = web.AddAlternative();
    alt.SetURL("https://server.example/appserver");
    alt.SetUserName("http-user");
    alt.SetPassword("http-пароль");
    alt.SetIgnoreInvalidCerts(false);
    alt.SetUseProxy(true);
    alt.SetProxy("proxy:3128");
    web.AddAlternative().SetURL("http://backup.example/appserver");
    auto& socket = list.NewConfiguration();
    socket.SetName("Локальный");
    socket.SetConnectionType(3);
    // The socket connection sets its host and port through SingleProperties, where the web one
    // adds alternatives.
    socket.SingleProperties()->SetHost("127.0.0.1");
    socket.SingleProperties()->SetPort(8211);
    socket.SetDatabaseName("Демонстрационная база");
    socket.SetDatabaseGUID(kGuid);
    c.Save();
    // Reads back the file just saved. Were it not there, the stream would yield no characters and
    // the seed would be empty.
    std::ifstream in(folder / "bifcnfg.xml", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WriteSeed("fuzz_configuration", "bifcnfg.xml", text);
  }
  std::filesystem::remove_all(folder);
}

// A package file as the add-on loader reads it: a 64-bit ELF shared object whose dynamic section
// names the libraries it needs (nothing else of a library is read).
TSeedBytes PackageImage(const std::vector<std::string>& Needed) {
  // Room for the 64-byte ELF header, zeroed; its fields are filled in as their values become
  // known.
  TSeedBytes b(64, 0);
  // Writes the low bytes of Value, least significant first, growing the image when needed: put(18,
  // 62, 2) stores 3E 00. Passing b.size() as the position therefore appends.
  auto put = [&](size_t At, uint64_t Value, int Bytes) {
    if (b.size() < At + static_cast<size_t>(Bytes)) b.resize(At + static_cast<size_t>(Bytes));
    for (int i = 0; i < Bytes; ++i) b[At + static_cast<size_t>(i)] = static_cast<uint8_t>(Value >> (8 * i));
  };
  // After the magic come class 2 for 64-bit, data encoding 1 for little-endian, which is the order
  // put writes in, and version 1.
  const uint8_t ident[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
  std::copy(std::begin(ident), std::end(ident), b.begin());
  put(16, 3, 2);  // shared object
  put(18, 62, 2); // x86-64
  put(20, 1, 4);
  // The header's own size.
  put(0x34, 64, 2);
  // The names, then the dynamic entries, then the section table.
  const size_t strings = b.size();
  // A string table starts with a zero byte, so that offset 0 means the empty name and the first
  // real name sits at 1.
  b.push_back(0);
  std::vector<uint64_t> offsets;
  for (auto& n : Needed) {
    // Offsets count from the start of the table, not of the file. With the two-name seed,
    // libaddon_common.so is 18 characters at offset 1, its zero is at 19, and libc.so.6 begins at
    // 20; the table is 30 bytes long.
    offsets.push_back(b.size() - strings);
    b.insert(b.end(), n.begin(), n.end());
    b.push_back(0);
  }
  const size_t stringsSize = b.size() - strings;
  // Rounds up to a multiple of 8 for the 8-byte words that follow: the two-name image goes from 64
  // + 30 = 94 to 96.
  b.resize((b.size() + 7) / 8 * 8);
  const size_t dynamic = b.size();
  for (auto o : offsets) {
    // An entry is two words, the tag 1 and the name's offset in the string table.
    put(b.size(), 1, 8); // needed
    put(b.size(), o, 8);
  }
  put(b.size(), 0, 8); // end: a null entry of two words
  put(b.size(), 0, 8);
  const size_t dynamicSize = b.size() - dynamic, sections = b.size();
  // Three section headers of 64 bytes. The first stays all zero, as ELF reserves index 0; the
  // string table is 1 and the dynamic section is 2.
  b.resize(sections + 3 * 64);
  put(sections + 64 + 4, 3, 4); // string table
  // Within a section header, 0x18 holds the file offset and 0x20 the size; the type is at 4.
  put(sections + 64 + 0x18, strings, 8);
  put(sections + 64 + 0x20, stringsSize, 8);
  put(sections + 128 + 4, 6, 4); // dynamic section, linked to the string table
  put(sections + 128 + 0x18, dynamic, 8);
  put(sections + 128 + 0x20, dynamicSize, 8);
  // The link field names the string table by its section index, 1. Without it a reader could not
  // tell which table the name offsets refer to.
  put(sections + 128 + 0x28, 1, 4);
  // The size of one dynamic entry, two 8-byte words.
  put(sections + 128 + 0x38, 16, 8);
  // The header can now point at the section table: its offset, then the size of an entry, then the
  // number of entries. For two names the table starts at 96 + 48 = 144.
  put(0x28, sections, 8);
  put(0x3A, 64, 2);
  put(0x3C, 3, 2);
  return b;
}

void PackageSeeds() {
  WriteSeed("fuzz_package_info", "two-needed", PackageImage({"libaddon_common.so", "libc.so.6"}));
  // With no names the string table is its single zero byte and the dynamic section holds just the
  // null entry.
  WriteSeed("fuzz_package_info", "none-needed", PackageImage({}));
}

} // namespace

// The update call's answers in each of their shapes (installer, patch, patch with file times, a
// named file, nothing), as the server sends them.
void UpdateAnswerSeeds() {
  const Variant null = Variant::Null();
  // A bare byte array is an installer; the other shapes are pairs of a patch and a named file,
  // either of which may be null. With file times the first half is itself a pair. In the parts
  // shape, contents are replaced by a marker, a size and a text that opens with the same size: 9
  // << 20 is 9437184.
  const std::pair<const char*, Variant> answers[] = {
      {"installer", StringToVarByteArray("MZ installer")},
      {"patch", VarArrayOf({StringToVarByteArray("RTPatch"), null})},
      {"patch-times-cabinet",
       VarArrayOf({VarArrayOf({StringToVarByteArray("RTPatch"), StringToVarByteArray("voyadesk=2024-05-06T10:20:30Z")}),
                   VarArrayOf({Variant(u"update.cab"), StringToVarByteArray("MSCF")})})},
      {"nothing", VarArrayOf({null, null})},
      {"patch-in-parts",
       VarArrayOf({VarArrayOf({Variant(protSession::UpgradePartsMarker), Variant(static_cast<long long>(9 << 20)),
                               Variant("9437184:1765780000.5:42")}),
                   VarArrayOf({Variant(u"update.cab"), VarArrayOf({Variant(protSession::UpgradePartsMarker), Variant(3),
                                                                   Variant("3:1765780000.5:43")})})})},
  };
  for (auto& [name, v] : answers) WriteSeed("fuzz_update_answer", name, WireOf(v));
}

void WriteConnectionSeeds() {
  UpdateAnswerSeeds();
  PackageSeeds();
  InterchangeSeeds();
  InvokeAnswerSeeds();
  LoginSeeds();
  ConfigurationSeeds();
  // One value per kind, plus an array nested in an array with a null inside. The int64 is 1 << 40,
  // too large for 32 bits, so it cannot be written as a plain int.
  const std::pair<const char*, Variant> values[] = {
      {"int", Variant(17000004)},
      {"text", Variant(u"Неверный пакет данных")},
      {"double", Variant(2.5)},
      {"bool", Variant(true)},
      {"null", Variant::Null()},
      {"date", Variant(TDateTime(45351.5))},
      {"int64", Variant(int64_t(1) << 40)},
      {"bytes", WireByteArray(16)},
      {"array", VarArrayOf({Variant(1), Variant(u"два"), VarArrayOf({Variant(3.0), Variant::Null()})})},
  };
  for (auto& [name, v] : values) WriteSeed("fuzz_wire_variant", std::string("variant-") + name, WireOf(v));
  // The target decodes each input twice, as a variant and then as an invoke request, so both kinds
  // of seed belong in its folder.
  WriteSeed("fuzz_wire_variant", "invoke-getrecords", EncodeInvokeRequest(GetRecordsCall(), nullptr));
  WriteSeed("fuzz_wire_variant", "invoke-connect", EncodeInvokeRequest(ConnectCall(), nullptr));

  // Blocks: connect, invoke (plain and compressed), release, result, error.
  TpulDataBlock connect;
  connect.Kind = TpulBlockKind::Connect;
  // GuidToBytes writes through a bare pointer, so the body must have its 16 bytes beforehand.
  connect.Body.resize(16);
  GuidToBytes(rotAppServerClassID, connect.Body.data());
  WriteSeed("fuzz_block_reader", "connect", EncodeDataBlock(connect));
  for (bool intercept : {false, true}) {
    TpulDataBlock invoke;
    invoke.Kind = TpulBlockKind::Invoke;
    // Four bytes stand before the encoded request; the release block further down has a body of
    // just four such bytes.
    invoke.Body = {1, 0, 0, 0};
    auto body = EncodeInvokeRequest(GetRecordsCall(), nullptr);
    invoke.Body.insert(invoke.Body.end(), body.begin(), body.end());
    // Done when the body is complete and before encoding, since EncodeDataBlock has to see the
    // block as the interceptor left it.
    InterceptBlockOut(invoke, intercept);
    WriteSeed("fuzz_block_reader", intercept ? "invoke-intercepted" : "invoke", EncodeDataBlock(invoke));
  }
  TpulDataBlock release;
  release.Kind = TpulBlockKind::Release;
  release.Body = {2, 0, 0, 0};
  WriteSeed("fuzz_block_reader", "release", EncodeDataBlock(release));
  TpulDataBlock error;
  error.Kind = TpulBlockKind::Error;
  std::string text = "Неверный пакет данных: блок усечен";
  // The body is the raw text, with neither a length nor a terminating zero added.
  error.Body.assign(text.begin(), text.end());
  WriteSeed("fuzz_block_reader", "error", EncodeDataBlock(error));
  // An untouched block with no body, to cover the interceptor having nothing to work on.
  TpulDataBlock empty;
  InterceptBlockOut(empty, true);
  WriteSeed("fuzz_block_reader", "result-empty-intercepted", EncodeDataBlock(empty));
}
