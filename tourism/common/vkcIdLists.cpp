/*
 * Converts sets of record ids between packed bytes, integer arrays, text and dataset records.
 * PackedIdBytes reduces a variant to raw bytes, UnpackIds and PackIds turn such bytes into
 * integers and back, and the membership and comparison routines work on the unpacked arrays. Text
 * goes through SplitListText, which feeds ParseIdListText and, through it, the two variant forms.
 * Synchronising a frame deletes, adds and applies records through the frames, so a step can be
 * refused; the run then stops and does not undo its earlier steps.
 */
#include "tourism/common/vkcIdLists.h"

#include <algorithm>
#include <memory>
#include <set>

#include "framework/garReferenceLookup.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"

// ---- integer and text arrays ------------------------------------------------------------------

int32_t IndexOfInteger(int32_t Value, const TIntegerArray& Array) {
  auto It = std::find(Array.begin(), Array.end(), Value);
  return It == Array.end() ? -1 : static_cast<int32_t>(It - Array.begin());
}

namespace {

template <class T>
void ResizeBy(std::vector<T>& Array, int32_t Delta) {
  // A zero delta goes on to the shrinking part, where a cut of 0 keeps the size.
  if (Delta > 0) {
    Array.resize(Array.size() + static_cast<size_t>(Delta));
    return;
  }
  // Widened to 64 bits before the negation, because -2147483648 has no positive 32-bit
  // counterpart. Delta -3 on five elements gives a cut of 3 and leaves two.
  const size_t Cut = static_cast<size_t>(-static_cast<int64_t>(Delta));
  // Subtracting a cut larger than the size would wrap the unsigned number, so that case empties
  // the array instead.
  Array.resize(Cut >= Array.size() ? 0 : Array.size() - Cut);
}

}  // namespace

void ResizeIntegerArray(TIntegerArray& Array, int32_t Delta) { ResizeBy(Array, Delta); }

void AddIntegerUnique(int32_t Value, TIntegerArray& Array) {
  if (!ContainsInteger(Value, Array)) Array.push_back(Value);
}

Variant IntegerArrayToBlobVariant(const TIntegerArray& Array) {
  if (Array.empty()) return Variant::Null();
  return IntegerArrayToVarByteArray(Array);
}

int32_t IndexOfWideString(const std::string& Text, const TWideStringArray& Array) {
  const std::u16string Wide = Utf8ToWide(Text);
  auto It = std::find(Array.begin(), Array.end(), Wide);
  return It == Array.end() ? -1 : static_cast<int32_t>(It - Array.begin());
}

void ResizeWideStringArray(TWideStringArray& Array, int32_t Delta) { ResizeBy(Array, Delta); }

void AddWideStringsUnique(const TWideStringArray& Source, TWideStringArray& Target) {
  for (const std::u16string& Text : Source) {
    const std::string Ansi = WideToAnsi(Text);
    // The target is searched afresh for each source text, so repetitions within the source are
    // dropped too. The text appended keeps its wide form; the ANSI form serves the comparison
    // alone.
    const bool Held = std::any_of(Target.begin(), Target.end(),
                                  [&](const std::u16string& T) { return WideToAnsi(T) == Ansi; });
    if (!Held) Target.push_back(Text);
  }
}

namespace {

bool HoldsText(const TStringArray& List, const std::string& Text) {
  return std::any_of(List.begin(), List.end(), [&](const std::string& S) { return AnsiSameText(S, Text); });
}

}  // namespace

void IntersectStringLists(const TStringArray& A, const TStringArray& B, TStringArray& C) {
  // C is cleared before A and B are read, so it must not be the same object as either.
  C.clear();
  if (A.empty() || B.empty()) return;
  for (const std::string& S : A)
    if (HoldsText(B, S)) C.push_back(S);
}

void SubtractStringLists(const TStringArray& A, const TStringArray& B, TStringArray& C) {
  // As in the intersection, C must be a separate object. Repetitions in A are kept, and an empty B
  // copies A whole.
  C.clear();
  for (const std::string& S : A)
    if (!HoldsText(B, S)) C.push_back(S);
}

void VarBytesToStringArray(const Variant& Bytes, TStringArray& Array) {
  Array.clear();
  const std::string Data = PackedIdBytes(Bytes);
  size_t Pos = 0;
  // Pos never passes the size, so the unsigned subtraction cannot wrap. A single leftover byte is
  // ignored, while two or three enter the loop and fail the length check below.
  while (Data.size() - Pos >= 2) {
    if (Data.size() - Pos < 4) throw EReadError(SReadError);
    uint32_t Length = 0;
    // The length is stored lowest byte first: 05 00 00 00 gives 5, and the five bytes after it are
    // the text.
    for (int K = 3; K >= 0; --K) Length = Length << 8 | static_cast<uint8_t>(Data[Pos + static_cast<size_t>(K)]);
    Pos += 4;
    // Compared with the bytes left, not by adding Length to Pos, so a huge length cannot overflow
    // the test.
    if (Length > Data.size() - Pos) throw EReadError(SReadError);
    Array.push_back(AnsiToUtf8(std::string_view(Data).substr(Pos, Length)));
    Pos += Length;
  }
}

