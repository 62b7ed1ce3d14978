/*
 * Decides how grid rows and cells look and guards a few grid edits. One shared set of styles is
 * built on first use, and the style functions answer pointers into it or nullptr for the usual
 * look. Row styles pass through GetRowContentStyle, which leaves the focused cell alone, and
 * ApplyReferenceRowStyles hangs the whole choice on a view's columns. The rest maps states to
 * images and hints, stops on empty required cells and turns columns into pictures.
 */
#include "tourism/ui/vkcGridStyles.h"

#include "controls/grid/garImageComboLook.h"

#include <QPointer>

#include "clientdata/DB.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "controls/pulImageList.h"
#include "tourism/cards/vkcCommonImages.h"

namespace {

// The tooltip background.
constexpr uint32_t InfoColor = 0xFFFFFFE1;
// Colours are written alpha, red, green, blue: FF is opaque, and 8C in each channel makes a middle
// grey.
constexpr uint32_t GreyText = 0xFF8C8C8C;

// A colour of 0 has no alpha and so differs from black, which is 0xFF000000 as in srGrayed. The
// flags go by position: bold, italic, underline, strike-out.
TgarContentStyle Look(uint32_t Text, uint32_t Background, bool Bold = false, bool Italic = false, bool Underline = false,
                      bool StrikeOut = false) {
  TgarContentStyle L;
  L.TextColor = Text;
  L.Color = Background;
  L.Bold = Bold, L.Italic = Italic, L.Underline = Underline, L.StrikeOut = StrikeOut;
  return L;
}

// What is not set here keeps the defaults of TgarContentStyle; srStatusInWork is left entirely at
// them.
TvkcContentStyles MakeStyles() {
  TvkcContentStyles S;
  S.srInactive.TextColor = GreyText;
  S.srInactive.Italic = true;
  S.srExternalOwned.TextColor = 0xFF1F4E99;
  S.srExternalOwned.Italic = true;
  S.srParentDefault.TextColor = 0xFF8C8C8C;
  S.srParentDefault.Italic = true;
  S.srStatusDraft.TextColor = 0xFF6A5ACD;
  // A document in work looks like any record.
  S.srStatusClosed.TextColor = 0xFF8C8C8C;
  S.srStatusClosed.StrikeOut = true;
  S.srHyperLink.TextColor = 0xFF0000FF;
  S.srHyperLink.Underline = true;
  S.srWrong.TextColor = 0xFFFF0000;
  S.srWrong.Italic = true;
  S.srSystem = Look(GreyText, 0, true);
  S.srInactiveStrikeOut = Look(GreyText, 0, false, true, false, true);
  S.srNotDeleted = Look(0, InfoColor, true);
  S.srOutOfBound = Look(0, 0, true, false, true);
  S.srWarning = Look(0, 0, true);
  S.srOutOfContext = Look(0, 0, false, true, true);
  S.srInfo = Look(0, InfoColor);
  S.srAttentionInfo = Look(0xFF800000, InfoColor);
  S.srForeign = Look(GreyText, 0);
  S.srGrayed = Look(0xFF000000, 0xFFC0C0C0);
  S.srStopSale = Look(0xFFFF8000, 0, false, true);
  S.srEnough = Look(0, 0xFFE1FCDC);
  S.srAutoAvoid = Look(0, 0xFFFCFEA9);
  S.srAutoAvoidToday = Look(0, 0xFFFFDFFF);
  S.srNotProcessed = Look(0, 0xFFFFDFFF);
  S.srNegativeWallet = Look(0, 0xFFFFCF9F);
  return S;
}

// Null and values that do not convert to a boolean count as not set.
bool Flag(const Variant& V) { return !VarIsEmptyValue(V) && VarToBoolDef(V, false); }

TgarGridColumn* ColumnOfField(const TgarGridDBDataController* C, const std::string& FieldName) {
  return C ? C->ColumnByFieldName(FieldName) : nullptr;
}

// A record's value of a field, whether or not the view shows it.
Variant RecordValue(const TgarGridDBDataController* C, int RecordIndex, const char* FieldName) {
  // Reads through the data set, so no column is needed. A missing field gives Null, which lets one
  // set of rules serve tables without "ExternalOwned" or "DocumentStatus". The controller itself
  // must not be null.
  TDataSet* D = C->DataSet();
  TField* F = D ? D->FindField(FieldName) : nullptr;
  return F ? C->GetFieldValue(RecordIndex, F) : Variant::Null();
}

// Whether the record a lookup column refers to is inactive in the lookup's full list.
bool ReferencedRecordInactive(const TgarGridColumn* Column, const Variant& Key) {
  // Columns whose editor is not a lookup drop out here, as do empty references.
  auto* P = dynamic_cast<TgarCustomLookupProperties*>(Column->Properties);
  if (!P || VarIsEmptyValue(Key)) return false;
  TDataSet* List = P->ListDataSet();
  // A closed list is not opened for the sake of a style; until something else opens it, the record
  // counts as active.
  if (!List || !List->Active() || !List->FindField("Inactive") || P->KeyFieldNames().empty()) return false;
  // A tree may key its records otherwise than the stored value (a town's level and id).
  Variant ListKey = Key;
  // The conversion changes its argument, so it works on a copy and the caller's key stays as it
  // was.
  if (P->OnLookupKeyConvert) P->OnLookupKeyConvert(P, ListKey);
  return Flag(List->Lookup(P->KeyFieldNames(), ListKey, "Inactive"));
}

}  // namespace

