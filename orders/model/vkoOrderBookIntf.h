// The interfaces through which everything outside the order book editor reaches an open book:
// order item boxes find them on their parent chain, services and checks are handed one and keep
// it. The editor implements all of them; the non-visual part of the book (its data frame tree,
// TvkoOrderBookFrameTree) implements those that need no window.
//
// References to a book never keep it alive: a holder keeps a std::weak_ptr and asks for the
// book when it needs it (a closed book then gives nothing instead of a dangling pointer).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"
#include "tourism/reference/vkcTouristProfile.h"

class TDataSet;
class TDataSource;
class TField;
class TpulCustomDataFrame;
class TpulCustomClientDataSet;
class IvkcHotelSetLoad;
class IvkoTourServicesLoad;  // the tour services loader (vkoTourServicesLoadIntf.h)
class TvkcTourLoadBox;           // the editor's tour load box (a control)
class TvkcLogDialog;             // the check-result dialog (a window)
struct TvkoCustomerInfo;

// The order book is gone (its editor was closed) while a holder still asks for it.
class EvkoOrderBookClosed : public Exception {
public:
  EvkoOrderBookClosed() : Exception("Заявка закрыта") {}
};

// Texts of the editor's operations that callers may meet.
inline constexpr const char* SvkoCannotChangeOrderBook = "Невозможно изменить заявку";
inline constexpr const char* SvkoTouristNotCreated = "Не создан турист заявки";
inline constexpr const char* SvkoTouristNotSaved = "Не сохранен турист заявки";
inline constexpr const char* SvkoCannotOpenOrder = "Невозможно открыть заявку";
inline constexpr const char* SvkoOrderNumberNotSet = "OrderNumber не установлен!";
inline constexpr const char* SvkoDuplicateOrderNumber = "Duplicates OrderNumber";

// {391534B5-5467-4CB7-AAE9-CC54442A4CFF} — the data frames of the book (nullptr for a frame not
// created yet).
class IvkoOrderBookDataFrameAccess : public virtual IInterface {
public:
  virtual TpulCustomDataFrame* GetOrderBookDataFrame() = 0;
  virtual TpulCustomDataFrame* GetTouristDataFrame() = 0;
  virtual TpulCustomDataFrame* GetOrderBookHistoryDataFrame() = 0;
  virtual TpulCustomDataFrame* GetOrderBookHistoryParamDataFrame() = 0;
  virtual TpulCustomDataFrame* GetAbodeOrderDataFrame() = 0;
  virtual TpulCustomDataFrame* GetAbodeOrderRoomDataFrame() = 0;
  virtual TpulCustomDataFrame* GetAbodeOrderPlaceDataFrame() = 0;
  virtual TpulCustomDataFrame* GetAbodeOrderPacketDataFrame() = 0;
  virtual TpulCustomDataFrame* GetAbodeOrderTouristServiceDataFrame() = 0;
  virtual TpulCustomDataFrame* GetAbodeOrderRoomServiceDataFrame() = 0;
  virtual TpulCustomDataFrame* GetTranspOrderDataFrame() = 0;
  virtual TpulCustomDataFrame* GetTranspOrderSeatDataFrame() = 0;
  virtual TpulCustomDataFrame* GetTranspOrderServiceDataFrame() = 0;
  virtual TpulCustomDataFrame* GetTransferOrderDataFrame() = 0;
  virtual TpulCustomDataFrame* GetTransferOrderTouristDataFrame() = 0;
  virtual TpulCustomDataFrame* GetServiceOrderDataFrame() = 0;
  virtual TpulCustomDataFrame* GetServiceOrderTouristDataFrame() = 0;
  virtual TpulCustomDataFrame* GetServiceOrderServiceDataFrame() = 0;
  virtual TpulCustomDataFrame* GetServiceOrderVoidedServiceDataFrame() = 0;
  virtual TpulCustomDataFrame* GetCustomOrderDataFrame() = 0;
  virtual TpulCustomDataFrame* GetCustomOrderTouristDataFrame() = 0;
  virtual TpulCustomDataFrame* GetCustomOrderTariffDataFrame() = 0;
  virtual TpulCustomDataFrame* GetAllOrderDataFrame() = 0;
  virtual TpulCustomDataFrame* GetBaseDocumentDataFrame() = 0;
  virtual TpulCustomDataFrame* GetBaseDocumentItemDataFrame() = 0;
  virtual TpulCustomDataFrame* GetSupplierInvoiceDataFrame() = 0;
  virtual TpulCustomDataFrame* GetPaymentDataFrame() = 0;
  virtual TpulCustomDataFrame* GetNonstandardServiceDataFrame() = 0;
  virtual TpulCustomDataFrame* GetPersonDataFrame() = 0;
};

