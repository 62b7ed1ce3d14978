// The session's server operations: languages, databases and profiles, passwords, locks, the
// transaction-log switch, the local database's exchange, the values print forms ask for, and the
// hooks through which the client datasets reach the session.
#include <cmath>
#include "runtime/pulStrUtils.h"

#include "framework/garAppFramework.h"
#include "framework/garCommonClientDm.h"
#include "framework/garDBClient.h"
#include "session/garDeclaredCalls.h"
#include "session/garDsnapSessionData.h"
#include "session/garServerLanguages.h"
#include "framework/garLanguageManager.h"
#include "framework/garProfileManager.h"
#include "protocol/protCheck.h"
#include "protocol/protSession.h"
#include "runtime/pulCodePage.h"
#include "connection/pulConnectionBroker.h"
#include "connection/pulDispatchAppServer.h"
#include "runtime/pulInWords.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "connection/rotGuid.h"
#include "connection/rotProtocolCall.h"
#include "connection/rotSecurity.h"
#include "connection/rotText.h"

// The session header keeps its identifiers as numbers (it is read everywhere); they are the
// contract's.
#define VOYA_SAME_ID(Name, Call) static_assert(DISPID_rot##Name == protSession::Call.DispID, #Name)
// The build stops when a number in the session header differs from the contract's, and the message
// is the first name. The two names differ only for the upgrade patch, where
// DISPID_rotCheckUpgradePatch stands for GetUpgradePatch.
VOYA_SAME_ID(GetLanguages, GetLanguages);
VOYA_SAME_ID(CheckUpgradePatch, GetUpgradePatch);
VOYA_SAME_ID(GetConnectionContext, GetConnectionContext);
VOYA_SAME_ID(SessionOpen, SessionOpen);
VOYA_SAME_ID(SessionClose, SessionClose);
VOYA_SAME_ID(GetDatabases, GetDatabases);
VOYA_SAME_ID(GetUserProfileNames, GetUserProfileNames);
VOYA_SAME_ID(Ping, Ping);
VOYA_SAME_ID(ChangeUserPassword, ChangeUserPassword);
VOYA_SAME_ID(LockRecords, LockRecords);
VOYA_SAME_ID(ReleaseLocks, ReleaseLocks);
VOYA_SAME_ID(LoadProfile, LoadProfile);
VOYA_SAME_ID(SaveProfile, SaveProfile);
VOYA_SAME_ID(CreateProfile, CreateProfile);
VOYA_SAME_ID(DeleteProfile, DeleteProfile);
VOYA_SAME_ID(SetDefaultProfile, SetDefaultProfile);
VOYA_SAME_ID(SaveSharedProfile, SaveSharedProfile);
VOYA_SAME_ID(GetServerTime, GetServerTime);
VOYA_SAME_ID(LockResources, LockResources);
VOYA_SAME_ID(SynchronizeLocalProviders, SynchronizeLocalProviders);
VOYA_SAME_ID(IsTransactionLogEnabled, IsTransactionLogEnabled);
VOYA_SAME_ID(SetTransactionLogEnabled, SetTransactionLogEnabled);
VOYA_SAME_ID(LockKeys, LockKeys);
VOYA_SAME_ID(RestorePassword, RestorePassword);
VOYA_SAME_ID(RequestPasswordRestore, RequestPasswordRestore);
#undef VOYA_SAME_ID

// The check runs on a copy with an empty Variant in front, so that argument positions agree with
// the descriptor, which counts the link data. The copy is then dropped: the call itself works on
// Args, and the values the server returns by reference land there for the caller to read.
Variant CallDeclared(TgarDsnapSessionData& Session, const TprotCall& Call, std::vector<Variant>& Args) {
  std::vector<Variant> checked;
  checked.reserve(Args.size() + 1);
  checked.push_back(Variant());  // the link data's place
  checked.insert(checked.end(), Args.begin(), Args.end());
  rotCheckCallArguments(Call, checked);
  std::vector<bool> byRef = protByRefFlags(Call);
  // The descriptor's first flag belongs to the link data, and CallServer puts its own flag for
  // that in front. Left in, it would shift the flags of the other arguments by one place.
  byRef.erase(byRef.begin());
  return Session.CallServer(Call.DispID, Args, byRef);
}

