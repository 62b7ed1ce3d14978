// A grid layout as the user profile keeps it: whatever the text holds, restoring it either applies
// a layout or raises the layout error and leaves the view as it was; an applied layout saves and
// restores again. The view shows a small dataset, so that sorting, grouping and filters run.
// links: grid Qt6::Widgets
#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridLayout.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMainThread.h"

namespace {
struct TWorld {
  std::unique_ptr<QApplication> App;
  TpulClientDataSet Data;
  TDataSource Source;
  TWorld() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int Argc = 1;
    static char Name[] = "fuzz_grid_layout";
    static char* Argv[] = {Name, nullptr};
    App = std::make_unique<QApplication>(Argc, Argv);
    SetApplicationExceptionHandler([](const void*, std::exception_ptr) {});
    Data.FieldDefs().Add("Id", ftInteger);
    Data.FieldDefs().Add("Name", ftString, 20);
    Data.FieldDefs().Add("Price", ftFloat);
    Data.CreateDataSet();
    const char* Names[] = {"Сочи", "Анталья", "Сочи"};
    for (int I = 0; I < 3; ++I) {
      Data.Append();
      Data.FieldByName("Id")->SetAsInteger(I + 1);
      Data.FieldByName("Name")->SetAsString(Names[I]);
      if (I != 1) Data.FieldByName("Price")->SetAsFloat(100.5 * I);
      Data.Post();
    }
    Source.SetDataSet(&Data);
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TWorld World;
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  TgarGridDBTableView View;
  for (const char* F : {"Id", "Name", "Price"}) View.AddColumn(F);
  View.DataController()->SetDataSource(&World.Source);
  const std::string Before = SaveGridViewLayout(&View);
  try {
    RestoreGridViewLayout(&View, Text);
  } catch (const Exception&) {
    // Refused: nothing of the view changed.
    if (SaveGridViewLayout(&View) != Before) __builtin_trap();
    return 0;
  }
  (void)View.DataController()->rowCount();
  const std::string After = SaveGridViewLayout(&View);
  RestoreGridViewLayout(&View, After);
  return 0;
}
