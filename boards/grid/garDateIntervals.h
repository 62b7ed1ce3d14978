// Closed date intervals, the relations between them, lists of intervals (owning or borrowing,
// keyed by a master row) and the owning array addressed directly by a dense integer key.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "boards/grid/garRBDrawing.h"

using TgarDate = double;  // days since 30 Dec 1899, the fraction the time of day

inline constexpr double OneMinute = 1.0 / 1440;
inline constexpr double OneMillisecond = 1.0 / 86400000;

class TgarADateInterval {
public:
  virtual ~TgarADateInterval() = default;
  virtual TgarDate GetBeginDate() const = 0;
  virtual TgarDate GetEndDate() const = 0;
  virtual void GetDrawStyle(TgarDrawStyle& Style) const = 0;
  virtual std::string GetCaption() const = 0;
};

class TgarDateInterval : public TgarADateInterval {
public:
  TgarDateInterval(const TgarDrawStyle& Style, TgarDate BeginDate, TgarDate EndDate, std::string Caption)
      : BeginDate(BeginDate), EndDate(EndDate), Style(Style), Caption(std::move(Caption)) {}
  TgarDate BeginDate, EndDate;
  TgarDrawStyle Style;
  std::string Caption;
  TgarDate GetBeginDate() const override { return BeginDate; }
  TgarDate GetEndDate() const override { return EndDate; }
  void GetDrawStyle(TgarDrawStyle& S) const override { S = Style; }
  std::string GetCaption() const override { return Caption; }
};

// A plain period, used where a period stands alone.
struct TgarPeriod {
  TgarDate Begin = 0, End = 0;
};

double IntervalLength(const TgarADateInterval& I);
TgarDate IntervalMiddle(const TgarADateInterval& I);
double DateFraction(const TgarADateInterval& I, TgarDate Date);
std::pair<double, double> IntervalFractions(const TgarADateInterval& I, TgarDate From, TgarDate To);
TgarSpan SpanInColumn(const TgarADateInterval& Column, const TgarADateInterval& Item);
bool ContainsDate(const TgarADateInterval& I, TgarDate Date);
bool IntervalsIntersect(const TgarADateInterval& A, const TgarADateInterval& B);
bool IntersectsPeriod(const TgarADateInterval& I, TgarDate From, TgarDate To);
bool IntervalsOverlap(const TgarADateInterval& A, const TgarADateInterval& B);
bool OverlapsPeriod(const TgarADateInterval& I, TgarDate From, TgarDate To);
double OverlapLength(const TgarADateInterval& A, const TgarADateInterval& B);

class TgarADateIntervalList {
public:
  explicit TgarADateIntervalList(bool OwnsItems) : FOwnsItems(OwnsItems) {}
  virtual ~TgarADateIntervalList() { Clear(); }
  TgarADateIntervalList(const TgarADateIntervalList&) = delete;
  TgarADateIntervalList& operator=(const TgarADateIntervalList&) = delete;

  bool OwnsItems() const { return FOwnsItems; }
  int32_t Count() const { return int32_t(FItems.size()); }
  void Add(TgarADateInterval* Interval) { FItems.push_back(Interval); }
  TgarADateInterval* GetItem(int32_t Index) const;
  int32_t IndexOf(const TgarADateInterval* Interval) const;
  void Delete(int32_t Index);
  void Remove(const TgarADateInterval* Interval) { Delete(IndexOf(Interval)); }
  void RemoveAll(const TgarADateIntervalList* Other);
  void Clear();
  bool AnyContains(TgarDate Date) const;
  void CollectIntersecting(const TgarADateInterval& Period, TgarADateIntervalList& Target) const;

private:
  bool FOwnsItems;
  std::vector<TgarADateInterval*> FItems;
};

class TgarMasterDateIntervalList : public TgarADateIntervalList {
public:
  explicit TgarMasterDateIntervalList(int32_t MasterId, bool Owns = true)
      : TgarADateIntervalList(Owns), MasterId(MasterId) {}
  int32_t MasterId;
};

class TgarMasterDateIntervalListStorage {
public:
  virtual ~TgarMasterDateIntervalListStorage() = default;
  virtual bool ListsOwnItems() const { return true; }
  TgarMasterDateIntervalList* FindList(int32_t MasterId) const;
  TgarMasterDateIntervalList* GetList(int32_t MasterId);
  int32_t ListCount() const { return int32_t(FLists.size()); }
  TgarMasterDateIntervalList* ListAt(int32_t Index) const;
  void Clear() { FLists.clear(); }

private:
  std::vector<std::unique_ptr<TgarMasterDateIntervalList>> FLists;
};

// Objects addressed by a dense integer key (row keys, item ids, column numbers); owning.
class TgarObject {
public:
  virtual ~TgarObject() = default;
};

class TgarDirectObjectAccessArray {
public:
  virtual ~TgarDirectObjectAccessArray() = default;
  int32_t Count() const { return int32_t(FItems.size()); }
  int32_t Grow(int32_t N);
  void SetItem(int32_t Index, std::unique_ptr<TgarObject> Object);
  TgarObject* GetItem(int32_t Index) const {
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
  }
  void Clear() { FItems.clear(); }
  void CollectIntersectingAt(int32_t Index, const TgarADateInterval& Period, TgarADateIntervalList& Target) const;

private:
  std::vector<std::unique_ptr<TgarObject>> FItems;
};

// An interval list kept in a direct array (one per row key).
class TgarRecordIntervalList : public TgarObject, public TgarMasterDateIntervalList {
public:
  explicit TgarRecordIntervalList(int32_t MasterId) : TgarMasterDateIntervalList(MasterId, true) {}
};

class TgarRecordsDateIntervalList : public TgarDirectObjectAccessArray {
public:
  // Only row lists go in (the base's setter is hidden), so a row's list is read without a type
  // query: every cell a board paints asks it.
  void SetItem(int32_t Index, std::unique_ptr<TgarRecordIntervalList> List) {
    TgarDirectObjectAccessArray::SetItem(Index, std::move(List));
  }
  TgarMasterDateIntervalList* ListOf(int32_t RowId) const {
    return static_cast<TgarRecordIntervalList*>(GetItem(RowId));
  }
};
