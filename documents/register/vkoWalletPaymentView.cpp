/*
 * Shows the movements of wallet money over a period as a read-only report, with a header for the
 * focused row's wallet and a way to the order book behind a row. The constructor sets up the
 * query's parameters, the grid columns and the parameter page, whose editors write into the
 * parameters through a shared data source. Before the data opens, OnValidate adds the choice of
 * agency or network wallets and checks the period. After opening, and on each change of the
 * focused row, RefreshHeader rebuilds the header from the current record. The action and a double
 * click both lead to OpenOrderBook, which decides whether the book may be opened.
 */
#include "documents/register/vkoWalletPaymentView.h"
#include "documents/invoices/vkoInvoiceGrids.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "controls/pulDialogs.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "documents/register/vkoBaseDocumentView.h"
#include "documents/vkoOrderBookView.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garDocOpen.h"
#include "framework/ui/garEdFrame.h"
#include "framework/ui/garWinAppFramework.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protDocuments.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/cards/vkcAuthorBx.h"

namespace DocField = protDocuments::Field;

namespace {

// Reads by the grid's row number, not from the dataset's current record, because display texts are
// asked for many rows. A missing controller, dataset or field gives Null, which the formatters
// below turn into an empty or default text.
Variant CellValue(const TgarGridDBDataController* C, int R, const char* Field) {
  TDataSet* D = C ? C->DataSet() : nullptr;
  TField* F = D ? D->FindField(Field) : nullptr;
  return F ? C->GetFieldValue(R, F) : Variant::Null();
}

// An empty amount stays blank and is not shown as zero. If formatting throws, the plain number is
// shown, so one odd currency does not break the painting of the grid.
std::string WalletMoney(const Variant& Amount, const Variant& CurrencyId, bool ShowCurrency = false) {
  if (VarIsEmptyValue(Amount)) return {};
  try {
    return FormatMoneyText(Amount, CurrencyId, ShowCurrency, false);
  } catch (const std::exception&) {
    return CurrToStr(VarToCurrOrZero(Amount));
  }
}

// The counterpart of CellValue for the current record. It answers Null for a closed or empty
// dataset too, so callers can test the value alone.
Variant FieldOf(TDataSet* D, const char* Name) {
  TField* F = D && D->Active() && !D->IsEmpty() ? D->FindField(Name) : nullptr;
  return F ? F->Value() : Variant::Null();
}

// Each name here becomes one input parameter in the constructor, in this order. The type comes
// from ParamType, so a new entry that is not an integer needs a line there as well.
const char* const Params[] = {DocField::Language, DocField::RootOrgId, DocField::DateFrom, DocField::DateTill, DocField::TouragencyOrNetwork, DocField::DocNumbers,
                              DocField::ResponsibleCustomerContractIds, DocField::TouragencyNetworkId, DocField::TouragencyId, DocField::TouragencyGroupIds,
                              DocField::IncludeClosed, DocField::WalletId, DocField::NegativeBalanceOnly, DocField::ApplicationType, DocField::UserGUID};

TFieldType ParamType(const std::string& Name) {
  if (Name == DocField::DateFrom || Name == DocField::DateTill) return ftDateTime;
  if (Name == DocField::TouragencyOrNetwork || Name == DocField::IncludeClosed || Name == DocField::NegativeBalanceOnly) return ftBoolean;
  if (Name == DocField::Language || Name == DocField::UserGUID) return ftString;
  if (Name == DocField::DocNumbers || Name == DocField::ResponsibleCustomerContractIds || Name == DocField::TouragencyGroupIds) return ftBlob;
  // A name not listed above falls through to integer, which is meant for the ids and
  // ApplicationType.
  return ftInteger;
}

}  // namespace

