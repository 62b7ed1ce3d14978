// A line of the price request stream with the values the stand-in reads (offsets of the line layout).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "appserver/OrderBookPricing.h"

inline std::string CalcLine(int32_t Number, int32_t Begin, int32_t End, int32_t Amount, int32_t HotelId, int32_t ServiceId,
                            int16_t Avoided = 0, bool Packet = false) {
  std::string B(OrderCalcLineSize, '\0');
  auto Int = [&B](size_t At, int32_t V) { std::memcpy(B.data() + At, &V, 4); };
  Int(0, Number);
  Int(26, Begin);
  Int(30, End);
  Int(34, Amount);
  Int(52, HotelId);
  Int(148, ServiceId);
  std::memcpy(B.data() + 216, &Avoided, 2);
  Int(234, Packet ? 1 : 0);
  return B;
}
