// Small questions about reference records asked through the tourism lookups (a tariff's kind, a
// service's activity, whether a tour or direction may be sold to an organisation), and operations
// on client datasets and data frames for edit frames: renumbering ordered detail records, making
// a detail frame hold exactly a list of ids, copying values, finding a value records share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "tourism/common/vkcCommonUtils.h"

class TDataSet;
class TField;
class TpulCustomClientDataSet;
class TpulCustomDataFrame;
class TpulList;
class TpulVariantList;

// ---- lookups by id ------------------------------------------------------------------------------

// FindTouristTypeByAgeIn on "cdsTouristTypeLookup".
void FindTouristTypeByAge(const Variant& Date1, const Variant& Date2, int32_t Mode, const Variant& BirthDate,
                          TpulCustomClientDataSet* AllowedTypes, const std::string& AllowedKeyField, Variant& TouristTypeId);
Variant GetTownTimeZone(const Variant& TownId);
Variant GetOnceOnlySupplierTimeZone(const Variant& SupplierCardId);
Variant GetHotelTownId(const Variant& HotelId);
// The tariff's BaseTariffId, the tariff itself when it has none; Null for an empty id.
Variant GetBaseTariffId(const Variant& TariffId, TpulCustomClientDataSet& Tariffs);

// The application document of a tariff kind (the reference-book module names them).
enum TvkcTariffDocument : uint8_t {
  tdNone, tdDiscountTariff, tdCommissionTariff, tdHotelTariff, tdTripTariff, tdTransferTariff, tdServiceTariff, tdCustomTariff
};
TvkcTariffDocument TariffDocumentOfType(int32_t TariffType);
// "adDiscountTariff", "adCommissionTariff", ...; empty for none.
std::string TariffDocumentName(TvkcTariffDocument Document);
// The document of the tariff's TariffType (looked up by "ID", read again once on a miss).
TvkcTariffDocument GetTariffDocument(const Variant& TariffId, TpulCustomClientDataSet& Tariffs);
bool IsBonusSchemeTypeOne(const Variant& BonusSchemeId);
// The organisation's PersonWorkRuleId while that rule is active; Null otherwise.
Variant GetPersonWorkRuleIdOf(const Variant& OrgId);
// The sum of the Quantity of the placing's nested vkc_RoomTouristPlacing rows; 0 when not found.
int32_t GetRoomTouristPlacingQuantity(const Variant& RoomPlacingId);
// By RealInactive, else Inactive, else DocumentStatus other than 2 (a missing record: false, false, true).
bool IsRecordInactive(TpulCustomClientDataSet& Lookup, const std::string& KeyFields, const Variant& KeyValues);
// Service type 98 is always inactive.
bool IsServiceTypeInactive(const Variant& ServiceTypeId);
bool IsServiceInactive(const Variant& ServiceId);
// The current record is a commission tariff (1001), not inactive and not externally owned.
bool IsTariffLookupRecordVisible(TDataSet& DataSet);
// The current record is a discount tariff (1003) and not inactive.
bool IsTariffLookupRecordActive(TDataSet& DataSet);
// The tour matches the direction, product type and the sets (empty sets accept everything).
bool IsTourMatching(const Variant& TourId, const Variant& DirectionId, const Variant& ProductType,
                    TvkcTourProductTypes ProductTypes, TvkcDocumentStatuses Statuses);
// PaymentSytemGuids: the 16 bytes of the Guid of every payment system of PaymentSytemIds.
void FillPaymentSystemGuids(TDataSet& DataSet);

struct TvkcContactInfo {
  Variant Id, Name, PositionId;
};
void ClearContactInfo(TvkcContactInfo& Info);

// ---- availability for an organisation ------------------------------------------------------------

bool IsSaleRuleAvailableForOrg(const Variant& DocumentStatus, const Variant& Internal, const Variant& SaleRuleId,
                               const Variant& OrgId, bool ExcludeInternal);
