/*
 * Builds period editors whose rules run at three moments: when a single date is validated, when
 * the begin has changed, and when the pair is checked as a whole. The whole check runs on the data
 * frame's validation, which Bind subscribes to, and when the focus leaves the box for another
 * control of its window. The time zone box adds a zone lookup to the same grid layout, and the
 * special offers box adds two radio buttons that clear or fill the begin field and lock or unlock
 * its editor. Flags stop the focus and radio code from entering itself again.
 */
#include "tourism/ui/vkcDateFromTillBox.h"
#include "controls/grid/garDateEditLook.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QPointer>
#include <QLabel>
#include <QRadioButton>

#include <cmath>

#include "clientdata/DB.h"
#include "connection/ui/garClientDm.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/pulVclUtils.h"
#include "framework/garCommonClientDm.h"
#include "framework/garDBClient.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcPeriodValidation.h"

namespace {

// ValidateDate exempts exactly this value from its refusal of day 0 and earlier.
constexpr double NoDateDay = -700000;

TgarDBDateEdit* DateEditor(QWidget* Parent, const char* Name) {
  auto* E = new TgarDBDateEdit(Parent);
  E->setObjectName(Name);
  E->setMinimumWidth(110);
  return E;
}

// The cast is unchecked, so only editors made by DateEditor may be passed.
TgarDBEditDataBinding* BindingOf(TgarCustomEdit* E) { return static_cast<TgarDBDateEdit*>(E)->DataBinding(); }

// A null field, or one without a dataset, counts as not being edited.
bool Editing(TField* F) {
  TDataSet* D = F ? F->DataSet() : nullptr;
  return D && (D->State() == dsEdit || D->State() == dsInsert);
}

// Empty, the no-date value and 30.12.1899 (day 0) all mean "no date" in a field.
bool NoDateValue(const Variant& V) { return VarIsEmptyValue(V) || VarToDateOrNoDate(V).Value == NoDateDay; }

}  // namespace

TvkcDateFromTillBox::TvkcDateFromTillBox(QWidget* Parent) : QWidget(Parent) {
  setObjectName("vkcDateFromTillBox");
  // The derived boxes cast layout() back to QGridLayout and add their rows below row 0, so the
  // layout must stay a grid.
  auto* L = new QGridLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  // Cyrillic "с" (a Latin c once stood here).
  lDateFrom = new QLabel(QString::fromUtf8("с:"), this);
  lDateTill = new QLabel(QString::fromUtf8("по:"), this);
  deDateFrom = DateEditor(this, "deDateFrom");
  deDateTill = DateEditor(this, "deDateTill");
  lDateFrom->setBuddy(deDateFrom);
  lDateTill->setBuddy(deDateTill);
  L->addWidget(lDateFrom, 0, 0);
  L->addWidget(deDateFrom, 0, 1);
  L->addWidget(lDateTill, 0, 2);
  L->addWidget(deDateTill, 0, 3);
  // The empty fifth column takes the spare width and keeps the editors together on the left.
  L->setColumnStretch(4, 1);
  // Each handler captures its own editor, which lets ValidateDate tell the begin from the end.
  for (TgarCustomEdit* E : {deDateFrom, deDateTill})
    E->Properties()->OnValidate = [this, E](QObject*, Variant& Value, std::string& ErrorText, bool& Error) {
      ValidateDate(E, Value, ErrorText, Error);
    };
  deDateFrom->OnEditValueChanged = [this](TgarCustomEdit*) { BeginChanged(); };
  // A calendar opened on an empty date shows the month of the other date.
  for (TgarCustomEdit* E : {deDateFrom, deDateTill}) {
    auto* Date = static_cast<TgarDateEdit*>(E);
    TgarCustomEdit* Other = E == deDateFrom ? deDateTill : deDateFrom;
    // Previous is captured before the assignment replaces the handler, so the editor's own popup
    // preparation still runs first.
    Date->OnInitPopup = [Date, Other, Previous = Date->OnInitPopup](TgarCustomDropDownEdit* Sender) {
      if (Previous) Previous(Sender);
      if (!NoDateValue(Date->EditValue()) || NoDateValue(Other->EditValue())) return;
      // Copied now because the lambda below runs later, from the event queue.
      const Variant Shown = Other->EditValue();
      // After the calendar took today's month.
      QMetaObject::invokeMethod(
          Date,
          [Date, Shown] {
            if (QCalendarWidget* C = Date->Calendar()) {
              // Day numbers count from 30.12.1899 and the fraction is the time of day: 45292.75 is
              // floored to 45292, which is 01.01.2024.
              const QDate D = QDate(1899, 12, 30).addDays(qint64(std::floor(VarToDateOrNoDate(Shown).Value)));
              C->setCurrentPage(D.year(), D.month());
            }
          },
          Qt::QueuedConnection);
    };
  }
  // Leaving the box for another control of its window; a calendar or a message opened over it is
  // no leaving.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget* Now) {
    // Old or Now is null when the focus comes from or goes outside the application, and a popup
    // has another window(); neither counts as leaving. What remains is a move from a child of the
    // box to a control outside it in the same window.
    if (!Old || !Now || Now->window() != window() || !isAncestorOf(Old) || Now == this || isAncestorOf(Now)) return;
    // pulFrameExit may set the focus and show a message, and both change the focus again; without
    // the flag the check would start anew inside itself.
    if (FExiting) return;
    FExiting = true;
    pulFrameExit();
    FExiting = false;
  });
}

