/*
 * Edits a visit (its duration, arrival period and departure period) in a popup below an editor
 * whose value is a packed record, or null for any visit. InitPopup unpacks the value into a
 * one-record data set to which the four date editors are bound; the duration has a line edit of
 * its own. On OK, Accept runs ValidateVisit, which also posts typed dates, and then hands over
 * what PanelValue packs, provided something was modified. FLoading keeps the filling from counting
 * as an edit. TvkcVisitEdit shows the value as text and parses typed text back into a packet.
 */
#include "tourism/ui/vkcVisitPopup.h"
#include "controls/pulUIText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "clientdata/DB.h"
#include "controls/grid/garDropDownEdit.h"
#include "runtime/pulExceptions.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcPeriodValidation.h"
#include "tourism/common/vkcValuePackets.h"
#include "tourism/common/vkcVisitText.h"

namespace {

// HasDate compares with this day by equality, so it has to be exactly the value that stands for no
// date in VarToDateOrNoDate.
constexpr double NoDateDay = -700000;

// Empty and the no-date value both mean "no date" in a date editor.
bool HasDate(const Variant& V) { return !VarIsEmptyValue(V) && VarToDateOrNoDate(V).Value != NoDateDay; }

// Callers ask HasDate first: the no-date value would otherwise take part in comparisons as day
// -700000, before the real dates.
double Day(const Variant& V) { return VarToDateOrNoDate(V).Value; }

}  // namespace

TvkcVisitPopupBox::TvkcVisitPopupBox(QWidget* Parent)
    : TvkcApplicationSizeablePopupBox(Parent), FVisit(std::make_unique<TpulClientDataSet>()),
      FVisitSource(std::make_unique<TDataSource>()) {
  setObjectName("vkcVisitPopupBox");
  // The record's fields are created before the date boxes are bound to them by name further down.
  CreateVisitDataSet(*FVisit);
  FVisitSource->SetDataSet(FVisit.get());
  auto* L = new QGridLayout(this);
  L->setContentsMargins(8, 6, 8, 6);
  auto* Title = new QLabel(UIText("Продолжительность заезда"), this);
  QFont Bold = Title->font();
  Bold.setBold(true);
  Title->setFont(Bold);
  L->addWidget(Title, 0, 0, 1, 2);
  rbAnyVisit = new QRadioButton(UIText("Любой заезд"), this);
  rbAnyVisit->setObjectName("rbAnyVisit");
  rbVisitParams = new QRadioButton(UIText("Параметры заезда"), this);
  rbVisitParams->setObjectName("rbVisitParams");
  L->addWidget(rbAnyVisit, 1, 0, 1, 2);
  L->addWidget(rbVisitParams, 2, 0, 1, 2);
  // Builds one from-till box with its handlers; it is called for the arrival and for the
  // departure, so both periods behave alike.
  auto Period = [this](const char* Name) {
    auto* B = new TvkcDateFromTillBox(this);
    B->setObjectName(Name);
    B->lDateFrom->setText(UIText("От:"));
    B->lDateTill->setText(UIText("До:"));
    // The popup checks the periods on its OK.
    B->NoExitCheck = true;
    for (TgarCustomEdit* E : {B->deDateFrom, B->deDateTill}) {
      // A refused date is told below its editor and nowhere else; the typed text stays.
      E->Properties()->OnValidate = [this, E, Previous = E->Properties()->OnValidate](QObject* Sender, Variant& Value,
                                                                                      std::string& ErrorText, bool& Error) {
        // The handler the editor had before runs first and may rewrite the value; the code below
        // acts on a refusal only.
        if (Previous) Previous(Sender, Value, ErrorText, Error);
        if (!Error) return;
        Refuse(E, ErrorText.empty() ? std::string("Неверное значение") : ErrorText);
        ErrorText.clear();
        throw EAbort();
      };
      // An end left empty takes the begin, as if typed.
      E->Properties()->OnEditValueChanged = [this, B](QObject*) {
        // InitPopup sets the dates with FLoading on; without this test, opening the popup would
        // mark the visit as modified and fill in empty ends.
        if (FLoading) return;
        FModified = true;
        auto* Till = static_cast<TgarDateEdit*>(B->deDateTill);
        // Applies after a change of either date: with the begin at 5 June and the end empty, the
        // end becomes 5 June too. Half-typed text in the end is left alone. If the call below
        // raises this event again, the end has a date by then and the copying stops.
        if (!HasDate(Till->EditValue()) && Trim(Till->EditingText()).empty() && HasDate(B->deDateFrom->EditValue()))
          Till->SetEditValueAsTyped(B->deDateFrom->EditValue(), true);
      };
      // bOK is read when Enter is pressed, not while the box is being built.
      connect(static_cast<TgarDateEdit*>(E)->InnerEdit(), &QLineEdit::returnPressed, this, [this] { bOK->click(); });
    }
    return B;
  };
  ArrivalDateFromTillBox = Period("ArrivalDateFromTillBox");
  DepartureDateFromTillBox = Period("DepartureDateFromTillBox");
  ArrivalDateFromTillBox->Bind(FVisitSource.get(), "ArrivalPeriodBegin", "ArrivalPeriodEnd");
  DepartureDateFromTillBox->Bind(FVisitSource.get(), "DeparturePeriodBegin", "DeparturePeriodEnd");
  seVisitDuration = new QLineEdit(this);
  seVisitDuration->setObjectName("seVisitDuration");
  seVisitDuration->setAlignment(Qt::AlignRight);
  seVisitDuration->setMaximumWidth(80);
  // Qt sends textEdited for the user's typing and not for setText, so the filling in InitPopup
  // does not set FModified.
  connect(seVisitDuration, &QLineEdit::textEdited, this, [this] { FModified = true; });
  connect(seVisitDuration, &QLineEdit::returnPressed, this, [this] { bOK->click(); });
  // Rows 0 to 2 hold the title and the two choices; the periods take rows 3 and 4, the duration
  // row 5 and the button bar row 6.
  int Row = 3;
  for (auto [Caption, Box] : {std::pair{"Начало заезда:", ArrivalDateFromTillBox},
                              std::pair{"Окончание заезда (начало\nпоследних суток проживания):", DepartureDateFromTillBox}}) {
    auto* Label = new QLabel(UIText(Caption), this);
    Label->setBuddy(Box->deDateFrom);
    L->addWidget(Label, Row, 0);
    L->addWidget(Box, Row++, 1);
  }
  auto* lDuration = new QLabel(UIText("Продолжительность заезда:"), this);
  lDuration->setBuddy(seVisitDuration);
  L->addWidget(lDuration, Row, 0);
  L->addWidget(seVisitDuration, Row++, 1, Qt::AlignLeft);
  AddButtonBar(L, Row, 2);
  connect(rbAnyVisit, &QRadioButton::clicked, this, [this] {
    FModified = true;
    SelectVisitChoice(false);
  });
  connect(rbVisitParams, &QRadioButton::clicked, this, [this] {
    FModified = true;
    SelectVisitChoice(true);
    if (isVisible()) seVisitDuration->setFocus();
  });
}

