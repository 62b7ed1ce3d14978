// A demo user's session over a front and its order book module, called as the client calls it: the
// link data first, the declared by-reference arguments given back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "appserver/tests/TestFronts.h"
#include "appserver/tests/TestLogin.h"
#include "protocol/protCheck.h"

struct TOrderBookUser {
  TFrontClient Client;
  TrotLinkData Link;
  std::shared_ptr<IrotDispatch> Book;
  TOrderBookUser(const TFrontServer& S, const std::string& Alias) : Client(S, false) {
    EXPECT_EQ(Client.Open(Alias, "s3cret", &Link), SessionOpenOk) << Alias;
    std::vector<Variant> A = {Variant(u"OrderBook"), Variant()};
    Book = std::dynamic_pointer_cast<IrotDispatch>(Client.Server->Invoke(DISPID_GetModule, A, {false, true}).AsInterface());
  }
  // The call's arguments as it left them; its result into *Answer when asked.
  std::vector<Variant> Invoke(const TprotCall& Call, std::vector<Variant> Args, Variant* Answer = nullptr) {
    Args.insert(Args.begin(), WriteLinkData(Link));
    Variant Result = Book->Invoke(Call.DispID, Args, protByRefFlags(Call));
    if (Answer) *Answer = Result;
    return Args;
  }
};
