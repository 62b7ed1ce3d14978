// The tariff frames registered by class name, so that documents and other modules open them
// without knowing their classes.
#pragma once

void RegisterVkcTariffFrames();
void UnregisterVkcTariffFrames();
