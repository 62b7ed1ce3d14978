// Packets of provider calls in the engine's binary format: data packets with the provider's
// table name and key, deltas read back into rows, and the reconcile error packet.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerDatabase.h"
#include "appserver/AppServerPacketWriter.h"
#include "runtime/Variant.h"

class TpulCustomClientDataSet;
class TpulClientDataSet;

// A data packet of the rows, written by the one packet writer over the provider's declared fields
// (or, for a provider not declared yet, the fields its query's columns give); key fields flagged.
Variant MakeDataPacket(const TAppServerResultSet& Rows, const TAppServerProvider& Provider);
// The fields of the provider's packets for rows of that result set.
std::vector<TAppServerField> ProviderFields(const TAppServerProvider& Provider, const TAppServerResultSet& Rows);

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
// The multi-language values of a delta (blobs of the client's multi-language fields) in their
// readable form, as the stand-in's tables keep them.
void ReadableMLValues(const std::vector<TAppServerField>& Fields, const std::vector<TAppServerColumn>& Columns,
                      std::vector<TAppServerDeltaRow>& Rows);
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

// Whether a field of a delta's current row was left unchanged (blank) by the client in a modify; a
// nested table counts as unchanged.
bool DeltaFieldIsBlank(TpulCustomClientDataSet& Delta, const std::string& Name);

// The change attribute (dsRecNew, dsRecModified, ...) of a delta's current row.
uint8_t DeltaRowAttribute(TpulCustomClientDataSet& Delta);

// Applies a delta in one transaction under the database's lock: each row in turn, then Finish (when
// given) before the commit; an error anywhere undoes all of it and is passed on.
void ApplyDeltaInTransaction(TAppServerDatabase& Db, const Variant& DeltaPacket,
                             const std::function<void(TpulClientDataSet& Delta)>& Row,
                             const std::function<void()>& Finish = {});
