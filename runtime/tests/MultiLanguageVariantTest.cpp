// Multi-language values held in variants: holder kinds, writers, equality and the total order.
#include <gtest/gtest.h>

#include "runtime/pulMultiLanguage.h"
#include "runtime/tests/TestLanguages.h"

namespace {

std::string BytesOf(const Variant& V) {
  std::string b;
  MLVariantBytes(V, b);
  return b;
}
}  // namespace

TEST(MultiLanguageVariant, WritersKeepHolderKind) {
  Variant v = Variant::Null();
  SetMLText(v, RUS, u"Москва");
  ASSERT_EQ(v.VarType(), varString);
  EXPECT_EQ(v.RawAnsi().size(), 20u);
  SetMLText(v, EN, u"Moscow");
  // No German text is stored, so the plain read falls back to a stored one, here the English and
  // not the Russian. With true as third argument only the asked language counts, and the answer is
  // empty.
  EXPECT_EQ(GetMLText(v, LanguageCodeToId("DEU")), u"Moscow");
  EXPECT_EQ(GetMLText(v, LanguageCodeToId("DEU"), true), u"");
  // An empty text removes that language; once the last one is gone the variant is Null rather than
  // a string of no bytes.
  SetMLText(v, RUS, u"");
  SetMLText(v, EN, u"");
  EXPECT_TRUE(v.IsNull());

  Variant empty;  // Empty with an empty text stays Empty
  SetMLText(empty, RUS, u"");
  EXPECT_TRUE(empty.IsEmpty());

  Variant wide;
  MLTextToOleVariant(Variant::FromAnsi(BytesOf([] { Variant t; SetMLText(t, RUS, u"Рим"); return t; }())), wide);
  ASSERT_EQ(wide.VarType(), varOleStr);
  SetMLText(wide, EN, u"Rome");
  EXPECT_EQ(wide.VarType(), varOleStr);  // a wide value stays wide
  EXPECT_EQ(GetMLText(wide, EN), u"Rome");
  EXPECT_EQ(GetMLText(wide, RUS), u"Рим");
}

TEST(MultiLanguageVariant, AppendValueWithSeparator) {
  Variant v, src;
  SetMLText(v, RUS, u"A");
  SetMLText(src, RUS, u"B");
  SetMLText(src, EN, u"C");
  // Texts are joined language by language: RUS exists on both sides and gets the separator, EN is
  // new in v and so arrives without one.
  AppendMLTextValue(v, src, u", ");
  TpulLanguageId id;
  std::u16string t;
  ASSERT_TRUE(GetMLTextByIndex(v, 0, id, t));
  EXPECT_EQ(t, u"A, B");
  ASSERT_TRUE(GetMLTextByIndex(v, 1, id, t));
  EXPECT_EQ(id, EN);
  EXPECT_EQ(t, u"C");
}

TEST(MultiLanguageVariant, SameAndOle) {
  Variant a;
  SetMLText(a, RUS, u"Москва");  // 20 bytes
  Variant w;
  MLTextToOleVariant(a, w);
  // The same 20 bytes packed two to a wide character give 10, and SameMLText sees through the
  // difference in holder.
  EXPECT_EQ(w.RawWide().size(), 10u);
  EXPECT_TRUE(SameMLText(a, w));
  EXPECT_TRUE(SameMLText(Variant::Null(), Variant::Null()));
  EXPECT_TRUE(SameMLText(Variant(), Variant()));
  EXPECT_FALSE(SameMLText(Variant(), Variant::Null()));
  EXPECT_FALSE(SameMLText(Variant::FromAnsi(""), Variant::Null()));
  Variant n = Variant::Null(), copy;
  MLTextToOleVariant(n, copy);
  EXPECT_TRUE(copy.IsNull());
}

TEST(MultiLanguageVariant, WrongHolderRaises) {
  Variant i = 5;
  EXPECT_THROW(GetMLText(i, EN), EVariantBadVarTypeError);
  EXPECT_THROW(SetMLText(i, EN, u"x"), EVariantBadVarTypeError);
  EXPECT_THROW(SameMLText(i, Variant::Null()), EVariantBadVarTypeError);
  // The bad holder is the second operand here: Null ranking below strings must not give an answer
  // before i has been checked.
  EXPECT_THROW(CompareMLText(Variant::Null(), i, EN, false), EVariantBadVarTypeError);
  Variant out;
  EXPECT_THROW(MLTextToOleVariant(i, out), EVariantBadVarTypeError);
  try {
    GetMLText(i, EN);
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Неверный тип варианта");
  }
}

TEST(MultiLanguageVariant, CompareIsATotalOrder) {
  Variant s1, s2;
  SetMLText(s1, EN, u"a");
  SetMLText(s2, EN, u"b");
  // Ascending: Empty, Null, a string of no bytes, "a", "b".
  const std::vector<Variant> ordered = {Variant(), Variant::Null(), Variant::FromAnsi(""), s1, s2};
  // All 25 ordered pairs are tried, so the sign must flip when the operands swap, and the result
  // must be exactly -1, 0 or 1: Null against "a" is i = 1, j = 3 and gives -1.
  for (size_t i = 0; i < ordered.size(); ++i)
    for (size_t j = 0; j < ordered.size(); ++j) {
      const int expect = i < j ? -1 : (i > j ? 1 : 0);
      EXPECT_EQ(CompareMLText(ordered[i], ordered[j], EN, false), expect) << i << " vs " << j;
    }
}
