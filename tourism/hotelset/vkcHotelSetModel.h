// The model of one hotel service set: the options (check-in and check-out hours and the necessary
// flags in force by date), and the room placings, abode packets and services, each with its
// default availability and dated exclusions, duration limits and tourist-type, placing and packet
// restrictions. Answers which item is in force on a date, what is available, necessary or needs
// confirmation, and how a stay is cut into orderable periods. The evaluator owns one model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "tourism/common/vkcCommonClientClasses.h"
#include "tourism/common/vkcTimetable.h"

class TDataSet;
class TpulCustomClientDataSet;
class TvkcCustomHotelSetLoad;

// ---- periods ---------------------------------------------------------------------------------------

struct TvkcAbodePacketPeriod {
  int32_t AbodePacketId = 0;
  double BeginDate = 0, EndDate = 0;
};

class TvkcAbodePacketPeriodList {
public:
  void Add(int32_t AbodePacketId, double BeginDate, double EndDate);
  // Some stored period shares a whole day with [BeginDate, EndDate].
  bool Overlaps(double BeginDate, double EndDate) const;
  // The packet of the first period covering the date's day; Unassigned when none.
  Variant FindPacketAt(double Date) const;
  void LoadFromDataSet(TDataSet& DataSet, const std::string& IdField, const std::string& BeginField,
                       const std::string& EndField);
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  std::vector<TvkcAbodePacketPeriod> Items;
};

struct TvkcDurationItemPeriodInfo {
  double BeginDate = 0, EndDate = 0;  // whole days
  bool IsNeedConfirm = false;
  int32_t OrderAmount = 1;
};
using TvkcDurationItemPeriodInfoList = std::vector<TvkcDurationItemPeriodInfo>;

struct TvkcIsNecessaryPeriod {
  double PacketBeginDate = 0, PacketEndDate = 0;  // whole days
  double BeginDate = 0, EndDate = 0;              // with the check-in and check-out hours
};

class TvkcIsNecessaryPeriods {
public:
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  // Raises "TvkcIsNecessaryPeriods.GetPeriod - IndexOutOfBounds" outside 0..Count-1.
  TvkcIsNecessaryPeriod GetPeriod(int32_t Index) const;
  std::vector<TvkcIsNecessaryPeriod> Items;
};

struct TvkcHotelSetOptionsIsNecessaryData {
  TvkcIsNecessaryPeriods PacketPeriods, FoodPeriods, TreatmentPeriods;
  bool IsEmpty() const { return !PacketPeriods.Count() && !FoodPeriods.Count() && !TreatmentPeriods.Count(); }
};

// ---- limits ----------------------------------------------------------------------------------------

class TvkcCustomOrderDurationLimit : public TvkcCustomPropBrowsedObject {
public:
  void GetPropValues(TvkcPropValueList& List) override;
  virtual int32_t GetDefaultOrderAmount() const { return 1; }
  virtual void LoadFromDataSet(TDataSet& DataSet);
  virtual bool IsDurationAllowed(int32_t Days) const;
  // The greatest n from Days down to 1 the limit allows; 0 when none.
  int32_t GetMaxAllowedDuration(int32_t Days) const;

  Variant OrderStep, MinOrderPeriod, MaxOrderPeriod;
};
class TvkcAbodePacketOrderDurationLimit : public TvkcCustomOrderDurationLimit {};
class TvkcServiceOrderDurationLimit : public TvkcCustomOrderDurationLimit {
public:
  void GetPropValues(TvkcPropValueList& List) override;
  int32_t GetDefaultOrderAmount() const override;
  void LoadFromDataSet(TDataSet& DataSet) override;
  bool IsDurationAllowed(int32_t Days) const override;

  Variant MinOrderAmount, OrderInterval;
};

// Integer ids read from one field of a nested dataset.
class TvkcIdLimitList {
public:
  bool Contains(int32_t Id) const;
  bool Empty() const { return Ids.empty(); }
  void LoadFromDataSet(TpulCustomClientDataSet& Master, const std::string& NestedField, const std::string& IdField);
  std::string GetDumpText(const std::string& FieldName) const;
  std::vector<int32_t> Ids;
};

