// "Заказ дополнительных услуг": the accommodation services, transfers and additional services the
// server offers with a hotel booking, on three pages of grids: the lines, and under each line the
// view of its tourists or rooms. The user ticks lines and rows, types a transfer's trip, contact and
// hour, and sees the running total; OK checks the choice and hands the load (the datasets holding
// it) to the reservation dialog, which keeps it for its next run and writes it into the booking.
//
//   auto* D = TpulForm::Create<TvkoAdditionalServicesSelectDialog>(this);
//   D->Prepare(In);                     // asks the server, or shows a kept load's choice
//   if (D->ShowModal() == mrOk) Kept = D->ExtractLoad();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tourism/dialogs/vkcAppSizeableDlg.h"
#include "orders/hotel/vkoAdditionalServicesChoice.h"
#include "orders/hotel/vkoAdditionalServicesLoad.h"
#include "runtime/Variant.h"

class QAction;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class IvkoEnvironment;
class TDataSource;
class TgarDataGrid;
class TgarDataGridLevel;
class TgarGridColumn;
class TgarGridDBDataController;
class TgarGridDBTableView;

// A tourist of the booking as the dialog shows it.
struct TvkoServiceTourist {
  int32_t Id = 0;
  Variant FullName;  // multi-language
  std::string PassportData;
  Variant BirthDate;
};

struct TvkoAdditionalServicesPrepare {
  std::string ReservationXML;
  std::vector<TvkoServiceTourist> Tourists;
  std::shared_ptr<IvkoEnvironment> Customer;  // none: the session's
  int32_t CustomerKind = 0;
  TvkoAdditionalServicesLoad* Kept = nullptr;  // the earlier run's load (the caller keeps it)
  double BeginDate = 0, EndDate = 0;           // the stay
  Variant CurrencyId = Variant::Null(), ExchangeRuleId = Variant::Null();
};

class TvkoAdditionalServicesSelectDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkoAdditionalServicesSelectDialog(QWidget* Owner = nullptr);
  ~TvkoAdditionalServicesSelectDialog() override;

  QTabWidget* pcServices;
  TgarDataGrid *dgAbodeServices, *dgTransfers, *dgAdditionalServices;
  // The line views, and the views of a line's rows: an accommodation service per tourist shows its
  // tourists, one per room its rooms; an additional service per tourist its tourists with their
  // costs, one sold per group its tourists alone.
  TgarGridDBTableView *gvAbodeServices, *gvAbodeServicesTourist, *gvAbodeServicesRoom;
  TgarGridDBTableView *gvTransfers, *gvTransferTourist;
  TgarGridDBTableView *gvAdditionalServices, *gvAdditionalServicesTourists, *gvAdditionalServicesTouristsGroup;
  TgarDataGridLevel *AbodeTouristLevel, *AbodeRoomLevel, *TransferTouristLevel, *AdditionalTouristLevel, *AdditionalGroupLevel;
  // The sources the views read, bound to the load's six datasets in this pairing.
  TDataSource *dsAbodeServices, *dsAbodeServicesTourist, *dsAdditionalServices, *dsAdditionalServicesTourist, *dsTransfers,
      *dsTransferTourist;
  QRadioButton *rbPortHotel, *rbHotelPort;
  QLabel* lTotal;
  QLineEdit* ceTotal;
  // "Обновить" (F5, and the grids' context menus): the server is asked again; the choice is lost.
  QAction* actRefresh;

  // Shows the kept load, or makes one and asks the server (its error passes to the caller).
  void Prepare(const TvkoAdditionalServicesPrepare& In);
  // Checks the choice again (raising its refusal) and hands over the load the dialog made; nullptr
  // when the load was the caller's kept one.
  std::unique_ptr<TvkoAdditionalServicesLoad> ExtractLoad();
  TvkoAdditionalServicesLoad* Load() const { return FLoad; }

  // A view's cells by record and column key: "Ordered" (the tick), the line's "ServiceId",
  // "BeginDate", "EndDate", "OrderAmount", "Price", "AmountAtRisk"; a transfer's "TransferId",
  // "TransportId", "DeparturePointId" / "ArrivalPointId", "TripNumber", "TripInfo",
  // "DepartureDateTime", "ForConnect", "Nameboard"; a row's "Tourist", "TouristTypeId",
  // "PassportData", "BirthDate", "Cost", "Number", "RoomPlacingId", "Tourists".
  TgarGridColumn* ColumnOf(TgarGridDBTableView* View, const std::string& Key) const;
  // The records a view shows, in its order.
  std::vector<int> ShownRecords(TgarGridDBTableView* View) const;
  // The shown record of the line of that OrderId (-1 when not shown).
  int LineRecord(TgarGridDBTableView* View, int32_t OrderId) const;
  // The view of the line's rows, its detail expanded (nullptr when the line is not shown).
  TgarGridDBTableView* RowsView(TgarGridDBTableView* Lines, int32_t OrderId);
  std::string CellText(TgarGridDBTableView* View, int Record, const std::string& Key) const;
  // The tick of a line or row as a click gives it; its check state (partly ticked: a line some of
  // whose rows are ticked).
  bool Tick(TgarGridDBTableView* View, int Record, bool On);
  int TickState(TgarGridDBTableView* View, int Record) const;
  bool CanEditCell(TgarGridDBTableView* View, int Record, const std::string& Key) const;
  // A typed cell value as the cell's editor hands it: false when refused (the editing rules).
  bool SetCellText(TgarGridDBTableView* View, int Record, const std::string& Key, const std::string& Text);

  // The transfer's individuality and meeting conditions (none: the transfer lookup's).
  TvkoTransferTermsOf TransferTerms;
  // The route of the shown transfers: 3 port to hotel, 1 hotel to port.
  int32_t TransferRoute() const;
  void RefillTransfers();
  // OK: checks the choice; a refusal is shown, its line made current, and the dialog stays.
  void bOKClick();
  // The refresh command: the offers asked anew and shown (a failure is shown, the offers stay).
  void RefreshOffers();
  // The name board of a transfer line picked in the meeting conditions dialog.
  void PickNameboard(int32_t OrderId);

private:
  void MakeAbodeViews();
  void MakeTransferViews();
  void MakeAdditionalViews();
  void Rebind();
  void FitLineColumns();
  void TickLine(TvkoServiceKind Kind, const Variant& OrderId, bool On);
  void TickRow(TvkoServiceKind Kind, const Variant& OrderId, const Variant& RowId, bool On);
  // A cell's new value (a typed text, or the value its editor gives) into the line; refused by EAbort.
  void SetLineValue(TvkoServiceKind Kind, const Variant& OrderId, const std::string& Key, const Variant& Value);
  // A line view's dates (with the time of a twenty-four-hour service's dates when WithTime) and
  // ordered amount, typed in place into the lines of the kind.
  void AddDateAndAmountColumns(TgarGridDBTableView* V, TvkoServiceKind Kind, int DateWidth, bool WithTime);
  void UpdateTotal();
  void FocusRefused(const EvkoServiceChoiceError& E);
  TvkoTransferTerms TermsOf(const Variant& TransferId) const;
  std::string TouristName(int32_t Id) const;
  const TvkoServiceTourist* TouristOf(int32_t Id) const;
  std::string Money(const Variant& Value) const;
  TgarGridDBTableView* LinesViewOf(TvkoServiceKind Kind) const;
  TvkoAdditionalServicesLoad::TServiceInfo ServiceOf(const TgarGridDBDataController* C, int Record) const;

  TvkoAdditionalServicesLoad* FLoad = nullptr;
  std::unique_ptr<TvkoAdditionalServicesLoad> FOwned;
  std::vector<std::unique_ptr<TDataSource>> FSources;
  std::vector<TvkoServiceTourist> FTourists;
  std::vector<TgarGridColumn*> FGrayed;
  Variant FCurrencyId = Variant::Null();
  double FBegin = 0, FEnd = 0;
};
