/*
 * Finds the datasets nested in an order book, clones them so that they can be read without moving
 * the user's cursors, and answers questions about rows and their changes. The named getters go
 * through GetNestedDataSet, which prefers a bound dataset, then the field's own, then one made
 * here and kept in a shared list until its master goes. TvkoClone gives a private cursor and,
 * while a TvkoClonePool is active on the thread, offers its clone back for reuse. A clone's owned
 * nested datasets have to be released before it closes, which FreeClone does. ForEachRow walks the
 * original dataset itself and puts the positions back afterwards.
 */
#include "orders/model/vkoOrderBookDataSets.h"

#include <algorithm>

#include "engine/DSIntf.h"
#include "framework/garDBClient.h"
#include "engine/oxFieldTypes.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "clientdata/pulFieldText.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDataSetUtils.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

[[noreturn]] void InvalidCast() { throw EInvalidCast("Неверное приведение типа класса"); }

// Nested datasets made for dataset fields nobody bound a dataset to (a clone's), each owned here
// until its master goes.
struct TOwnedNested {
  // Master and FieldName together are the lookup key. Master is a plain pointer, so the entry has
  // to leave the list when that dataset is destroyed; the destroy listener sees to it.
  TDataSet* Master;
  std::string FieldName;
  std::unique_ptr<TgarClientDataSet> DataSet;
};
std::vector<TOwnedNested>& OwnedNested() {
  static std::vector<TOwnedNested> List;
  return List;
}
// Only the address matters: it is the key under which the destroy listener is added and removed.
const char OwnedNestedKey = 0;

// Builds a dataset on the field of an existing master and hands ownership to the list; the caller
// gets a plain pointer that is valid until the master is released. The master has to be a client
// dataset, otherwise EInvalidCast is thrown before anything is created.
TpulCustomClientDataSet* MakeOwnedNested(TDataSet& Master, TDataSetField& Field) {
  auto* Parent = dynamic_cast<TpulCustomClientDataSet*>(&Master);
  if (!Parent) InvalidCast();
  auto Nested = std::make_unique<TgarClientDataSet>();
  Nested->SetName(Field.FieldName());
  Nested->SetDataSetDataSet(Parent);
  Nested->SetDataSetFieldName(Field.FieldName());
  // Under a closed master the nested dataset stays closed too, so callers that read rows test
  // Active first.
  if (Master.Active()) Nested->Open();
  TpulCustomClientDataSet* Result = Nested.get();
  Master.AddDestroyListener(&OwnedNestedKey, [](TDataSet* Gone) { ReleaseOwnedNestedDataSets(Gone); });
  OwnedNested().push_back({&Master, Field.FieldName(), std::move(Nested)});
  return Result;
}

TpulCustomClientDataSet* NestedByName(TDataSet& DataSet, const char* Name) { return GetNestedDataSet(DataSet, Name); }

TpulCustomClientDataSet* FrameNested(TpulCustomDataFrame* Frame, const char* Name) {
  return GetNestedDataSetOfFrame(Frame, Name);
}

}  // namespace

// ---- base getters -----------------------------------------------------------------------------------

TpulCustomClientDataSet* GetNestedDataSet(TDataSet& DataSet, const std::string& FieldName) {
  // A dataset bound to the field (a frame's) is the nested dataset, also while either is closed.
  if (auto* Client = dynamic_cast<TpulCustomClientDataSet*>(&DataSet))
    if (const std::vector<TDataSet*>* Bound = Client->GetBoundDetailDataSets())
      for (TDataSet* Detail : *Bound)
        if (auto* D = dynamic_cast<TpulCustomClientDataSet*>(Detail); D && SameName(D->DataSetFieldName(), FieldName))
          return D;
  // Reached only when no bound detail matches. The field must be a dataset field; any other kind
  // ends in EInvalidCast.
  TField* Field = DataSet.FieldByName(FieldName);
  auto* DataSetField = dynamic_cast<TDataSetField*>(Field);
  if (!DataSetField) InvalidCast();
  TDataSet* Nested = DataSetField->NestedDataSet();
  if (!Nested) {
    // A second request for the same field gets the dataset made by the first, so callers share one
    // cursor on it.
    for (auto& Owned : OwnedNested())
      if (Owned.Master == &DataSet && SameName(Owned.FieldName, FieldName)) return Owned.DataSet.get();
    return MakeOwnedNested(DataSet, *DataSetField);
  }
  auto* Result = dynamic_cast<TpulCustomClientDataSet*>(Nested);
  if (!Result) InvalidCast();
  return Result;
}

