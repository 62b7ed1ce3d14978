// Hints of reference records, geography paths, timetable hints, contract texts, check-combo texts,
// meeting conditions and style notes.
#include <gtest/gtest.h>

#include "tourism/common/tests/TourismTables.h"
#include "tourism/reference/vkcCommonHints.h"
#include "tourism/reference/vkcOrderCaptions.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcValuePackets.h"

namespace {

// Checks the texts that hint and caption routines build, by filling small lookup tables and
// comparing whole strings, line breaks included. Each test creates its own THintData, whose
// constructor stocks the shared tables, and adds further tables through Make where a routine needs
// them, before calling it. The hint routines write into a string handed in by the caller, so
// several tests start it with a marker such as "?" or "keep" to tell text that was cleared from
// text left alone. The caption routines return their string instead. Rows refer to one another by
// id across tables, so changing one fixture row can alter the expected texts of several tests.
Variant Big(int64_t V) { return Variant(V); }
// Geography keys pack the level and the record id into one 64-bit number, level * F + id: record 1
// on level 4 is stored as 4 * F + 1, while callers pass 1 and 4 separately. Ids must stay below F,
// or they would run into the next level's range.
const int64_t F = GeographyLevelFactor;

// The references bind while the members are initialised, after the base class is built and before
// the constructor body runs, so the body can add rows at once. Rows are given by position and must
// follow the column order declared here.
struct THintData : TTourismTables {
  TTestLookup& Geography = Make("cdsGeographyLookup", {{"calcid", ftLargeint}, {"shortname", ftString, 10}, {"name_multilanguage", ftBlob},
                                                       {"calcparentid", ftLargeint}, {"ISOCode", ftString, 3}});
  TTestLookup& Types = Make("cdsTouristTypeLookup", {{"Id", ftInteger}, {"shortname", ftString, 10}, {"name_multilanguage", ftBlob},
                                                     {"AgeText", ftString, 20}});
  TTestLookup& Tours = Make("cdsTourLookup", {{"Id", ftInteger}, {"shortname", ftString, 10}, {"name_multilanguage", ftBlob},
                                              {"DirectionId", ftInteger}, {"SeasonId", ftInteger}, {"EventId", ftInteger},
                                              {"BeginDate", ftDateTime}, {"EndDate", ftDateTime}});
  TTestLookup& Directions = Make("cdsDirectionLookup", {{"Id", ftInteger}, {"shortname", ftString, 10}, {"name_multilanguage", ftBlob}});
  TTestLookup& Seasons = Make("cdsSeasonLookup", {{"Id", ftInteger}, {"shortname", ftString, 10}, {"name_multilanguage", ftBlob}});
  TTestLookup& Events = Make("cdsEventLookup", {{"Id", ftInteger}, {"shortname", ftString, 10}, {"Description_multilanguage", ftBlob},
                                                {"DatePeriod", ftString, 30}});
  THintData() {
    // Three rows form one chain through calcparentid: 4 * F + 1 leads to 2 * F + 5, and that to 1
    // * F + 7, which has no parent and ends the path. Level 3 is skipped, so a climb has to follow
    // the stored parent key and cannot count levels down by one.
    Geography.Add({Big(4 * F + 1), Variant("MOW"), ML({{"RU", "Москва"}}), Big(2 * F + 5), N});
    Geography.Add({Big(2 * F + 5), Variant("MO"), ML({{"RU", "Московская обл."}}), Big(1 * F + 7), N});
    Geography.Add({Big(1 * F + 7), Variant("RU"), ML({{"RU", "Россия"}}), N, Variant("RUS")});
    // This pair has no multilanguage names, which makes the path fall back on the short names X
    // and ZZ. Its top row also lacks the ISO code that the RU row carries.
    Geography.Add({Big(4 * F + 2), Variant("X"), N, Big(1 * F + 8), N});
    Geography.Add({Big(1 * F + 8), Variant("ZZ"), N, N, N});
    // A climb that merely followed parents until one is null would never end here; the path test
    // expects the name once.
    Geography.Add({Big(4 * F + 3), Variant("LOOP"), N, Big(4 * F + 3), N});  // points at itself
    Types.Add({Variant(1), Variant("ADL"), ML({{"RU", "Взрослый"}}), Variant("от 12 лет")});
    Types.Add({Variant(2), Variant("CHD"), ML({{"RU", "Ребенок"}}), N});
    Directions.Add({Variant(1), Variant("EG"), ML({{"RU", "Египет"}})});
    Seasons.Add({Variant(1), Variant("S"), ML({{"RU", "Лето"}})});
    Events.Add({Variant(1), Variant("F"), ML({{"RU", "Фестиваль"}}), Variant("01.06.2024 - 10.06.2024")});
    // Each tour exercises a different mix: tour 1 has a direction and a season, tour 2 no
    // direction and just a begin date, tour 3 a direction and an event. The note in parentheses at
    // the end of the hint changes accordingly.
    Tours.Add({Variant(1), Variant("T1"), ML({{"RU", "Пирамиды"}}), Variant(1), Variant(1), N, N, N});
    Tours.Add({Variant(2), Variant("T2"), ML({{"RU", "Каир"}}), N, N, N, Variant(D(2024, 6, 1)), N});
    Tours.Add({Variant(3), Variant("T3"), ML({{"RU", "Луксор"}}), Variant(1), N, Variant(1), N, N});
  }
};

// Runs a hint routine in Russian and returns what became of the start text. A result of "?" means
// the routine left the caller's string untouched, while an empty result means it cleared it. The
// function pointer type fixes the parameter order, so routines with extra parameters, such as
// GetTariffHint, are called directly instead.
std::string Hint(void (*Routine)(const Variant&, const std::string&, std::string&), const Variant& Id, std::string Start = "?") {
  Routine(Id, "RU", Start);
  return Start;
}

}  // namespace

