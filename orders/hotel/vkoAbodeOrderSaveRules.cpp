#include "orders/hotel/vkoAbodeOrderSaveRules.h"

#include <cmath>
#include <limits>

#include "runtime/pulVariants.h"

bool AbodeCommissionCostsComplete(bool Applies, bool ChecksInitialCost, bool HasInitialCost, bool HasNominalCost) {
  if (!Applies || (!HasInitialCost && !HasNominalCost)) return true;
  if (ChecksInitialCost && !HasInitialCost) return false;
  return HasNominalCost;
}

namespace {

constexpr char EmptyFieldText[] = "Поле не может быть пустым";

TvkoAbodeRefusal Refuse(TvkoAbodeRefusalKind Kind, std::string Text, std::string Field = {}) {
  return {Kind, std::move(Text), std::move(Field)};
}

TvkoAbodeRefusal EmptyField(const char* Field) { return Refuse(TvkoAbodeRefusalKind::EmptyField, EmptyFieldText, Field); }

using TSaveRule = TvkoAbodeRefusal (*)(const TvkoAbodeOrderCheck&);

// The rules in the order they are asked; an annulled order is asked none.
const TSaveRule SaveRules[] = {
    // Something is booked.
    [](const TvkoAbodeOrderCheck& C) {
      return C.Rooms.empty() ? Refuse(TvkoAbodeRefusalKind::Error,
                                      "Невозможно сохранить заказ проживание. Забронируйте хотя бы один номер.")
                             : TvkoAbodeRefusal{};
    },
    // Every room: its placing (an annulled one may lack it) and its costs.
    [](const TvkoAbodeOrderCheck& C) {
      for (const TvkoAbodeRoomCheck& R : C.Rooms) {
        if (!R.Avoided && !R.HasPlacing)
          return Refuse(TvkoAbodeRefusalKind::Error,
                        "Невозможно сохранить заказ проживание. Не выбраны все варианты размещения.");
        if (!R.CostsComplete)
          return Refuse(TvkoAbodeRefusalKind::Error,
                        "Невозможно сохранить заказ проживание. Не указаны исходная или номинальная стоимость.");
      }
      return TvkoAbodeRefusal{};
    },
    // Every room that is not annulled: its tourists (unless added for a hotel) and its places.
    [](const TvkoAbodeOrderCheck& C) {
      for (const TvkoAbodeRoomCheck& R : C.Rooms) {
        if (R.Avoided) continue;
        const std::string Room = "\"" + R.Text + "\"";
        if (!C.CreatedForHotel && !R.AllSeated)
          return Refuse(TvkoAbodeRefusalKind::Warning, "В номере " + Room + " указаны не все туристы");
        if (!R.HasPlaces)
          return Refuse(TvkoAbodeRefusalKind::Warning, "В номере " + Room + " не добавлено ни одного места.");
      }
      return TvkoAbodeRefusal{};
    },
    // The stay.
    [](const TvkoAbodeOrderCheck& C) {
      if (VarIsEmptyValue(C.RoomCategoryId)) return EmptyField("RoomCategoryId");
      if (VarIsEmptyValue(C.BeginDate)) return EmptyField("BeginDate");
      if (VarIsEmptyValue(C.EndDate)) return EmptyField("EndDate");
      return TvkoAbodeRefusal{};
    },
    // An order without contract is made under a contract or for a card. Rooms added by hand under
    // the hotel's contract have neither and need none.
    [](const TvkoAbodeOrderCheck& C) {
      if (C.NonStandard && C.ContractChecked && VarIsEmptyValue(C.HotelQuotaId) &&
          VarIsEmptyValue(C.OnceOnlyContractId) && VarIsEmptyValue(C.OnceOnlySupplierId))
        return EmptyField("OnceOnlyContractId");
      return TvkoAbodeRefusal{};
    },
};

}  // namespace

TvkoAbodeRefusal ValidateOrderSave(const TvkoAbodeOrderCheck& C) {
  if (C.Avoided) return {};
  for (TSaveRule Rule : SaveRules)
    if (TvkoAbodeRefusal R = Rule(C); R.Refused()) return R;
  return {};
}

TvkoAbodeRefusal ValidateServiceLine(const TvkoAbodeServiceLineCheck& C) {
  if (VarIsEmptyValue(C.ServiceId) && VarIsEmptyValue(C.NonStandardServiceId) && VarIsEmptyValue(C.CurrentServiceId))
    return EmptyField("CurrentServiceId");
  if (VarIsEmptyValue(C.BeginDate)) return EmptyField("BeginDate");
  if (VarIsEmptyValue(C.EndDate)) return EmptyField("EndDate");
  if (C.BeginDate.AsDouble() > C.EndDate.AsDouble())
    return Refuse(TvkoAbodeRefusalKind::Error, "Дата начала периода должна быть меньше даты завершения");
  if (VarIsEmptyValue(C.OrderAmount)) return EmptyField("OrderAmount");
  if (C.MissingCost) return EmptyField(C.MissingCost);
  return {};
}

int32_t NonStandardAmountMaximum(int32_t ServiceMethod, double LineBegin, double LineEnd, double OrderBegin, double OrderEnd) {
  const double FirstDay = std::floor(OrderBegin), LastDay = std::floor(OrderEnd);
  const int32_t Days = int32_t(std::floor(LineEnd) - std::floor(LineBegin)) + 1;
  // The hour and minute of a moment, counted to the nearest minute.
  auto Clock = [](double Moment) {
    const int32_t Minutes = int32_t(std::lround((Moment - std::floor(Moment)) * 1440)) % 1440;
    return std::pair{Minutes / 60, Minutes % 60};
  };
  const auto [BeginHour, BeginMinute] = Clock(OrderBegin);
  const int32_t EndHour = Clock(OrderEnd).first;
  const bool OnFirstDay = std::floor(LineBegin) == FirstDay, OnLastDay = std::floor(LineEnd) == LastDay;
  switch (ServiceMethod) {
    case 4:
      return 24 * Days - (OnFirstDay ? BeginHour + (BeginMinute > 0 ? 1 : 0) : 0) - (OnLastDay ? 24 - EndHour : 0);
    case 5:
      return 1440 * Days - (OnFirstDay ? BeginHour * 60 + BeginMinute : 0) - (OnLastDay ? 1440 - EndHour * 60 : 0);
    case 6:
      return 24;
    case 7:
      return 1440;
    default:
      return std::numeric_limits<int32_t>::max();
  }
}

bool AbodeLinkedOrdersConcerned(const TvkoAbodeLinkedOrdersChange& C) {
  if (C.PlacesAddedOrRemoved || C.StayChanged) return true;
  // The remembered tourists still seated must be all of them and all seated now.
  size_t Kept = 0;
  for (int32_t Id : C.Remembered) Kept += C.Now.count(Id);
  return Kept != C.Remembered.size() || Kept != C.Now.size();
}
