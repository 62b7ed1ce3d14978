// The peer of the start benchmark: a program with nothing but QApplication and a main window. It writes
// a line once the window is shown, then ends.
#include <QApplication>
#include <QMainWindow>
#include <QWindow>

#include <string_view>

#include <unistd.h>

int main(int argc, char** argv) {
  // "--main": ends as main begins (the start benchmark's part before main).
  if (argc == 2 && std::string_view(argv[1]) == "--main") {
    (void)!write(1, "\n", 1);
    return 0;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  QMainWindow W;
  W.resize(1016, 642);
  W.show();
  while (!W.windowHandle() || !W.windowHandle()->isExposed()) QApplication::processEvents();
  QApplication::processEvents();
  (void)!write(1, "\n", 1);
  return 0;
}
