/*
 * Receives start-up requests over the session bus and feeds them one at a time to a callback on
 * the thread that runs the loop. A Startup call only queues its parameters and wakes the waiting
 * event loop; RunAutomationLoop then takes the request out and runs it. The queue and the running
 * flag together decide whether another Startup is refused, while the set of noted callers helps
 * decide when the loop may end.
 */
#include "framework/desktop/bifAutomation.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QPointer>

#include "connection/bifConnectionContext.h"
#include "framework/desktop/bifScreenItems.h"
#include "controls/pulApplication.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"

namespace {
// An empty text means "not given" and becomes GUID_NULL without being parsed; other text goes to
// TextToGUID, whose exception Startup turns into an InvalidArgs reply.
TGUID GuidOrNull(const std::string& Text) { return Text.empty() ? GUID_NULL : TextToGUID(Text); }
}  // namespace

TbifStartupParams MakeStartupParams(const std::u16string& UserAlias, const std::u16string& Password,
                                    const std::string& ConnectionGUID, const std::string& Language,
                                    const std::string& ProfileGUID) {
  TbifStartupParams P;
  P.UserAlias = UserAlias;
  P.Password = Password;
  P.ConnectionGUID = GuidOrNull(ConnectionGUID);
  // Keeps at most three characters: "english" becomes "eng", and an empty text stays empty.
  P.Language = Language.substr(0, 3);
  P.ProfileGUID = GuidOrNull(ProfileGUID);
  return P;
}

// Returns a reference, so the name can be replaced before the loop starts. It must then stay
// unchanged until the loop ends, because the name is read again to unregister it.
std::string& AutomationServiceName() {
  static std::string Name = "org.voyadesk.bifApplication";
  return Name;
}

const char* AutomationObjectPath() { return "/bifApplication"; }

TbifApplication::TbifApplication(QObject* Parent) : QObject(Parent) {
  FWatcher = new QDBusServiceWatcher(this);
  FWatcher->setConnection(QDBusConnection::sessionBus());
  FWatcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  // Losing a caller does not drop its queued request; the loop is only woken to check whether it
  // still has a reason to wait.
  connect(FWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& Name) {
    FClients.remove(Name);
    FWatcher->removeWatchedService(Name);
    if (OnClientGone) OnClientGone();
  });
}

void TbifApplication::NoteCaller() {
  if (!calledFromDBus()) return;
  const QString Name = message().service();
  // A caller is recorded once however often it calls, so one unregistration removes it completely.
  if (Name.isEmpty() || FClients.contains(Name)) return;
  FClients.insert(Name);
  FWatcher->addWatchedService(Name);
}

const char* TbifApplication::BusyText() { return "Программа уже запускает или ведет сеанс: новый запуск не принят"; }

void TbifApplication::Startup(const QString& UserAlias, const QString& Password, const QString& ConnectionGUID,
                              const QString& Language, const QString& ProfileGUID) {
  NoteCaller();
  if (Running()) {
    if (calledFromDBus()) sendErrorReply(QDBusError::Failed, QString::fromUtf8(BusyText()));
    return;
  }
  try {
    FRequests.push_back(MakeStartupParams(UserAlias.toStdU16String(), Password.toStdU16String(),
                                          ConnectionGUID.toStdString(), Language.toStdString(),
                                          ProfileGUID.toStdString()));
  } catch (const std::exception& E) {
    if (calledFromDBus()) sendErrorReply(QDBusError::InvalidArgs, QString::fromUtf8(E.what()));
    return;
  }
  // Called after the request is queued, so the woken loop finds it there.
  if (OnRequest) OnRequest();
}

void TbifApplication::SetConnectionContext(const QString& ConnectionContext, bool SetDefault) {
  NoteCaller();
  try {
    SetConnectionContextText(ConnectionContext.toStdString(), SetDefault);
  } catch (const std::exception& E) {
    if (calledFromDBus()) sendErrorReply(QDBusError::Failed, QString::fromUtf8(E.what()));
  }
}

bool TbifApplication::Ready() {
  NoteCaller();
  return true;
}

// Not noted as a caller: a look at the screen holds no start-up and keeps the program running for none.
QString TbifApplication::ScreenItems() { return QString::fromStdString(ScreenItemsText()); }

bool RunAutomationLoop(const std::function<void(const TbifStartupParams&)>& Run) {
  QDBusConnection Bus = QDBusConnection::sessionBus();
  TbifApplication Service;
  // The object is registered before the name, so a program that sees the name appear can already
  // reach the object.
  if (!Bus.isConnected() ||
      !Bus.registerObject(AutomationObjectPath(), &Service,
                          QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableProperties) ||
      !Bus.registerService(QString::fromStdString(AutomationServiceName())))
    return false;
  bool Quit = false;
  bool HadClient = false;
  QEventLoop Waiting;
  Service.OnRequest = [&] { Waiting.quit(); };
  Service.OnClientGone = [&] { Waiting.quit(); };
  // The end of the user's session marks the program terminated and stops every loop.
  while (!Quit) {
    if (Service.Requests().empty()) {
      // Checked only with an empty queue, so a request still runs after its sender has left. Until
      // a client has been counted, the loop keeps waiting.
      if (HadClient && Service.ClientCount() == 0) break;
      Waiting.exec();
      HadClient = HadClient || Service.ClientCount() > 0;
      Quit = ApplicationTerminated();
      continue;
    }
    // Copied because pop_front destroys the queued element. No events are handled before
    // SetRunning(true), so no Startup can slip in between.
    const TbifStartupParams Params = Service.Requests().front();
    Service.Requests().pop_front();
    Service.SetRunning(true);
    try {
      Run(Params);
    } catch (...) {
      // A failed run is done; the next request may still start.
    }
    Service.SetRunning(false);
    Quit = ApplicationTerminated();
  }
  Bus.unregisterService(QString::fromStdString(AutomationServiceName()));
  Bus.unregisterObject(AutomationObjectPath());
  return true;
}
