// Texts of names, packets, hotel lists, room types, cells, server errors and the continue question.
#include <gtest/gtest.h>

#include "tourism/common/tests/TourismTables.h"
#include "runtime/pulLists.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcNameTexts.h"
#include "tourism/common/vkcTextUtils.h"

namespace {

// The text functions under test take no lookup argument, so they reach these tables through shared
// state. A TNames must therefore be alive whenever one of them is called.
struct TNames : TTourismTables {
  TTestLookup& Types = Make("cdsTouristTypeLookup", {{"Id", ftInteger}, {"shortname", ftString, 10}, {"name_multilanguage", ftBlob}});
  TTestLookup& Packets = Make("cdsAbodePacketLookup", {{"Id", ftInteger}, {"ShortName", ftString, 10}, {"Name", ftBlob},
                                                       {"ExternalOwned", ftBoolean}});
  TTestLookup& Groups = Make("cdsGroupHotelLookup", {{"Id", ftInteger}, {"ParentId", ftInteger}, {"shortname", ftString, 10},
                                                     {"name_multilanguage", ftBlob}, {"externalowned", ftBoolean}});
  TTestLookup& Hotels = Make("cdsHotelLookup", {{"Id", ftInteger}, {"shortname", ftString, 10}, {"name_multilanguage", ftBlob},
                                                {"externalowned", ftBoolean}, {"vkc_HotelGroup", ftDataSet, 0, {{"GroupId", ftInteger}}}});
  TTestLookup& Categories = Make("cdsHotelRoomCategoryLookup", {{"Id", ftInteger}, {"ShortName", ftString, 10}, {"Name", ftBlob},
                                                                {"ExternalOwned", ftBoolean}, {"RoomTypeId", ftInteger}});
  TTestLookup& RoomTypes = Make("cdsRoomTypeLookup", {{"Id", ftInteger}, {"ShortName", ftString, 10}, {"Name", ftBlob}, {"ExternalOwned", ftBoolean}});
  TTestLookup& Services = Make("cdsServiceLookup", {{"Id", ftInteger}, {"ServiceMethod", ftInteger}, {"IsIndividual", ftBoolean}});
  TTestLookup& Transfers = Make("cdsTransferLookup", {{"Id", ftInteger}, {"Individual", ftBoolean}});
  TTestLookup& Tours = Make("cdsTourLookup", {{"Id", ftInteger}, {"ShortName", ftString, 10}, {"Name_MultiLanguage", ftBlob},
                                              {"ExternalOwned", ftBoolean}});
  TNames() {
    // Type 2 has no multilanguage name, so its short name "CHD" has to stand in for it.
    Types.Add({Variant(1), Variant("ADL"), ML({{"RU", "Взрослый"}, {"EN", "Adult"}})}).Add({Variant(2), Variant("CHD"), N});
    // ExternalOwned decides which name is shown. Packet 1 is not external and appears as "BB"
    // although it has a full name; packet 2 is external and appears as "Полупансион".
    Packets.Add({Variant(1), Variant("BB"), ML({{"RU", "Завтрак"}}), Variant(false)});
    Packets.Add({Variant(2), Variant("HB"), ML({{"RU", "Полупансион"}}), Variant(true)});
    // Groups 1 > 2 > 3, and 4; 5 and 6 point at each other.
    Groups.Add({Variant(1), N, Variant("G1"), N, Variant(false)}).Add({Variant(2), Variant(1), Variant("G2"), N, Variant(false)});
    Groups.Add({Variant(3), Variant(2), Variant("G3"), N, Variant(false)}).Add({Variant(4), N, Variant("G4"), N, Variant(false)});
    Groups.Add({Variant(5), Variant(6), Variant("G5"), N, Variant(false)}).Add({Variant(6), Variant(5), Variant("G6"), N, Variant(false)});
    // Hotel 10 belongs to group 3, which lies two levels below group 1, so choosing group 1 covers
    // this hotel indirectly.
    Hotels.Add({Variant(10), Variant("H10"), ML({{"EN", "Hotel Ten"}}), Variant(false)}).AddDetail("vkc_HotelGroup", {Variant(3)});
    Hotels.Add({Variant(11), Variant("H11"), ML({{"EN", "Hotel Eleven"}}), Variant(true)}).AddDetail("vkc_HotelGroup", {Variant(4)});
    Hotels.Add({Variant(12), Variant("H12"), N, Variant(false)});
    RoomTypes.Add({Variant(1), Variant("DBL"), N, Variant(false)});
    // Category 1 refers to a room type and category 2 to none, which gives the two shapes of text,
    // "DBL STD" and "LUX".
    Categories.Add({Variant(1), Variant("STD"), N, Variant(false), Variant(1)}).Add({Variant(2), Variant("LUX"), N, Variant(false), N});
    Services.Add({Variant(1), Variant(2), Variant(true)}).Add({Variant(2), Variant(4), Variant(false)});
    Transfers.Add({Variant(1), Variant(true)}).Add({Variant(2), Variant(false)});
    Tours.Add({Variant(1), Variant("T1"), ML({{"EN", "Tour"}}), Variant(true)});
  }
};

// Packs the integers into a list value. The first number is the count of group ids, then come
// those groups, then the hotels: {1, 4} is one group, 4, and {0, 12} is no groups and hotel 12.
Variant HotelList(std::initializer_list<int32_t> Values) { return IntegerArrayToBlobVariant(TIntegerArray(Values)); }

}  // namespace

