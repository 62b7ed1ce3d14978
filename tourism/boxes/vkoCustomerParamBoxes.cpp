/*
 * Builds the filter panels by hand from Qt widgets and keeps them in step with one parameter
 * record. Bind ties the editors to the record's fields, and SetFieldNames then says where the
 * geography choices go. A change of customer type switches the page, clears the other choices and
 * lays everything out again, while a change of organisation passes through OnChange to
 * RefreshLists, which refreshes both partner lists. Handlers that write fields directly first
 * check the record's state, so before Bind they find no record and write nothing. Positions are
 * computed in the ArrangeControls methods, which resizeEvent runs again, and the destructors cut
 * handlers, bindings and tree links before Qt deletes the child editors.
 */
#include "tourism/boxes/vkoCustomerParamBoxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QStackedWidget>

#include <tuple>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulDialogs.h"
#include "controls/pulVclUtils.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcPartnerContractLoadDm.h"
#include "tourism/common/vkoCommonDm.h"
#include "tourism/boxes/vkcBoxParts_p.h"

namespace {


using vkc_box_parts::VkcLookup;
// The editor's value (its handlers run before the field takes it); Null when empty.
using vkc_box_parts::ValueOf;
// An editor without a data binding is passed over silently, so callers need not know which kind
// they hold.
void BindTo(TgarCustomEdit* E, TDataSource* Source, const std::string& Field) {
  if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) {
    DB->GetDataBinding()->SetDataSource(Source);
    DB->GetDataBinding()->SetDataField(Field);
  }
}

void Unbind(TgarCustomEdit* E) {
  if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) DB->GetDataBinding()->SetDataSource(nullptr);
}

using vkc_box_parts::Label;
using vkc_box_parts::Placeholder;
TgarDBCheckBox* Check(QWidget* Parent, const char* Name, const char* Caption) {
  auto* C = new TgarDBCheckBox(Parent);
  C->setObjectName(Name);
  C->GetProperties()->SetCaption(Caption);
  return C;
}

// The full employee list is the list source in both modes, so a stored Id can still be shown by
// name when the drop-down offers active employees only. If a lookup is not available, that source
// is simply left unset.
TgarDBLookupComboBox* EmployeeLookup(QWidget* Parent, const char* Name, bool AllEmployees) {
  auto* E = new TgarDBLookupComboBox(Parent);
  E->setObjectName(Name);
  TgarLookupComboBoxProperties* P = E->GetProperties();
  if (TgarClientDataSource* All = VkcLookup("cdsEmployeeLookup")) P->SetListSource(All->DataSource());
  // The active employees are offered; a list of all of them (dismissed ones too) when asked.
  if (!AllEmployees)
    if (TgarClientDataSource* Active = VkcLookup("cdsEmployeeActiveLookup")) P->SetDropDownListSource(Active->DataSource());
  P->SetKeyFieldNames("Id");
  P->SetListFieldNames("ShortName");
  Placeholder(E);
  return E;
}

// A label above its editor from Top; answers the next top.
int Row(QWidget* Box, QLabel* L, QWidget* E, int Top, int Left = 0) {
  // A box narrower than 200 still gives rows of 200, so editors stay usable and are cut off at the
  // edge instead. Qt's bottom() is top + height - 1: with Top 0, a label 16 high and an editor 22
  // high, the editor starts at 18, its bottom() is 39 and the next row starts at 44.
  const int W = std::max(Box->width() - Left, 200);
  const int LH = L ? L->sizeHint().height() : 0;
  if (L) L->setGeometry(Left, Top, W, LH);
  E->setGeometry(Left, Top + LH + (L ? 2 : 0), W, std::max(22, E->sizeHint().height()));
  return E->geometry().bottom() + 5;
}

}  // namespace

// ---- a frame with a data source ---------------------------------------------------------------------

TvkcCustomParamsEditBox::TvkcCustomParamsEditBox(QWidget* Parent) : QWidget(Parent), DataSource(new TDataSource) {
  setObjectName("vkcCustomParamsEditBox");
}

// The source is created without a parent, so the frame owns it and has to delete it itself.
TvkcCustomParamsEditBox::~TvkcCustomParamsEditBox() { delete DataSource; }

// ---- the organisation box with its organisation mode ------------------------------------------------

TvkcRootOrgExtLookupBox::TvkcRootOrgExtLookupBox(QWidget* Parent)
    : TvkcRootOrgLookupBox(Parent), FTrees(std::make_unique<TgarTreeRepository>()) {
  setObjectName("vkcRootOrgExtLookupBox");
  eOrgId = new TgarDBTreeLookupEdit(this);
  eOrgId->setObjectName("eOrgId");
  lOrganisationId = Label(this, "lOrganisationId", "Организация,оформившая заявку:", eOrgId);
  Placeholder(eOrgId);
  Placeholder(eRootOrgId);
  // Without the organisation lookup the editor stays without a tree and offers nothing to choose.
  // The tree item belongs to FTrees, not to the editor, which is why the destructor has to part
  // them.
  if (TgarClientDataSource* Orgs = VkcLookup("cdsOrgLookup")) {
    auto* Tree = new TgarTreeRepositoryItem(FTrees.get());
    Tree->SetRepository(FTrees.get());
    Tree->SetDataSource(Orgs->DataSource());
    Tree->SetListFieldNames("ShortName");
    eOrgId->GetProperties()->SetTreeRepositoryItem(Tree);
    eOrgId->GetProperties()->SetKeyFieldNames("Id");
  }
  // Accept can only be narrowed here: a key that was already refused stays refused, whatever the
  // access rule says.
  eOrgId->GetProperties()->OnCanSelectKey = [this](QObject*, const Variant& Key, bool& Accept) {
    Accept = Accept && eOrgIdPropertiesDropDownFilterRecord(Key);
  };
  lOrganisationId->hide();
  eOrgId->hide();
}

