/*
 * Builds a view of customer payments that works in two modes: all payments narrowed by payer and
 * dates, or the movements of one wallet. The radio buttons and editors write into the parameter
 * dataset, its validation checks the mode's rules, and opening the data then reads the payments,
 * the wallet header and the list of creators. Switching the mode or the customer type drops the
 * wallet chosen, so code that presets a wallet has to set the radio buttons first and the wallet
 * last. Adding and cancelling a payment go through the data frame's edit and apply cycle, after
 * which the rows and the wallet balance are read again.
 */
#include "documents/register/vkoCustomerPaymentView.h"
#include "documents/vkoCreatorLoad.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <string_view>
#include <tuple>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "connection/rotInterchangeErrors.h"
#include "controls/pulActions.h"
#include "controls/pulControls.h"
#include "framework/garDBClient.h"
#include "controls/pulDialogs.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "documents/invoices/vkoPaymentRecords.h"
#include "documents/register/vkoBaseDocumentPaymentDlg.h"
#include "documents/register/vkoBaseDocumentView.h"
#include "documents/register/vkoIndebtednessView.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garAppFramework.h"
#include "framework/garDataFrame.h"
#include "framework/garLanguageManager.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protDocuments.h"
#include "protocol/protVkcCommon.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkoCommonDm.h"
#include "documents/invoices/vkoInvoiceGrids.h"
#include "tourism/cards/vkcAuthorBx.h"

namespace DocField = protDocuments::Field;
namespace LookupField = protVkcCommon::Field;

namespace {

using vko_invoice_grids::MoneyText;
using vko_invoice_grids::Cell;

// Whether that is the shared wallet of an agency network, and the network's name (the common
// network lookup's row whose WalletId it is).
bool IsNetworkWallet(const Variant& WalletId, std::string* Name = nullptr) {
  TvkoCommonData* Common = vkoCommonData();
  // An empty wallet, or a network lookup that is not open, counts as "not a network wallet"; Name
  // is left untouched on every false result.
  if (VarIsEmptyValue(WalletId) || !Common || !Common->cdsTouragencyNetworkLookup.Active()) return false;
  TDataSet& Networks = Common->cdsTouragencyNetworkLookup;
  if (!Networks.FindField(DocField::WalletId)) return false;
  // Two fields are asked for, so a row that is found comes back as an array and anything else
  // means no match. Element 1 is the multilanguage name, of which the text in the current language
  // is taken.
  const Variant Network = Networks.Lookup(DocField::WalletId, WalletId, "Id;Name_multilanguage");
  if (!Network.IsArray()) return false;
  const Variant Caption = Network.GetElement(1);
  if (Name) *Name = VarIsEmptyValue(Caption) ? std::string() : WideToUtf8(GetMLText(Caption, GetCurrentLanguage()));
  return true;
}

}  // namespace

