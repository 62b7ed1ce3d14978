// The person search over 100 000 persons with Cyrillic names on the stand-in: a typed surname
// prefix answered through the search page's own dataset (its provider and parameters, the packet
// read into the client dataset), against a plain SQL query for the same prefix on the same
// database in the same run. Counters: "search_ms" (the page's search), "plain_ms" (the query),
// "search_over_plain". The goal: the page's search under 100 ms.
// links: tourism_cards appserverlib
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "appserver/AppServerCore.h"
#include "clientdata/pulDBClient.h"
#include "tourism/cards/vkcPersonEditFrm.h"

namespace {

// The first call of Bench() builds an in-process server over a scratch database file and fills it;
// the loop then works on that same server, so filling is not timed. In each pass a new client
// dataset asks through TProviders, which hands its requests straight to the server with no socket
// between, and then plain SQL runs on the server's own database. The two halves have their own
// clock reads, and the counters report their means. TProviders refers to the server without owning
// it, so the server is created first and released last.
constexpr int32_t Persons = 100000;

// The unnamed arguments are ignored; those passed by reference come back as the caller set them.
class TProviders : public IAppServer {
public:
  explicit TProviders(TAppServer& Server) : FServer(Server) {}
  Variant AS_ApplyUpdates(const std::string& N, const Variant& D, int32_t M, int32_t& E, Variant& O) override {
    return FServer.ApplyUpdates(N, D, M, E, O);
  }
  Variant AS_GetRecords(const std::string& N, int32_t C, int32_t& R, int32_t O, const std::string&, Variant& P,
                        Variant&) override {
    return FServer.GetRecords(N, C, R, O, P);
  }
  Variant AS_DataRequest(const std::string& N, const Variant& D) override { return FServer.DataRequest(N, D); }
  // No list is offered: the caller gets Null and has to know the provider's name already.
  Variant AS_GetProviderNames() override { return Variant::Null(); }
  Variant AS_GetParams(const std::string& N, Variant&) override { return FServer.GetParams(N); }
  Variant AS_RowRequest(const std::string& N, const Variant& R, int32_t T, Variant&) override {
    return FServer.RowRequest(N, R, T);
  }
  void AS_Execute(const std::string& N, const std::string& T, Variant& P, Variant&) override {
    FServer.ExecuteProvider(N, T, P);
  }

private:
  TAppServer& FServer;
};

struct TBench {
  std::string File;
  std::unique_ptr<TAppServer> Server;
  std::shared_ptr<TProviders> Providers;
  TBench() {
    // The process id in the name keeps two runs at the same time from sharing one file.
    File = (std::filesystem::temp_directory_path() / ("voya_bench_persons_" + std::to_string(getpid()) + ".db")).string();
    std::filesystem::remove(File);
    TAppServerOptions O;
    O.DatabaseFile = File;
    Server = std::make_unique<TAppServer>(O);
    Providers = std::make_shared<TProviders>(*Server);
    auto& Db = Server->Database();
    // Example of a generated row, i = 10: 10 * 7 % 24 = 22 picks "Зайцев", and as 10 % 3 is not 0
    // the suffix "-10" follows; the Id is 100010, the first name Сергей (10 % 6 = 4), the passport
    // "1010 000010".
    Db.Begin();
    // Surnames, first and middle names drawn from short lists by the counter, each with a passport.
    Db.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :count) "
        "INSERT INTO vkc_physicalperson (Id, LastName, FirstName, MiddleName, BirthDate, PassportNumber, CitizenshipId) "
        "SELECT 100000 + i, json_extract('[\"Кузнецов\",\"Смирнова\",\"Попов\",\"Васильева\",\"Соколов\",\"Михайлова\","
        "\"Новиков\",\"Фёдорова\",\"Волков\",\"Алексеева\",\"Лебедев\",\"Семёнова\",\"Егоров\",\"Павлова\",\"Козлов\","
        "\"Степанова\",\"Николаев\",\"Орлова\",\"Андреев\",\"Макарова\",\"Никитин\",\"Захарова\",\"Зайцев\",\"Белова\"]', "
        "'$[' || (i * 7 % 24) || ']') || CASE WHEN i % 3 = 0 THEN '' ELSE '-' || (i % 997) END, "
        "json_extract('[\"Алексей\",\"Анна\",\"Дмитрий\",\"Елена\",\"Сергей\",\"Ольга\"]', '$[' || (i % 6) || ']'), "
        "json_extract('[\"Петрович\",\"Игоревна\",\"Ильич\",null]', '$[' || (i % 4) || ']'), 20000 + i % 20000, "
        "printf('%04d %06d', i % 9000 + 1000, i), 1 FROM n",
        {{"count", Variant(Persons)}});
    Db.Commit();
  }
  ~TBench() {
    // The forwarder goes before the server it refers to, and the file last, when the server that
    // used it is gone.
    Providers.reset();
    Server.reset();
    std::filesystem::remove(File);
  }
};

TBench& Bench() {
  static TBench B;
  return B;
}

double Ms(std::chrono::steady_clock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

void BM_PersonSearchBySurnamePrefix(benchmark::State& State) {
  TBench& B = Bench();
  // The prefix fits only "Зайцев", which falls to i = 10, 34, 58 and so on: 4167 rows, so the
  // LIMIT 500 of the plain query does cut its answer.
  const std::string Prefix = "Зайц";
  double Search = 0, Plain = 0;
  int Found = 0;
  for (auto _ : State) {
    auto T0 = std::chrono::steady_clock::now();
    // A new dataset in each pass, so its setup is timed too and nothing is left over from the
    // previous Open. It is freed at the end of the pass, outside both spans.
    TpulClientDataSet Page;
    Page.SetAppServer(B.Providers);
    SetUpPersonSearchDataSet(Page);
    SetPersonSearchParams(Page, Prefix, {}, {});
    Page.Open();
    Found = Page.RecordCount();
    Search += Ms(std::chrono::steady_clock::now() - T0);
    T0 = std::chrono::steady_clock::now();
    const auto Rows = B.Server->Database().Query(
        "SELECT Id, LastName, FirstName, MiddleName, BirthDate, PassportNumber FROM vkc_physicalperson "
        "WHERE substr(LastName, 1, length(:p)) = :p ORDER BY LastName, FirstName, Id LIMIT 500",
        {{"p", Variant(Prefix)}});
    benchmark::DoNotOptimize(Rows.Rows.size());
    Plain += Ms(std::chrono::steady_clock::now() - T0);
  }
  const double N = double(State.iterations());
  State.counters["search_ms"] = Search / N;
  State.counters["plain_ms"] = Plain / N;
  State.counters["search_over_plain"] = Plain > 0 ? Search / Plain : 0;
  State.counters["found"] = Found;
}
BENCHMARK(BM_PersonSearchBySurnamePrefix)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
