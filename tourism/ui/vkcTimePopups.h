// Trip-time and minute popups: a trip time (a time of day and a difference in days, "23:40 +1",
// a one-row packet as text) and a duration in minutes (days, hours and minutes, or -1 "any"),
// each typed or edited in a small panel below the editor that writes its value only with OK.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QPointer>

#include "Variant.h"
#include "garDropDownEdit.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTimeEdit;

// The OK/Cancel bar of the tourism popups, the buttons centred with their gap kept.
class TvkcPopupBoxBase : public QFrame {
  Q_OBJECT
public:
  explicit TvkcPopupBoxBase(QWidget* Parent = nullptr);
  QPushButton *bOK, *bCancel;
  QLabel* lMessage;
  std::string Message() const;
  // OK: Accept decides; the editor closes when it agrees.
  std::function<bool()> OnAccept;
  QPointer<TgarCustomDropDownEdit> Edit;

protected:
  void AddButtonBar(class QGridLayout* Layout, int Row, int Columns);
  void Refuse(QWidget* Editor, const std::string& Text);
};

class TvkcTripTimeBox : public TvkcPopupBoxBase {
  Q_OBJECT
public:
  explicit TvkcTripTimeBox(QWidget* Parent = nullptr);
  QTimeEdit* eTime;
  QSpinBox* eDelta;
  void InitPopup(TgarCustomDropDownEdit* Edit);
  // The packet of the panel's time and days.
  Variant PanelValue() const;
  bool Modified() const { return FModified; }

private:
  bool FModified = false;
};

class TvkcMinuteBox : public TvkcPopupBoxBase {
  Q_OBJECT
public:
  explicit TvkcMinuteBox(QWidget* Parent = nullptr);
  QSpinBox *seDays, *seHour, *seMinute;
  QCheckBox* cbAny;
  void InitPopup(TgarCustomDropDownEdit* Edit);
  void Clear();
  void CheckEnable();
  // -1 for "any", else minutes + 60 hours + 1440 days.
  int32_t GetMinutes() const;
};

class TvkcTripTimeEditProperties : public TgarCustomDropDownEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TvkcTripTimeEditProperties, TvkcTripTimeEdit, "TourismTripTimeEdit|Represents a trip time editor")
public:
  explicit TvkcTripTimeEditProperties(QObject* Owner = nullptr);
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;
};

class TvkcTripTimeEdit : public TgarCustomDropDownEdit {
  Q_OBJECT
public:
  explicit TvkcTripTimeEdit(QWidget* Parent = nullptr);
  TvkcTripTimeBox* Box();
  void TakeValue(const Variant& Value) { SetEditValueAsTyped(Value, true); }

protected:
  QWidget* PopupControl() override { return Box(); }
  void PopupOpening() override;
  Variant ValueOfText(const std::string& Text) const override;

private:
  QPointer<TvkcTripTimeBox> FBox;
};

class TvkcMinuteEditProperties : public TgarCustomDropDownEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TvkcMinuteEditProperties, TvkcMinuteEdit, "TourismMinuteEdit|Represents a duration in minutes")
public:
  explicit TvkcMinuteEditProperties(QObject* Owner = nullptr);
  // "(Любой)" for -1, else the days, hours and minutes ("1 д. 01:05").
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;
};

class TvkcMinuteEdit : public TgarCustomDropDownEdit {
  Q_OBJECT
public:
  explicit TvkcMinuteEdit(QWidget* Parent = nullptr);
  TvkcMinuteBox* Box();
  void TakeValue(const Variant& Value) { SetEditValueAsTyped(Value, true); }

protected:
  QWidget* PopupControl() override { return Box(); }
  void PopupOpening() override;
  // Only the panel sets the value.
  Variant ValueOfText(const std::string& Text) const override { (void)Text; return EditValue(); }

private:
  QPointer<TvkcMinuteBox> FBox;
};

GAR_REPOSITORY_ITEM(TvkcEditRepositoryTripTimeItem, TvkcTripTimeEditProperties)
GAR_REPOSITORY_ITEM(TvkcEditRepositoryMinuteItem, TvkcMinuteEditProperties)
