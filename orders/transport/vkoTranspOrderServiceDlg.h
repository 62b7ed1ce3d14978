// "Добавление услуг": the services a transport seat gets, chosen among those its trip set offers
// for the seat's transport class and tourist type. Necessary services are marked and, without the
// right to remove them (never in the agency edition), stay chosen; choosing a service that needs
// confirmation asks first. On OK the seat's services are made to hold exactly the chosen ones.
#pragma once

#include <QDialog>

#include <functional>
#include <vector>

#include "runtime/Variant.h"

class QPushButton;
class QTableWidget;
class TDataSet;
class TpulCustomDataFrame;
class TvkcTripSetLoadBox;

// What the seat's services are chosen for.
struct TvkoTranspServiceParams {
  Variant TouristTypeId, TransportClassId, TripTimeTableId, TripSetId, TripId;
};

class TvkoTranspOrderServiceDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoTranspOrderServiceDialog(QWidget* Parent = nullptr);

  // A service the trip set offers, as dsServiceSelect holds it.
  struct TRow {
    Variant ServiceId, ServiceTypeId;
    bool IsNeedConfirm = false, IsNecessary = false, IncludeToVoucher = false;
    Variant IsConfirmed;  // False for a service that needs confirmation, else Null
    bool Marked = false;
  };
  // Fills the services of the service lookup (in its order) that the trip set has for the class and
  // tourist type; the seat's unannulled services (Services, may be null) start marked.
  void Load(const TvkoTranspServiceParams& Params, TvkcTripSetLoadBox& Trips, TDataSet* Services);
  const std::vector<TRow>& Rows() const { return FRows; }
  // A necessary service stays chosen unless the user may remove necessary services.
  bool IsSelectionLocked(int Row) const;
  // Marks or unmarks a row; choosing one that needs confirmation asks "Заказ услуги  перевозки
  // требует подтверждения." first. False when the mark stayed as it was.
  bool SetMarked(int Row, bool Marked);
  bool MayRemoveNecessary = false;

  QTableWidget* SelectGridView = nullptr;
  QPushButton *bSelect = nullptr, *bDeselect = nullptr, *bOK = nullptr, *bCancel = nullptr;

  // Tests: runs instead of the modal loop; answers the dialog's result.
  static std::function<int(TvkoTranspOrderServiceDialog&)>& ExecHook();

private:
  void FillGrid();
  std::vector<TRow> FRows;
};

// The service dialog over a seat's service frame: on OK the services chosen and not yet held are
// added (service, type, amount 1, necessary, voucher and confirmation marks), and the unannulled
// services no longer chosen are deleted. True when the user confirmed. MayRemoveNecessary: the user
// holds the right to remove necessary services outside the agency edition.
bool ExecuteTranspOrderServiceDialog(TpulCustomDataFrame* ServiceFrame, const TvkoTranspServiceParams& Params,
                                     TvkcTripSetLoadBox& Trips, bool MayRemoveNecessary, QWidget* Parent = nullptr);
