// The order book checks over small books behind the book's interfaces: which checks run in which
// mode, and for each code its record kinds, values and texts.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/tests/TestLookups.h"
#include "orders/model/vkcHotelSetLoadIntf.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/model/vkoTourServicesLoadIntf.h"
#include "orders/verify/vkoOrderBookVerifyGUI.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/reference/vkcTouristProfile.h"

namespace {

// The tour lookup with the tour points of each tour (a nested dataset).
class TVerifyLookups : public TTestLookups {
public:
  TpulClientDataSet Tours;
  TpulClientDataSet Points;
  TVerifyLookups() {
    DefineColumns(Tours.FieldDefs(), {{"Id"},
                                      {"TourProductType"},
                                      {"vkc_TourPoint", ftDataSet, 0,
                                       {{"Id"}, {"ServiceTypeId"}, {"IsRequired", ftBoolean}, {"Inactive", ftBoolean},
                                        {"Name_multilanguage", ftString, 100}}}});
    Tours.CreateDataSet();
    Points.SetDataSetDataSet(&Tours);
    Points.SetDataSetFieldName("vkc_TourPoint");
    Points.Open();
    Make("OnceOnlySupplierCard", {"Id", "SupplierId"});
  }
  void AddTour(int32_t Id, int32_t ProductType) { Add(Tours, {Variant(Id), Variant(ProductType)}); }
  void AddPoint(int32_t Id, int32_t ServiceType, bool Required, bool Inactive, const Variant& Name) {
    Add(Points, {Variant(Id), Variant(ServiceType), Variant(Required), Variant(Inactive), Name});
  }
  TpulCustomClientDataSet* GetTourLookup() override { return &Tours; }
};

// The order numbers of the records, in their order.
template <class T>
std::vector<std::string> NumbersOf(const std::vector<T>& Records) {
  std::vector<std::string> Out;
  for (const auto& R : Records) Out.push_back(R.Values.count("OrderNumber") ? R.Values.at("OrderNumber") : "");
  return Out;
}

struct TRun {
  uint8_t Kind;
  std::string Text;
  std::map<std::string, std::string> Values;
};

class OrderBookChecks : public ::testing::Test {
protected:
  void SetUp() override {
    InitializeOrderBookVerify();
    OrderBookNowHook() = [] { return D(2026, 6, 15).AsDateTime() + 0.5; };
  }
  void TearDown() override {
    OrderBookNowHook() = nullptr;
    ApplicationEnvironmentKindHook() = nullptr;
    FinalizeOrderBookVerify();
  }
  // Runs the checks of that code (or the whole list) in the mode: the records with their texts.
  std::vector<TRun> Run(TOrderBookFixture& B, uint8_t Mode, int32_t Code = 0) {
    std::unique_ptr<TvkoOrderBookVerifyChecks> List;
    if (Code) {
      List = std::make_unique<TvkoOrderBookVerifyChecks>();
      List->Add(CheckOfCode(Code));
    } else
      List = CreateOrderBookVerifyChecks();
    TvkcProtocol P;
    List->Run(P, Mode, B.Tree, Lookups, "RU");
    std::vector<TRun> Result;
    for (int32_t I = 0; I < P.GetRecordCount(); ++I) {
      TvkcProtocolRecord* R = P.GetRecord(I);
      TRun Item{R->Kind(), {}, {}};
      R->GetText("RU", Item.Text);
      for (int32_t J = 0; J < R->Values().Count(); ++J)
        if (!VarIsArray(R->Values().GetValue(J))) Item.Values[R->Values().Strings(J)] = VerifyMLText(R->Values().GetValue(J), "RU");
      std::string Caption;
      R->GetCaption("RU", Caption);
      EXPECT_EQ(Caption, "Исправить");
      Result.push_back(Item);
    }
    return Result;
  }
  static std::unique_ptr<TvkcCustomProtocolSimpleRecordProcessor> CheckOfCode(int32_t Code);
  std::shared_ptr<TVerifyLookups> Lookups = std::make_shared<TVerifyLookups>();
};

std::unique_ptr<TvkcCustomProtocolSimpleRecordProcessor> OrderBookChecks::CheckOfCode(int32_t Code) {
  switch (Code) {
    case 1: return std::make_unique<TvkoOrderNonStandardCostCheck>();
    case 2: return std::make_unique<TvkoOrderTourstPeriodCheck>();
    case 5: return std::make_unique<TvkoOrderTouristTypeCheck>();
    case 6: return std::make_unique<TvkoLinkedTransferOrderDataCheck>();
    case 7: return std::make_unique<TvkoLinkedServiceOrderDataCheck>();
    case 20: return std::make_unique<TvkoOrderTourstTripCheck>();
    case 8: return std::make_unique<TvkoRequiredTourPointCheck>();
    case 10: return std::make_unique<TvkoOrderBookTouristUsesCheck>();
    case 14: return std::make_unique<TvkoOrderBookCustomerNeedCheck>();
    case 15: return std::make_unique<TvkoOrderBookCustomerContractInWorkCheck>();
    case 19: return std::make_unique<TvkoOrdersSupplierCheck>();
    case 24: return std::make_unique<TvkoOrderPromoActionTariffMatchCheck>();
    case 25: return std::make_unique<TvkoOrdersCustomerInvoiceNegativeProfitCheck>();
    case 26: return std::make_unique<TvkoOrderBookAgeNotAllowedInitialAgeCheck>();
    case 22: return std::make_unique<TvkoOrderBookNegativeTourOperatorBalanceCheck>();
    case 27: return std::make_unique<TvkoOrderBookAvailabilityRequestStatusCheck>();
    case 28: return std::make_unique<TvkoOrderBookTourPacketOrdersExistsCheck>();
    case 31: return std::make_unique<TvkoOrderBookTouristProfileCheck>();
    case 29: return std::make_unique<TvkoOrderBookTripOrdersExistsCheck>();
    case 30: return std::make_unique<TvkoAbodeRemotingSentToSupplierCheck>();
    case 32: return std::make_unique<TvkoOrderBookAbodeOrdersExistsCheck>();
    case 45: return std::make_unique<TvkoOrderBookCustomOrdersExistsCheck>();
    case 46: return std::make_unique<TvkoCustomRemotingSentToSupplierCheck>();
    case 4: return std::make_unique<TvkoOrderAbodeOrderExactNecessaryCheck>();
    case 48: return std::make_unique<TvkoOrderBookEVoucherDataExistsCheck>();
    case 9: return std::make_unique<TvkoOrderServiceOrderExactNecessaryCheck>();
    case 3: return std::make_unique<TvkoOrderAbodeOrderNotExactNecessaryCheck>();
    case 16: return std::make_unique<TvkoOrderBookIsConfirmedOrderCheck>();
    case 17: return std::make_unique<TvkoOrdersCustomerInvoiceRelationCheck>();
    case 18: return std::make_unique<TvkoOrdersSupplierInvoiceRelationCheck>();
    case 23: return std::make_unique<TvkoOrderBookEmptyTouristDataCheck>();
    case 49: return std::make_unique<TvkoOrdersSupplierInvoiceCommissionRefundRelationCheck>();
    default: return nullptr;
  }
}

}  // namespace

// Which checks run in which mode (a book with a touragency customer, past its first status).
TEST_F(OrderBookChecks, ApplicabilityByMode) {
  TOrderBookFixture B({{"TouragencyId", V(5)}, {"Status", V(2)}});
  B.Open();
  const std::map<int32_t, std::set<uint8_t>> Expected = {
      {1, {0, 1, 2}},  {2, {0, 1, 2}},  {5, {0, 1, 2}},  {6, {0, 1, 2}},  {7, {0, 1, 2}},  {20, {0, 1, 2}}, {8, {0, 1, 2}},  {10, {0, 1, 2}}, {19, {0, 1, 2}}, {14, {0, 1, 2}}, {15, {0}},
      {16, {0}},       {17, {0, 1, 2}}, {18, {0, 1, 2}}, {22, {0, 1, 2, 3}}, {23, {0, 1, 2}}, {24, {0, 1, 2}}, {25, {0, 1, 2, 3}}, {26, {0, 1, 2}},
      {27, {0}},       {28, {0, 1, 2}}, {29, {0, 1, 2}}, {31, {0, 1, 2}}, {30, {0, 1, 2}}, {32, {0, 1, 2}}, {45, {0, 1, 2}}, {46, {0, 1, 2}},
      {49, {0, 1, 2}}, {4, {0, 1, 2}}, {48, {0, 1, 2}}, {9, {1, 2}}, {3, {0, 1, 2}}};
  const std::set<int32_t> NotInAgency = {18, 22, 30, 46, 49};
  for (int32_t Agency = 0; Agency <= 1; ++Agency) {
    ApplicationEnvironmentKindHook() = [Agency] { return Agency; };
    auto List = CreateOrderBookVerifyChecks();
    ASSERT_EQ(List->GetCount(), static_cast<int32_t>(Expected.size()));
    TvkcProtocol P;
    for (int32_t I = 0; I < List->GetCount(); ++I) {
      TvkoCustomOrderBookVerifyCheck* C = List->Check(I);
      C->Bind(&P, B.Tree, Lookups, "RU");
      for (uint8_t Mode = 0; Mode <= 3; ++Mode) {
        C->Mode = Mode;
        const bool Want = Expected.at(C->GetCheckCode()).count(Mode) && !(Agency && NotInAgency.count(C->GetCheckCode()));
        EXPECT_EQ(C->IsApplicable(), Want) << "code " << C->GetCheckCode() << " mode " << int(Mode) << " agency " << Agency;
      }
    }
  }
}

TEST_F(OrderBookChecks, RunOrderFollowsTheEditorsList) {
  auto List = CreateOrderBookVerifyChecks();
  std::vector<int32_t> Codes;
  for (int32_t I = 0; I < List->GetCount(); ++I) Codes.push_back(List->Check(I)->GetCheckCode());
  EXPECT_EQ(Codes, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 19, 14, 15, 16, 17, 18, 20, 22, 23, 24, 25, 26, 27, 28, 29,
                                         30, 31, 32, 45, 46, 48, 49}));
}

TEST_F(OrderBookChecks, EmptyListLeavesTheProtocol) {
  TOrderBookFixture B;
  B.Open();
  TvkoOrderBookVerifyChecks Empty;
  TvkcProtocol P;
  P.AddRecord(3, nullptr);
  Empty.Run(P, 1, B.Tree, Lookups, "RU");
  EXPECT_EQ(P.GetRecordCount(), 1);
  EXPECT_EQ(P.Flags(), 0x08);
}

TEST_F(OrderBookChecks, Code10TouristsInNoOrder) {
  TOrderBookFixture B({{"TouragencyId", V(5)}});
  B.Row(B.Tourists(), {{"Id", V(1)}, {"FullName_multilanguage", Variant("Иванов Иван")}});
  B.Row(B.Tourists(), {{"Id", V(2)}, {"FullName_multilanguage", Variant("Петров Пётр")}});
  B.Row(B.Tourists(), {{"Id", V(3)}, {"FullName_multilanguage", Variant("Сидоров Семён")}});
  B.Row(B.AbodeOrders(), {{"Id", V(10)}, {"OrderNumber", V(1)}});
  B.Row(B.Rooms(), {{"Id", V(11)}, {"AbodeOrderId", V(10)}});
  B.Row(B.Places(), {{"Id", V(12)}, {"AbodeOrderRoomId", V(11)}, {"TouristId", V(1)}});
  B.Row(B.TransferOrders(), {{"Id", V(20)}, {"OrderNumber", V(2)}});
  B.Row(B.TransferTourists(), {{"Id", V(21)}, {"TouristId", V(2)}, {"IsAvoided", Variant(true)}});
  B.Open();
  for (uint8_t Mode : {0, 1, 2}) {
    const auto R = Run(B, Mode, 10);
    ASSERT_EQ(R.size(), 1u) << int(Mode);
    EXPECT_EQ(R[0].Kind, 1);
    EXPECT_EQ(R[0].Text, "Турист Сидоров Семён не участвует ни в одном заказе заявки");
  }
  EXPECT_TRUE(Run(B, 3, 10).empty());
}

TEST_F(OrderBookChecks, Code19SupplierMissing) {
  TOrderBookFixture B({{"TouragencyId", V(5)}});
  B.Row(B.TransferOrders(), {{"Id", V(20)}, {"OrderNumber", V(1)}});
  B.Row(B.TransferOrders(), {{"Id", V(21)}, {"OrderNumber", V(2)}, {"OnceOnlySupplierId", V(7)}});
  B.Row(B.ServiceOrders(), {{"Id", V(30)}, {"OrderNumber", V(3)}, {"GiveByContractId", V(8)}});
  B.Row(B.ServiceOrders(), {{"Id", V(31)}, {"OrderNumber", V(4)}});
  B.Row(B.ServiceTourists(), {{"Id", V(32)}, {"TouristId", V(1)}, {"IsAvoided", Variant(true)}});
  B.Open();
  const auto R = Run(B, 1, 19);
  ASSERT_EQ(R.size(), 2u);
  EXPECT_EQ(R[0].Kind, 1);
  EXPECT_EQ(R[0].Values.at("OrderNumber"), "1520/1");
  EXPECT_EQ(R[0].Text, "Для заказа №1520/1 не указана Организация или Поставщик");
  EXPECT_EQ(R[1].Text, "Для заказа №1520/4 не указана Организация или Поставщик");  // annulled orders count
  // A save that touches none of the orders examines none.
  EXPECT_TRUE(Run(B, 0, 19).empty());
}

TEST_F(OrderBookChecks, Code14CustomerMissingByModeAndPenalty) {
  struct Case {
    bool Avoided;
    bool Penalty;
    uint8_t Mode;
    uint8_t Kind;
  };
  const Case Cases[] = {{false, false, 1, 1}, {false, false, 2, 1}, {false, false, 0, 1}, {true, false, 0, 1},
                        {true, true, 0, 3},   {true, true, 1, 1}};
  for (const Case& C : Cases) {
    // The book is annulled with its only seat.
    TOrderBookFixture B;
    B.Row(B.TranspOrders(), {{"Id", V(40)}, {"OrderNumber", V(1)}});
    B.Row(B.Seats(), {{"Id", V(41)}, {"TranspOrderId", V(40)}, {"IsAvoided", Variant(C.Avoided)},
                      {"CustomerPenaltySum", C.Penalty ? Money(50) : Null()}});
    B.Open();
    const auto R = Run(B, C.Mode, 14);
    ASSERT_EQ(R.size(), 1u);
    EXPECT_EQ(R[0].Kind, C.Kind) << C.Avoided << C.Penalty << int(C.Mode);
    EXPECT_EQ(R[0].Text, "В заявке не указан покупатель");
    EXPECT_TRUE(R[0].Values.empty());
  }
  TOrderBookFixture WithCustomer({{"PersonId", V(3)}});
  WithCustomer.Open();
  EXPECT_TRUE(Run(WithCustomer, 1, 14).empty());
}