TvkcVisitPopupBox::~TvkcVisitPopupBox() {
  // The editors outlive the visit's records (they go with the widget): they let go of them first.
  ArrivalDateFromTillBox->Bind(nullptr, {}, {});
  DepartureDateFromTillBox->Bind(nullptr, {}, {});
}

// Sets the choice from code. setChecked does not send clicked, so FModified stays as it was. The
// editors are disabled but keep their contents, so switching back to the parameters finds them
// again.
void TvkcVisitPopupBox::SelectVisitChoice(bool Params) {
  rbAnyVisit->setChecked(!Params);
  rbVisitParams->setChecked(Params);
  for (QWidget* E : std::initializer_list<QWidget*>{ArrivalDateFromTillBox, DepartureDateFromTillBox, seVisitDuration})
    E->setEnabled(Params);
}

void TvkcVisitPopupBox::InitPopup(TgarCustomDropDownEdit* E) {
  Edit = E;
  lMessage->hide();
  Variant Parts[5];
  const Variant Value = E->EditValue();
  if (!VarIsEmptyValue(Value)) {
    // An unreadable packet does not keep the popup from opening: the message is shown, and the
    // parts not read by then stay empty.
    try {
      TpulClientDataSet Packet;
      Packet.SetData(PacketTextToBytes(Value));
      Packet.First();
      // The order gives the indexes of Parts, with the duration at 0, and must match the second
      // list of names below.
      const char* Names[] = {"VisitDuration", "ArrivalPeriodBegin", "ArrivalPeriodEnd", "DeparturePeriodBegin",
                             "DeparturePeriodEnd"};
      for (int I = 0; I < 5; ++I) Parts[I] = Packet.FieldByName(Names[I])->Value();
    } catch (const std::exception& X) {
      Refuse(nullptr, X.what());
    }
  }
  FLoading = true;
  // A stored duration that is no integer shows as 0, which ValidateVisit refuses.
  seVisitDuration->setText(VarIsEmptyValue(Parts[0]) ? QString() : QString::number(VarToIntDef(Parts[0], 0)));
  // A new record each time: whatever was typed and cancelled before is gone.
  if (FVisit->State() == dsEdit || FVisit->State() == dsInsert) FVisit->Cancel();
  FVisit->EmptyDataSet();
  // The record is left in insert state for the editors to write to; the next opening cancels it
  // above.
  FVisit->Insert();
  const char* Names[] = {"VisitDuration", "ArrivalPeriodBegin", "ArrivalPeriodEnd", "DeparturePeriodBegin",
                         "DeparturePeriodEnd"};
  for (int I = 0; I < 5; ++I)
    if (!VarIsEmptyValue(Parts[I])) FVisit->FieldByName(Names[I])->SetValue(Parts[I]);
  // Reset follows the filling of the fields and still runs under FLoading, so changes it reports
  // do not count as the user's.
  for (TvkcDateFromTillBox* B : {ArrivalDateFromTillBox, DepartureDateFromTillBox})
    for (TgarCustomEdit* D : {B->deDateFrom, B->deDateTill}) D->Reset();
  FLoading = false;
  // Any visit is chosen only if all five parts are empty; a stored duration of 7 without dates
  // opens with the parameters selected.
  bool Any = true;
  for (const Variant& P : Parts) Any = Any && VarIsEmptyValue(P);
  SelectVisitChoice(!Any);
  // Cleared last, so that OK without a change leaves the editor's value untouched.
  FModified = false;
}

