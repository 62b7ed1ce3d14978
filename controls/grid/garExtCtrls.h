// Three more editor families on the pattern of the framework's editors (editor, properties class,
// repository item): a colour combo box, a check combo box (several keys chosen by check marks: sales
// channels, hotel categories, order statuses) and a track bar.
#pragma once

#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/grid/garCtrls.h"
#include "controls/grid/garDropDownEdit.h"

class QColor;
class QListWidget;
class QListWidgetItem;
class QSlider;

// ---- colour combo box ---------------------------------------------------------------------------------------

// Colours are held as the platform's colour numbers: red in the low byte, then green, then blue.
int32_t ColorValueOf(const QColor& Color);
QColor QColorOfValue(int32_t Value);

struct TgarColorComboBoxItem {
  int32_t Color = 0;
  std::string Description;
};

class TgarColorComboBox;

class TgarColorComboBoxProperties : public TgarCustomDropDownEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarColorComboBoxProperties, TgarColorComboBox,
                      "ColorComboBox|Represents an editor with a drop-down list of colors")
public:
  // Starts with the sixteen standard colours; nothing is typed.
  explicit TgarColorComboBoxProperties(QObject* Owner = nullptr);
  void Assign(const TgarEditProperties& Source) override;
  std::vector<TgarColorComboBoxItem>& Items() { return FItems; }
  const std::vector<TgarColorComboBoxItem>& Items() const { return FItems; }
  int IndexOf(const Variant& Value) const;
  // The item's description; a colour not in the list as "$00BBGGRR"; Null as the default
  // description.
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;
  // The text of no colour (none by default).
  const std::string& DefaultDescription() const { return FDefaultDescription; }
  void SetDefaultDescription(const std::string& V) { FDefaultDescription = V; }

private:
  std::vector<TgarColorComboBoxItem> FItems;
  std::string FDefaultDescription;
};

class TgarColorComboBox : public TgarCustomDropDownEdit {
  Q_OBJECT
public:
  explicit TgarColorComboBox(QWidget* Parent = nullptr);
  TgarColorComboBoxProperties* GetProperties() const { return static_cast<TgarColorComboBoxProperties*>(Properties()); }
  QListWidget* List() const { return FList; }

protected:
  QWidget* PopupControl() override;
  void PopupOpening() override;
  void PopupClosing(bool Accept) override;
  QSize PopupSize() override;
  void DisplayValue() override;
  Variant ValueOfText(const std::string& Text) const override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  QPointer<QListWidget> FList;
  class QAction* FSwatch;
};

// ---- check combo box ------------------------------------------------------------------------------------------

struct TgarCheckComboBoxItem {
  std::string Description;  // in the list
  int32_t Tag = 0;
  bool Enabled = true;
  // In the edit field, where given (a code beside the list's code and name); else the description.
  std::string ShortDescription = {};
  const std::string& FieldText() const { return ShortDescription.empty() ? Description : ShortDescription; }
};
using TgarCheckStates = std::vector<bool>;

class TgarCheckComboBox;

class TgarCheckComboBoxProperties : public TgarCustomDropDownEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarCheckComboBoxProperties, TgarCheckComboBox,
                      "CheckComboBox|Represents an editor with a drop-down list of check boxes")
public:
  explicit TgarCheckComboBoxProperties(QObject* Owner = nullptr);
  void Assign(const TgarEditProperties& Source) override;
  std::vector<TgarCheckComboBoxItem>& Items() { return FItems; }
  const std::vector<TgarCheckComboBoxItem>& Items() const { return FItems; }
  // Between the descriptions of the checked items in the text.
  const std::string& Delimiter() const { return FDelimiter; }
  void SetDelimiter(const std::string& V) { FDelimiter = V; }
  // The text when no item is checked.
  const std::string& EmptySelectionText() const { return FEmptySelectionText; }
  void SetEmptySelectionText(const std::string& V) { FEmptySelectionText = V; }

  // The value and the marks of the items: the handlers when given, else an integer whose bit I
  // is the mark of item I (Null: nothing checked).
  TgarCheckStates ValueToStates(const Variant& Value) const;
  Variant StatesToValue(const TgarCheckStates& States) const;
  // The descriptions of the checked items, or the empty-selection text.
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;

  std::function<void(QObject* Sender, const Variant& Value, TgarCheckStates& States)> OnEditValueToStates;
  std::function<void(QObject* Sender, const TgarCheckStates& States, Variant& Value)> OnStatesToEditValue;
  // A click on an item's mark; clearing AllowToggle leaves the item as it was.
  std::function<void(QObject* Sender, int ItemIndex, bool& AllowToggle)> OnClickCheck;
  // Asked for each item when the drop-down opens; setting Accept to false leaves it out.
  std::function<void(TgarCheckComboBox* Sender, const TgarCheckComboBoxItem& Item, bool& Accept)> OnDropDownFilter;
  // Called on the receiving properties once they took these over (an editor taking a repository
  // item's): a list made in one language may be made again in the receiver's.
  std::function<void(TgarCheckComboBoxProperties& Target)> OnAssign;