TEST_F(OrderBookChecks, Code15ContractNotInWork) {
  TOrderBookFixture Agency({{"TouragencyId", V(5)}});
  Agency.Open();
  const auto R = Run(Agency, 0, 15);
  ASSERT_EQ(R.size(), 1u);
  EXPECT_EQ(R[0].Kind, 3);
  EXPECT_EQ(R[0].Text, "Договор с покупателем данной заявки необходимо перевести в статус \"В работе\"");
  EXPECT_TRUE(Run(Agency, 1, 15).empty());
  TOrderBookFixture Person({{"PersonId", V(3)}});
  Person.Open();
  EXPECT_TRUE(Run(Person, 0, 15).empty());
}

TEST_F(OrderBookChecks, Code25PositiveSchemeThreeInvoices) {
  TOrderBookFixture B({{"TouragencyId", V(5)}});
  B.Row(B.SupplierInvoices(), {{"Id", V(1)}, {"DocNumber", V(77)}, {"SupplierPaymentScheme", V(3)}, {"Total", Money(10)}});
  B.Row(B.SupplierInvoices(), {{"Id", V(2)}, {"DocNumber", V(78)}, {"SupplierPaymentScheme", V(3)}, {"Total", Money(0)}});
  B.Row(B.SupplierInvoices(), {{"Id", V(3)}, {"DocNumber", V(79)}, {"SupplierPaymentScheme", V(3)}, {"Total", Money(5)},
                               {"DocumentStatus", V(6)}});
  B.Row(B.SupplierInvoices(), {{"Id", V(4)}, {"DocNumber", V(80)}, {"SupplierPaymentScheme", V(1)}, {"Total", Money(5)}});
  B.Open();
  for (uint8_t Mode : {0, 1, 2, 3}) {
    const auto R = Run(B, Mode, 25);
    ASSERT_EQ(R.size(), 1u);
    EXPECT_EQ(R[0].Kind, 1);
    EXPECT_EQ(R[0].Values.at("DocNumber"), "77");
    EXPECT_EQ(R[0].Text, "Отрицательная прибыль туроператора в счете поставщика №77");
  }
}

TEST_F(OrderBookChecks, Code27AvailabilityRequestStatus) {
  for (int32_t Status : {1, 9, 10}) {
    TOrderBookFixture B({{"Status", V(Status)}});
    B.Open();
    const auto R = Run(B, 0, 27);
    ASSERT_EQ(R.size(), Status == 1 ? 0u : 1u);
    if (Status != 1) {
      EXPECT_EQ(R[0].Kind, 3);
      EXPECT_EQ(R[0].Text,
                "Выставление счёта в заявке со статусом \"Запрос наличия\" или \"Запрос наличия - Отменен\" запрещено");
    }
    EXPECT_TRUE(Run(B, 1, 27).empty());
  }
}

TEST_F(OrderBookChecks, Code8RequiredTourPoints) {
  Lookups->AddTour(100, 1);
  Lookups->AddPoint(1, 1, true, false, Variant("Отель в Сочи"));
  Lookups->AddPoint(2, 2, true, false, Variant("Перелёт"));
  Lookups->AddPoint(3, 3, false, false, Variant("Трансфер"));
  Lookups->AddPoint(4, 100, true, true, Variant("Экскурсии"));
  Lookups->AddPoint(5, 7, true, false, Variant("Другое"));
  TOrderBookFixture B({{"TourId", V(100)}});
  B.Row(B.AbodeOrders(), {{"Id", V(10)}, {"OrderNumber", V(1)}, {"TourPointId", V(1)}});
  B.Row(B.TranspOrders(), {{"Id", V(40)}, {"OrderNumber", V(2)}, {"TourPointId", V(2)}});
  B.Row(B.Seats(), {{"Id", V(41)}, {"TranspOrderId", V(40)}, {"TouristId", V(1)}, {"IsAvoided", Variant(true)}});
  B.Open();
  const auto R = Run(B, 1, 8);
  ASSERT_EQ(R.size(), 1u);  // the annulled flight leaves its point without an order
  EXPECT_EQ(R[0].Kind, 2);
  EXPECT_EQ(R[0].Values.at("TourPointId"), "2");
  EXPECT_EQ(R[0].Text, "В пункте тура \"Перелёт\" не сделано ни одного заказа");
}

TEST_F(OrderBookChecks, Code29TransportProductWithoutTransport) {
  Lookups->AddTour(100, 3);
  struct Case {
    Variant Avoided;
    size_t Records;
  };
  // The order is annulled with its seats; a seat not annulled keeps it.
  const Case Cases[] = {{Variant(true), 1}, {Variant(false), 0}, {Null(), 0}};
  for (const Case& C : Cases) {
    TOrderBookFixture Book({{"TourId", V(100)}});
    Book.Row(Book.TranspOrders(), {{"Id", V(40)}, {"OrderNumber", V(1)}});
    Book.Row(Book.Seats(), {{"Id", V(41)}, {"TranspOrderId", V(40)}, {"TouristId", V(1)}, {"IsAvoided", C.Avoided}});
    Book.Row(Book.ServiceOrders(), {{"Id", V(30)}, {"OrderNumber", V(2)}});  // keeps the book alive
    Book.Open();
    for (uint8_t Mode : {0, 1}) {
      const auto R = Run(Book, Mode, 29);
      ASSERT_EQ(R.size(), C.Records);
      if (!R.empty()) {
        EXPECT_EQ(R[0].Kind, Mode == 0 ? 2 : 1);
        EXPECT_EQ(R[0].Text, "Не сделано ни одного заказа в пункте тура с типом \"Перевозка\" в заявке по туру с типом "
                             "турпродукта \"Перевозка\"");
      }
    }
  }
}

TEST_F(OrderBookChecks, Code32TouristsWithoutAccommodation) {
  Lookups->AddTour(100, 1);
  TOrderBookFixture B({{"TourId", V(100)}});
  B.Row(B.Tourists(), {{"Id", V(1)}, {"FullName_multilanguage", Variant("Иванов Иван")}});
  B.Row(B.Tourists(), {{"Id", V(2)}, {"FullName_multilanguage", Variant("Петров Пётр")}});
  B.Row(B.AbodeOrders(), {{"Id", V(10)}, {"OrderNumber", V(1)}});
  B.Row(B.Rooms(), {{"Id", V(11)}, {"AbodeOrderId", V(10)}});
  B.Row(B.Places(), {{"Id", V(12)}, {"AbodeOrderRoomId", V(11)}, {"TouristId", V(1)}});
  B.Row(B.TranspOrders(), {{"Id", V(40)}, {"OrderNumber", V(2)}});
  B.Row(B.Seats(), {{"Id", V(41)}, {"TranspOrderId", V(40)}, {"TouristId", V(1)}});
  B.Row(B.Seats(), {{"Id", V(42)}, {"TranspOrderId", V(40)}, {"TouristId", V(2)}});
  B.Open();
  const auto R = Run(B, 0, 32);
  ASSERT_EQ(R.size(), 1u);
  EXPECT_EQ(R[0].Kind, 2);
  EXPECT_EQ(R[0].Text, "У туриста Петров Пётр отсутствует заказ в пункте тура с типом \"Проживание\" в заявке по туру с "
                       "типом турпродукта \"Проживание\"");
  EXPECT_EQ(Run(B, 1, 32).size(), 1u);
}

// Every custom order counts, not only the one the editor stands on.
TEST_F(OrderBookChecks, Code45TouristsWithoutCustomOrders) {
  Lookups->AddTour(100, 4);
  TOrderBookFixture B({{"TourId", V(100)}});
  B.Row(B.Tourists(), {{"Id", V(1)}, {"FullName_multilanguage", Variant("Иванов Иван")}});
  B.Row(B.Tourists(), {{"Id", V(2)}, {"FullName_multilanguage", Variant("Петров Пётр")}});
  B.Row(B.Tourists(), {{"Id", V(3)}, {"FullName_multilanguage", Variant("Сидоров Семён")}});
  B.Row(B.AbodeOrders(), {{"Id", V(10)}, {"OrderNumber", V(1)}});
  B.Row(B.Rooms(), {{"Id", V(11)}, {"AbodeOrderId", V(10)}});
  B.Row(B.Places(), {{"Id", V(12)}, {"AbodeOrderRoomId", V(11)}, {"TouristId", V(1)}});
  B.Row(B.TransferOrders(), {{"Id", V(20)}, {"OrderNumber", V(2)}});
  B.Row(B.TransferTourists(), {{"Id", V(21)}, {"TouristId", V(3)}});
  B.Row(B.CustomOrders(), {{"Id", V(50)}, {"OrderNumber", V(3)}});
  B.Row(B.CustomTourists(), {{"Id", V(51)}, {"TouristId", V(1)}});
  B.Row(B.CustomOrders(), {{"Id", V(52)}, {"OrderNumber", V(4)}});
  B.Row(B.CustomTourists(), {{"Id", V(53)}, {"TouristId", V(2)}});
  B.Open();
  B.Client(dfnCustomOrder).Last();  // the editor stands on the second custom order
  const auto R = Run(B, 1, 45);
  ASSERT_EQ(R.size(), 1u);
  EXPECT_EQ(R[0].Text, "У туриста Сидоров Семён отсутствует заказ в пункте тура с типом \"Произвольный заказ\" в заявке по "
                       "туру с типом турпродукта \"Произвольный\".");
}

// Codes 30 and 46: a stored remote hotel (30) or custom (46) order not marked sent; an annulled
// one, one added or whose mark was switched off in this edit is not reported.
TEST_F(OrderBookChecks, Code30And46RemoteOrdersNotMarkedSent) {
  struct Case {
    int32_t Code;
    const char* Text;  // the record of order 1
  };
  const Case Cases[] = {
      {30, "В заказе проживания по удаленному взаимодействию №1 не установлен признак \"Отправлено\""},
      {46, "В произвольном заказе по удаленному взаимодействию №1520/1 не установлен признак \"Отправлено\""},
  };
  for (const Case& C : Cases) {
    TOrderBookFixture B({{"TouragencyId", V(5)}});
    const char* Frame = C.Code == 30 ? dfnAbodeOrder : dfnCustomOrder;
    TpulClientDataSet& Orders = C.Code == 30 ? B.AbodeOrders() : B.CustomOrders();
    B.Row(Orders, {{"Id", V(10)}, {"OrderNumber", V(1)}, {"RemotingInteractId", V(9)}, {"SentToSupplier", Variant(false)}});
    B.Row(Orders, {{"Id", V(11)}, {"OrderNumber", V(2)}, {"RemotingInteractId", V(9)}, {"SentToSupplier", Variant(true)}});
    B.Row(Orders, {{"Id", V(12)}, {"OrderNumber", V(3)}});
    // Order 4 is annulled: a stay by its only room, a custom order by its own mark.
    if (C.Code == 30) {
      B.Row(Orders, {{"Id", V(13)}, {"OrderNumber", V(4)}, {"RemotingInteractId", V(9)}});
      B.Row(B.Rooms(), {{"Id", V(14)}, {"AbodeOrderId", V(13)}, {"IsAvoided", Variant(true)}});
    } else {
      B.Row(Orders, {{"Id", V(13)}, {"OrderNumber", V(4)}, {"RemotingInteractId", V(9)}, {"IsAvoided", Variant(true)}});
    }
    B.Open();
    for (uint8_t Mode : {0, 1, 2}) {
      const auto R = Run(B, Mode, C.Code);
      ASSERT_EQ(R.size(), 1u) << C.Code << " mode " << int(Mode);
      EXPECT_EQ(R[0].Kind, 1);
      EXPECT_EQ(R[0].Values.at("OrderNumber"), "1");
      EXPECT_EQ(R[0].Values.at("DocNumber"), "1520");
      EXPECT_EQ(R[0].Text, C.Text);
    }
    // The mark switched off in this edit: not reported.
    B.Client(Frame).Locate("Id", V(11), 0);
    B.EditRow(Frame, {{"SentToSupplier", Variant(false)}});
    EXPECT_EQ(NumbersOf(Run(B, 2, C.Code)), (std::vector<std::string>{"1"})) << C.Code;
  }
}

TEST_F(OrderBookChecks, Code1NonStandardCost) {
  Lookups->Add(*Lookups->GetOnceOnlySupplierCardLookup(), {V(7), V(70)});
  TOrderBookFixture B({{"TouragencyId", V(5)}});
  B.Row(B.TransferOrders(), {{"Id", V(20)}, {"OrderNumber", V(1)}, {"OnceOnlySupplierId", V(7)}});
  B.Row(B.TransferOrders(), {{"Id", V(21)}, {"OrderNumber", V(2)}, {"TransferId", V(3)}});
  B.Row(B.TransferOrders(), {{"Id", V(22)}, {"OrderNumber", V(3)}, {"Cost", Money(10)}, {"NominalCost", Money(10)}});
  B.Row(B.ServiceOrders(), {{"Id", V(30)}, {"OrderNumber", V(4)}, {"OnceOnlySupplierId", V(8)}});
  B.Row(B.Services(), {{"Id", V(31)}, {"NominalCost", Money(3)}});
  B.Open();
  const auto R = Run(B, 1, 1);
  ASSERT_EQ(R.size(), 3u);
  EXPECT_EQ(R[0].Text, "В заказе трансфера №1520/1 не задана номинальная стоимость");
  EXPECT_EQ(R[0].Values.at("TransferOrderNumber"), "1520/1");
  EXPECT_EQ(R[1].Text, "В заказе трансфера №1520/1 не задана стоимость");
  EXPECT_EQ(R[1].Kind, 1);
  EXPECT_EQ(R[2].Text, "В заказе доп.услуг №1520/4 не задана стоимость");
}

