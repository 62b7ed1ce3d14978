// The reference-book data modules: each declares its reference books to the application
// framework (a settings module with its security objects) and holds the child connection to its
// server module. The tour operator's module also answers whether a contract or a sale exists for
// a reference record. Both are permanent components of the session, made by add-on procedures
// after the common data modules they depend on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/Classes.h"
#include "framework/garAppFramework.h"
#include "framework/garDBClient.h"
#include "connection/pulConnectionBroker.h"
#include "tourism/common/vkcApplicationTree.h"

class TgarCustomClientSession;

class TvkcReferenceBookData : public TComponent {
public:
  static constexpr const char* StaticClassName = "TvkcReferenceBookData";
  explicit TvkcReferenceBookData(TComponent* Owner = nullptr);
  ~TvkcReferenceBookData() override;
  std::string ClassName() const override { return StaticClassName; }

  TgarChildConnection ccReferenceBook;
  TvkcApplicationModule* amOptions;
  // The security object of that name (asoAllowFullOrgList, ...); nullptr when there is none.
  TgarApplicationSecurityObject* SecurityObject(const std::string& Name) const;
  // Whether the user holds Privileges on the security object (its defaults without an entry).
  bool IsGranted(const std::string& SecurityObjectName, TgarSecurityPrivileges Privileges) const;
  // The tree's item of that name (adPartner, aeHotel, ...); nullptr when there is none.
  TgarApplicationItem* Item(const std::string& Name) const;
  // Attaches the settings module to the session's framework.
  void DataModuleCreate();

private:
  TvkcBuiltTree FTree;
  std::vector<TgarApplicationSecurityObject*> FSecurityObjects;
};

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

// The session's modules; raise "PermanentComponent класса '...' не найден" without them.
TvkcReferenceBookData& GetVkcReferenceBookData();
TvkoReferenceBookData& GetVkoReferenceBookData();

void VkcReferenceBookAddonProc(TgarCustomClientSession& Session, std::unique_ptr<TComponent>& Component);
void VkoReferenceBookAddonProc(TgarCustomClientSession& Session, std::unique_ptr<TComponent>& Component);
