/*
 * Builds a group of editors bound to one record source: two signers made by the same lambda, a
 * stamp, a print form choice and a note governed by a check box. Values reach the record through
 * the bindings, while the change handlers fill in a signer's position and clear the note. Both of
 * these changes are made only while the source's dataset is being edited, so merely showing a
 * record alters nothing. The people to choose from arrive separately through SetContactSource and
 * are cloned again at each drop-down. The read-only flag set by SetReadOnly is consulted by the
 * handlers that run later.
 */
#include "tourism/cards/vkcPrintRequisitesBx.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <tuple>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garLookupComboBox.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/common/vkcIntermodular.h"

namespace {

// A null source, or one without a dataset, counts as not editing. The handlers rely on this to
// tell a change within an edit from one that comes with showing a record.
bool SourceEditing(TDataSource* S) {
  TDataSet* D = S ? S->DataSet() : nullptr;
  return D && (D->State() == dsEdit || D->State() == dsInsert);
}

// A person editor of the box: its list is the contacts' list (the drop-down a filtered one).
TgarDBLookupComboBox* PersonEditor(QWidget* Owner, TDataSource* Source, const char* Field, const char* Name) {
  auto* E = new TgarDBLookupComboBox(Owner);
  E->setObjectName(Name);
  E->DataBinding()->SetDataSource(Source);
  E->DataBinding()->SetDataField(Field);
  // The field holds the person's Id; the lists that turn it into a name are attached by
  // SetContactSource.
  E->GetProperties()->SetKeyFieldNames("Id");
  // Each choice goes into the record at once.
  E->GetProperties()->SetImmediatePost(true);
  return E;
}

// The caption is aligned to the top because the picture beside it is at least 60 pixels high.
TgarDBImage* Picture(QWidget* Owner, QGridLayout* L, TDataSource* Source, const char* Field, const char* Name, const char* Caption,
                     int Row, const char* Hint) {
  auto* Label = new QLabel(QString::fromUtf8(Caption), Owner);
  auto* E = new TgarDBImage(Owner);
  E->setObjectName(Name);
  E->DataBinding()->SetDataSource(Source);
  E->DataBinding()->SetDataField(Field);
  E->setMinimumSize(160, 60);
  E->setToolTip(QString::fromUtf8(Hint));
  Label->setBuddy(E);
  L->addWidget(Label, Row, 0, Qt::AlignTop);
  L->addWidget(E, Row, 1);
  return E;
}

}  // namespace

