// The seven keys an order book's save sends, byte for byte and in their order, as the server
// reads them.
#include <gtest/gtest.h>

#include "connection/rotInterchange.h"
#include "runtime/pulVariants.h"
#include "orders/editor/vkoOrderBookExtraValues.h"

namespace {

TEST(SaveKeys, TheSevenKeysAreSentByteExactlyInTheirOrder) {
  struct Case {
    const std::string& Key;
    const char* Text;
  };
  const Case Cases[] = {
      {odkSaveEmployee, "{A9B09B19-0B8A-4A76-AAC6-613E6FA04382}"},
      {odkSaveInvoiceOperations, "{9A0D00CC-C2A5-4AB0-B52F-1A9D6D5CB3BD}"},
      {odkSaveTicketIssue, "{F32F017E-10E1-4E13-B152-785985816156}"},
      {odkSaveTicketDownload, "{D7194384-5002-4CE1-92F6-16989E96F9F8}"},
      {odkSaveTranspBooking, "{7EC1482C-8C64-4045-9771-BF91D4028D04}"},
      {odkSaveRemoteDelta, "{C8350833-0AE3-4B66-84FA-6E1FC07AE3CD}"},
      {odkSaveAvoidance, "{E4F5D453-B203-489C-B09C-E47559EE154E}"},
  };
  // Every value set: all seven keys go, in this order, each exactly as written above (braces,
  // upper-case hexadecimal digits, 38 bytes).
  TvkoOrderBookSaveValues P;
  P.TicketIssueOrderNumber = 1;
  P.TicketDownloadOrderNumber = 2;
  P.TranspBookingOrderNumber = 3;
  P.TranspBookingToken = u"T";
  Variant Bag;
  WriteOrderBookSaveValues(
      P, Variant(1), [](Variant& O) { AddNamedValue(O, odkSaveInvoiceOperations, Variant(true)); }, Variant(1), "", "", Bag);
  ASSERT_EQ(VarArrayElementCount(Bag), 7);
  for (int32_t I = 0; I < 7; ++I) {
    const std::string Sent = NamedValueName(Bag, I);
    EXPECT_EQ(Sent, Cases[I].Text) << I;
    EXPECT_EQ(Cases[I].Key, Cases[I].Text) << I;
    EXPECT_EQ(Sent.size(), 38u) << I;
  }
}

}  // namespace
