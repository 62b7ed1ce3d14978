/*
 * Carries user actions on a data control from an event to the record. An event is matched with the
 * general commands first and then translated into a document action by the kind of document the
 * control holds; updating and executing both run under Guarded. TgarDBDataProvider sends dataset
 * operations through the data frame when there is one and to the bare dataset otherwise. The
 * remaining routines keep small process-wide lists, such as focus requests and last file names,
 * and save or edit the data behind a control.
 */
#include "controls/grid/garDataCommon.h"
#include "controls/pulSystemDialogs.h"
#include "runtime/pulStrUtils.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/pulActions.h"
#include "controls/pulApplication.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "controls/pulVclUtils.h"

// Ends an operation without a message: Guarded swallows EAbort, while other exceptions go to the
// application's handler.
void SilentAbort() { throw EAbort(); }

void TgarMultiDeleteHelper::DeleteCurrentRecord() {
  if (!FHelper || !FHelper->DeleteDocument()) SilentAbort();
}

// Gives 0 for no document, 2 for a subdocument and 1 for other documents; the result selects the
// event column in DataControlActionEvent.
uint8_t DocumentKindOf(const TgarApplicationDocument* Document) {
  if (!Document) return 0;
  return dynamic_cast<const TgarApplicationSubDocument*>(Document) ? 2 : 1;
}

// Kind picks the column: row 0 is event 1001 for kind 1 and 1007 for kind 2. A kind of 0 or above
// 2 gives -1 before the table is read. Action indexes the rows directly, so the rows must stay in
// the order of TgarDataControlAction.
int DataControlActionEvent(TgarDataControlAction Action, uint8_t Kind) {
  static const int Events[7][2] = {{1001, 1007}, {1014, 1015}, {1002, 1008}, {1003, 1009},
                                   {1005, 1011}, {1004, 1010}, {1016, 1017}};
  if (Kind == 0 || Kind > 2) return -1;
  return Events[Action][Kind - 1];
}

// ---- actions on a data control --------------------------------------------------------------------

namespace {

bool ControlHasFocus(IgarDataControl* Control) {
  QWidget* W = Control->GetControl();
  return W && IsControlFocusedIn(W, true);
}

// Which document action a document event is for the control's current kind (-1: none).
int DocumentActionOf(IgarDataControl* Control, int Event) {
  // Searches the table from event to action within the one kind in use. With kind 1, event 1008
  // finds nothing, since it stands in the column of kind 2.
  const uint8_t Kind = Control->GetDocumentKind();
  for (int A = dcaNew; A <= dcaCancel; ++A)
    if (DataControlActionEvent(TgarDataControlAction(A), Kind) == Event) return A;
  return -1;
}

// An aborted or failed action still counts as handled, so the caller gets true. EAbort has to be
// caught before the general clause, or silent aborts would reach the application's exception
// handler.
template <class Work>
bool Guarded(Work&& W) {
  try {
    return W();
  } catch (const EAbort&) {
    return true;
  } catch (...) {
    ApplicationHandleCurrentException();
    return true;
  }
}

}  // namespace

