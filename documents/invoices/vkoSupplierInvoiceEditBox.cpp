/*
 * Shows an order book's supplier invoices and their lines in two grids, under a warning panel that
 * lists orders still lacking such an invoice. Bind attaches the grids to the invoice frame and its
 * nested item frame and hooks two fields, so that a changed payment or status adjusts the rest of
 * the record. The warning list is a filtered clone of the book's orders and is rebuilt by
 * UpdateWarningOrders after invoices are created or cancelled. Edits must pass ValidateInvoice
 * before the frame applies them. A small modal dialog at the end shows a supplier's pay schedule.
 */
#include "documents/invoices/vkoSupplierInvoiceEditBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include "clientdata/pulDataFrame.h"
#include "clientdata/pulFieldText.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "controls/pulDialogs.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "documents/invoices/vkoInvoiceGrids.h"
#include "documents/invoices/vkoInvoiceCalcDetail.h"
#include "documents/invoices/vkoSupplierInvoiceRules.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoBaseDocumentEditBoxIntf.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protDocuments.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcTextUtils.h"
#include "protocol/protOrderBookData.h"

namespace DocField = protDocuments::Field;
namespace BookField = protOrderBook::Field;

namespace {

using vko_invoice_grids::MoneyText;

using vko_invoice_grids::AddGrid;
using vko_invoice_grids::Cell;
using vko_invoice_grids::Col;
using vko_invoice_grids::GarFrame;
using vko_invoice_grids::InactiveStyle;

// A cell's text in the user's language (a multi-language cell's own language entry).
std::string CellText(const TgarGridDBDataController* C, int R, const char* Field) {
  // The dataset supplies only the field's definition; the value comes from the controller's record
  // R, so the text does not depend on where the cursor stands. A missing dataset or field gives an
  // empty text.
  TDataSet* D = C ? C->DataSet() : nullptr;
  TField* F = D ? D->FindField(Field) : nullptr;
  return F ? GetFieldValueTextIn(F, Cell(C, R, Field), VkcCurrentLanguage()) : std::string();
}

// The name of a reference record in a tourism lookup; the number where the lookup is not loaded.

// The columns of an invoice a user may change (while the invoice is editable).
const char* const EditableColumns[] = {BookField::SupplierJuridicalPersonId, BookField::SupplierBankAccountId, DocField::OrgId,      BookField::OrgJuridicalPersonId,
                                       DocField::DocumentStatus,            BookField::SupplierPaymentScheme, DocField::TransactionScheme, BookField::VerifiedWithSupplier,
                                       BookField::PaySent,                   DocField::PayAmount,             DocField::PayDate,    DocField::PayDocument};

}  // namespace

// ---- construction ----------------------------------------------------------------------------------------------

TvkoSupplierInvoiceEditBox::TvkoSupplierInvoiceEditBox(QWidget* Owner)
    : TvkoCustomBaseDocumentEditBox(Owner), FWarningSource(std::make_unique<TDataSource>()) {
  // The reissue and cancel actions come from the base class and only get captions for supplier
  // invoices here.
  setObjectName("vkoSupplierInvoiceEditBox");
  aReCreateInvoice->setText("Перевыставить счет поставщика");
  aReCreateAllInvoice->setText("Перевыставить все счета поставщиков");
  aReCreateInvoiceOnDate->setText("Перевыставить счет поставщику по курсу указанной даты ");
  aCancelCurrentInvoice->setText("Аннулировать счет поставщика");
  auto* L = new QVBoxLayout;
  L->setContentsMargins(0, 0, 0, 0);
  // A widget keeps the layout it already has and refuses a second one, so the old layout must be
  // deleted before setLayout. This has to happen before BuildPanel and BuildGrids, because both
  // add their widgets through layout().
  delete layout();
  setLayout(L);
  // The panel is built first and therefore stands above the grids. The grids must exist before the
  // end of the constructor, which looks up one of their columns to hide it.
  BuildPanel();
  BuildGrids();
  aCreateSupplierInvoice = new TpulAction(alDocument);
  aCreateSupplierInvoice->setObjectName("aCreateSupplierInvoice");
  // The action is hidden and disabled unless FCreatingByLink is set, which
  // CreateInvoiceOfWarningOrder does for the length of one call.
  aCreateSupplierInvoice->setText("aCreateSupplierInvoice");
  // Only the link of the panel runs it.
  aCreateSupplierInvoice->OnUpdate = [this](QObject*) {
    aCreateSupplierInvoice->setVisible(FCreatingByLink);
    aCreateSupplierInvoice->setEnabled(FCreatingByLink);
  };
  aSupplierPenaltyCondition = new TpulAction(alDocument);
  aSupplierPenaltyCondition->setObjectName("aSupplierPenaltyCondition");
  aSupplierPenaltyCondition->setText("Условия аннуляции");
  // Enabled only when the current invoice has a nested penalty dataset that is open and holds at
  // least one record. The dataset is looked up on each update, so the state follows the invoice
  // under the cursor.
  aSupplierPenaltyCondition->OnUpdate = [this](QObject*) {
    const bool Visible = dgSupplierInvoice->isVisible();
    TDataSet* Conditions = Invoice() && InvoiceOpen() && !InvoiceEmpty() ? GetNestedDataSet(*Invoice(), BookField::vko_SupplierPenaltyCondition) : nullptr;
    aSupplierPenaltyCondition->setVisible(Visible);
    aSupplierPenaltyCondition->setEnabled(Visible && Conditions && Conditions->Active() && !Conditions->IsEmpty());
  };
  aSupplierPenaltyCondition->OnExecute = [this](QObject*) { ShowPenaltyConditions(); };
  aSupplierPaySchedule = new TpulAction(alDocument);
  aSupplierPaySchedule->setObjectName("aSupplierPaySchedule");
  aSupplierPaySchedule->setText("График платежей поставщику");
  aSupplierPaySchedule->OnUpdate = [this](QObject*) {
    const bool Visible = dgSupplierInvoice->isVisible();
    const Variant Total = InvoiceValue(DocField::Total);
    aSupplierPaySchedule->setVisible(Visible);
    // An empty or negative total disables the schedule, while a total of exactly 0 keeps it
    // enabled.
    aSupplierPaySchedule->setEnabled(Visible && !InvoiceEmpty() && !VarIsEmptyValue(Total) && VarToCurrOrZero(Total) >= Currency());
  };
  aSupplierPaySchedule->OnExecute = [this](QObject*) { ShowPaySchedule(); };
  // Without the right to see posting schemes their column is not shown.
  if (!HasVkoReferenceBookPrivilege("asoTransactionSchemeView", 1))
    if (TgarGridColumn* C = gvVko_SupplierInvoice->DataController()->ColumnByFieldName(DocField::TransactionScheme)) C->Visible = false;
}

