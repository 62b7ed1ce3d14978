// The table the engine benchmarks share: tourists' bookings with an id, a name in Cyrillic or
// Latin letters (5 % null), an amount (3 % null), a travel date and, in one variant, a note blob
// (a third of the rows). Rows are made once, deterministically, for the largest size asked for;
// smaller tables are its first rows. A store is filled through the engine directly and packets
// are that store streamed: making them is never what a benchmark times.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <malloc.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CanExprEvaluator.h"
#include "engine/DSBase.h"
#include "engine/DSCursor.h"
#include "engine/DSEngineRegistry.h"
#include "engine/DSPackets.h"
#include "engine/ExprParser.h"
#include "runtime/Variant.h"
#include "engine/oxFieldTypes.h"
#include "runtime/pulLargeBlocks.h"

namespace bench {

struct TRows {
  std::vector<int32_t> Id;
  std::string NameBytes;             // every name, one after the other
  std::vector<uint32_t> NameEnd;     // end of name i in NameBytes
  std::vector<uint8_t> NameNull;
  std::vector<double> Amount;
  std::vector<uint8_t> AmountNull;
  std::vector<int32_t> Day;          // engine day number (1 = 1 January of the year 1)
  size_t Size() const { return Id.size(); }
  std::string_view Name(size_t i) const {
    size_t b = i ? NameEnd[i - 1] : 0;
    return std::string_view(NameBytes).substr(b, NameEnd[i] - b);
  }
  // A note for every third row: some 60 to 400 bytes of text.
  static bool HasNote(size_t i) { return i % 3 == 0; }
  static std::string Note(size_t i) {
    std::string s = "Трансфер из аэропорта, номер с видом на море; booking ref " + std::to_string(i * 7919 % 1000003);
    s.append((i * 31) % 300, '*');
    return s;
  }
};

inline const TRows& Rows(size_t N) {
  static TRows rows;
  if (rows.Size() >= N) return rows;
  static const char* const Syllables[] = {"Ка", "ли", "мо", "ра", "Ne", "to", "va", "ser", "Ан", "Ol", "ён", "де",
                                          "Пе", "тр", "ov", "ски", "Ma", "ri", "на", "Jo"};
  std::mt19937 rng(42);
  TRows r;
  r.Id.reserve(N);
  r.NameEnd.reserve(N);
  for (size_t i = 0; i < N; ++i) {
    r.Id.push_back(int32_t(i + 1));
    int parts = 3 + int(rng() % 4);
    for (int p = 0; p < parts; ++p) {
      if (p == parts / 2 + 1) r.NameBytes += ' ';
      r.NameBytes += Syllables[rng() % 20];
    }
    r.NameEnd.push_back(uint32_t(r.NameBytes.size()));
    r.NameNull.push_back(rng() % 100 < 5);
    r.Amount.push_back(double(rng() % 100000) / 100);
    r.AmountNull.push_back(rng() % 100 < 3);
    r.Day.push_back(738000 + int32_t(rng() % 3000));
  }
  rows = std::move(r);
  return rows;
}

inline DSFLDDesc Field(const char* Name, int32_t Type, int32_t Width = 0, int32_t SubType = 0) {
  DSFLDDesc d{};
  SetDescName(d.szName, Name);
  d.iFldType = Type;
  d.iUnits1 = Width;
  d.iFldSubType = SubType;
  return d;
}

enum : uint32_t { fId = 1, fName = 2, fAmount = 3, fDay = 4, fNote = 5 };

// A store of the first N rows, made through the engine's record operations.
inline std::shared_ptr<TDSBase> MakeStore(size_t N, bool Notes = false) {
  InstallEngine();
  RegisterEnginePacketServices();
  const TRows& r = Rows(N);
  auto store = TDSBase::New();
  std::vector<DSFLDDesc> f = {Field("Id", fldINT32), Field("Name", fldZSTRING, 40), Field("Amount", fldFLOAT),
                              Field("Day", fldDATE)};
  if (Notes) f.push_back(Field("Note", fldBLOB, 0, 22));
  store->Create(uint32_t(f.size()), f.data(), "BOOKINGS");
  std::string name;
  for (size_t i = 0; i < N; ++i) {
    uint8_t* rec = store->AllocRecord();
    store->PutFieldValue(rec, fId, &r.Id[i]);
    name.assign(r.Name(i));
    store->PutFieldValue(rec, fName, r.NameNull[i] ? nullptr : name.c_str());
    store->PutFieldValue(rec, fAmount, r.AmountNull[i] ? nullptr : &r.Amount[i]);
    store->PutFieldValue(rec, fDay, &r.Day[i]);
    if (Notes) {
      if (TRows::HasNote(i)) {
        std::string note = TRows::Note(i);
        store->PutBlobValue(rec, fNote, uint32_t(note.size()), note.data());
      } else {
        store->FieldIndicator(rec, fNote) = 1;
      }
    }
    rec[0] = 0;
    store->AppendLoadedRecord(rec);
  }
  store->FinishLoad();
  return store;
}

inline size_t PacketSize(const Variant& P) { return VarArrayElementCount(P); }

// The packet of the first N rows, binary or XML; the last one asked for is kept.
inline const Variant& Packet(size_t N, bool XML, bool Notes = false) {
  static std::map<std::tuple<size_t, bool, bool>, Variant> cache;
  auto key = std::make_tuple(N, XML, Notes);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  cache.clear();
  auto store = MakeStore(N, Notes);
  store->SetProp(dspropXML_STREAMMODE, XML ? 1 : 0);
  Variant p;
  if (store->StreamDS(p) != 0) std::abort();
  return cache[key] = std::move(p);
}

inline std::shared_ptr<TDSBase> LoadedStore(size_t N, bool Notes = false) {
  auto store = TDSBase::New();
  if (store->AppendData(Packet(N, false, Notes), true) != 0) std::abort();
  return store;
}

// ---- the filter both sides evaluate

constexpr const char* FilterText = "Amount < 500.0 and Id > 1000";

inline std::vector<uint8_t> FilterExpr() {
  return CompileFilterExpression(FilterText, [](std::string_view Name, TExprFieldInfo& Info) {
    if (Name == "Id") { Info = {int32_t(fId), eftInt32, 4}; return true; }
    if (Name == "Amount") { Info = {int32_t(fAmount), eftFloat, 8}; return true; }
    return false;
  });
}

// The same compiled expression over plain column arrays; like the store's evaluator it shows the
// evaluator where the numbers lie, so both read them in place.
class TArrayEvaluator : public TCanExprEvaluator {
public:
  explicit TArrayEvaluator(const TRows& R) : FRows(R) {}
  size_t Row = 0;
  void SetRow(size_t R) {
    Row = R;
    FId = reinterpret_cast<const uint8_t*>(&FRows.Id[R]);
    FAmount = reinterpret_cast<const uint8_t*>(&FRows.Amount[R]);
    FAmountNull = &FRows.AmountNull[R];
  }

protected:
  bool FieldMemory(int32_t FieldNo, TFieldMemory& M) const override {
    if (FieldNo == int32_t(fId)) {
      M.Base = &FId;
      M.Type = eftInt32;
      return true;
    }
    if (FieldNo == int32_t(fAmount)) {
      M.Base = &FAmount;
      M.NullBase = &FAmountNull;
      M.Type = eftFloat;
      return true;
    }
    return false;
  }
  void GetFieldValue(int32_t FieldNo, const std::string&, TExprValue& Value) override {
    switch (FieldNo) {
      case fId: Value.SetInt(FRows.Id[Row], eftInt32, 4); break;
      case fAmount:
        if (FRows.AmountNull[Row]) Value.SetNull(eftFloat, 8);
        else Value.SetFloat(FRows.Amount[Row]);
        break;
      default: Value.SetNull(); break;
    }
  }

private:
  const TRows& FRows;
  const uint8_t* FId = nullptr;
  const uint8_t* FAmount = nullptr;
  const uint8_t* FAmountNull = nullptr;
};

inline int64_t ArrayFilterCount(const TRows& R, size_t N, const std::vector<uint8_t>& Expr) {
  TArrayEvaluator e(R);
  e.SetExpression(Expr.data(), uint32_t(Expr.size()));
  int64_t hits = 0;
  for (size_t i = 0; i < N; ++i) {
    e.SetRow(i);
    hits += e.Accepts();
  }
  return hits;
}

// The store's filter as a client dataset sets it: an expression filter on a cursor, then the count.
// The filter stays on the cursor (Handle) until the caller drops it.
inline int32_t StoreFilterCount(TDSCursor& Cursor, const std::vector<uint8_t>& Expr, uint32_t& Handle) {
  if (Cursor.AddFilter(Expr.data(), uint32_t(Expr.size()), Handle) != 0) std::abort();
  int32_t count = 0;
  Cursor.GetRecordCount(count);
  return count;
}

// ---- timing helpers

using Clock = std::chrono::steady_clock;
// The peer's side of the comparisons: the same rows in an in-memory SQLite table, inserted through
// one prepared statement inside a transaction that the caller ends (so an index can join it).
inline sqlite3* SQLiteTableInTransaction(const TRows& R, size_t N) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE T (Id INTEGER, Name TEXT, Amount REAL, Day INTEGER)", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO T VALUES (?, ?, ?, ?)", -1, &st, nullptr);
  for (size_t i = 0; i < N; ++i) {
    sqlite3_bind_int(st, 1, R.Id[i]);
    if (R.NameNull[i]) sqlite3_bind_null(st, 2);
    else sqlite3_bind_text(st, 2, R.Name(i).data(), int(R.Name(i).size()), SQLITE_STATIC);
    if (R.AmountNull[i]) sqlite3_bind_null(st, 3);
    else sqlite3_bind_double(st, 3, R.Amount[i]);
    sqlite3_bind_int(st, 4, R.Day[i]);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  return db;
}

inline double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The fastest of Runs timings of F (other work on the machine only ever adds time).
template <class F>
double Fastest(int Runs, F&& Fn) {
  double best = 1e300;
  for (int i = 0; i < Runs; ++i) {
    auto t0 = Clock::now();
    Fn();
    best = std::min(best, Seconds(t0, Clock::now()));
  }
  return best;
}

// Resident and peak resident memory of the process (kB), from /proc/self/status.
inline void MemoryKB(long& Resident, long& Peak) {
  std::ifstream f("/proc/self/status");
  std::string line;
  Resident = Peak = 0;
  while (std::getline(f, line)) {
    if (line.rfind("VmRSS:", 0) == 0) Resident = std::stol(line.substr(6));
    if (line.rfind("VmHWM:", 0) == 0) Peak = std::stol(line.substr(6));
  }
}

// Memory freed and kept for reuse (the heap's, the large-block cache's) goes back to the system.
inline void ReturnFreedMemory() {
  LargeBlockTrim();
  malloc_trim(0);
}

// Starts a new peak: freed memory goes back to the system, then the peak resident size becomes the
// current one.
inline void ResetPeak() {
  ReturnFreedMemory();
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
}

}  // namespace bench
