// The agency edition's reference-book module ("zepReferenceBookRemoteData"): the user accounts an
// agency tunes itself (of its touragency contract, its subagency card or its personal card) and the
// contact persons of a partner.
#pragma once

#include <span>

#include "protocol/protDescriptors.h"

namespace protZepReference {

inline constexpr char Module[] = "zepReferenceBookRemoteData";

// Field and parameter names, spelt as on the wire.
namespace Field {
inline constexpr char guid[] = "guid";
inline constexpr char name_multilanguage[] = "name_multilanguage";
inline constexpr char alias[] = "alias";
inline constexpr char passwordtext[] = "passwordtext";
inline constexpr char nameid[] = "nameid";
inline constexpr char disabled[] = "disabled";
inline constexpr char internetaccess[] = "internetaccess";
inline constexpr char AS_UserRole[] = "AS_UserRole";
inline constexpr char userguid[] = "userguid";
inline constexpr char roleguid[] = "roleguid";
inline constexpr char vko_User[] = "vko_User";
inline constexpr char UserGuid[] = "UserGuid";
inline constexpr char TouragencyContractId[] = "TouragencyContractId";
inline constexpr char SubagencyCardId[] = "SubagencyCardId";
inline constexpr char PersonalCardId[] = "PersonalCardId";
inline constexpr char TouragencyContactId[] = "TouragencyContactId";
inline constexpr char SubagencyContactId[] = "SubagencyContactId";
inline constexpr char CanTuneUser[] = "CanTuneUser";
inline constexpr char CanWalletPayment[] = "CanWalletPayment";
inline constexpr char PartnerId[] = "PartnerId";
inline constexpr char Id[] = "Id";
inline constexpr char shortname[] = "shortname";
inline constexpr char PositionId[] = "PositionId";
}  // namespace Field

// The password of a stored account as the lists show it: the password itself never leaves the
// server; a row saved with this text keeps the account's password.
inline constexpr char KeptPasswordText[] = "\x01\x01\x01\x01\x01\x01\x01\x01";

// The role every new user of a touragency, of a subagency gets (braced text as the roles keep it).
inline constexpr char TouragencyUserRoleGuid[] = "{8662BD07-6F3C-A941-8E3E-B37BB12D88DE}";
inline constexpr char SubagencyUserRoleGuid[] = "{0C8D3F98-32EC-4026-8643-3F4102C6AC6D}";

// The users of a touragency contract (parameter TouragencyContractId), of a subagency card
// (SubagencyCardId), of a personal card (PersonalCardId): the account, its roles and the agency's
// own values of it (vko_User: the owner, the contact person, CanTuneUser, CanWalletPayment).
extern const TprotProvider zep_TouragencyContractTuneUsers_View;
extern const TprotProvider zep_SubagencyCardTuneUsers_View;
extern const TprotProvider zep_PersonalCardTuneUsers_View;
// The contact persons of a partner (PartnerId): Id, shortname, name_multilanguage, PositionId.
extern const TprotProvider zep_PartnerContact_Load;

std::span<const TprotProvider* const> Providers();

}  // namespace protZepReference