// ---- packed id lists ------------------------------------------------------------------------------

std::string PackedIdBytes(const Variant& Value) {
  const Variant& V = Value.Deref();
  if (V.IsEmpty() || V.IsNull()) return std::string();
  if (V.VarType() == varString) return V.RawAnsi();
  if (VarIsArray(V)) return std::string(VarByteArrayBytes(V));
  // Any other value, such as a wide string, is converted to ANSI and the resulting bytes are taken
  // as they are.
  return V.AsAnsiString();
}

TIntegerArray UnpackIds(const Variant& Value) {
  const std::string Bytes = PackedIdBytes(Value);
  // The integer division drops an incomplete tail: 10 bytes give two ids.
  TIntegerArray Ids(Bytes.size() / 4);
  for (size_t I = 0; I < Ids.size(); ++I) {
    // Assembled unsigned so that the shifts stay well defined; the final cast restores negative
    // ids, FF FF FF FF becoming -1.
    uint32_t U = 0;
    for (int K = 3; K >= 0; --K) U = U << 8 | static_cast<uint8_t>(Bytes[I * 4 + static_cast<size_t>(K)]);
    Ids[I] = static_cast<int32_t>(U);
  }
  return Ids;
}

std::string PackIds(const TIntegerArray& Ids) {
  // Four bytes per id, lowest first whatever the machine's own byte order: id 258 is stored as 02
  // 01 00 00.
  std::string Bytes(Ids.size() * 4, '\0');
  for (size_t I = 0; I < Ids.size(); ++I)
    for (int K = 0; K < 4; ++K)
      Bytes[I * 4 + static_cast<size_t>(K)] = static_cast<char>(static_cast<uint32_t>(Ids[I]) >> (8 * K));
  return Bytes;
}

Variant PackedIdsToText(const TIntegerArray& Ids) {
  if (Ids.empty()) return Variant::Null();
  return Variant::FromAnsi(PackIds(Ids));
}

std::string PackIntegerFieldValues(TpulCustomClientDataSet& DataSet, const std::string& FieldName) {
  TIntegerArray Ids;
  const int32_t Count = DataSet.RecordCount();
  // Record numbers start at 1. Repeated values are kept, so the result has one id per record.
  for (int32_t I = 1; I <= Count; ++I) Ids.push_back(VarToIntOrZero(DataSet.GetRecordValues(I, FieldName)));
  return PackIds(Ids);
}

std::string PackChildFrameIntegerFieldValues(TpulCustomDataFrame* Frame, const std::string& FieldName) {
  // A dataset of another kind, or none at all, gives an empty list instead of an error.
  auto* DataSet = dynamic_cast<TpulCustomClientDataSet*>(Frame->GetDataSet());
  if (!DataSet) return std::string();
  return PackIntegerFieldValues(*DataSet, FieldName);
}

bool IsIdInPackedList(int32_t Id, const Variant& Packed) { return ContainsInteger(Id, UnpackIds(Packed)); }

bool IsIdListSubset(const Variant& A, const Variant& B) {
  const TIntegerArray Inner = UnpackIds(A), Outer = UnpackIds(B);
  return std::all_of(Inner.begin(), Inner.end(), [&](int32_t Id) { return ContainsInteger(Id, Outer); });
}

bool SameIdLists(const Variant& A, const Variant& B) {
  const TIntegerArray X = UnpackIds(A), Y = UnpackIds(B);
  // Comparing as sets removes order and repetition: 5, 3, 5 matches 3, 5.
  return std::set<int32_t>(X.begin(), X.end()) == std::set<int32_t>(Y.begin(), Y.end());
}

