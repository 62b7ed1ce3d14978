/*
 * Edits one timetable record: the span it covers (period, season or event) and its days, kept as a
 * type and a mask. BindToSource ties the date, season and event editors straight to their fields;
 * BeginChange loads the record into the choices, and EndChange ends the session. A click goes
 * through ChoiceClicked, which enables the editors that fit and puts the dataset into edit state.
 * GetValue checks the choices and has to come before ApplyChanges, which writes type and mask
 * without checking them and clears the fields of the spans not chosen.
 */
#include "tourism/ui/vkcTimetableBox.h"
#include "controls/pulUIText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

#include "clientdata/DB.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "tourism/ui/vkcDateFromTillBox.h"
#include "tourism/ui/vkcExtLookupItems.h"
#include "tourism/ui/vkcLookupItems.h"

namespace {

// Long day names by day number (1 Sunday … 7 Saturday).
const char* const DayNames[] = {"воскресенье", "понедельник", "вторник", "среда", "четверг", "пятница", "суббота"};
// Named by position, not by day: the day behind a box comes from DayOfBox and can change with
// SetFirstDayOfWeek.
const char* const WeekBoxNames[] = {"cbFirst", "cbSecond", "cbThird", "cbFourth", "cbFifth", "cbSixth", "cbSeventh"};

QRadioButton* Radio(QWidget* Parent, const char* Name, const char* Caption) {
  auto* R = new QRadioButton(UIText(Caption), Parent);
  R->setObjectName(Name);
  return R;
}

TgarDBLookupComboBox* Lookup(QWidget* Parent, const char* Name) {
  auto* L = new TgarDBLookupComboBox(Parent);
  L->setObjectName(Name);
  L->setMinimumWidth(220);
  L->GetProperties()->SetKeyFieldNames("Id");
  // Only a starting value: BindToSource picks the list field again once it knows the list's
  // dataset.
  L->GetProperties()->SetListFieldNames("Name");
  return L;
}

// The cast is unchecked, so this is for editors made by Lookup (cbSeason and cbEvent).
// cbEventSetEventId is of another class and is bound separately.
TgarDBEditDataBinding* BindingOf(TgarCustomEdit* E) { return static_cast<TgarDBLookupComboBox*>(E)->DataBinding(); }

bool InEdit(TDataSet* D) { return D && (D->State() == dsEdit || D->State() == dsInsert); }

}  // namespace

