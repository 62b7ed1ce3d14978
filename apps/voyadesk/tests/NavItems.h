// The desktop's navigation bar item of a caption (none when the user's menu lacks it).
#pragma once

#include <string>

#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/bifNavBar.h"
#include "testkit/TestServer.h"

// The wait window of the view opened last keeps the desktop disabled until it closes (shortly after
// the view's data came): a click before that would go nowhere, as a user's would.
inline TbifNavBarItem* NavItem(TbifDesktopForm* D, const std::string& Caption) {
  WaitUntil([&] { return D->isEnabled(); });
  for (TbifNavBarItem* I : D->bifNavBarFrame->nbMenu->Items())
    if (I->Caption() == Caption) return I;
  return nullptr;
}
