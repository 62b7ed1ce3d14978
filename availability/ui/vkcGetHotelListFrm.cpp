/*
 * Builds a panel of four filters (geography, hotel types, hotel groups and the hotel itself) and
 * narrows the hotel drop-down to the records that fit the other three and the host's own rules.
 * The constructor copies the hotel lookup into a local table, and the list's record filter passes
 * each key to IsHotelOffered. The first two cursors opened for the drop-down, on hotels and their
 * nested groups, live from HotelListOpening to HotelListClosed and are shared by each check in
 * between. When a filter changes, a chosen hotel that no longer fits is cleared. The small layout
 * classes ahead of the frame stack labelled rows from top to bottom and size the owner to them.
 */
#include "availability/ui/vkcGetHotelListFrm.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulVclUtils.h"
#include "controls/select/garLookupTree.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcReferenceNames.h"
#include "tourism/ui/vkcCheckCombos.h"
#include "tourism/common/vkcReferenceUtils.h"

namespace {

// A geography key packs a level and an id into one number: level * 10000000000 + id. For example
// 30000000017 divides to level 3 and leaves 17 as the id. The key needs 64 bits; the two parts are
// narrowed only after the split.
constexpr int64_t GeographyLevelBase = 10000000000LL;

QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Caption, QWidget* Buddy) {
  auto* L = new QLabel(Caption, Parent);
  L->setObjectName(Name);
  L->setBuddy(Buddy);
  return L;
}

// Does nothing for an editor whose inner control is not a line edit.
void Placeholder(TgarCustomEdit* E) {
  if (auto* Line = qobject_cast<QLineEdit*>(E->InnerControl())) Line->setPlaceholderText("(Все)");
}

// An editor without data binding is skipped silently, so any editor may be passed.
void BindEditor(TgarCustomEdit* E, TDataSource* Source, const std::string& Field) {
  if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) {
    DB->GetDataBinding()->SetDataSource(Source);
    DB->GetDataBinding()->SetDataField(Field);
  }
}

// Folds an empty value into Null, so callers meet one form of "nothing chosen".
Variant ValueOf(const TgarCustomEdit* E) {
  const Variant V = E->EditValue();
  return VarIsEmptyValue(V) ? Variant::Null() : V;
}

// Null means the lookup could not be opened; callers test for it and fall back to their own
// default.
TpulCustomClientDataSet* OpenLookup(const char* Name) {
  try {
    return &VkcOpenLookup(Name);
  } catch (const std::exception&) {
    // Without the session's lookups the frame offers nothing to narrow by.
    return nullptr;
  }
}

}  // namespace

// ---- layout ------------------------------------------------------------------------------------

int TvkcPlacedControl::GetHeight() const { return FControl->height() + 4; }
void TvkcPlacedControl::Place(int Top) { FControl->move(FControl->x(), Top); }
void TvkcPlacedControl::Hide() { FControl->setVisible(false); }

// Includes 4 pixels between label and control and 4 below. With a 16 high label and a 22 high
// control the row takes 46: placed at 100, the control starts at 120, ends at 142, and the next
// row is counted from 146.
int TvkcLabeledControl::GetHeight() const { return FLabel->height() + FControl->height() + 8; }

void TvkcLabeledControl::Place(int Top) {
  FLabel->move(FLabel->x(), Top);
  FControl->move(FControl->x(), Top + FLabel->height() + 4);
}

void TvkcLabeledControl::Hide() {
  FLabel->setVisible(false);
  FControl->setVisible(false);
}

TvkcLinedControls::TvkcLinedControls(std::initializer_list<QWidget*> Controls, bool Visible)
    : TvkcPlacedControl(Controls.size() ? *Controls.begin() : nullptr, Visible), FControls(Controls) {
  for (QWidget* C : FControls) FHeight = std::max(FHeight, C->height());
}

// In a row 25 high, a control of 22 is moved down by (25 - 22) / 2 = 1. The horizontal position
// stays as the caller set it.
void TvkcLinedControls::Place(int Top) {
  // Centred on the tallest (integer halves, as the rows were always drawn).
  for (QWidget* C : FControls) C->move(C->x(), Top + (FHeight - C->height()) / 2);
}

void TvkcLinedControls::Hide() {
  for (QWidget* C : FControls) C->setVisible(false);
}

