// The system's universal value: an OLE-compatible tagged variant, plus the small value types
// that travel in it (TDateTime, Currency, TGUID).
//
//   Variant v = 5;  Variant s = "текст";  Variant n = Variant::Null();
//   if (VarIsEmptyValue(v)) ...;  VarToIntDef(v, 0);  v.IsNull();  v.VarType();
//
// Scalars live inline (16 bytes, no heap). Strings and interfaces are shared and immutable;
// arrays are shared until one copy changes (copy on write), so copies always behave as values.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/pulExceptions.h"

// ---------------------------------------------------------------------------------------------
// Type codes (OLE automation numbers).
using TVarType = uint16_t;
inline constexpr TVarType varEmpty = 0x0000;
inline constexpr TVarType varNull = 0x0001;
inline constexpr TVarType varSmallint = 0x0002;
inline constexpr TVarType varInteger = 0x0003;
inline constexpr TVarType varSingle = 0x0004;
inline constexpr TVarType varDouble = 0x0005;
inline constexpr TVarType varCurrency = 0x0006;
inline constexpr TVarType varDate = 0x0007;
inline constexpr TVarType varOleStr = 0x0008;
inline constexpr TVarType varDispatch = 0x0009;
inline constexpr TVarType varError = 0x000A;
inline constexpr TVarType varBoolean = 0x000B;
inline constexpr TVarType varVariant = 0x000C;
inline constexpr TVarType varUnknown = 0x000D;
inline constexpr TVarType varDecimal = 0x000E;
inline constexpr TVarType varShortInt = 0x0010;
inline constexpr TVarType varByte = 0x0011;
inline constexpr TVarType varWord = 0x0012;
inline constexpr TVarType varLongWord = 0x0013;
inline constexpr TVarType varInt64 = 0x0014;
inline constexpr TVarType varUInt64 = 0x0015;
inline constexpr TVarType varString = 0x0100;  // ANSI (Windows-1251) string
inline constexpr TVarType varAny = 0x0101;
inline constexpr TVarType varTypeMask = 0x0FFF;
inline constexpr TVarType varArray = 0x2000;
inline constexpr TVarType varByRef = 0x4000;

// ---------------------------------------------------------------------------------------------
// Date-time: days since 30 December 1899, the fraction being the time of day.
struct TDateTime {
  double Value = 0.0;
  constexpr TDateTime() = default;
  constexpr TDateTime(double V) : Value(V) {}  // NOLINT: a date-time is a plain number
  constexpr operator double() const { return Value; }
};

// The no-date value: before any date the system handles.
inline constexpr TDateTime NoDate{-700000.0};

// Money: a 64-bit integer of ten-thousandths, never a double.
struct Currency {
  static constexpr int64_t Scale = 10000;
  int64_t Value = 0;  // the amount times 10000

  constexpr Currency() = default;
  static constexpr Currency FromRaw(int64_t Raw) { Currency C; C.Value = Raw; return C; }
  static constexpr Currency FromInt(int64_t Amount) { return FromRaw(Amount * Scale); }
  // Rounds to 1/10000 with ties to even; raises EVariantOverflowError outside the range.
  static Currency FromDouble(double Amount);
  constexpr double ToDouble() const { return static_cast<double>(Value) / Scale; }

  friend constexpr Currency operator+(Currency A, Currency B) { return FromRaw(A.Value + B.Value); }
  friend constexpr Currency operator-(Currency A, Currency B) { return FromRaw(A.Value - B.Value); }
  constexpr Currency operator-() const { return FromRaw(-Value); }
  friend constexpr bool operator==(Currency, Currency) = default;
  friend constexpr auto operator<=>(Currency, Currency) = default;
};

// A GUID in its in-memory record layout.
struct TGUID {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};
  friend bool operator==(const TGUID&, const TGUID&) = default;
  friend auto operator<=>(const TGUID&, const TGUID&) = default;
};

inline constexpr TGUID GUID_NULL{};

