// The hotel form of the availability view: the board of a tour's hotels (one hotel, or every hotel
// the tour sells accommodation in) for a trip period or for a range of trip start dates with the
// trip's duration, with or without rooms left and rooms on request; a stay picked on the board is
// booked through the registry dialog into a new order book, whose editor opens.
#pragma once

#include <memory>

#include "availability/ui/vkoOrderBookPeriodBx.h"
#include "availability/ui/vkoPlacesAvailabilityViewFrm.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TgarClientDataFrame;
class TvkcTouristTypesEditBox;
class TvkoHotelReservationBoardDialog;
class TvkoReservationBoardLoadBox;

inline constexpr char AvailHotelTourParamText[] = "dsAvailHotelList отсутствует параметр TourId";

class TvkoAbodePlacesAvailabilityViewFrame : public TvkoPlacesAvailabilityViewFrame {
  Q_OBJECT
public:
  explicit TvkoAbodePlacesAvailabilityViewFrame(QWidget* Owner = nullptr);
  ~TvkoAbodePlacesAvailabilityViewFrame() override;

  QLabel* lHotelid;
  TgarDBLookupComboBox* epHotelid;
  TvkoKeyNameList Hotels;
  QGroupBox* gfPeriod;
  QFrame* bSeparator;
  QRadioButton *rbPeriod, *rbBeginDatePeriod;
  TvkoOrderBookPeriodBox* vkoOrderBookPeriodBox;
  QPushButton* bAbodeAvail;
  QCheckBox *cbNoZeroMode, *cbWithByRequestMode;
  TvkcTouristTypesEditBox* vkcTouristTypesEditBox;
  std::unique_ptr<TvkoReservationBoardLoadBox> vkoHotelReservationBoardLoadBox;
  // The board box the view shows and books through: its own (an order book's view shows the
  // order's box instead).
  virtual TvkoReservationBoardLoadBox* GetBoardLoadBox() const { return vkoHotelReservationBoardLoadBox.get(); }
  // The hotels a tour sells accommodation in (parameter TourId), with their directions.
  std::unique_ptr<TgarClientDataFrame> dsAvailHotelList;
  // The board of the view page (its "Забронировать" books the picked stay).
  TvkoHotelReservationBoardDialog* Board;
  TvkoControlShifter Shifter;
  TvkoPeriodControlManager* PeriodManager;
  bool BoardShown = false;
  bool ClearingParams = false;

  std::string GetCaption() override { return "Наличие номеров проживания"; }
  TvkcResourceDialogLoadBox* GetReservationLoadBox() override;
  int32_t GetServiceTypeId() override { return 1; }
  std::unique_ptr<TvkcResourceLoadBoxParams> GetLoadBoxParams() override;
  void ShowBoard() override;
  void BoardLoadStarting() override { BoardShown = false; }
  void AfterBoardShown() override;
  // Without a chosen hotel the board's rows are grouped by hotel; with one they are not.
  virtual void BeforeBoardShown();
  // "Блок" of the board's rows (after "Квота"): shown exactly when the loaded board has block groups.
  virtual void ShowGroupBlockColumn();
  // How the groups stand once the board is shown: 1 all open (the start-date mode), 2 all closed.
  virtual int32_t GetGroupExpandMode();
  // The board's rows: while it loads every row passes; once shown, a row passes when something was
  // placed on it (a row of the date grid with no stay of the search is left out).
  bool FilterBoardRecord(int32_t RowKey) const;
  // Lays the board's rows out again through the filter.
  void ApplyRowFilter();
  bool ArePastDatesAllowed() override;
  // The board has a selected cell; its booking information is the board's.
  bool HasSelectedCell() override;
  void ShowReservationInfo() override;
  // A new order for the header's hotel takes a board run's results.
  IvkoReservationResultsReceiver* FillResourceFilter(const TvkoReservationResultsList& Results, IvkoOrderBookEditing& OrderBook,
                                                     TDataSet& Header) override;
  void ValidateParams() override;
  void RevalidateDates() override;
  virtual bool IsHotelOptional() { return false; }
  virtual Variant GetSearchTouragencyId() { return Variant::Null(); }
  // "Период поездки" checked, both availability switches on.
  void ResetSearchOptions();
  bool BeginDateMode() const;
  // The start date of the range: the tour's rule, then not before today when past dates are closed.
  bool ValidateStartDate(const Variant& Value, std::string& ErrorText);
  // Whether the hotel is listed: in the tour's available hotels (of the chosen direction).
  bool IsHotelAllowed(const Variant& HotelId);
  // ... and, with a tour, at its (chosen) point.
  bool IsHotelAllowedForTourPoint(const Variant& HotelId);
  // The hotel list the editor offers.
  void RebuildHotels();
  // Clears the dates of the mode shown.
  void PeriodModeChanged();
  void TourPointChanged();
  void ClearParams() override;
  bool OpenData() override;

protected:
  // A board of the view page over a load box: its booking button, the customer of the search, the
  // rows through the view's filter.
  TvkoHotelReservationBoardDialog* MakeBoard(TvkoReservationBoardLoadBox& Box);

private:
  void LayoutParams();
  Variant AvailHotelTourParam;
};

void RegisterPlacesAvailabilityViews();
