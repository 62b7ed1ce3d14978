#include "orders/transfer/vkoTransferRules.h"

#include <gtest/gtest.h>

namespace {

TEST(TransferRules, StopSalePeriodIsTheSmallestNonZero) {
  struct Case {
    std::vector<int32_t> Periods;
    int32_t Period;
  } Cases[] = {{{}, 0}, {{24, 48}, 24}, {{0, 48}, 48}, {{48, 0}, 48}, {{0, 0}, 0}, {{72, 0, 12, 48}, 12}};
  for (const auto& C : Cases) EXPECT_EQ(TransferStopSalePeriod(C.Periods), C.Period);
}

TEST(TransferRules, WithinStopSale) {
  const double Start = 46100.0;
  struct Case {
    int32_t Hours;
    double HoursBefore;
    bool Within;
  } Cases[] = {{48, 30, true}, {24, 30, false}, {31, 30, true}, {0, 1, false}, {0, 0, true}, {0, -5, true}};
  for (const auto& C : Cases)
    EXPECT_EQ(IsTransferWithinStopSale(C.Hours, Start - C.HoursBefore / 24.0, Start), C.Within) << C.Hours << " " << C.HoursBefore;
}

TEST(TransferRules, AgencyAnnulRefusalIsTwoLines) {
  EXPECT_EQ(TransferAgencyAnnulRefusal(),
            "Аннуляция нестандартных услуг, заказов запрещена.\n"
            "Для получения более подробной информации обратитесь в компанию туроператор.");
}

TEST(TransferRules, WhoMayChangeASeatsConfirmation) {
  // Agency, type, empty, confirmed, stored confirmed, annulled, cancel right, confirm right.
  struct Case {
    bool Agency;
    int32_t Type;
    bool Empty, Confirmed, WasConfirmed, Avoided, Cancel, Confirm, Editable;
  } Cases[] = {
      {false, 0, false, false, false, false, true, true, true},    // confirming a seat
      {false, 0, false, true, false, false, true, false, true},    // cancelling a confirmation
      {false, 0, false, true, true, false, false, true, false},    // no right to cancel
      {false, 0, false, false, false, false, false, true, false},  // the cancel right decides first
      {false, 0, true, false, false, false, true, true, false},    // no confirmation needed
      {false, 0, false, false, false, false, true, false, false},  // no right to confirm
      {false, 0, false, false, true, false, true, true, false},    // the stored value was confirmed
      {false, 0, false, false, false, true, true, true, false},    // an annulled seat
      {true, 0, false, false, false, false, true, true, false},    // an agency never confirms
      {true, 0, false, true, false, false, true, true, true},      // ...but may cancel with the right
      {true, 2, false, true, false, false, true, true, false},     // nothing on a transfer without a contract
      {false, 2, false, true, false, false, true, true, true},
  };
  for (const Case& C : Cases) {
    TvkoTransferSeatConfirmEdit S;
    S.AgentClient = C.Agency;
    S.TransferType = C.Type;
    S.ConfirmedEmpty = C.Empty;
    S.Confirmed = C.Confirmed;
    S.WasConfirmed = C.WasConfirmed;
    S.Avoided = C.Avoided;
    S.CancelRight = C.Cancel;
    S.ConfirmRight = C.Confirm;
    EXPECT_EQ(TransferSeatConfirmEditable(S), C.Editable) << &C - Cases;
  }
}

TEST(TransferRules, WhichCellsOfASeatTheUserMayEdit) {
  using C = TvkoTransferSeatCell;
  // Agency, type, annulled, types in the invoice state, order changes, supplier and customer penalty rights.
  struct Case {
    C Cell;
    bool Agency;
    int32_t Type;
    bool Avoided, TypeInState, OrderChange, SupplierRight, CustomerRight, Editable;
  } Cases[] = {
      {C::Tourist, false, 0, false, true, true, false, false, true},
      {C::Tourist, false, 0, true, true, true, true, true, false},            // an annulled seat keeps its tourist
      {C::Tourist, true, 1, false, true, true, false, false, true},
      {C::Tourist, true, 2, false, true, true, true, true, false},            // an agency, without a contract
      {C::TouristType, false, 0, false, true, true, false, false, true},
      {C::TouristType, false, 0, false, false, true, false, false, false},    // a closed invoice
      {C::TouristType, false, 0, true, true, true, false, false, false},
      {C::SupplierPenalty, false, 0, true, true, true, true, false, true},
      {C::SupplierPenalty, false, 0, false, true, true, true, true, false},    // a live seat has no penalty
      {C::SupplierPenalty, false, 0, true, true, true, false, true, false},    // the other side's right
      {C::SupplierPenalty, false, 0, true, true, false, true, true, false},    // the order may not change
      {C::CustomerPenalty, false, 1, true, false, true, false, true, true},
      {C::CustomerPenalty, false, 1, true, true, true, true, false, false},
      {C::CustomerPenalty, true, 2, true, true, true, true, true, false},
  };
  for (const Case& K : Cases) {
    TvkoTransferSeatConfirmEdit S;
    S.AgentClient = K.Agency;
    S.TransferType = K.Type;
    S.Avoided = K.Avoided;
    S.TypeInStateAllowed = K.TypeInState;
    S.OrderChangeAllowed = K.OrderChange;
    S.SupplierPenaltyRight = K.SupplierRight;
    S.CustomerPenaltyRight = K.CustomerRight;
    EXPECT_EQ(TransferSeatCellEditable(K.Cell, S), K.Editable) << &K - Cases;
  }
  // The confirmation by its own rule.
  TvkoTransferSeatConfirmEdit S;
  S.ConfirmedEmpty = false;
  S.CancelRight = S.ConfirmRight = true;
  EXPECT_TRUE(TransferSeatCellEditable(C::Confirmed, S));
  S.ConfirmRight = false;
  EXPECT_FALSE(TransferSeatCellEditable(C::Confirmed, S));
}

TEST(TransferRules, WhenTheSeatsNeedAConfirmation) {
  struct Case {
    int32_t Type;
    bool Transfer, ContractStop, PartnerAfter, Vehicle, VehicleNeeds, ZoneNeeds, Needs;
  } Cases[] = {
      {0, true, false, false, false, false, false, false},  // a group transfer by its zones
      {0, true, false, false, false, true, true, true},
      {1, true, false, false, true, true, false, true},     // the wished vehicle asks for it
      {1, true, false, false, true, false, false, false},
      {1, true, false, false, true, false, true, true},     // ...or a zone does
      {1, true, true, true, true, false, false, true},      // the contract stopped, by request
      {1, true, true, false, true, false, false, false},    // stopped, not by request: refused elsewhere
      {1, false, true, true, false, false, false, false},   // no transfer chosen
      {2, false, true, true, false, false, false, true},    // without a contract: always
      {2, false, false, false, true, false, false, false},  // ...unless a wished vehicle says not
  };
  for (const Case& C : Cases) {
    TvkoTransferConfirmNeed N;
    N.TransferType = C.Type;
    N.HasTransfer = C.Transfer;
    N.ContractInStopSale = C.ContractStop;
    N.PartnerAfterStopSale = C.PartnerAfter;
    N.HasVehicle = C.Vehicle;
    N.VehicleNeedsConfirm = C.VehicleNeeds;
    N.ZoneNeedsConfirm = C.ZoneNeeds;
    EXPECT_EQ(TransferOrderNeedsConfirm(N), C.Needs) << &C - Cases;
  }
}

}  // namespace
