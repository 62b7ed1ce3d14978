/*
 * Gives the view frame its three action lists, owned by the frame and findable by object name.
 */
#include "framework/ui/garExctvFrame.h"

TgarExecutiveFrame::TgarExecutiveFrame(QWidget* Owner) : TgarBaseExecutiveFrame(Owner) {
  alDocument = new TpulActionList(this);
  alDocument->setObjectName("alDocument");
  alView = new TpulActionList(this);
  alView->setObjectName("alView");
  alService = new TpulActionList(this);
  alService->setObjectName("alService");
}
