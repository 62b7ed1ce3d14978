// Filter texts with ":Name" and "?" references: collecting and expanding them.
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"

TEST(FilterParams, ExpandNamedValuesKeepingTheLayout) {
  TParams params;
  ParseFilterParams("Price > :Min and  Name = :Name", params);
  ASSERT_EQ(params.Count(), 2);
  params.ParamByName("Min").SetAsFloat(1.5);
  params.ParamByName("Name").SetAsString("O'Hara");
  std::string out;
  ExpandParameters("Price > :Min and  Name = :Name", {}, &params, out);
  EXPECT_EQ(out, "Price > 1.5 and  Name = 'O''Hara'");
  params.ParamByName("Min").SetAsInteger(7);
  params.ParamByName("Name").Clear();
  ExpandParameters("Price > :Min and  Name = :Name", {}, &params, out);
  EXPECT_EQ(out, "Price > 7 and  Name = Null");
}

TEST(FilterParams, BooleanComparisons) {
  TParams params;
  ParseFilterParams("Active = :B", params);
  struct Case {
    const char* Text;
    bool Value;
    const char* Expanded;
  };
  const Case cases[] = {
      {"Active = :B", false, "Active = False"},
      {"Active = :B", true, "Active <> 0"},
      {"Active <> :B", true, "Active = 0"},
  };
  for (const auto& c : cases) {
    params.ParamByName("B").SetAsBoolean(c.Value);
    std::string out;
    ExpandParameters(c.Text, {}, &params, out);
    EXPECT_EQ(out, c.Expanded) << c.Text;
  }
}

TEST(FilterParams, CollectingReferences) {
  TParams params;
  ParseFilterParams("A = ? or B like ?", params);
  EXPECT_EQ(params.Count(), 2);
  ParseFilterParams("A = :X", params);
  ASSERT_EQ(params.Count(), 1);
  EXPECT_EQ(params[0].Name(), "X");
  ParseFilterParams("", params);  // an empty text keeps them
  EXPECT_EQ(params.Count(), 1);
  try {
    ParseFilterParams("A = ? and B = :Y", params);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Именованные и неименованные параметры не могут быть одновременно использованы");
  }
  // A blank between ":" and the name creates the parameter but is not replaced.
  ParseFilterParams("A = : X", params);
  EXPECT_NE(params.FindParam("X"), nullptr);
  params.ParamByName("X").SetAsInteger(1);
  std::string out;
  ExpandParameters("A = : X", {}, &params, out);
  EXPECT_EQ(out, "A = : X");
  // Positional values from a list; "?" after a keyword keeps its blanks.
  ExpandParameters("Name like ? and Id = ?", {Variant("Р%"), Variant(3)}, nullptr, out);
  EXPECT_EQ(out, "Name like 'Р%' and Id = 3");
}

TEST(FilterParams, ClientDataSetRefiltersOnNewValues) {
  TpulClientDataSet ds;
  ds.FieldDefs().Add("Id", ftInteger);
  ds.FieldDefs().Add("Name", ftString, 10);
  ds.CreateDataSet();
  for (int i = 1; i <= 5; ++i) {
    ds.Append();
    ds.FieldByName("Id")->SetAsInteger(i);
    ds.Post();
  }
  ds.SetFilter("Id > :Min");
  ASSERT_EQ(ds.FilterParams().Count(), 1);
  ds.FilterParams().ParamByName("Min").SetAsInteger(3);
  try {
    ds.SetFiltered(true);
  } catch (const EDBClient& e) {
    if (e.ErrorCode() == 12290) GTEST_SKIP() << "engine expressions are not installed yet";
    throw;
  }
  EXPECT_EQ(ds.ExpandedFilter(), "Id > 3");
  EXPECT_EQ(ds.RecordCount(), 2);
  EXPECT_FALSE(ds.SetParamValues("min", Variant(3)));
  EXPECT_TRUE(ds.SetParamValues("min", Variant(1)));
  EXPECT_EQ(ds.RecordCount(), 4);
  EXPECT_THROW(ds.SetParamValues("Nope", Variant(1)), EDatabaseError);
}
