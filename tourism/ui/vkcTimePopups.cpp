/*
 * Converts two kinds of value between editor, panel and text: a trip time packet and a count of
 * minutes. When a panel opens, InitPopup reads the editor's value into the controls. Accept then
 * hands the panel's result back through TakeValue, so turning the controls changes nothing in the
 * editor by itself. A typed trip time goes round the panel through ValueOfText, while
 * GetDisplayText gives the text shown for a stored value.
 */
#include "tourism/ui/vkcTimePopups.h"
#include "controls/pulUIText.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>

#include <cmath>
#include <cstdio>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcValuePackets.h"
#include "tourism/common/vkcVisitText.h"

namespace {

QSpinBox* Spin(QWidget* Parent, const char* Name, int Max) {
  auto* S = new QSpinBox(Parent);
  S->setObjectName(Name);
  // The range starts at 0 and QSpinBox clamps what it is given: 400 put into a 0 to 365 box
  // becomes 365, and -1 becomes 0.
  S->setRange(0, Max);
  return S;
}

}  // namespace

// ---- trip time ----------------------------------------------------------------------------------------

TvkcTripTimePopupBox::TvkcTripTimePopupBox(QWidget* Parent) : TvkcApplicationSizeablePopupBox(Parent) {
  setObjectName("vkcTripTimePopupBox");
  auto* L = new QGridLayout(this);
  L->setContentsMargins(8, 6, 8, 6);
  eTime = new QTimeEdit(this);
  eTime->setObjectName("eTime");
  eTime->setDisplayFormat("HH:mm");
  eDelta = Spin(this, "eDelta", 365);
  // A later day shows with its plus sign.
  eDelta->setPrefix("");
  // This also runs when code calls setValue, not just for the user, which is why InitPopup blocks
  // the signals while it fills the panel.
  connect(eDelta, &QSpinBox::valueChanged, this, [this](int V) {
    eDelta->setPrefix(V > 0 ? "+" : "");
    FModified = true;
  });
  connect(eTime, &QTimeEdit::timeChanged, this, [this] { FModified = true; });
  auto* lTime = new QLabel(UIText("Время:"), this);
  lTime->setBuddy(eTime);
  auto* lDelta = new QLabel(UIText("Разница в сутках:"), this);
  lDelta->setBuddy(eDelta);
  L->addWidget(lTime, 0, 0);
  L->addWidget(eTime, 0, 1);
  L->addWidget(lDelta, 1, 0);
  L->addWidget(eDelta, 1, 1);
  AddButtonBar(L, 2, 2);
}

void TvkcTripTimePopupBox::InitPopup(TgarCustomDropDownEdit* E) {
  Edit = E;
  lMessage->hide();
  const Variant Value = E->EditValue();
  QTime Time(0, 0);
  int Delta = 0;
  bool Empty = VarIsEmptyValue(Value);
  if (!Empty) {
    try {
      TpulClientDataSet Packet;
      Packet.SetData(PacketTextToBytes(Value));
      Packet.First();
      const Variant T = Packet.FieldByName("Time")->Value();
      if (!VarIsEmptyValue(T)) {
        const double Day = VarToDateOrNoDate(T).Value;
        // The fraction of the day becomes whole minutes: 0.98611 * 1440 rounds to 1420, that is
        // 23:40. Subtracting the floor drops a date part, and the last % 1440 brings 23:59:40,
        // which rounds up to 1440, back to 0:00 instead of an invalid hour 24.
        const int Minutes = int(std::llround((Day - std::floor(Day)) * 1440)) % 1440;
        Time = QTime(Minutes / 60, Minutes % 60);
      }
      Delta = VarToIntDef(Packet.FieldByName("Delta")->Value(), 0);
    } catch (const std::exception& X) {
      // A packet that can't be read counts as empty and its error is shown; Time and Delta keep
      // what was read before the failure.
      Empty = true;
      Refuse(nullptr, X.what());
    }
  }
  // Filling the controls must not count as an edit. The blocked handler can't set the plus sign
  // either, so the prefix is set by hand below.
  const QSignalBlocker B1(eTime), B2(eDelta);
  eTime->setTime(Time);
  eDelta->setValue(Delta);
  eDelta->setPrefix(Delta > 0 ? "+" : "");
  // An empty value is written as zeros by OK.
  FModified = Empty;
}

Variant TvkcTripTimePopupBox::PanelValue() const {
  const QTime T = eTime->time();
  Variant Value;
  // Dividing by 1440.0 keeps the fraction: 23:40 gives 1420 / 1440.0, about 0.98611. Integer
  // division would give 0 for every time.
  BuildTimeDeltaPacket(Variant(TDateTime((T.hour() * 60 + T.minute()) / 1440.0)), Variant(eDelta->value()), Value);
  return Value;
}

TvkcTripTimeEditProperties::TvkcTripTimeEditProperties(QObject* Owner) : TgarCustomDropDownEditProperties(Owner) {
  SetImmediateDropDown(false);
  SetEditingStyle(esEdit);
  TgarEditButton B;
  B.Kind = bkDown;
  AddButton(B);
}

std::string TvkcTripTimeEditProperties::GetDisplayText(const Variant& Value, bool) const {
  try {
    return FormatTimeDeltaText(Value);
  } catch (const std::exception&) {
    // A value that can't be formatted shows as blank, so the error doesn't reach whoever asks for
    // the text.
    return {};
  }
}

