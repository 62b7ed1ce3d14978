// Texts of orders and of priced lines: summaries by kind and the description of one row.
#include "orders/model/tests/OrderBookFixture.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "tourism/common/vkcCommonLookups.h"
#include "orders/model/vkoOrderDetailTexts.h"
#include "orders/model/vkoOrderKinds.h"

namespace {

TpulLanguageId Russian() { return LanguageCodeToId("RU"); }

// A multi-language name with its Russian text.
Variant ML(const std::string& Text) {
  // This local hides the fixture's V() helper within the function. It starts empty, so the result
  // holds the Russian text alone.
  Variant V;
  SetMLText(V, Russian(), Utf8ToWide(Text));
  return V;
}

// The common lookups the texts name things by, filled with a few rows.
struct TDetailLookups {
  // Owns the lookups. The registry is given plain pointers to them, so each dataset is held by
  // unique_ptr: its address stays the same when it moves into the map.
  std::map<std::string, std::unique_ptr<TpulClientDataSet>> Sets;
  TpulClientDataSet& Make(const std::string& Name, const std::vector<TColumn>& Columns) {
    auto D = std::make_unique<TpulClientDataSet>();
    DefineColumns(D->FieldDefs(), Columns);
    D->CreateDataSet();
    // Registered before the move on the next line, which leaves D empty. The pointer stays good
    // because moving a unique_ptr does not move the dataset.
    RegisterVkcLookup(Name, D.get());
    return *(Sets[Name] = std::move(D));
  }
  TDetailLookups() {
    const std::vector<TColumn> Named = {{"Id"}, {"Name_MultiLanguage", ftBlob}, {"ShortName", ftString, 60}};
    auto& Types = Make("cdsServiceTypeLookup", Named);
    TOrderBookFixture::Add(Types, {{"Id", V(3)}, {"Name_MultiLanguage", ML("Трансфер")}, {"ShortName", Variant(std::string("Трансфер"))}});
    TOrderBookFixture::Add(Types, {{"Id", V(100)}, {"Name_MultiLanguage", ML("Экскурсия")}, {"ShortName", Variant(std::string("Экскурсия"))}});
    auto& Services = Make("cdsServiceLookup", Cat(Named, {{"ServiceTypeId"}, {"ServiceMethod"}, {"IsIndividual", ftBoolean}}));
    // Twelve services, two more than a shortened list shows, all of type 100 and told apart by the
    // number at the end of the name.
    for (int32_t I = 1; I <= 12; ++I)
      TOrderBookFixture::Add(Services, {{"Id", V(I)},
                                        {"Name_MultiLanguage", ML("Обзорная экскурсия по городу " + std::to_string(I))},
                                        {"ShortName", Variant("Обзорная экскурсия по городу " + std::to_string(I))},
                                        {"ServiceTypeId", V(100)},
                                        {"ServiceMethod", V(2)}});
    auto& Towns = Make("cdsTownLookup", Named);
    TOrderBookFixture::Add(Towns, {{"Id", V(7)}, {"Name_MultiLanguage", ML("Сочи")}, {"ShortName", Variant(std::string("Сочи"))}});
    TOrderBookFixture::Add(Towns, {{"Id", V(8)}, {"Name_MultiLanguage", ML("Адлер")}, {"ShortName", Variant(std::string("Адлер"))}});
    auto& Transfers = Make("cdsTransferLookup", Cat(Named, {{"Individual", ftBoolean}, {"TransferClassId"}}));
    TOrderBookFixture::Add(Transfers, {{"Id", V(601)}, {"Name_MultiLanguage", ML("Аэропорт - отель")}, {"ShortName", Variant(std::string("Аэропорт - отель"))},
                                       {"Individual", Variant(false)}});
    // Ports and hotels are registered without rows: the lookups are there to be asked, but no id
    // is found in them.
    Make("cdsPortLookup", Named);
    Make("cdsHotelLookup", Cat(Named, {{"TownId"}}));
    auto& TouristTypes = Make("cdsTouristTypeLookup", Named);
    TOrderBookFixture::Add(TouristTypes, {{"Id", V(1)}, {"Name_MultiLanguage", ML("Взрослый")}, {"ShortName", Variant(std::string("Взрослый"))}});
  }
  // The body runs before the members are destroyed, so every name is taken out of the registry
  // while its dataset still exists. Otherwise the next test could reach a dead one.
  ~TDetailLookups() {
    for (auto& [Name, Set] : Sets) UnregisterVkcLookup(Name);
  }
};


}  // namespace