std::string TvkoWalletPaymentViewFrame::OperationTypeText(const Variant& OperationType) {
  // Emptiness has to be tested first: the conversion below turns an empty value into 0, and the
  // row would then read as an opening balance.
  if (VarIsEmptyValue(OperationType)) return "Не определено";
  switch (VarToIntOrZero(OperationType)) {
  case 0: return "Начальный остаток";
  case 1: return "Расход";
  case 2: return "Приход";
  case 3: return "Текущий остаток";
  default: return "Не определено";
  }
}

// Returns the text of the first rule broken, or an empty string when the period is accepted. Both
// dates must be present before they are converted to numbers.
std::string TvkoWalletPaymentViewFrame::PeriodError(const Variant& DateFrom, const Variant& DateTill) {
  if (VarIsEmptyValue(DateFrom)) return "Поле \"Дата платежа с\" должно быть заполнено";
  if (VarIsEmptyValue(DateTill)) return "Поле \"Дата платежа по\" должно быть заполнено";
  // The time of day is dropped, so only whole days are compared. Once Begin is known not to lie
  // after End, the test of the earliest date needs Begin alone.
  const double Begin = std::floor(DateFrom.AsDouble()), End = std::floor(DateTill.AsDouble());
  if (Begin > End) return "Начальная дата больше конечной";
  // The wallets keep their records from 5 October 2023 on.
  if (Begin < EncodeDate(2023, 10, 5).Value) return "Дата платежа не может быть раньше 05.10.2023";
  // The limit is on the difference, not on the number of days covered: 01.03.2025 to 01.03.2026
  // differs by 365 and passes, and one day more is refused.
  if (End - Begin > 365) return "Период не может превышать один год";
  return {};
}

