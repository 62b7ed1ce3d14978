/*
 * Holds the values of an order whose price changed and turns them into the description shown for
 * it. Each item copies its values out of the caller's dataset when it is created and keeps no link
 * to that dataset. For hotel, transport and transfer orders, GetDescription later has
 * FillOrderDataSet build a small temporary dataset and passes it to GetOrderDetailText, so the
 * columns defined here must match what the detail text functions read. A service line takes
 * another path: its text is put together directly from its members and two lookups. Names, and
 * some ids the orders do not carry, come from shared lookups that are opened on demand.
 */
#include "orders/boxes/vkoPriceChangedItems.h"

#include <cmath>

#include "clientdata/pulDBClient.h"
#include "framework/garReferenceLookup.h"
#include "orders/model/vkoOrderDetailTexts.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"

namespace BookField = protOrderBook::Field;

namespace {

// A column the dataset lacks reads as Null instead of failing, so the order rows handed in need
// not have every column asked for. The value is that of the current row; the cursor does not move.
Variant Field(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F ? F->Value() : Variant::Null();
}

// A value of a common lookup's record (Null when the lookup or the record is missing).
Variant LookupOf(const char* Lookup, const Variant& Key, const char* ResultField) {
  TpulCustomClientDataSet* D = FindVkcLookup(Lookup);
  // An empty key ends here, before the lookup is opened, so an order without the id costs no load.
  if (!D || VarIsEmptyValue(Key)) return Variant::Null();
  // Opened on first use and left open, so later calls find it active.
  if (!D->Active()) D->Open();
  const Variant V = D->Lookup(BookField::Id, Key, ResultField);
  // A lookup result that is Empty becomes Null, so callers get one form of "no value" whether the
  // lookup, the key or the record is missing.
  return V.IsEmpty() ? Variant::Null() : V;
}

// The name of a lookup's record in the given language, converted from UTF-16 to UTF-8. It is an
// empty string when the lookup is not found or the key is empty, and the text around it is then
// still built.
std::string LookupName(const char* Lookup, const Variant& Key, TpulLanguageId Language) {
  TpulCustomClientDataSet* D = FindVkcLookup(Lookup);
  if (!D || VarIsEmptyValue(Key)) return {};
  if (!D->Active()) D->Open();
  std::u16string Name;
  GetReferenceName(D, Key, Language, true, "name_multilanguage", "shortname", Name);
  return WideToUtf8(Name);
}

// Keeps the whole days of a date and drops the time, which is the fraction: 45000.75 (18:00)
// becomes 45000. An empty value stays Null and does not turn into day zero.
Variant DayOf(const Variant& V) { return VarIsEmptyValue(V) ? Variant::Null() : Variant(TDateTime(std::floor(V.AsDouble()))); }

// Gives the dataset exactly these columns and leaves it open and empty, ready for Append. It
// closes the dataset and clears the old definitions first, so a dataset that was filled before can
// be passed again. Strings get a size of 256; the other types take no size and pass 0.
void Define(TpulClientDataSet& D, std::initializer_list<std::pair<const char*, TFieldType>> Fields) {
  D.Close();
  D.FieldDefs().Clear();
  for (const auto& [Name, Type] : Fields) D.FieldDefs().Add(Name, Type, Type == ftString ? 256 : 0);
  D.CreateDataSet();
}

// Writes one column of the row being appended, storing any empty value as Null. Unlike Field, it
// uses the column without a check, so each name put must also stand in the Define list of the same
// method.
void Put(TDataSet& D, const char* Name, const Variant& V) { D.FieldByName(Name)->SetValue(VarIsEmptyValue(V) ? Variant::Null() : V); }

}  // namespace

// ---- the shared description ------------------------------------------------------------------------

TvkoOrderDataSetPriceChangedItem::TvkoOrderDataSetPriceChangedItem(const Variant& OldPriceDate, const Variant& NewPriceDate,
                                                                   const Variant& CurrencyId, const Variant& OldPrice,
                                                                   const Variant& NewPrice, TpulLanguageId Lang)
    : TvkoCustomOrderPriceChangedItem(OldPriceDate, NewPriceDate, CurrencyId, OldPrice, NewPrice), Language(Lang) {}