TEST(CommonHints, GeographyPaths) {
  THintData T;
  // The same string is reused for the calls below, so each of them must also replace what the
  // previous one left behind.
  std::string Text = "old";
  GetGeographyPathText(Variant(1), 4, "RU", Text, false);
  EXPECT_EQ(Text, "Москва, Московская обл., Россия");
  // The last argument asks for the ISO code, which is added in parentheses after the final name of
  // the path and not after the names before it.
  GetGeographyPathText(Variant(1), 4, "RU", Text, true);
  EXPECT_EQ(Text, "Москва, Московская обл., Россия (RUS)");
  GetGeographyPathText(Variant(2), 4, "RU", Text, true);
  EXPECT_EQ(Text, "X, ZZ");  // short names stand in; no ISO code: the name alone
  GetGeographyPathText(Variant(3), 4, "RU", Text, false);
  EXPECT_EQ(Text, "LOOP");
  // No row has the key 4 * F + 9, so the path becomes the text for a deleted record. A null id in
  // the next call is a different case: it empties the string, which still holds that text.
  GetGeographyPathText(Variant(9), 4, "RU", Text, false);
  EXPECT_EQ(Text, "(Удалено)");
  GetGeographyPathText(N, 4, "RU", Text, false);
  EXPECT_EQ(Text, "");
}

TEST(CommonHints, ToursTouristTypesPlacings) {
  THintData T;
  EXPECT_EQ(Hint(GetTourHint, Variant(1)), "Египет: Пирамиды (Сезон: Лето)");
  EXPECT_EQ(Hint(GetTourHint, Variant(2)), "Каир (Действует, начиная с 01.06.2024)");
  EXPECT_EQ(Hint(GetTourHint, Variant(3)), "Египет: Луксор (Событие: Фестиваль)");
  EXPECT_EQ(Hint(GetTourHint, Variant(9)), "");  // not the current record's text
  // A null id leaves the caller's text as it was, unlike the unknown id 9 just above, which clears
  // it.
  EXPECT_EQ(Hint(GetTourHint, N), "?");
  // The age goes on a second line, set off by "\n\r" in that order. Type 2 has no AgeText and
  // therefore gets neither the line nor its break.
  EXPECT_EQ(Hint(GetTouristTypeHint, Variant(1)), "Взрослый\n\rВозраст: от 12 лет");
  EXPECT_EQ(Hint(GetTouristTypeHint, Variant(2)), "Ребенок");

  TpulClientDataSet Rows;
  DefineCols(Rows.FieldDefs(), {{"TouristTypeId", ftInteger}, {"IsAdditional", ftBoolean}, {"Quantity", ftInteger}}, false);
  Rows.CreateDataSet();
  // Two rows are main places and one is additional, and type 2 occurs in both groups, so the hint
  // has to split by IsAdditional before listing types. The quantities 2, 1 and 5 call for three
  // different Russian plural forms: места, место and мест.
  AppendRow(Rows, {Variant(1), Variant(false), Variant(2)});
  AppendRow(Rows, {Variant(2), Variant(false), Variant(1)});
  AppendRow(Rows, {Variant(2), Variant(true), Variant(5)});
  std::string Text;
  GetRoomTouristPlacingHint(Rows, "RU", Text);
  EXPECT_EQ(Text,
            "  Основные места: \r    Взрослый: 2 места\r    Ребенок: 1 место\r  Дополнительные места: \r    Ребенок: 5 мест");
  std::string Kind = "x";
  // A null kind must not touch the string, so the marker survives.
  GetPlaceKindText(N, Kind);
  EXPECT_EQ(Kind, "x");
}

