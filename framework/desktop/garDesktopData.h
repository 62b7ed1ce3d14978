// The desktop's data modules: TgarDesktopActions holds the templates of the document actions
// (events 1001-1020) from which every view's document actions take caption, hint, image and
// short cut; the start-up registers it beside the standard templates. TgarDesktopData, made at
// every session open, holds the "Настройка" suite under which settings modules hang, and the
// shared styles, the disabled editors' background following the system's theme.
#pragma once

#include <QColor>
#include <QObject>

#include <memory>
#include <string>

#include "runtime/Classes.h"
#include "controls/pulActions.h"

class TgarLookAndFeel;
class TgarWinApplicationSuite;

class TgarDesktopActions : public QObject {
  Q_OBJECT
public:
  explicit TgarDesktopActions(QObject* Owner = nullptr);
  TpulActionList* alDesktop;
};

// A named style of the repository: a background colour and a text colour (invalid: the
// control's own).
class TgarStyle : public QObject {
  Q_OBJECT
public:
  explicit TgarStyle(QObject* Owner = nullptr) : QObject(Owner) {}
  QColor Color, TextColor;
};

// The editors' default style and the look and feel the desktop's controls follow.
class TgarEditStyleController : public QObject {
  Q_OBJECT
public:
  explicit TgarEditStyleController(QObject* Owner = nullptr);
  TgarLookAndFeel* LookAndFeel;
};

class TgarDesktopData : public TComponent {
public:
  static constexpr const char* StaticClassName = "TgarDesktopData";
  explicit TgarDesktopData(TComponent* Owner = nullptr);
  ~TgarDesktopData() override;
  std::string ClassName() const override { return StaticClassName; }

  TgarWinApplicationSuite* asSetup;
  QObject* srStyles;
  TgarStyle *slBtnFaceBackground, *slDisabledEditBackground, *slWarningText, *slApprovedText;
  TgarEditStyleController* escEditStyle;
  // The root look and feel of the program's editors.
  TgarLookAndFeel* lfcLookAndFeel;
  // The theme-change handler: the disabled editors' background is the theme's fill of a disabled
  // edit box when the look and feel is native and themes are on, else the button face.
  void ThemeChanged();

private:
  std::unique_ptr<QObject> FObjects;
};

// The data module while a session holds it; null otherwise.
TgarDesktopData* DesktopData();
void InitializeDesktopData();
void FinalizeDesktopData();
