// The order book's dataset tree: the getters by which every business subsystem reaches the
// datasets and data frames of one open book (by dataset field name, never by references of its
// own), clones that walk the book without moving what the user sees, the book-wide order number,
// and the small row questions (field present, update status) the library asks everywhere.
//
//   TvkoClone Orders(*GetAbodeOrderDataSet(Book));      // own cursor, nested datasets on demand
//   for (Orders->First(); !Orders->Eof(); Orders->Next()) { auto* Rooms = GetAbodeOrderRoomDataSet(*Orders); ... }
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TField;
class TpulCustomClientDataSet;
class TpulCustomDataFrame;
class TgarClientDataSet;

// ---- dataset field names -------------------------------------------------------------------------
inline constexpr const char* dfnNonstandardService = "vko_NonstandardService";
inline constexpr const char* dfnOrderBookHistory = "vko_OrderBookHistory";
inline constexpr const char* dfnOrderBookHistoryParam = "vko_OrderBookHistoryParam";
inline constexpr const char* dfnTourist = "vko_Tourist";
inline constexpr const char* dfnAbodeOrder = "vko_AbodeOrder";
inline constexpr const char* dfnAbodeOrderRoom = "vko_AbodeOrderRoom";
inline constexpr const char* dfnAbodeOrderPlace = "vko_AbodeOrderPlace";
inline constexpr const char* dfnAbodeOrderPacket = "vko_AbodeOrderPacket";
inline constexpr const char* dfnAbodeOrderTouristService = "vko_AbodeOrderTouristService";
inline constexpr const char* dfnAbodeOrderRoomService = "vko_AbodeOrderRoomService";
inline constexpr const char* dfnAbodeOrderReservation = "vko_AbodeOrderReservation";
inline constexpr const char* dfnAbodeOrderAttachmentFile = "vko_AbodeOrderAttachmentFile";
inline constexpr const char* dfnAllOrder = "vko_AllOrder";
inline constexpr const char* dfnTranspOrder = "vko_TranspOrder";
inline constexpr const char* dfnTranspOrderSeat = "vko_TranspOrderSeat";
inline constexpr const char* dfnTranspOrderService = "vko_TranspOrderService";
inline constexpr const char* dfnTranspOrderReservation = "vko_TranspOrderReservation";
inline constexpr const char* dfnTranspOrderAttachmentFile = "vko_TranspOrderAttachmentFile";
inline constexpr const char* dfnTransferOrder = "vko_TransferOrder";
inline constexpr const char* dfnTransferOrderTourist = "vko_TransferOrderTourist";
inline constexpr const char* dfnTransferOrderAttachmentFile = "vko_TransferOrderAttachmentFile";
inline constexpr const char* dfnServiceOrder = "vko_ServiceOrder";
inline constexpr const char* dfnServiceOrderService = "vko_ServiceOrderService";
inline constexpr const char* dfnServiceOrderTourist = "vko_ServiceOrderTourist";
inline constexpr const char* dfnServiceOrderVoidedService = "vko_ServiceOrderVoidedService";
inline constexpr const char* dfnServiceOrderAttachmentFile = "vko_ServiceOrderAttachmentFile";
inline constexpr const char* dfnCustomOrder = "vko_CustomOrder";
inline constexpr const char* dfnCustomOrderTourist = "vko_CustomOrderTourist";
inline constexpr const char* dfnCustomOrderTariff = "vko_CustomOrderTariff";
inline constexpr const char* dfnCustomOrderAttachmentFile = "vko_CustomOrderAttachmentFile";
inline constexpr const char* dfnPerson = "vkc_Person";
inline constexpr const char* dfnContact = "vkc_Contact";
inline constexpr const char* dfnBaseDocument = "vko_BaseDocument";
inline constexpr const char* dfnBaseDocumentItem = "vko_BaseDocumentItem";
inline constexpr const char* dfnBaseDocumentItemExt = "vkc_BaseDocumentItemExt";
inline constexpr const char* dfnPayment = "vkc_Payment";
inline constexpr const char* dfnPaymentSchedule = "vkc_PaymentSchedule";
inline constexpr const char* dfnCustomerPenaltyCondition = "vko_CustomerPenaltyCondition";
inline constexpr const char* dfnSupplierInvoice = "vko_SupplierInvoice";
inline constexpr const char* dfnSupplierInvoiceItem = "vko_SupplierInvoiceItem";
inline constexpr const char* dfnSupplierPenaltyCondition = "vko_SupplierPenaltyCondition";
inline constexpr const char* dfnOrderExtStatusList = "vko_OrderExtStatusList";
inline constexpr const char* dfnBaseDocumentContact = "vkc_BaseDocumentContact";
inline constexpr const char* dfnETicket = "vko_ETicket";
inline constexpr const char* dfnEVoucher = "vko_EVoucher";

