// The published view bases: TgarBaseExecutiveFrame is the executive frame with its properties
// and events; TgarExecutiveFrame adds the document, view and service action lists that the
// windows hosting a view merge into their bars.
#pragma once

#include "framework/ui/garForms.h"
#include "controls/pulActions.h"

class TgarBaseExecutiveFrame : public TgarCustomExecutiveFrame {
  Q_OBJECT
public:
  using TgarCustomExecutiveFrame::TgarCustomExecutiveFrame;
};

class TgarExecutiveFrame : public TgarBaseExecutiveFrame {
  Q_OBJECT
public:
  explicit TgarExecutiveFrame(QWidget* Owner = nullptr);
  TpulActionList* alDocument;
  TpulActionList* alView;
  TpulActionList* alService;
};
