// Date period boxes: a pair of data-bound date editors (begin and end) kept in order — a begin
// after the end clears the end, the order is checked when asked (CheckOrder) — and the special
// offers' box that begins either on a given date or only after the price lists are calculated.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "runtime/Variant.h"

class QLabel;
class QRadioButton;
class TDataSource;
class TField;
class TgarCustomEdit;

class TvkcDateFromTillBox;

// Offered by a parent of the box: whether the box checks the order of its dates when its data frame
// validates (a contract: only while it is not closed). Without such a parent it always does.
class IvkcDateFromTillCheckControl {
public:
  virtual ~IvkcDateFromTillCheckControl() = default;
  virtual bool ShouldCheckDates() = 0;
};

// Offered by a parent of the box: a further check of a date being taken by either editor; it may
// set Valid either way and give the refusal's text.
class IvkcDateFromTillValidator {
public:
  virtual ~IvkcDateFromTillValidator() = default;
  virtual void ValidateDate(TgarCustomEdit* Editor, bool& Valid, Variant& Date, std::string& ErrorText,
                            const Variant& NewDate) = 0;
};

class TvkcDateFromTillBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkcDateFromTillBox(QWidget* Parent = nullptr);
  QLabel *lDateFrom, *lDateTill;
  TgarCustomEdit *deDateFrom, *deDateTill;
  // Binds the two editors to the fields of the source. When the source's records are a data
  // frame's, the frame's validation checks the order too (FrameNotify).
  void Bind(TDataSource* Source, const std::string& FromField, const std::string& TillField);
  TField* FromField() const;
  TField* TillField() const;
  // "Начальная дата больше конечной" (EDatabaseError) when the begin is after the end; then OnCheck.
  void CheckOrder();
  // Called at the end of every order check that passed.
  std::function<void(TvkcDateFromTillBox* Sender)> OnCheck;
  // Leaving the box does not check the order (a popup that checks on its OK).
  bool NoExitCheck = false;
  // The data frame validates: the order is checked unless a parent says no (NeedCheck).
  void FrameNotify();
  bool NeedCheck();
  // The focus leaves the box while its record is edited: the order is checked (unless NoExitCheck);
  // a reversed period is refused and the focus goes back to the begin date.
  void pulFrameExit();
  // "Значение должно быть в диапазоне от %s до %s" for a date outside the allowed range.
  static void CheckDateInRange(TField* Field);

protected:
  bool FExiting = false;
  // A date on or before 30.12.1899 is refused (the empty date passes); a begin after the end is
  // taken and clears the end.
  void ValidateDate(TgarCustomEdit* Editor, const Variant& Value, std::string& ErrorText, bool& Error);
  void BeginChanged();
};

// A period of moments: both dates with their time of day, and the time zone they are given in
// ("Часовой пояс"; no zone shows "(GMT)", the universal zone by its name).
class TvkcDateFromTillTimeZoneBox : public TvkcDateFromTillBox {
  Q_OBJECT
public:
  explicit TvkcDateFromTillTimeZoneBox(QWidget* Parent = nullptr);
  QLabel* lTimeZone;
  TgarCustomEdit* cbTimeZone;
  // Binds the zone's editor to a field of the source (the zone's GUID).
  void BindTimeZone(TDataSource* Source, const std::string& Field);
  // The name the program gives the universal time zone.
  static std::string& UniversalTimeZoneName();
};

class TvkcPriceListSPODateFromTillBox : public TvkcDateFromTillTimeZoneBox {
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