// The field and frame handlers capture this object and the frame may outlive it, so they are
// removed first. The warning grid then lets go of its source and the clone loses its filter
// callback before the members themselves are destroyed.
TvkoSupplierInvoiceEditBox::~TvkoSupplierInvoiceEditBox() {
  UnhookFields();
  gvWarningOrders->DataController()->SetDataSource(nullptr);
  TgarDataGridLevel::ReleaseDataFrames(this);
  dsWarningOrders.SetOnFilterRecord(nullptr);
}

// Builds the warning panel, hidden until UpdateWarningOrders decides to show it. Its last column
// has no field behind it: the text is the same in every row and serves as a link.
void TvkoSupplierInvoiceEditBox::BuildPanel() {
  WarningOrdersPanel = new QWidget(this);
  WarningOrdersPanel->setObjectName("WarningOrdersPanel");
  auto* P = new QVBoxLayout(WarningOrdersPanel);
  auto* Head = new QHBoxLayout;
  auto* Icon = new QLabel(WarningOrdersPanel);
  Icon->setObjectName("iWarning");
  Icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
  lWarningOrders = new QLabel("Для данных заказов не выставлены счета поставщика", WarningOrdersPanel);
  lWarningOrders->setObjectName("lWarningOrders");
  Head->addWidget(Icon);
  Head->addWidget(lWarningOrders, 1);
  P->addLayout(Head);
  gvWarningOrders = AddGrid(WarningOrdersPanel, "gWarningOrders", "gvWarningOrders", gWarningOrders);
  // The order number is shown together with the book's number, which is read from the book each
  // time a cell is drawn.
  Col(gvWarningOrders, DocField::OrderNumber, "№ заказа", 110)->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
    return FormatOrderNumber(BookValue(DocField::DocNumber), Cell(C, R, DocField::OrderNumber), Variant::Null());
  };
  TgarGridColumn* Order = Col(gvWarningOrders, BookField::Order, "Заказ", 420);
  Order->OnGetHint = [](const TgarGridDBDataController* C, int R) { return VarToStr(Cell(C, R, BookField::OrderHint)); };
  TgarGridColumn* Link = Col(gvWarningOrders, "", "", 160);
  // The column has no field to be named after, so it is named by hand. The click handler below
  // compares this very name, and the two must be changed together.
  Link->Name = "gvWarningOrdersLink";
  Link->OnGetUnboundValue = [](TgarGridDBDataController*, int) { return Variant(std::string("Сформировать счет")); };
  Link->OnGetDisplayText = [](const TgarGridDBDataController*, int) { return std::string("Сформировать счет"); };
  Link->OnGetContentStyle = [](const TgarGridDBDataController*, int, const TgarGridColumn*) -> const TgarContentStyle* {
    // The handler returns a pointer, so the style must outlive the call; a static object does.
    static const TgarContentStyle S{0xFF0000CCu, 0, false, false, true, false};
    return &S;
  };
  gvWarningOrders->viewport()->setCursor(Qt::PointingHandCursor);
  // The handler reads the grid's focused column and record and leaves the clicked index unused.
  // Clicks in the other columns do nothing here.
  connect(gvWarningOrders, &QAbstractItemView::clicked, this, [this](const QModelIndex& Index) {
    TgarGridColumn* C = gvWarningOrders->FocusedColumn();
    if (C && C->Name == "gvWarningOrdersLink") CreateInvoiceOfWarningOrder(gvWarningOrders->FocusedRecordIndex());
    (void)Index;
  });
  gWarningOrders->setMaximumHeight(130);
  P->addWidget(gWarningOrders);
  layout()->addWidget(WarningOrdersPanel);
  WarningOrdersPanel->setVisible(false);
}

