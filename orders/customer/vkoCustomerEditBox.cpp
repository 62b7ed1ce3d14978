/*
 * Lets the user pick one kind of customer and keeps the three bound lookups, the kind buttons and
 * the layout in step. A choice in a lookup is written to its field first; the kind, the subagency
 * list and the visibility are then worked out from the fields rather than from the editors. A
 * click on a kind button empties the lookups of the other kinds, so one customer remains. Nearly
 * every change ends in ApplyViewMode, which runs SetViewMode and then ArrangeControls. Handlers of
 * widget events run inside Guarded.
 */
#include "orders/customer/vkoCustomerEditBox.h"
#include "controls/grid/garSharedRepository.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "clientdata/DB.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garLookupComboBox.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcPartnerContractLoadDm.h"
#include "tourism/common/vkoCommonDm.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protVkcCommon.h"

namespace BookField = protOrderBook::Field;
namespace LookupField = protVkcCommon::Field;

namespace {

// A lookup editor over a list dataset: texts from List, the drop-down from DropDown (List when
// none).
TgarDBLookupComboBox* MakeLookup(QWidget* Parent, const char* Name) {
  auto* E = new TgarDBLookupComboBox(Parent);
  E->setObjectName(Name);
  return E;
}

void SetList(TgarDBLookupComboBox* E, TDataSource* List, TDataSource* DropDown = nullptr) {
  TgarLookupComboBoxProperties* P = E->GetProperties();
  P->SetListSource(List);
  P->SetDropDownListSource(DropDown);
  // The partner lookups and their clones: key Id, text Name (the clones may open later).
  P->SetKeyFieldNames(BookField::Id);
  P->SetListFieldNames(BookField::Name);
}


}  // namespace

// The widgets belong to their Qt parents, but FSubagencies and FSubagencySource have none and are
// freed in the destructor. PersonLookup is still null here; code that uses it has to allow for
// that.
TvkoCustomerEditBox::TvkoCustomerEditBox(QWidget* Parent)
    : QWidget(Parent), FSubagencies(new TpulClientDataSet), FSubagencySource(new TDataSource) {
  setObjectName("vkoCustomerEditBox");
  gbPartner = new QGroupBox("Покупатель", this);
  gbPartner->setObjectName("gbPartner");
  rbTouragency = new QRadioButton("Турагентство:", gbPartner);
  rbTouragency->setObjectName("rbTouragency");
  eTouragencyId = MakeLookup(gbPartner, "eTouragencyId");
  lSubagencyId = new QLabel("Субагентство:", gbPartner);
  lSubagencyId->setObjectName("lSubagencyId");
  eSubagencyId = MakeLookup(gbPartner, "eSubagencyId");
  lSubagencyId->setBuddy(eSubagencyId);
  rbCorporativeClient = new QRadioButton("Корпоративный клиент:", gbPartner);
  rbCorporativeClient->setObjectName("rbCorporativeClient");
  eCorporativeClientId = MakeLookup(gbPartner, "eCorporativeClientId");
  rbPerson = new QRadioButton("Частный клиент:", gbPartner);
  rbPerson->setObjectName("rbPerson");

  // The subagencies of the chosen touragency, in the partner lookup's order.
  FSubagencies->FieldDefs().Add("Id", ftInteger);
  FSubagencies->FieldDefs().Add("Name", ftString, 200);
  // The list is opened empty and stays open, so RebuildSubagencies can empty and refill it at any
  // time without creating it again.
  FSubagencies->CreateDataSet();
  FSubagencySource->SetDataSet(FSubagencies);

  // Every partner's name shows (one no longer offered too); the drop-downs offer the usable ones.
  if (TvkcCommonData* Vkc = vkcCommonData()) {
    if (TgarClientDataSource* Partners = Vkc->FindLookup("cdsPartnerLookup")) {
      TvkoCommonData* Vko = vkoCommonData();
      // The tour operator's touragency item: its select dialog and the partner's card.
      if (TgarEditRepositoryItem* Item = FindSharedRepositoryItem("erTouragencyLookup"))
        eTouragencyId->GetProperties()->Assign(*Item->Properties());
      // The list sources are set after the shared item's properties are assigned, so the sources
      // chosen here are the ones that remain.
      SetList(eTouragencyId, Partners->DataSource(), Vko ? Vko->cdsTouragencyActiveLookup.DataSource() : nullptr);
      SetList(eSubagencyId, Partners->DataSource(), FSubagencySource);
      TgarClientDataSource* Clients = Vkc->FindLookup("cdsCorporativeClientLookup");
      SetList(eCorporativeClientId, Partners->DataSource(), Clients ? Clients->DataSource() : nullptr);
    }
  }

  // The handlers call virtual methods, so a descendant's override runs when the user changes a
  // lookup.
  eTouragencyId->OnEditValueChanged = [this](TgarCustomEdit*) { Guarded([this] { TouragencyChanged(); }); };
  eSubagencyId->OnEditValueChanged = [this](TgarCustomEdit*) { Guarded([this] { SubagencyChanged(); }); };
  eCorporativeClientId->OnEditValueChanged = [this](TgarCustomEdit*) {
    Guarded([this] { CorporativeClientChanged(); });
  };
  // Qt emits clicked for a user's click but not for setChecked, so code may check a button to show
  // a kind without emptying any lookup.
  for (QRadioButton* B : {rbTouragency, rbCorporativeClient, rbPerson})
    connect(B, &QRadioButton::clicked, this, [this, B] { Guarded([this, B] { rbClick(B); }); });
}