// When a query on the control throws, the assignment is not reached: State keeps its former value
// although the result is true.
bool UpdateDataControlAction(IgarDataControl* Control, int Event, TgarActionState& State, bool CheckFocus) {
  if (!Control || (CheckFocus && !ControlHasFocus(Control))) return false;
  return Guarded([&] {
    using A = TpulDataFrameAction;
    switch (Event) {
      case evCopy: State.Enabled = Control->GetSelectedRecordCount() > 0; return true;
      case evSelectAll: State.Enabled = Control->GetMultiSelect() && Control->GetRecordCount() > 0; return true;
      case evUnselectAll: State.Enabled = Control->GetMultiSelect() && Control->GetSelectedRecordCount() > 0; return true;
      case evRefresh: State.Enabled = Control->CanRefresh(); return true;
      case evExpandAll:
      case evCollapseAll: State.Enabled = Control->HasRecords(); return true;
      case evExportExcel:
      case evExportHTML:
      case evExportText:
      case evExportXML: State.Enabled = Control->CanExport(); return true;
      case evSaveView: State.Enabled = Control->CanSaveView(); return true;
      case evRestoreView: State.Enabled = Control->CanRestoreView(); return true;
      case evSaveDataToFile: {
        TgarCustomDataFrame* F = Control->GetDataFrame();
        State.Enabled = F && F->GetActive();
        return true;
      }
      default: break;
    }
    // Delete is recognised by its own event as well, so it also works for a control whose document
    // kind is 0, where the table offers no events.
    const int Action = Event == evDelete ? int(dcaDelete) : DocumentActionOf(Control, Event);
    switch (Action) {
      case dcaDelete:
        // Three cases: a record being inserted cannot be deleted; where the selection can be
        // deleted, at least one record must be selected and the current document must allow it;
        // otherwise the mode of the current record decides.
        if (Control->IsInserting())
          State.Enabled = false;
        else if (Control->CanDeleteSelection())
          State.Enabled = Control->GetSelectedRecordCount() > 0 &&
                          Control->GetDocumentActionMode(Control->GetCurrentDocument(), A::daDelete) != amNone;
        else
          State.Enabled = Control->GetCurrentActionMode(A::daDelete) != amNone;
        return true;
      case dcaNew: State.Enabled = Control->GetCurrentActionMode(A::daNew) != amNone; return true;
      // Copy is hidden when it is not available, whereas the other actions are disabled.
      case dcaCopy: State.Visible = Control->GetCurrentActionMode(A::daCopy) != amNone; return true;
      case dcaOpen:
        State.Enabled = Control->GetCurrentActionMode(A::daView) != amNone && !Control->IsEditing();
        return true;
      case dcaEdit:
        State.Enabled = Control->GetCurrentActionMode(A::daEdit) != amNone && !Control->IsEditing();
        return true;
      case dcaSave:
      case dcaCancel: State.Enabled = Control->IsEditing(); return true;
      default: return false;
    }
  });
}

// Matches events in the same order as UpdateDataControlAction, so the two switches must be changed
// together.
bool ExecuteDataControlAction(IgarDataControl* Control, int Event, bool CheckFocus) {
  if (!Control || (CheckFocus && !ControlHasFocus(Control))) return false;
  return Guarded([&] {
    switch (Event) {
      case evCopy: Control->CopyToClipboard(); return true;
      case evSelectAll: Control->SelectAll(); return true;
      case evUnselectAll: Control->ClearSelection(); return true;
      case evRefresh: Control->RefreshData(); return true;
      case evExpandAll: Control->ExpandAll(); return true;
      case evCollapseAll: Control->CollapseAll(); return true;
      case evSaveView: Control->SaveView(); return true;
      case evRestoreView: Control->RestoreView(); return true;
      case evExportExcel: ExportDataControl(efExcel, Control); return true;
      case evExportHTML: ExportDataControl(efHTML, Control); return true;
      case evExportText: ExportDataControl(efText, Control); return true;
      case evExportXML: ExportDataControl(efXML, Control); return true;
      case evSaveDataToFile:
        if (TgarCustomDataFrame* F = Control->GetDataFrame()) SaveDataFrameToXmlFile(F->GetRootFrame());
        return true;
      default: break;
    }
    const int Action = Event == evDelete ? int(dcaDelete) : DocumentActionOf(Control, Event);
    switch (Action) {
      case dcaDelete: Control->DeleteSelection(); return true;
      case dcaNew: Control->NewDocument(nullptr); return true;
      case dcaOpen: Control->OpenCurrentDocument(false); return true;
      case dcaEdit: Control->OpenCurrentDocument(true); return true;
      case dcaSave: Control->PostEditing(true); return true;
      case dcaCancel: Control->PostEditing(false); return true;
      default: return false;  // copy goes through the frame's parent context
    }
  });
}