TvkcTimetableBox::TvkcTimetableBox(QWidget* Parent) : QWidget(Parent) {
  setObjectName("vkcTimetableBox");
  auto* Outer = new QVBoxLayout(this);
  Outer->setContentsMargins(0, 0, 0, 0);
  gfMain = new QGroupBox(UIText("Даты действия графика и расписание"), this);
  gfMain->setObjectName("gfMain");
  Outer->addWidget(gfMain);
  auto* L = new QGridLayout(gfMain);
  gbBox = new QGroupBox(gfMain);
  gbBox->setObjectName("gbBox");
  gbBox->setFlat(true);
  gbBox->setStyleSheet("QGroupBox#gbBox { border: none; margin: 0; padding: 0; }");
  auto* SourceL = new QGridLayout(gbBox);
  SourceL->setContentsMargins(0, 0, 0, 0);
  rbDateCh = Radio(gbBox, "rbDateCh", "Период:");
  rbSeasonCh = Radio(gbBox, "rbSeasonCh", "Сезон:");
  rbEventCh = Radio(gbBox, "rbEventCh", "Событие:");
  vkcDateFromTillBox1 = new TvkcDateFromTillBox(gbBox);
  // The popup checks the period on its OK, not as the focus leaves the dates.
  vkcDateFromTillBox1->NoExitCheck = true;
  cbSeason = Lookup(gbBox, "cbSeason");
  cbEvent = Lookup(gbBox, "cbEvent");
  // The list offers the events in use of the document's event set (asked as it opens).
  static_cast<TgarDBLookupComboBox*>(cbEvent)->OnInitPopup = [this](TgarCustomDropDownEdit* Sender) {
    // The provider has priority over the callback given to BindToSource; with neither, the set is
    // Null and the list isn't narrowed by set. Asking the provider may also report a missing event
    // set.
    const Variant Set = Provider ? GetProviderValue(false) : FEventSet ? FEventSet() : Variant::Null();
    TgarGridDBDataController* C = static_cast<TgarDBLookupComboBox*>(Sender)->ListView()->DataController();
    // Set is captured by value, so the filter keeps the answer of this opening. With set 5, an
    // active event of set 5 stays, while one of set 7 or with no set (read as 0) is dropped. A
    // list without the Inactive or EventSetId field skips that test.
    C->RecordFilter = [Set](TgarGridDBDataController* List, int Record) {
      TDataSet* D = List->DataSet();
      TField* Inactive = D ? D->FindField("Inactive") : nullptr;
      if (Inactive && VarToBoolOrFalse(List->GetFieldValue(Record, Inactive))) return false;
      TField* EventSet = D ? D->FindField("EventSetId") : nullptr;
      return !EventSet || VarIsEmptyValue(Set) || VarToIntDef(List->GetFieldValue(Record, EventSet), 0) == VarToIntDef(Set, 0);
    };
    C->Rebuild();
  };
  auto* AllEvents = new TvkcDBExtLookupComboBox(gbBox);
  AllEvents->setObjectName("cbEventSetEventId");
  AllEvents->setMinimumWidth(220);
  if (TvkcCommonRepository* R = FindVkcRepository())
    if (TgarEditRepositoryItem* Item = R->FindItem("erEventExtLookup")) AllEvents->SetRepositoryItem(Item);
  AllEvents->hide();
  // Shares its grid cell with cbEvent; ShowEventEditors shows no more than one of the two.
  cbEventSetEventId = AllEvents;
  auto* Sources = new QButtonGroup(this);
  for (QRadioButton* R : {rbDateCh, rbSeasonCh, rbEventCh}) Sources->addButton(R);
  SourceL->addWidget(rbDateCh, 0, 0);
  SourceL->addWidget(vkcDateFromTillBox1, 0, 1, 1, 2);
  SourceL->addWidget(rbSeasonCh, 1, 0);
  SourceL->addWidget(cbSeason, 1, 1);
  SourceL->addWidget(rbEventCh, 2, 0);
  SourceL->addWidget(cbEvent, 2, 1);
  SourceL->addWidget(cbEventSetEventId, 2, 1);
  SourceL->setColumnStretch(2, 1);
  L->addWidget(gbBox, 0, 0, 3, 3);

  // The day choice: captions as the resource texts have them.
  rbThisDate = Radio(gfMain, "rbThisDate", "Указанная дата");
  rbDay = Radio(gfMain, "rbDay", "Дни");
  rbWeek = Radio(gfMain, "rbWeek", "Дни недели");
  rbWorkDay = Radio(gfMain, "rbWorkDay", "Будние дни");
  rbRestDay = Radio(gfMain, "rbRestDay", "Выходные дни");
  auto* Days = new QButtonGroup(this);
  for (QRadioButton* R : {rbThisDate, rbDay, rbWeek, rbWorkDay, rbRestDay}) Days->addButton(R);
  gbDay = new QGroupBox(gfMain);
  gbDay->setObjectName("gbDay");
  gbDay->setFlat(true);
  auto* DayL = new QHBoxLayout(gbDay);
  DayL->setContentsMargins(16, 0, 0, 0);
  rbAllNumber = Radio(gbDay, "rbAllNumber", "Ежедневно");
  rbEvenNumber = Radio(gbDay, "rbEvenNumber", "Четные");
  rbUnEvenNumber = Radio(gbDay, "rbUnEvenNumber", "Нечетные");
  for (QRadioButton* R : {rbAllNumber, rbEvenNumber, rbUnEvenNumber}) DayL->addWidget(R);
  DayL->addStretch(1);
  gfWeek = new QGroupBox(gfMain);
  gfWeek->setObjectName("gfWeek");
  gfWeek->setFlat(true);
  auto* WeekL = new QGridLayout(gfWeek);
  WeekL->setContentsMargins(16, 0, 0, 0);
  for (int K = 0; K < 7; ++K) {
    cbWeekDays[static_cast<size_t>(K)] = new QCheckBox(gfWeek);
    cbWeekDays[static_cast<size_t>(K)]->setObjectName(WeekBoxNames[K]);
    WeekL->addWidget(cbWeekDays[static_cast<size_t>(K)], K / 4, K % 4);
    // The clicked signal comes from the user, not from setChecked, so loading a record into the
    // boxes doesn't start an edit.
    connect(cbWeekDays[static_cast<size_t>(K)], &QCheckBox::clicked, this, [this] { SetEditState(); });
  }
  // Sets the captions of all seven boxes, so it has to follow the loop that creates them.
  SetFirstDayOfWeek(1);
  L->addWidget(rbThisDate, 3, 0, 1, 3);
  L->addWidget(rbDay, 4, 0);
  L->addWidget(gbDay, 4, 1, 1, 2);
  L->addWidget(rbWeek, 5, 0, Qt::AlignTop);
  L->addWidget(gfWeek, 5, 1, 1, 2);
  L->addWidget(rbWorkDay, 6, 0, 1, 3);
  L->addWidget(rbRestDay, 7, 0, 1, 3);
  L->setColumnStretch(2, 1);
  lHint = new QLabel(gfMain);
  lHint->setObjectName("lHint");
  lHint->setStyleSheet("color: #A00000");
  lHint->setWordWrap(true);
  lHint->hide();
  L->addWidget(lHint, 8, 0, 1, 3);

  // OnChoice can turn a click down by returning false. The button is already checked by then; what
  // is skipped is ChoiceClicked, with its enabling of editors and its edit state.
  for (QRadioButton* R : {rbDateCh, rbSeasonCh, rbEventCh, rbThisDate, rbDay, rbWeek, rbWorkDay, rbRestDay})
    connect(R, &QRadioButton::clicked, this, [this, R] {
      if (!OnChoice || OnChoice(R)) ChoiceClicked(R);
    });
  // These three change no other control's state, so they only have to start the edit.
  for (QRadioButton* R : {rbAllNumber, rbEvenNumber, rbUnEvenNumber})
    connect(R, &QRadioButton::clicked, this, [this] { SetEditState(); });
  // In the given-date kind the end is the begin's day.
  vkcDateFromTillBox1->deDateFrom->OnEditValueChanged = [this, Previous = vkcDateFromTillBox1->deDateFrom->OnEditValueChanged](
                                                            TgarCustomEdit* Sender) {
    // The handler that was there before is kept and runs first, since this one replaces it in the
    // same slot.
    if (Previous) Previous(Sender);
    TgarCustomEdit* Till = vkcDateFromTillBox1->deDateTill;
    // The given-date kind is recognised by its editors: begin enabled, end disabled. With a season
    // or event both are disabled, and in the other day kinds the user enters the end himself.
    if (!FChanging || !CanEdit() || Till->isEnabled() || !vkcDateFromTillBox1->deDateFrom->isEnabled()) return;
    TField* End = vkcDateFromTillBox1->TillField();
    if (!End) return;
    // The date as the editor now holds it: a typed date reaches the begin field only when the
    // editor posts, and the end must follow what was typed. No begin date leaves no end date
    // (never the day 30.12.1899).
    const Variant Begin = Sender->EditValue();
    const double Day = VarIsEmptyValue(Begin) ? 0 : VarToDateOrNoDate(Begin).Value;
    // The floor drops a time of day: a begin of 45000.75 gives an end of 45000.
    if (Day <= 0) End->Clear();
    else End->SetAsDateTime(TDateTime(std::floor(Day)));
  };
  rbDateCh->setChecked(true);
  rbDay->setChecked(true);
  rbAllNumber->setChecked(true);
}

