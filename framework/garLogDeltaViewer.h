// A change packet (the delta of a client dataset: inserted rows, modified rows after their
// original, deleted rows, and unchanged rows that only carry nested changes) turned into a flat,
// numbered list of records with parent links and, per record, the old and new value of each
// field, handed to a view through IgarPacketDataSetViewerControls. The transaction-log form shows
// the server's change log this way; registered handlers may put header records first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clientdata/DB.h"
#include "framework/garLogFuncs.h"
#include "runtime/pulExceptions.h"

class EgarPacketDataSetError : public Exception {
public:
  using Exception::Exception;
};

// Record kinds.
enum : uint8_t { pkModified = 0, pkInserted = 1, pkDeleted = 2, pkUnchanged = 3 };

struct TgarPacketDataSetFieldValue {
  TField* Field = nullptr;
  Variant OldValue, NewValue;
};

class TgarPacketDataSetRecord {
public:
  // The record of DataSet's current row ("Invalid DataSet" for a closed or empty dataset). For a
  // modified row the old values are OldRow (by field index, as DeltaRowValues gives them) when
  // given, else the fields' old values; a new value that is Empty (an unchanged field of a
  // change packet) shows the old one.
  TgarPacketDataSetRecord(TDataSet* DataSet, uint8_t Kind, const std::vector<Variant>* OldRow = nullptr);
  ~TgarPacketDataSetRecord();
  TgarPacketDataSetRecord(const TgarPacketDataSetRecord&) = delete;
  TgarPacketDataSetRecord& operator=(const TgarPacketDataSetRecord&) = delete;

  TDataSet* DataSet() const { return FDataSet; }
  // Takes the dataset over: it is freed with the record.
  void SetOwnedDataSet(std::unique_ptr<TDataSet> DataSet);
  std::string Name;
  uint8_t Kind = pkUnchanged;
  int32_t Id = 0;
  int32_t ParentId = 0;
  std::vector<TgarPacketDataSetFieldValue> Values;
  int FieldCount() const { return int(Values.size()); }

private:
  TDataSet* FDataSet = nullptr;
  std::unique_ptr<TDataSet> FOwned;
};

// The field of a value entry; nullptr outside 0..FieldCount-1.
TField* GetFieldValueField(const TgarPacketDataSetRecord* Record, int Index);
// Whether old and new value of an entry differ (False outside the range).
bool IsFieldValueChanged(const TgarPacketDataSetRecord* Record, int Index);

// The records by Id (1 .. Count); an entry may be empty while its row is being walked.
class TgarPacketDataSetRecords {
public:
  TgarPacketDataSetRecords();
  ~TgarPacketDataSetRecords();
  int32_t Count() const { return int32_t(FItems.size()); }
  // Appends an empty entry; its Id.
  int32_t Reserve();
  // The entry must be valid and filled ("EmulateNotConfirmed").
  void Check(int32_t Id) const;
  bool IsValidId(int32_t Id) const { return Id >= 1 && Id <= Count(); }
  void Clear();
  // Fills a reserved entry from DataSet's current row ("InvalidId", "KeyViolation").
  int32_t Put(int32_t Id, int32_t ParentId, TDataSet* DataSet, uint8_t Kind, const std::vector<Variant>* OldRow = nullptr);
  TgarPacketDataSetRecord* GetRecord(int32_t Id) const;
  // Appends a record of DataSet's current row (the record owns the dataset with OwnsDataSet).
  int32_t Add(int32_t ParentId, TDataSet* DataSet, uint8_t Kind, bool OwnsDataSet);
  // Datasets made while walking (nested rows); they live as long as the records that show them.
  void KeepDataSet(std::unique_ptr<TDataSet> DataSet);

private:
  std::vector<std::unique_ptr<TgarPacketDataSetRecord>> FItems;
  std::vector<std::unique_ptr<TDataSet>> FDataSets;
};

int32_t AddPacketRecord(TgarPacketDataSetRecords& Records, int32_t ParentId, TDataSet* DataSet, uint8_t Kind,
                        bool OwnsDataSet);

// What shows the records and the values of one record.
class IgarPacketDataSetViewerControls {
public:
  virtual ~IgarPacketDataSetViewerControls() = default;
  virtual bool FocusRecord(int32_t Id) = 0;
  virtual void BeginRecordsUpdate() = 0;
  virtual void AddRecord(TgarPacketDataSetRecord* Record) = 0;
  virtual void ClearRecords() = 0;
  virtual void EndRecordsUpdate() = 0;
  virtual void BeginFieldsUpdate() = 0;
  virtual void AddFieldValue(const TgarPacketDataSetFieldValue& Value) = 0;
  virtual void ClearFieldValues() = 0;
  virtual void EndFieldsUpdate() = 0;
  // The object name of the log entry being shown.
  virtual std::string GetObjectName() = 0;
};
using IgarPacketDataSetViewerControlsPtr = std::shared_ptr<IgarPacketDataSetViewerControls>;

// Header handlers: run in registration order before the rows are walked, until one sets Handled.
using TgarPacketViewerHandler = void (*)(const std::string& ObjectName, TDataSet* DataSet,
                                         TgarPacketDataSetRecords& Records, bool& Handled);
void RegisterPacketViewerHandler(TgarPacketViewerHandler Handler);
void UnregisterPacketViewerHandler(TgarPacketViewerHandler Handler);

class TgarPacketDataSetViewer {
public:
  explicit TgarPacketDataSetViewer(IgarPacketDataSetViewerControlsPtr Controls);
  ~TgarPacketDataSetViewer();
  // Shows the change packet loaded in DataSet (nullptr: clears); the controls' answer to
  // focusing record 1.
  bool ShowDelta(TDataSet* DataSet);
  void ShowRecordFields(int32_t Id);
  TgarPacketDataSetRecord* GetRecord(int32_t Id) const { return FRecords.GetRecord(Id); }
  // pkUnchanged for an unknown Id.
  uint8_t GetRecordKind(int32_t Id) const;
  TgarPacketDataSetRecords& Records() { return FRecords; }

private:
  void WalkDelta(int32_t ParentId, TDataSet* DataSet);
  TgarPacketDataSetRecords FRecords;
  IgarPacketDataSetViewerControlsPtr FControls;
};

// The rows of a change packet are read by DeltaRowStatus and DeltaRowValues (garLogFuncs.h).
