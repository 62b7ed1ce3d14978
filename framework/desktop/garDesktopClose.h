// What the web-client and the classic desktops share: their first placement and status texts, and the
// question a desktop window asks when it closes.
#pragma once

#include "runtime/pulMultiLanguage.h"

class QWidget;
class TpulBarStatic;

// The application's title, the window centred in the work area (cut to fit), and the server and user
// in the status bar.
// The server and user panels grow to their texts up to these widths; the hint takes what is left.
inline constexpr int ServerPanelMaxWidth = 360;
inline constexpr int UserPanelMaxWidth = 260;
void ShowDesktopTitlePlaceAndUser(QWidget* Form, TpulBarStatic* Server, TpulBarStatic* User, TpulLanguageId Language);

// Of the visible desktops other than Self, the main one, else the first.
template <class TDesktop, class TList>
TDesktop* FindOtherDesktop(const TList& Live, const TDesktop* Self) {
  TDesktop* Other = nullptr;
  for (TDesktop* D : Live)
    if (D != Self && D->isVisible()) {
      if (D->IsMainDesktop()) return D;
      if (!Other) Other = D;
    }
  return Other;
}

// Whether a desktop may close now. The main desktop, or the last one, asks whether to end the program
// (posted when the user agrees); while the program ends the user has agreed already, so nothing is asked.
bool AskDesktopClose(bool MainDesktop, bool OtherOpen);
