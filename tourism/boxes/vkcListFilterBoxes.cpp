/*
 * Runs a family of filter boxes in which one choice narrows the others: a change handler empties
 * the dependent editors and has the partner list filtered again. The filtering runs on a private
 * clone of the partner lookup, where FilterPartner chains the location test, the virtual
 * FilterHook and the group test; derived boxes put their contract checks into that hook. Editors
 * attached by Bind write their own fields, while the geography editor is unbound and reaches the
 * record through StoreLocation. Whether a handler may clear anything depends on the state of the
 * dataset behind the partner editor, so Bind and SetFilterValues come before user input.
 * Destructors drop handlers first and then release sources and trees, since child widgets outlive
 * the box's own members.
 */
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "tourism/boxes/vkcOrgLookupBoxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>

#include <cstdlib>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garLookupComboBox.h"
#include "framework/garAutoRefresh.h"
#include "framework/garDBClient.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcValueTexts.h"
#include "tourism/common/vkcPartnerContractLoadDm.h"
#include "tourism/common/vkoCommonDm.h"
#include "tourism/boxes/vkcBoxParts_p.h"

namespace {


using vkc_box_parts::VkcLookup;
// Gives the contract data with its load ensured on each call, or null without the common data
// module. The filters below treat null as "no match", so a missing module empties the lists
// instead of widening them.
TvkcPartnerContractLoadData* Contracts() {
  TvkcCommonData* Vkc = vkcCommonData();
  if (!Vkc) return nullptr;
  TvkcPartnerContractLoadData& C = Vkc->PartnerContracts();
  C.EnsureLoaded();
  return &C;
}

// The editor's value (its handlers run before the field takes it); Null when empty.
using vkc_box_parts::ValueOf;
// An editor that does not implement IgarDBEditor is passed over silently. The boxes' own Bind
// methods hide this name, which is why they call it as ::Bind.
void Bind(TgarCustomEdit* E, TDataSource* Source, const std::string& Field) {
  if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) {
    DB->GetDataBinding()->SetDataSource(Source);
    DB->GetDataBinding()->SetDataField(Field);
  }
}

using vkc_box_parts::Placeholder;
using vkc_box_parts::Label;
}  // namespace

// The group list of the parameter record: the checked ids packed four bytes each, as every id set
// of a list's parameters travels; Null when none is checked.
void PackedIdsOfKeys(const TgarCheckedKeyValues& Keys, Variant& Value) {
  // Empty keys are dropped before packing and a key that is no integer becomes 0. Keys 5, empty
  // and 9 give the ids 5 and 9, packed into eight bytes.
  TIntegerArray Ids;
  for (int32_t I = 0; I < Keys.GetCount(); ++I)
    if (!VarIsEmptyValue(Keys.GetValue(I))) Ids.push_back(VarToIntDef(Keys.GetValue(I), 0));
  Value = PackedIdsToText(Ids);
}

// The inverse of PackedIdsOfKeys. Clearing first makes the checked set depend on Value alone, not
// on what was checked before.
void KeysOfPackedIds(const Variant& Value, TgarCheckedKeyValues& Keys) {
  Keys.Clear();
  for (const int32_t Id : UnpackIds(Value)) Keys.Add(Variant(Id));
}

// Without the geography lookup the editor is left with no tree at all. The key field is set on
// both the tree item and the editor, and the two must name the same field for a chosen node to be
// found again.
void SetGeographyTree(TgarTreeLookupEdit* Editor, TgarTreeRepository& Trees) {
  TgarClientDataSource* Geo = VkcLookup("cdsGeographyLookup");
  if (!Geo) return;
  // By calcid: the value a parameter record takes (and turns into its four ids).
  auto* Tree = new TgarTreeRepositoryItem(&Trees);
  Tree->SetRepository(&Trees);
  Tree->SetDataSource(Geo->DataSource());
  Tree->SetKeyField("calcid");
  Tree->SetParentField("calcparentid");
  Tree->SetListFieldNames("ShortName");
  Editor->GetProperties()->SetTreeRepositoryItem(Tree);
  Editor->GetProperties()->SetKeyFieldNames("calcid");
}

// Sets no parent field, unlike the geography tree. The two conversion callbacks must stay exact
// inverses: one makes the value that goes to the bound field, the other restores the check marks
// from it.
void SetGroupCheckTree(TvkcDBCheckTreeLookupEdit* Editor, TgarTreeRepository& Trees, const char* Lookup) {
  TgarClientDataSource* Groups = VkcLookup(Lookup);
  if (!Groups) return;
  auto* Tree = new TgarTreeRepositoryItem(&Trees);
  Tree->SetRepository(&Trees);
  Tree->SetDataSource(Groups->DataSource());
  Tree->SetListFieldNames("ShortName");
  Editor->GetProperties()->SetTreeRepositoryItem(Tree);
  Editor->GetProperties()->SetKeyFieldNames("Id");
  Editor->GetProperties()->OnCheckedKeyValuesToEditValue = PackedIdsOfKeys;
  Editor->GetProperties()->OnEditValueToCheckedKeyValues = KeysOfPackedIds;
}

