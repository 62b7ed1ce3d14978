// What the hotel reservation dialog holds of its stay while it is open: the dialog data (the order
// structure of the chosen offers, the price tables keyed by head line, the keyed arrays of its
// places and master lines), which the dialog's owner makes for it when it can
// (IvkoAbodeOrderEditBoxTools) and the dialog frees.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "boards/grid/garDateIntervals.h"

class QWidget;
class TDataSet;
class TDataSource;
class TvkoAbodeReserveManager;
class TpulClientDataSet;
struct TvkoAbodeReservationDialogRecord;
struct TvkoCalcPriceCurrencyIdInfo;
namespace vko_reservation_prices {
class TvkoMasterDetailPricesHelper;
}

// An owning array of objects by a dense integer key that belongs to a dialog.
class TvkoComponentDOAA : public TgarDirectObjectAccessArray {
public:
  explicit TvkoComponentDOAA(QWidget* Dialog) : Dialog(Dialog) {}
  QWidget* Dialog;
};
class TvkoPlacesInfo : public TvkoComponentDOAA {
public:
  using TvkoComponentDOAA::TvkoComponentDOAA;
};
class TvkoMasterLinesInfo : public TvkoComponentDOAA {
public:
  using TvkoComponentDOAA::TvkoComponentDOAA;
};

// The dialog's places and master lines, made and freed with it.
class TvkoDataStructureInfo {
public:
  explicit TvkoDataStructureInfo(QWidget* Dialog) : Dialog(Dialog), Places(Dialog), MasterLines(Dialog) {}
  QWidget* Dialog;
  TvkoPlacesInfo Places;
  TvkoMasterLinesInfo MasterLines;
};

class TvkoAbodeReservationDlgData {
public:
  // The order structure, its data source and the price tables are made with the data.
  TvkoAbodeReservationDlgData();
  // Frees the structure info, the prices, the structure's data source and the structure, in this
  // order (each may still reach those after it).
  ~TvkoAbodeReservationDlgData();
  TvkoAbodeReservationDlgData(const TvkoAbodeReservationDlgData&) = delete;
  TvkoAbodeReservationDlgData& operator=(const TvkoAbodeReservationDlgData&) = delete;

  QWidget* Dialog = nullptr;     // set by the dialog
  int32_t PackageForWholeStay = 0;  // non-zero: a package is to be ordered for the whole stay (footer)
  double CreatedAt = 0;          // UTC, set by the dialog
  std::unique_ptr<TpulClientDataSet> Structure;
  std::unique_ptr<TDataSource> StructureSource;
  std::unique_ptr<vko_reservation_prices::TvkoMasterDetailPricesHelper> Prices;
  std::unique_ptr<TvkoDataStructureInfo> StructureInfo;  // made by the dialog
  // The dialog's part of a new data: itself, a fresh structure info, the moment, and the
  // calculation currency in the price tables.
  void Prepare(QWidget* Owner, double NowUTC, const TvkoCalcPriceCurrencyIdInfo& Currency);
};

// The dialog data an owner makes for the stay: its order structure holds the offers of Offers (their
// rows with their nested places, packets and services) that Manager holds, all of them when it holds
// none; without offers the structure stays empty. A failure frees the data and passes on.
std::unique_ptr<TvkoAbodeReservationDlgData> CreateAbodeReservationDlgData(TDataSet* Offers,
                                                                        const TvkoAbodeReserveManager* Manager);

// What the owner of a hotel reservation dialog offers it: the dialog data for the record, and the
// text of the search the offers came from (empty unless there was one).
class IvkoAbodeOrderEditBoxTools {
public:
  virtual ~IvkoAbodeOrderEditBoxTools() = default;
  virtual std::unique_ptr<TvkoAbodeReservationDlgData> CreateAbodeReservationDlgData(const TvkoAbodeReservationDialogRecord& Record) = 0;
  virtual std::string GetSearchText() = 0;
};
