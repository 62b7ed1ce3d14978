// The program's own views in the application item tree: the framework's reference lists over the
// server's providers and the start page. Each data module declares its items and attaches them
// to the session's framework; later subsystems add their modules beside this one.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/Classes.h"

class TgarCustomApplicationFramework;
class TgarApplicationFolder;
class TpulImageList;

class TbifDesktopModule : public TComponent {
public:
  TbifDesktopModule();
  ~TbifDesktopModule() override;
  TgarApplicationFolder* afInformation;
  TgarApplicationFolder* afReference;
  // Registers the view classes and puts the items into Framework's tree.
  void Attach(TgarCustomApplicationFramework* Framework);

private:
  class TgarCustomApplicationModule* FModule;
  std::unique_ptr<TpulImageList> FSmallImages, FLargeImages;
};

// A rule that hides one of the module's views (by its item name) from whoever it answers true for;
// the subsystem that serves the view sets it at its start-up and clears it (an empty rule) at its end.
void SetDesktopViewHiddenRule(const std::string& ViewName, std::function<bool()> Rule);
// Asked when the menus are built, beside the items' own hidden flags.
bool IsDesktopViewHiddenByRule(const std::string& ViewName);
// Whether a rule now answers otherwise than when the menus were last built (the menus are built
// before the session's deferred loads, which may tell who logged in).
bool DesktopViewHiddenRulesChanged();
