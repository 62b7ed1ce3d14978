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
