// The stand-in's calls as a logged-in client makes them: every call of the contract and every
// provider call, on the root object or its module's, with whatever arguments arrive. The first
// byte picks the user (bits 0-1: the administrator, an employee, an agency user) and the module
// (the rest: its place in the contract's list); the rest is an invoke request as the wire carries
// it. The session's link data goes where the call takes it (its first argument, a provider call's
// OwnerData), so that the handlers read the arguments rather than stopping at the session check.
// Whatever comes must be answered or refused with an error, within the server's limits.
// links: appserverlib
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "appserver/AppServerCore.h"
#include "appserver/AppServerSession.h"
#include "connection/pulConnectionBroker.h"
#include "connection/pulDispatchAppServer.h"
#include "connection/rotInterchange.h"
#include "connection/rotLoginSecurity.h"
#include "connection/rotWireVariant.h"
#include "protocol/protCatalog.h"
#include "runtime/pulCodePage.h"

namespace {

const char* const Users[] = {"admin", "manager", "agency"};
constexpr size_t UserCount = sizeof Users / sizeof Users[0];

struct TWorld {
  std::unique_ptr<TAppServer> Server;
  std::shared_ptr<IrotDispatch> Root;
  std::vector<std::shared_ptr<IrotDispatch>> Modules;  // by the contract's module list; null: none
  TrotLinkData Links[UserCount];
  bool LoggedIn[UserCount] = {};
};

std::unique_ptr<TWorld> MakeWorld() {
  auto W = std::make_unique<TWorld>();
  TAppServerOptions O;
  O.DatabaseFile = ":memory:";
  O.AdminPassword = "admin";
  W->Server = std::make_unique<TAppServer>(O);
  W->Root = W->Server->NewRoot();
  for (const TprotModule& M : ProtocolModules()) {
    std::shared_ptr<IrotDispatch> Object;
    if (*M.Name == 0) {
      Object = W->Root;
    } else {
      std::vector<Variant> A = {Variant(Utf8ToWide(M.Name)), Variant()};
      const Variant V = W->Root->Invoke(DISPID_GetModule, A, {false, true});
      if (V.VarType() == varDispatch) Object = std::dynamic_pointer_cast<IrotDispatch>(V.AsInterface());
    }
    W->Modules.push_back(Object);
  }
  return W;
}

std::unique_ptr<TWorld>& WorldHolder() {
  static std::unique_ptr<TWorld> W = [] {
    InitializeLoginSecurity();
    return MakeWorld();
  }();
  return W;
}

bool LogIn(TWorld& W, size_t User) {
  std::vector<Variant> A = {Variant(Utf8ToWide(BuildLoginSecurity(Users[User], "admin"))),
                            rotGuidToVariant(AppServerDemoDatabaseGUID), Variant(false), Variant(0), Variant::Null(),
                            Variant::Null(), Variant(900000), Variant(), Variant(), Variant(), Variant(), Variant(),
                            Variant(), Variant(), Variant()};
  const std::vector<bool> ByRef = {false, false, false, true, false, false, false, true,
                                   true,  true,  true,  true, true,  true,  true};
  try {
    if (W.Root->Invoke(DISPID_SessionOpen, A, ByRef).AsInteger() != SessionOpenOk || !VarIsArray(A[10])) return false;
  } catch (const std::exception&) {
    return false;
  }
  TrotSessionInfo Info;
  ReadSessionInfo(A[10], Info);
  W.Links[User] = TrotLinkData{};
  W.Links[User].SessionId = Info.SessionId;
  W.Links[User].SessionGUID = Info.SessionGUID;
  W.LoggedIn[User] = true;
  return true;
}

// The world with the user's live session: a call that ended it is followed by a new log-in, and
// one that changed what logging in needs (a password, the account) by a new world.
TWorld& WorldWithSession(size_t User) {
  std::unique_ptr<TWorld>& W = WorldHolder();
  if (W->LoggedIn[User]) {
    TrotLinkData Checked;
    if (W->Server->Sessions().CheckLink(WriteLinkData(W->Links[User]), Checked, true)) return *W;
    W->LoggedIn[User] = false;
  }
  if (LogIn(*W, User)) return *W;
  W.reset();
  W = MakeWorld();
  if (!LogIn(*W, User)) std::abort();  // a fresh demo world lets its users in
  return *W;
}

// The position of a provider call's OwnerData (a data request's data); -1 for other calls.
int OwnerDataArg(int32_t DispID) {
  switch (DispID) {
  case DISPID_AS_ApplyUpdates: return 4;
  case DISPID_AS_GetRecords: return 6;
  case DISPID_AS_DataRequest: return 1;
  case DISPID_AS_GetParams: return 1;
  case DISPID_AS_RowRequest: return 3;
  case DISPID_AS_Execute: return 3;
  default: return -1;
  }
}

const TprotCall* Declared(const TprotModule& M, int32_t DispID) {
  for (const TprotCall* C : M.Calls)
    if (C->DispID == DispID) return C;
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const size_t User = (Data[0] & 3) % UserCount;
  const auto Modules = ProtocolModules();
  const size_t Module = (Data[0] >> 2) % Modules.size();
  TrotInvokeRequest Request;
  try {
    TrotWireReader Reader(Data + 1, Size - 1);
    // The values a session's request may make are the server's limit; a fuzz input needs far fewer.
    Reader.SetMaxValues(1u << 16);
    Request = DecodeInvokeRequest(Reader);
  } catch (const std::exception&) {
    return 0;  // the wire readers have their own targets
  }
  TWorld& W = WorldWithSession(User);
  const TrotLinkData Link = W.Links[User];
  const std::shared_ptr<IrotDispatch>& Object = W.Modules[Module];
  if (!Object) return 0;
  std::vector<Variant>& Args = Request.Args;
  Request.ByRef.resize(Args.size());
  const int Owner = OwnerDataArg(Request.DispID);
  if (Owner >= 0 && Args.size() > static_cast<size_t>(Owner)) {
    Variant& OwnerData = Args[static_cast<size_t>(Owner)];
    try {
      SetNamedValue(OwnerData, AppServerLinkDataKey, WriteLinkData(Link));
    } catch (const std::exception&) {
      // Not a list of named values: the caller's own values go beside the link data.
      Variant List = Variant::Null();
      AddNamedValue(List, AppServerLinkDataKey, WriteLinkData(Link));
      AddNamedValue(List, "{A9DC5080-41F6-4023-A212-28365D7FB978}", OwnerData);
      OwnerData = List;
    }
  } else if (const TprotCall* C = Declared(Modules[Module], Request.DispID);
             C && C->Session != TprotSession::None && !Args.empty()) {
    Args[0] = WriteLinkData(Link);
  }
  try {
    Object->Invoke(Request.DispID, Args, Request.ByRef);
  } catch (const std::bad_alloc&) {
    throw;  // a request that makes the server allocate beyond reason is a finding
  } catch (const std::exception&) {
    // refused: the front answers it with an error block
  }
  return 0;
}