TvkoCustomerPaymentViewFrame::TvkoCustomerPaymentViewFrame(QWidget* Owner) : TgarClientParamViewFrame(Owner) {
  setObjectName("vkoCustomerPaymentViewFrame");
  resize(1000, 600);
  TgarFrameClientDataset* D = DataSet();
  D->SetProviderName(protDocuments::vko_CustomerPayment_View.Name);
  vko_invoice_grids::CreateViewParams(D->Params(), {{DocField::WalletId, ftInteger}, {DocField::PartnerId, ftInteger}, {DocField::DateBegin, ftDateTime},
                                                    {DocField::DateEnd, ftDateTime}, {DocField::IncludeAvoided, ftBoolean}, {DocField::CustomerType, ftInteger}});
  D->Params().ParamByName(DocField::IncludeAvoided).SetValue(Variant(false));
  // The default of 1 agrees with rbTouragency, which is checked further down; CustomerType()
  // returns 1 for that button, so parameter and buttons start out the same.
  D->Params().ParamByName(DocField::CustomerType).SetValue(Variant(1));
  DataFrame->SetCaption("Платежи клиентов");
  // Payments change only in wallet mode (or while one is being cancelled).
  DataFrame->OnGetAllowedActions = [this](TpulCustomDataFrame*, TDataSet*, TpulDataFrameActions& Actions) {
    Actions = ActionBit(TpulDataFrameAction::daView);
    // FCancelling is needed because cancelling hangs on a different right than CanClientPayment():
    // a user who may cancel but not pay from the wallet would otherwise be refused the edit that
    // CancelPayment starts.
    if ((WalletMode() && CanClientPayment()) || FCancelling)
      Actions = Actions | ActionBit(TpulDataFrameAction::daEdit) | ActionBit(TpulDataFrameAction::daNew);
  };
  for (const auto& [Field, Caption, Width] :
       {std::tuple{DocField::OrderBookNumber, "№ заявки", 80}, {DocField::InvoiceNumber, "№ счета", 80}, {DocField::PartnerId, "Плательщик", 140},
        {DocField::PayAmount, "Сумма платежа", 120},
        {DocField::CurrencyId, "Валюта", 70}, {DocField::PayDate, "Дата платежа", 130}, {DocField::PaymentSystemGuid, "Платежная система", 130},
        {DocField::PayDocument, "Платежный документ", 150}, {DocField::CreationTime, "Дата создания", 130}, {DocField::CreatorGuid, "Создатель", 190},
        {DocField::AvoidanceDateTime, "Дата отмены", 130}, {DocField::AvoiderGuid, "Отменил сотрудник", 160},
        {DocField::Comment_multilanguage, "Примечание", 220}}) {
    TgarGridColumn* C = GridView->AddColumn(Field);
    C->Caption = Caption;
    C->Width = Width;
    // The flag only marks the columns that can be edited at all; whether a cell of the focused row
    // really opens for input is settled by PaymentCellEditable, asked in OnInitEdit and on a
    // double click.
    C->Editing = std::string_view(Field) == DocField::PayAmount || std::string_view(Field) == DocField::PayDate ||
                 std::string_view(Field) == DocField::PayDocument || std::string_view(Field) == DocField::Comment_multilanguage;
  }
  TgarGridDBDataController* Ctl = GridView->DataController();
  Ctl->ColumnByFieldName(DocField::PaymentSystemGuid)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return PaymentSystemText(Cell(C, R, DocField::PaymentSystemGuid));
  };
  // Money that came into the wallet is marked with a plus.
  Ctl->ColumnByFieldName(DocField::PayAmount)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    // An amount of 100 gets a plus in front of its text, while zero and negative amounts show the
    // text of MoneyText as it is.
    const Variant Amount = Cell(C, R, DocField::PayAmount);
    const std::string Text = MoneyText(Amount, Cell(C, R, DocField::CurrencyId), false);
    return VarToCurrOrZero(Amount) > Currency() ? "+" + Text : Text;
  };
  Ctl->ColumnByFieldName(DocField::PartnerId)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return ReferenceNameOf("cdsPartnerLookup", Cell(C, R, DocField::PartnerId));
  };
  Ctl->ColumnByFieldName(DocField::PartnerId)->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  Ctl->ColumnByFieldName(DocField::CurrencyId)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return ReferenceNameOf("cdsCurrencyLookup", Cell(C, R, DocField::CurrencyId));
  };
  for (const char* When : {DocField::PayDate, DocField::CreationTime, DocField::AvoidanceDateTime})
    Ctl->ColumnByFieldName(When)->OnGetDisplayText = [When](const TgarGridDBDataController* C, int R) {
      // When is captured by value because the handler runs long after the loop variable is gone.
      return FormatVariantDateTimeText(Cell(C, R, When), false);
    };
  // Who made the payment: an employee, else the agency's contact person the account stood for, else
  // the account; who cancelled it: an employee, else the account.
  auto* Authors = new TvkcAuthorBox(this);
  // The box stays hidden: it is not shown to the user and serves only to set up the two author
  // columns of the grid.
  Authors->setObjectName("vkcPaymentAuthorBox");
  Authors->hide();
  Authors->AddAuthorColumn(Ctl, Ctl->ColumnByFieldName(DocField::CreatorGuid), DocField::CreatorGuid, DocField::cgName_multilanguage,
                           DocField::cgDescription_multilanguage, DocField::CreatorEmployeeId, DocField::CreatorPartnerContactId,
                           DocField::cpcName_multilanguage, DocField::cpcPositionId);
  // The contact person fields are passed empty here, so a cancellation is described by the
  // employee or the account alone.
  Authors->AddAuthorColumn(Ctl, Ctl->ColumnByFieldName(DocField::AvoiderGuid), DocField::AvoiderGuid, DocField::agName_multilanguage,
                           DocField::agDescription_multilanguage, DocField::AvoiderEmployeeId, "", "", "");
  for (const char* Named : {DocField::CurrencyId, DocField::CreatorGuid, DocField::AvoiderGuid, DocField::PaymentSystemGuid})
    Ctl->ColumnByFieldName(Named)->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  GridView->OnInitEdit = [this](TgarGridDBTableView*, const TgarGridColumn* Column, TgarCustomEdit* Edit, int) {
    // Locks the editor rather than refusing it, so the text of a cell that may not be changed can
    // still be shown in its editor.
    if (Column && Edit && !PaymentCellEditable(Column->FieldName)) Edit->Properties()->SetReadOnly(true);
  };
  DataFrame->OnNew = [this](TpulCustomDataFrame*, TDataSet* P) {
    // The key counts down with each new row, so rows added one after another do not share a key
    // before the server assigns the real one.
    P->FieldByName(DocField::Id)->SetValue(Variant(FNextKey--));
    InitNewPayment(*P, protDocuments::ManualPaymentSystemGuid);
    // The wallet comes from the parameters, not from the user: a new payment belongs to the wallet
    // whose movements are on show.
    P->FieldByName(DocField::WalletId)->SetValue(DataFrameParams()->FieldByName(DocField::WalletId)->Value());
  };
  DataFrame->OnApply = [](TpulCustomDataFrame*, TDataSet* P, bool& Allow) {
    CheckPaymentFilled(*P, {{DocField::PayDate, "Дата платежа"}, {DocField::PayAmount, "Сумма платежа"}, {DocField::CreationTime, "Дата создания"}});
    // A filled amount may still be zero, hence this second test after the check for filled fields.
    // Negative amounts pass. The exception leaves before Allow is set, so the row is not applied.
    if (VarToCurrOrZero(P->FieldByName(DocField::PayAmount)->Value()) == Currency())
      throw Exception("Поле \"Сумма платежа\" должно быть заполнено");
    Allow = true;
  };
  // The server gave the payment its key and moved the wallet's money: both are read again.
  DataFrame->OnApplied = [this](TpulCustomDataFrame*, TDataSet*) {
    // The refresh waits for the next turn of the event loop, when the apply that raised this event
    // has finished. With the frame as context the call is dropped if the frame is destroyed in the
    // meantime.
    QTimer::singleShot(0, this, [this] {
      // If another edit has begun by then, both reads are skipped so that the row being typed is
      // not disturbed.
      if (DataFrame->IsEditing()) return;
      DataFrame->Refresh();
      RefreshWalletHeader();
    });
  };
  // The wallet's header above the grid.
  lWalletHeader = new QLabel(tsView);
  lWalletHeader->setObjectName("lWalletHeader");
  if (auto* L = qobject_cast<QBoxLayout*>(tsView->layout())) L->insertWidget(0, lWalletHeader);

  auto* Page = new QWidget;
  auto* G = new QGridLayout(Page);
  sbParams->setWidget(Page);
  rbAll = new QRadioButton("Все платежи", Page);
  rbAll->setObjectName("rbAll");
  rbWallet = new QRadioButton("Кошелек", Page);
  rbWallet->setObjectName("rbWallet");
  rbAll->setChecked(true);
  G->addWidget(rbAll, 0, 0);
  G->addWidget(rbWallet, 0, 1);
  // Ties an editor to a field of the parameter dataset and names it "e" plus the field name. An
  // edit that is no IgarDBEditor only gets the name.
  auto Bind = [this](TgarCustomEdit* E, const char* Field) {
    if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) {
      DB->GetDataBinding()->SetDataSource(DataFrameParamsDataSource);
      DB->GetDataBinding()->SetDataField(Field);
    }
    E->setObjectName(QString("e") + Field);
    return E;
  };
  // The customer type buttons need a parent of their own: Qt makes radio buttons with the same
  // parent exclude each other, so placed directly on the page they would uncheck rbAll and
  // rbWallet.
  auto* Types = new QWidget(Page);
  pCustomerType = Types;
  auto* TypesLayout = new QHBoxLayout(Types);
  TypesLayout->setContentsMargins(0, 0, 0, 0);
  rbTouragency = new QRadioButton("Турагентства", Types);
  rbTouragency->setObjectName("rbTouragency");
  rbPerson = new QRadioButton("Частные клиенты", Types);
  rbPerson->setObjectName("rbPerson");
  rbCorporative = new QRadioButton("Корпоративные клиенты", Types);
  rbCorporative->setObjectName("rbCorporative");
  rbTouragency->setChecked(true);
  for (QRadioButton* B : {rbTouragency, rbPerson, rbCorporative}) TypesLayout->addWidget(B);
  TypesLayout->addStretch(1);
  lCustomerType = new QLabel("Тип клиента:", Page);
  G->addWidget(lCustomerType, 1, 0);
  G->addWidget(Types, 1, 1, 1, 2);
  // The wallet list is not read here. LoadWalletList fills the parameters and opens it when the
  // user presses the search button, and ResetWallet closes it again.
  FWalletList = std::make_unique<TgarClientDataSource>();
  cdsWalletLoad = FWalletList.get();
  cdsWalletLoad->SetProviderName(protDocuments::vkc_Wallet_Load.Name);
  for (const auto& [Name, Type] : {std::pair{DocField::CustomerType, ftInteger}, {DocField::TouragencyId, ftInteger}, {DocField::CorporativeClientId, ftInteger},
                                   {DocField::DocNumbers, ftString}, {DocField::IncludeClosed, ftBoolean}})
    cdsWalletLoad->Params().CreateParam(Type, Name, ptInput);
  FWalletSource = std::make_unique<TDataSource>();
  FCreatorLoad = std::make_unique<TgarClientDataSource>();
  cdsCreator_Load = FCreatorLoad.get();
  cdsCreator_Load->SetProviderName(protDocuments::vko_OrderBook_CreatorLoad.Name);
  for (const auto& [Name, Type] : {std::pair{DocField::TouragencyContractId, ftInteger}, {DocField::EmployeeId, ftInteger},
                                   {DocField::DocType, ftInteger}, {DocField::Language, ftString}})
    cdsCreator_Load->Params().CreateParam(Type, Name, ptInput);
  FWalletSource->SetDataSet(cdsWalletLoad);
  lWallet = new QLabel("Кошелек:", Page);
  G->addWidget(lWallet, 5, 0);
  eWalletId = new TgarDBLookupComboBox(Page);
  auto* WalletEditor = static_cast<TgarDBLookupComboBox*>(eWalletId);
  WalletEditor->GetProperties()->SetListSource(FWalletSource.get());
  WalletEditor->GetProperties()->SetKeyFieldNames(LookupField::Id);
  // The list shows name and document number, while the key field Id is what goes into the wallet
  // parameter.
  WalletEditor->GetProperties()->SetListFieldNames("Name;DocNumber");
  Bind(WalletEditor, DocField::WalletId);
  G->addWidget(eWalletId, 5, 1);
  bFindWallet = new TpulButton(Page);
  bFindWallet->setObjectName("bFindWallet");
  bFindWallet->setText("Найти...");
  QObject::connect(bFindWallet, &QPushButton::clicked, this, [this] { FindWallet(); });
  G->addWidget(bFindWallet, 5, 2);
  lPartnerId = new QLabel("Плательщик:", Page);
  G->addWidget(lPartnerId, 2, 0);
  ePartnerId = Bind(new TgarDBSpinEdit(Page), DocField::PartnerId);
  G->addWidget(ePartnerId, 2, 1);
  G->addWidget(new QLabel("Дата платежа с:", Page), 3, 0);
  eDateBegin = Bind(new TgarDBDateEdit(Page), DocField::DateBegin);
  G->addWidget(eDateBegin, 3, 1);
  G->addWidget(new QLabel("по:", Page), 4, 0);
  eDateEnd = Bind(new TgarDBDateEdit(Page), DocField::DateEnd);
  G->addWidget(eDateEnd, 4, 1);
  G->setRowStretch(6, 1);
  G->setColumnStretch(1, 1);
  // Connecting one button is enough: rbAll and rbWallet exclude each other, so a switch in either
  // direction toggles rbWallet exactly once. The signal is connected after the initial checks, and
  // ModeChanged is called by hand once all the widgets it touches exist.
  QObject::connect(rbWallet, &QRadioButton::toggled, this, [this] { ModeChanged(); });
  for (QRadioButton* B : {rbTouragency, rbPerson, rbCorporative})
    QObject::connect(B, &QRadioButton::toggled, this, [this](bool On) {
      // A switch toggles two buttons, the one left and the one chosen; only the chosen one is
      // handled, so the work is done once.
      if (!On) return;
      if (TDataSet* P = DataFrameParams(); P->Active()) {
        // The parameters enter edit mode before ResetWallet is called, since ResetWallet clears
        // the wallet only in a dataset that is being edited or inserted.
        if (P->State() != dsEdit && P->State() != dsInsert) P->Edit();
        P->FieldByName(DocField::CustomerType)->SetValue(Variant(CustomerType()));
      }
      ResetWallet();
    });
  ModeChanged();
  // Wallet mode demands a wallet. In the other mode a payer or a start date is enough, but an end
  // date alone is not: with only DateEnd filled the second exception is raised.
  DataFrameParams()->OnValidate = [this](TgarInternalParamsDataSource*, TDataSet* P, bool& Valid) {
    if (WalletMode() && P->FieldByName(DocField::WalletId)->IsNull()) throw Exception("Поле \"Кошелек\" не может быть пустым");
    // All payments: no wallet restricts them.
    if (!WalletMode()) P->FieldByName(DocField::WalletId)->Clear();
    if (!WalletMode() && P->FieldByName(DocField::PartnerId)->IsNull() && P->FieldByName(DocField::DateBegin)->IsNull())
      throw Exception("Выберите плательщика или даты");
    Valid = true;
  };
  D->AfterOpen = [this](TDataSet*) { RefreshWalletHeader(); };
  connect(GridView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
    // A double click on a cell that can be edited belongs to the editor; on any other cell it
    // opens the order book of the row.
    const TgarGridColumn* Focused = GridView->FocusedColumn();
    if (!Focused || !Focused->Editing || !PaymentCellEditable(Focused->FieldName)) OpenFocusedOrderBook();
  });
  aPayAdd = new TpulAction(alView);
  aPayAdd->setObjectName("aPayAdd");
  aPayAdd->setText("Добавить платеж");
  // The wallet mode is deliberately no condition here: without a wallet the command stays enabled
  // and AddPayment answers with a warning that says what is needed.
  aPayAdd->OnUpdate = [this](QObject*) { aPayAdd->setEnabled(DataSet()->Active() && ViewPageActive() && CanAddPayment()); };
  aPayAdd->OnExecute = [this](QObject*) { AddPayment(); };
  aPayAvoided = new TpulAction(alView);
  aPayAvoided->setObjectName("aPayAvoided");
  aPayAvoided->setText("Отменить платеж");
  aPayAvoided->OnUpdate = [this](QObject*) {
    // The dataset has to be open and hold a row before its cancellation date can be read. A
    // payment that already has one cannot be cancelled a second time.
    TDataSet* D = DataSet();
    aPayAvoided->setEnabled(CanCancelPayment() && D->Active() && !D->IsEmpty() && ViewPageActive() &&
                            D->FieldByName(DocField::AvoidanceDateTime)->IsNull());
  };
  aPayAvoided->OnExecute = [this](QObject*) { CancelPayment(); };
  aInvoicePayment = new TpulAction(alView);
  aInvoicePayment->setObjectName("aInvoicePayment");
  aInvoicePayment->setText("Оплатить счета");
  aInvoicePayment->OnUpdate = [this](QObject*) {
    aInvoicePayment->setEnabled(DataSet()->Active() && ViewPageActive() && CanClientPayment());
  };
  aInvoicePayment->OnExecute = [this](QObject*) {
    if (!WalletMode()) {
      ShowWarning("Оплата счетов возможна только при выбранном кошельке.");
      return;
    }
    // A row still being edited is saved first; if that does not succeed, the dialog is not opened.
    if (DataFrame->IsEditing() && !DataFrame->Apply()) return;
    // The view's own rights: the agency's wallet pays with the agency's.
    if (ExecuteBaseDocumentPaymentDialog(this, DataFrameParams()->FieldByName(DocField::WalletId)->Value(), Variant::Null(),
                                         CanClientPayment(), CanCancelPayment(),
                                         HasVkoReferenceBookPrivilege("asoPaymentLock", 1), HasVkoReferenceBookPrivilege("asoPaymentFixed", 1)))
    {
      // Only a dialog that reports a payment leads to a new read of the rows and the balance.
      DataFrame->Refresh();
      RefreshWalletHeader();
    }
  };
}

