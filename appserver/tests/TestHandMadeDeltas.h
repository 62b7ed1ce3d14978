// Deltas of an order book as a hand-made client sends them: a field typed as the sender likes and
// any value, a number the client's own fields refuse (inf, NaN) written into the packet's bytes.
#pragma once

#include <cmath>
#include <string>

#include "appserver/AppServerPacketWriter.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"

namespace HandMadeDeltas {

using T = TprotFieldType;

// A field of a hand-made packet: its name and the type its sender gives it.
inline TAppServerField Fld(const char* Name, T Type, int32_t Size = 0) { return {Name, Type, Size, false, {}}; }

// A number the client's fields refuse (inf, NaN) goes into the packet's bytes in place of a
// stand-in value, as a hand-made client writes it.
inline constexpr double StandIn = 4242.4242;

inline void Assign(TField& F, const Variant& Value) {
  F.SetValue(Value.VarType() == varDouble && !std::isfinite(Value.AsDouble()) ? Variant(StandIn) : Value);
}

inline Variant Patched(const Variant& Delta, const Variant& Value) {
  if (Value.VarType() != varDouble || std::isfinite(Value.AsDouble())) return Delta;
  std::string Bytes(static_cast<const char*>(VarArrayData(Delta)), static_cast<size_t>(VarArrayElementCount(Delta)));
  const double X = Value.AsDouble();
  const std::string From(reinterpret_cast<const char*>(&StandIn), sizeof StandIn), To(reinterpret_cast<const char*>(&X), sizeof X);
  const size_t At = Bytes.find(From);
  if (At != std::string::npos) Bytes.replace(At, From.size(), To);
  return VarArrayOfBytes(Bytes.data(), Bytes.size());
}

// A delta of book Id changing one field (typed as given) to Value.
inline Variant ChangeDelta(int32_t Id, const TAppServerField& Field, const Variant& Value) {
  const std::vector<TAppServerField> Fields = {{"Id", T::Integer, 0, true, {}}, Field};
  TAppServerResultSet Rows;
  Rows.Columns = {{"Id", ""}, {Field.Name, ""}};
  Rows.Rows = {{Variant(Id), Variant::Null()}};
  TpulClientDataSet D;
  D.SetData(WriteProviderPacket(Fields, "vko_orderbook", Rows));
  D.Edit();
  Assign(*D.FieldByName(Field.Name), Value);
  D.Post();
  return Patched(D.Delta(), Value);
}

// A delta of book Id adding a tourist whose one field (typed as given) is Value.
inline Variant NewTouristDelta(int32_t Id, const TAppServerField& Field, const Variant& Value) {
  const TAppServerField Tourists{"vko_Tourist", T::DataSet, 0, false, {{"Id", T::Integer, 0, true, {}}, Fld("OrderBookId", T::Integer), Field}};
  const std::vector<TAppServerField> Fields = {{"Id", T::Integer, 0, true, {}}, Tourists};
  TAppServerResultSet Rows;
  Rows.Columns = {{"Id", ""}};
  Rows.Rows = {{Variant(Id)}};
  TpulClientDataSet D;
  D.SetData(WriteProviderPacket(Fields, "vko_orderbook", Rows, [](const TAppServerField&, const TAppServerResultSet&, size_t) {
    return TAppServerResultSet{};
  }));
  TpulClientDataSet Detail;
  Detail.SetDataSetField(dynamic_cast<TDataSetField*>(D.FieldByName("vko_Tourist")));
  Detail.Open();
  Detail.Append();
  Detail.FieldByName("Id")->SetValue(Variant(-1));
  Detail.FieldByName("OrderBookId")->SetValue(Variant(Id));
  Assign(*Detail.FieldByName(Field.Name), Value);
  Detail.Post();
  Detail.SetDataSetField(nullptr);
  return Patched(D.Delta(), Value);
}

}  // namespace HandMadeDeltas
