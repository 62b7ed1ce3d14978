/*
 * Lists the invoices an agency issues to its sub-agencies, and lets the user change their status
 * and remarks, open the order book or print. The constructor builds in a fixed order: provider
 * parameters, detail frames, grid columns, level views, parameter page, actions. Before each
 * opening SetViewParams writes the session's agency and employee into the parameters. The cells of
 * the line levels draw on two caches, one of amounts still open and one of line descriptions, each
 * filled for the whole data set on first use and dropped when the data is opened or refreshed.
 */
#include "documents/register/zepSubagencyInvoiceView.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <string_view>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "documents/invoices/vkoBaseDocumentEditBox.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "documents/invoices/vkoInvoiceGrids.h"
#include "documents/register/vkoBaseDocumentView.h"
#include "framework/desktop/bifExctvFrame.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garEdFrame.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "protocol/protDocuments.h"
#include "protocol/protVkcCommon.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcPartnerContractLoadDm.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/common/vkoEnvironment.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;
namespace DocField = protDocuments::Field;
namespace LookupField = protVkcCommon::Field;

namespace {

using vko_invoice_grids::Cell;
using vko_invoice_grids::MoneyText;

// The agency of the session (Null for an employee of the operator).
Variant EnvironmentAgency() {
  // The shared pointer is held in a local, so the environment stays alive while it is asked.
  std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment();
  return Env ? Env->GetTouragencyId() : Variant::Null();
}

// An empty value becomes 0, so in the comparisons and cache keys below a missing id and an id of 0
// are the same.
int32_t IntOf(const Variant& V) { return VarToIntOrZero(V); }

}  // namespace

