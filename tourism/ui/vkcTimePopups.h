// Trip-time and minute popups: a trip time (a time of day and a difference in days, "23:40 +1",
// a one-row packet as text) and a duration in minutes (days, hours and minutes, or -1 "any"),
// each typed or edited in a small panel below the editor that writes its value only with OK.
#pragma once

#include <QCheckBox>
#include <QPointer>

#include "runtime/Variant.h"
#include "controls/grid/garDropDownEdit.h"
#include "tourism/ui/vkcPopupBox.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTimeEdit;

class TvkcTripTimePopupBox : public TvkcApplicationSizeablePopupBox {
  Q_OBJECT
public:
  explicit TvkcTripTimePopupBox(QWidget* Parent = nullptr);
  QTimeEdit* eTime;
  QSpinBox* eDelta;
  void InitPopup(TgarCustomDropDownEdit* Edit) override;
  bool Accept(TvkcBoxEdit* Edit) override;
  // The packet of the panel's time and days.
  Variant PanelValue() const;
  bool Modified() const { return FModified; }

private:
  bool FModified = false;
};

class TvkcMinutePopupBox : public TvkcApplicationSizeablePopupBox {
  Q_OBJECT
public:
  explicit TvkcMinutePopupBox(QWidget* Parent = nullptr);
  QSpinBox *seDays, *seHour, *seMinute;
  QCheckBox* cbAny;
  void InitPopup(TgarCustomDropDownEdit* Edit) override;
  bool Accept(TvkcBoxEdit* Edit) override;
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

class TvkcTripTimeEdit : public TvkcBoxEdit {
  Q_OBJECT
public:
  explicit TvkcTripTimeEdit(QWidget* Parent = nullptr);
  TvkcTripTimePopupBox* Box() { return static_cast<TvkcTripTimePopupBox*>(PopupBox()); }

protected:
  TvkcApplicationSizeablePopupBox* CreateBox() override { return new TvkcTripTimePopupBox(this); }
  Variant ValueOfText(const std::string& Text) const override;
};

class TvkcMinuteEditProperties : public TgarCustomDropDownEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TvkcMinuteEditProperties, TvkcMinuteEdit, "TourismMinuteEdit|Represents a duration in minutes")
public:
  explicit TvkcMinuteEditProperties(QObject* Owner = nullptr);
  // "(Любой)" for -1, else the days, hours and minutes ("1 д. 01:05").
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;
};

class TvkcMinuteEdit : public TvkcBoxEdit {
  Q_OBJECT
public:
  explicit TvkcMinuteEdit(QWidget* Parent = nullptr);
  TvkcMinutePopupBox* Box() { return static_cast<TvkcMinutePopupBox*>(PopupBox()); }

protected:
  TvkcApplicationSizeablePopupBox* CreateBox() override { return new TvkcMinutePopupBox(this); }
  // Only the panel sets the value.
  Variant ValueOfText(const std::string& Text) const override { (void)Text; return EditValue(); }
};

GAR_REPOSITORY_ITEM(TvkcEditRepositoryTripTimeItem, TvkcTripTimeEditProperties)
GAR_REPOSITORY_ITEM(TvkcEditRepositoryMinuteItem, TvkcMinuteEditProperties)
