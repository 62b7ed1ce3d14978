// The editor of one availability request (an order book in the status "Запрос наличия"): its tour,
// tour point, period, customer and creation, and its hotel orders. Per order the user marks whether
// it was sent to the supplier and whether the hotel confirmed it, writes a comment, annuls it
// ("Аннулировать") or, once confirmed and the request saved, books it ("Забронировать") through the
// hotel reservation registry dialog: the request then becomes the order book, which opens. The save
// sends the orders annulled, confirmed and no longer confirmed as extra values of the apply call.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "availability/ui/vkoAvailabilityRequestProvider.h"
#include "availability/vkoAvailabilityRequestStates.h"
#include "framework/edit/garClientEdFrame.h"

class QLabel;
class QLineEdit;
class TgarChildClientDataFrame;
class TgarDataGrid;
class TgarGridDBTableView;
class TgarApplicationSubDocument;
class TgarGridColumn;
class TvkcDateFromTillBox;
class TvkoAbodeReservationDialog;
class TvkoAbodeReservationLoadBoxParams;
class TvkoOrderBookCustomerBox;
class TvkoReservationBoardLoadBox;
struct TvkoOfferRow;


class TvkoAvailabilityRequestEditFrame : public TgarClientEditFrame, public IvkoAvailabilityRequestProvider {
  Q_OBJECT
public:
  explicit TvkoAvailabilityRequestEditFrame(QWidget* Owner = nullptr);
  ~TvkoAvailabilityRequestEditFrame() override;

  QLabel *epTourId, *eTourPointId, *eDocnumber, *eCreationtime, *eResponsibleid;
  TvkcDateFromTillBox* vkcDateFromTillBox;
  TvkoOrderBookCustomerBox* vkoOrderBookCustomerBox;
  TgarDataGrid* dgOrders;
  TgarGridDBTableView* gvOrders;
  TgarChildClientDataFrame* dfVko_abodeorder;
  // Used for the offer searches of a booking only (never shown).
  std::unique_ptr<TvkoReservationBoardLoadBox> vkoReservationBoardLoadBox;
  // The orders' own sub-document when the reference book has none (the grid edits them in place).
  std::unique_ptr<TgarApplicationSubDocument> FOrderDocument;
  TvkoRequestOrderStates States;

  std::string GetIdentityText() override;
  bool Open(const Variant& KeyValues, bool ReadOnly, bool NoCreate) override;
  bool Edit(const Variant& KeyValues, bool NoCreate) override;

  // The links of an order's row: none, "Аннулировать", or "Забронировать" and "Аннулировать".
  std::vector<std::string> OrderLinks(int32_t OrderNumber) const;
  void AnnulOrder(int32_t OrderNumber);
  bool BookOrder(int32_t OrderNumber);
  // Opens the order book the request became (default: its editor), then closes the request.
  virtual void OpenBookedOrderBook(const Variant& Key);
  // Runs the reservation dialog (modal by default; tests answer it).
  std::function<int(TvkoAbodeReservationDialog&)> RunDialog;
  // The ages of the current order's fullest room as packed integers ("" when none).
  std::string GetTouristAges();
  std::vector<TvkoOfferRow> LoadOffers(double BeginDate, double EndDate) override;
  // Whether the user may change the sent mark and the confirmation of an order that stands.
  virtual bool CanChangeSent() const;
  virtual bool CanChangeConfirmed() const;
  // Whether the orders' "sent" marks show (not for agencies).
  virtual bool ShowsSentToSupplier() const;

private:
  void BuildControls();
  void DataFrameOpened();
  void LoadOrderStates();
  std::vector<TvkoRequestOrderState> LoadedOrders() const;
  void SetConfirmed(int32_t OrderNumber, bool Confirmed);
  // Moves to the order (false when there is none, or the order being edited could not be left).
  bool LocateOrder(int32_t OrderNumber);
  int32_t OrderNumberAt(int RecordIndex) const;
  // The customer's environment and the tourists' ages of the current order into the search parameters.
  void SetSearchParams(TvkoAbodeReservationLoadBoxParams& P);
  std::vector<TvkoRequestOrderState> FLoaded;
  bool FCustomerLoading = false;
};

