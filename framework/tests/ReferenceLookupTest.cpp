// Reference records named by key, and times converted through the server's time-zone table.
#include <gtest/gtest.h>

#include "framework/garCommonClientDm.h"
#include "framework/garReferenceLookup.h"
#include "connection/pulConnection.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulMultiLanguage.h"

namespace {

// Converts a narrow literal to the wide text that the lookup functions return, so the two can be
// compared.
std::u16string W(const std::string& S) { return VarToWideStr(Variant(S)); }

// Table is the server's side and Roles the client's, joined by a local application server under
// one provider name. A row added to Table reaches Roles only when Roles reads again, and the tests
// use this to tell fresh data from old.
struct TRefs : ::testing::Test {
  TpulClientDataSet Table;
  std::shared_ptr<TpulLocalAppServer> Server = std::make_shared<TpulLocalAppServer>();
  TgarClientDataSet Roles;
  void AddRole(int Id, const char* Short, const char* Name) {
    Table.Append();
    Table.FieldByName("Id")->SetAsInteger(Id);
    Table.FieldByName("shortname")->SetAsString(Short);
    Table.FieldByName("Name")->SetAsString(Name);
    Table.FieldByName("externalowned")->SetAsBoolean(false);
    Table.Post();
    // Merging the change log makes the row count as stored data and not as a pending insert.
    Table.MergeChangeLog();
  }
  void SetUp() override {
    Table.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    Table.FieldDefs().Add("shortname", ftString, 20);
    Table.FieldDefs().Add("Name", ftString, 40);
    Table.FieldDefs().Add("externalowned", ftBoolean);
    Table.CreateDataSet();
    // The tests choose their own IDs, so automatic key values are switched off.
    Table.SetAutoAssignKeyValue(false);
    AddRole(1, "adm", "Администратор");
    Server->AddProvider("AS_Role_LookupEx", &Table);
    Roles.SetAppServer(Server);
    Roles.SetProviderName("AS_Role_LookupEx");
  }
};

}  // namespace

TEST_F(TRefs, NamesByKeyWithOneReReadAndTheDeletedText) {
  std::u16string Text;
  GetReferenceDisplayText(&Roles, Variant(1), true, "shortname", "externalowned", "Name", Text);
  EXPECT_EQ(Text, W("adm"));
  GetReferenceDisplayText(&Roles, Variant(1), true, "shortname", "nosuchflag", "Name", Text);
  EXPECT_EQ(Text, W("adm"));  // without the flag field: the short name
  // An empty key means that nothing is referenced and gives empty text. Only a key that cannot be
  // found gives the deleted text.
  GetReferenceDisplayText(&Roles, Variant(), true, "shortname", "externalowned", "Name", Text);
  EXPECT_TRUE(Text.empty());

  AddRole(2, "op", "Оператор");  // the server has it, the open dataset not yet: re-read once
  GetReferenceDisplayText(&Roles, Variant(2), false, "shortname", "", "", Text);
  EXPECT_EQ(Text, W("op"));
  Variant Values;
  LookupReferenceValues(&Roles, Variant(2), "Name", Values);
  EXPECT_EQ(VarToStr(Values), "Оператор");
  LookupReferenceValues(&Roles, Variant(99), "Name", Values);
  // A record that is still missing after the lookup gives Null, not an exception.
  EXPECT_TRUE(Values.IsNull());
  GetReferenceDisplayText(&Roles, Variant(99), false, "shortname", "", "", Text);
  EXPECT_EQ(Text, W("(Удалено)"));

  // Being edited: never re-read, so a record added on the server reads as deleted.
  AddRole(3, "acc", "Бухгалтер");
  // Reading again would disturb the edit in progress, so the lookup uses only the rows already
  // loaded, and key 3 is not among them.
  Roles.Edit();
  GetReferenceDisplayText(&Roles, Variant(3), false, "shortname", "", "", Text);
  EXPECT_EQ(Text, W("(Удалено)"));
  Roles.Cancel();
}

