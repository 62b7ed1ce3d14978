/*
 * Shows the register of invoices with their lines and payments, and carries out the changes made
 * there. The parameter page is validated, BeforeOpen adds the fixed parameters, and AfterOpen
 * arranges the columns and fits the line texts. Payment changes are applied to the payment frame
 * first; PaymentApplied then folds them into the invoice, and the main frame's apply saves both
 * and refreshes the list. Opening an order book at an invoice and paying from the wallet leave
 * through two static hooks, which have to be set from outside. The right checks feed both the
 * actions' enabled state and the frames' own permission handlers.
 */
#include "documents/register/vkoBaseDocumentView.h"

#include "controls/select/garLookupTree.h"
#include "orders/editor/zepOrderBookEditFrm.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "framework/garDBClient.h"
#include "controls/pulActions.h"
#include "controls/pulDialogs.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "documents/register/vkoBaseDocumentGroupPrint.h"
#include "documents/register/vkoCustomerPaymentView.h"
#include "documents/register/vkoWalletPaymentAddDlg.h"
#include "documents/vkoOrderBookView.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garAppFramework.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garDocOpen.h"
#include "framework/ui/garEdFrame.h"
#include "framework/ui/garWinAppFramework.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookRights.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protDocuments.h"
#include "protocol/protOrderBookData.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/ui/vkcLookupItems.h"
#include "protocol/protVkcCommon.h"
#include "protocol/protSecurity.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "session/garClientApplication.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcPartnerContractLoadDm.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/common/vkoPersonNames.h"
#include "documents/invoices/vkoInvoiceGrids.h"
#include "documents/invoices/vkoPaymentRecords.h"
#include "documents/invoices/vkoBaseDocumentEditBox.h"

namespace DocField = protDocuments::Field;
namespace LookupField = protVkcCommon::Field;

namespace {

// The session's juridical persons (nullptr before the common data is there).
TgarClientDataSource* JuridicalPersonLookup() {
  TvkcCommonData* Common = vkcCommonData();
  return Common ? Common->FindLookup("cdsJuridicalPersonLookup") : nullptr;
}

using vko_invoice_grids::Cell;
using vko_invoice_grids::DefineColumns;
using vko_invoice_grids::ForEachLevel;

// The provider's parameters in their declared order.
const std::initializer_list<vko_invoice_grids::TViewParamDef> BaseViewParams = {
    {DocField::Id, ftInteger},          {DocField::Language, ftString},        {DocField::DocNumbers, ftString},         {DocField::OrderBookDocNumbers, ftString},
    {DocField::SPONumber, ftString},    {DocField::DocDateBegin, ftDateTime},  {DocField::DocDateEnd, ftDateTime},       {DocField::OrgId, ftInteger},
    {DocField::JuridicalPersonId, ftInteger}, {DocField::PartnerId, ftInteger}, {DocField::PartnerJuridicalPersonId, ftInteger},
    {DocField::PersonName, ftString},   {DocField::DocumentStatus, ftInteger}, {DocField::PayRateFor, ftInteger},        {DocField::PayRateTo, ftInteger},
    {DocField::Comment, ftString},      {DocField::DirectionId, ftInteger},    {DocField::RowCount, ftInteger},          {DocField::EmployeeId, ftInteger},
    {DocField::DocType, ftInteger},     {DocField::IncludeAvoided, ftBoolean}, {DocField::PayDateBegin, ftDateTime},     {DocField::PayDateEnd, ftDateTime},
    {DocField::OrderBookBeginDateBegin, ftDateTime}, {DocField::OrderBookBeginDateEnd, ftDateTime},
    {DocField::PaymentSytemGuids, ftBlob}, {DocField::PaymentSytemIds, ftBlob}, {DocField::PayDocument, ftString}, {DocField::TouragencyId, ftInteger},
    {DocField::TouragencyNetworkId, ftInteger}, {DocField::PaymentsControlScheme, ftInteger}, {DocField::CreatorGuid, ftString},
};

// Main grid columns in their order.
const std::pair<const char*, const char*> Columns[] = {
    {DocField::DocumentStatus, "Статус"},      {DocField::DocNumber, "№ счета"},          {DocField::DocDate, "Дата счета"},
    {DocField::OrderBookDocNumber, "№ заявки"}, {DocField::CurrencyId, "Валюта"},          {DocField::OrgId, "Продавец"},
    {DocField::JuridicalPersonId, "Юридическое лицо продавца"}, {DocField::PartnerId, "Покупатель"},
    {DocField::PartnerJuridicalPersonId, "Юридическое лицо покупателя"}, {DocField::PersonName, "Частный клиент"},
    {DocField::TransactionScheme, "Схема проводки"}, {DocField::PaymentsControlScheme, "Схема учета"}, {DocField::Total, "К оплате"},
    {DocField::PrepayValue, "Оплачено"},        {"PayRate", "Процент предоплаты"}, {DocField::PayDate, "Дата оплаты"},
    {DocField::PayDocument, "Документы оплаты"}, {DocField::Comment_multilanguage, "Примечание"},
};

std::string Money(const Variant& Amount, const Variant& CurrencyId) { return vko_invoice_grids::MoneyText(Amount, CurrencyId, false); }

}  // namespace

// The function that runs the wallet payment dialog. Its arguments are the owner, the wallet, the
// order book or Null, and then the rights to pay, to change payments by hand, to lock and to fix
// them. It starts empty, and the payment action stays disabled until it is set; a true result
// makes the register refresh.
std::function<bool(QWidget*, const Variant&, const Variant&, bool, bool, bool, bool)>& TvkoBaseDocumentViewFrame::PayInvoicesHook() {
  static std::function<bool(QWidget*, const Variant&, const Variant&, bool, bool, bool, bool)> Hook;
  return Hook;
}

// The function that shows an invoice inside an opened order book editor. It gets the editor, the
// invoice, the payment to show (0 for none) and whether the invoice is annulled. While it is empty
// the book opens without going to the invoice.
std::function<void(TgarEditFrame*, const Variant&, const Variant&, bool)>& TvkoBaseDocumentViewFrame::OpenInvoiceHook() {
  static std::function<void(TgarEditFrame*, const Variant&, const Variant&, bool)> Hook;
  return Hook;
}

