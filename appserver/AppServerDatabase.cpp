#include "appserver/AppServerDatabase.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/pulCodePage.h"
#include "runtime/pulStrUtils.h"

struct TAppServerDatabase::TImpl {
  sqlite3* Db = nullptr;
};

namespace {

[[noreturn]] void Fail(sqlite3* Db, const std::string& What) {
  const std::string detail = What + ": " + (Db ? sqlite3_errmsg(Db) : "нет базы данных");
  std::fprintf(stderr, "appserver: %s\n", detail.c_str());
  const bool constraint = Db && (sqlite3_errcode(Db) & 0xFF) == SQLITE_CONSTRAINT;
  throw EAppServerDatabaseError(constraint ? "as_Forbidden" : "as_InvalidParams", detail);
}

struct TStatement {
  sqlite3_stmt* S = nullptr;
  ~TStatement() { sqlite3_finalize(S); }
};

void Bind(sqlite3* Db, sqlite3_stmt* S, const std::vector<TAppServerParam>& Params) {
  int positional = 0;
  for (const auto& p : Params) {
    int index;
    if (p.Name.empty()) {
      index = ++positional;
    } else {
      index = sqlite3_bind_parameter_index(S, (":" + p.Name).c_str());
      if (index == 0) continue; // a parameter the statement does not use
    }
    const Variant v = p.Value.Resolved();
    int rc;
    switch (v.VarType()) {
    case varEmpty:
    case varNull: rc = sqlite3_bind_null(S, index); break;
    case varBoolean: rc = sqlite3_bind_int(S, index, v.AsBoolean() ? 1 : 0); break;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      rc = sqlite3_bind_int64(S, index, v.AsInt64());
      break;
    case varSingle: case varDouble: case varCurrency: case varDate: rc = sqlite3_bind_double(S, index, v.AsDouble()); break;
    case varOleStr: case varString: {
      std::string t = v.AsString();
      rc = sqlite3_bind_text(S, index, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      break;
    }
    default:
      if (v.VarType() == (varArray | varByte) && VarArrayDimCount(v) == 1) {
        rc = sqlite3_bind_blob(S, index, VarArrayData(v), static_cast<int>(VarArrayElementCount(v)), SQLITE_TRANSIENT);
      } else {
        throw EAppServerDatabaseError("as_InvalidParams", "Неподдерживаемый тип значения параметра " + p.Name);
      }
    }
    if (rc != SQLITE_OK) Fail(Db, "Ошибка при передаче параметра " + p.Name);
  }
}

Variant ColumnValue(sqlite3_stmt* S, int i) {
  switch (sqlite3_column_type(S, i)) {
  case SQLITE_INTEGER: {
    int64_t v = sqlite3_column_int64(S, i);
    if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<int>(v));
    return Variant(static_cast<long long>(v));
  }
  case SQLITE_FLOAT: return Variant(sqlite3_column_double(S, i));
  case SQLITE_TEXT:
    return Variant(Utf8ToWide(std::string(reinterpret_cast<const char*>(sqlite3_column_text(S, i)),
                                          static_cast<size_t>(sqlite3_column_bytes(S, i)))));
  case SQLITE_BLOB: {
    int n = sqlite3_column_bytes(S, i);
    Variant a = VarArrayCreate({0, n - 1}, varByte);
    if (n) {
      TVarArrayLockGuard g(a);
      std::memcpy(g.Data(), sqlite3_column_blob(S, i), static_cast<size_t>(n));
    }
    return a;
  }
  default: return Variant::Null();
  }
}

// The database holds the users' password hashes, which work as passwords under the log-in
// protocol: its folder (when the server makes it) is private, and so is the file. SQLite gives
// its journal files the database file's mode.
void PrepareDatabaseFile(const std::string& FileName) {
  if (FileName.empty() || FileName == ":memory:" || FileName.rfind("file:", 0) == 0) return;
  std::filesystem::path file(FileName);
  auto folder = file.parent_path();
  if (!folder.empty() && !std::filesystem::exists(folder)) CreatePrivateFolder(folder.string());
  int fd = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    throw EAppServerDatabaseError("Не удалось открыть базу данных " + FileName + ": " + std::strerror(errno));
  struct stat st{};
  if (fstat(fd, &st) == 0 && (st.st_mode & 077) && st.st_uid == geteuid()) fchmod(fd, 0600);
  ::close(fd);
}

// The upper case of a UTF-8 text of ASCII and Cyrillic (U+0400..U+045F) characters only; false
// for any other text.
bool UpperLatinCyrillic(std::string_view Text, std::string& Upper) {
  Upper.resize(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    const auto C = static_cast<unsigned char>(Text[I]);
    if (C < 0x80) {
      Upper[I] = static_cast<char>(C >= 'a' && C <= 'z' ? C - 0x20 : C);
      continue;
    }
    if (I + 1 >= Text.size() || (C != 0xD0 && C != 0xD1)) return false;
    const auto N = static_cast<unsigned char>(Text[I + 1]);
    if (N < 0x80 || N > 0xBF) return false;
    unsigned char Lead = C, Next = N;
    if (C == 0xD0 && N >= 0xB0) Next = static_cast<unsigned char>(N - 0x20);        // а..п
    else if (C == 0xD1 && N <= 0x8F) Lead = 0xD0, Next = static_cast<unsigned char>(N + 0x20);  // р..я
    else if (C == 0xD1 && N <= 0x9F) Lead = 0xD0, Next = static_cast<unsigned char>(N - 0x10);  // ѐ..џ
    else if (C == 0xD1) return false;
    Upper[I] = static_cast<char>(Lead);
    Upper[I + 1] = static_cast<char>(Next);
    ++I;
  }
  return true;
}

// SQLite's UPPER folds only ASCII letters; TEXT_UPPER folds every letter, so that searches by
// Cyrillic names ignore case.
void TextUpper(sqlite3_context* Context, int, sqlite3_value** Values) {
  if (sqlite3_value_type(Values[0]) == SQLITE_NULL) {
    sqlite3_result_null(Context);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(Values[0]));
  const std::string_view view(text, static_cast<size_t>(sqlite3_value_bytes(Values[0])));
  std::string upper;
  // Searches call it for every row: Latin and Russian letters are folded here at once, anything
  // else by the general routine.
  if (!UpperLatinCyrillic(view, upper)) upper = AnsiUpperCase(view);
  sqlite3_result_text(Context, upper.data(), static_cast<int>(upper.size()), SQLITE_TRANSIENT);
}

} // namespace

