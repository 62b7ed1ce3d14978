// A new order book from a reservation-data document that another system put on the clipboard
// ("Оформление заявки"): the server previews the orders the document would make, the user keeps or
// drops them, completes the customer and the tourists on the light order book editor and may order
// services; the server books what is kept and the new book's editor opens. It is the registry
// dialog without offers: nothing is searched on its board.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "availability/ui/vkoAbodeReservationRegistryDlg.h"
#include "availability/vkoPackageInfo.h"
#include "availability/vkoReservationDocument.h"

class QModelIndex;
class TDataSource;
class TgarDataGrid;
class TgarGridDBTableView;
class TpulClientDataSet;
struct TprotCall;

inline constexpr char BookingFailedText[] = "Неудачное бронирование";
inline constexpr char BookingNotSavedText[] = "Операция бронирования завершилась неудачно. Ошибка при сохранении заявки";
inline constexpr char ServicesNeedAbodeText[] = "Для заказа услуг и трансферов обязателен заказ проживания";

// What the booking made: the new book, the reservation the server holds for it, how its tourists'
// ages were told and whether some places stayed empty.
struct TvkoOrderBookReservationData {
  Variant OrderBookId = Variant::Null();
  TGUID ReservationGuid{};
  bool IncompletePlacing = false;
  Variant TouristAgeMethod = Variant::Null();
};

class TvkoAbodeReservationRegistryClipboardDialog : public TvkoAbodeReservationRegistryDialog {
  Q_OBJECT
public:
  explicit TvkoAbodeReservationRegistryClipboardDialog(QWidget* Parent = nullptr);
  ~TvkoAbodeReservationRegistryClipboardDialog() override;

  // How the dialog calls the tour-operator module (the session's call wrapper by default).
  std::function<void(const TprotCall& Call, std::vector<Variant>& Args)> CallServer;

  QWidget* tsReservation;  // "Стоимость заявки >>": the orders instead of the offers
  TgarDataGrid* dgAllOrders;
  // The previewed orders grouped by their type: on-arrival mark, "Заказ", "Осообые условия",
  // "Заказать"; the footer tells what the kept ones cost ("Общая стоимость: ").
  TgarGridDBTableView* gvAllOrders;
  // Below a hotel order: its services.
  TgarGridDBTableView* gvAbodeServices;
  // The orders packet of the last successful preview.
  std::unique_ptr<TpulClientDataSet> cdsAllOrders;
  // The services of the current order ("vko_AbodeOrderService" of cdsAllOrders).
  std::unique_ptr<TpulClientDataSet> cdsAbodeOrderServices;
  std::unique_ptr<TDataSource> dsAllOrders, dsAbodeOrderServices;
  // The previewed orders as kept or dropped: a check box goes through its rules.
  TvkoPackageInfo Package;

  std::string ReservationText;  // without the namespace; replaced when the server makes the tourists
  int32_t ReservationKind = -1;
  std::vector<TvkoDocumentTourist> Tourists;  // as the document gave them
  TvkoOrderBookReservationData ReservationData;
  // Loading: the text is being loaded; FullDocument: the preview's document is built (nothing
  // pruned); ServicesRefresh: the preview runs again after the services; TouristRefsFromDocument:
  // the last preview ran while loading (service rows name the document's tourists).
  bool Loading = false, FullDocument = false, ServicesRefresh = false, TouristRefsFromDocument = false;
  // Opens the new book's editor once booked (none: nothing opens).
  std::function<void(const TvkoOrderBookReservationData& Data, int32_t CustomerType)> OnStartNewOrderBook;