void GetIdListBlobValue(TpulCustomClientDataSet& DataSet, const std::string& FieldName, bool AllRecords, Variant& Value) {
  // Set first, so an empty dataset or an exception below leaves the caller with Null.
  Value = Variant::Null();
  if (DataSet.IsEmpty()) return;
  TField* Field = DataSet.FindField(FieldName);
  if (!Field)
    throw Exception("Ошибка в функции vkcCommonUtils.GetIdListBlobValue: Указанное поле " + FieldName + " не найдено");
  // A row without a value (an order without a hotel set) counts as 0; only a field of another
  // type is refused.
  const Variant First = Field->Value();
  // A null value has no type of its own to test, so the declared field type decides; otherwise the
  // value itself must be a 32-bit integer.
  const bool IsInteger = First.IsNull() || First.IsEmpty()
                             ? Field->DataType() == ftInteger || Field->DataType() == ftAutoInc
                             : First.VarType() == varInteger;
  if (!IsInteger)
    throw Exception("Ошибка в функции vkcCommonUtils.GetIdListBlobValue: Значение поля " + FieldName +
                    " должно быть типа Integer");
  TIntegerArray Ids;
  if (AllRecords) {
    std::shared_ptr<IDSCursor> Cursor;
    DataSet.CreateCursor(false, Cursor);
    DataSet.ForEachCursorRecord(Cursor.get(), [&](IDSCursor* C) {
      Variant V;
      DataSet.GetCursorFieldValues(C, FieldName, false, nullptr, true, V);
      Ids.push_back(VarToIntOrZero(V));
      // False lets the walk go on to the next row.
      return false;
    });
  } else {
    DataSet.DisableControlsNested(true);
    // The destructor enables the controls again even when a read in the loop throws.
    struct TEnable {
      TpulCustomClientDataSet& D;
      ~TEnable() { D.EnableControlsNested(true); }
    } Enable{DataSet};
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) Ids.push_back(VarToIntOrZero(Field->Value()));
  }
  Value = PackedIdsToText(Ids);
}

namespace {

// Called before each deletion or addition. A root that is already editing is not asked again;
// false means that it refused.
bool MakeRootEditing(TpulCustomDataFrame* Frame) {
  TpulCustomDataFrame* Root = Frame->GetRootFrame();
  return Root->IsEditing() || Root->Edit();
}

}  // namespace

bool SyncFrameRecordsWithIds(const TIntegerArray& Ids, TpulCustomDataFrame* Frame, const std::string& FieldName) {
  TDataSet* DataSet = Frame->GetDataSet();
  TIntegerArray Held;
  // The first pass keeps the records whose id is listed and deletes the rest.
  DataSet->First();
  while (!DataSet->Eof()) {
    const Variant Value = DataSet->FieldByName(FieldName)->Value();
    // The empty test comes before the conversion to 0, so a record without a value is deleted even
    // when 0 is a listed id.
    if (!VarIsEmptyValue(Value) && ContainsInteger(VarToIntOrZero(Value), Ids)) {
      Held.push_back(VarToIntOrZero(Value));
      DataSet->Next();
      continue;
    }
    // There is no Next after a deletion: the following record takes the deleted one's place, and
    // moving on would skip it.
    if (!MakeRootEditing(Frame) || !Frame->Delete()) return false;
  }
  for (int32_t Id : Ids) {
    // The second pass adds what is missing. Held also receives the ids added here, so an id listed
    // twice gets one new record.
    if (ContainsInteger(Id, Held)) continue;
    if (!MakeRootEditing(Frame)) return false;
    TpulCustomDataFrame* Master = Frame->GetMasterFrame();
    // A detail record needs a master record to belong to, so an empty master gets one first.
    if (Master && Master->GetDataSet()->IsEmpty() && !Master->New()) return false;
    if (!Frame->New()) {
      Frame->Cancel();
      return false;
    }
    DataSet->FieldByName(FieldName)->SetAsInteger(Id);
    if (!Frame->Apply()) return false;
    Held.push_back(Id);
  }
  return true;
}

void SyncChildFrameWithIdList(const Variant& Packed, TpulCustomDataFrame* ChildFrame, const std::string& FieldName) {
  // After a refusal the master is not applied, and an edit under way there stays open.
  if (!SyncFrameRecordsWithIds(UnpackIds(Packed), ChildFrame, FieldName)) return;
  TpulCustomDataFrame* Master = ChildFrame->GetMasterFrame();
  if (Master && Master->IsEditing()) Master->Apply();
}

// ---- id lists as text --------------------------------------------------------------------------------

