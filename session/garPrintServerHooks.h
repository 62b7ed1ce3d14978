// The print manager's storage on the application server: its hooks bound to the session's calls
// (print tree 323, templates 324, folders and forms 325 to 330, locks 311 and 312).
#pragma once

// Binds every storage hook and the print look-up "AS_Session_Lookup" (the session's user name,
// GUID and languages) at start-up; Unregister takes them all away again (exit).
void RegisterPrintManagerServerHooks();
void UnregisterPrintManagerServerHooks();
