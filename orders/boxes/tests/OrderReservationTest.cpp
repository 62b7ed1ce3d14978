/*
 * These tests run whole reservations against a fake board, receiver and parameter list, and check
 * what gets cancelled, applied or refreshed. ReserveOrders validates and books through the board's
 * virtual methods, which record each call in plain vectors and counters. The board's Confirm and
 * the receiver's Take then decide whether the bookings stay. Order keys count from 1 while booking
 * keys are 7, 10, 20 and 30, so a mix-up of the two shows in the expected lists.
 */
#include <gtest/gtest.h>

#include "orders/boxes/vkoOrderReservation.h"
#include "runtime/pulVariants.h"

namespace {

struct TParams : TvkoReservationParams {
  bool Valid = true;
  Variant Key;  // the server's key its booking gets
  bool IsValid() const override { return Valid; }
};

struct TResults : TvkoBoardReservationResults {
  Variant Key;
  Variant GetReservationKey() const override { return Key; }
  bool IsReserved() const override { return true; }
};

struct TBoard : TvkoOrderReservationBooking {
  bool Confirm = true;
  // Cancelled holds only the keys whose cancel succeeded; a key listed in FailingCancels throws
  // before it is recorded.
  std::vector<int32_t> Cancelled, Applied, FailingCancels;
  std::vector<bool> After;
  int32_t Refreshed = 0, CancelledHooks = 0;
  std::vector<std::string> Errors;
  TBoard() {
    // The handler captures this, so a copied board would still write its errors into the
    // original's Errors. Construct each board in place.
    OnCancelError = [this](const Variant& Key, std::exception_ptr E) {
      try {
        std::rethrow_exception(E);
      } catch (const std::exception& X) {
        Errors.push_back(std::to_string(Key.AsInteger()) + ": " + X.what());
      }
    };
  }
  bool ConfirmReservationResults(const TvkoReservationResultList&) override { return Confirm; }
  void CancelReservation(const Variant& Key) override {
    const int32_t K = Key.AsInteger();
    for (int32_t F : FailingCancels)
      if (F == K) throw EvkoReservationError("refused");
    Cancelled.push_back(K);
  }
  std::shared_ptr<TvkoReservationResults> CreateReservationResults(const TvkoReservationParams& P) override {
    auto R = std::make_shared<TResults>();
    // The downcast is unchecked: each item given to this board must be a TParams, as MakeParams
    // builds them.
    R->Key = static_cast<const TParams&>(P).Key;
    return R;
  }
  void ApplyReservationResult(TvkoReservationResults& R) override { Applied.push_back(R.GetOrderNumber().AsInteger()); }
  void AfterReservation(bool Booked) override {
    After.push_back(Booked);
    // The base version still has to run after the recording, since this override only observes the
    // outcome and does not replace what the base does with it.
    TvkoOrderReservationBooking::AfterReservation(Booked);
  }
  void AfterReservationCancelled() override { ++CancelledHooks; }
  void RefreshBoard() override { ++Refreshed; }
};

struct TReceiver : IvkoReservationResultsReceiver {
  bool Take = true;
  size_t Seen = 0;
  // The comma operator stores the size first and then returns Take.
  bool ApplyReservationResults(const TvkoReservationResultList& L) override { return Seen = L.size(), Take; }
};

std::vector<std::unique_ptr<TParams>> MakeParams(std::vector<Variant> Keys) {
  std::vector<std::unique_ptr<TParams>> P;
  int32_t N = 0;
  for (auto& K : Keys) {
    P.push_back(std::make_unique<TParams>());
    P.back()->Key = K;
    P.back()->OrderKey = Variant(++N);
  }
  return P;
}
// The returned pointers own nothing; the vector from MakeParams must outlive the ReserveOrders
// call.
std::vector<TvkoReservationParams*> Raw(const std::vector<std::unique_ptr<TParams>>& P) {
  std::vector<TvkoReservationParams*> R;
  for (auto& X : P) R.push_back(X.get());
  return R;
}

}  // namespace

