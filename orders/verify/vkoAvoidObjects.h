// Annulment objects: when an order box replaces rows of an order (the packets or services of a
// hotel stay re-planned, the services of a service order edited, tourists of a service order
// annulled), the object compares the rows as they stand (Rows) with those that take their place
// (NewRows), or takes given services and tourists, and writes the annulment lines of what is lost
// into its own line set (Lines, the layout of CreateAvoidLines). The caller completes the lines
// and hands them to an annulment routine that takes prepared lines (vkoOrderBookAvoidanceDm.h).
// An object writes nothing into the order book itself.
//
//   std::unique_ptr<TvkoCustomAvoidObject> Obj;
//   RecreateAvoidObject(Obj, InvoiceState);
//   Obj->Setup(&Packets, &NewPackets, nullptr, Begin, End);
//   Obj->BuildChangedLines("AbodePacketId");
//   AvoidAbodeOrderRoomLines(Frame, ..., Obj->Lines(), ...);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/Variant.h"

class TDataSet;
class TpulClientDataSet;
class TpulCustomClientDataSet;
class TvkoClone;

// The day difference of two sets of ordered runs (the boards' cluster tool, which the program
// installs): for each key, each stretch of days on which Rows hold more than NewRows becomes one
// line (key, BeginDate, EndDate, OrderAmount). Only rows not added in the current edit count. True
// when it ran; its errors pass to the caller. Without it no day-difference lines are made.
using TvkoAvoidDayDifference =
    std::function<bool(TDataSet* Rows, TDataSet* NewRows, TDataSet* Lines, const std::string& KeyField,
                       bool UseServiceMethod, const Variant& PeriodBegin, const Variant& PeriodEnd)>;
TvkoAvoidDayDifference& AvoidDayDifferenceHook();

// Accommodation rows (order kind 101): packets or room and tourist services.
class TvkoCustomAvoidObject {
public:
  explicit TvkoCustomAvoidObject(uint8_t InvoiceState);
  virtual ~TvkoCustomAvoidObject();
  TvkoCustomAvoidObject(const TvkoCustomAvoidObject&) = delete;
  TvkoCustomAvoidObject& operator=(const TvkoCustomAvoidObject&) = delete;

  // Appends the lines of the day difference of the rows still waiting for confirmation.
  virtual void AddClusterDifferenceLines();
  // Appends a line for each confirmed row that does not come back unchanged in NewRows (the whole
  // row as it stood), then the day difference.
  virtual void BuildChangedLines(const std::string& KeyField);

  // The period of the day difference; Rows a cursor of its own over RowsSource; NewRows a copy of
  // NewRowsSource's data; Tourists a cursor over TouristsSource. A source not given leaves the
  // previous NewRows or Tourists; Lines and the line numbers are kept.
  void Setup(TpulCustomClientDataSet* RowsSource, TpulCustomClientDataSet* NewRowsSource,
             TpulCustomClientDataSet* TouristsSource, TDateTime PeriodBegin, TDateTime PeriodEnd);
  int32_t NextLineId() { return ++LineIdCounter; }
  // The counter becomes the largest line Id + 1 (so the next line is numbered 2 above it).
  void InitNextLineId();
  // The time zone of a service order row: its once-only supplier's, else its service set's.
  static void GetServiceOrderTimeZone(TDataSet& Order, Variant& TimeZone);

  // Rows (nullptr before Setup), NewRows (nullptr when none was given), Lines, Tourists (nullptr when none).
  TpulCustomClientDataSet* Rows();
  TpulClientDataSet* NewRows() { return FNewRows.get(); }
  TpulClientDataSet& Lines() { return *FLines; }
  TpulCustomClientDataSet* Tourists();

  int32_t LineIdCounter = 0;
  TDateTime PeriodBegin = 0, PeriodEnd = 0;
  uint8_t InvoiceState = 0;

protected:
  // Rows made again over its source: every filter gone, the cursor on the first row.
  TpulCustomClientDataSet& ReopenRows();
  // The day difference over the filtered Rows; the filter goes whatever happens.
  void RunDayDifference(bool UseServiceMethod, const std::function<void(TpulCustomClientDataSet&)>& SetFilter);
  // Lines without an Id get one.
  void NumberNewLines();

  TpulCustomClientDataSet* FRowsSource = nullptr;
  TpulCustomClientDataSet* FTouristsSource = nullptr;
  std::unique_ptr<TvkoClone> FRows, FTourists;
  std::unique_ptr<TpulClientDataSet> FNewRows, FLines;
};

// Frees Obj and makes a new base object for the invoice state (the hotel box, before each preparation).
void RecreateAvoidObject(std::unique_ptr<TvkoCustomAvoidObject>& Obj, uint8_t InvoiceState);

// The services of a service order (order kind 104). Rows must be the services frame's dataset (or
// a cursor over it): the order row is the current row of its master frame.
class TvkoServiceOrderAvoidObject : public TvkoCustomAvoidObject {
public:
  using TvkoCustomAvoidObject::TvkoCustomAvoidObject;
  void AddClusterDifferenceLines() override;
  void BuildChangedLines(const std::string& KeyField) override;
  // Lines of all services (LineId Null) or of the service whose Id is LineId, per tourist.
  void BuildServiceAvoidLines(const Variant& LineId);
  // Lines of every service for the tourist row whose Id is TouristPlaceId (nothing when absent).
  void BuildAvoidLines(const Variant& TouristPlaceId);
  // The lines present become lines per tourist: one for the first active tourist, one for each
  // when the service is individual and unpriced; a line without an active tourist goes.
  void ExpandLinesByTourists();

protected:
  // The service order row; raises when Rows stand on no data frame with a master.
  TDataSet& OrderRow();
  // The line's order begin: the row's BeginDate, in universal time when the order has a time zone.
  static Variant OrderBeginDate(const Variant& TimeZone, const Variant& BeginDate);
  // The fields of a service line every operation writes (Id, OrderType, order's keys and times).
  void FillOrderFields(TDataSet& Order, const Variant& TimeZone, const Variant& BeginDate, bool WithServiceSet);
};

// Single tourists of a service order: neither changed lines nor day-difference lines are made.
class TvkoServiceOrderTouristsAvoidObject : public TvkoServiceOrderAvoidObject {
public:
  using TvkoServiceOrderAvoidObject::TvkoServiceOrderAvoidObject;
  void BuildChangedLines(const std::string&) override {}
};
