// The price popups driven through the real editor: typed prices, changes and percentages with
// their refusals, the panel below the editor with OK, Escape and the checks of each member.
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "controls/pulFormRender.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/ui/vkcPricePopups.h"

namespace {

// Roubles with two digits, euros with two, yen without.
struct TCurrencies {
  // The registration below hands out this dataset's address, so D has to stay in place for as long
  // as the name is registered.
  TpulClientDataSet D;
  TCurrencies() {
    // The key of the reference, as the server's packets flag it.
    D.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    D.FieldDefs().Add("ShortName", ftString, 10);
    D.FieldDefs().Add("ISOCode", ftString, 3);
    D.FieldDefs().Add("DigitsAfterDecimal", ftInteger);
    D.FieldDefs().Add("DisplayDigitsAfterDecimal", ftInteger);
    D.CreateDataSet();
    // The keys leave a gap at 3, so a case that expects 4 for yen proves that the record's key is
    // returned and not its position in the list.
    const struct {
      int Id;
      const char* Short;
      const char* Iso;
      int Digits;
    } Rows[] = {{1, "руб.", "RUB", 2}, {2, "EUR", "EUR", 2}, {4, "JPY", "JPY", 0}};
    for (const auto& R : Rows) {
      D.Append();
      D.FieldByName("Id")->SetAsInteger(R.Id);
      D.FieldByName("ShortName")->SetAsString(R.Short);
      D.FieldByName("ISOCode")->SetAsString(R.Iso);
      D.FieldByName("DigitsAfterDecimal")->SetAsInteger(R.Digits);
      // Both digit fields get the same number, so the tests cannot tell which of the two a
      // rounding reads.
      D.FieldByName("DisplayDigitsAfterDecimal")->SetAsInteger(R.Digits);
      D.Post();
    }
    // Registered only after the rows are in, so that whoever looks the name up finds a filled
    // dataset.
    RegisterVkcLookup("cdsCurrencyLookup", &D);
  }
  // A destructor's body runs before the members are destroyed, so the name is gone from the
  // registry while D still exists.
  ~TCurrencies() { UnregisterVkcLookup("cdsCurrencyLookup"); }
};

// Currencies is declared before Form and so is destroyed after it: the editors, which are children
// of the form, go while their currency lookup is still registered.
struct TPriceForm : ::testing::Test {
  TCurrencies Currencies;
  std::unique_ptr<QWidget> Form = std::make_unique<QWidget>();
  // Returns an editor owned by Form through its Qt parent. The pointer is good only until Form is
  // replaced, which the table tests do in each round.
  TvkcPriceEdit* Edit(TvkcPriceBoxKind Kind) {
    auto* E = new TvkcPriceEdit(Form.get());
    E->setObjectName("ePrice");
    E->GetProperties()->SetKind(Kind);
    // The layout installs itself through the parent given to its constructor. A widget takes one
    // layout only, so a second call reuses the first and puts its editor below.
    if (!Form->layout()) new QVBoxLayout(Form.get());
    Form->layout()->addWidget(E);
    Form->resize(380, 320);
    Form->show();
    QApplication::processEvents();
    return E;
  }
};

struct TParts {
  Variant Abs, Add, Cur, Pct;
};
// Unpacks a money packet through the parser's four output arguments. The tests read a Null part as
// "not given": a percentage, for example, comes with Abs and Add Null.
TParts Parts(const Variant& Packet) {
  TParts P;
  ParseMoneyValuePacket(Packet, P.Abs, P.Add, P.Cur, P.Pct);
  return P;
}

}  // namespace

