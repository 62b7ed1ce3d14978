#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "protocol/protSecurity.h"
#include "protocol/protCatalog.h"
#include "protocol/protCheck.h"
#include "protocol/protOrderBook.h"
#include "protocol/protSession.h"

namespace {

Variant Bytes(int Count) { return VarArrayCreate({0, Count - 1}, varByte); }

}  // namespace

TEST(ProtocolCheck, ValuesMatchTheirArgumentTypes) {
  using T = TprotArgType;
  struct Case {
    TprotArg Arg;
    Variant Value;
    bool Matches;
  } Cases[] = {
      {{"a", T::Integer}, Variant(5), true},
      {{"a", T::Integer}, Variant(static_cast<int16_t>(5)), true},
      {{"a", T::Integer}, Variant(static_cast<long long>(1) << 40), true},
      {{"a", T::Integer}, Variant(u"5"), false},
      {{"a", T::Integer}, Variant(2.5), false},
      {{"a", T::Boolean}, Variant(true), true},
      {{"a", T::Boolean}, Variant(1), true},
      {{"a", T::Boolean}, Variant(u"да"), false},
      {{"a", T::Double}, Variant(2.5), true},
      {{"a", T::Double}, Variant(2), true},
      {{"a", T::Double}, Variant(u"2.5"), false},
      {{"a", T::DateTime}, Variant(TDateTime(45000.5)), true},
      {{"a", T::DateTime}, Variant(u"2026-01-01"), false},
      // A day the server can count with: the "no date" mark up to 31.12.9999, nothing beyond.
      {{"a", T::DateTime}, Variant(NoDate), true},
      {{"a", T::DateTime}, Variant(2958465.5), true},
      {{"a", T::DateTime}, Variant(2958466.0), false},
      {{"a", T::DateTime}, Variant(5.3936e81), false},
      {{"a", T::DateTime}, Variant(-1e300), false},
      {{"a", T::DateTime}, Variant(std::numeric_limits<double>::quiet_NaN()), false},
      {{"a", T::DateTime}, Variant(std::numeric_limits<double>::infinity()), false},
      {{"a", T::DateTime}, Variant(static_cast<long long>(1) << 40), false},
      {{"a", T::Text}, Variant(u"текст"), true},
      {{"a", T::Text}, Variant(7), false},
      {{"a", T::Guid}, Bytes(16), true},
      {{"a", T::Guid}, Variant(u"{00000000-0000-0000-0000-000000000000}"), true},
      {{"a", T::Guid}, Bytes(15), false},
      {{"a", T::Guid}, Variant(1.5), false},
      {{"a", T::Bytes}, Bytes(3), true},
      {{"a", T::Bytes}, VarArrayOf({Variant(1)}), false},
      {{"a", T::LinkData}, Bytes(44), true},
      {{"a", T::LinkData}, Variant(u"x"), false},
      {{"a", T::Array}, VarArrayOf({Variant(1)}), true},
      {{"a", T::Array}, Bytes(2), true},
      {{"a", T::Array}, Variant(1), false},
      {{"a", T::Any}, Variant(u"x"), true},
      // None passes unless the argument is required.
      {{"a", T::Integer}, Variant::Null(), true},
      {{"a", T::Integer}, Variant(), true},
      {{"a", T::Integer, afByRef}, Variant(), true},
      {{"a", T::Text, afRequired}, Variant::Null(), false},
      {{"a", T::Text, afRequired}, Variant(), false},
      {{"a", T::LinkData, afRequired | afByRef}, Variant(), false},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(protArgumentMatches(C.Arg, C.Value), C.Matches)
        << protArgTypeName(C.Arg.Type) << " flags " << int(C.Arg.Flags) << " value type " << C.Value.VarType();
}

TEST(ProtocolCheck, ACallWhoseArgumentsDoNotMatchIsRefusedWithItsNames) {
  const TprotCall& C = protSession::SaveProfile;  // link data, profile GUID, name, text
  const Variant Link = Bytes(44), Guid = Bytes(16);
  const std::vector<bool> Flags = protByRefFlags(C);
  struct Case {
    std::vector<Variant> Args;
    const std::vector<bool>* ByRef;
    const char* Error;  // nullptr: taken
  };
  const std::vector<bool> AllByValue(4, false);
  const Case Cases[] = {
      {{Link, Guid, Variant(u"Профиль"), Variant(u"<xml/>")}, &Flags, nullptr},
      {{Link, Guid, Variant(u"Профиль"), Variant(u"<xml/>")}, nullptr, nullptr},
      {{Link, Guid, Variant(u"Профиль")}, &Flags,
       "Метод сервера 314 (SaveProfile): передано аргументов 3, ожидается 4"},
      {{Link, Variant(7), Variant(u"Профиль"), Variant(u"<xml/>")}, &Flags,
       "Метод сервера 314 (SaveProfile): аргумент 2 «ProfileGUID» должен быть: GUID, передано: целое число"},
      {{Variant(u"связь"), Guid, Variant(u"Профиль"), Variant(u"<xml/>")}, &Flags,
       "Метод сервера 314 (SaveProfile): аргумент 1 «LinkData» должен быть: данные связи с сессией, передано: текст"},
      {{Variant::Null(), Guid, Variant(u"Профиль"), Variant(u"<xml/>")}, &Flags,
       "Метод сервера 314 (SaveProfile): аргумент 1 «LinkData» должен быть: данные связи с сессией, передано: Null"},
      {{Link, Guid, Variant(u"Профиль"), Variant(u"<xml/>")}, &AllByValue,
       "Метод сервера 314 (SaveProfile): аргумент 1 «LinkData» передаётся по ссылке"},
  };
  for (const Case& K : Cases) {
    if (!K.Error) {
      EXPECT_NO_THROW(protCheckArguments(C, K.Args, K.ByRef));
      continue;
    }
    try {
      protCheckArguments(C, K.Args, K.ByRef);
      ADD_FAILURE() << "taken: " << K.Error;
    } catch (const EprotArgumentError& E) {
      EXPECT_STREQ(E.what(), K.Error);
    }
  }
}

// A moment far beyond the calendar (a client's damaged date) is refused by its argument's name
// before the handler counts days with it.
TEST(ProtocolCheck, ADateBeyondTheCalendarIsRefusedWithItsName) {
  const TprotCall& C = protOrderBook::OrderBookAvoidanceData;
  std::vector<Variant> Args = {Bytes(44), Variant(false), Variant(7), Variant::Null(), Variant(5.3936e81), Variant(false),
                               Variant(), Variant()};
  try {
    protCheckArguments(C, Args);
    ADD_FAILURE() << "taken";
  } catch (const EprotArgumentError& E) {
    EXPECT_STREQ(E.what(), "Метод сервера 315 (OrderBookAvoidanceData, модуль OrderBook): аргумент 5 «Moment» вне календаря (до 31.12.9999)");
  }
  Args[4] = Variant(TDateTime(46580.5));
  EXPECT_NO_THROW(protCheckArguments(C, Args));
}

TEST(ProtocolCheck, DescriptorsAreFoundByModuleAndNameAndEachIsListedOnce) {
  EXPECT_EQ(protFindCall("", 305), &protSession::SessionOpen);
  EXPECT_EQ(protFindCall("", 999999), nullptr);
  EXPECT_EQ(protFindCall("NoSuchModule", 305), nullptr);
  EXPECT_EQ(protFindProvider("as_role_view"), protFindProvider("AS_Role_View"));
  EXPECT_NE(protFindProvider("AS_Role_View"), nullptr);
  EXPECT_EQ(protFindProvider("NoSuchProvider"), nullptr);
  // Within a module, a dispatch identifier and a provider name stand for one descriptor; every
  // descriptor names its own module, its key fields exist and nested datasets are described.
  for (const TprotModule& M : ProtocolModules()) {
    for (size_t I = 0; I < M.Calls.size(); ++I) {
      EXPECT_STREQ(M.Calls[I]->Module, M.Name) << M.Calls[I]->Name;
      for (size_t J = I + 1; J < M.Calls.size(); ++J) EXPECT_NE(M.Calls[I]->DispID, M.Calls[J]->DispID) << M.Calls[I]->Name;
      if (M.Calls[I]->Session != TprotSession::None) {
        ASSERT_FALSE(M.Calls[I]->Args.empty()) << M.Calls[I]->Name;
        EXPECT_EQ(M.Calls[I]->Args[0].Type, TprotArgType::LinkData) << M.Calls[I]->Name;
      }
    }
    for (const TprotProvider* P : M.Providers) {
      EXPECT_STREQ(P->Module, M.Name) << P->Name;
      EXPECT_EQ(protFindProvider(P->Name), P) << P->Name << " is listed twice";
      for (const TprotField& F : P->Rows.Fields)
        EXPECT_EQ(F.Type == TprotFieldType::DataSet, F.Nested != nullptr) << P->Name << "." << F.Name;
    }
  }
}

// The order book's guarded actions that the editor and the model ask by name are declared, so that
// the server grants them and the client's rights follow the grants (a name declared nowhere would
// give every user the action).
TEST(ProtocolSecurity, TheOrderBooksGuardedActionsAreDeclared) {
  const char* const Asked[] = {"asoOrderBookAvoidance",        "asoOrderBookEditAfterPrepaidPaidFixed",
                               "asoOrderBookCommissionTariff", "asoOrderDiscountTariff",
                               "asoOrderBookManualSettlingTourist", "asoOrderBookAllowConfirmedStatusChange",
                               "asoOrderBookStopSalseOrder",   "asoOrderBookChangeCost",
                               "asoOrderBookDeleteNecessaryPacket", "asoOrderBookBackdating",
                               "asoEVoucherRegistrationDataChange"};
  for (const char* Name : Asked) {
    const TprotSecurityObject* O = protSecurity::FindSecurityObject(Name);
    ASSERT_NE(O, nullptr) << Name;
    bool InList = false;
    for (const TprotSecurityObject& L : protSecurity::OrderBookObjects()) InList = InList || &L == O;
    EXPECT_TRUE(InList) << Name << " is one of the order book's objects";
  }
  // The administration's systems have objects of their own.
  for (const char* Name : {"aeLanguage", "aeRemoting", "aeRESTTarget", "adPerson"})
    EXPECT_NE(protSecurity::FindSecurityObject(Name), nullptr) << Name;
}

// A field named as multi-language is one on the wire at every level of every provider, so that
// the client always makes a multi-language field of it and reads its text in a language (a plain
// text field of that name would show the stored entries' bytes, or be parsed as entries).
TEST(ProtocolCheck, EveryMultiLanguageFieldIsTypedAsOne) {
  auto EndsMultiLanguage = [](std::string_view Name) {
    constexpr std::string_view Suffix = "_multilanguage";
    if (Name.size() < Suffix.size()) return false;
    for (size_t I = 0; I < Suffix.size(); ++I)
      if (std::tolower(static_cast<unsigned char>(Name[Name.size() - Suffix.size() + I])) != Suffix[I]) return false;
    return true;
  };
  int Seen = 0;
  std::function<void(const std::string&, const TprotDataSet&)> Walk = [&](const std::string& Path, const TprotDataSet& Set) {
    for (const TprotField& F : Set.Fields) {
      if (F.Nested) Walk(Path + "." + F.Name, *F.Nested);
      if (!EndsMultiLanguage(F.Name)) continue;
      ++Seen;
      EXPECT_EQ(F.Type, TprotFieldType::MLText) << Path << "." << F.Name;
    }
  };
  for (const TprotModule& M : ProtocolModules())
    for (const TprotProvider* P : M.Providers) Walk(P->Name, P->Rows);
  EXPECT_GT(Seen, 0);
}
