// The tourism tree select dialog (a record whose "RealInactive" is set, itself or through a group
// above it, is not offered; a stored one stays in multi-select mode) and the partner group dialog
// on it: "Выбор групп партнеров", the groups of the common lookup as a tree; the operator's own
// (internal) groups are the system's to give and show no check box.
#pragma once

#include <memory>
#include <string>

#include "framework/select/garSelectTreeDlg.h"

class TpulClientDataSet;
class TgarCustomDataFrame;

class TvkcSelectTreeDialog : public TgarSelectTreeDialog {
  Q_OBJECT
public:
  explicit TvkcSelectTreeDialog(QWidget* Owner = nullptr);
  void GetFlagFieldName(TDC* Controller, std::string& Name) override;
  // The field whose true value marks a record no longer in use.
  virtual std::string GetInactiveFieldName() const { return "RealInactive"; }
};

class TvkcPartnerGroupSelectDialog : public TvkcSelectTreeDialog {
  Q_OBJECT
public:
  explicit TvkcPartnerGroupSelectDialog(QWidget* Owner = nullptr);
  ~TvkcPartnerGroupSelectDialog() override;
  // With the parameter "HideInternalGroups" true the internal groups are not listed.
  void ApplyParams() override;
  void DoFilterRecord(TDC* Controller, int Record, bool& Accept) override;
  // An internal group is not the user's to give: it shows no check box and a click leaves it.
  bool CanClickMark(TDC* Controller, int Record) override;
  TpulClientDataSet& List() { return *FList; }

private:
  std::unique_ptr<TpulClientDataSet> FList;
  std::unique_ptr<class TDataSource> FSource;
  bool FHideInternal = false;
};

// The partner groups of a partner's group rows (the store frame, key field "GroupId") chosen in
// the partner group dialog; true on OK.
bool SelectPartnerGroupsInto(TgarCustomDataFrame* Store);
