/*
 * Connects desktop view frames with their data and supplies ready-made list and card frames that
 * need only a provider name and field captions. The base frames route opening, parameters,
 * printing and change-log commands to the data frame and its dataset. RegisterProviderView puts
 * factories for the two ready-made frames into the class registry. The list opens its data first
 * and then arranges fields and grid, while the card builds its editors after a record has been
 * opened, as both need to know the fields. Both take their connection from one hook, when it is
 * set.
 */
#include "framework/desktop/garDBExctvFrame.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "clientdata/DB.h"
#include "framework/garAppFramework.h"
#include "framework/desktop/garClientAddonData.h"
#include "framework/edit/garClientEdFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "clientdata/pulDB.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "framework/ui/garDocOpen.h"
#include "session/garDsnapSessionData.h"
#include "framework/garPrint.h"
#include "controls/pulApplication.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulCodePage.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulRtlUtils.h"

// ---- TgarDBExecutiveFrame -------------------------------------------------------------------------

TgarDBExecutiveFrame::TgarDBExecutiveFrame(QWidget* Owner) : TbifBaseExecutiveFrame(Owner) {}
TgarDBExecutiveFrame::~TgarDBExecutiveFrame() = default;

// False covers both a missing data frame and a failed opening, so callers need no separate test.
bool TgarDBExecutiveFrame::OpenData() {
  TpulCustomDataFrame* F = GetDataFrame();
  return F && F->Open();
}

void TgarDBExecutiveFrame::CloseData() {
  if (TpulCustomDataFrame* F = GetDataFrame()) F->Close();
}

bool TgarDBExecutiveFrame::IsDataActive() {
  TpulCustomDataFrame* F = GetDataFrame();
  return F && F->GetActive();
}

// A null argument means the frame's own data frame.
bool TgarDBExecutiveFrame::IsDataModified(TpulCustomDataFrame* DataFrame) {
  return IsDataFrameEditing(DataFrame ? DataFrame : GetDataFrame());
}

void TgarDBExecutiveFrame::DoCreate() {
  TbifBaseExecutiveFrame::DoCreate();
  // A full copy, taken once the base class has finished creating. It is the baseline for
  // ParamsModified and ResetParams, so values set before this point count as initial and later
  // ones as changes. Without parameters no baseline exists.
  if (TParams* P = GetParams()) FSavedParams = std::make_unique<TParams>(*P);
}

bool TgarDBExecutiveFrame::CanPrint() { return TbifBaseExecutiveFrame::CanPrint() && IsDataActive(); }

// With no baseline nothing can count as modified, which matches ResetParams having nothing to
// restore.
bool TgarDBExecutiveFrame::ParamsModified() {
  if (!FSavedParams) return false;
  TParams* P = GetParams();
  return P && !P->IsEqual(*FSavedParams);
}

void TgarDBExecutiveFrame::ResetParams() {
  if (!FSavedParams) return;
  if (TParams* P = GetParams()) P->Assign(*FSavedParams);
}

void TgarDBExecutiveFrame::DoBeforePrint(bool Designing, bool Preview, const std::vector<TgarPrintForm*>& Forms) {
  // Added before the base class prepares the print, so the dataset is already known there.
  // DoAfterPrint mirrors this and removes it only after the base class has finished.
  if (TpulCustomDataFrame* F = GetDataFrame()) PrintManager().AddPrintDataSet(F->GetDataSet(), false);
  TbifBaseExecutiveFrame::DoBeforePrint(Designing, Preview, Forms);
}

void TgarDBExecutiveFrame::DoAfterPrint(bool Designing, bool Preview, const std::vector<TgarPrintForm*>& Forms) {
  TbifBaseExecutiveFrame::DoAfterPrint(Designing, Preview, Forms);
  if (TpulCustomDataFrame* F = GetDataFrame()) PrintManager().RemovePrintDataSet(F->GetDataSet());
}

// ---- TgarClientExecutiveFrame ---------------------------------------------------------------------

TgarClientExecutiveFrame::TgarClientExecutiveFrame(QWidget* Owner) : TgarDBExecutiveFrame(Owner) {
  // Made in the constructor so that derived constructors and DoCreate can already reach the
  // dataset.
  DataFrame = std::make_unique<TgarClientDataFrame>();
  DataFrame->SetName("DataFrame");
}

