#include "connection/rotWireVariant.h"

#include <cstdio>
#include <cstring>

#include "runtime/pulCodePage.h"
#include "connection/rotText.h"

namespace {

constexpr uint32_t kByRef = 0x4000;
constexpr uint32_t kArray = 0x2000;
constexpr int kMaxDims = 64;
constexpr int kMaxDepth = 32;
constexpr int32_t E_FAIL_CODE = static_cast<int32_t>(0x80004005);

[[noreturn]] void Unsupported(uint32_t Code) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "Неподдерживаемый вариантный тип: %04X", Code & 0xFFFF);
  throw EInterpreterError(buf);
}

[[noreturn]] void Malformed() { throw EInterpreterError("Неверные данные варианта"); }

// Width of a plain element on the wire; 0 for kinds that are written as variants.
size_t WireWidth(uint32_t Type) {
  switch (Type) {
  case varSmallint: case varBoolean: case varWord: return 2;
  case varInteger: case varSingle: case varError: case varLongWord: return 4;
  case varDouble: case varCurrency: case varDate: case varInt64: case varUInt64: return 8;
  case varShortInt: case varByte: return 1;
  default: return 0;
  }
}

template <class T> T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

Variant PlainFromBytes(uint32_t Type, const uint8_t* p) {
  switch (Type) {
  case varSmallint: return Variant(Load<int16_t>(p));
  case varInteger: return Variant(Load<int32_t>(p));
  case varSingle: return Variant(Load<float>(p));
  case varDouble: return Variant(Load<double>(p));
  case varCurrency: return Variant(Currency::FromRaw(Load<int64_t>(p)));
  case varDate: return Variant(TDateTime(Load<double>(p)));
  case varError: return Variant::FromError(Load<int32_t>(p));
  case varBoolean: return Variant(Load<int16_t>(p) != 0);
  case varShortInt: return Variant(static_cast<signed char>(p[0]));
  case varByte: return Variant(static_cast<unsigned char>(p[0]));
  case varWord: return Variant(static_cast<unsigned short>(Load<uint16_t>(p)));
  case varLongWord: return Variant(static_cast<unsigned int>(Load<uint32_t>(p)));
  case varInt64: return Variant(static_cast<long long>(Load<int64_t>(p)));
  case varUInt64: return Variant(static_cast<unsigned long long>(Load<uint64_t>(p)));
  default: Unsupported(Type);
  }
}

void PlainToBytes(const Variant& V, uint8_t* p) {
  uint32_t t = V.VarType();
  size_t w = WireWidth(t);
  if (t == varSingle) {
    float f = static_cast<float>(V.AsDouble());
    std::memcpy(p, &f, 4);
  } else if (t == varDouble || t == varDate) {
    double d = V.RawDouble();
    std::memcpy(p, &d, 8);
  } else if (t == varBoolean) {
    uint16_t b = V.AsBoolean() ? 0xFFFF : 0;
    std::memcpy(p, &b, 2);
  } else {
    int64_t i = V.RawInt64();
    std::memcpy(p, &i, w); // little-endian: the low bytes
  }
}

// Advances a multi-index with the last index running fastest.
bool NextIndex(std::vector<int32_t>& Idx, const std::vector<int32_t>& Lo, const std::vector<int32_t>& Hi) {
  for (int d = static_cast<int>(Idx.size()) - 1; d >= 0; --d) {
    if (Idx[d] < Hi[d]) {
      ++Idx[d];
      return true;
    }
    Idx[d] = Lo[d];
  }
  return false;
}

} // namespace

void TrotWireWriter::WriteRaw(const void* Data, size_t Size) {
  auto* p = static_cast<const uint8_t*>(Data);
  FData.insert(FData.end(), p, p + Size);
}

void TrotWireWriter::WriteI32(int32_t V) { WriteRaw(&V, 4); }