struct TvkcRoomCategoryRoomPlacingLimitItem {
  Variant HotelRoomCategoryId, RoomPlacingId;
};
class TvkcRoomCategoryRoomPlacingLimitList {
public:
  // An entry with both equal, or the category equal and no placing, or the placing equal and no
  // category.
  bool Matches(const Variant& RoomCategoryId, const Variant& RoomPlacingId) const;
  bool Empty() const { return Items.empty(); }
  void LoadFromDataSet(TpulCustomClientDataSet& Master, const std::string& NestedField);
  std::vector<TvkcRoomCategoryRoomPlacingLimitItem> Items;
};

// ---- filters ---------------------------------------------------------------------------------------

class TvkcDurationCheckItemAvailData : public TvkcCustomCheckItemData {
public:
  int32_t NeedConfirmFilter = 0;  // 0 any, 1 only with the flag, 2 only without
  int32_t NecessaryFilter = 0;
  Variant RoomCategoryId, RoomPlacingId, TouristTypeId;
};
class TvkcServiceCheckItemAvailData : public TvkcDurationCheckItemAvailData {
public:
  const TvkcAbodePacketPeriodList* PacketPeriods = nullptr;  // the caller's
};

// ---- options ---------------------------------------------------------------------------------------

class TvkcHotelSetOptionItem : public TvkcCustomTimetableItem {
public:
  explicit TvkcHotelSetOptionItem(TvkcTimetableHelperCallback HelperCallback);
  void GetPropValues(TvkcPropValueList& List) override;
  // The option's fields (and, for a dated option, its period).
  void LoadFromDataSet(TDataSet& DataSet) override;
  std::string GetDumpText() const;

  int32_t Id = 0, HotelSetId = 0;
  std::string Name;
  double CheckInTime = 0, CheckOutTime = 0;
  bool IsPacketNecessary = false, IsFoodNecessary = false, IsTreatmentNecessary = false;
  TvkcHotelSetOptionServiceSequence Sequence;
};

class TvkcHotelSetOptionExclusionItem : public TvkcHotelSetOptionItem {
public:
  using TvkcHotelSetOptionItem::TvkcHotelSetOptionItem;
  bool IsEnabled(TDataSet* /*DataSet*/) const override { return true; }
};

class TvkcHotelSetOptions {
public:
  explicit TvkcHotelSetOptions(TvkcTimetableHelperCallback HelperCallback);
  // Options: a record without DateGridId is the default one (a later one overwrites); the others
  // are dated options in their order. Sequences nested as "vkc_HSServiceSequence" when LoadSequences.
  void Load(TpulCustomClientDataSet& OptionSet, bool LoadSequences);
  void Clear();
  TvkcHotelSetOptionItem& FindOption(double Date);
  bool IsServiceFromFirst(const Variant& ServiceId, double Date);
  bool IsServiceUpToLast(const Variant& ServiceId, double Date);
  bool AnyPacketNecessary(double BeginDate, double EndDate);
  std::unique_ptr<TvkcHotelSetOptionsIsNecessaryData> GetIsNecessaryData(double BeginDate, double EndDate);
  TvkcHotelSetOptionItem& Root() { return *FRoot; }

private:
  TvkcTimetableHelperCallback FHelperCallback;
  std::unique_ptr<TvkcHotelSetOptionItem> FRoot;
};

// ---- timetable items -------------------------------------------------------------------------------

struct TvkcAvailInfoDate {
  bool Available = false, IsNecessary = false, IsNeedConfirm = false;
  const TvkcCustomOrderDurationLimit* DurationLimit = nullptr;
  const TvkcCustomExclusionTimetableItem* FixedItem = nullptr;
};
struct TvkcAvailInfoDates {
  double BeginDate = 0, EndDate = 0;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  std::vector<TvkcAvailInfoDate> Items;
};