TEST(OrderDetailTexts, AServiceOrderListsTenServicesWhenNamesAreFull) {
  // Declared before the fixture so that it is destroyed after it: the book's datasets name things
  // by these lookups while they are open.
  TDetailLookups L;
  TOrderBookFixture B;
  B.Row(B.ServiceOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}});
  for (int32_t I = 1; I <= 12; ++I)
    B.Row(B.Services(), {{"Id", V(I)}, {"ServiceId", V(I)}, {"BeginDate", D(2027, 6, 1)}, {"EndDate", D(2027, 6, 2)},
                         {"OrderAmount", V(2)}, {"IsAvoided", Variant(false)}});
  B.Open();
  auto& Orders = B.Client(dfnServiceOrder);
  const std::string Full = GetServiceOrderDetailText(true, Orders, Russian());
  // The ending is five bytes, not three: comma and space take two, and the ellipsis takes three in
  // UTF-8.
  EXPECT_EQ(Full.substr(Full.size() - 5), ", …");
  // The tenth service is still listed and the eleventh is not, which fixes the limit at exactly
  // ten. The search text begins after the first word of the name, so its capital letter does not
  // matter.
  EXPECT_NE(Full.find("экскурсия по городу 10"), std::string::npos);
  EXPECT_EQ(Full.find("экскурсия по городу 11"), std::string::npos);
  // The book opens although the order's text is longer than the summary holds: it is cut.
  const std::string Summary = B.Client(dfnAllOrder).FieldByName("Order")->AsString();
  // The limit counts characters, not bytes: Cyrillic letters take two bytes each in UTF-8, so
  // size() would be far above 250. The lower bound shows that the text was cut near the limit and
  // not dropped or shortened much earlier.
  EXPECT_LE(Utf8Length(Summary), 250);
  EXPECT_GT(Utf8Length(Summary), 240);
  EXPECT_EQ(Summary.substr(Summary.size() - 3), "…");
  const std::string All = GetServiceOrderDetailText(false, Orders, Russian());
  // With the first argument false there is no limit of ten: the twelfth service is there and no
  // ellipsis appears. The comma after it shows that more text follows the last name.
  EXPECT_NE(All.find("экскурсия по городу 12, "), std::string::npos);
  EXPECT_EQ(All.find("…"), std::string::npos);
}

TEST(OrderDetailTexts, ATransferWithoutPortOrHotelKeepsItsBrackets) {
  TDetailLookups L;
  TOrderBookFixture B;
  // Only the two towns are given, 7 and 8, with no port or hotel on either side. Each town
  // therefore keeps an empty pair of brackets, and a part without a value leaves its comma behind.
  B.Row(B.TransferOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}, {"TransferId", V(601)}, {"DeparturePointId", V(7)},
                             {"ArrivalPointId", V(8)}, {"SeatQuantity", V(2)}});
  B.Open();
  const std::string Text = GetTransferOrderDetailText(true, B.Client(dfnTransferOrder), Russian());
  EXPECT_EQ(Text, "Аэропорт - отель, Сочи () -> Адлер (), , 2 места");
}

TEST(OrderDetailTexts, CaptionsOfPricedLines) {
  // The book's number comes before the slash and the order's after it, the reverse of the argument
  // order: 2 and 1520 give 1520/2.
  EXPECT_EQ(GetOrderLineCaption(V(otTransfer), V(2), V(1520), Variant(false)), "Трансфер №1520/2");
  EXPECT_EQ(GetOrderLineCaption(V(otTransfer), V(2), V(1520), Variant(true)), "Аннуляция: Трансфер №1520/2");
  // Without an order number there is no caption at all, not even the annulment prefix that the
  // last argument asks for.
  EXPECT_EQ(GetOrderLineCaption(V(otTransfer), Null(), V(1520), Variant(true)), "");
}

