// The seat reservation dialog for a booking that starts a new order book (the transport places
// view's): beside the offers page ("Стоимость заказа >>") the page "Оформление заказа" holds the
// light order book editor with the route of the board, where the tour, tour point, buyer and
// tourists are given. The booking sends the editor's tour, point and tourists with the seats; the
// server makes the book, whose number the dialog then tells.
#pragma once

#include <string>
#include <vector>

#include <memory>

#include "availability/ui/vkoOrderBookCommonLightEditBx.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/transport/vkoTranspReservationDlg.h"
#include "runtime/Variant.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;
class TvkcTourPointLoadBox;

// What the board the trips were picked on was loaded for.
struct TvkoTranspRegistryParams {
  Variant TourId, TourPointId, TransportTypeId, DeparturePointId, ArrivalPointId, TourProductType, CustomerOrgId;
  bool RoundTrip = false;
};

class IvkoSaleTariffIdDataSetProvider;
class IvkcResourceLoadBoxInfo;

class TvkoTranspReservationRegistryDialog : public TvkoTranspReservationDialog, public IvkoCustomerChangeHandler {
  Q_OBJECT
public:
  explicit TvkoTranspReservationRegistryDialog(QWidget* Parent = nullptr);
  ~TvkoTranspReservationRegistryDialog() override;

  QTabWidget* pcMain;
  QWidget *tsOrderBookParams, *tsReservation;
  TvkoOrderBookCommonLightEditBox* vkoOrderBookCommonLightEditBox;
  QGroupBox* gbTransport;
  QComboBox *epTransporttypeid, *epDeparturePointId, *epArrivalPointId;
  QCheckBox* eIsaround;
  // The tours the editor offers: those of the loaded tour points (service type 2).
  TvkcTourPointLoadBox* vkcTourPointLoadBox;

  // After Load: the board's parameters fill the header (each given value read-only), the tour
  // point box loads the tours that may carry the trips, the period is the trips' days, and the
  // offers page is shown. Tours (when given) stand for the tour point box's own.
  void LoadRegistryParams(const TvkoTranspRegistryParams& Params);
  // The same from the board box that runs the dialog (its load parameters); refused ("Не
  // поддерживается интерфейс IvkcResourceLoadBoxInfo") without a box that tells them.
  void LoadRegistryParams(const IvkcResourceLoadBoxInfo* Manager);
  void LoadRegistryParams(const TvkoTranspRegistryParams& Params, std::vector<TvkoLightTour> Tours);
  // Run at the end of LoadRegistryParams (the agency's dialog fixes its buyer there).
  virtual void AfterParamsLoaded() {}
  // Whether a tour is offered: its product type (2 or 3 without the board's, else the board's; a
  // tour whose lookup gives none is taken), a tour point carrying the outbound trip (and, for a
  // round trip, one carrying both trips), and its period covering the travel days.
  bool TourFilter(const TvkoLightTour& Tour) const;
  // Whether a point of the tour is offered: an active tour point of it carrying the outbound trip.
  bool TourPointFilter(const Variant& TourId, const Variant& TourPointId) const;
  // The seats chosen outbound: the tourists the book gets (the editor's rows follow).
  int32_t RecomputeTouristCount();
  // The page change to "Стоимость заказа >>": a changed tour prices the offers again.
  void ReloadOffers();
  // Whom the offers are to be priced for: the buyer chosen on the header page (its ids, its
  // organisation and, where it has them, its pricing), else the customer they were read for.
  TvkoTranspCustomer HeaderCustomer();

  // A new buyer on the header page: the offers' quotas are checked for its organisation. A chosen
  // quota not on sale to it is refused ("Выбранные услуги по правилам продажи не доступны для
  // данного покупателя") and the customer box reads its state again; otherwise, when some quota of
  // the offers has no sale tariff for it, the offers are priced again on the next visit.
  void CustomerChanged(const TvkoCustomerInfo& Customer) override;
  // Whether the quota chosen in each direction (the first row with seats ordered) has a sale tariff
  // in the check's answer (a direction without a choice passes).
  bool CheckCustomerQuotas(IvkoSaleTariffIdDataSetProvider& Provider);
  // "Уточнить цены" needs the book's tour, "График платежей" its tour and tour point: the header
  // page shows the empty editor, focused.
  void BeforePrecisePrices() override;
  // The tourist count follows the seats chosen first.
  bool PrepareBooking(bool Validate) override;
  void BeforePaymentSchedule() override;
  bool ReloadPending = false;

  // "Необходимо заполнение дополнительных данных туристов" under the header page: shown, with the
  // tourists' profile column, while the current offer of a direction asks for the tourists'
  // additional data; a click opens the tourists' dialog for it.
  QWidget* pFooter;
  QLabel *iIcon, *lFooter;
  // The profile classes the current offers ask for (braced GUID texts, outbound first).
  std::vector<std::string> CurrentProfileClsids();
  // The tourists' profiles the editor asks for: those the current offers ask for, per tourist.
  void GetProfileList(TvkcTouristProfileListArray& List);
  void UpdateFooter();

  bool ValidateBooking() override;
  void GetBookHeader(Variant& TourId, Variant& TourPointId) override;
  std::shared_ptr<IvkoEnvironment> GetBookingEnvironment() override;
  void done(int Result) override;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // The promo actions are those of the header page's tour and buyer.
  void GetPromoFilterValues(TvkcPromoActionFilter& F) override;

private:
  void PageChanged(int Index);
  void RequireHeaderValues(bool TourPoint);
  Variant FRememberedTourProductType = Variant::Null();
  int32_t FLastTouristCount = 0;
  bool FLoaded = false;
  bool FRoundTrip = false;
  int FPage = 0;
};
