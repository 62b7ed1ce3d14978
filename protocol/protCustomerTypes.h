// The stored customer type codes, as calls and providers carry them (an order book's
// CustomerType, the offer search's CustomerKind argument). The customer box's own kinds are
// another coding; CustomerKindToCustomerType converts between them.
#pragma once

#include <cstdint>

namespace protCustomerType {

inline constexpr int32_t None = 0;
inline constexpr int32_t Touragency = 1;
inline constexpr int32_t CorporativeClient = 2;
inline constexpr int32_t PrivatePerson = 3;
inline constexpr int32_t Subagency = 4;

}  // namespace protCustomerType
