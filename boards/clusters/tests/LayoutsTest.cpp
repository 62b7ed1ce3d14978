// Dataset layouts: the exact field lists, rebuilding, the creating helpers and the added-cluster filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boards/clusters/vkcDataSetStructInfo.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "framework/garDBClient.h"
#include "runtime/pulExceptions.h"

namespace {
// Reads the live Fields collection in index order, so a comparison with a literal list checks the
// order of the columns as well as their names.
std::vector<std::string> Names(TDataSet& D) {
  std::vector<std::string> Out;
  for (int I = 0; I < D.Fields().Count(); ++I) Out.push_back(D.Fields()[I]->FieldName());
  return Out;
}
// Builds a fresh dataset from one define function. EXPECT_TRUE does not stop the test, so after a
// failed build the names are still returned and the comparison reports the difference too.
std::vector<std::string> Layout(TvkcDefineFields Define) {
  TpulClientDataSet D;
  EXPECT_TRUE(BuildDataSet(&D, Define));
  return Names(D);
}
// Starts with the four plain cell detail fields, Id to EndDate. Two cases of the layout table and
// the nil-master test share this list, so a change here moves all three.
const std::vector<std::string> AbodeDetail{"Id",           "MasterId",       "BeginDate",      "EndDate",
                                           "MinOrderPeriod", "MaxOrderPeriod", "MinOrderAmount", "OrderStep",
                                           "IsNeedConfirm", "IsNecessary",    "OrderFixedDate"};
// Starts with the three fields of the plain cluster. The packet, abode service and service cases
// each put their own fields after these ten.
const std::vector<std::string> AbodeClaster{"BeginDate",     "EndDate",         "ReadOnly",  "ServiceLineId",
                                            "ConfirmationDateTime", "IsConfirmed", "IsJustConfirmed", "IsAvoided",
                                            "IsNecessary",   "ClasterState"};
// A is taken by value, so the shared constants stay as they are and calls can be nested:
// Plus(Plus(AbodeClaster, own), Costs) puts the cost fields last.
std::vector<std::string> Plus(std::vector<std::string> A, const std::vector<std::string>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}
// The tail shared by the two service cluster layouts, kept apart because their own fields come
// between it and the abode part.
const std::vector<std::string> Costs{"NominalCost", "NominalCurrencyId", "Cost",          "CostCurrencyId",
                                     "CommissionSum", "CommissionPercent", "CommissionCurrencyId"};
}  // namespace

// Table-driven: each row pairs a static define function with the exact list it must produce. A
// field added, dropped or moved in a base layout shows up in each derived case that repeats its
// prefix.
TEST(ClasterLayouts, EveryLayoutListsItsFieldsInheritedFirst) {
  struct Case {
    const char* Name;
    TvkcDefineFields Define;
    std::vector<std::string> Fields;
  } Cases[] = {
      {"cell master", &TvkcCellInfo::DefineFields, {"Id"}},
      {"cell detail", &TvkcCellInfo::DefineDetailFields, {"Id", "MasterId", "BeginDate", "EndDate"}},
      {"abode detail", &TvkcAbodeCellInfo::DefineDetailFields, AbodeDetail},
      {"packet cell detail", &TvkcAbodePacketCellInfo::DefineDetailFields, AbodeDetail},
      {"packet cell master", &TvkcAbodePacketCellInfo::DefineFields, {"Id", "AbodePacketId"}},
      {"abode service master", &TvkcAbodeServiceCellInfo::DefineFields,
       {"Id", "ServiceId", "ServiceMethod", "ServiceTypeId"}},
      {"service master", &TvkcServiceCellInfo::DefineFields,
       {"Id", "ServiceId", "ServiceMethod", "ServiceTypeId", "ServiceSetGroupId", "ContractMask",
        "VoucherNumberPrefix", "ServiceSetId", "TimeCheckIn", "TimeCheckOut", "IsAdditionalDay", "Filtered",
        "FilteredByHotel", "IncludeToVoucher", "ServiceStopSalePeriod", "ServiceNow", "ByRequestAfterStopSale"}},
      {"cluster", &TvkcClasterInfo::DefineFields, {"BeginDate", "EndDate", "ReadOnly"}},
      {"abode cluster", &TvkcAbodeClasterInfo::DefineFields, AbodeClaster},
      {"packet cluster", &TvkcAbodePacketClasterInfo::DefineFields,
       Plus(AbodeClaster, {"AbodePacketId", "AbodeOrderPacketId", "OrderAmount"})},
      {"abode service cluster", &TvkcAbodeServiceClasterInfo::DefineFields,
       Plus(Plus(AbodeClaster, {"ServiceId", "OrderAmount", "ServiceTypeId", "IncludeToVoucher"}), Costs)},
      {"service cluster", &TvkcServiceClasterInfo::DefineFields,
       Plus(Plus(AbodeClaster, {"ServiceId", "OrderAmount", "ServiceTypeId", "ServiceSetId", "ContractMask",
                                "TimeCheckIn", "TimeCheckOut", "IsAdditionalDay", "ServiceSetGroupId",
                                "VoucherNumberPrefix", "ServiceMethod", "IncludeToVoucher"}),
            Costs)},
      {"rooms", &TvkcAbodeOrderRoomsInfo::DefineFields,
       {"Id", "RoomName", "RoomPlacingId", "PricePerRoom", "EntryPoint", "RoomServiceBlob", "PlaceDataSet"}},
  };
  // The case name is streamed into the failure text, and EXPECT lets the remaining layouts be
  // compared after one has failed.
  for (const Case& C : Cases) EXPECT_EQ(Layout(C.Define), C.Fields) << C.Name;
}