class TvkcCustomHotelSetExclusionTimetableItem : public TvkcCustomExclusionTimetableItem {
public:
  using TvkcCustomExclusionTimetableItem::TvkcCustomExclusionTimetableItem;
  void GetPropValues(TvkcPropValueList& List) override;
  void LoadFromDataSet(TDataSet& DataSet) override;
  int32_t Id = 0;
  std::string Name;
  bool Voided = false, OrderFixedDate = false, IsNeedConfirm = false;
};

class TvkcCustomHotelSetTimetableItem : public TvkcCustomTimetableItem {
public:
  TvkcCustomHotelSetTimetableItem(TvkcCustomHotelSetLoad* Loader, TvkcTimetableHelperCallback HelperCallback);
  void GetPropValues(TvkcPropValueList& List) override;
  void LoadFromDataSet(TDataSet& DataSet) override;
  TItemClass GetItemClass() const override;
  virtual const char* GetKindName() const = 0;
  virtual std::string GetDumpText() const;
  // The nested dataset of the exclusions.
  virtual const char* ExclusionField() const = 0;
  virtual void AfterLoad(TvkcCustomHotelSetLoad& /*Loader*/) {}

  TvkcCustomHotelSetLoad* Loader;
  int32_t Id = 0;
  bool DefaultAvailable = false, IsNeedConfirm = false;
};

class TvkcRoomPlacingPlace {
public:
  int32_t TouristTypeId = 0;
  bool IsAdditional = false;
  int32_t Quantity = 0;
};
class TvkcRoomPlacingData {
public:
  int32_t GetMainPlaceCount() const;
  void AddTouristTypes(std::vector<int32_t>& List) const;
  Variant RoomPlacingId;
  std::vector<TvkcRoomPlacingPlace> Places;
};

class TvkcRoomPlacingTimetableItem : public TvkcCustomHotelSetTimetableItem {
public:
  using TvkcCustomHotelSetTimetableItem::TvkcCustomHotelSetTimetableItem;
  const char* GetKindName() const override { return "RoomPlacing"; }
  const char* ExclusionField() const override { return "vkc_HSRoomPlacingAvail"; }
  void LoadFromDataSet(TDataSet& DataSet) override;
  void AfterLoad(TvkcCustomHotelSetLoad& Loader) override;
  std::string GetDumpText() const override;
  int32_t GetMaxNoSeatQuantity() const;

  int32_t HotelSetId = 0, HotelRoomCategoryId = 0, RoomPlacingId = 0;
  bool PricePerRoom = false;
  Variant MaxNoSeatQuantity;
  TvkcRoomPlacingData PlacingData;
};

// What every duration item and its exclusions carry.
struct TvkcDurationParts {
  bool IsNecessary = false;
  std::unique_ptr<TvkcCustomOrderDurationLimit> Limit;
  TvkcIdLimitList TouristTypes;
  TvkcRoomCategoryRoomPlacingLimitList RoomPlacings;
  TvkcIdLimitList AbodePackets;  // services only
  void Load(TpulCustomClientDataSet& Record, bool Service);
};

class TvkcCustomExclusionDurationTimetableItem : public TvkcCustomHotelSetExclusionTimetableItem {
public:
  TvkcCustomExclusionDurationTimetableItem(TvkcCustomTimetableItem* Owner, bool Service);
  void LoadFromDataSet(TDataSet& DataSet) override;
  TvkcDurationParts Parts;
  // Services only.
  bool IsReserved = false, IsPriorOrdered = false;
  Variant MaxGroup;

private:
  bool FService;
};

class TvkcCustomDurationTimetableItem : public TvkcCustomHotelSetTimetableItem {
public:
  TvkcCustomDurationTimetableItem(TvkcCustomHotelSetLoad* Loader, TvkcTimetableHelperCallback HelperCallback, bool Service);
  void LoadFromDataSet(TDataSet& DataSet) override;
  TItemClass GetItemClass() const override;
  bool AcceptItem(TvkcCustomExclusionTimetableItem* Item, TvkcCustomCheckItemData* CheckData, int32_t& Rank,
                  TDateTime Date) override;
  void GetAvailInfo(TvkcDurationCheckItemAvailData* Filter, TvkcAvailInfoDate& Info, double Date);
  TvkcAvailInfoDates GetAvailInfoDates(TvkcDurationCheckItemAvailData* Filter, double BeginDate, double EndDate);
  void SplitPeriods(TvkcDurationCheckItemAvailData* Filter, double BeginDate, double EndDate,
                    TvkcDurationItemPeriodInfoList& Periods);
  bool IsService() const { return FService; }