bool UpdateDataControlAction(IgarDataControl* Control, QAction* Action) {
  auto* A = dynamic_cast<TpulCustomAction*>(Action);
  if (!A || A->Event() == 0) return false;
  // Starts from the action's present state, because the update sets at most one of the two flags
  // and the other must go back unchanged.
  TgarActionState State{A->isEnabled(), A->isVisible()};
  if (!UpdateDataControlAction(Control, A->Event(), State)) return false;
  A->setEnabled(State.Enabled);
  A->setVisible(State.Visible);
  return true;
}

bool ExecuteDataControlAction(IgarDataControl* Control, QAction* Action) {
  auto* A = dynamic_cast<TpulCustomAction*>(Action);
  return A && A->Event() != 0 && ExecuteDataControlAction(Control, A->Event());
}

// ---- the data provider ---------------------------------------------------------------------------

TgarCustomDataFrame* TgarDBDataProvider::Frame() const {
  IgarDataControlProviderHelper* H = Helper();
  return H ? H->GetDataFrame() : nullptr;
}

void TgarDBDataProvider::PrepareAction(TpulDataFrameAction Action, TgarApplicationDocument* Document) {
  // daView doubles as the resting value that means nothing is prepared, so it is not prepared
  // itself.
  if (Action == TpulDataFrameAction::daView) return;
  FPreparedAction = Action;
  if (Document)
    if (auto* F = dynamic_cast<TgarCustomClientDataFrame*>(Frame())) F->SetApplicationDocument(Document);
}

// Raises an error when a different action is prepared, so prepare and unprepare must come in
// matching pairs.
void TgarDBDataProvider::UnprepareAction(TpulDataFrameAction Action) {
  CheckPreparedAction({Action});
  FPreparedAction = TpulDataFrameAction::daView;
}

void TgarDBDataProvider::CheckPreparedAction(std::initializer_list<TpulDataFrameAction> Actions) {
  if (std::find(Actions.begin(), Actions.end(), FPreparedAction) == Actions.end())
    RaiseDataFrameError("Операция провайдера не подготовлена", Frame());
}

// With a frame, PrepareAction must have been called with daEdit, or an error is raised. Without
// one the dataset is used directly and no preparation is asked for.
void TgarDBDataProvider::Edit() {
  TgarCustomDataFrame* F = Frame();
  if (!F) {
    if (FDataSet) FDataSet->Edit();
    return;
  }
  CheckPreparedAction({TpulDataFrameAction::daEdit});
  if (!F->Edit()) SilentAbort();
}

bool TgarDBDataProvider::EditByLink(bool AutoEdit) {
  IgarDataControlProviderHelper* H = Helper();
  if (!FDataSet) return false;
  // The direct route, for no frame or a dataset that has already left browse state. From browse it
  // needs AutoEdit; a dataset already in edit or insert gives true even without it.
  if (!H || !H->GetDataFrame() || FDataSet->State() != dsBrowse) {
    if (FDataSet->State() == dsBrowse) {
      if (!AutoEdit) return false;
      FDataSet->Edit();
    }
    return FDataSet->State() == dsEdit || FDataSet->State() == dsInsert;
  }
  if (!AutoEdit) return false;
  return H->EditCurrentRecord();
}

void TgarDBDataProvider::Post() {
  TgarCustomDataFrame* F = Frame();
  if (!F) {
    if (FDataSet) FDataSet->Post();
    return;
  }
  // The flag chooses between the frame itself and the helper, which posts for the control.
  // Helper() is expected to be set here, since Frame() got the frame from it.
  if (FInFramePost) {
    if (!F->Apply()) SilentAbort();
  } else if (!Helper()->PostEditing(true)) {
    SilentAbort();
  }
}