// ---- base getters --------------------------------------------------------------------------------
// The nested dataset of a dataset field (names without regard to case). A missing field raises
// the dataset's field-not-found error; a field that is no dataset field, or a nested dataset that
// is not a client dataset, raises EInvalidCast. A dataset field no dataset is bound to (a clone's)
// gets one of its own, freed with its master (or with the TvkoClone that owns the master).
TpulCustomClientDataSet* GetNestedDataSet(TDataSet& DataSet, const std::string& FieldName);
TpulCustomClientDataSet* GetNestedDataSetOfFrame(TpulCustomDataFrame* Frame, const std::string& FieldName);
// The data frame of the nested dataset (a frame dataset knows its frame); EInvalidCast otherwise.
TpulCustomDataFrame* GetNestedFrame(TpulCustomDataFrame* Frame, const std::string& FieldName);
// For a clone of any dataset of the tree: the root dataset of its source's frame tree.
TpulCustomClientDataSet* GetOrderBookDataSetOfClone(TpulCustomClientDataSet& Clone);
// The dataset of a frame as a client dataset (EInvalidCast for another class).
TpulCustomClientDataSet* FrameClientDataSet(TpulCustomDataFrame* Frame);
// Frees the nested datasets GetNestedDataSet made for the dataset (and theirs).
void ReleaseOwnedNestedDataSets(TDataSet* Master);

// ---- named getters -------------------------------------------------------------------------------
TpulCustomClientDataSet* GetOrderExtStatusListDataSet(TDataSet& Book);
TpulCustomClientDataSet* GetNonstandardServiceDataSet(TDataSet& Book);
TpulCustomClientDataSet* GetNonstandardServiceDataSetOfFrame(TpulCustomDataFrame* BookFrame);
// The name (in the current language) of the book's non-standard service Id among the rows of the
// services' frame; empty when there is none.
std::string NonstandardServiceName(TpulCustomDataFrame* Services, const Variant& Id);
TpulCustomClientDataSet* GetAllOrderDataSet(TDataSet& Book);
TpulCustomDataFrame* GetTouristFrame(TpulCustomDataFrame* BookFrame);
TpulCustomClientDataSet* GetTouristDataSet(TDataSet& Book);
TpulCustomClientDataSet* GetTouristDataSetOfFrame(TpulCustomDataFrame* BookFrame);
TpulCustomDataFrame* GetAbodeOrderFrame(TpulCustomDataFrame* BookFrame);
TpulCustomClientDataSet* GetAbodeOrderDataSet(TDataSet& Book);
TpulCustomClientDataSet* GetAbodeOrderDataSetOfFrame(TpulCustomDataFrame* BookFrame);
TpulCustomClientDataSet* GetAbodeOrderReservationDataSet(TDataSet& AbodeOrders);
TpulCustomClientDataSet* GetAbodeOrderRoomDataSet(TDataSet& AbodeOrders);
TpulCustomClientDataSet* GetAbodeOrderRoomDataSetOfFrame(TpulCustomDataFrame* AbodeOrderFrame);
TpulCustomClientDataSet* GetAbodeOrderRoomServiceDataSet(TDataSet& AbodeOrders);
TpulCustomClientDataSet* GetAbodeOrderRoomServiceDataSetOfFrame(TpulCustomDataFrame* AbodeOrderFrame);
TpulCustomClientDataSet* GetAbodeOrderPlaceDataSet(TDataSet& AbodeOrders);
TpulCustomClientDataSet* GetAbodeOrderPlaceDataSetOfFrame(TpulCustomDataFrame* AbodeOrderFrame);
TpulCustomClientDataSet* GetAbodeOrderTouristServiceDataSet(TDataSet& AbodeOrders);
TpulCustomClientDataSet* GetAbodeOrderTouristServiceDataSetOfFrame(TpulCustomDataFrame* AbodeOrderFrame);
TpulCustomDataFrame* GetTranspOrderFrame(TpulCustomDataFrame* BookFrame);
TpulCustomClientDataSet* GetTranspOrderDataSet(TDataSet& Book);
TpulCustomClientDataSet* GetTranspOrderDataSetOfFrame(TpulCustomDataFrame* BookFrame);
TpulCustomClientDataSet* GetTranspOrderSeatDataSet(TDataSet& TranspOrders);
TpulCustomClientDataSet* GetTranspOrderSeatDataSetOfFrame(TpulCustomDataFrame* TranspOrderFrame);
TpulCustomClientDataSet* GetTranspOrderServiceDataSet(TDataSet& TranspOrders);
TpulCustomDataFrame* GetTransferOrderFrame(TpulCustomDataFrame* BookFrame);
TpulCustomClientDataSet* GetTransferOrderDataSet(TDataSet& Book);
TpulCustomClientDataSet* GetTransferOrderDataSetOfFrame(TpulCustomDataFrame* BookFrame);
TpulCustomClientDataSet* GetTransferOrderTouristDataSet(TDataSet& TransferOrders);
TpulCustomClientDataSet* GetTransferOrderTouristDataSetOfFrame(TpulCustomDataFrame* TransferOrderFrame);
TpulCustomDataFrame* GetServiceOrderFrame(TpulCustomDataFrame* BookFrame);
TpulCustomClientDataSet* GetServiceOrderDataSet(TDataSet& Book);
TpulCustomClientDataSet* GetServiceOrderDataSetOfFrame(TpulCustomDataFrame* BookFrame);
TpulCustomClientDataSet* GetServiceOrderServiceDataSet(TDataSet& ServiceOrders);
TpulCustomClientDataSet* GetServiceOrderServiceDataSetOfFrame(TpulCustomDataFrame* ServiceOrderFrame);
TpulCustomClientDataSet* GetServiceOrderTouristDataSet(TDataSet& ServiceOrders);
TpulCustomClientDataSet* GetServiceOrderTouristDataSetOfFrame(TpulCustomDataFrame* ServiceOrderFrame);
TpulCustomClientDataSet* GetServiceOrderVoidedServiceDataSet(TDataSet& ServiceOrders);
TpulCustomClientDataSet* GetServiceOrderVoidedServiceDataSetOfFrame(TpulCustomDataFrame* ServiceOrderFrame);
TpulCustomDataFrame* GetCustomOrderFrame(TpulCustomDataFrame* BookFrame);
TpulCustomClientDataSet* GetCustomOrderDataSet(TDataSet& Book);
TpulCustomClientDataSet* GetCustomOrderDataSetOfFrame(TpulCustomDataFrame* BookFrame);
TpulCustomClientDataSet* GetCustomOrderTouristDataSet(TDataSet& CustomOrders);
TpulCustomClientDataSet* GetCustomOrderTariffDataSet(TDataSet& CustomOrders);
TpulCustomDataFrame* GetBaseDocumentFrame(TpulCustomDataFrame* BookFrame);
TpulCustomClientDataSet* GetBaseDocumentDataSet(TDataSet& Book);
TpulCustomClientDataSet* GetBaseDocumentDataSetOfFrame(TpulCustomDataFrame* BookFrame);
TpulCustomClientDataSet* GetBaseDocumentItemDataSet(TDataSet& BaseDocuments);
TpulCustomClientDataSet* GetBaseDocumentItemExtDataSet(TDataSet& BaseDocuments);
TpulCustomClientDataSet* GetBaseDocumentItemExtDataSetOfFrame(TpulCustomDataFrame* BaseDocumentFrame);
TpulCustomDataFrame* GetSupplierInvoiceFrame(TpulCustomDataFrame* BookFrame);
TpulCustomClientDataSet* GetSupplierInvoiceDataSet(TDataSet& Book);
TpulCustomClientDataSet* GetSupplierInvoiceDataSetOfFrame(TpulCustomDataFrame* BookFrame);

