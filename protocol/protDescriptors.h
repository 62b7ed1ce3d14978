// The shapes of the client–server contract: a server call (dispatch identifier, arguments, by-
// reference positions) and a provider (parameters, key, fields, nested datasets). Descriptors are
// constant data (constant-initialised, no start-up order), declared once in this folder and read
// by both the client's typed calls and the stand-in's handlers.
#pragma once

#include <cstdint>
#include <span>

// ---- rights ------------------------------------------------------------------------------------------

// What a caller must hold: a security object and its privilege; nullptr where nothing is asked
// beyond a valid session. Filled by the rights model; the contract only keeps the place.
struct TprotRight {
  const char* Object = nullptr;
  const char* Privilege = nullptr;
};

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
  pfAdminOnly = 2,  // users with all privileges only (until the rights model says more)
};

struct TprotProvider {
  const char* Name;
  const char* Module;  // the server module whose object serves it
  const char* Table;   // the table deltas are applied to (TABLE_NAME of its packets)
  std::span<const TprotParam> Params;
  TprotDataSet Rows;
  uint8_t Flags = 0;
  TprotRight ReadRight = {};
  TprotRight ChangeRight = {};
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
