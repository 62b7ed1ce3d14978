/*
 * Changes editors from outside their own classes: their text look, read-only state, buttons,
 * context menus and lookup lists. Looks go onto an editor's inner control, while the container
 * functions walk down the child widgets and treat an editor as a leaf. Property changes that may
 * fail are bracketed by BeginUpdate and EndUpdate, with EndUpdate called on the exception path as
 * well. Further down, lookup repositories are switched from codes to names and a data frame is set
 * up to list users.
 */
#include "tourism/ui/vkcEditorOperations.h"

#include "controls/pulActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QMenu>
#include <QPalette>

#include <algorithm>

#include "clientdata/DB.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "framework/garDataFrame.h"
#include "framework/garDBClient.h"
#include "framework/select/garUserEditExFrame.h"
#include "protocol/protVkcReference.h"
#include "runtime/pulStrUtils.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "runtime/pulVariants.h"
#include "tourism/ui/vkcGridStyles.h"
#include "tourism/ui/vkcLookupItems.h"

namespace {

// The text colour an editor inherits (its parent's, else the application's).
QColor InheritedTextColor(const QWidget* W) {
  // The widget's own palette is no use here, since SetTextLook may already have put a colour into
  // it.
  const QWidget* Parent = W->parentWidget();
  return (Parent ? Parent->palette() : QApplication::palette()).color(QPalette::Text);
}

// Starts from the current palette, so the colours of other roles survive.
void SetTextLook(QWidget* W, const QColor& Color, const QFont& Font) {
  QPalette P = W->palette();
  P.setColor(QPalette::Text, Color);
  W->setPalette(P);
  W->setFont(Font);
}

bool Listed(const std::vector<QWidget*>& List, const QWidget* W) { return std::find(List.begin(), List.end(), W) != List.end(); }

// Goes down one level at a time, so an excluded widget keeps its whole subtree out. Editors,
// buttons and grids are not searched further; other widgets are treated as containers.
void WalkReadOnly(QWidget* Container, bool ReadOnly, const std::vector<QWidget*>& Excluded,
                  const std::vector<QWidget*>& HideAllButtons, bool SwitchGrids) {
  for (QWidget* W : Container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (Listed(Excluded, W)) continue;
    if (auto* Edit = qobject_cast<TgarCustomEdit*>(W)) {
      // Editors listed in HideAllButtons get false for the last argument, the one
      // SetLookupReadOnly calls OnlyDropDownButton.
      SetEditorReadOnly(Edit, ReadOnly, true, !Listed(HideAllButtons, W));
    } else if (auto* Button = qobject_cast<QAbstractButton*>(W)) {
      Button->setEnabled(!ReadOnly);
    } else if (auto* Grid = qobject_cast<TgarDataGrid*>(W)) {
      // A grid's own children (its cell editors) are the grid's business.
      if (!SwitchGrids) continue;
      // A copy that grows while it is walked: a level A with child B, itself with child C, becomes
      // A, B, C. The loop goes by index because push_back may invalidate iterators.
      std::vector<TgarDataGridLevel*> Levels(Grid->Levels().begin(), Grid->Levels().end());
      for (size_t I = 0; I < Levels.size(); ++I) {
        for (TgarDataGridLevel* Child : Levels[I]->ChildLevels()) Levels.push_back(Child);
        // A single view can be excluded although its grid is not.
        if (TgarGridDBTableView* View = Levels[I]->View())
          if (!Listed(Excluded, View)) View->OptionsData.Editing = !ReadOnly;
      }
    } else {
      // Passes false for SwitchGrids, so grids are switched only as direct children of the
      // container the walk began with.
      WalkReadOnly(W, ReadOnly, Excluded, HideAllButtons, false);
    }
  }
}

// Gives the menu to editors that have none and leaves existing menus alone. The menu may itself be
// a child of the container and is then skipped.
void WalkContextPopup(QWidget* Container, QMenu* Menu) {
  for (QWidget* W : Container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (auto* Edit = qobject_cast<TgarCustomEdit*>(W)) {
      if (!Edit->PopupMenu()) Edit->SetPopupMenu(Menu);
    } else if (W != Menu) {
      WalkContextPopup(W, Menu);
    }
  }
}

}  // namespace