// Validation replaces the typed text in Value with the packed list, so what the editor holds
// afterwards differs from what it shows. Empty input is passed on as an empty string. Error is
// raised on failure but never reset, which keeps a refusal made earlier.
void SetDocumentNumbersProperties(TgarButtonEditProperties* Properties) {
  Properties->OnValidate = [](QObject*, Variant& Value, std::string& ErrorText, bool& Error) {
    if (!DocumentNumbersValueOfText(VarIsEmptyValue(Value) ? std::string() : VarToStr(Value), Value, ErrorText)) Error = true;
  };
  // The packed bytes are no text to show.
  Properties->OnGetDisplayText = [](const Variant& Value, std::string& Text) { Text = DocumentNumbersText(Value); };
}

// The search is recursive, so editors inside nested boxes are covered too. Calling it again from a
// base class destructor does no harm, because it just assigns empty handlers once more.
void DetachEditorHandlers(QWidget* Root) {
  for (TgarCustomEdit* E : Root->findChildren<TgarCustomEdit*>()) {
    E->OnEditValueChanged = nullptr;
    E->OnChange = nullptr;
  }
}

// A null editor is ignored. Handlers run as they do for typing, so a caller inside a handler can
// set off further handlers.
void SetEditValueAsUser(TgarCustomEdit* Editor, const Variant& Value) {
  if (Editor) Editor->SetEditValueAsTyped(Value, true);
}

// ---- the partner box --------------------------------------------------------------------------------

TvkcPartnerContractBox::TvkcPartnerContractBox(QWidget* Parent)
    : QWidget(Parent), FPartners(std::make_unique<TpulClientDataSet>()), FPartnerSource(std::make_unique<TDataSource>()) {
  // The editor gets two sources: the common lookup as its list source and the private FPartners
  // for the drop-down, so the record filter touches just what is offered. FPartners is attached
  // while still closed; dsPartner opens it on first use.
  setObjectName("vkcPartnerContractBox");
  lPartnerId = Label(this, "lPartnerId", "Партнер:");
  ePartnerId = new TgarDBLookupComboBox(this);
  ePartnerId->setObjectName("ePartnerId");
  lPartnerId->setBuddy(ePartnerId);
  Placeholder(ePartnerId);
  FPartnerSource->SetDataSet(FPartners.get());
  TgarLookupComboBoxProperties* P = ePartnerId->GetProperties();
  if (TgarClientDataSource* Partners = VkcLookup("cdsPartnerLookup")) P->SetListSource(Partners->DataSource());
  P->SetDropDownListSource(FPartnerSource.get());
  P->SetKeyFieldNames("Id");
  P->SetListFieldNames("Name");
  // The callback captures this, so it has to be unregistered in the destructor.
  RegisterAutoRefreshHandler(this, [this](const void*, const std::string& Tag, Variant&, uint8_t) { AutoRefresh(Tag); });
}

// Handlers go first, because unbinding can change the editor's value. The drop-down source must be
// taken away here: FPartnerSource and FPartners die right after this body, while ePartnerId lives
// until the QWidget base deletes its children.
TvkcPartnerContractBox::~TvkcPartnerContractBox() {
  DetachEditorHandlers(this);
  UnregisterAutoRefreshHandler(this);
  ePartnerId->DataBinding()->SetDataSource(nullptr);
  ePartnerId->GetProperties()->SetDropDownListSource(nullptr);
}

// Opens the clone on first use, opening the common lookup before it if need be. The clone has its
// own cursor and filter, so other users of the lookup are not affected. Without the lookup the
// returned dataset is still closed, so callers check Active().
TpulClientDataSet& TvkcPartnerContractBox::dsPartner() {
  if (!FPartners->Active())
    if (TgarClientDataSource* Partners = VkcLookup("cdsPartnerLookup")) {
      if (!Partners->Active()) Partners->Open();
      FPartners->CloneCursor(Partners, true);
      FPartners->SetFiltered(true);
      // FFilter is read at each record test, so a filter replaced later works without a new clone.
      // With no filter installed, Accept keeps the value it came with.
      FPartners->SetOnFilterRecord([this](TDataSet* D, bool& Accept) {
        if (FFilter) FFilter(D, Accept);
      });
    }
  return *FPartners;
}