TvkcPrintRequisitesBox::TvkcPrintRequisitesBox(QWidget* Owner, TDataSource* Source) : TpulFrame(Owner), FSource(Source) {
  setObjectName("vkcPrintRequisitesBox");
  auto* Main = new QVBoxLayout(this);
  Main->setContentsMargins(0, 0, 0, 0);
  auto* Frame = new QGroupBox("Реквизиты для печатных документов", this);
  Main->addWidget(Frame);
  auto* Grid = new QGridLayout(Frame);
  const char* SignatureHint = "Подпись: рисунок JPEG, загружается из файла через меню поля";
  // Makes one signer's group and hands its four controls back through the reference parameters,
  // which are members of the box. The signature is added by hand at E.Row(), below the person and
  // the position that E has placed.
  auto Signer = [&](const char* Caption, const char* Field, const char* Name, const char* PositionField, const char* PositionName,
                    const char* SignatureField, const char* SignatureName, QGroupBox*& Box, TgarDBLookupComboBox*& Person,
                    TgarDBLookupComboBox*& Position, TgarDBImage*& Signature) {
    Box = new QGroupBox(QString::fromUtf8(Caption), Frame);
    auto* L = new QGridLayout(Box);
    Person = PersonEditor(Box, Source, Field, Name);
    TvkcCardEditors E(Box, L, Source);
    E.Whole(Person);
    Position = E.Lookup(PositionField, "Должность:", "cdsPositionLookup", "Name_MultiLanguage", PositionName);
    Signature = Picture(Box, L, Source, SignatureField, SignatureName, "Подпись:", E.Row(), SignatureHint);
    L->setColumnStretch(1, 1);
  };
  Signer("Генеральный директор", "DirectorId", "eDirectorid", "DirectorPositionId", "eDirectorPositionId", "DirectorSignature",
         "eDirectorSignature", gbDirector, eDirectorid, eDirectorPositionId, eDirectorSignature);
  Signer("Главный бухгалтер", "ChiefAccountantId", "eChiefaccountantid", "ChiefAccountantPositionId", "eChiefAccountantPositionId",
         "ChiefAccountantSignature", "eChiefAccountantSignature", gbChiefAccountant, eChiefaccountantid, eChiefAccountantPositionId,
         eChiefAccountantSignature);
  // The grid has four columns and each group spans two of them, so the signers stand side by side;
  // the stamp below takes columns 0 and 1.
  Grid->addWidget(gbDirector, 0, 0, 1, 2);
  Grid->addWidget(gbChiefAccountant, 0, 2, 1, 2);
  eStamp = Picture(Frame, Grid, Source, "Stamp", "eStamp", "Печать:", 1, "Печать: рисунок JPEG, загружается из файла через меню поля");

  auto* FormLabel = new QLabel("Печатная форма счета покупателю:", Frame);
  eInvoicePrintFormId = new TgarDBImageComboBox(Frame);
  eInvoicePrintFormId->setObjectName("eInvoicePrintFormId");
  eInvoicePrintFormId->DataBinding()->SetDataSource(Source);
  eInvoicePrintFormId->DataBinding()->SetDataField("InvoicePrintFormId");
  // The refresh works on eInvoicePrintFormId itself, so the combo box must exist by now.
  RefreshInvoicePrintForms();
  FormLabel->setBuddy(eInvoicePrintFormId);
  auto* FormRow = new QHBoxLayout;
  FormRow->setSpacing(16);
  FormRow->addWidget(FormLabel);
  FormRow->addWidget(eInvoicePrintFormId, 1);
  Grid->addLayout(FormRow, 2, 0, 1, 4);

  cbPrintInvoiceAddComment = new TgarDBCheckBox(Frame);
  cbPrintInvoiceAddComment->setObjectName("cbPrintInvoiceAddComment");
  if (auto* P = dynamic_cast<TgarCheckBoxProperties*>(cbPrintInvoiceAddComment->Properties()))
    P->SetCaption("Печатать дополнительные примечания к счету:");
  cbPrintInvoiceAddComment->DataBinding()->SetDataSource(Source);
  cbPrintInvoiceAddComment->DataBinding()->SetDataField("PrintInvoiceAddComment");
  Grid->addWidget(cbPrintInvoiceAddComment, 3, 0, 1, 4);
  eInvoiceAddComment = new TgarDBMultiLanguageMemo(Frame);
  eInvoiceAddComment->setObjectName("eInvoiceAddComment");
  eInvoiceAddComment->DataBinding()->SetDataSource(Source);
  eInvoiceAddComment->DataBinding()->SetDataField("InvoiceAddComment_multilanguage");
  eInvoiceAddComment->setMinimumHeight(60);
  Grid->addWidget(eInvoiceAddComment, 4, 0, 1, 4);
  Grid->setColumnStretch(1, 1);
  Grid->setColumnStretch(3, 1);
  Grid->setRowStretch(5, 1);

  // The handlers are attached after all editors exist, because they reach from one editor to
  // another: person to position, check box to note.
  eDirectorid->OnEditValueChanged = [this](TgarCustomEdit*) { ContactChosen(eDirectorid, eDirectorPositionId); };
  eChiefaccountantid->OnEditValueChanged = [this](TgarCustomEdit*) {
    ContactChosen(eChiefaccountantid, eChiefAccountantPositionId);
  };
  // Unticked, the note goes: an invoice prints none.
  cbPrintInvoiceAddComment->OnEditValueChanged = [this](TgarCustomEdit* Box) {
    // The note is cleared only for a record under edit, on the user's own change, with the box now
    // unticked and some text to remove. A box that turns unticked because another record is shown
    // must not wipe that record's note.
    if (SourceEditing(FSource) && EditedByUser(Box) && !VarToBoolOrFalse(Box->EditValue()) &&
        !VarIsEmptyValue(eInvoiceAddComment->EditValue()))
      eInvoiceAddComment->SetEditValueAsTyped(Variant::Null(), true);
    // This stands outside the condition, since the note has to be locked or opened even when
    // nothing is cleared.
    UpdateNoteState();
  };
  // The note starts locked; the check box's handler opens it through UpdateNoteState once the box
  // is ticked.
  SetEditorReadOnly(eInvoiceAddComment, true);
}

TvkcPrintRequisitesBox::~TvkcPrintRequisitesBox() {
  // The editors let go of the record quietly: no handler of the box runs any more.
  FSource = nullptr;
  // Both pointers are dropped before the release: with FSource null, SourceEditing gives false, so
  // a value that changes meanwhile neither copies a position nor clears the note.
  FContacts = nullptr;
  ReleaseCardControls(this);
}

