// Small containers of the booking code: the free date ranges left inside a period once busy
// periods are cut out of it, the ordered services of a hotel set option with their first and
// last marks, and a sorted list of service ids.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;

struct TvkcDateRecord {
  TDateTime BeginDate;
  TDateTime EndDate;
  friend bool operator==(const TvkcDateRecord&, const TvkcDateRecord&) = default;
};

// Free ranges in ascending order of their begin dates.
class TvkcEmptyDateRecordList {
public:
  TvkcEmptyDateRecordList() = default;

  TDateTime BeginDate() const { return FBeginDate; }
  TDateTime EndDate() const { return FEndDate; }
  // When both bounds are not 0 afterwards, the ranges become the one range of the bounds.
  void SetBeginDate(TDateTime Date);
  void SetEndDate(TDateTime Date);

  // Bounds 0, no ranges.
  void Clear();
  int32_t GetCount() const { return static_cast<int32_t>(FRanges.size()); }
  const TvkcDateRecord& Get(int32_t Index) const { return FRanges.at(static_cast<size_t>(Index)); }
  const std::vector<TvkcDateRecord>& Ranges() const { return FRanges; }
  // With OnlyIfAbsent a range whose begin date is already there is not added: its index comes
  // back. Otherwise the range goes in at its place by begin date.
  int32_t Add(const TvkcDateRecord& Range, bool OnlyIfAbsent);
  void Delete(int32_t Index, int32_t Count = 1);
  // No ranges; false when either value is empty, else the period becomes the one free range.
  bool Initialize(const Variant& Begin, const Variant& End);
  // Cuts a busy period of whole days out of the ranges; true when it met any range.
  bool ExcludePeriod(TDateTime BusyBegin, TDateTime BusyEnd);
  // Cuts a busy period given as moments (a plain end date runs to the end of its day).
  bool ExcludeDayPeriod(TDateTime BusyBegin, TDateTime BusyEnd);

private:
  bool Exclude(TDateTime BusyBegin, TDateTime BusyEnd, bool Moments);
  TDateTime FBeginDate = NoDate;
  TDateTime FEndDate = NoDate;
  std::vector<TvkcDateRecord> FRanges;
};

// A sorted list of 32-bit service ids.
class TvkcServiceList {
public:
  // Adds the id as an integer unless the value is empty.
  void Add(const Variant& ServiceId);
  void Clear() { FIds.clear(); }
  int32_t GetCount() const { return static_cast<int32_t>(FIds.size()); }
  // The position of the id, -1 when absent.
  int32_t IndexOf(int32_t Id) const;

private:
  std::vector<int32_t> FIds;
};

struct TvkcServiceSequenceItem {
  int32_t NumberPosition = -1;  // -1: an empty slot
  Variant ServiceId = Variant::Null();
  Variant FirstLast = Variant::Null();
};

// The services of a hotel set option by their position, with the positions marked first and last.
class TvkcHotelSetOptionServiceSequence {
public:
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  int32_t FirstIndex() const { return FFirstIndex; }
  int32_t LastIndex() const { return FLastIndex; }
  const TvkcServiceSequenceItem& Item(int32_t Index) const { return FItems.at(static_cast<size_t>(Index)); }
  // A count that differs and is not negative resizes the items (new ones empty).
  void SetCount(int32_t Count);
  // Nothing for a missing or closed dataset; otherwise every record from the first.
  void LoadFromDataSet(TDataSet* DataSet);
  // The current record's NumberPosition, ServiceId and FirstLast (3 first and last, 1 first,
  // 2 last). A record without a position, or with a negative one, has no slot and is skipped.
  void AddRecord(TDataSet* DataSet);
  // The first filled item whose service is in the list, walking from the first index forward
  // (FromEnd: from the last index backward); Null when there is none.
  Variant FindBoundaryService(const TvkcServiceList& Services, bool FromEnd) const;
  bool ContainsFromFirst(const Variant& ServiceId) const;
  bool ContainsUpToLast(const Variant& ServiceId) const;

private:
  int32_t FFirstIndex = -1;
  int32_t FLastIndex = -1;
  std::vector<TvkcServiceSequenceItem> FItems;
};
