#include "runtime/pulSerialize.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

#include "runtime/pulCodePage.h"
#include "runtime/pulStrUtils.h"

namespace {

constexpr uint32_t TagReference = 0x4000;
// Arrays of variants holding arrays are walked recursively: their nesting is bounded. Chains of
// references are followed in a loop and may be as long as the block.
constexpr int MaxArrayDepth = 64;
constexpr int MaxDims = 64;

// Value widths of the layout; 0 for kinds it has no fixed encoding for (Int64 included).
size_t WireWidth(uint32_t Kind) {
  switch (Kind) {
    case varSmallint: case varBoolean: case varWord: return 2;
    case varInteger: case varSingle: case varError: case varLongWord: return 4;
    case varDouble: case varCurrency: case varDate: return 8;
    case varShortInt: case varByte: return 1;
    default: return 0;
  }
}

// Element kinds whose arrays travel as one block.
bool IsBlockKind(uint32_t Kind) { return Kind != varError && WireWidth(Kind) != 0; }

[[noreturn]] void RaiseUnsupported(uint32_t Kind) {
  char Code[8];
  std::snprintf(Code, sizeof Code, "%04X", Kind & 0xFFFF);
  throw EpulSerializeError(std::string("Запись / чтение вариантной переменной типа ") + Code + " не поддерживается");
}

[[noreturn]] void RaiseTruncated() { throw EpulSerializeError("Неожиданный конец буфера данных"); }
[[noreturn]] void RaiseMalformed(const char* What) {
  throw EpulSerializeError(std::string("Повреждённые данные в буфере: ") + What);
}
[[noreturn]] void RaiseNoRoom() { throw EpulSerializeError("Недостаточно места в буфере для записи"); }
// A value to be sized or written that nests arrays deeper than the layout's readers take.
[[noreturn]] void RaiseTooDeep() {
  throw EpulSerializeError("Вариантная переменная содержит слишком глубоко вложенные массивы");
}

// The variant a chain of references to variants finally holds.
const Variant& FollowReferences(const Variant& V) {
  const Variant* P = &V;
  while (P->VarType() == (varVariant | varByRef)) P = static_cast<const Variant*>(P->RawRef());
  return *P;
}

void Put(TpulWriteCursor& C, const void* Src, size_t N) {
  if (N > C.Left()) RaiseNoRoom();
  if (N) std::memcpy(C.Pos, Src, N);
  C.Pos += N;
}

template <class T>
void PutLE(TpulWriteCursor& C, T Value) {
  uint8_t B[sizeof(T)];
  std::make_unsigned_t<T> U;
  std::memcpy(&U, &Value, sizeof(T));
  for (size_t I = 0; I < sizeof(T); ++I) B[I] = static_cast<uint8_t>(U >> (8 * I));
  Put(C, B, sizeof(T));
}

void Get(TpulReadCursor& C, void* Dst, size_t N) {
  if (N > C.Left()) RaiseTruncated();
  if (N) std::memcpy(Dst, C.Pos, N);
  C.Pos += N;
}

template <class T>
T GetLE(TpulReadCursor& C) {
  uint8_t B[sizeof(T)];
  Get(C, B, sizeof(T));
  std::make_unsigned_t<T> U = 0;
  for (size_t I = sizeof(T); I-- > 0;) U = static_cast<std::make_unsigned_t<T>>((U << 8) | B[I]);
  T Value;
  std::memcpy(&Value, &U, sizeof(T));
  return Value;
}

uint32_t KindOf(const Variant& V) { return V.VarType(); }

// The bytes of a fixed-width value, little-endian (the machine's own order).
void ValueBytes(const Variant& Plain, size_t Width, uint8_t* Out) {
  const int64_t Raw = Plain.RawInt64();
  std::memcpy(Out, &Raw, Width);  // the union keeps the value in its low bytes
}

// --- Sizing ----------------------------------------------------------------------------------
int64_t SizeOf(const Variant& V, int Depth);

struct TArrayShape {
  int Dims = 0;
  std::vector<int32_t> Low, High;
  size_t Total = 1;
};

TArrayShape ShapeOf(const Variant& A) {
  TArrayShape S;
  S.Dims = VarArrayDimCount(A);
  for (int D = 1; D <= S.Dims; ++D) {
    S.Low.push_back(VarArrayLowBound(A, D));
    S.High.push_back(VarArrayHighBound(A, D));
  }
  S.Total = VarArrayElementCount(A);
  return S;
}

// Walks the index vectors with the last dimension varying fastest.
template <class F>
void ForEachIndexLastFastest(const TArrayShape& S, F&& Visit) {
  if (S.Total == 0) {
    // Arrays of elements written one by one must have a first element.
    throw EVariantBadIndexError("Индекс вариантного или безопасного массива вне границ");
  }
  std::vector<int32_t> Idx = S.Low;
  while (true) {
    Visit(Idx);
    int D = S.Dims - 1;
    while (D >= 0) {
      if (Idx[static_cast<size_t>(D)] < S.High[static_cast<size_t>(D)]) {
        ++Idx[static_cast<size_t>(D)];
        break;
      }
      Idx[static_cast<size_t>(D)] = S.Low[static_cast<size_t>(D)];
      --D;
    }
    if (D < 0) return;
  }
}

int64_t ArraySizeOf(const Variant& V, int Depth) {
  if (Depth > MaxArrayDepth) RaiseTooDeep();
  const Variant& A = V.Deref();
  const uint32_t Elem = KindOf(A) & varTypeMask;
  const TArrayShape S = ShapeOf(A);
  int64_t Size = 8 + 8 * static_cast<int64_t>(S.Dims);
  if (IsBlockKind(Elem)) return Size + 4 + static_cast<int64_t>(S.Total * WireWidth(Elem));
  if (Elem == varVariant || Elem == varOleStr || Elem == varString || Elem == varError) {
    ForEachIndexLastFastest(S, [&](const std::vector<int32_t>& Idx) {
      const Variant E = VarArrayGet(A, Idx.data(), S.Dims);
      Size += SizeOf(E, Depth + 1);
    });
    return Size;
  }
  RaiseUnsupported(KindOf(V));
}

int64_t SizeOf(const Variant& Value, int Depth) {
  // Each reference to a variant is a tag of its own before the value it leads to.
  int64_t Refs = 0;
  for (const Variant* P = &Value; P->VarType() == (varVariant | varByRef); P = static_cast<const Variant*>(P->RawRef()))
    Refs += 4;
  const Variant& V = FollowReferences(Value);
  const uint32_t T = KindOf(V);
  if (T & varArray) return Refs + ArraySizeOf(V, Depth);
  const uint32_t Kind = T & varTypeMask;
  switch (Kind) {
    case varEmpty:
    case varNull: return Refs + 4;
    case varOleStr: return Refs + 8 + 2 * static_cast<int64_t>(V.AsWideString().size());
    case varString: return Refs + 8 + static_cast<int64_t>(V.AsAnsiString().size());
    default: break;
  }
  const size_t W = WireWidth(Kind);
  if (!W) RaiseUnsupported(T);
  return Refs + 4 + static_cast<int64_t>(W);
}

int32_t CheckedSize(int64_t Size) {
  if (Size > INT32_MAX) throw EpulSerializeError("Значение слишком велико для буфера");
  return static_cast<int32_t>(Size);
}

// --- Writing ---------------------------------------------------------------------------------
void WriteVariant(TpulWriteCursor& C, const Variant& V, int Depth);

void WriteArray(TpulWriteCursor& C, const Variant& V, int Depth) {
  if (Depth > MaxArrayDepth) RaiseTooDeep();
  const Variant& A = V.Deref();
  const uint32_t Elem = KindOf(A) & varTypeMask;
  const bool Block = IsBlockKind(Elem);
  if (!Block && !(Elem == varVariant || Elem == varOleStr || Elem == varString || Elem == varError))
    RaiseUnsupported(KindOf(V));
  const TArrayShape S = ShapeOf(A);
  PutLE<uint32_t>(C, KindOf(V));
  PutLE<int32_t>(C, S.Dims);
  for (int32_t L : S.Low) PutLE<int32_t>(C, L);
  for (int32_t H : S.High) PutLE<int32_t>(C, H);
  if (Block) {
    const size_t Bytes = S.Total * WireWidth(Elem);
    if (Bytes > INT32_MAX) throw EpulSerializeError("Значение слишком велико для буфера");
    PutLE<int32_t>(C, static_cast<int32_t>(Bytes));
    Put(C, VarArrayData(A), Bytes);
    return;
  }
  ForEachIndexLastFastest(S, [&](const std::vector<int32_t>& Idx) {
    WriteVariant(C, VarArrayGet(A, Idx.data(), S.Dims), Depth + 1);
  });
}

void WriteVariant(TpulWriteCursor& C, const Variant& Value, int Depth) {
  const Variant* P = &Value;
  for (; P->VarType() == (varVariant | varByRef); P = static_cast<const Variant*>(P->RawRef()))
    PutLE<uint32_t>(C, TagReference);
  const Variant& V = *P;
  const uint32_t T = KindOf(V);
  if (T & varArray) return WriteArray(C, V, Depth);
  const uint32_t Kind = T & varTypeMask;
  switch (Kind) {
    case varEmpty:
    case varNull:
      if (T & varByRef) RaiseUnsupported(T);
      PutLE<uint32_t>(C, T);
      return;
    case varOleStr: {
      const std::u16string S = V.AsWideString();
      if (S.size() > INT32_MAX / 2) throw EpulSerializeError("Значение слишком велико для буфера");
      PutLE<uint32_t>(C, T);
      PutLE<int32_t>(C, static_cast<int32_t>(S.size()));
      if (2 * S.size() > C.Left()) RaiseNoRoom();
      for (char16_t U : S) PutLE<uint16_t>(C, U);
      return;
    }
    case varString: {
      const std::string S = V.AsAnsiString();
      if (S.size() > INT32_MAX) throw EpulSerializeError("Значение слишком велико для буфера");
      PutLE<uint32_t>(C, T);
      PutLE<int32_t>(C, static_cast<int32_t>(S.size()));
      Put(C, S.data(), S.size());
      return;
    }
    default: break;
  }
  const size_t W = WireWidth(Kind);
  if (!W) RaiseUnsupported(T);
  uint8_t Bytes[8];
  ValueBytes(V.Resolved(), W, Bytes);
  if (4 + W > C.Left()) RaiseNoRoom();
  PutLE<uint32_t>(C, T);
  Put(C, Bytes, W);
}

// --- Reading ---------------------------------------------------------------------------------
void ReadVariant(TpulReadCursor& C, Variant& V, int Depth);

void ReadArray(TpulReadCursor& C, Variant& V, uint32_t Tag, int Depth) {
  if (Depth > MaxArrayDepth) RaiseMalformed("слишком глубокая вложенность массивов");
  const uint32_t Elem = Tag & varTypeMask;
  const bool Block = IsBlockKind(Elem);
  if (!Block && !(Elem == varVariant || Elem == varOleStr || Elem == varString || Elem == varError))
    RaiseUnsupported(Tag);
  const int32_t Dims = GetLE<int32_t>(C);
  if (Dims < 1 || Dims > MaxDims) RaiseMalformed("неверное число измерений массива");
  std::vector<int32_t> Low(static_cast<size_t>(Dims)), High(static_cast<size_t>(Dims));
  for (auto& L : Low) L = GetLE<int32_t>(C);
  for (auto& H : High) H = GetLE<int32_t>(C);
  std::vector<int32_t> Bounds;
  uint64_t Total = 1;
  for (size_t D = 0; D < Low.size(); ++D) {
    const int64_t N = static_cast<int64_t>(High[D]) - Low[D] + 1;
    if (N < 0) RaiseMalformed("неверные границы массива");
    Total *= static_cast<uint64_t>(N);
    if (Total > C.Left()) {
      // Every element takes at least one byte of the block: more elements cannot be there.
      if (!(Block && Total == 0)) RaiseTruncated();
    }
    Bounds.push_back(Low[D]);
    Bounds.push_back(High[D]);
  }
  if (Block) {
    const int32_t Bytes = GetLE<int32_t>(C);
    const uint64_t Expected = Total * WireWidth(Elem);
    if (Bytes < 0 || static_cast<uint64_t>(Bytes) != Expected) RaiseMalformed("размер данных массива не совпадает с границами");
    if (static_cast<size_t>(Bytes) > C.Left()) RaiseTruncated();
    Variant A = VarArrayCreate(Bounds, static_cast<TVarType>(Elem));
    if (Bytes) {
      TVarArrayLockGuard Lock(A);
      Get(C, Lock.Data(), static_cast<size_t>(Bytes));
    }
    V = std::move(A);
    return;
  }
  if (Total * 4 > C.Left()) RaiseTruncated();  // each element carries at least its tag
  Variant A = VarArrayCreate(Bounds, static_cast<TVarType>(Elem));
  if (Total == 0) {
    V = std::move(A);
    return;
  }
  TArrayShape S;
  S.Dims = Dims;
  S.Low = Low;
  S.High = High;
  S.Total = static_cast<size_t>(Total);
  if (Elem == varVariant) {
    // Whole variants go straight into their slots (storage order: first dimension fastest).
    std::vector<size_t> Stride(static_cast<size_t>(Dims), 1);
    for (size_t D = 1; D < Stride.size(); ++D)
      Stride[D] = Stride[D - 1] * static_cast<size_t>(static_cast<int64_t>(High[D - 1]) - Low[D - 1] + 1);
    TVarArrayLockGuard Lock(A);
    auto* Slots = static_cast<Variant*>(Lock.Data());
    ForEachIndexLastFastest(S, [&](const std::vector<int32_t>& Idx) {
      size_t Offset = 0;
      for (size_t D = 0; D < Stride.size(); ++D) Offset += static_cast<size_t>(Idx[D] - Low[D]) * Stride[D];
      ReadVariant(C, Slots[Offset], Depth + 1);
    });
  } else {
    ForEachIndexLastFastest(S, [&](const std::vector<int32_t>& Idx) {
      Variant E;
      ReadVariant(C, E, Depth + 1);
      VarArrayPut(A, E, Idx.data(), Dims);
    });
  }
  V = std::move(A);
}

void ReadVariant(TpulReadCursor& C, Variant& V, int Depth) {
  V.Clear();
  uint32_t Tag = GetLE<uint32_t>(C);
  // A reference to a variant is followed by the variant it holds; the reference is not kept.
  while (Tag == TagReference) Tag = GetLE<uint32_t>(C);
  Tag &= ~TagReference;
  if (Tag & ~static_cast<uint32_t>(varArray | varTypeMask)) RaiseUnsupported(Tag);
  if (Tag & varArray) return ReadArray(C, V, Tag, Depth);
  switch (Tag) {
    case varEmpty: return;
    case varNull: V = Variant::Null(); return;
    case varOleStr: {
      const int32_t N = GetLE<int32_t>(C);
      if (N < 0) RaiseMalformed("отрицательная длина строки");
      if (static_cast<uint64_t>(N) * 2 > C.Left()) RaiseTruncated();
      std::u16string S(static_cast<size_t>(N), u'\0');
      for (auto& U : S) U = static_cast<char16_t>(GetLE<uint16_t>(C));
      V = Variant(std::move(S));
      return;
    }
    case varString: {
      const int32_t N = GetLE<int32_t>(C);
      if (N < 0) RaiseMalformed("отрицательная длина строки");
      if (static_cast<size_t>(N) > C.Left()) RaiseTruncated();
      V = Variant::FromAnsi(std::string(reinterpret_cast<const char*>(C.Pos), static_cast<size_t>(N)));
      C.Pos += N;
      return;
    }
    default: break;
  }
  const size_t W = WireWidth(Tag);
  if (!W) RaiseUnsupported(Tag);
  if (W > C.Left()) RaiseTruncated();
  uint8_t Bytes[8];
  Get(C, Bytes, W);
  V = Variant::FromRaw(static_cast<TVarType>(Tag), Bytes);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
int32_t GetVariantBufferSize(const Variant& Value) { return CheckedSize(SizeOf(Value, 0)); }

int32_t GetVariantArrayBufferSize(const Variant& Value) {
  if (!VarIsArray(Value)) throw EVariantInvalidArgError("Неверный аргумент вариантной операции");
  return CheckedSize(ArraySizeOf(Value, 0));
}

void WriteVariantToBuffer(TpulWriteCursor& Cursor, const Variant& Value) { WriteVariant(Cursor, Value, 0); }

void WriteVariantArrayToBuffer(TpulWriteCursor& Cursor, const Variant& Value) {
  if (!VarIsArray(Value)) throw EVariantInvalidArgError("Неверный аргумент вариантной операции");
  WriteArray(Cursor, Value, 0);
}

void ReadVariantArrayFromBuffer(TpulReadCursor& Cursor, uint32_t Tag, Variant& Value) {
  if (!(Tag & varArray)) RaiseMalformed("ожидался массив");
  TpulReadCursor C = Cursor;
  Variant V;
  ReadArray(C, V, Tag & ~TagReference, 0);
  Value = std::move(V);
  Cursor = C;
}

void ReadVariantFromBuffer(TpulReadCursor& Cursor, Variant& Value) {
  // The cursor moves only when the whole value was read.
  TpulReadCursor C = Cursor;
  Variant V;
  ReadVariant(C, V, 0);
  Value = std::move(V);
  Cursor = C;
}

Variant ReadVariantFromBuffer(TpulReadCursor& Cursor) {
  Variant V;
  ReadVariantFromBuffer(Cursor, V);
  return V;
}

void WriteBooleanToBuffer(TpulWriteCursor& C, bool Value) { PutLE<uint8_t>(C, Value ? 1 : 0); }
void WriteByteToBuffer(TpulWriteCursor& C, uint8_t Value) { PutLE<uint8_t>(C, Value); }
void WriteInt16ToBuffer(TpulWriteCursor& C, int16_t Value) { PutLE<int16_t>(C, Value); }
void WriteInt32ToBuffer(TpulWriteCursor& C, int32_t Value) { PutLE<int32_t>(C, Value); }
void WriteInt64ToBuffer(TpulWriteCursor& C, int64_t Value) { PutLE<int64_t>(C, Value); }
void WriteCurrencyToBuffer(TpulWriteCursor& C, Currency Value) { PutLE<int64_t>(C, Value.Value); }
void WriteDoubleToBuffer(TpulWriteCursor& C, double Value) {
  int64_t Bits;
  std::memcpy(&Bits, &Value, 8);
  PutLE<int64_t>(C, Bits);
}

void WriteGUIDToBuffer(TpulWriteCursor& C, const TGUID& Value) {
  if (16 > C.Left()) RaiseNoRoom();
  PutLE<uint32_t>(C, Value.Data1);
  PutLE<uint16_t>(C, Value.Data2);
  PutLE<uint16_t>(C, Value.Data3);
  Put(C, Value.Data4, 8);
}

void WriteAnsiBytesToBuffer(TpulWriteCursor& C, std::string_view Ansi) {
  if (Ansi.size() > INT32_MAX) throw EpulSerializeError("Значение слишком велико для буфера");
  if (4 + Ansi.size() > C.Left()) RaiseNoRoom();
  PutLE<int32_t>(C, static_cast<int32_t>(Ansi.size()));
  Put(C, Ansi.data(), Ansi.size());
}

void WriteAnsiStringToBuffer(TpulWriteCursor& C, std::string_view Utf8) { WriteAnsiBytesToBuffer(C, Utf8ToAnsi(Utf8)); }

void WriteWideStringToBuffer(TpulWriteCursor& C, std::u16string_view Value) {
  if (Value.size() > INT32_MAX / 2) throw EpulSerializeError("Значение слишком велико для буфера");
  if (4 + 2 * Value.size() > C.Left()) RaiseNoRoom();
  PutLE<int32_t>(C, static_cast<int32_t>(Value.size()));
  for (char16_t U : Value) PutLE<uint16_t>(C, U);
}

void WriteBytesToBuffer(TpulWriteCursor& C, const void* Source, size_t Count) { Put(C, Source, Count); }

bool ReadBooleanFromBuffer(TpulReadCursor& C) { return GetLE<uint8_t>(C) != 0; }
uint8_t ReadByteFromBuffer(TpulReadCursor& C) { return GetLE<uint8_t>(C); }
int16_t ReadInt16FromBuffer(TpulReadCursor& C) { return GetLE<int16_t>(C); }
int32_t ReadInt32FromBuffer(TpulReadCursor& C) { return GetLE<int32_t>(C); }
int64_t ReadInt64FromBuffer(TpulReadCursor& C) { return GetLE<int64_t>(C); }
Currency ReadCurrencyFromBuffer(TpulReadCursor& C) { return Currency::FromRaw(GetLE<int64_t>(C)); }
double ReadDoubleFromBuffer(TpulReadCursor& C) {
  const int64_t Bits = GetLE<int64_t>(C);
  double D;
  std::memcpy(&D, &Bits, 8);
  return D;
}

TGUID ReadGUIDFromBuffer(TpulReadCursor& C) {
  if (16 > C.Left()) RaiseTruncated();
  TGUID G;
  G.Data1 = GetLE<uint32_t>(C);
  G.Data2 = GetLE<uint16_t>(C);
  G.Data3 = GetLE<uint16_t>(C);
  Get(C, G.Data4, 8);
  return G;
}

std::string ReadAnsiBytesFromBuffer(TpulReadCursor& C) {
  TpulReadCursor R = C;
  const int32_t N = GetLE<int32_t>(R);
  if (N < 0) RaiseMalformed("отрицательная длина строки");
  if (static_cast<size_t>(N) > R.Left()) RaiseTruncated();
  std::string S(reinterpret_cast<const char*>(R.Pos), static_cast<size_t>(N));
  R.Pos += N;
  C = R;
  return S;
}

std::string ReadAnsiStringFromBuffer(TpulReadCursor& C) { return AnsiToUtf8(ReadAnsiBytesFromBuffer(C)); }

std::u16string ReadWideStringFromBuffer(TpulReadCursor& C) {
  TpulReadCursor R = C;
  const int32_t N = GetLE<int32_t>(R);
  if (N < 0) RaiseMalformed("отрицательная длина строки");
  if (static_cast<uint64_t>(N) * 2 > R.Left()) RaiseTruncated();
  std::u16string S(static_cast<size_t>(N), u'\0');
  for (auto& U : S) U = static_cast<char16_t>(GetLE<uint16_t>(R));
  C = R;
  return S;
}

std::string ReadShortStringFromBuffer(TpulReadCursor& C) {
  TpulReadCursor R = C;
  const uint8_t N = GetLE<uint8_t>(R);
  if (N > R.Left()) RaiseTruncated();
  std::string S(reinterpret_cast<const char*>(R.Pos), N);
  R.Pos += N;
  C = R;
  return AnsiToUtf8(S);
}

void ReadBytesFromBuffer(TpulReadCursor& C, void* Destination, size_t Count) { Get(C, Destination, Count); }

int32_t GetAnsiStringBufferSize(std::string_view Utf8) {
  return CheckedSize(4 + static_cast<int64_t>(Utf8Length(Utf8)));
}

int32_t GetWideStringBufferSize(std::u16string_view Value) { return CheckedSize(4 + 2 * static_cast<int64_t>(Value.size())); }

// --- Streams ---------------------------------------------------------------------------------
namespace {
template <class T>
void StreamPut(TStream& S, T Value) {
  uint8_t B[8] = {};
  TpulWriteCursor C(B, sizeof(T));
  PutLE<T>(C, Value);
  S.WriteBuffer(B, sizeof(T));
}

template <class T>
T StreamGet(TStream& S) {
  uint8_t B[8] = {};
  S.ReadBuffer(B, sizeof(T));
  TpulReadCursor C(B, sizeof(T));
  return GetLE<T>(C);
}
}  // namespace

void WriteByteToStream(TStream& S, uint8_t Value) { StreamPut<uint8_t>(S, Value); }
void WriteInt16ToStream(TStream& S, int16_t Value) { StreamPut<int16_t>(S, Value); }
void WriteInt32ToStream(TStream& S, int32_t Value) { StreamPut<int32_t>(S, Value); }
void WriteInt64ToStream(TStream& S, int64_t Value) { StreamPut<int64_t>(S, Value); }

void WriteGUIDToStream(TStream& S, const TGUID& Value) {
  uint8_t B[16];
  TpulWriteCursor C(B, 16);
  WriteGUIDToBuffer(C, Value);
  S.WriteBuffer(B, 16);
}

void WriteAnsiStringToStream(TStream& S, std::string_view Utf8) {
  const std::string Ansi = Utf8ToAnsi(Utf8);
  if (Ansi.size() > INT32_MAX) throw EWriteError(SWriteError);
  WriteInt32ToStream(S, static_cast<int32_t>(Ansi.size()));
  if (!Ansi.empty()) S.WriteBuffer(Ansi.data(), static_cast<int64_t>(Ansi.size()));
}

int16_t ReadInt16FromStream(TStream& S) { return StreamGet<int16_t>(S); }
int32_t ReadInt32FromStream(TStream& S) { return StreamGet<int32_t>(S); }
int64_t ReadInt64FromStream(TStream& S) { return StreamGet<int64_t>(S); }

TGUID ReadGUIDFromStream(TStream& S) {
  uint8_t B[16];
  S.ReadBuffer(B, 16);
  TpulReadCursor C(B, 16);
  return ReadGUIDFromBuffer(C);
}

std::string ReadAnsiStringFromStream(TStream& S) {
  const int32_t N = ReadInt32FromStream(S);
  // A count beyond the stream's end is a broken stream, not a reason to allocate it.
  if (N < 0 || N > S.Size() - S.Position()) throw EReadError(SReadError);
  std::string Ansi(static_cast<size_t>(N), '\0');
  if (N) S.ReadBuffer(Ansi.data(), N);
  return AnsiToUtf8(Ansi);
}

// ---------------------------------------------------------------------------------------------
// The read-only settings layer.
struct TRegValue {
  enum TKind { kText, kExpandText, kDWord, kOther } Kind = kOther;
  std::string Text;
  int32_t Number = 0;
};

class TpulRegistryKey {
public:
  std::map<std::string, TRegValue> Values;  // lower-cased names
};

namespace {

std::mutex& RegLock() {
  static std::mutex M;
  return M;
}

std::map<HKEY_ROOT, std::string>& RegFiles() {
  static std::map<HKEY_ROOT, std::string> Files;
  return Files;
}

std::string DefaultRegistryFile(HKEY_ROOT Root) {
  if (Root == HKEY_LOCAL_MACHINE) {
    const char* Dirs = std::getenv("XDG_CONFIG_DIRS");
    std::string List = (Dirs && *Dirs) ? Dirs : "/etc/xdg";
    size_t Start = 0;
    while (Start <= List.size()) {
      const size_t End = List.find(':', Start);
      const std::string Dir = List.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
      if (!Dir.empty()) {
        const std::string F = Dir + "/voyadesk/registry.reg";
        if (std::ifstream(F).good()) return F;
      }
      if (End == std::string::npos) break;
      Start = End + 1;
    }
    return "/etc/xdg/voyadesk/registry.reg";
  }
  if (Root == HKEY_CURRENT_USER) {
    const char* Config = std::getenv("XDG_CONFIG_HOME");
    if (Config && *Config) return std::string(Config) + "/voyadesk/registry.reg";
    const char* Home = std::getenv("HOME");
    return std::string(Home ? Home : "") + "/.config/voyadesk/registry.reg";
  }
  return std::string();  // no settings behind the other roots
}

std::string NormaliseKeyPath(std::string_view Path) {
  std::string P(Path);
  for (char& C : P)
    if (C == '/') C = '\\';
  while (!P.empty() && P.front() == '\\') P.erase(0, 1);
  while (!P.empty() && P.back() == '\\') P.pop_back();
  for (const char* Root : {"HKEY_CURRENT_USER\\", "HKEY_LOCAL_MACHINE\\", "HKEY_CLASSES_ROOT\\", "HKEY_USERS\\"}) {
    const size_t N = std::strlen(Root);
    if (P.size() >= N && AnsiSameText(std::string_view(P).substr(0, N), Root)) {
      P.erase(0, N);
      break;
    }
  }
  return AnsiLowerCase(P);
}

// A quoted text at I ("..." with \\ and \" escapes); false when malformed.
bool ParseQuoted(const std::string& L, size_t& I, std::string& Out) {
  if (I >= L.size() || L[I] != '"') return false;
  ++I;
  Out.clear();
  while (I < L.size() && L[I] != '"') {
    if (L[I] == '\\' && I + 1 < L.size()) ++I;
    Out += L[I++];
  }
  if (I >= L.size()) return false;
  ++I;
  return true;
}

bool LoadKey(HKEY_ROOT Root, const std::string& Path, TpulRegistryKey& Key) {
  std::string FileName;
  {
    std::lock_guard<std::mutex> Guard(RegLock());
    auto It = RegFiles().find(Root);
    FileName = It != RegFiles().end() ? It->second : DefaultRegistryFile(Root);
  }
  if (FileName.empty()) return false;
  std::ifstream F(FileName);
  if (!F) return false;
  std::string Line;
  bool Found = false, InKey = false;
  while (std::getline(F, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    const std::string T = Trim(Line);
    if (T.empty() || T[0] == ';' || T[0] == '#') continue;
    if (T.front() == '[' && T.back() == ']') {
      InKey = NormaliseKeyPath(std::string_view(T).substr(1, T.size() - 2)) == Path;
      Found = Found || InKey;
      continue;
    }
    if (!InKey) continue;
    size_t I = 0;
    std::string Name;
    if (T[0] == '@') I = 1;
    else if (!ParseQuoted(T, I, Name)) continue;
    if (I >= T.size() || T[I] != '=') continue;
    ++I;
    TRegValue V;
    const std::string Rest = T.substr(I);
    if (Rest.rfind("dword:", 0) == 0) {
      V.Kind = TRegValue::kDWord;
      V.Number = static_cast<int32_t>(std::strtoul(Rest.c_str() + 6, nullptr, 16));
    } else if (Rest.rfind("expand:", 0) == 0) {
      size_t J = 7;
      if (!ParseQuoted(Rest, J, V.Text)) continue;
      V.Kind = TRegValue::kExpandText;
    } else if (!Rest.empty() && Rest[0] == '"') {
      size_t J = 0;
      if (!ParseQuoted(Rest, J, V.Text)) continue;
      V.Kind = TRegValue::kText;
    } else {
      V.Kind = TRegValue::kOther;
    }
    Key.Values[AnsiLowerCase(Name)] = std::move(V);
  }
  return Found;
}

[[noreturn]] void RaiseInvalidData() {
  throw EOSError("Ошибка чтения из системного реестра. Недопустимые данные.", 13);
}

}  // namespace

void SetRegistryFileName(HKEY_ROOT Root, const std::string& FileName) {
  std::lock_guard<std::mutex> Guard(RegLock());
  if (FileName.empty()) RegFiles().erase(Root);
  else RegFiles()[Root] = FileName;
}

std::string GetRegistryFileName(HKEY_ROOT Root) {
  std::lock_guard<std::mutex> Guard(RegLock());
  auto It = RegFiles().find(Root);
  return It != RegFiles().end() ? It->second : DefaultRegistryFile(Root);
}

bool RegOpenKeyForRead(HKEY_ROOT Root, std::string_view Path, HKEY& Key) {
  auto K = std::make_shared<TpulRegistryKey>();
  if (!LoadKey(Root, NormaliseKeyPath(Path), *K)) return false;
  Key = std::move(K);
  return true;
}

int32_t RegReadInteger(const HKEY& Key, std::string_view Name, int32_t Default) {
  if (!Key) return Default;
  auto It = Key->Values.find(AnsiLowerCase(Name));
  if (It == Key->Values.end()) return Default;
  if (It->second.Kind != TRegValue::kDWord) RaiseInvalidData();
  return It->second.Number;
}

int32_t RegReadIntegerDef(HKEY_ROOT Root, std::string_view Path, std::string_view Name, int32_t Default) {
  HKEY Key;
  if (!RegOpenKeyForRead(Root, Path, Key)) return Default;
  return RegReadInteger(Key, Name, Default);
}

std::string RegReadString(const HKEY& Key, std::string_view Name, const std::string& Default) {
  if (!Key) return Default;
  auto It = Key->Values.find(AnsiLowerCase(Name));
  if (It == Key->Values.end()) return Default;
  if (It->second.Kind != TRegValue::kText && It->second.Kind != TRegValue::kExpandText) RaiseInvalidData();
  return It->second.Text;
}

std::string RegReadStringDef(HKEY_ROOT Root, std::string_view Path, std::string_view Name, const std::string& Default) {
  HKEY Key;
  if (!RegOpenKeyForRead(Root, Path, Key)) return Default;
  return RegReadString(Key, Name, Default);
}