// The filter is stored before the list is refreshed, so the refresh already uses it. This call
// also opens the clone if it was closed.
void TvkcPartnerContractBox::SetPartnerFilter(std::function<void(TDataSet*, bool&)> Filter) {
  FFilter = std::move(Filter);
  ClosePartnerList();
}

Variant TvkcPartnerContractBox::GetPartnerId() const { return ValueOf(ePartnerId); }

// Assigning the record filter again is what makes the dataset test its records anew; the condition
// itself is unchanged. The counter rises even when there is no lookup and nothing can be filtered.
void TvkcPartnerContractBox::ClosePartnerList() {
  ++FRefilters;
  TpulClientDataSet& D = dsPartner();
  if (D.Active())
    D.SetOnFilterRecord([this](TDataSet* Data, bool& Accept) {
      if (FFilter) FFilter(Data, Accept);
    });
}

// The tag is compared without regard to case; other tags leave the list alone.
void TvkcPartnerContractBox::AutoRefresh(const std::string& Tag) {
  if (AnsiSameText(Tag, "vkc_PartnerContract")) ClosePartnerList();
}

// ---- geography and groups ---------------------------------------------------------------------------

TvkcPartnerGeoGroupBox::TvkcPartnerGeoGroupBox(QWidget* Parent)
    : QWidget(Parent), FTrees(std::make_unique<TgarTreeRepository>()) {
  setObjectName("vkcPartnerGeoGroupBox");
  lLocation = Label(this, "lLocation", "География:");
  eLocation = new TgarTreeLookupEdit(this);
  eLocation->setObjectName("eLocation");
  lGroup = Label(this, "lGroup", "Группа:");
  eGroupIds = new TvkcDBCheckTreeLookupEdit(this);
  eGroupIds->setObjectName("eGroupIds");
  vkcPartnerBox = new TvkcPartnerContractBox(this);
  vkcPartnerBox->setObjectName("vkcPartnerBox");
  lLocation->setBuddy(eLocation);
  lGroup->setBuddy(eGroupIds);
  for (TgarCustomEdit* E : {static_cast<TgarCustomEdit*>(eLocation), static_cast<TgarCustomEdit*>(eGroupIds)})
    Placeholder(E);

  SetGeographyTree(eLocation, *FTrees);
  SetGroupCheckTree(eGroupIds, *FTrees, "cdsGroupPartnerLookup");
  eLocation->OnEditValueChanged = [this](TgarCustomEdit*) { eLocationPropertiesEditValueChanged(); };
  eGroupIds->OnEditValueChanged = [this](TgarCustomEdit*) { eGroupIdsPropertiesEditValueChanged(); };
  // Installing the filter can test records at once, so eLocation and eGroupIds must exist by now.
  // During this constructor virtual calls stop at this class, so such a test runs the empty
  // FilterHook and not a derived one.
  vkcPartnerBox->SetPartnerFilter([this](TDataSet* D, bool& Accept) { FilterPartner(D, Accept); });
  // Qt sends textEdited for typing and not for text set by code, so showing a value does not put
  // the record into edit mode.
  if (auto* Line = qobject_cast<QLineEdit*>(eLocation->InnerControl()))
    connect(Line, &QLineEdit::textEdited, this, [this] { eLocationEditing(); });
}

// FTrees is destroyed before the child editors are, so both editors must let go of their tree
// items here.
TvkcPartnerGeoGroupBox::~TvkcPartnerGeoGroupBox() {
  DetachEditorHandlers(this);
  eGroupIds->DataBinding()->SetDataSource(nullptr);
  eLocation->GetProperties()->SetTreeRepositoryItem(nullptr);
  eGroupIds->GetProperties()->SetTreeRepositoryItem(nullptr);
}

// eLocation is left out on purpose of the binding: its value may have to be split over four
// fields, which StoreLocation does.
void TvkcPartnerGeoGroupBox::Bind(TDataSource* Source, const std::string& PartnerField, const std::string& GroupField) {
  FSource = Source;
  ::Bind(vkcPartnerBox->ePartnerId, Source, PartnerField);
  ::Bind(eGroupIds, Source, GroupField);
}

// A non-empty LocationField takes precedence, and the four id field names are then not used.
void TvkcPartnerGeoGroupBox::SetFilterValues(const Variant& CountryField, const Variant& RegionField,
                                             const Variant& AreaField, const Variant& TownField,
                                             const std::string& LocationField) {
  FCountryField = CountryField;
  FRegionField = RegionField;
  FAreaField = AreaField;
  FTownField = TownField;
  FLocationField = LocationField;
}

