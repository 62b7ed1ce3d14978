// The ReservationData document: what the seat reservation dialog asks to book (the promo values,
// the search token, the reservation line from the server and the book's tourists with their
// profiles). The booking and the two order terms (payment schedule, annulment conditions) send
// its text.
#pragma once
#include "runtime/Variant.h"
#include "runtime/pulXmlUtils.h"
#include <cstdint>
#include <string>
#include <vector>

// One tourist of the hosting book, as the document needs it.
struct TvkoTranspRequestTourist {
  int32_t Id = 0;
  Variant PassportData;
  Variant BirthDate;   // a date, or no value
  Variant Phone;
  Variant EMail;
  Variant IsCustomer;  // Boolean, or no value
  Variant FullName;    // the multi-language name
  std::string ProfileData;  // the tourist profile's XML text, empty when none
};

struct TvkoTranspReservationRequest {
  std::string PromoCode;
  std::string SearchToken;
  std::string PromoMemberID;
  std::string PromoVerificationCode;
  std::string Line;  // the reservation line bytes made by the server
  std::vector<TvkoTranspRequestTourist> Tourists;  // the book's tourists in dataset order
  std::vector<int32_t> SelectedTouristIds;         // the dialog's selection, in its order
  // The header of the book a booking outside any book makes ("TourId", "TourPointId" on the root,
  // written only when not empty).
  Variant TourId, TourPointId;
};

// Builds the document: the root with its four attributes (each always present), the reservation
// list with the line as Base64, the tourists (the selected ones first, in the selection's order,
// then the others in dataset order). A profile that is not well-formed XML raises the parser's
// error; profiles are parsed without network access and without entity expansion.
TpulXMLDocument BuildTranspReservationDocument(const TvkoTranspReservationRequest& Request);

// One Tourist element under TouristList.
void AddTranspReservationTourist(const TpulXMLNode& TouristList, const TvkoTranspRequestTourist& Tourist);
