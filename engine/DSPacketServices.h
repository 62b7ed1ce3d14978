// The store's packet operations (loading, streaming, cloning, delta, reconcile, row requests)
// live in the packet half of the engine; the store reaches them through this table, which that
// half fills when it starts (RegisterDSPacketServices). A missing entry answers 12290.
#pragma once

#include "engine/DSIntf.h"

#include <memory>
#include <vector>

class TDSBase;
class TDSCursor;

struct TDSPacketServices {
  DBResult (*AppendData)(TDSBase& Store, const Variant& Packet, bool Last) = nullptr;
  DBResult (*StreamDS)(TDSBase& Store, Variant& Packet) = nullptr;
  DBResult (*Clone)(TDSBase& Store, uint32_t Kind, bool Recurse, bool CopyParams,
                    std::shared_ptr<IDSBase>& Result) = nullptr;
  DBResult (*GetDelta)(TDSBase& Store, std::shared_ptr<IDSBase>& Delta) = nullptr;
  DBResult (*Reconcile)(TDSBase& Store, const Variant& Delta, const Variant& Errors, void* ClientData,
                        pfDSReconcile Callback) = nullptr;
  DBResult (*Reconcile_MD)(TDSBase& Store, IDSBase* ReconcileDS, const Variant& Delta, const Variant& Errors,
                           void* ClientData, pfDSReconcile_MD Callback) = nullptr;
  // Chain: the asking cursor first, then its masters up to the top store's cursor.
  DBResult (*BuildRowRequest)(TDSBase& Store, const std::vector<TDSCursor*>& Chain, bool KeysOnly,
                              bool FetchedBlobs, bool FetchedDetails, bool InclMetaData, Variant& Packet) = nullptr;
  DBResult (*RefreshStoreRecord)(TDSBase& Store, const Variant& Packet, const std::vector<TDSCursor*>& Chain) = nullptr;

  // A new packet writer (the writer's class factory hands these out).
  std::shared_ptr<IDSWriter> (*NewWriter)() = nullptr;

  // Expressions (filters, constraints, defaults, locate): an evaluator made for a store from a
  // canExpr block; failures are raised as engine errors.
  void* (*NewExprEvaluator)(TDSBase& Store, const void* CanExpr, uint32_t Length) = nullptr;
  void (*FreeExprEvaluator)(void* Evaluator) = nullptr;
  // True when the expression accepts the record (a null result rejects it).
  bool (*EvalFilter)(void* Evaluator, const uint8_t* RecBuf) = nullptr;
  // The same for many records at once: keeps, in order, the positions whose records (Records
  // indexed by position) the expression accepts; the count kept.
  size_t (*FilterPositions)(void* Evaluator, const uint8_t* const* Records, int32_t* Positions, size_t Count) = nullptr;
  // The expression's value on the record.
  void (*EvalValue)(void* Evaluator, const uint8_t* RecBuf, Variant& Result) = nullptr;

  bool operator==(const TDSPacketServices&) const = default;
};

// The process-wide table (function-local static of the store's module).
TDSPacketServices& DSPacketServices();
// Registering the table already in place changes nothing (safe to repeat, from any thread).
void RegisterDSPacketServices(const TDSPacketServices& Services);
void UnregisterDSPacketServices();
