// The save's rules of an accommodation order and of its service lines, case by case.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "orders/hotel/tests/HotelTestDays.h"
#include "orders/hotel/vkoAbodeOrderSaveRules.h"
#include "runtime/pulVariants.h"

// The save's rules of an order, each case one rule's refusal (or none), in the order they are asked.
TEST(AbodeOrderSaveRules, TheSavesRulesOfAnOrderRefuseInTheirOrder) {
  using K = TvkoAbodeRefusalKind;
  // A room with nothing set but its text passes the save, as the booked order below shows. Each
  // refusal therefore comes from the flag a case turns.
  auto Room = [](std::string Text) {
    TvkoAbodeRoomCheck R;
    R.Text = std::move(Text);
    return R;
  };
  // An order that passes every rule as long as its rooms do. The cases start from it and spoil one
  // thing, so the refusal can be traced to that.
  auto Order = [&](std::vector<TvkoAbodeRoomCheck> Rooms) {
    TvkoAbodeOrderCheck C;
    C.Rooms = std::move(Rooms);
    C.RoomCategoryId = Variant(11);
    C.BeginDate = Variant(TDateTime(Jan(11)));
    C.EndDate = Variant(TDateTime(Jan(15)));
    C.HotelQuotaId = Variant(7);
    return C;
  };
  TvkoAbodeRoomCheck Unseated = Room("(#1)"), NoPlaces = Room("101 (желательно)"), NoPlacing = Room("(#2)"),
                     Unpriced = Room("(#1)"), AvoidedBare = Room("(#1)");
  Unseated.AllSeated = false;
  NoPlaces.HasPlaces = false;
  NoPlacing.HasPlacing = false;
  Unpriced.CostsComplete = false;
  AvoidedBare.Avoided = true;
  // This room fails placing, places and tourists together, and is still accepted next to a good
  // room because it is annulled.
  AvoidedBare.HasPlacing = AvoidedBare.HasPlaces = AvoidedBare.AllSeated = false;
  struct Case {
    const char* Name;
    TvkoAbodeOrderCheck Check;
    K Kind;
    std::string Text;
  };
  std::vector<Case> Cases;
  Cases.push_back({"a booked order", Order({Room("(#1)")}), K::None, ""});
  {
    // An annulled order passes even with no rooms at all, so annulment is asked before the rule
    // that wants at least one room.
    TvkoAbodeOrderCheck C = Order({});
    C.Avoided = true;
    Cases.push_back({"an annulled order needs nothing", C, K::None, ""});
  }
  Cases.push_back({"no room", Order({}), K::Error, "Невозможно сохранить заказ проживание. Забронируйте хотя бы один номер."});
  // The first room alone would give the tourists' warning, yet the second room's error is
  // returned. The placing rule runs over all rooms before the tourists are looked at, so the order
  // of the rules outweighs the order of the rooms.
  Cases.push_back({"a room without placing, after the tourists' warning's room", Order({Unseated, NoPlacing}), K::Error,
                   "Невозможно сохранить заказ проживание. Не выбраны все варианты размещения."});
  Cases.push_back({"an annulled room needs no placing, places or tourists", Order({AvoidedBare, Room("(#2)")}), K::None, ""});
  Cases.push_back({"costs", Order({Unpriced}), K::Error,
                   "Невозможно сохранить заказ проживание. Не указаны исходная или номинальная стоимость."});
  Cases.push_back({"tourists", Order({Unseated}), K::Warning, "В номере \"(#1)\" указаны не все туристы"});
  {
    TvkoAbodeOrderCheck C = Order({Unseated});
    // The mark waives just the tourists' rule. The same order is then given a room without places
    // and is warned about those. Each case holds its own copy of C, so changing it afterwards does
    // not touch the cases already added.
    C.CreatedForHotel = true;
    Cases.push_back({"an order added for a hotel waits for its tourists", C, K::None, ""});
    C.Rooms = {NoPlaces};
    Cases.push_back({"but not for its places", C, K::Warning, "В номере \"101 (желательно)\" не добавлено ни одного места."});
  }
  {
    TvkoAbodeOrderCheck C = Order({Room("(#1)")});
    C.EndDate = Variant::Null();
    Cases.push_back({"the stay's end", C, K::EmptyField, "Поле не может быть пустым"});
    // Built anew to get the end date back. From here on the changes add up: the contract's quota
    // is emptied, which is fine by itself, and becomes a refusal once the order is non-standard.
    C = Order({Room("(#1)")});
    C.HotelQuotaId = Variant::Null();
    Cases.push_back({"rooms added by hand under the hotel's contract", C, K::None, ""});
    C.NonStandard = true;
    Cases.push_back({"without contract: neither contract nor card", C, K::EmptyField, "Поле не может быть пустым"});
    C.OnceOnlyContractId = Variant(1);
    Cases.push_back({"without contract: a contract", C, K::None, ""});
    // The contract is taken out again so that the supplier has to satisfy the rule alone; either
    // of the two is enough.
    C.OnceOnlyContractId = Variant::Null();
    C.OnceOnlySupplierId = Variant(4);
    Cases.push_back({"without contract: a card", C, K::None, ""});
  }
  for (const Case& C : Cases) {
    const TvkoAbodeRefusal R = ValidateOrderSave(C.Check);
    EXPECT_EQ(R.Kind, C.Kind) << C.Name;
    EXPECT_EQ(R.Text, C.Text) << C.Name;
  }
}