// Code 26: a tourist younger than the transfer allows is reported; one born after the order's
// date is reported as an error and the check goes on with the others.
TEST_F(OrderBookChecks, Code26AgeBelowTheInitialAge) {
  auto& Transfers = Lookups->Make("Transfer", {"Id", "InitialAge", "TouristAgeMethod"});
  TTestLookups::Add(Transfers, {V(601), V(12), V(1)});
  TOrderBookFixture B({{"TouragencyId", V(5)}});
  B.Row(B.Tourists(), {{"Id", V(1)}, {"FullName_multilanguage", Variant("Малышев Петя")}, {"BirthDate", D(2020, 6, 1)}});
  B.Row(B.Tourists(), {{"Id", V(2)}, {"FullName_multilanguage", Variant("Будущий Гость")}, {"BirthDate", D(2027, 1, 1)}});
  B.Row(B.Tourists(), {{"Id", V(3)}, {"FullName_multilanguage", Variant("Взрослый Иван")}, {"BirthDate", D(1980, 1, 1)}});
  B.Row(B.TransferOrders(), {{"Id", V(20)}, {"OrderNumber", V(1)}, {"TransferId", V(601)},
                             {"DepartureDateTime", D(2026, 6, 15)}});
  for (int32_t T : {1, 2, 3}) B.Row(B.TransferTourists(), {{"Id", V(20 + T)}, {"TouristId", V(T)}});
  B.Open();
  for (uint8_t Mode : {0, 1, 2}) {
    const auto R = Run(B, Mode, 26);
    ASSERT_EQ(R.size(), 2u);
    EXPECT_EQ(R[0].Kind, 2);
    EXPECT_EQ(R[0].Values.at("OrderNumber"), "1520/1");
    EXPECT_EQ(R[0].Text, "У туриста Малышев Петя возраст не соответствует разрешенному начальному возрасту в заказе: № 1520/1");
    EXPECT_EQ(R[1].Kind, 3);
    EXPECT_EQ(R[1].Text, "Дата рождения туриста Будущий Гость позже даты заказа: № 1520/1");
  }
}

TEST(OrderBookCheckTexts, MultiLanguageNamesInTheDialogsLanguage) {
  Variant Name;
  SetMLText(Name, LanguageCodeToId("RU"), VarToWideStr(Variant("Перелёт")));
  SetMLText(Name, LanguageCodeToId("EN"), VarToWideStr(Variant("Flight")));
  TvkoRequiredTourPointCheck C;
  TvkcProtocol P;
  TvkcProtocolRecord* R = P.AddRecord(2, &C);
  R->SetValue("TourPointName", Name);
  std::string Text;
  R->GetText("RU", Text);
  EXPECT_EQ(Text, "В пункте тура \"Перелёт\" не сделано ни одного заказа");
  R->GetText("DE", Text);
  EXPECT_EQ(Text, "В пункте тура \"Flight\" не сделано ни одного заказа");
  EXPECT_EQ(VerifyMLText(Variant("Иванов"), "RU"), "Иванов");
  EXPECT_EQ(VerifyMLText(Variant(12), "RU"), "12");
}

TEST(OrderBookCheckTexts, NonStandardCostWithoutAnOrderGivesNoText) {
  TvkoOrderNonStandardCostCheck C;
  TvkcProtocol P;
  TvkcProtocolRecord* R = P.AddRecord(1, &C);
  R->SetValue("OrderNumber", Variant("1520/1"));
  std::string Text = "x";
  R->GetText("RU", Text);
  EXPECT_EQ(Text, "");
  R->SetValue("TransferOrderNumber", Variant("1520/1"));
  R->GetText("RU", Text);
  EXPECT_EQ(Text, "В заказе трансфера №1520/1 не задана стоимость");
}

// A navigation that notes what the fix actions asked of it.
class TNavigation : public IvkoOrderBookNavigation {
public:
  std::vector<std::string> Calls;
  TvkcLogDialog* GetLogDialog() override { return nullptr; }
  void ReCheck() override { Calls.push_back("ReCheck"); }
  void SetLogDialog(TvkcLogDialog*) override {}
  void OpenOrder(const Variant& OrderNumber, int32_t Mode) override {
    Calls.push_back("OpenOrder " + VarToStr(OrderNumber) + " " + std::to_string(Mode));
  }
  bool SelectTourPoint(const Variant& Id) override { Calls.push_back("SelectTourPoint " + VarToStr(Id)); return true; }
  bool OpenCommonPage() override { Calls.push_back("OpenCommonPage"); return true; }
  bool SelectTotalPage() override { Calls.push_back("SelectTotalPage"); return true; }
  bool OpenTotalPage() override { Calls.push_back("OpenTotalPage"); return true; }
  bool OpenSupplierInvoicePage() override { Calls.push_back("OpenSupplierInvoicePage"); return true; }
  void OpenSupplierInvoiceDocNumber(int32_t N) override { Calls.push_back("OpenSupplierInvoiceDocNumber " + std::to_string(N)); }
  void OrderNecessaryServices() override { Calls.push_back("OrderNecessaryServices"); }
  void ShowAbodeNecessaryServices(const std::shared_ptr<IInterface>&) override {}
  bool SelectInvoiceTab(const Variant& Id) override { Calls.push_back("SelectInvoiceTab " + VarToStr(Id)); return true; }
  void OpenTouristProfile(const Variant& Id) override { Calls.push_back("OpenTouristProfile " + VarToStr(Id)); }
  void ShowEVouchers() override {}
};

TEST(OrderBookCheckFixes, OpenRecordOrderUsesThePartAfterTheFirstSlash) {
  const std::pair<const char*, const char*> Cases[] = {
      {"1520/3", "OpenOrder 3 0"}, {"7", "OpenOrder 7 0"}, {"A1520/3/1", "OpenOrder 3/1 0"}};
  for (const auto& [Number, Call] : Cases) {
    auto Nav = std::make_shared<TNavigation>();
    TvkcProtocol P;
    TvkoOrdersSupplierCheck C;
    TvkcProtocolRecord* R = P.AddRecord(1, &C);
    R->SetValue("OrderNumber", Variant(Number));
    R->ExecuteFixAction(Nav);
    EXPECT_EQ(Nav->Calls, std::vector<std::string>{Call});
  }
}

TEST(OrderBookCheckFixes, EachCheckGoesWhereItsCauseIsCorrected) {
  struct Case {
    std::unique_ptr<TvkcCustomProtocolRecordProcessor> Check;
    std::vector<std::pair<std::string, Variant>> Values;
    std::vector<std::string> Calls;
  };
  std::vector<Case> Cases;
  Cases.push_back({std::make_unique<TvkoRequiredTourPointCheck>(), {{"TourPointId", V(4)}}, {"SelectTourPoint 4"}});
  Cases.push_back({std::make_unique<TvkoOrderBookCustomerNeedCheck>(), {}, {"OpenCommonPage"}});
  Cases.push_back({std::make_unique<TvkoOrdersCustomerInvoiceRelationCheck>(), {}, {"OpenTotalPage"}});
  Cases.push_back({std::make_unique<TvkoOrdersSupplierInvoiceRelationCheck>(), {}, {"OpenSupplierInvoicePage"}});
  Cases.push_back({std::make_unique<TvkoOrderBookNegativeTourOperatorBalanceCheck>(),
                   {{"InvoiceId", V(12)}},
                   {"SelectTotalPage", "SelectInvoiceTab 12"}});
  Cases.push_back({std::make_unique<TvkoOrdersCustomerInvoiceNegativeProfitCheck>(), {}, {"OpenSupplierInvoiceDocNumber 0"}});
  Cases.push_back({std::make_unique<TvkoAbodeRemotingSentToSupplierCheck>(), {{"OrderNumber", V(5)}}, {"OpenOrder 5 0"}});
  Cases.push_back({std::make_unique<TvkoCustomRemotingSentToSupplierCheck>(), {{"OrderNumber", V(5)}}, {"OpenCommonPage"}});
  for (Case& C : Cases) {
    auto Nav = std::make_shared<TNavigation>();
    TvkcProtocol P;
    TvkcProtocolRecord* R = P.AddRecord(1, C.Check.get());
    for (const auto& [Name, Value] : C.Values) R->SetValue(Name, Value);
    R->ExecuteFixAction(Nav);
    EXPECT_EQ(Nav->Calls, C.Calls);
  }
}

// Code 2: one tourist's rooms of one period; stays that only touch are two periods, the same room
// is counted once.
TEST_F(OrderBookChecks, Code2RoomsOfOneTouristInOnePeriod) {
  struct Case {
    const char* Name;
    int32_t SecondBegin;  // the second order's first night (the first order: 10 to 14 July, 4 nights)
    bool TwoRooms;        // the first order holds the tourist in two rooms
    size_t Records;
  };
  const Case Cases[] = {
      {"a second order sharing a night", 13, false, 1},
      {"a second order that only touches", 14, false, 0},
      {"two rooms of one order", 20, true, 1},
  };
  for (const Case& C : Cases) {
    TOrderBookFixture B({{"TouragencyId", V(5)}});
    B.Row(B.Tourists(), {{"Id", V(1)}, {"FullName_multilanguage", Variant("Иванов Иван")}});
    B.Row(B.AbodeOrders(), {{"Id", V(10)}, {"OrderNumber", V(1)}, {"HotelId", V(2)}, {"RoomCategoryId", V(12)},
                            {"BeginDate", D(2027, 7, 10)}, {"EndDate", D(2027, 7, 14)}, {"OrderAmount", V(4)}});
    B.Row(B.Rooms(), {{"Id", V(11)}, {"AbodeOrderId", V(10)}});
    B.Row(B.Places(), {{"Id", V(12)}, {"AbodeOrderRoomId", V(11)}, {"TouristId", V(1)}});
    if (C.TwoRooms) {
      B.Row(B.Rooms(), {{"Id", V(13)}, {"AbodeOrderId", V(10)}, {"DesiredRoomNumber", Variant("305")}});
      B.Row(B.Places(), {{"Id", V(14)}, {"AbodeOrderRoomId", V(13)}, {"TouristId", V(1)}});
    }
    B.Row(B.AbodeOrders(), {{"Id", V(20)}, {"OrderNumber", V(2)}, {"HotelId", V(3)}, {"RoomCategoryId", V(12)},
                            {"BeginDate", D(2027, 7, C.SecondBegin)}, {"EndDate", D(2027, 7, C.SecondBegin + 2)},
                            {"OrderAmount", V(2)}});
    B.Row(B.Rooms(), {{"Id", V(21)}, {"AbodeOrderId", V(20)}});
    B.Row(B.Places(), {{"Id", V(22)}, {"AbodeOrderRoomId", V(21)}, {"TouristId", V(1)}});
    B.Open();
    const auto R = Run(B, 1, 2);
    ASSERT_EQ(R.size(), C.Records) << C.Name;
    if (R.empty()) continue;
    EXPECT_EQ(R[0].Kind, 1);
    EXPECT_EQ(R[0].Values.at("OrderNumber"), "1520/1");
    EXPECT_EQ(R[0].Text.rfind("Для туриста Иванов Иван на один и тот же период заказано несколько номеров: № (#1) ", 0), 0u)
        << R[0].Text;
    EXPECT_NE(R[0].Text.find(C.TwoRooms ? "305 (желательно)" : "(#1)  (2 )"), std::string::npos) << R[0].Text;
  }
}

// Code 20: one tourist's seats of one period; a return leaving when the outbound arrives does not
// overlap.
TEST_F(OrderBookChecks, Code20SeatsOfOneTouristInOnePeriod) {
  struct Case {
    const char* Name;
    double SecondDeparture, SecondArrival;
    size_t Records;
  };
  const Case Cases[] = {
      {"the same flight booked twice", 0.375, 0.5, 1},
      {"a return leaving at the arrival", 0.5, 0.625, 0},
  };
  for (const Case& C : Cases) {
    TOrderBookFixture B({{"TouragencyId", V(5)}});
    B.Row(B.Tourists(), {{"Id", V(1)}, {"FullName_multilanguage", Variant("Иванов Иван")}});
    const double Day = D(2027, 7, 9).AsDouble();
    B.Row(B.TranspOrders(), {{"Id", V(5)}, {"OrderNumber", V(1)}, {"TripId", V(501)},
                             {"DepartureDateTime", Variant(TDateTime(Day + 0.375))}, {"ArrivalDateTime", Variant(TDateTime(Day + 0.5))}});
    B.Row(B.Seats(), {{"Id", V(1)}, {"TouristId", V(1)}});
    B.Row(B.TranspOrders(), {{"Id", V(6)}, {"OrderNumber", V(2)}, {"TripId", V(501)},
                             {"DepartureDateTime", Variant(TDateTime(Day + C.SecondDeparture))},
                             {"ArrivalDateTime", Variant(TDateTime(Day + C.SecondArrival))}});
    B.Row(B.Seats(), {{"Id", V(2)}, {"TouristId", V(1)}});
    B.Open();
    const auto R = Run(B, 2, 20);
    ASSERT_EQ(R.size(), C.Records) << C.Name;
    if (R.empty()) continue;
    EXPECT_EQ(R[0].Values.at("Orders"), "1520/1, 1520/2");
    EXPECT_EQ(R[0].Text, "Для туриста Иванов Иван на один и тот же период заказано несколько мест перевозки(заказы: № 1520/1, 1520/2)");
  }
}

// Code 5: a child on an adult's seat is reported once for all its orders; a place without a
// tourist is an error; a tourist without a seat is judged by the set's no-seat ages.
TEST_F(OrderBookChecks, Code5TouristTypeAgainstAge) {
  // Adults 12 and over (type 1), children 2 to 12 (type 3); the transfer's no-seat ages 0 to 2.
  auto& Types = Lookups->Make("TouristType", {"Id", "AgeFrom", "AgeTo"});
  TTestLookups::Add(Types, {V(1), V(12), V(200)});
  TTestLookups::Add(Types, {V(3), V(2), V(12)});
  auto& Transfers = Lookups->Make("Transfer", {"Id", "TouristAgeMethod", "InitialAge", "NoSeatAge"});
  TTestLookups::Add(Transfers, {V(601), V(1), V(0), V(2)});
  TOrderBookFixture B({{"TouragencyId", V(5)}});
  B.Row(B.Tourists(), {{"Id", V(1)}, {"FullName_multilanguage", Variant("Иванов Иван")}, {"BirthDate", D(1980, 5, 1)}});
  B.Row(B.Tourists(), {{"Id", V(2)}, {"FullName_multilanguage", Variant("Иванова Катя")}, {"BirthDate", D(2020, 5, 1)}});
  B.Row(B.Tourists(), {{"Id", V(3)}, {"FullName_multilanguage", Variant("Иванов Миша")}, {"BirthDate", D(2026, 1, 1)}});
  for (int32_t Order : {20, 21}) {
    B.Row(B.TransferOrders(), {{"Id", V(Order)}, {"OrderNumber", V(Order - 18)}, {"TransferId", V(601)},
                               {"DepartureDateTime", D(2027, 7, 9)}});
    B.Row(B.TransferTourists(), {{"Id", V(Order * 10 + 1)}, {"TouristId", V(1)}, {"TouristTypeId", V(1)}});
    // The child of seven on an adult's seat, the baby without a seat.
    B.Row(B.TransferTourists(), {{"Id", V(Order * 10 + 2)}, {"TouristId", V(2)}, {"TouristTypeId", V(1)}});
    B.Row(B.TransferTourists(), {{"Id", V(Order * 10 + 3)}, {"TouristId", V(3)}, {"TouristTypeId", V(2)}});
  }
  B.Row(B.AbodeOrders(), {{"Id", V(10)}, {"OrderNumber", V(1)}});
  B.Row(B.Rooms(), {{"Id", V(11)}, {"AbodeOrderId", V(10)}});
  B.Row(B.Places(), {{"Id", V(12)}, {"AbodeOrderRoomId", V(11)}});
  B.Open();
  const auto R = Run(B, 1, 5);
  ASSERT_EQ(R.size(), 2u);
  // The hotel pass comes first: its empty place is an error.
  EXPECT_EQ(R[0].Kind, 3);
  EXPECT_EQ(R[0].Text, "Не все туристы указаны в заказе: № 1520/1");
  EXPECT_EQ(R[1].Kind, 2);
  EXPECT_EQ(R[1].Values.at("OrderNumber"), "1520/2");
  EXPECT_EQ(R[1].Text, "У туриста Иванова Катя возраст не соответствует типу туриста в заказе: № 1520/2, 1520/3");
}

