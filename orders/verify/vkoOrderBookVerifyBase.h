// What all order book checks share: the run modes, the applicability rules that depend on them,
// the interfaces through which a check reads the book, and the list that runs the checks in order.
//
// Modes: 0 a save that creates or changes invoice documents, 1 the explicit check, 2 a save
// without document changes, 3 apply mode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orders/model/vkoOrderBookIntf.h"
#include "orders/verify/vkcCommonClientProtocol.h"

class TDataSet;
class TpulCustomClientDataSet;
class TpulCustomDataFrame;

// A multi-language value in the language (a plain text stays as it is).
std::string VerifyMLText(const Variant& Value, const std::string& Language);

// The caption of every record's link ("Исправить" once the user side is initialised).
std::string& FixActionCaption();

class TvkoCustomOrderBookVerifyCheck : public TvkcCustomProtocolRecordProcessor {
public:
  uint8_t Mode = 0;
  virtual int32_t GetCheckCode() = 0;
};

class TvkoCustomOrderBookVerifyBaseCheck : public TvkoCustomOrderBookVerifyCheck {
public:
  void GetCaption(TvkcProtocolRecord& Record, const std::string& Language, std::string& Text) override;
  // Binds the book's interfaces; a missing one raises the no-interface error.
  void Init() override;
  bool IsApplicable() override { return Mode == 1; }

  // The book's full order number of the order.
  std::string FormatOrderText(const Variant& OrderNumber);
  // 4 sub-agency, 1 touragency, 2 corporate client, 3 private person, 0 none (by the book row).
  int32_t GetCustomerKind();
  bool IsOrderUntouchedBySave(const Variant& OrderNumber);
  bool IsOrderTouchedBySave(const Variant& OrderNumber);
  bool IsOrderWithoutDocumentChange(const Variant& OrderNumber);
  bool HasSaveDocumentChanges();
  // The distinct tourists of the book's orders (abode, transport, transfer, service, then custom);
  // those of the order kind (1 abode, 4 custom) are the entries First .. Last - 1.
  std::vector<Variant> CollectOrderTourists(int32_t Kind, int32_t& First, int32_t& Last);
  // The tourist's full name (a multi-language value) by Id; Null for an unknown one.
  Variant TouristName(const Variant& TouristId);
  // The agency edition (the application environment of kind 1).
  static bool IsAgencyEdition();

protected:
  TDataSet& BookRow();
  Variant BookValue(const std::string& Name);
  bool IsBookAvoided();
  TpulCustomClientDataSet* FrameData(TpulCustomDataFrame* Frame);
  TvkcProtocolRecord* Add(uint8_t Kind) { return FProtocol->AddRecord(Kind, this); }

  std::shared_ptr<IvkoOrderBookVerificationHelper> VerificationHelper;
  std::shared_ptr<IvkoOrderBookDataFrameAccess> DataFrameAccess;
  std::shared_ptr<IvkoCDSLookup> CDSLookup;
  std::shared_ptr<IvkoOrderBookHotelSet> HotelSet;
  std::shared_ptr<IvkoOrderBookCommonData> CommonData;
  std::shared_ptr<IvkoOrderBookServiceSet> ServiceSet;
  std::shared_ptr<IvkoMakeInvoiceHelper> MakeInvoiceHelper;
};

class TvkoCustomOrderBookVerifyBaseCheckNonApplyMode : public TvkoCustomOrderBookVerifyBaseCheck {
public:
  bool IsApplicable() override { return Mode < 3; }
  // The protocol holds a record of that kind with the same three order values.
  bool FindLinkedOrderRecord(uint8_t Kind, const Variant& OrderNumber, const Variant& AbodeOrderNumber,
                             const Variant& TranspOrderNumber);
};

class TvkoCustomOrderBookVerifyBaseCheckApplyMode : public TvkoCustomOrderBookVerifyBaseCheck {
public:
  bool IsApplicable() override { return Mode == 1 || Mode == 3; }
};

// The ordered list of checks; it owns them.
class TvkoOrderBookVerifyChecks : public TvkcProtocolRecordProcessorList {
public:
  uint8_t Mode = 0;
  // Nothing at all (not even the protocol's Clear) for an empty list.
  void Run(TvkcProtocol& Protocol, uint8_t RunMode, const std::shared_ptr<IInterface>& Interchange,
           const std::shared_ptr<IInterface>& Lookup, const std::string& Language);
  void PrepareProcessor(TvkcCustomProtocolRecordProcessor& Processor) override;
  TvkoCustomOrderBookVerifyCheck* Check(int32_t Index) const;
};
