// The tour operator's reference-book data module: it declares the operator's contracts, sales,
// order books, reservation control and exchange with remote systems to the application framework
// (its tree, vkcReferenceBookTree.cpp), holds the child connection to its server module and
// answers whether a contract or a sale exists for a reference record. A permanent component of
// the session, made by an add-on procedure after the tour operator's common data module.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/Classes.h"
#include "framework/garDBClient.h"
#include "connection/pulConnectionBroker.h"
#include "tourism/common/vkcApplicationTree.h"

class TgarCustomClientSession;

class TvkoReferenceBookData : public TComponent {
public:
  static constexpr const char* StaticClassName = "TvkoReferenceBookData";
  explicit TvkoReferenceBookData(TComponent* Owner = nullptr);
  ~TvkoReferenceBookData() override;
  std::string ClassName() const override { return StaticClassName; }

  TgarChildConnection ccReferenceBook;
  TvkcApplicationModule *amReferenceBook, *amOptions, *amPriceLists;
  // The tree's item of that name (adHotelContract, apHotelContract, ...); nullptr when there is none.
  TgarApplicationItem* Item(const std::string& Name) const;
  // Hangs the modules under the tour operator's suite and folders and the reference books'
  // price-list folder, points the links at the other modules' views and attaches the modules.
  void DataModuleCreate();
  TgarClientDataSet cdsHotelContractSaleExists, cdsTripContractSaleExists, cdsTransferContractSaleExists,
      cdsServiceContractSaleExists, cdsCustomContractSaleExists, cdsLoadingServiceSets, cdsLoadingTransferZone;
  void SetAppServer(std::shared_ptr<IAppServer> Providers);
  // ContractExists and SaleExists of the record; both false when the view has no row.
  void HotelContractSaleExists(const Variant& HotelId, bool& Contract, bool& Sale);
  void TripContractSaleExists(const Variant& TripId, const Variant& DeparturePointId, const Variant& ArrivalPointId,
                              bool& Contract, bool& Sale);
  void TransferContractSaleExists(const Variant& TransferId, bool& Contract, bool& Sale);
  void ServiceContractSaleExists(const Variant& ServiceId, const Variant& ServiceSetId, bool& Contract, bool& Sale);
  // The next question reads the view again.
  void ResetContractSaleExists();

private:
  TvkcBuiltTree FTree;
};

// The session's module; raises "PermanentComponent класса '...' не найден" without it.
TvkoReferenceBookData& GetVkoReferenceBookData();

void VkoReferenceBookAddonProc(TgarCustomClientSession& Session, std::unique_ptr<TComponent>& Component);
