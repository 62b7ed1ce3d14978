// The merge-rows dialog of views that show their data in a framework grid: the keys come from the
// view's selection (the focused record stays, the other selected ones are its duplicates), and the
// kept record and the duplicates show in two read-only copies of the view's own grid view.
#pragma once

#include <vector>

#include "controls/grid/garDataGrid.h"
#include "framework/ui/garMergeRowsDlg.h"

class TgarMergeRowsGridDialog : public TgarMergeRowsDialog {
  Q_OBJECT
public:
  explicit TgarMergeRowsGridDialog(QWidget* Owner = nullptr);
  TgarDataGrid* dgDest;
  TgarDataGridLevel* glDest;
  TgarDataGrid* dgMerge;
  TgarDataGridLevel* glMerge;

  // Source: a grid view of the framework (TgarGridDBTableView).
  bool PrepareMerge(QObject* Source, Variant& DestKey, std::vector<Variant>& Keys) override;
  void GetKeyFieldNames(QObject* Source, std::string& Names) override;
  void GetRefreshTag(QObject* Source, std::string& Tag) override;
  // The view of the kept record.
  QObject* GetSource() override;
  void GetDestKey(Variant& Key) override { Key = FDestKey; }
  // The duplicates' view is MergeView(); no value stands for it.
  Variant GetMergeResult() override { return Variant::Null(); }
  TgarGridDBTableView* MergeView() const { return glMerge->View(); }
  void GetMergeKeys(std::vector<Variant>& Keys) override { Keys = FMergeKeys; }
  void Setup(QObject* Source, const Variant& DestKey, const std::vector<Variant>& Keys) override;

private:
  Variant FDestKey;
  std::vector<Variant> FMergeKeys;
};

// The class registry's entry of the dialog (views name it by class).
void RegisterMergeRowsGridDialog();
void UnregisterMergeRowsGridDialog();
