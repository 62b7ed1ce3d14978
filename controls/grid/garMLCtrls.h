// Multi-language and locale editors: an edit and a memo that show and edit the text of one
// language of a multi-language value (the edit's drop-down lists every language of the program
// with its text, editable in place), the language of a control taken from the nearest frame or
// form above it, the broadcast of a language switch through a container's controls and editor
// properties, and combo boxes of the system's locales and of the program's languages.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/grid/garDropDownEdit.h"
#include "controls/garFrameInterfaces.h"
#include "runtime/pulMultiLanguage.h"

class QMetaObject;

// ---- the language of a control ----------------------------------------------------------------------

// The first object supporting IgarMultiLanguageSupport from Object upwards (GetLanguageParent).
IgarMultiLanguageSupport* FindMultiLanguageSupport(QObject* Object);
// Code when not 0; else the language of the nearest multi-language support; else the current
// data language.
TpulLanguageId GetControlLanguage(QObject* Object, TpulLanguageId Code = 0);
// The next object up: a drop-down window's editor, a control's parent, else the owner.
QObject* GetLanguageParent(QObject* Object);
TpulLanguageId GetParentControlLanguage(QObject* Object, TpulLanguageId Code = 0);

// Readers of multi-language fields (grids painting their rows) name the control they read for:
// inside the scope a field without a language of its own shows that language.
class TgarControlLanguageScope {
public:
  explicit TgarControlLanguageScope(TpulLanguageId Language);
  ~TgarControlLanguageScope();
  TgarControlLanguageScope(const TgarControlLanguageScope&) = delete;
  TgarControlLanguageScope& operator=(const TgarControlLanguageScope&) = delete;

private:
  TpulLanguageId FPrevious;
};

// ---- the language list -------------------------------------------------------------------------------

// One entry per language of the program: the text shown and the language code (the session has
// its own TgarLanguageList of the server's languages).
using TgarLanguageNameList = std::vector<std::pair<std::string, TpulLanguageId>>;
// The names, or "%s (%s)" with name and code when WithCodes.
void FillLanguageList(TgarLanguageNameList& Strings, bool WithCodes);
// The language's name, or "%s (%s)" with its code; empty for a code not in the list.
std::string GetLanguageDisplayName(TpulLanguageId Code, bool WithCode);
// Drops the cached list (rebuilt on next use).
void ClearLanguageList();

// ---- language change broadcast ------------------------------------------------------------------------

using TgarPropertiesLanguageProc = std::function<void(TgarEditProperties* Properties)>;
void NotifyLanguageChanging(QWidget* Container);
void NotifyLanguageChanged(QWidget* Container);
void PropertiesLanguageChanging(TgarEditProperties* Properties);
void PropertiesLanguageChanged(TgarEditProperties* Properties);
// Handlers of a properties class (and its descendants).
void RegisterPropertiesLanguageHandlers(const QMetaObject* PropertiesClass, TgarPropertiesLanguageProc BeforeChange,
                                        TgarPropertiesLanguageProc AfterChange);
void UnregisterPropertiesLanguageHandlers(const QMetaObject* PropertiesClass);
// Handlers of the properties that come from one repository item.
void RegisterRepositoryItemLanguageHandlers(TgarEditRepositoryItem* Item, TgarPropertiesLanguageProc BeforeChange,
                                            TgarPropertiesLanguageProc AfterChange);
void UnregisterRepositoryItemLanguageHandlers(TgarEditRepositoryItem* Item);

// ---- multi-language edit and memo --------------------------------------------------------------------

// A language override kept as a code; set as text, of which at most three characters count.
class TgarMultiLanguageEditProperties : public TgarCustomDropDownEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarMultiLanguageEditProperties, TgarMultiLanguageEdit,
                      "MultiLanguageEdit|Represents an editor displaying the multi language text and editing it within "
                      "the dropdown window")
public:
  explicit TgarMultiLanguageEditProperties(QObject* Owner = nullptr);
  void Assign(const TgarEditProperties& Source) override;
  std::string LanguageOverride() const { return LanguageIdToCode(FLanguageOverride); }
  void SetLanguageOverride(const std::string& Code);
  TpulLanguageId LanguageOverrideCode() const { return FLanguageOverride; }
  // Properties of no editor (a column's, an item's) show the language of their owner's control.
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;

private:
  TpulLanguageId FLanguageOverride = 0;
};

class TgarMultiLanguageMemoProperties : public TgarMemoProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarMultiLanguageMemoProperties, TgarMultiLanguageMemo,
                      "MultiLanguageMemo|Represents an edit control that allows editing multi language memo data")
public:
  using TgarMemoProperties::TgarMemoProperties;
  void Assign(const TgarEditProperties& Source) override;
  TpulLanguageId LanguageOverrideCode() const { return FLanguageOverride; }
  void SetLanguageOverrideCode(TpulLanguageId Code);
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;

