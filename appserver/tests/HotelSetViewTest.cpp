// The hotel sets an order book editor reads (vkc_HotelSet_LoadView): a book's sets by their packed
// list, with a hotel also that hotel's sets, each marked whether it is its hotel's default set; and
// one set with its options (vkc_HotelSet_LoadAll), where a transfer finds the hotel's hours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appserver/tests/TestFronts.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"

namespace {

std::string Le32(std::initializer_list<int32_t> Values) {
  std::string Out;
  for (int32_t V : Values)
    for (int I = 0; I < 4; ++I) Out += char((uint32_t(V) >> (8 * I)) & 0xFF);
  return Out;
}

struct THotelSets : ::testing::Test {
  TFrontServer S{"hotel_set_view"};
  TFrontClient Client{S, false};
  TrotLinkData Link;
  void SetUp() override {
    ASSERT_EQ(Client.Open("admin", "s3cret", &Link), SessionOpenOk);
    // A second set of Морская звезда that is not its default one.
    S.Server->Database().ExecScript(
        "INSERT INTO vkc_hotelset (Id, HotelId, ShortName, CalendarId, IsDefault) VALUES (90, 1, 'Группы', 1, 0);"
        "INSERT INTO vkc_hotelsetoption (Id, HotelSetId, CalendarId, CheckInTime, CheckOutTime) VALUES (90, 90, 1, 0.75, 0.25);");
  }
  void TearDown() override { Client.Call(DISPID_SessionClose, Link); }
  std::unique_ptr<TLinkedClientDataSet> Open(const char* Provider, const std::vector<std::pair<const char*, Variant>>& Params) {
    auto D = std::make_unique<TLinkedClientDataSet>();
    D->Link = Link;
    D->SetAppServer(Client.Broker.GetServer());
    D->SetProviderName(Provider);
    for (auto& [Name, Value] : Params)
      D->Params().CreateParam(std::string(Name) == "HotelSetIdList" ? ftBlob : ftInteger, Name, ptInput).SetValue(Value);
    D->Open();
    return D;
  }
  // The answer's sets: "Id:HotelId:IsDefault" each.
  static std::vector<std::string> Rows(TDataSet& D) {
    std::vector<std::string> Out;
    for (D.First(); !D.Eof(); D.Next())
      Out.push_back(std::to_string(VarToIntOrZero(D.FieldByName("Id")->Value())) + ":" +
                    std::to_string(VarToIntOrZero(D.FieldByName("HotelId")->Value())) + ":" +
                    (VarToBoolOrFalse(D.FieldByName("IsDefault")->Value()) ? "1" : "0"));
    return Out;
  }
};

}  // namespace

TEST_F(THotelSets, TheViewGivesAListsSetsAndAHotelsSetsWithTheirDefault) {
  struct Case {
    const char* Name;
    Variant List, Hotel;
    std::vector<std::string> Expected;
  };
  const Case Cases[] = {
      {"a hotel alone", Variant::Null(), Variant(1), {"1:1:1", "90:1:0"}},
      {"a list alone", Variant(Le32({2, 3})), Variant::Null(), {"2:2:1", "3:3:1"}},
      {"a list and a hotel", Variant(Le32({2})), Variant(1), {"1:1:1", "2:2:1", "90:1:0"}},
      {"an empty list and a hotel", Variant(std::string()), Variant(3), {"3:3:1"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto D = Open("vkc_HotelSet_LoadView", {{"Id", Variant::Null()}, {"HotelId", C.Hotel}, {"HotelSetIdList", C.List}});
    EXPECT_EQ(Rows(*D), C.Expected);
  }
}

TEST_F(THotelSets, OneSetComesWithTheHoursOfItsOptions) {
  auto D = Open("vkc_HotelSet_LoadAll", {{"ID", Variant(1)}});
  ASSERT_EQ(D->RecordCount(), 1);
  TpulClientDataSet Options;
  Options.SetDataSetDataSet(D.get());
  Options.SetDataSetFieldName("vkc_HotelSetOption");
  Options.Open();
  ASSERT_GE(Options.RecordCount(), 1);
  Options.First();
  // Check-in 14:00, check-out 12:00.
  EXPECT_EQ(FormatDateTime("hh:nn", TDateTime(VarToFloatOrZero(Options.FieldByName("CheckInTime")->Value()))), "14:00");
  EXPECT_EQ(FormatDateTime("hh:nn", TDateTime(VarToFloatOrZero(Options.FieldByName("CheckOutTime")->Value()))), "12:00");
}