TvkcTripTimeEdit::TvkcTripTimeEdit(QWidget* Parent) : TvkcBoxEdit(new TvkcTripTimeEditProperties, Parent) {}

bool TvkcTripTimePopupBox::Accept(TvkcBoxEdit* E) {
  // Without a change the editor keeps its value as it was. Turning a control and turning it back
  // still counts as a change.
  if (Modified()) E->TakeValue(PanelValue());
  return true;
}

Variant TvkcTripTimeEdit::ValueOfText(const std::string& Text) const {
  Variant Value;
  bool Failed = false;
  std::string Message;
  ParseTripTimeText(Text, Value, Failed, Message);
  // The parser reports a bad text through Failed and Message; here it becomes an exception, so a
  // half-built Value is never returned.
  if (Failed) throw EpulError(Message);
  return Value;
}

// ---- minutes ------------------------------------------------------------------------------------------

TvkcMinutePopupBox::TvkcMinutePopupBox(QWidget* Parent) : TvkcApplicationSizeablePopupBox(Parent) {
  setObjectName("vkcMinutePopupBox");
  auto* L = new QGridLayout(this);
  L->setContentsMargins(8, 6, 8, 6);
  seDays = Spin(this, "seDays", 9999);
  seHour = Spin(this, "seHour", 23);
  seMinute = Spin(this, "seMinute", 59);
  int Row = 0;
  for (auto [Caption, S] : {std::pair{"Дней", seDays}, std::pair{"Часов", seHour}, std::pair{"Минут", seMinute}}) {
    auto* Label = new QLabel(UIText(Caption), this);
    Label->setBuddy(S);
    L->addWidget(Label, Row, 0);
    L->addWidget(S, Row++, 1);
  }
  cbAny = new QCheckBox(UIText("  Любой"), this);
  cbAny->setObjectName("cbAny");
  connect(cbAny, &QCheckBox::toggled, this, [this] { CheckEnable(); });
  L->addWidget(cbAny, Row++, 0, 1, 2);
  AddButtonBar(L, Row, 2);
}

void TvkcMinutePopupBox::Clear() {
  seDays->setValue(0);
  seHour->setValue(0);
  seMinute->setValue(0);
}

void TvkcMinutePopupBox::CheckEnable() {
  for (QSpinBox* S : {seDays, seHour, seMinute}) S->setEnabled(!cbAny->isChecked());
}

int32_t TvkcMinutePopupBox::GetMinutes() const {
  if (cbAny->isChecked()) return -1;
  // 1 day, 1 hour and 5 minutes give 5 + 60 + 1440 = 1505. The largest result, 14399999, fits
  // easily in 32 bits.
  return seMinute->value() + 60 * seHour->value() + 1440 * seDays->value();
}

void TvkcMinutePopupBox::InitPopup(TgarCustomDropDownEdit* E) {
  Edit = E;
  lMessage->hide();
  const Variant Value = E->EditValue();
  const int32_t Minutes = VarToIntDef(Value, -1);
  // Empty, negative and non-numeric values (through the default -1) open as "any". Otherwise 1505
  // splits into 1505 / 1440 = 1 day, 65 / 60 = 1 hour and 1505 % 60 = 5 minutes.
  if (VarIsEmptyValue(Value) || Minutes < 0) {
    cbAny->setChecked(true);
    Clear();
  } else {
    cbAny->setChecked(false);
    seDays->setValue(Minutes / 1440);
    seHour->setValue(Minutes % 1440 / 60);
    seMinute->setValue(Minutes % 60);
  }
  // The toggled signal comes only when the check changes, so the spin boxes are brought in line
  // here for a box that already had the right state.
  CheckEnable();
}

TvkcMinuteEditProperties::TvkcMinuteEditProperties(QObject* Owner) : TgarCustomDropDownEditProperties(Owner) {
  SetImmediateDropDown(false);
  SetEditingStyle(esNoEdit);
  TgarEditButton B;
  B.Kind = bkDown;
  AddButton(B);
}

std::string TvkcMinuteEditProperties::GetDisplayText(const Variant& Value, bool) const {
  // Empty is kept apart from -1: it shows as no text, not as "any".
  if (VarIsEmptyValue(Value)) return {};
  const int32_t M = VarToIntDef(Value, -1);
  if (M < 0) return "(Любой)";
  char Buf[48];
  if (M >= 1440)
    std::snprintf(Buf, sizeof Buf, "%d д. %02d:%02d", M / 1440, M % 1440 / 60, M % 60);
  else
    std::snprintf(Buf, sizeof Buf, "%02d:%02d", M / 60, M % 60);
  return Buf;
}

TvkcMinuteEdit::TvkcMinuteEdit(QWidget* Parent) : TvkcBoxEdit(new TvkcMinuteEditProperties, Parent) {}

bool TvkcMinutePopupBox::Accept(TvkcBoxEdit* E) {
  // Written even when nothing was changed: an empty value opens as "any", so accepting it stores
  // -1.
  E->TakeValue(Variant(GetMinutes()));
  return true;
}

GAR_EDITOR_OF(TvkcTripTimeEditProperties, TvkcTripTimeEdit)
GAR_EDITOR_OF(TvkcMinuteEditProperties, TvkcMinuteEdit)
