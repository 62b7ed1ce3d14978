// Lookup combo boxes: the value is the key of a record of a list dataset, the text that record's
// list field; the drop-down lists the records (the ext lookup shows a grid view of its own
// choosing). Every business frame picks its reference records (hotels, currencies, partners)
// with them; common data modules keep the shared ones as repository items.
#pragma once

#include "controls/grid/garCtrls.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garGridDBTableView.h"

class TDataSet;
class TDataSource;

enum TgarGridLines : uint8_t { glNone, glBoth, glHorizontal, glVertical };

struct TgarLookupGridOptions {
  bool AnsiSort = true;
  bool CaseInsensitive = true;
  TgarGridLines GridLines = glNone;
  bool ShowHeader = false;
  bool SortByDisplayText = true;
};

// What the lookup properties share: the key fields, the list's refresh, the remembered key that
// was not found even after the list was refreshed.
class TgarCustomLookupProperties : public TgarCustomDropDownEditProperties, public IgarListRefreshProperties {
  Q_OBJECT
public:
  explicit TgarCustomLookupProperties(QObject* Owner = nullptr);
  void Assign(const TgarEditProperties& Source) override;
  bool IsLookup() const override { return true; }

  const std::string& KeyFieldNames() const { return FKeyFieldNames; }
  void SetKeyFieldNames(const std::string& V);
  // A field of the edited dataset that takes the list text of the chosen key (ApplyLookupEditValue).
  const std::string& ViewFieldName() const { return FViewFieldName; }
  void SetViewFieldName(const std::string& V) { FViewFieldName = V; }
  // The list is refreshed once when a key is not in it (the record may be new on the server).
  bool ListAutoRefresh() const { return FListAutoRefresh; }
  void SetListAutoRefresh(bool V) { FListAutoRefresh = V; }
  // The dataset of the list.
  virtual TDataSet* ListDataSet() const = 0;
  // The text of a key's record (without the refresh and the remembered key).
  virtual bool FindKeyText(const Variant& Key, std::string& Text) const = 0;
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;
  // The key whose record was not found even after a refresh (Empty when none).
  const Variant& NotFoundKey() const { return FNotFoundKey; }

  // IgarListRefreshProperties: OnRefresh here, or the repository item's.
  bool CanRefreshList() override;
  bool RefreshList() override;

  // Refreshes the list (the properties are the sender).
  std::function<void(QObject* Sender)> OnRefresh;
  // Converts a key before it is looked up.
  std::function<void(QObject* Sender, Variant& Key)> OnLookupKeyConvert;
  // The text shown for a value: Text holds the list's own (empty for no value) and may be replaced;
  // copying properties copies it.
  std::function<void(const Variant& Value, std::string& Text)> OnGetDisplayText;

private:
  const std::function<void(QObject*)>* RefreshHandler();
  std::string FKeyFieldNames, FViewFieldName;
  bool FListAutoRefresh = true;
  mutable Variant FNotFoundKey;
};

class TgarLookupComboBoxProperties : public TgarCustomLookupProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarLookupComboBoxProperties, TgarLookupComboBox,
                      "LookupComboBox|Represents a lookup editor with a drop-down list of records")
public:
  using TgarCustomLookupProperties::TgarCustomLookupProperties;
  void Assign(const TgarEditProperties& Source) override;
  TDataSource* ListSource() const { return FListSource; }
  void SetListSource(TDataSource* V);
  // The records the drop-down offers (nullptr: the list source's): a list of usable records while
  // the list source, which gives the texts, holds every record.
  TDataSource* DropDownListSource() const { return FDropDownListSource; }
  void SetDropDownListSource(TDataSource* V) { FDropDownListSource = V; }
  // The fields the list shows, ";"-separated; ListFieldIndex is the one that gives the text.
  const std::string& ListFieldNames() const { return FListFieldNames; }
  void SetListFieldNames(const std::string& V);
  int ListFieldIndex() const { return FListFieldIndex; }
  void SetListFieldIndex(int V) { FListFieldIndex = V; }
  std::string ListFieldName() const;
  TgarLookupGridOptions& ListOptions() { return FListOptions; }
  const TgarLookupGridOptions& ListOptions() const { return FListOptions; }
  TDataSet* ListDataSet() const override;
  bool FindKeyText(const Variant& Key, std::string& Text) const override;

private:
  TDataSource* FListSource = nullptr;
  TDataSource* FDropDownListSource = nullptr;
  std::string FListFieldNames;
  int FListFieldIndex = 0;
  TgarLookupGridOptions FListOptions;
};

class TgarExtLookupComboBoxProperties : public TgarCustomLookupProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarExtLookupComboBoxProperties, TgarExtLookupComboBox,
                      "ExtLookupComboBox|Represents a lookup editor with a drop-down grid view")
