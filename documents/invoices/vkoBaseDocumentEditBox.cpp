/*
 * Builds the box that shows one invoice of an order book: a header of data-bound editors above
 * tabs with lines, payments, pay schedule and annulment conditions. The constructor lays out the
 * controls without data; Bind then takes the nested frames of the invoice frame, hands them to the
 * grids, points the editors at the shared data source and hooks the payment frame. RefreshView
 * recomputes read-only states, the service detail and visibility after binding and after a move to
 * an invoice. Two subclasses, for customer and sub-agency invoices, supply the rights, and the
 * registration functions make them creatable by class name.
 */
#include "documents/invoices/vkoBaseDocumentEditBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "controls/pulDialogs.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "documents/invoices/vkoInvoiceGrids.h"
#include "documents/invoices/vkoPaymentRecords.h"
#include "documents/invoices/vkoInvoiceCalcDetail.h"
#include "documents/invoices/vkoSupplierInvoiceEditBox.h"
#include "framework/garDataFrame.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderBookRights.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protDocuments.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/common/vkoPersonNames.h"
#include "protocol/protOrderBookData.h"

namespace DocField = protDocuments::Field;
namespace BookField = protOrderBook::Field;

namespace {

using vko_invoice_grids::Cell;
using vko_invoice_grids::GarFrame;
using vko_invoice_grids::InactiveStyle;

// Creates a grid with one level and a view that allows no editing, inserting or deleting. The view
// is the result and the grid comes back through the reference argument; the caller still has to
// put the grid into a layout.
TgarGridDBTableView* AddGridLevel(QWidget* Parent, const char* GridName, const char* ViewName, TgarDataGrid*& Grid) {
  Grid = new TgarDataGrid(Parent);
  Grid->setObjectName(GridName);
  TgarDataGridLevel* Level = Grid->AddLevel();
  auto* View = new TgarGridDBTableView;
  View->setObjectName(ViewName);
  View->OptionsData.Editing = false;
  View->OptionsData.Inserting = false;
  View->OptionsData.Deleting = false;
  Level->SetView(View);
  return View;
}

// Without a width the column is sized from its caption: 8 pixels a character plus 16, and at least
// 90. "Схема налогообложения" has 21 characters and gets 184, "Штраф" would get 56 and is raised
// to 90. The caption is converted to QString first, because in UTF-8 each Cyrillic letter takes
// two bytes and the width would come out nearly doubled.
TgarGridColumn* AddColumn(TgarGridDBTableView* View, const char* Field, const char* Caption, int Width = 0) {
  TgarGridColumn* C = View->AddColumn(Field);
  C->Caption = Caption;
  C->Width = Width > 0 ? Width : std::max(90, int(QString::fromUtf8(Caption).size()) * 8 + 16);
  C->Editing = false;
  return C;
}

}  // namespace

// ---- construction ------------------------------------------------------------------------------------------

TvkoBaseDocumentEditBox::TvkoBaseDocumentEditBox(QWidget* Owner) : TvkoCustomBaseDocumentEditBox(Owner) {
  setObjectName("vkoBaseDocumentEditBox");
  // The header goes into row 0 and the pages into row 1 of the grid layout that the base class has
  // already installed.
  BuildHeader();
  BuildPages();
  aCustomerPenaltyCondition = new TpulAction(alDocument);
  aCustomerPenaltyCondition->setObjectName("aCustomerPenaltyCondition");
  aCustomerPenaltyCondition->setText("Детали расчета условий аннуляции");
  // isVisible is true for the grid only while its tab is the current one, so the command shows on
  // that page alone. It also needs an open, non-empty set of conditions, as its dialog is about
  // the current condition.
  aCustomerPenaltyCondition->OnUpdate = [this](QObject*) {
    const bool Visible = gCustomerPenaltyCondition->isVisible();
    TDataSet* D = FPenaltyFrame ? FPenaltyFrame->GetDataSet() : nullptr;
    aCustomerPenaltyCondition->setVisible(Visible);
    aCustomerPenaltyCondition->setEnabled(Visible && D && D->Active() && !D->IsEmpty());
  };
  aCustomerPenaltyCondition->OnExecute = [this](QObject*) { ShowCustomerPenaltyConditionDetail(); };
}

// The frames belong to the book and can outlive the box, so the handlers that capture this are
// removed first. The header editors are child widgets, which QWidget's destructor deletes after
// the members of this class are gone; they are therefore taken off their data source here.
TvkoBaseDocumentEditBox::~TvkoBaseDocumentEditBox() {
  UnhookFrames();
  TgarDataGridLevel::ReleaseDataFrames(this);
  for (auto& [Name, E] : FEditors)
    if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) DB->GetDataBinding()->SetDataSource(nullptr);
}

// Finds an editor by the name it was placed under and returns null for an unknown name. Callers
// test the result, so a name without an editor is skipped without an error.
TgarCustomEdit* TvkoBaseDocumentEditBox::HeaderEditor(const std::string& Name) const {
  for (const auto& [N, E] : FEditors)
    if (N == Name) return E;
  return nullptr;
}

// The key is the editor's name, not the label's own object name: the label of "eTotal" is found
// under "eTotal". Check boxes carry their caption themselves and have no entry here, so the result
// for them is null.
QLabel* TvkoBaseDocumentEditBox::HeaderLabel(const std::string& EditorName) const {
  for (const auto& [N, L] : FLabels)
    if (N == EditorName) return L;
  return nullptr;
}

// An empty amount gives an empty text, unlike an amount of 0, which is formatted. The formatted
// text depends on the currency; if formatting fails, the plain number is shown instead, because
// this runs while cells are drawn and an exception there would break the display of the whole
// grid.
std::string TvkoBaseDocumentEditBox::MoneyText(const Variant& Amount, const Variant& CurrencyId, bool ShowCurrency) const {
  if (VarIsEmptyValue(Amount)) return {};
  try {
    return FormatMoneyText(Amount, CurrencyId, ShowCurrency, false);
  } catch (const std::exception&) {
    return CurrToStr(VarToCurrOrZero(Amount));
  }
}

