/*
 * Implements a value that carries its own kind, with conversion, comparison and arrays. Plain
 * values sit inside the variant; texts, interfaces and arrays sit in counted heap blocks that
 * copies share. Reading calls follow references through Resolve or Deref and convert in the
 * To...Impl functions, which raise errors naming the source and target kinds. Array writes go
 * through MutableArray, which first gives the writer a block of its own. FHeapOwned says whether
 * FData holds a counted block, so it must change together with FType and FData.
 */
#include "runtime/Variant.h"

#include "runtime/pulLargeBlocks.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"

// ---------------------------------------------------------------------------------------------
// Heap parts: strings and interfaces are immutable and shared; arrays are shared until changed.
namespace VariantDetail {

// A new block counts its creator as the first holder. The destructor is virtual because Release
// deletes through this base.
struct THeap {
  std::atomic<int> Refs{1};
  virtual ~THeap() = default;
};

// Bytes in the ANSI code page, not UTF-8; readers convert on the way out.
struct TAnsiHeap final : THeap {
  std::string Text;
  explicit TAnsiHeap(std::string S) : Text(std::move(S)) {}
};

struct TWideHeap final : THeap {
  std::u16string Text;
  explicit TWideHeap(std::u16string S) : Text(std::move(S)) {}
};

// Serves both interface kinds, and the pointer inside may be null.
struct TIntfHeap final : THeap {
  std::shared_ptr<IInterface> Intf;
  explicit TIntfHeap(std::shared_ptr<IInterface> I) : Intf(std::move(I)) {}
};

// The elements of a fixed-width array: a block of the large-block cache, so that large packets
// reuse blocks, and so that a packet writer's block can become an array without a copy.
class TRawBytes {
public:
  TRawBytes() = default;
  // Takes only the elements in use, so spare capacity of the source is not copied.
  TRawBytes(const TRawBytes& O) { assign(O.data(), O.data() + O.size()); }
  TRawBytes& operator=(const TRawBytes&) = delete;
  ~TRawBytes() { LargeBlockFree(FData, FCapacity); }
  uint8_t* data() noexcept { return FData; }
  const uint8_t* data() const noexcept { return FData; }
  size_t size() const noexcept { return FSize; }
  void assign(size_t N, uint8_t Value) {
    Reserve(N, false);
    if (N) std::memset(FData, Value, N);
    FSize = N;
  }
  // The range must lie outside this object's own block, because Reserve may free that block before
  // the copy.
  void assign(const uint8_t* First, const uint8_t* Last) {
    const size_t n = size_t(Last - First);
    Reserve(n, false);
    if (n) std::memcpy(FData, First, n);
    FSize = n;
  }
  // Shrinking keeps the block and only lowers the size. Growing fills again from the old size:
  // going 10, 4, 8 rewrites bytes 4 to 7, so stale contents do not come back.
  void resize(size_t N, uint8_t Value) {
    if (N > FSize) {
      Reserve(N, true);
      std::memset(FData + FSize, Value, N - FSize);
    }
    FSize = N;
  }
  // Takes over Block (Capacity bytes of LargeBlockAlloc), of which the first Size are the elements.
  void Adopt(void* Block, size_t Capacity, size_t Size) noexcept {
    LargeBlockFree(FData, FCapacity);
    FData = static_cast<uint8_t*>(Block);
    FCapacity = Capacity;
    FSize = Size;
  }

private:
  void Reserve(size_t N, bool Keep) {
    if (N <= FCapacity) return;
    // Growth that keeps the contents at least doubles, so repeated small steps stay cheap: from
    // 100 bytes a need of 120 gives 200 and a need of 500 gives 500. Without Keep the old bytes
    // are lost and the block is exactly N.
    const size_t capacity = Keep ? std::max(N, FCapacity * 2) : N;
    auto* fresh = static_cast<uint8_t*>(LargeBlockAlloc(capacity));
    if (Keep && FSize) std::memcpy(fresh, FData, FSize);
    LargeBlockFree(FData, FCapacity);
    FData = fresh;
    FCapacity = capacity;
  }

  uint8_t* FData = nullptr;
  size_t FCapacity = 0, FSize = 0;
};

struct TArrayHeap final : THeap {
  TVarType ElemType = varVariant;
  std::vector<int32_t> Low;
  std::vector<int32_t> Count;
  size_t Total = 0;
  size_t Width = 0;               // fixed-width kinds: bytes per element
  TRawBytes Raw;                  // fixed-width kinds
  std::vector<Variant> Items;     // strings, interfaces, variants
  // Locks not yet taken back; while there are any, VarArrayRedim refuses to work.
  int LockCount = 0;

  TArrayHeap() = default;
  // The base part is made afresh and LockCount is left out, so a copy starts with one holder and
  // no locks, whatever the source has.
  TArrayHeap(const TArrayHeap& O)
      : THeap(), ElemType(O.ElemType), Low(O.Low), Count(O.Count), Total(O.Total), Width(O.Width),
        Raw(O.Raw), Items(O.Items) {}
};

}  // namespace VariantDetail

using namespace VariantDetail;

// Reaches a variant's private parts for the free functions below. The casts are unchecked: the
// caller must have tested the kind first.
struct VariantAccess {
  static TAnsiHeap* Ansi(const Variant& V) { return static_cast<TAnsiHeap*>(V.FData.Heap); }
  static TWideHeap* Wide(const Variant& V) { return static_cast<TWideHeap*>(V.FData.Heap); }
  static TIntfHeap* Intf(const Variant& V) { return static_cast<TIntfHeap*>(V.FData.Heap); }
  static TArrayHeap* Array(const Variant& V) { return static_cast<TArrayHeap*>(V.FData.Heap); }
  // Takes over the reference that a new block is born with and does not count it up. Whatever V
  // held before is released.
  static void SetHeap(Variant& V, TVarType Type, THeap* H) {
    V.Clear();
    V.FType = Type;
    V.FData.Heap = H;
    V.FHeapOwned = true;
  }
  // The cell is zeroed first, so a narrow value leaves no remains of an older one in the other
  // bytes. Src must not point into V itself, which is cleared before the copy.
  static void SetRaw(Variant& V, TVarType Type, const void* Src, size_t Width) {
    V.Clear();
    V.FType = Type;
    V.FData.I64 = 0;
    std::memcpy(&V.FData, Src, Width);
  }
  static const void* RawPtr(const Variant& V) { return &V.FData; }
  static Variant*& RefTarget(Variant& V) { return reinterpret_cast<Variant*&>(V.FData.Ptr); }
};