private:
  TpulLanguageId FLanguageOverride = 0;
};

// The text of the language shown for a multi-language value: empty for Empty or Null; Exact
// shows only that language's own entry, else the reader's fall-back ("EN", then the first entry).
std::string MultiLanguageDisplayText(const Variant& Value, TpulLanguageId Language, bool Exact);
// The value with the language's text replaced, added or (empty text) removed; Null when no entry
// is left.
Variant MultiLanguageWithText(const Variant& Value, TpulLanguageId Language, const std::string& Text);

class TgarCustomMultiLanguageEdit;

// The drop-down grid's records: one per language of the list; column 0 the language caption,
// column 1 its text of the editor's value (or of the value pending from an edit in the grid).
class TgarMultiLanguageEditDataSource : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TgarMultiLanguageEditDataSource(TgarCustomMultiLanguageEdit* Editor);
  ~TgarMultiLanguageEditDataSource() override;
  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;
  TpulLanguageId LanguageOfRow(int Row) const;
  int RowOfLanguage(TpulLanguageId Code) const;
  bool HasPending() const { return FHasPending; }
  // Applies the pending value to the editor as if typed.
  void ApplyPending();
  // The grid is gone: later changes apply at once.
  void GridClosed() { FGridOpen = false; }
  void SetGridOpen(bool V) { FGridOpen = V; }
  void Refresh();

private:
  Variant CurrentValue() const;
  TgarCustomMultiLanguageEdit* FEditor;
  TgarLanguageNameList FLanguages;
  Variant FPending;
  bool FHasPending = false;
  bool FGridOpen = false;
  int FPostponed = 0;  // handle of the postponed apply (0: none)
};

// The drop-down grid: the languages and their texts, the text cells edited in place.
class TgarMultiLanguageEditGrid : public QTableView {
  Q_OBJECT
public:
  TgarMultiLanguageEditGrid(TgarCustomMultiLanguageEdit* Editor, TgarMultiLanguageEditDataSource* Source);
  // Ends an open cell edit and accepts it.
  void AcceptCellEdit();

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;

private:
  TgarCustomMultiLanguageEdit* FEditor;
};

class TgarCustomMultiLanguageEdit : public TgarCustomDropDownEdit, public IgarMultiLanguageSupport {
  Q_OBJECT
public:
  explicit TgarCustomMultiLanguageEdit(QWidget* Parent = nullptr);
  ~TgarCustomMultiLanguageEdit() override;
  TgarMultiLanguageEditProperties* GetProperties() const {
    return static_cast<TgarMultiLanguageEditProperties*>(Properties());
  }
  TgarMultiLanguageEditProperties* GetActiveProperties() const { return GetProperties(); }
  // The override, else the parent's language, else the current data language.
  TpulLanguageId GetMultiLanguageEditLanguage() const;
  TgarMultiLanguageEditGrid* DropDownGrid() const { return FGrid; }
  TgarMultiLanguageEditDataSource* DataSource() const { return FSource; }

  // IgarMultiLanguageSupport
  void LanguageChanging() override;
  void LanguageChanged() override;
  void SetLanguage(uint32_t Code) override;
  uint32_t GetLanguage() override { return GetMultiLanguageEditLanguage(); }

  bool UpdateAction(QAction* Action) override;
  bool ExecuteAction(QAction* Action) override;

protected:
  std::string TextOfValue(const Variant& Value, bool Focused) const override;
  Variant InputValue() override;
  QWidget* PopupControl() override;
  void PopupOpening() override;
  void PopupClosing(bool Accept) override;
  void PopupClosed() override;
  QSize PopupSize() override;
  void DisplayValue() override;

private:
  friend class TgarMultiLanguageEditGrid;
  void PostPending();
  QPointer<TgarMultiLanguageEditGrid> FGrid;
  TgarMultiLanguageEditDataSource* FSource;
};

class TgarMultiLanguageEdit : public TgarCustomMultiLanguageEdit {
  Q_OBJECT
public:
  using TgarCustomMultiLanguageEdit::TgarCustomMultiLanguageEdit;
};

class TgarCustomMultiLanguageMemo : public TgarMemo, public IgarMultiLanguageSupport {
  Q_OBJECT
public:
  explicit TgarCustomMultiLanguageMemo(QWidget* Parent = nullptr);
  TgarMultiLanguageMemoProperties* GetProperties() const {
    return static_cast<TgarMultiLanguageMemoProperties*>(Properties());
  }
  TpulLanguageId GetMultiLanguageEditLanguage() const;

  void LanguageChanging() override;
  void LanguageChanged() override;
  void SetLanguage(uint32_t Code) override;
  uint32_t GetLanguage() override { return GetMultiLanguageEditLanguage(); }

