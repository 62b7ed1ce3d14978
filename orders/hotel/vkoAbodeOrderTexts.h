// How the accommodation order's grids present their rows: the marks of annulled, necessary and
// doubly placed rows, the notes their cell hints add, the confirmation and place hints, and the
// texts that stand in a cell for its value (a tariff price, a room's number, a packet's days).
#pragma once

#include <string>

#include "runtime/Variant.h"

// The mark a row of the rooms, places, packets or services is drawn with.
enum class TvkoAbodeRowStyle { None, Inactive, NotDeleted, Warning, ParentDefault };

// A room or a room service: annulled first; then a service without a service type (a packet's) or
// a necessary one. A room has neither field (Has… false), so only its annulment counts.
struct TvkoAbodeServiceRow {
  bool Avoided = false;
  bool HasServiceType = false;
  Variant ServiceTypeId;
  bool HasNecessary = false;
  Variant IsNecessary;
};
TvkoAbodeRowStyle AbodeServiceRowStyle(const TvkoAbodeServiceRow& Row);
// A place: its room's mark first; else a tourist who holds another place of the room has his main
// place marked and his other places greyed.
TvkoAbodeRowStyle AbodePlaceRowStyle(TvkoAbodeRowStyle Room, bool TouristHoldsAnotherPlace, bool IsMain);
// A tourist service: its room's mark, else its own (as a room service's).
TvkoAbodeRowStyle AbodeTouristServiceRowStyle(TvkoAbodeRowStyle Room, TvkoAbodeRowStyle Own);
// A packet: annulled, else necessary.
TvkoAbodeRowStyle AbodePacketRowStyle(bool Avoided, bool Necessary);

// The levels of the order's grids, for the notes their cell hints add.
enum class TvkoAbodeLevel { Room, Place, Packet, TouristService, RoomService };
struct TvkoAbodeHintNotes {
  const char* Inactive;    // the note of an annulled row
  const char* NotDeleted;  // the note of a necessary row ("" none)
};
TvkoAbodeHintNotes AbodeHintNotes(TvkoAbodeLevel Level);
// A cell's hint: the hint given (the cell's text when there is none), then, for an annulled row or
// one drawn as necessary, a line of dashes and the level's note.
std::string OrderGridCellVerboseHint(const std::string& Hint, const std::string& CellText, TvkoAbodeRowStyle Style,
                                     const TvkoAbodeHintNotes& Notes);
// The confirmation cell's hint: a line that needs no confirmation says so; a tourist service of a
// packet (no service type) is confirmed with its packet. A value keeps the hint given.
std::string AbodeConfirmationHint(const Variant& IsConfirmed, bool TouristService, const Variant& ServiceTypeId,
                                  const std::string& Hint);
// The place cell's hint of a tourist who holds another place of the room: which of them is his main one.
std::string AbodePlaceKindHint(bool TouristHoldsAnotherPlace, const Variant& IsMain, const std::string& Hint);
// A packet's days with their word ("1 день", "3 дня", "11 дней"); empty for Null.
std::string AbodePacketAmountText(const Variant& Amount);
// The room's "Номер": the desired number "(желательно)", else its position "(#n)"; an annulled
// room shows its stored value.
std::string AbodeRoomNumberText(const Variant& DesiredRoom, int32_t Position, bool Annulled);
// An empty cost or nominal cost reads "(По тарифу)" unless the row, its room's placing or the order
// is outside the tariff.
std::string AbodeCostText(const Variant& Value, const std::string& Text, bool RowNonStandard, bool RoomNonStandardPlacing,
                          bool OrderNonStandard);
// An empty initial cost reads "(По тарифу)" for a row of the tariff when the order has neither a
// one-off contract nor a one-off supplier and the room's placing is the set's.
std::string AbodeInitialCostText(const Variant& Value, const std::string& Text, bool RowNonStandard, bool OnceOnlyOrder,
                                 bool RoomNonStandardPlacing);
// The caption tourist services are grouped under: a packet's services "Пакет (<begin> - <end>):
// <packet>", the others (non-standard ones too) their service type's name; none while the row's
// kind is unknown or it has neither a service type nor a packet.
std::string AbodeServiceGroupCaption(const Variant& IsNonStandard, const Variant& ServiceTypeId, const Variant& PacketId,
                                     const Variant& PacketBegin, const Variant& PacketEnd, const std::string& ServiceTypeName,
                                     const std::string& PacketName);
// An empty commission reads "(По тарифу)".
std::string AbodeCommissionText(const Variant& Value, const std::string& Text);
