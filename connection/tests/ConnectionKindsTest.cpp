// The connection kinds' properties classes: their connection classes, kinds, identifiers and names.
#include <gtest/gtest.h>

#include "connection/pulConnection.h"

TEST(ConnectionKinds, PropertiesClassesNameTheirConnections) {
  // Fills the registry that the lookup by class name searches; without it there would be no
  // factory to call.
  RegisterConnectionPropertiesClasses();
  struct Case {
    const char *Properties, *Connection;
    // COM and DCOM properties share one connection class and differ in kind, 0 against 1. In this
    // table marshalling is needed for kind 1 alone.
    int Kind;
    bool Marshalling;
  } cases[] = {
      {"TpulCOMConnectionProperties", "TpulDCOMConnection", 0, false},
      {"TpulDCOMConnectionProperties", "TpulDCOMConnection", 1, true},
      {"TpulWebConnectionProperties", "TpulWebConnection", 2, false},
      {"TpulSocketConnectionProperties", "TpulSocketConnection", 3, false},
      {"TgarCOMConnectionProperties", "TpulDCOMConnection", 0, false},
      {"TgarDCOMConnectionProperties", "TpulDCOMConnection", 1, true},
      {"TgarWebConnectionProperties", "TgarWebConnection", 2, false},
      {"TgarSocketConnectionProperties", "TgarSocketConnection", 3, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Properties);
    auto factory = FindConnectionPropertiesClass(c.Properties);
    ASSERT_TRUE(factory);
    auto p = factory();
    EXPECT_EQ(p->ConnectionClass().Name, c.Connection);
    // The name is checked on a connection actually created, besides the class description above.
    EXPECT_EQ(p->CreateConnection()->ClassName(), c.Connection);
    EXPECT_EQ(p->ConnectionKind(), c.Kind);
    EXPECT_EQ(p->NeedsMarshalling(), c.Marshalling);
  }
}

TEST(ConnectionKinds, IdentifiersGiveTheirNames) {
  TGUID server{};
  rotTryTextToGuid("{0D1C2B3A-4F5E-4071-8293-A4B5C6D7E8F9}", server);
  // The library path leads nowhere: turning identifiers into names and back relies on the
  // registration and does not load the library.
  RegisterInprocServer(server, "/nonexistent/lib.so", "", "Velmar.AppServer");
  TpulSocketConnectionProperties p;
  p.SetServerGUID("{0D1C2B3A-4F5E-4071-8293-A4B5C6D7E8F9}");
  EXPECT_EQ(p.ServerName(), "Velmar.AppServer");
  // Names are matched without regard to case.
  p.SetServerName("velmar.appserver");
  EXPECT_EQ(p.ServerGUID(), "{0D1C2B3A-4F5E-4071-8293-A4B5C6D7E8F9}");
  p.SetServerName("Unknown.Server");
  EXPECT_EQ(p.ServerGUID(), ""); // not found: cleared, the name kept
  EXPECT_EQ(p.ServerName(), "Unknown.Server");
  p.SetServerGUID("");
  EXPECT_EQ(p.ServerGUID(), "");
  // Empty text clears the identifier, while malformed text throws.
  EXPECT_THROW(p.SetServerGUID("{nonsense}"), Exception);
  // The interceptor's identifier resolves though this test registers nothing for it.
  p.SetInterceptGUID("{ABF39903-FBB1-46DE-B240-173611CB5A70}");
  EXPECT_EQ(p.InterceptName(), "rotDataInterceptor");
  p.SetInterceptName("RotDataInterceptor");
  EXPECT_EQ(p.InterceptGUID(), "{ABF39903-FBB1-46DE-B240-173611CB5A70}");
  // The registration is process-wide and would otherwise stay visible to later tests.
  UnregisterInprocServer(server);
}
