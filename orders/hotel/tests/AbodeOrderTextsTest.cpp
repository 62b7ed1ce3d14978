#include <gtest/gtest.h>

#include "orders/hotel/vkoAbodeOrderStopSale.h"
#include "orders/hotel/vkoAbodeOrderTexts.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"

namespace {

using S = TvkoAbodeRowStyle;
const Variant Null = Variant::Null();

TEST(AbodeOrderTexts, RowsAreMarkedByAnnulmentThenByNecessity) {
  const struct {
    TvkoAbodeServiceRow Row;
    S Style;
  } Cases[] = {
      {{true, true, Null, true, Variant(true)}, S::Inactive},         // annulled comes first
      {{false, true, Null, true, Variant(false)}, S::NotDeleted},     // a packet's service: no type
      {{false, true, Variant(3), true, Variant(true)}, S::NotDeleted}, // necessary
      {{false, true, Variant(3), true, Variant(false)}, S::None},
      {{false, false, Null, false, Null}, S::None},                   // a room not annulled
      {{false, true, Variant(3), false, Null}, S::None},              // no necessity column
  };
  for (const auto& C : Cases) EXPECT_EQ(AbodeServiceRowStyle(C.Row), C.Style);
  EXPECT_EQ(AbodePacketRowStyle(true, true), S::Inactive);
  EXPECT_EQ(AbodePacketRowStyle(false, true), S::NotDeleted);
  EXPECT_EQ(AbodePacketRowStyle(false, false), S::None);
  // A place: the room's mark, else a tourist of two places has the main one bold, the other grey.
  EXPECT_EQ(AbodePlaceRowStyle(S::Inactive, true, true), S::Inactive);
  EXPECT_EQ(AbodePlaceRowStyle(S::None, true, true), S::Warning);
  EXPECT_EQ(AbodePlaceRowStyle(S::None, true, false), S::ParentDefault);
  EXPECT_EQ(AbodePlaceRowStyle(S::None, false, true), S::None);
  EXPECT_EQ(AbodeTouristServiceRowStyle(S::Inactive, S::NotDeleted), S::Inactive);
  EXPECT_EQ(AbodeTouristServiceRowStyle(S::None, S::NotDeleted), S::NotDeleted);
}

TEST(AbodeOrderTexts, CellHintsEndWithTheNoteOfTheRowsMark) {
  const struct {
    TvkoAbodeLevel Level;
    S Style;
    const char *Hint, *Text, *Expected;
  } Cases[] = {
      {TvkoAbodeLevel::RoomService, S::Inactive, "", "Парковка",
       "Парковка\r\n-------------------------\r\nУслуга аннулированна"},
      {TvkoAbodeLevel::TouristService, S::NotDeleted, "Курортный сбор", "x",
       "Курортный сбор\r\n-----------------------\r\nОбязательная услуга"},
      {TvkoAbodeLevel::Packet, S::Inactive, "", "Полупансион", "Полупансион\r\n----------------------\r\nПакет аннулированн"},
      {TvkoAbodeLevel::Packet, S::NotDeleted, "", "Завтрак", "Завтрак\r\n----------------------\r\nОбязательный пакет"},
      {TvkoAbodeLevel::Place, S::Inactive, "", "Основное", "Основное\r\n-----------------------\r\nМесто аннулированно"},
      {TvkoAbodeLevel::Room, S::Inactive, "", "(#1)", "(#1)\r\n----------------------\r\nНомер аннулированн"},
      // Rooms and places have no necessary note; a row without a mark keeps its hint.
      {TvkoAbodeLevel::Room, S::NotDeleted, "", "(#1)", "(#1)"},
      {TvkoAbodeLevel::RoomService, S::None, "", "Парковка", "Парковка"},
      {TvkoAbodeLevel::Place, S::Warning, "", "Основное", "Основное"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(OrderGridCellVerboseHint(C.Hint, C.Text, C.Style, AbodeHintNotes(C.Level)), C.Expected) << C.Expected;
}

TEST(AbodeOrderTexts, ConfirmationAndPlaceHints) {
  EXPECT_EQ(AbodeConfirmationHint(Null, false, Null, "h"), "Не требует подтверждения.");
  EXPECT_EQ(AbodeConfirmationHint(Null, true, Null, "h"), "Подтверждается на уровне пакета.");
  EXPECT_EQ(AbodeConfirmationHint(Null, true, Variant(3), "h"), "Не требует подтверждения.");
  EXPECT_EQ(AbodeConfirmationHint(Variant(false), true, Null, "h"), "h");
  EXPECT_EQ(AbodePlaceKindHint(true, Variant(true), "h"), "Главное место проживания туриста");
  EXPECT_EQ(AbodePlaceKindHint(true, Variant(false), "h"), "Дополнительное место проживания туриста");
  EXPECT_EQ(AbodePlaceKindHint(false, Variant(true), "h"), "h");
}

TEST(AbodeOrderTexts, CellTextsStandInForValues) {
  const struct {
    int Days;
    const char* Text;
  } Days[] = {{1, "1 день"}, {3, "3 дня"}, {11, "11 дней"}, {21, "21 день"}};
  for (const auto& D : Days) EXPECT_EQ(AbodePacketAmountText(Variant(D.Days)), D.Text);
  EXPECT_EQ(AbodePacketAmountText(Null), "");
  EXPECT_EQ(AbodeRoomNumberText(Variant("12"), 1, false), "12 (желательно)");
  EXPECT_EQ(AbodeRoomNumberText(Null, 2, false), "(#2)");
  EXPECT_EQ(AbodeRoomNumberText(Variant("12"), 1, true), "12");
  EXPECT_EQ(AbodeRoomNumberText(Null, 1, true), "");
  // An empty price comes from the tariff unless the row, the room's placing or the order is outside it.
  EXPECT_EQ(AbodeCostText(Null, "", false, false, false), "(По тарифу)");
  EXPECT_EQ(AbodeCostText(Null, "", true, false, false), "");
  EXPECT_EQ(AbodeCostText(Null, "", false, true, false), "");
  EXPECT_EQ(AbodeCostText(Null, "", false, false, true), "");
  EXPECT_EQ(AbodeCostText(Variant(5), "5 руб.", false, false, false), "5 руб.");
  EXPECT_EQ(AbodeInitialCostText(Null, "", false, false, false), "(По тарифу)");
  EXPECT_EQ(AbodeInitialCostText(Null, "", false, true, false), "");
  EXPECT_EQ(AbodeInitialCostText(Null, "", true, false, false), "");
  EXPECT_EQ(AbodeCommissionText(Null, ""), "(По тарифу)");
  EXPECT_EQ(AbodeCommissionText(Variant(7), "7 %"), "7 %");
}

// Tourist services group under their packet's period and name, the others under their service
// type; a row of unknown kind, or with neither, has no caption.
TEST(AbodeOrderTexts, TouristServicesGroupUnderTheirPacketOrTheirServiceType) {
  const Variant Begin(TDateTime(46578.5833333333)), End(TDateTime(46585.5));
  const std::string Packet = "Пакет (" + FormatDateTimeText(false, Begin.AsDateTime()) + " - " +
                             FormatDateTimeText(false, End.AsDateTime()) + "): Полупансион";
  const struct {
    Variant IsNonStandard, ServiceTypeId, PacketId;
    std::string Caption;
  } Cases[] = {
      {Null, Variant(3), Null, ""},                 // the kind not reckoned yet
      {Variant(false), Null, Null, ""},             // neither a type nor a packet
      {Variant(false), Variant(3), Null, "Курортный сбор"},
      {Variant(true), Null, Variant(35), "Курортный сбор"},  // a non-standard line by its type
      {Variant(false), Null, Variant(35), Packet},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(AbodeServiceGroupCaption(C.IsNonStandard, C.ServiceTypeId, C.PacketId, Begin, End, "Курортный сбор", "Полупансион"),
              C.Caption)
        << VarToStr(C.IsNonStandard) << "/" << VarToStr(C.ServiceTypeId) << "/" << VarToStr(C.PacketId);
}

}  // namespace

// A remote booking made inactively by request is always confirmed again; a quota booking only
// within the stop-sale period, which needs the period, the hotel's zone and both times.
TEST(AbodeStopSaleRules, TheRoomIsConfirmedAgainForARemoteRequestOrWithinTheStopSale) {
  const Variant Null = Variant::Null(), Yes(true), No(false), Guid("{6F1B0C2E-0000-4000-8000-000000000001}");
  const struct {
    const char* What;
    Variant Remote, Active, InactiveByRequest, ByRequestAfterStopSale, Period;
    bool Again;
  } Cases[] = {
      {"remote, inactive, by request", Guid, No, Yes, Null, Null, true},
      {"remote, active", Guid, Yes, Yes, Null, Null, false},
      {"remote, not by request", Guid, No, No, Null, Null, false},
      {"quota by request, no period", Null, Null, Null, Yes, Null, false},
      {"quota by request, no zone", Null, Null, Null, Yes, Variant(48), false},
      {"quota not by request", Null, Null, Null, No, Variant(48), false},
  };
  for (const auto& C : Cases) {
    TvkoStopSaleState S;
    S.RemotingGuid = C.Remote, S.ActiveRemoting = C.Active, S.InactiveRemotingByRequest = C.InactiveByRequest;
    S.ByRequestAfterStopSale = C.ByRequestAfterStopSale, S.StopSalePeriod = C.Period;
    S.OrderDateTime = Variant(TDateTime(46577.0)), S.BeginDate = Variant(TDateTime(46578.5));
    EXPECT_EQ(MustReconfirmAfterStopSale(S), C.Again) << C.What;
  }
}
