/*
 * Converts Variants to plain types with a fallback for empty values, compares and collects variant
 * arrays, moves raw bytes in and out of them, and keeps a list of names with attached Variants.
 * The fallback conversions share one test of emptiness, VarIsEmptyValue, and differ only in the
 * final conversion. The byte routines read through ArrayBytes, which rejects unsuitable variants,
 * and most of them build their result with NewByteArray. The list keeps its items in name order
 * while it is sorted; Find depends on that order, so edits that could break it are refused. Its
 * changes are reported through Changed, which holds the event back until the outermost update
 * ends.
 */
#include "runtime/pulVariants.h"

#include <cstring>

#include "runtime/pulCodePage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulUnicode.h"  // EStringListError, SSortedListError

// ---------------------------------------------------------------------------------------------
bool VarIsEmptyValue(const Variant& V) {
  // Deref is taken first, so the type tests below see the variant referred to and not the
  // reference.
  const Variant& R = V.Deref();
  const TVarType T = R.VarType();
  switch (T) {
    case varEmpty:
    case varNull: return true;
    // A date equal to NoDate counts as empty, so VarToDateDef returns its default for it.
    case varDate: return R.RawDouble() == NoDate.Value;
    case varDispatch:
    case varUnknown: return !R.AsInterface();
    case varString: return R.RawAnsi().empty();
    case varOleStr: return R.RawWide().empty();
    default: break;
  }
  // An array is never empty here, even one with no elements.
  if (T & varArray) return false;
  if (T == (varString | varByRef)) return static_cast<const std::string*>(R.RawRef())->empty();
  if (T == (varOleStr | varByRef)) return static_cast<const std::u16string*>(R.RawRef())->empty();
  // Other references are judged by the value they point to: a referenced integer 0 is not empty,
  // just as a direct 0 is not.
  if (T & varByRef) return VarIsEmptyValue(R.Resolved());
  // Numbers, Booleans, currency and error codes always have a text.
  return false;
}

int32_t VarToIntDef(const Variant& V, int32_t Default) {
  // Shortcut for a direct integer, which cannot be empty. A reference to an integer has another
  // type code and takes the general path below.
  if (V.VarType() == varInteger) return static_cast<int32_t>(V.RawInt64());
  return VarIsEmptyValue(V) ? Default : V.AsInteger();
}
int32_t VarToIntOrZero(const Variant& V) { return VarToIntDef(V, 0); }
int64_t VarToInt64Def(const Variant& V, int64_t Default) { return VarIsEmptyValue(V) ? Default : V.AsInt64(); }
int64_t VarToInt64OrZero(const Variant& V) { return VarToInt64Def(V, 0); }
Currency VarToCurrDef(const Variant& V, Currency Default) { return VarIsEmptyValue(V) ? Default : V.AsCurrency(); }
Currency VarToCurrOrZero(const Variant& V) { return VarToCurrDef(V, Currency()); }

double VarToFloatDef(const Variant& V, double Default) {
  if (VarIsEmptyValue(V)) return Default;
  const Variant& R = V.Deref();
  // The raw 64-bit value of a currency is a scaled integer, so it has to go through Currency to
  // become the amount.
  if (R.VarType() == varCurrency) return Currency::FromRaw(R.RawInt64()).ToDouble();
  return V.AsDouble();
}

double VarToFloatOrZero(const Variant& V) { return VarToFloatDef(V, 0.0); }
bool VarToBoolDef(const Variant& V, bool Default) { return VarIsEmptyValue(V) ? Default : V.AsBoolean(); }
bool VarToBoolOrFalse(const Variant& V) { return VarToBoolDef(V, false); }
TDateTime VarToDateDef(const Variant& V, TDateTime Default) { return VarIsEmptyValue(V) ? Default : V.AsDateTime(); }
TDateTime VarToDateOrNoDate(const Variant& V) { return VarToDateDef(V, NoDate); }

TGUID VarToGUIDDef(const Variant& V, const TGUID& Default) {
  if (VarIsEmptyValue(V)) return Default;
  // Only emptiness selects the default; a text that is present but malformed still reaches
  // TextToGUID.
  return TextToGUID(V.AsString());
}

TGUID VarToGUIDOrNull(const Variant& V) { return VarToGUIDDef(V, GUID_NULL); }