void CreatePrivateFolder(const std::string& Folder) {
  std::filesystem::path path(Folder);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  if (::mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw EAppServerDatabaseError("Не удалось создать папку " + Folder + ": " + std::strerror(errno));
  struct stat st{};
  if (::lstat(Folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw EAppServerDatabaseError("Не удалось создать папку " + Folder + ": это не папка");
  if ((st.st_mode & 077) && st.st_uid == geteuid()) ::chmod(Folder.c_str(), 0700);
}

TAppServerDatabase::TAppServerDatabase(const std::string& FileName) : FImpl(new TImpl) {
  PrepareDatabaseFile(FileName);
  if (sqlite3_open_v2(FileName.c_str(), &FImpl->Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    std::string m = FImpl->Db ? sqlite3_errmsg(FImpl->Db) : "нет памяти";
    sqlite3_close(FImpl->Db);
    FImpl->Db = nullptr;
    throw EAppServerDatabaseError("Не удалось открыть базу данных " + FileName + ": " + m);
  }
  sqlite3_busy_timeout(FImpl->Db, 5000);
  sqlite3_create_function(FImpl->Db, "TEXT_UPPER", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, TextUpper, nullptr,
                          nullptr);
  ExecScript("PRAGMA foreign_keys = ON;");
}

TAppServerDatabase::~TAppServerDatabase() { sqlite3_close(FImpl->Db); }

void TAppServerDatabase::ExecScript(const std::string& Sql) {
  std::lock_guard guard(FLock);
  char* error = nullptr;
  if (sqlite3_exec(FImpl->Db, Sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string m = error ? error : "";
    sqlite3_free(error);
    throw EAppServerDatabaseError("Ошибка SQL: " + m);
  }
}

TAppServerResultSet TAppServerDatabase::Query(const std::string& Sql, const std::vector<TAppServerParam>& Params,
                                              int MaxRows) {
  std::lock_guard guard(FLock);
  TStatement st;
  if (sqlite3_prepare_v2(FImpl->Db, Sql.c_str(), -1, &st.S, nullptr) != SQLITE_OK) Fail(FImpl->Db, "Ошибка SQL");
  Bind(FImpl->Db, st.S, Params);
  TAppServerResultSet rs;
  int n = sqlite3_column_count(st.S);
  for (int i = 0; i < n; ++i) {
    const char* decl = sqlite3_column_decltype(st.S, i);
    rs.Columns.push_back({sqlite3_column_name(st.S, i), decl ? decl : ""});
  }
  for (;;) {
    if (MaxRows >= 0 && static_cast<int>(rs.Rows.size()) >= MaxRows) break;
    int rc = sqlite3_step(st.S);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) Fail(FImpl->Db, "Ошибка SQL");
    std::vector<Variant> row;
    row.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) row.push_back(ColumnValue(st.S, i));
    rs.Rows.push_back(std::move(row));
  }
  return rs;
}

int TAppServerDatabase::Execute(const std::string& Sql, const std::vector<TAppServerParam>& Params) {
  std::lock_guard guard(FLock);
  TStatement st;
  if (sqlite3_prepare_v2(FImpl->Db, Sql.c_str(), -1, &st.S, nullptr) != SQLITE_OK) Fail(FImpl->Db, "Ошибка SQL");
  Bind(FImpl->Db, st.S, Params);
  int rc = sqlite3_step(st.S);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(FImpl->Db, "Ошибка SQL");
  return sqlite3_changes(FImpl->Db);
}

int64_t TAppServerDatabase::LastInsertRowId() {
  std::lock_guard guard(FLock);
  return sqlite3_last_insert_rowid(FImpl->Db);
}

void TAppServerDatabase::Begin() { ExecScript("BEGIN IMMEDIATE;"); }
void TAppServerDatabase::Commit() { ExecScript("COMMIT;"); }
void TAppServerDatabase::Rollback() {
  try {
    ExecScript("ROLLBACK;");
  } catch (...) {
  }
}
