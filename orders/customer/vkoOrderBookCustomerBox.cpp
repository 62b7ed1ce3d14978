/*
 * Runs the order book's choice of customer: a touragency with an optional subagency, a corporate
 * client or a private person. The radio buttons go through KindClick, which asks the host, clears
 * the other kinds' fields and tells the callbacks; edits in the lookups arrive in the Changed
 * handlers and go on to NotifyCustomerChanged. FLastAccepted and the FPrev values are the state a
 * refused change returns to, while FRestoring, FSetting, FNotifying and FHoldClicks keep the box's
 * own writes from being taken for the user's. GetEnvironment turns the chosen customer into the
 * environment that its contract data come from. SetDataSource binds the fields, Init supplies
 * callbacks and view mode, and ArrangeControls places the controls by hand.
 */
#include "orders/customer/vkoOrderBookCustomerBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "clientdata/DB.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garCustomEdit.h"
#include "framework/garDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLinkedEdit.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garSharedRepository.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcPartnerContractLoadDm.h"
#include "tourism/common/vkcPersonIds.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "tourism/common/vkoCommonDm.h"
#include "tourism/common/vkoCustomerEnvironment.h"
#include "tourism/common/vkoEnvironment.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protVkcCommon.h"
#include "protocol/protVkcReference.h"
#include "runtime/pulRestore.h"

namespace BookField = protOrderBook::Field;
namespace LookupField = protVkcCommon::Field;

namespace {


QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Text) {
  auto* L = new QLabel(Text, Parent);
  L->setObjectName(Name);
  return L;
}

// A read-only editor of the item the session's repository offers under that name (its settings,
// buttons and their handlers), else a plain lookup; either way without a drop-down. Its records
// are the box's: List, keyed by Key, named by Text.
TgarCustomLookupComboBox* MakeItemView(QWidget* Parent, const char* Name, const char* Item, TDataSource* List,
                                       const char* Key, const char* Text) {
  // E stays null when the repository has no such item or when its editor is of another class; both
  // cases end in the plain lookup below.
  TgarCustomLookupComboBox* E = nullptr;
  if (TgarEditRepositoryItem* I = FindSharedRepositoryItem(Item)) {
    TgarCustomEdit* Made = I->Properties()->CreateEditor(Parent);
    E = dynamic_cast<TgarCustomLookupComboBox*>(Made);
    // The unusable editor was already created as a child of Parent, so it is destroyed here and
    // does not stay behind as a stray control.
    if (!E) delete Made;
  }
  if (!E) E = new TgarLookupComboBox(Parent);
  E->setObjectName(Name);
  if (auto* P = dynamic_cast<TgarLookupComboBoxProperties*>(E->Properties())) {
    P->SetListSource(List);
    P->SetKeyFieldNames(Key);
    P->SetListFieldNames(Text);
    P->SetListAutoRefresh(false);
    P->SetReadOnly(true);
    // Button 0 is taken to be the drop-down. The list may be empty, hence the test before it is
    // indexed.
    if (!P->Buttons().empty()) P->ButtonsForUpdate()[0].Visible = false;
    P->Changed();
  }
  return E;
}

// The environment's values for the customer record.
TvkoCustomerEnvironmentValues EnvironmentValues(IvkoEnvironment& E) {
  // The getters are read strictly here, without Safe, so one that raises ends the whole read. Init
  // and GetEnvironment catch that and go on with the record they had; GetCustomerData lets it
  // through to its caller.
  TvkoCustomerEnvironmentValues V;
  V.TouragencyId = E.GetTouragencyId();
  V.SubagencyId = E.GetSubagencyId();
  V.CorporativeClientId = E.GetCorporativeClientId();
  V.PhysicalPersonId = E.GetPhysicalPersonId();
  V.DiscountTariffId = E.GetDiscountTariffId();
  V.CurrencyId = E.GetCurrencyId();
  V.ExchangeRuleId = E.GetExchangeRuleId();
  return V;
}

// Values an environment may not know raise on a strict read; they count as none.
Variant Safe(const std::function<Variant()>& Read) {
  // An Empty variant is turned into Null, so callers get one form of "no value" whether the read
  // found nothing or raised.
  try {
    Variant V = Read();
    return V.IsEmpty() ? Variant::Null() : V;
  } catch (const std::exception&) {
    return Variant::Null();
  }
}

// The main organisation of a corporate client's contract in work (Null when it has none).
Variant CorporativeClientRootOrgId(const Variant& ClientId) {
  // The record filter of the corporate client lookup calls this for a single record at a time, so
  // the contract dataset is opened on first need and then stays open. An open that fails counts as
  // no organisation, because it happens inside Safe.
  TvkcCommonData* Vkc = vkcCommonData();
  if (!Vkc || VarIsEmptyValue(ClientId)) return Variant::Null();
  return Safe([&] {
    TgarClientDataSet& Load = Vkc->dsPartnerCorporativeClientLoad;
    if (!Load.Active()) Load.Open();
    Variant Root;
    return Load.LookupValues("Id", ClientId, "RootOrgId", 0, Root) ? Root : Variant::Null();
  });
}

// Names the statuses for the box's own list, which the constructor fills with 1, 2 and 3. Null or
// a value that is no number reads as 0 and gives an empty text.
const char* DocumentStatusText(const Variant& Status) {
  switch (VarToIntDef(Status, 0)) {
  case 1: return "Черновик";
  case 2: return "В работе";
  case 3: return "Закрыт";
  default: return "";
  }
}

}  // namespace

// The client's side is tested first, so a client without a main organisation is left out even for
// a user with the full list. Client 5 and user 7 gives false, or true with FullOrgList; client 5
// and a user with no organisation gives true.
bool IsCorporativeClientOffered(const Variant& ClientRootOrgId, const Variant& UserRootOrgId, bool FullOrgList) {
  if (VarIsEmptyValue(ClientRootOrgId)) return false;
  return FullOrgList || VarIsEmptyValue(UserRootOrgId) || VarSameValues(ClientRootOrgId, UserRootOrgId);
}

