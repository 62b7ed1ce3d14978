/*
 * Checks the rules that decide amounts, dates, deletions and edit rights of a service order's
 * lines and tourist rows, as plain functions with no dataset or frame behind them. Facts go in as
 * small structs or arguments, largely from tables of cases whose name or key value is printed on a
 * mismatch. Several tables change one or a few facts of a shared base row, so altering that base
 * shifts the meaning of its cases. Dates are day numbers with the time as fraction, built by At
 * from the day D0.
 */
#include <gtest/gtest.h>

#include <functional>

#include "orders/services/vkoServiceOrderRules.h"
#include "orders/services/vkoTourServicesEngine.h"

namespace {
constexpr double D0 = 46539;
// Dividing by 1440.0 keeps the fraction that an integer division would drop: At(1, 18, 45) is D0 +
// 1 + 1125/1440, or D0 + 1.78125. Day -1 gives the day before D0.
constexpr double At(int Day, int H, int M) { return D0 + Day + (H * 60 + M) / 1440.0; }
}  // namespace

TEST(ServiceOrderRules, AmountMaximumByMethod) {
  struct Case {
    int32_t Method;
    double LineBegin, LineEnd, OrderBegin, OrderEnd;
    int32_t Max;
  };
  // First and last day both count whole, so day 0 to day 1 starts from 48 hours or 2880 minutes;
  // the cuts leave 31 and 1935. The order's hours are cut only where the line touches its first or
  // last day: the line on day 1 alone lies between them and keeps 1440. Methods 6 and 7 stay at 24
  // and 1440 though the line covers four days, and method 1 has no limit.
  const Case Cases[] = {
      // Hours: two days less 10:30 (11 hours) at the begin and 24 - 18 at the end.
      {4, At(0, 0, 0), At(1, 0, 0), At(0, 10, 30), At(1, 18, 45), 48 - 11 - 6},
      // Minutes: both ends to the minute (the end's minutes count like the begin's).
      {5, At(0, 0, 0), At(1, 0, 0), At(0, 10, 30), At(1, 18, 45), 2880 - 630 - (1440 - 1125)},
      {5, At(1, 0, 0), At(1, 0, 0), At(0, 10, 30), At(2, 18, 45), 1440},
      {6, At(0, 0, 0), At(3, 0, 0), At(0, 0, 0), At(3, 0, 0), 24},
      {7, At(0, 0, 0), At(3, 0, 0), At(0, 0, 0), At(3, 0, 0), 1440},
      {1, At(0, 0, 0), At(3, 0, 0), At(0, 0, 0), At(3, 0, 0), INT32_MAX},
  };
  // 10:30 and 18:45 are exact binary fractions of a day (0.4375 and 0.78125), so rounding cannot
  // blur these results.
  for (const auto& C : Cases)
    EXPECT_EQ(ServiceLineAmountMaximum(C.Method, C.LineBegin, C.LineEnd, C.OrderBegin, C.OrderEnd), C.Max) << C.Method;
}

TvkoServiceTouristRow Row(bool Avoided, int32_t Type) {
  TvkoServiceTouristRow R;
  R.IsAvoided = Avoided;
  R.TouristTypeId = Type;
  return R;
}

// The plan is a list of row indexes in the order they are picked, not sorted. The walk goes from
// the last row to the first, passing annulled rows and, at first, those without a seat (type 2).
TEST(ServiceOrderRules, RemoveTouristsStopsAtTheFirstRow) {
  const TvkoServiceTouristRow R = Row(false, 1);
  struct Case {
    const char* Name;
    std::vector<TvkoServiceTouristRow> Rows;
    int32_t Count, Quantity, NoSeat;
    std::vector<size_t> Gone;
  };
  // In the fourth case the quantity 4 includes the 2 without a seat. Taking seat row 1 leaves one
  // seat row against two without, so the last of those, row 3, goes as well. In the second case
  // one of each remains, which is allowed, and nothing more is taken. Asking for 3 where a single
  // live row exists yields just that row.
  const Case Cases[] = {
      {"two seat rows from the end", {R, R, R}, 2, 3, 0, {2, 1}},
      {"annulled and no-seat rows stepped over", {R, Row(false, 2), Row(true, 1), R}, 1, 3, 1, {3}},
      {"fewer rows than asked: the walk ends", {Row(true, 1), R}, 3, 1, 0, {1}},
      {"then no-seat rows when they would outnumber", {R, R, Row(false, 2), Row(false, 2)}, 1, 4, 2, {1, 3}},
      {"nothing to remove", {}, 2, 0, 0, {}},
  };
  for (const auto& C : Cases) EXPECT_EQ(RemoveTouristsPlan(C.Rows, C.Count, C.Quantity, C.NoSeat), C.Gone) << C.Name;
}

