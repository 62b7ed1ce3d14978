// The program's own views in the application item tree: the framework's reference lists over the
// server's providers and the start page. Each data module declares its items and attaches them
// to the session's framework; later subsystems add their modules beside this one.
#pragma once

#include <memory>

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
