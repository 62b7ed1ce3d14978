// Transports get their data interceptor through the process-wide hook: the system's own once the
// session module installs it, the server library's beside the program by default, none when there
// is neither; a failing hook leaves the transport without one.
#include "testkit/VoyaTestPaths.h"
#include <gtest/gtest.h>

#include "appserver/AppServerNet.h"
#include "connection/pulBlockTransport.h"
#include "connection/pulDataIntercept.h"
#include "connection/rotDataInterceptor.h"

namespace {

// Answers whether the request came compressed (the front expands it before the handler; the body
// says how long the wire form was).
struct THookServer {
  TAppServerFront Front{TAppServerFront::TKind::Socket,
                        [](const TpulDataBlock& R, TAppServerLink&) -> std::optional<TpulDataBlock> {
                          TpulDataBlock b;
                          b.Body = R.Body;
                          return b;
                        },
                        [] { return std::make_unique<TAppServerLink>(); }};
  THookServer() { Front.Start("127.0.0.1", 0); }
};

struct TCounting : IDataIntercept {
  int Out = 0, In = 0;
  TrotDataInterceptor Own;
  void DataIn(std::vector<uint8_t>& Body) override {
    ++In;
    Own.DataIn(Body);
  }
  void DataOut(std::vector<uint8_t>& Body) override {
    ++Out;
    Own.DataOut(Body);
  }
};

struct THookScope {
  ~THookScope() { SetDataInterceptHook(nullptr); }
};

TpulDataBlock Invoke(size_t Size) {
  TpulDataBlock b;
  b.Kind = TpulBlockKind::Invoke;
  b.Body.assign(Size, 'x');
  return b;
}

} // namespace

TEST(InterceptorHook, TransportsTakeTheirInterceptorFromTheHook) {
  THookScope scope;
  THookServer server;
  auto counting = std::make_shared<TCounting>();
  TGUID asked{};
  SetDataInterceptHook([&](const TGUID& ClassID) -> std::shared_ptr<IDataIntercept> {
    asked = ClassID;
    return counting;
  });
  TpulSocketTransport t("localhost", "", server.Front.Port(), true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.Exchange(Invoke(500)).Body.size(), 500u);
  EXPECT_TRUE(t.UsesInterceptor());
  EXPECT_EQ(asked, DataInterceptorClassID());
  EXPECT_EQ(counting->Out, 3);
  EXPECT_EQ(counting->In, 3); // the server answers in the mode the request came in

  // A hook that fails, or has none to give: the transport goes on without one.
  SetDataInterceptHook([](const TGUID&) -> std::shared_ptr<IDataIntercept> { throw Exception("нет класса"); });
  TpulSocketTransport failing("localhost", "", server.Front.Port(), true);
  EXPECT_EQ(failing.Exchange(Invoke(100)).Body.size(), 100u);
  EXPECT_FALSE(failing.UsesInterceptor());
  InstallDataInterceptorHook();
  TpulSocketTransport own("localhost", "", server.Front.Port(), true);
  EXPECT_EQ(own.Exchange(Invoke(100)).Body.size(), 100u);
  EXPECT_TRUE(own.UsesInterceptor());
  TGUID other{};
  rotTryTextToGuid("{00000000-0000-0000-0000-000000000001}", other);
  EXPECT_EQ(CreateDataIntercept(other), nullptr);
}

// The default hook: the server's in-process library beside the program answers for its class.
TEST(InterceptorHook, DefaultHookUsesTheServerLibrary) {
  DataInterceptLibraryPath() = std::string(VoyaBinaryDir()) + "/appserver/librotappserver.so";
  auto interceptor = DefaultDataInterceptHook(DataInterceptorClassID());
  ASSERT_NE(interceptor, nullptr);
  std::vector<uint8_t> body(1000, 'a'), wire = body;
  interceptor->DataOut(wire);
  std::vector<uint8_t> expected = body;
  TrotDataInterceptor().DataOut(expected);
  EXPECT_EQ(wire, expected);
  interceptor->DataIn(wire);
  EXPECT_EQ(wire, body);
  std::vector<uint8_t> broken = {9, 0, 0, 0, 1, 2, 3};
  EXPECT_THROW(interceptor->DataIn(broken), Exception);
  TGUID other{};
  rotTryTextToGuid("{00000000-0000-0000-0000-000000000001}", other);
  EXPECT_EQ(DefaultDataInterceptHook(other), nullptr);
}

TEST(InterceptorHook, NoLibraryNoInterceptor) {
  DataInterceptLibraryPath() = "/nonexistent/librotit.so";
  EXPECT_EQ(DefaultDataInterceptHook(DataInterceptorClassID()), nullptr);
  THookScope scope;
  THookServer server;
  TpulSocketTransport t("localhost", "", server.Front.Port(), true);
  EXPECT_EQ(t.Exchange(Invoke(100)).Body.size(), 100u);
  EXPECT_FALSE(t.UsesInterceptor());
}