void TgarDBDataProvider::Cancel() {
  TgarCustomDataFrame* F = Frame();
  if (!F) {
    if (FDataSet) FDataSet->Cancel();
    return;
  }
  if (FInFramePost)
    F->Cancel();
  else if (!Helper()->PostEditing(false))
    SilentAbort();
}

void TgarDBDataProvider::Append() {
  TgarCustomDataFrame* F = Frame();
  if (!F) {
    if (FDataSet) FDataSet->Append();
    return;
  }
  // Append serves two prepared actions: daNew leads to the frame's New and daCopy to its Copy.
  // Anything else prepared raises an error here.
  CheckPreparedAction({TpulDataFrameAction::daNew, TpulDataFrameAction::daCopy});
  const bool Done = FPreparedAction == TpulDataFrameAction::daNew ? F->New() : F->Copy();
  if (!Done) SilentAbort();
}

void TgarDBDataProvider::Delete() {
  IgarDataControlProviderHelper* H = Helper();
  if (!H || !H->GetDataFrame()) {
    if (FDataSet) FDataSet->Delete();
    return;
  }
  if (!H->DeleteDocument()) SilentAbort();
}

void TgarDBDataProvider::CheckBrowseMode() {
  TgarCustomDataFrame* F = Frame();
  if (!F) {
    if (FDataSet && FDataSet->Active()) FDataSet->CheckBrowseMode();
    return;
  }
  using S = TpulDataFrameState;
  const S FS = F->State();
  const TDataSetState DS = FDataSet ? FDataSet->State() : dsInactive;
  // There is nothing to leave when neither side is editing. Frame and dataset are both looked at,
  // since one may be in an edit state without the other.
  if (!(FS == S::dsEdit || FS == S::dsNew || FS == S::dsCopy || DS == dsEdit || DS == dsInsert || DS == dsSetKey))
    return;
  if (FInFramePost) {
    if (!F->CheckBrowseMode()) SilentAbort();
  } else if (!Helper()->PostEditing(true)) {
    SilentAbort();
  }
}

// ---- focus requests ------------------------------------------------------------------------------

namespace {
// Control turns null if the widget is destroyed while its request is open. DataSet is a bare
// pointer that is compared and not followed.
struct TFocusRequest {
  QPointer<QWidget> Control;
  TDataSet* DataSet = nullptr;
};
std::vector<TFocusRequest>& FocusRequests() {
  static std::vector<TFocusRequest> List;
  return List;
}
}  // namespace

void PushFocusRequestControl(QWidget* Control, TDataSet* DataSet) { FocusRequests().push_back({Control, DataSet}); }

void PopFocusRequestControl() {
  if (!FocusRequests().empty()) FocusRequests().pop_back();
}

// Looks at the newest request alone: one for dataset A that lies under one for dataset B is not
// found until B's is popped.
QWidget* GetFocusRequestControl(TDataSet* DataSet) {
  if (FocusRequests().empty()) return nullptr;
  const TFocusRequest& R = FocusRequests().back();
  return R.DataSet == DataSet ? R.Control.data() : nullptr;
}

// ---- display-text field classes ------------------------------------------------------------------

namespace {
std::vector<std::type_index>& DisplayTextClasses() {
  static std::vector<std::type_index> List;
  return List;
}
}  // namespace

void RegisterDisplayTextFieldClass(std::type_index Class) {
  auto& L = DisplayTextClasses();
  if (std::find(L.begin(), L.end(), Class) == L.end()) L.push_back(Class);
}

void UnregisterDisplayTextFieldClass(std::type_index Class) {
  auto& L = DisplayTextClasses();
  L.erase(std::remove(L.begin(), L.end(), Class), L.end());
}

bool IsDisplayTextField(const TField* Field) {
  if (!Field) return false;
  const auto& L = DisplayTextClasses();
  // typeid gives the exact class of the object, so a class derived from a registered one does not
  // match unless it is registered itself.
  return std::find(L.begin(), L.end(), std::type_index(typeid(*Field))) != L.end();
}