// Builds the frame in an order that matters: computed fields and detail frames first, then the
// grid columns, then the payment handlers and the detail levels, and the parameter page after
// them. The data itself is read later, through OpenData.
TvkoBaseDocumentViewFrame::TvkoBaseDocumentViewFrame(QWidget* Owner) : TgarClientParamViewFrame(Owner) {
  setObjectName("vkoBaseDocumentViewFrame");
  resize(1100, 640);
  TgarFrameClientDataset* D = DataSet();
  D->SetProviderName(protDocuments::vko_BaseDocument_View.Name);
  D->SetAutoAssignKeyValue(false);
  vko_invoice_grids::CreateViewParams(D->Params(), BaseViewParams);
  // The default row limit; the parameter page lets the user set 1 to 10000.
  D->Params().ParamByName(DocField::RowCount).SetValue(Variant(100));
  D->Params().ParamByName(DocField::IncludeAvoided).SetValue(Variant(false));
  DataFrame->SetCaption("Реестр документов");
  // Several invoices are printed at once.
  GridView->SetMultiSelect(true);
  // The computed fields of a row: the private client's name and the paid share.
  for (const auto& [Name, Type, Size] : {std::tuple{DocField::PersonName, ftString, 255}, std::tuple{"PayRate", ftFloat, 0}}) {
    // The fields are not part of the provider's data. The data set takes ownership of them and
    // OnCalcFields below fills them.
    std::unique_ptr<TField> F = CreateFieldOfType(Type, Size);
    F->SetFieldName(Name);
    F->SetFieldKind(fkInternalCalc);
    D->AddField(std::move(F));
  }
  // Each private person of the rows read is asked for once; a list read again asks again.
  auto Persons = std::make_shared<TvkoPersonNames>();
  // Both handlers hold the name cache through a shared pointer, so it lives as long as either of
  // them.
  D->OnCalcFields = [Persons](TDataSet* Row) {
    // The computed fields may be written only while the data set is calculating, so calls in
    // another state are ignored.
    if (Row->State() != dsInternalCalc && Row->State() != dsCalcFields) return;
    Row->FieldByName("PayRate")->SetValue(PayRate(Row->FieldByName(DocField::Total)->Value(), Row->FieldByName(DocField::PrepayValue)->Value()));
    const Variant Person = Row->FieldByName(DocField::PersonId)->Value();
    Row->FieldByName(DocField::PersonName)->SetValue(VarIsEmptyValue(Person) ? Variant::Null() : Variant(Persons->NameOf(Person)));
  };
  // Clearing the cache lets changed names through at the next read. The fixed parameters have to
  // be set here, before the request goes out.
  D->BeforeOpen = [this, Persons](TDataSet*) {
    Persons->Clear();
    SetViewParams();
  };
  // The flag must fall before FitLineDescriptions, which would otherwise measure the texts of the
  // previous list.
  D->AfterOpen = [this](TDataSet*) {
    FDescriptionsRead = false;
    SetupGrid();
    FitLineDescriptions();
  };
  // After a refresh the line texts are only marked as old; the next cell that asks for one reads
  // them again.
  D->AfterRefresh = [this](TDataSet*) { FDescriptionsRead = false; };
  dfVko_basedocumentitem = vko_invoice_grids::AddDetailFrame(DataFrame.get(), "dfVko_basedocumentitem", DocField::vko_BaseDocumentItem, "Строки счета");
  dfVkc_basedocumentitemext =
      vko_invoice_grids::AddDetailFrame(dfVko_basedocumentitem, "dfVkc_basedocumentitemext", DocField::vkc_BaseDocumentItemExt, "В том числе");
  dfVkc_payment = vko_invoice_grids::AddDetailFrame(DataFrame.get(), "dfVkc_payment", DocField::vkc_Payment, "Платежи");
  for (TgarChildClientDataFrame* F : {dfVko_basedocumentitem, dfVkc_basedocumentitemext})
    F->SetAllowedActions(ActionBit(TpulDataFrameAction::daView));

  // The main grid's columns; only the status, pay date, posting scheme and remarks change.
  for (const auto& [Name, Caption] : Columns) {
    TgarGridColumn* C = GridView->AddColumn(Name);
    C->Caption = Caption;
    // About 8 pixels per character plus a margin, but at least 90: the 18 characters of \"Процент
    // предоплаты\" give 160, the 8 of \"Оплачено\" would give 80 and get 90. The length is taken
    // from the QString, because the UTF-8 text has two bytes per Cyrillic letter.
    C->Width = std::max(90, int(QString::fromUtf8(Caption).size()) * 8 + 16);
    C->Editing = std::string_view(Name) == DocField::DocumentStatus || std::string_view(Name) == DocField::PayDate ||
                 std::string_view(Name) == DocField::TransactionScheme || std::string_view(Name) == DocField::Comment_multilanguage;
  }
  // The list is sorted by invoice number from the start, as the first sort key.
  GridView->DataController()->ColumnByFieldName(DocField::DocNumber)->SortOrder = soAscending;
  GridView->DataController()->ColumnByFieldName(DocField::DocNumber)->SortIndex = 0;
  GridView->DataController()->ColumnByFieldName(DocField::DocumentStatus)->Width = 250;
  // The field holds a code; the handler replaces it with the text on display, and the value in the
  // data stays the code.
  GridView->DataController()->ColumnByFieldName(DocField::TransactionScheme)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return GetTransactionSchemeText(Cell(C, R, DocField::TransactionScheme));
  };
  GridView->DataController()->ColumnByFieldName(DocField::PaymentsControlScheme)->OnGetDisplayText = [](const TgarGridDBDataController* C,
                                                                                                 int R) {
    return PaymentsControlSchemeText(Cell(C, R, DocField::PaymentsControlScheme));
  };
  // These columns hold keys or codes but show names, so they are aligned as text.
  for (const char* Named : {DocField::TransactionScheme, DocField::PaymentsControlScheme, DocField::CurrencyId, DocField::OrgId, DocField::JuridicalPersonId, DocField::PartnerId,
                            DocField::PartnerJuridicalPersonId})
    GridView->DataController()->ColumnByFieldName(Named)->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  for (const char* Wide : {DocField::JuridicalPersonId, DocField::PartnerJuridicalPersonId, DocField::PayDocument, DocField::Comment_multilanguage})
    GridView->DataController()->ColumnByFieldName(Wide)->Width = 230;
  GridView->DataController()->ColumnByFieldName(DocField::PaymentsControlScheme)->Width = 150;
  // The status shows its caption: aligned as a text.
  GridView->DataController()->ColumnByFieldName(DocField::DocumentStatus)->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  GridView->DataController()->ColumnByFieldName(DocField::DocumentStatus)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return DocumentStatusCaption(VarToIntOrZero(Cell(C, R, DocField::DocumentStatus)));
  };
  for (const char* F : {DocField::Total, DocField::PrepayValue})
    GridView->DataController()->ColumnByFieldName(F)->OnGetDisplayText = [F](const TgarGridDBDataController* C, int R) {
      return Money(Cell(C, R, F), Cell(C, R, DocField::CurrencyId));
    };
  // A value of 33.333 shows as \"33,33 %\" when the decimal separator is a comma. An empty share
  // gives an empty cell, not zero.
  GridView->DataController()->ColumnByFieldName("PayRate")->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    const Variant V = Cell(C, R, "PayRate");
    if (VarIsEmptyValue(V)) return std::string();
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.2f", V.AsDouble());
    std::string Out = Text;
    std::replace(Out.begin(), Out.end(), '.', FormatSettings().DecimalSeparator);
    return Out + " %";
  };
  // Pairs a key column with the lookup that names its values. The handlers capture a copy of the
  // pair, since the loop's own one is gone by the time a cell is drawn.
  struct TLookupColumn {
    const char* Field;
    const char* Lookup;
  };
  for (const TLookupColumn& L : {TLookupColumn{DocField::CurrencyId, "cdsCurrencyLookup"}, TLookupColumn{DocField::OrgId, "cdsOrgLookup"},
                                 TLookupColumn{DocField::JuridicalPersonId, "cdsJuridicalPersonLookup"},
                                 TLookupColumn{DocField::PartnerId, "cdsPartnerLookup"},
                                 TLookupColumn{DocField::PartnerJuridicalPersonId, "cdsJuridicalPersonLookup"}})
    GridView->DataController()->ColumnByFieldName(L.Field)->OnGetDisplayText = [L](const TgarGridDBDataController* C, int R) {
      return ReferenceNameOf(L.Lookup, Cell(C, R, L.Field));
    };
  // The status editor offers what the paid amount allows; an annulled invoice keeps its status.
  auto* Status = new TgarImageComboBoxProperties(this);
  // The list holds all statuses a user could pick; the filter below cuts it down for the current
  // invoice each time the list is dropped.
  for (int32_t S : {2, 3, 5, 6, 7, 8, 9}) Status->Items().push_back({Variant(S), DocumentStatusCaption(S), -1});
  // Asked per item and worked out anew, so it follows payments added or cancelled in the running
  // edit.
  Status->OnDropDownFilter = [this](TgarImageComboBox*, const TgarImageComboBoxItem& Item, bool& Accept) {
    const std::vector<int32_t> Offered = OfferedStatuses();
    Accept = std::find(Offered.begin(), Offered.end(), VarToIntOrZero(Item.Value)) != Offered.end();
  };
  GridView->DataController()->ColumnByFieldName(DocField::DocumentStatus)->Properties = Status;
  // New, delete and copy are refused for invoices here; an edit needs the right to change the
  // status and an invoice that is not annulled.
  DataFrame->OnCheckAction = [this](TpulCustomDataFrame*, TpulDataFrameAction Action, TDataSet*, bool& Allow) {
    if (Action == TpulDataFrameAction::daEdit) Allow = CanChangeStatus();
    if (Action == TpulDataFrameAction::daNew || Action == TpulDataFrameAction::daDelete || Action == TpulDataFrameAction::daCopy)
      Allow = false;
  };
  DataFrame->OnValidate = [this](TpulCustomDataFrame*, TDataSet* D, bool& Valid) {
    // A payment added in this edit: the user confirms the save.
    if (FNewPaymentApplied && !ConfirmWarning("Сохранить изменения в платежах?", -1, -1, mbCancel)) {
      // Refusing keeps the edit open with the payment still in it, so the user can go on or
      // cancel.
      Valid = false;
      return;
    }
    // Returns can exceed the payments: 500 paid and -700 returned leave -200, and the invoice is
    // not saved.
    if (VarToCurrOrZero(D->FieldByName(DocField::PrepayValue)->Value()) < Currency()) {
      ShowInformation("Сумма платежей по счёту не может быть отрицательной");
      Valid = false;
    }
  };
  DataFrame->OnApplied = [this](TpulCustomDataFrame*, TDataSet*) {
    FNewPaymentApplied = false;
    // Saved payments take the keys the server gave them, and the invoice what it computed.
    if (std::exchange(FPaymentsChanged, false)) {
      // The key is taken now, because the refresh may leave the cursor on another row.
      const Variant Key = DocumentFieldValue(DataSet(), DocField::ID);
      // The refresh waits for the event loop, since the apply that called this handler has not
      // finished yet. If a new edit has begun by then it is skipped, so that the edit is not
      // disturbed.
      QTimer::singleShot(0, this, [this, Key] {
        if (DataFrame->IsEditing()) return;
        DataFrame->Refresh();
        if (!VarIsEmptyValue(Key)) DataSet()->Locate(DocField::ID, Key, 0);
      });
    }
  };
  // Installs the payment frame's handlers and actions.
  SetupPayments();
  // The levels under an invoice exist from the start, with their columns named: a row expanded
  // before anything else copies them.
  for (TgarDataGridLevel* L : Grid->Levels()) L->SyncWithDataFrame();
  // The book's own services follow the invoice but are no level of the grid: the invoice level
  // keeps the levels it has.
  for (TgarDataGridLevel* L : Grid->Levels()) L->SetSyncStructByDataFrame(false);
  dfVko_nonstandardservice = vko_invoice_grids::AddDetailFrame(DataFrame.get(), "dfVko_nonstandardservice",
                                                               protOrderBook::Field::vko_NonstandardService, "Нестандартные услуги");
  dfVko_nonstandardservice->SetAllowedActions(ActionBit(TpulDataFrameAction::daView));
  // The levels already exist at this point, so their columns can be defined before any data is
  // read. SetupGrid calls it again in case the levels were not found.
  SetupPaymentView();
  BuildParamPage();
  DataFrameParams()->OnValidate = [this](TgarInternalParamsDataSource*, TDataSet*, bool& Valid) { ParamsValidate(Valid); };

  aOpenOrderBook = new TpulAction(alView);
  aOpenOrderBook->setObjectName("aOpenOrderBook");
  aOpenOrderBook->setText("Открыть заявку");
  aOpenOrderBook->OnUpdate = [this](QObject*) {
    aOpenOrderBook->setEnabled(ViewPageActive() && DataSet()->Active() && !DataSet()->IsEmpty());
  };
  aOpenOrderBook->OnExecute = [this](QObject*) { OpenFocusedInvoice(); };
  aAvoidBaseDocument = new TpulAction(alView);
  aAvoidBaseDocument->setObjectName("aAvoidBaseDocument");
  aAvoidBaseDocument->setText("Аннулировать счет");
  // The command is hidden, not just disabled, without the right or in another environment kind
  // than 0. An invoice already at status 6 cannot be annulled again.
  aAvoidBaseDocument->OnUpdate = [this](QObject*) {
    const bool Visible = GetApplicationEnvironmentKind() == 0 && HasVkoReferenceBookPrivilege("asoBaseDocumentManuallyChangePayment", 1);
    aAvoidBaseDocument->setVisible(Visible);
    aAvoidBaseDocument->setEnabled(Visible && ViewPageActive() && DataSet()->Active() && !DataSet()->IsEmpty() &&
                                   VarToIntOrZero(DocumentFieldValue(DataSet(), DocField::DocumentStatus)) != 6);
  };
  aAvoidBaseDocument->OnExecute = [this](QObject*) { AvoidFocusedInvoice(); };
  aInvoicePayment = new TpulAction(alView);
  aInvoicePayment->setObjectName("aInvoicePayment");
  aInvoicePayment->setText("Оплатить счета");
  // Besides the right, the focused invoice must belong to a wallet and the dialog hook must be
  // set.
  aInvoicePayment->OnUpdate = [this](QObject*) {
    aInvoicePayment->setEnabled(CanChangePayments() && !VarIsEmptyValue(DocumentFieldValue(DataSet(), DocField::WalletId)) &&
                                static_cast<bool>(PayInvoicesHook()));
  };
  aInvoicePayment->OnExecute = [this](QObject*) { PayInvoices(); };
  // Describes one group print command. Action points to the frame's member, so the loop below can
  // create the action and store it there.
  struct TGroupPrintCommand {
    TpulAction** Action;
    const char* Name;
    const char* Caption;
  };
  // The position in this array is the mode handed to TvkoBaseDocumentGroupPrint: 0 prints
  // invoices, 1 agent reports, 2 the summary report. Reordering the rows would make the commands
  // print the wrong forms.
  const TGroupPrintCommand GroupPrints[] = {{&aGroupPrintInvoices, "aGroupPrintInvoices", "Групповая печать счетов"},
                                            {&aGroupPrintSubagencyReports, "aGroupPrintSubagencyReports", "Групповая печать отчетов агента"},
                                            {&aGroupPrinttReportExecutionAgent, "aGroupPrinttReportExecutionAgent",
                                             "Групповая печать (сводных) отчетов агента"}};
  for (int32_t Mode = 0; Mode < 3; ++Mode) {
    TpulAction* A = *GroupPrints[Mode].Action = new TpulAction(alView);
    A->setObjectName(GroupPrints[Mode].Name);
    A->setText(QString::fromUtf8(GroupPrints[Mode].Caption));
    A->OnUpdate = [this, A, Mode](QObject*) { A->setEnabled(GroupPrintEnabled(Mode)); };
    A->OnExecute = [this, Mode](QObject*) { GroupPrint(Mode); };
  }
  // A double click opens the order book only while the status column is not editable. The
  // constructor makes that column editable, so by default this handler lets the click pass.
  connect(GridView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
    if (DataSet()->Active() && !DataSet()->IsEmpty() && !GridView->DataController()->ColumnByFieldName(DocField::DocumentStatus)->Editing)
      OpenFocusedInvoice();
  });
}

