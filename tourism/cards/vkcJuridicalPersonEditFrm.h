// The juridical person card: code, names, registration, tax identifiers, the type (internal or
// external), the outside owner's mark, and its bank accounts, of which at most one per currency
// is the default. A duplicate TIN and KPP warns while typing and refuses the save; currencies
// with accounts but no default one are asked about before the save.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/edit/garClientEdFrame.h"
#include "tourism/cards/vkcBankAccountRules.h"

class QLabel;
class TDataSet;
class TDataSource;
class QTabWidget;
class TgarChildClientDataFrame;
class TgarCustomEdit;
class TgarDBCheckBox;
class TgarDBImageComboBox;
class TgarDBLookupComboBox;
class TgarDBMultiLanguageEdit;
class TgarDBTextEdit;
class TgarDataGrid;
class TgarGridDBTableView;
class TvkcExternalOwnedControlRule;
class TvkcJuridicalPersonEditFrame;

// How an owning document (a partner) answers for itself: with Saved false on entry, whether it is
// saved, its key and a text naming it; with Saved true, it saves itself.
using TvkcJuridicalPersonOwnerEvent =
    std::function<void(TvkcJuridicalPersonEditFrame* Frame, bool& Saved, Variant& OwnerId, std::string& OwnerText)>;

class TvkcJuridicalPersonEditFrame : public TgarClientEditFrame {
  Q_OBJECT
public:
  explicit TvkcJuridicalPersonEditFrame(QWidget* Owner = nullptr);
  ~TvkcJuridicalPersonEditFrame() override;

  QTabWidget* pcMain;
  TgarDBTextEdit *eShortname, *eName, *eRegistryNumber, *eForInternationalPayments, *eComment, *eTin, *eKpp, *eOkpo,
      *eOgrn, *eEfrtaNumber;
  TgarDBLookupComboBox *eLegalFormId, *ePenaltyTaxScheme, *eTownId;
  TgarDBImageComboBox *eInternal, *eSimplifiedScheme;
  TgarDBMultiLanguageEdit* eJuridicalAddress;
  TgarDBCheckBox *eExternalOwned, *eInactive;
  QLabel* lPenaltyTaxScheme;
  TgarDataGrid* dgAccounts;
  TgarGridDBTableView* gvAccount;
  TgarChildClientDataFrame* dfVkc_bankaccount;
  // The current account's bank, and the button that opens its card (or finds or creates one).
  TgarDBLookupComboBox* eAccountBank;
  class TpulButton* bAccountBank;
  TvkcExternalOwnedControlRule& Rule() const { return *FRule; }
  // The owner callback of the bank cards this card opens (its own owner's, when it has one).
  std::function<void(TgarClientEditFrame* Frame, TgarCustomEdit* CheckBox, Variant& OwnerId, bool Bind,
                     const std::function<void(bool Keep)>& Reset)>
      OnBankOwner;
  // The print requisites: the latest record, edited as a new one (the stored ones are history).
  TgarChildClientDataFrame* dfVkc_printrequisites;
  class TvkcPrintRequisitesBox* PrintRequisitesBox;
  class TpulButton* bRequisitesHistory;
  // The people who may sign for this juridical person (its owner's contact persons or employees).
  TDataSet* JPContacts() const;
  // Reads the people again (the owner's key and kind as the owner reports them now).
  void ReloadContacts();
  // "История реквизитов…": the history of the print requisites in a window of its own (not modal).
  class TvkcJuridicalPersonRequisitesHistoryForm* ShowPrintRequisitesHistory();
  // As a person's list drops down: an owner not yet saved (or a new juridical person) is saved
  // first, after a question, so that its people can be read.
  void ConfirmOwnerSaved();

  // Binds the card to its owning document (owner type 3 for a partner; 0 and no callbacks: none).
  // Destroyed, the card calls OnDestroyed.
  void Bind(int OwnerType, TvkcJuridicalPersonOwnerEvent OnOwner, std::function<void(TvkcJuridicalPersonEditFrame*)> OnDestroyed);
  int OwnerType() const { return FOwnerType; }
  // New records start with this type, and the type is fixed.
  void SetInternal(bool Value);
  // Whether the user may change the code of a stored juridical person.
  static bool IsEditingCodeLegalEntityBerin();
  // The current account, the default of its currency, takes the mark from the currency's other
  // default accounts (saved first; the current account stays in edit).
  void CorrectDefaultAccounts();
  // The current account's bank in its card; without a bank, the search of banks runs (its "new
  // bank" opens an empty bank card whose saved key becomes the account's bank).
  bool OpenAccountBank(bool Modal = false);
  // The warning of another juridical person with the typed TIN and KPP (nothing is blocked).
  void WarnDuplicateTinKpp();

private:
  void NewBankSaved(QObject* Sender, class TgarApplicationDocument* Document, const Variant& KeyValues, bool IsNew);
  void DataFrameOpened(TpulDataFrameState State);
  // The type changed (ByUser: the user chose another one, which clears what the type excludes).
  void InternalChanged(bool ByUser);
  void Validate();
  void SetUpAccounts();
  // The display name of another juridical person with that TIN and KPP ("" when none).
  std::string TwinTinKpp(const std::string& Tin, const std::string& Kpp);
  std::unique_ptr<TvkcExternalOwnedControlRule> FRule;
  bool FInternalDefault = true;
  bool FValidating = false;
  bool FCorrecting = false;
  int32_t FNewAccountKey = 0;
  int FOwnerType = 0;
  TvkcJuridicalPersonOwnerEvent FOnOwner;
  std::function<void(TvkcJuridicalPersonEditFrame*)> FOnDestroyed;
  std::vector<TvkcAccountRow> FAccountsBeforeEdit;
  void SetUpPrintRequisites();
  // A stored print requisites record about to be edited is copied first: the copy is edited.
  void CopyRequisitesBeforeEdit(TDataSet* Requisites);
  bool FCopyingRequisites = false;
  std::unique_ptr<class TgarClientDataSet> FContacts;
  std::unique_ptr<TDataSource> FContactsSource;
};
