// The partner card: code, name, town and type (a carrier's transport code and ticket prefix), the
// supplier and buyer marks, the outside owner's mark, the partner groups it belongs to and its
// juridical persons (external ones only, none an outside system gave another partner); on the page
// "Контакты" the company's contact data and its contact persons. A juridical person of the list
// opens in its own card bound to the partner.
#pragma once

#include <memory>
#include <string>

#include "tourism/cards/vkcExternalOwnedRule.h"
#include "tourism/cards/vkcJuridicalPersonOwnerEditFrm.h"

class QPushButton;
class QTabWidget;
class TgarDBCheckBox;
class TgarDBLookupComboBox;
class TgarDBMultiLanguageEdit;
class TgarDBTextEdit;
class TgarDataGrid;
class TgarGridDBTableView;
class TpulButton;
class TvkcExternalOwnedControlRule;
class TvkcOrgContactInfoInplaceEditBox;
class TgarCustomEdit;

class TvkcPartnerEditFrame : public TvkcJuridicalPersonOwnerEditFrame {
  Q_OBJECT
public:
  explicit TvkcPartnerEditFrame(QWidget* Owner = nullptr);
  ~TvkcPartnerEditFrame() override;

  QTabWidget* pcMain;
  TgarDBTextEdit *eShortname, *eName, *eTranspCode, *eTicketPrefix;
  TgarDBLookupComboBox *eTownId, *eTypeId;
  TgarDBCheckBox *eIsServiceProvider, *eIsServiceConsumer, *eInactive, *eExternalOwned;
  TgarDBMultiLanguageEdit* eComment;
  TgarDataGrid *dgGroups, *dgJuridicalPersons, *dgContacts;
  TgarGridDBTableView *gvGroups, *gvJuridicalPersons, *gvContacts;
  TgarChildClientDataFrame *dfVkc_partnergroup, *dfVkc_partnerjuridicalperson, *dfVkc_companycontact, *dfVkc_partnercontact;
  // The page "Контакты": the company's contact record in the organisation contact box.
  TvkcOrgContactInfoInplaceEditBox* vkcOrgContactInfoBox;
  TgarCustomEdit *ePostAddress, *eContactComment;
  TgarDBTextEdit *ePhone, *eFax, *eEmail, *eWebsite;
  // Opens the card of the focused juridical person of the list.
  TpulButton* bOpenJuridicalPerson;
  // "Назначение групп партнеру": the partner's groups chosen in the group dialog (the card starts
  // editing first). A double click on the groups does the same.
  TpulButton* bSelectPartnerGroups;
  bool SelectPartnerGroups();
  // The contact person card over a new contact person or the focused one (the card starts editing
  // first); true when taken with OK.
  TpulButton *bNewContact, *bContactCard;
  bool EditContact(bool New);
  // The report-delivery settings of a supplier ("Настройка получателей для доставки списков
  // заезжающих и проживающих"): a link shown while a stored service provider is browsed or edited;
  // a click opens the delivery service's page for this supplier (nothing when the employee's
  // organisation has no delivery address).
  QPushButton* bReportDeliveryURL;
  std::string ReportDeliveryURL() const;
  void OpenReportDeliveryURL();
  TvkcExternalOwnedControlRule& Rule() const { return *FRule; }

  TgarChildClientDataFrame* GetJuridicalPersonLinkDataFrame() override { return dfVkc_partnerjuridicalperson; }
  // Whether the juridical person may be linked to this partner; a refusal is shown as a warning.
  bool AcceptJuridicalPerson(const Variant& JuridicalPersonId);
  // Whether the drop-down of a link row offers a juridical person: the row's own always; another
  // only when it is not the operator's own and the partner does not list it yet.
  bool IsJuridicalPersonOffered(const Variant& JuridicalPersonId, bool Internal, const Variant& RowValue);
  // The card of the focused juridical person, bound to this partner (Modal for tests' sake).
  bool OpenJuridicalPersonCard(bool Modal = false);
  // A juridical person chosen in a row's cell while the row is edited: refused (the cell shows the
  // row's value again), or written into the row, which is posted.
  void JuridicalPersonCellChanged(TgarCustomEdit* Cell);
  // A juridical person card opened from this partner (the list's button or a cell's) is bound to it:
  // the owner's answers, and an outside system's partner hears the card's external-owned box.
  void BindJuridicalPersonFrame(TvkcJuridicalPersonEditFrame* Card);
  // The answer to the juridical person cards: whether the partner is saved, its key and text.
  void ReportOwnerState(TvkcJuridicalPersonEditFrame* Frame, bool& Saved, Variant& OwnerId, std::string& OwnerText);
  // An outside system's partner hears from the juridical person cards opened from it: they register
  // and leave, a ticked external-owned box links the juridical person to the partner, and a saved
  // card whose link changed asks to save the partner. A box ticked while the partner itself is no
  // longer the outside system's is refused.
  void HandleExternalOwnerEvent(TgarClientEditFrame* ObjectFrame, TgarCustomEdit* CheckBox, Variant& OwnerId, bool Bind,
                                const std::function<void(bool Keep)>& Reset);
  // The link of a juridical person card's record to this partner, added when its box is ticked.
  void UpdateJuridicalPersonLink(TgarClientEditFrame* ObjectFrame, int Index, bool Bind);
  // The partner lets its outside owner go: unless it keeps it, the juridical person cards bound to
  // it no longer hand its owner to the bank cards they open.
  void DetachOwnedJuridicalPersons(bool Keep);
  // The juridical person cards bound to this partner (their frames; nullptr once closed).
  const TvkcObjectOfExternalOwnerList& OwnedObjects() const { return FOwnedObjects; }

private:
  TgarChildClientDataFrame* AddDetail(const char* Name, const char* Field, const char* Caption);
  void TypeChanged(bool ClearCodes);
  std::unique_ptr<TvkcExternalOwnedControlRule> FRule;
  TvkcObjectOfExternalOwnerList FOwnedObjects;
  bool FContactDeleted = false;
  bool FCellChanging = false, FAccepted = false;
  // Expires with the card: what it handed to longer-lived views checks it first.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The contact person a view's cell holds (ContactId: his key, or empty for a new one), edited on the
// contact person card through a partner card that is never shown; the partner is saved when the
// card is taken with OK. A new contact person's key is written into ContactId once the partner was
// saved with the added row. The external-owned box shows only when asked. True when saved.
bool EditPartnerContact(Variant& ContactId, const Variant& PartnerKey, bool ShowExternalOwned);