TEST(NameTexts, PersonsAndLists) {
  TpulClientDataSet P;
  DefineCols(P.FieldDefs(), {{"LastName_multilanguage", ftBlob}, {"FirstName_multilanguage", ftBlob},
                             {"MiddleName_multilanguage", ftBlob}}, false);
  P.CreateDataSet();
  AppendRow(P, {ML({{"RU", "Иванов"}, {"EN", "Ivanov"}}), ML({{"RU", "Иван"}, {"EN", "Ivan"}}), ML({{"RU", "Петрович"}})});
  EXPECT_EQ(FormatPersonFullName(RU, P), "Иванов Иван Петрович");
  EXPECT_EQ(FormatPersonFullName(EN, P), "Ivanov Ivan Петрович");  // the middle name falls back

  TNames T;
  TpulVariantList Ids;
  // The names follow the order of this list and not that of the lookup. Id 9 does not exist and
  // keeps its place as "(Удалено)".
  Ids.AddValues({Variant(2), Variant(1), Variant(9)});
  EXPECT_EQ(JoinListNames(Ids, EN), "CHD, Adult, (Удалено)");

  std::string Text = "a, b c,\"d,e\"";
  // The text is changed in place. A comma or a space ends an item unless it is quoted, so "d,e"
  // stays one item and gets one prefix inside its quotes.
  PrefixListItems("x.", Text);
  EXPECT_EQ(Text, "x.a,x.b,x.c,\"x.d,e\"");
  EXPECT_EQ(MakeCommaText({"a b", "", "q\"q"}), "\"a b\",\"\",\"q\"\"q\"");

  // The last argument puts the number in front; with false just the unit word is returned. The
  // word agrees with the number: 5 gives "дней", 2 gives "часа".
  EXPECT_EQ(FormatServiceQuantity(5, Variant(1), true), "5 дней");
  EXPECT_EQ(FormatServiceQuantity(2, Variant(2), false), "часа");
  EXPECT_THROW(FormatServiceQuantity(2, Variant(9), false), Exception);  // no method
}

TEST(NameTexts, AbodePackets) {
  TNames T;
  TpulClientDataSet Rows;
  DefineCols(Rows.FieldDefs(), {{"AbodePacketId", ftInteger}, {"BeginDate", ftDateTime}}, false);
  Rows.CreateDataSet();
  AppendRow(Rows, {Variant(1)});
  // The same abode packet in two rows must be named once, so the expected text has a single "BB".
  AppendRow(Rows, {Variant(1)});
  const Variant One = Variant::FromAnsi(std::string(VarByteArrayBytes(Rows.Data())));
  EXPECT_EQ(FormatAbodePacketNames(One, RU, "Name"), " BB");
  AppendRow(Rows, {Variant(2)});
  const Variant Two = Variant::FromAnsi(std::string(VarByteArrayBytes(Rows.Data())));
  // A second distinct packet brings the leading asterisk and the wider spacing. The spaces are
  // part of the result, as they are in " BB" above.
  EXPECT_EQ(FormatAbodePacketNames(Two, RU, "Name"), "*  BB,  Полупансион");
  EXPECT_EQ(FormatAbodePacketNames(N, RU, "Name"), "");
}

TEST(NameTexts, HotelLists) {
  TNames T;
  struct Case {
    Variant Value;
    bool UseLanguage;
    const char* Text;
  };
  // A lone -1 or a lone positive count stands for optional or obligatory. A group id of -1 means
  // group 1 without its subgroups, so hotel 10 is listed; with plain 1 it is covered and left out.
  // In {2, 1, 4, 10, 11, 99} both known hotels are covered and the unknown 99 is dropped.
  const Case Cases[] = {
      {N, false, ""},
      {HotelList({-1}), false, "(Необязательно)"},
      {HotelList({3}), false, "(Обязательно)"},
      {HotelList({1, 4}), false, "Группы: G4. \r\n"},
      {HotelList({1, 1, 10, 11, 12}), false, "Группы: G1. \r\nОбъекты размещения: Hotel Eleven; H12"},  // 10 lies in 3 below 1
      {HotelList({1, -1, 10, 11}), false, "Группы: G1. \r\nОбъекты размещения: H10; Hotel Eleven"},   // group 1 alone
      {HotelList({2, 1, 4, 10, 11, 99}), true, "Группы: G1; G4. \r\n"},
      {HotelList({0, 12}), true, "Объекты размещения: H12"},
      {HotelList({1, 5, 12}), false, "Группы: G5. \r\nОбъекты размещения: H12"},  // groups in a loop end
      {HotelList({5, 1}), false, ""},  // fewer ids than the count announces
      {Variant::FromAnsi("\x01\x00"), false, ""},
  };
  for (const Case& C : Cases) EXPECT_EQ(FormatHotelListText(C.Value, EN, C.UseLanguage), C.Text) << C.Text;
  EXPECT_EQ(FormatHotelListDisplayText(HotelList({0, 11})), "Объекты размещения: Hotel Eleven");
  // The hotel has only an English name, so asking for Russian falls back to it.
  EXPECT_EQ(FormatHotelListLanguageText(HotelList({0, 11}), RU), "Объекты размещения: Hotel Eleven");
}

