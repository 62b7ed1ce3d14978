// The trip period of a list's parameter page: either the trip's begin date ("Дата начала поездки")
// or a period that the trip dates fall into ("Даты поездки попадают в выбранный период"); the
// choice is kept in the record's option field (1 or 2), the end date is only open for the period.
//
//   TvkoDatePeriodBox Box(Page);
//   Box.Bind(ParamsSource, "BeginDate", "EndDate");   // option field "DatesOption"
//   Box.CheckDateFromRequired();                       // before the list runs its query
#pragma once

#include <QWidget>

#include <string>

class QGroupBox;
class TDataSet;
class TDataSource;
class TgarRadioGroup;
class TvkcDateFromTillBox;

class TvkoDatePeriodBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkoDatePeriodBox(QWidget* Parent = nullptr);
  ~TvkoDatePeriodBox() override;
  QGroupBox *gfDate, *gfDateGroup;
  TgarRadioGroup* rgDates;
  TvkcDateFromTillBox* vkcDateFromTillBox;
  // The option field ("DatesOption" at creation; empty: no option is kept).
  std::string DatesOptionField = "DatesOption";
  bool DatesOptionEnabled() const { return FDatesOptionEnabled; }

  void Bind(TDataSource* Source, const std::string& FromField = "BeginDate", const std::string& TillField = "EndDate");
  void SetDatesOption(bool Enabled);
  void ApplyDatesOption(bool Enabled);
  // The begin date is required unless a period with an end date is chosen ("Поле не может быть
  // пустым", the focus on the begin date).
  void CheckDateFromRequired();
  void SetReadOnly(bool ReadOnly);
  void SetBoxReadOnly(bool ReadOnly);

  // The radio group may change only while the record can be edited (it is put into edit).
  bool rgDatesEditing();
  void rgDatesPropertiesEditValueChanged();

protected:
  void resizeEvent(class QResizeEvent* Event) override;

private:
  TDataSet* DataSet() const;
  void Arrange();
  bool FDatesOptionEnabled = true;
  bool FChanging = false;
};