// The datasets and sources are made without an owner, so the destructor must delete them. The
// order of the body matters: the lists exist before the views that show them, and the controls
// exist before SetViewMode and rbClick arrange them.
TvkoOrderBookCustomerBox::TvkoOrderBookCustomerBox(QWidget* Parent)
    : TvkoCustomerEditBox(Parent),
      FPersons(new TpulClientDataSet),
      FPersonSource(new TDataSource),
      FContract(new TpulClientDataSet),
      FContractSource(new TDataSource),
      FStatuses(new TpulClientDataSet),
      FStatusSource(new TDataSource) {
  setObjectName("vkoOrderBookCustomerBox");
  // While the user's main organisation is known, an agency (a corporate client) whose contract in
  // work is of another main organisation is drawn in the foreign style in its drop-down.
  auto Foreign = [](bool Agency) {
    // Agency is captured by value because the returned function outlives the call that made it.
    // The user's organisation is read anew at each call, not remembered from construction.
    return [Agency](const TgarGridDBDataController* C, int Record) -> const TgarContentStyle* {
      TvkcEnvironment* Own = VkcEnvironment();
      const Variant OwnRoot = Own ? Safe([&] { return Own->GetRootOrgId(); }) : Variant::Null();
      // Leaving here also protects the PartnerContracts call below, which needs the common data to
      // exist. A null style means the record is drawn as usual.
      if (VarIsEmptyValue(OwnRoot) || !vkcCommonData()) return nullptr;
      const int32_t Id = VarToIntOrZero(C->GetRecordKey(Record));
      // Root starts empty and the lookups' results are not tested: a partner with no contract in
      // the asked status leaves it empty and so gets the usual style.
      Variant Root;
      TvkcPartnerContractLoadData& Contracts = vkcCommonData()->PartnerContracts();
      if (Agency) Contracts.GetTouragencyContractRootOrgId(Id, VkcStatusSet({2}), Root);
      else Contracts.GetCorporativeClientContractRootOrgId(Id, VkcStatusSet({2}), Root);
      return !VarIsEmptyValue(Root) && !VarSameValues(Root, OwnRoot) ? &GarForeignStyle() : nullptr;
    };
  };
  eTouragencyId->OnGetLookupStyle = Foreign(true);
  eCorporativeClientId->OnGetLookupStyle = Foreign(false);
  // Corporate clients are offered by their contract's main organisation.
  eCorporativeClientId->ListView()->DataController()->RecordFilter = [](TgarGridDBDataController* C, int Record) {
    TvkcEnvironment* Own = VkcEnvironment();
    const Variant OwnRoot = Own ? Safe([&] { return Own->GetRootOrgId(); }) : Variant::Null();
    // The flag is wrapped in a Variant so that it can go through Safe; an environment that cannot
    // answer counts as having no access to the full list.
    const bool FullList = Own && VarToBoolOrFalse(Safe([&] { return Variant(Own->CanAccessFullOrgList()); }));
    return IsCorporativeClientOffered(CorporativeClientRootOrgId(C->GetRecordKey(Record)), OwnRoot, FullList);
  };
  lTouragency = MakeLabel(gbPartner, "lTouragency", "Турагентство:");
  lCorporativeClient = MakeLabel(gbPartner, "lCorporativeClient", "Корпоративный клиент:");
  lPerson = MakeLabel(gbPartner, "lPerson", "Частный клиент:");
  // The person card opens from it (its key is the document's).
  ePersonId = new TgarDBLinkedLookupComboBox(gbPartner);
  ePersonId->setObjectName("ePersonId");
  eIsTourist = new QCheckBox("Является туристом", gbPartner);
  eIsTourist->setObjectName("eIsTourist");
  lPersonalCardId = MakeLabel(gbPartner, "lPersonalCardId", "Персональная карта клиента:");
  // The persons the lookup names and offers: the last search's, each with his personal card.
  FPersons->FieldDefs().Add("Id", ftInteger);
  FPersons->FieldDefs().Add("Name", ftString, 160);
  FPersons->FieldDefs().Add("PersonalCardId", ftInteger);
  FPersons->FieldDefs().Add("PersonalCardNumber", ftString, 20);
  // The dataset lives in memory and is open from here on, so Locate can be called on it before the
  // first search has brought any person.
  FPersons->CreateDataSet();
  FPersonSource->SetDataSet(FPersons);
  // This view is keyed by PersonalCardId, not by the person's Id: its edit value is a card's key,
  // and the card's number is found in the row of the person who holds it.
  ePersonalCardId = MakeItemView(gbPartner, "ePersonalCardId", "erPersonalCardViewLookup", FPersonSource, "PersonalCardId",
                                 "PersonalCardNumber");
  lPersonalCardId->hide();
  ePersonalCardId->hide();
  pnlPartnerView = new QWidget(this);
  pnlPartnerView->setObjectName("pnlPartnerView");
  lContract = MakeLabel(pnlPartnerView, "lContract", "Договор:");
  FContract->FieldDefs().Add("Id", ftInteger);
  FContract->FieldDefs().Add("ContractName", ftString, 255);
  FContract->CreateDataSet();
  FContractSource->SetDataSet(FContract);
  eContractView = MakeItemView(pnlPartnerView, "eContractView", "erContractViewPatternLookup", FContractSource, "Id", "ContractName");
  // The box names the contract only; the item's other button has nothing to show here.
  if (TgarEditProperties* P = eContractView->Properties(); P->Buttons().size() > 1) {
    // Button 0 was hidden by MakeItemView, so the loop starts at 1 and leaves the view without a
    // visible button.
    for (size_t I = 1; I < P->Buttons().size(); ++I) P->ButtonsForUpdate()[I].Visible = false;
    P->Changed();
  }
  lContractStatus = MakeLabel(pnlPartnerView, "lContractStatus", "Статус договора:");
  // The contract's status as the document status item names it, from the box's list of the statuses.
  FStatuses->FieldDefs().Add("Id", ftInteger);
  FStatuses->FieldDefs().Add("ShortName", ftString, 20);
  FStatuses->CreateDataSet();
  // One row is made for each status that DocumentStatusText can name, so the key 2 shows as "В
  // работе". A new status needs both a case there and a number here.
  for (int32_t Status : {1, 2, 3}) {
    FStatuses->Append();
    FStatuses->FieldByName("Id")->SetValue(Variant(Status));
    FStatuses->FieldByName("ShortName")->SetValue(Variant(std::string(DocumentStatusText(Variant(Status)))));
    FStatuses->Post();
  }
  FStatusSource->SetDataSet(FStatuses);
  eContractStatus = MakeItemView(pnlPartnerView, "eContractStatus", "erDocumentStatusLookup", FStatusSource, "Id", "ShortName");
  lTouragencyNetworkId = MakeLabel(pnlPartnerView, "lTouragencyNetworkId", "Сетевое турагенство:");
  // The agency's network: its code, from the operator's list of the networks.
  eTouragencyNetworkId = MakeItemView(pnlPartnerView, "eTouragencyNetworkId", "erTouragencyNetworkLookup",
                                      vkoCommonData() ? vkoCommonData()->cdsTouragencyNetworkLookup.DataSource() : nullptr, "Id",
                                      "ShortName");
  pnlPartnerView->hide();

  // The person is named as the repository's person item names him, from the box's own list.
  TgarLookupComboBoxProperties* P = ePersonId->GetProperties();
  // Assign comes before the other settings because it copies the item's properties over P; the
  // list source, key and name fields set below have to win.
  if (TgarEditRepositoryItem* Item = FindSharedRepositoryItem("erPersonEditLookup")) P->Assign(*Item->Properties());
  P->SetListSource(FPersonSource);
  P->SetKeyFieldNames(BookField::Id);
  P->SetListFieldNames(BookField::Name);
  P->SetImmediatePost(true);
  // One column of names: no header to name it.
  P->ListOptions().ShowHeader = false;
  // A person is found by search (the drop-down button stays hidden): button 1 searches.
  std::vector<TgarEditButton> Buttons = P->Buttons();
  // At most one of the item's buttons is kept, and hidden, so the search button appended behind it
  // gets index 1. The click handler and the Enter key in eventFilter both count on that index.
  if (Buttons.size() > 1) Buttons.resize(1);
  for (TgarEditButton& B : Buttons) B.Visible = false;
  TgarEditButton Search;
  Search.Kind = bkEllipsis;
  Search.Hint = "Найти частного клиента";
  Buttons.push_back(Search);
  P->SetButtons(Buttons);
  ePersonId->OnButtonClick = [this](TgarCustomEdit*, int Index) {
    if (Index != 1) return;
    Guarded([this] {
      // The search must fill the list before it is dropped down, otherwise the user would see the
      // previous search's persons.
      SearchPersons(ePersonId->EditingText());
      ePersonId->DropDown();
    });
  };
  ePersonId->OnEditValueChanged = [this](TgarCustomEdit*) { Guarded([this] { PersonChanged(); }); };
  ePersonId->InnerControl()->installEventFilter(this);
  // The filter sits on the inner controls because they are what receives focus and keys;
  // eventFilter compares the watched object with exactly these three.
  for (TgarCustomEdit* E : {static_cast<TgarCustomEdit*>(eTouragencyId), static_cast<TgarCustomEdit*>(eCorporativeClientId),
                            static_cast<TgarCustomEdit*>(ePersonId)})
    E->InnerControl()->installEventFilter(this);

  // The kind buttons run the book's rules (the plain box's handler runs inside them).
  for (QRadioButton* B : {rbTouragency, rbCorporativeClient, rbPerson}) disconnect(B, &QRadioButton::clicked, this, nullptr);
  // Qt emits clicked for a user's click but not for setChecked, so code that sets the buttons from
  // values does not run the kind rules through these connections.
  connect(rbTouragency, &QRadioButton::clicked, this, [this] { KindClick(rbTouragency); });
  connect(rbCorporativeClient, &QRadioButton::clicked, this, [this] { KindClick(rbCorporativeClient); });
  connect(rbPerson, &QRadioButton::clicked, this, [this] { KindClick(rbPerson); });

  ActiveSubagenciesOnly = true;
  PersonLookup = ePersonId;
  SetViewMode(1);
  rbClick(nullptr);
  try {
    SetOrderOrgId(VkcEnvironment()->GetOrgId());
  } catch (const std::exception&) {
  }
  // This load and the corporate client's one are shared by GetEnvironment and UpdateContractView,
  // and both methods pass the same member to the loading functions.
  FTouragencyLoad = std::make_shared<TvkoOrderBookTouragencyLoad>();
  FCorporativeClientLoad = std::make_shared<TvkoOrderBookCorporativeClientLoad>();
  try {
    // When this raises, FPersonLoad stays empty. GetEnvironment tests it before use and then
    // answers with the user's own environment.
    FPersonLoad = std::make_shared<TvkoOrderBookPersonLoad>();
  } catch (const std::exception&) {
    // Without the work rules' lookup (no tourism session) there is no private person environment.
  }
  // FLastKindButton codes the last accepted button: 0 none, 1 touragency, 2 corporate client, 3
  // private person.
  FLastKindButton = 0;
}

// Person ids still waiting are submitted first, and whatever that raises is swallowed because an
// exception must not leave a destructor.
TvkoOrderBookCustomerBox::~TvkoOrderBookCustomerBox() {
  try {
    ApplyCollectedIds();
  } catch (...) {
  }
  // The child controls are destroyed by the QWidget base after this body has run, so they are
  // detached from the sources first; otherwise they would still point at deleted datasets.
  ePersonId->DataBinding()->SetDataSource(nullptr);
  ePersonId->GetProperties()->SetListSource(nullptr);
  for (TgarCustomLookupComboBox* E : {ePersonalCardId, eContractView, eContractStatus, eTouragencyNetworkId})
    if (auto* P = dynamic_cast<TgarLookupComboBoxProperties*>(E->Properties())) P->SetListSource(nullptr);
  // Each source goes before its dataset, so no source is left pointing at a dataset that is gone.
  delete FPersonSource;
  delete FPersons;
  delete FContractSource;
  delete FContract;
  delete FStatusSource;
  delete FStatuses;
}

// Common entry for a click on a kind button and for focus entering another kind's lookup. It does
// nothing while FHoldClicks is set. An EAbort from the rules resets the buttons to what the
// lookups hold and is then passed on.
void TvkoOrderBookCustomerBox::KindClick(QRadioButton* Button) {
  if (FHoldClicks) return;
  Guarded([this, Button] {
    try {
      if (Button == rbTouragency) rbTouragencyClick();
      else if (Button == rbCorporativeClient) rbCorporativeClientClick();
      else rbPersonClick();
    } catch (const EAbort&) {
      // A refused change: the buttons say the values again.
      SetKindButtons(eIsTourist->isChecked(), true, IsPrivatePersonOnly());
      throw;
    }
  });
}

void TvkoOrderBookCustomerBox::SetDataSource(TDataSource* Source) {
  ePersonId->DataBinding()->SetDataSource(Source);
  // Without a source the field name is emptied as well, so no binding is left to a field of a
  // record that is gone.
  ePersonId->DataBinding()->SetDataField(Source ? "PersonId" : "");
  TvkoCustomerEditBox::SetDataSource(Source);
  // The persons of the book's customer are named from the first search's list.
  if (Source) {
    const Variant Person = PersonValue();
    if (!VarIsEmptyValue(Person) && !FPersons->Locate(BookField::Id, Person, {})) SearchPersons("");
  }
  // The previous values start from what the record holds, so that the first edit is compared with
  // it and not with the values of an earlier source.
  FPrevTouragency = TouragencyValue();
  FPrevSubagency = SubagencyValue();
  UpdatePersonCard();
  UpdateContractView();
}

TDataSet* TvkoOrderBookCustomerBox::BookDataSet() const { return FSource ? FSource->DataSet() : nullptr; }