std::string VarToTextDef(const Variant& V, const std::string& Default) {
  return VarIsEmptyValue(V) ? Default : V.AsString();
}

// ---------------------------------------------------------------------------------------------
bool VarSameValues(const Variant& A, const Variant& B) {
  const Variant& Ra = A.Deref();
  const Variant& Rb = B.Deref();
  // Empty and Null are settled before any comparison: each matches only its own kind, so Empty and
  // Null are not the same value.
  if (Ra.VarType() == varEmpty) return Rb.VarType() == varEmpty;
  if (Ra.VarType() == varNull) return Rb.VarType() == varNull;
  if (Rb.VarType() == varEmpty || Rb.VarType() == varNull) return false;
  const bool ArrA = VarIsArray(Ra), ArrB = VarIsArray(Rb);
  if (!ArrA && !ArrB) {
    try {
      return Ra == Rb;
    } catch (const Exception&) {
      return false;  // values that cannot be compared are not the same
    }
  }
  if (ArrA != ArrB) return false;
  // The bounds must agree, not just the lengths: elements 1, 2 at indexes 0..1 differ from the
  // same elements at 1..2.
  const int32_t Low = VarArrayLowBound(Ra, 1), High = VarArrayHighBound(Ra, 1);
  if (Low != VarArrayLowBound(Rb, 1) || High != VarArrayHighBound(Rb, 1)) return false;
  // Only dimension 1 is compared: other dimensions of multi-dimensional arrays are not walked.
  if (VarArrayDimCount(Ra) != 1 || VarArrayDimCount(Rb) != 1) return VarArrayDimCount(Ra) == VarArrayDimCount(Rb) && Ra == Rb;
  // Elements are compared recursively, so nested arrays follow the same rules. Two arrays with
  // equal bounds and no elements skip the loop and are the same.
  for (int32_t I = Low; I <= High; ++I)
    if (!VarSameValues(VarArrayGet(Ra, {I}), VarArrayGet(Rb, {I}))) return false;
  return true;
}

Variant VarCoalesce(std::initializer_list<Variant> Values) {
  // Takes the first value that is not empty, in the order given. Zero and False count as values:
  // for Null, "", 0, 5 the result is 0. Resolved makes the result a value instead of a reference
  // to the caller's data.
  for (const Variant& V : Values)
    if (!VarIsEmptyValue(V)) return V.Resolved();
  return Variant::Null();
}

Variant VarArrayFirstNotEmpty(const Variant& A) {
  const int32_t Low = VarArrayLowBound(A, 1), High = VarArrayHighBound(A, 1);
  for (int32_t I = Low; I <= High; ++I) {
    Variant E = VarArrayGet(A, {I});
    if (!VarIsEmptyValue(E)) return E;
  }
  return Variant::Null();
}

void VarArrayAppend(Variant& A, const Variant& Value) {
  // A clear variant becomes a one-element array with bounds 0..0; otherwise the upper bound grows
  // by one and the lower bound stays.
  if (VarIsClear(A)) {
    A = VarArrayCreate({0, 0}, varVariant);
    A.PutElement(0, Value);
    return;
  }
  const int32_t High = VarArrayHighBound(A, 1);  // raises for a variant that is no array
  if (VarArrayDimCount(A) != 1) throw EVariantInvalidArgError("Неверный аргумент вариантной операции");
  VarArrayRedim(A, High + 1);
  try {
    A.PutElement(High + 1, Value);
  } catch (...) {
    VarArrayRedim(A, High);  // a value that does not fit leaves the array as it was
    throw;
  }
}

bool VarIsGUIDText(const Variant& V) {
  TGUID G;
  // A value that has no text (an array, an error value) is no GUID's text either.
  if (VarIsArray(V)) return false;
  try {
    return TryTextToGUID(VarToStr(V), G);
  } catch (const EVariantError&) {
    return false;
  }
}

