/*
 * Lets the user enter a price, price change, penalty, commission or discount, either as text in
 * the editor or in a panel dropped below it. Both ways end in a money value packet that carries an
 * absolute amount, an added amount or a percentage, the first two with a currency. ParseText
 * builds it from text; for the panel, ComposeValue checks the fields and PanelValue then builds
 * the packet. InitPopup has to run before OK can do anything, since it sets the editor the buttons
 * act on. The default kind and currency come from parent widgets that implement the owner
 * interfaces.
 */
#include "tourism/ui/vkcPricePopups.h"
#include "controls/pulUIText.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

#include "clientdata/DB.h"
#include "controls/grid/garLookupComboBox.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcValuePackets.h"

namespace {

// An editor text equal to this makes ParseText keep the current value, and makes GetDefaultKind
// return 0 while the base price button is offered.
const char* const BasePriceText = "(По исходной цене)";

// The number a panel editor holds; false for an empty or unreadable text.
bool ReadNumber(const QLineEdit* E, double& Value) {
  const std::string T = Trim(E->text().toStdString());
  return !T.empty() && TryStrToFloat(T, Value);
}

std::string NumberText(const Variant& V) {
  // No value gives an empty field, not "0", so the user can tell a missing amount from a zero one.
  if (VarIsEmptyValue(V)) return {};
  return FloatToStr(V.AsDouble());
}

// The data source of the currency lookup for the box's currency editor (one for the process).
TDataSource* CurrencySource() {
  static TDataSource Source;
  // The source is shared, so each call points it, for the boxes already made too, at the lookup
  // found now.
  Source.SetDataSet(FindVkcLookup("cdsCurrencyLookup"));
  return &Source;
}

}  // namespace

