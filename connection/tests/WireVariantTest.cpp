/*
 * Pins the wire form of variants and of remote dispatch calls to exact bytes. Literal byte lists
 * check the writer and the reader against the same layout, and round trips cover nested arrays and
 * a call that goes from request through execution and answer to result. Malformed buffers must end
 * in EInterpreterError, while errors raised by a call target must travel inside the answer and be
 * thrown again where it is decoded. The targets are small dispatch classes invoked in the same
 * process.
 */
#include <gtest/gtest.h>

#include "connection/rotWireVariant.h"

namespace {

std::vector<uint8_t> Encode(const Variant& V) {
  TrotWireWriter w;
  w.WriteVariant(V);
  return w.Data();
}

// Also fails the test when bytes are left over, so a reader that stops short of the end is caught
// even if the value is right.
Variant Decode(const std::vector<uint8_t>& Bytes) {
  TrotWireReader r(Bytes.data(), Bytes.size());
  Variant v = r.ReadVariant();
  EXPECT_EQ(r.Remaining(), 0u);
  return v;
}

} // namespace

TEST(WireVariant, ExactBytes) {
  // A four-byte type code, low byte first, precedes each value. Short -2 follows as FE FF, text as
  // a character count and two bytes per character, and Currency with raw value 10000 (0x2710) as
  // 10 27 and six zero bytes.
  struct Case {
    Variant Value;
    std::vector<uint8_t> Bytes;
  } cases[] = {
      {Variant(), {0, 0, 0, 0}},
      {Variant::Null(), {1, 0, 0, 0}},
      {Variant(7), {3, 0, 0, 0, 7, 0, 0, 0}},
      {Variant(short(-2)), {2, 0, 0, 0, 0xFE, 0xFF}},
      {Variant(true), {11, 0, 0, 0, 0xFF, 0xFF}},
      {Variant(u"Ab"), {8, 0, 0, 0, 2, 0, 0, 0, 'A', 0, 'b', 0}},
      {Variant("Я"), {8, 0, 0, 0, 1, 0, 0, 0, 0x2F, 0x04}}, // single-byte text travels wide
      {Variant(static_cast<unsigned char>(5)), {17, 0, 0, 0, 5}},
      {Variant(Currency::FromRaw(10000)), {6, 0, 0, 0, 0x10, 0x27, 0, 0, 0, 0, 0, 0}},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Encode(c.Value), c.Bytes);
    Variant back = Decode(c.Bytes);
    // A varString value is expected back as varOleStr, so the equality check below is waived for
    // that case.
    EXPECT_EQ(back.VarType(), c.Value.VarType() == varString ? varOleStr : c.Value.VarType());
    EXPECT_TRUE(back == c.Value || c.Value.VarType() == varString);
  }
}