// Creates both grids and their columns. Most text handlers read the record they are asked about
// through the controller, so a row is drawn correctly whichever invoice is current. The service
// text of the lower grid is the exception: its lines belong to the current invoice, whose order it
// names.
void TvkoSupplierInvoiceEditBox::BuildGrids() {
  auto* Split = new QSplitter(Qt::Vertical, this);
  Split->setObjectName("SupplierInvoiceSplitter");
  gvVko_SupplierInvoice = AddGrid(Split, "dgSupplierInvoice", "gvVko_SupplierInvoice", dgSupplierInvoice);
  gvVko_SupplierInvoiceItem = AddGrid(Split, "dgSupplierInvoiceItem", "gvVko_SupplierInvoiceItem", dgSupplierInvoiceItem);
  Split->addWidget(dgSupplierInvoice);
  Split->addWidget(dgSupplierInvoiceItem);
  layout()->addWidget(Split);
  TgarGridDBTableView* V = gvVko_SupplierInvoice;
  Col(V, DocField::DocNumber, "№ счета", 90);
  Col(V, DocField::DocDate, "Дата счета", 150)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return FormatVariantDateTimeText(Cell(C, R, DocField::DocDate), false);
  };
  TgarGridColumn* Order = Col(V, DocField::OrderNumber, "Заказ", 240);
  Order->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  // The column is bound to the order number, but its text is the order's caption, which
  // InvoiceCellText finds through several fallbacks.
  Order->OnGetDisplayText = [this](const TgarGridDBDataController*, int R) { return InvoiceCellText(R, BookField::Order); };
  Col(V, DocField::CurrencyId, "Валюта", 80)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return ReferenceNameOf("cdsCurrencyLookup", Cell(C, R, DocField::CurrencyId));
  };
  for (const auto& [Field, Caption] : {std::pair{DocField::Total, "К оплате"}, {DocField::PayAmount, "Оплачено"}})
    Col(V, Field, Caption, 130)->OnGetDisplayText = [F = Field](const TgarGridDBDataController* C, int R) {
      // The field name is copied into the handler because the handler runs long after the loop
      // variable is gone. The currency is left out of the text, as the invoice grid has a currency
      // column of its own.
      return MoneyText(Cell(C, R, F), Cell(C, R, DocField::CurrencyId), false);
    };
  Col(V, DocField::PayDate, "Дата оплаты", 150)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return FormatVariantDateTimeText(Cell(C, R, DocField::PayDate), false);
  };
  Col(V, DocField::PayDocument, "Документ оплаты", 150);
  TgarGridColumn* Status = Col(V, DocField::DocumentStatus, "Статус", 200);
  Status->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  Status->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return DocumentStatusCaption(VarToIntOrZero(Cell(C, R, DocField::DocumentStatus)));
  };
  FStatusProperties = new TgarImageComboBoxProperties(this);
  // The list holds the statuses a user could pick at all, and the filter below narrows it to what
  // OfferedStatuses answers for the current invoice. A status outside the list still shows its
  // caption, since the column's text handler does not depend on these items.
  for (int32_t S : {2, 3, 5, 6}) FStatusProperties->Items().push_back({Variant(S), DocumentStatusCaption(S), -1});
  FStatusProperties->OnDropDownFilter = [this](TgarImageComboBox*, const TgarImageComboBoxItem& Item, bool& Accept) {
    const std::vector<int32_t> Offered = OfferedStatuses();
    Accept = std::find(Offered.begin(), Offered.end(), VarToIntOrZero(Item.Value)) != Offered.end();
  };
  Status->Properties = FStatusProperties;
  TgarGridColumn* Verified = Col(V, BookField::VerifiedWithSupplier, "Сверено", 90);
  // An annulled invoice's mark is drawn blank.
  Verified->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    if (VarToIntOrZero(Cell(C, R, DocField::DocumentStatus)) == dsAnnulled) return std::string(" ");
    return std::string();
  };
  Col(V, BookField::PaySent, "Оплата отправлена", 150);
  // This column is hidden at the end of the constructor for users without the right to view
  // posting schemes.
  Col(V, DocField::TransactionScheme, "Схема проводки", 150)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return GetTransactionSchemeText(Cell(C, R, DocField::TransactionScheme));
  };
  Col(V, BookField::SupplierPaymentScheme, "Схема оплаты поставщику", 190)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return GetSupplierPaymentSchemeText(Cell(C, R, BookField::SupplierPaymentScheme));
  };
  Col(V, BookField::PaymentScheme, "Схема оплаты клиентом", 180)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return ClientPaymentSchemeText(Cell(C, R, BookField::PaymentScheme));
  };
  Col(V, BookField::SupplierOrderNumber, "№ заказа поставщика", 160);
  Col(V, BookField::SupplierInvoiceNumber, "№ счета поставщика", 160);
  // Contract and supplier are put together from several fields, so these columns are unbound and
  // named by hand. The short names are also the keys that InvoiceCellText compares, so a name
  // changed here must be changed there.
  for (const auto& [Name, Caption, Width] : {std::tuple{"Contract", "№ договора", 170}, {"Supplier", "Поставщик", 200}}) {
    TgarGridColumn* C = Col(V, "", Caption, Width);
    C->Name = std::string("gvVko_SupplierInvoice") + Name;
    // The unbound value and the shown text come from the same call, so what the grid holds for the
    // cell equals what the user reads.
    C->OnGetUnboundValue = [this, N = std::string(Name)](TgarGridDBDataController*, int R) { return Variant(InvoiceCellText(R, N)); };
    C->OnGetDisplayText = [this, N = std::string(Name)](const TgarGridDBDataController*, int R) { return InvoiceCellText(R, N); };
  }
  Col(V, BookField::SupplierJuridicalPersonId, "Юридическое лицо поставщика", 220)->OnGetDisplayText = [](const TgarGridDBDataController* C,
                                                                                                   int R) {
    return ReferenceNameOf("cdsJuridicalPersonLookup", Cell(C, R, BookField::SupplierJuridicalPersonId));
  };
  Col(V, BookField::SupplierBankAccountId, "Банковский счет поставщика", 210)->OnGetDisplayText = [this](const TgarGridDBDataController* C,
                                                                                                 int R) {
    // The lookup is fetched at drawing time, because the box is built before it is bound to a
    // book. Without one, BankAccountText is handed a null lookup.
    const std::shared_ptr<IvkoCDSLookup> L = CDSLookup();
    return BankAccountText(L ? L->GetBankAccountLookup() : nullptr, Cell(C, R, BookField::SupplierBankAccountId));
  };
  Col(V, DocField::OrgId, "Организация, заключ. договор", 220)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return ReferenceNameOf("cdsOrgLookup", Cell(C, R, DocField::OrgId));
  };
  Col(V, BookField::OrgJuridicalPersonId, "Юридическое лицо организации", 230)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return ReferenceNameOf("cdsJuridicalPersonLookup", Cell(C, R, BookField::OrgJuridicalPersonId));
  };
  Col(V, BookField::CreatorId, "Создатель", 150)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return ReferenceNameOf("cdsEmployeeLookup", Cell(C, R, BookField::CreatorId));
  };
  // Annulled invoices are listed only while asked for, and drawn inactive.
  V->DataController()->RecordFilter = [this](TgarGridDBDataController* C, int R) {
    // The answer depends on ShowAvoided as well as on the record, so a change of that switch needs
    // a Rebuild of the controller; SetShowAvoided does this.
    return ShowAvoided() || VarToIntOrZero(Cell(C, R, DocField::DocumentStatus)) != dsAnnulled;
  };
  // Runs over the columns that exist at this point, so it must stay after the last Col call for
  // this view. A column added later would not be drawn inactive for annulled invoices.
  for (int I = 0; I < V->DataController()->ColumnCount(); ++I)
    V->DataController()->Column(I)->OnGetContentStyle = [](const TgarGridDBDataController* C, int R,
                                                           const TgarGridColumn*) -> const TgarContentStyle* {
      return VarToIntOrZero(Cell(C, R, DocField::DocumentStatus)) == dsAnnulled ? &InactiveStyle() : nullptr;
    };

  TgarGridDBTableView* I = gvVko_SupplierInvoiceItem;
  // The position column is created hidden; the user sees the lines without their ordinal number.
  Col(I, DocField::NumberPosition, "Порядковый номер", 130)->Visible = false;
  TgarGridColumn* Service = Col(I, DocField::RoomPlacingName_multilanguage, "Услуга", 360);
  Service->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
    const std::string Placing = CellText(C, R, DocField::RoomPlacingName_multilanguage);
    // The order's description leads and the placing follows after a comma: "A" and "B" give "A,
    // B", while an empty placing gives just "A".
    const std::string Order = InvoiceLineDescription(InvoiceValue(DocField::OrderData), InvoiceValue(DocField::OrderNumber));
    return Placing.empty() ? Order : Order + ", " + Placing;
  };
  // Copies the handler so that a text cut off by the column width can be read whole in the hint.
  // It must follow the assignment above, or there would be nothing to copy.
  Service->OnGetHint = Service->OnGetDisplayText;
  Col(I, DocField::Quantity, "Количество", 100);
  for (const auto& [Field, Caption] : {std::pair{DocField::Initial, "Исходная стоимость"}, {DocField::Accrued, "Начислено"}})
    Col(I, Field, Caption, 150)->OnGetDisplayText = [F = Field](const TgarGridDBDataController* C, int R) {
      return MoneyText(Cell(C, R, F), Cell(C, R, DocField::CurrencyId), false);
    };
}

