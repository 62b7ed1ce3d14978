// The desktop's data modules: TgarDesktopActions holds the templates of the document actions
// (events 1001-1020) from which every view's document actions take caption, hint, image and
// short cut; the start-up registers it beside the standard templates.
#pragma once

#include <QObject>

#include "pulActions.h"

class TgarDesktopActions : public QObject {
  Q_OBJECT
public:
  explicit TgarDesktopActions(QObject* Owner = nullptr);
  TpulActionList* alDesktop;
};