TEST(NameTexts, RoomTypesToursAndCells) {
  TNames T;
  // The room type's short name comes before the category's. The argument is the category's Id, and
  // the type is found through its RoomTypeId.
  EXPECT_EQ(FormatRoomTypeText(Variant(1), RU), u"DBL STD");
  EXPECT_EQ(FormatRoomTypeText(Variant(2), RU), u"LUX");
  EXPECT_EQ(FormatRoomTypeText(Variant(9), RU), u"(Удалено)");
  EXPECT_EQ(GetTourDisplayName(Variant(1), RU), "Tour");
  // Kinds 0 to 5 have captions; the next number, 6, shows that an unknown kind gives an empty
  // text.
  const std::pair<int, const char*> Kinds[] = {{0, "(бесплатно)"},          {1, "(Исходный тариф)"}, {2, "(Номинальная стоимость)"},
                                               {3, "(Продажная стоимость)"}, {4, "(Комиссия)"},       {5, "(Скидка)"},
                                               {6, ""}};
  for (const auto& [Kind, Caption] : Kinds) EXPECT_EQ(GetPriceKindCaption(Kind), Caption);

  std::string Text = "x";
  // The text is both input and output. With a value in the cell it is left alone; a caption
  // replaces it only when the value is Null.
  GetTransferCellText(Variant(5), Variant(1), Text);
  EXPECT_EQ(Text, "x");  // the cell has its own value
  GetTransferCellText(N, Variant(1), Text);
  EXPECT_EQ(Text, "(За машину)");
  GetTransferCellText(N, Variant(2), Text);
  EXPECT_EQ(Text, "(Любой)");
  // The flags work in opposite ways. An individual transfer gets the special caption and an
  // individual service the general "(Любой)", while a service that is not individual gets "(На
  // группу)".
  GetServiceCellText(N, Variant(1), Text);
  EXPECT_EQ(Text, "(Любой)");
  GetServiceCellText(N, Variant(2), Text);
  EXPECT_EQ(Text, "(На группу)");
  // An unknown service falls back to the general caption here, whereas FormatServiceQuantity
  // throws for the same Id.
  GetServiceCellText(N, Variant(9), Text);
  EXPECT_EQ(Text, "(Любой)");
  GetHotelRoomCategoryCellText(N, Text);
  EXPECT_EQ(Text, "(Все)");
}

TEST(NameTexts, ServerErrorsAndTheContinueQuestion) {
  // An unknown code gives an empty text and no exception, so a caller has to check for it.
  EXPECT_EQ(GetHotelContractErrorText(-999), "");
  EXPECT_EQ(GetHotelContractErrorText(-904), "Невозможно удалить номер. Номер занят");
  EXPECT_EQ(GetHotelContractErrorText(-407),
            "Тариф продажи в разрешении на продажу объекта размещения не соответствует базовому тарифу договора");
  EXPECT_EQ(GetHotelContractErrorText(-17), "Квота с таким кодом уже существует ");
  // The flag chooses between a new line and a space before the question. A separator already at
  // the end is not doubled: a trailing space or "\n" is kept as it is.
  EXPECT_EQ(ContinueQuestionText("Есть ошибки ", false), "Есть ошибки Продолжить?");
  EXPECT_EQ(ContinueQuestionText("Есть ошибки\n", true), "Есть ошибки\nПродолжить?");
  EXPECT_EQ(ContinueQuestionText("Есть ошибки.", true), "Есть ошибки.\r\nПродолжить?");
  EXPECT_EQ(ContinueQuestionText("Есть ошибки.", false), "Есть ошибки. Продолжить?");
  EXPECT_FALSE(ConfirmContinue("?", false));  // nobody to ask
  std::string Asked;
  int32_t Default = 0;
  // The hook is shared and captures this test's locals by reference, so it must be cleared before
  // the test returns.
  ConfirmWarningHook() = [&](const std::string& Text, int32_t Button) {
    Asked = Text;
    Default = Button;
    return true;
  };
  // The hook's answer is passed back as the result, and the text it receives already has the
  // question added on a new line.
  EXPECT_TRUE(ConfirmContinue("Цена изменилась.", true));
  EXPECT_EQ(Asked, "Цена изменилась.\r\nПродолжить?");
  EXPECT_EQ(Default, 2);
  ConfirmWarningHook() = nullptr;
}
