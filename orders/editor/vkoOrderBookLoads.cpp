/*
 * Gathers the ids used by an open order book and feeds them as parameters to the datasets that
 * load its tariffs, bank accounts, hotel sets and touragency contacts. The constructor names the
 * providers and creates the parameters; the getters later fill these, connect the dataset the way
 * the book's own is connected and open it if it is closed. A tariff reload collects ids from the
 * header and the order tables, passes them on as one list and, if that left the tariff dataset
 * closed, opens it and then the registered dependents. Setting parameters comes before the check
 * for an open dataset, because a changed value closes it.
 */
#include "orders/editor/vkoOrderBookLoads.h"

#include <algorithm>

#include "orders/model/vkoBookConnect.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBUtils.h"
#include "framework/garDataFrame.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protHotelContract.h"

namespace BookField = protOrderBook::Field;

// Linear search keeps the order of arrival. The capacity is a plain number and reserves nothing in
// the vector; it grows as soon as the count reaches it, so with a capacity of 3 the third id
// raises it to 11.
void TvkoTariffIdList::AddUniqueId(const Variant& Id) {
  const int32_t V = VarToIntOrZero(Id);
  if (V == 0 || std::find(FIds.begin(), FIds.end(), V) != FIds.end()) return;
  FIds.push_back(V);
  if (Count() >= FCapacity) FCapacity += 8;
}

namespace {

// Copying counts as editing here, as does a new book; any other state lets the lists use the
// replica.
bool Edited(TvkoOrderBookFrameTree& Book) {
  const TpulDataFrameState S = Book.BookFrame().State();
  return S == TpulDataFrameState::dsEdit || S == TpulDataFrameState::dsNew || S == TpulDataFrameState::dsCopy;
}

// Every row's values of the fields, read on a cursor of its own (the table does not move).
void AddCursorIds(TpulCustomClientDataSet& Orders, const std::string& Fields, TvkoTariffIdList& List) {
  const auto Names = SplitFieldNames(Fields);
  // One unknown field name drops the whole table, not just that column, so a caller may list only
  // fields the table really has.
  for (const std::string& N : Names)
    if (!Orders.FindField(N)) return;
  std::shared_ptr<IDSCursor> Cursor;
  Orders.CreateCursor(false, Cursor);
  Orders.ForEachCursorRecord(Cursor.get(), [&](IDSCursor* C) {
    try {
      Variant V;
      Orders.GetCursorFieldValues(C, Fields, false, nullptr, true, V);
      // With a single field the value comes back bare; with several it is an array in the order of
      // the names, hence the two ways of reading it.
      for (size_t I = 0; I < Names.size(); ++I) List.AddUniqueId(Names.size() == 1 ? V : V.GetElement(int32_t(I)));
    } catch (const std::exception&) {
      // An order whose values cannot be read contributes nothing.
    }
    return false;
  });
}

}  // namespace

bool CollectOrderBookTariffIds(TDataSet& Book, const std::vector<int32_t>& ExtraIds, std::vector<int32_t>& Ids) {
  // Cleared before the tables are checked, so a False result also leaves the caller with an empty
  // list.
  Ids.clear();
  TpulCustomClientDataSet *Abode = nullptr, *Transp = nullptr, *Transfer = nullptr, *Service = nullptr, *Custom = nullptr;
  GetOrderDataSets(Book, Abode, Transp, Transfer, Service, Custom);
  for (TpulCustomClientDataSet* D : {Abode, Transp, Transfer, Service, Custom})
    if (!D || !D->Active()) return false;
  const int32_t Orders =
      Abode->RecordCount() + Transp->RecordCount() + Transfer->RecordCount() + Service->RecordCount() + Custom->RecordCount();
  // Starting size only. Two orders give 23, while the header and two orders can supply at most 3 +
  // 2 * 5 = 13 ids before the extra ones.
  TvkoTariffIdList List(10 * Orders + 3);
  for (const char* F : {BookField::CommissionTariffId, BookField::SubagencyCommissionTariffId, BookField::DiscountTariffId})
    if (TField* Field = Book.FindField(F)) List.AddUniqueId(Field->Value());
  for (TpulCustomClientDataSet* D : {Abode, Transp, Transfer, Service})
    AddCursorIds(*D, "InitialTariffId;NominalTariffId;SaleTariffId;SpecCommissionTariffId;SpecDiscountTariffId", List);
  // Custom orders get their own shorter list, since a name missing from the table would make
  // AddCursorIds skip all of its rows.
  AddCursorIds(*Custom, "SaleTariffId;SpecCommissionTariffId;SpecDiscountTariffId", List);
  for (int32_t Id : ExtraIds) List.AddUniqueId(Variant(Id));
  Ids = List.Ids();
  return true;
}

