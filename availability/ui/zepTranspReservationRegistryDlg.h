// The seat registry dialog of an agent's booking: the agent buys for itself (the light editor's
// buyer stays hidden), an agent with a personal card for its current person; a subagency that may
// not reserve in its owner's blocks is offered no seats of the owner's blocks.
#pragma once

#include "availability/ui/vkoTranspReservationRegistryDlg.h"

class TzepTranspReservationRegistryDialog : public TvkoTranspReservationRegistryDialog {
  Q_OBJECT
public:
  explicit TzepTranspReservationRegistryDialog(QWidget* Parent = nullptr);
  void AfterParamsLoaded() override;
};
