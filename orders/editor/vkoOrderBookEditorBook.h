// The book of an open order book editor: the book's data frame tree together with the editor's
// own interfaces (orders, navigation, order commands, reservation storage, the summary of orders).
// It is the one reference-counted object the editor hands out; what asks the editor for something
// reaches the editor through it while the editor lives, and gets EvkoOrderBookClosed once the
// editor is gone: no holder keeps a pointer to a freed window.
#pragma once

#include <functional>
#include <vector>

#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/editor/vkoOrderBookLoads.h"
#include "orders/editor/vkoReservationTimeOut.h"

class TvkoOrderBookEditFrame;

// One reservation a board made for an order of the book (ids of hotel or transport reservations).
struct TvkoOrderReservation {
  Variant Id;
  Variant OrderNumber;
  Variant ReservationIds;
  int32_t OrderKind = 0;
};

class TvkoOrderBookEditorBook : public TvkoOrderBookFrameTree,
                                public IvkoOrderBookInterchange,
                                public IvkoOrderBookNavigation,
                                public IvkoOrderBookActions,
                                public IvkoReservationStorage,
                                public IvkoOrderBookAllOrder,
                                public IvkoReservationTimeOut,
                                public IvkoCDSLookup,
                                public IvkoOrderBookDataSetRegistry,
                                public IvkoOrderBookEditBoxFrames,
                                public IvkoOrderBookInvoiceCommands,
                                public IvkoOrderBookTourLoadBox,
                                public IvkoCustomerChangeHandler,
                                public IvkoOrderBookEditing,
                                public IvkoOrderBookRemoteReservation {
public:
  explicit TvkoOrderBookEditorBook(TvkoOrderBookEditFrame* Editor);
  ~TvkoOrderBookEditorBook() override;
  // The editor goes: every later call that needs it raises EvkoOrderBookClosed.
  void Detach() { FEditor = nullptr; }
  bool Attached() const { return FEditor != nullptr; }

  // IvkoOrderBookInterchange
  void GetAbodeTimeZone(const Variant& OrderId, Variant& TimeZone) override;
  void GetTranspTimeZone(const Variant& OrderId, Variant& TimeZone) override;
  void GetTransferTimeZone(const Variant& OrderId, Variant& TimeZone) override;
  void GetServiceTimeZone(const Variant& OrderId, Variant& TimeZone) override;
  bool HasOrdersLinksToAbodeOrder(const Variant& OrderId) override;
  bool HasOrdersLinksToTranspOrder(const Variant& OrderId) override;
  void GetAbodeLinkedOrdersDescription(const Variant& OrderId, std::string& Text) override;
  void GetTranspLinkedOrdersDescription(const Variant& OrderId, std::string& Text) override;
  int32_t GetDocNumber() override;
  void GetFocusedOrderNumber(Variant& OrderNumber) override;
  void GetTourPointOrderNumber(Variant& OrderNumber) override;
  bool AddNewOrder() override;
  void DeleteCurrentOrder() override;
  bool CanDeleteTourist(int32_t TouristId) override;
  int32_t GetCurrentOrderKind() override;
  void UpdateTouristCount() override;
  void UpdateTouristAvoidedFlags() override;
  bool CanEditTourist() override;
  void AutoCreateTransferOrder(const Variant& First, const Variant& Second) override;
  bool GetInvoicePrintFormId(const Variant& Key, Variant& FormId) override;
  void GetBookPenaltyValue(Variant& Value) override;
  void CalculateAvoidPenalty(Variant& Value, const Variant& AvoidedService, Variant& Details, bool WithCurrency) override;
  void GetOrderBookEnvironment(std::shared_ptr<IInterface>& Environment) override;
  bool CanChangeOrder(const Variant& OrderNumber, bool ShowMessage, uint8_t Mode) override;
  int32_t GetCustomerKind() override;
  // The calculation requests of every order of the book as they stood when it was opened (the
  // editor keeps them then); Null for a book without a status or in its first one ("Бронь").
  Variant GetStoredOrderCalcParams();
  Variant OpenCalcRequest;

  // IvkoOrderBookInvoiceCommands: the invoice boxes' commands run as saves under an invoice mode.
  bool IsCustomerInvoiceSelected() override;
  bool IsSubagencyInvoiceSelected() override;
  bool IsSupplierInvoiceSelected() override;
  void UpdateInvoiceButtons() override;
  void StoreInvoiceOnSelection(int32_t Mode, const std::vector<int32_t>& Ids) override;
  void StoreInvoiceForOrders(int32_t Mode, const std::vector<int32_t>& OrderNumbers) override;
  void StoreInvoiceForIds(int32_t Mode, const std::vector<int32_t>& Ids) override;

  // IvkoOrderBookTourLoadBox, IvkoCustomerChangeHandler: the editor's own.
  TvkcTourLoadBox* GetTourLoadBox() override;
  void CustomerChanged(const TvkoCustomerInfo& Customer) override;

  // IvkoOrderBookEditing: what availability views and searches do to a book being made or edited.
  void FillFromRequest(const Variant& TourId, const Variant& TourPointId, const Variant& DateFrom, const Variant& DateTill,
                       const TvkoCustomerInfo& Customer, TpulCustomDataFrame* PersonFrame, TDataSet* Tourists) override;
  void AddAbodeOrder(const Variant& Parameter, IInterface*& Box) override;
  bool LoadFromData(const Variant& Packet) override;
  void AddOrderWithParams(const Variant& V1, const Variant& V2, const Variant& V3, const Variant& V4,
                          IInterface*& Box) override;
  void StorePersonCard() override;
  // The private customer of a person data frame (a request's, a board's, the person's card)
  // becomes the book's: its person row and its nested contact row are copied into the book's (the
  // fields the book keeps, the key too), the personal card's number and key when above 0, and the
  // book's PersonId is that person.
  void FillTouristFromCustomerPerson(TpulCustomDataFrame* PersonFrame, int32_t CardDocNumber, int32_t CardId);
  void CloseEditor() override;
  // The person the customer box created during this edit (Null: none).
  const Variant& CreatedPersonId() const { return FCreatedPersonId; }

  // IvkoOrderBookRemoteReservation: the transport order box's "Забронировать перевозку в удаленной
  // системе", run by the editor (its offer, the price question, the save that takes it).
  void MakeRemoteReservation(const Variant& OrderNumber) override;

  // IvkoOrderBookNavigation
  TvkcLogDialog* GetLogDialog() override { return FLogDialog; }
  void ReCheck() override;
  void SetLogDialog(TvkcLogDialog* Dialog) override { FLogDialog = Dialog; }
  void OpenOrder(const Variant& OrderNumber, int32_t Mode) override;
  bool SelectTourPoint(const Variant& TourPointId) override;
  bool OpenCommonPage() override;
  bool SelectTotalPage() override;
  bool OpenTotalPage() override;
  bool OpenSupplierInvoicePage() override;
  void OpenSupplierInvoiceDocNumber(int32_t DocNumber) override;
  void OrderNecessaryServices() override {}
  void ShowAbodeNecessaryServices(const std::shared_ptr<IInterface>&) override;
  bool SelectInvoiceTab(const Variant& DocumentId) override;
  void OpenTouristProfile(const Variant& TouristId) override;
  void ShowEVouchers() override;

  // IvkoOrderBookActions
  bool DoActAdd() override;
  bool DoActSave() override;
  bool DoActDelete() override;
  bool DoActCancel() override;

  // IvkoReservationStorage: reservations boards made for orders that are not saved yet; the
  // editor releases them at the board when it goes without saving them.
  void AddReservation(const Variant& Id, const Variant& OrderNumber, const Variant& ReservationIds,
                      int32_t OrderKind) override;
  void GetReservationIds(const Variant& OrderNumber, Variant& Ids) override;
  bool ReleaseReservation(const Variant& OrderNumber) override;
  const std::vector<TvkoOrderReservation>& Reservations() const { return FReservations; }
  void ClearReservations() { FReservations.clear(); }
  // The ids of every reservation of that kind, in the order they were added.
  std::vector<Variant> ReservationIdsOfKind(int32_t OrderKind) const;
  // The board that frees reservations of a kind (101 hotel, 102 transport); none: nothing is freed.
  static std::function<void(int32_t OrderKind, const Variant& ReservationIds)>& ReleaseAtBoardHook();

  // IvkoReservationTimeOut: the editor's window, its time-out display, its closing.
  void ActivateOrderBook() override;
  void TimeOutChanged(TvkoReservationTimeOut* TimeOut) override;
  void CloseOrderBook() override;
  int32_t GetProcessingHours() override;
  // The processing term of a book with board reservations, in hours (1 unless the edition sets it).
  static std::function<int32_t()>& ProcessingHoursHook();

  // IvkoOrderBookAllOrder
  void RefreshAllOrders() override;
  void GetOrdersDescription(std::string& Text) override;
  bool LocateOrder(const Variant& OrderNumber) override;

  // IvkoCDSLookup: the session's shared lookups as they are (nullptr without the tourism data),
  // and the book's own hotel sets, bank accounts and tariffs, loaded on the first request.
  TpulCustomClientDataSet* GetEventLookup() override { return Shared("cdsEventLookup"); }
  TpulCustomClientDataSet* GetSeasonLookup() override { return Shared("cdsSeasonLookup"); }
  TpulCustomClientDataSet* GetCalendarLookup() override { return Shared("cdsCalendarLookup"); }
  TpulCustomClientDataSet* GetTouristTypeLookup() override { return Shared("cdsTouristTypeLookup"); }
  TpulCustomClientDataSet* GetTourLookup() override { return Shared("cdsTourLookup"); }
  TpulCustomClientDataSet* GetHotelSetLookup() override { return FLoads.GetHotelSetDataSet(); }
  TpulCustomClientDataSet* GetHotelRoomCategoryLookup() override { return Shared("cdsHotelRoomCategoryLookup"); }
  TpulCustomClientDataSet* GetRoomTypeLookup() override { return Shared("cdsRoomTypeLookup"); }
  TpulCustomClientDataSet* GetRoomPlacingLookup() override { return Shared("cdsRoomPlacingLookup"); }
  TpulCustomClientDataSet* GetHotelLookup() override { return Shared("cdsHotelLookup"); }
  TpulCustomClientDataSet* GetAbodePacketLookup() override { return Shared("cdsAbodePacketLookup"); }
  TpulCustomClientDataSet* GetTransferLookup() override { return Shared("cdsTransferLookup"); }
  TpulCustomClientDataSet* GetTripSetLookup() override { return Shared("cdsTripSetLookup"); }
  TpulCustomClientDataSet* GetServiceSetLookup() override { return Shared("cdsServiceSetLookup"); }
  TpulCustomClientDataSet* GetServiceLookup() override { return Shared("cdsServiceLookup"); }
  TpulCustomClientDataSet* GetServiceActiveLookup() override { return Shared("cdsServiceActiveLookup"); }
  TpulCustomClientDataSet* GetServiceTypeLookup() override { return Shared("cdsServiceTypeLookup"); }
  TpulCustomClientDataSet* GetOnceOnlySupplierCardLookup() override { return Shared("cdsOnceOnlySupplierCardLookup"); }
  TpulCustomClientDataSet* GetOrgLookup() override { return Shared("cdsOrgLookup"); }
  TpulCustomClientDataSet* GetJuridicalPersonLookup() override { return Shared("cdsJuridicalPersonLookup"); }
  TpulCustomClientDataSet* GetBankAccountLookup() override { return FLoads.GetOrderBookBankAccountDataSet(); }
  TpulCustomClientDataSet* GetPartnerLookup() override { return Shared("cdsPartnerLookup"); }
  TpulCustomClientDataSet* GetTariffLookup() override { return FLoads.GetOrderBookTariffDataSet(); }
  TpulCustomClientDataSet* GetTownLookup() override { return Shared("cdsTownLookup"); }
  TpulCustomClientDataSet* GetOrderExtStatusLookup() override { return Shared("cdsOrderExtStatusLookup"); }
  TpulCustomClientDataSet* GetCurrencyLookup() override { return Shared("cdsCurrencyLookup"); }
  TpulCustomClientDataSet* GetEmployeeLookup() override { return Shared("cdsEmployeeLookup"); }
  TpulCustomClientDataSet* GetTripLookup() override { return Shared("cdsTripLookup"); }
  TpulCustomClientDataSet* GetPromoActionLookup() override { return Shared("cdsPromoActionLookup"); }
  TpulCustomClientDataSet* GetPersonWorkRuleLookup() override { return Shared("cdsPersonWorkRuleLookup"); }
  TvkoOrderBookLoads& Loads() { return FLoads; }

  // IvkoOrderBookDataSetRegistry
  void RegisterDataSet(TDataSet* DataSet) override { FLoads.RegisterDataSet(DataSet); }
  void UnregisterDataSet(TDataSet* DataSet) override { FLoads.UnregisterDataSet(DataSet); }

  // IvkoOrderBookEditBoxFrames
  TpulCustomDataFrame* GetAbodeOrderBoxDataFrame() override { return BoxDataFrame(101); }
  TpulCustomDataFrame* GetTranspOrderBoxDataFrame() override { return BoxDataFrame(102); }
  TpulCustomDataFrame* GetTransferOrderBoxDataFrame() override { return BoxDataFrame(103); }
  TpulCustomDataFrame* GetServiceOrderBoxDataFrame() override { return BoxDataFrame(104); }
  TpulCustomDataFrame* GetCustomOrderBoxDataFrame() override { return BoxDataFrame(105); }

private:
  static TpulCustomClientDataSet* Shared(const char* Name);
  TpulCustomDataFrame* BoxDataFrame(int32_t Kind);
  TvkoOrderBookEditFrame& Editor();
  TvkoOrderBookEditFrame* FEditor;
  TvkcLogDialog* FLogDialog = nullptr;
  std::vector<TvkoOrderReservation> FReservations;
  Variant FCreatedPersonId = Variant::Null();
  TvkoOrderBookLoads FLoads{*this};
};

// How an editor's book reaches the server: the session's connection by default (tests give an
// in-process server).
std::function<void(TvkoOrderBookFrameTree& Book)>& OrderBookConnectHook();