// Makes the widgets of all the choices for every kind and hides those the kind does not offer, so
// the other methods can use any of them without null checks.
TvkcPriceExPopupBox::TvkcPriceExPopupBox(TvkcPriceBoxKind Kind, QWidget* Parent) : QFrame(Parent), FKind(Kind) {
  // The component names of the family's members.
  const char* const Names[] = {"vkcPriceExPopupBox", "vkcPricePopupBox", "vkcPriceChangePopupBox", "vkcPenaltyPopupBox",
                               "vkcPriceCommissionPopupBox", "vkcPriceDiscountPopupBox"};
  // The kind is the index here, so the names must stay in the order of the enumeration's values.
  setObjectName(Names[FKind]);
  setFrameShape(QFrame::NoFrame);
  const bool Share = GetMode();
  auto* L = new QGridLayout(this);
  L->setContentsMargins(8, 6, 8, 6);
  gfPrice = new QLabel(UIText(FKind == pbkPenalty      ? "Ввод штрафа"
                         : FKind == pbkCommission ? "Ввод комиссии"
                         : FKind == pbkDiscount   ? "Ввод скидки"
                                                  : "Ввод цены"),
                       this);
  QFont Bold = gfPrice->font();
  Bold.setBold(true);
  gfPrice->setFont(Bold);
  L->addWidget(gfPrice, 0, 0, 1, 2);
  rbAbsoluteValue = new QRadioButton(UIText(Share ? "Значение:" : "Абсолютное &значение:"), this);
  rbAbsoluteValue->setObjectName("rbAbsoluteValue");
  rbAddValue = new QRadioButton(UIText("Абсолютное &изменение:"), this);
  rbAddValue->setObjectName("rbAddValue");
  rbPercentValue = new QRadioButton(UIText(FKind == pbkPenalty ? "Процент:" : Share ? "&Процент:" : "&Процент изменения:"), this);
  rbPercentValue->setObjectName("rbPercentValue");
  rbCalcBasePrice = new QRadioButton(UIText("&Расчет по исходной цене"), this);
  rbCalcBasePrice->setObjectName("rbCalcBasePrice");
  // Stays hidden until InitPopup finds an owner that allows the base price; Choose and
  // GetDefaultKind test this visibility.
  rbCalcBasePrice->hide();
  eAbsoluteValue = new QLineEdit(this);
  eAbsoluteValue->setObjectName("eAbsoluteValue");
  eAddValue = new QLineEdit(this);
  eAddValue->setObjectName("eAddValue");
  ePercentValue = new QLineEdit(this);
  ePercentValue->setObjectName("ePercentValue");
  for (QLineEdit* E : {eAbsoluteValue, eAddValue, ePercentValue}) {
    E->setAlignment(Qt::AlignRight);
    // Fields start disabled; Choose enables the one that belongs to the chosen button.
    E->setEnabled(false);
    E->setMinimumWidth(110);
    // textEdited fires for the user's typing but not for setText, so filling the fields in
    // InitPopup does not mark the panel as modified.
    connect(E, &QLineEdit::textEdited, this, [this] { FModified = true; });
    connect(E, &QLineEdit::returnPressed, this, [this] { bOK->click(); });
  }
  L->addWidget(rbAbsoluteValue, 1, 0);
  L->addWidget(eAbsoluteValue, 1, 1);
  L->addWidget(rbAddValue, 2, 0);
  L->addWidget(eAddValue, 2, 1);
  L->addWidget(rbPercentValue, 3, 0);
  L->addWidget(ePercentValue, 3, 1);
  L->addWidget(rbCalcBasePrice, 4, 0, 1, 2);
  lCurrency = new QLabel(UIText("&Валюта:"), this);
  auto* Currency = new TgarLookupComboBox(this);
  Currency->setObjectName("cbCurrency");
  Currency->GetProperties()->SetListSource(CurrencySource());
  Currency->GetProperties()->SetKeyFieldNames("Id");
  Currency->GetProperties()->SetListFieldNames("ShortName");
  Currency->OnEditValueChanged = [this](TgarCustomEdit*) { FModified = true; };
  cbCurrency = Currency;
  lCurrency->setBuddy(cbCurrency);
  L->addWidget(lCurrency, 5, 0);
  L->addWidget(cbCurrency, 5, 1);
  // Which choices the member offers.
  const bool Absolute = FKind != pbkPriceChange, Add = FKind == pbkPriceEx || FKind == pbkPriceChange,
             Percent = FKind != pbkPrice;
  // A plain price has a single choice, so its button is hidden and the field stands alone. The
  // hidden button still carries the checked state that ComposeValue and PanelValue read.
  rbAbsoluteValue->setVisible(Absolute && FKind != pbkPrice);
  eAbsoluteValue->setVisible(Absolute);
  rbAddValue->setVisible(Add);
  eAddValue->setVisible(Add);
  rbPercentValue->setVisible(Percent);
  ePercentValue->setVisible(Percent);
  // ParseText and GetDefaultKind read the offered choices from these properties. A price change,
  // for example, has voyaAbsolute false and the other two true.
  setProperty("voyaAbsolute", Absolute);
  setProperty("voyaAdd", Add);
  setProperty("voyaPercent", Percent);
  // clicked comes from a click and not from setChecked, so the setChecked calls in Choose do not
  // lead back here.
  for (QRadioButton* R : {rbAbsoluteValue, rbAddValue, rbPercentValue})
    connect(R, &QRadioButton::clicked, this, [this, R] {
      FModified = true;
      Choose(R);
    });
  connect(rbCalcBasePrice, &QRadioButton::clicked, this, [this] {
    FModified = true;
    Choose(nullptr);
  });
  lMessage = new QLabel(this);
  lMessage->setObjectName("Message");
  lMessage->setStyleSheet("color: #A00000");
  lMessage->setWordWrap(true);
  lMessage->hide();
  L->addWidget(lMessage, 6, 0, 1, 2);
  auto* Buttons = new QHBoxLayout;
  bOK = new QPushButton(UIText("ОК"), this);
  bOK->setObjectName("bOK");
  bOK->setDefault(true);
  bCancel = new QPushButton(UIText("Отмена"), this);
  bCancel->setObjectName("bCancel");
  bCancel->setFocusPolicy(Qt::TabFocus);
  // The buttons keep their gap, centred.
  Buttons->addStretch(1);
  Buttons->addWidget(bOK);
  Buttons->addWidget(bCancel);
  Buttons->addStretch(1);
  L->addLayout(Buttons, 7, 0, 1, 2);
  connect(bOK, &QPushButton::clicked, this, [this] {
    if (FEdit && AcceptPopup(FEdit, true)) {
      // Tells PopupClosing that the panel has already been checked and written, so it does not run
      // AcceptPopup a second time. It is reset after the close, so that a later close by another
      // way is checked again.
      setProperty("voyaAccepted", true);
      FEdit->CloseUp(true);
      setProperty("voyaAccepted", false);
    }
  });
  connect(bCancel, &QPushButton::clicked, this, [this] {
    if (FEdit) FEdit->CloseUp(false);
  });
}

