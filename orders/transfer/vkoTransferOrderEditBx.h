// The transfer order box (order kind 103) of the order book editor: a ride that takes tourists of
// the book from a hotel or a port to a hotel or a port on a day. The route kind decides which
// endpoints are edited; the endpoints and the start decide which transfers the server offers
// (vko_Transfer_OrderLoadEx); a transfer with its supplier's contract, or a once-only supplier
// without a contract, is ordered by turning the seat count into tourist rows. Each side may be
// linked to a hotel or transport order of the book, which fills the endpoint; after the first
// post of a transfer linked to a transport order with a return leg, the transfer back is offered
// once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/transfer/vkoTransferRoutes.h"
#include "orders/transfer/vkoTransferRules.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TDataSource;
class TvkcTourLoadBox;
class TgarClientDataSet;
class TgarDBDateEdit;
class TgarDBLookupComboBox;
class TgarLookupComboBox;
class TgarDBTextEdit;
class TgarDBTimeEdit;
class TgarDBMultiLanguageEdit;
class TgarCustomEdit;
class TgarGridDBTableView;
class TpulClientDataSet;
class IvkoOrderBookDataFrameAccess;
class TvkoAutoAvoidDateBox;
class TvkoOrderMoneyEdit;
class QLineEdit;

class TvkoOrderBookTransferOrderEditBox : public TvkoOrderItemEditBox {
  Q_OBJECT
public:
  explicit TvkoOrderBookTransferOrderEditBox(QWidget* Owner = nullptr);
  ~TvkoOrderBookTransferOrderEditBox() override;

  void Initialize(TpulCustomDataFrame* OrderFrame, std::function<int32_t()> NextOrderNumber,
                  std::function<Variant()> CurrentTourPoint, std::function<void()> RebuildAllOrders) override;
  bool AddOrder() override;
  bool PostOrder() override;
  void BookApplied() override;
  bool LocateOrder(const Variant& OrderNumber) override;
  // A transfer is one moment: it begins and ends at its departure, or on the book's first day
  // while it has none.
  Variant GetOrderBeginDate() override;
  Variant GetOrderEndDate() override { return GetOrderBeginDate(); }
  void RefreshOrderView() override;
  void CancelOrderEdit() override;
  bool ValidateOrder(std::string& Message) override;
  bool IsSupplierMissing() override;
  TpulCustomDataFrame* GetTouristDataFrame() override;
  bool CanChangeSentToSupplier() override { return FrameHasRows(GetTouristDataFrame()); }
  // The order's documents ("Документы") are attached and removed with this right.
  std::string AttachmentRight() override { return "asoOrderBookTransferFileEdit"; }
  bool HasLinkedTourists() override;
  bool CheckPlaceCount(int32_t Position, std::string& ErrorText) override;
  bool AddTourist(bool NoSeat, const Variant& TouristId, const Variant& TouristTypeId) override;
  // The annulment of the order through the order book's annulment; the agency edition may not annul
  // a transfer without a contract.
  bool ExecuteOrderAvoidance() override;

