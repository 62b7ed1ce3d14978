/*
 * Brings the library's parts up one after another, the window system first, and takes them down in
 * exactly the reverse order, with the shared images freed before the dialogs and controls go.
 */
#include "controls/pulVisualLibrary.h"

#include "controls/pulActions.h"
#include "controls/pulApplication.h"
#include "controls/pulCommImgs.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "controls/pulVclUtils.h"
#include "controls/pulWindowUtils.h"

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
