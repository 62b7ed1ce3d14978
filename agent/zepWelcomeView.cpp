/*
 * Makes the welcome frame class available by name until it is unregistered.
 */
#include "agent/zepWelcomeView.h"

#include "framework/desktop/bifExctvFrame.h"
#include "runtime/pulClassRegistry.h"

void RegisterZepWelcomeView() { RegisterExecutiveFrameClass<TzepWelcomeExctvFrame>("TzepWelcomeExctvFrame"); }

// Must repeat the name registered above.
void UnregisterZepWelcomeView() { UnregisterClassFactory("TzepWelcomeExctvFrame"); }
