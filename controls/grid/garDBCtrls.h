// The data-aware forms of the framework's editors and the lookup combo boxes, tied to the
// data-frame state machine: an editor bound through a data frame's data source may change its
// field only while the frame edits or allows editing, and typing in it starts the frame's edit
// (not only the dataset's). Also the routines through which business code reads required
// values, finds the field behind an editor, applies a lookup choice and picks the only record
// of a list.
#pragma once

#include <string>

#include "clientdata/DB.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garLookupComboBox.h"

class TgarCustomEdit;

// The field link of every framework data-aware editor.
class TgarEditFieldDataLink : public TFieldDataLink {
public:
  explicit TgarEditFieldDataLink(TgarCustomEdit* Editor) : FEditor(Editor) {}
  TgarCustomEdit* Editor() const { return FEditor; }
  // The inherited answer and, for a data frame's data source, IsFrameDataSourceEditable.
  bool CanModifyField() const;
  // The user starts changing the value: the data frame's Edit for a frame data source (only with
  // AutoEdit in browse state), the dataset's otherwise. The link's editing flag.
  bool EditField();

protected:
  // The link's own field, once: the first editor shown and focused serves the request.
  void FocusControl(TField* Field) override;

private:
  TgarCustomEdit* FEditor;
};

class TgarDBEditDataBinding {
public:
  explicit TgarDBEditDataBinding(TgarCustomEdit* Editor);
  ~TgarDBEditDataBinding();
  TgarDBEditDataBinding(const TgarDBEditDataBinding&) = delete;
  TgarDBEditDataBinding& operator=(const TgarDBEditDataBinding&) = delete;

  TDataSource* DataSource() const { return FLink.DataSource(); }
  void SetDataSource(TDataSource* V);
  const std::string& DataField() const { return FLink.FieldName(); }
  void SetDataField(const std::string& V);
  TField* Field() const { return FLink.Field(); }
  TgarEditFieldDataLink* DataLink() { return &FLink; }
  // Assigning a binding copies its source and field.
  void Assign(const TgarDBEditDataBinding& Source);

  bool CanModify() const;
  bool Edit() { return FLink.EditField(); }
  // The edit the user's first change starts: the record's notifications meanwhile do not put the
  // field's value over the text being typed.
  bool StartEdit();
  bool Editing() const { return FLink.Editing(); }
  // The field's value as the editor holds it (a multi-language field gives its whole value).
  Variant FieldValue() const;
  // Writes the editor's value into the field (while the dataset edits).
  void WriteField();
  // The editor's typed input is pending: the dataset asks for it before it posts.
  void Modified() { FLink.Modified(); }

private:
  void DataChanged();
  TgarCustomEdit* FEditor;
  TgarEditFieldDataLink FLink;
  bool FWriting = false;
  bool FStarting = false;
};

// Editors that answer the data-link query with their binding.
class IgarDBEditor {
public:
  virtual ~IgarDBEditor() = default;
  virtual TgarDBEditDataBinding* GetDataBinding() = 0;
};

// The data-aware form of an editor class: the binding decides whether the value may change,
// starts the edit, shows the field and writes it back.
template <class Base>
class TgarDBEditOf : public Base, public IgarDBEditor {
public:
  explicit TgarDBEditOf(QWidget* Parent = nullptr) : Base(Parent), FBinding(this) {}
  TgarDBEditDataBinding* GetDataBinding() override { return &FBinding; }
  TgarDBEditDataBinding* DataBinding() { return &FBinding; }
  bool CanModify() const override { return Base::CanModify() && (this->IsInplace() || FBinding.CanModify()); }

protected:
  bool CanChangeValue() override {
    if (!Base::CanChangeValue()) return false;
    if (this->IsInplace()) return true;
    if (!FBinding.Field() || !FBinding.StartEdit()) return false;
    FBinding.Modified();
    return true;
  }
  // The editor's handlers first (they may put the value and more into the record themselves,
  // see ApplyLookupEditValue), then the field.
  void EditValueSet(bool ByUser) override {
    Base::EditValueSet(ByUser);
    if (ByUser && !this->IsInplace()) FBinding.WriteField();
  }

private:
  TgarDBEditDataBinding FBinding;
};