TgarClientExecutiveFrame::~TgarClientExecutiveFrame() {
  // The grids are freed with the frame's widget, after the data frame: their levels let go of it
  // while it is still there.
  TgarDataGridLevel::ReleaseDataFrames(this);
}

// Accepts null and a frame without a dataset as "not editing"; otherwise only the edit and insert
// states count.
bool TgarClientExecutiveFrame::IsEditing(TgarClientExecutiveFrame* Frame) {
  if (!Frame || !Frame->DataFrame || !Frame->DataFrame->DataSetIfAny()) return false;
  TDataSet* D = Frame->DataFrame->DataSetIfAny();
  return D && (D->State() == dsEdit || D->State() == dsInsert);
}

// Points into the dataset's own parameters: the caller does not own them, and changes made through
// the pointer act on the dataset directly.
TParams* TgarClientExecutiveFrame::GetParams() { return DataSet() ? &DataSet()->Params() : nullptr; }

// Returns true only when the value was written: the view must name a language parameter and the
// dataset must have it. The value is the language's code, not its numeric id.
bool TgarClientExecutiveFrame::SetLanguageParam() {
  const std::string Name = GetLanguageParamName();
  if (Name.empty() || !DataSet()) return false;
  TParam* P = DataSet()->Params().FindParam(Name);
  if (!P) return false;
  P->SetAsString(LanguageIdToCode(GetLanguage()));
  return true;
}

void TgarClientExecutiveFrame::DoCreate() {
  // Has to precede the base call, which saves the baseline. The other way round, the language
  // would count as a user's change and ResetParams would wipe it out.
  SetLanguageParam();
  TgarDBExecutiveFrame::DoCreate();
}

bool TgarClientExecutiveFrame::ParamsModified() {
  if (!DataFrame || !DataFrame->DataSetIfAny()) return false;
  // Two kinds of change count: edits pending in the dataset and parameters that differ from the
  // baseline.
  return DataSet()->ChangeCount() > 0 || TgarDBExecutiveFrame::ParamsModified();
}

void TgarClientExecutiveFrame::ResetParams() {
  if (!DataFrame || !DataFrame->DataSetIfAny()) return;
  // The dataset is closed while its parameters are put back and opened again so that it reads with
  // the restored values. It ends up open even if it was closed before.
  DataSet()->Close();
  TgarDBExecutiveFrame::ResetParams();
  DataSet()->Open();
}

void TgarClientExecutiveFrame::ClearParams() {
  TgarDBExecutiveFrame::ClearParams();
  // Only a dataset that is already open is put into edit mode; a closed one stays closed.
  if (DataFrame && DataFrame->DataSetIfAny() && DataSet()->Active()) DataSet()->Edit();
}

std::string TgarClientExecutiveFrame::GetProviderName() {
  TgarFrameClientDataset* D = DataSet();
  // A name counts only when the dataset has a way to reach the provider, by a broker or a child
  // connection; otherwise the result is empty.
  if (!D || D->ProviderName().empty() || (!D->ConnectionBroker() && !D->ChildConnection())) return std::string();
  return D->ProviderName();
}

Variant TgarClientExecutiveFrame::GetRecordKey() {
  TgarFrameClientDataset* D = DataSet();
  if (!D || !D->Active() || D->IsEmpty()) return Variant::Null();
  const auto St = DataFrame->State();
  // A new or copied record has no key of its own yet, so it answers null like an empty or closed
  // dataset.
  if (St == TpulDataFrameState::dsNew || St == TpulDataFrameState::dsCopy) return Variant::Null();
  return D->GetKeyValue();
}

bool TgarClientExecutiveFrame::IsChangeLogEnabled() {
  TgarFrameClientDataset* D = DataSet();
  // The log's name is the provider's, asked even without a connection of the dataset.
  if (!D || D->ProviderName().empty()) return false;
  // An installed service function takes precedence; the session is asked only without one. With
  // neither, the log counts as disabled.
  if (const auto& S = TransactionLogService(); S.IsEnabled) return S.IsEnabled(D->ProviderName(), false);
  TgarDsnapSessionData* Session = GetDsnapSessionData();
  return Session && Session->IsTransactionLogEnabled(D->ProviderName(), false);
}

