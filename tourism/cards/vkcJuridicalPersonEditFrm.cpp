/*
 * Builds the card of a juridical person with its bank accounts and print requisites, and keeps the
 * rules between them. The constructor creates the editors and the two detail frames first, then
 * the external ownership rule, then the data frame handlers that use them. Opening or starting a
 * record runs through the rule and InternalChanged; saving runs through Validate, which aborts to
 * refuse. The accounts rely on a snapshot of their rows taken before an edit, and on FCorrecting,
 * which mutes their handlers while a default is moved. The owner set by Bind is called when the
 * contacts are needed.
 */
#include "tourism/cards/vkcJuridicalPersonEditFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "controls/pulVclUtils.h"
#include "framework/garAppFramework.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/ui/garDocOpen.h"
#include "protocol/protVkcReference.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcBankEditFrm.h"
#include "tourism/cards/vkcJuridicalPersonRequisitesHistoryFrm.h"
#include "tourism/cards/vkcPrintRequisitesBx.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/cards/vkcSearchReferenceDlg.h"
#include "tourism/cards/vkcExternalOwnedRule.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "tourism/common/vkcTextUtils.h"
#include "runtime/pulRestore.h"

namespace {

using TState = TpulDataFrameState;
constexpr const char* AccountsField = "vkc_BankAccount";
constexpr const char* RequisitesField = "vkc_PrintRequisites";

bool Editing(TState S) { return S == TState::dsEdit || S == TState::dsNew || S == TState::dsCopy; }

std::string Trimmed(std::string S) {
  while (!S.empty() && S.back() == ' ') S.pop_back();
  return S;
}

}  // namespace

