/*
 * Runs the dialog that edits a book's or a booking's tourists: a grid of rows above optional
 * profile pages, with OK keeping the changes and any other way out undoing them. Prepare binds the
 * owner's data frames, builds the profile pages, hooks the tourist dataset's events and notes a
 * save point per frame; Finish, closeEvent and the destructor return to those points. Focusing a
 * row stores the page of the tourist shown before and loads the new one, and FSwitching mutes the
 * handlers while code itself moves the cursor or fills values. The free functions at the end check
 * tourists' profile texts without a window and open the dialog only when one fails.
 */
#include "orders/boxes/vkoOrderBookTouristsEditDlg.h"
#include "orders/boxes/vkoOrderBookTouristsListSelectBx.h"

#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLinkedEdit.h"
#include "controls/grid/garLookupComboBox.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garDocOpen.h"
#include "orders/customer/vkoCustomerPersonCard.h"
#include "tourism/cards/vkcPersonEditFrm.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/boxes/vkoOrderBookTouristsListBx.h"
#include "orders/boxes/vkoTouristProfilePages.h"
#include "orders/model/vkoOrderBookChecks.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulRestore.h"

namespace BookField = protOrderBook::Field;

namespace {

// Gives 0 for a null frame, a dataset of another kind or a closed one, so a point is meaningful
// only when taken after the frame was opened.
int32_t SavePointOf(TpulCustomDataFrame* F) {
  auto* C = F ? dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet()) : nullptr;
  return C && C->Active() ? C->SavePoint() : 0;
}

// Cancels the frame's pending edit and returns its dataset to the save point.
void RollBackTo(TpulCustomDataFrame* F, int32_t SavePoint) {
  // A pending edit is cancelled before the save points are compared, so an unposted row is dropped
  // even when the points are equal. With equal points nothing else happens: no change is undone
  // and the frame's state is not announced.
  if (!F) return;
  if (F->IsEditing()) F->Cancel();
  auto* C = dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet());
  if (C && C->Active() && C->SavePoint() != SavePoint) {
    C->SetSavePoint(SavePoint);
    F->NotifyStateChanged();
  }
}

}  // namespace