TEST(ServiceOrderRules, DeleteOrAnnulTheTouristsOwnRow) {
  struct Case {
    const char* Name;
    TvkoServiceTouristRow Row;
    bool Stored;
    int32_t Invoice, Rows;
    bool Can, MustAvoid;
  };
  // Row facts are annulled, tourist type, confirmation (empty when none is needed) and penalty. An
  // annulled row is settled by its penalty alone and is never to be annulled again. A row not
  // stored may go even when confirmed with invoice state 5. For stored live rows states 0 and 1
  // pass as not invoiced while 3, 4 and 5 block; a confirmed one also needs other rows beside it.
  // Where a live row may not go, the answer is to annul it.
  const Case Cases[] = {
      {"annulled without penalty", {true, 1, true, false}, true, 5, 2, true, false},
      {"annulled with penalty", {true, 1, true, true}, true, 5, 2, false, false},
      {"not stored", {false, 1, true, false}, false, 5, 1, true, false},
      {"no confirmation, not invoiced", {false, 1, std::nullopt, false}, true, 1, 1, true, false},
      {"no confirmation, invoiced", {false, 1, std::nullopt, false}, true, 4, 1, false, true},
      {"unconfirmed, not invoiced", {false, 1, false, false}, true, 0, 1, true, false},
      {"confirmed, the only row", {false, 1, true, false}, true, 0, 1, false, true},
      {"confirmed, several rows", {false, 1, true, false}, true, 0, 3, true, false},
      {"confirmed, invoiced", {false, 1, true, false}, true, 3, 3, false, true},
  };
  for (const auto& C : Cases) {
    // Starts as true, so a path that forgets to write the output fails wherever false is expected.
    bool Must = true;
    EXPECT_EQ(CanDeleteServiceTourist(C.Row, C.Stored, C.Invoice, C.Rows, Must), C.Can) << C.Name;
    EXPECT_EQ(Must, C.MustAvoid) << C.Name;
  }
}

// Without group or priced services the answer is 0 or, with an individual one, 1. With them it is
// 2, and 3 needs an individual service as well as more than one line: both flags on a single line
// still give 2.
TEST(ServiceOrderRules, ServicesShareTheirTouristsByComposition) {
  struct Case {
    bool Individual, GroupOrPriced;
    int32_t Lines, Composition;
  };
  for (const Case& C : {Case{false, false, 1, 0}, Case{true, false, 2, 1}, Case{false, true, 1, 2}, Case{true, true, 1, 2},
                        Case{false, true, 2, 2}, Case{true, true, 2, 3}})
    EXPECT_EQ(ServiceComposition(C.Individual, C.GroupOrPriced, C.Lines), C.Composition)
        << C.Individual << C.GroupOrPriced << C.Lines;
}