// ---- binding ---------------------------------------------------------------------------------------------------

void TvkoSupplierInvoiceEditBox::Bind(const std::shared_ptr<IInterface>& Book, TpulCustomDataFrame* InvoiceFrame) {
  // Handlers are taken off before the base class binds the new frame, while Invoice and
  // GetDataFrame still answer for the earlier one. After the base call the old fields could no
  // longer be reached from here.
  UnhookFields();
  TvkoCustomBaseDocumentEditBox::Bind(Book, InvoiceFrame);
  // The item frame is nested in the invoice frame, so the lower grid follows the current invoice.
  // With no invoice frame both levels are given null frames and the grids are detached.
  FItemFrame = InvoiceFrame ? GetNestedFrame(InvoiceFrame, DocField::vko_SupplierInvoiceItem) : nullptr;
  dgSupplierInvoice->Levels().front()->SetDataFrame(GarFrame(InvoiceFrame));
  dgSupplierInvoiceItem->Levels().front()->SetDataFrame(GarFrame(FItemFrame));
  if (InvoiceFrame)
    InvoiceFrame->AddChangeHandler(this, [this](TpulCustomDataFrame*) {
      // The handler is registered under this object, which is the key UnhookFields uses to remove
      // it. It does nothing while the invoice dataset is closed.
      if (InvoiceOpen()) ApplyEditable();
    });
  HookFields();
  // RefreshView comes last because it sets the editing state and repaints what the steps above
  // have attached.
  UpdateWarningOrders();
  RefreshView();
}

// Does nothing while the dataset is closed. RefreshView calls it again, so a dataset opened after
// Bind gets its handlers at the next refresh; repeating it merely assigns the same handlers anew.
void TvkoSupplierInvoiceEditBox::HookFields() {
  TDataSet* D = Invoice();
  if (!D || !D->Active()) return;
  if (TField* F = D->FindField(DocField::PayAmount)) F->OnChange = [this](TField*) { PayAmountChanged(); };
  if (TField* F = D->FindField(DocField::DocumentStatus)) F->OnChange = [this](TField*) { StatusChanged(); };
}

// The frame's handler is removed even when the dataset is closed, as that check comes after it.
// Only the two fields set by HookFields are cleared, so the two lists must be kept in step.
void TvkoSupplierInvoiceEditBox::UnhookFields() {
  if (TpulCustomDataFrame* F = GetDataFrame()) F->RemoveChangeHandler(this);
  TDataSet* D = Invoice();
  if (!D || !D->Active()) return;
  for (const char* Name : {DocField::PayAmount, DocField::DocumentStatus})
    if (TField* F = D->FindField(Name)) F->OnChange = nullptr;
}

// Switches editing for the view and for the columns named in EditableColumns. Other columns are
// not touched and stay read-only as Col made them, so a new editable column has to be added to
// that list.
void TvkoSupplierInvoiceEditBox::ApplyEditable() {
  const bool Editable = IsEditableInvoice();
  gvVko_SupplierInvoice->OptionsData.Editing = Editable;
  for (const char* Name : EditableColumns)
    if (TgarGridColumn* C = gvVko_SupplierInvoice->DataController()->ColumnByFieldName(Name)) C->Editing = Editable;
}

bool TvkoSupplierInvoiceEditBox::LocateInvoice(const Variant& Id) {
  // An open edit is finished before the cursor moves. If it cannot be applied, the cursor stays on
  // the edited invoice and the answer is false; a missing required field raises an exception
  // instead.
  if (!IsEditing()) return false;
  TDataSet* D = Invoice();
  return D && D->Active() && D->Locate(DocField::Id, Id, 0);
}

// Despite its name, true means that no edit is left open: either none was under way, or the
// pending one was validated and applied. False means that Apply refused, and ValidateInvoice
// throws when a required field is Null.
bool TvkoSupplierInvoiceEditBox::IsEditing() {
  TpulCustomDataFrame* F = GetDataFrame();
  if (!F || !F->IsEditing()) return true;
  ValidateInvoice();
  return F->Apply();
}

void TvkoSupplierInvoiceEditBox::RefreshView() {
  HookFields();
  ApplyEditable();
  // Repainting is asked for explicitly because several texts depend on lookups, the book or the
  // current invoice, which can change without a change in the grid's own records.
  gvVko_SupplierInvoice->viewport()->update();
  gvVko_SupplierInvoiceItem->viewport()->update();
}

TDataSet* TvkoSupplierInvoiceEditBox::Items() const { return FItemFrame ? FItemFrame->GetDataSet() : nullptr; }

// ---- the orders without a supplier invoice ---------------------------------------------------------------------

void TvkoSupplierInvoiceEditBox::UpdateWarningOrders() {
  // Rebuilds the warning list from scratch. Call it after anything that may change which orders
  // need a supplier invoice, as the list is set up for one moment and its inputs are partly
  // captured by value.
  auto Access = FrameAccess();
  TpulCustomDataFrame* All = Access ? Access->GetAllOrderDataFrame() : nullptr;
  TDataSet* Orders = All ? All->GetDataSet() : nullptr;
  // The grid is detached and the filter dropped before the clone is closed, so neither works on a
  // dataset that is being taken apart.
  gvWarningOrders->DataController()->SetDataSource(nullptr);
  dsWarningOrders.SetOnFilterRecord(nullptr);
  dsWarningOrders.Close();
  if (!Orders || !Orders->Active()) {
    WarningOrdersPanel->setVisible(false);
    return;
  }
  // The clone shares the orders' records but has its own cursor and filter, so filtering here does
  // not disturb the list of orders the user works in.
  dsWarningOrders.CloneCursor(Orders, true);
  auto Common = std::dynamic_pointer_cast<IvkoOrderBookCommonData>(FBook.lock());
  // The status test is made once and captured by value. After a change of the book's status the
  // filter keeps the old answer until this method runs again.
  const bool Beyond = Common && Common->IsStatusBeyondFirst();
  dsWarningOrders.SetOnFilterRecord([Beyond](TDataSet* D, bool& Accept) {
    // A field the orders do not have counts as false here and as Null in the helper below, so the
    // rule can be asked for any order record.
    auto Flag = [D](const char* F) {
      TField* Fld = D->FindField(F);
      return Fld && VarToBoolOrFalse(Fld->Value());
    };
    auto Value = [D](const char* F) {
      TField* Fld = D->FindField(F);
      return Fld ? Fld->Value() : Variant::Null();
    };
    // The values are passed by position: invoice status, tour point, service type, then the sent,
    // confirmation needed and confirmed flags. Swapping two flags would still compile and change
    // which orders are listed.
    Accept = OrderNeedsSupplierInvoice({Value(BookField::SupplierInvoiceStatus), Value(BookField::TourPointId), Value(DocField::ServiceTypeId), Flag(BookField::SentToSupplier),
                                        Flag(BookField::IsNeedConfirmed), Flag(BookField::IsConfirmed)},
                                       Beyond);
  });
  dsWarningOrders.SetFiltered(true);
  FWarningSource->SetDataSet(&dsWarningOrders);
  gvWarningOrders->DataController()->SetDataSource(FWarningSource.get());
  // The emptiness is tested after the filter is on, so it tells whether some order needs an
  // invoice and not whether the book has orders. The book's status has a say too.
  WarningOrdersPanel->setVisible(WarningOrdersPanelShown(BookValue(BookField::Status), !dsWarningOrders.IsEmpty()));
}