// An empty or unreadable status counts as 0 and gives nullptr. Status 2 gives a real pointer to a
// style with nothing set, so a caller testing for nullptr sees a difference between the two.
const TgarContentStyle* TvkcContentStyles::StatusStyle(const Variant& DocumentStatus) const {
  switch (VarToIntDef(DocumentStatus, 0)) {
    case 1: return &srStatusDraft;
    case 2: return &srStatusInWork;
    case 3: return &srStatusClosed;
    default: return nullptr;
  }
}

// Made once and kept until the program ends, so pointers to its members may be held by grids.
const TvkcContentStyles& VkcStyles() {
  static const TvkcContentStyles Styles = MakeStyles();
  return Styles;
}

// The cell that is both in the current record and in the focused column gets nullptr, so the focus
// look is not painted over. With record 3 current and the name column focused, that one cell is
// skipped and the other cells of record 3 take Style. Without an Item there is no such exception.
const TgarContentStyle* GetRowContentStyle(const TgarGridDBDataController* Controller, int RecordIndex,
                                           const TgarGridColumn* Item, const TgarContentStyle* Style) {
  if (!Controller || RecordIndex < 0) return nullptr;
  if (Item && RecordIndex == Controller->CurrentRecordIndex())
    if (auto* View = qobject_cast<const TgarGridDBTableView*>(Controller->QObject::parent()); View && View->FocusedColumn() == Item)
      return nullptr;
  return Style;
}

const TgarContentStyle* GetInactiveRowContentStyle(const TgarGridDBDataController* Controller, int RecordIndex,
                                                   const TgarGridColumn* Item, bool Inactive) {
  return Inactive ? GetRowContentStyle(Controller, RecordIndex, Item, &VkcStyles().srInactive) : nullptr;
}

const TgarContentStyle* SetContentInactiveStyle(const TgarGridDBDataController* Controller, int RecordIndex,
                                                const TgarGridColumn* Item, std::string FieldName, const Variant& Value) {
  // FieldName is taken by value so that the default can be filled in here.
  if (FieldName.empty()) FieldName = "Inactive";
  // Here the field must have a column in the view, unlike in RecordValue; a missing column, or no
  // controller at all, ends in the exception below.
  TgarGridColumn* Column = ColumnOfField(Controller, FieldName);
  if (!Column)
    throw EDatabaseError(
        "Ошибка в функции vkcCommonGUIUtils.SetContentInactiveStyle: Не найдена колонка связанная с полем " + FieldName);
  return GetInactiveRowContentStyle(Controller, RecordIndex, Item,
                                    VarSameValues(Controller->GetValue(RecordIndex, Column), Value));
}

const TgarContentStyle* SetContentInactiveFlagStyle(const TgarGridDBDataController* Controller, int RecordIndex,
                                                    const TgarGridColumn* Item, const std::string& FieldName) {
  return SetContentInactiveStyle(Controller, RecordIndex, Item, FieldName, Variant(true));
}

// Handlers are set on the columns that exist now, replacing any they had; columns added later need
// another call. The first rule that matches wins, so an inactive record stays grey whatever its
// status.
void ApplyReferenceRowStyles(TgarGridDBTableView* View) {
  TgarGridDBDataController* C = View->DataController();
  for (int I = 0; I < C->ColumnCount(); ++I)
    C->Column(I)->OnGetContentStyle = [](const TgarGridDBDataController* Controller, int Rec,
                                         const TgarGridColumn* Column) -> const TgarContentStyle* {
      const TvkcContentStyles& S = VkcStyles();
      if (Flag(RecordValue(Controller, Rec, "Inactive"))) return GetRowContentStyle(Controller, Rec, Column, &S.srInactive);
      // This rule concerns a single cell: an active record that refers to an inactive one has only
      // the referring cell greyed. Columns without a field skip it.
      if (Column->Field && ReferencedRecordInactive(Column, Controller->GetFieldValue(Rec, Column->Field)))
        return GetRowContentStyle(Controller, Rec, Column, &S.srInactive);
      if (Flag(RecordValue(Controller, Rec, "ExternalOwned")))
        return GetRowContentStyle(Controller, Rec, Column, &S.srExternalOwned);
      if (const TgarContentStyle* St = S.StatusStyle(RecordValue(Controller, Rec, "DocumentStatus")))
        return GetRowContentStyle(Controller, Rec, Column, St);
      return nullptr;
    };
}