// Lays the header out as three pairs of label and editor per row, with labels in columns 0, 2 and
// 4. Several editors are put in the same place on purpose, and UpdateControls then shows one of
// them. Each editor is registered by name in FEditors, which the later binding, hiding and locking
// work from.
void TvkoBaseDocumentEditBox::BuildHeader() {
  auto* Outer = qobject_cast<QGridLayout*>(layout());
  auto* Header = new QWidget(this);
  Header->setObjectName("pHeader");
  auto* G = new QGridLayout(Header);
  G->setContentsMargins(4, 4, 4, 4);
  G->setHorizontalSpacing(6);
  G->setVerticalSpacing(3);
  struct TPlace {
    int Row, Col;
  };
  // The object name swaps the leading "e" of the editor's name for "l", so "eTotal" gets the label
  // "lTotal". FLabels keeps the editor's name as the key.
  auto Label = [this, Header, G](const std::string& Editor, const char* Caption, TPlace P) {
    auto* L = new QLabel(QString::fromUtf8(Caption), Header);
    L->setObjectName(QString::fromStdString("l" + Editor.substr(1)));
    G->addWidget(L, P.Row, P.Col);
    FLabels.emplace_back(Editor, L);
    return L;
  };
  // A place names the label's column and the editor goes one to the right: {4, 2} puts the label
  // in column 2 and the editor in column 3. An editor that is not entered in FEditors would get no
  // data source from BindEditors.
  auto Place = [this, G](const char* Name, TgarCustomEdit* E, TPlace P, int Span = 1) {
    E->setObjectName(Name);
    G->addWidget(E, P.Row, P.Col + 1, 1, Span);
    FEditors.emplace_back(Name, E);
  };
  // A text shown for the value (names of reference records, money), read-only unless told.
  auto Shown = [&](const char* Name, const char* Caption, const char* Field, TPlace P,
                   std::function<std::string(const Variant&)> Text, int Span = 1) {
    // A button edit without buttons is used because its properties let the display text be
    // replaced while the bound value stays as it is. The text function is copied into the hook,
    // which runs long after this method has returned.
    auto* E = new TgarDBButtonEdit(Header);
    E->GetProperties()->SetButtons({});
    E->GetProperties()->OnGetDisplayText = [Text](const Variant& V, std::string& Out) { Out = Text(V); };
    E->DataBinding()->SetDataField(Field);
    Label(Name, Caption, P);
    Place(Name, E, P, Span);
    return E;
  };
  auto Lookup = [&](const char* Name, const char* Caption, const char* Field, const char* LookupName, TPlace P, int Span = 1) {
    // The lambda keeps the bare pointer to the lookup's name, so the name has to be a string
    // literal or something else that lives as long as the editor.
    return Shown(Name, Caption, Field, P, [LookupName](const Variant& V) { return ReferenceNameOf(LookupName, V); }, Span);
  };
  auto Money = [&](const char* Name, const char* Caption, const char* Field, TPlace P) {
    // The currency is read at each display and not when the box is built, since the same editor
    // later shows other invoices with other currencies.
    return Shown(Name, Caption, Field, P, [this](const Variant& V) { return MoneyText(V, InvoiceValue(DocField::CurrencyId), true); });
  };
  auto Text = [&](const char* Name, const char* Caption, const char* Field, TPlace P, int Span = 1) {
    auto* E = new TgarDBTextEdit(Header);
    E->DataBinding()->SetDataField(Field);
    Label(Name, Caption, P);
    Place(Name, E, P, Span);
    return E;
  };
  auto Check = [&](const char* Name, const char* Caption, const char* Field, TPlace P) {
    auto* E = new TgarDBCheckBox(Header);
    E->GetProperties()->SetCaption(Caption);
    E->DataBinding()->SetDataField(Field);
    E->setObjectName(Name);
    // The check box spans the label's and the editor's column, because its caption is part of the
    // control.
    G->addWidget(E, P.Row, P.Col, 1, 2);
    FEditors.emplace_back(Name, E);
    return E;
  };
  auto DateText = [](const Variant& V) { return VarIsEmptyValue(V) ? std::string() : FormatDateText(TDateTime(V.AsDouble())); };

  Text("eDocNumber", "№ документа:", DocField::DocNumber, {0, 0});
  Shown("eDocDate", "Дата документа:", DocField::DocDate, {0, 2}, DateText);
  eDocumentStatus = new TgarDBImageComboBox(Header);
  for (int32_t S : {1, 2, 3, 5, 6, 7, 8, 9})
    eDocumentStatus->GetProperties()->Items().push_back({Variant(S), DocumentStatusCaption(S), -1});
  // The item list holds the statuses with their captions, and this filter narrows what the opened
  // list offers. It asks OfferedStatuses each time, so a payment that was made or fixed since then
  // is taken into account.
  eDocumentStatus->GetProperties()->OnDropDownFilter = [this](TgarImageComboBox*, const TgarImageComboBoxItem& Item, bool& Accept) {
    const std::vector<int32_t> Offered = OfferedStatuses();
    Accept = std::find(Offered.begin(), Offered.end(), VarToIntOrZero(Item.Value)) != Offered.end();
  };
  eDocumentStatus->DataBinding()->SetDataField(DocField::DocumentStatus);
  Label("eDocumentStatus", "Статус документа: ", {0, 4});
  Place("eDocumentStatus", eDocumentStatus, {0, 4});
  Lookup("eResponsibleId", "Ответственный: ", DocField::ResponsibleId, "cdsEmployeeLookup", {1, 0});
  Shown("eCreationtime", "Дата:", DocField::CreationTime, {1, 2}, [](const Variant& V) { return FormatVariantDateTimeText(V, false); });
  Lookup("eCurrencyId", "Валюта счета:", DocField::CurrencyId, "cdsCurrencyLookup", {1, 4});
  // The three sellers share one place. UpdateControls shows the partner if there is one, else the
  // hotel, else the organisation.
  Lookup("eOrgId", "Продавец: ", DocField::OrgId, "cdsOrgLookup", {2, 0});
  Lookup("eOwnerPartnerId", "Продавец: ", DocField::OwnerPartnerId, "cdsPartnerLookup", {2, 0});
  Lookup("eOwnerHotelId", "Продавец: ", DocField::OwnerHotelId, "cdsHotelLookup", {2, 0});
  Lookup("eJuridicalPersonId", "Юр. лицо продавца:", DocField::JuridicalPersonId, "cdsJuridicalPersonLookup", {2, 2});
  // Bank accounts are the book's own list (the editor loads it), named by bank and number.
  auto Account = [this](const Variant& V) {
    // Outside a bound book there may be no lookup object, and then BankAccountText is called with
    // a null list. The lookup is fetched at each display because the box is built before it is
    // bound.
    const std::shared_ptr<IvkoCDSLookup> L = CDSLookup();
    return BankAccountText(L ? L->GetBankAccountLookup() : nullptr, V);
  };
  Shown("eBankAccountId", "Банковский счет продавца:", DocField::BankAccountId, {2, 4}, Account);
  Lookup("ePartnerId", "Покупатель:", DocField::PartnerId, "cdsPartnerLookup", {3, 0});
  // The private person by his name, read once for the box; he has the buyer's whole row (a
  // person's book has no buyer, no buyer's juridical person and no buyer's account).
  Shown("ePersonId", "Частный клиент:", DocField::PersonId, {3, 0},
        [Persons = std::make_shared<TvkoPersonNames>()](const Variant& V) { return Persons->NameOf(V); }, 5);
  Lookup("ePartnerJuridicalPersonId", "Юр. лицо покупателя:", DocField::PartnerJuridicalPersonId, "cdsJuridicalPersonLookup", {3, 2});
  Shown("ePartnerBankAccountId", "Банковский счет покупателя:", DocField::PartnerBankAccountId, {3, 4}, Account);
  Money("ePrepayValue", "Оплачено:", DocField::PrepayValue, {4, 0});
  Money("eTotal", "К оплате:", DocField::Total, {4, 2});
  Shown("ePayDate", "Дата оплаты:", DocField::PayDate, {4, 4}, DateText);
  Shown("eCommissionPercent", "Процент комиссии:", DocField::CommissionPercent, {5, 0},
        [](const Variant& V) { return VarIsEmptyValue(V) ? std::string() : FloatToStr(V.AsDouble()) + " %"; });
  Shown("eCommissionAbsoluteValue", "Комиссия:", DocField::CommissionAbsoluteValue, {5, 0}, [this](const Variant& V) {
    // In a sub-agency invoice under a commission contract, a commission that rounds to 0 is shown
    // as "*" in place of an amount: 0.4 gives the star, 0.5 rounds to 1 and is shown as money. An
    // empty value takes the normal road and stays empty.
    const bool Contract = GetDocumentType() == 2 && VarToBoolOrFalse(InvoiceValue(DocField::CommissionContract));
    if (Contract && !VarIsEmptyValue(V) && std::llround(V.AsDouble()) == 0) return std::string("*");
    return MoneyText(V, InvoiceValue(DocField::CurrencyId), true);
  });
  Text("ePayDocument", "Документ оплаты:", DocField::PayDocument, {5, 2}, 3);
  Shown("eTransactionScheme", "Схема проводки: ", DocField::TransactionScheme, {6, 0},
        [](const Variant& V) { return GetTransactionSchemeText(V); });
  // The scheme's field name comes from the order book's constants, but it is read through the same
  // data source as the other header fields.
  Shown("ePaymentScheme", "Схема оплаты клиентом: ", BookField::PaymentScheme, {6, 2},
        [](const Variant& V) { return ClientPaymentSchemeText(V); });
  Shown("ePayPercentMargin", "Погрешность оплаты счета:", DocField::PayPercentMargin, {6, 4}, &PayPercentMarginText);
  Shown("ePaymentsControlScheme", "Схема учета: ", DocField::PaymentsControlScheme, {7, 0},
        [](const Variant& V) { return PaymentsControlSchemeText(V); });
  Check("eCommissionContract", "Комиссионный договор", DocField::CommissionContract, {7, 2});
  Check("eDeductCommission", "Вычитать комиссионное вознаграждение", DocField::DeductCommission, {7, 4});
  {
    // Remarks in every language of the invoice; the user's language is shown.
    auto* E = new TgarDBMultiLanguageEdit(Header);
    E->DataBinding()->SetDataField(DocField::comment_multilanguage);
    Label("eComment", "Примечания:", {8, 0});
    Place("eComment", E, {8, 0}, 5);
  }
  auto* PrintPanel = new QWidget(Header);
  auto* PL = new QHBoxLayout(PrintPanel);
  PL->setContentsMargins(0, 0, 0, 0);
  auto* Print = new QPushButton("Печать", PrintPanel);
  Print->setObjectName("bPrint");
  bPrint = Print;
  cbPrintDetail = new TgarDBCheckBox(PrintPanel);
  cbPrintDetail->setObjectName("cbPrintDetail");
  cbPrintDetail->GetProperties()->SetCaption("Детали");
  PL->addWidget(Print);
  PL->addWidget(cbPrintDetail);
  PL->addStretch(1);
  G->addWidget(PrintPanel, 9, 0, 1, 6);
  // Only the editors' columns stretch, so the labels keep their natural width and extra room goes
  // to the values.
  for (int C : {1, 3, 5}) G->setColumnStretch(C, 1);
  // The longest status and a date with its time stay whole in a narrow editor window.
  eDocumentStatus->setMinimumWidth(eDocumentStatus->fontMetrics().horizontalAdvance(
                                       QString::fromUtf8(DocumentStatusCaption(dsPartlyPaidFixed))) + 40);
  // The three dates are measured with one pattern that includes a time, although two of them show
  // only a day, so they line up at the same minimum width.
  for (auto& [Name, E] : FEditors)
    if (Name == "eCreationtime" || Name == "eDocDate" || Name == "ePayDate")
      E->setMinimumWidth(E->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + 16);
    else if (Name == "ePaymentScheme" || Name == "ePaymentsControlScheme")
      E->setMinimumWidth(E->fontMetrics().horizontalAdvance(QString::fromUtf8(ClientPaymentSchemeText(Variant(1)))) + 16);
  Outer->addWidget(Header, 0, 0, 1, 2);

  // Layout rules of the creation: the owner editors take the seller's place, the private customer
  // the buyer's, the posting scheme is hidden, the absolute commission takes the percentage's place.
  for (const char* Hidden : {"eOwnerPartnerId", "eOwnerHotelId", "ePersonId", "eTransactionScheme", "eCommissionAbsoluteValue"}) {
    if (TgarCustomEdit* E = HeaderEditor(Hidden)) E->setVisible(false);
    if (QLabel* L = HeaderLabel(Hidden)) L->setVisible(false);
  }
  // These never change in the box.
  for (const char* Name : {"eDocNumber", "eCreationtime", "eDocDate", "eResponsibleId", "eCurrencyId", "eCommissionContract",
                           "eCommissionPercent", "eCommissionAbsoluteValue", "eDeductCommission", "ePrepayValue", "eTotal",
                           "ePayDocument", "ePaymentScheme", "ePayPercentMargin", "ePaymentsControlScheme"})
    if (TgarCustomEdit* E = HeaderEditor(Name)) SetEditorReadOnly(E, true, true);
  if (TgarCustomEdit* E = HeaderEditor("ePersonId")) SetEditorReadOnly(E, true, false);
  connect(Print, &QPushButton::clicked, this, [this] { PrintInvoice(); });
}

