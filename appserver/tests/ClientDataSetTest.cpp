/*
 * Runs one edit scenario of client data sets against the server over a socket, over HTTP and in
 * process. The fixture serves a temporary database file through two fronts, and a broker of the
 * kind under test is opened on that same file. Two logged-in data sets load the same rows; the
 * first saves, then the second's save from its older rows must be refused and reconciled. A fresh
 * read at the end shows what the database kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "appserver/AppServerCore.h"
#include "connection/pulConnectionBroker.h"
#include "clientdata/pulDBClient.h"
#include "appserver/tests/TestLogin.h"

namespace {

// Both fronts' handlers capture this, so the object must stay where it was built. It has to
// outlive the brokers connected to it, hence its declaration before them in the test.
struct TSocketServer {
  std::string File;
  std::unique_ptr<TAppServer> Server;
  std::unique_ptr<TAppServerFront> Front, Http;
  TSocketServer() {
    File = (std::filesystem::temp_directory_path() / ("voya_cds_" + std::to_string(getpid()) + ".db")).string();
    std::filesystem::remove(File);
    TAppServerOptions o;
    o.DatabaseFile = File;
    Server = std::make_unique<TAppServer>(o);
    Front = std::make_unique<TAppServerFront>(
        TAppServerFront::TKind::Socket,
        [this](const TpulDataBlock& b, TAppServerLink& l) { return Server->HandleBlock(b, l); }, TAppServer::NewLink);
    // Port 0 lets the system pick a free port; Connect asks the front for the number actually
    // bound.
    Front->Start("127.0.0.1", 0);
    Http = std::make_unique<TAppServerFront>(
        TAppServerFront::TKind::Http,
        [this](const TpulDataBlock& b, TAppServerLink& l) { return Server->HandleBlock(b, l); }, TAppServer::NewLink);
    Http->Start("127.0.0.1", 0);
  }
  ~TSocketServer() {
    // The fronts go first because their handlers use Server; the file is removed once the server
    // no longer holds it.
    Http.reset();
    Front.reset();
    Server.reset();
    std::filesystem::remove(File);
  }
};

std::unique_ptr<TgarConnectionBroker> Connect(const std::string& Kind, const TSocketServer& S) {
  auto b = std::make_unique<TgarConnectionBroker>();
  if (Kind == "socket") {
    b->SetPropertiesClassName("TgarSocketConnectionProperties");
    auto& p = dynamic_cast<TgarSocketConnectionProperties&>(*b->Properties());
    p.SetAddress("127.0.0.1");
    p.Port = S.Front->Port();
  } else if (Kind == "web") {
    b->SetPropertiesClassName("TgarWebConnectionProperties");
    auto& p = dynamic_cast<TgarWebConnectionProperties&>(*b->Properties());
    p.URL = "http://127.0.0.1:" + std::to_string(S.Http->Port()) + "/";
  } else {
    // The library is found relative to the test program: /b/tests/x gives
    // /b/appserver/librotappserver.so. It gets the fixture's file on its command line.
    auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    RegisterInprocServer(garAppServerClassID, (dir / "appserver" / "librotappserver.so").string(), "--database " + S.File);
    b->SetPropertiesClassName("TgarCOMConnectionProperties");
  }
  b->Open();
  return b;
}

class ClientDataSets : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(ClientDataSets, EditApplyAndReconcileOverTheBroker) {
  RegisterConnectionPropertiesClasses();
  TSocketServer local;
  auto ba = Connect(GetParam(), local), bb = Connect(GetParam(), local);
  // A client that has not logged in reads nothing.
  TpulClientDataSet anonymous;
  anonymous.SetAppServer(ba->GetServer());
  anonymous.SetProviderName("vkc_Hotel_View");
  EXPECT_THROW(anonymous.Open(), EOleException);

  TLinkedClientDataSet a, b;
  a.Link = LogIn(*ba->AppServerDispatch(), "admin", "admin");
  b.Link = LogIn(*bb->AppServerDispatch(), "admin", "admin");
  a.SetAppServer(ba->GetServer());
  b.SetAppServer(bb->GetServer());
  a.SetProviderName("vkc_Hotel_View");
  b.SetProviderName("vkc_Hotel_View");
  a.Open();
  b.Open();
  ASSERT_EQ(a.RecordCount(), 27);  // the three demo hotels and the 24 of the availability world
  EXPECT_EQ(a.FieldByName("name")->AsString(), "Морская звезда");

  a.Edit();
  a.FieldByName("name")->SetAsString("Морская звезда 2");
  a.Post();
  EXPECT_EQ(a.ApplyUpdates(0), 0);

  std::string reconcileMessage;
  // b still holds the row as read before a's save, so its update conflicts although it touches
  // stars and not name. raCancel gives up b's edit.
  b.OnReconcileError = [&](TpulCustomClientDataSet*, const EReconcileError& E, TUpdateKind, TReconcileAction& Action) {
    reconcileMessage = E.what();
    Action = raCancel;
  };
  b.Edit();
  b.FieldByName("stars")->SetAsString("5");
  b.Post();
  EXPECT_EQ(b.ApplyUpdates(-1), 1);
  EXPECT_EQ(reconcileMessage, "Запись была изменена или удалена другим пользователем");

  // Shares a's link and connection but loads anew: a's name is there, and stars is still 4, so b's
  // 5 was not written.
  TLinkedClientDataSet c;
  c.Link = a.Link;
  c.SetAppServer(ba->GetServer());
  c.SetProviderName("vkc_Hotel_View");
  c.Open();
  EXPECT_EQ(c.FieldByName("name")->AsString(), "Морская звезда 2");
  EXPECT_EQ(c.FieldByName("stars")->AsString(), "4");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClientDataSets, ::testing::Values("socket", "web", "inproc"));
