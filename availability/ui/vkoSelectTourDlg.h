// Two small dialogs of the hotel search: the tour choice for a precise price ("Выбор тура ") and the
// promo actions that apply to a room category of a hotel for the stay looked at.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class IvkcTourPointLoadBoxTools;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TvkoSelectTourDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoSelectTourDialog(QWidget* Parent = nullptr);
  QLabel* lTour;
  QComboBox* epTourId;
  QPushButton* bOK;
  QPushButton* bCancel;
  // The tours the load box holds a point of, of product type 1 or 2; a single one is taken at once.
  void LoadTours(IvkcTourPointLoadBoxTools& Tools);
  Variant TourId() const;
  void accept() override;  // refused while no tour is chosen
};

// Asks for a tour for the hotel and the customer's organisation; false (TourId Null) when cancelled.
bool SelectTourForPrice(IvkcTourPointLoadBoxTools& Tools, const Variant& HotelKey, const Variant& OrgKey, Variant& TourId,
                        const std::function<int(TvkoSelectTourDialog&)>& Run = {});

// One promo action row as the details dialog shows it (the rule of vkoHotelActions.h has its own
// action record, which the view turns into these).
struct TvkoHotelActionDetail {
  int32_t ActionTypeId = 0;
  std::string Description, ShortName;
  Variant BeginDate, EndDate;  // when the action runs
  std::string TripPeriodText;  // the stays it is for (already formatted)
  Variant Price, OldPrice, CurrencyId, PercentValue;
  std::string CurrencyCode;
};
// "Проводится: ...\r\nДля заездов: ..."
std::string ActionTripDatesText(const TvkoHotelActionDetail& Action);
// The information column: "Акция:\r\n <short name>", "<percent>%", the price, or "от <price>" over "(<old price>)".
std::vector<std::string> ActionInformationLines(const TvkoHotelActionDetail& Action);

class TvkoHotelActionDetailsDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoHotelActionDetailsDialog(QWidget* Parent = nullptr);
  QTableWidget* gvHotelActionsDetail;
  QPushButton* bOK;
  void Setup(const std::vector<TvkoHotelActionDetail>& Actions, const std::string& Caption);
};