bool TvkoOrderBookCustomerBox::FrameEditing() const {
  // With a frame, its state alone decides, and a new or copied record counts as being edited just
  // like an opened one. The dataset's state is asked only when Init was given no frame.
  if (FFrame) return FFrame->State() == TpulDataFrameState::dsEdit || FFrame->State() == TpulDataFrameState::dsNew || FFrame->State() == TpulDataFrameState::dsCopy;
  TDataSet* D = BookDataSet();
  return D && (D->State() == dsEdit || D->State() == dsInsert);
}

bool TvkoOrderBookCustomerBox::IsAgencyEdition() const { return GetApplicationEnvironmentKind() == 1; }

// Both conditions are needed: a network the user belongs to and the right to its orders. A value
// that cannot be read counts as missing, so the answer is then false.
bool TvkoOrderBookCustomerBox::UserActsForNetwork() const {
  std::shared_ptr<IvkoEnvironment> Own = GetVkoEnvironment();
  return !VarIsEmptyValue(Safe([&] { return Own->GetTouragencyNetworkId(); })) &&
         VarToBoolOrFalse(Safe([&] { return Own->GetCanAccessNetworkOrders(); }));
}

template <class I>
I* TvkoOrderBookCustomerBox::HostInterface() {
  // The search starts at the parent widget, so the box does not answer for itself. The result
  // stays null when no host offers the interface, and callers have to test it.
  I* Intf = nullptr;
  GetParentInterface<I>(parentWidget(), Intf);
  return Intf;
}

// Replaces the content of FPersons with the persons found for Text. The local Search dataset holds
// the server's answer just for this call; its name parts are joined into the single Name that the
// lookup shows.
void TvkoOrderBookCustomerBox::SearchPersons(const std::string& Text) {
  TgarClientDataSet Search;
  Search.SetProviderName(protVkcReference::vkc_PersonSearch_View.Name);
  // The person search is a provider of the tourism reference-book module.
  Search.SetChildConnection(&GetVkcReferenceBookData().ccReferenceBook);
  // An empty text is sent as Null, not as an empty string, and the two other criteria are Null
  // too, which asks for the list without any restriction from this side.
  Search.Params().CreateParam(ftString, "FIO", ptInput).SetValue(Text.empty() ? Variant::Null() : Variant(Text));
  Search.Params().CreateParam(ftString, "PassportNumber", ptInput).SetValue(Variant::Null());
  Search.Params().CreateParam(ftString, "PersonCard", ptInput).SetValue(Variant::Null());
  Search.Open();
  // The chosen person keeps its name while another search's list is shown.
  const Variant Chosen = PersonValue();
  // These are taken before the list is emptied, because the chosen person's name and card are kept
  // nowhere else in the box.
  std::string ChosenName;
  int ChosenCard = 0;
  std::string ChosenCardNumber;
  if (!VarIsEmptyValue(Chosen) && FPersons->Locate(BookField::Id, Chosen, {})) {
    ChosenName = FPersons->FieldByName(BookField::Name)->AsString();
    ChosenCard = FPersons->FieldByName(BookField::PersonalCardId)->AsInteger();
    ChosenCardNumber = FPersons->FieldByName(protVkcReference::Field::PersonalCardNumber)->AsString();
  }
  // Controls bound to the list do not redraw for each appended row; they catch up at
  // EnableControls.
  FPersons->DisableControls();
  FPersons->EmptyDataSet();
  bool HasChosen = false;
  for (Search.First(); !Search.Eof(); Search.Next()) {
    // The last name starts the text and the other parts follow when not Null: last name A, first
    // name B and a Null middle name give "A B", with no space at the end.
    std::string Name = Search.FieldByName(protVkcReference::Field::LastName)->AsString();
    for (const char* F : {"FirstName", "MiddleName"})
      if (!Search.FieldByName(F)->IsNull()) Name += " " + Search.FieldByName(F)->AsString();
    FPersons->Append();
    FPersons->FieldByName(BookField::Id)->SetValue(Search.FieldByName(BookField::Id)->Value());
    FPersons->FieldByName(BookField::Name)->SetAsString(Name);
    FPersons->FieldByName(BookField::PersonalCardId)->SetValue(Search.FieldByName(BookField::PersonalCardId)->Value());
    FPersons->FieldByName(protVkcReference::Field::PersonalCardNumber)->SetValue(Search.FieldByName(protVkcReference::Field::PersonalCardNumber)->Value());
    FPersons->Post();
    HasChosen = HasChosen || VarSameValues(Search.FieldByName(BookField::Id)->Value(), Chosen);
  }
  // If person 17 is chosen and the search finds 3 and 8, row 17 is appended behind them with its
  // old name. Without it the lookup would have no row to name its value from. A person whose name
  // was not known before is not added.
  if (!VarIsEmptyValue(Chosen) && !HasChosen && !ChosenName.empty()) {
    FPersons->Append();
    FPersons->FieldByName(BookField::Id)->SetValue(Chosen);
    FPersons->FieldByName(BookField::Name)->SetAsString(ChosenName);
    // AsInteger gives 0 for a Null card, so 0 means "no card" here and the field is left Null.
    if (ChosenCard) FPersons->FieldByName(BookField::PersonalCardId)->SetAsInteger(ChosenCard);
    if (!ChosenCardNumber.empty()) FPersons->FieldByName(protVkcReference::Field::PersonalCardNumber)->SetAsString(ChosenCardNumber);
    FPersons->Post();
  }
  FPersons->First();
  FPersons->EnableControls();
  // The edit value has not changed, just the row behind it, so the lookup has to be told to read
  // its text again.
  ePersonId->RefreshDisplay();
}

// ---- Init and the kind buttons ---------------------------------------------------------------

void TvkoOrderBookCustomerBox::SetKindButtons(bool IsTourist, bool KeepTourist, bool PrivateOnly) {
  // Called with KeepTourist false when a record is taken over and with true when a refused change
  // is undone. While the hold is set, KindClick and the focus rule in eventFilter do nothing.
  FHoldClicks = true;
  const bool Agency = HasValue(eTouragencyId), Client = HasValue(eCorporativeClientId);
  const bool Person = HasValue(ePersonId) || PrivateOnly;
  // Auto-exclusive buttons: none is checked, then the one the values say.
  for (QRadioButton* B : {rbTouragency, rbCorporativeClient, rbPerson}) B->setAutoExclusive(false);
  rbCorporativeClient->setChecked(Client);
  rbPerson->setChecked(!Client && Person);
  // With no customer at all, the touragency is the default when a record is taken over
  // (KeepTourist false), while after a refused change (KeepTourist true) none of the buttons is
  // checked.
  rbTouragency->setChecked(Agency || (!KeepTourist && !Client && !Person));
  for (QRadioButton* B : {rbTouragency, rbCorporativeClient, rbPerson}) B->setAutoExclusive(true);
  if (!KeepTourist) {
    // The tick is set from the record here, not by the user, so its signals are held back from
    // whoever listens.
    QSignalBlocker Hold(eIsTourist);
    eIsTourist->setChecked(IsTourist);
    eIsTourist->setVisible(!FTouristOptionHidden && !Agency && !Client);
  }
  FHoldClicks = false;
}

// Takes over the host's callbacks, sets buttons and view mode from the values the lookups hold,
// and records that state as the accepted one. The lookups must hold the record's customer by now,
// since HasValue decides the mode.
void TvkoOrderBookCustomerBox::Init(bool DisplayOnly, TpulCustomDataFrame* Frame, TIntEvent OnPersonChanged,
                                    TEditingEvent OnCustomerEditing, bool* LoadingFlag, TIntEvent OnKindChanged,
                                    bool ForceEditable, bool IsTourist) {
  FFrame = Frame;
  FOnPersonChanged = std::move(OnPersonChanged);
  FOnCustomerEditing = std::move(OnCustomerEditing);
  // The pointer itself is kept, not the value: the host's variable must outlive the box's use of
  // it. ClearCustomerField also raises and lowers it.
  FLoadingFlag = LoadingFlag;
  FOnKindChanged = std::move(OnKindChanged);
  SetKindButtons(IsTourist, false, IsPrivatePersonOnly());
  // Mode 1 is the chooser and 2 the display of a customer already chosen. ForceEditable wins over
  // DisplayOnly; without either, an empty record gives 1 and one with a corporate client gives 2.
  uint8_t Mode = 1;
  const bool Agency = HasValue(eTouragencyId), Client = HasValue(eCorporativeClientId), Person = HasValue(ePersonId);
  if (ForceEditable) Mode = 1;
  else if (DisplayOnly) Mode = 2;
  else if (Agency || Client || Person) {
    // A network owner without its subagency still waits for one.
    const bool WaitsForSubagency = Agency && SubagencyAllowed() && !HasValue(eSubagencyId) && !Client && !Person;
    Mode = WaitsForSubagency ? 1 : 2;
  }
  if (IsAgencyEdition()) {
    // The agency's own book shows no chooser.
    bool Visible = PrivatePersonOnly;
    // In display mode the box appears just when the order's customer is not the user's own. Own
    // stays as it was constructed when the environment cannot be read, and the comparison is made
    // with that.
    if (!Visible && Mode == 2) {
      TvkoCustomerData Own;
      try {
        GetCustomerDataFromEnvironment(EnvironmentValues(*GetVkoEnvironment()), Own);
      } catch (const std::exception&) {
      }
      Visible = !IsSameCustomerInfo(GetCustomerInfo(), Own);
    } else if (!Visible) {
      std::shared_ptr<IvkoEnvironment> Own = GetVkoEnvironment();
      const bool Sub = !VarIsEmptyValue(Safe([&] { return Own->GetSubagencyId(); }));
      // In the chooser, a user who belongs to a subagency has nothing to choose. Others see the
      // box if they may pick a subagency or act for a network.
      Visible = !Sub && (SubagencyAllowed() || UserActsForNetwork());
    }
    setVisible(Visible);
  }
  SetViewMode(Mode);
  rbClick(GetKindButtonOfValues());
  // Taken after the buttons and the mode are settled: NotifyCustomerChanged reports differences
  // from this snapshot, so opening a record is not itself reported as a change.
  FLastAccepted = GetCustomerInfo();
  // Touragency and subagency share button 1, because a subagency is chosen beneath its agency and
  // has no button of its own.
  FLastKindButton = FLastAccepted.Kind == ckPrivatePerson ? 3 : FLastAccepted.Kind == ckCorporativeClient ? 2
                    : FLastAccepted.Kind != ckNone                                              ? 1
                                                                                               : 0;
  FPrevTouragency = TouragencyValue();
  FPrevSubagency = SubagencyValue();
  UpdateContractView();
}

