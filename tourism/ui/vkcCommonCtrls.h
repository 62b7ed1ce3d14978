// Managers that edit frames attach to ordinary editors: the lookup manager keeps for each editor
// the value a record takes over from its parent record and shows an editor holding that value in
// the parent-default style (and can fill an emptied editor with it); the inheritance manager adds a
// mask field of the record whose bits mark the fields the user has overridden.
#pragma once

#include <QFont>
#include <QPalette>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TgarCustomEdit;
class TvkcInheritanceManager;

class TvkcLookupEditContainer {
public:
  TvkcLookupEditContainer(TgarCustomEdit* Edit, bool AutoFill, bool ApplyNow, const Variant& Value);
  virtual ~TvkcLookupEditContainer();
  TvkcLookupEditContainer(const TvkcLookupEditContainer&) = delete;
  TvkcLookupEditContainer& operator=(const TvkcLookupEditContainer&) = delete;

  TgarCustomEdit* Edit() const { return FEdit; }
  const Variant& LookupValue() const { return FLookupValue; }
  bool AutoFill() const { return FAutoFill; }
  void SetLookupValue(const Variant& Value, bool ApplyNow, bool AutoFill);
  // The parent-default look while the editor shows the parent's value, its own look otherwise.
  void UpdateStyle();
  // An emptied editor takes the parent's value again (AutoFill, editable, a parent value to take).
  virtual bool FillIfEmpty();
  virtual void ValueChanged() {}
  virtual bool IsParentValue() const;
  // The parent's value put in as if typed; false when the editor refused it.
  bool ApplyValue();

protected:
  QPointer<TgarCustomEdit> FEdit;
  Variant FLookupValue;
  bool FAutoFill = false;

private:
  void SetParentLook(bool On);
  std::function<void(TgarCustomEdit*)> FPrevious;
  QFont FOwnFont;
  QPalette FOwnPalette;
  bool FParentLook = false;
};

class TvkcLookupManager {
public:
  TvkcLookupManager() = default;
  virtual ~TvkcLookupManager();
  TvkcLookupManager(const TvkcLookupManager&) = delete;
  TvkcLookupManager& operator=(const TvkcLookupManager&) = delete;

  // Registers the editor with the parent's value (or updates it); ApplyNow puts the value in at once.
  virtual void AddLookupEdit(TgarCustomEdit* Edit, const Variant& Value, bool ApplyNow, bool AutoFill);
  void RemoveEdit(TgarCustomEdit* Edit);
  bool HasEdit(TgarCustomEdit* Edit) const { return IndexOfEdit(Edit) >= 0; }
  int IndexOfEdit(TgarCustomEdit* Edit) const;
  void UpdateStyles();
  virtual void Clear();
  int Count() const { return static_cast<int>(FContainers.size()); }
  TvkcLookupEditContainer* Container(int Index) const { return FContainers[static_cast<size_t>(Index)].get(); }

protected:
  void Adopt(std::unique_ptr<TvkcLookupEditContainer> Container);
  std::vector<std::unique_ptr<TvkcLookupEditContainer>> FContainers;
};

class TvkcInheritanceEditContainer : public TvkcLookupEditContainer {
public:
  TvkcInheritanceEditContainer(TvkcInheritanceManager* Manager, bool AutoFill, bool ApplyNow, const std::string& FieldName,
                               int32_t Bit, const Variant& Value, TgarCustomEdit* Edit);
  void SetInheritedValue(const Variant& Value, int32_t Bit, bool AutoFill, bool ApplyNow, const std::string& FieldName);
  const std::string& FieldName() const { return FFieldName; }
  int32_t Bit() const { return FBit; }
  bool FillIfEmpty() override;
  void ValueChanged() override;
  bool IsParentValue() const override;

private:
  TvkcInheritanceManager* FManager;
  std::string FFieldName;
  int32_t FBit = -1;
};

class TvkcInheritanceManager : public TvkcLookupManager {
public:
  // MaskFieldName: an integer field of DataSet whose bits mark the overridden fields.
  TvkcInheritanceManager(TDataSet* DataSet, std::string MaskFieldName);
  ~TvkcInheritanceManager() override;
  TDataSet* DataSet() const { return FDataSet; }
  // Registers or updates the editor of FieldName with the parent's value and its bit (-1: none);
  // Force puts the parent's value in and clears the bit.
  void AddInheritedEdit(TgarCustomEdit* Edit, const Variant& InheritedValue, int32_t Bit, const std::string& FieldName,
                        bool Force, bool AutoFill);
  // Every bit of the mask counts, the sign bit too; a record without the mask field overrides all.
  bool IsBitSet(int32_t Bit) const;
  void SetBit(int32_t Bit, bool Value);
  void UpdateBitFromEdit(int Index);
  // The parent's value back in the editor, and its bit cleared.
  void RestoreInherited(TgarCustomEdit* Edit);
  bool IsOverridden(TgarCustomEdit* Edit) const;
  void Clear() override;

private:
  TDataSet* FDataSet;
  std::string FMaskFieldName;
};
