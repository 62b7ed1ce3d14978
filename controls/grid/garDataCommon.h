// What the grids and the data tree share, so that editing in such a control goes through the data
// frame and the document framework instead of straight to the dataset: the data provider that
// turns dataset operations into data-frame operations, the interfaces of a data control, the
// table of document action events per document kind, the routines that update and execute
// framework actions on a data control, focus requests and the display-text field classes.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "clientdata/DB.h"
#include "framework/garDataFrame.h"
#include "controls/garFrameInterfaces.h"

class QAction;
class TgarCustomDataFrame;

// The control behind a data frame, as the data provider reaches it.
class IgarDataControlProviderHelper {
public:
  virtual ~IgarDataControlProviderHelper() = default;
  // nullptr: there is no frame and the dataset is used directly.
  virtual TgarCustomDataFrame* GetDataFrame() = 0;
  virtual bool EditCurrentRecord() = 0;
  virtual bool PostEditing(bool Post) = 0;
  virtual bool DeleteDocument() = 0;
};

// Handed out for controls that are not the framework's: no frame, nothing done.
class TgarDataControlProviderHelperStub : public IgarDataControlProviderHelper {
public:
  TgarCustomDataFrame* GetDataFrame() override { return nullptr; }
  bool EditCurrentRecord() override { return false; }
  bool PostEditing(bool) override { return false; }
  bool DeleteDocument() override { return false; }
};

class IgarMultiDelete {
public:
  virtual ~IgarMultiDelete() = default;
  // Aborts silently when the deletion did not happen.
  virtual void DeleteCurrentRecord() = 0;
};

class TgarMultiDeleteHelper : public IgarMultiDelete {
public:
  explicit TgarMultiDeleteHelper(IgarDataControlProviderHelper* Helper) : FHelper(Helper) {}
  void DeleteCurrentRecord() override;

private:
  IgarDataControlProviderHelper* FHelper;
};

class IgarSelectedRecordsProvider {
public:
  virtual ~IgarSelectedRecordsProvider() = default;
  virtual void GetSelectedRecords(std::vector<int>& List, bool IncludeFocused) = 0;
};

// Action modes: 0 not possible, 1 editor in a window, 2 modal editor, 3 inside the control.
enum : uint8_t { amNone = 0, amShow = 1, amShowModal = 2, amInplace = 3 };

// Export formats of a data control.
enum TgarExportFormat : uint8_t { efText = 0, efExcel = 1, efHTML = 2, efXML = 3 };

// A data control (a grid level or a data tree) as the framework's actions see it.
class IgarDataControl {
public:
  virtual ~IgarDataControl() = default;
  virtual QWidget* GetControl() = 0;
  virtual TgarCustomDataFrame* GetDataFrame() = 0;
  virtual TDataSource* GetDataSource() = 0;
  virtual int GetRecordCount() = 0;
  virtual int GetSelectedRecordCount() = 0;
  virtual bool CanRefresh() = 0;
  virtual bool GetMultiSelect() = 0;
  virtual bool HasRecords() = 0;
  virtual bool CanSaveView() = 0;
  virtual bool CanRestoreView() = 0;
  virtual bool CanExport() = 0;
  virtual bool IsEditing() = 0;
  virtual bool IsInserting() = 0;
  virtual bool PostEditing(bool Post) = 0;
  virtual bool CanDeleteSelection() = 0;
  virtual TgarApplicationDocument* GetCurrentDocument() = 0;
  virtual uint8_t GetDocumentKind() = 0;
  virtual uint8_t GetDocumentActionMode(TgarApplicationDocument* Document, TpulDataFrameAction Action) = 0;
  virtual uint8_t GetCurrentActionMode(TpulDataFrameAction Action) = 0;
  virtual void CopyToClipboard() = 0;
  virtual void SelectAll() = 0;
  virtual void ClearSelection() = 0;
  virtual void RefreshData() = 0;
  virtual void ExpandAll() = 0;
  virtual void CollapseAll() = 0;
  virtual void SaveView() = 0;
  virtual void RestoreView() = 0;
  virtual bool OpenCurrentDocument(bool DirectEdit) = 0;
  virtual bool NewDocument(TgarApplicationDocument* Document) = 0;
  virtual bool CopyDocument() = 0;
  virtual void DeleteSelection() = 0;
  virtual void ExportToFile(TgarExportFormat Format, const std::string& FileName) = 0;
};

