/*
 * Keeps one item per room category, found by a linear search with variant equality, so remembering
 * a category again overwrites its item instead of adding a second. Remember copies the action id
 * and the member data out of the box at once; the getters can therefore still answer from the item
 * after the box itself is destroyed. For an unknown category they return cleared member data,
 * nullptr or a Null variant.
 */
#include "availability/ui/vkoRoomCategoryPromoActions.h"

#include "runtime/pulVariants.h"

TvkoRoomCategoryPromoActionItem* TvkoRoomCategoryPromoActionList::Find(const Variant& RoomCategoryId) const {
  for (const auto& I : FItems)
    if (VarSameValues(I->RoomCategoryId, RoomCategoryId)) return I.get();
  return nullptr;
}

void TvkoRoomCategoryPromoActionList::Remember(const Variant& RoomCategoryId, TvkcPromoActionPrecisePriceBox* Box) {
  TvkcPromoActionMemberVerificationInfo Info;
  Variant Action = Variant::Null();
  if (Box) Info = Box->GetMemberVerificationInfo(), Action = Box->GetPromoActionId();
  else ClearPromoActionMemberVerificationInfo(Info);
  TvkoRoomCategoryPromoActionItem* Item = Find(RoomCategoryId);
  if (!Item) {
    FItems.push_back(std::make_unique<TvkoRoomCategoryPromoActionItem>());
    Item = FItems.back().get();
    Item->RoomCategoryId = RoomCategoryId;
  }
  // The QPointer becomes null by itself when the box is destroyed; the two copies stored after it
  // do not depend on the box's lifetime.
  Item->PromoBox = Box;
  Item->PromoActionId = Action;
  Item->VerificationInfo = Info;
}

TvkcPromoActionMemberVerificationInfo TvkoRoomCategoryPromoActionList::GetVerificationInfo(const Variant& RoomCategoryId) const {
  if (const TvkoRoomCategoryPromoActionItem* I = Find(RoomCategoryId)) return I->VerificationInfo;
  TvkcPromoActionMemberVerificationInfo Cleared;
  ClearPromoActionMemberVerificationInfo(Cleared);
  return Cleared;
}

TvkcPromoActionPrecisePriceBox* TvkoRoomCategoryPromoActionList::GetPromoBox(const Variant& RoomCategoryId) const {
  const TvkoRoomCategoryPromoActionItem* I = Find(RoomCategoryId);
  return I ? I->PromoBox.data() : nullptr;
}

Variant TvkoRoomCategoryPromoActionList::GetPromoActionId(const Variant& RoomCategoryId) const {
  const TvkoRoomCategoryPromoActionItem* I = Find(RoomCategoryId);
  return I ? I->PromoActionId : Variant::Null();
}