// Builds the widgets and wires them, but binds no data: until Prepare runs, the frames are unset
// and the handlers that need them return early. The profile area and the check button start hidden
// and are shown by BuildProfilePages when some tourist needs a class.
TvkoOrderBookTouristsEditDialog::TvkoOrderBookTouristsEditDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoOrderBookTouristsEditDialog");
  setWindowTitle("Диалог редактирования списка туристов");
  setMinimumSize(680, 510);
  resize(680, 510);
  auto* L = new QVBoxLayout(this);
  vkoOrderBookTouristsListBox = new TvkoOrderBookTouristsListBox(this);
  vkoOrderBookTouristsListBox->setMinimumHeight(120);
  L->addWidget(vkoOrderBookTouristsListBox, 1);
  gbEditFrame = new QGroupBox("Дополнительные данные туриста для заказа:", this);
  gbEditFrame->setObjectName("gbEditFrame");
  auto* G = new QVBoxLayout(gbEditFrame);
  pcTouristProfileFrames = new QTabWidget(gbEditFrame);
  pcTouristProfileFrames->setObjectName("pcTouristProfileFrames");
  pcTouristProfileFrames->setTabPosition(QTabWidget::West);
  lBlankEditFrame = new QLabel("Заполнение дополнительных данных туриста для заказа не требуется", pcTouristProfileFrames);
  lBlankEditFrame->setObjectName("lBlankEditFrame");
  lBlankEditFrame->setAlignment(Qt::AlignCenter);
  pcTouristProfileFrames->addTab(lBlankEditFrame, "Провайдер1");
  // The tab bar is hidden because the user doesn't choose the page: FPages brings up the one that
  // suits the focused tourist.
  pcTouristProfileFrames->tabBar()->hide();
  G->addWidget(pcTouristProfileFrames);
  L->addWidget(gbEditFrame);
  auto* B = new QHBoxLayout;
  btnCheck = new QPushButton("Проверить", this);
  btnCheck->setObjectName("btnCheck");
  btnCheck->setFocusPolicy(Qt::TabFocus);
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Отмена", this);
  bCancel->setObjectName("bCancel");
  B->addWidget(btnCheck);
  B->addStretch(1);
  B->addWidget(bOK);
  B->addWidget(bCancel);
  L->addLayout(B);
  // No tourist profiles are asked by the book's orders: the profile area stays hidden.
  gbEditFrame->hide();
  btnCheck->hide();
  FPages = new TvkoTouristProfilePages(pcTouristProfileFrames, lBlankEditFrame);
  // Asked by the page before it takes an edit. It puts the tourist's row into edit state, so
  // typing on a page leaves a pending row edit just as typing in the grid does. It answers no
  // while FSwitching is set, as the change then comes from code and not from the user.
  FPages->OnCanEdit = [this] {
    if (!FTourists || FSwitching) return false;
    FProfileChanged = true;
    return FTourists->IsEditing() || FTourists->Edit();
  };
  // Of the page's values only Birthday is copied at once to a field of the row, with an emptied
  // one becoming Null. The rest live in the page until StoreActiveProfile writes the whole text to
  // ProfileData. Setting BirthDate fires the hook from HookTouristFields, which sends the value
  // back to the page under FSwitching; this handler then returns at its first line, so the
  // exchange ends after one round.
  FPages->OnValueChanged = [this](const std::u16string& Name, const Variant& Value) {
    if (!FTourists || FSwitching) return;
    FProfileChanged = true;
    if (!FTourists->IsEditing() && !FTourists->Edit()) return;
    if (Name == u"Birthday")
      if (TField* F = FTourists->GetDataSet()->FindField(BookField::BirthDate)) F->SetValue(VarIsEmptyValue(Value) ? Variant::Null() : Value);
  };
  connect(vkoOrderBookTouristsListBox->dgvTourist, &TgarGridDBTableView::FocusedRecordChanged, this,
          [this](int) { ShowFocusedTourist(); });
  // This editor is never shown. It carries the person's key into OpenEditFrameFromEditor, which
  // works from a linked editor.
  ePersonId = new TgarLinkedEditOf<TgarLookupComboBox>(this);
  ePersonId->setObjectName("ePersonId");
  ePersonId->hide();
  // The customer's row edits its name on the person card, not in the grid: the editor opened in
  // place takes no key, and a typed key or the name's popup button gives way to the card.
  vkoOrderBookTouristsListBox->dgvTourist->OnInitEdit = [this](TgarGridDBTableView* View, const TgarGridColumn* Column,
                                                              TgarCustomEdit* Edit, int) {
    if (!Edit || Column->FieldName != BookField::FullName_multilanguage || !IsCustomerRowFocused()) return;
    Edit->Properties()->SetReadOnly(true);
    // The queued call below may run after the grid has destroyed the editor, so it is held by a
    // QPointer, which turns null by itself.
    QPointer<QWidget> Editor = Edit;
    auto OpenCard = [this, View, Editor] {
      // Queued because OpenCard is called from the editor's own key or popup handling: closing the
      // editor there would take it away while its code is still running.
      QMetaObject::invokeMethod(
          this,
          [this, View, Editor] {
            // Closes the editor only if it is still the one the grid has open, and with
            // RevertModelCache, so nothing of it is written to the row.
            if (Editor && View->CellEditor() == Editor)
              emit View->itemDelegate()->closeEditor(Editor.data(), QAbstractItemDelegate::RevertModelCache);
            // This runs from the event loop, so exceptions are stopped here: EAbort ends quietly,
            // anything else is shown to the user.
            try {
              OpenCustomerPersonCard();
            } catch (const EAbort&) {
            } catch (const std::exception& E) {
              ShowError(E.what());
            }
          },
          Qt::QueuedConnection);
    };
    TvkoOrderBookTouristsListBox::RefuseTextKeys(Edit, OpenCard);
    if (auto* DropDown = qobject_cast<TgarCustomDropDownEdit*>(Edit))
      DropDown->OnInitPopup = [OpenCard](TgarCustomDropDownEdit*) {
        OpenCard();
        // The abort keeps the name's own popup from opening; the card queued just before takes its
        // place.
        throw EAbort("");
      };
  };
  connect(btnCheck, &QPushButton::clicked, this, [this] { CheckAllTouristProfiles(); });
  // When profiles are asked, one failing tourist keeps the dialog open, and
  // CheckAllTouristProfiles has already shown whom and where. Without classes, OK goes straight to
  // Finish.
  connect(bOK, &QPushButton::clicked, this, [this] {
    if (FPages->HasClasses() && !CheckAllTouristProfiles()) return;
    Finish(true);
  });
  connect(bCancel, &QPushButton::clicked, this, [this] { Finish(false); });
}

// The handlers put on the dataset capture this dialog, while the dataset belongs to the owner's
// frames and can outlive it, so they are taken off first. A dialog destroyed without Finish or
// closeEvent having run still gives its changes up here. The grid lets go of the frame last.
TvkoOrderBookTouristsEditDialog::~TvkoOrderBookTouristsEditDialog() {
  UnhookTouristFields();
  if (!FFinished) RollBack();
  vkoOrderBookTouristsListBox->SetDataFrame(nullptr);
}

