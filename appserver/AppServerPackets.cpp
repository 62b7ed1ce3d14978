#include "appserver/AppServerPackets.h"
#include "runtime/pulStrUtils.h"
#include "appserver/AppServerPacketWriter.h"

#include <cstring>
#include <map>
#include <mutex>

#include "engine/DSIntf.h"
#include "engine/DSWriter.h"
#include "engine/PacketReader.h"
#include "engine/oxDBError.h"
#include "engine/oxFieldTypes.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulCodePage.h"

namespace {

void Check(DBResult R) {
  if (R != DBERR_NONE) throw Exception("Ошибка формирования пакета данных (" + std::to_string(R) + ")");
}

enum class TKind { Int32, Int64, Float, Bool, Text, Bytes };

struct TColumn {
  std::string Name;
  TKind Kind = TKind::Text;
  int32_t Width = 0;
};

TKind KindOf(const TAppServerColumn& C, const std::vector<std::vector<Variant>>& Rows, size_t Index) {
  std::string d = AsciiLowerCase(C.DeclType);
  if (d.find("bool") != std::string::npos) return TKind::Bool;
  if (d.find("int") != std::string::npos) {
    for (auto& r : Rows)
      if (r[Index].VarType() == varInt64) return TKind::Int64;
    return TKind::Int32;
  }
  if (d.find("real") != std::string::npos || d.find("floa") != std::string::npos || d.find("doub") != std::string::npos)
    return TKind::Float;
  if (d.find("blob") != std::string::npos) return TKind::Bytes;
  if (d.empty())
    for (auto& r : Rows) {
      auto t = r[Index].VarType();
      if (t == varInteger) return TKind::Int32;
      if (t == varInt64) return TKind::Int64;
      if (t == varDouble) return TKind::Float;
      if (t == (varArray | varByte)) return TKind::Bytes;
      if (t == varOleStr) break;
    }
  return TKind::Text;
}

uint32_t TypeWordOf(const TColumn& C) {
  switch (C.Kind) {
  case TKind::Int32: return MakeTypeWord(dsfldINT, 4);
  case TKind::Int64: return MakeTypeWord(dsfldINT, 8);
  case TKind::Float: return MakeTypeWord(dsfldFLOATIEEE, 8);
  case TKind::Bool: return MakeTypeWord(dsfldBOOL, 2);
  case TKind::Text: return MakeTypeWord(dsfldZSTRING, C.Width < 255 ? 1 : 2) | dsVaryingFldType;
  case TKind::Bytes: return MakeTypeWord(dsfldBYTES, 4) | dsVaryingFldType;
  }
  return 0;
}

void PutInt32Attr(TDSWriter& W, uint32_t Area, const char* Name, int32_t Value) {
  Check(W.AddAttribute(Area, Name, MakeTypeWord(dsfldINT, 4) | dsIncInDelta, 4, &Value));
}

void DescribeColumns(TDSWriter& W, const std::vector<TColumn>& Columns, const std::vector<bool>& InKey) {
  for (size_t i = 0; i < Columns.size(); ++i) {
    DSDataPacketFldDesc d{};
    std::strncpy(d.szFieldName, Columns[i].Name.c_str(), sizeof d.szFieldName - 1);
    d.iFieldType = TypeWordOf(Columns[i]);
    Check(W.AddColumnDesc(d));
    if (Columns[i].Kind == TKind::Text && Columns[i].Width > 0) PutInt32Attr(W, 0, szWIDTH, Columns[i].Width);
    if (i < InKey.size() && InKey[i]) PutInt32Attr(W, 0, "PROVFLAGS", 7); // in update, in where, in key
  }
}

// Writes one value slot of the current row.
void PutValue(TDSWriter& W, const TColumn& C, const Variant& Value, bool Blank = false) {
  if (Blank) {
    Check(W.PutField(dsIndBlank, 0, nullptr));
    return;
  }
  Variant v = Value.Resolved();
  if (v.IsEmpty() || v.IsNull()) {
    Check(W.PutField(dsIndNull, 0, nullptr));
    return;
  }
  switch (C.Kind) {
  case TKind::Int32: {
    int32_t x = v.AsInteger();
    Check(W.PutField(0, 4, &x));
    break;
  }
  case TKind::Int64: {
    int64_t x = v.AsInt64();
    Check(W.PutField(0, 8, &x));
    break;
  }
  case TKind::Float: {
    double x = v.AsDouble();
    Check(W.PutField(0, 8, &x));
    break;
  }
  case TKind::Bool: {
    int16_t x = v.AsBoolean() ? -1 : 0;
    Check(W.PutField(0, 2, &x));
    break;
  }
  case TKind::Text: {
    std::string s = v.AsString();
    if (C.Width > 0 && static_cast<int32_t>(s.size()) > C.Width) {
      size_t cut = static_cast<size_t>(C.Width);
      while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut; // on a character boundary
      s.resize(cut);
    }
    Check(W.PutField(0, static_cast<uint32_t>(s.size()), s.data()));
    break;
  }
  case TKind::Bytes: {
    if (v.VarType() != (varArray | varByte)) throw Exception("Неверное значение двоичного поля " + C.Name);
    Check(W.PutField(0, static_cast<uint32_t>(VarArrayElementCount(v)), VarArrayData(v)));
    break;
  }
  }
}

std::vector<TColumn> ColumnsOf(const std::vector<TAppServerColumn>& Columns, const std::vector<std::vector<Variant>>& Rows) {
  std::vector<TColumn> out;
  for (size_t i = 0; i < Columns.size(); ++i) {
    TColumn c{Columns[i].Name, KindOf(Columns[i], Rows, i), 0};
    if (c.Kind == TKind::Text) {
      // Room for edits: texts of the stand-in's tables have no declared width.
      int32_t w = 255;
      for (auto& r : Rows)
        if (VarIsStr(r[i])) w = std::max<int32_t>(w, static_cast<int32_t>(r[i].AsString().size()));
      c.Width = w;
    }
    out.push_back(c);
  }
  return out;
}

Variant Finish(TDSWriter& W) {
  Variant packet;
  Check(W.TakeDataPacket(packet));
  return packet;
}

// Collects the rows of a packet with their column descriptions.
struct TRowSink : IDSPacketSink {
  std::vector<DSDataPacketFldDesc> Columns;
  struct TRow {
    uint8_t Status = 0;
    std::vector<uint32_t> States;
    std::vector<Variant> Values;
  };
  std::vector<TRow> Rows;
  void AddColumnDesc(const DSDataPacketFldDesc& Desc) override { Columns.push_back(Desc); }
  void AddParameter(uint32_t, const char*, uint32_t, uint32_t, const void*) override {}
  void RowStart(int32_t Level, uint8_t Status) override {
    if (Level != 0) throw Exception("Вложенные наборы данных в пакете изменений не поддерживаются");
    Rows.push_back({Status, {}, {}});
  }
  void PutValue(uint32_t Column, uint32_t State, uint32_t Length, const uint8_t* Data) override {
    if (Rows.empty() || Column >= Columns.size()) throw Exception("Неверный формат пакета изменений");
    auto& row = Rows.back();
    // A 4-byte length prefix carries the "not fetched" flag in its top bit: such a value is
    // unknown here, like a blank one (and only the lower bits count the bytes that follow).
    if (State == 0 && (Length & dsBlobNotFetched)) State = dsIndBlank;
    row.States.push_back(State);
    if (State != 0) {
      row.Values.push_back(State == dsIndNull ? Variant::Null() : Variant());
      return;
    }
    uint32_t word = Columns[Column].iFieldType, code = TypeCodeOf(word), size = ValueSizeOf(word);
    bool varying = word & dsVaryingFldType;
    auto need = [&](uint32_t n) {
      if (Length < n) throw Exception("Неверный формат пакета изменений");
    };
    Variant v;
    if (varying && (code == dsfldZSTRING || code == dsfldUNICODE)) {
      if (code == dsfldZSTRING) {
        std::string s(reinterpret_cast<const char*>(Data), Length);
        v = Variant(Utf8ToWide(s.substr(0, strnlen(s.c_str(), s.size()))));
      } else {
        std::u16string w(Length / 2, u'\0');
        if (!w.empty()) std::memcpy(w.data(), Data, w.size() * 2);
        v = Variant(w);
      }
    } else if (varying) {
      v = VarArrayCreate({0, static_cast<int32_t>(Length) - 1}, varByte);
      if (Length) {
        TVarArrayLockGuard g(v);
        std::memcpy(g.Data(), Data, Length);
      }
    } else if (code == dsfldINT || code == dsfldUINT) {
      need(size);
      if (size == 2) { int16_t x; std::memcpy(&x, Data, 2); v = Variant(static_cast<int>(x)); }
      else if (size == 4) { int32_t x; std::memcpy(&x, Data, 4); v = Variant(static_cast<int>(x)); }
      else if (size == 8) { int64_t x; std::memcpy(&x, Data, 8); v = Variant(static_cast<long long>(x)); }
      else throw Exception("Неверный формат пакета изменений");
    } else if (code == dsfldFLOATIEEE) {
      need(8);
      double x;
      std::memcpy(&x, Data, 8);
      v = Variant(x);
    } else if (code == dsfldBOOL) {
      need(2);
      int16_t x;
      std::memcpy(&x, Data, 2);
      v = Variant(x != 0);
    } else {
      throw Exception("Тип поля " + std::string(Columns[Column].szFieldName, strnlen(Columns[Column].szFieldName, 32)) +
                      " в пакете изменений не поддерживается");
    }
    row.Values.push_back(v);
  }
  void EndOfNestedRows(int32_t) override {}
};

TRowSink ReadPacket(const Variant& Packet) {
  const uint8_t* data;
  size_t size;
  PacketBytes(Packet, data, size);
  TRowSink sink;
  ReadDataPacket(data, size, sink);
  return sink;
}

} // namespace