// Frees everything made for Master, deepest level first: the recursive call clears what was made
// under the nested dataset before that dataset is closed. For a room dataset with places under it,
// the places go before the rooms. A master without entries just loses its listener.
void ReleaseOwnedNestedDataSets(TDataSet* Master) {
  auto& List = OwnedNested();
  for (;;) {
    auto It = std::find_if(List.begin(), List.end(), [&](const TOwnedNested& O) { return O.Master == Master; });
    if (It == List.end()) break;
    // The dataset is taken out of the list before the recursion, because the recursive call erases
    // entries of the same vector and would leave It dangling. For the same reason the search
    // starts afresh on each turn.
    std::unique_ptr<TgarClientDataSet> Nested = std::move(It->DataSet);
    List.erase(It);
    ReleaseOwnedNestedDataSets(Nested.get());
    Nested->RemoveDestroyListener(&OwnedNestedKey);
    // This also runs from a destroy listener, so an error while closing is swallowed and the
    // remaining entries are still released.
    try {
      Nested->Close();
    } catch (...) {
    }
  }
  if (Master) Master->RemoveDestroyListener(&OwnedNestedKey);
}

// Throws EInvalidCast for a null frame as well as for a dataset of another class, so the result
// can be dereferenced without a test.
TpulCustomClientDataSet* FrameClientDataSet(TpulCustomDataFrame* Frame) {
  if (!Frame) InvalidCast();
  auto* Result = dynamic_cast<TpulCustomClientDataSet*>(Frame->GetDataSet());
  if (!Result) InvalidCast();
  return Result;
}

TpulCustomClientDataSet* GetNestedDataSetOfFrame(TpulCustomDataFrame* Frame, const std::string& FieldName) {
  return GetNestedDataSet(*FrameClientDataSet(Frame), FieldName);
}

// Works only where the nested dataset belongs to a frame; one made by MakeOwnedNested is a plain
// TgarClientDataSet. Use the dataset getters for clones.
TpulCustomDataFrame* GetNestedFrame(TpulCustomDataFrame* Frame, const std::string& FieldName) {
  auto* FrameDataSet = dynamic_cast<TgarCustomFrameClientDataset*>(GetNestedDataSetOfFrame(Frame, FieldName));
  if (!FrameDataSet) InvalidCast();
  return FrameDataSet->DataFrame();
}

// Leads from a clone back to the book it was taken from. The recorded clone source comes first,
// then the clone dataset, and a dataset that is no clone stands for itself. If that source belongs
// to a frame, the root frame's dataset is the answer.
TpulCustomClientDataSet* GetOrderBookDataSetOfClone(TpulCustomClientDataSet& Clone) {
  TpulCustomClientDataSet* Source = Clone.CloneSource() ? Clone.CloneSource() : Clone.CloneDataSet();
  if (!Source) Source = &Clone;
  if (auto* FrameDataSet = dynamic_cast<TgarCustomFrameClientDataset*>(Source); FrameDataSet && FrameDataSet->DataFrame())
    return FrameClientDataSet(FrameDataSet->DataFrame()->GetRootFrame());
  // A tree without frames: the top of the source's master chain.
  TDataSet* Top = Source;
  while (Top->ParentDataSet()) Top = Top->ParentDataSet();
  auto* Result = dynamic_cast<TpulCustomClientDataSet*>(Top);
  if (!Result) InvalidCast();
  return Result;
}

// ---- named getters ------------------------------------------------------------------------------------