void TgarClientExecutiveFrame::SetChangeLogEnabled(bool Enable) {
  const auto& S = TransactionLogService();
  TgarDsnapSessionData* Session = GetDsnapSessionData();
  // Fails before anything is changed when both routes are missing. The else branch below relies on
  // this test when it uses Session without checking it.
  if (!S.SetEnabled && !Session) RaiseNotSupported();
  const TgarApplicationDocument* Document = DataFrame ? DataFrame->ApplicationDocument() : nullptr;
  const std::string Caption = Document ? Document->Caption() : std::string();
  // The caption travels as a multi-language value in a wide string.
  Variant ML = Variant::Null();
  // Stores the caption under the current language only.
  SetMLText(ML, GetLanguage(), Utf8ToWide(Caption));
  Variant Wide;
  MLTextToOleVariant(ML, Wide);
  if (S.SetEnabled)
    S.SetEnabled(GetProviderName(), false, Wide, Enable);
  else
    Session->SetTransactionLogEnabled(GetProviderName(), false, Wide, Enable);
  // Follows the call to the service or session, so an exception there leaves the base class
  // unchanged and shows no success message.
  TgarDBExecutiveFrame::SetChangeLogEnabled(Enable);
  ShowInformation("Запись изменений документа '" + Caption +
                  (Enable ? "' в журнал включена" : "' в журнал отключена"));
}

void TgarClientExecutiveFrame::ShowChangeLog(const std::string& ProviderName, const Variant& Key) {
  const auto& S = TransactionLogService();
  // There is no fallback to the session here: without an installed viewer the command raises an
  // exception.
  if (!S.ShowRecordChangeLog) RaiseNotSupported();
  S.ShowRecordChangeLog(ProviderName, Key);
}

void TgarClientExecutiveFrame::ShowDeletedRecords(const std::string& ProviderName) {
  const auto& S = TransactionLogService();
  if (!S.ShowObjectChangeLog) RaiseNotSupported();
  S.ShowObjectChangeLog(ProviderName);
}

// Returns a reference, so the same call serves to install the function and to use it. It starts
// empty, and calling an empty std::function throws, hence the test before each use.
std::function<TgarConnectionBroker*()>& DesktopConnectionBrokerHook() {
  static std::function<TgarConnectionBroker*()> Hook;
  return Hook;
}

// ---- provider views -------------------------------------------------------------------------------

namespace {
// A GUID kept as text or as a GUID field.
bool IsIdentifierField(const TField* F) {
  // The type decides first; text fields are recognised by name. The whole name must match in any
  // letter case: "GUID" does, "userguid" does not.
  if (F->DataType() == ftGuid) return true;
  std::string Name = F->FieldName();
  // The cast to unsigned char is required, as std::tolower is undefined for negative char values.
  for (char& C : Name) C = char(std::tolower(static_cast<unsigned char>(C)));
  return Name == "guid";
}
}  // namespace

// Only the empty grid is made here. The factory sets provider name and captions after
// construction, so whatever depends on them waits for DoOpen.
TgarProviderViewFrame::TgarProviderViewFrame(QWidget* Owner) : TgarClientExecutiveFrame(Owner) {
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  Grid = new TgarDataGrid(this);
  Grid->setObjectName("Grid");
  L->addWidget(Grid);
  // The service menu offers the change log of the view's object.
  AddChangeLogActions(alService, false);
}

