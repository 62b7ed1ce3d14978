// voyadesk: the agency desktop client.
#include "pulLocalDB.h"
#include "pulVisualLibrary.h"

#include <QApplication>
#include <QMainWindow>

namespace {
// Local database workers stop, and their shared caches go, before the program's objects do.
struct TLocalDatabasesScope {
  ~TLocalDatabasesScope() { FinalizeLocalDatabases(); }
};
}  // namespace

int main(int argc, char** argv) {
  TLocalDatabasesScope localDatabases;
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
