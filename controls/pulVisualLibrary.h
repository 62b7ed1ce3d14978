// Start-up and shutdown of the common visual library: installs the Qt versions of the
// runtime's main-thread hooks, the postponed-call runner, the default font, the theme-change
// notification and the visual style, and undoes them at exit. Call after QApplication exists.
#pragma once

void InitializeVisualLibrary();
void FinalizeVisualLibrary();

// Initialises for its lifetime (main(), test programs).
class TpulVisualLibraryScope {
public:
  TpulVisualLibraryScope() { InitializeVisualLibrary(); }
  ~TpulVisualLibraryScope() { FinalizeVisualLibrary(); }
  TpulVisualLibraryScope(const TpulVisualLibraryScope&) = delete;
  TpulVisualLibraryScope& operator=(const TpulVisualLibraryScope&) = delete;
};
