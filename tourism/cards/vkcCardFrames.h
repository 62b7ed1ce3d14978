// The reference cards by the class names their documents name (adPartner, adJuridicalPerson,
// adBank, adPerson): registered at the program's start, unregistered at its end.
#pragma once

void RegisterVkcCardFrames();
void UnregisterVkcCardFrames();
