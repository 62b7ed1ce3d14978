/*
 * Adds the columns of the cell, cluster and room layouts and builds empty client datasets from
 * them. A derived layout calls its parent's function before adding its own columns; these
 * functions are static, so without that call the parent's columns would be absent from the table.
 * BuildDataSet receives such a function as a pointer and creates the dataset, and the rooms
 * dataset then gets its nested places opened on top.
 */
#include "boards/clusters/vkcDataSetStructInfo.h"

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "framework/garDBClient.h"
#include "runtime/pulExceptions.h"

void TvkcCellInfo::DefineFields(TFieldDefs& D) { D.Add("Id", ftInteger); }

void TvkcCellInfo::DefineDetailFields(TFieldDefs& D) {
  D.Add("Id", ftInteger);
  D.Add("MasterId", ftInteger);
  D.Add("BeginDate", ftDateTime);
  D.Add("EndDate", ftDateTime);
}

void TvkcAbodeCellInfo::DefineDetailFields(TFieldDefs& D) {
  TvkcCellInfo::DefineDetailFields(D);
  for (const char* N : {"MinOrderPeriod", "MaxOrderPeriod", "MinOrderAmount", "OrderStep"}) D.Add(N, ftInteger);
  for (const char* N : {"IsNeedConfirm", "IsNecessary", "OrderFixedDate"}) D.Add(N, ftBoolean);
}

void TvkcAbodePacketCellInfo::DefineFields(TFieldDefs& D) {
  // TvkcAbodeCellInfo declares no DefineFields of its own, so this resolves to the one in
  // TvkcCellInfo and adds just Id.
  TvkcAbodeCellInfo::DefineFields(D);
  D.Add("AbodePacketId", ftInteger);
}

void TvkcAbodeServiceCellInfo::DefineFields(TFieldDefs& D) {
  TvkcAbodeCellInfo::DefineFields(D);
  for (const char* N : {"ServiceId", "ServiceMethod", "ServiceTypeId"}) D.Add(N, ftInteger);
}

void TvkcServiceCellInfo::DefineFields(TFieldDefs& D) {
  TvkcAbodeCellInfo::DefineFields(D);
  for (const char* N : {"ServiceId", "ServiceMethod", "ServiceTypeId", "ServiceSetGroupId", "ContractMask"})
    D.Add(N, ftInteger);
  // The width equals that in TvkcServiceClasterInfo; change both together, or one table could not
  // hold a prefix that fits the other.
  D.Add("VoucherNumberPrefix", ftString, 20);
  D.Add("ServiceSetId", ftInteger);
  D.Add("TimeCheckIn", ftDateTime);
  D.Add("TimeCheckOut", ftDateTime);
  for (const char* N : {"IsAdditionalDay", "Filtered", "FilteredByHotel", "IncludeToVoucher"}) D.Add(N, ftBoolean);
  D.Add("ServiceStopSalePeriod", ftInteger);
  D.Add("ServiceNow", ftDateTime);
  D.Add("ByRequestAfterStopSale", ftBoolean);
}

void TvkcClasterInfo::DefineFields(TFieldDefs& D) {
  D.Add("BeginDate", ftDateTime);
  D.Add("EndDate", ftDateTime);
  D.Add("ReadOnly", ftBoolean);
}

void TvkcAbodeClasterInfo::DefineFields(TFieldDefs& D) {
  TvkcClasterInfo::DefineFields(D);
  D.Add("ServiceLineId", ftInteger);
  D.Add("ConfirmationDateTime", ftDateTime);
  for (const char* N : {"IsConfirmed", "IsJustConfirmed", "IsAvoided", "IsNecessary"}) D.Add(N, ftBoolean);
  // IsNotAddedClaster raises on a dataset without this column, so a layout derived straight from
  // TvkcClasterInfo cannot be used with that filter unless it adds the column itself.
  D.Add("ClasterState", ftInteger);
}

void TvkcAbodePacketClasterInfo::DefineFields(TFieldDefs& D) {
  TvkcAbodeClasterInfo::DefineFields(D);
  // ComputeClastersDifference finds OrderAmount by this exact name, next to the BeginDate and
  // EndDate that come from TvkcClasterInfo.
  for (const char* N : {"AbodePacketId", "AbodeOrderPacketId", "OrderAmount"}) D.Add(N, ftInteger);
}

namespace {
// The money columns that service clusters end with.
void DefineCosts(TFieldDefs& D) {
  D.Add("NominalCost", ftCurrency);
  D.Add("NominalCurrencyId", ftInteger);
  D.Add("Cost", ftCurrency);
  D.Add("CostCurrencyId", ftInteger);
  D.Add("CommissionSum", ftCurrency);
  D.Add("CommissionPercent", ftCurrency);
  D.Add("CommissionCurrencyId", ftInteger);
}
}  // namespace