// Creates the four tabs and their grids without data. A grid is filled when Bind gives its level a
// frame, and which tabs can be seen is decided for each invoice in UpdateControls.
void TvkoBaseDocumentEditBox::BuildPages() {
  auto* Outer = qobject_cast<QGridLayout*>(layout());
  pcServices = new QTabWidget(this);
  pcServices->setObjectName("pcServices");
  auto Page = [this](const char* Name) {
    auto* W = new QWidget(pcServices);
    W->setObjectName(Name);
    auto* L = new QVBoxLayout(W);
    L->setContentsMargins(2, 2, 2, 2);
    return W;
  };
  tsBaseDocumentItem = Page("tsBaseDocumentItem");
  tsPayments = Page("tsPayments");
  tsPaymentShedule = Page("tsPaymentShedule");
  tsCustomerPenaltySchedule = Page("tsCustomerPenaltySchedule");
  pcServices->addTab(tsBaseDocumentItem, "Строки счёта");
  pcServices->addTab(tsPayments, "Платежи");
  pcServices->addTab(tsPaymentShedule, "График платежей");
  pcServices->addTab(tsCustomerPenaltySchedule, "Условия аннуляции");
  BuildLinesGrid();
  BuildPaymentsGrid();

  // The pay schedule: a warning above the grid.
  lPaymentScheduleWarning = new QLabel(tsPaymentShedule);
  lPaymentScheduleWarning->setObjectName("lPaymentScheduleWarning");
  lPaymentScheduleWarning->setWordWrap(true);
  tsPaymentShedule->layout()->addWidget(lPaymentScheduleWarning);
  gvVkc_PaymentSchedule = AddGridLevel(tsPaymentShedule, "gPaymentSchedule", "gvVkc_PaymentSchedule", gPaymentSchedule);
  AddColumn(gvVkc_PaymentSchedule, DocField::PaymentDate, "Дата платежа", 140)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return FormatVariantDateTimeText(Cell(C, R, DocField::PaymentDate), false);
  };
  AddColumn(gvVkc_PaymentSchedule, DocField::PrepayPercent, "Минимальный процент предоплаты ", 230);
  // The amount takes the currency of its own schedule row. The annulment sums further down have no
  // currency read from their row and use that of the invoice.
  AddColumn(gvVkc_PaymentSchedule, DocField::SumToPay, "Необходимо оплатить", 170)->OnGetDisplayText = [this](const TgarGridDBDataController* C,
                                                                                                          int R) {
    return MoneyText(Cell(C, R, DocField::SumToPay), Cell(C, R, DocField::CurrencyId), true);
  };
  tsPaymentShedule->layout()->addWidget(gPaymentSchedule);

  // The annulment conditions: only those with a sum above 0.
  lPenaltyWarning = new QLabel(tsCustomerPenaltySchedule);
  lPenaltyWarning->setObjectName("lPenaltyWarning");
  lPenaltyWarning->setWordWrap(true);
  tsCustomerPenaltySchedule->layout()->addWidget(lPenaltyWarning);
  gvCustomerPenaltyCondition =
      AddGridLevel(tsCustomerPenaltySchedule, "gCustomerPenaltyCondition", "gvCustomerPenaltyCondition", gCustomerPenaltyCondition);
  AddColumn(gvCustomerPenaltyCondition, DocField::CalcDate, "Дата аннуляции", 160)->OnGetDisplayText = [](const TgarGridDBDataController* C,
                                                                                                   int R) {
    return FormatVariantDateTimeText(Cell(C, R, DocField::CalcDate), false);
  };
  AddColumn(gvCustomerPenaltyCondition, DocField::CalcSum, "Сумма", 160)->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
    return MoneyText(Cell(C, R, DocField::CalcSum), InvoiceValue(DocField::CurrencyId), true);
  };
  // An empty sum counts as 0 and its row is hidden as well. UpdateControls looks for the same
  // "CalcSum > 0" when it chooses the warning above the grid, so the two limits have to be changed
  // together.
  gvCustomerPenaltyCondition->DataController()->RecordFilter = [](TgarGridDBDataController* C, int R) {
    return VarToCurrOrZero(Cell(C, R, DocField::CalcSum)) > Currency();
  };
  tsCustomerPenaltySchedule->layout()->addWidget(gCustomerPenaltyCondition);

  pcServices->setCurrentWidget(tsBaseDocumentItem);
  Outer->addWidget(pcServices, 1, 0, 1, 2);
  // The pages take all the spare height and the header keeps its own.
  Outer->setRowStretch(1, 1);
}