// Can be null when the lookup is not found; callers test for that, and amounts then stay
// unrounded.
TpulCustomClientDataSet* TvkcPriceExPopupBox::Currencies() const { return FindVkcLookup("cdsCurrencyLookup"); }

std::string TvkcPriceExPopupBox::Message() const { return lMessage->isHidden() ? std::string() : lMessage->text().toStdString(); }

// A null Choice stands for the base price: the three fields and the currency are all disabled.
void TvkcPriceExPopupBox::Choose(QRadioButton* Choice) {
  const std::pair<QRadioButton*, QLineEdit*> Pairs[] = {
      {rbAbsoluteValue, eAbsoluteValue}, {rbAddValue, eAddValue}, {rbPercentValue, ePercentValue}};
  for (const auto& [R, E] : Pairs) {
    R->setChecked(R == Choice);
    E->setEnabled(R == Choice);
  }
  // The buttons share a parent and are auto-exclusive, so Qt ignores unchecking the current one
  // until another is checked. Checking this button is what clears the former choice.
  rbCalcBasePrice->setChecked(Choice == nullptr && rbCalcBasePrice->isVisibleTo(this));
  // A percentage and the base price have no currency.
  cbCurrency->setEnabled(Choice != rbPercentValue && Choice != nullptr);
  // A separate pass, because a disabled field cannot take the focus: the enabling above must be
  // done first. A box that is not on screen leaves the focus where it is.
  for (const auto& [R, E] : Pairs)
    if (R == Choice && isVisible()) E->setFocus();
}

// A null Editor shows the text without moving the focus, as InitPopup needs for a value it cannot
// read.
void TvkcPriceExPopupBox::Refuse(QWidget* Editor, const std::string& Text) {
  lMessage->setText(UIText(Text));
  lMessage->show();
  if (Editor && Editor->isEnabled() && isVisible()) Editor->setFocus();
}

