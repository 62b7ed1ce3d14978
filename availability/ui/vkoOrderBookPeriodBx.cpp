/*
 * Lets the user pick a range of dates for the start of a trip and a range of trip lengths, and
 * swaps this box with a plain date box on a form. Date edits pass through DateChanged and
 * Normalize, which complete or correct the range before OnChanged tells the owner. Durations are
 * not corrected; the owner calls CheckDurations, which throws on a bad pair. FChanging mutes the
 * date handlers while the box writes its own editors. The manager chooses the visible box by radio
 * button and has the shifter move or resize the registered controls by the height difference.
 */
#include "availability/ui/vkoOrderBookPeriodBx.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

#include "clientdata/DB.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garEditProperties.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

namespace {

// Shared by both ranges but applied differently: a longer date range is cut to it, a wider
// duration range is refused.
constexpr int32_t MaxSpreadDays = 50;

// A duration shown with its unit while the editor is not being typed in.
class TDurationEdit : public TgarSpinEdit {
public:
  using TgarSpinEdit::TgarSpinEdit;

protected:
  std::string TextOfValue(const Variant& Value, bool Focused) const override {
    if (Focused) return TgarSpinEdit::TextOfValue(Value, Focused);
    return TvkoOrderBookPeriodBox::DurationText(Value);
  }
  Variant ValueOfText(const std::string& Text) const override {
    // The unit shown after the number is no part of the value.
    const std::string T = Trim(Text);
    // "14 суток" gives End = 2 with a space there, so only "14" is parsed. Text without leading
    // digits, or with something other than a space after them, goes to the base editor whole.
    size_t End = 0;
    while (End < T.size() && (T[End] >= '0' && T[End] <= '9')) ++End;
    return TgarSpinEdit::ValueOfText(End > 0 && End < T.size() && T[End] == ' ' ? T.substr(0, End) : T);
  }
};

// Drops the time of day, so ranges are compared in whole days.
double PeriodDayOf(const Variant& V) { return std::floor(VarToDateOrNoDate(V).Value); }

}  // namespace

TvkoOrderBookPeriodBox::TvkoOrderBookPeriodBox(QWidget* Parent) : QWidget(Parent) {
  setObjectName("vkoOrderBookPeriodBox");
  auto* Outer = new QVBoxLayout(this);
  Outer->setContentsMargins(0, 0, 0, 0);
  gbPeriod = new QGroupBox("На начало поездки", this);
  gbPeriod->setObjectName("gbPeriod");
  Outer->addWidget(gbPeriod);
  auto* G = new QGridLayout(gbPeriod);
  G->setContentsMargins(6, 4, 6, 4);
  auto Date = [this](const char* Name) {
    auto* E = new TgarDateEdit(gbPeriod);
    E->setObjectName(Name);
    E->setMinimumWidth(110);
    return E;
  };
  auto Duration = [this](const char* Name) {
    auto* E = new TDurationEdit(gbPeriod);
    E->setObjectName(Name);
    E->GetProperties()->SetMinValue(1);
    E->GetProperties()->SetMaxValue(365);
    E->setMinimumWidth(90);
    return E;
  };
  deBeginDate = Date("deBeginDate");
  deEndDate = Date("deEndDate");
  seMinDuration = Duration("seMinDuration");
  seMaxDuration = Duration("seMaxDuration");
  G->addWidget(new QLabel("Диапазон даты", gbPeriod), 0, 0);
  G->addWidget(new QLabel("с", gbPeriod), 0, 1, Qt::AlignRight);
  G->addWidget(deBeginDate, 0, 2);
  G->addWidget(new QLabel("по", gbPeriod), 0, 3, Qt::AlignRight);
  G->addWidget(deEndDate, 0, 4);
  G->addWidget(new QLabel("начала поездки:", gbPeriod), 1, 0);
  G->addWidget(new QLabel("Продолжительность поездки:", gbPeriod), 2, 0);
  G->addWidget(new QLabel("от:", gbPeriod), 2, 1, Qt::AlignRight);
  G->addWidget(seMinDuration, 2, 2);
  G->addWidget(new QLabel("до:", gbPeriod), 2, 3, Qt::AlignRight);
  G->addWidget(seMaxDuration, 2, 4);
  G->setColumnStretch(5, 1);
  deBeginDate->OnEditValueChanged = [this](TgarCustomEdit*) { BeginDateChanged(); };
  deEndDate->OnEditValueChanged = [this](TgarCustomEdit*) { EndDateChanged(); };
  // The signal covers the whole application, so FocusLeft has to filter it. The duration editors
  // get no change handler here; their edits reach the owner when focus leaves the box.
  connect(qApp, &QApplication::focusChanged, this, &TvkoOrderBookPeriodBox::FocusLeft);
  Reset();
}

TvkoOrderBookPeriodBox::~TvkoOrderBookPeriodBox() = default;

// Runs with the date handlers muted, so OnChanged is not called; an owner that depends on the
// values must refresh itself.
void TvkoOrderBookPeriodBox::Reset() {
  FChanging = true;
  deBeginDate->SetEditValue(Variant::Null());
  deEndDate->SetEditValue(Variant::Null());
  seMaxDuration->SetEditValue(Variant(14));
  seMinDuration->SetEditValue(Variant(10));
  FChanging = false;
}

Variant TvkoOrderBookPeriodBox::BeginDate() const { return deBeginDate->EditValue(); }
Variant TvkoOrderBookPeriodBox::EndDate() const { return deEndDate->EditValue(); }
Variant TvkoOrderBookPeriodBox::MinDuration() const { return seMinDuration->EditValue(); }
Variant TvkoOrderBookPeriodBox::MaxDuration() const { return seMaxDuration->EditValue(); }