TEST_F(TPriceForm, TypedTextBecomesAPacketOrIsRefusedWithItsMessage) {
  // NAN marks a part that must be Null, and Currency 0 a missing currency. The kind decides how a
  // text is read: "+10 EUR" is a change of 10 for pbkPriceEx but a plain amount of 10 for
  // pbkPrice. "12,4 JPY" gives 12, since yen have no digits after the point.
  const struct {
    TvkcPriceBoxKind Kind;
    const char* Current;  // a typed start value, or empty
    const char* Typed;
    const char* Message;  // empty: accepted
    double Abs, Add, Pct;
    int Currency;
  } Cases[] = {
      {pbkPriceEx, "", "12,5 РУБ.", "", 12.5, NAN, NAN, 1},
      {pbkPriceEx, "", "1 000,50 eur", "", 1000.5, NAN, NAN, 2},
      {pbkPriceEx, "", "12,4 JPY", "", 12, NAN, NAN, 4},
      {pbkPriceEx, "", "+10 EUR", "", NAN, 10, NAN, 2},
      {pbkPrice, "", "+10 EUR", "", 10, NAN, NAN, 2},
      {pbkPriceEx, "", "-5 %", "", NAN, NAN, -5, 0},
      {pbkPriceEx, "", "12 USD", "Валюта 'USD' не найдена", NAN, NAN, NAN, 0},
      {pbkPriceEx, "", "12", "Должна быть указана валюта", NAN, NAN, NAN, 0},
      {pbkPriceEx, "", "-12 руб.", "", NAN, -12, NAN, 1},
      {pbkPrice, "", "-12 руб.", "Числовое значение не может быть отрицательным", NAN, NAN, NAN, 0},
      {pbkPriceEx, "", "abc руб.", "Числовое значение введено неверно - ''", NAN, NAN, NAN, 0},
      {pbkPrice, "", "5 %", "Валюта '%' не найдена", NAN, NAN, NAN, 0},
      {pbkPenalty, "", "-5 %", "Процент не может быть отрицательным!", NAN, NAN, NAN, 0},
      {pbkPenalty, "", "-0,4 %", "Процент не может быть отрицательным!", NAN, NAN, NAN, 0},
      {pbkPenalty, "", "150 %", "", NAN, NAN, 150, 0},
      {pbkCommission, "", "100 %", "", NAN, NAN, 100, 0},
      {pbkCommission, "", "100,4 %", "Значение поля не должно превышать 100%", NAN, NAN, NAN, 0},
      {pbkDiscount, "", "100,01 %", "Значение поля не должно превышать 100%", NAN, NAN, NAN, 0},
      {pbkCommission, "", "-0,4 %", "Процент не может быть отрицательным!", NAN, NAN, NAN, 0},
      {pbkPenalty, "300 руб.", "-5 %", "", NAN, NAN, -5, 0},  // a typed amount's popup: not checked
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Typed) + " kind " + std::to_string(C.Kind));
    // A new form for each case deletes the last editor with its value, so no case starts from what
    // an earlier one left.
    Form = std::make_unique<QWidget>();
    TvkcPriceEdit* E = Edit(C.Kind);
    // Current only switches the start value on; the amount 300 and the currency key 1 are fixed
    // here, so another text in the table would need a change on this line too.
    if (*C.Current) {
      E->SetEditValue(BuildMoneyValuePacket(Variant(Currency::FromInt(300)), Variant::Null(), Variant::Null(), Variant(1)));
    }
    const Variant Before = E->EditValue();
    E->InnerEdit()->setText(QString::fromUtf8(C.Typed));
    // QLineEdit::setText does not emit textEdited, which Qt keeps for the user's own typing, so
    // the signal is raised by hand.
    E->InnerEdit()->textEdited(E->InnerEdit()->text());
    std::string Message;
    try {
      E->ValidateEdit(true);
    } catch (const std::exception& X) {
      Message = X.what();
    }
    EXPECT_EQ(Message, C.Message);
    // A refusal must leave the value as it was before the typing. The numbers of such a case are
    // placeholders, hence the jump to the next one.
    if (*C.Message) {
      EXPECT_TRUE(VarSameValues(E->EditValue(), Before));
      continue;
    }
    const TParts P = Parts(E->EditValue());
    // NAN is unequal even to itself, so it needs its own test. The Null check comes before
    // AsDouble, and the tolerance absorbs rounding in the binary fractions.
    auto Same = [](const Variant& V, double X) { return std::isnan(X) ? V.IsNull() : !V.IsNull() && std::fabs(V.AsDouble() - X) < 1e-9; };
    EXPECT_TRUE(Same(P.Abs, C.Abs)) << VarToStr(P.Abs);
    EXPECT_TRUE(Same(P.Add, C.Add)) << VarToStr(P.Add);
    EXPECT_TRUE(Same(P.Pct, C.Pct)) << VarToStr(P.Pct);
    EXPECT_EQ(VarToIntDef(P.Cur, 0), C.Currency);
  }
}

