// Tourists without seat of a transport leg (tourist type 2, an infant on an adult's lap), as pure
// rules: how many the leg may take, when its "Турист без места" button shows and is enabled, and
// why an added one is refused.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TpulCustomClientDataSet;

inline constexpr char STranspNoSeatPerAdult[] =
    "На каждое место с типом туриста \"Взрослый\" может бронироваться не более одного туриста без места!";
inline constexpr char STranspNoSeatNumbered[] =
    "Изменение или добавление туристов в заказе перевозки с номером брони или выписанными билетами запрещено";
inline constexpr char STranspNoSeatNoTourist[] =
    "В заявке больше нет туристов, подходящих по возрасту под категорию \"Турист без места\"!";

// A seat of the leg as the rules see it.
struct TvkoTranspLegSeat {
  int32_t TouristTypeId = 0;
  bool IsAvoided = false;
  bool Numbered = false;  // a reservation number or a ticket
};

struct TvkoTranspNoSeatCounts {
  int32_t AdultSeats = 0;      // unannulled seats of type 1
  int32_t NoSeatTourists = 0;  // unannulled seats of type 2
  int32_t Candidates = 0;      // the book's tourists of the leg's no-seat age
  bool HasSeats = false;
  bool AllSeatsAvoided = false;
  bool AnyNumbered = false;
};
TvkoTranspNoSeatCounts TranspNoSeatCounts(const std::vector<TvkoTranspLegSeat>& Seats, int32_t Candidates);

// How many tourists without seat the leg may take: none without seats, else the fewer of the
// candidates and the adult seats.
int32_t TranspNoSeatLimit(const TvkoTranspNoSeatCounts& C);
// The button shows on a leg that allows tourists without seat, has a no-seat age and seats not
// all annulled.
bool TranspNoSeatButtonVisible(bool AllowNoSeat, const Variant& NoSeatAge, const TvkoTranspNoSeatCounts& C);
// "Добавить туриста без места" is enabled while fewer tourists without seat sit on the leg than
// adult seats (a user who places tourists by hand) or than the leg's limit.
bool TranspCanAddNoSeat(bool AllowNoSeat, bool ManualSettling, const TvkoTranspNoSeatCounts& C);

// Why a tourist without seat is not added: one per adult seat, none on a leg whose seats carry a
// reservation number or a ticket (an information), and none when no tourist of the age is left
// unless the user places tourists by hand (the seat then goes without tourist).
enum class TvkoTranspNoSeatRefusal { None, PerAdult, Numbered, NoTourist };
TvkoTranspNoSeatRefusal TranspAddNoSeatRefusal(const TvkoTranspNoSeatCounts& C, bool TouristFound, bool ManualSettling);
std::string TranspNoSeatRefusalText(TvkoTranspNoSeatRefusal R);

// Whether a tourist does not fit a seat of the leg by age (True: a mismatch). The age is taken at
// the leg's departure and arrival by the age method of its trip set. Younger than the initial age
// fits no seat; a seat without place (type 2) takes the ages from the initial age up to, not
// including, the no-seat age; any other seat the ages of its tourist type (the types' Id, AgeFrom,
// AgeTo). A birth date after the leg raises "Неверная дата рождения туриста".
bool TranspTouristTypeMismatch(const Variant& BirthDate, const Variant& SeatTouristTypeId, const Variant& DepartureDate,
                               const Variant& ArrivalDateTime, const Variant& AgeMethod, const Variant& InitialAge,
                               const Variant& NoSeatAge, TpulCustomClientDataSet& TouristTypes);
