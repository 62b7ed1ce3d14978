// The logged-in employee's environment and the employee access rules.
//
// One TvkcEnvironment (VkcEnvironment) and one rule table (EmployeeAccessRules) exist per
// process. The tourism start-up loads the environment with the session's user and an empty
// document, so that every value comes from the lookups of the tourism common data module
// ("cdsEmployeeActiveLookup", "cdsEmployeeLookup", "cdsOrgLookup"); the agency log-in loads it
// again with its environment document, whose values then win.
#pragma once

#include <functional>
#include <memory>

#include "clientdata/pulDBClient.h"
#include "tourism/common/vkcCommonClientIntf.h"
#include "tourism/common/vkcCustomEnvironment.h"

class TvkcEnvironment : public TvkcCustomEnvironment, public virtual IvkcEnvironment {
public:
  void Clear() override;
  // Each value: the document's attribute, else the lookups; Null when unknown.
  Variant GetEmployeeId() override;
  Variant GetOrgId() override;
  Variant GetExchangeRuleId() override;
  virtual Variant GetRootOrgId();
  virtual Variant GetParentOrgId();
  virtual Variant GetDefaultCurrencyId();
  virtual Variant GetDefaultPricelistId();
  // Whether the reference-book module's security object "asoAllowFullOrgList" grants privilege 1
  // (asked through CanAccessFullOrgListHook, which that module installs; without it the
  // session's missing-component error is raised).
  virtual bool CanAccessFullOrgList();

private:
  // The document's value, else the field of the employee's organisation record.
  Variant OrgValue(const std::string& Attribute, const std::string& Field);
  Variant FOrgId = Variant::Null();
};

// Installed by the tourism reference-book data module while it exists.
std::function<bool()>& CanAccessFullOrgListHook();

// Who may read or modify documents whose responsible person is another employee.
class TvkcEmployeeAccessRuleHelper {
public:
  TvkcEmployeeAccessRuleHelper();
  // Rebuilds the table from the server's rule rows (see LoadEmployeeAccessRules).
  void Load(const Variant& Rows);
  bool CanAccess(const Variant& ResponsibleId, int32_t DocumentType, bool ReadAccess);
  // The table: Id, DocumentType (Null: every kind), AllowModify.
  TpulClientDataSet& Rules() { return FRules; }

private:
  void AddRule(const Variant& Id, const Variant& DocumentType, const Variant& AllowModify);
  bool FindRule(const Variant& Id, const Variant& DocumentType, bool& AllowModify);
  TpulClientDataSet FRules;
};

// The process-wide objects, created on first use and freed by FinalizeVkcEnvironment.
TvkcEnvironment* VkcEnvironment();
TvkcEmployeeAccessRuleHelper* EmployeeAccessRules();
void FinalizeVkcEnvironment();

// Rows: an array of arrays of at least five elements: organisation id (Null: every employee),
// employee id (Null: every employee of the organisation and of those below it), document type
// (Null: every type), unused, allow modification. A row of another shape raises EvkcException.
void LoadEmployeeAccessRules(const Variant& Rows);
// The employee's own documents always; otherwise the rule for the exact type, else the
// employee's rule for every type decides; without a rule, no access.
bool CanAccessEmployeeDocuments(const Variant& ResponsibleId, int32_t DocumentType, bool ReadAccess);
