// The tourism layer's user box: the base of its author boxes.
#pragma once

#include "framework/select/garUserBx.h"

class TvkcUserBox : public TgarUserBox {
  Q_OBJECT
public:
  explicit TvkcUserBox(QWidget* Owner = nullptr);
  ~TvkcUserBox() override;
};
