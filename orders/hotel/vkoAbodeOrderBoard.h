// What the hotel order box asks of the hotel reservation board that its host keeps for it, loaded
// for the order's book, tour point and hotel: which stays, quotas and block groups the board sells,
// and the texts of its quotas and block groups. Every answer is "no" or empty while the board holds
// no data.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;

class IvkoAbodeOrderBoard {
public:
  virtual ~IvkoAbodeOrderBoard() = default;
  // The board loaded for the order's present parameters (reloaded only when they changed); false
  // when it holds no data.
  virtual bool Reload() = 0;
  // The board sells rooms of the category.
  virtual bool IsRoomCategoryAllowed(const Variant& RoomCategoryId) = 0;
  // A stay of the category may begin on BeginDate and, with CheckEnd, end on EndDate (dates
  // without their time).
  virtual bool IsStayAllowed(const Variant& RoomCategoryId, const Variant& BeginDate, bool CheckEnd,
                             const Variant& EndDate) = 0;
  // The quota sells the category from BeginDate to the corrected EndDate.
  virtual bool IsQuotaAllowed(const Variant& RoomCategoryId, const Variant& BeginDate, const Variant& HotelQuotaId,
                              const Variant& EndDate) = 0;
  // The end date moved by the check-out hour of the quota's hotel set (the date given otherwise).
  virtual Variant GetCorrectedEndDate(const Variant& HotelQuotaId, const Variant& EndDate) = 0;
  // The block groups the quota's rooms of the category are sold in over the stay.
  virtual std::vector<int32_t> GetAllowedBlockGroups(const Variant& HotelQuotaId, const Variant& RoomCategoryId,
                                                     const Variant& CorrectedEndDate, const Variant& BeginDate) = 0;
  // The board's quotas (HotelQuotaId, HotelQuotaShortName, RemotingInteractID, Name_multilanguage,
  // Description_multilanguage, DocNumber) and block groups (GroupBlockId, shortname,
  // Name_multilanguage, Description_multilanguage); nullptr while not loaded.
  virtual TDataSet* GetHotelQuotaDataSource() = 0;
  virtual TDataSet* GetAbodeBlockGroupDataSource() = 0;
  // Forgets what it loaded and its parameters (a new book is begun in the editor).
  virtual void Clear() = 0;
  // The supplier of the quota's contract.
  virtual Variant GetQuotaSupplierId(const Variant& HotelQuotaId) = 0;
  // The quota's contract as (number, date); empty when the board does not hold the quota.
  virtual Variant GetHotelContractText(const Variant& HotelQuotaId) = 0;
};