TEST(WireVariant, Arrays) {
  // A byte array: code, dims, low, high, byte count, raw bytes.
  Variant bytes = VarArrayCreate({0, 2}, varByte);
  for (int i = 0; i < 3; ++i) VarArrayPut(bytes, Variant(static_cast<unsigned char>(10 + i)), {i});
  // 0x2011 is varArray | varByte. Five four-byte numbers make 20 bytes, then the elements follow
  // at one byte each without type codes, 23 bytes in total.
  std::vector<uint8_t> expected = {0x11, 0x20, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 10, 11, 12};
  EXPECT_EQ(Encode(bytes), expected);
  Variant back = Decode(expected);
  EXPECT_EQ(back.VarType(), varArray | varByte);
  EXPECT_EQ(VarArrayGet(back, {2}).AsInteger(), 12);

  // A variant array nesting a named-value-like pair and a two-dimensional array.
  Variant grid = VarArrayCreate({0, 1, 1, 2}, varVariant);
  VarArrayPut(grid, Variant(1), {0, 1});
  VarArrayPut(grid, Variant(2), {0, 2});
  VarArrayPut(grid, Variant(3), {1, 1});
  VarArrayPut(grid, Variant(4), {1, 2});
  Variant list = VarArrayOf({VarArrayOf({bytes, Variant(u"x")}), grid, Variant::Null()});
  auto wire = Encode(list);
  Variant round = Decode(wire);
  ASSERT_EQ(VarArrayDimCount(round), 1);
  Variant g = VarArrayGet(round, {1});
  EXPECT_EQ(VarArrayDimCount(g), 2);
  EXPECT_EQ(VarArrayGet(g, {1, 2}).AsInteger(), 4);
  EXPECT_EQ(VarArrayGet(g, {0, 2}).AsInteger(), 2);
  EXPECT_TRUE(VarArrayGet(round, {2}).IsNull());
  // Elements of a variant array go with the last index running fastest.
  auto gw = Encode(grid);
  // code, dims, lows(2), highs(2) = 24 bytes, then [0,1]=1, [0,2]=2, [1,1]=3 ...
  EXPECT_EQ(gw[24 + 4], 1);
  // Each integer element takes eight bytes, four of code and four of value, so the value of
  // element n sits at 24 + 8n + 4: offsets 28, 36 and 44.
  EXPECT_EQ(gw[24 + 12], 2);
  EXPECT_EQ(gw[24 + 20], 3);
  // Empty array.
  Variant none = VarArrayCreate({0, -1}, varVariant);
  // Bounds 0 and -1 give -1 - 0 + 1 = 0 elements; a high bound one below the low one is how an
  // empty array is written.
  EXPECT_EQ(VarArrayElementCount(Decode(Encode(none))), 0u);
}