TvkoBaseDocumentViewFrame::~TvkoBaseDocumentViewFrame() = default;

// Finds a parameter's editor by the parameter name; an unknown name gives nullptr.
TgarCustomEdit* TvkoBaseDocumentViewFrame::ParamEditor(const std::string& Name) const {
  auto It = FEditors.find(Name);
  return It == FEditors.end() ? nullptr : It->second;
}

// Builds the parameter page, one row per editor, and binds the editors to the view's parameters.
// FEditors maps each parameter name to its editor for ParamEditor.
void TvkoBaseDocumentViewFrame::BuildParamPage() {
  auto* Page = new QWidget;
  Page->setObjectName("pParams");
  auto* G = new QGridLayout(Page);
  sbParams->setWidget(Page);
  int Row = 0;
  // Places an editor in the next row, binds it to the parameter called Name and registers it. An
  // empty caption gets no label, as for the check box that carries its own text. The object name
  // becomes \"e\" plus the parameter name; two editors are renamed after the call.
  auto Add = [&](const char* Name, const char* Caption, TgarCustomEdit* E) {
    E->setObjectName(QString("e") + Name);
    if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) {
      DB->GetDataBinding()->SetDataSource(DataFrameParamsDataSource);
      DB->GetDataBinding()->SetDataField(Name);
    }
    if (*Caption) G->addWidget(new QLabel(QString::fromUtf8(Caption), Page), Row, 0);
    G->addWidget(E, Row++, 1);
    FEditors[Name] = E;
  };
  // The buyer and its juridical person.
  vkcPartnerContractBox = new TvkcPartnerContractBox(Page);
  vkcPartnerContractBox->lPartnerId->setText("Покупатель:");
  // The filter only narrows: a partner that was already rejected is not looked at again.
  vkcPartnerContractBox->SetPartnerFilter([this](TDataSet* Partner, bool& Accept) {
    if (Accept) PartnerFilter(Partner, Accept);
  });
  if (auto* DB = dynamic_cast<IgarDBEditor*>(vkcPartnerContractBox->ePartnerId)) {
    DB->GetDataBinding()->SetDataSource(DataFrameParamsDataSource);
    DB->GetDataBinding()->SetDataField(DocField::PartnerId);
  }
  // This editor does not pass through Add, so it is registered by hand.
  FEditors[DocField::PartnerId] = vkcPartnerContractBox->ePartnerId;
  // The box keeps the list; its caption and editor stand in the page's rows.
  vkcPartnerContractBox->hide();
  // The layout makes the page the parent of both widgets, so hiding the box does not hide them.
  G->addWidget(vkcPartnerContractBox->lPartnerId, Row, 0);
  G->addWidget(vkcPartnerContractBox->ePartnerId, Row++, 1);
  // Another buyer: its juridical person is chosen again, from its own list.
  vkcPartnerContractBox->ePartnerId->OnEditValueChanged = [this](TgarCustomEdit*) {
    TDataSet* P = DataFrameParams();
    // Only a change made while the parameters are being edited clears the person. A value that
    // arrives with loaded parameters must not wipe out the person loaded with it.
    if (!P || !P->Active() || (P->State() != dsEdit && P->State() != dsInsert)) return;
    P->FieldByName(DocField::PartnerJuridicalPersonId)->Clear();
    ClosePartnerJuridicalPersons();
  };
  // A cursor of its own over the shared list, so the buyer's filter does not touch the other users
  // of that list.
  FPartnerJuridicalPersons = std::make_unique<TpulClientDataSet>();
  FPartnerJuridicalPersonSource = std::make_unique<TDataSource>();
  FPartnerJuridicalPersonSource->SetDataSet(FPartnerJuridicalPersons.get());
  ePartnerjuridicalpersonid = new TgarDBLookupComboBox(Page);
  {
    TgarLookupComboBoxProperties* L = ePartnerjuridicalpersonid->GetProperties();
    // The full list and the filtered one are set apart: the first can name any stored person,
    // while the second offers only those of the chosen buyer.
    if (TgarClientDataSource* All = JuridicalPersonLookup()) L->SetListSource(All->DataSource());
    L->SetDropDownListSource(FPartnerJuridicalPersonSource.get());
    L->SetKeyFieldNames(LookupField::Id);
    L->SetListFieldNames(LookupField::Name);
  }
  // The filtered list is created at the first drop-down, not with the page.
  ePartnerjuridicalpersonid->OnInitPopup = [this](TgarCustomDropDownEdit*) { cdsPartnerJuridicalPersonClone(); };
  Add(DocField::PartnerJuridicalPersonId, "Юр. лицо покупателя:", ePartnerjuridicalpersonid);
  ePartnerjuridicalpersonid->setObjectName("ePartnerjuridicalpersonid");
  // Add has already moved Row on, so the label just created stands one row above.
  lPartnerJuridicalPersonId = qobject_cast<QLabel*>(G->itemAtPosition(Row - 1, 0)->widget());
  // The seller: an organisation of the tree.
  eOrgid = new TgarDBTreeLookupEdit(Page);
  if (TvkcCommonRepository* Repository = FindVkcRepository())
    if (TgarEditRepositoryItem* Item = Repository->FindItem("erOrgTreeLookup")) eOrgid->SetRepositoryItem(Item);
  // Asks before another organisation is accepted; see SellerOrgChanged.
  eOrgid->OnEditValueChanged = [this](TgarCustomEdit*) { SellerOrgChanged(); };
  Add(DocField::OrgId, "Продавец:", eOrgid);
  eOrgid->setObjectName("eOrgid");
  // The seller's juridical person: the session's item lists them and its button opens their dialog.
  eJuridicalpersonid = new TgarDBLookupComboBox(Page);
  if (TvkcCommonRepository* Repository = FindVkcRepository())
    if (TgarEditRepositoryItem* Item = Repository->FindItem("erJuridicalPersonLookup")) eJuridicalpersonid->SetRepositoryItem(Item);
  // The filter is set when the list opens. It reads the seller from the parameters at that moment,
  // so it does not have to be renewed when the seller changes.
  eJuridicalpersonid->OnInitPopup = [this](TgarCustomDropDownEdit*) {
    TgarGridDBDataController* List = eJuridicalpersonid->ListView()->DataController();
    List->RecordFilter = [this](TgarGridDBDataController* C, int R) {
      TDataSet* D = C->DataSet();
      return D && SellerJuridicalPersonListed(C->GetFieldValue(R, D->FieldByName(DocField::Id)),
                                              VarToBoolOrFalse(C->GetFieldValue(R, D->FindField("Internal"))));
    };
    // The rows are those the filter lets through (the select dialog offers only these).
    List->Rebuild();
  };
  Add(DocField::JuridicalPersonId, "Юр. лицо продавца:", eJuridicalpersonid);
  Add(DocField::DocNumbers, "№ счета:", new TgarDBTextEdit(Page));
  Add(DocField::OrderBookDocNumbers, "№ заявки:", new TgarDBTextEdit(Page));
  Add(DocField::DocDateBegin, "Дата счета с:", new TgarDBDateEdit(Page));
  Add(DocField::DocDateEnd, "по:", new TgarDBDateEdit(Page));
  Add(DocField::PayDateBegin, "Дата оплаты с:", new TgarDBDateEdit(Page));
  Add(DocField::PayDateEnd, "по:", new TgarDBDateEdit(Page));
  Add(DocField::OrderBookBeginDateBegin, "Дата начала заявки с:", new TgarDBDateEdit(Page));
  Add(DocField::OrderBookBeginDateEnd, "по:", new TgarDBDateEdit(Page));
  // The parameter is a bit mask with the status number as the bit: status 5 is sent as 1 << 5 =
  // 32, status 9 as 512. The value 0 stands for all statuses.
  auto* Status = new TgarDBImageComboBox(Page);
  Status->GetProperties()->Items().push_back({Variant(0), "(Все)", -1});
  // Statuses 1 and 6 are not offered.
  for (int32_t S : {2, 3, 5, 7, 8, 9}) Status->GetProperties()->Items().push_back({Variant(1 << S), DocumentStatusCaption(S), -1});
  Add(DocField::DocumentStatus, "Статус:", Status);
  auto* Avoided = new TgarDBCheckBox(Page);
  Avoided->GetProperties()->SetCaption("Включая аннулированные");
  Add(DocField::IncludeAvoided, "", Avoided);
  Add(DocField::PersonName, "Частный клиент:", new TgarDBTextEdit(Page));
  Add(DocField::Comment, "Примечание содержит:", new TgarDBTextEdit(Page));
  Add(DocField::PayDocument, "Платежный документ:", new TgarDBTextEdit(Page));
  // Both bounds of the prepaid share are percentages and are held to 0 to 100.
  for (const auto& [Name, Caption] : {std::pair{DocField::PayRateFor, "Процент предоплаты от:"}, std::pair{DocField::PayRateTo, "до:"}}) {
    auto* E = new TgarDBSpinEdit(Page);
    E->GetProperties()->SetMinValue(0);
    E->GetProperties()->SetMaxValue(100);
    Add(Name, Caption, E);
  }
  auto* Rows = new TgarDBSpinEdit(Page);
  Rows->GetProperties()->SetMinValue(1);
  Rows->GetProperties()->SetMaxValue(10000);
  Add(DocField::RowCount, "Количество записей:", Rows);
  G->setColumnStretch(1, 1);
  // Row is now the first free row; it takes the spare height and keeps the editors together at the
  // top.
  G->setRowStretch(Row, 1);
}

