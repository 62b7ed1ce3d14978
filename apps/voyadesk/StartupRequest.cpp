// voyadesk-startup: hands a running voyadesk (started with -automation) its log-in values over
// the session bus. The values come on standard input, one a line: user alias, password,
// connection GUID, language, profile GUID (missing lines are empty), so that no password shows
// in the list of processes. Waits up to a minute for the program to answer (a loaded machine
// starts it slowly); exit code 0 when the start-up request was taken.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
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
  // Plain method calls: an interface object made before the program is on the bus would stay
  // invalid.
  QDBusConnection Bus = QDBusConnection::sessionBus();
  auto Call = [&Bus](const char* Method, const QVariantList& Args = {}) {
    QDBusMessage M = QDBusMessage::createMethodCall("org.voyadesk.bifApplication", "/bifApplication",
                                                    "org.voyadesk.IbifApplication", Method);
    M.setArguments(Args);
    return Bus.call(M);
  };
  bool Ready = false;
  QElapsedTimer Waited;
  Waited.start();
  while (!Ready && Waited.elapsed() < 60000) {
    const QDBusMessage R = Call("Ready");
    Ready = R.type() == QDBusMessage::ReplyMessage && !R.arguments().isEmpty() && R.arguments().first().toBool();
    if (!Ready) QThread::msleep(100);
  }
  if (!Ready) {
    std::fprintf(stderr, "voyadesk-startup: the program does not answer on the session bus\n");
    return 1;
  }
  const QDBusMessage Answer = Call("Startup", {Values[0], Values[1], Values[2], Values[3], Values[4]});
  if (Answer.type() == QDBusMessage::ErrorMessage) {
    std::fprintf(stderr, "voyadesk-startup: %s\n", Answer.errorMessage().toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
