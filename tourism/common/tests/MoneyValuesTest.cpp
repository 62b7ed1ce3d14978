// Money value packets, currency texts and rounding, currency words, money keys and totals.
#include <gtest/gtest.h>

#include "tourism/common/tests/TourismTables.h"
#include "runtime/pulInWords.h"
#include "tourism/common/vkcMoneyValues.h"

namespace {

// Currency 1 is complete, 2 has no decimals and no ISO code, and 3 has no short name and shows
// more digits than DigitsAfterDecimal gives. Ids outside 1 to 3, such as 99, serve as unknown
// currencies.
struct TCurrencies : TTourismTables {
  TTestLookup& Currencies = Make("cdsCurrencyLookup",
                                 {{"Id", ftInteger},
                                  {"DigitsAfterDecimal", ftInteger},
                                  {"DisplayDigitsAfterDecimal", ftInteger},
                                  {"ShortName", ftString, 10},
                                  {"ISOCode", ftString, 3},
                                  {"vkc_CurrInWords",
                                   ftDataSet,
                                   0,
                                   {{"Lang", ftString, 3},
                                    {"CoinGender", ftInteger},
                                    {"Coin_1", ftString, 20},
                                    {"Coin_2_4", ftString, 20},
                                    {"Coin_5_9", ftString, 20},
                                    {"SmallcoinGender", ftInteger},
                                    {"Smallcoin_1", ftString, 20},
                                    {"Smallcoin_2_4", ftString, 20},
                                    {"Smallcoin_5_9", ftString, 20}}}});
  TCurrencies() {
    // Only this currency gets a row of words, so it is the one for which HasCurrencyWords is
    // expected to be true.
    Currencies.Add({Variant(1), Variant(2), Variant(2), Variant("руб"), Variant("RUB")})
        .AddDetail("vkc_CurrInWords", {Variant("RU"), Variant(1), Variant("рубль"), Variant("рубля"), Variant("рублей"),
                                       Variant(2), Variant("копейка"), Variant("копейки"), Variant("копеек")});
    Currencies.Add({Variant(2), Variant(0), Variant(0), Variant("йена"), Variant("")});
    // DigitsAfterDecimal is 2 but DisplayDigitsAfterDecimal is 3, which shows the texts following
    // the display count: 1.5 becomes "1,500".
    Currencies.Add({Variant(3), Variant(2), Variant(3), Variant(""), Variant("KWD")});
  }
  TpulCustomClientDataSet& Lookup() { return Currencies.Lookup; }
};

Currency Money(double Amount) { return Currency::FromDouble(Amount); }

}  // namespace

TEST(MoneyValuePacket, BuildAndParse) {
  // A currency without an amount makes no packet. Null and unassigned amounts count alike here.
  EXPECT_TRUE(BuildMoneyValuePacket(Variant::Null(), Variant(), Variant::Null(), Variant(1)).IsNull());
  const Variant Zero = BuildAbsoluteMoneyValuePacket(Variant(Money(0)), Variant(1));
  ASSERT_FALSE(Zero.IsNull());  // zero is a value
  EXPECT_EQ(Zero.VarType(), varString);

  struct Case {
    Variant Abs, Add, Pct, Cur;
  };
  // Each kind of amount appears alone first, then all of them together with a currency, so a value
  // that lands in the wrong place is noticed.
  const Case Cases[] = {
      {Variant(Money(1234.5678)), Variant::Null(), Variant::Null(), Variant(1)},
      {Variant::Null(), Variant(Money(-150)), Variant::Null(), Variant(3)},
      {Variant::Null(), Variant::Null(), Variant(12.5), Variant::Null()},
      {Variant(Money(1)), Variant(Money(2)), Variant(3.0), Variant(4)},
  };
  for (const Case& C : Cases) {
    const Variant Packet = BuildMoneyValuePacket(C.Abs, C.Add, C.Pct, C.Cur);
    // The outputs start as 9, a value none of the cases uses, so an output that the parser leaves
    // untouched fails the comparison.
    Variant Abs = Variant(9), Add = Variant(9), Cur = Variant(9), Pct = Variant(9);
    // The argument order differs between the two functions: building takes the percent before the
    // currency, parsing returns the currency before the percent. All are Variants, so the compiler
    // does not catch a swap.
    ParseMoneyValuePacket(Packet, Abs, Add, Cur, Pct);
    EXPECT_TRUE(VarSameValues(Abs, C.Abs)) << VarToStr(Abs);
    EXPECT_TRUE(VarSameValues(Add, C.Add)) << VarToStr(Add);
    EXPECT_TRUE(VarSameValues(Pct, C.Pct)) << VarToStr(Pct);
    EXPECT_TRUE(VarSameValues(Cur, C.Cur)) << VarToStr(Cur);
  }
  Variant Abs = Variant(9), Add = Variant(9), Cur = Variant(9), Pct = Variant(9);
  ParseMoneyValuePacket(Variant(""), Abs, Add, Cur, Pct);
  EXPECT_TRUE(Abs.IsNull() && Add.IsNull() && Cur.IsNull() && Pct.IsNull());
  GetMoneyValueAbsolute(Zero, Abs, Cur);
  EXPECT_EQ(Abs.AsCurrency(), Money(0));
  EXPECT_EQ(Cur.AsInteger(), 1);
  EXPECT_ANY_THROW(ParseMoneyValuePacket(Variant::FromAnsi("not a packet"), Abs, Add, Cur, Pct));
  // Cutting a valid packet to its first 30 bytes must raise an error instead of giving partly read
  // values.
  EXPECT_ANY_THROW(ParseMoneyValuePacket(Variant::FromAnsi(std::string(VarToStr(Zero)).substr(0, 30)), Abs, Add, Cur, Pct));
}

