// The published edit-frame bases that every document editor of the system extends: the framework's
// edit frame with its document, view and service action lists.
#pragma once

#include "framework/ui/garForms.h"
#include "controls/pulActions.h"

class TgarBaseEditFrame : public TgarCustomEditFrame {
  Q_OBJECT
public:
  using TgarCustomEditFrame::TgarCustomEditFrame;
};

class TgarEditFrame : public TgarBaseEditFrame {
  Q_OBJECT
public:
  explicit TgarEditFrame(QWidget* Owner = nullptr);
  TpulActionList* alDocument;
  TpulActionList* alView;
  TpulActionList* alService;
};
