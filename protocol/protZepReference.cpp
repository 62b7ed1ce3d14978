/*
 * Builds the constant descriptors of three providers of user accounts and one read-only provider
 * of contact persons. Field tables make datasets, nested datasets hang on a field by address, and
 * each provider joins its parameters, dataset and right. Providers() hands out the finished list.
 */
#include "protocol/protZepReference.h"

#include <array>

#include "protocol/protSecurity.h"

namespace protZepReference {
namespace {

using F = TprotFieldType;

// Both columns form the key, so one user may hold several roles, each once. The role is kept as
// braced text: 32 digits, 4 hyphens and 2 braces make 38 characters.
constexpr TprotField RoleFields[] = {{Field::userguid, F::Guid, 0, ffKey}, {Field::roleguid, F::String, 38, ffKey}};
constexpr TprotDataSet RoleSet{RoleFields};

constexpr TprotField TouragencyUserFields[] = {
    {Field::UserGuid, F::Guid, 0, ffKey}, {Field::TouragencyContractId, F::Integer}, {Field::TouragencyContactId, F::Integer},
    {Field::CanTuneUser, F::Boolean},     {Field::CanWalletPayment, F::Boolean}};
constexpr TprotDataSet TouragencyUserSet{TouragencyUserFields};
constexpr TprotField SubagencyUserFields[] = {
    {Field::UserGuid, F::Guid, 0, ffKey}, {Field::SubagencyCardId, F::Integer}, {Field::SubagencyContactId, F::Integer},
    {Field::CanTuneUser, F::Boolean},     {Field::CanWalletPayment, F::Boolean}};
constexpr TprotDataSet SubagencyUserSet{SubagencyUserFields};
// Unlike the two sets above, this one has no contact person column.
constexpr TprotField PersonalCardUserFields[] = {
    {Field::UserGuid, F::Guid, 0, ffKey}, {Field::PersonalCardId, F::Integer}, {Field::CanTuneUser, F::Boolean},
    {Field::CanWalletPayment, F::Boolean}};
constexpr TprotDataSet PersonalCardUserSet{PersonalCardUserFields};

// Shared by the three account providers, so a field added here appears in each of them. The roles
// travel inside the account's row as a nested dataset.
constexpr TprotField UserFields[] = {
    {Field::guid, F::Guid, 0, ffKey},     {Field::name_multilanguage, F::MLText, 255}, {Field::alias, F::String, 50},
    {Field::passwordtext, F::String, 255}, {Field::nameid, F::String, 255},             {Field::disabled, F::Boolean},
    {Field::internetaccess, F::Boolean},  {Field::AS_UserRole, F::DataSet, 0, 0, &RoleSet}};
// Copies the N shared fields and appends the nested vko_User at index N: the 8 fields above give
// 9, with vko_User at index 8. The result keeps the address of Agency, so the argument must be an
// object with static storage, not a temporary.
template <size_t N>
constexpr std::array<TprotField, N + 1> WithAgencyValues(const TprotField (&A)[N], const TprotDataSet& Agency) {
  std::array<TprotField, N + 1> Out{};
  for (size_t I = 0; I < N; ++I) Out[I] = A[I];
  Out[N] = {Field::vko_User, F::DataSet, 0, 0, &Agency};
  return Out;
}
// Named static arrays, because the datasets below refer to these elements and do not copy them.
constinit const auto TouragencyFields = WithAgencyValues(UserFields, TouragencyUserSet);
constinit const auto SubagencyFields = WithAgencyValues(UserFields, SubagencyUserSet);
constinit const auto PersonalCardFields = WithAgencyValues(UserFields, PersonalCardUserSet);
constexpr TprotDataSet TouragencySet{TouragencyFields};
constexpr TprotDataSet SubagencySet{SubagencyFields};
constexpr TprotDataSet PersonalCardSet{PersonalCardFields};

constexpr TprotParam TouragencyParams[] = {{Field::TouragencyContractId, F::Integer}};
constexpr TprotParam SubagencyParams[] = {{Field::SubagencyCardId, F::Integer}};
constexpr TprotParam PersonalCardParams[] = {{Field::PersonalCardId, F::Integer}};

// Id alone is the key; PartnerId is both a column here and the parameter that selects the partner.
constexpr TprotField ContactFields[] = {{Field::Id, F::Integer, 0, ffKey},
                                              {Field::PartnerId, F::Integer},
                                              {Field::shortname, F::String, 100},
                                              {Field::name_multilanguage, F::MLText, 100},
                                              {Field::PositionId, F::Integer}};
constexpr TprotDataSet ContactSet{ContactFields};
constexpr TprotParam ContactParams[] = {{Field::PartnerId, F::Integer}};

// Agency users only; the server keeps each to its own agency's accounts.
constexpr TprotRight AgencyRight =
    protChangeRight(protSecurity::adTuneUser.Name, protRightView, protRightAdd, protRightEdit, protRightDelete, rfDocument);

}  // namespace

// The three account providers differ in their name, parameter and nested vko_User set, and share
// the table name, flags and right. Being constant-initialized, they can be used by the start-up
// code of other source files.
constinit const TprotProvider zep_TouragencyContractTuneUsers_View{
    "zep_TouragencyContractTuneUsers_View", Module, "as_user", TouragencyParams, TouragencySet, 0, AgencyRight};
constinit const TprotProvider zep_SubagencyCardTuneUsers_View{
    "zep_SubagencyCardTuneUsers_View", Module, "as_user", SubagencyParams, SubagencySet, 0, AgencyRight};
constinit const TprotProvider zep_PersonalCardTuneUsers_View{
    "zep_PersonalCardTuneUsers_View", Module, "as_user", PersonalCardParams, PersonalCardSet, 0, AgencyRight};
constinit const TprotProvider zep_PartnerContact_Load{"zep_PartnerContact_Load", Module, "vkc_partnercontact", ContactParams,
                                                      ContactSet, pfReadOnly, protReadRight(nullptr, 0, rfDocument)};

namespace {
// Holds addresses, so callers get the same objects as the header declares. A new provider must be
// added here too, or Providers() will not report it.
constinit const TprotProvider* const AllProviders[] = {&zep_TouragencyContractTuneUsers_View, &zep_SubagencyCardTuneUsers_View,
                                                       &zep_PersonalCardTuneUsers_View, &zep_PartnerContact_Load};
}  // namespace

// The span views a static array, so it stays valid for the whole run and the caller frees nothing.
std::span<const TprotProvider* const> Providers() { return AllProviders; }

}  // namespace protZepReference
