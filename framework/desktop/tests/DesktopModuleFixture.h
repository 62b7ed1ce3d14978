// The desktop tests' application module: a framework set as the application's, a module with a
// work folder, and the items the tests add to it.
#pragma once

#include <gtest/gtest.h>

#include "framework/garAppFramework.h"
#include "framework/ui/garWinAppFramework.h"

template <class T>
T* Item(TComponent* Owner, const std::string& Name, const std::string& Caption, TgarApplicationItem* Parent) {
  auto* I = new T(Owner);
  I->SetName(Name);
  I->SetCaption(Caption);
  I->SetObjectID("G");
  if (Parent) I->SetParentItem(Parent);
  return I;
}

struct TDesktopModule : ::testing::Test {
  TgarWinApplicationFramework Fw;
  TComponent Module;
  TgarWinApplicationModule* Root = nullptr;
  TgarApplicationFolder* Folder = nullptr;

  // The module "amTest" and its folder "afWork"; the test adds its items, then attaches them.
  void MakeModule() {
    Root = Item<TgarWinApplicationModule>(&Module, "amTest", "Модуль", nullptr);
    Folder = Item<TgarApplicationFolder>(&Module, "afWork", "Работа", Root);
  }
  void AttachModule() {
    Root->AttachToTree(&Fw, nullptr);
    SetApplicationFrameworkAccessor([this] { return &Fw; });
  }
  void TearDown() override { SetApplicationFrameworkAccessor(nullptr); }
};
