/*
 * Lets the user tick which tourists of a room's old placing go into the new one, and seats them by
 * age. Setup must come first: it stores a pointer to the caller's structure, which the handlers
 * read and into which the results are written directly. FRows translates a shown row into an index
 * in OldPlaces, while the ticks in FTicked are indexed by the old place itself. A tick travels
 * from the check column to ItemTicked, which either extends the list of tourists without a place
 * or has SeatTicked work out the seating anew, and takes the tick back when that is refused.
 */
#include "orders/hotel/vkoAbodeOrderTouristAccomodationDlg.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridFieldValue.h"
#include "controls/pulDialogs.h"
#include "controls/pulForms.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/ui/vkcGridStyles.h"

namespace {

const char* const CannotPlace = "Выбранные туристы не могут быть размещены в номере с новым вариантом размещения";

// Tourists of this type are not seated in NewPlaces but kept in NoPlaceTourists. A Null type
// becomes 0 and so counts as an ordinary tourist.
bool IsNoPlace(const Variant& TouristTypeId) { return VarToIntDef(TouristTypeId, 0) == 2; }

}  // namespace

TvkoAbodeOrderTouristAccomodationDialog::TvkoAbodeOrderTouristAccomodationDialog(QWidget* Owner)
    : TvkcApplicationDialog(Owner) {
  setObjectName("vkoAbodeOrderTouristAccomodationDialog");
  setWindowTitle("Выбор туристов для нового варианта размещения");
  resize(540, 303);
  auto* L = new QVBoxLayout(ClientArea());
  L->setContentsMargins(6, 6, 6, 6);
  auto* Head = new QGridLayout();
  auto Placing = [this](const char* Name) {
    auto* E = new QLineEdit(ClientArea());
    E->setObjectName(Name);
    E->setReadOnly(true);
    return E;
  };
  eOldRoomPlacingId = Placing("eOldRoomPlacingId");
  eNewRoomPlacingId = Placing("eNewRoomPlacingId");
  Head->addWidget(new QLabel("Предыдущий вариант размещения:", ClientArea()), 0, 0);
  Head->addWidget(new QLabel("Новый вариант размещения:", ClientArea()), 0, 2);
  Head->addWidget(eOldRoomPlacingId, 1, 0);
  Head->addWidget(new QLabel("→", ClientArea()), 1, 1);
  Head->addWidget(eNewRoomPlacingId, 1, 2);
  Head->setColumnStretch(0, 1);
  Head->setColumnStretch(2, 1);
  L->addLayout(Head);
  dsPlace = std::make_unique<TpulClientDataSet>();
  for (const char* Name : {"Id", "TouristTypeId", "TouristId"}) dsPlace->FieldDefs().Add(Name, ftInteger);
  for (const char* Name : {"IsAdditional", "IsMain"}) dsPlace->FieldDefs().Add(Name, ftBoolean);
  dsPlace->CreateDataSet();
  // The view is joined to this source in Setup, once there are rows to show.
  FPlaceSource = std::make_unique<TDataSource>();
  FPlaceSource->SetDataSet(dsPlace.get());
  qPlace = new TgarDataGrid(ClientArea());
  qPlace->setObjectName("qPlace");
  qvPlace = new TgarGridDBTableView(qPlace);
  qvPlace->setObjectName("qvPlace");
  qPlace->AddLevel()->SetView(qvPlace);
  // Editing is on for the view as a whole, but Add switches it off for each column, and only the
  // check column turns it on again.
  qvPlace->OptionsData.Editing = true;
  qvPlace->OptionsData.Inserting = qvPlace->OptionsData.Appending = qvPlace->OptionsData.Deleting = false;
  qvPlace->OptionsBehavior.IncSearch = false;
  TgarGridDBDataController* C = qvPlace->DataController();
  C->SetKeyFieldNames("Id");
  // The record's old place.
  auto PlaceOfRecord = [this](int R) -> const TvkoAccomodationPlace* {
    // The record's number serves as the index because Setup appends the records in the order of
    // OldPlaces. Before Setup FA is null and the answer is null.
    return FA && R >= 0 && R < int(FA->OldPlaces.size()) ? &FA->OldPlaces[size_t(R)] : nullptr;
  };
  auto Add = [this](const char* Field, const char* Name, const char* Caption, int Width, bool Visible) {
    TgarGridColumn* Col = qvPlace->AddColumn(Field, Name);
    Col->Caption = Caption, Col->Width = Width, Col->Visible = Visible, Col->Editing = false;
    return Col;
  };
  // A column without a field has its values supplied by handlers; the ticks live in FTicked, not
  // in dsPlace.
  TgarGridColumn* Check = Add("", "qvPlaceCheck", "", 28, true);
  Check->EditKind = ekCheck;
  Check->Editing = true;
  Check->OnGetUnboundValue = [this](TgarGridDBDataController*, int R) {
    return Variant(R >= 0 && R < int(FTicked.size()) && FTicked[size_t(R)]);
  };
  // The tick posts at once; a refused one stays off.
  Check->OnSetUnboundValue = [this](TgarGridDBDataController*, int R, const Variant& On) {
    // While Setup is filling the rows, FRows and FTicked do not yet match the dataset, so edits
    // are dropped silently.
    if (FLoading) throw EAbort();
    const auto Row = std::find(FRows.begin(), FRows.end(), R);
    if (Row == FRows.end()) throw EAbort();
    // The grid hands over a record number, whereas ItemTicked expects a position in FRows. With
    // FRows {0, 1, 3}, record 3 is row 2.
    ItemTicked(int(Row - FRows.begin()), VarToBoolDef(On, false));
    // ItemTicked may have taken the tick back, so the cell is drawn again from FTicked.
    qvPlace->viewport()->update();
  };
  Add("IsAdditional", "qvPlaceIsAdditional", "Место", 80, false);
  Add("TouristTypeId", "qvPlaceTouristTypeId", "Тип туриста", 80, false);
  TgarGridColumn* Tourist = Add("", "qvPlaceTouristId", "Турист", 400, true);
  Tourist->EditKind = ekText;
  Tourist->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  Tourist->OnGetUnboundValue = [this, PlaceOfRecord](TgarGridDBDataController*, int R) {
    const TvkoAccomodationPlace* P = PlaceOfRecord(R);
    if (!P) return Variant::Null();
    // Without a name function the tourist's id is shown.
    return Variant(FA->TouristNameOf ? FA->TouristNameOf(P->TouristId) : VarToStr(P->TouristId));
  };
  Add("Id", "qvPlaceId", "", 40, false);
  TgarGridColumn* Valid = Add("", "qvPlaceTouristIsValid", "", 40, false);
  Valid->OnGetUnboundValue = [this](TgarGridDBDataController*, int R) {
    // IsTouristValid also takes a position in FRows, so a record that is not listed there is
    // reported as not valid.
    const auto Row = std::find(FRows.begin(), FRows.end(), R);
    return Variant(Row != FRows.end() && IsTouristValid(int(Row - FRows.begin())));
  };
  TgarGridColumn* Age = Add("", "qvPlaceAge", "Возраст", 70, true);
  Age->EditKind = ekText;
  Age->OnGetUnboundValue = [this, PlaceOfRecord](TgarGridDBDataController*, int R) {
    const TvkoAccomodationPlace* P = PlaceOfRecord(R);
    const Variant Birth = P && FA->BirthDateOf ? FA->BirthDateOf(P->TouristId) : Variant::Null();
    if (VarIsEmptyValue(Birth)) return Variant::Null();
    try {
      const int32_t Years = CalcTouristAge(FA->FirstDate, FA->SecondDate, VarToIntDef(FA->AgeMethod, 1), Birth);
      // A negative age and a failed calculation both give an empty cell, so one bad birth date
      // does not disturb the drawing of the grid.
      return Years < 0 ? Variant::Null() : Variant(Years);
    } catch (const std::exception&) {
      return Variant::Null();
    }
  };
  Add("IsMain", "qvPlaceIsMain", "", 40, false);
  // No place of the new placing fits the tourist: the row is drawn inactive and says why.
  auto Invalid = [](const TgarGridDBDataController* Ctl, int R) {
    // The hidden column is found by its name, so that name must stay the same here and where the
    // column is added. A value that cannot be read counts as valid.
    return !VarToBoolDef(Ctl->GetValue(R, Ctl->ColumnByName("qvPlaceTouristIsValid")), true);
  };
  for (TgarGridColumn* Shown : {Check, Tourist, Age})
    Shown->OnGetContentStyle = [Invalid](const TgarGridDBDataController* Ctl, int R, const TgarGridColumn* Item) -> const TgarContentStyle* {
      return Invalid(Ctl, R) ? GetRowContentStyle(Ctl, R, Item, &VkcStyles().srInactive) : nullptr;
    };
  Tourist->OnGetHint = [Invalid](const TgarGridDBDataController* Ctl, int R) {
    return Invalid(Ctl, R) ? std::string("Турист не может быть размещен в номере с новым вариантом размещения") : std::string();
  };
  // The first place, then the main ones.
  C->RecordFilter = [PlaceOfRecord](TgarGridDBDataController*, int R) {
    const TvkoAccomodationPlace* P = PlaceOfRecord(R);
    return R == 0 || (P && P->IsMain);
  };
  qvPlace->header()->setStretchLastSection(false);
  L->addWidget(qPlace, 1);
}

