/*
 * Puts the hotel set evaluator behind the Variant-based interface of the order book model, and
 * hooks the hotel orders into the order book editor. The evaluator keeps the set it loaded last,
 * so the period, necessary-data and service type queries answer for that set and its stay.
 * RegisterHotelOrders installs the factory and the hooks. UnregisterHotelOrders takes back the
 * factory, the necessary-services hook and the list synchronization, while the release hook stays
 * in its chain and is switched by a flag.
 */
#include "orders/hotel/vkoHotelOrders.h"

#include <cmath>

#include "framework/garDataFrame.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/hotel/vkoAbodeOrderSyncronizeDlg.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "runtime/pulVariants.h"

TvkoBookHotelSetLoad::TvkoBookHotelSetLoad(std::function<void(TgarClientDataSet&)> Connect) : FLoad(std::move(Connect)) {}

bool TvkoBookHotelSetLoad::LoadHotelSet(const Variant& HotelSetId, const Variant& BeginDate, const Variant& EndDate) {
  return FLoad.LoadHotelSet(HotelSetId, VarToFloatOrZero(BeginDate), VarToFloatOrZero(EndDate));
}

int32_t TvkoBookHotelSetLoad::GetRoomPlacingData(const Variant& RoomCategoryId, const Variant& RoomPlacingId) {
  return FLoad.GetMaxNoSeatCount(RoomCategoryId, RoomPlacingId);
}

// Loads the set itself, so no earlier LoadHotelSet is needed. When the load fails or the stay has
// no nights, NecessaryList is left as it came.
void TvkoBookHotelSetLoad::AddNecessaryAbodePackets(const Variant& HotelSetId, const Variant& BeginDate,
                                                    const Variant& EndDate, const Variant& TouristTypeId,
                                                    const Variant& RoomCategoryId, const Variant& OrderAmount,
                                                    const Variant& RoomPlacingId, TpulCustomClientDataSet& NecessaryList) {
  const double Begin = VarToFloatOrZero(BeginDate), End = VarToFloatOrZero(EndDate);
  if (!FLoad.LoadHotelSet(HotelSetId, Begin, End)) return;
  // The nights of the order; without them the days between the stay's dates.
  int32_t Days = VarToIntDef(OrderAmount, 0);
  // Each date is cut to its day before subtracting, so the hours cannot cost a night: from 10.6 to
  // 12.4 gives 12 - 10 = 2, where cutting the difference 1.8 would give 1.
  if (Days <= 0) Days = static_cast<int32_t>(std::trunc(End) - std::trunc(Begin));
  if (Days <= 0) return;
  FLoad.AddNecessaryAbodePackets(Begin, Days, RoomPlacingId, RoomCategoryId, NecessaryList, TouristTypeId, false);
}

void TvkoBookHotelSetLoad::CollectServicePeriods(const Variant& RoomCategoryId, const Variant& RoomPlacingId,
                                                 const Variant& TouristTypeId, const Variant& Clusters,
                                                 std::vector<TServicePeriod>& Periods) {
  Periods.clear();
  // Periods is already cleared here, so with no set loaded the caller gets an empty list and not
  // its old entries.
  if (VarIsEmptyValue(FLoad.LoadedId())) return;
  TvkcServiceItemPeriodList List;
  const bool ForTourist = !VarIsEmptyValue(Clusters);
  // The stay is the one given to the last load. Without Clusters the tourist type is withheld too,
  // and the periods are collected for no particular tourist.
  FLoad.CollectServicePeriods(List, FLoad.BeginDate(), FLoad.EndDate(), RoomPlacingId, RoomCategoryId,
                              ForTourist ? TouristTypeId : Variant(), ForTourist, Clusters, 1);
  for (const auto& P : List)
    Periods.push_back({Variant(P.ServiceItem->ServiceId), Variant(TDateTime(P.BeginDate)), Variant(TDateTime(P.EndDate)),
                       Variant(P.OrderAmount)});
}

void TvkoBookHotelSetLoad::GetNecessaryData(double BeginDate, double EndDate, TNecessaryData& Data) {
  Data = {};
  const auto Periods = FLoad.Options().GetIsNecessaryData(BeginDate, EndDate);
  // Data was reset above, so dates without necessary periods give three empty lists.
  if (!Periods) return;
  auto Copy = [](const TvkcIsNecessaryPeriods& From, std::vector<TNecessaryPeriod>& To) {
    for (const TvkcIsNecessaryPeriod& P : From.Items) To.push_back({P.PacketBeginDate, P.PacketEndDate, P.BeginDate, P.EndDate});
  };
  Copy(Periods->PacketPeriods, Data.Packet);
  Copy(Periods->FoodPeriods, Data.Food);
  Copy(Periods->TreatmentPeriods, Data.Treatment);
}

// The set's own services are searched first, and the packet's only when they lack the service and
// a packet id is given. Null means that neither knows it.
Variant TvkoBookHotelSetLoad::GetServiceTypeId(const Variant& ServiceId, const Variant& AbodePacketId) {
  if (const TvkcServiceTimetableItem* Item = FLoad.Services().FindByService(ServiceId))
    return Variant(Item->ServiceTypeId);
  if (!VarIsEmptyValue(AbodePacketId))
    if (const TvkcAbodePacketTimetableItem* Packet = FLoad.AbodePackets().FindByPacket(AbodePacketId))
      return Packet->Services.GetServiceTypeId(ServiceId);
  return Variant::Null();
}

namespace {

// Whether the hotel orders release their holds through the editor's hook. The hook is chained once
// and stays: others chain theirs after it, so taking it away would drop theirs too.
bool& HotelReleaseActive() {
  static bool Active = false;
  return Active;
}

}  // namespace

void RegisterHotelOrders() {
  // The set comes from where the book comes from.
  HotelSetLoadFactory() = [](TvkoOrderBookFrameTree& Book) -> std::unique_ptr<IvkcHotelSetLoad> {
    // Each call makes a new evaluator connected like the book's own frame, so books do not share a
    // loaded set.
    return std::make_unique<TvkoBookHotelSetLoad>(ConnectLikeBook(&Book.BookFrame()));
  };
  RegisterAbodeOrderEditBox();
  RegisterOrderBookListSynchronization();
  TvkoOrderBookEditFrame::AbodeNecessaryServicesHook() = [](TvkoOrderBookEditFrame& Editor) {
    return OrderAbodeNecessaryServices(Editor);
  };
  static bool Chained = false;
  // Set before the early return, so that registering again after UnregisterHotelOrders turns the
  // release back on without a second link in the chain.
  HotelReleaseActive() = true;
  if (Chained) return;
  Chained = true;
  // A copy of the earlier hook, taken before the assignment below. Held by reference, it would be
  // the new hook calling itself.
  auto Previous = TvkoOrderBookEditorBook::ReleaseAtBoardHook();
  TvkoOrderBookEditorBook::ReleaseAtBoardHook() = [Previous](int32_t Kind, const Variant& Ids) {
    // Kind 101 is handled here and goes no further while the flag is on. Other kinds, and 101 once
    // unregistered, pass to the earlier hook if there is one.
    if (Kind == 101 && HotelReleaseActive()) ReleaseAbodeReservations(Ids);
    else if (Previous) Previous(Kind, Ids);
  };
}

void UnregisterHotelOrders() {
  UnregisterOrderBookListSynchronization();
  TvkoOrderBookEditFrame::AbodeNecessaryServicesHook() = nullptr;
  HotelSetLoadFactory() = nullptr;
  HotelReleaseActive() = false;
}