namespace {

// Anything that is not a one-dimensional array gives an empty vector, so callers can loop over a
// missing or malformed list without testing it. The array's own bounds are used, so it need not
// start at zero.
std::vector<Variant> Elements(const Variant& List) {
  std::vector<Variant> out;
  if (!VarIsArray(List) || VarArrayDimCount(List) != 1) return out;
  for (int32_t i = VarArrayLowBound(List, 1); i <= VarArrayHighBound(List, 1); ++i) out.push_back(VarArrayGet(List, {i}));
  return out;
}

// The outcome of the conversion is not passed on. LockLoop, which has to know whether a GUID came
// back, calls rotVariantToGuid directly.
TGUID GuidOf(const Variant& V) {
  TGUID g{};
  rotVariantToGuid(V, g);
  return g;
}

// The upper bound of a variant array is inclusive, so n bytes need the bounds 0 to n - 1. The
// guard gives direct access to the bytes while they are copied.
Variant Packed(const std::string& User, const std::string& Password) {
  TBytes b = PackLoginData(User, Password);
  Variant v = VarArrayCreate({0, static_cast<int32_t>(b.size()) - 1}, varByte);
  TVarArrayLockGuard g(v);
  std::copy(b.begin(), b.end(), g.Bytes());
  return v;
}

// The pairs [GUID, name] of call 307 and 308.
void ReadGUIDList(const Variant& Answer, TgarGUIDList& List) {
  // The list is emptied first, so an answer that is no array leaves it empty. A pair arrives as
  // GUID then name and is stored the other way round; an element with fewer than two parts is
  // skipped.
  List.clear();
  for (auto& item : Elements(Answer)) {
    auto parts = Elements(item);
    if (parts.size() < 2) continue;
    List.push_back({VarToStr(parts[1]), GuidOf(parts[0])});
  }
}

// Null when the session has no common data, so callers have to test the result. Profiles below
// follows the same rule.
TgarLanguageManager* Languages(TgarDsnapSessionData& S) {
  auto* common = S.Session().Find<TgarCommonSessionData>();
  return common ? common->LanguageManager() : nullptr;
}

TgarProfileManager* Profiles(TgarDsnapSessionData& S) {
  auto* common = S.Session().Find<TgarCommonSessionData>();
  return common ? common->ProfileManager() : nullptr;
}

// One number-word item: the number in two 32-bit halves, three words, and for powers of a
// thousand the gender (0 male, 1 female, 2 neuter; another raises, since the words are spoken in it).
// The number picks the slot; a later item for a slot replaces an earlier.
void PlaceNumberWords(TpulNumberWords& Words, const std::vector<Variant>& Item) {
  if (Item.size() < 5) return;
  uint32_t low = static_cast<uint32_t>(Item[0].AsInteger());
  uint64_t number = static_cast<uint64_t>(static_cast<uint32_t>(Item[1].AsInteger())) << 32 | low;
  TpulWordForms forms = {VarToStr(Item[2]), VarToStr(Item[3]), VarToStr(Item[4])};
  // Below a thousand the low half is the number itself: 7 goes to Units[7], 40 to Tens[4] and 300
  // to Hundreds[3].
  if (low < 20) {
    Words.Units[low] = forms;
  } else if (low <= 90) {
    Words.Tens[low / 10] = forms;
  } else if (low >= 100 && low <= 900) {
    Words.Hundreds[low / 100] = forms;
  } else {
    // The power of a thousand comes from a base-1000 logarithm. It is rounded because the quotient
    // may fall just under a whole number. 1000000 gives 2 and so ScaleNames[1]. 1000000000000
    // arrives as the halves 3567587328 (low) and 232 (high), gives 4 and fills ScaleNames[3].
    // Powers outside 1 to 4 have no slot and are ignored.
    long k = std::lround(std::log(static_cast<double>(number)) / std::log(1000.0));
    if (k < 1 || k > 4) return;
    Words.ScaleNames[static_cast<size_t>(k - 1)] = forms;
    // The gender is optional: an item that ends before it, or holds Null or Empty there, leaves
    // the one already in ScaleGenders.
    if (Item.size() > 5 && !Item[5].IsNull() && !Item[5].IsEmpty()) {
      // A gender out of range raises here, while ReadServerLanguages is still collecting, so the
      // languages in use stay as they are.
      const int32_t gender = Item[5].AsInteger();
      if (gender < 0 || gender > static_cast<int32_t>(TpulGrammaticalGender::Neuter))
        throw EpulError("Язык '" + LanguageIdToCode(Words.Language) + "': недопустимый род числительного " +
                        std::to_string(number) + ": " + std::to_string(gender));
      Words.ScaleGenders[static_cast<size_t>(k - 1)] = static_cast<TpulGrammaticalGender>(gender);
    }
  }
}
} // namespace

