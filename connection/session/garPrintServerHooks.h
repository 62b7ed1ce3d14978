// The print manager's storage on the application server: its hooks bound to the session's calls
// (print tree 323, templates 324, folders and forms 325 to 330, locks 311 and 312).
#pragma once

// Binds every storage hook (start-up); Unregister sets them all back to none (exit).
void RegisterPrintManagerServerHooks();
void UnregisterPrintManagerServerHooks();
