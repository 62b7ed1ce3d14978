// The customer of an order book, as every editor of a book embeds it: the customer chooser plus the
// booking's customer-change rules (a touragency block booking forbids a change, a suspended
// touragency is refused, a private person needs the ordering organisation's work rule), the
// chosen customer's contract, and the customer's environment (its contract, price list, currency
// and exchange rule, loaded from the server) that every price request of the book takes.
//
// The host tells it about the book through IvkoCustomerRestrictions and hears of a changed customer
// through IvkoCustomerChangeHandler, both found up the parent chain; a host without them allows
// everything and hears nothing.
//
//   Box->SetDataSource(BookSource);
//   Box->Init(false, BookFrame, OnPersonChanged, OnCustomerEditing, &Loading, nullptr, false, false);
//   std::shared_ptr<IvkoEnvironment> Env = Box->GetEnvironment();
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "orders/customer/vkoCustomerEditBox.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderKinds.h"

class QCheckBox;
class QLineEdit;
class TgarCustomLookupComboBox;
class IvkoEnvironment;
class TpulCustomDataFrame;
class TvkoOrderBookTouragencyLoad;
class TvkoOrderBookCorporativeClientLoad;
class TvkoOrderBookPersonLoad;

inline constexpr const char* vkoBlockBookingCustomerChangeMessage =
    "Изменение покупателя запрещено. В заявке оформлена бронь из блока турагентства";
inline constexpr const char* vkoSuspendedTouragencyMessage = "Работа с данным турагентством временно приостановлена.";
inline constexpr const char* vkoClosedContractMessage = "Договор с покупателем закрыт или удален.";
inline constexpr const char* vkoNoPersonWorkRuleMessage =
    "Для организации, оформившей заявку, необходимо задать правило работы с частным клиентом";

// The corporate client drop-down lists a client whose contract in work has a known main
// organisation, and, to a user who may not see every organisation, only those of the user's own.
bool IsCorporativeClientOffered(const Variant& ClientRootOrgId, const Variant& UserRootOrgId, bool FullOrgList);

class TvkoOrderBookCustomerBox : public TvkoCustomerEditBox {
  Q_OBJECT
public:
  explicit TvkoOrderBookCustomerBox(QWidget* Parent = nullptr);
  ~TvkoOrderBookCustomerBox() override;

  QLabel *lTouragency, *lCorporativeClient, *lPerson, *lPersonalCardId;
  TgarDBLookupComboBox* ePersonId;
  QCheckBox* eIsTourist;
  // The chosen person's personal card and the customer's contract, read-only, through the items the
  // session's repository offers (erPersonalCardViewLookup, whose button shows the card;
  // erContractViewPatternLookup), else plain lookups.
  TgarCustomLookupComboBox* ePersonalCardId;
  QWidget* pnlPartnerView;
  QLabel *lContract, *lContractStatus, *lTouragencyNetworkId;
  TgarCustomLookupComboBox* eContractView;
  // Read-only: the contract's status, the agency's network.
  TgarCustomLookupComboBox *eContractStatus, *eTouragencyNetworkId;

  // The book's record; the person lookup edits its PersonId.
  void SetDataSource(TDataSource* Source) override;
  void SetViewMode(uint8_t Mode) override;
  void ArrangeControls() override;

  using TIntEvent = std::function<void(int32_t)>;
  using TEditingEvent = std::function<void(QObject* Sender, bool& CanEdit)>;
  void Init(bool DisplayOnly, TpulCustomDataFrame* Frame, TIntEvent OnPersonChanged, TEditingEvent OnCustomerEditing,
            bool* LoadingFlag, TIntEvent OnKindChanged, bool ForceEditable, bool IsTourist);

  // The environment of the chosen customer; the user's own when the box is hidden or the customer
  // is the user's own. A closed touragency contract is refused with a warning (silent abort).
  std::shared_ptr<IvkoEnvironment> GetEnvironment();
  void GetCustomerData(TvkoCustomerData& Data);
  TvkoCustomerInfo GetCustomerInfo() const;
  // Shows a customer (Lock: display mode, and a private person's other kinds disabled).
  void SetCustomerData(const TvkoCustomerInfo& Info, bool Lock);
  void SetCustomerKind(uint8_t Kind, bool IsTourist = false);
  // The buttons, mode and contract again from the record (after a move, a reload or a save).
  void RefreshKind();
  void SelectDefaultKind();
  bool IsPrivatePersonOnly() const;
  // Shows the last accepted customer again.
  void UpdateCustomerState();
  void SetTouristOptionHidden(bool Hidden);
  void SetReadOnly(bool ReadOnly);
  bool ReadOnly() const { return FReadOnly; }
  // Only the customer is locked (kinds and lookups): whether a private person travels stays the
  // user's, "Является туристом" following the kind.
  void SetCustomerReadOnly(bool ReadOnly);
  bool CustomerReadOnly() const { return FReadOnly || FCustomerReadOnly; }
  const TvkoCustomerInfo& LastAcceptedCustomer() const { return FLastAccepted; }
  // 0 none, 1 touragency, 2 corporate client, 3 private person.
  int LastKindButton() const { return FLastKindButton; }