void TvkcDateFromTillBox::Bind(TDataSource* Source, const std::string& From, const std::string& Till) {
  BindingOf(deDateFrom)->SetDataSource(Source);
  BindingOf(deDateFrom)->SetDataField(From);
  BindingOf(deDateTill)->SetDataSource(Source);
  BindingOf(deDateTill)->SetDataField(Till);
  // The dataset is looked up once, at binding time. A null source, or records that belong to no
  // data frame, leave only the check on leaving the box.
  auto* Records = dynamic_cast<TgarCustomFrameClientDataset*>(Source ? Source->DataSet() : nullptr);
  if (TpulCustomDataFrame* Frame = Records ? Records->DataFrame() : nullptr) {
    // The frame may outlive the box: a box gone checks nothing.
    Frame->RemoveValidateHandler(this);
    // A repeated Bind to the same frame first takes out the handler registered under this box, so
    // the order is not checked twice.
    Frame->AddValidateHandler(this, [Box = QPointer<TvkcDateFromTillBox>(this)](TpulCustomDataFrame*, TDataSet*, bool&) {
      if (Box) Box->FrameNotify();
    });
  }
}

bool TvkcDateFromTillBox::NeedCheck() {
  IvkcDateFromTillCheckControl* Control = nullptr;
  return !GetParentInterface(parentWidget(), Control) || Control->ShouldCheckDates();
}

// An exception from CheckOrder passes through to the frame's validation, unlike in pulFrameExit,
// which handles it itself.
void TvkcDateFromTillBox::FrameNotify() {
  if (NeedCheck()) CheckOrder();
}

void TvkcDateFromTillBox::pulFrameExit() {
  TField* F = FromField();
  // A record that is only browsed is not checked, so moving the focus through an old reversed
  // period raises no message.
  if (!F || NoExitCheck || !Editing(F)) return;
  try {
    CheckOrder();
  } catch (...) {
    // The exception must end here, as this runs from a Qt signal handler and Qt does not support
    // exceptions passing through it. The focus is set before the error is handed on.
    deDateFrom->setFocus();
    ApplicationHandleException(this, std::current_exception());
  }
}

TField* TvkcDateFromTillBox::FromField() const { return BindingOf(deDateFrom)->Field(); }
TField* TvkcDateFromTillBox::TillField() const { return BindingOf(deDateTill)->Field(); }

// Compares what the editors hold, not the fields. Equal dates pass, and so does a period with
// either date missing; OnCheck runs in those cases too.
void TvkcDateFromTillBox::CheckOrder() {
  const Variant B = deDateFrom->EditValue(), E = deDateTill->EditValue();
  if (!NoDateValue(B) && !NoDateValue(E) && VarToDateOrNoDate(B).Value > VarToDateOrNoDate(E).Value)
    throw EDatabaseError("Начальная дата больше конечной");
  if (OnCheck) OnCheck(this);
}

// Works on a field alone, without a box. A null field or a missing date passes.
void TvkcDateFromTillBox::CheckDateInRange(TField* Field) {
  if (!Field || NoDateValue(Field->AsVariant()) || IsDateInAllowedRange(Field->AsVariant())) return;
  const std::string& Format = FormatSettings().ShortDateFormat;
  throw EDatabaseError("Значение должно быть в диапазоне от " + FormatDateTime(Format, MinAllowedDate()) + " до " +
                       FormatDateTime(Format, MaxAllowedDate()));
}