// FTrees is destroyed right after this body, but eOrgId lives until the QWidget base deletes its
// children. The editor must therefore let go of its tree item here, or it would point into a freed
// repository. The handler is dropped before unbinding, because it captures this.
TvkcRootOrgExtLookupBox::~TvkcRootOrgExtLookupBox() {
  UnhookOrgEdit();
  eOrgId->OnEditValueChanged = nullptr;
  Unbind(eOrgId);
  eOrgId->GetProperties()->SetTreeRepositoryItem(nullptr);
}

void TvkcRootOrgExtLookupBox::SetOrgMode(bool OrgMode) {
  if (OrgMode == FOrgMode) return;
  // GetOrgEdit answers according to FOrgMode, so the hook is taken off while the flag still names
  // the old editor and is set again only after the flag has changed.
  UnhookOrgEdit();
  FOrgMode = OrgMode;
  lOrganisationId->setVisible(OrgMode);
  eOrgId->setVisible(OrgMode);
  lRootOrg->setVisible(!OrgMode);
  eRootOrgId->setVisible(!OrgMode);
  if (OrgMode) {
    // The qualified call goes straight to the general organisation hook and bypasses any override
    // meant for the main organisation editor. The handler it installs is then copied and wrapped.
    TvkcOrgLookupBox::HookOrgEdit();
    // The organisation editor's own rule runs before the box's.
    auto Box = eOrgId->OnEditValueChanged;
    // The editor's own rule may put the previous organisation back, so it has to finish before the
    // box's handler looks at the value. The box's handler runs in either case, also after a
    // refusal.
    eOrgId->OnEditValueChanged = [this, Box](TgarCustomEdit* Sender) {
      eOrgIdPropertiesEditValueChanged();
      if (Box) Box(Sender);
    };
  } else {
    HookOrgEdit();
  }
  // Takes the current value as the one to return to, so a refusal right after the switch restores
  // what the editor held at that moment.
  FPrevOrgId = ValueOf(eOrgId);
  ArrangeControls();
}

TgarCustomEdit* TvkcRootOrgExtLookupBox::GetOrgEdit() {
  return FOrgMode ? static_cast<TgarCustomEdit*>(eOrgId) : static_cast<TgarCustomEdit*>(eRootOrgId);
}

// The answer is looked up from the parent upwards on each call and is not stored, so a change of
// the host's check box counts at once. Without such a host, subsidiaries do not count.
bool TvkcRootOrgExtLookupBox::IncludesChildOrgs() {
  IvkcIncludeChildOrgs* Host = nullptr;
  return GetParentInterface<IvkcIncludeChildOrgs>(parentWidget(), Host) && Host->GetIncludeChildOrgs();
}

// In organisation mode an empty choice lets everything through, and the chosen organisation itself
// always passes. With 5 chosen, its descendant 7 passes only if the host includes subsidiaries and
// the tree cache is loaded; until it is loaded, only 5 passes.
bool TvkcRootOrgExtLookupBox::IsOrgAllowed(const Variant& OrgId) {
  if (!FOrgMode) return TvkcRootOrgLookupBox::IsOrgAllowed(OrgId);
  const Variant Chosen = GetOrgId();
  if (VarIsEmptyValue(Chosen) || (!VarIsEmptyValue(OrgId) && VarSameValues(OrgId, Chosen))) return true;
  return IncludesChildOrgs() && FTreeCache.Loaded() && FTreeCache.IsDescendant(OrgId, VarToIntDef(Chosen, 0));
}

// Only a change by the user to something other than the user's own main organisation can be
// questioned; changes by the program just move FPrevOrgId along. With own organisation 1 and
// previous value 1, picking 7 whose RootOrgId is 2 calls VkcConfirmRootOrg(2), and a refusal puts
// 1 back. If the lookup does not find the organisation, the value is accepted without a question.
void TvkcRootOrgExtLookupBox::eOrgIdPropertiesEditValueChanged() {
  const Variant Value = ValueOf(eOrgId);
  const Variant Own = VkcUserRootOrgId();
  if (IsUserChange(eOrgId) && !VarIsEmptyValue(Value) && !VarIsEmptyValue(Own) && !VarSameValues(Value, Own)) {
    Variant Root;
    TgarClientDataSource* Orgs = VkcLookup("cdsOrgLookup");
    if (Orgs && Orgs->LookupValues("Id", Value, "RootOrgId", 0, Root) && !VkcConfirmRootOrg(Root)) {
      // Returns before FPrevOrgId is updated, so the refused value never becomes the one to go
      // back to.
      eOrgId->SetEditValueAsTyped(FPrevOrgId, true);
      return;
    }
  }
  FPrevOrgId = Value;
}