// Builds the order lines above and the service lines of the focused order line below. Both grids
// get their columns from the same Lines helper, which is why UpdateControls can show or hide a
// column in both by its field name.
void TvkoBaseDocumentEditBox::BuildLinesGrid() {
  auto* Split = new QSplitter(Qt::Vertical, tsBaseDocumentItem);
  Split->setObjectName("spServices");
  gvBaseDocumentItem = AddGridLevel(Split, "gServices", "gvBaseDocumentItem", gServices);
  gvBaseDocumentItem->OptionsView.Footer = true;
  // Formats a column in the invoice currency without naming it in every cell. Field is captured as
  // a pointer and has to be one of the constant names.
  auto Money = [this](TgarGridColumn* C, const char* Field) {
    C->OnGetDisplayText = [this, Field](const TgarGridDBDataController* Ctl, int R) {
      return MoneyText(Cell(Ctl, R, Field), InvoiceValue(DocField::CurrencyId), false);
    };
  };
  // A commission-contract sub-agency invoice marks amounts the supplier has not confirmed yet.
  auto Marked = [this](TgarGridColumn* C, const char* Field, bool Detail) {
    // Adds a star to amounts that are still open. The star is considered only for document type 2
    // with a commission contract; other invoices and penalty lines get the plain text.
    C->OnGetDisplayText = [this, Field, Detail](const TgarGridDBDataController* Ctl, int R) {
      std::string Text = MoneyText(Cell(Ctl, R, Field), InvoiceValue(DocField::CurrencyId), false);
      const bool Contract = GetDocumentType() == 2 && VarToBoolOrFalse(InvoiceValue(DocField::CommissionContract));
      const bool Penalty = VarToBoolOrFalse(Cell(Ctl, R, DocField::IsPenalty));
      if (!Contract || Penalty) return Text;
      const bool Empty = VarIsEmptyValue(Cell(Ctl, R, Field));
      bool Open = false;
      // An order line can have an amount while one of its service lines still lacks its own. The
      // service lines are searched only in this case: in the detail grid, or for an empty cell,
      // the cell's own state is enough.
      if (!Detail && !Empty) {
        // Some service line of the order line lacks the amount.
        TDataSet* Items = FItemFrame ? FItemFrame->GetDataSet() : nullptr;
        auto* Source = dynamic_cast<TpulCustomClientDataSet*>(Items);
        if (Source && Source->Active()) {
          const Variant Number = Cell(Ctl, R, DocField::OrderNumber);
          // The walk uses a cursor of its own, so drawing a cell does not move the current line of
          // the grid.
          TvkoClone Walk(*Source);
          // Stops at the first service line of the same order and the same penalty kind whose
          // amount is null. If an order has services with commissions of 400 and null, the second
          // one makes the order line open.
          for (Walk->First(); !Walk->Eof() && !Open; Walk->Next())
            if (!Walk->FieldByName(DocField::BaseDocumentItemId)->IsNull() &&
                VarSameValues(Walk->FieldByName(DocField::OrderNumber)->Value(), Number) &&
                VarToBoolOrFalse(Walk->FieldByName(DocField::IsPenalty)->Value()) == Penalty &&
                !VarSameValues(Walk->FieldByName(DocField::Id)->Value(), Cell(Ctl, R, DocField::Id)) && Walk->FieldByName(Field)->IsNull())
              Open = true;
        }
      }
      return AmountUnconfirmed(!Detail, Empty, Penalty, Open) ? Text + "*" : Text;
    };
    // The hint is derived from the finished cell text, so it appears exactly where the star does
    // and the rule is not written twice. The column's display hook has to be set before a hint is
    // asked for.
    C->OnGetHint = [C](const TgarGridDBDataController* Ctl, int R) {
      const std::string T = C->OnGetDisplayText(Ctl, R);
      return !T.empty() && T.back() == '*' ? std::string(SvkoAmountUnconfirmedHint) : std::string();
    };
  };
  // Creates the columns of one lines grid. Detail tells the service grid from the order grid and
  // affects how the star is decided; the set of columns is the same.
  auto Lines = [&](TgarGridDBTableView* V, bool Detail) {
    TgarGridColumn* N = AddColumn(V, DocField::OrderNumber, "Номер заказа");
    N->Visible = false;
    TgarGridColumn* T = AddColumn(V, DocField::OrderType, "Тип заказа");
    T->Visible = false;
    // The order type and the position number are hidden but still sort the rows, type first and
    // position within it. Removing these columns because they are not seen would change the order
    // of the lines.
    T->SortOrder = soAscending;
    T->SortIndex = 0;
    TgarGridColumn* P = AddColumn(V, DocField::NumberPosition, "Порядковый номер");
    P->Visible = false;
    P->SortOrder = soAscending;
    P->SortIndex = 1;
    TgarGridColumn* D = AddColumn(V, DocField::OrderData, "Описание", 260);
    D->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
      return InvoiceLineDescription(Cell(C, R, DocField::OrderData), Cell(C, R, DocField::OrderNumber));
    };
    AddColumn(V, DocField::TransactionScheme, "Схема проводки")->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
      return GetTransactionSchemeText(Cell(C, R, DocField::TransactionScheme));
    };
    AddColumn(V, DocField::TaxSchemeId, "Схема налогообложения")->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
      return ReferenceNameOf("cdsTaxSchemeLookup", Cell(C, R, DocField::TaxSchemeId));
    };
    // Names read from the left like every text.
    for (const char* Named : {DocField::TransactionScheme, DocField::TaxSchemeId})
      V->DataController()->ColumnByFieldName(Named)->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
    AddColumn(V, DocField::Quantity, "Количество")->Visible = false;
    Money(AddColumn(V, DocField::Cost, "Цена"), DocField::Cost);
    // The price column exists but stays hidden; the line's sum is the amount shown and totalled.
    V->DataController()->ColumnByFieldName(DocField::Cost)->Visible = false;
    TgarGridColumn* W = AddColumn(V, DocField::Worth, "Сумма");
    Money(W, DocField::Worth);
    // The kind switches the footer on for this column, while its text comes from the
    // OnGetFooterText hook set further down, which formats money and respects the row filter.
    W->FooterKind = skSum;
    TgarGridColumn* PD = AddColumn(V, "PersonalDiscount", "Со скидкой");
    Money(PD, "PersonalDiscount");
    TgarGridColumn* Cm = AddColumn(V, DocField::Commission, "Комиссия");
    Marked(Cm, DocField::Commission, Detail);
    Cm->FooterKind = skSum;
    TgarGridColumn* Ds = AddColumn(V, DocField::Discount, "Скидка");
    Marked(Ds, DocField::Discount, Detail);
    Ds->FooterKind = skSum;
    AddColumn(V, DocField::TaxRate, "Ставка налога");
    TgarGridColumn* Tx = AddColumn(V, DocField::TaxSum, "Налог");
    Money(Tx, DocField::TaxSum);
    Tx->FooterKind = skSum;
    TgarGridColumn* Tt = AddColumn(V, DocField::Total, "К оплате");
    Money(Tt, DocField::Total);
    Tt->FooterKind = skSum;
    TgarGridColumn* On = AddColumn(V, DocField::OnArrivalTotal, "К оплате на месте", 150);
    // On-arrival amounts are in the supplier's currency, which can differ from row to row, so the
    // cell names the currency and reads it from the row and not from the invoice.
    On->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
      return MoneyText(Cell(C, R, DocField::OnArrivalTotal), Cell(C, R, DocField::OnArrivalCurrencyId), true);
    };
    On->FooterKind = skSum;
    On->OnGetFooterText = [V](const TgarGridColumn*) {
      // Per supplier currency, joined by "; ".
      return vko_invoice_grids::CurrencyTotalsText(V->DataController(), DocField::OnArrivalTotal, DocField::OnArrivalCurrencyId);
    };
    AddColumn(V, DocField::OnArrivalCurrencyId, "Валюта поставщика")->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
      return ReferenceNameOf("cdsCurrencyLookup", Cell(C, R, DocField::OnArrivalCurrencyId));
    };
    TgarGridColumn* Bk = AddColumn(V, DocField::BackPaySum, "Возврат вознаграждения", 170);
    Money(Bk, DocField::BackPaySum);
    Bk->FooterKind = skSum;
    AddColumn(V, DocField::IsPenalty, "Штраф", 70);
    // Footers of money in the invoice currency; the first cell says "Итого:" when there are rows.
    for (const char* F : {DocField::Worth, DocField::TaxSum, DocField::Total, DocField::BackPaySum, DocField::Commission, DocField::Discount}) {
      TgarGridColumn* Col = V->DataController()->ColumnByFieldName(F);
      const bool Mark = std::string(F) == DocField::Commission || std::string(F) == DocField::Discount;
      // Sums the column anew from the records each time the footer is drawn, so no running total
      // has to be kept in step with the data.
      Col->OnGetFooterText = [this, V, F, Mark, Detail](const TgarGridColumn*) {
        TgarGridDBDataController* C = V->DataController();
        Currency Sum;
        bool Any = false, Open = false;
        for (int R = 0; R < C->RecordCount(); ++R) {
          // Filtered rows have to be left out. The order grid holds the service lines as well, so
          // an order line of 6 000 with one service line of 6 000 would otherwise be totalled as
          // 12 000.
          if (C->RecordFilter && !C->RecordFilter(C, R)) continue;
          const Variant Value = Cell(C, R, F);
          // Empty cells add nothing but are remembered: a column with no amount at all gives an
          // empty footer and not 0, and an empty cell outside the penalty lines marks the total as
          // open.
          if (!VarIsEmptyValue(Value)) {
            Sum = Sum + VarToCurrOrZero(Value);
            Any = true;
          } else if (!VarToBoolOrFalse(Cell(C, R, DocField::IsPenalty))) {
            Open = true;
          }
        }
        std::string Text = Any ? MoneyText(Variant(Sum), InvoiceValue(DocField::CurrencyId), false) : std::string();
        const bool Contract = GetDocumentType() == 2 && VarToBoolOrFalse(InvoiceValue(DocField::CommissionContract));
        // Only commission and discount under a commission contract get the star. If every one of
        // their cells is empty, the footer consists of the star alone.
        if (Mark && Contract && Open) Text += "*";
        (void)Detail;
        return Text;
      };
    }
    // The caption of the totals appears as soon as one row passes the filter. A grid whose records
    // are all hidden counts as empty here.
    D->OnGetFooterText = [V](const TgarGridColumn*) {
      TgarGridDBDataController* C = V->DataController();
      for (int R = 0; R < C->RecordCount(); ++R)
        if (!C->RecordFilter || C->RecordFilter(C, R)) return std::string("Итого:");
      return std::string();
    };
  };
  Lines(gvBaseDocumentItem, false);
  // Order-level lines only: the service lines show under "Детализация по услугам".
  gvBaseDocumentItem->DataController()->RecordFilter = [](TgarGridDBDataController* C, int R) {
    return VarIsEmptyValue(Cell(C, R, DocField::BaseDocumentItemId));
  };
  // "В том числе": the parts of a line.
  TgarDataGridLevel* Parts = gServices->Levels().front()->AddChildLevel();
  // Bind looks this level up as the first child level of the first level, so another child level
  // must not be added before it.
  Parts->SetCaption("В том числе");
  gvVkc_BaseDocumentItemExt = new TgarGridDBTableView;
  gvVkc_BaseDocumentItemExt->setObjectName("gvVkc_BaseDocumentItemExt");
  gvVkc_BaseDocumentItemExt->OptionsData.Editing = false;
  Parts->SetView(gvVkc_BaseDocumentItemExt);
  TgarGridColumn* Kind = AddColumn(gvVkc_BaseDocumentItemExt, DocField::ExtType, "Тип");
  Kind->SortOrder = soAscending;
  Kind->SortIndex = 0;
  Kind->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) { return BaseDocumentItemExtTypeText(Cell(C, R, DocField::ExtType)); };
  AddColumn(gvVkc_BaseDocumentItemExt, DocField::TaxId, "Налог");
  AddColumn(gvVkc_BaseDocumentItemExt, DocField::PercentValue, "Процент");
  AddColumn(gvVkc_BaseDocumentItemExt, DocField::Worth, "Сумма")->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
    return MoneyText(Cell(C, R, DocField::Worth), Cell(C, R, DocField::CurrencyId), false);
  };
  AddColumn(gvVkc_BaseDocumentItemExt, DocField::CurrencyId, "Валюта")->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return ReferenceNameOf("cdsCurrencyLookup", Cell(C, R, DocField::CurrencyId));
  };
  // "Детализация по услугам" of the focused order line: a cursor of its own on the lines.
  auto* DetailPanel = new QWidget(Split);
  auto* DL = new QVBoxLayout(DetailPanel);
  DL->setContentsMargins(0, 0, 0, 0);
  auto* DetailCaption = new QLabel("Детализация по услугам", DetailPanel);
  DetailCaption->setObjectName("lServiceDetail");
  DL->addWidget(DetailCaption);
  gvServiceDetail = AddGridLevel(DetailPanel, "gServiceDetail", "gvServiceDetail", gServiceDetail);
  gvServiceDetail->OptionsView.Footer = true;
  Lines(gvServiceDetail, true);
  DL->addWidget(gServiceDetail);
  // The two parts are added explicitly to fix their order, with the order lines on top. The
  // stretch factors below are set by index and depend on it: 3 shares for the order lines, 2 for
  // the services.
  Split->addWidget(gServices);
  Split->addWidget(DetailPanel);
  Split->setStretchFactor(0, 3);
  Split->setStretchFactor(1, 2);
  tsBaseDocumentItem->layout()->addWidget(Split);
  // Moving to another order line rebuilds the lower grid for that line's order number.
  connect(gvBaseDocumentItem, &TgarGridDBTableView::FocusedRecordChanged, this, [this](int) { RefreshServiceDetail(); });
}