void VarToVariantArray(const Variant& V, TpulVariantDynArray& Items) {
  Items.clear();
  const Variant& R = V.Deref();
  // Empty and Null give no items, while an empty string is a value and gives one item.
  if (R.VarType() == varEmpty || R.VarType() == varNull) return;
  if (!VarIsArray(R)) {
    Items.push_back(R.Resolved());
    return;
  }
  const int32_t Low = VarArrayLowBound(R, 1), High = VarArrayHighBound(R, 1);
  if (VarArrayDimCount(R) == 1) {
    // The length is computed in 64 bits, so distant bounds cannot overflow. Bounds 0..-1 give 0,
    // and the loop is skipped.
    Items.reserve(static_cast<size_t>(static_cast<int64_t>(High) - Low + 1));
    for (int32_t I = Low; I <= High; ++I) Items.push_back(VarArrayGet(R, {I}));
  } else {
    throw EVariantInvalidArgError("Неверный аргумент вариантной операции");
  }
}

// ---------------------------------------------------------------------------------------------
namespace {

[[noreturn]] void RaiseNotByteArray() {
  throw EVariantInvalidArgError("Неверный аргумент вариантной операции");
}

// The array's memory and its element count; raises for a variant that is no fixed-width array.
std::string_view ArrayBytes(const Variant& V, size_t& Count) {
  if (!VarIsArray(V)) RaiseNotByteArray();
  // A width of zero marks elements without a fixed size, whose memory cannot be treated as plain
  // bytes.
  const size_t Width = VarTypeWidth(VarArrayElementType(V));
  if (!Width) RaiseNotByteArray();
  Count = VarArrayElementCount(V);
  // The view points into the array's memory and owns nothing, so V must outlive it and must not be
  // resized while it is in use.
  return std::string_view(static_cast<const char*>(VarArrayData(V)), Count * Width);
}

Variant NewByteArray(size_t Size, const void* Bytes) {
  // Bounds are int32_t, so a larger size is refused before the cast below could wrap.
  if (Size > static_cast<size_t>(INT32_MAX)) throw EVariantInvalidArgError("Неверный аргумент вариантной операции");
  // 16 bytes give bounds 0..15, and zero bytes give 0..-1, an array without elements; the copy is
  // then skipped, so Bytes may be null.
  Variant A = VarArrayCreate({0, static_cast<int32_t>(Size) - 1}, varByte);
  if (Size) {
    TVarArrayLockGuard Lock(A);
    std::memcpy(Lock.Data(), Bytes, Size);
  }
  return A;
}

}  // namespace

bool VarIsByteArray(const Variant& V) {
  // The mask strips flag bits from the element type before the comparison. An array without
  // elements still qualifies.
  return VarIsArray(V) && VarArrayDimCount(V) == 1 && (VarArrayElementType(V) & varTypeMask) == varByte;
}

Variant BufferToVarByteArray(const void* Buffer, size_t Size) { return NewByteArray(Size, Buffer); }

void VarByteArrayToBuffer(const Variant& V, void* Buffer, size_t MaxSize) {
  size_t Count;
  const std::string_view Bytes = ArrayBytes(V, Count);
  // Copies at most MaxSize bytes; when the array is shorter, the rest of Buffer keeps its previous
  // contents.
  const size_t N = std::min(MaxSize, std::min(Count, Bytes.size()));
  if (N) std::memcpy(Buffer, Bytes.data(), N);
}

std::string_view VarByteArrayBytes(const Variant& V) {
  size_t Count;
  const std::string_view Bytes = ArrayBytes(V, Count);
  return Bytes.substr(0, std::min(Count, Bytes.size()));
}

Variant GUIDToVarByteArray(const TGUID& GUID) {
  uint8_t B[16];
  // The fields are copied one by one in the machine's own byte order, at offsets 0, 4, 6 and 8. On
  // a little-endian machine a Data1 of 0x00112233 is stored as 33 22 11 00. VarByteArrayToGUID
  // reads the same offsets, so the two must change together.
  std::memcpy(B, &GUID.Data1, 4);
  std::memcpy(B + 4, &GUID.Data2, 2);
  std::memcpy(B + 6, &GUID.Data3, 2);
  std::memcpy(B + 8, GUID.Data4, 8);
  return NewByteArray(16, B);
}

TGUID VarByteArrayToGUID(const Variant& V) {
  const std::string_view B = VarByteArrayBytes(V);
  // Fewer than 16 bytes would read past the array.
  if (B.size() < 16) throw EVariantInvalidArgError("Вариантный массив короче 16 байт не содержит GUID");
  TGUID G;
  std::memcpy(&G.Data1, B.data(), 4);
  std::memcpy(&G.Data2, B.data() + 4, 2);
  std::memcpy(&G.Data3, B.data() + 6, 2);
  std::memcpy(G.Data4, B.data() + 8, 8);
  return G;
}