void TvkcTimetableBox::SetFirstDayOfWeek(int Day) {
  // Brings any number into 0 to 6, negative ones too, where % alone would stay negative: 7 gives
  // 0, 8 gives 1, -1 gives 6.
  FirstDayOfWeek = ((Day % 7) + 7) % 7;
  // DayNames is counted from 0 and day numbers from 1, so DayOfBox has to give 1 to 7 here.
  for (int K = 0; K < 7; ++K) cbWeekDays[static_cast<size_t>(K)]->setText(UIText(DayNames[DayOfBox(K) - 1]));
}

bool TvkcTimetableBox::BindToSource(TDataSource* Source, const std::string& TypeField, bool Hints, TDataSource* Seasons,
                                    TDataSource* Events, std::function<Variant()> Calendar,
                                    std::function<Variant()> EventSet, bool AllowEventChoice, bool AllowWorkRestDays,
                                    const std::string& MaskField) {
  // Without a source nothing is touched, so an earlier binding stays in force.
  if (!Source) return false;
  FSource = Source;
  FTypeField = TypeField.empty() ? "Type" : TypeField;
  FMaskField = MaskField.empty() ? "Mask" : MaskField;
  FHints = Hints;
  FCalendar = std::move(Calendar);
  FEventSet = std::move(EventSet);
  vkcDateFromTillBox1->Bind(Source, "BeginDate", "EndDate");
  // Lists with a name show it, the session's lookups their short names.
  auto ListField = [](TDataSource* S) {
    TDataSet* D = S ? S->DataSet() : nullptr;
    return D && !D->FindField("Name") && D->FindField("ShortName") ? "ShortName" : "Name";
  };
  static_cast<TgarDBLookupComboBox*>(cbSeason)->GetProperties()->SetListFieldNames(ListField(Seasons));
  static_cast<TgarDBLookupComboBox*>(cbEvent)->GetProperties()->SetListFieldNames(ListField(Events));
  static_cast<TgarDBLookupComboBox*>(cbSeason)->GetProperties()->SetListSource(Seasons);
  static_cast<TgarDBLookupComboBox*>(cbEvent)->GetProperties()->SetListSource(Events);
  BindingOf(cbSeason)->SetDataSource(Source);
  BindingOf(cbSeason)->SetDataField("SeasonId");
  BindingOf(cbEvent)->SetDataSource(Source);
  BindingOf(cbEvent)->SetDataField("EventId");
  // Bound to the same EventId as cbEvent, so both editors show and change one value whichever is
  // visible.
  auto* AllEvents = static_cast<TvkcDBExtLookupComboBox*>(cbEventSetEventId);
  AllEvents->DataBinding()->SetDataSource(Source);
  AllEvents->DataBinding()->SetDataField("EventId");
  rbEventCh->setVisible(AllowEventChoice);
  FAllowEvents = AllowEventChoice;
  ShowEventEditors();
  rbWorkDay->setVisible(AllowWorkRestDays);
  rbRestDay->setVisible(AllowWorkRestDays);
  FBound = true;
  // What the choices show belongs to the earlier binding; this makes the next BeginChange load
  // again, except for kind 3.
  FLoaded = false;
  return true;
}