TEST(MoneyValuePacket, BlobFields) {
  TpulClientDataSet Orders;
  DefineCols(Orders.FieldDefs(), {{"Id", ftInteger}, {"CommissionValue", ftBlob}}, true);
  Orders.CreateDataSet();
  AppendRow(Orders, {Variant(1)});
  // The field object is fetched once and reads the current record, so the same pointer serves
  // through the edits and posts below.
  TField* Blob = Orders.FieldByName("CommissionValue");
  EXPECT_ANY_THROW(StoreAbsoluteMoneyValueBlob(Blob, Variant(Money(5)), Variant(1), false));  // not editing

  Orders.Edit();
  // The last argument decides what happens when the three amounts are Null. With false the field
  // is cleared and currency 1 is lost; with true, as in the next call, a packet holding just the
  // currency is stored.
  StoreMoneyValueBlob(Blob, Variant::Null(), Variant::Null(), Variant::Null(), Variant(1), false);
  EXPECT_TRUE(Blob->IsNull());
  StoreMoneyValueBlob(Blob, Variant::Null(), Variant::Null(), Variant::Null(), Variant(1), true);
  EXPECT_FALSE(Blob->IsNull());
  Variant Abs, Add, Cur, Pct;
  ReadMoneyValueBlob(Blob, Abs, Add, Cur, Pct);
  EXPECT_TRUE(Abs.IsNull() && Add.IsNull() && Pct.IsNull());
  EXPECT_EQ(Cur.AsInteger(), 1);
  // The field is not null here, yet it holds only a currency. HasMoneyValueBlobAmount looks at the
  // amounts inside the packet, so a null test on the field cannot replace it.
  EXPECT_FALSE(HasMoneyValueBlobAmount(Blob));
  // An unassigned value is not strictly Null: a packet is stored.
  StoreMoneyValueBlob(Blob, Variant(), Variant::Null(), Variant::Null(), Variant(2), false);
  EXPECT_FALSE(Blob->IsNull());
  StoreAbsoluteMoneyValueBlob(Blob, Variant(Money(12.5)), Variant(1), false);
  Orders.Post();
  EXPECT_TRUE(HasMoneyValueBlobAmount(Blob));
  GetMoneyValueBlobAbsolute(Blob, Abs, Cur);
  EXPECT_EQ(Abs.AsCurrency(), Money(12.5));
  Orders.Edit();
  Blob->Clear();
  Orders.Post();
  // Abs and Cur still hold 12.5 and 1 from the earlier read, so this also checks that a null blob
  // overwrites its outputs with Null.
  ReadMoneyValueBlob(Blob, Abs, Add, Cur, Pct);
  EXPECT_TRUE(Abs.IsNull() && Cur.IsNull());

  TpulClientDataSet Copy;
  LoadDataSetFromBlobField(Copy, Blob);  // a null blob: the dataset stays closed
  EXPECT_FALSE(Copy.Active());
}