// The callback is asked for the filter at each record test, so a choice made later in the linked
// box is seen at the next filtering. Setting the link does not itself filter the list.
void TvkcPartnerGeoGroupBox::SetRootOrgLink(bool UseRootOrg, std::function<IvkcOrgFilter*()> Callback) {
  FUseRootOrg = UseRootOrg;
  OrgFilterCallback = std::move(Callback);
}

// The record is found through the partner editor's binding, so the answer is false while that
// editor has no dataset.
bool TvkcPartnerGeoGroupBox::IsFilterEditing() const {
  TDataSet* D = GetEditorDataSet(vkcPartnerBox->ePartnerId);
  return D && (D->State() == dsEdit || D->State() == dsInsert);
}

// An editor that is already empty is skipped, so no change handler runs without a change.
void TvkcPartnerGeoGroupBox::ClearEdit(TgarCustomEdit* Editor) {
  if (!Editor || !IsFilterEditing() || VarIsEmptyValue(ValueOf(Editor))) return;
  SetEditValueAsUser(Editor, dynamic_cast<TgarCheckBox*>(Editor) ? Variant(false) : Variant::Null());
}

void TvkcPartnerGeoGroupBox::GetSelectGeography(TgarCustomEdit*, Variant& Value) const {
  Value = VarIsEmptyValue(eLocation->EditValue()) ? Variant::Null() : eLocation->EditValue();
}

// The stages assign Accept outright instead of combining with it. The checks between them are
// therefore essential: without them a later stage could let in a record that an earlier one
// refused.
void TvkcPartnerGeoGroupBox::FilterPartner(TDataSet* DataSet, bool& Accept) {
  if (Accept) FilterByLocation(DataSet, Accept);
  if (Accept) FilterHook(DataSet, Accept);
  if (Accept && !VarIsEmptyValue(eGroupIds->EditValue())) FilterByGroups(DataSet, Accept);
}

// No chosen place accepts every partner, but a place whose ids cannot be found accepts none.
// Otherwise the partner's TownId is matched against the four ids of the chosen place.
void TvkcPartnerGeoGroupBox::FilterByLocation(TDataSet* DataSet, bool& Accept) {
  const Variant Chosen = eLocation->EditValue();
  if (VarIsEmptyValue(Chosen)) {
    Accept = true;
    return;
  }
  Variant Ids;
  if (!GetGeographyIds(Chosen, Ids)) {
    Accept = false;
    return;
  }
  auto At = [&](int I) { return VarArrayGet(Ids, {I}); };
  Accept = IsGeographyPathMatch(At(0), At(1), At(2), At(3), DataSet->FieldByName("TownId")->Value(), 4);
}

// Called when at least one group is checked. An empty partner id is looked up as 0.
void TvkcPartnerGeoGroupBox::FilterByGroups(TDataSet* DataSet, bool& Accept) {
  TvkcPartnerContractLoadData* C = Contracts();
  Accept = C && C->GetPartnerGroups(VarToIntDef(DataSet->FieldByName("Id")->Value(), 0), eGroupIds->GetCheckedValues());
}

// The base box adds no condition of its own; Accept stays as the location test left it.
void TvkcPartnerGeoGroupBox::FilterHook(TDataSet*, bool&) {}

// Just the browse state is switched to edit. A record already being edited or inserted is left
// alone, and a closed dataset is not touched.
void TvkcPartnerGeoGroupBox::eLocationEditing() {
  // The user starts changing the filter.
  if (TDataSet* D = GetEditorDataSet(vkcPartnerBox->ePartnerId))
    if (D->Active() && D->State() == dsBrowse) D->Edit();
}

// Writes the unbound geography into the record, which the callers must already have in edit mode.
// An empty choice is written as Null, so clearing the editor clears the fields as well.
void TvkcPartnerGeoGroupBox::StoreLocation() {
  TDataSet* D = GetEditorDataSet(vkcPartnerBox->ePartnerId);
  if (!D) return;
  const Variant Chosen = VarIsEmptyValue(eLocation->EditValue()) ? Variant::Null() : eLocation->EditValue();
  if (!FLocationField.empty()) {
    D->FieldByName(FLocationField)->SetValue(Chosen);
    return;
  }
  Variant Path = VarArrayOf({Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()});
  GetGeographyEditPath(Chosen, Path);
  // The order of the names must match the order of the ids in Path. With CountryId, RegionId,
  // AreaId and TownId as fields, the list is "CountryId;RegionId;AreaId;TownId"; choosing a region
  // fills the second and sets the other three to Null, which wipes an earlier choice on another
  // level.
  const std::string Fields = VarToStr(FCountryField) + ";" + VarToStr(FRegionField) + ";" + VarToStr(FAreaField) + ";" +
                             VarToStr(FTownField);
  // The four ids in one assignment: only the chosen level's is set.
  D->SetFieldValues(Fields, Path);
}