void TvkcTimetableBox::SetAllEventsChoice(bool On) {
  FAllEvents = On;
  ShowEventEditors();
}

void TvkcTimetableBox::ShowEventEditors() {
  cbEvent->setVisible(FAllowEvents && !FAllEvents);
  cbEventSetEventId->setVisible(FAllowEvents && FAllEvents);
}

TDataSet* TvkcTimetableBox::DataSet() const { return FSource ? FSource->DataSet() : nullptr; }

bool TvkcTimetableBox::CanEdit() const { return InEdit(DataSet()); }

TField* TvkcTimetableBox::Field(const std::string& Name) const { return DataSet() ? DataSet()->FindField(Name) : nullptr; }

void TvkcTimetableBox::BeginChange(int Kind) {
  // Kind 3 skips the load and keeps the choices as they stand, yet still counts as loaded, because
  // SetEditState does nothing until FLoaded is set. In a session already begun a second call
  // doesn't load again, so choices made meanwhile survive.
  if (Kind != 3 && !FLoaded) LoadFromSource();
  FLoaded = true;
  FChanging = true;
}

void TvkcTimetableBox::EndChange() {
  // Dropping the loaded mark makes the next session read the record afresh.
  FLoaded = false;
  FChanging = false;
}

void TvkcTimetableBox::SetDailyType() {
  // Writes to the fields at once, not through ApplyChanges, so the dataset must already be in an
  // edit state. A field the dataset lacks is passed over.
  if (TField* T = Field(FTypeField)) T->SetAsInteger(ttDays);
  if (TField* M = Field(FMaskField)) M->SetAsInteger(0);
  rbDay->setChecked(true);
  rbDateCh->setChecked(true);
}