// ---- languages, databases, profiles ----------------------------------------------------------------------

void ReadServerLanguages(const Variant& LanguageList) {
  // Read whole before anything is replaced: a damaged list leaves the languages as they were.
  struct TLanguage {
    // One entry of the server's list: the code is element 0, the names element 1, the interface
    // language element 2 and the format language element 3.
    TpulLanguageId Code, UILanguage, FormatLanguage;
    Variant Names;
  };
  std::vector<TLanguage> languages;
  TpulNumberWordsTable table;
  for (auto& entry : Elements(LanguageList)) {
    auto items = Elements(entry);
    // An entry too short to name all three languages is skipped and the others are still taken.
    if (items.size() < 4) continue;
    auto code = static_cast<TpulLanguageId>(items[0].AsInteger());
    languages.push_back({code, static_cast<TpulLanguageId>(items[2].AsInteger()),
                         static_cast<TpulLanguageId>(items[3].AsInteger()), items[1]});
    // The number words are an optional fifth element. A language without them is still registered,
    // but adds nothing to the table.
    if (items.size() > 4 && VarIsArray(items[4])) {
      TpulNumberWords words;
      words.Language = code;
      for (auto& item : Elements(items[4])) PlaceNumberWords(words, Elements(item));
      AddNumberWords(table, words);
    }
  }
  TgarLanguageManager::BeginAvailableLanguages();
  // The guard closes the registration on every way out, also when registering a language throws.
  // It runs at the end of the function, so after SetNumberWords.
  struct TEnd {
    ~TEnd() { TgarLanguageManager::EndAvailableLanguages(); }
  } end;
  for (const TLanguage& l : languages)
    TgarLanguageManager::RegisterAvailableLanguage(l.Code, l.UILanguage, l.FormatLanguage, l.Names);
  // Reached only when all languages were registered; an exception before this line keeps the
  // previous number words.
  SetNumberWords(std::move(table));
}

void TgarDsnapSessionData::ReadLanguages(const Variant& LanguageList) { ReadServerLanguages(LanguageList); }

// Runs during an open session, when the auto-refresh handler set in SessionOpen sees the tag
// as_language. The interface is updated last, once the new list is in place.
void TgarDsnapSessionData::ReloadLanguages() {
  // Without a connection configuration a zero GUID is sent as the database.
  std::vector<Variant> args = {rotGuidToVariant(FConnectionConfiguration ? FConnectionConfiguration->DatabaseGUID() : TGUID{})};
  ReadLanguages(rotInvoke(*GetAppServer(), protSession::GetLanguages, args));
  UpdateUserInterface();
}