std::unique_ptr<TvkcPlacedControl> CreateLabeledControl(QWidget* Label, QWidget* Control, bool Visible) {
  return std::make_unique<TvkcLabeledControl>(Label, Control, Visible);
}

std::unique_ptr<TvkcPlacedControl> CreateLinedControls(std::initializer_list<QWidget*> Controls, bool Visible) {
  return std::make_unique<TvkcLinedControls>(Controls, Visible);
}

// Asks isHidden rather than isVisible: before the window is first shown, isVisible is false for
// its children too, and the frame arranges itself in its constructor.
bool TvkcFrameControlPlacer::GroupShown() const { return FGroup && !FGroup->isHidden(); }

int TvkcFrameControlPlacer::GetStartTop() const { return (GroupShown() ? FGroup->y() : 0) + TopMargin + Gap; }

// Rows are stacked in the order they were added. An invisible row is hidden and adds neither
// height nor spacing, so the rows below it close up. Control heights must be final before this
// call, since each step reads them.
void TvkcFrameControlPlacer::Arrange() {
  const int Start = GetStartTop();
  int Y = Start;
  for (auto& Item : FItems) {
    if (!Item->Visible()) {
      Item->Hide();
      continue;
    }
    Item->Place(Y);
    Y += Item->GetHeight() + Spacing;
  }
  // Y - Start is the height of the shown rows, including the spacing after the last one. With a
  // group, margins are added for its caption and frame; without one, Y already counts from the top
  // of the owner.
  const int Height = GroupShown() ? (Y - Start) + 3 * Gap + 2 * TopMargin : Y + Gap;
  FOwner->resize(FOwner->width(), Height);
  if (GroupShown()) FGroup->resize(FGroup->width(), Height - FGroup->y());
}

// ---- the hotel list frame ----------------------------------------------------------------------

