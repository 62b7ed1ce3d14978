// A call of the shared contract made by the client: the dispatch identifier and by-reference
// flags come from the call's descriptor (protocol/), and the arguments are checked against it
// before they leave, so that a mismatch shows on this side with the descriptor's words.
#pragma once

#include <vector>

#include "runtime/Variant.h"
#include "protocol/protDescriptors.h"

class IrotDispatch;

// Args in call order, the link data included for link calls.
Variant rotInvoke(IrotDispatch& Server, const TprotCall& Call, std::vector<Variant>& Args);
// Checks Args against the call's descriptor; for a link call Args[0] is only the link data's
// place (the session's call wrapper fills it).
void rotCheckCallArguments(const TprotCall& Call, const std::vector<Variant>& Args);
