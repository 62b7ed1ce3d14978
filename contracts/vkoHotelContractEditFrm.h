// A hotel contract as its pages show it: the header on "Общее" with the contract's users below it,
// and its quotas on "Квоты", one tab per quota. The places that name a contract (a hotel order's
// quota) open it to show it; of the contract only its users are changed here (with the right to
// change contracts), the header and the quotas are read-only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/Variant.h"

#include "framework/edit/garClientEdFrame.h"

class QLabel;
class QTabBar;
class QTabWidget;
class TDataSet;
class TDataSource;
class TgarChildClientDataFrame;
class TpulCustomDataFrame;
class TgarClientDataSet;
class TgarGridColumn;
class TgarCustomClientDataFrame;
class TgarDataGrid;
class TgarDBCheckBox;
class TgarGridDBTableView;
class TgarDBDateEdit;
class TgarDBLookupComboBox;
class TgarDBTextEdit;
class TpulClientDataSet;
class TvkcAuthorBox;
class TvkcDateFromTillBox;

class TvkoHotelContractEditFrame : public TgarClientEditFrame {
  Q_OBJECT
public:
  explicit TvkoHotelContractEditFrame(QWidget* Owner = nullptr);
  ~TvkoHotelContractEditFrame() override;

  QTabWidget* pcContract = nullptr;
  QWidget *tsCommon = nullptr, *tsQuots = nullptr;
  TgarDBTextEdit *eDocNumber = nullptr, *eHotelSetID = nullptr, *eName = nullptr;
  TgarDBDateEdit* eDocDate = nullptr;
  // The contract's period and the current quota's, each a date period box over its record.
  TvkcDateFromTillBox *vkcDateFromTillBox1 = nullptr, *vkcDateFromTillBoxQuota = nullptr;
  TgarDBLookupComboBox *eHotelID = nullptr, *eSupplierId = nullptr;
  // One tab per quota, the quota's code its caption and its id the tab's data.
  QTabBar* tcQuots = nullptr;
  QLabel* lEmptyQuots = nullptr;
  QWidget* pQuota = nullptr;
  TgarDBTextEdit *eQuotaShortName = nullptr, *eQuotaHotelSetId = nullptr, *eQuotaStopSale = nullptr;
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
  // "Контактная информация": the user's contact person, one of the contract's own contacts; its
  // button edits that contact, or adds one, on the supplier's card.
  TgarGridColumn* gcContactId = nullptr;
  // The users list opened from the user column: the users of the contract's hotel and supplier.
  void SetupUsersView(TgarCustomClientDataFrame* View);
  // Whether the list offers a user: none while the contract has no hotel, nor one another row holds.
  void FilterContractUser(TDataSet* User, bool& Accept);
  // The user rows may be added, changed and deleted: the session holds the right to change contracts
  // and, for a contract of another responsible employee, the employee's access rules let him change
  // that employee's contracts (asked again as each contract opens).
  bool UsersEditable() const { return FUsersEditable; }

  // The contract's own copy of the contact persons of its hotel and supplier (Id, Name_multilanguage,
  // PositionId), the contact column's list: rebuilt from the contract as it opens and kept in step with
  // the partners' contacts; never sent as a change of the contract.
  TpulClientDataSet* Contacts() const { return FContacts.get(); }
  TDataSource* dfVkc_contactDataSource() const { return FContactSource.get(); }
  // The contact persons of a hotel and a supplier as the server gives them (one, or all).
  TgarClientDataSet* cdsPartnerContact() const { return FPartnerContact.get(); }
  // The contact of the current user row was chosen by hand in this edit of the row: the server's
  // contact of the user does not replace it.
  bool ContactEditedByUser = false;
  // The contact's text: its name and, when it has one, its position in brackets ("" for none or one
  // the contract does not hold).
  std::string ContactText(const Variant& ContactId) const;
  // Keeps the contacts in step with the partners' (Kind 0 changed, 1 added, 2 deleted; ContactId
  // Null: all of them); a deleted contact is cleared in the user rows while the contract is edited.
  void SyncContacts(const Variant& Hotel, const Variant& Supplier, int Kind, const Variant& ContactId);
  // Sets Field to Null in every row of Frame that holds Value.
  static void ClearFieldValueInFrame(TpulCustomDataFrame* Frame, const char* FieldName, const Variant& Value);
  // The contact button: the supplier's card on its contacts page, a new contact for an empty cell
  // (put into the cell once the card is saved) or the cell's contact. A contract without a supplier
  // has no card to open here (the hotels' cards are not in this program).
  void EditContactOfParty(const Variant& Hotel, const Variant& Supplier);
  // How a user's own contact person is asked of the server (call 318; tests replace it).
  std::function<Variant(const std::string& UserGuid)> GetUserContact;
  // How the contact button edits a supplier's contact (tests replace it).
  std::function<bool(Variant& ContactId, const Variant& Supplier)> EditPartnerContact;

  // "Изменения договора": the stored changes of the quota shown (vkc_HotelContractChange_Load),
  // newest first, in the common change history view.
  TgarDataGrid* dgContractChanges = nullptr;
  TgarGridDBTableView* gvVkc_hotelcontractchanges = nullptr;
  TgarClientDataSet* cdsContractChangeLoad() const { return FChanges.get(); }

public slots:
  // The page "Квоты" with the quota's tab; False when the contract has no such quota.
  bool ShowQuota(int QuotaId);

private:
  void Opened();
  void QuotaTabChanged(int Index);
  void LoadContacts();
  void ContactChanged(const std::string& Tag, const Variant& Keys, uint8_t Kind);
  void ApplyUsersEditable();
  bool FMayChangeContracts = false;
  bool FUsersEditable = false;
  std::unique_ptr<TpulClientDataSet> FContacts;
  std::unique_ptr<TDataSource> FContactSource;
  std::unique_ptr<TgarClientDataSet> FPartnerContact;
  std::unique_ptr<TpulClientDataSet> FQuotas;
  std::unique_ptr<TDataSource> FQuotaSource;
  std::unique_ptr<TgarClientDataSet> FChanges;
  std::unique_ptr<TDataSource> FChangeSource;
  void LoadQuotaChanges();
};
