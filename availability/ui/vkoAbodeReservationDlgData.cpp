/*
 * Builds the data a hotel reservation dialog works on. The constructor makes the order structure,
 * its data source and the price tables, CreateAbodeReservationDlgData fills the structure from a
 * dataset of offers, and Prepare adds what needs the dialog's own widget, so StructureInfo stays
 * null until Prepare has run.
 */
#include "availability/ui/vkoAbodeReservationDlgData.h"

#include "availability/vkoReservationPrices.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "framework/garDBClient.h"
#include "orders/hotel/reservation/vkoAbodeReserveManager.h"
#include "orders/model/vkoCommonClasses.h"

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

std::unique_ptr<TvkoAbodeReservationDlgData> CreateAbodeReservationDlgData(TDataSet* Offers,
                                                                        const TvkoAbodeReserveManager* Manager) {
  auto Data = std::make_unique<TvkoAbodeReservationDlgData>();
  TvkoAbodeOrderStructure Structure(Data->Structure.get());
  // Missing or closed offers give a usable object with an empty structure, not a null pointer.
  if (!Offers || !Offers->Active()) return Data;
  TvkoAbodeOrderStructure Source(Offers);
  // The held offers in their order (every offer while none is held); the offers' cursor comes
  // back where it stood.
  const TBookmark Mark = Offers->GetBookmark();
  // Locate moves the cursor of a dataset the caller owns, so it is put back on the normal and on
  // the throwing path.
  auto Restore = [&] {
    if (Offers->BookmarkValid(Mark)) Offers->GotoBookmark(Mark);
  };
  try {
    // A held line whose key is not found among the offers is skipped without an error.
    if (!Manager || Manager->Count() == 0) Structure.CopyOffers(Source, false);
    else
      for (const TvkoAbodeReserveLine& Line : Manager->Lines())
        if (Offers->Locate("Id", Variant(int32_t(Line.Key)), {})) Structure.CopyOffers(Source, true);
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
  return Data;
}
