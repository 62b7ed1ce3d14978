/*
 * Edits a timetable that an editor holds as a packet in its value. Opening the popup unpacks the
 * value into a one-record data set and binds the timetable box to that record; accepting checks
 * the choices, posts the record and packs it back into the editor. InitPopup has to run before
 * Accept, because it makes the record that Accept posts. A period typed as text takes a second
 * path without the panel, through a temporary data set created and packed by the same two
 * functions, so both paths yield the same kind of packet.
 */
#include "tourism/ui/vkcTimetablePopup.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "clientdata/DB.h"
#include "controls/grid/garLookupComboBox.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcPeriodValidation.h"
#include "tourism/common/vkcValuePackets.h"
#include "tourism/ui/vkcLookupHints.h"

namespace {

const char* const NoCalendar = "В головном документе не указан календарь. Выбор выходных и будних дней недопустим.";
const char* const NoEventSet = "В головном документе не указан набор событий. Выбор событий недопустим.";

}  // namespace

TvkcTimetablePopupBox::TvkcTimetablePopupBox(QWidget* Parent)
    : TvkcApplicationSizeablePopupBox(Parent), FDateGrid(std::make_unique<TpulClientDataSet>()), FDateGridSource(std::make_unique<TDataSource>()) {
  setObjectName("vkcTimetablePopupBox");
  setFrameShape(QFrame::StyledPanel);
  FDateGrid->SetName("dsDateGrid");
  FDateGridSource->SetDataSet(FDateGrid.get());
  auto* L = new QGridLayout(this);
  L->setContentsMargins(8, 6, 8, 6);
  vkcTimetableLookupBox = new TvkcTimetableBox(this);
  vkcTimetableLookupBox->setObjectName("vkcTimetableLookupBox");
  vkcTimetableLookupBox->gfMain->setTitle(QString::fromUtf8("График и расписание"));
  L->addWidget(vkcTimetableLookupBox, 0, 0);
  AddButtonBar(L, 1, 1);
  // The document's ids, asked by the box when a choice needs them.
  FProvider.GetEventSetId = [this] { return FEventSetId; };
  // The callbacks read the members when they are called, so ids given later through SetEventSet
  // are seen without setting the callbacks again.
  FProvider.GetCalendarId = [this] { return FCalendarId; };
  FProvider.ReportMissing = [this](const std::string& What) {
    ShowWarning(Format(FMessageFormat, {Variant(What)}));
  };
  // The box keeps only a pointer to this member; the destructor deletes the box first, so the
  // pointer never outlives the provider.
  vkcTimetableLookupBox->Provider = &FProvider;
  vkcTimetableLookupBox->OnChoice = [this](QRadioButton* Choice) { return Guard(Choice); };
}

TvkcTimetablePopupBox::~TvkcTimetablePopupBox() {
  // The box's editors let go of the grid's record before it goes.
  delete vkcTimetableLookupBox;
}

// An empty set id and 0 both switch the box to all events, but Guard refuses the event choice only
// for an empty id. A set id of 7 switches all events off.
void TvkcTimetablePopupBox::SetEventSet(const Variant& EventSetId, const Variant& CalendarId) {
  FEventSetId = EventSetId;
  FCalendarId = CalendarId;
  // Without an event set of its own (0) a document's event is any event; a set offers its events.
  vkcTimetableLookupBox->SetAllEventsChoice(VarIsEmptyValue(EventSetId) || VarToIntDef(EventSetId, 0) == 0);
}

// The lists are only stored here; the box receives them at the BindToSource call of the next
// InitPopup.
void TvkcTimetablePopupBox::SetLookupSources(TDataSource* Seasons, TDataSource* Events) {
  FSeasons = Seasons;
  FEvents = Events;
}

// The choices that need the document's event set or calendar are refused here when it has none:
// the event falls back to the last source chosen, working days and days off to "Дни".
bool TvkcTimetablePopupBox::Guard(QRadioButton* Choice) {
  TvkcTimetableBox* B = vkcTimetableLookupBox;
  // Only the date and the season are remembered, so the fallback below can never be the event
  // choice itself. Before the first such click it is the date.
  if (Choice == B->rbDateCh || Choice == B->rbSeasonCh) FLastSource = Choice;
  if (Choice == B->rbEventCh && VarIsEmptyValue(FEventSetId)) {
    QRadioButton* Back = FLastSource ? FLastSource : B->rbDateCh;
    // Qt emits no clicked signal for setChecked, so the box's handling of the fallback choice is
    // run by hand.
    Back->setChecked(true);
    B->ChoiceClicked(Back);
    B->Refuse(B->rbEventCh, NoEventSet);
    return false;
  }
  if ((Choice == B->rbWorkDay || Choice == B->rbRestDay) && VarIsEmptyValue(FCalendarId)) {
    B->rbDay->setChecked(true);
    B->ChoiceClicked(B->rbDay);
    // The message is tied to the refused button, although "Дни" is the one now checked.
    B->Refuse(Choice, NoCalendar);
    return false;
  }
  return true;
}

