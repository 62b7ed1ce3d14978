#include "vkcCommonClientIntf.h"

#include "rotWireVariant.h"

void RaiseNoInterface() { throw EOleSysError("Интерфейс не поддерживается", E_NOINTERFACE_CODE); }