// Composition takes the values of ServiceComposition above: 1 individual only, 2 group only, 3
// both.
TEST(ServiceOrderRules, ATouristsRowIsDeletedOutrightOrOnlyAnnulled) {
  TvkoServiceTouristDeleteFacts Awaiting;
  Awaiting.Stored = true;
  Awaiting.IndividualService = true;
  // False means a confirmation is awaited; an empty value means none is needed, and the two give
  // different answers below.
  Awaiting.IsConfirmed = false;
  Awaiting.Composition = 1;
  auto With = [&Awaiting](const std::function<void(TvkoServiceTouristDeleteFacts&)>& Change) {
    // Works on a copy, so one case's change cannot leak into the next.
    TvkoServiceTouristDeleteFacts F = Awaiting;
    Change(F);
    return F;
  };
  struct Case {
    const char* What;
    TvkoServiceTouristDeleteFacts Row;
    bool Outright;
  };
  // Some facts settle the matter before the confirmation is looked at: annulled without penalty,
  // not stored, or no individual service each allow deletion of a confirmed row. For a stored row
  // beside an individual service only an awaited confirmation lets it go, so an empty one refuses,
  // unlike in CanDeleteServiceTourist, which deletes such a row while it is not invoiced. A group
  // line alone lets its row go unless that is the last seat.
  const Case Cases[] = {
      {"awaiting its confirmation beside an individual service", Awaiting, true},
      {"annulled without a penalty", With([](TvkoServiceTouristDeleteFacts& F) { F.Avoided = true; F.IsConfirmed = true; }), true},
      {"annulled with a penalty", With([](TvkoServiceTouristDeleteFacts& F) { F.Avoided = true; F.HasCustomerPenalty = true; }), false},
      {"a new order", With([](TvkoServiceTouristDeleteFacts& F) { F.Stored = false; F.IsConfirmed = true; F.InvoiceState = 3; }), true},
      {"no individual service", With([](TvkoServiceTouristDeleteFacts& F) { F.IndividualService = false; F.IsConfirmed = true; }), true},
      {"invoiced", With([](TvkoServiceTouristDeleteFacts& F) { F.InvoiceState = 5; }), false},
      {"confirmed", With([](TvkoServiceTouristDeleteFacts& F) { F.IsConfirmed = true; }), false},
      {"no confirmation needed", With([](TvkoServiceTouristDeleteFacts& F) { F.IsConfirmed = std::nullopt; }), false},
      {"a group line alone", With([](TvkoServiceTouristDeleteFacts& F) { F.Composition = 2; }), true},
      {"a group line alone, the last seat", With([](TvkoServiceTouristDeleteFacts& F) { F.Composition = 2; F.LastSeat = true; }), false},
      {"a group line beside others", With([](TvkoServiceTouristDeleteFacts& F) { F.Composition = 3; }), false},
  };
  for (const Case& C : Cases) EXPECT_EQ(CanDeleteServiceTouristOutright(C.Row), C.Outright) << C.What;
}

TEST(ServiceOrderRules, WhichTouristCellsOfARowMayBeEdited) {
  using C = TvkoServiceTouristCell;
  // The defaults describe a live row of a new order under a contract, with both cells open.
  const TvkoServiceTouristCellFacts Plain;
  auto With = [&Plain](auto Change) {
    TvkoServiceTouristCellFacts F = Plain;
    Change(F);
    return F;
  };
  struct Case {
    const char* What;
    TvkoServiceTouristCellFacts Row;
    bool Tourist, Type;
  };
  // Two locks pull in opposite directions on a stored row with a named tourist. An invoice closes
  // the type when the state forbids it or in the agency edition, leaving the name open; being sent
  // to the supplier closes the name and opens the type, even in state 5 where the state forbids
  // it. With nobody named yet both cells are open in either situation. State 9 passes as not
  // invoiced, and the sent mark means nothing until the order is stored.
  const Case Cases[] = {
      {"a live row of a new order", Plain, true, true},
      {"annulled", With([](auto& F) { F.Avoided = true; }), false, false},
      {"a necessary line", With([](auto& F) { F.NecessaryLine = true; }), false, false},
      {"agency, outside a contract", With([](auto& F) { F.AgentClient = true; F.ByContract = false; }), true, false},
      {"agency, under a contract", With([](auto& F) { F.AgentClient = true; }), true, true},
      {"invoiced, the state forbids the type of a named tourist",
       With([](auto& F) { F.Stored = true; F.InvoiceState = 3; F.TypeEditableInState = false; F.HadTourist = true; }), true, false},
      {"invoiced, the state forbids, nobody named yet",
       With([](auto& F) { F.Stored = true; F.InvoiceState = 3; F.TypeEditableInState = false; }), true, true},
      {"invoiced in the agency edition", With([](auto& F) { F.Stored = true; F.InvoiceState = 8; F.AgentClient = true; F.HadTourist = true; }),
       true, false},
      {"invoiced and already sent",
       With([](auto& F) { F.Stored = true; F.InvoiceState = 5; F.TypeEditableInState = false; F.SentToSupplier = true; F.HadTourist = true; }),
       false, true},
      {"not invoiced (state 9)", With([](auto& F) { F.Stored = true; F.InvoiceState = 9; F.TypeEditableInState = false; F.HadTourist = true; }),
       true, true},
      {"sent, a named tourist", With([](auto& F) { F.Stored = true; F.SentToSupplier = true; F.HadTourist = true; }), false, true},
      {"sent, nobody named yet", With([](auto& F) { F.Stored = true; F.SentToSupplier = true; }), true, true},
      {"a new order marked sent", With([](auto& F) { F.SentToSupplier = true; F.HadTourist = true; }), true, true},
  };
  // The loop variable is K because C already names the cell enum in this test.
  for (const Case& K : Cases) {
    EXPECT_EQ(ServiceTouristCellEditable(C::Tourist, K.Row), K.Tourist) << K.What;
    EXPECT_EQ(ServiceTouristCellEditable(C::TouristType, K.Row), K.Type) << K.What;
  }
}

