// The extra values of an order book's save and cancel: the keys in their order, their layouts
// byte for byte, what is left out when it has nothing to say, and the save answer's reader.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "connection/rotInterchange.h"
#include "orders/editor/vkoOrderBookExtraValues.h"

namespace {

// The names come out by position, so comparing the result with a list checks the order of the keys
// and the absence of extra ones, not just their presence.
std::vector<std::string> Keys(const Variant& List) {
  std::vector<std::string> Out;
  for (int32_t I = 0; I < int32_t(VarArrayElementCount(List)); ++I) Out.push_back(NamedValueName(List, I));
  return Out;
}

// Packs each text as a four-byte length in the machine's byte order followed by its bytes, with no
// terminator. "AB12CD" takes 4 + 6 = 10 bytes, and an empty text still takes the four bytes of its
// zero length.
std::string Texts(std::initializer_list<std::string> Items) {
  std::string Out;
  for (const std::string& T : Items) {
    const uint32_t L = uint32_t(T.size());
    Out.append(reinterpret_cast<const char*>(&L), 4);
    Out += T;
  }
  return Out;
}

}  // namespace

// With default values, no callback and empty texts, the keys for invoice operations, transport
// booking and the remote delta are absent altogether, while the ticket keys are sent even with
// nothing to issue.
TEST(SaveExtraValues, APlainSaveSendsTheEmployeeTicketsAndAnnulment) {
  Variant Bag;
  WriteOrderBookSaveValues({}, Variant(7), nullptr, Variant(), "", "", Bag);
  EXPECT_EQ(Keys(Bag), (std::vector<std::string>{odkSaveEmployee, odkSaveTicketIssue, odkSaveTicketDownload, odkSaveAvoidance}));
  EXPECT_EQ(GetNamedValue(Bag, odkSaveEmployee).AsInteger(), 7);
  EXPECT_EQ(GetNamedValue(Bag, odkSaveTicketIssue).AsInteger(), 0);
  const Variant Avoid = GetNamedValue(Bag, odkSaveAvoidance);
  // The annulment value keeps its two elements when there is nothing to say: an empty text and an
  // empty byte array, not a null, so both positions can be read without a check.
  ASSERT_EQ(VarArrayElementCount(Avoid), 2);
  EXPECT_EQ(VarToStr(VarArrayGet(Avoid, {0})), "");
  EXPECT_TRUE(VarIsByteArray(VarArrayGet(Avoid, {1})));
  EXPECT_TRUE(VarByteArrayBytes(VarArrayGet(Avoid, {1})).empty());
}

TEST(SaveExtraValues, KeysKeepTheirOrderWithEveryValueSet) {
  TvkoOrderBookSaveValues P;
  P.TicketIssueOrderNumber = 3;
  P.TicketDownloadOrderNumber = 4;
  P.TranspBookingOrderNumber = 2;
  P.TranspBookingToken = u"токен";
  Variant Bag;
  // The callback adds to the same bag while it is being written, and its key lands second, between
  // the employee and the ticket issue. Moving the call would change the order expected below.
  WriteOrderBookSaveValues(
      P, Variant::Null(), [](Variant& O) { AddNamedValue(O, odkSaveInvoiceOperations, Variant(true)); }, Variant(11),
      "01.06.2027 10:00:00", std::string("\x01\x02", 2), Bag);
  EXPECT_EQ(Keys(Bag), (std::vector<std::string>{odkSaveEmployee, odkSaveInvoiceOperations, odkSaveTicketIssue,
                                                 odkSaveTicketDownload, odkSaveTranspBooking, odkSaveRemoteDelta,
                                                 odkSaveAvoidance}));
  // A null employee does not drop the key: it is still first in the list and holds a null.
  EXPECT_TRUE(GetNamedValue(Bag, odkSaveEmployee).IsNull());
  const Variant Booking = GetNamedValue(Bag, odkSaveTranspBooking);
  EXPECT_EQ(VarArrayGet(Booking, {0}).AsInteger(), 2);
  EXPECT_EQ(VarToStr(VarArrayGet(Booking, {1})), "токен");
  EXPECT_EQ(VarByteArrayBytes(VarArrayGet(GetNamedValue(Bag, odkSaveAvoidance), {1})), std::string("\x01\x02", 2));
}

