// The extra services ordered together with a hotel booking: the accommodation services, additional
// services and transfers the server offers for one reservation request
// (vko_AbodeService_GetClientOffers), held in six in-memory datasets (lines and, per line, its
// tourist or room rows) whose "Ordered" marks are the user's choice, and what that choice becomes:
// the ServiceReservationList element of the request and the expected prices of the chosen lines.
//
//   TvkoAdditionalServicesLoad Load;            // the reference-book connection
//   Load.Load(Params);                          // asks the server, fills the datasets
//   ... the select dialog ticks lines and rows ...
//   Load.WriteServiceReservationList(ReservationList, "");
//   auto Prices = Load.CreateOrderPriceList();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "tourism/reference/vkcTouristProfile.h"

class TDataSet;
class TDataSource;
class TgarClientDataSet;
class TpulClientDataSet;
class TpulXMLNode;

// ---- expected prices ----------------------------------------------------------------------------

// The order kinds the costs name.
constexpr int32_t vkoTransferOrderType = 103, vkoServiceOrderType = 104;

struct TvkoCustomOrderCost {
  virtual ~TvkoCustomOrderCost() = default;
  int32_t OrderType = 0;
  Variant Price = Variant::Null();  // Null: no price
};

struct TvkoServiceOrderCost : TvkoCustomOrderCost {
  // The begin is kept as its day.
  TvkoServiceOrderCost(const Variant& ServiceId, const Variant& IsIndividual, const Variant& BeginDate);
  Variant ServiceId, BeginDate, IsIndividual;
  Variant MaxGroup = Variant::Null();  // the group size of a service sold per group
};

struct TvkoTransferOrderCost : TvkoCustomOrderCost {
  Variant TransferId, DepartureDateTime;
};

// Both prices have values and differ.
bool PriceDiffers(const TvkoCustomOrderCost& Cost, const Variant& Price);

class TvkoOrderPriceList {
public:
  Variant AbodeServicesPrice;  // unassigned until computed; Null: a chosen line has no price
  std::vector<std::unique_ptr<TvkoServiceOrderCost>> ServiceCosts;
  std::vector<std::unique_ptr<TvkoTransferOrderCost>> TransferCosts;

  void AddServiceCost(std::unique_ptr<TvkoServiceOrderCost> Cost) { ServiceCosts.push_back(std::move(Cost)); }
  void AddTransferCost(std::unique_ptr<TvkoTransferOrderCost> Cost) { TransferCosts.push_back(std::move(Cost)); }
  void Clear();
  // The first cost of the service on the day of Date (its time of day dropped); nullptr when none.
  TvkoServiceOrderCost* FindServiceCost(const Variant& ServiceId, const Variant& Date) const;
  TvkoTransferOrderCost* FindTransferCost(const Variant& TransferId, const Variant& DepartureDateTime) const;
  // A priced service sold per group (MaxGroup above 0) costs its price shared by the groups the
  // tourists make (DivideGroupPrice; no tourists make one group).
  void DivideGroupPrices(int32_t TouristCount);
};

// ---- the offers and the choice ------------------------------------------------------------------

// What the server is asked with (the customer environment's values, the order book's kind, the
// price calculation's currency and rule, the request's XML).
struct TvkoAdditionalServicesParams {
  std::string UserGuid;  // braced
  Variant EmployeeId, CorporativeClientContractId, PersonalCardId, PersonId, TouragencyContractId, SubagencyCardId,
      CustomerOrgId, CustomerKind, CurrencyId, ExchangeRuleId, PriceListId;
  std::string AbodeReservationXML;
  std::string Language;  // three letters
};

