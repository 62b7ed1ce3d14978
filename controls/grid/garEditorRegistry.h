// The editor library's registries: the list of edit properties classes (each under its
// description, as designers and streaming name them) and the repository item classes, created
// by name through the program's class registry.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/grid/garEditProperties.h"
#include "runtime/pulClassRegistry.h"

struct TgarRegisteredProperties {
  std::string ClassName;
  std::string Description;  // "Velmar " and the editor's description
  std::function<TgarEditProperties*()> Create;
};

void RegisterEditProperties(const std::string& ClassName, const std::string& Description,
                            std::function<TgarEditProperties*()> Create);
void UnregisterEditProperties(const std::string& ClassName);
const std::vector<TgarRegisteredProperties>& RegisteredEditProperties();

template <class P>
void RegisterEditPropertiesClass(const std::string& ClassName) {
  P Probe;
  RegisterEditProperties(ClassName, "Velmar " + Probe.Description(), [] { return new P(nullptr); });
}

template <class I>
void RegisterEditRepositoryItemClass(const std::string& ClassName) {
  RegisterClass<I, TgarEditRepositoryItem, QObject>(ClassName);
}

// A repository item of a registered class, owned by Owner; nullptr when the name is unknown.
TgarEditRepositoryItem* CreateEditRepositoryItem(const std::string& ClassName, QObject* Owner);

// The framework controls' own classes (the sixteen editors).
void RegisterEditorClasses();
void UnregisterEditorClasses();
