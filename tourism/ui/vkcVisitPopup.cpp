#include "tourism/ui/vkcVisitPopup.h"
#include "controls/pulUIText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcPeriodValidation.h"
#include "tourism/common/vkcVisitText.h"

namespace {

std::string DateText(const Variant& V) {
  if (VarIsEmptyValue(V)) return {};
  return FormatDateTime(FormatSettings().ShortDateFormat, VarToDateOrNoDate(V));
}

// The date an editor holds: Null when empty; false when its text is no date.
bool ReadDate(const QLineEdit* E, Variant& Date) {
  const std::string T = Trim(E->text().toStdString());
  Date = Variant::Null();
  if (T.empty()) return true;
  TDateTime D;
  if (!TryStrToDateTime(T, D)) return false;
  Date = Variant(D);
  return true;
}

}  // namespace

TvkcVisitPopupBox::TvkcVisitPopupBox(QWidget* Parent) : TvkcApplicationSizeablePopupBox(Parent) {
  setObjectName("vkcVisitPopupBox");
  auto* L = new QGridLayout(this);
  L->setContentsMargins(8, 6, 8, 6);
  auto* Title = new QLabel(UIText("Продолжительность заезда"), this);
  QFont Bold = Title->font();
  Bold.setBold(true);
  Title->setFont(Bold);
  L->addWidget(Title, 0, 0, 1, 5);
  rbAnyVisit = new QRadioButton(UIText("Любой заезд"), this);
  rbAnyVisit->setObjectName("rbAnyVisit");
  rbVisitParams = new QRadioButton(UIText("Параметры заезда"), this);
  rbVisitParams->setObjectName("rbVisitParams");
  L->addWidget(rbAnyVisit, 1, 0, 1, 5);
  L->addWidget(rbVisitParams, 2, 0, 1, 5);
  auto Date = [this](const char* Name) {
    auto* E = new QLineEdit(this);
    E->setObjectName(Name);
    E->setPlaceholderText(UIText("дд.мм.гггг"));
    E->setMinimumWidth(96);
    connect(E, &QLineEdit::textEdited, this, [this, E] {
      FModified = true;
      (void)E;
    });
    connect(E, &QLineEdit::returnPressed, this, [this] { bOK->click(); });
    return E;
  };
  deArrivalFrom = Date("deArrivalFrom");
  deArrivalTill = Date("deArrivalTill");
  deDepartureFrom = Date("deDepartureFrom");
  deDepartureTill = Date("deDepartureTill");
  // An end left empty takes the begin as typed.
  for (auto [Begin, End] : {std::pair{deArrivalFrom, deArrivalTill}, std::pair{deDepartureFrom, deDepartureTill}})
    connect(Begin, &QLineEdit::editingFinished, this, [Begin, End] {
      if (End->text().trimmed().isEmpty() && !Begin->text().trimmed().isEmpty()) End->setText(Begin->text());
    });
  seVisitDuration = new QLineEdit(this);
  seVisitDuration->setObjectName("seVisitDuration");
  seVisitDuration->setAlignment(Qt::AlignRight);
  connect(seVisitDuration, &QLineEdit::textEdited, this, [this] { FModified = true; });
  connect(seVisitDuration, &QLineEdit::returnPressed, this, [this] { bOK->click(); });
  int Row = 3;
  for (auto [Caption, Begin, End] : {std::tuple{"Начало заезда:", deArrivalFrom, deArrivalTill},
                                     std::tuple{"Окончание заезда (начало\nпоследних суток проживания):", deDepartureFrom,
                                                deDepartureTill}}) {
    L->addWidget(new QLabel(UIText(Caption), this), Row, 0);
    L->addWidget(new QLabel(UIText("От:"), this), Row, 1);
    L->addWidget(Begin, Row, 2);
    L->addWidget(new QLabel(UIText("До:"), this), Row, 3);
    L->addWidget(End, Row++, 4);
  }
  auto* lDuration = new QLabel(UIText("Продолжительность заезда:"), this);
  lDuration->setBuddy(seVisitDuration);
  L->addWidget(lDuration, Row, 0);
  L->addWidget(seVisitDuration, Row++, 2);
  AddButtonBar(L, Row, 5);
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

void TvkcVisitPopupBox::SelectVisitChoice(bool Params) {
  rbAnyVisit->setChecked(!Params);
  rbVisitParams->setChecked(Params);
  for (QLineEdit* E : {deArrivalFrom, deArrivalTill, deDepartureFrom, deDepartureTill, seVisitDuration}) E->setEnabled(Params);
}

void TvkcVisitPopupBox::InitPopup(TgarCustomDropDownEdit* E) {
  Edit = E;
  lMessage->hide();
  Variant Parts[5];
  const Variant Value = E->EditValue();
  if (!VarIsEmptyValue(Value)) {
    try {
      TpulClientDataSet Packet;
      Packet.SetData(PacketTextToBytes(Value));
      Packet.First();
      const char* Names[] = {"VisitDuration", "ArrivalPeriodBegin", "ArrivalPeriodEnd", "DeparturePeriodBegin",
                             "DeparturePeriodEnd"};
      for (int I = 0; I < 5; ++I) Parts[I] = Packet.FieldByName(Names[I])->Value();
    } catch (const std::exception& X) {
      Refuse(nullptr, X.what());
    }
  }
  seVisitDuration->setText(VarIsEmptyValue(Parts[0]) ? QString() : QString::number(VarToIntDef(Parts[0], 0)));
  deArrivalFrom->setText(QString::fromStdString(DateText(Parts[1])));
  deArrivalTill->setText(QString::fromStdString(DateText(Parts[2])));
  deDepartureFrom->setText(QString::fromStdString(DateText(Parts[3])));
  deDepartureTill->setText(QString::fromStdString(DateText(Parts[4])));
  bool Any = true;
  for (const Variant& P : Parts) Any = Any && VarIsEmptyValue(P);
  SelectVisitChoice(!Any);
  FModified = false;
}

bool TvkcVisitPopupBox::ValidatePeriod(QLineEdit* Begin, QLineEdit* End) {
  Variant B, E;
  if (End->text().trimmed().isEmpty()) return true;
  if (Begin->text().trimmed().isEmpty()) return Refuse(Begin, "Укажите даты заезда"), false;
  std::string Message;
  TDateTime Clamped;
  if (!ReadDate(Begin, B)) return Refuse(Begin, "Значение - не дата"), false;
  if (!CheckDateInAllowedRange(Message, Clamped, VarToDateOrNoDate(B))) return Refuse(Begin, Message), false;
  if (!ReadDate(End, E)) return Refuse(End, "Значение - не дата"), false;
  if (!CheckDateInAllowedRange(Message, Clamped, VarToDateOrNoDate(E))) return Refuse(End, Message), false;
  if (VarToDateOrNoDate(E).Value < VarToDateOrNoDate(B).Value) return Refuse(End, "Дата по не может быть меньше даты с"), false;
  return true;
}

bool TvkcVisitPopupBox::ValidateVisit() {
  lMessage->hide();
  if (!rbVisitParams->isChecked()) return true;
  const std::string Duration = Trim(seVisitDuration->text().toStdString());
  int32_t Nights = 0;
  if (Duration.empty()) return Refuse(seVisitDuration, "Должно быть введено числовое значение"), false;
  if (!TryStrToInt(Duration, Nights) || Nights < 1) return Refuse(seVisitDuration, "Неверное числовое значение"), false;
  if (!ValidatePeriod(deDepartureFrom, deDepartureTill) || !ValidatePeriod(deArrivalFrom, deArrivalTill)) return false;
  // The departure window may not lie before the arrival window.
  Variant AB, AE, DB, DE;
  ReadDate(deArrivalFrom, AB);
  ReadDate(deArrivalTill, AE);
  ReadDate(deDepartureFrom, DB);
  ReadDate(deDepartureTill, DE);
  auto After = [](const Variant& A, const Variant& B) {
    return !A.IsNull() && !B.IsNull() && VarToDateOrNoDate(A).Value > VarToDateOrNoDate(B).Value;
  };
  if (After(AB, DB) || After(AE, DE))
    return Refuse(deDepartureFrom, "Даты в секции \"Окончание заезда\" не могут быть меньше, чем в секции \"Начало заезда\""), false;
  return true;
}

Variant TvkcVisitPopupBox::PanelValue() const {
  if (!rbVisitParams->isChecked()) return Variant::Null();
  Variant AB, AE, DB, DE;
  ReadDate(deArrivalFrom, AB);
  ReadDate(deArrivalTill, AE);
  ReadDate(deDepartureFrom, DB);
  ReadDate(deDepartureTill, DE);
  int32_t Nights = 0;
  const Variant Duration = TryStrToInt(Trim(seVisitDuration->text().toStdString()), Nights) ? Variant(Nights) : Variant::Null();
  return BuildVisitPacket(Duration, AB, AE, DB, DE);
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
    return FormatVisitText(Value);
  } catch (const std::exception&) {
    return {};
  }
}

TvkcVisitEdit::TvkcVisitEdit(QWidget* Parent) : TvkcBoxEdit(new TvkcVisitEditProperties, Parent) {}

bool TvkcVisitPopupBox::Accept(TvkcBoxEdit* E) {
  if (!ValidateVisit()) return false;
  if (Modified()) E->TakeValue(PanelValue());
  return true;
}

Variant TvkcVisitEdit::ValueOfText(const std::string& Text) const {
  // The text shown for no visit reads back as no visit.
  if (Text == "(Любой)") return Variant::Null();
  Variant Value;
  bool Failed = false;
  std::string Message;
  ParseVisitText(!VarIsEmptyValue(EditValue()), Text, Value, Failed, Message);
  if (Failed) throw EpulError(Message);
  return Value;
}

GAR_EDITOR_OF(TvkcVisitEditProperties, TvkcVisitEdit)