TpulCustomClientDataSet* GetOrderExtStatusListDataSet(TDataSet& Book) { return NestedByName(Book, "vko_orderextstatuslist"); }
TpulCustomClientDataSet* GetNonstandardServiceDataSet(TDataSet& Book) { return NestedByName(Book, dfnNonstandardService); }
TpulCustomClientDataSet* GetNonstandardServiceDataSetOfFrame(TpulCustomDataFrame* BookFrame) {
  return FrameNested(BookFrame, dfnNonstandardService);
}
// Gives the name in the current language. An absent frame, a closed dataset, an empty Id, an
// unknown Id or a missing name field all give an empty string, so the caller needs no checks of
// its own.
std::string NonstandardServiceName(TpulCustomDataFrame* Services, const Variant& Id) {
  TpulCustomClientDataSet* N = Services ? FrameClientDataSet(Services) : nullptr;
  if (!N || !N->Active() || Id.IsNull() || Id.IsEmpty()) return {};
  // Locate moves a cursor, so it runs on a clone and the service the user has selected stays
  // selected.
  TvkoClone C(*N);
  if (!C->Locate(BookField::Id, Id, 0)) return {};
  TField* Name = C->FindField(BookField::Name_multilanguage);
  return Name ? GetFieldTextIn(Name, VkcCurrentLanguage()) : std::string();
}
TpulCustomClientDataSet* GetAllOrderDataSet(TDataSet& Book) { return NestedByName(Book, dfnAllOrder); }
TpulCustomDataFrame* GetTouristFrame(TpulCustomDataFrame* BookFrame) { return GetNestedFrame(BookFrame, "vko_tourist"); }
TpulCustomClientDataSet* GetTouristDataSet(TDataSet& Book) { return NestedByName(Book, "vko_tourist"); }
TpulCustomClientDataSet* GetTouristDataSetOfFrame(TpulCustomDataFrame* BookFrame) { return FrameNested(BookFrame, "vko_tourist"); }
TpulCustomDataFrame* GetAbodeOrderFrame(TpulCustomDataFrame* BookFrame) { return GetNestedFrame(BookFrame, dfnAbodeOrder); }
TpulCustomClientDataSet* GetAbodeOrderDataSet(TDataSet& Book) { return NestedByName(Book, dfnAbodeOrder); }
TpulCustomClientDataSet* GetAbodeOrderDataSetOfFrame(TpulCustomDataFrame* BookFrame) { return FrameNested(BookFrame, dfnAbodeOrder); }
TpulCustomClientDataSet* GetAbodeOrderReservationDataSet(TDataSet& AbodeOrders) {
  return NestedByName(AbodeOrders, dfnAbodeOrderReservation);
}
TpulCustomClientDataSet* GetAbodeOrderRoomDataSet(TDataSet& AbodeOrders) { return NestedByName(AbodeOrders, dfnAbodeOrderRoom); }
TpulCustomClientDataSet* GetAbodeOrderRoomDataSetOfFrame(TpulCustomDataFrame* AbodeOrderFrame) {
  return FrameNested(AbodeOrderFrame, dfnAbodeOrderRoom);
}
// Room services hang under the room, not under the order, so the room dataset is resolved first.
// The rows seen are those of the room on which that dataset stands.
TpulCustomClientDataSet* GetAbodeOrderRoomServiceDataSet(TDataSet& AbodeOrders) {
  return NestedByName(*GetAbodeOrderRoomDataSet(AbodeOrders), dfnAbodeOrderRoomService);
}
TpulCustomClientDataSet* GetAbodeOrderRoomServiceDataSetOfFrame(TpulCustomDataFrame* AbodeOrderFrame) {
  return GetAbodeOrderRoomServiceDataSet(*FrameClientDataSet(AbodeOrderFrame));
}
TpulCustomClientDataSet* GetAbodeOrderPlaceDataSet(TDataSet& AbodeOrders) {
  return NestedByName(*GetAbodeOrderRoomDataSet(AbodeOrders), dfnAbodeOrderPlace);
}
TpulCustomClientDataSet* GetAbodeOrderPlaceDataSetOfFrame(TpulCustomDataFrame* AbodeOrderFrame) {
  return GetAbodeOrderPlaceDataSet(*FrameClientDataSet(AbodeOrderFrame));
}
// Three levels down: order, room, place, tourist service. Each level shows the details of the
// current row above it, so moving the room or place cursor changes what this dataset holds.
TpulCustomClientDataSet* GetAbodeOrderTouristServiceDataSet(TDataSet& AbodeOrders) {
  return NestedByName(*GetAbodeOrderPlaceDataSet(AbodeOrders), dfnAbodeOrderTouristService);
}
TpulCustomClientDataSet* GetAbodeOrderTouristServiceDataSetOfFrame(TpulCustomDataFrame* AbodeOrderFrame) {
  return GetAbodeOrderTouristServiceDataSet(*FrameClientDataSet(AbodeOrderFrame));
}
TpulCustomDataFrame* GetTranspOrderFrame(TpulCustomDataFrame* BookFrame) { return GetNestedFrame(BookFrame, dfnTranspOrder); }
TpulCustomClientDataSet* GetTranspOrderDataSet(TDataSet& Book) { return NestedByName(Book, dfnTranspOrder); }
TpulCustomClientDataSet* GetTranspOrderDataSetOfFrame(TpulCustomDataFrame* BookFrame) { return FrameNested(BookFrame, dfnTranspOrder); }
TpulCustomClientDataSet* GetTranspOrderSeatDataSet(TDataSet& TranspOrders) { return NestedByName(TranspOrders, dfnTranspOrderSeat); }
TpulCustomClientDataSet* GetTranspOrderSeatDataSetOfFrame(TpulCustomDataFrame* TranspOrderFrame) {
  return FrameNested(TranspOrderFrame, dfnTranspOrderSeat);
}
TpulCustomClientDataSet* GetTranspOrderServiceDataSet(TDataSet& TranspOrders) {
  return NestedByName(*GetTranspOrderSeatDataSet(TranspOrders), dfnTranspOrderService);
}
TpulCustomDataFrame* GetTransferOrderFrame(TpulCustomDataFrame* BookFrame) { return GetNestedFrame(BookFrame, dfnTransferOrder); }
TpulCustomClientDataSet* GetTransferOrderDataSet(TDataSet& Book) { return NestedByName(Book, dfnTransferOrder); }
TpulCustomClientDataSet* GetTransferOrderDataSetOfFrame(TpulCustomDataFrame* BookFrame) {
  return FrameNested(BookFrame, dfnTransferOrder);
}
TpulCustomClientDataSet* GetTransferOrderTouristDataSet(TDataSet& TransferOrders) {
  return NestedByName(TransferOrders, dfnTransferOrderTourist);
}
TpulCustomClientDataSet* GetTransferOrderTouristDataSetOfFrame(TpulCustomDataFrame* TransferOrderFrame) {
  return FrameNested(TransferOrderFrame, dfnTransferOrderTourist);
}
TpulCustomDataFrame* GetServiceOrderFrame(TpulCustomDataFrame* BookFrame) { return GetNestedFrame(BookFrame, dfnServiceOrder); }
TpulCustomClientDataSet* GetServiceOrderDataSet(TDataSet& Book) { return NestedByName(Book, dfnServiceOrder); }
TpulCustomClientDataSet* GetServiceOrderDataSetOfFrame(TpulCustomDataFrame* BookFrame) {
  return FrameNested(BookFrame, dfnServiceOrder);
}
TpulCustomClientDataSet* GetServiceOrderServiceDataSet(TDataSet& ServiceOrders) {
  return NestedByName(ServiceOrders, dfnServiceOrderService);
}
TpulCustomClientDataSet* GetServiceOrderServiceDataSetOfFrame(TpulCustomDataFrame* ServiceOrderFrame) {
  return FrameNested(ServiceOrderFrame, dfnServiceOrderService);
}
TpulCustomClientDataSet* GetServiceOrderTouristDataSet(TDataSet& ServiceOrders) {
  return NestedByName(ServiceOrders, dfnServiceOrderTourist);
}
TpulCustomClientDataSet* GetServiceOrderTouristDataSetOfFrame(TpulCustomDataFrame* ServiceOrderFrame) {
  return FrameNested(ServiceOrderFrame, dfnServiceOrderTourist);
}
// Voided services belong to a tourist of the order, so the path goes through the tourist dataset
// and not through the order's services.
TpulCustomClientDataSet* GetServiceOrderVoidedServiceDataSet(TDataSet& ServiceOrders) {
  return NestedByName(*GetServiceOrderTouristDataSet(ServiceOrders), dfnServiceOrderVoidedService);
}
TpulCustomClientDataSet* GetServiceOrderVoidedServiceDataSetOfFrame(TpulCustomDataFrame* ServiceOrderFrame) {
  return GetServiceOrderVoidedServiceDataSet(*FrameClientDataSet(ServiceOrderFrame));
}
TpulCustomDataFrame* GetCustomOrderFrame(TpulCustomDataFrame* BookFrame) { return GetNestedFrame(BookFrame, dfnCustomOrder); }
TpulCustomClientDataSet* GetCustomOrderDataSet(TDataSet& Book) { return NestedByName(Book, dfnCustomOrder); }
TpulCustomClientDataSet* GetCustomOrderDataSetOfFrame(TpulCustomDataFrame* BookFrame) { return FrameNested(BookFrame, dfnCustomOrder); }
TpulCustomClientDataSet* GetCustomOrderTouristDataSet(TDataSet& CustomOrders) {
  return NestedByName(CustomOrders, dfnCustomOrderTourist);
}
TpulCustomClientDataSet* GetCustomOrderTariffDataSet(TDataSet& CustomOrders) {
  return NestedByName(CustomOrders, dfnCustomOrderTariff);
}
TpulCustomDataFrame* GetBaseDocumentFrame(TpulCustomDataFrame* BookFrame) { return GetNestedFrame(BookFrame, dfnBaseDocument); }
TpulCustomClientDataSet* GetBaseDocumentDataSet(TDataSet& Book) { return NestedByName(Book, dfnBaseDocument); }
TpulCustomClientDataSet* GetBaseDocumentDataSetOfFrame(TpulCustomDataFrame* BookFrame) {
  return FrameNested(BookFrame, dfnBaseDocument);
}
TpulCustomClientDataSet* GetBaseDocumentItemDataSet(TDataSet& BaseDocuments) {
  return NestedByName(BaseDocuments, "vko_basedocumentitem");
}
// Two steps as well: the extension rows are nested in the document's items, not in the document.
TpulCustomClientDataSet* GetBaseDocumentItemExtDataSet(TDataSet& BaseDocuments) {
  return NestedByName(*GetBaseDocumentItemDataSet(BaseDocuments), "vkc_basedocumentitemext");
}
TpulCustomClientDataSet* GetBaseDocumentItemExtDataSetOfFrame(TpulCustomDataFrame* BaseDocumentFrame) {
  return GetBaseDocumentItemExtDataSet(*FrameClientDataSet(BaseDocumentFrame));
}
TpulCustomDataFrame* GetSupplierInvoiceFrame(TpulCustomDataFrame* BookFrame) {
  return GetNestedFrame(BookFrame, dfnSupplierInvoice);
}
TpulCustomClientDataSet* GetSupplierInvoiceDataSet(TDataSet& Book) { return NestedByName(Book, dfnSupplierInvoice); }
TpulCustomClientDataSet* GetSupplierInvoiceDataSetOfFrame(TpulCustomDataFrame* BookFrame) {
  // The frame's dataset when the supplier invoices have a frame of their own.
  if (auto* Frame = GetSupplierInvoiceFrame(BookFrame)) return FrameClientDataSet(Frame);
  return FrameNested(BookFrame, dfnSupplierInvoice);
}