// {D8B005B6-7F58-4AB7-B6D5-697047C4B95C}
class IvkoOrderBookOrderHistory : public virtual IInterface {
public:
  virtual TDataSource* GetHistoryDataSource() = 0;
  virtual TDataSource* GetHistoryParamDataSource() = 0;
  // False for the two reservation frames: their changes are not written to the history.
  virtual bool NeedHistoryLog(TpulCustomDataFrame* Frame) = 0;
};

// {388F0C42-2D3B-43F2-92D4-F27694B4EC5E}
class IvkoOrderBookCommonData : public virtual IInterface {
public:
  virtual bool IsCustomerEmpty() = 0;
  virtual bool HasSubagency() = 0;
  virtual bool HasPerson() = 0;
  virtual void GetPartnerOrgId(Variant& Value) = 0;
  virtual bool IsStatusBeyondFirst() = 0;
  virtual int32_t GetNextOrderNumber() = 0;
};

// {A449121E-5FA1-45F6-A6B3-CE9B937E621E}
class IvkoOrderBookVerificationHelper : public virtual IInterface {
public:
  virtual bool HasOrderDocumentChanges(int32_t OrderNumber) = 0;
  virtual bool HasOrderOperation(int32_t OrderNumber) = 0;
  virtual bool HasCustomerDocumentChanges() = 0;
  virtual bool LoadCurrencyRates(const Variant& FirstId, const Variant& SecondId, TpulCustomClientDataSet& DataSet,
                                 TDateTime Date) = 0;
};

// {97B4F5D2-F594-4787-BFB3-CE96E54EE3F0}
class IvkoOrderBookHotelSet : public virtual IInterface {
public:
  virtual IvkcHotelSetLoad* GetHotelSetLoad() = 0;
};

// {7EC7BBAE-E635-46D8-A68B-4748913C5F0E}
class IvkoOrderBookServiceSet : public virtual IInterface {
public:
  virtual IvkoTourServicesLoad* GetTourServicesLoad() = 0;
};

// {74E5D1BE-2241-419E-B2CA-75B83373D3D3}
class IvkoOrderBookExchangeRuleParam : public virtual IInterface {
public:
  virtual void GetExchangeRuleParams(Variant& CurrencyId, Variant& ExchangeRuleId) = 0;
};

// {2649F2F4-4056-49D1-8EA3-7A7EDC4442A9}
class IvkoOrderBookTourLoadBox : public virtual IInterface {
public:
  virtual TvkcTourLoadBox* GetTourLoadBox() = 0;
};


// {D41F8752-274A-4836-B0F8-5D6BACF4A7AD}
class IvkoOrderBookTouristListEdit : public virtual IInterface {
public:
  // The profile kinds (class identifiers) each tourist of the book needs, per tourist Id.
  virtual void GetTouristProfileList(TvkcTouristProfileListArray& List) = 0;
  virtual void RefreshTouristProfiles() = 0;
  virtual TpulCustomDataFrame* GetTouristDataFrame() = 0;
  virtual TpulCustomDataFrame* GetPersonDataFrame() = 0;
  virtual void AddTouristCount(int32_t Delta) = 0;
  virtual void UpdateTouristCount() = 0;
  virtual bool CanEditTourist() = 0;
  virtual bool CheckTouristSeats(const Variant& TouristId, Variant& HasReservationNumber, Variant& HasTicketNumber) = 0;
  virtual bool CanDeleteTourist(int32_t TouristId) = 0;
};

