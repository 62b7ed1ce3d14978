// Transfer orders on the stand-in: a written order keeps whether its wished vehicle and the zones
// of its ends asked for the supplier's confirmation.
#include <gtest/gtest.h>

#include "appserver/AppServerCore.h"
#include "appserver/AppServerDatabase.h"
#include "appserver/DomainTransfer.h"
#include "appserver/tests/TestFronts.h"
#include "runtime/pulVariants.h"

namespace {

TEST(TransferOrder, AWrittenOrderKeepsWhatItsVehicleAndZonesAskFor) {
  TFrontServer S("transfer_confirmneeds");
  TAppServerDatabase& Db = S.Server->Database();
  // Transfer, wished vehicle, departure zone, arrival zone; vehicle, departure and arrival needs.
  struct Case {
    int32_t Transfer;
    Variant Vehicle, DepartureZone, ArrivalZone;
    int64_t NeedVehicle, NeedDeparture, NeedArrival;
  } Cases[] = {
      {602, Variant(22), Variant(1), Variant::Null(), 1, 0, 0},  // the Vito is confirmed by the supplier
      {602, Variant(21), Variant(1), Variant::Null(), 0, 0, 0},  // the E-class is not
      {603, Variant::Null(), Variant::Null(), Variant(3), 0, 0, 1},  // Kemer is
      {603, Variant::Null(), Variant(3), Variant(1), 0, 1, 0},  // from Kemer too; zone 1 is not this transfer's
      {601, Variant(22), Variant(1), Variant(2), 0, 0, 0},   // nor a vehicle of another transfer
  };
  for (const Case& C : Cases) {
    Db.Execute("DELETE FROM vko_transferorder WHERE Id = 9000");
    Db.Execute("INSERT INTO vko_transferorder (Id, OrderBookId, OrderNumber, TransferId, DesiredTransportId, "
               "DepartureTransferZoneId, ArrivalTransferZoneId, TransportIsNeedConfirm) VALUES (9000, 1, 90, :t, :v, :d, :a, 1)",
               {{"t", Variant(C.Transfer)}, {"v", C.Vehicle}, {"d", C.DepartureZone}, {"a", C.ArrivalZone}});
    StoreTransferConfirmNeeds(Db, Variant(9000));
    const auto Row = Db.Query("SELECT TransportIsNeedConfirm, DepTransferZoneIsNeedConfirm, ArrTransferZoneIsNeedConfirm "
                              "FROM vko_transferorder WHERE Id = 9000")
                         .Rows.at(0);
    EXPECT_EQ(Row[0].AsInt64(), C.NeedVehicle) << &C - Cases;
    EXPECT_EQ(Row[1].AsInt64(), C.NeedDeparture) << &C - Cases;
    EXPECT_EQ(Row[2].AsInt64(), C.NeedArrival) << &C - Cases;
  }
}

}  // namespace
