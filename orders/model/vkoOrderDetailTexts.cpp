/*
 * Builds the Russian-language texts that describe orders of an order book, and rebuilds the book's
 * summary of all orders from them. RebuildOrderBookAllOrders drives the main path: it walks the
 * order dataset of each kind and lets the matching fill function pass two detail texts, one with
 * FullNames set and one without, to a row filler. The detail builders read the current row of the
 * dataset they get, so the caller positions it first, and they go to clones when they need other
 * rows. The caption, line and confirmation functions near the end stand apart from that path and
 * work on what they are passed.
 */
#include "orders/model/vkoOrderDetailTexts.h"
#include "orders/model/vkoOrderDetailTexts_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "clientdata/pulFieldText.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulStreams.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcStreamUtils.h"
#include "tourism/common/vkcTextUtils.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoAbodeOrderHelpers.h"
#include "orders/model/vkoOrderBookAllOrder.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoOrderCostFields.h"
#include "orders/model/vkoOrderKinds.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protVkcCommon.h"

namespace BookField = protOrderBook::Field;
namespace LookupField = protVkcCommon::Field;

using namespace vko_detail_texts;

// Describes the services packed into the row's ServiceList field, so it needs no nested datasets.
// GetServiceOrderDetailText covers the case where those datasets are at hand. A row without the
// field gives an empty text.
std::string GetServiceListText(bool FullNames, TDataSet& Row, TpulLanguageId Language) {
  if (!Row.FindField("ServiceList")) return {};
  bool More = false;
  // At most ten records are asked for; More reports whether the list held others, which the
  // ellipsis after the loop then shows.
  const std::vector<TvkoServiceListRecord> Records = ReadServiceList(F(Row, "ServiceList"), 10, More);
  std::string Text;
  for (const auto& R : Records) {
    std::string TypeName, ServiceName;
    int32_t Method = R.ServiceMethod;
    // A record of kind 1 carries its own type, name and method, so all three come from the record.
    // For other kinds only ServiceId is used, and the method preset from the record is overwritten
    // by the one in the service lookup.
    if (R.Kind == 1) {
      TypeName = ServiceTypeName(Variant(R.ServiceTypeId), Language);
      ServiceName = VarToStr(Variant(R.Name));
    } else {
      TypeName = ServiceTypeName(LookupValue("cdsServiceLookup", Variant(R.ServiceId), LookupField::ServiceTypeId), Language);
      Method = VarToIntOrZero(LookupValue("cdsServiceLookup", Variant(R.ServiceId), LookupField::ServiceMethod));
      ServiceName = Name("cdsServiceLookup", Variant(R.ServiceId), FullNames, Language);
    }
    Text = JoinNonEmpty(Text,
                        ServiceLineText(TypeName, ServiceName, Variant(R.BeginDate), Variant(R.EndDate), R.Quantity, Method,
                                        F(Row, BookField::TouristQuantity)),
                        ", ");
  }
  if (More) Text = JoinNonEmpty(Text, "…", ", ");
  return Text;
}

// ---- summary texts ------------------------------------------------------------------------------------------

std::string GetAbodeOrderDetailText(bool FullNames, TDataSet& Orders, TpulLanguageId Language) {
  // Reads as hotel, town, begin date - end date, room type and category, number of rooms. Town and
  // room type are not taken from the order: they are reached through the hotel and the room
  // category, so a changed lookup row changes the text of existing orders too.
  const Variant Hotel = F(Orders, BookField::HotelId);
  std::string Text = Name("cdsHotelLookup", Hotel, FullNames, Language);
  Text = JoinNonEmpty(Text, Name("cdsTownLookup", LookupValue("cdsHotelLookup", Hotel, LookupField::TownId), FullNames, Language), ", ");
  Text = JoinNonEmpty(Text, FormatDateText(F(Orders, BookField::BeginDate)), ", ");
  Text = JoinNonEmpty(Text, FormatDateText(F(Orders, BookField::EndDate)), " - ");
  const Variant Category = F(Orders, BookField::RoomCategoryId);
  const std::string Room = JoinNonEmpty(
      Name("cdsRoomTypeLookup", LookupValue("cdsHotelRoomCategoryLookup", Category, LookupField::RoomTypeId), FullNames, Language, "Name"),
      Name("cdsHotelRoomCategoryLookup", Category, FullNames, Language, "Name"), " ");
  Text = JoinNonEmpty(Text, Room, ", ");
  // A cancelled order gets no room count. For the others the cast comes first because the nested
  // room dataset can be reached only through a client dataset; any other dataset simply ends the
  // text after the room.
  if (!IsTrue(F(Orders, BookField::IsAvoided)))
    // A row without its rooms (the order book list's) names no room count.
    if (auto* Ds = dynamic_cast<TpulCustomClientDataSet*>(&Orders); Ds && Ds->FindField(dfnAbodeOrderRoom))
      Text = JoinNonEmpty(Text, SelectPluralForm(CountRows(*GetAbodeOrderRoomDataSet(*Ds), true), "номер|номера|номеров", true),
                          ", ");
  return Text;
}