// Users without access to the full list get their own main organisation and those whose RootOrgId
// points to it. If the user has no main organisation, nothing is offered.
bool TvkcRootOrgExtLookupBox::eOrgIdPropertiesDropDownFilterRecord(const Variant& OrgId) {
  if (VkcCanAccessFullOrgList()) return true;
  const Variant Own = VkcUserRootOrgId();
  if (VarIsEmptyValue(Own) || VarIsEmptyValue(OrgId)) return false;
  if (VarSameValues(OrgId, Own)) return true;
  Variant Root;
  TgarClientDataSource* Orgs = VkcLookup("cdsOrgLookup");
  return Orgs && Orgs->LookupValues("Id", OrgId, "RootOrgId", 0, Root) && VarSameValues(Root, Own);
}

int TvkcRootOrgExtLookupBox::ArrangeControls() {
  if (!FOrgMode) return TvkcRootOrgLookupBox::ArrangeControls();
  // The spacing Row adds for a following row is taken off, as this is the only row and the host
  // adds its own gap below the box.
  return Row(this, lOrganisationId, eOrgId, 0) - 5;
}

// ---- the customer filter ----------------------------------------------------------------------------

TvkoCustomerParamExtEditBox::TvkoCustomerParamExtEditBox(QWidget* Parent)
    : QWidget(Parent), FTrees(std::make_unique<TgarTreeRepository>()) {
  setObjectName("vkoCustomerParamExtEditBox");
  eTypePartner = new TgarDBRadioGroup(this);
  eTypePartner->setObjectName("eTypePartner");
  auto& Items = eTypePartner->GetProperties()->Items();
  // The item values double as page indexes of pcCustomer, so this order and the order in which the
  // pages are added below must stay the same. Value 2, for instance, opens tsCorporativeClient.
  Items = {{"Все", Variant(0)}, {"Турагентство", Variant(1)}, {"Корпоративный клиент", Variant(2)}, {"Частный клиент", Variant(3)}};
  eTypePartner->GetProperties()->SetColumns(2);
  pcCustomer = new QStackedWidget(this);
  pcCustomer->setObjectName("pcCustomer");
  for (auto [Page, Name] : {std::pair{&tsAll, "tsAll"}, std::pair{&tsTouragency, "tsTouragency"},
                            std::pair{&tsCorporativeClient, "tsCorporativeClient"}, std::pair{&tsPerson, "tsPerson"}}) {
    *Page = new QWidget;
    (*Page)->setObjectName(Name);
    pcCustomer->addWidget(*Page);
  }
  vkoTouragencyGeoGroupBox = new TvkoTouragencyOwnerGeoGroupBox(tsTouragency);
  eIsOnlySubagency = Check(tsTouragency, "eIsOnlySubagency", "Только субагентства");
  eOnlySelectNetwork = Check(tsTouragency, "eOnlySelectNetwork", "Только для выбранной сети");
  // Starts hidden; a host that wants this choice has to show it. It is enabled only while a
  // network is chosen, and the type change and the layout both skip it while it is hidden.
  eOnlySelectNetwork->hide();
  eOnlySelectNetwork->setEnabled(false);
  vkcCorporativeClientGeoGroupBox = new TvkcCorporativeClientGeoGroupBox(tsCorporativeClient);

  ePersonName = new TgarDBTextEdit(tsPerson);
  ePersonName->setObjectName("ePersonName");
  lPersonName = Label(tsPerson, "lPersonName", "Частный клиент:", ePersonName);
  Placeholder(ePersonName);
  ePersonLocation = new TgarTreeLookupEdit(tsPerson);
  ePersonLocation->setObjectName("ePersonLocation");
  lPersonLocation = Label(tsPerson, "lPersonLocation", "География:", ePersonLocation);
  Placeholder(ePersonLocation);
  SetGeographyTree(ePersonLocation, *FTrees);
  ePersonalCards = new TgarDBButtonEdit(tsPerson);
  ePersonalCards->setObjectName("ePersonalCards");
  ePersonalCards->GetProperties()->SetButtons({});
  SetDocumentNumbersProperties(ePersonalCards->GetProperties());
  lPersonalCards = Label(tsPerson, "lPersonalCards", "№ персональной карты клиента:", ePersonalCards);

  // This check box is the subsidiaries switch: Bind ties it to IncludeChildOrg, and
  // GetIncludeChildOrgs reads it for the organisation box.
  eIsNotPenaltyAvoided = Check(this, "eIsNotPenaltyAvoided", "Включая дочерние");
  vkcRootOrgExtLookupBox = new TvkcRootOrgExtLookupBox(this);

  // The lambda calls a virtual method when the type changes, so a derived box gets its own
  // override run although the handler is installed in the base constructor.
  eTypePartner->OnEditValueChanged = [this](TgarCustomEdit*) { eTypePartnerPropertiesEditValueChanged(); };
  ePersonLocation->OnEditValueChanged = [this](TgarCustomEdit*) { ePersonLocationPropertiesEditValueChanged(); };
  // Qt sends textEdited only for typing, not for text set by the program, so the record goes into
  // edit state at the first keystroke and not when a value is merely displayed.
  if (auto* Line = qobject_cast<QLineEdit*>(ePersonLocation->InnerControl()))
    connect(Line, &QLineEdit::textEdited, this, [this] { ePersonLocationEditing(); });
  vkoTouragencyGeoGroupBox->OnSubagencyChanged = [this] { vkoTouragencyGeoGroupBoxeSubagencyIdPropertiesEditValueChanged(); };
  vkoTouragencyGeoGroupBox->OnNetworkChanged = [this] {
    eOnlySelectNetwork->setEnabled(!VarIsEmptyValue(ValueOf(vkoTouragencyGeoGroupBox->eTouragencyNetworkId)));
  };
  eIsNotPenaltyAvoided->OnEditValueChanged = [this](TgarCustomEdit*) { eIsNotPenaltyAvoidedPropertiesEditValueChanged(); };

  // Creation: the partner boxes write the four geography ids, and follow this box's organisation.
  for (TvkcPartnerGeoGroupBox* B :
       {static_cast<TvkcPartnerGeoGroupBox*>(vkoTouragencyGeoGroupBox), static_cast<TvkcPartnerGeoGroupBox*>(vkcCorporativeClientGeoGroupBox)})
    B->SetFilterValues(Variant("CountryId"), Variant("RegionId"), Variant("AreaId"), Variant("TownId"), "");
  // The link is made with the organisation box still in root mode, which is its initial state.
  if (!vkcRootOrgExtLookupBox->isHidden()) LinkRootOrg(vkcRootOrgExtLookupBox);
  pcCustomer->setCurrentIndex(0);
}