TvkoCustomerEditBox::~TvkoCustomerEditBox() {
  // The lookups are child widgets and are destroyed by the QWidget destructor, after this body.
  // They must let go of the sources first, or they would hold pointers to the deleted
  // FSubagencySource until then.
  for (TgarDBLookupComboBox* E : {eTouragencyId, eSubagencyId, eCorporativeClientId}) {
    E->DataBinding()->SetDataSource(nullptr);
    E->GetProperties()->SetListSource(nullptr);
    E->GetProperties()->SetDropDownListSource(nullptr);
  }
  delete FSubagencySource;
  delete FSubagencies;
}

// Qt does not support exceptions that pass through its event handling, so whatever a handler
// throws has to end here. EAbort is caught ahead of the general handler, which would otherwise
// show it as an error.
void TvkoCustomerEditBox::Guarded(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const EAbort&) {
  } catch (...) {
    ShowExceptionMessage(std::current_exception());
  }
}

// A null Source unbinds the lookups and clears their field names. The subagency list and the
// visibility depend on the touragency of the current record, so both are worked out again for the
// new source.
void TvkoCustomerEditBox::SetDataSource(TDataSource* Source) {
  FSource = Source;
  const std::pair<TgarDBLookupComboBox*, const char*> Bindings[] = {
      {eTouragencyId, BookField::TouragencyId}, {eSubagencyId, BookField::SubagencyId}, {eCorporativeClientId, BookField::CorporativeClientId}};
  for (auto [E, Field] : Bindings) {
    E->DataBinding()->SetDataSource(Source);
    E->DataBinding()->SetDataField(Source ? Field : "");
  }
  RebuildSubagencies();
  ApplyViewMode();
}

// Gives null for a null editor and for one that is not data-bound; callers then fall back on the
// editor's own value.
TField* TvkoCustomerEditBox::BoundField(TgarCustomEdit* Editor) const {
  auto* DB = dynamic_cast<IgarDBEditor*>(Editor);
  if (!DB) return nullptr;
  TgarDBEditDataBinding* Binding = DB->GetDataBinding();
  // A reopened dataset makes its fields again and tells its links one by one: while one editor's
  // change is told, another's link may still hold a field already freed. The open dataset's own
  // field of the name is the one to read.
  TDataSource* Source = Binding->DataSource();
  TDataSet* D = Source ? Source->DataSet() : nullptr;
  if (D && D->Active() && !Binding->DataField().empty()) return D->FindField(Binding->DataField());
  return Binding->Field();
}

