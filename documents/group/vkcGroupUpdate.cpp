/*
 * Runs an operation over the records selected in a grid, one document at a time, under a server
 * lock where the operation needs one. Execute checks the privilege and asks the question, Run
 * turns records into distinct documents, ProcessDocuments drives the progress, and ProcessDocument
 * locks, edits and releases. Refused locks and failed edits gather in one error list, reported
 * after the run. An exception from one document goes to the application's handler and the run
 * continues, while EAbort ends the whole run quietly. Operations can also be tied to actions,
 * whose handlers the updater takes over and still calls.
 */
#include "documents/group/vkcGroupUpdate.h"

#include <QObject>

#include "clientdata/DB.h"
#include "connection/rotGuid.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "controls/pulApplication.h"
#include "controls/pulDialogs.h"
#include "controls/pulProgressDlg.h"
#include "protocol/protCheck.h"
#include "protocol/protSession.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "session/garDsnapSessionData.h"

// ---- infos, errors, operations ---------------------------------------------------------------------

bool TvkcCustomUpdatingDocumentInfo::IsSameDocument(const TvkcCustomUpdatingDocumentInfo&) const { return false; }

void TvkcUpdateDocumentErrorList::Add(std::unique_ptr<TvkcCustomUpdateDocumentError> Error) {
  // A null error is dropped here and AddError creates its own, so Items can dereference what it
  // finds.
  if (Error) FItems.push_back(std::move(Error));
}

void TvkcUpdateDocumentErrorList::AddError(const TvkcCustomUpdatingDocumentInfo* Info, const std::string& Text, int32_t Code) {
  auto E = std::make_unique<TvkcSimpleUpdateDocumentError>(Info);
  E->Code = Code;
  E->Text = Text;
  FItems.push_back(std::move(E));
}

// The returned reference belongs to the list. Valid indexes run from 0 to Count - 1, so an empty
// list refuses them all.
TvkcCustomUpdateDocumentError& TvkcUpdateDocumentErrorList::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw Exception(Format("TvkcUpdateDocumentErrorList - IndexOutOfBounds. Index - %d, Count - %d",
                           {Variant(Index), Variant(Count())}));
  return *FItems[static_cast<size_t>(Index)];
}

void TvkcCustomGroupUpdateOperation::DoBeforeRun(const TvkcDocumentInfos&) {
  if (OnBeforeRun) OnBeforeRun(this);
}

void TvkcCustomGroupUpdateOperation::DoAfterRun() {
  if (OnAfterRun) OnAfterRun(this);
}

std::string TvkcCustomGroupUpdateOperation::GetActionCaption() {
  return Action ? Action->text().toStdString() : std::string();
}

void TvkcGroupUpdateOperationList::Add(std::unique_ptr<TvkcCustomGroupUpdateOperation> Operation) {
  if (Operation) FItems.push_back(std::move(Operation));
}

TvkcCustomGroupUpdateOperation* TvkcGroupUpdateOperationList::FindByAction(const QObject* Action) const {
  // Operations added without an action hold a null pointer, so a null sender would otherwise match
  // the first of them.
  if (!Action) return nullptr;
  for (const auto& O : FItems)
    if (O->Action.data() == Action) return O.get();
  return nullptr;
}

// ---- the server's locks ---------------------------------------------------------------------------------

TvkcGroupLockService& GroupLockService() {
  // One service for the whole process, handed out by reference, so a caller can replace its two
  // functions. Each call looks up the session anew instead of keeping a pointer to it.
  static TvkcGroupLockService Service{
      [](const TvkcDocumentLockInfo& Lock, const TGUID& LockGUID) {
        TgarDsnapSessionData* S = GetDsnapSessionData();
        if (!S) return true;  // no server session: nothing to lock against
        std::vector<Variant> Args = {Variant(Utf8ToWide(Lock.Caption)), Variant(Utf8ToWide(Lock.Keys)), Variant(Lock.Flag),
                                     rotGuidToVariant(LockGUID), Variant()};
        std::vector<bool> ByRef = protByRefFlags(protSession::LockRecords);
        ByRef.erase(ByRef.begin());
        return S->CallServer(protSession::LockRecords.DispID, Args, ByRef).AsBoolean();
      },
      [](const TGUID& LockGUID) {
        if (TgarDsnapSessionData* S = GetDsnapSessionData()) S->ReleaseLocks(LockGUID);
      }};
  return Service;
}