// The child editors outlive both this body and FTrees, since the QWidget base deletes them last.
// All callbacks that capture this are dropped first, so unbinding cannot call into a
// half-destroyed box, and the location editor gives up its tree item before the repository goes.
TvkoCustomerParamExtEditBox::~TvkoCustomerParamExtEditBox() {
  DetachEditorHandlers(this);
  vkoTouragencyGeoGroupBox->OnSubagencyChanged = nullptr;
  vkoTouragencyGeoGroupBox->OnNetworkChanged = nullptr;
  vkcRootOrgExtLookupBox->OnChange = nullptr;
  for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{eTypePartner, eIsOnlySubagency, eOnlySelectNetwork,
                                                                  ePersonName, ePersonalCards, eIsNotPenaltyAvoided})
    Unbind(E);
  ePersonLocation->GetProperties()->SetTreeRepositoryItem(nullptr);
}

// ePersonLocation is left out because it has no field of its own: its handler writes the choice to
// the record. Both organisation editors are bound whichever mode is active, so switching the mode
// needs no new Bind.
void TvkoCustomerParamExtEditBox::Bind(TDataSource* Source) {
  BindTo(eTypePartner, Source, "CustomerType");
  vkoTouragencyGeoGroupBox->Bind(Source, "TouragencyId", "TouragencyGroupIds");
  BindTo(eIsOnlySubagency, Source, "IsOnlySubagency");
  BindTo(eOnlySelectNetwork, Source, "OnlySelectNetwork");
  vkcCorporativeClientGeoGroupBox->Bind(Source, "CorporativeClientId", "CorporativeClientGroupIds");
  BindTo(ePersonName, Source, "PersonName");
  BindTo(ePersonalCards, Source, "PersonalCards");
  BindTo(eIsNotPenaltyAvoided, Source, "IncludeChildOrg");
  BindTo(vkcRootOrgExtLookupBox->eRootOrgId, Source, "RootOrgId");
  BindTo(vkcRootOrgExtLookupBox->eOrgId, Source, "OrgId");
}

// The names come in three groups of five: 0 to 4, 5 to 9 and 10 to 14. For the person, a name in
// 14 makes the choice go to that single field and the four names before it are not used; if both
// 14 and 10 are empty, the person's geography is not written at all.
void TvkoCustomerParamExtEditBox::SetFieldNames(const std::array<std::string, 15>& N) {
  vkoTouragencyGeoGroupBox->SetFilterValues(Variant(N[0]), Variant(N[1]), Variant(N[2]), Variant(N[3]), N[4]);
  vkcCorporativeClientGeoGroupBox->SetFilterValues(Variant(N[5]), Variant(N[6]), Variant(N[7]), Variant(N[8]), N[9]);
  FPersonCountryField = N[10];
  FPersonRegionField = N[11];
  FPersonAreaField = N[12];
  FPersonTownField = N[13];
  FPersonLocationField = N[14];
}