TEST(OrderReservation, RunsEndAsTheBoardAndItsOwnerDecide) {
  struct Case {
    const char* Name;
    bool HasReceiver, Confirm, Take, Refresh;
    bool Booked;
    std::vector<int32_t> Cancelled, Applied;
    int32_t Refreshed;
  } Cases[] = {
      {"no receiver", false, true, true, true, false, {}, {}, 0},
      {"board refuses", true, false, true, true, false, {10, 20}, {}, 0},
      {"owner refuses", true, true, false, true, false, {10, 20}, {}, 0},
      {"taken, refreshed", true, true, true, true, true, {}, {}, 1},
      {"taken, applied", true, true, true, false, true, {}, {1, 2}, 0},
  };
  for (const Case& C : Cases) {
    TBoard B;
    B.Confirm = C.Confirm;
    B.RefreshAfterReservation = C.Refresh;
    TReceiver R;
    R.Take = C.Take;
    auto P = MakeParams({Variant(int32_t(10)), Variant(int32_t(20))});
    EXPECT_EQ(B.ReserveOrders(Raw(P), C.HasReceiver ? &R : nullptr), C.Booked) << C.Name;
    EXPECT_EQ(B.Cancelled, C.Cancelled) << C.Name;
    EXPECT_EQ(B.Applied, C.Applied) << C.Name;
    EXPECT_EQ(B.Refreshed, C.Refreshed) << C.Name;
    // Exactly one element means the hook runs once per run, even with no receiver.
    EXPECT_EQ(B.After, std::vector<bool>{C.Booked}) << C.Name;
  }
}

TEST(OrderReservation, AnInvalidThirdItemCancelsTheFirstTwoInOrder) {
  TBoard B;
  TReceiver R;
  auto P = MakeParams({Variant(int32_t(10)), Variant(int32_t(20)), Variant(int32_t(30))});
  P[2]->Valid = false;
  try {
    B.ReserveOrders(Raw(P), &R);
    FAIL();
  } catch (const EvkoReservationError& E) {
    EXPECT_STREQ(E.what(), "Параметры бронирования не корректны!");
  }
  // Key 30 is absent because the invalid item was never booked, and the hook below counts the same
  // two cancels.
  EXPECT_EQ(B.Cancelled, (std::vector<int32_t>{10, 20}));
  EXPECT_EQ(B.CancelledHooks, 2);
  EXPECT_EQ(B.After, std::vector<bool>{false});
}

TEST(OrderReservation, ANullKeyIsNotCancelledAndOneFailedCancelDoesNotStopTheOthers) {
  TBoard B;
  B.Confirm = false;
  B.FailingCancels = {20};
  TReceiver R;
  // Key 10 is cancelled, the null is skipped without an error, 20 throws and lands in Errors, and
  // 30 is still cancelled. The hook count of 2 leaves out the failed one.
  auto P = MakeParams({Variant(int32_t(10)), Variant::Null(), Variant(int32_t(20)), Variant(int32_t(30))});
  EXPECT_FALSE(B.ReserveOrders(Raw(P), &R));
  EXPECT_EQ(B.Cancelled, (std::vector<int32_t>{10, 30}));
  EXPECT_EQ(B.CancelledHooks, 2);
  EXPECT_EQ(B.Errors, std::vector<std::string>{"20: refused"});
}

TEST(OrderReservation, AnEmptyListAsksTheBoardAndCancelsNothing) {
  TBoard B;
  B.Confirm = false;
  TReceiver R;
  // Take stays true here, so the refusal comes from the board's side.
  EXPECT_FALSE(B.ReserveOrders({}, &R));
  EXPECT_TRUE(B.Cancelled.empty());
}

TEST(OrderReservation, TheEditorsCancelSkipsNull) {
  TBoard B;
  CancelBoardReservation(B, Variant::Null());
  CancelBoardReservation(B, Variant(int32_t(7)));
  EXPECT_EQ(B.Cancelled, std::vector<int32_t>{7});
}