TvkcGetHotelListFrame::TvkcGetHotelListFrame(QWidget* Parent)
    : QWidget(Parent),
      FTrees(std::make_unique<TgarTreeRepository>()),
      FHotels(std::make_unique<TpulClientDataSet>()),
      FHotelSource(std::make_unique<TDataSource>()) {
  setObjectName("vkcGetHotelListFrame");
  gfMain = new QGroupBox("Выбор объекта размещения", this);
  gfMain->setObjectName("gfMain");
  cbHotelId = new TgarDBLookupComboBox(gfMain);
  cbHotelId->setObjectName("cbHotelId");
  ctHotelGroupId = new TvkcDBCheckTreeLookupEdit(gfMain);
  ctHotelGroupId->setObjectName("ctHotelGroupId");
  ccbHotelTypeIds = new TgarDBCheckComboBox(gfMain);
  ccbHotelTypeIds->setObjectName("ccbHotelTypeIds");
  cbGeography = new TgarTreeLookupEdit(gfMain);
  cbGeography->setObjectName("cbGeography");
  lHotelId = MakeLabel(gfMain, "lHotelId", "Объект размещения:", cbHotelId);
  lHotelGroupId = MakeLabel(gfMain, "lHotelGroupId", "Группы объектов размещения:", ctHotelGroupId);
  lHotelTypeIds = MakeLabel(gfMain, "lHotelTypeIds", "Типы объектов размещения:", ccbHotelTypeIds);
  lGeography = MakeLabel(gfMain, "lGeography", "Местоположение:", cbGeography);
  for (TgarCustomEdit* E : {static_cast<TgarCustomEdit*>(cbHotelId), static_cast<TgarCustomEdit*>(ctHotelGroupId),
                            static_cast<TgarCustomEdit*>(cbGeography)})
    Placeholder(E);

  // The hotels: every hotel of the common lookup by its name; the drop-down offers those that fit.
  FHotels->FieldDefs().Add("Id", ftInteger);
  FHotels->FieldDefs().Add("Name", ftString, 200);
  FHotels->FieldDefs().Add("TownId", ftInteger);
  FHotels->FieldDefs().Add("TypeId", ftInteger);
  FHotels->CreateDataSet();
  // The table is a local copy that only feeds the drop-down, so no change log is kept for its
  // rows.
  FHotels->SetLogChanges(false);
  FHotelSource->SetDataSet(FHotels.get());
  // If the lookup cannot be opened the table stays empty but keeps its fields, so the bindings
  // below still hold.
  if (TpulCustomClientDataSet* All = OpenLookup("cdsHotelLookup")) {
    for (All->First(); !All->Eof(); All->Next()) {
      const Variant Id = All->FieldByName("Id")->Value();
      FHotels->Append();
      FHotels->FieldByName("Id")->SetValue(Id);
      FHotels->FieldByName("Name")->SetAsString(ReferenceNameOf("cdsHotelLookup", Id));
      FHotels->FieldByName("TownId")->SetValue(All->FieldByName("TownId")->Value());
      FHotels->FieldByName("TypeId")->SetValue(All->FieldByName("TypeId")->Value());
      FHotels->Post();
    }
  }
  TgarLookupComboBoxProperties* HP = cbHotelId->GetProperties();
  HP->SetListSource(FHotelSource.get());
  HP->SetKeyFieldNames("Id");
  HP->SetListFieldNames("Name");
  // The record key is the hotel's Id, because Id is set as the key field above. The lambda
  // captures this, which is why the destructor clears it.
  cbHotelId->ListView()->DataController()->RecordFilter = [this](TgarGridDBDataController* C, int Record) {
    return IsHotelOffered(C->GetRecordKey(Record));
  };
  // Opening and closing are a pair: the first creates the group cursors the record filter reads,
  // the second frees them.
  cbHotelId->OnInitPopup = [this](TgarCustomDropDownEdit*) { HotelListOpening(); };
  cbHotelId->OnCloseUp = [this](TgarCustomDropDownEdit*) { HotelListClosed(); };

  SetGroupCheckTree(ctHotelGroupId, *FTrees, "cdsGroupHotelLookup");
  // Only ever narrows: a key already refused stays refused. If the groups lookup is unavailable or
  // does not hold the key, Accept is left as it came.
  ctHotelGroupId->GetProperties()->OnFilterKey = [this](QObject*, const Variant& Key, bool& Accept) {
    if (FInternalGroupsShown || !Accept) return;
    Variant Internal;
    if (TpulCustomClientDataSet* Groups = OpenLookup("cdsGroupHotelLookup"))
      if (Groups->LookupValues("Id", Key, "Internal", 0, Internal)) Accept = !VarToBoolOrFalse(Internal);
  };
  SetGeographyTree(cbGeography, *FTrees);
  // Splits the packed key for the host, so 40000000005 is asked as id 5 at level 4. Without host
  // rules the decision already in Accept stands.
  cbGeography->GetProperties()->OnFilterKey = [this](QObject*, const Variant& Key, bool& Accept) {
    if (!Accept) return;
    const int64_t CalcId = VarToInt64Def(Key, 0);
    if (IvkcGetHotelListIsAllowed* Host = HostRules())
      Accept = Host->IsGeographyAllowed(Variant(int32_t(CalcId % GeographyLevelBase)), int32_t(CalcId / GeographyLevelBase));
  };

  TgarCheckComboBoxProperties* TP = ccbHotelTypeIds->GetProperties();
  TP->SetEmptySelectionText("(Все)");
  SetIdSetHandlers(TP);
  // The "all" row carries tag 0; RebuildHotelTypeList relies on that tag to keep it out of the set
  // of types.
  TP->Items() = {{"(Все)", 0}};
  if (TpulCustomClientDataSet* Types = OpenLookup("cdsHotelTypeLookup"))
    FillCheckComboBoxItems(TP, *Types, false, "", "", VkcCurrentLanguage());

  // The change handlers are attached last, once the editors have their lists, so filling them
  // cannot run the handlers on a half-built frame.
  cbGeography->OnEditValueChanged = [this](TgarCustomEdit*) { GeographyChanged(); };
  ccbHotelTypeIds->OnEditValueChanged = [this](TgarCustomEdit*) { HotelTypesChanged(); };
  ctHotelGroupId->OnEditValueChanged = [this](TgarCustomEdit*) { GroupsChanged(); };
  ArrangeControls();
}

// The datasets and the tree repository are members and are destroyed before QWidget deletes the
// child editors. Everything the editors hold on to (callbacks, data sources, list source, tree
// items) is therefore detached here first.
TvkcGetHotelListFrame::~TvkcGetHotelListFrame() {
  DetachEditorHandlers(this);
  cbHotelId->ListView()->DataController()->RecordFilter = nullptr;
  cbHotelId->OnInitPopup = nullptr;
  cbHotelId->OnCloseUp = nullptr;
  HotelListClosed();
  for (IgarDBEditor* E : {static_cast<IgarDBEditor*>(cbHotelId), static_cast<IgarDBEditor*>(ctHotelGroupId),
                          static_cast<IgarDBEditor*>(ccbHotelTypeIds)})
    E->GetDataBinding()->SetDataSource(nullptr);
  cbHotelId->GetProperties()->SetListSource(nullptr);
  cbGeography->GetProperties()->SetTreeRepositoryItem(nullptr);
  ctHotelGroupId->GetProperties()->SetTreeRepositoryItem(nullptr);
  FHotelSource->SetDataSet(nullptr);
}

