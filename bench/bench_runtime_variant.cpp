// Variant conversion throughput and variant buffer read/write throughput.
// links: runtime
#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulSerialize.h"
#include "runtime/pulVariants.h"

namespace {

// Each benchmark prepares its input before the loop, so only the conversion, the copy or the
// buffer pass is timed, and results go to DoNotOptimize so that the work is not dropped. The
// buffer benchmarks work in one order: GetVariantBufferSize gives the size, a write cursor fills a
// buffer of that size, and a read cursor takes the value back from the same bytes. SampleRecord
// supplies the nested value for the separate write and read runs, while the last benchmark does
// both on one byte block.
void BM_VarToIntDef_Integer(benchmark::State& State) {
  const Variant V = 12345;
  for (auto _ : State) benchmark::DoNotOptimize(VarToIntDef(V, 0));
}
BENCHMARK(BM_VarToIntDef_Integer);

// The same number as in the integer case, held as text, so the two results show what parsing adds.
void BM_VarToIntDef_Text(benchmark::State& State) {
  const Variant V = "12345";
  for (auto _ : State) benchmark::DoNotOptimize(VarToIntDef(V, 0));
}
BENCHMARK(BM_VarToIntDef_Text);

void BM_VarToFloatDef_Text(benchmark::State& State) {
  const Variant V = "12345,678";
  for (auto _ : State) benchmark::DoNotOptimize(VarToFloatDef(V, 0));
}
BENCHMARK(BM_VarToFloatDef_Text);

void BM_VarToStr_Double(benchmark::State& State) {
  const Variant V = 12345.678;
  for (auto _ : State) benchmark::DoNotOptimize(VarToStr(V));
}
BENCHMARK(BM_VarToStr_Double);

void BM_VarIsEmptyValue_Mixed(benchmark::State& State) {
  const std::vector<Variant> Values = {Variant(), Variant::Null(), Variant(5), Variant(""), Variant("x"),
                                       Variant(TDateTime(-700000.0)), Variant(1.5)};
  for (auto _ : State)
    for (const Variant& V : Values) benchmark::DoNotOptimize(VarIsEmptyValue(V));
  // One pass checks all seven values; counting them makes the rate one per value, not per pass.
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Values.size()));
}
BENCHMARK(BM_VarIsEmptyValue_Mixed);

void BM_VariantCopy_String(benchmark::State& State) {
  const Variant V = "Текст средней длины для копирования";
  for (auto _ : State) {
    // The copy is also destroyed within the pass, so its release is part of the time.
    Variant C = V;
    benchmark::DoNotOptimize(C);
  }
}
BENCHMARK(BM_VariantCopy_String);

// A record of the kind the server exchanges: scalars, texts and a small nested array.
Variant SampleRecord(int N) {
  // Gives an array of N arrays with eight values each; for I = 2 these include 2, 3.0, raw
  // currency 20000, a Null and true.
  std::vector<Variant> Items;
  for (int I = 0; I < N; ++I)
    Items.push_back(VarArrayOf({I, "Гостиница", u"Hotel", 1.5 * I, Variant(Currency::FromRaw(I * 10000)),
                                Variant(TDateTime(45000.0 + I)), Variant::Null(), I % 2 == 0}));
  return VarArrayOf(Items);
}

void BM_VariantBuffer_Write(benchmark::State& State) {
  const Variant V = SampleRecord(static_cast<int>(State.range(0)));
  std::vector<uint8_t> Buffer(static_cast<size_t>(GetVariantBufferSize(V)));
  for (auto _ : State) {
    // A new cursor starts at the beginning again, so every pass overwrites the same bytes and
    // nothing is allocated for the buffer.
    TpulWriteCursor C(Buffer.data(), Buffer.size());
    WriteVariantToBuffer(C, V);
    // Makes the compiler treat the written bytes as used, since nothing reads them here.
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Buffer.size()));
}
BENCHMARK(BM_VariantBuffer_Write)->Arg(10)->Arg(1000);

void BM_VariantBuffer_Read(benchmark::State& State) {
  const Variant V = SampleRecord(static_cast<int>(State.range(0)));
  std::vector<uint8_t> Buffer(static_cast<size_t>(GetVariantBufferSize(V)));
  TpulWriteCursor W(Buffer.data(), Buffer.size());
  // Filled once before the loop; the passes only read.
  WriteVariantToBuffer(W, V);
  for (auto _ : State) {
    TpulReadCursor C(Buffer.data(), Buffer.size());
    Variant R = ReadVariantFromBuffer(C);
    benchmark::DoNotOptimize(R);
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Buffer.size()));
}
BENCHMARK(BM_VariantBuffer_Read)->Arg(10)->Arg(1000);

void BM_VariantBuffer_ByteBlock(benchmark::State& State) {
  std::vector<uint8_t> Data(static_cast<size_t>(State.range(0)), 0x5A);
  const Variant V = BufferToVarByteArray(Data.data(), Data.size());
  std::vector<uint8_t> Buffer(static_cast<size_t>(GetVariantBufferSize(V)));
  for (auto _ : State) {
    TpulWriteCursor W(Buffer.data(), Buffer.size());
    WriteVariantToBuffer(W, V);
    TpulReadCursor C(Buffer.data(), Buffer.size());
    Variant R = ReadVariantFromBuffer(C);
    benchmark::DoNotOptimize(R);
  }
  // Doubled because each pass goes over the buffer twice, once writing and once reading.
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Buffer.size()) * 2);
}
BENCHMARK(BM_VariantBuffer_ByteBlock)->Arg(1 << 16);

}  // namespace