TEST(ServiceOrderRules, WhoMayChangeATouristsConfirmation) {
  // Facts: value, confirmed, was confirmed, annulled, contract, cancel right, confirm right.
  struct Case {
    const char* What;
    TvkoServiceConfirmFacts Row;
    bool Editable;
  };
  // An annulled place or one needing no confirmation refuses whatever the rights. Taking a
  // confirmation back needs the cancel right. Giving one needs the confirm right under a contract
  // but the cancel right outside it, so the two rights swap their effect between those cases. Once
  // a confirmation has been taken back in the same edit, even both rights do not let it be given
  // again.
  const Case Cases[] = {
      {"no confirmation needed", {false, false, false, false, true, true, true}, false},
      {"awaiting, under contract, who may confirm", {true, false, false, false, true, false, true}, true},
      {"awaiting, under contract, without the confirm right", {true, false, false, false, true, true, false}, false},
      {"awaiting again after a confirmation in this edit", {true, false, true, false, true, true, true}, false},
      {"confirmed, taken back with the cancel right", {true, true, true, false, true, true, false}, true},
      {"confirmed, without the cancel right", {true, true, true, false, true, false, true}, false},
      {"outside a contract awaiting: the cancel right decides", {true, false, false, false, false, true, false}, true},
      {"outside a contract without it", {true, false, false, false, false, false, true}, false},
      {"an annulled place never", {true, true, true, true, true, true, true}, false},
      {"an annulled place awaiting never", {true, false, false, true, true, true, true}, false},
  };
  for (const Case& K : Cases) EXPECT_EQ(ServiceTouristConfirmEditable(K.Row), K.Editable) << K.What;
}

TEST(ServiceOrderRules, WhatTheTouristsRowsAllow) {
  // Actions are bits of one byte, so sets are joined with | and compared as one number; All is 1 +
  // 2 + 4 + 16 = 23.
  constexpr uint8_t View = 1, Edit = 2, New = 4, Delete = 16, All = View | Edit | New | Delete;
  auto With = [](auto Change) {
    TvkoServiceTouristActionFacts F;
    // Two seats are taken in every case, which is what the group limits 2 and 3 below are measured
    // against.
    F.SeatTourists = 2;
    Change(F);
    return F;
  };
  struct Case {
    const char* What;
    uint8_t Given;
    TvkoServiceTouristActionFacts Facts;
    uint8_t Allowed;
  };
  // New and Delete are decided by the facts, not by what was given: View alone can come back with
  // both. Edit is never added, only kept or removed. A limit of 2 with 2 seats taken bars New and
  // a limit of 3 does not, but only once the order is booked and the new tourist needs a seat.
  // Filling after a booking allows New with nobody free. On a necessary line Delete needs the
  // right, a live row and an edition other than the agency's.
  const Case Cases[] = {
      {"under contract, somebody free", View | Edit, With([](auto&) {}), View | Edit | New | Delete},
      {"the board's runs being written", All, With([](auto& F) { F.BulkUpdate = true; }), Edit | Delete},
      {"a tourist being picked", View, With([](auto& F) { F.PickingTourist = true; F.FreeTourist = false; }), View},
      {"the agency edition outside a contract", All, With([](auto& F) { F.ByContract = false; F.AgentClient = true; }), 0},
      {"nobody free", All, With([](auto& F) { F.FreeTourist = false; }), View | Edit | Delete},
      {"nobody free while filled after a booking", View, With([](auto& F) { F.FreeTourist = false; F.AutoFilling = true; }),
       View | New | Delete},
      {"a booked group order at its limit", All, With([](auto& F) { F.Booked = true; F.GroupLimit = 2; }), View | Edit | Delete},
      {"below its limit", View, With([](auto& F) { F.Booked = true; F.GroupLimit = 3; }), View | New | Delete},
      {"at its limit, adding one without a seat", View,
       With([](auto& F) { F.Booked = true; F.GroupLimit = 2; F.AddingNoSeat = true; }), View | New | Delete},
      {"not booked yet, at the limit", View, With([](auto& F) { F.GroupLimit = 2; }), View | New | Delete},
      {"outside a contract", View, With([](auto& F) { F.ByContract = false; }), View | New | Delete},
      {"a necessary line with the right", View, With([](auto& F) { F.NecessaryLine = true; F.DeleteNecessaryRight = true; }),
       View | New | Delete},
      {"its annulled place", All,
       With([](auto& F) { F.NecessaryLine = true; F.DeleteNecessaryRight = true; F.RowAvoided = true; }), View | Edit | New},
      {"without the right", All, With([](auto& F) { F.NecessaryLine = true; }), View | Edit | New},
      {"in the agency edition", All, With([](auto& F) { F.NecessaryLine = true; F.DeleteNecessaryRight = true; F.AgentClient = true; }),
       View | Edit | New},
  };
  // Cast to int so that a mismatch prints numbers; a uint8_t would be printed as a character.
  for (const Case& K : Cases) EXPECT_EQ(int(ServiceTouristAllowedActions(K.Given, K.Facts)), int(K.Allowed)) << K.What;
}

