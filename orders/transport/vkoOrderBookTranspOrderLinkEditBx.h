// One leg of a transport order in the transport box: the leg's trip, day, class, seats, quota or
// block and contract, the trip's information and special conditions, and the seats with their
// tourists, tickets, reservation numbers, confirmation, baggage and costs (annulled seats hidden
// unless shown, with their annulment columns). The box holds one leg for the order it shows and
// one for the other leg of a round trip; it handles the leg's tourist and ticket requests.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "tourism/ui/vkcPricePopups.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class TgarDateEdit;
class QPushButton;
class QTableWidget;
class TDataSet;

class TvkoOrderBookTranspOrderLinkEditBox : public QWidget, public IvkcPriceKindProvider {
  Q_OBJECT
public:
  TvkoOrderBookTranspOrderLinkEditBox(bool IsBack, QWidget* Parent = nullptr);
  // Shows the current row of Order with its seats (the row's nested seats) and the names of the
  // book's tourists; a leg without an order row shows nothing.
  void ShowLeg(TDataSet* Order, TDataSet* Seats, TDataSet* Tourists);
  void Clear();
  // Annulled seats are shown (after the others) with "Дата аннуляции" and the penalties.
  void ShowAvoidedLines(bool Value);
  bool AvoidedLinesShown() const { return FShowAvoided; }
  void SetTripInfo(const std::string& Text);
  bool IsReserveDown() const;
  void SetReserveDown(bool Value);
  bool IsBack() const { return FIsBack; }
  // The seat's row in the leg's seat dataset (from 0) of a grid row; -1 for none.
  int32_t SeatRowOfGridRow(int Row) const;
  // The leg's order number (Null while no row is shown).
  const Variant& OrderNumber() const { return FOrderNumber; }
  // The agency edition (no confirmation edits), the user's right to change costs.
  bool AgentClient = false;
  bool ChangeCostRight = true;
  // The user may change a seat's confirmed status.
  bool ConfirmRight = false;
  // The user may set the supplier's and the customer's penalty of an annulled seat.
  bool SupplierPenaltyRight = false, CustomerPenaltyRight = false;
  // The user may type the supplier's numbers of a seat (asoSupplierOrderNumber).
  bool SupplierOrderNumberRight = false;

  // The leg's day, trip and class: the route's board offers the trips of the day and the classes of
  // the trip (the box fills the lists, ShowRouteChoice); the user's choice goes to OnRouteChanged
  // ("DepartureDate", "TripId" or "TransportClassId" and the value, Null for none), a typed day is
  // checked by OnValidateDate first (false refuses it, with the text when one is given).
  void ShowRouteChoice(const std::vector<int32_t>& Trips, const std::vector<int32_t>& Classes);
  void SetRouteReadOnly(bool Value);
  bool RouteReadOnly() const { return FRouteReadOnly; }
  // The order row shown is a return row (IsBackTranspOrder).
  bool ShowsReturnRow() const { return FReturnRow; }
  std::function<bool(const Variant& Date, std::string& ErrorText)> OnValidateDate;
  std::function<void(const std::string& Field, const Variant& Value)> OnRouteChanged;

  QGroupBox* gfTop = nullptr;
  TgarDateEdit* deDepartureDate = nullptr;
  QComboBox *eTripId = nullptr, *eTransportClassId = nullptr;
  QLineEdit *eRoomCount = nullptr, *eTranspQuota = nullptr, *eBlockGroupId = nullptr, *eContract = nullptr, *eTripInfo = nullptr,
            *eSpecConditions = nullptr;
  QPushButton *bReserve = nullptr, *bAddTouristNP = nullptr;
  QTableWidget* gTranspPlace = nullptr;
  enum TSeatColumn {
    colIsReserved, colDisplaySeat, colTouristType, colTourist, colTicketNumber, colReservationNumber, colRoundTrip,
    colConfirmed, colConfirmationDateTime, colWithBaggage, colRefundable, colServices, colCost, colInitialCost, colNominalCost,
    colCommission, colAvoidanceDateTime, colSupplierPenalty, colCustomerPenalty, colCount
  };