TvkoAbodeOrderTouristAccomodationDialog::~TvkoAbodeOrderTouristAccomodationDialog() {
  // The view is a child widget and outlives the members dsPlace and FPlaceSource, so it has to let
  // go of them before they are destroyed.
  qvPlace->DataController()->SetDataSource(nullptr);
}

// Row is a position among the shown rows. A row out of range or an unknown column gives an empty
// text.
std::string TvkoAbodeOrderTouristAccomodationDialog::CellText(int Row, const std::string& Column) const {
  if (Row < 0 || Row >= RowCount()) return {};
  TgarGridDBDataController* C = qvPlace->DataController();
  TgarGridColumn* Col = C->ColumnByName(Column);
  return Col ? C->GetDisplayText(FRows[size_t(Row)], Col) : std::string();
}

// A is kept by address, so it must outlive the dialog's use, and its OldPlaces must not change
// while the dialog is open.
void TvkoAbodeOrderTouristAccomodationDialog::Setup(TvkoTouristAccomodation& A) {
  FLoading = true;
  FA = &A;
  auto Name = [&A](const Variant& Id) { return A.PlacingNameOf ? A.PlacingNameOf(Id) : VarToStr(Id); };
  eOldRoomPlacingId->setText(QString::fromStdString(VarIsEmptyValue(A.OldRoomPlacingId) ? std::string("Нестандартный вариант размещения")
                                                                                        : Name(A.OldRoomPlacingId)));
  eNewRoomPlacingId->setText(QString::fromStdString(Name(A.NewRoomPlacingId)));
  // Puts the cursor at the start so that a long name is shown from its beginning.
  eOldRoomPlacingId->setCursorPosition(0);
  eNewRoomPlacingId->setCursorPosition(0);
  // Earlier results are cleared at once, before the user has confirmed anything, so a cancelled
  // dialog does not bring back the former seating.
  for (TvkoAccomodationPlace& P : *A.NewPlaces) P.TouristId = Variant::Null();
  A.NoPlaceTourists->clear();
  FRows.clear();
  FTicked.assign(A.OldPlaces.size(), false);
  // The view is detached while the rows are replaced, so it does not react to each appended
  // record.
  qvPlace->DataController()->SetDataSource(nullptr);
  dsPlace->EmptyDataSet();
  for (size_t I = 0; I < A.OldPlaces.size(); ++I) {
    const TvkoAccomodationPlace& P = A.OldPlaces[I];
    dsPlace->Append();
    const std::pair<const char*, Variant> Values[] = {{"Id", P.Id},
                                                      {"TouristTypeId", P.TouristTypeId},
                                                      {"TouristId", P.TouristId},
                                                      {"IsAdditional", Variant(P.IsAdditional)},
                                                      {"IsMain", Variant(P.IsMain)}};
    for (const auto& [Field, V] : Values) dsPlace->FieldByName(Field)->SetValue(V);
    dsPlace->Post();
    // The same test as in RecordFilter, and the two must agree: a shown record missing from FRows
    // could not be ticked. Main flags {no, yes, no, yes} give FRows {0, 1, 3}.
    if (I == 0 || P.IsMain) FRows.push_back(int(I));
  }
  dsPlace->First();
  qvPlace->DataController()->SetDataSource(FPlaceSource.get());
  FLoading = false;
}

