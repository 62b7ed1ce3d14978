/*
 * Checks, without a server, how TvkoTourServices carries a reservation row into an order that
 * already exists, and which name it gives a group of service sets. EngineWithSale builds an engine
 * from a hand-made reference and packet, OrderOfLine builds an order with one line, and
 * UpdateServiceOrderFromRow changes that order in place. The engine's mode decides whether the
 * line ends up necessary, and the service method in the reference decides how the row's amount
 * joins the line's. The group names are resolved from a packet alone, with an empty reference.
 */
#include <gtest/gtest.h>

#include "orders/services/vkoTourServicesEngine.h"
#include "runtime/pulMultiLanguage.h"

namespace {

constexpr double June1Day = 46539;  // 1 June 2027

// The only sale is recorded for service 70, yet rows of 71 and 72 that carry its ContractId of 100
// are expected to get its contract as well. It has both a supplier and an organisation, so the
// order's contract can show that the supplier displaces the organisation.
TvkoTourServices EngineWithSale(uint8_t Mode) {
  TvkoSvcReference R;
  R.Services[70] = {2, false, 100, true};  // days
  R.Services[71] = {1, true, 101, true};   // once
  R.Services[72] = {3, false, 102, true};  // twenty-four-hour days
  TvkoTourServices E(R);
  E.SetMode(Mode);
  TvkoSvcPacket P;
  for (int32_t Id : {70, 71, 72}) {
    TvkoSvcService S;
    S.TourPointId = 1;
    S.ServiceSetId = 5;
    S.ServiceId = Id;
    S.IncludeToVoucher = Id != 71;
    P.Services.push_back(S);
  }
  TvkoSvcSale Sale;
  Sale.ServiceSetId = 5;
  Sale.ServiceId = 70;
  Sale.ContractId = 100;
  Sale.SaleTariffId = 9;
  Sale.SupplierId = 41;
  Sale.OrgId = 3;
  Sale.ContractDocNumber = "Д-100";
  P.Sales = {Sale};
  E.SetPacket(10, P, June1Day, June1Day + 9);
  return E;
}

// The tour point and service set differ from those of the row, so the assertions on them pass only
// if the update overwrites them. The same goes for the voucher flag of services 70 and 72.
TvkoSvcOrder OrderOfLine(int32_t ServiceId, double Begin, double End, int32_t Amount) {
  TvkoSvcOrder O;
  O.Id = 5;
  O.TourPointId = 2;
  O.ServiceSetId = 6;
  TvkoSvcOrderLine L;
  L.ServiceId = ServiceId;
  L.BeginDate = Begin;
  L.EndDate = End;
  L.OrderAmount = Amount;
  L.IncludeToVoucher = false;
  O.Lines = {L};
  return O;
}

}  // namespace

