// Texts and codings that need no book: document numbers, order and customer kinds, price errors,
// trip times, places without a bed, history codes, status lines with annulment deadlines and the
// date rules of dependent dates.
#include <gtest/gtest.h>

#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoOrderHistoryCodes.h"
#include "orders/model/vkoOrderKinds.h"
#include "orders/model/vkoOrderStatusTexts.h"
#include "tourism/common/vkoEnvironment.h"

namespace {
// Reads a text result back for comparison with a plain literal.
std::string Str(const Variant& V) { return V.AsString(); }
// The text goes in as std::string and not as a raw pointer, so no pointer conversion can decide
// which kind of Variant is built.
Variant T(const char* S) { return Variant(std::string(S)); }
// The time of day is added as a fraction of a day: 17:30 is 1050 minutes, 1050 / 1440 = 0.729. Y,
// M and Dd must form a real calendar date, because the result of TryEncodeDate is not looked at.
TDateTime DT(int Y, int M, int Dd, int H = 0, int Mi = 0) {
  TDateTime R;
  TryEncodeDate(Y, M, Dd, R);
  return TDateTime(R.Value + (H * 60 + Mi) / 1440.0);
}
}  // namespace

TEST(DocumentNumbers, Templates) {
  // A template without a padding macro is a plain prefix: the number is appended to it.
  EXPECT_EQ(Str(ApplyDocumentNumberTemplate(T("INV-"), V(42))), "INV-42");
  EXPECT_EQ(Str(ApplyDocumentNumberTemplate(T("N-%PAD;0;5%"), V(42))), "N-00042");
  // The width is a minimum. A number of seven digits under a width of five keeps its digits.
  EXPECT_EQ(Str(ApplyDocumentNumberTemplate(T("N-%PAD;0;5%"), V(1234567))), "N-1234567");
  // Numbers are made in two steps: the date macros are expanded first and must leave %PAD%
  // untouched, because the number is put in only by the second call.
  const Variant Dated = ExpandDocumentNumberMacros(T("%DD%.%MM%.%YY%/%PAD;0;4%"), D(2024, 3, 5));
  EXPECT_EQ(Str(ApplyDocumentNumberTemplate(Dated, V(7))), "05.03.24/0007");
  EXPECT_EQ(Str(ExpandDocumentNumberMacros(T("%YYYY%-%MM%"), D(2024, 3, 5))), "2024-03");
  // The width text of %PAD;;;6% is ";6": no padding.
  EXPECT_EQ(Str(ApplyDocumentNumberTemplate(T("A%PAD;;;6%"), V(42))), "A42");
  // Case matters: no padding macro, the number is appended.
  EXPECT_EQ(Str(ApplyDocumentNumberTemplate(T("%pad;0;5%"), V(42))), "%pad;0;5%42");
  // A macro written with blanks is recognised and replaced where it stands.
  EXPECT_EQ(Str(ApplyDocumentNumberTemplate(T("N-%PAD; 0; 5%"), V(42))), "N-00042");
  // Without a date the date macros stay in the text as they were written.
  EXPECT_EQ(Str(ExpandDocumentNumberMacros(T("%DD%/"), Null())), "%DD%/");
  EXPECT_EQ(FormatOrderNumber(V(1520), V(3), T("A")), "A1520/3");
}

TEST(DocumentNumbers, VoucherNumbers) {
  const std::string Later = "(номер ваучера будет сформирован после сохранения заказа)";
  struct Case {
    Variant Prefix, Number;
    std::string Text;
  };
  // An empty or null prefix decides first and gives no text, even with number 7. Only with a
  // prefix does a null or zero number give the text about saving the order.
  const Case Cases[] = {{Null(), V(7), ""}, {T(""), V(7), ""}, {T("EX-%PAD;0;4%"), Null(), Later},
                        {T("EX-%PAD;0;4%"), V(0), Later}, {T("EX-%PAD;0;4%"), V(7), "EX-0007"}};
  for (const Case& C : Cases) EXPECT_EQ(VoucherNumberText(C.Prefix, C.Number), C.Text) << VarToStr(C.Prefix) << "/" << VarToStr(C.Number);
}

