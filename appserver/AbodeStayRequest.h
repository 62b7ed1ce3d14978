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

struct TAbodeOfferLine {
  int32_t HotelId = 0, QuotaId = 0, TimetableId = 0, CategoryId = 0, Nights = 0, Adults = 0, Children = 0;
  double Begin = 0;  // the check-in day
};

// The line of its bytes ("ABODE|hotel|quota|timetable|category|day|nights|adults|children"); false
// when they are none.
bool ParseAbodeOfferLine(const std::string& Bytes, TAbodeOfferLine& Line);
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
