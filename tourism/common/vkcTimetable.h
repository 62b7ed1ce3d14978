// Timetable objects: a tree whose root holds child items, each with one period built from a
// timetable row (dates, event or season, day rule). The root ranks its children for a stay date
// and keeps the best, loaded once. Also the property list through which editors show an object's
// values, and the parameters of an additional accommodation order for the timetable checks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TpulClientDataSet;
class TpulCustomClientDataSet;

struct TvkcPropValue {
  std::string Name;
  Variant Value;
};
struct TvkcPropValueList {
  int32_t Count = 0;
  std::vector<TvkcPropValue> Items;
};
void AddPropValue(TvkcPropValueList& List, const std::string& Name, const Variant& Value);

// The reference data of a timetable tree.
struct TvkcTimetableHelperInfo {
  Variant CalendarId;
  TpulCustomClientDataSet* Calendars = nullptr;  // Id, WeekEnd, nested vkc_RestDay (RestDate, IsWorkingDay)
  TpulCustomClientDataSet* Events = nullptr;     // Id, BeginDate, EndDate
  TpulCustomClientDataSet* Seasons = nullptr;    // Id, nested vkc_SeasonPeriod (BeginDate, EndDate)
};
using TvkcTimetableHelperCallback = std::function<void(TvkcTimetableHelperInfo& Info)>;

// ---- parameters ------------------------------------------------------------------------------------

class TvkcCustomTimeTableParam {
public:
  TvkcCustomTimeTableParam() = default;
  virtual ~TvkcCustomTimeTableParam() = default;
  TvkcCustomTimeTableParam(const TvkcCustomTimeTableParam&) = delete;
  TvkcCustomTimeTableParam& operator=(const TvkcCustomTimeTableParam&) = delete;
  // Copies the values, dates, flag and tourist types.
  virtual void Assign(const TvkcCustomTimeTableParam& Source);

  Variant Value1, Value2;
  TDateTime BeginDate, EndDate;
  bool Flag = false;
  std::vector<int32_t> TouristTypeIds;
};

class TvkcCustomAbodeAdditionalOrderTimeTableParam : public TvkcCustomTimeTableParam {
public:
  TvkcCustomAbodeAdditionalOrderTimeTableParam();
  ~TvkcCustomAbodeAdditionalOrderTimeTableParam() override;
  // A source of another class raises EInvalidCast.
  void Assign(const TvkcCustomTimeTableParam& Source) override;

  Variant RoomCategoryId;
  // RoomPlacingId, BeginDate, EndDate; no change log.
  std::unique_ptr<TpulClientDataSet> RoomPlacings;
};

// ---- the tree -------------------------------------------------------------------------------------

class TvkcCustomPropBrowsedObject {
public:
  virtual ~TvkcCustomPropBrowsedObject() = default;
  virtual void GetPropValues(TvkcPropValueList& /*List*/) {}
  void GetProperties(TvkcPropValueList& List) { GetPropValues(List); }
};

class TvkcCustomExclusionTimetableItem;
class TvkcCustomTimetableItem;

// An open begin is day 0, an open end this day.
inline constexpr double OpenTimetableEnd = 99999999999999.0;

class TvkcTimetablePeriodItem : public TvkcCustomPropBrowsedObject {
public:
  // Bounds cut to whole days (an empty begin: day 0, an empty end: the open end); a single date
  // (DaysType 2) has no mask and ends where it begins.
  TvkcTimetablePeriodItem(TvkcCustomExclusionTimetableItem* Owner, uint32_t Mask, uint8_t DaysType,
                          const Variant& EndDate, const Variant& BeginDate);
  void GetPropValues(TvkcPropValueList& List) override;
  void AddPeriod(const Variant& Begin, const Variant& End);
  bool IsDateInItemPeriods(TDateTime Date) const;
  // Whether the item applies on the date, with its rank (100000 when it does not).
  bool GetTimetableItemRank(int32_t& Rank, TDateTime Date) const;
  int32_t GetTimetableItemBaseRank() const;