std::string TvkoOrderBookPeriodBox::DurationText(const Variant& Days) {
  if (VarIsEmptyValue(Days)) return {};
  return SelectPluralForm(VarToIntDef(Days, 0), "сутки|суток|суток", true);
}

void TvkoOrderBookPeriodBox::BeginDateChanged() { DateChanged(deBeginDate, deEndDate); }

void TvkoOrderBookPeriodBox::EndDateChanged() { DateChanged(deEndDate, deBeginDate); }

void TvkoOrderBookPeriodBox::DateChanged(TgarCustomEdit* Changed, TgarCustomEdit* Other) {
  if (FChanging) return;
  // A range begun on one side is a single day until its other end is given.
  if (VarIsEmptyValue(Other->EditValue()) && !VarIsEmptyValue(Changed->EditValue())) {
    // A handler started by the write to the other editor returns at once, so the owner is told
    // once, below.
    FChanging = true;
    Other->SetEditValue(Changed->EditValue());
    FChanging = false;
    if (OnChanged) OnChanged(this);
    return;
  }
  Normalize();
}

// The begin date is the anchor: only the end moves, even when the end was the one edited. With a
// begin of 10 June, an end of 5 June becomes 10 June and one of 20 August becomes 30 July. With
// either side empty nothing is corrected, but the owner is still told.
void TvkoOrderBookPeriodBox::Normalize() {
  const Variant B = deBeginDate->EditValue(), E = deEndDate->EditValue();
  if (!VarIsEmptyValue(B) && !VarIsEmptyValue(E)) {
    const double Begin = PeriodDayOf(B), End = PeriodDayOf(E);
    FChanging = true;
    if (End < Begin) deEndDate->SetEditValue(Variant(TDateTime(Begin)));
    else if (End - Begin > MaxSpreadDays) deEndDate->SetEditValue(Variant(TDateTime(Begin + MaxSpreadDays)));
    FChanging = false;
  }
  if (OnChanged) OnChanged(this);
}

void TvkoOrderBookPeriodBox::CheckDurations() {
  // An empty editor counts as 0. From 10 to 60 passes, 10 to 61 exceeds the spread, and 14 to 10
  // fails on order, which is tested first.
  const int32_t Min = VarToIntDef(seMinDuration->EditValue(), 0), Max = VarToIntDef(seMaxDuration->EditValue(), 0);
  const char* Error = Max < Min ? DurationOrderText : Max - Min > MaxSpreadDays ? DurationSpreadText : nullptr;
  if (!Error) return;
  seMinDuration->setFocus();
  throw EDatabaseError(Error);
}

// Moves between the box's own editors are ignored; a null Now, when no widget takes the focus,
// counts as leaving.
void TvkoOrderBookPeriodBox::FocusLeft(QWidget* Old, QWidget* Now) {
  // Leaving the box tells the owner as a change does.
  if (Old && isAncestorOf(Old) && !(Now && isAncestorOf(Now)) && OnChanged) OnChanged(this);
}

// ---- the shifter ----------------------------------------------------------------------------------

void TvkoControlShifter::Register(QWidget* Control, bool Resize) {
  if (!Control) return;
  (Resize ? FResized : FMoved).push_back(Control);
}

// The offsets are relative and add up, so undoing a shift takes the same call with opposite signs.
void TvkoControlShifter::Shift(int Dx, int Dy) {
  for (QWidget* W : FMoved) W->move(W->x() + Dx, W->y() + Dy);
  for (QWidget* W : FResized) W->resize(W->width() + Dx, W->height() + Dy);
}

// ---- the period control manager ------------------------------------------------------------------

void TvkoPeriodControlManager::Init(QRadioButton* BeginDateButton, QRadioButton* PeriodButton, TvkoControlShifter* Shifter,
                                    QWidget* DateBox, TvkoOrderBookPeriodBox* PeriodBox) {
  FBeginDateButton = BeginDateButton, FPeriodButton = PeriodButton, FShifter = Shifter;
  FDateBox = DateBox, FPeriodBox = PeriodBox;
  // Qt emits clicked for the user's clicks but not for setChecked, so checking a button from code
  // does not swap the boxes.
  for (QRadioButton* B : {BeginDateButton, PeriodButton}) connect(B, &QRadioButton::clicked, this, [this] { ButtonClick(); });
}

bool TvkoPeriodControlManager::BeginDateMode() const { return FBeginDateButton && FBeginDateButton->isChecked(); }

void TvkoPeriodControlManager::ButtonClick() {
  if (!FPeriodBox || !FDateBox) return;
  FPeriodBox->move(FDateBox->x(), FPeriodBox->y());
  const bool BeginDate = BeginDateMode();
  // Already in the chosen mode: a repeated click must not shift the controls again. isHidden reads
  // the box's own flag, whereas isVisible would also be false while the parent is not shown.
  if (!FPeriodBox->isHidden() == BeginDate) return;
  // With heights of 120 and 50 the controls go down 70 when the period box appears and up 70 when
  // it goes; they return exactly only if both heights stay unchanged in between.
  const int Dy = FPeriodBox->height() - FDateBox->height();
  if (FShifter) FShifter->Shift(0, BeginDate ? Dy : -Dy);
  FPeriodBox->setVisible(BeginDate);
  FDateBox->setVisible(!BeginDate);
  if (OnChange) OnChange(this);
}