void TvkcTimetablePopupBox::InitPopup(TgarCustomDropDownEdit* E) {
  Edit = E;
  lMessage->hide();
  TvkcTimetableBox* B = vkcTimetableLookupBox;
  B->lHint->hide();
  // Properties of another kind leave the ids and lists as they were last set.
  if (auto* P = dynamic_cast<TvkcTimetableEditProperties*>(E->Properties())) {
    SetEventSet(P->EventSetId, P->CalendarId);
    SetLookupSources(P->Seasons, P->Events);
  }
  // Accept is the only other place here that ends a change, so one left from an earlier opening is
  // ended before its record is replaced.
  B->EndChange();
  // The timetable of the field, or a new empty row.
  CreateTimeTableDataSet(*FDateGrid);
  const Variant Value = E->EditValue();
  if (!VarIsEmptyValue(Value)) FDateGrid->SetData(PacketTextToBytes(Value));
  FDateGrid->First();
  // A packet may hold a row whose TimeTableExists is false. It counts as no timetable: the data
  // set is created anew and a fresh row appended.
  const bool Exists = !FDateGrid->IsEmpty() && VarToBoolOrFalse(FDateGrid->FieldByName("TimeTableExists")->Value());
  if (!Exists) {
    CreateTimeTableDataSet(*FDateGrid);
    FDateGrid->Append();
  } else {
    // Both branches leave the record in an editing state, which Accept looks for before it posts.
    FDateGrid->Edit();
  }
  FLastSource = nullptr;
  // The box's own checks of the document's ids never fail inside the popup: it guards them itself.
  B->BindToSource(FDateGridSource.get(), "Type", true, FSeasons, FEvents, [] { return Variant(0); },
                  [] { return Variant(0); }, true, true, "Mask");
  B->StartChange(1);
}

bool TvkcTimetablePopupBox::Accept(TvkcBoxEdit* E) {
  TvkcTimetableBox* B = vkcTimetableLookupBox;
  // GetValue shows the refusals, and ApplyChanges writes only after it has passed. If either
  // fails, the editor's value stays as it was.
  if (!B->GetValue(true) || !B->ApplyChanges()) return false;
  if (FDateGrid->State() == dsEdit || FDateGrid->State() == dsInsert) FDateGrid->Post();
  B->EndChange();
  E->TakeValue(BuildTimeTablePacket(*FDateGrid));
  return true;
}

TvkcTimetableEditProperties::TvkcTimetableEditProperties(QObject* Owner) : TgarCustomDropDownEditProperties(Owner) {
  SetImmediateDropDown(false);
  SetEditingStyle(esEdit);
  TgarEditButton B;
  B.Kind = bkDown;
  AddButton(B);
}

void TvkcTimetableEditProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TvkcTimetableEditProperties*>(&Source)) {
    // The pointers are copied, not the lists, so both properties objects use the same data
    // sources.
    Seasons = S->Seasons;
    Events = S->Events;
    EventSetId = S->EventSetId;
    CalendarId = S->CalendarId;
  }
  TgarCustomDropDownEditProperties::Assign(Source);
}

std::string TvkcTimetableEditProperties::GetDisplayText(const Variant& Value, bool) const {
  if (VarIsEmptyValue(Value)) return "(Все)";
  try {
    // A packet that cannot be formatted shows as empty text instead of passing the exception to
    // the caller.
    return FormatTimeTableBlobText(Value, std::string(), 0);
  } catch (const std::exception&) {
    return {};
  }
}

TvkcTimetableEdit::TvkcTimetableEdit(QWidget* Parent) : TvkcTimetableEdit(new TvkcTimetableEditProperties, Parent) {}

TvkcTimetableEdit::TvkcTimetableEdit(TvkcTimetableEditProperties* Properties, QWidget* Parent) : TvkcBoxEdit(Properties, Parent) {
  // The editor's hint is the timetable's validity and day rule.
  connect(this, &TgarCustomEdit::EditValueChanged, this, [this] {
    const TvkcVerboseHint Hint = LookupItemVerboseHint("erTimeTablePopupEdit");
    std::string Text;
    // A failure here ends in an empty tooltip, so the previous value's hint does not stay.
    try {
      Text = Hint(EditValue(), std::string());
    } catch (const std::exception&) {
    }
    setToolTip(QString::fromStdString(Text));
  });
}

Variant TvkcTimetableEdit::ValueOfText(const std::string& Text) const {
  const Variant Current = EditValue();
  // The comparison comes before parsing because the shown text need not be a period, as with
  // "(Все)". Leaving it unedited returns the packet untouched.
  if (Text == Properties()->GetDisplayText(Current, false)) return Current;
  std::string Error;
  Variant Values[6];  // BeginDate, EndDate, Type, Mask, SeasonId, EventId
  if (!ParseDatePeriodText(Text, Error, Values[0], Values[1], Values[2], Values[3], Values[4], Values[5])) throw EpulError(Error);
  // Text that parses to six empty values means no timetable: the result is Null, not a packet with
  // a blank row.
  bool Empty = true;
  for (const Variant& V : Values) Empty = Empty && VarIsEmptyValue(V);
  if (Empty) return Variant::Null();
  TpulClientDataSet Period;
  CreateTimeTableDataSet(Period);
  Period.Append();
  // The names stand in the order in which Values was filled by the parser; changing one order
  // without the other puts values into the wrong fields.
  const char* const Names[] = {"BeginDate", "EndDate", "Type", "Mask", "SeasonId", "EventId"};
  for (int I = 0; I < 6; ++I) Period.FieldByName(Names[I])->SetValue(Values[I]);
  Period.Post();
  return BuildTimeTablePacket(Period);
}

GAR_EDITOR_OF(TvkcTimetableEditProperties, TvkcTimetableEdit)