// One row is edited from kind to kind, so values not set again carry over from the step before.
// The order of the steps matters: the transfer's date, for example, is the service's BeginDate.
TEST(OrderDetailTexts, DescriptionsOfRowsByKind) {
  TDetailLookups L;
  TpulClientDataSet Row;
  DefineColumns(Row.FieldDefs(), {{"OrderType"}, {"ServiceId"}, {"NonstandardServiceId"}, {"TouristTypeId"}, {"BeginDate", ftDateTime},
                                  {"EndDate", ftDateTime}, {"OrderAmount"}, {"TransferId"}, {"DeparturePointId"},
                                  {"ArrivalPointId"}, {"ServiceSetId"}, {"OrderTouristRef", ftString, 40}});
  Row.CreateDataSet();
  TvkoOrderDetailDescriptionParams P;
  P.Language = Russian();
  P.SingleLine = true;
  // A service of a service order: the type, the service with its method, the period.
  TOrderBookFixture::Add(Row, {{"OrderType", V(otService)}, {"ServiceId", V(3)}, {"TouristTypeId", V(1)},
                               {"BeginDate", D(2027, 6, 1)}, {"EndDate", D(2027, 6, 2)}, {"OrderAmount", V(1)}});
  EXPECT_EQ(BuildOrderDetailDescription(Row, P),
            "Дополнительная услуга: Экскурсия: Обзорная экскурсия по городу 3 (ежедневно), с 01.06.2027 по 02.06.2027, Взрослый");
  // A transfer for the car, both sides without port or hotel.
  Row.Edit();
  // The service is cleared, while the dates and tourist type 1 stay. The transfer text still ends
  // with the car wording and does not name the tourist type.
  Row.FieldByName("OrderType")->SetValue(V(otTransfer));
  Row.FieldByName("ServiceId")->SetValue(Null());
  // With no transfer chosen its name is empty, and the text goes from the colon straight to the
  // comma.
  Row.FieldByName("TransferId")->SetValue(Null());
  Row.FieldByName("DeparturePointId")->SetValue(V(7));
  Row.FieldByName("ArrivalPointId")->SetValue(V(8));
  Row.Post();
  EXPECT_EQ(BuildOrderDetailDescription(Row, P), "Трансфер: , Сочи () -> Адлер (), 01.06.2027, За машину");
  // Another kind: no text; a failed priced line says so.
  Row.Edit();
  Row.FieldByName("OrderType")->SetValue(V(106));
  Row.Post();
  EXPECT_EQ(BuildOrderDetailDescription(Row, P), "");
  Row.Edit();
  Row.FieldByName("OrderType")->SetValue(V(otService));
  // The service has to be set again because the transfer step cleared it; the dates and the
  // tourist type are still those of the first step.
  Row.FieldByName("ServiceId")->SetValue(V(3));
  Row.Post();
  // The fourth argument marks the line as failed, and the error note is put after the tourist
  // type. Searching for that ending leaves the rest of the text, checked above, out of this check.
  EXPECT_NE(BuildCalcLineDescription(Row, Variant(), nullptr, true, P).find(", Взрослый (Ошибка расчета!)"), std::string::npos);
}

TEST(OrderDetailTexts, APlaceTakesItsConfirmationAndClustersFromItsPackets) {
  TpulClientDataSet Packets, Place;
  DefineColumns(Packets.FieldDefs(), {{"Id"}, {"AbodePacketId"}, {"BeginDate", ftDateTime}, {"OrderAmount"},
                                      {"IsConfirmed", ftBoolean}, {"IsAvoided", ftBoolean}, {"ConfirmationDateTime", ftDateTime}});
  Packets.CreateDataSet();
  // The live packet: confirmed on 2 May, seven days from 1 June.
  TOrderBookFixture::Add(Packets, {{"Id", V(1)}, {"AbodePacketId", V(31)}, {"BeginDate", D(2027, 6, 1)}, {"OrderAmount", V(7)},
                                   {"IsConfirmed", Variant(true)}, {"IsAvoided", Variant(false)},
                                   {"ConfirmationDateTime", D(2027, 5, 2)}});
  // The annulled packet is also unconfirmed. If it were counted, the place could not come out
  // confirmed and there would be a second cluster.
  TOrderBookFixture::Add(Packets, {{"Id", V(2)}, {"AbodePacketId", V(32)}, {"BeginDate", D(2027, 6, 8)}, {"OrderAmount", V(2)},
                                   {"IsConfirmed", Variant(false)}, {"IsAvoided", Variant(true)}});
  DefineColumns(Place.FieldDefs(), {{"Id"}, {"IsConfirmed", ftBoolean}, {"ConfirmationDateTime", ftDateTime}, {"AbodePacketsValue", ftBlob}});
  Place.CreateDataSet();
  Place.Append();
  // The place has to be in an append or edit here, since the call writes into its fields; Post
  // then stores them.
  UpdateOrderConfirmationFromLines(Place, Packets);
  Place.Post();
  EXPECT_TRUE(Place.FieldByName("IsConfirmed")->AsBoolean());
  EXPECT_TRUE(VarSameValues(Place.FieldByName("ConfirmationDateTime")->Value(), D(2027, 5, 2)));
  // One cluster: the live packet, seven days from 1 June.
  TpulClientDataSet Clusters;
  const std::string Bytes = Place.FieldByName("AbodePacketsValue")->AsString();
  // The field holds a whole dataset in packed form. It is passed on with its size because such
  // bytes may contain zeros, where a C string would end.
  Clusters.SetData(BufferToVarByteArray(Bytes.data(), Bytes.size()));
  ASSERT_EQ(Clusters.RecordCount(), 1);
  EXPECT_EQ(Clusters.FieldByName("AbodeOrderPacketId")->AsInteger(), 1);
  // The end is the last day itself, not the day after: 1 June plus 7 days less one is 7 June.
  EXPECT_TRUE(VarSameValues(Clusters.FieldByName("EndDate")->Value(), D(2027, 6, 7)));
}
