// The framework's reference lists, the users and the administration views: roles, jobs, the user
// accounts, the session look-up, time zones, scheduled jobs, the change log, the
// data languages, remote systems and REST subsystems. Each provider's
// field names are constants of its namespace, spelt as on the wire.
#pragma once

#include "protocol/protDescriptors.h"
#include "protocol/protSecurity.h"

namespace protAdmin {

using F = TprotFieldType;

// ---- roles (the reference list "AS_Role_LookupEx" and the administration's "AS_Role_View") ------
namespace Role {
inline constexpr char id[] = "id";
inline constexpr char guid[] = "guid";
inline constexpr char shortname[] = "shortname";
inline constexpr char name_multilanguage[] = "name_multilanguage";
inline constexpr char externalowned[] = "externalowned";
inline constexpr TprotField Fields[] = {
    {id, F::Integer, 0, ffKey}, {guid, F::String, 255}, {shortname, F::String, 255},
    {name_multilanguage, F::MLText, 100}, {externalowned, F::Boolean}};
}  // namespace Role
inline constexpr TprotProvider AS_Role_LookupEx{"AS_Role_LookupEx", "Common", "as_role", {}, {Role::Fields}};
inline constexpr TprotProvider AS_Role_View{"AS_Role_View", "Admin", "as_role", {}, {Role::Fields}, pfAdminOnly,
    protChangeRight(protSecurity::aeRole.Name, protRightView, protRightAdd, protRightEdit, protRightDelete)};

// ---- jobs (the reference list) -----------------------------------------------------------------------
namespace Job {
inline constexpr char id[] = "id";
inline constexpr char shortname[] = "shortname";
inline constexpr char name_multilanguage[] = "name_multilanguage";
inline constexpr char inactive[] = "inactive";
inline constexpr TprotField Fields[] = {
    {id, F::Integer, 0, ffKey}, {shortname, F::String, 255}, {name_multilanguage, F::MLText, 100}, {inactive, F::Boolean}};
}  // namespace Job
inline constexpr TprotProvider AS_Job_LookupEx{"AS_Job_LookupEx", "Common", "as_job", {}, {Job::Fields}};

// ---- user accounts ------------------------------------------------------------------------------------
// Administrators read every column; every other session the names only (the others Null).
namespace User {
inline constexpr char id[] = "id";
inline constexpr char guid[] = "guid";
inline constexpr char alias[] = "alias";
inline constexpr char name[] = "name";
inline constexpr char active[] = "active";
inline constexpr char name_multilanguage[] = "name_multilanguage";
inline constexpr char description_multilanguage[] = "description_multilanguage";
inline constexpr char internetaccess[] = "internetaccess";
inline constexpr char disabled[] = "disabled";
inline constexpr char issystem[] = "issystem";
inline constexpr TprotField Fields[] = {
    {id, F::Integer, 0, ffKey},       {guid, F::String, 255},  {alias, F::String, 255},
    {name, F::String, 255},           {active, F::Boolean},    {name_multilanguage, F::MLText, 100},
    {description_multilanguage, F::MLText, 255}, {internetaccess, F::Integer}, {disabled, F::Integer},
    {issystem, F::Integer}};
// Search values: "_" and "%" are patterns of alias and name; an absent value matches all.
inline constexpr char UserAlias[] = "UserAlias";
inline constexpr char UserName[] = "UserName";
inline constexpr char UserDisabled[] = "UserDisabled";
inline constexpr char InternetAccess[] = "InternetAccess";
inline constexpr char RowCount[] = "RowCount";
inline constexpr TprotParam Params[] = {{guid, F::String},           {UserAlias, F::String},     {UserName, F::String},
                                        {UserDisabled, F::Boolean}, {InternetAccess, F::Boolean}, {RowCount, F::Integer}};
}  // namespace User
inline constexpr TprotProvider AS_User_View{"AS_User_View", "Users", "as_user", User::Params, {User::Fields},
                                            pfReadOnly | pfAdminOnly,
    protReadRight(protSecurity::aeUser.Name, protRightView)};

// ---- the session look-up (what the print look-up of the same name gives) -------------------------------
namespace SessionLookup {
inline constexpr char keyname[] = "keyname";
inline constexpr char value[] = "value";
inline constexpr TprotField Fields[] = {{keyname, F::String, 255, ffKey}, {value, F::String, 255}};
}  // namespace SessionLookup
inline constexpr TprotProvider AS_Session_Lookup{"AS_Session_Lookup", "Users", "", {}, {SessionLookup::Fields}, pfReadOnly,
    protAnySession};

// ---- administration ---------------------------------------------------------------------------------------
namespace Timezone {
inline constexpr char id[] = "id";
inline constexpr char guid[] = "guid";
inline constexpr char name_multilanguage[] = "name_multilanguage";
inline constexpr char utcoffset[] = "utcoffset";
inline constexpr char hasdst[] = "hasdst";
inline constexpr TprotField Fields[] = {{id, F::Integer, 0, ffKey}, {guid, F::String, 255}, {name_multilanguage, F::MLText, 100},
                                        {utcoffset, F::Integer}, {hasdst, F::Boolean}};
}  // namespace Timezone
// The reference every session reads to turn orders' local times into UTC: a zone by its GUID, its
// bias (UTC = local time + bias, minutes) and its summer-time rules from their first year on.
namespace TimezoneLookup {
inline constexpr char bias[] = "bias";
inline constexpr char Inactive[] = "Inactive";
inline constexpr char as_timezonedst[] = "as_timezonedst";
inline constexpr TprotField RuleFields[] = {
    {"beginyear", F::Integer},     {"standarddate", F::DateTime}, {"standardmonth", F::Integer},
    {"standardweek", F::Integer},  {"standardday", F::Integer},   {"standardtime", F::DateTime},
    {"standardbias", F::Integer},  {"daylightdate", F::DateTime}, {"daylightmonth", F::Integer},
    {"daylightweek", F::Integer},  {"daylightday", F::Integer},   {"daylighttime", F::DateTime},
    {"daylightbias", F::Integer}};
inline constexpr TprotDataSet Rules{RuleFields};
inline constexpr TprotField Fields[] = {{Timezone::id, F::Integer},
                                        {Timezone::guid, F::String, 38, ffKey},
                                        {Timezone::name_multilanguage, F::MLText, 100},
                                        {bias, F::Integer},
                                        {Inactive, F::Boolean},
                                        {as_timezonedst, F::DataSet, 0, 0, &Rules}};
}  // namespace TimezoneLookup
inline constexpr TprotProvider AS_Timezone_LookupEx{"AS_Timezone_LookupEx", "Admin", "as_timezone", {}, {TimezoneLookup::Fields},
                                                    pfReadOnly};
inline constexpr TprotProvider AS_Timezone_View{"AS_Timezone_View", "Admin", "as_timezone", {}, {Timezone::Fields}, pfAdminOnly,
    protChangeRight(protSecurity::aeTimezone.Name, protRightView, protRightAdd, protRightEdit, protRightDelete)};

namespace SchedJob {
inline constexpr char id[] = "id";
inline constexpr char name[] = "name";
inline constexpr char schedule[] = "schedule";
inline constexpr char active[] = "active";
inline constexpr TprotField Fields[] = {{id, F::Integer, 0, ffKey}, {name, F::String, 255}, {schedule, F::String, 255},
                                        {active, F::Boolean}};
}  // namespace SchedJob
inline constexpr TprotProvider AS_Job_View{"AS_Job_View", "Admin", "as_schedjob", {}, {SchedJob::Fields}, pfAdminOnly,
    protChangeRight(protSecurity::aeJob.Name, protRightView, protRightAdd, protRightEdit, protRightDelete)};

// The objects whose changes are logged; switched through the session's call, not by saves.
namespace LogObject {
inline constexpr char objectname[] = "objectname";
inline constexpr char enabled[] = "enabled";
inline constexpr TprotField Fields[] = {{objectname, F::String, 255, ffKey}, {enabled, F::Integer}};
}  // namespace LogObject
inline constexpr TprotProvider AS_LogObject_View{"AS_LogObject_View", "Admin", "as_translog", {}, {LogObject::Fields},
                                                 pfReadOnly | pfAdminOnly,
    protReadRight(protSecurity::asLogObject.Name, protRightView)};

// The log of one object (objectname), of one record of it (recordkey too), or all of it.
namespace TransactionLog {
inline constexpr char id[] = "id";
inline constexpr char objectname[] = "objectname";
inline constexpr char recordkey[] = "recordkey";
inline constexpr char operation[] = "operation";
inline constexpr char changetime[] = "changetime";
inline constexpr char username[] = "username";
inline constexpr char changes[] = "changes";
inline constexpr char operationname[] = "operationname";
inline constexpr TprotField Fields[] = {{id, F::Integer, 0, ffKey}, {objectname, F::String, 255}, {recordkey, F::String, 255},
                                        {operation, F::Integer},     {changetime, F::String, 255}, {username, F::String, 255},
                                        {changes, F::String, 255},   {operationname, F::String, 255}};
inline constexpr TprotParam Params[] = {{objectname, F::String}, {recordkey, F::String}};
}  // namespace TransactionLog
inline constexpr TprotProvider AS_TransactionLog_View{"AS_TransactionLog_View", "Admin", "as_changelog", TransactionLog::Params,
                                                      {TransactionLog::Fields}, pfReadOnly | pfAdminOnly,
    protReadRight(protSecurity::asLogView.Name, protRightView)};

// ---- the server's data languages, remote systems and REST subsystems ("AdminSystems") --------------
namespace Language {
inline constexpr char id[] = "id";
inline constexpr char guid[] = "guid";
inline constexpr char code[] = "code";
inline constexpr char name_multilanguage[] = "name_multilanguage";
inline constexpr char active[] = "active";
inline constexpr TprotField Fields[] = {{id, F::Integer, 0, ffKey}, {guid, F::String, 255}, {code, F::String, 255},
                                        {name_multilanguage, F::MLText, 100}, {active, F::Boolean}};
}  // namespace Language
inline constexpr TprotProvider AS_Language_View{"AS_Language_View", "AdminSystems", "as_language", {}, {Language::Fields},
                                                pfAdminOnly,
    protChangeRight(protSecurity::aeLanguage.Name, protRightView, protRightAdd, protRightEdit, protRightDelete)};

namespace Remoting {
inline constexpr char id[] = "id";
inline constexpr char guid[] = "guid";
inline constexpr char shortname[] = "shortname";
inline constexpr char name[] = "name";
inline constexpr char active[] = "active";
inline constexpr char allowincoming[] = "allowincoming";
inline constexpr char allowoutgoing[] = "allowoutgoing";
inline constexpr TprotField Fields[] = {{id, F::Integer, 0, ffKey}, {guid, F::String, 255},      {shortname, F::String, 255},
                                        {name, F::String, 255},     {active, F::Boolean},        {allowincoming, F::Boolean},
                                        {allowoutgoing, F::Boolean}};
}  // namespace Remoting
inline constexpr TprotProvider AS_Remoting_View{"AS_Remoting_View", "AdminSystems", "as_remoting", {}, {Remoting::Fields},
                                                pfAdminOnly,
    protChangeRight(protSecurity::aeRemoting.Name, protRightView, protRightAdd, protRightEdit, protRightDelete)};
// The remote systems as every session reads them (the session's remoting lookup, kept in its local
// database): a system by its GUID, its kind (the class of its exchange), the version of the messages
// it is sent, and whether it is on and which way messages travel.
namespace RemotingLookup {
inline constexpr char RemotingClsId[] = "RemotingClsId";
inline constexpr char outgoingversion[] = "outgoingversion";
inline constexpr TprotField Fields[] = {{Remoting::guid, F::String, 38, ffKey}, {Remoting::shortname, F::String, 255},
                                        {Remoting::name, F::String, 255},       {RemotingClsId, F::String, 38},
                                        {outgoingversion, F::Integer},          {Remoting::active, F::Boolean},
                                        {Remoting::allowincoming, F::Boolean},  {Remoting::allowoutgoing, F::Boolean}};
}  // namespace RemotingLookup
inline constexpr TprotProvider AS_Remoting_Lookup{"AS_Remoting_Lookup", "AdminSystems", "as_remoting", {},
                                                  {RemotingLookup::Fields}, pfReadOnly};
// The message macros of notices as every session reads them (kept in its local database): a macro by
// its GUID, its name and description, and the notice events that may use it.
namespace NoticeMacroLookup {
inline constexpr char id[] = "id";
inline constexpr char guid[] = "guid";
inline constexpr char macroname_multilanguage[] = "macroname_multilanguage";
inline constexpr char description_multilanguage[] = "description_multilanguage";
inline constexpr char Inactive[] = "Inactive";
inline constexpr char AS_NoticeEventMacro[] = "AS_NoticeEventMacro";
inline constexpr TprotField EventFields[] = {{"macroguid", F::String, 38}, {"noticeeventguid", F::String, 38}};
inline constexpr TprotDataSet Events{EventFields};
inline constexpr TprotField Fields[] = {{id, F::Integer},
                                        {guid, F::String, 38, ffKey},
                                        {macroname_multilanguage, F::MLText, 100},
                                        {description_multilanguage, F::MLText, 255},
                                        {Inactive, F::Boolean},
                                        {AS_NoticeEventMacro, F::DataSet, 0, 0, &Events}};
}  // namespace NoticeMacroLookup
inline constexpr TprotProvider AS_NoticeMacro_LookupEx{"AS_NoticeMacro_LookupEx", "AdminSystems", "as_noticemacro", {},
                                                       {NoticeMacroLookup::Fields}, pfReadOnly};

namespace RESTTarget {
inline constexpr char id[] = "id";
inline constexpr char guid[] = "guid";
inline constexpr char name[] = "name";
inline constexpr char url[] = "url";
inline constexpr char active[] = "active";
inline constexpr TprotField Fields[] = {{id, F::Integer, 0, ffKey}, {guid, F::String, 255}, {name, F::String, 255},
                                        {url, F::String, 255},      {active, F::Boolean}};
}  // namespace RESTTarget
inline constexpr TprotProvider AS_RESTTarget_View{"AS_RESTTarget_View", "AdminSystems", "as_resttarget", {},
                                                  {RESTTarget::Fields}, pfAdminOnly,
    protChangeRight(protSecurity::aeRESTTarget.Name, protRightView, protRightAdd, protRightEdit, protRightDelete)};

}  // namespace protAdmin