void TgarProviderViewFrame::DoOpen() {
  TgarFrameClientDataset* D = DataSet();
  // Without a hook the dataset keeps the connection it has. Broker and provider name must both be
  // set before OpenData.
  if (DesktopConnectionBrokerHook()) D->SetConnectionBroker(DesktopConnectionBrokerHook()());
  D->SetProviderName(GetProviderNameOfView());
  DataFrame->SetCaption(GetCaption());
  // The view's records are documents of the first kind its item offers.
  if (!DataFrame->ApplicationDocument())
    if (TgarApplicationExecutive* E = ApplicationExecutive())
      for (TgarApplicationItem* Child : E->GetChildren())
        if (auto* Document = dynamic_cast<TgarApplicationDocument*>(Child)) {
          DataFrame->SetApplicationDocument(Document);
          break;
        }
  // Records of a document whose card this program does not have are only listed: a command
  // offered to open one would answer that its frame is not registered.
  if (TgarApplicationDocument* Document = DataFrame->ApplicationDocument())
    if (Document->DisplayMode() != dmInplace && !IsClassRegistered(Document->EditFrame())) DataFrame->SetAllowedActions(0);
  // OpenData runs first because the fields are examined only after opening. With no captions
  // given, the fields keep the provider's own order and visibility.
  if (OpenData() && !FieldCaptions.empty()) {
    // The captioned fields in their order; the provider's other fields stay out of sight.
    for (const auto& F : D->Fields()) F->SetVisible(false);
    // Two passes number the fields. For the captions id, guid, alias, name, active, the first pass
    // gives 0 to 3 to id, alias, name and active, and the second gives 4 to guid. A caption whose
    // field the provider does not deliver uses up no number.
    int Index = 0;
    // Identifiers follow the names a person reads.
    for (const bool Identifiers : {false, true})
      for (const auto& [Field, Caption] : FieldCaptions)
        if (TField* F = D->FindField(Field); F && IsIdentifierField(F) == Identifiers) {
          F->SetDisplayLabel(Caption);
          F->SetVisible(true);
          F->SetIndex(Index++);
          // Unbounded texts of the server would take the widest column each.
          if (F->DisplayWidth() > 24) F->SetDisplayWidth(24);
        }
  }
  // The level is added once: opening the view again finds it and skips this block. It does not
  // depend on captions, so a view without them gets its grid too.
  if (DataFrame->GetActive() && Grid->Levels().empty()) {
    TgarDataGridLevel* L = Grid->AddLevel();
    L->SetDataFrame(DataFrame.get());
    if (TgarGridDBTableView* V = L->View()) {
      // Identifiers are there to be shown on demand, not by default.
      TgarGridDBDataController* C = V->DataController();
      // Hides the grid column, not the field, so the column can still be switched on. Columns
      // without a field are passed over.
      for (int I = 0; I < C->ColumnCount(); ++I)
        if (C->Column(I)->Field && IsIdentifierField(C->Column(I)->Field)) C->Column(I)->Visible = false;
      // Comes after the columns are hidden, so that the header and the fitted widths follow the
      // final set.
      V->SyncHeader();
      V->FitColumnsToTexts();
      // Shown, the list takes the focus rather than a filter above it: the commands apply at once.
      if (!StartControl()) SetStartControl(V);
    }
  }
  // The base class opens last, when data, grid and start control are in place.
  TgarClientExecutiveFrame::DoOpen();
}

void RegisterProviderView(const std::string& ClassName, const std::string& ProviderName,
                          const std::vector<std::pair<std::string, std::string>>& FieldCaptions,
                          const std::string& EditFrameClassName) {
  // The lambda holds copies of name and captions, since frames are made long after the caller's
  // arguments are gone. Pointers cross as void*, so Owner must be passed as a QWidget* and the
  // result is cast to QWidget* first; the address of a derived object may differ.
  RegisterClassFactory(ClassName, typeid(QWidget), [ProviderName, FieldCaptions](void* Owner) -> void* {
    auto* F = new TgarProviderViewFrame(static_cast<QWidget*>(Owner));
    F->SetProviderNameOfView(ProviderName);
    F->FieldCaptions = FieldCaptions;
    return static_cast<QWidget*>(F);
  });
  NoteViewClassKind(ClassName, true, true);
  // The card is optional. Empty captions rule it out because its constructor takes the first
  // caption's field as the key.
  if (EditFrameClassName.empty() || FieldCaptions.empty()) return;
  RegisterClassFactory(EditFrameClassName, typeid(QWidget), [ProviderName, FieldCaptions](void* Owner) -> void* {
    return static_cast<QWidget*>(
        new TgarProviderRecordEditFrame(static_cast<QWidget*>(Owner), ProviderName, FieldCaptions));
  });
}

// ---- the record card of a provider view ----------------------------------------------------------

