// The agency's page of the hotel places view: the agent is the customer (the customer box stays
// hidden), trip dates before today are closed, the board books in agency mode, and the desktop keeps
// the page once something beyond the agent's own touragency is stated. Its tool bar moves between the
// pages: "Вперед" to the board once the trip dates and the hotel are chosen, "Назад" to the
// parameters, "Очистить параметры" on the parameter page. A booked book opens in the agency's
// order book editor.
#pragma once

#include "availability/ui/vkoAbodePlacesAvailabilityExViewFrm.h"
#include "availability/ui/zepAgencyViews.h"

class TpulAction;
class TpulActionList;

class TzepAbodePlacesAvailabilityViewFrame : public TvkoAbodePlacesAvailabilityExViewFrame, public IvkoBookedOrderBookSink {
  Q_OBJECT
public:
  explicit TzepAbodePlacesAvailabilityViewFrame(QWidget* Owner = nullptr);
  void OpenBookedOrderBook(const Variant& Packet) override { OpenNewAgentOrderBook(Packet); }
  // A board run's results go into a new book of the agency's editor.
  std::shared_ptr<IvkoOrderBookEditing> NewOrderBook() override {
    return TvkoPlacesAvailabilityViewFrame::NewOrderBook("TzepOrderBookEditFrame");
  }
  // The agency's editor takes the book of picked offers.
  std::shared_ptr<IvkoOrderBookEditing> OpenPickedOffersBook(const Variant& Booked, int32_t CustomerType) override;
  uint8_t GetSystemButtons() override { return sbNewWindow | sbHide | sbClose; }
  // The clipboard buttons and the frame's own tool bar.
  uint16_t GetToolbarFlags() override { return 12; }
  // Kept while the board page is shown or a parameter other than the touragency is given.
  bool KeepOnLeave() override;
  bool ArePastDatesAllowed() override { return false; }
  // The agency's board does not group its rows by hotel.
  void BeforeBoardShown() override;

  TpulActionList* alTools;
  TpulAction* aBack;
  TpulAction* aForward;
  TpulAction* aClearParams;
  TpulActionList* GetToolActions() override { return alTools; }
  // Both trip dates and the hotel chosen.
  virtual bool IsForwardAllowed();

private:
  // The search filters of the agent's page: the room types by their seats only.
  void LayoutAgencyFilters();
};
