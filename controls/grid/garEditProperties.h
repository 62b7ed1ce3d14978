// The settings of the framework's editors, apart from the editors themselves: a properties object
// says how an editor of its kind shows and takes a value (buttons, read-only, maximum length,
// items of a list, formats). Every editor holds one of its own; an edit-repository item holds
// one that grid columns and forms share, and an editor bound to an item takes a copy of it.
#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class QWidget;
class TgarCustomEdit;
class TgarEditRepositoryItem;
#include "controls/pulImageList.h"

// How an editor takes input: free text, text or a list item, a list item only, nothing typed.
enum TgarEditingStyle : uint8_t { esEdit, esEditList, esFixedList, esNoEdit };

enum TgarEditButtonKind : uint8_t { bkDown, bkEllipsis, bkGlyph, bkText };

struct TgarEditButton {
  TgarEditButtonKind Kind = bkEllipsis;
  bool Visible = true;
  bool Enabled = true;
  // The button that Ctrl+Enter (the click key) presses.
  bool Default = false;
  std::string Caption;
  std::string Hint;
  QPixmap Glyph;
};

class TgarEditProperties : public QObject {
  Q_OBJECT
public:
  explicit TgarEditProperties(QObject* Owner = nullptr);

  // A new properties object of the same class with the same settings.
  virtual TgarEditProperties* CreateCopy(QObject* Owner) const = 0;
  // The class's editor (forms create their own; grids create in-place editors with it).
  virtual TgarCustomEdit* CreateEditor(QWidget* Parent) const = 0;
  // Copies the settings both classes have; events are copied too.
  virtual void Assign(const TgarEditProperties& Source);
  // The editor library's description of the editor ("Velmar " is put in front when registered).
  virtual std::string Description() const = 0;

  virtual TgarEditingStyle EditingStyle() const { return esEdit; }
  // The text shown for a value; Focused: the editor shows it while it has the focus.
  virtual std::string GetDisplayText(const Variant& Value, bool Focused = false) const;
  // Whether the class opens a drop-down window, and the index of its drop-down button (-1: none).
  virtual bool IsDropDown() const { return false; }
  // Lookup properties (a list of records of a dataset; the framework's delete clears their value).
  virtual bool IsLookup() const { return false; }
  virtual int DropDownButtonIndex() const { return -1; }

  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool V);
  bool ImmediatePost() const { return FImmediatePost; }
  void SetImmediatePost(bool V) { FImmediatePost = V; }
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int V);
  // Text clean-up of typed input: trailing blanks trimmed; control characters other than tab,
  // line feed and carriage return removed.
  bool AutoTrimEditingText() const { return FAutoTrim; }
  void SetAutoTrimEditingText(bool V) { FAutoTrim = V; }
  bool SuppressControlChars() const { return FSuppressControlChars; }
  void SetSuppressControlChars(bool V) { FSuppressControlChars = V; }
  // Applies the clean-up the settings ask for to a typed text.
  std::string CleanEditingText(const std::string& Text) const;
  Qt::Alignment Alignment() const { return FAlignment; }
  void SetAlignment(Qt::Alignment V);

  const std::vector<TgarEditButton>& Buttons() const { return FButtons; }
  std::vector<TgarEditButton>& ButtonsForUpdate() { return FButtons; }
  void SetButtons(const std::vector<TgarEditButton>& V);
  int AddButton(const TgarEditButton& Button);
  // Ctrl+Enter: the key that presses the default button.
  int ClickKey() const { return FClickKey; }
  void SetClickKey(int V) { FClickKey = V; }

  // The field these properties show values of (grid columns and in-place editors set it; the
  // data-aware routines find an editor's field through it).
  class TField* DefaultValuesField() const { return FDefaultValuesField; }
  void SetDefaultValuesField(class TField* V) { FDefaultValuesField = V; }

  // The item these properties belong to (nullptr for an editor's own properties).
  TgarEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }

  // Changes inside an update bracket tell the editors once, at the end.
  void BeginUpdate();
  void EndUpdate(bool Repaint = true);
  bool Updating() const { return FUpdateCount > 0; }
  void Changed();

  std::function<void(QObject* Sender, int ButtonIndex)> OnButtonClick;
  std::function<void(QObject* Sender)> OnChange, OnEditValueChanged;
  // Checks a value the user entered; setting Error refuses it with ErrorText.
  std::function<void(QObject* Sender, Variant& DisplayValue, std::string& ErrorText, bool& Error)> OnValidate;