std::vector<TAppServerField> ProviderFields(const TAppServerProvider& Provider, const TAppServerResultSet& Rows) {
  if (Provider.Declared) return FieldsOf(Provider.Declared->Rows);
  std::vector<TAppServerField> Fields;
  for (size_t I = 0; I < Rows.Columns.size(); ++I) {
    Fields.push_back(FieldOfColumn(Rows.Columns[I], Rows.Rows, I, true));
    for (const auto& K : Provider.KeyFields)
      if (AsciiLowerCase(K) == AsciiLowerCase(Rows.Columns[I].Name)) Fields.back().Key = true;
  }
  return Fields;
}

Variant MakeDataPacket(const TAppServerResultSet& Rows, const TAppServerProvider& Provider) {
  return WriteProviderPacket(ProviderFields(Provider, Rows), Provider.TableName, Rows);
}

void ReadableMLValues(const std::vector<TAppServerField>& Fields, const std::vector<TAppServerColumn>& Columns,
                      std::vector<TAppServerDeltaRow>& Rows) {
  for (size_t C = 0; C < Columns.size(); ++C) {
    bool ML = false;
    for (const auto& F : Fields) ML = ML || (F.Type == TprotFieldType::MLText && AsciiLowerCase(F.Name) == AsciiLowerCase(Columns[C].Name));
    if (!ML) continue;
    auto Readable = [](Variant& V) {
      if (V.IsEmpty() || V.IsNull()) return;
      const std::string Text = MLTextToReadable(V);
      V = Text.empty() ? Variant::Null() : Variant(Utf8ToWide(Text));
    };
    for (auto& R : Rows) {
      if (C < R.Old.size()) Readable(R.Old[C]);
      if (C < R.New.size()) Readable(R.New[C]);
    }
  }
}