TvkcJuridicalPersonEditFrame::TvkcJuridicalPersonEditFrame(QWidget* Owner) : TgarClientEditFrame(Owner) {
  setObjectName("vkcJuridicalPersonEditFrame");
  SetUpCardDataSet(this, protVkcReference::vkc_JuridicalPerson_Edit.Name, "Юридическое лицо");
  auto* L = new QVBoxLayout(this);
  pcMain = new QTabWidget(this);
  pcMain->setObjectName("pcMain");
  L->addWidget(pcMain);
  QGridLayout* Grid = AddCardPage(pcMain, "tsMain", "Общее");
  QWidget* Page = pcMain->widget(0);
  TvkcCardEditors E(Page, Grid, DataSource());
  eShortname = E.Text("ShortName", "Код:", 20, "eShortname");
  eName = E.Text("Name", "Полное название:", 150);
  eInternal = E.Choice("Internal", "Тип юридического лица:", {{Variant(true), "Внутренний"}, {Variant(false), "Внешний"}}, "eInternal");
  eTownId = E.Lookup("TownId", "Место регистрации:", "cdsTownLookup", "ShortName");
  eJuridicalAddress = E.MLText("JuridicalAddress", "Юридический адрес:");
  eLegalFormId = E.Lookup("LegalFormId", "Правовая форма:", "cdsLegalFormLookup", "ShortName");
  eRegistryNumber = E.Text("RegistryNumber", "Реестровый номер туроператора:", 20);
  eForInternationalPayments = E.Text("ForInternationalPayments", "Для международных платежей:", 150);
  ePenaltyTaxScheme = E.Lookup("PenaltyTaxSchemeId", "Схема налогообложения штрафов:", "cdsTaxSchemeLookup", "ShortName",
                               "ePenaltyTaxScheme");
  lPenaltyTaxScheme = E.LabelOf(ePenaltyTaxScheme);
  // Without a scheme of its own the operator's default scheme taxes the penalties.
  ePenaltyTaxScheme->GetProperties()->OnGetDisplayText = [](const Variant& Value, std::string& Text) {
    if (VarIsEmptyValue(Value)) Text = "(По умолчанию)";
  };
  eSimplifiedScheme = E.Choice("SimplifiedScheme", "Упрощенная налоговая схема", {{Variant(true), "Да"}, {Variant(false), "Нет"}});
  eComment = E.Text("Comment", "Примечание:", 255);
  eExternalOwned = E.Check("ExternalOwned", "Владельцем является внешний клиент");
  eInactive = E.Check("Inactive", "&Неактивен");
  // The tax identifiers beside the names.
  TvkcCardEditors T(Page, Grid, DataSource(), 2);
  eTin = T.Text("TIN", "ИНН:", 12, "eTin");
  eKpp = T.Text("KPP", "КПП:", 9, "eKpp");
  eOkpo = T.Text("OKPO", "ОКПО:", 10, "eOkpo");
  eOgrn = T.Text("OGRN", "ОГРН:", 15, "eOgrn");
  eEfrtaNumber = T.Text("EFRTANumber", "ЕФРТА:", 20, "eEfrtaNumber");
  Grid->setColumnStretch(3, 1);
  Grid->setRowStretch(E.Row(), 1);
  SetUpAccounts();
  SetUpPrintRequisites();

  FRule = std::make_unique<TvkcExternalOwnedControlRule>(this, eExternalOwned, eShortname, 2);
  // BoxEdited then skips HasAmbiguousOwner: the box of this card may be ticked without a look at
  // the other outside owners.
  FRule->SkipAmbiguityCheck = true;
  TpulCustomDataFrame* D = DataFrame();
  D->OnOpen = [this](TpulCustomDataFrame*, TState State, TDataSet*) { DataFrameOpened(State); };
  D->OnNew = [this](TpulCustomDataFrame*, TDataSet* Data) {
    Data->FieldByName(protVkcReference::Field::SimplifiedScheme)->SetValue(Variant(false));
    Data->FieldByName(protVkcReference::Field::Inactive)->SetValue(Variant(false));
    Data->FieldByName(protVkcReference::Field::Internal)->SetValue(Variant(FInternalDefault));
    // Comes after the default values and before InternalChanged, which reads the Internal field
    // just written. An OwnerExternal set by the opener marks the new record as externally owned.
    FRule->ApplyExternalOwned(true, FRule->OwnerExternal, true);
    InternalChanged(false);
  };
  // Validate refuses by an exception, so getting past it means the record may be saved.
  D->OnValidate = [this](TpulCustomDataFrame*, TDataSet*, bool& Valid) {
    Validate();
    Valid = true;
  };
  // Bound last, because the rule wraps the open-editing, applied and close handlers as they stand
  // at the call.
  FRule->BindDataFrameEvents();

  // Identifiers: an editor left empty clears its field; a changed TIN or KPP is checked for a twin.
  for (TgarDBTextEdit* Id : {eTin, eKpp, eOkpo, eOgrn, eEfrtaNumber, eRegistryNumber, eForInternationalPayments})
    Id->OnEditValueChanged = [this, Id](TgarCustomEdit*) {
      // Values that arrive with a record being opened are left as they are; only the user's own
      // changes while editing count.
      if (!Editing(DataFrame()->State()) || !EditedByUser(Id)) return;
      TField* F = Id->DataBinding()->Field();
      if (F && VarIsEmptyValue(Id->EditValue())) {
        F->Clear();
        return;
      }
      // Trailing blanks are no part of a tax identifier.
      if (Id == eTin || Id == eKpp || Id == eRegistryNumber) {
        const std::string Text = Trimmed(VarToStr(Id->EditValue()));
        // Written back only when something was cut: "7712 " becomes "7712", while "7712" is not
        // set a second time.
        if (Text != VarToStr(Id->EditValue())) Id->SetEditValue(Variant(Text));
      }
      PostponeCall(this, [this] { WarnDuplicateTinKpp(); }, &FValidating);
    };
  eInternal->OnEditValueChanged = [this](TgarCustomEdit* E) { InternalChanged(EditedByUser(E)); };
  resize(860, 520);
}

// Order matters here. The owner is told first, while the card is still whole. Members such as
// FContactsSource are destroyed after this body but before the base class deletes the child
// widgets, so the box that uses them has to be deleted by hand.
TvkcJuridicalPersonEditFrame::~TvkcJuridicalPersonEditFrame() {
  if (FOnDestroyed) FOnDestroyed(this);
  // The print requisites box goes before the people it lists.
  delete PrintRequisitesBox;
  ReleaseCardControls(this);
}

