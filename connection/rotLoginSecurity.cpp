/*
 * Builds, converts and checks the XML document that carries a login, using the REST access schema
 * to load and create it. On the client, BuildLoginSecurity puts alias and password into a document
 * and DigestLoginSecurity replaces the password by a nonce, a creation time and a digest. On the
 * server side, VerifyLoginSecurity computes the digest again from the stored hash, and
 * ReadLoginSecurity hands out the fields. They all reach the schema through RESTAccessEntity,
 * which sets up the shared entity list when it is still absent.
 */
#include "connection/rotLoginSecurity.h"

#include <memory>

#include "runtime/pulCodePage.h"
#include "runtime/pulXmlUtils.h"
#include "runtime/pulXmlValues.h"
#include "connection/rotConnectionConfiguration.h"
#include "connection/rotGuid.h"
#include "connection/rotSecurity.h"

namespace {

constexpr TGUID RESTRemotingClass = {0x1336E77E, 0xAB30, 0x4F27, {0x9D, 0x01, 0x1A, 0x50, 0xD8, 0xBC, 0xEC, 0x54}};

// Owned by this module between InitializeLoginSecurity and FinalizeLoginSecurity; not left to
// static destruction, which could run after the runtime's schema registry is gone.
TpulXSDResourceEntityList*& EntityList() {
  static TpulXSDResourceEntityList* list = nullptr;
  return list;
}

TpulXMLNode Child(const TpulXMLNode& Root, const char* Name) { return FindXMLChildElement(Root, Name, RESTAccessNamespace); }

} // namespace

void InitializeLoginSecurity() {
  auto& list = EntityList();
  // A repeated call does nothing, so RESTAccessEntity can call this each time and the remoting
  // class is registered once per initialization.
  if (list) return;
  list = new TpulXSDResourceEntityList(nullptr, "urn:schemas-velmarsoft-ru:rot-REST*");
  list->Add("RESTAccess", "Security", RESTAccessNamespace, "rotRESTAccessXSD");
  RegisterRemotingClass(RESTRemotingClass, false, true, "Соединения с удаленными целевыми подсистемами REST");
}

void FinalizeLoginSecurity() {
  UnregisterRemotingClass(RESTRemotingClass);
  delete EntityList();
  // With the pointer back at null, a later InitializeLoginSecurity builds the list again instead
  // of using the deleted one.
  EntityList() = nullptr;
}

TpulXSDResourceEntity& RESTAccessEntity() {
  InitializeLoginSecurity();
  return EntityList()->Find("RESTAccess");
}

Variant ComputePasswordHashVariant(const std::string& UserAlias, const std::string& Password) {
  auto h = ComputePasswordHash(UserAlias, Password);
  // The bounds are inclusive: 0 to 15 gives the 16 bytes of an MD5 digest.
  Variant a = VarArrayCreate({0, 15}, varByte);
  TVarArrayLockGuard g(a);
  std::copy(h.begin(), h.end(), g.Bytes());
  return a;
}

std::string BuildLoginSecurity(const std::string& UserAlias, const std::string& Password, int64_t ClockOffsetMs) {
  auto& entity = RESTAccessEntity();
  if (entity.IsValidText(Password)) {
    auto doc = entity.LoadDocument(Variant(Utf8ToWide(Password)), true);
    auto root = doc.DocumentElement();
    // On this path the alias inside the typed document counts and the UserAlias argument is not
    // used.
    if (root.LocalName() == "Security" && Child(root, "PlainPassword")) return DigestLoginSecurity(Password, ClockOffsetMs);
    // A hash or digest in the password field is not a password: it is sent as typed text.
  }
  auto doc = entity.CreateDocument("Security");
  auto root = doc.DocumentElement();
  WriteXMLString(root, "UserAlias", "", UserAlias, true);
  // The plain password is only an intermediate step: DigestLoginSecurity finds this element,
  // hashes it with the alias and removes it before the text is returned.
  AddXMLString(root, "PlainPassword", RESTAccessNamespace, Password);
  return DigestLoginSecurity(GetXMLDocumentText(doc), ClockOffsetMs);
}

std::string DigestLoginSecurity(const std::string& Text, int64_t ClockOffsetMs) {
  auto doc = RESTAccessEntity().LoadDocument(Variant(Utf8ToWide(Text)), true);
  auto root = doc.DocumentElement();
  // Tested first, so a document that already has a digest comes back unchanged, with its own nonce
  // and time.
  if (Child(root, "DigestPassword")) return Text;
  TPasswordDigest digest;
  auto hashNode = Child(root, "HashPassword");
  // A filled hash is used directly; an empty hash element is dropped and the hash is computed from
  // alias and password, a missing password counting as empty.
  if (hashNode && !hashNode.Text().empty()) {
    digest = ComputePasswordDigest(hashNode.Text(), ClockOffsetMs);
    RemoveXMLNode(hashNode);
  } else {
    if (hashNode) RemoveXMLNode(hashNode);
    std::string alias = ReadXMLString(root, "UserAlias", "", true, "");
    auto plain = Child(root, "PlainPassword");
    std::string password = plain ? plain.Text() : std::string();
    digest = ComputePasswordDigestFromHash(ComputePasswordHash(alias, password), ClockOffsetMs);
    if (plain) RemoveXMLNode(plain);
  }
  auto d = AddXMLChild(root, "DigestPassword", RESTAccessNamespace);
  WriteXMLString(d, "Nonce", "", digest.Nonce, true);
  WriteXMLString(d, "Created", "", digest.Created, true);
  WriteXMLString(d, "Digest", "", digest.Digest, true);
  return GetXMLDocumentText(doc);
}

bool VerifyLoginSecurity(const std::string& Text, const std::string& StoredHashText, std::string& UserAlias) {
  auto doc = RESTAccessEntity().LoadDocument(Variant(Utf8ToWide(Text)), true);
  auto root = doc.DocumentElement();
  // The alias is set before the digest is looked at, so the caller receives it even when the
  // result is false.
  UserAlias = ReadXMLString(root, "UserAlias", "", true, "");
  auto d = Child(root, "DigestPassword");
  if (!d) return false;
  std::string nonce = ReadXMLString(d, "Nonce", "", true, ""), created = ReadXMLString(d, "Created", "", true, "");
  // The letter case of StoredHashText does not matter, because ComputeDigestText lowers it, but
  // the document's digest must be lower-case hex to compare equal.
  return ComputeDigestText(nonce, created, StoredHashText) == ReadXMLString(d, "Digest", "", true, "");
}

void ReadLoginSecurity(const std::string& Text, std::string& UserAlias, std::string& Nonce, std::string& Created) {
  auto doc = RESTAccessEntity().LoadDocument(Variant(Utf8ToWide(Text)), true);
  auto root = doc.DocumentElement();
  UserAlias = ReadXMLString(root, "UserAlias", "", true, "");
  // Cleared so that the caller's earlier values do not survive a document without a digest.
  Nonce.clear();
  Created.clear();
  if (auto d = Child(root, "DigestPassword")) {
    Nonce = ReadXMLString(d, "Nonce", "", true, "");
    Created = ReadXMLString(d, "Created", "", true, "");
  }
}
