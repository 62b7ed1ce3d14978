// Start-up and exit of the framework's visual library: the edit form classes document opening
// creates, and the print images.
#pragma once

void InitializeFrameworkUI();
void FinalizeFrameworkUI();