Variant IntegerArrayToVarByteArray(const std::vector<int32_t>& Values) {
  std::string Bytes(Values.size() * 4, '\0');
  for (size_t I = 0; I < Values.size(); ++I) {
    const uint32_t U = static_cast<uint32_t>(Values[I]);
    // Writes the lowest byte first, whatever the machine's byte order: 258 becomes 02 01 00 00.
    // The shift works on an unsigned copy, so negative numbers keep their bit pattern.
    for (int K = 0; K < 4; ++K) Bytes[I * 4 + static_cast<size_t>(K)] = static_cast<char>(U >> (8 * K));
  }
  return NewByteArray(Bytes.size(), Bytes.data());
}

void VarByteArrayToIntegerArray(const Variant& V, std::vector<int32_t>& Values) {
  Values.clear();
  if (VarIsEmptyValue(V)) return;
  const std::string_view B = VarByteArrayBytes(V);
  // Only whole groups of four bytes count: 10 bytes give two integers and the last two bytes are
  // ignored.
  Values.resize(B.size() / 4);
  for (size_t I = 0; I < Values.size(); ++I) {
    uint32_t U = 0;
    // Reads from the highest byte down to rebuild the number: 02 01 00 00 gives 0, 0, 1, then 1 *
    // 256 + 2 = 258.
    for (int K = 3; K >= 0; --K) U = (U << 8) | static_cast<unsigned char>(B[I * 4 + static_cast<size_t>(K)]);
    Values[I] = static_cast<int32_t>(U);
  }
}

Variant StringToVarByteArray(const std::string& Utf8) {
  // The array holds the ANSI form of the text, so its length can differ from that of the UTF-8
  // input. VarByteArrayToString converts back.
  const std::string Ansi = Utf8ToAnsi(Utf8);
  return NewByteArray(Ansi.size(), Ansi.data());
}

std::string VarByteArrayToString(const Variant& V) { return AnsiToUtf8(VarByteArrayBytes(V)); }

std::string VarByteArrayToHex(const Variant& V) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  const std::string_view B = VarByteArrayBytes(V);
  std::string Out;
  Out.reserve(B.size() * 2);
  for (char C : B) {
    // Goes through unsigned char because a plain char may be signed, and a byte from 0x80 up would
    // then give a negative index. The byte 0xAF gives 10 and 15, so "AF".
    const auto U = static_cast<unsigned char>(C);
    Out += Digits[U >> 4];
    Out += Digits[U & 15];
  }
  return Out;
}

Variant StreamToVarByteArray(TStream& Stream, int64_t Count) {
  // A count of zero means the whole stream, read from its start; any other count reads on from the
  // current position.
  if (Count == 0) {
    Stream.SetPosition(0);
    Count = Stream.Size();
  }
  // Placed after the size is taken, so it covers both a count passed in and the length of the
  // stream.
  if (Count < 0 || Count > INT32_MAX) throw EReadError(SReadError);
  Variant A = VarArrayCreate({0, static_cast<int32_t>(Count) - 1}, varByte);
  if (Count) {
    TVarArrayLockGuard Lock(A);
    Stream.ReadBuffer(Lock.Data(), Count);
  }
  return A;
}

void VarByteArrayToStream(const Variant& V, TStream& Stream) {
  const std::string_view B = VarByteArrayBytes(V);
  if (!B.empty()) Stream.WriteBuffer(B.data(), static_cast<int64_t>(B.size()));
}

void VarByteArrayToFile(const Variant& V, const std::string& FileName) {
  const std::string_view B = VarByteArrayBytes(V);  // check before the file is replaced
  TFileStream F(FileName, fmCreate);
  if (!B.empty()) F.WriteBuffer(B.data(), static_cast<int64_t>(B.size()));
}

