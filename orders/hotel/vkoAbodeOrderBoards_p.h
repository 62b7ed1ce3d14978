// The box's boards as its placing change uses them.
#pragma once

#include "runtime/Variant.h"

class TDataSet;
class TvkoOrderBookAbodeOrderEditBox;

// A placing change of a room priced per room whose places hold different packets: the room's
// packets (Runs, board runs) are settled on the packet board for the new placing, an adult's
// packets priced per room. False on Cancel.
bool RunRoomPacketBoard(TvkoOrderBookAbodeOrderEditBox& Box, const Variant& Placing, TDataSet& Runs);