// A node picked from the tree sends no textEdited, so edit mode is requested here again. If the
// record still cannot be edited, nothing is stored or cleared. The partner is dropped because it
// may lie outside the new place.
void TvkcPartnerGeoGroupBox::eLocationPropertiesEditValueChanged() {
  eLocationEditing();
  if (!IsFilterEditing()) return;
  StoreLocation();
  SetEditValueAsUser(vkcPartnerBox->ePartnerId, Variant::Null());
  RefreshPartners();
}

// The partner is cleared during editing alone, but the list is filtered in both cases, so it also
// follows the groups of a record that is merely shown.
void TvkcPartnerGeoGroupBox::eGroupIdsPropertiesEditValueChanged() {
  if (IsFilterEditing() && !VarIsEmptyValue(ValueOf(vkcPartnerBox->ePartnerId)))
    SetEditValueAsUser(vkcPartnerBox->ePartnerId, Variant::Null());
  vkcPartnerBox->ClosePartnerList();
}

// Clearing the location runs its handler, which empties the partner too; ClearEdit then finds that
// editor empty and skips it. The explicit partner call matters when no location was chosen.
void TvkcPartnerGeoGroupBox::ClearEdits() {
  if (IsFilterEditing() && !VarIsEmptyValue(eLocation->EditValue())) SetEditValueAsUser(eLocation, Variant::Null());
  ClearEdit(eGroupIds);
  ClearEdit(vkcPartnerBox->ePartnerId);
}

// ClearEdits is virtual, so derived editors are emptied as well. The two calls after it act just
// on what is still set. Focus moves only when the editor can take it, so resetting a hidden or
// disabled page leaves the focus where it is.
void TvkcPartnerGeoGroupBox::Reset() {
  ClearEdits();
  ClearEdit(eGroupIds);
  ClearEdit(vkcPartnerBox->ePartnerId);
  if (eLocation->isEnabled() && eLocation->isVisible() && window()->isEnabled()) eLocation->setFocus();
}

void TvkcPartnerGeoGroupBox::RefreshPartners() { vkcPartnerBox->ClosePartnerList(); }

// With a label 16 high, Top 0 and an editor hint of 20, the editor is raised to 22 and placed at
// 18. QRect::bottom() is then 39 and the result 44, which leaves four free pixels before the next
// row. A null Label puts the editor directly at Top.
int TvkcPartnerGeoGroupBox::PlaceRow(QLabel* Label, QWidget* Editor, int Top) {
  const int W = std::max(width(), 200);
  const int LH = Label ? Label->sizeHint().height() : 0;
  if (Label) Label->setGeometry(0, Top, W, LH);
  const int EH = std::max(22, Editor->sizeHint().height());
  Editor->setGeometry(0, Top + LH + (Label ? 2 : 0), W, EH);
  return Editor->geometry().bottom() + 5;
}

// The partner box is a widget of its own, so its label and editor are placed in its coordinates,
// starting from 0 and not from Top.
int TvkcPartnerGeoGroupBox::ArrangeControls() {
  int Top = PlaceRow(lLocation, eLocation, 0);
  Top = PlaceRow(lGroup, eGroupIds, Top);
  TvkcPartnerContractBox* P = vkcPartnerBox;
  const int LH = P->lPartnerId->sizeHint().height(), EH = std::max(22, P->ePartnerId->sizeHint().height());
  P->setGeometry(0, Top, std::max(width(), 200), LH + 2 + EH);
  P->lPartnerId->setGeometry(0, 0, P->width(), LH);
  P->ePartnerId->setGeometry(0, LH + 2, P->width(), EH);
  return P->geometry().bottom() + 5;
}

// ArrangeControls is virtual, so a resize lays out the rows of derived boxes too.
void TvkcPartnerGeoGroupBox::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  ArrangeControls();
}

// ---- corporate clients ------------------------------------------------------------------------------

TvkcCorporativeClientGeoGroupBox::TvkcCorporativeClientGeoGroupBox(QWidget* Parent) : TvkcPartnerGeoGroupBox(Parent) {
  setObjectName("vkcCorporativeClientGeoGroupBox");
  vkcPartnerBox->lPartnerId->setText("Корпоративный клиент:");
  // Just the list source changes. The drop-down still reads the clone of the common partner
  // lookup, and FilterHook below reduces it to corporate clients.
  if (TgarClientDataSource* Clients = VkcLookup("cdsCorporativeClientLookup"))
    vkcPartnerBox->ePartnerId->GetProperties()->SetListSource(Clients->DataSource());
}