// {52EE415F-D089-424B-881E-B783A385232A}
class IvkoOrderBookTicket : public virtual IInterface {
public:
  virtual void ShowTicketFile(const std::string& FileKind, TField* BlobField) = 0;
  virtual void IssueTickets(const Variant& OrderNumber) = 0;
  virtual void LoadTickets(const Variant& OrderNumber) = 0;
};

// {4DDA41EC-1816-4A88-89DD-4038E41817AF} — the data frames of the editor's order boxes that exist
// and are active (nullptr otherwise; no box is made by asking). A box edits the book's own data
// frame of its kind, so the frames are the book's.
class IvkoOrderBookEditBoxFrames : public virtual IInterface {
public:
  virtual TpulCustomDataFrame* GetAbodeOrderBoxDataFrame() = 0;
  virtual TpulCustomDataFrame* GetTranspOrderBoxDataFrame() = 0;
  virtual TpulCustomDataFrame* GetTransferOrderBoxDataFrame() = 0;
  virtual TpulCustomDataFrame* GetServiceOrderBoxDataFrame() = 0;
  virtual TpulCustomDataFrame* GetCustomOrderBoxDataFrame() = 0;
};

// {AE5829E4-8998-43C5-9A95-04376D5B47C5}
class IvkoOrderBookAllOrder : public virtual IInterface {
public:
  virtual void RefreshAllOrders() = 0;
  virtual void GetOrdersDescription(std::string& Text) = 0;
  virtual bool LocateOrder(const Variant& OrderNumber) = 0;
};

// {B4B6BACE-A30E-456A-8DBD-4A34A4A5CCE2}
class IvkoOrderBookInterchange : public virtual IInterface {
public:
  virtual void GetAbodeTimeZone(const Variant& OrderId, Variant& TimeZone) = 0;
  virtual void GetTranspTimeZone(const Variant& OrderId, Variant& TimeZone) = 0;
  // By the order's key, like the other kinds (not the order the cursor stands on).
  virtual void GetTransferTimeZone(const Variant& OrderId, Variant& TimeZone) = 0;
  virtual void GetServiceTimeZone(const Variant& OrderId, Variant& TimeZone) = 0;
  virtual bool HasOrdersLinksToAbodeOrder(const Variant& OrderId) = 0;
  virtual bool HasOrdersLinksToTranspOrder(const Variant& OrderId) = 0;
  virtual void GetAbodeLinkedOrdersDescription(const Variant& OrderId, std::string& Text) = 0;
  virtual void GetTranspLinkedOrdersDescription(const Variant& OrderId, std::string& Text) = 0;
  virtual int32_t GetDocNumber() = 0;
  virtual void GetFocusedOrderNumber(Variant& OrderNumber) = 0;
  // The order number of the tour point grid's focused row, else of its first row (Null without
  // rows), whatever page the editor shows.
  virtual void GetTourPointOrderNumber(Variant& OrderNumber) = 0;
  virtual bool AddNewOrder() = 0;
  virtual void DeleteCurrentOrder() = 0;
  virtual bool CanDeleteTourist(int32_t TouristId) = 0;
  virtual int32_t GetCurrentOrderKind() = 0;
  virtual void UpdateTouristCount() = 0;
  virtual void UpdateTouristAvoidedFlags() = 0;
  virtual bool CanEditTourist() = 0;
  virtual void AutoCreateTransferOrder(const Variant& First, const Variant& Second) = 0;
  virtual bool GetInvoicePrintFormId(const Variant& Key, Variant& FormId) = 0;
  virtual void GetBookPenaltyValue(Variant& Value) = 0;
  virtual void CalculateAvoidPenalty(Variant& Value, const Variant& AvoidedService, Variant& Details,
                                     bool WithCurrency) = 0;
  virtual void GetOrderBookEnvironment(std::shared_ptr<IInterface>& Environment) = 0;
  virtual bool CanChangeOrder(const Variant& OrderNumber, bool ShowMessage, uint8_t Mode) = 0;
  virtual int32_t GetCustomerKind() = 0;
};

