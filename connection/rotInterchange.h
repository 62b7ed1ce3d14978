// Interchange records packed into variant byte arrays, named-value lists and key texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"

// A record's bytes end before its fields do, or a count does not fit the data.
class ErotInterchangeError : public Exception {
public:
  using Exception::Exception;
};

struct TrotFileVersion {
  uint16_t Major = 0, Minor = 0, Release = 0, Build = 0;
};

struct TrotClientInfo {
  std::string ComputerName, UserName, ApplicationName; // single-byte texts on the wire
  int32_t ConnectionType = 0;                          // only the low byte travels
  bool IsInternet = false;
  TrotFileVersion FileVersion;
  double FileDate = 0;
  int32_t Platform = 0, OSMajorVersion = 0, OSMinorVersion = 0, OSBuildNumber = 0;
  std::string OSName;
};

struct TrotServerInfo {
  std::string ServerName, ServerUserName; // wide
  double ServerTime = 0;
  uint8_t ServerFlag = 0;
  TrotFileVersion ServerVersion;
  double ServerFileDate = 0;
  int32_t ServerPlatform = 0, ServerOSMajorVersion = 0, ServerOSMinorVersion = 0, ServerOSBuildNumber = 0;
  std::string ServerOSName; // wide
};

struct TrotDatabaseSubsystemInfo {
  TGUID SubsystemGUID{};
  std::string SubsystemName;
  TrotFileVersion SubsystemVersion;
};

struct TrotDatabaseInfo {
  int32_t DatabaseId = 0;
  TGUID DatabaseGUID{};
  int32_t DatabaseVersion = 0;
  std::string DatabaseName; // wide
  std::string DatabaseServer;
  std::vector<TrotDatabaseSubsystemInfo> Subsystems;
};

struct TrotUserInfo {
  TGUID UserGUID{};
  Variant UserName, UserData;
  bool AllPrivileges = false;
};

struct TrotSessionInfo {
  int32_t SessionId = 0;
  TGUID SessionGUID{};
  TrotDatabaseInfo Database;
  TrotUserInfo User;
  int32_t UserLanguage = 0;
  double SessionTime = 0;
};

struct TrotRestrictedAccessInfo {
  std::string ServerName, DatabaseName; // wide
  Variant Reason;
  double BeginTime = 0, EndTime = 0;
  int32_t TimeLeft = 0;
  TGUID RestrictionGUID{};
  Variant RestrictionData;
  double RestrictionTime = 0;
};

struct TrotReceivedMessage {
  TGUID MessageGUID{}, SenderGUID{};
  Variant SenderInfo;
  TGUID KindGUID{};
  Variant Data;
};

using TrotAppliedTags = std::vector<TGUID>;

struct TrotLinkData {
  int32_t SessionId = 0;
  TGUID SessionGUID{}, RequestGUID{};
  TrotAppliedTags AppliedTags;
  std::vector<TrotReceivedMessage> Messages;
};

struct TrotSecurityPrivilege {
  TGUID ObjectGUID{};
  int32_t Rights = 0;
};
using TrotSecurityPrivileges = std::vector<TrotSecurityPrivilege>;

struct TrotUserProfile {
  TGUID ProfileGUID{};
  std::string ProfileName, ProfileText;
  bool ProfileFlag = false;
};
using TrotUserProfiles = std::vector<TrotUserProfile>;

struct TrotBlockerInfo {
  bool Exclusive = false;
  std::string ComputerName, ComputerLoginName, ApplicationName;
  std::string ServerName, UserName; // wide
  double LockTime = 0;
};
struct TrotBlockedResource {
  std::string Resource;
  std::vector<TrotBlockerInfo> Blockers;
};
using TrotBlockedInfo = std::vector<TrotBlockedResource>;

struct TrotPrintFolder {
  int32_t FolderId = 0, ParentFolderId = 0;
  TGUID FolderGUID{};
  Variant FolderName;
};
struct TrotPrintForm {
  int32_t FormId = 0, FolderId = 0;
  TGUID FormGUID{};
  Variant FormName;
  bool FormFlag = false;
  TGUID CategoryGUID{}, TechnologyGUID{};
  int32_t FormVersion = 0;
  double FormTime = 0;
  std::string FormDescription; // wide
  bool FormFlag2 = false, FormFlag3 = false;
};
struct TrotPrintTree {
  std::vector<TrotPrintFolder> Folders;
  std::vector<TrotPrintForm> Forms;
};

struct TrotLocalProviderSynchro {
  std::string ProviderName;
  Variant SyncVersion; // byte array (count 0 when none)
  int64_t SyncStamp = 0;
  int32_t SyncCount = 0;
  bool SyncFlag = false;
  Variant SyncKey;     // byte array
  Variant SyncParams;
};
using TrotLocalProviderSynchros = std::vector<TrotLocalProviderSynchro>;

// Writers return a one-dimensional byte array sized exactly for the fields; readers check every
// count and length against the bytes they get and raise ErotInterchangeError past the end.
#define ROT_RECORD_IO(Type, Name)                                                                                        \
  Variant Write##Name(const Type& Value);                                                                               \
  void Read##Name(const Variant& Data, Type& Value);
ROT_RECORD_IO(TrotClientInfo, ClientInfo)
ROT_RECORD_IO(TrotServerInfo, ServerInfo)
ROT_RECORD_IO(TrotSessionInfo, SessionInfo)
ROT_RECORD_IO(TrotRestrictedAccessInfo, RestrictedAccessInfo)
ROT_RECORD_IO(TrotReceivedMessage, ReceivedMessage)
ROT_RECORD_IO(TrotLinkData, LinkData)
ROT_RECORD_IO(TrotSecurityPrivileges, SecurityPrivileges)
ROT_RECORD_IO(TrotUserProfiles, UserProfiles)
ROT_RECORD_IO(TrotBlockedInfo, BlockedInfo)
ROT_RECORD_IO(TrotPrintTree, PrintTree)
ROT_RECORD_IO(TrotLocalProviderSynchros, LocalProviderSynchros)
#undef ROT_RECORD_IO

// Named-value lists: [[name bytes, value], ...]; names compared byte for byte.
int32_t FindNamedValue(const Variant& List, const std::string& Name);
Variant GetNamedValue(const Variant& List, const std::string& Name);
void AddNamedValue(Variant& List, const std::string& Name, const Variant& Value);
void SetNamedValue(Variant& List, const std::string& Name, const Variant& Value);
// The name of element Index as text (for servers walking a list).
std::string NamedValueName(const Variant& List, int32_t Index);

// Key texts of values and the keys filed under them.
std::string rotVarToKeyText(const Variant& Value);
std::string FormatNamedValueKey(const std::string& Name, const Variant& Value);
std::string FormatNamedValueKeyEx(const std::string& TableName, const std::string& ItemName, const Variant& Value);
std::string FormatPrintFormKey(int32_t Id);
std::string FormatPrintFolderKey(int32_t Id);
// A fresh GUID as 24 characters: Base64 grouping over the system's own file-name-safe alphabet.
std::string NewGUIDText();
int32_t SafeArrayElementCount(const Variant& Array);