// ---- several datasets -----------------------------------------------------------------------------------

const TvkoOrderKindDataSet OrderKindDataSets[5] = {
    {dfnAbodeOrder, 101}, {dfnTranspOrder, 102}, {dfnTransferOrder, 103}, {dfnServiceOrder, 104}, {dfnCustomOrder, 105}};

// Looks the type up in OrderKindDataSets: 103, for example, gives the transfer orders. A type
// outside 101 to 105 gives nullptr, which the caller has to test for.
TpulCustomClientDataSet* GetOrderDataSetByType(TDataSet& Book, int32_t OrderType) {
  for (const auto& K : OrderKindDataSets)
    if (K.OrderType == OrderType) return GetNestedDataSet(Book, K.FieldName);
  return nullptr;
}

TpulCustomClientDataSet* GetOrderDataSetByTypeOfFrame(TpulCustomDataFrame* BookFrame, int32_t OrderType) {
  return GetOrderDataSetByType(*FrameClientDataSet(BookFrame), OrderType);
}

void GetOrderDataSets(TDataSet& Book, TpulCustomClientDataSet*& Abode, TpulCustomClientDataSet*& Transp,
                      TpulCustomClientDataSet*& Transfer, TpulCustomClientDataSet*& Service,
                      TpulCustomClientDataSet*& Custom) {
  Abode = GetAbodeOrderDataSet(Book);
  Transp = GetTranspOrderDataSet(Book);
  Transfer = GetTransferOrderDataSet(Book);
  Service = GetServiceOrderDataSet(Book);
  Custom = GetCustomOrderDataSet(Book);
}

