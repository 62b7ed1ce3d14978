// The penalty info bytes of an order book annulment, byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "orders/verify/vkoAvoidancePenaltyInfo.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcMoneyValues.h"

namespace {

// An in-memory penalty table for the tests. The constructor fixes the fields, Add posts one row at
// a time, and the tests hand D itself to BuildAvoidancePenaltyInfo or edit its current row between
// two builds.
class TPenaltyRows {
public:
  TpulClientDataSet D;
  TPenaltyRows() {
    // Add leaves OrderType, ReferenceId2 and ReferenceId3 unset. The expected records carry 0 for
    // the two references, so null must come out as 0.
    for (const char* N : {"OrderNumber", "OrderType", "ReferenceId1", "ReferenceId2", "ReferenceId3",
                          "SupplierPenaltyCurrencyId", "CustomerPenaltyCurrencyId"})
      D.FieldDefs().Add(N, ftInteger, 0);
    for (const char* N : {"SupplierPenaltySum", "CustomerPenaltySum"}) D.FieldDefs().Add(N, ftCurrency, 0);
    // Each side has two packets, the calculated value and the Real one that stands now. A
    // difference between them is what marks a changed penalty.
    for (const char* N : {"SupplierValue", "RealSupplierValue", "CustomerValue", "RealCustomerValue"})
      D.FieldDefs().Add(N, ftBlob, 0);
    D.CreateDataSet();
  }
  // A row whose penalties stay as calculated (the sums given; Null for none).
  void Add(int32_t Order, const Variant& Supplier, const Variant& Customer, int32_t Ref1 = 0) {
    D.Append();
    D.FieldByName("OrderNumber")->SetAsInteger(Order);
    D.FieldByName("ReferenceId1")->SetAsInteger(Ref1);
    auto Set = [&](const char* Sum, const char* Cur, const char* Value, const char* Real, const Variant& Amount) {
      // A null amount leaves sum, currency and both packets null, which is how a row has no
      // penalty on that side. An amount of 0 is not null and gets its packets.
      if (Amount.IsNull()) return;
      D.FieldByName(Sum)->SetValue(Amount);
      D.FieldByName(Cur)->SetAsInteger(643);
      // One packet goes into both fields, so the row starts out unchanged.
      const Variant Packet = BuildAbsoluteMoneyValuePacket(Amount, Variant(643));
      D.FieldByName(Value)->SetValue(Packet);
      D.FieldByName(Real)->SetValue(Packet);
    };
    Set("SupplierPenaltySum", "SupplierPenaltyCurrencyId", "SupplierValue", "RealSupplierValue", Supplier);
    Set("CustomerPenaltySum", "CustomerPenaltyCurrencyId", "CustomerValue", "RealCustomerValue", Customer);
    D.Post();
  }
};

// Four bytes, lowest first: 643 is 0x0283 and gives 83 02 00 00. The unsigned cast keeps the shift
// free of sign bits.
std::string I32(int32_t V) {
  std::string S;
  for (int I = 0; I < 4; ++I) S.push_back(static_cast<char>((static_cast<uint32_t>(V) >> (8 * I)) & 0xFF));
  return S;
}
// The same order over eight bytes, used for amounts: 1205000 is 0x126308 and gives 08 63 12, then
// five zero bytes.
std::string I64(int64_t V) {
  std::string S;
  for (int I = 0; I < 8; ++I) S.push_back(static_cast<char>((static_cast<uint64_t>(V) >> (8 * I)) & 0xFF));
  return S;
}

}  // namespace

// Two rows of order 5 with a customer penalty each and one row of order 6 without any penalty:
// two records and the order list 5, 6.
TEST(AvoidancePenaltyInfo, RecordsAndTheOrderList) {
  TPenaltyRows R;
  R.Add(5, Variant::Null(), Variant(Currency::FromDouble(120.5)), 11);
  R.Add(5, Variant::Null(), Variant(Currency::FromDouble(30)), 12);
  R.Add(6, Variant::Null(), Variant::Null());
  // A record is order, part byte (1 supplier, 2 customer), amount times 10000, currency and three
  // references: 4 + 1 + 8 + 4 + 12 = 29 bytes. So 120.5 is written as 1205000.
  const std::string Record1 = I32(5) + std::string(1, '\x02') + I64(1205000) + I32(643) + I32(11) + I32(0) + I32(0);
  const std::string Record2 = I32(5) + std::string(1, '\x02') + I64(300000) + I32(643) + I32(12) + I32(0) + I32(0);
  // The leading length counts its own four bytes: 4 + 2 * 29 = 62. The order list follows outside
  // that length and names order 5 once, though it has two rows.
  const std::string Expected = I32(4 + 2 * 29) + Record1 + Record2 + I32(5) + I32(6);
  EXPECT_EQ(BuildAvoidancePenaltyInfo(R.D), Expected);
}

// A supplier sum of 0 left as calculated writes no part; one the user nulled writes amount 0.
TEST(AvoidancePenaltyInfo, ChangedPenaltiesAreWrittenAsTheyStand) {
  TPenaltyRows R;
  R.Add(7, Variant(Currency::FromDouble(0)), Variant::Null());
  // No record, so the length is just 4, yet order 7 is still listed.
  EXPECT_EQ(BuildAvoidancePenaltyInfo(R.D), I32(4) + I32(7));
  R.D.Edit();
  // SupplierValue keeps its packet, so the two now differ and a record appears. With no Real
  // packet to read, its amount and currency are both 0.
  R.D.FieldByName("RealSupplierValue")->Clear();
  R.D.Post();
  EXPECT_EQ(BuildAvoidancePenaltyInfo(R.D),
            I32(4 + 29) + I32(7) + std::string(1, '\x01') + I64(0) + I32(0) + I32(0) + I32(0) + I32(0) + I32(7));
  R.D.Edit();
  // The sum field still holds 0 and its currency 643; the expected 152500 and 978 can come only
  // from the Real packet.
  R.D.FieldByName("RealSupplierValue")->SetValue(BuildAbsoluteMoneyValuePacket(Variant(15.25), Variant(978)));
  R.D.Post();
  EXPECT_EQ(BuildAvoidancePenaltyInfo(R.D),
            I32(4 + 29) + I32(7) + std::string(1, '\x01') + I64(152500) + I32(978) + I32(0) + I32(0) + I32(0) + I32(7));
}