// The order matters. SetProfileList must come before this call, as BuildProfilePages reads the
// list. The frames are opened before the pages are built from their rows, and the hooks come after
// the pages because HookTouristFields does nothing without classes. The save points need open
// datasets, since SavePointOf gives 0 for a closed one.
void TvkoOrderBookTouristsEditDialog::Prepare(std::shared_ptr<IvkoOrderBookTouristListEdit> Owner, bool HideCustomerColumn) {
  FOwner = std::move(Owner);
  // Arms the undo: from here until Finish or closeEvent, destroying the dialog rolls the frames
  // back.
  FFinished = false;
  FTourists = FOwner ? FOwner->GetTouristDataFrame() : nullptr;
  FPerson = FOwner ? FOwner->GetPersonDataFrame() : nullptr;
  vkoOrderBookTouristsListBox->Owner = FOwner.get();
  vkoOrderBookTouristsListBox->SetDataFrame(FTourists);
  if (TgarGridColumn* C = vkoOrderBookTouristsListBox->Column("dgvTouristIsCustomer"))
    vkoOrderBookTouristsListBox->dgvTourist->SetColumnVisible(C, !HideCustomerColumn);
  if (FPerson && !FPerson->GetDataSet()->Active()) FPerson->Open();
  if (FTourists && !FTourists->GetDataSet()->Active()) FTourists->Open();
  RefreshTouristCount();
  BuildProfilePages();
  HookTouristFields();
  FTouristSavePoint = SavePointOf(FTourists);
  FPersonSavePoint = SavePointOf(FPerson);
  // A book bound to the server names its number.
  if (FTourists)
    if (auto* C = dynamic_cast<TpulCustomClientDataSet*>(FTourists->GetDataSet()))
      if (TDataSet* Book = GetOrderBookDataSetOfClone(*C); Book && Book->Active() && Book->FindField(BookField::DocNumber) &&
                                                          !Book->FieldByName(BookField::DocNumber)->IsNull())
        setWindowTitle(QString("Список туристов заявки № %1").arg(Book->FieldByName(BookField::DocNumber)->AsInteger()));
}

void TvkoOrderBookTouristsEditDialog::BuildProfilePages() {
  // The classes each tourist needs, from the orders of the book that holds him.
  // (A list given by the owner stands on its own: a booking's tourists have no book yet.)
  TvkoTouristProfilePages::TOwnerClsids Owners;
  // A local copy, so classes collected from the book aren't kept in FProfiles and are gathered
  // afresh at the next build.
  TvkcTouristProfileListArray Profiles = FProfiles;  // each class once per tourist
  if (Profiles.empty() && FTourists)
    if (auto* C = dynamic_cast<TpulCustomClientDataSet*>(FTourists->GetDataSet()))
      if (TDataSet* Book = GetOrderBookDataSetOfClone(*C); Book && Book->Active())
        CollectOrderBookTouristProfileClsids(*Book, Profiles);
  if (FTourists)
    for (const TvkcTouristProfileListType& P : Profiles) Owners.emplace_back(P.Owner, P.Clsids);
  FPages->Build(Owners);
  gbEditFrame->setVisible(FPages->HasClasses());
  btnCheck->setVisible(FPages->HasClasses());
  ShowFocusedTourist();
}

// Chains onto the tourist dataset's events. Each event holds a single handler, so the previous one
// is saved for UnhookTouristFields and also called first from the new one. Without classes nothing
// is hooked, FHookedTourists stays as it was and there is nothing to restore.
void TvkoOrderBookTouristsEditDialog::HookTouristFields() {
  TDataSet* D = FTourists ? FTourists->GetDataSet() : nullptr;
  if (!D || !D->Active() || !FPages->HasClasses()) return;
  FHookedTourists = D;
  // Values typed in the grid reach the page shown: the birth date always (an emptied one too), the
  // passport number, phone and e-mail when they hold a value.
  struct TFeed {
    const char* Field;
    const char* Attribute;
    bool EvenEmpty;
  };
  for (const TFeed& F : {TFeed{"BirthDate", "Birthday", true}, {"PassportData", "Number", false}, {"Phone", "PHONE", false},
                         {"EMail", "EMAIL", false}}) {
    TField* Field = D->FindField(F.Field);
    // A tourist dataset need not have all four fields; a missing one is passed over.
    if (!Field) continue;
    FFieldHooks.emplace_back(Field, Field->OnChange);
    Field->OnChange = [this, Previous = Field->OnChange, F](TField* Sender) {
      if (Previous) Previous(Sender);
      // Only a change made while the row is being edited, with a page showing, is passed on.
      // Values set by code under FSwitching, such as those cleared by ClearTouristData, don't
      // reach the page.
      if (FSwitching || !FTourists || !FTourists->IsEditing() || !FPages->ActiveFrame()) return;
      const Variant Value = Sender->Value();
      if (!F.EvenEmpty && VarIsEmptyValue(Value)) return;
      {
        // Filling the page raises its own OnValueChanged; with FSwitching set that handler ignores
        // it. The guard restores the former value at the end of the block, also when an exception
        // passes.
        const TpulRestoreValue Switching(FSwitching, true);
        FPages->SetActiveValue(F.Attribute, Value);
      }
      FProfileChanged = true;
    };
  }
  // A tourist added while recording takes the first entry's classes, once his row has its key.
  FAfterInsert = D->AfterInsert;
  FAfterPost = D->AfterPost;
  FAfterCancel = D->AfterCancel;
  D->AfterInsert = [this, Previous = D->AfterInsert](TDataSet* Set) {
    if (Previous) Previous(Set);
    // FNewTourist means that a new row still waits to be recorded. It is set only when
    // SetProfileList asked for recording. If the key is already there the row is recorded at once,
    // otherwise AfterPost tries again; a cancelled insert clears the flag.
    FNewTourist = FRecord;
    RecordNewTourist(Set);
  };
  D->AfterPost = [this, Previous = D->AfterPost](TDataSet* Set) {
    if (Previous) Previous(Set);
    RecordNewTourist(Set);
    FNewTourist = false;
  };
  D->AfterCancel = [this, Previous = D->AfterCancel](TDataSet* Set) {
    if (Previous) Previous(Set);
    FNewTourist = false;
  };
  // A deleted tourist leaves the profile list (a list of one entry stays as it is).
  FBeforeDelete = D->BeforeDelete;
  // Done before the deletion because the row's Id can still be read then. A row without a key was
  // never recorded and is left out.
  D->BeforeDelete = [this, Previous = D->BeforeDelete](TDataSet* Set) {
    if (Previous) Previous(Set);
    if (TField* Id = Set->FindField(BookField::Id); Id && !Id->IsNull()) FPages->RemoveTourist(Id->AsInteger());
  };
}

