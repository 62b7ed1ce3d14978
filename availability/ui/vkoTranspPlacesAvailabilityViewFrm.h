// "Наличие мест перевозки": ready-made transport offers of a route for a departure date (and a
// return date for a round trip), searched in the server's offer cache for the session's customer,
// with the week's cheaper prices around them ("Показать": the price dynamics, whose chosen dates
// the view searches again).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "availability/ui/vkoTranspOfferPriceDynamicDlg.h"
#include "framework/desktop/bifExctvFrame.h"
#include "runtime/Variant.h"

class QCheckBox;
class QComboBox;
class QLabel;
class TvkoTranspCacheTableLoadBox;
class TvkcTouristTypesEditBox;

class TvkoTranspPlacesAvailabilityViewFrame : public TbifExecutiveFrame {
  Q_OBJECT
public:
  explicit TvkoTranspPlacesAvailabilityViewFrame(QWidget* Owner = nullptr);

  QComboBox *epTransporttypeid = nullptr, *epDeparturePointId = nullptr, *epArrivalPointId = nullptr;
  QCheckBox* eIsaround = nullptr;
  // The passengers ("Пассажиры"); the offer box searches for them.
  TvkcTouristTypesEditBox* vkcTouristTypesEditBox = nullptr;
  TvkoTranspCacheTableLoadBox* Cache = nullptr;
  QWidget* pCheaperOfferFound = nullptr;
  QLabel *lCheaperOfferFound = nullptr, *lOffersShow = nullptr;

  // The route's choices: transport types of the active trips, their departure towns, and the
  // arrival towns of the chosen departure.
  void FillTransportTypes();
  void FillDeparturePoints();
  void FillArrivalPoints();
  // Searches the offers of the route for the box's dates and passengers, then looks for the week's
  // cheapest price around them.
  void Search();
  // The week's cheapest price when it is below the offers' own (Null otherwise).
  Variant CheaperPrice() const { return FCheaperPrice; }
  // "Показать": the price dynamics of the chosen offer; with OK the view takes the chosen dates and
  // searches again, focusing the offer of the chosen price. True when it did.
  bool ShowPriceDynamics();
  // The dialog runs modally by default; tests answer it.
  std::function<int(TvkoTranspOfferPriceDynamicDialog&)> RunDialog;
  // The tourists of the chosen offer's outbound leg: tourist type and count.
  std::vector<std::pair<Variant, int32_t>> OfferTourists() const;

protected:
  // The touragency the searches are for (the session customer's).
  virtual Variant GetTouragencyId();

private:
  void SetCombo(QComboBox* Combo, const Variant& Id);
  bool FocusOffer(double Departure, const Variant& Cost, bool RoundTrip);
  Variant FCheaperPrice;
};

// The agency's page of the view: searches for a subagency that may not reserve in its owner's blocks
// name no touragency; the desktop keeps the page only once a route is chosen.
class TzepTranspPlacesAvailabilityViewFrame : public TvkoTranspPlacesAvailabilityViewFrame {
  Q_OBJECT
public:
  explicit TzepTranspPlacesAvailabilityViewFrame(QWidget* Owner = nullptr);
  uint8_t GetSystemButtons() override { return sbNewWindow | sbHide | sbClose; }
  // The clipboard buttons and the frame's own tool bar.
  uint16_t GetToolbarFlags() override { return 12; }
  bool KeepOnLeave() override;

protected:
  Variant GetTouragencyId() override;
};

// The view's desktop name makes the agency's page for a user of an agency.
void RegisterTranspPlacesAvailabilityView();
