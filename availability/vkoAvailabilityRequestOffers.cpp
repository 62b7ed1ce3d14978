/*
 * Collects the offers of one availability request and writes them as XML, either as a list of ids
 * or as reservation lines. Adding an offer ties the request to its tour and tour point and widens
 * the request's dates. Reservation lines come with the offer or are filled in later by
 * SetReservationLines, which must then run before WriteReservationData. A separate check tells
 * whether the customer's required ids are present.
 */
#include "availability/vkoAvailabilityRequestOffers.h"

#include <algorithm>

#include "clientdata/DB.h"
#include "runtime/pulBase64.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlUtils.h"
#include "runtime/pulXmlValues.h"
#include "protocol/protAvailability.h"

namespace AvailField = protAvailability::Field;

namespace {


std::string XmlText(const TpulXMLDocument& Doc) {
  return Doc.IsNull() || Doc.DocumentElement().IsNull() ? std::string() : Doc.DocumentElement().XML();
}

}  // namespace

void TvkoAvailabilityRequestOfferDataList::AddOffer(int32_t Tour, int32_t TourPoint, int64_t Id, double Begin,
                                                   double End, const std::string& Description,
                                                   const std::string& ReservationLine, int32_t Quantity,
                                                   bool OnArrivalPayment) {
  // Both checks come before any assignment, so a refused offer leaves the request as it was. An
  // empty tour or point accepts whatever the first offer brings.
  if (!VarIsEmptyValue(TourId) && VarToIntOrZero(TourId) != Tour)
    throw EvkoAvailabilityRequestError("В запросе наличия могут быть предложения только из одного и того же тура");
  if (!VarIsEmptyValue(TourPointId) && VarToIntOrZero(TourPointId) != TourPoint)
    throw EvkoAvailabilityRequestError(
        "В запросе наличия могут быть предложения только из одного и того же пункта тура");
  TourId = Variant(Tour);
  TourPointId = Variant(TourPoint);
  // The request spans all offers added: days 10 to 17 and then 12 to 20 give 10 to 20.
  if (VarIsEmptyValue(BeginDate) || Begin < VarToFloatOrZero(BeginDate)) BeginDate = Variant(TDateTime(Begin));
  if (VarIsEmptyValue(EndDate) || End > VarToFloatOrZero(EndDate)) EndDate = Variant(TDateTime(End));
  auto O = std::make_unique<TvkoAvailabilityRequestOfferData>();
  O->Id = Id;
  O->Description = Description;
  O->ReservationLine = ReservationLine;
  O->Quantity = Quantity;
  O->OnArrivalPayment = OnArrivalPayment;
  Offers.push_back(std::move(O));
}

// Removes the offer from the list and, when the data set is open, its row there too, so the two
// stay in step. An unknown Id changes neither.
void TvkoAvailabilityRequestOfferDataList::DeleteOffer(int64_t Id) {
  const int32_t I = IndexOfOffer(Id);
  if (I >= 0) Offers.erase(Offers.begin() + I);
  if (OffersDataSet && OffersDataSet->Active() && OffersDataSet->Locate(AvailField::Id, Variant(Id), {})) OffersDataSet->Delete();
}

int32_t TvkoAvailabilityRequestOfferDataList::IndexOfOffer(int64_t Id) const {
  for (size_t I = 0; I < Offers.size(); ++I)
    if (Offers[I]->Id == Id) return int32_t(I);
  return -1;
}

bool TvkoAvailabilityRequestOfferDataList::HasOnArrivalPayment() const {
  return std::any_of(Offers.begin(), Offers.end(), [](const auto& O) { return O->OnArrivalPayment; });
}

std::string TvkoAvailabilityRequestOfferDataList::WriteOfferList() const {
  TpulXMLDocument Doc = TpulXMLDocument::Create();
  Doc.SetDocumentElement(Doc.CreateElement("OfferList"));
  for (const auto& O : Offers) {
    TpulXMLNode E = AddXMLChild(Doc.DocumentElement(), "Offer", "");
    WriteXMLString(E, "Id", "", std::to_string(O->Id), true);
  }
  return XmlText(Doc);
}

std::string TvkoAvailabilityRequestOfferDataList::WriteReservationData() const {
  TpulXMLDocument Doc = TpulXMLDocument::Create();
  Doc.SetDocumentElement(Doc.CreateElement("ReservationData"));
  TpulXMLNode List = AddXMLChild(Doc.DocumentElement(), "ReservationList", "");
  for (const auto& O : Offers) {
    // The line may hold arbitrary bytes, which XML text cannot carry, hence Base64. It is encoded
    // once per offer and reused for each copy.
    const std::string Line = Base64EncodeToString(O->ReservationLine.data(), O->ReservationLine.size());
    // Quantity becomes repeated nodes: 3 writes three identical reservations, and 0 writes none.
    for (int32_t I = 0; I < O->Quantity; ++I) {
      TpulXMLNode R = AddXMLChild(List, "Reservation", "");
      WriteXMLString(R, "Line", "", Line, true);
    }
  }
  return XmlText(Doc);
}

void TvkoAvailabilityRequestOfferDataList::SetReservationLines(TDataSet& Lines) {
  TField* OfferId = Lines.FindField(AvailField::OfferId);
  TField* Line = Lines.FindField(AvailField::Line);
  for (auto& O : Offers) {
    // Cleared first, so an offer without a matching row ends up with an empty line and not an old
    // one.
    O->ReservationLine.clear();
    if (!OfferId || !Line) continue;
    // Each offer scans the rows from the start, so their order is free; the first row with its id
    // wins. The data set's cursor is moved.
    for (Lines.First(); !Lines.Eof(); Lines.Next())
      if (!OfferId->IsNull() && OfferId->Value().AsInt64() == O->Id) {
        const Variant V = Line->Value();
        // The line can arrive as a byte array or a string; a value of another type leaves it
        // empty.
        if (VarIsByteArray(V)) O->ReservationLine = std::string(VarByteArrayBytes(V));
        else if (VarIsStr(V)) O->ReservationLine = V.AsString();
        break;
      }
  }
}

// Each kind is judged by its own ids alone, so an id left over from another kind does not count.
// Kind 2 needs both the agency and the subagency, and an unknown kind is never chosen.
bool IsRequestCustomerChosen(const TvkoRequestCustomer& C) {
  switch (C.Kind) {
  case 1: return !VarIsEmptyValue(C.TouragencyId);
  case 2: return !VarIsEmptyValue(C.TouragencyId) && !VarIsEmptyValue(C.SubagencyId);
  case 3: return !VarIsEmptyValue(C.CorporativeClientId);
  case 4: return !VarIsEmptyValue(C.PhysicalPersonId);
  default: return false;
  }
}