  // The tourist row that stands for a private-person customer: the row being edited, else the
  // IsCustomer row (a new one only with Force), takes the person's names, passport, birthday and
  // contacts; it is deleted when the key record's Id is Null. Through the data frame when given.
  static void SetCustomerTouristFromPerson(TpulCustomDataFrame* TouristFrame, TDataSet& Tourists, TDataSet& KeyData,
                                           TDataSet& Person, TDataSet& Contact, bool Force);
  // The IsCustomer row no longer stands for the customer.
  static void ResetCustomerTourist(TpulCustomDataFrame* TouristFrame, TDataSet& Tourists);

  // Private persons created from the box; handed to the server when the host validates, applies
  // or cancels, and when the box goes.
  void AddFilterId(const Variant& Id);
  void ApplyCollectedIds();
  const std::vector<int32_t>& CollectedIds() const { return FCollectedIds; }
  // What ApplyCollectedIds hands the ids to; none: the tourism server's person ids call.
  std::function<void(const Variant& Ids)> OnSubmitPersonIds;

  // Kind button handlers (the buttons' clicks run them).
  void rbTouragencyClick();
  void rbCorporativeClientClick();
  void rbPersonClick();
  // The person lookup's search: the persons whose name contains Text (all when empty).
  void SearchPersons(const std::string& Text);
  // The chosen person's personal card is this one (its number as the host knows it).
  void ShowPersonalCard(const Variant& CardId, const std::string& Number);

  bool PrivatePersonOnly = false;
  bool ClearOtherKinds = false;
  Variant OrderBookOrgId = Variant::Null();

protected:
  void TouragencyChanged() override;
  void SubagencyChanged() override;
  void CorporativeClientChanged() override;
  void PersonChanged();
  void UpdatePersonCard();
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void LockCustomer(bool ReadOnly);
  bool Loading() const { return !FLoadingFlag || *FLoadingFlag; }
  bool FrameEditing() const;
  TDataSet* BookDataSet() const;
  void ClearCustomerField(const char* Field);
  bool CanChangeKind();
  void FocusLastKindButton();
  void DoCustomerChanged(QRadioButton* Sender);
  void NotifyCustomerChanged();
  void NotifyPersonChanged();
  void SetKindButtons(bool IsTourist, bool KeepTourist, bool PrivateOnly);
  void UpdateContractView();
  void ShowContract(const Variant& Id, const std::string& Text);
  bool IsAgencyEdition() const;
  // The agency user may act for its touragency network (a member with the right to its books).
  bool UserActsForNetwork() const;
  template <class I>
  I* HostInterface();
  void KindClick(QRadioButton* Button);

  TpulCustomDataFrame* FFrame = nullptr;
  bool* FLoadingFlag = nullptr;
  TIntEvent FOnPersonChanged, FOnKindChanged;
  TEditingEvent FOnCustomerEditing;
  bool FRestoring = false, FSetting = false, FNotifying = false, FTouristOptionHidden = false, FReadOnly = false,
       FCustomerReadOnly = false;
  bool FHoldClicks = false;
  std::shared_ptr<TvkoOrderBookTouragencyLoad> FTouragencyLoad;
  std::shared_ptr<TvkoOrderBookCorporativeClientLoad> FCorporativeClientLoad;
  std::shared_ptr<TvkoOrderBookPersonLoad> FPersonLoad;
  TvkoCustomerInfo FLastAccepted;
  int FLastKindButton = 0;
  Variant FPrevTouragency = Variant::Null(), FPrevSubagency = Variant::Null();
  std::vector<int32_t> FCollectedIds;
  TpulClientDataSet* FPersons;
  TDataSource* FPersonSource;
  // The customer's contract as eContractView names it (one record, or none).
  TpulClientDataSet* FContract;
  TDataSource* FContractSource;
  // The document statuses eContractStatus names.
  TpulClientDataSet* FStatuses;
  TDataSource* FStatusSource;
};