// Turns typed text into a packet, with kind 1 for an absolute amount, 2 for an added one and 3 for
// a percentage. Failures come back through Failed and Message, and each failing check overwrites
// Message, so the last one is reported. Value may hold a partial packet after a failure and must
// then not be used.
void TvkcPriceExPopupBox::ParseText(const Variant& CurrentValue, const std::string& Text, Variant& Value, bool& Failed,
                                  std::string& Message) {
  Value = Variant::Null();
  // Empty text is a valid entry and gives a null value.
  if (Text.empty()) return;
  const bool Absolute = property("voyaAbsolute").toBool(), Add = property("voyaAdd").toBool(),
             Percent = property("voyaPercent").toBool();
  // What the text leaves out is taken from the current value: "150" typed over an absolute price
  // stays absolute and keeps its currency.
  int Kind = GetMoneyValueKind(CurrentValue);
  Variant CurrencyId = Variant::Null();
  if (Kind == 1 || Kind == 2) GetMoneyValueCurrencyId(CurrentValue, CurrencyId);
  if (Kind == 0) {
    // A new value: the owner may say which kind it is and in which currency.
    QWidget* Edit = FEdit;
    // Text can be typed before the panel has ever dropped down, while FEdit is still unset. The
    // box is created as a child of its editor, so the editor is found among the parents.
    for (QWidget* P = parentWidget(); !Edit && P; P = P->parentWidget())
      if (dynamic_cast<TvkcPriceEdit*>(P)) Edit = P;
    Kind = GetDefaultKind(Edit, CurrencyId);
    // GetDefaultKind gives 0 for the base price, but a typed number needs a kind, so the first
    // offered one is taken.
    if (Kind < 1 || Kind > 3) Kind = Absolute ? 1 : Add ? 2 : 3;
  }
  if (Text == BasePriceText) {
    Value = CurrentValue;
    return;
  }
  const TFormatSettings& FS = FormatSettings();
  size_t P = 0;
  while (P < Text.size() && uint8_t(Text[P]) <= 32) ++P;
  const bool Signed = P < Text.size() && (Text[P] == '+' || Text[P] == '-');
  std::string Number;
  // Collects the number up to the first character that cannot belong to it, dropping thousand
  // separators; the rest is the suffix. With a decimal comma and a space for thousands, "1 250,50
  // EUR" gives "1250,50" and "EUR". Signs are collected anywhere, so "5-3" reaches the conversion
  // whole and is not cut to 5.
  for (; P < Text.size(); ++P) {
    const char C = Text[P];
    if ((C >= '0' && C <= '9') || C == '+' || C == '-' || C == FS.DecimalSeparator)
      Number += C;
    else if (C != FS.ThousandSeparator)
      break;
  }
  while (P < Text.size() && uint8_t(Text[P]) <= 32) ++P;
  const std::string Suffix = TrimRight(Text.substr(P));
  bool NumberError = false, CurrencyError = false;
  // Where no percentage is offered, "%" goes on to the currency search like any other suffix.
  if (Suffix == "%" && Percent) {
    Kind = 3;
  } else if (!Suffix.empty()) {
    // Cleared before the search, so an unknown name is refused and does not silently keep the
    // former currency.
    CurrencyId = Variant::Null();
    if (TpulCustomClientDataSet* C = Currencies()) {
      if (!C->Active()) C->Open();
      // Record numbers run from 1 to RecordCount, and the search ends at the first match.
      for (int R = 1; R <= C->RecordCount() && CurrencyId.IsNull(); ++R)
        if (AnsiSameText(VarToStr(C->GetRecordValues(R, "ShortName")), Suffix)) CurrencyId = C->GetRecordValues(R, "Id");
    }
    if (CurrencyId.IsNull()) {
      Failed = true;
      Message = "Валюта '" + Suffix + "' не найдена";
      CurrencyError = true;
    }
  }
  // A sign means a change where changes are offered: "+10" over an absolute price becomes an added
  // amount of 10. A plain price has no such choice, so there "+10" is the price 10 and "-10" is
  // refused below. A percentage stays one: "-5" over a percentage is -5 %.
  if (Signed && Add && Kind != 3) Kind = 2;
  double Amount = 0;
  // A leading plus is dropped before the conversion; a minus stays and makes the amount negative.
  const std::string Unsigned = !Number.empty() && Number[0] == '+' ? Number.substr(1) : Number;
  if (!TryStrToFloat(Unsigned, Amount, FS)) {
    Failed = true;
    Message = "Числовое значение введено неверно - '" + Number + "'";
    NumberError = true;
  }
  if (!NumberError && Kind == 1 && Amount < 0) {
    Failed = true;
    Message = "Числовое значение не может быть отрицательным";
    NumberError = true;
  }
  if (!CurrencyError && Kind != 3 && VarIsEmptyValue(CurrencyId)) {
    Failed = true;
    Message = "Должна быть указана валюта";
    CurrencyError = true;
  }
  Variant Abs = Variant::Null(), Added = Variant::Null(), Pct = Variant::Null(), Cur = Variant::Null();
  Variant Rounded = Variant::Null();
  if (!CurrencyError && (Kind == 1 || Kind == 2)) {
    Cur = CurrencyId;
    if (!NumberError) {
      Currency A = Currency::FromDouble(Amount);
      // Same rounding as in PanelValue, so an amount comes out alike whether typed or entered in
      // the panel.
      if (TpulCustomClientDataSet* C = Currencies()) A = RoundToCurrencyDigits(*C, CurrencyId, A);
      Rounded = Variant(A);
    }
  }
  if (!NumberError) {
    if (Kind == 1) Abs = Rounded.IsNull() ? Variant(Currency::FromDouble(Amount)) : Rounded;
    if (Kind == 2) Added = Rounded.IsNull() ? Variant(Currency::FromDouble(Amount)) : Rounded;
    // A percentage is kept as the number typed, without conversion to Currency or rounding.
    if (Kind == 3) Pct = Variant(Amount);
  }
  Value = BuildMoneyValuePacket(Abs, Added, Pct, Cur);
  // A share is checked as typed: 100.4 % and -0.4 % are refused (they are no whole numbers).
  if (GetMode() && !Failed && (Kind == 3) && (VarIsEmptyValue(CurrentValue) || GetMoneyValueKind(CurrentValue) == 3)) {
    // The upper limit is for commissions and discounts alone: 150 is refused there but passes as a
    // penalty.
    if ((FKind == pbkCommission || FKind == pbkDiscount) && Amount > 100) {
      Failed = true;
      Message = "Значение поля не должно превышать 100%";
    } else if (Amount < 0) {
      Failed = true;
      Message = "Процент не может быть отрицательным!";
    }
  }
}