void TrotWireWriter::WriteVariant(const Variant& Value) {
  uint32_t t = Value.VarType();
  if (t & kByRef) {
    if ((t & varTypeMask) == varDispatch) Unsupported(t);
    WriteI32(static_cast<int32_t>(kByRef));
    WriteVariant(Value.Resolved());
    return;
  }
  if (t & kArray) {
    WriteArray(Value);
    return;
  }
  switch (t) {
  case varEmpty:
  case varNull:
    WriteI32(static_cast<int32_t>(t));
    return;
  case varOleStr:
  case varString: {
    std::u16string w = t == varOleStr ? Value.RawWide() : Value.AsWideString();
    WriteI32(varOleStr);
    WriteI32(static_cast<int32_t>(w.size()));
    for (char16_t c : w) {
      uint16_t u = c;
      WriteRaw(&u, 2);
    }
    return;
  }
  case varDispatch: {
    if (!FTable) Unsupported(t);
    auto obj = Value.AsInterface();
    WriteI32(varDispatch);
    WriteI32(obj ? FTable->StoreDispatch(obj) : 0);
    return;
  }
  default:
    break;
  }
  size_t w = WireWidth(t);
  if (!w) Unsupported(t);
  WriteI32(static_cast<int32_t>(t));
  uint8_t buf[8] = {};
  PlainToBytes(Value, buf);
  WriteRaw(buf, w);
}

void TrotWireWriter::WriteArray(const Variant& Value) {
  uint32_t elem = VarArrayElementType(Value);
  if (elem == varString) elem = varOleStr;
  int dims = VarArrayDimCount(Value);
  WriteI32(static_cast<int32_t>(kArray | elem));
  WriteI32(dims);
  std::vector<int32_t> lo(dims), hi(dims);
  for (int d = 0; d < dims; ++d) {
    lo[d] = VarArrayLowBound(Value, d + 1);
    hi[d] = VarArrayHighBound(Value, d + 1);
  }
  for (int d = 0; d < dims; ++d) WriteI32(lo[d]);
  for (int d = 0; d < dims; ++d) WriteI32(hi[d]);
  size_t count = VarArrayElementCount(Value);
  size_t w = WireWidth(elem);
  if (w) {
    WriteI32(static_cast<int32_t>(count * w));
    if (VarTypeWidth(elem) == w) {
      if (count) WriteRaw(VarArrayData(Value), count * w);
    } else {
      // Elements kept wider in memory than on the wire: write them one by one.
      std::vector<int32_t> idx = lo;
      if (count)
        do {
          uint8_t buf[8] = {};
          PlainToBytes(VarArrayGet(Value, idx.data(), dims), buf);
          WriteRaw(buf, w);
        } while (NextIndex(idx, lo, hi));
    }
    return;
  }
  if (elem != varVariant && elem != varOleStr && elem != varDispatch) Unsupported(kArray | elem);
  if (!count) return;
  std::vector<int32_t> idx = lo;
  do {
    WriteVariant(VarArrayGet(Value, idx.data(), dims));
  } while (NextIndex(idx, lo, hi));
}

void TrotWireReader::Need(size_t Bytes) const {
  if (FSize - FPos < Bytes) Malformed();
}

int32_t TrotWireReader::ReadI32() {
  Need(4);
  int32_t v = Load<int32_t>(FData + FPos);
  FPos += 4;
  return v;
}

Variant TrotWireReader::ReadVariant() { return ReadValue(static_cast<uint32_t>(ReadI32()), 0); }

void TrotWireReader::Spend(uint64_t Values) {
  if (Values > FMaxValues - FValues) throw EInterpreterError("Неверный пакет данных: слишком много значений");
  FValues += Values;
}

Variant TrotWireReader::ReadValue(uint32_t Code, int Depth) {
  if (Depth > kMaxDepth) Malformed();
  Spend(1);
  if (Code == kByRef) return ReadValue(static_cast<uint32_t>(ReadI32()), Depth + 1);
  if (Code & kArray) return ReadArray(Code, Depth);
  switch (Code) {
  case varEmpty: return Variant();
  case varNull: return Variant::Null();
  case varOleStr: {
    int32_t n = ReadI32();
    if (n < 0) Malformed();
    Need(size_t(n) * 2);
    std::u16string w(static_cast<size_t>(n), u'\0');
    for (int32_t i = 0; i < n; ++i) w[i] = static_cast<char16_t>(Load<uint16_t>(FData + FPos + 2 * size_t(i)));
    FPos += size_t(n) * 2;
    return Variant(std::move(w));
  }
  case varDispatch: {
    int32_t id = ReadI32();
    if (!FTable) Unsupported(Code);
    if (id == 0) return Variant(std::shared_ptr<IDispatch>());
    return FTable->DispatchFor(id);
  }
  default:
    break;
  }
  size_t w = WireWidth(Code);
  if (!w) Unsupported(Code);
  Need(w);
  Variant v = PlainFromBytes(Code, FData + FPos);
  FPos += w;
  return v;
}

