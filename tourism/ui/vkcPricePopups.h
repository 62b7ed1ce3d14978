// Price popups: a price, a price change, a penalty, a commission or a discount typed as text
// ("12,5 руб.", "+10 EUR", "-5 %") or edited in a small panel below the editor (absolute value,
// absolute change or percentage, and the currency). The value is a money value packet as text.
#pragma once

#include <functional>
#include <string>

#include <QFrame>
#include <QPointer>

#include "runtime/Variant.h"
#include "controls/grid/garDropDownEdit.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TpulCustomClientDataSet;

// The members of the family: which choices a box offers and how it checks a percentage.
enum TvkcPriceBoxKind : uint8_t { pbkPriceEx, pbkPrice, pbkPriceChange, pbkPenalty, pbkCommission, pbkDiscount };

class TvkcPriceEdit;

// What the owner of price editors (a widget among an editor's parents) answers about them: the
// kind a new value takes (0: the popup decides) and the currency a value typed without one takes
// (Null: none).
class IvkcPriceKindProvider {
public:
  virtual ~IvkcPriceKindProvider() = default;
  virtual int32_t GetPriceKind(QWidget* Control) = 0;
  virtual Variant GetDefaultCurrency(QWidget* Control) = 0;
};
// The first widget among Control's parents that answers (nullptr: none).
IvkcPriceKindProvider* FindPriceKindProvider(QWidget* Control);

// What the owner remembers of the choice last made in a price popup of a control: the kind (0 the
// initial price, 1 to 3) and the control's value with it. The popup hands it every choice taken
// with OK and asks for it when the provider leaves the kind of a new value open.
class IvkcPriceKindMemory {
public:
  virtual ~IvkcPriceKindMemory() = default;
  virtual bool HasLastKind(QWidget* Control) = 0;
  virtual int32_t GetLastKind(QWidget* Control) = 0;
  virtual Variant GetLastValue(QWidget* Control) = 0;
  virtual void SetLastKind(QWidget* Control, int32_t Kind) = 0;
};
IvkcPriceKindMemory* FindPriceKindMemory(QWidget* Control);

// Whether the owner's price may be calculated from the initial price: the popup then offers
// "Расчет по исходной цене".
class IvkcBasePriceCalcSupport {
public:
  virtual ~IvkcBasePriceCalcSupport() = default;
  virtual bool CanCalcByBasePrice() = 0;
};
IvkcBasePriceCalcSupport* FindBasePriceCalcSupport(QWidget* Control);

class TvkcPriceExPopupBox : public QFrame {
  Q_OBJECT
public:
  explicit TvkcPriceExPopupBox(TvkcPriceBoxKind Kind, QWidget* Parent = nullptr);
  TvkcPriceBoxKind Kind() const { return FKind; }
  // A share (penalty, commission, discount: never negative) rather than a change of a price.
  bool GetMode() const { return FKind == pbkPenalty || FKind == pbkCommission || FKind == pbkDiscount; }

  QLabel* gfPrice;
  QRadioButton *rbAbsoluteValue, *rbAddValue, *rbPercentValue, *rbCalcBasePrice;
  QLineEdit *eAbsoluteValue, *eAddValue, *ePercentValue;
  QLabel* lCurrency;
  TgarCustomEdit* cbCurrency;
  QPushButton *bOK, *bCancel;
  // The last message of a refused entry (shown below the editor concerned).
  QLabel* lMessage;

  // Typed text into a packet for an editor whose current value is CurrentValue; Failed and
  // Message tell a refusal (the value is built all the same).
  virtual void ParseText(const Variant& CurrentValue, const std::string& Text, Variant& Value, bool& Failed,
                         std::string& Message);
  void InitPopup(TvkcPriceEdit* Edit);
  // Checks the chosen entry; shows the first refusal and answers false.
  virtual bool ComposeValue();
  // Whether the popup may close; with OK the value goes to the editor.
  bool AcceptPopup(TvkcPriceEdit* Edit, bool OK);
  // The value the panel holds (built from the chosen entry).
  Variant PanelValue() const;
  // The kind a new value of the editor takes (0: the initial price) and its currency: the owner's,
  // else the one remembered, else the member's first choice.
  int32_t GetDefaultKind(QWidget* Edit, Variant& CurrencyId);
  // The kind of the choice checked (0: the initial price or none).
  int32_t ChosenKind() const;
  std::string Message() const;

private:
  void Choose(QRadioButton* Choice);
  void Refuse(QWidget* Editor, const std::string& Text);
  TpulCustomClientDataSet* Currencies() const;
  TvkcPriceBoxKind FKind;
  QPointer<TvkcPriceEdit> FEdit;
  bool FModified = false;
  bool FWasEmpty = false;
};