// Environments number their customers as the customer kinds do; calls and books carry the stored
// type (a subagency is 4, not 2, which is stored as a corporate client).
TEST(OrderKinds, AnEnvironmentsCustomerIsCarriedAsItsStoredType) {
  struct TKindEnvironment : TvkoEnvironment {
    int32_t Kind = 0;
    int32_t GetCustomerType() override { return Kind; }
  };
  // Kinds 2, 3 and 4 change places (2 to 4, 3 to 2, 4 to 3), and values outside 0 to 4 become 0.
  // 258 is 256 + 2: were it cut down to one byte it would pass for kind 2 and give 4.
  const std::pair<int32_t, int32_t> Cases[] = {{0, 0}, {1, 1}, {2, 4}, {3, 2}, {4, 3}, {5, 0}, {-1, 0}, {258, 0}};
  for (const auto& [Kind, Stored] : Cases) {
    TKindEnvironment E;
    E.Kind = Kind;
    EXPECT_EQ(EnvironmentCustomerType(&E), Stored) << Kind;
  }
  EXPECT_EQ(EnvironmentCustomerType(nullptr), 0);
}

TEST(OrderKinds, Codings) {
  // The two codings overlap: 104 is an order type that maps to 100 and also a service type that
  // maps to 105. A value handed to the wrong function therefore still gives a plausible code.
  EXPECT_EQ(OrderTypeToServiceType(104), 100);
  EXPECT_EQ(OrderTypeToServiceType(105), 104);
  EXPECT_EQ(ServiceTypeToOrderType(104), 105);
  EXPECT_EQ(ServiceTypeToOrderType(100), 104);
  EXPECT_EQ(CustomerKindToCustomerType(5), 0);
  // Starts with 9, so that the check sees Null being written for an unknown kind and not merely
  // left there.
  Variant ClientType = V(9);
  CustomerKindToClientType(5, ClientType);
  EXPECT_TRUE(VarIsNull(ClientType));

  TvkoCustomerData Both;
  Both.Customer.TouragencyId = V(1);
  Both.Customer.CorporativeClientId = V(2);
  // With two customer ids set the detection throws, but it has stored the kind first: ckTouragency
  // is in place after the exception.
  EXPECT_ANY_THROW(DetectCustomerKind(Both));
  EXPECT_EQ(Both.Customer.Kind, ckTouragency);
  EXPECT_FALSE(IsCustomerDataConsistent(Both));
  EXPECT_ANY_THROW(CheckCustomerData(Both));

  TvkoCustomerData Sub;
  Sub.Customer.SubagencyId = V(3);
  DetectCustomerKind(Sub);
  // A subagency id alone is not detected as a kind, yet such a customer passes the check.
  EXPECT_EQ(Sub.Customer.Kind, ckNone);
  EXPECT_NO_THROW(CheckCustomerData(Sub));

  TvkoCustomerCalcPriceInfo A, B2;
  A.Currency.CurrencyId = V(1);
  B2.Currency.CurrencyId = V(1);
  EXPECT_TRUE(IsSameCustomer(A, B2));
  // One differing tariff is enough to make two customers different, though the currency still
  // matches.
  B2.DiscountTariffId = V(4);
  EXPECT_FALSE(IsSameCustomer(A, B2));
}

TEST(OrderBookTexts, PriceErrorsAndPlacesWithoutABed) {
  EXPECT_EQ(GetPriceCalcErrorText(V(-2)), "Цена не найдена");
  EXPECT_EQ(GetPriceCalcErrorText(V(1)), "Ошибка расчета!");
  EXPECT_EQ(GetPriceCalcErrorText(V(0)), "");
  EXPECT_EQ(GetPriceCalcErrorText(V(5)), "");
  EXPECT_EQ(GetPriceCalcErrorText(Null()), "");
  // The age text needs the upper bound, whereas the full text below is already given for a lower
  // bound alone.
  EXPECT_EQ(FormatNoPlaceBookingAgeText(V(2), Null(), V(1)), "");
  EXPECT_EQ(FormatNoPlaceBookingText(Null(), Null(), V(1)), "");
  const std::string Lower = FormatNoPlaceBookingText(V(2), Null(), Null());
  // rfind with position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(Lower.rfind("Разрешено бронирование на туриста без места (возраст с 2", 0), 0u) << Lower;
  // Russian plural forms: 1 and 21 take the first, 3 the second, 5 and 11 the third. 11 is the
  // case that a rule looking at the last digit alone would get wrong.
  const char* Forms[] = {"место", "места", "мест", "мест", "место"};
  const int Counts[] = {1, 3, 5, 11, 21};
  for (int I = 0; I < 5; ++I) {
    const std::string Text = FormatNoPlaceBookingAgeText(V(2), V(12), V(Counts[I]));
    const std::string Tail = " - " + std::to_string(Counts[I]) + " " + Forms[I];
    EXPECT_EQ(Text.substr(Text.size() - Tail.size()), Tail) << Text;
  }
}