void TvkcJuridicalPersonEditFrame::SetUpPrintRequisites() {
  auto Child = std::make_unique<TgarChildClientDataFrame>();
  Child->SetName("dfVkc_printrequisites");
  Child->SetDataSetFieldName(RequisitesField);
  Child->SetCaption("Реквезиты печатных форм");
  dfVkc_printrequisites = static_cast<TgarChildClientDataFrame*>(DataFrame()->AddDetailFrame(std::move(Child)));
  TgarNestedFrameClientDataset* R = dfVkc_printrequisites->FrameDataSet();
  R->SetName(RequisitesField);
  R->SetDataSetDataSet(DataSet());
  R->SetDataSetFieldName(RequisitesField);
  // A stored record is never rewritten nor removed: the records are the history.
  dfVkc_printrequisites->SetAllowedActions(ActionBit(TpulDataFrameAction::daView) | ActionBit(TpulDataFrameAction::daEdit) |
                                           ActionBit(TpulDataFrameAction::daNew) | ActionBit(TpulDataFrameAction::daCopy));
  R->BeforeEdit = [this](TDataSet* D) { CopyRequisitesBeforeEdit(D); };
  R->OnNewRecord = [this](TDataSet* D) {
    // Keys of unsaved rows count downwards from a counter shared with the accounts.
    // CopyRequisitesBeforeEdit tells a row made in this card by its key not being positive.
    if (D->FieldByName(protVkcReference::Field::Id)->IsNull()) D->FieldByName(protVkcReference::Field::Id)->SetValue(Variant(--FNewAccountKey));
  };

  // Who may sign: read for this juridical person and its owner.
  FContacts = std::make_unique<TgarClientDataSet>();
  FContacts->SetName("cdsJPContact");
  if (DesktopConnectionBrokerHook()) FContacts->SetConnectionBroker(DesktopConnectionBrokerHook()());
  FContacts->SetProviderName(protVkcReference::vkc_JuridicalPersonContact_Load.Name);
  for (const char* P : {protVkcReference::Field::Id, protVkcReference::Field::OwnerType, protVkcReference::Field::OwnerId})
    FContacts->Params().CreateParam(ftInteger, P, ptInput);
  // The parameters are filled anew at each opening, so closing and opening the set is enough to
  // follow a changed record or owner. A new or missing record sends a null Id; otherwise OldValue
  // sends the key as it was before any unsaved change.
  FContacts->BeforeOpen = [this](TDataSet*) {
    TDataSet* D = DataSet();
    const bool New = DataFrame()->State() == TState::dsNew || !D->Active() || D->IsEmpty();
    Variant OwnerId = Variant::Null();
    if (FOnOwner) {
      bool Saved = false;
      std::string Text;
      FOnOwner(this, Saved, OwnerId, Text);
    }
    FContacts->Params().ParamByName(protVkcReference::Field::Id).SetValue(New ? Variant::Null() : D->FieldByName(protVkcReference::Field::Id)->OldValue());
    FContacts->Params().ParamByName(protVkcReference::Field::OwnerType).SetValue(Variant(FOwnerType));
    FContacts->Params().ParamByName(protVkcReference::Field::OwnerId).SetValue(VarIsEmptyValue(OwnerId) ? Variant::Null() : OwnerId);
  };
  FContactsSource = std::make_unique<TDataSource>();
  FContactsSource->SetDataSet(FContacts.get());

  QWidget* Page = new QWidget(pcMain);
  Page->setObjectName("tsPrintRequisites");
  auto* L = new QVBoxLayout(Page);
  pcMain->addTab(Page, "Реквизиты для печатных документов");
  PrintRequisitesBox = new TvkcPrintRequisitesBox(Page, dfVkc_printrequisites->GetDataSource());
  PrintRequisitesBox->SetContactSource(FContactsSource.get());
  PrintRequisitesBox->OnContactsPopup = [this](TgarDBLookupComboBox*) { ConfirmOwnerSaved(); };
  L->addWidget(PrintRequisitesBox, 1);
  auto* Row = new QHBoxLayout;
  L->addLayout(Row);
  bRequisitesHistory = new TpulButton(Page);
  bRequisitesHistory->setObjectName("bRequisitesHistory");
  bRequisitesHistory->setText("История реквизитов…");
  FitButtonText(bRequisitesHistory);
  Row->addWidget(bRequisitesHistory);
  Row->addStretch(1);
  OnButtonPress(bRequisitesHistory, [this] { ShowPrintRequisitesHistory(); });
}

