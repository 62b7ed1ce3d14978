// "Просмотр и оформление запроса наличия": the offers an operator collected for an availability
// request (one tour and tour point), reviewed before they go to the server. The dialog shows the
// tour, tour point and period of the offers, the customer box and the offers (each with a link that
// drops it); "Запросить наличие" asks the server for the offers' reservation lines, writes the
// reservation data and creates the request (call 344) for the chosen customer.
//
// The result tells the caller what happened: Null (closed without a request), 0 ("Отменить
// запрос": drop the picked offers) or the key of the new request.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "availability/vkoAvailabilityRequestOffers.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDataSource;
class TpulClientDataSet;
struct TprotCall;

inline constexpr char ChooseCustomerText[] = "Необходимо выбрать покупателя";
inline constexpr char OnArrivalPaymentCustomerText[] =
    "Бронирование номеров с оплатой на месте разрешено только для типа покупателя «Частный клиент»";

class TvkoAvailabilityRequestOfferListDialog : public QDialog, public IvkoCustomerRestrictions {
  Q_OBJECT
public:
  explicit TvkoAvailabilityRequestOfferListDialog(QWidget* Parent = nullptr);
  ~TvkoAvailabilityRequestOfferListDialog() override;

  QLineEdit* epTourId;
  QLineEdit* epTourpointid;
  QDateEdit* deDateFrom;
  QDateEdit* deDateTill;
  TvkoOrderBookCustomerBox* vkoOrderBookCustomerBox;
  QTableWidget* gvOffers;
  QPushButton* bOK;         // "Запросить наличие"
  QPushButton* bCancelAll;  // "Отменить запрос"
  QPushButton* bCancel;     // "Закрыть"

  // The dialog's offer rows ("Id", "OnArrivalPayment", "Description", "ReservationLine",
  // "DeleteHyperLink") and its one parameter row (tour, point, period, customer).
  TpulClientDataSet& OffersData() { return *FOffers; }
  TpulClientDataSet& ParamsData() { return *FParams; }

  // Shows the list: its tour, point and period read only, its customer, its offers.
  void Bind(TvkoAvailabilityRequestOfferDataList& List);
  void FillParams();
  void FillOffers();
  // The two documents of the list (empty without a list); the reservation data loads the offers'
  // reservation lines first.
  std::string BuildOfferListXML();
  std::string BuildReservationXML();
  void LoadReservationLines();
  // "Запросить наличие": the request for the chosen customer; refused without one.
  void SendRequest();
  // The link of an offer row: drops the offer and its row.
  void DeleteOfferRow(int Row);

  Variant Result = Variant();
  bool MayClose = false;

  // How the dialog reaches the server (tests put their own): the rows "OfferId" and "Line" of the
  // provider vko_Reservation_GetOfferReservationLine, and the tour operator's calls.
  std::function<Variant(const Variant& TourId, const std::string& OfferListXML, const Variant& TouristAgeArray)>
      ReadReservationLines;
  std::function<void(const TprotCall& Call, std::vector<Variant>& Args)> CallServer;
  // The arguments of call 344 for a customer's environment and the document.
  static std::vector<Variant> RequestArgs(IvkoEnvironment* Environment, const std::string& DocumentText);

  // The customer box's host: no block booking here; a customer other than a private person is
  // refused while an offer is paid on arrival.
  bool IsCustomerFixed() override { return false; }
  void CheckCustomerKind(uint8_t CustomerKind, bool& Allowed) override;

  void done(int Result) override;

protected:
  void keyPressEvent(QKeyEvent* Event) override;

private:
  void UpdateButtons();
  TvkoAvailabilityRequestOfferDataList* FList = nullptr;
  std::unique_ptr<TpulClientDataSet> FOffers, FParams;
  std::unique_ptr<TDataSource> FParamsSource;
  bool FCustomerLoading = false;
  bool FFilling = false;
};

// Shows the dialog over the list modally; the dialog's result (see above).
Variant ShowAvailabilityRequestOfferListDialog(TvkoAvailabilityRequestOfferDataList& List, QWidget* Parent = nullptr);
// Hands the dialog to the test instead of running it modally (tests drive it, then answer).
std::function<int(TvkoAvailabilityRequestOfferListDialog&)>& AvailabilityRequestDialogRunHook();
