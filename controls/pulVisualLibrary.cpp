#include "pulVisualLibrary.h"

#include "pulControls.h"
#include "pulDialogs.h"
#include "pulVclUtils.h"

void InitializeVisualLibrary() {
  InstallVclUtils();
  InstallControls();
  InstallDialogs();
}

void FinalizeVisualLibrary() {
  UninstallDialogs();
  UninstallControls();
  UninstallVclUtils();
}