// Places and room services are both taken from Rooms, and tourist services and packets from
// Places, so all five results belong to one master chain and follow the same current rows. Rooms
// and Places must therefore be resolved before the others.
void GetAbodeOrderDetailDataSets(TDataSet& AbodeOrders, TpulCustomClientDataSet*& Rooms, TpulCustomClientDataSet*& Places,
                                 TpulCustomClientDataSet*& RoomServices, TpulCustomClientDataSet*& TouristServices,
                                 TpulCustomClientDataSet*& Packets) {
  Rooms = GetAbodeOrderRoomDataSet(AbodeOrders);
  Places = GetNestedDataSet(*Rooms, dfnAbodeOrderPlace);
  RoomServices = GetNestedDataSet(*Rooms, dfnAbodeOrderRoomService);
  TouristServices = GetNestedDataSet(*Places, dfnAbodeOrderTouristService);
  Packets = GetNestedDataSet(*Places, dfnAbodeOrderPacket);
}

void GetTranspOrderDetailDataSets(TDataSet& TranspOrders, TpulCustomClientDataSet*& Seats,
                                  TpulCustomClientDataSet*& Services) {
  Seats = GetTranspOrderSeatDataSet(TranspOrders);
  Services = GetNestedDataSet(*Seats, dfnTranspOrderService);
}

// Services and tourists are siblings under the order; only the voided services go one level
// deeper, under Tourists.
void GetServiceOrderDetailDataSets(TDataSet& ServiceOrders, TpulCustomClientDataSet*& Services,
                                   TpulCustomClientDataSet*& Tourists, TpulCustomClientDataSet*& VoidedServices) {
  Services = GetServiceOrderServiceDataSet(ServiceOrders);
  Tourists = GetServiceOrderTouristDataSet(ServiceOrders);
  VoidedServices = GetNestedDataSet(*Tourists, dfnServiceOrderVoidedService);
}

namespace {

// Reads by record number, counted from 1, so no cursor moves. A closed dataset leaves Max as it
// came in, and an empty number counts as 0.
int32_t MaxOrderNumberOf(TpulCustomClientDataSet& Orders, int32_t Max) {
  if (!Orders.Active()) return Max;
  for (int32_t I = 1; I <= Orders.RecordCount(); ++I)
    Max = std::max(Max, VarToIntOrZero(Orders.GetRecordValues(I, BookField::OrderNumber)));
  return Max;
}

}  // namespace

// Takes one more than the highest number found across the five order kinds. With abode orders 1
// and 4 and a service order 6 the answer is 7; a book without orders gives 1. Numbers freed below
// the maximum are not given out again.
int32_t GetNextOrderNumber(TDataSet& Book) {
  auto* BookDataSet = dynamic_cast<TpulCustomClientDataSet*>(&Book);
  if (!BookDataSet) InvalidCast();
  // The nested datasets are asked of the clone, so they are separate from those the user's grids
  // are bound to and go when the clone is freed.
  TvkoClone Clone(*BookDataSet);
  int32_t Max = 0;
  for (const auto& K : OrderKindDataSets) Max = MaxOrderNumberOf(*GetNestedDataSet(*Clone, K.FieldName), Max);
  // The list of all orders is optional in the book, hence FindField. When it is there, its numbers
  // count too: a 9 in it raises the answer to 10 even if the five kinds stop at 6.
  if (Clone->FindField(dfnAllOrder)) Max = MaxOrderNumberOf(*GetAllOrderDataSet(*Clone), Max);
  return Max + 1;
}

