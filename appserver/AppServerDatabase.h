// The stand-in server's embedded database: SQLite with bound parameters only.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"

// What a caller of the stand-in sees of a database failure is a registered error identifier
// (as_InvalidParams, as_Forbidden for a broken constraint); SQLite's own text stays on the server
// (Detail, and the server's log on standard error).
class EAppServerDatabaseError : public Exception {
public:
  using Exception::Exception;
  EAppServerDatabaseError(std::string Message, std::string Detail) : Exception(std::move(Message)), FDetail(std::move(Detail)) {}
  const std::string& Detail() const { return FDetail; }

private:
  std::string FDetail;
};

// Creates Folder readable by its owner only (its missing parents as usual); an existing folder of
// ours is made private too.
void CreatePrivateFolder(const std::string& Folder);

struct TAppServerColumn {
  std::string Name;
  std::string DeclType; // as the table declares it (INTEGER, TEXT, REAL, BLOB, DATETIME, GUID, BOOLEAN)
};

struct TAppServerResultSet {
  std::vector<TAppServerColumn> Columns;
  std::vector<std::vector<Variant>> Rows;
};

// A named or positional parameter value.
struct TAppServerParam {
  std::string Name; // without the leading ':'; empty for positional
  Variant Value;
};

// The requests a server runs at once: two for each processor it may use (more only take the
// processors from each other, the writer among them). A thread that waits for the writer's lock
// gives its place up meanwhile, and the writer works without one, so that a save is neither held
// up behind the reads that crowd the processors nor keeps a place from them while it waits. A
// thread waits for a place only when its request begins, holding nothing.
class TAppServerRunSlots {
public:
  // Count 0: twice the processors the process may run on.
  explicit TAppServerRunSlots(size_t Count = 0);
  size_t Count() const { return FCount; }
  void Enter();
  void Leave();

private:
  size_t FCount;
  size_t FBusy = 0;
  std::mutex FLock;
  std::condition_variable FFree;
};

// The calling thread's place among the slots for one request's work (none nests).
class TAppServerRunScope {
public:
  explicit TAppServerRunScope(TAppServerRunSlots& Slots);
  ~TAppServerRunScope();
  TAppServerRunScope(const TAppServerRunScope&) = delete;
  TAppServerRunScope& operator=(const TAppServerRunScope&) = delete;

private:
  TAppServerRunSlots* FSlots = nullptr;
};

// The database's one writer: a call that changes data, or reads what it then changes, holds it for
// its whole work (recursively, as before). Its thread's statements then run on the writer's
// connection and see the call's own changes.
class TAppServerWriteLock {
public:
  void lock();
  void unlock();
  bool try_lock();
  // The calling thread holds the lock.
  bool HeldHere() const { return FOwner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

private:
  std::recursive_mutex FMutex;
  std::atomic<std::thread::id> FOwner{};
  int FDepth = 0;
};

class TAppServerDatabase {
public:
  // Creates the file (mode 0600; a missing folder 0700) when it does not exist. A database file is
  // kept in write-ahead-log mode, so that reads run beside the writer on connections of their own;
  // an in-memory database has the writer's connection only.
  explicit TAppServerDatabase(const std::string& FileName);
  ~TAppServerDatabase();
  TAppServerDatabase(const TAppServerDatabase&) = delete;
  TAppServerDatabase& operator=(const TAppServerDatabase&) = delete;

  // Runs one or more statements without parameters (schema, demo data written by us), as the writer.
  void ExecScript(const std::string& Sql);
  // One statement; values are bound, never spliced into the text. MaxRows < 0: all rows. Run by the
  // writer when the thread holds the writer's lock, else on a reader connection (within the
  // thread's read scope, or a statement of its own).
  TAppServerResultSet Query(const std::string& Sql, const std::vector<TAppServerParam>& Params = {}, int MaxRows = -1);
  // One statement, as the writer; returns the number of rows changed.
  int Execute(const std::string& Sql, const std::vector<TAppServerParam>& Params = {});
  int64_t LastInsertRowId();
  // A table's columns (name and declared type) as PRAGMA table_info gives them, kept until the next
  // script (the schema changes only through scripts).
  std::vector<TAppServerColumn> TableColumns(const std::string& Table);

  TAppServerWriteLock& Lock() { return FLock; }
  void Begin();
  void Commit();
  void Rollback();
  // Reads run beside the writer (a database file; false for an in-memory one).
  bool ConcurrentReads() const;

private:
  friend class TAppServerReadScope;
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  TAppServerWriteLock FLock;
};

// The reads of one piece of work as of one moment: while it lives, the thread's queries run on one
// reader connection in one read transaction (a snapshot no save changes halfway), beside the writer
// and the other readers. Scopes nest; a thread that holds the writer's lock reads as the writer.
class TAppServerReadScope {
public:
  explicit TAppServerReadScope(TAppServerDatabase& Db);
  ~TAppServerReadScope();
  TAppServerReadScope(const TAppServerReadScope&) = delete;
  TAppServerReadScope& operator=(const TAppServerReadScope&) = delete;

private:
  TAppServerDatabase::TImpl* FImpl = nullptr;  // null: the scope reads as the writer
};
