// What the order book editor reads of the server's answers to a book's save and its data requests,
// each a variant as the wire carries it: the ticket issue's reservation numbers and status, the
// remote booking's offer, the remote systems' refusals, the new records' keys and the customer's
// balance. The first byte picks the reader. Damaged answers end in the reader's own error (or are
// read as far as they go, where the reader says so); what is read agrees with the answer.
// links: orders_editor orders_model protocol connection
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "connection/rotInterchange.h"
#include "connection/rotWireVariant.h"
#include "orders/editor/vkoOrderBookExtraValues.h"
#include "orders/editor/vkoOrderBookSmallDlgs.h"
#include "orders/model/vkoRemotingLists.h"
#include "protocol/protNewKeys.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

namespace {

void TicketIssue(const Variant& Answer, size_t Size) {
  TvkoOrderBookSaveValues Pending;
  Variant List = Variant::Null();
  AddNamedValue(List, odkSaveTicketIssue, Answer);
  try {
    ReadOrderBookSaveAnswer(List, Pending);
  } catch (const Exception&) {
    return;
  }
  size_t Bytes = 0;
  for (const std::string& N : Pending.IssuedReservationNumbers) Bytes += 4 + N.size();
  // Every number came with its four bytes of length out of the answer's bytes.
  if (Bytes > Size) std::abort();
}

void Numbers(const Variant& Answer) {
  std::vector<std::string> Texts;
  try {
    Texts = ReadLengthPrefixedTexts(Answer);
  } catch (const Exception&) {
    return;
  }
  size_t Bytes = 0;
  for (const std::string& T : Texts) Bytes += 4 + T.size();
  if (Bytes > VarByteArrayBytes(Answer).size()) std::abort();
}

void Offer(const Variant& Answer) {
  Variant List = Variant::Null();
  AddNamedValue(List, odkSaveTranspBooking, Answer);
  try {
    const TvkoTranspBookingOffer O = ReadTranspBookingOffer(List);
    (void)O.PriceChanged();
  } catch (const Exception&) {
  }
}

void Refusals(const Variant& Answer) {
  TvkoRemotingErrorItemList List;
  List.LoadFromVariant(Answer);
  for (int32_t I = 0; I <= List.Count(); ++I) (void)List.GetItem(I);
  if (List.Count() > 0 && !VarIsArray(Answer)) std::abort();
}

void NewKeys(const Variant& Answer) {
  std::vector<TprotNewKey> Keys;
  try {
    if (!ReadNewKeysAnswer(Answer, Keys)) {
      if (!Keys.empty()) std::abort();
      return;
    }
  } catch (const Exception&) {
    return;
  }
  std::vector<TprotNewKey> Back;
  if (!ReadNewKeysAnswer(WriteNewKeysAnswer(Keys), Back) || Back.size() != Keys.size()) std::abort();
}

void Balance(const Variant& Answer) {
  try {
    (void)ReadClientBalance(Answer);
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  Variant Answer;
  try {
    TrotWireReader Reader(Data + 1, Size - 1);
    Reader.SetMaxValues(1u << 16);
    Answer = Reader.ReadVariant();
  } catch (const Exception&) {
    return 0;  // the wire reader has its own target
  }
  switch (Data[0] % 6) {
  case 0: TicketIssue(Answer, Size); break;
  case 1: Numbers(Answer); break;
  case 2: Offer(Answer); break;
  case 3: Refusals(Answer); break;
  case 4: NewKeys(Answer); break;
  case 5: Balance(Answer); break;
  }
  return 0;
}