// Reference-counted interfaces carried by variants (kinds 13 and 9).
class IInterface {
public:
  virtual ~IInterface() = default;
};
class IDispatch : public IInterface {};

// ---------------------------------------------------------------------------------------------
// Errors of the variant library.
class EVariantError : public Exception {
public:
  using Exception::Exception;
};
class EVariantTypeCastError : public EVariantError {
public:
  using EVariantError::EVariantError;
};
class EVariantOverflowError : public EVariantError {
public:
  using EVariantError::EVariantError;
};
class EVariantInvalidArgError : public EVariantError {
public:
  using EVariantError::EVariantError;
};
class EVariantBadIndexError : public EVariantError {
public:
  using EVariantError::EVariantError;
};
class EVariantArrayLockedError : public EVariantError {
public:
  using EVariantError::EVariantError;
};
class EVariantInvalidOpError : public EVariantError {
public:
  using EVariantError::EVariantError;
};

namespace VariantDetail {
struct THeap;
}

// ---------------------------------------------------------------------------------------------
class Variant {
public:
  Variant() noexcept { FData.I64 = 0; }
  Variant(const Variant& Other) noexcept;
  Variant(Variant&& Other) noexcept;
  Variant& operator=(const Variant& Other) noexcept;
  Variant& operator=(Variant&& Other) noexcept;
  ~Variant() { if (FHeapOwned) Release(); }

  Variant(bool V) noexcept : FType(varBoolean) { FData.I64 = 0; FData.I16 = V ? -1 : 0; }
  Variant(signed char V) noexcept : FType(varShortInt) { FData.I64 = V; }
  Variant(unsigned char V) noexcept : FType(varByte) { FData.I64 = V; }
  Variant(short V) noexcept : FType(varSmallint) { FData.I64 = V; }
  Variant(unsigned short V) noexcept : FType(varWord) { FData.I64 = V; }
  Variant(int V) noexcept : FType(varInteger) { FData.I64 = V; }
  Variant(unsigned int V) noexcept : FType(varLongWord) { FData.I64 = V; }
  Variant(long V) noexcept : FType(varInt64) { FData.I64 = V; }
  Variant(long long V) noexcept : FType(varInt64) { FData.I64 = V; }
  Variant(unsigned long V) noexcept : FType(varUInt64) { FData.U64 = V; }
  Variant(unsigned long long V) noexcept : FType(varUInt64) { FData.U64 = V; }
  Variant(float V) noexcept : FType(varSingle) { FData.I64 = 0; FData.Sgl = V; }
  Variant(double V) noexcept : FType(varDouble) { FData.Dbl = V; }
  Variant(TDateTime V) noexcept : FType(varDate) { FData.Dbl = V.Value; }
  Variant(Currency V) noexcept : FType(varCurrency) { FData.I64 = V.Value; }
  // Text given in UTF-8 becomes an ANSI string (kind 256) of Windows-1251 bytes.
  Variant(const char* Utf8);
  Variant(const std::string& Utf8);
  Variant(std::string_view Utf8);
  // Wide text becomes an OLE string (kind 8).
  Variant(const char16_t* Wide);
  Variant(std::u16string Wide);
  // A character is no text and a pointer is no Boolean: say what is meant.
  Variant(char) = delete;
  Variant(char16_t) = delete;
  Variant(char32_t) = delete;
  template <class T>
  Variant(T*) = delete;
  Variant(std::nullptr_t) = delete;
  Variant(std::shared_ptr<IInterface> Intf);   // kind 13
  Variant(std::shared_ptr<IDispatch> Disp);    // kind 9
  template <class T>
    requires std::is_base_of_v<IInterface, T> && (!std::is_same_v<T, IInterface>) &&
             (!std::is_same_v<T, IDispatch>)
  Variant(std::shared_ptr<T> Intf)
      : Variant(MakeIntf(std::is_base_of_v<IDispatch, T> ? varDispatch : varUnknown,
                         std::static_pointer_cast<IInterface>(std::move(Intf)))) {}

