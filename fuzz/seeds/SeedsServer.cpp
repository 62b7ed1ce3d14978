// Seeds of the stand-in server's request path: provider packets and deltas as clients send them.
#include "AppServerPackets.h"
#include "FuzzSeeds.h"

namespace {

TSeedBytes Bytes(Variant Packet) {
  TVarArrayLockGuard g(Packet);
  const auto* p = static_cast<const uint8_t*>(g.Data());
  return TSeedBytes(p, p + VarArrayElementCount(Packet));
}

Variant Blob(const std::string& Bytes) {
  Variant a = VarArrayCreate({0, static_cast<int32_t>(Bytes.size()) - 1}, varByte);
  TVarArrayLockGuard g(a);
  std::copy(Bytes.begin(), Bytes.end(), static_cast<char*>(g.Data()));
  return a;
}

void DeltaSeeds() {
  // The target's table: id, name, price, paid, photo, big.
  std::vector<TAppServerColumn> columns = {{"id", "INTEGER"}, {"name", "TEXT"},  {"price", "REAL"},
                                           {"paid", "BOOLEAN"}, {"photo", "BLOB"}, {"big", "INTEGER"}};
  std::vector<Variant> old = {Variant(1), Variant(u"Морская"), Variant(5.5), Variant(true), Blob("\x89PNG"),
                              Variant(int64_t(1) << 40)};
  TAppServerDeltaRow modify{8, old, {Variant(), Variant(u"Новая"), Variant(), Variant(false), Variant(), Variant()}};
  TAppServerDeltaRow insert{4, {}, {Variant(2), Variant(u"Горная"), Variant::Null(), Variant(false), Blob("x"), Variant(7)}};
  TAppServerDeltaRow remove{2, old, {}};
  WriteSeed("fuzz_delta_packet", "modify-insert-delete", Bytes(MakeDeltaPacket(columns, {modify, insert, remove})));
  WriteSeed("fuzz_delta_packet", "insert", Bytes(MakeDeltaPacket(columns, {insert})));
  TAppServerResultSet rs{columns, {old, insert.New}};
  WriteSeed("fuzz_delta_packet", "data", Bytes(MakeDataPacket(rs, TAppServerProvider{"P", "t", "", {"id"}, false})));
  WriteSeed("fuzz_delta_packet", "errors", Bytes(MakeErrorPacket({{1, "Запись изменена", 1}}, columns)));
}

} // namespace

void WriteServerSeeds() { DeltaSeeds(); }
