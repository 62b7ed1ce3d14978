// voyadesk: the agency desktop client.
#include "pulMainThread.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InitMainThread();
  QMainWindow desktop;
  desktop.setObjectName("bifDesktopForm");
  desktop.setWindowTitle(QStringLiteral("VoyaDesk"));
  desktop.resize(1024, 700);
  desktop.show();
  return app.exec();
}