TvkoCustomerPaymentViewFrame::~TvkoCustomerPaymentViewFrame() {
  // The editor holds a pointer to FWalletSource. Members are destroyed before the base class
  // deletes the child widgets, so without this early delete the editor would outlive its list
  // source.
  delete eWalletId;
  eWalletId = nullptr;
}

bool TvkoCustomerPaymentViewFrame::WalletMode() const { return rbWallet->isChecked(); }

// 1 stands for agencies, 2 for corporate clients and 3 for the middle button, which means private
// clients for all payments and agency networks in wallet mode.
int32_t TvkoCustomerPaymentViewFrame::CustomerType() const { return rbCorporative->isChecked() ? 2 : rbPerson->isChecked() ? 3 : 1; }

// Shows or hides the wallet editors to suit the mode and drops the wallet chosen, because it was
// picked under the other mode's meaning of the customer type.
void TvkoCustomerPaymentViewFrame::ModeChanged() {
  for (QWidget* W : {static_cast<QWidget*>(eWalletId), static_cast<QWidget*>(bFindWallet)}) W->setVisible(WalletMode());
  lWallet->setVisible(WalletMode());
  // In wallet mode the middle customer type stands for the wallets of agency networks.
  rbPerson->setText(WalletMode() ? "Сеть турагентств" : "Частные клиенты");
  ResetWallet();
}

