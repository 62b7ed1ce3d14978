// voyadesk: the agency desktop client.
#include "pulVisualLibrary.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VoyaDesk"));
  TpulVisualLibraryScope library; // the main loop serves synchronised and postponed calls
  QMainWindow desktop;
  desktop.setObjectName("bifDesktopForm");
  desktop.setWindowTitle(QStringLiteral("VoyaDesk"));
  desktop.resize(1024, 700);
  desktop.show();
  return app.exec();
}