TzepSubagencyInvoiceViewFrame::TzepSubagencyInvoiceViewFrame(QWidget* Owner) : TgarClientParamViewFrame(Owner) {
  setObjectName("zepSubagencyInvoiceViewFrame");
  resize(1100, 640);
  TgarFrameClientDataset* D = DataSet();
  D->SetProviderName(protDocuments::vko_SubCustomerInvoice_View.Name);
  D->SetAutoAssignKeyValue(false);
  // The provider's parameters in their declared order.
  vko_invoice_grids::CreateViewParams(
      D->Params(), {{DocField::Id, ftInteger},           {DocField::DocNumbers, ftString},   {DocField::OrderBookDocNumbers, ftString}, {DocField::DocDateBegin, ftDateTime},
                    {DocField::DocDateEnd, ftDateTime},  {DocField::DirectionId, ftInteger}, {DocField::TouragencyId, ftInteger},       {DocField::SubagencyId, ftInteger},
                    {DocField::DocumentStatus, ftInteger}, {DocField::Comment, ftString},    {DocField::IncludeAvoided, ftBoolean},     {DocField::DocType, ftInteger},
                    {DocField::EmployeeId, ftInteger},   {DocField::Language, ftString},     {DocField::RowCount, ftInteger}});
  // The row count, the document type and the language have no editor on the parameter page built
  // below, so they get their values here. IncludeAvoided starts switched off and has a check box
  // there.
  D->Params().ParamByName(DocField::RowCount).SetValue(Variant(100));
  D->Params().ParamByName(DocField::IncludeAvoided).SetValue(Variant(false));
  D->Params().ParamByName(DocField::DocType).SetValue(Variant(401));
  D->Params().ParamByName(DocField::Language).SetValue(Variant(std::string("RU")));
  D->Params().ParamByName(DocField::TouragencyId).SetValue(EnvironmentAgency());
  DataFrame->SetCaption("Счета субагентствам");
  D->BeforeOpen = [this](TDataSet*) { SetViewParams(); };
  // The caches were worked out from rows that have now been replaced. SetupLevels is tried again
  // because the level views may not have existed at construction; once it has succeeded it returns
  // at once.
  D->AfterOpen = [this](TDataSet*) {
    FOpenAmountsRead = FDescriptionsRead = false;
    SetupLevels();
  };
  // A refresh replaces rows without a new opening, so the caches are dropped here as well. The
  // columns stay as they are.
  D->AfterRefresh = [this](TDataSet*) { FOpenAmountsRead = FDescriptionsRead = false; };
  // The frames nest as the data does: an invoice has line groups, a group has its detail lines,
  // and both have a further breakdown. A parent is made before its details, because its pointer is
  // passed to them.
  dfBaseDocumentItemGroup =
      vko_invoice_grids::AddDetailFrame(DataFrame.get(), "dfBaseDocumentItemGroup", DocField::vko_BaseDocumentItemGroup, "Строки счета");
  dfBaseDocumentItemExtGroup =
      vko_invoice_grids::AddDetailFrame(dfBaseDocumentItemGroup, "dfBaseDocumentItemExtGroup", DocField::vko_BaseDocumentItemExtGroup, "В том числе");
  dfBaseDocumentItem =
      vko_invoice_grids::AddDetailFrame(dfBaseDocumentItemGroup, "dfBaseDocumentItem", DocField::vko_BaseDocumentItem, "Детализация по услугам");
  dfBaseDocumentItemExt =
      vko_invoice_grids::AddDetailFrame(dfBaseDocumentItem, "dfBaseDocumentItemExt", DocField::vko_BaseDocumentItemExt, "В том числе");
  // The line frames can only be viewed, which confines editing to the invoice row itself.
  for (TgarChildClientDataFrame* F : {dfBaseDocumentItemGroup, dfBaseDocumentItemExtGroup, dfBaseDocumentItem, dfBaseDocumentItemExt})
    F->SetAllowedActions(ActionBit(TpulDataFrameAction::daView));

  // The main grid: grouped by the sub-agency; only the status and the remarks change.
  struct TColumn {
    const char* Field;
    const char* Caption;
    int Width;
  };
  for (const TColumn& C : {TColumn{DocField::DocNumber, "№ счета", 100},
                           TColumn{DocField::DocDate, "Дата счета", 110}, TColumn{DocField::OrderBookNumber, "№ заявки", 100},
                           TColumn{DocField::CurrencyId, "Валюта", 130}, TColumn{DocField::PartnerJuridicalPersonId, "Юридическое лицо субагентства", 260},
                           TColumn{DocField::DocumentStatus, "Статус", 200}, TColumn{DocField::Total, "К оплате", 130},
                           TColumn{DocField::Comment_multilanguage, "Примечание", 240}, TColumn{DocField::PartnerId, "Субагентство", 200}}) {
    TgarGridColumn* Column = GridView->AddColumn(C.Field);
    Column->Caption = C.Caption;
    Column->Width = C.Width;
    // The name is wrapped in a string_view so that its characters are compared and not the address
    // of the text.
    Column->Editing = std::string_view(C.Field) == DocField::DocumentStatus || std::string_view(C.Field) == DocField::Comment_multilanguage;
  }
  TgarGridDBDataController* Main = GridView->DataController();
  Main->ColumnByFieldName(DocField::DocNumber)->SortOrder = soAscending;
  Main->ColumnByFieldName(DocField::DocNumber)->SortIndex = 0;
  struct TLookupColumn {
    const char* Field;
    const char* Lookup;
  };
  for (const TLookupColumn& L : {TLookupColumn{DocField::PartnerId, "cdsPartnerLookup"}, TLookupColumn{DocField::CurrencyId, "cdsCurrencyLookup"},
                                 TLookupColumn{DocField::PartnerJuridicalPersonId, "cdsJuridicalPersonLookup"}}) {
    TgarGridColumn* Column = Main->ColumnByFieldName(L.Field);
    // These fields hold keys but show names, so the cells are aligned to the left like text.
    Column->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
    // L refers to an element of a list that is gone after the loop, so the handler keeps its own
    // copy; a reference would dangle by the time a cell is drawn.
    Column->OnGetDisplayText = [L](const TgarGridDBDataController* C, int R) { return ReferenceNameOf(L.Lookup, Cell(C, R, L.Field)); };
  }
  Main->ColumnByFieldName(DocField::Total)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    // Each amount is written with the currency of its own row, since the invoices in the list may
    // differ in currency.
    return MoneyText(Cell(C, R, DocField::Total), Cell(C, R, DocField::CurrencyId), false);
  };
  TgarGridColumn* Status = Main->ColumnByFieldName(DocField::DocumentStatus);
  Status->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  Status->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return DocumentStatusCaption(IntOf(Cell(C, R, DocField::DocumentStatus)));
  };
  auto* StatusItems = new TgarImageComboBoxProperties(this);
  // The items hold more statuses than the user can pick: the drop-down filter below passes on only
  // those found in OfferedStatuses. An invoice already in one of the others still has an item with
  // its caption.
  for (int32_t S : {2, 3, 5, 6, 7, 8, 9}) StatusItems->Items().push_back({Variant(S), DocumentStatusCaption(S), -1});
  StatusItems->OnDropDownFilter = [](TgarImageComboBox*, const TgarImageComboBoxItem& Item, bool& Accept) {
    const std::vector<int32_t>& Offered = OfferedStatuses();
    Accept = std::find(Offered.begin(), Offered.end(), IntOf(Item.Value)) != Offered.end();
  };
  Status->Properties = StatusItems;
  // An annulled invoice keeps its status; its remarks still change.
  GridView->OnInitEdit = [this](TgarGridDBTableView*, const TgarGridColumn* Column, TgarCustomEdit* Edit, int) {
    // The column's Editing flag holds for the whole column and cannot tell one invoice from
    // another, so the status is tested when the editor opens. The other editable column is not
    // touched.
    if (Column && Edit && Column->FieldName == DocField::DocumentStatus && !StatusEditable()) Edit->Properties()->SetReadOnly(true);
  };
  // The group rows name the sub-agency in the first column's place: the grouped column is the last.
  Main->GroupBy(Main->ColumnByFieldName(DocField::PartnerId), 0);
  // Allow is only ever lowered: new, delete and copy are refused whatever was decided before, and
  // the other actions keep their verdict.
  DataFrame->OnCheckAction = [](TpulCustomDataFrame*, TpulDataFrameAction Action, TDataSet*, bool& Allow) {
    if (Action == TpulDataFrameAction::daNew || Action == TpulDataFrameAction::daDelete || Action == TpulDataFrameAction::daCopy)
      Allow = false;
  };
  // The order counts: the levels are first matched to the frames made so far, then frozen, and
  // only afterwards is the services frame added. Added before the freeze, it could turn up as a
  // level of its own.
  for (TgarDataGridLevel* L : Grid->Levels()) L->SyncWithDataFrame();
  // The book's own services follow the invoice but are no level of the grid: the invoice level
  // keeps the levels it has.
  for (TgarDataGridLevel* L : Grid->Levels()) L->SetSyncStructByDataFrame(false);
  dfVko_nonstandardservice =
      vko_invoice_grids::AddDetailFrame(DataFrame.get(), "dfVko_nonstandardservice", BookField::vko_NonstandardService, "Нестандартные услуги");
  dfVko_nonstandardservice->SetAllowedActions(ActionBit(TpulDataFrameAction::daView));
  // Sets up the line columns now if the level views are already there; otherwise the attempt has
  // no effect and AfterOpen repeats it.
  SetupLevels();
  BuildParamPage();

  aOpenOrderBook = new TpulAction(alView);
  aOpenOrderBook->setObjectName("aOpenOrderBook");
  aOpenOrderBook->setText("Открыть заявку");
  // Asks for the view page as well as a focused invoice, because a row can still be focused in the
  // grid while the parameter page is shown.
  aOpenOrderBook->OnUpdate = [this](QObject*) { aOpenOrderBook->setEnabled(ViewPageActive() && DataRowFocused()); };
  aOpenOrderBook->OnExecute = [this](QObject*) { OpenFocusedInvoice(); };
  aPrintBaseDoc = new TpulAction(alView);
  aPrintBaseDoc->setObjectName("aPrintBaseDoc");
  aPrintBaseDoc->setText("Печать счета");
  aPrintBaseDoc->OnUpdate = [this](QObject*) { aPrintBaseDoc->setEnabled(ViewPageActive() && DataRowFocused()); };
  aPrintBaseDoc->OnExecute = [this](QObject*) { PrintFocusedInvoice(); };
  // A double click on a cell that is edited edits it; elsewhere on an invoice it opens the book.
  connect(GridView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
    // With no focused column the click counts as one outside an edited cell. A double click on a
    // group heading also gets as far as OpenFocusedInvoice, which turns it away through
    // DataRowFocused.
    const TgarGridColumn* Focused = GridView->FocusedColumn();
    if (!Focused || !Focused->Editing) OpenFocusedInvoice();
  });
}

