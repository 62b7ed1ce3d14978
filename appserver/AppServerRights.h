// The stand-in's rights model. Users have roles; a role grants privileges (the client's bits:
// view 1, edit 2, add 4, delete 8, print 16, ...) on the security objects the client declares
// (protocol/protSecurity.h, one list for both sides); a role may grant all privileges (the
// administrator's). The session's privilege list is read at log-in and answered to the client,
// which shows its menus by it. Every provider and call declares the object and the privileges it
// needs, for reading and for each kind of change, in its descriptor in protocol/ (TprotRight);
// rules cover what declares nothing (lookups and read-only providers are read by every session,
// a provider that takes changes and declares none is changed by administrators only). A refused
// call answers "as_AccessDenied".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/protSecurity.h"
#include "connection/rotInterchange.h"

class TAppServerDatabase;
struct TAppServerProvider;
struct TAppServerSession;

struct TprotCall;

enum : uint32_t {
  AppServerRightView = protRightView,
  AppServerRightEdit = protRightEdit,
  AppServerRightAdd = protRightAdd,
  AppServerRightDelete = protRightDelete,
  AppServerRightPrint = protRightPrint,
  // No role grants it: what needs it is for administrators (all privileges) only.
  AppServerRightAdministrator = protRightAdministrator,
};

// The security object of that name (protSecurity.h), nullptr when there is none.
const TprotSecurityObject* FindAppServerSecurityObject(const std::string& Name);

// What a provider or call needs: privileges of Object for reading (and calling) and for each kind
// of change. Privileges 0: every session may; AppServerRightAdministrator: administrators only. A
// provider that takes no changes at all says so (ReadOnly).
struct TAppServerRight {
  std::string Object;
  uint32_t Read = 0;
  uint32_t Insert = 0, Modify = 0, Delete = 0;
  bool ReadOnly = false;
  // Business documents (order books, persons): read and changed only by employees of the
  // operator, by agency users and by private persons with a personal card, never by an account
  // that is none of them.
  bool Document = false;
  // Rows that belong to an agency: an agency user reaches its own agency's only.
  bool Owned = false;
  // Where the declaration comes from: "descriptor", or the rule that covers it; empty where a
  // provider that takes changes declares nothing.
  std::string Source;
};

// The declaration of a provider (its descriptor's, else the rule for its kind).
TAppServerRight AppServerProviderRight(const TAppServerProvider& Provider);
// The declaration of a call (its descriptor's); Source is empty when the call has no descriptor or
// its descriptor declares nothing: then only administrators may call it.
TAppServerRight AppServerCallRight(const TprotCall* Descriptor);

// Whether the session holds Privileges on Object (see TAppServerRight).
bool AppServerGranted(const TAppServerSession& Session, const std::string& Object, uint32_t Privileges);
// Raises as_AccessDenied unless the session may use the declaration for Privileges of it.
void CheckAppServerRight(const TAppServerSession* Session, const TAppServerRight& Right, uint32_t Privileges);

// A user's roles: the privileges they grant together, and whether one grants all.
struct TAppServerUserRights {
  bool AllPrivileges = false;
  TrotSecurityPrivileges Privileges; // one entry per object, the roles' bits joined
  int64_t PartnerId = 0;             // the agency an agency user works for; 0 none
  int64_t PersonalCardId = 0;        // the personal card a private person works under; 0 none
  bool Employee = false;             // the user is an active employee of the operator
};
TAppServerUserRights ReadAppServerUserRights(TAppServerDatabase& Db, int64_t UserId, const TGUID& UserGUID);