// For a bound editor the record alone decides: a closed or empty dataset means no value, whatever
// the editor still displays. The editor's own value counts only when there is no field.
bool TvkoCustomerEditBox::HasValue(TgarCustomEdit* Editor) const {
  if (!Editor) return false;
  if (TField* F = BoundField(Editor)) {
    TDataSet* D = F->DataSet();
    if (D && D->Active() && !D->IsEmpty()) return !F->IsNull();
    return false;
  }
  return !VarIsEmptyValue(Editor->EditValue());
}

// A bound lookup's value is its field's (the editor may show it a moment later).
static Variant ValueOf(const TvkoCustomerEditBox& Box, TgarCustomEdit* Editor, TField* Field) {
  (void)Box;
  if (!Editor) return Variant::Null();
  Variant V = Field ? Field->Value() : Editor->EditValue();
  // An unassigned or empty value is turned into Null, so callers meet a single form of "nothing
  // chosen".
  return VarIsEmptyValue(V) ? Variant::Null() : V;
}

Variant TvkoCustomerEditBox::TouragencyValue() const {
  return HasValue(eTouragencyId) ? ValueOf(*this, eTouragencyId, BoundField(eTouragencyId)) : Variant::Null();
}
Variant TvkoCustomerEditBox::SubagencyValue() const {
  return HasValue(eSubagencyId) ? ValueOf(*this, eSubagencyId, BoundField(eSubagencyId)) : Variant::Null();
}
Variant TvkoCustomerEditBox::CorporativeClientValue() const {
  return HasValue(eCorporativeClientId) ? ValueOf(*this, eCorporativeClientId, BoundField(eCorporativeClientId))
                                        : Variant::Null();
}
Variant TvkoCustomerEditBox::PersonValue() const {
  return HasValue(PersonLookup) ? ValueOf(*this, PersonLookup, BoundField(PersonLookup)) : Variant::Null();
}

// Values and checked buttons both count, and the touragency comes first. With a corporate client
// filled and rbPerson checked the result is ckCorporativeClient; with all lookups empty and
// rbTouragency checked it is ckTouragency, and a filled subagency turns that into ckSubagency.
uint8_t TvkoCustomerEditBox::GetCustomerKind() const {
  if (!HasValue(eTouragencyId) && !rbTouragency->isChecked()) {
    if (HasValue(eCorporativeClientId) || rbCorporativeClient->isChecked()) return ckCorporativeClient;
    if ((PersonLookup && HasValue(PersonLookup)) || rbPerson->isChecked()) return ckPrivatePerson;
    return ckNone;
  }
  return HasValue(eSubagencyId) ? ckSubagency : ckTouragency;
}

// A checked button alone is enough to give a kind, so the lookup of that kind is tested as well.
// ckSubagency is reported only for a filled subagency, so its case yields false.
bool TvkoCustomerEditBox::IsCustomerEmpty() const {
  switch (GetCustomerKind()) {
  case ckTouragency: return !HasValue(eTouragencyId);
  case ckSubagency: return !HasValue(eSubagencyId);
  case ckCorporativeClient: return !HasValue(eCorporativeClientId);
  case ckPrivatePerson: return !PersonLookup || !HasValue(PersonLookup);
  default: return true;
  }
}

QRadioButton* TvkoCustomerEditBox::GetKindButtonOfValues() const {
  if (HasValue(eTouragencyId)) return rbTouragency;
  if (HasValue(eCorporativeClientId)) return rbCorporativeClient;
  if (PersonLookup && HasValue(PersonLookup)) return rbPerson;
  if (rbPerson->isChecked()) return rbPerson;
  return nullptr;
}

void TvkoCustomerEditBox::SetOrderOrgId(const Variant& OrgId) {
  FOrderOrgId = OrgId;
  // The rule is reset before the lookup, so an empty organisation or a closed organisation list
  // leaves Null and not the rule of the previous organisation.
  FOrderPersonWorkRuleId = Variant::Null();
  if (VarIsEmptyValue(OrgId)) return;
  TpulCustomClientDataSet* Orgs = FindVkcLookup("cdsOrgLookup");
  if (Orgs && Orgs->Active() && Orgs->FindField(BookField::PersonWorkRuleId))
    FOrderPersonWorkRuleId = Orgs->Lookup(LookupField::Id, OrgId, LookupField::PersonWorkRuleId);
  if (FOrderPersonWorkRuleId.IsEmpty()) FOrderPersonWorkRuleId = Variant::Null();
}

