/*
 * Lets the user pick a juridical person or a partner from a grid narrowed by geography, TIN and
 * KPP. The shared base dialog builds the filter bar, keeps the chosen geography in FGeography and
 * calls Refilter on its button; each list dialog answers with its own filter and then reloads the
 * grid. Both lists are clones of common lookups, so filtering them leaves the lookups alone. The
 * juridical persons' grid stays empty until a criterion is given, while the partners' dialog takes
 * its kind, geography and TIN from the parameters in ApplyParams.
 */
#include "tourism/cards/vkcSelectGridDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "framework/garAppFramework.h"
#include "framework/ui/garDocOpen.h"
#include "protocol/protSecurity.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulSysUtils.h"
#include "controls/pulControls.h"
#include "controls/pulVclUtils.h"
#include "controls/select/garLookupTree.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/cards/vkcCardFilters.h"
#include "tourism/cards/vkcSelectTreeGridDlg.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcPartnerContractLoadDm.h"

// ---- the tourism grid dialog ------------------------------------------------------------------------

TvkcSelectGridDialog::TvkcSelectGridDialog(QWidget* Owner) : TgarGridSelectDialog(Owner) {
  // The opening size is also the smallest one, so the dialog can only be enlarged.
  setMinimumSize(800, 580);
  resize(800, 580);
}

// Names the field that marks inactive records, but only if the dataset has it. Without a
// controller, a dataset or such a field the name is emptied, so a missing field is never asked
// for.
void TvkcSelectGridDialog::GetFlagFieldName(TDC* Controller, std::string& Name) {
  TDataSet* D = Controller ? Controller->DataSet() : nullptr;
  Name = D && D->FindField(GetInactiveFieldName()) ? GetInactiveFieldName() : std::string();
}

// ---- the filter bar -----------------------------------------------------------------------------------

TvkcReferenceSelectDialog::TvkcReferenceSelectDialog(QWidget* Owner)
    : TvkcSelectTreeGridDialog(Owner), FTrees(std::make_unique<TgarTreeRepository>()) {
  pFilter = new QWidget(ClientArea());
  pFilter->setObjectName("pFilter");
  auto* L = new QGridLayout(pFilter);
  L->setContentsMargins(0, 0, 0, 8);
  auto Label = [&](const char* Name, const char* Text, QWidget* Buddy, int Row, int Column) {
    auto* Lb = new QLabel(QString::fromUtf8(Text), pFilter);
    Lb->setObjectName(Name);
    Lb->setBuddy(Buddy);
    L->addWidget(Lb, Row, Column);
  };
  eGeo = NewGeographyEdit(pFilter, *FTrees);
  eTIN = new QLineEdit(pFilter);
  eTIN->setObjectName("eTIN");
  // An ИНН has 10 digits for an organisation and 12 for a person, a КПП has 9 characters; the
  // limits admit the longest of each.
  eTIN->setMaxLength(12);
  eKpp = new QLineEdit(pFilter);
  eKpp->setObjectName("eKpp");
  eKpp->setMaxLength(9);
  bRefresh = new TpulButton(pFilter);
  bRefresh->setObjectName("bRefresh");
  bRefresh->setText(QString::fromUtf8("Отобрать"));
  Label("lGeo", "География:", eGeo, 0, 0);
  L->addWidget(eGeo, 0, 1, 1, 4);
  Label("lTIN", "ИНН:", eTIN, 1, 0);
  L->addWidget(eTIN, 1, 1);
  Label("lKpp", "КПП:", eKpp, 1, 2);
  L->addWidget(eKpp, 1, 3);
  L->addWidget(bRefresh, 1, 4);
  L->setColumnStretch(1, 1);
  L->setColumnStretch(3, 1);
  // Position 0 puts the bar above what the base class has already laid out.
  if (auto* Box = qobject_cast<QVBoxLayout*>(ClientArea()->layout())) Box->insertWidget(0, pFilter);

  // A change is only remembered here; the grid follows when the button calls Refilter.
  eGeo->OnEditValueChanged = [this](TgarCustomEdit*) { FGeography.Assign(eGeo->EditValue()); };
  // A pattern the list cannot take (its error) is shown; the dialog stays open.
  connect(bRefresh, &QPushButton::clicked, this, [this] { RunGuarded([this] { Refilter(); }); });
}