void TvkcTimetableBox::LoadFromSource() {
  TDataSet* D = DataSet();
  if (!D) return;
  // While FInternal is set, ChoiceClicked neither starts an edit nor asks for the calendar. The
  // old value is put back at the end, so a load inside another internal step doesn't end that step
  // early.
  const bool WasInternal = FInternal;
  FInternal = true;
  auto Int = [&](const std::string& Name) {
    TField* F = D->FindField(Name);
    // A missing field and a Null both read as 0.
    return F && !F->IsNull() ? static_cast<int>(VarToIntDef(F->AsVariant(), 0)) : 0;
  };
  const int Type = Int(FTypeField), Mask = Int(FMaskField);
  TField* Season = D->FindField("SeasonId");
  TField* Event = D->FindField("EventId");
  // A filled season wins over a filled event; with neither, the record counts as a period.
  QRadioButton* Source = Season && !Season->IsNull() ? rbSeasonCh : Event && !Event->IsNull() ? rbEventCh : rbDateCh;
  Source->setChecked(true);
  // Must come before the day choice: it settles whether the begin editor is enabled, and the end
  // editor's state below is taken from that.
  ChoiceClicked(Source);
  QRadioButton* Day = rbDay;
  switch (Type) {
    case ttGivenDate: Day = rbThisDate; break;
    case ttDays:
      (Mask == 1 ? rbEvenNumber : Mask == 2 ? rbUnEvenNumber : rbAllNumber)->setChecked(true);
      break;
    case ttWeekDays:
      Day = rbWeek;
      // The mask is read with the same DayBit(DayOfBox(K)) that ApplyChanges adds up, so the boxes
      // show the right days whatever day the week starts with.
      for (int K = 0; K < 7; ++K) cbWeekDays[static_cast<size_t>(K)]->setChecked((Mask & DayBit(DayOfBox(K))) != 0);
      rbAllNumber->setChecked(true);
      break;
    case ttWorkDays: Day = rbWorkDay; break;
    case ttRestDays: Day = rbRestDay; break;
    // An unknown type is shown as daily, since Day still holds rbDay.
    default: rbAllNumber->setChecked(true); break;
  }
  Day->setChecked(true);
  // Loading shows the record: the choices' checks that ask the document run when the user clicks.
  if (Day == rbThisDate) {
    // The states are set here by hand: ChoiceClicked(rbThisDate) would clear the end date if the
    // record were already being edited.
    gbDay->setEnabled(false);
    gfWeek->setEnabled(false);
    vkcDateFromTillBox1->deDateTill->setEnabled(false);
  } else {
    gbDay->setEnabled(Day == rbDay);
    gfWeek->setEnabled(Day == rbWeek);
    vkcDateFromTillBox1->deDateTill->setEnabled(vkcDateFromTillBox1->deDateFrom->isEnabled());
  }
  FInternal = WasInternal;
}

Variant TvkcTimetableBox::GetProviderValue(bool Calendar) {
  // Callers without a provider get an exception. A provider whose callback is unset is different:
  // its answer counts as Null and is reported as missing.
  if (!Provider) throw EpulError("IvkcTimetableProvider не поддерживается");
  const auto& Ask = Calendar ? Provider->GetCalendarId : Provider->GetEventSetId;
  const Variant V = Ask ? Ask() : Variant::Null();
  if (VarIsEmptyValue(V) && Provider->ReportMissing) Provider->ReportMissing(Calendar ? "календарь" : "набор событий");
  return V;
}