void ApplyEditStyle(const TgarContentStyle* Style, TgarCustomEdit* Edit) {
  if (!Edit) return;
  QWidget* W = Edit->InnerControl();
  if (!Style) {
    // An unset font inherits the parent's again.
    SetTextLook(W, InheritedTextColor(W), QFont());
    return;
  }
  // Built on the present font, so family and size stay and only the four style flags change.
  QFont F = W->font();
  F.setBold(Style->Bold);
  F.setItalic(Style->Italic);
  F.setUnderline(Style->Underline);
  F.setStrikeOut(Style->StrikeOut);
  SetTextLook(W, QColor::fromRgba(Style->TextColor), F);
}

void SetEditLinkStyle(TgarCustomEdit* Edit, bool IsLink) {
  if (!Edit) return;
  QWidget* W = Edit->InnerControl();
  QFont F = W->font();
  F.setBold(false);
  F.setItalic(false);
  F.setStrikeOut(false);
  // The underline is also the mark IsEditLinkStyle reads.
  F.setUnderline(IsLink);
  SetTextLook(W, IsLink ? QColor(0, 0, 255) : InheritedTextColor(W), F);
}

// Judges by the underline alone: an editor underlined through ApplyEditStyle counts as a link too.
bool IsEditLinkStyle(const TgarCustomEdit* Edit) { return Edit && Edit->InnerControl()->font().underline(); }

// Stores only a value that differs from the inherited one: with 5 inherited, choosing 5 or nothing
// writes Null and choosing 7 writes 7. The field is written only while the record is edited, but
// the look is updated in any state.
void SyncInheritedLookupValue(TDataSet* DataSet, TgarCustomEdit* Sender, TgarCustomEdit* LookupEdit,
                              const std::string& FieldName, const Variant& InheritedValue) {
  if (Sender && DataSet && (DataSet->State() == dsEdit || DataSet->State() == dsInsert)) {
    const Variant Value = Sender->EditValue();
    const bool Own = !VarIsEmptyValue(Value) && !VarSameValues(Value, InheritedValue);
    DataSet->FieldByName(FieldName)->SetValue(Own ? Value : Variant::Null());
  }
  if (!LookupEdit) return;
  const Variant Value = Sender ? Sender->EditValue() : Variant::Null();
  auto* DropDown = dynamic_cast<TgarCustomDropDownEdit*>(LookupEdit);
  // Without a Sender the value is Null and counts as inherited. While the list is dropped down the
  // plain look is used instead.
  const bool Inherited = VarIsEmptyValue(Value) || VarSameValues(Value, InheritedValue);
  ApplyEditStyle(Inherited && !(DropDown && DropDown->DroppedDown()) ? &VkcStyles().srParentDefault : nullptr, LookupEdit);
}

int AddGlyphEditButton(TgarEditProperties* Properties, const std::string& Hint) {
  TgarEditButton B;
  B.Kind = bkGlyph;
  B.Hint = Hint;
  // The glyph is assigned by button index, so the button has to be added first.
  const int Index = Properties->AddButton(B);
  SetEditorsButtonGlyph({Properties}, Index, 2);
  return Index;
}

int AddEllipsisEditButton(TgarEditProperties* Properties, const std::string& Hint) {
  TgarEditButton B;
  B.Kind = bkEllipsis;
  B.Hint = Hint;
  return Properties->AddButton(B);
}

// Besides the read-only state, shows the button at ButtonIndex only while the box has a value,
// whatever ReadOnly says.
void SetLookupReadOnly(TgarCustomEdit* Box, int ButtonIndex, bool ReadOnly, bool HideButtons, bool OnlyDropDownButton) {
  if (!Box) return;
  TgarEditProperties* P = Box->Properties();
  P->BeginUpdate();
  try {
    SetEditorReadOnly(Box, ReadOnly, HideButtons, OnlyDropDownButton);
    auto& Buttons = P->ButtonsForUpdate();
    // Comes after SetEditorReadOnly, which also deals with buttons, so this visibility has the
    // last word. An index outside the list, such as -1, leaves the buttons alone.
    if (ButtonIndex >= 0 && ButtonIndex < int(Buttons.size())) {
      Buttons[size_t(ButtonIndex)].Visible = !VarIsEmptyValue(Box->EditValue());
      P->Changed();
    }
  } catch (...) {
    P->EndUpdate();
    throw;
  }
  P->EndUpdate();
}