// Needs a connection but no log-in: only the broker is checked and the arguments carry no link
// data. The answer only fills List; the languages registered for the session are not touched.
void TgarDsnapSessionData::GetServerLanguages(TgarLanguageList& List) {
  CheckBrokerConnected();
  List.clear();
  std::vector<Variant> args = {rotGuidToVariant(FConnectionConfiguration ? FConnectionConfiguration->DatabaseGUID() : TGUID{})};
  Variant answer = rotInvoke(*GetAppServer(), protSession::GetLanguages, args);
  auto* languages = Languages(*this);
  // The names are shown in the current interface language, or in Russian when the session has no
  // language manager.
  TpulLanguageId ui = languages ? languages->GetUILanguage() : LanguageCodeToId("RUS");
  for (auto& entry : Elements(answer)) {
    auto items = Elements(entry);
    // Code and names are enough here, while ReadServerLanguages also needs the two languages that
    // follow them.
    if (items.size() < 2) continue;
    List.push_back({WideToUtf8(GetMLText(items[1], ui)), items[0].AsInteger()});
  }
}

// Asks the server object the caller hands in, not the session's own connection, so the session
// need not be connected or logged in.
void TgarDsnapSessionData::GetServerDatabases(IrotDispatch& Server, TgarGUIDList& List) {
  std::vector<Variant> none;
  ReadGUIDList(rotInvoke(Server, protSession::GetDatabases, none), List);
}

void TgarDsnapSessionData::GetUserProfileNames(const std::string& UserAlias, TgarGUIDList& List) {
  CheckBrokerConnected();
  // Emptied before the call, so that a call that throws does not leave the names of another alias
  // in the list.
  List.clear();
  std::vector<Variant> args = {rotGuidToVariant(FConnectionConfiguration ? FConnectionConfiguration->DatabaseGUID() : TGUID{}),
                               Variant(Utf8ToWide(UserAlias))};
  ReadGUIDList(rotInvoke(*GetAppServer(), protSession::GetUserProfileNames, args), List);
}

// Replaces the whole list in the profile manager. A value that is no array leaves it empty. Each
// profile is added in its own try block, so one that fails is reported with its name and the rest
// are still loaded.
void TgarDsnapSessionData::LoadUserProfiles(const Variant& PackedProfiles) {
  auto* profiles = Profiles(*this);
  if (!profiles) return;
  profiles->Clear();
  TrotUserProfiles list;
  if (VarIsArray(PackedProfiles)) ReadUserProfiles(PackedProfiles, list);
  for (auto& p : list) {
    try {
      // A profile that came without its text is added through the overload that takes none.
      if (p.ProfileText.empty()) profiles->AddProfile(p.ProfileGUID, p.ProfileName, p.ProfileFlag);
      else profiles->AddProfile(p.ProfileGUID, p.ProfileName, p.ProfileText, p.ProfileFlag);
    } catch (const std::exception& e) {
      // Format1 fills one placeholder at a time, so the inner call puts in the profile's name and
      // the outer one the reason.
      HandleException(std::make_exception_ptr(EgarDsnapSessionDataError(
          Format1(Format1("Ошибка во время загрузки профиля пользователя '%s'.\r\n%s", p.ProfileName), e.what()))));
    }
  }
}

// This and the five operations below are what InstallProfileHooks gives the profile manager. They
// go through CallDeclared, so they throw unless the session is connected and logged in.
std::string TgarDsnapSessionData::LoadProfile(const TGUID& Profile) {
  std::vector<Variant> args = {rotGuidToVariant(Profile)};
  return VarToStr(CallDeclared(*this, protSession::LoadProfile, args));
}

void TgarDsnapSessionData::SaveProfile(const TGUID& Profile, const std::string& Name, const std::string& XML) {
  std::vector<Variant> args = {rotGuidToVariant(Profile), Variant(Utf8ToWide(Name)), Variant(Utf8ToWide(XML))};
  CallDeclared(*this, protSession::SaveProfile, args);
}