// Puts back the handlers found by HookTouristFields. Calling it again, or when nothing was hooked,
// changes nothing, as both the list and the pointer are emptied.
void TvkoOrderBookTouristsEditDialog::UnhookTouristFields() {
  for (auto& [Field, Handler] : FFieldHooks) Field->OnChange = Handler;
  FFieldHooks.clear();
  if (FHookedTourists) {
    FHookedTourists->BeforeDelete = FBeforeDelete;
    FHookedTourists->AfterInsert = FAfterInsert;
    FHookedTourists->AfterPost = FAfterPost;
    FHookedTourists->AfterCancel = FAfterCancel;
  }
  FHookedTourists = nullptr;
}

// Called from AfterInsert and AfterPost; the first call that finds an Id records the tourist and
// clears the flag, so he is recorded once. With the Id still Null the flag stays set for the later
// call.
void TvkoOrderBookTouristsEditDialog::RecordNewTourist(TDataSet* Tourists) {
  if (!FNewTourist) return;
  TField* Id = Tourists->FindField(BookField::Id);
  if (!Id || Id->IsNull()) return;
  FPages->RecordNewTourist(Id->AsInteger());
  FNewTourist = false;
}

// Returns at once when the cursor already stands on the tourist, so no move disturbs a row being
// edited. The result is false when the list is closed or the Id isn't in it.
bool TvkoOrderBookTouristsEditDialog::LocateTourist(int32_t Id) {
  TDataSet* D = FTourists ? FTourists->GetDataSet() : nullptr;
  if (!D || !D->Active()) return false;
  if (!D->IsEmpty() && D->FieldByName(BookField::Id)->AsInteger() == Id) return true;
  return D->Locate(BookField::Id, Variant(Id), 0);
}

// Writes the shown page's text to the tourist it belongs to, who need not be the focused one. Say
// the page shows tourist 7 and the user has clicked 9: Current is 9, the cursor goes to 7,
// ProfileData is written and applied, and the bookmark brings it back to 9. The result is true
// when there was nothing to store, and false when the row refused the edit or the apply.
bool TvkoOrderBookTouristsEditDialog::StoreActiveProfile() {
  // The text typed on the page goes into the tourist it was shown for, when he uses its class.
  if (!FProfileChanged || !FShownTourist || !FPages->ActiveFrame()) return true;
  if (!FPages->Uses(FShownTourist, FPages->ActiveClass())) return true;
  TDataSet* D = FTourists->GetDataSet();
  const TBookmark Mark = D->GetBookmark();
  const int32_t Current = D->IsEmpty() ? 0 : D->FieldByName(BookField::Id)->AsInteger();
  // Moving the cursor makes the grid report a new focused record, and ShowFocusedTourist would
  // then come back into this method. The flag stops that, and is also cleared when an exception
  // leaves.
  FSwitching = true;
  bool Stored = false;
  try {
    if (Current == FShownTourist || LocateTourist(FShownTourist)) {
      if (FTourists->IsEditing() || FTourists->Edit()) {
        D->FieldByName(BookField::ProfileData)->SetAsString(FPages->ActiveText());
        Stored = FTourists->Apply();
      }
    }
  } catch (...) {
    FSwitching = false;
    throw;
  }
  if (Current != FShownTourist && D->BookmarkValid(Mark)) D->GotoBookmark(Mark);
  FSwitching = false;
  // After a refusal the text still counts as unsaved, so a later call would try again.
  if (Stored) FProfileChanged = false;
  return Stored;
}

