// The login security document sent with the session-open call: the user alias and a digest of
// the password hash in place of the password.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

class TpulXSDResourceEntity;

// The REST access schema entity (registered by InitializeLoginSecurity).
TpulXSDResourceEntity& RESTAccessEntity();
// Registers the schema entity list and the REST remoting target kind; FinalizeLoginSecurity undoes it.
void InitializeLoginSecurity();
void FinalizeLoginSecurity();

// The 16-byte password hash as a variant byte array.
Variant ComputePasswordHashVariant(const std::string& UserAlias, const std::string& Password);

// A new security document for the alias and password, the password already replaced by a digest.
// A password text that is itself a security document is taken only when it carries the plain
// password: a hash or digest in the password field never logs in without the password.
// ClockOffsetMs: the local clock minus the server's, taken off the document's creation time.
std::string BuildLoginSecurity(const std::string& UserAlias, const std::string& Password, int64_t ClockOffsetMs = 0);
// Replaces a plain or hashed password in a security document by a digest (a digest stays).
std::string DigestLoginSecurity(const std::string& Text, int64_t ClockOffsetMs = 0);
// The document's user alias, nonce and creation time (empty when it has no digest); raises for a
// text that is no security document.
void ReadLoginSecurity(const std::string& Text, std::string& UserAlias, std::string& Nonce, std::string& Created);

// The server's check of a digest document against the stored hash of the user's password.
bool VerifyLoginSecurity(const std::string& Text, const std::string& StoredHashText, std::string& UserAlias);