// {6F56D1B6-5E10-419C-8B03-D0630DD5814A}
class IvkoOrderBookEditing : public virtual IInterface {
public:
  virtual void FillFromRequest(const Variant& TourId, const Variant& TourPointId, const Variant& DateFrom,
                               const Variant& DateTill, const TvkoCustomerInfo& Customer, TpulCustomDataFrame* PersonFrame,
                               TDataSet* Tourists) = 0;
  // The new order's box as the interface it answered (nullptr when none); the editor owns it.
  virtual void AddAbodeOrder(const Variant& Parameter, IInterface*& Box) = 0;
  virtual bool LoadFromData(const Variant& Packet) = 0;
  virtual void AddOrderWithParams(const Variant& V1, const Variant& V2, const Variant& V3, const Variant& V4,
                                  IInterface*& Box) = 0;
  virtual void StorePersonCard() = 0;
  virtual void CloseEditor() = 0;
};

// {08F8DD15-3590-465E-90FE-D019CAABD3DD} — the hotel order box, as the editor writes into a new
// hotel order: the hotel an availability request or a search picked.
class IvkoOrderBookAbodeorderBox : public virtual IInterface {
public:
  virtual void SetHotel(const Variant& HotelId) = 0;
};

// {4832FEAB-1150-439E-9DB9-F6DFAE5360E5} — a new transport order box takes the route of an offer
// (transport type, departure point, round trip, arrival point).
class IvkoTripOrderOfferTarget : public virtual IInterface {
public:
  virtual void SetTripRoute(const Variant& TransportTypeId, const Variant& DeparturePointId, const Variant& IsRoundTrip,
                            const Variant& ArrivalPointId) = 0;
};

// {C209C595-9B36-477C-BCD0-33AEA0412E47} — lookup datasets for the order item boxes.
class IvkoCDSLookup : public virtual IInterface {
public:
  virtual TpulCustomClientDataSet* GetEventLookup() = 0;
  virtual TpulCustomClientDataSet* GetSeasonLookup() = 0;
  virtual TpulCustomClientDataSet* GetCalendarLookup() = 0;
  virtual TpulCustomClientDataSet* GetTouristTypeLookup() = 0;
  virtual TpulCustomClientDataSet* GetTourLookup() = 0;
  virtual TpulCustomClientDataSet* GetHotelSetLookup() = 0;
  virtual TpulCustomClientDataSet* GetHotelRoomCategoryLookup() = 0;
  virtual TpulCustomClientDataSet* GetRoomTypeLookup() = 0;
  virtual TpulCustomClientDataSet* GetRoomPlacingLookup() = 0;
  virtual TpulCustomClientDataSet* GetHotelLookup() = 0;
  virtual TpulCustomClientDataSet* GetAbodePacketLookup() = 0;
  virtual TpulCustomClientDataSet* GetTransferLookup() = 0;
  virtual TpulCustomClientDataSet* GetTripSetLookup() = 0;
  virtual TpulCustomClientDataSet* GetServiceSetLookup() = 0;
  virtual TpulCustomClientDataSet* GetServiceLookup() = 0;
  virtual TpulCustomClientDataSet* GetServiceActiveLookup() = 0;
  virtual TpulCustomClientDataSet* GetServiceTypeLookup() = 0;
  virtual TpulCustomClientDataSet* GetOnceOnlySupplierCardLookup() = 0;
  virtual TpulCustomClientDataSet* GetOrgLookup() = 0;
  virtual TpulCustomClientDataSet* GetJuridicalPersonLookup() = 0;
  virtual TpulCustomClientDataSet* GetBankAccountLookup() = 0;
  virtual TpulCustomClientDataSet* GetPartnerLookup() = 0;
  virtual TpulCustomClientDataSet* GetTariffLookup() = 0;
  virtual TpulCustomClientDataSet* GetTownLookup() = 0;
  virtual TpulCustomClientDataSet* GetOrderExtStatusLookup() = 0;
  virtual TpulCustomClientDataSet* GetCurrencyLookup() = 0;
  virtual TpulCustomClientDataSet* GetEmployeeLookup() = 0;
  virtual TpulCustomClientDataSet* GetTripLookup() = 0;
  virtual TpulCustomClientDataSet* GetPromoActionLookup() = 0;
  virtual TpulCustomClientDataSet* GetPersonWorkRuleLookup() = 0;
};