TEST(ServiceOrderRules, AnOrderGridCellsHintAddsTheRowsText) {
  EXPECT_EQ(OrderGridCellHint("Не требует подтверждения", false, "Услуга аннулированна", false, ""), "Не требует подтверждения");
  EXPECT_EQ(OrderGridCellHint("Не требует подтверждения", true, "Услуга аннулированна", false, ""),
            "Не требует подтверждения\r\nУслуга аннулированна");
  // With no hint of its own the cell shows the row's text without a leading line break.
  EXPECT_EQ(OrderGridCellHint("", true, "Услуга аннулированна", false, ""), "Услуга аннулированна");
  EXPECT_EQ(OrderGridCellHint("Экскурсия", false, "", true, "Обязательная услуга"), "Экскурсия\r\nОбязательная услуга");
  // The annulled flag comes first and shuts out the second text even when its own is empty: both
  // flags are set here, yet the text of the necessary service does not appear.
  EXPECT_EQ(OrderGridCellHint("Экскурсия", true, "", true, "Обязательная услуга"), "Экскурсия") << "an empty text adds nothing";
  EXPECT_EQ(OrderGridCellHint("", false, "Услуга аннулированна", false, "Обязательная услуга"), "");
}

TEST(ServiceOrderRules, WhichCellsOfALineMayBeEdited) {
  // Facts: non-standard, agent, cost right, method, begin, end.
  const TvkoServiceLineFacts Standard{false, false, true, 4, true, true}, Typed{true, false, true, 4, true, true},
      TypedDaily{true, false, true, 2, true, true}, TypedNoEnd{true, false, true, 4, true, false},
      TypedNoRight{true, false, false, 4, true, true}, Agent{true, true, true, 2, false, false},
      AgentStandard{false, true, true, 4, true, true};
  struct Case {
    const char* Name;
    TvkoServiceLineFacts Line;
    const char* Field;
    bool Editable;
  };
  // The order of the rules shows in the overlaps. The tax scheme is closed even on a typed line
  // with every right. The cost right governs the prices but not the dates. The agency edition
  // closes the cost in spite of that right, yet leaves the typed line's amount open before method
  // and dates are asked. A field without a rule is editable, so a new column that must be locked
  // needs a rule of its own.
  const Case Cases[] = {
      {"a standard line's period changes on the board", Standard, "BeginDate", false},
      {"nor its end", Standard, "EndDate", false},
      {"nor its amount", Standard, "OrderAmount", false},
      {"nor its service", Standard, "CurrentServiceId", false},
      {"nor its voucher flag", Standard, "IncludeToVoucher", false},
      {"its cost with the right", Standard, "CostValue", true},
      {"its commission with the right", Standard, "CommissionValue", true},
      {"a cell the rules do not name", Standard, "InitialCostValue", true},
      {"the tax scheme never", Typed, "TaxSchemeId", false},
      {"a typed line's begin", Typed, "BeginDate", true},
      {"its end", Typed, "EndDate", true},
      {"its hours", Typed, "OrderAmount", true},
      {"its service", Typed, "CurrentServiceId", true},
      {"its voucher flag", Typed, "IncludeToVoucher", true},
      {"its nominal cost", Typed, "NominalCostValue", true},
      {"a daily line's amount follows its days", TypedDaily, "OrderAmount", false},
      {"no amount without both dates", TypedNoEnd, "OrderAmount", false},
      {"no cost without the right", TypedNoRight, "CostValue", false},
      {"the dates without the cost right", TypedNoRight, "EndDate", true},
      {"the agency edition: no cost", Agent, "CostValue", false},
      {"the agency edition's amount is left as it was", Agent, "OrderAmount", true},
      {"the agency edition: a standard line's period neither", AgentStandard, "BeginDate", false},
  };
  for (const Case& C : Cases) EXPECT_EQ(ServiceLineCellEditable(C.Field, C.Line), C.Editable) << C.Name;
}