private:
  std::vector<TgarCheckComboBoxItem> FItems;
  std::string FDelimiter = ";";
  std::string FEmptySelectionText;
};

// Orders the items by their descriptions, without regard to case.
void SortCheckComboBoxItems(std::vector<TgarCheckComboBoxItem>& Items);

class TgarCheckComboBox : public TgarCustomDropDownEdit, public IgarListRefreshNotify {
  Q_OBJECT
public:
  explicit TgarCheckComboBox(QWidget* Parent = nullptr);
  TgarCheckComboBoxProperties* GetProperties() const { return static_cast<TgarCheckComboBoxProperties*>(Properties()); }
  QListWidget* List() const { return FList; }
  // Ticks or clears the mark of the open list's row as a click does (the click handler may refuse).
  void ClickRow(int Row);
  // While the drop-down is open: the marks of the full list's items, and a mark set from a click
  // handler (rules such as "the all item clears the others"); the list's row follows.
  const TgarCheckStates& States() const { return FStates; }
  // The items the marks belong to (the drop-down filter may show fewer).
  const std::vector<TgarCheckComboBoxItem>& FullItems() const { return FFiltered ? FFullItems : GetProperties()->Items(); }
  void SetItemState(int ItemIndex, bool Checked);
  // The drop-down is open: the items are filtered again.
  void ListRefreshed() override;

protected:
  QWidget* PopupControl() override;
  void PopupOpening() override;
  void PopupClosed() override;
  QSize PopupSize() override;
  Variant ValueOfText(const std::string& Text) const override { (void)Text; return EditValue(); }
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void ApplyDropDownFilter();
  void FillList();
  void RowChanged(QListWidgetItem* Item);
  QPointer<QListWidget> FList;
  // While the drop-down is open: the full list, the marks of its items, the full index of each row.
  std::vector<TgarCheckComboBoxItem> FFullItems;
  // What the filter left in the properties while the window is open.
  std::vector<TgarCheckComboBoxItem> FShownItems;
  TgarCheckStates FStates;
  std::vector<int> FRows;
  bool FFiltered = false, FChanged = false, FDiscard = false, FFilling = false;
};

// ---- track bar ---------------------------------------------------------------------------------------------------

class TgarTrackBarProperties : public TgarEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarTrackBarProperties, TgarTrackBar, "TrackBar|Represents a track bar")
public:
  using TgarEditProperties::TgarEditProperties;
  void Assign(const TgarEditProperties& Source) override;
  TgarEditingStyle EditingStyle() const override { return esNoEdit; }
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  void SetMin(int V);
  void SetMax(int V);
  // The distance between tick marks (0: none).
  int Frequency() const { return FFrequency; }
  void SetFrequency(int V);
  Qt::Orientation Orientation() const { return FOrientation; }
  void SetOrientation(Qt::Orientation V);
  // A value as a position between Min and Max (Null: Min).
  int PositionOf(const Variant& Value) const;
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;

private:
  int FMin = 0, FMax = 10, FFrequency = 1;
  Qt::Orientation FOrientation = Qt::Horizontal;
};

class TgarTrackBar : public TgarCustomEdit {
  Q_OBJECT
public:
  explicit TgarTrackBar(QWidget* Parent = nullptr);
  TgarTrackBarProperties* GetProperties() const { return static_cast<TgarTrackBarProperties*>(Properties()); }
  QSlider* Slider() const { return FSlider; }

protected:
  void DisplayValue() override;
  Variant InputValue() override;
  void PropertiesChanged() override;

private:
  QSlider* FSlider;
};

GAR_REPOSITORY_ITEM(TgarEditRepositoryColorComboBox, TgarColorComboBoxProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryCheckComboBox, TgarCheckComboBoxProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryTrackBar, TgarTrackBarProperties)

// Registers the three repository item classes and properties classes (start-up) and removes them
// (exit).
void InitializeExtControls();
void FinalizeExtControls();
