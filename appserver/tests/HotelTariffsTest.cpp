// The hotel tariffs on the stand-in over its socket front with real sessions: a tariff read with
// its lines and their rates, its rates changed, added and deleted in one save under the edit
// privilege, and refused (saving nothing) when a rate names another tariff's line, has no price,
// a negative amount or no period, or when a line itself is changed.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "appserver/tests/TestCards.h"
#include "appserver/tests/TestFronts.h"
#include "appserver/tests/TestLogin.h"
#include "appserver/tests/TestNested.h"
#include "clientdata/pulDBClient.h"
#include "protocol/protNewKeys.h"
#include "protocol/protTariff.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"

namespace {

namespace T = protTariff;

struct TTariffUser : TFrontSession {
  using TFrontSession::TFrontSession;
  // The caller owns the card. Lines and rates are both nested datasets of it, and edits to either
  // are sent by the card's ApplyUpdates.
  std::unique_ptr<TCardDataSet> Tariff(int32_t Id) { return OpenCard(*this, T::vkc_Tariff_Edit, "Id", Variant(Id)); }
};

// Takes the first row without looking whether there is one, so it suits queries such as COUNT(*),
// which return a row even when nothing matches.
int64_t Count(TFrontServer& S, const std::string& Sql) {
  std::lock_guard G(S.Server->Database().Lock());
  return S.Server->Database().Query(Sql).Rows[0][0].AsInt64();
}

std::string Value(TFrontServer& S, const std::string& Sql) {
  std::lock_guard G(S.Server->Database().Lock());
  const auto R = S.Server->Database().Query(Sql);
  return R.Rows.empty() || R.Rows[0][0].IsNull() ? std::string("<none>") : VarToStr(R.Rows[0][0]);
}

// Moves a rate dataset to the rate of that Id.
void GoTo(TDataSet& Rates, int32_t Id) {
  // Returns with the cursor on the rate found, ready for the caller's Edit or Delete.
  for (Rates.First(); !Rates.Eof(); Rates.Next())
    if (Rates.FieldByName("Id")->AsInteger() == Id) return;
  // FAIL() needs a function returning void and ends only this one: the test is marked failed, but
  // the caller carries on with the cursor past the last rate.
  FAIL() << "no rate " << Id;
}

}  // namespace

TEST(HotelTariffs, ATariffIsReadWithItsLinesAndRates) {
  TFrontServer S("tariff_read");
  TTariffUser Manager(S, "manager");
  auto D = Manager.Tariff(41);
  ASSERT_EQ(D->RecordCount(), 1);
  EXPECT_EQ(D->FieldByName("ShortName")->AsString(), "МЗ-2027");
  EXPECT_EQ(D->FieldByName("HotelSetId")->AsInteger(), 1);
  EXPECT_EQ(GetMLText(D->FieldByName("Name_multilanguage")->Value(), LanguageCodeToId("EN"), true), u"Sea Star sale 2027");
  EXPECT_EQ(Nested(*D, T::Field::vkc_TariffLine)->RecordCount(), 3);
  auto Rates = Nested(*D, T::Field::vkc_TariffLineRate);
  EXPECT_EQ(Rates->RecordCount(), 7);
  GoTo(*Rates, 6);
  EXPECT_EQ(Rates->FieldByName("VisitDuration")->AsInteger(), 7);
  EXPECT_EQ(Rates->FieldByName("TariffLineId")->AsInteger(), 4103);
  GoTo(*Rates, 3);
  // 65 is 64 + 1, the two of the seven day bits that the Monday to Friday mask, 62, leaves out.
  EXPECT_EQ(Rates->FieldByName("Mask")->AsInteger(), 65);
  EXPECT_EQ(Rates->FieldByName("SeasonId")->AsInteger(), 3);
}