TEST(WireVariant, RefusesUnsupportedAndMalformed) {
  try {
    Encode(Variant(std::shared_ptr<IInterface>(std::make_shared<IInterface>())));
    FAIL();
  } catch (const EInterpreterError& e) {
    EXPECT_STREQ(e.what(), "Неподдерживаемый вариантный тип: 000D");
  }
  // These buffers are cut short, carry a type code that is refused, or describe impossible sizes.
  // The two-dimensional one claims 65536 * 65536 elements, which is 2^32 and wraps to 0 in 32
  // bits, so a count kept in 32 bits would take it for an empty array.
  std::vector<std::vector<uint8_t>> bad = {
      {},
      {3, 0, 0},
      {3, 0, 0, 0, 1},
      {12, 0, 0, 0},
      {0x34, 0x12, 0, 0},
      {8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0},
      {8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
      {0x11, 0x20, 0, 0, 0, 0, 0, 0},                                                // no dimensions
      {0x11, 0x20, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}, // huge, no data
      {0x11, 0x20, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 1, 2},       // count mismatch
      {0x0C, 0x20, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0},
      {0x0C, 0x20, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0}, // high below low - 1
      {0x09, 0, 0, 0, 1, 0, 0, 0},                            // dispatch without an object table
  };
  for (auto& b : bad) {
    TrotWireReader r(b.data(), b.size());
    EXPECT_THROW(r.ReadVariant(), EInterpreterError) << b.size();
  }
}

namespace {
// Offers one id per kind of answer: 1 returns a value and fills an argument, 2 raises an
// application error with a code, and other ids raise a system error.
class TAdder : public IrotDispatch {
public:
  Variant Invoke(int32_t DispID, std::vector<Variant>& Args, const std::vector<bool>& ByRef) override {
    if (DispID == 1) {
      // (a, b, out sum) -> a - b; sum by reference
      EXPECT_TRUE(ByRef[2]);
      Args[2] = Variant(Args[0].AsInteger() + Args[1].AsInteger());
      return Variant(Args[0].AsInteger() - Args[1].AsInteger());
    }
    if (DispID == 2) throw EOleException("Сбой на сервере", 77);
    throw EOleSysError("not found", DISP_E_MEMBERNOTFOUND);
  }
};
} // namespace

TEST(WireVariant, RemoteInvokeRoundTrip) {
  TAdder target;
  TrotInvokeRequest req;
  req.DispID = 1;
  req.Args = {Variant(10), Variant(3), Variant()};
  req.ByRef = {false, false, true};
  auto wire = EncodeInvokeRequest(req, nullptr);
  // Dispatch id, locale, flags, wanted, counts: each a variant.
  EXPECT_EQ(std::vector<uint8_t>(wire.begin(), wire.begin() + 8), (std::vector<uint8_t>{3, 0, 0, 0, 1, 0, 0, 0}));
  TrotWireReader r(wire.data(), wire.size());
  auto decoded = DecodeInvokeRequest(r);
  EXPECT_EQ(decoded.ByRef, req.ByRef);
  EXPECT_EQ(decoded.Args[0].AsInteger(), 10);
  auto answer = ExecuteInvokeRequest(target, decoded, nullptr);
  TrotWireReader ar(answer.data(), answer.size());
  std::vector<Variant> args = req.Args;
  Variant result = DecodeInvokeAnswer(ar, args, req.ByRef, true);
  EXPECT_EQ(result.AsInteger(), 7);
  EXPECT_EQ(args[2].AsInteger(), 13);

  // The target throws for both ids, yet ExecuteInvokeRequest still returns bytes; the exception
  // reappears with its class and code in DecodeInvokeAnswer.
  for (int id : {2, 9}) {
    req.DispID = id;
    auto w2 = EncodeInvokeRequest(req, nullptr);
    TrotWireReader r2(w2.data(), w2.size());
    auto d2 = DecodeInvokeRequest(r2);
    auto a2 = ExecuteInvokeRequest(target, d2, nullptr);
    TrotWireReader ar2(a2.data(), a2.size());
    if (id == 2) {
      try {
        DecodeInvokeAnswer(ar2, args, req.ByRef, true);
        FAIL();
      } catch (const EOleException& e) {
        EXPECT_STREQ(e.what(), "Сбой на сервере");
        EXPECT_EQ(e.ErrorCode(), 77);
      }
    } else {
      try {
        DecodeInvokeAnswer(ar2, args, req.ByRef, true);
        FAIL();
      } catch (const EOleSysError& e) {
        EXPECT_EQ(e.ErrorCode(), DISP_E_MEMBERNOTFOUND);
      }
    }
  }
}

// The answer's exact layout: by-reference values in stored order (the last argument first), then
// the result; named arguments are refused with their own code; nothing may follow an answer.
TEST(WireVariant, AnswerLayoutNamedArgumentsAndTrailingBytes) {
  class TTwoOut : public IrotDispatch {
  public:
    Variant Invoke(int32_t, std::vector<Variant>& Args, const std::vector<bool>&) override {
      Args[0] = Variant(1);
      Args[2] = Variant(2);
      return Variant(3);
    }
  } target;
  TrotInvokeRequest req;
  req.DispID = 5;
  req.Args = {Variant(), Variant(9), Variant()};
  req.ByRef = {true, false, true};
  auto answer = ExecuteInvokeRequest(target, req, nullptr);
  TrotWireWriter expected;
  expected.WriteVariant(Variant(0));
  expected.WriteVariant(Variant(2)); // the third argument comes first
  expected.WriteVariant(Variant(1));
  expected.WriteVariant(Variant(3));
  EXPECT_EQ(answer, expected.Data());

  // The arguments start empty: had the decoder stored values before finding the extra byte,
  // args[0] would hold 1.
  std::vector<Variant> args(3);
  auto longer = answer;
  longer.push_back(0);
  TrotWireReader trailing(longer.data(), longer.size());
  EXPECT_THROW(DecodeInvokeAnswer(trailing, args, req.ByRef, true), EInterpreterError);
  EXPECT_TRUE(args[0].IsEmpty()); // a refused answer leaves the arguments as they were

  req.NamedIDs = {1};
  auto refused = ExecuteInvokeRequest(target, req, nullptr);
  TrotWireReader r(refused.data(), refused.size());
  try {
    DecodeInvokeAnswer(r, args, req.ByRef, true);
    FAIL();
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode(), DISP_E_NONAMEDARGS);
  }
}
