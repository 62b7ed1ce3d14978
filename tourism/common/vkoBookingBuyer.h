// The buyer's part that every booking call of the order business starts with.
#pragma once

#include <vector>

#include "runtime/pulVariants.h"

class IvkoEnvironment;

// The call's link slot (empty), then the employee, the corporate client's contract, the private
// person's contract, the private person, the agency's contract and the subagency card of whom the
// user works for; 0 where there is none or no environment. The person's contract goes only with a
// person: a contract read for an agency must not reach the server as a private buyer's.
std::vector<Variant> BookingBuyerArgs(IvkoEnvironment* E);