// Code 28: in a tour packet every tourist needs a hotel place and, for every transport order the
// walk reaches, a live seat on an order back to its departure point.
TEST_F(OrderBookChecks, Code28TourPacketWithoutAccommodationOrReturn) {
  Lookups->AddTour(100, 2);
  TOrderBookFixture B({{"TourId", V(100)}});
  const char* Names[] = {"", "Иванов Иван", "Петров Пётр", "Сидоров Семён", "Орлова Ольга"};
  for (int32_t T = 1; T <= 4; ++T) B.Row(B.Tourists(), {{"Id", V(T)}, {"FullName_multilanguage", Variant(Names[T])}});
  B.Row(B.AbodeOrders(), {{"Id", V(10)}, {"OrderNumber", V(1)}});
  B.Row(B.Rooms(), {{"Id", V(11)}, {"AbodeOrderId", V(10)}});
  for (int32_t T : {1, 2, 4}) B.Row(B.Places(), {{"Id", V(20 + T)}, {"AbodeOrderRoomId", V(11)}, {"TouristId", V(T)}});
  // The third tourist has only a transfer.
  B.Row(B.TransferOrders(), {{"Id", V(60)}, {"OrderNumber", V(4)}});
  B.Row(B.TransferTourists(), {{"Id", V(61)}, {"TouristId", V(3)}});
  // Out from town 1 to town 2, and back.
  struct Seat {
    int32_t Tourist;
    bool Avoided;
  };
  const struct {
    int32_t Id, Number, From, To;
    std::vector<Seat> Seats;
  } Orders[] = {{40, 2, 1, 2, {{1, false}, {2, false}, {4, false}}}, {41, 3, 2, 1, {{1, false}, {4, true}}}};
  for (const auto& O : Orders) {
    B.Row(B.TranspOrders(), {{"Id", V(O.Id)}, {"OrderNumber", V(O.Number)}, {"DeparturePointId", V(O.From)},
                             {"ArrivalPointId", V(O.To)}});
    for (const Seat& S : O.Seats)
      B.Row(B.Seats(), {{"Id", V(O.Id * 10 + S.Tourist)}, {"TranspOrderId", V(O.Id)}, {"TouristId", V(S.Tourist)},
                        {"IsAvoided", Variant(S.Avoided)}});
  }
  B.Open();
  const struct {
    uint8_t Mode, Kind;
  } Modes[] = {{0, 2}, {1, 1}, {2, 1}};
  for (const auto& M : Modes) {
    const auto R = Run(B, M.Mode, 28);
    // In the order of the book's tourists (hotel places first): the one-way tourist, the tourist
    // whose return seat is annulled, the tourist with neither (twice).
    const std::vector<std::pair<std::string, std::string>> Expected = {
        {"Петров Пётр", "2"}, {"Орлова Ольга", "2"}, {"Сидоров Семён", "1"}, {"Сидоров Семён", "2"}};
    ASSERT_EQ(R.size(), Expected.size()) << int(M.Mode);
    for (size_t I = 0; I < R.size(); ++I) {
      EXPECT_EQ(R[I].Kind, M.Kind);
      EXPECT_EQ(R[I].Values.at("TouristName"), Expected[I].first) << I;
      EXPECT_EQ(R[I].Values.at("ServiceType"), Expected[I].second) << I;
    }
    EXPECT_EQ(R[0].Text, "У туриста Петров Пётр отсутствует заказ в пункте тура с типом \"Перевозка\" в заявке по туру с "
                         "типом турпродукта \"Турпакет\"");
    EXPECT_EQ(R[2].Text, "У туриста Сидоров Семён отсутствует заказ в пункте тура с типом \"Проживание\" в заявке по туру с "
                         "типом турпродукта \"Турпакет\"");
  }
  // Another product type is not examined.
  Lookups->AddTour(101, 1);
  TOrderBookFixture Other({{"TourId", V(101)}});
  Other.Row(Other.Tourists(), {{"Id", V(1)}, {"FullName_multilanguage", Variant("Иванов Иван")}});
  Other.Open();
  EXPECT_TRUE(Run(Other, 1, 28).empty());
}

namespace {
// Profile rules of one supplier: an empty profile misses everything, "male" lacks the Latin
// names, anything else passes.
class TTestProfile : public TvkcTouristProfile {
public:
  std::string ClassName() const override { return "TTestProfile"; }
  TGUID GetProfileClsid() const override { return StringToGUID("{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"); }
  void Verify(const std::string& Text, TvkcTouristProfileVerificationArray& Results) const override {
    if (Text.empty()) Results.push_back({"PROFILE_MISSING", ""});
    if (Text == "male") {
      Results.push_back({"PERSON_LASTNAME_LAT_INVALID_FORMAT ", "/TouristProfile/Person/@LastNameLat"});
      Results.push_back({"PERSON_LASTNAME_LAT_INVALID_FORMAT", "/TouristProfile/Person/@LastNameLat"});
    }
  }
  bool LocksTouristAfterReservation() const override { return false; }
  bool LocksTouristAfterTicketing() const override { return false; }
};
}  // namespace

// Code 31: each tourist is validated once, by the first order (in walk order) whose profile rules
// find faults; a result code outside the table gives an empty error text.
TEST_F(OrderBookChecks, Code31TouristProfileData) {
  TTestProfile Profile;
  RegisterTouristProfileClass(&Profile);
  TouristProfileKindNameHook() = [](const TGUID&) { return std::string("Авиабилеты"); };
  const Variant Clsid("{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}");
  TOrderBookFixture B({{"TouragencyId", V(5)}});
  const struct {
    int32_t Id;
    const char* Name;
    const char* Profile;
  } People[] = {{1, "Иванов Иван", ""}, {2, "Петров Пётр", "male"}, {3, "Сидоров Семён", "ok"}};
  for (const auto& P : People)
    B.Row(B.Tourists(), {{"Id", V(P.Id)}, {"FullName_multilanguage", Variant(P.Name)}, {"ProfileData", Variant(P.Profile)}});
  // The hotel order has no profile rules; the flight has, and so has the transfer (tourist 1 again).
  B.Row(B.AbodeOrders(), {{"Id", V(10)}, {"OrderNumber", V(1)}});
  B.Row(B.Rooms(), {{"Id", V(11)}, {"AbodeOrderId", V(10)}});
  B.Row(B.Places(), {{"Id", V(12)}, {"AbodeOrderRoomId", V(11)}, {"TouristId", V(2)}});
  B.Row(B.TranspOrders(), {{"Id", V(40)}, {"OrderNumber", V(2)}, {"TouristProfileClsid", Clsid}});
  for (int32_t T : {1, 2, 3}) B.Row(B.Seats(), {{"Id", V(40 + T)}, {"TranspOrderId", V(40)}, {"TouristId", V(T)}});
  B.Row(B.TransferOrders(), {{"Id", V(50)}, {"OrderNumber", V(3)}, {"TouristProfileClsid", Clsid}});
  B.Row(B.TransferTourists(), {{"Id", V(51)}, {"TouristId", V(1)}});
  B.Open();
  const struct {
    uint8_t Mode, Kind;
  } Modes[] = {{0, 2}, {1, 1}, {2, 2}};
  for (const auto& M : Modes) {
    const auto R = Run(B, M.Mode, 31);
    ASSERT_EQ(R.size(), 3u) << int(M.Mode);
    for (const auto& X : R) {
      EXPECT_EQ(X.Kind, M.Kind);
      EXPECT_EQ(X.Values.at("TouristProfileClsid"), "{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}");
    }
    EXPECT_EQ(R[0].Values.at("TouristId"), "1");
    EXPECT_EQ(R[0].Values.at("ErrorCode"), "PROFILE_MISSING");
    EXPECT_EQ(R[0].Values.at("XPath"), "");
    EXPECT_EQ(R[0].Text, "В дополнительных данных туриста Иванов Иван для Авиабилеты не заполнены обязательные поля");
    EXPECT_EQ(R[1].Values.at("XPath"), "/TouristProfile/Person/@LastNameLat");
    EXPECT_EQ(R[1].Text, "В дополнительных данных туриста Петров Пётр для Авиабилеты в 'Фамилия' неверный формат поля "
                         "\"Фамилия латиницей\" Допускаются только латинские буквы");
    // Without its trailing blank the code is not in the table.
    EXPECT_EQ(R[2].Text, "В дополнительных данных туриста Петров Пётр для Авиабилеты ");
  }
  // An order of a class nobody registered ends the run with its error.
  UnregisterTouristProfileClass(&Profile);
  EXPECT_THROW(Run(B, 1, 31), std::exception);
  TouristProfileKindNameHook() = nullptr;
}

// The profile result codes' texts, with the spacing the rules have always had.
TEST(OrderBookCheckTexts, TouristProfileErrorTexts) {
  const struct {
    const char* Code;
    const char* Text;
    const char* Caption;
  } Cases[] = {
      {"PERSON_GENDER_MISSING", "отсутствует обязательное поле \"Пол\"", "Пол"},
      {"DOCUMENT_EXPIRED_MISSING", "отсутствует обязательное для загранпаспорта РФ поле \"Действителен до\"", "Срок окончания"},
      {"DOCUMENT_ISSUED_INVALID_VALUE",
       "дата выдачи проездного документа меньше или равна  дате рождения туриста или больше текущей даты", "Дата выдачи"},
      {"CONTACT_ADDRESS_INVALID_FORMAT",
       "неверный формат поля \"Контакт\".  Для типа \"Телефон\" допустимое значение должно не менее 1 и не более 15 цифр без "
       "пробелов и спецсимволов.  Для типа \"E-mail\" допустимое значение должно иметь корректный формат",
       "Контактная информация"},
      {"TOURIST_READONLY", "редактирование профиля туриста запрещено", ""},
      {"person_gender_missing", "", ""},
      {"PERSON_LASTNAME_LAT_INVALID_FORMAT", "", ""}};
  for (const auto& C : Cases) {
    std::string Text, Caption;
    TouristProfileErrorTexts(C.Code, Text, Caption);
    EXPECT_EQ(Text, C.Text) << C.Code;
    EXPECT_EQ(Caption, C.Caption) << C.Code;
  }
}

// Code 22: a customer document line whose supplier invoices (converted at their date's rates)
// leave the operator less than nothing; a currency pair without a rate is reported, never
// converted by another pair's rate.
TEST_F(OrderBookChecks, Code22NegativeOperatorBalance) {
  TOrderBookFixture B({{"TouragencyId", V(5)}, {"ExchangeRuleId", V(1)}});
  // Customer documents in roubles: lines of orders 1 (10000 less 1000 commission), 2 (5000), 3 (800).
  B.Row(B.Documents(), {{"Id", V(70)}, {"DocumentType", V(1)}, {"DocumentStatus", V(2)}, {"CurrencyId", V(1)},
                        {"OrderBookNumber", V(1520)}});
  const struct {
    int32_t Id, Order;
    double Worth, Commission;
    bool Penalty;
  } Lines[] = {{71, 1, 10000, 1000, false}, {72, 2, 5000, 0, false}, {73, 3, 800, 0, false}, {74, 4, 10, 0, true}};
  for (const auto& L : Lines)
    B.Row(B.DocumentItems(), {{"Id", V(L.Id)}, {"OrderNumber", V(L.Order)}, {"Worth", Money(L.Worth)},
                              {"Commission", Money(L.Commission)}, {"IsPenalty", Variant(L.Penalty)}});
  // A cancelled document is never read.
  B.Row(B.Documents(), {{"Id", V(80)}, {"DocumentType", V(1)}, {"DocumentStatus", V(6)}, {"CurrencyId", V(1)},
                        {"OrderBookNumber", V(1520)}});
  B.Row(B.DocumentItems(), {{"Id", V(81)}, {"OrderNumber", V(1)}, {"Worth", Money(1)}});
  // Supplier invoices: order 1 in euros (95 at 100 = 9500, more than 9000), order 2 in roubles
  // (4000), order 3 in dollars (no rate), order 4 a penalty line's order.
  const struct {
    int32_t Id, Order, Currency;
    std::vector<double> Accrued;
  } Invoices[] = {{90, 1, 2, {50, 45}}, {91, 2, 1, {4000}}, {92, 3, 3, {10}}, {93, 4, 1, {99999}}};
  for (const auto& I : Invoices) {
    B.Row(B.SupplierInvoices(), {{"Id", V(I.Id)}, {"OrderNumber", V(I.Order)}, {"DocumentStatus", V(2)},
                                 {"CurrencyId", V(I.Currency)}, {"DocDate", D(2026, 6, 1)}, {"IsPenalty", Variant(false)}});
    int32_t N = 0;
    for (double A : I.Accrued)
      B.Row(B.Nested({dfnSupplierInvoice, dfnSupplierInvoiceItem}), {{"Id", V(I.Id * 10 + ++N)}, {"Accrued", Money(A)}});
  }
  B.Open();
  int Loads = 0;
  B.Tree->CurrencyRatesLoader = [&](const Variant& Currency, const Variant& Rule, TpulCustomClientDataSet& Rates, TDateTime) {
    ++Loads;
    EXPECT_EQ(VarToIntOrZero(Currency), 1);
    EXPECT_EQ(VarToIntOrZero(Rule), 1);
    Rates.Append();
    Rates.FieldByName("SrcCurrencyId")->SetAsInteger(2);
    Rates.FieldByName("DstCurrencyId")->SetAsInteger(1);
    Rates.FieldByName("Rate")->SetValue(Variant(100.0));
    Rates.Post();
    return true;
  };
  for (uint8_t Mode : {0, 1, 2, 3}) {
    const auto R = Run(B, Mode, 22);
    ASSERT_EQ(R.size(), 2u) << int(Mode);
    EXPECT_EQ(R[0].Kind, 1);
    EXPECT_EQ(R[0].Values.at("OrderNumber"), "1520/1");
    EXPECT_EQ(R[0].Values.at("InvoiceId"), "70");
    EXPECT_EQ(R[0].Text, "Отрицательная прибыль туроператора в заказе №1520/1");
    EXPECT_EQ(R[1].Values.at("OrderNumber"), "1520/3");
    EXPECT_EQ(R[1].Values.at("SrcCurrencyId"), "3");
    EXPECT_EQ(R[1].Values.at("DstCurrencyId"), "1");
  }
  // The rates of the document's currency and the invoice date are read once per run.
  EXPECT_EQ(Loads, 4);
  // Not in the agency edition.
  ApplicationEnvironmentKindHook() = [] { return 1; };
  EXPECT_TRUE(Run(B, 1, 22).empty());
}