// ---- clones ---------------------------------------------------------------------------------------------

namespace {

// Points to the innermost pool of this thread, or null when there is none; clones on other threads
// do not see it.
thread_local TvkoClonePool* ActiveClonePool = nullptr;

// Accepts an empty pointer. The nested datasets made for the clone go first, while their master is
// still open, and a failing Close does not stop the clone from being destroyed.
void FreeClone(std::unique_ptr<TgarClientDataSet>& Clone) {
  if (!Clone) return;
  ReleaseOwnedNestedDataSets(Clone.get());
  try {
    Clone->Close();
  } catch (...) {
  }
  Clone.reset();
}

// A kept clone shows what a new clone of the source would: the same filter and order.
bool ClonesAlike(TpulCustomClientDataSet& Clone, TpulCustomClientDataSet& Source) {
  // A clone left in edit or insert state, or given its own filter or order by its user, fails here
  // and is not reused.
  return Clone.Active() && Clone.State() == dsBrowse && Clone.Filtered() == Source.Filtered() &&
         Clone.Filter() == Source.Filter() && Clone.IndexFieldNames() == Source.IndexFieldNames();
}

// The records the source's masters stand on (a clone of a detail shows the details of those);
// false when a master is not browsing.
bool MasterPlaces(TpulCustomClientDataSet& Source, std::vector<std::string>& Places) {
  // Places runs from the nearest master up to the top one. An empty master adds an empty bookmark,
  // so the list keeps one entry per level and two lists can be compared directly. For a room
  // dataset it holds the order's bookmark and then the book's.
  Places.clear();
  for (TDataSet* Master = Source.ParentDataSet(); Master; Master = Master->ParentDataSet()) {
    if (!Master->Active() || Master->State() != dsBrowse) return false;
    Places.push_back(Master->IsEmpty() ? TBookmark() : Master->GetBookmark());
  }
  return true;
}

}  // namespace

// Gets a clone from the active pool if a suitable one is idle and otherwise makes a new one. If a
// master is being edited or is closed, its place cannot serve as a key, so FPool is cleared and
// this clone stays out of the pool at both ends of its life. Source has to outlive this object,
// because the destructor may pass it to Keep.
TvkoClone::TvkoClone(TpulCustomClientDataSet& Source) : FDataSet(nullptr), FSource(&Source), FPool(ActiveClonePool) {
  if (FPool && !MasterPlaces(Source, FMasterPlaces)) FPool = nullptr;
  if (FPool) FClone = FPool->Take(Source, FMasterPlaces);
  if (!FClone) {
    FClone = std::make_unique<TgarClientDataSet>();
    FClone->SetName(Source.Name().empty() ? std::string("Clone") : Source.Name() + "Clone");
    FClone->CloneCursor(&Source, false);
  }
  FDataSet = FClone.get();
}

// The pointer is compared with the active pool before it is used, so a pool that has ended, or one
// covered by an inner pool, is not called. If Keep declines, FClone is still owned here and is
// freed.
TvkoClone::~TvkoClone() {
  if (FPool && FPool == ActiveClonePool && FPool->Keep(*FSource, FMasterPlaces, FClone)) return;
  FreeClone(FClone);
}

// Pools nest: the new one covers the one before it and its destructor uncovers that one again.
// They must therefore end in the reverse order of their creation, as local objects do.
TvkoClonePool::TvkoClonePool() : FOuter(ActiveClonePool) { ActiveClonePool = this; }

TvkoClonePool::~TvkoClonePool() {
  ActiveClonePool = FOuter;
  // Clones still idle are freed with the pool. Their sources are not touched here.
  for (TIdle& Idle : FIdle) FreeClone(Idle.Clone);
}

// Returns an idle clone for the same source and the same master rows, or null if the caller has to
// make one. The clone leaves the idle list while in use, so two users never share one cursor.
std::unique_ptr<TgarClientDataSet> TvkoClonePool::Take(TpulCustomClientDataSet& Source,
                                                        const std::vector<std::string>& MasterPlaces) {
  for (auto It = FIdle.begin(); It != FIdle.end(); ++It) {
    if (It->Source != &Source || It->MasterPlaces != MasterPlaces) continue;
    std::unique_ptr<TgarClientDataSet> Clone = std::move(It->Clone);
    FIdle.erase(It);
    // The source may have been closed, or filtered or sorted differently, since the clone was
    // kept. Such a clone is freed, not adjusted.
    if (!Source.Active() || !ClonesAlike(*Clone, Source)) {
      FreeClone(Clone);
      return nullptr;
    }
    // The last user left the clone on some other row. It is moved to the source's current row, or
    // to the first row if the source is empty or the clone does not know that bookmark.
    const TBookmark Here = Source.IsEmpty() ? TBookmark() : Source.GetBookmark();
    if (!Here.empty() && Clone->BookmarkValid(Here)) Clone->GotoBookmark(Here);
    else Clone->First();
    return Clone;
  }
  return nullptr;
}