TvkoWalletPaymentViewFrame::TvkoWalletPaymentViewFrame(QWidget* Owner) : TgarClientParamViewFrame(Owner) {
  setObjectName("vkoWalletPaymentViewFrame");
  resize(1100, 600);
  TgarFrameClientDataset* D = DataSet();
  D->SetProviderName(protDocuments::vko_Report_WalletPayment_View.Name);
  // The parameters must exist before the defaults below are set by name and before the editors are
  // bound to them.
  for (const char* P : Params) {
    TParam& Param = D->Params().CreateParam(ParamType(P), P, ptInput);
    if (ParamType(P) == ftString) Param.SetSize(40);
  }
  // The three flags start as a definite false, so the query does not get an empty value when the
  // user leaves the boxes alone.
  D->Params().ParamByName(DocField::TouragencyOrNetwork).SetValue(Variant(false));
  D->Params().ParamByName(DocField::IncludeClosed).SetValue(Variant(false));
  D->Params().ParamByName(DocField::NegativeBalanceOnly).SetValue(Variant(false));
  D->Params().ParamByName(DocField::ApplicationType).SetValue(Variant(2));
  if (TvkcEnvironment* Env = VkcEnvironment()) D->Params().ParamByName(DocField::UserGUID).SetValue(Variant(GUIDToString(Env->GetUserGUID())));
  DataFrame->SetCaption("Движение средств кошельков");
  // A report: nothing changes in it.
  DataFrame->SetAllowedActions(ActionBit(TpulDataFrameAction::daView));
  // The hook overwrites the set of actions instead of narrowing it, so whatever was worked out
  // before, viewing is what remains.
  DataFrame->OnGetAllowedActions = [](TpulCustomDataFrame*, TDataSet*, TpulDataFrameActions& Actions) {
    Actions = ActionBit(TpulDataFrameAction::daView);
  };

  // The first entry spells out std::tuple, and the type of the others is deduced from it. The loop
  // must come before the display handlers, which find their columns by field name.
  for (const auto& [Field, Caption, Width] :
       {std::tuple{DocField::PayDate, "Дата платежа", 130}, {DocField::OperationType, "Тип операции", 140},
        {DocField::OrderBookNumber, "№ заявки", 80}, {DocField::InvoiceNumber, "№ счета", 80}, {DocField::PaySum, "Сумма", 110},
        {DocField::CreditLine, "Кредитная линия", 130}, {DocField::Balance, "Баланс кошелька", 130}, {DocField::CreditLimit, "Кредитный остаток", 140},
        {DocField::PartnerId, "Турагентство", 140}, {DocField::CreatorGuid, "Создатель", 170}}) {
    TgarGridColumn* C = GridView->AddColumn(Field);
    C->Caption = Caption;
    C->Width = Width;
    C->Editing = false;
  }
  TgarGridDBDataController* Ctl = GridView->DataController();
  Ctl->ColumnByFieldName(DocField::PayDate)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return FormatVariantDateTimeText(CellValue(C, R, DocField::PayDate), false);
  };
  Ctl->ColumnByFieldName(DocField::OperationType)->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  Ctl->ColumnByFieldName(DocField::OperationType)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return OperationTypeText(CellValue(C, R, DocField::OperationType));
  };
  // The handler captures F by value because it runs long after the loop variable is gone; the
  // names themselves are constants.
  for (const char* F : {DocField::PaySum, DocField::CreditLine, DocField::Balance, DocField::CreditLimit})
    Ctl->ColumnByFieldName(F)->OnGetDisplayText = [F](const TgarGridDBDataController* C, int R) {
      // The currency is taken from the same row as the amount, so rows of wallets in different
      // currencies are each formatted by their own. The currency is left out of the text; the
      // header names it.
      return WalletMoney(CellValue(C, R, F), CellValue(C, R, DocField::CurrencyId));
    };
  // The agency shows for a network's wallet only; a wallet of one agency names it in its group.
  Ctl->ColumnByFieldName(DocField::PartnerId)->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  Ctl->ColumnByFieldName(DocField::PartnerId)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return VarIsEmptyValue(CellValue(C, R, DocField::NetworkId)) ? std::string() : ReferenceNameOf("cdsPartnerLookup", CellValue(C, R, DocField::PartnerId));
  };
  // Who moved the money: an employee, else the account.
  auto* Authors = new TvkcAuthorBox(this);
  Authors->setObjectName("vkcWalletPaymentAuthorBox");
  // The box itself is never shown on the frame; it is there to supply the creator column with its
  // texts.
  Authors->hide();
  Authors->AddAuthorColumn(Ctl, Ctl->ColumnByFieldName(DocField::CreatorGuid), DocField::CreatorGuid, DocField::cgName_multilanguage,
                           DocField::cgDescription_multilanguage, DocField::CreatorEmployeeId, "", "", "");
  Ctl->ColumnByFieldName(DocField::CreatorGuid)->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  for (const char* F : {DocField::OrderBookNumber, DocField::InvoiceNumber})
    Ctl->ColumnByFieldName(F)->OnGetDisplayText = [F](const TgarGridDBDataController* C, int R) {
      const Variant V = CellValue(C, R, F);
      return VarIsEmptyValue(V) ? std::string() : VarToStr(V);
    };
  // Runs after every opening, also when the answer has no rows, in which case the header is
  // cleared. Rebuild comes before the fitting of widths, so that the columns are measured on the
  // new rows.
  D->AfterOpen = [this](TDataSet*) {
    RefreshHeader();
    // Columns as wide as the rows' texts: an agency's name as the creator reads whole.
    GridView->DataController()->Rebuild();
    GridView->FitColumnsToTexts();
  };
  connect(GridView, &TgarGridDBTableView::FocusedRecordChanged, this, [this](int) { RefreshHeader(); });

  // The header of the focused row's wallet.
  lWalletHeader = new QLabel(tsView);
  lWalletHeader->setObjectName("lWalletHeader");
  // Placed first in the layout, above the other contents of the page. If the page has some other
  // kind of layout, the label is still a child of it but is not positioned.
  if (auto* L = qobject_cast<QBoxLayout*>(tsView->layout())) L->insertWidget(0, lWalletHeader);

  auto* Page = new QWidget;
  auto* G = new QGridLayout(Page);
  sbParams->setWidget(Page);
  // Ties an editor to the parameter of the same name and returns it for the member variable. The
  // object name is "e" plus the field name for the check boxes too, so a lookup by name has to use
  // that form and not the member's name.
  auto Bind = [this](TgarCustomEdit* E, const char* Field) {
    if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) {
      DB->GetDataBinding()->SetDataSource(DataFrameParamsDataSource);
      DB->GetDataBinding()->SetDataField(Field);
    }
    E->setObjectName(QString("e") + Field);
    return E;
  };
  // The two buttons exclude each other because they share the parent Page. They are not bound to a
  // parameter; OnValidate carries the choice over.
  rbTouragencyWallets = new QRadioButton("Кошельки турагентств", Page);
  rbTouragencyWallets->setObjectName("rbTouragencyWallets");
  rbNetworkWallets = new QRadioButton("Кошельки сетей", Page);
  rbNetworkWallets->setObjectName("rbNetworkWallets");
  rbTouragencyWallets->setChecked(true);
  G->addWidget(rbTouragencyWallets, 0, 0);
  G->addWidget(rbNetworkWallets, 0, 1);
  G->addWidget(new QLabel("Дата платежа с:", Page), 1, 0);
  eDateFrom = Bind(new TgarDBDateEdit(Page), DocField::DateFrom);
  G->addWidget(eDateFrom, 1, 1);
  G->addWidget(new QLabel("по:", Page), 2, 0);
  eDateTill = Bind(new TgarDBDateEdit(Page), DocField::DateTill);
  G->addWidget(eDateTill, 2, 1);
  G->addWidget(new QLabel("Турагентство:", Page), 3, 0);
  eTouragencyId = Bind(new TgarDBSpinEdit(Page), DocField::TouragencyId);
  G->addWidget(eTouragencyId, 3, 1);
  G->addWidget(new QLabel("Кошелек:", Page), 4, 0);
  eWalletId = Bind(new TgarDBSpinEdit(Page), DocField::WalletId);
  G->addWidget(eWalletId, 4, 1);
  auto* Closed = new TgarDBCheckBox(Page);
  Closed->GetProperties()->SetCaption("Включая закрытые");
  cbIncludeClosed = Bind(Closed, DocField::IncludeClosed);
  G->addWidget(cbIncludeClosed, 5, 1);
  G->addWidget(new QLabel("Финансовые параметры:", Page), 6, 0);
  auto* Negative = new TgarDBCheckBox(Page);
  Negative->GetProperties()->SetCaption("Показать кошельки только с отрицательным балансом");
  cbNegativeBalanceOnly = Bind(Negative, DocField::NegativeBalanceOnly);
  G->addWidget(cbNegativeBalanceOnly, 6, 1);
  G->setRowStretch(7, 1);
  G->setColumnStretch(1, 1);
  // The choice of wallets is written first, as nothing else brings the radio buttons into the
  // parameters. Setting Valid to false turns the parameters down after the warning, and the user
  // can correct the dates.
  DataFrameParams()->OnValidate = [this](TgarInternalParamsDataSource*, TDataSet* P, bool& Valid) {
    P->FieldByName(DocField::TouragencyOrNetwork)->SetValue(Variant(rbNetworkWallets->isChecked()));
    const std::string Error = PeriodError(P->FieldByName(DocField::DateFrom)->Value(), P->FieldByName(DocField::DateTill)->Value());
    if (!Error.empty()) {
      ShowWarning(Error);
      Valid = false;
      return;
    }
    Valid = true;
  };

  aOpenOrderBook = new TpulAction(alView);
  aOpenOrderBook->setObjectName("aOpenOrderBook");
  aOpenOrderBook->setText("Открыть счет");
  aOpenOrderBook->OnUpdate = [this](QObject*) {
    // The order of the tests matters little for the result, but a row without an order book, such
    // as one whose OrderBookId is empty, leaves the action disabled.
    aOpenOrderBook->setEnabled(ViewPageActive() && DataSet()->Active() && !VarIsEmptyValue(FieldOf(DataSet(), DocField::OrderBookId)));
  };
  aOpenOrderBook->OnExecute = [this](QObject*) { OpenOrderBook(true); };
  connect(GridView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
    // A double click does not pass through the action and its OnUpdate, so the test for a book is
    // repeated here.
    if (DataSet()->Active() && !VarIsEmptyValue(FieldOf(DataSet(), DocField::OrderBookId))) OpenOrderBook(true);
  });
}