// Returns the buyer's list of juridical persons and creates it on first use as a clone of the
// common list. Without the common data it comes back closed.
TpulClientDataSet& TvkoBaseDocumentViewFrame::cdsPartnerJuridicalPersonClone() {
  if (!FPartnerJuridicalPersons->Active())
    if (TgarClientDataSource* All = JuridicalPersonLookup()) {
      // The source must be open before a cursor can be cloned from it.
      if (!All->Active()) All->Open();
      FPartnerJuridicalPersons->CloneCursor(All, true);
      // Despite its name this call does not close the clone; it puts the buyer's filter on it.
      ClosePartnerJuridicalPersons();
    }
  return *FPartnerJuridicalPersons;
}

// Sets the filter again, so that the open clone is matched against the current buyer. A clone that
// is not open yet needs nothing, since it gets the filter when it is created.
void TvkoBaseDocumentViewFrame::ClosePartnerJuridicalPersons() {
  if (!FPartnerJuridicalPersons->Active()) return;
  FPartnerJuridicalPersons->SetFiltered(true);
  FPartnerJuridicalPersons->SetOnFilterRecord([this](TDataSet* D, bool& Accept) {
    // The buyer is read from the parameters for each record, so no copy of it can go stale.
    TDataSet* P = DataFrameParams();
    const Variant Partner = P && P->Active() ? P->FieldByName(DocField::PartnerId)->Value() : Variant::Null();
    Accept = JuridicalPersonListed(Partner, VarToIntOrZero(D->FieldByName(DocField::Id)->Value()));
  });
}

// Accepts partners that have an agency or a corporate client contract. Without the common data
// Accept stays as it came, so the list is not emptied.
void TvkoBaseDocumentViewFrame::PartnerFilter(TDataSet* Partner, bool& Accept) {
  TvkcCommonData* Common = vkcCommonData();
  if (!Common) return;
  Accept = Common->PartnerContracts().HasContractOfType(
      VarToIntOrZero(Partner->FieldByName(DocField::Id)->Value()), VkcContractTypeSet({vkcContractTouragency, vkcContractCorporativeClient}), 0);
}

// Without a buyer all juridical persons are listed. With one, only those its contracts know are,
// and none when the common data is missing.
bool TvkoBaseDocumentViewFrame::JuridicalPersonListed(const Variant& PartnerId, int32_t JuridicalPersonId) {
  if (VarIsEmptyValue(PartnerId)) return true;
  TvkcCommonData* Common = vkcCommonData();
  return Common && Common->PartnerContracts().PartnerHasJuridicalPerson(VarToIntOrZero(PartnerId), JuridicalPersonId);
}