signals:
  void PropertiesChanged();

private:
  friend class TgarEditRepositoryItem;
  bool FReadOnly = false, FImmediatePost = false, FAutoTrim = false, FSuppressControlChars = true;
  int FMaxLength = 0;
  int FClickKey;
  Qt::Alignment FAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  std::vector<TgarEditButton> FButtons;
  TgarEditRepositoryItem* FRepositoryItem = nullptr;
  class TField* FDefaultValuesField = nullptr;
  int FUpdateCount = 0;
  bool FChangedInUpdate = false;
};

// The common pattern of the property classes below: a copy of the same class, the editor class.
#define GAR_EDIT_PROPERTIES(Class, Editor, Desc)                                         \
public:                                                                                    \
  TgarEditProperties* CreateCopy(QObject* Owner) const override {                          \
    auto* P = new Class(Owner);                                                            \
    P->Assign(*this);                                                                      \
    return P;                                                                              \
  }                                                                                        \
  TgarCustomEdit* CreateEditor(QWidget* Parent) const override;                            \
  std::string Description() const override { return Desc; }

// The editor class of a properties class (in the .cpp that knows the editor).
#define GAR_EDITOR_OF(Props, Editor)                           \
  TgarCustomEdit* Props::CreateEditor(QWidget* Parent) const { \
    auto* E = new Editor(Parent);                              \
    E->Properties()->Assign(*this);                            \
    return E;                                                  \
  }

// ---- text editors ----------------------------------------------------------------------------

class TgarTextEditProperties : public TgarEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarTextEditProperties, TgarTextEdit, "TextEdit|Represents a single-line text editor")
public:
  using TgarEditProperties::TgarEditProperties;
  void Assign(const TgarEditProperties& Source) override;
  // The letter case typed text is turned to: 0 as typed, 1 upper, 2 lower.
  int CharCase() const { return FCharCase; }
  void SetCharCase(int V) { FCharCase = V; }
  bool Password() const { return FPassword; }
  void SetPassword(bool V) { FPassword = V; }

private:
  int FCharCase = 0;
  bool FPassword = false;
};

class TgarMaskEditProperties : public TgarTextEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarMaskEditProperties, TgarMaskEdit, "MaskEdit|Represents a text editor with an input mask")
public:
  using TgarTextEditProperties::TgarTextEditProperties;
  void Assign(const TgarEditProperties& Source) override;
  // Qt's input mask syntax; empty: no mask.
  const std::string& EditMask() const { return FEditMask; }
  void SetEditMask(const std::string& V);

private:
  std::string FEditMask;
};

class TgarMemoProperties : public TgarTextEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarMemoProperties, TgarMemo, "Memo|Represents a multi-line text editor")
public:
  using TgarTextEditProperties::TgarTextEditProperties;
  void Assign(const TgarEditProperties& Source) override;
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool V) { FWantReturns = V; }
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;

private:
  bool FWantReturns = true;
};

class TgarButtonEditProperties : public TgarTextEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarButtonEditProperties, TgarButtonEdit, "ButtonEdit|Represents a text editor with buttons")
public:
  explicit TgarButtonEditProperties(QObject* Owner = nullptr);
  void Assign(const TgarEditProperties& Source) override;
  // The text shown for a value when set (a user column's editor shows the user's name for the
  // GUID it holds); copying properties copies it.
  std::function<void(const Variant& Value, std::string& Text)> OnGetDisplayText;
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;
};

// Numbers typed and stepped: integers or floats between MinValue and MaxValue (both 0: no bounds).
class TgarSpinEditProperties : public TgarTextEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarSpinEditProperties, TgarSpinEdit, "SpinEdit|Represents a numeric editor with spin buttons")
public:
  explicit TgarSpinEditProperties(QObject* Owner = nullptr);
  void Assign(const TgarEditProperties& Source) override;
  bool FloatValues() const { return FFloat; }
  void SetFloatValues(bool V) { FFloat = V; }
  double MinValue() const { return FMin; }
  double MaxValue() const { return FMax; }
  void SetMinValue(double V) { FMin = V; }
  void SetMaxValue(double V) { FMax = V; }
  double Increment() const { return FIncrement; }
  void SetIncrement(double V) { FIncrement = V; }
  // The value limited to the bounds (a value that is not a number stays as it is).
  Variant Limited(const Variant& V) const;
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;

