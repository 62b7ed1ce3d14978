// The page views' browser engine (Qt WebEngine) lives in a module of its own, libvoyaweb.so beside
// the program, loaded when the first page view needs it: the program's start does not wait for the
// engine's libraries, and a run that shows no page never loads them. The module and the program
// meet only through this interface and Qt's own types.
#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

// What the engine tells the browser control.
struct TbifWebEngineEvents {
  std::function<bool(const QUrl& Url)> BeforeNavigate;  // False cancels the navigation.
  std::function<void()> LoadStarted;
  std::function<void(bool Ok)> LoadFinished;
  std::function<void(int Command, bool Enabled)> CommandStateChange;  // 1 forward, 2 back
};

// One page of the engine; its widget belongs to the parent it was made in.
class IbifWebEngineView {
public:
  virtual QWidget* Widget() = 0;
  virtual void Load(const QUrl& Url) = 0;
  virtual QUrl Url() const = 0;
  virtual void Back() = 0;
  virtual void Forward() = 0;
  virtual void Reload() = 0;
  virtual void RunJavaScript(const QString& Script, std::function<void(const QVariant& Result)> Done) = 0;

protected:
  ~IbifWebEngineView() = default;
};

// The module's entry, by this name.
using TbifCreateWebEngineView = IbifWebEngineView* (*)(QWidget* Parent, const TbifWebEngineEvents& Events);
inline constexpr const char* CreateWebEngineViewEntry = "bifCreateWebEngineView";

// The module's entry, loaded on the first call (beside the program, else the build tree's copy);
// raises EpulError when the module cannot be loaded.
TbifCreateWebEngineView WebEngineModule();
