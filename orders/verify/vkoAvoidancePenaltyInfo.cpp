/*
 * Serialises the penalty rows of a dataset into a binary string. One pass decides for each row,
 * for the supplier and the customer separately, whether a penalty goes out, appends a record when
 * at least one does, and collects the order numbers on the side. The length at the front can only
 * be filled in after the last record, so the order numbers are appended after that and stay
 * outside it.
 */
#include "orders/verify/vkoAvoidancePenaltyInfo.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcMoneyValues.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {
void Put32(std::string& S, int32_t V) {
  for (int I = 0; I < 4; ++I) S.push_back(static_cast<char>((static_cast<uint32_t>(V) >> (8 * I)) & 0xFF));
}
void Put64(std::string& S, int64_t V) {
  for (int I = 0; I < 8; ++I) S.push_back(static_cast<char>((static_cast<uint64_t>(V) >> (8 * I)) & 0xFF));
}
// Scales to four decimals and drops the sign: -12.5 gives 125000, an empty value gives 0.
int64_t Fixed(const Variant& Amount) {
  if (VarIsEmptyValue(Amount)) return 0;
  return static_cast<int64_t>(std::llround(std::fabs(VarToFloatDef(Amount, 0)) * 10000.0));
}

struct TPart {
  bool Present = false;
  int64_t Amount = 0;
  int32_t CurrencyId = 0;
};

// The calculated value, the value the user left, the server's sum and currency.
TPart PenaltyPart(const Variant& Calculated, const Variant& Real, const Variant& Sum, const Variant& CurrencyId) {
  TPart P;
  // Money values compare as their packet texts.
  const bool Same = VarIsEmptyValue(Calculated) ? VarIsEmptyValue(Real) : !VarIsEmptyValue(Real) && VarToStr(Calculated) == VarToStr(Real);
  if (Same) {
    if (!VarIsEmptyValue(Sum) && VarToFloatDef(Sum, 0) > 0) {
      P.Present = true;
      P.Amount = Fixed(Sum);
      P.CurrencyId = VarToIntOrZero(CurrencyId);
    }
    return P;
  }
  // A changed value is sent even when it was cleared: an empty Real leaves amount 0 and currency 0
  // with the part present, which tells a removed penalty from one that is not sent.
  P.Present = true;
  if (!VarIsEmptyValue(Real)) {
    Variant Amount, Currency;
    GetMoneyValueAbsolute(Real, Amount, Currency);
    P.Amount = Fixed(Amount);
    P.CurrencyId = VarToIntOrZero(Currency);
  }
  return P;
}
}  // namespace

std::string BuildAvoidancePenaltyInfo(TDataSet& Rows) {
  std::string S;
  // Four bytes held for the length, overwritten below; they count towards it, so without records
  // the length is 4.
  Put32(S, 0);
  std::vector<int32_t> Orders;
  if (Rows.Active())
    for (Rows.First(); !Rows.Eof(); Rows.Next()) {
      auto F = [&](const char* Name) { return FieldValueOrNull(Rows, Name); };
      const int32_t OrderNumber = VarToIntOrZero(F(BookField::OrderNumber));
      const TPart Supplier = PenaltyPart(F("SupplierValue"), F("RealSupplierValue"), F(BookField::SupplierPenaltySum),
                                         F(BookField::SupplierPenaltyCurrencyId));
      const TPart Customer = PenaltyPart(F("CustomerValue"), F("RealCustomerValue"), F(BookField::CustomerPenaltySum),
                                         F(BookField::CustomerPenaltyCurrencyId));
      if (Supplier.Present || Customer.Present) {
        Put32(S, OrderNumber);
        S.push_back(static_cast<char>((Supplier.Present ? 1 : 0) | (Customer.Present ? 2 : 0)));
        for (const TPart* P : {&Supplier, &Customer})
          if (P->Present) {
            Put64(S, P->Amount);
            Put32(S, P->CurrencyId);
          }
        for (const char* Ref : {"ReferenceId1", "ReferenceId2", "ReferenceId3"}) Put32(S, VarToIntOrZero(F(Ref)));
      }
      // Runs for rows without a penalty record too. Numbers of 0 or less, as from an empty field,
      // are left out.
      if (OrderNumber > 0 && std::find(Orders.begin(), Orders.end(), OrderNumber) == Orders.end()) Orders.push_back(OrderNumber);
    }
  const int32_t Length = static_cast<int32_t>(S.size());
  for (int I = 0; I < 4; ++I) S[static_cast<size_t>(I)] = static_cast<char>((static_cast<uint32_t>(Length) >> (8 * I)) & 0xFF);
  for (int32_t N : Orders) Put32(S, N);
  return S;
}