// Checks the four dates as they would be with NewDate in Editor. With a null Editor no entry
// matches, and the current values of all four are compared.
void TvkcVisitPopupBox::ValidateVisitDate(TgarCustomEdit* Editor, bool& Valid, Variant&, std::string& ErrorText,
                                          const Variant& NewDate) {
  TgarCustomEdit* const Editors[4] = {ArrivalDateFromTillBox->deDateFrom, ArrivalDateFromTillBox->deDateTill,
                                      DepartureDateFromTillBox->deDateFrom, DepartureDateFromTillBox->deDateTill};
  Variant Dates[4];
  for (int I = 0; I < 4; ++I) Dates[I] = Editors[I] == Editor ? NewDate : Editors[I]->EditValue();
  // Only two dates that are both given are compared.
  auto After = [&Dates](int I, int J) { return HasDate(Dates[I]) && HasDate(Dates[J]) && Day(Dates[I]) > Day(Dates[J]); };
  Valid = true;
  // Indexes 0 and 1 are the arrival period, 2 and 3 the departure period. Arrival 10 to 15 June
  // with departure 12 to 14 June passes the first test and fails the second, since 15 is after 14.
  // Equal dates pass.
  if (After(0, 1) || After(2, 3)) {
    Valid = false;
    ErrorText = "Начальная дата больше конечной";
  } else if (After(0, 2) || After(1, 3)) {
    Valid = false;
    ErrorText = "Даты в секции \"Окончание заезда\" не могут быть меньше, чем в секции \"Начало заезда\"";
  }
}

// Makes the editors take over text still being typed, and stops at the first one that refuses.
bool TvkcVisitPopupBox::PostDates() {
  for (TvkcDateFromTillBox* B : {ArrivalDateFromTillBox, DepartureDateFromTillBox})
    for (TgarCustomEdit* E : {B->deDateFrom, B->deDateTill}) try {
        // False without a refusal of its own: the text is no date.
        if (!E->ValidateEdit(false)) return Refuse(E, "Значение - не дата"), false;
      } catch (const EAbort&) {
        // The validation handler from the constructor has already shown its message before it
        // threw, so nothing is added here.
        return false;
      }
  return true;
}

bool TvkcVisitPopupBox::ValidateVisitPeriodBox(TvkcDateFromTillBox* Box) {
  const Variant B = Box->deDateFrom->EditValue(), E = Box->deDateTill->EditValue();
  // The end decides: without one the period is accepted, while an end without a begin is refused.
  if (!HasDate(E)) return true;
  if (!HasDate(B)) return Refuse(Box->deDateFrom, "Укажите даты заезда"), false;
  std::string Message;
  TDateTime Clamped;
  // Clamped is required by the call but not used: a date out of range is refused, not moved into
  // it.
  if (!CheckDateInAllowedRange(Message, Clamped, VarToDateOrNoDate(B))) return Refuse(Box->deDateFrom, Message), false;
  if (!CheckDateInAllowedRange(Message, Clamped, VarToDateOrNoDate(E))) return Refuse(Box->deDateTill, Message), false;
  if (Day(E) < Day(B)) return Refuse(Box->deDateTill, "Дата по не может быть меньше даты с"), false;
  return true;
}