  // The transfer type of eTransferType (0 group, 1 individual, 2 without a contract).
  int32_t GetTransferType() const;
  bool IsNonStandardTransfer() const { return GetTransferType() == 2; }
  bool IsIndividualTransfer();
  bool IsOrdered() const;
  int32_t Route() const;
  // The route kind: the panels of its endpoints; an order being edited loses the endpoints of
  // the kind it leaves.
  void SetRoute(int32_t Route);
  void SetTransferType(int32_t Type);
  // "Не по договору" is offered only to a user who may order a non-standard transfer; a stored one
  // still shows its type to everyone.
  void UpdateTransferTypeItems();
  bool IsTransferTypeOffered(int32_t Type) const;
  // The type and route of the next new order (the editor's transfer for a transport order).
  void SetCreationPreset(int32_t TransferType, int32_t Route) override;
  // The new order, added with the preset route, completed for the book's flight and hotel: from the
  // port to the hotel on the arrival, or from the hotel to the port on the departure (a round trip's
  // return leg), seats for the linked tourists, ordered. Without the hotel order or the flight a
  // warning says which, and the order stays as it is.
  bool CreateForTranspOrder() override;
  void UpdateRouteControls();
  // After an endpoint or the start changed: the chosen transfer goes, the offers are asked
  // again, and a single offered transfer is chosen.
  void RouteEndpointsChanged();
  void LoadTransferOffers();
  // The transfers the list offers now (their ids).
  std::vector<int32_t> OfferedTransfers();
  bool IsTransferInStopSale(const Variant& TransferId, bool& ByRequest);
  int32_t GetMaxSeatQuantity();
  // The seat count becomes tourist rows (the linked tourists first, then the book's); the order
  // is ordered. False when nothing was added.
  bool MakeOrder();
  // The tourist rows go; the order is not ordered any more.
  bool CancelOrder();
  // "Заказать" / "Заказано".
  void ReserveClick();
  // "Удалить" (or, with NoSeatOnly, "Удалить туриста без места") of the chosen tourist row by the
  // rules of its kind: a row that may only be annulled is annulled after the user agreed (the whole
  // order when it is the last row).
  bool DeleteSelectedSeat(bool NoSeatOnly);
  // "Аннулировать место": the chosen seat of a stored order is annulled with the penalty the
  // server prices, confirmed in the annulment dialog; the seats of an individual transfer or one
  // without a contract are only deleted (asked).
  bool AvoidSelectedSeat();
  void AvoidSelectedDetails() override { AvoidSelectedSeat(); }
  // "Подтверждено" of the chosen seat checked or unchecked: on an individual transfer or one without
  // a contract all seats together (checking asks first; declined, this seat waits for its
  // confirmation), on a group transfer this seat with the moment of its confirmation.
  void ConfirmSeat(bool Checked);
  // Whether the seats of the order need the supplier's confirmation (the contract's stop sale, the
  // wished vehicle, the route's zones; a stored order by what it stored).
  bool IsOrderNeedConfirm();
  // Asks once per ordering whether to order a transfer that needs confirmation: the answer is
  // False once agreed, Null while none is needed; Cancelled when the user declined.
  Variant AskNeedConfirmation(bool& Cancelled);
  // The price box by the transfer's type and the user's rights: a transfer without a contract shows
  // its nominal tariff and no discount; the nominal tariff value only with its right.
  void UpdateCostControls();
  // The kind of the book's customer (4: a private person); 0 when unknown.
  int32_t CustomerKind();
  // Whether the user may change "Подтверждено" of the current seat row.
  bool CanChangeSeatConfirmation();
  // Whether the user may edit a cell of a seat row (the grid's record): the tourist and the type
  // of a live seat, the penalties of an annulled one, the confirmation by its rule.
  bool SeatCellEditable(TvkoTransferSeatCell Cell, int Record);
  // The tourists a seat's list offers: all for an individual car, else the linked tourists when
  // the transfer has linked orders. The types: all without a contract, else the transfer's.
  bool SeatTouristOffered(const Variant& TouristId);
  bool SeatTypeOffered(const Variant& TypeId);
  // The confirmations of all seats go (a new start needs them again).
  void ClearAllConfirmations();
  // "ConfirmationDateTime" and its kin set on every tourist row.
  void SetFieldOnAllRows(const std::map<std::string, Variant>& Values);
  // The columns of an annulled seat's moment and the customer's penalty.
  void ShowAvoidanceColumns(bool Show);
  // Annulled seats are listed, with those columns, while the book shows its annulled lines.
  void SetShowAvoided(bool Value) override;
  // The start against the linked orders before ordering (asks to correct it).
  bool CheckLinkedOrderDates();
  // The tourists common to the linked orders of the transfer.
  std::vector<int32_t> LinkedTourists();
  // Asks for the transfer back after the first post of a transfer to a transport order with a
  // return leg; True when one was made.
  bool OfferLinkedTransferOrder();
  // The transfer back on the new current order: hotel to port, linked to the book's only hotel
  // order and the return leg, ordered once.
  bool CreateReturnTransfer();
  // Hotels and trips are chosen from their lists or typed: the mode button of each hotel and trip
  // lookup. Side: 0 departure hotel, 1 arrival hotel, 2 departure trip, 3 arrival trip.
  enum TInputSide { isDepHotel, isArrHotel, isDepTrip, isArrTrip };
  // The modes from the row: a hotel is typed when its free name is set (only a transfer without a
  // contract may type one); a trip when its number is set or its port has no trip of the side.
  void UpdateInputModes();
  void UpdateHotelInputModes();
  void UpdateTripInputModes();
  // The mode button clicked (nothing while the lookup is read-only): the other input comes to the
  // front and the hidden one's value goes while the order is being edited.
  void ToggleInputMode(TInputSide Side);
  bool IsManualInput(TInputSide Side) const { return FModes[Side].Manual; }
  // The mode button of a side's lookup.
  int ModeButtonIndex(TInputSide Side) const { return FModes[Side].Button; }
  // "Расчетный час:" and "Информация о рейсе:" get "*" while their value is not from a linked order.
  void UpdateEndpointLabels();
  // A chosen trip without a linked flight gives the side's hour from its stops on the book's first
  // day: the last stop's arrival on the departure side, the first stop's departure on the arrival
  // side; no trip, no hour.
  void SetTripTimes(bool Departure);
  // The hour of a hotel from its default hotel set ("CheckInTime" or "CheckOutTime"); Null without
  // the book's hotel sets or a default set of the hotel.
  Variant GetHotelCheckTime(const Variant& HotelId, const char* FieldName);
  // The trip information a side shows while the order is open: the chosen trip's schedule with the
  // side's hour (no flight linked), the linked flight's route, else (False) the stored text. Display
  // gives the names shown, else the short ones of the hint.
  bool TripInfoText(bool Departure, bool Display, std::string& Text);
  // The route of a transport order row of the book (its leg's carrier, ports and moments); empty
  // for none. Kind 1 is the display text, 0 the hint.
  std::string FormatLinkedTranspOrderText(const Variant& OrderId, int32_t Kind);
  // Whether the start may become the date typed (the date edits refuse it as an invalid date).
  bool IsStartAllowed(const Variant& Date);
  // The order's automatic annulment date in its box, coloured by how near it is (the box's own
  // colour while the date is typed by hand).
  void UpdateAutoAvoidDate();
  // ---- costs and the contract ----
  // The cost edits as the rights and the type allow: the commission with asoOrderBookChangeCost,
  // the nominal cost where it may be edited, the tax scheme of a transfer without a contract read
  // only in the agency edition; then which of the nominal and initial costs are shown.
  void UpdateCostEdits();
  void UpdateCostValueEdits();
  // The initial cost is shown (outside the agency edition, with asoOrderBookChangeCost) for an
  // order bought under a contract with an initial tariff, the nominal cost under any contract;
  // both for a once-only supplier under a commission contract.
  bool ShowInitialCost();
  bool ShowNominalCost();
  // An order of a once-only supplier whose card names a supplier or a hotel (and, checking the
  // flag, says the supplier works under a commission contract): its costs are typed.
  bool IsCommissionContractOrder(bool CheckCommissionFlag);
  // Whether a typed nominal cost stays when the once-only supplier changes: never in the agency
  // edition; without a card unless only an organisation is set; with one while it names a supplier
  // or a hotel.
  bool IsNominalCostKept();
  // Clears the supplier, the organisation and the contract they gave.
  void ClearPartner();
  // Types 0 and 1 always; a transfer without a contract with a once-only supplier whose card names
  // a supplier or a hotel.
  bool CanEditNominalCost();
  // "Услуга по договору:": "№<number> от <date>" of the order's contract, its period in the hint.
  void UpdateContractText();
  // The vehicles of the chosen transfer ("Тр-е средство:").
  void FillTransportList();
  // The meeting conditions of the chosen transfer with the name board filled in.
  std::string MeetingConditionsText();
  // The transfer offers (one row per transfer and contract).
  TgarClientDataSet& Offers() { return *FOffers; }