// Asks the host whether the present kind is allowed; with no host offering the restrictions it is.
// On a refusal the last accepted button is checked and focused again, and the caller must stop
// without touching any field.
bool TvkoOrderBookCustomerBox::CanChangeKind() {
  bool Allowed = true;
  if (auto* Host = HostInterface<IvkoCustomerRestrictions>()) Host->CheckCustomerKind(GetCustomerKind(), Allowed);
  if (!Allowed) FocusLastKindButton();
  return Allowed;
}

void TvkoOrderBookCustomerBox::FocusLastKindButton() {
  // A code of 0 gives no button, and then the checked state and the focus stay as they are.
  QRadioButton* B = FLastKindButton == 1 ? rbTouragency : FLastKindButton == 2 ? rbCorporativeClient
                                                         : FLastKindButton == 3 ? rbPerson
                                                                                : nullptr;
  FHoldClicks = true;
  if (B) {
    B->setChecked(true);
    B->setFocus();
  }
  FHoldClicks = false;
}

// Empties one field of the book's record. It does nothing without a dataset, when the record lacks
// the field, or while the host is loading. The host's loading flag is raised during the write, so
// that the change reads as a load and not as the user's, and it is lowered again even if the write
// raises.
void TvkoOrderBookCustomerBox::ClearCustomerField(const char* Field) {
  TDataSet* D = BookDataSet();
  if (!D || !D->FindField(Field) || (FLoadingFlag && *FLoadingFlag)) return;
  // Stands in for the flag when the host gave none, so the code below has one path for both cases.
  bool Dummy = false;
  bool* Flag = FLoadingFlag ? FLoadingFlag : &Dummy;
  *Flag = true;
  try {
    // A field that is already Null is not written, which avoids a change event for nothing.
    if (!D->FieldByName(Field)->IsNull()) D->FieldByName(Field)->Clear();
  } catch (...) {
    *Flag = false;
    throw;
  }
  *Flag = false;
}

// The corporate client's and the person's fields are emptied first and the change is announced
// afterwards, so callbacks already find the record without the other kinds. A record that is not
// being edited keeps its fields and just the buttons and notifications follow.
void TvkoOrderBookCustomerBox::rbTouragencyClick() {
  if (!CanChangeKind()) return;
  FLastKindButton = 1;
  if (FrameEditing()) {
    ClearCustomerField("CorporativeClientId");
    ClearCustomerField("CorporativeClientContractId");
    if (HasValue(ePersonId)) ClearCustomerField("PersonId");
  }
  DoCustomerChanged(rbTouragency);
}

// Mirrors rbTouragencyClick: the contract goes together with its agency and subagency, since a
// contract of a partner no longer chosen would be wrong in the record.
void TvkoOrderBookCustomerBox::rbCorporativeClientClick() {
  if (!CanChangeKind()) return;
  FLastKindButton = 2;
  if (FrameEditing()) {
    ClearCustomerField("TouragencyId");
    ClearCustomerField("SubagencyId");
    ClearCustomerField("TouragencyContractId");
    if (HasValue(ePersonId)) ClearCustomerField("PersonId");
  }
  DoCustomerChanged(rbCorporativeClient);
}

// Works in the opposite order to the other two kinds: the change is announced first, then the
// organisation's work rule is looked up, and the other kinds' fields are emptied once a rule is
// found. After the kind is accepted, it goes on only if Init was given a loading flag and that
// flag is down.
void TvkoOrderBookCustomerBox::rbPersonClick() {
  if (!CanChangeKind()) return;
  FLastKindButton = 3;
  if (!FLoadingFlag || *FLoadingFlag) return;
  try {
    DoCustomerChanged(rbPerson);
    // The order book's own organisation is preferred; the user's organisation stands in when the
    // book has none.
    Variant Org = OrderBookOrgId;
    if (VarIsEmptyValue(Org)) Org = VkcEnvironment()->GetOrgId();
    Variant Rule = Variant::Null();
    TpulCustomClientDataSet* Orgs = FindVkcLookup("cdsOrgLookup");
    if (!VarIsEmptyValue(Org) && Orgs && Orgs->Active() && Orgs->FindField(BookField::PersonWorkRuleId))
      Rule = Orgs->Lookup(LookupField::Id, Org, LookupField::PersonWorkRuleId);
    if (VarIsEmptyValue(Rule)) {
      // Without a work rule no private person can be served, so the choice falls back to the
      // touragency. While a customer is being restored neither the warning nor the fallback takes
      // place.
      if (!FRestoring) {
        ShowWarning(vkoNoPersonWorkRuleMessage);
        FHoldClicks = true;
        rbTouragency->setChecked(true);
        FHoldClicks = false;
        FLastKindButton = 1;
        rbClick(rbTouragency);
      }
      return;
    }
    TDataSet* D = BookDataSet();
    if (FrameEditing() && D) {
      for (const char* F : {BookField::TouragencyId, BookField::SubagencyId, BookField::TouragencyContractId, BookField::CorporativeClientId,
                            BookField::CorporativeClientContractId})
        ClearCustomerField(F);
      // Both start as Null and are written below in any case, so a rule that is not found empties
      // the currency and exchange rule of the former customer instead of leaving them.
      Variant Currency = Variant::Null(), Exchange = Variant::Null();
      if (TpulCustomClientDataSet* Rules = FindVkcLookup("cdsPersonWorkRuleLookup")) {
        if (!Rules->Active()) Rules->Open();
        // A lookup of two fields gives an array in the order they are named, hence element 0 for
        // the currency and 1 for the exchange rule. No matching row gives no array.
        const Variant V = Rules->Lookup(LookupField::Id, Rule, "CurrencyId;ExchangeRuleId");
        if (V.IsArray()) {
          Currency = V.GetElement(0);
          Exchange = V.GetElement(1);
        }
      }
      if (D->FindField(BookField::CurrencyId)) D->FieldByName(BookField::CurrencyId)->SetValue(Currency);
      if (D->FindField(BookField::ExchangeRuleId)) D->FieldByName(BookField::ExchangeRuleId)->SetValue(Exchange);
    }
  } catch (...) {
    // Whatever went wrong, an Abort from a refused change included, the last accepted customer is
    // written back before the exception goes on.
    UpdateCustomerState();
    throw;
  }
}

void TvkoOrderBookCustomerBox::DoCustomerChanged(QRadioButton* Sender) {
  if (FOnCustomerEditing) {
    // Compares what the lookups hold with what the buttons say. An agency in the record with the
    // person button checked differs, and so does an empty record with any button checked; the host
    // is then asked for permission.
    const bool Differs = HasValue(eTouragencyId) != rbTouragency->isChecked() ||
                         HasValue(eCorporativeClientId) != rbCorporativeClient->isChecked() ||
                         HasValue(ePersonId) != rbPerson->isChecked();
    if (Differs) {
      bool CanEdit = true;
      FOnCustomerEditing(Sender, CanEdit);
      if (!CanEdit) {
        // The refused click is undone from the values, without touching the tourist tick, and
        // Abort stops the calling click handler before it goes further.
        SetKindButtons(eIsTourist->isChecked(), true, IsPrivatePersonOnly());
        Abort();
      }
    }
  }
  rbClick(Sender);
  eIsTourist->setEnabled(Sender == rbPerson);
  // Choosing the private person ticks the tourist option by default, and either other kind clears
  // and disables it.
  eIsTourist->setChecked(Sender == rbPerson);
  if (!ePersonId->Properties()->ReadOnly() && ePersonId->isEnabled() && ePersonId->isVisible())
    ePersonId->InnerControl()->setFocus();
  // The kind callback runs before the general notification, so the host knows the new kind by the
  // time it is told of the customer.
  if (FOnKindChanged) FOnKindChanged(0);
  NotifyCustomerChanged();
}

// ---- value changes ----------------------------------------------------------------------------

void TvkoOrderBookCustomerBox::TouragencyChanged() {
  // The base handling runs first. What follows may refuse the new value, and FPrevTouragency still
  // holds the former one until the end of this method.
  TvkoCustomerEditBox::TouragencyChanged();
  // While the box writes the value itself, no question is asked and nobody is notified; the value
  // is just remembered as the previous one.
  if (FRestoring || FSetting) {
    FPrevTouragency = TouragencyValue();
    return;
  }
  TField* F = BoundField(eTouragencyId);
  const bool Editing = F && F->DataSet() && (F->DataSet()->State() == dsEdit || F->DataSet()->State() == dsInsert);
  auto* Host = HostInterface<IvkoCustomerRestrictions>();
  // Only a change is refused: the same agency written again (a booking's answer) changes nothing.
  if (Editing && Host && Host->IsCustomerFixed() && !VarSameValues(TouragencyValue(), FPrevTouragency)) {
    ShowWarning(vkoBlockBookingCustomerChangeMessage);
    // The previous customer comes back once the change's own handling is over.
    PostponeCall(this, [this] { UpdateCustomerState(); });
    Abort();
  }
  if (!Loading()) {
    const Variant Touragency = TouragencyValue();
    TvkcCommonData* Vkc = vkcCommonData();
    if (Editing && !VarIsEmptyValue(Touragency) && Vkc && Vkc->PartnerContracts().IsTouragencyContractSuspended(Touragency)) {
      ShowWarning(vkoSuspendedTouragencyMessage);
      // FSetting makes the change event of this write return early in the branch above, so putting
      // the agency back raises neither a second warning nor a notification. The field then equals
      // FPrevTouragency, so the question further down is not asked either.
      FSetting = true;
      F->SetValue(FPrevTouragency);
      FSetting = false;
      TvkoCustomerEditBox::TouragencyChanged();
    }
    NotifyCustomerChanged();
    // A touragency the user picks whose contract in work lies in another main organisation than
    // the employee's is asked about once; Cancel puts the previous one back.
    if (Editing && eTouragencyId->Focused() && VkcEnvironment() && !VarSameValues(TouragencyValue(), FPrevTouragency) &&
        !ConfirmSupplierContractChange(TouragencyValue())) {
      FSetting = true;
      F->SetValue(FPrevTouragency);
      FSetting = false;
      TvkoCustomerEditBox::TouragencyChanged();
      // The listeners were already told of the agency the user has now cancelled, so they are told
      // again with the restored one.
      NotifyCustomerChanged();
    }
  }
  FPrevTouragency = TouragencyValue();
  FPrevSubagency = SubagencyValue();
  UpdateContractView();
}

