// The automation interface IbifApplication on the session bus: another program starts this one
// with log-in values (Startup), hands it connection contexts (SetConnectionContext) and asks
// whether it answers (Ready); its one property Running tells whether a start-up waits or runs.
// ScreenItems tells what the program shows and where (bifScreenItems.h), for a program that drives it.
// A start-up request runs on the main thread (RunAutomationLoop); another sent meanwhile is refused
// with an error rather than queued behind a session that may last all day.
#pragma once

#include <QDBusContext>
#include <QObject>
#include <QSet>

#include <deque>
#include <functional>
#include <string>

#include "runtime/Variant.h"

// What a start-up request carries to the main thread.
struct TbifStartupParams {
  std::u16string UserAlias;
  std::u16string Password;
  TGUID ConnectionGUID{};
  std::string Language;  // a three-letter code (empty: the default language)
  TGUID ProfileGUID{};
};

// Builds the request of a Startup call; raises for a malformed GUID.
TbifStartupParams MakeStartupParams(const std::u16string& UserAlias, const std::u16string& Password,
                                    const std::string& ConnectionGUID, const std::string& Language,
                                    const std::string& ProfileGUID);

class TbifApplication : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.voyadesk.IbifApplication")
  // True while a start-up request waits or runs (the program then refuses another).
  Q_PROPERTY(bool Running READ Running SCRIPTABLE true)
public:
  explicit TbifApplication(QObject* Parent = nullptr);
  // The requests not yet run, first first.
  std::deque<TbifStartupParams>& Requests() { return FRequests; }
  // Callers that still hold the service (their bus connection is open).
  int ClientCount() const { return FClients.size(); }
  bool Running() const { return FRunning || !FRequests.empty(); }
  void SetRunning(bool V) { FRunning = V; }
  // The refusal of a Startup while another start-up waits or runs.
  static const char* BusyText();
  std::function<void()> OnRequest;
  std::function<void()> OnClientGone;

public slots:
  Q_SCRIPTABLE void Startup(const QString& UserAlias, const QString& Password, const QString& ConnectionGUID,
                            const QString& Language, const QString& ProfileGUID);
  Q_SCRIPTABLE void SetConnectionContext(const QString& ConnectionContext, bool SetDefault);
  Q_SCRIPTABLE bool Ready();
  Q_SCRIPTABLE QString ScreenItems();

private:
  void NoteCaller();
  std::deque<TbifStartupParams> FRequests;
  bool FRunning = false;
  QSet<QString> FClients;
  class QDBusServiceWatcher* FWatcher;
};

// The service's bus name and object path ("org.voyadesk.bifApplication", "/bifApplication").
std::string& AutomationServiceName();
const char* AutomationObjectPath();

// Registers the service and runs the start-up requests in order, each through Run; returns when
// the program is told to quit, or after a run when no request waits and no caller is left.
// False when the service could not be registered.
bool RunAutomationLoop(const std::function<void(const TbifStartupParams&)>& Run);
