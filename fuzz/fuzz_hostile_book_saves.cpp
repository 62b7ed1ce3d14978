// Whole saves of order books as a hostile client sends them: the first byte picks the user (the
// administrator, an agency user, an employee), the rest is the delta packet of vko_OrderBook_Edit.
// Whatever the save answers, every book stored afterwards must read back whole: a value the save
// let through that the book's packet cannot carry is a finding.
// links: appserverlib
#include <cstddef>
#include <cstdint>
#include <cstdio>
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
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"

namespace {

const char* const Users[] = {"admin", "agency", "manager"};
constexpr size_t UserCount = sizeof Users / sizeof Users[0];

struct TWorld {
  std::unique_ptr<TAppServer> Server;
  std::shared_ptr<IrotDispatch> Root;
  TrotLinkData Links[UserCount];
  int64_t ReadAt = 0;  // the database's count of changes when every book was last read
};

// The writer's count of changes (the saves run on its connection).
int64_t Changes(TAppServer& Server) {
  std::lock_guard Guard(Server.Database().Lock());
  return Server.Database().Query("SELECT total_changes()").Rows[0][0].AsInt64();
}

TrotLinkData LogIn(TWorld& W, const char* Alias) {
  std::vector<Variant> A = {Variant(Utf8ToWide(BuildLoginSecurity(Alias, "admin"))),
                            rotGuidToVariant(AppServerDemoDatabaseGUID), Variant(false), Variant(0), Variant::Null(),
                            Variant::Null(), Variant(900000), Variant(), Variant(), Variant(), Variant(), Variant(),
                            Variant(), Variant(), Variant()};
  const std::vector<bool> ByRef = {false, false, false, true, false, false, false, true,
                                   true,  true,  true,  true, true,  true,  true};
  if (W.Root->Invoke(DISPID_SessionOpen, A, ByRef).AsInteger() != SessionOpenOk || !VarIsArray(A[10])) std::abort();
  TrotSessionInfo Info;
  ReadSessionInfo(A[10], Info);
  TrotLinkData Link;
  Link.SessionId = Info.SessionId;
  Link.SessionGUID = Info.SessionGUID;
  return Link;
}

TWorld& World() {
  static std::unique_ptr<TWorld> W = [] {
    InitializeLoginSecurity();
    auto W = std::make_unique<TWorld>();
    TAppServerOptions O;
    O.DatabaseFile = ":memory:";
    O.AdminPassword = "admin";
    // The saves of a fuzzing run come faster than any session's time-out.
    O.SessionTimeoutMs = int64_t(1) << 40;
    W->Server = std::make_unique<TAppServer>(O);
    W->Root = W->Server->NewRoot();
    for (size_t U = 0; U < UserCount; ++U) W->Links[U] = LogIn(*W, Users[U]);
    W->ReadAt = Changes(*W->Server);
    return W;
  }();
  return *W;
}

// Every stored book read as its editor reads it (by the server itself: no session's rights in the
// way) after every save that stored anything (a refused save leaves the demo books as they were).
void ReadEveryBook(TWorld& W) {
  TAppServer& Server = *W.Server;
  if (Changes(Server) == W.ReadAt) return;
  for (const auto& Row : Server.Database().Query("SELECT Id FROM vko_orderbook ORDER BY Id").Rows) {
    Variant Params = VarArrayOf({VarArrayOf({Variant(u"Id"), Row[0]})});
    int32_t Records = 0;
    try {
      Server.GetRecords("vko_OrderBook_Edit", -1, Records, 0, Params);
    } catch (const std::exception& E) {
      std::fprintf(stderr, "book %lld no longer reads: %s\n", static_cast<long long>(Row[0].AsInt64()), E.what());
      std::abort();
    }
  }
  W.ReadAt = Changes(Server);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 2) return 0;
  TWorld& W = World();
  const size_t User = Data[0] % UserCount;
  Variant OwnerData = Variant::Null();
  AddNamedValue(OwnerData, AppServerLinkDataKey, WriteLinkData(W.Links[User]));
  std::vector<Variant> Args = {Variant(u"vko_OrderBook_Edit"), VarArrayOfBytes(Data + 1, Size - 1), Variant(0), Variant(0),
                               OwnerData};
  try {
    W.Root->Invoke(DISPID_AS_ApplyUpdates, Args, {false, false, false, true, true});
  } catch (const std::bad_alloc&) {
    throw;  // a save that makes the server allocate beyond reason is a finding
  } catch (const std::exception&) {
    // refused: the client is told why
  }
  ReadEveryBook(W);
  return 0;
}