TEST(OrderBookTexts, TripTimes) {
  // The day shift is the difference of the dates, also over New Year.
  const std::string NewYear =
      FormatTripTimesText("C", "P1", "P2", Variant(DT(2023, 12, 31, 23, 0)), Variant(DT(2024, 1, 1, 1, 30)));
  EXPECT_NE(NewYear.find(" +1)"), std::string::npos) << NewYear;
  // The trip lasts two hours but crosses midnight, so the shift counts calendar dates and not full
  // periods of 24 hours.
  const std::string Next = FormatTripTimesText("C", "P1", "P2", Variant(DT(2024, 5, 1, 23, 0)), Variant(DT(2024, 5, 2, 1, 0)));
  EXPECT_NE(Next.find(" +1)"), std::string::npos) << Next;
  EXPECT_EQ(Next.rfind("C, P1 (", 0), 0u);
  // A departure without a time of day: the short form.
  EXPECT_EQ(FormatTripTimesText("C", "P1", "P2", D(2024, 5, 1), Variant(DT(2024, 5, 2, 1, 0))), "C, P1 - P2");
}

TEST(OrderHistoryCodes, ObjectTexts) {
  EXPECT_EQ(GetOrderHistoryObjectText(1), "Заявка");
  EXPECT_EQ(GetOrderHistoryObjectText(333), "Заявка");
  EXPECT_EQ(GetOrderHistoryObjectText(393), "Заявка");
  EXPECT_EQ(GetOrderHistoryObjectText(2), "Заказ проживания");
  EXPECT_EQ(GetOrderHistoryObjectText(14), "Услуга на место заказа перевозки");
  EXPECT_EQ(GetOrderHistoryObjectText(201), "Нестандартная стоимость номера");
  EXPECT_EQ(GetOrderHistoryObjectText(410), "Нестандартная стоимость произвольного заказа");
  // Codes in a gap, past the last one or below zero give an empty text and no exception.
  EXPECT_EQ(GetOrderHistoryObjectText(12), "");
  EXPECT_EQ(GetOrderHistoryObjectText(445), "");
  EXPECT_EQ(GetOrderHistoryObjectText(-1), "");
  // Every code of a logged change has a text (Latin look-alike letters are not allowed in them).
  for (int32_t Code = 201; Code <= 444; ++Code) {
    const std::string Text = GetOrderHistoryObjectText(Code);
    // Written as I + 1 < size, since size() - 1 would wrap around for an empty text. The last byte
    // has no neighbour to compare with.
    for (size_t I = 0; I + 1 < Text.size(); ++I) {
      const bool Latin = (Text[I] >= 'A' && Text[I] <= 'Z') || (Text[I] >= 'a' && Text[I] <= 'z');
      // D0 and D1 are the lead bytes of Russian letters in UTF-8, so a Latin letter directly
      // before one of them marks a word of mixed alphabets.
      const bool CyrillicNext = Text[I + 1] == '\xD0' || Text[I + 1] == '\xD1';
      EXPECT_FALSE(Latin && CyrillicNext) << Code << " " << Text;
    }
  }
}

