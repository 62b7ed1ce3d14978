// "Отчет по счетам турагентства": one agency's invoices with what each side owes (the tour
// operator when more was paid than is due, the agency when less), and a last row with the agency's
// wallet: its credit-limit balance and the money left in it. The wallet figures come from call
// 302, read everywhere through ReadWalletFigures.
#pragma once

#include "framework/views/garClientVwFrame.h"

class QLabel;
#include <vector>

#include "protocol/protWalletFigures.h"
#include "runtime/Variant.h"

// The wallet's six figures as call 302 answers them now (none for no wallet).
TvkoWalletFigures ReadWalletFigures(const Variant& WalletId);
// A call of the order book module with its answer (the hook of the order boxes answers in tests).
struct TprotCall;
Variant CallOrderBookServer(const TprotCall& Call, std::vector<Variant>& Args);

class TvkoBaseDocumentIndebtednessListViewFrame : public TgarClientParamViewFrame {
  Q_OBJECT
public:
  explicit TvkoBaseDocumentIndebtednessListViewFrame(QWidget* Owner = nullptr);
  TgarCustomEdit *eTouragencyId, *eBeginDate, *eEndDate, *cbIncludePaid;
  QLabel* lTouragencyId;
  // The agency's actual-payment date (call 330; Null while unknown).
  Variant ActualPaymentDate() const { return FActualPaymentDate; }
  bool OpenData() override;
  std::string GetCaption() override { return "Отчет по счетам турагентства"; }

private:
  void AddWalletRow();
  void AgencyChanged();
  Variant FActualPaymentDate;
  bool FAddingWallet = false;
  Currency FWalletBalance;
};