// Handles a new seller. Any organisation other than the user's root one has to be confirmed; an
// empty choice needs no question. FSellerOrg keeps the last accepted value.
void TvkoBaseDocumentViewFrame::SellerOrgChanged() {
  const Variant New = eOrgid->EditValue();
  TDataSet* P = DataFrameParams();
  const bool Editing = P && P->Active() && (P->State() == dsEdit || P->State() == dsInsert);
  TvkcEnvironment* Env = VkcEnvironment();
  const Variant Root = Env ? Env->GetRootOrgId() : Variant::Null();
  if (!VarIsEmptyValue(New) && !VarSameValues(New, Root) &&
      !ConfirmWarning("Вы не являйтесь сотрудником выбранной организации. Хотите продолжить работу с документами другой главной организации?")) {
    // On refusal both the editor and the parameter go back to the accepted seller. The parameter
    // is written only when it differs and is being edited.
    eOrgid->SetEditValue(FSellerOrg);
    if (Editing && !VarSameValues(P->FieldByName(DocField::OrgId)->Value(), FSellerOrg)) P->FieldByName(DocField::OrgId)->SetValue(FSellerOrg);
    return;
  }
  FSellerOrg = New;
  // The juridical person belonged to the previous seller, so it is dropped and has to be chosen
  // again.
  if (Editing && !P->FieldByName(DocField::JuridicalPersonId)->IsNull()) P->FieldByName(DocField::JuridicalPersonId)->Clear();
}

// Tells whether a juridical person may be offered for the chosen seller. The persons of an
// organisation are a nested table in its lookup record, which is searched for the key. If the
// lookup or the organisation cannot be found, nothing is listed.
bool TvkoBaseDocumentViewFrame::SellerJuridicalPersonListed(const Variant& JuridicalPersonId, bool Internal) {
  TDataSet* P = DataFrameParams();
  const Variant Org = P && P->Active() ? P->FieldByName(DocField::OrgId)->Value() : Variant::Null();
  // Without an organisation the operator's own juridical persons, else the organisation's.
  if (VarIsEmptyValue(Org)) return Internal;
  TvkcCommonData* Common = vkcCommonData();
  TgarClientDataSource* Orgs = Common ? Common->FindLookup("cdsOrgLookup") : nullptr;
  if (!Orgs || !Orgs->Active()) return false;
  // A clone is moved instead of the shared lookup, whose position others may depend on.
  TpulClientDataSet Walk;
  Walk.CloneCursor(Orgs, true);
  if (!Walk.Locate(DocField::Id, Org, 0)) return false;
  auto* Nested = dynamic_cast<TDataSetField*>(Walk.FindField("vkc_OrgJuridicalPerson"));
  if (!Nested) return false;
  TpulClientDataSet Persons;
  // The nested table shows the rows of the record Walk stands on, so the Locate above must have
  // succeeded first.
  Persons.SetDataSetField(Nested);
  Persons.Open();
  for (Persons.First(); !Persons.Eof(); Persons.Next())
    if (VarSameValues(Persons.FieldByName("JuridicalPersonId")->Value(), JuridicalPersonId)) return true;
  return false;
}

// Refuses a search without limits. One filled field of the eight is enough, and an invoice or
// order number counts as much as a date; text made of blanks does not count.
void TvkoBaseDocumentViewFrame::ParamsValidate(bool& Valid) {
  TDataSet* P = DataFrameParams();
  for (const char* N : {DocField::DocNumbers, DocField::OrderBookDocNumbers, DocField::DocDateBegin, DocField::DocDateEnd, DocField::PayDateBegin, DocField::PayDateEnd,
                        DocField::OrderBookBeginDateBegin, DocField::OrderBookBeginDateEnd})
    if (TField* F = P->FindField(N); F && !F->IsNull() && !Trim(F->AsString()).empty()) return;
  ShowWarning("Выберите даты: «Дата счета», «Дата оплаты» или «Дата начала заявки»");
  Valid = false;
}

// Sets the parameters the user cannot choose: the document type, fixed at 401, and the current
// employee. It runs before each open, so a changed session is followed.
void TvkoBaseDocumentViewFrame::SetViewParams() {
  TParams& Ps = DataSet()->Params();
  Ps.ParamByName(DocField::DocType).SetValue(Variant(401));
  TvkcEnvironment* Env = VkcEnvironment();
  Ps.ParamByName(DocField::EmployeeId).SetValue(Env ? Env->GetEmployeeId() : Variant::Null());
}

bool TvkoBaseDocumentViewFrame::OpenData() {
  // The connection has to be in place before the inherited call opens the data.
  vko_invoice_grids::UseDesktopConnection(DataSet());
  return TgarClientParamViewFrame::OpenData();
}

// Puts the data set's fields in the order of Columns and hides the others. It runs after each
// open.
void TvkoBaseDocumentViewFrame::SetupGrid() {
  TDataSet* D = DataSet();
  // Everything is hidden first, so a field that is not in Columns does not show up in the grid by
  // itself.
  for (const auto& F : D->Fields()) F->SetVisible(false);
  int Index = 0;
  for (const auto& [Name, Caption] : Columns)
    if (TField* F = D->FindField(Name)) {
      // The index moves on only for fields that were found, so a column missing from the data
      // leaves no gap.
      F->SetDisplayLabel(Caption);
      F->SetVisible(true);
      F->SetIndex(Index++);
    }
  SetupPaymentView();
  // Without the right to see the posting scheme its column stays hidden.
  if (!HasVkoReferenceBookPrivilege("asoTransactionSchemeView", 1))
    if (TgarGridColumn* C = GridView->DataController()->ColumnByFieldName(DocField::TransactionScheme)) GridView->SetColumnVisible(C, false);
}

// Tells whether payments of the focused invoice may be added or changed. An invoice with status 1
// is left out even when the user has the right.
bool TvkoBaseDocumentViewFrame::CanChangePayments() {
  return DataSet()->Active() && !DataSet()->IsEmpty() && HasVkoReferenceBookPrivilege("asoClientPayment", 1) &&
         VarToIntOrZero(DocumentFieldValue(DataSet(), DocField::DocumentStatus)) != 1;
}

// An annulled invoice (status 6) keeps its status whatever the rights. The main frame's edit check
// and the status list depend on this answer.
bool TvkoBaseDocumentViewFrame::CanChangeStatus() {
  return HasVkoReferenceBookPrivilege("asoBaseDocumentManuallyChangePayment", 1) &&
         VarToIntOrZero(DocumentFieldValue(DataSet(), DocField::DocumentStatus)) != 6;
}

// Works out the statuses the drop-down may offer from the paid sum and from whether a fixed
// payment counts. A fixed payment that was cancelled is not taken into account. The walk moves the
// cursor of the payments.
std::vector<int32_t> TvkoBaseDocumentViewFrame::OfferedStatuses() {
  bool Fixed = false;
  if (auto* P = dynamic_cast<TpulCustomClientDataSet*>(dfVkc_payment->GetDataSet()); P && P->Active() && !P->IsEmpty()) {
    for (P->First(); !P->Eof() && !Fixed; P->Next())
      Fixed = VarToBoolOrFalse(P->FieldByName(DocField::Fixed)->Value()) && P->FieldByName(DocField::AvoidanceDateTime)->IsNull();
  }
  return OfferedInvoiceStatuses(true, DocumentFieldValue(DataSet(), DocField::PrepayValue), Fixed);
}

// Opens the order book editor, through the registered document if there is one and otherwise by
// the editor's class name. Init may be empty; it is called only when the frame that opened is a
// TgarEditFrame.
void OpenOrderBookEditor(IgarParentContext* Context, const Variant& Id, std::function<void(TgarEditFrame*)> Init) {
  auto OnInit = [Init](TgarCustomEditFrame* F) {
    if (auto* Editor = dynamic_cast<TgarEditFrame*>(F); Init && Editor) Init(Editor);
  };
  if (TgarApplicationDocument* Doc = OrderBookDocument())
    EditDocument(Doc, Id, true, false, false, UnownedParentContext(Context), OnInit);
  else
    OpenEditFrameByName(OrderBookEditFrameClassName(), Id, true, false, false, false, UnownedParentContext(Context), OnInit);
}

