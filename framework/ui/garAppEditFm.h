// The non-modal edit form: menus, a document tool bar and a status bar with the hint, the data
// language, the user and the server.
#pragma once

#include "framework/ui/garEdForm.h"

class TgarApplicationEditForm : public TgarEditForm {
  Q_OBJECT
public:
  explicit TgarApplicationEditForm(QWidget* Owner = nullptr);
  TpulBar* MainMenu;
  TpulBar* DocumentBar;
  TpulBar* StatusBar;  // the bar named "Status"
  TpulBarSubItem *bsiWindow, *bsiView, *bsiDocument, *bsiHelp;
  TpulBarStatic *bsHint, *bsLanguage, *bsUser, *bsServer;
  TpulBarButton* bbShowHideStatus;
  TpulAction* aShowHideStatus;
  QWidget* bSpace;  // the frame's area

  TpulBarItemLinks* GetWindowMenu() override { return bsiWindow->ItemLinks(); }
  TpulBarItemLinks* GetViewMenu() override { return bsiView->ItemLinks(); }
  void FrameAssigned(TgarCustomEditFrame* Frame) override;
  void LanguageChanged() override;
  // The user's name in the form's language, the user's description as hint.
  void RefreshUser();

protected:
  QWidget* FrameHost() override { return bSpace; }
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  void LayoutHint();
};
