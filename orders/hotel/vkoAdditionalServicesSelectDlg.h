// "Заказ дополнительных услуг": the accommodation services, transfers and additional services the
// server offers with a hotel booking, on three pages of lines with their tourist or room rows. The
// user ticks lines and rows, types a transfer's trip, contact and hour, and sees the running total;
// OK checks the choice and hands the load (the datasets holding it) to the reservation dialog,
// which keeps it for its next run and writes it into the booking.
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
class QTreeWidget;
class QTreeWidgetItem;
class IvkoEnvironment;
class TDataSource;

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
  QTreeWidget *dgAbodeServices, *dgTransfers, *dgAdditionalServices;
  QRadioButton *rbPortHotel, *rbHotelPort;
  QLabel* lTotal;
  QLineEdit* ceTotal;
  // "Обновить" (F5, and the pages' context menus): the server is asked again; the choice is lost.
  QAction* actRefresh;

  // The tree columns of each page (column 0 holds the tick).
  enum { acTick, acService, acBegin, acEnd, acOrder, acPrice, acCount };
  enum { tcTick, tcTransfer, tcTransport, tcPoint, tcTrip, tcTripInfo, tcDateTime, tcForConnect, tcNameboard, tcPrice, tcCount };
  enum { xcTick, xcService, xcAmountAtRisk, xcBegin, xcEnd, xcOrder, xcPrice, xcCount };

  // Shows the kept load, or makes one and asks the server (its error passes to the caller).
  void Prepare(const TvkoAdditionalServicesPrepare& In);
  // Checks the choice again (raising its refusal) and hands over the load the dialog made; nullptr
  // when the load was the caller's kept one.
  std::unique_ptr<TvkoAdditionalServicesLoad> ExtractLoad();
  TvkoAdditionalServicesLoad* Load() const { return FLoad; }

  // The line items of a page, and the row items of a line (the tree's order).
  std::vector<QTreeWidgetItem*> LineItems(QTreeWidget* Tree) const;
  // Whether a typed cell value is taken (the editing rules); the dataset follows when it is.
  bool SetCellText(QTreeWidgetItem* Item, int Column, const std::string& Text);
  bool CanEditCell(QTreeWidgetItem* Item, int Column) const;
  // The transfer's individuality and meeting conditions (none: the transfer lookup's).
  TvkoTransferTermsOf TransferTerms;
  // The route of the shown transfers: 3 port to hotel, 1 hotel to port.
  int32_t TransferRoute() const;
  void RefillTransfers();
  // OK: checks the choice; a refusal is shown, its line made current, and the dialog stays.
  void bOKClick();
  // The refresh command: the offers asked anew and shown (a failure is shown, the offers stay).
  void RefreshOffers();

private:
  void Refill();
  void FillAbode();
  void FillAdditional();
  void ShowLine(QTreeWidgetItem* Item);
  void ShowRow(QTreeWidgetItem* Item);
  void Ticked(QTreeWidget* Tree, QTreeWidgetItem* Item);
  void CellEdited(QTreeWidget* Tree, QTreeWidgetItem* Item, int Column);
  void UpdateTotal();
  void PickNameboard(QTreeWidgetItem* Item);
  void FocusRefused(const EvkoServiceChoiceError& E);
  TvkoTransferTerms TermsOf(const Variant& TransferId) const;
  std::string TouristName(int32_t Id) const;
  std::string Money(const Variant& Value) const;
  QTreeWidget* TreeOf(TvkoServiceKind Kind) const;

  TvkoAdditionalServicesLoad* FLoad = nullptr;
  std::unique_ptr<TvkoAdditionalServicesLoad> FOwned;
  std::vector<std::unique_ptr<TDataSource>> FSources;
  std::vector<TvkoServiceTourist> FTourists;
  Variant FCurrencyId = Variant::Null();
  double FBegin = 0, FEnd = 0;
  bool FFilling = false;
};