// Makes an opening callback that shows an invoice in the editor. The values are captured by copy,
// because the register's cursor may have moved by the time the callback runs.
std::function<void(TgarEditFrame*)> ShowInvoiceOnOpen(const Variant& Invoice, const Variant& Payment, bool Annulled) {
  return [Invoice, Payment, Annulled](TgarEditFrame* Editor) {
    QPointer<TgarEditFrame> Keep(Editor);
    // Once the editor shows its book.
    QTimer::singleShot(0, Editor, [Keep, Invoice, Payment, Annulled] {
      // The hook is read now rather than when the callback was made. Keep is null if the editor
      // was closed in between, and then nothing is called.
      const auto& Hook = TvkoBaseDocumentViewFrame::OpenInvoiceHook();
      if (Keep && Hook) Hook(Keep, Invoice, Payment, Annulled);
    });
  };
}

// Opens the book and remembers its editor in FLastEditor before the caller's own callback runs.
void TvkoBaseDocumentViewFrame::OpenOrderBook(const Variant& Id, std::function<void(TgarEditFrame*)> Init) {
  OpenOrderBookEditor(this, Id, [this, Init](TgarEditFrame* Editor) {
    FLastEditor = Editor;
    if (Init) Init(Editor);
  });
}

// Opens the order book of the focused invoice and goes to that invoice. From a detail view it
// follows a transferred payment to its other side: if payment 55 of invoice 10 names invoice 7 and
// payment 31, the book of invoice 7 opens at payment 31. From the main grid invoice 10 opens with
// payment 0.
void TvkoBaseDocumentViewFrame::OpenFocusedInvoice() {
  TDataSet* D = DataSet();
  if (!D->Active() || D->IsEmpty()) return;
  TDataSet* P = dfVkc_payment->GetDataSet();
  // A payment moved here from another invoice shows that invoice.
  const Variant Transferred = DocumentFieldValue(P, DocField::TransferBaseDocumentId);
  // True for any focused detail view, the invoice lines included, not for the payments alone.
  const bool PaymentView = Grid->FocusedView() && Grid->FocusedView() != GridView;
  const Variant Invoice = PaymentView && !VarIsEmptyValue(Transferred) ? Transferred : DocumentFieldValue(D, DocField::ID);
  // The payment to show: the moved one in its first invoice, else the focused one itself.
  const Variant Payment = !PaymentView                          ? Variant(0)
                          : !VarIsEmptyValue(Transferred)        ? DocumentFieldValue(P, DocField::TransferPaymentId)
                                                                 : DocumentFieldValue(P, DocField::Id);
  // Status and book fall back to the focused invoice separately, each when the payment names no
  // value of its own. Status 6 tells the editor that the invoice is annulled.
  const Variant StatusOfTransfer = DocumentFieldValue(P, DocField::TransferDocumentStatus);
  const int32_t Status = VarToIntOrZero(PaymentView && !VarIsEmptyValue(StatusOfTransfer) ? StatusOfTransfer : DocumentFieldValue(D, DocField::DocumentStatus));
  const Variant Book = PaymentView && !VarIsEmptyValue(DocumentFieldValue(P, DocField::TransferOrderbookId)) ? DocumentFieldValue(P, DocField::TransferOrderbookId)
                                                                                           : DocumentFieldValue(D, DocField::OrderBookId);
  OpenOrderBook(Book, ShowInvoiceOnOpen(Invoice, Payment, Status == 6));
}

// Follows a transferred payment to where its money came from. A wallet payment leads to the
// customer payments, another one to the order book of the other invoice. False means the payment
// leads nowhere, and the caller then reports the double click as not handled.
bool TvkoBaseDocumentViewFrame::OpenTransferredPayment() {
  TDataSet* P = Payments();
  if (!P || !P->Active() || P->IsEmpty() || !VarToBoolOrFalse(DocumentFieldValue(P, DocField::IsTransferred))) return false;
  if (IsWalletPaymentSystem(DocumentFieldValue(P, DocField::PaymentSystemGuid))) {
    OpenCustomerPayments(DocumentFieldValue(DataSet(), DocField::WalletId), DocumentFieldValue(P, DocField::TransferPaymentId),
                         DocumentFieldValue(P, DocField::CreationTime));
    return true;
  }
  // Without a book on the other side there is nothing to open.
  if (VarIsEmptyValue(DocumentFieldValue(P, DocField::TransferOrderbookId))) return false;
  OpenOrderBook(DocumentFieldValue(P, DocField::TransferOrderbookId),
                ShowInvoiceOnOpen(DocumentFieldValue(P, DocField::TransferBaseDocumentId), DocumentFieldValue(P, DocField::TransferPaymentId),
                                  VarToIntOrZero(DocumentFieldValue(P, DocField::TransferDocumentStatus)) == 6));
  return true;
}

void TvkoBaseDocumentViewFrame::OpenCustomerPayments(const Variant& WalletId, const Variant& PaymentId, const Variant& Date) {
  ShowWalletPaymentInCustomerPayments(WalletId, PaymentId, Date);
}

// Tells whether a group print command is available. The main grid must have the focus and at least
// one selected row; printing invoices needs no more than that.
bool TvkoBaseDocumentViewFrame::GroupPrintEnabled(int32_t Mode) {
  if (!ViewPageActive() || Grid->FocusedView() != GridView || GridView->SelectedRowCount() < 1) return false;
  if (Mode == 0) return true;
  if (!DataSet()->Active()) return false;
  // Agent reports are of agencies: a single invoice of a private or corporate client has none.
  return GridView->SelectedRowCount() > 1 ||
         (VarIsEmptyValue(DocumentFieldValue(DataSet(), DocField::PersonId)) && VarIsEmptyValue(DocumentFieldValue(DataSet(), DocField::CorporativeClientId)));
}

// Run lives until the end of this method, so the locks it took are released on every way out, an
// exception included.
void TvkoBaseDocumentViewFrame::GroupPrint(int32_t Mode) {
  TvkoBaseDocumentGroupPrint Run(*this, Mode);
  Run.Run();
}

// Annuls the focused invoice after the user's consent, by setting status 6 and saving at once.
void TvkoBaseDocumentViewFrame::AvoidFocusedInvoice() {
  TDataSet* D = DataSet();
  if (VarIsEmptyValue(DocumentFieldValue(D, DocField::ID))) return;
  if (!ConfirmWarning("Вы действительно хотите аннулировать счет покупателю №" + VarToStr(DocumentFieldValue(D, DocField::DocNumber)) + "?", -1, -1,
                      mbCancel))
    return;
  // Unsaved changes are thrown away first, so that they are not saved along with the annulment.
  DataFrame->Cancel();
  if (!DataFrame->Edit()) return;
  D->FieldByName(DocField::DocumentStatus)->SetValue(Variant(6));
  DataFrame->Apply();
}

void TvkoBaseDocumentViewFrame::PayInvoices() {
  // The payment dialog reads its own data from the server, so pending changes must be saved before
  // it opens. If that fails, the dialog does not open.
  if (DataFrame->IsEditing() && !DataFrame->Apply()) return;
  const auto& Hook = PayInvoicesHook();
  if (!Hook) return;
  // Null for the book lets the dialog list the invoices of the wallet across all books. The list
  // is refreshed only when the dialog reports saved payments.
  if (Hook(this, DocumentFieldValue(DataSet(), DocField::WalletId), Variant::Null(), CanChangePayments(),
           HasVkoReferenceBookPrivilege("asoBaseDocumentManuallyChangePayment", 1), HasVkoReferenceBookPrivilege("asoPaymentLock", 1),
           HasVkoReferenceBookPrivilege("asoPaymentFixed", 1)))
    DataFrame->Refresh();
}

// ---- the payments of an invoice -------------------------------------------------------------------------------

bool TvkoBaseDocumentViewFrame::CanAddPayment() { return HasVkoReferenceBookPrivilege("asoBaseDocumentManuallyChangePayment", 1); }
bool TvkoBaseDocumentViewFrame::CanAvoidPayment() { return HasVkoReferenceBookPrivilege("asoBaseDocumentManuallyChangePayment", 1); }
bool TvkoBaseDocumentViewFrame::CanFixPayment() { return DataSet()->Active() && HasVkoReferenceBookPrivilege("asoPaymentFixed", 1); }
bool TvkoBaseDocumentViewFrame::CanLockPayment() { return DataSet()->Active() && HasVkoReferenceBookPrivilege("asoPaymentLock", 1); }

// The frames are compared, not the views, because each expanded invoice shows a copy of the level
// with a view of its own.
bool TvkoBaseDocumentViewFrame::PaymentLevelFocused() const {
  TgarGridDBTableView* V = Grid ? Grid->FocusedView() : nullptr;
  return V && V->Level() && V->Level()->DataFrame() == dfVkc_payment;
}

TDataSet* TvkoBaseDocumentViewFrame::Payments() const { return dfVkc_payment ? dfVkc_payment->GetDataSet() : nullptr; }