// The mode is read once, here. After SetOrgMode on an already linked box, LinkRootOrg has to be
// called again for the partner boxes to learn of it. They keep a callback holding the Box pointer,
// so Box must live as long as they can call it.
void TvkoCustomerParamExtEditBox::LinkRootOrg(TvkcOrgLookupBox* Box) {
  if (!Box) return;
  const bool Root = Box->IsRootOrgFilter();
  for (TvkcPartnerGeoGroupBox* B :
       {static_cast<TvkcPartnerGeoGroupBox*>(vkoTouragencyGeoGroupBox), static_cast<TvkcPartnerGeoGroupBox*>(vkcCorporativeClientGeoGroupBox)})
    B->SetRootOrgLink(Root, [Box] { return Box->GetOrgFilter(); });
  if (TvkoCommonData* Vko = vkoCommonData())
    Box->Init(vkoTouragencyGeoGroupBox->eTouragencyNetworkId, &Vko->cdsTouragencyNetworkLookup, "", false);
  // A listed partner's main organisation: the one of its contract of the kind, of any status.
  auto RootOf = [](bool Touragency) {
    // Without common data or a partner id the callback leaves RootOrgId as the caller passed it.
    // The contracts are loaded on demand, and that has to come before the selection.
    return [Touragency](TgarCustomEdit*, TvkcOrgLookupBox*, Variant& RootOrgId, bool&, const Variant& Id) {
      TvkcCommonData* Vkc = vkcCommonData();
      if (!Vkc || VarIsEmptyValue(Id)) return;
      bool Found = false;
      TvkcPartnerContractLoadData& C = Vkc->PartnerContracts();
      C.EnsureLoaded();
      if (Touragency)
        C.SelectTouragencyContract(VarToIntDef(Id, 0), 0, Variant::Null(), Found, RootOrgId);
      else
        C.SelectCorporativeClientContract(VarToIntDef(Id, 0), 0, Variant::Null(), Found, RootOrgId);
    };
  };
  Box->InitWithCallback(vkoTouragencyGeoGroupBox->vkcPartnerBox->ePartnerId, true, "", RootOf(true));
  Box->InitWithCallback(vkcCorporativeClientGeoGroupBox->vkcPartnerBox->ePartnerId, true, "", RootOf(false));
  // This replaces any handler already set on the box. A host that needs its own must set it after
  // linking and call RefreshLists from it, or the partner lists will no longer follow the
  // organisation.
  Box->OnChange = [this](QObject*) { RefreshLists(); };
}

void TvkoCustomerParamExtEditBox::RefreshLists() {
  vkoTouragencyGeoGroupBox->RefreshPartners();
  vkcCorporativeClientGeoGroupBox->RefreshPartners();
}

// Qt's isHidden tells whether the editor itself was hidden, while isVisible would also be false as
// long as the window or a parent is not shown. The layout checks use it for the same reason.
bool TvkoCustomerParamExtEditBox::IsTypeChoiceVisible() const { return !eTypePartner->isHidden(); }

// The record is reached through the binding of ePersonName, so a host that rebinds this editor
// also redirects every direct field write of the box. Callers must expect null.
TDataSet* TvkoCustomerParamExtEditBox::ParamRecord() const { return GetEditorDataSet(ePersonName); }

bool TvkoCustomerParamExtEditBox::RecordEditing() const {
  TDataSet* D = ParamRecord();
  return D && D->State() == dsEdit;
}

// One test on the touragency box gates the writes for every editor, not just its own. The value is
// compared with the bound field where there is one, and with the editor otherwise. Null and
// unassigned count as equal, but Null and false do not: a Null IsOnlySubagency is therefore
// written as false.
void TvkoCustomerParamExtEditBox::SetEditValueIfChanged(TgarCustomEdit* Editor, const Variant& Value) {
  if (!vkoTouragencyGeoGroupBox->IsFilterEditing()) return;
  TField* F = GetEditorField(Editor);
  const Variant Now = F ? F->Value() : Editor->EditValue();
  const bool NowNull = Now.IsNull() || Now.IsEmpty(), ValueNull = Value.IsNull() || Value.IsEmpty();
  const bool Same = (NowNull && ValueNull) || (!NowNull && !ValueNull && VarSameValues(Now, Value));
  if (!Same) SetEditValueAsUser(Editor, Value);
}

void TvkoCustomerParamExtEditBox::eTypePartnerPropertiesEditValueChanged() {
  const int Type = VarToIntDef(ValueOf(eTypePartner), 0);
  // Guards the page index: an empty type counts as 0, and a value outside 0 to 3, such as 7, also
  // opens the first page.
  pcCustomer->setCurrentIndex(Type >= 0 && Type < 4 ? Type : 0);
  ClearCustomerEdits();
  // Where the host has hidden the type choice, the partner boxes are not reset and the person and
  // subagency fields keep their values; only the clearing above takes place.
  if (IsTypeChoiceVisible()) {
    vkoTouragencyGeoGroupBox->Reset();
    vkcCorporativeClientGeoGroupBox->Reset();
    SetEditValueIfChanged(ePersonalCards, Variant::Null());
    SetEditValueIfChanged(ePersonName, Variant(std::string()));
    SetEditValueIfChanged(eIsOnlySubagency, Variant(false));
    if (!eOnlySelectNetwork->isHidden()) SetEditValueIfChanged(eOnlySelectNetwork, Variant(true));
  }
  ArrangeControls();
}

