/*
 * Checks the Variant type itself: which kind each C++ value gets, how values convert, print and
 * compare, and how arrays are addressed, resized and locked. A last test covers the day numbers
 * that date variants hold. Conversions to and from text depend on global format settings, so the
 * tests that change them hold a FormatGuard.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Variant.h"
#include "runtime/pulFormat.h"

namespace {

// Copies both sets of settings when created and puts them back in its destructor, so they are
// restored even if the test leaves early.
struct FormatGuard {
  TFormatSettings Saved = FormatSettings();
  TFormatSettings SavedThread = ThreadLocaleFormatSettings();
  ~FormatGuard() {
    FormatSettings() = Saved;
    ThreadLocaleFormatSettings() = SavedThread;
  }
};

TEST(Variant, ScalarsAreSmallAndKeepTheirKinds) {
  // Fails if a new member makes the type grow beyond 16 bytes.
  EXPECT_LE(sizeof(Variant), 16u);
  struct Case {
    Variant V;
    TVarType Type;
  };
  // The kind follows the static C++ type, not the number: 5 appears as eight different integer
  // kinds. Null interface pointers keep their interface kind and do not turn into varNull.
  const Case Cases[] = {
      {Variant(), varEmpty},
      {Variant::Null(), varNull},
      {Variant(5), varInteger},
      {Variant(short(5)), varSmallint},
      {Variant(static_cast<signed char>(5)), varShortInt},
      {Variant(static_cast<unsigned char>(5)), varByte},
      {Variant(static_cast<unsigned short>(5)), varWord},
      {Variant(5u), varLongWord},
      {Variant(int64_t(5)), varInt64},
      {Variant(5LL), varInt64},
      {Variant(uint64_t(5)), varUInt64},
      {Variant(1.5f), varSingle},
      {Variant(1.5), varDouble},
      {Variant(TDateTime(45000.5)), varDate},
      {Variant(Currency::FromRaw(15000)), varCurrency},
      {Variant(true), varBoolean},
      {Variant("текст"), varString},
      {Variant(std::string("x")), varString},
      {Variant(u"текст"), varOleStr},
      {Variant::FromError(5), varError},
      {Variant(std::shared_ptr<IInterface>()), varUnknown},
      {Variant(std::shared_ptr<IDispatch>()), varDispatch},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.V.VarType(), C.Type) << VarTypeAsText(C.Type);
}

TEST(Variant, AnsiStringsHoldWindows1251Bytes) {
  Variant S = "Ёж";
  // The source text is UTF-8 but is stored with one byte per character: Ё is A8 and ж is E6.
  EXPECT_EQ(S.RawAnsi(), std::string("\xA8\xE6"));
  EXPECT_EQ(S.AsString(), "Ёж");
  EXPECT_EQ(S.AsWideString(), u"Ёж");
  // Any bytes survive.
  std::string AllBytes;
  // Includes the zero byte and 0x98, which Windows-1251 leaves unassigned; both must come back
  // from the trip through UTF-16.
  for (int I = 0; I < 256; ++I) AllBytes += static_cast<char>(I);
  Variant B = Variant::FromAnsi(AllBytes);
  EXPECT_EQ(VarAsType(VarAsType(B, varOleStr), varString).RawAnsi(), AllBytes);
}

TEST(Variant, CopiesAreValues) {
  Variant A = VarArrayCreate({0, 2}, varByte);
  A.PutElement(0, 7);
  Variant B = A;
  // Writing to the copy must leave A alone, whether or not the two shared storage until now.
  B.PutElement(0, 9);
  EXPECT_EQ(A.GetElement(0).AsInteger(), 7);
  EXPECT_EQ(B.GetElement(0).AsInteger(), 9);
  Variant S = "a";
  Variant T = S;
  T = "b";
  EXPECT_EQ(S.AsString(), "a");
}

TEST(Variant, ReferencesAreTheReferredVariant) {
  Variant Target = "";
  Variant R = Variant::ByRef(Target);
  EXPECT_EQ(R.VarType(), varVariant | varByRef);
  EXPECT_EQ(R.Deref().VarType(), varString);
  // The reference reads its target at each use, so it follows a change of both value and kind. The
  // target must outlive it.
  Target = 42;
  EXPECT_EQ(R.AsInteger(), 42);
  int32_t Plain = 17;
  // The type given here must match the pointed-to variable, since the pointer itself carries none.
  // Resolved returns a plain value without the by-reference flag.
  Variant Typed = Variant::ByRefTo(varInteger, &Plain);
  EXPECT_EQ(Typed.AsInteger(), 17);
  EXPECT_EQ(Typed.Resolved().VarType(), varInteger);
}

TEST(VariantConversion, ByKind) {
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // ties to even
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  EXPECT_EQ(Variant(-2.5).AsInteger(), -2);
  // A boolean true converts to -1, but the text "True" converts to 1.
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  EXPECT_EQ(Variant("True").AsInteger(), 1);
  EXPECT_EQ(Variant("false").AsInt64(), 0);
  // Currency counts ten-thousandths: 25000 is 2.5 and 35000 is 3.5, and ties go to the even
  // number, giving 2 and 4.
  EXPECT_EQ(Variant(Currency::FromRaw(25000)).AsInteger(), 2);
  EXPECT_EQ(Variant(Currency::FromRaw(35000)).AsInteger(), 4);
  EXPECT_EQ(Variant(true).AsCurrency().Value, -10000);
  EXPECT_EQ(Variant(7).AsCurrency().Value, 70000);
  // 1.23456 * 10000 = 12345.6, which rounds to 12346.
  EXPECT_EQ(Variant(1.23456).AsCurrency().Value, 12346);
  // A dollar sign introduces hexadecimal text.
  EXPECT_EQ(Variant("$FF").AsInteger(), 255);
  EXPECT_EQ(Variant("  -12").AsInteger(), -12);
  EXPECT_EQ(Variant(int64_t(1) << 40).AsInt64(), int64_t(1) << 40);
  EXPECT_EQ(Variant("1099511627776").AsInt64(), int64_t(1) << 40);
  EXPECT_TRUE(Variant("1").AsBoolean());
  EXPECT_TRUE(Variant("TRUE").AsBoolean());
  EXPECT_FALSE(Variant(0.0).AsBoolean());
  // Text that is a plain number is taken as a day number.
  EXPECT_DOUBLE_EQ(Variant("45000").AsDateTime(), 45000.0);
  EXPECT_DOUBLE_EQ(Variant(5).AsDateTime(), 5.0);
}

TEST(VariantConversion, EmptyGivesZeroFalseAndEmptyText) {
  // Empty converts quietly to a zero value, whereas Null raises in the next test.
  Variant E;
  EXPECT_EQ(E.AsInteger(), 0);
  EXPECT_EQ(E.AsInt64(), 0);
  EXPECT_FALSE(E.AsBoolean());
  EXPECT_EQ(E.AsDouble(), 0.0);
  EXPECT_EQ(E.AsDateTime(), 0.0);
  EXPECT_EQ(E.AsCurrency().Value, 0);
  EXPECT_EQ(E.AsString(), "");
  EXPECT_EQ(E.AsWideString(), u"");
}

TEST(VariantConversion, FailuresRaiseWithTheirTexts) {
  const Variant Null = Variant::Null();
  for (auto* Target : {"Integer", "Double", "String"}) {
    try {
      if (std::string(Target) == "Integer") (void)Null.AsInteger();
      else if (std::string(Target) == "Double") (void)Null.AsDouble();
      else (void)Null.AsString();
      FAIL() << Target;
    } catch (const EVariantTypeCastError& E) {
      EXPECT_EQ(E.Message(), std::string("Не могу преобразовать вариант типа (Null) в тип (") + Target + ")");
    }
  }
  try {
    (void)Variant("abc").AsInteger();
    FAIL();
  } catch (const EVariantTypeCastError& E) {
    // AsInteger also takes the words true and false, and for text that is neither a number nor one
    // of these the message names Boolean as the target.
    EXPECT_EQ(E.Message(), "Не могу преобразовать вариант типа (String) в тип (Boolean)");
  }
  try {
    (void)Variant(u"abc").AsDouble();
    FAIL();
  } catch (const EVariantTypeCastError& E) {
    EXPECT_EQ(E.Message(), "Не могу преобразовать вариант типа (OleStr) в тип (Double)");
  }
  // The value is above 2147483647, the largest Integer. A number that does not fit raises the
  // overflow error, not the cast error.
  try {
    (void)Variant(3000000000u).AsInteger();
    FAIL();
  } catch (const EVariantOverflowError& E) {
    EXPECT_EQ(E.Message(), "Переполнение при преобразовании варианта типа (LongWord) в тип (Integer)");
  }
  EXPECT_THROW((void)Variant(1e300).AsCurrency(), EVariantOverflowError);
  // 1e10 days lies far beyond the year 9999, which ends near day 2958465.
  EXPECT_THROW((void)Variant(1e10).AsDateTime(), EVariantOverflowError);
  // VarToStr accepts Null, unlike AsString.
  EXPECT_EQ(VarToStr(Null), "");
}

TEST(VariantConversion, OwnFormatSettingsFirstThenTheLocale) {
  FormatGuard Guard;
  FormatSettings().DecimalSeparator = ',';
  ThreadLocaleFormatSettings().DecimalSeparator = '.';
  // FormatSettings is tried first and accepts the comma; "1.5" fails there and is read with the
  // thread's settings. Writing follows FormatSettings, as the change of its separator further down
  // shows.
  EXPECT_DOUBLE_EQ(Variant("1,5").AsDouble(), 1.5);
  EXPECT_DOUBLE_EQ(Variant("1.5").AsDouble(), 1.5);
  EXPECT_EQ(Variant("12,5").AsCurrency().Value, 125000);
  EXPECT_EQ(Variant(1.5).AsString(), "1,5");
  FormatSettings().DecimalSeparator = '.';
  EXPECT_EQ(Variant(1.5).AsString(), "1.5");
}

TEST(VariantConversion, TextForms) {
  FormatGuard Guard;
  FormatSettings() = TFormatSettings::Russian();
  struct Case {
    Variant V;
    const char* Text;
  };
  // A Single prints with its own precision, so 0.1f is 0,1 without stray digits. Currency drops
  // trailing zeros, and a date at midnight prints without a time.
  const Case Cases[] = {
      {Variant(-12), "-12"},
      {Variant(0.1), "0,1"},
      {Variant(1e20), "1E20"},
      {Variant(1.5e-7), "1,5E-7"},
      {Variant(0.1f), "0,1"},
      {Variant(Currency::FromRaw(12345)), "1,2345"},
      {Variant(Currency::FromRaw(-10000)), "-1"},
      {Variant(true), "True"},
      {Variant(false), "False"},
      {Variant(EncodeDate(2024, 3, 5)), "05.03.2024"},
      {Variant(TDateTime(EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 0))), "05.03.2024 07:08:09"},
      {Variant(u"wide"), "wide"},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.V.AsString(), C.Text);
  EXPECT_DOUBLE_EQ(Variant("05.03.2024 07:08:09").AsDateTime(),
                   EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 0));
}

TEST(VariantArray, BoundsElementsAndRedim) {
  // Bounds come in low and high pairs: the first dimension runs from 1 to 2, the second from 1 to
  // 3.
  Variant A = VarArrayCreate({1, 2, 1, 3}, varInteger);
  EXPECT_EQ(A.VarType(), varArray | varInteger);
  EXPECT_EQ(VarArrayDimCount(A), 2);
  EXPECT_EQ(VarArrayLowBound(A, 2), 1);
  EXPECT_EQ(VarArrayHighBound(A, 2), 3);
  // The text is converted to the element type on storing. Element (2, 1) sits at offset (2 - 1) +
  // (1 - 1) * 2 = 1.
  A.PutElement({2, 1}, "12");
  EXPECT_EQ(A.GetElement({2, 1}).AsInteger(), 12);
  // The first dimension varies fastest in memory.
  EXPECT_EQ(static_cast<const int32_t*>(VarArrayData(A))[1], 12);
  EXPECT_THROW(A.GetElement({3, 1}), EVariantBadIndexError);
  EXPECT_THROW(A.PutElement({1, 1}, "x"), EVariantTypeCastError);
  // Changes the upper bound of the last dimension. That one varies slowest, so the existing
  // elements keep their offsets.
  VarArrayRedim(A, 4);
  EXPECT_EQ(VarArrayHighBound(A, 2), 4);
  EXPECT_EQ(A.GetElement({2, 1}).AsInteger(), 12);

  Variant L = VarArrayOf({1, "a", Variant::Null()});
  EXPECT_EQ(L.VarType(), varArray | varVariant);
  EXPECT_EQ(L.GetElement(1).AsString(), "a");
  EXPECT_TRUE(L.GetElement(2).IsNull());

  // A high bound one below the low bound makes an empty array; anything lower is refused.
  Variant Empty = VarArrayCreate({0, -1}, varByte);
  EXPECT_EQ(VarArrayHighBound(Empty, 1), -1);
  EXPECT_EQ(VarArrayElementCount(Empty), 0u);
  EXPECT_THROW(VarArrayCreate({0, -2}, varByte), EVariantInvalidArgError);
  EXPECT_THROW(VarArrayLowBound(Variant(5), 1), EVariantInvalidArgError);
}

TEST(VariantArray, LockGivesTheBytesAndBlocksResizing) {
  Variant A = VarArrayCreate({0, 3}, varByte);
  {
    // The lock lasts until the end of this block, and the same Redim succeeds once the guard is
    // gone.
    TVarArrayLockGuard Lock(A);
    Lock.Bytes()[2] = 0xAB;
    EXPECT_THROW(VarArrayRedim(A, 10), EVariantArrayLockedError);
  }
  EXPECT_EQ(A.GetElement(2).AsInteger(), 0xAB);
  VarArrayRedim(A, 10);
}

TEST(VariantCompare, EqualityAndOrder) {
  EXPECT_TRUE(Variant(1) == Variant(1.0));
  EXPECT_TRUE(Variant("1") == Variant(1));
  EXPECT_TRUE(Variant("abc") == Variant(u"abc"));
  EXPECT_FALSE(Variant("abc") == Variant("abd"));
  EXPECT_TRUE(Variant::Null() == Variant::Null());
  // Null equals only Null here, while Empty compares equal to zero.
  EXPECT_FALSE(Variant::Null() == Variant());
  EXPECT_TRUE(Variant() == Variant(0));
  EXPECT_TRUE(Variant(Currency::FromInt(2)) == Variant(2));
  EXPECT_LT(VarCompareValue(Variant("а"), Variant("я")), 0);
  EXPECT_LT(VarCompareValue(Variant::Null(), Variant(-5)), 0);
  EXPECT_TRUE(VarArrayOf({1, 2}) == VarArrayOf({1, 2}));
  EXPECT_FALSE(VarArrayOf({1, 2}) == VarArrayOf({1, 3}));
  // Text that is no number makes the comparison with a number raise instead of giving false.
  EXPECT_THROW((void)(Variant("abc") == Variant(1)), EVariantTypeCastError);
}

TEST(DateTime, CalendarAndNoDate) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(1, 1, 1), MinDateTime);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
  int Y, M, D;
  // The whole part gives the day, one before 1899-12-30. The fraction counts forward even for
  // negative values: 0.25 is 06:00.
  DecodeDate(TDateTime(-1.25), Y, M, D);
  EXPECT_EQ(Y * 10000 + M * 100 + D, 18991229);
  int H, Mi, S, Ms;
  DecodeTime(TDateTime(-1.25), H, Mi, S, Ms);
  EXPECT_EQ(H, 6);
  // Lies below the day number of 0001-01-01, -693593, so it cannot collide with a real date.
  EXPECT_EQ(NoDate, -700000.0);
  EXPECT_EQ(FormatDateTime("yyyymmddhhnnsszzz", EncodeDate(2024, 2, 29) + EncodeTime(23, 5, 6, 7)),
            "20240229230506007");
}

}  // namespace
