/*
 * Gives the annulment styles opaque colours (alpha FF), which keeps 0 free for no colour.
 */
#include "orders/model/vkoOrderStatusStyles.h"

uint32_t AutoAvoidStyleColor(TvkoAutoAvoidStyle Style) {
  switch (Style) {
  case aasEnough: return 0xFFD8F0D0;
  case aasAutoAvoid: return 0xFFFFF2B0;
  case aasAutoAvoidToday: return 0xFFFFC8C0;
  default: return 0;
  }
}
