#include "appserver/AppServerPrint.h"

#include <cstring>

#include "appserver/AppServerCore.h"
#include "appserver/AppServerLocks.h"
#include "AppServerPrintSchema.h"
#include "runtime/pulCodePage.h"
#include "connection/rotGuid.h"
#include "protocol/protPrint.h"
#include "connection/rotInterchange.h"

namespace {


[[noreturn]] void BadParameter() { throw Exception("Неверное значение параметра"); }

std::string GuidText(const Variant& V) {
  TGUID g{};
  if (!rotVariantToGuid(V, g) || g == GUID_NULL) BadParameter();
  return rotGuidToText(g);
}

int32_t IdOf(const Variant& V) {
  if (V.IsNull() || V.IsEmpty()) return 0;
  const int64_t v = V.AsInt64();
  if (v < 0 || v > INT32_MAX) BadParameter();
  return static_cast<int32_t>(v);
}

// A name as the client sends it: a multi-language value typed as a wide string, never empty. It
// is kept as its UTF-16 bytes, so that entries that are not text come back unchanged.
Variant NameOf(const Variant& V) {
  const std::u16string w = V.IsNull() || V.IsEmpty() ? std::u16string() : V.AsWideString();
  if (w.empty() || w.size() > 4000) BadParameter();
  return VarArrayOfBytes(w.data(), w.size() * sizeof(char16_t));
}

Variant NameVariant(const Variant& Stored) {
  std::u16string w;
  if (VarIsArray(Stored)) {
    w.resize(VarArrayElementCount(Stored) / sizeof(char16_t));
    std::memcpy(w.data(), VarArrayData(Stored), w.size() * sizeof(char16_t));
  }
  return Variant(std::move(w));
}

// A template: a byte array (or nothing).
Variant TemplateOf(const Variant& V) {
  if (V.IsNull() || V.IsEmpty()) return Variant::Null();
  if (!VarIsArray(V) || VarArrayDimCount(V) != 1 || VarArrayElementType(V) != varByte) BadParameter();
  if (VarArrayElementCount(V) > 64u * 1024 * 1024) throw Exception("as_PrintFormTooLarge");
  return V;
}

Variant NullIfZero(int32_t Id) { return Id ? Variant(Id) : Variant::Null(); }

// The folder's category; raises when there is no such folder.
std::string FolderCategory(TAppServerDatabase& Db, int32_t Folder) {
  auto rows = Db.Query("SELECT category FROM as_printfolder WHERE id = :id", {{"id", Variant(Folder)}});
  if (rows.Rows.empty()) throw Exception("as_PrintFolderNotFound");
  return VarToStr(rows.Rows[0][0]);
}

// A parent folder (0: the category itself) must exist and belong to the same category.
void CheckParent(TAppServerDatabase& Db, int32_t Folder, const std::string& Category) {
  if (Folder && FolderCategory(Db, Folder) != Category) throw Exception("as_PrintFolderNotFound");
}

// Deleting checks that no other session holds the item (or anything a folder holds).
void CheckNotLocked(TAppServerCall& C, std::vector<std::string> Keys) {
  const TGUID probe = rotNewGuid();
  std::vector<TAppServerLocks::TRequest> requests;
  for (auto& k : Keys) requests.push_back({k, true});
  TrotBlockedInfo blocked;
  const bool free = C.Server.Locks().Lock(*C.Session, requests, probe, blocked);
  C.Server.Locks().Release(C.Session->Id, probe);
  if (!free) throw Exception("as_PrintObjectLocked");
}

// The keys of the subfolders and forms a folder holds, at any depth.
std::vector<std::string> FolderContents(TAppServerDatabase& Db, int32_t Folder) {
  std::vector<std::string> keys;
  std::vector<int32_t> pending = {Folder};
  while (!pending.empty()) {
    const int32_t f = pending.back();
    pending.pop_back();
    for (auto& r : Db.Query("SELECT id FROM as_printform WHERE folderid = :id", {{"id", Variant(f)}}).Rows)
      keys.push_back(FormatPrintFormKey(static_cast<int32_t>(r[0].AsInt64())));
    for (auto& r : Db.Query("SELECT id FROM as_printfolder WHERE parentid = :id", {{"id", Variant(f)}}).Rows) {
      const auto sub = static_cast<int32_t>(r[0].AsInt64());
      keys.push_back(FormatPrintFolderKey(sub));
      pending.push_back(sub);
    }
  }
  return keys;
}

std::vector<Variant> ArrayElements(const Variant& List) {
  std::vector<Variant> out;
  if (!VarIsArray(List) || VarArrayDimCount(List) != 1) BadParameter();
  for (int32_t i = VarArrayLowBound(List, 1); i <= VarArrayHighBound(List, 1); ++i) out.push_back(VarArrayGet(List, {i}));
  return out;
}

// 323: the categories' GUIDs, a flag; the folders and forms of those categories.
Variant GetPrintTree(TAppServerCall& C) {
  auto& db = C.Server.Database();
  std::lock_guard guard(db.Lock());
  TrotPrintTree tree;
  for (auto& category : ArrayElements(C.Args[1])) {
    const std::string cat = GuidText(category);
    TGUID g{};
    rotVariantToGuid(category, g);
    for (auto& r : db.Query("SELECT id, parentid, name FROM as_printfolder WHERE category = :c ORDER BY id",
                            {{"c", Variant(cat)}})
                       .Rows)
      tree.Folders.push_back({static_cast<int32_t>(r[0].AsInt64()), r[1].IsNull() ? 0 : static_cast<int32_t>(r[1].AsInt64()),
                              g, NameVariant(r[2])});
    for (auto& r : db.Query("SELECT id, folderid, templateguid, name, visible, technology, version, changed, author, "
                            "flag, isdefault FROM as_printform WHERE category = :c ORDER BY id",
                            {{"c", Variant(cat)}})
                       .Rows) {
      TrotPrintForm f;
      f.FormId = static_cast<int32_t>(r[0].AsInt64());
      f.FolderId = r[1].IsNull() ? 0 : static_cast<int32_t>(r[1].AsInt64());
      rotTryTextToGuid(VarToStr(r[2]), f.FormGUID);
      f.FormName = NameVariant(r[3]);
      f.FormFlag = r[4].AsInt64() != 0;
      f.CategoryGUID = g;
      rotTryTextToGuid(VarToStr(r[5]), f.TechnologyGUID);
      f.FormVersion = static_cast<int32_t>(r[6].AsInt64());
      f.FormTime = r[7].AsDouble();
      f.FormDescription = VarToStr(r[8]);
      f.FormFlag2 = r[9].AsInt64() != 0;
      f.FormFlag3 = r[10].AsInt64() != 0;
      tree.Forms.push_back(std::move(f));
    }
  }
  return WritePrintTree(tree);
}

// 324: form id, a flag; the template (an empty byte array when the form has none).
Variant GetPrintFormTemplate(TAppServerCall& C) {
  auto rows = C.Server.Database().Query("SELECT template FROM as_printform WHERE id = :id", {{"id", Variant(IdOf(C.Args[1]))}});
  if (rows.Rows.empty()) throw Exception("as_PrintFormNotFound");
  return rows.Rows[0][0].IsNull() ? VarArrayOfBytes(nullptr, 0) : rows.Rows[0][0];
}

// 325: category GUID, parent folder id, name; the new folder's id.
Variant CreatePrintFolder(TAppServerCall& C) {
  auto& db = C.Server.Database();
  std::lock_guard guard(db.Lock());
  const std::string cat = GuidText(C.Args[1]);
  const int32_t parent = IdOf(C.Args[2]);
  CheckParent(db, parent, cat);
  db.Execute("INSERT INTO as_printfolder (parentid, category, name) VALUES (:parent, :cat, :name)",
             {{"parent", NullIfZero(parent)}, {"cat", Variant(cat)}, {"name", NameOf(C.Args[3])}});
  return Variant(static_cast<int>(db.LastInsertRowId()));
}

Variant Rename(TAppServerCall& C, const char* Table) {
  const std::string sql = std::string("UPDATE ") + Table + " SET name = :name WHERE id = :id";
  return Variant(C.Server.Database().Execute(sql, {{"name", NameOf(C.Args[2])}, {"id", Variant(IdOf(C.Args[1]))}}) > 0);
}

// 328: folder id; the folder goes with its subfolders and forms.
Variant DeletePrintFolder(TAppServerCall& C) {
  auto& db = C.Server.Database();
  std::lock_guard guard(db.Lock());
  const int32_t id = IdOf(C.Args[1]);
  FolderCategory(db, id);
  auto keys = FolderContents(db, id);
  keys.insert(keys.begin(), FormatPrintFolderKey(id));
  CheckNotLocked(C, keys);
  db.Execute("DELETE FROM as_printfolder WHERE id = :id", {{"id", Variant(id)}});
  return Variant();
}

// 329: form id.
Variant DeletePrintForm(TAppServerCall& C) {
  auto& db = C.Server.Database();
  std::lock_guard guard(db.Lock());
  const int32_t id = IdOf(C.Args[1]);
  CheckNotLocked(C, {FormatPrintFormKey(id)});
  if (db.Execute("DELETE FROM as_printform WHERE id = :id", {{"id", Variant(id)}}) == 0)
    throw Exception("as_PrintFormNotFound");
  return Variant();
}

// Sets the by-reference answers of 330 and 331: template GUID, version, change date.
void AnswerStamp(TAppServerCall& C, size_t First, const std::string& TemplateGuid, int32_t Version, double Changed) {
  TGUID g{};
  rotTryTextToGuid(TemplateGuid, g);
  C.Args[First] = rotGuidToVariant(g);
  C.Args[First + 1] = Variant(Version);
  C.Args[First + 2] = Variant(TDateTime(Changed));
}

// 330: category, technology, folder id, name, template, template GUID (out), version and change
// date (in and out); the new form's id.
Variant CreatePrintForm(TAppServerCall& C) {
  auto& db = C.Server.Database();
  std::lock_guard guard(db.Lock());
  const std::string cat = GuidText(C.Args[1]);
  const std::string tech = GuidText(C.Args[2]);
  const int32_t folder = IdOf(C.Args[3]);
  CheckParent(db, folder, cat);
  // A form is not added to a folder that another session holds.
  if (folder) CheckNotLocked(C, {FormatPrintFolderKey(folder)});
  const std::string templateGuid = rotGuidToText(rotNewGuid());
  const double now = AppServerUtcNow();
  db.Execute("INSERT INTO as_printform (folderid, category, technology, templateguid, name, template, version, changed, "
             "author) VALUES (:folder, :cat, :tech, :tguid, :name, :template, 1, :changed, :author)",
             {{"folder", NullIfZero(folder)}, {"cat", Variant(cat)}, {"tech", Variant(tech)}, {"tguid", Variant(templateGuid)},
              {"name", NameOf(C.Args[4])}, {"template", TemplateOf(C.Args[5])}, {"changed", Variant(now)},
              {"author", Variant(C.Session->UserName)}});
  const int64_t id = db.LastInsertRowId();
  AnswerStamp(C, 6, templateGuid, 1, now);
  return Variant(static_cast<int>(id));
}

// 331: form id, technology, name, template, template GUID (out), version and change date (in and
// out); false when the form is gone.
Variant SavePrintForm(TAppServerCall& C) {
  auto& db = C.Server.Database();
  std::lock_guard guard(db.Lock());
  const int32_t id = IdOf(C.Args[1]);
  auto rows = db.Query("SELECT templateguid, version FROM as_printform WHERE id = :id", {{"id", Variant(id)}});
  if (rows.Rows.empty()) return Variant(false);
  CheckNotLocked(C, {FormatPrintFormKey(id)}); // not while another session holds the form
  const auto version = static_cast<int32_t>(rows.Rows[0][1].AsInt64() + 1);
  const double now = AppServerUtcNow();
  db.Execute("UPDATE as_printform SET technology = :tech, name = :name, template = :template, version = :version, "
             "changed = :changed, author = :author WHERE id = :id",
             {{"tech", Variant(GuidText(C.Args[2]))}, {"name", NameOf(C.Args[3])}, {"template", TemplateOf(C.Args[4])},
              {"version", Variant(version)}, {"changed", Variant(now)}, {"author", Variant(C.Session->UserName)},
              {"id", Variant(id)}});
  AnswerStamp(C, 5, VarToStr(rows.Rows[0][0]), version, now);
  return Variant(true);
}

// 332: form id, whether print menus offer it; false when the form is gone.
Variant SetPrintFormVisible(TAppServerCall& C) {
  CheckNotLocked(C, {FormatPrintFormKey(IdOf(C.Args[1]))});
  return Variant(C.Server.Database().Execute("UPDATE as_printform SET visible = :v WHERE id = :id",
                                             {{"v", Variant(C.Args[2].AsBoolean() ? 1 : 0)}, {"id", Variant(IdOf(C.Args[1]))}}) > 0);
}

// "as_printfolder:<id>" locked with its contents takes the keys of everything the folder holds.
std::vector<std::string> FolderLockContents(TAppServer& Server, const std::string& Key) {
  const std::string prefix = FormatPrintFolderKey(0).substr(0, FormatPrintFolderKey(0).size() - 1);
  if (Key.rfind(prefix, 0) != 0) return {};
  int32_t id = 0;
  try {
    id = static_cast<int32_t>(std::stol(Key.substr(prefix.size())));
  } catch (const std::exception&) {
    return {};
  }
  auto& db = Server.Database();
  std::lock_guard guard(db.Lock());
  return FolderContents(db, id);
}

} // namespace

void RegisterPrintCalls(TAppServerCalls& Calls) {
  RegisterLockKind("AS_LockPrintFolderWithContents", FolderLockContents);
  Calls.Register(protPrint::GetPrintTree, GetPrintTree);
  Calls.Register(protPrint::GetPrintFormTemplate, GetPrintFormTemplate);
  Calls.Register(protPrint::CreatePrintFolder, CreatePrintFolder);
  Calls.Register(protPrint::RenamePrintFolder, [](TAppServerCall& C) { return Rename(C, "as_printfolder"); });
  Calls.Register(protPrint::RenamePrintForm, [](TAppServerCall& C) { return Rename(C, "as_printform"); });
  Calls.Register(protPrint::DeletePrintFolder, DeletePrintFolder);
  Calls.Register(protPrint::DeletePrintForm, DeletePrintForm);
  Calls.Register(protPrint::CreatePrintForm, CreatePrintForm);
  Calls.Register(protPrint::SavePrintForm, SavePrintForm);
  Calls.Register(protPrint::SetPrintFormVisible, SetPrintFormVisible);
}

void CreatePrintTables(TAppServerDatabase& Db) { Db.ExecScript(AppServerPrintSchema); }