namespace {

// Control characters count as blanks, but NUL does not, because it ends the text. Bytes from 128
// up fail one of the two tests whether char is signed or not.
bool IsBlank(char C) { return C >= 1 && C <= ' '; }

// The items of comma text as the platform's string lists read it.
TStringArray CommaTextItems(const std::string& Text) {
  TStringArray Items;
  size_t P = 0;
  const size_t N = Text.size();
  // Reading past the end gives NUL, so the loops may look one character ahead; a NUL inside the
  // text is told apart by P still being below N.
  auto At = [&](size_t I) { return I < N ? Text[I] : '\0'; };
  while (IsBlank(At(P))) ++P;
  while (P < N) {
    std::string Item;
    // A quoted item runs to the next single quote mark, and a doubled one stands for one mark: "a
    // ""b"", c" is the one item a "b", c. Without a closing mark the item takes the rest of the
    // text.
    if (At(P) == '"') {
      ++P;
      while (P < N) {
        if (At(P) == '"') {
          if (At(P + 1) == '"') {
            Item += '"';
            P += 2;
            continue;
          }
          ++P;
          break;
        }
        Item += Text[P++];
      }
    } else {
      const size_t Start = P;
      while (P < N && !IsBlank(At(P)) && At(P) != '\0' && At(P) != ',') ++P;
      Item = Text.substr(Start, P - Start);
    }
    Items.push_back(Item);
    while (IsBlank(At(P))) ++P;
    if (At(P) == ',') {
      // A comma at the very end adds an empty item: "5," gives 5 and an empty text, which
      // SplitListText then drops.
      if (P + 1 >= N) Items.push_back(std::string());
      do ++P;
      while (IsBlank(At(P)));
    } else if (P < N && At(P) == '\0') {
      break;  // an embedded NUL ends the text, as it would a C string
    }
  }
  return Items;
}

}  // namespace

void SplitListText(const std::string& Text, TStringArray& List, bool UpperCase, bool RemoveDuplicates) {
  List = CommaTextItems(UpperCase ? AnsiUpperCase(Text) : Text);
  // Walks from the end, so that erasing shifts only items already visited.
  for (size_t I = List.size(); I-- > 0;) {
    List[I] = Trim(List[I]);
    if (List[I].empty()) {
      List.erase(List.begin() + static_cast<std::ptrdiff_t>(I));
      continue;
    }
    // The later copies go and the first stays: A, B, A becomes A, B. The comparison is exact, so a
    // and A differ unless upper-casing was asked for.
    if (RemoveDuplicates)
      for (size_t K = List.size(); K-- > I + 1;)
        if (List[K] == List[I]) List.erase(List.begin() + static_cast<std::ptrdiff_t>(K));
  }
}

void ParseIdListText(const std::string& Text, bool Sort, bool RemoveDuplicates, TIntegerArray& Ids) {
  Ids.clear();
  TStringArray Items;
  SplitListText(Text, Items, false, RemoveDuplicates);
  for (std::string& Item : Items) {
    int32_t Id = 0;
    if (!TryStrToInt(Item, Id)) throw EConvertError("'" + Item + "' - неверное целое значение");
    // Rewritten in plain form so that equal numbers become equal texts: 007 and 7 both give 7.
    Item = IntToStr(Id);
  }
  if (Sort) std::sort(Items.begin(), Items.end(), [](const std::string& A, const std::string& B) {
    return AnsiCompareText(A, B) < 0;
  });
  for (size_t I = 0; I < Items.size(); ++I) {
    // Neighbours merge even without RemoveDuplicates: unsorted 7, 7, 3, 7 becomes 7, 3, 7.
    if (I > 0 && Items[I] == Items[I - 1]) continue;
    int32_t Id = 0;
    // The result needs no test, since each item was written from an integer above.
    TryStrToInt(Items[I], Id);
    Ids.push_back(Id);
  }
}

Variant IdListTextToVarArray(const std::string& Text, bool Sort, bool RemoveDuplicates) {
  // A text of blanks alone passes this test and gives an array without elements, whereas
  // IdListTextToBlobVariant gives Null for it.
  if (Text.empty()) return Variant::Null();
  TIntegerArray Ids;
  ParseIdListText(Text, Sort, RemoveDuplicates, Ids);
  return IntegerArrayToVarByteArray(Ids);
}

Variant IdListTextToBlobVariant(const std::string& Text, bool Sort, bool RemoveDuplicates) {
  TIntegerArray Ids;
  ParseIdListText(Text, Sort, RemoveDuplicates, Ids);
  return PackedIdsToText(Ids);
}

std::string FormatIdListNames(TpulCustomClientDataSet& DataSet, const std::string& FieldName,
                              TpulCustomClientDataSet& Reference, bool FullNames) {
  const TIntegerArray Ids = UnpackIds(DataSet.FieldByName(FieldName)->Value());
  const TpulLanguageId Language = VkcCurrentLanguage();
  std::string Text;
  for (size_t I = 0; I < Ids.size() && I < 10; ++I) {
    std::u16string Name;
    if (!FullNames) GetReferenceName(&Reference, Variant(Ids[I]), Language, false, "name_multilanguage", "shortname", Name);
    if (Name.empty())
      GetReferenceDisplayText(&Reference, Variant(Ids[I]), true, "shortname", "externalowned", "name_multilanguage", Name);
    if (I > 0) Text += ", ";
    Text += WideToUtf8(Name);
  }
  // Twelve ids give ten names and the mark; exactly ten give no mark.
  if (Ids.size() > 10) Text += ", \u2026";
  return Text;
}