void TvkcAbodeServiceClasterInfo::DefineFields(TFieldDefs& D) {
  TvkcAbodeClasterInfo::DefineFields(D);
  for (const char* N : {"ServiceId", "OrderAmount", "ServiceTypeId"}) D.Add(N, ftInteger);
  D.Add("IncludeToVoucher", ftBoolean);
  DefineCosts(D);
}

void TvkcServiceClasterInfo::DefineFields(TFieldDefs& D) {
  TvkcAbodeClasterInfo::DefineFields(D);
  for (const char* N : {"ServiceId", "OrderAmount", "ServiceTypeId", "ServiceSetId", "ContractMask"})
    D.Add(N, ftInteger);
  D.Add("TimeCheckIn", ftDateTime);
  D.Add("TimeCheckOut", ftDateTime);
  D.Add("IsAdditionalDay", ftBoolean);
  D.Add("ServiceSetGroupId", ftInteger);
  D.Add("VoucherNumberPrefix", ftString, 20);
  D.Add("ServiceMethod", ftInteger);
  D.Add("IncludeToVoucher", ftBoolean);
  DefineCosts(D);
}

void TvkcAbodeOrderRoomsInfo::DefineFields(TFieldDefs& D) {
  D.Add("Id", ftInteger);
  D.Add("RoomName", ftString, 255);
  D.Add("RoomPlacingId", ftInteger);
  D.Add("PricePerRoom", ftBoolean);
  D.Add("EntryPoint", ftBoolean);
  D.Add("RoomServiceBlob", ftBlob);
  // P refers to the child definitions of PlaceDataSet, so the names below belong to the nested
  // table and may repeat the room's Id and EntryPoint.
  TFieldDefs& P = D.Add("PlaceDataSet", ftDataSet).ChildDefs();
  P.Add("MasterId", ftInteger);
  P.Add("Id", ftInteger);
  P.Add("TouristId", ftInteger);
  P.Add("TouristName", ftString, 255);
  P.Add("TouristTypeId", ftInteger);
  P.Add("EntryPoint", ftBoolean);
  P.Add("PlaceServiceBlob", ftBlob);
  P.Add("PlacePacketBlob", ftBlob);
}

bool BuildDataSet(TDataSet* DataSet, TvkcDefineFields Define) {
  if (!DataSet) return false;
  // The type is checked before anything is closed or cleared, so a dataset of the wrong class is
  // left as it was.
  auto* C = dynamic_cast<TpulCustomClientDataSet*>(DataSet);
  if (!C) throw Exception("Набор данных должен быть клиентским");
  if (C->Active()) C->Close();
  // Without this, building the same dataset again would add the layout to the definitions already
  // there.
  C->FieldDefs().Clear();
  Define(C->FieldDefs());
  C->CreateDataSet();
  C->SetLogChanges(false);
  return true;
}

namespace {
std::unique_ptr<TgarCustomClientDataSet> MakeDataSet(TvkcDefineFields Define) {
  auto D = std::make_unique<TgarCustomClientDataSet>();
  if (!BuildDataSet(D.get(), Define)) return nullptr;  // an exception frees it on its way out
  return D;
}
}  // namespace

std::unique_ptr<TgarCustomClientDataSet> CreateAbodeClasterDataSet(int32_t Kind) {
  if (Kind == 0) return MakeDataSet(&TvkcAbodePacketClasterInfo::DefineFields);
  if (Kind == 1) return MakeDataSet(&TvkcAbodeServiceClasterInfo::DefineFields);
  return nullptr;
}

namespace {
// The rooms with their places open as the nested dataset of "PlaceDataSet", so that a box can write
// a room's places and a board or a dialog read them (the field's nested dataset is this one).
class TvkcAbodeOrderRoomsDataSet : public TgarCustomClientDataSet {
public:
  // Being a member, it is destroyed before the base part that holds the rooms. The object is
  // handed out as a pointer to the base class, so its release relies on that class having a
  // virtual destructor.
  TpulClientDataSet Places;
};
}  // namespace

std::unique_ptr<TgarCustomClientDataSet> CreateAbodeOrderRoomsDataSet() {
  auto D = std::make_unique<TvkcAbodeOrderRoomsDataSet>();
  BuildDataSet(D.get(), &TvkcAbodeOrderRoomsInfo::DefineFields);
  // The field can be found only after BuildDataSet has created the dataset, and the link comes
  // before Open because it is where the places get their rows from.
  D->Places.SetDataSetField(dynamic_cast<TDataSetField*>(D->FindField("PlaceDataSet")));
  D->Places.Open();
  // Places does not go through BuildDataSet, so its change logging is switched off separately.
  D->Places.SetLogChanges(false);
  return D;
}

bool IsNotAddedClaster(TDataSet* DataSet) {
  // A nil dataset and a missing column end in the same exception. When this serves as the filter
  // of Compute, that exception comes before any result record is written.
  TField* F = DataSet ? DataSet->FindField("ClasterState") : nullptr;
  if (!F) throw Exception("No ClasterState Field");
  return F->IsNull() || F->AsInteger() != 1;
}