TgarDocumentOpener& DataControlDocumentOpener() {
  static TgarDocumentOpener Opener;
  return Opener;
}

// ---- export and saving to files ------------------------------------------------------------------

namespace {
struct TFileNames {
  std::string DataFrame;
  std::string Export[4];
};
TFileNames& FileNames() {
  static TFileNames Names;
  return Names;
}

// "Текстовые Файлы (*.txt)|*.txt|Все файлы|*.*" as Qt's dialog filter: one caption with its
// patterns a line.
QString QtFilter(const std::string& Filter) {
  // Example: "HTML - файлы (*.htm)|*.htm;*.html|Все файлы|*.*" becomes "HTML - файлы (*.htm
  // *.html);;Все файлы (*)". Qt reads the patterns from the brackets, so bracketed text in a
  // caption is replaced by the full pattern list.
  const QStringList Parts = QString::fromStdString(Filter).split('|');
  QStringList Lines;
  for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
    QString Caption = Parts[I];
    QString Patterns = Parts[I + 1];
    Patterns.replace(';', ' ');
    // For Qt the pattern *.* requires a dot in the name; * also shows files without an extension.
    if (Patterns == QLatin1String("*.*")) Patterns = QStringLiteral("*");
    if (!Caption.contains('(')) Caption += QStringLiteral(" (") + Patterns + ')';
    else Caption = Caption.left(Caption.indexOf('(')).trimmed() + QStringLiteral(" (") + Patterns + ')';
    Lines << Caption;
  }
  return Lines.join(QStringLiteral(";;"));
}

}  // namespace

std::function<bool(const TgarSaveFileRequest&, std::string&)>& SaveFileDialogHook() {
  static std::function<bool(const TgarSaveFileRequest&, std::string&)> Hook;
  return Hook;
}

bool ExecuteSaveFileDialog(const TgarSaveFileRequest& Request, std::string& FileName) {
  // A hook that is set replaces the dialog completely; its result and file name are passed on as
  // they are.
  if (SaveFileDialogHook()) return SaveFileDialogHook()(Request, FileName);
  QFileDialog Dialog(SystemDialogOwner());
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setFileMode(QFileDialog::AnyFile);
  Dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  Dialog.setOption(QFileDialog::ReadOnly, false);
  Dialog.setSizeGripEnabled(true);
  Dialog.setDefaultSuffix(QString::fromStdString(Request.DefaultExt));
  Dialog.setNameFilter(QtFilter(Request.Filter));
  if (!Request.FileName.empty()) {
    // A given name opens its folder with the file preselected; without one the dialog starts in
    // the documents folder.
    const QFileInfo Info(SystemDialogPath(QString::fromStdString(Request.FileName)));
    Dialog.setDirectory(Info.absolutePath());
    Dialog.selectFile(Info.fileName());
  } else {
    Dialog.setDirectory(DocumentsFolder());
  }
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return false;
  FileName = Dialog.selectedFiles().first().toStdString();
  return !FileName.empty();
}

const char* ExportFormatExtension(TgarExportFormat Format) {
  switch (Format) {
    case efText: return "txt";
    // The workbook written is the Office Open XML one.
    case efExcel: return "xlsx";
    case efHTML: return "html";
    default: return "xml";
  }
}

const char* ExportFormatFilter(TgarExportFormat Format) {
  switch (Format) {
    case efText: return "Текстовые Файлы (*.txt)|*.txt|Все файлы|*.*";
    case efExcel: return "Файлы Excel (*.xlsx)|*.xlsx|Все файлы|*.*";
    case efHTML: return "HTML - файлы (*.htm)|*.htm;*.html|Все файлы|*.*";
    default: return "XML - файлы (*.xml)|*.xml|Все файлы|*.*";
  }
}

std::string LastExportFileName(TgarExportFormat Format) { return FileNames().Export[Format & 3]; }

