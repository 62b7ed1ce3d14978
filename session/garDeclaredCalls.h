// A link call of the shared contract (protocol/) through the session's call wrapper: identifier
// and by-reference flags from the call's descriptor; Args without the link data (the wrapper puts
// it first), checked against the descriptor before they leave.
#pragma once

#include <vector>

#include "runtime/Variant.h"
#include "protocol/protDescriptors.h"

class TgarDsnapSessionData;

Variant CallDeclared(TgarDsnapSessionData& Session, const TprotCall& Call, std::vector<Variant>& Args);
