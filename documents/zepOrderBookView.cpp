/*
 * Puts the agent's order book list in the class registry under its class name and takes it out
 * again.
 */
#include "documents/zepOrderBookView.h"

#include "framework/desktop/bifExctvFrame.h"
#include "runtime/pulClassRegistry.h"

void RegisterAgencyOrderBookView() {
  RegisterClass<TzepOrderBookViewFrame, QWidget, QWidget>("TzepOrderBookViewFrame");
  NoteViewClassKind("TzepOrderBookViewFrame", true, true);
}

void UnregisterAgencyOrderBookView() { UnregisterClassFactory("TzepOrderBookViewFrame"); }