void TvkcTimetableBox::ChoiceClicked(QRadioButton* Choice) {
  TgarCustomEdit *From = vkcDateFromTillBox1->deDateFrom, *Till = vkcDateFromTillBox1->deDateTill;
  // A given date goes only with a period. If it is the current kind, the choice falls back to
  // days, and the nested call leaves the end editor disabled because the begin editor already is.
  auto ThisDateAway = [&] {
    if (rbThisDate->isChecked()) {
      rbDay->setChecked(true);
      ChoiceClicked(rbDay);
    }
    rbThisDate->setEnabled(false);
  };
  if (Choice == rbDateCh) {
    cbSeason->setEnabled(false);
    cbEvent->setEnabled(false);
    cbEventSetEventId->setEnabled(false);
    From->setEnabled(true);
    // In the given-date kind the end follows the begin date, so it stays closed to the user.
    Till->setEnabled(!rbThisDate->isChecked());
    rbThisDate->setEnabled(true);
  } else if (Choice == rbSeasonCh || Choice == rbEventCh) {
    cbSeason->setEnabled(Choice == rbSeasonCh);
    cbEvent->setEnabled(Choice == rbEventCh);
    cbEventSetEventId->setEnabled(Choice == rbEventCh);
    From->setEnabled(false);
    Till->setEnabled(false);
    ThisDateAway();
  } else if (Choice == rbThisDate) {
    gbDay->setEnabled(false);
    gfWeek->setEnabled(false);
    // An enabled end editor means the kind is just changing to a given date, so the old end is
    // dropped. Clicking the same choice again finds it disabled and leaves the end that was copied
    // from the begin date.
    if (InEdit(DataSet()) && Till->isEnabled()) {
      if (TField* End = vkcDateFromTillBox1->TillField()) End->Clear();
    }
    Till->setEnabled(false);
  } else if (Choice == rbDay) {
    gfWeek->setEnabled(false);
    gbDay->setEnabled(true);
    // The end can be entered only where the begin can, so with a season or event it stays
    // disabled.
    Till->setEnabled(From->isEnabled());
    if (!rbAllNumber->isChecked() && !rbEvenNumber->isChecked() && !rbUnEvenNumber->isChecked())
      rbAllNumber->setChecked(true);
  } else if (Choice == rbWeek) {
    gbDay->setEnabled(false);
    gfWeek->setEnabled(true);
    Till->setEnabled(From->isEnabled());
  } else if (Choice == rbWorkDay || Choice == rbRestDay) {
    gbDay->setEnabled(false);
    gfWeek->setEnabled(false);
    Till->setEnabled(From->isEnabled());
    // The answer is not used: the call is made so that a missing calendar is reported as soon as
    // the user picks this kind.
    if (!FInternal) GetProviderValue(true);
  }
  if (!FInternal) SetEditState();
}

void TvkcTimetableBox::SetEditState() {
  // Clicks outside a session, or before a source is bound, must not open the record for editing.
  if (!FBound || !FChanging || !FLoaded) return;
  TDataSet* D = DataSet();
  // Only a browsing dataset is switched; one already in edit or insert keeps its state and its
  // pending values.
  if (D && D->State() == dsBrowse) D->Edit();
}

void TvkcTimetableBox::Refuse(QWidget* At, const std::string& Text) {
  // With hints the text appears inside the box and the focus goes to the control at fault; without
  // them a warning dialog is shown. A disabled or invisible control is not given the focus.
  if (FHints) {
    lHint->setText(QString::fromStdString(Text));
    lHint->show();
    if (At && At->isEnabled() && At->isVisible()) At->setFocus();
  } else {
    ShowWarning(Text);
  }
}

// Asks isHidden, not isVisible: a hint set while the whole box is not on screen is still returned.
std::string TvkcTimetableBox::Hint() const { return lHint->isHidden() ? std::string() : lHint->text().toStdString(); }

