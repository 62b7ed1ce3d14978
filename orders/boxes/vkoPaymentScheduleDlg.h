// The payment schedule of a reservation: by which dates which minimum share of its price must be
// paid so that the booking is not annulled automatically, as the server computes it from the
// reservation's data and the customer's work rules, with the amounts of the price.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "runtime/Variant.h"
#include "clientdata/pulDBClient.h"

class IvkoEnvironment;
class QLabel;
class QPushButton;
class TDataSource;
class TgarGridDBTableView;

struct TvkoPaymentScheduleParams {
  std::u16string ReservationDataXML;
  Variant TouragencyWorkRuleId, CorporativeClientWorkRuleId, PersonWorkRuleId, TouragencyContractId, Sum, CurrencyId;
  bool OnlyAddedOrder = false;
};

// The buyer's work rule by his kind: an agency's with its contract, a corporate client's, a private
// person's own where his personal card gives one (else the environment's). Nothing without a buyer.
void SetBuyerWorkRule(TvkoPaymentScheduleParams& Params, IvkoEnvironment* Buyer);

// The explanation above the schedule.
std::string PaymentScheduleCaption(bool OnlyAddedOrder, bool HasRows, bool HasSum);
// The amount of a row: "Цена не найдена" without a percentage or a price, else Sum × percent / 100
// in the currency with its short name.
std::string PaymentScheduleSumText(const Variant& Percent, const Variant& Sum, const Variant& CurrencyId);

class TvkoPaymentScheduleDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoPaymentScheduleDialog(QWidget* Parent = nullptr);
  ~TvkoPaymentScheduleDialog() override;
  // Reads the schedule for the values (errors pass out) and fills the explanation.
  void LoadPaymentSchedule(const TvkoPaymentScheduleParams& Params);

  TpulClientDataSet cdsPaymentSchedule;
  QLabel* lCaption = nullptr;
  TgarGridDBTableView* gvPaymentSchedule = nullptr;
  QPushButton* bOK = nullptr;

private:
  TvkoPaymentScheduleParams FParams;
  TDataSource* FSource;
};

// Shows the schedule modally; true when closed with "Закрыть".
bool ShowPaymentScheduleDialog(const TvkoPaymentScheduleParams& Params, QWidget* Parent = nullptr);

// How the schedule is read: by default the tour-operator reference-book module's provider
// vko_Reservation_GetPaymentSchedule; tests may answer with a packet themselves.
using TvkoPaymentScheduleHook = std::function<Variant(const TvkoPaymentScheduleParams& Params)>;
TvkoPaymentScheduleHook& PaymentScheduleHook();