void TvkoCustomerPaymentViewFrame::ResetWallet() {
  // Guards against a nested call while the field is being cleared. The local struct lowers the
  // flag on every way out, an exception included.
  if (FResetting) return;
  FResetting = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } Done{FResetting};
  TDataSet* P = DataFrameParams();
  // In a dataset that is only being browsed the wallet stays as it is; callers that need it gone
  // start the edit first.
  if (P->Active() && (P->State() == dsEdit || P->State() == dsInsert)) P->FieldByName(DocField::WalletId)->Clear();
  if (cdsWalletLoad->Active()) cdsWalletLoad->Close();
}

void TvkoCustomerPaymentViewFrame::LoadWalletList() {
  if (cdsWalletLoad->Active()) cdsWalletLoad->Close();
  // The connection is given only to a list that has none yet, and only if the desktop offers one.
  if (!cdsWalletLoad->AppServer())
    if (TgarConnectionBroker* B = DesktopConnectionBrokerHook() ? DesktopConnectionBrokerHook()() : nullptr) cdsWalletLoad->SetConnectionBroker(B);
  TDataSet* P = DataFrameParams();
  const int32_t Type = CustomerType();
  cdsWalletLoad->Params().ParamByName(DocField::CustomerType).SetValue(Variant(Type));
  const Variant Payer = P->Active() ? P->FieldByName(DocField::PartnerId)->Value() : Variant::Null();
  // The payer goes to the parameter that suits the type. With payer 57, type 1 gives TouragencyId
  // 57 and a null CorporativeClientId, and type 2 the reverse; for type 3 both are null, so the
  // payer does not narrow the list.
  cdsWalletLoad->Params().ParamByName(DocField::TouragencyId).SetValue(Type == 1 ? Payer : Variant::Null());
  cdsWalletLoad->Params().ParamByName(DocField::CorporativeClientId).SetValue(Type == 2 ? Payer : Variant::Null());
  cdsWalletLoad->Open();
}

