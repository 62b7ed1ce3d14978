/*
 * Describes two queries over the demo hotels, the full list and the hotels of one city, and hands
 * both out through Providers(). The list carries change rights; the city query is read-only.
 */
#include "protocol/protTours.h"
#include "protocol/protSecurity.h"

namespace protTours {
namespace {

using F = TprotFieldType;

constexpr TprotField vkc_Hotel_ViewFields[] = {
    {Field::id, F::Integer, 0, ffKey},
    {Field::name, F::String, 255},
    {Field::city, F::String, 255},
    {Field::stars, F::Integer},
    {Field::price, F::Float},
};
constexpr TprotDataSet vkc_Hotel_ViewFieldsSet{vkc_Hotel_ViewFields};
// Same columns in the same order as the full list, so a row reads alike from either provider;
// change both tables together.
constexpr TprotField vkc_Hotel_ByCityFields[] = {
    {Field::id, F::Integer, 0, ffKey},
    {Field::name, F::String, 255},
    {Field::city, F::String, 255},
    {Field::stars, F::Integer},
    {Field::price, F::Float},
};
constexpr TprotDataSet vkc_Hotel_ByCityFieldsSet{vkc_Hotel_ByCityFields};

constexpr TprotParam vkc_Hotel_ByCityParams[] = {{Field::city, F::String}};

}  // namespace

// The header's earlier extern declaration gives this const object external linkage; without it,
// const would keep it private here.
constinit const TprotProvider vkc_Hotel_View{"vkc_Hotel_View", Module, "vkc_hotel", {}, vkc_Hotel_ViewFieldsSet, 0, protChangeRight(protSecurity::aeHotels.Name, 0, protRightAdd, protRightEdit, protRightDelete)};
constinit const TprotProvider vkc_Hotel_ByCity{"vkc_Hotel_ByCity", Module, "vkc_hotel", vkc_Hotel_ByCityParams, vkc_Hotel_ByCityFieldsSet, pfReadOnly};

namespace {
constinit const TprotProvider* const AllProviders[] = {
    &vkc_Hotel_View,
    &vkc_Hotel_ByCity,
};
}  // namespace

std::span<const TprotProvider* const> Providers() { return AllProviders; }

}  // namespace protTours
