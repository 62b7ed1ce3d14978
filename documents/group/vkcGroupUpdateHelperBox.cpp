/*
 * Reads a document's id and number from a grid row, hands the document to a caller's edit routine,
 * and lists the documents that failed in a modal grid. Operations are registered with the updater
 * that the helper box creates; the default operation makes the infos, builds the lock key and
 * picks the routine to run. An info has to be loaded before its id or text means anything.
 * Failures are gathered in an error list that points to the infos without owning them, so the
 * infos must stay alive until the report has been filled.
 */
#include "documents/group/vkcGroupUpdateHelperBox.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "connection/rotInterchange.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulProgressDlg.h"
#include "documents/group/vkcGroupRowsGrid.h"
#include "framework/garAppFramework.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"

// ---- the default document info ------------------------------------------------------------------------

bool TvkcDefaultUpdatingDocumentInfo::Load(TgarGridDBTableView* View, int RecordIndex, TvkcCustomGroupUpdateOperation&) {
  // Both values are reset first, so an info that is loaded again keeps nothing of the previous
  // record.
  DocumentId = Variant::Null();
  DocNumber = Variant::Null();
  TgarGridDBDataController* C = View ? View->DataController() : nullptr;
  TDataSet* D = C ? C->DataSet() : nullptr;
  // Without a data set the record is not skipped: it goes on with a Null id, which PrepareDocument
  // rejects when the operation locks.
  if (!D) return true;
  TgarGridColumn* IdColumn = C->ColumnByFieldName(GetIdFieldName());
  TgarGridColumn* NumberColumn = C->ColumnByFieldName(GetNumberFieldName());
  if (IdColumn && IdColumn->Field) DocumentId = C->GetFieldValue(RecordIndex, IdColumn->Field);
  if (NumberColumn && NumberColumn->Field) DocNumber = C->GetFieldValue(RecordIndex, NumberColumn->Field);
  auto* Client = dynamic_cast<TpulCustomClientDataSet*>(D);
  // With no id column in the view, the id is looked up in the data set by the number the row
  // shows. An id column that exists but holds an empty value gets no such lookup and ends in the
  // exception below.
  if (!IdColumn && NumberColumn && Client && !VarIsEmptyValue(DocNumber)) {
    Variant Found;
    if (Client->LookupValues(GetNumberFieldName(), DocNumber, GetIdFieldName(), {}, Found)) DocumentId = Found;
  }
  if (VarIsEmptyValue(DocumentId)) throw Exception(SvkcGroupNoIdColumn);
  // The number serves only for texts, so a failed lookup leaves it Null and the load still
  // succeeds. The search goes by id, which is known to be filled at this point.
  if (!NumberColumn && D->FindField(GetNumberFieldName()) && Client) {
    Variant Found;
    if (Client->LookupValues(GetIdFieldName(), DocumentId, GetNumberFieldName(), {}, Found)) DocNumber = Found;
  }
  return true;
}

std::string TvkcDefaultUpdatingDocumentInfo::GetDocumentText() const {
  return VarIsEmptyValue(DocNumber) ? std::string() : "№" + VarToStr(DocNumber);
}

// ---- the default operation ----------------------------------------------------------------------------------

TvkcDefaultGroupUpdateOperation::TvkcDefaultGroupUpdateOperation(std::string ConfirmationText, std::string DocumentTextFormat,
                                                                 TvkcGroupEditRoutine EditMethod, TvkcGroupEditRoutine EditRoutine,
                                                                 TgarApplicationSecurityObject* SecurityObject, std::string LockTable)
    : FConfirmationText(std::move(ConfirmationText)),
      FDocumentTextFormat(std::move(DocumentTextFormat)),
      FEditMethod(std::move(EditMethod)),
      FEditRoutine(std::move(EditRoutine)),
      FSecurityObject(SecurityObject),
      FLockTable(std::move(LockTable)) {}

// Builds the key from the lock table and the document's id. An info of another kind, or one with
// an empty id, is not refused here: PrepareDocument checks for the empty id.
void TvkcDefaultGroupUpdateOperation::GetLockInfo(const TvkcCustomUpdatingDocumentInfo& Info, TvkcDocumentLockInfo& Lock) {
  Lock.Flag = true;
  Lock.Caption.clear();
  const auto* U = dynamic_cast<const TvkcUpdatingDocumentInfo*>(&Info);
  Lock.Keys = FormatNamedValueKey(FLockTable, U ? U->GetDocumentId() : Variant::Null());
}

// Stops a document without an id before a lock key is needed for it. Operations that do not lock
// accept an empty id, and an info of a foreign kind passes here and is reported by
// ExecuteForDocument.
void TvkcDefaultGroupUpdateOperation::PrepareDocument(const TvkcCustomUpdatingDocumentInfo& Info) {
  if (!NeedsLock()) return;
  if (const auto* U = dynamic_cast<const TvkcUpdatingDocumentInfo*>(&Info); U && VarIsEmptyValue(U->GetDocumentId()))
    throw Exception(SvkcGroupNoDocumentId);
}

std::unique_ptr<TvkcCustomUpdatingDocumentInfo> TvkcDefaultGroupUpdateOperation::CreateDocumentInfo() {
  return std::make_unique<TvkcDefaultUpdatingDocumentInfo>();
}

// Puts the document's own text into the prompt format: number 125 arrives as "№125", and a
// document without a number as an empty string.
std::string TvkcDefaultGroupUpdateOperation::GetDocumentText(const TvkcCustomUpdatingDocumentInfo& Info) {
  const auto* U = dynamic_cast<const TvkcUpdatingDocumentInfo*>(&Info);
  return U ? Format(FDocumentTextFormat, {Variant(U->GetDocumentText())}) : std::string();
}

