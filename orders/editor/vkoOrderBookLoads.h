// What the order book editor loads for its book on demand and hands to its order boxes, price
// boxes and dialogs: the hotel sets of the book's hotel orders, the book's bank accounts and the
// tariffs the book uses. The tariff list follows every tariff chosen in the book (or in any other
// open editor, through the "ReloadTariff" broadcast); datasets that depend on it are registered
// with the editor and reopened when the list is read again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/garDBClient.h"
#include "orders/model/vkoOrderBookIntf.h"

class TvkoOrderBookFrameTree;

// {834CE109-A88C-4EE0-9F59-68384090B009} — datasets reopened after the book's tariffs reload.
class IvkoOrderBookDataSetRegistry : public virtual IInterface {
public:
  virtual void RegisterDataSet(TDataSet* DataSet) = 0;
  virtual void UnregisterDataSet(TDataSet* DataSet) = 0;
};

// Distinct non-zero tariff ids in the order they came; the capacity grows by 8 when it is reached.
class TvkoTariffIdList {
public:
  explicit TvkoTariffIdList(int32_t Capacity) : FCapacity(Capacity) {}
  // 0, an empty value and an id already listed are skipped.
  void AddUniqueId(const Variant& Id);
  int32_t Count() const { return int32_t(FIds.size()); }
  int32_t Capacity() const { return FCapacity; }
  const std::vector<int32_t>& Ids() const { return FIds; }

private:
  std::vector<int32_t> FIds;
  int32_t FCapacity;
};

class TvkoOrderBookLoads {
public:
  explicit TvkoOrderBookLoads(TvkoOrderBookFrameTree& Book);
  ~TvkoOrderBookLoads();
  TvkoOrderBookLoads(const TvkoOrderBookLoads&) = delete;
  TvkoOrderBookLoads& operator=(const TvkoOrderBookLoads&) = delete;

  // "vkc_HotelSet_LoadView" (Id, HotelId, HotelSetIdList), "vko_OrderBook_BankAccount_Load" and
  // "vko_OrderBook_TariffLoad" (OrderBookId, OrderBookIdArray[, TariffIdArray]).
  TgarClientDataSet dsHotelSetLoad, dsOrderBookBankAccountLoad, dsOrderBookTariffLoad;
  // "vko_OrderBook_TouragencyContactLoad": the contacts of the book's touragency by its network,
  // contract and subagency card.
  TgarClientDataSet dsTouragencyContactLoad;

  // Each opens its dataset when it is closed (given the book's parameters first) and returns it.
  TgarClientDataSet* GetOrderBookTariffDataSet();
  TgarClientDataSet* GetOrderBookBankAccountDataSet();
  // The touragency contacts of the three values: read again when any of them is given (closed
  // when none is).
  void LoadTouragencyContacts(const Variant& NetworkId, const Variant& ContractId, const Variant& SubagencyCardId);
  // The hotel sets of the book's hotel orders (the dataset is closed when that list changed).
  TgarClientDataSet* GetHotelSetDataSet();

  // The tariffs of the header and of every order, then the extra ids: the tariff dataset is read
  // again only when that list changed, and the registered datasets are reopened after it.
  void ReloadOrderBookTariffs(const std::vector<int32_t>& ExtraIds);
  // "ReloadTariff" (kind 1, the ids as a byte array) and "ReloadHotelSet" (the hotel id).
  void HandleAutoRefresh(const void* Sender, const std::string& Tag, Variant& Keys, uint8_t Kind);

  void RegisterDataSet(TDataSet* DataSet);
  void UnregisterDataSet(TDataSet* DataSet);
  void ReopenRegisteredDataSets();
  const std::vector<TDataSet*>& RegisteredDataSets() const { return FRegistered; }

  // What a dataset opened last was told about the local replica (True while the book is edited,
  // new or copied: then the lists always come from the server).
  static bool ReplicaProhibited(const TgarClientDataSet& DataSet) { return DataSet.ProhibitUseRepl(); }

private:
  void Connect(TgarClientDataSet& DataSet);
  void OpenWithReplicaRule(TgarClientDataSet& DataSet);
  void GiveBookParams(TgarClientDataSet& DataSet);
  TvkoOrderBookFrameTree& FBook;
  std::vector<TDataSet*> FRegistered;
};

// The tariff ids a book uses: header (commission, sub-agency commission, discount), then every
// order's tariffs table by table (hotel, transport, transfer, service: initial, nominal, sale,
// special commission, special discount; custom: sale, special commission, special discount), then
// the extra ids. Nothing (and False) while one of the five order tables is closed.
bool CollectOrderBookTariffIds(TDataSet& Book, const std::vector<int32_t>& ExtraIds, std::vector<int32_t>& Ids);
