// The supplier rules registered in their order (VIPService, AviaCenter, own air service) at
// start-up, and removed at exit.
#pragma once

void RegisterSupplierTouristProfiles();
void UnregisterSupplierTouristProfiles();