TEST(AbodeOrderSaveRules, AServiceLineIsCheckedBeforeItIsPosted) {
  using K = TvkoAbodeRefusalKind;
  // A line that passes, copied for each case and changed in one respect. A new required field has
  // to be filled here, or the cases expecting no refusal will fail.
  TvkoAbodeServiceLineCheck Good;
  Good.ServiceId = Variant(51);
  Good.BeginDate = Variant(TDateTime(Jan(11)));
  Good.EndDate = Variant(TDateTime(Jan(15)));
  Good.OrderAmount = Variant(4);
  struct Case {
    const char* Name;
    std::function<void(TvkoAbodeServiceLineCheck&)> Change;
    K Kind;
    // The field a refusal points to. An absent service is reported on CurrentServiceId, although
    // ServiceId, NonStandardServiceId or CurrentServiceId would each do. Reversed dates name no
    // field, as the fault lies between two of them.
    std::string Field;
  };
  const Case Cases[] = {
      {"a line of the set", [](TvkoAbodeServiceLineCheck&) {}, K::None, ""},
      {"a non-standard line", [](TvkoAbodeServiceLineCheck& L) { L.ServiceId = Variant::Null(), L.NonStandardServiceId = Variant(3); }, K::None, ""},
      {"no service at all", [](TvkoAbodeServiceLineCheck& L) { L.ServiceId = Variant::Null(); }, K::EmptyField, "CurrentServiceId"},
      {"a packet's service names its own", [](TvkoAbodeServiceLineCheck& L) { L.ServiceId = Variant::Null(), L.CurrentServiceId = Variant(51); }, K::None, ""},
      {"no begin", [](TvkoAbodeServiceLineCheck& L) { L.BeginDate = Variant::Null(); }, K::EmptyField, "BeginDate"},
      {"no end", [](TvkoAbodeServiceLineCheck& L) { L.EndDate = Variant::Null(); }, K::EmptyField, "EndDate"},
      {"ends before it begins", [](TvkoAbodeServiceLineCheck& L) { L.EndDate = Variant(TDateTime(Jan(10))); }, K::Error, ""},
      {"no amount", [](TvkoAbodeServiceLineCheck& L) { L.OrderAmount = Variant::Null(); }, K::EmptyField, "OrderAmount"},
      {"a nominal cost wanted", [](TvkoAbodeServiceLineCheck& L) { L.MissingCost = "NominalCostValue"; }, K::EmptyField, "NominalCostValue"},
  };
  for (const Case& C : Cases) {
    TvkoAbodeServiceLineCheck L = Good;
    C.Change(L);
    const TvkoAbodeRefusal R = ValidateServiceLine(L);
    EXPECT_EQ(R.Kind, C.Kind) << C.Name;
    EXPECT_EQ(R.Field, C.Field) << C.Name;
    // The text is compared just for the error; the empty-field refusals are told apart by their
    // field.
    if (C.Kind == K::Error) {
      EXPECT_EQ(R.Text, "Дата начала периода должна быть меньше даты завершения");
    }
  }
}

