/*
 * Shows one row's automatic annulment date and lets a user with the right swap it for a manual
 * one. BindDataFrame reads the row and picks the mode, and SetMode then refreshes the editor,
 * buttons and hints together. User edits travel back through the editor's events: OnValidate
 * checks the typed local time against the range, then StoreAvoidDate writes it to the row as UTC.
 * The rule's date is read once at binding, so a row whose rule date changes has to be bound again.
 * FShowing marks the box's own writes to the editor, so that they are neither validated nor
 * stored.
 */
#include "orders/editor/vkoAutoAvoidDateBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <cmath>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garEditProperties.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// An empty value counts as false, so a Null flag in a row needs no test of its own.
bool True(const Variant& V) { return !VarIsEmptyValue(V) && V.AsBoolean(); }
// The whole part of a TDateTime is the day: 45000.75 gives 45000, its midnight.
TDateTime Day(TDateTime D) { return std::floor(D); }

// A missing dataset or field reads as Null, which callers treat like an empty value.
Variant RowValue(TDataSet* D, const char* Field) {
  TField* F = D ? D->FindField(Field) : nullptr;
  return F ? F->Value() : Variant::Null();
}

// The empty string for any other kind makes CanEditAvoidDate answer false without asking the hook.
const char* RightOfKind(const std::string& Kind) {
  if (Kind == "vko_OrderBook") return "asoOrderBookAutoAvoidDate";
  if (Kind == BookField::vko_TransferOrder) return "asoTranferOrderAutoAvoidDate";
  if (Kind == BookField::vko_ServiceOrder) return "asoServiceOrderAutoAvoidDate";
  return "";
}

}  // namespace

// Returns a reference to one static function, so assigning to it changes the check for every box
// at once.
std::function<bool(const std::string&)>& TvkoAutoAvoidDateBox::RightHook() {
  static std::function<bool(const std::string&)> Hook = [](const std::string& Name) {
    return HasVkoReferenceBookPrivilege(Name, 1);
  };
  return Hook;
}

std::function<TDateTime(TDateTime)>& TvkoAutoAvoidDateBox::UtcToLocalHook() {
  static std::function<TDateTime(TDateTime)> Hook = [](TDateTime T) { return UTCTimeToLocalTime(T); };
  return Hook;
}

std::function<TDateTime(TDateTime)>& TvkoAutoAvoidDateBox::LocalToUtcHook() {
  static std::function<TDateTime(TDateTime)> Hook = [](TDateTime T) { return LocalTimeToUTCTime(false, T); };
  return Hook;
}

TvkoAutoAvoidDateBox::TvkoAutoAvoidDateBox(QWidget* Parent) : QWidget(Parent) {
  setObjectName("vkoAutoAvoidDateBox");
  auto* L = new QHBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  lAutoAvoid = new QLabel("Дата автоматической аннуляции:", this);
  lAutoAvoid->setObjectName("lAutoAvoid");
  deAutoAvoidDate = new TgarDateEdit(this);
  deAutoAvoidDate->setObjectName("deAutoAvoidDate");
  deAutoAvoidDate->GetProperties()->SetShowTime(true);
  deAutoAvoidDate->setMinimumWidth(190);
  bOverride = new QToolButton(this);
  bOverride->setObjectName("bOverride");
  bOverride->setCheckable(true);
  bOverride->setText("…");
  L->addWidget(lAutoAvoid);
  L->addWidget(deAutoAvoidDate);
  L->addWidget(bOverride);
  L->addStretch(1);
  // A checkable button has already flipped itself when clicked arrives. Setting it back first
  // keeps it true to FMode if ToggleClick returns early, for example when the row can't be put in
  // edit. setChecked doesn't emit clicked, so this doesn't recurse.
  connect(bOverride, &QToolButton::clicked, this, [this] {
    // The button's state is the mode's: the click handler decides.
    bOverride->setChecked(FMode == 1);
    ToggleClick();
  });
  // An earlier error is left as it is. On a refused date ValidateEnteredDate has already reset the
  // editor, so Value is read back from there and not from what was typed.
  deAutoAvoidDate->Properties()->OnValidate = [this](QObject*, Variant& Value, std::string& ErrorText, bool& Error) {
    if (Error || FShowing) return;
    if (!ValidateEnteredDate(Value, ErrorText)) {
      Error = true;
      Value = GetAvoidDateValue();
    }
  };
  deAutoAvoidDate->OnEditValueChanged = [this](TgarCustomEdit*) {
    if (!FShowing) StoreAvoidDate();
  };
  // No kind is set yet, so this leaves the editor read only and the toggle hidden until a row is
  // bound.
  UpdateAvoidDateButtons(0);
}

