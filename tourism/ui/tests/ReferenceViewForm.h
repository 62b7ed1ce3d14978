// A reference list as the desktop opens it, for the tourism screen tests: the views module,
// the registered frame made by its class name, sized, created and opened over the test server.
#pragma once

#include <QApplication>
#include <QWidget>

#include <memory>

#include "runtime/pulClassRegistry.h"
#include "tourism/ui/vkcReferenceViews.h"

struct TOpenedView {
  TvkcReferenceViewsModule Module;  // made first, gone last: the frame reads its lookups
  std::unique_ptr<QWidget> Widget;
  TvkcReferenceViewFrame* View;  // nullptr: the class is not a reference list
  explicit TOpenedView(const char* ClassName, int Width = 0, int Height = 0, bool Shown = false)
      : Widget(CreateRegisteredClass<QWidget, QWidget>(ClassName, nullptr)),
        View(dynamic_cast<TvkcReferenceViewFrame*>(Widget.get())) {
    if (!View) return;
    if (Width > 0) View->resize(Width, Height);
    View->DoCreate();
    View->DoOpen();
    if (Shown) {
      View->show();
      QApplication::processEvents();
    }
  }
};
