#include "protocol/protDocuments.h"

namespace protDocuments {

std::span<const TprotProvider* const> Providers() { return {}; }
std::span<const TprotCall* const> Calls() { return {}; }

}  // namespace protDocuments