TEST(CommonHints, TimetablesAndEvents) {
  THintData T;
  // Builds a timetable of one row and returns it in the packed text form that GetTimetableHint
  // reads. The lambda's parameters are ordered for the case table below and differ from the column
  // order in AppendRow: type and mask come first here but last in the row. Exists comes last so
  // that it can default to true.
  auto Packet = [](int Type, int Mask, Variant Season, Variant Event, Variant Begin, Variant End, bool Exists = true) {
    TpulClientDataSet P;
    CreateTimeTableDataSet(P);
    AppendRow(P, {Variant(Exists), Begin, End, Season, Event, Variant(Mask), Variant(Type)});
    return PacketBytesToText(P.Data());
  };
  // Mode picks the parts to show. For the same type 3 packet, 0 gives period and schedule on two
  // lines, 1 the period alone and 2 the schedule alone.
  struct Case {
    Variant Packet;
    int Mode;
    const char* Text;
  };
  const Variant B = Variant(D(2024, 6, 1)), E = Variant(D(2024, 6, 30));
  // Some rows go beyond the modes. Type 1 yields no schedule line, so even mode 2 shows its
  // period. Mask 96 is 64 + 32, two bits set, and two weekdays are named. A season or an event
  // replaces the plain period when the dates are null, and the event brings its own DatePeriod.
  // With a begin date and no end, type 2 shows the single date. With Exists false the other values
  // are ignored and the text is "(Все)".
  const Case Cases[] = {
      {Packet(3, 0, N, N, B, E), 0, "Действует в период: 01.06.2024 - 30.06.2024\r\nРасписание: Ежедневно"},
      {Packet(3, 0, N, N, B, E), 1, "Действует в период: 01.06.2024 - 30.06.2024"},
      {Packet(3, 0, N, N, B, E), 2, "Расписание: Ежедневно"},
      {Packet(1, 0, N, N, B, E), 2, "Действует в период: 01.06.2024 - 30.06.2024"},
      {Packet(4, 96, Variant(1), N, N, N), 0, "Сезон: Лето\r\nРасписание: понедельник, воскресенье."},
      {Packet(6, 0, N, Variant(1), N, N), 0, "Событие: 01.06.2024 - 10.06.2024\r\nФестиваль\r\nРасписание: Выходные дни"},
      {Packet(2, 0, N, N, B, N), 1, "01.06.2024"},
      {Packet(3, 0, N, N, B, E, false), 0, "(Все)"},
  };
  for (const Case& C : Cases) {
    std::string Text;
    GetTimetableHint(C.Packet, "RU", C.Mode, Text);
    EXPECT_EQ(Text, C.Text);
  }
  // A packet with columns but no rows reads like one whose Exists is false and gives "(Все)". A
  // null packet, tried afterwards, leaves the caller's text alone.
  TpulClientDataSet Empty;
  CreateTimeTableDataSet(Empty);
  std::string Text = "keep";
  GetTimetableHint(PacketBytesToText(Empty.Data()), "RU", 0, Text);
  EXPECT_EQ(Text, "(Все)");
  Text = "keep";
  GetTimetableHint(N, "RU", 0, Text);
  EXPECT_EQ(Text, "keep");
}

