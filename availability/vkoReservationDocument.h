// The reservation-data document ("ReservationData"): the chosen reservations, the tourists who travel
// on them and the services ordered with them, as the client hands them to the server. The hotel
// reservation dialog builds it; the clipboard registry reads a pasted one, trims it to the orders the
// user keeps, completes its tourists and sends it back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulXmlUtils.h"

inline constexpr char ReservationDataNamespace[] = "urn:schemas-kdm-ru:vrs-reservationData";
inline constexpr char ReservationDataBadText[] = "Некорректные данные для формирования заказов. Бронирование невозможно";
inline constexpr char ReservationDataNoOrdersText[] =
    "Для бронирования заявки обязательно наличие заказа проживания или перевозки";

class EvkoReservationDataError : public Exception {
public:
  using Exception::Exception;
};

struct TvkoReservationPromo {
  std::string PromoCode, PromoMemberID, PromoVerificationCode;
};

// A tourist of the book, as the document writes it.
struct TvkoReservationTourist {
  int32_t Id = 0;
  Variant PassportData, BirthDate, Phone, EMail, IsCustomer;  // each written only when not empty
  Variant FullName;                                            // multi-language value
  std::string ProfileData;                                     // a TouristProfile XML text, or empty
};

// A place of the placing: which room of the run (1-based over all chosen rooms) and who sleeps there.
struct TvkoReservationPlace {
  int32_t RoomId = 0;
  Variant IsAdditional;  // Null: no bed, False: main bed, True: extra bed
  int32_t TouristTypeId = 0;
  Variant TouristId;     // Null: nobody placed
};

// A chosen offer line: the offer's key and its number of rooms.
struct TvkoReservationChosenLine {
  Variant OfferId;
  int32_t Quantity = 1;
};

struct TvkoReservationOfferInfo {
  std::string ReservationLine;  // the bytes the server made
  bool Confirm = false;         // the placing must be confirmed by the hotel
  std::string RoomPlacingName;  // for the question
};

struct TvkoReservationDocumentInput {
  TvkoReservationPromo Promo;
  std::string SearchToken;
  std::vector<TvkoReservationChosenLine> Lines;
  std::function<bool(const Variant& OfferId, TvkoReservationOfferInfo& Offer)> FindOffer;
  std::vector<TvkoReservationPlace> Placing;
  std::vector<TvkoReservationTourist> Tourists;
  int32_t CurrentTouristId = 0;  // stands in for a place without a tourist
  // Answers a question ("yes" goes on); none: every question is answered yes.
  std::function<bool(const std::string& Question)> Confirm;
  // Appends the ServiceReservationList (when services were chosen).
  std::function<void(const TpulXMLNode& ReservationList)> WriteServices;
  // The tour and tour point of a booking that makes a new order book (its header); written as the
  // root's "TourId" and "TourPointId" when given, so that the new book and its orders get them.
  Variant TourId = Variant::Null(), TourPointId = Variant::Null();
};

// Builds the document of a booking; a null document when the user refused a question.
// IncompletePlacing is set when a place had no tourist.
TpulXMLDocument BuildReservationDocument(const TvkoReservationDocumentInput& Input, bool& IncompletePlacing);

// The text of a document as it goes to the server (the DOM's serialisation, no declaration).
std::string ReservationDocumentText(const TpulXMLDocument& Doc);

void WriteReservationPromo(const TpulXMLNode& Element, const TvkoReservationPromo& Promo);
void WriteReservationPlace(const TpulXMLNode& Reservation, const TvkoReservationPlace& Place, int32_t CurrentTouristId,
                           bool& IncompletePlacing);
void AddReservationTourist(const TpulXMLNode& TouristList, const TvkoReservationTourist& Tourist);
// The tourists an availability request's booking takes: a "TouristList" document of "Tourist"
// elements written as above, without their "TouristID" and "Tourist" references.
std::string RequestTouristListText(const std::vector<TvkoReservationTourist>& Tourists);

// ---- reading a pasted document ------------------------------------------------------------------

// Parses the text; EvkoReservationDataError with ReservationDataBadText when it is no XML.
TpulXMLDocument ParseReservationText(const std::string& Text);
// The text with the reservation namespace removed from every element, default or prefixed, in the
// DOM (nothing goes through a single-byte code page). Declarations of that namespace go too.
std::string StripReservationNamespace(const std::string& Text);
// 1 hotel, 2 transport, 3 package, -1 none: the first Reservation, Transportation or
// PackageReservation child of ReservationList decides.
int32_t GetReservationKind(const std::string& Text);
int32_t GetReservationKind(const TpulXMLDocument& Doc);

// A TouristID ("t12", "T12") as the tourist's Id; Null when the rest is no integer.
Variant TouristRefToId(const std::string& Ref);

// A tourist read from the document (the light editor's tourist row).
struct TvkoDocumentTourist {
  int32_t Id = 0;  // the 1-based position among the TouristList's child nodes
  bool IsCustomer = false;
  Variant FullName;   // Null when absent
  Variant BirthDate;  // Null when absent
  std::string PassportData, EMail, Phone, TouristIDREF, ProfileData;
};

// True when the root has a TouristList with a Tourist element; a TouristList without one is removed.
bool HasDocumentTourists(const TpulXMLDocument& Doc);
// The first hotel reservation: the first Reservation of ReservationList, else the first Abode of the
// first PackageReservation; null when none.
TpulXMLNode FindFirstHotelReservation(const TpulXMLDocument& Doc);
// Replaces the first hotel reservation's children and the TouristList by the server's tourist list
// (its root's children and attributes); an empty answer changes nothing.
void GenerateDocumentTourists(const TpulXMLDocument& Doc, const std::string& Answer);
// The tourists of TouristList. Ask is called with the document's text when the document has no
// tourists (then Generated is set) and answers the server's tourist list text.
std::vector<TvkoDocumentTourist> ReadDocumentTourists(const TpulXMLDocument& Doc,
                                                      const std::function<std::string(const std::string&)>& Ask,
                                                      bool& Generated);
// Removes the first order of each kind that does not stay.
void RemoveUnselectedOrders(const TpulXMLDocument& Doc, bool KeepHotel, bool KeepTransport, bool KeepTransfer);
// Removes the "ServiceReservation" elements at these positions (from 1, counted among the
// "ServiceReservation" elements of the document's "ServiceReservationList"); a list left without
// elements goes too.
void RemoveServiceReservations(const TpulXMLDocument& Doc, const std::vector<int32_t>& Numbers);
// The number of "ServiceReservation" elements of the document's first "ServiceReservationList".
int32_t CountServiceReservations(const TpulXMLDocument& Doc);
// The services of every later "ServiceReservationList" of "ReservationList" go to the end of the
// first (the services chosen here after those a pasted document brought), and the later lists go.
void MergeServiceReservationLists(const TpulXMLDocument& Doc);
// Writes the places of room 1 into the first hotel reservation (its children replaced). False: the
// document has a hotel reservation but no placing was given (refused).
bool PlaceTouristsInFirstReservation(const TpulXMLDocument& Doc, const std::vector<TvkoReservationPlace>* Placing,
                                     int32_t CurrentTouristId, bool& IncompletePlacing);
// Rewrites the stored tourist list from the editor's tourists.
void RewriteDocumentTourists(const TpulXMLDocument& Doc, const std::vector<TvkoReservationTourist>& Tourists);
