// The session interface of the server's root object: log-in and close, ping, the lists the log-in
// dialog shows, the clock, passwords, profiles, locks, the local database's exchange, the update
// check and the change-log switch.
#pragma once

#include "protocol/protDescriptors.h"
#include "protocol/protSecurity.h"

namespace protSession {

using A = TprotArg;
using T = TprotArgType;
// Short names for the flags in the third place of an argument entry; they keep the tables below
// readable.
inline constexpr uint8_t Ref = afByRef;
inline constexpr uint8_t Req = afRequired;
// A complete argument entry, not a flag. It stands first in the arguments of every call declared
// with TprotSession::Link or LinkKeepAlive, and calls declared with None do not have it; keep the
// two in step when adding a call.
inline constexpr TprotArg Link = protLinkArg;

// Each call is declared as an argument array followed by the descriptor that refers to it, so the
// array has to come first.
inline constexpr TprotArg GetLanguagesArgs[] = {{"DatabaseGUID", T::Guid}};
inline constexpr TprotCall GetLanguages{"", 302, "GetLanguages", TprotSession::None, GetLanguagesArgs, T::Array,
    protAnySession};

inline constexpr TprotArg GetUpgradePatchArgs[] = {{"ProgramName", T::Text}, {"Version", T::Bytes}, {"Language", T::Integer}};
// The result is Any because the answer holds either the files' bytes or part references in their
// place.
inline constexpr TprotCall GetUpgradePatch{"", 303, "GetUpgradePatch", TprotSession::None, GetUpgradePatchArgs, T::Any,
    protAnySession};

// A package larger than one answer is answered in parts: 303 gives the package's shape with a part
// reference [UpgradePartsMarker, size, stamp] in the place of each file's bytes, and the client
// reads each file by parts of at most UpgradePartSize bytes (341), then checks its length. The
// stamp names the file's state: a package replaced while it is read is refused, not mixed.
inline constexpr char UpgradePartsMarker[] = "{3F0B6C52-8E1D-4A77-B0C4-5D2E9A61F8B3}";
// 4 MiB, or 4194304 bytes. A file of 10 MiB takes three reads, at offsets 0, 4194304 and 8388608,
// the last one of 2097152 bytes.
inline constexpr int32_t UpgradePartSize = 4 * 1024 * 1024;
// All six arguments are required: there is no link to a session here, so every request must itself
// name the package, the file, its state and the range wanted. Stamp is the one from the part
// reference that call 303 answered.
inline constexpr TprotArg GetUpgradePatchPartArgs[] = {
    {"ProgramName", T::Text, Req}, {"Version", T::Bytes, Req}, {"FileName", T::Text, Req},
    {"Stamp", T::Text, Req},       {"Offset", T::Integer, Req}, {"Count", T::Integer, Req}};
inline constexpr TprotCall GetUpgradePatchPart{"", 341, "GetUpgradePatchPart", TprotSession::None, GetUpgradePatchPartArgs,
                                               T::Bytes, protAnySession};

inline constexpr TprotArg GetConnectionContextArgs[] = {{"ApplicationGUID", T::Guid}};
// Takes no link, so it can be called before a session is opened.
inline constexpr TprotCall GetConnectionContext{"", 304, "GetConnectionContext", TprotSession::None,
                                                GetConnectionContextArgs, T::Text, protAnySession};

// The by-reference entries carry the log-in's results back beside the Integer result. Language is
// one of them although it stands among the inputs, so the caller must pass a variable for it and
// be ready to find it changed.
inline constexpr TprotArg SessionOpenArgs[] = {
    {"Security", T::Text},            {"DatabaseGUID", T::Guid},        {"IgnoreRestriction", T::Boolean},
    {"Language", T::Integer, Ref},    {"ProfileGUID", T::Guid},         {"ClientInfo", T::Bytes},
    {"SessionTimeout", T::Integer},   {"RestrictedAccess", T::Any, Ref}, {"ServerTime", T::Any, Ref},
    {"ServerInfo", T::Any, Ref},      {"SessionInfo", T::Any, Ref},     {"SecurityPrivileges", T::Any, Ref},
    {"UserProfiles", T::Any, Ref},    {"Reserved", T::Any, Ref},        {"Languages", T::Any, Ref}};
inline constexpr TprotCall SessionOpen{"", 305, "SessionOpen", TprotSession::None, SessionOpenArgs, T::Integer,
    protAnySession};

// Shared by SessionClose and Ping; an argument added here changes both calls.
inline constexpr TprotArg LinkOnlyArgs[] = {Link};
inline constexpr TprotCall SessionClose{"", 306, "SessionClose", TprotSession::LinkKeepAlive, LinkOnlyArgs, T::Any,
    protAnySession};

// Takes neither a link nor arguments, so a client can ask for the databases before it has chosen
// one to log in to.
inline constexpr TprotCall GetDatabases{"", 307, "GetDatabases", TprotSession::None, {}, T::Array, protAnySession};

inline constexpr TprotArg GetUserProfileNamesArgs[] = {{"DatabaseGUID", T::Guid}, {"UserAlias", T::Text}};
// Identifies the user by database and alias instead of a link, which lets the profile names be
// listed before log-in.
inline constexpr TprotCall GetUserProfileNames{"", 308, "GetUserProfileNames", TprotSession::None,
                                               GetUserProfileNamesArgs, T::Array, protAnySession};

inline constexpr TprotCall Ping{"", 309, "Ping", TprotSession::LinkKeepAlive, LinkOnlyArgs, T::Any, protAnySession};

// The user is named by database and alias, since no session is involved. Both passwords travel as
// Bytes, unlike the alias, which is Text.
inline constexpr TprotArg ChangeUserPasswordArgs[] = {
    {"DatabaseGUID", T::Guid}, {"UserAlias", T::Text}, {"OldPassword", T::Bytes}, {"NewPassword", T::Bytes}};
inline constexpr TprotCall ChangeUserPassword{"", 310, "ChangeUserPassword", TprotSession::None, ChangeUserPasswordArgs,
                                              T::Boolean, protAnySession};

// LockRecords and LockResources: the lock text, what to lock, exclusive, the lock's GUID (in and
// out) and the blocked information (out).
inline constexpr TprotArg LockRecordsArgs[] = {Link, {"Text", T::Text}, {"RecordKey", T::Text}, {"Exclusive", T::Boolean},
                                               {"LockGUID", T::Guid, Ref}, {"BlockedInfo", T::Any, Ref}};
inline constexpr TprotCall LockRecords{"", 311, "LockRecords", TprotSession::Link, LockRecordsArgs, T::Boolean,
    protAnySession};

// LockGUID is passed by value here: it is the GUID that LockRecords and LockResources hand back by
// reference, so the client has to keep it until it releases the lock.
inline constexpr TprotArg ReleaseLocksArgs[] = {Link, {"LockGUID", T::Guid}};
inline constexpr TprotCall ReleaseLocks{"", 312, "ReleaseLocks", TprotSession::Link, ReleaseLocksArgs, T::Any,
    protAnySession};

// Shared by LoadProfile, DeleteProfile and SetDefaultProfile, which need nothing but the profile's
// GUID; a change here reaches all three.
inline constexpr TprotArg ProfileArgs[] = {Link, {"ProfileGUID", T::Guid}};
inline constexpr TprotCall LoadProfile{"", 313, "LoadProfile", TprotSession::Link, ProfileArgs, T::Text,
    protAnySession};
inline constexpr TprotArg SaveProfileArgs[] = {Link, {"ProfileGUID", T::Guid}, {"Name", T::Text}, {"Text", T::Text}};
inline constexpr TprotCall SaveProfile{"", 314, "SaveProfile", TprotSession::Link, SaveProfileArgs, T::Any,
    protAnySession};
// Unlike SaveProfile, this takes no profile GUID: the call's Guid result supplies it. The two
// texts keep the order of SaveProfile, and the user's GUID comes last.
inline constexpr TprotArg CreateProfileArgs[] = {Link, {"Name", T::Text}, {"Text", T::Text}, {"UserGUID", T::Guid}};
inline constexpr TprotCall CreateProfile{"", 315, "CreateProfile", TprotSession::Link, CreateProfileArgs, T::Guid,
    protAnySession};
inline constexpr TprotCall DeleteProfile{"", 316, "DeleteProfile", TprotSession::Link, ProfileArgs, T::Any,
    protAnySession};
inline constexpr TprotCall SetDefaultProfile{"", 317, "SetDefaultProfile", TprotSession::Link, ProfileArgs, T::Any,
    protAnySession};
inline constexpr TprotArg SaveSharedProfileArgs[] = {Link, {"Text", T::Text}};
// No security object is named, only the administrator bit, which no role grants. The other profile
// calls are open to any session.
inline constexpr TprotCall SaveSharedProfile{"", 318, "SaveSharedProfile", TprotSession::Link, SaveSharedProfileArgs, T::Any,
    protReadRight(nullptr, protRightAdministrator)};

// Gives the clock without a session; SessionOpen also returns a ServerTime with its other results.
inline constexpr TprotCall GetServerTime{"", 319, "GetServerTime", TprotSession::None, {}, T::DateTime, protAnySession};

// Differs from LockRecordsArgs only in the third entry, where an Any value takes the place of the
// text key, so the two calls cannot share one array.
inline constexpr TprotArg LockResourcesArgs[] = {Link, {"Text", T::Text}, {"Resources", T::Any}, {"Exclusive", T::Boolean},
                                                 {"LockGUID", T::Guid, Ref}, {"BlockedInfo", T::Any, Ref}};
inline constexpr TprotCall LockResources{"", 320, "LockResources", TprotSession::Link, LockResourcesArgs, T::Boolean,
    protAnySession};

// Stamp and Items go both ways: the values the client passes are replaced by those the server
// gives back.
inline constexpr TprotArg SynchronizeLocalProvidersArgs[] = {
    Link, {"ConnectionName", T::Text}, {"StorageGUID", T::Guid}, {"Stamp", T::Integer, Ref}, {"Items", T::Bytes, Ref}};
inline constexpr TprotCall SynchronizeLocalProviders{"", 333, "SynchronizeLocalProviders", TprotSession::Link,
                                                     SynchronizeLocalProvidersArgs, T::Any, protAnySession};

// Only the object's name must be given. Asking for the state is open to any session, while
// changing it through call 337 is guarded.
inline constexpr TprotArg IsTransactionLogEnabledArgs[] = {Link, {"ObjectName", T::Text, Req}, {"Flag", T::Boolean}};
inline constexpr TprotCall IsTransactionLogEnabled{"", 336, "IsTransactionLogEnabled", TprotSession::Link,
                                                   IsTransactionLogEnabledArgs, T::Boolean, protAnySession};
// The order the server's method gives: object name, flag, the caller's value, enabled.
inline constexpr TprotArg SetTransactionLogEnabledArgs[] = {
    Link, {"ObjectName", T::Text, Req}, {"Flag", T::Boolean}, {"Value", T::Any}, {"Enabled", T::Boolean, Req}};
// The view bit is enough because asLogObject itself stands for changing the list of logged
// objects. Taking the name from that constant keeps this guard and the granted object the same.
inline constexpr TprotCall SetTransactionLogEnabled{"", 337, "SetTransactionLogEnabled", TprotSession::Link,
                                                    SetTransactionLogEnabledArgs, T::Any,
    protReadRight(protSecurity::asLogObject.Name, protRightView)};

// Differs from the other lock calls: the result is an Integer instead of a Boolean, LockableKeys
// comes back beside BlockedInfo, and OperationGUID is passed by value, so no GUID is returned
// through it.
inline constexpr TprotArg LockKeysArgs[] = {
    Link, {"LockKeysProvider", T::Text}, {"TableName", T::Text}, {"Keys", T::Any}, {"Flag1", T::Boolean},
    {"Flag2", T::Boolean}, {"OperationGUID", T::Guid}, {"LockableKeys", T::Any, Ref}, {"BlockedInfo", T::Any, Ref}};
inline constexpr TprotCall LockKeys{"", 338, "LockKeys", TprotSession::Link, LockKeysArgs, T::Integer, protAnySession};

// The confirmation sends back what the restore request answered, in the same order.
inline constexpr TprotArg RestorePasswordArgs[] = {
    {"DatabaseGUID", T::Guid}, {"UserAlias", T::Text}, {"Contact", T::Text}, {"Value1", T::Any}, {"Value2", T::Any},
    {"Value3", T::Any},        {"Value4", T::Any},     {"Value5", T::Any},   {"Value6", T::Any},  {"Value7", T::Any}};
// Second step of the restore, although its number is the lower one: call 340 has to come first to
// supply the values.
inline constexpr TprotCall RestorePassword{"", 339, "RestorePassword", TprotSession::None, RestorePasswordArgs, T::Boolean,
    protAnySession};
// Contact and the seven values are by reference here and by value in RestorePasswordArgs. The
// first ten entries of both arrays must stay aligned: Value3, for instance, is the sixth in each.
// Language is placed last so that it does not shift them.
inline constexpr TprotArg RequestPasswordRestoreArgs[] = {
    {"DatabaseGUID", T::Guid}, {"UserAlias", T::Text}, {"Contact", T::Text, Ref}, {"Value1", T::Any, Ref},
    {"Value2", T::Any, Ref},   {"Value3", T::Any, Ref}, {"Value4", T::Any, Ref},  {"Value5", T::Any, Ref},
    {"Value6", T::Any, Ref},   {"Value7", T::Any, Ref}, {"Language", T::Integer}};
inline constexpr TprotCall RequestPasswordRestore{"", 340, "RequestPasswordRestore", TprotSession::None,
                                                  RequestPasswordRestoreArgs, T::Boolean, protAnySession};

}  // namespace protSession
