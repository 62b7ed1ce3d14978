// Date period boxes: a pair of data-bound date editors (begin and end) kept in order — a begin
// after the end clears the end, the order is checked when asked (CheckOrder) — and the special
// offers' box that begins either on a given date or only after the price lists are calculated.
#pragma once

#include <QWidget>

#include "runtime/Variant.h"

class QLabel;
class QRadioButton;
class TDataSource;
class TField;
class TgarCustomEdit;

class TvkcDateFromTillBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkcDateFromTillBox(QWidget* Parent = nullptr);
  QLabel *lDateFrom, *lDateTill;
  TgarCustomEdit *deDateFrom, *deDateTill;
  // Binds the two editors to the fields of the source.
  void Bind(TDataSource* Source, const std::string& FromField, const std::string& TillField);
  TField* FromField() const;
  TField* TillField() const;
  // "Начальная дата больше конечной" (EDatabaseError) when the begin is after the end.
  void CheckOrder();
  // "Значение должно быть в диапазоне от %s до %s" for a date outside the allowed range.
  static void CheckDateInRange(TField* Field);

protected:
  // A date on or before 30.12.1899 is refused (the empty date passes); a begin after the end is
  // taken and clears the end.
  void ValidateDate(TgarCustomEdit* Editor, const Variant& Value, std::string& ErrorText, bool& Error);
  void BeginChanged();
};

class TvkcPriceListSPODateFromTillBox : public TvkcDateFromTillBox {
  Q_OBJECT
public:
  explicit TvkcPriceListSPODateFromTillBox(QWidget* Parent = nullptr);
  QRadioButton *rbActiveFromBeginDate, *rbActiveAfterPriceListCalc;
  // "Действует с": a missing begin becomes now; the begin editor may be changed.
  void SelectActiveFromBeginDate();
  // After the price lists are calculated: the begin is cleared (stored as Null) and locked.
  void SelectActiveAfterCalc();
  void SetModeEnabled(bool Enabled);

private:
  bool FReentered = false;
};
