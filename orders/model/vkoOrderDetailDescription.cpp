// The description of one order row of any kind, and of one line of a price calculation.
#include <cmath>
#include <optional>

#include "tourism/common/vkcCodeTexts.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcCustomOrder.h"
#include "orders/model/vkoCommonClientOrderBookCalcPrice.h"
#include "orders/model/vkoOrderDetailTexts.h"
#include "orders/model/vkoOrderDetailTexts_p.h"
#include "orders/model/vkoOrderKinds.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protVkcCommon.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulSysUtils.h"

namespace BookField = protOrderBook::Field;
namespace LookupField = protVkcCommon::Field;

using namespace vko_detail_texts;

namespace {

// Builds the text for one row and is meant for a single Build call. Build first fills the shared
// parts (Tourist, Service, Method, PeriodText), then the method for the order type puts them
// together with its own. The row and the parameters are held by reference and must outlive the
// object.
class TDescription {
public:
  TDescription(TDataSet& Row, const TvkoOrderDetailDescriptionParams& P) : R(Row), P(P) {
    // Sep parts the larger blocks of the text: a line break in the short multi-line form, a plain
    // comma otherwise. Joins written with ", " stay on the same line in either form.
    Sep = P.FullNames || P.SingleLine ? ", " : ",\r\n";
  }

  std::string Build() {
    Tourist = TouristText();
    // ServiceText also sets Method, so it has to run before PeriodText is worked out; in the other
    // order the period would always be empty.
    Service = ServiceText();
    PeriodText = Method ? PeriodByMethod(*Method, F(R, BookField::BeginDate), F(R, BookField::EndDate), F(R, P.AmountField ? P.AmountField : BookField::OrderAmount)) : std::string();
    // An order type outside these five gives an empty description.
    switch (VarToIntOrZero(F(R, BookField::OrderType))) {
    case otAbode: return Abode();
    case otTransp: return Transp();
    case otTransfer: return Transfer();
    case otService: return ServiceOrder();
    case otCustom: return Custom();
    default: return {};
    }
  }

private:
  // A name as the flags ask: full or short, and a full one cut where cutting applies.
  std::string Named(const char* Lookup, const Variant& Key, bool MayCut = false, const char* Field = "Name_MultiLanguage") {
    const std::string N = Name(Lookup, Key, P.FullNames, P.Language, Field);
    return MayCut && P.FullNames && !P.NoTruncation ? Cut(N) : N;
  }
  std::string MayCut(const std::string& Text) const { return P.FullNames && !P.NoTruncation ? Cut(Text) : Text; }
  std::string ML(const Variant& V) const { return VarToStr(Variant(GetMLText(V, P.Language))); }

  std::string TouristText() {
    std::string Text = Named("cdsTouristTypeLookup", F(R, BookField::TouristTypeId));
    // NoTruncation does more than stop the cutting: it also leaves the tourist's own name out, so
    // only the type remains.
    if (!P.NoTruncation && !Empty(P.TouristName)) Text = JoinNonEmpty(Text, ML(P.TouristName), ", ");
    return Text;
  }

  // The brackets are added last and only around a non-empty text, so a service with no method
  // leaves no "()" behind. The individual mark alone still gives "(индивидуально)".
  std::string MethodText(const Variant& MethodValue, bool Individual) {
    std::string Text = MayCut(GetServiceMethodText(MethodValue));
    if (Individual) Text = JoinNonEmpty(Text, "индивидуально", " ");
    Text = AnsiLowerCase(Text);
    return Text.empty() ? Text : "(" + Text + ")";
  }