  QComboBox *eRoute = nullptr, *eTransferType = nullptr;
  QGroupBox *gfDeparture = nullptr, *gfArrival = nullptr;
  QWidget *pnlDepHotel = nullptr, *pnlDepPort = nullptr, *pnlArrivalHotel = nullptr, *pnlArrivalPort = nullptr;
  TgarDBLookupComboBox *eLinkedDepAbodeOrder = nullptr, *eDepartureHotelPoint = nullptr, *eDepHotelId = nullptr;
  TgarLookupComboBox* eLinkedDepTranspOrder = nullptr;
  TgarDBLookupComboBox *eDeparturePortPoint = nullptr, *eDepPort = nullptr, *eDepTripId = nullptr;
  TgarDBLookupComboBox *eLinkedArrivalAbodeOrder = nullptr, *eArrivalHotelPoint = nullptr, *eArrivalHotelId = nullptr;
  TgarLookupComboBox* eLinkedArrivalTranspOrder = nullptr;
  TgarDBLookupComboBox *eArrivalPortPoint = nullptr, *eArrivalPort = nullptr, *eArrivalTripId = nullptr;
  TgarDBDateEdit *eDepartureDateTime = nullptr, *eDepTime = nullptr;
  // The typed hotel names and trip numbers, the trips' information and the hotels' hours.
  TgarDBMultiLanguageEdit *eDepHotelML = nullptr, *eArrivalHotelML = nullptr, *eDepInfoId = nullptr, *eArrivalInfoId = nullptr;
  TgarDBTextEdit *eDepTripNumber = nullptr, *eArrivalTripNumber = nullptr;
  TgarDBTimeEdit *eDepHour = nullptr, *eArrivalHour = nullptr;
  QLabel *lDepHour = nullptr, *lArrivalHour = nullptr, *lDepInfoId = nullptr, *lArrivalInfoId = nullptr;
  TgarDBLookupComboBox *eTransferId = nullptr, *eSupplierId = nullptr, *eContractOrgId = nullptr,
                       *eOnceOnlySupplierId = nullptr;
  TgarDBTextEdit *eSeatQuantity = nullptr, *eForContact = nullptr, *eTable = nullptr, *eOrderWishes = nullptr;
  QLabel *eMeetingConditions = nullptr, *lStopSale = nullptr;
  // The vehicle wished for an individual transfer, the tax scheme of one without a contract, the
  // contract the order is bought under (read only).
  TgarDBLookupComboBox *eDesiredTransportId = nullptr, *eTaxSchemeId = nullptr;
  QLabel* lDesiredTransportId = nullptr;
  QLineEdit* eServiceByContract = nullptr;
  // The page of the order's four money values.
  QWidget* tsCostParams = nullptr;
  TvkoOrderMoneyEdit *eCost = nullptr, *eCommission = nullptr, *eNominalCostValue = nullptr, *eInitialCostValue = nullptr;
  QLabel *lNominalCostValue = nullptr, *lInitialCostValue = nullptr;
  QWidget *pnlContract = nullptr, *pnlNoContract = nullptr;
  QPushButton *bDoOrder = nullptr, *bAddTourist = nullptr, *bDeleteTouristSeat = nullptr, *bAddTouristNoSeat = nullptr,
              *bDelTouristNoSeat = nullptr, *bAnnulTouristSeat = nullptr;
  TgarGridDBTableView* dgTransfer = nullptr;
  TvkoAutoAvoidDateBox* vkoAutoAvoidDateBox = nullptr;
  // The right to sell after the stop (asoOrderBookStopSalseOrder), read at creation; tests set it.
  bool StopSaleRight = false;

protected:
  // The plain order fields of the base stay hidden: the box shows its own editors.
  QGridLayout* FieldLayout() override { return FHiddenFields; }

private:
  TDataSet* Order();
  TDataSet* TouristRows();
  bool OrderEditing();
  Variant Value(const char* Field);
  void Set(const char* Field, const Variant& V);
  void EndpointChanged(const char* Field, const Variant& Value);
  void LinkChanged(bool Departure, bool Abode, const Variant& Value);
  void TransferChanged(const Variant& Value);
  void SupplierChanged(const Variant& Value, bool Organisation);
  void FillTransferList();
  void FillPartnerLists();
  void FillLinkedOrderLists();
  void FilterEndpointLists();
  // The filter clause of a side's hotel list: with no accommodation order linked on the side and a
  // transfer of a type other than 2, the hotels of the book's tour in the book's period.
  std::string TourHotelClause(bool Departure);
  // The filter clause of a side's trip list: with no transport order linked on the side, the trips
  // of the book's tour to or from the side's point in the book's period; with one, the trips
  // arriving in (departure side) or leaving from (arrival side) the town of the side's port.
  std::string TourTripClause(bool Departure);
  // " and (Id = -1 or Id = …)" over the Field values of the tour's services (to or from Point when
  // given); empty when the book has no tour or its services cannot be read.
  std::string TourServiceClause(const char* Field, const Variant& Point);
  // The book's tour in its period for the customer's organisation (nullptr without a tour or the
  // editor's tour load box).
  TvkcTourLoadBox* BookTourLoadBox();
  // The organisation the book's customer buys from (Null outside an editor).
  Variant CustomerOrgId();
  void LoadStoredOrderState();
  void SetOrderedState(bool Ordered);
  void UpdateTouristButtons();
  // The user's side of the seat rules for a kind of cell (the row's own values not yet read).
  TvkoTransferSeatConfirmEdit SeatEditState(TvkoTransferSeatCell Cell);
  // The book's tourists and the tourist types, as the seat grid's lists.
  void FillSeatLists();
  // The age check of a tourist or type picked in the seat grid.
  void HookSeatFields();
  // A penalty typed (or chosen in its popup) leaves its side's penalty schedule.
  void SeatPenaltyEdited(bool Customer, bool Done, TgarCustomEdit* Editor);
  // The chosen tourist row as the delete rules read it.
  TvkoTransferSeatRow CurrentSeatRow();
  // The tourists without a seat that are not annulled.
  int32_t NoSeatCount();
  bool SeatTourist(const Variant& TouristId, bool NoSeat);
  Variant FindFreeTourist(bool NoSeat);
  Variant TouristTypeOf(const Variant& TouristId);
  bool LocateOffer(const Variant& TransferId);
  Variant OfferValue(const Variant& TransferId, const char* Field);
  std::string TouristName(const Variant& TouristId);
  void ClearEndpoint(bool Departure, bool Hotel);
  void Remember();
  void CheckStopSale(const Variant& TransferId);
  void CloseOffers();

