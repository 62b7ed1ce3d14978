// "Условия аннуляции": what an annulment of the chosen seats would cost, by date, as the server
// computes it from the reservation request document, under an explanation of what the list means.
#pragma once

#include <QDialog>

#include <string>

#include "clientdata/pulDBClient.h"
#include "runtime/Variant.h"

class QLabel;
class QPushButton;
class TDataSource;
class TgarGridDBTableView;

struct TvkoAvoidConditionsParams {
  std::string RequestText;  // the ReservationData document
  Variant OrgId, EmployeeId, CorporativeClientContractId, PersonalCardId, PhysicalPersonId, TouragencyContractId,
      SubagencyCardId, CustomerType, FifthValue, PriceListId, CurrencyId, ExchangeRuleId;
  bool OnlyAddedOrder = false;
  bool SecondCall = false;  // the employee's call (343) in place of the organisation's (342)
  bool Preliminary = false;
};

class TvkoAvoidConditionsDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoAvoidConditionsDialog(QWidget* Parent = nullptr);
  ~TvkoAvoidConditionsDialog() override;
  // Asks the server and fills the list and the explanation; errors pass out.
  void LoadConditions(const TvkoAvoidConditionsParams& Params);

  TpulClientDataSet cdsAvoidConditions;
  QLabel* lCaption = nullptr;
  TgarGridDBTableView* dgAvoidConditions = nullptr;
  QPushButton* bOK = nullptr;

private:
  TDataSource* FSource = nullptr;
  Variant FCurrencyId;
};

// Shows the conditions modally; true when closed with "Закрыть".
bool ShowAvoidConditions(const TvkoAvoidConditionsParams& Params, QWidget* Parent = nullptr);
