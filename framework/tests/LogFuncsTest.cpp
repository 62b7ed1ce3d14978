// The transaction-log function registry: names found without regard to case and cut to 50
// characters, one function of a kind per object, the look-up order (the object's function, those
// for all objects, the default), the default identity of a delta packet's first row, and the
// log's own two entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/garLogFuncs.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"

namespace {

// The registry is the process's: every test starts and ends without one.
struct LogFuncsRegistry : ::testing::Test {
  void SetUp() override { FinalizeLogFuncs(); }
  void TearDown() override { FinalizeLogFuncs(); }
};

// The identity functions below are plain functions without state, so they write their calls here.
// The list outlives a test, and whoever checks it clears it just before the call it looks at.
std::vector<std::string>& Calls() {
  static std::vector<std::string> List;
  return List;
}

// Records the name it was given and answers with its own letter, so a test can tell both which
// function was asked and whose answer won.
void IdentityA(const std::string& Name, TDataSet*, std::string& Text) {
  Calls().push_back("A:" + Name);
  Text = "A";
}
void IdentityB(const std::string& Name, TDataSet*, std::string& Text) {
  Calls().push_back("B:" + Name);
  Text = "B";
}
// Leaves the text alone, which counts as having no answer, so the look-up goes on to the next
// function.
void IdentityNone(const std::string& Name, TDataSet*, std::string&) { Calls().push_back("none:" + Name); }
void CustomA(const std::string&, const Variant&, std::string& Text) { Text = "custom A"; }

// Two distinct addresses that are compared and not dereferenced; no object lives there.
TgarEditProperties* const PropsA = reinterpret_cast<TgarEditProperties*>(0x1000);
TgarEditProperties* const PropsB = reinterpret_cast<TgarEditProperties*>(0x2000);
TgarEditProperties* EditA(const std::string&, TField*) { return PropsA; }
TgarEditProperties* EditB(const std::string&, TField*) { return PropsB; }
TgarEditProperties* EditNone(const std::string&, TField*) { return nullptr; }

uint8_t Answers1(const std::string&, const Variant&) { return 1; }
uint8_t Answers2(const std::string&, const Variant&) { return 2; }
uint8_t Answers0(const std::string&, const Variant&) { return 0; }

// A delta packet of one table holding ShortName and DocNumber (either may be left out); Edit
// changes the record, else a record is inserted.
struct TPacket {
  TpulClientDataSet Table, Delta;
  // Id is there in either case, so a packet without a name or a number still has a row to read.
  TPacket(bool WithShortName, bool WithDocNumber) {
    Table.FieldDefs().Add("Id", ftInteger);
    if (WithShortName) Table.FieldDefs().Add("ShortName", ftString, 30);
    if (WithDocNumber) Table.FieldDefs().Add("DocNumber", ftInteger);
    Table.CreateDataSet();
  }
  // Fills the row that is open for writing, so the caller calls Append or Edit before and Post
  // after. A value for a column that was left out is dropped.
  void Set(int Id, const char* ShortName, int DocNumber) {
    Table.FieldByName("Id")->SetAsInteger(Id);
    if (TField* F = Table.FindField("ShortName")) F->SetAsString(ShortName);
    if (TField* F = Table.FindField("DocNumber")) F->SetAsInteger(DocNumber);
  }
  // Loads the table's change log into a second dataset, as the log would receive it. The result
  // points into this object and is good only while the packet lives; changes have to be posted
  // before the call.
  TDataSet* Take() {
    Delta.SetData(Table.Delta());
    return &Delta;
  }
};

TEST_F(LogFuncsRegistry, NamesAreFoundWithoutRegardToCaseAndCutToFiftyCharacters) {
  RegisterLogIdentityFunction("vkc_SPO", IdentityA);
  TgarLogObjectFunctions F;
  GetLogObjectFunctions("VKC_spo", F);
  EXPECT_EQ(F.GetDeltaIdentityFunc, &IdentityA);
  // Exactly 50 characters, so "first" and "second" fall wholly behind the cut, both when
  // registering and when looking up.
  const std::string Long(50, 'x');
  RegisterLogIdentityFunction(Long + "first", IdentityA);
  GetLogObjectFunctions(Long + "second", F);
  EXPECT_EQ(F.GetDeltaIdentityFunc, &IdentityA) << "names sharing their first 50 characters are one object";
  EXPECT_EQ(std::string(LogFuncs()->FindObject(Long + "y")->ObjectName), Long);
  // F still holds IdentityA from the look-up before; an unknown name has to overwrite it with
  // null.
  GetLogObjectFunctions("vkc_Hotel", F);
  EXPECT_EQ(F.GetDeltaIdentityFunc, nullptr);
}

TEST_F(LogFuncsRegistry, ASecondFunctionOfOneKindIsRefusedWithTheKindsMessage) {
  RegisterLogIdentityFunction("vkc_HotelContract", IdentityA);
  // Another kind for the same object is fine.
  RegisterLogFieldFilter("vkc_HotelContract", EditA);
  try {
    RegisterLogFieldFilter("VKC_HOTELCONTRACT", EditB);
    FAIL() << "no error";
  } catch (const Exception& E) {
    // The message names the object as it was first registered, not in the capitals used for the
    // second attempt.
    EXPECT_STREQ(E.what(), "Функция GetEditPropertiesFunc уже зарегистрирована для объекта vkc_HotelContract");
  }
  TgarLogObjectFunctions F;
  GetLogObjectFunctions("vkc_HotelContract", F);
  EXPECT_EQ(F.GetEditPropertiesFunc, &EditA) << "the first stays";
  // Lambdas without captures turn into plain function pointers, so the cases fit in a table. Each
  // is run twice: the first call takes the free place and the second has to raise. Both use the
  // object "o", which also shows that the kinds do not get in each other's way.
  const struct {
    void (*Register)();
    const char* Message;
  } Cases[] = {
      {[] { RegisterLogIdentityFunction("o", IdentityA); }, "Функция GetDeltaIdentityFunc уже зарегистрирована для объекта o"},
      {[] { RegisterLogCustomIdentityFunction("o", CustomA); },
       "Функция GetCustomDeltaIdentityFunc уже зарегистрирована для объекта o"},
  };
  for (const auto& C : Cases) {
    C.Register();
    try {
      C.Register();
      ADD_FAILURE() << C.Message;
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
  }
  // Nil never raises and clears the kind; for all objects it is ignored.
  RegisterLogFieldFilter("vkc_HotelContract", nullptr);
  GetLogObjectFunctions("vkc_HotelContract", F);
  EXPECT_EQ(F.GetEditPropertiesFunc, nullptr);
  // Null is not stored in the list for all objects, so that list stays empty.
  RegisterLogFieldFilter("", nullptr);
  EXPECT_TRUE(LogFuncs()->ForAll(3).Items().empty());
}

TEST_F(LogFuncsRegistry, UnregisterClearsTheKindAndKeepsTheEntry) {
  // Unregistering does not create a registry, as the null on the next line shows.
  UnregisterLogIdentityFunction("vkc_SPO", IdentityA);  // no registry: nothing
  EXPECT_EQ(LogFuncs(), nullptr);
  RegisterLogIdentityFunction("vkc_SPO", IdentityA);
  RegisterLogFieldFilter("vkc_SPO", EditA);
  // IdentityA was registered but IdentityB is passed: for a named object the function is not
  // compared, its place is simply emptied. The field filter of the same object stays.
  UnregisterLogIdentityFunction("vkc_spo", IdentityB);  // whatever function was set goes
  TgarLogObjectFunctions F;
  GetLogObjectFunctions("vkc_SPO", F);
  EXPECT_EQ(F.GetDeltaIdentityFunc, nullptr);
  EXPECT_EQ(F.GetEditPropertiesFunc, &EditA);
  ASSERT_NE(LogFuncs()->FindObject("vkc_SPO"), nullptr);
  // The emptied place accepts another function without the refusal a taken one would bring.
  RegisterLogIdentityFunction("vkc_SPO", IdentityB);
  GetLogObjectFunctions("vkc_SPO", F);
  EXPECT_EQ(F.GetDeltaIdentityFunc, &IdentityB);
}

TEST_F(LogFuncsRegistry, IdentityAsksTheObjectThenThoseForAllThenTheDefault) {
  TPacket P(true, false);
  P.Table.Append();
  P.Set(7, "Сочи-2026", 0);
  P.Table.Post();
  TDataSet* Packet = P.Take();
  std::string Text;
  GetLogDeltaIdentity("vkc_SPO", Packet, Text);  // no registry: the default
  EXPECT_EQ(Text, "Сочи-2026");

  RegisterLogIdentityFunction("", IdentityNone);
  // The list for all objects is now IdentityNone, IdentityB. The first gives no text, so the walk
  // goes on and the second answers.
  RegisterLogIdentityFunction("", IdentityB);
  RegisterLogIdentityFunction("", IdentityB);  // listed once
  Calls().clear();
  GetLogDeltaIdentity("vkc_SPO", Packet, Text);
  EXPECT_EQ(Text, "B");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"none:", "B:"})) << "functions for all get an empty name, in order";

  RegisterLogIdentityFunction("vkc_SPO", IdentityA);
  Calls().clear();
  // The function receives the name as the caller wrote it, "vkc_spo", not as it was registered.
  // With an answer from the object's own function, those for all are not asked.
  GetLogDeltaIdentity("vkc_spo", Packet, Text);
  EXPECT_EQ(Text, "A");
  EXPECT_EQ(Calls(), std::vector<std::string>{"A:vkc_spo"});

  // An empty name skips the object's entry.
  Calls().clear();
  GetLogDeltaIdentity("", Packet, Text);
  EXPECT_EQ(Text, "B");
  UnregisterLogIdentityFunction("", IdentityB);
  // Text still holds "B" from the call before. IdentityNone leaves it alone, so the short name can
  // only appear if old text is not taken for an answer.
  GetLogDeltaIdentity("", Packet, Text);
  EXPECT_EQ(Text, "Сочи-2026");
}