// With a fixed customer, a different subagency is accepted only if CheckPartnerContract accepts it
// together with the agency. Otherwise, or when the subagency is emptied, the user is warned and
// the previous one is written back.
void TvkoOrderBookCustomerBox::SubagencyChanged() {
  TvkoCustomerEditBox::SubagencyChanged();
  if (!Loading() && FrameEditing() && !FRestoring && !FSetting) {
    auto* Host = HostInterface<IvkoCustomerRestrictions>();
    const Variant Subagency = SubagencyValue();
    TvkcCommonData* Vkc = vkcCommonData();
    if (Host && Host->IsCustomerFixed() && !VarSameValues(Subagency, FPrevSubagency) &&
        !(Vkc && !VarIsEmptyValue(Subagency) &&
          Vkc->PartnerContracts().CheckPartnerContract(TouragencyValue(), VarToIntDef(Subagency, 0), true, false))) {
      ShowWarning(vkoBlockBookingCustomerChangeMessage);
      if (TField* F = BoundField(eSubagencyId)) {
        FSetting = true;
        F->SetValue(FPrevSubagency);
        FSetting = false;
      }
    }
  }
  // Skipped for the nested event of the write-back above; the outer call still comes here, with
  // the value already settled.
  if (!Loading() && !FSetting) NotifyCustomerChanged();
  FPrevSubagency = SubagencyValue();
  UpdateContractView();
}

void TvkoOrderBookCustomerBox::CorporativeClientChanged() {
  TvkoCustomerEditBox::CorporativeClientChanged();
  if (!Loading()) NotifyCustomerChanged();
  UpdateContractView();
}

// The card is read from the person's row in FPersons, not from the book's record. A person who is
// not in the list shows no card, and ArrangeControls then drops the card row.
void TvkoOrderBookCustomerBox::UpdatePersonCard() {
  const Variant Person = PersonValue();
  const bool Located = !VarIsEmptyValue(Person) && FPersons->Locate(BookField::Id, Person, {});
  ePersonalCardId->SetEditValue(Located ? FPersons->FieldByName(BookField::PersonalCardId)->Value() : Variant::Null());
}

// Puts a card into the person's row of the list, for display; the book's record is not written. It
// does nothing without a card, a person or a row for him, and an empty Number leaves the number
// already there.
void TvkoOrderBookCustomerBox::ShowPersonalCard(const Variant& CardId, const std::string& Number) {
  const Variant Person = PersonValue();
  if (VarIsEmptyValue(CardId) || VarIsEmptyValue(Person) || !FPersons->Locate(BookField::Id, Person, {})) return;
  FPersons->Edit();
  FPersons->FieldByName(BookField::PersonalCardId)->SetValue(CardId);
  if (!Number.empty()) FPersons->FieldByName(protVkcReference::Field::PersonalCardNumber)->SetAsString(Number);
  FPersons->Post();
  UpdatePersonCard();
  ArrangeControls();
}

void TvkoOrderBookCustomerBox::PersonChanged() {
  SyncField(ePersonId);
  UpdatePersonCard();
  if (!Loading()) NotifyCustomerChanged();
  // Runs while loading too, because the controls shown depend on whether there is a person,
  // whoever set him.
  ApplyViewMode();
}

// A snapshot of what the box shows. Reserved is left alone here; NotifyCustomerChanged puts the
// person's card there in the copy it hands to the listener.
TvkoCustomerInfo TvkoOrderBookCustomerBox::GetCustomerInfo() const {
  TvkoCustomerInfo I;
  I.Kind = GetCustomerKind();
  I.TouragencyId = TouragencyValue();
  I.SubagencyId = SubagencyValue();
  I.CorporativeClientId = CorporativeClientValue();
  I.PhysicalPersonId = PersonValue();
  return I;
}

// Reserved is not compared, so the same person with another personal card counts as the same
// customer.
static bool SameInfo(const TvkoCustomerInfo& A, const TvkoCustomerInfo& B) {
  return A.Kind == B.Kind && VarSameValues(A.TouragencyId, B.TouragencyId) && VarSameValues(A.SubagencyId, B.SubagencyId) &&
         VarSameValues(A.CorporativeClientId, B.CorporativeClientId) &&
         VarSameValues(A.PhysicalPersonId, B.PhysicalPersonId);
}

// Compares the customer with FLastAccepted and, if it differs, tells the host, empties the other
// kinds' lookups and reports a missing person. Its calls can abort, for example on a closed
// contract; FLastAccepted then still holds the former customer for UpdateCustomerState.
void TvkoOrderBookCustomerBox::NotifyCustomerChanged() {
  // Clearing the other kinds' lookups changes values again: those changes are this one's.
  if (FRestoring || FNotifying) return;
  FNotifying = true;
  // Lowers the flag on every way out, exceptions included; left raised, it would silence later
  // changes.
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } Reset{FNotifying};
  const TvkoCustomerInfo Info = GetCustomerInfo();
  if (!SameInfo(Info, FLastAccepted)) {
    TvkoCustomerData Data;
    GetCustomerData(Data);
    if (auto* Listener = HostInterface<IvkoCustomerChangeHandler>()) {
      TvkoCustomerInfo Told = Data.Customer;
      // Locate moves the list to the person first; a person missing from the list, or a failing
      // read, gives Null.
      Told.Reserved = Safe([&] { return FPersons->Locate(BookField::Id, Info.PhysicalPersonId, {}) ? FPersons->FieldByName(BookField::PersonalCardId)->Value() : Variant::Null(); });
      Listener->CustomerChanged(Told);
    }
    if (ClearOtherKinds) {
      // A corporate client empties agency, subagency and person. With no kind at all, all four
      // lookups are emptied.
      const uint8_t Kind = Info.Kind;
      if (Kind != ckTouragency && Kind != ckSubagency) {
        ClearCustomerLookup(eSubagencyId);
        ClearCustomerLookup(eTouragencyId);
      }
      if (Kind != ckCorporativeClient) ClearCustomerLookup(eCorporativeClientId);
      if (Kind != ckPrivatePerson) ClearCustomerLookup(ePersonId);
    }
    NotifyPersonChanged();
  }
  bool Allowed = true;
  if (auto* Host = HostInterface<IvkoCustomerRestrictions>()) Host->CheckCustomerKind(GetCustomerKind(), Allowed);
  // Read again after the clearing above, so that the accepted state does not contain values just
  // removed. When the host refuses the kind, the former customer stays the one to return to.
  if (Allowed) FLastAccepted = GetCustomerInfo();
}

void TvkoOrderBookCustomerBox::NotifyPersonChanged() {
  // Reports that there is no person any more; a person being chosen is not reported from here.
  // With a frame, the report is made just while the record is edited.
  if (FOnPersonChanged && !HasValue(ePersonId) && (!FFrame || FrameEditing())) FOnPersonChanged(0);
}

// ---- environment --------------------------------------------------------------------------------

std::shared_ptr<IvkoEnvironment> TvkoOrderBookCustomerBox::GetEnvironment() {
  // Picks the environment by kind and falls back to the user's own. A touragency whose environment
  // cannot be loaded is the exception: it warns and aborts, so callers must expect EAbort.
  std::shared_ptr<IvkoEnvironment> Own = GetVkoEnvironment();
  // A box its host hid (the agency's own book) answers with the user's own environment; without the
  // tour operator's module there is no server to ask for another.
  if (isHidden() || !vkoCommonData()) return Own;
  const uint8_t Kind = GetCustomerKind();
  if ((Kind == ckTouragency || Kind == ckSubagency) && HasValue(eTouragencyId)) {
    // If the chosen agency is the user's own, his environment already describes it and no load is
    // needed. A failed read leaves OwnData as constructed.
    TvkoCustomerData OwnData;
    try {
      GetCustomerDataFromEnvironment(EnvironmentValues(*Own), OwnData);
    } catch (const std::exception&) {
    }
    if (IsSameCustomerInfo(GetCustomerInfo(), OwnData)) return Own;
    if (!LoadTouragencyEnvironment(FTouragencyLoad, TouragencyValue(), SubagencyValue())) {
      ShowWarning(vkoClosedContractMessage);
      Abort();
    }
    return FTouragencyLoad;
  }
  if (Kind == ckCorporativeClient && HasValue(eCorporativeClientId)) {
    if (LoadCorporativeClientEnvironment(FCorporativeClientLoad, CorporativeClientValue())) return FCorporativeClientLoad;
    return Own;
  }
  if (Kind == ckPrivatePerson && FPersonLoad) {
    const Variant Person = PersonValue();
    // The card comes from the person's row in the list, so a person not listed there is loaded
    // with a Null card and just his own id.
    const Variant Card = !VarIsEmptyValue(Person) && FPersons->Locate(BookField::Id, Person, {}) ? FPersons->FieldByName(BookField::PersonalCardId)->Value()
                                                                                : Variant::Null();
    if (LoadPersonEnvironment(FPersonLoad, Card, FOrderPersonWorkRuleId, Person)) return FPersonLoad;
  }
  return Own;
}

