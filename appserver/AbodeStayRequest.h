// What the stand-in reads of a hotel booking's ReservationData document: each Reservation element
// (a room) names its offer line (the bytes the hotel board or the offer search made: hotel, quota,
// visit timetable, room category, first night, nights, grown-ups and children) and its places with
// their tourists.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TpulXMLNode;
class TAppServerDatabase;

struct TAbodeOfferLine {
  int32_t HotelId = 0, QuotaId = 0, TimetableId = 0, CategoryId = 0, Nights = 0, Adults = 0, Children = 0;
  double Begin = 0;  // the check-in day
  int32_t RoomPlacingId = 0;  // the placing the offer was found for (0: none named)
  int32_t BlockId = 0;        // the agency's block the offer was found in (0: the quota's own rooms)
  int32_t TourId = 0;         // the tour an availability request asked the line for (0: none named)
};

// The line of its bytes ("ABODE|hotel|quota|timetable|category|day|nights|adults|children", then
// the room placing when the offer names one or is of a block, then the block; a line asked for an
// availability request ends in ";TOUR|" and the tour); false when they are none.
bool ParseAbodeOfferLine(const std::string& Bytes, TAbodeOfferLine& Line);
// An offer's line as an availability request of the tour asks for it (the line itself without a tour).
std::string AbodeOfferLineOfTour(const std::string& Bytes, int32_t TourId);
// The bytes of a Reservation element's Line attribute (Base64); empty when it has none.
std::string AbodeOfferLineBytes(const TpulXMLNode& Reservation);

struct TAbodeStayRoom {
  TAbodeOfferLine Line;
  std::string LineBytes;
  // The room's tourists: id ("t12" gives 12) and tourist type; places without a tourist are left out.
  std::vector<std::pair<int32_t, int32_t>> Tourists;
};
struct TAbodeStayRequest {
  int32_t TourId = 0;  // 0: none named
  std::vector<TAbodeStayRoom> Rooms;
};

// The rooms of a document and its tour. Raises "Некорректные данные для формирования заказов.
// Бронирование невозможно" for text that is no such document, "Неверная строка бронирования" for a
// room whose line is none, and refuses more than 50 rooms or 20 places a room.
TAbodeStayRequest ReadAbodeStayRequest(const std::string& Text);
// Whether the text is a hotel booking's document (rooms with offer lines).
bool IsAbodeReservationDocument(const std::string& Text);
// The annulment conditions of a hotel booking's rooms (the annulment conditions call answers them
// for a hotel document): from each step of the hotel rules and of those of every kind, the penalty
// of annulling the rooms, a share of their price and a fixed amount; a step already begun counts
// from today. Text as the conditions call answers it ("<AvoidConditions><Penalty>...").
std::string AbodeAvoidConditions(TAppServerDatabase& Db, const std::string& Text);

// The key of an accommodation service offered with a stay ("S|service|quota|category|day|nights"),
// and back; false when the bytes are no such key.
struct TStayServiceKey {
  int32_t ServiceId = 0, QuotaId = 0, CategoryId = 0, Nights = 0;
  double Begin = 0;
};
std::string StayServiceKeyBytes(const TStayServiceKey& Key);
// The key of a tour's service offered with the stays ("A|rule|first day|last day"), and back.
struct TTourServiceKey {
  int32_t RuleId = 0, First = 0, Last = 0;
};
std::string TourServiceKeyBytes(const TTourServiceKey& Key);
bool ParseTourServiceKey(const std::string& Bytes, TTourServiceKey& Key);
// Whether a service of that method counts the days of its period (daily, twenty-four hours).
inline bool StayServiceIsDaily(int32_t Method) { return Method == 2 || Method == 3; }
bool ParseStayServiceKey(const std::string& Bytes, TStayServiceKey& Key);
// The key of a hotel's transfer offered with a stay ("T|transfer|port|route|hotel|hour": the hour
// counted from day 0, when the transfer runs), and back.
struct TTransferServiceKey {
  int32_t TransferId = 0, PortId = 0, Route = 0, HotelId = 0, Hour = 0;
};
std::string TransferServiceKeyBytes(const TTransferServiceKey& Key);
bool ParseTransferServiceKey(const std::string& Bytes, TTransferServiceKey& Key);

// A service ordered with a booking (a ServiceReservation of the reservation list's
// ServiceReservationList): its key as the offers gave it, its amount and period, and the tourists
// it names (none for a service per room).
struct TServiceReservation {
  // Its element's position among the list's "ServiceReservation" elements, from 1.
  int32_t Number = 0;
  std::string LineBytes;
  int32_t Amount = 0;
  double Begin = 0, End = 0;
  std::vector<int32_t> Tourists;
  // A transfer's own element: when it runs, the trip met or left by, the contact, the name board
  // and the trip's information (as the stand-in stores a multi-language text).
  bool Transfer = false;
  double Departure = 0;
  std::string TripNumber, ForConnect, NameBoard, TripInfo;
};
// The services of a reservation list. Raises "Сервис бронирования: строка брони услуги заполнена
// неверно" for a service without a key or with a transfer element it cannot read (texts longer than
// their columns among them), and refuses more than 100 services or 200 tourists a service.
std::vector<TServiceReservation> ReadServiceReservations(const TpulXMLNode& ReservationList);
