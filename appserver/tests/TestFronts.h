// The stand-in in the test's process behind its real socket and web fronts on loopback, and a
// client that reaches it through the client's own broker over either.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

#include "appserver/AppServerCore.h"
#include "connection/pulConnectionBroker.h"
#include "connection/rotLoginSecurity.h"
#include "appserver/tests/TestLogin.h"

struct TFrontServer {
  std::string File;
  std::unique_ptr<TAppServer> Server;
  std::unique_ptr<TAppServerFront> Socket, Http;
  // Options and front limits may be set by Setup before the fronts start.
  explicit TFrontServer(const std::string& Name, const std::function<void(TAppServerOptions&)>& Options = {},
                        const std::function<void(TAppServerFront&)>& Fronts = {}) {
    File = (std::filesystem::temp_directory_path() / ("voya_" + Name + "_" + std::to_string(getpid()) + ".db")).string();
    std::filesystem::remove(File);
    TAppServerOptions o;
    o.DatabaseFile = File;
    o.AdminPassword = "s3cret";
    if (Options) Options(o);
    Server = std::make_unique<TAppServer>(o);
    auto handler = [this](const TpulDataBlock& b, TAppServerLink& l) { return Server->HandleBlock(b, l); };
    Socket = std::make_unique<TAppServerFront>(TAppServerFront::TKind::Socket, handler, TAppServer::NewLink);
    Http = std::make_unique<TAppServerFront>(TAppServerFront::TKind::Http, handler, TAppServer::NewWebLink);
    if (Fronts) {
      Fronts(*Socket);
      Fronts(*Http);
    }
    Socket->Start("127.0.0.1", 0);
    Http->Start("127.0.0.1", 0);
  }
  ~TFrontServer() {
    Http.reset();
    Socket.reset();
    Server.reset();
    std::filesystem::remove(File);
  }
};

// One client connection (a socket link or a web link) as the client's broker makes it.
struct TFrontClient {
  TgarConnectionBroker Broker;
  std::shared_ptr<IrotDispatch> Server;
  TFrontClient(const TFrontServer& S, bool Web) {
    RegisterConnectionPropertiesClasses();
    if (Web) {
      Broker.SetPropertiesClassName("TgarWebConnectionProperties");
      dynamic_cast<TgarWebConnectionProperties&>(*Broker.Properties()).URL =
          "http://127.0.0.1:" + std::to_string(S.Http->Port()) + "/";
    } else {
      Broker.SetPropertiesClassName("TgarSocketConnectionProperties");
      auto& p = dynamic_cast<TgarSocketConnectionProperties&>(*Broker.Properties());
      p.SetAddress("127.0.0.1");
      p.Port = S.Socket->Port();
    }
    Broker.Open();
    Server = Broker.AppServerDispatch();
  }
  // The session-open call's answer code; Link receives the session when one opened.
  int32_t Open(const std::string& Alias, const std::string& Password, TrotLinkData* Link = nullptr,
               std::vector<Variant>* Out = nullptr) {
    auto args = SessionOpenArgs(BuildLoginSecurity(Alias, Password));
    int32_t r = Server->Invoke(DISPID_SessionOpen, args, SessionOpenByRef).AsInteger();
    if (Link && VarIsArray(args[10])) {
      TrotSessionInfo info;
      ReadSessionInfo(args[10], info);
      Link->SessionId = info.SessionId;
      Link->SessionGUID = info.SessionGUID;
    }
    if (Out) *Out = args;
    return r;
  }
  // A call that takes the link data first (by reference); ByRef: the positions (the link data's
  // being 0) of further by-reference arguments.
  Variant Call(int32_t DispID, const TrotLinkData& Link, std::vector<Variant> Rest = {}, std::vector<size_t> ByRef = {}) {
    std::vector<Variant> args = {WriteLinkData(Link)};
    for (auto& v : Rest) args.push_back(v);
    std::vector<bool> byRef(args.size(), false);
    byRef[0] = true;
    for (size_t i : ByRef) byRef.at(i) = true;
    return Server->Invoke(DispID, args, byRef);
  }
};

// A demo user's session over the socket front (the demo users' password), closed with the test.
struct TFrontSession {
  TFrontClient Client;
  TrotLinkData Link;
  TFrontSession(const TFrontServer& S, const std::string& Alias) : Client(S, false) {
    EXPECT_EQ(Client.Open(Alias, "s3cret", &Link), SessionOpenOk) << Alias;
  }
  ~TFrontSession() {
    try {
      Client.Call(DISPID_SessionClose, Link);
    } catch (...) {
    }
  }
};

// The server's error text of a call (empty when it succeeded).
inline std::string ServerErrorOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}