// ---------------------------------------------------------------------------------------------
TpulReadVariantStream::TpulReadVariantStream(const Variant& Data) : FData(Data.Resolved()) {
  // The stream is read-only because it exposes the array's memory directly, which is also why the
  // const_cast below is acceptable. FData holds the variant for as long as the stream exists, so
  // that memory stays available.
  SetReadOnly(true);
  if (FData.VarType() == varEmpty || FData.VarType() == varNull) return;
  // Only the array's own bytes are exposed: dimension 1's element count, of fixed-width elements.
  size_t Count;
  const std::string_view Bytes = ArrayBytes(FData, Count);
  const int64_t Size = static_cast<int64_t>(VarArrayHighBound(FData, 1)) - VarArrayLowBound(FData, 1) + 1;
  // The smaller of the two sizes is used, so reading cannot run past the array's memory.
  SetPointer(const_cast<char*>(Bytes.data()), std::min<int64_t>(Size, static_cast<int64_t>(Bytes.size())));
  FCapacity = FSize;
}

// ---------------------------------------------------------------------------------------------
void TpulStringVariantList::CheckIndex(int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw EpulError("Индекс списка вышел за границы (" + std::to_string(Index) + ")");
}

void TpulStringVariantList::CheckNotSorted() const {
  if (FSorted) throw EStringListError(SSortedListError);
}

int TpulStringVariantList::CompareNames(const std::string& A, const std::string& B) const {
  // The single rule for comparing names, used by searching and sorting alike; if the two
  // disagreed, Find would miss items in a sorted list.
  return FCaseSensitive ? AnsiCompareStr(A, B) : AnsiCompareText(A, B);
}

bool TpulStringVariantList::Find(const std::string& S, int32_t& Index) const {
  bool Found = false;
  int32_t Lo = 0, Hi = Count() - 1;
  while (Lo <= Hi) {
    // Adding as unsigned numbers keeps the sum of two large indexes from overflowing.
    const int32_t Mid = static_cast<int32_t>((static_cast<uint32_t>(Lo) + static_cast<uint32_t>(Hi)) >> 1);
    const int C = CompareNames(FItems[static_cast<size_t>(Mid)].Name, S);
    if (C < 0) {
      Lo = Mid + 1;
    } else {
      Hi = Mid - 1;
      if (C == 0) {
        Found = true;
        // Unless duplicates are accepted, Lo = Mid with Hi = Mid - 1 ends the search at this
        // match. With dupAccept the search goes on to the left: for a, b, b, b, c and the name b
        // it tries 2, 0, 1 and returns 1, the first b.
        if (FDuplicates != dupAccept) Lo = Mid;
      }
    }
  }
  // Without a match this is the position where the name has to be inserted to keep the order; it
  // equals Count() when the name belongs at the end.
  Index = Lo;
  return Found;
}

void TpulStringVariantList::SortItems() {
  if (FItems.size() < 2) return;
  std::vector<void*> Order(FItems.size());
  // Sorts pointers to the items, not the items themselves. FItems must not be resized until they
  // have been moved out below, or the pointers would dangle.
  for (size_t I = 0; I < FItems.size(); ++I) Order[I] = &FItems[I];
  ::SortItems(Order.data(), static_cast<int32_t>(Order.size()), [this](void* A, void* B) {
    return CompareNames(static_cast<TItem*>(A)->Name, static_cast<TItem*>(B)->Name);
  });
  std::vector<TItem> Sorted;
  Sorted.reserve(FItems.size());
  for (void* P : Order) Sorted.push_back(std::move(*static_cast<TItem*>(P)));
  FItems = std::move(Sorted);
  Changed();
}

void TpulStringVariantList::Sort() {
  if (!FSorted) SortItems();
}

void TpulStringVariantList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // The items are put in order before the flag is set, because a set flag promises Find an ordered
  // list. Switching it off leaves the order as it is.
  if (Value) SortItems();
  FSorted = Value;
}

void TpulStringVariantList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  // The flag is changed first because CompareNames reads it. A sorted list must then be put in the
  // new order, or the binary search would follow the old one.
  if (FSorted) SortItems();
}

void TpulStringVariantList::Changed() {
  if (FUpdateCount > 0) {
    // During an update the change is only remembered, so many edits lead to one event when the
    // outermost update ends.
    FChangedInUpdate = true;
    return;
  }
  if (OnChange) OnChange(this);
}

