// The small dialogs of the order book list's group commands: the new automatic-annulment date,
// the new responsible employee, the extended statuses to assign or remove, and the comment to add.
// Each is made for one showing.
#pragma once

#include <QLabel>

#include <functional>
#include <string>
#include <vector>

#include "tourism/dialogs/vkcAppDlg.h"
#include "tourism/dialogs/vkcAppSizeableDlg.h"
#include "runtime/Variant.h"

class QCheckBox;
class TDataSet;
class TgarDateEdit;
class TgarImageComboBox;
class TgarLookupComboBox;
class TgarTextEdit;
class TvkcRowsGrid;

inline constexpr const char* SvkoAutoAvoidAfterBegin = "Заданная дата автоматической аннуляции больше, либо равна дате начала поездки";
inline constexpr const char* SvkoAutoAvoidBeforeReference = "Дата автоматической аннуляции не может быть раньше %s";
inline constexpr const char* SvkoRequiredValue = "Поле не может быть пустым";

// The rule of the automatic-annulment date edit: the no-date value and Null pass; a date before
// the reference date is refused with a message naming the reference date, one on or after the
// latest begin date (when there is one) with the trip's start. Empty: accepted.
std::string AutoAvoidDateError(const Variant& Value, TDateTime Reference, const Variant& LatestBegin);

class TvkoGroupChangeAutoAvoidDateDialog : public TvkcApplicationDialog {
  Q_OBJECT
public:
  explicit TvkoGroupChangeAutoAvoidDateDialog(QWidget* Owner = nullptr);
  QLabel* lAutoAvoidDate;
  TgarDateEdit* eAutoAvoidDate;
  // Prepares the edit from the selection's latest automatic-annulment date (UTC; Null none) and
  // latest begin date, at the local time Now.
  void Prepare(const Variant& LatestAutoAvoidDate, const Variant& LatestBeginDate, TDateTime NowLocal);
  TDateTime ReferenceDate() const { return FReference; }
  TDateTime EarliestDate() const { return FEarliest; }
  // The chosen date as UTC (Null when emptied).
  Variant ResultUTC() const;

private:
  TDateTime FReference, FEarliest;
  Variant FLatestBegin;
};
// True on OK; Date is then Null or the chosen UTC date-time.
bool ExecuteAutoAvoidDateDialog(const Variant& LatestAutoAvoidDate, const Variant& LatestBeginDate, Variant& Date);

class TvkcGroupChangeResponsibleDialog : public TvkcApplicationDialog {
  Q_OBJECT
public:
  explicit TvkcGroupChangeResponsibleDialog(QWidget* Owner = nullptr);
  QLabel* lResponsible;
  TgarLookupComboBox* eResponsibleid;
  Variant ResponsibleId;
  // Whether an employee is offered in the drop-down.
  bool EmployeeOffered(const Variant& EmployeeId) const;
  // The current employee and whether others may be chosen (the program's by default).
  Variant CurrentEmployeeId;
  bool MayChooseOthers = false;
  // Refused while no employee is chosen ("Поле не может быть пустым").
  void bOKClick();
};
bool ExecuteGroupChangeResponsibleDialog(Variant& EmployeeId);

// One extended status of the selection dialog: its id and whether it is to be assigned.
struct TvkoExtStatusChoice {
  int32_t Id = 0;
  bool Assign = false;
};

class TvkoOrderBookExtStatusDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkoOrderBookExtStatusDialog(QWidget* Owner = nullptr);
  QLabel *iIcon, *lCaption;
  TvkcRowsGrid* SelectGridView;
  // Fills the rows from the statuses' lookup (Id, ShortName, Name_multilanguage, Inactive); every
  // selection starts Null (untouched).
  void LoadStatuses(TDataSet& Statuses);
  // Sets a row's selection as the user's click does; the status 2 needs its privilege (the
  // access error leaves the row as it was).
  void SetSelected(int Row, bool Checked);
  // The touched rows: +Id checked, -Id unchecked, in grid order.
  std::vector<int32_t> SignedIds() const;
  std::function<bool(const std::string& Right)> RightHook;
  bool Refreshed() const { return FRefreshed; }

private:
  bool FRefreshed = false;
};
// The chosen statuses (True on OK): positive ids to assign, negative to remove.
bool ExecuteOrderBookExtStatusDialog(std::vector<int32_t>& SignedIds);

class TvkoGroupAddCommentDialog : public TvkcApplicationDialog {
  Q_OBJECT
public:
  explicit TvkoGroupAddCommentDialog(QWidget* Owner = nullptr);
  QLabel *lSeverity, *lComment;
  TgarImageComboBox* eSeverity;
  QCheckBox* eIsInner;
  TgarTextEdit* eComment;
  Variant Severity, IsInner, Comment;
  // Refused while a value is missing: the first empty control is focused.
  void bOKClick();
};
bool ExecuteGroupAddCommentDialog(Variant& Severity, Variant& IsInner, Variant& Comment);