  struct TInputMode {
    TgarDBLookupComboBox* Lookup = nullptr;
    TgarCustomEdit* Text = nullptr;
    const char* ReferenceField = "";
    const char* TextField = "";
    int Button = -1;
    bool Manual = false;
  };
  void ShowInputMode(TInputSide Side, bool Manual);
  bool PortHasTrips(bool Departure);
  // Before a save: of a hotel or trip given both ways, the input the mode hides goes.
  void ClearHiddenInputs();

  TInputMode FModes[4];
  QWidget* FHiddenHost = nullptr;
  QGridLayout* FHiddenFields = nullptr;
  std::unique_ptr<TgarClientDataSet> FOffers;
  std::unique_ptr<TpulClientDataSet> FTransferList, FSupplierList, FOrgList, FAbodeOrders, FTranspOrders, FTransportList;
  std::unique_ptr<TpulClientDataSet> FDepHotels, FArrHotels, FDepPorts, FArrPorts, FDepTrips, FArrTrips;
  // The once-only suppliers the list offers (those paid by the customer only to a private person).
  std::unique_ptr<TpulClientDataSet> FOnceOnlySuppliers;
  std::unique_ptr<TpulClientDataSet> FSeatTourists, FSeatTypes;
  std::vector<std::unique_ptr<TDataSource>> FSources;
  TDataSource* FTouristSource = nullptr;
  int32_t FRoute = -1;
  int32_t FPresetType = 0, FPresetRoute = -1;
  bool FInternal = false;
  bool FLoadingOffers = false;
  bool FReturnOffered = false;  // the transfer back was offered for this box's new order
  Variant FReturnArmed;          // the number of the new order whose transfer back the save's end offers
  bool FMakingOrder = false;
  Variant FConfirmAnswer = Variant::Null();  // Null: not asked or not needed; False: ordered knowing it needs confirmation
  bool FOrdered = false;  // the button is down (its check flips on a click before the handler runs)
  std::map<std::string, Variant> FLast;  // the edited values last seen
  std::string FOfferKey;                   // the parameters the offers were loaded with
};

// Installs the transfer box as the editor's box of order kind 103 (other kinds keep their maker).
void RegisterTransferOrderBoxes();