bool TvkcVisitPopupBox::ValidateVisit() {
  lMessage->hide();
  // For any visit the disabled editors may still hold anything, so they are not checked.
  if (!rbVisitParams->isChecked()) return true;
  const std::string Duration = Trim(seVisitDuration->text().toStdString());
  int32_t Nights = 0;
  if (Duration.empty()) return Refuse(seVisitDuration, "Должно быть введено числовое значение"), false;
  // At least one is required: "7" passes, "0" and "7a" are refused.
  if (!TryStrToInt(Duration, Nights) || Nights < 1) return Refuse(seVisitDuration, "Неверное числовое значение"), false;
  // Must come before the period checks, which read the editors' values and not the text being
  // typed.
  if (!PostDates()) return false;
  if (!ValidateVisitPeriodBox(DepartureDateFromTillBox) || !ValidateVisitPeriodBox(ArrivalDateFromTillBox)) return false;
  // The departure period may not lie before the arrival period (dates read from a stored visit too).
  bool Valid = true;
  Variant Date;
  std::string Message;
  // Null for the editor compares the dates as they stand; Date merely fills a parameter that the
  // method does not use.
  ValidateVisitDate(nullptr, Valid, Date, Message, Variant());
  if (!Valid) return Refuse(DepartureDateFromTillBox->deDateFrom, Message), false;
  return true;
}

Variant TvkcVisitPopupBox::PanelValue() const {
  // Null stands for any visit, whatever the disabled editors still contain.
  if (!rbVisitParams->isChecked()) return Variant::Null();
  auto Date = [this](const char* Name) {
    // Dates come from the bound record, the duration from its unbound line edit. Accept validates
    // before this is called, so typed dates have been posted.
    const Variant V = FVisit->FieldByName(Name)->Value();
    return HasDate(V) ? V : Variant::Null();
  };
  int32_t Nights = 0;
  const Variant Duration = TryStrToInt(Trim(seVisitDuration->text().toStdString()), Nights) ? Variant(Nights) : Variant::Null();
  return BuildVisitPacket(Duration, Date("ArrivalPeriodBegin"), Date("ArrivalPeriodEnd"), Date("DeparturePeriodBegin"),
                          Date("DeparturePeriodEnd"));
}

TvkcVisitEditProperties::TvkcVisitEditProperties(QObject* Owner) : TgarCustomDropDownEditProperties(Owner) {
  SetImmediateDropDown(false);
  SetEditingStyle(esEdit);
  TgarEditButton B;
  B.Kind = bkDown;
  AddButton(B);
}

std::string TvkcVisitEditProperties::GetDisplayText(const Variant& Value, bool) const {
  if (VarIsEmptyValue(Value)) return "(Любой)";
  try {
    // A packet that cannot be formatted gives an empty text instead of an exception.
    return FormatVisitText(Value);
  } catch (const std::exception&) {
    return {};
  }
}

TvkcVisitEdit::TvkcVisitEdit(QWidget* Parent) : TvkcBoxEdit(new TvkcVisitEditProperties, Parent) {}

bool TvkcVisitPopupBox::Accept(TvkcBoxEdit* E) {
  if (!ValidateVisit()) return false;
  // An unmodified visit is validated as well, but its value is not packed anew.
  if (Modified()) E->TakeValue(PanelValue());
  return true;
}

// The literal below must stay equal to the one in GetDisplayText, or the text shown for no visit
// would go to the parser.
Variant TvkcVisitEdit::ValueOfText(const std::string& Text) const {
  // The text shown for no visit reads back as no visit.
  if (Text == "(Любой)") return Variant::Null();
  Variant Value;
  bool Failed = false;
  std::string Message;
  ParseVisitText(!VarIsEmptyValue(EditValue()), Text, Value, Failed, Message);
  // A failed parse throws with the parser's message, so no half-read value is returned.
  if (Failed) throw EpulError(Message);
  return Value;
}

GAR_EDITOR_OF(TvkcVisitEditProperties, TvkcVisitEdit)
