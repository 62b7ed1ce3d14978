// Log-in for the stand-in's tests: the session-open call made by hand, the link data it gives,
// and a client dataset that carries that link data in every provider call as the client does.
#pragma once

#include <gtest/gtest.h>

#include "appserver/AppServerSession.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDBClient.h"
#include "connection/rotLoginSecurity.h"
#include "connection/rotRemoteDispatch.h"

inline std::vector<Variant> SessionOpenArgs(const std::string& Security, bool IgnoreRestriction = false) {
  return {Variant(Utf8ToWide(Security)), rotGuidToVariant(AppServerDemoDatabaseGUID), Variant(IgnoreRestriction), Variant(0),
          Variant::Null(), Variant::Null(), Variant(900000), Variant(), Variant(), Variant(), Variant(), Variant(),
          Variant(), Variant(), Variant()};
}

inline const std::vector<bool> SessionOpenByRef = {false, false, false, true, false, false, false, true,
                                                   true,  true,  true,  true, true,  true,  true};

// Opens a session on the server; fails the test when the answer is not Expected.
inline TrotLinkData LogIn(IrotDispatch& Server, const std::string& Alias, const std::string& Password,
                          int32_t Expected = SessionOpenOk) {
  auto args = SessionOpenArgs(BuildLoginSecurity(Alias, Password));
  EXPECT_EQ(Server.Invoke(DISPID_SessionOpen, args, SessionOpenByRef).AsInteger(), Expected);
  TrotLinkData link;
  if (VarIsArray(args[10])) {
    TrotSessionInfo info;
    ReadSessionInfo(args[10], info);
    link.SessionId = info.SessionId;
    link.SessionGUID = info.SessionGUID;
  }
  return link;
}

// The OwnerData of a provider call: the link data beside the caller's own values.
inline Variant OwnerDataWithLink(const TrotLinkData& Link, const Variant& Inner = Variant::Null()) {
  Variant owner = Variant::Null();
  AddNamedValue(owner, AppServerLinkDataKey, WriteLinkData(Link));
  AddNamedValue(owner, "{A9DC5080-41F6-4023-A212-28365D7FB978}", Inner);
  return owner;
}

class TLinkedClientDataSet : public TpulClientDataSet {
public:
  TrotLinkData Link;
  void WrapOwnerData(Variant& OwnerData) override { OwnerData = OwnerDataWithLink(Link, OwnerData); }
};
