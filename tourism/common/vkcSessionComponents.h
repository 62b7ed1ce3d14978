// The session's permanent component of a data module class, for the modules' getters.
#pragma once

#include <string>

#include "session/garClientApplication.h"

// Raises "PermanentComponent класса '...' не найден" when no session is open or it has none.
template <class T>
T& SessionPermanentComponent() {
  TgarCustomClientApplication* App = GetClientApplication();
  TgarCustomClientSession* Session = App ? App->GetSession() : nullptr;
  if (!Session)
    throw EgarClientApplicationError(std::string("PermanentComponent класса '") + T::StaticClassName + "' не найден");
  return static_cast<T&>(Session->FindPermanentComponent(PermanentComponentClassOf<T>()));
}