// Reports through Error and ErrorText instead of throwing. The range tests return at once, so a
// parent's validator is asked only about dates within the allowed range.
void TvkcDateFromTillBox::ValidateDate(TgarCustomEdit* Editor, const Variant& Value, std::string& ErrorText, bool& Error) {
  if (VarIsEmptyValue(Value)) return;
  const TDateTime D = VarToDateOrNoDate(Value);
  // Day 0 and negative days are refused here, before the general range test.
  if (D.Value != NoDateDay && D.Value <= 0) {
    Error = true;
    ErrorText = "Значение должно быть в диапазоне от " + FormatDateTime(FormatSettings().ShortDateFormat, MinAllowedDate()) +
                " до " + FormatDateTime(FormatSettings().ShortDateFormat, MaxAllowedDate());
    return;
  }
  if (!IsDateInAllowedRange(Value)) {
    // Clamped only serves the call, which supplies the error text; the date is refused, not
    // replaced.
    TDateTime Clamped = D;
    CheckDateInAllowedRange(ErrorText, Clamped, D);
    Error = true;
    return;
  }
  // An end before the begin is refused; a begin after the end is taken (the end is cleared).
  if (Editor == deDateTill && !NoDateValue(deDateFrom->EditValue()) && D.Value < VarToDateOrNoDate(deDateFrom->EditValue()).Value) {
    Error = true;
    ErrorText = "Начальная дата больше конечной";
  }
  // A parent's own rule may refuse the date, or take one refused above.
  IvkcDateFromTillValidator* Validator = nullptr;
  if (GetParentInterface(parentWidget(), Validator)) {
    // The validator starts from the result so far. If it accepts a date refused above, the
    // leftover text is cleared along with the error.
    bool Valid = !Error;
    Variant Date = Value;
    Validator->ValidateDate(Editor, Valid, Date, ErrorText, Value);
    Error = !Valid;
    if (!Error) ErrorText.clear();
  }
}

// Keeps the pair in order after a new begin: with the end at 5 June, a begin of 10 June clears the
// end, while 5 June itself leaves it.
void TvkcDateFromTillBox::BeginChanged() {
  const Variant B = deDateFrom->EditValue(), E = deDateTill->EditValue();
  // A cleared begin is stored as Null, never as day 0 (30.12.1899).
  if (TField* F = FromField(); F && Editing(F) && !VarIsEmptyValue(B) && VarToDateOrNoDate(B).Value == 0) F->Clear();
  if (NoDateValue(B) || NoDateValue(E) || VarToDateOrNoDate(B).Value <= VarToDateOrNoDate(E).Value) return;
  // A bound end is cleared through its field, and only while its record is edited; an unbound
  // editor has its value emptied directly.
  if (TField* T = TillField()) {
    if (Editing(T)) T->Clear();
  } else {
    deDateTill->SetEditValue(Variant::Null());
  }
}

// ---- moments with their time zone -----------------------------------------------------------------------

std::string& TvkcDateFromTillTimeZoneBox::UniversalTimeZoneName() {
  // Handed out by reference and shared by the whole program. The zone editors read it each time
  // they build their text, so a new name needs no rebinding.
  static std::string Name = "GMT";
  return Name;
}

// The base constructor has already made the date editors and the grid, which this one adjusts and
// extends.
TvkcDateFromTillTimeZoneBox::TvkcDateFromTillTimeZoneBox(QWidget* Parent) : TvkcDateFromTillBox(Parent) {
  setObjectName("vkcDateFromTillTimeZoneBox");
  for (TgarCustomEdit* E : {deDateFrom, deDateTill}) {
    static_cast<TgarDateEditProperties*>(E->Properties())->SetShowTime(true);
    // Hours and minutes: a period of moments needs no seconds.
    SetDateEditShortTime(E->Properties(), true);
    // A date with its time of day, and the button.
    E->setMinimumWidth(E->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 40);
  }
  lTimeZone = new QLabel(QString::fromUtf8("Часовой пояс"), this);
  lTimeZone->setObjectName("lTimeZone");
  auto* Zone = new TgarDBLookupComboBox(this);
  Zone->setObjectName("cbTimeZone");
  cbTimeZone = Zone;
  // The repository's settings go in first; the steps below fill only what they left unset, so a
  // configured list source or column names win.
  if (TgarClientData* Client = GetClientData(); Client && Client->erTimezoneLookup)
    Zone->Properties()->Assign(*Client->erTimezoneLookup->Properties());
  // The session's zones by their names in the data language.
  TgarLookupComboBoxProperties* P = Zone->GetProperties();
  if (!P->ListSource() && SessionHooks().CommonClientData)
    if (TgarCommonClientData* Common = SessionHooks().CommonClientData()) P->SetListSource(Common->dsTimezoneLookup.DataSource());
  if (P->KeyFieldNames().empty()) P->SetKeyFieldNames("guid");
  if (P->ListFieldNames().empty()) P->SetListFieldNames("name_multilanguage");
  if (TDataSet* Zones = P->ListSource() ? P->ListSource()->DataSet() : nullptr; Zones && !Zones->Active())
    RunGuarded([Zones] { Zones->Open(); });
  // Chained after Assign so that a display handler copied from the repository still runs. Its text
  // stands for a chosen zone; an empty value is overwritten with the universal zone's name in
  // brackets.
  Zone->GetProperties()->OnGetDisplayText = [Previous = Zone->GetProperties()->OnGetDisplayText](const Variant& Value,
                                                                                                 std::string& Text) {
    if (Previous) Previous(Value, Text);
    if (VarIsEmptyValue(Value)) Text = "(" + UniversalTimeZoneName() + ")";
  };
  lTimeZone->setBuddy(Zone);
  auto* L = static_cast<QGridLayout*>(layout());
  L->addWidget(lTimeZone, 1, 0, 1, 2);
  L->addWidget(Zone, 1, 2, 1, 2);
}

