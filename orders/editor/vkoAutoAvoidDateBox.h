// The automatic annulment date of an order book, or of a transfer or service order: the date the
// prepayment and annulment rule gives (AutoAvoidDate, UTC), which a user with the right may replace
// by a manual date after it and before the start (OverrideAvoidDate), or empty to cancel the
// automatic annulment (CancelAvoid). Dates are kept in UTC and shown in local time.
//
//   Box->BindDataFrame(&BookFrame, "vko_OrderBook");
//   Box->ToggleClick();          // to the manual date (the rule's next day proposed) and back
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "runtime/Variant.h"

class QLabel;
class QToolButton;
class TgarDateEdit;
class TpulCustomDataFrame;

inline constexpr const char* vkoAutoAvoidBookOutOfRangeText =
    "Обратите внимение, что дата, введенная вручную, не может быть меньше, либо равной дате, определенной по правилу "
    "предоплаты и аннуляции, а также большей, либо равной дате начала поездки.";
inline constexpr const char* vkoAutoAvoidOrderOutOfRangeText =
    "Обратите внимение, что дата, введенная вручную, не может быть меньше, либо равной дате, определенной по правилу "
    "предоплаты и аннуляции, а также большей, либо равной дате начала заказа.";

class TvkoAutoAvoidDateBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkoAutoAvoidDateBox(QWidget* Parent = nullptr);

  QLabel* lAutoAvoid;
  TgarDateEdit* deAutoAvoidDate;
  // The toggle between the rule's date (up) and the manual date (down).
  QToolButton* bOverride;

  // Binds the row of the frame: "vko_OrderBook", "vko_TransferOrder" or "vko_ServiceOrder" (any
  // other kind shows the date and edits nothing).
  void BindDataFrame(TpulCustomDataFrame* Frame, const std::string& KindName);
  // 0 shows the rule's date, 1 the manual date.
  int Mode() const { return FMode; }
  void SetMode(int Mode);
  void UpdateAvoidDateButtons(int Mode);
  // The editor's value (local time; Null when empty).
  Variant GetAvoidDateValue() const;
  // The editor's value into the row (manual mode only): an empty editor cancels the annulment.
  void StoreAvoidDate();
  bool CanEditAvoidDate() const;
  // The toggle was pressed.
  void ToggleClick();
  std::string GetHintText() const;
  // The earliest start of the bound row's services, UTC (Null when none).
  Variant GetStartLimit() const;
  bool IsAvoidDateOutOfRange(TDateTime UtcDate) const;
  // The check of a date typed in local time: False with the error text when it is out of range
  // (the editor then shows the rule's day).
  bool ValidateEnteredDate(const Variant& LocalDate, std::string& ErrorText);
  const Variant& RuleDate() const { return FRuleDate; }

  // After the user switched the mode.
  std::function<void(QObject* Sender)> OnModeChanged;
  // The right of a kind's security object (the session's privilege by default; tests give theirs).
  static std::function<bool(const std::string& SecurityObject)>& RightHook();
  // Local time of a UTC moment and back (the computer's zone by default; tests give a fixed one).
  static std::function<TDateTime(TDateTime)>& UtcToLocalHook();
  static std::function<TDateTime(TDateTime)>& LocalToUtcHook();

private:
  void ShowValue();
  bool PutRowInEdit();
  TpulCustomDataFrame* FFrame = nullptr;
  std::string FKind;
  Variant FRuleDate = Variant::Null();
  bool FCancelAvoid = false;
  int FMode = 0;
  bool FBusy = false;
  bool FBound = false;
  bool FShowing = false;
};