// The steps build on one another with one editor: -100 % is stored first, and the refusals and the
// Escape after it are judged by whether that value is still there.
TEST_F(TPriceForm, ThePanelChecksItsEntryAndWritesOnlyWithOK) {
  TvkcPriceEdit* E = Edit(pbkPriceChange);
  E->DropDown();
  ASSERT_TRUE(E->DroppedDown());
  // Fetched once and used through the later openings as well, so the test counts on the editor
  // keeping the same panel.
  TvkcPriceExPopupBox* B = E->Box();
  // isVisibleTo asks whether the button itself is hidden inside the panel, whatever the panel's
  // own state on the screen.
  EXPECT_FALSE(B->rbAbsoluteValue->isVisibleTo(B));
  EXPECT_TRUE(B->rbAddValue->isChecked());
  // The percentage of a change may not fall below -100 %.
  B->rbPercentValue->click();
  B->ePercentValue->setText("-100,5");
  B->ePercentValue->textEdited(B->ePercentValue->text());
  B->bOK->click();
  EXPECT_TRUE(E->DroppedDown());
  EXPECT_EQ(B->Message(), "Значение не может быть меньше -100%.");
  EXPECT_FALSE(RenderWidgetToPng(B, "TourismPriceChangePopup").empty());
  // No textEdited this time: OK has to read the field's text itself. Exactly -100 is still within
  // the limit, while -100,5 was not.
  B->ePercentValue->setText("-100");
  B->bOK->click();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_DOUBLE_EQ(Parts(E->EditValue()).Pct.AsDouble(), -100);
  EXPECT_EQ(E->EditingText().find("-100"), 0u);
  // An absolute change needs a number and a currency.
  E->DropDown();
  B->rbAddValue->click();
  B->eAddValue->setText("");
  B->bOK->click();
  EXPECT_EQ(B->Message(), "Должно быть введено числовое значение");
  // With the number given, the next missing part is reported: the entry is checked for the number
  // first and for the currency after it.
  B->eAddValue->setText("250");
  B->eAddValue->textEdited(B->eAddValue->text());
  B->bOK->click();
  EXPECT_EQ(B->Message(), "Должна быть указана валюта");
  // The entry is now complete, so if nothing is written below, it is because of the Escape and not
  // because a check refused it.
  B->cbCurrency->SetEditValueAsTyped(Variant(2), true);
  // Escape gives everything up.
  QTest::keyClick(B->eAddValue, Qt::Key_Escape);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_DOUBLE_EQ(Parts(E->EditValue()).Pct.AsDouble(), -100);
  // OK now takes the change in euros.
  E->DropDown();
  B->rbAddValue->click();
  B->eAddValue->setText("250");
  B->eAddValue->textEdited(B->eAddValue->text());
  B->cbCurrency->SetEditValueAsTyped(Variant(2), true);
  B->bOK->click();
  EXPECT_FALSE(E->DroppedDown());
  const TParts P = Parts(E->EditValue());
  EXPECT_DOUBLE_EQ(P.Add.AsDouble(), 250);
  EXPECT_EQ(VarToIntDef(P.Cur, 0), 2);
  // The change replaces the stored -100 %; the two are not kept side by side in the packet.
  EXPECT_TRUE(P.Pct.IsNull());
}

// The panel applies the limits the typed text has, but shows the message in itself instead of
// throwing. A share of 120 passes as a penalty, while 100,4 is already too much for a commission.
TEST_F(TPriceForm, ThePenaltyAndCommissionPanelsCheckTheirShare) {
  const struct {
    TvkcPriceBoxKind Kind;
    const char* Percent;
    const char* Message;
    const char* Png;
  } Cases[] = {
      {pbkPenalty, "-0,4", "Процент не может быть отрицательным!", "TourismPenaltyPopup"},
      {pbkPenalty, "120", "", ""},
      {pbkCommission, "100,4", "Значение поля не должно превышать 100%", "TourismCommissionPopup"},
      {pbkCommission, "100", "", ""},
      {pbkDiscount, "100,01", "Значение поля не должно превышать 100%", "TourismDiscountPopup"},
      {pbkPriceEx, "-100,5", "Значение не может быть меньше -100%.", "TourismPriceExPopup"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Percent) + " kind " + std::to_string(C.Kind));
    Form = std::make_unique<QWidget>();
    TvkcPriceEdit* E = Edit(C.Kind);
    E->DropDown();
    TvkcPriceExPopupBox* B = E->Box();
    B->rbPercentValue->click();
    B->ePercentValue->setText(QString::fromUtf8(C.Percent));
    B->ePercentValue->textEdited(B->ePercentValue->text());
    B->bOK->click();
    EXPECT_EQ(B->Message(), C.Message);
    // The first character of the expected message tells a refusal from an acceptance: the panel
    // must stay open exactly in the cases that have a message.
    EXPECT_EQ(E->DroppedDown(), *C.Message != 0);
    if (*C.Png) {
      EXPECT_FALSE(RenderWidgetToPng(B, C.Png).empty());
    }
    // A refused panel is still open here and is closed without taking its entry before the next
    // round deletes the form under it.
    if (E->DroppedDown()) E->CloseUp(false);
  }
}