// ---- getters over several datasets ----------------------------------------------------------------
// 101 abode ... 105 custom; nullptr for any other order type.
TpulCustomClientDataSet* GetOrderDataSetByType(TDataSet& Book, int32_t OrderType);
TpulCustomClientDataSet* GetOrderDataSetByTypeOfFrame(TpulCustomDataFrame* BookFrame, int32_t OrderType);
// The five order kinds' dataset field names and types in kind order (abode ... custom).
struct TvkoOrderKindDataSet {
  const char* FieldName;
  int32_t OrderType;
};
extern const TvkoOrderKindDataSet OrderKindDataSets[5];
void GetOrderDataSets(TDataSet& Book, TpulCustomClientDataSet*& Abode, TpulCustomClientDataSet*& Transp,
                      TpulCustomClientDataSet*& Transfer, TpulCustomClientDataSet*& Service,
                      TpulCustomClientDataSet*& Custom);
void GetAbodeOrderDetailDataSets(TDataSet& AbodeOrders, TpulCustomClientDataSet*& Rooms, TpulCustomClientDataSet*& Places,
                                 TpulCustomClientDataSet*& RoomServices, TpulCustomClientDataSet*& TouristServices,
                                 TpulCustomClientDataSet*& Packets);
void GetTranspOrderDetailDataSets(TDataSet& TranspOrders, TpulCustomClientDataSet*& Seats,
                                  TpulCustomClientDataSet*& Services);
void GetServiceOrderDetailDataSets(TDataSet& ServiceOrders, TpulCustomClientDataSet*& Services,
                                   TpulCustomClientDataSet*& Tourists, TpulCustomClientDataSet*& VoidedServices);