// Codes 6 and 7: transfer and service orders linked to a hotel stay or a transport order whose
// tourists the stay or the trip lacks, alone (a return trip named by its outbound order) or as a
// group that holds more tourists than its stay.
TEST_F(OrderBookChecks, Code6And7LinkedOrders) {
  TOrderBookFixture B({{"TouragencyId", V(5)}});
  for (int32_t T = 1; T <= 3; ++T) B.Row(B.Tourists(), {{"Id", V(T)}, {"FullName_multilanguage", Variant("Турист")}});
  // Stay 10 (order 1) of tourists 1 and 2; stay 11 (order 8) of tourist 1 alone.
  const struct {
    int32_t Id, Number;
    std::vector<int32_t> Tourists;
  } Stays[] = {{10, 1, {1, 2}}, {11, 8, {1}}};
  for (const auto& S : Stays) {
    B.Row(B.AbodeOrders(), {{"Id", V(S.Id)}, {"OrderNumber", V(S.Number)}});
    B.Row(B.Rooms(), {{"Id", V(S.Id * 10)}, {"AbodeOrderId", V(S.Id)}});
    for (int32_t T : S.Tourists)
      B.Row(B.Places(), {{"Id", V(S.Id * 10 + T)}, {"AbodeOrderRoomId", V(S.Id * 10)}, {"TouristId", V(T)}});
  }
  // The flight out (order 3) and back (order 4) of tourists 1 and 2.
  B.Row(B.TranspOrders(), {{"Id", V(40)}, {"OrderNumber", V(3)}, {"BackTranspOrderId", V(41)}});
  for (int32_t T : {1, 2}) B.Row(B.Seats(), {{"Id", V(400 + T)}, {"TranspOrderId", V(40)}, {"TouristId", V(T)}});
  B.Row(B.TranspOrders(), {{"Id", V(41)}, {"OrderNumber", V(4)}, {"IsBackTranspOrder", Variant(true)}});
  for (int32_t T : {1, 2}) B.Row(B.Seats(), {{"Id", V(410 + T)}, {"TranspOrderId", V(41)}, {"TouristId", V(T)}});
  const struct {
    int32_t Id, Number;
    const char* Link;
    int32_t LinkedId;
    std::vector<int32_t> Tourists;
  } Transfers[] = {
      {20, 2, "LinkedDepartureAbodeOrderId", 10, {1, 3}},  // tourist 3 is not in the stay
      {21, 5, "LinkedArrivalTranspOrderId", 41, {3}},      // nor on the flight back
      {22, 6, "LinkedDepartureAbodeOrderId", 11, {1}},     // stay 11 has one tourist, its two
      {23, 7, "LinkedDepartureAbodeOrderId", 11, {2}}};    // transfers to one port two
  for (const auto& T : Transfers) {
    B.Row(B.TransferOrders(), {{"Id", V(T.Id)}, {"OrderNumber", V(T.Number)}, {T.Link, V(T.LinkedId)},
                               {"ArrivalPortId", T.Id >= 22 ? V(5) : Variant::Null()}});
    for (int32_t Tourist : T.Tourists) B.Row(B.TransferTourists(), {{"Id", V(T.Id * 10 + Tourist)}, {"TouristId", V(Tourist)}});
  }
  // A service of stay 10 for tourist 3.
  B.Row(B.ServiceOrders(), {{"Id", V(30)}, {"OrderNumber", V(9)}, {"LinkedDepartureAbodeOrderId", V(10)}});
  B.Row(B.ServiceTourists(), {{"Id", V(301)}, {"TouristId", V(3)}});
  B.Open();
  for (uint8_t Mode : {0, 1, 2}) {
    const auto R = Run(B, Mode, 6);
    ASSERT_EQ(R.size(), 3u) << int(Mode);
    struct Case {
      const char* OrderNumber;
      const char* Text;
    };
    const Case Cases[] = {
        {"1520/2", "Несогласованность списка туристов заказа трансфера №1520/2 со связанным заказом проживания №1520/1"},
        {"1520/5", "Несогласованность списка туристов заказа трансфера №1520/5 со связанным заказом перевозки №1520/3"},
        {"1520/7", "Сумма мест заказов трансфера №№1520/7 превышает количество мест в связанном с ними заказе проживания №1520/8"}};
    std::map<std::string, std::string> Got;
    for (const auto& X : R) {
      EXPECT_EQ(X.Kind, 2);
      Got[X.Values.at("OrderNumber")] = X.Text;
    }
    for (const Case& C : Cases) EXPECT_EQ(Got[C.OrderNumber], C.Text) << C.OrderNumber;
    const auto S = Run(B, Mode, 7);
    ASSERT_EQ(S.size(), 1u);
    EXPECT_EQ(S[0].Kind, 2);
    EXPECT_EQ(S[0].Text, "Несогласованность списка туристов заказа дополнительной услуги №1520/9 со связанными заказами №№1520/1");
  }
}

// The linked orders' texts of every branch, from the records' values alone.
TEST_F(OrderBookChecks, LinkedOrderTexts) {
  TvkoLinkedTransferOrderDataCheck Transfer;
  TvkoLinkedServiceOrderDataCheck Service;
  struct Case {
    TvkcCustomProtocolRecordProcessor* Check;
    std::map<std::string, Variant> Values;
    const char* Text;
  };
  const Case Cases[] = {
      {&Transfer, {{"OrderNumber", Variant("1/2")}, {"TranspOrderNumber", Variant("1/3")}},
       "Несогласованность списка туристов заказа трансфера №1/2 со связанным заказом перевозки №1/3"},
      {&Transfer, {{"OrderNumber", Variant("1/2")}, {"AbodeOrderNumber", Variant("1/1")}, {"TranspOrderNumber", Variant("1/3")}},
       "Несогласованность списка туристов заказа трансфера №1/2 со связанными заказами №№1/1, 1/3"},
      {&Transfer, {{"OrderNumbers", Variant("1/2, 1/4")}, {"TranspOrderNumber", Variant("1/3")}, {"GroupErrorType", V(0)}},
       "Сумма мест заказов трансфера №№1/2, 1/4 превышает количество мест в связанном с ними заказе перевозки №1/3"},
      {&Transfer, {{"OrderNumbers", Variant("1/2, 1/4")}, {"AbodeOrderNumber", Variant("1/1")}, {"GroupErrorType", V(1)}},
       "Несогласованность списка туристов заказов трансфера №№1/2, 1/4 со связанным заказом проживания №1/1"},
      {&Transfer, {{"OrderNumbers", Variant("1/2")}, {"GroupErrorType", V(0)}}, ""},
      {&Transfer, {{"OrderNumbers", Variant("1/2")}, {"GroupErrorType", V(7)}},
       "Несогласованность списка туристов между заказами трансфера №№1/2 и связанными заказами"},
      {&Service, {{"OrderNumbers", Variant("1/5, 1/6")}, {"AbodeOrderNumber", Variant("1/1")}, {"GroupErrorType", V(0)}},
       "Сумма мест заказов дополнительной услуги №№1/5, 1/6 превышает количество мест в связанном с ними заказе проживания №1/1"},
      {&Service, {{"OrderNumbers", Variant("1/5")}, {"AbodeOrderNumber", Variant("1/1")}, {"GroupErrorType", V(1)}},
       "Несогласованность списка туристов заказов дополнительной услуги №№1/5 со связанным заказом проживания №1/1"},
      {&Service, {{"OrderNumbers", Variant("1/5")}, {"GroupErrorType", V(3)}},
       "Несогласованность списка туристов между заказами доп.услуг №№1/5 и связанными заказами"}};
  for (const Case& C : Cases) {
    TvkcProtocol P;
    TvkcProtocolRecord* R = P.AddRecord(2, C.Check);
    for (const auto& [Name, Value] : C.Values) R->SetValue(Name, Value);
    std::string Text;
    R->GetText("RU", Text);
    EXPECT_EQ(Text, C.Text);
  }
}

// Code 24: the special tariffs of an order of a promo action against the promo action's (the
// commission only outside a private person's book); its fix puts the promo action's in.
TEST_F(OrderBookChecks, Code24PromoActionTariffs) {
  auto& Promos = Lookups->Make("PromoAction", {"Id", "CommissionTariffId", "DiscountTariffId"});
  TTestLookups::Add(Promos, {V(7), V(71), V(72)});
  auto& Tariffs = Lookups->Make("Tariff", {"Id", "Name_multilanguage:s"});
  for (auto [Id, Name] : {std::pair{71, "Комиссия 5%"}, {72, "Скидка 3%"}, {98, "Комиссия 9%"}, {99, "Скидка 10%"}})
    TTestLookups::Add(Tariffs, {V(Id), Variant(Name)});
  struct Order {
    int32_t Number;
    Variant Commission, Discount;
    bool Sent;
    bool Invoiced;
  };
  auto Book = [&](const TValues& Customer, const std::vector<Order>& Orders) {
    auto B = std::make_unique<TOrderBookFixture>(Customer);
    for (const Order& O : Orders) {
      const TValues Row = {{"Id", V(O.Number * 10)}, {"OrderNumber", V(O.Number)}, {"PromoActionId", V(7)},
                           {"SpecCommissionTariffId", O.Commission}, {"SpecDiscountTariffId", O.Discount},
                           {"SentToSupplier", Variant(O.Sent)}};
      switch (O.Number % 3) {
        case 1: B->Row(B->AbodeOrders(), Row); break;
        case 2: B->Row(B->TransferOrders(), Row); break;
        default: B->Row(B->ServiceOrders(), Row); break;
      }
    }
    // A customer invoice issued for the orders of an invoice state past the first ones.
    B->Row(B->Documents(), {{"Id", V(70)}, {"DocumentType", V(1)}, {"DocumentStatus", V(2)}});
    for (const Order& O : Orders)
      if (O.Invoiced) B->Row(B->DocumentItems(), {{"Id", V(700 + O.Number)}, {"OrderNumber", V(O.Number)}, {"Worth", Money(10)}});
    B->Open();
    return B;
  };
  const Variant None = Variant::Null();
  // Orders 1 (discount), 2 (commission), 3 (both), 4 sent to its supplier, 5 invoiced, 6 matching.
  const std::vector<Order> Orders = {{1, V(71), V(99), false, false}, {2, V(98), V(72), false, false},
                                     {3, V(98), V(99), false, false}, {4, V(98), None, true, false},
                                     {5, None, None, false, true},    {6, V(71), V(72), false, false}};
  auto Agency = Book({{"TouragencyId", V(5)}}, Orders);
  for (uint8_t Mode : {0, 1, 2}) {
    const auto R = Run(*Agency, Mode, 24);
    ASSERT_EQ(R.size(), 3u) << int(Mode);
    // Abode orders first, then transfers, then services.
    const std::vector<std::string> Texts = {"Специальный тариф Скидка 10%заказа 1520/1 не соответствует промоакции",
                                            "Специальный тариф  иКомиссия 9%заказа 1520/2 не соответствует промоакции",
                                            "Специальный тариф Скидка 10% иКомиссия 9%заказа 1520/3 не соответствует промоакции"};
    const std::vector<std::string> Types = {"1", "3", "100"};
    for (size_t I = 0; I < R.size(); ++I) {
      EXPECT_EQ(R[I].Kind, 3);
      EXPECT_EQ(R[I].Text, Texts[I]);
      EXPECT_EQ(R[I].Values.at("OrderType"), Types[I]);
      EXPECT_EQ(R[I].Values.at("OrderNumber"), std::to_string(I + 1));
    }
  }
  EXPECT_TRUE(Run(*Agency, 3, 24).empty());
  // A private person's book compares the discount only.
  auto Person = Book({{"PersonId", V(8)}}, Orders);
  const auto P = Run(*Person, 1, 24);
  ASSERT_EQ(P.size(), 2u);
  EXPECT_EQ(P[0].Text, "Специальный тариф Скидка 10%заказа 1520/1 не соответствует промоакции");
  EXPECT_EQ(P[1].Text, "Специальный тариф Скидка 10%заказа 1520/3 не соответствует промоакции");
  // The fix: the promo action's tariffs go into the order, which then passes.
  TvkoOrderPromoActionTariffMatchCheck Check;
  TvkcProtocol Protocol;
  Check.Bind(&Protocol, Agency->Tree, Lookups, "RU");
  Check.Mode = 1;
  Check.ApplyPromoActionTariffs(V(3), 100);
  auto Access = GetOrderBookDataFrameAccess(Agency->Tree);
  TvkoClone Services(*dynamic_cast<TpulCustomClientDataSet*>(Access->GetServiceOrderDataFrame()->GetDataSet()));
  ASSERT_TRUE(Services->Locate("OrderNumber", V(3), 0));
  EXPECT_EQ(VarToIntOrZero(Services->FieldByName("SpecCommissionTariffId")->Value()), 71);
  EXPECT_EQ(VarToIntOrZero(Services->FieldByName("SpecDiscountTariffId")->Value()), 72);
  const auto After = Run(*Agency, 1, 24);
  ASSERT_EQ(After.size(), 2u);
  EXPECT_EQ(After[1].Values.at("OrderNumber"), "2");
}

namespace {
// A hotel set that makes one service necessary for a room over a stay and one packet for each
// tourist (every set but a null one loads).
class TNecessarySet : public IvkcHotelSetLoad {
public:
  std::vector<TServicePeriod> RoomPeriods;
  struct TPacket {
    int32_t PacketId;
    Variant Begin, End;
  };
  std::vector<TPacket> Packets;
  bool Broken = false;  // the set's data cannot be read
  bool LoadHotelSet(const Variant& HotelSetId, const Variant&, const Variant&) override {
    if (Broken) throw Exception("Не найден указанный вариант размещения");
    return !VarIsEmptyValue(HotelSetId);
  }
  Variant GetNoSeatAge() override { return Variant::Null(); }
  Variant GetTouristAgeMethod() override { return Variant::Null(); }
  Variant GetInitialAge() override { return Variant::Null(); }
  int32_t GetRoomPlacingData(const Variant&, const Variant&) override { return 0; }
  void AddNecessaryAbodePackets(const Variant&, const Variant&, const Variant&, const Variant&, const Variant&, const Variant&,
                                const Variant&, TpulCustomClientDataSet& List) override {
    for (const TPacket& P : Packets) {
      List.Append();
      List.FieldByName("AbodePacketId")->SetValue(Variant(P.PacketId));
      List.FieldByName("BeginDate")->SetValue(P.Begin);
      List.FieldByName("EndDate")->SetValue(P.End);
      List.FieldByName("TouristTypeId")->SetValue(Variant(1));
      List.Post();
    }
  }
  void CollectServicePeriods(const Variant&, const Variant&, const Variant&, const Variant& Clusters,
                             std::vector<TServicePeriod>& Periods) override {
    Periods = VarIsEmptyValue(Clusters) ? RoomPeriods : std::vector<TServicePeriod>{};
  }
};
}  // namespace

