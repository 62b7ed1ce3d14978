#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "AppServerCore.h"
#include "pulCodePage.h"
#include "pulConnectionBroker.h"
#include "pulXmlUtils.h"
#include "rotLoginSecurity.h"

namespace {

struct TLocalServer {
  std::string File;
  std::unique_ptr<TAppServer> Server;
  std::unique_ptr<TAppServerFront> Front;
  TLocalServer() {
    File = (std::filesystem::temp_directory_path() / ("voya_session_" + std::to_string(getpid()) + ".db")).string();
    std::filesystem::remove(File);
    TAppServerOptions o;
    o.DatabaseFile = File;
    o.AdminPassword = "s3cret";
    Server = std::make_unique<TAppServer>(o);
    Front = std::make_unique<TAppServerFront>(
        TAppServerFront::TKind::Socket,
        [this](const TpulDataBlock& b, TAppServerLink& l) { return Server->HandleBlock(b, l); }, TAppServer::NewLink);
    Front->Start("127.0.0.1", 0);
  }
  ~TLocalServer() {
    Front.reset();
    Server.reset();
    std::filesystem::remove(File);
  }
};

std::vector<Variant> OpenArgs(const std::string& Security) {
  return {Variant(Utf8ToWide(Security)), rotGuidToVariant(AppServerDemoDatabaseGUID), Variant(false), Variant(0),
          Variant::Null(), Variant::Null(), Variant(900000), Variant(), Variant(), Variant(), Variant(), Variant(),
          Variant(), Variant(), Variant()};
}

const std::vector<bool> OpenByRef = {false, false, false, true, false, false, false,
                                     true,  true,  true,  true, true,  true,  true, true};

} // namespace

TEST(Sessions, OpenPingCloseAndRefusals) {
  RegisterConnectionPropertiesClasses();
  TLocalServer local;
  TgarConnectionBroker broker;
  broker.SetPropertiesClassName("TgarSocketConnectionProperties");
  auto& p = dynamic_cast<TgarSocketConnectionProperties&>(*broker.Properties());
  p.SetAddress("127.0.0.1");
  p.Port = local.Front->Port();
  broker.Open();
  auto server = broker.AppServerDispatch();

  auto wrong = OpenArgs(BuildLoginSecurity("admin", "wrong"));
  EXPECT_EQ(server->Invoke(DISPID_SessionOpen, wrong, OpenByRef).AsInteger(), SessionOpenBadUser);
  auto nobody = OpenArgs(BuildLoginSecurity("nobody", "s3cret"));
  EXPECT_EQ(server->Invoke(DISPID_SessionOpen, nobody, OpenByRef).AsInteger(), SessionOpenBadUser);

  std::string security = BuildLoginSecurity("ADMIN", "s3cret");
  auto args = OpenArgs(security);
  ASSERT_EQ(server->Invoke(DISPID_SessionOpen, args, OpenByRef).AsInteger(), SessionOpenOk);
  // The same document again is a replay.
  auto replay = OpenArgs(security);
  EXPECT_EQ(server->Invoke(DISPID_SessionOpen, replay, OpenByRef).AsInteger(), SessionOpenBadUser);
  TrotSessionInfo info;
  ReadSessionInfo(args[10], info);
  EXPECT_GT(info.SessionId, 0);
  EXPECT_EQ(info.Database.DatabaseGUID, AppServerDemoDatabaseGUID);
  EXPECT_EQ(info.User.UserName.AsString(), "Администратор");
  TrotServerInfo si;
  ReadServerInfo(args[9], si);
  EXPECT_EQ(si.ServerVersion.Release, 60);
  EXPECT_EQ(VarArrayElementCount(args[14]), 2u);
  EXPECT_EQ(local.Server->Sessions().Count(), 1u);
  // A plain password document is not taken by the server.
  std::string plain = std::string("<Security xmlns=\"") + RESTAccessNamespace +
                      "\" UserAlias=\"admin\"><PlainPassword>s3cret</PlainPassword></Security>";
  auto plainArgs = OpenArgs(plain);
  EXPECT_EQ(server->Invoke(DISPID_SessionOpen, plainArgs, OpenByRef).AsInteger(), SessionOpenBadUser);

  TrotLinkData link;
  link.SessionId = info.SessionId;
  link.SessionGUID = info.SessionGUID;
  std::vector<Variant> ping = {WriteLinkData(link)};
  server->Invoke(DISPID_Ping, ping, {true});
  TrotLinkData back;
  ReadLinkData(ping[0], back);
  EXPECT_EQ(back.SessionId, info.SessionId);

  std::vector<Variant> close = {WriteLinkData(link)};
  server->Invoke(DISPID_SessionClose, close, {true});
  EXPECT_EQ(local.Server->Sessions().Count(), 0u);
  std::vector<Variant> late = {WriteLinkData(link)};
  try {
    server->Invoke(DISPID_Ping, late, {true});
    FAIL();
  } catch (const EOleException& e) {
    EXPECT_STREQ(e.what(), "as_SessionNotFound");
  }
  std::vector<Variant> none;
  EXPECT_EQ(server->Invoke(DISPID_GetServerTime, none, {}).VarType(), varDate);
}