// Checks what the name lists can't show: sizes, data types, and the child fields of the nested
// dataset.
TEST(ClasterLayouts, TypesAndTheNestedPlaces) {
  TpulClientDataSet D;
  ASSERT_TRUE(CreateDataSet<TvkcServiceClasterInfo>(&D));
  EXPECT_EQ(D.FieldByName("VoucherNumberPrefix")->Size(), 20);
  EXPECT_EQ(D.FieldByName("Cost")->DataType(), ftCurrency);
  EXPECT_EQ(D.FieldByName("IsConfirmed")->DataType(), ftBoolean);
  EXPECT_FALSE(D.LogChanges());
  TpulClientDataSet Rooms;
  ASSERT_TRUE(CreateDataSet<TvkcAbodeOrderRoomsInfo>(&Rooms));
  EXPECT_EQ(Rooms.FieldByName("PlaceDataSet")->DataType(), ftDataSet);
  // The define function is run again into bare definitions, because the children are checked on
  // the TFieldDef itself and need no dataset.
  TFieldDefs Defs;
  TvkcAbodeOrderRoomsInfo::DefineFields(Defs);
  TFieldDef* P = Defs.Find("PlaceDataSet");
  // Both conditions must hold before the loop below, which goes through P to reach the children.
  ASSERT_TRUE(P && P->HasChildDefs());
  std::vector<std::string> Child;
  for (int I = 0; I < P->ChildDefs().Count(); ++I) Child.push_back(P->ChildDefs()[I].Name());
  EXPECT_EQ(Child, (std::vector<std::string>{"MasterId", "Id", "TouristId", "TouristName", "TouristTypeId",
                                             "EntryPoint", "PlaceServiceBlob", "PlacePacketBlob"}));
  EXPECT_EQ(Rooms.FieldByName("RoomName")->Size(), 255);
}

// One dataset is given two layouts in turn. The second must replace fields and records and leave
// the dataset open.
TEST(ClasterLayouts, RebuildingDropsTheOldLayoutAndData) {
  TpulClientDataSet D;
  ASSERT_TRUE(CreateDataSet<TvkcAbodePacketClasterInfo>(&D));
  D.Append();
  D.FieldByName("AbodePacketId")->SetAsInteger(5);
  D.Post();
  // Proves a record was there before the rebuild; without it the later count of 0 would say
  // nothing.
  ASSERT_EQ(D.RecordCount(), 1);
  ASSERT_TRUE(CreateDataSet<TvkcCellInfo>(&D));
  EXPECT_TRUE(D.Active());
  EXPECT_EQ(D.RecordCount(), 0);
  EXPECT_EQ(Names(D), std::vector<std::string>{"Id"});
  // A null dataset is answered with false instead of an exception.
  EXPECT_FALSE(CreateDataSet<TvkcCellInfo>(nullptr));
}