// The steps shared by the dataset-based kinds: the derived class fills a local dataset, then words
// it. The dataset lives only for this call and nothing is cached, so each call repeats the work
// and reads the lookups as they are then.
std::string TvkoOrderDataSetPriceChangedItem::GetDescription() const {
  TpulClientDataSet D;
  FillOrderDataSet(D);
  return GetOrderDetailText(D);
}

// ---- hotel ------------------------------------------------------------------------------------------

TvkoAbodeOrderPriceChangedItem::TvkoAbodeOrderPriceChangedItem(const Variant& OldPriceDate, const Variant& NewPriceDate,
                                                               const Variant& CurrencyId, const Variant& OldPrice,
                                                               const Variant& NewPrice, TpulLanguageId Language,
                                                               const Variant& Category, const Variant& Begin,
                                                               const Variant& End, const Variant& Rooms)
    : TvkoOrderDataSetPriceChangedItem(OldPriceDate, NewPriceDate, CurrencyId, OldPrice, NewPrice, Language),
      RoomCategoryId(Category), BeginDate(Begin), EndDate(End), RoomCount(Rooms) {}

// Reads the current row and leaves the cursor where it is. The times are dropped here and not in
// the constructor, which stores the dates as given: a stay from 45000.5 to 45007.5 is held as
// 45000 to 45007.
std::unique_ptr<TvkoAbodeOrderPriceChangedItem> TvkoAbodeOrderPriceChangedItem::CreateFromDataSet(
    const Variant& OldPriceDate, const Variant& NewPriceDate, const Variant& CurrencyId, const Variant& OldPrice,
    const Variant& NewPrice, TpulLanguageId Language, TDataSet& Order) {
  return std::make_unique<TvkoAbodeOrderPriceChangedItem>(
      OldPriceDate, NewPriceDate, CurrencyId, OldPrice, NewPrice, Language, Field(Order, BookField::RoomCategoryId),
      DayOf(Field(Order, BookField::BeginDate)), DayOf(Field(Order, BookField::EndDate)), Field(Order, "RoomCount"));
}

// Builds the single hotel row. The Id of 1 is local to this temporary dataset and is not the
// order's own number.
void TvkoAbodeOrderPriceChangedItem::FillOrderDataSet(TpulClientDataSet& D) const {
  Define(D, {{"Id", ftInteger}, {"HotelId", ftInteger}, {"RoomCategoryId", ftInteger}, {"RoomCount", ftInteger},
             {"BeginDate", ftDateTime}, {"EndDate", ftDateTime}, {"IsAvoided", ftBoolean}});
  D.Append();
  Put(D, "Id", Variant(int32_t(1)));
  // The item holds only the room category; the hotel is found through it each time the row is
  // built. An unknown category leaves HotelId Null.
  Put(D, "HotelId", LookupOf("cdsHotelRoomCategoryLookup", RoomCategoryId, "HotelId"));
  Put(D, "RoomCategoryId", RoomCategoryId);
  Put(D, "RoomCount", RoomCount);
  Put(D, "BeginDate", BeginDate);
  Put(D, "EndDate", EndDate);
  Put(D, "IsAvoided", Variant(false));
  D.Post();
  // Keeps the promise of the base class that the dataset is handed on positioned on its first row.
  D.First();
}

std::string TvkoAbodeOrderPriceChangedItem::GetOrderDetailText(TpulClientDataSet& D) const {
  return GetAbodeOrderDetailText(true, D, Language);
}

// ---- transport --------------------------------------------------------------------------------------

TvkoTranspOrderPriceChangedItem::TvkoTranspOrderPriceChangedItem(const Variant& OldPriceDate, const Variant& NewPriceDate,
                                                                 const Variant& CurrencyId, const Variant& OldPrice,
                                                                 const Variant& NewPrice, TpulLanguageId Language,
                                                                 const TvkoTranspLegValues& Out, const TvkoTranspLegValues& Back)
    : TvkoOrderDataSetPriceChangedItem(OldPriceDate, NewPriceDate, CurrencyId, OldPrice, NewPrice, Language),
      Outbound(Out), Return(Back) {}

