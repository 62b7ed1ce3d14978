// Seeds of the connection's readers: data blocks (plain and through the interceptor), wire
// variants, remote invoke requests and answers.
#include "FuzzSeeds.h"
#include "pulDataBlock.h"
#include "pulDispatchAppServer.h"
#include "pulSysUtils.h"
#include "rotRemoteDispatch.h"
#include "rotWireVariant.h"

namespace {

TSeedBytes WireOf(const Variant& V) {
  TrotWireWriter w;
  w.WriteVariant(V);
  return w.Data();
}

Variant WireByteArray(size_t N) {
  Variant a = VarArrayCreate({0, static_cast<int32_t>(N) - 1}, varByte);
  TVarArrayLockGuard g(a);
  for (size_t i = 0; i < N; ++i) static_cast<uint8_t*>(g.Data())[i] = static_cast<uint8_t>(i * 7);
  return a;
}

// A provider call as the client sends it: name, count, out count, options, command, params, owner data.
TrotInvokeRequest GetRecordsCall() {
  TrotInvokeRequest r;
  r.DispID = DISPID_AS_GetRecords;
  r.Args = {Variant(u"vko_OrderBook_View"), Variant(-1), Variant(0), Variant(0), Variant(u""),
            VarArrayOf({VarArrayOf({Variant(u"City"), Variant(2)})}), WireByteArray(44)};
  r.ByRef = {false, false, true, false, false, true, true};
  return r;
}

TrotInvokeRequest ConnectCall() {
  TrotInvokeRequest r;
  r.DispID = 17000004;
  r.Args = {Variant(3), Variant(u"основной"), Variant(0.0)};
  r.ByRef = {false, false, true};
  return r;
}

} // namespace

void WriteConnectionSeeds() {
  const std::pair<const char*, Variant> values[] = {
      {"int", Variant(17000004)},
      {"text", Variant(u"Неверный пакет данных")},
      {"double", Variant(2.5)},
      {"bool", Variant(true)},
      {"null", Variant::Null()},
      {"date", Variant(TDateTime(45351.5))},
      {"int64", Variant(int64_t(1) << 40)},
      {"bytes", WireByteArray(16)},
      {"array", VarArrayOf({Variant(1), Variant(u"два"), VarArrayOf({Variant(3.0), Variant::Null()})})},
  };
  for (auto& [name, v] : values) WriteSeed("fuzz_wire_variant", std::string("variant-") + name, WireOf(v));
  WriteSeed("fuzz_wire_variant", "invoke-getrecords", EncodeInvokeRequest(GetRecordsCall(), nullptr));
  WriteSeed("fuzz_wire_variant", "invoke-connect", EncodeInvokeRequest(ConnectCall(), nullptr));

  // Blocks: connect, invoke (plain and compressed), release, result, error.
  TpulDataBlock connect;
  connect.Kind = TpulBlockKind::Connect;
  connect.Body.resize(16);
  GuidToBytes(rotAppServerClassID, connect.Body.data());
  WriteSeed("fuzz_block_reader", "connect", EncodeDataBlock(connect));
  for (bool intercept : {false, true}) {
    TpulDataBlock invoke;
    invoke.Kind = TpulBlockKind::Invoke;
    invoke.Body = {1, 0, 0, 0};
    auto body = EncodeInvokeRequest(GetRecordsCall(), nullptr);
    invoke.Body.insert(invoke.Body.end(), body.begin(), body.end());
    InterceptBlockOut(invoke, intercept);
    WriteSeed("fuzz_block_reader", intercept ? "invoke-intercepted" : "invoke", EncodeDataBlock(invoke));
  }
  TpulDataBlock release;
  release.Kind = TpulBlockKind::Release;
  release.Body = {2, 0, 0, 0};
  WriteSeed("fuzz_block_reader", "release", EncodeDataBlock(release));
  TpulDataBlock error;
  error.Kind = TpulBlockKind::Error;
  std::string text = "Неверный пакет данных: блок усечен";
  error.Body.assign(text.begin(), text.end());
  WriteSeed("fuzz_block_reader", "error", EncodeDataBlock(error));
  TpulDataBlock empty;
  InterceptBlockOut(empty, true);
  WriteSeed("fuzz_block_reader", "result-empty-intercepted", EncodeDataBlock(empty));
}