TEST_F(LogFuncsRegistry, TheDefaultIdentityReadsShortNameElseDocNumber) {
  {
    TPacket P(false, true);
    P.Table.Append();
    // The table has no ShortName, so the number is used, with the number sign in front.
    P.Set(1, "", 150232);
    P.Table.Post();
    std::string Text;
    GetLogRecordIdentity(P.Take(), Text);
    EXPECT_EQ(Text, "№ 150232");
  }
  {
    TPacket P(false, false);
    P.Table.Append();
    P.Set(1, "", 0);
    P.Table.Post();
    // Starts with old text to show that a packet with neither column clears it.
    std::string Text = "old";
    GetLogRecordIdentity(P.Take(), Text);
    EXPECT_EQ(Text, "");
  }
  // A changed record: the name it was given; a change elsewhere: the name it had.
  const struct {
    bool Rename;
    const char* Expected;
  } Cases[] = {{true, "Новое"}, {false, "Прежнее"}};
  // The change log of an edit holds the record before it and the fields that changed. With Rename
  // the new name is read; without it just DocNumber goes from 5 to 6, so the name comes from the
  // old record.
  for (const auto& C : Cases) {
    TPacket P(true, true);
    P.Table.Append();
    P.Set(1, "Прежнее", 5);
    P.Table.Post();
    // Makes the row an existing record. Without this the edit would melt into the pending insert,
    // and the packet would show an insert instead of a change.
    P.Table.MergeChangeLog();
    P.Table.Edit();
    if (C.Rename)
      P.Table.FieldByName("ShortName")->SetAsString("Новое");
    else
      P.Table.FieldByName("DocNumber")->SetAsInteger(6);
    P.Table.Post();
    std::string Text;
    GetLogRecordIdentity(P.Take(), Text);
    EXPECT_EQ(Text, C.Expected);
  }
  // A deleted record: its name.
  TPacket P(true, false);
  P.Table.Append();
  P.Set(1, "Удалённое", 0);
  P.Table.Post();
  // Needed before the delete: removing a row whose insert is still pending would cancel both and
  // leave no row to name.
  P.Table.MergeChangeLog();
  P.Table.Delete();
  std::string Text;
  GetLogRecordIdentity(P.Take(), Text);
  EXPECT_EQ(Text, "Удалённое");
}

