// The dialog that picks a node of the classic desktop's applications tree for a new shortcut (a
// dialog that the user may resize, as its tree can be long).
#pragma once

#include "controls/pulResizeableDialog.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TpulButton;

class TgarAddShortcutDialog : public TpulResizeableDialog {
  Q_OBJECT
public:
  // The dialog's tree is a copy of Source's nodes (images and items), its first node expanded.
  explicit TgarAddShortcutDialog(QTreeWidget* Source, QWidget* Owner = nullptr);
  QLabel* lApplications;
  QTreeWidget* tvApplications;
  TpulButton* bOK;
  TpulButton* bCancel;

protected:
  void resizeEvent(QResizeEvent* e) override;

private:
  void PlaceButtons();
};

// Runs the dialog over the desktop's Tree; the node of Tree whose item the user chose, nullptr
// on Cancel or when no node of Tree holds that item.
QTreeWidgetItem* ExecuteAddShortcutDialog(QTreeWidget* Tree);
