#include "pulVisualLibrary.h"

#include "pulActions.h"
#include "pulApplication.h"
#include "pulCommImgs.h"
#include "pulControls.h"
#include "pulDialogs.h"
#include "pulVclUtils.h"
#include "pulWindowUtils.h"

void InitializeVisualLibrary() {
  InstallWindowSystem();
  InstallVclUtils();
  InstallApplication();
  InstallControls();
  InstallDialogs();
  InstallActionIdleUpdates();
}

void FinalizeVisualLibrary() {
  UninstallActionIdleUpdates();
  FreeCommonImages();
  UninstallDialogs();
  UninstallControls();
  UninstallApplication();
  UninstallVclUtils();
  UninstallWindowSystem();
}