std::vector<std::vector<Variant>> ReadPacketRows(const Variant& Packet, std::vector<TAppServerColumn>& Columns) {
  auto sink = ReadPacket(Packet);
  Columns.clear();
  for (auto& c : sink.Columns) {
    uint32_t code = TypeCodeOf(c.iFieldType);
    std::string decl = code == dsfldINT ? "INTEGER" : code == dsfldFLOATIEEE ? "REAL" : code == dsfldBOOL ? "BOOLEAN"
                       : code == dsfldBYTES ? "BLOB" : "TEXT";
    Columns.push_back({std::string(c.szFieldName, strnlen(c.szFieldName, 32)), decl});
  }
  std::vector<std::vector<Variant>> rows;
  for (auto& r : sink.Rows) rows.push_back(r.Values);
  return rows;
}

std::vector<TAppServerDeltaRow> ReadDeltaPacket(const Variant& Delta, const std::vector<TAppServerColumn>& Columns) {
  TRowSink sink;
  try {
    sink = ReadPacket(Delta);
  } catch (const EOXDBError& e) {
    throw Exception(std::string("Неверный формат пакета изменений: ") + e.what());
  }
  // Packet column -> provider column.
  std::vector<int> map(sink.Columns.size(), -1);
  for (size_t p = 0; p < sink.Columns.size(); ++p) {
    std::string name = AsciiLowerCase(std::string(sink.Columns[p].szFieldName, strnlen(sink.Columns[p].szFieldName, 32)));
    for (size_t c = 0; c < Columns.size(); ++c)
      if (AsciiLowerCase(Columns[c].Name) == name) map[p] = static_cast<int>(c);
  }
  auto spread = [&](const TRowSink::TRow& Row, std::vector<Variant>& Out) {
    Out.assign(Columns.size(), Variant());
    for (size_t p = 0; p < Row.Values.size() && p < map.size(); ++p)
      if (map[p] >= 0) Out[static_cast<size_t>(map[p])] = Row.States[p] == dsIndBlank ? Variant() : Row.Values[p];
  };
  std::vector<TAppServerDeltaRow> out;
  for (size_t i = 0; i < sink.Rows.size(); ++i) {
    const auto& row = sink.Rows[i];
    uint8_t kind = row.Status & (dsRecDeleted | dsRecNew | dsRecModified);
    TAppServerDeltaRow d;
    if (kind == dsRecNew) {
      d.Kind = 4;
      spread(row, d.New);
    } else if (kind == dsRecDeleted) {
      d.Kind = 2;
      spread(row, d.Old);
    } else if (kind == 0 && i + 1 < sink.Rows.size() && (sink.Rows[i + 1].Status & dsRecModified)) {
      // The original row, then its changes (unchanged fields blank).
      d.Kind = 8;
      spread(row, d.Old);
      spread(sink.Rows[++i], d.New);
    } else {
      throw Exception("Неверный формат пакета изменений");
    }
    d.RecordNo = static_cast<int32_t>(i + 1);
    out.push_back(std::move(d));
  }
  return out;
}

