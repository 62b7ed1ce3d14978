// "Динамика цен": the cheapest transport prices of the days around an offer of the transport places
// view's offer list, where the user picks other travel dates (an outbound trip, a return trip or a
// round trip) for the view to search again.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "availability/vkoTranspPriceDynamics.h"
#include "clientdata/pulDBClient.h"
#include "runtime/Variant.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TvkoTranspOfferPriceDynamicDialog : public QDialog {
  Q_OBJECT
public:
  // TravelTime turns minutes into the text the descriptions show.
  TvkoTranspOfferPriceDynamicDialog(QWidget* Owner, bool RoundTripWanted, bool OfferIsRoundTrip, const Variant& OfferOutbound,
                                    const Variant& OfferReturn, std::function<std::string(const Variant&)> TravelTime);

  QLabel *lThere = nullptr, *lBack = nullptr, *lTotalCost = nullptr;
  QPushButton *bOK = nullptr, *bCancel = nullptr;
  QTableWidget* dgTourists = nullptr;
  QTabWidget* pcTrips = nullptr;
  QWidget *tsOneWayTrips = nullptr, *tsRoudTrips = nullptr, *pnlThere = nullptr, *pnlBack = nullptr;
  // The one-way lists are cards, one column a day (date, "Выбрать", cost); the round trips a table.
  QTableWidget *gvTrips = nullptr, *gvBackTrips = nullptr, *gvRoudTrips = nullptr;
  TpulClientDataSet dsLoadDataSet;

  // The tourists the offer is for: tourist type and count.
  void SetTourists(const std::vector<std::pair<Variant, int32_t>>& Tourists);
  // Opens the prices of the search (its parameter document) and makes the start-up choice.
  void Load(const std::string& SearchParams);
  // The same from a packet already read.
  void LoadPacket(const Variant& Data);

  // The user ticks or unticks a trip (row of the list's data, in list order); a blocked trip is not
  // ticked (false).
  bool SelectTrip(TvkoDynamicsList List, int Row, bool Checked);
  bool IsTripBlocked(TvkoDynamicsList List, int Row) const;
  int TripCount(TvkoDynamicsList List) const;

  const TvkoPriceDynamicsSelection& Selection() const { return FSelection; }
  bool HasSelection() const { return FSelection.HasSelection(); }
  bool IsBothSelected() const { return FSelection.IsBothSelected(); }
  bool IsOnlyOutboundSelected() const { return FSelection.IsOnlyOutboundSelected(); }
  bool IsOnlyReturnSelected() const { return FSelection.IsOnlyReturnSelected(); }
  Currency GetTotalCost() const { return FSelection.GetTotalCost(); }
  // Today for the blocked trips (tests set it).
  double Today = 0;

private:
  struct TTrip {
    double Departure = 0, BackDeparture = 0;
    Variant Cost, MinCost;
    std::string Text, BackText;
  };
  std::vector<TTrip>& Trips(TvkoDynamicsList List) { return FTrips[static_cast<int>(List)]; }
  const std::vector<TTrip>& Trips(TvkoDynamicsList List) const { return FTrips[static_cast<int>(List)]; }
  void ReadTrips(TvkoDynamicsList List, const char* Nested);
  void ShowList(TvkoDynamicsList List);
  void RefreshSelection(unsigned Lists);
  void ChooseAtStart();
  std::string CostText(const Variant& Cost) const;
  QTableWidget* Grid(TvkoDynamicsList List) const;

  bool FRoundTripWanted, FOfferIsRoundTrip;
  double FOfferOutbound, FOfferReturn;
  std::function<std::string(const Variant&)> FTravelTime;
  TvkoPriceDynamicsSelection FSelection;
  std::vector<TTrip> FTrips[3];
  Variant FCurrencyId;
  bool FShowing = false;
};

// Tests answer the load themselves (the search parameters in, the packet back).
using TvkoPriceDynamicsLoadHook = std::function<Variant(const std::string& SearchParams)>;
TvkoPriceDynamicsLoadHook& PriceDynamicsLoadHook();