TEST(ServiceOrderRules, ALinesDatesLieWithinTheBooksDays) {
  // The hours on both ends matter: the book begins at 10:00 and ends at 18:00, but only its days
  // may count.
  const double Begin = At(0, 10, 0), End = At(5, 18, 0);
  struct Case {
    double Value;
    bool Empty;
    bool Allowed;
  };
  // Both limits are cut to midnight. Day 0 at 00:00 passes although the book begins at 10:00, and
  // day 5 at 12:00 fails although it ends at 18:00. An empty date is allowed whatever number
  // stands beside it.
  const Case Cases[] = {{0, true, true},           {At(0, 0, 0), false, true}, {At(-1, 23, 59), false, false},
                        {At(5, 0, 0), false, true}, {At(5, 12, 0), false, false}, {At(6, 0, 0), false, false}};
  for (const Case& C : Cases) EXPECT_EQ(ServiceLineDateAllowed(C.Value, C.Empty, Begin, End), C.Allowed) << C.Value;
  // Hours are ignored and both end days count: 14:00 on day 1 to 12:00 on day 3 is under two full
  // days but gives 3. The last argument set to true takes one off, and a missing date gives 0
  // rather than a count from day zero.
  EXPECT_EQ(ServiceLineDayCount(At(1, 14, 0), true, At(3, 12, 0), true, false), 3);
  EXPECT_EQ(ServiceLineDayCount(At(1, 14, 0), true, At(3, 12, 0), true, true), 2);
  EXPECT_EQ(ServiceLineDayCount(At(1, 0, 0), true, 0, false, false), 0);
  EXPECT_EQ(ServiceLineDayCount(At(1, 0, 0), true, At(1, 0, 0), true, false), 1);
}

TEST(ServiceOrderRules, ALineOfARunTakesItsStaysCheckTimes) {
  TvkoSvcStay None, Stay, Additional;
  // Both stays begin on D0, a day before the run tested below, so the run lies inside a stay
  // already under way.
  Stay.BeginDay = Additional.BeginDay = 46539;
  Stay.CheckInTime = Additional.CheckInTime = 14.0 / 24;
  Stay.CheckOutTime = Additional.CheckOutTime = 12.0 / 24;
  Additional.IsAdditionalDay = true;
  struct Case {
    const char* Name;
    int32_t Method;
    const TvkoSvcStay& Stay;
    double Begin, End;
  };
  // Method 3 puts the stay's check times on the run's own days, so days 1 to 3 become day 1 at
  // 14:00 to day 3 at 12:00. An additional day moves the end one day on, to day 4, still at
  // check-out time. Without a stay the end is 23:59 of the last day, not the next midnight, which
  // would already belong to day 4.
  const Case Cases[] = {
      {"a stay's night: in at check-in, out at check-out", 3, Stay, At(1, 14, 0), At(3, 12, 0)},
      {"the stay's additional day", 3, Additional, At(1, 14, 0), At(4, 12, 0)},
      {"no stay: to a minute before the next day", 3, None, At(1, 0, 0), At(3, 23, 59)},
      {"other methods keep whole days", 2, Stay, At(1, 0, 0), At(3, 0, 0)},
  };
  for (const Case& C : Cases) {
    const TvkoServiceLinePeriod P = ServiceLinePeriodOfRun(C.Method, At(1, 0, 0), At(3, 0, 0), C.Stay);
    // Fractions such as 14/24 are not exact in binary, so a tolerance is used; 1e-6 of a day is
    // under a tenth of a second.
    EXPECT_NEAR(P.Begin, C.Begin, 1e-6) << C.Name;
    EXPECT_NEAR(P.End, C.End, 1e-6) << C.Name;
  }
}