void TvkoCustomerParamExtEditBox::ClearCustomerEdits() {
  vkoTouragencyGeoGroupBox->ClearEdits();
  vkcCorporativeClientGeoGroupBox->ClearEdits();
  // The location editor is unbound, so clearing the record would not empty it; it is cleared as if
  // by the user, and only while the filter is being edited.
  if (vkoTouragencyGeoGroupBox->IsFilterEditing() && !VarIsEmptyValue(ePersonLocation->EditValue()))
    SetEditValueAsUser(ePersonLocation, Variant::Null());
  ClearLocationFields();
}

// Empties the single location fields of the three groups. Groups without such a name are skipped,
// and a name the record does not have is ignored, so the method suits hosts that use only some of
// them.
void TvkoCustomerParamExtEditBox::ClearLocationFields() {
  TDataSet* D = ParamRecord();
  if (!D || D->State() != dsEdit) return;
  for (const std::string& Name : {vkoTouragencyGeoGroupBox->LocationField(), vkcCorporativeClientGeoGroupBox->LocationField(),
                                  FPersonLocationField})
    if (!Trim(Name).empty())
      if (TField* F = D->FindField(Trim(Name))) F->SetValue(Variant::Null());
}

// Only a browsing record is switched to edit; one already being edited or inserted is left as it
// is.
void TvkoCustomerParamExtEditBox::ePersonLocationEditing() {
  TDataSet* D = ParamRecord();
  if (D && D->Active() && D->State() == dsBrowse) D->Edit();
}

void TvkoCustomerParamExtEditBox::ePersonLocationPropertiesEditValueChanged() {
  ePersonLocationEditing();
  TDataSet* D = ParamRecord();
  if (!D || D->State() != dsEdit) return;
  const Variant Chosen = VarIsEmptyValue(ePersonLocation->EditValue()) ? Variant::Null() : ePersonLocation->EditValue();
  if (!FPersonLocationField.empty()) {
    D->FieldByName(FPersonLocationField)->SetValue(Chosen);
    return;
  }
  if (FPersonCountryField.empty()) return;
  // The path starts as four Nulls in the order country, region, area, town, so any level
  // GetGeographyEditPath does not fill is written as Null and no old value stays behind. The
  // joined field names must keep the same order.
  Variant Path = VarArrayOf({Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()});
  GetGeographyEditPath(Chosen, Path);
  D->SetFieldValues(FPersonCountryField + ";" + FPersonRegionField + ";" + FPersonAreaField + ";" + FPersonTownField, Path);
}

// A chosen subagency implies subagencies only, so the check box is ticked and locked; emptying the
// subagency unlocks and unticks it, even if the user had ticked it by hand. The enabled state
// follows in any case, but the field is written only in edit state and only if it differs, so a
// Null field stays Null when nothing is chosen.
void TvkoCustomerParamExtEditBox::vkoTouragencyGeoGroupBoxeSubagencyIdPropertiesEditValueChanged() {
  const bool Chosen = !VarIsEmptyValue(vkoTouragencyGeoGroupBox->GetSubagencyValue());
  eIsOnlySubagency->setEnabled(!Chosen);
  TDataSet* D = ParamRecord();
  if (!D || D->State() != dsEdit) return;
  TField* F = GetEditorField(eIsOnlySubagency);
  if (!F) return;
  const bool Checked = VarToBoolDef(F->Value(), false);
  if (Chosen && !Checked) F->SetValue(Variant(true));
  if (!Chosen && Checked) F->SetValue(Variant(false));
}

void TvkoCustomerParamExtEditBox::vkoTouragencyGeoGroupBoxeTouragencyNetworkIdPropertiesEditValueChanged() {
  vkoTouragencyGeoGroupBox->eTouragencyNetworkIdPropertiesEditValueChanged();
}

void TvkoCustomerParamExtEditBox::eIsNotPenaltyAvoidedPropertiesEditValueChanged() {
  // Goes through the organisation box's OnChange so that the lists refresh just as they do for a
  // new organisation. eOrgId is passed in both modes; the handler set by LinkRootOrg ignores its
  // argument.
  if (vkcRootOrgExtLookupBox->OnChange) vkcRootOrgExtLookupBox->OnChange(vkcRootOrgExtLookupBox->eOrgId);
}

// Reads the editor and not the field, because the lists are refreshed from the check box's
// handler, before the field has the new value. An unset box means no subsidiaries.
bool TvkoCustomerParamExtEditBox::GetIncludeChildOrgs() { return VarToBoolDef(ValueOf(eIsNotPenaltyAvoided), false); }