// The logged-in user's GUID goes along as the third argument, and the server's answer is the GUID
// of the new profile.
TGUID TgarDsnapSessionData::CreateProfile(const std::string& Name, const std::string& XML) {
  std::vector<Variant> args = {Variant(Utf8ToWide(Name)), Variant(Utf8ToWide(XML)),
                               rotGuidToVariant(FSessionInfo.User.UserGUID)};
  return GuidOf(CallDeclared(*this, protSession::CreateProfile, args));
}

void TgarDsnapSessionData::DeleteProfile(const TGUID& Profile) {
  std::vector<Variant> args = {rotGuidToVariant(Profile)};
  CallDeclared(*this, protSession::DeleteProfile, args);
}

void TgarDsnapSessionData::SetDefaultProfile(const TGUID& Profile) {
  std::vector<Variant> args = {rotGuidToVariant(Profile)};
  CallDeclared(*this, protSession::SetDefaultProfile, args);
}

void TgarDsnapSessionData::SaveSharedProfile(const std::string& XML) {
  std::vector<Variant> args = {Variant(Utf8ToWide(XML))};
  CallDeclared(*this, protSession::SaveSharedProfile, args);
}

// ---- passwords ----------------------------------------------------------------------------------------------

bool TgarDsnapSessionData::ChangeUserPassword(const std::string& NewPassword) {
  // The old and the new password travel packed, each together with the alias. The call has no link
  // data.
  std::vector<Variant> args = {rotGuidToVariant(FConnectionConfiguration ? FConnectionConfiguration->DatabaseGUID() : TGUID{}),
                               Variant(Utf8ToWide(FUserAlias)), Packed(FUserAlias, FPassword),
                               Packed(FUserAlias, NewPassword)};
  bool ok = rotInvoke(*GetAppServer(), protSession::ChangeUserPassword, args).AsBoolean();
  // SessionOpen builds its security document from FPassword, so the new password is kept only when
  // the server has accepted it. After a refusal the old one stays in use.
  if (ok) FPassword = NewPassword;
  return ok;
}

// Works in two calls: the first asks the server to prepare the restore, the second confirms it
// with the values the first one returned. False means that the server refused either of them.
bool TgarDsnapSessionData::RestoreUserPassword(const std::string& UserAlias, const std::string& Contact) {
  Variant database = rotGuidToVariant(FConnectionConfiguration ? FConnectionConfiguration->DatabaseGUID() : TGUID{});
  // Zero means that no language was chosen at log-in; the language manager's current one is then
  // sent, or zero if there is no manager.
  int32_t language = FLanguage;
  if (language == 0)
    if (auto* languages = Languages(*this)) language = static_cast<int32_t>(languages->GetLanguage());
  // Elements 3 to 9 are places for the server's answer and keep this order because the
  // confirmation copies them by index. Element 10, the language, belongs to the request only, so
  // the confirmation has ten elements against eleven here.
  std::vector<Variant> request = {database,     Variant(Utf8ToWide(UserAlias)), Variant(Utf8ToWide(Contact)),
                                  Variant(u""), Variant(u""), Variant(), Variant(), Variant(u""), Variant(u""),
                                  Variant(static_cast<int16_t>(0)), Variant(static_cast<int>(language))};
  // Held for both calls, so that the confirmation goes to the same server object as the request.
  auto server = GetAppServer();
  if (!rotInvoke(*server, protSession::RequestPasswordRestore, request).AsBoolean())
    return false;
  // The confirmation sends back what the request answered, in the same order.
  std::vector<Variant> confirm = {database, Variant(Utf8ToWide(UserAlias)), Variant(Utf8ToWide(Contact))};
  for (size_t i = 3; i <= 9; ++i) confirm.push_back(request[i]);
  return rotInvoke(*server, protSession::RestorePassword, confirm).AsBoolean();
}

// ---- locks ----------------------------------------------------------------------------------------------------