Variant MakeDeltaPacket(const std::vector<TAppServerColumn>& Columns, const std::vector<TAppServerDeltaRow>& Rows) {
  std::vector<std::vector<Variant>> sample;
  for (auto& r : Rows) {
    if (!r.Old.empty()) sample.push_back(r.Old);
    if (!r.New.empty()) sample.push_back(r.New);
  }
  auto columns = ColumnsOf(Columns, sample);
  TDSWriter w;
  Check(w.Init_Sequential(1, static_cast<uint16_t>(columns.size())));
  DescribeColumns(w, columns, {});
  int16_t delta = -1;
  Check(w.AddAttribute(1, "DATASET_DELTA", 0x00030002, 2, &delta));
  auto row = [&](uint8_t Status, const std::vector<Variant>& Values, bool BlankEmpty) {
    Check(w.PutField(0, 1, &Status));
    for (size_t i = 0; i < columns.size(); ++i) PutValue(w, columns[i], Values[i], BlankEmpty && Values[i].IsEmpty());
  };
  for (auto& r : Rows) {
    if (r.Kind == 8) {
      row(0, r.Old, false);
      row(dsRecModified, r.New, true);
    } else if (r.Kind == 4) {
      row(dsRecNew, r.New, false);
    } else {
      row(dsRecDeleted, r.Old, false);
    }
  }
  return Finish(w);
}