// Asks about the touragency with 0 in the place where RebuildSubagencies passes a partner's Id.
// SetViewMode calls this on each refresh, so a failure to load the contracts hides the subagency
// row instead of stopping the refresh.
bool TvkoCustomerEditBox::SubagencyAllowed() const {
  const Variant Touragency = TouragencyValue();
  if (VarIsEmptyValue(Touragency)) return false;
  TvkcCommonData* Vkc = vkcCommonData();
  if (!Vkc) return false;
  try {
    Vkc->PartnerContracts().EnsureLoaded();
    return Vkc->PartnerContracts().CheckPartnerContract(Touragency, 0, false, false);
  } catch (const std::exception&) {
    return false;
  }
}

void TvkoCustomerEditBox::RebuildSubagencies() {
  FSubagencies->DisableControls();
  // Emptied before any condition is tested, so with no touragency or a closed partner lookup the
  // drop-down offers nothing rather than the subagencies of the previous touragency.
  FSubagencies->EmptyDataSet();
  const Variant Touragency = TouragencyValue();
  TvkcCommonData* Vkc = vkcCommonData();
  TgarClientDataSource* Partners = Vkc ? Vkc->FindLookup("cdsPartnerLookup") : nullptr;
  if (!VarIsEmptyValue(Touragency) && Partners && Partners->Active()) {
    try {
      TvkcPartnerContractLoadData& C = Vkc->PartnerContracts();
      C.EnsureLoaded();
      // A subagency is offered when the touragency gives it a card (in work only, when asked).
      const auto Rows = Partners->RecordCount();
      // The partner lookup is shared with other users and the loop moves its cursor. The bookmark
      // returns it to its row, and the disabled controls keep bound editors from following the
      // walk.
      TBookmark Mark = Partners->GetBookmark();
      Partners->DisableControls();
      Partners->First();
      for (int I = 0; I < Rows && !Partners->Eof(); ++I, Partners->Next()) {
        const int32_t Id = Partners->FieldByName(BookField::Id)->AsInteger();
        if (!C.CheckPartnerContract(Touragency, Id, false, ActiveSubagenciesOnly)) continue;
        FSubagencies->Append();
        FSubagencies->FieldByName(BookField::Id)->SetAsInteger(Id);
        FSubagencies->FieldByName(BookField::Name)->SetValue(Partners->FieldByName(BookField::Name)->Value());
        FSubagencies->Post();
      }
      Partners->GotoBookmark(Mark);
      Partners->EnableControls();
    } catch (const std::exception&) {
    }
  }
  FSubagencies->First();
  FSubagencies->EnableControls();
}

// A lookup that can't be edited also refuses the focus, by Tab and by click. A null editor is
// accepted because the person lookup may not exist.
void TvkoCustomerEditBox::SetLookupEditable(TgarCustomEdit* Editor, bool Editable, bool DropDownButtonOnly) {
  if (!Editor) return;
  SetEditorReadOnly(Editor, !Editable, true, DropDownButtonOnly);
  Editor->setFocusPolicy(Editable ? Qt::StrongFocus : Qt::NoFocus);
}

// A bound lookup is emptied through its field, and the record is left in editing for the caller to
// post or cancel. An already empty field does not start an edit. Only an unbound lookup has its
// editor value cleared directly.
void TvkoCustomerEditBox::ClearCustomerLookup(TgarCustomEdit* Editor) {
  if (!Editor) return;
  if (TField* F = BoundField(Editor)) {
    TDataSet* D = F->DataSet();
    if (D && D->Active() && !D->IsEmpty() && !F->IsNull()) {
      if (D->State() != dsEdit && D->State() != dsInsert) D->Edit();
      F->Clear();
    }
    return;
  }
  if (HasValue(Editor)) Editor->SetEditValue(Variant::Null());
}