// The next free order number of the book: one more than the largest OrderNumber of its orders of
// all five kinds (custom orders included, so that numbers never repeat) and of its order summary;
// 1 for a book without orders. The caller's cursors do not move.
int32_t GetNextOrderNumber(TDataSet& Book);

// ---- clones -----------------------------------------------------------------------------------------
// A clone of a client dataset of the tree: its own cursor on the same data (at the source's
// current record), with the source's filter and order; nested datasets of its rows come on demand
// (GetNestedDataSet) and go with it. Never moves the source.
class TvkoClonePool;
class TvkoClone {
public:
  explicit TvkoClone(TpulCustomClientDataSet& Source);
  ~TvkoClone();
  TvkoClone(const TvkoClone&) = delete;
  TvkoClone& operator=(const TvkoClone&) = delete;
  TpulCustomClientDataSet& operator*() const { return *FDataSet; }
  TpulCustomClientDataSet* operator->() const { return FDataSet; }
  TpulCustomClientDataSet* get() const { return FDataSet; }

private:
  std::unique_ptr<TgarClientDataSet> FClone;
  TpulCustomClientDataSet* FDataSet;
  TpulCustomClientDataSet* FSource;
  TvkoClonePool* FPool;
  std::vector<std::string> FMasterPlaces;  // where the source's masters stood when the clone was made
};

// While a pool lives (made on this thread, innermost wins), a freed clone is kept and the next
// clone of the same source, with the same filter and order and its masters on the same records,
// is that one again, standing on the source's current record as a new clone would, with the
// nested datasets it has made so far.
// Work that makes the same clones for every order of a book makes each of them once:
//   TvkoClonePool Pool;
//   for (...each order...) { TvkoClone Orders(Source); ... }
class TvkoClonePool {
public:
  TvkoClonePool();
  ~TvkoClonePool();
  TvkoClonePool(const TvkoClonePool&) = delete;
  TvkoClonePool& operator=(const TvkoClonePool&) = delete;

private:
  friend class TvkoClone;
  struct TIdle {
    TpulCustomClientDataSet* Source;
    std::vector<std::string> MasterPlaces;
    std::unique_ptr<TgarClientDataSet> Clone;
  };
  std::unique_ptr<TgarClientDataSet> Take(TpulCustomClientDataSet& Source, const std::vector<std::string>& MasterPlaces);
  bool Keep(TpulCustomClientDataSet& Source, std::vector<std::string>& MasterPlaces, std::unique_ptr<TgarClientDataSet>& Clone);
  std::vector<TIdle> FIdle;
  TvkoClonePool* FOuter;
};

// ---- row questions ----------------------------------------------------------------------------------
// The field's value in the current row; false (and Null) when the dataset has no such field.
bool FindFieldValue(const TDataSet& DataSet, const std::string& FieldName, Variant& Value);
// The field's value, Null when the dataset has no such field.
Variant FieldValueOrNull(const TDataSet& DataSet, const std::string& FieldName);
// The field's value before this edit (its current one for a row inserted in this edit); Null when
// the dataset lacks the field.
Variant FieldOldValue(const TDataSet& DataSet, const std::string& FieldName);
// A field is changed in this edit: its value differs from the old one (multi-language values by
// their bytes); a field the dataset lacks never is.
bool IsFieldChanged(const TDataSet& DataSet, const std::string& FieldName);
bool IsAnyFieldChanged(const TDataSet& DataSet, std::initializer_list<const char*> FieldNames);
// Writes the value when the dataset has the field.
void SetFieldIfExists(TDataSet& DataSet, const std::string& FieldName, const Variant& Value);

enum TvkoUpdateStatus : uint8_t { usUnmodified, usModified, usInserted, usDeleted };
// The change-log status of the current row (a row being inserted is inserted).
TvkoUpdateStatus GetRecordUpdateStatus(TpulCustomClientDataSet& DataSet);
inline bool IsRecordInserted(TpulCustomClientDataSet& DataSet) { return GetRecordUpdateStatus(DataSet) == usInserted; }
// Whether the rows the dataset shows (the details of its master's current row) include rows
// inserted (AnyInserted) or deleted (AnyDeleted) in this edit.
bool DataSetShowsChanges(TpulCustomClientDataSet& DataSet, bool Inserted, bool Deleted);
// A row with the expression exists in the rows the dataset shows ("?" takes the values in order).
bool RowExists(TpulCustomClientDataSet& DataSet, const std::string& Expression, const std::vector<Variant>& Values = {});

// Calls Work for every row the dataset shows, first to last, and puts the dataset and the
// datasets nested in it back where they stood (their controls rest meanwhile). A dataset being
// edited is not moved: Work sees its current row only.
void ForEachRow(TpulCustomClientDataSet& DataSet, const std::function<void()>& Work);
// The same for a clone's rows (nothing to restore).
void ForEachCloneRow(TpulCustomClientDataSet& Clone, const std::function<void()>& Work);