TvkoOrderBookLoads::TvkoOrderBookLoads(TvkoOrderBookFrameTree& Book) : FBook(Book) {
  dsHotelSetLoad.SetProviderName(protHotelContract::vkc_HotelSet_LoadView.Name);
  dsHotelSetLoad.Params().CreateParam(ftInteger, BookField::Id, ptInput);
  dsHotelSetLoad.Params().CreateParam(ftInteger, BookField::HotelId, ptInput);
  dsHotelSetLoad.Params().CreateParam(ftBlob, "HotelSetIdList", ptInput);
  dsOrderBookBankAccountLoad.SetProviderName(protOrderBook::vko_OrderBook_BankAccount_Load.Name);
  dsOrderBookTariffLoad.SetProviderName(protOrderBook::vko_OrderBook_TariffLoad.Name);
  // Both datasets are keyed by the book, so GiveBookParams can fill either one through the same
  // two names.
  for (TgarClientDataSet* D : {&dsOrderBookBankAccountLoad, &dsOrderBookTariffLoad}) {
    D->Params().CreateParam(ftInteger, BookField::OrderBookId, ptInput);
    D->Params().CreateParam(ftBlob, "OrderBookIdArray", ptInput);
  }
  dsOrderBookTariffLoad.Params().CreateParam(ftBlob, "TariffIdArray", ptInput);
  dsTouragencyContactLoad.SetProviderName(protOrderBook::vko_OrderBook_TouragencyContactLoad.Name);
  for (const char* Name : {BookField::TouragencyNetworkId, BookField::TouragencyContractId, BookField::SubagencyCardId})
    dsTouragencyContactLoad.Params().CreateParam(ftInteger, Name, ptInput);
}

void TvkoOrderBookLoads::LoadTouragencyContacts(const Variant& NetworkId, const Variant& ContractId, const Variant& SubagencyCardId) {
  dsTouragencyContactLoad.Close();
  TParams& P = dsTouragencyContactLoad.Params();
  P.ParamByName(BookField::TouragencyNetworkId).SetValue(NetworkId);
  P.ParamByName(BookField::TouragencyContractId).SetValue(ContractId);
  P.ParamByName(BookField::SubagencyCardId).SetValue(SubagencyCardId);
  // The old contacts are closed and the new values stored before this test, so with three empty
  // values the dataset stays closed and no longer shows the previous touragency.
  if (VarIsEmptyValue(NetworkId) && VarIsEmptyValue(ContractId) && VarIsEmptyValue(SubagencyCardId)) return;
  Connect(dsTouragencyContactLoad);
  dsTouragencyContactLoad.Open();
}

TvkoOrderBookLoads::~TvkoOrderBookLoads() = default;

void TvkoOrderBookLoads::Connect(TgarClientDataSet& DataSet) {
  // The lists come from where the book comes from.
  ConnectLike(DataSet, *FBook.BookFrame().FrameDataSet());
}

void TvkoOrderBookLoads::OpenWithReplicaRule(TgarClientDataSet& DataSet) {
  // Must be set before Open to affect that read. The book's state is looked up at each opening, so
  // a dataset already open keeps the rule it was opened with.
  DataSet.SetProhibitUseRepl(Edited(FBook));
  Connect(DataSet);
  DataSet.Open();
}

void TvkoOrderBookLoads::GiveBookParams(TgarClientDataSet& DataSet) {
  TgarFrameClientDataset* Book = FBook.BookFrame().FrameDataSet();
  TParam* Id = Book->Params().FindParam("Id");
  TParam* Multi = Book->Params().FindParam("MultiId");
  // The values must follow the order of the names. A book without an Id parameter is sent as 0,
  // and one without MultiId as Null.
  ApplyDataSetParams(&DataSet, "OrderBookId;OrderBookIdArray",
                     VarArrayOf({Variant(Id ? VarToIntOrZero(Id->Value()) : 0), Multi ? Multi->Value() : Variant::Null()}));
}

TgarClientDataSet* TvkoOrderBookLoads::GetOrderBookTariffDataSet() {
  // An open dataset is returned as it is; the book's parameters are given only while it is closed.
  if (dsOrderBookTariffLoad.Active()) return &dsOrderBookTariffLoad;
  GiveBookParams(dsOrderBookTariffLoad);
  if (!dsOrderBookTariffLoad.Active()) OpenWithReplicaRule(dsOrderBookTariffLoad);
  return &dsOrderBookTariffLoad;
}

