#include "pulVisualLibrary.h"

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
}

void FinalizeVisualLibrary() {
  FreeCommonImages();
  UninstallDialogs();
  UninstallControls();
  UninstallApplication();
  UninstallVclUtils();
  UninstallWindowSystem();
}
