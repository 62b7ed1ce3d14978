// The search of ready-made transport offers in the server's offer cache: an outbound flight, maybe
// a return flight, a price and the tourists it is for. A search is two server steps: the search
// call (316) answers a search description and a token, the provider vko_TranspCacheTable_Load
// reads the offers of that description. The chosen offer becomes the trips the seat reservation
// dialog books. "Поиск предложений" of the transport box shows it in TvkoTranspCacheTableDialog.
#pragma once

#include <QDialog>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "orders/transport/vkoTranspReservationDlg.h"
#include "runtime/Variant.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

// ---- pure rules -------------------------------------------------------------------------------------

// A minutes value as "%d ч %.2d мин" (empty for Null).
std::string TranspTravelTimeText(const Variant& Minutes);
// The carriers of an offer: the outbound one, and the return one after "," when it is another.
std::string TranspCarrierNamesText(const std::string& Outbound, const std::string& Return);
// The refusal of a passenger count ("" when accepted): more than 100 together is refused.
std::string TranspPassengerCountError(int32_t Adults, int32_t Children);
// The tourist ages the search is for: an adult is 30, children by their ages ("30,30,7").
std::string TranspTouristAgesText(int32_t Adults, const std::string& ChildAges, int32_t Children);

// What the host gives a search.
struct TvkoTranspCacheTableLoadParams {
  Variant TourId, TourPointId, TransportTypeId, DeparturePointId, ArrivalPointId, TourProductType, TouragencyId, SubagencyId,
      CorporativeClientId, CustomerOrgId, PriceListId, CurrencyId, ExchangeRuleId;
  // The seat class and the outbound ports (Null: any; the box's own search names none).
  Variant TransportClassId, DeparturePortId, ArrivalPortId;
  int32_t CustomerKind = 1;
  bool AcceptStopSaled = false;
  double BeginDate = 0, EndDate = 0;
};

// All inputs of a search, kept to skip a repeat.
struct TvkoTranspCacheSearch {
  TvkoTranspCacheTableLoadParams Params;
  bool IsRoundTrip = false;
  std::string TouristAges;
  Variant BaggageFilter;
  bool operator==(const TvkoTranspCacheSearch& O) const;
};

class TvkoTranspCacheTableLoadBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkoTranspCacheTableLoadBox(QWidget* Parent = nullptr);
  // Searches (nothing when the inputs equal the last search's and Force is false).
  void Search(const TvkoTranspCacheSearch& S, bool Force);
  void RepeatSearch() { Search(FLast, true); }
  void SetRoundTripMode(bool Value);
  bool RoundTripMode() const { return FRoundTrip; }
  // "Найти": the editors' checks, then the search with the host's parameters.
  void FindClick();
  // The chosen offer as the trips the reservation dialog books (Return empty for one way).
  bool GetSelectedOffer(TvkoTripRecord& Outbound, TvkoTripRecord& Return) const;
  bool HasSelectedOffer() const;
  // A field of the chosen offer (Null without one).
  Variant SelectedOfferValue(const char* Field) const;
  // The description the last search answered (the parameters of its price dynamics).
  const std::string& SearchParamsXml() const { return FSearchParamsXml; }
  bool IsActive() const { return dsTranspCacheTableLoad.Active(); }
  Variant GetMinCost() const;
  // 1 with baggage only, 0 without baggage only, else Null.
  Variant GetBaggageFilter() const;
  int SearchCount() const { return FSearches; }
  const std::string& SearchToken() const { return FToken; }
  int OfferCount() const;

  // The host's parameters (the transport box's order and book).
  std::function<TvkoTranspCacheTableLoadParams()> OnGetParams;

  QWidget* pParams = nullptr;
  QDateEdit *deDateFrom = nullptr, *deDateTill = nullptr;
  QSpinBox *seAdultQuantity = nullptr, *seChildQuantity = nullptr;
  QLineEdit* teChildAges = nullptr;
  QCheckBox *cbWithBaggageOnly = nullptr, *cbWithoutBaggageOnly = nullptr;
  QPushButton* bFind = nullptr;
  QTableWidget *gvOffer = nullptr, *gvTrip = nullptr, *gvBackTrip = nullptr;
  QTabWidget* pcTrips = nullptr;
  TpulClientDataSet dsTranspCacheTableLoad;

private:
  void FillOffers();
  void FillTrips();
  bool FRoundTrip = false;
  bool FHasLast = false;
  TvkoTranspCacheSearch FLast;
  std::string FToken, FSearchParamsXml;
  int FSearches = 0;
  std::vector<Variant> FOfferIds;  // by grid row
};

// "Поиск предложений": the search box over the order's route, "Выбрать" takes the chosen offer.
class TvkoTranspCacheTableDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoTranspCacheTableDialog(QWidget* Parent = nullptr);
  TvkoTranspCacheTableLoadBox* Box = nullptr;
  QPushButton *bChoose = nullptr, *bCancel = nullptr;
};

// Tests answer the load themselves (the provider's parameters by name, the packet back).
using TvkoTranspCacheTableHook = std::function<Variant(const std::vector<std::pair<std::string, Variant>>& Params)>;
TvkoTranspCacheTableHook& TranspCacheTableHook();