TEST(MoneyValueTexts, PacketsAndAmounts) {
  TCurrencies C;
  auto Packet = [](Variant Abs, Variant Add, Variant Pct, int Cur) {
    return BuildMoneyValuePacket(Abs, Add, Pct, Variant(Cur));
  };
  const Variant N = Variant::Null();
  struct Case {
    Variant Packet;
    bool PercentWithoutSign, WithoutPlus;
    const char* Text;
  };
  // An additional amount gets a plus unless WithoutPlus is set, zero gets none, and an absolute
  // amount never shows one here. PercentWithoutSign does the same for percents, which show no
  // currency. Currency 2 has no decimals, so 10.5 is rounded to "11 йена".
  const Case Cases[] = {
      {Packet(N, Variant(Money(150)), N, 1), false, false, "+150,00 руб"},
      {Packet(N, Variant(Money(150)), N, 1), false, true, "150,00 руб"},
      {Packet(N, Variant(Money(-150)), N, 1), false, false, "-150,00 руб"},
      {Packet(N, Variant(Money(0)), N, 1), false, false, "0,00 руб"},
      {Packet(Variant(Money(1234567.891)), N, N, 1), false, false, "1 234 567,89 руб"},
      {Packet(Variant(Money(1234.5)), N, N, 99), false, false, "1 234,50"},  // unknown currency
      {Packet(Variant(Money(10.5)), N, N, 2), false, false, "11 йена"},
      {Packet(Variant(Money(1.5)), N, N, 3), false, false, "1,500"},  // no short name: nothing added
      {Packet(N, N, Variant(10.0), 1), false, false, "+10 %"},
      {Packet(N, N, Variant(10.0), 1), true, false, "10 %"},
      {Packet(N, N, Variant(-2.5), 1), false, false, "-2,5 %"},
      {Packet(Variant(), Variant(), Variant(), 1), false, false, ""},  // nothing to build: Null packet
      {BuildMoneyValuePacket(Variant(), Variant(), Variant(), Variant(1)), false, false, ""},
  };
  for (const Case& K : Cases)
    EXPECT_EQ(FormatMoneyValuePacketText(C.Lookup(), K.Packet, K.PercentWithoutSign, K.WithoutPlus, "(нет)"), K.Text);
  // A packet whose values are all null gives the empty text of the caller.
  TpulClientDataSet Row;
  // The packet is made by hand because BuildMoneyValuePacket returns Null when there are no
  // amounts. A Null packet gives an empty text, while this one, with a currency and no amounts,
  // gives "(нет)".
  CreateMoneyValueDataSet(Row);
  Row.Insert();
  Row.FieldByName("CurrencyId")->SetAsInteger(1);
  Row.Post();
  EXPECT_EQ(FormatMoneyValuePacketText(C.Lookup(), PacketBytesToText(Row.Data()), false, false, "(нет)"), "(нет)");

  // The first flag controls the currency suffix: with false, 5 in currency 1 is plain "5,00". With
  // both flags true the ISO code is used, and the short name takes its place where the code is
  // empty.
  EXPECT_EQ(FormatCurrencyValue(C.Lookup(), Variant(Money(5)), Variant(3), true, true), "5,000 KWD");
  EXPECT_EQ(FormatCurrencyValue(C.Lookup(), Variant(Money(5)), Variant(2), true, true), "5 йена");  // no ISO code
  EXPECT_EQ(FormatCurrencyValue(C.Lookup(), Variant(Money(5)), Variant(1), false, true), "5,00");
  EXPECT_EQ(FormatCurrencyValue(C.Lookup(), Variant::Null(), Variant(1), true, true), "");
}

TEST(MoneyValueTexts, Rounding) {
  TCurrencies C;
  // The rounding digit is a power of ten: -2 means hundredths, 0 means whole units. An unknown
  // currency also gives 0, although its amounts are shown with two decimals in the texts.
  EXPECT_EQ(GetCurrencyRoundingDigit(C.Lookup(), Variant(1)), -2);
  EXPECT_EQ(GetCurrencyRoundingDigit(C.Lookup(), Variant(2)), 0);
  EXPECT_EQ(GetCurrencyRoundingDigit(C.Lookup(), Variant(99)), 0);
  // Halves go away from zero for both signs. 1.005 as a double lies slightly below the half, so
  // 1.01 comes out only because the amount is held as a decimal Currency before it is rounded.
  const std::tuple<int, double, double> Cases[] = {
      {2, 10.5, 11}, {2, -10.5, -11}, {2, 10.49, 10}, {1, 1.005, 1.01}, {1, -1.005, -1.01}, {1, 1.004, 1}};
  for (const auto& [Cur, Amount, Rounded] : Cases)
    EXPECT_EQ(RoundToCurrencyDigits(C.Lookup(), Variant(Cur), Money(Amount)), Money(Rounded)) << Cur << " " << Amount;
}