// The frame is kept as a plain pointer and read on later calls, so it must outlive its use here or
// be replaced by another bind. Without an active dataset the box falls back to mode 0 with an
// empty editor.
void TvkoAutoAvoidDateBox::BindDataFrame(TpulCustomDataFrame* Frame, const std::string& KindName) {
  FFrame = Frame;
  FKind = KindName;
  FRuleDate = Variant::Null();
  FCancelAvoid = false;
  FBound = false;
  TDataSet* D = Frame ? Frame->GetDataSet() : nullptr;
  if (!D || !D->Active()) {
    SetMode(0);
    return;
  }
  FBound = true;
  FRuleDate = RowValue(D, BookField::AutoAvoidDate);
  FCancelAvoid = True(RowValue(D, BookField::CancelAvoid));
  const Variant Override = RowValue(D, BookField::OverrideAvoidDate);
  const bool Inserting = D->State() == dsInsert;
  int Mode = 0;
  // Manual mode needs a manual date later than the rule's, or a cancel without a manual date while
  // a rule date exists. With the rule at 45000.5, a manual 45003 gives mode 1 and a manual 45000.5
  // gives mode 0; an empty manual date with CancelAvoid set gives mode 1 and an empty editor.
  // Without a rule date any manual date gives mode 1.
  if (!Inserting && !(VarIsEmptyValue(FRuleDate) && VarIsEmptyValue(Override)) && (!VarIsEmptyValue(Override) || FCancelAvoid) &&
      (VarIsEmptyValue(Override) || VarIsEmptyValue(FRuleDate) || Override.AsDouble() > FRuleDate.AsDouble()))
    Mode = 1;
  SetMode(Mode);
  // A row being inserted has no rule date yet: no toggle.
  if (Inserting) bOverride->setVisible(false);
}

void TvkoAutoAvoidDateBox::SetMode(int Mode) {
  FMode = Mode;
  // The value goes first, because GetHintText chooses its text by what the editor holds and by
  // FMode.
  ShowValue();
  UpdateAvoidDateButtons(Mode);
  bOverride->setToolTip(QString::fromStdString(GetHintText()));
  deAutoAvoidDate->setToolTip(CanEditAvoidDate() ? bOverride->toolTip() : QString());
}

void TvkoAutoAvoidDateBox::ShowValue() {
  TDataSet* D = FBound && FFrame ? FFrame->GetDataSet() : nullptr;
  const Variant Utc = !D ? Variant::Null() : FMode == 1 ? RowValue(D, BookField::OverrideAvoidDate) : RowValue(D, BookField::AutoAvoidDate);
  // SetEditValue can fire the editor's events; without the flag, showing a date would write it
  // back to the row.
  FShowing = true;
  deAutoAvoidDate->SetEditValue(VarIsEmptyValue(Utc) ? Variant::Null() : Variant(UtcToLocalHook()(Utc.AsDouble())));
  FShowing = false;
}

// The manual date can be typed only with the right and in mode 1. In mode 0 the toggle appears
// only if there is a rule date to start from.
void TvkoAutoAvoidDateBox::UpdateAvoidDateButtons(int Mode) {
  const bool Right = CanEditAvoidDate();
  if (Right && Mode == 1) {
    deAutoAvoidDate->Properties()->SetReadOnly(false);
    bOverride->setVisible(true);
    bOverride->setChecked(true);
  } else if (Right) {
    deAutoAvoidDate->Properties()->SetReadOnly(true);
    bOverride->setVisible(!VarIsEmptyValue(FRuleDate));
    bOverride->setChecked(false);
  } else {
    deAutoAvoidDate->Properties()->SetReadOnly(true);
    bOverride->setVisible(false);
  }
  // The calendar button shows only while a manual date is edited.
  if (QAbstractButton* Calendar = deAutoAvoidDate->ButtonWidget(0)) Calendar->setVisible(Right && Mode == 1);
}

