/*
 * Builds and runs the card of a partner: its values, groups, juridical persons, contact data and
 * contact persons. The lists are detail frames of the partner's own data frame, so their changes
 * are saved with its Apply, and methods that change them put the partner into editing first. A
 * juridical person is filtered in the drop-down and checked again when chosen. Cards opened for
 * one are bound to this card and call back to save the partner, ask whether it is saved or update
 * the link row. EditPartnerContact runs the same card on a hidden form to edit a single contact
 * person.
 */
#include "tourism/cards/vkcPartnerEditFrm.h"
#include "tourism/cards/vkcContactInfoBoxes.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <algorithm>
#include <tuple>
#include <vector>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "controls/pulForms.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garDocOpen.h"
#include "protocol/protVkcReference.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulRestore.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/cards/vkcContactEditFrm.h"
#include "tourism/cards/vkcSelectTreeDlg.h"
#include "tourism/cards/vkcExternalOwnedRule.h"
#include "tourism/cards/vkcJuridicalPersonGridEdit.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcPartnerContractLoadDm.h"
#include "tourism/common/vkcPartnerTypes.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcWebLinks.h"

namespace {

using TState = TpulDataFrameState;
namespace F = protVkcReference::Field;
// The TypeId at which TypeChanged opens the two code editors; with another type they are read
// only.
constexpr int32_t CarrierType = 101;

// A new or copied record counts as being edited, just like an existing one in edit mode.
bool Editing(TState S) { return S == TState::dsEdit || S == TState::dsNew || S == TState::dsCopy; }

TgarGridDBTableView* AddGrid(QWidget* Parent, QLayout* Layout, const char* Name, const char* ViewName, TgarDataGrid*& Grid) {
  Grid = new TgarDataGrid(Parent);
  Grid->setObjectName(Name);
  Layout->addWidget(Grid);
  auto* View = new TgarGridDBTableView;
  View->setObjectName(ViewName);
  Grid->AddLevel()->SetView(View);
  return View;
}

// Fills a field only while it is null, so a value the new record already carries is kept; a field
// the data set lacks is passed over.
void SetDefault(TDataSet* D, const char* Field, const Variant& V) {
  if (TField* Fd = D->FindField(Field); Fd && Fd->IsNull()) Fd->SetValue(V);
}

}  // namespace

