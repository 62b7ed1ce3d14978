// The whole run of voyadesk: the process's set-up, the program's registrations, the start that the
// command line chooses (context merge, standalone, automation) and the shutdown. The program's main
// and the start benchmark's child both run it.
#pragma once

#include <functional>

// OnDesktopShown, when given, runs once, as soon as the first desktop window has been exposed and
// painted (the start benchmark's mark).
int RunVoyadesk(int argc, char** argv, std::function<void()> OnDesktopShown = nullptr);

// The program's registrations: the framework's (InitializeProgram), then the list view frames, the
// pickers' editors and the tourism layer with its hooks; undone in reverse order.
void InitializeVoyadesk();
void FinalizeVoyadesk();