// A PrivilegeCheck, when set, decides alone and the security object is not asked. With neither of
// them the operation is allowed.
bool TvkcDefaultGroupUpdateOperation::CanExecute() {
  if (PrivilegeCheck) return PrivilegeCheck();
  return !FSecurityObject || FSecurityObject->IsGranted(spView);
}

// Runs one routine at most: the edit method wins, and the edit routine is used only when no method
// was given. A wrong info kind or a missing routine becomes an entry in the error list and a False
// result instead of an exception.
bool TvkcDefaultGroupUpdateOperation::ExecuteForDocument(const TvkcCustomUpdatingDocumentInfo& Info,
                                                         TvkcUpdateDocumentErrorList& Errors) {
  if (!dynamic_cast<const TvkcUpdatingDocumentInfo*>(&Info)) {
    Errors.AddError(&Info, SvkcGroupWrongInfo, -1);
    return false;
  }
  if (FEditMethod) return FEditMethod(*this, Info, Errors);
  if (FEditRoutine) return FEditRoutine(*this, Info, Errors);
  Errors.AddError(&Info, SvkcGroupNoEditRoutine, -1);
  return false;
}

void TvkcDefaultGroupUpdateOperation::ReportErrors(TvkcUpdateDocumentErrorList& Errors) {
  if (Errors.Count() > 0) ShowGroupUpdateErrors(Errors);
}

// ---- the report ------------------------------------------------------------------------------------------------

TvkcGroupUpdateReportDialog::TvkcGroupUpdateReportDialog(QWidget* Owner) : TvkcApplicationSizeableDialog(Owner) {
  setObjectName("vkcGroupUpdateReportDialog");
  setWindowTitle("Отчет об ошибках в групповой операции");
  resize(760, 360);
  auto* L = new QVBoxLayout(ClientArea());
  L->setContentsMargins(8, 8, 8, 4);
  DataGrid = new TvkcRowsGrid(ClientArea());
  DataGrid->setObjectName("DataGrid");
  // Fill appends its values by position, so the order of these two columns must match the order of
  // the values in both Fill methods.
  DataGrid->AddColumn("GridViewDocumentIdentity", "Документ", ftString, 160);
  DataGrid->AddColumn("GridViewDescription", "Описание ошибки", ftString, 420);
  DataGrid->Open();
  L->addWidget(DataGrid);
  bCancel->setVisible(false);
}

void TvkcGroupUpdateReportDialog::Fill(const TvkcUpdateDocumentErrorList& Errors) {
  for (int I = 0; I < Errors.Count(); ++I) {
    const TvkcCustomUpdateDocumentError& E = Errors.Items(I);
    // The cast gives nullptr both for an error without a document and for an info of another kind;
    // either way the row keeps its error text and leaves the document cell empty.
    const auto* U = dynamic_cast<const TvkcUpdatingDocumentInfo*>(E.DocumentInfo);
    DataGrid->AppendRow({Variant(U ? U->GetDocumentText() : std::string()), Variant(E.Text)});
  }
  DataGrid->Refresh();
}

void TvkcGroupUpdateReportDialog::Fill(const TvkcGroupUpdateSeimpleErrorList& Rows) {
  for (const TvkcGroupUpdateSeimpleErrorInfo& R : Rows) DataGrid->AppendRow({Variant(R.DocumentText), Variant(R.ErrorText)});
  DataGrid->Refresh();
}

// OK is moved after the base class has handled the resize, so its horizontal place is the one set
// here, while its height in the row is kept. In a row 760 wide, a button 90 wide goes to 380 - 45
// = 335.
void TvkcGroupUpdateReportDialog::resizeEvent(QResizeEvent* e) {
  TgarApplicationSizeableDialog::resizeEvent(e);
  // OK alone, centred.
  if (bOK && bOK->parentWidget()) bOK->move(bOK->parentWidget()->width() / 2 - bOK->width() / 2, bOK->y());
}

void ShowGroupUpdateErrors(const TvkcUpdateDocumentErrorList& Errors) {
  if (Errors.Count() == 0) return;
  TvkcGroupUpdateReportDialog Dialog;
  Dialog.Fill(Errors);
  Dialog.ShowModal();
}

// Opens the report even for an empty list, unlike ShowGroupUpdateErrors, so a caller that wants no
// empty dialog has to check first.
void ShowGroupUpdateErrorRows(const TvkcGroupUpdateSeimpleErrorList& Rows) {
  TvkcGroupUpdateReportDialog Dialog;
  Dialog.Fill(Rows);
  Dialog.ShowModal();
}

// ---- the box ---------------------------------------------------------------------------------------------------

TvkcGroupUpdateHelperBox::TvkcGroupUpdateHelperBox(QWidget* Owner) : TpulFrame(Owner) {
  setObjectName("vkcGroupUpdateHelperBox");
  // Created before the updater, which takes the pointer in its constructor.
  ProgressDlg = new TpulProgressDialog(this);
  ProgressDlg->setObjectName("ProgressDlg");
  FUpdater = std::make_unique<TvkcGroupUpdater>(this, ProgressDlg);
  setVisible(false);
}

// The updater is a member and is destroyed before the base class deletes the child widgets, so the
// progress dialog it points to outlives it.
TvkcGroupUpdateHelperBox::~TvkcGroupUpdateHelperBox() = default;

void TvkcGroupUpdateHelperBox::RegisterOperation(std::unique_ptr<TvkcCustomGroupUpdateOperation> Operation,
                                                 TgarGridDBTableView* View, TpulAction* Action) {
  FUpdater->AddOperation(std::move(Operation), View, Action);
}
