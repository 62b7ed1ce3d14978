// Amounts of order rows kept twice, as money value blobs and as plain sum and currency fields:
// moving them between the forms, writing calculated penalties back into annulment lines, clearing
// prices, naming the order kinds and the small rights questions of the accommodation boxes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TField;
class TpulCustomClientDataSet;
class TpulCustomDataFrame;

// The plain fields from each money value blob the row has (the row is being edited).
void UnpackCostValueFields(TDataSet& DataSet);
void ClearNominalAndInitialCost(bool Apply, TpulCustomDataFrame* Frame);
// "ReloadTariff" broadcasts (kind 1) with the ids as a byte array of 32-bit integers.
void RequestTariffReloadById(const void* Sender, const Variant& Id);
void RequestTariffReloadByIds(const void* Sender, const std::vector<int32_t>& Ids, int32_t HighIndex);
void RequestTariffReload(const void* Sender, TDataSet& DataSet, const std::vector<std::string>& FieldNames,
                         int32_t HighIndex);
std::string GetServiceTypeName(int32_t ServiceTypeId);
bool CanOpenAbodeRoomFrame();
bool CanOpenAbodePlaceFrame();
bool CheckFlagsOrAbodeRoomRight(bool First, bool Second);
bool CanEditInState(const Variant& State);
bool CanEditTouristTypeInState(uint8_t State);
// 0 neither value equals Value, 1 only the old one, 2 both, 3 only the current one.
int32_t GetFieldValueChange(const TField* Field, const Variant& Value);
void GetQuotaRemotingChanges(TDataSet& Contract, TpulCustomClientDataSet& Quotas, bool Deleting, Variant& Result);
// The server's results per line (rows keyed by NumberLine = the annulment line's Id) summed into
// the annulment lines: Value and RealValue get the money value packet of the total in the first
// row's currency. An inactive result dataset ends silently (EAbort).
void SumCalcPenaltyValues(TpulCustomClientDataSet& Lines, TpulCustomClientDataSet& Results, const std::string& ResultField,
                          bool Zero, const std::string& RealValueField, const std::string& ValueField,
                          const std::string& TextField);
void SumAbodeRoomPenaltyValues(TpulCustomClientDataSet& Lines);
