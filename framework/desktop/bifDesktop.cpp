/*
 * Calls the desktop units' set-up steps in a fixed order; the shutdown undoes document pages,
 * browser views and frames in reverse order.
 */
#include "framework/desktop/bifDesktop.h"

#include "framework/desktop/bifBrowserView.h"
#include "framework/desktop/bifExctvFrame.h"
#include "framework/desktop/bifExecEditFrame.h"
#include "framework/desktop/garDBExctvFrame.h"

void InitializeDesktop() {
  InitializeDesktopFrames();
  InitializeBrowserViews();
  InitializeDocumentPages();
  InitializeDataBoundViews();
}

void FinalizeDesktop() {
  FinalizeDocumentPages();
  FinalizeBrowserViews();
  FinalizeDesktopFrames();
}
