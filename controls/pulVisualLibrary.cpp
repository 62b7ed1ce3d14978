#include "pulVisualLibrary.h"

#include "pulApplication.h"
#include "pulControls.h"
#include "pulDialogs.h"
#include "pulVclUtils.h"

void InitializeVisualLibrary() {
  InstallVclUtils();
  InstallApplication();
  InstallControls();
  InstallDialogs();
}

void FinalizeVisualLibrary() {
  UninstallDialogs();
  UninstallControls();
  UninstallApplication();
  UninstallVclUtils();
}