// The customer's values come from the environment of the chosen customer, not directly from the
// lookups. The box fills in the kind when the environment names none. An abort in GetEnvironment
// passes through.
void TvkoOrderBookCustomerBox::GetCustomerData(TvkoCustomerData& Data) {
  std::shared_ptr<IvkoEnvironment> Env = GetEnvironment();
  GetCustomerDataFromEnvironment(EnvironmentValues(*Env), Data);
  if (Data.Customer.Kind == ckNone) Data.Customer.Kind = GetCustomerKind();
  // A private person without a personal card is the box's own person.
  if (Data.Customer.Kind == ckPrivatePerson && VarIsEmptyValue(Data.Customer.PhysicalPersonId))
    Data.Customer.PhysicalPersonId = PersonValue();
}

// ---- setting and restoring ---------------------------------------------------------------------

void TvkoOrderBookCustomerBox::SetCustomerData(const TvkoCustomerInfo& Info, bool Lock) {
  TDataSet* D = BookDataSet();
  // Equal values are not written, so a record is not opened for editing without need. A missing or
  // closed dataset, or a missing field, is skipped.
  auto Write = [&](const char* Field, const Variant& V) {
    if (!D || !D->Active() || !D->FindField(Field) || VarSameValues(D->FieldByName(Field)->Value(), V)) return;
    if (D->State() != dsEdit && D->State() != dsInsert) D->Edit();
    D->FieldByName(Field)->SetValue(V);
  };
  FHoldClicks = true;
  switch (Info.Kind) {
  case ckTouragency:
  case ckSubagency:
    // Agency and subagency are two writes. Under FSetting the moment between them, with the new
    // agency and the old subagency, is neither checked nor reported.
    FSetting = true;
    try {
      Write("TouragencyId", Info.TouragencyId);
      Write("SubagencyId", Info.SubagencyId);
    } catch (...) {
      FSetting = false;
      FHoldClicks = false;
      throw;
    }
    FSetting = false;
    // The box is locked into display mode only if the agency really arrived; otherwise the user
    // can still choose one.
    if (Lock && HasValue(eTouragencyId)) SetViewMode(2);
    rbTouragency->setChecked(true);
    break;
  case ckCorporativeClient:
    Write("CorporativeClientId", Info.CorporativeClientId);
    if (Lock) SetViewMode(2);
    rbCorporativeClient->setChecked(true);
    break;
  case ckPrivatePerson:
    // A locked private person is not written at all: the other kinds' controls are just disabled,
    // provided a person is already there.
    if (!Lock) {
      const Variant Before = PersonValue();
      Write("PersonId", Info.PhysicalPersonId);
      // Compared after the write, so the host hears of a person just when the value really changed
      // and the record is being edited.
      if (!VarSameValues(Before, PersonValue()) && FOnPersonChanged && FrameEditing()) FOnPersonChanged(0);
    } else if (HasValue(ePersonId)) {
      for (QWidget* W : std::initializer_list<QWidget*>{rbTouragency, rbCorporativeClient, eTouragencyId, eSubagencyId,
                                                         eCorporativeClientId})
        W->setEnabled(false);
    }
    rbPerson->setChecked(true);
    break;
  // A customer of no kind writes no field and leaves the buttons as they are.
  default:
    break;
  }
  FHoldClicks = false;
  FPrevTouragency = TouragencyValue();
  FPrevSubagency = SubagencyValue();
  ApplyViewMode();
}

// Writes the last accepted customer back after a refused or failed change, then brings button
// code, lookups and contract view in line with it. FRestoring is raised in the inner block alone,
// so the change handlers neither warn nor notify during the writes and work normally afterwards.
void TvkoOrderBookCustomerBox::UpdateCustomerState() {
  {
    const TpulRestoreValue Restoring(FRestoring, true);
    SetCustomerData(FLastAccepted, false);
  }
  switch (GetCustomerKind()) {
  case ckTouragency:
  case ckSubagency: FLastKindButton = 1; break;
  case ckCorporativeClient: FLastKindButton = 2; break;
  case ckPrivatePerson: FLastKindButton = 3; break;
  default: FLastKindButton = 0;
  }
  rbClick(GetKindButtonOfValues());
  UpdateContractView();
}

// Sets the buttons without running the kind rules or writing any field. IsTourist can add the tick
// but does not remove one.
void TvkoOrderBookCustomerBox::SetCustomerKind(uint8_t Kind, bool IsTourist) {
  FHoldClicks = true;
  switch (Kind) {
  case ckTouragency:
  case ckSubagency: rbTouragency->setChecked(true); break;
  case ckCorporativeClient: rbCorporativeClient->setChecked(true); break;
  case ckPrivatePerson:
    rbPerson->setChecked(true);
    eIsTourist->setEnabled(true);
    if (IsTourist) eIsTourist->setChecked(true);
    break;
  default: break;
  }
  FHoldClicks = false;
  ApplyViewMode();
}

// For values that changed behind the box's back: buttons, accepted customer and previous values
// are taken from what the lookups hold now, with no question from this method. The subagency list
// is rebuilt first, since the later steps read the subagency.
void TvkoOrderBookCustomerBox::RefreshKind() {
  RebuildSubagencies();
  SetKindButtons(eIsTourist->isChecked(), false, IsPrivatePersonOnly());
  rbClick(GetKindButtonOfValues());
  FLastAccepted = GetCustomerInfo();
  FPrevTouragency = TouragencyValue();
  FPrevSubagency = SubagencyValue();
  UpdatePersonCard();
  UpdateContractView();
}

// An agency or client already in the lookups rules it out before anything else, and the host's
// PrivatePersonOnly comes next. Otherwise the type of the user's organisation decides; any missing
// piece of session data means false.
bool TvkoOrderBookCustomerBox::IsPrivatePersonOnly() const {
  if (HasValue(eTouragencyId) || HasValue(eCorporativeClientId)) return false;
  if (PrivatePersonOnly) return true;
  if (IsAgencyEdition()) return false;
  try {
    const Variant Org = VkcEnvironment()->GetOrgId(), Employee = VkcEnvironment()->GetEmployeeId();
    if (VarIsEmptyValue(Org) || VarIsEmptyValue(Employee)) return false;
    TpulCustomClientDataSet* Orgs = FindVkcLookup("cdsOrgLookup");
    if (!Orgs || !Orgs->Active() || !Orgs->FindField(LookupField::OrgType)) return false;
    return VarToIntDef(Orgs->Lookup(LookupField::Id, Org, LookupField::OrgType), 0) == 2;
  } catch (const std::exception&) {
    return false;
  }
}

// Just moves the button; no rule runs and no field is written.
void TvkoOrderBookCustomerBox::SelectDefaultKind() {
  FHoldClicks = true;
  (IsPrivatePersonOnly() ? rbPerson : rbTouragency)->setChecked(true);
  FHoldClicks = false;
}

void TvkoOrderBookCustomerBox::SetTouristOptionHidden(bool Hidden) {
  FTouristOptionHidden = Hidden;
  eIsTourist->setVisible(!Hidden);
  ArrangeControls();
}

// The lock follows CustomerReadOnly(), not this argument, because the customer has a read-only
// flag of its own, which SetCustomerReadOnly sets.
void TvkoOrderBookCustomerBox::SetReadOnly(bool ReadOnly) {
  FReadOnly = ReadOnly;
  eIsTourist->setEnabled(!ReadOnly);
  LockCustomer(CustomerReadOnly());
}

void TvkoOrderBookCustomerBox::SetCustomerReadOnly(bool ReadOnly) {
  FCustomerReadOnly = ReadOnly;
  LockCustomer(CustomerReadOnly());
}

void TvkoOrderBookCustomerBox::LockCustomer(bool ReadOnly) {
  // The customer lookups keep what the kind logic says; the rest follows the flag.
  for (QWidget* W : std::initializer_list<QWidget*>{rbTouragency, rbCorporativeClient, rbPerson}) W->setEnabled(!ReadOnly);
  // Locking closes the four lookups directly. Unlocking goes through rbClick instead, so that the
  // kind decides which lookups open again; with no customer yet, the checked touragency button or
  // no button is passed.
  if (ReadOnly) {
    for (TgarCustomEdit* E : {static_cast<TgarCustomEdit*>(eTouragencyId), static_cast<TgarCustomEdit*>(eSubagencyId),
                              static_cast<TgarCustomEdit*>(eCorporativeClientId), static_cast<TgarCustomEdit*>(ePersonId)})
      SetLookupEditable(E, false, E == ePersonId);
  } else {
    rbClick(GetKindButtonOfValues() ? GetKindButtonOfValues() : rbTouragency->isChecked() ? rbTouragency : nullptr);
  }
}

void TvkoOrderBookCustomerBox::AddFilterId(const Variant& Id) {
  if (!VarIsEmptyValue(Id)) FCollectedIds.push_back(VarToIntDef(Id, 0));
}

// Ids 12 and 7 become the text "12, 7, " and then an array. With OnSubmitPersonIds set, the host
// receives the array instead of SubmitPersonIds. The destructor calls this for ids that are still
// waiting.
void TvkoOrderBookCustomerBox::ApplyCollectedIds() {
  if (FCollectedIds.empty()) return;
  std::string Text;
  for (int32_t Id : FCollectedIds) Text += std::to_string(Id) + ", ";
  const Variant Ids = IdListTextToVarArray(Text, false, false);
  // Emptied before the submit, so ids whose submit raises are not sent a second time.
  FCollectedIds.clear();
  if (OnSubmitPersonIds)
    OnSubmitPersonIds(Ids);
  else
    SubmitPersonIds(Ids);
}

// ---- the tourist that stands for a private-person customer -------------------------------------