// The currency is passed as a function and not as a value, because the grid is built once and the
// current invoice changes afterwards.
void TvkoBaseDocumentEditBox::BuildPaymentsGrid() {
  gvVkc_payment = AddGridLevel(tsPayments, "gPayments", "gvVkc_payment", gPayments);
  gvVkc_payment->OptionsView.Footer = false;
  AddColumn(gvVkc_payment, DocField::Id, DocField::Id)->Visible = false;
  vko_invoice_grids::AddPaymentColumns(gvVkc_payment, [this] { return InvoiceValue(DocField::CurrencyId); });
  tsPayments->layout()->addWidget(gPayments);
  connect(gvVkc_payment, &TgarGridDBTableView::FocusedRecordChanged, this, [this](int) {
    // A payment asked for by another view is positioned once its rows are there.
    if (!VarIsEmptyValue(FPaymentToShow) && Payments()) {
      // The wanted key is taken out and cleared before Locate. Locate moves the focused row and so
      // can raise this signal again, and with the key still set the handler would start a second
      // search inside the first.
      const Variant Key = FPaymentToShow;
      FPaymentToShow = Variant::Null();
      Payments()->Locate(DocField::Id, Key, 0);
    }
  });
}

// ---- binding -------------------------------------------------------------------------------------------------

void TvkoBaseDocumentEditBox::Bind(const std::shared_ptr<IInterface>& Book, TpulCustomDataFrame* InvoiceFrame) {
  // The hooks are removed while the data frame and FPaymentFrame still refer to the former book;
  // after the base class has bound the new one, the old frame could no longer be reached from
  // here. This also lets Bind be called again on the same box.
  UnhookFrames();
  TvkoCustomBaseDocumentEditBox::Bind(Book, InvoiceFrame);
  auto Access = FrameAccess();
  // Without an invoice frame the four nested frames become null, and the code that uses them tests
  // for that. The pointers are not owned by the box.
  FItemFrame = InvoiceFrame ? GetNestedFrame(InvoiceFrame, DocField::vko_BaseDocumentItem) : nullptr;
  FPaymentFrame = InvoiceFrame ? GetNestedFrame(InvoiceFrame, DocField::vkc_Payment) : nullptr;
  FScheduleFrame = InvoiceFrame ? GetNestedFrame(InvoiceFrame, BookField::vkc_PaymentSchedule) : nullptr;
  FPenaltyFrame = InvoiceFrame ? GetNestedFrame(InvoiceFrame, BookField::vko_CustomerPenaltyCondition) : nullptr;
  gServices->Levels().front()->SetDataFrame(GarFrame(FItemFrame));
  // The parts of a line are nested one level deeper, inside the frame of the lines, so they can be
  // looked up only when that frame exists.
  if (FItemFrame)
    gServices->Levels().front()->ChildLevels().front()->SetDataFrame(GarFrame(GetNestedFrame(FItemFrame, DocField::vkc_BaseDocumentItemExt)));
  gPayments->Levels().front()->SetDataFrame(GarFrame(FPaymentFrame));
  gPaymentSchedule->Levels().front()->SetDataFrame(GarFrame(FScheduleFrame));
  gCustomerPenaltyCondition->Levels().front()->SetDataFrame(GarFrame(FPenaltyFrame));
  BindEditors();
  HookPaymentFrame();
  if (InvoiceFrame)
    InvoiceFrame->AddChangeHandler(this, [this](TpulCustomDataFrame*) {
      // The handler can be called while no invoice is open, and then there is nothing to derive
      // the controls from. It was added under this, the key by which UnhookFrames removes it.
      if (InvoiceOpen()) UpdateControls();
    });
  // Comes last, as it reads the nested frames and the invoice values bound above.
  RefreshView();
}

// Gives each registered editor the box's data source. The cast passes over an editor that has no
// data binding.
void TvkoBaseDocumentEditBox::BindEditors() {
  TDataSource* Source = DataSource();
  for (auto& [Name, E] : FEditors)
    if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) DB->GetDataBinding()->SetDataSource(Source);
}

// Removes what Bind and HookPaymentFrame have set. Both parts are guarded, so it may run before
// the first Bind and more than once; Bind and the destructor call it.
void TvkoBaseDocumentEditBox::UnhookFrames() {
  if (TpulCustomDataFrame* F = GetDataFrame()) F->RemoveChangeHandler(this);
  if (FPaymentFrame) {
    FPaymentFrame->OnNew = nullptr;
    FPaymentFrame->OnApply = nullptr;
    FPaymentFrame->OnApplied = nullptr;
  }
}

// Sets the rules for entering a payment on the nested frame: defaults for a new one, a check
// before it is applied, and the follow-up afterwards. UnhookFrames has to clear every hook set
// here, above all OnApplied, which captures this.
void TvkoBaseDocumentEditBox::HookPaymentFrame() {
  if (!FPaymentFrame) return;
  // A payment entered by hand.
  FPaymentFrame->OnNew = [](TpulCustomDataFrame*, TDataSet* D) { InitNewPayment(*D, protDocuments::ManualPaymentSystemGuid); };
  FPaymentFrame->OnApply = [](TpulCustomDataFrame*, TDataSet* D, bool& Allow) {
    // Allow is set only if the check returns; a check that raises leaves it untouched. The
    // captions name the required fields in the words the user sees on the screen.
    CheckPaymentFilled(*D, {{DocField::PaymentSystemGuid, "Платежная система"}, {DocField::PayDate, "Дата платежа"}, {DocField::PayAmount, "Сумма платежа"}});
    Allow = true;
  };
  FPaymentFrame->OnApplied = [this](TpulCustomDataFrame*, TDataSet*) { PaymentApplied(); };
}

// ---- the view --------------------------------------------------------------------------------------------------

