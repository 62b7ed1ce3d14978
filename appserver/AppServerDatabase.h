// The stand-in server's embedded database: SQLite with bound parameters only.
#pragma once

#include <memory>
#include <mutex>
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

class TAppServerDatabase {
public:
  // Creates the file (mode 0600; a missing folder 0700) when it does not exist.
  explicit TAppServerDatabase(const std::string& FileName);
  ~TAppServerDatabase();
  TAppServerDatabase(const TAppServerDatabase&) = delete;
  TAppServerDatabase& operator=(const TAppServerDatabase&) = delete;

  // Runs one or more statements without parameters (schema, demo data written by us).
  void ExecScript(const std::string& Sql);
  // One statement; values are bound, never spliced into the text. MaxRows < 0: all rows.
  TAppServerResultSet Query(const std::string& Sql, const std::vector<TAppServerParam>& Params = {}, int MaxRows = -1);
  // One statement; returns the number of rows changed.
  int Execute(const std::string& Sql, const std::vector<TAppServerParam>& Params = {});
  int64_t LastInsertRowId();

  // Calls share one connection: a call holds the lock for its whole work.
  std::recursive_mutex& Lock() { return FLock; }
  void Begin();
  void Commit();
  void Rollback();

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  std::recursive_mutex FLock;
};