void TvkoCustomerPaymentViewFrame::FindWallet() {
  ResetWallet();
  try {
    // A failed read is shown to the user and ends the search, with the parameters not yet put into
    // edit mode by this method.
    LoadWalletList();
  } catch (const std::exception& E) {
    ShowError(E.what());
    return;
  }
  TDataSet* P = DataFrameParams();
  if (P->State() != dsEdit && P->State() != dsInsert) P->Edit();
  // A single match is taken without asking. With several wallets, or none, the list drops down
  // instead and the parameter keeps its value until the user picks.
  if (cdsWalletLoad->RecordCount() == 1) {
    Variant Only;
    SelectSingleLookupValue(eWalletId, Only);
    P->FieldByName(DocField::WalletId)->SetValue(Only);
    return;
  }
  eWalletId->setFocus();
  eWalletId->DropDown();
}

// Runs after each opening of the data, after an applied payment and after paid invoices. In wallet
// mode the figures are read anew each time; if that fails, the label keeps its former text and the
// message is shown.
void TvkoCustomerPaymentViewFrame::RefreshWalletHeader() {
  // The payer of a movement shows for all payments, and in a network's wallet (its agencies').
  GridView->SetColumnVisible(GridView->DataController()->ColumnByFieldName(DocField::PartnerId), !WalletMode() || NetworkWalletMode());
  lWalletHeader->setVisible(WalletMode());
  if (!WalletMode()) return;
  try {
    const TvkoWalletFigures F = ReadWalletFigures(DataFrameParams()->FieldByName(DocField::WalletId)->Value());
    std::string Text = "Остаток средств в кошельке: ";
    Text += MoneyText(Variant(F.WalletBalance), F.CurrencyId, true);
    Text += "    Кредитный баланс: ";
    Text += MoneyText(Variant(F.CreditBalance), F.CurrencyId, true);
    // A network's wallet names its network.
    if (NetworkWalletMode()) {
      std::string Network;
      IsNetworkWallet(DataFrameParams()->FieldByName(DocField::WalletId)->Value(), &Network);
      Text += "    Сеть турагентств: ";
      Text += Network;
    }
    lWalletHeader->setText(QString::fromStdString(Text));
  } catch (const std::exception& E) {
    // A refusal of the server shows its message, not its identifier.
    std::string Message = E.what();
    ReplaceInterchangeErrorIds(Message);
    ShowError(Message);
  }
}

