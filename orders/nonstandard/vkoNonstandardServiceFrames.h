// The non-standard service sub-frames by class name, for the documents that open them.
#pragma once

void RegisterNonstandardServiceFrames();
void UnregisterNonstandardServiceFrames();