public:
  using TgarCustomLookupProperties::TgarCustomLookupProperties;
  void Assign(const TgarEditProperties& Source) override;
  // The grid view the drop-down shows a copy of, and its column that gives the text.
  TgarGridDBTableView* View() const { return FView; }
  void SetView(TgarGridDBTableView* V);
  TgarGridColumn* ListFieldItem() const { return FListFieldItem; }
  void SetListFieldItem(TgarGridColumn* V) { FListFieldItem = V; }
  TDataSet* ListDataSet() const override;
  bool FindKeyText(const Variant& Key, std::string& Text) const override;

private:
  QPointer<TgarGridDBTableView> FView;
  TgarGridColumn* FListFieldItem = nullptr;
};

GAR_REPOSITORY_ITEM(TgarEditRepositoryLookupComboBoxItem, TgarLookupComboBoxProperties)
GAR_REPOSITORY_ITEM(TgarEditRepositoryExtLookupComboBoxItem, TgarExtLookupComboBoxProperties)

// The lookup editors. The drop-down is a grid view over the list dataset; typing searches the
// list by its text.
// Grey text of a record that is someone else's: of another main organisation, a fired employee, a
// document not in work.
const TgarContentStyle& GarForeignStyle();

class TgarCustomLookupComboBox : public TgarCustomDropDownEdit {
  Q_OBJECT
public:
  TgarCustomLookupProperties* LookupProperties() const { return static_cast<TgarCustomLookupProperties*>(Properties()); }
  // The view of the drop-down (made on first use).
  TgarGridDBTableView* ListView();
  // Makes the list ready as for opening (OnInitPopup runs, so the list's own filters apply), and
  // gives it up again (ReleaseList).
  void PrepareList();
  void ReleaseList();
  // The key of a record of the list (-1: the focused one).
  Variant ListKey(int RecordIndex = -1);
  bool UpdateAction(QAction* Action) override;
  bool ExecuteAction(QAction* Action) override;
  // The style of a row of the drop-down (nullptr: the list's own); the focused row keeps its
  // selection colours whatever this answers.
  std::function<const TgarContentStyle*(const TgarGridDBDataController* Controller, int RecordIndex)> OnGetLookupStyle;

protected:
  TgarCustomLookupComboBox(TgarCustomLookupProperties* Properties, QWidget* Parent);
  // Binds the view to the list (columns, data source).
  virtual void SetupListView(TgarGridDBTableView* View) = 0;
  QWidget* PopupControl() override;
  void PopupOpening() override;
  void PopupClosing(bool Accept) override;
  Variant ValueOfText(const std::string& Text) const override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  // Puts OnGetLookupStyle on every column of the list (the columns are made again with the list's fields).
  void ApplyLookupStyle(TgarGridDBTableView* View);
  QPointer<TgarGridDBTableView> FListView;
  bool FPrepared = false;
};

class TgarLookupComboBox : public TgarCustomLookupComboBox {
  Q_OBJECT
public:
  explicit TgarLookupComboBox(QWidget* Parent = nullptr);
  TgarLookupComboBoxProperties* GetProperties() const { return static_cast<TgarLookupComboBoxProperties*>(Properties()); }
  TgarEditorPopupMenuKind ContextMenuKind() const override { return pmkLookupEdit; }

protected:
  TgarLookupComboBox(TgarCustomLookupProperties* Properties, QWidget* Parent)
      : TgarCustomLookupComboBox(Properties, Parent) {}
  void SetupListView(TgarGridDBTableView* View) override;
};

class TgarExtLookupComboBox : public TgarCustomLookupComboBox {
  Q_OBJECT
public:
  explicit TgarExtLookupComboBox(QWidget* Parent = nullptr);
  TgarExtLookupComboBoxProperties* GetProperties() const {
    return static_cast<TgarExtLookupComboBoxProperties*>(Properties());
  }
  TgarEditorPopupMenuKind ContextMenuKind() const override { return pmkExtLookupEdit; }

protected:
  TgarExtLookupComboBox(TgarCustomLookupProperties* Properties, QWidget* Parent)
      : TgarCustomLookupComboBox(Properties, Parent) {}
  void SetupListView(TgarGridDBTableView* View) override;
};

// The framework's actions of a lookup editor (expand and collapse of an ext lookup's groups,
// list refresh); others go to the editor actions.
// Whether a lookup list's dataset belongs to a frame whose root document is being edited (then only
// a list refresh handler of the editor may refresh it).
bool LookupListFrameEditing(TDataSource* Source);
bool UpdateLookupEditorAction(TgarCustomLookupComboBox* Editor, QAction* Action);
bool ExecuteLookupEditorAction(TgarCustomLookupComboBox* Editor, QAction* Action);