int TvkoSupplierInvoiceEditBox::WarningOrderCount() { return dsWarningOrders.Active() ? dsWarningOrders.RecordCount() : 0; }

void TvkoSupplierInvoiceEditBox::CreateInvoiceOfWarningOrder(int RecordIndex) {
  const Variant Number = Cell(gvWarningOrders->DataController(), RecordIndex, DocField::OrderNumber);
  // A click without a usable record gives an empty number and ends here.
  if (VarIsEmptyValue(Number)) return;
  // The flag is raised first and Update then runs OnUpdate, which enables the action; the enabled
  // state is what allows the creation. Once the flag is lowered, the second Update hides the
  // action again.
  FCreatingByLink = true;
  aCreateSupplierInvoice->Update();
  if (aCreateSupplierInvoice->isEnabled()) CreateSupplierInvoices({Number.AsInteger()});
  FCreatingByLink = false;
  aCreateSupplierInvoice->Update();
}

void TvkoSupplierInvoiceEditBox::CreateSupplierInvoices(const std::vector<int32_t>& OrderNumbers) {
  // The commands object does the creating. The warning list is rebuilt afterwards, so an order
  // that has received its invoice leaves it.
  if (auto Commands = InvoiceCommands()) Commands->StoreInvoiceForOrders(9, OrderNumbers);
  UpdateWarningOrders();
}

// ---- the rules of the base -------------------------------------------------------------------------------------

void TvkoSupplierInvoiceEditBox::SetShowAvoided(const Variant& OrderBookId, bool Show, bool NoLoad) {
  TvkoCustomBaseDocumentEditBox::SetShowAvoided(OrderBookId, Show, NoLoad);
  // The row filter asks ShowAvoided, so the rows are chosen anew after the base class has taken
  // over the switch.
  gvVko_SupplierInvoice->DataController()->Rebuild();
}

void TvkoSupplierInvoiceEditBox::LoadAvoidedInvoices(const Variant& OrderBookId) {
  // The annulled supplier invoices are read beside the book's own and appended to its frame,
  // without changes to save.
  const std::shared_ptr<IAppServer> Connection = BookConnection();
  // Without a connection or an open client dataset nothing is loaded and the list stays as it is.
  auto* Target = dynamic_cast<TpulCustomClientDataSet*>(Invoice());
  if (!Connection || !Target || !Target->Active()) return;
  TgarClientDataSet Avoided;
  OpenReferenceProvider(Avoided, protDocuments::vko_SupplierInvoce_OrderBook_Load.Name, Connection, [&](TParams& P) {
    P.CreateParam(ftInteger, DocField::OrderBookId, ptInput).SetValue(OrderBookId);
    P.CreateParam(ftInteger, DocField::DocumentStatusLoadMode, ptInput).SetValue(Variant(1));
  });
  // The previous logging state is remembered and restored, not simply switched on, since the
  // dataset may have been used without a change log.
  const bool Logging = Target->LogChanges();
  Target->SetLogChanges(false);
  // Locate and Append move the cursor of the dataset the user sees, so the position is kept and
  // the controls are held still until the loading is over.
  const TBookmark Mark = Target->GetBookmark();
  Target->DisableControls();
  try {
    for (Avoided.First(); !Avoided.Eof(); Avoided.Next()) {
      // An invoice whose number is already in the list is skipped, so loading a second time adds
      // no duplicates. It also leaves the book's own copy of the record unchanged.
      if (Target->Locate(DocField::DocNumber, Avoided.FieldByName(DocField::DocNumber)->Value(), 0)) continue;
      Target->Append();
      for (int I = 0; I < Avoided.Fields().Count(); ++I) {
        TField* From = Avoided.Fields()[I];
        if (From->FieldName() == DocField::Id) continue;
        // Only fields that both datasets have are copied, and nested datasets are left out, so the
        // appended invoices come without their lines. The key is skipped above because it is
        // written separately.
        if (TField* To = Target->FindField(From->FieldName()); To && To->DataType() != ftDataSet) To->SetValue(From->Value());
      }
      // The provider's key stands in for the record's own, which the book does not know.
      Target->FieldByName(DocField::Id)->SetValue(Variant(-Avoided.FieldByName(DocField::Id)->AsInteger()));
      Target->Post();
    }
  } catch (...) {
    // A half-filled record is cancelled before logging is restored, so it never enters the change
    // log. DisableControls must be matched on this path too, or the grids would stay frozen; the
    // exception then goes on to the caller.
    if (Target->State() != dsBrowse) Target->Cancel();
    Target->SetLogChanges(Logging);
    Target->EnableControls();
    throw;
  }
  Target->SetLogChanges(Logging);
  // The bookmark is checked before use, as it may not point to a record, for instance when the
  // list was empty at the start.
  if (Target->BookmarkValid(Mark)) Target->GotoBookmark(Mark);
  Target->EnableControls();
  gvVko_SupplierInvoice->DataController()->Rebuild();
}

bool TvkoSupplierInvoiceEditBox::CanShowCalcDetail() {
  auto C = InvoiceCommands();
  // Also the common condition for cancelling and reissuing: a supplier invoice has to be the
  // selected one.
  return C && C->IsSupplierInvoiceSelected();
}

bool TvkoSupplierInvoiceEditBox::IsEditableInvoice() { return HasVkoReferenceBookPrivilege("asoSupplierInvoiceEdit", 1); }

