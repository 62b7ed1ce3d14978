// The agency desktop's "Главная": the welcome page of the program in the agent's own view class,
// the one the agent's navigation tree names.
#pragma once

#include "framework/desktop/bifBrowserView.h"

class TzepWelcomeExctvFrame : public TbifWelcomeExctvFrame {
  Q_OBJECT
public:
  explicit TzepWelcomeExctvFrame(QWidget* Owner = nullptr) : TbifWelcomeExctvFrame(Owner) {}
};

void RegisterZepWelcomeView();
void UnregisterZepWelcomeView();