namespace {

// Describes one flight leg from the current row of Order. The seat count is passed in because the
// caller knows whether to count seat rows or read a stored quantity, and because the two legs of a
// round trip have separate counts.
std::string TranspLegText(bool FullNames, TDataSet& Order, TpulLanguageId Language, int32_t Seats) {
  std::string Text = "Рейс " + GetTripNumberText(F(Order, BookField::TripId));
  Text = JoinNonEmpty(Text, Name("cdsPartnerLookup", F(Order, BookField::CarrierId), FullNames, Language, "Name"), ", ");
  Text += ", " + Name("cdsTownLookup", F(Order, BookField::DeparturePointId), FullNames, Language);
  Text += " (" + Name("cdsPortLookup", F(Order, BookField::DeparturePortId), FullNames, Language) + ")";
  Text += " -> " + Name("cdsTownLookup", F(Order, BookField::ArrivalPointId), FullNames, Language);
  Text += " (" + Name("cdsPortLookup", F(Order, BookField::ArrivalPortId), FullNames, Language) + ")";
  // A one-order row (the price-changed dialog's) carries the departure day alone.
  const Variant Date =
      Order.FindField(BookField::DepartureDateTime) ? F(Order, BookField::DepartureDateTime) : F(Order, BookField::DepartureDate);
  Text = JoinNonEmpty(Text, FormatDateText(Date), ", ");
  Text = JoinNonEmpty(Text, Name("cdsTransportClassLookup", F(Order, BookField::TransportClassId), FullNames, Language), ", ");
  // The three forms between the bars follow Russian plural rules: 1 место, 3 места, 5 мест.
  return Text + ", " + SelectPluralForm(Seats, "место|места|мест", true);
}

}  // namespace

std::string GetTranspOrderDetailText(bool FullNames, TDataSet& Orders, TpulLanguageId Language) {
  // A client dataset is required here, since both the seat rows and the clone used for the return
  // leg depend on it. Anything else yields an empty text.
  auto* Ds = dynamic_cast<TpulCustomClientDataSet*>(&Orders);
  if (!Ds) return {};
  // A row without its seats (the order book list's, the price-changed dialog's) carries their count.
  auto Seats = [](TpulCustomClientDataSet& Row) {
    return Row.FindField(dfnTranspOrderSeat) ? CountRows(*GetTranspOrderSeatDataSet(Row), true)
                                             : VarToIntOrZero(F(Row, BookField::SeatQuantity));
  };
  const std::string Out = TranspLegText(FullNames, Orders, Language, Seats(*Ds));
  // BackTranspOrderId links an outbound order to its return order. Without a link, or when the
  // linked order is not among these rows, the text stays that of a single leg, with no "Туда"
  // heading.
  const Variant BackId = F(Orders, BookField::BackTranspOrderId);
  if (Empty(BackId)) return Out;
  // The return order is searched for on a clone, so that Orders stays on the row being described.
  // This matters to callers that are in the middle of a loop over it.
  TvkoClone Clone(*Ds);
  if (!Clone->Locate(BookField::Id, BackId, 0)) return Out;
  return "Туда: " + Out + "\r\nОбратно: " + TranspLegText(FullNames, *Clone, Language, Seats(*Clone));
}