bool TvkoBaseDocumentEditBox::PageVisible(QWidget* Page) const { return pcServices->isTabVisible(pcServices->indexOf(Page)); }

// Derives visibility from the current invoice and book alone and keeps no state between calls, so
// it can run after any change. Each control it may hide is also shown again here when its
// condition holds, since the box moves between invoices.
void TvkoBaseDocumentEditBox::UpdateControls() {
  const int32_t Kind = GetDocumentType();
  const int32_t Status = VarToIntOrZero(InvoiceValue(DocField::DocumentStatus));
  auto Show = [this](const char* Name, bool Visible) {
    if (TgarCustomEdit* E = HeaderEditor(Name)) E->setVisible(Visible);
    if (QLabel* L = HeaderLabel(Name)) L->setVisible(Visible);
  };
  // The owner partner goes before the owner hotel: with both filled the partner is shown and the
  // hotel hidden. The organisation appears only when both are empty, so one of the three editors
  // in the shared place is visible.
  const bool OwnerPartner = !VarIsEmptyValue(InvoiceValue(DocField::OwnerPartnerId));
  const bool OwnerHotel = !VarIsEmptyValue(InvoiceValue(DocField::OwnerHotelId));
  Show("eOwnerPartnerId", OwnerPartner);
  Show("eOwnerHotelId", OwnerHotel && !OwnerPartner);
  Show("eOrgId", !OwnerPartner && !OwnerHotel);
  // A book of an agency or a corporate client has a buyer; a private person's book its person.
  const bool Buyer = !VarIsEmptyValue(BookValue(DocField::TouragencyId)) || !VarIsEmptyValue(BookValue(DocField::CorporativeClientId));
  // Buyer and private person share the row and exclude each other. The choice depends on the book
  // and not on the invoice.
  for (const char* N : {"ePartnerId", "ePartnerJuridicalPersonId", "ePartnerBankAccountId"}) Show(N, Buyer);
  Show("ePersonId", !Buyer);
  // Sub-agency invoices show the accounting scheme in every case, customer invoices only if the
  // book belongs to an agency. A corporate client's customer invoice does not show it.
  Show("ePaymentsControlScheme", Kind == 2 || (Kind == 1 && !VarIsEmptyValue(BookValue(DocField::TouragencyId))));
  // "Со скидкой" only when some line has it.
  bool Discount = false;
  // The field's presence is tested before the search, because the filter expression names it and
  // the lines need not contain it.
  if (auto* Items = dynamic_cast<TpulCustomClientDataSet*>(FItemFrame ? FItemFrame->GetDataSet() : nullptr);
      Items && Items->Active() && Items->FindField("PersonalDiscount"))
    Discount = RowExists(*Items, "PersonalDiscount is not null");
  for (TgarGridDBTableView* V : {gvBaseDocumentItem, gvServiceDetail})
    if (TgarGridColumn* C = V->DataController()->ColumnByFieldName("PersonalDiscount")) V->SetColumnVisible(C, Discount);
  // Payments belong to customer invoices. The tab is found by its page and not by a fixed number,
  // so the order of the tabs may change.
  pcServices->setTabVisible(pcServices->indexOf(tsPayments), Kind == 1);
  TDataSet* Schedule = FScheduleFrame ? FScheduleFrame->GetDataSet() : nullptr;
  // A missing or closed schedule counts as one without rows. PayScheduleVisible then decides from
  // this and the invoice's status.
  const bool ScheduleRows = Schedule && Schedule->Active() && !Schedule->IsEmpty();
  pcServices->setTabVisible(pcServices->indexOf(tsPaymentShedule), PayScheduleVisible(Status, ScheduleRows));
  lPaymentScheduleWarning->setText(QString::fromUtf8(SvkoPayScheduleWarning));
  pcServices->setTabVisible(pcServices->indexOf(tsCustomerPenaltySchedule), Kind == 1 || Kind == 2);
  TDataSet* Penalty = FPenaltyFrame ? FPenaltyFrame->GetDataSet() : nullptr;
  // The two flags separate three situations for the warning: no conditions at all, conditions
  // without a positive sum, and at least one sum above 0. In the second the grid is empty although
  // records exist.
  bool AnyPenalty = false, AnyPositive = false;
  if (auto* P = dynamic_cast<TpulCustomClientDataSet*>(Penalty); P && P->Active()) {
    AnyPenalty = !P->IsEmpty();
    AnyPositive = AnyPenalty && RowExists(*P, "CalcSum > 0");
  }
  lPenaltyWarning->setText(QString::fromStdString(PenaltyConditionsWarning(AnyPenalty, AnyPositive)));
  // A filled absolute commission replaces the percentage in their shared place. The test is for a
  // filled value, so an absolute commission of 0 also hides the percentage.
  const bool Absolute = !VarIsEmptyValue(InvoiceValue(DocField::CommissionAbsoluteValue));
  Show("eCommissionPercent", !Absolute);
  Show("eCommissionAbsoluteValue", Absolute);
  // The hint is set again for each invoice, as it is worked out from its total and what has been
  // paid on it.
  if (TgarCustomEdit* E = HeaderEditor("ePrepayValue"))
    E->setToolTip(QString::fromStdString(PrepayPercentHint(InvoiceValue(DocField::Total), InvoiceValue(DocField::PrepayValue))));
  // On-arrival amounts only on customer invoices paid on the spot.
  const bool OnArrival = Kind == 1 && VarToIntOrZero(InvoiceValue(BookField::PaymentScheme)) == 2;
  for (TgarGridDBTableView* V : {gvBaseDocumentItem, gvServiceDetail})
    for (const char* F : {DocField::OnArrivalTotal, DocField::OnArrivalCurrencyId})
      if (TgarGridColumn* C = V->DataController()->ColumnByFieldName(F)) V->SetColumnVisible(C, OnArrival);
}

// Sorts the editors into three groups: those that follow the right to edit the invoice, the
// parties that stay locked in every case, and the remarks. The fields locked once in BuildHeader
// are not touched here.
void TvkoBaseDocumentEditBox::SetupReadOnlyControls() {
  const bool ReadOnly = !IsEditableInvoice();
  for (const char* Name : {"eOrgId", "eJuridicalPersonId", "eBankAccountId", "ePartnerJuridicalPersonId", "ePartnerBankAccountId",
                           "eTransactionScheme", "eDocumentStatus", "ePayDate"})
    if (TgarCustomEdit* E = HeaderEditor(Name)) SetEditorReadOnly(E, ReadOnly, true);
  for (const char* Name : {"eOwnerPartnerId", "eOwnerHotelId", "ePartnerId"})
    if (TgarCustomEdit* E = HeaderEditor(Name)) SetEditorReadOnly(E, true, true);
  // Remarks can be written even when the invoice itself is not editable; only annulment locks
  // them.
  if (TgarCustomEdit* E = HeaderEditor("eComment")) SetEditorReadOnly(E, IsAnnulled(), true);
}

// Fills the lower grid with the service lines of the focused order line. It filters a cloned
// cursor on the same lines, so neither the filter nor the cursor of the upper grid changes.
void TvkoBaseDocumentEditBox::RefreshServiceDetail() {
  TDataSet* Items = FItemFrame ? FItemFrame->GetDataSet() : nullptr;
  auto* Source = dynamic_cast<TpulCustomClientDataSet*>(Items);
  TgarGridDBDataController* Master = gvBaseDocumentItem->DataController();
  const int R = gvBaseDocumentItem->FocusedRecordIndex();
  // With no open lines or no focused row the lower grid is detached; it would otherwise keep the
  // services of the line that was focused before.
  if (!Source || !Source->Active() || R < 0) {
    gvServiceDetail->DataController()->SetDataSource(nullptr);
    return;
  }
  // Both values are read now and copied into the filter, which runs later, when the focused row
  // may already be another one.
  const Variant Number = Cell(Master, R, DocField::OrderNumber);
  const bool Penalty = VarToBoolOrFalse(Cell(Master, R, DocField::IsPenalty));
  // The clone and its source are made on first use and then kept, so that a move between lines
  // reopens the cursor and does not create new objects.
  if (!FDetailClone) {
    FDetailClone = std::make_unique<TpulClientDataSet>();
    FDetailSource = std::make_unique<TDataSource>();
    FDetailSource->SetDataSet(FDetailClone.get());
  }
  // The grid is detached while the clone is closed, reopened and filtered, and attached again at
  // the end. It therefore does not draw from a closed cursor or show all lines for a moment.
  gvServiceDetail->DataController()->SetDataSource(nullptr);
  FDetailClone->Close();
  FDetailClone->CloneCursor(Source, true);
  // A service line has to match in the order number and in the penalty kind. An order that has
  // both a normal line and a penalty line thus shows different services under each.
  FDetailClone->OnFilterRecord = [Number, Penalty](TDataSet* D, bool& Accept) {
    Accept = !D->FieldByName(DocField::BaseDocumentItemId)->IsNull() && VarSameValues(D->FieldByName(DocField::OrderNumber)->Value(), Number) &&
             VarToBoolOrFalse(D->FieldByName(DocField::IsPenalty)->Value()) == Penalty;
  };
  FDetailClone->SetFiltered(true);
  gvServiceDetail->DataController()->SetDataSource(FDetailSource.get());
}