// Copies one leg from the current row without moving the cursor, so the caller decides which row
// is which leg. The departure keeps its time of day, unlike the hotel dates.
TvkoTranspLegValues TvkoTranspOrderPriceChangedItem::LegOf(TDataSet& Orders) {
  TvkoTranspLegValues L;
  L.TripId = Field(Orders, BookField::TripId);
  L.CarrierId = Field(Orders, BookField::CarrierId);
  L.DeparturePointId = Field(Orders, BookField::DeparturePointId);
  L.DeparturePortId = Field(Orders, BookField::DeparturePortId);
  L.ArrivalPointId = Field(Orders, BookField::ArrivalPointId);
  L.ArrivalPortId = Field(Orders, BookField::ArrivalPortId);
  L.DepartureDateTime = Field(Orders, BookField::DepartureDateTime);
  L.TransportClassId = Field(Orders, BookField::TransportClassId);
  L.SeatQuantity = Field(Orders, BookField::SeatQuantity);
  return L;
}

// The cursor must stand on the outbound row, with the return row directly after it. Rows beyond
// these two are not read.
std::unique_ptr<TvkoTranspOrderPriceChangedItem> TvkoTranspOrderPriceChangedItem::CreateFromDataSet(
    const Variant& OldPriceDate, const Variant& NewPriceDate, const Variant& CurrencyId, const Variant& OldPrice,
    const Variant& NewPrice, TpulLanguageId Language, TDataSet& Orders) {
  const TvkoTranspLegValues Out = LegOf(Orders);
  // Stays without values for a one-way order; FillOrderDataSet later recognises that by the empty
  // TripId.
  TvkoTranspLegValues Back;
  if (Orders.RecordCount() > 1) {
    Orders.Next();
    Back = LegOf(Orders);
  }
  return std::make_unique<TvkoTranspOrderPriceChangedItem>(OldPriceDate, NewPriceDate, CurrencyId, OldPrice, NewPrice,
                                                           Language, Out, Back);
}

void TvkoTranspOrderPriceChangedItem::FillOrderDataSet(TpulClientDataSet& D) const {
  Define(D, {{"Id", ftInteger}, {"TranspOrderId", ftInteger}, {"BackTranspOrderId", ftInteger}, {"TripId", ftInteger},
             {"CarrierId", ftInteger}, {"DeparturePointId", ftInteger}, {"DeparturePortId", ftInteger},
             {"ArrivalPointId", ftInteger}, {"ArrivalPortId", ftInteger}, {"TransportClassId", ftInteger},
             {"SeatQuantity", ftInteger}, {"DepartureDate", ftDateTime}, {"IsAvoided", ftBoolean}});
  // The return trip's id alone decides whether there is a second row. A return leg that has a date
  // or a carrier but no TripId is left out of the dataset.
  const bool RoundTrip = !VarIsEmptyValue(Return.TripId);
  // Appends one leg. Id and TranspOrderId get the same number, which is what BackTranspOrderId of
  // the other row refers to.
  auto Row = [&D](int32_t Id, const Variant& BackId, const TvkoTranspLegValues& L) {
    D.Append();
    Put(D, "Id", Variant(Id));
    Put(D, "TranspOrderId", Variant(Id));
    Put(D, "BackTranspOrderId", BackId);
    Put(D, "TripId", L.TripId);
    Put(D, "CarrierId", L.CarrierId);
    Put(D, "DeparturePointId", L.DeparturePointId);
    Put(D, "DeparturePortId", L.DeparturePortId);
    Put(D, "ArrivalPointId", L.ArrivalPointId);
    Put(D, "ArrivalPortId", L.ArrivalPortId);
    Put(D, "TransportClassId", L.TransportClassId);
    Put(D, "SeatQuantity", L.SeatQuantity);
    // The column is called DepartureDate, but it receives the departure with its time.
    Put(D, "DepartureDate", L.DepartureDateTime);
    Put(D, "IsAvoided", Variant(false));
    D.Post();
  };
  // The ids 1 and 2 are local to this dataset and serve only to link the legs. A round trip gives
  // row 1 with BackTranspOrderId 2 and row 2 with Null; a one-way trip gives row 1 alone with
  // Null, so it names no row that does not exist.
  Row(1, RoundTrip ? Variant(int32_t(2)) : Variant::Null(), Outbound);
  if (RoundTrip) Row(2, Variant::Null(), Return);
  // After a round trip the cursor is on the return row, so it has to go back to the outbound one.
  D.First();
}

