// The demo hotels' providers of the module "Tours".
#pragma once

#include <span>

#include "protocol/protDescriptors.h"

namespace protTours {

inline constexpr char Module[] = "Tours";

// Field and parameter names, spelt as on the wire.
namespace Field {
inline constexpr char city[] = "city";
inline constexpr char id[] = "id";
inline constexpr char name[] = "name";
inline constexpr char price[] = "price";
inline constexpr char stars[] = "stars";
}  // namespace Field

extern const TprotProvider vkc_Hotel_View;
extern const TprotProvider vkc_Hotel_ByCity;
// Every provider of the module, for the contract's module list.
std::span<const TprotProvider* const> Providers();

}  // namespace protTours