// {C78893AA-FC2D-4680-8F5A-3C156EAC6651}
class IvkoMakeInvoiceHelper : public virtual IInterface {
public:
  virtual void BeginMakeInvoice() = 0;
  virtual void EndMakeInvoice() = 0;
  virtual bool IsMakingInvoice() = 0;
  virtual bool HasBaseDocuments(bool ExcludeDrafts) = 0;
  virtual uint8_t GetOrderInvoiceState(int32_t OrderNumber) = 0;
  virtual void AddInvoiceLinkId(int32_t Id) = 0;
  virtual void AddInvoiceLinkId2(int32_t Id) = 0;
};

// {CAF89D9D-C06F-45D6-8145-BA0AE43FB93A} — the opener of a protocol dialog: the one dialog it
// keeps, and the re-check that refills the protocol the dialog shows.
class IvkcLogDlgNavigation : public virtual IInterface {
public:
  virtual TvkcLogDialog* GetLogDialog() = 0;
  virtual void ReCheck() = 0;
  virtual void SetLogDialog(TvkcLogDialog* Dialog) = 0;
};

// {A58D75F7-90F1-4268-84E4-929E254DDEFE}
class IvkoOrderBookNavigation : public IvkcLogDlgNavigation {
public:
  virtual void OpenOrder(const Variant& OrderNumber, int32_t Mode) = 0;
  virtual bool SelectTourPoint(const Variant& TourPointId) = 0;
  virtual bool OpenCommonPage() = 0;
  virtual bool SelectTotalPage() = 0;
  virtual bool OpenTotalPage() = 0;
  virtual bool OpenSupplierInvoicePage() = 0;
  virtual void OpenSupplierInvoiceDocNumber(int32_t DocNumber) = 0;
  virtual void OrderNecessaryServices() = 0;
  virtual void ShowAbodeNecessaryServices(const std::shared_ptr<IInterface>& SnapshotSource) = 0;
  virtual bool SelectInvoiceTab(const Variant& DocumentId) = 0;
  virtual void OpenTouristProfile(const Variant& TouristId) = 0;
  virtual void ShowEVouchers() = 0;
};

// {8295D2FA-3A6C-4345-BA02-EF529555839F}
class IvkoReservationStorage : public virtual IInterface {
public:
  virtual void AddReservation(const Variant& Id, const Variant& OrderNumber, const Variant& ReservationIds,
                              int32_t OrderKind) = 0;
  virtual void GetReservationIds(const Variant& OrderNumber, Variant& Ids) = 0;
  virtual bool ReleaseReservation(const Variant& OrderNumber) = 0;
};

// {834CE109-A88C-4EE0-9F59-68384090B009}
class IvkoOrderBookTariffRegistry : public virtual IInterface {
public:
  virtual int32_t RegisterTariffDataSet(TDataSet* DataSet) = 0;
  virtual void UnregisterTariffDataSet(TDataSet* DataSet) = 0;
};

// {92B2F4AC-D020-49A5-A9C5-03567EAC3DC8}
class IvkoOrderBookRemoteReservation : public virtual IInterface {
public:
  virtual void MakeRemoteReservation(const Variant& OrderNumber) = 0;
};

// {9B7D341E-2CF5-4B28-826C-599421B109BC}
class IvkoOrderBookOrgProvider : public virtual IInterface {
public:
  virtual void GetOrgId(Variant& OrgId) = 0;
};

// {F58ED608-74D6-42DB-A104-D7AEFCA67A90}
class IvkoOrderBookActions : public virtual IInterface {
public:
  virtual bool DoActAdd() = 0;
  virtual bool DoActSave() = 0;
  virtual bool DoActDelete() = 0;
  virtual bool DoActCancel() = 0;
};