// Defined here, where the types held by the unique_ptr members are complete, as their deletion
// requires.
TvkcReferenceSelectDialog::~TvkcReferenceSelectDialog() = default;

namespace {

// A double click in the key column's editor picks the record, as one on any other cell does.
class TPickOnDoubleClick : public QObject {
public:
  // The editor watched is passed as Owner, so the filter is destroyed together with it.
  TPickOnDoubleClick(QObject* Owner, TgarSelectDialog* Dialog) : QObject(Owner), FDialog(Dialog) {}

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // Where several records can be selected, or OK is disabled, the double click goes on to the
    // editor as usual. Otherwise it closes the dialog like OK, and returning true keeps the editor
    // from handling it as well.
    if (Event->type() == QEvent::MouseButtonDblClick && !FDialog->MultiSelect() && FDialog->aOK->isEnabled()) {
      FDialog->SetModalResult(mrOk);
      return true;
    }
    return QObject::eventFilter(Watched, Event);
  }

private:
  TgarSelectDialog* FDialog;
};

}  // namespace

// Makes the key column editable so that its editor can carry a button that opens the record's
// card. The grid's first level and its columns must exist before the call; a null Key changes
// nothing. The document and the class are kept for OpenFocusedCard, which prefers the document's
// own card.
void TvkcReferenceSelectDialog::OpenCardsFromColumn(TgarGridColumn* Key, const char* DocumentGUID, const char* CardClass) {
  if (!Key) return;
  FCardColumn = Key;
  FCardDocument = DocumentGUID ? DocumentGUID : "";
  FCardClass = CardClass ? CardClass : "";
  TgarGridDBTableView* View = Grid->Levels()[0]->View();
  TgarGridDBDataController* C = View->DataController();
  for (int I = 0; I < C->ColumnCount(); ++I)
    if (C->Column(I) == Key) Key->Editing = true;
  auto* P = dynamic_cast<TgarCustomDropDownEditProperties*>(Key->Properties);
  if (!P) return;
  P->SetImmediateDropDown(false);
  P->SetEditingStyle(esFixedList);
  // The editor's own buttons are hidden before the card button is added; done afterwards, the loop
  // would hide that one too.
  for (TgarEditButton& B : P->ButtonsForUpdate()) B.Visible = false;
  TgarEditButton Card;
  Card.Kind = bkGlyph;
  Card.Hint = "Открыть карточку";
  const int Index = P->AddButton(Card);
  SetEditorsButtonGlyph({P}, Index, 1);
  // The hidden buttons keep their numbers, so the card button is recognised by the index AddButton
  // returned: with one built-in button at 0 it is 1.
  P->OnButtonClick = [this, Index](QObject*, int Button) {
    if (Button == Index) RunGuarded([this] { OpenFocusedCard(); });
  };
  View->OnInitEdit = [this](TgarGridDBTableView*, const TgarGridColumn* Column, TgarCustomEdit* Edit, int) {
    if (Column != FCardColumn || !Edit) return;
    // One filter watches both the editor and its inner control, since a double click may land on
    // either.
    auto* Filter = new TPickOnDoubleClick(Edit, this);
    Edit->installEventFilter(Filter);
    if (QWidget* Inner = Edit->InnerControl()) Inner->installEventFilter(Filter);
  };
}

// Returns whether a card was opened; without a focused record there is nothing to open and the
// result is false.
bool TvkcReferenceSelectDialog::OpenFocusedCard() {
  const Variant Key = GetFocusedKey();
  if (VarIsEmptyValue(Key)) return false;
  // The card opens over the dialog, which waits for it.
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  // An empty document GUID skips the search. FCardClass serves as the fallback when no document is
  // found or the document's frame class is not registered.
  auto* Document = Framework && !FCardDocument.empty()
                       ? dynamic_cast<TgarApplicationDocument*>(Framework->FindByObjectID(StringToGUID(FCardDocument)))
                       : nullptr;
  const std::string Card = Document && IsClassRegistered(Document->EditFrame()) ? Document->EditFrame() : FCardClass;
  return !Card.empty() && OpenEditFrameByName(Card, Key, false, false, true, true, nullptr, nullptr);
}