  bool UpdateAction(QAction* Action) override;
  bool ExecuteAction(QAction* Action) override;

protected:
  std::string TextOfValue(const Variant& Value, bool Focused) const override;
  Variant InputValue() override;
};

class TgarMultiLanguageMemo : public TgarCustomMultiLanguageMemo {
  Q_OBJECT
public:
  using TgarCustomMultiLanguageMemo::TgarCustomMultiLanguageMemo;
};

// ---- locale and language combo boxes ---------------------------------------------------------------

enum TgarLocaleComboBoxEditValueType : uint8_t { levLocaleID, levAbbrevLangName };

// A system locale as the locale combo box lists it.
struct TgarSystemLocale {
  uint32_t LocaleId = 0;
  std::string Abbreviation;  // three letters
  std::string Name;
};
// The platform's list of locales (the installed languages); tests may put their own.
std::vector<TgarSystemLocale> SystemLocales();
void SetSystemLocalesOverride(std::function<std::vector<TgarSystemLocale>()> Source);

class TgarCustomLocaleComboBoxProperties : public TgarImageComboBoxProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarCustomLocaleComboBoxProperties, TgarCustomLocaleComboBox,
                      "LocaleComboBox|Represents an editor displaying the list of system locales within the "
                      "dropdown window")
public:
  explicit TgarCustomLocaleComboBoxProperties(QObject* Owner = nullptr);
  void Assign(const TgarEditProperties& Source) override;
  virtual TgarLocaleComboBoxEditValueType EditValueType() const { return FEditValueType; }
  void SetEditValueType(TgarLocaleComboBoxEditValueType V);
  bool UILocalesOnly() const { return FUILocalesOnly; }
  void SetUILocalesOnly(bool V);
  // Builds the items again from the locales.
  virtual void RebuildItems();
  // The index of the item whose abbreviation equals Code ignoring case, else of the first with
  // the same first two letters; -1.
  int FindLocaleAbbreviation(const std::string& Code) const;
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;

protected:
  TgarLocaleComboBoxEditValueType FEditValueType = levLocaleID;
  bool FUILocalesOnly = false;
  // The abbreviations of the items, by index.
  std::vector<std::string> FAbbreviations;
};

class TgarLocaleComboBoxProperties : public TgarCustomLocaleComboBoxProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarLocaleComboBoxProperties, TgarLocaleComboBox,
                      "LocaleComboBox|Represents an editor displaying the list of system locales within the "
                      "dropdown window")
public:
  using TgarCustomLocaleComboBoxProperties::TgarCustomLocaleComboBoxProperties;
};

// The program's languages; the value is the language's abbreviation.
class TgarLanguageComboBoxProperties : public TgarCustomLocaleComboBoxProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarLanguageComboBoxProperties, TgarLanguageComboBox,
                      "LanguageComboBox|Represents an editor displaying the list of available languages within the "
                      "dropdown window")
public:
  explicit TgarLanguageComboBoxProperties(QObject* Owner = nullptr);
  TgarLocaleComboBoxEditValueType EditValueType() const override { return levAbbrevLangName; }
  void RebuildItems() override;
};

class TgarCustomLocaleComboBox : public TgarImageComboBox {
  Q_OBJECT
public:
  explicit TgarCustomLocaleComboBox(QWidget* Parent = nullptr);
  TgarCustomLocaleComboBoxProperties* GetProperties() const {
    return static_cast<TgarCustomLocaleComboBoxProperties*>(Properties());
  }

protected:
  TgarCustomLocaleComboBox(TgarCustomLocaleComboBoxProperties* Properties, QWidget* Parent);
};

class TgarLocaleComboBox : public TgarCustomLocaleComboBox {
  Q_OBJECT
public:
  explicit TgarLocaleComboBox(QWidget* Parent = nullptr);
};

class TgarCustomLanguageComboBox : public TgarCustomLocaleComboBox {
  Q_OBJECT
public:
  explicit TgarCustomLanguageComboBox(QWidget* Parent = nullptr);
};

class TgarLanguageComboBox : public TgarCustomLanguageComboBox {
  Q_OBJECT
public:
  using TgarCustomLanguageComboBox::TgarCustomLanguageComboBox;
};

GAR_REPOSITORY_ITEM(TgarEditRepositoryMultiLanguageEditItem, TgarMultiLanguageEditProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryMultiLanguageMemoItem, TgarMultiLanguageMemoProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryLocaleComboBoxItem, TgarLocaleComboBoxProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryLanguageComboBoxItem, TgarLanguageComboBoxProperties)

// Start-up and exit of the multi-language controls: the control language hook, the classes of
// the editor library's registries, the language list.
void InitializeMLControls();
void FinalizeMLControls();
