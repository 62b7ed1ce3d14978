// The transport board's load box: the non-visual owner of a route's seat boards for the view that
// hosts it. It keeps the board's load parameters (the route, the period with its extra days, the
// round trip, the customer's pricing), loads the boards of the board widget it is given, asks its
// owner what a booking needs (IvkoTranspReservationBoardOwner) and runs the seat reservation dialog
// of its dialog class for the trips picked, answering its code.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "boards/resources/vkcResourceDialogLoadBx.h"
#include "orders/model/vkoOrderKinds.h"
#include "orders/transport/vkoTranspReservationBoardDlg.h"

// What the board box loads: the days searched (BeginDate, EndDate) and the extra days shown around
// them, the route, and whom and how the seats are priced for.
class TvkoTranspReservationLoadBoxParams : public TvkcResourceLoadBoxParams {
public:
  TvkoTranspReservationLoadBoxParams(const Variant& BeginDate, int32_t AdditionalDays, const Variant& EndDate)
      : TvkcResourceLoadBoxParams(BeginDate, AdditionalDays, EndDate) {}
  Variant TourId = Variant::Null(), TourPointId = Variant::Null(), TourProductType = Variant::Null();
  Variant TransportTypeId = Variant::Null(), TransportClassId = Variant::Null();
  Variant DeparturePointId = Variant::Null(), DeparturePortId = Variant::Null();
  Variant ArrivalPointId = Variant::Null(), ArrivalPortId = Variant::Null();
  Variant TouragencyId = Variant::Null();
  bool RoundTrip = false, TableView = false;
  Variant BaggageValue = Variant::Null();
  Variant PriceListId = Variant::Null(), CurrencyId = Variant::Null(), ExchangeRuleId = Variant::Null();
  Variant PartnerOrgId = Variant::Null();
  int32_t CustomerType = 1;
  // The route, a period and a transport type stated.
  bool IsValid() const override;
  void Clear() override;
  void AssignIfChanged(const TvkcResourceLoadBoxParams& Source, bool& Changed) override;
  // The board provider's parameters: the days shown are the period with its extra days around.
  TvkoTranspBoardParams BoardParams() const;
};

// What the board box asks of the view that hosts it.
class IvkoTranspReservationBoardOwner {
public:
  virtual ~IvkoTranspReservationBoardOwner() = default;
  // The order number of a direction: 2 the return one, 1 the outbound one.
  virtual int32_t GetOrderNumber(bool IsBack) = 0;
  virtual bool IsTurnAround() = 0;
  // Writes the round trip while the owner lets it be changed.
  virtual void SetIsAround(bool Value) = 0;
  // The tourists of the book being made who travel without a seat under the trip set's age rules.
  virtual int32_t GetNoSeatTouristCount(const Variant& TripSetId) = 0;
  virtual bool IsRoundTripAllowed() = 0;
  virtual void GetCustomerData(TvkoCustomerData& Data) = 0;
};

// A board row as the box tells its owner: the trip and seat class of the row, and its direction.
class TvkoTranspMasterRecordInfo : public TgarMasterRecordInfo {
public:
  int32_t RowId = -1;
  Variant TripId = Variant::Null(), TransportClassId = Variant::Null();
  bool IsBack = false;
  bool IsSameAs(const TgarMasterRecordInfo* Other) const override;
  std::string GetCaption() const override { return Caption; }
  void Assign(const TgarMasterRecordInfo* Source) override;
  std::string Caption;
};

class TvkoTranspReservationBoardLoadBox : public TvkcResourceDialogLoadBox,
                                          public IvkcResourceLoadBoxInfo,
                                          public IgarDataProviderTools {
public:
  TvkoTranspReservationBoardLoadBox();
  const TvkcResourceLoadBoxParams* GetLoadBoxParams() const override { return Params.get(); }

  IvkoTranspReservationBoardOwner* Owner = nullptr;
  // The widget whose grids show the boards (not owned).
  TvkoTranspReservationBoardDialog* Board = nullptr;
  TvkoTranspReservationLoadBoxParams& TranspParams() const;

  std::unique_ptr<TvkcResourceLoadBoxParams> CreateParams() override;
  // Reads the boards of the params into the board widget (shown once the owner loads its grids).
  void LoadData(TvkcResourceLoadBoxParams& Params) override;
  void ClearData() override;

  // What the owner's grids are loaded from: the boards read again with other +/- days, the rows
  // and cells of both directions, the days they span, and a row's trip.
  void SetAdditionalDays(int32_t Days) override { TvkcResourceDialogLoadBox::SetAdditionalDays(Days); }
  TgarDataSetArray GetDataSets() override;
  std::unique_ptr<TgarCalendarReservationBoardParams> CreateBoardParams() override;
  // A TvkoTranspMasterRecordInfo, nullptr for a row the board has not.
  std::unique_ptr<TgarMasterRecordInfo> CreateRowData(int32_t RowKey) override;

  // The reservation dialog class (the seat reservation dialog by default).
  std::function<std::unique_ptr<TvkoTranspReservationDialog>()> ReservationDialogClass;
  // The seat reservation dialog for the trips picked: made of the dialog class, loaded with the
  // board's route and the customer, prepared by the caller (Prepare) and run (Run; modally by
  // default) unless a remote trip has no seats at opening. Answers TranspReservationAnswer; the
  // booked book is left in Booked, the customer type it was booked for in BookedCustomerType.
  int ExecuteReservationDialog(const TvkoTripRecord& Outbound, const TvkoTripRecord& Return, const TvkoTranspCustomer& Customer,
                               const std::function<void(TvkoTranspReservationDialog&)>& Prepare,
                               const std::function<int(TvkoTranspReservationDialog&)>& Run);
  Variant Booked;
  int32_t BookedCustomerType = 0;
  // The trip of a board row and its name (false when the board has no such row).
  bool GetTripOfMasterRow(const Variant& RowId, Variant& TripId, std::string& Text) const;
};
