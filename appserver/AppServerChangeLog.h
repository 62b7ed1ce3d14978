// The change log of the stand-in: saves of an object whose logging an administrator switched on
// (call 337) write one row per changed record into as_changelog, inside the save's transaction.
#pragma once

#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "appserver/AppServerPackets.h"

struct TAppServerSession;

// The record key as the log keeps it: the key values as text, joined by ';'.
std::string ChangeLogKeyText(const std::vector<Variant>& Values);

class TAppServerChangeLog {
public:
  // Reads whether ObjectName is logged; nothing is written when it is not.
  TAppServerChangeLog(TAppServerDatabase& Db, const std::string& ObjectName, const TAppServerSession* Session);
  bool Enabled() const { return FEnabled; }
  // One applied change. Columns are the provider's, KeyFields its key; InsertedRowId is the
  // row id of an insert whose single key the database chose.
  void Write(const std::vector<TAppServerColumn>& Columns, const std::vector<std::string>& KeyFields,
             const TAppServerDeltaRow& Row, int64_t InsertedRowId);

private:
  TAppServerDatabase& FDb;
  std::string FObjectName;
  const TAppServerSession* FSession;
  bool FEnabled = false;
};
