// The checked keys of a check tree and their byte form: count first, keys ascending, each once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/select/garCheckedKeyValues.h"
#include "runtime/pulSerialize.h"
#include "runtime/pulVariants.h"

namespace {
std::vector<uint8_t> BytesOf(const Variant& V) {
  const std::string_view B = VarByteArrayBytes(V);
  return std::vector<uint8_t>(B.begin(), B.end());
}
}  // namespace

TEST(CheckedKeys, KeysAreAscendingOnceWhateverTheOrderOfTheClicks) {
  TgarCheckedKeyValues K;
  for (int V : {30, 7, 30, 12}) K.Add(Variant(V));
  ASSERT_EQ(K.GetCount(), 3);
  EXPECT_EQ(K.GetValue(0).AsInteger(), 7);
  EXPECT_EQ(K.GetValue(2).AsInteger(), 30);
  EXPECT_TRUE(K.GetValue(3).IsNull());
  EXPECT_EQ(K.IndexOf(Variant(12)), 1);
  EXPECT_EQ(K.IndexOf(Variant(13)), -1);
  K.Delete(7);  // outside: ignored
  K.Delete(0);
  EXPECT_EQ(K.GetCount(), 2);
  // The byte form: count 2, then each key as a 32-bit type tag (3: integer) and its value.
  const std::vector<uint8_t> Expected{2, 0, 0, 0, 3, 0, 0, 0, 12, 0, 0, 0, 3, 0, 0, 0, 30, 0, 0, 0};
  EXPECT_EQ(BytesOf(CheckedKeyValuesToEditValue(K)), Expected);
}

TEST(CheckedKeys, AnEmptySetIsTheCountAloneAndNullReadsAsEmpty) {
  TgarCheckedKeyValues K;
  EXPECT_EQ(BytesOf(CheckedKeyValuesToEditValue(K)), (std::vector<uint8_t>{0, 0, 0, 0}));
  K.Add(Variant(1));
  EditValueToCheckedKeyValues(Variant::Null(), K);
  EXPECT_TRUE(K.IsEmpty());
}

TEST(CheckedKeys, TheValueReadsBackWithItsKeyTypes) {
  TgarCheckedKeyValues K, Back;
  K.Add(Variant(std::string("Гостиница")));
  K.Add(Variant(std::string("Апартаменты")));
  const Variant V = CheckedKeyValuesToEditValue(K);
  EditValueToCheckedKeyValues(V, Back);
  ASSERT_EQ(Back.GetCount(), 2);
  EXPECT_EQ(VarToStr(Back.GetValue(0)), VarToStr(K.GetValue(0)));
  EXPECT_EQ(VarToStr(Back.GetValue(1)), VarToStr(K.GetValue(1)));
  // The size is the count plus the keys' own sizes.
  EXPECT_EQ(int64_t(VarByteArrayBytes(V).size()),
            4 + GetVariantBufferSize(K.GetValue(0)) + GetVariantBufferSize(K.GetValue(1)));
}

TEST(CheckedKeys, ABrokenValueRaisesAndKeepsTheKeys) {
  TgarCheckedKeyValues K;
  K.Add(Variant(5));
  const uint8_t Truncated[] = {2, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0, 3, 0};
  const uint8_t Negative[] = {0xFF, 0xFF, 0xFF, 0xFF};
  // A number beside a text that is no number: keys that cannot be ordered make no list.
  const Variant Number(9), Text(std::string("Гостиница"));
  std::vector<uint8_t> Mixed(size_t(4 + GetVariantBufferSize(Number) + GetVariantBufferSize(Text)));
  TpulWriteCursor C(Mixed.data(), Mixed.size());
  WriteInt32ToBuffer(C, 2);
  WriteVariantToBuffer(C, Number);
  WriteVariantToBuffer(C, Text);
  // A key that is an array of values.
  const Variant Array = VarArrayOf({Variant(1), Variant(2)});
  std::vector<uint8_t> WithArray(size_t(4 + GetVariantBufferSize(Array)));
  TpulWriteCursor A(WithArray.data(), WithArray.size());
  WriteInt32ToBuffer(A, 1);
  WriteVariantToBuffer(A, Array);
  for (const Variant& Bad : {BufferToVarByteArray(Truncated, sizeof Truncated),
                             BufferToVarByteArray(Negative, sizeof Negative), Variant(std::string("1,2")),
                             BufferToVarByteArray(Mixed.data(), Mixed.size()),
                             BufferToVarByteArray(WithArray.data(), WithArray.size())}) {
    EXPECT_THROW(EditValueToCheckedKeyValues(Bad, K), EpulSerializeError);
    ASSERT_EQ(K.GetCount(), 1);
    EXPECT_EQ(K.GetValue(0).AsInteger(), 5);
  }
}
