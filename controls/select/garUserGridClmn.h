// Grid columns that show something else than the value they hold: a cover attached to a column
// computes the column's texts and button behaviour from cell data made for each record (a user
// column shows the name of the user whose GUID the column holds, name and description as the
// hint). A columns manager owns the covers of a frame's grids.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "garUserInfoProviders.h"

class QObject;
class TgarGridColumn;
class TgarGridDBDataController;
class TgarGridColumnCover;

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
  // The cell data of the editor's value (UsesEditValue) or of the record, then OnButtonClick.
  virtual void ButtonClick(QObject* Edit, int ButtonIndex, const Variant& EditValue, int RecordIndex);

  // Null first; the controller's value of the record in the column of ItemIndex.
  Variant GetCellValueOf(const TgarCellLocator& Locator, int ItemIndex) const;
  Variant GetCellValue(const TgarCellLocator& Locator) const { return GetCellValueOf(Locator, Locator.ItemIndex); }
  TgarCustomCellData* CellDataOfLocator(const TgarCellLocator& Locator);
  TgarCustomCellData* CellDataOfValue(const Variant& Value);

  std::function<void(const Variant& Value, TgarCustomCellData*& CellData)> OnGetCellData;
  std::function<void(TgarCustomCellData* CellData, QObject* Edit, int ButtonIndex)> OnButtonClick;

protected:
  TgarCustomCellData* CellData() const { return FCellData.get(); }
  int ColumnIndex() const;

private:
  TgarGridDBDataController* FController;
  TgarGridColumn* FColumn;
  std::unique_ptr<TgarCustomCellData> FCellData, FEmptyCellData;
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
  TgarUserColumn(TgarGridDBDataController* Controller, TgarGridColumn* Column, bool ByRecordKey);
};

// The GUID, name and description of the user come from three columns of the same grid (hidden
// ones are added for the fields).
class TgarDCUserColumn : public TgarUserColumn {
public:
  TgarDCUserColumn(TgarGridDBDataController* Controller, TgarGridColumn* Column, bool ByRecordKey,
                   const std::string& GuidField, const std::string& NameField, const std::string& DescriptionField);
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

// Owns the covers of a frame's grids.
class TgarColumnsManager {
public:
  ~TgarColumnsManager() { ClearCovers(); }
  TgarGridColumnCover* AddCover(std::unique_ptr<TgarGridColumnCover> Cover);
  // Frees the covers of a column that goes (a view that goes frees those of its columns).
  void ColumnFreed(const TgarGridColumn* Column);
  void ClearCovers() { FCovers.clear(); }
  int CoverCount() const { return int(FCovers.size()); }

private:
  std::vector<std::unique_ptr<TgarGridColumnCover>> FCovers;
};