// Counts the records that pass the list's filter, or all of them without one. The list must be
// prepared before its controller is read and is released afterwards.
int GetLookupListRecordCount(TgarCustomLookupComboBox* Box) {
  if (!Box) return 0;
  Box->PrepareList();
  const TgarGridDBDataController* C = Box->ListView()->DataController();
  int Count = 0;
  for (int R = 0; R < C->RecordCount(); ++R)
    if (!C->RecordFilter || C->RecordFilter(const_cast<TgarGridDBDataController*>(C), R)) ++Count;
  Box->ReleaseList();
  return Count;
}

// The result belongs to the repository item and is no copy, so a change to it reaches others that
// use the item.
TgarEditProperties* GetServiceDateEditProperties(int ServiceMethod) {
  return VkcRepository().Item(ServiceMethod == 3 ? "erDateTime" : "erDate")->Properties();
}

void SetContainerReadOnly(QWidget* Container, bool ReadOnly, const std::vector<QWidget*>& Excluded,
                          const std::vector<QWidget*>& HideAllButtons, bool SwitchGrids) {
  if (Container) WalkReadOnly(Container, ReadOnly, Excluded, HideAllButtons, SwitchGrids);
}

void AssignContextPopupToEdits(QWidget* Container, QMenu* Menu) {
  if (Container && Menu) WalkContextPopup(Container, Menu);
}

void RefreshLookupEdit(TgarEditProperties* Properties, TDataSet* DataSet) {
  if (!Properties || !DataSet) return;
  Properties->BeginUpdate();
  try {
    DataSet->Refresh();
  } catch (...) {
    // A failed Refresh must not leave the properties inside an open update.
    Properties->EndUpdate();
    throw;
  }
  Properties->EndUpdate();
}

void RefreshLookupEdit(TgarCustomEdit* Edit, TDataSet* DataSet) {
  if (Edit) RefreshLookupEdit(Edit->Properties(), DataSet);
}

namespace {

// The name column of a list: "Name_multilanguage", else "Name" ("" when neither).
template <class THas>
std::string NameColumn(THas Has) {
  for (const char* Name : {"Name_multilanguage", "Name"})
    if (Has(Name)) return Name;
  return {};
}

// Turns "Name;ShortName;Name_multilanguage" into "Name;Name_multilanguage" with list index 1.
// Without a ShortName column, or without a name column to replace it, nothing changes and the
// result is false.
bool ShowNamesInLookup(TgarLookupComboBoxProperties& P) {
  std::vector<std::string> Fields;
  std::string Rest = P.ListFieldNames();
  // Cuts the list at semicolons; At is set in the body and then used by the step expression. Names
  // are trimmed and empty ones dropped.
  for (size_t At; !Rest.empty(); Rest = At == std::string::npos ? std::string() : Rest.substr(At + 1)) {
    At = Rest.find(';');
    if (const std::string F = Trim(Rest.substr(0, At)); !F.empty()) Fields.push_back(F);
  }
  auto Index = [&Fields](const std::string& Name) {
    for (size_t I = 0; I < Fields.size(); ++I)
      if (AnsiSameText(Fields[I], Name)) return int(I);
    return -1;
  };
  const std::string Name = NameColumn([&](const char* N) { return Index(N) >= 0; });
  if (Index("ShortName") < 0 || Name.empty()) return false;
  // The code column goes; the list shows and sorts by the name.
  Fields.erase(Fields.begin() + Index("ShortName"));
  std::string Joined;
  for (const std::string& F : Fields) Joined += (Joined.empty() ? "" : ";") + F;
  P.SetListFieldNames(Joined);
  // Index looks into Fields by reference, so after the erase it gives the position in the
  // shortened list.
  P.SetListFieldIndex(Index(Name));
  return true;
}

// The same switch for a lookup with its own grid view: the code column is hidden, not removed.
bool ShowNamesInExtLookup(TgarExtLookupComboBoxProperties& P) {
  TgarGridDBTableView* View = P.View();
  if (!View) return false;
  TgarGridDBDataController* C = View->DataController();
  TgarGridColumn* Code = C->ColumnByFieldName("ShortName");
  const std::string Name = NameColumn([C](const char* N) { return C->ColumnByFieldName(N) != nullptr; });
  if (!Code || Name.empty()) return false;
  TgarGridColumn* Shown = C->ColumnByFieldName(Name);
  View->SetColumnVisible(Code, false);
  // The name column takes over the code's sort direction and rank; if the code was not sorted, the
  // name keeps its own sorting.
  if (Code->SortOrder != soNone) {
    Shown->SortOrder = Code->SortOrder;
    Shown->SortIndex = Code->SortIndex;
  }
  Code->SortOrder = soNone;
  Code->SortIndex = -1;
  P.SetListFieldItem(Shown);
  View->SyncHeader();
  return true;
}

}  // namespace