TEST(OrderStatusTexts, StatusLinesAndDeadlines) {
  // The status wording is taken from the function itself, so the lines below test only what is
  // added to it.
  const std::string Status13 = GetOrderBookStatusText(V(13));
  ASSERT_FALSE(Status13.empty());
  // The current time is passed in, which keeps the expected texts independent of the clock.
  const TDateTime Now = DT(2024, 5, 10, 12, 0);
  EXPECT_EQ(FormatOrderStatusWithAutoAnnulment(V(13), Null(), Null(), Now),
            Status13 + "\r\nВ заявке есть заказы с невыставленными счетами");
  EXPECT_EQ(FormatOrderStatusWithAutoAnnulment(Null(), Null(), Null(), Now), "");
  const std::string Status1 = GetOrderBookStatusText(V(1));
  const Variant Deadline = Variant(DT(2024, 5, 10, 17, 30));
  // From 12:00 to 17:30 are five and a half hours; the text names the 5 whole ones.
  EXPECT_EQ(FormatOrderStatusWithAutoAnnulment(V(1), Null(), Deadline, Now),
            Status1 + "\r\nСрок автоматической аннуляции заявки наступит через 5 часов(" + FormatDateText(Deadline) + ")");
  // An hour that has passed on the same day gives the text for today and no count of hours.
  EXPECT_EQ(FormatOrderStatusWithAutoAnnulment(V(1), Null(), Variant(DT(2024, 5, 10, 11, 0)), Now),
            Status1 + "\r\nЗаявка будет аннулирована СЕГОДНЯ, в случае непоступления необходимого процента предоплаты.");
  // A second date still ahead of Now (13:00 against 12:00) holds the annulment line back. Once it
  // has passed, as in the next call with 11:00, the line appears.
  EXPECT_EQ(FormatOrderStatusWithAutoAnnulment(V(1), Variant(DT(2024, 5, 10, 13, 0)), Deadline, Now), Status1);
  EXPECT_EQ(FormatOrderStatusWithAutoAnnulment(V(1), Variant(DT(2024, 5, 10, 11, 0)), Deadline, Now).find("\r\n") !=
                std::string::npos,
            true);
}

TEST(OrderStatusTexts, StylesAndDependentDates) {
  const TDateTime Now = DT(2024, 5, 10, 12, 0);
  TvkoAutoAvoidStyle Style = aasNone;
  GetAutoAvoidStyle(true, Variant(DT(2024, 5, 9)), Null(), Style, Now);
  EXPECT_EQ(Style, aasAutoAvoid);
  Style = aasNone;
  GetAutoAvoidStyle(true, Variant(DT(2024, 5, 11)), Null(), Style, Now);
  EXPECT_EQ(Style, aasEnough);
  Style = aasNone;
  // Midnight of 10 May lies before noon of that day, yet the style is the one for today: dates are
  // compared here, not moments.
  GetAutoAvoidStyle(false, Null(), Variant(DT(2024, 5, 10)), Style, Now);
  EXPECT_EQ(Style, aasAutoAvoidToday);
  // With no dates given the style is left as the caller set it, which is why the calls above reset
  // it to aasNone first.
  Style = aasEnough;
  GetAutoAvoidStyle(false, Null(), Null(), Style, Now);
  EXPECT_EQ(Style, aasEnough);

  Variant R;
  // The dependent date moves by as many days as the leading one: 10 to 15 May is 5 days, so 7 May
  // becomes 12 May.
  ShiftDependentDate(false, D(2024, 5, 10), D(2024, 5, 15), R, D(2024, 5, 7));
  EXPECT_TRUE(VarSameValues(R, D(2024, 5, 12)));
  // A leading date that moves back does not pull the dependent date with it.
  ShiftDependentDate(false, D(2024, 5, 10), D(2024, 5, 5), R, D(2024, 5, 7));
  EXPECT_TRUE(VarSameValues(R, D(2024, 5, 7)));
  // R still holds 7 May here, so Null must really be written when there is no date to shift.
  ShiftDependentDate(false, D(2024, 5, 10), D(2024, 5, 15), R, Null());
  EXPECT_TRUE(VarIsNull(R));
  ShiftDependentDate(true, D(2024, 5, 10), D(2024, 5, 15), R, D(2024, 5, 7));
  EXPECT_TRUE(VarIsNull(R));
  // The later date wins only while the last argument is given; with Null there the first date
  // stays, and a null first date gives way to the second.
  ChooseLaterDate(false, D(2024, 5, 1), D(2024, 5, 3), R, V(1));
  EXPECT_TRUE(VarSameValues(R, D(2024, 5, 3)));
  ChooseLaterDate(false, D(2024, 5, 1), D(2024, 5, 3), R, Null());
  EXPECT_TRUE(VarSameValues(R, D(2024, 5, 1)));
  ChooseLaterDate(false, Null(), D(2024, 5, 3), R, V(1));
  EXPECT_TRUE(VarSameValues(R, D(2024, 5, 3)));
}
