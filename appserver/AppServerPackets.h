// Packets of provider calls in the engine's binary format: data packets with the provider's
// table name and key, deltas read back into rows, and the reconcile error packet.
#pragma once

#include <string>
#include <vector>

#include "AppServerCatalog.h"
#include "AppServerDatabase.h"
#include "Variant.h"

// A data packet of the rows; key columns carry the key flag and the packet the primary key.
Variant MakeDataPacket(const TAppServerResultSet& Rows, const TAppServerProvider& Provider);

// The rows of a data packet with its columns (tests, tools).
std::vector<std::vector<Variant>> ReadPacketRows(const Variant& Packet, std::vector<TAppServerColumn>& Columns);

// One change of a delta, values in the order of Columns; an Empty new value is unchanged.
struct TAppServerDeltaRow {
  int Kind = 0; // 8 modify, 4 insert, 2 delete
  std::vector<Variant> Old, New;
  // The 1-based number of the delta row that names the change (a modify's changed row), as an
  // error packet's ERROR_RECORDNO gives it back.
  int32_t RecordNo = 0;
};
// Reads a delta packet; its columns are matched to Columns by name (others are ignored). Raises
// for a malformed packet.
std::vector<TAppServerDeltaRow> ReadDeltaPacket(const Variant& Delta, const std::vector<TAppServerColumn>& Columns);
// The client's side: a delta of rows over Columns (used by tests and tools).
Variant MakeDeltaPacket(const std::vector<TAppServerColumn>& Columns, const std::vector<TAppServerDeltaRow>& Rows);

struct TAppServerReconcileError {
  int32_t RecordNo = 0; // 1-based delta row
  std::string Message;
  int32_t Code = 0;
};
// The error packet: ERROR_RECORDNO, ERROR_RESPONSE, ERROR_MESSAGE, ERROR_CONTEXT, ERROR_CATEGORY,
// ERROR_CODE, then the delta's columns (left blank).
Variant MakeErrorPacket(const std::vector<TAppServerReconcileError>& Errors, const std::vector<TAppServerColumn>& Columns);
// Reads an error packet back (tests, tools).
std::vector<TAppServerReconcileError> ReadErrorPacket(const Variant& Packet);
