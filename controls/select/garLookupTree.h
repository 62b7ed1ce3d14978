// Lookup editors whose drop-down is a tree of the list's records (geography, organisations,
// partner and hotel groups). The tree definitions live centrally in tree repositories; each
// editor works on a tree of its own made from its definition, so two editors keep separate
// expansion and focus. The empty key is never chosen, and handlers may refuse keys: keyboard
// navigation, incremental search and filtering pass refused records by.
#pragma once

#include <QPointer>
#include <QTreeView>

#include <functional>
#include <string>
#include <vector>

#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/select/garTreeDBDataController.h"

class TgarTreeRepositoryItem;

// Holds tree definitions; frees the ones registered with it, the last first.
class TgarTreeRepository : public QObject {
  Q_OBJECT
public:
  explicit TgarTreeRepository(QObject* Owner = nullptr) : QObject(Owner) {}
  ~TgarTreeRepository() override;
  int Count() const { return int(FItems.size()); }
  TgarTreeRepositoryItem* Item(int Index) const { return FItems.at(size_t(Index)); }

private:
  friend class TgarTreeRepositoryItem;
  std::vector<TgarTreeRepositoryItem*> FItems;
};

// One drop-down tree: the list's data source, its key and parent fields, the shown fields.
class TgarTreeRepositoryItem : public QObject {
  Q_OBJECT
public:
  explicit TgarTreeRepositoryItem(QObject* Owner = nullptr);
  ~TgarTreeRepositoryItem() override;
  TgarTreeRepository* Repository() const { return FRepository; }
  // Registers the item with the repository (and leaves the former one).
  void SetRepository(TgarTreeRepository* V);
  void Assign(const TgarTreeRepositoryItem& Source);

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* V) { FDataSource = V; }
  const std::string& KeyField() const { return FKeyField; }
  void SetKeyField(const std::string& V) { FKeyField = V; }
  // A flat list names its key field here.
  const std::string& ParentField() const { return FParentField; }
  void SetParentField(const std::string& V) { FParentField = V; }
  // The columns of the tree, ";"-separated.
  const std::string& ListFieldNames() const { return FListFieldNames; }
  void SetListFieldNames(const std::string& V) { FListFieldNames = V; }
  std::vector<std::string> ListFields() const;
  // Finishes a column a drop-down made for one of the list fields (its caption, texts, alignment);
  // copies share it.
  std::function<void(TgarGridColumn* Column)> OnInitColumn;
  // The picture before a node's text: image OnGetNodeImage (-1: none) of NodeImages, asked with the
  // tree's records and the node's record; copies share them.
  const TpulImageList* NodeImages = nullptr;
  std::function<int(const TgarGridDBDataController* Records, int RecordIndex)> OnGetNodeImage;

private:
  TgarTreeRepository* FRepository = nullptr;
  TDataSource* FDataSource = nullptr;
  std::string FKeyField = "Id", FParentField = "ParentId", FListFieldNames;
};

class TgarTreeLookupEditProperties : public TgarCustomLookupProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarTreeLookupEditProperties, TgarTreeLookupEdit,
                      "TreeLookup|Represents a lookup TreeList control")
public:
  explicit TgarTreeLookupEditProperties(QObject* Owner = nullptr);
  void Assign(const TgarEditProperties& Source) override;

  TgarTreeRepositoryItem* TreeRepositoryItem() const { return FTreeRepositoryItem; }
  void SetTreeRepositoryItem(TgarTreeRepositoryItem* V);
  bool AutoFullExpand() const { return FAutoFullExpand; }
  void SetAutoFullExpand(bool V) { FAutoFullExpand = V; }
  bool AutoSearchOnPopup() const { return FAutoSearchOnPopup; }
  void SetAutoSearchOnPopup(bool V) { FAutoSearchOnPopup = V; }
  // Typing with the drop-down open filters the tree (matches keep their ancestors).
  bool IncrementalFiltering() const { return FIncrementalFiltering; }
  void SetIncrementalFiltering(bool V) { FIncrementalFiltering = V; }
  // Moving past an end of the drop-down goes on at the other end.
  bool Cycling() const { return FCycling; }
  void SetCycling(bool V) { FCycling = V; }
  int ListFieldIndex() const { return FListFieldIndex; }
  void SetListFieldIndex(int V) { FListFieldIndex = V; }
  std::string ListFieldName() const;
  // The lookup's key fields, else the tree's key field.
  std::string EffectiveKeyFields() const;

  TDataSet* ListDataSet() const override;
  bool FindKeyText(const Variant& Key, std::string& Text) const override;
  // The empty key never, nor a key the drop-down hides; then the repository item's handler, then
  // this one (Accept starts true).
  bool CanSelectKey(const Variant& Key) const;
  // The records the drop-down offers (nullptr: the tree's own): a tree of the usable records while
  // the tree's list, which gives the texts, holds every record.
  TDataSource* DropDownListSource() const { return FDropDownListSource; }
  void SetDropDownListSource(TDataSource* V);
  // Whether the drop-down shows a key's node: the repository item's OnFilterKey, then this one's.
  bool ShowsKey(const Variant& Key) const;
  // An edit value as a key of the tree (OnLookupKeyConvert), and a key of the tree as the edit
  // value (OnKeyToEditValue): a stored id and a tree keyed by level and id, say.
  Variant TreeKeyOf(const Variant& Value) const;
  Variant EditValueOf(const Variant& Key) const;

  std::function<void(QObject* Sender, const Variant& Key, bool& Accept)> OnCanSelectKey;
  std::function<void(QObject* Sender, const Variant& Key, bool& Accept)> OnFilterKey;
  std::function<void(QObject* Sender, Variant& Key)> OnKeyToEditValue;
  // A node was clicked (in the node-click mode of an editor).
  std::function<void(QObject* Sender)> OnNodeClick;