// Code 4: the necessary packets and services the stays lack, a record per missing item with its
// order, room or tourist and period; the texts name the packet, or the service type and service.
TEST_F(OrderBookChecks, Code4NecessaryServicesMissing) {
  TpulClientDataSet Services, Types, Packets;
  for (TpulClientDataSet* D : {&Services, &Types, &Packets}) {
    D->FieldDefs().Add("Id", ftInteger, 0);
    D->FieldDefs().Add(D == &Packets ? "Name" : "Name_MultiLanguage", ftString, 60);
    if (D == &Services) {
      D->FieldDefs().Add("ServiceTypeId", ftInteger, 0);
      D->FieldDefs().Add("ServiceMethod", ftInteger, 0);
      D->FieldDefs().Add("IsIndividual", ftBoolean, 0);
    }
    D->CreateDataSet();
  }
  TTestLookups::Add(Services, {V(70), Variant("Завтрак"), V(101), V(2), Variant(false)});
  TTestLookups::Add(Types, {V(101), Variant("Питание")});
  TTestLookups::Add(Packets, {V(5), Variant("Оздоровительный")});
  RegisterVkcLookup("cdsServiceLookup", &Services);
  RegisterVkcLookup("cdsServiceTypeLookup", &Types);
  RegisterVkcLookup("cdsAbodePacketLookup", &Packets);
  TTestLookups::Add(Lookups->Make("Service", {"Id", "ServiceTypeId"}), {V(70), V(101)});
  struct Case {
    const char* Name;
    bool RoomServiceCovers;  // a breakfast over the whole stay
    bool PacketCovers;       // the tourist's packet over the whole stay
    bool Annulled;           // the order is annulled
    bool Broken;             // the hotel set cannot be loaded: nothing to compare
    std::vector<std::string> Texts;
  };
  const Case Cases[] = {
      {"nothing ordered", false, false, false, false,
       {"В заказе №1520/1 для номера (#1) обязательная услуга Питание: Завтрак должна быть заказана на период (с 01.06.2027 "
        "по 07.06.2027).",
        "В заказе №1520/1 для Иванов Иван обязательный пакет Оздоровительный должен быть заказан на период (с 01.06.2027 по "
        "07.06.2027)."}},
      {"the service ordered", true, false, false, false,
       {"В заказе №1520/1 для Иванов Иван обязательный пакет Оздоровительный должен быть заказан на период (с 01.06.2027 по "
        "07.06.2027)."}},
      {"both ordered", true, true, false, false, {}},
      {"an annulled order", false, false, true, false, {}},
      {"a hotel set that cannot be loaded", false, false, false, true, {}},
  };
  for (const Case& C : Cases) {
    TNecessarySet Set;
    Set.RoomPeriods = {{V(70), D(2027, 6, 1), D(2027, 6, 7), V(1)}};
    Set.Packets = {{5, D(2027, 6, 1), D(2027, 6, 7)}};
    Set.Broken = C.Broken;
    TOrderBookFixture B({{"TouragencyId", V(5)}});
    B.Tree->SetHotelSetLoad(&Set);
    B.Row(B.Tourists(), {{"Id", V(1)}, {"FullName_multilanguage", Variant("Иванов Иван")}});
    B.Row(B.AbodeOrders(), {{"Id", V(10)}, {"OrderNumber", V(1)}, {"HotelSetId", V(9)}, {"RoomCategoryId", V(3)},
                            {"BeginDate", D(2027, 6, 1)}, {"EndDate", D(2027, 6, 7)}, {"OrderAmount", V(6)}});
    // An order is annulled with its only room.
    B.Row(B.Rooms(), {{"Id", V(11)}, {"AbodeOrderId", V(10)}, {"RoomPlacingId", V(2)}, {"IsAvoided", Variant(C.Annulled)}});
    B.Row(B.Places(), {{"Id", V(12)}, {"AbodeOrderRoomId", V(11)}, {"AbodeOrderId", V(10)}, {"TouristId", V(1)},
                       {"TouristTypeId", V(1)}, {"IsMain", Variant(true)}});
    if (C.PacketCovers)
      B.Row(B.Packets(), {{"Id", V(13)}, {"AbodePacketId", V(5)}, {"BeginDate", D(2027, 6, 1)}, {"OrderAmount", V(7)}});
    if (C.RoomServiceCovers)
      B.Row(B.RoomServices(), {{"Id", V(14)}, {"ServiceId", V(70)}, {"BeginDate", D(2027, 6, 1)}, {"EndDate", D(2027, 6, 7)}});
    B.Open();
    for (uint8_t Mode : {0, 1, 2}) {
      const auto R = Run(B, Mode, 4);
      ASSERT_EQ(R.size(), C.Texts.size()) << C.Name << " " << int(Mode);
      for (size_t I = 0; I < R.size(); ++I) {
        EXPECT_EQ(R[I].Kind, Mode == 0 ? 2 : 1) << C.Name;
        EXPECT_EQ(R[I].Text, C.Texts[I]) << C.Name;
        EXPECT_EQ(R[I].Values.at("OrderNumber"), "1520/1");
        const bool Packet = R[I].Values.count("AbodePacketId") > 0;
        EXPECT_EQ(R[I].Values.count("TouristName") > 0, Packet) << C.Name;
      }
    }
  }
  UnregisterVkcLookup("cdsServiceLookup");
  UnregisterVkcLookup("cdsServiceTypeLookup");
  UnregisterVkcLookup("cdsAbodePacketLookup");
}

// Code 48: a stored book that keeps an electronic voucher must have its number; the kind depends
// on the customer (a warning for agencies and corporate clients, critical otherwise).
TEST_F(OrderBookChecks, Code48ElectronicVoucherData) {
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, Variant>> Book;
    bool Hotel, Flight;
    bool Annulled;        // every order annulled (so is the book)
    const char* Voucher;  // nullptr: no voucher row
    int Kind;             // 0: no record
  };
  const Case Cases[] = {
      {"an agency's voucher without its number", {{"TouragencyId", V(5)}, {"IsEVoucher", Variant(true)}}, true, true, false, "",
       1},
      {"a corporate client's book without a voucher", {{"CorporativeClientId", V(5)}, {"IsEVoucher", Variant(true)}}, true, true,
       false, nullptr, 1},
      {"a private person's voucher without its number", {{"PersonId", V(5)}, {"IsEVoucher", Variant(true)}}, true, true, false, "", 2},
      {"no customer", {{"IsEVoucher", Variant(true)}}, true, true, false, nullptr, 2},
      {"a voucher with its number", {{"PersonId", V(5)}, {"IsEVoucher", Variant(true)}}, true, true, false, "ЭП-000127", 0},
      {"a book without a voucher flag", {{"PersonId", V(5)}}, true, true, false, nullptr, 0},
      {"an annulled book", {{"PersonId", V(5)}, {"IsEVoucher", Variant(true)}}, true, true, true, nullptr, 0},
      {"no transport order", {{"PersonId", V(5)}, {"IsEVoucher", Variant(true)}}, true, false, false, nullptr, 0},
      {"no hotel order", {{"PersonId", V(5)}, {"IsEVoucher", Variant(true)}}, false, true, false, nullptr, 0},
  };
  for (const Case& C : Cases) {
    TOrderBookFixture B(C.Book);
    // Orders are annulled with their only room or seat.
    if (C.Hotel) {
      B.Row(B.AbodeOrders(), {{"Id", V(10)}, {"OrderNumber", V(1)}});
      B.Row(B.Rooms(), {{"Id", V(11)}, {"AbodeOrderId", V(10)}, {"IsAvoided", Variant(C.Annulled)}});
    }
    if (C.Flight) {
      B.Row(B.TranspOrders(), {{"Id", V(20)}, {"OrderNumber", V(2)}});
      B.Row(B.Seats(), {{"Id", V(21)}, {"TranspOrderId", V(20)}, {"IsAvoided", Variant(C.Annulled)}});
    }
    if (C.Voucher) B.Row(B.Nested({dfnEVoucher}), {{"Id", V(1)}, {"EVoucherNumber", Variant(C.Voucher)}});
    B.Open();
    for (uint8_t Mode : {0, 1, 2}) {
      const auto R = Run(B, Mode, 48);
      ASSERT_EQ(R.size(), C.Kind ? 1u : 0u) << C.Name;
      if (R.empty()) continue;
      EXPECT_EQ(R[0].Kind, C.Kind) << C.Name;
      EXPECT_TRUE(R[0].Values.empty());
      EXPECT_EQ(R[0].Text, "В заявке не введены обязательные для заполнения данные Электронной путевки, требуемые для передачи в "
                           "ЕИС ЭП.");
    }
  }
}

// Whether a book needs an electronic voucher: a tourist stays in a hotel of a country and flies
// from or to a town of that country (the town's country by its geography branch).
TEST_F(OrderBookChecks, ElectronicVoucherRequiredByCountries) {
  // Geography: Russia (key 1) with Sochi (town 10, under a region), Turkey (key 2) with Antalya (town 20).
  TpulClientDataSet& Towns = Lookups->Make("Town", {"calcid", "calcparentid", "Id", "level"});
  const std::vector<std::vector<Variant>> Geography = {{V(1), Variant::Null(), V(1), V(1)}, {V(2), Variant::Null(), V(2), V(1)},
                                                       {V(3), V(1), V(7), V(2)},            {V(4), V(3), V(10), V(4)},
                                                       {V(5), V(2), V(20), V(4)},           {V(6), V(1), V(20), V(2)}};
  for (const auto& G : Geography) TTestLookups::Add(Towns, G);
  TTestLookups::Add(Lookups->Make("Hotel", {"Id", "TownId"}), {V(100), V(10)});
  struct Case {
    const char* Name;
    int32_t From, To;        // the flight's towns
    int32_t SeatTourist;     // the tourist on the flight
    bool RoomAnnulled;
    bool Required;
  };
  const Case Cases[] = {
      {"arrives in the hotel's country", 20, 10, 1, false, true},
      {"leaves from the hotel's country", 10, 20, 1, false, true},
      {"another tourist flies", 20, 10, 2, false, false},
      {"a flight abroad only", 20, 20, 1, false, false},
      {"the stay annulled", 20, 10, 1, true, false},
  };
  for (const Case& C : Cases) {
    TOrderBookFixture B({{"PersonId", V(5)}});
    B.Row(B.AbodeOrders(), {{"Id", V(10)}, {"OrderNumber", V(1)}, {"HotelId", V(100)}});
    B.Row(B.Rooms(), {{"Id", V(11)}, {"AbodeOrderId", V(10)}, {"IsAvoided", Variant(C.RoomAnnulled)}});
    B.Row(B.Places(), {{"Id", V(12)}, {"AbodeOrderRoomId", V(11)}, {"TouristId", V(1)}});
    B.Row(B.TranspOrders(), {{"Id", V(20)}, {"OrderNumber", V(2)}, {"DeparturePointId", V(C.From)}, {"ArrivalPointId", V(C.To)}});
    B.Row(B.Seats(), {{"Id", V(21)}, {"TranspOrderId", V(20)}, {"TouristId", V(C.SeatTourist)}});
    B.Open();
    auto Access = GetOrderBookDataFrameAccess(B.Tree);
    EXPECT_EQ(IsEVoucherRequired(*Access, *Lookups), C.Required) << C.Name;
  }
}

namespace {
// The tour services loader of a book: the reservation table it is given, and what it was asked.
class TFakeTourServices : public IvkoTourServicesLoad {
public:
  std::vector<TvkoTourReservationItem> Rows;
  int32_t Loads = 0, Periods = 0;
  uint8_t LoadMode = 0;
  Variant Tour, OrgId, CustomerKind;
  bool LoadForced = true, PeriodForced = true;
  bool Undescribed = false;  // the book has a place without its tourist
  bool LoadTourServices(uint8_t Mode, const Variant& TourId, const Variant& PartnerOrgId, const Variant&,
                        const Variant&, bool Force, const Variant& Kind) override {
    ++Loads;
    if (Undescribed) throw EvkoTourServicesBookNotDescribed("Место заказа проживания без туриста: запрос услуг не отправлен");
    LoadMode = Mode;
    Tour = TourId;
    OrgId = PartnerOrgId;
    CustomerKind = Kind;
    LoadForced = Force;
    return true;
  }
  void SetTourPeriod(const Variant&, const Variant&, bool Force) override {
    ++Periods;
    PeriodForced = Force;
  }
  void GetReservationTable(std::vector<TvkoTourReservationItem>& Result) override { Result = Rows; }
};
TvkoTourReservationItem Item(int32_t Id, bool IsOrder, int32_t Group, int32_t Point, int32_t Service, int32_t Tourist) {
  TvkoTourReservationItem R;
  R.Id = Id;
  R.IsOrder = IsOrder;
  R.GroupId = Group;
  R.TourPointId = Point;
  R.ServiceSetId = 7;
  R.ServiceId = Service;
  R.TouristId = Tourist;
  return R;
}
}  // namespace