namespace {

// Does one step through the frame when there is one, else on the dataset: 'e' edit, 'n' new, 'd'
// delete, 'p' post. A frame that refuses raises Abort, so callers need not test results.
void FrameOrDataSet(TpulCustomDataFrame* Frame, TDataSet& D, char Action) {
  bool Done = true;
  switch (Action) {
  case 'e': Done = Frame ? Frame->Edit() : (D.Edit(), true); break;
  case 'n': Done = Frame ? Frame->New() : (D.Append(), true); break;
  case 'd': Done = Frame ? Frame->Delete() : (D.Delete(), true); break;
  case 'p':
    // The frame applies just its own dataset; any other is posted directly, and then only if it is
    // being edited.
    if (Frame && Frame->GetDataSet() == &D)
      Done = Frame->Apply();
    else if (D.State() == dsEdit || D.State() == dsInsert)
      D.Post();
    break;
  }
  if (!Done) Abort();
}

// A field missing on either side is skipped. A Null source is copied too, so it empties the
// target.
void CopyField(TDataSet& To, const char* ToField, TDataSet& From, const char* FromField) {
  TField* T = To.FindField(ToField);
  TField* F = From.FindField(FromField);
  if (T && F) T->SetValue(F->Value());
}

}  // namespace

void TvkoOrderBookCustomerBox::SetCustomerTouristFromPerson(TpulCustomDataFrame* TouristFrame, TDataSet& Tourists,
                                                            TDataSet& KeyData, TDataSet& Person, TDataSet& Contact,
                                                            bool Force) {
  // A row already being edited is taken as the customer's, without a search. Moving away by Locate
  // could post or lose what was entered.
  bool Taken = Tourists.State() == dsEdit || Tourists.State() == dsInsert;
  if (!Taken) {
    if (Tourists.Active() && Tourists.Locate(BookField::IsCustomer, Variant(true), {})) {
      FrameOrDataSet(TouristFrame, Tourists, 'e');
      Taken = true;
    } else if (!Force) {
      // Without Force, a missing tourist row is not created.
      return;
    }
  }
  // KeyData may lack the field, and then the check below is skipped.
  TField* Key = KeyData.FindField(BookField::Id);
  // A customer without a person of its own has no tourist standing for it.
  if (Taken && Key && Key->IsNull()) {
    // With Force the deleted row is followed by a fresh one, so nothing of the former customer
    // remains in it; without Force the tourist is simply gone.
    FrameOrDataSet(TouristFrame, Tourists, 'd');
    Taken = false;
    if (!Force) return;
  }
  if (!Taken) FrameOrDataSet(TouristFrame, Tourists, 'n');
  Tourists.FieldByName(BookField::IsCustomer)->SetValue(Variant(true));
  CopyField(Tourists, BookField::FullName_multilanguage, Contact, "Name_multilanguage");
  for (const char* Name : {"FirstName_multilanguage", "MiddleName_multilanguage", "LastName_multilanguage"})
    CopyField(Tourists, Name, Contact, Name);
  CopyField(Tourists, BookField::PassportData, Person, "PassportNumber");
  CopyField(Tourists, BookField::BirthDate, Contact, "BirthDay");
  CopyField(Tourists, BookField::Phone, Contact, "Phone");
  CopyField(Tourists, BookField::EMail, Contact, "EMail");
  FrameOrDataSet(TouristFrame, Tourists, 'p');
}

// The tourist stays in the order and just loses the customer mark. A frame that refuses the edit
// ends this quietly, where FrameOrDataSet would abort.
void TvkoOrderBookCustomerBox::ResetCustomerTourist(TpulCustomDataFrame* TouristFrame, TDataSet& Tourists) {
  if (!Tourists.Active() || !Tourists.Locate(BookField::IsCustomer, Variant(true), {})) return;
  if (TouristFrame ? !TouristFrame->Edit() : false) return;
  if (!TouristFrame) Tourists.Edit();
  Tourists.FieldByName(BookField::IsCustomer)->SetValue(Variant(false));
  FrameOrDataSet(TouristFrame, Tourists, 'p');
}

// ---- contract view and layout ------------------------------------------------------------------

void TvkoOrderBookCustomerBox::UpdateContractView() {
  // The view is emptied first, so each way out below without a loaded contract leaves it blank.
  FContract->EmptyDataSet();
  eContractView->SetEditValue(Variant::Null());
  eContractStatus->SetEditValue(Variant::Null());
  eTouragencyNetworkId->SetEditValue(Variant::Null());
  if (!vkoCommonData()) {
    ArrangeControls();
    return;
  }
  const uint8_t Kind = GetCustomerKind();
  if ((Kind == ckTouragency || Kind == ckSubagency) && HasValue(eTouragencyId)) {
    // A failed load just leaves the view blank; the warning about it belongs to GetEnvironment.
    if (LoadTouragencyEnvironment(FTouragencyLoad, TouragencyValue(), SubagencyValue())) {
      const Variant Number = Safe([&] { return FTouragencyLoad->GetContractDocumentNumber(); });
      const Variant Date = Safe([&] { return FTouragencyLoad->GetContractDocumentDate(); });
      // Number 15 with no date gives "№ 15"; a date is added behind it after "от".
      std::string Text = VarIsEmptyValue(Number) ? "" : "№ " + Number.AsString();
      if (!VarIsEmptyValue(Date)) Text += " от " + FormatDateTime("dd.mm.yyyy", TDateTime(Date.AsDouble()));
      ShowContract(Safe([&] { return FTouragencyLoad->GetContractId(); }), Text);
      eContractStatus->SetEditValue(Safe([&] { return FTouragencyLoad->GetContractDocumentStatus(); }));
      // The networks are the session's list, read when first named.
      if (auto* P = dynamic_cast<TgarLookupComboBoxProperties*>(eTouragencyNetworkId->Properties()); P && !P->ListSource()) {
        // The constructor leaves this source null when the tour operator's module is not there
        // yet, so it is attached here on first use.
        P->SetListSource(vkoCommonData()->cdsTouragencyNetworkLookup.DataSource());
        P->Changed();
      }
      TDataSet& Networks = vkoCommonData()->cdsTouragencyNetworkLookup;
      // A list of networks that cannot be opened must not cost the user the contract view, so the
      // failure is swallowed.
      if (!Networks.Active()) Safe([&] {
        Networks.Open();
        return Variant::Null();
      });
      eTouragencyNetworkId->SetEditValue(Safe([&] { return FTouragencyLoad->GetTouragencyNetworkId(); }));
    }
  } else if (Kind == ckCorporativeClient && HasValue(eCorporativeClientId)) {
    if (LoadCorporativeClientEnvironment(FCorporativeClientLoad, CorporativeClientValue())) {
      const Variant Number = Safe([&] { return FCorporativeClientLoad->GetContractDocumentNumber(); });
      const Variant Date = Safe([&] { return FCorporativeClientLoad->GetContractDocumentDate(); });
      std::string Text = VarIsEmptyValue(Number) ? "" : "№ " + Number.AsString();
      if (!VarIsEmptyValue(Date)) Text += " от " + FormatDateTime("dd.mm.yyyy", TDateTime(Date.AsDouble()));
      ShowContract(Safe([&] { return FCorporativeClientLoad->GetContractId(); }), Text);
      eContractStatus->SetEditValue(Safe([&] { return FCorporativeClientLoad->GetContractDocumentStatus(); }));
    }
  }
  ArrangeControls();
}

void TvkoOrderBookCustomerBox::ShowContract(const Variant& Id, const std::string& Text) {
  // Without a text the edit value stays Null, and ArrangeControls then keeps the whole contract
  // panel hidden.
  if (Text.empty()) return;
  // The box's one record of the contract: keyed by its id where the environment gives one.
  const Variant Key = VarIsEmptyValue(Id) ? Variant(0) : Id;
  // With no id known, the row and the edit value both use 0, so the lookup still finds the text.
  // UpdateContractView has emptied the list before, so this is its one row.
  FContract->Append();
  FContract->FieldByName("Id")->SetValue(Key);
  FContract->FieldByName("ContractName")->SetAsString(Text);
  FContract->Post();
  eContractView->SetEditValue(Key);
}

void TvkoOrderBookCustomerBox::SetViewMode(uint8_t Mode) {
  TvkoCustomerEditBox::SetViewMode(Mode);
  if (Mode == 1)
    if (TvkoCommonData* Vko = vkoCommonData())
      eTouragencyId->GetProperties()->SetDropDownListSource(Vko->cdsTouragencyRootOrgOnlyActiveLookup.DataSource());
  // The display mode shows a subagency only when one is chosen.
  if (Mode == 2 && !HasValue(eSubagencyId)) {
    eSubagencyId->hide();
    lSubagencyId->hide();
  }
  ArrangeControls();
}

void TvkoOrderBookCustomerBox::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  ArrangeControls();
}