Variant TvkoAutoAvoidDateBox::GetAvoidDateValue() const { return deAutoAvoidDate->EditValue(); }

bool TvkoAutoAvoidDateBox::CanEditAvoidDate() const {
  const char* Right = RightOfKind(FKind);
  return *Right && RightHook() && RightHook()(Right);
}

// Makes the row writable, or returns false if that fails and the caller must not write. The root
// frame enters editing before the row's own dataset does, and a root that refuses stops the whole
// change.
bool TvkoAutoAvoidDateBox::PutRowInEdit() {
  TDataSet* D = FFrame ? FFrame->GetDataSet() : nullptr;
  if (!D || !D->Active()) return false;
  if (D->State() == dsEdit || D->State() == dsInsert) return true;
  TpulCustomDataFrame* Root = FFrame->GetRootFrame();
  if (!Root->IsEditing() && !Root->Edit()) return false;
  if (D->State() != dsEdit && D->State() != dsInsert) D->Edit();
  return true;
}

void TvkoAutoAvoidDateBox::ToggleClick() {
  TDataSet* D = FFrame ? FFrame->GetDataSet() : nullptr;
  if (!D || !FBound) return;
  int NewMode = FMode;
  if (FMode == 0) {
    // To the manual date: the rule's next day, or the rule's date when that is too late already.
    if (VarIsEmptyValue(RowValue(D, BookField::OverrideAvoidDate)) && !VarIsEmptyValue(FRuleDate)) {
      // With the rule at 45000.5 the proposal is 45001.5. If the start limit is 45001.25, that is
      // too late and 45000.5 is stored instead.
      TDateTime Proposal = FRuleDate.AsDouble() + 1;
      if (IsAvoidDateOutOfRange(Proposal)) Proposal = FRuleDate.AsDouble();
      // Returning here leaves mode, button and row as they were.
      if (!PutRowInEdit()) return;
      D->FieldByName(BookField::OverrideAvoidDate)->SetValue(Variant(Proposal));
    }
    NewMode = 1;
  } else {
    // Back to the rule's date: the manual date and the cancel go.
    if (!VarIsEmptyValue(RowValue(D, BookField::OverrideAvoidDate)) || True(RowValue(D, BookField::CancelAvoid))) {
      if (!PutRowInEdit()) return;
      // While FBusy is set, a StoreAvoidDate triggered by these writes only refreshes the hint.
      // Otherwise it could put the editor's old date back between the two fields.
      FBusy = true;
      D->FieldByName(BookField::OverrideAvoidDate)->SetValue(Variant::Null());
      D->FieldByName(BookField::CancelAvoid)->SetValue(Variant::Null());
      FBusy = false;
    }
    NewMode = 0;
  }
  // Runs after the row is written, since ShowValue reads the date from the row.
  SetMode(NewMode);
  if (OnModeChanged) OnModeChanged(this);
}

// Outside manual mode, or when the row isn't in edit or insert, only the hint is refreshed. It
// doesn't put the row in edit itself.
void TvkoAutoAvoidDateBox::StoreAvoidDate() {
  TDataSet* D = FFrame ? FFrame->GetDataSet() : nullptr;
  if (FMode != 1 || FBusy || !D || !(D->State() == dsEdit || D->State() == dsInsert)) {
    bOverride->setToolTip(QString::fromStdString(GetHintText()));
    return;
  }
  const Variant Local = GetAvoidDateValue();
  // The two fields are written as a pair: an empty editor stores a cancel and no date, a filled
  // one stores the date and clears the cancel.
  D->FieldByName(BookField::CancelAvoid)->SetValue(Variant(VarIsEmptyValue(Local)));
  D->FieldByName(BookField::OverrideAvoidDate)->SetValue(VarIsEmptyValue(Local) ? Variant::Null() : Variant(LocalToUtcHook()(Local.AsDouble())));
  bOverride->setToolTip(QString::fromStdString(GetHintText()));
  if (OnModeChanged) OnModeChanged(this);
}