Variant TrotWireReader::ReadArray(uint32_t Code, int Depth) {
  uint32_t elem = Code & ~kArray;
  size_t w = WireWidth(elem);
  if (!w && elem != varVariant && elem != varOleStr && elem != varDispatch) Unsupported(Code);
  int32_t dims = ReadI32();
  if (dims < 1 || dims > kMaxDims) Malformed();
  std::vector<int32_t> lo(dims), hi(dims), bounds;
  for (auto& l : lo) l = ReadI32();
  for (auto& h : hi) h = ReadI32();
  uint64_t count = 1;
  for (int d = 0; d < dims; ++d) {
    int64_t len = int64_t(hi[d]) - lo[d] + 1;
    if (len < 0) Malformed();
    count *= static_cast<uint64_t>(len);
    if (count > FSize) Malformed(); // every element needs at least one byte on the wire
    bounds.push_back(lo[d]);
    bounds.push_back(hi[d]);
  }
  if (w) {
    int32_t bytes = ReadI32();
    if (bytes < 0 || uint64_t(bytes) != count * w) Malformed();
    Need(static_cast<size_t>(bytes));
  } else {
    Need(static_cast<size_t>(count) * 4);
  }
  const bool raw = w && VarTypeWidth(elem) == w;
  // Elements kept one by one are counted before the array is made; variants count as they are read.
  if (!raw) {
    if (count > FMaxValues - FValues) Spend(count);
    if (w) Spend(count);
  }
  Variant a = VarArrayCreate(bounds, static_cast<TVarType>(elem));
  if (!count) return a;
  if (raw) {
    TVarArrayLockGuard guard(a);
    std::memcpy(guard.Data(), FData + FPos, static_cast<size_t>(count) * w);
    FPos += static_cast<size_t>(count) * w;
    return a;
  }
  std::vector<int32_t> idx = lo;
  do {
    Variant v;
    if (w) {
      v = PlainFromBytes(elem, FData + FPos);
      FPos += w;
    } else {
      v = ReadValue(static_cast<uint32_t>(ReadI32()), Depth + 1);
      if (elem == varOleStr && v.VarType() != varOleStr) Malformed();
      if (elem == varDispatch && v.VarType() != varDispatch) Malformed();
    }
    VarArrayPut(a, v, idx.data(), dims);
  } while (NextIndex(idx, lo, hi));
  return a;
}

std::vector<uint8_t> EncodeInvokeRequest(const TrotInvokeRequest& Request, IrotDispatchTable* Table) {
  TrotWireWriter w(Table);
  w.WriteVariant(Variant(static_cast<int>(Request.DispID)));
  w.WriteVariant(Variant(static_cast<int>(Request.LocaleID)));
  w.WriteVariant(Variant(static_cast<unsigned short>(Request.Flags)));
  w.WriteVariant(Variant(Request.WantResult));
  w.WriteVariant(Variant(static_cast<int>(Request.Args.size())));
  w.WriteVariant(Variant(static_cast<int>(Request.NamedIDs.size())));
  for (int32_t id : Request.NamedIDs) w.WriteVariant(Variant(static_cast<int>(id)));
  // Stored order: the last argument first.
  for (size_t i = Request.Args.size(); i-- > 0;) {
    bool byRef = i < Request.ByRef.size() && Request.ByRef[i];
    if (byRef) {
      w.WriteI32(static_cast<int32_t>(kByRef));
      w.WriteVariant(Request.Args[i].Resolved());
    } else {
      w.WriteVariant(Request.Args[i]);
    }
  }
  return std::move(w.Data());
}