// A payment without an order book is passed over silently, whereas denied access to the book is
// explained to the user.
void TvkoCustomerPaymentViewFrame::OpenFocusedOrderBook() {
  TDataSet* D = DataSet();
  if (!D->Active() || D->IsEmpty()) return;
  const Variant Book = D->FieldByName(DocField::OrderBookId)->Value();
  if (VarIsEmptyValue(Book)) return;
  if (IsOrderBookAccessDenied()) {
    ShowWarning("Доступ к заявкам других турагентств сети недоступен для данного пользователя");
    return;
  }
  // The editor is opened on the row's invoice and payment; the final false tells it that the
  // invoice is not to be shown as annulled.
  OpenOrderBookEditor(this, Book, ShowInvoiceOnOpen(D->FieldByName(DocField::BaseDocumentId)->Value(),
                                                    D->FieldByName(DocField::PaymentId)->Value(), false));
}

// Presets the parameters as a user would and opens the data page. The result is false when that
// page does not open; a payment that is not among the rows still gives true.
bool TvkoCustomerPaymentViewFrame::ShowWalletPayment(const Variant& WalletId, const Variant& PaymentId, const Variant& PayDate) {
  SetActivePage(tsParams);
  TDataSet* P = DataFrameParams();
  // Both radio buttons come before the wallet is set, because their handlers run ResetWallet,
  // which would clear a wallet written earlier.
  rbWallet->setChecked(true);
  // A network's shared wallet is found among the networks' wallets.
  if (IsNetworkWallet(WalletId)) rbPerson->setChecked(true);
  if (P->State() != dsEdit && P->State() != dsInsert) P->Edit();
  P->FieldByName(DocField::WalletId)->SetValue(WalletId);
  // The no-date value (-700000) and an empty date set no period.
  if (!VarIsEmptyValue(PayDate) && PayDate.AsDouble() > -700000.0) {
    // The period is the whole day before to the day after: a pay date of 45000.75 is cut to 45000
    // and gives 44999 to 45001.
    const double Day = std::floor(PayDate.AsDouble());
    P->FieldByName(DocField::DateBegin)->SetValue(Variant(TDateTime(Day - 1)));
    P->FieldByName(DocField::DateEnd)->SetValue(Variant(TDateTime(Day + 1)));
  }
  if (!SetActivePage(tsView) || !DataSet()->Active()) return false;
  if (!VarIsEmptyValue(PaymentId)) DataSet()->Locate(DocField::Id, PaymentId, 0);
  return true;
}

