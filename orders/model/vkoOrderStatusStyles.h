// The colours an automatic-annulment style gives a status cell or a list row: enough funds in the
// wallet (green), the notice date passed (yellow), the annulment day reached (red).
#pragma once

#include <cstdint>

#include "orders/model/vkoOrderStatusTexts.h"

// 0xAARRGGBB background of the style; 0 for none.
uint32_t AutoAvoidStyleColor(TvkoAutoAvoidStyle Style);
