#include "tourism/cards/vkcJuridicalPersonGridEdit.h"

#include <QPointer>

#include "clientdata/DB.h"
#include "controls/grid/garDataCommon.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLinkedEdit.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garSharedRepository.h"
#include "framework/garAppFramework.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garDocOpen.h"
#include "protocol/protSecurity.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/cards/vkcJuridicalPersonEditFrm.h"
#include "tourism/cards/vkcSearchReferenceDlg.h"

namespace {

constexpr const char* JuridicalPersonField = "JuridicalPersonId";
constexpr const char* CardClass = "TvkcJuridicalPersonEditFrame";

// The column's properties make an editor that cards open from (it hands them its value and takes
// back the key of a new one).
class TvkcJuridicalPersonGridProperties : public TgarLookupComboBoxProperties {
public:
  using TgarLookupComboBoxProperties::TgarLookupComboBoxProperties;
  TgarEditProperties* CreateCopy(QObject* Owner) const override {
    auto* P = new TvkcJuridicalPersonGridProperties(Owner);
    P->Assign(*this);
    return P;
  }
  TgarCustomEdit* CreateEditor(QWidget* Parent) const override;
};

class TvkcJuridicalPersonGridEditor : public TgarLinkedEditOf<TgarLookupComboBox> {
public:
  explicit TvkcJuridicalPersonGridEditor(QWidget* Parent)
      : TgarLinkedEditOf<TgarLookupComboBox>(new TvkcJuridicalPersonGridProperties, Parent) {}
};

TgarCustomEdit* TvkcJuridicalPersonGridProperties::CreateEditor(QWidget* Parent) const {
  auto* E = new TvkcJuridicalPersonGridEditor(Parent);
  E->Properties()->Assign(*this);
  return E;
}

// The context of a card opened from the column: the caller's hooks first, then the cell.
class TvkcJuridicalPersonGridContext : public TgarEditLinkedParentContextStub {
public:
  TvkcJuridicalPersonGridContext(QWidget* Editor, const TvkcJuridicalPersonGridHooks& Hooks)
      : TgarEditLinkedParentContextStub(Editor, {}, {}, {}), FHooks(Hooks), FOwner(Hooks.Owner) {
    // The grid the editor edits in now: where a new key goes once the editor is gone.
    for (QWidget* W = Editor ? Editor->parentWidget() : nullptr; W && !FView; W = W->parentWidget())
      FView = qobject_cast<TgarGridDBTableView*>(W);
    if (FView)
      for (int I = 0; I < FView->DataController()->ColumnCount(); ++I)
        if (TgarGridColumn* C = FView->DataController()->Column(I); C && C->FieldName == JuridicalPersonField) FColumnId = C->ID;
  }

protected:
  void DoDocumentSaved(QObject* Sender, TgarApplicationDocument*, const Variant& KeyValues, bool IsNew) override {
    if (!Heard()) return;
    try {
      if (FHooks.OnSaved) FHooks.OnSaved(Sender, KeyValues, IsNew);
    } catch (const EAbort&) {
      return;
    }
    PutKey(KeyValues);
  }

  void DoDocumentDeleted(QObject* Sender, TgarApplicationDocument*, const Variant& KeyValues) override {
    if (!Heard()) return;
    try {
      if (FHooks.OnDeleted) FHooks.OnDeleted(Sender, KeyValues);
    } catch (const EAbort&) {
      return;
    }
    if (auto* E = dynamic_cast<IgarLinkedEditor*>(Editor()); E && IsGridInplaceEditor(Editor())) E->SetEditValueByUser(Variant::Null());
  }

private:
  // Hooks of an owner that has gone are not called, nor is its grid touched.
  bool Heard() const { return !FHooks.Owner || FOwner; }

  // The key into the cell: through the editor while it still edits the cell, else into the row the
  // view edits (a new row when it edits none).
  void PutKey(const Variant& Key) {
    if (auto* E = dynamic_cast<IgarLinkedEditor*>(Editor()); E && IsGridInplaceEditor(Editor())) {
      if (!VarSameValues(E->GetEditValue(), Key)) E->SetEditValueByUser(Key);
      // The row holds it at once, as when the user leaves the cell.
      if (FView && FView->itemDelegate()) emit FView->itemDelegate()->commitData(Editor());
      return;
    }
    if (!FView || FColumnId < 0) return;
    TgarGridDBDataController* C = FView->DataController();
    TgarGridColumn* Column = C->ColumnByID(FColumnId);
    if (!Column) return;
    if (!C->IsEditing()) C->Append();
    if (!C->IsEditing()) return;
    const int Record = C->EditingRecordIndex() >= 0 ? C->EditingRecordIndex() : C->CurrentRecordIndex();
    if (VarSameValues(C->GetValue(Record, Column), Key)) return;
    C->setData(C->IndexOfRecord(Record, C->IndexOfColumn(Column)), QVariant::fromValue(Key), TgarGridDBDataController::ValueRole);
  }