// Passes the organisation filter current at this moment, which may be null when no box is linked.
void TvkcCorporativeClientGeoGroupBox::FilterHook(TDataSet* DataSet, bool& Accept) {
  TvkcPartnerContractLoadData* C = Contracts();
  Accept = C && C->FindCorporativeClientContract(VarToIntDef(DataSet->FieldByName("Id")->Value(), 0), 0, FUseRootOrg,
                                                 GetRootOrgFilter(), Variant::Null());
}

// ---- touragencies -----------------------------------------------------------------------------------

TvkoTouragencyGeoGroupBox::TvkoTouragencyGeoGroupBox(QWidget* Parent) : TvkcPartnerGeoGroupBox(Parent) {
  setObjectName("vkoTouragencyGeoGroupBox");
  vkcPartnerBox->lPartnerId->setText("Турагентство:");
  lTouragencyNetworkId = Label(this, "lTouragencyNetworkId", "Сеть турагентств:");
  eTouragencyNetworkId = new TgarDBLookupComboBox(this);
  eTouragencyNetworkId->setObjectName("eTouragencyNetworkId");
  lTouragencyNetworkId->setBuddy(eTouragencyNetworkId);
  Placeholder(eTouragencyNetworkId);
  if (TvkoCommonData* Vko = vkoCommonData()) {
    TgarLookupComboBoxProperties* P = eTouragencyNetworkId->GetProperties();
    // The full network lookup is the list source, while the drop-down offers the separate active
    // list.
    P->SetListSource(Vko->cdsTouragencyNetworkLookup.DataSource());
    P->SetDropDownListSource(Vko->cdsTouragencyNetworkActiveLookup.DataSource());
    P->SetKeyFieldNames("Id");
    P->SetListFieldNames("ShortName");
  }
  // The handler is virtual, so this one assignment serves the rating and owner boxes with their
  // own versions.
  eTouragencyNetworkId->OnEditValueChanged = [this](TgarCustomEdit*) { eTouragencyNetworkIdPropertiesEditValueChanged(); };
}

// The handlers have to go before the network editor is unbound; the base destructor would drop
// them too late for that.
TvkoTouragencyGeoGroupBox::~TvkoTouragencyGeoGroupBox() {
  DetachEditorHandlers(this);
  eTouragencyNetworkId->DataBinding()->SetDataSource(nullptr);
}

// The network field name is fixed, so the parameter record must have a TouragencyNetworkId field.
void TvkoTouragencyGeoGroupBox::Bind(TDataSource* Source, const std::string& PartnerField, const std::string& GroupField) {
  TvkcPartnerGeoGroupBox::Bind(Source, PartnerField, GroupField);
  ::Bind(eTouragencyNetworkId, Source, "TouragencyNetworkId");
}

Variant TvkoTouragencyGeoGroupBox::GetTouragencyValue() const { return vkcPartnerBox->GetPartnerId(); }

// The network is taken from the editor, not the record: while its change handler runs, the field
// still holds the old value.
void TvkoTouragencyGeoGroupBox::FilterHook(TDataSet* DataSet, bool& Accept) {
  TvkcPartnerContractLoadData* C = Contracts();
  Accept = C && C->FindTouragencyContract(VarToIntDef(DataSet->FieldByName("Id")->Value(), 0), 0,
                                          ValueOf(eTouragencyNetworkId), false, FUseRootOrg, GetRootOrgFilter(),
                                          Variant::Null());
}

void TvkoTouragencyGeoGroupBox::ClearEdits() {
  TvkcPartnerGeoGroupBox::ClearEdits();
  ClearEdit(eTouragencyNetworkId);
}

// The list is filtered even when a record is merely shown, so that it matches that record's
// network.
void TvkoTouragencyGeoGroupBox::eTouragencyNetworkIdPropertiesEditValueChanged() {
  // Every network change drops the chosen agency (not a record's values as they are shown).
  if (IsUserChange(eTouragencyNetworkId) && !VarIsEmptyValue(ValueOf(vkcPartnerBox->ePartnerId))) SetEditValueAsUser(vkcPartnerBox->ePartnerId, Variant::Null());
  RefreshPartners();
}

int TvkoTouragencyGeoGroupBox::ArrangeControls() {
  int Top = TvkcPartnerGeoGroupBox::ArrangeControls();
  return PlaceRow(lTouragencyNetworkId, eTouragencyNetworkId, Top);
}

