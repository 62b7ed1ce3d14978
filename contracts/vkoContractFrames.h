// The contract frames registered by class name, so that documents and other modules open them
// without knowing their classes.
#pragma once

void RegisterVkoContractFrames();
void UnregisterVkoContractFrames();