int TvkoCustomerParamExtEditBox::ArrangeControls() {
  const int W = std::max(width(), 260);
  int Top = 0;
  if (!eTypePartner->isHidden()) {
    eTypePartner->setGeometry(0, 0, W, std::max(48, eTypePartner->sizeHint().height()));
    Top = eTypePartner->geometry().bottom() + 6;
  }
  // The pages: each lays out its own rows.
  tsTouragency->resize(W, 10);
  // The height of 10 is provisional: the first pass only needs the width and answers the height
  // required. The box is then given that height and arranged once more inside it.
  vkoTouragencyGeoGroupBox->setGeometry(0, 0, W, 10);
  int PageTop = vkoTouragencyGeoGroupBox->ArrangeControls();
  vkoTouragencyGeoGroupBox->resize(W, PageTop);
  vkoTouragencyGeoGroupBox->ArrangeControls();
  PageTop = Row(tsTouragency, nullptr, eIsOnlySubagency, PageTop);
  if (!eOnlySelectNetwork->isHidden()) PageTop = Row(tsTouragency, nullptr, eOnlySelectNetwork, PageTop);
  int Height = PageTop;
  vkcCorporativeClientGeoGroupBox->setGeometry(0, 0, W, 10);
  int ClientTop = vkcCorporativeClientGeoGroupBox->ArrangeControls();
  vkcCorporativeClientGeoGroupBox->resize(W, ClientTop);
  Height = std::max(Height, ClientTop);
  tsPerson->resize(W, 10);
  int PersonTop = Row(tsPerson, lPersonName, ePersonName, 0);
  PersonTop = Row(tsPerson, lPersonLocation, ePersonLocation, PersonTop);
  PersonTop = Row(tsPerson, lPersonalCards, ePersonalCards, PersonTop);
  Height = std::max(Height, PersonTop);
  // All pages share the height of the tallest, so changing the type does not move the controls
  // below. Pages needing 150, 120 and 132 give a stack of 150.
  pcCustomer->setGeometry(0, Top, W, Height);
  Top += Height + 4;
  Top = Row(this, nullptr, eIsNotPenaltyAvoided, Top);
  vkcRootOrgExtLookupBox->setGeometry(0, Top, W, 10);
  const int OrgHeight = vkcRootOrgExtLookupBox->ArrangeControls();
  vkcRootOrgExtLookupBox->resize(W, OrgHeight);
  return Top + OrgHeight + 4;
}

void TvkoCustomerParamExtEditBox::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  // Moves only child widgets and leaves the box's own size alone, so it does not set off another
  // resize. The call is virtual and runs the layout of a derived box too.
  ArrangeControls();
}

// ---- the order book's customer filter ---------------------------------------------------------------

TvkoOrderBookCustomerParamExtEditBox::TvkoOrderBookCustomerParamExtEditBox(QWidget* Parent)
    : TvkoCustomerParamExtEditBox(Parent) {
  setObjectName("vkoOrderBookCustomerParamExtEditBox");
  eTouragencyResponsibleContractId = EmployeeLookup(tsTouragency, "eTouragencyResponsibleContractId", false);
  lTouragencyResponsibleContractId =
      Label(tsTouragency, "lTouragencyResponsibleContractId", "Ответственный за договор: ", eTouragencyResponsibleContractId);
  eCorporativeClientResponsibleContractId = EmployeeLookup(tsCorporativeClient, "eCorporativeClientResponsibleContractId", false);
  lCorporativeClientResponsibleContractId = Label(tsCorporativeClient, "lCorporativeClientResponsibleContractId",
                                                  "Ответственный за договор: ", eCorporativeClientResponsibleContractId);
  ePersonalCardResponsibleId = EmployeeLookup(tsPerson, "ePersonalCardResponsibleId", false);
  lPersonalCardResponsibleId =
      Label(tsPerson, "lPersonalCardResponsibleId", "Ответственный за карту клиента: ", ePersonalCardResponsibleId);
}

// Runs before the base destructor, so it has to drop the handlers itself before it unbinds its own
// three editors.
TvkoOrderBookCustomerParamExtEditBox::~TvkoOrderBookCustomerParamExtEditBox() {
  DetachEditorHandlers(this);
  for (TgarCustomEdit* E : {eTouragencyResponsibleContractId, eCorporativeClientResponsibleContractId, ePersonalCardResponsibleId})
    Unbind(E);
}

void TvkoOrderBookCustomerParamExtEditBox::Bind(TDataSource* Source) {
  TvkoCustomerParamExtEditBox::Bind(Source);
  // The three pages share one field, so the responsible employee is stored the same way for every
  // customer type, and the type field tells which kind is meant.
  for (TgarCustomEdit* E : {eTouragencyResponsibleContractId, eCorporativeClientResponsibleContractId, ePersonalCardResponsibleId})
    BindTo(E, Source, "ResponsibleCustomerContractId");
}

void TvkoOrderBookCustomerParamExtEditBox::ClearCustomerEdits() {
  TvkoCustomerParamExtEditBox::ClearCustomerEdits();
  ClearResponsibles();
}

void TvkoOrderBookCustomerParamExtEditBox::ClearResponsibles() {
  // All three edit one field: it is emptied once.
  for (TgarCustomEdit* E : {ePersonalCardResponsibleId, eCorporativeClientResponsibleContractId, eTouragencyResponsibleContractId})
    if (!VarIsEmptyValue(ValueOf(E)) && RecordEditing()) SetEditValueAsUser(E, Variant::Null());
}

void TvkoOrderBookCustomerParamExtEditBox::eTypePartnerPropertiesEditValueChanged() {
  TvkoCustomerParamExtEditBox::eTypePartnerPropertiesEditValueChanged();
  TDataSet* D = ParamRecord();
  if (D && (D->State() == dsEdit || D->State() == dsInsert)) ClearResponsibles();
}