  TvkcCustomExclusionTimetableItem* Owner;
  double BeginDate, EndDate;
  uint8_t DaysType;
  uint32_t Mask;
  Variant EventId, SeasonId;
  std::vector<std::pair<double, double>> Periods;
};

class TvkcCustomExclusionTimetableItem : public TvkcCustomPropBrowsedObject {
public:
  explicit TvkcCustomExclusionTimetableItem(TvkcCustomTimetableItem* Owner);
  // Creates the item and lets it set itself up (Initialize).
  template <class T, class... A>
  static std::unique_ptr<T> Make(A&&... Args) {
    auto Item = std::make_unique<T>(std::forward<A>(Args)...);
    Item->Initialize();
    return Item;
  }
  void GetPropValues(TvkcPropValueList& List) override;
  virtual void Initialize() {}
  // Builds the period from the current record (BeginDate, EndDate, EventId, SeasonId, and Type and
  // Mask when present); an event or season that cannot be located leaves no period.
  virtual void LoadFromDataSet(TDataSet& DataSet);
  virtual bool IsEnabled(TDataSet* /*DataSet*/) const { return true; }
  // Whether the date is a rest day of the tree's calendar (a declared rest or working day, else
  // the calendar's week-end days); no calendar: no rest day. Moves the calendars.
  bool CheckRestDay(TDateTime Date);
  // The helper info of the tree (the owner's callback; the root's own).
  virtual bool GetHelperInfo(TvkcTimetableHelperInfo& Info) const;

  TvkcCustomTimetableItem* Owner;
  std::unique_ptr<TvkcTimetablePeriodItem> PeriodItem;
};

// Data a subclass hands to FindBestItem for its own acceptance test.
class TvkcCustomCheckItemData {
public:
  virtual ~TvkcCustomCheckItemData() = default;
};

class TvkcCustomTimetableItem : public TvkcCustomExclusionTimetableItem {
public:
  using TItemClass = std::function<std::unique_ptr<TvkcCustomExclusionTimetableItem>(TvkcCustomTimetableItem* Owner)>;

  explicit TvkcCustomTimetableItem(TvkcTimetableHelperCallback HelperCallback);
  ~TvkcCustomTimetableItem() override;
  void GetPropValues(TvkcPropValueList& /*List*/) override {}
  // Loads only when IsEnabled, which the base timetable item is not.
  void LoadFromDataSet(TDataSet& DataSet) override;
  bool IsEnabled(TDataSet* /*DataSet*/) const override { return false; }
  bool GetHelperInfo(TvkcTimetableHelperInfo& Info) const override;
  // A subclass's extra test of a candidate; may change its rank.
  virtual bool AcceptItem(TvkcCustomExclusionTimetableItem* /*Item*/, TvkcCustomCheckItemData* /*CheckData*/,
                          int32_t& /*Rank*/, TDateTime /*Date*/) {
    return true;
  }
  // What children are made of.
  virtual TItemClass GetItemClass() const;

  void ClearItems();
  void AddItem(std::unique_ptr<TvkcCustomExclusionTimetableItem> Item);
  // A child made by GetItemClass and loaded from the current record; nullptr without a class.
  TvkcCustomExclusionTimetableItem* AddItemFromDataSet(TDataSet& DataSet);
  TvkcCustomExclusionTimetableItem* GetItem(int32_t Index) const;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  // The best applying child (ties: the earlier), else this item, unless CheckData is given and
  // this item is not accepted either (nullptr).
  TvkcCustomExclusionTimetableItem* FindBestItem(TvkcCustomCheckItemData* CheckData, TDateTime Date);

  TvkcTimetableHelperCallback HelperCallback;
  std::vector<std::unique_ptr<TvkcCustomExclusionTimetableItem>> Items;
};
