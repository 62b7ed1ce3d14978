// Log-in on the stand-in server: the users table, the digest security document, the replay guard
// of its nonces, the clock check, the administrator's access restriction and password changes.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "appserver/AppServerCalls.h"
#include "appserver/AppServerLoginGuard.h"
#include "appserver/AppServerSession.h"
#include "runtime/Variant.h"
#include "connection/rotInterchange.h"

class TAppServer;

// A user as the log-in sees it.
struct TAppServerUser {
  int64_t Id = 0;
  TGUID GUID{};
  std::string Alias, Name, PasswordHash, PasswordKey, Contact;
  bool Active = true;
  bool InternetForbidden = false;
  bool MustChangePassword = false;
  bool MayIgnoreRestriction = false;
  bool AllPrivileges = false;
};

class TAppServerLogins {
public:
  explicit TAppServerLogins(TAppServer& Server);
  // Creates the log-in's tables (and the user columns a database of an older server lacks).
  void CreateTables();

  // Call 305; the by-reference arguments are answered.
  int32_t Open(TAppServerCall& Call);
  // Call 310: the current and new credentials, packed as the client stores them. Only a link with
  // a session of the user, or the restore's temporary password, may change it; failures count as
  // failed log-ins, and the new password must meet the policy (else raises its rule).
  bool ChangePassword(TAppServerCall& Call, const std::string& Alias, const Variant& Current, const Variant& New);
  // The delays after failed log-ins (tests set its clock).
  TAppServerLoginGuard& Guard() { return FGuard; }
  // Calls 340 and 339: a request for a user whose contact matches answers a one-time token; the
  // confirmation that brings it back sends a temporary password to the contact (the server's
  // outbox), which logs in beside the user's own and must then be changed.
  bool RequestRestore(TAppServerCall& Call);
  bool ConfirmRestore(TAppServerCall& Call);

  std::optional<TAppServerUser> FindUser(const std::string& Alias);
  // Sets a user's password (stored as the log-in hash), for the administrator and the tests.
  void SetPassword(int64_t UserId, const std::string& Alias, const std::string& Password, bool MustChange);

  // The administrator's restriction of access to the database: null when there is none, else the
  // packed restricted-access information.
  Variant CurrentRestriction();
  // Records that the session now knows the restriction state; true when that is news to it.
  bool RestrictionChanged(TAppServerSession& Session, bool Restricted);

private:
  // The hash of a restore request's temporary password that is still valid; empty when none.
  std::string TemporaryHash(int64_t UserId);
  std::string TemporaryKey(int64_t UserId);
  // The user's employee has left (Fired); false for a user who is no employee.
  bool EmployeeFired(const TGUID& UserGUID);
  bool TakeNonce(const std::string& Nonce, double Created, int32_t& Answer);
  TAppServer& FServer;
  TAppServerLoginGuard FGuard;
  std::mutex FLock;
  // Documents created before this moment are refused: their nonces may have been taken before
  // the server kept them (the nonce store of this database began here).
  double FHorizon = 0;
};

// The password policy's refusal of a new password; empty when it is acceptable.
std::string PasswordPolicyRefusal(const std::string& Password, size_t MinLength);

// A document is taken only while its creation time is within the tolerance of the server's clock,
// and only after the moment from which the database keeps every nonce it took (the horizon).
bool LoginCreatedInTime(double Created, double Now, double Tolerance, double Horizon);

// A UTC date-time from the security document's creation text; false when it is none.
bool ParseLoginCreated(const std::string& Text, double& Value);