// The reader views the tariff and may not change its rates; the agency may not even read it.
TEST(HotelTariffs, WhoMayReadAndChangeTheRates) {
  TFrontServer S("tariff_rights");
  const std::string Denied = "as_AccessDenied";
  // An empty string means the step is allowed; otherwise it is the exact error expected.
  struct Case {
    const char* User;
    std::string Read, Change;
  } Cases[] = {{"manager", "", ""}, {"reader", "", Denied}, {"agency", Denied, Denied}};
  double Price = 5500;
  for (const Case& C : Cases) {
    TTariffUser U(S, C.User);
    std::unique_ptr<TCardDataSet> D;
    EXPECT_EQ(ServerErrorOf([&] { D = U.Tariff(41); }), C.Read) << C.User;
    // When opening is refused the assignment never happens and D stays null, so there is nothing
    // to edit; this is the agency's case.
    if (!D) continue;
    // Each user who gets this far tries a different price, so an earlier save cannot pass for a
    // later one: the manager writes 5510, the reader tries 5520.
    Price += 10;
    EXPECT_EQ(ServerErrorOf([&] {
                auto Rates = Nested(*D, T::Field::vkc_TariffLineRate);
                GoTo(*Rates, 1);
                Rates->Edit();
                Rates->FieldByName("AbsoluteValue")->SetAsFloat(Price);
                Rates->Post();
                D->ApplyUpdates(0);
              }),
              C.Change)
        << C.User;
    // The stored price must match exactly when the change was allowed. After the manager it is
    // 5510, a match; after the reader it is still 5510, not 5520, and no match is what the refusal
    // calls for.
    EXPECT_EQ(Value(S, "SELECT CAST(AbsoluteValue AS INTEGER) FROM vkc_tarifflinerate WHERE Id = 1") ==
                  std::to_string(int(Price)),
              C.Change.empty())
        << C.User;
  }
}

TEST(HotelTariffs, RatesAreChangedAddedAndDeletedInOneSave) {
  TFrontServer S("tariff_save");
  TTariffUser Manager(S, "manager");
  auto D = Manager.Tariff(41);
  auto Rates = Nested(*D, T::Field::vkc_TariffLineRate);
  // July becomes the weekdays Monday to Friday of July (bits 32 + 16 + 8 + 4 + 2).
  GoTo(*Rates, 2);
  Rates->Edit();
  Rates->FieldByName("Type")->SetAsInteger(4);
  Rates->FieldByName("Mask")->SetAsInteger(62);
  Rates->Post();
  GoTo(*Rates, 7);
  Rates->Delete();
  Rates->Append();
  // A temporary key made up by the client; the save answers with the real one, paired with it in
  // D->Keys.
  Rates->FieldByName("Id")->SetValue(Variant(-1));
  Rates->FieldByName("TariffLineId")->SetAsInteger(4103);
  Rates->FieldByName("SeasonId")->SetAsInteger(3);
  Rates->FieldByName("Type")->SetAsInteger(5);
  Rates->FieldByName("Mask")->SetAsInteger(0);
  // A negative AddValue is accepted, whereas a negative AbsoluteValue is refused in the test
  // below.
  Rates->FieldByName("AddValue")->SetAsFloat(-500);
  Rates->FieldByName("CurrencyId")->SetAsInteger(1);
  Rates->Post();
  // The edit, the deletion and the new rate have only been posted locally until here; this one
  // call sends all three.
  D->ApplyUpdates(0);
  EXPECT_EQ(Value(S, "SELECT Type || '/' || Mask FROM vkc_tarifflinerate WHERE Id = 2"), "4/62");
  EXPECT_EQ(Count(S, "SELECT COUNT(*) FROM vkc_tarifflinerate WHERE Id = 7"), 0);
  // Only the added rate yields a key. The ASSERT stops the test before Keys[0] is read from an
  // empty list.
  ASSERT_EQ(D->Keys.size(), 1u);
  EXPECT_EQ(D->Keys[0].Temporary, -1);
  // A new rate belongs to the tariff it was saved with.
  EXPECT_EQ(Value(S, "SELECT TariffId || '/' || TariffLineId || '/' || SeasonId || '/' || Type FROM vkc_tarifflinerate WHERE Id = " +
                         std::to_string(D->Keys[0].Key)),
            "41/4103/3/5");
  // Opened afresh, to count what the server stored and not what the edited dataset holds: 7 - 1 +
  // 1 = 7.
  auto Again = Manager.Tariff(41);
  EXPECT_EQ(Nested(*Again, T::Field::vkc_TariffLineRate)->RecordCount(), 7);
}

