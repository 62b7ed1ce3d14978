// The visit popup: the rule of a hotel stay (the period in which it begins, the period in which
// its last night begins, a least duration in nights), typed as its text ("заезд 01.06.2020 -
// 10.06.2020; от 7 суток") or edited in a panel: "Любой заезд" or "Параметры заезда" with the two
// periods and the duration, checked before OK writes it.
#pragma once

#include "tourism/ui/vkcPopupBox.h"

class QLineEdit;
class QRadioButton;
class QSpinBox;

class TvkcVisitPopupBox : public TvkcApplicationSizeablePopupBox {
  Q_OBJECT
public:
  explicit TvkcVisitPopupBox(QWidget* Parent = nullptr);
  QRadioButton *rbAnyVisit, *rbVisitParams;
  QLineEdit *deArrivalFrom, *deArrivalTill, *deDepartureFrom, *deDepartureTill;
  QLineEdit* seVisitDuration;
  void InitPopup(TgarCustomDropDownEdit* Edit) override;
  bool Accept(TvkcBoxEdit* Edit) override;
  // The entries checked; the first refusal is shown below its editor.
  bool ValidateVisit();
  Variant PanelValue() const;
  bool Modified() const { return FModified; }

private:
  void SelectVisitChoice(bool Params);
  bool ValidatePeriod(QLineEdit* Begin, QLineEdit* End);
  bool FModified = false;
};

class TvkcVisitEditProperties : public TgarCustomDropDownEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TvkcVisitEditProperties, TvkcVisitEdit, "TourismVisitEdit|Represents a visit editor")
public:
  explicit TvkcVisitEditProperties(QObject* Owner = nullptr);
  // "(Любой)" for an empty value, else the visit text.
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;
};

class TvkcVisitEdit : public TvkcBoxEdit {
  Q_OBJECT
public:
  explicit TvkcVisitEdit(QWidget* Parent = nullptr);
  TvkcVisitPopupBox* Box() { return static_cast<TvkcVisitPopupBox*>(PopupBox()); }

protected:
  TvkcApplicationSizeablePopupBox* CreateBox() override { return new TvkcVisitPopupBox(this); }
  Variant ValueOfText(const std::string& Text) const override;
};

GAR_REPOSITORY_ITEM(TvkcEditRepositoryVisitItem, TvkcVisitEditProperties)
