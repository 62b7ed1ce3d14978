#include "controls/select/garCheckedKeyValues.h"

#include <vector>

#include "runtime/pulSerialize.h"
#include "runtime/pulVariants.h"

TgarCheckedKeyValues::TgarCheckedKeyValues(QObject* Owner)
    : FOwner(Owner), FKeys(CompareVariants, nullptr, nullptr, dupIgnore, true) {}

void TgarCheckedKeyValues::Add(const Variant& Key) {
  if (IndexOf(Key) < 0) FKeys.Add(Key);
}

void TgarCheckedKeyValues::Delete(int32_t Index) {
  if (Index >= 0 && Index < FKeys.Count()) FKeys.DeleteRange(Index, 1);
}

int32_t TgarCheckedKeyValues::IndexOf(const Variant& Key) const {
  int32_t Index = -1;
  return FKeys.Find(Key, Index) ? Index : -1;
}

Variant TgarCheckedKeyValues::GetValue(int32_t Index) const {
  if (Index < 0 || Index >= FKeys.Count()) return Variant::Null();
  return FKeys.GetValue(Index);
}

Variant CheckedKeyValuesToEditValue(const TgarCheckedKeyValues& Keys) {
  int64_t Size = 4;
  for (int32_t I = 0; I < Keys.GetCount(); ++I) Size += GetVariantBufferSize(Keys.Keys()[I]);
  std::vector<uint8_t> Bytes(static_cast<size_t>(Size));
  TpulWriteCursor C(Bytes.data(), Bytes.size());
  WriteInt32ToBuffer(C, Keys.GetCount());
  for (int32_t I = 0; I < Keys.GetCount(); ++I) WriteVariantToBuffer(C, Keys.Keys()[I]);
  return BufferToVarByteArray(Bytes.data(), Bytes.size());
}

void EditValueToCheckedKeyValues(const Variant& Value, TgarCheckedKeyValues& Keys) {
  if (Value.IsNull() || Value.IsEmpty()) {
    Keys.Clear();
    return;
  }
  if (!VarIsByteArray(Value)) throw EpulSerializeError("Неверный формат списка отмеченных значений");
  const std::string_view Bytes = VarByteArrayBytes(Value);
  TpulReadCursor C(Bytes);
  const int32_t Count = ReadInt32FromBuffer(C);
  if (Count < 0) throw EpulSerializeError("Неверный формат списка отмеченных значений");
  // Read into a set of its own first: a bad value changes nothing.
  TgarCheckedKeyValues Read(Keys.Owner());
  try {
    for (int32_t I = 0; I < Count; ++I) {
      const Variant Key = ReadVariantFromBuffer(C);
      // Keys are single values; an array is none (and an empty one could not be written back).
      if (VarIsArray(Key)) throw EpulSerializeError("Неверный формат списка отмеченных значений");
      Read.Add(Key);
    }
    // What is written of these keys must read back the same: they go in once more in their order.
    // Numbers and dates do not always compare (a number beyond the dates), so keys read in another
    // order could meet a pair that never met, or land elsewhere.
    TgarCheckedKeyValues Again(Keys.Owner());
    for (int32_t I = 0; I < Read.GetCount(); ++I) Again.Add(Read.GetValue(I));
    bool Same = Again.GetCount() == Read.GetCount();
    for (int32_t I = 0; Same && I < Read.GetCount(); ++I) Same = VarCompareValue(Again.GetValue(I), Read.GetValue(I)) == 0;
    if (!Same) throw EpulSerializeError("Неверный формат списка отмеченных значений");
  } catch (const EVariantError&) {
    // Keys that cannot be compared with each other (a number beside a text that is none).
    throw EpulSerializeError("Неверный формат списка отмеченных значений");
  }
  // Taken as read, in their order: nothing is compared again.
  Keys.AssignKeys(Read);
}