namespace {

[[noreturn]] void RaiseCast(TVarType Source, const char* Target) {
  throw EVariantTypeCastError("Не могу преобразовать вариант типа (" + VarTypeAsText(Source) + ") в тип (" +
                              Target + ")");
}

[[noreturn]] void RaiseOverflow(TVarType Source, const char* Target) {
  throw EVariantOverflowError("Переполнение при преобразовании варианта типа (" + VarTypeAsText(Source) +
                              ") в тип (" + Target + ")");
}

[[noreturn]] void RaiseInvalidArg() { throw EVariantInvalidArgError("Неверный аргумент вариантной операции"); }

[[noreturn]] void RaiseBadIndex() {
  throw EVariantBadIndexError("Индекс вариантного или безопасного массива вне границ");
}

[[noreturn]] void RaiseLocked() { throw EVariantArrayLockedError("Вариантный или безопасный массив заблокирован"); }

// Follows references: a reference to a variant is followed in place; a reference to a plain
// value is loaded into Tmp.
const Variant& Resolve(const Variant& V, Variant& Tmp) {
  // The result is V, a variant that V refers to, or Tmp, so Tmp must live as long as the result is
  // used.
  if (!(V.VarType() & varByRef)) return V;
  const TVarType Base = V.VarType() & ~varByRef;
  // A reference to an array also points at a Variant that holds the array, so both are followed
  // the same way.
  if ((Base & varTypeMask) == varVariant || (Base & varArray)) {
    const Variant* Target = static_cast<const Variant*>(V.RawRef());
    if (!Target) RaiseInvalidArg();
    return Resolve(*Target, Tmp);
  }
  Tmp = V.Resolved();
  return Tmp;
}

bool IsTextKind(TVarType T) { return T == varOleStr || T == varString; }

// Bankers' rounding, as the OLE conversions do.
double RoundEven(double X) { return std::nearbyint(X); }

// For text kinds only; for other kinds RawWide raises.
std::string TextOf(const Variant& V) {
  return V.VarType() == varString ? AnsiToUtf8(V.RawAnsi()) : WideToUtf8(V.RawWide());
}

// Raw counts ten-thousandths. Division cuts towards zero, so the remainder has the sign of the
// amount. 25000 (2.5) gives Q 2, which is even, and stays 2; 35000 gives Q 3, which is odd, and
// becomes 4; -35000 becomes -4.
int64_t CurrencyRoundedAmount(int64_t Raw) {
  // Amount rounded to a whole number with ties to even.
  int64_t Q = Raw / 10000;
  int64_t R = Raw % 10000;
  if (R > 5000 || (R == 5000 && (Q & 1))) ++Q;
  else if (R < -5000 || (R == -5000 && (Q & 1))) --Q;
  return Q;
}

// Integer value of an integral kind; false for other kinds.
bool IntegralValue(const Variant& V, int64_t& Out, bool& IsUnsignedBig) {
  IsUnsignedBig = false;
  // The whole cell is read and then cut to the kind's own width and sign: the same low byte is 200
  // as varByte and -56 as varShortInt.
  const int64_t R = V.RawInt64();
  switch (V.VarType()) {
    case varShortInt: Out = static_cast<int8_t>(R); return true;
    case varByte: Out = static_cast<uint8_t>(R); return true;
    case varSmallint: Out = static_cast<int16_t>(R); return true;
    case varWord: Out = static_cast<uint16_t>(R); return true;
    case varInteger: Out = static_cast<int32_t>(R); return true;
    case varLongWord: Out = static_cast<uint32_t>(R); return true;
    case varInt64: Out = R; return true;
    // Values above INT64_MAX come out negative in Out, so the caller must look at the flag before
    // it uses the number. The largest value gives -1 with the flag set.
    case varUInt64:
      Out = R;
      IsUnsignedBig = static_cast<uint64_t>(R) > static_cast<uint64_t>(INT64_MAX);
      return true;
    // True counts as -1 whatever nonzero bits are stored. A text that reads as true counts as 1
    // instead, see TextBooleanAsNumber.
    case varBoolean: Out = static_cast<int16_t>(R) != 0 ? -1 : 0; return true;
    default: return false;
  }
}

// A date counts as its number of days. Currency is left out because its cell holds a scaled
// integer, which callers handle separately.
bool FloatValue(const Variant& V, double& Out) {
  switch (V.VarType()) {
    case varSingle: { float F; std::memcpy(&F, VariantAccess::RawPtr(V), 4); Out = F; return true; }
    case varDouble:
    case varDate: Out = V.RawDouble(); return true;
    default: return false;
  }
}

bool TextToBool(const Variant& V, const std::string& S, bool& Out) {
  // The program's own settings go first, the thread's locale second.
  if (TryStrToBool(S, Out, FormatSettings())) return true;
  if (TryStrToBool(S, Out, ThreadLocaleFormatSettings())) return true;
  (void)V;
  return false;
}

bool ToBooleanImpl(const Variant& V) {
  const TVarType T = V.VarType();
  int64_t I;
  bool Big;
  double D;
  // The rule of all conversions here: Empty reads as the kind's zero value, while Null has no
  // value and raises.
  if (T == varEmpty) return false;
  if (T == varNull) RaiseCast(T, "Boolean");
  if (IntegralValue(V, I, Big)) return I != 0 || Big;
  if (FloatValue(V, D)) return D != 0;
  if (T == varCurrency) return V.RawInt64() != 0;
  if (IsTextKind(T)) {
    bool B;
    if (TextToBool(V, TextOf(V), B)) return B;
    RaiseCast(T, "Boolean");
  }
  RaiseCast(T, "Boolean");
}

int64_t TextBooleanAsNumber(const Variant& V) {
  bool B;
  if (TextToBool(V, TextOf(V), B)) return B ? 1 : 0;
  RaiseCast(V.VarType(), "Boolean");
}

// Min and Max are the range of the target kind, and Target is its name for the error text.
int64_t ToInt64Impl(const Variant& V, int64_t Min, int64_t Max, const char* Target) {
  const TVarType T = V.VarType();
  int64_t I;
  bool Big;
  double D;
  if (T == varEmpty) return 0;
  if (T == varNull) RaiseCast(T, Target);
  if (IntegralValue(V, I, Big)) {
    if (Big || I < Min || I > Max) RaiseOverflow(T, Target);
    return I;
  }
  if (FloatValue(V, D)) {
    // Rounding comes before the range check, so 2147483647.4 still fits an Integer. Ties go to the
    // even number: 2.5 gives 2 and 3.5 gives 4.
    const double R = RoundEven(D);
    if (!(R >= static_cast<double>(Min) && R < -static_cast<double>(Min))) RaiseOverflow(T, Target);
    const int64_t X = static_cast<int64_t>(R);
    if (X < Min || X > Max) RaiseOverflow(T, Target);
    return X;
  }
  if (T == varCurrency) {
    // Rounded in integers, so large amounts lose no digits on a way through double.
    const int64_t X = CurrencyRoundedAmount(V.RawInt64());
    if (X < Min || X > Max) RaiseOverflow(T, Target);
    return X;
  }
  if (IsTextKind(T)) {
    const std::string S = TextOf(V);
    // 1. the program's own integer reading
    if (Max == INT32_MAX) {
      int32_t X;
      if (TryStrToInt(S, X)) return X;
    } else {
      int64_t X;
      if (TryStrToInt64(S, X)) return X;
    }
    // 2. the locale's number reading, rounded
    if (TryStrToFloat(S, D, ThreadLocaleFormatSettings()) || TryStrToFloat(S, D, FormatSettings())) {
      const double R = RoundEven(D);
      if (!(R >= static_cast<double>(Min) && R < -static_cast<double>(Min))) RaiseOverflow(T, Target);
      const int64_t X = static_cast<int64_t>(R);
      if (X < Min || X > Max) RaiseOverflow(T, Target);
      return X;
    }
    // 3. a Boolean text
    return TextBooleanAsNumber(V);
  }
  RaiseCast(T, Target);
}

double ToDoubleImpl(const Variant& V, const char* Target) {
  const TVarType T = V.VarType();
  int64_t I;
  bool Big;
  double D;
  if (T == varEmpty) return 0;
  if (T == varNull) RaiseCast(T, Target);
  // Taken before IntegralValue, which would hand back the upper half of the range as negative
  // numbers.
  if (T == varUInt64) return static_cast<double>(static_cast<uint64_t>(V.RawInt64()));
  if (IntegralValue(V, I, Big)) return static_cast<double>(I);
  if (FloatValue(V, D)) return D;
  if (T == varCurrency) return Currency::FromRaw(V.RawInt64()).ToDouble();
  if (IsTextKind(T)) {
    const std::string S = TextOf(V);
    if (TryStrToFloat(S, D, FormatSettings())) return D;
    if (TryStrToFloat(S, D, ThreadLocaleFormatSettings())) return D;
    RaiseCast(T, Target);
  }
  RaiseCast(T, Target);
}

TDateTime ToDateImpl(const Variant& V) {
  const TVarType T = V.VarType();
  int64_t I;
  bool Big;
  if (T == varEmpty) return 0.0;
  if (T == varNull) RaiseCast(T, "Date");
  if (T == varDate) return V.RawDouble();
  // Written as a negated range test so that NaN, which fails every comparison, is refused too. One
  // day past MaxDateTime is still let through.
  auto Checked = [&](double D) {
    if (!(D >= MinDateTime && D <= MaxDateTime + 1)) RaiseOverflow(T, "Date");
    return TDateTime(D);
  };
  // A 64-bit number can lie far outside the calendar, so it is checked before it becomes a date.
  if (T == varInt64 || T == varUInt64) {
    IntegralValue(V, I, Big);
    if (Big) RaiseOverflow(T, "Date");
    return Checked(static_cast<double>(I));
  }
  if (IntegralValue(V, I, Big)) return static_cast<double>(I);
  if (T == varSingle || T == varDouble) return Checked(ToDoubleImpl(V, "Date"));
  if (T == varCurrency) return Checked(Currency::FromRaw(V.RawInt64()).ToDouble());
  if (IsTextKind(T)) {
    // Read as a date by the program's settings, then as a number of days, and only then as a date
    // by the locale. A text that is a plain number to the program therefore never reaches the
    // locale's date reading.
    const std::string S = TextOf(V);
    TDateTime R;
    double D;
    if (TryStrToDateTime(S, R, FormatSettings())) return R;
    if (TryStrToFloat(S, D, FormatSettings())) return Checked(D);
    if (TryStrToDateTime(S, R, ThreadLocaleFormatSettings())) return R;
    RaiseCast(T, "Date");
  }
  RaiseCast(T, "Date");
}

Currency ToCurrencyImpl(const Variant& V) {
  const TVarType T = V.VarType();
  int64_t I;
  bool Big;
  double D;
  if (T == varEmpty) return Currency();
  if (T == varNull) RaiseCast(T, "Currency");
  if (T == varCurrency) return Currency::FromRaw(V.RawInt64());
  if (IntegralValue(V, I, Big)) {
    // Tested before the amount is multiplied by 10000: 922337203685477 still fits, one more
    // raises.
    if (Big || I > INT64_MAX / 10000 || I < INT64_MIN / 10000) RaiseOverflow(T, "Currency");
    return Currency::FromInt(I);
  }
  if (FloatValue(V, D)) {
    // FromDouble always names Double in its error; it is raised again here so that a Single or a
    // date is reported under its own kind.
    try {
      return Currency::FromDouble(D);
    } catch (const EVariantOverflowError&) {
      RaiseOverflow(T, "Currency");
    }
  }
  if (IsTextKind(T)) {
    const std::string S = TextOf(V);
    Currency C;
    if (TryStrToCurr(S, C, FormatSettings())) return C;
    if (TryStrToCurr(S, C, ThreadLocaleFormatSettings())) return C;
    // The last try is a Boolean text, which becomes 1 or 0; it raises if that fails too.
    return Currency::FromInt(TextBooleanAsNumber(V));
  }
  RaiseCast(T, "Currency");
}

std::string ToStringImpl(const Variant& V, const char* Target) {
  const TVarType T = V.VarType();
  int64_t I;
  bool Big;
  switch (T) {
    case varEmpty: return std::string();
    case varNull: RaiseCast(T, Target);
    case varString: return AnsiToUtf8(V.RawAnsi());
    case varOleStr: return WideToUtf8(V.RawWide());
    // Fixed words, whatever the format settings say.
    case varBoolean: return static_cast<int16_t>(V.RawInt64()) ? "True" : "False";
    case varUInt64: return std::to_string(static_cast<uint64_t>(V.RawInt64()));
    case varSingle: {
      // Seven significant digits: the precision a single holds.
      float F;
      // Widening a single directly would show digits it never held: 0.1 would become
      // 0.100000001490116. Printing seven digits and reading them back gives the double nearest to
      // 0.1. Both steps use the same C locale, so the decimal separator matches.
      std::memcpy(&F, VariantAccess::RawPtr(V), 4);
      char Buf[32];
      std::snprintf(Buf, sizeof Buf, "%.7g", static_cast<double>(F));
      double D = 0;
      std::sscanf(Buf, "%lf", &D);
      return FloatToStr(D);
    }
    case varDouble: return FloatToStr(V.RawDouble());
    case varDate: return DateTimeToStr(V.RawDouble());
    case varCurrency: return CurrToStr(Currency::FromRaw(V.RawInt64()));
    default: break;
  }
  if (IntegralValue(V, I, Big)) return std::to_string(I);
  RaiseCast(T, Target);
}

// Bytes per value, indexed by the kind number. Zero means that there is no fixed width; such a
// kind can be an array element only if IsItemKind accepts it.
constexpr size_t WidthTable[22] = {0, 0, 2, 4, 4, 8, 8, 8, 0, 0, 4, 2, 0, 0, 0, 0, 1, 1, 2, 4, 8, 8};

bool IsItemKind(TVarType T) {
  return T == varOleStr || T == varString || T == varVariant || T == varDispatch || T == varUnknown;
}

// The pointer is not counted: it is good only while the variant that holds the array lives and
// keeps that block.
TArrayHeap* ArrayOf(const Variant& A, Variant& Tmp) {
  const Variant& R = Resolve(A, Tmp);
  if (!(R.VarType() & varArray)) RaiseInvalidArg();
  return VariantAccess::Array(R);
}

// The array of A as this variant's own (copied when shared); references followed.
TArrayHeap* MutableArray(Variant& A) {
  // Walks to the variant that really holds the array, because a write must land there and not in a
  // temporary copy as Resolve might give.
  Variant* Target = &A;
  while (Target->VarType() & varByRef) {
    const TVarType Base = Target->VarType() & ~varByRef;
    if (!((Base & varTypeMask) == varVariant || (Base & varArray))) RaiseInvalidArg();
    Target = static_cast<Variant*>(Target->RawRef());
    if (!Target) RaiseInvalidArg();
  }
  if (!(Target->VarType() & varArray)) RaiseInvalidArg();
  TArrayHeap* H = VariantAccess::Array(*Target);
  // Other holders keep the old block, and SetHeap drops only this variant's share of it. A block
  // with a single holder is changed in place without a copy.
  if (H->Refs.load(std::memory_order_acquire) > 1) {
    auto* Copy = new TArrayHeap(*H);
    VariantAccess::SetHeap(*Target, Target->VarType(), Copy);
    H = Copy;
  }
  return H;
}

// The first index runs fastest. With Low {0, 1} and Count {3, 4}, element (2, 3) lies at 2 * 1 + 2
// * 3 = 8. The number of indices must equal the number of dimensions, and an empty dimension
// accepts no index.
size_t OffsetOf(const TArrayHeap& H, const int32_t* Indices, int Count) {
  if (Count != static_cast<int>(H.Low.size())) RaiseBadIndex();
  size_t Offset = 0, Stride = 1;
  for (int D = 0; D < Count; ++D) {
    // Subtracted in 64 bits, since an index and a lower bound at opposite ends of the range would
    // overflow 32.
    const int64_t K = static_cast<int64_t>(Indices[D]) - H.Low[static_cast<size_t>(D)];
    if (K < 0 || K >= H.Count[static_cast<size_t>(D)]) RaiseBadIndex();
    Offset += static_cast<size_t>(K) * Stride;
    Stride *= static_cast<size_t>(H.Count[static_cast<size_t>(D)]);
  }
  return Offset;
}

// Gives a fresh text or interface element the kind of its array, holding an empty text or a null
// interface; elements of a variant array start as Empty.
Variant DefaultItem(TVarType ElemType) {
  switch (ElemType) {
    case varOleStr: return Variant(std::u16string());
    case varString: return Variant::FromAnsi(std::string());
    case varDispatch: return Variant(std::shared_ptr<IDispatch>());
    case varUnknown: return Variant(std::shared_ptr<IInterface>());
    default: return Variant();
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
Currency Currency::FromDouble(double Amount) {
  // Four decimals are kept: 1000.25 becomes 10002500.
  const double Scaled = std::nearbyint(Amount * 10000.0);
  // The upper limit is 2 to the power 63, which no longer fits and so is excluded. The negated
  // test refuses NaN as well.
  if (!(Scaled >= -9223372036854775808.0 && Scaled < 9223372036854775808.0))
    throw EVariantOverflowError("Переполнение при преобразовании варианта типа (Double) в тип (Currency)");
  return FromRaw(static_cast<int64_t>(Scaled));
}

// ---------------------------------------------------------------------------------------------
Variant::Variant(const Variant& Other) noexcept : FData(Other.FData), FType(Other.FType), FHeapOwned(Other.FHeapOwned) {
  // Relaxed order is enough to count up, because Other holds a reference and the block cannot
  // vanish meanwhile. Plain values and references are copied as bits, so a copied reference points
  // at the same target.
  if (FHeapOwned) FData.Heap->Refs.fetch_add(1, std::memory_order_relaxed);
}

// Takes over Other's reference without counting. Other must end up Empty and not owning, or the
// block would be released twice.
Variant::Variant(Variant&& Other) noexcept : FData(Other.FData), FType(Other.FType), FHeapOwned(Other.FHeapOwned) {
  Other.FType = varEmpty;
  Other.FHeapOwned = false;
  Other.FData.I64 = 0;
}

Variant& Variant::operator=(const Variant& Other) noexcept {
  if (this != &Other) {
    // The old value goes only when Copy dies, after the new one is in place. Other may therefore
    // be an element of an array that this variant itself holds.
    Variant Copy(Other);
    Swap(Copy);
  }
  return *this;
}

Variant& Variant::operator=(Variant&& Other) noexcept {
  if (this != &Other) {
    // Takes the value out before the old contents are dropped, for the same reason as in the copy
    // assignment.
    Variant Moved(std::move(Other));
    Swap(Moved);
  }
  return *this;
}

void Variant::Swap(Variant& Other) noexcept {
  std::swap(FData, Other.FData);
  std::swap(FType, Other.FType);
  std::swap(FHeapOwned, Other.FHeapOwned);
}

void Variant::Release() noexcept {
  // Only for a variant that owns a block. The acquire and release order makes the thread that
  // deletes see everything the other holders did to the block before they let go.
  if (FData.Heap->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete FData.Heap;
  FHeapOwned = false;
}

void Variant::Clear() noexcept {
  if (FHeapOwned) Release();
  FType = varEmpty;
  FData.I64 = 0;
}

void Variant::SetAnsi(std::string Bytes) { VariantAccess::SetHeap(*this, varString, new TAnsiHeap(std::move(Bytes))); }

// A null pointer is taken as an empty text, here and in the char16_t constructor.
Variant::Variant(const char* Utf8) : Variant(std::string_view(Utf8 ? Utf8 : "")) {}
Variant::Variant(const std::string& Utf8) : Variant(std::string_view(Utf8)) {}
// Narrow text comes in as UTF-8 and is stored in the ANSI code page as varString; only the
// char16_t constructors store wide text.
Variant::Variant(std::string_view Utf8) {
  FData.I64 = 0;
  SetAnsi(Utf8ToAnsi(Utf8));
}
Variant::Variant(const char16_t* Wide) : Variant(std::u16string(Wide ? Wide : u"")) {}
Variant::Variant(std::u16string Wide) {
  FData.I64 = 0;
  VariantAccess::SetHeap(*this, varOleStr, new TWideHeap(std::move(Wide)));
}
Variant::Variant(std::shared_ptr<IInterface> Intf) : Variant(MakeIntf(varUnknown, std::move(Intf))) {}
Variant::Variant(std::shared_ptr<IDispatch> Disp)
    : Variant(MakeIntf(varDispatch, std::static_pointer_cast<IInterface>(std::move(Disp)))) {}

// Both interface kinds are stored as IInterface, so the kind alone tells them apart afterwards.
Variant Variant::MakeIntf(TVarType Kind, std::shared_ptr<IInterface> Intf) {
  Variant V;
  VariantAccess::SetHeap(V, Kind, new TIntfHeap(std::move(Intf)));
  return V;
}

Variant Variant::FromAnsi(std::string Bytes) {
  Variant V;
  V.SetAnsi(std::move(Bytes));
  return V;
}

Variant Variant::FromRaw(TVarType Kind, const void* Bytes) {
  // Kinds without a fixed width, and anything with an array or reference flag, have width 0 and
  // are refused. Bytes must offer at least W readable bytes.
  const size_t W = VarTypeWidth(Kind);
  if (!W || !Bytes) RaiseInvalidArg();
  Variant V;
  VariantAccess::SetRaw(V, Kind, Bytes, W);
  return V;
}

// Only the address is stored, so Target must outlive the result and every copy of it.
Variant Variant::ByRef(Variant& Target) noexcept {
  Variant V;
  V.FType = varVariant | varByRef;
  V.FData.Ptr = &Target;
  return V;
}

Variant Variant::ByRefTo(TVarType Kind, void* Target) {
  const TVarType Base = Kind & varTypeMask;
  // Kind must be a bare kind. Target has to point at the C++ type that Resolved reads for it:
  // std::u16string for varOleStr, std::string for varString, and shared_ptr to IInterface for both
  // interface kinds.
  if (Kind & (varByRef | varArray)) RaiseInvalidArg();
  if (!Target || !(VarTypeWidth(Base) || Base == varOleStr || Base == varString || Base == varDispatch ||
                   Base == varUnknown || Base == varVariant))
    RaiseInvalidArg();
  Variant V;
  V.FType = Base | varByRef;
  V.FData.Ptr = Target;
  return V;
}

bool Variant::IsEmpty() const noexcept { return Deref().VarType() == varEmpty; }
bool Variant::IsNull() const noexcept { return Deref().VarType() == varNull; }

const Variant& Variant::Deref() const noexcept {
  // Stops at a reference to a plain value or at a null target, and so never raises. The result can
  // still be a reference; Resolved loads the value behind it.
  const Variant* V = this;
  while ((V->FType & varByRef) && (((V->FType & varTypeMask) == varVariant) || (V->FType & varArray)) && V->FData.Ptr)
    V = static_cast<const Variant*>(V->FData.Ptr);
  return *V;
}

Variant Variant::Resolved() const {
  // The result stands on its own: later changes to the referenced value do not show in it.
  const Variant& D = Deref();
  if (!(D.FType & varByRef)) return D;
  const TVarType Base = D.FType & ~varByRef;
  switch (Base) {
    case varOleStr: return Variant(*static_cast<const std::u16string*>(D.FData.Ptr));
    case varString: return FromAnsi(*static_cast<const std::string*>(D.FData.Ptr));
    case varUnknown: return Variant(*static_cast<const std::shared_ptr<IInterface>*>(D.FData.Ptr));
    case varDispatch: return MakeIntf(varDispatch, *static_cast<const std::shared_ptr<IInterface>*>(D.FData.Ptr));
    default: break;
  }
  const size_t W = VarTypeWidth(Base);
  if (!W) RaiseInvalidArg();
  Variant R;
  VariantAccess::SetRaw(R, Base, D.FData.Ptr, W);
  return R;
}

int32_t Variant::AsInteger() const {
  switch (FType) {  // the common kinds without the general path
    case varInteger: return FData.I32;
    case varSmallint: return FData.I16;
    case varByte: return FData.U8;
    default: break;
  }
  Variant Tmp;
  // The range has been checked against Integer, so the cast loses nothing.
  return static_cast<int32_t>(ToInt64Impl(Resolve(*this, Tmp), INT32_MIN, INT32_MAX, "Integer"));
}

int64_t Variant::AsInt64() const {
  if (FType == varInt64) return FData.I64;
  if (FType == varInteger) return FData.I32;
  Variant Tmp;
  return ToInt64Impl(Resolve(*this, Tmp), INT64_MIN, INT64_MAX, "Int64");
}

bool Variant::AsBoolean() const {
  Variant Tmp;
  return ToBooleanImpl(Resolve(*this, Tmp));
}

double Variant::AsDouble() const {
  if (FType == varDouble) return FData.Dbl;
  if (FType == varInteger) return FData.I32;
  Variant Tmp;
  return ToDoubleImpl(Resolve(*this, Tmp), "Double");
}

TDateTime Variant::AsDateTime() const {
  Variant Tmp;
  return ToDateImpl(Resolve(*this, Tmp));
}

Currency Variant::AsCurrency() const {
  Variant Tmp;
  return ToCurrencyImpl(Resolve(*this, Tmp));
}

std::string Variant::AsString() const {
  Variant Tmp;
  return ToStringImpl(Resolve(*this, Tmp), "String");
}

std::string Variant::AsAnsiString() const {
  Variant Tmp;
  const Variant& V = Resolve(*this, Tmp);
  // Text already in the code page is returned byte for byte, and wide text is converted directly;
  // the other kinds are first written out as UTF-8.
  if (V.FType == varString) return V.RawAnsi();
  if (V.FType == varOleStr) return WideToAnsi(V.RawWide());
  return Utf8ToAnsi(ToStringImpl(V, "String"));
}

std::u16string Variant::AsWideString() const {
  Variant Tmp;
  const Variant& V = Resolve(*this, Tmp);
  if (V.FType == varOleStr) return V.RawWide();
  if (V.FType == varString) return AnsiToWide(V.RawAnsi());
  return Utf8ToWide(ToStringImpl(V, "OleStr"));
}

std::shared_ptr<IInterface> Variant::AsInterface() const {
  Variant Tmp;
  const Variant& V = Resolve(*this, Tmp);
  // Empty gives a null pointer, but Null raises as any other kind without an interface does.
  if (V.FType == varEmpty) return nullptr;
  if (V.FType == varUnknown || V.FType == varDispatch) return VariantAccess::Intf(V)->Intf;
  RaiseCast(V.FType, "Unknown");
}

const std::string& Variant::RawAnsi() const {
  // Neither converts nor follows references: a reference to a text raises as well.
  if (FType != varString) RaiseCast(FType, "String");
  return VariantAccess::Ansi(*this)->Text;
}

const std::u16string& Variant::RawWide() const {
  if (FType != varOleStr) RaiseCast(FType, "OleStr");
  return VariantAccess::Wide(*this)->Text;
}

Variant Variant::GetElement(std::initializer_list<int32_t> Indices) const { return VarArrayGet(*this, Indices); }

void Variant::PutElement(std::initializer_list<int32_t> Indices, const Variant& Value) {
  VarArrayPut(*this, Value, Indices);
}

// Two Nulls are equal here, and comparing kinds that cannot be converted to each other raises
// instead of giving false.
bool operator==(const Variant& A, const Variant& B) { return VarCompareValue(A, B) == 0; }

// ---------------------------------------------------------------------------------------------
bool VarIsEmpty(const Variant& V) { return V.IsEmpty(); }
bool VarIsNull(const Variant& V) { return V.IsNull(); }

// Null is not clear, while an interface variant that holds a null pointer is.
bool VarIsClear(const Variant& V) {
  Variant Tmp;
  const Variant& R = Resolve(V, Tmp);
  if (R.VarType() == varEmpty) return true;
  if (R.VarType() == varUnknown || R.VarType() == varDispatch) return !VariantAccess::Intf(R)->Intf;
  return false;
}

bool VarIsArray(const Variant& V) { return (V.Deref().VarType() & varArray) != 0; }

bool VarIsStr(const Variant& V) {
  // A reference to a text counts as a text by its flags alone, without loading the value.
  const TVarType T = V.VarType() & ~varByRef;
  return T == varOleStr || T == varString || (T == varVariant && IsTextKind(V.Deref().VarType()));
}

bool VarIsOrdinal(const Variant& V) {
  Variant Tmp;
  const TVarType T = Resolve(V, Tmp).VarType();
  // Booleans count as ordinal, so VarIsNumeric is true for them too, as it is for dates. Texts are
  // not numeric even when they read as a number.
  return T == varSmallint || T == varInteger || T == varBoolean || T == varShortInt || T == varByte ||
         T == varWord || T == varLongWord || T == varInt64 || T == varUInt64;
}

bool VarIsFloat(const Variant& V) {
  Variant Tmp;
  const TVarType T = Resolve(V, Tmp).VarType();
  return T == varSingle || T == varDouble || T == varDate || T == varCurrency;
}

bool VarIsNumeric(const Variant& V) { return VarIsOrdinal(V) || VarIsFloat(V); }

std::string VarTypeAsText(TVarType Type) {
  static const char* const Names[22] = {"Empty",   "Null",   "Smallint", "Integer", "Single",   "Double",
                                        "Currency", "Date",  "OleStr",   "Dispatch", "Error",   "Boolean",
                                        "Variant", "Unknown", "Decimal", "$000F",    "ShortInt", "Byte",
                                        "Word",    "LongWord", "Int64",  "UInt64"};
  // The flags are put in front of the base name: a referenced array of bytes reads "Ref to Array
  // Byte". The error texts show these names.
  const TVarType Base = Type & varTypeMask;
  std::string Name;
  if (Base < 22) Name = Names[Base];
  else if (Base == varString) Name = "String";
  else if (Base == varAny) Name = "Any";
  else {
    char Buf[8];
    std::snprintf(Buf, sizeof Buf, "$%04X", Base);
    Name = Buf;
  }
  if (Type & varArray) Name = "Array " + Name;
  if (Type & varByRef) Name = "Ref to " + Name;
  return Name;
}

Variant VarAsType(const Variant& V, TVarType Type) {
  Variant Tmp;
  const Variant& R = Resolve(V, Tmp);
  // Comes before the flag test, so asking an array for its own type returns it, while every other
  // conversion to an array or reference type raises.
  if (R.VarType() == Type) return R;
  if (Type & (varArray | varByRef)) RaiseCast(R.VarType(), VarTypeAsText(Type).c_str());
  switch (Type) {
    case varEmpty: return Variant();
    case varNull: return Variant::Null();
    // The C++ type of the cast picks the Variant constructor, and with it the kind of the result,
    // here and in the cases below.
    case varShortInt: return static_cast<signed char>(ToInt64Impl(R, INT8_MIN, INT8_MAX, "ShortInt"));
    case varByte: return static_cast<unsigned char>(ToInt64Impl(R, 0, UINT8_MAX, "Byte"));
    case varSmallint: return static_cast<short>(ToInt64Impl(R, INT16_MIN, INT16_MAX, "Smallint"));
    case varWord: return static_cast<unsigned short>(ToInt64Impl(R, 0, UINT16_MAX, "Word"));
    case varInteger: return static_cast<int>(ToInt64Impl(R, INT32_MIN, INT32_MAX, "Integer"));
    case varLongWord: return static_cast<unsigned int>(ToInt64Impl(R, 0, UINT32_MAX, "LongWord"));
    case varInt64: return static_cast<long long>(ToInt64Impl(R, INT64_MIN, INT64_MAX, "Int64"));
    case varUInt64: {
      // Values above INT64_MAX would overflow the signed conversion below, so the same kind must
      // not take that way.
      if (R.VarType() == varUInt64) return R;
      const int64_t X = ToInt64Impl(R, 0, INT64_MAX, "UInt64");
      return static_cast<unsigned long long>(X);
    }
    case varSingle: return static_cast<float>(ToDoubleImpl(R, "Single"));
    case varDouble: return ToDoubleImpl(R, "Double");
    case varDate: return ToDateImpl(R);
    case varCurrency: return ToCurrencyImpl(R);
    case varBoolean: return ToBooleanImpl(R);
    case varOleStr: return Variant(R.AsWideString());
    case varString: return Variant::FromAnsi(R.AsAnsiString());
    case varError:
      // Only an Integer can become an error code; wider or narrower integers raise.
      if (R.VarType() == varInteger) return Variant::FromError(static_cast<int32_t>(R.RawInt64()));
      RaiseCast(R.VarType(), "Error");
    case varVariant: return R;
    case varUnknown:
    case varDispatch:
      if (R.VarType() == varEmpty) return Type == varUnknown ? Variant(std::shared_ptr<IInterface>())
                                                             : Variant(std::shared_ptr<IDispatch>());
      // The target kind is looked for on the same object. An object that has no IDispatch gives a
      // variant holding null, not an error.
      if (R.VarType() == varUnknown || R.VarType() == varDispatch) {
        Variant Out = R;
        // The same interface under the other kind.
        return Type == varUnknown ? Variant(R.AsInterface())
                                  : Variant(std::dynamic_pointer_cast<IDispatch>(R.AsInterface()));
      }
      RaiseCast(R.VarType(), Type == varUnknown ? "Unknown" : "Dispatch");
    default: RaiseCast(R.VarType(), VarTypeAsText(Type).c_str());
  }
}

// Null becomes an empty text here, where AsString alone would raise.
std::string VarToStr(const Variant& V) { return V.IsNull() ? std::string() : V.AsString(); }
std::u16string VarToWideStr(const Variant& V) { return V.IsNull() ? std::u16string() : V.AsWideString(); }

namespace {

int Sign(int64_t X) { return X < 0 ? -1 : X > 0 ? 1 : 0; }
int SignD(double X) { return X < 0 ? -1 : X > 0 ? 1 : 0; }

// Gives -1, 0 or 1 for two resolved values. VarCompareValue has already dealt with Null, with
// arrays and with two Empties.
int CompareScalars(const Variant& A, const Variant& B) {
  const TVarType Ta = A.VarType(), Tb = B.VarType();
  // Texts with texts: by code units.
  if (IsTextKind(Ta) && IsTextKind(Tb)) {
    if (Ta == varString && Tb == varString) {
      const std::string& Sa = A.RawAnsi();
      const std::string& Sb = B.RawAnsi();
      bool Ascii = true;
      for (char C : Sa) Ascii = Ascii && static_cast<unsigned char>(C) < 0x80;
      for (char C : Sb) Ascii = Ascii && static_cast<unsigned char>(C) < 0x80;
      // Pure ASCII sorts the same as bytes and as UTF-16, so the conversion can be spared. Other
      // bytes are ordered by the code page and not by Unicode, so those texts are widened first.
      if (Ascii) return Sign(Sa.compare(Sb));
    }
    return Sign(A.AsWideString().compare(B.AsWideString()));
  }
  // Empty counts as an empty text here: equal to "" and before any other text.
  if ((Ta == varEmpty && IsTextKind(Tb)) || (Tb == varEmpty && IsTextKind(Ta)))
    return Sign(A.AsWideString().compare(B.AsWideString()));
  if (Ta == varUnknown || Ta == varDispatch || Tb == varUnknown || Tb == varDispatch) {
    // Equal means the same object. The order is by address, good for a consistent sort but without
    // meaning. A side that is neither an interface nor Empty raises.
    const auto Ia = A.AsInterface(), Ib = B.AsInterface();
    return Ia == Ib ? 0 : (std::less<IInterface*>()(Ia.get(), Ib.get()) ? -1 : 1);
  }
  if (Ta == varError || Tb == varError) {
    // Subtracted in 64 bits, so codes at opposite ends of the 32-bit range keep the right sign.
    if (Ta == Tb) return Sign(static_cast<int64_t>(static_cast<int32_t>(A.RawInt64())) -
                              static_cast<int32_t>(B.RawInt64()));
    RaiseCast(Ta == varError ? Tb : Ta, "Error");
  }
  // A text against a number or date: the text is read as the other side's kind.
  if (Ta == varDate || Tb == varDate) return SignD(A.AsDateTime() - B.AsDateTime());
  int64_t Ia, Ib;
  bool Ba, Bb;
  const bool IntA = Ta == varEmpty || IntegralValue(A, Ia, Ba);
  const bool IntB = Tb == varEmpty || IntegralValue(B, Ib, Bb);
  // For Empty the test above stops before it calls IntegralValue, so the number and flag must be
  // set here before they are read.
  if (Ta == varEmpty) { Ia = 0; Ba = false; }
  if (Tb == varEmpty) { Ib = 0; Bb = false; }
  if (IntA && IntB) {
    // If only one side is above INT64_MAX it is the greater one, although its signed form looks
    // negative. If both are, they compare as unsigned.
    if (Ba || Bb) {
      const uint64_t Ua = static_cast<uint64_t>(Ia), Ub = static_cast<uint64_t>(Ib);
      if (Ba && Bb) return Ua < Ub ? -1 : Ua > Ub ? 1 : 0;
      return Ba ? 1 : -1;
    }
    return Ia < Ib ? -1 : Ia > Ib ? 1 : 0;
  }
  // Two integers have been settled above, so at least one side is Currency. Comparing in
  // ten-thousandths keeps the decimals exact, which a double would not.
  if ((Ta == varCurrency || IntA) && (Tb == varCurrency || IntB) && Ta != varUInt64 && Tb != varUInt64) {
    const Currency Ca = A.AsCurrency(), Cb = B.AsCurrency();
    return Ca < Cb ? -1 : Ca > Cb ? 1 : 0;
  }
  // Everything left compares as double; a text is read as a number here and raises if it is none.
  const double Da = A.AsDouble(), Db = B.AsDouble();
  return Da < Db ? -1 : Da > Db ? 1 : 0;
}

}  // namespace

int VarCompareValue(const Variant& A, const Variant& B) {
  // Keys are mostly two integers of one kind: compared without the general road's copies.
  if (A.VarType() == varInteger && B.VarType() == varInteger) {
    const int32_t X = A.AsInteger(), Y = B.AsInteger();
    return X < Y ? -1 : (X > Y ? 1 : 0);
  }
  Variant TmpA, TmpB;
  const Variant& Ra = Resolve(A, TmpA);
  const Variant& Rb = Resolve(B, TmpB);
  const TVarType Ta = Ra.VarType(), Tb = Rb.VarType();
  // Null first, then Empty-against-Empty; Empty otherwise compares as zero or empty text.
  if (Ta == varNull || Tb == varNull) return Ta == Tb ? 0 : (Ta == varNull ? -1 : 1);
  // An array comes after anything that is not one. Two arrays are ordered by number of dimensions,
  // then by their bounds, and only then by their elements.
  if ((Ta & varArray) || (Tb & varArray)) {
    if (!((Ta & varArray) && (Tb & varArray))) return (Ta & varArray) ? 1 : -1;
    const int Dims = VarArrayDimCount(Ra);
    if (Dims != VarArrayDimCount(Rb)) return Dims < VarArrayDimCount(Rb) ? -1 : 1;
    for (int D = 1; D <= Dims; ++D) {
      const int32_t La = VarArrayLowBound(Ra, D), Lb = VarArrayLowBound(Rb, D);
      if (La != Lb) return La < Lb ? -1 : 1;
      const int32_t Ha = VarArrayHighBound(Ra, D), Hb = VarArrayHighBound(Rb, D);
      if (Ha != Hb) return Ha < Hb ? -1 : 1;
    }
    const TArrayHeap* Ha = VariantAccess::Array(Ra);
    const TArrayHeap* Hb = VariantAccess::Array(Rb);
    std::vector<int32_t> Idx(static_cast<size_t>(Dims));
    for (size_t K = 0; K < Ha->Total; ++K) {
      // Turns the running number K back into indices, the reverse of OffsetOf. With Low {0, 1} and
      // Count {3, 4}, K = 8 gives 8 % 3 = 2 for the first index and leaves 2, which gives 1 + 2 =
      // 3 for the second.
      size_t Rest = K;
      for (size_t D = 0; D < static_cast<size_t>(Dims); ++D) {
        Idx[D] = Ha->Low[D] + static_cast<int32_t>(Rest % static_cast<size_t>(Ha->Count[D]));
        Rest /= static_cast<size_t>(Ha->Count[D]);
      }
      (void)Hb;
      // The first unequal pair decides. Elements go through this same function, so arrays inside
      // arrays work as well.
      const int C = VarCompareValue(VarArrayGet(Ra, Idx.data(), Dims), VarArrayGet(Rb, Idx.data(), Dims));
      if (C) return C;
    }
    return 0;
  }
  if (Ta == varEmpty && Tb == varEmpty) return 0;
  return CompareScalars(Ra, Rb);
}

// ---------------------------------------------------------------------------------------------
size_t VarTypeWidth(TVarType Type) { return Type < 22 ? WidthTable[Type] : 0; }

Variant VarArrayCreate(std::initializer_list<int32_t> Bounds, TVarType ElementType) {
  return VarArrayCreate(std::vector<int32_t>(Bounds), ElementType);
}

Variant VarArrayCreate(const std::vector<int32_t>& Bounds, TVarType ElementType) {
  // Bounds come in pairs of low and high, one pair per dimension, for 1 to 64 dimensions.
  if (Bounds.empty() || Bounds.size() % 2 != 0 || Bounds.size() / 2 > 64) RaiseInvalidArg();
  const TVarType Elem = ElementType & varTypeMask;
  if (ElementType != Elem) RaiseInvalidArg();
  const size_t Width = VarTypeWidth(Elem);
  if (!Width && !IsItemKind(Elem)) RaiseInvalidArg();
  auto H = std::make_unique<TArrayHeap>();
  H->ElemType = Elem;
  H->Width = Width;
  size_t Total = 1;
  for (size_t I = 0; I < Bounds.size(); I += 2) {
    // Counted in 64 bits, since the widest bounds do not fit 32. A high bound one below the low
    // one makes an empty dimension; anything lower is refused.
    const int64_t N = static_cast<int64_t>(Bounds[I + 1]) - Bounds[I] + 1;
    if (N < 0 || N > INT32_MAX) RaiseInvalidArg();
    H->Low.push_back(Bounds[I]);
    H->Count.push_back(static_cast<int32_t>(N));
    // Limits the array to 2 to the power 31 elements. Dividing avoids the overflow that
    // multiplying first could cause: with Total at 65536, the next dimension may have up to 32768.
    // The test of N prevents a division by zero.
    if (N && Total > (static_cast<size_t>(1) << 31) / static_cast<size_t>(N)) RaiseInvalidArg();
    Total *= static_cast<size_t>(N);
  }
  H->Total = Total;
  // Fixed-width elements start with all bytes zero.
  if (Width) H->Raw.assign(Total * Width, 0);
  else H->Items.assign(Total, DefaultItem(Elem));
  Variant V;
  // The variant takes over the block only now; until here the unique_ptr frees it if anything
  // raises.
  VariantAccess::SetHeap(V, varArray | Elem, H.release());
  return V;
}

namespace {
// A one-dimensional byte array [0, Size) whose bytes Fill puts in place.
template <class F>
Variant NewByteArray(size_t Size, F&& Fill) {
  // Callers must have checked that Size fits in 32 signed bits, and Fill must leave exactly Size
  // bytes in Raw.
  auto H = std::make_unique<TArrayHeap>();
  H->ElemType = varByte;
  H->Width = 1;
  H->Low.push_back(0);
  H->Count.push_back(static_cast<int32_t>(Size));
  H->Total = Size;
  Fill(H->Raw);
  Variant V;
  VariantAccess::SetHeap(V, varArray | varByte, H.release());
  return V;
}
}  // namespace

Variant VarArrayOfBytes(const void* Data, size_t Size) {
  if (Size > size_t(INT32_MAX)) RaiseInvalidArg();
  return NewByteArray(Size, [&](TRawBytes& Raw) {
    const auto* bytes = static_cast<const uint8_t*>(Data);
    // With Size 0 the pointer is not touched, so Data may then be null.
    if (Size) Raw.assign(bytes, bytes + Size);
  });
}

Variant VarArrayAdoptBytes(void* Block, size_t Capacity, size_t Size) {
  if (Size > size_t(INT32_MAX) || Size > Capacity) {
    // The block belongs to this function from the call on, even when it raises, so the caller must
    // not free it again.
    LargeBlockFree(Block, Capacity);
    RaiseInvalidArg();
  }
  return NewByteArray(Size, [&](TRawBytes& Raw) { Raw.Adopt(Block, Capacity, Size); });
}

Variant VarArrayOf(std::initializer_list<Variant> Values) { return VarArrayOf(std::vector<Variant>(Values)); }

Variant VarArrayOf(const std::vector<Variant>& Values) {
  // An empty list gives the bounds 0..-1, which is a valid array without elements.
  Variant A = VarArrayCreate({0, static_cast<int32_t>(Values.size()) - 1}, varVariant);
  TArrayHeap* H = VariantAccess::Array(A);
  // References are replaced by their values, so the array does not depend on the caller's
  // variables. The array is new and unshared, so it can be written directly.
  for (size_t I = 0; I < Values.size(); ++I) H->Items[I] = Values[I].Resolved();
  return A;
}

int VarArrayDimCount(const Variant& A) {
  const Variant& R = A.Deref();
  // Gives 0 for a value that is not an array, where the bound functions below raise.
  if (!(R.VarType() & varArray)) return 0;
  return static_cast<int>(VariantAccess::Array(R)->Low.size());
}

int32_t VarArrayLowBound(const Variant& A, int Dim) {
  Variant Tmp;
  const TArrayHeap* H = ArrayOf(A, Tmp);
  // Dimensions are counted from 1, but Low and Count are indexed from 0.
  if (Dim < 1 || Dim > static_cast<int>(H->Low.size())) RaiseBadIndex();
  return H->Low[static_cast<size_t>(Dim - 1)];
}

int32_t VarArrayHighBound(const Variant& A, int Dim) {
  Variant Tmp;
  const TArrayHeap* H = ArrayOf(A, Tmp);
  if (Dim < 1 || Dim > static_cast<int>(H->Low.size())) RaiseBadIndex();
  // An empty dimension gives one less than its low bound, so a loop from low to high runs zero
  // times.
  return static_cast<int32_t>(static_cast<int64_t>(H->Low[static_cast<size_t>(Dim - 1)]) +
                              H->Count[static_cast<size_t>(Dim - 1)] - 1);
}

TVarType VarArrayElementType(const Variant& A) {
  Variant Tmp;
  return ArrayOf(A, Tmp)->ElemType;
}

size_t VarArrayElementCount(const Variant& A) {
  Variant Tmp;
  return ArrayOf(A, Tmp)->Total;
}

Variant VarArrayGet(const Variant& A, std::initializer_list<int32_t> Indices) {
  return VarArrayGet(A, Indices.begin(), static_cast<int>(Indices.size()));
}

Variant VarArrayGet(const Variant& A, const int32_t* Indices, int Count) {
  Variant Tmp;
  const TArrayHeap* H = ArrayOf(A, Tmp);
  const size_t Offset = OffsetOf(*H, Indices, Count);
  // The element is returned as a copy: changing it does not change the array, which takes
  // VarArrayPut.
  if (!H->Width) return H->Items[Offset];
  Variant V;
  VariantAccess::SetRaw(V, H->ElemType, H->Raw.data() + Offset * H->Width, H->Width);
  return V;
}

void VarArrayPut(Variant& A, const Variant& Value, std::initializer_list<int32_t> Indices) {
  VarArrayPut(A, Value, Indices.begin(), static_cast<int>(Indices.size()));
}

void VarArrayPut(Variant& A, const Variant& Value, const int32_t* Indices, int Count) {
  {
    Variant Tmp;
    const TArrayHeap* H = ArrayOf(A, Tmp);
    OffsetOf(*H, Indices, Count);  // check before copying a shared array
  }
  // Convert before touching the array, so that a failed conversion changes nothing.
  Variant Tmp;
  const TVarType Elem = ArrayOf(A, Tmp)->ElemType;
  // A variant array keeps the value's own kind and only loads references; other arrays convert to
  // their element kind. The converted copy also stays good if Value is an element of this same
  // array.
  Variant Converted = Elem == varVariant ? Value.Resolved() : VarAsType(Value, Elem);
  // May replace a shared block with a copy, so the pointer from the first check is not used again.
  TArrayHeap* H = MutableArray(A);
  const size_t Offset = OffsetOf(*H, Indices, Count);
  if (!H->Width) {
    H->Items[Offset] = std::move(Converted);
    return;
  }
  std::memcpy(H->Raw.data() + Offset * H->Width, VariantAccess::RawPtr(Converted), H->Width);
}

void VarArrayRedim(Variant& A, int32_t HighBound) {
  TArrayHeap* H = MutableArray(A);
  // Resizing may move the elements and would leave a locked caller with a dead pointer.
  if (H->LockCount > 0) RaiseLocked();
  // Only the last dimension can change. It runs slowest, so the elements that stay keep their
  // offsets and need no moving about.
  const size_t Last = H->Low.size() - 1;
  const int64_t N = static_cast<int64_t>(HighBound) - H->Low[Last] + 1;
  if (N < 0 || N > INT32_MAX) RaiseInvalidArg();
  // Slice is the number of elements per step of the last dimension. Count {3, 4} with low bound 1
  // and a new high bound of 5 gives N = 5, Slice = 3 and Total = 15.
  size_t Slice = 1;
  for (size_t D = 0; D < Last; ++D) Slice *= static_cast<size_t>(H->Count[D]);
  if (N && Slice > (static_cast<size_t>(1) << 31) / static_cast<size_t>(N)) RaiseInvalidArg();
  H->Count[Last] = static_cast<int32_t>(N);
  H->Total = Slice * static_cast<size_t>(N);
  // Elements beyond the new end are dropped; added ones start as in a new array, zeroed or as
  // DefaultItem gives them.
  if (H->Width) H->Raw.resize(H->Total * H->Width, 0);
  else H->Items.resize(H->Total, DefaultItem(H->ElemType));
}

void* VarArrayLock(Variant& A) {
  // The block becomes this variant's own first, so writes through the pointer do not show in
  // copies made earlier.
  TArrayHeap* H = MutableArray(A);
  ++H->LockCount;
  // Points at packed values of Width bytes or at Variant objects, depending on the element kind.
  // Each lock needs its own VarArrayUnlock.
  return H->Width ? static_cast<void*>(H->Raw.data()) : static_cast<void*>(H->Items.data());
}

void VarArrayUnlock(Variant& A) {
  Variant Tmp;
  TArrayHeap* H = ArrayOf(A, Tmp);
  // An unlock without a lock raises, so the count cannot go below zero.
  if (H->LockCount <= 0) throw EVariantArrayLockedError("Вариантный или безопасный массив не заблокирован");
  --H->LockCount;
}

const void* VarArrayData(const Variant& A) {
  Variant Tmp;
  const TArrayHeap* H = ArrayOf(A, Tmp);
  // For reading only: it neither locks nor copies, so the pointer is good just until the array is
  // resized, replaced or freed.
  return H->Width ? static_cast<const void*>(H->Raw.data()) : static_cast<const void*>(H->Items.data());
}