TEST(MoneyValueTexts, CurrencyWords) {
  TCurrencies C;
  // This must run before the calls below, which take no lookup and read the words loaded here into
  // shared storage.
  LoadCurrencyWords(C.Lookup());
  const TpulLanguageId RU = LanguageCodeToId("RU");
  EXPECT_TRUE(HasCurrencyWords(Variant(1), RU));
  EXPECT_FALSE(HasCurrencyWords(Variant(2), RU));
  // The form depends on the last two digits. 111 and 12 end in a teen and take "рублей"; 21 takes
  // the form for one, 23 the form for two to four, and 20 again "рублей".
  const std::pair<int64_t, const char*> Forms[] = {
      {111, "рублей"}, {12, "рублей"}, {21, "рубль"}, {23, "рубля"}, {20, "рублей"}};
  for (const auto& [Amount, Word] : Forms) {
    const std::string Text = CurrencyAmountToText(Variant(1), RU, 0, false, true, Currency::FromInt(Amount));
    EXPECT_NE(Text.find(Word), std::string::npos) << Text;
    // The unit word must also be the very end of the text, so nothing such as a kopeck part may
    // follow it.
    EXPECT_EQ(Text.substr(Text.size() - std::string(Word).size()), Word) << Text;
  }
  // The currency's current record is where it was.
  C.Lookup().First();
  // The cursor is put on the second record on purpose: loading the words goes through the
  // currencies and must come back to Id 2.
  C.Lookup().Next();
  LoadCurrencyWords(C.Lookup());
  EXPECT_EQ(C.Lookup().FieldByName("Id")->AsInteger(), 2);
  // Empties the shared words so that a later test does not see the ones loaded here.
  SetCurrencyWords({});
}

TEST(MoneyKey, EncodeDecode) {
  EXPECT_EQ(EncodeMoneyKey(1, Money(1)), "102700000000000001000000");
  Currency Amount;
  int32_t Id = 0;
  DecodeMoneyKey("102700000000000001000000", Amount, Id);
  EXPECT_EQ(Amount, Money(1));
  EXPECT_EQ(Id, 1);
  // FromRaw sets the stored integer directly, since a double cannot hold INT64_MAX exactly. The
  // pairs cover a negative currency id and both ends of the 64-bit range.
  for (auto [Cur, Raw] : std::vector<std::pair<int32_t, int64_t>>{{-5, -123456789}, {643, INT64_MAX}, {0, INT64_MIN}}) {
    DecodeMoneyKey(EncodeMoneyKey(Cur, Currency::FromRaw(Raw)), Amount, Id);
    EXPECT_EQ(Amount.Value, Raw);
    EXPECT_EQ(Id, Cur);
  }
  // A key is exactly 24 characters. These are an empty text, 23 characters, 24 with a letter that
  // is not a hex digit, and 25.
  for (const char* Bad : {"", "10270000000000000100000", "10270000000000000100000Z", "1027000000000000010000000"})
    EXPECT_THROW(DecodeMoneyKey(Bad, Amount, Id), EConvertError) << Bad;
}

TEST(TotalMoneyGroupByCurrency, SumsInOrderOfFirstAppearance) {
  TvkcTotalMoneyGroupByCurrency Totals;
  Totals.Add(1, Money(10));
  Totals.Add(2, Money(5));
  // Currency 1 is already in the list, so its entry at index 0 grows from 10 to 12.5 and no third
  // entry appears.
  Totals.Add(1, Money(2.5));
  ASSERT_EQ(Totals.GetCount(), 2);
  int32_t Id = 0;
  Currency Total;
  Totals.Get(0, Id, Total);
  EXPECT_EQ(Id, 1);
  EXPECT_EQ(Total, Money(12.5));
  Totals.Get(1, Id, Total);
  EXPECT_EQ(Id, 2);
  EXPECT_EQ(Total, Money(5));
  // A currency that was never added gives -1, not an exception.
  EXPECT_EQ(Totals.IndexOf(3), -1);
}
