#include "appserver/AppServerDatabase.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string_view>
#include <sqlite3.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/pulCodePage.h"
#include "runtime/pulStrUtils.h"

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

// Opens a connection of the server's kind: the stand-in's own functions, a wait for the writer.
sqlite3* OpenConnection(const std::string& FileName, int Flags) {
  sqlite3* Db = nullptr;
  if (sqlite3_open_v2(FileName.c_str(), &Db, Flags, nullptr) != SQLITE_OK) {
    std::string m = Db ? sqlite3_errmsg(Db) : "нет памяти";
    sqlite3_close(Db);
    throw EAppServerDatabaseError("Не удалось открыть базу данных " + FileName + ": " + m);
  }
  sqlite3_busy_timeout(Db, 5000);
  sqlite3_create_function(Db, "TEXT_UPPER", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, TextUpper, nullptr, nullptr);
  return Db;
}

void Exec(sqlite3* Db, const std::string& Sql) {
  char* error = nullptr;
  if (sqlite3_exec(Db, Sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string m = error ? error : "";
    sqlite3_free(error);
    throw EAppServerDatabaseError("Ошибка SQL: " + m);
  }
}

TAppServerResultSet RunQuery(sqlite3* Db, const std::string& Sql, const std::vector<TAppServerParam>& Params, int MaxRows) {
  TStatement st;
  if (sqlite3_prepare_v2(Db, Sql.c_str(), -1, &st.S, nullptr) != SQLITE_OK) Fail(Db, "Ошибка SQL");
  Bind(Db, st.S, Params);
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
    if (rc != SQLITE_ROW) Fail(Db, "Ошибка SQL");
    std::vector<Variant> row;
    row.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) row.push_back(ColumnValue(st.S, i));
    rs.Rows.push_back(std::move(row));
  }
  return rs;
}

// Reader connections a database keeps for the next reads: a few per processor that may run them
// (each holds its own cache of the schema and pages).
size_t ReaderLimit() {
  cpu_set_t set;
  CPU_ZERO(&set);
  size_t cores = sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<size_t>(CPU_COUNT(&set)) : 4;
  return std::clamp<size_t>(cores * 2, 4, 32);
}

} // namespace

struct TAppServerDatabase::TImpl {
  std::string FileName;
  sqlite3* Db = nullptr;  // the writer's
  bool Shared = false;    // a file in write-ahead-log mode: readers have connections of their own
  std::mutex PoolLock;
  std::vector<sqlite3*> Free;
  size_t Limit = ReaderLimit();
  std::mutex ColumnsLock;
  std::map<std::string, std::vector<TAppServerColumn>> Columns;

  // A free reader, else a new one: a read never waits for another to end (a thread may hold its
  // reader while it waits for the writer).
  sqlite3* TakeReader() {
    {
      std::lock_guard guard(PoolLock);
      if (!Free.empty()) {
        sqlite3* R = Free.back();
        Free.pop_back();
        return R;
      }
    }
    sqlite3* R = OpenConnection(FileName, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    Exec(R, "PRAGMA query_only = ON;");
    return R;
  }
  // Kept for the next read, as many as the processors can keep busy; a reader beyond them is closed.
  void GiveBack(sqlite3* R) {
    {
      std::lock_guard guard(PoolLock);
      if (Free.size() < Limit) {
        Free.push_back(R);
        return;
      }
    }
    sqlite3_close(R);
  }
};

namespace {

// The reader connection of the thread's open read scope of a database, and the scope's depth.
struct TThreadReader {
  const void* Owner;  // the database's implementation
  sqlite3* Db;
  int Depth;
};
thread_local std::vector<TThreadReader> ThreadReaders;

TThreadReader* ReaderOf(const void* Impl) {
  for (auto& R : ThreadReaders)
    if (R.Owner == Impl) return &R;
  return nullptr;
}

} // namespace

namespace {
// The slots of the request the thread runs, while it holds a place among them.
thread_local TAppServerRunSlots* ThreadSlots = nullptr;

size_t Processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<size_t>(std::max(1, CPU_COUNT(&set))) : 4;
}
}  // namespace

TAppServerRunSlots::TAppServerRunSlots(size_t Count) : FCount(Count ? Count : 2 * Processors()) {}

void TAppServerRunSlots::Enter() {
  std::unique_lock guard(FLock);
  FFree.wait(guard, [&] { return FBusy < FCount; });
  ++FBusy;
}

void TAppServerRunSlots::Leave() {
  {
    std::lock_guard guard(FLock);
    --FBusy;
  }
  FFree.notify_one();
}

TAppServerRunScope::TAppServerRunScope(TAppServerRunSlots& Slots) {
  if (ThreadSlots) return;
  Slots.Enter();
  FSlots = ThreadSlots = &Slots;
}

TAppServerRunScope::~TAppServerRunScope() {
  if (!FSlots) return;
  if (ThreadSlots == FSlots) {
    ThreadSlots = nullptr;
    FSlots->Leave();
  }
}

