// The base of the dialog that merges rows of a reference book into one: the destination row
// stays, the others are merged into it by the program's merge routine, and every open list of
// that data hears of it through the auto-refresh bus.
#pragma once

#include <vector>

#include "framework/ui/garAppDlg.h"

class TgarMergeRowsDialog : public TgarApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TgarMergeRowsDialog(QWidget* Owner = nullptr);
  TpulImageBox* ibArrow;
  QLabel* iWarning;
  TpulLabel* lText;
  TpulLabel* lDest;
  TpulLabel* lMerge;
  TpulAction* aDialog;

  // Class-level in spirit: decides from the source whether to go on and what to merge.
  virtual bool PrepareMerge(QObject* Source, Variant& DestKey, std::vector<Variant>& Keys) = 0;
  virtual void GetKeyFieldNames(QObject* Source, std::string& Names) = 0;
  virtual void GetRefreshTag(QObject* Source, std::string& Tag) = 0;
  virtual QObject* GetSource() = 0;
  virtual void GetDestKey(Variant& Key) = 0;
  virtual Variant GetMergeResult() = 0;
  virtual void GetMergeKeys(std::vector<Variant>& Keys) = 0;
  virtual void Setup(QObject* Source, const Variant& DestKey, const std::vector<Variant>& Keys) = 0;

protected:
  bool CloseQuery() override;
  void resizeEvent(QResizeEvent* e) override;
};

// The routine that performs a merge (refresh tag, destination key, merged keys as an array).
using TgarMergeRoutine = std::function<void(const std::string& Tag, const Variant& DestKey, const Variant& Keys)>;
TgarMergeRoutine& MergeRowsRoutine();
