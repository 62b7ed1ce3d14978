// The order book list as a user opens it: from the desktop's "Заказы".
#pragma once

#include "documents/vkoOrderBookView.h"
#include "testkit/DesktopTestKit.h"

// The list the desktop shows after a click on "Заказы" (none when the menu lacks it or the click
// opened something else).
inline TvkoOrderBookView* OpenOrderBookList(TbifDesktopForm* D) {
  TbifNavBarItem* Orders = NavItem(D, "Заказы");
  if (!Orders) return nullptr;
  Orders->click();
  return dynamic_cast<TvkoOrderBookView*>(D->GetCurrentFrame());
}
