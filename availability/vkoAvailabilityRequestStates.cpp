/*
 * Keeps the editor's order marks apart from the server's states and turns the difference into the
 * lists a save sends. Load fills the marks, SetConfirmed and Annul change only the marks, and the
 * OrdersToAnnul, OrdersToConfirm and OrdersToWithdraw methods compare them with the loaded orders,
 * which the caller passes in again. The free functions below do not use the marks: they build
 * display texts and a common flag, walk nested rows and add a calculated field.
 */
#include "availability/vkoAvailabilityRequestStates.h"

#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

void TvkoRequestOrderStates::Clear() {
  AllOrders.clear();
  AvoidedOrders.clear();
  ConfirmedOrders.clear();
  AllOrdersAvoided = true;
  OrderStatesLoaded = false;
}

// AllOrdersAvoided starts true from Clear and turns false at the first order not annulled, so an
// empty list leaves it true. Annul does not recompute it later.
void TvkoRequestOrderStates::Load(const std::vector<TvkoRequestOrderState>& Orders) {
  Clear();
  for (const TvkoRequestOrderState& O : Orders) {
    AllOrders.push_back(O.OrderNumber);
    if (O.IsConfirmedOrder) ConfirmedOrders.insert(O.OrderNumber);
    if (O.IsAvoided) AvoidedOrders.insert(O.OrderNumber);
    else AllOrdersAvoided = false;
  }
  OrderStatesLoaded = true;
}

void TvkoRequestOrderStates::SetConfirmed(int32_t OrderNumber, bool Confirmed) {
  if (Confirmed) ConfirmedOrders.insert(OrderNumber);
  else ConfirmedOrders.erase(OrderNumber);
}

bool TvkoRequestOrderStates::Annul(int32_t OrderNumber) { return AvoidedOrders.insert(OrderNumber).second; }

// An order loaded with IsAvoided true and IsAvoidedOrder false is listed even without a call of
// Annul, because Load already put its number into AvoidedOrders.
std::vector<int32_t> TvkoRequestOrderStates::OrdersToAnnul(const std::vector<TvkoRequestOrderState>& Orders) const {
  std::vector<int32_t> Out;
  for (const TvkoRequestOrderState& O : Orders)
    if (IsAvoided(O.OrderNumber) && !O.IsAvoidedOrder) Out.push_back(O.OrderNumber);
  return Out;
}

std::vector<int32_t> TvkoRequestOrderStates::OrdersToConfirm(const std::vector<TvkoRequestOrderState>& Orders) const {
  std::vector<int32_t> Out;
  for (const TvkoRequestOrderState& O : Orders)
    if (IsConfirmed(O.OrderNumber) && !O.IsConfirmedOrder) Out.push_back(O.OrderNumber);
  return Out;
}

// The mirror of OrdersToConfirm: the server has the confirmation but the mark is gone. The two
// lists ask for opposite values of IsConfirmedOrder, so one record cannot land in both.
std::vector<int32_t> TvkoRequestOrderStates::OrdersToWithdraw(const std::vector<TvkoRequestOrderState>& Orders) const {
  std::vector<int32_t> Out;
  for (const TvkoRequestOrderState& O : Orders)
    if (O.IsConfirmedOrder && !IsConfirmed(O.OrderNumber)) Out.push_back(O.OrderNumber);
  return Out;
}

Variant RequestOrdersFlag(const std::vector<bool>& Flags) {
  if (Flags.empty()) return Variant::Null();
  for (bool F : Flags)
    if (F != Flags.front()) return Variant::Null();
  return Variant(bool(Flags.front()));
}

std::string JoinRequestHotels(const std::vector<std::string>& Names) {
  std::string Out;
  for (size_t I = 0; I < Names.size(); ++I) {
    if (I == 10) return Out + ", ...";
    if (Names[I].empty()) continue;
    Out += (Out.empty() ? "" : "; ") + Names[I];
  }
  return Out;
}

std::string RequestOrderText(const std::string& Hotel, const std::string& Town, const std::string& BeginDate,
                             const std::string& EndDate, const std::string& Room, int32_t RoomCount) {
  return Hotel + ", " + Town + ", " + BeginDate + " - " + EndDate + ", " + Room + ", " + std::to_string(RoomCount) + " " +
         SelectPluralForm(RoomCount, "номер|номера|номеров") + " ";
}

std::string RequestOfferText(const std::string& Hotel, const std::string& Town, const std::string& BeginDate,
                             const std::string& EndDate, const std::string& RoomType, const std::string& Category,
                             int32_t Quantity) {
  return Hotel + ", " + Town + ", " + BeginDate + "-" + EndDate + ", " + RoomType + " " + Category + ", " +
         SelectPluralForm(Quantity, "номер|номера|номеров", true);
}

void ForEachNestedRow(TDataSet* Master, const char* Field, const std::function<void(TDataSet&)>& Do) {
  auto* F = Master ? dynamic_cast<TDataSetField*>(Master->FindField(Field)) : nullptr;
  if (!F) return;
  TpulClientDataSet Rows;
  Rows.SetDataSetField(F);
  Rows.Open();
  // Do gets the same dataset at each call, standing on the current row, so it must copy what it
  // wants to keep.
  for (Rows.First(); !Rows.Eof(); Rows.Next()) Do(Rows);
  Rows.Close();
  Rows.SetDataSetField(nullptr);
}

void AddInternalCalcField(TDataSet& DataSet, const char* Name, int Type, int32_t Size) {
  std::unique_ptr<TField> Field = CreateFieldOfType(TFieldType(Type), Size);
  Field->SetFieldName(Name);
  Field->SetFieldKind(fkInternalCalc);
  DataSet.AddField(std::move(Field));
}

std::string RequestDateText(const Variant& Value, const char* Format) {
  return VarIsEmptyValue(Value) ? std::string() : FormatDateTime(Format, Value.AsDateTime());
}

std::string RequestMomentText(const Variant& Value) {
  // Tested here as well, because otherwise an empty moment would be shown as a lone " UTC".
  return VarIsEmptyValue(Value) ? std::string() : RequestDateText(Value, "dd.mm.yyyy hh:nn") + " UTC";
}