  TvkcJuridicalPersonGridHooks FHooks;
  QPointer<QObject> FOwner;
  QPointer<TgarGridDBTableView> FView;
  int FColumnId = -1;
};

// The document of the juridical person card when the program has one (else the card's class opens).
TgarApplicationDocument* JuridicalPersonDocument() {
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  auto* Document = Framework ? dynamic_cast<TgarApplicationDocument*>(
                                   Framework->FindByObjectID(StringToGUID(protSecurity::adJuridicalPerson.GUID)))
                             : nullptr;
  return Document && IsClassRegistered(Document->EditFrame()) ? Document : nullptr;
}

// A cell editor may start editing while its view lets its record change; another editor as its
// data binding does.
bool MayStartEditing(TgarCustomEdit* Editor) {
  if (Editor->Properties()->ReadOnly()) return false;
  if (IsGridInplaceEditor(Editor)) return true;
  auto* DB = dynamic_cast<IgarDBEditor*>(Editor);
  return !DB || !DB->GetDataBinding()->DataSource() || DB->GetDataBinding()->CanModify();
}

}  // namespace

TgarGridColumn* AddJuridicalPersonGridColumn(TgarDataGridLevel* Level, const char* Name, const char* Caption, int Width) {
  TgarGridDBTableView* View = Level->View();
  TgarGridColumn* C = View->AddColumn(JuridicalPersonField, Name);
  C->Caption = Caption;
  C->Width = Width;
  C->Editing = true;
  auto* P = new TvkcJuridicalPersonGridProperties(View);
  if (TgarClientDataSource* L = OpenVkcLookup("cdsJuridicalPersonLookup")) P->SetListSource(L->DataSource());
  P->SetKeyFieldNames("Id");
  P->SetListFieldNames("Name");
  // The drop-down and the card's button.
  TgarEditButton Card;
  Card.Kind = bkEllipsis;
  Card.Hint = "Открыть";
  P->AddButton(Card);
  // Other buttons are the shared item's, when the program has it.
  if (TgarEditRepositoryItem* Item = FindSharedRepositoryItem("erJuridicalPersonEditLookup"))
    P->OnButtonClick = Item->Properties()->OnButtonClick;
  C->Properties = P;
  return C;
}

void erJuridicalPersonEditLookupForGridPropertiesButtonClick(QObject* Sender, int Button,
                                                            const TvkcJuridicalPersonGridHooks& Hooks, bool Internal,
                                                            const std::function<void(QObject* Sender, int Button)>& ItemButtonClick) {
  if (Button != 1) {
    if (ItemButtonClick) ItemButtonClick(Sender, Button);
    return;
  }
  auto* Editor = dynamic_cast<TgarCustomEdit*>(Sender);
  if (!Editor || !dynamic_cast<IgarLinkedEditor*>(Editor) || !MayStartEditing(Editor)) return;
  // No juridical person yet: the search finds one for the cell, or the user asks for a new card.
  if (VarIsEmptyValue(Editor->EditValue()) && !ExecuteSearchJuridicalPersonDialog(Editor, true)) return;
  auto Context = std::make_shared<TvkcJuridicalPersonGridContext>(Editor, Hooks);
  QPointer<QObject> Owner(Hooks.Owner);
  const bool Guarded = Hooks.Owner != nullptr;
  OpenDocumentFromEditorInContext(JuridicalPersonDocument(), CardClass, Context, false,
                                  [Internal, Created = Hooks.OnFrameCreated, Owner, Guarded](TgarCustomEditFrame* Frame) {
                                    auto* Card = dynamic_cast<TvkcJuridicalPersonEditFrame*>(Frame);
                                    if (!Card) return;
                                    Card->SetInternal(Internal);
                                    if (Created && (!Guarded || Owner)) Created(Card);
                                  });
}

void EndJuridicalPersonCellEditing(TgarGridDBTableView* View) {
  if (!View) return;
  if (QWidget* Editor = View->CellEditor(); Editor && Editor->isVisible() && View->isAncestorOf(Editor))
    if (QAbstractItemDelegate* Delegate = View->itemDelegate())
      emit Delegate->closeEditor(Editor, QAbstractItemDelegate::RevertModelCache);
}

void CancelJuridicalPersonGridEdit(TgarGridDBTableView* View, bool IsNew, const Variant& Key) {
  (void)Key;
  if (IsNew || !View) return;
  EndJuridicalPersonCellEditing(View);
  TgarGridDBDataController* C = View->DataController();
  if (C->IsEditing()) C->Cancel();
  // The row shows the juridical person as saved.
  C->Rebuild();
  SilentAbort();
}

void RemoveJuridicalPersonGridRow(QObject* EditFrame, TgarDataGridLevel* Level, const Variant& Key) {
  if (TgarCustomDataFrame* Links = Level ? Level->DataFrame() : nullptr) {
    const bool Enabled = !Links->ControlsDisabled();
    if (Enabled) TpulCustomDataFrame::DisableFrameControls(Links);
    try {
      if (Links->IsEditing()) Links->Cancel();
      TDataSet* D = Links->GetDataSet();
      if (D && D->Active() && !VarIsEmptyValue(Key) && D->Locate(JuridicalPersonField, Key, 0)) D->Delete();
    } catch (...) {
      if (Enabled) TpulCustomDataFrame::EnableFrameControlsAndNotify(Links);
      throw;
    }
    if (Enabled) TpulCustomDataFrame::EnableFrameControlsAndNotify(Links);
    if (TgarGridDBTableView* View = Level->View()) View->DataController()->Rebuild();
  }
  if (Level) EndJuridicalPersonCellEditing(Level->View());
  // The card goes once its own deletion is through.
  if (auto* Card = dynamic_cast<TgarCustomEditFrame*>(EditFrame)) {
    QPointer<TgarCustomEditFrame> Closing(Card);
    QMetaObject::invokeMethod(
        Card, [Closing] {
          if (Closing) Closing->DoCloseRequest();
        },
        Qt::QueuedConnection);
  }
  SilentAbort();
}