// {7BB78532-3B28-4135-898B-E7E78735AB2E}
class IvkcDateRangeValidator : public virtual IInterface {
public:
  virtual void ValidateDate(void* DateEditor, bool& Error, Variant& DateValue, std::string& ErrorText,
                            TDateTime Date) = 0;
};

// {B01BB660-8770-4209-A227-84A69622E8CC} — 2 abode, 3 transfer, 4 transport, 5 service, 6 custom.
class IvkoOrderBookOrderFrames : public virtual IInterface {
public:
  virtual TpulCustomDataFrame* GetOrderKindDataFrame(int32_t Kind) = 0;
};

// {C670FF07-B6AE-448E-B728-FB7731948839}
class IvkoOrderBookInvoiceCommands : public virtual IInterface {
public:
  virtual bool IsCustomerInvoiceSelected() = 0;
  virtual bool IsSubagencyInvoiceSelected() = 0;
  virtual bool IsSupplierInvoiceSelected() = 0;
  virtual void UpdateInvoiceButtons() = 0;
  virtual void StoreInvoiceOnSelection(int32_t Mode, const std::vector<int32_t>& Ids) = 0;
  virtual void StoreInvoiceForOrders(int32_t Mode, const std::vector<int32_t>& OrderNumbers) = 0;
  virtual void StoreInvoiceForIds(int32_t Mode, const std::vector<int32_t>& Ids) = 0;
};

// {30FFC7E6-4926-4295-AD69-DFD4750D2A98}
class IvkoCustomerRestrictions : public virtual IInterface {
public:
  virtual bool IsCustomerFixed() = 0;
  virtual void CheckCustomerKind(uint8_t Kind, bool& Allowed) = 0;
};

// {A5AE7210-1FA2-473B-99CA-BF4D434B973D}
class IvkoCustomerChangeHandler : public virtual IInterface {
public:
  virtual void CustomerChanged(const TvkoCustomerInfo& Customer) = 0;
};

// The getter routines: the source's interface, or the platform's OLE error for E_NOINTERFACE.
std::shared_ptr<IvkoOrderBookDataFrameAccess> GetOrderBookDataFrameAccess(const std::shared_ptr<IInterface>& Source);
std::shared_ptr<IvkoOrderBookCommonData> GetOrderBookCommonData(const std::shared_ptr<IInterface>& Source);
std::shared_ptr<IvkoOrderBookVerificationHelper> GetOrderBookVerificationHelper(const std::shared_ptr<IInterface>& Source);
std::shared_ptr<IvkoOrderBookHotelSet> GetOrderBookHotelSet(const std::shared_ptr<IInterface>& Source);
std::shared_ptr<IvkoOrderBookEditBoxFrames> GetOrderBookEditBoxFrames(const std::shared_ptr<IInterface>& Source);
std::shared_ptr<IvkoOrderBookServiceSet> GetOrderBookServiceSet(const std::shared_ptr<IInterface>& Source);
std::shared_ptr<IvkoOrderBookExchangeRuleParam> GetOrderBookExchangeRuleParam(const std::shared_ptr<IInterface>& Source);
std::shared_ptr<IvkoOrderBookInterchange> GetOrderBookInterchange(const std::shared_ptr<IInterface>& Source);
std::shared_ptr<IvkoCDSLookup> AsCDSLookup(const std::shared_ptr<IInterface>& Source);
std::shared_ptr<IvkoMakeInvoiceHelper> AsMakeInvoiceHelper(const std::shared_ptr<IInterface>& Source);

// A reference to a book that does not keep it alive: Get() gives the book's interface, or raises
// EvkoOrderBookClosed once the book is gone.
template <class I>
class TvkoBookRef {
public:
  TvkoBookRef() = default;
  explicit TvkoBookRef(const std::shared_ptr<I>& Book) : FBook(Book) {}
  void Reset(const std::shared_ptr<I>& Book = nullptr) { FBook = Book; }
  bool Assigned() const { return !FBook.expired(); }
  std::shared_ptr<I> Get() const {
    if (auto Book = FBook.lock()) return Book;
    throw EvkoOrderBookClosed();
  }

private:
  std::weak_ptr<I> FBook;
};