TEST_F(LogFuncsRegistry, CustomDeltaDecisionStopsAtTheFirstCustomAnswer) {
  EXPECT_EQ(IsLogCustomDelta("x", Variant(1)), 2) << "no registry";
  RegisterLogCustomIdentityFunction("x", CustomA);  // makes the registry
  EXPECT_EQ(IsLogCustomDelta("x", Variant(1)), 2) << "no functions";
  TgarLogFuncs* R = LogFuncs();
  // The functions are passed as untyped pointers, so the compiler cannot check them. Whatever is
  // registered under kind 0 must have the signature of the Answers functions.
  R->Register("", 0, reinterpret_cast<void*>(&Answers1));
  R->Register("", 0, reinterpret_cast<void*>(&Answers2));
  // Answers1 is asked first, but its 1 does not end the walk; the 2 that follows becomes the
  // result.
  EXPECT_EQ(IsLogCustomDelta("x", Variant(1)), 2) << "the last answer";
  // In the list for all objects the function says which entry goes, so Answers1 stays. The two
  // calls after this make the order 1, 0, 2, and the final 2 is not reached.
  R->Unregister("", 0, reinterpret_cast<void*>(&Answers2));
  R->Register("", 0, reinterpret_cast<void*>(&Answers0));
  R->Register("", 0, reinterpret_cast<void*>(&Answers2));
  EXPECT_EQ(IsLogCustomDelta("x", Variant(1)), 0) << "the walk stops at 0";
  // The object's own answer, other than 2, is final.
  R->Register("x", 0, reinterpret_cast<void*>(&Answers1));
  EXPECT_EQ(IsLogCustomDelta("X", Variant(1)), 1);
  // Null is enough to empty the place of a named object; without this the next Register would be
  // refused.
  R->Unregister("x", 0, nullptr);
  R->Register("x", 0, reinterpret_cast<void*>(&Answers2));
  // An answer of 2 from the object leaves the matter open, so the list for all is walked again and
  // gives its 0.
  EXPECT_EQ(IsLogCustomDelta("x", Variant(1)), 0);
}