TEST(CommonHints, TariffsServicesPersonsBanks) {
  THintData T;
  // GetTariffHint receives this table as an argument, whereas the supplier's name has to come from
  // the partner table, made under its own lookup name.
  TTestLookup& Tariffs = T.Make("Tariffs", {{"Id", ftInteger}, {"shortname", ftString, 10}, {"name_multilanguage", ftBlob},
                                            {"BaseTariffId", ftInteger}, {"SupplierId", ftInteger}, {"TariffType", ftInteger}});
  TTestLookup& Partners = T.Make("cdsPartnerLookup", {{"Id", ftInteger}, {"shortname", ftString, 10}, {"Name", ftBlob}});
  Partners.Add({Variant(1), Variant("ACME"), N});
  // COM and BASE both lack a base tariff, yet BASE alone is labelled "(Базовый)"; the difference
  // lies in TariffType, 1001 against 1. DER has type 1 too, but its BaseTariffId of 2 turns the
  // label into "Производный от: BASE".
  Tariffs.Add({Variant(1), Variant("COM"), N, N, N, Variant(1001)}).Add({Variant(2), Variant("BASE"), N, N, Variant(1), Variant(1)});
  Tariffs.Add({Variant(3), Variant("DER"), N, Variant(2), N, Variant(1)});
  std::string Text;
  GetTariffHint(Variant(1), Tariffs.Lookup, "RU", Text);
  EXPECT_EQ(Text, "COM");
  GetTariffHint(Variant(2), Tariffs.Lookup, "RU", Text);
  // The partner row has a null Name, so its short name ACME stands in for the supplier.
  EXPECT_EQ(Text, "BASE (Базовый)\n\rПоставщик: ACME");
  GetTariffHint(Variant(3), Tariffs.Lookup, "RU", Text);
  EXPECT_EQ(Text, "DER (Производный от: BASE)");

  TTestLookup& ServiceTypes = T.Make("cdsServiceTypeLookup", {{"Id", ftInteger}, {"shortname", ftString, 10}, {"name_multilanguage", ftBlob}});
  TTestLookup& Services = T.Make("cdsServiceLookup", {{"Id", ftInteger}, {"shortname", ftString, 10}, {"name_multilanguage", ftBlob},
                                                      {"ServiceMethod", ftInteger}, {"ServiceTypeId", ftInteger}, {"IsIndividual", ftBoolean}});
  // The set's services live in a nested dataset column, which is why they are added with AddDetail
  // on the set's row. Each detail row repeats the set id and names a service, an amount and the
  // currency of that amount.
  TTestLookup& Sets = T.Make("cdsServiceSetLookup", {{"Id", ftInteger},
                                                     {"vkc_SSServiceList", ftDataSet, 0,
                                                      {{"ServiceSetId", ftInteger}, {"ServiceId", ftInteger}, {"AmountAtRisk", ftBCD, 4},
                                                       {"AmountAtRiskCurrencyId", ftInteger}}}});
  TTestLookup& Currencies = T.Make("cdsCurrencyLookup", {{"Id", ftInteger}, {"DisplayDigitsAfterDecimal", ftInteger},
                                                         {"ShortName", ftString, 10}, {"ISOCode", ftString, 3}});
  // The two decimal digits turn 100 into "100,00", and the hint shows the short name "руб" rather
  // than the ISO code.
  Currencies.Add({Variant(1), Variant(2), Variant("руб"), Variant("RUB")});
  ServiceTypes.Add({Variant(1), Variant("EXC"), ML({{"RU", "Экскурсия"}})});
  Services.Add({Variant(1), Variant("PYR"), ML({{"RU", "Пирамиды"}}), Variant(2), Variant(1), Variant(true)});
  Sets.Add({Variant(5)}).AddDetail("vkc_SSServiceList", {Variant(5), Variant(1), Variant(Currency::FromInt(100)), Variant(1)});
  EXPECT_EQ(Hint(GetServiceShortHint, Variant(1)), "Экскурсия: Пирамиды\n\rПредоставляется: Ежедневно индивидуально");
  EXPECT_EQ(Hint(GetServiceShortHint, Variant(9)), "");
  // For services a null id clears the text, while GetTourHint keeps it. Callers cannot assume one
  // rule for null ids across the hint routines.
  EXPECT_EQ(Hint(GetServiceShortHint, N), "");
  // Passing the set adds the amount from its detail row, in parentheses after the service name;
  // the rest equals the short hint.
  GetServiceHint(Variant(1), Variant(5), "RU", Text);
  EXPECT_EQ(Text, "Экскурсия: Пирамиды (100,00 руб)\n\rПредоставляется: Ежедневно индивидуально");
  // The insured amount alone, as the services' select dialog shows it.
  Variant Amount, AmountCurrency;
  EXPECT_TRUE(GetServiceSetAmountAtRisk(Variant(5), Variant(1), Amount, AmountCurrency));
  EXPECT_EQ(Amount.AsCurrency(), Currency::FromInt(100));
  EXPECT_EQ(VarToIntOrZero(AmountCurrency), 1);
  EXPECT_FALSE(GetServiceSetAmountAtRisk(Variant(5), Variant(9), Amount, AmountCurrency)) << "a service the set does not list";
  // Without a set there is no amount to find, so the function reports false, as it does for a
  // service the set does not contain.
  EXPECT_FALSE(GetServiceSetAmountAtRisk(N, Variant(1), Amount, AmountCurrency));

  TTestLookup& Employees = T.Make("cdsEmployeeLookup", {{"Id", ftInteger}, {"LastName_multilanguage", ftBlob},
                                                        {"TitleName_multilanguage", ftBlob}, {"FirstName_multilanguage", ftBlob},
                                                        {"MiddleName_multilanguage", ftBlob}, {"SuffixName_multilanguage", ftBlob},
                                                        {"Name_multilanguage", ftBlob}, {"OrgId", ftInteger},
                                                        {"PositionName_multilanguage", ftBlob}});
  TTestLookup& Orgs = T.Make("cdsOrgLookup", {{"Id", ftInteger}, {"shortname", ftString, 10}, {"name_multilanguage", ftBlob},
                                              {"TownId", ftInteger}, {"OrgType", ftInteger}});
  Orgs.Add({Variant(1), Variant("HQ"), ML({{"RU", "Главный офис"}}), Variant(1), Variant(2)});
  // The columns hold the last name before the title, but the hint puts the title first: "д-р
  // Иванов Иван". The null middle name and suffix leave no extra blanks.
  Employees.Add({Variant(1), ML({{"RU", "Иванов"}}), ML({{"RU", "д-р"}}), ML({{"RU", "Иван"}}), N, N, N, Variant(1),
                 ML({{"RU", "Менеджер"}})});
  // This employee has no name parts, just the undivided name, which the hint then uses. Without an
  // organization or position those lines are dropped.
  Employees.Add({Variant(2), N, N, N, N, N, ML({{"RU", "Касса"}}), N, N});
  EXPECT_EQ(Hint(GetPersonHint, Variant(1)), "д-р Иванов Иван\r\nОрганизация: Главный офис\r\nДолжность: Менеджер");
  EXPECT_EQ(Hint(GetPersonHint, Variant(2)), "Касса");
  // A missing person gives the text for a deleted record, where a missing tour or service gives an
  // empty string.
  EXPECT_EQ(Hint(GetPersonHint, Variant(9)), "(Удалено)");
  // TownId 1 is looked up on geography level 4, so the second line is the full path of the
  // fixture's row 4 * F + 1.
  EXPECT_EQ(Hint(GetOrgHint, Variant(1)), "Главный офис\r\nМосква, Московская обл., Россия\r\nТип: Пункт продаж");

  TTestLookup& Banks = T.Make("cdsBankLookup", {{"Id", ftInteger}, {"Name", ftBlob}, {"Bic", ftString, 9}, {"CorrAccount", ftString, 20}});
  TTestLookup& Persons = T.Make("cdsJuridicalPersonLookup", {{"Id", ftInteger}, {"Name", ftBlob}, {"TownId", ftInteger},
                                                             {"TIN", ftString, 12}, {"KPP", ftString, 9}});
  TTestLookup& Towns = T.Make("cdsTownLookup", {{"Id", ftInteger}, {"shortname", ftString, 10}, {"name_multilanguage", ftBlob}});
  TTestLookup& Accounts = T.Make("Accounts", {{"Id", ftInteger}, {"Account", ftString, 20}, {"BankId", ftInteger},
                                              {"JuridicalPersonId", ftInteger}, {"Description_multilanguage", ftBlob}});
  Towns.Add({Variant(1), Variant("MOW"), ML({{"RU", "Москва"}})});
  Banks.Add({Variant(1), ML({{"RU", "Банк"}}), Variant("044525225"), Variant("30101810400000000225")});
  Persons.Add({Variant(1), ML({{"RU", "ООО Ромашка"}}), Variant(1), Variant("7701234567"), Variant("770101001")});
  Accounts.Add({Variant(1), Variant("40702810000000000001"), Variant(1), Variant(1), ML({{"RU", "Основной"}})});
  // Bank and juridical person hints break lines with "\n\r", while the person and organization
  // hints above use "\r\n". The comparison is exact, so the two orders are not interchangeable.
  EXPECT_EQ(Hint(GetBankHint, Variant(1)), "Банк\n\rБИК: 044525225\n\rк/с: 30101810400000000225");
  EXPECT_EQ(Hint(GetJuridicalPersonHint, Variant(1)), "ООО Ромашка\n\rн/п: Москва\n\rИНН: 7701234567\n\rКПП: 770101001");
  GetBankAccountHint(Accounts.Lookup, Variant(1), "RU", Text);
  // The account hint starts with the whole bank hint and adds the account number, its description
  // and the owner. Of the owner it takes the name alone, without town, ИНН or КПП.
  EXPECT_EQ(Text, "Банк\n\rБИК: 044525225\n\rк/с: 30101810400000000225\n\rр/с: 40702810000000000001\n\rОсновной\n\rООО Ромашка");
}

