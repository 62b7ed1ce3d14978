/*
 * Connects the print manager to the application server by filling the shared hook table with
 * functions that turn storage requests into calls over the current session. The tree, templates,
 * folders and forms go through declared calls, while locks use the session's own lock methods. The
 * session is looked up anew for each request, so the hooks can be registered before a connection
 * exists, and a request that needs the session raises without one. Unregistering resets the whole
 * table and removes the look-up.
 */
#include "session/garPrintServerHooks.h"

#include "session/garDeclaredCalls.h"
#include "session/garDsnapSessionData.h"
#include "framework/garLanguageManager.h"
#include "framework/garPrint.h"
#include "protocol/protPrint.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "connection/rotGuid.h"
#include "connection/rotInterchange.h"

namespace {

TgarDsnapSessionData& Session() {
  auto* s = GetDsnapSessionData();
  if (!s) throw EgarDsnapSessionDataError("Соединение с сервером приложений не установлено");
  return *s;
}

// Args is this function's own copy, so whatever the call writes back into its arguments is lost
// and only the result comes out. A call with output arguments needs CallDeclared with a vector the
// caller keeps, as in CreatePrintForm below.
Variant Call(const TprotCall& Declared, std::vector<Variant> Args) { return CallDeclared(Session(), Declared, Args); }

// Names travel as multi-language values typed as wide strings.
Variant WireName(const Variant& Name) {
  Variant v;
  MLTextToOleVariant(Name, v);
  return v;
}

// Folders sent after one of their children go before the first such child, so that parents are
// made first.
std::vector<const TrotPrintFolder*> CreationOrder(const std::vector<TrotPrintFolder>& Folders) {
  // Holds pointers into Folders, so that vector must outlive the result and must not change while
  // the result is in use.
  std::vector<const TrotPrintFolder*> order;
  for (size_t j = 0; j < Folders.size(); ++j) {
    size_t child = j;
    for (size_t i = 0; i < j; ++i)
      if (Folders[i].ParentFolderId == Folders[j].FolderId) {
        child = i;
        break;
      }
    if (child < j && child < order.size()) order.insert(order.begin() + static_cast<std::ptrdiff_t>(child), &Folders[j]);
    else order.push_back(&Folders[j]);
  }
  return order;
}

// The request names the categories among the root's direct items; items of another type are passed
// over. Folders are added before forms, since each form refers to its folder by id.
void LoadPrintTree(TgarPrintRoot* Root, bool Flag) {
  std::vector<Variant> categories;
  for (int i = 0; i < Root->GetCount(); ++i)
    if (auto* c = dynamic_cast<TgarPrintCategory*>(Root->GetItem(i))) categories.push_back(rotGuidToVariant(c->CategoryGUID()));
  TrotPrintTree tree;
  ReadPrintTree(Call(protPrint::GetPrintTree, {VarArrayOf(categories), Variant(Flag)}), tree);
  auto& manager = PrintManager();
  for (const auto* f : CreationOrder(tree.Folders))
    manager.AddStoredFolder(Root, f->FolderId, f->ParentFolderId, f->FolderGUID, f->FolderName);
  for (const auto& f : tree.Forms)
    manager.AddStoredForm(Root, f.FormId, f.FolderId, f.CategoryGUID, f.FormName, f.FormFlag, f.TechnologyGUID, f.FormGUID,
                          f.FormVersion, f.FormTime, Utf8ToWide(f.FormDescription), f.FormFlag2, f.FormFlag3);
}

// A fresh lock handle per request; refused (and not retried) leaves Lock empty.
void LockPrintItem(const std::string& Key, const std::string& Caption, const std::string& Kind,
                   TgarBlockedMessageKind MessageKind, Variant& Lock) {
  // Cleared before the request, so that an exception from it also leaves no earlier handle behind.
  // The new handle reaches the caller only once the server has granted the lock.
  Lock = Variant();
  TGUID handle = rotNewGuid();
  if (Session().LockRecords(Key, true, handle, Caption, Kind, MessageKind)) Lock = rotGuidToVariant(handle);
}

// The user's name in the session's data language.
std::u16string CurrentUserName() {
  // Without a language manager the runtime's current language picks the name.
  auto& s = Session();
  auto* languages = GetLanguageManager();
  const TpulLanguageId language = languages ? languages->GetLanguage() : GetCurrentLanguage();
  return GetMLText(s.SessionInfo().User.UserName, language);
}

// The tag of the session look-up among the print manager's look-ups.
const int SessionLookupTag = 0;

} // namespace

