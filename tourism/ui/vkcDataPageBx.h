// The buttons "Добавить", "Сохранить" and "Удалить" of an editor that shows the records of one
// detail data frame as the tabs of a tab bar (a hotel set's options, a contract's quotas): a record
// is added and removed with its tab, the selected tab shows its record, a tab whose record cannot
// be saved is not left, and without records the tab bar is hidden (a label stands behind it).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/pulForms.h"

class QLabel;
class QTabBar;
class QToolButton;
class TpulAction;
class TpulActionList;
class TpulCustomDataFrame;

class TvkcDataPageBox : public TpulFrame {
  Q_OBJECT
public:
  explicit TvkcDataPageBox(QWidget* Owner = nullptr);
  ~TvkcDataPageBox() override;

  TpulActionList* alPageBox;
  TpulAction *actAdd, *actSave, *actDelete;
  QToolButton *bAdd, *bSave, *bDelete;

  // Takes the tab bar's changes over (the host's own handlers are OnTabChange and OnTabChanging,
  // called after the box's); a label is laid behind the tab bar, and the box goes onto the tab
  // bar's parent where it stood. With Follow the box moves onto the bar while it shows and back to
  // its parent while it is hidden. The second text is kept for the hosts that pass one.
  void Bind(TpulCustomDataFrame* DataFrame, const std::string& KeyFieldName, QTabBar* TabControl, QLabel* Label,
            const std::string& CaptionFormat, const std::string& SecondText, bool Follow);
  void SetTabsHidden(bool Hidden);
  // Hidden exactly when the data frame has no records.
  void UpdateTabsVisibility();

  void actAddExecute();
  void actSaveExecute();
  bool actSaveUpdate();
  void actDeleteExecute();
  bool actDeleteUpdate();
  // The selected tab's record becomes the frame's current one (while the frame browses).
  void tcPageChange(int Index);
  // Leaving the tab of a record being edited saves it first; a failed save keeps the tab (it raises).
  bool tcPageChanging(int LeavingIndex);

  std::function<void(QTabBar* Sender)> OnTabChange;
  std::function<void(QTabBar* Sender, bool& AllowChange)> OnTabChanging;

  TpulCustomDataFrame* DataFrame() const { return FDataFrame; }
  QTabBar* TabControl() const { return FTabControl; }
  const std::string& SecondText() const { return FSecondText; }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void CurrentTabChanged(int Index);
  int32_t CurrentKey() const;
  void MoveOnto(QWidget* Target);
  TpulCustomDataFrame* FDataFrame = nullptr;
  std::string FKeyFieldName, FCaptionFormat, FSecondText;
  QTabBar* FTabControl = nullptr;
  QLabel* FLabel = nullptr;
  bool FFollow = false;
  // The object of the tab shown before a change (the tab a refused change goes back to).
  int32_t FShownObject = -1;
  bool FReverting = false;
};
