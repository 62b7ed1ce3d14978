// voyadesk-startup: hands a running voyadesk (started with -automation) its log-in values over
// the session bus. The values come on standard input, one a line: user alias, password,
// connection GUID, language, profile GUID (missing lines are empty), so that no password shows
// in the list of processes. Waits up to 10 s for the program to answer; exit code 0 when the
// start-up request was taken.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  QCoreApplication App(argc, argv);
  QString Values[5];
  std::string Line;
  for (QString& V : Values) {
    if (!std::getline(std::cin, Line)) break;
    V = QString::fromStdString(Line);
  }
  QDBusInterface Program("org.voyadesk.bifApplication", "/bifApplication", "org.voyadesk.IbifApplication",
                         QDBusConnection::sessionBus());
  bool Ready = false;
  for (int i = 0; i < 100 && !Ready; ++i) {
    const QDBusReply<bool> R = Program.call("Ready");
    Ready = R.isValid() && R.value();
    if (!Ready) QThread::msleep(100);
  }
  if (!Ready) {
    std::fprintf(stderr, "voyadesk-startup: the program does not answer on the session bus\n");
    return 1;
  }
  const QDBusMessage Answer = Program.call("Startup", Values[0], Values[1], Values[2], Values[3], Values[4]);
  if (Answer.type() == QDBusMessage::ErrorMessage) {
    std::fprintf(stderr, "voyadesk-startup: %s\n", Answer.errorMessage().toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