void TpulStringVariantList::EndUpdate() {
  // A call without a matching BeginUpdate is ignored, so the counter cannot go below zero. The
  // flag is cleared before the handler runs, so an update opened inside the handler starts without
  // an old change pending.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedInUpdate) {
    FChangedInUpdate = false;
    if (OnChange) OnChange(this);
  }
}

const std::string& TpulStringVariantList::Strings(int32_t Index) const {
  CheckIndex(Index);
  return FItems[static_cast<size_t>(Index)].Name;
}

void TpulStringVariantList::SetStrings(int32_t Index, const std::string& S) {
  // A new name could belong elsewhere in the order, so a sorted list refuses to have one written
  // in place.
  CheckNotSorted();
  CheckIndex(Index);
  FItems[static_cast<size_t>(Index)].Name = S;
  Changed();
}

int32_t TpulStringVariantList::IndexOf(const std::string& S) const {
  if (FSorted) {
    int32_t I;
    return Find(S, I) ? I : -1;
  }
  for (size_t I = 0; I < FItems.size(); ++I)
    if (CompareNames(FItems[I].Name, S) == 0) return static_cast<int32_t>(I);
  return -1;
}

int32_t TpulStringVariantList::Add(const std::string& S) {
  // An unsorted list appends at the end and does not look for duplicates. In a sorted list Find
  // replaces this with the insertion position, or with the position of an equal name.
  int32_t I = Count();
  if (FSorted && Find(S, I)) {
    if (FDuplicates == dupIgnore) return I;
    if (FDuplicates == dupError) throw EStringListError(SDuplicateString);
  }
  FItems.insert(FItems.begin() + I, TItem{S, nullptr});
  Changed();
  return I;
}

void TpulStringVariantList::Insert(int32_t Index, const std::string& S) {
  CheckNotSorted();
  // Index equal to Count() is allowed and appends; CheckIndex is called here only to raise for
  // positions outside that range.
  if (Index < 0 || Index > Count()) CheckIndex(Index);
  FItems.insert(FItems.begin() + Index, TItem{S, nullptr});
  Changed();
}

int32_t TpulStringVariantList::AddValue(const std::string& Name, const Variant& Value) {
  // With dupIgnore in a sorted list Add returns the item already there, so SetValue then replaces
  // that item's value.
  const int32_t I = Add(Name);
  SetValue(I, Value);
  return I;
}

Variant TpulStringVariantList::GetValue(int32_t Index) const {
  CheckIndex(Index);
  const auto& V = FItems[static_cast<size_t>(Index)].Value;
  // An item without a stored value reads as an empty Variant; otherwise the caller gets a copy.
  return V ? *V : Variant();
}

void TpulStringVariantList::SetValue(int32_t Index, const Variant& Value) {
  CheckIndex(Index);
  auto& Slot = FItems[static_cast<size_t>(Index)].Value;
  Slot.reset();
  if (Value.VarType() == varEmpty) return;
  // Stores the resolved value, so the item does not depend on a variable the caller passed by
  // reference.
  Slot = std::make_unique<Variant>(Value.Resolved());
  Changed();
}

void TpulStringVariantList::AddStrings(const TpulStringVariantList& Source) {
  BeginUpdate();
  try {
    // Wrapped in one update, so the whole run raises at most one event. If an item fails, the
    // update is still closed and the items added before it remain.
    for (int32_t I = 0; I < Source.Count(); ++I) AddValue(Source.Strings(I), Source.GetValue(I));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TpulStringVariantList::Delete(int32_t Index) {
  CheckIndex(Index);
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void TpulStringVariantList::Clear() {
  // Clearing an empty list changes nothing, so no event is raised.
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

void TpulStringVariantList::Move(int32_t CurIndex, int32_t NewIndex) {
  // Equal indexes return before any check, so this call is accepted for a sorted list too.
  if (CurIndex == NewIndex) return;
  CheckNotSorted();
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  TItem Item = std::move(FItems[static_cast<size_t>(CurIndex)]);
  FItems.erase(FItems.begin() + CurIndex);
  // NewIndex is the item's final position, counted after its removal: moving 0 to 2 in A, B, C, D
  // leaves B, C, D and then gives B, C, A, D.
  FItems.insert(FItems.begin() + NewIndex, std::move(Item));
  Changed();
}