  // The nonstandard service wins when the row has both ids. Each early return leaves Method unset,
  // and with it PeriodText empty. The result has the form "type: name (method)".
  std::string ServiceText() {
    const Variant NonStandard = F(R, "NonstandardServiceId"), ServiceId = F(R, BookField::ServiceId);
    Variant Type, MethodValue, Individual;
    std::string ServiceName;
    if (!Empty(NonStandard)) {
      if (!P.NonstandardServices) return {};
      Variant Values;
      // The elements are read below by position, 0 to 3, in the order of this field list.
      if (!P.NonstandardServices->LookupValues(BookField::Id, NonStandard, "ServiceTypeId;ServiceMethod;IsIndividual;Name_multilanguage", 0, Values))
        return {};
      Type = Values.GetElement(0);
      MethodValue = Values.GetElement(1);
      Individual = Values.GetElement(2);
      ServiceName = MayCut(ML(Values.GetElement(3)));
    } else if (!Empty(ServiceId)) {
      Type = LookupValue("cdsServiceLookup", ServiceId, LookupField::ServiceTypeId);
      MethodValue = LookupValue("cdsServiceLookup", ServiceId, LookupField::ServiceMethod);
      Individual = LookupValue("cdsServiceLookup", ServiceId, LookupField::IsIndividual);
      ServiceName = Named("cdsServiceLookup", ServiceId, true);
    } else {
      return {};
    }
    // This is what later turns the period on: Build asks for PeriodText only when Method has a
    // value.
    if (!Empty(MethodValue)) Method = VarToIntOrZero(MethodValue);
    const std::string Text = JoinNonEmpty(ServiceName, MethodText(MethodValue, IsTrue(Individual)), " ");
    return JoinNonEmpty(ServiceTypeName(Type, P.Language), Text, ": ");
  }

  // Both dates are cut to whole days and both ends count, so EndDate is the last night, not the
  // day of leaving. From the 10th at 14:00 to the 16th at 12:00 gives 16 - 10 + 1 = 7, and equal
  // dates give 1.
  std::string Nights(const Variant& Begin, const Variant& End) {
    const int32_t N = int32_t(std::trunc(VarToDateOrNoDate(End).Value) - std::trunc(VarToDateOrNoDate(Begin).Value)) + 1;
    return "с " + FormatDateText(Begin) + " на " + FormatServiceMethodQuantity(N, 3, true);
  }

  // Method 2 shows the dates alone. Method 3 shows the start and a number of nights, and the other
  // methods show both dates and the quantity.
  std::string PeriodByMethod(int32_t M, const Variant& Begin, const Variant& End, const Variant& Amount) {
    if (M == 2) return "с " + FormatDateText(Begin) + " по " + FormatDateText(End);
    if (M == 3) {
      // The stored amount goes before the count from the dates, but only while NoTruncation is
      // off; the start then loses its time of day. Without an amount, Nights works it out.
      if (!Empty(Amount) && !P.NoTruncation)
        return "с " + FormatDateText(Variant(TDateTime(std::trunc(VarToDateOrNoDate(Begin).Value)))) + " на " +
               QuantityText(VarToIntOrZero(Amount), 3);
      return Nights(Begin, End);
    }
    return "с " + FormatDateText(Begin) + " по " + FormatDateText(End) + " на " + QuantityText(VarToIntOrZero(Amount), M);
  }