// Captures no session, so it needs no connection. The look-up is registered under the address of
// SessionLookupTag, and Unregister must pass that same address to find it again.
void RegisterPrintManagerServerHooks() {
  PrintManager().AddPrintLookupProc(
      "AS_Session_Lookup", "Велмар",
      [](const std::string&, const Variant& KeyValues, const std::string&, TpulLanguageId Language, Variant& Result) {
        Result = Session().GetSessionVariable(VarIsEmptyValue(KeyValues) ? std::string() : KeyValues.AsString(),
                                              static_cast<int32_t>(Language));
      },
      &SessionLookupTag,
      "Возвращает информацию о текущем соединении с сервером приложения. Возможные значения ключа: 'UserName' - имя "
      "пользователя, 'UserGUID' - GUID пользователя, 'Language' - текущий язык");
  auto& h = PrintStorageHooks();
  h.LoadPrintTree = LoadPrintTree;
  h.LockPrintFolder = [](int32_t FolderId, const std::string& Name, bool WithContents, Variant& Lock) {
    // The key depends on the folder id alone, so locks with and without contents compete for the
    // same key; WithContents changes only the kind.
    LockPrintItem(FormatPrintFolderKey(FolderId), Name, WithContents ? "AS_LockPrintFolderWithContents" : "", bmkFolder,
                  Lock);
  };
  h.LockPrintForm = [](int32_t FormId, const std::string& Name, Variant& Lock) {
    LockPrintItem(FormatPrintFormKey(FormId), Name, "", bmkPrintForm, Lock);
  };
  h.ReleasePrintLock = [](const Variant& Lock) {
    TGUID g{};
    // A value that does not convert to a GUID makes no call, and then the session is not asked for
    // either, so this raises no connection error.
    if (rotVariantToGuid(Lock, g)) Session().ReleaseLocks(g);
  };
  h.LoadPrintFormTemplate = [](int32_t FormId, bool /*Locked*/, Variant& Template) {
    // The server's flag is always sent as false; what it would mean lies with the server.
    Template = Call(protPrint::GetPrintFormTemplate, {Variant(FormId), Variant(false)});
  };
  h.CreatePrintFolder = [](const TGUID& CategoryGUID, int32_t ParentFolderId, const Variant& Name) {
    return Call(protPrint::CreatePrintFolder, {rotGuidToVariant(CategoryGUID), Variant(ParentFolderId), WireName(Name)})
        .AsInteger();
  };
  h.UpdatePrintFolder = [](int32_t FolderId, const Variant& NewName) {
    // The id of the folder stays; only its name is sent, and the server's yes or no is the result.
    return Call(protPrint::RenamePrintFolder, {Variant(FolderId), WireName(NewName)}).AsBoolean();
  };
  h.UpdatePrintForm = [](int32_t FormId, const Variant& NewName) {
    return Call(protPrint::RenamePrintForm, {Variant(FormId), WireName(NewName)}).AsBoolean();
  };
  h.DeletePrintFolder = [](int32_t FolderId) { Call(protPrint::DeletePrintFolder, {Variant(FolderId)}); };
  h.DeletePrintForm = [](int32_t FormId) { Call(protPrint::DeletePrintForm, {Variant(FormId)}); };
  h.CreatePrintForm = [](const TGUID& CategoryGUID, const TGUID& TechGUID, int32_t ParentFolderId, const Variant& Name,
                         const Variant& Template, TGUID& TemplateGUID, int32_t& TemplateVersion, TDateTime& ModifiedAt,
                         std::u16string& ModifiedBy) {
    // Slots 5, 6 and 7 carry the template's GUID, version and time back from the server. The
    // vector is therefore a local that is read after the call, and the order of its items must
    // match the declared call.
    std::vector<Variant> args = {rotGuidToVariant(CategoryGUID), rotGuidToVariant(TechGUID), Variant(ParentFolderId),
                                 WireName(Name), Template, Variant(), Variant(TemplateVersion), Variant(ModifiedAt)};
    const int32_t id =
        CallDeclared(Session(), protPrint::CreatePrintForm, args).AsInteger();
    TGUID g{};
    // Checked before the first output is set: a GUID that cannot be read leaves all four output
    // parameters as the caller had them.
    if (!rotVariantToGuid(args[5], g)) throw EgarDsnapSessionDataError("Неверный ответ сервера");
    TemplateGUID = g;
    // A version or time that comes back null or empty becomes 0 instead of raising in the
    // conversion.
    TemplateVersion = args[6].IsNull() || args[6].IsEmpty() ? 0 : args[6].AsInteger();
    ModifiedAt = args[7].IsNull() || args[7].IsEmpty() ? TDateTime(0) : TDateTime(args[7].AsDouble());
    // The answer is not asked for an author: the name comes from the session's own user data.
    ModifiedBy = CurrentUserName();
    return id;
  };
}

void UnregisterPrintManagerServerHooks() {
  // Assigning a default-constructed table drops all hooks at once, so a hook added in Register
  // needs no line of its own here.
  PrintStorageHooks() = TgarPrintStorageHooks();
  if (PrintManagerExists()) PrintManager().RemovePrintLookupProc(&SessionLookupTag);
}
