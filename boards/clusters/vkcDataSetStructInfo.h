// Field layouts of the in-memory datasets through which order edit boxes and cluster boards
// exchange data: cell layouts (a master table of orderable packets or services and a detail table
// of their orderable date ranges with the ordering rules), cluster layouts (ordered runs of days)
// and the rooms of an accommodation order with their places. A layout is a class that is never
// instantiated: its static DefineFields (and DefineDetailFields for cell layouts) add the
// inherited definitions first, then its own. Every field name is part of the contract between the
// editors, the boards and the dialogs.
#pragma once

#include <cstdint>
#include <memory>

class TDataSet;
class TFieldDefs;
class TgarCustomClientDataSet;

using TvkcDefineFields = void (*)(TFieldDefs& Defs);

struct TvkcDataSetStructInfo {
  static void DefineFields(TFieldDefs&) {}
};

// ---- cell layouts ------------------------------------------------------------------------------
struct TvkcCellInfo : TvkcDataSetStructInfo {
  static void DefineFields(TFieldDefs& Defs);
  static void DefineDetailFields(TFieldDefs& Defs);
};
struct TvkcAbodeCellInfo : TvkcCellInfo {
  static void DefineDetailFields(TFieldDefs& Defs);
};
struct TvkcAbodePacketCellInfo : TvkcAbodeCellInfo {
  static void DefineFields(TFieldDefs& Defs);
};
struct TvkcAbodeServiceCellInfo : TvkcAbodeCellInfo {
  static void DefineFields(TFieldDefs& Defs);
};
struct TvkcServiceCellInfo : TvkcAbodeCellInfo {
  static void DefineFields(TFieldDefs& Defs);
};

// ---- cluster layouts ---------------------------------------------------------------------------
struct TvkcClasterInfo : TvkcDataSetStructInfo {
  static void DefineFields(TFieldDefs& Defs);
};
struct TvkcAbodeClasterInfo : TvkcClasterInfo {
  static void DefineFields(TFieldDefs& Defs);
};
struct TvkcAbodePacketClasterInfo : TvkcAbodeClasterInfo {
  static void DefineFields(TFieldDefs& Defs);
};
struct TvkcAbodeServiceClasterInfo : TvkcAbodeClasterInfo {
  static void DefineFields(TFieldDefs& Defs);
};
struct TvkcServiceClasterInfo : TvkcAbodeClasterInfo {
  static void DefineFields(TFieldDefs& Defs);
};

// ---- rooms of an accommodation order (places as a nested table) ---------------------------------
struct TvkcAbodeOrderRoomsInfo : TvkcDataSetStructInfo {
  static void DefineFields(TFieldDefs& Defs);
};

// Closes the dataset, drops its field definitions, lets Define add the layout's, creates the
// empty in-memory store and switches change logging off. False (and nothing done) for nil; the
// dataset must be a client dataset.
bool BuildDataSet(TDataSet* DataSet, TvkcDefineFields Define);

template <class Layout>
bool CreateDataSet(TDataSet* DataSet) {
  return BuildDataSet(DataSet, &Layout::DefineFields);
}

// A cell layout's pair: the detail dataset is rebuilt only when the master was.
template <class Layout>
void CreateDataSets(TDataSet* Master, TDataSet* Detail) {
  if (BuildDataSet(Master, &Layout::DefineFields)) BuildDataSet(Detail, &Layout::DefineDetailFields);
}

// A new dataset after the packet (Kind 0) or service (Kind 1) cluster layout; nil for any other kind.
std::unique_ptr<TgarCustomClientDataSet> CreateAbodeClasterDataSet(int32_t Kind);
// The rooms layout with its places open as the nested dataset of "PlaceDataSet" (following the room).
std::unique_ptr<TgarCustomClientDataSet> CreateAbodeOrderRoomsDataSet();

// A record filter over a cluster dataset: the current record was not added on the board
// (ClasterState other than 1; empty counts as not 1). Raises "No ClasterState Field".
bool IsNotAddedClaster(TDataSet* DataSet);