void TvkcPriceExPopupBox::InitPopup(TvkcPriceEdit* Edit) {
  FEdit = Edit;
  // Cleared before the panel is filled, not after, so a change the currency editor reports during
  // filling still counts.
  FModified = false;
  // Hidden before the parse below, because a failed parse shows its own message.
  lMessage->hide();
  // The owner says whether the initial price may be taken.
  if (IvkcBasePriceCalcSupport* Base = FindBasePriceCalcSupport(Edit)) rbCalcBasePrice->setVisible(Base->CanCalcByBasePrice());
  const Variant Value = Edit->EditValue();
  FWasEmpty = VarIsEmptyValue(Value);
  Variant Abs, Add, Cur, Pct;
  try {
    ParseMoneyValuePacket(Value, Abs, Add, Cur, Pct);
  } catch (const std::exception& E) {
    // An unreadable value leaves the fields empty instead of partly filled, with the parser's
    // message shown.
    Abs = Add = Cur = Pct = Variant::Null();
    Refuse(nullptr, E.what());
  }
  eAbsoluteValue->setText(UIText(NumberText(Abs)));
  eAddValue->setText(UIText(NumberText(Add)));
  ePercentValue->setText(UIText(NumberText(Pct)));
  // The last non-empty entry is the chosen one; else the default kind's.
  QRadioButton* Choice = nullptr;
  if (!VarIsEmptyValue(Abs)) Choice = rbAbsoluteValue;
  if (!VarIsEmptyValue(Add)) Choice = rbAddValue;
  if (!VarIsEmptyValue(Pct)) Choice = rbPercentValue;
  Variant DefaultCurrency;
  // Must come after the base price button's visibility is set above, since the result depends on
  // it. A result of 0 leaves Choice null when the value is empty, which selects the base price.
  const int32_t Kind = GetDefaultKind(Edit, DefaultCurrency);
  if (!Choice && Kind != 0) Choice = Kind == 1 ? rbAbsoluteValue : Kind == 2 ? rbAddValue : rbPercentValue;
  // An empty currency takes the owner's default, as if chosen.
  if (VarIsEmptyValue(Cur)) Cur = DefaultCurrency;
  // A percentage without a currency also gets the owner's default here, so one is at hand if the
  // user switches to an amount. PanelValue leaves it out of a percentage.
  cbCurrency->SetEditValue(Cur);
  Choose(Choice);
}

// Checks the panel without building a value: the first failing field shows its refusal and the
// result is false. The base price has nothing to check and passes.
bool TvkcPriceExPopupBox::ComposeValue() {
  lMessage->hide();
  double V = 0;
  if (rbAbsoluteValue->isChecked()) {
    if (!ReadNumber(eAbsoluteValue, V)) return Refuse(eAbsoluteValue, "Должно быть введено числовое значение"), false;
    if (V < 0) return Refuse(eAbsoluteValue, "Числовое значение не может быть отрицательным"), false;
    if (VarIsEmptyValue(cbCurrency->EditValue())) return Refuse(cbCurrency, "Должна быть указана валюта"), false;
  } else if (rbAddValue->isChecked()) {
    // Unlike an absolute amount, a change may be negative, as it can lower the price.
    if (!ReadNumber(eAddValue, V)) return Refuse(eAddValue, "Должно быть введено числовое значение"), false;
    if (VarIsEmptyValue(cbCurrency->EditValue())) return Refuse(cbCurrency, "Должна быть указана валюта"), false;
  } else if (rbPercentValue->isChecked()) {
    if (!ReadNumber(ePercentValue, V)) return Refuse(ePercentValue, "Должно быть введено числовое значение"), false;
    // A share starts at 0, while a percentage change may go down to -100, which takes off the
    // whole price: -100 passes and -101 is refused.
    if (GetMode() && V < 0) return Refuse(ePercentValue, "Процент не может быть отрицательным!"), false;
    if (!GetMode() && V < -100) return Refuse(ePercentValue, "Значение не может быть меньше -100%."), false;
    if ((FKind == pbkCommission || FKind == pbkDiscount) && V > 100)
      return Refuse(ePercentValue, "Значение поля не должно превышать 100%"), false;
  }
  return true;
}