// Document kind: 0 no current document, 1 a document, 2 a sub-document.
uint8_t DocumentKindOf(const TgarApplicationDocument* Document);

// The framework's standard action events a data control answers.
enum TgarDataControlEvent : int {
  evCopy = 3, evDelete = 5, evRefresh = 6, evSelectAll = 12, evUnselectAll = 13, evExpandAll = 31,
  evCollapseAll = 32, evExportExcel = 33, evExportHTML = 34, evExportText = 35, evExportXML = 36,
  evSaveView = 41, evRestoreView = 42, evSaveDataToFile = 1022
};
enum TgarDataControlAction : uint8_t { dcaNew, dcaCopy, dcaOpen, dcaEdit, dcaDelete, dcaSave, dcaCancel };
// The document event of an action for a document kind (-1: none).
int DataControlActionEvent(TgarDataControlAction Action, uint8_t Kind);

// The state of a framework action as the update routine leaves it.
struct TgarActionState {
  bool Enabled = true;
  bool Visible = true;
};

// Update and execution of the framework action with event number Event on a data control. They
// answer only while the control is focused or holds the focus (unless Focused is forced); True
// when the event was handled. An exception goes to the application's handler and counts as handled.
bool UpdateDataControlAction(IgarDataControl* Control, int Event, TgarActionState& State, bool CheckFocus = true);
bool ExecuteDataControlAction(IgarDataControl* Control, int Event, bool CheckFocus = true);
// The same for an action of the framework (a TpulCustomAction with an event number): the update
// leaves its state on the action. False for other actions.
bool UpdateDataControlAction(IgarDataControl* Control, QAction* Action);
bool ExecuteDataControlAction(IgarDataControl* Control, QAction* Action);

// ---- the data provider ---------------------------------------------------------------------------

// The dataset operations of a grid, turned into data-frame operations when the control has a
// data frame; a refusal ends the operation with the silent abort.
class TgarDBDataProvider {
public:
  explicit TgarDBDataProvider(std::function<IgarDataControlProviderHelper*()> HelperOf)
      : FHelperOf(std::move(HelperOf)) {}
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* V) { FDataSet = V; }
  TpulDataFrameAction PreparedAction() const { return FPreparedAction; }
  bool InFramePost() const { return FInFramePost; }
  void SetInFramePost(bool V) { FInFramePost = V; }

  void PrepareAction(TpulDataFrameAction Action, TgarApplicationDocument* Document);
  void UnprepareAction(TpulDataFrameAction Action);
  void CheckPreparedAction(std::initializer_list<TpulDataFrameAction> Actions);

  void Edit();
  // Starting to edit through the data link (typing in a cell): the control's EditCurrentRecord.
  bool EditByLink(bool AutoEdit);
  void Post();
  void Cancel();
  void Insert() { Append(); }
  void Append();
  void Delete();
  void CheckBrowseMode();

  IgarDataControlProviderHelper* Helper() const { return FHelperOf ? FHelperOf() : nullptr; }
  TgarCustomDataFrame* Frame() const;

private:
  std::function<IgarDataControlProviderHelper*()> FHelperOf;
  TDataSet* FDataSet = nullptr;
  TpulDataFrameAction FPreparedAction = TpulDataFrameAction::daView;
  bool FInFramePost = false;
};

// ---- focus requests ------------------------------------------------------------------------------