private:
  bool FFloat = false;
  double FMin = 0, FMax = 0, FIncrement = 1;
};

// Money: a fixed number of decimals shown with the display format of the program's settings.
class TgarCurrencyEditProperties : public TgarTextEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarCurrencyEditProperties, TgarCurrencyEdit, "CurrencyEdit|Represents an editor of currency values")
public:
  explicit TgarCurrencyEditProperties(QObject* Owner = nullptr);
  void Assign(const TgarEditProperties& Source) override;
  // Empty: the library's default currency format (see DefaultCurrencyDisplayFormat).
  const std::string& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const std::string& V) { FDisplayFormat = V; }
  int DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(int V) { FDecimalPlaces = V; }
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;

private:
  std::string FDisplayFormat;
  int FDecimalPlaces = 2;
};

// The library's default display format of currency values (the data-aware unit sets it).
std::string& DefaultCurrencyDisplayFormat();

class TgarCheckBoxProperties : public TgarEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarCheckBoxProperties, TgarCheckBox, "CheckBox|Represents a check box")
public:
  using TgarEditProperties::TgarEditProperties;
  void Assign(const TgarEditProperties& Source) override;
  TgarEditingStyle EditingStyle() const override { return esNoEdit; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& V) {
    FCaption = V;
    Changed();
  }
  // The values of the two states (True and False by default); AllowGrayed: Null is a third state.
  const Variant& ValueChecked() const { return FChecked; }
  const Variant& ValueUnchecked() const { return FUnchecked; }
  void SetValueChecked(const Variant& V) {
    FChecked = V;
    Changed();
  }
  void SetValueUnchecked(const Variant& V) {
    FUnchecked = V;
    Changed();
  }
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool V) {
    FAllowGrayed = V;
    Changed();
  }
  // 1 checked, 0 unchecked, -1 grayed (Null or another value).
  int StateOf(const Variant& Value) const;
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;

private:
  std::string FCaption;
  Variant FChecked{true}, FUnchecked{false};
  bool FAllowGrayed = false;
};

// The items of a radio group: a caption and the value it stands for.
struct TgarRadioItem {
  std::string Caption;
  Variant Value;
};

class TgarRadioGroupProperties : public TgarEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarRadioGroupProperties, TgarRadioGroup, "RadioGroup|Represents a group of radio buttons")
public:
  using TgarEditProperties::TgarEditProperties;
  void Assign(const TgarEditProperties& Source) override;
  TgarEditingStyle EditingStyle() const override { return esNoEdit; }
  std::vector<TgarRadioItem>& Items() { return FItems; }
  const std::vector<TgarRadioItem>& Items() const { return FItems; }
  int Columns() const { return FColumns; }
  void SetColumns(int V) {
    FColumns = V < 1 ? 1 : V;
    Changed();
  }
  int IndexOf(const Variant& Value) const;
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;

private:
  std::vector<TgarRadioItem> FItems;
  int FColumns = 1;
};

class TgarImageProperties : public TgarEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarImageProperties, TgarImage, "Image|Represents an image editor")
public:
  using TgarEditProperties::TgarEditProperties;
  void Assign(const TgarEditProperties& Source) override;
  TgarEditingStyle EditingStyle() const override { return esNoEdit; }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool V) { FStretch = V; }
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;

private:
  bool FStretch = true;
};

// ---- drop-down editors -------------------------------------------------------------------------

