// The visit popup: the rule of a hotel stay (the period in which it begins, the period in which
// its last night begins, a least duration in nights), typed as its text ("заезд 01.06.2020 -
// 10.06.2020; от 7 суток") or edited in a panel: "Любой заезд" or "Параметры заезда" with the two
// periods and the duration, checked before OK writes it.
#pragma once

#include "tourism/ui/vkcDateFromTillBox.h"
#include "tourism/ui/vkcPopupBox.h"

#include <memory>

class QLineEdit;
class QRadioButton;
class QSpinBox;
class TDataSource;
class TpulClientDataSet;

class TvkcVisitPopupBox : public TvkcApplicationSizeablePopupBox, public IvkcDateFromTillValidator {
  Q_OBJECT
public:
  explicit TvkcVisitPopupBox(QWidget* Parent = nullptr);
  ~TvkcVisitPopupBox() override;
  QRadioButton *rbAnyVisit, *rbVisitParams;
  // The period in which the stay begins and the one in which its last night begins.
  TvkcDateFromTillBox *ArrivalDateFromTillBox, *DepartureDateFromTillBox;
  QLineEdit* seVisitDuration;
  // The visit being edited, one record in insert or edit state while the popup is open; the date
  // editors are bound to it.
  TpulClientDataSet* dsVisit() const { return FVisit.get(); }
  void InitPopup(TgarCustomDropDownEdit* Edit) override;
  bool Accept(TvkcBoxEdit* Edit) override;
  // The entries checked; the first refusal is shown below its editor.
  bool ValidateVisit();
  Variant PanelValue() const;
  bool Modified() const { return FModified; }
  // A date typed into either box is refused when it reverses its own period ("Начальная дата больше
  // конечной") or puts the departure period before the arrival period.
  void ValidateVisitDate(TgarCustomEdit* Editor, bool& Valid, Variant& Date, std::string& ErrorText,
                         const Variant& NewDate);
  void ValidateDate(TgarCustomEdit* Editor, bool& Valid, Variant& Date, std::string& ErrorText,
                    const Variant& NewDate) override {
    ValidateVisitDate(Editor, Valid, Date, ErrorText, NewDate);
  }

private:
  void SelectVisitChoice(bool Params);
  bool ValidateVisitPeriodBox(TvkcDateFromTillBox* Box);
  // The typed texts of the four dates become their values; a refusal is shown below its editor.
  bool PostDates();
  bool FModified = false;
  bool FLoading = false;
  std::unique_ptr<TpulClientDataSet> FVisit;
  std::unique_ptr<TDataSource> FVisitSource;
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