TzepSubagencyInvoiceViewFrame::~TzepSubagencyInvoiceViewFrame() = default;

// The key is the parameter's field name, as given to Add, not the editor's object name. An unknown
// name gives nullptr.
TgarCustomEdit* TzepSubagencyInvoiceViewFrame::ParamEditor(const std::string& Name) const {
  auto It = FEditors.find(Name);
  return It == FEditors.end() ? nullptr : It->second;
}

// Worked out on the first call and kept until the program ends, so the returned reference may be
// held. The arguments name no particular invoice, which is why one list can serve all rows.
const std::vector<int32_t>& TzepSubagencyInvoiceViewFrame::OfferedStatuses() {
  static const std::vector<int32_t> Offered = OfferedInvoiceStatuses(false, Variant::Null(), false);
  return Offered;
}

// The cast is needed only because DataSet() is not const; nothing is changed through it. The data
// set must be open and have a row before its status is read, and without a row the answer is
// false.
bool TzepSubagencyInvoiceViewFrame::StatusEditable() const {
  TDataSet* D = const_cast<TzepSubagencyInvoiceViewFrame*>(this)->DataSet();
  return D->Active() && !D->IsEmpty() && IntOf(DocumentFieldValue(D, DocField::DocumentStatus)) != dsAnnulled;
}

