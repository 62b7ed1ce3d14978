// The client's employee for tests whose editors reach the stand-in without a client session (its
// in-process provider calls run as the administrator): the administrator's employee 1, whose access
// rules open every demo employee's documents for viewing and changing, as the stand-in's own rule
// for the administrator does. The environment and the rules are emptied again at the end.
#pragma once

#include <cstdint>

#include "runtime/pulVariants.h"
#include "tourism/common/vkcEnvironment.h"

struct TAdministratorEmployee {
  TAdministratorEmployee() {
    VkcEnvironment()->Load(GUID_NULL, R"(<Environment><Variables EmployeeId="1"/></Environment>)");
    TpulClientDataSet& Rules = EmployeeAccessRules()->Rules();
    for (int32_t Employee = 1; Employee <= 6; ++Employee) {
      Rules.Append();
      Rules.FieldByName("Id")->SetAsInteger(Employee);
      Rules.FieldByName("AllowModify")->SetAsBoolean(true);
      Rules.Post();
    }
  }
  ~TAdministratorEmployee() {
    VkcEnvironment()->Load(GUID_NULL, "");
    TpulClientDataSet& Rules = EmployeeAccessRules()->Rules();
    while (!Rules.IsEmpty()) {
      Rules.First();
      Rules.Delete();
    }
  }
  TAdministratorEmployee(const TAdministratorEmployee&) = delete;
  TAdministratorEmployee& operator=(const TAdministratorEmployee&) = delete;
};
