/*
 * Records applied row changes as readable text in as_changelog. The constructor looks up once
 * whether the object is logged, and Write then turns each delta row into a key, an operation code
 * and one line per field. ApplyDelta calls Write after a statement has changed a row and before
 * the commit, so a rollback removes the log rows too.
 */
#include "appserver/AppServerChangeLog.h"
#include "runtime/pulClock.h"
#include "runtime/pulStrUtils.h"

#include <cctype>

#include "appserver/AppServerSession.h"

namespace {

std::string ValueText(const Variant& V) {
  if (V.IsNull() || V.IsEmpty()) return "(пусто)";
  if (VarIsArray(V)) return "(данные)";
  return V.AsString();
}

} // namespace

// A null value leaves its place empty, so 5, null, 7 gives "5;;7" and positions still match the
// key fields.
std::string ChangeLogKeyText(const std::vector<Variant>& Values) {
  std::string t;
  for (size_t i = 0; i < Values.size(); ++i) t += (i ? ";" : "") + (Values[i].IsNull() ? std::string() : Values[i].AsString());
  return t;
}

TAppServerChangeLog::TAppServerChangeLog(TAppServerDatabase& Db, const std::string& ObjectName,
                                         const TAppServerSession* Session)
    : FDb(Db), FObjectName(ObjectName), FSession(Session) {
  // An object without a row in as_translog counts as not logged.
  auto rows = Db.Query("SELECT enabled FROM as_translog WHERE objectname = :name", {{"name", Variant(ObjectName)}});
  FEnabled = !rows.Rows.empty() && rows.Rows[0][0].AsInteger() != 0;
}

void TAppServerChangeLog::Write(const std::vector<TAppServerColumn>& Columns, const std::vector<std::string>& KeyFields,
                                const TAppServerDeltaRow& Row, int64_t InsertedRowId) {
  if (!FEnabled) return;
  const bool Insert = Row.Kind == 4, Delete = Row.Kind == 2;
  // The key: a modify or delete names the row as it was, an insert as it is now.
  std::vector<Variant> Key;
  // Key values follow the order of KeyFields, not of the columns.
  for (const std::string& K : KeyFields)
    for (size_t c = 0; c < Columns.size(); ++c)
      if (AsciiLowerCase(Columns[c].Name) == AsciiLowerCase(K)) {
        Variant V = Insert ? Row.New[c] : Row.Old[c];
        // Only a single key can take the row id: an insert without its key and with InsertedRowId
        // 42 is logged under "42".
        if (Insert && (V.IsEmpty() || V.IsNull()) && KeyFields.size() == 1) V = Variant(static_cast<long long>(InsertedRowId));
        Key.push_back(V);
      }
  std::string Changes;
  for (size_t c = 0; c < Columns.size(); ++c) {
    std::string Line;
    if (Insert) {
      // Empty means the field was not sent and is skipped; null is a real value and is logged as
      // "(пусто)".
      if (!Row.New[c].IsEmpty()) Line = Columns[c].Name + ": " + ValueText(Row.New[c]);
    } else if (Delete) {
      Line = Columns[c].Name + ": " + ValueText(Row.Old[c]);
    } else if (!Row.New[c].IsEmpty()) {
      Line = Columns[c].Name + ": " + ValueText(Row.Old[c]) + " -> " + ValueText(Row.New[c]);
    }
    if (!Line.empty()) Changes += (Changes.empty() ? "" : "\n") + Line;
  }
  // Operation is 1 for insert, 2 for modify, 3 for delete. The clock's milliseconds are cut to
  // seconds, and the time is stored in UTC.
  FDb.Execute(
      "INSERT INTO as_changelog (objectname, recordkey, operation, changetime, userid, username, changes) "
      "VALUES (:object, :key, :operation, strftime('%Y-%m-%d %H:%M:%S', :now, 'unixepoch'), :userid, :username, :changes)",
      {{"object", Variant(FObjectName)},
       {"key", Variant(ChangeLogKeyText(Key))},
       {"operation", Variant(Insert ? 1 : Delete ? 3 : 2)},
       {"now", Variant(static_cast<long long>(ClockUnixMs() / 1000))},
       {"userid", FSession ? Variant(static_cast<long long>(FSession->UserId)) : Variant::Null()},
       {"username", Variant(FSession ? FSession->UserName : std::string())},
       {"changes", Variant(Changes)}});
}