// An open data set with a current record is not enough: the focus may be in a level below or on a
// sub-agency's group heading, which stands for no single invoice. Opening, printing and the
// enabling of both actions depend on this test, so they agree on what counts as an invoice.
bool TzepSubagencyInvoiceViewFrame::DataRowFocused() const {
  TDataSet* D = const_cast<TzepSubagencyInvoiceViewFrame*>(this)->DataSet();
  return D->Active() && !D->IsEmpty() && Grid->FocusedView() == GridView && !GridView->IsGroupRowFocused() &&
         GridView->FocusedRecordIndex() >= 0;
}

// Rows appear in the order of the calls, because each added editor moves Row on by one.
void TzepSubagencyInvoiceViewFrame::BuildParamPage() {
  auto* Page = new QWidget;
  Page->setObjectName("pParams");
  auto* G = new QGridLayout(Page);
  sbParams->setWidget(Page);
  int Row = 0;
  // Binds the editor to its parameter if it can be bound, places it and records it under the field
  // name. An empty caption leaves the first column blank, as for the check box, which carries its
  // own text. Row grows only with the editor, so that the label lands beside it.
  auto Add = [&](const char* Name, const char* Editor, const char* Caption, TgarCustomEdit* E) {
    E->setObjectName(Editor);
    if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) {
      DB->GetDataBinding()->SetDataSource(DataFrameParamsDataSource);
      DB->GetDataBinding()->SetDataField(Name);
    }
    if (*Caption) G->addWidget(new QLabel(QString::fromUtf8(Caption), Page), Row, 0);
    G->addWidget(E, Row++, 1);
    FEditors[Name] = E;
  };
  auto* Status = new TgarDBImageComboBox(Page);
  // The values are single bits, one for each status: status 2 is offered as 1 << 2 = 4, status 3
  // as 8 and status 5 as 32. The value 0 sets no bit and asks for all.
  Status->GetProperties()->Items().push_back({Variant(0), "(Все)", -1});
  // Statuses 1, 6, 7, 8 and 9 are not offered.
  for (int32_t S : {2, 3, 5}) Status->GetProperties()->Items().push_back({Variant(1 << S), DocumentStatusCaption(S), -1});
  Add(DocField::DocumentStatus, "eDocumentstatus", "Статус:", Status);
  Add(DocField::Comment, "eComment", "Примечание содержит:", new TgarDBTextEdit(Page));
  Add(DocField::DocNumbers, "eDocnumbers", "№ счета:", new TgarDBTextEdit(Page));
  Add(DocField::OrderBookDocNumbers, "eOrderBookDocnumbers", "№ заявки:", new TgarDBTextEdit(Page));
  // The directions of the tours, by their short names.
  auto* Direction = new TgarDBLookupComboBox(Page);
  // Without the common data or the lookup the box has no list, but its row is still added below,
  // so the page keeps its layout.
  if (TvkcCommonData* Common = vkcCommonData())
    if (TgarClientDataSource* Directions = Common->FindLookup("cdsDirectionLookup")) {
      if (!Directions->Active()) Directions->Open();
      // The list's source goes with the editor that reads it.
      auto* Source = new TDataSource;
      Source->SetDataSet(Directions);
      // Qt emits destroyed from the QObject destructor, after the editor's own parts have been
      // torn down, so the source is still there while they go. The lambda holds only the pointer
      // and does not depend on this view.
      QObject::connect(Direction, &QObject::destroyed, [Source] { delete Source; });
      Direction->GetProperties()->SetListSource(Source);
      Direction->GetProperties()->SetKeyFieldNames(LookupField::Id);
      // A lookup without the short name field shows the full name instead.
      Direction->GetProperties()->SetListFieldNames(Directions->FindField(LookupField::ShortName) ? LookupField::ShortName : LookupField::Name_multilanguage);
    }
  Add(DocField::DirectionId, "eDirection", "Направление:", Direction);
  auto* Avoided = new TgarDBCheckBox(Page);
  Avoided->GetProperties()->SetCaption("Включая аннулированные");
  Add(DocField::IncludeAvoided, "eIncludeAvoided", "", Avoided);
  Add(DocField::DocDateBegin, "eDocDateBegin", "Дата счета с:", new TgarDBDateEdit(Page));
  Add(DocField::DocDateEnd, "eDocDateEnd", "по:", new TgarDBDateEdit(Page));
  // The sub-agencies of the agency: partners with a sub-agency card of any status under its contract.
  vkoPartnerContractSubagencyBox = new TvkcPartnerContractBox(Page);
  vkoPartnerContractSubagencyBox->setObjectName("vkoPartnerContractSubagencyBox");
  vkoPartnerContractSubagencyBox->lPartnerId->setText("Субагентство:");
  // The filter can only narrow the list: a partner already rejected stays rejected, and without
  // the common data the earlier verdict stands.
  vkoPartnerContractSubagencyBox->SetPartnerFilter([](TDataSet* Partner, bool& Accept) {
    if (!Accept) return;
    TvkcCommonData* Common = vkcCommonData();
    if (!Common) return;
    TvkcPartnerContractLoadData& Contracts = Common->PartnerContracts();
    // The search for a card goes through the loaded contracts, so they are brought in first.
    Contracts.EnsureLoaded();
    Accept = Contracts.FindSubagencyCard(IntOf(Partner->FieldByName(DocField::Id)->Value()), 0, EnvironmentAgency(), false, nullptr);
  });
  // This editor belongs to the box and does not go through Add, so its binding and its entry in
  // FEditors are made by hand.
  TgarDBLookupComboBox* Subagency = vkoPartnerContractSubagencyBox->ePartnerId;
  if (auto* DB = dynamic_cast<IgarDBEditor*>(Subagency)) {
    DB->GetDataBinding()->SetDataSource(DataFrameParamsDataSource);
    DB->GetDataBinding()->SetDataField(DocField::SubagencyId);
  }
  FEditors[DocField::SubagencyId] = Subagency;
  // The box keeps the list; its caption and editor stand in the page's rows (the box lays out
  // nothing itself, so placed whole it showed neither).
  vkoPartnerContractSubagencyBox->hide();
  // Adding the caption and the editor to the page's layout makes the page their parent, so they
  // show although the box they came from is hidden.
  G->addWidget(vkoPartnerContractSubagencyBox->lPartnerId, Row, 0);
  G->addWidget(Subagency, Row++, 1);
  G->setColumnStretch(1, 1);
  // Row now points past the last editor. That empty row takes the spare height and keeps the
  // editors together at the top.
  G->setRowStretch(Row, 1);
}

