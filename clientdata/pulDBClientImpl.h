// Internal helpers shared by the client dataset's translation units.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/DSIntf.h"

namespace pul_dbclient {

inline const char* const kNoProvider = "Отсутствует поставщик данных или пакет данных";
// Packet parameters naming the multi-language and the wide-text columns.
inline const char* const kMLFieldsParam = "OP_4CF5EC7B_D46A_4793_AEBC_88415AFE04E6";
inline const char* const kWideFieldsParam = "OP_FD499EB1_2C71_4C8A_8B07_1E72022A2C78";

inline void CopyName(char (&Dest)[32], const std::string& Name) {
  std::memset(Dest, 0, sizeof Dest);
  std::memcpy(Dest, Name.data(), std::min(Name.size(), sizeof Dest - 1));
}

inline size_t ValueRoom(const DSFLDDesc& D) { return std::max<size_t>(D.iFldLen, 8) + 8; }

// A value in the engine's buffer layout of D (not a blob) as a Variant.
void BufferToVariant(const DSFLDDesc& D, const uint8_t* Buffer, Variant& Value);

// Every client dataset of the process talks to the one installed engine.
std::shared_ptr<IDSBase> NewStore();

}  // namespace pul_dbclient
