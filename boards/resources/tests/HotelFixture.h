// Hotel board data built in code: rows and day cells as the contract load box receives them, and
// the side tables it reads (hotel set options, stay lengths, room categories, visit timetables).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "boards/resources/vkcHotelContractResourceLoadBx.h"

// Builds in-memory datasets for the hotel board tests, so that a load can run without a server. A
// test passes lists of row and cell specs to the constructor, which defines the fields of each
// dataset, creates it and posts the records. Stay lengths and hotel set options start empty; a
// test that needs them calls the add methods before it loads. Sources() then hands the datasets
// over as pointers in a fixed order. Dates are plain doubles counting days, so adding 1 gives the
// next day.
inline double Day(int Y, int M, int D) { return EncodeDate(Y, M, D); }

// Filled by position in the tests: {1, 11, 1, 7, March1 - 10} is row 1 with category 11, timetable
// 1, quota 7 and a current time ten days before March1. A field inserted among the first five
// would shift the values in such lists.
struct TRowSpec {
  int32_t Id, Category, Timetable, Quota;
  double Now;
  int32_t StopSale = 0, Recall = 0;
  std::string Name = "STD";
};
// Row holds the Id of the owning row and goes into FirstLevelId. Nothing here checks that the row
// exists, so a test can build an orphan cell, such as one naming row 9 when only rows 1 and 2 are
// given.
struct TCellSpec {
  int32_t Id, Row;
  double Begin, End;
  int32_t Rooms = 3, Request = 0, Quota = 5;
  bool Cleanup = false;
  int32_t StopSalePeriod = 0;
  bool ByRequestAfter = false;
};

struct THotelData {
  TpulClientDataSet Rows, Cells, Timetables, Durations, Options, Categories;
  // Kept after construction because AddDuration uses them as the period of each record it adds.
  double BoardBegin, BoardEnd;

