// Grid columns that show something else than the value they hold: a cover attached to a column
// computes the column's texts and button behaviour from cell data made for each record (a user
// column shows the name of the user whose GUID the column holds, name and description as the
// hint). A columns manager owns the covers of a frame's grids.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/select/garUserInfoProviders.h"

class QObject;
class TgarButtonEditProperties;
class TgarColumnsManager;
class TgarCustomEdit;
class TgarGridColumn;
class TgarGridDBDataController;
class TgarGridDBTableView;
class TgarGridColumnCover;
class TgarGridViewWatcher;

struct TgarCellLocator {
  const TgarGridDBDataController* DataController = nullptr;
  int RecordIndex = -1;
  int ItemIndex = -1;
  bool NamesRecord() const { return DataController && RecordIndex >= 0; }
  bool NamesCell() const { return NamesRecord() && ItemIndex >= 0; }
};

TgarCellLocator MakeCellLocator(const TgarGridDBDataController* DataController, int RecordIndex, int ItemIndex);
void ClearCellLocator(TgarCellLocator& Locator);

class TgarCustomCellData {
public:
  virtual ~TgarCustomCellData() = default;
  TgarGridColumnCover* Cover = nullptr;
  TgarCellLocator Locator;
  Variant Value;
  uint32_t Language = 0;
  virtual void GetDisplayText(std::string& Text) { Text.clear(); }
  virtual void GetHint(std::string& Text) { Text.clear(); }
  virtual void GetEditText(std::string& Text) { Text.clear(); }
  virtual void ButtonClick(QObject* Edit, int ButtonIndex) { (void)Edit, (void)ButtonIndex; }
  virtual void Clear() {}
  virtual bool IsEmpty() { return false; }
};

class TgarEmptyCellData : public TgarCustomCellData {
public:
  bool IsEmpty() override { return true; }
};

class TgarGuidUserData : public TgarCustomCellData {
public:
  TgarUserInfo UserInfo;
  void GetDisplayText(std::string& Text) override { UserInfoDisplayText(UserInfo, Language, Text); }
  void GetHint(std::string& Text) override { UserInfoHint(UserInfo, Language, Text); }
  void GetEditText(std::string& Text) override { UserInfoDisplayText(UserInfo, Language, Text); }
  void Clear() override { ClearUserInfoValues(UserInfo); }
  bool IsEmpty() override { return IsNoUser(UserInfo); }
};

using TgarCellDataClass = std::function<std::unique_ptr<TgarCustomCellData>()>;

class TgarGridColumnCover {
public:
  // Attaches to the column of the controller: the column's texts and hint come from the cover.
  TgarGridColumnCover(TgarGridDBDataController* Controller, TgarGridColumn* Column,
                      TgarCellDataClass CellDataClass = nullptr);
  virtual ~TgarGridColumnCover();
  TgarGridColumn* Column() const { return FColumn; }
  TgarGridDBDataController* DataController() const { return FController; }
  // The language of the texts (the view's).
  uint32_t Language = 0;

  virtual bool UsesEditValue() const { return false; }
  virtual TgarCellLocator LocateRecord(const Variant& Value);
  virtual void GetCellData(TgarCustomCellData*& CellData);
  void GetDisplayText(const TgarCellLocator& Locator, std::string& Text);
  void GetHint(const TgarCellLocator& Locator, std::string& Text);
  void GetValueText(const Variant& Value, std::string& Text);
  // The cell data of the editor's value (UsesEditValue) or of the record (of Controller, the
  // cover's own by default; a detail copy has its own), then OnButtonClick.
  virtual void ButtonClick(QObject* Edit, int ButtonIndex, const Variant& EditValue, int RecordIndex,
                           const TgarGridDBDataController* Controller = nullptr);
  // The column's editor settings: the framework's button edit, aligned left.
  TgarButtonEditProperties* EditProperties() const { return FEditProperties.get(); }
  // Points an in-place editor of the column at the cover: read-only, its button the cover's, its
  // text and hint those of the record edited. Unhooked when the cover goes.
  void HookEditor(TgarCustomEdit* Edit, const TgarGridDBDataController* Controller, int RecordIndex);
  TgarCustomEdit* HookedEditor() const;
  // The column went with its view: the cover no longer touches it.
  void Orphan() { FOrphaned = true; }

  // Null first; the controller's value of the record in the column of ItemIndex.
  Variant GetCellValueOf(const TgarCellLocator& Locator, int ItemIndex) const;
  Variant GetCellValue(const TgarCellLocator& Locator) const { return GetCellValueOf(Locator, Locator.ItemIndex); }
  // The value in the locator's row of the column standing where Column (of the cover's own
  // controller) stands: a detail copy's column holds the same field.
  Variant GetCellValueOfColumn(const TgarCellLocator& Locator, const TgarGridColumn* Column) const;
  TgarCustomCellData* CellDataOfLocator(const TgarCellLocator& Locator);
  TgarCustomCellData* CellDataOfValue(const Variant& Value);