// Written before each opening, so both values follow the current session and not an earlier one.
// Without an environment they are Null.
void TzepSubagencyInvoiceViewFrame::SetViewParams() {
  TParams& Ps = DataSet()->Params();
  Ps.ParamByName(DocField::TouragencyId).SetValue(EnvironmentAgency());
  std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment();
  Ps.ParamByName(DocField::EmployeeId).SetValue(Env ? Env->GetEmployeeId() : Variant::Null());
}

bool TzepSubagencyInvoiceViewFrame::OpenData() {
  // The connection has to be in place before the base class opens the data.
  vko_invoice_grids::UseDesktopConnection(DataSet());
  return TgarClientParamViewFrame::OpenData();
}

// The detail frames lie at different depths, so the search goes through the nested levels as well.
// A level without a view does not count; nullptr means that the view does not exist yet.
TgarGridDBTableView* TzepSubagencyInvoiceViewFrame::LevelView(TgarChildClientDataFrame* Frame) const {
  TgarGridDBTableView* Found = nullptr;
  vko_invoice_grids::ForEachLevel(Grid->Levels(), [&](TgarDataGridLevel* L) {
    if (L->DataFrame() == Frame && L->View()) Found = L->View();
  });
  return Found;
}

// Does its work once. The flag goes up only after both line views have been found, so a call that
// comes too early changes nothing and a later one can still succeed. Without the flag each opening
// would define the columns again.
void TzepSubagencyInvoiceViewFrame::SetupLevels() {
  if (FLevelsDefined) return;
  TgarGridDBTableView* Group = LevelView(dfBaseDocumentItemGroup);
  TgarGridDBTableView* Items = LevelView(dfBaseDocumentItem);
  if (!Group || !Items) return;
  FLevelsDefined = true;
  SetupLineView(Group, true);
  SetupLineView(Items, false);
  for (TgarChildClientDataFrame* F : {dfBaseDocumentItemExtGroup, dfBaseDocumentItemExt})
    if (TgarGridDBTableView* V = LevelView(F)) SetupExtView(V);
}

