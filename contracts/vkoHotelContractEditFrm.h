// A hotel contract as its pages show it: the header on "Общее" with the contract's users below it,
// and its quotas on "Квоты", one tab per quota. Read-only: the places that name a contract (a hotel
// order's quota) open it to show it.
#pragma once

#include <memory>

#include "framework/edit/garClientEdFrame.h"

class QLabel;
class QTabBar;
class QTabWidget;
class TDataSet;
class TDataSource;
class TgarChildClientDataFrame;
class TgarCustomClientDataFrame;
class TgarDataGrid;
class TgarDBCheckBox;
class TgarGridDBTableView;
class TgarDBDateEdit;
class TgarDBLookupComboBox;
class TgarDBTextEdit;
class TpulClientDataSet;
class TvkcAuthorBox;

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
  // The users who work with the contract from the hotel's or the supplier's side ("Пользователи"):
  // the user column's button shows the user and the users the contract may be given.
  QTabWidget* pcUsers = nullptr;
  QWidget* tsContractUsers = nullptr;
  TgarChildClientDataFrame* dfVkc_hotelcontractuser = nullptr;
  TgarDataGrid* dgReservation = nullptr;
  TgarGridDBTableView* gvHotelContractUser = nullptr;
  TvkcAuthorBox* vkcAuthorEditBox = nullptr;
  // The users list opened from the user column: the users of the contract's hotel and supplier.
  void SetupUsersView(TgarCustomClientDataFrame* View);
  // Whether the list offers a user: none while the contract has no hotel, nor one another row holds.
  void FilterContractUser(TDataSet* User, bool& Accept);

public slots:
  // The page "Квоты" with the quota's tab; False when the contract has no such quota.
  bool ShowQuota(int QuotaId);

private:
  void Opened();
  void QuotaTabChanged(int Index);
  std::unique_ptr<TpulClientDataSet> FQuotas;
  std::unique_ptr<TDataSource> FQuotaSource;
};