// Code 9: a group of the reservation table without an ordered row is named once by its tour point;
// in a group with one, each tourist's unordered service is named once.
TEST_F(OrderBookChecks, Code9NecessaryTourServicesNotOrdered) {
  TpulClientDataSet Services, Types;
  for (TpulClientDataSet* D : {&Services, &Types}) {
    D->FieldDefs().Add("Id", ftInteger, 0);
    D->FieldDefs().Add("Name_MultiLanguage", ftString, 60);
    if (D == &Services) D->FieldDefs().Add("ServiceTypeId", ftInteger, 0);
    D->CreateDataSet();
  }
  TTestLookups::Add(Services, {V(70), Variant("Экскурсия по городу"), V(100)});
  TTestLookups::Add(Services, {V(71), Variant("Страховка"), Variant::Null()});
  TTestLookups::Add(Types, {V(100), Variant("Экскурсии")});
  RegisterVkcLookup("cdsServiceLookup", &Services);
  RegisterVkcLookup("cdsServiceTypeLookup", &Types);
  Lookups->AddTour(100, 1);
  Lookups->AddPoint(3, 100, true, false, Variant("Экскурсии в Сочи"));
  struct Case {
    const char* Name;
    std::vector<TvkoTourReservationItem> Rows;
    bool Dates;
    std::vector<std::string> Texts;
    std::vector<int32_t> WarningTypes;
  };
  const Case Cases[] = {
      {"nothing ordered: the group once, for its point",
       {Item(1, false, 1, 3, 70, 1), Item(2, false, 1, 3, 70, 2)},
       true,
       {"В пункте тура \"Экскурсии в Сочи\" не заказана обязательная услуга Экскурсии: Экскурсия по городу"},
       {2}},
      {"a group with an ordered row: each tourist left",
       {Item(1, true, 1, 3, 70, 1), Item(2, false, 1, 3, 70, 2)},
       true,
       {"Туристу Петров Пётр не заказана обязательная услуга Экскурсии: Экскурсия по городу"},
       {1}},
      {"two rows of one tourist and service in such a group: one record",
       {Item(1, true, 1, 3, 70, 1), Item(2, false, 1, 3, 70, 2), Item(3, false, 1, 3, 70, 2)},
       true,
       {"Туристу Петров Пётр не заказана обязательная услуга Экскурсии: Экскурсия по городу"},
       {1}},
      {"two groups: the unordered one by its point, a service without a type by its name",
       {Item(1, true, 1, 3, 70, 1), Item(2, true, 1, 3, 70, 2), Item(3, false, 2, 3, 71, 1)},
       true,
       {"В пункте тура \"Экскурсии в Сочи\" не заказана обязательная услуга Страховка"},
       {2}},
      {"everything ordered", {Item(1, true, 1, 3, 70, 1), Item(2, true, 1, 3, 70, 2)}, true, {}, {}},
      {"an empty table", {}, true, {}, {}},
      {"a book without its dates", {Item(1, false, 1, 3, 70, 1)}, false, {}, {}},
  };
  for (const Case& C : Cases) {
    for (uint8_t Mode : {0, 1, 2, 3}) {
      TFakeTourServices Load;
      Load.Rows = C.Rows;
      TOrderBookFixture B({{"TourId", V(100)}, {"TouragencyId", V(5)}, {"OrgId", V(8)},
                           {"BeginDate", C.Dates ? D(2027, 6, 1) : Variant::Null()},
                           {"EndDate", C.Dates ? D(2027, 6, 8) : Variant::Null()}});
      B.Tree->SetTourServicesLoad(&Load);
      B.Row(B.Tourists(), {{"Id", V(1)}, {"FullName_multilanguage", Variant("Иванов Иван")}});
      B.Row(B.Tourists(), {{"Id", V(2)}, {"FullName_multilanguage", Variant("Петров Пётр")}});
      B.Open();
      const auto R = Run(B, Mode, 9);
      const bool Runs = Mode == 1 || Mode == 2;
      ASSERT_EQ(R.size(), Runs ? C.Texts.size() : 0u) << C.Name << " mode " << int(Mode);
      for (size_t I = 0; I < R.size(); ++I) {
        EXPECT_EQ(R[I].Kind, 1) << C.Name;
        EXPECT_EQ(R[I].Text, C.Texts[I]) << C.Name;
        EXPECT_EQ(R[I].Values.at("WarningType"), std::to_string(C.WarningTypes[I])) << C.Name;
      }
      if (Runs && C.Dates) {
        // The tour's services of the book's customer, in the necessary-services mode, not forced.
        EXPECT_EQ(Load.Loads, 1) << C.Name;
        EXPECT_EQ(Load.LoadMode, 1);
        EXPECT_EQ(VarToIntOrZero(Load.Tour), 100);
        EXPECT_EQ(VarToIntOrZero(Load.CustomerKind), 1);
        EXPECT_FALSE(Load.LoadForced);
        EXPECT_EQ(Load.Periods, 1);
        EXPECT_FALSE(Load.PeriodForced);
      } else
        EXPECT_EQ(Load.Loads, 0) << C.Name << " mode " << int(Mode);
    }
  }
  UnregisterVkcLookup("cdsServiceLookup");
  UnregisterVkcLookup("cdsServiceTypeLookup");
}

// Code 9 of a book whose place still waits for its tourist: the server cannot be asked what the book
// needs, so the check reports nothing and the save's checks go on.
TEST_F(OrderBookChecks, Code9OfABookWithAPlaceWithoutItsTouristAsksNothing) {
  TFakeTourServices Load;
  Load.Rows = {Item(1, false, 1, 3, 70, 1)};
  Load.Undescribed = true;
  TOrderBookFixture B({{"TourId", V(100)}, {"TouragencyId", V(5)}, {"OrgId", V(8)}, {"BeginDate", D(2027, 6, 1)},
                       {"EndDate", D(2027, 6, 8)}});
  B.Tree->SetTourServicesLoad(&Load);
  B.Open();
  decltype(Run(B, 2, 9)) R;
  EXPECT_NO_THROW(R = Run(B, 2, 9));
  EXPECT_TRUE(R.empty());
  EXPECT_EQ(Load.Loads, 1);
  EXPECT_EQ(Load.Periods, 0);
}

namespace {
// A hotel set that requires meals and a packet over the whole stay (1.06.2027 14:00 to 8.06.2027
// 12:00): check-in at 14:00, check-out at 12:00 the same day; service 70 is a meal (type 101), 71
// a treatment (102).
class TNecessaryPeriodsSet : public TNecessarySet {
public:
  bool ServedOnArrival = false, ServedOnDeparture = false;
  bool Treatment = false;  // the set is a sanatorium's: treatment is necessary over the stay too
  void GetNecessaryData(double BeginDate, double EndDate, TNecessaryData& Data) override {
    Data = {};
    Data.Food.push_back({std::floor(BeginDate), std::floor(EndDate), BeginDate, EndDate});
    if (Treatment) Data.Treatment.push_back({std::floor(BeginDate), std::floor(EndDate), BeginDate, EndDate});
    Data.Packet.push_back({std::floor(BeginDate), std::floor(EndDate) - 1, BeginDate, EndDate});
  }
  Variant GetServiceTypeId(const Variant& ServiceId, const Variant&) override {
    const int32_t Id = VarToIntOrZero(ServiceId);
    return Id == 70 ? Variant(101) : Id == 71 ? Variant(102) : Variant::Null();
  }
  bool IsServedOnArrivalDay(const Variant&, double) override { return ServedOnArrival; }
  bool IsServedOnDepartureDay(const Variant&, double) override { return ServedOnDeparture; }
  double GetCheckInTime(double) override { return 14.0 / 24; }
  double GetCheckOutTime(double) override { return 12.0 / 24; }
};
Variant At(int32_t Year, int32_t Month, int32_t Day, int32_t Hour) {
  return Variant(TDateTime(D(Year, Month, Day).AsDateTime() + Hour / 24.0));
}
}  // namespace

// Code 3: the meal and packet periods a main place's room services, tourist services and packets
// leave uncovered, reported for the place's tourist.
TEST_F(OrderBookChecks, Code3NecessaryPeriodsNotCovered) {
  const std::string Meals = "В заказе №1520/1 для Иванов Иван должна быть заказана услуга типа питания на период с ";
  const std::string Packet = "В заказе №1520/1 для Иванов Иван должен быть заказан пакет с 01.06.2027 по 07.06.2027.";
  const std::string Cure = "В заказе №1520/1 для Иванов Иван должна быть заказана услуга типа лечение на период с ";
  struct TService {
    const char* Where;  // "room" or "place"
    int32_t ServiceId;
    Variant Begin, End;
  };
  struct Case {
    const char* Name;
    std::vector<TService> Services;
    bool PacketRow, ServedOnArrival, Main, Annulled;
    std::vector<std::string> Texts;
    bool ServedOnDeparture = false, Treatment = false;
    int32_t TouristType = 1;
  };
  const Case Cases[] = {
      {"nothing ordered", {}, false, false, true, false,
       {Meals + "01.06.2027 по 08.06.2027.", Packet}},
      // The main place adds the periods again: a period whose start a room's meal covered is back in
      // full for it, and only the place's own services cover it.
      {"a room meal over the stay, taken again for the main place", {{"room", 70, D(2027, 6, 1), D(2027, 6, 8)}}, true,
       false, true, false, {Meals + "01.06.2027 по 08.06.2027."}},
      {"a tourist's meal over the stay", {{"place", 70, D(2027, 6, 1), D(2027, 6, 8)}}, true, false, true, false, {}},
      {"a treatment covers no meals", {{"room", 71, D(2027, 6, 1), D(2027, 6, 8)}}, true, false, true, false,
       {Meals + "01.06.2027 по 08.06.2027."}},
      {"meals from the day after arrival, not served on it", {{"place", 70, D(2027, 6, 2), D(2027, 6, 8)}}, true, false,
       true, false, {}},
      {"meals from the day after arrival, served on it", {{"place", 70, D(2027, 6, 2), D(2027, 6, 8)}}, true, true,
       true, false, {Meals + "01.06.2027 по 02.06.2027."}},
      {"meals ending a day early", {{"place", 70, D(2027, 6, 1), D(2027, 6, 6)}}, true, false, true, false,
       {Meals + "06.06.2027 по 08.06.2027."}},
      {"no main place", {}, false, false, false, false, {}},
      {"an annulled room", {}, false, false, true, true, {}},
      // The last service day is the day before departure: the departure day is covered unless the
      // option serves the meal on it.
      {"meals to the day before departure, not served on it", {{"place", 70, D(2027, 6, 1), D(2027, 6, 7)}}, true, false,
       true, false, {}},
      {"meals to the day before departure, served on it", {{"place", 70, D(2027, 6, 1), D(2027, 6, 7)}}, true, false,
       true, false, {Meals + "07.06.2027 по 08.06.2027."}, true},
      // A service's span runs from its begin's check-in to its end's check-out.
      {"meals from a morning", {{"place", 70, At(2027, 6, 1, 10), At(2027, 6, 8, 9)}}, true, false, true, false,
       {Meals + "01.06.2027 по 01.06.2027."}},
      // A sanatorium's stay: the meals and the treatment each have their own list, meals reported first.
      {"treatment necessary, nothing ordered", {}, true, false, true, false,
       {Meals + "01.06.2027 по 08.06.2027.", Cure + "01.06.2027 по 08.06.2027."}, false, true},
      {"treatment necessary, treatment ordered", {{"place", 71, D(2027, 6, 1), D(2027, 6, 8)}}, true, false, true, false,
       {Meals + "01.06.2027 по 08.06.2027."}, false, true},
      {"treatment and meals ordered", {{"room", 71, D(2027, 6, 1), D(2027, 6, 8)}, {"place", 70, D(2027, 6, 1), D(2027, 6, 8)},
       {"place", 71, D(2027, 6, 1), D(2027, 6, 8)}}, true, false, true, false, {}, false, true},
      // A child without a place of its own is never reported.
      {"a child without a seat", {}, false, false, true, false, {}, false, false, 2},
  };
  for (const Case& C : Cases) {
    // Mode 0 twice: a save that does not touch the order, and one that makes its invoice.
    for (auto [Mode, Touched] : {std::pair<uint8_t, bool>{0, false}, {0, true}, {1, false}, {2, false}}) {
      TNecessaryPeriodsSet Set;
      Set.ServedOnArrival = C.ServedOnArrival;
      Set.ServedOnDeparture = C.ServedOnDeparture;
      Set.Treatment = C.Treatment;
      TOrderBookFixture B({{"TouragencyId", V(5)}});
      B.Tree->SetHotelSetLoad(&Set);
      B.Row(B.Tourists(), {{"Id", V(1)}, {"FullName_multilanguage", Variant("Иванов Иван")}});
      B.Row(B.AbodeOrders(), {{"Id", V(10)}, {"OrderNumber", V(1)}, {"HotelSetId", V(9)}, {"RoomCategoryId", V(3)},
                              {"BeginDate", At(2027, 6, 1, 14)}, {"EndDate", At(2027, 6, 8, 12)}, {"OrderAmount", V(7)}});
      B.Row(B.Rooms(), {{"Id", V(11)}, {"AbodeOrderId", V(10)}, {"RoomPlacingId", V(2)}, {"IsAvoided", Variant(C.Annulled)}});
      B.Row(B.Places(), {{"Id", V(12)}, {"AbodeOrderRoomId", V(11)}, {"AbodeOrderId", V(10)}, {"TouristId", V(1)},
                         {"TouristTypeId", V(C.TouristType)}, {"IsMain", Variant(C.Main)}});
      if (C.PacketRow)
        B.Row(B.Packets(), {{"Id", V(13)}, {"AbodePacketId", V(5)}, {"BeginDate", D(2027, 6, 1)}, {"OrderAmount", V(7)}});
      int32_t Id = 20;
      for (const TService& S : C.Services)
        B.Row(std::string(S.Where) == "room" ? B.RoomServices() : B.TouristServices(),
              {{"Id", V(Id++)}, {"ServiceId", V(S.ServiceId)}, {"BeginDate", S.Begin}, {"EndDate", S.End}});
      B.Open();
      if (Touched) B.Tree->InvoiceOperation().AddItem(1, 101, 10, ioMakeCustomer);
      const auto R = Run(B, Mode, 3);
      // A save skips the orders it does not touch; what it touches it reports as warnings.
      const size_t Expected = Mode == 0 && !Touched ? 0u : C.Texts.size();
      ASSERT_EQ(R.size(), Expected) << C.Name << " mode " << int(Mode);
      for (size_t I = 0; I < R.size(); ++I) {
        EXPECT_EQ(R[I].Kind, Mode == 0 ? 2 : 1) << C.Name;
        EXPECT_EQ(R[I].Text, C.Texts[I]) << C.Name;
        EXPECT_EQ(R[I].Values.at("OrderNumber"), "1520/1");
      }
    }
  }
}

TEST(OrderBookCheckTexts, NecessaryPeriodOfAnUnknownKindGivesNoText) {
  InitializeOrderBookVerify();
  struct Case {
    int32_t Type;
    std::string Text;
  };
  const Case Cases[] = {
      {98, "В заказе №7/1 для Иванов должен быть заказан пакет с 01.06.2027 по 07.06.2027."},
      {101, "В заказе №7/1 для Иванов должна быть заказана услуга типа питания на период с 01.06.2027 по 07.06.2027."},
      {102, "В заказе №7/1 для Иванов должна быть заказана услуга типа лечение на период с 01.06.2027 по 07.06.2027."},
      {99, ""},
  };
  for (const Case& C : Cases) {
    TvkcProtocol P;
    TvkoOrderAbodeOrderNotExactNecessaryCheck Check;
    TvkcProtocolRecord* R = P.AddRecord(1, &Check);
    R->SetValue("OrderNumber", Variant("7/1"));
    R->SetValue("TouristName", Variant("Иванов"));
    R->SetValue("NecessaryServiceType", Variant(C.Type));
    R->SetValue("BeginDate", D(2027, 6, 1));
    R->SetValue("EndDate", D(2027, 6, 7));
    std::string Text = "x";
    R->GetText("RU", Text);
    EXPECT_EQ(Text, C.Text) << C.Type;
  }
  FinalizeOrderBookVerify();
}

