/*
 * Answers whether the current employee may view, change or delete a document, judged by the
 * employee responsible for it. The rule itself is asked of CanAccessEmployeeDocuments; the
 * functions here supply the responsible's id and either return the answer or raise it as an access
 * error. The names in that error come from the employee and organisation lookups.
 */
#include "tourism/boxes/vkcAccessChecks.h"

#include "clientdata/DB.h"
#include "controls/grid/garGridDBDataController.h"
#include "framework/garAppFramework.h"
#include "framework/garReferenceLookup.h"
#include "runtime/pulCodePage.h"
#include "controls/pulDialogs.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCodeTexts.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcEnvironment.h"

namespace {

// Gives "" for a missing lookup or an empty key, so a refusal can still be worded when a name is
// unknown.
std::string ReferenceName(const char* Lookup, const Variant& Key) {
  TpulCustomClientDataSet* D = FindVkcLookup(Lookup);
  if (!D || VarIsEmptyValue(Key)) return {};
  std::u16string Text;
  GetReferenceName(D, Key, VkcCurrentLanguage(), true, "name_multilanguage", "shortname", Text);
  return WideToUtf8(Text);
}

}  // namespace

std::string GetEmployeeName(const Variant& EmployeeId) { return ReferenceName("cdsEmployeeLookup", EmployeeId); }

// Goes in two steps, from the employee to its OrgId and from there to the organisation's name. An
// OrgId left empty ends in "".
std::string GetEmployeeOrgName(const Variant& EmployeeId) {
  TpulCustomClientDataSet* Employees = FindVkcLookup("cdsEmployeeLookup");
  if (!Employees || VarIsEmptyValue(EmployeeId)) return {};
  Variant OrgId;
  LookupReferenceValues(Employees, EmployeeId, "OrgId", OrgId);
  return ReferenceName("cdsOrgLookup", OrgId);
}

bool CanViewEmployeeRecordDocuments(const TgarGridDBDataController& Controller, int32_t DocumentType) {
  TDataSet* D = Controller.DataSet();
  // Without an open dataset or an ID field the rule is asked with Null instead of failing here.
  TField* Id = D && D->Active() ? D->FindField("ID") : nullptr;
  return CanAccessEmployeeDocuments(Id ? Id->Value() : Variant::Null(), DocumentType, true);
}

bool CanModifyDocumentOf(int32_t DocumentType, const Variant& ResponsibleId) {
  return CanAccessEmployeeDocuments(ResponsibleId, DocumentType, false);
}

void CheckDocumentAccess(int32_t DocumentType, uint8_t Action, const Variant& ResponsibleId) {
  if (Action != 0 && Action != 1 && Action != 4) return;
  // Only viewing passes true; changing and deleting ask the same question and differ just in the
  // verb of the message.
  if (CanAccessEmployeeDocuments(ResponsibleId, DocumentType, Action == 0)) return;
  const char* Verb = Action == 0 ? "просмотр" : Action == 1 ? "изменение" : "удаление";
  EgarAccessDenied Denied;
  Denied.SetMessage(std::string("Нет прав на ") + Verb + " документов типа \"" + GetDocumentTypeName(DocumentType) +
                    "\" ответственного \"" + GetEmployeeName(ResponsibleId) + ", " + GetEmployeeOrgName(ResponsibleId) +
                    "\"");
  throw Denied;
}

void CheckDataSetDocumentAccess(int32_t DocumentType, uint8_t Action, TDataSet& DataSet) {
  // The action is tested here too, so ResponsibleId is not read for actions that are not checked.
  if ((Action != 0 && Action != 1 && Action != 4) || !DataSet.Active()) return;
  CheckDocumentAccess(DocumentType, Action, DataSet.FieldByName("ResponsibleId")->AsVariant());
}

bool CheckDocumentClosedForDelete(const Variant& DocumentStatus) {
  // An empty status counts as 0 and is refused. The refusal is a warning and false, not an
  // exception, so the caller has to stop the deletion itself.
  if (VarToIntDef(DocumentStatus, 0) == 3) return true;
  ShowWarning("Операция запрещена! Удалить можно только закрытый документ.");
  return false;
}