// The order matters: the detail frames come first because the grids and boxes are bound to them,
// and FRule is made once its check box and the code editor exist. The event handlers come last,
// since they use the rule and the editors.
TvkcPartnerEditFrame::TvkcPartnerEditFrame(QWidget* Owner) : TvkcJuridicalPersonOwnerEditFrame(Owner) {
  setObjectName("vkcPartnerEditFrame");
  SetUpCardDataSet(this, protVkcReference::vkc_Partner_Edit.Name, "Партнер");
  dfVkc_partnergroup = AddDetail("dfVkc_partnergroup", F::vkc_partnergroup, "Группы партнера");
  dfVkc_partnerjuridicalperson = AddDetail("dfVkc_partnerjuridicalperson", F::vkc_PartnerJuridicalPerson, "Юридическое лицо");
  dfVkc_companycontact = AddDetail("dfVkc_companycontact", F::vkc_companycontact, "Контакты");
  dfVkc_partnercontact = AddDetail("dfVkc_partnercontact", F::vkc_PartnerContact, "Контактное лицо");

  auto* L = new QVBoxLayout(this);
  pcMain = new QTabWidget(this);
  pcMain->setObjectName("pcMain");
  L->addWidget(pcMain);
  QGridLayout* Grid = AddCardPage(pcMain, "tsPartner", "Общее");
  QWidget* Page = pcMain->widget(0);
  TvkcCardEditors E(Page, Grid, DataSource());
  eShortname = E.Text("ShortName", "Код:", 20, "eShortname");
  eName = E.Text("Name", "Название:", 150);
  eTownId = E.Lookup("TownId", "Населенный пункт:", "cdsTownLookup", "ShortName");
  eTypeId = E.Lookup("TypeId", "Тип партнера:", "cdsPartnerTypeLookup", "ShortName");
  // The list offers the types a partner may be of (typed or picked).
  auto OfferTypes = [this](TgarCustomDropDownEdit*) {
    // A list without an Id field is not filtered at all. With one, a row whose Id is null is
    // judged as type 0.
    eTypeId->ListView()->DataController()->RecordFilter = [](TgarGridDBDataController* C, int Record) {
      TField* Id = C->DataSet() ? C->DataSet()->FindField("Id") : nullptr;
      return !Id || IsPartnerTypeOffered(VarToIntDef(C->GetFieldValue(Record, Id), 0));
    };
  };
  // Set at once as well as at each drop-down, so that the filter is there for typing before the
  // list was ever opened.
  OfferTypes(eTypeId);
  eTypeId->OnInitPopup = OfferTypes;
  eTranspCode = E.Text("TranspCode", "Код перевозчика:", 10);
  eTicketPrefix = E.Text("TicketPrefix", "Префикс билета:", 10);
  eIsServiceProvider = E.Check("IsServiceProvider", "Поставщик");
  eIsServiceConsumer = E.Check("IsServiceConsumer", "Покупатель");
  eInactive = E.Check("Inactive", "Неактивен");
  eExternalOwned = E.Check("ExternalOwned", "Владельцем является внешний клиент");
  eComment = E.MLText("Comment", "Примечание:");
  // A link, not a button: blue and underlined, its words wrapped.
  bReportDeliveryURL = new QPushButton(Page);
  bReportDeliveryURL->setObjectName("bReportDeliveryURL");
  bReportDeliveryURL->setFlat(true);
  bReportDeliveryURL->setCursor(Qt::PointingHandCursor);
  bReportDeliveryURL->setStyleSheet("QPushButton { color: blue; text-decoration: underline; text-align: left; border: none; }");
  bReportDeliveryURL->setText("Настройка получателей для доставки списков заезжающих и проживающих");
  // Stays hidden until OnOpen finds an existing partner that is a service provider.
  bReportDeliveryURL->hide();
  E.Whole(bReportDeliveryURL);
  OnButtonPress(bReportDeliveryURL, [this] { OpenReportDeliveryURL(); });
  Grid->setRowStretch(E.Row(), 1);
  // The groups and the juridical persons beside the values.
  auto* Lists = new QVBoxLayout;
  // Spans the rows the editors have used, so the lists stand beside the values; it has to come
  // after the last editor was added, when E.Row() is final.
  Grid->addLayout(Lists, 0, 2, E.Row() + 1, 1);
  Grid->setColumnStretch(2, 1);
  auto* GroupsHeader = new QHBoxLayout;
  GroupsHeader->addWidget(new QLabel("Входит в группы:", Page), 1);
  bSelectPartnerGroups = new TpulButton(Page);
  bSelectPartnerGroups->setObjectName("bSelectPartnerGroups");
  bSelectPartnerGroups->setText("Назначение групп партнеру");
  FitButtonText(bSelectPartnerGroups);
  GroupsHeader->addWidget(bSelectPartnerGroups);
  Lists->addLayout(GroupsHeader);
  gvGroups = AddGrid(Page, Lists, "dgGroups", "dgvVkc_PartnerGroup", dgGroups);
  TgarDataGridLevel* Groups = dgGroups->Levels()[0];
  // The groups are given in the group dialog, not typed row by row.
  AddLookupColumn(Groups, "GroupId", "gcGroupId", "Название группы", 220, "cdsGroupPartnerLookup", "ShortName");
  Groups->SetDataFrame(dfVkc_partnergroup);
  gvGroups->SyncHeader();
  OnButtonPress(bSelectPartnerGroups, [this] { SelectPartnerGroups(); });
  connect(gvGroups, &QAbstractItemView::doubleClicked, this, [this] {
    // The exception is shown here because it must not leave a Qt slot and travel through the event
    // loop.
    try {
      SelectPartnerGroups();
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  });
  auto* JuridicalHeader = new QHBoxLayout;
  JuridicalHeader->addWidget(new QLabel("Юридические лица:", Page), 1);
  bOpenJuridicalPerson = new TpulButton(Page);
  bOpenJuridicalPerson->setObjectName("bOpenJuridicalPerson");
  bOpenJuridicalPerson->setText("Открыть карточку");
  FitButtonText(bOpenJuridicalPerson);
  JuridicalHeader->addWidget(bOpenJuridicalPerson);
  Lists->addLayout(JuridicalHeader);
  gvJuridicalPersons = AddGrid(Page, Lists, "dgJuridicalPersons", "gvJuridicalPersons", dgJuridicalPersons);
  TgarDataGridLevel* Persons = dgJuridicalPersons->Levels()[0];
  // The juridical person's card opens from its cell: a new one made there goes into the cell, one
  // deleted there takes its row.
  TgarGridColumn* JurPerson = AddJuridicalPersonGridColumn(Persons, "gcJurPerson", "Юридическое лицо партнера", 260);
  // ItemClick copies the handler the column came with before this assignment replaces it; buttons
  // other than the card button are passed on to it.
  JurPerson->Properties->OnButtonClick = [this, ItemClick = JurPerson->Properties->OnButtonClick](QObject* Sender, int Button) {
    TvkcJuridicalPersonGridHooks Hooks;
    // The hooks capture this, so Owner limits them to the life of this card: the juridical
    // person's card may stay open longer.
    Hooks.Owner = this;
    Hooks.OnFrameCreated = [this](TvkcJuridicalPersonEditFrame* Card) { BindJuridicalPersonFrame(Card); };
    Hooks.OnSaved = [this](QObject*, const Variant& Key, bool IsNew) { CancelJuridicalPersonGridEdit(gvJuridicalPersons, IsNew, Key); };
    Hooks.OnDeleted = [this](QObject* Card, const Variant& Key) {
      RemoveJuridicalPersonGridRow(Card, dgJuridicalPersons->Levels()[0], Key);
    };
    erJuridicalPersonEditLookupForGridPropertiesButtonClick(Sender, Button, Hooks, false, ItemClick);
  };
  JurPerson->Properties->OnEditValueChanged = [this](QObject* Sender) {
    JuridicalPersonCellChanged(dynamic_cast<TgarCustomEdit*>(Sender));
  };
  Persons->SetDataFrame(dfVkc_partnerjuridicalperson);
  gvJuridicalPersons->SyncHeader();
  gvJuridicalPersons->OnInitEdit = [this](TgarGridDBTableView*, const TgarGridColumn* Column, TgarCustomEdit* Edit, int Record) {
    auto* Box = dynamic_cast<TgarCustomLookupComboBox*>(Edit);
    if (!Box || Column->FieldName != F::JuridicalPersonId) return;
    // The value the row holds when its editor starts. It stays on offer though it is already
    // linked; a negative record index has no stored value, so Null exempts nothing.
    const Variant Own = Record >= 0 ? gvJuridicalPersons->DataController()->GetValue(Record, Column) : Variant::Null();
    // The list is narrowed as it is made ready to drop down.
    Box->OnInitPopup = [this, Own, Previous = Box->OnInitPopup](TgarCustomDropDownEdit* Sender) {
      if (Previous) Previous(Sender);
      TgarGridDBDataController* C = static_cast<TgarCustomLookupComboBox*>(Sender)->ListView()->DataController();
      // The list's view may outlive the card while the shared lookup still refreshes it.
      C->RecordFilter = [this, Alive = std::weak_ptr<bool>(FAlive), Own](TgarGridDBDataController* L, int R) {
        // With the card gone every row passes, and this is not touched. The weak pointer expires
        // when the destructor resets FAlive.
        if (Alive.expired()) return true;
        TField* Internal = L->DataSet() ? L->DataSet()->FindField(F::Internal) : nullptr;
        return IsJuridicalPersonOffered(L->GetRecordKey(R), Internal && VarToBoolOrFalse(L->GetFieldValue(R, Internal)), Own);
      };
      // The filter decides which rows the view lists, so the rows are built again after it
      // changes; otherwise the drop-down would still show the earlier selection.
      C->Rebuild();
    };
  };
  OnButtonPress(bOpenJuridicalPerson, [this] { OpenJuridicalPersonCard(); });

  // The company's contact data and its contact persons.
  QGridLayout* ContactGrid = AddCardPage(pcMain, "tsContacts", "Контакты");
  QWidget* Contacts = pcMain->widget(1);
  // The company's contact record keeps plain texts.
  vkcOrgContactInfoBox =
      new TvkcOrgContactInfoInplaceEditBox(Contacts, dfVkc_companycontact->GetDataSource(), TvkcOrgContactFields::Plain());
  vkcOrgContactInfoBox->setObjectName("vkcOrgContactInfoBox");
  ContactGrid->addWidget(vkcOrgContactInfoBox, 0, 0, 1, 2);
  ePostAddress = vkcOrgContactInfoBox->ePostaddress_multilanguage;
  ePhone = vkcOrgContactInfoBox->ePhone;
  eFax = vkcOrgContactInfoBox->eFax;
  eEmail = vkcOrgContactInfoBox->eEmail;
  eWebsite = vkcOrgContactInfoBox->eWebsite;
  eContactComment = vkcOrgContactInfoBox->eComment_multilanguage;
  // The post address is held to 255 characters here, on top of what the box sets up for itself; an
  // editor with properties of another kind keeps its own limit.
  if (auto* P = dynamic_cast<TgarTextEditProperties*>(ePostAddress->Properties())) P->SetMaxLength(255);
  auto* People = new QVBoxLayout;
  ContactGrid->addLayout(People, 1, 0, 1, 2);
  ContactGrid->setRowStretch(1, 1);
  auto* PeopleHeader = new QHBoxLayout;
  PeopleHeader->addWidget(new QLabel("Контактные лица:", Contacts), 1);
  for (auto [Button, Name, Caption, New] : {std::tuple{&bNewContact, "bNewContact", "Новое контактное лицо…", true},
                                             std::tuple{&bContactCard, "bContactCard", "Карточка контакта…", false}}) {
    *Button = new TpulButton(Contacts);
    (*Button)->setObjectName(Name);
    (*Button)->setText(Caption);
    FitButtonText(*Button);
    PeopleHeader->addWidget(*Button);
    // New is copied by an init-capture because a structured binding cannot be captured by name
    // before C++20. Each button thus keeps its own flag: true makes a contact person, false opens
    // the current one.
    OnButtonPress(*Button, [this, New = New] { EditContact(New); });
  }
  People->addLayout(PeopleHeader);
  gvContacts = AddGrid(Contacts, People, "dgContacts", "gvContacts", dgContacts);
  TgarDataGridLevel* ContactLevel = dgContacts->Levels()[0];
  AddLookupColumn(ContactLevel, "Name_multilanguage", "gcName", "Краткое имя", 170, nullptr, "Name", true);
  AddLookupColumn(ContactLevel, "PositionId", "gcPositionId", "Должность", 130, "cdsPositionLookup", "ShortName", true);
  AddLookupColumn(ContactLevel, "Phone", "gcPhone", "Телефон", 120, nullptr, "Name", true);
  AddLookupColumn(ContactLevel, "EMail", "gcEMail", "E-Mail", 150, nullptr, "Name", true);
  for (const auto& [Field, Name, Caption] : {std::tuple{"IsDirector", "gcIsDirector", "Генеральный директор"},
                                             std::tuple{"IsChiefaccountant", "gcIsChiefaccountant", "Главный бухгалтер"}}) {
    TgarGridColumn* Col = AddLookupColumn(ContactLevel, Field, Name, Caption, 150, nullptr, "Name", true);
    Col->Properties = new TgarCheckBoxProperties(gvContacts);
  }
  ContactLevel->SetDataFrame(dfVkc_partnercontact);
  gvContacts->SyncHeader();

  FRule = std::make_unique<TvkcExternalOwnedControlRule>(this, eExternalOwned, eShortname, 1);
  FRule->OnOwnerDetached = [this](bool Keep) { DetachOwnedJuridicalPersons(Keep); };
  TpulCustomDataFrame* D = DataFrame();
  D->OnOpen = [this](TpulCustomDataFrame*, TState State, TDataSet*) {
    // Opening passes false, so the stored codes are kept and only the read-only state of their
    // editors is set.
    TypeChanged(false);
    FRule->ApplyExternalOwned(false, FRule->BoxChecked(), State == TState::dsBrowse || State == TState::dsNew);
    // The flag covers one opening of the card. ReportOwnerState reads it to tell whether a contact
    // person was deleted since then.
    FContactDeleted = false;
    TField* Provider = DataFrame()->GetDataSet()->FindField("IsServiceProvider");
    // The link needs a partner that is already stored, so dsNew and dsCopy keep it hidden even
    // when the provider flag is set.
    bReportDeliveryURL->setVisible((State == TState::dsBrowse || State == TState::dsEdit) && Provider &&
                                   VarToBoolOrFalse(Provider->Value()));
  };
  D->OnNew = [this](TpulCustomDataFrame*, TDataSet* Data) {
    // The flags start as false rather than null, but only where the new record brings no value of
    // its own.
    for (const char* Flag : {"Inactive", "IsServiceConsumer", "IsServiceProvider"}) SetDefault(Data, Flag, Variant(false));
    FRule->ApplyExternalOwned(true, FRule->OwnerExternal, true);
  };
  D->OnValidate = [](TpulCustomDataFrame*, TDataSet* Data, bool& Valid) {
    for (const char* Field : {"ShortName", "TypeId", "TownId"}) CheckFieldByNameNotEmpty(Data, Field);
    Valid = true;
  };
  // The juridical person cards bound to an outside system's partner: no link pending once the
  // partner is saved; let go when it closes. A new partner closing drops the juridical person cell
  // being edited, which would otherwise outlive the rows it edits.
  D->OnApplied = [this](TpulCustomDataFrame*, TDataSet*) { TvkcExternalOwnedControlRule::ClearOwnedObjectMarks(FOwnedObjects); };
  D->OnClose = [this](TpulCustomDataFrame*, TDataSet*, bool& Allow) {
    if (!Allow) return;
    // Runs only after the close has been allowed; a refused close leaves the cell editor and the
    // bound cards as they are.
    if (DataFrame()->State() == TState::dsNew) EndJuridicalPersonCellEditing(gvJuridicalPersons);
    TvkcExternalOwnedControlRule::ResetOwnedObjects(FOwnedObjects);
  };
  FRule->BindDataFrameEvents();
  eTypeId->OnEditValueChanged = [this](TgarCustomEdit* E) { TypeChanged(EditedByUser(E)); };

  dfVkc_partnerjuridicalperson->OnValidate = [](TpulCustomDataFrame*, TDataSet* Link, bool& Valid) {
    CheckFieldByNameNotEmpty(Link, "JuridicalPersonId");
    Valid = true;
  };
  dfVkc_partnerjuridicalperson->OnChangeState = [this](TpulCustomDataFrame*, TState State, TDataSet*) {
    // This is the second chance for deletions that arrived while a link row was being edited: the
    // base class kept their ids, and the rows can go now.
    if (State == TState::dsBrowse) PurgeDeletedJuridicalPersons();
  };
  // A juridical person the partner may not have is refused as it is chosen.
  dfVkc_partnerjuridicalperson->FrameDataSet()->AfterOpen = [this](TDataSet* Links) {
    if (TField* Person = Links->FindField(F::JuridicalPersonId))
      Person->OnValidate = [this](TField* Fd) {
        // AcceptJuridicalPerson has already shown the reason, so Abort stops the assignment
        // without a second message. Null passes here, since an emptied cell is a matter for the
        // frame's OnValidate, and FAccepted skips a value that was checked a moment ago.
        if (!FAccepted && !Fd->IsNull() && !AcceptJuridicalPerson(Fd->Value())) Abort();
      };
  };
  dfVkc_partnercontact->OnDeleted = [this](TpulCustomDataFrame*, TDataSet*) { FContactDeleted = true; };
  resize(900, 560);
}

TvkcPartnerEditFrame::~TvkcPartnerEditFrame() {
  // Comes before the controls are released, so that a filter still held by a lookup view sees the
  // card as gone and does not call into it.
  FAlive.reset();
  ReleaseCardControls(this);
}

// Makes a detail frame over a nested data set field of the partner. Field names both the nested
// data set and the field it is read from. The partner's data frame takes ownership, so the
// returned pointer is borrowed and must not be deleted.
TgarChildClientDataFrame* TvkcPartnerEditFrame::AddDetail(const char* Name, const char* Field, const char* Caption) {
  auto Child = std::make_unique<TgarChildClientDataFrame>();
  Child->SetName(Name);
  Child->SetDataSetFieldName(Field);
  Child->SetCaption(Caption);
  auto* Frame = static_cast<TgarChildClientDataFrame*>(DataFrame()->AddDetailFrame(std::move(Child)));
  TgarNestedFrameClientDataset* D = Frame->FrameDataSet();
  D->SetName(Field);
  D->SetDataSetDataSet(DataSet());
  D->SetDataSetFieldName(Field);
  Frame->SetAllowedActions(ActionBit(TpulDataFrameAction::daView) | ActionBit(TpulDataFrameAction::daEdit) |
                           ActionBit(TpulDataFrameAction::daNew) | ActionBit(TpulDataFrameAction::daDelete));
  return Frame;
}

// Sets the code editors to fit the type in the editor, and with ClearCodes also empties the codes.
// If the user changes type 101 to 5, TypeId becomes 5, both codes are cleared and their editors
// turn read only. On a closed or empty data set no type counts as the carrier's, so they are read
// only there too.
void TvkcPartnerEditFrame::TypeChanged(bool ClearCodes) {
  TDataSet* D = DataSet();
  const bool Carrier = D->Active() && !D->IsEmpty() && VarToIntDef(eTypeId->EditValue(), 0) == CarrierType;
  if (ClearCodes && Editing(DataFrame()->State())) {
    // A partner of another type has no carrier's codes.
    D->FieldByName(F::TypeId)->SetValue(eTypeId->EditValue());
    for (const char* Code : {"TranspCode", "TicketPrefix"})
      if (!D->FieldByName(Code)->IsNull()) D->FieldByName(Code)->Clear();
  }
  SetEditorReadOnly(eTranspCode, !Carrier);
  SetEditorReadOnly(eTicketPrefix, !Carrier);
}

// Decides whether one row of the drop-down is shown. The row's own value comes before the other
// tests, or the cell could not show what it already holds. With 7 and 9 linked and the row of 7
// being edited, 7 is offered, 9 is not, and 12 is unless it is internal.
bool TvkcPartnerEditFrame::IsJuridicalPersonOffered(const Variant& JuridicalPersonId, bool Internal, const Variant& RowValue) {
  if (!VarIsEmptyValue(RowValue) && VarSameValues(JuridicalPersonId, RowValue)) return true;
  if (Internal) return false;
  TDataSet* Links = dfVkc_partnerjuridicalperson->GetDataSet();
  // With no open list of links there is nothing to exclude.
  if (!Links || !Links->Active()) return true;
  TpulClientDataSet Linked;
  // The search runs on a clone, because Locate on the data set itself would move the grid's
  // current row for each row filtered.
  Linked.CloneCursor(Links, true);
  return !Linked.Locate(F::JuridicalPersonId, JuridicalPersonId, 0);
}

// Checks a choice against the full lookup and shows the warning itself, so callers only have to
// undo or stop. It refuses an internal juridical person, and an externally owned one that another
// partner already has. Where the lookups are missing or the key is not found, the choice is
// accepted.
bool TvkcPartnerEditFrame::AcceptJuridicalPerson(const Variant& JuridicalPersonId) {
  TgarClientDataSource* Persons = OpenVkcLookup("cdsJuridicalPersonLookup");
  TvkcCommonData* Vkc = vkcCommonData();
  if (!Persons || !Vkc) return true;
  TpulClientDataSet Person;
  Person.CloneCursor(Persons, true);
  if (!Person.Locate("Id", JuridicalPersonId, 0)) return true;
  if (TField* Internal = Person.FindField(F::Internal); Internal && VarToBoolOrFalse(Internal->Value())) {
    ShowWarning("Юридическое лицо данного типа не может быть выбрано");
    return false;
  }
  // An ordinary juridical person may belong to several partners, so the walk over the partners is
  // made only for an externally owned one.
  if (!VarToBoolOrFalse(Person.FieldByName(F::ExternalOwned)->Value())) return true;
  // An outside system's juridical person belongs to the one partner that has it.
  const int32_t PersonId = VarToIntDef(JuridicalPersonId, 0);
  // A partner with no Id yet counts as 0.
  const int32_t Self = VarToIntDef(DataSet()->FieldByName(F::Id)->Value(), 0);
  TgarClientDataSource* Partners = OpenVkcLookup("cdsPartnerLookup");
  if (!Partners) return true;
  TpulClientDataSet Partner;
  Partner.CloneCursor(Partners, true);
  for (Partner.First(); !Partner.Eof(); Partner.Next()) {
    const int32_t Id = Partner.FieldByName(F::Id)->AsInteger();
    // This partner's own link is no obstacle: choosing again what it already has must pass.
    if (Id == Self || !Vkc->PartnerContracts().PartnerHasJuridicalPerson(Id, PersonId)) continue;
    ShowWarningFmt("Юридическое лицо не может быть выбрано. Владельцем является внешний клиент (%s)",
                   {Variant(GetReferenceRecordDisplayName(Partner, Variant(Id), VkcCurrentLanguage(), true))});
    return false;
  }
  return true;
}

// Carries a choice from the cell's editor into the link row at once. It acts only for an editor
// inside the grid while the link row is being edited, and not for changes that it makes itself.
void TvkcPartnerEditFrame::JuridicalPersonCellChanged(TgarCustomEdit* Cell) {
  if (!Cell || FCellChanging || !dfVkc_partnerjuridicalperson->IsEditing() || !IsGridInplaceEditor(Cell)) return;
  TField* Person = dfVkc_partnerjuridicalperson->GetDataSet()->FieldByName(F::JuridicalPersonId);
  const Variant Stored = Person->Value();
  const Variant Chosen = Cell->EditValue();
  // An unchanged value ends here, so that the check and its warning are not repeated for what the
  // row already holds.
  if (VarSameValues(Chosen, Stored)) return;
  // Putting the old value back or storing the new one can raise the editor's change event again;
  // the flag turns that inner call away and is restored on every way out.
  const TpulRestoreValue Changing(FCellChanging, true);
  // Refused: the cell shows the row's value again.
  if (!VarIsEmptyValue(Chosen) && !AcceptJuridicalPerson(Chosen)) {
    Cell->SetEditValue(Stored);
    return;
  }
  {
    // Accepted already: the field's own check stays quiet.
    const TpulRestoreValue Accepted(FAccepted, true);
    Person->SetValue(Chosen);
  }
  gvJuridicalPersons->Level()->PostEditing(true);
}

// Opens the card for the current link row. It returns false when the list is closed or empty, or
// when the row has no juridical person yet; the search for an empty cell belongs to the cell's own
// button.
bool TvkcPartnerEditFrame::OpenJuridicalPersonCard(bool Modal) {
  TDataSet* Links = dfVkc_partnerjuridicalperson->GetDataSet();
  if (!Links || !Links->Active() || Links->IsEmpty()) return false;
  const Variant Key = Links->FieldByName(F::JuridicalPersonId)->Value();
  if (VarIsEmptyValue(Key)) return false;
  return OpenEditFrameByName("TvkcJuridicalPersonEditFrame", Key, false, false, true, Modal, nullptr,
                             [this](TgarCustomEditFrame* Frame) {
                               if (auto* Card = dynamic_cast<TvkcJuridicalPersonEditFrame*>(Frame)) BindJuridicalPersonFrame(Card);
                             });
}

// Both ways of opening a juridical person's card, the button above the list and the one in the
// cell, come through here, so both give the same ties to the partner. The owner events are
// connected only if the partner's external owner box is checked at this moment.
void TvkcPartnerEditFrame::BindJuridicalPersonFrame(TvkcJuridicalPersonEditFrame* Card) {
  const bool OwnerExternal = FRule->BoxChecked();
  Card->Rule().OwnerExternal = OwnerExternal;
  if (OwnerExternal) {
    Card->Rule().OnOwner = [this](TgarClientEditFrame* Object, TgarCustomEdit* Box, Variant& Id, bool Bind,
                                  const TvkcExternalOwnedControlRule::TResetProc& Reset) {
      HandleExternalOwnerEvent(Object, Box, Id, Bind, Reset);
    };
    Card->OnBankOwner = FRule->OnOwner;
  }
  // The callback captures this and is called by a card that may outlive the partner's; the base
  // class's destructor takes it away by binding the remaining cards to nothing.
  AddJuridicalPersonFrame(Card, 3, [this](TvkcJuridicalPersonEditFrame* F, bool& Saved, Variant& OwnerId, std::string& Text) {
    ReportOwnerState(F, Saved, OwnerId, Text);
  });
}

// Saved works in both directions. True on entry asks for the partner to be saved; false asks
// whether it is saved, and the answer comes back in it. Either way the owner's text and Id are
// filled in, with 0 for a partner that has no Id.
void TvkcPartnerEditFrame::ReportOwnerState(TvkcJuridicalPersonEditFrame* Frame, bool& Saved, Variant& OwnerId,
                                            std::string& OwnerText) {
  if (Saved) {
    DataFrame()->Apply();
  } else {
    // Saved: browsing, no contact person gone since the card opened, and the juridical person stored in the list.
    Saved = !FContactDeleted && DataFrame()->State() == TState::dsBrowse;
    TDataSet* Links = dfVkc_partnerjuridicalperson->GetDataSet();
    const Variant Person = Frame && Frame->DataSet()->Active() ? Frame->DataSet()->FieldByName(F::Id)->Value() : Variant::Null();
    bool Linked = false;
    // A saved partner is not enough: with 7 and 9 in the list, the card of 9 gets true and the
    // card of 12 gets false, as its link has yet to be made.
    if (Saved && Links && Links->Active())
      WalkRecords(*Links, [&] { Linked = Linked || VarSameValues(Links->FieldByName(F::JuridicalPersonId)->Value(), Person); });
    Saved = Saved && Linked;
  }
  OwnerText = "партнера";
  OwnerId = Variant(VarToIntDef(DataSet()->FieldByName(F::Id)->Value(), 0));
}

// Called when the external owner box of a juridical person's card changes or its binding is
// settled. A box checked there while the partner's own is not brings a warning, and is unchecked
// again unless Bind is set. The event then goes on to the shared handling in either case, which
// calls UpdateJuridicalPersonLink for the link row.
void TvkcPartnerEditFrame::HandleExternalOwnerEvent(TgarClientEditFrame* ObjectFrame, TgarCustomEdit* CheckBox,
                                                    Variant& OwnerId, bool Bind, const std::function<void(bool Keep)>& Reset) {
  if (!Reset && !FRule->BoxChecked() && CheckBox && VarToBoolOrFalse(CheckBox->EditValue())) {
    ShowWarning("Внешний клиент не является владельцем партнера, к которому относится данное юридическое лицо");
    if (!Bind) CheckBox->SetEditValueAsTyped(Variant(false), true);
  }
  TvkcExternalOwnedControlRule::HandleOwnedObjectEvent(
      DataFrame(), ObjectFrame, OwnerId,
      [this](TgarClientEditFrame* Object, int Index, bool Checked) { UpdateJuridicalPersonLink(Object, Index, Checked); },
      FOwnedObjects, Bind, Reset, CheckBox);
}

void TvkcPartnerEditFrame::DetachOwnedJuridicalPersons(bool Keep) {
  // With Keep the cards stay connected to the partner; otherwise each one loses the bank owner
  // callback that BindJuridicalPersonFrame gave it.
  if (Keep) return;
  for (const TvkcObjectOfExternalOwner& Owned : FOwnedObjects)
    if (auto* Card = dynamic_cast<TvkcJuridicalPersonEditFrame*>(Owned.Frame)) Card->OnBankOwner = nullptr;
}

// Writes the link between the partner and the juridical person of a bound card. It does nothing
// when no binding is asked for or Index lies outside FOwnedObjects.
void TvkcPartnerEditFrame::UpdateJuridicalPersonLink(TgarClientEditFrame* ObjectFrame, int Index, bool Bind) {
  if (!Bind || Index < 0 || size_t(Index) >= FOwnedObjects.size()) return;
  auto* Card = dynamic_cast<TvkcJuridicalPersonEditFrame*>(ObjectFrame);
  const Variant Person = Card && Card->DataSet()->Active() ? Card->DataSet()->FieldByName(F::Id)->Value() : Variant::Null();
  // The link row is a detail of the partner, so the partner has to be in editing first. If that is
  // refused, Abort stops the whole action silently and no link is written.
  if (!DataFrame()->IsEditing() && !DataFrame()->Edit()) Abort();
  TvkcExternalOwnedControlRule::UpdateOwnerLink(Card != nullptr, true, Person, DataSet()->FieldByName(F::Id)->Value(),
                                                F::JuridicalPersonId, "PartnerId", FOwnedObjects[size_t(Index)],
                                                dfVkc_partnerjuridicalperson);
}

// The dialog writes into the group detail, which needs the partner in editing before it opens.
// True means the choice was taken over.
bool TvkcPartnerEditFrame::SelectPartnerGroups() {
  if (!DataFrame()->IsEditing() && !DataFrame()->Edit()) return false;
  if (!SelectPartnerGroupsInto(dfVkc_partnergroup)) return false;
  const int Focused = gvGroups->FocusedRecordIndex();
  // Focuses the same position again after the rows were rewritten; a negative index means that no
  // row had the focus.
  if (Focused >= 0) gvGroups->FocusRecord(Focused, true);
  return true;
}

bool TvkcPartnerEditFrame::EditContact(bool New) {
  // Only opening an existing contact person needs a current row; a new one can be made in an empty
  // list.
  if (!New && (!dfVkc_partnercontact->GetDataSet()->Active() || dfVkc_partnercontact->GetDataSet()->IsEmpty())) return false;
  if (!DataFrame()->IsEditing() && !DataFrame()->Edit()) return false;
  return EditContactPerson(window(), dfVkc_partnercontact, New);
}

// Returns an empty string when the common data, the environment or the CID field is not there;
// OpenReportDeliveryURL then opens nothing.
std::string TvkcPartnerEditFrame::ReportDeliveryURL() const {
  std::string URL;
  TvkcCommonData* Common = vkcCommonData();
  TvkcEnvironment* Environment = VkcEnvironment();
  TField* Supplier = DataFrame()->GetDataSet()->FindField("CID");
  if (Common && Environment && Supplier)
    Common->BuildReportDeliveryURL(Environment->GetOrgId(), Variant::Null(), Supplier->Value(), URL);
  return URL;
}

void TvkcPartnerEditFrame::OpenReportDeliveryURL() {
  const std::string URL = ReportDeliveryURL();
  if (!URL.empty()) OpenWebLink(URL);
}

// Adds or edits one contact person of a stored partner without showing the partner's card. An
// empty ContactId asks for a new one and receives its key after the save. False means that nothing
// was saved, and ContactId is then unchanged.
bool EditPartnerContact(Variant& ContactId, const Variant& PartnerKey, bool ShowExternalOwned) {
  TpulForm Hidden;
  // The hidden form is the card's Qt parent and deletes it, so there is no delete here.
  auto* Card = new TvkcPartnerEditFrame(&Hidden);
  if (!Card->Edit(PartnerKey, false)) return false;
  // Whatever happens below, the card is closed before the hidden form goes.
  struct TClose {
    TvkcPartnerEditFrame* Card;
    ~TClose() {
      // After a successful Apply the frame no longer edits and nothing is cancelled. On the early
      // returns this drops the pending changes.
      if (Card->DataFrame()->IsEditing()) Card->DataFrame()->Cancel();
    }
  } Close{Card};
  Card->eExternalOwned->setVisible(ShowExternalOwned);
  Card->pcMain->setCurrentIndex(1);
  TDataSet* Contacts = Card->dfVkc_partnercontact->GetDataSet();
  const bool New = VarIsEmptyValue(ContactId);
  // Taken before the dialog, to be compared with the count after the save: ContactId is looked for
  // only if the list has grown.
  const int Before = Contacts->RecordCount();
  // The stored contact persons' keys: the new one is the key the save brings that is not among them.
  std::vector<Variant> Stored;
  for (Contacts->First(); !Contacts->Eof(); Contacts->Next()) Stored.push_back(Contacts->FieldByName(F::Id)->Value());
  if (!New && !Contacts->Locate(F::Id, ContactId, 0)) return false;
  if (!Card->EditContact(New)) return false;
  // The contact person is only a detail row until the partner is applied; this is the step that
  // stores it.
  if (!Card->DataFrame()->IsEditing() || !Card->DataFrame()->Apply()) return false;
  if (New && Contacts->RecordCount() > Before)
    for (Contacts->First(); !Contacts->Eof(); Contacts->Next()) {
      const Variant Id = Contacts->FieldByName(F::Id)->Value();
      // With 4 and 9 stored before and 4, 9 and 15 after the save, only 15 matches none of the old
      // keys and becomes ContactId.
      if (std::none_of(Stored.begin(), Stored.end(), [&](const Variant& K) { return VarSameValues(K, Id); })) ContactId = Id;
    }
  return true;
}
