// Document access checks of the employee's access rules (call 303): whether the current employee
// may view (action 0), change (1) or delete (4) a document of another employee, with the
// messages that name the document type and the responsible employee; and the delete rule of
// tourism documents (only a closed one).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

class TDataSet;
class TgarGridDBDataController;

// Returns, or raises EgarAccessDenied with the action's message; other actions return at once.
void CheckDocumentAccess(int32_t DocumentType, uint8_t Action, const Variant& ResponsibleId);
// The same for the ResponsibleId of the dataset's current record (an inactive dataset passes).
void CheckDataSetDocumentAccess(int32_t DocumentType, uint8_t Action, TDataSet& DataSet);
// Whether the current employee may view documents whose responsible is the employee of the
// controller's current record (its ID).
bool CanViewEmployeeRecordDocuments(const TgarGridDBDataController& Controller, int32_t DocumentType);
// Whether the current employee may change documents of that responsible (the rule allows it).
bool CanModifyDocumentOf(int32_t DocumentType, const Variant& ResponsibleId);
// Status 3 (closed): true; otherwise the warning "Операция запрещена! Удалить можно только
// закрытый документ." and false.
bool CheckDocumentClosedForDelete(const Variant& DocumentStatus);
// The employee's name and the name of the employee's organisation in the data language.
std::string GetEmployeeName(const Variant& EmployeeId);
std::string GetEmployeeOrgName(const Variant& EmployeeId);