  // The cases are tested from the narrowest on: packet avoidance, a service for the room, a
  // service for a tourist, then the accommodation itself. The order matters, since an avoidance
  // row returns before its service fields are looked at.
  std::string Abode() {
    // An order names its room category RoomCategoryId, an invoice line HotelRoomCategoryId.
    const Variant Hotel = F(R, BookField::HotelId),
                  Category = R.FindField(BookField::RoomCategoryId) ? F(R, BookField::RoomCategoryId) : F(R, BookField::HotelRoomCategoryId);
    const std::string HotelText =
        JoinNonEmpty(Named("cdsHotelLookup", Hotel), Named("cdsTownLookup", LookupValue("cdsHotelLookup", Hotel, LookupField::TownId)), ", ");
    const std::string Room =
        JoinNonEmpty(Named("cdsRoomTypeLookup", LookupValue("cdsHotelRoomCategoryLookup", Category, LookupField::RoomTypeId), false, "Name"),
                     Named("cdsHotelRoomCategoryLookup", Category, false, "Name"), " ");
    std::string Placing = Named("cdsRoomPlacingLookup", F(R, BookField::RoomPlacingId));
    // A row without a placing id takes the name the caller supplied, and the fixed text for a
    // nonstandard placing only when there is none.
    if (Empty(F(R, BookField::RoomPlacingId))) Placing = Empty(P.RoomPlacingName) ? "Нестандартный вариант размещения" : ML(P.RoomPlacingName);
    const std::string Packet = Named("cdsAbodePacketLookup", F(R, BookField::AbodePacketId));
    const bool HasTouristType = !Empty(F(R, BookField::TouristTypeId));
    const std::string RoomName = Empty(P.RoomName) ? std::string() : VarToStr(P.RoomName);
    if (IsTrue(F(R, BookField::IsAvoidPacket))) {
      std::string Text = JoinNonEmpty("Пакет", Packet, Sep);
      return HasTouristType ? JoinNonEmpty(Text, Tourist, Sep) : Text;
    }
    const bool ServiceRow = !Empty(F(R, BookField::ServiceId)) || !Empty(F(R, "NonstandardServiceId"));
    // The tourist type alone decides whom the service is for: without one it belongs to the room
    // and shows the room name, with one it shows the packet and the tourist.
    if (ServiceRow && !HasTouristType) {
      std::string Text = "Услуга на номер: " + HotelText;
      Text = JoinNonEmpty(Text, PeriodText, ", ");
      Text = JoinNonEmpty(Text, Room, ", ");
      Text = JoinNonEmpty(Text, RoomName, Sep);
      return JoinNonEmpty(Text, Service, Sep);
    }
    if (ServiceRow) {
      std::string Text = "Услуга на туриста: " + HotelText;
      Text = JoinNonEmpty(Text, PeriodText, ", ");
      for (const std::string& Part : {Room, Service, Packet, Tourist}) Text = JoinNonEmpty(Text, Part, Sep);
      return Text;
    }
    std::string Text = GetServiceTypeName(stAbode) + ": " + HotelText;
    // The nights come straight from the dates because PeriodText is empty here: a row with neither
    // service id never gets a Method.
    Text = JoinNonEmpty(Text, Nights(F(R, BookField::BeginDate), F(R, BookField::EndDate)), ", ");
    Text = JoinNonEmpty(Text, Room, Sep);
    Text = JoinNonEmpty(Text, Placing, ", ");
    Text = JoinNonEmpty(Text, RoomName, ", ");
    const Variant Additional = F(R, BookField::IsAdditional);
    // The first match wins. Tourist type 2 means no bed even when WholeRoom is set; next,
    // WholeRoom or an empty IsAdditional means the whole room. Only then does IsAdditional choose
    // between an extra and a main place.
    const std::string Kind = VarToIntOrZero(F(R, BookField::TouristTypeId)) == 2 ? "Без места"
                             : (P.WholeRoom || Empty(Additional)) ? "Весь номер"
                             : IsTrue(Additional)                 ? "Дополнительное место"
                                                                  : "Основное место";
    Text = JoinNonEmpty(Text, Kind, ", ");
    Text = JoinNonEmpty(Text, Packet, Sep);
    return HasTouristType ? JoinNonEmpty(Text, Tourist, Sep) : Text;
  }

  std::string Transp() {
    const bool ServiceRow = !Empty(F(R, BookField::ServiceId)) || !Empty(F(R, "NonstandardServiceId"));
    // A return trip is shown only for the transport itself, never for a service on it, and Return
    // then switches the trip number, the route and the dates together.
    const bool Return = !ServiceRow && !Empty(P.ReturnTripId);
    std::string Text = ServiceRow ? "Услуга перевозки" : GetServiceTypeName(stTransp);
    std::string Trip = MayCut(GetTripNumberText(F(R, BookField::TripId)));
    if (Return) Trip += "/" + MayCut(GetTripNumberText(P.ReturnTripId));
    Text += ": " + Trip;
    if (!ServiceRow) Text = JoinNonEmpty(Text, Named("cdsPartnerLookup", F(R, BookField::CarrierId), false, "Name"), ", ");
    const std::string Departure = Named("cdsTownLookup", F(R, BookField::DeparturePointId));
    Text = JoinNonEmpty(Text, Departure, ", ");
    Text = JoinNonEmpty(Text, Named("cdsTownLookup", F(R, BookField::ArrivalPointId)), ", ");
    // The departure town is repeated to close the route. With towns A and B, a one-way trip reads
    // "A, B" and a return trip "A, B - A"; the trip numbers and dates are paired with "/".
    if (Return) Text = JoinNonEmpty(Text, Departure, " - ");
    std::string Dates = FormatDateText(F(R, BookField::BeginDate));
    if (Return) Dates += "/" + FormatDateText(P.OrderEndDate);
    Text = JoinNonEmpty(Text, Dates, ", ");
    if (ServiceRow) {
      Text = JoinNonEmpty(Text, Service, Sep);
    } else {
      Text = JoinNonEmpty(Text, Named("cdsTransportClassLookup", F(R, BookField::TransportClassId)), Sep);
      const Variant RoundTrip = F(R, BookField::IsRoundTrip);
      // An empty IsRoundTrip adds nothing, so unknown is kept apart from one way.
      if (!Empty(RoundTrip)) Text += std::string(", ") + (IsTrue(RoundTrip) ? "Туда и обратно" : "Туда");
    }
    return JoinNonEmpty(Text, Tourist, ", ");
  }

