// Default values of new records.
#include "DSBase.h"

void TDSBase::ApplyDefaultValues(uint8_t*, const char*) {
  // Filled in with the expression evaluator's values once variant conversions are available.
}