// Tells whether at least one detail line behind a group's amount has no value yet. The key is
// invoice, order number, penalty mark and field. If order 3 of invoice 12 has two ordinary lines
// with commissions 50 and Null, the entry for the commission is true; with 50 and 20 it is false.
// A key that was never met gives false too.
bool TzepSubagencyInvoiceViewFrame::DetailAmountOpen(const Variant& InvoiceId, const Variant& OrderNumber, bool Penalty,
                                                     const std::string& Field) {
  if (!FOpenAmountsRead) {
    FOpenAmounts.clear();
    auto* Invoices = dynamic_cast<TpulCustomClientDataSet*>(DataSet());
    // This return comes before the flag is raised, so a question asked while the data is closed
    // does not leave an empty cache marked as read.
    if (!Invoices || !Invoices->Active()) return false;
    FOpenAmountsRead = true;
    // Read through clones: the cursor the user sees stays where it is.
    TvkoClone Walk(*Invoices);
    for (Walk->First(); !Walk->Eof(); Walk->Next()) {
      const int32_t Id = IntOf(Walk->FieldByName(DocField::ID)->Value());
      // The nested data belongs to the current row of its parent, so it is fetched again for each
      // invoice and, one step down, for each group.
      TpulCustomClientDataSet* Groups = GetNestedDataSet(*Walk, DocField::vko_BaseDocumentItemGroup);
      for (Groups->First(); !Groups->Eof(); Groups->Next()) {
        TpulCustomClientDataSet* Lines = GetNestedDataSet(*Groups, DocField::vko_BaseDocumentItem);
        for (Lines->First(); !Lines->Eof(); Lines->Next())
          for (const char* F : {DocField::Commission, DocField::Discount}) {
            // The first access creates the entry as false. The line below can then only raise it,
            // so one line without a value marks the amount wherever it stands among the lines.
            bool& Open = FOpenAmounts[{Id, IntOf(Lines->FieldByName(DocField::OrderNumber)->Value()),
                                       VarToBoolOrFalse(Lines->FieldByName(DocField::IsPenalty)->Value()), F}];
            Open = Open || Lines->FieldByName(F)->IsNull();
          }
      }
    }
  }
  // Uses find because operator[] would add an entry for each unknown group that is asked about.
  auto It = FOpenAmounts.find({IntOf(InvoiceId), IntOf(OrderNumber), Penalty, Field});
  return It != FOpenAmounts.end() && It->second;
}