Variant MakeErrorPacket(const std::vector<TAppServerReconcileError>& Errors, const std::vector<TAppServerColumn>& Columns) {
  std::vector<TColumn> columns = {{"ERROR_RECORDNO", TKind::Int32, 0}, {"ERROR_RESPONSE", TKind::Int32, 0},
                                  {"ERROR_MESSAGE", TKind::Text, 255},  {"ERROR_CONTEXT", TKind::Text, 127},
                                  {"ERROR_CATEGORY", TKind::Int32, 0}, {"ERROR_CODE", TKind::Int32, 0}};
  for (auto& c : ColumnsOf(Columns, {})) columns.push_back(c);
  TDSWriter w;
  Check(w.Init_Sequential(1, static_cast<uint16_t>(columns.size())));
  DescribeColumns(w, columns, {});
  for (auto& e : Errors) {
    uint8_t status = 0;
    Check(w.PutField(0, 1, &status));
    PutValue(w, columns[0], Variant(static_cast<int>(e.RecordNo)));
    PutValue(w, columns[1], Variant(1));
    PutValue(w, columns[2], Variant(Utf8ToWide(e.Message)));
    PutValue(w, columns[3], Variant::Null());
    PutValue(w, columns[4], Variant(0));
    PutValue(w, columns[5], Variant(static_cast<int>(e.Code)));
    for (size_t i = 6; i < columns.size(); ++i) PutValue(w, columns[i], Variant(), true);
  }
  return Finish(w);
}

std::vector<TAppServerReconcileError> ReadErrorPacket(const Variant& Packet) {
  auto sink = ReadPacket(Packet);
  std::vector<TAppServerReconcileError> out;
  for (auto& r : sink.Rows) {
    if (r.Values.size() < 6) throw Exception("Неверный формат пакета ошибок");
    out.push_back({r.Values[0].AsInteger(), r.Values[2].IsNull() ? "" : r.Values[2].AsString(), r.Values[5].AsInteger()});
  }
  return out;
}

uint8_t DeltaRowAttribute(TpulCustomClientDataSet& Delta) {
  uint8_t Attr = 0;
  Delta.CheckEngineResult(Delta.DSCursor()->GetRecordAttribute(Attr));
  return Attr;
}

void ApplyDeltaInTransaction(TAppServerDatabase& Db, const Variant& DeltaPacket,
                             const std::function<void(TpulClientDataSet& Delta)>& Row, const std::function<void()>& Finish) {
  TpulClientDataSet Delta;
  Delta.SetData(DeltaPacket);
  std::lock_guard Guard(Db.Lock());
  Db.Begin();
  try {
    for (Delta.First(); !Delta.Eof(); Delta.Next()) Row(Delta);
    if (Finish) Finish();
    Db.Commit();
  } catch (...) {
    Db.Rollback();
    throw;
  }
}

bool DeltaFieldIsBlank(TpulCustomClientDataSet& Delta, const std::string& Name) {
  std::vector<DSFLDDesc> Descs;
  Delta.CheckEngineResult(Delta.DSBase()->GetFieldDescs(Descs));
  for (const DSFLDDesc& D : Descs) {
    if (D.iFieldIDParent != 0 || !AnsiSameText(std::string(D.szName, strnlen(D.szName, sizeof D.szName)), Name)) continue;
    if (D.iFldType == int32_t(fldTABLE)) return true;
    DSProps Props{};
    Delta.CheckEngineResult(Delta.DSBase()->GetProps(Props));
    std::vector<uint8_t> Rec(size_t(Props.iRecBufSize)), Value(std::max<size_t>(size_t(Props.iRecBufSize), D.iFldLen + 16));
    Delta.CheckEngineResult(Delta.DSCursor()->GetCurrentRecord(Rec.data()));
    uint32_t Indicator = 0;
    Delta.CheckEngineResult(Delta.DSCursor()->GetField(Rec.data(), D.iFieldID, Value.data(), Indicator));
    return Indicator == dsIndBlank;
  }
  return true;
}