void ShowNamesInLookupRepository(QObject* Repository, bool Notify) {
  if (!Repository) return;
  // Looks at the repository's direct children. Items of other kinds pass unchanged, and Changed is
  // raised only for properties that were really switched.
  for (auto* Item : Repository->findChildren<TgarEditRepositoryItem*>(Qt::FindDirectChildrenOnly)) {
    TgarEditProperties* P = Item->Properties();
    bool Done = false;
    if (auto* L = dynamic_cast<TgarLookupComboBoxProperties*>(P)) Done = ShowNamesInLookup(*L);
    else if (auto* E = dynamic_cast<TgarExtLookupComboBoxProperties*>(P)) Done = ShowNamesInExtLookup(*E);
    if (Done && Notify) P->Changed();
  }
}

// Sets up the frame's connection, provider and parameters. The frame is closed first and its own
// Open is not called here.
void OpenUsersView(TgarClientDataFrame* DataFrame, bool InternetAccessOnly, bool EnabledOnly, bool ConfirmClosedAccount) {
  if (!DataFrame) return;
  if (DataFrame->GetActive()) DataFrame->Close();
  TgarFrameClientDataset* D = DataFrame->FrameDataSet();
  // The reference books' connection answers for this list (a broker would be asked first).
  D->SetConnectionBroker(nullptr);
  D->SetChildConnection(&GetVkcReferenceBookData().ccReferenceBook);
  D->SetProviderName(protVkcReference::vkc_User_View.Name);
  // Adds just the parameters not there yet, so a repeated call makes no duplicates.
  for (const char* Name : {"HotelId", "SupplierId", "OrgId"})
    if (!D->Params().FindParam(Name)) D->Params().CreateParam(ftInteger, Name, ptInput);
  DataFrame->SetParamsDataSource(true);
  TgarInternalParamsDataSource* Params = DataFrame->ParamsDataSet();
  Params->OpenParams();
  // The parameter record must be in editing before Fix writes to it.
  Params->Edit();
  auto Fix = [Params](const char* Name, bool Value) {
    if (TField* F = Params->FindField(Name)) {
      // The value goes in before the field is locked. A filter that was not asked for is neither
      // set nor locked.
      F->SetValue(Variant(Value));
      F->SetReadOnly(true);
    }
  };
  if (InternetAccessOnly) Fix("InternetAccess", true);
  if (EnabledOnly) Fix("UserDisabled", false);
  if (TgarUserEditExFrame* Owner = TgarUserEditExFrame::OfFindDataFrame(DataFrame))
    Owner->SetConfirmClosedAccount(ConfirmClosedAccount);
}

void SetActionVisibleEnabled(TpulAction* Action, bool Visible, bool Enabled) {
  Action->setVisible(Visible);
  // Reads the visibility back after setting it, so an action that did not become visible stays
  // disabled as well.
  Action->setEnabled(Action->isVisible() && Enabled);
}
