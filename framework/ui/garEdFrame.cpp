/*
 * Gives the edit frame its three action lists, owned by the frame and findable by object name.
 */
#include "framework/ui/garEdFrame.h"

TgarEditFrame::TgarEditFrame(QWidget* Owner) : TgarBaseEditFrame(Owner) {
  alDocument = new TpulActionList(this);
  alDocument->setObjectName("alDocument");
  alView = new TpulActionList(this);
  alView->setObjectName("alView");
  alService = new TpulActionList(this);
  alService->setObjectName("alService");
}