// Loads the focused tourist's page. It runs on each focus change in the grid and is also called
// directly after the pages are built or the cursor is placed by code. Without classes it only
// hides the profile area.
void TvkoOrderBookTouristsEditDialog::ShowFocusedTourist() {
  if (FSwitching || !FTourists || !FPages->HasClasses()) {
    gbEditFrame->setVisible(FPages->HasClasses());
    btnCheck->setVisible(FPages->HasClasses());
    return;
  }
  // This must precede the new value of FShownTourist, which tells StoreActiveProfile whose text
  // the page holds.
  StoreActiveProfile();
  TDataSet* D = FTourists->GetDataSet();
  if (!D->Active() || D->IsEmpty()) return;
  FShownTourist = D->FieldByName(BookField::Id)->AsInteger();
  FSwitching = true;
  const std::string Text = D->FindField(BookField::ProfileData) ? D->FieldByName(BookField::ProfileData)->AsString() : std::string();
  const bool Loaded = FPages->ShowTourist(FShownTourist, Text);
  FSwitching = false;
  FProfileChanged = false;
  // Clears only a row that has a name but no profile text, and only when the caller asked for it
  // through SetProfileList. The clearing empties the name too, so focusing the same row again
  // doesn't clear it a second time.
  if (Loaded && Text.empty() && FClear && !D->FieldByName(BookField::FullName_multilanguage)->IsNull()) ClearTouristData();
  // The stored text couldn't be loaded. If the user agrees, a blank page is shown and ProfileData
  // is emptied and applied; if not, the stored text stays as it is.
  if (!Loaded && !Text.empty() &&
      ConfirmWarning("Некорректные данные по туристу и/или профилю. Очистить и продолжить?")) {
    FSwitching = true;
    FPages->ShowTourist(FShownTourist, std::string());
    FSwitching = false;
    if (FTourists->IsEditing() || FTourists->Edit()) {
      D->FieldByName(BookField::ProfileData)->SetAsString("");
      FTourists->Apply();
    }
  }
}

