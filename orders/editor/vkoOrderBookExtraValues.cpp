/*
 * Packs the extra values of an order book's save and cancel into keyed pairs in OwnerData, and
 * unpacks what the server answers. A save starts from the pending values, and the ticket issue's
 * answer is read back into the same structure. A remote booking first needs an offer: its request
 * is built here and its answer decoded, and the token found there can travel in the later save.
 * For a cancel, seat pairs are gathered from order rows, turned into a list and written beside the
 * reservation ids. Malformed answers raise instead of being read in part.
 */
#include "orders/editor/vkoOrderBookExtraValues.h"

#include <cstring>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"
#include "connection/rotInterchange.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

void WriteOrderBookSaveValues(const TvkoOrderBookSaveValues& Pending, const Variant& EmployeeId,
                              const std::function<void(Variant&)>& InvoiceOperations, const Variant& RemoteDelta,
                              const std::string& AvoidanceText, const std::string& PenaltyData, Variant& OwnerData) {
  // An empty employee still takes its place as Null, so this pair is present in every save.
  AddNamedValue(OwnerData, odkSaveEmployee, VarIsEmptyValue(EmployeeId) ? Variant::Null() : EmployeeId);
  if (InvoiceOperations) InvoiceOperations(OwnerData);
  AddNamedValue(OwnerData, odkSaveTicketIssue, Variant(Pending.TicketIssueOrderNumber));
  AddNamedValue(OwnerData, odkSaveTicketDownload, Variant(Pending.TicketDownloadOrderNumber));
  // Unlike the two ticket numbers above, which are sent even when 0, the booking pair is left out
  // unless an order number is set.
  if (Pending.TranspBookingOrderNumber > 0)
    AddNamedValue(OwnerData, odkSaveTranspBooking,
                  VarArrayOf({Variant(Pending.TranspBookingOrderNumber), Variant(Pending.TranspBookingToken)}));
  if (!VarIsEmptyValue(RemoteDelta)) AddNamedValue(OwnerData, odkSaveRemoteDelta, RemoteDelta);
  AddNamedValue(OwnerData, odkSaveAvoidance,
                VarArrayOf({Variant(AvoidanceText), BufferToVarByteArray(PenaltyData.data(), PenaltyData.size())}));
}

std::vector<std::string> ReadLengthPrefixedTexts(const Variant& Bytes) {
  std::vector<std::string> Out;
  const std::string_view B = VarByteArrayBytes(Bytes);
  size_t At = 0;
  // The size test comes first because size() - 1 would wrap around on an empty array. A single
  // trailing byte is ignored: for 02 00 00 00 41 42 00 the loop reads length 2 and "AB", reaches
  // position 6 and stops, as 6 is not below 7 - 1.
  while (B.size() > 0 && At < B.size() - 1) {
    if (B.size() - At < 4) throw Exception("Неверный список номеров бронирования");
    uint32_t Length = 0;
    std::memcpy(&Length, B.data() + At, 4);
    At += 4;
    // Compared with the bytes that remain, not as At + Length, so a huge length cannot overflow
    // the sum.
    if (Length > B.size() - At) throw Exception("Неверный список номеров бронирования");
    Out.emplace_back(B.substr(At, Length));
    At += Length;
  }
  return Out;
}

void ReadOrderBookSaveAnswer(const Variant& Answer, TvkoOrderBookSaveValues& Pending) {
  if (VarIsEmptyValue(Answer) || !VarIsArray(Answer)) return;
  const Variant Issue = GetNamedValue(Answer, odkSaveTicketIssue);
  // A server that does not answer the key gives back what it was sent (the order number).
  if (VarIsEmptyValue(Issue) || !VarIsArray(Issue)) return;
  if (VarArrayElementCount(Issue) != 2) throw Exception("Неверный ответ на выписку билетов");
  const int32_t Low = VarArrayLowBound(Issue, 1);
  const Variant Numbers = VarArrayGet(Issue, {Low});
  // Parsed before the status is assigned, so a bad list raises with Pending unchanged. An empty
  // value keeps the numbers already there.
  if (!VarIsEmptyValue(Numbers)) Pending.IssuedReservationNumbers = ReadLengthPrefixedTexts(Numbers);
  Pending.TicketIssueStatus = VarToStr(VarArrayGet(Issue, {Low + 1}));
}

