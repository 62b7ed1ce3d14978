// The login security document sent with the session-open call: the user alias and a digest of
// the password hash in place of the password.
#pragma once

#include <string>

#include "Variant.h"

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
std::string BuildLoginSecurity(const std::string& UserAlias, const std::string& Password);
// Replaces a plain or hashed password in a security document by a digest (a digest stays).
std::string DigestLoginSecurity(const std::string& Text);

// The server's check of a digest document against the stored hash of the user's password.
bool VerifyLoginSecurity(const std::string& Text, const std::string& StoredHashText, std::string& UserAlias);