// ---- the rating box ---------------------------------------------------------------------------------

TvkoTouragencyRatingGeoGroupBox::TvkoTouragencyRatingGeoGroupBox(QWidget* Parent) : TvkoTouragencyGeoGroupBox(Parent) {
  setObjectName("vkoTouragencyRatingGeoGroupBox");
  lLocation->setText("География турагентств:");
  lGroup->setText("Группа агенств:");
  lTIN = Label(this, "lTIN", "ИНН турагентства:");
  eTIN = new TgarDBTextEdit(this);
  eTIN->setObjectName("eTIN");
  lTIN->setBuddy(eTIN);
  cbOnlyCurrentTouragencyNetwork = new TgarDBCheckBox(this);
  cbOnlyCurrentTouragencyNetwork->setObjectName("cbOnlyCurrentTouragencyNetwork");
  cbOnlyCurrentTouragencyNetwork->GetProperties()->SetCaption("Только для этой сети");
  // Stays disabled until a network is chosen; the network handler below switches it.
  cbOnlyCurrentTouragencyNetwork->setEnabled(false);
}

void TvkoTouragencyRatingGeoGroupBox::Bind(TDataSource* Source, const std::string& PartnerField,
                                           const std::string& GroupField) {
  TvkoTouragencyGeoGroupBox::Bind(Source, PartnerField, GroupField);
  ::Bind(eTIN, Source, "TIN");
  ::Bind(cbOnlyCurrentTouragencyNetwork, Source, "OnlyCurrentTouragencyNetwork");
}

// The check box has no call here. The base call empties the network, and that editor's handler
// then empties and disables the check box.
void TvkoTouragencyRatingGeoGroupBox::ClearEdits() {
  TvkoTouragencyGeoGroupBox::ClearEdits();
  ClearEdit(eTIN);
}

// The check box has meaning only together with a network. Its enabled state also follows a shown
// record, while its value is emptied to Null just during editing.
void TvkoTouragencyRatingGeoGroupBox::eTouragencyNetworkIdPropertiesEditValueChanged() {
  TvkoTouragencyGeoGroupBox::eTouragencyNetworkIdPropertiesEditValueChanged();
  if (VarIsEmptyValue(ValueOf(eTouragencyNetworkId))) {
    if (!VarIsEmptyValue(ValueOf(cbOnlyCurrentTouragencyNetwork)) && IsFilterEditing())
      SetEditValueAsUser(cbOnlyCurrentTouragencyNetwork, Variant::Null());
    cbOnlyCurrentTouragencyNetwork->setEnabled(false);
  } else {
    cbOnlyCurrentTouragencyNetwork->setEnabled(true);
  }
}

int TvkoTouragencyRatingGeoGroupBox::ArrangeControls() {
  int Top = TvkoTouragencyGeoGroupBox::ArrangeControls();
  Top = PlaceRow(lTIN, eTIN, Top);
  // The check box carries its own caption, so its row has no label.
  return PlaceRow(nullptr, cbOnlyCurrentTouragencyNetwork, Top);
}

// ---- agencies with their subagencies ----------------------------------------------------------------

TvkoTouragencyOwnerGeoGroupBox::TvkoTouragencyOwnerGeoGroupBox(QWidget* Parent) : TvkoTouragencyGeoGroupBox(Parent) {
  setObjectName("vkoTouragencyOwnerGeoGroupBox");
  vkcSubagencyBox = new TvkcPartnerContractBox(this);
  vkcSubagencyBox->setObjectName("vkcSubagencyBox");
  vkcSubagencyBox->lPartnerId->setText("Субагентство:");
  // Both partner boxes name their editor ePartnerId, so this one is renamed to tell them apart in
  // lookups by object name.
  vkcSubagencyBox->ePartnerId->setObjectName("eSubagencyId");
  vkcSubagencyBox->SetPartnerFilter([this](TDataSet* D, bool& Accept) { FilterSubagency(D, Accept); });
  vkcSubagencyBox->ePartnerId->setEnabled(false);
  vkcPartnerBox->ePartnerId->OnEditValueChanged = [this](TgarCustomEdit*) {
    vkcPartnerBoxePartnerIdPropertiesEditValueChanged();
  };
  // OnSubagencyChanged is tested at the time of the change, so a host may set it after
  // construction or not at all.
  vkcSubagencyBox->ePartnerId->OnEditValueChanged = [this](TgarCustomEdit*) {
    if (OnSubagencyChanged) OnSubagencyChanged();
  };
}