bool TvkoTranspBookingOffer::PriceChanged() const {
  return !VarSameValues(OldPrice, NewPrice) || !VarSameValues(OldCurrencyId, NewCurrencyId);
}

Variant TranspBookingOfferRequest(const Variant& DocNumber, const Variant& OrderNumber, bool AtMinimumPrice) {
  return VarArrayOf({DocNumber, Variant(VarToIntOrZero(OrderNumber)), Variant(AtMinimumPrice)});
}

TvkoTranspBookingOffer ReadTranspBookingOffer(const Variant& Answer) {
  // An answer that is no array becomes an empty offer and so raises through the same check as a
  // wrong layout.
  const Variant Offer = VarIsArray(Answer) ? GetNamedValue(Answer, odkSaveTranspBooking) : Variant();
  if (!VarIsArray(Offer) || VarArrayDimCount(Offer) != 1 || VarArrayElementCount(Offer) != 5)
    throw Exception("Неверный ответ на запрос бронирования перевозки в удаленной системе");
  const int32_t Low = VarArrayLowBound(Offer, 1);
  TvkoTranspBookingOffer O;
  O.OldPrice = VarArrayGet(Offer, {Low});
  O.OldCurrencyId = VarArrayGet(Offer, {Low + 1});
  O.NewPrice = VarArrayGet(Offer, {Low + 2});
  O.NewCurrencyId = VarArrayGet(Offer, {Low + 3});
  const Variant Token = VarArrayGet(Offer, {Low + 4});
  O.Token = VarIsEmptyValue(Token) ? std::u16string() : Utf8ToWide(VarToStr(Token));
  return O;
}

// Appends to Pairs, so calls for several order rows can build one list. The seat data set is
// walked from its first row and left at its end; the position of Orders is not moved here.
void AppendRemoteSeatPairs(TDataSet& Orders, TvkoRemotePairs& Pairs) {
  TField* R = Orders.FindField(BookField::RemotingInteractId);
  if (!R || R->IsNull()) return;
  TpulCustomClientDataSet* S = GetTranspOrderSeatDataSet(Orders);
  if (!S) return;
  for (S->First(); !S->Eof(); S->Next()) {
    TField* N = S->FindField(BookField::ReservationNumber);
    if (N && !N->IsNull() && !N->AsString().empty()) Pairs.emplace_back(R->AsString(), Utf8ToWide(N->AsString()));
  }
}

Variant RemotingOrderList(const std::vector<std::pair<std::string, std::u16string>>& Pairs) {
  // Null, not an empty array, is what makes the cancel leave out the remote list's key.
  if (Pairs.empty()) return Variant::Null();
  std::vector<Variant> Items;
  for (const auto& [Guid, Text] : Pairs) Items.push_back(VarArrayOf({Variant(Guid), Variant(Text)}));
  return VarArrayOf(Items);
}

void WriteOrderBookCancelValues(const TvkoOrderBookCancelValues& V, Variant& OwnerData) {
  if (!V.HasReservations) return;
  if (!V.HotelReservationIds.empty()) {
    AddNamedValue(OwnerData, odkCancelHotelReservations, VarArrayOf(V.HotelReservationIds));
    // Nested on purpose: a remote list goes only together with reservation ids of its own kind.
    if (!VarIsEmptyValue(V.HotelRemoteOrders)) AddNamedValue(OwnerData, odkCancelHotelRemoteOrders, V.HotelRemoteOrders);
  }
  if (!V.TranspReservationIds.empty()) {
    AddNamedValue(OwnerData, odkCancelTranspReservations, VarArrayOf({V.Responsible, VarArrayOf(V.TranspReservationIds)}));
    if (!VarIsEmptyValue(V.TranspRemoteOrders)) AddNamedValue(OwnerData, odkCancelTranspRemoteOrders, V.TranspRemoteOrders);
  }
  if (!V.KeptIds.empty()) AddNamedValue(OwnerData, odkCancelKeptIds, IntegerArrayToVarByteArray(V.KeptIds));
}
