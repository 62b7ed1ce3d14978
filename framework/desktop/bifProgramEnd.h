// The ways the program ends besides the close of its desktop; each ends the process within a few
// seconds and closes what it holds where it still can:
// - the end of the user's session by a signal (SIGTERM, SIGHUP, SIGINT): every running loop ends,
//   no window asks anything, and the regular stop follows (forms, server session, local
//   databases); a second signal ends the process at once;
// - an exit called from below while the program runs (the window system's library calls exit when
//   its display connection broke): the server session is closed, the local databases are closed,
//   and the process ends before the exit handlers destroy any object of the program.
// Once an end is decided, a watchdog ends the process 8 s later whatever still waits (a server that
// does not answer, a thread that does not stop).
#pragma once

class QApplication;

// Installs the signals' handlers, the watchdog and the exit handler (once, after the program's
// registrations).
void InstallProgramEnd(QApplication& App);
// Puts the exit handler before every static object made so far: what the program made since the
// last call is still there when the handler runs (called again before the main loop).
void ArmProgramExitHandler();
// The regular stop is done: an exit now ends the process the ordinary way.
void UninstallProgramEnd();
