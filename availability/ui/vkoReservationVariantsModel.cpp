/*
 * Keeps creation and clearing, which need the complete model type, away from callers holding just
 * its forward declaration.
 */
#include "availability/ui/vkoReservationVariantsModel.h"

#include "orders/model/vkoReservationVariants.h"

std::shared_ptr<TvkoReservationVariantsData> MakeReservationVariantsData(TpulLanguageId Language) {
  return std::make_shared<TvkoReservationVariantsData>(Language);
}

void ClearReservationVariantsData(TvkoReservationVariantsData& Data) { Data.Clear(); }