  // Whether a tourist of the birth date does not fit the seat the seat dataset stands on, in the
  // order row's leg (the agency lists only tourists who fit).
  std::function<bool(TDataSet& Order, TDataSet& Seat, const Variant& BirthDate)> OnTouristMismatch;
  // A tourist chosen in a seat's "Турист" (the seat's row, the tourist's Id or Null).
  std::function<void(int32_t SeatRow, const Variant& Tourist)> OnSeatTouristChanged;
  // The ticket cell's button (a double click on "№ билета" of an unannulled seat).
  std::function<void(int32_t SeatRow)> OnTicketButton;
  // A click on the ticket link of a seat.
  std::function<void(int32_t SeatRow)> OnTicketLink;
  // "Турист без места" of the leg.
  std::function<void()> OnAddTouristNP;
  // A seat's "Подтверждено" ticked or cleared (a seat that needs confirmation, editable by the rules).
  std::function<void(int32_t SeatRow, bool Confirmed)> OnSeatConfirmedChanged;
  // A money cell edited in place where the rules let the user (costs, commission, the penalties of
  // an annulled seat) through its price popup editor: the seat's money value field ("CostValue",
  // "CommissionValue", ...) and its new value packet (Null: by the tariff).
  std::function<void(int32_t SeatRow, const std::string& Field, const Variant& Value)> OnSeatMoneyChanged;
  // A seat's "№ брони" typed in place (trimmed; empty: none).
  std::function<void(int32_t SeatRow, const std::string& Number)> OnSeatReservationNumberChanged;
  // A double click on a seat's "Услуги".
  std::function<void(int32_t SeatRow)> OnServices;
  // The seat of the grid's current row (from 0); -1 for none.
  int32_t CurrentSeatRow() const;

  // The services of the current seat under the seats, grouped by their service type (a group row
  // names it): the service, "Заказ", the confirmation and the money; necessary ones bold, annulled
  // ones grey and listed with the annulled lines only. "Заказ" is typed in place while the service is
  // neither annulled nor stored as confirmed: OnServiceAmountChanged (the seat's row, the service's
  // row in the seat's services, the new amount).
  QTableWidget* gvVko_transporderservice = nullptr;
  enum TServiceColumn {
    scService, scOrderAmount, scConfirmed, scConfirmationDateTime, scCost, scInitialCost, scNominalCost, scCommission,
    scAvoidanceDateTime, scSupplierPenalty, scCustomerPenalty, scCount
  };
  // The service's row in the seat's services of a service grid row; -1 for a group row or none.
  int32_t ServiceRowOfGridRow(int Row) const;
  std::function<void(int32_t SeatRow, int32_t ServiceRow, const Variant& Amount)> OnServiceAmountChanged;

  // The money value packet a cell shows (Null for none).
  Variant MoneyPacket(int GridRow, int Column) const;
  // The cell's popup editor closed on its value: a value it refuses is told, a changed one handed on.
  void MoneyEdited(int GridRow, int Column, TvkcPriceEdit& Edit);
  // IvkcPriceKindProvider: the popup decides the kind; a commission, nominal or initial cost typed
  // without a currency takes the currency of the seat's cost.
  int32_t GetPriceKind(QWidget* Control) override;
  Variant GetDefaultCurrency(QWidget* Control) override;

private:
  bool FIsBack;
  std::vector<std::vector<Variant>> FMoneyPackets;  // per grid row, per money column
  bool FShowAvoided = false;
  Variant FOrderNumber;
  Variant FTripId, FClassId;
  struct TServiceLine {
    int32_t Row = 0;
    int32_t TypeId = 0;
    std::vector<std::string> Texts;
    bool Avoided = false, Necessary = false, AmountEditable = false;
  };
  std::vector<std::vector<TServiceLine>> FSeatServices;  // per seat grid row
  std::vector<int32_t> FServiceRows;                     // per service grid row
  void ShowSeatServices();
  bool FReturnRow = false, FRouteReadOnly = false, FShowingRoute = false;
  void FillRouteList(QComboBox* Combo, std::vector<int32_t> Ids, const Variant& Current, const char* Lookup, const char* Field);
  std::vector<int32_t> FSeatRows;
};
