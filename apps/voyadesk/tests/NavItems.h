// The desktop's navigation bar item of a caption (none when the user's menu lacks it).
#pragma once

#include <string>

#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/bifNavBar.h"

inline TbifNavBarItem* NavItem(TbifDesktopForm* D, const std::string& Caption) {
  for (TbifNavBarItem* I : D->bifNavBarFrame->nbMenu->Items())
    if (I->Caption() == Caption) return I;
  return nullptr;
}