std::string GetTransferOrderDetailText(bool FullNames, TDataSet& Orders, TpulLanguageId Language) {
  const Variant Transfer = F(Orders, BookField::TransferId);
  std::string Text = Name("cdsTransferLookup", Transfer, FullNames, Language);
  // Only an individual transfer names its class, in brackets after the transfer's name.
  if (IsTrue(LookupValue("cdsTransferLookup", Transfer, LookupField::Individual)))
    Text += " (" + Name("cdsTransferClassLookup", LookupValue("cdsTransferLookup", Transfer, LookupField::TransferClassId), FullNames, Language) + ")";
  // Describes one end of the route. The place is the port if it has a name, else the hotel from
  // the lookup, else the hotel name stored in the order itself; a trip adds its number and
  // carrier. The returned text leaves its bracket open, and the code that appends it must close
  // it.
  auto Side = [&](const char* Point, const char* Port, const char* Hotel, const char* HotelName, const char* Trip) {
    std::string Where = Name("cdsPortLookup", F(Orders, Port), FullNames, Language);
    if (Where.empty()) Where = Name("cdsHotelLookup", F(Orders, Hotel), FullNames, Language);
    if (Where.empty()) Where = GetFieldTextIn(Orders.FindField(HotelName), Language);
    const Variant TripId = F(Orders, Trip);
    if (!Empty(TripId)) {
      Where += ", " + GetTripNumberText(TripId);
      Where = JoinNonEmpty(Where, Name("cdsPartnerLookup", LookupValue("cdsTripLookup", TripId, LookupField::CarrierId), FullNames, Language, "Name"),
                           ", ");
    }
    return Name("cdsTownLookup", F(Orders, Point), FullNames, Language) + " (" + Where;
  };
  Text = JoinNonEmpty(Text, Side("DeparturePointId", BookField::DeparturePortId, BookField::DepartureHotelId, BookField::DepartHotelName_multilanguage,
                                 "DepartureTripId"),
                      ", ");
  // The leading bracket closes the departure side, and the one before the date closes the arrival
  // side. The result has the shape "Town (port, trip, carrier) -> Town (hotel), date, 2 места".
  Text += ") -> " + Side("ArrivalPointId", BookField::ArrivalPortId, BookField::ArrivalHotelId, BookField::ArrivalHotelName_multilanguage, "ArrivalTripId");
  const Variant Date = Orders.FindField(BookField::DepartureDateTime) ? F(Orders, BookField::DepartureDateTime) : F(Orders, BookField::DepartureDate);
  Text += "), " + FormatDateText(Date);
  if (!Text.empty()) Text += ", " + SelectPluralForm(VarToIntOrZero(F(Orders, BookField::SeatQuantity)), "место|места|мест", true);
  return Text;
}

std::string GetServiceOrderDetailText(bool FullNames, TDataSet& Orders, TpulLanguageId Language) {
  auto* Ds = dynamic_cast<TpulCustomClientDataSet*>(&Orders);
  if (!Ds) return {};
  TpulCustomClientDataSet *Services, *Tourists, *Voided;
  // Hands back the order's nested datasets through the three pointers. Services is walked on a
  // clone below, which keeps its own cursor where it was.
  GetServiceOrderDetailDataSets(*Ds, Services, Tourists, Voided);
  TvkoClone Rows(*Services);
  std::vector<std::string> Lines;
  // The tourist count is taken once for the whole order and goes into each line, whether the
  // service is live or cancelled.
  const Variant TouristCount = Variant(CountRows(*Tourists, true));
  auto Line = [&](TDataSet& Row) {
    const Variant ServiceId = F(Row, BookField::ServiceId);
    const int32_t Method = VarToIntOrZero(LookupValue("cdsServiceLookup", ServiceId, LookupField::ServiceMethod));
    // An empty order amount counts as 1, both here and for the cancelled services below.
    return ServiceLineText(ServiceTypeName(LookupValue("cdsServiceLookup", ServiceId, LookupField::ServiceTypeId), Language),
                           Name("cdsServiceLookup", ServiceId, FullNames, Language), F(Row, BookField::BeginDate), F(Row, BookField::EndDate),
                           VarToIntDef(F(Row, BookField::OrderAmount), 1), Method, TouristCount);
  };
  ForEachCloneRow(*Rows, [&] {
    if (!IsTrue(F(*Rows, BookField::IsAvoided))) Lines.push_back(Line(*Rows));
  });
  // The fallback runs only when no live service is left. One live service among several cancelled
  // ones is enough to keep the cancelled ones out of the text.
  if (Lines.empty()) {
    // Only cancelled services: those of the tourists, one per service and period.
    TvkoServiceOrderVoidedServiceList List;
    TvkoClone TouristRows(*Tourists);
    ForEachCloneRow(*TouristRows, [&] {
      // The cancelled services are nested in the tourist row, so the dataset is fetched again for
      // each tourist. The same service cancelled for three tourists arrives three times, and
      // List.Add folds equal ones into one entry.
      TpulCustomClientDataSet* V = GetNestedDataSet(*TouristRows, dfnServiceOrderVoidedService);
      ForEachCloneRow(*V, [&] {
        List.Add({F(*V, BookField::ServiceId), F(*V, "NonstandardServiceId"), VarToDateOrNoDate(F(*V, BookField::BeginDate)),
                  VarToDateOrNoDate(F(*V, BookField::EndDate)), VarToIntDef(F(*V, BookField::OrderAmount), 1),
                  VarToDateOrNoDate(F(*V, BookField::AvoidanceDateTime))});
      });
    });
    for (const auto& S : List.Items()) {
      const int32_t Method = VarToIntOrZero(LookupValue("cdsServiceLookup", S.ServiceId, LookupField::ServiceMethod));
      Lines.push_back(ServiceLineText(ServiceTypeName(LookupValue("cdsServiceLookup", S.ServiceId, LookupField::ServiceTypeId), Language),
                                      Name("cdsServiceLookup", S.ServiceId, FullNames, Language), Variant(S.BeginDate),
                                      Variant(S.EndDate), S.OrderAmount, Method, TouristCount));
    }
  }
  std::string Text;
  // The limit of ten applies only to the text with full names; the other text lists every service.
  // With 12 lines the full-name text shows the first 10 and an ellipsis, while 10 lines fit
  // exactly and get none.
  const size_t Limit = FullNames ? 10 : Lines.size();
  for (size_t I = 0; I < Lines.size() && I < Limit; ++I) Text = JoinNonEmpty(Text, Lines[I], ", ");
  if (Lines.size() > Limit) Text = JoinNonEmpty(Text, "…", ", ");
  return Text;
}