// Takes the text from a table built in one pass over all invoices, so drawing a cell costs only a
// search by the line's id. A line that is not in the table gives an empty text, which the
// description column takes as the sign to use the line's own data.
std::string TzepSubagencyInvoiceViewFrame::LineDescription(const Variant& LineId) {
  if (!FDescriptionsRead) {
    FDescriptions.clear();
    auto* Invoices = dynamic_cast<TpulCustomClientDataSet*>(DataSet());
    if (!Invoices || !Invoices->Active()) return {};
    FDescriptionsRead = true;
    FDescriptions = vko_invoice_grids::InvoiceLineTexts(*Invoices, DocField::OrderBookNumber, true);
  }
  auto It = FDescriptions.find(IntOf(LineId));
  return It == FDescriptions.end() ? std::string() : It->second;
}

// Serves both line levels. Group tells them apart: only a group row looks into the detail lines
// below it and gets a hint on its marked amounts.
void TzepSubagencyInvoiceViewFrame::SetupLineView(TgarGridDBTableView* V, bool Group) {
  vko_invoice_grids::DefineLineColumns(V, true);
  TgarGridDBDataController* C = V->DataController();
  // Hidden columns still have work to do: the rows are sorted by OrderType and, within one type,
  // by NumberPosition, though neither is seen.
  for (const char* Hidden : {DocField::OrderNumber, DocField::OrderType, DocField::NumberPosition, DocField::TransactionScheme, DocField::TaxSchemeId, DocField::Quantity, DocField::Cost})
    V->SetColumnVisible(C->ColumnByFieldName(Hidden), false);
  C->ColumnByFieldName(DocField::OrderType)->SortOrder = soAscending;
  C->ColumnByFieldName(DocField::OrderType)->SortIndex = 0;
  C->ColumnByFieldName(DocField::NumberPosition)->SortOrder = soAscending;
  C->ColumnByFieldName(DocField::NumberPosition)->SortIndex = 1;
  V->OptionsView.Footer = true;
  // Amounts in the invoice's currency (the focused invoice is the lines' master).
  auto InvoiceCurrency = [this] { return DocumentFieldValue(DataSet(), DocField::CurrencyId); };
  TgarGridColumn* Description = C->ColumnByFieldName(DocField::OrderData);
  Description->Width = 280;
  Description->OnGetFooterText = [](const TgarGridColumn*) { return std::string("Итого:"); };
  // What the line sold; a line the lookups cannot describe keeps its own text.
  Description->OnGetDisplayText = [this](const TgarGridDBDataController* Ctl, int R) {
    std::string Text = LineDescription(Cell(Ctl, R, DocField::Id));
    return Text.empty() ? InvoiceLineDescription(Cell(Ctl, R, DocField::OrderData), Cell(Ctl, R, DocField::OrderNumber)) : Text;
  };
  for (const char* Money : {DocField::Cost, DocField::Worth, DocField::Discount, DocField::Commission, DocField::TaxSum, DocField::Total, DocField::BackPaySum}) {
    TgarGridColumn* Column = C->ColumnByFieldName(Money);
    const bool Marked = std::string_view(Money) == DocField::Discount || std::string_view(Money) == DocField::Commission;
    // The handler is called long after this method has returned, so the locals it needs are
    // captured by value.
    Column->OnGetDisplayText = [this, Money, Marked, Group, InvoiceCurrency](const TgarGridDBDataController* Ctl, int R) {
      const Variant Value = Cell(Ctl, R, Money);
      std::string Text = MoneyText(Value, InvoiceCurrency(), false);
      // Only the discount and the commission can carry the asterisk; the other amounts end here.
      if (!Marked) return Text;
      const bool Penalty = VarToBoolOrFalse(Cell(Ctl, R, DocField::IsPenalty));
      // The detail lines are consulted only for a group row that is not a penalty. The test order
      // matters for cost, since the first such question reads through all invoices.
      const bool Open = Group && !Penalty &&
                        DetailAmountOpen(Cell(Ctl, R, DocField::BaseDocumentId), Cell(Ctl, R, DocField::OrderNumber), Penalty, Money);
      return AmountUnconfirmed(Group, VarIsEmptyValue(Value), Penalty, Open) ? Text + "*" : Text;
    };
    if (Marked && Group)
      Column->OnGetHint = [Column](const TgarGridDBDataController* Ctl, int R) {
        // The hint looks for the asterisk in the very text the cell shows, so mark and hint cannot
        // disagree. The test for an empty text comes first because back() on an empty string is
        // undefined.
        const std::string T = Column->OnGetDisplayText(Ctl, R);
        return !T.empty() && T.back() == '*' ? std::string(SvkoAmountUnconfirmedHint) : std::string();
      };
    // Each invoice's copy of the level sums its own lines.
    Column->FooterKind = skSum;
  }
  TgarGridColumn* OnArrival = C->ColumnByFieldName(DocField::OnArrivalPayment);
  OnArrival->Width = 160;
  // The payment on arrival has a currency of its own in the line, so the invoice's currency must
  // not be used here.
  OnArrival->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
    return vko_invoice_grids::AmountWithCurrencyName(Cell(Ctl, R, DocField::OnArrivalPayment), Cell(Ctl, R, DocField::OnArrivalCurrencyId));
  };
  // Called last, after the widths, the sorting and the visibility have been set, so that the
  // header is matched to their final state.
  V->SyncHeader();
}