void TvkoCustomerEditBox::rbClick(QRadioButton* Sender) {
  // Only the chosen kind's lookup may be edited; display mode edits none.
  SetLookupEditable(PersonLookup, Sender == rbPerson && FViewMode != 2, true);
  SetLookupEditable(eCorporativeClientId, Sender == rbCorporativeClient && FViewMode != 2);
  // Without a Sender the agency lookups are editable in mode 1 only; with rbTouragency they are
  // editable in modes 0 and 1. The two lines above give false without a Sender, so the touragency
  // is the kind open at first.
  const bool Agency = (!Sender && FViewMode == 1) || (Sender == rbTouragency && FViewMode != 2);
  SetLookupEditable(eTouragencyId, Agency);
  SetLookupEditable(eSubagencyId, Agency);
  // Has to come before the clearing below: an abort thrown here leaves rbClick at once, with all
  // the customer values still in place.
  if (Sender && OnBeforeKindChange) OnBeforeKindChange(Sender);
  if (Sender) {
    if (Sender != rbTouragency && HasValue(eTouragencyId)) {
      // TouragencyChanged keeps the subagency when the touragency's field and editor already
      // agree, which can be so once the field is cleared. The subagency is therefore emptied here
      // explicitly, while the touragency is still set.
      if (BoundField(eSubagencyId)) ClearCustomerLookup(eSubagencyId);
      ClearCustomerLookup(eTouragencyId);
    }
    if (Sender != rbCorporativeClient && HasValue(eCorporativeClientId)) ClearCustomerLookup(eCorporativeClientId);
    if (Sender != rbPerson && PersonLookup && HasValue(PersonLookup)) ClearCustomerLookup(PersonLookup);
  }
  ApplyViewMode();
}

void TvkoCustomerEditBox::SyncField(TgarCustomEdit* Editor) {
  // The editor tells its change before it writes its field; the rules read the field.
  auto* DB = dynamic_cast<IgarDBEditor*>(Editor);
  TField* F = DB ? DB->GetDataBinding()->Field() : nullptr;
  TDataSet* D = F ? F->DataSet() : nullptr;
  // Writes only into a record already being edited or inserted, so a value that an editor shows
  // while records are browsed does not start an edit.
  if (!D || (D->State() != dsEdit && D->State() != dsInsert)) return;
  if (!VarSameValues(F->Value(), Editor->EditValue())) DB->GetDataBinding()->WriteField();
}

void TvkoCustomerEditBox::TouragencyChanged() {
  // An agency the editor only read from its record (the book put in editing shows its record
  // again) is no change of agency: the sub-agency stays. Cleared there, opening a sub-agency's book
  // took its sub-agency away and the next save stored the book without it.
  TField* Agency = BoundField(eTouragencyId);
  // Must be worked out before SyncField, which makes field and editor equal. With field 5 and
  // editor 8 this is a real change: Read is false, 8 is written and the subagency is cleared. With
  // 8 in both, Read is true and the subagency stays.
  const bool Read = Agency && VarSameValues(Agency->Value(), eTouragencyId->EditValue());
  SyncField(eTouragencyId);
  FTouragencyNetwork = Variant::Null();
  if (TField* F = BoundField(eSubagencyId); F && !Read) {
    TDataSet* D = F->DataSet();
    if (D && (D->State() == dsEdit || D->State() == dsInsert) && !F->IsNull()) F->Clear();
  }
  // Reads the touragency from its field, so it has to follow SyncField; before it, the list would
  // be built for the old agency.
  RebuildSubagencies();
  ApplyViewMode();
}

// The list of subagencies depends on the touragency alone, so it is not rebuilt here.
void TvkoCustomerEditBox::SubagencyChanged() {
  SyncField(eSubagencyId);
  ApplyViewMode();
}

void TvkoCustomerEditBox::CorporativeClientChanged() {
  SyncField(eCorporativeClientId);
  ApplyViewMode();
}