std::string TgarDsnapSessionData::FormatBlockedInfo(const TrotBlockedInfo& Info, const std::string& Caption,
                                                    TgarBlockedMessageKind Kind) {
  // The text is a heading, then for each resource one line followed by a line for each user who
  // blocks it. Without blocking information the result is empty, with no heading.
  if (Info.empty()) return "";
  static const char* const heads[] = {"Документ '%s' блокирован.", "Папка '%s' блокирована.",
                                      "Печатная форма '%s' блокирована.", "Операция '%s' блокирована."};
  // A kind outside the table falls back to the first heading, which keeps the index inside the
  // array.
  int k = Kind >= 0 && Kind <= 3 ? Kind : 0;
  std::vector<std::string> lines = {Format1(heads[k], Caption)};
  for (auto& r : Info) {
    lines.push_back(Format1("Объект блокировки '%s': ", r.Resource));
    for (auto& b : r.Blockers) {
      std::string line = b.Exclusive ? "  Монопольно блокирован пользователем %s (%s, %s)" : "  Блокирован пользователем %s (%s, %s)";
      // The placeholders are filled from the innermost call outwards: user, computer, application.
      line = Format1(Format1(Format1(line, b.UserName), b.ComputerName), b.ApplicationName);
      lines.push_back(line);
    }
  }
  std::string text;
  // Line breaks go between the lines, so the text does not end with one.
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  return text;
}

// Asks for the lock until it is granted or ConfirmBlockedRetry declines; the number of rounds is
// not limited. On false LockGUID is as the caller passed it.
bool TgarDsnapSessionData::LockLoop(int32_t DispID, const Variant& What, bool Exclusive, TGUID& LockGUID,
                                    const std::string& Caption, const std::string& Text, TgarBlockedMessageKind Kind) {
  while (true) {
    // Built anew in each round, because the call writes its answers over elements 3 and 4 and a
    // retry must not send those back.
    std::vector<Variant> args = {Variant(Utf8ToWide(Text)), What, Variant(Exclusive), rotGuidToVariant(LockGUID), Variant()};
    // Any identifier other than that of LockRecords is treated as LockResources.
    const TprotCall& Call = DispID == DISPID_rotLockRecords ? protSession::LockRecords : protSession::LockResources;
    bool locked = CallDeclared(*this, Call, args).AsBoolean();
    if (locked) {
      TGUID given{};
      // The caller's GUID is replaced only by a readable one that is not null; otherwise the value
      // passed in still names the lock.
      if (rotVariantToGuid(args[3], given) && !(given == GUID_NULL)) LockGUID = given;
      return true;
    }
    TrotBlockedInfo blocked;
    if (VarIsArray(args[4])) ReadBlockedInfo(args[4], blocked);
    if (!ConfirmBlockedRetry(blocked, Caption, Kind)) return false;
  }
}

// Without a caption the record key itself appears in the message about a blocked record.
bool TgarDsnapSessionData::LockRecords(const std::string& RecordKey, bool Exclusive, TGUID& LockGUID,
                                       const std::string& Caption, const std::string& Text, TgarBlockedMessageKind Kind) {
  return LockLoop(DISPID_rotLockRecords, Variant(Utf8ToWide(RecordKey)), Exclusive, LockGUID,
                  Caption.empty() ? RecordKey : Caption, Text, Kind);
}

bool TgarDsnapSessionData::LockResources(const Variant& Resources, bool Exclusive, TGUID& LockGUID,
                                         const std::string& Caption, const std::string& Text, TgarBlockedMessageKind Kind) {
  return LockLoop(DISPID_rotLockResources, Resources, Exclusive, LockGUID, Caption, Text, Kind);
}