void TvkoTouragencyOwnerGeoGroupBox::Bind(TDataSource* Source, const std::string& PartnerField,
                                          const std::string& GroupField) {
  TvkoTouragencyGeoGroupBox::Bind(Source, PartnerField, GroupField);
  ::Bind(vkcSubagencyBox->ePartnerId, Source, "SubagencyId");
}

Variant TvkoTouragencyOwnerGeoGroupBox::GetSubagencyValue() const { return vkcSubagencyBox->GetPartnerId(); }

// The result depends on the chosen agency, so this list must be filtered again whenever the agency
// changes.
void TvkoTouragencyOwnerGeoGroupBox::FilterSubagency(TDataSet* DataSet, bool& Accept) {
  if (!Accept) return;
  TvkcPartnerContractLoadData* C = Contracts();
  Accept = C && C->FindSubagencyCard(VarToIntDef(DataSet->FieldByName("Id")->Value(), 0), 0, GetTouragencyValue(),
                                     FUseRootOrg, GetRootOrgFilter());
}

// Replaces the inherited handler without calling it. Both the agency and the subagency are
// dropped, and both lists filtered, when the user changes the network of a record in editing.
// OnNetworkChanged is sent in any case, also for a value that is merely shown.
void TvkoTouragencyOwnerGeoGroupBox::eTouragencyNetworkIdPropertiesEditValueChanged() {
  if (IsFilterEditing() && IsUserChange(eTouragencyNetworkId)) {
    if (!VarIsEmptyValue(ValueOf(vkcPartnerBox->ePartnerId))) SetEditValueAsUser(vkcPartnerBox->ePartnerId, Variant::Null());
    vkcPartnerBox->ClosePartnerList();
    if (!VarIsEmptyValue(ValueOf(vkcSubagencyBox->ePartnerId))) SetEditValueAsUser(vkcSubagencyBox->ePartnerId, Variant::Null());
    vkcSubagencyBox->ClosePartnerList();
  }
  if (OnNetworkChanged) OnNetworkChanged();
}

// With no agency the contract data is not even requested, and the subagency row is disabled. It is
// enabled when the loader reports the agency as the owner of a subagency network.
void TvkoTouragencyOwnerGeoGroupBox::vkcPartnerBoxePartnerIdPropertiesEditValueChanged() {
  const Variant Agency = GetTouragencyValue();
  TvkcPartnerContractLoadData* Loader = VarIsEmptyValue(Agency) ? nullptr : Contracts();
  // The subagency row follows the agency also when a record is shown.
  vkcSubagencyBox->ePartnerId->setEnabled(Loader && Loader->IsSubagencyNetworkOwnerPartner(Agency, 0));
  // Stops here for a value that is merely shown, so the subagency stored in the record is not
  // wiped while it loads.
  if (!IsFilterEditing() || !IsUserChange(vkcPartnerBox->ePartnerId)) return;
  if (!VarIsEmptyValue(ValueOf(vkcSubagencyBox->ePartnerId))) SetEditValueAsUser(vkcSubagencyBox->ePartnerId, Variant::Null());
  vkcSubagencyBox->ClosePartnerList();
  if (ClearLocationOnOwnerChange && !VarIsEmptyValue(eLocation->EditValue())) SetEditValueAsUser(eLocation, Variant::Null());
}

// Geography changes arrive here through the virtual call, so the subagency list is filtered along
// with the agency list.
void TvkoTouragencyOwnerGeoGroupBox::RefreshPartners() {
  TvkoTouragencyGeoGroupBox::RefreshPartners();
  vkcSubagencyBox->ClosePartnerList();
}

// The inherited ClearEdits does not cover the subagency, so it is emptied here.
void TvkoTouragencyOwnerGeoGroupBox::Reset() {
  TvkoTouragencyGeoGroupBox::Reset();
  ClearEdits();
  ClearEdit(vkcSubagencyBox->ePartnerId);
  ClearEdit(eTouragencyNetworkId);
}

// Puts the subagency below the network row. With Top 100, a label of 16 and an editor of 22, the
// box is 40 high, its bottom() is 139 and the result is 144.
int TvkoTouragencyOwnerGeoGroupBox::ArrangeControls() {
  int Top = TvkoTouragencyGeoGroupBox::ArrangeControls();
  TvkcPartnerContractBox* P = vkcSubagencyBox;
  const int LH = P->lPartnerId->sizeHint().height(), EH = std::max(22, P->ePartnerId->sizeHint().height());
  P->setGeometry(0, Top, std::max(width(), 200), LH + 2 + EH);
  P->lPartnerId->setGeometry(0, 0, P->width(), LH);
  P->ePartnerId->setGeometry(0, LH + 2, P->width(), EH);
  return P->geometry().bottom() + 5;
}
