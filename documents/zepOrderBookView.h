// The agent's order book list ("Работа с заявками"): the operator's list of books, which the server
// narrows to the agent's own.
#pragma once

#include "documents/vkoOrderBookView.h"

class TzepOrderBookViewFrame : public TvkoOrderBookView {
  Q_OBJECT
public:
  using TvkoOrderBookView::TvkoOrderBookView;
  std::string GetCaption() override { return "Работа с заявками"; }
};

void RegisterAgencyOrderBookView();
void UnregisterAgencyOrderBookView();