private:
  const TgarTreeLookupEditProperties* ItemProperties() const;
  QPointer<TgarTreeRepositoryItem> FTreeRepositoryItem;
  TDataSource* FDropDownListSource = nullptr;
  bool FAutoFullExpand = false, FAutoSearchOnPopup = true, FIncrementalFiltering = true, FCycling = false;
  int FListFieldIndex = 0;
};

GAR_REPOSITORY_ITEM(TgarEditRepositoryTreeLookupItem, TgarTreeLookupEditProperties)

class TgarCustomTreeLookupEdit;

// The tree of the drop-down; it hands its keys and clicks to its editor.
class TgarLookupTreeList : public QTreeView {
  Q_OBJECT
public:
  explicit TgarLookupTreeList(TgarCustomTreeLookupEdit* Editor);
  TgarTreeDBDataController* DataController() const { return FController; }
  int FocusedRecordIndex() const { return FController->RecordIndexOf(currentIndex()); }
  void FocusRecord(int RecordIndex);

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  TgarCustomTreeLookupEdit* FEditor;
  TgarTreeDBDataController* FController;
};

enum TgarTreeNavigation : uint8_t { tnFirst, tnLast, tnNext, tnPrior, tnPageDown, tnPageUp };

class TgarCustomTreeLookupEdit : public TgarCustomDropDownEdit {
  Q_OBJECT
public:
  TgarTreeLookupEditProperties* TreeProperties() const { return static_cast<TgarTreeLookupEditProperties*>(Properties()); }
  // The editor's own tree (made on first use from the repository item).
  TgarLookupTreeList* TreeList();
  bool CanSelectKey(const Variant& Key) const { return TreeProperties()->CanSelectKey(Key); }
  bool CanSelectRecord(int RecordIndex);
  Variant RecordKey(int RecordIndex);
  std::string RecordText(int RecordIndex);
  // Moves the drop-down's focus as asked, then past the records that may not be chosen; the
  // record reached (-1: none).
  int Navigate(TgarTreeNavigation Kind);
  // The first selectable record whose list text starts with Text, from a record on (-1: none).
  int FindByText(const std::string& Text, int From = 0);
  // Filters the drop-down's tree by the text; false when no selectable record matches.
  bool FilterByText(const std::string& Text);
  // A node was clicked (a click on no node: -1).
  virtual void NodeClicked(int RecordIndex);
  TgarEditorPopupMenuKind ContextMenuKind() const override { return pmkExtLookupEdit; }
  // The framework's commands while the editor has the focus: Expand all and Collapse all work on the
  // open drop-down's tree, the list refresh reloads the tree's records and keeps the focused node.
  bool UpdateAction(QAction* Action) override;
  bool ExecuteAction(QAction* Action) override;

protected:
  TgarCustomTreeLookupEdit(TgarTreeLookupEditProperties* Properties, QWidget* Parent);
  // Node-click mode: a click reports the node (OnNodeClick) instead of choosing it.
  virtual bool NodeClickMode() const { return false; }
  void SetupTree();
  QWidget* PopupControl() override;
  void PopupOpening() override;
  void PopupClosing(bool Accept) override;
  void PopupClosed() override;
  Variant ValueOfText(const std::string& Text) const override;
  void keyPressEvent(QKeyEvent* Event) override;
  // The records in the drop-down's order (depth first), the shown ones only when asked.
  std::vector<int> RecordsInOrder(bool ShownOnly);

private:
  void TextTyped(const QString& Text);
  // Puts the record's text into the editor, the typed part in the record's own spelling.
  void CompleteText(int RecordIndex, const std::string& Typed);
  QPointer<TgarLookupTreeList> FTree;
  std::string FFilterText;
  bool FCompleting = false;
};

class TgarTreeLookupEdit : public TgarCustomTreeLookupEdit {
  Q_OBJECT
public:
  explicit TgarTreeLookupEdit(QWidget* Parent = nullptr);
  TgarTreeLookupEditProperties* GetProperties() const { return TreeProperties(); }

protected:
  TgarTreeLookupEdit(TgarTreeLookupEditProperties* Properties, QWidget* Parent)
      : TgarCustomTreeLookupEdit(Properties, Parent) {}
};

GAR_DB_EDITOR(TgarDBTreeLookupEdit, TgarTreeLookupEdit)

// The lookup tree classes under their names and descriptions.
void RegisterLookupTreeClasses();
void UnregisterLookupTreeClasses();