TEST(AbodeOrderSaveRules, ANominallyPaidRowWantsBothCostsOnceOneIsGiven) {
  // Where the rule applies, giving neither cost is complete and so is giving both, while one alone
  // is not. With ChecksInitial off the nominal cost may stand alone, but an initial cost without
  // the nominal one is still incomplete. Where the rule does not apply, anything is complete.
  const struct {
    bool Applies, ChecksInitial, Initial, Nominal, Complete;
  } Cases[] = {
      {false, true, true, false, true},  {true, true, false, false, true}, {true, true, true, true, true},
      {true, true, false, true, false},  {true, false, false, true, true}, {true, false, true, false, false},
      {true, true, true, false, false},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(AbodeCommissionCostsComplete(C.Applies, C.ChecksInitial, C.Initial, C.Nominal), C.Complete)
        << C.Applies << C.ChecksInitial << C.Initial << C.Nominal;
}

// The most a non-standard line's amount may be, by its method, over the order's stay.
TEST(AbodeOrderSaveRules, ANonStandardLinesAmountIsBoundByItsMethodAndTheOrdersHours) {
  // The stay from 14:30 on the 11th to 11:00 on the 12th; another from 14:00 to noon on the 15th.
  const double Begin = Jan(11) + 14.5 / 24, End = Jan(12) + 11.0 / 24, LongEnd = Jan(15) + 0.5;
  struct Case {
    const char* Name;
    int32_t Method;
    // The line's dates are whole days with both ends included, so 11 to 11 January is one day of
    // 24 hours. The order's dates carry the hours that are cut off when the line touches the
    // order's first or last day.
    double LineBegin, LineEnd, OrderBegin, OrderEnd;
    int32_t Maximum;
  };
  // The two days have 48 hours. Arrival at 14:30 takes off 14 and one more for the hour already
  // begun, departure at 11:00 takes off 13, leaving 20. In minutes nothing is rounded: 2880 - 870
  // - 780 = 1230. Methods 6 and 7 are bound per day whatever the stay, and a method not counted in
  // time gets the largest 32-bit integer, in effect no bound.
  for (const Case& C : std::vector<Case>{
           {"hours over the whole stay", 4, Jan(11), Jan(12), Begin, End, 48 - 14 - 1 - (24 - 11)},
           {"minutes over the whole stay", 5, Jan(11), Jan(12), Begin, End, 2880 - 870 - 780},
           {"hours of the first day at a whole hour", 4, Jan(11), Jan(11), Jan(11) + 14.0 / 24, LongEnd, 24 - 14},
           {"hours of days inside the stay", 4, Jan(12), Jan(13), Jan(11) + 14.0 / 24, LongEnd, 48},
           {"minutes of the last day", 5, Jan(15), Jan(15), Jan(11) + 14.0 / 24, LongEnd, 1440 - (1440 - 720)},
           {"hours a day", 6, Jan(11), Jan(12), Begin, End, 24},
           {"minutes a day", 7, Jan(11), Jan(12), Begin, End, 1440},
           {"a method that is not counted in time", 1, Jan(11), Jan(12), Begin, End, 2147483647},
       })
    EXPECT_EQ(NonStandardAmountMaximum(C.Method, C.LineBegin, C.LineEnd, C.OrderBegin, C.OrderEnd), C.Maximum) << C.Name;
}

// The linked orders care about who stays where and when, not about prices or services.
TEST(AbodeOrderSaveRules, LinkedOrdersAreConcernedByPlacesTouristsAndTheStay) {
  struct Case {
    const char* Name;
    bool Places, Stay;
    // The tourists as remembered earlier and as they are now. The sets are compared by content,
    // not by size: 3 replaced by 5 leaves one tourist but still concerns the linked orders. Two
    // empty sets are equal, so a new order without tourists does not.
    std::set<int32_t> Remembered, Now;
    bool Concerned;
  };
  const Case Cases[] = {
      {"nothing of theirs changed (prices, services)", false, false, {3, 4}, {3, 4}, false},
      {"a new order without tourists yet", false, false, {}, {}, false},
      {"a tourist joined", false, false, {3}, {3, 4}, true},
      {"a tourist left", false, false, {3, 4}, {3}, true},
      {"a tourist moved out for another", false, false, {3}, {5}, true},
      {"a place added or deleted", true, false, {3}, {3}, true},
      {"hotel or dates changed", false, true, {3}, {3}, true},
  };
  for (const Case& C : Cases) {
    // Either flag is enough by itself, even when the tourists are unchanged.
    TvkoAbodeLinkedOrdersChange Change;
    Change.PlacesAddedOrRemoved = C.Places;
    Change.StayChanged = C.Stay;
    Change.Remembered = C.Remembered;
    Change.Now = C.Now;
    EXPECT_EQ(AbodeLinkedOrdersConcerned(Change), C.Concerned) << C.Name;
  }
}
