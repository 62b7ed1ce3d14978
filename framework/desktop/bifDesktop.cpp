#include "bifDesktop.h"

#include "bifBrowserView.h"
#include "bifExctvFrame.h"
#include "bifExecEditFrame.h"
#include "garDBExctvFrame.h"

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
