#include "availability/ui/vkoAbodeReservationDlgData.h"

#include "availability/vkoReservationPrices.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"

TvkoAbodeReservationDlgData::TvkoAbodeReservationDlgData()
    : Structure(std::make_unique<TpulClientDataSet>()), StructureSource(std::make_unique<TDataSource>()),
      Prices(std::make_unique<vko_reservation_prices::TvkoMasterDetailPricesHelper>()) {
  StructureSource->SetDataSet(Structure.get());
}

TvkoAbodeReservationDlgData::~TvkoAbodeReservationDlgData() {
  StructureInfo.reset();
  Prices.reset();
  StructureSource.reset();
  Structure.reset();
}

void TvkoAbodeReservationDlgData::Prepare(QWidget* Owner, double NowUTC, const TvkoCalcPriceCurrencyIdInfo& Currency) {
  Dialog = Owner;
  StructureInfo = std::make_unique<TvkoDataStructureInfo>(Owner);
  CreatedAt = NowUTC;
  Prices->SetCurrencyInfo(Currency);
}