bool IsRecordSaleAvailableForOrg(TDataSet& DataSet, const Variant& OrgId, bool ExcludeInternal);
bool IsRecordSaleRuleAvailableForOrg(TDataSet& DataSet, const Variant& OrgId, bool ExcludeInternal);
// Some active tour of the direction (the current record's Id) may be sold to the organisation.
bool IsDirectionAvailableForOrg(TDataSet& DirectionDataSet, const Variant& OrgId, bool ExcludeInternal);

// ---- services -----------------------------------------------------------------------------------------

// True unless the method is 1, 8, 5 or 7.
bool IsServiceMethodPeriodic(const Variant& ServiceMethod);
bool HasHourlyServices(TpulCustomClientDataSet& Services);
// A service of hours (or minutes) ordered for longer than the days.
bool HasServiceOverOrderAmount(TpulCustomClientDataSet& Services, const Variant& Days);
// Days of an order amount: days as they are, hours and minutes rounded up to days; Null otherwise.
void CalcOrderPeriodDays(const Variant& MinOrderAmount, const Variant& ServiceMethod, Variant& Days);
// Fills MinOrderAmount, MinOrderPeriod and OrderStep of a service record where they are empty.
void CheckServiceOrderConstraints(TDataSet& DataSet);

// ---- datasets and frames ---------------------------------------------------------------------------

TDataSet& EnsureDataSetOpen(TDataSet& DataSet);
bool EnsureDataFrameActive(TpulCustomDataFrame* Frame);
void SetFieldDefaultValue(TField* Field, const Variant& Value);
void SetFieldDefaultValue(TDataSet& DataSet, const std::string& FieldName, const Variant& Value);
// Every source field not excluded whose name the target has.
void CopyFieldValues(TDataSet& Source, TDataSet& Target, const std::string& ExcludedFields, char Delimiter);
// Target becomes a table of the fields holding the source's records (distinct combinations when asked).
void CopyDistinctRecords(TpulCustomClientDataSet& Source, TpulCustomClientDataSet& Target,
                         const std::vector<std::string>& FieldNames, bool Distinct);
// Source's values into Target from StartIndex, stopping at HighIndex.
void CopyVarRecs(std::vector<Variant>* Target, int32_t StartIndex, int32_t HighIndex, const std::vector<Variant>& Source);
std::string JoinFieldValues(TDataSet& DataSet, const std::string& FieldName, const std::string& Separator, bool SkipNulls);
// True for no list, an empty list or no dataset; else whether one of the list's values is in the field.
bool AnyListValueInDataSet(const TpulVariantList* List, TpulCustomClientDataSet* DataSet, const std::string& FieldName);
// The value all accepted records share (Null when they differ), or the ResultField of its record.
void GetCommonValueOfRecords(TDataSet& DataSet, const std::string& KeyField, const std::string& ResultField, Variant& Value,
                             const std::function<void(TDataSet& DataSet, bool& Accepted)>& Accept);
// The tourist types of the placings of the dataset's records.
void CollectRoomPlacings(TpulCustomClientDataSet& RoomPlacings, TpulList& TouristTypes);

// Swaps the current record's position with its neighbour's (Direction 1 down, 0 up) within
// [MinPosition, MaxPosition]. A root frame is refused; refused frame actions end it silently.
void PositionedRecordMove(uint8_t Direction, TpulCustomDataFrame* DataFrame, TDataSet* DataSet,
                          const std::string& FieldName, int32_t MinPosition, int32_t MaxPosition);
// Numbers the positions within the range from MinPosition on, in their order (after a deletion).
void PositionedRecordRenumber(TpulCustomDataFrame* DataFrame, TDataSet* DataSet, const std::string& FieldName,
                              int32_t MinPosition, int32_t MaxPosition);
void SyncDataFrameWithIdList(const Variant& PackedIds, TpulCustomDataFrame* DataFrame, const std::string& FieldName);
void SyncTouristTypes(const Variant& PackedIds, TpulCustomDataFrame* DataFrame);
std::string GetFrameTouristTypeIds(TpulCustomDataFrame* DataFrame);
bool RemoveTouristTypes(const TpulVariantList& List, TpulCustomDataFrame* MasterFrame, TpulCustomDataFrame* DetailFrame,
                        bool AllMasterRecords, const std::string& MasterField, const std::string& DetailField);