// Editors with a drop-down window: the button that opens it is the last one unless said otherwise.
class TgarCustomDropDownEditProperties : public TgarTextEditProperties {
  Q_OBJECT
public:
  explicit TgarCustomDropDownEditProperties(QObject* Owner = nullptr);
  void Assign(const TgarEditProperties& Source) override;
  bool IsDropDown() const override { return true; }
  int DropDownButtonIndex() const override;
  void SetDropDownButtonIndex(int V) { FDropDownButton = V; }
  // Typing opens the drop-down.
  bool ImmediateDropDown() const { return FImmediateDropDown; }
  void SetImmediateDropDown(bool V) { FImmediateDropDown = V; }
  int DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(int V) { FDropDownRows = V; }
  // 0: as wide as the editor.
  int DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int V) { FDropDownWidth = V; }
  bool DropDownSizeable() const { return FDropDownSizeable; }
  void SetDropDownSizeable(bool V) { FDropDownSizeable = V; }
  TgarEditingStyle EditingStyle() const override { return FStyle; }
  void SetEditingStyle(TgarEditingStyle V);

private:
  int FDropDownButton = -1;  // -1: the first button of kind bkDown
  bool FImmediateDropDown = true;
  int FDropDownRows = 8;
  int FDropDownWidth = 0;
  bool FDropDownSizeable = false;
  TgarEditingStyle FStyle = esEditList;
};

// A date (or date and time) as the platform's day number; the drop-down is a calendar.
class TgarDateEditProperties : public TgarCustomDropDownEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarDateEditProperties, TgarDateEdit, "DateEdit|Represents an editor with a drop-down calendar")
public:
  explicit TgarDateEditProperties(QObject* Owner = nullptr);
  void Assign(const TgarEditProperties& Source) override;
  bool ShowTime() const { return FShowTime; }
  void SetShowTime(bool V) { FShowTime = V; }
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;
  // The typed text as a value: Null for an empty text; raises for a text that is no date.
  Variant ParseText(const std::string& Text) const;

private:
  bool FShowTime = false;
};

class TgarTimeEditProperties : public TgarTextEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarTimeEditProperties, TgarTimeEdit, "TimeEdit|Represents a time editor")
public:
  using TgarTextEditProperties::TgarTextEditProperties;
  void Assign(const TgarEditProperties& Source) override;
  bool ShowSeconds() const { return FShowSeconds; }
  void SetShowSeconds(bool V) { FShowSeconds = V; }
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;
  Variant ParseText(const std::string& Text) const;

private:
  bool FShowSeconds = false;
};

// A text list to choose from (and, with the edit-list style, to type into).
class TgarComboBoxProperties : public TgarCustomDropDownEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarComboBoxProperties, TgarComboBox, "ComboBox|Represents an editor with a drop-down list")
public:
  using TgarCustomDropDownEditProperties::TgarCustomDropDownEditProperties;
  void Assign(const TgarEditProperties& Source) override;
  std::vector<std::string>& Items() { return FItems; }
  const std::vector<std::string>& Items() const { return FItems; }
  bool Sorted() const { return FSorted; }
  void SetSorted(bool V) { FSorted = V; }

private:
  std::vector<std::string> FItems;
  bool FSorted = false;
};

// The most recently used texts come first in the list.
class TgarMRUEditProperties : public TgarComboBoxProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarMRUEditProperties, TgarMRUEdit, "MRUEdit|Represents an editor that lists the texts used last")
public:
  using TgarComboBoxProperties::TgarComboBoxProperties;
  void Assign(const TgarEditProperties& Source) override;
  int MaxItemCount() const { return FMaxItemCount; }
  void SetMaxItemCount(int V) { FMaxItemCount = V; }
  // Puts Text at the top of the list (once), keeping at most MaxItemCount texts.
  void AddItem(const std::string& Text);

private:
  int FMaxItemCount = 20;
};

// Lists returned by reference (Items()) are changed in place; call Changed() afterwards so that
// the editors show the new list.

// An item of an image combo box: the value it stands for, its text and its image.
struct TgarImageComboBoxItem {
  Variant Value;
  std::string Description;
  int ImageIndex = -1;
};

class TgarImageComboBox;

class TgarImageComboBoxProperties : public TgarCustomDropDownEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarImageComboBoxProperties, TgarImageComboBox,
                      "ImageComboBox|Represents an editor with a drop-down list of images and texts")
public:
  explicit TgarImageComboBoxProperties(QObject* Owner = nullptr);
  void Assign(const TgarEditProperties& Source) override;
  std::vector<TgarImageComboBoxItem>& Items() { return FItems; }
  const std::vector<TgarImageComboBoxItem>& Items() const { return FItems; }
  TpulImageList* Images() const { return FImages; }
  void SetImages(TpulImageList* V) { FImages = V; }
  int IndexOf(const Variant& Value) const;
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;
  // Asked for each item when the drop-down opens; setting Accept to false leaves it out.
  std::function<void(TgarImageComboBox* Sender, const TgarImageComboBoxItem& Item, bool& Accept)> OnDropDownFilter;