// Code 16: an order that needs a confirmation and has none is an error of a save that makes a
// document for it, else a warning.
TEST_F(OrderBookChecks, Code16UnconfirmedOrders) {
  TOrderBookFixture B({{"TouragencyId", V(5)}});
  struct Order {
    int32_t Number;
    Variant Confirmed;  // of its only tourist (Null: nothing to confirm)
    bool Avoided;
  };
  // Order 3's only tourist is annulled: nothing of it is left to confirm.
  const Order Orders[] = {{1, Variant(false), false}, {2, Variant(true), false}, {3, Variant(false), true}, {4, Null(), false},
                          {5, Variant(false), false}};
  for (const Order& O : Orders) {
    B.Row(B.TransferOrders(), {{"Id", V(20 + O.Number)}, {"OrderNumber", V(O.Number)}});
    B.Row(B.TransferTourists(), {{"Id", V(30 + O.Number)}, {"TouristId", V(1)}, {"IsConfirmed", O.Confirmed},
                                 {"IsAvoided", Variant(O.Avoided)}});
  }
  B.Open();
  // The save makes the customer's invoice of order 5.
  B.Tree->InvoiceOperation().AddItem(5, 103, 25, ioMakeCustomer);
  const auto R = Run(B, 0, 16);
  ASSERT_EQ(NumbersOf(R), (std::vector<std::string>{"1520/1", "1520/5"}));
  EXPECT_EQ(R[0].Kind, 1);
  EXPECT_EQ(R[1].Kind, 3);
  if (!R.empty()) {
    EXPECT_EQ(R[0].Text, "Заказ №1520/1 не подтвержден");
  }
  // Only a save checks it, and only with a customer.
  EXPECT_TRUE(Run(B, 1, 16).empty());
  TOrderBookFixture NoCustomer;
  NoCustomer.Row(NoCustomer.TransferOrders(), {{"Id", V(21)}, {"OrderNumber", V(1)}});
  NoCustomer.Row(NoCustomer.TransferTourists(), {{"Id", V(31)}, {"TouristId", V(1)}, {"IsConfirmed", Variant(false)}});
  NoCustomer.Open();
  EXPECT_TRUE(Run(NoCustomer, 0, 16).empty());
}

// Code 23: a service order with a service of type 103 needs the birth dates of its tourists: one
// record per order, however many lack it; annulled tourists and other services do not count.
TEST_F(OrderBookChecks, Code23MissingBirthDates) {
  // Service 70 is of type 103, service 71 of type 101.
  TpulClientDataSet Services;
  // The key of the reference, as the server's packets flag it.
  Services.FieldDefs().Add("Id", ftInteger, 0).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Services.FieldDefs().Add("ShortName", ftString, 20);
  Services.FieldDefs().Add("Name_MultiLanguage", ftString, 60);
  Services.FieldDefs().Add("ServiceTypeId", ftInteger, 0);
  Services.FieldDefs().Add("ServiceMethod", ftInteger, 0);
  Services.FieldDefs().Add("IsIndividual", ftBoolean, 0);
  Services.CreateDataSet();
  TTestLookups::Add(Services, {V(70), Variant("Виза"), Variant("Виза"), V(103), V(1), Variant(true)});
  TTestLookups::Add(Services, {V(71), Variant("Завтрак"), Variant("Завтрак"), V(101), V(2), Variant(false)});
  RegisterVkcLookup("cdsServiceLookup", &Services);
  auto& Own = Lookups->Make("Service", {"Id", "ServiceTypeId"});
  TTestLookups::Add(Own, {V(70), V(103)});
  TTestLookups::Add(Own, {V(71), V(101)});
  TOrderBookFixture B({{"TouragencyId", V(5)}});
  B.Row(B.Tourists(), {{"Id", V(1)}, {"FullName_multilanguage", Variant("Иванов Иван")}});
  B.Row(B.Tourists(), {{"Id", V(2)}, {"FullName_multilanguage", Variant("Петров Пётр")}, {"BirthDate", D(1980, 1, 1)}});
  B.Row(B.Tourists(), {{"Id", V(3)}, {"FullName_multilanguage", Variant("Сидоров Семён")}});
  struct Order {
    int32_t Number, Service;
    std::vector<std::pair<int32_t, bool>> Tourists;  // tourist, annulled
  };
  const Order Orders[] = {
      {1, 70, {{1, false}, {3, false}}},  // two without a date: one record
      {2, 70, {{2, false}}},              // the date is there
      {3, 71, {{1, false}}},              // a service that needs no date
      {4, 70, {{1, true}, {2, false}}},   // the tourist without one is annulled
  };
  int32_t Id = 100;
  for (const Order& O : Orders) {
    B.Row(B.ServiceOrders(), {{"Id", V(O.Number * 10)}, {"OrderNumber", V(O.Number)}});
    B.Row(B.Services(), {{"Id", V(++Id)}, {"ServiceId", V(O.Service)}});
    for (auto [Tourist, Avoided] : O.Tourists)
      B.Row(B.ServiceTourists(), {{"Id", V(++Id)}, {"TouristId", V(Tourist)}, {"IsAvoided", Variant(Avoided)}});
  }
  B.Open();
  for (auto [Mode, Kind] : {std::pair<uint8_t, uint8_t>{0, 3}, {1, 1}, {2, 1}}) {
    const auto R = Run(B, Mode, 23);
    ASSERT_EQ(NumbersOf(R), (std::vector<std::string>{"1520/1"})) << int(Mode);
    EXPECT_EQ(R[0].Kind, Kind) << int(Mode);
    EXPECT_EQ(R[0].Text, "Не заполнена дата рождения туриста, участвующего в заказе дополнительных услуг №1520/1");
  }
  EXPECT_TRUE(Run(B, 3, 23).empty());
  UnregisterVkcLookup("cdsServiceLookup");
}

// Code 49: an order of payment scheme 3 whose service is over (an empty end counts as long over)
// needs a commission refund invoice of scheme 3.
TEST_F(OrderBookChecks, Code49CommissionRefundInvoiceMissing) {
  // Today is 15 June 2026.
  struct Order {
    int32_t Number, Scheme;
    Variant End;
    bool Refund;  // a commission refund invoice exists
  };
  const Order Orders[] = {
      {1, 3, D(2026, 6, 10), false},  // over
      {2, 3, D(2026, 6, 20), false},  // not yet over
      {3, 3, Null(), false},          // no end
      {4, 1, D(2026, 6, 10), false},  // another scheme
      {5, 3, D(2026, 6, 10), true},   // refunded
      {6, 3, D(2026, 6, 15), false},  // ends today
  };
  TOrderBookFixture B({{"TouragencyId", V(5)}, {"Status", V(3)}});
  for (const Order& O : Orders) {
    B.Row(B.TransferOrders(), {{"Id", V(20 + O.Number)}, {"OrderNumber", V(O.Number)}, {"TourPointId", V(5)},
                               {"SupplierPaymentScheme", V(O.Scheme)}, {"DepartureDateTime", O.End}});
    if (O.Refund)
      B.Row(B.SupplierInvoices(), {{"Id", V(O.Number)}, {"DocNumber", V(70 + O.Number)}, {"OrderNumber", V(O.Number)},
                                   {"DocumentStatus", V(2)}, {"SupplierPaymentScheme", V(3)}});
  }
  B.Open();
  for (uint8_t Mode : {0, 1, 2}) {
    const auto R = Run(B, Mode, 49);
    EXPECT_EQ(NumbersOf(R), (std::vector<std::string>{"1520/1", "1520/3"})) << int(Mode);
    if (!R.empty()) {
      EXPECT_EQ(R[0].Kind, 1);
      EXPECT_EQ(R[0].Text, "Для заказа №1520/1 не выставлен счет поставщику на возврат комиссии");
    }
  }
}

// Codes 17 and 18: an order of a tour point whose customer (17) or supplier (18) invoice is due
// and missing. The invoice states come from the book's all-orders summary, as the editor computes
// them: each order's state is checked first, so the table says why an order is or is not reported.
TEST_F(OrderBookChecks, Code17And18InvoicesMissing) {
  // An order's states come from its only tourist: annulled, and its confirmation (Null: none needed).
  struct Order {
    const char* Name;
    int32_t Number;
    Variant TourPoint, Supplier;
    bool Avoided, Sent;
    Variant Confirmed;
    bool CustomerInvoice, SupplierInvoice;  // a document of the order exists
    int32_t CustomerState, SupplierState;   // what the summary says
  };
  const Variant TP = V(5), Sup = V(42);
  const Order Orders[] = {
      {"no invoice", 1, TP, Sup, false, false, Null(), false, false, 2, 2},
      {"no tour point", 2, Null(), Sup, false, false, Null(), false, false, 2, 2},
      {"both invoiced", 3, TP, Sup, false, false, Null(), true, true, 3, 3},
      {"no supplier", 4, TP, Null(), false, false, Null(), false, false, 2, 1},
      // Annulled with a penalty on both sides: it still owes both invoices.
      {"annulled with penalties", 5, TP, Sup, true, false, Null(), false, false, 2, 2},
      {"sent, no confirmation needed", 6, TP, Sup, false, true, Null(), false, false, 2, 2},
      {"sent, not yet confirmed", 7, TP, Sup, false, true, Variant(false), false, false, 2, 2},
      {"sent and confirmed", 8, TP, Sup, false, true, Variant(true), false, false, 2, 2},
      {"touched by the save", 9, TP, Sup, false, false, Null(), false, false, 2, 2},
  };
  struct Case {
    int32_t Status;  // of the book
    uint8_t Mode;
    bool Agency;  // the agency edition
    std::vector<std::string> Customer, Supplier;
  };
  // Every order in state 2 with a tour point, and those a save leaves (it makes order 9's documents).
  const std::vector<std::string> Customer = {"1520/1", "1520/4", "1520/5", "1520/6", "1520/7", "1520/8", "1520/9"};
  const std::vector<std::string> CustomerSaved = {"1520/1", "1520/4", "1520/5", "1520/6", "1520/7", "1520/8"};
  const std::vector<std::string> Supplier = {"1520/1", "1520/5", "1520/6", "1520/7", "1520/8", "1520/9"};
  const std::vector<std::string> SupplierSaved = {"1520/1", "1520/5", "1520/6", "1520/7", "1520/8"};
  const Case Cases[] = {
      // A status that owes the supplier invoices.
      {3, 1, false, Customer, Supplier},
      {3, 2, false, Customer, Supplier},
      {3, 0, false, CustomerSaved, SupplierSaved},
      {3, 3, false, {}, {}},
      // Another status: only what was sent to the supplier (and confirmed, where that is needed).
      {5, 1, false, Customer, {"1520/6", "1520/8"}},
      // A book still in its first status owes no customer invoice.
      {1, 1, false, {}, {"1520/6", "1520/8"}},
      // The agency edition never looks at the supplier's invoices.
      {3, 1, true, Customer, {}},
  };
  for (const Case& C : Cases) {
    TOrderBookFixture B({{"TouragencyId", V(7)}, {"Status", V(C.Status)}});
    int32_t Id = 100;
    for (const Order& O : Orders) {
      B.Row(B.TransferOrders(), {{"Id", V(20 + O.Number)}, {"OrderNumber", V(O.Number)}, {"TourPointId", O.TourPoint},
                                 {"SupplierId", O.Supplier}, {"SentToSupplier", Variant(O.Sent)}});
      B.Row(B.TransferTourists(), {{"Id", V(30 + O.Number)}, {"TouristId", V(1)}, {"IsAvoided", Variant(O.Avoided)},
                                   {"IsConfirmed", O.Confirmed},
                                   {"CustomerPenaltySum", O.Avoided ? Money(10) : Null()},
                                   {"SupplierPenaltySum", O.Avoided ? Money(8) : Null()}});
      if (O.CustomerInvoice) {
        B.Row(B.Documents(), {{"Id", V(++Id)}, {"DocNumber", V(Id)}, {"DocumentType", V(1)}, {"DocumentStatus", V(2)}});
        B.Row(B.DocumentItems(), {{"Id", V(++Id)}, {"OrderNumber", V(O.Number)}, {"OrderType", V(103)}});
      }
      if (O.SupplierInvoice)
        B.Row(B.SupplierInvoices(), {{"Id", V(++Id)}, {"DocNumber", V(Id)}, {"OrderNumber", V(O.Number)},
                                     {"DocumentStatus", V(2)}, {"SupplierPaymentScheme", V(1)}});
    }
    B.Open();
    ApplicationEnvironmentKindHook() = [&] { return C.Agency ? 1 : 0; };
    // The save makes the customer's invoice of order 9.
    B.Tree->InvoiceOperation().AddItem(9, 103, 29, ioMakeCustomer);
    // The states the checks read.
    auto Access = GetOrderBookDataFrameAccess(B.Tree);
    TDataSet& Summary = *Access->GetAllOrderDataFrame()->GetDataSet();
    for (const Order& O : Orders) {
      ASSERT_TRUE(Summary.Locate("OrderNumber", V(O.Number), 0)) << O.Name;
      EXPECT_EQ(VarToIntOrZero(Summary.FieldByName("CustomerInvoiceStatus")->Value()), O.CustomerState) << O.Name;
      EXPECT_EQ(VarToIntOrZero(Summary.FieldByName("SupplierInvoiceStatus")->Value()), O.SupplierState) << O.Name;
    }
    const std::string Name = "status " + std::to_string(C.Status) + " mode " + std::to_string(C.Mode) + (C.Agency ? " agency" : "");
    const auto Customer = Run(B, C.Mode, 17);
    EXPECT_EQ(NumbersOf(Customer), C.Customer) << Name;
    for (const TRun& R : Customer) {
      EXPECT_EQ(R.Kind, 1) << Name;
      EXPECT_EQ(R.Text, "Для заказа №" + R.Values.at("OrderNumber") + " не выставлен счет") << Name;
    }
    const auto Supplier = Run(B, C.Mode, 18);
    EXPECT_EQ(NumbersOf(Supplier), C.Supplier) << Name;
    for (const TRun& R : Supplier) {
      EXPECT_EQ(R.Kind, 1) << Name;
      EXPECT_EQ(R.Text, "Для заказа №" + R.Values.at("OrderNumber") + " не выставлен счет поставщику") << Name;
    }
  }
}