// Places everything by hand in one of three layouts: the agency's own chooser, the operator's
// chooser with radio buttons, or the display of one customer with its contract panel. Bottom
// collects where the content ends and becomes the box's height.
void TvkoOrderBookCustomerBox::ArrangeControls() {
  if (!ePersonId || !pnlPartnerView) return;  // still being made
  // A box narrower than 240 is laid out as if it were 240 wide: width 100 gives W 240 and EditW
  // 224.
  const int W = std::max(width(), 240), H = RowHeight(), Gap = 4, Left = 8, EditW = W - 16;
  const int LabelH = fontMetrics().height();
  const bool Agency = HasValue(eTouragencyId), Client = HasValue(eCorporativeClientId), Person = HasValue(ePersonId);
  const bool CardShown = !VarIsEmptyValue(ePersonalCardId->EditValue()) && !PrivatePersonOnly;
  auto Place = [&](QWidget* C, int Top, int Height) { C->setGeometry(Left, Top, EditW, Height); };
  for (QLabel* L : {lTouragency, lCorporativeClient, lPerson}) L->hide();
  // A person is found by search: making the lookup editable gave its drop-down button back.
  if (TgarLookupComboBoxProperties* P = ePersonId->GetProperties()) {
    const int Drop = P->DropDownButtonIndex();
    if (Drop >= 0 && Drop < int(P->Buttons().size()) && P->Buttons()[size_t(Drop)].Visible) {
      P->ButtonsForUpdate()[size_t(Drop)].Visible = false;
      P->Changed();
    }
  }
  int Bottom = 0;
  // Places card and tourist option under the person and returns where the next content may start.
  // With PersonTop 100, H 22 and LabelH 14, a shown card puts its label at 126, the card at 144
  // and the option at 170, and returns 192; without a card the option is at 126 and the result is
  // 148.
  auto TouristRow = [&](int PersonTop) {
    int Top = PersonTop;
    if (CardShown) {
      Place(lPersonalCardId, PersonTop + H + Gap, LabelH);
      // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the first free
      // one; the same holds for the other uses below.
      Place(ePersonalCardId, lPersonalCardId->geometry().bottom() + 1 + Gap, H);
      Top = ePersonalCardId->geometry().top();
    }
    lPersonalCardId->setVisible(CardShown && rbPerson->isChecked());
    ePersonalCardId->setVisible(CardShown);
    eIsTourist->setGeometry(Left, Top + H + Gap, EditW, LabelH + 4);
    return FTouristOptionHidden ? (CardShown ? ePersonalCardId->geometry().bottom() + 1 : PersonTop + H) + 16
                                : eIsTourist->geometry().bottom() + 1 + Gap;
  };
  if (FViewMode < 2 && IsAgencyEdition()) {
    // The agency's own user picks no kind: its private persons, or an agency of its network, or one of
    // its subagencies, each row under its caption where the touragency row stands elsewhere.
    pnlPartnerView->hide();
    for (QWidget* C : std::initializer_list<QWidget*>{rbTouragency, rbCorporativeClient, rbPerson, eCorporativeClientId}) C->hide();
    const bool PrivateOnly = PrivatePersonOnly, Network = !PrivateOnly && UserActsForNetwork();
    int Y = LabelH + 4;
    // Puts a caption and its editor at Y and moves Y past them: with LabelH 14 and H 22, Y 18
    // places the caption at 18 and the editor at 36, and ends at 58.
    auto Row = [&](QLabel* L, QWidget* E) {
      Place(L, Y, LabelH);
      L->show();
      Y += LabelH + Gap;
      Place(E, Y, H);
      E->show();
      Y += H;
    };
    eTouragencyId->setVisible(Network);
    ePersonId->setVisible(PrivateOnly && FViewMode == 1);
    eIsTourist->setVisible(PrivateOnly && FViewMode == 1 && !FTouristOptionHidden);
    eIsTourist->setEnabled(rbPerson->isChecked() && !FReadOnly);
    if (PrivateOnly) {
      lSubagencyId->hide();
      eSubagencyId->hide();
    }
    if (PrivateOnly && FViewMode == 1) {
      Row(lPerson, ePersonId);
      Bottom = TouristRow(ePersonId->geometry().top());
    } else {
      lPersonalCardId->hide();
      ePersonalCardId->hide();
      if (Network) Row(lTouragency, eTouragencyId);
      // isVisibleTo tells whether the control would show together with the box. isVisible would be
      // false here while the box itself is not on screen yet.
      if (eSubagencyId->isVisibleTo(this)) {
        if (Network) Y += Gap;
        Row(lSubagencyId, eSubagencyId);
      }
      Bottom = Y + 8;
    }
  } else if (FViewMode < 2) {
    pnlPartnerView->hide();
    int Y = LabelH + 4;
    // With LabelH 14 and H 22 the button stands at 18 and its lookup at 38. Without a subagency
    // the next button follows at 64; with one, it moves down by a caption and an editor.
    Place(rbTouragency, Y, LabelH + 2);
    Y += LabelH + 2 + Gap;
    Place(eTouragencyId, Y, H);
    Y += H + Gap;
    if (eSubagencyId->isVisibleTo(this)) {
      Place(lSubagencyId, Y, LabelH);
      Y += LabelH + Gap;
      Place(eSubagencyId, Y, H);
      Y += H + Gap;
    }
    Place(rbCorporativeClient, Y, LabelH + 2);
    Y += LabelH + 2 + Gap;
    Place(eCorporativeClientId, Y, H);
    Y += H + Gap;
    Place(rbPerson, Y, LabelH + 2);
    Y += LabelH + 2 + Gap;
    ePersonId->setVisible(FViewMode == 1);
    eIsTourist->setVisible(FViewMode == 1 && !FTouristOptionHidden);
    // The option belongs to the private person, so it is open just while his button is checked and
    // the box is not read-only.
    eIsTourist->setEnabled(rbPerson->isChecked() && !FReadOnly);
    if (FViewMode == 1) {
      Place(ePersonId, Y, H);
      Bottom = TouristRow(Y);
    } else {
      lPersonalCardId->hide();
      ePersonalCardId->hide();
      Bottom = Y;
    }
  } else {
    // Leaves room for the group title and one caption above the lookup. The three customer lookups
    // share this one place, so this layout counts on a single one of them being shown.
    const int Top = LabelH + 4 + LabelH + Gap;
    QWidget* Shown = nullptr;
    if (eTouragencyId->isVisibleTo(this)) Shown = eTouragencyId;
    else if (eCorporativeClientId->isVisibleTo(this)) Shown = eCorporativeClientId;
    for (auto [E, L] : {std::pair<QWidget*, QLabel*>{eTouragencyId, lTouragency}, {eCorporativeClientId, lCorporativeClient},
                        {ePersonId, lPerson}}) {
      if (!E->isVisibleTo(this)) continue;
      Place(E, Top, H);
      Place(L, Top - LabelH - Gap, LabelH);
      L->show();
    }
    int Below = Top + H;
    if (eSubagencyId->isVisibleTo(this)) {
      Place(lSubagencyId, Below + Gap, LabelH);
      Place(eSubagencyId, Below + Gap + LabelH + Gap, H);
      Below = eSubagencyId->geometry().bottom() + 1;
    }
    eIsTourist->setVisible(!FTouristOptionHidden && Person);
    eIsTourist->setEnabled(!FTouristOptionHidden && Person && !FReadOnly);
    // The contract panel needs an agency or client on view, a contract text to show and the
    // operator's edition; a private person has no such panel.
    const bool Panel = !IsAgencyEdition() && !ePersonId->isVisibleTo(this) && Shown && (Agency || Client) &&
                       !VarIsEmptyValue(eContractView->EditValue());
    pnlPartnerView->setVisible(Panel);
    if (Person) Below = TouristRow(Top);
    else {
      lPersonalCardId->hide();
      ePersonalCardId->hide();
    }
    if (Panel) {
      const int PW = W - 8;
      int Y = 0;
      for (auto [L, E] : {std::pair<QLabel*, QWidget*>{lContract, eContractView}, {lContractStatus, eContractStatus},
                          {lTouragencyNetworkId, eTouragencyNetworkId}}) {
        // The network row is left out when the agency has none, and Y does not move. With LabelH
        // 14 and H 22 a row takes 42, so the panel is 84 high without a network and 126 with one.
        const bool Row = E != eTouragencyNetworkId || !VarIsEmptyValue(eTouragencyNetworkId->EditValue());
        L->setVisible(Row);
        E->setVisible(Row);
        if (!Row) continue;
        // These coordinates are relative to the panel, not to the box, which is why Y starts again
        // at 0.
        L->setGeometry(4, Y, PW - 8, LabelH);
        E->setGeometry(4, Y + LabelH + 2, PW - 8, H);
        Y += LabelH + 2 + H + Gap;
      }
      pnlPartnerView->setGeometry(4, Below + 8, PW, Y);
      Bottom = pnlPartnerView->geometry().bottom() + 1 + Gap;
    } else {
      Bottom = Below + 8;
    }
  }
  // A changed height can send a resize event and so bring this method in again. It settles,
  // because Bottom depends on width, font and values, not on the height.
  setFixedHeight(Bottom + 4);
  gbPartner->setGeometry(0, 0, W, height() - 2);
}

// Handles two things on the lookups' inner controls: focus that moves to another kind, and the
// keys of the person lookup. Everything not consumed goes on to the base box.
bool TvkoOrderBookCustomerBox::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::FocusIn && !FHoldClicks && !CustomerReadOnly()) {
    // Entering a lookup of another kind chooses that kind.
    const std::pair<QWidget*, QRadioButton*> Pairs[] = {{eTouragencyId->InnerControl(), rbTouragency},
                                                        {eCorporativeClientId->InnerControl(), rbCorporativeClient},
                                                        {ePersonId->InnerControl(), rbPerson}};
    for (auto [Inner, Button] : Pairs)
      if (Watched == Inner && !Button->isChecked() && FViewMode == 1) {
        // A mouse click checks the button before its handler runs; here focus led to the choice,
        // so the button is checked by code after the rules, with clicks held.
        KindClick(Button);
        FHoldClicks = true;
        Button->setChecked(true);
        FHoldClicks = false;
      }
  }
  if (Event->type() == QEvent::KeyPress && Watched == ePersonId->InnerControl()) {
    auto* K = static_cast<QKeyEvent*>(Event);
    // A read-only lookup without a person consumes the key, so typing cannot start a search in it.
    if (ePersonId->Properties()->ReadOnly() && !HasValue(ePersonId)) return true;
    // Backspace removes the person as a whole instead of one letter of the name, and then runs the
    // private person's rules again for the emptied lookup.
    if (K->key() == Qt::Key_Backspace && HasValue(ePersonId)) {
      Guarded([this] {
        ClearCustomerLookup(ePersonId);
        KindClick(rbPerson);
      });
      return true;
    }
    if (K->key() == Qt::Key_Return || K->key() == Qt::Key_Enter) {
      // Enter does what the search button at index 1 does. Returning true keeps the key from going
      // further, for instance to a dialog's default button.
      ePersonId->ClickButton(1);
      return true;
    }
  }
  return TvkoCustomerEditBox::eventFilter(Watched, Event);
}
