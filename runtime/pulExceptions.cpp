#include "pulExceptions.h"

void Abort() { throw EAbort(); }