  TvkcDurationParts Parts;

private:
  bool FService;
};

struct TvkcAbodePacketServiceInfo {
  int32_t ServiceId = 0, ServiceTypeId = 0, ServiceMethod = 0;
  Variant OrderAmount;
};
class TvkcAbodePacketServices {
public:
  // The last entry with the service; -1 when none or the id is empty.
  int32_t IndexOfService(const Variant& ServiceId) const;
  Variant GetOrderAmount(const Variant& ServiceId) const;
  Variant GetServiceTypeId(const Variant& ServiceId) const;
  std::vector<TvkcAbodePacketServiceInfo> Items;
};

class TvkcAbodePacketTimetableItem : public TvkcCustomDurationTimetableItem {
public:
  TvkcAbodePacketTimetableItem(TvkcCustomHotelSetLoad* Loader, TvkcTimetableHelperCallback HelperCallback)
      : TvkcCustomDurationTimetableItem(Loader, std::move(HelperCallback), false) {}
  const char* GetKindName() const override { return "AbodePacket"; }
  const char* ExclusionField() const override { return "vkc_HSAbodePacketAvail"; }
  void LoadFromDataSet(TDataSet& DataSet) override;
  int32_t AbodePacketId = 0;
  TvkcAbodePacketServices Services;
};

class TvkcServiceTimetableItem : public TvkcCustomDurationTimetableItem {
public:
  TvkcServiceTimetableItem(TvkcCustomHotelSetLoad* Loader, TvkcTimetableHelperCallback HelperCallback)
      : TvkcCustomDurationTimetableItem(Loader, std::move(HelperCallback), true) {}
  const char* GetKindName() const override { return "Service"; }
  const char* ExclusionField() const override { return "vkc_HSServiceAvail"; }
  void LoadFromDataSet(TDataSet& DataSet) override;
  void AfterLoad(TvkcCustomHotelSetLoad& Loader) override;

  int32_t ServiceId = 0;
  bool IsReserved = false, IsPriorOrdered = false, IncludeToVoucher = false;
  Variant MaxGroup, TaxSchemeId;
  int32_t ServiceMethod = 0, ServiceTypeId = 0;
  bool IsIndividual = false;
};

// One list per kind, in the set's order.
template <class TItem>
class TvkcHotelSetTimetableItems {
public:
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TItem* GetItem(int32_t Index) const {
    return Index < 0 || Index >= Count() ? nullptr : Items[static_cast<size_t>(Index)].get();
  }
  void Clear() { Items.clear(); }
  std::vector<std::unique_ptr<TItem>> Items;
};

class TvkcRoomPlacingTimetableItems : public TvkcHotelSetTimetableItems<TvkcRoomPlacingTimetableItem> {
public:
  // The first item of the category and placing; an empty placing matches any.
  TvkcRoomPlacingTimetableItem* Find(const Variant& RoomCategoryId, const Variant& RoomPlacingId) const;
  // Sorted distinct tourist types of the placings of the category (of all when it is empty).
  std::vector<int32_t> GetTouristTypeIds(const Variant& RoomCategoryId) const;
};
class TvkcAbodePacketTimetableItems : public TvkcHotelSetTimetableItems<TvkcAbodePacketTimetableItem> {
public:
  TvkcAbodePacketTimetableItem* FindByPacket(const Variant& AbodePacketId) const;
};
class TvkcServiceTimetableItems : public TvkcHotelSetTimetableItems<TvkcServiceTimetableItem> {
public:
  TvkcServiceTimetableItem* FindByService(const Variant& ServiceId) const;
};
