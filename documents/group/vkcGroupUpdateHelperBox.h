// The group update engine's ready-made pieces: the box a view drops onto its form to own an
// updater and its progress, the default operation (locks each document by its key in a named
// table and calls an edit routine for it), the default document info ("Id" and "DocNumber" of a
// grid row), and the report of the documents a group operation could not process.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/pulForms.h"
#include "documents/group/vkcGroupUpdate.h"
#include "tourism/dialogs/vkcAppSizeableDlg.h"

class TgarApplicationSecurityObject;
class TvkcRowsGrid;

inline constexpr const char* SvkcGroupNoDocumentId = "Не задан DocumentID для выполнения блокировки";
inline constexpr const char* SvkcGroupNoIdColumn = "TvkcDefaultUpdatingDocumentInfo - отсутствует столбец DocumentId";
inline constexpr const char* SvkcGroupWrongInfo = "Default операция работает только с наследниками TvkcUpdatingDocumentInfo";
inline constexpr const char* SvkcGroupNoEditRoutine = "Не задана процедура редактирования";

class TvkcDefaultUpdatingDocumentInfo : public TvkcUpdatingDocumentInfo {
public:
  Variant DocumentId, DocNumber;
  bool Load(TgarGridDBTableView* View, int RecordIndex, TvkcCustomGroupUpdateOperation& Operation) override;
  Variant GetDocumentId() const override { return DocumentId; }
  // "№" and the number (no blank); empty without a number.
  std::string GetDocumentText() const override;
  virtual std::string GetIdFieldName() const { return "Id"; }
  virtual std::string GetNumberFieldName() const { return "DocNumber"; }
};

// Edits one document: True on success; errors go to the list.
using TvkcGroupEditRoutine = std::function<bool(TvkcCustomGroupUpdateOperation& Operation,
                                                const TvkcCustomUpdatingDocumentInfo& Info, TvkcUpdateDocumentErrorList& Errors)>;

class TvkcDefaultGroupUpdateOperation : public TvkcCustomGroupUpdateOperation {
public:
  // The lock table's documents are locked by "table:id" (lower-cased table); an empty table: no lock.
  TvkcDefaultGroupUpdateOperation(std::string ConfirmationText, std::string DocumentTextFormat, TvkcGroupEditRoutine EditMethod,
                                  TvkcGroupEditRoutine EditRoutine, TgarApplicationSecurityObject* SecurityObject,
                                  std::string LockTable);
  bool NeedsLock() override { return !FLockTable.empty(); }
  void GetLockInfo(const TvkcCustomUpdatingDocumentInfo& Info, TvkcDocumentLockInfo& Lock) override;
  void PrepareDocument(const TvkcCustomUpdatingDocumentInfo& Info) override;
  std::unique_ptr<TvkcCustomUpdatingDocumentInfo> CreateDocumentInfo() override;
  std::string GetDocumentText(const TvkcCustomUpdatingDocumentInfo& Info) override;
  std::string GetConfirmationText() override { return FConfirmationText; }
  bool CanExecute() override;
  bool ExecuteForDocument(const TvkcCustomUpdatingDocumentInfo& Info, TvkcUpdateDocumentErrorList& Errors) override;
  void ReportErrors(TvkcUpdateDocumentErrorList& Errors) override;
  // Whether the user holds privilege 1 of the security object (tests and the list may replace it).
  std::function<bool()> PrivilegeCheck;

private:
  std::string FConfirmationText, FDocumentTextFormat;
  TvkcGroupEditRoutine FEditMethod, FEditRoutine;
  TgarApplicationSecurityObject* FSecurityObject;
  std::string FLockTable;
};

// Error rows made outside the engine.
struct TvkcGroupUpdateSeimpleErrorInfo {
  std::string DocumentText;
  std::string ErrorText;
};
using TvkcGroupUpdateSeimpleErrorList = std::vector<TvkcGroupUpdateSeimpleErrorInfo>;

class TvkcGroupUpdateReportDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkcGroupUpdateReportDialog(QWidget* Owner = nullptr);
  TvkcRowsGrid* DataGrid;
  void Fill(const TvkcUpdateDocumentErrorList& Errors);
  void Fill(const TvkcGroupUpdateSeimpleErrorList& Rows);

protected:
  void resizeEvent(QResizeEvent* e) override;
};

// The report of an error list (nothing for an empty list), shown modally.
void ShowGroupUpdateErrors(const TvkcUpdateDocumentErrorList& Errors);
void ShowGroupUpdateErrorRows(const TvkcGroupUpdateSeimpleErrorList& Rows);

class TvkcGroupUpdateHelperBox : public TpulFrame {
  Q_OBJECT
public:
  explicit TvkcGroupUpdateHelperBox(QWidget* Owner = nullptr);
  ~TvkcGroupUpdateHelperBox() override;
  TpulProgressDialog* ProgressDlg;
  TvkcGroupUpdater& Updater() { return *FUpdater; }
  // The updater owns the operation from now on.
  void RegisterOperation(std::unique_ptr<TvkcCustomGroupUpdateOperation> Operation, TgarGridDBTableView* View, TpulAction* Action);

private:
  std::unique_ptr<TvkcGroupUpdater> FUpdater;
};
