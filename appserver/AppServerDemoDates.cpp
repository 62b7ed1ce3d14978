/*
 * Finds the date columns of a database from its own schema and moves the values in them by a
 * number of days with one UPDATE per table. The shift is rounded to whole weeks and stored in a
 * table, and the stored value wins over one computed later. The snapshot of row ids and the update
 * discover their tables the same way, so the snapshot must be taken before the rows that are to
 * move are inserted.
 */
#include "appserver/AppServerDemoDates.h"

#include <cmath>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "runtime/pulStrUtils.h"

namespace {

// Day numbers kept in columns not declared DATETIME (their declared type is what the client's
// packets carry).
struct TDayColumn {
  const char* Table;
  const char* Column;
};
constexpr TDayColumn DayNumberColumns[] = {
    {"vko_abodereservation", "BeginDate"},
    {"vko_abodereservation", "EndDate"},
};

// Identifiers cannot be bound as parameters, so names go into the SQL text quoted, with inner
// quotes doubled.
std::string QuotedName(const std::string& Identifier) {
  std::string Out = "\"";
  for (char C : Identifier) {
    if (C == '"') Out += '"';
    Out += C;
  }
  return Out + "\"";
}

bool IsDayNumberColumn(const std::string& Table, const std::string& Column) {
  for (const auto& C : DayNumberColumns)
    if (AnsiSameText(Table, C.Table) && AnsiSameText(Column, C.Column)) return true;
  return false;
}

struct TDateTable {
  std::string Name;
  std::vector<std::string> Columns;
};

std::vector<TDateTable> DateTables(TAppServerDatabase& Db) {
  std::vector<TDateTable> Tables;
  // The escaped underscore is literal: as_demo_dates is skipped, while a table named assets would
  // be kept.
  for (auto& Row : Db.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                            "AND name NOT LIKE 'as\\_%' ESCAPE '\\' ORDER BY name")
                       .Rows) {
    TDateTable T{Row[0].AsString(), {}};
    for (auto& Column : Db.Query("PRAGMA table_info(" + QuotedName(T.Name) + ")").Rows) {
      const std::string Name = Column[1].AsString();
      if (AnsiSameText(Column[2].AsString(), "DATETIME") || IsDayNumberColumn(T.Name, Name)) T.Columns.push_back(Name);
    }
    if (!T.Columns.empty()) Tables.push_back(std::move(T));
  }
  return Tables;
}

std::string JsonArray(const std::set<int64_t>& Ids) {
  std::string Out = "[";
  for (int64_t Id : Ids) Out += (Out.size() > 1 ? "," : "") + std::to_string(Id);
  return Out + "]";
}

}  // namespace

int32_t DemoShiftDays(TDateTime Today) {
  const int64_t Days = static_cast<int64_t>(std::floor(Today.Value)) - DemoAnchorDay;
  // Rounds down for days before the anchor too: -1 gives -(7 / 7) = -1 week and -8 gives -2, where
  // plain division would truncate -1 to 0.
  const int64_t Weeks = Days >= 0 ? Days / 7 : -((-Days + 6) / 7);
  return static_cast<int32_t>(Weeks * 7);
}

int32_t DatabaseDemoShiftDays(TAppServerDatabase& Db, int32_t NewShiftDays) {
  Db.ExecScript("CREATE TABLE IF NOT EXISTS as_demo_dates (shiftdays INTEGER NOT NULL);");
  auto Rows = Db.Query("SELECT shiftdays FROM as_demo_dates").Rows;
  if (!Rows.empty()) return static_cast<int32_t>(Rows[0][0].AsInt64());
  Db.Execute("INSERT INTO as_demo_dates (shiftdays) VALUES (:days)",
             {{"days", Variant(static_cast<long long>(NewShiftDays))}});
  return NewShiftDays;
}

TDemoRows DemoRowsOf(TAppServerDatabase& Db) {
  TDemoRows Rows;
  for (const auto& T : DateTables(Db)) {
    auto& Ids = Rows[T.Name];
    for (auto& R : Db.Query("SELECT rowid FROM " + QuotedName(T.Name)).Rows) Ids.insert(R[0].AsInt64());
  }
  return Rows;
}

void ShiftDemoDates(TAppServerDatabase& Db, int32_t Days, const TDemoRows* Before) {
  if (Days == 0) return;
  for (const auto& T : DateTables(Db)) {
    std::string Sets;
    for (const auto& C : T.Columns) {
      const std::string Q = QuotedName(C);
      // Text and NULL fail the typeof test and values below 1 fail the second, so 0.5 stays as it
      // is.
      Sets += (Sets.empty() ? "" : ", ") + Q + " = CASE WHEN typeof(" + Q + ") IN ('integer', 'real') AND " + Q +
              " >= 1 THEN " + Q + " + :days ELSE " + Q + " END";
    }
    std::vector<TAppServerParam> Params{{"days", Variant(static_cast<long long>(Days))}};
    std::string Where;
    if (Before) {
      auto It = Before->find(T.Name);
      // A table that was absent or empty before gets no WHERE, so all its rows move. Otherwise the
      // ids travel as one JSON parameter, however many there are.
      if (It != Before->end() && !It->second.empty()) {
        Where = " WHERE rowid NOT IN (SELECT value FROM json_each(:before))";
        Params.push_back({"before", Variant(JsonArray(It->second))});
      }
    }
    Db.Execute("UPDATE " + QuotedName(T.Name) + " SET " + Sets + Where, Params);
  }
}