TgarProviderRecordEditFrame::TgarProviderRecordEditFrame(QWidget* Owner, const std::string& ProviderName,
                                                         std::vector<std::pair<std::string, std::string>> FieldCaptions)
    : TgarClientEditFrame(Owner), FFieldCaptions(std::move(FieldCaptions)) {
  setObjectName("TgarProviderRecordEditFrame");
  auto* L = new QFormLayout(this);
  L->setObjectName("Fields");
  L->setContentsMargins(12, 12, 12, 12);
  L->setHorizontalSpacing(12);
  L->setVerticalSpacing(6);
  L->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  TgarFrameClientDataset* D = DataSet();
  if (DesktopConnectionBrokerHook()) D->SetConnectionBroker(DesktopConnectionBrokerHook()());
  D->SetProviderName(ProviderName);
  D->SetAutoAssignKeyValue(false);
  // The provider reads one record when given its key field as a parameter.
  D->Params().CreateParam(ftInteger, FFieldCaptions.front().first, ptInput);
  // The height grows by 30 for each caption: five captions give 60 + 150 = 210.
  resize(420, 60 + 30 * int(FFieldCaptions.size()));
}

// The editors are child widgets, which Qt deletes only in the QWidget destructor, after the
// members of this class and of TgarClientEditFrame are gone. They are cut loose from the data
// source here, while it still exists.
TgarProviderRecordEditFrame::~TgarProviderRecordEditFrame() {
  for (auto& [Field, W] : FEditors)
    if (auto* E = dynamic_cast<IgarDBEditor*>(W)) E->GetDataBinding()->SetDataSource(nullptr);
}

void TgarProviderRecordEditFrame::BuildEditors() {
  TgarFrameClientDataset* D = DataSet();
  // Runs to the end once. If the dataset is not open yet, FBuilt stays false and the next opening
  // tries again.
  if (FBuilt || !D->Active()) return;
  FBuilt = true;
  // The cast relies on the constructor having installed a QFormLayout.
  auto* L = static_cast<QFormLayout*>(layout());
  for (const auto& [Name, Caption] : FFieldCaptions) {
    TField* F = D->FindField(Name);
    // A captioned field that the provider does not deliver gets no row.
    if (!F) continue;
    TgarCustomEdit* E;
    // The field's type picks the editor: a check box for booleans, a multi-language editor for
    // such fields, plain text for the rest. In each branch the data source is set before the field
    // name.
    if (F->DataType() == ftBoolean) {
      auto* C = new TgarDBCheckBox(this);
      C->DataBinding()->SetDataSource(DataSource());
      C->DataBinding()->SetDataField(Name);
      E = C;
    } else if (dynamic_cast<TpulMultiLanguageField*>(F)) {
      auto* M = new TgarDBMultiLanguageEdit(this);
      M->DataBinding()->SetDataSource(DataSource());
      M->DataBinding()->SetDataField(Name);
      E = M;
    } else {
      auto* T = new TgarDBTextEdit(this);
      T->DataBinding()->SetDataSource(DataSource());
      T->DataBinding()->SetDataField(Name);
      E = T;
    }
    // The object name is "e" plus the field name, so "name" becomes "ename".
    E->setObjectName(QString::fromStdString("e" + Name));
    auto* Label = new QLabel(QString::fromStdString(Caption + ":"), this);
    Label->setBuddy(E);
    L->addRow(Label, E);
    FEditors.emplace_back(Name, E);
  }
}

// Compares names exactly, including case, and gives null for fields without an editor and before
// the editors are built.
QWidget* TgarProviderRecordEditFrame::FieldEditor(const std::string& FieldName) const {
  for (const auto& [Name, W] : FEditors)
    if (Name == FieldName) return W;
  return nullptr;
}

bool TgarProviderRecordEditFrame::New() {
  const bool Done = TgarClientEditFrame::New();
  // The editors follow the base call because only then can the dataset be open. They do not depend
  // on Done: BuildEditors itself tests whether the dataset is active. Copy, Edit and Open keep the
  // same order.
  BuildEditors();
  return Done;
}

bool TgarProviderRecordEditFrame::Copy(const Variant& KeyValues) {
  const bool Done = TgarClientEditFrame::Copy(KeyValues);
  BuildEditors();
  return Done;
}

bool TgarProviderRecordEditFrame::Edit(const Variant& KeyValues, bool NoCreate) {
  const bool Done = TgarClientEditFrame::Edit(KeyValues, NoCreate);
  BuildEditors();
  return Done;
}

bool TgarProviderRecordEditFrame::Open(const Variant& KeyValues, bool ReadOnly, bool NoCreate) {
  const bool Done = TgarClientEditFrame::Open(KeyValues, ReadOnly, NoCreate);
  BuildEditors();
  return Done;
}

void InitializeDataBoundViews() {}