// Collects the state of the focused payment and the user's rights for the free function of the
// same name, which holds the rules. The leading :: is needed, as the plain name would find this
// method.
bool TvkoBaseDocumentViewFrame::PaymentCellEditable(const std::string& Field) {
  auto* P = dynamic_cast<TpulCustomClientDataSet*>(Payments());
  if (!P || !P->Active() || P->IsEmpty()) return false;
  return ::PaymentCellEditable(Field, IsRecordInserted(*P), !DocumentFieldValue(P, DocField::AvoidanceDateTime).IsNull(),
                               IsManualPaymentSystem(DocumentFieldValue(P, DocField::PaymentSystemGuid)), VarToBoolOrFalse(DocumentFieldValue(P, DocField::Fixed)),
                               CanFixPayment(), CanLockPayment());
}

// Sets up what may be done with payments: the allowed actions, the values of a new row, the check
// before applying, and the four commands.
void TvkoBaseDocumentViewFrame::SetupPayments() {
  dfVkc_payment->OnGetAllowedActions = [this](TpulCustomDataFrame*, TDataSet*, TpulDataFrameActions& Actions) {
    // Delete is not among the actions: a payment is taken out by cancelling it, which keeps the
    // row. New rows need the right to change payments.
    Actions = ActionBit(TpulDataFrameAction::daView) | ActionBit(TpulDataFrameAction::daEdit);
    if (CanChangePayments()) Actions = Actions | ActionBit(TpulDataFrameAction::daNew);
  };
  dfVkc_payment->OnNew = [this](TpulCustomDataFrame*, TDataSet* P) {
    // The new row's own key until the server gives it one.
    P->FieldByName(DocField::Id)->SetValue(Variant(FNextPaymentKey--));
    // Payments added here are manual ones; the wallet commands put their own values over these.
    InitNewPayment(*P, protDocuments::ManualPaymentSystemGuid);
  };
  dfVkc_payment->OnApply = [](TpulCustomDataFrame*, TDataSet* P, bool& Allow) {
    // The check gives no result that is looked at, so it can stop the apply only by an exception.
    // Allow is set once it has returned.
    CheckPaymentFilled(*P, {{DocField::PaymentSystemGuid, "Платежная система"}, {DocField::PayDate, "Дата платежа"}, {DocField::PayAmount, "Сумма платежа"}});
    Allow = true;
  };
  // Each applied payment is carried over into its invoice at once, so the status and the paid sum
  // are right before the invoice is saved.
  dfVkc_payment->OnApplied = [this](TpulCustomDataFrame*, TDataSet*) { PaymentApplied(); };

  aAddPayment = new TpulAction(alView);
  aAddPayment->setObjectName("aAddPayment");
  aAddPayment->setText("Добавить платеж");
  aAddPayment->OnUpdate = [this](QObject*) {
    aAddPayment->setEnabled(CanAddPayment() && PaymentLevelFocused() && AllowsManualPayment() && CanChangePayments());
  };
  aAddPayment->OnExecute = [this](QObject*) { NewPayment(); };
  aAddWalletPayment = new TpulAction(alView);
  aAddWalletPayment->setObjectName("aAddWalletPayment");
  aAddWalletPayment->setText("Добавить платеж из кошелька");
  aAddWalletPayment->OnUpdate = [this](QObject*) {
    aAddWalletPayment->setEnabled(CanChangePayments() && PaymentLevelFocused() && !VarIsEmptyValue(DocumentFieldValue(DataSet(), DocField::WalletId)));
  };
  aAddWalletPayment->OnExecute = [this](QObject*) { AddWalletPayment(); };
  aBackWalletPayment = new TpulAction(alView);
  aBackWalletPayment->setObjectName("aBackWalletPayment");
  aBackWalletPayment->setText("Вернуть платеж");
  // Only a wallet payment with a positive amount can be returned, so a return cannot itself be
  // returned. A locked payment is refused later, with a message.
  aBackWalletPayment->OnUpdate = [this](QObject*) {
    TDataSet* P = Payments();
    aBackWalletPayment->setEnabled(CanChangePayments() && PaymentLevelFocused() && P && P->Active() && !P->IsEmpty() &&
                                   IsWalletPaymentSystem(DocumentFieldValue(P, DocField::PaymentSystemGuid)) &&
                                   VarToCurrOrZero(DocumentFieldValue(P, DocField::PayAmount)) > Currency());
  };
  aBackWalletPayment->OnExecute = [this](QObject*) { ReturnWalletPayment(); };
  aAvoidPayment = new TpulAction(alView);
  aAvoidPayment->setObjectName("aAvoidPayment");
  aAvoidPayment->setText("Отменить платеж");
  aAvoidPayment->OnUpdate = [this](QObject*) {
    TDataSet* P = Payments();
    // The tests that read the payment come after the one for an open, filled data set, and &&
    // stops before them when there is no payment.
    bool Enabled = CanAvoidPayment() && PaymentLevelFocused() && P && P->Active() && !P->IsEmpty();
    // Cancelled, fixed and locked payments are not cancelled.
    Enabled = Enabled && CanAvoidFocusedPayment() && DocumentFieldValue(P, DocField::AvoidanceDateTime).IsNull() &&
              !VarToBoolOrFalse(DocumentFieldValue(P, DocField::Fixed)) && !VarToBoolOrFalse(DocumentFieldValue(P, DocField::Locked));
    aAvoidPayment->setEnabled(Enabled);
  };
  aAvoidPayment->OnExecute = [this](QObject*) { AvoidPayment(); };
}

// Finds the payments' view among the levels under the invoice, or nullptr while that level does
// not exist.
TgarGridDBTableView* TvkoBaseDocumentViewFrame::PaymentView() const {
  for (TgarDataGridLevel* Top : Grid->Levels())
    for (TgarDataGridLevel* L : Top->ChildLevels())
      if (L->DataFrame() == dfVkc_payment) return L->View();
  return nullptr;
}

// Defines the columns of the three detail levels once. FLevelsDefined is set when the level of the
// invoice lines is met, so a call that comes too early does nothing lasting and the next one tries
// again.
void TvkoBaseDocumentViewFrame::SetupPaymentView() {
  if (FLevelsDefined) return;
  ForEachLevel(Grid->Levels(), [this](TgarDataGridLevel* L) {
    if (!L->View()) return;
    if (L->DataFrame() == dfVko_basedocumentitem) {
      FLevelsDefined = true;
      vko_invoice_grids::DefineLineColumns(L->View(), false);
    } else if (L->DataFrame() == dfVkc_basedocumentitemext) {
      vko_invoice_grids::AddItemExtColumns(L->View());
      L->View()->SyncHeader();
    } else if (L->DataFrame() == dfVkc_payment) {
      // Columns the level already has are removed before the payment columns are added, so that
      // none appears twice.
      L->View()->DataController()->ClearColumns();
      vko_invoice_grids::AddPaymentColumns(L->View(), [this] { return DocumentFieldValue(DataSet(), DocField::CurrencyId); });
      // A double click on a transferred payment follows it to where its money came from.
      L->OnShowDocument = [this](QObject*, TgarApplicationDocument*, TgarCustomDataFrame*, bool, bool& Handled) {
        Handled = OpenTransferredPayment();
      };
    }
  });
  // Adds the texts and the editing rules and has to come after the columns were defined, because
  // it looks them up by name.
  SetupPaymentColumns();
}

// Returns what an invoice line sold, or an empty text when it is not known. The texts of all lines
// are read together at the first request and kept until the list is opened or refreshed again.
std::string TvkoBaseDocumentViewFrame::LineDescription(const Variant& LineId) {
  if (!FDescriptionsRead) {
    FDescriptions.clear();
    auto* Invoices = dynamic_cast<TpulCustomClientDataSet*>(DataSet());
    // The flag stays down while there is no open data, so a later call tries again.
    if (!Invoices || !Invoices->Active()) return {};
    // Raised before the read, so a read that fails is not repeated for every cell that is drawn.
    FDescriptionsRead = true;
    FDescriptions = vko_invoice_grids::InvoiceLineTexts(*Invoices, DocField::OrderBookDocNumber, false);
  }
  auto It = FDescriptions.find(VarToIntOrZero(LineId));
  return It == FDescriptions.end() ? std::string() : It->second;
}

void TvkoBaseDocumentViewFrame::FitLineDescriptions() {
  // Called only for its side effect of filling FDescriptions; the text it returns is not used.
  LineDescription(Variant::Null());
  for (TgarDataGridLevel* Top : Grid->Levels())
    for (TgarDataGridLevel* L : Top->ChildLevels())
      if (L->DataFrame() == dfVko_basedocumentitem && L->View())
        if (TgarGridColumn* Col = L->View()->DataController()->ColumnByFieldName(DocField::OrderData))
          Col->Width = vko_invoice_grids::WidthForTexts(L->View(), FDescriptions, 260);
}