// Builds a packet with a single amount or percentage from the checked choice. It shows no
// refusals, so AcceptPopup calls it only after ComposeValue has agreed.
Variant TvkcPriceExPopupBox::PanelValue() const {
  const Variant Cur = cbCurrency->EditValue();
  double V = 0;
  auto Money = [&](const QLineEdit* E) -> Variant {
    if (!ReadNumber(E, V)) return Variant::Null();
    Currency A = Currency::FromDouble(V);
    if (TpulCustomClientDataSet* C = Currencies(); C && !VarIsEmptyValue(Cur)) A = RoundToCurrencyDigits(*C, Cur, A);
    return Variant(A);
  };
  if (rbAbsoluteValue->isChecked()) return BuildMoneyValuePacket(Money(eAbsoluteValue), Variant::Null(), Variant::Null(), Cur);
  if (rbAddValue->isChecked()) return BuildMoneyValuePacket(Variant::Null(), Money(eAddValue), Variant::Null(), Cur);
  if (rbPercentValue->isChecked() && ReadNumber(ePercentValue, V))
    return BuildMoneyValuePacket(Variant::Null(), Variant::Null(), Variant(V), Variant::Null());
  // The base price is passed on as a null value.
  return Variant::Null();
}

// Asks the owner first, then the remembered kind if the owner gives 0, and falls back to the first
// offered choice. The result is 0 only for the base price. CurrencyId is set in that case too, and
// is null without an owner.
int32_t TvkcPriceExPopupBox::GetDefaultKind(QWidget* Edit, Variant& CurrencyId) {
  int32_t Kind = 0;
  CurrencyId = Variant::Null();
  IvkcPriceKindProvider* Owner = FindPriceKindProvider(Edit);
  if (Owner) {
    Kind = Owner->GetPriceKind(Edit);
    CurrencyId = Owner->GetDefaultCurrency(Edit);
  }
  if (Kind == 0)
    if (IvkcPriceKindMemory* Memory = FindPriceKindMemory(Edit); Memory && Memory->HasLastKind(Edit)) Kind = Memory->GetLastKind(Edit);
  auto* Price = dynamic_cast<TvkcPriceEdit*>(Edit);
  // isVisibleTo asks whether the button would show if the box did, so this works while the box
  // itself is hidden. Without an owner the base price wins even over a remembered kind.
  if (rbCalcBasePrice->isVisibleTo(this) && (!Owner || (Price && Price->EditingText() == BasePriceText))) return 0;
  // A kind the member does not offer is its first choice.
  const bool Offered[] = {false, property("voyaAbsolute").toBool(), property("voyaAdd").toBool(), property("voyaPercent").toBool()};
  // For a price change with a remembered kind of 1, Offered[1] is false and Offered[2] is true, so
  // the result is 2.
  if (Kind < 1 || Kind > 3 || !Offered[Kind]) Kind = Offered[1] ? 1 : Offered[2] ? 2 : 3;
  return Kind;
}

// 0 stands for the base price here, as in GetDefaultKind.
int32_t TvkcPriceExPopupBox::ChosenKind() const {
  return rbAbsoluteValue->isChecked() ? 1 : rbAddValue->isChecked() ? 2 : rbPercentValue->isChecked() ? 3 : 0;
}

bool TvkcPriceExPopupBox::AcceptPopup(TvkcPriceEdit* Edit, bool OK) {
  if (!OK) return true;  // nothing is written
  const bool Accepted = ComposeValue();
  // OK on an untouched panel leaves the value alone. Text typed in the editor counts as a change
  // as well as an edit in the panel.
  if (Accepted && (FModified || Edit->EditModified())) {
    Edit->TakeValue(PanelValue());
    FModified = false;
  }
  // The owner remembers the choice made with OK, taken or not.
  if (IvkcPriceKindMemory* Memory = FindPriceKindMemory(Edit)) Memory->SetLastKind(Edit, ChosenKind());
  return Accepted;
}

// ---- the editor -----------------------------------------------------------------------------------------

TvkcPriceEditProperties::TvkcPriceEditProperties(QObject* Owner) : TgarCustomDropDownEditProperties(Owner) {
  SetImmediateDropDown(false);
  SetEditingStyle(esEdit);
  TgarEditButton B;
  B.Kind = bkDown;
  AddButton(B);
}

void TvkcPriceEditProperties::Assign(const TgarEditProperties& Source) {
  // A source of another class leaves the kind and the handler as they are; the base still copies
  // its own part.
  if (auto* S = dynamic_cast<const TvkcPriceEditProperties*>(&Source)) {
    FKind = S->FKind;
    OnDonePopup = S->OnDonePopup;
  }
  TgarCustomDropDownEditProperties::Assign(Source);
}