TEST(ServiceOrderRules, RecountTouristsCountsRowsNotAnnulledAndKeepsTheOtherCounts) {
  // Four rows are live: types 1, 2, 2 and 5. Those without a seat are part of that 4 as well as
  // counted apart, while the annulled row of type 2 counts as annulled only.
  const std::vector<TvkoServiceTouristRow> Rows = {
      {false, 1, {}, false}, {false, 2, {}, false}, {true, 1, {}, false}, {true, 2, {}, true}, {false, 2, {}, false}, {false, 5, {}, false}};
  // Starting from 7 and 7 shows that the old counts are replaced, not added to.
  TvkoServiceTouristCounts Counts{7, 7};
  EXPECT_EQ(RecountTourists(Rows, Counts), 4);
  EXPECT_EQ(Counts.NoSeatTouristCount, 2);
  EXPECT_EQ(Counts.AvoidedTouristCount, 2);
  // The struct still holds 2 and 2 from the call above, so an empty list has to write zeros
  // itself.
  EXPECT_EQ(RecountTourists({}, Counts), 0);
  EXPECT_EQ(Counts.NoSeatTouristCount, 0);
  EXPECT_EQ(Counts.AvoidedTouristCount, 0);
}

TEST(ServiceOrderRules, DisplayOrderOfATouristRow) {
  struct Case {
    bool Avoided;
    int32_t RecNo;
    std::optional<std::string> Text;
  };
  // Record numbers start at 1; 0 and -1 give no value at all, which is not the same as an empty
  // text. An annulled row shows none even at a valid position.
  const Case Cases[] = {{false, 1, "(#1)"}, {false, 12, "(#12)"}, {true, 3, std::nullopt}, {false, 0, std::nullopt}, {false, -1, std::nullopt}};
  for (const Case& C : Cases) EXPECT_EQ(DisplayOrder(C.Avoided, C.RecNo), C.Text) << C.RecNo;
}

TEST(ServiceOrderRules, CanAddTouristByTheLinesTheGroupLimitAndTheFrame) {
  struct Case {
    const char* Name;
    TvkoServiceAddTouristFacts Facts;
    bool Can;
  };
  // Facts are: a line exists, group services, limit, tourists, those without a seat, and whether
  // the frame allows a new row. The limit is inclusive here: 3 of 3 passes and 4 fails, while 5
  // with 2 seatless counts as 3 and passes. ServiceTouristAllowedActions differs, as it refuses
  // New once the limit is reached. Without group services a limit of 2 with 9 tourists is ignored.
  const Case Cases[] = {
      {"no line", {false, false, std::nullopt, 0, 0, true}, false},
      {"no group services", {true, false, 2, 9, 0, true}, true},
      {"group services without a limit", {true, true, std::nullopt, 9, 0, true}, true},
      {"below the limit", {true, true, 3, 2, 0, true}, true},
      {"at the limit", {true, true, 3, 3, 0, true}, true},
      {"past the limit", {true, true, 3, 4, 0, true}, false},
      {"past it but for tourists without a seat", {true, true, 3, 5, 2, true}, true},
      {"the frame refuses a new row", {true, false, std::nullopt, 0, 0, false}, false},
  };
  for (const Case& C : Cases) EXPECT_EQ(CanAddTourist(C.Facts), C.Can) << C.Name;
}

// The cache belongs to the caller and is written by the function. Only an awaited confirmation is
// stored: an empty answer leaves it empty, so a need that arises later is still noticed, and
// clearing it is up to the caller.
TEST(ServiceOrderRules, DefaultIsConfirmedIsKeptOnceAwaitedUntilReset) {
  std::optional<bool> Cache;
  EXPECT_EQ(GetDefaultIsConfirmed(Cache, false), std::nullopt);  // nothing needs a confirmation
  EXPECT_EQ(Cache, std::nullopt);
  EXPECT_EQ(GetDefaultIsConfirmed(Cache, true), std::optional<bool>(false));
  // Kept although no service needs a confirmation any more.
  EXPECT_EQ(GetDefaultIsConfirmed(Cache, false), std::optional<bool>(false));
  Cache.reset();
  EXPECT_EQ(GetDefaultIsConfirmed(Cache, false), std::nullopt);
}