// The detail dataset gets a known layout first, so that a call that touches it would be seen in
// its field names.
TEST(ClasterLayouts, ANilMasterLeavesTheDetailAlone) {
  TpulClientDataSet Detail;
  ASSERT_TRUE(CreateDataSet<TvkcClasterInfo>(&Detail));
  // With no master the call must do nothing: the three cluster fields stay. The same call with a
  // master then replaces them with the abode detail layout.
  CreateDataSets<TvkcAbodeCellInfo>(nullptr, &Detail);
  EXPECT_EQ(Names(Detail), (std::vector<std::string>{"BeginDate", "EndDate", "ReadOnly"}));
  TpulClientDataSet Master;
  CreateDataSets<TvkcAbodeCellInfo>(&Master, &Detail);
  EXPECT_EQ(Names(Detail), AbodeDetail);
}

// Kind 0 gives the packet layout and kind 1 the service layout; the neighbours on both sides, -1
// and 2, must give null.
TEST(ClasterLayouts, CreatingByKind) {
  auto Packets = CreateAbodeClasterDataSet(0);
  auto Services = CreateAbodeClasterDataSet(1);
  ASSERT_TRUE(Packets && Services);
  // Each probe field belongs to one of the two kinds: AbodeOrderPacketId is absent from the
  // service layout and CommissionCurrencyId from the packet layout.
  EXPECT_TRUE(Packets->FindField("AbodeOrderPacketId"));
  EXPECT_TRUE(Services->FindField("CommissionCurrencyId"));
  EXPECT_EQ(CreateAbodeClasterDataSet(2), nullptr);
  EXPECT_EQ(CreateAbodeClasterDataSet(-1), nullptr);
  auto Rooms = CreateAbodeOrderRoomsDataSet();
  ASSERT_TRUE(Rooms);
  EXPECT_TRUE(Rooms->FindField("PlaceDataSet"));
  // The places are open under their room and follow it.
  auto* Field = dynamic_cast<TDataSetField*>(Rooms->FindField("PlaceDataSet"));
  ASSERT_NE(Field, nullptr);
  TDataSet* Places = Field->NestedDataSet();
  ASSERT_NE(Places, nullptr);
  // Room 1 gets one place with Id 10, room 2 gets two with Ids 20 and 21. The unequal counts make
  // it visible which room the nested dataset follows.
  for (int32_t Room : {1, 2}) {
    Rooms->Append();
    Rooms->FieldByName("Id")->SetAsInteger(Room);
    Rooms->Post();
    // The room is posted first and then put back into edit, so its record exists and is open while
    // places are appended under it; the Post after the loop closes that edit.
    Rooms->Edit();
    for (int32_t Place = 0; Place < Room; ++Place) {
      Places->Append();
      Places->FieldByName("MasterId")->SetAsInteger(Room);
      Places->FieldByName("Id")->SetAsInteger(Room * 10 + Place);
      Places->Post();
    }
    Rooms->Post();
  }
  // Moving the cursor of the rooms alone must change what Places shows, from 1 record to 2.
  Rooms->First();
  EXPECT_EQ(Places->RecordCount(), 1);
  Rooms->Next();
  EXPECT_EQ(Places->RecordCount(), 2);
}

TEST(ClasterLayouts, TheAddedClusterFilter) {
  auto D = CreateAbodeClasterDataSet(0);
  // Two of the five records hold state 1. The expected 3 fits null, 0 and 2 counting as not added.
  for (const Variant& State : {Variant::Null(), Variant(0), Variant(1), Variant(2), Variant(1)}) {
    D->Append();
    D->FieldByName("ClasterState")->SetAsVariant(State);
    D->Post();
  }
  int32_t NotAdded = 0;
  // The bool result adds 0 or 1 for each record.
  for (D->First(); !D->Eof(); D->Next()) NotAdded += IsNotAddedClaster(D.get());
  EXPECT_EQ(NotAdded, 3);
  // The plain cluster layout has no ClasterState, which makes it the input for the failing call.
  TpulClientDataSet Plain;
  ASSERT_TRUE(CreateDataSet<TvkcClasterInfo>(&Plain));
  try {
    IsNotAddedClaster(&Plain);
    // Reached when nothing was thrown. FAIL returns from the test here, so the handler below is
    // not entered by it.
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "No ClasterState Field");
  }
}
