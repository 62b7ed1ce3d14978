// The store's packet operations: streaming a store into a packet, loading packets into a store,
// cloning its structure, the delta of its changes and reconciling the server's answer; and the
// expression evaluator bound to a store's record buffers. RegisterEnginePacketServices puts them
// into the store's service table (DSPacketServices.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/CanExprEvaluator.h"
#include "engine/DSIntf.h"

class TDSBase;
class TDSCursor;
class TDSWriter;
class Variant;

void RegisterEnginePacketServices();

// Evaluates an expression on one record buffer of a store.
class TDSExprEvaluator : public TCanExprEvaluator {
public:
  explicit TDSExprEvaluator(const TDSBase& Store) : FStore(Store) {}
  void Bind(const uint8_t* RecBuf) { FRecord = RecBuf; }
  // True only for a non-null true value; false also when the evaluation fails.
  bool EvaluateOnRecord(const uint8_t* RecBuf);
  // Keeps, in order, the positions whose records the expression accepts; the count kept.
  size_t KeepAccepted(const uint8_t* const* Records, int32_t* Positions, size_t Count);

protected:
  void GetFieldValue(int32_t FieldNo, const std::string& FieldName, TExprValue& Value) override;
  bool FieldMemory(int32_t FieldNo, TFieldMemory& Memory) const override;
  const TDSBase& FStore;
  const uint8_t* FRecord = nullptr;
};

// The expression value as a variant (BCD values: a 34-character string of the raw record).
void ExprValueToVariant(const TExprValue& Value, Variant& Result);

// Byte-level forms of the store operations (the service entries wrap them).
void StreamStore(TDSBase& Store, std::vector<uint8_t>& Packet);
void StreamStore(TDSBase& Store, Variant& Packet);
// The store's metadata and parameters, the writer left at its first row: rows that a caller
// writes itself through the writer's values (PutField) follow.
void StreamStoreHead(TDSBase& Store, TDSWriter& Writer);
// Returns 0 or 8965 (duplicate key met by a unique index); failures raise engine errors.
uint16_t LoadStore(TDSBase& Store, const uint8_t* Data, size_t Size);
std::shared_ptr<TDSBase> CloneStore(TDSBase& Store, uint32_t Kind, bool Recurse, bool CopyParams);
std::shared_ptr<TDSBase> BuildDelta(TDSBase& Store);
// Chain: the asking cursor first, then its masters up to the top store's cursor.
void BuildRowRequestPacket(const std::vector<TDSCursor*>& Chain, bool KeysOnly, bool FetchedBlobs, bool FetchedDetails,
                           bool InclMetaData, std::vector<uint8_t>& Packet);
// Returns 0 or 8965; 8710 (raised) when the answer holds no row.
uint16_t RefreshCurrentRecord(const std::vector<TDSCursor*>& Chain, const uint8_t* Data, size_t Size);
