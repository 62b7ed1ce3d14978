// The promo action chosen for each room category's offers of the hotel search, with the member
// check its booking needs: the category's list of offers carries a precise price box while it is
// open; the choice and the check stay while the list is closed.
#pragma once

#include <QPointer>

#include <memory>
#include <vector>

#include "orders/boxes/vkcPromoActionPrecisePriceBx.h"
#include "runtime/Variant.h"

struct TvkoRoomCategoryPromoActionItem {
  QPointer<TvkcPromoActionPrecisePriceBox> PromoBox;  // none while the category's list is closed
  Variant RoomCategoryId;
  Variant PromoActionId;
  TvkcPromoActionMemberVerificationInfo VerificationInfo;
};

class TvkoRoomCategoryPromoActionList {
public:
  // The item of the category (variant equality), nullptr when none.
  TvkoRoomCategoryPromoActionItem* Find(const Variant& RoomCategoryId) const;
  // Takes the box's action and member data (cleared ones when Box is nullptr) for the category.
  void Remember(const Variant& RoomCategoryId, TvkcPromoActionPrecisePriceBox* Box);
  TvkcPromoActionMemberVerificationInfo GetVerificationInfo(const Variant& RoomCategoryId) const;
  TvkcPromoActionPrecisePriceBox* GetPromoBox(const Variant& RoomCategoryId) const;
  Variant GetPromoActionId(const Variant& RoomCategoryId) const;
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }

private:
  std::vector<std::unique_ptr<TvkoRoomCategoryPromoActionItem>> FItems;
};