TEST_F(TRefs, ANameFieldOfPlainTextGivesItsText) {
  // "Name" here is plain text: as a multi-language value its bytes would read as no text.
  struct Case {
    int Key;
    bool UsePlain;
    // The first two cases differ only in the plain flag and must give the same text. The third
    // shows that a missing record gives the deleted text here too.
    const char* Expected;
  } Cases[] = {{1, true, "Администратор"}, {1, false, "Администратор"}, {99, true, "(Удалено)"}};
  for (const Case& C : Cases) {
    std::u16string Text;
    GetReferenceName(&Roles, Variant(C.Key), LanguageCodeToId("RUS"), C.UsePlain, "Name", "shortname", Text);
    EXPECT_EQ(Text, W(C.Expected)) << C.Key;
  }
  // An empty name falls back to the short name.
  AddRole(4, "empty", "");
  // Closing makes the next call read the table again, so that row 4 is found.
  Roles.Close();
  std::u16string Text;
  GetReferenceName(&Roles, Variant(4), LanguageCodeToId("RUS"), true, "Name", "shortname", Text);
  EXPECT_EQ(Text, W("empty"));
}

namespace {

const TGUID kZone = StringToGUID("{6A1C2E3F-4B5D-4E6F-8091-A2B3C4D5E6F7}");

// Builds one zone whose yearly rules are rows of a nested dataset. Rules is tied to the field of
// Zones that holds them, so the rows appended to it belong to the zone row that is current at that
// time.
struct TZones : ::testing::Test {
  TpulClientDataSet Zones, Rules;
  void SetUp() override {
    Zones.FieldDefs().Add("Id", ftGuid, 38).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    Zones.FieldDefs().Add("bias", ftInteger);
    TFieldDef& Dst = Zones.FieldDefs().Add("as_timezonedst", ftDataSet);
    Dst.ChildDefs().Add("beginyear", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    // Both halves of a rule have the same six fields under different prefixes, which gives twelve
    // fields besides the year.
    for (const char* P : {"standard", "daylight"}) {
      const std::string Prefix = P;
      Dst.ChildDefs().Add(Prefix + "date", ftDateTime);
      Dst.ChildDefs().Add(Prefix + "month", ftInteger);
      Dst.ChildDefs().Add(Prefix + "week", ftInteger);
      Dst.ChildDefs().Add(Prefix + "day", ftInteger);
      Dst.ChildDefs().Add(Prefix + "time", ftTime);
      Dst.ChildDefs().Add(Prefix + "bias", ftInteger);
    }
    Zones.CreateDataSet();
    Zones.SetAutoAssignKeyValue(false);
    Rules.SetDataSetDataSet(&Zones);
    Rules.SetDataSetFieldName("as_timezonedst");
    Rules.Open();
    Rules.SetAutoAssignKeyValue(false);
    Zones.Append();
    Zones.FieldByName("Id")->SetAsString(GUIDToBracedString(kZone));
    // A bias is the number of minutes added to local time to get UTC, so -120 is a zone two hours
    // ahead.
    Zones.FieldByName("bias")->SetAsInteger(-120);
    Zones.Post();
    // 2011: last Sunday of March 03:00 to last Sunday of October 04:00.
    Rules.Append();
    Rules.FieldByName("beginyear")->SetAsInteger(2011);
    Rules.FieldByName("standardmonth")->SetAsInteger(10);
    // Week 5 stands for the last such weekday of the month, even when the month has only four.
    Rules.FieldByName("standardweek")->SetAsInteger(5);
    // Days are stored from 1 for Sunday, while the time-zone structure counts from 0, so 1 here is
    // read back as DayOfWeek 0.
    Rules.FieldByName("standardday")->SetAsInteger(1);
    // A time is a fraction of a day, so 4.0 / 24 is 04:00.
    Rules.FieldByName("standardtime")->SetAsDateTime(TDateTime(4.0 / 24));
    Rules.FieldByName("standardbias")->SetAsInteger(0);
    Rules.FieldByName("daylightmonth")->SetAsInteger(3);
    Rules.FieldByName("daylightweek")->SetAsInteger(5);
    Rules.FieldByName("daylightday")->SetAsInteger(1);
    Rules.FieldByName("daylighttime")->SetAsDateTime(TDateTime(3.0 / 24));
    // This is added to the zone's own bias: -120 - 60 = -180, three hours ahead in summer.
    Rules.FieldByName("daylightbias")->SetAsInteger(-60);
    Rules.Post();
    // 2016: one absolute date for daylight (month given too, and ignored), no standard rule.
    Rules.Append();
    Rules.FieldByName("beginyear")->SetAsInteger(2016);
    Rules.FieldByName("daylightdate")->SetAsDateTime(EncodeDate(2016, 3, 27) + TDateTime(2.0 / 24));
    // July contradicts the March date on purpose, so a result taken from the wrong field would
    // show.
    Rules.FieldByName("daylightmonth")->SetAsInteger(7);
    Rules.FieldByName("daylightbias")->SetAsInteger(-60);
    Rules.Post();
    Zones.MergeChangeLog();
  }
};

}  // namespace

TEST_F(TZones, RuleRowsChosenByYear) {
  TTimeZoneInformation Info;
  // The row with the latest beginyear not after the requested year applies: 2014 uses 2011, 2020
  // uses 2016, and 2009 has none.
  GetServerTimeZoneInfo(kZone, 2014, Info, &Zones);
  EXPECT_EQ(Info.Bias, -120);
  // Year 0 marks a rule that repeats every year. Day then holds the week number, here 5, and not a
  // day of the month.
  EXPECT_EQ(Info.DaylightDate.Year, 0);
  EXPECT_EQ(Info.DaylightDate.Month, 3);
  EXPECT_EQ(Info.DaylightDate.Day, 5);
  EXPECT_EQ(Info.DaylightDate.DayOfWeek, 0);
  EXPECT_EQ(Info.DaylightDate.Hour, 3);
  EXPECT_EQ(Info.StandardDate.Hour, 4);
  EXPECT_EQ(Info.DaylightBias, -60);

  GetServerTimeZoneInfo(kZone, 2009, Info, &Zones);
  EXPECT_EQ(Info.Bias, -120);
  // Info still holds the values for 2014 before this call, so the zeros show that old rules are
  // cleared. Month 0 means no change to daylight time, and only the base bias remains.
  EXPECT_EQ(Info.DaylightDate.Month, 0);
  EXPECT_EQ(Info.StandardDate.Month, 0);

  GetServerTimeZoneInfo(kZone, 2020, Info, &Zones);
  // A year other than 0 marks one fixed date, so Day is now the real day of the month, 27.
  EXPECT_EQ(Info.DaylightDate.Year, 2016);
  EXPECT_EQ(Info.DaylightDate.Month, 3);  // the absolute date wins over the month field
  EXPECT_EQ(Info.DaylightDate.Day, 27);
  EXPECT_EQ(Info.StandardDate.Month, 0);  // no standard rule in that row
}

TEST_F(TZones, ConversionsAndTheUnknownZone) {
  // 1 July 2014, 12:00 local in daylight time (bias -120 - 60): 09:00 UTC.
  const TDateTime Local = EncodeDate(2014, 7, 1) + TDateTime(0.5);
  const TDateTime Utc = ZoneTimeToUTC(kZone, false, Local, &Zones);
  // The values are fractions of a day and cannot be compared exactly; 1e-9 of a day is less than a
  // tenth of a millisecond.
  EXPECT_NEAR(double(Utc), double(EncodeDate(2014, 7, 1) + TDateTime(9.0 / 24)), 1e-9);
  // Converting back must choose the daylight bias again to arrive at 12:00.
  EXPECT_NEAR(double(UTCToZoneTime(kZone, Utc, &Zones)), double(Local), 1e-9);

  const TGUID Other = StringToGUID("{00000000-0000-0000-0000-000000000001}");
  try {
    // A zone missing from the table is an error; the time is not returned unconverted.
    ZoneTimeToUTC(Other, false, Local, &Zones);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Часовой пояс {00000000-0000-0000-0000-000000000001} не определен в текущей базе данных");
  }
}

TEST(CommonClientData, ReferenceDatasetsAndTheirCache) {
  RegisterConnectionPropertiesClasses();  // as the connection unit does at start-up
  // The test only constructs the object and reads it, so the provider names, the cache list and
  // the data source links must all be set by the constructor.
  TgarCommonClientData Dm;
  EXPECT_EQ(Dm.dsTimezoneLookup.ProviderName(), "AS_Timezone_LookupEx");
  EXPECT_EQ(GUIDToBracedString(Dm.ldClient.LocalDatabaseID()), "{95F5EA99-12AB-4F41-9608-43F4DBA144C8}");
  EXPECT_EQ(Dm.ldClient.DataSets().size(), 5u);  // the log objects are not cached
  EXPECT_EQ(Dm.Server->PropertiesClassName(), "TgarDCOMConnectionProperties");
  // Editors bind to the data source each reference dataset carries.
  EXPECT_EQ(Dm.dsJobActiveLookup.DataSource()->Name(), "dsJobActiveLookupDataSource");
  EXPECT_EQ(Dm.dsJobActiveLookup.DataSource()->DataSet(), &Dm.dsJobActiveLookup);
}