// Turns the edit of a stored row into the edit of a new one. With stored row 12, its values are
// collected, a row with a temporary negative key is appended and posted with them, and the edit
// that raised the event goes on in that row, while row 12 stays as stored. FCopyingRequisites
// keeps the copying from starting itself again.
void TvkcJuridicalPersonEditFrame::CopyRequisitesBeforeEdit(TDataSet* R) {
  // A record made in this card (not yet stored) is edited as it is.
  if (FCopyingRequisites || VarToIntDef(R->FieldByName(protVkcReference::Field::Id)->Value(), 0) <= 0) return;
  std::vector<std::pair<std::string, Variant>> Values;
  // Collected before Append moves off the row. Id is left to OnNewRecord, ModifyDateTime is not
  // carried over, and fields of other kinds than fkData hold no stored value of their own.
  for (int I = 0; I < R->Fields().Count(); ++I)
    if (TField* F = R->Fields()[I]; F->FieldKind() == fkData && !AnsiSameText(F->FieldName(), protVkcReference::Field::Id) &&
        !AnsiSameText(F->FieldName(), protVkcReference::Field::ModifyDateTime))
      Values.emplace_back(F->FieldName(), F->Value());
  FCopyingRequisites = true;
  try {
    R->Append();
    for (const auto& [Name, Value] : Values) R->FieldByName(Name)->SetValue(Value);
    R->Post();
  } catch (...) {
    // A half-filled copy is cancelled and the exception goes on, so the edit does not start on the
    // stored row.
    FCopyingRequisites = false;
    if (R->State() == dsInsert) R->Cancel();
    throw;
  }
  FCopyingRequisites = false;
}

TDataSet* TvkcJuridicalPersonEditFrame::JPContacts() const { return FContacts.get(); }

void TvkcJuridicalPersonEditFrame::ReloadContacts() {
  if (FContacts->Active()) FContacts->Close();
  FContacts->Open();
}