// The first parameter is unnamed because nothing here depends on it: the text consists of the
// service type and the period, so both summary variants come out equal.
std::string GetCustomOrderDetailText(bool, TDataSet& Orders, TpulLanguageId Language) {
  const std::string Text =
      ServiceTypeName(F(Orders, BookField::ServiceTypeId), Language) + " (" + Period(F(Orders, BookField::BeginDate), F(Orders, BookField::EndDate)) + ")";
  auto* Ds = dynamic_cast<TpulCustomClientDataSet*>(&Orders);
  // A row without its tourists (the order book list's) names no tourist count.
  if (Ds && !Ds->FindField(dfnCustomOrderTourist)) return Text;
  // A cancelled order keeps the count at 0 and still prints it, unlike an abode order, which drops
  // its room count when cancelled.
  int32_t Tourists = 0;
  if (Ds && !IsTrue(F(Orders, BookField::IsAvoided))) Tourists = CountRows(*GetCustomOrderTouristDataSet(*Ds), false);
  return Text + ", " + SelectPluralForm(Tourists, "турист|туриста|туристов", true);
}

// Picks the builder by the row's type and always asks for full names. Service rows go through
// GetServiceListText, which needs only a field of the row, instead of the builder that opens
// nested datasets. An unlisted type gives an empty text.
std::string GetOrderDetailTextByType(TDataSet& Row, TpulLanguageId Language) {
  switch (VarToIntOrZero(F(Row, "OrderTypeid"))) {
  case stAbode: return GetAbodeOrderDetailText(true, Row, Language);
  case stTransp: return GetTranspOrderDetailText(true, Row, Language);
  case stTransfer: return GetTransferOrderDetailText(true, Row, Language);
  case stService: return GetServiceListText(true, Row, Language);
  case stCustom: return GetCustomOrderDetailText(true, Row, Language);
  default: return {};
  }
}

// ---- summary rows --------------------------------------------------------------------------------------------

void FillAbodeOrderSummary(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                           TpulCustomClientDataSet* OnceOnly, bool CheckPrepay) {
  // The language is read once so that both texts of the row are sure to use the same one. The
  // other fill functions follow the same pattern.
  const TpulLanguageId L = VkcCurrentLanguage();
  FillAbodeOrderAllOrderRow(Summary, BookFrame, Orders, OnceOnly, CheckPrepay, GetAbodeOrderDetailText(true, Orders, L),
                            GetAbodeOrderDetailText(false, Orders, L));
}

