// A hotel contract as its pages show it: the header on "Общее" and its quotas on "Квоты", one tab
// per quota. Read-only: the places that name a contract (a hotel order's quota) open it to show it.
#pragma once

#include <memory>

#include "framework/edit/garClientEdFrame.h"

class QLabel;
class QTabBar;
class QTabWidget;
class TDataSource;
class TgarDBCheckBox;
class TgarDBDateEdit;
class TgarDBLookupComboBox;
class TgarDBTextEdit;
class TpulClientDataSet;

class TvkoHotelContractEditFrame : public TgarClientEditFrame {
  Q_OBJECT
public:
  explicit TvkoHotelContractEditFrame(QWidget* Owner = nullptr);
  ~TvkoHotelContractEditFrame() override;

  QTabWidget* pcContract = nullptr;
  QWidget *tsCommon = nullptr, *tsQuots = nullptr;
  TgarDBTextEdit *eDocNumber = nullptr, *eHotelSetID = nullptr, *eName = nullptr;
  TgarDBDateEdit *eDocDate = nullptr, *eBeginDate = nullptr, *eEndDate = nullptr;
  TgarDBLookupComboBox *eHotelID = nullptr, *eSupplierId = nullptr;
  // One tab per quota, the quota's code its caption and its id the tab's data.
  QTabBar* tcQuots = nullptr;
  QLabel* lEmptyQuots = nullptr;
  QWidget* pQuota = nullptr;
  TgarDBTextEdit *eQuotaShortName = nullptr, *eQuotaHotelSetId = nullptr, *eQuotaStopSale = nullptr;
  TgarDBDateEdit *eQuotaBeginDate = nullptr, *eQuotaEndDate = nullptr;
  TgarDBCheckBox* eQuotaByRequestAfterStopSale = nullptr;
  // The quotas of the contract shown (the nested rows of its record).
  TpulClientDataSet* Quotas() const { return FQuotas.get(); }

public slots:
  // The page "Квоты" with the quota's tab; False when the contract has no such quota.
  bool ShowQuota(int QuotaId);

private:
  void Opened();
  void QuotaTabChanged(int Index);
  std::unique_ptr<TpulClientDataSet> FQuotas;
  std::unique_ptr<TDataSource> FQuotaSource;
};