// The answer under the ticket issue key is a pair, the packed reservation numbers and a status
// text. The status is read in each case, even when the first element is null or too short to hold
// a text.
TEST(SaveExtraValues, TheTicketAnswerIsRead) {
  struct Case {
    std::string Bytes;
    std::vector<std::string> Numbers;
  };
  const Case Cases[] = {
      {"", {}},
      {std::string(1, '\x05'), {}},  // one byte gives no text
      {Texts({"AB12CD"}), {"AB12CD"}},
      {Texts({"AB12CD", "", "XY9"}), {"AB12CD", "", "XY9"}},
  };
  for (const Case& C : Cases) {
    TvkoOrderBookSaveValues P;
    // The preset number tells a list left alone from one replaced by an empty list: the null
    // element leaves "kept" in place, whereas the single byte clears it.
    P.IssuedReservationNumbers = {"kept"};
    Variant Answer;
    AddNamedValue(Answer, odkSaveTicketIssue,
                  VarArrayOf({C.Bytes.empty() ? Variant::Null() : BufferToVarByteArray(C.Bytes.data(), C.Bytes.size()),
                              Variant("Выписано")}));
    ReadOrderBookSaveAnswer(Answer, P);
    EXPECT_EQ(P.TicketIssueStatus, "Выписано");
    // An empty first element keeps what was there.
    EXPECT_EQ(P.IssuedReservationNumbers, C.Bytes.empty() ? std::vector<std::string>{"kept"} : C.Numbers);
  }
  // A plain 0 is what the save itself sends under this key. Coming back unchanged it is not an
  // array, so the reader leaves the status empty and does not throw.
  TvkoOrderBookSaveValues P;
  Variant Echo;
  AddNamedValue(Echo, odkSaveTicketIssue, Variant(0));
  ReadOrderBookSaveAnswer(Echo, P);
  EXPECT_TRUE(P.TicketIssueStatus.empty());
  // An array of the wrong size is an error, unlike the plain number above.
  Variant Wrong;
  AddNamedValue(Wrong, odkSaveTicketIssue, VarArrayOf({Variant(1)}));
  EXPECT_THROW(ReadOrderBookSaveAnswer(Wrong, P), Exception);
  // Ten packed bytes are cut to six: the length still says 6 but only two characters follow, so
  // the reader must throw.
  const std::string Cut = Texts({"ABCDEF"}).substr(0, 6);
  EXPECT_THROW(ReadLengthPrefixedTexts(BufferToVarByteArray(Cut.data(), Cut.size())), Exception);
}