// Called by Bind and by LocateInvoice, so that the controls, the service lines and the rights all
// follow the invoice that is current now.
void TvkoBaseDocumentEditBox::RefreshView() {
  SetupReadOnlyControls();
  RefreshServiceDetail();
  UpdateControls();
}

// Despite its name this does not tell whether something is being edited: it posts a pending change
// and returns true when the caller may go on. No frame, or a frame not in edit, is also true.
// False means that the post failed and the user has seen the reason.
bool TvkoBaseDocumentEditBox::IsEditing() {
  TpulCustomDataFrame* F = GetDataFrame();
  if (!F || !F->IsEditing()) return true;
  TDataSet* D = F->GetDataSet();
  // A record that is only being browsed has nothing to post.
  if (D && (D->State() == dsEdit || D->State() == dsInsert)) {
    try {
      // The frame's own post: the invoice stays in the book's edit (a bare post would be refused
      // as leaving it).
      F->InternalChange([&] { D->Post(); });
    } catch (const std::exception& E) {
      ShowError(E.what());
      return false;
    }
  }
  return true;
}

bool TvkoBaseDocumentEditBox::LocateInvoice(const Variant& Id) {
  bool Found = true;
  // If the invoice is current already, the cursor is not moved and the pending edit is not posted.
  if (!VarSameValues(InvoiceValue(DocField::Id), Id)) {
    gvBaseDocumentItem->CollapseAllRows();
    // The pending change is posted first, as the move would leave the record. If that fails, the
    // rest of the condition is not evaluated: the cursor stays on the invoice with the refused
    // change and the result is false.
    Found = IsEditing() && InvoiceOpen() && Invoice()->Locate(DocField::Id, Id, 0);
  }
  // The view is refreshed even when the invoice was not found, so it agrees with whatever record
  // is current.
  RefreshView();
  return Found;
}

// One fixed payment is enough to count the invoice as fixed. The other inputs are the paid amount
// and FCustomerStatusRule, which the customer variant switches on in its constructor.
std::vector<int32_t> TvkoBaseDocumentEditBox::OfferedStatuses() {
  bool Fixed = false;
  if (auto* P = dynamic_cast<TpulCustomClientDataSet*>(Payments()); P && P->Active() && !P->IsEmpty())
    Fixed = RowExists(*P, "Fixed = ?", {Variant(true)});
  return OfferedInvoiceStatuses(FCustomerStatusRule, InvoiceValue(DocField::PrepayValue), Fixed);
}

// ---- printing --------------------------------------------------------------------------------------------------

bool TvkoBaseDocumentEditBox::PrintInvoice() {
  // An invoice with a zero total is answered with a message, and the result is still true: the
  // command has been dealt with. False is returned only when no order book editor is found.
  if (VarToBoolOrFalse(InvoiceValue("IsNullTotal"))) {
    ShowInformation("Стоимость заявки равна нулю. Оплата счета не требуется.");
    return true;
  }
  // The invoice prints through the book's editor, whose print data the invoice forms read.
  TvkoOrderBookEditFrame* Editor = nullptr;
  // Climbs from parent to parent, because the box can sit at any depth inside the editor's pages.
  // The first editor found ends the loop.
  for (QWidget* W = parentWidget(); W && !Editor; W = W->parentWidget()) Editor = dynamic_cast<TvkoOrderBookEditFrame*>(W);
  if (!Editor) return false;
  Editor->PrintDefaultForm("apOrderBookInvoice", 0);
  return true;
}

// ---- commands of the document ----------------------------------------------------------------------------------

bool TvkoBaseDocumentEditBox::StatusRightsPass() {
  // Invoices with a fixed payment are annulled only with the right to change them after fixing.
  int32_t Status = VarToIntOrZero(InvoiceValue(DocField::DocumentStatus));
  // A sub-agency invoice is judged by the customer invoice that holds the same order, found by the
  // order number of the current line. Its own status would not tell whether the customer's payment
  // is fixed.
  if (GetDocumentType() != 1) {
    TDataSet* Items = FItemFrame ? FItemFrame->GetDataSet() : nullptr;
    Status = CustomerInvoiceStatusOfOrder(dynamic_cast<TpulCustomClientDataSet*>(Invoice()), DocumentFieldValue(Items, DocField::OrderNumber));
  }
  return FixedStatusRightPass(Status);
}

// Extends the base class's list by the counterpart of the invoice: for a customer invoice the
// sub-agency document with the same order, and the other way round. At most one document is added.
std::vector<int32_t> TvkoBaseDocumentEditBox::CollectCancelIds() {
  std::vector<int32_t> Ids = TvkoCustomBaseDocumentEditBox::CollectCancelIds();
  auto* Source = dynamic_cast<TpulCustomClientDataSet*>(Invoice());
  TDataSet* Items = FItemFrame ? FItemFrame->GetDataSet() : nullptr;
  const Variant Order = DocumentFieldValue(Items, DocField::OrderNumber);
  // Without an order number there is nothing to match by, so the base list is returned as it is.
  if (!Source || VarIsEmptyValue(Order)) return Ids;
  // The document of the other side that holds the same order goes with it.
  const int32_t Type = GetDocumentType();
  // The walk runs on a clone, so the invoice shown in the box stays current while the others are
  // read.
  TvkoClone Walk(*Source);
  for (Walk->First(); !Walk->Eof(); Walk->Next()) {
    // Documents of the same type are passed over, which also leaves out the current invoice
    // itself. Annulled ones are skipped so that they are not annulled again.
    if (VarToIntOrZero(Walk->FieldByName(DocField::DocumentType)->Value()) == Type ||
        VarToIntOrZero(Walk->FieldByName(DocField::DocumentStatus)->Value()) == dsAnnulled)
      continue;
    TpulCustomClientDataSet* Lines = GetNestedDataSet(*Walk, DocField::vko_BaseDocumentItem);
    if (Lines && RowExists(*Lines, "OrderNumber = ?", {Order})) {
      // The document's own key is preferred and Id serves when that field is absent or empty. If
      // both are empty nothing is added.
      TField* Key = Walk->FindField(DocField::BaseDocumentId);
      const Variant Id = Key && !Key->IsNull() ? Key->Value() : Walk->FieldByName(DocField::Id)->Value();
      if (!VarIsEmptyValue(Id)) Ids.push_back(Id.AsInteger());
      // The search ends at the first document that holds the order, even if a later one holds it
      // too.
      break;
    }
  }
  return Ids;
}

void TvkoBaseDocumentEditBox::CancelInvoices(const std::vector<int32_t>& Ids) {
  // A payment still being entered is applied before the base class annuls anything, so that it is
  // not left pending on an annulled invoice. The buttons and the order summary are refreshed
  // afterwards, when the new statuses are there.
  ApplyPendingPayment();
  TvkoCustomBaseDocumentEditBox::CancelInvoices(Ids);
  if (auto Commands = InvoiceCommands()) Commands->UpdateInvoiceButtons();
  RefreshOrderSummary();
}

// Passes the current invoice as the selection, in the mode for an ordinary reissue. Without the
// command interface or without a key nothing happens; the rights are checked separately, in
// CanReissueInvoice.
void TvkoBaseDocumentEditBox::ReissueInvoice() {
  const Variant Id = InvoiceValue(DocField::Id);
  if (auto Commands = InvoiceCommands(); Commands && !VarIsEmptyValue(Id)) Commands->StoreInvoiceOnSelection(GetReissueMode(), {Id.AsInteger()});
}

// Differs from ReissueInvoice only in the mode, which asks for a reissue on a date.
void TvkoBaseDocumentEditBox::ReissueInvoiceOnDate() {
  const Variant Id = InvoiceValue(DocField::Id);
  if (auto Commands = InvoiceCommands(); Commands && !VarIsEmptyValue(Id))
    Commands->StoreInvoiceOnSelection(GetReissueOnDateMode(), {Id.AsInteger()});
}

void TvkoBaseDocumentEditBox::ShowCalcDetail() {
  // The details are looked up by the invoice's key, and an invoice that has not been saved has no
  // stored calculation to show. The user is told to save first.
  if (VarToIntOrZero(InvoiceValue(DocField::DocumentStatus)) == dsNotSaved) {
    ShowWarning("Просмотр деталей стоимости возможен только после сохранения заявки.");
    return;
  }
  // The two nulls are the order's key and kind, which only a supplier invoice has to send along.
  CalcDetailLinkBox()->ShowCalcDetails(CalcDetailKind(), InvoiceValue(DocField::Id), VarToStr(InvoiceValue(DocField::DocNumber)), Variant::Null(),
                                       Variant::Null(), CDSLookup());
}