// Makes a single attempt and asks the user nothing, unlike LockLoop: the server's code and the
// blocked keys go back to the caller, who decides. Both outputs are cleared first, so a call that
// throws leaves no earlier result in them.
int32_t TgarDsnapSessionData::LockKeys(const std::string& TableName, const Variant& Keys, Variant& LockableKeys,
                                       TrotBlockedInfo& Blocked, const std::string& LockKeysProvider,
                                       const TGUID& OperationGUID, bool Flag1, bool Flag2) {
  LockableKeys = Variant();
  Blocked.clear();
  std::vector<Variant> args = {Variant(Utf8ToWide(LockKeysProvider)), Variant(Utf8ToWide(TableName)), Keys,
                               Variant(Flag1), Variant(Flag2), rotGuidToVariant(OperationGUID), Variant(), Variant()};
  int32_t answer = CallDeclared(*this, protSession::LockKeys, args).AsInteger();
  // The blocked keys come back whatever the answer: with every key held by others nothing is
  // taken, and the caller must still learn which.
  LockableKeys = args[6];
  if (VarIsArray(args[7])) ReadBlockedInfo(args[7], Blocked);
  return answer;
}

// Takes the GUID that LockRecords or LockResources left in LockGUID.
void TgarDsnapSessionData::ReleaseLocks(const TGUID& LockGUID) {
  std::vector<Variant> args = {rotGuidToVariant(LockGUID)};
  CallDeclared(*this, protSession::ReleaseLocks, args);
}

// ---- transaction log, local database, print variables --------------------------------------------------------

bool TgarDsnapSessionData::IsTransactionLogEnabled(const std::string& ObjectName, bool Flag) {
  std::vector<Variant> args = {Variant(Utf8ToWide(ObjectName)), Variant(Flag)};
  return CallDeclared(*this, protSession::IsTransactionLogEnabled, args).AsBoolean();
}

void TgarDsnapSessionData::SetTransactionLogEnabled(const std::string& ObjectName, bool Flag, const Variant& Value,
                                                    bool Enabled) {
  // The argument order the server's method gives: name, flag, the caller's value, enabled.
  std::vector<Variant> args = {Variant(Utf8ToWide(ObjectName)), Variant(Flag), Value, Variant(Enabled)};
  CallDeclared(*this, protSession::SetTransactionLogEnabled, args);
}

// Puts the link data first by hand, as it calls through ExecuteInThread and not through
// CallServer. For the same reason it checks the session, stamps the call and reads the returned
// link data itself.
void TgarDsnapSessionData::SynchronizeLocalProviders(const std::string& Text, TGUID& StorageGUID, int32_t& Stamp,
                                                     TrotLocalProviderSynchros& Items) {
  CheckConnected();
  Variant link = GetLinkDataVariant();
  std::vector<Variant> args = {link, Variant(Utf8ToWide(Text)), rotGuidToVariant(StorageGUID), Variant(static_cast<int>(Stamp)),
                               WriteLocalProviderSynchros(Items)};
  // The lambda works on args by reference and the lines below read the answers from it, so the
  // call must be over when ExecuteInThread returns.
  ExecuteInThread(GetConnection(), [&](IAppServer& Server) {
    auto* dispatch = dynamic_cast<IrotDispatch*>(&Server);
    if (!dispatch) throw EgarDsnapSessionDataError("Соединение с сервером приложений не установлено");
    StampLastCall();
    rotInvoke(*dispatch, protSession::SynchronizeLocalProviders, args);
  });
  // A stamp that comes back Empty or Null counts as 0.
  Stamp = args[3].IsEmpty() || args[3].IsNull() ? 0 : args[3].AsInteger();
  // Read into a local first: if the answer cannot be read, Items still holds what was sent.
  TrotLocalProviderSynchros answer;
  ReadLocalProviderSynchros(args[4], answer);
  Items = std::move(answer);
  // Handled last, when the results are stored, because a notification in the link data may close
  // the session.
  ProcessLinkDataVariant(args[0]);
}

