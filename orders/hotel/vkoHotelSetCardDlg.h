// "Набор услуг": a read-only card of the hotel set an accommodation order names, as the set holds
// it for the order's stay: its code and name, the hotel, the check-in and check-out hours, how a
// tourist's age is taken and which tourists it accepts without a place, and its packets. The order
// box opens it from the set editor's ellipsis button.
//
//   auto* Card = TpulForm::Create<TvkoHotelSetCardDialog>(this);
//   Card->Fill(Loader, Texts);        // Loader holds the set loaded for the stay
//   Card->ShowModal();
#pragma once

#include <string>

#include "clientdata/pulDBClient.h"
#include "tourism/dialogs/vkcAppSizeableDlg.h"

class QLabel;
class TDataSource;
class TgarGridColumn;
class TgarGridDBTableView;
class TvkcHotelSetLoad;

// What the card names that the set's load does not hold.
struct TvkoHotelSetCardTexts {
  std::string Code, Name, Hotel;  // the set's short name, its name in the user's language, the hotel's name
};

class TvkoHotelSetCardDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkoHotelSetCardDialog(QWidget* Owner = nullptr);
  ~TvkoHotelSetCardDialog() override;
  // The set as Loader holds it, for the stay it was loaded for; the set's names as its list gives them.
  void Fill(TvkcHotelSetLoad& Loader, const TvkoHotelSetCardTexts& Texts);

  QLabel *lCodeValue, *lNameValue, *lHotelValue, *lCheckInValue, *lCheckOutValue, *lAgeMethodValue, *lNoSeatValue;
  TpulClientDataSet dsPackets;
  TgarGridDBTableView* gvPackets = nullptr;
  TgarGridColumn *gvPacketsShortName = nullptr, *gvPacketsName = nullptr;

private:
  TDataSource* FSource;
};

// The check-out hour as the card shows it: "12:00", "12:00 (на следующий день)" when the guest
// leaves the day after the stay's last night ends.
std::string HotelSetCheckOutText(double CheckOutTime);
// "На начало поездки", "До конца поездки", "В год поездки" (empty for none).
std::string TouristAgeMethodText(const Variant& Method);
// The tourists accepted without a place: "от 0 до 2 лет", or "не принимаются" when the set takes none.
std::string NoSeatAgeText(const Variant& InitialAge, const Variant& NoSeatAge);