// Repeats the test of the action's OnUpdate, since the method can also be called directly and then
// reads the current condition. The date of that condition is the moment for which the details are
// shown.
void TvkoBaseDocumentEditBox::ShowCustomerPenaltyConditionDetail() {
  TDataSet* Conditions = FPenaltyFrame ? FPenaltyFrame->GetDataSet() : nullptr;
  if (!Conditions || !Conditions->Active() || Conditions->IsEmpty()) return;
  TDataSet* Lines = FItemFrame ? FItemFrame->GetDataSet() : nullptr;
  ShowPenaltyConditionCalcDetail(BookConnection(), InvoiceValue(DocField::Id), Variant::Null(), Conditions->FieldByName(DocField::CalcDate)->Value(),
                                 BookValue(DocField::DocNumber), VarToStr(InvoiceValue(DocField::DocNumber)), Lines);
}

// ---- rights --------------------------------------------------------------------------------------------------

bool TvkoBaseDocumentEditBox::CanAddPaymentManually() { return HasVkoReferenceBookPrivilege("asoBaseDocumentManuallyChangePayment", 1); }
// Adding and cancelling payments by hand depend on the same privilege, so granting one grants the
// other.
bool TvkoBaseDocumentEditBox::CanCancelPaymentManually() { return HasVkoReferenceBookPrivilege("asoBaseDocumentManuallyChangePayment", 1); }
// Fixing, like locking below, needs an open invoice in addition to its own privilege.
bool TvkoBaseDocumentEditBox::CanFixPayment() { return InvoiceOpen() && HasVkoReferenceBookPrivilege("asoPaymentFixed", 1); }
bool TvkoBaseDocumentEditBox::CanLockPayment() { return InvoiceOpen() && HasVkoReferenceBookPrivilege("asoPaymentLock", 1); }
// Narrows the base rule and cannot widen it: the invoice must also be open and the user must hold
// the payment privilege.
bool TvkoBaseDocumentEditBox::CanEditPayments() {
  return TvkoCustomBaseDocumentEditBox::CanEditPayments() && InvoiceOpen() && HasVkoReferenceBookPrivilege("asoClientPayment", 1);
}

// ---- the two variants ------------------------------------------------------------------------------------------

TvkoBaseDocumentCustomerEditBox::TvkoBaseDocumentCustomerEditBox(QWidget* Owner) : TvkoBaseDocumentEditBox(Owner) {
  setObjectName("vkoBaseDocumentCustomerEditBox");
  // Makes OfferedStatuses apply the customer rule. The sub-agency variant does not set it.
  FCustomerStatusRule = true;
}

// The base rule and the privilege both have to hold. SetupReadOnlyControls takes its answer from
// here, so the header locks itself for a user without the right.
bool TvkoBaseDocumentCustomerEditBox::IsEditableInvoice() {
  return TvkoCustomBaseDocumentEditBox::IsEditableInvoice() && HasVkoReferenceBookPrivilege("asoCustomerInvoiceEdit", 1);
}
// The other command rights of this class build on this one. Without the command interface it is
// false, which disables them too.
bool TvkoBaseDocumentCustomerEditBox::CanShowCalcDetail() {
  auto C = InvoiceCommands();
  return C && C->IsCustomerInvoiceSelected();
}
bool TvkoBaseDocumentCustomerEditBox::CanReissueInvoice() {
  return TvkoCustomBaseDocumentEditBox::CanReissueInvoice() && CanShowCalcDetail();
}
// For an agent client's box the reissue on a date is refused, while the ordinary reissue stays
// possible.
bool TvkoBaseDocumentCustomerEditBox::CanReissueInvoiceOnDate() {
  return TvkoCustomBaseDocumentEditBox::CanReissueInvoiceOnDate() && !IsAgentClientBox() && CanShowCalcDetail();
}
bool TvkoBaseDocumentCustomerEditBox::CanReissueAllInvoices() { return CanShowCalcDetail(); }
bool TvkoBaseDocumentCustomerEditBox::CanReissueAllInvoicesOnDate() { return CanReissueAllInvoices() && !IsAgentClientBox(); }
// All conditions have to hold. The status check is the last one and is not reached when an earlier
// condition already refuses.
bool TvkoBaseDocumentCustomerEditBox::CanCancelInvoice() {
  return TvkoCustomBaseDocumentEditBox::CanCancelInvoice() && CanShowCalcDetail() && StatusRightsPass();
}

TvkoBaseDocumentSubCustomerEditBox::TvkoBaseDocumentSubCustomerEditBox(QWidget* Owner) : TvkoBaseDocumentEditBox(Owner) {
  setObjectName("vkoBaseDocumentSubCustomerEditBox");
  // What was paid is the customer invoice's matter.
  for (const char* Name : {"ePrepayValue", "ePayDate", "ePayDocument"}) {
    // Hiding them once here is enough, because UpdateControls does not show any of these three
    // again.
    if (TgarCustomEdit* E = HeaderEditor(Name)) E->setVisible(false);
    if (QLabel* L = HeaderLabel(Name)) L->setVisible(false);
  }
  // The column comes from the shared payment columns and is hidden here for this variant only.
  if (TgarGridColumn* C = gvVkc_payment->DataController()->ColumnByFieldName(DocField::IsTransferred)) C->Visible = false;
}

bool TvkoBaseDocumentSubCustomerEditBox::IsEditableInvoice() {
  return TvkoCustomBaseDocumentEditBox::IsEditableInvoice() && HasVkoReferenceBookPrivilege("asoSubCustomerInvoiceEdit", 1);
}
// Asks for a selected sub-agency invoice, where the customer variant asks for a customer invoice.
// The remaining command rights below depend on it in the same way.
bool TvkoBaseDocumentSubCustomerEditBox::CanShowCalcDetail() {
  auto C = InvoiceCommands();
  return C && C->IsSubagencyInvoiceSelected();
}
bool TvkoBaseDocumentSubCustomerEditBox::CanReissueInvoice() {
  return TvkoCustomBaseDocumentEditBox::CanReissueInvoice() && CanShowCalcDetail();
}
bool TvkoBaseDocumentSubCustomerEditBox::CanReissueAllInvoices() { return CanShowCalcDetail(); }
// Unlike the customer variant, no exception is made here for an agent client's box.
bool TvkoBaseDocumentSubCustomerEditBox::CanReissueAllInvoicesOnDate() { return CanReissueAllInvoices(); }
bool TvkoBaseDocumentSubCustomerEditBox::CanCancelInvoice() {
  return TvkoCustomBaseDocumentEditBox::CanCancelInvoice() && CanShowCalcDetail() && StatusRightsPass();
}
void TvkoBaseDocumentSubCustomerEditBox::SetupReadOnlyControls() {
  // The shared rules run first, and the additions for this variant follow, so that they have the
  // last word.
  TvkoBaseDocumentEditBox::SetupReadOnlyControls();
  if (TgarCustomEdit* E = HeaderEditor("eTransactionScheme")) E->setVisible(false);
  if (QLabel* L = HeaderLabel("eTransactionScheme")) L->setVisible(false);
  if (TgarCustomEdit* E = HeaderEditor("eOwnerPartnerId")) SetEditorReadOnly(E, true, true);
}

// Registers the boxes under the names by which a caller creates them, so the caller needs no
// knowledge of the concrete classes. It has to run before the first box is created.
void RegisterBaseDocumentEditBoxes() {
  RegisterClass<TvkoBaseDocumentCustomerEditBox, QWidget, QWidget>(vkoCustomerInvoiceBoxClass);
  RegisterClass<TvkoBaseDocumentSubCustomerEditBox, QWidget, QWidget>(vkoSubCustomerInvoiceBoxClass);
  RegisterSupplierInvoiceEditBox();
}

// The counterpart of the registration: every name registered there has to be taken back here, the
// supplier box through its own function.
void UnregisterBaseDocumentEditBoxes() {
  UnregisterClassFactory(vkoCustomerInvoiceBoxClass);
  UnregisterClassFactory(vkoSubCustomerInvoiceBoxClass);
  UnregisterSupplierInvoiceEditBox();
}

// Reads a field of the current record, not of the first one. A null, closed or empty dataset and
// an unknown field all give Null, so callers can pass a nested dataset without checking it.
Variant DocumentFieldValue(TDataSet* D, const char* Field) {
  TField* F = D && D->Active() && !D->IsEmpty() ? D->FindField(Field) : nullptr;
  return F ? F->Value() : Variant::Null();
}