  std::function<void(const Variant& Value, TgarCustomCellData*& CellData)> OnGetCellData;
  std::function<void(TgarCustomCellData* CellData, QObject* Edit, int ButtonIndex)> OnButtonClick;

  int ColumnIndex() const;

protected:
  TgarCustomCellData* CellData() const { return FCellData.get(); }

private:
  void UnhookEditor();
  TgarGridDBDataController* FController;
  TgarGridColumn* FColumn;
  std::unique_ptr<TgarCustomCellData> FCellData, FEmptyCellData;
  std::unique_ptr<TgarButtonEditProperties> FEditProperties;
  std::unique_ptr<class QObject> FHook;  // a guard on the hooked editor
  bool FOrphaned = false;
};

class TgarRecordKeyGridColumn : public TgarGridColumnCover {
public:
  // By record key: the column is bound to the controller's key fields ("Invalid KeyField" when
  // there are none).
  TgarRecordKeyGridColumn(TgarGridDBDataController* Controller, TgarGridColumn* Column, bool ByRecordKey,
                          TgarCellDataClass CellDataClass = nullptr);
  bool ByRecordKey() const { return FByRecordKey; }
  TgarCellLocator LocateRecord(const Variant& Value) override;

private:
  bool FByRecordKey;
};

class TgarUserColumn : public TgarRecordKeyGridColumn {
public:
  // The cell data are a user's (TgarGuidUserData) unless a derived column gives its own class.
  TgarUserColumn(TgarGridDBDataController* Controller, TgarGridColumn* Column, bool ByRecordKey,
                 TgarCellDataClass CellDataClass = nullptr);
};

// The GUID, name and description of the user come from three columns of the same grid (hidden
// ones are added for the fields).
class TgarDCUserColumn : public TgarUserColumn {
public:
  TgarDCUserColumn(TgarGridDBDataController* Controller, TgarGridColumn* Column, bool ByRecordKey,
                   const std::string& GuidField, const std::string& NameField, const std::string& DescriptionField,
                   TgarCellDataClass CellDataClass = nullptr);
  TgarGridColumn* GuidColumn() const { return FGuidColumn; }
  TgarGridColumn* NameColumn() const { return FNameColumn; }
  TgarGridColumn* DescriptionColumn() const { return FDescriptionColumn; }
  void GetCellData(TgarCustomCellData*& CellData) override;

private:
  TgarGridColumn* FGuidColumn;
  TgarGridColumn* FNameColumn;
  TgarGridColumn* FDescriptionColumn;
};

// Cell data made from the value being edited.
class TgarEditValueLookupGridColumn : public TgarGridColumnCover {
public:
  TgarEditValueLookupGridColumn(TgarGridDBDataController* Controller, TgarGridColumn* Column,
                                TgarCellDataClass CellDataClass,
                                std::function<void(const Variant& Value, TgarCustomCellData*& CellData)> Handler);
  bool UsesEditValue() const override { return true; }
  void GetCellData(TgarCustomCellData*& CellData) override;

private:
  std::function<void(const Variant& Value, TgarCustomCellData*& CellData)> FHandler;
};

// Owns the covers of a frame's grids. A cover of a column in a grid view gets a watcher of that
// view, which hooks every in-place editor of a covered column (detail copies included); a view
// that goes frees its covers and its watcher.
class TgarColumnsManager {
public:
  TgarColumnsManager();
  ~TgarColumnsManager();
  TgarGridColumnCover* AddCover(std::unique_ptr<TgarGridColumnCover> Cover);
  // Frees the covers of a column that goes.
  void ColumnFreed(const TgarGridColumn* Column);
  // Frees the watchers, then the covers.
  void ClearCovers();
  int CoverCount() const { return int(FCovers.size()); }
  int WatcherCount() const { return int(FWatchers.size()); }
  // The cover of a view's column (a detail copy's column: the same place in its pattern).
  TgarGridColumnCover* FindCover(TgarGridDBTableView* View, const TgarGridColumn* Column) const;

private:
  friend class TgarGridViewWatcher;
  void ViewFreed(TgarGridDBTableView* View, TgarGridDBDataController* Controller);
  std::vector<std::unique_ptr<TgarGridViewWatcher>> FWatchers;
  std::vector<std::unique_ptr<TgarGridColumnCover>> FCovers;
};
