// The shapes of the client–server contract: a server call (dispatch identifier, arguments, by-
// reference positions) and a provider (parameters, key, fields, nested datasets). Descriptors are
// constant data (constant-initialised, no start-up order), declared once in this folder and read
// by both the client's typed calls and the stand-in's handlers.
#pragma once

#include <cstdint>
#include <span>

// ---- rights ------------------------------------------------------------------------------------------

enum TprotRightFlag : uint8_t {
  rfDeclared = 1,  // the declaration is made (also where it asks for no more than a session)
  rfDocument = 2,  // business documents: read and changed by employees and agency users only
  rfOwned = 4,     // rows that belong to an agency: an agency user reaches its own agency's only
};

// What a caller must hold: privileges (protSecurity.h: view 1, edit 2, add 4, delete 8, print 16;
// protRightAdministrator for administrators only) of a security object (its name in protSecurity.h;
// nullptr: none), for reading (and calling) and for each kind of change. A call or provider
// declares it once here; the server enforces it from here.
struct TprotRight {
  const char* Object = nullptr;
  uint32_t Read = 0;
  uint32_t Insert = 0, Modify = 0, Delete = 0;
  uint8_t Flags = 0;
  constexpr bool Declared() const { return Flags & rfDeclared; }
  constexpr bool Document() const { return Flags & rfDocument; }
  constexpr bool Owned() const { return Flags & rfOwned; }
};

// Every session may (nothing asked beyond a valid session, or none for calls without one).
inline constexpr TprotRight protAnySession{nullptr, 0, 0, 0, 0, rfDeclared};
// Reading needs Read of Object; changes are none (or the provider is read-only).
constexpr TprotRight protReadRight(const char* Object, uint32_t Read, uint8_t Flags = 0) {
  return {Object, Read, 0, 0, 0, static_cast<uint8_t>(Flags | rfDeclared)};
}
// Reading and each kind of change need their privileges of Object.
constexpr TprotRight protChangeRight(const char* Object, uint32_t Read, uint32_t Insert, uint32_t Modify, uint32_t Delete,
                                     uint8_t Flags = 0) {
  return {Object, Read, Insert, Modify, Delete, static_cast<uint8_t>(Flags | rfDeclared)};
}

// ---- calls ----------------------------------------------------------------------------------------------

// What an argument's value may be. Null and Empty pass for any argument that is not Required (a
// by-reference argument's value on the way in is often none).
enum class TprotArgType : uint8_t {
  Any,       // whatever the handler reads itself
  LinkData,  // the session's link data (byte array)
  Integer,   // any integral variant
  Boolean,   // a Boolean (or an integral value)
  Double,    // a number
  DateTime,  // a date (or a number of days)
  Text,      // wide or ANSI text
  Guid,      // 16 bytes in memory order, or its braced text
  Bytes,     // a byte array
  Array,     // any array
};

enum TprotArgFlag : uint8_t {
  afByRef = 1,     // passed by reference: the handler answers its new value
  afRequired = 2,  // Null and Empty are refused
};

struct TprotArg {
  const char* Name;
  TprotArgType Type = TprotArgType::Any;
  uint8_t Flags = 0;
  constexpr bool ByRef() const { return Flags & afByRef; }
  constexpr bool Required() const { return Flags & afRequired; }
};

// The first argument of every link call: the session's link data, passed by reference (the answer
// carries the server's notifications back).
inline constexpr TprotArg protLinkArg{"LinkData", TprotArgType::LinkData, afByRef | afRequired};

// How a call stands to the caller's session.
enum class TprotSession : uint8_t {
  None,           // no session (log-in and what the log-in dialog asks before it)
  Link,           // the first argument is the link data; an unknown session is refused
  LinkKeepAlive,  // as Link, but a lost session is answered by link data telling so (ping, close)
};

struct TprotCall {
  const char* Module;  // the server module whose object answers it; "" for the root object
  int32_t DispID;
  const char* Name;
  TprotSession Session;
  std::span<const TprotArg> Args;  // in call order, the link data first for link calls
  TprotArgType Result = TprotArgType::Any;
  TprotRight Right = {};
};

// ---- providers ------------------------------------------------------------------------------------------

enum class TprotFieldType : uint8_t {
  String,    // text of Size bytes at least (longer values widen the column)
  Memo,      // text without a width
  Integer,   // 32-bit
  Largeint,  // 64-bit
  Boolean,
  Float,
  Currency,
  DateTime,  // days since 30 Dec 1899
  Blob,      // bytes
  Guid,      // braced text of 38 characters
  MLText,    // a multi-language value (a blob the client shows in one language); Size: its text width
  DataSet,   // nested rows, described by Nested
};

enum TprotFieldFlag : uint8_t {
  ffKey = 1,  // identifies a row (flagged in update, where and key)
};

struct TprotDataSet;

struct TprotField {
  const char* Name;
  TprotFieldType Type;
  int32_t Size = 0;
  uint8_t Flags = 0;
  const TprotDataSet* Nested = nullptr;  // DataSet fields
  // An Integer field that holds a code: the codes it may hold (empty: any 32-bit value).
  std::span<const int32_t> Codes = {};
  constexpr bool Key() const { return Flags & ffKey; }
};

struct TprotDataSet {
  std::span<const TprotField> Fields;
};

struct TprotParam {
  const char* Name;
  TprotFieldType Type;
};

enum TprotProviderFlag : uint8_t {
  pfReadOnly = 1,   // refuses deltas
  pfAdminOnly = 2,  // users with all privileges only
};

struct TprotProvider {
  const char* Name;
  const char* Module;  // the server module whose object serves it
  const char* Table;   // the table deltas are applied to (TABLE_NAME of its packets)
  std::span<const TprotParam> Params;
  TprotDataSet Rows;
  uint8_t Flags = 0;
  // Providers that take changes declare their right; read-only ones (and lookups) are read by
  // every session unless they declare more.
  TprotRight Right = {};
  constexpr bool ReadOnly() const { return Flags & pfReadOnly; }
  constexpr bool AdminOnly() const { return Flags & pfAdminOnly; }
};

// ---- modules -----------------------------------------------------------------------------------------------

// One server module of the contract: its calls and providers. ProtocolModules (protCatalog.h)
// lists them all; the stand-in's catalogue test walks that list.
struct TprotModule {
  const char* Name;  // "" for the root object's session interface
  std::span<const TprotCall* const> Calls;
  std::span<const TprotProvider* const> Providers;
};
