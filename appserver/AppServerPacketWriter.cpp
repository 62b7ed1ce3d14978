#include "appserver/AppServerPacketWriter.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "connection/rotProtocolFields.h"
#include "engine/DSBase.h"
#include "engine/DSPackets.h"
#include "engine/DSWriter.h"
#include "engine/oxDBError.h"
#include "engine/oxFieldTypes.h"
#include "engine/oxVariantConv.h"
#include "runtime/pulFormat.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBClientImpl.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

namespace {

std::string Upper(std::string S) {
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

bool EndsWith(const std::string& Text, const std::string& Tail) {
  return Text.size() >= Tail.size() && Text.compare(Text.size() - Tail.size(), Tail.size(), Tail) == 0;
}

// A database value as the field takes it.
Variant FieldValue(const Variant& V, const TAppServerField& F) {
  if (V.IsNull() || V.IsEmpty()) return Variant::Null();
  switch (F.Type) {
  case TprotFieldType::MLText: return VarIsStr(V) ? MLTextFromReadable(V.AsString()) : V;
  case TprotFieldType::Boolean: return Variant(V.VarType() == varBoolean ? V.AsBoolean() : V.AsInt64() != 0);
  case TprotFieldType::Currency: return Variant(Currency::FromDouble(V.AsDouble()));
  case TprotFieldType::DateTime: return Variant(TDateTime(V.AsDouble()));
  case TprotFieldType::Integer: return Variant(static_cast<int32_t>(V.AsInt64()));
  case TprotFieldType::Largeint: return Variant(static_cast<long long>(V.AsInt64()));
  case TprotFieldType::Float: return Variant(V.AsDouble());
  case TprotFieldType::String:
  case TprotFieldType::Memo:
  case TprotFieldType::Guid: return VarIsStr(V) ? V : Variant(V.AsString());
  default: return V;
  }
}

// A string field is as wide as its longest value when that is more than it declares: the stand-in's
// texts have no declared width, and a value is never cut.
int32_t WidthOf(const TAppServerField& F, const TAppServerResultSet& Rows, size_t Column) {
  int32_t Width = F.Size > 0 ? F.Size : 255;
  if (Column < Rows.Columns.size())
    for (const auto& R : Rows.Rows)
      if (Column < R.size() && VarIsStr(R[Column])) Width = std::max<int32_t>(Width, static_cast<int32_t>(R[Column].AsString().size()));
  return Width;
}

// Where each field's values stand in a result set.
std::vector<size_t> ColumnsOfFields(const std::vector<TAppServerField>& Fields, const TAppServerResultSet& Rows) {
  std::vector<size_t> At(Fields.size(), SIZE_MAX);
  for (size_t F = 0; F < Fields.size(); ++F) {
    if (Fields[F].Type == TprotFieldType::DataSet) continue;
    for (size_t C = 0; C < Rows.Columns.size(); ++C)
      if (AnsiSameText(Fields[F].Name, Rows.Columns[C].Name)) At[F] = C;
    if (At[F] == SIZE_MAX) throw Exception("Поле " + Fields[F].Name + " провайдера не найдено в его запросе");
  }
  return At;
}

void AddPacketParam(TpulCustomClientDataSet& DataSet, const char* Name, const Variant& Value) {
  uint32_t TypeWord = 0;
  std::vector<uint8_t> Bytes;
  VariantToParamValue(Value, false, TypeWord, Bytes);
  // A text comes with its 2-byte length, which the store writes itself; other values are as they are.
  const size_t Skip = ((TypeWord & dsTypeBitsMask) >> dsTypeBitsShift) == dsfldZSTRING ? 2 : 0;
  DataSet.CheckEngineResult(
      DataSet.DSBase()->AddOptParameter(0, Name, TypeWord, static_cast<uint32_t>(Bytes.size() - Skip), Bytes.data() + Skip));
}

struct TLevel {
  const std::vector<TAppServerField>* Fields = nullptr;
  std::vector<std::unique_ptr<TLevel>> Children;  // one per DataSet field, in field order
  std::vector<const TAppServerField*> ChildFields;
  std::unique_ptr<TpulClientDataSet> DataSet;     // nested levels only
};

void Define(TFieldDefs& Defs, TLevel& Level, const std::vector<TAppServerField>& Fields, const TAppServerResultSet* Rows,
            TpulCustomClientDataSet* Root) {
  Level.Fields = &Fields;
  std::vector<size_t> At;
  if (Rows) At = ColumnsOfFields(Fields, *Rows);
  for (size_t I = 0; I < Fields.size(); ++I) {
    const TAppServerField& F = Fields[I];
    if (F.Type == TprotFieldType::DataSet) {
      auto Child = std::make_unique<TLevel>();
      Define(Defs.Add(F.Name, ftDataSet).ChildDefs(), *Child, F.Nested, nullptr, nullptr);
      Level.Children.push_back(std::move(Child));
      Level.ChildFields.push_back(&F);
      continue;
    }
    int32_t Size = 0;
    if (F.Type == TprotFieldType::String) Size = Rows ? WidthOf(F, *Rows, At[I]) : (F.Size > 0 ? F.Size : 255);
    if (F.Type == TprotFieldType::Guid) Size = 38;
    TFieldDef* Def;
    if (F.Type == TprotFieldType::MLText && Root) {
      Root->AddMultiLanguageFieldDef(F.Name, F.Size > 0 ? F.Size : 255, false);
      Def = &Defs[Defs.Count() - 1];
    } else {
      Def = &Defs.Add(F.Name, rotFieldType(F.Type), Size);
    }
    if (F.Key) Def->SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  }
}

// The nested dataset of a level's child C, opened on the level's dataset; its multi-language
// fields are named in its own mapping as the top level's are.
TpulClientDataSet& ChildDataSet(TpulCustomClientDataSet& DataSet, TLevel& Level, size_t C) {
  TLevel& Child = *Level.Children[C];
  if (!Child.DataSet) {
    Child.DataSet = std::make_unique<TpulClientDataSet>();
    Child.DataSet->SetDataSetDataSet(&DataSet);
    Child.DataSet->SetDataSetFieldName(Level.ChildFields[C]->Name);
    Child.DataSet->Open();
    std::string Mapping;
    for (const TAppServerField& F : *Child.Fields)
      if (F.Type == TprotFieldType::MLText)
        Mapping += (Mapping.empty() ? "" : "\r\n") + F.Name + "=," + std::to_string(F.Size > 0 ? F.Size : 255);
    if (!Mapping.empty()) AddPacketParam(*Child.DataSet, pul_dbclient::kMLFieldsParam, Variant(Mapping));
  }
  return *Child.DataSet;
}

// Every nested level names its multi-language fields, also one no row reaches: an empty answer
// (a book not found, a contract without rooms) types its fields as a full one does.
void NameNestedFields(TpulCustomClientDataSet& DataSet, TLevel& Level) {
  for (size_t C = 0; C < Level.Children.size(); ++C) NameNestedFields(ChildDataSet(DataSet, Level, C), *Level.Children[C]);
}

// ---- rows written straight into the packet

// A packet column of a level: its store field and the provider field it carries.
struct TColumn {
  const DSFLDDesc* Desc = nullptr;
  size_t Field = 0;              // in the level's fields
  struct TRowLevel* Nested = nullptr;
};

struct TRowLevel {
  const std::vector<TAppServerField>* Fields = nullptr;
  std::vector<TColumn> Columns;  // in the store's streaming order
  std::vector<std::unique_ptr<TRowLevel>> Children;
  // Where the fields stand in the last result set's columns: the detail rows of every master row
  // come with the same columns.
  std::vector<std::string> SeenColumns;
  std::vector<size_t> At;
  const std::vector<size_t>& ColumnsOf(const TAppServerResultSet& Rows) {
    bool Same = SeenColumns.size() == Rows.Columns.size() && !At.empty();
    for (size_t I = 0; Same && I < SeenColumns.size(); ++I) Same = SeenColumns[I] == Rows.Columns[I].Name;
    if (!Same) {
      At = ColumnsOfFields(*Fields, Rows);
      SeenColumns.clear();
      for (const TAppServerColumn& C : Rows.Columns) SeenColumns.push_back(C.Name);
    }
    return At;
  }
};

TDSBase& StoreOf(TpulCustomClientDataSet& DataSet) {
  auto* Store = dynamic_cast<TDSBase*>(DataSet.DSBase());
  if (!Store) throw Exception("Набор данных пакета без хранилища");
  return *Store;
}

// The level's columns as its store streams them: every streamed field of the store is a field of
// the provider's (of the same name), nested tables with their own levels.
void Layout(TDSBase& Store, const TLevel& Level, TRowLevel& Out) {
  Out.Fields = Level.Fields;
  const auto& Fields = *Level.Fields;
  for (const DSFLDDesc& D : Store.Fields()) {
    if ((D.iFldAttr & fldAttrLINK) || D.bCalculated) continue;
    const std::string Name(D.szName, strnlen(D.szName, sizeof D.szName));
    size_t I = 0;
    while (I < Fields.size() && !AnsiSameText(Fields[I].Name, Name)) ++I;
    if (I == Fields.size()) throw Exception("Поле " + Name + " пакета не найдено среди полей провайдера");
    TColumn C{&D, I, nullptr};
    if (D.iFldType == int32_t(fldTABLE)) {
      size_t Child = 0;
      while (Child < Level.ChildFields.size() && Level.ChildFields[Child] != &Fields[I]) ++Child;
      TDSBase* Nested = Store.NestedStoreOfField(D.iFieldID);
      if (!Nested || Child == Level.Children.size()) throw Exception("Вложенная таблица " + Name + " пакета без хранилища");
      Out.Children.push_back(std::make_unique<TRowLevel>());
      Layout(*Nested, *Level.Children[Child], *Out.Children.back());
      C.Nested = Out.Children.back().get();
    }
    Out.Columns.push_back(C);
  }
}

[[noreturn]] void BadValue(const TAppServerField& F, const char* What) {
  throw Exception(std::string(What) + " для поля '" + F.Name + "'");
}

void Check(DBResult R) {
  if (R != DBERR_NONE) {
    std::string Text;
    FormatEngineErrorText(R, Text);
    throw Exception(Text);
  }
}

// One value of a row as its store field keeps it, written as the packet's value; a value the
// field cannot take raises with the field's name.
void PutValue(TDSWriter& W, const TColumn& C, const TAppServerField& F, const Variant& Raw) {
  const Variant V = FieldValue(Raw, F);
  if (V.IsNull() || V.IsEmpty()) {
    Check(W.PutField(dsIndNull, 0, nullptr));
    return;
  }
  const DSFLDDesc& D = *C.Desc;
  auto Fixed = [&](const auto& Value) { Check(W.PutField(0, sizeof Value, &Value)); };
  switch (uint32_t(D.iFldType)) {
  case fldZSTRING: {
    std::string Text = V.AsString();
    if (F.Type == TprotFieldType::Guid) {
      bool Ok = Text.size() == 38 && Text[0] == '{' && Text[37] == '}';
      for (size_t I = 1; Ok && I < 37; ++I)
        Ok = I == 9 || I == 14 || I == 19 || I == 24 ? Text[I] == '-' : std::isxdigit(static_cast<unsigned char>(Text[I])) != 0;
      if (!Ok) BadValue(F, ("'" + Text + "' не является GUID").c_str());
      for (char& Ch : Text) Ch = static_cast<char>(std::toupper(static_cast<unsigned char>(Ch)));
    }
    // Texts lose their trailing blanks, as on their way into a dataset.
    const size_t End = Text.find_last_not_of(' ');
    Text.erase(End == std::string::npos ? 0 : End + 1);
    const int32_t Width = F.Type == TprotFieldType::Guid ? 38 : D.iUnits1 / 3;
    if (Width > 0 && Utf8Length(Text) > Width) BadValue(F, "Значение слишком длинное");
    size_t N = Text.size();
    const size_t Cap = D.iFldLen ? size_t(D.iFldLen) - 1 : 0;
    if (N > Cap) {
      N = Cap;
      while (N > 0 && (static_cast<unsigned char>(Text[N]) & 0xC0) == 0x80) --N;
    }
    Check(W.PutField(0, uint32_t(N), Text.data()));
    return;
  }
  case fldBLOB: {
    std::string Bytes;
    if (F.Type == TprotFieldType::MLText) {
      MLVariantBytes(V, Bytes);
    } else if (VarIsByteArray(V)) {
      Bytes = std::string(VarByteArrayBytes(V));
    } else if (V.VarType() == varString) {
      Bytes = V.RawAnsi();
    } else if (V.VarType() == varOleStr) {
      Bytes = WideToAnsi(V.RawWide());
    } else {
      Bytes = V.AsAnsiString();
    }
    // An empty blob is kept as none.
    if (Bytes.empty()) Check(W.PutField(dsIndNull, 0, nullptr));
    else Check(W.PutField(0, uint32_t(Bytes.size()), Bytes.data()));
    return;
  }
  case fldINT32: {
    const int64_t N = V.AsInt64();
    if (N < INT32_MIN || N > INT32_MAX) BadValue(F, ("Значение " + std::to_string(N) + " вне допустимого диапазона").c_str());
    Fixed(int32_t(N));
    return;
  }
  case fldINT64: Fixed(int64_t(V.AsInt64())); return;
  case fldBOOL: Fixed(uint16_t(V.AsBoolean() ? 0xFFFF : 0)); return;
  case fldFLOAT:
  case fldFLOATIEEE: {
    const double X = V.VarType() == varCurrency ? V.AsCurrency().ToDouble() : V.AsDouble();
    if (!std::isfinite(X)) BadValue(F, "Недопустимое число");
    Fixed(X);
    return;
  }
  case fldTIMESTAMP: {
    const double X = V.AsDouble();
    if (!std::isfinite(X) || X < MinDateTime || X > MaxDateTime + 1) BadValue(F, "Недопустимая дата и время");
    int32_t Day = 0, Ms = 0;
    DateTimeToDayAndTime(X, Day, Ms);
    Fixed(double(Day) * MSecsPerDay + Ms);
    return;
  }
  default: {
    // Any other kind the way a dataset's store takes it.
    std::vector<uint8_t> Room(std::max<size_t>(D.iFldLen, 8) + 8, 0);
    if (!VariantToFieldValue(D, V, Room.data())) BadValue(F, "Значение не подходит");
    Check(W.PutField(0, uint32_t(D.iFldLen), Room.data()));
    return;
  }
  }
}

void PutRows(TDSWriter& W, TRowLevel& Level, const TAppServerResultSet& Rows, const TAppServerNestedRows& Nested) {
  const auto& Fields = *Level.Fields;
  const std::vector<size_t> At = Level.ColumnsOf(Rows);
  const uint8_t Unmodified = 0;
  for (size_t R = 0; R < Rows.Rows.size(); ++R) {
    const auto& Row = Rows.Rows[R];
    Check(W.PutField(0, 1, &Unmodified));
    for (const TColumn& C : Level.Columns) {
      const TAppServerField& F = Fields[C.Field];
      if (C.Nested) {
        // A master with detail rows marks its nested table as holding rows (-1), as a store does.
        const TAppServerResultSet Details = Nested ? Nested(F, Rows, R) : TAppServerResultSet{};
        const int32_t Marker = Details.Rows.empty() ? 0 : -1;
        Check(W.PutField(0, 4, &Marker));
        if (!Details.Rows.empty()) PutRows(W, *C.Nested, Details, Nested);
        Check(W.EndOfNestedRows());
      } else if (At[C.Field] < Row.size()) {
        PutValue(W, C, F, Row[At[C.Field]]);
      } else {
        Check(W.PutField(dsIndBlank, 0, nullptr));
      }
    }
  }
}

}  // namespace

std::vector<TAppServerField> FieldsOf(const TprotDataSet& DataSet) {
  std::vector<TAppServerField> Out;
  for (const TprotField& F : DataSet.Fields) {
    TAppServerField A{F.Name, F.Type, F.Size, F.Key(), {}};
    if (F.Type == TprotFieldType::DataSet && F.Nested) A.Nested = FieldsOf(*F.Nested);
    Out.push_back(std::move(A));
  }
  return Out;
}

TAppServerField FieldOfColumn(const TAppServerColumn& C, const std::vector<std::vector<Variant>>& Rows, size_t Index, bool Flat) {
  const std::string D = Upper(C.DeclType);
  TAppServerField Out;
  Out.Name = C.Name;
  auto FromValues = [&] {
    Out.Size = 255;
    for (const auto& Row : Rows) {
      const Variant& V = Row[Index];
      if (V.IsNull() || V.IsEmpty()) continue;
      switch (V.VarType()) {
      case varInteger: Out.Type = TprotFieldType::Integer; break;
      case varInt64: Out.Type = TprotFieldType::Largeint; break;
      case varDouble: Out.Type = TprotFieldType::Float; break;
      default:
        if (V.VarType() == (varArray | varByte)) Out.Type = TprotFieldType::Blob;
      }
      break;
    }
  };
  if (D.find("MLTEXT") != std::string::npos || EndsWith(Upper(C.Name), "_MULTILANGUAGE")) {
    Out.Type = TprotFieldType::MLText;
  } else if (Flat) {
    // The flat providers' reading: integers, numbers, Booleans, blobs, and text for the rest.
    if (D.find("BOOL") != std::string::npos) {
      Out.Type = TprotFieldType::Boolean;
    } else if (D.find("INT") != std::string::npos) {
      Out.Type = TprotFieldType::Integer;
      for (const auto& Row : Rows)
        if (Index < Row.size() && Row[Index].VarType() == varInt64) Out.Type = TprotFieldType::Largeint;
    } else if (D.find("REAL") != std::string::npos || D.find("FLOA") != std::string::npos || D.find("DOUB") != std::string::npos) {
      Out.Type = TprotFieldType::Float;
    } else if (D.find("BLOB") != std::string::npos) {
      Out.Type = TprotFieldType::Blob;
    } else if (D.empty()) {
      FromValues();
    } else {
      Out.Size = 255;
    }
  } else if (D.find("BIGINT") != std::string::npos) {
    Out.Type = TprotFieldType::Largeint;
  } else if (D.find("BOOL") != std::string::npos) {
    Out.Type = TprotFieldType::Boolean;
  } else if (D.find("DATE") != std::string::npos) {
    Out.Type = TprotFieldType::DateTime;
  } else if (D.find("CURRENCY") != std::string::npos) {
    Out.Type = TprotFieldType::Currency;
  } else if (D.find("GUID") != std::string::npos) {
    Out.Type = TprotFieldType::Guid;
  } else if (D.find("INT") != std::string::npos) {
    Out.Type = TprotFieldType::Integer;
  } else if (D.find("REAL") != std::string::npos || D.find("FLOA") != std::string::npos || D.find("DOUB") != std::string::npos) {
    Out.Type = TprotFieldType::Float;
  } else if (D.rfind("VARCHAR", 0) == 0) {
    const size_t Open = D.find('(');
    Out.Size = Open == std::string::npos ? 255 : std::stoi(D.substr(Open + 1));
  } else if (D == "TEXT") {
    Out.Type = TprotFieldType::Memo;
  } else if (D.find("BLOB") != std::string::npos) {
    Out.Type = TprotFieldType::Blob;
  } else {
    FromValues();
  }
  return Out;
}

Variant WriteProviderPacket(const std::vector<TAppServerField>& Fields, const std::string& TableName,
                            const TAppServerResultSet& Rows, const TAppServerNestedRows& Nested,
                            const std::vector<std::pair<std::string, Variant>>& Params) {
  // The packet's metadata and parameters are an empty dataset's (the root outlives the detail
  // datasets its levels hold); its rows go into the packet straight from the result set.
  TpulClientDataSet DataSet;
  TLevel Root;
  Define(DataSet.FieldDefs(), Root, Fields, &Rows, &DataSet);
  DataSet.CreateDataSet();
  if (!TableName.empty()) AddPacketParam(DataSet, "TABLE_NAME", Variant(TableName));
  for (const auto& [Name, Value] : Params) AddPacketParam(DataSet, Name.c_str(), Value);
  NameNestedFields(DataSet, Root);
  TDSBase& Store = StoreOf(DataSet);
  TRowLevel Top;
  Layout(Store, Root, Top);
  TDSWriter Writer;
  StreamStoreHead(Store, Writer);
  PutRows(Writer, Top, Rows, Nested);
  Variant Packet;
  Check(Writer.TakeDataPacket(Packet));
  return Packet;
}

Variant MLTextFromReadable(const std::string& Text) {
  Variant V = Variant::Null();
  size_t Start = 0;
  while (Start <= Text.size()) {
    size_t End = Text.find('|', Start);
    if (End == std::string::npos) End = Text.size();
    const std::string Part = Text.substr(Start, End - Start);
    const size_t Eq = Part.find('=');
    const std::string Lang = Eq == std::string::npos ? "RUS" : Part.substr(0, Eq);
    const std::string Name = Eq == std::string::npos ? Part : Part.substr(Eq + 1);
    if (!Name.empty()) SetMLText(V, LanguageCodeToId(Lang), Utf8ToWide(Name));
    Start = End + 1;
  }
  return V;
}

std::string MLTextToReadable(const Variant& Value) {
  if (Value.IsNull() || Value.IsEmpty()) return {};
  Variant V = Value;
  if (V.VarType() == (varArray | varByte)) {
    // A blob's bytes as the client sends them.
    std::string Bytes(static_cast<const char*>(VarArrayData(V)), static_cast<size_t>(VarArrayElementCount(V)));
    V = Variant::FromAnsi(std::move(Bytes));
  }
  std::string Out;
  TpulLanguageId Lang = 0;
  std::u16string Text;
  int Count = 0;
  for (int I = 0; GetMLTextByIndex(V, I, Lang, Text); ++I, ++Count) {
    if (Text.empty()) continue;
    Out += (Out.empty() ? "" : "|") + LanguageIdToCode(Lang) + "=" + WideToUtf8(Text);
  }
  // One Russian text is kept as plain text, as the demo data writes it.
  const std::string Plain = "RUS=";
  if (Out.rfind(Plain, 0) == 0 && Out.find('|') == std::string::npos) Out = Out.substr(Plain.size());
  return Out;
}

std::string RussianText(const Variant& V) {
  if (V.IsNull() || V.IsEmpty()) return {};
  const std::string T = VarIsByteArray(V) ? MLTextToReadable(V) : VarToStr(V);
  const size_t At = T.find("RUS=");
  if (At == std::string::npos) return T.find('=') == std::string::npos ? T : std::string();
  const size_t End = T.find('|', At);
  return T.substr(At + 4, End == std::string::npos ? std::string::npos : End - At - 4);
}