// Null means that juridical persons set no restriction, which is the case when both TIN and KPP
// give no filter text. Otherwise the result is the dialog's own clone, made at the first need and
// filtered anew on each call; the dialog keeps ownership of it.
TpulClientDataSet* TvkcReferenceSelectDialog::MatchingJuridicalPersons() {
  const std::string Filter = TinKppFilterText(eTIN->text().toStdString(), eKpp->text().toStdString());
  if (Filter.empty()) return nullptr;
  if (!FJuridicalPersons) {
    TgarClientDataSource* Lookup = OpenVkcLookup("cdsJuridicalPersonLookup");
    if (!Lookup) return nullptr;
    auto Clone = std::make_unique<TpulClientDataSet>();
    Clone->CloneCursor(Lookup, true);
    FJuridicalPersons = std::move(Clone);
  }
  // Switched off while the text is replaced, the filter is applied once, with the new text.
  FJuridicalPersons->SetFiltered(false);
  FJuridicalPersons->SetFilter(Filter);
  FJuridicalPersons->SetFiltered(true);
  return FJuridicalPersons.get();
}

// The grid shows the records its controllers have loaded, so a changed filter becomes visible only
// after they load again; the views are refreshed last.
void TvkcReferenceSelectDialog::ReloadLevel() {
  for (int I = 0; I < GetDataControllerCount(); ++I) LoadRecords(GetDataController(I));
  RefreshViews();
}

// ---- juridical persons -----------------------------------------------------------------------------------

TvkcJuridicalPersonSelectDialog::TvkcJuridicalPersonSelectDialog(QWidget* Owner)
    : TvkcReferenceSelectDialog(Owner), FList(std::make_unique<TpulClientDataSet>()), FSource(std::make_unique<TDataSource>()) {
  setObjectName("vkcJuridicalPersonSelectDialog");
  setWindowTitle(QString::fromUtf8("Выбор юридического лица"));
  spTreeGrid->hide();
  if (TgarClientDataSource* Lookup = OpenVkcLookup("cdsJuridicalPersonLookup")) FList->CloneCursor(Lookup, true);
  // The registration town must lie in the chosen geography (every record passes without one).
  FList->OnFilterRecord = [this](TDataSet* D, bool& Accept) {
    Accept = FGeography.Empty() || FGeography.Contains(D->FieldByName("TownId")->Value());
  };
  // FSource has no dataset yet, so the grid starts empty until Refilter connects FList.
  TgarDataGridLevel* Level = AddSelectLevel(FSource.get(), "Id", nullptr, "SelectGridView");
  FKeyColumn = AddLookupColumn(Level, "Id", "clJuridicalPerson", "Юридическое лицо", 300, "cdsJuridicalPersonLookup");
  AddLookupColumn(Level, "TownId", "clTown", "Место регистрации", 170, "cdsTownLookup", "ShortName");
  AddLookupColumn(Level, "TIN", "clTIN", "ИНН", 120);
  AddLookupColumn(Level, "KPP", "clKPP", "КПП", 110);
  Level->View()->SyncHeader();
}

// FList is a member and is destroyed before the base class with its grid, so the source lets go of
// it first.
TvkcJuridicalPersonSelectDialog::~TvkcJuridicalPersonSelectDialog() { FSource->SetDataSet(nullptr); }

void TvkcJuridicalPersonSelectDialog::ApplyParams() {
  TvkcReferenceSelectDialog::ApplyParams();
  OpenCardsFromColumn(FKeyColumn, protSecurity::adJuridicalPerson.GUID, "TvkcJuridicalPersonEditFrame");
}

// Once set, FRequested stays true, unlike FOpened, which goes back to false when the criteria are
// emptied.
void TvkcJuridicalPersonSelectDialog::OpenData() {
  // The list is read only once a criterion asked for it.
  if (FRequested) TvkcReferenceSelectDialog::OpenData();
}