// States not listed, among them 0, 1 and 4, as well as an empty value, give -1 for no image.
int GetInvoiceStateImageIndex(const Variant& State) {
  switch (VarToIntDef(State, 0)) {
    case 2: return 24;
    case 3: return 29;
    case 5: return 25;
    case 6: return 63;
    case 7: return 64;
    case 8: return 65;
    case 9: return 66;
    default: return -1;
  }
}

std::string GetRowStateHint(int State) {
  switch (State) {
    case 21: return "Новая строка";
    case 22: return "Строка записана в базу данных";
    case 23: return "Строку нельзя удалять";
    default: return {};
  }
}

// Can only withdraw permission: Allow is set to false or left as the caller had it. With no
// focused record, or no such column in the view, the mark counts as empty and editing is refused.
void CheckIsConfirmedEditing(const std::string& FieldName, const TgarGridDBTableView* View, bool& Allow, bool Allowed) {
  if (FieldName != "IsConfirmed" || !View) return;
  const TgarGridDBDataController* C = View->DataController();
  const TgarGridColumn* Column = ColumnOfField(C, FieldName);
  const int Record = View->FocusedRecordIndex();
  const Variant Mark = Column && Record >= 0 ? C->GetValue(Record, Column) : Variant::Null();
  if (VarIsEmptyValue(Mark) || !Allowed) Allow = false;
}

// Returns quietly when the view or column is missing or no cell is empty; otherwise it ends in an
// exception, after taking the user to the cell.
void CheckGridColumnNotEmpty(TgarGridDBTableView* View, const std::string& FieldName) {
  TgarGridDBDataController* C = View ? View->DataController() : nullptr;
  TgarGridColumn* Column = ColumnOfField(C, FieldName);
  if (!Column) return;
  auto IsEmpty = [C, Column](int Record) { return VarIsEmptyValue(C->GetValue(Record, Column)); };
  int First = -1;
  for (int R = 0; R < C->RecordCount() && First < 0; ++R)
    if (IsEmpty(R)) First = R;
  if (First < 0) return;
  // Filters are dropped only when the record cannot be focused with them on, so otherwise the
  // user's filters stay.
  if (!View->FocusRecord(First)) {
    C->ClearFilters();
    View->FocusRecord(First);
  }
  // The user is shown the first such row in the grid's order, which may not be the first record.
  int Shown = First;
  // Walks the rows as displayed and passes over those that are not data, such as group rows. If
  // records 2 and 5 are empty and sorting puts 5 higher, First is 2 and Shown becomes 5. If the
  // walk meets none, Shown stays at First.
  for (QModelIndex I = C->index(0, 0); I.isValid(); I = View->indexBelow(I))
    if (C->RowKind(I) == rkData) {
      const int R = C->RecordIndexOf(I);
      if (R >= 0 && IsEmpty(R)) {
        Shown = R;
        break;
      }
    }
  View->setFocus();
  View->FocusRecord(Shown);
  // The column may be hidden, so it is shown before it takes the focus.
  View->SetColumnVisible(Column, true);
  View->SetFocusedColumn(Column);
  throw EpulError("Поле не может быть пустым");
}

namespace {

// A column shown as pictures of the common images: one read-only image combo per kind of such
// columns, made and filled once.
void ShowAsImageCell(TgarGridColumn* Column, QPointer<TgarImageComboBoxProperties>& Cells,
                     void (*Fill)(TgarImageComboBoxProperties&, const TvkcCommonImages&)) {
  if (!Column) return;
  // The properties belong to the common images object. Should that be destroyed, the QPointer
  // turns null and the next call builds them again.
  if (!Cells) {
    TvkcCommonImages& Images = VkcCommonImages();
    Cells = new TgarImageComboBoxProperties(&Images);
    Cells->SetImages(Images.ilImages16x16);
    Fill(*Cells, Images);
    Cells->SetReadOnly(true);
  }
  // The columns share one properties object, so a change made through one of them shows in the
  // others of that kind.
  Column->Properties = Cells;
  Column->Editing = false;
}

}  // namespace

void DrawImageCell(TgarGridColumn* Column) {
  // Every common image, without texts, for all such columns.
  static QPointer<TgarImageComboBoxProperties> Cells;
  ShowAsImageCell(Column, Cells, [](TgarImageComboBoxProperties& P, const TvkcCommonImages& Images) {
    // The value equals the image index, so a cell holding 24 shows image 24, and -1 matches no
    // item.
    for (int I = 0; I < Images.ilImages16x16->Count(); ++I) P.Items().push_back({Variant(int32_t(I)), "", I});
  });
}

void DrawBooleanImageCell(TgarGridColumn* Column) {
  // The check image where the flag is set, nothing elsewhere.
  static QPointer<TgarImageComboBoxProperties> Cells;
  ShowAsImageCell(Column, Cells, [](TgarImageComboBoxProperties& P, const TvkcCommonImages&) {
    // Only true has an item; false and Null find none and the cell stays blank.
    P.Items().push_back({Variant(true), "", 73});
    SetImageComboLook(&P, ilPicturesOnly);
  });
}