int TvkoOrderBookCustomerParamExtEditBox::ArrangeControls() {
  // The base layout sets the stack's height and the positions below it afresh each time, so the
  // growth added here does not pile up over repeated resizes.
  const int Height = TvkoCustomerParamExtEditBox::ArrangeControls();
  // The responsible rows close each page.
  const int W = pcCustomer->width();
  int Grow = 0;
  for (auto [Page, L, E] : {std::tuple{tsTouragency, lTouragencyResponsibleContractId, eTouragencyResponsibleContractId},
                            std::tuple{tsCorporativeClient, lCorporativeClientResponsibleContractId,
                                       eCorporativeClientResponsibleContractId},
                            std::tuple{tsPerson, lPersonalCardResponsibleId, ePersonalCardResponsibleId}}) {
    int Bottom = 0;
    // Finds the lowest edge of the page's other rows. The responsible label and editor are left
    // out, because their positions from the previous pass would push them further down with each
    // layout.
    for (QWidget* C : Page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (C != L && C != E && !C->isHidden()) Bottom = std::max(Bottom, C->geometry().bottom() + 5);
    Page->resize(W, 10);
    const int End = Row(Page, L, E, Bottom);
    // The page that overflows most decides. With a stack of 150 and pages ending at 194, 140 and
    // 176, Grow is 44: the stack becomes 194, and the check box and the organisation box below
    // move down by 44.
    Grow = std::max(Grow, End - pcCustomer->height());
  }
  if (Grow <= 0) return Height;
  pcCustomer->resize(W, pcCustomer->height() + Grow);
  for (QWidget* C : {static_cast<QWidget*>(eIsNotPenaltyAvoided), static_cast<QWidget*>(vkcRootOrgExtLookupBox)})
    C->move(C->x(), C->y() + Grow);
  return Height + Grow;
}

// ---- how the order was placed -----------------------------------------------------------------------

TvkoOrderBookCreaterBox::TvkoOrderBookCreaterBox(QWidget* Parent) : QWidget(Parent) {
  setObjectName("vkoOrderBookCreaterBox");
  eOrderedByInternet = new TgarDBImageComboBox(this);
  eOrderedByInternet->setObjectName("eOrderedByInternet");
  // Null means no restriction and must stay apart from false, which stands for orders placed by
  // the operator.
  eOrderedByInternet->GetProperties()->Items() = {
      {Variant::Null(), vkcAllText, -1}, {Variant(true), "Оформлено через Интернет", -1}, {Variant(false), "Оформлено туроператором", -1}};
  lOrderedByInternet = Label(this, "lOrderedByInternet", "Способ оформления:", eOrderedByInternet);
  // Every employee, dismissed ones too: an old order may have been placed by one.
  eDesignEmploeeId = EmployeeLookup(this, "eDesignEmploeeId", true);
  lDesignEmploeeId = Label(this, "lDesignEmploeeId", "Сотрудник, оформивший заявку:", eDesignEmploeeId);
  lDesignEmploeeId->hide();
  eDesignEmploeeId->hide();
  eOrderedByInternet->OnEditValueChanged = [this](TgarCustomEdit*) { eOrderedByInternetPropertiesEditValueChanged(); };
}

TvkoOrderBookCreaterBox::~TvkoOrderBookCreaterBox() {
  DetachEditorHandlers(this);
  Unbind(eOrderedByInternet);
  Unbind(eDesignEmploeeId);
}

void TvkoOrderBookCreaterBox::Bind(TDataSource* Source) {
  BindTo(eOrderedByInternet, Source, "OrderedByInternet");
  BindTo(eDesignEmploeeId, Source, "DesignEmploeeId");
}

void TvkoOrderBookCreaterBox::eOrderedByInternetPropertiesEditValueChanged() {
  const Variant Method = ValueOf(eOrderedByInternet);
  // Only an explicit false shows the employee row; Null and true hide it. The default of true
  // keeps a value that cannot be read as a boolean from counting as the operator.
  const bool ByOperator = !VarIsEmptyValue(Method) && !VarToBoolDef(Method, true);
  eDesignEmploeeId->setVisible(ByOperator);
  lDesignEmploeeId->setVisible(ByOperator);
  // Any change of the method drops the chosen employee, so a hidden editor cannot go on narrowing
  // the list.
  if (!VarIsEmptyValue(ValueOf(eDesignEmploeeId))) SetEditValueAsUser(eDesignEmploeeId, Variant::Null());
  ArrangeControls();
}

int TvkoOrderBookCreaterBox::ArrangeControls() {
  int Top = Row(this, lOrderedByInternet, eOrderedByInternet, 0);
  // A hidden employee row takes no space, so visibility has to be set before this runs, as the
  // handler above does.
  if (!eDesignEmploeeId->isHidden()) Top = Row(this, lDesignEmploeeId, eDesignEmploeeId, Top);
  return Top;
}

void TvkoOrderBookCreaterBox::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  ArrangeControls();
}