TvkoCustomerPaymentViewFrame* ShowWalletPaymentInCustomerPayments(const Variant& WalletId, const Variant& PaymentId,
                                                                  const Variant& PayDate) {
  // Gives nullptr when the view is not registered with the framework or the new desktop shows
  // another kind of frame. Otherwise the view is returned even if ShowWalletPayment could not open
  // the data.
  TgarCustomApplicationFramework* Fw = GetApplicationFramework();
  auto* Executive = Fw ? dynamic_cast<TgarApplicationExecutive*>(Fw->FindByObjectID(TextToGUID(CustomerPaymentObjectID))) : nullptr;
  if (!Executive) return nullptr;
  TbifDesktopForm* Desktop = CreateDesktop(nullptr, nullptr);
  Desktop->OpenExecutive(Executive);
  IbifExecutiveFrame* Frame = Desktop->GetCurrentFrame();
  auto* View = Frame ? dynamic_cast<TvkoCustomerPaymentViewFrame*>(Frame->GetFrame()) : nullptr;
  if (View) View->ShowWalletPayment(WalletId, PaymentId, PayDate);
  return View;
}

bool TvkoCustomerPaymentViewFrame::OpenData() {
  vko_invoice_grids::UseDesktopConnection(DataSet());
  // The creators are read only after the payments have opened; a refused opening leaves the
  // earlier list alone.
  if (!TgarClientParamViewFrame::OpenData()) return false;
  // The creators of the payments just read (a payment may be newer than the list read before).
  if (cdsCreator_Load->Active()) cdsCreator_Load->Close();
  vko_invoice_grids::UseDesktopConnection(cdsCreator_Load);
  SetCreatorLoadParams(cdsCreator_Load->Params(), 401);
  cdsCreator_Load->Open();
  return true;
}