  static Variant Null() noexcept { Variant V; V.FType = varNull; return V; }
  static Variant Empty() noexcept { return Variant(); }
  // An ANSI string of the bytes as they stand (no conversion; any bytes allowed).
  static Variant FromAnsi(std::string Bytes);
  static Variant FromError(int32_t Code) noexcept { Variant V; V.FType = varError; V.FData.I64 = Code; return V; }
  // A value of a fixed-width kind (VarTypeWidth > 0) from its little-endian bytes.
  static Variant FromRaw(TVarType Kind, const void* Bytes);
  // A reference to another variant (kind 0x400C); the target must outlive the reference.
  static Variant ByRef(Variant& Target) noexcept;
  // A reference to a plain value of the given kind (e.g. varInteger at an int32_t).
  static Variant ByRefTo(TVarType Kind, void* Target);

  TVarType VarType() const noexcept { return FType; }
  bool IsEmpty() const noexcept;   // references followed
  bool IsNull() const noexcept;    // references followed
  bool IsArray() const noexcept { return (FType & varArray) != 0; }
  bool IsByRef() const noexcept { return (FType & varByRef) != 0; }
  void Clear() noexcept;

  // The variant a reference (0x400C) refers to, followed to the end; the variant itself otherwise.
  const Variant& Deref() const noexcept;
  // A plain value of this variant: references (also to plain values) replaced by their value.
  Variant Resolved() const;

  // Conversions by the system's rules; they raise EVariantTypeCastError / EVariantOverflowError.
  int32_t AsInteger() const;
  int64_t AsInt64() const;
  bool AsBoolean() const;
  double AsDouble() const;
  TDateTime AsDateTime() const;
  Currency AsCurrency() const;
  std::string AsString() const;        // UTF-8
  std::string AsAnsiString() const;    // Windows-1251 bytes
  std::u16string AsWideString() const;
  // The interface held (nil for Empty and for a variant holding none); raises for other kinds.
  std::shared_ptr<IInterface> AsInterface() const;

  // Raw access for code that has checked VarType() (no conversion; undefined for other kinds).
  int64_t RawInt64() const noexcept { return FData.I64; }
  double RawDouble() const noexcept { return FData.Dbl; }
  const std::string& RawAnsi() const;        // kind 256
  const std::u16string& RawWide() const;     // kind 8
  void* RawRef() const noexcept { return FData.Ptr; }  // by-reference kinds

  // Array element access (see also the VarArray* functions below).
  Variant GetElement(std::initializer_list<int32_t> Indices) const;
  void PutElement(std::initializer_list<int32_t> Indices, const Variant& Value);
  Variant GetElement(int32_t Index) const { return GetElement({Index}); }
  void PutElement(int32_t Index, const Variant& Value) { PutElement({Index}, Value); }

  void Swap(Variant& Other) noexcept;

  // Platform equality (the `=` of two variants): see VarCompareValue.
  friend bool operator==(const Variant& A, const Variant& B);

private:
  friend struct VariantAccess;
  static Variant MakeIntf(TVarType Kind, std::shared_ptr<IInterface> Intf);
  void Release() noexcept;
  void SetAnsi(std::string Bytes);

  union TData {
    int8_t I8;
    uint8_t U8;
    int16_t I16;
    uint16_t U16;
    int32_t I32;
    uint32_t U32;
    int64_t I64;
    uint64_t U64;
    float Sgl;
    double Dbl;
    void* Ptr;
    VariantDetail::THeap* Heap;
  } FData;
  TVarType FType = varEmpty;
  bool FHeapOwned = false;  // FData.Heap holds a reference
};

using OleVariant = Variant;

