// Grid layouts in the user profile: a view's arrangement (column order, widths, visibility,
// grouping, sorting, filters, summaries) is written into the profile section of the nearest
// profile parent under the view's profile key, restored when the frame loads its profile, and
// the layout the form defined is kept as the default.
#pragma once

#include <string>

#include "controls/garFrameInterfaces.h"

class TgarGridDBTableView;

// The layout of a view as text (the stream kept in the profile) and back. Restoring creates the
// columns the text names and the view lacks and keeps the view's other columns; an empty or
// unreadable text raises.
std::string SaveGridViewLayout(TgarGridDBTableView* View);
void RestoreGridViewLayout(TgarGridDBTableView* View, const std::string& Layout);

class TgarProfileChildGridViewHelper : public IgarProfileChild, public IgarProfileChildName {
public:
  explicit TgarProfileChildGridViewHelper(TgarGridDBTableView* View) : FView(View) {}
  // The nearest control from the grid upward that keeps a profile.
  IgarProfileParent* ProfileParent() const;
  // Profile name, then the frames between the grid and the profile parent, then the view's name.
  std::string ProfileKey() const;
  const std::string& ProfileName() const { return FProfileName; }
  const std::string& DefaultLayout() const { return FDefault; }

  bool CanSaveToProfile() override;
  void SaveToProfile(const TpulXMLNode& Node, bool Flag) override;
  bool CanLoadFromProfile() override { return CanSaveToProfile(); }
  void LoadFromProfile(const TpulXMLNode& Node) override;
  void SaveDefault() override;
  bool HasDefault() override;
  void RestoreDefault() override;
  void SetProfileName(const std::string& Name) override;

private:
  TgarProfileChildGridViewHelper* Pattern() const;
  bool Prevented() const;
  TgarGridDBTableView* FView;
  std::string FProfileName;
  std::string FDefault;
};
