// Packet writing and reading, XML reading and filter evaluation over one table of 1 M rows, and
// the same load and filter in an in-memory SQLite database for comparison.
// links: engine runtime SQLite::SQLite3
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "CanExprEvaluator.h"
#include "DSWriter.h"
#include "ExprParser.h"
#include "PacketReader.h"

namespace {

constexpr int32_t Rows = 1000000;

DSDataPacketFldDesc Col(const char* Name, uint32_t TypeWord) {
  DSDataPacketFldDesc D{};
  std::memcpy(D.szFieldName, Name, std::strlen(Name));
  D.iFieldType = TypeWord;
  return D;
}

// The table in columns.
struct TTable {
  std::vector<int32_t> ID, Born;
  std::vector<int64_t> Code;
  std::vector<double> Price, At;
  std::vector<std::string> Name;
  void Resize(size_t N) {
    ID.resize(N); Born.resize(N); Code.resize(N); Price.resize(N); At.resize(N); Name.resize(N);
  }
};

const TTable& Source() {
  static TTable T = [] {
    TTable S;
    S.Resize(Rows);
    uint32_t X = 12345;
    for (int32_t i = 0; i < Rows; ++i) {
      X = X * 1103515245u + 12345u;
      S.ID[i] = i + 1;
      S.Code[i] = int64_t(X) * 7;
      S.Price[i] = double(X % 10000) / 100.0;
      S.Born[i] = 715000 + int32_t(X % 20000);
      S.At[i] = double(S.Born[i]) * 86400000.0 + double(X % 86400000);
      S.Name[i] = "Tourist " + std::to_string(X % 100000);
    }
    return S;
  }();
  return T;
}

// Fixed-width rows: integers, a date, floats and a date-and-time.
void WriteFixed(TDSWriter& W, const TTable& T, std::vector<uint8_t>& P) {
  W.Init_Sequential(1, 5);
  W.AddColumnDesc(Col("ID", 0x00010004));
  W.AddColumnDesc(Col("Code", 0x00010008));
  W.AddColumnDesc(Col("Price", 0x00040008));
  W.AddColumnDesc(Col("Born", 0x00060004));
  W.AddColumnDesc(Col("At", 0x00080008));
  uint8_t Status = 0;
  for (int32_t i = 0; i < Rows; ++i) {
    W.PutField(0, 1, &Status);
    W.PutField(0, 4, &T.ID[i]);
    W.PutField(0, 8, &T.Code[i]);
    W.PutField(0, 8, &T.Price[i]);
    W.PutField(0, 4, &T.Born[i]);
    W.PutField(0, 8, &T.At[i]);
  }
  W.GetDataPacketBytes(P);
}

std::vector<uint8_t> WriteMixed(int32_t Mode, const TTable& T) {
  TDSWriter W;
  W.SetXMLMode(Mode);
  W.Init_Sequential(1, 5);
  W.AddColumnDesc(Col("ID", 0x00010004));
  W.AddColumnDesc(Col("Name", 0x00490002));
  W.AddColumnDesc(Col("Price", 0x00040008));
  W.AddColumnDesc(Col("Born", 0x00060004));
  W.AddColumnDesc(Col("At", 0x00080008));
  uint8_t Status = 0;
  for (int32_t i = 0; i < Rows; ++i) {
    W.PutField(0, 1, &Status);
    W.PutField(0, 4, &T.ID[i]);
    W.PutField(0, uint32_t(T.Name[i].size()), T.Name[i].data());
    W.PutField(0, 8, &T.Price[i]);
    W.PutField(0, 4, &T.Born[i]);
    W.PutField(0, 8, &T.At[i]);
  }
  std::vector<uint8_t> P;
  W.GetDataPacketBytes(P);
  return P;
}

// Loads rows into columns as the reader reports them.
struct TLoader : IDSPacketSink {
  TTable T;
  int32_t Row = -1;
  bool Mixed = false;
  void AddColumnDesc(const DSDataPacketFldDesc&) override {}
  void AddParameter(uint32_t, const char*, uint32_t, uint32_t, const void*) override {}
  void RowStart(int32_t, uint8_t) override {
    ++Row;
    if (size_t(Row) >= T.ID.size()) T.Resize(T.ID.size() ? T.ID.size() * 2 : 1024);
  }
  void PutValue(uint32_t Column, uint32_t State, uint32_t Length, const uint8_t* Data) override {
    if (State) return;
    switch (Column) {
      case 0: std::memcpy(&T.ID[Row], Data, 4); break;
      case 1:
        if (Mixed) T.Name[Row].assign(reinterpret_cast<const char*>(Data), Length);
        else std::memcpy(&T.Code[Row], Data, 8);
        break;
      case 2: std::memcpy(&T.Price[Row], Data, 8); break;
      case 3: std::memcpy(&T.Born[Row], Data, 4); break;
      case 4: std::memcpy(&T.At[Row], Data, 8); break;
    }
  }
  void EndOfNestedRows(int32_t) override {}
};

class TColumnEvaluator : public TCanExprEvaluator {
public:
  explicit TColumnEvaluator(const TTable& T) : FTable(T) {}
  int32_t Row = 0;

protected:
  void GetFieldValue(int32_t FieldNo, const std::string&, TExprValue& Value) override {
    switch (FieldNo) {
      case 1: Value.SetInt(FTable.ID[Row], eftInt32, 4); break;
      case 2: Value.SetFloat(FTable.Price[Row]); break;
      default: Value.SetNull(); break;
    }
  }

private:
  const TTable& FTable;
};

bool Resolve(std::string_view Name, TExprFieldInfo& Info) {
  if (Name == "ID") { Info = {1, eftInt32, 4}; return true; }
  if (Name == "Price") { Info = {2, eftFloat, 8}; return true; }
  return false;
}

int64_t Filter(const TTable& T, int32_t Count) {
  std::vector<uint8_t> Expr = CompileFilterExpression("ID > 1000 and Price < 50.0", Resolve);
  TColumnEvaluator E(T);
  E.SetExpression(Expr.data(), uint32_t(Expr.size()));
  int64_t Hits = 0;
  for (E.Row = 0; E.Row < Count; ++E.Row) {
    const TExprValue& V = E.Evaluate();
    Hits += V.Kind == TExprKind::Bool && V.B;
  }
  return Hits;
}

void BM_BinaryWriteFixed(benchmark::State& State) {
  const TTable& T = Source();
  // The writer and the packet keep their grown buffers, as a store streaming again would.
  TDSWriter W;
  std::vector<uint8_t> P;
  WriteFixed(W, T, P);
  size_t Bytes = 0;
  for (auto _ : State) {
    WriteFixed(W, T, P);
    Bytes += P.size();
    benchmark::DoNotOptimize(P.data());
  }
  State.SetBytesProcessed(int64_t(Bytes));
}
BENCHMARK(BM_BinaryWriteFixed)->Unit(benchmark::kMillisecond);

void BM_BinaryReadFixed(benchmark::State& State) {
  TDSWriter W;
  std::vector<uint8_t> P;
  WriteFixed(W, Source(), P);
  TLoader L;
  L.T.Resize(Rows);  // the store raises its capacity once before a load
  for (auto _ : State) {
    L.Row = -1;
    ReadBinaryPacket(P.data(), P.size(), L);
    benchmark::DoNotOptimize(L.T.ID.data());
  }
  State.SetBytesProcessed(int64_t(P.size()) * State.iterations());
}
BENCHMARK(BM_BinaryReadFixed)->Unit(benchmark::kMillisecond);

void BM_XMLRead(benchmark::State& State) {
  std::vector<uint8_t> P = WriteMixed(1, Source());
  TLoader L;
  L.Mixed = true;
  L.T.Resize(Rows);
  for (auto _ : State) {
    L.Row = -1;
    ReadXMLPacket(P.data(), P.size(), L);
    benchmark::DoNotOptimize(L.T.ID.data());
  }
  State.SetBytesProcessed(int64_t(P.size()) * State.iterations());
}
BENCHMARK(BM_XMLRead)->Unit(benchmark::kMillisecond);

void BM_FilterTwoComparisonsAnd(benchmark::State& State) {
  const TTable& T = Source();
  for (auto _ : State) benchmark::DoNotOptimize(Filter(T, Rows));
  State.SetItemsProcessed(int64_t(Rows) * State.iterations());
}
BENCHMARK(BM_FilterTwoComparisonsAnd)->Unit(benchmark::kMillisecond);

// Load (read the binary packet of the mixed table) and filter, against inserting the same rows
// into an in-memory SQLite table and counting with the same condition.
void BM_LoadAndFilterVersusSQLite(benchmark::State& State) {
  const TTable& T = Source();
  std::vector<uint8_t> P = WriteMixed(0, T);
  using Clock = std::chrono::steady_clock;
  double EngineSeconds = 0, SQLiteSeconds = 0;
  int64_t EngineHits = 0, SQLiteHits = 0;
  for (auto _ : State) {
    auto T0 = Clock::now();
    TLoader L;
    L.Mixed = true;
    L.T.Resize(Rows);
    ReadBinaryPacket(P.data(), P.size(), L);
    EngineHits = Filter(L.T, L.Row + 1);
    auto T1 = Clock::now();
    sqlite3* Db = nullptr;
    sqlite3_open(":memory:", &Db);
    sqlite3_exec(Db, "create table t(ID integer, Name text, Price real, Born integer, At real)", nullptr, nullptr, nullptr);
    sqlite3_exec(Db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* Ins = nullptr;
    sqlite3_prepare_v2(Db, "insert into t values(?,?,?,?,?)", -1, &Ins, nullptr);
    for (int32_t i = 0; i < Rows; ++i) {
      sqlite3_bind_int(Ins, 1, T.ID[i]);
      sqlite3_bind_text(Ins, 2, T.Name[i].data(), int(T.Name[i].size()), SQLITE_STATIC);
      sqlite3_bind_double(Ins, 3, T.Price[i]);
      sqlite3_bind_int(Ins, 4, T.Born[i]);
      sqlite3_bind_double(Ins, 5, T.At[i]);
      sqlite3_step(Ins);
      sqlite3_reset(Ins);
    }
    sqlite3_finalize(Ins);
    sqlite3_exec(Db, "commit", nullptr, nullptr, nullptr);
    sqlite3_stmt* Sel = nullptr;
    sqlite3_prepare_v2(Db, "select count(*) from t where ID > 1000 and Price < 50.0", -1, &Sel, nullptr);
    if (sqlite3_step(Sel) == SQLITE_ROW) SQLiteHits = sqlite3_column_int64(Sel, 0);
    sqlite3_finalize(Sel);
    sqlite3_close(Db);
    auto T2 = Clock::now();
    EngineSeconds += std::chrono::duration<double>(T1 - T0).count();
    SQLiteSeconds += std::chrono::duration<double>(T2 - T1).count();
  }
  State.counters["engine_ms"] = EngineSeconds * 1000 / double(State.iterations());
  State.counters["sqlite_ms"] = SQLiteSeconds * 1000 / double(State.iterations());
  State.counters["sqlite_over_engine"] = SQLiteSeconds / EngineSeconds;
  State.counters["same_hits"] = EngineHits == SQLiteHits ? 1 : 0;
}
BENCHMARK(BM_LoadAndFilterVersusSQLite)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