TrotInvokeRequest DecodeInvokeRequest(TrotWireReader& Reader) {
  TrotInvokeRequest r;
  auto readInt = [&](TVarType Type) {
    Variant v = Reader.ReadVariant();
    if (v.VarType() != Type) Malformed();
    return v.RawInt64();
  };
  r.DispID = static_cast<int32_t>(readInt(varInteger));
  r.LocaleID = static_cast<int32_t>(readInt(varInteger));
  r.Flags = static_cast<uint16_t>(readInt(varWord));
  Variant want = Reader.ReadVariant();
  if (want.VarType() != varBoolean) Malformed();
  r.WantResult = want.AsBoolean();
  int64_t argc = readInt(varInteger), namedc = readInt(varInteger);
  if (argc < 0 || namedc < 0 || namedc > argc || size_t(argc) * 4 > Reader.Remaining()) Malformed();
  for (int64_t i = 0; i < namedc; ++i) r.NamedIDs.push_back(static_cast<int32_t>(readInt(varInteger)));
  r.Args.resize(static_cast<size_t>(argc));
  r.ByRef.resize(static_cast<size_t>(argc));
  for (size_t k = static_cast<size_t>(argc); k-- > 0;) {
    uint32_t code = static_cast<uint32_t>(Reader.ReadI32());
    r.ByRef[k] = code == kByRef;
    r.Args[k] = Reader.ReadValueAfterCode(code);
  }
  return r;
}

std::vector<uint8_t> ExecuteInvokeRequest(IrotDispatch& Target, TrotInvokeRequest& Request, IrotDispatchTable* Table) {
  TrotWireWriter w(Table);
  Variant result;
  try {
    if (!Request.NamedIDs.empty()) throw EOleSysError("Именованные аргументы не поддерживаются", DISP_E_NONAMEDARGS);
    result = Target.Invoke(Request.DispID, Request.Args, Request.ByRef);
  } catch (const EOleException& e) {
    // A server exception (a kind of failed call) travels with its code and text, not as a bare code.
    w.WriteVariant(Variant(static_cast<int>(DISP_E_EXCEPTION)));
    w.WriteVariant(Variant(static_cast<int>(e.ErrorCode())));
    w.WriteVariant(Variant(Utf8ToWide(e.what())));
    return std::move(w.Data());
  } catch (const EOleSysError& e) {
    w.WriteVariant(Variant(static_cast<int>(e.ErrorCode())));
    return std::move(w.Data());
  } catch (const std::exception& e) {
    w.WriteVariant(Variant(static_cast<int>(DISP_E_EXCEPTION)));
    w.WriteVariant(Variant(static_cast<int>(E_FAIL_CODE)));
    w.WriteVariant(Variant(Utf8ToWide(e.what())));
    return std::move(w.Data());
  }
  w.WriteVariant(Variant(0));
  for (size_t k = Request.Args.size(); k-- > 0;)
    if (Request.ByRef[k]) w.WriteVariant(Request.Args[k]);
  if (Request.WantResult) w.WriteVariant(result);
  return std::move(w.Data());
}

Variant DecodeInvokeAnswer(TrotWireReader& Reader, std::vector<Variant>& Args, const std::vector<bool>& ByRef,
                           bool WantResult) {
  Variant code = Reader.ReadVariant();
  if (code.VarType() != varInteger) Malformed();
  int32_t rc = static_cast<int32_t>(code.RawInt64());
  if (rc == DISP_E_EXCEPTION) {
    Variant ecode = Reader.ReadVariant();
    Variant text = Reader.ReadVariant();
    if (ecode.VarType() != varInteger || text.VarType() != varOleStr || Reader.Remaining()) Malformed();
    throw EOleException(text.AsString(), static_cast<int32_t>(ecode.RawInt64()));
  }
  if (rc < 0) {
    if (Reader.Remaining()) Malformed(); // a failure code stands alone
    char buf[96];
    std::snprintf(buf, sizeof buf, rc == DISP_E_MEMBERNOTFOUND ? "Метод сервера не найден (%08X)" : "Ошибка вызова сервера (%08X)",
                  static_cast<uint32_t>(rc));
    throw EOleSysError(buf, rc);
  }
  // Read into a copy: a malformed answer leaves the caller's arguments as they were.
  std::vector<Variant> values = Args;
  for (size_t k = values.size(); k-- > 0;)
    if (k < ByRef.size() && ByRef[k]) values[k] = Reader.ReadVariant();
  Variant result = WantResult ? Reader.ReadVariant() : Variant();
  if (Reader.Remaining()) Malformed(); // nothing may follow the answer
  Args = std::move(values);
  return result;
}
