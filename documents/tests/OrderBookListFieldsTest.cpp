// The order book list's computed columns, row by row: confirmation (2 shows nothing), the
// customer of the row, the Internet mark, the contract marks and the hotels' names.
#include <gtest/gtest.h>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"
#include "documents/vkoOrderBookListFields.h"

namespace {

// Holds one source row in memory. The fields are declared before CreateDataSet, which opens the
// set empty, so the test can append its own row. Columns that no case writes, such as HotelList or
// HasNonStPrice, stay null during the calculation.
struct TListRow {
  TpulClientDataSet D;
  TListRow() {
    for (const char* Name : {"IsConfirmed", "SubagencyId", "TouragencyId", "CorporativeClientId", "CreatorEmployeeId"})
      D.FieldDefs().Add(Name, ftInteger);
    for (const char* Name : {"IsOnContract", "HasNonStService", "HasNonStPrice", "HasNonStRoomPlacing"})
      D.FieldDefs().Add(Name, ftBoolean);
    D.FieldDefs().Add("HotelList", ftString, 100);
    D.CreateDataSet();
  }
};

}  // namespace

TEST(OrderBookListFields, EachRowGetsItsComputedColumns) {
  const Variant N = Variant::Null();
  struct Case {
    const char* Name;
    Variant Confirmed, Sub, Agency, Corporate, Creator, OnContract, NonStService;
    Variant ConfirmedCalc, Partner;
    bool Internet;
    Variant NoContract;
    bool NonStandard;
  };
  // A sub-agency wins over an agency: the second case has 7 and 3 and expects partner 7.
  // NoContract is the contract mark inverted, with null kept as null. A null creator alone does
  // not make an Internet order, because the last case has one too and expects false.
  const Case Cases[] = {
      {"agency, on contract", Variant(1), N, Variant(3), N, Variant(5), Variant(true), Variant(false), Variant(1), Variant(3),
       false, Variant(false), false},
      {"sub-agency first, made on the Internet", Variant(0), Variant(7), Variant(3), N, N, Variant(true), Variant(true),
       Variant(0), Variant(7), true, Variant(false), true},
      {"confirmation 2 shows nothing", Variant(2), N, N, Variant(9), Variant(1), Variant(false), N, N, Variant(9), false,
       Variant(true), true},
      {"no contract mark", N, N, N, N, N, N, N, N, N, false, N, true},
  };
  for (const Case& C : Cases) {
    TListRow R;
    R.D.Append();
    const std::pair<const char*, Variant> Values[] = {{"IsConfirmed", C.Confirmed},    {"SubagencyId", C.Sub},
                                                      {"TouragencyId", C.Agency},      {"CorporativeClientId", C.Corporate},
                                                      {"CreatorEmployeeId", C.Creator}, {"IsOnContract", C.OnContract},
                                                      {"HasNonStService", C.NonStService}};
    for (const auto& [Field, Value] : Values) R.D.FieldByName(Field)->SetValue(Value);
    R.D.Post();
    AddOrderBookListCalcFields(R.D);  // a second call adds nothing
    TpulClientDataSet Calc;
    AddOrderBookListCalcFields(Calc);
    // The handler and the calculated fields are in place before SetData brings the rows. The state
    // check limits the calculation to the calculated-fields phase.
    Calc.OnCalcFields = [](TDataSet* Row) {
      if (Row->State() == dsCalcFields) CalcOrderBookListFields(*Row, nullptr);
    };
    Calc.SetData(R.D.Data());
    ASSERT_TRUE(Calc.Active()) << C.Name;
    // The table gives the expected mark as 1 or 0 while the column is compared as a boolean, so 1
    // becomes true first. Null skips the conversion, since the third case expects null and not
    // false.
    EXPECT_TRUE(VarSameValues(Calc.FieldByName("IsConfirmedCalc")->Value(),
                              C.ConfirmedCalc.IsNull() ? C.ConfirmedCalc : Variant(C.ConfirmedCalc.AsBoolean())))
        << C.Name;
    EXPECT_TRUE(VarSameValues(Calc.FieldByName("PartnerAuthor")->Value(), C.Partner)) << C.Name;
    EXPECT_EQ(Calc.FieldByName("OrderedByInternet")->AsBoolean(), C.Internet) << C.Name;
    EXPECT_TRUE(VarSameValues(Calc.FieldByName("NoContractCalc")->Value(), C.NoContract)) << C.Name;
    EXPECT_EQ(Calc.FieldByName("NonStandartOrder")->AsBoolean(), C.NonStandard) << C.Name;
  }
}

TEST(OrderBookListFields, HotelListsAreReadAsTextOrPackedIds) {
  // The blank before 7 is dropped. A piece that is no number, like x, is skipped without losing
  // the 5 before it.
  EXPECT_EQ(OrderBookListIds(Variant("1;2; 7")), (std::vector<int32_t>{1, 2, 7}));
  EXPECT_EQ(OrderBookListIds(Variant("5;x;")), (std::vector<int32_t>{5}));
  EXPECT_EQ(OrderBookListIds(IntegerArrayToVarByteArray({4, 9})), (std::vector<int32_t>{4, 9}));
  EXPECT_TRUE(OrderBookListIds(Variant::Null()).empty());
}
