// Reference data shown as a name for a key, and times converted to and from the time zones
// that the server defines.
//
//   std::u16string Text;  GetReferenceDisplayText(Roles, Key, true, "shortname", "externalowned", "Name", Text);
//   TDateTime Utc = ZoneTimeToUTC(Zone, false, Local);
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulTimezone.h"

class TpulCustomClientDataSet;

// The text of a record that is gone from its reference table.
inline const std::string SReferenceDeleted = "(Удалено)";

// Values of ResultFields of the record with Key: Null for an empty key or a missing record
// (the dataset is re-read once when the key is missing, unless it is being edited).
void LookupReferenceValues(TpulCustomClientDataSet* DataSet, const Variant& Key, const std::string& ResultFields,
                           Variant& Values);
void GetReferenceDisplayText(TpulCustomClientDataSet* DataSet, const Variant& Key, bool UseFlag,
                             const std::string& ShortNameField, const std::string& FlagField,
                             const std::string& NameField, std::u16string& Text);
void GetReferenceName(TpulCustomClientDataSet* DataSet, const Variant& Key, TpulLanguageId Language,
                      bool UsePlainField, const std::string& MultiLanguageField, const std::string& PlainField,
                      std::u16string& Text);

// The zone's rules for Year from the time-zone reference (the session's, or the one given).
void GetServerTimeZoneInfo(const TGUID& ZoneGUID, int32_t Year, TTimeZoneInformation& Info,
                           TpulCustomClientDataSet* TimeZones = nullptr);
TDateTime ZoneTimeToUTC(const TGUID& ZoneGUID, bool Flag, TDateTime DateTime,
                        TpulCustomClientDataSet* TimeZones = nullptr);
TDateTime UTCToZoneTime(const TGUID& ZoneGUID, TDateTime DateTime, TpulCustomClientDataSet* TimeZones = nullptr);