bool TvkoCustomerPaymentViewFrame::CanClientPayment() { return HasVkoReferenceBookPrivilege("asoClientPayment", 1); }
// Adding and cancelling depend on the same privilege, while paying from the wallet has one of its
// own.
bool TvkoCustomerPaymentViewFrame::CanAddPayment() { return HasVkoReferenceBookPrivilege("asoBaseDocumentManuallyChangePayment", 1); }
bool TvkoCustomerPaymentViewFrame::CanCancelPayment() {
  return HasVkoReferenceBookPrivilege("asoBaseDocumentManuallyChangePayment", 1);
}

bool TvkoCustomerPaymentViewFrame::PaymentCellEditable(const std::string& Field) {
  auto* D = dynamic_cast<TpulCustomClientDataSet*>(DataSet());
  if (!WalletMode() || !D || !D->Active() || D->IsEmpty()) return false;
  // A row not yet saved takes its document, dates, amount and remark. Once saved, only the remark
  // can change, and only with the right to client payments; outside wallet mode nothing can.
  if (IsRecordInserted(*D))
    return Field == DocField::PayDocument || Field == DocField::PayDate || Field == DocField::PayAmount || Field == DocField::CreationTime ||
           Field == DocField::Comment_multilanguage;
  return Field == DocField::Comment_multilanguage && CanClientPayment();
}

void TvkoCustomerPaymentViewFrame::AddPayment() {
  if (!WalletMode()) {
    ShowWarning("Добавление платежей возможно только при выбранном кошельке.");
    return;
  }
  // The row being edited has to be saved before a new one is started; if its apply fails, no
  // payment is added.
  if (DataFrame->IsEditing() && !DataFrame->Apply()) return;
  DataFrame->New();
}

void TvkoCustomerPaymentViewFrame::CancelPayment() {
  if (!WalletMode()) {
    ShowInformation("Отмена платежей возможна только при выбранном кошельке.");
    return;
  }
  if (!ConfirmWarning("Вы действительно хотите отменить платеж?", -1, -1, mbCancel)) return;
  // The flag is raised before Edit() so that the allowed actions include editing, and the local
  // struct lowers it on each return and on an exception.
  FCancelling = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } Reset{FCancelling};
  if (!DataFrame->IsEditing() && !DataFrame->Edit()) return;
  // The payment is not deleted but marked and saved like any other change, so the checks of
  // OnApply run on it too. If the row was already being edited, its pending changes are saved
  // together with the mark.
  MarkPaymentCancelled(*DataSet());
  DataFrame->Apply();
}
