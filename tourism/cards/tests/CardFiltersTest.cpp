// The TIN and KPP filter of the select dialogs: exact texts, and what a client dataset lists with
// them, wildcards working and an apostrophe kept inside the literal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "tourism/cards/vkcCardFilters.h"

TEST(CardFilters, TextsQuoteTheTypedPatterns) {
  struct Case {
    const char *Tin, *Kpp, *Text;
  } Cases[] = {
      {"", "", ""},
      {"  ", "\t", ""},
      {"7701%", "", "TIN like '7701%'"},
      {"", " 770101001 ", "KPP like '770101001'"},
      {"23_0%", "2320%", "TIN like '23_0%' and KPP like '2320%'"},
      {"1' or TIN like '%", "", "TIN like '1'' or TIN like ''%'"},
  };
  for (const Case& C : Cases) EXPECT_EQ(TinKppFilterText(C.Tin, C.Kpp), C.Text) << C.Tin << " / " << C.Kpp;
  EXPECT_EQ(FilterStringLiteral("О'Нил"), "'О''Нил'");
}

TEST(CardFilters, ADatasetListsWhatThePatternsMatch) {
  TpulClientDataSet D;
  D.FieldDefs().Add("Id", ftInteger);
  D.FieldDefs().Add("TIN", ftString, 12);
  D.FieldDefs().Add("KPP", ftString, 9);
  D.CreateDataSet();
  const struct {
    int Id;
    const char *Tin, *Kpp;
  } Rows[] = {{1, "7701234567", "770101001"}, {2, "2320123456", "232001001"}, {3, "2320654321", "232001001"},
              {4, "231012345678", nullptr},   {5, "2320'12345", "232001001"}};
  for (const auto& R : Rows) {
    D.Append();
    D.FieldByName("Id")->SetAsInteger(R.Id);
    D.FieldByName("TIN")->SetAsString(R.Tin);
    if (R.Kpp) D.FieldByName("KPP")->SetAsString(R.Kpp);
    D.Post();
  }
  struct Case {
    const char *Tin, *Kpp;
    std::vector<int> Ids;
  } Cases[] = {
      {"2320%", "", {2, 3, 5}},
      {"2320_23456", "", {2}},
      {"23%", "2320%", {2, 3, 5}},
      {"%", "7701%", {1}},
      // What is typed stays one literal: no row's TIN is this text, nothing is added to the filter.
      {"1' or TIN like '%", "", {}},
      {"2320'%", "", {5}},
  };
  for (const Case& C : Cases) {
    D.SetFiltered(false);
    D.SetFilter(TinKppFilterText(C.Tin, C.Kpp));
    D.SetFiltered(true);
    std::vector<int> Ids;
    for (D.First(); !D.Eof(); D.Next()) Ids.push_back(D.FieldByName("Id")->AsInteger());
    EXPECT_EQ(Ids, C.Ids) << C.Tin << " / " << C.Kpp;
  }
}