bool TvkcTimetableBox::GetValue(bool ShowMessages) {
  lHint->hide();
  // With no dataset there is nothing to check, and that counts as valid.
  if (!DataSet()) return true;
  const bool WorkRest = rbWorkDay->isChecked() || rbRestDay->isChecked();
  // An unset callback means this check doesn't apply. A set one is called whatever kind is chosen,
  // but its Null matters only for work or rest days.
  if (FCalendar && VarIsNull(FCalendar()) && WorkRest) {
    if (ShowMessages) Refuse(rbWorkDay, "В головном документе не указан календарь. Выбор выходных и будних дней недопустим.");
    return false;
  }
  if (FEventSet && VarIsNull(FEventSet()) && rbEventCh->isChecked()) {
    if (ShowMessages) Refuse(rbEventCh, "В головном документе не указан набор событий. Выбор событий недопустим.");
    return false;
  }
  // A weekday timetable with no day checked would be stored with mask 0 and never apply.
  if (rbWeek->isChecked()) {
    bool Any = false;
    for (QCheckBox* C : cbWeekDays) Any = Any || C->isChecked();
    if (!Any) {
      if (ShowMessages) Refuse(cbWeekDays[0], "Сохранить нельзя: дни недели не отмечены!");
      return false;
    }
  }
  try {
    if (rbDateCh->isChecked()) {
      vkcDateFromTillBox1->CheckOrder();
      TvkcDateFromTillBox::CheckDateInRange(vkcDateFromTillBox1->FromField());
      // The end is not checked for a given date, as the user can't enter it there; the begin is
      // required instead.
      if (!rbThisDate->isChecked()) TvkcDateFromTillBox::CheckDateInRange(vkcDateFromTillBox1->TillField());
      TField* Begin = vkcDateFromTillBox1->FromField();
      if (rbThisDate->isChecked() && (!Begin || Begin->IsNull())) throw EDatabaseError("Поле не может быть пустым");
    } else {
      // For a season or event the bound field itself must be filled; a dataset without that field
      // passes.
      TField* F = Field(rbSeasonCh->isChecked() ? "SeasonId" : "EventId");
      if (F && F->IsNull()) throw EDatabaseError("Поле не может быть пустым");
    }
  } catch (const EDatabaseError& E) {
    if (ShowMessages) {
      // Without hints the database error goes on to the caller, so this method can throw as well
      // as return false. With ShowMessages off it just returns false.
      if (!FHints) throw;
      QWidget* At = rbDateCh->isChecked() ? static_cast<QWidget*>(vkcDateFromTillBox1->deDateFrom)
                    : rbSeasonCh->isChecked() ? static_cast<QWidget*>(cbSeason)
                    : FAllEvents              ? static_cast<QWidget*>(cbEventSetEventId)
                                              : static_cast<QWidget*>(cbEvent);
      Refuse(At, E.what());
    }
    return false;
  }
  return true;
}

bool TvkcTimetableBox::ApplyChanges() {
  TDataSet* D = DataSet();
  if (!D) return false;
  try {
    auto Null = [&](const char* Name) {
      if (TField* F = D->FindField(Name)) F->Clear();
    };
    // One span at most stays filled. LoadFromSource tells the span by which field is not Null, so
    // a season left behind would reopen an event record as a season.
    if (rbDateCh->isChecked()) {
      Null("SeasonId");
      Null("EventId");
    } else if (rbSeasonCh->isChecked()) {
      Null("BeginDate");
      Null("EndDate");
      Null("EventId");
    } else {
      Null("BeginDate");
      Null("EndDate");
      Null("SeasonId");
    }
    // Starts as daily with mask 0; the given-date, work-day and rest-day kinds keep that 0, as
    // their mask carries nothing.
    int Type = ttDays, Mask = 0;
    if (rbThisDate->isChecked()) Type = ttGivenDate;
    else if (rbWorkDay->isChecked()) Type = ttWorkDays;
    else if (rbRestDay->isChecked()) Type = ttRestDays;
    else if (rbWeek->isChecked()) {
      Type = ttWeekDays;
      // Each checked box adds its day's bit once, so the sum is the set of chosen days.
      for (int K = 0; K < 7; ++K)
        if (cbWeekDays[static_cast<size_t>(K)]->isChecked()) Mask += DayBit(DayOfBox(K));
    } else {
      // Even is 1, odd is 2 and every day 0, the same codes LoadFromSource reads; the mask has
      // this meaning only with the ttDays type.
      Mask = rbEvenNumber->isChecked() ? 1 : rbUnEvenNumber->isChecked() ? 2 : 0;
    }
    // FieldByName raises an error for a missing field, unlike the FindField used for clearing:
    // type and mask are required, the span fields are optional.
    D->FieldByName(FTypeField)->SetAsInteger(Type);
    D->FieldByName(FMaskField)->SetAsInteger(Mask);
  } catch (const EDatabaseError& E) {
    if (FHints) Refuse(cbWeekDays[0], E.what());
    else ShowError(E.what());
    return false;
  }
  return true;
}