// The zone is bound separately: Bind covers only the two dates.
void TvkcDateFromTillTimeZoneBox::BindTimeZone(TDataSource* Source, const std::string& Field) {
  auto* Zone = static_cast<TgarDBLookupComboBox*>(cbTimeZone);
  Zone->DataBinding()->SetDataSource(Source);
  Zone->DataBinding()->SetDataField(Field);
}

// ---- special offers ---------------------------------------------------------------------------------

TvkcPriceListSPODateFromTillBox::TvkcPriceListSPODateFromTillBox(QWidget* Parent) : TvkcDateFromTillTimeZoneBox(Parent) {
  setObjectName("vkcPriceListSPODateFromTillBox");
  rbActiveFromBeginDate = new QRadioButton(QString::fromUtf8("Действует с"), this);
  rbActiveFromBeginDate->setObjectName("rbActiveFromBeginDate");
  rbActiveAfterPriceListCalc = new QRadioButton(QString::fromUtf8("Начнет действовать после расчета прайс-листов"), this);
  rbActiveAfterPriceListCalc->setObjectName("rbActiveAfterPriceListCalc");
  auto* L = static_cast<QGridLayout*>(layout());
  L->addWidget(rbActiveFromBeginDate, 2, 0, 1, 2);
  // Spans all five columns, so the long caption can run into the stretching one instead of
  // widening the editors' columns.
  L->addWidget(rbActiveAfterPriceListCalc, 3, 0, 1, 5);
  // clicked is emitted for the user's clicks and not for setChecked, so checking a button from
  // code does not call these methods back.
  connect(rbActiveFromBeginDate, &QRadioButton::clicked, this, [this] { SelectActiveFromBeginDate(); });
  connect(rbActiveAfterPriceListCalc, &QRadioButton::clicked, this, [this] { SelectActiveAfterCalc(); });
}

void TvkcPriceListSPODateFromTillBox::SelectActiveAfterCalc() {
  if (FReentered) return;
  FReentered = true;
  // Needed when the method is called from code. Qt unchecks the other button, as radio buttons of
  // one parent exclude each other.
  rbActiveAfterPriceListCalc->setChecked(true);
  TField* F = FromField();
  if (F && !F->IsNull()) {
    TDataSet* D = F->DataSet();
    // Edit may leave the dataset outside editing, hence the second test; in that case the field
    // and the editor's lock stay as they were.
    if (!Editing(F)) D->Edit();
    if (!Editing(F)) {
      FReentered = false;
      return;
    }
    F->Clear();
  }
  // Reached also when the begin was already Null or no field is bound: the lock does not depend on
  // a value having been cleared.
  deDateFrom->Properties()->SetReadOnly(true);
  FReentered = false;
}

void TvkcPriceListSPODateFromTillBox::SelectActiveFromBeginDate() {
  if (FReentered) return;
  FReentered = true;
  rbActiveFromBeginDate->setChecked(true);
  TField* F = FromField();
  // A begin that is already set is kept; only a Null one becomes the current moment, converted
  // from UTC to local time.
  if (F && F->IsNull()) {
    TDataSet* D = F->DataSet();
    if (!Editing(F)) D->Edit();
    if (!Editing(F)) {
      FReentered = false;
      return;
    }
    F->SetAsDateTime(UTCTimeToLocalTime(NowUTC()));
  }
  deDateFrom->Properties()->SetReadOnly(false);
  FReentered = false;
}

// Switches only the choice of mode; the begin editor keeps the read-only state the last choice
// gave it.
void TvkcPriceListSPODateFromTillBox::SetModeEnabled(bool Enabled) {
  rbActiveFromBeginDate->setEnabled(Enabled);
  rbActiveAfterPriceListCalc->setEnabled(Enabled);
}