// Does not check its argument: FA must be set and Row must lie between 0 and RowCount() - 1.
const TvkoAccomodationPlace& TvkoAbodeOrderTouristAccomodationDialog::RowPlace(int Row) const {
  return FA->OldPlaces[size_t(FRows[size_t(Row)])];
}

// Without tourist types nobody fits, and a failed age check also counts as not fitting. An unknown
// birth date is passed on as Null for the check to judge.
bool TvkoAbodeOrderTouristAccomodationDialog::Fits(const Variant& TouristId, const Variant& TouristTypeId) const {
  if (!FA->TouristTypes) return false;
  try {
    return IsTouristTypeValidForAge(FA->BirthDateOf ? FA->BirthDateOf(TouristId) : Variant::Null(), TouristTypeId,
                                    FA->FirstDate, FA->SecondDate, VarToIntDef(FA->AgeMethod, 1), *FA->TouristTypes);
  } catch (const std::exception&) {
    return false;
  }
}

// Asks whether some new place suits the tourist's age, regardless of who already sits there.
// Tourists who need no place are valid in any placing.
bool TvkoAbodeOrderTouristAccomodationDialog::IsTouristValid(int Row) const {
  const TvkoAccomodationPlace& P = RowPlace(Row);
  if (IsNoPlace(P.TouristTypeId)) return true;
  for (const TvkoAccomodationPlace& N : *FA->NewPlaces)
    if (Fits(P.TouristId, N.TouristTypeId)) return true;
  return false;
}