// The geography editor gets no field: it narrows the list but is not stored through Params.
void TvkcGetHotelListFrame::Bind(TDataSource* Params, const std::string& HotelField, const std::string& GroupField,
                                 const std::string& TypeField) {
  BindEditor(cbHotelId, Params, HotelField);
  BindEditor(ctHotelGroupId, Params, GroupField);
  BindEditor(ccbHotelTypeIds, Params, TypeField);
}

void TvkcGetHotelListFrame::ArrangeControls() {
  // The group is at least 260 wide, with 8 pixels left free on each side of the editors: a frame
  // of 200 gives 260 and 244.
  const int Width = std::max(width(), 260), Inner = Width - 16;
  gfMain->setGeometry(0, 0, Width, gfMain->height());
  // Top is 0 for now; the placer sets it later. Heights must be set here, because the placer
  // stacks by them.
  for (QLabel* L : {lHotelId, lHotelGroupId, lHotelTypeIds, lGeography}) L->setGeometry(8, 0, Inner, L->sizeHint().height());
  for (QWidget* E : std::initializer_list<QWidget*>{cbHotelId, ctHotelGroupId, ccbHotelTypeIds, cbGeography})
    E->setGeometry(8, 0, Inner, std::max(22, E->sizeHint().height()));
  TvkcFrameControlPlacer Placer(this, gfMain);
  // Room for the group's caption above the first row.
  Placer.TopMargin = 18;
  // The order of the pairs is the order on screen, the filters above the hotel they narrow.
  for (auto [L, E] : {std::pair<QWidget*, QWidget*>{lGeography, cbGeography}, {lHotelTypeIds, ccbHotelTypeIds},
                      {lHotelGroupId, ctHotelGroupId}, {lHotelId, cbHotelId}})
    Placer.Add(CreateLabeledControl(L, E, true));
  Placer.Arrange();
  setMinimumHeight(height());
}

// Looked up on first use, not in the constructor. FHostLookup is cleared whether or not a host was
// found, so the parents are not searched again for each record of the list.
IvkcGetHotelListIsAllowed* TvkcGetHotelListFrame::HostRules() {
  if (!FHost && FHostLookup) {
    // Looked for once: a host that offers no rules leaves every hotel and place allowed.
    GetParentInterface<IvkcGetHotelListIsAllowed>(parentWidget(), FHost);
    FHostLookup = false;
  }
  return FHost;
}

// Only sets the flag; the group tree's key filter reads it the next time it runs.
void TvkcGetHotelListFrame::SetInternalGroupsShown(bool Shown) { FInternalGroupsShown = Shown; }

// Info is reset first, so with no place chosen the caller gets a blank structure, not its earlier
// contents. The path runs country, region, area, town.
void TvkcGetHotelListFrame::GetGeographyInfo(TvkcGeographyInfo& Info) const {
  Info = TvkcGeographyInfo{};
  const Variant Chosen = ValueOf(cbGeography);
  if (VarIsEmptyValue(Chosen)) return;
  Variant Path = VarArrayOf({Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()});
  GetGeographyEditPath(Chosen, Path);
  Info.Country = VarArrayElement(Path, 0), Info.Region = VarArrayElement(Path, 1);
  Info.Area = VarArrayElement(Path, 2), Info.Town = VarArrayElement(Path, 3);
}

Variant TvkcGetHotelListFrame::GetGeography() { return ValueOf(cbGeography); }