bool TvkoSupplierInvoiceEditBox::CanCancelInvoice() {
  // The cheap conditions come first. The last one looks at the customer's invoice for the same
  // order: its status must pass FixedStatusRightPass before the supplier's invoice may be
  // cancelled.
  if (!TvkoCustomBaseDocumentEditBox::CanCancelInvoice() || !CanShowCalcDetail()) return false;
  auto Access = FrameAccess();
  TpulCustomDataFrame* Customer = Access ? Access->GetBaseDocumentDataFrame() : nullptr;
  return FixedStatusRightPass(
      CustomerInvoiceStatusOfOrder(dynamic_cast<TpulCustomClientDataSet*>(Customer ? Customer->GetDataSet() : nullptr), InvoiceValue(DocField::OrderNumber)));
}

std::string TvkoSupplierInvoiceEditBox::BuildCancelQuestion(const std::vector<int32_t>& Ids) {
  Variant Number;
  // The question names the last invoice of the list: for Ids 11 and 14 it is the number of 14. If
  // there are no Ids or the invoice is not found, the question is built with an empty number.
  if (!Ids.empty()) {
    if (VarToIntOrZero(InvoiceValue(DocField::Id)) == Ids.back()) {
      Number = InvoiceValue(DocField::DocNumber);
    } else if (auto* Source = dynamic_cast<TpulCustomClientDataSet*>(Invoice())) {
      // Another invoice than the current one is looked up through a clone, so the user's row does
      // not change while the question is asked.
      TvkoClone Walk(*Source);
      if (Walk->Locate(DocField::Id, Variant(Ids.back()), 0)) Number = Walk->FieldByName(DocField::DocNumber)->Value();
    }
  }
  return BuildCancelSupplierInvoiceQuestion(VarIsEmptyValue(Number) ? std::string() : VarToStr(Number));
}

void TvkoSupplierInvoiceEditBox::CancelInvoices(const std::vector<int32_t>& Ids) {
  // After the base class has cancelled, the order may need a supplier invoice again and its
  // summary has changed, so both are refreshed.
  TvkoCustomBaseDocumentEditBox::CancelInvoices(Ids);
  RefreshOrderSummary();
  UpdateWarningOrders();
}

bool TvkoSupplierInvoiceEditBox::CanReissueInvoice() { return TvkoCustomBaseDocumentEditBox::CanReissueInvoice() && CanShowCalcDetail(); }
bool TvkoSupplierInvoiceEditBox::CanReissueInvoiceOnDate() {
  return TvkoCustomBaseDocumentEditBox::CanReissueInvoiceOnDate() && CanShowCalcDetail();
}

void TvkoSupplierInvoiceEditBox::ReissueInvoice() {
  // The current invoice alone is reissued, as a selection of one Id. With an empty Id or no
  // commands object the call does nothing.
  const Variant Id = InvoiceValue(DocField::Id);
  if (auto Commands = InvoiceCommands(); Commands && !VarIsEmptyValue(Id)) Commands->StoreInvoiceOnSelection(GetReissueMode(), {Id.AsInteger()});
}

void TvkoSupplierInvoiceEditBox::ReissueInvoiceOnDate() {
  const Variant Id = InvoiceValue(DocField::Id);
  if (auto Commands = InvoiceCommands(); Commands && !VarIsEmptyValue(Id))
    Commands->StoreInvoiceOnSelection(GetReissueOnDateMode(), {Id.AsInteger()});
}

void TvkoSupplierInvoiceEditBox::ShowCalcDetail() {
  if (InvoiceEmpty()) return;
  // An unsaved invoice is turned away with a message, because the details are asked for by the
  // invoice's key.
  if (VarToIntOrZero(InvoiceValue(DocField::DocumentStatus)) == dsNotSaved) {
    ShowWarning("Просмотр деталей стоимости возможен только после сохранения заявки.");
    return;
  }
  // The kind of order follows from the five order keys of the invoice. It also decides which of
  // those fields holds the key passed on below; a kind without a key field passes Null.
  const int32_t Type = SupplierOrderType(InvoiceValue(DocField::AbodeOrderId), InvoiceValue(DocField::TranspOrderId), InvoiceValue(DocField::TransferOrderId),
                                         InvoiceValue(DocField::ServiceOrderId), InvoiceValue(DocField::CustomOrderId));
  const char* Key = SupplierOrderKeyField(Type);
  // SupplierInvoiceId is preferred where it is filled, otherwise the record's own Id is used.
  const Variant Id = VarIsEmptyValue(InvoiceValue(DocField::SupplierInvoiceId)) ? InvoiceValue(DocField::Id) : InvoiceValue(DocField::SupplierInvoiceId);
  CalcDetailLinkBox()->ShowCalcDetails(3, Id, VarToStr(InvoiceValue(DocField::DocNumber)), Key ? InvoiceValue(Key) : Variant::Null(),
                                       Variant(Type), CDSLookup());
}

// ---- the editing rules -----------------------------------------------------------------------------------------

std::vector<int32_t> TvkoSupplierInvoiceEditBox::OfferedStatuses() { return SupplierOfferedStatuses(InvoiceValue(DocField::PayAmount)); }

void TvkoSupplierInvoiceEditBox::PayAmountChanged() {
  TDataSet* D = Invoice();
  // The rule applies only to a record being edited or inserted, not to values changing for other
  // reasons. FInRule keeps it from running again through the fields it sets itself.
  if (FInRule || !D || (D->State() != dsEdit && D->State() != dsInsert)) return;
  // A payment entered on an annulled invoice must not bring it back to life through a new status.
  if (VarToIntOrZero(InvoiceValue(DocField::DocumentStatus)) == dsAnnulled) return;
  FInRule = true;
  // The payment, the total and the present status are read together before anything is written, so
  // the decision rests on the state as the user left it.
  const TvkoSupplierPayment P =
      SupplierStatusAfterPayAmount(D->FieldByName(DocField::PayAmount)->Value(), D->FieldByName(DocField::Total)->Value(),
                                   VarToIntOrZero(D->FieldByName(DocField::DocumentStatus)->Value()));
  D->FieldByName(DocField::DocumentStatus)->SetValue(Variant(P.Status));
  // Needed here because StatusChanged returns at once while FInRule is set, so it cannot clear the
  // mark for a status that this rule has written.
  if (P.ClearPaySent)
    if (TField* F = D->FindField(BookField::PaySent)) F->SetValue(Variant(false));
  FInRule = false;
}

