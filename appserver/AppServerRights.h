// The stand-in's rights model. Users have roles; a role grants privileges (the client's bits:
// view 1, edit 2, add 4, delete 8, print 16, ...) on security objects, which the client declares
// by GUID (the framework's administration objects, the tourism and tour-operator modules'); a role
// may grant all privileges (the administrator's). The session's privilege list is read at log-in
// and answered to the client, which shows its menus by it. Every provider and call declares the
// object and the privileges it needs, for reading and for each kind of change, in the one table of
// AppServerRights.cpp; a refused call answers "as_AccessDenied".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "connection/rotInterchange.h"

class TAppServerDatabase;
struct TAppServerProvider;
struct TAppServerSession;

enum : uint32_t {
  AppServerRightView = 1,
  AppServerRightEdit = 2,
  AppServerRightAdd = 4,
  AppServerRightDelete = 8,
  AppServerRightPrint = 16,
  // No role grants it: what needs it is for administrators (all privileges) only.
  AppServerRightAdministrator = 0x80000000u,
};

// A security object the stand-in grants privileges on.
struct TAppServerSecurityObject {
  const char* Name;
  const char* GUID; // braced, upper-case, as the client declares it
  const char* Caption;
};
const std::vector<TAppServerSecurityObject>& AppServerSecurityObjects();
const TAppServerSecurityObject* FindAppServerSecurityObject(const std::string& Name);

// What a provider or call needs: privileges of Object for reading (and calling) and for each kind
// of change. Privileges 0: every session may; AppServerRightAdministrator: administrators only. A
// provider that takes no changes at all says so (ReadOnly).
struct TAppServerRight {
  std::string Object;
  uint32_t Read = 0;
  uint32_t Insert = 0, Modify = 0, Delete = 0;
  bool ReadOnly = false;
  // Business documents (order books, persons): read and changed only by employees of the
  // operator and by agency users, never by an account that is neither.
  bool Document = false;
  // Rows that belong to an agency: an agency user reaches its own agency's only.
  bool Owned = false;
  // Where the declaration comes from: the provider's name in the table, or the rule that covers it.
  std::string Source;
};

// The declaration of a provider (by the table, else by the rule for its kind).
TAppServerRight AppServerProviderRight(const TAppServerProvider& Provider);
// The declaration of a call of a module ("" the session's root object); Source is empty when the
// table declares none (then only administrators may call it).
TAppServerRight AppServerCallRight(const std::string& Module, int32_t DispID);

// Whether the session holds Privileges on Object (see TAppServerRight).
bool AppServerGranted(const TAppServerSession& Session, const std::string& Object, uint32_t Privileges);
// Raises as_AccessDenied unless the session may use the declaration for Privileges of it.
void CheckAppServerRight(const TAppServerSession* Session, const TAppServerRight& Right, uint32_t Privileges);

// A user's roles: the privileges they grant together, and whether one grants all.
struct TAppServerUserRights {
  bool AllPrivileges = false;
  TrotSecurityPrivileges Privileges; // one entry per object, the roles' bits joined
  int64_t PartnerId = 0;             // the agency an agency user works for; 0 none
  bool Employee = false;             // the user is an active employee of the operator
};
TAppServerUserRights ReadAppServerUserRights(TAppServerDatabase& Db, int64_t UserId, const TGUID& UserGUID);

