// The hotel reservation dialog for a booking that starts a new order book: beside the offers page
// ("Стоимость заказа >>") the page "Оформление заказа" holds the light order book editor, where the
// tour, tour point and tourists are given; the booking takes its tourists, and a person created
// there and not used is released when the dialog closes.
#pragma once

#include <memory>
#include <vector>

#include "availability/ui/vkoAbodeReservationDlg.h"
#include "availability/ui/vkoOrderBookCommonLightEditBx.h"
#include "orders/model/vkoOrderBookIntf.h"

class IvkcTourPointLoadBoxTools;
class TvkoOrderBookChangeCustomerCheckBox;
class TDataSet;
class QGroupBox;
class QPushButton;
class QTabWidget;

inline constexpr char TouristProfilesNeededText[] = "Необходимо заполнение дополнительных данных туристов";
inline constexpr char CustomerNotSoldText[] = "Выбранные услуги по правилам продажи не доступны для данного покупателя";

// The tours of a tour point load box the editor may offer: those the box holds, with the points it
// holds of each (from the tour point lookup, else from the box's rows PointRows).
std::vector<TvkoLightTour> LightToursOf(IvkcTourPointLoadBoxTools& Tools, TDataSet* PointRows = nullptr);

class TvkoAbodeReservationRegistryDialog : public TvkoAbodeReservationDialog,
                                           public IvkoCustomerChangeHandler,
                                           public IvkoTouristLimitProvider {
  Q_OBJECT
public:
  TvkoAbodeReservationRegistryDialog(TvkoReservationBoardLoadBox& Box, const TvkoAbodeReservationDialogRecord& Record,
                                     QWidget* Parent = nullptr);

  QTabWidget* pcMain;
  QWidget* tsOrderBookParams;
  QWidget* tsOffers;
  QGroupBox* gbObject;  // "Объект"
  QLabel* epHotelid;
  TvkoOrderBookCommonLightEditBox* vkoOrderBookCommonLightEditBox = nullptr;
  // Under the editor: the chosen offers or services ask for data of the tourists (profiles).
  QWidget* pTouristFooter = nullptr;
  QLabel* iTouristProfiles = nullptr;
  QLabel* lTouristProfiles = nullptr;
  QPushButton* bShowAdditionalServices2 = nullptr;  // "Заказ услуг, трансферов..." on the header page

  // The tours to choose from. Without a product type of the board's search only tours of types 1
  // and 2 (or of none) are offered, else only tours of that type; the record's tour is selected, or
  // the only one.
  void SetTours(std::vector<TvkoLightTour> Tours, const Variant& TourProductType, const Variant& TourPointId);
  // The tours of the stay's hotel open to the board's customer, as SetTours takes them (none when
  // they cannot be read: the booking then asks for a tour).
  void LoadTours(const Variant& TourPointId);
  void done(int Result) override;
  // The booking sets no tourist limit of its own.
  void GetMaxTouristCount(Variant& Max) override { Max = Variant::Null(); }
  ~TvkoAbodeReservationRegistryDialog() override;

  // Whether the buyer chosen may book the stay: its organisation must be sold the stay's hotel quota
  // ("Выбранные услуги по правилам продажи не доступны для данного покупателя"), and an offer paid
  // on arrival is for a private person only. ReloadNeeded tells that the quota's sale tariff
  // differs from the last buyer's (the prices may differ). False (told) when refused.
  virtual bool CheckCustomer(bool& ReloadNeeded);
  // The hotel quota's sale to a buyer is asked through it (tests may connect its query elsewhere).
  std::unique_ptr<TvkoOrderBookChangeCustomerCheckBox> vkoOrderBookChangeCustomerCheckBox;
  // A buyer was accepted whose prices may differ: the offers are to be priced again.
  bool ReloadNeeded = false;
  // On the way to the offers' page: after such a buyer the stay is searched again in the buyer's
  // prices (his price list, currency, exchange rule and the buyer himself), and a promo action he
  // may not use is dropped (the stay priced again without it).
  virtual void ReloadOffers();
  // The profiles each tourist of the editor needs: every class the chosen offers and services ask
  // for (none when they ask for none).
  void GetTouristProfiles(TvkcTouristProfileListArray& List);

protected:
  std::vector<TvkoReservationTourist> DocumentTourists() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  bool EditTourists() override;
  void ShowOffersPage() override;
  // The buyer changed (told by the editor's customer box): the chosen tour must be one it may buy.
  void CustomerChanged(const TvkoCustomerInfo& Customer) override;
  // The light editor's tour and tour point go with the booking to the new order book.
  void GetBookHeader(Variant& TourId, Variant& TourPointId) override;
  // The buyer chosen on the header page (the session's own in the agency edition).
  std::shared_ptr<IvkoEnvironment> GetCustomerEnvironment() override;
  uint8_t BuyerKind() override;
  void AfterBooking() override;
  void ChoiceChanged() override;
  // The tour the user chose and the accepted buyer's prices.
  void AdjustOfferSearch(TvkoAbodeReservationLoadBoxParams& P) override;

private:
  // The user chose another tour: the stay is priced again for it, the rooms chosen kept; ordered
  // services are dropped first when the user accepts it, else nothing is priced again.
  void EditorTourChanged();
  bool FSettingTour = false;
  bool FTourChosen = false;  // the user chose the tour: the stay's offers are that tour's
  std::function<void(TvkoAbodeReservationLoadBoxParams&)> FBuyerPrices;
  Variant FLastCustomerCheck = Variant::Null();
};