private:
  std::vector<TgarImageComboBoxItem> FItems;
  QPointer<TpulImageList> FImages;
};

// Orders image combo box items by their texts, without regard to case.
void SortImageComboBoxItems(std::vector<TgarImageComboBoxItem>& Items);

class TgarCalcEditProperties : public TgarCustomDropDownEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarCalcEditProperties, TgarCalcEdit, "CalcEdit|Represents an editor with a drop-down calculator")
public:
  explicit TgarCalcEditProperties(QObject* Owner = nullptr);
  void Assign(const TgarEditProperties& Source) override;
  int Precision() const { return FPrecision; }
  void SetPrecision(int V) { FPrecision = V; }
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;

private:
  int FPrecision = 15;
};

// Opens any control the form names as its drop-down.
class TgarPopupEditProperties : public TgarCustomDropDownEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarPopupEditProperties, TgarPopupEdit, "PopupEdit|Represents an editor with a drop-down control")
public:
  explicit TgarPopupEditProperties(QObject* Owner = nullptr);
  void Assign(const TgarEditProperties& Source) override;
  QWidget* PopupControl() const { return FPopupControl; }
  void SetPopupControl(QWidget* V) { FPopupControl = V; }

private:
  QPointer<QWidget> FPopupControl;
};

// ---- the edit repository -------------------------------------------------------------------------

// A named set of properties that grid columns and editors share. Items are created with their
// properties class and own them.
class TgarEditRepositoryItem : public QObject {
  Q_OBJECT
public:
  TgarEditRepositoryItem(TgarEditProperties* Properties, QObject* Owner);
  TgarEditProperties* Properties() const { return FProperties; }
  // The repository class's name as registered ("TgarEditRepositoryTextItem").
  virtual std::string ClassName() const = 0;

private:
  TgarEditProperties* FProperties;
};

template <class P>
class TgarEditRepositoryItemOf : public TgarEditRepositoryItem {
public:
  explicit TgarEditRepositoryItemOf(QObject* Owner = nullptr) : TgarEditRepositoryItem(new P(nullptr), Owner) {}
  P* GetProperties() const { return static_cast<P*>(Properties()); }
};

#define GAR_REPOSITORY_ITEM(Name, Props)                                             \
  class Name : public TgarEditRepositoryItemOf<Props> {                                \
  public:                                                                              \
    using TgarEditRepositoryItemOf<Props>::TgarEditRepositoryItemOf;                  \
    std::string ClassName() const override { return #Name; }                           \
  };

GAR_REPOSITORY_ITEM(TgarEditRepositoryTextItem, TgarTextEditProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryMaskItem, TgarMaskEditProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryMemoItem, TgarMemoProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryDateItem, TgarDateEditProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryTimeItem, TgarTimeEditProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryCurrencyItem, TgarCurrencyEditProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryCheckBoxItem, TgarCheckBoxProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryComboBoxItem, TgarComboBoxProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryImageComboBoxItem, TgarImageComboBoxProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryButtonItem, TgarButtonEditProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositorySpinItem, TgarSpinEditProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryCalcItem, TgarCalcEditProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryMRUItem, TgarMRUEditProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryPopupItem, TgarPopupEditProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryRadioGroupItem, TgarRadioGroupProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryImageItem, TgarImageProperties)

// The edit repository of the program (the library's default repository): items that editors for
// dataset fields are made from when no column names its own.
class TgarEditRepository : public QObject {
  Q_OBJECT
public:
  explicit TgarEditRepository(QObject* Owner = nullptr) : QObject(Owner) {}
  template <class I>
  I* CreateItem() {
    return new I(this);
  }
  std::vector<TgarEditRepositoryItem*> Items() const;
};
TgarEditRepository* DefaultEditRepository();
// Frees the default repository (exit; the next call creates a new one).
void FreeDefaultEditRepository();