  THotelData(double BoardBegin, double BoardEnd, const std::vector<TRowSpec>& RowList,
             const std::vector<TCellSpec>& CellList)
      : BoardBegin(BoardBegin), BoardEnd(BoardEnd) {
    for (auto [N, T] : std::vector<std::pair<const char*, TFieldType>>{
             {"Id", ftInteger}, {"HotelSetId", ftInteger}, {"RoomCategoryId", ftInteger}, {"HotelVisitTimetableId", ftInteger},
             {"HotelQuotaId", ftInteger}, {"NowDatetime", ftDateTime}, {"StopSale", ftInteger},
             {"SupplierRecallPeriod", ftInteger}, {"CalendarId", ftInteger}, {"BoardBeginDate", ftDateTime},
             {"BoardEndDate", ftDateTime}, {"HotelQuotaBeginDate", ftDateTime}, {"HotelQuotaEndDate", ftDateTime}})
      Rows.FieldDefs().Add(N, T);
    // String fields are added apart from the loop because they also need a size.
    Rows.FieldDefs().Add("RoomCategoryName", ftString, 40);
    Rows.FieldDefs().Add("TimetableName", ftString, 20);
    Rows.FieldDefs().Add("QuotaName", ftString, 20);
    // The field definitions must be complete before this call, which builds the dataset from them.
    Rows.CreateDataSet();
    for (const TRowSpec& R : RowList) {
      Rows.Append();
      Set(Rows, "Id", R.Id);
      // The same set number that AddOption writes, so added options and rows share one hotel set.
      Set(Rows, "HotelSetId", 1);
      Set(Rows, "RoomCategoryId", R.Category);
      Set(Rows, "HotelVisitTimetableId", R.Timetable);
      Set(Rows, "HotelQuotaId", R.Quota);
      Rows.FieldByName("NowDatetime")->SetAsDateTime(R.Now);
      Set(Rows, "StopSale", R.StopSale);
      Set(Rows, "SupplierRecallPeriod", R.Recall);
      Rows.FieldByName("BoardBeginDate")->SetAsDateTime(BoardBegin);
      Rows.FieldByName("BoardEndDate")->SetAsDateTime(BoardEnd);
      // The quota period spans the whole board, so no board day falls outside it.
      Rows.FieldByName("HotelQuotaBeginDate")->SetAsDateTime(BoardBegin);
      Rows.FieldByName("HotelQuotaEndDate")->SetAsDateTime(BoardEnd);
      Rows.FieldByName("RoomCategoryName")->SetAsString(R.Name);
      // Made from the number, so timetable 2 gives "T2" here, while its ShortName in Timetables is
      // a different text.
      Rows.FieldByName("TimetableName")->SetAsString("T" + std::to_string(R.Timetable));
      Rows.FieldByName("QuotaName")->SetAsString("Q" + std::to_string(R.Quota));
      Rows.Post();
    }
    for (auto [N, T] : std::vector<std::pair<const char*, TFieldType>>{
             {"Id", ftInteger}, {"FirstLevelId", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
             {"CleanupDay", ftBoolean}, {"RoomQuantity", ftInteger}, {"CanByRequest", ftInteger},
             {"QuotaQuantity", ftInteger}, {"StopSalePeriod", ftInteger}, {"ByRequestAfterStopSale", ftBoolean}})
      Cells.FieldDefs().Add(N, T);
    Cells.CreateDataSet();
    for (const TCellSpec& C : CellList) {
      Cells.Append();
      Set(Cells, "Id", C.Id);
      Set(Cells, "FirstLevelId", C.Row);
      Cells.FieldByName("BeginDate")->SetAsDateTime(C.Begin);
      Cells.FieldByName("EndDate")->SetAsDateTime(C.End);
      Cells.FieldByName("CleanupDay")->SetAsBoolean(C.Cleanup);
      Set(Cells, "RoomQuantity", C.Rooms);
      Set(Cells, "CanByRequest", C.Request);
      Set(Cells, "QuotaQuantity", C.Quota);
      Set(Cells, "StopSalePeriod", C.StopSalePeriod);
      Cells.FieldByName("ByRequestAfterStopSale")->SetAsBoolean(C.ByRequestAfter);
      Cells.Post();
    }
    Timetables.FieldDefs().Add("HotelVisitTimetableId", ftInteger);
    Timetables.FieldDefs().Add("ShortName", ftString, 20);
    Timetables.CreateDataSet();
    // Just timetables 1 and 2 get a record, whatever ids the rows use.
    for (auto [Id, Name] : std::vector<std::pair<int, const char*>>{{1, "Свободный"}, {2, "Неделя"}}) {
      Timetables.Append();
      Set(Timetables, "HotelVisitTimetableId", Id);
      Timetables.FieldByName("ShortName")->SetAsString(Name);
      Timetables.Post();
    }
    for (auto [N, T] : std::vector<std::pair<const char*, TFieldType>>{
             {"Id", ftInteger}, {"HotelVisitTimetableId", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime},
             {"MaxDuration", ftInteger}, {"ExtDuration", ftBoolean}, {"VisitDurations", ftBlob}, {"CreationTime", ftDateTime}})
      Durations.FieldDefs().Add(N, T);
    Durations.CreateDataSet();
    for (auto [N, T] : std::vector<std::pair<const char*, TFieldType>>{
             {"Id", ftInteger}, {"HotelSetId", ftInteger}, {"CalendarId", ftInteger}, {"DateGridId", ftInteger},
             {"BeginDate", ftDateTime}, {"EndDate", ftDateTime}, {"CheckInTime", ftDateTime}, {"CheckOutTime", ftDateTime}})
      Options.FieldDefs().Add(N, T);
    Options.CreateDataSet();
    Categories.FieldDefs().Add("RoomCategoryId", ftInteger);
    Categories.CreateDataSet();
    // One record per row spec without removing duplicates: two rows of category 11 give two
    // records with that id.
    for (const TRowSpec& R : RowList) {
      Categories.Append();
      Set(Categories, "RoomCategoryId", R.Category);
      Categories.Post();
    }
  }
  // Works on the record being edited, so it belongs between Append and Post.
  static void Set(TDataSet& D, const char* F, int32_t V) { D.FieldByName(F)->SetAsInteger(V); }
  // The values are variants, so a test can pass Null for a bound or time. CalendarId is not
  // assigned.
  void AddOption(int32_t Id, const Variant& DateGridId, const Variant& Begin, const Variant& End, const Variant& In,
                 const Variant& Out) {
    Options.Append();
    Set(Options, "Id", Id);
    Set(Options, "HotelSetId", 1);
    Options.FieldByName("DateGridId")->SetValue(DateGridId);
    Options.FieldByName("BeginDate")->SetValue(Begin);
    Options.FieldByName("EndDate")->SetValue(End);
    Options.FieldByName("CheckInTime")->SetValue(In);
    Options.FieldByName("CheckOutTime")->SetValue(Out);
    Options.Post();
  }
  void AddDuration(int32_t Id, int32_t Timetable, const Variant& Max, const Variant& Ext,
                   const std::vector<int32_t>& Days, const Variant& Created) {
    Durations.Append();
    Set(Durations, "Id", Id);
    Set(Durations, "HotelVisitTimetableId", Timetable);
    Durations.FieldByName("BeginDate")->SetAsDateTime(BoardBegin);
    Durations.FieldByName("EndDate")->SetAsDateTime(BoardEnd);
    Durations.FieldByName("MaxDuration")->SetValue(Max);
    Durations.FieldByName("ExtDuration")->SetValue(Ext);
    // With an empty list the field is left unassigned instead of receiving an empty array.
    if (!Days.empty()) Durations.FieldByName("VisitDurations")->SetValue(IntegerArrayToVarByteArray(Days));
    Durations.FieldByName("CreationTime")->SetValue(Created);
    Durations.Post();
  }
  // The pointers refer to this object's own members, so it must outlive their use. The order tells
  // the datasets apart, since the list carries no names.
  std::vector<TDataSet*> Sources() { return {&Rows, &Cells, &Timetables, &Durations, &Options, &Categories}; }
};
