// The agency's page of the hotel places view: the agent is the customer (the customer box stays
// hidden), trip dates before today are closed, the board books in agency mode, and the desktop keeps
// the page once something beyond the agent's own touragency is stated.
#pragma once

#include "availability/ui/vkoAbodePlacesAvailabilityViewFrm.h"

class TzepAbodePlacesAvailabilityViewFrame : public TvkoAbodePlacesAvailabilityViewFrame {
  Q_OBJECT
public:
  explicit TzepAbodePlacesAvailabilityViewFrame(QWidget* Owner = nullptr);
  uint8_t GetSystemButtons() override { return sbNewWindow | sbHide | sbClose; }
  // The clipboard buttons and the frame's own tool bar.
  uint16_t GetToolbarFlags() override { return 12; }
  // Kept while the board page is shown or a parameter other than the touragency is given.
  bool KeepOnLeave() override;
  bool ArePastDatesAllowed() override { return false; }
};