namespace {

// An owner of price editors that remembers their last choice and may offer the initial price.
struct TPriceOwner : QWidget, IvkcPriceKindProvider, IvkcPriceKindMemory, IvkcBasePriceCalcSupport {
  // The numbers are those of the panel's choices: the test pairs 2 with rbAddValue and 3 with
  // rbPercentValue, while 0 means that the owner gives none.
  int32_t Kind = 0;
  bool BasePrice = false, Has = false;
  int32_t Last = 0;
  Variant LastValue;
  int32_t GetPriceKind(QWidget*) override { return Kind; }
  Variant GetDefaultCurrency(QWidget*) override { return Variant(1); }
  bool HasLastKind(QWidget*) override { return Has; }
  int32_t GetLastKind(QWidget*) override { return Last; }
  Variant GetLastValue(QWidget*) override { return LastValue; }
  // Reads the value back from the editor during the call, so the 150 expected later also proves
  // that the editor had its new value before it told the owner. The cast requires Control to be
  // the price editor itself.
  void SetLastKind(QWidget* Control, int32_t K) override {
    Has = true;
    Last = K;
    LastValue = static_cast<TvkcPriceEdit*>(Control)->EditValue();
  }
  bool CanCalcByBasePrice() override { return BasePrice; }
};

}  // namespace

// The owner's kind, else the one it remembers, decides the choice a new value opens with; a choice
// taken with OK is remembered; "Расчет по исходной цене" is offered only where the owner allows it.
TEST_F(TPriceForm, TheOwnerRemembersTheChoiceAndMayOfferTheInitialPrice) {
  auto* Owner = new TPriceOwner;
  Owner->setParent(Form.get());
  new QVBoxLayout(Owner);
  // Made directly on the owner and not with Edit(), which would make the form its parent and leave
  // the owner out.
  auto* E = new TvkcPriceEdit(Owner);
  Owner->layout()->addWidget(E);
  Form->resize(380, 320);
  // The owner is in no layout of the form, so it does not follow the form's size and gets its own.
  Owner->resize(380, 320);
  Form->show();
  QApplication::processEvents();
  const struct {
    int32_t Kind;  // the owner's
    bool Has;
    int32_t Last;
    const char* Checked;
  } Cases[] = {{2, false, 0, "rbAddValue"}, {0, true, 3, "rbPercentValue"}, {0, false, 0, "rbAbsoluteValue"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Checked);
    Owner->Kind = C.Kind;
    Owner->Has = C.Has;
    Owner->Last = C.Last;
    // Cleared before each opening, so that the choice shown comes from the owner and not from a
    // value.
    E->SetEditValue(Variant());
    E->DropDown();
    TvkcPriceExPopupBox* B = E->Box();
    EXPECT_FALSE(B->rbCalcBasePrice->isVisibleTo(B));
    // The button is found by its objectName, so the names in the table have to match those the
    // panel sets.
    EXPECT_TRUE(B->findChild<QRadioButton*>(C.Checked)->isChecked());
    EXPECT_EQ(VarToIntDef(B->cbCurrency->EditValue(), 0), 1) << "the owner's currency";
    E->CloseUp(false);
  }
  // OK remembers the choice with the value it gave.
  Owner->Kind = 0;
  Owner->Has = false;
  E->DropDown();
  TvkcPriceExPopupBox* B = E->Box();
  B->rbAddValue->click();
  B->eAddValue->setText("150");
  B->eAddValue->textEdited(B->eAddValue->text());
  B->bOK->click();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_TRUE(Owner->Has);
  EXPECT_EQ(Owner->Last, 2);
  EXPECT_DOUBLE_EQ(Parts(Owner->LastValue).Add.AsDouble(), 150);
  // Where the initial price may be taken and the owner gives no kind, a new value opens with it.
  Owner->BasePrice = true;
  // Has and Last still hold what the OK above stored, so the panel opens with choice 2 although
  // GetPriceKind returns 0.
  E->SetEditValue(Variant());
  E->DropDown();
  EXPECT_TRUE(B->rbCalcBasePrice->isVisibleTo(B));
  EXPECT_TRUE(B->rbAddValue->isChecked()) << "the owner gives a kind (the one remembered): no initial price";
  EXPECT_FALSE(RenderWidgetToPng(B, "TourismPricePopupOfOwner").empty());
  E->CloseUp(false);
}