std::string TvkoTranspOrderPriceChangedItem::GetOrderDetailText(TpulClientDataSet& D) const {
  return GetTranspOrderDetailText(true, D, Language);
}

// ---- transfer ---------------------------------------------------------------------------------------

TvkoTransferOrderPriceChangedItem::TvkoTransferOrderPriceChangedItem(const Variant& OldPriceDate, const Variant& NewPriceDate,
                                                                     const Variant& CurrencyId, const Variant& OldPrice,
                                                                     const Variant& NewPrice, TpulLanguageId Language,
                                                                     TDataSet& Order)
    : TvkoOrderDataSetPriceChangedItem(OldPriceDate, NewPriceDate, CurrencyId, OldPrice, NewPrice, Language) {
  // Copies the current row of the transfer order. Either end may be a point, a port, a hotel or a
  // trip; ids the row does not have stay Null.
  TransferId = Field(Order, BookField::TransferId);
  DeparturePointId = Field(Order, BookField::DeparturePointId);
  DeparturePortId = Field(Order, BookField::DeparturePortId);
  DepartureHotelId = Field(Order, BookField::DepartureHotelId);
  DepartureTripId = Field(Order, "DepartureTripId");
  // The order row is not asked for a carrier; it is taken from the trip, so DepartureTripId must
  // already be set. Without a trip the carrier is Null. The arrival side below depends on
  // ArrivalTripId in the same way.
  DepartureCarrierId = LookupOf("cdsTripLookup", DepartureTripId, "CarrierId");
  ArrivalPointId = Field(Order, BookField::ArrivalPointId);
  ArrivalPortId = Field(Order, BookField::ArrivalPortId);
  ArrivalHotelId = Field(Order, BookField::ArrivalHotelId);
  ArrivalTripId = Field(Order, "ArrivalTripId");
  ArrivalCarrierId = LookupOf("cdsTripLookup", ArrivalTripId, "CarrierId");
  DepartureDateTime = Field(Order, BookField::DepartureDateTime);
  SeatQuantity = Field(Order, BookField::SeatQuantity);
}

// Builds the single transfer row from the members. The carriers were already resolved in the
// constructor, so no lookup is needed here.
void TvkoTransferOrderPriceChangedItem::FillOrderDataSet(TpulClientDataSet& D) const {
  Define(D, {{"Id", ftInteger}, {"TransferId", ftInteger}, {"DeparturePointId", ftInteger}, {"DeparturePortId", ftInteger},
             {"DepartureHotelId", ftInteger}, {"DepartureTripId", ftInteger}, {"DepartureCarrierId", ftInteger},
             {"ArrivalPointId", ftInteger}, {"ArrivalPortId", ftInteger}, {"ArrivalHotelId", ftInteger},
             {"ArrivalTripId", ftInteger}, {"ArrivalCarrierId", ftInteger}, {"SeatQuantity", ftInteger},
             {"DepartureTripNumber", ftString}, {"ArrivalTripNumber", ftString}, {"DepartureDate", ftDateTime},
             {"IsAvoided", ftBoolean}});
  D.Append();
  Put(D, "Id", Variant(int32_t(1)));
  Put(D, "TransferId", TransferId);
  Put(D, "DeparturePointId", DeparturePointId);
  Put(D, "DeparturePortId", DeparturePortId);
  Put(D, "DepartureHotelId", DepartureHotelId);
  Put(D, "DepartureTripId", DepartureTripId);
  Put(D, "DepartureCarrierId", DepartureCarrierId);
  Put(D, "ArrivalPointId", ArrivalPointId);
  Put(D, "ArrivalPortId", ArrivalPortId);
  Put(D, "ArrivalHotelId", ArrivalHotelId);
  Put(D, "ArrivalTripId", ArrivalTripId);
  Put(D, "ArrivalCarrierId", ArrivalCarrierId);
  Put(D, "SeatQuantity", SeatQuantity);
  Put(D, "DepartureDate", DepartureDateTime);
  Put(D, "IsAvoided", Variant(false));
  D.Post();
  D.First();
}

std::string TvkoTransferOrderPriceChangedItem::GetOrderDetailText(TpulClientDataSet& D) const {
  return GetTransferOrderDetailText(true, D, Language);
}

