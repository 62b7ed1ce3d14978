// The hotel registry dialog of an agent's booking: the agent buys for itself, so the light editor's
// buyer stays hidden; an agent that is a private person with a personal card buys for its current
// person, the only kind of buyer its dialog serves.
#pragma once

#include "availability/ui/vkoAbodeReservationRegistryDlg.h"

class TvkoOrderBookCommonLightEditBox;

class TzepAbodeReservationRegistryDialog : public TvkoAbodeReservationRegistryDialog {
  Q_OBJECT
public:
  TzepAbodeReservationRegistryDialog(TvkoReservationBoardLoadBox& Box, const TvkoAbodeReservationDialogRecord& Record,
                                     QWidget* Parent = nullptr);
};

// For an agent with a personal card: the editor's buyer is the agent's current person, with the
// card and the contract's number; other agents keep the editor as it is.
void FixAgentPersonAsBuyer(TvkoOrderBookCommonLightEditBox& Editor);