void TzepSubagencyInvoiceViewFrame::SetupExtView(TgarGridDBTableView* V) {
  vko_invoice_grids::AddItemExtColumns(V);
  TgarGridDBDataController* C = V->DataController();
  // The columns have to be added before they can be looked up by field name. Rows are ordered by
  // ExtType first, and by TaxId among rows of the same type.
  C->ColumnByFieldName(DocField::ExtType)->SortOrder = soAscending;
  C->ColumnByFieldName(DocField::ExtType)->SortIndex = 0;
  C->ColumnByFieldName(DocField::TaxId)->SortOrder = soAscending;
  C->ColumnByFieldName(DocField::TaxId)->SortIndex = 1;
  V->SetColumnVisible(C->ColumnByFieldName(DocField::Value), false);
  V->SyncHeader();
}

// Tests the focus itself, since a double click reaches it without passing through the action's
// enabled state.
void TzepSubagencyInvoiceViewFrame::OpenFocusedInvoice() {
  if (!DataRowFocused()) return;
  TDataSet* D = DataSet();
  // The invoice's id and status are taken from the current record before the editor is asked for,
  // so the callback shows this invoice even if the focus has moved by the time it runs.
  auto Show = ShowInvoiceOnOpen(DocumentFieldValue(D, DocField::ID), Variant(0), IntOf(DocumentFieldValue(D, DocField::DocumentStatus)) == dsAnnulled);
  OpenOrderBookEditor(this, DocumentFieldValue(D, DocField::OrderBookId), [this, Show](TgarEditFrame* Editor) {
    FLastEditor = Editor;
    Show(Editor);
  });
}

void TzepSubagencyInvoiceViewFrame::PrintFocusedInvoice() {
  if (!DataRowFocused()) return;
  // Only the order book's id goes to the printing, so changes still pending in the grid have to be
  // saved first. If they cannot be applied, nothing is printed.
  if (DataFrame->IsEditing() && !DataFrame->Apply()) return;
  // The invoice form of the book (its invoice category), as the order book list prints it.
  PrintOrderBookFromList(DocumentFieldValue(DataSet(), DocField::OrderBookId), 3);
}

// The name given here is the string the view is created by, and UnregisterSubagencyInvoiceView
// must use the same one.
void RegisterSubagencyInvoiceView() {
  RegisterClass<TzepSubagencyInvoiceViewFrame, QWidget, QWidget>("TzepSubagencyInvoiceViewFrame");
  NoteViewClassKind("TzepSubagencyInvoiceViewFrame", true, true);
}

void UnregisterSubagencyInvoiceView() { UnregisterClassFactory("TzepSubagencyInvoiceViewFrame"); }