// A refused save keeps every rate as it was.
TEST(HotelTariffs, BadRatesAreRefusedAndLoseNothing) {
  TFrontServer S("tariff_refuse");
  TTariffUser Manager(S, "manager");
  // COALESCE matters because joining a null with || gives null, and group_concat skips nulls: a
  // rate without an amount would vanish from the snapshot.
  const std::string Before = Value(S, "SELECT group_concat(Id || ':' || COALESCE(AbsoluteValue, '') || ':' || COALESCE(Type, ''), ',') "
                                      "FROM vkc_tarifflinerate");
  struct Case {
    const char* What;
    std::function<void(TDataSet& Rates, TDataSet& Lines)> Change;
    std::string Error;
  } Cases[] = {
      {"a rate on another tariff's line",
       [](TDataSet& R, TDataSet&) {
         GoTo(R, 1);
         R.Edit();
         R.FieldByName("TariffLineId")->SetAsInteger(4201);
         R.Post();
       },
       "Цена тарифа: строка тарифа не относится к тарифу"},
      {"a rate without a price",
       [](TDataSet& R, TDataSet&) {
         GoTo(R, 1);
         R.Edit();
         // The currency is cleared along with the amount, so the rate is left with no price at all
         // and not with half of one.
         R.FieldByName("AbsoluteValue")->Clear();
         R.FieldByName("CurrencyId")->Clear();
         R.Post();
       },
       "Цена тарифа: должна быть указана цена"},
      {"a negative amount",
       [](TDataSet& R, TDataSet&) {
         GoTo(R, 4);
         R.Edit();
         R.FieldByName("AbsoluteValue")->SetAsFloat(-1);
         R.Post();
       },
       "Цена тарифа: числовое значение не может быть отрицательным"},
      {"a period that ends before it begins",
       [](TDataSet& R, TDataSet&) {
         GoTo(R, 4);
         R.Edit();
         // Only the end is moved, to a day before the rate's stored beginning.
         R.FieldByName("EndDate")->SetAsFloat(46500);
         R.Post();
       },
       "Цена тарифа: период задан неверно"},
      {"a changed line",
       [](TDataSet&, TDataSet& L) {
         L.First();
         L.Edit();
         L.FieldByName("RoomPlacingId")->SetAsInteger(23);
         L.Post();
       },
       "Строки тарифа: записи не изменяются в этом документе"},
  };
  for (const Case& C : Cases) {
    // The session is shared by the cases, but the tariff is opened anew for each, which drops the
    // edits refused before.
    auto D = Manager.Tariff(41);
    auto Rates = Nested(*D, T::Field::vkc_TariffLineRate);
    auto Lines = Nested(*D, T::Field::vkc_TariffLine);
    EXPECT_EQ(ServerErrorOf([&] {
                C.Change(*Rates, *Lines);
                D->ApplyUpdates(0);
              }),
              C.Error)
        << C.What;
  }
  // Compared once, after all the cases, so a difference here does not tell which of them stored
  // something.
  EXPECT_EQ(Value(S, "SELECT group_concat(Id || ':' || COALESCE(AbsoluteValue, '') || ':' || COALESCE(Type, ''), ',') "
                     "FROM vkc_tarifflinerate"),
            Before);
  // The snapshot covers rates alone, so the refused line change is looked for separately by the
  // placing it tried to set.
  EXPECT_EQ(Count(S, "SELECT COUNT(*) FROM vkc_tariffline WHERE RoomPlacingId = 23"), 0);
}