// Works from the current record and must be called again whenever that changes. The old text is
// cleared for a closed or empty dataset, so no wallet of an earlier query stays on show.
void TvkoWalletPaymentViewFrame::RefreshHeader() {
  TDataSet* D = DataSet();
  if (!D->Active() || D->IsEmpty()) {
    lWalletHeader->clear();
    return;
  }
  const Variant Agency = FieldOf(D, DocField::TouragencyId);
  // The balance shown is BalanceTotal, a different field from the Balance of the row's own column,
  // so the two may differ.
  std::string Text = "Клиент: " + ReferenceNameOf("cdsPartnerLookup", Agency) + "    № договора: " +
                     VarToStr(FieldOf(D, DocField::TouragencyContractDocNumber)) +
                     "    Валюта: " + ReferenceNameOf("cdsCurrencyLookup", FieldOf(D, DocField::CurrencyId)) +
                     "    Баланс кошелька: " + WalletMoney(FieldOf(D, DocField::BalanceTotal), FieldOf(D, DocField::CurrencyId));
  lWalletHeader->setText(QString::fromStdString(Text));
}

bool TvkoWalletPaymentViewFrame::OpenData() {
  // The connection is set on each opening and before the inherited call, which does the actual
  // opening.
  vko_invoice_grids::UseDesktopConnection(DataSet());
  return TgarClientParamViewFrame::OpenData();
}