void FillTranspOrderSummary(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                            TpulCustomClientDataSet* OnceOnly, bool CheckPrepay) {
  const TpulLanguageId L = VkcCurrentLanguage();
  // A return flight gets a row with empty texts, because the row of its outbound order already
  // describes both legs. Filling them here would show the return leg twice.
  const bool Return = IsTrue(F(Orders, BookField::IsBackTranspOrder));
  FillTranspOrderAllOrderRow(Summary, BookFrame, Orders, OnceOnly, CheckPrepay,
                             Return ? std::string() : GetTranspOrderDetailText(true, Orders, L),
                             Return ? std::string() : GetTranspOrderDetailText(false, Orders, L));
}

void FillTransferOrderSummary(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                              TpulCustomClientDataSet* OnceOnly, bool CheckPrepay) {
  const TpulLanguageId L = VkcCurrentLanguage();
  FillTransferOrderAllOrderRow(Summary, BookFrame, Orders, OnceOnly, CheckPrepay, GetTransferOrderDetailText(true, Orders, L),
                               GetTransferOrderDetailText(false, Orders, L));
}

void FillServiceOrderSummary(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                             TpulCustomClientDataSet* OnceOnly, bool CheckPrepay) {
  const TpulLanguageId L = VkcCurrentLanguage();
  FillServiceOrderAllOrderRow(Summary, BookFrame, Orders, OnceOnly, CheckPrepay, GetServiceOrderDetailText(true, Orders, L),
                              GetServiceOrderDetailText(false, Orders, L));
}

void FillCustomOrderSummary(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                            TpulCustomClientDataSet* OnceOnly, bool CheckPrepay) {
  const TpulLanguageId L = VkcCurrentLanguage();
  FillCustomOrderAllOrderRow(Summary, BookFrame, Orders, OnceOnly, CheckPrepay, GetCustomOrderDetailText(true, Orders, L),
                             GetCustomOrderDetailText(false, Orders, L));
}