bool TvkoAbodeOrderTouristAccomodationDialog::IsTicked(int Row) const {
  // The row goes through FRows first: with FRows {0, 1, 3}, row 2 reads FTicked[3].
  return Row >= 0 && Row < RowCount() && FTicked[size_t(FRows[size_t(Row)])];
}

bool TvkoAbodeOrderTouristAccomodationDialog::Seated(const Variant& TouristId) const {
  for (const TvkoAccomodationPlace& N : *FA->NewPlaces)
    if (VarSameValues(N.TouristId, TouristId)) return true;
  return false;
}

// Seats everybody afresh on each call, so the result depends on the present ticks and not on the
// order of clicking. Each new place in turn takes the first ticked tourist, in row order, who has
// no seat yet and fits by age. If P fits only the second place and Q fits both, the first place
// gets Q and the second P. False means the seating is refused; NewPlaces may then be partly
// filled, and the caller restores it.
bool TvkoAbodeOrderTouristAccomodationDialog::SeatTicked() {
  std::vector<TvkoAccomodationPlace>& New = *FA->NewPlaces;
  for (TvkoAccomodationPlace& N : New) N.TouristId = Variant::Null();
  // With a null Place the age is not checked, which the manual settling below relies on.
  auto FirstUnseated = [this](const TvkoAccomodationPlace* Place) -> const TvkoAccomodationPlace* {
    for (int R = 0; R < RowCount(); ++R) {
      const TvkoAccomodationPlace& P = RowPlace(R);
      if (IsTicked(R) && !IsNoPlace(P.TouristTypeId) && !Seated(P.TouristId) &&
          (!Place || Fits(P.TouristId, Place->TouristTypeId)))
        return &P;
    }
    return nullptr;
  };
  for (TvkoAccomodationPlace& N : New)
    if (const TvkoAccomodationPlace* P = FirstUnseated(&N)) N.TouristId = P->TouristId;
  // Ticked counts tourists without a place too, so Placed has to start from their number. One of
  // them plus two seated tourists gives Ticked 3 and Placed 1 + 2 = 3, and the check passes.
  int Ticked = 0, Placed = int(FA->NoPlaceTourists->size());
  for (int R = 0; R < RowCount(); ++R) Ticked += IsTicked(R) ? 1 : 0;
  for (const TvkoAccomodationPlace& N : New) Placed += VarIsEmptyValue(N.TouristId) ? 0 : 1;
  // When allowed, the tourists left over are offered the free places despite their age, with a
  // question for each place. An answer other than Ignore refuses the whole tick, and no further
  // error is shown.
  if (Placed < Ticked && FA->MaySettleManually)
    for (TvkoAccomodationPlace& N : New) {
      if (!VarIsEmptyValue(N.TouristId)) continue;
      const TvkoAccomodationPlace* P = FirstUnseated(nullptr);
      if (!P) break;
      if (MessageFormPosHelp("Турист по возрасту не может быть выбран на данное место.", mtWarning,
                             MsgDlgButtons({mbCancel, mbIgnore}), 0, -1, -1, "", mbCancel) != mrIgnore)
        return false;
      N.TouristId = P->TouristId;
      ++Placed;
    }
  // Reached with a shortage when manual settling is not allowed or there are fewer free places
  // than tourists left.
  if (Placed < Ticked) {
    ShowError(CannotPlace);
    return false;
  }
  return true;
}