// A data-aware editor class of the framework.
#define GAR_DB_EDITOR(Name, Base)                        \
  class Name : public TgarDBEditOf<Base> {               \
  public:                                                \
    using TgarDBEditOf<Base>::TgarDBEditOf;              \
  };

GAR_DB_EDITOR(TgarDBTextEdit, TgarTextEdit)
GAR_DB_EDITOR(TgarDBMemo, TgarMemo)
GAR_DB_EDITOR(TgarDBDateEdit, TgarDateEdit)
GAR_DB_EDITOR(TgarDBTimeEdit, TgarTimeEdit)
GAR_DB_EDITOR(TgarDBCheckBox, TgarCheckBox)
GAR_DB_EDITOR(TgarDBImageComboBox, TgarImageComboBox)
GAR_DB_EDITOR(TgarDBButtonEdit, TgarButtonEdit)
GAR_DB_EDITOR(TgarDBSpinEdit, TgarSpinEdit)
GAR_DB_EDITOR(TgarDBCalcEdit, TgarCalcEdit)
GAR_DB_EDITOR(TgarDBPopupEdit, TgarPopupEdit)
GAR_DB_EDITOR(TgarDBRadioGroup, TgarRadioGroup)
GAR_DB_EDITOR(TgarDBImage, TgarImage)
GAR_DB_EDITOR(TgarDBLookupComboBox, TgarLookupComboBox)
GAR_DB_EDITOR(TgarDBExtLookupComboBox, TgarExtLookupComboBox)

// Datasets that can tell whether a refresh is possible now (the client datasets' refresh check).
class IpulDataSetRefreshCheck {
public:
  virtual ~IpulDataSetRefreshCheck() = default;
  virtual bool CanRefresh() = 0;
};

// ---- routines ------------------------------------------------------------------------------------------

// The editor's value; an editor without a value is shown, focused, and "Поле не может быть пустым"
// is raised (a database error).
Variant GetRequiredEditValue(TgarCustomEdit* Editor);
// The field behind an editor: its binding's, else the field its properties are bound to.
TField* GetEditorField(TgarCustomEdit* Editor);
TField* GetPropertiesField(TgarEditProperties* Properties);
TDataSet* GetPropertiesDataSet(TgarEditProperties* Properties);
TDataSet* GetEditorDataSet(TgarCustomEdit* Editor);
TDataSource* GetEditorDataSource(TgarCustomEdit* Editor);
// Tells the dataset's bound editors and grids (and its nested datasets', when asked) that the
// layout changed, so that they read their fields again.
void SendDataSetLayoutChange(TDataSet* DataSet, bool IncludeNested);
// Puts the lookup editor's value into its field (when it differs and the record may be edited);
// with ApplyViewField, also the list text into the properties' view field.
void ApplyLookupEditValue(TgarCustomLookupComboBox* Editor, bool ApplyViewField);
// The key of the only record of the lookup's list (its own filters applied); Null otherwise.
void GetSingleLookupValue(TgarCustomLookupComboBox* Editor, Variant& Value);
void SelectSingleLookupValue(TgarCustomLookupComboBox* Editor, Variant& Value);
void GetFirstLookupValue(TgarCustomLookupComboBox* Editor, Variant& Value);
void SelectFirstLookupValue(TgarCustomLookupComboBox* Editor, Variant& Value);
bool IsFrameDataSourceEditable(TDataSource* DataSource);
bool CanRefreshListDataSet(TDataSet* DataSet);

// The repository item the editor library makes a field's editor from when nothing else is named.
TgarEditRepositoryItem* DefaultRepositoryItemForField(const TField* Field);
// Field classes with an item of their own, ahead of the table (the multi-language editors add
// theirs); the highest priority is asked first.
using TgarFieldEditorTest = std::function<bool(const TField* Field)>;
void RegisterDefaultFieldEditor(const void* Tag, int Priority, TgarFieldEditorTest Test, TgarEditRepositoryItem* Item);
void UnregisterDefaultFieldEditor(const void* Tag);

// Start-up and exit of the data-aware unit.
void InitializeDBControls();
void FinalizeDBControls();
