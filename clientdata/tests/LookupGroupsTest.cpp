// Lookup fields that share their lookup dataset and keys cost one search; cached lookups
// search once per key; the lookup dataset does not move.
#include <gtest/gtest.h>

#include <tuple>

#include "clientdata/pulDBClient.h"

namespace {

struct CountingTours : TpulClientDataSet {
  int Calls = 0;
  Variant Lookup(const std::string& KeyFields, const Variant& KeyValues, const std::string& ResultFields) override {
    ++Calls;
    return TpulClientDataSet::Lookup(KeyFields, KeyValues, ResultFields);
  }
};

TField* AddLookup(TDataSet& Ds, TDataSet& Source, const std::string& Name, const std::string& Result, bool Cached) {
  auto f = std::make_unique<TStringField>(20);
  f->SetFieldName(Name);
  f->SetFieldKind(fkLookup);
  f->SetLookupDataSet(&Source);
  f->SetKeyFields("TourId");
  f->SetLookupKeyFields(Cached ? "ID" : "id");
  f->SetLookupResultField(Result);
  f->SetLookupCache(Cached);
  return Ds.AddField(std::move(f));
}

}  // namespace

TEST(LookupGroups, OneSearchPerGroupCachedFieldsOncePerKey) {
  CountingTours tours;
  tours.FieldDefs().Add("Id", ftInteger);
  tours.FieldDefs().Add("Name", ftString, 20);
  tours.FieldDefs().Add("Country", ftString, 20);
  tours.CreateDataSet();
  for (auto [id, name, country] : std::vector<std::tuple<int, const char*, const char*>>{
           {1, "Рим", "Италия"}, {2, "Вена", "Австрия"}, {3, "Париж", "Франция"}}) {
    tours.Append();
    tours.FieldByName("Id")->SetAsInteger(id);
    tours.FieldByName("Name")->SetAsString(name);
    tours.FieldByName("Country")->SetAsString(country);
    tours.Post();
  }
  tours.SetIndexFieldNames("Id");
  tours.First();
  tours.Next();

  TpulClientDataSet orders;
  orders.FieldDefs().Add("TourId", ftInteger);
  orders.CreateDataSet();
  for (int id : {3, 1, 9}) {
    orders.Append();
    orders.FieldByName("TourId")->SetAsInteger(id);
    orders.Post();
  }
  AddLookup(orders, tours, "TourName", "Name", false);
  AddLookup(orders, tours, "CountryCached", "Country", true);
  AddLookup(orders, tours, "TourCountry", "Country", false);

  tours.Calls = 0;
  orders.First();
  EXPECT_EQ(orders.FieldByName("TourName")->AsString(), "Париж");
  EXPECT_EQ(orders.FieldByName("TourCountry")->AsString(), "Франция");
  EXPECT_EQ(orders.FieldByName("CountryCached")->AsString(), "Франция");
  EXPECT_EQ(tours.Calls, 2);  // the group, then the cached field's first search for key 3
  orders.Next();
  EXPECT_EQ(orders.FieldByName("TourCountry")->AsString(), "Италия");
  EXPECT_EQ(tours.Calls, 4);
  orders.Next();  // no such tour: every lookup field Null
  EXPECT_TRUE(orders.FieldByName("TourName")->IsNull());
  EXPECT_TRUE(orders.FieldByName("TourCountry")->IsNull());
  EXPECT_TRUE(orders.FieldByName("CountryCached")->IsNull());
  tours.Calls = 0;
  orders.First();
  EXPECT_EQ(orders.FieldByName("CountryCached")->AsString(), "Франция");
  EXPECT_EQ(tours.Calls, 1);  // the cached value came from the list
  EXPECT_EQ(tours.FieldByName("Id")->AsInteger(), 2);  // the lookup dataset stayed
}