void TAppServerWriteLock::lock() {
  // The place is given up while the thread waits, and the writer (and the rest of its request,
  // its answer) runs without one: a thread waits for a place only before it holds anything.
  if (TAppServerRunSlots* Slots = ThreadSlots; Slots && !HeldHere()) {
    ThreadSlots = nullptr;
    Slots->Leave();
  }
  FMutex.lock();
  if (FDepth++ == 0) FOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

bool TAppServerWriteLock::try_lock() {
  if (!FMutex.try_lock()) return false;
  if (FDepth++ == 0) FOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  return true;
}

void TAppServerWriteLock::unlock() {
  if (--FDepth == 0) FOwner.store(std::thread::id(), std::memory_order_relaxed);
  FMutex.unlock();
}

TAppServerReadScope::TAppServerReadScope(TAppServerDatabase& Db) {
  if (!Db.FImpl->Shared || Db.FLock.HeldHere()) return;
  FImpl = Db.FImpl.get();
  if (TThreadReader* R = ReaderOf(FImpl)) {
    ++R->Depth;
    return;
  }
  sqlite3* Reader = FImpl->TakeReader();
  try {
    Exec(Reader, "BEGIN;");
  } catch (...) {
    FImpl->GiveBack(Reader);
    throw;
  }
  ThreadReaders.push_back({FImpl, Reader, 1});
}

TAppServerReadScope::~TAppServerReadScope() {
  if (!FImpl) return;
  TThreadReader* R = ReaderOf(FImpl);
  if (!R || --R->Depth > 0) return;
  sqlite3* Reader = R->Db;
  std::erase_if(ThreadReaders, [&](const TThreadReader& T) { return T.Owner == FImpl; });
  // A read transaction has nothing to keep: ending it lets the log be checkpointed past it.
  if (sqlite3_get_autocommit(Reader) == 0) sqlite3_exec(Reader, "ROLLBACK;", nullptr, nullptr, nullptr);
  FImpl->GiveBack(Reader);
}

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
  FImpl->FileName = FileName;
  FImpl->Db = OpenConnection(FileName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX);
  try {
    Exec(FImpl->Db, "PRAGMA foreign_keys = ON;");
    const bool File = !FileName.empty() && FileName != ":memory:" && FileName.rfind("file:", 0) != 0;
    if (File) {
      // Readers see the last commit while the writer works on the next one. A commit is in the log
      // when the save is answered: a killed server loses none (the system keeps the file's pages).
      auto Mode = RunQuery(FImpl->Db, "PRAGMA journal_mode = WAL", {}, -1);
      FImpl->Shared = !Mode.Rows.empty() && AnsiSameText(VarToStr(Mode.Rows[0][0]), "wal");
      Exec(FImpl->Db, "PRAGMA synchronous = NORMAL;");
    }
  } catch (...) {
    sqlite3_close(FImpl->Db);
    throw;
  }
}

TAppServerDatabase::~TAppServerDatabase() {
  for (sqlite3* R : FImpl->Free) sqlite3_close(R);
  sqlite3_close(FImpl->Db);
}

bool TAppServerDatabase::ConcurrentReads() const { return FImpl->Shared; }

void TAppServerDatabase::ExecScript(const std::string& Sql) {
  std::lock_guard guard(FLock);
  {
    std::lock_guard columns(FImpl->ColumnsLock);
    FImpl->Columns.clear();
  }
  Exec(FImpl->Db, Sql);
}

std::vector<TAppServerColumn> TAppServerDatabase::TableColumns(const std::string& Table) {
  {
    std::lock_guard columns(FImpl->ColumnsLock);
    if (auto It = FImpl->Columns.find(Table); It != FImpl->Columns.end()) return It->second;
  }
  std::string Quoted = "\"";
  for (char C : Table) Quoted += C == '"' ? std::string("\"\"") : std::string(1, C);
  Quoted += "\"";
  std::vector<TAppServerColumn> Out;
  for (const auto& Row : Query("PRAGMA table_info(" + Quoted + ")").Rows) Out.push_back({Row[1].AsString(), Row[2].AsString()});
  std::lock_guard columns(FImpl->ColumnsLock);
  FImpl->Columns[Table] = Out;
  return Out;
}

TAppServerResultSet TAppServerDatabase::Query(const std::string& Sql, const std::vector<TAppServerParam>& Params,
                                              int MaxRows) {
  if (FImpl->Shared && !FLock.HeldHere()) {
    TAppServerReadScope scope(*this);
    return RunQuery(ReaderOf(FImpl.get())->Db, Sql, Params, MaxRows);
  }
  std::lock_guard guard(FLock);
  return RunQuery(FImpl->Db, Sql, Params, MaxRows);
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

// A transaction's statements change no schema: they keep the columns known.
void TAppServerDatabase::Begin() {
  std::lock_guard guard(FLock);
  Exec(FImpl->Db, "BEGIN IMMEDIATE;");
}
void TAppServerDatabase::Commit() {
  std::lock_guard guard(FLock);
  Exec(FImpl->Db, "COMMIT;");
}
void TAppServerDatabase::Rollback() {
  try {
    std::lock_guard guard(FLock);
    Exec(FImpl->Db, "ROLLBACK;");
  } catch (...) {
  }
}
