/*
 * Turns the values of an accommodation order's rows into row marks, hints and cell texts, keeping
 * no state between calls. In the mark functions the first matching condition wins, and a room's
 * mark is passed down to its places and tourist services, where it overrides their own. The mark
 * then decides which of a level's notes is added to a cell's hint. The cost functions replace the
 * formatted text when the value is empty and nothing takes the row out of the tariff.
 */
#include "orders/hotel/vkoAbodeOrderTexts.h"

#include "orders/model/vkoDocumentNumbers.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/reference/vkcCommonHints.h"

namespace {

// Null, empty and unconvertible values count as false.
bool IsTrue(const Variant& V) { return !VarIsEmptyValue(V) && VarToBoolDef(V, false); }

const char* const ByTariff = "(По тарифу)";

}  // namespace

TvkoAbodeRowStyle AbodeServiceRowStyle(const TvkoAbodeServiceRow& Row) {
  if (Row.Avoided) return TvkoAbodeRowStyle::Inactive;
  // The flag is needed because a Null id has a meaning of its own: it marks the row, whereas a row
  // without the field must not be marked. With the field present and Null the result is
  // NotDeleted, even if IsNecessary is false.
  if (Row.HasServiceType && Row.ServiceTypeId.IsNull()) return TvkoAbodeRowStyle::NotDeleted;
  if (Row.HasNecessary && IsTrue(Row.IsNecessary)) return TvkoAbodeRowStyle::NotDeleted;
  return TvkoAbodeRowStyle::None;
}

// Example: in an unmarked room a tourist with two places gets Warning on the main one and
// ParentDefault on the other. In an annulled room both are Inactive.
TvkoAbodeRowStyle AbodePlaceRowStyle(TvkoAbodeRowStyle Room, bool TouristHoldsAnotherPlace, bool IsMain) {
  if (Room != TvkoAbodeRowStyle::None) return Room;
  if (!TouristHoldsAnotherPlace) return TvkoAbodeRowStyle::None;
  return IsMain ? TvkoAbodeRowStyle::Warning : TvkoAbodeRowStyle::ParentDefault;
}

TvkoAbodeRowStyle AbodeTouristServiceRowStyle(TvkoAbodeRowStyle Room, TvkoAbodeRowStyle Own) {
  return Room != TvkoAbodeRowStyle::None ? Room : Own;
}

TvkoAbodeRowStyle AbodePacketRowStyle(bool Avoided, bool Necessary) {
  if (Avoided) return TvkoAbodeRowStyle::Inactive;
  return Necessary ? TvkoAbodeRowStyle::NotDeleted : TvkoAbodeRowStyle::None;
}

TvkoAbodeHintNotes AbodeHintNotes(TvkoAbodeLevel Level) {
  switch (Level) {
    case TvkoAbodeLevel::Room: return {"Номер аннулированн", ""};
    case TvkoAbodeLevel::Place: return {"Место аннулированно", ""};
    case TvkoAbodeLevel::Packet: return {"Пакет аннулированн", "Обязательный пакет"};
    case TvkoAbodeLevel::TouristService:
    case TvkoAbodeLevel::RoomService: return {"Услуга аннулированна", "Обязательная услуга"};
  }
  return {"", ""};
}

std::string OrderGridCellVerboseHint(const std::string& Hint, const std::string& CellText, TvkoAbodeRowStyle Style,
                                     const TvkoAbodeHintNotes& Notes) {
  std::string Result = Hint.empty() ? CellText : Hint;
  // Warning and ParentDefault add no note here; AbodePlaceKindHint explains those rows.
  if (Style == TvkoAbodeRowStyle::Inactive) AppendStyleNote(Result, Notes.Inactive);
  else if (Style == TvkoAbodeRowStyle::NotDeleted) AppendStyleNote(Result, Notes.NotDeleted);
  return Result;
}

std::string AbodeConfirmationHint(const Variant& IsConfirmed, bool TouristService, const Variant& ServiceTypeId,
                                  const std::string& Hint) {
  // Only Null means that no confirmation is needed. A stored false is a value, so the given hint
  // is kept.
  if (!IsConfirmed.IsNull()) return Hint;
  if (TouristService && ServiceTypeId.IsNull()) return "Подтверждается на уровне пакета.";
  return "Не требует подтверждения.";
}

std::string AbodePlaceKindHint(bool TouristHoldsAnotherPlace, const Variant& IsMain, const std::string& Hint) {
  if (!TouristHoldsAnotherPlace) return Hint;
  return IsTrue(IsMain) ? "Главное место проживания туриста" : "Дополнительное место проживания туриста";
}

std::string AbodePacketAmountText(const Variant& Amount) {
  if (VarIsEmptyValue(Amount)) return std::string();
  return SelectPluralForm(VarToIntOrZero(Amount), "день|дня|дней", true);
}

std::string AbodeRoomNumberText(const Variant& DesiredRoom, int32_t Position, bool Annulled) {
  // An annulled room never shows its position: with no desired number and position 3 it gives an
  // empty text, where a live room gives "(#3)".
  if (Annulled) return VarIsEmptyValue(DesiredRoom) ? std::string() : VarToStr(DesiredRoom);
  return FormatDesiredRoomText(DesiredRoom, Variant(Position));
}

std::string AbodeCostText(const Variant& Value, const std::string& Text, bool RowNonStandard, bool RoomNonStandardPlacing,
                          bool OrderNonStandard) {
  // One reason is enough to keep Text, so an empty cost in a non-standard order stays as formatted
  // even if its row and room follow the tariff.
  if (!VarIsEmptyValue(Value) || RowNonStandard || RoomNonStandardPlacing || OrderNonStandard) return Text;
  return ByTariff;
}

std::string AbodeInitialCostText(const Variant& Value, const std::string& Text, bool RowNonStandard, bool OnceOnlyOrder,
                                 bool RoomNonStandardPlacing) {
  // Here a one-off order takes the part that a non-standard order has in AbodeCostText.
  if (!VarIsEmptyValue(Value) || RowNonStandard || OnceOnlyOrder || RoomNonStandardPlacing) return Text;
  return ByTariff;
}

std::string AbodeServiceGroupCaption(const Variant& IsNonStandard, const Variant& ServiceTypeId, const Variant& PacketId,
                                     const Variant& PacketBegin, const Variant& PacketEnd, const std::string& ServiceTypeName,
                                     const std::string& PacketName) {
  if (VarIsEmptyValue(IsNonStandard) || (VarIsEmptyValue(ServiceTypeId) && VarIsEmptyValue(PacketId))) return std::string();
  // Being non-standard outranks the packet: such a row is grouped by its service type even when
  // PacketId is set.
  if (IsTrue(IsNonStandard) || PacketId.IsNull()) return ServiceTypeName;
  // A missing date becomes an empty text, so a packet without dates reads "Пакет ( - ): " and its
  // name.
  auto Date = [](const Variant& V) { return VarIsEmptyValue(V) ? std::string() : FormatDateTimeText(false, V.AsDateTime()); };
  return "Пакет (" + Date(PacketBegin) + " - " + Date(PacketEnd) + "): " + PacketName;
}

std::string AbodeCommissionText(const Variant& Value, const std::string& Text) {
  // Unlike the costs, no non-standard flag matters here.
  return VarIsEmptyValue(Value) ? std::string(ByTariff) : Text;
}