// Gives the invoice lines their readable texts and the payment cells their editing rules. Each
// column is looked up first, as a level may lack some of them.
void TvkoBaseDocumentViewFrame::SetupPaymentColumns() {
  for (TgarDataGridLevel* Top : Grid->Levels())
    for (TgarDataGridLevel* L : Top->ChildLevels())
      if (L->DataFrame() == dfVko_basedocumentitem && L->View()) {
        TgarGridDBTableView* Lines = L->View();
        TgarGridDBDataController* C = Lines->DataController();
        if (TgarGridColumn* Col = C->ColumnByFieldName(DocField::OrderData)) {
          Col->Width = 260;
          // What the line sold; a line the lookups cannot describe keeps its own text.
          Col->OnGetDisplayText = [this](const TgarGridDBDataController* D, int R) {
            std::string Text = LineDescription(Cell(D, R, DocField::Id));
            return Text.empty() ? InvoiceLineDescription(Cell(D, R, DocField::OrderData), Cell(D, R, DocField::OrderNumber)) : Text;
          };
        }
        if (TgarGridColumn* Col = C->ColumnByFieldName(DocField::TransactionScheme)) {
          Col->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
          Col->OnGetDisplayText = [](const TgarGridDBDataController* D, int R) { return GetTransactionSchemeText(Cell(D, R, DocField::TransactionScheme)); };
        }
        if (TgarGridColumn* Col = C->ColumnByFieldName(DocField::TaxSchemeId)) {
          Col->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
          Col->OnGetDisplayText = [](const TgarGridDBDataController* D, int R) { return ReferenceNameOf("cdsTaxSchemeLookup", Cell(D, R, DocField::TaxSchemeId)); };
        }
        // The loop variable hides the function Money, hence the :: in the handler. Amounts of a
        // line are shown in the invoice's currency.
        for (const char* Money : {DocField::Cost, DocField::Worth, DocField::Discount, DocField::Commission, DocField::TaxSum, DocField::Total, DocField::BackPaySum})
          if (TgarGridColumn* Col = C->ColumnByFieldName(Money))
            Col->OnGetDisplayText = [this, Money](const TgarGridDBDataController* D, int R) {
              return ::Money(Cell(D, R, Money), DocumentFieldValue(DataSet(), DocField::CurrencyId));
            };
        // The payment on arrival has a currency of its own in the line, so it must not be shown in
        // the invoice's.
        if (TgarGridColumn* Col = C->ColumnByFieldName(DocField::OnArrivalPayment))
          Col->OnGetDisplayText = [](const TgarGridDBDataController* D, int R) {
            return ::Money(Cell(D, R, DocField::OnArrivalPayment), Cell(D, R, DocField::OnArrivalCurrencyId));
          };
        Lines->SyncHeader();
      }
  TgarGridDBTableView* V = PaymentView();
  if (!V) return;
  TgarGridDBDataController* C = V->DataController();
  // A cell opens for editing only where the payment's rules let it; a saved payment keeps most.
  for (const char* Edited : {DocField::PayDocument, DocField::PayDate, DocField::PayAmount, DocField::CommissionSum, DocField::Fixed, DocField::Locked, DocField::Comment_multilanguage})
    if (TgarGridColumn* Col = C->ColumnByFieldName(Edited)) Col->Editing = true;
  // Editing is switched on for the whole column above, so the decision per payment is made here:
  // the editor opens, but read-only where the rules forbid a change.
  V->OnInitEdit = [this](TgarGridDBTableView*, const TgarGridColumn* Column, TgarCustomEdit* Edit, int) {
    if (Column && Edit && !PaymentCellEditable(Column->FieldName)) Edit->Properties()->SetReadOnly(true);
  };
}

// Recalculates the invoice after one of its payments was applied. The results are written into the
// invoice's pending edit and reach the server with the invoice.
void TvkoBaseDocumentViewFrame::PaymentApplied() {
  TDataSet* D = DataSet();
  auto* P = dynamic_cast<TpulCustomClientDataSet*>(Payments());
  if (!D || !P) return;
  // A new row makes the main frame ask for confirmation before saving; a changed one does not.
  // FPaymentsChanged is set for both and leads to the refresh after the save.
  if (IsRecordInserted(*P)) FNewPaymentApplied = true;
  FPaymentsChanged = true;
  int32_t State = VarToIntOrZero(DocumentFieldValue(D, DocField::DocumentStatus));
  // The status the invoice had before this edit (a held invoice stays held).
  const Variant Old = D->FieldByName(DocField::DocumentStatus)->OldValue();
  // With two payments in one edit the second calculation still starts from the status before the
  // first, so an intermediate status is not taken for the original one.
  const int32_t Before = VarIsEmptyValue(Old) ? State : VarToIntOrZero(Old);
  Variant Sum, Date, Text;
  // State goes in as the present status and may come back changed; StatusAfterPayments then weighs
  // it against the earlier one.
  BuildPaymentDocumentsText(*D, *P, State, Sum, Date, Text);
  State = StatusAfterPayments(Before, State);
  // The fields can be written only in an edit or insert state, which the payment's apply does not
  // guarantee.
  if (D->State() != dsEdit && D->State() != dsInsert) D->Edit();
  D->FieldByName(DocField::DocumentStatus)->SetValue(Variant(State));
  D->FieldByName(DocField::PayDocument)->SetValue(Text);
  D->FieldByName(DocField::PrepayValue)->SetValue(Sum);
  D->FieldByName(DocField::PayDate)->SetValue(Date);
}

// The invoice has to be in edit before a payment can be added under it; a refused edit ends the
// command.
void TvkoBaseDocumentViewFrame::NewPayment() {
  if (!DataFrame->IsEditing() && !DataFrame->Edit()) return;
  dfVkc_payment->New();
}

// Opens the wallet payment dialog for what is still missing on the invoice.
void TvkoBaseDocumentViewFrame::AddWalletPayment() {
  // A payment still being typed is applied first. PaymentApplied then updates the paid sum, and
  // the amount wanted below already takes it into account.
  if (dfVkc_payment->IsEditing() && !dfVkc_payment->Apply()) return;
  if (!DataFrame->IsEditing() && !DataFrame->Edit()) return;
  // A total of 1000 with 300 paid asks for 700. The result is zero or negative when the invoice is
  // paid in full or overpaid.
  const Currency Wanted = VarToCurrOrZero(DocumentFieldValue(DataSet(), DocField::Total)) - VarToCurrOrZero(DocumentFieldValue(DataSet(), DocField::PrepayValue));
  ExecuteWalletPaymentAddDialog(this, DocumentFieldValue(DataSet(), DocField::WalletId), Wanted, dfVkc_payment);
}

// Returns the focused wallet payment by adding a second payment for it; the original row stays as
// it is.
void TvkoBaseDocumentViewFrame::ReturnWalletPayment() {
  TDataSet* P = Payments();
  if (!P) return;
  if (dfVkc_payment->IsEditing() && !dfVkc_payment->Apply()) return;
  if (VarToBoolOrFalse(DocumentFieldValue(P, DocField::Locked))) {
    ShowWarning("Нельзя вернуть заблокированный платеж");
    return;
  }
  // The amount must be read before New, which makes the empty new row the current one.
  const Currency Amount = VarToCurrOrZero(DocumentFieldValue(P, DocField::PayAmount));
  if (!DataFrame->IsEditing() && !DataFrame->Edit()) return;
  if (!dfVkc_payment->New()) return;
  FillWalletReturn(*P, Amount, DocumentFieldValue(DataSet(), DocField::WalletId));
  // Applying the row lets PaymentApplied lower the paid sum; the return itself is saved with the
  // invoice.
  dfVkc_payment->Apply();
}

// Cancels the focused payment by marking its row instead of deleting it.
void TvkoBaseDocumentViewFrame::AvoidPayment() {
  if (!ConfirmWarning("Вы действительно хотите отменить платеж?", -1, -1, mbCancel)) return;
  TDataSet* P = Payments();
  if (!P) return;
  // The invoice goes into edit first and the payment after it. If either is refused, the payment
  // is left unmarked.
  if (!DataFrame->IsEditing() && !DataFrame->Edit()) return;
  if (!dfVkc_payment->IsEditing() && !dfVkc_payment->Edit()) return;
  MarkPaymentCancelled(*P);
  // The apply makes PaymentApplied recalculate the invoice. The cancellation reaches the server
  // when the invoice is saved.
  dfVkc_payment->Apply();
}