// ---- the updater -----------------------------------------------------------------------------------------

TvkcGroupUpdater::TvkcGroupUpdater(QObject* Owner, TpulProgressDialog* ProgressDialog) : FOwner(Owner), FProgress(ProgressDialog) {}

TvkcGroupUpdater::~TvkcGroupUpdater() = default;

// Takes ownership of the operation and ignores a null one. The installed handlers capture this
// updater, so it has to outlive the use of the action.
void TvkcGroupUpdater::AddOperation(std::unique_ptr<TvkcCustomGroupUpdateOperation> Operation, TgarGridDBTableView* View,
                                    TpulAction* Action) {
  if (!Operation) return;
  if (Action) {
    Operation->Action = Action;
    // Both handlers are saved before they are replaced. In the other order ActionExecute would
    // find itself as the saved handler and call itself without end.
    Operation->SavedOnExecute = Action->OnExecute;
    Operation->SavedOnUpdate = Action->OnUpdate;
    Action->OnExecute = [this](QObject* Sender) { ActionExecute(Sender); };
    Action->OnUpdate = [this](QObject* Sender) { ActionUpdate(Sender); };
  }
  Operation->DataController = View;
  FOperations.Add(std::move(Operation));
}

void TvkcGroupUpdater::ActionUpdate(QObject* Sender) {
  TvkcCustomGroupUpdateOperation* Operation = FOperations.FindByAction(Sender);
  if (!Operation) return;
  // The action is enabled only if the operation may run, has a view and at least one row is
  // selected there.
  if (auto* A = qobject_cast<TpulAction*>(Sender))
    A->setEnabled(Operation->CanExecute() && Operation->DataController && Operation->DataController->SelectedRowCount() > 0);
  // The action's own handler has the last word.
  if (Operation->SavedOnUpdate) Operation->SavedOnUpdate(Sender);
}

void TvkcGroupUpdater::ActionExecute(QObject* Sender) {
  TvkcCustomGroupUpdateOperation* Operation = FOperations.FindByAction(Sender);
  if (!Operation) return;
  // The action's earlier handler runs first, so it can prepare the run, and if it throws the run
  // does not start.
  if (Operation->SavedOnExecute) Operation->SavedOnExecute(Sender);
  if (Operation->DataController) Execute(Operation, Operation->DataController);
}

void TvkcGroupUpdater::Execute(TvkcCustomGroupUpdateOperation* Operation, TgarGridDBTableView* View) {
  if (!View || !Operation) return;
  if (!Operation->CanExecute()) {
    ShowError(SvkcGroupUpdateNoPrivilege);
    return;
  }
  const std::string Question = Operation->GetConfirmationText();
  // An empty question means the operation starts without asking. Turning the question down returns
  // before the dataset is touched.
  if (!Question.empty() && !ConfirmWarning(Question, -1, -1, mbCancel)) return;
  TDataSet* Data = View->DataController()->DataSet();
  // Each way out of the block below, the swallowed EAbort included, passes exactly one
  // EnableControls. A new early return in between would leave the grid cut off from its dataset.
  if (Data) Data->DisableControls();
  try {
    if (!Operation->NothingToDo()) Run(*Operation, View);
  } catch (const EAbort&) {
    // A dialog of the run was cancelled: nothing to say.
  } catch (...) {
    if (Data) Data->EnableControls();
    throw;
  }
  if (Data) Data->EnableControls();
}