// Takes ownership only when it returns true; on false neither Clone nor MasterPlaces has been
// moved from. Entries with the same master places are left alone, so two clones of one source that
// were in use together can both be kept.
bool TvkoClonePool::Keep(TpulCustomClientDataSet& Source, std::vector<std::string>& MasterPlaces,
                         std::unique_ptr<TgarClientDataSet>& Clone) {
  if (!Clone || !Source.Active() || !ClonesAlike(*Clone, Source)) return false;
  // One kept clone per source: the one whose masters stood elsewhere would not be taken again.
  for (auto It = FIdle.begin(); It != FIdle.end(); ++It)
    if (It->Source == &Source && It->MasterPlaces != MasterPlaces) {
      FreeClone(It->Clone);
      FIdle.erase(It);
      break;
    }
  FIdle.push_back({&Source, std::move(MasterPlaces), std::move(Clone)});
  return true;
}

// ---- row questions --------------------------------------------------------------------------------------

bool FindFieldValue(const TDataSet& DataSet, const std::string& FieldName, Variant& Value) {
  TField* Field = DataSet.FindField(FieldName);
  if (!Field) {
    Value = Variant::Null();
    return false;
  }
  Value = Field->Value();
  return true;
}

Variant FieldValueOrNull(const TDataSet& DataSet, const std::string& FieldName) {
  Variant Value;
  FindFieldValue(DataSet, FieldName, Value);
  return Value;
}

// A row being inserted has no earlier state, so its current value is given instead; a comparison
// of old and new then shows no difference. A missing field gives Null.
Variant FieldOldValue(const TDataSet& DataSet, const std::string& FieldName) {
  TField* Field = DataSet.FindField(FieldName);
  if (!Field) return Variant::Null();
  if (DataSet.State() == dsInsert) return Field->Value();
  return Field->OldValue();
}

// A field the dataset does not have counts as unchanged, so one list of names can serve datasets
// with different fields.
bool IsFieldChanged(const TDataSet& DataSet, const std::string& FieldName) {
  TField* Field = DataSet.FindField(FieldName);
  return Field && IsFieldModified(Field);
}

bool IsAnyFieldChanged(const TDataSet& DataSet, std::initializer_list<const char*> FieldNames) {
  for (const char* Name : FieldNames)
    if (IsFieldChanged(DataSet, Name)) return true;
  return false;
}

void SetFieldIfExists(TDataSet& DataSet, const std::string& FieldName, const Variant& Value) {
  if (TField* Field = DataSet.FindField(FieldName)) Field->SetValue(Value);
}

// Reads the change state of the current row from the engine cursor's attribute bits. A row still
// being inserted is answered from the dataset's state before any cursor is touched. A closed or
// empty dataset, or a row that cannot be found, counts as unmodified.
TvkoUpdateStatus GetRecordUpdateStatus(TpulCustomClientDataSet& DataSet) {
  if (DataSet.State() == dsInsert) return usInserted;
  if (!DataSet.Active() || DataSet.IsEmpty() || !DataSet.DSCursor()) return usUnmodified;
  TBookmark Bookmark = DataSet.GetBookmark();
  if (Bookmark.empty()) return usUnmodified;
  uint8_t Attr = 0;
  IDSCursor* Cursor = DataSet.DSCursor();
  // A cursor already on the row is read where it stands: moving a master's cursor, even onto its
  // own row, sends the cursors of its nested rows back to their start (a place being edited could
  // no longer post, and a packet's saved confirmation read empty).
  TBookmark Here(Bookmark.size(), '\0');
  bool Found = false;
  if (Cursor->GetCurrentBookMark(Here.data()) == 0 && Here == Bookmark) {
    Found = Cursor->GetRecordAttribute(Attr) == 0;
  } else {
    // The cursor stood elsewhere and has now been moved behind the dataset's back, so the dataset
    // is told even when the move failed.
    Found = Cursor->MoveToBookMark(Bookmark.data()) == 0 && Cursor->GetRecordAttribute(Attr) == 0;
    DataSet.CursorPositionChanged();
  }
  if (!Found) return usUnmodified;
  // Several bits can be set at once, so the order decides: a new row that was edited later has
  // both the new and the modified bit and still reports usInserted, while a deleted row reports
  // usDeleted whatever else is set.
  if (Attr & dsRecDeleted) return usDeleted;
  if (Attr & dsRecNew) return usInserted;
  // dsDetUpd marks changes in nested rows, so an order whose own fields are untouched counts as
  // modified when one of its details has changed.
  if (Attr & (dsRecModified | dsDetUpd)) return usModified;
  return usUnmodified;
}