TEST(TourServicesOrderRow, TheRowsPeriodAndAmountJoinTheLineByItsServiceMethod) {
  struct Case {
    const char* Name;
    int32_t ServiceId;
    double RowBegin, RowEnd;
    int32_t RowAmount;
    double Begin, End;
    int32_t Amount;
  };
  // The line runs from 1 to 7 June with the amount 7. In the first case the row runs from 4 to 10
  // June, so the end moves to 10 June and the amounts are summed, 7 + 7 = 14.
  const Case Cases[] = {
      // A daily service whose period widens adds the row's days to the line's.
      {"days widened", 70, June1Day + 3, June1Day + 9, 7, June1Day, June1Day + 9, 14},
      {"twenty-four hours widened", 72, June1Day - 2, June1Day + 1, 3, June1Day - 2, June1Day + 6, 10},
      // The same period: the row's amount when the row spans it, else the line's stays.
      {"days, the row spans the line", 70, June1Day, June1Day + 6, 5, June1Day, June1Day + 6, 5},
      {"days, the row within the line", 70, June1Day + 1, June1Day + 3, 3, June1Day, June1Day + 6, 7},
      // Other services take the row's amount whatever the period.
      {"once, widened", 71, June1Day + 2, June1Day + 8, 2, June1Day, June1Day + 8, 2},
      {"once, within", 71, June1Day + 1, June1Day + 3, 1, June1Day, June1Day + 6, 1},
  };
  for (const Case& C : Cases) {
    // The update changes the order in place, so each case needs its own.
    TvkoTourServices E = EngineWithSale(1);
    TvkoSvcOrder O = OrderOfLine(C.ServiceId, June1Day, June1Day + 6, 7);
    TvkoSvcReservationRow R;
    R.TourPointId = 1;
    R.ServiceSetId = 5;
    R.ServiceId = C.ServiceId;
    R.LinkedAbodeOrderId = 77;
    R.ContractId = 100;
    R.BeginDate = C.RowBegin;
    R.EndDate = C.RowEnd;
    R.OrderAmount = C.RowAmount;
    E.UpdateServiceOrderFromRow(O, R);
    const TvkoSvcOrderLine& L = O.Lines[0];
    EXPECT_EQ(*L.BeginDate, C.Begin) << C.Name;
    EXPECT_EQ(*L.EndDate, C.End) << C.Name;
    EXPECT_EQ(L.OrderAmount, C.Amount) << C.Name;
    EXPECT_EQ(L.IncludeToVoucher, C.ServiceId != 71) << C.Name;
    EXPECT_TRUE(L.IsNecessary) << C.Name;
    EXPECT_EQ(L.ServiceTypeId, 100 + (C.ServiceId - 70)) << C.Name;
    EXPECT_EQ(O.TourPointId, 1) << C.Name;
    EXPECT_EQ(O.ServiceSetId, 5) << C.Name;
    EXPECT_EQ(O.LinkedAbodeOrderId, 77) << C.Name;
    // The contract of the row's sale row; its organisation only without a supplier.
    EXPECT_EQ(O.Contract.GiveByContractId, 100) << C.Name;
    EXPECT_EQ(O.Contract.SupplierId, 41) << C.Name;
    EXPECT_FALSE(O.Contract.OrgId.has_value()) << C.Name;
  }
}

TEST(TourServicesOrderRow, OutsideTheNecessaryModeTheLineIsNotNecessary) {
  TvkoTourServices E = EngineWithSale(0);
  TvkoSvcOrder O = OrderOfLine(70, June1Day, June1Day + 6, 7);
  // The flag starts as true, so the update has to clear it.
  O.Lines[0].IsNecessary = true;
  TvkoSvcReservationRow R;
  R.ServiceId = 70;
  R.BeginDate = June1Day;
  R.EndDate = June1Day + 6;
  R.OrderAmount = 7;
  E.UpdateServiceOrderFromRow(O, R);
  EXPECT_FALSE(O.Lines[0].IsNecessary);
}

TEST(TourServicesOrderRow, GroupNamesOfTheBoard) {
  TvkoTourServices E(TvkoSvcReference{});
  TvkoSvcPacket P;
  const TpulLanguageId Russian = LanguageCodeToId("RUS");
  auto Name = [Russian](const std::u16string& Text) {
    Variant V;
    SetMLText(V, Russian, Text);
    SetMLText(V, LanguageCodeToId("EN"), u"Other");
    std::string Bytes;
    MLVariantBytes(V, Bytes);
    return Bytes;
  };
  // Group 2 has a full name too; its false flag is what makes the short name win. Group 3 has the
  // flag set but no name bytes, which forces the fallback.
  P.Groups = {{1, "Экск.", Name(u"Экскурсии"), true}, {2, "Пит.", Name(u"Питание"), false}, {3, "Страх.", "", true}};
  E.SetPacket(10, P, June1Day, June1Day + 6);
  struct Case {
    TvkoOptInt Group;
    const char* Name;
  };
  const Case Cases[] = {
      {std::nullopt, "Остальные"},  // services of no group
      {1, "Экскурсии"},             // an externally owned group: its name in the language
      {2, "Пит."},                  // an own group: its short name
      {3, "Страх."},                // no name: the short name
      {9, "(Удалено)"},             // a group the packet does not know
  };
  for (const Case& C : Cases) EXPECT_EQ(E.GetServiceSetGroupName(C.Group, Russian), C.Name) << C.Name;
}