  // Takes the first place name that isn't empty: the port, the hotel name as given, then the hotel
  // from the lookup. The bracket is left open on purpose of the caller, and Transfer must close it
  // after each call.
  std::string Side(const Variant& Point, const Variant& Port, const Variant& HotelName, const Variant& Hotel) {
    std::string Where = Named("cdsPortLookup", Port);
    if (Where.empty()) Where = ML(HotelName);
    if (Where.empty()) Where = Named("cdsHotelLookup", Hotel);
    return Named("cdsTownLookup", Point) + " (" + Where;
  }

  std::string Transfer() {
    const Variant TransferId = F(R, BookField::TransferId);
    std::string Text = GetServiceTypeName(stTransfer) + ": " + Named("cdsTransferLookup", TransferId);
    Text += ", " + Side(F(R, BookField::DeparturePointId), P.DeparturePortId, P.DepartureHotelName, P.DepartureHotelId);
    Text += ") -> " + Side(F(R, BookField::ArrivalPointId), P.ArrivalPortId, P.ArrivalHotelName, P.ArrivalHotelId);
    Text += "), " + FormatDateText(F(R, BookField::BeginDate));
    // Zones are shown only for a row that names a transfer.
    if (!Empty(TransferId)) {
      const std::string Zones = Named("cdsTransferZoneLookup", F(R, BookField::DepartureTransferZoneId)) + "->" +
                                Named("cdsTransferZoneLookup", F(R, BookField::ArrivalTransferZoneId));
      Text += Sep + Zones;
    }
    // The tourist is named only when the transfer is known and not individual. A row without a
    // transfer id therefore reads as priced per car.
    const bool PerTourist = !Empty(TransferId) && !IsTrue(LookupValue("cdsTransferLookup", TransferId, LookupField::Individual));
    return Text + ", " + (PerTourist ? Tourist : std::string("За машину"));
  }

  // PeriodText is empty when the service has no method, and the join then leaves the period out.
  std::string ServiceOrder() {
    std::string Text = GetServiceTypeName(stService) + ": " + Service;
    Text = JoinNonEmpty(Text, PeriodText, ", ");
    Text = JoinNonEmpty(Text, Named("cdsServiceSetLookup", F(R, BookField::ServiceSetId)), Sep);
    return JoinNonEmpty(Text, Tourist, ", ");
  }

  // The texts come from the parameters, not from the row, so DescribeCustomOrderRow or the caller
  // must have filled them before Build.
  std::string Custom() {
    std::string Text;
    if (!Empty(F(R, BookField::OrderTouristRef))) {
      Text = "Услуга на туриста: " + VarToStr(P.CustomTouristText);
    } else {
      Text = "Произвольный: " + ServiceTypeName(P.CustomServiceTypeId, P.Language);
      Text = JoinNonEmpty(Text, VarToStr(P.CustomOrderDataText), ", ");
    }
    // The custom service's kind stands for the service method of the period.
    const int32_t Kind = VarToIntOrZero(P.CustomServiceKind);
    // PeriodText can't be used here, as it rests on the method of an ordinary service. Kinds
    // outside 1 to 8 give no period.
    if (Kind >= 1 && Kind <= 8) Text = JoinNonEmpty(Text, PeriodByMethod(Kind, F(R, BookField::BeginDate), F(R, BookField::EndDate), F(R, P.AmountField ? P.AmountField : BookField::OrderAmount)), ", ");
    return Text;
  }

  TDataSet& R;
  const TvkoOrderDetailDescriptionParams& P;
  std::string Sep, Tourist, Service, PeriodText;
  // No value means the row has no service method, which differs from a method of 0.
  std::optional<int32_t> Method;
};

}  // namespace