// Gives each person editor two lists: Contacts itself to show the stored person, and a filtered
// clone to choose from, so a person outside the filter can still be shown by name. The drop-down
// handlers keep the dataset's raw pointer, so it must live as long as they may run, and a source
// that gets another dataset has to be set again.
void TvkcPrintRequisitesBox::SetContactSource(TDataSource* Contacts) {
  FContacts = Contacts;
  TDataSet* List = Contacts ? Contacts->DataSet() : nullptr;
  // The drop-downs offer only those who may sign so: clones of the list, filtered.
  auto Filtered = [](std::unique_ptr<TpulClientDataSet>& Clone, std::unique_ptr<TDataSource>& Source) {
    // The clones hold no data yet; the drop-down handler fills them.
    Clone = std::make_unique<TpulClientDataSet>();
    Source = std::make_unique<TDataSource>();
    Source->SetDataSet(Clone.get());
  };
  Filtered(FDirectors, FDirectorsSource);
  Filtered(FChiefs, FChiefsSource);
  for (auto [Editor, Clone, Source, Field, Chief] :
       {std::tuple{eDirectorid, FDirectors.get(), FDirectorsSource.get(), "DirectorName", false},
        std::tuple{eChiefaccountantid, FChiefs.get(), FChiefsSource.get(), "ChiefAcName", true}}) {
    TgarLookupComboBoxProperties* P = Editor->GetProperties();
    P->SetListSource(Contacts);
    P->SetListFieldNames(Field);
    P->SetDropDownListSource(Source);
    // The list is taken afresh each time it drops down: the contacts may have been read again.
    // Copies of the bindings for the lambdas (a structured binding is not captured by every compiler).
    Editor->OnInitPopup = [this, Editor = Editor, Clone = Clone, List, Chief = Chief](TgarCustomDropDownEdit*) {
      // The hook comes first so that the test for an open list and the clone below see the
      // contacts as the hook left them.
      if (OnContactsPopup) OnContactsPopup(Editor);
      if (!List || !List->Active()) return;
      Clone->CloneCursor(List, true);
      Clone->SetOnFilterRecord([Chief](TDataSet* D, bool& Accept) {
        // A director passes in both lists. A contact marked only as chief accountant passes where
        // Chief is true and is refused in the director's list; one with neither mark is in
        // neither.
        Accept = VarToBoolOrFalse(D->FieldByName("IsDirector")->Value()) ||
                 (Chief && VarToBoolOrFalse(D->FieldByName("IsChiefAccountant")->Value()));
      });
      Clone->SetFiltered(true);
    };
  }
}

// Looks up the chosen person's position in the contacts and enters it for the user. Nothing
// happens in a read-only box, outside an edit or with closed contacts. Clearing the person leaves
// the position as it stands.
void TvkcPrintRequisitesBox::ContactChosen(TgarDBLookupComboBox* Person, TgarDBLookupComboBox* Position) {
  if (FReadOnly || !SourceEditing(FSource) || !FContacts || !FContacts->DataSet() || !FContacts->DataSet()->Active()) return;
  const Variant Key = Person->EditValue();
  if (VarIsEmptyValue(Key)) return;
  auto* List = dynamic_cast<TpulCustomClientDataSet*>(FContacts->DataSet());
  if (!List) return;
  const Variant PositionId = List->LookupByKey(Key, "PositionId");
  // A person without a position does not erase the one entered, and an equal position is not
  // entered a second time.
  if (!VarIsEmptyValue(PositionId) && !VarSameValues(PositionId, Position->EditValue())) Position->SetEditValueAsTyped(PositionId, true);
}

void TvkcPrintRequisitesBox::UpdateNoteState() {
  SetEditorReadOnly(eInvoiceAddComment, FReadOnly || !VarToBoolOrFalse(cbPrintInvoiceAddComment->EditValue()));
}

// Locking the editors alone would not last: UpdateNoteState runs again when the check box changes
// and would open the note, so it also looks at FReadOnly. Nothing in the box resets the flag.
void TvkcPrintRequisitesBox::SetReadOnly() {
  FReadOnly = true;
  for (TgarCustomEdit* E : findChildren<TgarCustomEdit*>()) SetEditorReadOnly(E, true);
}

// Public besides its use in the constructor, so that a host can take the list anew later.
void TvkcPrintRequisitesBox::RefreshInvoicePrintForms() {
  // The reference-book module knows the print forms; without it the list stays empty.
  CallInvoicePrintFormsHook(dynamic_cast<TgarImageComboBoxProperties*>(eInvoicePrintFormId->Properties()));
}
