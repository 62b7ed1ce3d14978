// An invoice bills an order at the price the book's calculation gives it: the client's total of a
// book (call 318 over the order's lines, as its totals page asks it) and the invoice a save then
// makes agree, the price list's discount taken off both, and a cost typed by hand in another
// currency billed at its value in the book's currency.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "appserver/tests/TestCalcLines.h"
#include "appserver/tests/TestUsers.h"
#include "clientdata/pulDBClient.h"
#include "protocol/protOrderBook.h"
#include "runtime/pulVariants.h"

namespace {

const char* const InvoiceOperationsKey = "{9A0D00CC-C2A5-4AB0-B52F-1A9D6D5CB3BD}";

// A book dataset whose save carries extra values.
class TInvoicedBook : public TCardDataSet {
public:
  std::vector<std::pair<std::string, Variant>> Extra;
  void WrapOwnerData(Variant& OwnerData) override {
    for (const auto& [Key, Value] : Extra) AddNamedValue(OwnerData, Key, Value);
    TCardDataSet::WrapOwnerData(OwnerData);
  }
};

// A hotel place's line as the client sends it: its room (the group), and the room's cost where the
// room is priced by hand (the calculation flag set).
std::string PlaceLine(int32_t Number, int32_t Room, bool ByHand, Currency Cost, int32_t CostCurrency) {
  std::string B = CalcLine(Number, 46539, 46545, 1, 1, 0);
  auto Int = [&B](size_t At, int32_t V) { std::memcpy(B.data() + At, &V, 4); };
  Int(4, Room);
  Int(44, ByHand ? 1 : 0);
  std::memcpy(B.data() + 168, &Cost.Value, 8);
  Int(176, CostCurrency);
  return B;
}

}  // namespace

TEST(InvoicePrice, TheInvoiceBillsWhatTheBooksTotalShows) {
  TFrontServer local("invoice_price");
  auto& db = local.Server->Database();
  struct Case {
    const char* What;
    const char* Setup;
    bool ByHand;
    Currency Cost;
    int32_t CostCurrency;
    Currency Worth, Discount;  // what both sides answer, in roubles
  };
  // Book 1520 (roubles, exchange rule 1, the price list's 5 % discount): its stay of seven nights
  // at hotel 1 for two places.
  const Case cases[] = {
      {"two places of the price list", "UPDATE vko_abodeorder SET HotelQuotaId = 7 WHERE Id = 1", false, Currency(), 0,
       Currency::FromInt(75600), Currency::FromInt(3780)},
      // No quota: the room's own cost, typed in euros (98.50 roubles each), once for the room.
      {"a room typed by hand in euros",
       "UPDATE vko_abodeorder SET HotelQuotaId = NULL WHERE Id = 1; UPDATE vko_abodeorderroom SET Cost = 500, "
       "CostCurrencyId = 2 WHERE Id = 1",
       true, Currency::FromInt(500), 2, Currency::FromInt(49250), Currency::FromDouble(2462.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::string setup = c.Setup;
    for (size_t at = 0; !setup.empty();) {
      at = setup.find("; ");
      db.Execute(setup.substr(0, at));
      setup = at == std::string::npos ? std::string() : setup.substr(at + 2);
    }
    for (const char* alias : {"agency", "manager"}) {
      TFrontUser user(local, alias);
      // The book's total as the client's totals page asks it.
      std::vector<Variant> slots(27);
      slots[0] = Variant(1);
      slots[3] = Variant(101);
      slots[7] = Variant(2);
      slots[18] = Variant(1);
      slots[19] = Variant(1);
      const std::string lines = PlaceLine(0, 1, c.ByHand, c.Cost, c.CostCurrency) + PlaceLine(1, 1, c.ByHand, c.Cost, c.CostCurrency);
      slots[11] = BufferToVarByteArray(lines.data(), lines.size());
      user.CallModule(protOrderBook::Module, protOrderBook::CalculatePrices.DispID, {VarArrayOf({VarArrayOf(slots)}), Variant(0), Variant()},
                      {3});
      TpulClientDataSet totals;
      totals.SetData(VarArrayGet(user.Answer.at(3), {0}));
      totals.Open();
      ASSERT_EQ(totals.RecordCount(), 1) << alias;
      EXPECT_EQ(totals.FieldByName("CurrencyId")->AsInteger(), 1) << alias;
      EXPECT_EQ(totals.FieldByName("Cost")->AsCurrency(), c.Worth) << alias;
      EXPECT_EQ(totals.FieldByName("DiscountTariffValue")->AsCurrency(), c.Discount) << alias;
      // The save that invoices the order.
      const std::string outcome = ServerErrorOf([&] {
        TInvoicedBook book;
        book.Link = user.Link;
        book.SetAppServer(user.Client.Broker.GetServer());
        book.SetProviderName("vko_OrderBook_Edit");
        book.Params().CreateParam(ftInteger, "Id", ptInput).SetValue(Variant(1));
        book.Open();
        const Variant none = Variant::Null();
        book.Extra = {{InvoiceOperationsKey, VarArrayOf({Variant(true), IntegerArrayToVarByteArray({1520, 1, 1}), none, none,
                                                          none, none, none, Variant(std::string())})}};
        book.Edit();
        book.FieldByName("Note")->SetValue(Variant(std::string("Счет по расчету ") + alias));
        book.Post();
        if (book.ApplyUpdates(0) != 0) throw std::runtime_error("not saved");
      });
      ASSERT_EQ(outcome, "") << alias;
      const auto invoice = db.Query(
          "SELECT d.Total, i.Worth, COALESCE(i.Discount, 0), d.CurrencyId FROM vko_basedocument d JOIN vko_basedocumentitem i "
          "ON i.BaseDocumentId = d.Id AND i.BaseDocumentItemId IS NULL WHERE d.OrderBookId = 1 ORDER BY d.Id DESC LIMIT 1");
      ASSERT_EQ(invoice.Rows.size(), 1u) << alias;
      EXPECT_EQ(invoice.Rows[0][0].AsCurrency(), c.Worth - c.Discount) << alias;
      EXPECT_EQ(invoice.Rows[0][1].AsCurrency(), c.Worth) << alias;
      EXPECT_EQ(invoice.Rows[0][2].AsCurrency(), c.Discount) << alias;
      EXPECT_EQ(invoice.Rows[0][3].AsInt64(), 1) << alias;
    }
  }
}
