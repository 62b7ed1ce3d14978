// The desktop library's start-up and shutdown: registers its view classes and welcome view.
#pragma once

void InitializeDesktop();
void FinalizeDesktop();
