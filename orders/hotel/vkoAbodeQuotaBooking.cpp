/*
 * Builds the ReservationData XML for a booking and keeps the hook that opens the reservation
 * dialog. The list overload does the work, and the single-line one wraps its arguments in a list
 * of one. Promo attributes, the search token and the tourist list are written empty.
 */
#include "orders/hotel/vkoAbodeQuotaBooking.h"

#include "runtime/pulXmlUtils.h"
#include "runtime/pulXmlValues.h"

namespace {

void SetAttr(const TpulXMLNode& Element, const char* Name, const std::string& Text) {
  WriteXMLString(Element, Name, "", Text, true);
}

}  // namespace

std::string BuildAbodeReservationDocument(const std::vector<TvkoAbodeReservationRooms>& Rooms) {
  TpulXMLDocument Doc = TpulXMLDocument::Create();
  TpulXMLNode Root = Doc.CreateElement("ReservationData");
  Doc.SetDocumentElement(Root);
  Root = Doc.DocumentElement();
  for (const char* A : {"PromoCode", "PromoMemberID", "PromoVerificationCode", "SearchToken"}) SetAttr(Root, A, "");
  TpulXMLNode List = AddXMLChild(Root, "ReservationList", "");
  // A line with Count 2 and two places becomes two Reservation elements with two Place elements
  // each; a Count of 0 adds none.
  for (const TvkoAbodeReservationRooms& Line : Rooms)
    for (int32_t I = 0; I < Line.Count; ++I) {
      TpulXMLNode R = AddXMLChild(List, "Reservation", "");
      for (const char* A : {"PromoCode", "PromoMemberID", "PromoVerificationCode"}) SetAttr(R, A, "");
      SetAttr(R, "Line", Line.Line);
      for (const auto& [Type, Additional] : Line.Places) {
        TpulXMLNode P = AddXMLChild(R, "Place", "");
        SetAttr(P, "PlaceKind", Additional ? "EXT" : "BASE");
        SetAttr(P, "TouristType", std::to_string(Type));
      }
    }
  AddXMLChild(Root, "TouristList", "");
  return GetXMLDocumentText(Doc);
}

std::string BuildAbodeReservationDocument(const std::string& Line, int32_t Count,
                                          const std::vector<std::pair<int32_t, bool>>& Places) {
  return BuildAbodeReservationDocument({TvkoAbodeReservationRooms{Line, Count, Places}});
}

TvkoAbodeReservationDialogRun& AbodeReservationDialogHook() {
  // The hook is created empty on first use and returned by reference, so assigning to the result
  // installs the dialog. Callers must test it before calling.
  static TvkoAbodeReservationDialogRun Hook;
  return Hook;
}
