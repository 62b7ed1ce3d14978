// The order book as one data frame tree: a root frame on the provider vko_OrderBook_Edit and a
// child frame for every nested dataset of the book, each dataset declared with its calculated
// fields, aggregates, orders and calculation handler. It answers the book's access interfaces
// that need no window; the editor builds on it.
//
//   auto Book = std::make_shared<TvkoOrderBookFrameTree>();
//   Book->SetAppServer(Server);  Book->Open(Variant(BookId));
//   TpulCustomDataFrame* Orders = Book->GetAbodeOrderDataFrame();
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderInvoiceOperation.h"
#include "orders/model/vkoTourServicesLoadIntf.h"

class IAppServer;
class TgarClientDataFrame;
class TgarConnectionBroker;
class TgarChildConnection;
class IvkoEnvironment;

// The extension a ticket file is written with: the ticket's format (the upper-case extension the
// supplier gave) when it is one to eight ASCII letters or digits, "TXT" for an error text ("ERR"),
// else "BIN"; a format can never name another folder or file.
std::string SafeTicketFileExtension(const std::string& FileKind);

class TvkoOrderBookFrameTree : public IvkoOrderBookDataFrameAccess,
                               public IvkoOrderBookCommonData,
                               public IvkoOrderBookOrderFrames,
                               public IvkoOrderBookVerificationHelper,
                               public IvkoMakeInvoiceHelper,
                               public IvkoOrderBookTariffRegistry,
                               public IvkoOrderBookHotelSet,
                               public IvkoOrderBookOrderHistory,
                               public IvkoOrderBookTouristListEdit,
                               public IvkoOrderBookServiceSet,
                               public IvkoOrderBookExchangeRuleParam,
                               public IvkoOrderBookOrgProvider,
                               public IvkoCustomerRestrictions,
                               public IvkoOrderBookTicket,
                               public IvkcDateRangeValidator {
public:
  TvkoOrderBookFrameTree();
  ~TvkoOrderBookFrameTree() override;
  TvkoOrderBookFrameTree(const TvkoOrderBookFrameTree&) = delete;
  TvkoOrderBookFrameTree& operator=(const TvkoOrderBookFrameTree&) = delete;

  // Where the book comes from: an application server, or a connection of the session.
  void SetAppServer(std::shared_ptr<IAppServer> Server);
  void SetConnectionBroker(TgarConnectionBroker* Broker);
  void SetChildConnection(TgarChildConnection* Connection);
  // Opens the book with that Id and every frame of the tree.
  bool Open(const Variant& BookId);
  void Close();
  TgarClientDataFrame& BookFrame() { return *FRoot; }
  // The frame of a dataset of the tree by its dataset field name (nullptr for none).
  TpulCustomDataFrame* Frame(const std::string& DataSetFieldName) const;
  // The invoice operations of the next save, bound to the book when it opens.
  TvkoOrderInvoceOperation& InvoiceOperation() { return FInvoiceOperation; }
  // Analyzes the save in the mode and writes the book's Status (Part of the editor's save).
  void PrepareSave(uint8_t InvoiceMode, const std::vector<int32_t>& DocumentIds = {});
  // The text of the invoice rate date the next save sends with the invoice operations.
  // The invoice rate date as the save sends it (FormatServerDateText: ISO 8601, midnight as the date alone).
  std::string RateDateText;
  void SetInvoiceRateDate(const Variant& Date);
  // Recomputes the order summary (vko_AllOrder) from the five order datasets.
  void RefreshAllOrders();

  // IvkoOrderBookDataFrameAccess
  TpulCustomDataFrame* GetOrderBookDataFrame() override;
  TpulCustomDataFrame* GetTouristDataFrame() override;
  TpulCustomDataFrame* GetOrderBookHistoryDataFrame() override;
  TpulCustomDataFrame* GetOrderBookHistoryParamDataFrame() override;
  TpulCustomDataFrame* GetAbodeOrderDataFrame() override;
  TpulCustomDataFrame* GetAbodeOrderRoomDataFrame() override;
  TpulCustomDataFrame* GetAbodeOrderPlaceDataFrame() override;
  TpulCustomDataFrame* GetAbodeOrderPacketDataFrame() override;
  TpulCustomDataFrame* GetAbodeOrderTouristServiceDataFrame() override;
  TpulCustomDataFrame* GetAbodeOrderRoomServiceDataFrame() override;
  TpulCustomDataFrame* GetTranspOrderDataFrame() override;
  TpulCustomDataFrame* GetTranspOrderSeatDataFrame() override;
  TpulCustomDataFrame* GetTranspOrderServiceDataFrame() override;
  TpulCustomDataFrame* GetTransferOrderDataFrame() override;
  TpulCustomDataFrame* GetTransferOrderTouristDataFrame() override;
  TpulCustomDataFrame* GetServiceOrderDataFrame() override;
  TpulCustomDataFrame* GetServiceOrderTouristDataFrame() override;
  TpulCustomDataFrame* GetServiceOrderServiceDataFrame() override;
  TpulCustomDataFrame* GetServiceOrderVoidedServiceDataFrame() override;
  TpulCustomDataFrame* GetCustomOrderDataFrame() override;
  TpulCustomDataFrame* GetCustomOrderTouristDataFrame() override;
  TpulCustomDataFrame* GetCustomOrderTariffDataFrame() override;
  TpulCustomDataFrame* GetAllOrderDataFrame() override;
  TpulCustomDataFrame* GetBaseDocumentDataFrame() override;
  TpulCustomDataFrame* GetBaseDocumentItemDataFrame() override;
  TpulCustomDataFrame* GetSupplierInvoiceDataFrame() override;
  TpulCustomDataFrame* GetPaymentDataFrame() override;
  TpulCustomDataFrame* GetNonstandardServiceDataFrame() override;
  TpulCustomDataFrame* GetPersonDataFrame() override;

  // IvkoOrderBookCommonData
  bool IsCustomerEmpty() override;
  bool HasSubagency() override;
  bool HasPerson() override;
  void GetPartnerOrgId(Variant& Value) override;
  bool IsStatusBeyondFirst() override;
  int32_t GetNextOrderNumber() override;

  // IvkoOrderBookOrderFrames
  TpulCustomDataFrame* GetOrderKindDataFrame(int32_t Kind) override;

  // IvkoOrderBookVerificationHelper
  bool HasOrderDocumentChanges(int32_t OrderNumber) override;
  bool HasOrderOperation(int32_t OrderNumber) override;
  bool HasCustomerDocumentChanges() override;
  bool LoadCurrencyRates(const Variant& FirstId, const Variant& SecondId, TpulCustomClientDataSet& DataSet,
                         TDateTime Date) override;
  // The currency rate loader of the session (Part of the tourism layer), installed by it.
  std::function<bool(const Variant&, const Variant&, TpulCustomClientDataSet&, TDateTime)> CurrencyRatesLoader;

  // IvkoMakeInvoiceHelper
  void BeginMakeInvoice() override { ++FMakingInvoice; }
  void EndMakeInvoice() override { --FMakingInvoice; }
  bool IsMakingInvoice() override { return FMakingInvoice > 0; }
  bool HasBaseDocuments(bool ExcludeDrafts) override;
  uint8_t GetOrderInvoiceState(int32_t OrderNumber) override;
  void AddInvoiceLinkId(int32_t Id) override;
  void AddInvoiceLinkId2(int32_t Id) override;

  // IvkoOrderBookTariffRegistry
  int32_t RegisterTariffDataSet(TDataSet* DataSet) override;
  void UnregisterTariffDataSet(TDataSet* DataSet) override;
  const std::vector<TDataSet*>& TariffDataSets() const { return FTariffDataSets; }

  // IvkoOrderBookHotelSet: the hotel service set evaluator, the one set by SetHotelSetLoad, else one
  // made by HotelSetLoadFactory on first use and owned by the book (nullptr without either).
  IvkcHotelSetLoad* GetHotelSetLoad() override;
  void SetHotelSetLoad(IvkcHotelSetLoad* Value) { FHotelSetLoad = Value; }

  // False for the two reservation frames: their changes are not written to the history.
  bool NeedHistoryLog(TpulCustomDataFrame* Frame) const;
  // Tourists no place, seat, transfer tourist or service of any order names (cancelled rows count).
  bool CanDeleteTourist(int32_t TouristId) override;

  // IvkoOrderBookOrderHistory: the history box's data sources (set by the box that shows them).
  TDataSource* GetHistoryDataSource() override { return FHistorySource; }
  TDataSource* GetHistoryParamDataSource() override { return FHistoryParamSource; }
  bool NeedHistoryLog(TpulCustomDataFrame* Frame) override { return static_cast<const TvkoOrderBookFrameTree*>(this)->NeedHistoryLog(Frame); }
  void SetHistoryDataSources(TDataSource* History, TDataSource* Params) {
    FHistorySource = History;
    FHistoryParamSource = Params;
  }

  // IvkoOrderBookTouristListEdit. The profile list is computed from the book on first use and kept
  // until RefreshTouristProfiles; the tourist count and the editing right are the editor's (the
  // tree alone counts nothing and lets every open book edit its tourists).
  void GetTouristProfileList(TvkcTouristProfileListArray& List) override;
  void RefreshTouristProfiles() override;
  void AddTouristCount(int32_t) override {}
  void UpdateTouristCount() override {}
  bool CanEditTourist() override;
  bool CheckTouristSeats(const Variant& TouristId, Variant& HasReservationNumber, Variant& HasTicketNumber) override;
  // Told after a refresh whether tourist profiles are offered (some order needs one).
  std::function<void(bool Offered)> OnTouristProfilesChanged;

  // IvkoOrderBookServiceSet: the tour services loader: the one set, else the book's own made by
  // TourServicesLoadFactory() on first use (nullptr without either).
  IvkoTourServicesLoad* GetTourServicesLoad() override;
  void SetTourServicesLoad(IvkoTourServicesLoad* Value) { FTourServicesLoad = Value; }

  // IvkoOrderBookExchangeRuleParam: the currency and exchange rule of the customer's environment
  // (the customer box's; Null without one).
  void GetExchangeRuleParams(Variant& CurrencyId, Variant& ExchangeRuleId) override;
  std::function<std::shared_ptr<IvkoEnvironment>()> CustomerEnvironment;

  // IvkoOrderBookOrgProvider: the book's OrgId.
  void GetOrgId(Variant& OrgId) override;

  // IvkoCustomerRestrictions: an agency block reservation fixes the customer; every kind is allowed.
  bool IsCustomerFixed() override;
  void CheckCustomerKind(uint8_t, bool& Allowed) override { Allowed = true; }

  // IvkoOrderBookTicket. ShowTicketFile writes the blob to a new file of the process's ticket
  // folder (a private folder of the user's, emptied on every later call) and opens it; tickets are
  // issued or loaded by a save that carries the operation's bit, after the user confirms.
  void ShowTicketFile(const std::string& FileKind, TField* BlobField) override;
  void IssueTickets(const Variant& OrderNumber) override;
  void LoadTickets(const Variant& OrderNumber) override;
  // Asks the user Question, its %s the order's full number ("1531/1"); True when agreed (or no one asks).
  bool ConfirmForOrder(const char* Question, const Variant& OrderNumber);
  // Sets (On) or clears the bits of the book row's OrderBookOperation, the row put in edit: the
  // server operations the next save asks for.
  void MarkOperation(int32_t Bits, bool On);
  // After a save that asked for the operation: a book still in edit (the save failed) has the
  // bits taken back; a stored one is left as saved.
  void UnmarkOperationOfFailedSave(int32_t Bits);
  // The order number a ticket save is for (Null outside one).
  const Variant& TicketOrderNumber() const { return FTicketOrderNumber; }
  // Its operation bit: 2 issue, 8 download (0 outside one).
  int32_t TicketOperationBit() const { return FTicketBit; }
  // Where the ticket folder is made (the user's runtime or temporary folder by default), how a
  // file is opened (the desktop's shell), how the user confirms, and how the book is saved.
  std::function<std::string()> TicketRootFolder;
  std::function<void(const std::string& FileName)> OpenFile;
  std::function<bool(const std::string& Text)> Confirm;
  std::function<void()> SaveBook;
  // IvkcDateRangeValidator: a date of the book's own date box (the one set here) must lie in the
  // validity period of the book's tour; other boxes, the no-date value and a book without a tour
  // pass. Refused: the error flag and "Введенная дата не соответствует периоду действия тура".
  void ValidateDate(void* DateEditor, bool& Error, Variant& DateValue, std::string& ErrorText, TDateTime Date) override;
  void SetDateRangeBox(void* Box) { FDateRangeBox = Box; }

  // The file the last ShowTicketFile wrote.
  const std::string& LastTicketFile() const { return FLastTicketFile; }

private:
  void BuildTree();
  std::unique_ptr<TgarClientDataFrame> FRoot;
  std::map<std::string, TpulCustomDataFrame*> FFrames;  // by lower-case dataset field name
  TvkoOrderInvoceOperation FInvoiceOperation;
  int32_t FMakingInvoice = 0;
  std::vector<int32_t> FInvoiceLinkIds, FInvoiceLinkIds2;
  std::vector<TDataSet*> FTariffDataSets;
  IvkcHotelSetLoad* FHotelSetLoad = nullptr;
  std::unique_ptr<IvkcHotelSetLoad> FOwnedHotelSetLoad;
  TDataSource *FHistorySource = nullptr, *FHistoryParamSource = nullptr;
  bool FTouristProfilesKnown = false;
  TvkcTouristProfileListArray FTouristProfiles;
  IvkoTourServicesLoad* FTourServicesLoad = nullptr;
  std::unique_ptr<IvkoTourServicesLoad> FOwnedTourServicesLoad;
  Variant FTicketOrderNumber;
  int32_t FTicketBit = 0;
  void* FDateRangeBox = nullptr;
  std::string FTicketFolder, FLastTicketFile;
  void RunTicketSave(const Variant& OrderNumber, const char* Question, int32_t Bit);
};