// Counts entries of the change index through a cursor of its own, so the dataset's position stays
// put. Inserted alone asks for dsRecNew, both flags for dsRecNew and dsRecDeleted together. A
// closed dataset, or one whose cursor cannot switch to the change index, gives false.
bool DataSetShowsChanges(TpulCustomClientDataSet& DataSet, bool Inserted, bool Deleted) {
  if (!DataSet.Active() || !DataSet.DSBase()) return false;
  std::shared_ptr<IDSCursor> Cursor;
  DataSet.CreateCursor(DataSet.DataSetField() != nullptr, Cursor);
  if (!Cursor || Cursor->UseIndexOrder(szCHANGEINDEX) != 0) return false;
  std::shared_ptr<IDSBase> Base;
  Cursor->GetProp(curpropDSBASE, &Base);
  if (!Base) return false;
  const uint8_t Kinds = uint8_t((Inserted ? dsRecNew : 0) | (Deleted ? dsRecDeleted : 0));
  Base->SetProp(dspropCHANGEINDEX_VIEW, Kinds);
  int32_t Count = 0;
  Cursor->GetRecordCount(Count);
  // The view is a property of the base, not of this cursor, so it is put back to 0; otherwise
  // later readers of the change index would stay limited to these kinds.
  Base->SetProp(dspropCHANGEINDEX_VIEW, 0);
  return Count > 0;
}

bool RowExists(TpulCustomClientDataSet& DataSet, const std::string& Expression, const std::vector<Variant>& Values) {
  if (!DataSet.Active() || DataSet.IsEmpty()) return false;
  return DataSet.ExpressionExists(Expression, Values, 0);
}

namespace {

struct TSavedPosition {
  TDataSet* DataSet;
  TBookmark Bookmark;
  // A walk of the caller's may stand before the first row or past the last: put back there, or
  // its loop never sees the end it stepped onto.
  bool Bof, Eof;
};

// Walks down the open nested datasets and records each master before its details, an order
// RestorePositions relies on. Each recorded dataset also has its controls disabled, so every entry
// needs exactly one EnableControls later.
void SavePositions(TDataSet* DataSet, std::vector<TSavedPosition>& List) {
  if (!DataSet->Active()) return;
  DataSet->DisableControls();
  List.push_back({DataSet, DataSet->IsEmpty() ? TBookmark() : DataSet->GetBookmark(), DataSet->Bof(), DataSet->Eof()});
  for (TDataSet* Nested : DataSet->NestedDataSets()) SavePositions(Nested, List);
}

// Goes through the list masters first, because moving a master sends its nested datasets back to
// their start and would undo a detail restored earlier. A dataset that is being edited, or whose
// saved row is gone, stays where it is.
void RestorePositions(std::vector<TSavedPosition>& List) {
  for (auto& P : List) {
    try {
      if (P.DataSet->Active() && P.DataSet->State() == dsBrowse && !P.Bookmark.empty() &&
          P.DataSet->BookmarkValid(P.Bookmark)) {
        P.DataSet->GotoBookmark(P.Bookmark);
        // On the last (first) row a step forwards (backwards) only raises the edge again.
        if (P.Eof) P.DataSet->Next();
        else if (P.Bof) P.DataSet->Prior();
      }
    } catch (...) {
    }
  }
  // Controls come back in reverse order, details before masters, and for every entry, including
  // those whose position could not be restored.
  for (auto It = List.rbegin(); It != List.rend(); ++It) It->DataSet->EnableControls();
}

}  // namespace

// Runs Work on each row of the dataset itself and then restores its position and those of its
// nested datasets, also when Work throws. Next goes on from wherever the cursor stands, so Work
// should leave it on the row it was given.
void ForEachRow(TpulCustomClientDataSet& DataSet, const std::function<void()>& Work) {
  if (!DataSet.Active() || DataSet.IsEmpty()) return;
  // Moving off a row in edit or insert state would post or cancel it. Work therefore runs once, on
  // that row alone, and the other rows are not visited.
  if (DataSet.State() != dsBrowse) {
    Work();
    return;
  }
  std::vector<TSavedPosition> Saved;
  SavePositions(&DataSet, Saved);
  try {
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) Work();
  } catch (...) {
    RestorePositions(Saved);
    throw;
  }
  RestorePositions(Saved);
}

// Neither saves the position nor disables controls, because a clone has its own cursor. Afterwards
// the clone stands at its end, so a caller that needs a certain row has to move there again.
void ForEachCloneRow(TpulCustomClientDataSet& Clone, const std::function<void()>& Work) {
  if (!Clone.Active()) return;
  for (Clone.First(); !Clone.Eof(); Clone.Next()) Work();
}