// The first half leaves HasReservations unset and the second sets it, with the hotel id present in
// both, so the flag alone decides whether anything is written.
TEST(CancelExtraValues, OnlyWithReservationsAndEachWhenItHasSomething) {
  TvkoOrderBookCancelValues V;
  V.HotelReservationIds = {Variant(5)};
  Variant None;
  WriteOrderBookCancelValues(V, None);
  // The bag is still unassigned, not an empty list: the writer did not touch it.
  EXPECT_TRUE(None.IsEmpty());
  V.HasReservations = true;
  V.HotelRemoteOrders = RemotingOrderList({{"{8A373035-3DE1-4D9E-88F9-C28B084DFEF5}", u"SUP-77"}});
  V.Responsible = Variant(3);
  V.TranspReservationIds = {Variant(8), Variant(9)};
  V.KeptIds = {1, 258};
  Variant Bag;
  WriteOrderBookCancelValues(V, Bag);
  // The responsible person has no key here; the value travels inside the transport reservations,
  // as the checks below show.
  EXPECT_EQ(Keys(Bag), (std::vector<std::string>{odkCancelHotelReservations, odkCancelHotelRemoteOrders,
                                                 odkCancelTranspReservations, odkCancelKeptIds}));
  const Variant Transp = GetNamedValue(Bag, odkCancelTranspReservations);
  // The element is a pair: the responsible's id 3 first, then the array of the two reservation
  // ids.
  EXPECT_EQ(VarArrayGet(Transp, {0}).AsInteger(), 3);
  EXPECT_EQ(VarArrayElementCount(VarArrayGet(Transp, {1})), 2);
  // Each kept id takes four bytes, the lowest first: 258 = 1 * 256 + 2 gives 02 01 00 00. The
  // explicit length 8 is needed because the literal contains zero bytes, at which a plain
  // conversion to std::string would stop.
  EXPECT_EQ(VarByteArrayBytes(GetNamedValue(Bag, odkCancelKeptIds)), std::string("\x01\0\0\0\x02\x01\0\0", 8));
  const Variant Remote = GetNamedValue(Bag, odkCancelHotelRemoteOrders);
  EXPECT_EQ(VarToStr(VarArrayGet(VarArrayGet(Remote, {0}), {1})), "SUP-77");
  // With no remote orders the list is null rather than an array of no elements.
  EXPECT_TRUE(RemotingOrderList({}).IsNull());
}

TEST(TranspBookingValues, TheOfferIsAskedAndReadAndAChangedPriceIsTold) {
  EXPECT_TRUE(VarSameValues(TranspBookingOfferRequest(Variant(1533), Variant(1), true),
                            VarArrayOf({Variant(1533), Variant(1), Variant(true)})));
  // The price counts as changed when either the amount or the currency differs; the third case
  // keeps 31000 and changes only the currency from 1 to 2.
  struct Case {
    const char* Name;
    Variant Old, OldCurrency, New, NewCurrency;
    bool Changed;
  } Cases[] = {
      {"the same price", Variant(Currency::FromInt(31000)), Variant(1), Variant(Currency::FromInt(31000)), Variant(1), false},
      {"a dearer fare", Variant(Currency::FromInt(31000)), Variant(1), Variant(Currency::FromInt(32400)), Variant(1), true},
      {"only another currency", Variant(Currency::FromInt(31000)), Variant(1), Variant(Currency::FromInt(31000)), Variant(2), true},
  };
  for (const Case& C : Cases) {
    Variant Answer = Variant::Null();
    // The reader goes by position: old price, old currency, new price, new currency, token.
    AddNamedValue(Answer, odkSaveTranspBooking, VarArrayOf({C.Old, C.OldCurrency, C.New, C.NewCurrency, Variant(u"RB-1533-1-1")}));
    const TvkoTranspBookingOffer O = ReadTranspBookingOffer(Answer);
    EXPECT_EQ(O.PriceChanged(), C.Changed) << C.Name;
    EXPECT_TRUE(O.Token == u"RB-1533-1-1") << C.Name;
  }
  // Anything but the five values is refused, not read past its end.
  for (const Variant& Bad : {Variant(), Variant(7), VarArrayOf({Variant(1), Variant(2)}),
                             VarArrayOf({Variant(1), Variant(2), Variant(3), Variant(4), Variant(5), Variant(6)})}) {
    // The malformed values are an unassigned one, a plain number, and arrays of two and six
    // elements, so both too few and too many are refused.
    Variant Answer = Variant::Null();
    AddNamedValue(Answer, odkSaveTranspBooking, Bad);
    EXPECT_THROW(ReadTranspBookingOffer(Answer), Exception);
  }
  // An answer without the key throws as well, so a caller cannot mistake it for an unchanged
  // price.
  EXPECT_THROW(ReadTranspBookingOffer(Variant::Null()), Exception);
}