// The members of the family, each with the choices and checks of its kind: an amount alone, a change
// (amount or percentage), a penalty, a commission and a discount (shares, never negative; the
// commission's and the discount's no more than 100 %).
class TvkcPricePopupBox : public TvkcPriceExPopupBox {
  Q_OBJECT
public:
  explicit TvkcPricePopupBox(QWidget* Parent = nullptr) : TvkcPriceExPopupBox(pbkPrice, Parent) {}
};
class TvkcPriceChangePopupBox : public TvkcPriceExPopupBox {
  Q_OBJECT
public:
  explicit TvkcPriceChangePopupBox(QWidget* Parent = nullptr) : TvkcPriceExPopupBox(pbkPriceChange, Parent) {}
};
class TvkcPricePenaltyPopupBox : public TvkcPriceExPopupBox {
  Q_OBJECT
public:
  explicit TvkcPricePenaltyPopupBox(QWidget* Parent = nullptr) : TvkcPriceExPopupBox(pbkPenalty, Parent) {}
};
class TvkcPriceCommissionPopupBox : public TvkcPriceExPopupBox {
  Q_OBJECT
public:
  explicit TvkcPriceCommissionPopupBox(QWidget* Parent = nullptr) : TvkcPriceExPopupBox(pbkCommission, Parent) {}

protected:
  TvkcPriceCommissionPopupBox(TvkcPriceBoxKind Kind, QWidget* Parent) : TvkcPriceExPopupBox(Kind, Parent) {}
};
class TvkcPriceDiscountPopupBox : public TvkcPriceCommissionPopupBox {
  Q_OBJECT
public:
  explicit TvkcPriceDiscountPopupBox(QWidget* Parent = nullptr) : TvkcPriceCommissionPopupBox(pbkDiscount, Parent) {}
};
// The member of the family of that kind.
TvkcPriceExPopupBox* CreatePricePopupBox(TvkcPriceBoxKind Kind, QWidget* Parent);

class TvkcPriceEditProperties : public TgarCustomDropDownEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TvkcPriceEditProperties, TvkcPriceEdit, "TourismPriceEdit|Represents a tourism price editor")
public:
  explicit TvkcPriceEditProperties(QObject* Owner = nullptr);
  void Assign(const TgarEditProperties& Source) override;
  TvkcPriceBoxKind Kind() const { return FKind; }
  void SetKind(TvkcPriceBoxKind V) { FKind = V; }
  // Nothing for an empty value; the money text of the packet (a penalty's, commission's or
  // discount's percentage without a plus sign).
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;
  // The editor's popup closed (its choice, if any, already handed to the editor).
  std::function<void(QObject* Sender)> OnDonePopup;

private:
  TvkcPriceBoxKind FKind = pbkPriceEx;
};

class TvkcPriceEdit : public TgarCustomDropDownEdit {
  Q_OBJECT
public:
  explicit TvkcPriceEdit(QWidget* Parent = nullptr);
  TvkcPriceEditProperties* GetProperties() const { return static_cast<TvkcPriceEditProperties*>(Properties()); }
  TvkcPriceExPopupBox* Box();
  // The panel's value taken as if typed.
  void TakeValue(const Variant& Value);

protected:
  QWidget* PopupControl() override;
  void PopupOpening() override;
  void PopupClosing(bool Accept) override;
  Variant ValueOfText(const std::string& Text) const override;

private:
  QPointer<TvkcPriceExPopupBox> FBox;
};

GAR_REPOSITORY_ITEM(TvkcEditRepositoryPriceItem, TvkcPriceEditProperties)
