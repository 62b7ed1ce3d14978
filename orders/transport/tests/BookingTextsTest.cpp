/*
 * Pins down the texts a user sees after booking or before annulling transport seats. Result codes
 * are checked on their own and then as the first error found over several rows. The annulment
 * tests parse XML answers into penalty rows and build the caption from the parsed result, so
 * parser and caption are tested together. Malformed answers must throw and not pass as "no
 * penalty".
 */
#include "orders/transport/vkoTranspBookingTexts.h"

#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

#include <gtest/gtest.h>

namespace {

// In these cases only -5 uses the seat count and the tourist type, and two counts are tried
// because the Russian plural changes: 2 места, 5 мест. Codes -4 and 0 give an empty text, while
// -100 gives the unknown error.
TEST(TranspBookingTexts, ResultErrorTexts) {
  struct Case {
    int32_t Code, Seats;
    std::string Text;
  } Cases[] = {
      {-100, 0, "Неизвестная ошибка"},
      {-8, 0, "Нет прав на бронирование мест после остановки продажи!"},
      {-7, 0, "Нет прав на бронирование мест на дату меньше текущей!"},
      {-6, 0, "Недостаточно мест."},
      {-5, 2, "Превышено ограничение на бронирование по типу туриста: Взрослый - 2 места"},
      {-5, 5, "Превышено ограничение на бронирование по типу туриста: Взрослый - 5 мест"},
      {-3, 0, "Нет разрешения на продажу"},
      {-4, 0, ""},
      {0, 0, ""},
  };
  for (const auto& C : Cases) EXPECT_EQ(TranspResultErrorText(C.Code, C.Seats, "Взрослый"), C.Text) << C.Code;
  EXPECT_EQ(TranspBookingErrorText(-6), "Недостаточно мест.");
  EXPECT_EQ(TranspBookingErrorText(-20),
            "Заявка не может быть изменена. Договор с покупателем (карточка субагентства, карточка частного клиента) "
            "должен быть в статусе \" В работе\".");
  EXPECT_EQ(TranspBookingErrorText(-99), "Неизвестная ошибка");
}

// Rows are read in order up to the first negative code: after 0 and -5, the row with -6 is not
// reported. If no row fails, the last one is returned, here with 2 seats. Missing fields, no rows
// and a null code all end as -100 with no seats and no type.
TEST(TranspBookingTexts, FirstError) {
  using R = TvkoTranspResultCode;
  struct Case {
    const char* Name;
    std::vector<R> Rows;
    bool HasFields;
    int32_t Code, Seats;
    std::string Type;
  } Cases[] = {
      {"no fields", {R{0, 1, "Взрослый"}}, false, -100, 0, ""},
      {"no rows", {}, true, -100, 0, ""},
      {"clean rows keep the last", {R{0, 1, "Взрослый"}, R{0, 2, "Ребенок"}}, true, 0, 2, "Ребенок"},
      {"first negative stops", {R{0, 1, "Взрослый"}, R{-5, 2, "Взрослый"}, R{-6, 3, "Ребенок"}}, true, -5, 2, "Взрослый"},
      {"null code is unknown", {R{Variant::Null(), 1, "Взрослый"}}, true, -100, 0, ""},
  };
  for (const auto& C : Cases) {
    const auto E = TranspFirstError(C.Rows, C.HasFields);
    EXPECT_EQ(E.Code, C.Code) << C.Name;
    EXPECT_EQ(E.SeatCount, C.Seats) << C.Name;
    EXPECT_EQ(E.TouristTypeName, C.Type) << C.Name;
  }
}

// A caption has up to three parts: the note on the added order, the main sentence and the
// preliminary note. An answer without penalties says the sum comes later, and then the preliminary
// note is left out even when asked for. Penalties that are all zero also leave no rows but give a
// different sentence, so the row count alone cannot choose the text.
TEST(TranspBookingTexts, AvoidConditions) {
  const std::string Xsi = " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
  const std::string Added = "Условия аннуляции рассчитаны только для добавляемого заказа.\n";
  const std::string Later = "Сумма возмещения фактических затрат туроператора будет определена после обработки аннуляции заказа.";
  const std::string None = "Аннуляция выбранных услуг не влечет за собой возмещения фактических затрат туроператора.";
  const std::string Dates = "Аннуляция, начиная с указанных дат, повлечет за собой возмещение фактических затрат туроператора.";
  const std::string Pre = "\nУсловия аннуляции рассчитаны предварительно и могут измениться после подтверждения услуг.";
  struct Case {
    const char* Name;
    std::string Xml;
    bool OnlyAdded, Preliminary;
    size_t Rows;
    std::string Caption;
  } Cases[] = {
      {"empty answer", "", false, true, 0, Later},
      {"root without children", "<R/>", false, true, 0, Later},
      {"zero penalties", "<R><Penalty><AvoidanceDate>2027-07-01T00:00:00</AvoidanceDate><PenaltySum>0</PenaltySum></Penalty></R>",
       false, false, 0, None},
      {"one of two listed",
       "<R><Penalty><AvoidanceDate>2027-07-01T00:00:00</AvoidanceDate><PenaltySum>100</PenaltySum></Penalty>"
       "<Penalty><AvoidanceDate>2027-07-05T00:00:00</AvoidanceDate><PenaltySum>0.00</PenaltySum></Penalty></R>",
       false, false, 1, Dates},
      {"three lines",
       "<R><Other/><Penalty><AvoidanceDate>2027-07-01T00:00:00</AvoidanceDate><PenaltySum>12.5</PenaltySum></Penalty></R>", true,
       true, 1, Added + Dates + Pre},
      {"nil date and nil sum",
       "<R" + Xsi + "><Penalty><AvoidanceDate xsi:nil=\"TRUE\"/><PenaltySum>50</PenaltySum></Penalty>"
       "<Penalty><AvoidanceDate>2027-07-01T00:00:00</AvoidanceDate><PenaltySum xsi:nil=\"true\"/></Penalty></R>",
       false, false, 1, Dates},
  };
  for (const auto& C : Cases) {
    const auto Conditions = ParseAvoidConditions(C.Xml);
    EXPECT_EQ(Conditions.Rows.size(), C.Rows) << C.Name;
    EXPECT_EQ(AvoidConditionsCaption(C.OnlyAdded, Conditions, C.Preliminary), C.Caption) << C.Name;
  }
  // Refers to the nil case by its index, so new cases must not be put before it. The penalty with
  // a nil date stays, with a null date and the sum 50; the one with a nil sum is dropped.
  const auto Nil = ParseAvoidConditions(Cases[5].Xml);
  // Has to stop the test on failure, because the next lines read Rows[0].
  ASSERT_EQ(Nil.Rows.size(), 1u);
  EXPECT_TRUE(Nil.Rows[0].AvoidanceDate.IsNull());
  EXPECT_EQ(Nil.Rows[0].PenaltySum, Currency::FromInt(50));
  // The raw amount counts ten-thousandths: 12.5 is 125000.
  EXPECT_EQ(ParseAvoidConditions(Cases[4].Xml).Rows[0].PenaltySum, Currency::FromRaw(125000));
}

// An absent element is refused, although the same element marked nil is accepted above. The rest
// are a word as date, a decimal comma, a sum too large to hold, XML that is cut off and an
// external entity.
TEST(TranspBookingTexts, AvoidConditionsRefuseBadAnswers) {
  const char* Bad[] = {
      "<R><Penalty><PenaltySum>1</PenaltySum></Penalty></R>",
      "<R><Penalty><AvoidanceDate>2027-07-01T00:00:00</AvoidanceDate></Penalty></R>",
      "<R><Penalty><AvoidanceDate>вчера</AvoidanceDate><PenaltySum>1</PenaltySum></Penalty></R>",
      "<R><Penalty><AvoidanceDate>2027-07-01T00:00:00</AvoidanceDate><PenaltySum>1,5</PenaltySum></Penalty></R>",
      "<R><Penalty><AvoidanceDate>2027-07-01T00:00:00</AvoidanceDate><PenaltySum>99999999999999999999</PenaltySum></Penalty></R>",
      "<R><Penalty>",
      "<!DOCTYPE R [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><R>&x;</R>",
  };
  for (const char* B : Bad) EXPECT_THROW(ParseAvoidConditions(B), Exception) << B;
}

}  // namespace