// With no place chosen every town fits, even a missing one; once a place is chosen, a hotel
// without a town does not. The order of the two checks decides this.
bool TvkcGetHotelListFrame::IsTownInGeography(const Variant& TownId) const {
  TvkcGeographyInfo G;
  GetGeographyInfo(G);
  if (VarIsEmptyValue(G.Country) && VarIsEmptyValue(G.Region) && VarIsEmptyValue(G.Area) && VarIsEmptyValue(G.Town)) return true;
  if (VarIsEmptyValue(TownId)) return false;
  // Level 4 is assumed when the lookup or the town's CalcId is missing; otherwise it is the packed
  // key's leading part, so 30000000017 gives 3.
  int32_t Level = 4;
  Variant CalcId;
  if (TpulCustomClientDataSet* Towns = OpenLookup("cdsTownLookup"))
    if (Towns->LookupValues("Id", TownId, "CalcId", 0, CalcId) && !VarIsEmptyValue(CalcId))
      Level = int32_t(VarToInt64Def(CalcId, 4 * GeographyLevelBase) / GeographyLevelBase);
  return IsGeographyPathMatch(G.Country, G.Region, G.Area, G.Town, TownId, Level);
}

// An empty set means no restriction, yet a hotel without a type is refused even then. Reads the
// set RebuildHotelTypeList last made, not the editor.
bool TvkcGetHotelListFrame::IsHotelTypeSelected(const Variant& TypeId) const {
  if (VarIsEmptyValue(TypeId)) return false;
  return FHotelTypes.empty() || FHotelTypes.count(VarToIntDef(TypeId, 0)) > 0;
}

// States and items are matched by position, and the loop stops at the shorter of the two. With
// items tagged 0, 5 and 7 and the first and third checked, the set becomes {7}; with only the
// first checked it is empty, which lets all types through.
void TvkcGetHotelListFrame::RebuildHotelTypeList() {
  FHotelTypes.clear();
  const TgarCheckComboBoxProperties* P = ccbHotelTypeIds->GetProperties();
  const TgarCheckStates States = P->ValueToStates(ccbHotelTypeIds->EditValue());
  bool AllItemSkipped = false;
  for (size_t I = 0; I < States.size() && I < P->Items().size(); ++I) {
    if (!States[I]) continue;
    // The first item tagged 0 is "all", no type.
    if (P->Items()[I].Tag == 0 && !AllItemSkipped) {
      AllItemSkipped = true;
      continue;
    }
    FHotelTypes.insert(int32_t(P->Items()[I].Tag));
  }
}

// Reads the local copy of the hotels. Null stands both for no hotel chosen and for one not found
// there.
Variant TvkcGetHotelListFrame::HotelValue(const char* Field) const {
  const Variant Hotel = ValueOf(cbHotelId);
  Variant V;
  if (VarIsEmptyValue(Hotel) || !FHotels->LookupValues("Id", Hotel, Field, 0, V)) return Variant::Null();
  return V;
}

// Groups must be nested in Hotels: locating the hotel is what brings its own groups into Groups.
// Without that step the check would read the groups of whichever hotel the cursor stood on.
bool TvkcGetHotelListFrame::HotelInGroups(TpulClientDataSet& Hotels, TpulClientDataSet& Groups, const Variant& HotelId) const {
  if (!Hotels.Locate("Id", HotelId, 0)) return false;
  return AnyListValueInDataSet(&ctHotelGroupId->GetCheckedValues(), &Groups, "GroupId");
}

// No checked group means no restriction. While the drop-down's cursors exist they are reused;
// otherwise a temporary pair is built for this one call, which is costly if repeated for a whole
// list.
bool TvkcGetHotelListFrame::IsHotelInCheckedGroups(const Variant& HotelId) const {
  if (ctHotelGroupId->GetCheckedValues().Count() == 0) return true;
  if (FGroupHotels) return HotelInGroups(*FGroupHotels, *FHotelGroups, HotelId);
  TpulCustomClientDataSet* All = OpenLookup("cdsHotelLookup");
  if (!All) return false;
  // A clone of its own: the shared lookup keeps its position.
  TpulClientDataSet Clone;
  Clone.CloneCursor(All, true);
  // Declared after Clone, so it is destroyed before the dataset it is nested in.
  TpulClientDataSet Groups;
  Groups.SetDataSetDataSet(&Clone);
  Groups.SetDataSetFieldName("vkc_HotelGroup");
  Groups.Open();
  return HotelInGroups(Clone, Groups, HotelId);
}

// Null while the list is closed; the pointer is valid only until the next HotelListClosed, which a
// new opening also calls.
TDataSet* TvkcGetHotelListFrame::DropDownHotelGroups() const { return FHotelGroups.get(); }

