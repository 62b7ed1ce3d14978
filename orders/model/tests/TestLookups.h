// Lookup datasets for tests: an IvkoCDSLookup that hands out the lookups a test has filled (the
// others are nullptr), each an in-memory client dataset of integer and text columns.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "orders/model/vkoOrderBookIntf.h"

class TTestLookups : public IvkoCDSLookup {
public:
  // A lookup with the columns ("Name" or "Name:s" for a text, "Name:b" for a Boolean).
  TpulClientDataSet& Make(const std::string& Lookup, const std::vector<std::string>& Columns) {
    auto D = std::make_unique<TpulClientDataSet>();
    for (const std::string& C : Columns) {
      // "Name:s" splits at 4 into the column Name and the kind s. Without a colon, find gives
      // npos, substr takes the whole string and the kind is i. Letters other than s and b also
      // give an integer column.
      const auto Colon = C.find(':');
      const std::string Name = C.substr(0, Colon);
      const char Kind = Colon == std::string::npos ? 'i' : C[Colon + 1];
      D->FieldDefs().Add(Name, Kind == 's' ? ftString : Kind == 'b' ? ftBoolean : ftInteger, Kind == 's' ? 100 : 0);
    }
    D->CreateDataSet();
    // Taken before the move below empties D. The dataset itself stays where it is on the heap, so
    // the reference remains good.
    auto& Result = *D;
    FLookups[Lookup] = std::move(D);
    return Result;
  }
  // Values go in by position and not by name. Fewer values than columns leave the rest unset; more
  // would index past the last field.
  static void Add(TDataSet& D, const std::vector<Variant>& Values) {
    D.Append();
    for (size_t I = 0; I < Values.size(); ++I) D.Fields()[I]->SetValue(Values[I]);
    D.Post();
  }

  TpulCustomClientDataSet* Get(const std::string& Name) {
    // Uses find because operator[] would add an empty entry for every name asked for.
    auto It = FLookups.find(Name);
    return It == FLookups.end() ? nullptr : It->second.get();
  }
  TpulCustomClientDataSet* GetEventLookup() override { return Get("Event"); }
  TpulCustomClientDataSet* GetSeasonLookup() override { return Get("Season"); }
  TpulCustomClientDataSet* GetCalendarLookup() override { return Get("Calendar"); }
  TpulCustomClientDataSet* GetTouristTypeLookup() override { return Get("TouristType"); }
  TpulCustomClientDataSet* GetTourLookup() override { return Get("Tour"); }
  TpulCustomClientDataSet* GetHotelSetLookup() override { return Get("HotelSet"); }
  TpulCustomClientDataSet* GetHotelRoomCategoryLookup() override { return Get("HotelRoomCategory"); }
  TpulCustomClientDataSet* GetRoomTypeLookup() override { return Get("RoomType"); }
  TpulCustomClientDataSet* GetRoomPlacingLookup() override { return Get("RoomPlacing"); }
  TpulCustomClientDataSet* GetHotelLookup() override { return Get("Hotel"); }
  TpulCustomClientDataSet* GetAbodePacketLookup() override { return Get("AbodePacket"); }
  TpulCustomClientDataSet* GetTransferLookup() override { return Get("Transfer"); }
  TpulCustomClientDataSet* GetTripSetLookup() override { return Get("TripSet"); }
  TpulCustomClientDataSet* GetServiceSetLookup() override { return Get("ServiceSet"); }
  TpulCustomClientDataSet* GetServiceLookup() override { return Get("Service"); }
  TpulCustomClientDataSet* GetServiceActiveLookup() override { return Get("ServiceActive"); }
  TpulCustomClientDataSet* GetServiceTypeLookup() override { return Get("ServiceType"); }
  TpulCustomClientDataSet* GetOnceOnlySupplierCardLookup() override { return Get("OnceOnlySupplierCard"); }
  TpulCustomClientDataSet* GetOrgLookup() override { return Get("Org"); }
  TpulCustomClientDataSet* GetJuridicalPersonLookup() override { return Get("JuridicalPerson"); }
  TpulCustomClientDataSet* GetBankAccountLookup() override { return Get("BankAccount"); }
  TpulCustomClientDataSet* GetPartnerLookup() override { return Get("Partner"); }
  TpulCustomClientDataSet* GetTariffLookup() override { return Get("Tariff"); }
  TpulCustomClientDataSet* GetTownLookup() override { return Get("Town"); }
  TpulCustomClientDataSet* GetOrderExtStatusLookup() override { return Get("OrderExtStatus"); }
  TpulCustomClientDataSet* GetCurrencyLookup() override { return Get("Currency"); }
  TpulCustomClientDataSet* GetEmployeeLookup() override { return Get("Employee"); }
  TpulCustomClientDataSet* GetTripLookup() override { return Get("Trip"); }
  TpulCustomClientDataSet* GetPromoActionLookup() override { return Get("PromoAction"); }
  TpulCustomClientDataSet* GetPersonWorkRuleLookup() override { return Get("PersonWorkRule"); }

private:
  // Held by pointer, so adding further lookups does not move the datasets already handed out.
  std::map<std::string, std::unique_ptr<TpulClientDataSet>> FLookups;
};