std::string TvkcPriceEditProperties::GetDisplayText(const Variant& Value, bool) const {
  if (VarIsEmptyValue(Value)) return {};
  const bool Share = FKind == pbkPenalty || FKind == pbkCommission || FKind == pbkDiscount;
  try {
    return FormatMoneyValueText(Value, Share, false, "");
  } catch (const std::exception&) {
    // Display must not throw, so an unreadable value shows as empty; its error appears when the
    // panel is opened.
    return {};
  }
}

TvkcPriceExPopupBox* CreatePricePopupBox(TvkcPriceBoxKind Kind, QWidget* Parent) {
  switch (Kind) {
    case pbkPrice: return new TvkcPricePopupBox(Parent);
    case pbkPriceChange: return new TvkcPriceChangePopupBox(Parent);
    case pbkPenalty: return new TvkcPricePenaltyPopupBox(Parent);
    case pbkCommission: return new TvkcPriceCommissionPopupBox(Parent);
    case pbkDiscount: return new TvkcPriceDiscountPopupBox(Parent);
    case pbkPriceEx: break;
  }
  // Reached for the general kind and also for a value outside the enumeration, so the result is
  // never null.
  return new TvkcPriceExPopupBox(pbkPriceEx, Parent);
}

namespace {

// Returns the nearest ancestor that implements the interface. The search starts at the parent, so
// the control itself is not considered, and a null control gives nullptr.
template <class TInterface>
TInterface* FindParentInterface(QWidget* Control) {
  for (QWidget* P = Control ? Control->parentWidget() : nullptr; P; P = P->parentWidget())
    if (auto* I = dynamic_cast<TInterface*>(P)) return I;
  return nullptr;
}

}  // namespace

IvkcPriceKindProvider* FindPriceKindProvider(QWidget* Control) { return FindParentInterface<IvkcPriceKindProvider>(Control); }

IvkcPriceKindMemory* FindPriceKindMemory(QWidget* Control) { return FindParentInterface<IvkcPriceKindMemory>(Control); }

IvkcBasePriceCalcSupport* FindBasePriceCalcSupport(QWidget* Control) {
  return FindParentInterface<IvkcBasePriceCalcSupport>(Control);
}

TvkcPriceEdit::TvkcPriceEdit(QWidget* Parent) : TgarCustomDropDownEdit(new TvkcPriceEditProperties, Parent) {}

TvkcPriceExPopupBox* TvkcPriceEdit::Box() {
  if (!FBox) FBox = CreatePricePopupBox(GetProperties()->Kind(), this);
  // The kind can change after the box was made. The old box is deleted then, so a pointer from an
  // earlier call must not be kept.
  if (FBox->Kind() != GetProperties()->Kind()) {
    delete FBox;
    FBox = CreatePricePopupBox(GetProperties()->Kind(), this);
  }
  // The box is a child of the editor, and Qt would show it together with the editor if it were not
  // hidden explicitly.
  FBox->hide();
  return FBox;
}

void TvkcPriceEdit::TakeValue(const Variant& Value) { SetEditValueAsTyped(Value, true); }

QWidget* TvkcPriceEdit::PopupControl() { return Box(); }

void TvkcPriceEdit::PopupOpening() { Box()->InitPopup(this); }

void TvkcPriceEdit::PopupClosing(bool Accept) {
  // OK was checked by the box; Enter on the window closes as OK would.
  if (Accept && !FBox->property("voyaAccepted").toBool()) FBox->AcceptPopup(this, true);
  // Called after a cancelled popup as well as an accepted one.
  if (GetProperties()->OnDonePopup) GetProperties()->OnDonePopup(this);
}

Variant TvkcPriceEdit::ValueOfText(const std::string& Text) const {
  // The method is const, but the first call may have to create the box that does the parsing.
  auto* Self = const_cast<TvkcPriceEdit*>(this);
  Variant Value;
  bool Failed = false;
  std::string Message;
  Self->Box()->ParseText(EditValue(), Text, Value, Failed, Message);
  // A refusal leaves as an exception, so the partial value never reaches the caller.
  if (Failed) throw EpulError(Message);
  return Value;
}

GAR_EDITOR_OF(TvkcPriceEditProperties, TvkcPriceEdit)
