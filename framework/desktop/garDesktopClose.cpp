/*
 * Decides what happens when a desktop window is asked to close, and gives a new desktop its title,
 * place and status texts. The close question has three outcomes: the window may close alone, it
 * must stay, or it must stay for now because the end of the whole program has been posted. The
 * placement routine reads the application environment, the primary screen and the application
 * framework, and skips the part whose source is absent.
 */
#include "framework/desktop/garDesktopClose.h"

#include <QApplication>
#include <QScreen>

#include "framework/garAppFramework.h"
#include "framework/garAppEnvironment.h"
#include "controls/pulBar.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"

#include "controls/pulApplication.h"
#include "controls/pulDialogs.h"
#include "controls/pulVclUtils.h"

// A secondary desktop with others open (false, true) closes unasked, and so does a desktop while
// the program ends. Past this test the window is either the main one or the last.
bool AskDesktopClose(bool MainDesktop, bool OtherOpen) {
  if (ApplicationTerminateQuery() || !(MainDesktop || !OtherOpen)) return true;
  if (OtherOpen) {
    const int R =
        MessageFormPosHelp("Вы собираетесь закрыть основное окно рабочего стола. Завершить работу программы?",
                           mtConfirmation, MsgDlgButtons({mbYes, mbNo, mbCancel}), 0, -1, -1, "");
    // Yes still yields false below: the window isn't closed by this query but by the program's
    // end, posted so that it starts after the close event has been left.
    if (R == mrYes) PostponeCall(qApp, [] { TerminateApplication(); });
    if (R != mrNo) return false;
    // No closes this window alone; pending events are handled before the caller goes on to take
    // its frame down.
    QApplication::processEvents();
    return true;
  }
  if (MessageFormPosHelp("Завершить работу программы?", mtConfirmation, MsgDlgButtons({mbOK, mbCancel}), 0, -1, -1,
                         "") == mrOk)
    PostponeCall(qApp, [] { TerminateApplication(); });
  return false;
}

void ShowDesktopTitlePlaceAndUser(QWidget* Form, TpulBarStatic* Server, TpulBarStatic* User, TpulLanguageId Language) {
  std::string Title;
  if (TgarCustomApplicationEnvironment* Env = ApplicationEnvironment()) Env->GetApplicationTitle(Title);
  if (!Title.empty()) Form->setWindowTitle(QString::fromStdString(Title));
  if (QScreen* S = QGuiApplication::primaryScreen()) {
    const QRect Work = S->availableGeometry();
    QRect G(QPoint(0, 0), Form->size());
    G.moveCenter(Work.center());
    // setTop moves the top edge alone, so the height must be set after it. A 1000x680 window in a
    // 1920x1040 area at 0,0 lands at 460,180; with a work height of 640 it starts at the area's
    // top and is cut to 640.
    if (Work.height() < G.height()) {
      G.setTop(Work.top());
      G.setHeight(Work.height());
    }
    if (Work.width() < G.width()) {
      G.setLeft(Work.left());
      G.setWidth(Work.width());
    }
    Form->setGeometry(G);
  }
  if (TgarCustomApplicationFramework* Fw = GetApplicationFramework()) {
    Server->SetCaption(WideToUtf8(Fw->ServerName) + "\\" + WideToUtf8(Fw->DatabaseName));
    User->SetCaption(WideToUtf8(GetMLText(Fw->UserName, Language, false)));
    if (!VarIsEmptyValue(Fw->UserData)) User->SetHint(WideToUtf8(GetMLText(Fw->UserData, Language, false)));
    // Growing comes after the captions are set, since the width follows the text.
    Server->GrowToCaption(ServerPanelMaxWidth);
    User->GrowToCaption(UserPanelMaxWidth);
  }
}
