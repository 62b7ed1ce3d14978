// The modal "О программе" window: the program's title, version and rights, the installed
// add-ons, the system's version, the registered owner and organisation, and memory figures.
#pragma once

#include "controls/pulComCtrls.h"
#include "controls/pulControls.h"
#include "controls/pulForms.h"
#include "runtime/pulVerInfo.h"

class TpulAboutDialog : public TpulForm {
  Q_OBJECT
public:
  explicit TpulAboutDialog(QWidget* Owner = nullptr);
  TpulGradientBox* gbLeft;
  TpulImageBox* ibLogo;
  TpulLabel *lAbout, *lTitle, *lVersion, *lRights, *lLicense, *lUserName, *lFirmName, *lTotalMemory, *lUsageMemory,
      *lProcessMemory, *lWindows;
  TpulBevel *bLine, *bMemory;
  TpulListView* lvAddons;
  TpulButton* bOK;
  // Fills the labels and the add-on list (none: the list is hidden and the box shorter).
  void Fill(const TpulApplicationVersionInfo& Info, const TpulApplicationVersionInfos* AddOns);
};

// Shows the box modally unless an about box is already the active form.
void ShowAboutDialog(const TpulApplicationVersionInfo& Info, const TpulApplicationVersionInfos* AddOns);

// Memory figures in bytes (total and available physical memory and swap; the process's
// resident and virtual size); 0 where the system tells nothing.
struct TpulMemoryFigures {
  uint64_t TotalPhys = 0, AvailPhys = 0, TotalPageFile = 0, AvailPageFile = 0, WorkingSet = 0, PageFileUsage = 0;
};
TpulMemoryFigures ReadMemoryFigures();