class TvkoAdditionalServicesLoad {
public:
  // What the service lookup tells of a service.
  struct TServiceInfo {
    bool IsIndividual = false;
    Variant ServiceMethod = Variant::Null();
  };
  using TServiceLookup = std::function<TServiceInfo(const Variant& ServiceId)>;
  // Connect gives the offers dataset its connection (none: the reference book's); Lookup reads a
  // service (none: the common service lookup). Agency: the agency edition, where offers without a
  // price are not listed.
  explicit TvkoAdditionalServicesLoad(std::function<void(TgarClientDataSet&)> Connect = {}, TServiceLookup Lookup = {},
                                      bool Agency = true);
  ~TvkoAdditionalServicesLoad();
  TvkoAdditionalServicesLoad(const TvkoAdditionalServicesLoad&) = delete;
  TvkoAdditionalServicesLoad& operator=(const TvkoAdditionalServicesLoad&) = delete;

  // Asks the server and fills the six datasets (the earlier choice is lost); from then on a refresh
  // of any of them reloads all six and is itself abandoned silently.
  void Load(const TvkoAdditionalServicesParams& Params);
  // Asks again with the same parameters; the choice is lost. A failed request keeps the datasets.
  void Reload();
  // Fills the datasets from an answer record (its AbodeService, AdditionalService and
  // TransferService nested lines, each with its rows).
  void Fill(TDataSet& Answer);
  // The six data sources of a dialog, bound in the order of the members below.
  void BindDataSources(TDataSource* AbodeServices, TDataSource* AbodeServicePlaces, TDataSource* AdditionalServices,
                       TDataSource* AdditionalServiceTourists, TDataSource* TransferServices,
                       TDataSource* TransferServiceTourists);

  // The price of the line's current record from its cost, group count and amount. Null operands
  // give a Null price.
  void CalcLinePrice(TDataSet& Line);
  // The price is computed before each line is posted (the select dialog's rule; a fresh load keeps
  // the prices the server gave).
  void InstallLinePriceRule();
  // The group count of a line sold per group after Chosen of its tourists were ticked
  // (ServiceGroupCount); left when its group size or its cost has no value.
  static void UpdateGroupCount(TDataSet& Line, int32_t Chosen);
  bool HasOrderedServices();
  // A load once made holds a choice for its callers.
  bool IsEmpty() const { return false; }
  // Appends ServiceReservationList to Parent when a line is chosen; raises "Неверное значение
  // параметра" for a chosen line whose key is not bytes.
  void WriteServiceReservationList(const TpulXMLNode& Parent, const std::string& Namespace);
  // The expected prices of the chosen lines; the caller owns them.
  std::unique_ptr<TvkoOrderPriceList> CreateOrderPriceList();
  // The tourist profile kinds the chosen additional services and transfers ask for, each once.
  void AddTouristProfileClsids(TProfileCLSIDArray& Clsids);
  // The first additional service line of the service takes the mark.
  void SetServiceOrdered(bool Ordered, const Variant& ServiceId);
  // Every transfer line of the transfer at that moment between those points and ports (a missing
  // id counts as 0) takes the mark.
  void SetTransferOrdered(bool Ordered, const Variant& TransferId, const Variant& DepartureDateTime,
                          const Variant& DeparturePointId, const Variant& DeparturePortId, const Variant& ArrivalPointId,
                          const Variant& ArrivalPortId);

  TpulClientDataSet& AbodeServices() { return *FAbode; }
  TpulClientDataSet& AbodeServicePlaces() { return *FAbodePlaces; }
  TpulClientDataSet& AdditionalServices() { return *FAdditional; }
  TpulClientDataSet& AdditionalServiceTourists() { return *FAdditionalTourists; }
  TpulClientDataSet& TransferServices() { return *FTransfers; }
  TpulClientDataSet& TransferServiceTourists() { return *FTransferTourists; }
  TgarClientDataSet& Offers() { return *FOffers; }

  TServiceInfo ServiceInfo(const Variant& ServiceId) const;

private:
  void FillAbode(TDataSet& Answer);
  void FillAdditional(TDataSet& Answer);
  void FillTransfers(TDataSet& Answer);
  void Rebind();
  std::unique_ptr<TgarClientDataSet> FOffers;
  std::unique_ptr<TpulClientDataSet> FAbode, FAbodePlaces, FAdditional, FAdditionalTourists, FTransfers, FTransferTourists;
  std::vector<TDataSource*> FSources;
  TServiceLookup FLookup;
  bool FAgency;
};
