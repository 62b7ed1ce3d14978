// The checks of a stay picked on the hotel board, over a board loaded from datasets: its length in
// days (first and last night both counted) against the visit timetable's durations, and the
// stop-sale moment (the begin cell's period, on request or closed).
#include <gtest/gtest.h>

#include <functional>

#include "availability/ui/vkoAbodeReservationDlg.h"
#include "availability/ui/vkoHotelReservationBoardDlg.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "boards/resources/vkcHotelReservationGrid.h"
#include "clientdata/pulDBClient.h"
#include "orders/model/vkoOrderKinds.h"
#include "orders/transport/vkoAvoidConditionsDlg.h"
#include "protocol/protCustomerTypes.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkoEnvironment.h"
#include "testkit/pulDialogAnswers.h"
#include "testkit/vkcTestLookup.h"
#include "availability/ui/tests/TestTables.h"

namespace {

// A whole number is midnight and the fraction is the time of day, so BoardDay - 0.5 is noon on the
// 4th and BoardDay + 1 is midnight on the 6th. The dates in the tests below are offsets from this
// day.
constexpr double BoardDay = 46543;  // 5 June 2027
// A null value, which these tests keep apart from an empty one: the expected values written as
// Variant() are checked with IsEmpty.
const Variant NullVariant = Variant::Null();

// Line 1: timetable 5 (stays of 10 or 14 days), now the 4th of June at noon, 48 hours' stop-sale;
// line 2: timetable 6 (2 days and more), the same now, 24 hours on request by the line.
struct TStayBoard {
  // The datasets are declared before Box because members are built in declaration order and
  // destroyed in reverse. They therefore exist when the constructor hands their raw pointers to
  // the box, and they outlive it. The two lines also differ in category and quota, which the stay
  // questions further down rely on.
  std::unique_ptr<TpulClientDataSet> Lines = Table(
      {{"Id", ftInteger}, {"RoomCategoryId", ftInteger}, {"HotelQuotaId", ftInteger}, {"HotelVisitTimetableId", ftInteger},
       {"HotelSetId", ftInteger}, {"NowDatetime", ftDateTime}, {"StopSale", ftInteger}, {"ByRequestAfterStopSale", ftBoolean}},
      {{Variant(1), Variant(11), Variant(7), Variant(5), Variant(1), Variant(TDateTime(BoardDay - 0.5)), Variant(48), Variant(false)},
       {Variant(2), Variant(12), Variant(8), Variant(6), Variant(1), Variant(TDateTime(BoardDay - 0.5)), Variant(24), Variant(true)}});
  std::unique_ptr<TpulClientDataSet> Cells = Table(
      {{"Id", ftInteger}, {"FirstLevelId", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
       {"RoomQuantity", ftInteger}, {"StopSalePeriod", ftInteger}, {"ByRequestAfterStopSale", ftBoolean}},
      {{Variant(1), Variant(1), Variant(TDateTime(BoardDay)), Variant(TDateTime(BoardDay + 1)), Variant(3), Variant(12), Variant(true)},
       {Variant(2), Variant(1), Variant(TDateTime(BoardDay + 1)), Variant(TDateTime(BoardDay + 2)), Variant(3), NullVariant, NullVariant},
       {Variant(3), Variant(2), Variant(TDateTime(BoardDay)), Variant(TDateTime(BoardDay + 1)), Variant(3), NullVariant, NullVariant}});
  std::unique_ptr<TpulClientDataSet> Timetables = Table({{"HotelVisitTimetableId", ftInteger}}, {{Variant(5)}, {Variant(6)}});
  // Both records run from 100 days before BoardDay to 100 days after it, so each begin date used
  // here falls inside them. ExtDuration is what tells the two apart: timetable 5 accepts exactly
  // 10 or 14 days, while the single 2 of timetable 6 reads as "2 and more".
  std::unique_ptr<TpulClientDataSet> Durations = Table(
      {{"Id", ftInteger}, {"HotelVisitTimetableId", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
       {"MaxDuration", ftInteger}, {"ExtDuration", ftBoolean}, {"VisitDurations", ftBlob}, {"CreationTime", ftDateTime}},
      {{Variant(1), Variant(5), Variant(TDateTime(BoardDay - 100)), Variant(TDateTime(BoardDay + 100)), NullVariant, Variant(false),
        VisitDurationsVariant({10, 14}), Variant(TDateTime(BoardDay - 200))},
       {Variant(2), Variant(6), Variant(TDateTime(BoardDay - 100)), Variant(TDateTime(BoardDay + 100)), NullVariant, Variant(true),
        VisitDurationsVariant({2}), Variant(TDateTime(BoardDay - 200))}});
  TvkoReservationBoardLoadBox Box;
  // The position in the list gives a dataset its role: lines, cells, timetables, durations, then
  // two that may be null.
  TStayBoard() { Box.LoadFromDataSets({Lines.get(), Cells.get(), Timetables.get(), Durations.get(), nullptr, nullptr}); }
};

}  // namespace

// The length is last night minus begin plus one. A stay from BoardDay to BoardDay + 6 is 7 days
// and is refused by the list 10, 14, while BoardDay + 9 gives 10 days and passes. A stay of 11
// days lies between two permitted lengths and is refused as well, so the list is not a range.
TEST(BoardStayChecks, AStayLengthCountsItsFirstAndLastDayAgainstTheTimetable) {
  TStayBoard B;
  std::vector<std::string> Messages;
  // From here on message boxes are answered by the test and their texts land in Messages. The
  // vector has to stay alive until FailUnansweredModalForms is called at the end of the test.
  AnswerModalFormsYes(Messages);
  struct Case {
    Variant Timetable;
    double Begin, LastNight;
    bool Allowed;
    // The exact text matters: the day count is declined in Russian (7 дней, 1 день) and the
    // permitted lengths are joined by a comma without a space. A null pointer means that no box
    // may appear, which holds for an accepted stay and also for a null timetable, which is refused
    // without one.
    const char* Message;  // shown when refused
  } Cases[] = {
      {Variant(5), BoardDay, BoardDay + 6, false,
       "Выбранная величина заезда (7 дней),  не соответствует возможной длительности (дней): 10,14."},
      {Variant(5), BoardDay, BoardDay + 9, true, nullptr},
      {Variant(5), BoardDay, BoardDay + 13, true, nullptr},
      {Variant(5), BoardDay, BoardDay + 10, false,
       "Выбранная величина заезда (11 дней),  не соответствует возможной длительности (дней): 10,14."},
      {Variant(6), BoardDay, BoardDay, false,
       "Выбранная величина заезда (1 день),  не соответствует возможной длительности (дней): 2 и более."},
      {Variant(6), BoardDay, BoardDay + 1, true, nullptr},
      {Variant(6), BoardDay, BoardDay + 20, true, nullptr},
      {NullVariant, BoardDay, BoardDay + 9, false, nullptr},  // no timetable: no answer, no message
  };
  for (const Case& C : Cases) {
    // Cleared for each row, so a text left by the row before can't satisfy or spoil this one.
    Messages.clear();
    // The third argument asks for the message box on refusal.
    EXPECT_EQ(B.Box.CheckStayDuration(C.Timetable, C.Begin, true, C.LastNight), C.Allowed) << C.LastNight - C.Begin;
    // The if and else go without braces because the gtest macros guard against a dangling else, so
    // the else belongs to this condition.
    if (C.Message)
      EXPECT_EQ(Messages, std::vector<std::string>{C.Message});
    else
      EXPECT_TRUE(Messages.empty());
  }
  Messages.clear();
  // The same 7-day stay that is refused with a message in the first row. The answer must stay
  // false when the box is switched off.
  EXPECT_FALSE(B.Box.CheckStayDuration(Variant(5), BoardDay, false, BoardDay + 6));
  EXPECT_TRUE(Messages.empty()) << "no error box when not asked";
  FailUnansweredModalForms();
}

TEST(BoardStayChecks, TheStopSaleMomentAsksOnRequestAndRefusesClosedPeriodsInTheAgencyEdition) {
  TStayBoard B;
  std::vector<std::string> Questions;
  bool Answer = true;
  // Records the question and returns the answer of the current row. Both variables are captured by
  // reference, so changing Answer in the loop is enough and the handler needs no resetting.
  B.Box.Confirm = [&](const std::string& Q) { return Questions.push_back(Q), Answer; };
  struct Case {
    int32_t Line, Cell;
    double CheckIn;
    bool Answer, Agency;
    // Goes is the returned permission, After reports that the check-in falls within the stop-sale,
    // and Asked tells whether the user got the question. They vary separately: a closed period in
    // the operator's edition goes ahead with After set and no question, while a declined request
    // has After set and does not go.
    bool Goes, After, Asked;
  } Cases[] = {
      // The begin cell's own 12 hours (on request) rather than the line's 48: noon of the 4th + 12 h.
      {1, 1, BoardDay + 0.5, true, true, true, false, false},
      {1, 1, BoardDay - 0.05, true, true, true, true, true},
      {1, 1, BoardDay - 0.05, false, true, false, true, true},
      // A cell without the fields: the line's 48 hours, closed: refused silently in the agency edition,
      // booked after the stop-sale in the operator's.
      {1, 2, BoardDay + 1.5, true, true, false, true, false},
      {1, 2, BoardDay + 1.5, true, false, true, true, false},
      {1, 2, BoardDay + 1.6, true, true, true, false, false},
      // The line's 24 hours on request.
      {2, 3, BoardDay + 0.4, false, true, false, true, true},
      {2, 3, BoardDay + 0.6, false, true, true, false, false},
  };
  for (const Case& C : Cases) {
    Questions.clear();
    Answer = C.Answer;
    // The edition decides what happens to a closed period: the agency's refuses it and the
    // operator's lets it through.
    B.Box.AgencyEdition = C.Agency;
    // Declared inside the loop so that a true from the row before can't pass for this row's
    // result.
    bool After = false;
    EXPECT_EQ(B.Box.CheckStopSale(C.Line, C.Cell, C.CheckIn, After), C.Goes) << C.Line << " " << C.CheckIn;
    EXPECT_EQ(After, C.After) << C.Line << " " << C.CheckIn;
    // Compares the whole list, so a question asked twice fails just as a missing one does.
    EXPECT_EQ(Questions, C.Asked ? std::vector<std::string>{AfterStopSaleText} : std::vector<std::string>{});
  }
  bool After = false;
  // A line id that is not on the board raises an exception instead of answering with a default
  // permission.
  EXPECT_THROW(B.Box.CheckStopSale(-1, 1, BoardDay, After), std::exception);
}

// The flags are a bit mask put together from the box's own options and from its params. The first
// half checks combinations, the second half each option by itself.
TEST(BoardStayChecks, FlagsCarryTheOptionsOfTheBoxAndItsParams) {
  TvkoReservationBoardLoadBox Box;
  auto& P = Box.BoardParams();
  // Both are cleared to reach a mask of zero. The agency edition is needed for that too, because
  // the operator's edition adds bits 12 and 13 by itself.
  P.NoZero = false, P.WithByRequest = false;
  Box.AgencyEdition = true;
  EXPECT_EQ(Box.GetLoadFlags(), 0);
  P.NoZero = true, P.WithByRequest = true;
  Box.AgencyMode = true;
  // 4 + 8 + 256 = 268: NoZero, WithByRequest and the agency mode. The agency edition adds no bit
  // of its own.
  EXPECT_EQ(Box.GetLoadFlags(), (1 << 2) | (1 << 3) | (1 << 8));
  Box.AgencyMode = false, Box.AgencyEdition = false;
  // Leaving both the agency mode and the agency edition drops bit 8 and brings in bits 12 and 13,
  // which gives 4 + 8 + 4096 + 8192 = 12300.
  EXPECT_EQ(Box.GetLoadFlags(), (1 << 2) | (1 << 3) | (1 << 12) | (1 << 13));
  // Each option on its own bit; bits 0, 6, 7, 9, 11 and 14 are never set.
  struct Case {
    // A function and not a pointer to a field, because the options live in different places: some
    // on the box, some in its params, and the offers mode behind a setter.
    std::function<void(TvkoReservationBoardLoadBox&, bool)> Set;
    int32_t Bit;
  } Cases[] = {{[](auto& B, bool V) { B.BlocksOnly = V; }, 1},
               {[](auto& B, bool V) { B.BoardParams().NoZero = V; }, 2},
               {[](auto& B, bool V) { B.BoardParams().WithByRequest = V; }, 3},
               {[](auto& B, bool V) { B.BoardParams().WithNetworkBlocks = V; }, 4},
               {[](auto& B, bool V) { B.BoardParams().ControlRemainsMode = V; }, 5},
               {[](auto& B, bool V) { B.AgencyMode = V; }, 8},
               {[](auto& B, bool V) { B.SetOffersMode(V); }, 10},
               {[](auto& B, bool V) { B.FirstLevelReload = V; }, 15},
               {[](auto& B, bool V) { B.CategoryExpansionFirst = V; }, 16}};
  for (const Case& C : Cases) {
    // A new box for each option, brought to a zero mask by the agency edition and a cleared
    // WithByRequest. An option that is on by default has to be cleared here too, or every row
    // would carry its bit.
    TvkoReservationBoardLoadBox B;
    B.AgencyEdition = true;
    B.BoardParams().WithByRequest = false;
    C.Set(B, true);
    // Equality with the single bit, not a test of that bit, so an option that also switched on a
    // neighbouring bit would fail.
    EXPECT_EQ(B.GetLoadFlags(), 1 << C.Bit) << C.Bit;
    // Switching the option off again must clear its bit and leave nothing behind.
    C.Set(B, false);
    EXPECT_EQ(B.GetLoadFlags(), 0) << C.Bit;
  }
}

// The board starts the additional days before the wanted begin, here three, so BoardDay gives
// BoardDay - 3. Where past dates are barred, today replaces that day if it is later: with today at
// BoardDay - 1 the board starts at BoardDay - 1, and with today at BoardDay - 5 it stays at
// BoardDay - 3.
TEST(BoardStayChecks, TheBoardBeginsNotBeforeTodayUnlessPastDatesMayBeBooked) {
  struct Case {
    // Either flag is enough to bar past dates. With both off and today at BoardDay + 5, the board
    // still begins at BoardDay - 3, and with AgencyMode alone it begins today.
    bool Agency, AgencyMode;
    // Today may carry a time of day: BoardDay - 2 + 0.9 is late in the evening, and the expected
    // begin is the midnight of that same day.
    double Begin, Today, Expected;
  } Cases[] = {{true, false, BoardDay, BoardDay - 5, BoardDay - 3},      {true, false, BoardDay, BoardDay - 3, BoardDay - 3},
               {true, false, BoardDay, BoardDay - 1, BoardDay - 1},      {true, false, BoardDay, BoardDay + 5, BoardDay + 5},
               {false, false, BoardDay, BoardDay + 5, BoardDay - 3},     {false, true, BoardDay, BoardDay + 5, BoardDay + 5},
               {true, false, BoardDay, BoardDay - 2 + 0.9, BoardDay - 2}};
  for (const Case& C : Cases) {
    TvkoReservationBoardLoadBox Box;
    Box.AgencyEdition = C.Agency, Box.AgencyMode = C.AgencyMode;
    TvkoAbodeReservationLoadBoxParams P(Variant(TDateTime(C.Begin)), NullVariant, NullVariant, 3, Variant(TDateTime(C.Begin + 10)));
    EXPECT_EQ(Box.BoardBeginDate(P, C.Today), C.Expected) << C.Today - C.Begin;
  }
}

// A period of 121 days or more with the additional days is too long; a missing date makes the
// params not valid and marks them so too.
TEST(BoardStayChecks, ParamsNotValidAreMarkedTooLong) {
  // The additional days count at both ends. A period of 114 days with 3 additional ones makes 114
  // + 6 = 120 and is valid, while 115 makes 121 and is too long.
  struct Case {
    Variant Begin, End;
    int32_t Additional;
    bool Valid;
  } Cases[] = {{Variant(TDateTime(BoardDay)), Variant(TDateTime(BoardDay + 114)), 3, true},
               {Variant(TDateTime(BoardDay)), Variant(TDateTime(BoardDay + 115)), 3, false},
               {NullVariant, Variant(TDateTime(BoardDay + 10)), 3, false},
               {Variant(TDateTime(BoardDay)), NullVariant, 3, false},
               {NullVariant, NullVariant, 0, false}};
  for (const Case& C : Cases) {
    TvkoAbodeReservationLoadBoxParams P(C.Begin, NullVariant, NullVariant, C.Additional, C.End);
    // PeriodTooLong is read after IsValid has been called, so keep this order: the test does not
    // promise that the mark is set before the question.
    EXPECT_EQ(P.IsValid(), C.Valid) << VarToStr(C.Begin) << " " << VarToStr(C.End);
    EXPECT_EQ(P.PeriodTooLong, !C.Valid) << VarToStr(C.Begin) << " " << VarToStr(C.End);
  }
}

// All three settings have to be present: each refused row leaves out exactly one, which shows that
// none of them is covered by the other two.
TEST(BoardStayChecks, ALoadWithoutPriceListCurrencyOrExchangeRuleIsRefused) {
  struct Case {
    Variant PriceList, Currency, Rule;
    bool Refused;
  } Cases[] = {{Variant(1), Variant(1), Variant(1), false},
               {NullVariant, Variant(1), Variant(1), true},
               {Variant(1), NullVariant, Variant(1), true},
               {Variant(1), Variant(1), NullVariant, true}};
  for (const Case& C : Cases) {
    TvkoReservationBoardLoadBox Box;
    auto& P = Box.BoardParams();
    P.PriceListId = C.PriceList, P.CurrencyId = C.Currency, P.ExchangeRuleId = C.Rule;
    // The accepted row is handled apart, since the block below expects an exception.
    if (!C.Refused) {
      EXPECT_NO_THROW(Box.CheckPricingSettings());
      continue;
    }
    try {
      Box.CheckPricingSettings();
      // Reached when nothing was thrown. It records a failure without ending the test, so the
      // remaining rows still run.
      ADD_FAILURE() << "not refused";
    } catch (const std::exception& E) {
      // Checks the text as well as the type, because catching std::exception alone would also
      // accept an unrelated error. EXPECT_STREQ compares the characters, not the addresses.
      EXPECT_STREQ(E.what(), PricingSettingsText);
    }
  }
}

// AssignIfChanged does two things at once: it copies the source and reports through its second
// argument whether a compared value differed. The two are checked separately because a value can
// be copied without being reported.
TEST(BoardStayChecks, ParamsTellEveryChangeAndTakeEveryValue) {
  // Builds a new object on each call. Target and Source thus begin with equal values but share
  // nothing, and the row's change is the one difference between them.
  auto Make = [] {
    auto P = std::make_unique<TvkoAbodeReservationLoadBoxParams>(Variant(TDateTime(BoardDay)), Variant(10), Variant(1), 3,
                                                                 Variant(TDateTime(BoardDay + 10)));
    P->TouragencyId = Variant(11), P->CustomerKind = 1, P->HotelTypeIdList = "ab";
    return P;
  };
  struct Case {
    const char* What;
    std::function<void(TvkoAbodeReservationLoadBoxParams&)> Change;
    bool Changed;
  } Cases[] = {{"nothing", [](auto&) {}, false},
               {"TouragencyId", [](auto& P) { P.TouragencyId = Variant(12); }, true},
               {"SubagencyId", [](auto& P) { P.SubagencyId = Variant(5); }, true},
               {"TourPointId", [](auto& P) { P.TourPointId = Variant(5); }, true},
               {"CountryId", [](auto& P) { P.CountryId = Variant(5); }, true},
               {"BaseSeatQuantity", [](auto& P) { P.BaseSeatQuantity = Variant(2); }, true},
               {"RemotingGuid", [](auto& P) { P.RemotingGuid = Variant(std::string("{A}")); }, true},
               {"PromoActionId", [](auto& P) { P.PromoActionId = Variant(3); }, true},
               {"CustomerKind", [](auto& P) { P.CustomerKind = 2; }, true},
               {"WithNetworkBlocks", [](auto& P) { P.WithNetworkBlocks = true; }, true},
               {"ShowEmptyPeriodsMode", [](auto& P) { P.ShowEmptyPeriodsMode = false; }, true},
               // A list compares by its text only where the ages do; the lists are still taken.
               {"HotelTypeIdList", [](auto& P) { P.HotelTypeIdList = "cd"; }, false}};
  for (const Case& C : Cases) {
    auto Target = Make(), Source = Make();
    C.Change(*Source);
    // Starts false, so the "nothing" row shows that equal params leave it so.
    bool Changed = false;
    Target->AssignIfChanged(*Source, Changed);
    EXPECT_EQ(Changed, C.Changed) << C.What;
    // Checked for each row, whatever Changed says. In the last row the list goes from "ab" to "cd"
    // without being reported, and the target must hold "cd" all the same.
    EXPECT_EQ(Target->HotelTypeIdList, Source->HotelTypeIdList) << C.What;
    EXPECT_TRUE(VarSameValues(Target->TouragencyId, Source->TouragencyId)) << C.What;
    EXPECT_EQ(Target->CustomerKind, Source->CustomerKind) << C.What;
    EXPECT_EQ(Target->WithNetworkBlocks, Source->WithNetworkBlocks) << C.What;
  }
}

namespace {
// The session's time zones: the one zone, three hours east of UTC, no summer time.
void FillZoneThreeHoursEast(TpulClientDataSet& Zones, const std::string& Zone) {
  // Id is flagged as the key field. It holds the zone's GUID as text, 38 characters with the
  // braces.
  Zones.FieldDefs().Add("Id", ftGuid, 38).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Zones.FieldDefs().Add("bias", ftInteger);
  // A nested dataset for the summer time rules. It gets a field but no record, which is how this
  // zone comes to have no summer time.
  Zones.FieldDefs().Add("as_timezonedst", ftDataSet).ChildDefs().Add("beginyear", ftInteger);
  Zones.CreateDataSet();
  // The key is given by hand below, so the dataset must not assign one of its own when the record
  // is appended.
  Zones.SetAutoAssignKeyValue(false);
  Zones.Append();
  Zones.FieldByName("Id")->SetAsString(Zone);
  // The bias is in minutes and is what has to be added to local time to get UTC. A zone three
  // hours east therefore has -180, and local time is UTC + 3 hours.
  Zones.FieldByName("bias")->SetAsInteger(-180);
  Zones.Post();
}
// A customer's environment: a private person (with a contract) or a touragency's.
struct TCustomerEnvironment : TvkoEnvironment {
  // Switches the environment between its two customers. It affects the customer type and the
  // person's id, while the contracts, the employee and the card stay the same for both.
  bool Person = false;
  int32_t GetCustomerType() override { return Person ? 4 : 1; }
  Variant GetEmployeeId() override { return Variant(7); }
  Variant GetCorporativeClientContractId() override { return Variant::Null(); }
  // Returned for a touragency as well, although the booking call must then carry no such contract.
  // Dropping it is the job of ReserveArgs, and the first row of the test below checks that.
  Variant GetContractId() override { return Variant(31); }
  Variant GetPhysicalPersonId() override { return Person ? Variant(41) : Variant::Null(); }
  Variant GetTouragencyContractId() override { return Variant(51); }
  Variant GetSubagencyCardId() override { return Variant(61); }
};
}  // namespace

// The arguments are positional, so the test pins the places: 1 to 7 describe the customer, 8 is
// the reservation data, and 9 to 14 are the remaining arguments in the order they were passed. A
// value moved by one place would otherwise reach the wrong parameter without an error.
TEST(BoardStayChecks, TheBookingCallCarriesTheCustomersEnvironmentAndTheBoxsOptions) {
  TCustomerEnvironment Agency, Person;
  Person.Person = true;
  // The customer type is the request's stored type (a private person 3), not the environment's own
  // numbering of its customers (a person 4).
  struct Case {
    const char* Name;
    IvkoEnvironment* Environment;
    int32_t CustomerType;
    // Expected values of arguments 1 to 7. A zero also stands for null: the touragency's third
    // value is 0 even though its environment returns contract 31, and the whole row is 0 when
    // there is no environment.
    std::vector<int32_t> Customer;  // employee, corporate contract, contract, person, agency contract, card, type
  } Cases[] = {{"a touragency: no person's contract", &Agency, protCustomerType::Touragency, {7, 0, 0, 0, 51, 61, 1}},
               {"a private person: the person's contract", &Person, protCustomerType::PrivatePerson, {7, 0, 31, 41, 51, 61, 3}},
               {"no environment", nullptr, protCustomerType::None, {0, 0, 0, 0, 0, 0, 0}}};
  for (const Case& C : Cases) {
    const std::vector<Variant> A = TvkoReservationBoardLoadBox::ReserveArgs(C.Environment, C.CustomerType, "<ReservationData/>",
                                                                            2, Variant(9), true, false, true, 1001);
    // Fatal on purpose, because the checks below index into the vector.
    ASSERT_EQ(A.size(), 18u) << C.Name;
    // Shifted by one, as the customer's values begin at argument 1.
    for (size_t I = 0; I < C.Customer.size(); ++I) EXPECT_EQ(VarToIntOrZero(A[I + 1]), C.Customer[I]) << C.Name << " " << I;
    EXPECT_EQ(VarToTextDef(A[8], ""), "<ReservationData/>");
    EXPECT_EQ(VarToIntOrZero(A[9]), 2);
    EXPECT_EQ(VarToIntOrZero(A[10]), 9);
    EXPECT_TRUE(VarToBoolOrFalse(A[11]));
    EXPECT_FALSE(VarToBoolOrFalse(A[12]));
    EXPECT_TRUE(VarToBoolOrFalse(A[13]));
    EXPECT_EQ(VarToIntOrZero(A[14]), 1001);
  }
}

// The booking's customer type is the buyer's kind as its stored type: the dialog's customer kind
// (the search's customer), else the kind of the board's search, which carries a stored type.
TEST(BoardStayChecks, TheBookingsCustomerTypeIsTheBuyersKindAsItsStoredType) {
  // The dialog's kind wins whenever it is set: a subagency on a board searched for a corporate
  // client is booked as a subagency. The search's type comes in for ckNone, and with neither set
  // the result is None.
  struct Case {
    // Counted by the dialog's own enumeration, which has to be translated. The search type next to
    // it is a stored type already and passes through unchanged.
    uint8_t Kind;           // the dialog's customer
    int32_t SearchType;     // the board's search
    int32_t CustomerType;   // what the booking sends
  } Cases[] = {{ckTouragency, 0, protCustomerType::Touragency},
               {ckCorporativeClient, 0, protCustomerType::CorporativeClient},
               {ckPrivatePerson, 0, protCustomerType::PrivatePerson},
               {ckSubagency, 0, protCustomerType::Subagency},
               {ckSubagency, protCustomerType::CorporativeClient, protCustomerType::Subagency},
               {ckNone, protCustomerType::PrivatePerson, protCustomerType::PrivatePerson},
               {ckNone, protCustomerType::Subagency, protCustomerType::Subagency},
               {ckNone, 0, protCustomerType::None}};
  for (const Case& C : Cases) {
    TvkoReservationBoardLoadBox Box;
    // Set before the dialog is built over this box, since the dialog falls back on it when its own
    // customer has no kind.
    Box.BoardParams().CustomerKind = C.SearchType;
    TvkoAbodeReservationDialogRecord R;
    R.HotelName = "Морская звезда", R.BeginDate = 46543, R.EndDate = 46550;
    R.Customer.Kind = C.Kind;
    TvkoAbodeReservationDialog D(Box, R);
    // The kind is cast to int for the failure message, because a uint8_t would be printed as a
    // character.
    EXPECT_EQ(D.GetCustomerType(), C.CustomerType) << int(C.Kind) << " " << C.SearchType;
    // "Условия аннуляции" asks for the same buyer.
    EXPECT_EQ(VarToIntOrZero(D.AvoidConditionsParams().CustomerType), C.CustomerType) << int(C.Kind) << " " << C.SearchType;
  }
}

// The hotel board books through its reservation dialog only: a run of the boards' shared booking
// protocol books nothing on it and offers its owner no results, so the owner's receiver is never
// asked (the hotel views' and the hotel order's receivers take results of other boards only).
TEST(BoardStayChecks, TheBoardsSharedBookingRunBooksNothingAndAsksNoOwner) {
  // Reports itself valid, so the refusal below can't be put down to bad params.
  struct TParams : TvkoReservationParams {
    bool IsValid() const override { return true; }
  };
  // Counts the calls and accepts the results. A box that offered any would be noticed by the count
  // even if it ignored the answer.
  struct TReceiver : IvkoReservationResultsReceiver {
    int Asked = 0;
    bool ApplyReservationResults(const TvkoReservationResultsList&) override { return ++Asked, true; }
  };
  TvkoReservationBoardLoadBox Box;
  EXPECT_FALSE(Box.RefreshAfterReservation);
  TParams First, Second;
  First.OrderKey = Variant(1), Second.OrderKey = Variant(2);
  TReceiver Owner;
  // Two valid orders and a willing owner, and still nothing is booked. The empty list below must
  // give the same answer.
  EXPECT_FALSE(Box.ReserveOrders({&First, &Second}, &Owner));
  EXPECT_FALSE(Box.ReserveOrders({}, &Owner));
  EXPECT_EQ(Owner.Asked, 0);
}

// A stay is allowed if a cell of the category begins on its first day and, when the end is
// checked, a cell of the same line ends on its last day within the board. From BoardDay to
// BoardDay + 2 this works for category 11, whose line has both nights, and fails for category 12,
// which has one.
TEST(BoardStayChecks, AStayMayEndWhereItsLineStillRunsWithinTheBoard) {
  // A box that was never loaded answers false instead of raising an error.
  TvkoReservationBoardLoadBox Empty;
  EXPECT_FALSE(Empty.IsStayAllowed(Variant(11), Variant(TDateTime(BoardDay)), false, NullVariant)) << "nothing loaded";
  TStayBoard B;
  // The datasets bring no board period, so it is set here. With no additional days the board ends
  // exactly at BoardDay + 2.
  B.Box.Params->BeginDate = Variant(TDateTime(BoardDay));
  B.Box.Params->EndDate = Variant(TDateTime(BoardDay + 2));
  B.Box.Params->AdditionalDays = 0;
  EXPECT_TRUE(B.Box.IsRoomCategoryLoaded(Variant(11)));
  EXPECT_FALSE(B.Box.IsRoomCategoryLoaded(Variant(13)));
  struct Case {
    const char* Name;
    int32_t Category;
    double Begin;
    // When false, the end is left out of the question and may be null.
    bool CheckEnd;
    Variant End;
    bool Allowed;
  } Cases[] = {
      {"the first cell's end", 11, BoardDay, true, Variant(TDateTime(BoardDay + 1)), true},
      {"a later cell of the line", 11, BoardDay, true, Variant(TDateTime(BoardDay + 2)), true},
      {"past the board's end", 11, BoardDay, true, Variant(TDateTime(BoardDay + 3)), false},
      {"the other category's line has one night", 12, BoardDay, true, Variant(TDateTime(BoardDay + 2)), false},
      {"a begin day alone", 11, BoardDay + 1, false, NullVariant, true},
      {"no cell of the category begins that day", 12, BoardDay + 1, false, NullVariant, false},
      {"before the board", 11, BoardDay - 1, false, NullVariant, false},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(B.Box.IsStayAllowed(Variant(C.Category), Variant(TDateTime(C.Begin)), C.CheckEnd, C.End), C.Allowed) << C.Name;
  EXPECT_TRUE(B.Box.IsQuotaStay(Variant(11), Variant(TDateTime(BoardDay)), Variant(7), Variant(TDateTime(BoardDay + 2))));
  EXPECT_FALSE(B.Box.IsQuotaStay(Variant(11), Variant(TDateTime(BoardDay)), Variant(8), Variant(TDateTime(BoardDay + 1))));
}

// A board of one hotel counts its stop sales from the moment of its load on the hotel's clock (the
// UTC clock in the zone of the hotel's town); a hotel without a zone keeps UTC, and a board of
// several hotels keeps its lines' own moment (noon of the 4th). Line 1 stops the sale 48 hours
// before the check-in.
TEST(BoardStayChecks, ABoardOfOneHotelCountsItsStopSaleFromTheHotelsClock) {
  const std::string Zone = "{6A1C2E3F-4B5D-4E6F-8091-A2B3C4D5E6F7}";
  TpulClientDataSet Zones;
  FillZoneThreeHoursEast(Zones, Zone);
  // The zone is found in steps, from the hotel to its town and from the town to a zone id that
  // must exist in Zones. The lookups stand in under the names given here.
  TTestLookup Hotels{"cdsHotelLookup", {{"Id", ftInteger}, {"TownId", ftInteger}}};
  Hotels.Add({Variant(300), Variant(8)});
  Hotels.Add({Variant(301), Variant(9)});
  TTestLookup Towns{"cdsTownLookup", {{"Id", ftInteger}, {"TownId", ftInteger}, {"TimeZone", ftWideString}, {"ParentTimeZone", ftWideString}}};
  Towns.Add({Variant(8), Variant(8), NullVariant, Variant(Zone)});  // the zone of the town's parent
  // A town with neither a zone of its own nor a parent's leaves its hotel on UTC.
  Towns.Add({Variant(9), Variant(9), NullVariant, NullVariant});
  auto At = [](double Date, int Hour) { return Date + Hour / 24.0; };
  struct Case {
    Variant Hotel;
    // Utc is the clock at the moment of the load and CheckIn is in the hotel's local time.
    double Utc, CheckIn;
    bool Sellable;  // before the stop sale
  } Cases[] = {
      {Variant(300), At(BoardDay - 1, 9), At(BoardDay + 1, 10), false},   // 12:00 on the 4th in the hotel: 10:00 on the 6th is late
      {Variant(300), At(BoardDay - 1, 9), At(BoardDay + 1, 13), true},
      {Variant(300), At(BoardDay - 2, 23), At(BoardDay, 23) + 0.5 / 24, false},  // 02:00 on the 4th there, 23:00 on the 3rd in UTC
      {Variant(301), At(BoardDay - 1, 9), At(BoardDay + 1, 10), true},    // no zone: 09:00 UTC
      {Variant(301), At(BoardDay - 2, 23), At(BoardDay, 23) + 0.5 / 24, true},
      {NullVariant, At(BoardDay - 1, 9), At(BoardDay + 1, 10), false},           // several hotels: the line's noon
      {NullVariant, At(BoardDay - 1, 9), At(BoardDay + 1, 13), true},
  };
  for (const Case& C : Cases) {
    TStayBoard B;
    // The clock, the zones and the hotel are all set before the load below, because the load is
    // when the board takes its present moment. The lambda refers to the row, which outlives the
    // box.
    B.Box.UTCNow = [&C] { return C.Utc; };
    B.Box.TimeZones = &Zones;
    // In the operator's edition a closed period is reported through After without a question, so
    // no Confirm handler is needed.
    B.Box.AgencyEdition = false;
    B.Box.BoardParams().HotelId = C.Hotel;
    // The constructor of TStayBoard has already loaded the box once, without a hotel. This second
    // load replaces that one and takes the moment from the clock set above.
    B.Box.LoadFromDataSets({B.Lines.get(), B.Cells.get(), B.Timetables.get(), B.Durations.get(), nullptr, nullptr});
    // Starts true, so a sellable check-in passes only if CheckStopSale writes false into it.
    bool After = true;
    B.Box.CheckStopSale(1, 2, C.CheckIn, After);
    EXPECT_EQ(!After, C.Sellable) << VarToStr(C.Hotel) << " " << C.Utc << " " << C.CheckIn;
  }
  // The hotel's clock itself: its zone, a moment turned onto it, and now without a hotel.
  EXPECT_EQ(VarToStr(TvkoReservationBoardLoadBox::GetHotelTimeZone(Variant(300))), Zone);
  EXPECT_TRUE(TvkoReservationBoardLoadBox::GetHotelTimeZone(Variant(301)).IsNull());
  // 22:00 UTC on the 5th is 01:00 on the 6th in the hotel, so the date changes with the hour. The
  // comparison has a tolerance because hours are fractions of a day and are not exact in a double.
  EXPECT_NEAR(TvkoReservationBoardLoadBox::ToHotelLocalTime(Variant(300), At(BoardDay, 22), &Zones), At(BoardDay + 1, 1), 1e-9);
  EXPECT_NEAR(TvkoReservationBoardLoadBox::ToHotelLocalTime(Variant(301), At(BoardDay, 22), &Zones), At(BoardDay, 22), 1e-9);
  EXPECT_NEAR(TvkoReservationBoardLoadBox::ToHotelLocalTime(NullVariant, At(BoardDay, 22), &Zones), At(BoardDay, 22), 1e-9);
  TvkoReservationBoardLoadBox Empty;
  // Without a load and a hotel the present moment is empty, not some default date.
  EXPECT_TRUE(Empty.GetHotelNowTime().IsEmpty());
}

// The board grid shades a night closed by the stop sale from the same clock: the hotel's for a
// board of one hotel (its zone three hours east of UTC), UTC for a hotel without a zone, the line's
// own moment (noon of the 4th) for a board of several hotels. Line 1 and its nights stop the sale
// 48 hours before the check-in (midnight of the night's day).
TEST(BoardStayChecks, TheBoardGridShadesTheStopSaleFromTheHotelsClock) {
  const std::string Zone = "{6A1C2E3F-4B5D-4E6F-8091-A2B3C4D5E6F7}";
  TpulClientDataSet Zones;
  FillZoneThreeHoursEast(Zones, Zone);
  TTestLookup Hotels{"cdsHotelLookup", {{"Id", ftInteger}, {"TownId", ftInteger}}};
  Hotels.Add({Variant(300), Variant(8)});
  Hotels.Add({Variant(301), Variant(9)});
  TTestLookup Towns{"cdsTownLookup", {{"Id", ftInteger}, {"TownId", ftInteger}, {"TimeZone", ftWideString}, {"ParentTimeZone", ftWideString}}};
  // Here the zone is the town's own, whereas the test before this one takes it from the parent, so
  // both sources are covered.
  Towns.Add({Variant(8), Variant(8), Variant(Zone), NullVariant});
  Towns.Add({Variant(9), Variant(9), NullVariant, NullVariant});
  auto At = [](double Date, int Hour) { return Date + Hour / 24.0; };
  struct Case {
    Variant Hotel;
    double Utc, Night;
    bool Shaded;
  } Cases[] = {
      {Variant(300), At(BoardDay - 1, 22), BoardDay + 2, true},   // 01:00 on the 5th there: the 7th is within 48 hours
      {Variant(300), At(BoardDay - 1, 20), BoardDay + 2, false},  // 23:00 on the 4th there
      {Variant(300), At(BoardDay - 1, 20), BoardDay + 1, true},
      {Variant(301), At(BoardDay - 1, 22), BoardDay + 2, false},  // no zone: 22:00 on the 4th
      {Variant(301), At(BoardDay, 1), BoardDay + 2, true},
      {NullVariant, At(BoardDay, 1), BoardDay + 2, false},               // several hotels: the line's noon of the 4th
      {NullVariant, At(BoardDay - 3, 1), BoardDay + 1, true},
  };
  for (const Case& C : Cases) {
    TStayBoard B;
    auto Cells = Table({{"Id", ftInteger}, {"FirstLevelId", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
                        {"RoomQuantity", ftInteger}, {"StopSalePeriod", ftInteger}, {"ByRequestAfterStopSale", ftBoolean}},
                       {{Variant(1), Variant(1), Variant(TDateTime(BoardDay + 1)), Variant(TDateTime(BoardDay + 2)), Variant(3), Variant(48),
                         Variant(false)},
                        {Variant(2), Variant(1), Variant(TDateTime(BoardDay + 2)), Variant(TDateTime(BoardDay + 3)), Variant(3), Variant(48),
                         Variant(false)}});
    // Set before the load, which takes the present moment from it.
    B.Box.UTCNow = [&C] { return C.Utc; };
    B.Box.TimeZones = &Zones;
    B.Box.BoardParams().HotelId = C.Hotel;
    // CreateBoardParams builds the grid's period from these dates. Both nights must lie inside it
    // for the grid to have items for them.
    B.Box.Params->BeginDate = Variant(TDateTime(BoardDay));
    B.Box.Params->EndDate = Variant(TDateTime(BoardDay + 5));
    B.Box.Params->AdditionalDays = 0;
    B.Box.LoadFromDataSets({B.Lines.get(), Cells.get(), B.Timetables.get(), B.Durations.get(), nullptr, nullptr});
    TgarBoardView View;
    TvkoHotelReservationGrid Grid(&View);
    Grid.Init();
    // Connects the grid to the box it shows, and is done before the board is loaded into the grid.
    Grid.CalendarTools = B.Box.CalendarToolsRef();
    auto P = B.Box.CreateBoardParams();
    Grid.LoadBoard(*P, B.Box.GetDataSets());
    // Points into the grid's storage and is not owned here, so it is valid as long as the grid is.
    const TvkcHotelDateIntervalItem* Night = nullptr;
    TgarDateIntervalItemStorage* S = Grid.GetItemStorage();
    // Stops at the first match. The cast skips items of other classes, and the dates can be
    // compared exactly because both are whole days.
    for (int32_t I = 0; I < S->Count() && !Night; ++I)
      if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I)); H && H->RowId == 1 && H->BeginDate == C.Night) Night = H;
    // Fatal, since the item is used right below. A night the grid did not create must not look
    // like an unshaded one.
    ASSERT_NE(Night, nullptr) << C.Night;
    TgarDrawStyle Style;
    // The style is asked for before StopSaleBlocked is read. Keep that order, as the test makes no
    // claim about the flag before drawing.
    Night->GetDrawStyle(Style);
    EXPECT_EQ(Night->StopSaleBlocked, C.Shaded) << VarToStr(C.Hotel) << " " << C.Utc << " " << C.Night;
    // Compares in both directions: a blocked night has the disabled brush and an open night must
    // not have it.
    EXPECT_EQ(Style.BrushColor == DisabledDrawStyle.BrushColor, C.Shaded) << VarToStr(C.Hotel) << " " << C.Utc;
  }
}

// Makes a multi-language value that holds one text, under the current language. A test that
// changed the language afterwards would not find it there. The literal is UTF-8 and is widened
// first.
Variant ML(const char* Text) {
  Variant V;
  SetMLText(V, VkcCurrentLanguage(), Utf8ToWide(Text));
  return V;
}

// The small questions of a loaded board: the lines' quotas, timetables, hotels and blocks (the first
// line with the key), their stop sales, the block groups a stay may be booked in, and the names and
// hints of the hotel, quotas, timetables and block groups in the current language; nothing while the
// board is not loaded.
TEST(BoardStayChecks, TheBoardAnswersWhatItsLinesQuotasTimetablesAndBlocksAre) {
  const Variant Contract = Variant(TDateTime(BoardDay - 100));
  auto Lines = Table({{"Id", ftInteger}, {"RoomCategoryId", ftInteger}, {"HotelQuotaId", ftInteger}, {"HotelVisitTimetableId", ftInteger},
                      {"HotelSetId", ftInteger}, {"HotelId", ftInteger}, {"SupplierId", ftInteger}, {"HotelContractName", ftString},
                      {"HotelContractDate", ftDateTime}, {"HotelRsrvPartnerBlockId", ftInteger}, {"GroupBlockId", ftInteger},
                      {"GroupBlockShortName", ftString}, {"StopSale", ftInteger}, {"ByRequestAfterStopSale", ftBoolean}},
                     {{Variant(1), Variant(11), Variant(7), Variant(5), Variant(1), Variant(300), Variant(40), Variant("ДГ-1"), Contract,
                       NullVariant, NullVariant, NullVariant, Variant(48), Variant(false)},
                      {Variant(2), Variant(11), Variant(7), Variant(5), Variant(1), Variant(300), Variant(40), Variant("ДГ-1"), Contract,
                       Variant(9), Variant(19), Variant("Блок А"), Variant(24), Variant(true)},
                      {Variant(3), Variant(11), Variant(7), Variant(6), Variant(1), Variant(300), Variant(40), Variant("ДГ-1"), Contract,
                       Variant(10), Variant(20), Variant("Блок Б"), Variant(24), Variant(false)},
                      {Variant(4), Variant(12), Variant(8), Variant(6), Variant(2), Variant(301), Variant(41), Variant("ДГ-2"),
                       Variant(TDateTime(BoardDay - 50)), NullVariant, NullVariant, NullVariant, NullVariant, NullVariant}});
  // One cell of a single night. The two stop-sale values default to null, and only cell 3 sets
  // them.
  auto Night = [](int Id, int Line, double From, Variant Hours = NullVariant, Variant ByRequest = NullVariant) {
    return std::vector<Variant>{Variant(Id), Variant(Line), Variant(TDateTime(From)), Variant(TDateTime(From + 1)), Variant(2), Hours,
                                ByRequest};
  };
  auto Cells = Table({{"Id", ftInteger}, {"FirstLevelId", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
                      {"RoomQuantity", ftInteger}, {"StopSalePeriod", ftInteger}, {"ByRequestAfterStopSale", ftBoolean}},
                     {Night(1, 1, BoardDay), Night(2, 1, BoardDay + 1), Night(3, 2, BoardDay, Variant(12), Variant(true)), Night(4, 2, BoardDay + 1),
                      Night(5, 3, BoardDay + 1), Night(6, 4, BoardDay)});
  // ExternalOwned chooses between the short and the full name. Timetable 6 has no description, so
  // that its quota's is used.
  auto Timetables = Table({{"HotelVisitTimetableId", ftInteger}, {"ShortName", ftString}, {"Name_MultiLanguage", ftBlob},
                           {"ExternalOwned", ftBoolean}, {"Description_multilanguage", ftBlob}},
                          {{Variant(5), Variant("Своб"), ML("Свободный"), Variant(false), ML("Заезд в любой день")},
                           {Variant(6), Variant("Пт"), ML("По пятницам"), Variant(true), NullVariant}});
  auto Quotas = Table({{"HotelQuotaId", ftInteger}, {"HotelQuotaShortName", ftString}, {"Name_multilanguage", ftBlob},
                       {"ExternalOwned", ftBoolean}, {"Description_multilanguage", ftBlob}},
                      {{Variant(7), Variant("КС"), ML("Квота сезона"), Variant(false), ML("Описание квоты")},
                       {Variant(8), Variant("КЛ"), ML("Квота лета"), Variant(true), NullVariant}});
  auto Groups = Table({{"GroupBlockId", ftInteger}, {"shortname", ftString}, {"Name_multilanguage", ftBlob},
                       {"Description_multilanguage", ftBlob}},
                      {{Variant(19), Variant("БА"), ML("Блок агентства"), ML("Для групп")}, {Variant(20), Variant("ББ"), NullVariant, NullVariant}});
  TTestLookup Hotels{"cdsHotelLookup",
                     {{"Id", ftInteger}, {"ShortName", ftWideString}, {"Name_MultiLanguage", ftBlob}, {"ExternalOwned", ftBoolean},
                      {"CalendarId", ftInteger}}};
  Hotels.Add({Variant(300), Variant("Морск.звезда"), ML("Морская звезда"), Variant(true), Variant(3)});
  Hotels.Add({Variant(301), Variant("Лето"), ML("Летний"), Variant(false), NullVariant});

  TvkoReservationBoardLoadBox Box;
  // Nothing is answered before a load.
  Variant V = Variant(1);
  // V held 1 before the call, so an empty result shows that the method clears its output instead
  // of leaving it alone. The text and the list below are filled beforehand for the same reason.
  Box.GetLineVisitTimetable(1, V);
  EXPECT_TRUE(V.IsEmpty());
  std::string Text = "x";
  Box.GetHotelQuotaName(Variant(7), Text);
  EXPECT_EQ(Text, "");
  std::vector<Variant> List = {Variant(1)};
  Box.GetBlockGroupsForStay(Variant(7), Variant(11), List, Variant(TDateTime(BoardDay + 2)), Variant(TDateTime(BoardDay)));
  EXPECT_TRUE(List.empty());
  EXPECT_EQ(Box.erHotelQuotaLookupPropertiesGetVerboseHint(Variant(7)), "");

  Box.BoardParams().HotelId = Variant(300);
  // The durations may be null: none of the questions below needs them.
  Box.LoadFromDataSets({Lines.get(), Cells.get(), Timetables.get(), nullptr, nullptr, nullptr});
  // Quotas and block groups come separately from the load. The names and hints further down are
  // read from them.
  Box.SetQuotasAndBlockGroups(Quotas.get(), Groups.get());
  using TQuery = void (TvkoReservationBoardLoadBox::*)(const Variant&, Variant&);
  struct Case {
    const char* Name;
    // A pointer to a member function. The queries share one signature, a key in and a value out.
    TQuery Query;
    Variant Key, Value;
  } Cases[] = {
      {"the quota of a timetable", &TvkoReservationBoardLoadBox::GetQuotaOfVisitTimetable, Variant(6), Variant(7)},
      {"the hotel set of a quota", &TvkoReservationBoardLoadBox::GetQuotaHotelSetId, Variant(8), Variant(2)},
      {"the supplier of a quota", &TvkoReservationBoardLoadBox::GetQuotaSupplierId, Variant(8), Variant(41)},
      {"the hotel of a timetable", &TvkoReservationBoardLoadBox::GetTimetableHotelId, Variant(6), Variant(300)},
      {"the block group of a block", &TvkoReservationBoardLoadBox::GetGroupBlockOfPartnerBlock, Variant(10), Variant(20)},
      {"the block of a block group", &TvkoReservationBoardLoadBox::GetPartnerBlockId, Variant(19), Variant(9)},
      {"no line has the quota", &TvkoReservationBoardLoadBox::GetQuotaSupplierId, Variant(99), Variant()},
  };
  for (const Case& C : Cases) {
    // A value that no row expects, so a query that writes nothing fails, including the one for an
    // unknown quota, which must set an empty value.
    Variant Value = Variant(-5);
    (Box.*C.Query)(C.Key, Value);
    // The second half accepts two empty values as equal.
    EXPECT_TRUE(VarSameValues(Value, C.Value) || (Value.IsEmpty() && C.Value.IsEmpty())) << C.Name << ": " << VarToStr(Value);
  }
  Box.GetLineVisitTimetable(2, V);
  EXPECT_EQ(VarToIntOrZero(V), 5);
  // Answers with an array of two: the contract's name and its date.
  Box.GetHotelContractText(Variant(7), V);
  ASSERT_TRUE(VarIsArray(V));
  EXPECT_EQ(VarToStr(V.GetElement(0)), "ДГ-1");
  EXPECT_DOUBLE_EQ(VarToFloatOrZero(V.GetElement(1)), BoardDay - 100);
  Box.GetBlockGroupShortName(Variant(9), Text);
  EXPECT_EQ(Text, "Блок А");
  EXPECT_EQ(Box.GetLineStopSale(2), 24);
  // An unknown line has no stop-sale hours and gives 0, unlike CheckStopSale, which raises an
  // exception for line -1.
  EXPECT_EQ(Box.GetLineStopSale(99), 0);
  EXPECT_TRUE(Box.GetLineByRequestAfterStopSale(2));
  EXPECT_FALSE(Box.GetLineByRequestAfterStopSale(4)) << "null reads false";
  Variant Hours, ByRequest;
  // A cell's own values come back through the two variables, and the result tells whether the cell
  // exists. Fatal, because the variables are read next.
  ASSERT_TRUE(Box.GetCellStopSale(3, Hours, ByRequest));
  EXPECT_EQ(VarToIntOrZero(Hours), 12);
  EXPECT_TRUE(VarToBoolOrFalse(ByRequest));
  EXPECT_FALSE(Box.GetCellStopSale(77, Hours, ByRequest));

  // Block groups for a stay: line 2 begins on the day and ends on the end day; line 3 (group 20)
  // has no night beginning on the day.
  struct Stay {
    double Begin, End;
    std::vector<int32_t> Groups;
  } Stays[] = {{BoardDay, BoardDay + 2, {19}}, {BoardDay, BoardDay + 1, {19}}, {BoardDay + 1, BoardDay + 2, {19, 20}}, {BoardDay, BoardDay + 3, {}}};
  for (const Stay& S : Stays) {
    // The end date comes before the begin date in this call, the opposite of IsStayAllowed. Both
    // are variants, so swapping them would compile.
    Box.GetBlockGroupsForStay(Variant(7), Variant(11), List, Variant(TDateTime(S.End)), Variant(TDateTime(S.Begin)));
    std::vector<int32_t> Got;
    for (const Variant& G : List) Got.push_back(VarToIntOrZero(G));
    EXPECT_EQ(Got, S.Groups) << S.Begin - BoardDay << "-" << S.End - BoardDay;
  }

  // Names: an externally owned record by its name, another by its short name.
  struct Named {
    // The descriptions fall back step by step. Timetable 6 has none, and with a null quota the one
    // on its line is used, quota 7, which has a text. If quota 8 is given, that one is asked, and
    // it has none. A null timetable gives nothing even though quota 7 is given.
    const char* What;
    std::function<void(std::string&)> Get;
    const char* Text;
  } Names[] = {
      {"a hotel of the tour operator's own", [&](std::string& T) { Box.GetHotelName(Variant(301), T); }, "Лето"},
      {"an external hotel", [&](std::string& T) { Box.GetHotelName(Variant(300), T); }, "Морская звезда"},
      {"a hotel not in the lookup", [&](std::string& T) { Box.GetHotelName(Variant(999), T); }, ""},
      {"the params' hotel", [&](std::string& T) { Box.GetHotelDisplayName(T); }, "Морская звезда"},
      {"a quota", [&](std::string& T) { Box.GetHotelQuotaName(Variant(7), T); }, "КС"},
      {"an external quota", [&](std::string& T) { Box.GetHotelQuotaName(Variant(8), T); }, "Квота лета"},
      {"a timetable", [&](std::string& T) { Box.GetVisitTimetableName(Variant(5), T); }, "Своб"},
      {"an external timetable", [&](std::string& T) { Box.GetVisitTimetableName(Variant(6), T); }, "По пятницам"},
      {"a timetable's description", [&](std::string& T) { Box.GetVisitTimetableDescription(Variant(5), NullVariant, T); }, "Заезд в любой день"},
      {"the description of the timetable's quota", [&](std::string& T) { Box.GetVisitTimetableDescription(Variant(6), NullVariant, T); },
       "Описание квоты"},
      {"the given quota has none", [&](std::string& T) { Box.GetVisitTimetableDescription(Variant(6), Variant(8), T); }, ""},
      {"no timetable", [&](std::string& T) { Box.GetVisitTimetableDescription(NullVariant, Variant(7), T); }, ""},
  };
  for (const Named& N : Names) {
    // Filled beforehand, so the rows expecting an empty text show that the method clears it.
    std::string T = "x";
    N.Get(T);
    EXPECT_EQ(T, N.Text) << N.What;
  }
  Variant Calendar;
  EXPECT_TRUE(TvkoReservationBoardLoadBox::GetHotelCalendarId(Variant(300), Calendar));
  EXPECT_EQ(VarToIntOrZero(Calendar), 3);
  // A hotel missing from the lookup is told by the result, so callers should test it before using
  // the calendar.
  EXPECT_FALSE(TvkoReservationBoardLoadBox::GetHotelCalendarId(Variant(999), Calendar));

  // The lookups' hints.
  EXPECT_EQ(Box.erHotelQuotaLookupPropertiesGetVerboseHint(Variant(7)),
            "Квота сезона\r\nДоговор №ДГ-1 от " + FormatDateText(TDateTime(BoardDay - 100)));
  EXPECT_EQ(Box.erHotelQuotaLookupPropertiesGetVerboseHint(Variant(99)), "");
  // The full name and the description, on a line each.
  EXPECT_EQ(Box.erGroupBlockLookupPropertiesGetVerboseHint(Variant(19)), "Блок агентства\r\nДля групп");
  EXPECT_EQ(Box.erGroupBlockLookupPropertiesGetVerboseHint(Variant(20)), "ББ\r\nББ") << "both texts fall back to the short name";
  EXPECT_EQ(Box.erGroupBlockLookupPropertiesGetVerboseHint(Variant(21)), "");
  // Has no hotel in its params. The lines do name hotels, but the display name is not taken from
  // them.
  TvkoReservationBoardLoadBox Several;
  Several.LoadFromDataSets({Lines.get(), Cells.get(), Timetables.get(), nullptr, nullptr, nullptr});
  Several.GetHotelDisplayName(Text);
  EXPECT_EQ(Text, "") << "a board of several hotels";
}

// A cell's price hint: its lowest and highest nightly price in the board's currency and, above
// status 10, that the price is to be confirmed, a line each and only what is set; nothing for a
// cell not loaded or cells without prices.
TEST(BoardStayChecks, ACellsPriceHintTellsItsPricesAndWhetherTheyAreToBeConfirmed) {
  TStayBoard B;
  TTestLookup Currencies{"cdsCurrencyLookup",
                         {{"Id", ftInteger}, {"DisplayDigitsAfterDecimal", ftInteger}, {"ShortName", ftWideString}, {"ISOCode", ftWideString}}};
  Currencies.Add({Variant(1), Variant(2), Variant("руб"), Variant("RUB")});
  // Uses the program's own formatting, so the test checks how the hint is put together and does
  // not depend on separators or rounding.
  auto Money = [](int Amount) { return FormatMoneyText(Variant(Currency::FromInt(Amount)), Variant(1), true, false); };
  auto Priced = Table({{"Id", ftInteger}, {"FirstLevelId", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
                       {"RoomQuantity", ftInteger}, {"MinPrice", ftCurrency}, {"MaxPrice", ftCurrency}, {"PriceStatus", ftInteger}},
                      {{Variant(1), Variant(1), Variant(TDateTime(BoardDay)), Variant(TDateTime(BoardDay + 1)), Variant(3),
                        Variant(Currency::FromInt(1500)), Variant(Currency::FromInt(2500)), Variant(0)},
                       {Variant(2), Variant(1), Variant(TDateTime(BoardDay + 1)), Variant(TDateTime(BoardDay + 2)), Variant(3),
                        Variant(Currency::FromInt(1500)), Variant(Currency::FromInt(2500)), Variant(11)},
                       {Variant(3), Variant(2), Variant(TDateTime(BoardDay)), Variant(TDateTime(BoardDay + 1)), Variant(3), NullVariant,
                        Variant(Currency::FromInt(2500)), NullVariant}});
  TvkoReservationBoardLoadBox Box;
  // The currency the amounts are written in. Its lookup record above supplies the digits and the
  // short name.
  Box.BoardParams().CurrencyId = Variant(1);
  Box.LoadFromDataSets({B.Lines.get(), Priced.get(), B.Timetables.get(), B.Durations.get(), nullptr, nullptr});
  const std::string Min = "Мин. цена за сутки: " + Money(1500), Max = "Макс. цена за сутки: " + Money(2500);
  struct Case {
    int32_t Cell;
    std::string Hint;
  } Cases[] = {{1, Min + "\r\n" + Max}, {2, Min + "\r\n" + Max + "\r\nЦена требует уточнения"}, {3, Max}, {9, ""}};
  // Guards the expected texts: if the currency were not found, both sides could agree on amounts
  // without it.
  ASSERT_NE(Money(1500).find("руб"), std::string::npos);
  for (const Case& C : Cases) EXPECT_EQ(Box.GetCellPriceHint(C.Cell), C.Hint) << C.Cell;
  // The cells of this board have no price fields at all, which must give an empty hint and not an
  // error.
  EXPECT_EQ(B.Box.GetCellPriceHint(1), "") << "cells without prices";
}

// A board line as the views ask of it: nothing before a load or for a line the board lacks, else
// its seven values; two lines are one row by category, timetable and both blocks, never by hotel.
TEST(BoardStayChecks, ABoardsRowIsItsCategoryTimetableAndBlocksNotItsHotel) {
  // The two lines agree in all but their ids and blocks. What tells their rows apart is therefore
  // the blocks alone.
  auto Lines = Table({{"Id", ftInteger}, {"RoomCategoryId", ftInteger}, {"HotelContractName", ftString}, {"HotelQuotaId", ftInteger},
                      {"HotelVisitTimetableId", ftInteger}, {"HotelRsrvPartnerBlockId", ftInteger},
                      {"TouragencyAbodeBlockId", ftInteger}, {"HotelId", ftInteger}},
                     {{Variant(1), Variant(11), Variant("ДГ-1"), Variant(7), Variant(5), NullVariant, NullVariant, Variant(300)},
                      {Variant(2), Variant(11), Variant("ДГ-1"), Variant(7), Variant(5), Variant(9), Variant(19), Variant(300)}});
  // Has the fields but no records. The line's values must be available for a board without nights.
  auto Cells = Table({{"Id", ftInteger}, {"FirstLevelId", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime}}, {});
  auto Timetables = Table({{"HotelVisitTimetableId", ftInteger}}, {{Variant(5)}});
  TvkoReservationBoardLoadBox Box;
  // Null before a load, and below it null for a line that is not there, so callers have to check
  // the result.
  EXPECT_EQ(Box.CreateMasterRecordInfo(1), nullptr);
  Box.LoadFromDataSets({Lines.get(), Cells.get(), Timetables.get(), nullptr, nullptr, nullptr});
  EXPECT_EQ(Box.CreateMasterRecordInfo(3), nullptr);
  const std::unique_ptr<TvkoHotelMasterRecordInfo> Block = Box.CreateMasterRecordInfo(2);
  ASSERT_NE(Block, nullptr);
  // Pairs each value with its name so that a failure tells which field was misread.
  const std::vector<std::pair<const char*, Variant>> Read = {
      {"RoomCategoryId", Block->RoomCategoryId},   {"HotelContractName", Block->HotelContractName},
      {"HotelQuotaId", Block->HotelQuotaId},       {"HotelVisitTimetableId", Block->HotelVisitTimetableId},
      {"HotelRsrvPartnerBlockId", Block->HotelRsrvPartnerBlockId}, {"TouragencyAbodeBlockId", Block->TouragencyAbodeBlockId},
      {"HotelId", Block->HotelId}};
  const std::vector<Variant> Expected = {Variant(11), Variant("ДГ-1"), Variant(7), Variant(5), Variant(9), Variant(19), Variant(300)};
  for (size_t I = 0; I < Read.size(); ++I) EXPECT_TRUE(VarSameValues(Read[I].second, Expected[I])) << Read[I].first;
  // The interface slot of the views answers the same line.
  std::unique_ptr<TgarMasterRecordInfo> Slot = Box.CreateRowData(2);
  // The slot hands out a base class pointer, and the comparison still has to recognise the same
  // line.
  EXPECT_TRUE(Slot && Slot->IsSameAs(Block.get()));
  // The key has three parts while IsSameAs compares four: the partner block counts for sameness
  // but is not in the key. Two rows that differ in it alone therefore share a key.
  EXPECT_EQ(std::string(TvkoHotelMasterRecordInfo::KeyFieldNames), "RoomCategoryId;HotelVisitTimetableId;TouragencyAbodeBlockId");
  const Variant Key = Block->GetKey();
  // The upper bound is 2, so there are three elements, in the order of the field names. Fatal,
  // because they are read by index.
  ASSERT_EQ(VarArrayHighBound(Key, 1), 2);
  EXPECT_EQ(VarToIntOrZero(VarArrayElement(Key, 0)), 11);
  EXPECT_EQ(VarToIntOrZero(VarArrayElement(Key, 1)), 5);
  EXPECT_EQ(VarToIntOrZero(VarArrayElement(Key, 2)), 19);

  struct Case {
    const char* Name;
    std::function<void(TvkoHotelMasterRecordInfo&)> Change;
    bool Same;
  } Cases[] = {
      {"as it is", [](TvkoHotelMasterRecordInfo&) {}, true},
      {"another hotel", [](TvkoHotelMasterRecordInfo& R) { R.HotelId = Variant(301); }, true},
      {"another agency block", [](TvkoHotelMasterRecordInfo& R) { R.TouragencyAbodeBlockId = Variant(20); }, false},
      {"no agency block", [](TvkoHotelMasterRecordInfo& R) { R.TouragencyAbodeBlockId = NullVariant; }, false},
      {"another partner block", [](TvkoHotelMasterRecordInfo& R) { R.HotelRsrvPartnerBlockId = Variant(10); }, false},
      {"another timetable", [](TvkoHotelMasterRecordInfo& R) { R.HotelVisitTimetableId = Variant(6); }, false},
      {"another category", [](TvkoHotelMasterRecordInfo& R) { R.RoomCategoryId = Variant(12); }, false},
  };
  for (const Case& C : Cases) {
    TvkoHotelMasterRecordInfo Other;
    // Starts as a full copy, so the row's change is the one difference.
    Other.Assign(Block.get());
    C.Change(Other);
    // Checked from both sides, since a comparison written for one object could miss a field that
    // is null in the other.
    EXPECT_EQ(Block->IsSameAs(&Other), C.Same) << C.Name;
    EXPECT_EQ(Other.IsSameAs(Block.get()), C.Same) << C.Name;
  }
  // The assignment takes the hotel and both blocks; a row info of the hotel grid's base is never the
  // same row.
  TvkoHotelMasterRecordInfo Copy;
  Copy.Assign(Block.get());
  EXPECT_TRUE(VarSameValues(Copy.HotelId, Variant(300)));
  EXPECT_TRUE(VarSameValues(Copy.HotelRsrvPartnerBlockId, Variant(9)));
  TvkcHotelMasterRecordInfo Base;
  // The base class takes what it knows of the block row. The comparison is still false, because it
  // requires the derived class on the other side and not just equal values.
  Base.Assign(Block.get());
  EXPECT_FALSE(Block->IsSameAs(&Base));
}

// The board's params carry the hotel and agency of the load; without dates the board is centred
// on today.
TEST(BoardStayChecks, TheBoardsParamsCarryItsHotelAndAgencyAndCentreOnTodayWithoutDates) {
  // Replaces the clock shared by all boards. The quarter of a day makes it six in the morning,
  // while the expected dates are whole days, so the time has to be cut off.
  BoardClock() = [] { return TgarDate(BoardDay + 0.25); };
  struct Case {
    // If either date is missing, the other is ignored as well: the last row has a begin of
    // BoardDay + 10 and still centres on today.
    Variant Begin, End;
    double First, Last;
  } Cases[] = {{Variant(TDateTime(BoardDay + 10)), Variant(TDateTime(BoardDay + 20)), BoardDay + 7, BoardDay + 24},
               {NullVariant, NullVariant, BoardDay - 3, BoardDay + 4},
               {Variant(TDateTime(BoardDay + 10)), NullVariant, BoardDay - 3, BoardDay + 4}};
  for (const Case& C : Cases) {
    TvkoReservationBoardLoadBox Box;
    Box.BoardParams().HotelId = Variant(300), Box.BoardParams().TouragencyId = Variant(77);
    Box.Params->BeginDate = C.Begin, Box.Params->EndDate = C.End, Box.Params->AdditionalDays = 3;
    std::unique_ptr<TgarCalendarReservationBoardParams> P = Box.CreateBoardParams();
    // The box returns the base type. The hotel and the agency exist on the derived one, so the
    // cast also checks which class was created.
    auto* H = dynamic_cast<TvkoHotelReservationBoardParams*>(P.get());
    ASSERT_NE(H, nullptr);
    EXPECT_EQ(double(H->BeginDate), C.First) << VarToStr(C.Begin);
    EXPECT_EQ(double(H->EndDate), C.Last) << VarToStr(C.Begin);
    EXPECT_EQ(H->AdditionalDays, 3);
    // The grid's params take them over.
    TgarBoardView View;
    TvkoHotelReservationGrid Grid(&View);
    std::unique_ptr<TgarReservationBoardParams> Own = Grid.CreateBoardParams();
    // The grid creates its own params and copies the box's into them through base class pointers.
    // The hotel and agency must survive that, which needs an Assign that knows the derived fields.
    Own->Assign(H);
    auto* G = dynamic_cast<TvkoHotelReservationBoardParams*>(Own.get());
    ASSERT_NE(G, nullptr);
    EXPECT_TRUE(VarSameValues(G->HotelId, Variant(300)));
    EXPECT_TRUE(VarSameValues(G->TouragencyId, Variant(77)));
    EXPECT_EQ(double(G->BeginDate), C.First);
  }
  // The clock is shared, so the replacement must not outlast this test, or later ones would get
  // its fixed day.
  BoardClock() = nullptr;
}