void TvkoCustomerEditBox::SetViewMode(uint8_t Mode) {
  const bool Subagency = SubagencyAllowed();
  for (QRadioButton* B : {rbTouragency, rbCorporativeClient, rbPerson}) B->setVisible(Mode < 2);
  eTouragencyId->setVisible(Mode < 2 || HasValue(eTouragencyId));
  eCorporativeClientId->setVisible(Mode < 2 || HasValue(eCorporativeClientId));
  if (PersonLookup) PersonLookup->setVisible(Mode < 2 || HasValue(PersonLookup));
  // The subagency row follows the touragency in every mode and does not look at its own value.
  eSubagencyId->setVisible(Subagency);
  lSubagencyId->setVisible(Subagency);
  FViewMode = Mode;
  // An empty editable lookup of a filter reads "(Все)".
  for (TgarCustomEdit* E : {static_cast<TgarCustomEdit*>(eTouragencyId), static_cast<TgarCustomEdit*>(eSubagencyId),
                            static_cast<TgarCustomEdit*>(eCorporativeClientId)})
    if (auto* Line = qobject_cast<QLineEdit*>(E->InnerControl()))
      Line->setPlaceholderText(Mode == 0 && !E->Properties()->ReadOnly() ? "(Все)" : "");
  // Editing offers another touragency list than filter and display do, so the drop-down source is
  // chosen again at each call and replaces the one set in the constructor.
  if (TvkoCommonData* Vko = vkoCommonData())
    eTouragencyId->GetProperties()->SetDropDownListSource(Mode == 1 ? Vko->cdsTouragencyRootOrgActiveLookup.DataSource()
                                                                     : Vko->cdsTouragencyActiveLookup.DataSource());
  // Comes last because the layout reads FViewMode and the visibility set above.
  ArrangeControls();
}

int TvkoCustomerEditBox::RowHeight() const { return std::max(22, eTouragencyId->sizeHint().height()); }

void TvkoCustomerEditBox::ArrangeControls() {
  const int W = std::max(width(), 240), H = RowHeight(), Gap = 4, Left = 8, EditW = W - 16;
  const int LabelH = fontMetrics().height();
  auto Place = [&](QWidget* C, int Top, int Height) { C->setGeometry(Left, Top, EditW, Height); };
  // Y runs down the box, and a hidden subagency takes no room. With LabelH 16, H 24, no subagency
  // and no person lookup, the buttons stand at 20, 70 and 120, the lookups at 42 and 92, and the
  // box becomes 142 + 8 = 150 high.
  if (FViewMode < 2) {
    int Y = LabelH + 4;
    Place(rbTouragency, Y, LabelH + 2);
    Y += LabelH + 2 + Gap;
    Place(eTouragencyId, Y, H);
    Y += H + Gap;
    // isVisibleTo tells whether the lookup would show once the box does. isVisible would be false
    // for a box not yet on screen, and the row would be left out of the layout.
    if (eSubagencyId->isVisibleTo(this)) {
      Place(lSubagencyId, Y, LabelH);
      Y += LabelH + Gap;
      Place(eSubagencyId, Y, H);
      Y += H + Gap;
    }
    Place(rbCorporativeClient, Y, LabelH + 2);
    Y += LabelH + 2 + Gap;
    Place(eCorporativeClientId, Y, H);
    Y += H + Gap;
    Place(rbPerson, Y, LabelH + 2);
    Y += LabelH + 2 + Gap;
    if (PersonLookup) {
      Place(PersonLookup, Y, H);
      Y += H;
    }
    setFixedHeight(Y + 8);
  } else {
    // Display: the chosen customer's lookup in the touragency row, its label above it.
    const int Top = LabelH + 4 + LabelH + Gap;
    // The lookups share one rectangle, which works because SetViewMode hides those without a value
    // in this mode. Two filled ones would cover each other.
    Place(eTouragencyId, Top, H);
    Place(eCorporativeClientId, Top, H);
    if (PersonLookup) Place(PersonLookup, Top, H);
    int Bottom = Top + H;
    if (eSubagencyId->isVisibleTo(this)) {
      Place(lSubagencyId, Bottom + Gap, LabelH);
      Place(eSubagencyId, Bottom + Gap + LabelH + Gap, H);
      // QRect's bottom() is the last row inside the rectangle, hence the + 1. With LabelH 16 and H
      // 24 the subagency lookup starts at 88, Bottom becomes 112 and the box 120 high.
      Bottom = eSubagencyId->geometry().bottom() + 1;
    }
    setFixedHeight(Bottom + 8);
  }
  // Follows setFixedHeight so that height() is already the new height.
  gbPartner->setGeometry(0, 0, W, height() - 2);
}
