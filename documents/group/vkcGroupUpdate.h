// The group update engine: one operation run over every record selected in a grid view. It asks
// for confirmation, locks each document on the server when the operation needs it (released
// right after the document, on every path), edits it, collects the documents that failed with a
// reason, shows progress, and hands the errors to the operation at the end. An operation
// attached to an action takes the action over: executing it starts the run, and it is enabled
// only when the run is allowed and records are selected.
#pragma once

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulSysUtils.h"

class QObject;
class TgarGridDBTableView;
class TpulAction;
class TpulProgressDialog;
class TvkcCustomGroupUpdateOperation;

inline constexpr const char* SvkcGroupUpdateLockFailed = "Документ заблокирован";
inline constexpr const char* SvkcGroupUpdateNoPrivilege = "Недостаточно привилегий для выполнения требуемой операции";

// What a run knows of one document: read from one record of the grid.
class TvkcCustomUpdatingDocumentInfo {
public:
  virtual ~TvkcCustomUpdatingDocumentInfo() = default;
  // Whether two infos name the same document (the base: never).
  virtual bool IsSameDocument(const TvkcCustomUpdatingDocumentInfo& Other) const;
  // Reads the info from a record of the view; False skips the record.
  virtual bool Load(TgarGridDBTableView* View, int RecordIndex, TvkcCustomGroupUpdateOperation& Operation) = 0;
};

class TvkcUpdatingDocumentInfo : public TvkcCustomUpdatingDocumentInfo {
public:
  virtual Variant GetDocumentId() const = 0;
  // The text that names the document in messages.
  virtual std::string GetDocumentText() const = 0;
};

// A document that could not be processed, and why (the system's own errors have code -1).
struct TvkcCustomUpdateDocumentError {
  virtual ~TvkcCustomUpdateDocumentError() = default;
  int32_t Code = -1;
  std::string Text;
  const TvkcCustomUpdatingDocumentInfo* DocumentInfo = nullptr;  // not owned
};
struct TvkcSimpleUpdateDocumentError : TvkcCustomUpdateDocumentError {
  explicit TvkcSimpleUpdateDocumentError(const TvkcCustomUpdatingDocumentInfo* Info) { DocumentInfo = Info; }
};

class TvkcUpdateDocumentErrorList {
public:
  void Add(std::unique_ptr<TvkcCustomUpdateDocumentError> Error);
  void AddError(const TvkcCustomUpdatingDocumentInfo* Info, const std::string& Text, int32_t Code = -1);
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises "TvkcUpdateDocumentErrorList - IndexOutOfBounds. Index - %d, Count - %d" outside 0..Count-1.
  TvkcCustomUpdateDocumentError& Items(int Index) const;
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TvkcCustomUpdateDocumentError>> FItems;
};

// The arguments of the server's record lock (call 311) for one document.
struct TvkcDocumentLockInfo {
  std::string Caption;
  std::string Keys;
  bool Flag = false;
};

using TvkcDocumentInfos = std::vector<std::unique_ptr<TvkcCustomUpdatingDocumentInfo>>;

class TvkcCustomGroupUpdateOperation {
public:
  virtual ~TvkcCustomGroupUpdateOperation() = default;
  QPointer<TpulAction> Action;
  // The attached action's own handlers before the engine took it over.
  std::function<void(QObject*)> SavedOnUpdate, SavedOnExecute;
  std::function<void(TvkcCustomGroupUpdateOperation* Sender)> OnBeforeRun, OnAfterRun;
  TgarGridDBTableView* DataController = nullptr;

  virtual bool NeedsLock() = 0;
  virtual void GetLockInfo(const TvkcCustomUpdatingDocumentInfo& Info, TvkcDocumentLockInfo& Lock) = 0;
  virtual std::string GetLockFailedText() { return SvkcGroupUpdateLockFailed; }
  virtual void DoBeforeRun(const TvkcDocumentInfos& Infos);
  virtual void DoAfterRun();
  virtual std::string GetActionCaption();
  virtual void PrepareDocument(const TvkcCustomUpdatingDocumentInfo& Info) = 0;
  // A new, empty document info of the operation's kind.
  virtual std::unique_ptr<TvkcCustomUpdatingDocumentInfo> CreateDocumentInfo() = 0;
  virtual bool StopOnFailure() { return false; }
  virtual bool NothingToDo() { return false; }
  // The progress prompt for a document.
  virtual std::string GetDocumentText(const TvkcCustomUpdatingDocumentInfo& Info) = 0;
  // Asked before the run; empty: no question.
  virtual std::string GetConfirmationText() = 0;
  virtual bool CanExecute() = 0;
  virtual bool ExecuteForDocument(const TvkcCustomUpdatingDocumentInfo& Info, TvkcUpdateDocumentErrorList& Errors) = 0;
  virtual void ReportErrors(TvkcUpdateDocumentErrorList& Errors) = 0;
};

class TvkcGroupUpdateOperationList {
public:
  void Add(std::unique_ptr<TvkcCustomGroupUpdateOperation> Operation);
  // The first operation attached to the action; nullptr for none.
  TvkcCustomGroupUpdateOperation* FindByAction(const QObject* Action) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TvkcCustomGroupUpdateOperation* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TvkcCustomGroupUpdateOperation>> FItems;
};

// How the engine reaches the server's locks: the record lock of one document under a GUID, and
// the release of everything held under it. The default is the session's (calls 311 and 312).
struct TvkcGroupLockService {
  std::function<bool(const TvkcDocumentLockInfo& Lock, const TGUID& LockGUID)> Lock;
  std::function<void(const TGUID& LockGUID)> Release;
};
TvkcGroupLockService& GroupLockService();

class TvkcGroupUpdater {
public:
  TvkcGroupUpdater(QObject* Owner, TpulProgressDialog* ProgressDialog);
  ~TvkcGroupUpdater();
  // Attaches an operation (owned from now on) to a view's selection and, when given, an action.
  void AddOperation(std::unique_ptr<TvkcCustomGroupUpdateOperation> Operation, TgarGridDBTableView* View, TpulAction* Action);
  void ActionExecute(QObject* Sender);
  void ActionUpdate(QObject* Sender);
  // One run over the view's selected records.
  void Execute(TvkcCustomGroupUpdateOperation* Operation, TgarGridDBTableView* View);
  TvkcGroupUpdateOperationList& Operations() { return FOperations; }
  TpulProgressDialog* ProgressDialog() const { return FProgress; }

private:
  void Run(TvkcCustomGroupUpdateOperation& Operation, TgarGridDBTableView* View);
  void ProcessDocuments(TvkcCustomGroupUpdateOperation& Operation, const TvkcDocumentInfos& Infos,
                        TvkcUpdateDocumentErrorList& Errors);
  bool ProcessDocument(TvkcCustomGroupUpdateOperation& Operation, const TvkcCustomUpdatingDocumentInfo& Info,
                       TvkcUpdateDocumentErrorList& Errors);
  QObject* FOwner;
  TpulProgressDialog* FProgress;  // the owner's
  TvkcGroupUpdateOperationList FOperations;
};