// With a place chosen, the town lookup is asked for up front, before IsTownInGeography needs it
// for the records. If the hotel lookup is unavailable no cursors are made, and
// IsHotelInCheckedGroups takes its own path.
void TvkcGetHotelListFrame::HotelListOpening() {
  TvkcGeographyInfo G;
  GetGeographyInfo(G);
  if (!VarIsEmptyValue(G.Country) || !VarIsEmptyValue(G.Region) || !VarIsEmptyValue(G.Area) || !VarIsEmptyValue(G.Town))
    OpenLookup("cdsTownLookup");
  // Each opening reads the lookup as it stands now.
  HotelListClosed();
  TpulCustomClientDataSet* All = OpenLookup("cdsHotelLookup");
  if (!All) return;
  // One cursor for the whole walk of the list; its nested groups follow the hotel it stands on.
  FGroupHotels = std::make_unique<TpulClientDataSet>();
  FGroupHotels->CloneCursor(All, true);
  FHotelGroups = std::make_unique<TpulClientDataSet>();
  FHotelGroups->SetDataSetDataSet(FGroupHotels.get());
  FHotelGroups->SetDataSetFieldName("vkc_HotelGroup");
  FHotelGroups->Open();
}

// The nested groups go first, since they refer to the hotel cursor. Calling it with nothing open
// does no harm.
void TvkcGetHotelListFrame::HotelListClosed() {
  FHotelGroups.reset();
  FGroupHotels.reset();
}

// A hotel must pass all the tests: the host, the town, the type and the groups. The group test,
// which moves a cursor, comes last and is reached only by hotels that passed the rest. An id
// absent from the local table is refused.
bool TvkcGetHotelListFrame::IsHotelOffered(const Variant& HotelId) {
  if (IvkcGetHotelListIsAllowed* Host = HostRules(); Host && !Host->IsHotelAllowed(HotelId)) return false;
  Variant Values;
  if (!FHotels->LookupValues("Id", HotelId, "TownId;TypeId", 0, Values)) return false;
  return IsTownInGeography(VarArrayElement(Values, 0)) && IsHotelTypeSelected(VarArrayElement(Values, 1)) &&
         IsHotelInCheckedGroups(HotelId);
}

std::vector<int32_t> TvkcGetHotelListFrame::OfferedHotels() {
  std::vector<int32_t> Ids;
  // Walked as the drop-down walks it; the groups are let go unless the list is open.
  const bool Open = FGroupHotels != nullptr;
  // Opens the cursors once for the whole walk, instead of one temporary pair for each hotel.
  if (!Open) HotelListOpening();
  TpulClientDataSet Clone;
  // Walks a clone, so the position of the table behind the drop-down does not move.
  Clone.CloneCursor(FHotels.get(), true);
  for (Clone.First(); !Clone.Eof(); Clone.Next())
    if (IsHotelOffered(Clone.FieldByName("Id")->Value())) Ids.push_back(Clone.FieldByName("Id")->AsInteger());
  // Closes only what was opened here; otherwise an open drop-down would lose the cursors it is
  // still filtering with.
  if (!Open) HotelListClosed();
  return Ids;
}

// An already empty hotel is not written again, so no needless change is raised.
void TvkcGetHotelListFrame::DropHotelUnless(bool Keep) {
  if (Keep || VarIsEmptyValue(ValueOf(cbHotelId))) return;
  SetEditValueAsUser(cbHotelId, Variant::Null());
}

// Unlike the handlers for types and groups, this one does not call OnListFilterChanged.
void TvkcGetHotelListFrame::GeographyChanged() {
  if (VarIsEmptyValue(ValueOf(cbHotelId))) return;
  DropHotelUnless(IsTownInGeography(HotelValue("TownId")));
}

// The set must be rebuilt first, as the check on the chosen hotel reads it. The listener is called
// last and so finds a hotel that no longer fits already cleared.
void TvkcGetHotelListFrame::HotelTypesChanged() {
  RebuildHotelTypeList();
  if (!VarIsEmptyValue(ValueOf(cbHotelId))) DropHotelUnless(IsHotelTypeSelected(HotelValue("TypeId")));
  if (OnListFilterChanged) OnListFilterChanged(this);
}

// The groups are read from the editor directly, so there is no set to rebuild. The hotel is
// settled before the listener is told.
void TvkcGetHotelListFrame::GroupsChanged() {
  const Variant Hotel = ValueOf(cbHotelId);
  if (!VarIsEmptyValue(Hotel)) DropHotelUnless(IsHotelInCheckedGroups(Hotel));
  if (OnListFilterChanged) OnListFilterChanged(this);
}
