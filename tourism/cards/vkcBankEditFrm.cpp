/*
 * Builds the bank card in code: one page of bound editors and one page with a grid of the accounts
 * held in the bank. The accounts live in a data frame of their own, which RefreshAccounts opens by
 * the bank's id whenever the card's frame opens. Events of the card's frame drive the rest:
 * opening and starting a record set the external owner's controls through FRule, and validation
 * stops the save by an exception.
 */
#include "tourism/cards/vkcBankEditFrm.h"

#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulDialogs.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "protocol/protVkcReference.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/cards/vkcExternalOwnedRule.h"

namespace {
using TState = TpulDataFrameState;
}

TvkcBankEditFrame::TvkcBankEditFrame(QWidget* Owner) : TgarClientEditFrame(Owner) {
  setObjectName("vkcBankEditFrame");
  SetUpCardDataSet(this, protVkcReference::vkc_Bank_Edit.Name, "Банк");
  auto* L = new QVBoxLayout(this);
  pcMain = new QTabWidget(this);
  pcMain->setObjectName("pcMain");
  L->addWidget(pcMain);
  QGridLayout* Grid = AddCardPage(pcMain, "tsMain", "Общее");
  // Index 0 is the page just added, so the editors must be made before any page could be put in
  // front of it.
  TvkcCardEditors E(pcMain->widget(0), Grid, DataSource());
  eShortname = E.Text("ShortName", "Код:", 20, "eShortname");
  eName = E.Text("Name", "Название:", 150);
  eBic = E.Text("BIC", "БИК:", 20, "eBic");
  eCorrAccount = E.Text("CorrAccount", "Корр.счет:", 40);
  eComment = E.Text("Comment", "Примечание:", 255);
  eExternalOwned = E.Check("ExternalOwned", "Владельцем является внешний клиент");
  eInactive = E.Check("Inactive", "&Неактивен");
  // The row after the last editor takes the spare height, which keeps the editors together at the
  // top.
  Grid->setRowStretch(E.Row(), 1);
  for (QWidget* W : {static_cast<QWidget*>(eShortname), static_cast<QWidget*>(eBic)}) W->setMaximumWidth(220);

  // The accounts held in the bank, as the bank's list gives them.
  auto* AccountsPage = new QWidget(pcMain);
  AccountsPage->setObjectName("tsAccounts");
  auto* AL = new QVBoxLayout(AccountsPage);
  pcMain->addTab(AccountsPage, "Счета");
  dfAccounts = std::make_unique<TgarClientDataFrame>();
  dfAccounts->SetName("dfAccounts");
  dfAccounts->SetCaption("Счета");
  dfAccounts->SetAllowedActions(ActionBit(TpulDataFrameAction::daView));
  TgarFrameClientDataset* A = dfAccounts->FrameDataSet();
  if (DesktopConnectionBrokerHook()) A->SetConnectionBroker(DesktopConnectionBrokerHook()());
  A->SetProviderName(protVkcReference::vkc_Bank_BankAccount_Load.Name);
  // Created here because RefreshAccounts finds the parameter by name, first to compare it and then
  // to set it.
  A->Params().CreateParam(ftInteger, "BankId", ptInput);
  dgAccounts = new TgarDataGrid(AccountsPage);
  dgAccounts->setObjectName("dgAccounts");
  AL->addWidget(dgAccounts);
  TgarDataGridLevel* Level = dgAccounts->AddLevel();
  auto* View = new TgarGridDBTableView;
  View->setObjectName("gvAccounts");
  View->OptionsData.Inserting = false;
  View->OptionsData.Deleting = false;
  View->OptionsData.Editing = false;
  Level->SetView(View);
  AddLookupColumn(Level, "Account", "gcAccount", "Номер счета", 170);
  // The row holds only the currency's id; the lookup turns it into the short name. The juridical
  // person's column works the same way.
  AddLookupColumn(Level, "CurrencyId", "gcCurrency", "Валюта счета", 110, "cdsCurrencyLookup", "ShortName");
  AddLookupColumn(Level, "JuridicalPersonId", "gcJuridicalPerson", "Юридическое лицо", 280, "cdsJuridicalPersonLookup");
  AddLookupColumn(Level, "Inactive", "gcInactive", "Неактивный", 90);
  AddLookupColumn(Level, "Description_multilanguage", "gcDescription", "Описание", 200);
  // The frame is attached but not opened, since the bank's id is not known until the card itself
  // opens.
  Level->SetDataFrame(dfAccounts.get());
  View->SyncHeader();

  FRule = std::make_unique<TvkcExternalOwnedControlRule>(this, eExternalOwned, eShortname, 3);
  TpulCustomDataFrame* D = DataFrame();
  D->OnOpen = [this](TpulCustomDataFrame*, TState State, TDataSet*) {
    RefreshAccounts();
    FRule->ApplyExternalOwned(false, FRule->BoxChecked(), State == TState::dsBrowse || State == TState::dsNew);
  };
  D->OnNew = [this](TpulCustomDataFrame*, TDataSet*) { FRule->ApplyExternalOwned(true, FRule->OwnerExternal, true); };
  D->OnValidate = [this](TpulCustomDataFrame*, TDataSet*, bool& Valid) {
    Validate();
    // Reached only when Validate returns; a refusal leaves by an exception before this line.
    Valid = true;
  };
  FRule->BindDataFrameEvents();
  resize(800, 400);
}

// The grid and editors are child widgets, deleted by the base class after the members, dfAccounts
// among them, are gone. They must let go of their data while it still exists.
TvkcBankEditFrame::~TvkcBankEditFrame() { ReleaseCardControls(this); }

// Brings the accounts in line with the current bank. Going from bank 5 to bank 8 closes the frame
// and opens it with 8; with the same id an open frame is left alone; without an id it is closed
// and stays closed.
void TvkcBankEditFrame::RefreshAccounts() {
  TgarFrameClientDataset* A = dfAccounts->FrameDataSet();
  TDataSet* Bank = DataSet();
  const Variant Id = Bank->Active() && !Bank->IsEmpty() ? Bank->FieldByName(protVkcReference::Field::Id)->Value() : Variant::Null();
  // Compared before the parameter is overwritten below, otherwise the change would go unnoticed
  // and the old bank's accounts would stay on show.
  const bool Changed = !VarSameValues(A->Params().ParamByName("BankId").Value(), Id);
  A->Params().ParamByName("BankId").SetValue(Id.IsNull() ? Id : Variant(VarToIntDef(Id, 0)));
  if (Changed && dfAccounts->GetActive()) dfAccounts->Close();
  if (!dfAccounts->GetActive() && !Id.IsNull()) dfAccounts->Open();
}

void TvkcBankEditFrame::Validate() {
  TDataSet* D = DataSet();
  // Checked before the search for duplicates, so the BIC compared there is a filled one.
  for (const char* F : {"ShortName", "BIC", "CorrAccount"}) CheckFieldByNameNotEmpty(D, F);
  // Another bank with the same BIC is worth a question, not a refusal.
  if (!OtherRecordWith("cdsBankLookup", D->FieldByName(protVkcReference::Field::Id)->Value(), {{"BIC", D->FieldByName(protVkcReference::Field::BIC)->AsString()}}).empty() &&
      !ConfirmWarning("Банк с таким БИК уже существует. Продолжить?"))
    Abort();
}