// Verifies the stored text of the tourists in turn up to the first failure, and returns true when
// none fails or no classes are asked. On a failure it leaves the cursor on that tourist, with the
// refusing class's page showing the problem.
bool TvkoOrderBookTouristsEditDialog::CheckAllTouristProfiles() {
  if (!FTourists || !FPages->HasClasses()) return true;
  // The walk below leaves the current row, so a pending edit is applied first; if the row refuses
  // it, the check ends as failed. The page's text is then stored, because the walk reads
  // ProfileData and not the page.
  if (FTourists->IsEditing() && !FTourists->Apply()) return false;
  StoreActiveProfile();
  TDataSet* D = FTourists->GetDataSet();
  int32_t FailedTourist = 0;
  TGUID FailedClass{};
  std::string Path, Text;
  D->DisableControls();
  const TBookmark Mark = D->GetBookmark();
  // FailedTourist also ends the loop: 0 means no failure so far. Next still runs once after a
  // failure, which doesn't matter since the bookmark restores the position.
  for (D->First(); !D->Eof() && !FailedTourist; D->Next()) {
    const int32_t Id = D->FieldByName(BookField::Id)->AsInteger();
    const std::string T = D->FindField(BookField::ProfileData) ? D->FieldByName(BookField::ProfileData)->AsString() : std::string();
    if (!FPages->VerifyTourist(Id, T, FailedClass, Path)) {
      FailedTourist = Id;
      Text = T;
    }
  }
  D->GotoBookmark(Mark);
  D->EnableControls();
  if (!FailedTourist) return true;
  // The tourist at fault is shown on the page of the class that refuses his text.
  LocateTourist(FailedTourist);
  ShowFocusedTourist();
  // Showing the problem may refill the page, and with the flag set this isn't taken for typing by
  // the user.
  FSwitching = true;
  try {
    FPages->ShowProblem(FailedClass, Text, Path);
  } catch (const EAbort&) {
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
  FSwitching = false;
  return false;
}

// Judges by the dataset's current record, which the grid follows. A closed or empty list, or one
// without the IsCustomer field, gives false.
bool TvkoOrderBookTouristsEditDialog::IsCustomerRowFocused() const {
  TDataSet* D = FTourists ? FTourists->GetDataSet() : nullptr;
  TField* F = D && D->Active() && !D->IsEmpty() ? D->FindField(BookField::IsCustomer) : nullptr;
  return F && vko_fields::IsTrue(F->Value());
}

// Opens the person card for the customer's row. A locked tourist doesn't stop it: the lock message
// is shown first, and the card is then opened with the refusal passed on to it.
void TvkoOrderBookTouristsEditDialog::OpenCustomerPersonCard() {
  if (!FTourists || !IsCustomerRowFocused()) return;
  const bool Allowed = !FOwner || FOwner->CanEditTourist();
  if (!Allowed) ShowTouristLockMessage();
  // The card opens on the book's person: the person record the book carries, else the one its
  // header names (a new person when the book has none yet).
  Variant Key;
  TDataSet* Person = FPerson ? FPerson->GetDataSet() : nullptr;
  if (Person && Person->Active() && !Person->IsEmpty()) Key = Person->FieldByName(BookField::Id)->Value();
  if (VarIsEmptyValue(Key))
    if (auto* C = dynamic_cast<TpulCustomClientDataSet*>(FTourists->GetDataSet()))
      if (TDataSet* Book = GetOrderBookDataSetOfClone(*C); Book && Book->Active())
        if (TField* F = Book->FindField(BookField::PersonId)) Key = F->Value();
  ePersonId->SetEditValue(VarIsEmptyValue(Key) ? Variant::Null() : Key);
  OpenEditFrameFromEditor("TvkcPersonEditFrame", ePersonId, !Allowed, true,
                          [this](TgarCustomEditFrame* F) { PersonFrameCreated(F); }, {},
                          {},
                          TgarDocumentDeletedEvent::Of(this, &TvkoOrderBookTouristsEditDialog::PersonDeleted));
  // PersonFrameCreated sets FCard during the call above. Once it is dropped here, PersonSaved
  // finds no card and does nothing.
  FCard = nullptr;
}

// Asks the owner which of the two states, booked or ticketed, holds the tourist and builds the
// text from the answer. Without an owner or a current row both flags stay empty.
void TvkoOrderBookTouristsEditDialog::ShowTouristLockMessage() {
  Variant Booked, Ticketed;
  TDataSet* D = FTourists ? FTourists->GetDataSet() : nullptr;
  if (FOwner && D && D->Active() && !D->IsEmpty()) FOwner->CheckTouristSeats(D->FieldByName(BookField::Id)->Value(), Booked, Ticketed);
  ShowWarning(TouristLockHintText(vko_fields::IsTrue(Booked), vko_fields::IsTrue(Ticketed)));
}

void TvkoOrderBookTouristsEditDialog::PersonFrameCreated(TgarCustomEditFrame* Frame) {
  // A frame of another type gives null and is left as it was created.
  FCard = dynamic_cast<TvkcPersonEditFrame*>(Frame);
  if (!FCard) return;
  // A tourist who may not change keeps his name, birth date and passport on the card too: typing
  // there is refused with the lock's text.
  TDataSet* D = FTourists ? FTourists->GetDataSet() : nullptr;
  if (FOwner && D && D->Active() && !D->IsEmpty() && !VarIsEmptyValue(D->FieldByName(BookField::Id)->Value()) &&
      !FOwner->CanEditTourist())
    TvkoOrderBookTouristsListBox::BindNameEditors(
        {FCard->eLastName, FCard->eFirstName, FCard->eMiddleName, FCard->eBirthday, FCard->ePassportnumber},
        [this] { ShowTouristLockMessage(); });
  // The person is the book's: no other person is looked for here, and the card reads and saves
  // through the book's own connection.
  FCard->SetSearchVisible(false);
  // The card reports its person through this event; PersonSaved then copies it into the book.
  FCard->OnPersonChosen = [this](TvkcPersonEditFrame*) { PersonSaved(); };
  TpulCustomDataFrame* Root = FPerson ? FPerson->GetRootFrame() : nullptr;
  // The connection is taken from the root of the person's frames. A broker or child connection is
  // preferred, and the application server is used only when neither is set.
  if (auto* From = Root ? dynamic_cast<TgarFrameClientDataset*>(Root->GetDataSet()) : nullptr) {
    TgarFrameClientDataset* Own = FCard->DataSet();
    if (From->ConnectionBroker() || From->ChildConnection()) {
      Own->SetChildConnection(From->ChildConnection());
      Own->SetConnectionBroker(From->ConnectionBroker());
    } else if (From->AppServer()) {
      Own->SetAppServer(From->AppServer());
    }
  }
}

// Carries the card's person into the book in two steps: first the person record, with its contacts
// if a detail frame named dfVkc_contact exists (null is passed otherwise), then the customer's row
// in the tourist list. The count comes last, as the second step may change the rows. A closed or
// empty card changes nothing.
void TvkoOrderBookTouristsEditDialog::PersonSaved() {
  TDataSet* Card = FCard ? FCard->DataSet() : nullptr;
  if (!Card || !Card->Active() || Card->IsEmpty()) return;
  if (FPerson) {
    TpulCustomDataFrame* Contacts = nullptr;
    for (int I = 0; I < FPerson->GetDetailFrameCount(); ++I)
      if (FPerson->GetDetailFrame(I)->Name() == "dfVkc_contact")
        Contacts = FPerson->GetDetailFrame(I);
    StoreCardPersonInBook(*Card, *FPerson, Contacts);
  }
  SetCustomerTouristFromCard(*FTourists, *Card, FCard->GetIdentityText(), false);
  RefreshTouristCount();
}

// The person's card was deleted, so the row marked as customer leaves the list. The row is looked
// up by its mark, since the cursor may stand elsewhere; when there is none, nothing changes.
void TvkoOrderBookTouristsEditDialog::PersonDeleted(QObject*, TgarApplicationDocument*, const Variant&) {
  TDataSet* D = FTourists ? FTourists->GetDataSet() : nullptr;
  if (!D || !D->Locate(BookField::IsCustomer, Variant(true), 0)) return;
  if (FTourists->IsEditing() || FTourists->Edit()) FTourists->Delete();
  RefreshTouristCount();
}

// Updates the dialog's own counter first and then tells the owner. It is called wherever rows may
// have come or gone, including after a rollback.
void TvkoOrderBookTouristsEditDialog::RefreshTouristCount() {
  if (!FTourists) return;
  TvkoOrderBookTouristsListBox::UpdateTouristCountEdit(vkoOrderBookTouristsListBox->seTouristcount,
                                                        *FTourists->GetDataSet(),
                                                        vkoOrderBookTouristsListBox->Column("dgvTouristIsCustomer"),
                                                        vkoOrderBookTouristsListBox->dgvTourist);
  if (FOwner) FOwner->UpdateTouristCount();
}

void TvkoOrderBookTouristsEditDialog::RollBack() {
  // The tourists first, then the customer's person record, each to the point of the opening.
  RollBackTo(FTourists, FTouristSavePoint);
  RollBackTo(FPerson, FPersonSavePoint);
}

// Both ways of ending pass through RollBack. For OK the save points are first moved to the
// present, so the rollback finds equal points and undoes nothing but a person edit left pending.
// With points 3 at opening and 8 now, OK compares 8 with 8 and keeps the changes, while Cancel
// goes back to 3.
void TvkoOrderBookTouristsEditDialog::Finish(bool Ok) {
  if (Ok) {
    if (FTourists && FTourists->IsEditing() && !FTourists->Apply()) return;  // the row's own refusal keeps the dialog
    FTouristSavePoint = SavePointOf(FTourists);
    FPersonSavePoint = SavePointOf(FPerson);
  }
  RollBack();
  // Set before done, so that neither a later close nor the destructor rolls back what OK has just
  // kept.
  FFinished = true;
  RefreshTouristCount();
  done(Ok ? QDialog::Accepted : QDialog::Rejected);
}

// Escape arrives here, and so does QDialog::closeEvent. Once the dialog is finished only the base
// method is called; before that Escape counts as Cancel.
void TvkoOrderBookTouristsEditDialog::reject() {
  if (FFinished) {
    QDialog::reject();
    return;
  }
  Finish(false);
}

// Closing the window undoes the changes like Cancel, but without done: the base closeEvent calls
// reject, which sees FFinished and closes the dialog with the rejected result.
void TvkoOrderBookTouristsEditDialog::closeEvent(QCloseEvent* Event) {
  if (!FFinished) {
    RollBack();
    FFinished = true;
    RefreshTouristCount();
  }
  QDialog::closeEvent(Event);
}

// Call before Prepare. An empty Profiles makes BuildProfilePages gather the classes from the
// book's orders. Clear lets ShowFocusedTourist empty the row of a named tourist without profile
// text; Record gives tourists added in the dialog the classes of the first entry.
void TvkoOrderBookTouristsEditDialog::SetProfileList(const TvkcTouristProfileListArray& Profiles, bool Clear, bool Record) {
  FProfiles = Profiles;
  FClear = Clear;
  FRecord = Record;
}

void TvkoOrderBookTouristsEditDialog::ClearTouristData() {
  TDataSet* D = FTourists->GetDataSet();
  D->DisableControls();
  // With the flag set, the emptied fields aren't sent to the page by the hooks, and the profile
  // handlers stay quiet. Both the flag and the disabled controls are undone on the exception path
  // too.
  FSwitching = true;
  try {
    if (FTourists->IsEditing() || FTourists->Edit()) {
      for (const char* Name : {"FullName_multilanguage", "PassportData", "BirthDate", "Phone", "EMail", "LastName_multilanguage",
                               "FirstName_multilanguage", "MiddleName_multilanguage"})
        if (TField* F = D->FindField(Name)) F->Clear();
      if (TField* F = D->FindField(BookField::ProfileData)) F->SetAsString("");
      FTourists->Apply();
    }
  } catch (...) {
    FSwitching = false;
    D->EnableControls();
    throw;
  }
  FSwitching = false;
  D->EnableControls();
}

// Returned by reference so that a caller can assign it. While it holds a function,
// RunTouristsEditDialog shows the dialog without a modal loop and returns that function's answer.
std::function<bool(TvkoOrderBookTouristsEditDialog& Dialog)>& TouristsEditDialogHook() {
  static std::function<bool(TvkoOrderBookTouristsEditDialog&)> Hook;
  return Hook;
}

// Returns true when the dialog was accepted, and false without an owner. Only the first item of
// Selected is used, to place the cursor; the others don't narrow the list shown.
bool RunTouristsEditDialog(std::shared_ptr<IvkoOrderBookTouristListEdit> Owner, const TvkcTouristProfileListArray& Profiles,
                           bool HideCustomerColumn, bool Record, const TvkoSelectedTouristList* Selected, bool Clear,
                           QWidget* Parent) {
  if (!Owner) return false;
  TvkoOrderBookTouristsEditDialog D(Parent);
  D.SetProfileList(Profiles, Clear, Record);
  // Fetched now because Owner is moved away by the next call.
  TpulCustomDataFrame* Tourists = Owner->GetTouristDataFrame();
  D.Prepare(std::move(Owner), HideCustomerColumn);
  if (Selected && Selected->Count() > 0 && Tourists && Tourists->GetDataSet()->Active()) {
    Tourists->GetDataSet()->Locate(BookField::Id, Variant(Selected->GetItem(0)->Id), 0);
    D.ShowFocusedTourist();
  }
  if (TouristsEditDialogHook()) {
    D.show();
    // The dialog is destroyed on return, so if the hook didn't finish it, the destructor rolls its
    // changes back.
    return TouristsEditDialogHook()(D);
  }
  return D.exec() == QDialog::Accepted;
}

bool ShowOrderBookTouristsDialog(std::shared_ptr<IvkoOrderBookTouristListEdit> Owner, bool HideCustomerColumn, QWidget* Parent) {
  return RunTouristsEditDialog(std::move(Owner), {}, HideCustomerColumn, false, nullptr, false, Parent);
}

// The text must satisfy every class: a class that reports any finding fails it. An empty list of
// classes passes any text.
bool ProfileDataValid(const std::string& Text, const TProfileCLSIDArray& Classes) {
  for (const TGUID& C : Classes) {
    TvkcTouristProfileVerificationArray Results;
    GetTouristProfileClass(C).Verify(Text, Results);
    if (!Results.empty()) return false;
  }
  return true;
}

// Checks stored texts without a dialog and stops at the first failure, whose Id goes to FailedId
// (0 when none fails). The cursor returns to where it was, also when an exception leaves. A closed
// dataset counts as valid.
bool CheckSelectedTouristProfiles(TDataSet& Tourists, const TvkcTouristProfileListArray& Profiles,
                                  const TvkoSelectedTouristList* Selected, int32_t& FailedId) {
  FailedId = 0;
  if (!Tourists.Active()) return true;
  const bool BySelection = Selected && Selected->Count() > 0;
  Tourists.DisableControls();
  const TBookmark Mark = Tourists.GetBookmark();
  bool Valid = true;
  try {
    for (Tourists.First(); Valid && !Tourists.Eof(); Tourists.Next()) {
      const Variant Id = Tourists.FieldByName(BookField::Id)->Value();
      // An absent or empty selection means that all tourists are looked at. With tourists 5 and 8
      // in Profiles and only 5 selected, 8 is skipped here; a selected tourist without an entry in
      // Profiles is skipped two lines below.
      if (BySelection && Selected->IndexOf(Id) < 0) continue;
      const int32_t Entry = IndexOfProfileOwner(Profiles, VarToIntDef(Id, 0));
      if (Entry < 0) continue;
      TField* Data = Tourists.FindField(BookField::ProfileData);
      if (!ProfileDataValid(Data ? Data->AsString() : std::string(), Profiles[size_t(Entry)].Clsids)) {
        Valid = false;
        FailedId = VarToIntDef(Id, 0);
      }
    }
  } catch (...) {
    if (Tourists.BookmarkValid(Mark)) Tourists.GotoBookmark(Mark);
    Tourists.EnableControls();
    throw;
  }
  if (Tourists.BookmarkValid(Mark)) Tourists.GotoBookmark(Mark);
  Tourists.EnableControls();
  return Valid;
}

// True means the caller may go on: nothing was asked, the texts were already valid, or the user
// accepted the dialog. Clear reaches the dialog unchanged, and new tourists are recorded there.
bool EditSelectedTourists(std::shared_ptr<IvkoOrderBookTouristListEdit> Owner, const TvkcTouristProfileListArray& Profiles,
                          const TvkoSelectedTouristList* Selected, bool Clear, QWidget* Parent) {
  if (Profiles.empty() || !Owner || !Owner->GetTouristDataFrame()) return true;
  TDataSet* Tourists = Owner->GetTouristDataFrame()->GetDataSet();
  int32_t Failed = 0;
  if (CheckSelectedTouristProfiles(*Tourists, Profiles, Selected, Failed)) return true;
  // The dialog opens on the first tourist whose data fails.
  TvkoSelectedTouristList First;
  First.Add(Failed);
  return RunTouristsEditDialog(std::move(Owner), Profiles, false, true, &First, Clear, Parent);
}

namespace {

// Presents a book as the owner the dialog expects. It gives no profile list of its own and reports
// no tourist as booked or ticketed. The book's interchange may be absent: changing and deleting
// are then allowed and the count update is left out.
class TBookTouristListEdit : public IvkoOrderBookTouristListEdit {
public:
  explicit TBookTouristListEdit(const std::shared_ptr<IInterface>& Book)
      : FAccess(GetOrderBookDataFrameAccess(Book)), FInterchange(GetOrderBookInterchange(Book)) {}
  void GetTouristProfileList(TvkcTouristProfileListArray& List) override { List.clear(); }
  void RefreshTouristProfiles() override {}
  TpulCustomDataFrame* GetTouristDataFrame() override { return FAccess->GetTouristDataFrame(); }
  TpulCustomDataFrame* GetPersonDataFrame() override { return FAccess->GetPersonDataFrame(); }
  void AddTouristCount(int32_t) override {}
  void UpdateTouristCount() override {
    if (FInterchange) FInterchange->UpdateTouristCount();
  }
  bool CanEditTourist() override { return !FInterchange || FInterchange->CanEditTourist(); }
  bool CheckTouristSeats(const Variant&, Variant& Booked, Variant& Ticketed) override {
    Booked = Variant(false);
    Ticketed = Variant(false);
    return true;
  }
  bool CanDeleteTourist(int32_t TouristId) override { return !FInterchange || FInterchange->CanDeleteTourist(TouristId); }

private:
  std::shared_ptr<IvkoOrderBookDataFrameAccess> FAccess;
  std::shared_ptr<IvkoOrderBookInterchange> FInterchange;
};

}  // namespace

// A null book gives a null owner, for which RunTouristsEditDialog returns false without opening
// anything.
std::shared_ptr<IvkoOrderBookTouristListEdit> BookTouristListEdit(const std::shared_ptr<IInterface>& Book) {
  if (!Book) return nullptr;
  return std::make_shared<TBookTouristListEdit>(Book);
}
