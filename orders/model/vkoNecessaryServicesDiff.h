// The necessary packets and services the abode orders of a book lack: a hotel's service set makes
// some packets and services necessary for every day of a stay (per room placing and tourist type);
// the difference builder walks the book's abode orders on its own cursors, lists what the set
// requires and what the book has, and hands the missing items over as a snapshot, one record per
// missing item and period with the tourists it concerns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulVariants.h"

class IInterface;
class IvkoCDSLookup;
class IvkoOrderBookDataFrameAccess;
class IvkoOrderBookHotelSet;
class IvkcHotelSetLoad;
class TgarClientDataSet;
class TpulCustomClientDataSet;

using TvkoTouristIdArray = std::vector<int32_t>;

// One missing item: its tourists (no duplicates) and its named values (every name of
// GetFieldNames, Null until set).
class TvkoCustomOrderBookNecessaryServicesSnapshotRecord {
public:
  TvkoCustomOrderBookNecessaryServicesSnapshotRecord() = default;
  virtual ~TvkoCustomOrderBookNecessaryServicesSnapshotRecord() = default;
  TvkoCustomOrderBookNecessaryServicesSnapshotRecord(const TvkoCustomOrderBookNecessaryServicesSnapshotRecord&) = delete;
  TvkoCustomOrderBookNecessaryServicesSnapshotRecord& operator=(const TvkoCustomOrderBookNecessaryServicesSnapshotRecord&) =
      delete;

  // The ";"-separated names the record holds.
  virtual std::string GetFieldNames() const { return ""; }

  void AddTouristId(int32_t Id);
  int32_t IndexOfTouristId(int32_t Id) const;
  void RemoveTouristId(int32_t Id);
  const TvkoTouristIdArray& Tourists() const { return FTourists; }

  void SetValue(const std::string& Name, const Variant& Value);
  Variant GetValue(const std::string& Name) const;
  // The same value under every name of this record's GetFieldNames.
  bool SameValues(const TvkoCustomOrderBookNecessaryServicesSnapshotRecord& Other) const;

protected:
  // Enters every name of GetFieldNames with Null (the derived class calls it once made).
  void InitValues();

private:
  TvkoTouristIdArray FTourists;
  TpulStringVariantList FValues;
};

class TvkoOrderBookAbodeOrderNecessaryServicesSnapshotRecord : public TvkoCustomOrderBookNecessaryServicesSnapshotRecord {
public:
  TvkoOrderBookAbodeOrderNecessaryServicesSnapshotRecord() { InitValues(); }
  std::string GetFieldNames() const override {
    return "OrderId;OrderNumber;AbodePacketId;ServiceId;ServiceTypeId;RoomId;RoomName;OrderAmount;BeginDate;EndDate";
  }
};

// The records of a difference; it owns them.
class TvkoCustomOrderBookNecessaryServicesSnapshot {
public:
  using TRecord = TvkoCustomOrderBookNecessaryServicesSnapshotRecord;
  // A record with the same values as one in the list gives that one its tourists and is freed
  // (Result then names the record kept); the index of the record kept.
  int32_t Add(std::unique_ptr<TRecord> Record, TRecord** Result = nullptr);
  int32_t IndexOf(const TRecord& Record) const;
  TRecord& GetItem(int32_t Index) const;
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  void Delete(int32_t Index);

private:
  std::vector<std::unique_ptr<TRecord>> FItems;
};

class TvkoCustomOrderBookNecessaryServicesSnapshotDiffBuilder {
public:
  // Raises the platform's no-interface error when the lookup source lacks the lookup datasets.
  TvkoCustomOrderBookNecessaryServicesSnapshotDiffBuilder(const std::shared_ptr<IInterface>& Book,
                                                          const std::string& Language,
                                                          const std::shared_ptr<IInterface>& LookupSource);
  virtual ~TvkoCustomOrderBookNecessaryServicesSnapshotDiffBuilder();

  void BuildDifference() { Build(); }
  // With Rebuild the difference is built first; nothing when there is no difference.
  std::unique_ptr<TvkoCustomOrderBookNecessaryServicesSnapshot> GetDifference(bool Rebuild);

  // The difference table (read by the save check).
  TgarClientDataSet& DifferenceTable() const { return *FDifference; }
  const std::string& Language() const { return FLanguage; }

protected:
  // Defines and creates the difference table (called once the builder is made).
  void CreateDifferenceTable();
  virtual void DefineDifferenceFields() = 0;
  virtual void Build() = 0;
  virtual std::unique_ptr<TvkoCustomOrderBookNecessaryServicesSnapshot> GetResult() = 0;

  std::unique_ptr<TgarClientDataSet> FDifference;
  std::shared_ptr<IInterface> FBook;
  std::shared_ptr<IvkoCDSLookup> FLookups;
  std::string FLanguage;
};

class TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder
    : public TvkoCustomOrderBookNecessaryServicesSnapshotDiffBuilder {
public:
  // Raises the platform's no-interface error when the book lacks its data frames or hotel sets.
  TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder(const std::shared_ptr<IInterface>& Book,
                                                              const std::string& Language,
                                                              const std::shared_ptr<IInterface>& LookupSource);
  ~TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder() override;

protected:
  void DefineDifferenceFields() override;
  void Build() override;
  std::unique_ptr<TvkoCustomOrderBookNecessaryServicesSnapshot> GetResult() override;

private:
  void CheckOrder();
  void BuildNecessaryList(bool RoomLevel);
  void CheckNecessaryList();
  bool CheckDay(double Day);
  void AddDifference(const Variant& AbodePacketId, const Variant& ServiceId, const Variant& TouristId);

  struct TState;
  std::unique_ptr<TState> S;
  std::shared_ptr<IvkoOrderBookDataFrameAccess> FAccess;
  std::shared_ptr<IvkoOrderBookHotelSet> FHotelSet;
  IvkcHotelSetLoad* FHotelSetLoad = nullptr;
  std::unique_ptr<TgarClientDataSet> FNecessary;
};

// The difference of the book's abode orders from the necessary services of their hotel sets;
// nothing when none is missing. The caller owns the snapshot.
std::unique_ptr<TvkoCustomOrderBookNecessaryServicesSnapshot> BuildNecessaryServicesDiff(
    const std::shared_ptr<IInterface>& Book, const std::shared_ptr<IInterface>& LookupSource, const std::string& Language);
