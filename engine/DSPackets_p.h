// What the store's packet operations (loading, streaming, cloning, deltas) share.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "engine/DSBase.h"
#include "engine/oxDBError.h"

namespace DSPacketDetail {

inline bool IsLink(const DSFLDDesc& F) { return (F.iFldAttr & fldAttrLINK) != 0; }
inline bool Streamed(const DSFLDDesc& F) { return !IsLink(F) && !F.bCalculated; }
inline bool IsTable(const DSFLDDesc& F) { return F.iFldType == int32_t(fldTABLE); }

template <typename T>
T Load(const void* P) {
  T V;
  std::memcpy(&V, P, sizeof(T));
  return V;
}

inline uint32_t CountColumns(const TDSBase& S) {
  uint32_t N = 0;
  for (const DSFLDDesc& F : S.Fields()) {
    if (!Streamed(F)) continue;
    ++N;
    if (IsTable(F))
      if (TDSBase* Nested = S.NestedStoreOfField(F.iFieldID)) N += CountColumns(*Nested);
  }
  return N;
}

inline void Check(DBResult R) { CheckEngineCode(R); }

// A unique index from a "PRIMARY_KEY" or "UNIQUE_KEY" dataset parameter (field numbers of the key);
// a parameter that does not name fields of the store makes none.
void CreateKeyIndex(TDSBase& S, const std::string& Name, const std::vector<uint8_t>& Value, uint32_t TypeWord);

}  // namespace DSPacketDetail