// Names are compared in upper case, so username and USERNAME are the same. An unknown name gives
// Null, and so do the two language names when there is no language manager. Language matters only
// for USERNAME, where it picks the text from the multilingual name.
Variant TgarDsnapSessionData::GetSessionVariable(const std::string& Name, int32_t Language) {
  std::string key = WideToUtf8(UpperCaseUtf16(Utf8ToWide(Name)));
  auto* languages = Languages(*this);
  if (key == "USERNAME") return Variant(GetMLText(FSessionInfo.User.UserName, static_cast<TpulLanguageId>(Language)));
  if (key == "USERGUID") return Variant(Utf8ToWide(GUIDToBracedString(FSessionInfo.User.UserGUID)));
  if (key == "LANGUAGE" && languages) return Variant(Utf8ToWide(LanguageIdToCode(languages->GetLanguage())));
  if (key == "FORMATLANGUAGE" && languages) return Variant(Utf8ToWide(LanguageIdToCode(languages->GetFormatLanguage())));
  return Variant::Null();
}

// ---- hooks of the client datasets and the local database -------------------------------------------------

void InitializeDsnapSession() {
  RegisterConnectionPropertiesClasses();
  InitializeConnectionList();
  // The hooks look the session up each time they run instead of capturing it. They can therefore
  // be set before a session exists and stay valid when it is replaced.
  auto& h = SessionHooks();
  h.GetSessionLinkData = [](TrotLinkData& Link) {
    if (auto* s = GetDsnapSessionData()) {
      // Throws when nobody is logged in, so a dataset's request stops before it goes out without a
      // valid identity.
      s->CheckConnected();
      s->FillLinkData(Link);
      s->StampLastCall();
    }
  };
  h.SetSessionLinkData = [](const TrotLinkData& Link) {
    if (auto* s = GetDsnapSessionData()) s->ProcessLinkData(Link);
  };
  h.SessionKey = []() -> const void* {
    auto* s = GetDsnapSessionData();
    return s ? s->GetTagOwner() : nullptr;
  };
  h.LockConflict = [](const TrotBlockedInfo& Info, const std::string& Text, bool Flag, bool& Retry) {
    auto* s = GetDsnapSessionData();
    // Without a session there is nobody to ask, so the answer is not to retry.
    Retry = s && s->ConfirmBlockedRetry(Info, Text, Flag ? bmkOperation : bmkDocument);
  };
  h.ConfirmServerRequest = [](int32_t Count) {
    if (auto* s = GetDsnapSessionData()) s->ConfirmServerRequest(Count);
  };
  h.LocalDatabaseContext = [](TgarLocalDatabase* Database) {
    auto* s = GetDsnapSessionData();
    if (!s || !Database) return;
    s->CheckConnected();
    Database->SetDataFolder(DefaultLocalDatabaseFolder());
    auto& db = s->SessionInfo().Database;
    // The local database is told which connection and server database it belongs to; a zero GUID
    // stands for a missing configuration.
    Database->SetSyncContext(s->ConnectionConfiguration() ? s->ConnectionConfiguration()->ID() : TGUID{}, db.DatabaseGUID,
                             db.DatabaseVersion, s->ServerInfo().ServerName, db.DatabaseName);
  };
  h.LocalDatabaseExchange = [](const std::string& ConnectionName, TGUID& StorageGUID, TrotLocalProviderSynchros& Items,
                               int32_t& Stamp) {
    auto* s = GetDsnapSessionData();
    if (!s) return;
    s->DoBeforeSynchronize();
    // Pairs DoAfterSynchronize with the call above even when the exchange throws. The guard is
    // made after DoBeforeSynchronize, so if that one throws, the closing call is not made.
    struct TAfter {
      TgarDsnapSessionData* S;
      ~TAfter() { S->DoAfterSynchronize(); }
    } after{s};
    s->SynchronizeLocalProviders(ConnectionName, StorageGUID, Stamp, Items);
  };
  h.CommonClientData = []() -> TgarCommonClientData* {
    auto* s = GetDsnapSessionData();
    // Points into the session's own data, so it must not be kept beyond the session.
    return s ? &s->ClientData() : nullptr;
  };
}

void FinalizeDsnapSession() {
  // The hooks are emptied before the connection list goes, so datasets can no longer reach the
  // session through them while it is taken down.
  SessionHooks() = TgarSessionHooks();
  FinalizeConnectionList();
}
