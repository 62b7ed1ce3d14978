// The hidden hotel reservation board of an operator's hotel order box: loaded when the box asks
// it something, for the order's book (its tour and period, customer and pricing), the order's
// tour point and the hotel the box shows; reloaded only when those change. The box's header asks
// it which stays, quotas and block groups are sold, and takes the texts of its quotas from it.
#pragma once

#include <memory>

#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "orders/hotel/vkoAbodeOrderBoard.h"

class TvkoOrderBookAbodeOrderEditBox;

// The board's parameters for the box's order: the book's begin and end, tour, agency, customer and
// pricing, the order's tour point and the box's hotel.
std::unique_ptr<TvkoAbodeReservationLoadBoxParams> AbodeOrderBoardLoadParams(TvkoOrderBookAbodeOrderEditBox& Box);

class TvkoAbodeOrderBoardHost : public IvkoAbodeOrderBoard, public IvkcLoadBoxParamsProvider {
public:
  explicit TvkoAbodeOrderBoardHost(TvkoOrderBookAbodeOrderEditBox& Box);
  // False when the board holds no data (a book without its pricing, a load the server refused:
  // not told here, the booking tells its own refusals).
  bool Reload() override;
  bool IsRoomCategoryAllowed(const Variant& RoomCategoryId) override;
  bool IsStayAllowed(const Variant& RoomCategoryId, const Variant& BeginDate, bool CheckEnd, const Variant& EndDate) override;
  bool IsQuotaAllowed(const Variant& RoomCategoryId, const Variant& BeginDate, const Variant& HotelQuotaId,
                      const Variant& EndDate) override;
  Variant GetCorrectedEndDate(const Variant& HotelQuotaId, const Variant& EndDate) override;
  std::vector<int32_t> GetAllowedBlockGroups(const Variant& HotelQuotaId, const Variant& RoomCategoryId,
                                             const Variant& CorrectedEndDate, const Variant& BeginDate) override;
  TDataSet* GetHotelQuotaDataSource() override { return Board.GetHotelQuotaDataSource(); }
  TDataSet* GetAbodeBlockGroupDataSource() override { return Board.GetAbodeBlockGroupDataSource(); }
  void Clear() override;
  Variant GetQuotaSupplierId(const Variant& HotelQuotaId) override;
  Variant GetHotelContractText(const Variant& HotelQuotaId) override;
  TvkoReservationBoardLoadBox Board;
  // The order's stay and its +/- days, as the board loads them.
  std::unique_ptr<TvkcResourceLoadBoxParams> GetLoadBoxParams() override;

private:
  // The first loaded line of the quota (and of the category when given); -1 when none.
  int32_t QuotaLine(const Variant& HotelQuotaId, const Variant& RoomCategoryId = Variant::Null());
  TvkoOrderBookAbodeOrderEditBox& FBox;
};

// Gives the box its hidden board (the box keeps it for its life).
void AttachAbodeOrderBoard(TvkoOrderBookAbodeOrderEditBox& Box);
