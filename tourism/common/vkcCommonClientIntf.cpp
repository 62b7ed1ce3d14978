/*
 * Raises the no-interface error that QueryVkcInterface uses for failed casts.
 */
#include "tourism/common/vkcCommonClientIntf.h"

#include "connection/rotWireVariant.h"

void RaiseNoInterface() { throw EOleSysError("Интерфейс не поддерживается", E_NOINTERFACE_CODE); }
