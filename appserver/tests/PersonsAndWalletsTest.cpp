// Who reads which wallets and which persons on the stand-in, as the demo users over the socket front.
#include <gtest/gtest.h>

#include <set>

#include "appserver/tests/TestUsers.h"
#include "protocol/protDocuments.h"
#include "protocol/protOrderBook.h"
#include "protocol/protVkcReference.h"
#include "runtime/pulVariants.h"

namespace {

std::set<int64_t> Ids(TpulClientDataSet& D, const char* Field) {
  std::set<int64_t> Out;
  for (D.First(); !D.Eof(); D.Next())
    if (!D.FieldByName(Field)->IsNull()) Out.insert(D.FieldByName(Field)->AsLargeInt());
  return Out;
}

}  // namespace

// An agency reads its own wallet and its network's shared one; a session without an agency reads a
// wallet only as the operator's employee (a card holder's card keeps none, so he reads none).
TEST(Wallets, ASessionWithoutAnAgencyReadsNoAgencysWallet) {
  TFrontServer local("wallets_scope");
  const std::string denied = "as_AccessDenied", network = "vkc_Wallet_ForbiddenNetwork_Error";
  struct Case {
    const char* Alias;
    std::string Balance3, Balance4, Balance30;  // call 302 of the wallets: "" read, else the refusal
    std::set<int64_t> Agencies, Networks;       // the wallet list of agencies' and of networks' wallets
  } cases[] = {
      {"card", denied, denied, network, {}, {}},
      {"agency", "", denied, network, {3}, {}},
      {"bay", denied, denied, "", {}, {30}},
      {"manager", "", "", "", {3, 4}, {30}},
      {"reader", "", "", "", {3, 4}, {30}},
      {"admin", "", "", "", {3, 4}, {30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Alias);
    TFrontUser user(local, c.Alias);
    auto balance = [&](int32_t Wallet) {
      return ServerErrorOf([&] {
        const Variant Figures = user.CallModule(protOrderBook::Module, protOrderBook::CustomerBalance.DispID,
                                                {Variant::Null(), Variant(Wallet)});
        EXPECT_FALSE(VarArrayGet(Figures, {5}).IsNull()) << Wallet;
      });
    };
    EXPECT_EQ(balance(3), c.Balance3);
    EXPECT_EQ(balance(4), c.Balance4);
    EXPECT_EQ(balance(30), c.Balance30);
    auto agencies = user.Open(protDocuments::vkc_Wallet_Load.Name, {{"CustomerType", Variant(1)}});
    EXPECT_EQ(Ids(*agencies, "Id"), c.Agencies);
    auto networks = user.Open(protDocuments::vkc_Wallet_Load.Name, {{"CustomerType", Variant(3)}});
    EXPECT_EQ(Ids(*networks, "Id"), c.Networks);
  }
}

// An agency reads the persons its own books name and those it added; a card holder the person of his
// card, its customers and those he added; the operator's employees the whole register, as their
// privileges on persons say. The person search, a card's customers and a person's card alike.
TEST(Persons, AnAgencyAndACardHolderReadOnlyTheirOwnPersons) {
  TFrontServer local("persons_scope");
  auto& db = local.Server->Database();
  std::set<int64_t> everyone;
  for (const auto& Row : db.Query("SELECT Id FROM vkc_physicalperson").Rows) everyone.insert(Row[0].AsInt64());
  ASSERT_GT(everyone.size(), 5u);
  // The agency adds a customer of its own through the person's card.
  int64_t added = 0;
  {
    TFrontUser agency(local, "agency");
    auto person = agency.Open(protVkcReference::vkc_Person_Edit.Name, {{"Id", Variant(-1)}});
    person->Append();
    person->FieldByName("Id")->SetValue(Variant(-1));
    person->FieldByName("LastName")->SetAsString("Клиентова");
    person->FieldByName("FirstName")->SetAsString("Анна");
    person->FieldByName("PassportNumber")->SetAsString("4599 000111");
    person->Post();
    ASSERT_EQ(person->ApplyUpdates(0), 0);
    added = db.Query("SELECT Id FROM vkc_physicalperson WHERE LastName = 'Клиентова'").Rows.at(0).at(0).AsInt64();
    everyone.insert(added);
  }
  const std::string denied = "as_AccessDenied";
  struct Case {
    const char* Alias;
    std::set<int64_t> Found;              // the person search without a filter
    std::set<int64_t> Card1, Card2;       // the customers of cards ПК-000101 and ПК-000102
    std::string ReadPerson1, ReadPerson3;  // the person's card: "" read, else the refusal
  } cases[] = {
      {"card", {1, 2}, {1, 2}, {}, "", denied},
      {"agency", {added}, {}, {}, denied, denied},
      {"bay", {}, {}, {}, denied, denied},
      {"manager", everyone, {1, 2}, {3}, "", ""},
      {"reader", everyone, {1, 2}, {3}, "", ""},
      {"admin", everyone, {1, 2}, {3}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Alias);
    TFrontUser user(local, c.Alias);
    auto found = user.Open(protVkcReference::vkc_PersonSearch_View.Name);
    EXPECT_EQ(Ids(*found, "Id"), c.Found);
    // A search by a passport number answers no one beyond them either.
    auto byPassport = user.Open(protVkcReference::vkc_PersonSearch_View.Name, {{"PassportNumber", Variant(u"4012 777888")}});
    EXPECT_EQ(Ids(*byPassport, "Id"), c.Found.count(3) ? std::set<int64_t>{3} : std::set<int64_t>{});
    auto card1 = user.Open(protVkcReference::vkc_PersonalCardCustomer_Load.Name, {{"Id", Variant(1)}});
    EXPECT_EQ(Ids(*card1, "PersonId"), c.Card1);
    auto card2 = user.Open(protVkcReference::vkc_PersonalCardCustomer_Load.Name, {{"Id", Variant(2)}});
    EXPECT_EQ(Ids(*card2, "PersonId"), c.Card2);
    EXPECT_EQ(ServerErrorOf([&] { user.Open(protVkcReference::vkc_Person_Edit.Name, {{"Id", Variant(1)}}); }), c.ReadPerson1);
    EXPECT_EQ(ServerErrorOf([&] { user.Open(protVkcReference::vkc_Person_Edit.Name, {{"Id", Variant(3)}}); }), c.ReadPerson3);
  }
}