void TvkcJuridicalPersonSelectDialog::Refilter() {
  const std::string Filter = TinKppFilterText(eTIN->text().toStdString(), eKpp->text().toStdString());
  // An empty filter bar gives an empty grid, not the whole list.
  if (FGeography.Empty() && Filter.empty()) {
    FSource->SetDataSet(nullptr);
    FOpened = false;
    ReloadLevel();
    return;
  }
  // Switching the filter off and on also makes OnFilterRecord run again when only the geography
  // has changed and the text is the same.
  FList->SetFiltered(false);
  FList->SetFilter(Filter);
  FList->SetFiltered(true);
  // Connects the list on the first criterion and again after the bar was emptied. Entering a TIN
  // sets both flags and attaches FList; clearing it detaches the list and resets FOpened; the next
  // TIN attaches it again. FRequested must be set before OpenData, which otherwise does nothing.
  if (!FOpened) {
    FOpened = FRequested = true;
    FSource->SetDataSet(FList.get());
    OpenData();
  }
  ReloadLevel();
}

// ---- partners ----------------------------------------------------------------------------------------------

const char* PartnerSelectCaption(int Kind) {
  // A kind other than 1 or 2, 0 included, means a supplier, in step with the default branch of
  // Accepts.
  switch (Kind) {
  case 1: return "Выбор покупателя|Выбор покупателей";
  case 2: return "Выбор перевозчика|Выбор перевозчиков";
  default: return "Выбор поставщика|Выбор поставщиков";
  }
}

TvkcPartnerSelectDialog::TvkcPartnerSelectDialog(QWidget* Owner)
    : TvkcReferenceSelectDialog(Owner), FList(std::make_unique<TpulClientDataSet>()), FSource(std::make_unique<TDataSource>()) {
  setObjectName("vkcPartnerSelectDialog");
  SetGroupLookup(VkcSwitches().HideInternalGroups ? "cdsGroupPartnerNotInternalActiveLookup" : "cdsGroupPartnerActiveLookup");
  if (TgarClientDataSource* Lookup = OpenVkcLookup("cdsPartnerLookup")) FList->CloneCursor(Lookup, true);
  FList->OnFilterRecord = [this](TDataSet* D, bool& Accept) { Accept = Accepts(D); };
  // The filter is on before the kind, geography and TIN are known; ApplyParams runs it again once
  // they are.
  FList->SetFiltered(true);
  FSource->SetDataSet(FList.get());
  TgarDataGridLevel* Level = AddSelectLevel(FSource.get(), "Id", nullptr, "SelectGridView");
  // The common partner view's columns; the kinds are told by the dialog's own kind, and inactive
  // partners are not offered, so those marks show no column.
  TgarGridDBTableView* View = Level->View();
  AddPartnerViewColumns(View);
  TgarGridDBDataController* C = View->DataController();
  // The columns are found by the names AddPartnerViewColumns gives them, so a renamed column there
  // has to be renamed here too.
  FKeyColumn = C->ColumnByName("clPartner");
  FTypeColumn = C->ColumnByName("clType");
  for (const char* Hidden : {"clSupplier", "clCustomer", "clInactive"}) View->SetColumnVisible(C->ColumnByName(Hidden), false);
  View->SyncHeader();
}

// The list is detached for the same reason as in the juridical persons' dialog: it goes before the
// grid does.
TvkcPartnerSelectDialog::~TvkcPartnerSelectDialog() { FSource->SetDataSet(nullptr); }