// Fills the custom fields of P ahead of BuildOrderDetailDescription. P is left untouched when the
// class id is empty, is no GUID or names no known class.
void DescribeCustomOrderRow(TDataSet& Row, const char* ServiceTypeField, TvkoOrderDetailDescriptionParams& P) {
  const Variant Clsid = F(Row, BookField::OrderClsid);
  TGUID Guid{};
  if (Empty(Clsid) || !TryTextToGUID(VarToStr(Clsid), Guid) || !FindCustomOrderClass(Guid)) return;
  const std::u16string Data = Utf8ToWide(VarToStr(F(Row, BookField::OrderData)));
  // Both texts need the order data, while the kind and the service type below are set without it.
  if (!Data.empty()) {
    P.CustomOrderDataText = Variant(WideToUtf8(GetCustomOrderDescription(Guid, Data)));
    const Variant Tourist = F(Row, BookField::OrderTouristRef);
    if (!Empty(Tourist)) P.CustomTouristText = Variant(WideToUtf8(GetCustomOrderTextOfClass(Guid, Data, Utf8ToWide(VarToStr(Tourist)))));
  }
  P.CustomServiceKind = Variant(GetCustomOrderClassKind(Guid));
  P.CustomServiceTypeId = F(Row, ServiceTypeField);
}

std::string BuildOrderDetailDescription(TDataSet& Row, const TvkoOrderDetailDescriptionParams& P) {
  return TDescription(Row, P).Build();
}

std::string GetOrderDetailDescription(TDataSet& Row, const TvkoOrderDetailDescriptionParams& P) {
  // The lookups are the session's common ones, opened on first use by the names.
  return BuildOrderDetailDescription(Row, P);
}

std::string BuildCalcLineDescription(TDataSet& Row, const Variant& LineInfo, TpulCustomClientDataSet* Persons, bool Failed,
                                     const TvkoOrderDetailDescriptionParams& Given) {
  // Works on a copy, since the values of the line are written over the caller's parameters, which
  // may serve for other lines too.
  TvkoOrderDetailDescriptionParams P = Given;
  const Variant NumberLine = F(Row, "NumberLine");
  switch (VarToIntOrZero(F(Row, BookField::OrderType))) {
  case otAbode: {
    const std::vector<Variant> V = GetAbodeCalcLineInfo(LineInfo, NumberLine);
    // The size check covers the highest index used, 8. The room name of the calculation replaces
    // the given one, while the placing name only fills a gap.
    if (V.size() > 8) {
      if (!Empty(V[5])) P.RoomName = V[5];
      if (Empty(P.RoomPlacingName)) P.RoomPlacingName = V[8];
    }
    break;
  }
  case otTransp: {
    const std::vector<Variant> V = GetTranspCalcLineInfo(LineInfo, NumberLine);
    // Return-trip values belong to the line of the row's own order only.
    if (V.size() > 4 && VarSameValues(V[4], F(Row, "orderId"))) {
      P.ReturnTripId = V[1];
      P.OrderEndDate = V[2];
    }
    break;
  }
  case otTransfer: {
    Variant Values;
    // Values isn't used further; the call only tells whether the line has calculation data. If
    // not, ports and hotels come from the row itself and the hotel names stay as the caller gave
    // them.
    if (FindCalcLineInfo(LineInfo, NumberLine, Values)) {
      const std::vector<Variant> V = GetTransferCalcLineInfo(LineInfo, NumberLine);
      P.DeparturePortId = V[3];
      P.ArrivalPortId = V[4];
      P.DepartureHotelId = V[5];
      P.ArrivalHotelId = V[6];
      P.DepartureHotelName = V[9];
      P.ArrivalHotelName = V[10];
    } else {
      P.DeparturePortId = F(Row, BookField::DeparturePortId);
      P.ArrivalPortId = F(Row, BookField::ArrivalPortId);
      P.DepartureHotelId = F(Row, BookField::DepartureHotelId);
      P.ArrivalHotelId = F(Row, BookField::ArrivalHotelId);
    }
    break;
  }
  default: break;
  }
  // A person found here replaces the given tourist name; without a dataset, an id or a match the
  // given name stays.
  if (Persons && !Empty(F(Row, BookField::TouristId))) {
    Variant Name;
    if (Persons->LookupValues(BookField::Id, F(Row, BookField::TouristId), BookField::FullName_multilanguage, 0, Name)) P.TouristName = Name;
  }
  std::string Text = BuildOrderDetailDescription(Row, P);
  // The mark is added after the whole text is built, so a failed line still shows its full
  // description.
  if (Failed) Text += " (Ошибка расчета!)";
  return Text;
}