bool ExportDataControl(TgarExportFormat Format, IgarDataControl* Control) {
  if (!Control) return false;
  std::string& Last = FileNames().Export[Format & 3];
  std::string Name;
  if (!ExecuteSaveFileDialog({ExportFormatExtension(Format), ExportFormatFilter(Format), Last}, Name)) return false;
  Control->ExportToFile(Format, Name);
  // Remembered after the export has succeeded: if ExportToFile throws, the next dialog offers the
  // earlier name.
  Last = Name;
  ShowInformation(Format1("Данные записаны в файл %s", Name));
  return true;
}

bool SaveDataFrameToXmlFile(TpulCustomDataFrame* Frame) {
  if (!Frame) return false;
  std::string& Last = FileNames().DataFrame;
  std::string Name;
  if (!ExecuteSaveFileDialog({"xml", "XML - файлы (*.xml)|*.xml|Все файлы|*.*", Last}, Name)) return false;
  Frame->SaveDataToFile(Name);
  // As with the exports, a save that throws leaves the remembered name unchanged.
  Last = Name;
  ShowInformation(Format1("Данные записаны в файл %s", Name));
  return true;
}

void ClearDataControlFileNames() { FileNames() = TFileNames(); }

// ---- the control behind the focus ----------------------------------------------------------------

TDataSet* GetControlDataSet(QWidget* Control) {
  auto* C = dynamic_cast<IgarDataSetControl*>(Control);
  return C ? C->ShownDataSet() : nullptr;
}

bool IsDataSetOfFocusedControl(QWidget* Control) {
  TDataSet* Mine = GetControlDataSet(Control);
  if (!Mine) return false;
  // Goes up from the focused widget through its parents, since the focus may sit in an inner
  // widget of a data control. Control itself is passed over: the question is whether another
  // control shows the same dataset.
  for (QWidget* W = QApplication::focusWidget(); W; W = W->parentWidget())
    if (W != Control && GetControlDataSet(W) == Mine) return true;
  return false;
}

// ---- the record behind a popup editor -------------------------------------------------------------

bool EditPopupEditorRecord(TgarCustomEdit* Editor) {
  if (!Editor) return false;
  TDataSource* Source = nullptr;
  bool FromControl = false;
  // An in-place editor works for a cell, so the nearest data control above it supplies the record.
  // For a grid view the view's level is asked in its place.
  if (Editor->IsInplace())
    for (QWidget* W = Editor->parentWidget(); W; W = W->parentWidget()) {
      IgarDataControl* Control = nullptr;
      if (auto* View = qobject_cast<TgarGridDBTableView*>(W))
        Control = View->Level();
      else
        Control = dynamic_cast<IgarDataControl*>(W);
      if (!Control) continue;
      // A running edit is kept as it is, a current document is opened for editing, and otherwise
      // the control's data source is used below.
      if (Control->IsEditing()) return true;
      if (Control->GetCurrentDocument()) return Control->OpenCurrentDocument(true);
      Source = Control->GetDataSource();
      // Records that a control was found, so that its null data source is not replaced by the
      // source of the editor's binding.
      FromControl = true;
      break;
    }
  if (!FromControl) Source = GetEditorDataSource(Editor);
  if (auto* FrameSource = dynamic_cast<TpulFrameDataSource*>(Source)) {
    TpulCustomDataFrame* F = FrameSource->ParentFrame();
    // A frame source without a frame gives false; the dataset is not edited behind the frame's
    // back.
    if (!F) return false;
    using S = TpulDataFrameState;
    if (F->State() == S::dsEdit || F->State() == S::dsNew || F->State() == S::dsCopy) return true;
    return F->Edit();
  }
  TDataSet* D = Source ? Source->DataSet() : nullptr;
  if (!D) return false;
  auto Editing = [D] { return D->State() == dsEdit || D->State() == dsInsert || D->State() == dsSetKey; };
  if (Editing()) return true;
  D->Edit();
  // The state is read again after Edit, so the answer reflects the dataset and not the mere
  // attempt.
  return Editing();
}