// ---- service ----------------------------------------------------------------------------------------

std::string ServicePriceChangedText(const std::string& TypeName, const std::string& ServiceName, const Variant& BeginDate,
                                    const Variant& EndDate, const Variant& OrderAmount, int32_t ServiceMethod,
                                    const Variant& TouristQuantity) {
  // A twenty-four-hour service starts and ends at a time of day.
  auto Date = [ServiceMethod](const Variant& V) {
    // An empty date becomes empty text while the separators stay, so a line without dates reads
    // "type:service,  - , 2, ...".
    if (VarIsEmptyValue(V)) return std::string();
    return ServiceMethod == 3 ? FormatDateTimeText(false, V.AsDateTime()) : FormatDateText(V.AsDateTime());
  };
  // For type "A", service "B", an amount of 2 and 3 tourists the result is "A:B, begin - end, 2, 3
  // туриста".
  std::string Text = TypeName;
  Text += ":";
  Text += ServiceName;
  Text += ", ";
  Text += Date(BeginDate);
  Text += " - ";
  Text += Date(EndDate);
  Text += ", ";
  // An empty amount is written as 0, and so is an empty tourist count below.
  Text += std::to_string(VarToIntOrZero(OrderAmount));
  Text += ", ";
  // The three forms are those for one, few and many: 1 турист, 3 туриста, 5 туристов.
  Text += SelectPluralForm(VarToIntOrZero(TouristQuantity), "турист|туриста|туристов", true);
  return Text;
}

TvkoServiceOrderPriceChangedItem::TvkoServiceOrderPriceChangedItem(const Variant& OldPriceDate, const Variant& NewPriceDate,
                                                                   const Variant& CurrencyId, const Variant& OldPrice,
                                                                   const Variant& NewPrice, TpulLanguageId Lang,
                                                                   TDataSet& Order, TDataSet& Line)
    : TvkoCustomOrderPriceChangedItem(OldPriceDate, NewPriceDate, CurrencyId, OldPrice, NewPrice), Language(Lang) {
  // The service, its dates and its amount come from the line, while the number of tourists belongs
  // to the order as a whole. Both datasets are read at their current rows.
  ServiceId = Field(Line, BookField::ServiceId);
  BeginDate = Field(Line, BookField::BeginDate);
  EndDate = Field(Line, BookField::EndDate);
  OrderAmount = Field(Line, BookField::OrderAmount);
  TouristQuantity = Field(Order, "TouristQuantity");
  // Needs ServiceId from above; the type is Null when the service is not in the lookup.
  ServiceTypeId = LookupOf("cdsServiceLookup", ServiceId, "ServiceTypeId");
}

// Puts the line into a one-row dataset. GetDescription reads the members and not this dataset, so
// a change to these columns does not change the text.
void TvkoServiceOrderPriceChangedItem::FillOrderDataSet(TpulClientDataSet& D) const {
  Define(D, {{"Id", ftInteger}, {"ServiceTypeId", ftInteger}, {"ServiceId", ftInteger}, {"OrderAmount", ftInteger},
             {"TouristQuantity", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime}, {"IsAvoided", ftBoolean}});
  D.Append();
  Put(D, "Id", Variant(int32_t(1)));
  Put(D, "ServiceTypeId", ServiceTypeId);
  Put(D, "ServiceId", ServiceId);
  Put(D, "OrderAmount", OrderAmount);
  Put(D, "TouristQuantity", TouristQuantity);
  Put(D, "BeginDate", BeginDate);
  Put(D, "EndDate", EndDate);
  Put(D, "IsAvoided", Variant(false));
  D.Post();
  D.First();
}

std::string TvkoServiceOrderPriceChangedItem::GetDescription() const {
  // A service that is not found, or has no method, gives 0, and its dates are then written as days
  // without a time.
  const int32_t Method = VarToIntOrZero(LookupOf("cdsServiceLookup", ServiceId, "ServiceMethod"));
  return ServicePriceChangedText(LookupName("cdsServiceTypeLookup", ServiceTypeId, Language),
                                 LookupName("cdsServiceLookup", ServiceId, Language), BeginDate, EndDate, OrderAmount,
                                 Method, TouristQuantity);
}
