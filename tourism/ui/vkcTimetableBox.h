// The timetable box: the editor of one timetable record (which days a reference record is valid
// on). Where the days come from (a period of dates, a season or an event) and which of them count
// (a given date, every/even/odd day, chosen weekdays, the working days or the days off of a
// calendar), bound to a record's fields; the choices are loaded from the record, checked, and
// written back only by ApplyChanges.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "runtime/Variant.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TDataSet;
class TDataSource;
class TField;
class TgarCustomEdit;
class TvkcDateFromTillBox;

// What a parent of the box tells it: the event set and calendar of the document, and how a
// missing one is reported.
struct IvkcTimetableProvider {
  std::function<Variant()> GetEventSetId, GetCalendarId;
  std::function<void(const std::string& What)> ReportMissing;
};

class TvkcTimetableBox : public QWidget {
  Q_OBJECT
public:
  // Timetable kinds (the record's Type).
  enum { ttGivenDate = 2, ttDays = 3, ttWeekDays = 4, ttWorkDays = 5, ttRestDays = 6 };

  explicit TvkcTimetableBox(QWidget* Parent = nullptr);
  QGroupBox* gfMain;
  // The date source choice, in a box of its own without a frame.
  QGroupBox* gbBox;
  QRadioButton *rbDateCh, *rbSeasonCh, *rbEventCh;
  TvkcDateFromTillBox* vkcDateFromTillBox1;
  // The events of the document's event set; cbEventSetEventId, every event (erEventExtLookup) where
  // the document names no event set.
  TgarCustomEdit *cbSeason, *cbEvent, *cbEventSetEventId;
  QRadioButton *rbThisDate, *rbDay, *rbWeek, *rbWorkDay, *rbRestDay;
  QGroupBox *gbDay, *gfWeek;
  QRadioButton *rbAllNumber, *rbEvenNumber, *rbUnEvenNumber;
  std::array<QCheckBox*, 7> cbWeekDays;  // cbFirst … cbSeventh
  QLabel* lHint;                          // messages in hint mode

  // Binds the box to a record of a plain source: the date fields BeginDate and EndDate, SeasonId
  // and EventId, and the type and mask fields named. Seasons and Events are the lists of the two
  // lookups (Id, Name). The callbacks answer the document's calendar and event set (null: none).
  bool BindToSource(TDataSource* Source, const std::string& TypeField, bool Hints, TDataSource* Seasons,
                    TDataSource* Events, std::function<Variant()> Calendar, std::function<Variant()> EventSet,
                    bool AllowEventChoice, bool AllowWorkRestDays, const std::string& MaskField);
  IvkcTimetableProvider* Provider = nullptr;
  // A container's own handling of a click on a choice, before the box's (false: the box's is skipped).
  std::function<bool(QRadioButton* Choice)> OnChoice;

  // Events from every event set (the all-events editor in place of the set's list), or not.
  void SetAllEventsChoice(bool On);
  bool AllEventsChoice() const { return FAllEvents; }

  void BeginChange(int Kind);
  void StartChange(int Kind) { BeginChange(Kind); }
  void EndChange();
  void SetDailyType();
  void LoadFromSource();
  // Checks the entries; with ShowMessages the refusals are shown (hints or warning boxes).
  bool GetValue(bool ShowMessages);
  // Writes the choices into the record; false when a field refused.
  bool ApplyChanges();
  TDataSet* DataSet() const;
  bool CanEdit() const;
  // The day number (1 Sunday … 7 Saturday) of the k-th weekday box, with the week starting on
  // FirstDayOfWeek (0 Sunday, 1 Monday).
  int DayOfBox(int K) const { return (FirstDayOfWeek + K) % 7 + 1; }
  void SetFirstDayOfWeek(int Day);
  // The record's weekday bit of a day number: Sunday 64, Monday 32 … Saturday 1.
  static int DayBit(int Day) { return Day == 1 ? 64 : 1 << (7 - Day); }
  std::string Hint() const;
  // What a click on a choice does (the box's own handling).
  void ChoiceClicked(QRadioButton* Choice);
  void Refuse(QWidget* At, const std::string& Text);

private:
  void SetEditState();
  TField* Field(const std::string& Name) const;
  Variant GetProviderValue(bool Calendar);
  int FirstDayOfWeek = 1;
  TDataSource* FSource = nullptr;
  std::string FTypeField = "Type", FMaskField = "Mask";
  std::function<Variant()> FCalendar, FEventSet;
  bool FHints = false, FBound = false, FChanging = false, FLoaded = false, FInternal = false;
  bool FAllowEvents = true, FAllEvents = false;
  void ShowEventEditors();
};
