#include "garDesktopClose.h"

#include <QApplication>

#include "pulApplication.h"
#include "pulDialogs.h"
#include "pulVclUtils.h"

bool AskDesktopClose(bool MainDesktop, bool OtherOpen) {
  if (ApplicationTerminateQuery() || !(MainDesktop || !OtherOpen)) return true;
  if (OtherOpen) {
    const int R =
        MessageFormPosHelp("Вы собираетесь закрыть основное окно рабочего стола. Завершить работу программы?",
                           mtConfirmation, MsgDlgButtons({mbYes, mbNo, mbCancel}), 0, -1, -1, "");
    if (R == mrYes) PostponeCall(qApp, [] { TerminateApplication(); });
    if (R != mrNo) return false;
    QApplication::processEvents();
    return true;
  }
  if (MessageFormPosHelp("Завершить работу программы?", mtConfirmation, MsgDlgButtons({mbOK, mbCancel}), 0, -1, -1,
                         "") == mrOk)
    PostponeCall(qApp, [] { TerminateApplication(); });
  return false;
}
