/*
 * Builds login documents from an alias and a password and verifies them against a stored password
 * hash. BuildLoginSecurity yields a document with a digest, DigestLoginSecurity converts one
 * holding a plain or hashed password, and VerifyLoginSecurity checks the digest and hands back the
 * alias. Both tests call InitializeLoginSecurity first.
 */
#include <gtest/gtest.h>

#include "runtime/pulXmlUtils.h"
#include "connection/rotConnectionConfiguration.h"
#include "connection/rotLoginSecurity.h"
#include "connection/rotSecurity.h"

TEST(LoginSecurity, BuildsDigestThatVerifies) {
  InitializeLoginSecurity();
  std::string doc = BuildLoginSecurity("Admin", "пароль");
  EXPECT_NE(doc.find("DigestPassword"), std::string::npos);
  EXPECT_EQ(doc.find("пароль"), std::string::npos);
  EXPECT_EQ(doc.find("PlainPassword"), std::string::npos);
  std::string alias;
  // The hash is made for "ADMIN" and the document for "Admin": alias case does not affect the
  // match, yet the alias comes back as typed. The case of the password does matter.
  std::string stored = MD5DigestToHex(ComputePasswordHash("ADMIN", "пароль"));
  EXPECT_TRUE(VerifyLoginSecurity(doc, stored, alias));
  EXPECT_EQ(alias, "Admin");
  EXPECT_FALSE(VerifyLoginSecurity(doc, MD5DigestToHex(ComputePasswordHash("admin", "Пароль")), alias));
  // A digest document passes unchanged.
  EXPECT_EQ(DigestLoginSecurity(doc), doc);
  bool registered = false;
  for (auto& r : RegisteredRemotingClasses()) registered |= r.Name == "Соединения с удаленными целевыми подсистемами REST";
  EXPECT_TRUE(registered);
}

TEST(LoginSecurity, HashedDocumentInPasswordFieldDoesNotLogIn) {
  InitializeLoginSecurity();
  std::string stored = MD5DigestToHex(ComputePasswordHash("admin", "secret"));
  std::string hashed = std::string("<Security xmlns=\"") + RESTAccessNamespace + "\" UserAlias=\"admin\"><HashPassword>" +
                       stored + "</HashPassword></Security>";
  std::string alias;
  // Digesting a hashed document on its own works (the server's own tools may do it) ...
  EXPECT_TRUE(VerifyLoginSecurity(DigestLoginSecurity(hashed), stored, alias));
  // ... but typed into the password field it is only text, not a way around the password.
  EXPECT_FALSE(VerifyLoginSecurity(BuildLoginSecurity("admin", hashed), stored, alias));
  // A document with PlainPassword is accepted in the password field, and its own alias counts:
  // "other" is passed, but the result matches the hash made for "admin".
  std::string plainDoc = std::string("<Security xmlns=\"") + RESTAccessNamespace +
                         "\" UserAlias=\"admin\"><PlainPassword>secret</PlainPassword></Security>";
  EXPECT_TRUE(VerifyLoginSecurity(BuildLoginSecurity("other", plainDoc), stored, alias));
  // An empty HashPassword falls back to PlainPassword.
  std::string emptyHash = std::string("<Security xmlns=\"") + RESTAccessNamespace +
                          "\" UserAlias=\"admin\"><HashPassword></HashPassword></Security>";
  // With no PlainPassword either, the password is the empty text.
  EXPECT_TRUE(VerifyLoginSecurity(DigestLoginSecurity(emptyHash), MD5DigestToHex(ComputePasswordHash("admin", "")), alias));
  EXPECT_THROW(DigestLoginSecurity("<NotSecurity/>"), Exception);
}
