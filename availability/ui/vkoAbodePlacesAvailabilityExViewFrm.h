// "Наличие номеров проживания" with the search filters: the hotel view's parameters plus the place,
// hotel groups and types ("Выбор объекта размещения"), room types and places ("Выбор номера") and a
// price range. A hotel or a hotel group makes the tour optional; the search sends the filters and
// the board and the offer search keep to them.
#pragma once

#include "availability/ui/vkcGetHotelListFrm.h"
#include "availability/ui/vkoAbodePlacesAvailabilityViewFrm.h"

class TvkcGetRoomTypeListFrame;
class TvkcPriceRangeEditBox;

class TvkoAbodePlacesAvailabilityExViewFrame : public TvkoAbodePlacesAvailabilityViewFrame, public IvkcGetHotelListIsAllowed {
  Q_OBJECT
public:
  explicit TvkoAbodePlacesAvailabilityExViewFrame(QWidget* Owner = nullptr);
  ~TvkoAbodePlacesAvailabilityExViewFrame() override;

  TvkcGetHotelListFrame* vkcGetHotelListFrame;
  TvkcGetRoomTypeListFrame* vkcGetRoomTypeListFrame;
  TvkcPriceRangeEditBox* vkcPriceRangeEditBox;

  bool IsHotelOptional() override { return true; }
  // Without a hotel and a hotel group the tour is required; then the tourists' ages.
  void ValidateParams() override;
  // The chosen place is dropped with the dates (the tour's places change with them).
  void RevalidateDates() override;
  std::unique_ptr<TvkcResourceLoadBoxParams> GetLoadBoxParams() override;
  // The hotels of the tour (at its point); the places that hold one of the tour's hotels.
  bool IsHotelAllowed(const Variant& HotelId) override { return IsHotelAllowedForTourPoint(HotelId); }
  bool IsGeographyAllowed(const Variant& Id, int32_t Level) override;

  // A list filter changed (groups, hotel types, room types): the board's params count as changed, so
  // the next search loads again (the params compare no lists of their own).
  void vkcGetHotelListFrameccbHotelTypeIdsPropertiesEditValueChanged();

private:
  void LayoutFilters();
};