TgarClientDataSet* TvkoOrderBookLoads::GetOrderBookBankAccountDataSet() {
  if (dsOrderBookBankAccountLoad.Active()) return &dsOrderBookBankAccountLoad;
  GiveBookParams(dsOrderBookBankAccountLoad);
  if (!dsOrderBookBankAccountLoad.Active()) OpenWithReplicaRule(dsOrderBookBankAccountLoad);
  return &dsOrderBookBankAccountLoad;
}

TgarClientDataSet* TvkoOrderBookLoads::GetHotelSetDataSet() {
  // The sets of every hotel order, read on a cursor of its own (orders without a set add nothing).
  std::vector<int32_t> Ids;
  if (TpulCustomClientDataSet* Abode = GetOrderDataSetByTypeOfFrame(FBook.GetOrderBookDataFrame(), 101);
      Abode && Abode->Active() && Abode->FindField(BookField::HotelSetId)) {
    std::shared_ptr<IDSCursor> Cursor;
    Abode->CreateCursor(false, Cursor);
    Abode->ForEachCursorRecord(Cursor.get(), [&](IDSCursor* C) {
      Variant V;
      Abode->GetCursorFieldValues(C, BookField::HotelSetId, false, nullptr, true, V);
      // Duplicates are kept: two orders with set 7 put 7 in the list twice.
      if (!VarIsEmptyValue(V)) Ids.push_back(VarToIntOrZero(V));
      return false;
    });
  }
  const Variant Sets = Ids.empty() ? Variant::Null() : IntegerArrayToVarString(Ids);
  dsHotelSetLoad.SetParamValues("HotelSetIdList", Sets);
  if (!dsHotelSetLoad.Active()) OpenWithReplicaRule(dsHotelSetLoad);
  return &dsHotelSetLoad;
}

void TvkoOrderBookLoads::ReloadOrderBookTariffs(const std::vector<int32_t>& ExtraIds) {
  // Opens the dataset first if needed, so that finding it closed further down means the id list
  // has changed.
  GetOrderBookTariffDataSet();
  TDataSet* Book = FBook.BookFrame().GetDataSet();
  std::vector<int32_t> Ids;
  if (!Book || !Book->Active() || !CollectOrderBookTariffIds(*Book, ExtraIds, Ids)) return;
  // With no ids at all the previous list stays in the parameter and nothing is read again.
  if (!Ids.empty()) ApplyDataSetParams(&dsOrderBookTariffLoad, "TariffIdArray", IntegerArrayToVarString(Ids));
  if (!dsOrderBookTariffLoad.Active()) {
    OpenWithReplicaRule(dsOrderBookTariffLoad);
    // Dependents come last, when the new tariffs are already loaded.
    ReopenRegisteredDataSets();
  }
}

void TvkoOrderBookLoads::HandleAutoRefresh(const void*, const std::string& Tag, Variant& Keys, uint8_t Kind) {
  if (AnsiSameText(Tag, "ReloadTariff")) {
    // Other kinds are ignored for tariffs; the hotel set branch does not look at the kind.
    if (Kind != 1) return;
    std::vector<int32_t> Extra;
    // Empty keys still cause a reload check, with the book's own tariffs alone.
    if (!VarIsEmptyValue(Keys)) VarByteArrayToIntegerArray(Keys, Extra);
    ReloadOrderBookTariffs(Extra);
  } else if (AnsiSameText(Tag, "ReloadHotelSet")) {
    // The hotel goes in before the getter runs, so the getter's check sees a dataset closed by the
    // change and reads it with the new value.
    dsHotelSetLoad.SetParamValues("HotelId", Keys);
    GetHotelSetDataSet();
  }
}

// Holds bare pointers without owning them, so a dataset must be unregistered before it is
// destroyed. Null and repeated registrations are ignored.
void TvkoOrderBookLoads::RegisterDataSet(TDataSet* DataSet) {
  if (DataSet && std::find(FRegistered.begin(), FRegistered.end(), DataSet) == FRegistered.end())
    FRegistered.push_back(DataSet);
}

void TvkoOrderBookLoads::UnregisterDataSet(TDataSet* DataSet) {
  auto It = std::find(FRegistered.begin(), FRegistered.end(), DataSet);
  if (It != FRegistered.end()) FRegistered.erase(It);
}

void TvkoOrderBookLoads::ReopenRegisteredDataSets() {
  // A copy: an opening dataset may register or unregister others.
  const std::vector<TDataSet*> List = FRegistered;
  // Goes in order of registration and leaves datasets that are already open untouched, so a
  // dependent is refreshed only if it was closed beforehand.
  for (TDataSet* D : List)
    if (!D->Active()) D->Open();
}