TEST(CommonHints, ContractsCheckCombosConditionsNotes) {
  THintData T;
  std::string Text;
  // An open end leaves a blank after the dash. In the next call the missing number takes the word
  // "Договор" with it, but the parentheses and the dash stay.
  FormatContractPeriodHint(Variant("15"), Variant(D(2024, 1, 1)), N, Text);
  EXPECT_EQ(Text, "Договор № 15 (01.01.2024 - )");
  FormatContractPeriodHint(N, N, N, Text);
  EXPECT_EQ(Text, " ( - )");
  GetContractHint(ML({{"RU", "Агентский"}}), ML({{"RU", "подробности"}}), Variant("7"), Text, "", "RU", N, N);
  EXPECT_EQ(Text, "Агентский\r\nподробности\r\nДоговор №7");
  // With both leading texts null no separator may be left at the front. The date follows the
  // number after "от", which the call before this one omits for want of a date.
  GetContractHint(N, N, Variant("7"), Text, "; ", "RU", Variant("01.01.2024"), N);
  EXPECT_EQ(Text, "Договор №7 от 01.01.2024");

  const std::vector<TvkcCheckComboItem> Items = {
      {1, "A (Альфа)", "A"}, {2, "~B (Бета)", "~B"}, {3, "Гамма", "Гамма"}};
  // The result follows the order of Items, not that of the ids: 3, 1, 3 gives Альфа first and then
  // Гамма twice. The true flag asks for the part in parentheses, and an item without parentheses
  // is shown whole.
  GetCheckComboBoxText(Items, ";", PackedIdsToText({3, 1, 3}), true, Text);
  EXPECT_EQ(Text, "Альфа;\r\nГамма;\r\nГамма");  // an item whose value occurs twice appears twice
  GetCheckComboBoxText(Items, ";", PackedIdsToText({2}), true, Text);
  // Shortening keeps the leading "~" and drops just the code after it, so "~B (Бета)" becomes
  // "~Бета".
  EXPECT_EQ(Text, "~Бета");
  GetCheckComboBoxText(Items, ";", PackedIdsToText({2}), false, Text);
  EXPECT_EQ(Text, "~B (Бета)");
  GetCheckComboBoxText(Items, ", ", PackedIdsToText({1, 2}), false, Text);
  EXPECT_EQ(Text, "A (Альфа), \r\n~B (Бета)");  // the separator comes off whatever its length
  // The last argument names a text to leave out: ids 1 and 3 are selected, but Гамма is suppressed
  // and item 1 remains.
  GetCheckComboBoxText(Items, "", PackedIdsToText({1, 3}), false, Text, "Гамма");
  EXPECT_EQ(Text, "A (Альфа)");
  GetCheckComboBoxText(Items, ";", Variant::FromAnsi("\x01\x00\x00"), true, Text);
  EXPECT_EQ(Text, "");
  // This switch overrides the shortening flag, so the full "A (Альфа)" appears although true is
  // passed. The setting is shared beyond this test and has to be put back below, or later
  // shortened texts would come out in full.
  VkcSwitches().ShowFullNames = true;
  GetCheckComboBoxText(Items, ";", PackedIdsToText({1}), true, Text);
  EXPECT_EQ(Text, "A (Альфа)");
  VkcSwitches().ShowFullNames = false;

  TTestLookup& Transfers = T.Make("cdsTransferLookup", {{"Id", ftInteger}, {"MeetingConditions", ftBlob}});
  // The placeholder is written in mixed case and must still be replaced by the name. The long text
  // also has to be wrapped: the break comes after a whole word, the blank before it is kept, and
  // the text ends with a blank.
  Transfers.Add({Variant(1), ML({{"RU", "Встреча у выхода с табличкой %namEboard% в зале прилета, гид поможет с багажом и проводит до автобуса"}})});
  Transfers.Add({Variant(2), ML({{"RU", "Без табличек"}})});
  GetTransferMeetingConditions(Variant(1), "IVANOV", "RU", Text);
  EXPECT_EQ(Text, "Встреча у выхода с табличкой IVANOV в зале прилета, гид поможет \r\nс багажом и проводит до автобуса ");
  // The second transfer's conditions contain no placeholder, and the result is then empty rather
  // than the plain conditions.
  GetTransferMeetingConditions(Variant(2), "IVANOV", "RU", Text);
  EXPECT_EQ(Text, "");
  GetTransferMeetingConditions(Variant(1), "", "RU", Text);
  EXPECT_EQ(Text, "");

  // From here on this local string hides the Hint helper, so the helper cannot be called further
  // down in this test.
  std::string Hint = "Отель";
  AppendStyleNote(Hint, "Неактивный");
  EXPECT_EQ(Hint, "Отель\r\n------------\r\nНеактивный");
  AppendStyleNote(Hint, "");
  EXPECT_EQ(Hint, "Отель\r\n------------\r\nНеактивный");
  std::string NotRequired = "x";
  // Null counts as a real answer here and replaces the marker, in contrast to GetPlaceKindText,
  // which leaves its text alone.
  GetConfirmNotRequiredText(N, NotRequired);
  EXPECT_EQ(NotRequired, "Не требует подтверждения");
}