// Runs when the list of contacts drops down. A card without an owner, or one stored together with
// its owner, passes silently; otherwise the user is asked to save first, since the list is read by
// the keys of both.
void TvkcJuridicalPersonEditFrame::ConfirmOwnerSaved() {
  if (!FOnOwner) return;
  bool Saved = false;
  Variant OwnerId;
  std::string Text;
  FOnOwner(this, Saved, OwnerId, Text);
  const bool New = DataFrame()->State() == TState::dsNew || DataFrame()->State() == TState::dsCopy;
  if (Saved && !New) return;
  if (New) Text = "юридического лица и " + Text;
  // Closed before the question: after a no the list stays closed, after a yes ReloadContacts opens
  // it once both are saved.
  if (FContacts->Active()) FContacts->Close();
  const std::string Question = std::string(FOwnerType == 2 ? "Для выбора сотрудника" : "Для выбора контакта") +
                               " необходимо выполнить сохранение %s. Продолжить?";
  if (!ConfirmWarningFmt(Question, {Variant(Text)})) return;
  // Once the list's own opening is over: the juridical person first, then its owner.
  PostponeCall(this, [this] {
    // Runs after ConfirmOwnerSaved has returned, so a failure is shown here, with no caller left
    // to handle it.
    try {
      const TState S = DataFrame()->State();
      // The state is read again, as it may have changed since the question. A juridical person
      // that fails to save stops the chain before the owner is called.
      if ((S == TState::dsNew || S == TState::dsCopy) && !DataFrame()->Apply()) return;
      bool Done = false;
      Variant Id;
      std::string Owner;
      // The owner is first asked with false; if the answer is still false, a second call with true
      // has it save itself.
      FOnOwner(this, Done, Id, Owner);
      if (!Done) {
        Done = true;
        FOnOwner(this, Done, Id, Owner);
      }
      ReloadContacts();
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  });
}

TvkcJuridicalPersonRequisitesHistoryForm* TvkcJuridicalPersonEditFrame::ShowPrintRequisitesHistory() {
  TDataSet* D = DataSet();
  if (!D->Active() || D->IsEmpty()) return nullptr;
  auto* Form = new TvkcJuridicalPersonRequisitesHistoryForm(window());
  Form->setAttribute(Qt::WA_DeleteOnClose);
  Form->setWindowFlag(Qt::Window);
  // The window shares this card's contacts, so they have to be open; a list already read is not
  // read again.
  if (!FContacts->Active()) ReloadContacts();
  Form->SetContactSource(FContactsSource.get());
  Form->ShowHistory(D->FieldByName(protVkcReference::Field::Id)->Value());
  Form->show();
  return Form;
}

void TvkcJuridicalPersonEditFrame::SetUpAccounts() {
  auto Child = std::make_unique<TgarChildClientDataFrame>();
  Child->SetName("dfVkc_bankaccount");
  Child->SetDataSetFieldName(AccountsField);
  Child->SetCaption("Банковские счета");
  dfVkc_bankaccount = static_cast<TgarChildClientDataFrame*>(DataFrame()->AddDetailFrame(std::move(Child)));
  TgarNestedFrameClientDataset* A = dfVkc_bankaccount->FrameDataSet();
  A->SetName(AccountsField);
  A->SetDataSetDataSet(DataSet());
  A->SetDataSetFieldName(AccountsField);
  dfVkc_bankaccount->SetAllowedActions(ActionBit(TpulDataFrameAction::daView) | ActionBit(TpulDataFrameAction::daEdit) |
                                       ActionBit(TpulDataFrameAction::daNew) | ActionBit(TpulDataFrameAction::daDelete));
  dfVkc_bankaccount->OnNew = [this](TpulCustomDataFrame*, TDataSet* Account) {
    Account->FieldByName(protVkcReference::Field::Inactive)->SetValue(Variant(false));
    Account->FieldByName(protVkcReference::Field::IsDefault)->SetValue(Variant(false));
    // A new row's key until the server gives it its own.
    if (Account->FieldByName(protVkcReference::Field::Id)->IsNull()) Account->FieldByName(protVkcReference::Field::Id)->SetValue(Variant(--FNewAccountKey));
  };
  dfVkc_bankaccount->OnValidate = [this](TpulCustomDataFrame*, TDataSet* Account, bool& Valid) {
    // While the default is being moved, other rows are saved for their mark alone, so a missing
    // field in one of them does not stop it.
    if (!FCorrecting)
      for (const char* F : {"Account", "BankId", "CurrencyId"}) CheckFieldByNameNotEmpty(Account, F);
    Valid = true;
  };
  // What the other accounts hold while one is edited: its currency's default is looked up there.
  auto Remember = [this](TDataSet* Account) {
    // Taken before the row changes, so the snapshot holds the old marks. CorrectDefaultAccounts
    // edits rows too, but renews the snapshot itself at the end.
    if (!FCorrecting) FAccountsBeforeEdit = ReadAccountRows(*Account);
  };
  A->BeforeEdit = Remember;
  A->BeforeInsert = Remember;
  A->AfterOpen = [this](TDataSet* Account) {
    // An account of a currency without a default becomes its default.
    if (TField* Currency = Account->FindField(protVkcReference::Field::CurrencyId))
      Currency->OnChange = [this](TField* F) {
        if (FCorrecting || F->IsNull()) return;
        TDataSet* Acc = F->DataSet();
        // If currency 1 already has default account 5, a new account in currency 1 gets false; in
        // currency 2, where no account is the default, it gets true. A true value also fires the
        // handler of IsDefault, whose correction then finds no other default and returns.
        Acc->FieldByName(protVkcReference::Field::IsDefault)->SetValue(
            Variant(!HasOtherDefaultAccount(FAccountsBeforeEdit, Acc->FieldByName(protVkcReference::Field::Id)->Value(), VarToIntDef(F->Value(), 0))));
      };
    // The account made the default takes the mark from its currency's other default, once the
    // tick is over.
    if (TField* Default = Account->FindField(protVkcReference::Field::IsDefault))
      Default->OnChange = [this](TField* F) {
        // Correcting moves to other rows and saves them, which would disturb the row whose field
        // is still changing, hence the delay.
        if (!FCorrecting && VarToBoolOrFalse(F->Value())) PostponeCall(this, [this] { CorrectDefaultAccounts(); }, &FCorrecting);
      };
  };

  QWidget* Page = new QWidget(pcMain);
  Page->setObjectName("tsAccounts");
  auto* L = new QVBoxLayout(Page);
  pcMain->addTab(Page, "Банковские счета");
  dgAccounts = new TgarDataGrid(Page);
  dgAccounts->setObjectName("dgAccounts");
  L->addWidget(dgAccounts);
  TgarDataGridLevel* Level = dgAccounts->AddLevel();
  gvAccount = new TgarGridDBTableView;
  gvAccount->setObjectName("gvAccount");
  Level->SetView(gvAccount);
  AddLookupColumn(Level, "Account", "gvAccountAccount", "Номер счета", 170, nullptr, "Name", true);
  AddLookupColumn(Level, "Description_multilanguage", "gvAccountDescription", "Описание", 170, nullptr, "Name", true);
  AddLookupColumn(Level, "BankId", "gvAccountBankId", "Банк", 240, "cdsBankLookup", "Name", true);
  AddLookupColumn(Level, "CurrencyId", "gvAccountCurrencyId", "Валюта счета", 100, "cdsCurrencyLookup", "ShortName", true);
  for (const auto& [Field, Name, Caption] : {std::tuple{"IsDefault", "gvAccountIsDefault", "По умолчанию"},
                                             std::tuple{"Inactive", "gvAccountInactive", "Неактивный"}}) {
    TgarGridColumn* C = AddLookupColumn(Level, Field, Name, Caption, 100, nullptr, "Name", true);
    C->Properties = new TgarCheckBoxProperties(gvAccount);
  }
  Level->SetDataFrame(dfVkc_bankaccount);
  gvAccount->SyncHeader();
  auto* BankRow = new QHBoxLayout;
  L->addLayout(BankRow);
  auto* BankGrid = new QGridLayout;
  BankRow->addLayout(BankGrid, 1);
  TvkcCardEditors Bank(Page, BankGrid, dfVkc_bankaccount->GetDataSource());
  // Bound to the current account row, so a bank picked here lands in that account; NewBankSaved
  // goes the same way.
  eAccountBank = Bank.Lookup("BankId", "Банк счета:", "cdsBankLookup", "Name", "eAccountBank");
  bAccountBank = new TpulButton(Page);
  bAccountBank->setObjectName("bAccountBank");
  bAccountBank->setText("Карточка банка…");
  FitButtonText(bAccountBank);
  BankRow->addWidget(bAccountBank);
  OnButtonPress(bAccountBank, [this] { OpenAccountBank(); });
}

// Takes one of three ways: the card of the account's bank if there is one, else the search dialog,
// else a new bank card. The result tells whether a card was opened or, when the search leads to no
// new card, whether the account now has a bank.
bool TvkcJuridicalPersonEditFrame::OpenAccountBank(bool Modal) {
  TDataSet* A = dfVkc_bankaccount->GetDataSet();
  if (!A || !A->Active() || A->IsEmpty()) return false;
  const Variant Bank = A->FieldByName(protVkcReference::Field::BankId)->Value();
  // A bank opened from an outside system's juridical person starts as that system's.
  const bool Owned = FRule->BoxChecked();
  // The values are captured by copy, so they are those of the moment of the call; a frame of
  // another type is left alone.
  auto Init = [Owned, Owner = OnBankOwner](TgarCustomEditFrame* Frame) {
    auto* B = dynamic_cast<TvkcBankEditFrame*>(Frame);
    if (!B) return;
    B->Rule().OwnerExternal = Owned;
    // The bank answers to the owner of this card's owner.
    if (Owner) B->Rule().OnOwner = Owner;
  };
  if (!VarIsEmptyValue(Bank)) return OpenEditFrameByName("TvkcBankEditFrame", Bank, false, false, true, Modal, nullptr, Init);
  if (!ExecuteSearchBankDialog(eAccountBank, true)) return !A->FieldByName(protVkcReference::Field::BankId)->IsNull();
  return CreateNewEditFrameInContext("TvkcBankEditFrame", Modal, Init, {},
                                     TgarDocumentSavedEvent::Of(this, &TvkcJuridicalPersonEditFrame::NewBankSaved), {});
}

// The key may come as an array, of which the first element is used: an array holding 42 gives 42.
// It goes into the bank editor and so into the account current by then; an empty key changes
// nothing.
void TvkcJuridicalPersonEditFrame::NewBankSaved(QObject*, TgarApplicationDocument*, const Variant& KeyValues, bool) {
  const Variant Key = VarIsArray(KeyValues) ? VarArrayGet(KeyValues, {VarArrayLowBound(KeyValues, 1)}) : KeyValues;
  if (!VarIsEmptyValue(Key)) eAccountBank->SetEditValueAsTyped(Key, true);
}

// Expects the newly marked account as the current row. Say account 5 is the default of currency 1
// and the user ticks account 8 of the same currency: 8 is saved, 5 is found, unmarked and saved,
// the cursor returns to 8, and 8 goes back into edit.
void TvkcJuridicalPersonEditFrame::CorrectDefaultAccounts() {
  TDataSet* A = dfVkc_bankaccount->GetDataSet();
  if (FCorrecting || !A || !A->Active() || A->IsEmpty() || !VarToBoolOrFalse(A->FieldByName(protVkcReference::Field::IsDefault)->Value())) return;
  const Variant Id = A->FieldByName(protVkcReference::Field::Id)->Value();
  const int32_t Currency = VarToIntDef(A->FieldByName(protVkcReference::Field::CurrencyId)->Value(), 0);
  // The other defaults come from the snapshot, since walking the data set would leave the row
  // being edited.
  std::vector<Variant> Others;
  for (const TvkcAccountRow& R : FAccountsBeforeEdit)
    if (R.IsDefault && R.CurrencyId == Currency && !VarSameValues(R.Id, Id)) Others.push_back(R.Id);
  if (Others.empty()) return;
  const TpulRestoreValue Correcting(FCorrecting, true);
  const TState State = dfVkc_bankaccount->State();
  const bool WasEditing = State == TState::dsEdit || State == TState::dsNew;
  // The row in edit is saved before Locate leaves it.
  if (WasEditing) dfVkc_bankaccount->Apply();
  for (const Variant& Other : Others) {
    if (!A->Locate("Id", Other, 0)) continue;
    dfVkc_bankaccount->Edit();
    A->FieldByName(protVkcReference::Field::IsDefault)->SetValue(Variant(false));
    dfVkc_bankaccount->Apply();
  }
  A->Locate("Id", Id, 0);
  // Renewed by hand, because FCorrecting still mutes the BeforeEdit handler when the account is
  // put back into edit below.
  FAccountsBeforeEdit = ReadAccountRows(*A);
  // The user's account stays in edit.
  if (WasEditing) dfVkc_bankaccount->Edit();
}

void TvkcJuridicalPersonEditFrame::Bind(int OwnerType, TvkcJuridicalPersonOwnerEvent OnOwner,
                                        std::function<void(TvkcJuridicalPersonEditFrame*)> OnDestroyed) {
  // A type outside 1 to 3 counts as 0: 5 becomes 0, while 2 stays 2 and also words the question
  // about an employee. The type and the callback are read at each opening of the contacts, so a
  // later Bind works from the next reload.
  FOwnerType = OwnerType >= 1 && OwnerType <= 3 ? OwnerType : 0;
  FOnOwner = std::move(OnOwner);
  FOnDestroyed = std::move(OnDestroyed);
}

// The value only reaches records started later, through OnNew, so the call has to come before the
// new record.
void TvkcJuridicalPersonEditFrame::SetInternal(bool Value) {
  FInternalDefault = Value;
  SetEditorReadOnly(eInternal, true);
}

bool TvkcJuridicalPersonEditFrame::IsEditingCodeLegalEntityBerin() {
  try {
    return GetVkcReferenceBookData().IsGranted("asoEditingCodeLegalEntityBerin", spView);
  } catch (const std::exception&) {
    return false;
  }
}

void TvkcJuridicalPersonEditFrame::DataFrameOpened(TState State) {
  TDataSet* D = DataSet();
  // The type is chosen once.
  if (D->Active() && !D->IsEmpty() && !D->FieldByName(protVkcReference::Field::Internal)->IsNull()) SetEditorReadOnly(eInternal, true);
  // The rule comes first because it sets the code editor too; the line after it has the last word,
  // leaving the code editable in a new record or with the right.
  FRule->ApplyExternalOwned(false, FRule->BoxChecked(), State == TState::dsBrowse || State == TState::dsNew);
  SetEditorReadOnly(eShortname, !(State == TState::dsNew || IsEditingCodeLegalEntityBerin()));
  InternalChanged(false);
  // The history exists once the juridical person is stored.
  bRequisitesHistory->setEnabled(State != TState::dsNew);
  PrintRequisitesBox->UpdateNoteState();
  try {
    ReloadContacts();
  } catch (const std::exception&) {
    // Without the people the editors show the names stored with the requisites.
  }
}

// ByUser tells where to read the type from: the editor while the user changes it, as the field may
// not have it yet, and the field otherwise. Only a user's change touches other fields; a call at
// open or for a new record just shows or hides the penalty scheme.
void TvkcJuridicalPersonEditFrame::InternalChanged(bool ByUser) {
  TDataSet* D = DataSet();
  const bool Internal =
      D->Active() && !D->IsEmpty() && VarToBoolOrFalse(ByUser ? eInternal->EditValue() : D->FieldByName(protVkcReference::Field::Internal)->Value());
  if (ByUser && Editing(DataFrame()->State())) {
    // The forms offered may differ by the type.
    PrintRequisitesBox->RefreshInvoicePrintForms();
    // The operator's own juridical persons belong to no outside system.
    if (Internal) {
      if (VarToBoolOrFalse(D->FieldByName(protVkcReference::Field::ExternalOwned)->Value())) D->FieldByName(protVkcReference::Field::ExternalOwned)->SetValue(Variant(false));
      eExternalOwned->hide();
    }
    // A scheme chosen under the former type does not carry over, whichever way the type changed.
    if (!D->FieldByName(protVkcReference::Field::PenaltyTaxSchemeId)->IsNull()) D->FieldByName(protVkcReference::Field::PenaltyTaxSchemeId)->Clear();
  }
  lPenaltyTaxScheme->setVisible(Internal);
  ePenaltyTaxScheme->setVisible(Internal);
}

// The record's own Id goes along so that it is not found as its own twin. The result is the twin's
// name for the message, empty when there is none or no data is open.
std::string TvkcJuridicalPersonEditFrame::TwinTinKpp(const std::string& Tin, const std::string& Kpp) {
  TDataSet* D = DataSet();
  if (!D->Active()) return {};
  return OtherRecordWith("cdsJuridicalPersonLookup", D->FieldByName(protVkcReference::Field::Id)->Value(), {{"TIN", Tin}, {"KPP", Kpp}});
}

// Only warns, unlike Validate, which refuses the save for the same twin. Without a TIN nothing is
// compared.
void TvkcJuridicalPersonEditFrame::WarnDuplicateTinKpp() {
  if (FValidating || VarIsEmptyValue(eTin->EditValue())) return;
  const std::string Twin = TwinTinKpp(VarToStr(eTin->EditValue()), VarToStr(eKpp->EditValue()));
  if (!Twin.empty())
    ShowWarningFmt("В базе данных уже существует юридическое лицо \"%s\" с такими же ИНН и КПП.", {Variant(Twin)});
}

void TvkcJuridicalPersonEditFrame::Validate() {
  TDataSet* D = DataSet();
  for (const char* F : {"ShortName", "TIN", "Internal"}) CheckFieldByNameNotEmpty(D, F);
  // The warning while typing stays quiet meanwhile.
  {
    const TpulRestoreValue Validating(FValidating, true);
    if (!TwinTinKpp(D->FieldByName(protVkcReference::Field::TIN)->AsString(), D->FieldByName(protVkcReference::Field::KPP)->AsString()).empty()) {
      ShowWarning("Юридическое лицо с таким ИНН и КПП уже существует");
      Abort();
    }
  }
  // Currencies with accounts but without a default one.
  TDataSet* A = dfVkc_bankaccount->GetDataSet();
  if (!A || !A->Active()) return;
  std::string Names;
  for (int32_t Currency : CurrenciesWithoutDefault(ReadAccountRows(*A))) {
    std::string Name = VarToStr(Currency);
    if (auto* Currencies = dynamic_cast<TpulCustomClientDataSet*>(OpenVkcLookup("cdsCurrencyLookup")))
      Name = GetReferenceRecordDisplayName(*Currencies, Variant(Currency), VkcCurrentLanguage(), true, "Name_multilanguage");
    if (Name.empty()) continue;
    Names += (Names.empty() ? "\"" : ", \"") + Name + "\"";
  }
  // Only a question: the user may save without defaults, and a no aborts the save.
  if (!Names.empty() &&
      !ConfirmWarningFmt("Не заданы счета по умолчанию для валют(ы): %s.\r\nПродолжить сохранение?", {Variant(Names)}))
    Abort();
}