void TvkoSupplierInvoiceEditBox::StatusChanged() {
  TDataSet* D = Invoice();
  // Handles a status picked by the user. A status written by PayAmountChanged is passed over, as
  // that method deals with the mark itself.
  if (FInRule || !D || (D->State() != dsEdit && D->State() != dsInsert)) return;
  // A paid invoice's payment is no longer on its way.
  if (VarToIntOrZero(D->FieldByName(DocField::DocumentStatus)->Value()) == dsPaid)
    if (TField* F = D->FindField(BookField::PaySent)) F->SetValue(Variant(false));
}

void TvkoSupplierInvoiceEditBox::ValidateInvoice() {
  TDataSet* D = Invoice();
  if (!D || !D->Active() || D->IsEmpty()) return;
  // The posting scheme is always demanded. The legal persons and the organisation are left out
  // while the book is making invoices, because then the record may still be incomplete; without a
  // helper object the full list applies.
  std::vector<const char*> Required = {DocField::TransactionScheme};
  auto Maker = std::dynamic_pointer_cast<IvkoMakeInvoiceHelper>(FBook.lock());
  if (!Maker || !Maker->IsMakingInvoice()) Required.insert(Required.end(), {BookField::SupplierJuridicalPersonId, DocField::OrgId, BookField::OrgJuridicalPersonId});
  for (const char* Name : Required)
    if (TField* F = D->FindField(Name); F && F->IsNull()) {
      // The message names the field as the user sees it, by its column's caption, and falls back
      // to the field name where the grid has no such column.
      const std::string Caption = [&] {
        TgarGridColumn* C = gvVko_SupplierInvoice->DataController()->ColumnByFieldName(Name);
        return C ? C->Caption : std::string(Name);
      }();
      throw Exception("Поле \"" + Caption + "\" должно быть заполнено");
    }
}

bool TvkoSupplierInvoiceEditBox::SetVerifiedWithSupplier(bool Value) {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* D = Invoice();
  // Nothing is asked or changed without a current invoice or the right to edit supplier invoices.
  if (!Frame || !D || InvoiceEmpty() || !IsEditableInvoice()) return false;
  const Variant ThisId = InvoiceValue(DocField::Id);
  // Every invoice of the order is found before any of them changes.
  const TvkoSameOrderInvoices Same = FindSameOrderInvoices(*D, ThisId);
  // When other invoices belong to the same order, the user is asked first, since the mark will be
  // set on them as well. Declining leaves every record as it was.
  if (!Same.Field.empty()) {
    std::string Question = "Признак будет установлен у всех счетов заказа № %s. Продолжить ?";
    // The two characters "%s" are replaced by the order's number. The invoice's own book number is
    // preferred, and the bound book's number is used where that is Null.
    Question.replace(Question.find("%s"), 2, FormatOrderNumber(InvoiceValue(DocField::OrderBookNumber).IsNull() ? BookValue(DocField::DocNumber)
                                                                                                       : InvoiceValue(DocField::OrderBookNumber),
                                                               InvoiceValue(DocField::OrderNumber), Variant::Null()));
    if (!ConfirmWarning(Question, -1, -1, mbCancel)) return false;
  }
  // An edit already under way is continued; otherwise one is opened, and a refusal ends the method
  // before the first write.
  if (!Frame->IsEditing() && !Frame->Edit()) return false;
  D->FieldByName(BookField::VerifiedWithSupplier)->SetValue(Variant(Value));
  // The order itself carries the mark where its frame keeps one.
  if (auto Access = FrameAccess()) {
    // The order's kind selects both the frame that holds the order and the invoice field with its
    // key. An unknown kind leaves Orders null and the step is skipped.
    const int32_t Type = SupplierOrderType(InvoiceValue(DocField::AbodeOrderId), InvoiceValue(DocField::TranspOrderId), InvoiceValue(DocField::TransferOrderId),
                                           InvoiceValue(DocField::ServiceOrderId), InvoiceValue(DocField::CustomOrderId));
    TpulCustomDataFrame* Orders = nullptr;
    switch (Type) {
      case 101: Orders = Access->GetAbodeOrderDataFrame(); break;
      case 102: Orders = Access->GetTranspOrderDataFrame(); break;
      case 103: Orders = Access->GetTransferOrderDataFrame(); break;
      case 104: Orders = Access->GetServiceOrderDataFrame(); break;
      case 105: Orders = Access->GetCustomOrderDataFrame(); break;
      default: break;
    }
    TDataSet* O = Orders ? Orders->GetDataSet() : nullptr;
    const char* Key = SupplierOrderKeyField(Type);
    if (O && O->Active() && O->FindField(BookField::VerifiedWithSupplier) && Key) {
      const TBookmark Mark = O->GetBookmark();
      // The order is found by its key first and edited only if found. Its cursor is put back
      // afterwards, so the user's place in the order list is kept.
      if (O->Locate(DocField::Id, InvoiceValue(Key), 0) && (Orders->IsEditing() || Orders->Edit())) {
        O->FieldByName(BookField::VerifiedWithSupplier)->SetValue(Variant(Value));
        Orders->Apply();
      }
      if (O->BookmarkValid(Mark)) O->GotoBookmark(Mark);
    }
  }
  ValidateInvoice();
  if (!Frame->Apply()) return false;
  // With no other invoices of the order the work is done, and the cursor need not move.
  if (Same.Ids.empty()) return true;
  const TBookmark Mark = D->GetBookmark();
  for (const Variant& Id : Same.Ids) {
    // The selected invoice is already applied here. The others are changed one at a time, each
    // applied before the next Locate, and the first that cannot be found, edited or applied ends
    // the loop. The return value speaks for the selected invoice.
    if (!D->Locate(DocField::Id, Id, 0) || !Frame->Edit()) break;
    D->FieldByName(BookField::VerifiedWithSupplier)->SetValue(Variant(Value));
    if (!Frame->Apply()) break;
  }
  if (D->BookmarkValid(Mark)) D->GotoBookmark(Mark);
  return true;
}

// ---- texts and dialogs -----------------------------------------------------------------------------------------