// Rows that may not be opened are passed over without a message. LocateInvoice tells whether the
// editor should also go to the invoice and payment of the row; with false only the book is opened.
void TvkoWalletPaymentViewFrame::OpenOrderBook(bool LocateInvoice) {
  TDataSet* D = DataSet();
  const Variant Book = FieldOf(D, DocField::OrderBookId);
  // A row whose payment id is -1 opens nothing, even if it carries an order book id. An empty
  // payment id converts to 0 and does not stop the opening.
  if (VarIsEmptyValue(Book) || VarToIntOrZero(FieldOf(D, DocField::PaymentId)) == -1) return;
  // A book of another agency opens only for who may see the network's books.
  if (auto Env = GetVkoEnvironment(); Env && !VarIsEmptyValue(Env->GetTouragencyId()) &&
                                      VarToIntOrZero(Env->GetTouragencyId()) != VarToIntOrZero(FieldOf(D, DocField::OrderBookTouragencyId)) &&
                                      !VarToBoolOrFalse(Env->GetCanAccessNetworkOrders()))
    return;
  const Variant Invoice = FieldOf(D, DocField::InvoiceId);
  const Variant Payment = FieldOf(D, DocField::PaymentId);
  // Status 6 is passed on as annulled. An empty status converts to 0 and so counts as not
  // annulled.
  const bool Annulled = VarToIntOrZero(FieldOf(D, DocField::DocumentStatus)) == 6;
  OpenOrderBookEditor(this, Book, LocateInvoice ? ShowInvoiceOnOpen(Invoice, Payment, Annulled) : nullptr);
}

// The class is registered under its name as text, and the same text must be used in all three
// calls here and in UnregisterWalletPaymentView, or the view is not found or its factory stays
// behind.
void RegisterWalletPaymentView() {
  RegisterClass<TvkoWalletPaymentViewFrame, QWidget, QWidget>("TvkoWalletPaymentViewFrame");
  NoteViewClassKind("TvkoWalletPaymentViewFrame", true, true);
}

void UnregisterWalletPaymentView() { UnregisterClassFactory("TvkoWalletPaymentViewFrame"); }
