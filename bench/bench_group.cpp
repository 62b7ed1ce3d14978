// A group status change over 1 000 selected books on the stand-in, the way the order book list
// runs it: the selected rows' ids collected from the grid, the books locked by key (call 338 with
// the books' lock-key provider), the extended status assigned to the lockable ones (call 322) and
// the locks released (call 312); every other iteration removes the status again. Counters:
// "command_ms" (one whole command) and "client_share" (the client's own work over the whole). The
// goals: under 5 s, the client's share under 20 %.
// links: grid controls clientdata tourism_common appserverlib connection Qt6::Widgets
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <memory>

#include "appserver/AppServerCore.h"
#include "appserver/AppServerSession.h"
#include "appserver/tests/TestFronts.h"
#include "appserver/tests/TestLogin.h"
#include "clientdata/pulDBClient.h"
#include "connection/rotGuid.h"
#include "connection/rotInterchange.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "protocol/protCheck.h"
#include "protocol/protOrderBookGroup.h"
#include "protocol/protSession.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcIdLists.h"

namespace {

constexpr int Books = 1000;

using TClock = std::chrono::steady_clock;
double Ms(TClock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

struct TBench {
  TFrontServer S{"bench_group"};
  std::unique_ptr<TFrontClient> Client;
  TrotLinkData Link;
  std::shared_ptr<IrotDispatch> Book;
  // The list as the user sees it: every book selected.
  TpulClientDataSet Data;
  TDataSource Source;
  TgarGridDBTableView View;
  TBench() {
    auto& Db = S.Server->Database();
    Db.Begin();
    Db.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :count) "
               "INSERT INTO vko_orderbook (Id, DocNumber, Status, TouragencyId, CurrencyId, TourId, OrgId, CreationTime, BeginDate, "
               "EndDate, ResponsibleId) SELECT 50000 + i, 90000 + i, 2, 3, 1, 10, 1, 46300, 46400, 46407, 1 FROM n",
               {{"count", Variant(Books)}});
    Db.Commit();
    Client = std::make_unique<TFrontClient>(S, false);
    Client->Open("admin", "s3cret", &Link);
    std::vector<Variant> A = {Variant(u"OrderBook"), Variant()};
    Book = std::dynamic_pointer_cast<IrotDispatch>(Client->Server->Invoke(DISPID_GetModule, A, {false, true}).AsInterface());
    Data.FieldDefs().Add("Id", ftInteger, 0);
    Data.FieldDefs().Add("DocNumber", ftInteger, 0);
    Data.CreateDataSet();
    for (int I = 1; I <= Books; ++I) {
      Data.Append();
      Data.FieldByName("Id")->SetAsInteger(50000 + I);
      Data.FieldByName("DocNumber")->SetAsInteger(90000 + I);
      Data.Post();
    }
    View.AddColumn("DocNumber");
    Source.SetDataSet(&Data);
    View.DataController()->SetDataSource(&Source);
    View.SetMultiSelect(true);
    View.SelectAllRows();
  }
  ~TBench() { View.DataController()->SetDataSource(nullptr); }
  void Session(const TprotCall& C, std::vector<Variant>& Args) {
    Args[0] = WriteLinkData(Link);
    Client->Server->Invoke(C.DispID, Args, protByRefFlags(C));
  }
  void Module(const TprotCall& C, std::vector<Variant>& Args) {
    Args[0] = WriteLinkData(Link);
    Book->Invoke(C.DispID, Args, protByRefFlags(C));
  }
};

}  // namespace

static void BM_GroupStatusChange1000Books(benchmark::State& State) {
  TBench B;
  double Command = 0, ClientPart = 0;
  int64_t Changed = 0;
  bool Assign = true;
  for (auto _ : State) {
    const auto T0 = TClock::now();
    // The selected rows' ids and numbers, as the list reads them.
    std::vector<int32_t> Ids;
    std::vector<Variant> Keys;
    TField* IdField = B.Data.FieldByName("Id");
    for (int R : B.View.SelectedRecords(false)) {
      const int32_t Id = VarToIntOrZero(B.View.DataController()->GetFieldValue(R, IdField));
      Ids.push_back(Id);
      Keys.push_back(Variant(Id));
    }
    const Variant KeyArray = VarArrayOf(Keys);
    const TGUID Guid = rotNewGuid();
    const auto T1 = TClock::now();
    std::vector<Variant> Lock = {Variant(), Variant(Utf8ToWide(protOrderBookGroup::OrderBookLockKeys)), Variant(u"vko_OrderBook"),
                                 KeyArray, Variant(true), Variant(false), rotGuidToVariant(Guid), Variant(), Variant()};
    B.Session(protSession::LockKeys, Lock);
    const auto T2 = TClock::now();
    TrotBlockedInfo Blocked;
    if (VarIsArray(Lock[8])) ReadBlockedInfo(Lock[8], Blocked);
    const Variant Lockable = IntegerArrayToBlobVariant(TIntegerArray(Ids.begin(), Ids.end()));
    const Variant Status = IntegerArrayToBlobVariant(TIntegerArray{3});
    const auto T3 = TClock::now();
    std::vector<Variant> Set = {Variant(), Lockable, Assign ? Status : Variant::Null(), Assign ? Variant::Null() : Status};
    B.Module(protOrderBookGroup::SetExtStatuses, Set);
    std::vector<Variant> Release = {Variant(), rotGuidToVariant(Guid)};
    B.Session(protSession::ReleaseLocks, Release);
    const auto T4 = TClock::now();
    Command += Ms(T4 - T0);
    ClientPart += Ms(T1 - T0) + Ms(T3 - T2);
    Changed += static_cast<int64_t>(Ids.size()) - static_cast<int64_t>(Blocked.size());
    Assign = !Assign;
  }
  const double N = double(State.iterations());
  State.counters["command_ms"] = Command / N;
  State.counters["client_share"] = Command > 0 ? ClientPart / Command : 0;
  State.counters["books_changed"] = double(Changed) / N;
}
BENCHMARK(BM_GroupStatusChange1000Books)->Unit(benchmark::kMillisecond)->Iterations(4);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
