// The agency's availability pages' tool actions: clear the parameters, go forward to the view
// page while the parameters allow the search, and back to the parameters from the view page.
#pragma once

#include <functional>

class TgarClientParamViewFrame;
class TpulAction;
class TpulActionList;

struct TvkoAgencyPageActions {
  TpulActionList* List = nullptr;
  TpulAction *ClearParams = nullptr, *Back = nullptr, *Forward = nullptr;
};

// Makes the actions on the view (their owner) and keeps their visibility to the page shown.
TvkoAgencyPageActions MakeAgencyPageActions(TgarClientParamViewFrame& View, std::function<bool()> IsForwardAllowed);
