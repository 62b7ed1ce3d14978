// Packets of provider calls. The engine's binary packet format replaces this layout when the
// engine's writer is available; until then both sides use these variant arrays:
//   data packet: [[column names], [row 1 values], [row 2 values], ...]
//   delta:       [[kind, [old values], [new values]], ...] with kind 8 modify, 4 insert, 2 delete;
//                a new value that is Empty is unchanged
//   errors:      [[record number (1-based), message, error code], ...]
#pragma once

#include "AppServerDatabase.h"
#include "Variant.h"

Variant MakeDataPacket(const TAppServerResultSet& Rows);
struct TAppServerDeltaRow {
  int Kind = 0;
  std::vector<Variant> Old, New;
};
// Raises for a malformed delta.
std::vector<TAppServerDeltaRow> ReadDeltaPacket(const Variant& Delta, size_t ColumnCount);
struct TAppServerReconcileError {
  int32_t RecordNo = 0;
  std::string Message;
  int32_t Code = 0;
};
Variant MakeErrorPacket(const std::vector<TAppServerReconcileError>& Errors);