// Goes through the grid's model so that the same handler runs as for a user's click. The result
// tells whether the row ended in the wanted state, so a refused tick gives false.
bool TvkoAbodeOrderTouristAccomodationDialog::SetTicked(int Row, bool Ticked) {
  if (Row < 0 || Row >= RowCount()) return false;
  // As a click on the row's tick gives it.
  TgarGridDBDataController* C = qvPlace->DataController();
  const QModelIndex Cell = C->IndexOfRecord(FRows[size_t(Row)], C->IndexOfColumn(C->ColumnByName("qvPlaceCheck")));
  if (!(C->flags(Cell) & Qt::ItemIsUserCheckable)) return false;
  C->setData(Cell, Ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  return IsTicked(Row) == Ticked;
}

void TvkoAbodeOrderTouristAccomodationDialog::ItemTicked(int Row, bool Ticked) {
  if (Row < 0 || !FA) return;
  const TvkoAccomodationPlace& P = RowPlace(Row);
  std::vector<Variant>& List = *FA->NoPlaceTourists;
  // A proxy into FTicked, not a copy: assigning to it changes the stored tick. It stays valid only
  // while FTicked is not resized.
  std::vector<bool>::reference Tick = FTicked[size_t(FRows[size_t(Row)])];
  auto Untick = [&Tick] { Tick = false; };
  // Stored before anything else, because SeatTicked finds the tourists to seat through IsTicked.
  Tick = Ticked;
  if (!Ticked) {
    if (IsNoPlace(P.TouristTypeId)) {
      std::erase_if(List, [&P](const Variant& Id) { return VarSameValues(Id, P.TouristId); });
    } else {
      // Frees this tourist's place and leaves the others where they are; they are seated anew at
      // the next tick of an ordinary tourist.
      for (TvkoAccomodationPlace& N : *FA->NewPlaces)
        if (VarSameValues(N.TouristId, P.TouristId)) N.TouristId = Variant::Null();
    }
    return;
  }
  if (IsNoPlace(P.TouristTypeId)) {
    // The limit is MaxTourists when it is given, otherwise the number of new places that are not
    // additional. With two main places and one additional place it is 2, so a third tourist
    // without a place is refused, as 2 < 3.
    int Capacity = 0;
    if (!VarIsEmptyValue(FA->MaxTourists)) Capacity = VarToIntOrZero(FA->MaxTourists);
    else
      for (const TvkoAccomodationPlace& N : *FA->NewPlaces) Capacity += N.IsAdditional ? 0 : 1;
    if (Capacity < int(List.size()) + 1) {
      Untick();
      ShowError(CannotPlace);
      return;
    }
    // A tourist already in the list is not added twice, but the tick stays on.
    for (const Variant& Id : List)
      if (VarSameValues(Id, P.TouristId)) return;
    List.push_back(P.TouristId);
    return;
  }
  // A refused tick leaves the new places as they were before it.
  std::vector<Variant> Before;
  // SeatTicked begins by clearing all places, so the seating has to be saved before the call.
  for (const TvkoAccomodationPlace& N : *FA->NewPlaces) Before.push_back(N.TouristId);
  bool Done = false;
  try {
    // An EAbort refuses the tick silently and other exceptions show their message; either way Done
    // stays false and the undo below runs.
    Done = SeatTicked();
  } catch (const EAbort&) {
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
  if (Done) return;
  Untick();
  // Restores by index, which holds because seating changes the tourists in NewPlaces but not the
  // number of places.
  for (size_t I = 0; I < Before.size(); ++I) (*FA->NewPlaces)[I].TouristId = Before[I];
}

// Returns true when the user confirmed. The ticks write into A as they are made, so after false
// the caller must not use NewPlaces or NoPlaceTourists as a result.
bool ExecuteTouristAccomodationDialog(TvkoTouristAccomodation& A) {
  QPointer<TvkoAbodeOrderTouristAccomodationDialog> Dialog = TpulForm::Create<TvkoAbodeOrderTouristAccomodationDialog>();
  // Releases the dialog on a normal return and on an exception alike. The QPointer turns null if
  // the dialog is destroyed earlier, for instance together with its owner, which prevents a second
  // deletion.
  struct TRelease {
    QPointer<TvkoAbodeOrderTouristAccomodationDialog>& D;
    ~TRelease() {
      if (D) D->deleteLater();
    }
  } Release{Dialog};
  Dialog->Setup(A);
  return Dialog->ShowModal() == mrOk;
}
