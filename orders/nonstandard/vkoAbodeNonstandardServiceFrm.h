// The non-standard service of an accommodation order: ordered for the current room (a room
// service) or for the current place's tourist (a per-person service), and for further rooms or
// tourists of the order ticked in the room and tourist tree. The amount of a daily service
// follows the dates and the hotel's check-in and check-out hours; an apply with the order part
// adds one service row per ticked room or tourist, and then no more.
#pragma once

#include <vector>

#include "orders/nonstandard/vkoCustomNonstandardServiceFrm.h"

class QTreeWidget;
class QTreeWidgetItem;
class TgarEditProperties;

class TvkoAbodeNonstandardServiceFrame : public TvkoCustomNonstandardServiceFrame {
  Q_OBJECT
public:
  explicit TvkoAbodeNonstandardServiceFrame(QWidget* Owner = nullptr);
  void Init(TpulCustomDataFrame* OrderFrame, TpulCustomDataFrame* AbodeOrderFrame, TDataSet* ServiceDataSet,
            bool WithOrder, TCostCheck OnValidateCosts, IvkcHotelSetLoad* HotelSetLoad) override;
  void UpdateOrderControls() override;
  int32_t GetDefaultOrderAmount() override;
  // The properties that name a tourist by its Id (the host's tourist lookup).
  void SetTouristLookupItem(TgarEditProperties* Item) override { FTouristLookupItem = Item; }

  // A room of the order, or a tourist of its places: ticked rows get a service row.
  struct TRoomTourist {
    Variant RoomId, PlaceId, TouristId;
    bool Check = false, PossibleCheck = false, IsMain = false;
    std::string Name;
    std::vector<TRoomTourist> Tourists;
  };
  const std::vector<TRoomTourist>& RoomTourists() const { return FRoomTourist; }
  // Ticks a room (Place empty) or a tourist of a room; the main row and a room that cannot be
  // ticked stay as they are. False when refused.
  bool SetChecked(const Variant& RoomId, const Variant& PlaceId, bool Checked);

  QTreeWidget* gRoomTourist;

protected:
  void AddOrderRows() override;
  void DatesChanged(bool Begin) override;
  void MethodChanged() override;

private:
  bool LoadHotelSet();
  std::string TouristName(const Variant& TouristId);
  void FillTree();
  TpulCustomDataFrame* FRoomFrame = nullptr;
  TDataSet* FRoomDataSet = nullptr;
  TDataSet* FPlaceDataSet = nullptr;
  TgarEditProperties* FTouristLookupItem = nullptr;
  std::vector<TRoomTourist> FRoomTourist;
  bool FFilling = false;
};