std::string TvkoSupplierInvoiceEditBox::InvoiceCellText(int R, const std::string& Column) const {
  // Finds texts that no single field holds. Column is a key agreed with BuildGrids or the order
  // field's name; an unknown key gives an empty text.
  const TgarGridDBDataController* C = gvVko_SupplierInvoice->DataController();
  if (Column == "Contract") return SupplierContractText(Cell(C, R, BookField::ContractNumber), Cell(C, R, BookField::ContractDate), Cell(C, R, BookField::OnceOnlySupplierCard));
  if (Column == "Supplier") {
    // The supplier is a partner where SupplierId is filled; otherwise the name is taken from the
    // hotel lookup.
    const Variant Partner = Cell(C, R, BookField::SupplierId);
    return VarIsEmptyValue(Partner) ? ReferenceNameOf("cdsHotelLookup", Cell(C, R, BookField::HotelSupplierId)) : ReferenceNameOf("cdsPartnerLookup", Partner);
  }
  if (Column == BookField::Order) {
    // The caption is sought in three steps: the invoice's own order data, the book's list of
    // orders by order number, and last a description made from the number alone.
    const Variant Data = Cell(C, R, DocField::OrderData);
    if (!VarIsEmptyValue(Data)) return VarToStr(Data);
    // The order's caption as the book's list of orders gives it.
    const Variant Number = Cell(C, R, DocField::OrderNumber);
    // FrameAccess is not a const method, hence the cast; it is used here only to read.
    auto Access = const_cast<TvkoSupplierInvoiceEditBox*>(this)->FrameAccess();
    TpulCustomDataFrame* All = Access ? Access->GetAllOrderDataFrame() : nullptr;
    if (auto* Orders = dynamic_cast<TpulCustomClientDataSet*>(All ? All->GetDataSet() : nullptr); Orders && Orders->Active()) {
      // This runs while cells are drawn, so the search uses a clone: moving the real cursor of the
      // orders would shift the user's selection with each repaint.
      TvkoClone Walk(*Orders);
      if (Walk->Locate(DocField::OrderNumber, Number, 0)) return VarToStr(Walk->FieldByName(BookField::Order)->Value());
    }
    return InvoiceLineDescription(Variant::Null(), Number);
  }
  return {};
}

void TvkoSupplierInvoiceEditBox::ShowPenaltyConditions() {
  if (InvoiceEmpty()) return;
  // The invoice's lines are passed along with its key, so the conditions can be shown against
  // them.
  ShowSupplierPenaltyConditions(BookConnection(), InvoiceValue(DocField::Id), BookValue(DocField::DocNumber), VarToStr(InvoiceValue(DocField::DocNumber)), Items());
}

void TvkoSupplierInvoiceEditBox::ShowPaySchedule() {
  if (InvoiceEmpty()) return;
  ShowSupplierPaySchedule(BookConnection(), InvoiceValue(DocField::Id), InvoiceValue(DocField::DocNumber), InvoiceValue(DocField::CurrencyId));
}

// ---- the supplier's pay schedule -------------------------------------------------------------------------------

TvkoSupplierPayScheduleDialog::TvkoSupplierPayScheduleDialog(QWidget* Owner)
    : TvkcApplicationSizeableDialog(Owner), FSource(std::make_unique<TDataSource>()) {
  setObjectName("vkoSupplierPayScheduleDialog");
  setWindowTitle("График платежей поставщику");
  resize(560, 360);
  // The schedule is only read, so the OK button is hidden and the remaining one closes the window.
  bOK->setVisible(false);
  bCancel->setText("Закрыть");
  auto* L = new QVBoxLayout(ClientArea());
  gvSupplierPaySchedule = AddGrid(ClientArea(), "gSupplierPaySchedule", "gvSupplierPaySchedule", gSupplierPaySchedule);
  L->addWidget(gSupplierPaySchedule);
  TgarGridColumn* Date = Col(gvSupplierPaySchedule, DocField::PaymentDate, "Дата платежа", 170);
  // The payments are listed by date, whatever order the provider returns them in.
  Date->SortOrder = soAscending;
  Date->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) { return FormatVariantDateTimeText(Cell(C, R, DocField::PaymentDate), false); };
  Col(gvSupplierPaySchedule, DocField::PaymentPercent, "Процент оплаты", 140)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    const Variant V = Cell(C, R, DocField::PaymentPercent);
    // An empty percent stays blank, while 30 is shown as "30 %".
    return VarIsEmptyValue(V) ? std::string() : FloatToStr(V.AsDouble()) + " %";
  };
  Col(gvSupplierPaySchedule, DocField::Amount, "Необходимо оплатить", 190)->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
    // The amounts are shown in the invoice's currency. FCurrencyId is read when a cell is drawn,
    // so it may be filled by Setup after the columns are built.
    return MoneyText(Cell(C, R, DocField::Amount), FCurrencyId, true);
  };
}

// The grid lets go of the source before the source and the dataset are destroyed with the dialog.
TvkoSupplierPayScheduleDialog::~TvkoSupplierPayScheduleDialog() { gvSupplierPaySchedule->DataController()->SetDataSource(nullptr); }

void TvkoSupplierPayScheduleDialog::Setup(const std::shared_ptr<IAppServer>& Connection, const Variant& SupplierInvoiceId,
                                          const Variant& DocNumber, const Variant& CurrencyId) {
  // The currency is stored before the grid gets its data, so the first drawing already has it.
  FCurrencyId = CurrencyId;
  setWindowTitle(QString::fromStdString("График платежей поставщику №" + VarToStr(DocNumber)));
  // The rows are read completely before the source is attached. A failure leaves this method as an
  // exception, which ShowSupplierPaySchedule catches.
  OpenReferenceProvider(dsSchedule, protDocuments::vko_SupplierPaySchedule_GetDetail.Name, Connection,
                        [&](TParams& P) { P.CreateParam(ftInteger, DocField::SupplierInvoice, ptInput).SetValue(SupplierInvoiceId); });
  FSource->SetDataSet(&dsSchedule);
  gvSupplierPaySchedule->DataController()->SetDataSource(FSource.get());
}

void ShowSupplierPaySchedule(const std::shared_ptr<IAppServer>& Connection, const Variant& SupplierInvoiceId, const Variant& DocNumber,
                             const Variant& CurrencyId) {
  TvkoSupplierPayScheduleDialog Dialog;
  // Only the loading is guarded: when it fails, the user gets the reason and no empty window is
  // opened.
  try {
    Dialog.Setup(Connection, SupplierInvoiceId, DocNumber, CurrencyId);
  } catch (const std::exception& E) {
    ShowError(std::string("Не удалось получить график платежей поставщику.\n") + E.what());
    return;
  }
  Dialog.ShowModal();
}

// Registers the box under its class name so that it can be created by that name. The function
// below takes back the same name, so the two must go on using one constant.
void RegisterSupplierInvoiceEditBox() { RegisterClass<TvkoSupplierInvoiceEditBox, QWidget, QWidget>(vkoSupplierInvoiceBoxClass); }
void UnregisterSupplierInvoiceEditBox() { UnregisterClassFactory(vkoSupplierInvoiceBoxClass); }