// The captions of the order boxes' customer and contract panels.
TEST(CommonHints, OrderCaptionsOfCustomersContractsAndTourists) {
  THintData T;
  TTestLookup& Partners = T.Make("cdsPartnerLookup", {{"Id", ftInteger}, {"shortname", ftString, 10}, {"Name", ftBlob},
                                                      {"TownId", ftInteger}, {"TypeId", ftInteger}});
  TTestLookup& PartnerTypes = T.Make("cdsPartnerTypeLookup", {{"Id", ftInteger}, {"shortname", ftString, 10}, {"name_multilanguage", ftBlob}});
  // The two partners have different types, so the caption shows whose type it uses: partner 1 is
  // type 2, "Субагент", and that is what the subagency caption ends with.
  Partners.Add({Variant(1), Variant("ALF"), ML({{"RU", "Альфа"}}), Variant(1), Variant(2)});
  Partners.Add({Variant(2), Variant("BET"), ML({{"RU", "Бета"}}), Variant(1), Variant(1)});
  PartnerTypes.Add({Variant(1), Variant("TA"), ML({{"RU", "Турагентство"}})}).Add({Variant(2), Variant("SA"), ML({{"RU", "Субагент"}})});
  EXPECT_EQ(FormatSubagencyCaption(Variant(1), Variant(2), "RU"),
            "Субагентство: Альфа(Бета)\r\nМосква, Московская обл., Россия\r\nТип: Субагент");
  // Without a subagency the caption is wholly empty, label included. The touragency caption below
  // keeps its label for a null id.
  EXPECT_EQ(FormatSubagencyCaption(N, Variant(2), "RU"), "");
  std::string Agency;
  // The expected captions are composed from GetPartnerHint itself, so these checks cover the label
  // and leave the hint's own wording aside.
  GetPartnerHint(Variant(2), "RU", Agency);
  EXPECT_EQ(FormatTouragencyCaption(Variant(2), "RU"), "Турагентство: " + Agency);
  EXPECT_EQ(FormatCorporativeClientCaption(Variant(2), "RU"), "Корпоративный клиент: " + Agency);
  EXPECT_EQ(FormatTouragencyCaption(N, "RU"), "Турагентство: ");

  const Variant Hotel = ML({{"RU", "Морская звезда"}}), Kind = ML({{"RU", "Комиссия"}});
  // The rows drop one part at a time. A missing date removes just "от ...", but a missing number
  // removes the whole contract line even when a date is given. Missing names leave no blank lines.
  struct TCase {
    Variant First, Second, Number, Date;
    const char* Text;
  } Cases[] = {
      {Hotel, Kind, Variant("ГД-7"), Variant("01.06.2024"), "Морская звезда\r\nКомиссия\r\nДоговор №ГД-7 от 01.06.2024"},
      {Hotel, N, Variant("ГД-7"), N, "Морская звезда\r\nДоговор №ГД-7"},
      {Hotel, Kind, N, Variant("01.06.2024"), "Морская звезда\r\nКомиссия"},
      {N, Kind, N, N, "Комиссия"},
      {N, N, Variant("ГД-7"), Variant("01.06.2024"), "Договор №ГД-7 от 01.06.2024"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(FormatContractCaption(C.First, C.Second, C.Number, C.Date, "RU"), C.Text);
  // The extended form puts a plain, single-language text in front, ahead of the multilanguage
  // name.
  EXPECT_EQ(FormatContractCaptionEx(Variant("Квота 7"), Hotel, Variant("ГД-7"), N, "RU"), "Квота 7\r\nМорская звезда\r\nДоговор №ГД-7");
  EXPECT_EQ(JoinMultiLanguageTexts(N, Kind, "RU"), "Комиссия");

  TpulClientDataSet Blocks;
  Blocks.FieldDefs().Add("GBName_multilanguage", ftBlob);
  Blocks.FieldDefs().Add("GBDescription_multilanguage", ftBlob);
  Blocks.CreateDataSet();
  // The description is null, so the caption is the bare name with no trailing line break.
  AppendRow(Blocks, {ML({{"RU", "Блок А"}}), N});
  EXPECT_EQ(FormatGroupBlockCaption(Blocks, "RU"), "Блок А");

  TpulClientDataSet Tourists;
  Tourists.FieldDefs().Add("Id", ftInteger);
  Tourists.FieldDefs().Add("FullName_multilanguage", ftBlob);
  Tourists.FieldDefs().Add("BirthDate", ftDateTime);
  Tourists.CreateDataSet();
  AppendRow(Tourists, {Variant(1), ML({{"RU", "Иванов Иван"}}), Dv(1980, 3, 1)});
  AppendRow(Tourists, {Variant(2), ML({{"RU", "Иванова Мария"}}), N});
  // The expected date goes through VarToStr too, so the check does not depend on the date format
  // in force.
  EXPECT_EQ(FormatTouristCaption(Variant(1), &Tourists, "RU"), "Иванов Иван\n\r" + VarToStr(Dv(1980, 3, 1)));
  EXPECT_EQ(FormatTouristCaption(Variant(2), &Tourists, "RU"), "Иванова Мария");
  EXPECT_EQ(FormatTouristCaption(N, &Tourists, "RU"), "");
  // The rows exist, but the dataset is closed now; the caption must come back empty instead of
  // raising an error.
  Tourists.Close();
  EXPECT_EQ(FormatTouristCaption(Variant(1), &Tourists, "RU"), "") << "the tourists' dataset closed";
}

TEST(CommonHints, TransportQuotaCaptions) {
  THintData T;
  TpulClientDataSet Quotas;
  // The first element spells out std::pair so that the element type of the list can be deduced;
  // the braced elements after it are converted to that type.
  for (auto [Name, Type] : {std::pair{"TranspQuotaId", ftInteger}, {"Name_multilanguage", ftBlob}, {"TripId", ftInteger},
                            {"DeparturePointId", ftInteger}, {"ArrivalPointId", ftInteger}})
    Quotas.FieldDefs().Add(Name, Type);
  Quotas.CreateDataSet();
  // Both quotas share trip and points and differ in name alone, so one Trip text serves for both
  // expectations.
  AppendRow(Quotas, {Variant(1), ML({{"RU", "Летняя"}}), Variant(7), Variant(1), Variant(2)});
  AppendRow(Quotas, {Variant(2), ML({{"RU", "  "}}), Variant(7), Variant(1), Variant(2)});
  std::string Trip;
  GetTripShortHint(Variant(7), Variant(1), Variant(2), Trip, "RU");
  EXPECT_EQ(FormatTranspQuotaCaption(Quotas, Variant(1), "RU"), "Квота Летняя\r\n" + Trip);
  // The blank name still stands in front of the trip text as its two blanks, and no line break
  // follows it.
  EXPECT_EQ(FormatTranspQuotaCaption(Quotas, Variant(2), "RU"), "  " + Trip) << "a blank name: no \"Квота\"";
  EXPECT_EQ(FormatTranspQuotaCaption(Quotas, N, "RU"), "");
  // This dataset has a name column but no TranspQuotaId, so the routine must notice the absent
  // field before it searches for the quota.
  TpulClientDataSet NoKey;
  NoKey.FieldDefs().Add("Name_multilanguage", ftBlob);
  NoKey.CreateDataSet();
  AppendRow(NoKey, {ML({{"RU", "Летняя"}})});
  EXPECT_EQ(FormatTranspQuotaCaption(NoKey, Variant(1), "RU"), "") << "no key field";
}