void PushFocusRequestControl(QWidget* Control, TDataSet* DataSet);
void PopFocusRequestControl();
QWidget* GetFocusRequestControl(TDataSet* DataSet);

// ---- display-text field classes ------------------------------------------------------------------

// Fields of these classes sort, group and filter by the text they show.
void RegisterDisplayTextFieldClass(std::type_index Class);
void UnregisterDisplayTextFieldClass(std::type_index Class);
bool IsDisplayTextField(const TField* Field);

// ---- opening documents ---------------------------------------------------------------------------

// How a data control opens a document's edit frame. Installed by the document framework; without
// it a document that is not edited in place cannot be opened ("Документ не определен" is not
// shown: the call answers False).
struct TgarDocumentOpener {
  std::function<bool(TgarApplicationDocument* Document, IgarDataFrameParentContext* Context, bool DirectEdit)> Open;
  std::function<bool(TgarApplicationDocument* Document, IgarDataFrameParentContext* Context)> New;
  std::function<bool(TgarApplicationDocument* Document, IgarDataFrameParentContext* Context)> Copy;
};
TgarDocumentOpener& DataControlDocumentOpener();
// The framework's opener: the document's edit frame in its own window (or modal, as the document
// says), the control as its parent context. Installed at start-up, removed at exit.
void InstallDataControlDocumentOpener();
void RemoveDataControlDocumentOpener();

// ---- export and saving to files ------------------------------------------------------------------

// A save dialog as the data controls ask for it: the default extension, the filter in the
// "caption|patterns|caption|patterns" form, and the file name proposed (its folder is where the
// dialog starts). The path must exist, an existing file is confirmed before it is overwritten.
struct TgarSaveFileRequest {
  std::string DefaultExt;
  std::string Filter;
  std::string FileName;
};
// Asks for the file name; False when the user cancelled. Tests replace the dialog through the hook.
bool ExecuteSaveFileDialog(const TgarSaveFileRequest& Request, std::string& FileName);
std::function<bool(const TgarSaveFileRequest& Request, std::string& FileName)>& SaveFileDialogHook();

// The file dialog's extension and filter of an export format.
const char* ExportFormatExtension(TgarExportFormat Format);
const char* ExportFormatFilter(TgarExportFormat Format);
// The file name chosen last for a format (empty at start).
std::string LastExportFileName(TgarExportFormat Format);
// Asks for a file and exports the control into it, then tells where the data went ("Данные
// записаны в файл %s"). False when the user cancelled (nothing written, nothing remembered).
bool ExportDataControl(TgarExportFormat Format, IgarDataControl* Control);
// The same for the dataset of a data frame (its XML packet).
bool SaveDataFrameToXmlFile(TpulCustomDataFrame* Frame);
// Forgets the file names remembered (program exit, tests).
void ClearDataControlFileNames();

// ---- the control behind the focus ----------------------------------------------------------------

// A control that shows the records of a dataset (grid views, data trees).
class IgarDataSetControl {
public:
  virtual TDataSet* ShownDataSet() const = 0;

protected:
  ~IgarDataSetControl() = default;
};
// The dataset a grid view or a data tree shows (nullptr for other controls).
TDataSet* GetControlDataSet(QWidget* Control);
// Whether the focused control, or one of its parents, is another control than Control and shows
// the same dataset.
bool IsDataSetOfFocusedControl(QWidget* Control);

// ---- the record behind a popup editor -------------------------------------------------------------

class TgarCustomEdit;
// Puts the record whose value a popup editor shows into editing before the editor writes its result:
// in a grid or tree cell, the control's record (a document of its own opens for editing); else the
// record of the editor's data source (a data frame's edit, or the dataset's). True when the record
// is being edited.
bool EditPopupEditorRecord(TgarCustomEdit* Editor);

// Silent abort: ends a platform operation without a message.
[[noreturn]] void SilentAbort();