TEST_F(LogFuncsRegistry, EditPropertiesAndViewerClass) {
  EXPECT_EQ(GetLogEditProperties("vkc_HotelContract", nullptr), nullptr);
  RegisterLogFieldFilter("vkc_HotelContract", EditNone);
  RegisterLogFieldFilter("", EditNone);
  // A null result means no answer, for the object and for the list alike, so two such functions
  // together still give null.
  EXPECT_EQ(GetLogEditProperties("vkc_HotelContract", nullptr), nullptr);
  RegisterLogFieldFilter("", EditB);
  // The object's function and the first one for all return null, so EditB, added last, decides.
  EXPECT_EQ(GetLogEditProperties("vkc_HotelContract", nullptr), PropsB);
  // The place has to be emptied before EditA can be registered for the same object.
  UnregisterLogFieldFilter("vkc_HotelContract", EditNone);
  RegisterLogFieldFilter("vkc_HotelContract", EditA);
  EXPECT_EQ(GetLogEditProperties("vkc_HotelContract", nullptr), PropsA);
  // An empty name passes over the object's EditA and goes straight to the functions for all.
  EXPECT_EQ(GetLogEditProperties("", nullptr), PropsB);
  EXPECT_EQ(GetLogDeltaViewerClass("vkc_HotelContract"), nullptr) << "nothing fills the viewer class";
  EXPECT_EQ(GetLogDeltaViewerClass(""), nullptr);
}

TEST_F(LogFuncsRegistry, TheLogsOwnEntries) {
  InitializeLogFuncs();
  std::string Text = "x";
  GetLogCustomDeltaIdentity("aux_TransactionLog_Clear", Variant::Null(), Text);
  EXPECT_EQ(Text, "") << "a clear without a time names nothing; the default gives the empty value as text too";
  // The fraction .5 is noon. The expected text goes through the same conversion to local time, so
  // the check holds in whatever time zone it runs.
  const TDateTime Utc = 46023.5;
  GetLogCustomDeltaIdentity("aux_TransactionLog_Clear", Variant(Utc), Text);
  EXPECT_EQ(Text, "Удалены изменения до " + DateTimeToStr(UTCTimeToLocalTime(Utc)));

  // Packs the value as one length byte, the name and one byte for the switch: "vkc_SPO" with 1
  // becomes 7, the seven letters and 1, nine bytes in all. The name must fit a one-byte length.
  const auto Switch = [](const std::string& Name, uint8_t On) {
    std::string Bytes(1, char(Name.size()));
    Bytes += Name;
    Bytes += char(On);
    return VarArrayOfBytes(Bytes.data(), Bytes.size());
  };
  GetLogCustomDeltaIdentity("aux_TransactionLog_EnableLogging", Switch("vkc_SPO", 1), Text);
  EXPECT_EQ(Text, "Включено журналирование документа 'vkc_SPO'");
  // The entry is found although the name is written in another case, and a switch byte of 0 gives
  // the text for logging turned off.
  GetLogCustomDeltaIdentity("AUX_TransactionLog_EnableLogging", Switch("vkc_Hotel", 0), Text);
  EXPECT_EQ(Text, "Выключено журналирование документа 'vkc_Hotel'");
  // Another object's custom delta: the value as text.
  GetLogCustomDeltaIdentity("vkc_Other", Variant("значение"), Text);
  EXPECT_EQ(Text, "значение");
  // Drops the log's own entries along with the registry, so the same name that gave a sentence
  // above now gives the plain value, 42.
  FinalizeLogFuncs();
  EXPECT_EQ(LogFuncs(), nullptr);
  GetLogCustomDeltaIdentity("aux_TransactionLog_Clear", Variant(42), Text);
  EXPECT_EQ(Text, "42") << "without the registry the delta as text";
}

}  // namespace
