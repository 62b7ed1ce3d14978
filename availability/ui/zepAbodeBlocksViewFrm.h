// "Блоки проживания": the agency's own hotel blocks on the board. Only the trip dates are asked
// for (no tour, hotel, tourists or customer: every hotel where the agency holds a block counts),
// and the board shows the block rows alone.
#pragma once

#include "availability/ui/zepAbodePlacesAvailabilityViewFrm.h"

class TzepAbodeBlocksViewFrame : public TzepAbodePlacesAvailabilityViewFrame {
  Q_OBJECT
public:
  explicit TzepAbodeBlocksViewFrame(QWidget* Owner = nullptr);
  std::string GetCaption() override { return "Блоки проживания"; }
  // No tour to choose: the board is the blocks', wherever they are.
  bool IsHotelOptional() override { return true; }
  // Both trip dates, and the agency's pricing.
  void ValidateParams() override;
  bool IsForwardAllowed() override;
  // The blocks are the agent's own touragency's.
  Variant GetSearchTouragencyId() override;

private:
  void LayoutBlockParams();
};
