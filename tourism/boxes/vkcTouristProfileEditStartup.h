// Start-up and exit of the tourist profile editors: the air suppliers' editors registered in their
// order (VIPService, AviaCenter, the own air service) and removed again. A header of its own, so
// that a program's start-up needs none of the profile types.
#pragma once

void RegisterSupplierTouristProfileEditors();
void UnregisterSupplierTouristProfileEditors();
