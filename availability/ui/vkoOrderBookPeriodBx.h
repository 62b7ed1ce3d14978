// The trip's start-date range and duration ("На начало поездки": a range of start dates, at most 50
// days long, and the trip's shortest and longest duration), and the two helpers with which a
// parameter page switches between a fixed trip period and this range: the control shifter (moves
// the controls below by the boxes' height difference) and the period control manager (the two radio
// buttons "Период поездки" / "Дата начала поездки").
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "runtime/Variant.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class TgarCustomEdit;

inline constexpr char DurationOrderText[] = "Значение поля \"От:\" не может быть больше, чем значение поля \"До:\"";
inline constexpr char DurationSpreadText[] = "Разница в продолжительности поездки От и До не должна превышать 50 суток";

class TvkoOrderBookPeriodBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkoOrderBookPeriodBox(QWidget* Parent = nullptr);
  ~TvkoOrderBookPeriodBox() override;

  QGroupBox* gbPeriod;
  TgarCustomEdit *deBeginDate, *deEndDate, *seMinDuration, *seMaxDuration;
  std::function<void(QObject* Sender)> OnChanged;

  // Both dates cleared, durations 10 and 14.
  void Reset();
  // "Значение поля "От:" ..." when the longest is shorter than the shortest, "Разница ..." when they
  // lie more than 50 days apart (database errors, the shortest focused).
  void CheckDurations();
  // An end before the begin becomes the begin, an end more than 50 days after it begin + 50; then
  // OnChanged.
  void Normalize();
  Variant BeginDate() const;
  Variant EndDate() const;
  Variant MinDuration() const;
  Variant MaxDuration() const;
  // "10 суток" (a day is "1 сутки"); empty for an empty value.
  static std::string DurationText(const Variant& Days);

private:
  void BeginDateChanged();
  void EndDateChanged();
  void DateChanged(TgarCustomEdit* Changed, TgarCustomEdit* Other);
  void FocusLeft(QWidget* Old, QWidget* Now);
  bool FChanging = false;
};

// Moves some controls and resizes others by the same amount (the page below a box that grew).
class TvkoControlShifter {
public:
  // Resize: the control grows by the shift; else it moves. Nil is ignored.
  void Register(QWidget* Control, bool Resize);
  void Shift(int Dx, int Dy);

private:
  std::vector<QWidget*> FMoved, FResized;
};

// The choice between the trip period (the date box) and the start-date range (the period box): the
// period box lies over the date box while "Дата начала поездки" is checked, and the controls below
// move by the boxes' height difference.
class TvkoPeriodControlManager : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  std::function<void(QObject* Sender)> OnChange;
  void Init(QRadioButton* BeginDateButton, QRadioButton* PeriodButton, TvkoControlShifter* Shifter, QWidget* DateBox,
            TvkoOrderBookPeriodBox* PeriodBox);
  bool BeginDateMode() const;
  // What a click on either button does.
  void ButtonClick();

private:
  QRadioButton *FBeginDateButton = nullptr, *FPeriodButton = nullptr;
  TvkoControlShifter* FShifter = nullptr;
  QWidget* FDateBox = nullptr;
  TvkoOrderBookPeriodBox* FPeriodBox = nullptr;
};