  // Reads the pasted text: the server hears of it, its kind is checked, its tourists read (or made
  // by the server) and its orders previewed. An error box and false when it cannot be booked.
  bool LoadReservationText(const std::string& Text);
  // The orders the server would make now (the kept ones, the tourists and services as given); a
  // failed preview keeps the orders shown. False when the server refused (told).
  bool RefreshPreview();
  // The editor's tour and period as the kept orders have them, and the "Заказать" boxes.
  void RefreshEditorFromOrders();
  void RefreshOrderSelection();
  // The orders as the grid shows them (by type, each type in the preview's order): their number,
  // and the cell of one in a column of gvAllOrders (by the column's name; invalid when none).
  int ShownOrderCount() const;
  QModelIndex ShownOrderCell(int Row, const char* Column) const;
  // The footer's text under "Заказ".
  std::string TotalCostText() const;
  // "Уточнить цены": the preview again, within the action of the promo box.
  bool PrecisePrices() override;

  // Whether the server's answer to a booking or its preview lets the dialog go on: codes 1, 2 and 3
  // do; any other shows its error.
  static bool CheckBookingResult(int32_t Code);
  // The arguments of the document's booking (call 348) for the buyer's environment: the employee
  // and contracts, the customer type (0 while loading), and the stop-sale and past-dates options of
  // the user's rights (never in the agency edition).
  std::vector<Variant> ReserveArgs(const std::string& Text, bool PreviewOnly, IvkoEnvironment* Environment);
  // The customer type the server prices for: none while loading, else the light editor's buyer's.
  int32_t GetCustomerType() const;
  // The first day and the check-out day of the package (the current order's book period).
  void GetStayDateTimes(Variant& Begin, Variant& End) const;
  bool IsOnArrivalPayment() const { return Package.HasSelectedOnArrivalPayment(); }
  // Services and transfers are ordered with a kept stay only.
  bool CanOrderAdditionalServices() override;
  // The buyer's currency (the customer box's, else its environment's or the session's).
  void GetCalcCurrencyInfo(TvkoCalcPriceCurrencyIdInfo& Info) override;
  // The tourist data the kept orders and the ordered services ask for, each once.
  std::vector<TGUID> GetProfileClsids() const override;

protected:
  bool HasChosenRooms() override { return true; }
  bool ChecksOffers() const override { return false; }
  bool CanBook() override { return true; }
  bool UsesServicePrices() const override { return false; }
  bool EditTourists() override;
  std::string BuildDocumentText(bool& IncompletePlacing) override;
  bool Reserve(const std::string& Text, bool IncompletePlacing, std::shared_ptr<IvkoEnvironment> Customer) override;
  bool CheckCustomer(bool& ReloadNeeded) override;
  void ReloadOffers() override {}
  void GetStayDateTimes(double& Begin, double& End) override;
  // The tourists go into the first kept stay: one room of its placing.
  void GetAutoSelectInfo(TvkoAutoSelectInfo& Info) override;
  // The services chosen anew: the preview runs again with them.
  void AdditionalServicesChanged() override;
  std::vector<TvkoReservationTourist> DocumentTourists() override;

private:
  void Call(const TprotCall& C, std::vector<Variant>& Args);
  // Loading's steps: the text is XML (the server hears of it); the editor starts with one tourist;
  // the customer of an order paid at the hotel is a private person.
  bool CheckReservationText(const std::string& Text);
  void InitOrderBookEditor();
  void ApplyOnArrivalCustomer();
  // The preview of the text (call 348 for the buyer): its orders into cdsAllOrders.
  bool RequestPreview(const std::string& Text);
  // The chosen services follow the boxes of the preview's services and transfers.
  void AddOrderedServices();
  void SetupOrderViews();
  void FillOrders();
  // "Заказ" of each order (by its number), read when the preview came.
  std::vector<std::pair<int32_t, std::string>> FOrderTexts;
  void StartNewOrderBook(const Variant& OrderBookId, const TGUID& Guid, const Variant& TouristAgeMethod, bool Incomplete);
};

// Opens the dialog for a pasted text; true when a book was made (its editor is opened by OnBooked).
bool ExecuteReservationFromClipboardText(const std::string& Text, const std::function<void(const Variant& OrderBookId)>& OnBooked,
                                         QWidget* Parent = nullptr);