// ---------------------------------------------------------------------------------------------
// Type tests (references followed).
inline TVarType VarType(const Variant& V) { return V.VarType(); }
bool VarIsEmpty(const Variant& V);
bool VarIsNull(const Variant& V);
bool VarIsClear(const Variant& V);  // Empty, or an interface kind holding no interface
bool VarIsArray(const Variant& V);
bool VarIsStr(const Variant& V);
bool VarIsOrdinal(const Variant& V);
bool VarIsFloat(const Variant& V);
bool VarIsNumeric(const Variant& V);
// The platform's name of a kind ("Integer", "OleStr", "String", "Array Byte", ...).
std::string VarTypeAsText(TVarType Type);

// Conversions (Null raises, as with the As* members), and the text forms that take Null as
// empty text.
Variant VarAsType(const Variant& V, TVarType Type);
std::string VarToStr(const Variant& V);           // UTF-8; Null gives ""
std::u16string VarToWideStr(const Variant& V);    // Null gives u""

// Three-way comparison: -1, 0, 1. Null and Empty sort before everything; arrays with equal
// bounds compare element by element. Texts compare by code units.
int VarCompareValue(const Variant& A, const Variant& B);

// ---------------------------------------------------------------------------------------------
// Arrays. Bounds are pairs (low, high) per dimension, dimension 1 first. Elements are stored
// with the first dimension varying fastest, as the wire formats expect.
Variant VarArrayCreate(std::initializer_list<int32_t> Bounds, TVarType ElementType);
Variant VarArrayCreate(const std::vector<int32_t>& Bounds, TVarType ElementType);
// A one-dimensional array of bytes with bounds 0..Size-1 holding a copy of Data (a packet).
Variant VarArrayOfBytes(const void* Data, size_t Size);
// A one-dimensional array of variants with bounds 0..n-1.
Variant VarArrayOf(std::initializer_list<Variant> Values);
Variant VarArrayOf(const std::vector<Variant>& Values);
int VarArrayDimCount(const Variant& A);
int32_t VarArrayLowBound(const Variant& A, int Dim);
int32_t VarArrayHighBound(const Variant& A, int Dim);
TVarType VarArrayElementType(const Variant& A);  // element kind of the array
// Number of elements over all dimensions.
size_t VarArrayElementCount(const Variant& A);
Variant VarArrayGet(const Variant& A, std::initializer_list<int32_t> Indices);
Variant VarArrayGet(const Variant& A, const int32_t* Indices, int Count);
// The element at a zero-based position of a one-dimensional array, whatever its low bound.
inline Variant VarArrayElement(const Variant& A, int32_t Index) { return VarArrayGet(A, {VarArrayLowBound(A, 1) + Index}); }
void VarArrayPut(Variant& A, const Variant& Value, std::initializer_list<int32_t> Indices);
void VarArrayPut(Variant& A, const Variant& Value, const int32_t* Indices, int Count);
// Changes the high bound of the last dimension, keeping the elements that remain.
void VarArrayRedim(Variant& A, int32_t HighBound);
// The element memory: raw values for fixed-width kinds, Variant objects otherwise. The array
// cannot be resized while locked. VarArrayLock makes the array this variant's own first.
void* VarArrayLock(Variant& A);
void VarArrayUnlock(Variant& A);
// Read access to the element memory without making a copy of a shared array.
const void* VarArrayData(const Variant& A);
// Byte width of one element of a kind stored inline (2-7, 10, 11, 16-21); 0 for other kinds.
size_t VarTypeWidth(TVarType Type);

// Locks the array for the guard's lifetime.
class TVarArrayLockGuard {
public:
  explicit TVarArrayLockGuard(Variant& A) : FArray(A), FData(VarArrayLock(A)) {}
  ~TVarArrayLockGuard() { VarArrayUnlock(FArray); }
  TVarArrayLockGuard(const TVarArrayLockGuard&) = delete;
  TVarArrayLockGuard& operator=(const TVarArrayLockGuard&) = delete;
  void* Data() const { return FData; }
  uint8_t* Bytes() const { return static_cast<uint8_t*>(FData); }

private:
  Variant& FArray;
  void* FData;
};