std::string TvkoAutoAvoidDateBox::GetHintText() const {
  if (!VarIsEmptyValue(deAutoAvoidDate->EditValue())) {
    if (FMode == 1) return "При нажатии кнопки дата автоматической аннуляции будет определена по правилу предоплаты и аннуляции.";
    if (!VarIsEmptyValue(FRuleDate))
      return "Для ввода вручную даты автоматической аннуляции, либо её отмены нажмите кнопку и введите (удалите) дату.";
    return "Ввод вручную даты автоматической аннуляции недоступен.";
  }
  if (FKind == "vko_OrderBook") return "На заявку не распространяется автоматическая аннуляция";
  if (FKind == BookField::vko_TransferOrder || FKind == BookField::vko_ServiceOrder) return "На заказ не распространяется автоматическая аннуляция";
  return {};
}

// Finds the earliest start day among the row's services, with empty dates skipped. A start on 10
// June at 14:00 becomes 10 June 00:00 local time, which in a UTC+3 zone is 9 June 21:00 UTC.
Variant TvkoAutoAvoidDateBox::GetStartLimit() const {
  TDataSet* D = FBound && FFrame ? FFrame->GetDataSet() : nullptr;
  if (!D) return Variant::Null();
  Variant Earliest = Variant::Null();
  auto Take = [&](const Variant& V) {
    if (VarIsEmptyValue(V)) return;
    const TDateTime T = Day(V.AsDouble());
    if (VarIsEmptyValue(Earliest) || T < Earliest.AsDouble()) Earliest = Variant(T);
  };
  auto Walk = [&](TpulCustomClientDataSet* Rows, const char* Field, bool SkipAvoided) {
    if (!Rows || !Rows->Active() || !Rows->FindField(Field)) return;
    // The loop moves the clone's cursor, not that of Rows, which other controls may be showing.
    TvkoClone C(*Rows);
    for (C->First(); !C->Eof(); C->Next())
      if (!SkipAvoided || !True(RowValue(C.get(), BookField::IsAvoided))) Take(C->FieldByName(Field)->Value());
  };
  if (FKind == "vko_OrderBook") {
    Walk(GetOrderDataSetByType(*D, 101), BookField::BeginDate, true);
    Walk(GetOrderDataSetByType(*D, 102), BookField::DepartureDate, true);
  } else if (FKind == BookField::vko_TransferOrder) {
    Take(RowValue(D, BookField::DepartureDateTime));
  } else if (FKind == BookField::vko_ServiceOrder) {
    // A missing field or a nested dataset of another type ends as a null pointer, which Walk
    // accepts as no rows.
    if (auto* Services = dynamic_cast<TpulCustomClientDataSet*>(
            D->FindField(BookField::vko_ServiceOrderService) ? static_cast<TDataSetField*>(D->FieldByName(BookField::vko_ServiceOrderService))->NestedDataSet()
                                                    : nullptr))
      Walk(Services, BookField::BeginDate, false);
  }
  // The local midnight of the day, in UTC.
  return VarIsEmptyValue(Earliest) ? Earliest : Variant(LocalToUtcHook()(Earliest.AsDouble()));
}

// Both ends are excluded: a date equal to the rule's or to the start limit is out of range. An
// empty end sets no bound.
bool TvkoAutoAvoidDateBox::IsAvoidDateOutOfRange(TDateTime UtcDate) const {
  if (!VarIsEmptyValue(FRuleDate) && UtcDate <= FRuleDate.AsDouble()) return true;
  const Variant Limit = GetStartLimit();
  return !VarIsEmptyValue(Limit) && UtcDate >= Limit.AsDouble();
}

bool TvkoAutoAvoidDateBox::ValidateEnteredDate(const Variant& LocalDate, std::string& ErrorText) {
  // An empty date means a cancel and is accepted. Without a rule date no check is made, not even
  // against the start.
  if (VarIsEmptyValue(FRuleDate) || VarIsEmptyValue(LocalDate)) return true;
  if (!IsAvoidDateOutOfRange(LocalToUtcHook()(LocalDate.AsDouble()))) return true;
  if (FKind == "vko_OrderBook") ErrorText = vkoAutoAvoidBookOutOfRangeText;
  else if (FKind == BookField::vko_TransferOrder || FKind == BookField::vko_ServiceOrder) ErrorText = vkoAutoAvoidOrderOutOfRangeText;
  else ErrorText.clear();
  // The editor goes back to the rule's day.
  FShowing = true;
  deAutoAvoidDate->SetEditValue(Variant(Day(UtcToLocalHook()(FRuleDate.AsDouble()))));
  FShowing = false;
  return false;
}