void TvkcGroupUpdater::Run(TvkcCustomGroupUpdateOperation& Operation, TgarGridDBTableView* View) {
  // Infos is declared before Errors and so outlives it, since the error rows are created with
  // pointers to these infos.
  TvkcDocumentInfos Infos;
  TvkcUpdateDocumentErrorList Errors;
  for (int Record : View->SelectedRecords(false)) {
    std::unique_ptr<TvkcCustomUpdatingDocumentInfo> Info = Operation.CreateDocumentInfo();
    if (!Info || !Info->Load(View, Record, Operation)) continue;
    bool Same = false;
    // Keeps the first of several records for the same document: three records of which two match
    // give two infos. The base IsSameDocument answers false, so a class that does not override it
    // keeps them all.
    for (const auto& Kept : Infos) Same = Same || Info->IsSameDocument(*Kept);
    if (!Same) Infos.push_back(std::move(Info));
  }
  // Returns before DoBeforeRun, so a run without documents calls neither hook.
  if (Infos.empty()) return;
  Operation.DoBeforeRun(Infos);
  try {
    ProcessDocuments(Operation, Infos, Errors);
  } catch (...) {
    // Pairs with DoBeforeRun when the run is broken off. The error report is skipped on this path.
    Operation.DoAfterRun();
    throw;
  }
  Operation.DoAfterRun();
  if (Errors.Count() > 0) Operation.ReportErrors(Errors);
}

void TvkcGroupUpdater::ProcessDocuments(TvkcCustomGroupUpdateOperation& Operation, const TvkcDocumentInfos& Infos,
                                        TvkcUpdateDocumentErrorList& Errors) {
  TpulProgressDialog* Progress = FProgress;
  if (Progress) {
    Progress->SetMin(0);
    Progress->SetPosition(0);
    // One unit per document, so the range is the number of distinct documents, not of selected
    // rows.
    Progress->SetMax(static_cast<int>(Infos.size()));
    Progress->Show();
  }
  try {
    for (const auto& Info : Infos) {
      // A cancelled progress ends the run before the next document (its lock is not taken).
      if (Progress && Progress->IsCancelled()) break;
      try {
        // Sits inside the inner try, so a document that cannot be prepared is shown as an error
        // and the loop moves on to the next.
        Operation.PrepareDocument(*Info);
        if (Progress) Progress->SetPrompt(Operation.GetDocumentText(*Info));
        const bool Done = ProcessDocument(Operation, *Info, Errors);
        // A refused lock also answers false, so StopOnFailure ends the run for it just as for a
        // failed edit.
        if (!Done && Operation.StopOnFailure()) break;
        if (Progress) Progress->StepIt(true);
      } catch (const EAbort&) {
        // Passed on so that a cancelled dialog ends the whole run. The outer handler hides the
        // progress, and Execute swallows the exception.
        throw;
      } catch (...) {
        // The error is shown but not added to Errors, and StopOnFailure is not asked, so the next
        // document follows.
        ApplicationHandleCurrentException();
      }
    }
  } catch (...) {
    if (Progress && Progress->IsShowing()) Progress->Hide();
    throw;
  }
  if (Progress && Progress->IsShowing()) Progress->Hide();
}

bool TvkcGroupUpdater::ProcessDocument(TvkcCustomGroupUpdateOperation& Operation, const TvkcCustomUpdatingDocumentInfo& Info,
                                       TvkcUpdateDocumentErrorList& Errors) {
  if (!Operation.NeedsLock()) return Operation.ExecuteForDocument(Info, Errors);
  // A new GUID for each document, so a release frees that document's lock and no other.
  const TGUID LockGUID = CreateGUIDValue();
  TvkcDocumentLockInfo Lock;
  Operation.GetLockInfo(Info, Lock);
  bool Locked = false;
  try {
    // With no lock function installed the document counts as locked and the edit runs.
    Locked = GroupLockService().Lock ? GroupLockService().Lock(Lock, LockGUID) : true;
  } catch (...) {
    // A failed lock call may still have taken something under the GUID.
    if (GroupLockService().Release) GroupLockService().Release(LockGUID);
    throw;
  }
  if (!Locked) {
    // Nothing is released here, because the refusal took no lock. The document becomes an error
    // row and its edit does not run.
    Errors.AddError(&Info, Operation.GetLockFailedText(), -1);
    return false;
  }
  bool Result = false;
  try {
    // The result is held until the lock is released, and a throwing edit releases it in the
    // handler below. Either way the lock is gone before the next document starts.
    Result = Operation.ExecuteForDocument(Info, Errors);
  } catch (...) {
    if (GroupLockService().Release) GroupLockService().Release(LockGUID);
    throw;
  }
  if (GroupLockService().Release) GroupLockService().Release(LockGUID);
  return Result;
}