// Empties the summary and fills it again from the order datasets, one row per order. If filling a
// row throws, the settings are restored and the exception passes on, leaving the summary with just
// the rows posted so far.
void RebuildOrderBookAllOrders(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet* OnceOnly, bool CheckPrepay) {
  TpulCustomClientDataSet& Summary = *GetNestedDataSetOfFrame(BookFrame, dfnAllOrder);
  // Every order's row asks the same questions on clones of the order datasets: each clone is
  // made once for all of them.
  TvkoClonePool Clones;
  // The summary is the client's own: its rows are not changes of the book.
  const bool Logging = Summary.LogChanges();
  Summary.SetLogChanges(false);
  Summary.DisableControls();
  // The summary's frame lets its dataset be written directly while its state is saved.
  TpulCustomDataFrame* SummaryFrame = GetNestedFrame(BookFrame, dfnAllOrder);
  std::unique_ptr<TpulUpdateDataSetSavedData> Saved;
  if (SummaryFrame) Saved = TpulCustomDataFrame::SaveFrameStateForUpdate(SummaryFrame);
  // Undoes the setup in reverse order. It runs on both the normal and the failing path, so a new
  // setting changed above must be put back here as well. Change logging returns to its earlier
  // value, which need not have been on.
  auto Restore = [&] {
    if (SummaryFrame) TpulCustomDataFrame::RestoreFrameStateAfterUpdate(SummaryFrame, Saved);
    Summary.EnableControls();
    Summary.SetLogChanges(Logging);
  };
  try {
    Summary.First();
    while (!Summary.IsEmpty()) Summary.Delete();
    using TFill = void (*)(TDataSet&, TpulCustomDataFrame*, TpulCustomClientDataSet&, TpulCustomClientDataSet*, bool);
    // The order of this table is the order in which rows are appended: abode, flights, transfers,
    // services, custom. A new order kind needs an entry here to appear in the summary.
    const std::pair<int32_t, TFill> Kinds[] = {{otAbode, &FillAbodeOrderSummary},
                                               {otTransp, &FillTranspOrderSummary},
                                               {otTransfer, &FillTransferOrderSummary},
                                               {otService, &FillServiceOrderSummary},
                                               {otCustom, &FillCustomOrderSummary}};
    for (const auto& KindFill : Kinds) {
      // Named, not bound: clang 14 cannot capture a structured binding in the lambda below.
      const int32_t Kind = KindFill.first;
      const TFill Fill = KindFill.second;
      TpulCustomClientDataSet* Orders = GetOrderDataSetByTypeOfFrame(BookFrame, Kind);
      // An order dataset that is not open contributes no rows and is not treated as an error.
      if (!Orders->Active()) continue;
      TvkoClone Clone(*Orders);
      // The fill function receives the clone, already on the right row, and the summary, already
      // in its new row. It therefore must not move either of them.
      ForEachCloneRow(*Clone, [&] {
        Summary.Append();
        try {
          Fill(Summary, BookFrame, *Clone, OnceOnly, CheckPrepay);
          Summary.Post();
        } catch (...) {
          // Drops the half-filled row before the exception leaves, so that the outer handler does
          // not restore the frame while an append is still pending.
          Summary.Cancel();
          throw;
        }
      });
    }
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

// ---- captions and lines ----------------------------------------------------------------------------------------

std::string GetOrderLineCaption(const Variant& OrderType, const Variant& OrderNumber, const Variant& OrderBookNumber,
                                const Variant& IsPenalty, const Variant& Prefix) {
  // All three values are needed to name an order, so a null in any of them gives an empty caption.
  if (OrderType.IsNull() || OrderNumber.IsNull() || OrderBookNumber.IsNull()) return {};
  const int32_t Type = VarToIntOrZero(OrderType);
  // OrderType may hold either an order type or a service type. A value recognised as an order type
  // is converted first; any other is taken as a service type already.
  const std::string Kind = GetServiceTypeName(IsOrderType(Type) ? OrderTypeToServiceType(Type) : Type);
  const std::string Number = FormatOrderNumber(OrderBookNumber, OrderNumber, Prefix);
  return (IsTrue(IsPenalty) ? "Аннуляция: " : "") + Kind + " №" + Number;
}

std::string GetPriceCalcDetailsCaption(const Variant& ServiceTypeId, const Variant& TourId, TpulLanguageId Language) {
  std::string Caption;
  switch (VarToIntOrZero(ServiceTypeId)) {
  case stAbode: Caption = "Детали расчета стоимости проживания"; break;
  case stTransp: Caption = "Детали расчета стоимости перевозки"; break;
  case stTransfer: Caption = "Детали расчета стоимости трансфера"; break;
  case stService: Caption = "Детали расчета стоимости услуг"; break;
  case stCustom: Caption = "Детали расчета стоимости произвольного заказа"; break;
  default: break;
  }
  // An unlisted service type leaves Caption empty, so the tour name is all that remains to show.
  return JoinNonEmpty(Caption, Name("cdsTourLookup", TourId, true, Language), ": ");
}

std::string BuildAbodeLineText(const TvkoAbodeLineTextParams& P, TpulLanguageId Language) {
  // Every lookup name in the line passes through here, so NoTruncation switches shortening off for
  // hotel, town, room and placing alike.
  auto Named = [&](const char* Lookup, const Variant& Key, const char* Field = "Name_MultiLanguage") {
    const std::string N = Name(Lookup, Key, !VkcSwitches().ShowFullNames, Language, Field);
    return P.NoTruncation ? N : Cut(N);
  };
  std::string Text = JoinNonEmpty(Named("cdsHotelLookup", P.HotelId),
                                  Named("cdsTownLookup", LookupValue("cdsHotelLookup", P.HotelId, LookupField::TownId)), ", ");
  // Truncation drops the time of day, so only calendar days count, and the end date is itself
  // counted as a night. From the 10th to the 14th gives 14 - 10 + 1 = 5, and equal dates give 1.
  const int32_t Nights = int32_t(std::trunc(VarToDateOrNoDate(P.EndDate).Value) - std::trunc(VarToDateOrNoDate(P.BeginDate).Value)) + 1;
  std::string PeriodText;
  // Without ByMethod the period is a start date and a number of nights. With it the service method
  // decides: 3 gives that same form, 2 gives both dates, and others add the ordered quantity to
  // the dates. An empty method leaves the period out.
  if (!P.ByMethod) {
    PeriodText = "с " + FormatDateText(P.BeginDate) + " на " + FormatServiceMethodQuantity(Nights, 3, true);
  } else if (!Empty(P.ServiceMethod)) {
    const int32_t Method = VarToIntOrZero(P.ServiceMethod);
    if (Method == 3) PeriodText = "с " + FormatDateText(P.BeginDate) + " на " + FormatServiceMethodQuantity(Nights, 3, true);
    else if (Method == 2) PeriodText = "с " + FormatDateText(P.BeginDate) + " по " + FormatDateText(P.EndDate);
    else
      PeriodText = "с " + FormatDateText(P.BeginDate) + " по " + FormatDateText(P.EndDate) + " на " +
                   QuantityText(VarToIntOrZero(P.OrderAmount), Method);
  }
  Text = JoinNonEmpty(Text, PeriodText, ", ");
  const std::string Room = JoinNonEmpty(
      Named("cdsRoomTypeLookup", LookupValue("cdsHotelRoomCategoryLookup", P.RoomCategoryId, LookupField::RoomTypeId), "Name"),
      Named("cdsHotelRoomCategoryLookup", P.RoomCategoryId, LookupField::Name), " ");
  // The line break before the room needs both flags; MultiLine alone still gives a single line.
  Text = JoinNonEmpty(Text, Room, P.MultiLine && P.NoTruncation ? ",\r\n" : ", ");
  // Only a line that is neither a packet nor described by method gets the heading, placing and
  // kind of place.
  if (!P.Packet && !P.ByMethod) {
    std::string Head = GetServiceTypeName(stAbode) + ": ";
    if (!P.WithoutRoomName && !Empty(P.RoomName)) Head += VarToStr(P.RoomName) + ": ";
    std::string Placing = Named("cdsRoomPlacingLookup", P.RoomPlacingId);
    // The placing falls back in steps: the lookup name, then the name carried in the parameters,
    // then a fixed text for a non-standard placing. The line thus never lacks one.
    if (Placing.empty()) Placing = VarToStr(Variant(GetMLText(P.RoomPlacingName, Language)));
    if (Placing.empty()) Placing = "Нестандартный вариант размещения";
    // A missing IsAdditional means the whole room, not a main place, so it has to be tested before
    // IsTrue, which could not tell the two apart.
    const std::string Kind = (P.WholeRoom || Empty(P.IsAdditional))
                                 ? "Весь номер"
                                 : (IsTrue(P.IsAdditional) ? "Дополнительное место" : "Основное место");
    Text = Head + Text + ", " + Placing + ", " + Kind;
  }
  return Text;
}

// Carries the confirmation state of the packet lines over to their place. The last line that is
// not cancelled and has a non-null IsConfirmed wins; for confirmed, unconfirmed, then cancelled,
// the place becomes unconfirmed.
void UpdateOrderConfirmationFromLines(TDataSet& Place, TpulCustomClientDataSet& Packets) {
  Variant Confirmed = Variant::Null(), When = Variant::Null();
  if (Packets.Active())
    for (int32_t I = 1; I <= Packets.RecordCount(); ++I) {
      const Variant Row = Packets.GetRecordValues(I, "IsAvoided;IsConfirmed;ConfirmationDateTime");
      if (IsTrue(Row.GetElement(0)) || Row.GetElement(1).IsNull()) continue;
      Confirmed = Row.GetElement(1);
      When = Row.GetElement(2);
    }
  // With no matching line, or a closed dataset, both values are still null here, and writing them
  // clears what the place held before.
  SetFieldIfExists(Place, BookField::IsConfirmed, Confirmed);
  SetFieldIfExists(Place, BookField::ConfirmationDateTime, When);
  // The place's packet clusters as the hotel boards read them.
  SetFieldIfExists(Place, "AbodePacketsValue", BuildAbodePacketClusters(Packets));
}

// Keeps one entry per service and period. Services match by ServiceId when neither has a
// non-standard id, or by the non-standard id when neither has a ServiceId; an entry with both ids
// set matches nothing and is appended.
void TvkoServiceOrderVoidedServiceList::Add(const TvkoServiceOrderVoidedService& S) {
  for (auto& E : FItems) {
    const bool SameService = (Empty(E.NonstandardServiceId) && Empty(S.NonstandardServiceId) && VarSameValues(E.ServiceId, S.ServiceId)) ||
                             (Empty(E.ServiceId) && Empty(S.ServiceId) && VarSameValues(E.NonstandardServiceId, S.NonstandardServiceId));
    if (SameService && E.BeginDate == S.BeginDate && E.EndDate == S.EndDate) {
      // The later cancellation replaces the whole entry at its old position, and on equal times
      // the first stays. Amounts are not added up: 1 cancelled on 3 April and 2 on 7 April leave
      // an amount of 2.
      if (S.AvoidanceDateTime > E.AvoidanceDateTime) E = S;
      return;
    }
  }
  FItems.push_back(S);
}