void TvkcPartnerSelectDialog::ApplyParams() {
  // A missing parameter gives 0, the supplier's kind.
  FKind = VarToIntDef(GetParam("PartnerDialogKind"), 0);
  setWindowTitle(QString::fromUtf8(PartnerSelectCaption(FKind)));
  TvkcReferenceSelectDialog::ApplyParams();
  // The geography and the TIN the editor's container gives are where the list starts; the user
  // cannot leave them.
  auto* Edit = static_cast<TgarCustomLookupComboBox*>(GetParamObject("PartnerLookupEdit"));
  const Variant Geo = EditorGeography(Edit);
  eGeo->SetEditValue(Geo);
  // FGeography is set directly as well, so the filter below does not depend on the editor
  // reporting its change.
  FGeography.Assign(Geo);
  SetEditorReadOnly(eGeo, !VarIsEmptyValue(Geo));
  Variant Tin = Variant::Null();
  IvkcPartnerSelectTin* TinHost = nullptr;
  // The TIN is asked of a container around the editor that offers IvkcPartnerSelectTin. Without
  // one, Tin stays Null and the field is empty and open to the user.
  if (Edit && GetParentInterface(static_cast<QWidget*>(Edit), TinHost)) TinHost->GetPartnerSelectTin(Edit, Tin);
  eTIN->setText(QString::fromStdString(!VarIsEmptyValue(Tin) ? VarToStr(Tin) : std::string()));
  eTIN->setReadOnly(!VarIsEmptyValue(Tin));
  // This reads eTIN, so it follows the text set above, and it comes before the filter is run again
  // because Accepts uses its result.
  MatchJuridicalPersons();
  FList->SetFiltered(false);
  FList->SetFiltered(true);
  // Carriers are of one type.
  Grid->Levels()[0]->View()->SetColumnVisible(FTypeColumn, FKind != 2);
  OpenCardsFromColumn(FKeyColumn, protSecurity::adPartner.GUID, "TvkcPartnerEditFrame");
}

// Collects the Ids of the matching persons once, so that Accepts need not walk their dataset for
// every partner. FMatching itself tells two empty results apart: null means no restriction, while
// a dataset without records means that no partner can pass.
void TvkcPartnerSelectDialog::MatchJuridicalPersons() {
  FMatching = MatchingJuridicalPersons();
  FMatchingIds.clear();
  if (FMatching)
    for (FMatching->First(); !FMatching->Eof(); FMatching->Next())
      FMatchingIds.push_back(VarToIntDef(FMatching->FieldByName("Id")->Value(), 0));
}

// A partner must pass the test of its kind, then the geography, then the juridical persons; the
// first failure refuses it.
bool TvkcPartnerSelectDialog::Accepts(TDataSet* Partner) {
  switch (FKind) {
  case 1:
    if (!VarToBoolOrFalse(Partner->FieldByName("IsServiceConsumer")->Value())) return false;
    break;
  // A carrier is recognised by its type alone; the consumer and provider marks are not looked at.
  case 2:
    if (VarToIntDef(Partner->FieldByName("TypeId")->Value(), 0) != 101) return false;
    break;
  default:
    if (!VarToBoolOrFalse(Partner->FieldByName("IsServiceProvider")->Value())) return false;
  }
  // No partner before a geography is chosen.
  if (!FGeography.Contains(Partner->FieldByName("TownId")->Value())) return false;
  if (!FMatching) return true;
  // One of the partner's juridical persons must match the TIN and KPP patterns.
  TvkcPartnerContractLoadData& Links = vkcCommonData()->PartnerContracts();
  // If persons 5 and 8 match the patterns, a partner linked only to 8 fails on 5 and is accepted
  // on 8; one linked to neither is refused after the loop.
  const int32_t Id = VarToIntDef(Partner->FieldByName("Id")->Value(), 0);
  for (int32_t Person : FMatchingIds)
    if (Links.PartnerHasJuridicalPerson(Id, Person)) return true;
  return false;
}

// The matching Ids are renewed before the filter runs again. FList stays connected throughout,
// unlike in the juridical persons' dialog; with no geography the grid is empty because Accepts
// refuses each partner.
void TvkcPartnerSelectDialog::Refilter() {
  MatchJuridicalPersons();
  FList->SetFiltered(false);
  FList->SetFiltered(true);
  ReloadLevel();
}

// Packs the kind and the editor under the names that ApplyParams reads, so both places must use
// the same names. The editor travels as a plain pointer and is cast back there, so it must outlive
// the dialog.
bool ExecutePartnerSelectDialog(const TgarDBSelectDialogClass& DialogClass, int Kind,
                                TgarCustomLookupComboBox* LookupEdit, TgarSelectInitializeEvent OnInitialize) {
  const Variant Params =
      MakeSelectObjectParam("PartnerLookupEdit", LookupEdit, MakeLastSelectParam("PartnerDialogKind", Variant(int32_t(Kind))));
  return ExecuteLookupSelectDialog(DialogClass, LookupEdit, Params, nullptr, std::move(OnInitialize));
}
