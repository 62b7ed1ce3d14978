// The choice the additional services select dialog makes over a load's datasets: ticking a line
// ticks its rows, ticking rows makes the line ticked, partly ticked or not; the costs and group
// counts follow, the running total sums the chosen lines' prices, and the check refuses a chosen
// transfer without a contact (or a name board where its meeting asks for one) and a chosen line of
// only tourists without a place.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "runtime/Variant.h"

class TpulClientDataSet;
class TvkoAdditionalServicesLoad;

enum class TvkoServiceKind { Abode, Transfer, Additional };
// The lines of a kind (accommodation services, transfers, additional services) and their tourist or
// place rows, as the load holds them.
TpulClientDataSet& ServiceLinesOf(TvkoAdditionalServicesLoad& L, TvkoServiceKind K);
TpulClientDataSet& ServiceRowsOf(TvkoAdditionalServicesLoad& L, TvkoServiceKind K);

// The current line of the kind takes the tick (rows and cost or group count follow; posted).
void TickServiceLine(TvkoAdditionalServicesLoad& Load, TvkoServiceKind Kind, bool Ticked);
// The current row of the kind takes the tick (its line follows; both posted).
void TickServiceRow(TvkoAdditionalServicesLoad& Load, TvkoServiceKind Kind, bool Ticked);
// The sum of the chosen lines' prices (the transfers of one route only); Null when one has no price.
Variant ServiceChoiceTotal(TvkoAdditionalServicesLoad& Load, int32_t TransferRoute);

// A refused choice: the message, the kind and the line's OrderId (the line is made current).
class EvkoServiceChoiceError : public std::runtime_error {
public:
  EvkoServiceChoiceError(const std::string& Text, TvkoServiceKind Kind, const Variant& OrderId)
      : std::runtime_error(Text), Kind(Kind), OrderId(OrderId) {}
  TvkoServiceKind Kind;
  Variant OrderId;
  std::string Field;  // the field that must not be empty ("" for the tourist rule)
};
inline constexpr char ServiceChoiceOnlyNoSeatText[] = "Запрещено оформление заказа только на туриста без места.";
inline constexpr char ServiceChoiceEmptyFieldText[] = "Поле не может быть пустым";

// What the check asks of a transfer: whether it is individual, and its meeting conditions.
struct TvkoTransferTerms {
  bool Individual = false;
  std::string MeetingConditions;
};
using TvkoTransferTermsOf = std::function<TvkoTransferTerms(const Variant& TransferId)>;
// Accommodation lines, transfers, additional services, in this order; the first refusal raises.
void CheckServiceChoice(TvkoAdditionalServicesLoad& Load, const TvkoTransferTermsOf& Terms);

// A typed service date is taken when its day lies within the stay (both ends' days included).
bool ServiceDateWithinStay(double Date, double StayBegin, double StayEnd);
// A transfer's new hour is taken on its own day only.
bool TransferTimeKeepsDay(double Current, double Typed);
