/*
 * Checks the order book's data, one class per check code: IsApplicable, where a class has it, says
 * whether the check concerns the book, and Execute walks the frames' datasets and adds a protocol
 * record for what it finds, with a kind number that often depends on Mode. The rows are read
 * through EachRow and EachNested; the frames, lookups, book row and common data come from the
 * checks' base. Two steps go beyond reading: the tourist use check applies an open edit, and
 * ApplyPromoActionTariffs writes tariffs into an order.
 */
#include "orders/verify/vkoOrderBookVerify.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "framework/garDataFrame.h"
#include "framework/garReferenceLookup.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoNecessaryServicesDiff.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoTourServicesLoadIntf.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkcHotelSetLoadIntf.h"
#include "tourism/common/vkcCommonClientClasses.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/reference/vkcTouristProfile.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protVkcCommon.h"

namespace BookField = protOrderBook::Field;
namespace LookupField = protVkcCommon::Field;

namespace {

bool True(const Variant& V) { return VarToBoolOrFalse(V); }
bool Avoided(TDataSet& D) { return True(FieldValueOrNull(D, BookField::IsAvoided)); }
Variant F(TDataSet& D, const char* Name) { return FieldValueOrNull(D, Name); }
bool Set(const Variant& V) { return !VarIsEmptyValue(V); }

// Every row of the dataset (a clone of it: the editor's cursor stays).
void EachRow(TpulCustomClientDataSet* D, const std::function<void(TDataSet&)>& Work) {
  // A missing, closed or empty dataset simply yields no rows, so callers pass a frame's data
  // without testing it. A return inside Work ends the work on that row but not the walk; callers
  // that need one hit keep a flag outside.
  if (!D || !D->Active() || D->IsEmpty()) return;
  TvkoClone C(*D);
  for (C->First(); !C->Eof(); C->Next()) Work(*C);
}
// Every row of a nested dataset of the current row (of a clone).
void EachNested(TDataSet& Master, const char* Name, const std::function<void(TDataSet&)>& Work) {
  // A master without the nested field counts as having no rows. Unlike EachRow this moves the
  // nested dataset's own cursor, so Work must not reposition the dataset it is given.
  if (!Master.FindField(Name)) return;
  TpulCustomClientDataSet* D = GetNestedDataSet(Master, Name);
  if (!D || !D->Active()) return;
  for (D->First(); !D->Eof(); D->Next()) Work(*D);
}

// Any row of the dataset or of the datasets nested in it carries a customer penalty.
bool HasPenaltyRow(TDataSet& D) {
  // Searches depth first and stops at the first penalty. It moves the cursor of the dataset it is
  // given, which is why the caller hands it a clone.
  for (D.First(); !D.Eof(); D.Next()) {
    if (Set(F(D, BookField::CustomerPenaltySum))) return true;
    for (const auto& Field : D.Fields())
      if (Field->DataType() == ftDataSet) {
        TpulCustomClientDataSet* N = GetNestedDataSet(D, Field->FieldName());
        if (N && N->Active() && HasPenaltyRow(*N)) return true;
      }
  }
  return false;
}

// The book statuses in which a supplier invoice is expected, shared by codes 18 and 49. With a
// status outside the list, such as 5 or 9, code 49 reports nothing.
const int32_t InvoiceStatuses[] = {2, 3, 4, 6, 7, 8, 12, 13, 16, 17};
bool IsInvoiceStatus(int32_t Status) {
  for (int32_t S : InvoiceStatuses)
    if (S == Status) return true;
  return false;
}

}  // namespace

// ---- code 1 -----------------------------------------------------------------------------------------
void TvkoOrderNonStandardCostBaseCheck::Execute() {
  // An order lacking both costs gets two records, told apart by IsNominalCost. The nominal cost is
  // written with kind 1 in every mode; the missing cost has kind 3 in Mode 0 and kind 1 otherwise.
  // The number goes in twice, under OrderNumber and under the name of the order type.
  auto Report = [&](TDataSet& Order, const char* OwnName, bool Nominal, bool Cost) {
    const std::string Text = FormatOrderText(F(Order, BookField::OrderNumber));
    auto Write = [&](uint8_t Kind, bool IsNominal) {
      TvkcProtocolRecord* R = Add(Kind);
      R->SetValue("OrderNumber", Variant(Text));
      R->SetValue(OwnName, Variant(Text));
      R->SetValue("IsNominalCost", Variant(IsNominal));
    };
    if (Nominal) Write(1, true);
    if (Cost) Write(Mode == 0 ? 3 : 1, false);
  };
  // The flags are only ever raised, so they gather over the rows of one order. They must be
  // declared anew for each order, or one order's gap would be reported for the next.
  auto Costs = [](TDataSet& Row, bool& Nominal, bool& Cost) {
    if (!Set(F(Row, BookField::NominalCost))) Nominal = true;
    if (!Set(F(Row, BookField::Cost))) Cost = true;
  };
  EachRow(FrameData(DataFrameAccess->GetAbodeOrderDataFrame()), [&](TDataSet& Order) {
    if (IsOrderUntouchedBySave(F(Order, BookField::OrderNumber)) || Avoided(Order)) return;
    bool Nominal = false, Cost = false;
    // A room's own costs are tested when the order has no hotel quota or the room has no placing.
    // With both set the room is passed over: its price is not expected in the row.
    const bool NoQuota = !Set(F(Order, BookField::HotelQuotaId));
    EachNested(Order, dfnAbodeOrderRoom, [&](TDataSet& Room) {
      if (Nominal && Cost) return;
      if (!Avoided(Room) && (NoQuota || !Set(F(Room, BookField::RoomPlacingId)))) Costs(Room, Nominal, Cost);
      EachNested(Room, dfnAbodeOrderPlace, [&](TDataSet& Place) {
        EachNested(Place, dfnAbodeOrderTouristService, [&](TDataSet& S) {
          if (Nominal && Cost) return;
          // A tourist service is tested when it is non-standard and stands outside a packet; one
          // that belongs to an AbodeOrderPacketId is passed over.
          if (!Avoided(S) && !Set(F(S, BookField::AbodeOrderPacketId)) && Set(F(S, BookField::NonStandardServiceId))) Costs(S, Nominal, Cost);
        });
      });
      EachNested(Room, dfnAbodeOrderRoomService, [&](TDataSet& S) {
        if (Nominal && Cost) return;
        if (!Avoided(S) && Set(F(S, BookField::NonStandardServiceId))) Costs(S, Nominal, Cost);
      });
    });
    // A missing nominal cost counts for an order with a supplier. A missing cost is reported with
    // or without one.
    Report(Order, "AbodeOrderNumber", Nominal && Set(F(Order, BookField::SupplierId)), Cost);
  });
  // OnceOnlySupplierId names a supplier card, not the supplier. The card is looked up to find its
  // SupplierId; a card without one gives an empty value, and the missing nominal cost is then not
  // reported.
  auto CardSupplier = [&](const Variant& CardId) {
    TpulCustomClientDataSet* Cards = CDSLookup->GetOnceOnlySupplierCardLookup();
    if (!Cards || !Set(CardId)) return Variant::Null();
    return Cards->Lookup(LookupField::Id, CardId, LookupField::SupplierId);
  };
  EachRow(FrameData(DataFrameAccess->GetTransferOrderDataFrame()), [&](TDataSet& Order) {
    // A transfer order with a TransferId is passed over; the costs are looked for in orders
    // entered without one.
    if (IsOrderUntouchedBySave(F(Order, BookField::OrderNumber)) || Avoided(Order) || Set(F(Order, BookField::TransferId))) return;
    Report(Order, "TransferOrderNumber", Set(CardSupplier(F(Order, BookField::OnceOnlySupplierId))) && !Set(F(Order, BookField::NominalCost)),
           !Set(F(Order, BookField::Cost)));
  });
  EachRow(FrameData(DataFrameAccess->GetServiceOrderDataFrame()), [&](TDataSet& Order) {
    // Service orders are selected by their once-only supplier card: without a card the order is
    // not tested here.
    if (IsOrderUntouchedBySave(F(Order, BookField::OrderNumber)) || Avoided(Order) || !Set(F(Order, BookField::OnceOnlySupplierId))) return;
    bool Nominal = false, Cost = false;
    EachNested(Order, dfnServiceOrderService, [&](TDataSet& S) {
      if (!(Nominal && Cost)) Costs(S, Nominal, Cost);
    });
    Report(Order, "ServiceOrderNumber", Nominal && Set(CardSupplier(F(Order, BookField::OnceOnlySupplierId))), Cost);
  });
}

// ---- code 8 -----------------------------------------------------------------------------------------
void TvkoRequiredTourPointBaseCheck::Execute() {
  if (IsBookAvoided()) return;
  TpulCustomClientDataSet* Tours = CDSLookup->GetTourLookup();
  const Variant TourId = BookValue(BookField::TourId);
  // The lookup itself is positioned, not a clone, because the tour points read next are nested in
  // its current row. The lookup stays on this tour afterwards. A book without a tour, or with a
  // tour the lookup lacks, yields no records.
  if (!Tours || !Set(TourId) || !Tours->Locate(BookField::Id, TourId, 0) || !Tours->FindField(LookupField::vkc_TourPoint)) return;
  EachNested(*Tours, "vkc_TourPoint", [&](TDataSet& Point) {
    if (!True(F(Point, "IsRequired")) || True(F(Point, BookField::Inactive))) return;
    TpulCustomDataFrame* Frame = nullptr;
    // The point's service type picks the frame in which its order must stand. A type outside these
    // five cannot be matched with an order and the point is skipped.
    switch (VarToIntOrZero(F(Point, BookField::ServiceTypeId))) {
      case 1: Frame = DataFrameAccess->GetAbodeOrderDataFrame(); break;
      case 2: Frame = DataFrameAccess->GetTranspOrderDataFrame(); break;
      case 3: Frame = DataFrameAccess->GetTransferOrderDataFrame(); break;
      case 100: Frame = DataFrameAccess->GetServiceOrderDataFrame(); break;
      case 104: Frame = DataFrameAccess->GetCustomOrderDataFrame(); break;
      default: return;
    }
    bool Found = false;
    if (TpulCustomClientDataSet* Orders = FrameData(Frame); Orders && !Orders->IsEmpty()) {
      TvkoClone C(*Orders);
      // Both fields have to match, so an annulled order does not fulfil its tour point: a required
      // point whose one order was annulled is reported.
      Found = C->Locate("TourPointId;IsAvoided", VarArrayOf({F(Point, BookField::Id), Variant(false)}), 0);
    }
    if (Found) return;
    TvkcProtocolRecord* R = Add(2);
    R->SetValue("TourPointName", F(Point, BookField::Name_multilanguage));
    R->SetValue("TourPointId", F(Point, BookField::Id));
  });
}

// ---- code 10 ----------------------------------------------------------------------------------------
void TvkoOrderBookTouristUsesBaseCheck::Execute() {
  TpulCustomDataFrame* Frame = DataFrameAccess->GetTouristDataFrame();
  if (!Frame) return;
  // Pending edits are applied first, so that the list read below contains them. When the frame
  // refuses, the check ends without a record.
  if (Frame->IsEditing() && !Frame->Apply()) return;
  // Every tourist an order names, annulled rows included.
  std::set<std::string> Used;
  auto Collect = [&](TpulCustomClientDataSet* Orders, std::vector<const char*> Path) {
    // Level is the depth reached in Path. For abode orders level 0 walks the rooms and level 1
    // their places, where TouristId is read; the other order types have one level. Path has to
    // name at least one dataset, since Path[0] is read for each order.
    std::function<void(TDataSet&, size_t)> Walk = [&](TDataSet& Master, size_t Level) {
      EachNested(Master, Path[Level], [&](TDataSet& D) {
        if (Level + 1 < Path.size()) Walk(D, Level + 1);
        else if (Set(F(D, BookField::TouristId))) Used.insert(VarToStr(F(D, BookField::TouristId)));
      });
    };
    EachRow(Orders, [&](TDataSet& Order) { Walk(Order, 0); });
  };
  Collect(FrameData(DataFrameAccess->GetAbodeOrderDataFrame()), {dfnAbodeOrderRoom, dfnAbodeOrderPlace});
  Collect(FrameData(DataFrameAccess->GetTransferOrderDataFrame()), {dfnTransferOrderTourist});
  Collect(FrameData(DataFrameAccess->GetServiceOrderDataFrame()), {dfnServiceOrderTourist});
  Collect(FrameData(DataFrameAccess->GetTranspOrderDataFrame()), {dfnTranspOrderSeat});
  Collect(FrameData(DataFrameAccess->GetCustomOrderDataFrame()), {dfnCustomOrderTourist});
  EachRow(FrameData(Frame), [&](TDataSet& Tourist) {
    // Ids are compared as text on both sides, so the tourist list and the nested rows match even
    // where their variants hold different integer types.
    if (Used.count(VarToStr(F(Tourist, BookField::Id)))) return;
    Add(1)->SetValue("TouristName", F(Tourist, BookField::FullName_multilanguage));
  });
}

// ---- code 19 ----------------------------------------------------------------------------------------
void TvkoOrdersSupplierBaseCheck::Execute() {
  auto Walk = [&](TpulCustomDataFrame* Frame) {
    EachRow(FrameData(Frame), [&](TDataSet& Order) {
      if (IsOrderUntouchedBySave(F(Order, BookField::OrderNumber))) return;
      // Either a once-only supplier card or a contract satisfies the check. Orders this save
      // leaves untouched are not looked at.
      if (Set(F(Order, BookField::OnceOnlySupplierId)) || Set(F(Order, BookField::GiveByContractId))) return;
      Add(1)->SetValue("OrderNumber", Variant(FormatOrderText(F(Order, BookField::OrderNumber))));
    });
  };
  Walk(DataFrameAccess->GetTransferOrderDataFrame());
  Walk(DataFrameAccess->GetServiceOrderDataFrame());
}

// ---- code 14 ----------------------------------------------------------------------------------------
void TvkoOrderBookCustomerNeedBaseCheck::Execute() {
  if (!CommonData->IsCustomerEmpty()) return;
  // Kind 3 is given in Mode 0 in two cases: a live book with document changes, and an annulled
  // book whose orders carry a customer penalty. The rest keeps kind 1, for example an annulled
  // book without a penalty or a live book with nothing to save.
  uint8_t Kind = 1;
  if (Mode == 0) {
    if (!IsBookAvoided() && HasSaveDocumentChanges()) Kind = 3;
    else if (IsBookAvoided()) {
      // An annulled book whose orders carry a customer penalty.
      bool Penalty = false;
      for (TpulCustomDataFrame* Frame : {DataFrameAccess->GetAbodeOrderDataFrame(), DataFrameAccess->GetTranspOrderDataFrame(),
                                         DataFrameAccess->GetTransferOrderDataFrame(), DataFrameAccess->GetServiceOrderDataFrame()}) {
        TpulCustomClientDataSet* Orders = FrameData(Frame);
        if (Penalty || !Orders || Orders->IsEmpty()) continue;
        // The penalty search moves the cursor through the orders and their nested rows, so it gets
        // a clone. Once a penalty is found, the remaining frames are skipped.
        TvkoClone C(*Orders);
        Penalty = HasPenaltyRow(*C);
      }
      Kind = Penalty ? 3 : 1;
    }
  }
  Add(Kind);
}

// ---- code 15 ----------------------------------------------------------------------------------------
bool TvkoOrderBookCustomerContractInWorkBaseCheck::IsApplicable() {
  return Mode == 0 && !CommonData->IsCustomerEmpty() && !IsBookAvoided();
}
void TvkoOrderBookCustomerContractInWorkBaseCheck::Execute() {
  // A contract status of 2 meets the requirement. Otherwise the record is written for a subagency,
  // a travel agency or a corporate client; a book whose customer is none of these gives no record.
  if (VarToIntOrZero(BookValue(BookField::ContractStatus)) == 2) return;
  if (Set(BookValue(BookField::SubagencyId)) || Set(BookValue(BookField::TouragencyId)) || Set(BookValue(BookField::CorporativeClientId))) Add(3);
}

// ---- code 16 ----------------------------------------------------------------------------------------
bool TvkoOrderBookIsConfirmedOrderBaseCheck::IsApplicable() { return Mode == 0 && !CommonData->IsCustomerEmpty(); }
void TvkoOrderBookIsConfirmedOrderBaseCheck::Execute() {
  for (TpulCustomDataFrame* Frame : {DataFrameAccess->GetAbodeOrderDataFrame(), DataFrameAccess->GetTranspOrderDataFrame(),
                                     DataFrameAccess->GetTransferOrderDataFrame(), DataFrameAccess->GetServiceOrderDataFrame(),
                                     DataFrameAccess->GetCustomOrderDataFrame()})
    EachRow(FrameData(Frame), [&](TDataSet& Order) {
      // An order that needs no confirmation, or already has one, is passed over. For the rest the
      // kind depends on the save: 1 for an order without a document change, 3 for one that has
      // such a change.
      if (!True(F(Order, "IsNeedConfirm")) || True(F(Order, BookField::IsConfirmed))) return;
      const Variant Number = F(Order, BookField::OrderNumber);
      Add(IsOrderWithoutDocumentChange(Number) ? 1 : 3)->SetValue("OrderNumber", Variant(FormatOrderText(Number)));
    });
}

// ---- code 17 ----------------------------------------------------------------------------------------
bool TvkoOrdersCustomerInvoiceRelationBaseCheck::IsApplicable() { return Mode < 3 && CommonData->IsStatusBeyondFirst(); }
void TvkoOrdersCustomerInvoiceRelationBaseCheck::Execute() {
  EachRow(FrameData(DataFrameAccess->GetAllOrderDataFrame()), [&](TDataSet& Row) {
    const Variant Number = F(Row, BookField::OrderNumber);
    if (!Set(F(Row, BookField::TourPointId)) || VarToIntOrZero(F(Row, BookField::CustomerInvoiceStatus)) != 2) return;
    // In modes other than 2, an order this save touches is left out, even when its invoice status
    // is 2. Mode 2 reports it all the same.
    if (Mode != 2 && IsOrderTouchedBySave(Number)) return;
    Add(1)->SetValue("OrderNumber", Variant(FormatOrderText(Number)));
  });
}

// ---- code 18 ----------------------------------------------------------------------------------------
bool TvkoOrdersSupplierInvoiceRelationBaseCheck::IsApplicable() { return Mode < 3 && !IsAgencyEdition(); }
void TvkoOrdersSupplierInvoiceRelationBaseCheck::Execute() {
  const int32_t Status = VarToIntOrZero(BookValue(BookField::Status));
  TpulCustomClientDataSet* Invoices = FrameData(DataFrameAccess->GetSupplierInvoiceDataFrame());
  EachRow(FrameData(DataFrameAccess->GetAllOrderDataFrame()), [&](TDataSet& Row) {
    const Variant Number = F(Row, BookField::OrderNumber);
    const int32_t State = VarToIntOrZero(F(Row, BookField::SupplierInvoiceStatus));
    const bool Due = (State == 2 && IsInvoiceStatus(Status)) ||
                     (True(F(Row, BookField::SentToSupplier)) && (!True(F(Row, BookField::IsNeedConfirmed)) || True(F(Row, BookField::IsConfirmed))));
    if (!Due) return;
    // One supplier invoice of the order is enough to end the search, provided its status is not 6
    // and its payment scheme is not 3. Without an invoice dataset the order is treated as having
    // no invoice.
    if (Invoices && RowExists(*Invoices, "(OrderNumber = ?) and (DocumentStatus <> ?) and (SupplierPaymentScheme <> ?)",
                              {Number, Variant(6), Variant(3)}))
      return;
    if (!Set(F(Row, BookField::TourPointId)) || State != 2) return;
    if (Mode != 2 && IsOrderTouchedBySave(Number)) return;
    Add(1)->SetValue("OrderNumber", Variant(FormatOrderText(Number)));
  });
}

// ---- code 22 ----------------------------------------------------------------------------------------
bool TvkoOrderBookNegativeTourOperatorBalanceBaseCheck::IsApplicable() { return Mode < 4 && !IsAgencyEdition(); }
void TvkoOrderBookNegativeTourOperatorBalanceBaseCheck::Execute() {
  TpulCustomClientDataSet* Documents = FrameData(DataFrameAccess->GetBaseDocumentDataFrame());
  TpulCustomClientDataSet* Invoices = FrameData(DataFrameAccess->GetSupplierInvoiceDataFrame());
  if (!Documents || !Invoices || Documents->IsEmpty() || Invoices->IsEmpty()) return;
  // The rates into one currency, read once per currency and invoice date; a pair the loader does
  // not give is reported, never replaced by another pair's rate.
  std::map<std::pair<std::string, double>, std::unique_ptr<TpulClientDataSet>> Rates;
  // Returns False when no rate is known, so the caller can tell a missing rate from a rate of 0.
  // The table is kept under the target currency and the date and holds the rates of several source
  // currencies; a second item of the same invoice finds it already loaded.
  auto Rate = [&](const Variant& Dst, const Variant& Src, TDateTime Date, double& Value) {
    auto& Table = Rates[{VarToStr(Dst), static_cast<double>(Date)}];
    if (!Table) {
      Table = std::make_unique<TpulClientDataSet>();
      Table->FieldDefs().Add("SrcCurrencyId", ftInteger, 0);
      Table->FieldDefs().Add("DstCurrencyId", ftInteger, 0);
      Table->FieldDefs().Add("Rate", ftFloat, 0);
      Table->CreateDataSet();
      VerificationHelper->LoadCurrencyRates(Dst, BookValue(BookField::ExchangeRuleId), *Table, Date);
    }
    if (!Table->Active() || Table->IsEmpty() || !Table->Locate("SrcCurrencyId", Src, 0)) return false;
    Value = VarToFloatDef(Table->FieldByName("Rate")->Value(), 0);
    return true;
  };
  auto Amount = [](const Variant& V) { return Set(V) ? V.AsCurrency() : Currency(); };
  TvkoClone Docs(*Documents);
  TvkoClone Supplier(*Invoices);
  for (Docs->First(); !Docs->Eof(); Docs->Next()) {
    // Documents of type 1 are judged, and those with status 6 are left out.
    if (VarToIntOrZero(F(*Docs, BookField::DocumentType)) != 1 || VarToIntOrZero(F(*Docs, BookField::DocumentStatus)) == 6) continue;
    EachNested(*Docs, dfnBaseDocumentItem, [&](TDataSet& Line) {
      // Lines that refer to another document line and penalty lines have no balance of their own
      // to judge.
      if (Set(F(Line, BookField::BaseDocumentItemId)) || True(F(Line, BookField::IsPenalty))) return;
      const Variant OrderNumber = F(Line, BookField::OrderNumber);
      bool Found = false;
      for (Supplier->First(); !Supplier->Eof() && !Found; Supplier->Next())
        if (VarToIntOrZero(F(*Supplier, BookField::DocumentStatus)) != 6 && !True(F(*Supplier, BookField::IsPenalty)) &&
            F(*Supplier, BookField::OrderNumber) == OrderNumber)
          Found = true;
      if (!Found) return;
      Supplier->Prior();
      const std::string Number = VarToStr(F(*Docs, "OrderBookNumber")) + "/" + VarToStr(OrderNumber);
      const Variant DocCurrency = F(*Docs, BookField::CurrencyId), InvoiceCurrency = F(*Supplier, BookField::CurrencyId);
      Currency Sum;
      bool Missing = false;
      EachNested(*Supplier, dfnSupplierInvoiceItem, [&](TDataSet& Item) {
        const Currency Accrued = Amount(F(Item, BookField::Accrued));
        // With equal currencies the accruals are added as they are and no rate is needed.
        // Otherwise the rate of the invoice's date is used, with day 0 standing in for an empty
        // date.
        if (!(DocCurrency == InvoiceCurrency)) {
          double R = 0;
          if (!Rate(DocCurrency, InvoiceCurrency, (Set(F(*Supplier, BookField::DocDate)) ? F(*Supplier, BookField::DocDate).AsDateTime() : TDateTime(0)), R)) {
            Missing = true;
            return;
          }
          // The running sum is rounded to four decimals after each item: an accrual of 1 at a rate
          // of 0.333333 adds 0.3333.
          Sum = Currency::FromDouble(std::round((Sum.ToDouble() + Accrued.ToDouble() * R) * 10000.0) / 10000.0);
        } else
          Sum = Sum + Accrued;
      });
      TvkcProtocolRecord* R = nullptr;
      // One missing rate makes the sum incomplete, so no balance is worked out. The record names
      // the source and target currency instead, which tells it apart from a record of a negative
      // balance.
      if (Missing) {
        R = Add(1);
        R->SetValue("OrderNumber", Variant(Number));
        R->SetValue("InvoiceId", F(*Docs, BookField::Id));
        R->SetValue("SrcCurrencyId", InvoiceCurrency);
        R->SetValue("DstCurrencyId", DocCurrency);
        return;
      }
      // A line worth 1000 with a commission of 100 and a discount of 50 leaves 850 for the
      // supplier. Accruals of 900 give -50 and a record; accruals of 850 give 0, which passes. An
      // empty amount counts as zero.
      const Currency Balance = Amount(F(Line, BookField::Worth)) - Amount(F(Line, "Commission")) - Amount(F(Line, BookField::Discount)) - Sum;
      if (Balance.ToDouble() >= 0) return;
      R = Add(1);
      R->SetValue("OrderNumber", Variant(Number));
      R->SetValue("InvoiceId", F(*Docs, BookField::Id));
    });
  }
}

// ---- code 23 ----------------------------------------------------------------------------------------
void TvkoOrderBookEmptyTouristDataBaseCheck::Execute() {
  EachRow(FrameData(DataFrameAccess->GetServiceOrderDataFrame()), [&](TDataSet& Order) {
    if (Avoided(Order)) return;
    bool Needs = false;
    // One service of type 103 in the order is enough to require birth dates of its tourists.
    // Orders without such a service are passed over.
    EachNested(Order, dfnServiceOrderService, [&](TDataSet& S) { Needs = Needs || VarToIntOrZero(F(S, BookField::ServiceTypeId)) == 103; });
    if (!Needs) return;
    bool Reported = false;
    TpulCustomClientDataSet* Tourists = FrameData(DataFrameAccess->GetTouristDataFrame());
    EachNested(Order, dfnServiceOrderTourist, [&](TDataSet& T) {
      if (Reported || Avoided(T) || !Tourists) return;
      TvkoClone C(*Tourists);
      // A tourist missing from the tourist list is treated like one without a birth date. The
      // order gets a single record, at the first such tourist; annulled tourists do not count.
      if (C->Locate(BookField::Id, F(T, BookField::TouristId), 0) && Set(F(*C, BookField::BirthDate))) return;
      Add(Mode == 0 ? 3 : 1)->SetValue("OrderNumber", Variant(FormatOrderText(F(Order, BookField::OrderNumber))));
      Reported = true;
    });
  });
}

// ---- code 25 ----------------------------------------------------------------------------------------
void TvkoOrdersCustomerInvoiceNegativeProfitBaseCheck::Execute() {
  EachRow(FrameData(DataFrameAccess->GetSupplierInvoiceDataFrame()), [&](TDataSet& Invoice) {
    // The check looks at supplier invoices with payment scheme 3 that are neither annulled nor in
    // status 6. Of these a positive total is reported; an empty, zero or negative total passes.
    if (VarToIntOrZero(F(Invoice, BookField::SupplierPaymentScheme)) != 3 || True(F(Invoice, BookField::IsAvoided)) ||
        VarToIntOrZero(F(Invoice, BookField::DocumentStatus)) == 6)
      return;
    const Variant Total = F(Invoice, BookField::Total);
    if (!Set(Total) || Total.AsCurrency().ToDouble() <= 0) return;
    Add(1)->SetValue("DocNumber", Variant(VarToIntOrZero(F(Invoice, BookField::DocNumber))));
  });
}

// ---- code 26 ----------------------------------------------------------------------------------------
void TvkoOrderBookAgeNotAllowedInitialAgeBaseCheck::Execute() {
  TpulCustomClientDataSet* Tourists = FrameData(DataFrameAccess->GetTouristDataFrame());
  if (!Tourists || Tourists->IsEmpty()) return;
  // The initial age and age method of a lookup row (Null when the lookup or the row is missing).
  auto FromLookup = [](TpulCustomClientDataSet* Lookup, const Variant& Id, Variant& InitialAge, Variant& Method) {
    // Both results are emptied first, so a missing lookup, key or row leaves InitialAge empty, and
    // Judge then skips the order.
    InitialAge = Variant::Null();
    Method = Variant::Null();
    if (!Lookup || VarIsEmptyValue(Id) || !Lookup->FindField(LookupField::InitialAge)) return;
    TvkoClone C(*Lookup);
    if (!C->Locate(BookField::Id, Id, 0)) return;
    InitialAge = F(*C, "InitialAge");
    Method = F(*C, "TouristAgeMethod");
  };
  TvkoClone People(*Tourists);
  for (People->First(); !People->Eof(); People->Next()) {
    const Variant TouristId = F(*People, BookField::Id), BirthDate = F(*People, BookField::BirthDate);
    // One pass covers one order type, so a tourist gets at most two records per type, however many
    // orders are affected: one for the orders he is too young for, one for those dated before his
    // birth. Within a list an order number stands once; the first one also goes into OrderNumber.
    struct TPass {
      std::vector<std::string> Orders;
      std::vector<std::string> Invalid;  // orders whose date lies before the birth date
    };
    // Judges one order of the tourist: too young, or born after the order's date.
    auto Judge = [&](TPass& Pass, const Variant& OrderNumber, const Variant& InitialAge, const Variant& Method,
                     const Variant& Date1, const Variant& Date2) {
      if (VarIsEmptyValue(InitialAge)) return;
      const std::string Text = FormatOrderText(OrderNumber);
      int32_t Age = -1;
      try {
        Age = CalcTouristAge(Date1, Date2, VarToIntOrZero(Method), BirthDate);
      } catch (const Exception&) {
        // A birth date after the order's date is the tourist's fault to mend, not the end of the check.
        if (std::find(Pass.Invalid.begin(), Pass.Invalid.end(), Text) == Pass.Invalid.end()) Pass.Invalid.push_back(Text);
        return;
      }
      // The age must reach the initial age: with an initial age of 12 a tourist of 11 is listed
      // and one of 12 is not. An age of -1 means that none was calculated and nothing is judged.
      if (Age != -1 && VarToIntOrZero(InitialAge) > Age &&
          std::find(Pass.Orders.begin(), Pass.Orders.end(), Text) == Pass.Orders.end())
        Pass.Orders.push_back(Text);
    };
    auto Report = [&](const TPass& Pass) {
      auto Join = [](const std::vector<std::string>& L) {
        std::string S;
        for (const std::string& T : L) S += (S.empty() ? "" : ", ") + T;
        return S;
      };
      if (!Pass.Orders.empty()) {
        TvkcProtocolRecord* R = Add(2);
        R->SetValue("TouristName", F(*People, BookField::FullName_multilanguage));
        R->SetValue("Orders", Variant(Join(Pass.Orders)));
        R->SetValue("OrderNumber", Variant(Pass.Orders.front()));
      }
      if (!Pass.Invalid.empty()) {
        TvkcProtocolRecord* R = Add(3);
        R->SetValue("TouristName", F(*People, BookField::FullName_multilanguage));
        R->SetValue("Orders", Variant(Join(Pass.Invalid)));
        R->SetValue("OrderNumber", Variant(Pass.Invalid.front()));
        R->SetValue("InvalidBirthDate", Variant(true));
      }
    };
    auto Mine = [&](TDataSet& Row) { return !Avoided(Row) && F(Row, BookField::TouristId) == TouristId; };
    // Abode places.
    {
      TPass Pass;
      EachRow(FrameData(DataFrameAccess->GetAbodeOrderDataFrame()), [&](TDataSet& Order) {
        EachNested(Order, dfnAbodeOrderRoom, [&](TDataSet& Room) {
          EachNested(Room, dfnAbodeOrderPlace, [&](TDataSet& Place) {
            // A stay without a hotel set has no initial age to compare with and is left out.
            if (!Mine(Place) || VarIsEmptyValue(F(Order, BookField::HotelSetId))) return;
            Variant Initial, Method;
            FromLookup(CDSLookup->GetHotelSetLookup(), F(Order, BookField::HotelSetId), Initial, Method);
            Judge(Pass, F(Order, BookField::OrderNumber), Initial, Method, F(Order, BookField::BeginDate), F(Order, BookField::EndDate));
          });
        });
      });
      Report(Pass);
    }
    // Transport seats: a return order is judged by its outbound order.
    {
      TPass Pass;
      TpulCustomClientDataSet* Transp = FrameData(DataFrameAccess->GetTranspOrderDataFrame());
      EachRow(Transp, [&](TDataSet& Order) {
        EachNested(Order, dfnTranspOrderSeat, [&](TDataSet& Seat) {
          if (!Mine(Seat)) return;
          Variant Number = F(Order, BookField::OrderNumber), Initial = F(Order, LookupField::InitialAge), Method = F(Order, "TouristAgeMethod"),
                  Departure = F(Order, BookField::DepartureDateTime);
          if (True(F(Order, BookField::IsBackTranspOrder))) {
            // The outbound order is the one whose BackTranspOrderId holds this order's Id. Number,
            // ages and departure are all taken from it, so a tourist on both legs is listed once,
            // under the outbound number. When no outbound order is found, the return order is
            // judged by its own values.
            TvkoClone Out(*Transp);
            if (Out->Locate(BookField::BackTranspOrderId, F(Order, BookField::Id), 0)) {
              Number = F(*Out, BookField::OrderNumber);
              Initial = F(*Out, "InitialAge");
              Method = F(*Out, "TouristAgeMethod");
              Departure = F(*Out, BookField::DepartureDateTime);
            }
          }
          Judge(Pass, Number, Initial, Method, Departure, Departure);
        });
      });
      Report(Pass);
    }
    // Transfer tourists.
    {
      TPass Pass;
      EachRow(FrameData(DataFrameAccess->GetTransferOrderDataFrame()), [&](TDataSet& Order) {
        EachNested(Order, dfnTransferOrderTourist, [&](TDataSet& T) {
          // The initial age comes from the transfer lookup, so an order without a TransferId
          // cannot be judged.
          if (!Mine(T) || VarIsEmptyValue(F(Order, BookField::TransferId))) return;
          Variant Initial, Method;
          FromLookup(CDSLookup->GetTransferLookup(), F(Order, BookField::TransferId), Initial, Method);
          Judge(Pass, F(Order, BookField::OrderNumber), Initial, Method, F(Order, BookField::DepartureDateTime), F(Order, BookField::DepartureDateTime));
        });
      });
      Report(Pass);
    }
    // Service tourists.
    {
      TPass Pass;
      EachRow(FrameData(DataFrameAccess->GetServiceOrderDataFrame()), [&](TDataSet& Order) {
        EachNested(Order, dfnServiceOrderTourist, [&](TDataSet& T) {
          if (!Mine(T) || VarIsEmptyValue(F(Order, BookField::ServiceSetId))) return;
          Variant Initial, Method;
          FromLookup(CDSLookup->GetServiceSetLookup(), F(Order, BookField::ServiceSetId), Initial, Method);
          Judge(Pass, F(Order, BookField::OrderNumber), Initial, Method, F(Order, BookField::BeginDate), F(Order, BookField::BeginDate));
        });
      });
      Report(Pass);
    }
  }
}

// ---- code 27 ----------------------------------------------------------------------------------------
void TvkoOrderBookAvailabilityRequestStatusBaseCheck::Execute() {
  const int32_t Status = VarToIntOrZero(BookValue(BookField::Status));
  if (Status == 9 || Status == 10) Add(3);
}

// ---- code 29 ----------------------------------------------------------------------------------------
namespace {
// The tour product type of the book's tour (0 when the tour is not in the lookup).
int32_t TourProductType(IvkoCDSLookup& Lookups, const Variant& TourId) {
  TpulCustomClientDataSet* Tours = Lookups.GetTourLookup();
  // The answer 0 equals none of the types the checks ask for (1, 2, 3 and 4), so a book whose tour
  // is unknown is not checked.
  if (!Tours || !Set(TourId) || !Tours->FindField("TourProductType")) return 0;
  return VarToIntOrZero(Tours->Lookup(LookupField::Id, TourId, "TourProductType"));
}
}  // namespace

void TvkoOrderBookTripOrdersExistsBaseCheck::Execute() {
  if (IsBookAvoided() || TourProductType(*CDSLookup, BookValue(BookField::TourId)) != 3) return;
  bool Any = false;
  // One transport order that is not annulled satisfies the check; a book whose transport orders
  // are all annulled is reported like a book without one.
  EachRow(FrameData(DataFrameAccess->GetTranspOrderDataFrame()), [&](TDataSet& Order) { Any = Any || !Avoided(Order); });
  if (!Any) Add(Mode == 0 ? 2 : 1);
}

// ---- codes 30 and 46 --------------------------------------------------------------------------------
namespace {
void RemotingNotSent(TpulCustomClientDataSet* Orders, const Variant& DocNumber,
                     const std::function<TvkcProtocolRecord*()>& Add) {
  if (!Orders || !Orders->Active() || Orders->IsEmpty()) return;
  TvkoClone C(*Orders);
  for (C->First(); !C->Eof(); C->Next()) {
    // Of interest are live orders that have a remote counterpart, RemotingInteractId, and are not
    // marked as sent to the supplier.
    if (Avoided(*C) || !Set(F(*C, BookField::RemotingInteractId)) || True(F(*C, BookField::SentToSupplier))) continue;
    const TvkoUpdateStatus Status = GetRecordUpdateStatus(*C);
    // An order new in this edit, one being deleted, or one whose SentToSupplier was just changed
    // is left out, so what is reported is an order whose unsent state was there before the edit.
    if (Status == usInserted || Status == usDeleted || IsFieldChanged(*C, BookField::SentToSupplier)) continue;
    TvkcProtocolRecord* R = Add();
    R->SetValue("OrderNumber", F(*C, BookField::OrderNumber));
    R->SetValue("DocNumber", DocNumber);
  }
}
}  // namespace

void TvkoAbodeRemotingSentToSupplierBaseCheck::Execute() {
  RemotingNotSent(FrameData(DataFrameAccess->GetAbodeOrderDataFrame()), BookValue(BookField::DocNumber), [this] { return Add(1); });
}
void TvkoCustomRemotingSentToSupplierBaseCheck::Execute() {
  RemotingNotSent(FrameData(DataFrameAccess->GetCustomOrderDataFrame()), BookValue(BookField::DocNumber), [this] { return Add(1); });
}

// ---- codes 32 and 45 --------------------------------------------------------------------------------
namespace {
uint8_t ProductRecordKind(uint8_t Mode, TpulCustomClientDataSet* Summary) {
  // Outside Mode 0 the first summary row decides: kind 2 when its customer invoice status is 2,
  // otherwise 1. An empty summary gives 1. Reading through a clone keeps the summary's cursor.
  if (Mode == 0) return 2;
  if (!Summary || !Summary->Active() || Summary->IsEmpty()) return 1;
  TvkoClone C(*Summary);
  C->First();
  return VarToIntOrZero(FieldValueOrNull(*C, BookField::CustomerInvoiceStatus)) == 2 ? 2 : 1;
}
}  // namespace

void TvkoOrderBookAbodeOrdersExistsBaseCheck::Execute() {
  if (IsBookAvoided() || TourProductType(*CDSLookup, BookValue(BookField::TourId)) != 1) return;
  const uint8_t Kind = ProductRecordKind(Mode, FrameData(DataFrameAccess->GetAllOrderDataFrame()));
  int32_t First = 0, Last = 0;
  // First and Last come back as a half-open range of positions in the list, and the tourists
  // outside it are the ones without the order. With five tourists, First 1 and Last 3, the
  // positions 0, 3 and 4 are reported.
  const std::vector<Variant> Tourists = CollectOrderTourists(1, First, Last);
  for (int32_t I = 0; I < static_cast<int32_t>(Tourists.size()); ++I)
    if (I < First || I >= Last) Add(Kind)->SetValue("TouristName", TouristName(Tourists[I]));
}

void TvkoOrderBookCustomOrdersExistsBaseCheck::Execute() {
  if (IsBookAvoided() || TourProductType(*CDSLookup, BookValue(BookField::TourId)) != 4) return;
  // A tourist escapes the record in either of two ways: by standing in the range First to Last, or
  // by being a live tourist of a live custom order gathered below.
  const uint8_t Kind = ProductRecordKind(Mode, FrameData(DataFrameAccess->GetAllOrderDataFrame()));
  int32_t First = 0, Last = 0;
  const std::vector<Variant> Tourists = CollectOrderTourists(4, First, Last);
  // A tourist of any custom order of the book has one (not only of the order the editor stands on).
  std::set<std::string> InCustomOrders;
  EachRow(FrameData(DataFrameAccess->GetCustomOrderDataFrame()), [&](TDataSet& Order) {
    if (Avoided(Order)) return;
    EachNested(Order, dfnCustomOrderTourist, [&](TDataSet& T) {
      if (!Avoided(T) && Set(F(T, BookField::TouristId))) InCustomOrders.insert(VarToStr(F(T, BookField::TouristId)));
    });
  });
  for (int32_t I = 0; I < static_cast<int32_t>(Tourists.size()); ++I)
    if ((I < First || I >= Last) && !InCustomOrders.count(VarToStr(Tourists[I])))
      Add(Kind)->SetValue("TouristName", TouristName(Tourists[I]));
}

// ---- codes 6 and 7 ----------------------------------------------------------------------------------
TvkoCustomLinkedOrderDataBaseCheck::~TvkoCustomLinkedOrderDataBaseCheck() = default;

void TvkoCustomLinkedOrderDataBaseCheck::Init() {
  // CreateChecker is overridden by the transfer and service checks, so it can be called here but
  // not from this class's constructor, where the override would not be reached yet. Later bindings
  // keep the checker already made.
  TvkoCustomOrderBookVerifyBaseCheckNonApplyMode::Init();
  // The checker outlives the runs: it is made by the first binding.
  if (!Checker) Checker = CreateChecker();
}

bool TvkoCustomLinkedOrderDataBaseCheck::IsLinkedOrderMismatched(const TvkoLinkedOrder& Order) {
  if (Checker->HasForeignTourists(Order)) return true;
  TvkoTouristIdSet Own, Linked;
  Checker->CollectTouristIds(Order, Own);
  LinkedTourists(Order, Linked);
  return Linked.size() < Own.size();
}

void TvkoCustomLinkedOrderDataBaseCheck::Execute() {
  TvkoLinkedOrderList List;
  EachRow(FrameData(GetLinkedOrderFrame()), [&](TDataSet& Row) {
    TvkoLinkedOrder Order;
    if (GetLinkedOrderRecord(Row, Order)) List.push_back(Order);
  });
  if (List.empty()) return;
  // The groups: one per linked transport order and one per linked abode order; a group names its
  // record only while it has one.
  struct TGroup {
    Variant AbodeOrderId, TranspOrderId;
    int32_t Count;
    size_t ListPos;
  };
  constexpr size_t NoPos = static_cast<size_t>(-1);
  std::vector<TGroup> Groups;
  // ListPos is valid exactly while Count is 1; the second member sets it to NoPos, so readers must
  // test Count first. An example: transfers 5 and 6 go to abode order 1, and transfer 5 alone to
  // transport order 2. Abode order 1 then has a group with Count 2 and no position, transport
  // order 2 a group with Count 1 that points at transfer 5.
  auto Join = [&](const Variant& Id, bool Abode, size_t Pos) {
    if (!Set(Id)) return;
    for (TGroup& G : Groups)
      if (VarSameValues(Abode ? G.AbodeOrderId : G.TranspOrderId, Id)) {
        ++G.Count;
        G.ListPos = NoPos;
        return;
      }
    Groups.push_back({Abode ? Id : Variant::Null(), Abode ? Variant::Null() : Id, 1, Pos});
  };
  // A record linked to both a transport and an abode order joins two groups, so the same order can
  // come up twice below. Records without the link are ignored by Join.
  for (size_t I = 0; I < List.size(); ++I) {
    Join(GetLinkedTranspOrderId(List[I]), false, I);
    Join(GetLinkedAbodeOrderId(List[I]), true, I);
  }
  TpulCustomClientDataSet* Abode = FrameData(DataFrameAccess->GetAbodeOrderDataFrame());
  TpulCustomClientDataSet* Transp = FrameData(DataFrameAccess->GetTranspOrderDataFrame());
  auto NumberOf = [](TpulCustomClientDataSet* Orders, const Variant& Id) {
    Variant Number = Variant::Null();
    if (Set(Id))
      EachRow(Orders, [&](TDataSet& O) {
        if (VarSameValues(F(O, BookField::Id), Id)) Number = F(O, BookField::OrderNumber);
      });
    return Number;
  };
  // A return transport order counts under its outbound order.
  auto Outbound = [&](const Variant& Id) {
    // An outbound order, or a return order whose outbound order is not found, keeps its own Id.
    // Two walks are needed: the first tells whether the order is a return, the second finds the
    // order that names it in BackTranspOrderId.
    Variant Result = Id;
    bool IsBack = false;
    EachRow(Transp, [&](TDataSet& O) {
      if (VarSameValues(F(O, BookField::Id), Id)) IsBack = True(F(O, BookField::IsBackTranspOrder));
    });
    if (IsBack)
      EachRow(Transp, [&](TDataSet& O) {
        if (VarSameValues(F(O, BookField::BackTranspOrderId), Id)) Result = F(O, BookField::Id);
      });
    return Result;
  };
  auto Text = [&](const Variant& Number) { return Set(Number) ? Variant(FormatOrderText(Number)) : Variant(); };
  for (const TGroup& G : Groups) {
    Variant A = G.AbodeOrderId, T = G.TranspOrderId;
    // A group of one is reported by its record. The group knows one of the two main orders; the
    // other is filled in from the record, so that both numbers appear in the protocol.
    if (G.Count == 1) {
      const TvkoLinkedOrder& Order = List[G.ListPos];
      if (!Set(A)) A = GetLinkedAbodeOrderId(Order);
      if (!Set(T)) T = GetLinkedTranspOrderId(Order);
      if (Set(T)) T = Outbound(T);
      if (!IsLinkedOrderMismatched(Order)) continue;
      // The texts are built before the search, because the record is recognised by the same three
      // texts under which it was added. The pair of groups a lone record belongs to therefore
      // leads to one protocol record.
      const Variant OrderText = Text(Order.OrderNumber), AbodeText = Text(NumberOf(Abode, A)),
                    TranspText = Text(NumberOf(Transp, T));
      // A record alone in both of its groups is reported once.
      if (FindLinkedOrderRecord(2, OrderText, AbodeText, TranspText)) continue;
      TvkcProtocolRecord* R = Add(2);
      R->SetValue("OrderNumber", OrderText);
      if (Set(AbodeText)) R->SetValue("AbodeOrderNumber", AbodeText);
      if (Set(TranspText)) R->SetValue("TranspOrderNumber", TranspText);
      continue;
    }
    // For a group of several orders the checker decides first, over the whole list, and hands back
    // the error type that goes into GroupErrorType. When it finds nothing, the group is left out.
    int32_t ErrorType = -1;
    const TvkoMainOrderId Key{G.AbodeOrderId, G.TranspOrderId};
    if (!Checker->Check(List, Key, ErrorType)) continue;
    bool Any = false;
    for (const TvkoLinkedOrder& O : List) Any = Any || IsLinkedOrderMismatched(O);
    if (!Any) continue;
    TvkcProtocolRecord* R = Add(2);
    std::string Numbers;
    for (const TvkoLinkedOrder& O : List) {
      if (!IsLinkedOrderMismatched(O) || !IsLinkedToMainOrder(Key, O)) continue;
      const std::string OrderText = FormatOrderText(O.OrderNumber);
      // The first order that passes both tests gives the record its OrderNumber; the later ones
      // are added to OrderNumbers, separated by commas.
      if (VarIsEmptyValue(R->Value(BookField::OrderNumber))) R->SetValue("OrderNumber", Variant(OrderText));
      Numbers += (Numbers.empty() ? "" : ", ") + OrderText;
    }
    R->SetValue("OrderNumbers", Variant(Numbers));
    R->SetValue("GroupErrorType", Variant(ErrorType));
    if (Set(T)) T = Outbound(T);
    if (const Variant AbodeText = Text(NumberOf(Abode, A)); Set(AbodeText)) R->SetValue("AbodeOrderNumber", AbodeText);
    if (const Variant TranspText = Text(NumberOf(Transp, T)); Set(TranspText)) R->SetValue("TranspOrderNumber", TranspText);
  }
}

std::unique_ptr<TvkoCustomLinkedOrderDataChecker> TvkoLinkedTransferOrderDataBaseCheck::CreateChecker() {
  return std::make_unique<TvkoLinkedTransferOrderDataChecker>(DataFrameAccess, CDSLookup);
}
TpulCustomDataFrame* TvkoLinkedTransferOrderDataBaseCheck::GetLinkedOrderFrame() {
  return DataFrameAccess->GetTransferOrderDataFrame();
}
bool TvkoLinkedTransferOrderDataBaseCheck::GetLinkedOrderRecord(TDataSet& Row, TvkoLinkedOrder& Order) {
  if (!HasLinkedOrders(Row)) return false;
  // The fields are filled by position, so this list has to follow the order of TvkoLinkedOrder's
  // members: own Id and number, the departure pair, the arrival pair, the transfer. A member
  // inserted in the struct would shift the values here without a compile error if the types fit.
  Order = {F(Row, BookField::Id), F(Row, BookField::OrderNumber), F(Row, BookField::LinkedDepartureAbodeOrderId), F(Row, BookField::LinkedDepartureTranspOrderId),
           F(Row, BookField::LinkedArrivalAbodeOrderId), F(Row, BookField::LinkedArrivalTranspOrderId), F(Row, BookField::TransferId)};
  return true;
}
void TvkoLinkedTransferOrderDataBaseCheck::LinkedTourists(const TvkoLinkedOrder& Order, TvkoTouristIdSet& List) {
  GetLinkedOrderTourists(Order, *DataFrameAccess, List);
}

std::unique_ptr<TvkoCustomLinkedOrderDataChecker> TvkoLinkedServiceOrderDataBaseCheck::CreateChecker() {
  return std::make_unique<TvkoLinkedServiceOrderDataChecker>(DataFrameAccess, CDSLookup);
}
TpulCustomDataFrame* TvkoLinkedServiceOrderDataBaseCheck::GetLinkedOrderFrame() {
  return DataFrameAccess->GetServiceOrderDataFrame();
}
bool TvkoLinkedServiceOrderDataBaseCheck::GetLinkedOrderRecord(TDataSet& Row, TvkoLinkedOrder& Order) {
  // A service order's stay is its LinkedDepartureAbodeOrderId (LinkedAbodeOrderId where a row has that).
  Variant Stay = F(Row, BookField::LinkedDepartureAbodeOrderId);
  if (!Set(Stay)) Stay = F(Row, BookField::LinkedAbodeOrderId);
  if (!Set(Stay) || Avoided(Row)) return false;
  // The stay takes the place of the departure abode order, and the remaining links stay Null. The
  // linked tourists are accordingly read from the abode order alone.
  Order = {F(Row, BookField::Id), F(Row, BookField::OrderNumber), Stay, Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()};
  return true;
}
void TvkoLinkedServiceOrderDataBaseCheck::LinkedTourists(const TvkoLinkedOrder& Order, TvkoTouristIdSet& List) {
  GetLinkedAbodeOrderTourists(Order, *DataFrameAccess, List);
}

// ---- code 24 ----------------------------------------------------------------------------------------
TpulCustomDataFrame* TvkoOrderPromoActionTariffMatchBaseCheck::OrderFrame(int32_t OrderType) {
  switch (OrderType) {
    case 1: return DataFrameAccess->GetAbodeOrderDataFrame();
    case 2: return DataFrameAccess->GetTranspOrderDataFrame();
    case 3: return DataFrameAccess->GetTransferOrderDataFrame();
    case 100: return DataFrameAccess->GetServiceOrderDataFrame();
    case 104: return DataFrameAccess->GetCustomOrderDataFrame();
    default: return nullptr;
  }
}

void TvkoOrderPromoActionTariffMatchBaseCheck::Execute() {
  const int32_t Types[] = {1, 2, 3, 100, 104};
  // A book without orders ends here, before the promo action and tariff lookups are fetched and
  // perhaps opened.
  bool AnyOrder = false;
  for (int32_t T : Types)
    if (TpulCustomClientDataSet* D = FrameData(OrderFrame(T)); D && !D->IsEmpty()) AnyOrder = true;
  if (!AnyOrder) return;
  TpulCustomClientDataSet* Summary = FrameData(DataFrameAccess->GetAllOrderDataFrame());
  TpulCustomClientDataSet* Promos = CDSLookup->GetPromoActionLookup();
  TpulCustomClientDataSet* Tariffs = CDSLookup->GetTariffLookup();
  const bool Person = CommonData->HasPerson();
  // An order whose customer invoice is past its first states keeps its tariffs.
  auto Invoiced = [&](const Variant& Number) {
    bool Result = false;
    EachRow(Summary, [&](TDataSet& Row) {
      const int32_t State = VarToIntOrZero(F(Row, BookField::CustomerInvoiceStatus));
      // States 3 to 8 count as invoiced; at 2 or 9 the order's tariffs are still compared.
      if (VarSameValues(F(Row, BookField::OrderNumber), Number) && State >= 3 && State <= 8) Result = true;
    });
    return Result;
  };
  auto TariffName = [&](const Variant& Id) {
    if (!Tariffs || !Set(Id) || !Tariffs->FindField(BookField::Name_multilanguage)) return Variant::Null();
    if (!Tariffs->Active()) Tariffs->Open();
    return Tariffs->Lookup(LookupField::Id, Id, LookupField::Name_multilanguage);
  };
  // Two empty values are the same; an empty and a set one differ.
  auto Differ = [](const Variant& A, const Variant& B) { return Set(A) != Set(B) || (Set(A) && !VarSameValues(A, B)); };
  Variant PromoId, PromoCommission, PromoDiscount;
  bool Looked = false;
  for (int32_t Type : Types)
    EachRow(FrameData(OrderFrame(Type)), [&](TDataSet& Order) {
      const Variant Promo = F(Order, "PromoActionId");
      // Left out are annulled orders, orders without a promo action and orders already sent to the
      // supplier.
      if (Avoided(Order) || !Set(Promo) || True(F(Order, BookField::SentToSupplier))) return;
      if (Invoiced(F(Order, BookField::OrderNumber))) return;
      // The tariffs of the last promo action are kept between orders and also between order types,
      // so a run of orders with the same action costs one search.
      if (!Looked || !VarSameValues(Promo, PromoId)) {
        PromoId = Promo;
        // An action missing from the lookup leaves both tariffs Null. An order that carries a
        // special tariff then differs from it and is reported.
        PromoCommission = PromoDiscount = Variant::Null();
        if (Promos) {
          if (!Promos->Active()) Promos->Open();
          TvkoClone C(*Promos);
          if (C->Locate(BookField::Id, Promo, 0)) {
            PromoCommission = F(*C, BookField::CommissionTariffId);
            PromoDiscount = F(*C, BookField::DiscountTariffId);
          }
        }
        Looked = true;
      }
      // With a private person as customer the commission is not compared. ApplyPromoActionTariffs
      // makes the same exception, so the correction and the check agree.
      const bool Commission = !Person && Differ(PromoCommission, F(Order, BookField::SpecCommissionTariffId));
      const bool Discount = Differ(PromoDiscount, F(Order, BookField::SpecDiscountTariffId));
      if (!Commission && !Discount) return;
      TvkcProtocolRecord* R = Add(3);
      R->SetValue("DisplayOrderNumber", Variant(FormatOrderText(F(Order, BookField::OrderNumber))));
      R->SetValue("OrderNumber", F(Order, BookField::OrderNumber));
      R->SetValue("OrderType", Variant(Type));
      // A tariff goes into the record when it differs, and the name given is that of the order's
      // present tariff, not the one the promo action asks for.
      if (Commission) R->SetValue("CommissionTariff", TariffName(F(Order, BookField::SpecCommissionTariffId)));
      if (Discount) R->SetValue("DiscountTariff", TariffName(F(Order, BookField::SpecDiscountTariffId)));
    });
}

void TvkoOrderPromoActionTariffMatchBaseCheck::ApplyPromoActionTariffs(const Variant& OrderNumber, int32_t OrderType) {
  TpulCustomDataFrame* Frame = OrderFrame(OrderType);
  if (!Frame) return;
  using S = TpulDataFrameState;
  const S State = Frame->State();
  // An open edit is applied before a new one starts; if that fails nothing is changed. A browsing
  // frame has to find the order first, and in other states the call does nothing.
  if (State == S::dsEdit || State == S::dsNew || State == S::dsCopy) {
    if (!Frame->Apply()) return;
  } else if (State != S::dsBrowse || !Frame->GetDataSet()->Locate(BookField::OrderNumber, OrderNumber, 0)) {
    return;
  }
  if (!Frame->Edit()) return;
  // From here to the end the controls are off, so both ways out, the normal one and the exception,
  // have to switch them on again.
  TpulCustomDataFrame::DisableFrameControls(Frame);
  try {
    TDataSet& Order = *Frame->GetDataSet();
    // Both values start empty. If the promo action is not in the lookup, the order's special
    // tariffs are cleared rather than kept.
    Variant Commission, Discount;
    if (TpulCustomClientDataSet* Promos = CDSLookup->GetPromoActionLookup()) {
      if (!Promos->Active()) Promos->Open();
      TvkoClone C(*Promos);
      if (C->Locate(BookField::Id, F(Order, "PromoActionId"), 0)) {
        Commission = F(*C, BookField::CommissionTariffId);
        Discount = F(*C, BookField::DiscountTariffId);
      }
    }
    if (!CommonData->HasPerson()) Order.FieldByName(BookField::SpecCommissionTariffId)->SetValue(Commission);
    Order.FieldByName(BookField::SpecDiscountTariffId)->SetValue(Discount);
    Frame->Apply();
  } catch (...) {
    TpulCustomDataFrame::EnableFrameControlsAndNotify(Frame, 255);
    throw;
  }
  TpulCustomDataFrame::EnableFrameControlsAndNotify(Frame, 255);
}

// ---- code 28 ----------------------------------------------------------------------------------------
void TvkoOrderBookTourPacketOrdersExistsBaseCheck::Execute() {
  if (IsBookAvoided() || TourProductType(*CDSLookup, BookValue(BookField::TourId)) != 2) return;
  const uint8_t Kind = Mode == 0 ? 2 : 1;
  int32_t First = 0, Last = 0;
  const std::vector<Variant> Tourists = CollectOrderTourists(1, First, Last);
  // The seats of all transport orders (TranspOrderId, TouristId, annulled) and the orders
  // (Id → annulled, departure and arrival points), read once.
  struct TSeat {
    int32_t Order;
    Variant Tourist;
    bool Avoided;
  };
  struct TOrder {
    bool Avoided;
    Variant Departure, Arrival;
  };
  std::vector<TSeat> Seats;
  std::map<int32_t, TOrder> Orders;
  EachRow(FrameData(DataFrameAccess->GetTranspOrderDataFrame()), [&](TDataSet& Order) {
    const int32_t Id = VarToIntOrZero(F(Order, BookField::Id));
    Orders[Id] = {Avoided(Order), F(Order, BookField::DeparturePointId), F(Order, BookField::ArrivalPointId)};
    EachNested(Order, dfnTranspOrderSeat, [&](TDataSet& Seat) {
      // A seat row without a TranspOrderId, or with 0 in it, is counted under the order it is
      // nested in.
      Seats.push_back({VarToIntOrZero(F(Seat, BookField::TranspOrderId)) ? VarToIntOrZero(F(Seat, BookField::TranspOrderId)) : Id,
                       F(Seat, BookField::TouristId), Avoided(Seat)});
    });
  });
  // The lowest order after Above on which the tourist has a seat (annulled seats too unless
  // Live); 0 when none.
  auto NextSeatOrder = [&](const Variant& Tourist, int32_t Above, bool Live) {
    // Best stays 0 until a seat fits, and 0 is also the answer for none, so order Ids are taken to
    // be above 0. Passing the last answer as Above walks the tourist's orders in rising Id order.
    int32_t Best = 0;
    for (const TSeat& S : Seats)
      if (VarSameValues(S.Tourist, Tourist) && S.Order > Above && (!Live || !S.Avoided) && (Best == 0 || S.Order < Best))
        Best = S.Order;
    return Best;
  };
  auto HasLiveSeat = [&](const Variant& Tourist, int32_t Order) {
    for (const TSeat& S : Seats)
      if (!S.Avoided && S.Order == Order && VarSameValues(S.Tourist, Tourist)) return true;
    return false;
  };
  for (int32_t I = 0; I < static_cast<int32_t>(Tourists.size()); ++I) {
    const Variant& T = Tourists[I];
    auto Report = [&](int32_t ServiceType) {
      TvkcProtocolRecord* R = Add(Kind);
      R->SetValue("TouristName", TouristName(T));
      R->SetValue("ServiceType", Variant(ServiceType));
    };
    // Transport is examined even when the stay is missing, so one tourist can get both records:
    // service type 1 for the stay, 2 for the transport.
    if (I < First || I >= Last) Report(1);
    // A tour packet needs there and back. An example: the tourist has live seats on order 10 from
    // A to B and on order 12 from B to A. For 10 the search wants a later match that arrives at A
    // and finds 12, so both are paired. 12 is then skipped as already paired, no order is left,
    // and nothing is reported. Without order 12 the search ends with 0 and type 2 is reported.
    std::vector<int32_t> Paired;
    bool Found = true;
    int32_t Back = 0;
    int32_t B = NextSeatOrder(T, 0, true);
    while (Found && B > 0) {
      if (auto It = Orders.find(B); It != Orders.end() && !It->second.Avoided) {
        // The next order back to this one's departure point (by Id, after the previous match) on
        // which the tourist has a seat.
        int32_t C = Back;
        for (;;) {
          // The map is sorted by Id, so the first order that fits is the lowest one after C. If
          // the tourist has no live seat on it, the search goes on from there; C reaches 0 when no
          // order is left.
          int32_t Next = 0;
          for (const auto& [Id, O] : Orders)
            if (!O.Avoided && Id > C && VarSameValues(O.Arrival, It->second.Departure)) {
              Next = Id;
              break;
            }
          C = Next;
          if (C == 0 || HasLiveSeat(T, C)) break;
        }
        // Back keeps the last match, and the next search starts above it, so one return order does
        // not serve two outbound orders. A failed search sets it to 0, and the loop ends through
        // Found.
        Back = C;
        Found = C > 0;
        if (Found) {
          Paired.push_back(B);
          Paired.push_back(C);
        }
      }
      do
        B = NextSeatOrder(T, B, false);
      while (B > 0 && std::find(Paired.begin(), Paired.end(), B) != Paired.end());
    }
    // Two cases lead here: an order without its way back, and no pair at all, which covers a
    // tourist without seats as well as one whose orders are all annulled.
    if (!Found || Paired.empty()) Report(2);
  }
}

// ---- code 31 ----------------------------------------------------------------------------------------
void TvkoOrderBookTouristProfileBaseCheck::Execute() {
  if (IsBookAvoided()) return;
  const uint8_t Kind = Mode == 1 ? 1 : 2;
  TpulCustomClientDataSet* People = FrameData(DataFrameAccess->GetTouristDataFrame());
  std::vector<Variant> Reported;
  auto Validate = [&](const TvkcTouristProfile& Profile, const std::string& Clsid, const Variant& TouristId) {
    if (!Set(TouristId)) return;
    // The list holds tourists whose profile gave errors. Such a tourist is not verified again for
    // another order, whereas one who passed is verified again, because the next order may ask for
    // a different profile class.
    for (const Variant& X : Reported)
      if (VarSameValues(X, TouristId)) return;
    std::string Data;
    EachRow(People, [&](TDataSet& T) {
      if (VarSameValues(F(T, BookField::Id), TouristId)) Data = VarToStr(F(T, BookField::ProfileData));
    });
    TvkcTouristProfileVerificationArray Results;
    // A tourist missing from the list, or one without profile data, is verified with an empty
    // text. Each error found becomes its own record with its path and code.
    Profile.Verify(Data, Results);
    if (Results.empty()) return;
    for (const TvkcTouristProfileVerificationType& E : Results) {
      TvkcProtocolRecord* R = Add(Kind);
      R->SetValue("TouristName", TouristName(TouristId));
      R->SetValue("TouristProfileClsid", Variant(Clsid));
      R->SetValue("XPath", Variant(E.Path));
      R->SetValue("ErrorCode", Variant(E.Code));
      R->SetValue("TouristId", TouristId);
    }
    Reported.push_back(TouristId);
  };
  // The orders of a frame with a profile class, and their tourist rows.
  auto Orders = [&](TpulCustomDataFrame* Frame, const std::function<void(TDataSet&, const std::function<void(const Variant&)>&)>& Rows) {
    EachRow(FrameData(Frame), [&](TDataSet& Order) {
      if (Avoided(Order) || !Set(F(Order, BookField::TouristProfileClsid))) return;
      // The field's text is converted to a GUID and back, so that the record holds the class in
      // one uniform spelling, however the field writes it.
      const TGUID Clsid = StringToGUID(VarToStr(F(Order, BookField::TouristProfileClsid)));
      const TvkcTouristProfile& Profile = GetTouristProfileClass(Clsid);
      const std::string Text = GUIDToString(Clsid);
      // Rows receives a callback bound to this order's profile. The callers below therefore only
      // have to know where the tourist rows of their order type are nested.
      Rows(Order, [&](const Variant& TouristId) { Validate(Profile, Text, TouristId); });
    });
  };
  // Hotel places of rooms not annulled (annulled places too).
  Orders(DataFrameAccess->GetAbodeOrderDataFrame(), [&](TDataSet& Order, const std::function<void(const Variant&)>& Take) {
    EachNested(Order, dfnAbodeOrderRoom, [&](TDataSet& Room) {
      if (Avoided(Room)) return;
      EachNested(Room, dfnAbodeOrderPlace, [&](TDataSet& Place) { Take(F(Place, BookField::TouristId)); });
    });
  });
  const std::pair<TpulCustomDataFrame*, const char*> Others[] = {
      {DataFrameAccess->GetTranspOrderDataFrame(), dfnTranspOrderSeat},
      {DataFrameAccess->GetTransferOrderDataFrame(), dfnTransferOrderTourist},
      {DataFrameAccess->GetServiceOrderDataFrame(), dfnServiceOrderTourist}};
  for (const auto& [Frame, Nested] : Others)
    Orders(Frame, [&, N = Nested](TDataSet& Order, const std::function<void(const Variant&)>& Take) {
      EachNested(Order, N, [&](TDataSet& Row) {
        if (!Avoided(Row)) Take(F(Row, BookField::TouristId));
      });
    });
}

// ---- code 49 ----------------------------------------------------------------------------------------
bool TvkoOrdersSupplierInvoiceCommissionRefundRelationBaseCheck::IsApplicable() { return Mode < 3 && !IsAgencyEdition(); }
void TvkoOrdersSupplierInvoiceCommissionRefundRelationBaseCheck::Execute() {
  const int32_t Status = VarToIntOrZero(BookValue(BookField::Status));
  // Today is the user's local day without a time part, to be compared with whole days below.
  const double Today = std::floor(static_cast<double>(UserLocalDay(OrderBookNowUTC())));
  TpulCustomClientDataSet* Invoices = FrameData(DataFrameAccess->GetSupplierInvoiceDataFrame());
  EachRow(FrameData(DataFrameAccess->GetAllOrderDataFrame()), [&](TDataSet& Row) {
    const Variant Number = F(Row, BookField::OrderNumber);
    TpulCustomDataFrame* Frame = nullptr;
    const char* EndField = "EndDate";
    const int32_t Type = VarToIntOrZero(F(Row, BookField::ServiceTypeId));
    // The end of the service is kept in a different field for each type: arrival for transport,
    // departure for a transfer, EndDate for the others. A row with another service type is
    // skipped.
    switch (Type) {
      case 1: Frame = DataFrameAccess->GetAbodeOrderDataFrame(); break;
      case 2: Frame = DataFrameAccess->GetTranspOrderDataFrame(); EndField = "ArrivalDateTime"; break;
      case 3: Frame = DataFrameAccess->GetTransferOrderDataFrame(); EndField = "DepartureDateTime"; break;
      case 100: Frame = DataFrameAccess->GetServiceOrderDataFrame(); break;
      case 104: Frame = DataFrameAccess->GetCustomOrderDataFrame(); break;
      default: return;
    }
    TpulCustomClientDataSet* Orders = FrameData(Frame);
    if (!Orders || Orders->IsEmpty()) return;
    TvkoClone C(*Orders);
    if (!C->Locate(BookField::OrderNumber, Number, 0)) return;
    // For transport with a return order the clone moves on to that order, so the end date and the
    // payment scheme read next are those of the return. If the return order is not found, nothing
    // is reported.
    if (Type == 2 && Set(F(*C, BookField::BackTranspOrderId)) && !C->Locate(BookField::Id, F(*C, BookField::BackTranspOrderId), 0)) return;
    const Variant Scheme = F(*C, BookField::SupplierPaymentScheme), End = F(*C, EndField);
    if (!Set(F(Row, BookField::TourPointId)) || VarToIntOrZero(Scheme) != 3) return;
    // The service must have ended before today: with an end on the 10th the order is looked at
    // from the 11th, whatever the hour. An order without an end date is not held back.
    if (Set(End) && !(Today > std::floor(static_cast<double>(End.AsDateTime())))) return;
    if (!IsInvoiceStatus(Status)) return;
    // Here an invoice with payment scheme 3 and a status other than 6 is the one looked for. Code
    // 18 searches for the opposite, an invoice whose scheme is not 3.
    if (Invoices && RowExists(*Invoices, "(OrderNumber = ?) and (DocumentStatus <> ?) and (SupplierPaymentScheme = ?)",
                              {Number, Variant(6), Variant(3)}))
      return;
    if (Mode != 2 && IsOrderTouchedBySave(Number)) return;
    Add(1)->SetValue("OrderNumber", Variant(FormatOrderText(Number)));
  });
}

// ---- code 2 -----------------------------------------------------------------------------------------

namespace {

struct TStayRoom {
  std::string Number;
  Variant CategoryId, HotelId, OrderNumber;
};
struct TStay {
  Variant TouristId;
  int32_t First = 0, Last = 0;
  std::vector<TStayRoom> Rooms;
};

}  // namespace

void TvkoOrderTourstPeriodBaseCheck::Execute() {
  std::vector<TStay> Periods;
  EachRow(FrameData(DataFrameAccess->GetAbodeOrderDataFrame()), [&](TDataSet& Order) {
    if (Avoided(Order) || !Set(F(Order, BookField::BeginDate)) || !Set(F(Order, BookField::EndDate))) return;
    // The nights of the stay, by day numbers.
    const int32_t First = static_cast<int32_t>(std::floor(F(Order, BookField::BeginDate).AsDouble()));
    // The last night counts, not the day of departure. A stay from day 100 with an amount of 3
    // covers 100 to 102, so another beginning on day 103 does not overlap it.
    const int32_t Last = First + VarToIntOrZero(F(Order, BookField::OrderAmount)) - 1;
    EachNested(Order, dfnAbodeOrderRoom, [&](TDataSet& Room) {
      if (Avoided(Room)) return;
      // The position of the room in its order is passed along with the desired room number, as a
      // second source for the room's text.
      const TStayRoom Text{FormatDesiredRoomText(F(Room, BookField::DesiredRoomNumber), Variant(Room.RecNo())), F(Order, BookField::RoomCategoryId),
                           F(Order, BookField::HotelId), F(Order, BookField::OrderNumber)};
      EachNested(Room, dfnAbodeOrderPlace, [&](TDataSet& Place) {
        const Variant Tourist = F(Place, BookField::TouristId);
        if (!Set(Tourist)) return;
        TStay* P = nullptr;
        for (TStay& S : Periods)
          if (VarSameValues(S.TouristId, Tourist) && First <= S.Last && Last >= S.First) {
            P = &S;
            break;
          }
        if (P) {
          // The period grows to cover the new stay, so a later stay is compared with the joined
          // nights and not with the first order's alone.
          P->First = std::min(P->First, First);
          P->Last = std::max(P->Last, Last);
        } else {
          Periods.push_back({Tourist, First, Last, {}});
          P = &Periods.back();
        }
        // The same room of the same order is noted once. Number, category, hotel and order must
        // all agree, so equal room numbers in two orders remain two rooms.
        for (const TStayRoom& R : P->Rooms)
          if (R.Number == Text.Number && VarSameValues(R.CategoryId, Text.CategoryId) && VarSameValues(R.HotelId, Text.HotelId) &&
              VarSameValues(R.OrderNumber, Text.OrderNumber))
            return;
        P->Rooms.push_back(Text);
      });
    });
  });
  for (const TStay& P : Periods) {
    // One room means no conflict. From two on the tourist is placed twice for overlapping nights
    // and gets one record that lists the rooms.
    if (P.Rooms.size() < 2) continue;
    TvkcProtocolRecord* R = Add(1);
    R->SetValue("TouristName", TouristName(P.TouristId));
    R->SetValue("OrderNumber", Variant(FormatOrderText(P.Rooms.front().OrderNumber)));
    std::vector<Variant> Info;
    // The order number before the hotel, as the record has always held them.
    for (const TStayRoom& Room : P.Rooms)
      Info.push_back(VarArrayOf({Variant(Room.Number), Room.CategoryId, Room.OrderNumber, Room.HotelId}));
    R->SetValue("RoomNumbersInfo", VarArrayOf(Info));
  }
}

// ---- code 20 ----------------------------------------------------------------------------------------

namespace {

struct TTripSeat {
  Variant TripId, OrderNumber;
};
struct TTripPeriod {
  Variant TouristId;
  double Begin = 0, End = 0;
  std::vector<TTripSeat> Trips;
};

}  // namespace

void TvkoOrderTourstTripBaseCheck::Execute() {
  TpulCustomClientDataSet* Towns = CDSLookup ? CDSLookup->GetTownLookup() : nullptr;
  // A town's local time in universal time (a town without a zone leaves it as it is).
  auto ToUTC = [&](const Variant& Local, const Variant& TownId) {
    // The conversion is best effort: without the town lookup, a town or its time zone, and also
    // when the conversion throws, the local value is used. The check then goes on with a less
    // exact time instead of stopping.
    double Value = Local.AsDouble();
    if (!Towns || !Set(TownId)) return Value;
    try {
      const Variant Zone = GetTownTimeZoneFrom(*Towns, TownId);
      if (Set(Zone)) Value = ZoneTimeToUTC(TextToGUID(VarToStr(Zone)), false, TDateTime(Value)).Value;
    } catch (const std::exception&) {
    }
    return Value;
  };
  std::vector<TTripPeriod> Periods;
  EachRow(FrameData(DataFrameAccess->GetTranspOrderDataFrame()), [&](TDataSet& Order) {
    if (Avoided(Order) || !Set(F(Order, BookField::DepartureDateTime)) || !Set(F(Order, BookField::ArrivalDateTime))) return;
    // Both ends are brought to universal time because each is stored in the local time of its own
    // town. A flight leaving at 10:00 and landing at 10:30 two zones further west takes two and a
    // half hours, and local times could hide an overlap.
    const double Departure = ToUTC(F(Order, BookField::DepartureDateTime), F(Order, BookField::DeparturePointId));
    const double Arrival = ToUTC(F(Order, BookField::ArrivalDateTime), F(Order, BookField::ArrivalPointId));
    const TTripSeat Trip{F(Order, BookField::TripId), F(Order, BookField::OrderNumber)};
    EachNested(Order, dfnTranspOrderSeat, [&](TDataSet& Seat) {
      const Variant Tourist = F(Seat, BookField::TouristId);
      if (Avoided(Seat) || !Set(Tourist)) return;
      TTripPeriod* P = nullptr;
      // The comparison is strict, so trips that merely touch are no conflict: 10:00 to 12:00 and
      // 12:00 to 14:00 pass, while a second departure at 11:30 overlaps.
      for (TTripPeriod& T : Periods)
        if (VarSameValues(T.TouristId, Tourist) && Departure < T.End && Arrival > T.Begin) {
          P = &T;
          break;
        }
      if (P) {
        P->Begin = std::min(P->Begin, Departure);
        P->End = std::max(P->End, Arrival);
      } else {
        Periods.push_back({Tourist, Departure, Arrival, {}});
        P = &Periods.back();
      }
      // A trip is known by its TripId together with the order number. Two seats of one tourist on
      // the same trip and order therefore do not count as two trips.
      for (const TTripSeat& T : P->Trips)
        if (VarSameValues(T.TripId, Trip.TripId) && VarSameValues(T.OrderNumber, Trip.OrderNumber)) return;
      P->Trips.push_back(Trip);
    });
  });
  for (const TTripPeriod& P : Periods) {
    // A record needs two different trips in one period. OrderNumber names the first; Orders lists
    // them all in the order they were met.
    if (P.Trips.size() < 2) continue;
    TvkcProtocolRecord* R = Add(1);
    R->SetValue("TouristName", TouristName(P.TouristId));
    R->SetValue("OrderNumber", Variant(FormatOrderText(P.Trips.front().OrderNumber)));
    std::string Orders;
    for (const TTripSeat& T : P.Trips) Orders += (Orders.empty() ? "" : ", ") + FormatOrderText(T.OrderNumber);
    R->SetValue("Orders", Variant(Orders));
  }
}

// ---- code 5 -----------------------------------------------------------------------------------------

namespace {

struct TTypeMismatch {
  Variant TouristId, TouristTypeId;
  std::vector<Variant> Orders;
};

// The age method, initial age and no-seat age of a lookup's record (false without one, or when the
// lookup carries no ages: nothing is tested then).
bool AgeSettings(TpulCustomClientDataSet* Lookup, const Variant& Key, Variant& Method, Variant& Initial, Variant& NoSeat) {
  if (!Lookup || VarIsEmptyValue(Key)) return false;
  // The lookup is opened when needed, before its fields are tested. The search runs in a clone, so
  // the lookup's own row does not change.
  if (!Lookup->Active()) Lookup->Open();
  for (const char* Name : {"TouristAgeMethod", "InitialAge", "NoSeatAge"})
    if (!Lookup->FindField(Name)) return false;
  TvkoClone C(*Lookup);
  if (!C->Locate(BookField::Id, Key, 0)) return false;
  Method = F(*C, "TouristAgeMethod");
  Initial = F(*C, "InitialAge");
  NoSeat = F(*C, "NoSeatAge");
  return true;
}

}  // namespace

void TvkoOrderTouristTypeBaseCheck::Execute() {
  TpulCustomClientDataSet* People = FrameData(DataFrameAccess->GetTouristDataFrame());
  TpulCustomClientDataSet* Types = CDSLookup ? CDSLookup->GetTouristTypeLookup() : nullptr;
  auto BirthDate = [&](const Variant& TouristId) {
    Variant Value = Variant::Null();
    EachRow(People, [&](TDataSet& T) {
      if (VarSameValues(F(T, BookField::Id), TouristId)) Value = F(T, BookField::BirthDate);
    });
    return Value;
  };
  // Whether the tourist's age fits the type (a type 2, without a seat, fits the set's age range).
  auto Fits = [&](const Variant& TouristId, const Variant& TypeId, const Variant& Method, const Variant& Initial,
                  const Variant& NoSeat, const Variant& Date1, const Variant& Date2) {
    const Variant Birth = BirthDate(TouristId);
    try {
      // Type 2 is measured against the initial and no-seat ages of the set itself, the other types
      // against the tourist type lookup. Without that lookup the other types are taken as fitting.
      if (VarToIntOrZero(TypeId) == 2) return IsTouristAgeInRange(Birth, Initial, NoSeat, Date1, Date2, VarToIntOrZero(Method));
      return !Types || IsTouristTypeValidForAge(Birth, TypeId, Date1, Date2, VarToIntOrZero(Method), *Types);
    } catch (const Exception&) {
      // A birth date after the order's date is reported by the age check (code 26).
      return true;
    }
  };
  // One pass: the mismatches of its orders, then their records.
  auto Pass = [&](bool Abode, const std::function<void(const std::function<void(const Variant&, const Variant&, const Variant&,
                                                                              bool)>&)>& Walk) {
    // Results are gathered by tourist and tourist type over the whole order type, which gives one
    // record with a list of orders instead of one record per order. Walk supplies the rows through
    // the visitor; the first failure opens an entry, and an order number is not entered twice.
    std::vector<TTypeMismatch> Mismatches;
    Walk([&](const Variant& Tourist, const Variant& Type, const Variant& OrderNumber, bool Failed) {
      TTypeMismatch* M = nullptr;
      for (TTypeMismatch& X : Mismatches)
        if (VarSameValues(X.TouristId, Tourist) && VarSameValues(X.TouristTypeId, Type)) M = &X;
      if (!M) {
        if (!Failed) return;
        Mismatches.push_back({Tourist, Type, {}});
        M = &Mismatches.back();
      }
      for (const Variant& O : M->Orders)
        if (VarSameValues(O, OrderNumber)) return;
      M->Orders.push_back(OrderNumber);
    });
    for (const TTypeMismatch& M : Mismatches) {
      // Kind 3 marks a hotel place without a tourist, where no name can be given. A tourist whose
      // age does not fit his type gets kind 2.
      TvkcProtocolRecord* R = Add(Abode && !Set(M.TouristId) ? 3 : 2);
      R->SetValue("TouristName", Set(M.TouristId) ? TouristName(M.TouristId) : Variant::Null());
      R->SetValue("OrderNumber", Variant(FormatOrderText(M.Orders.front())));
      std::string Orders;
      for (const Variant& O : M.Orders) Orders += (Orders.empty() ? "" : ", ") + FormatOrderText(O);
      R->SetValue("DisplayOrderNumbers", Variant(Orders));
    }
  };
  using TVisit = std::function<void(const Variant&, const Variant&, const Variant&, bool)>;
  // Hotel places; a place without a tourist is always reported (an error).
  Pass(true, [&](const TVisit& Visit) {
    EachRow(FrameData(DataFrameAccess->GetAbodeOrderDataFrame()), [&](TDataSet& Order) {
      if (Avoided(Order)) return;
      Variant Method, Initial, NoSeat;
      // When the hotel set gives no age settings the ages are not tested, but a place without a
      // tourist still fails.
      const bool Known = AgeSettings(CDSLookup ? CDSLookup->GetHotelSetLookup() : nullptr, F(Order, BookField::HotelSetId), Method, Initial, NoSeat);
      EachNested(Order, dfnAbodeOrderRoom, [&](TDataSet& Room) {
        if (Avoided(Room)) return;
        EachNested(Room, dfnAbodeOrderPlace, [&](TDataSet& Place) {
          const Variant T = F(Place, BookField::TouristId), Y = F(Place, BookField::TouristTypeId);
          const bool Failed =
              !Set(T) || (Known && !Fits(T, Y, Method, Initial, NoSeat, F(Order, BookField::BeginDate), F(Order, BookField::EndDate)));
          Visit(T, Y, F(Order, BookField::OrderNumber), Failed);
        });
      });
    });
  });
  // Transport seats; a return order counts under its outbound order's number.
  Pass(false, [&](const TVisit& Visit) {
    TpulCustomClientDataSet* Orders = FrameData(DataFrameAccess->GetTranspOrderDataFrame());
    EachRow(Orders, [&](TDataSet& Order) {
      if (Avoided(Order)) return;
      Variant Number = F(Order, BookField::OrderNumber);
      // The outbound order is recognised by its BackTranspOrderId. If none points at this order,
      // its own number stands. With both legs under one number, a tourist who fails on both is
      // listed with one order.
      EachRow(Orders, [&](TDataSet& Other) {
        if (VarSameValues(F(Other, BookField::BackTranspOrderId), F(Order, BookField::Id))) Number = F(Other, BookField::OrderNumber);
      });
      Variant Method, Initial, NoSeat;
      const bool Known = AgeSettings(CDSLookup ? CDSLookup->GetTripSetLookup() : nullptr, F(Order, "TripSetId"), Method, Initial, NoSeat);
      const Variant Departure = F(Order, BookField::DepartureDateTime);
      // An order without an arrival time is judged by its departure at both ends. Unlike a hotel
      // place, a seat without a tourist is passed over.
      const Variant Arrival = Set(F(Order, BookField::ArrivalDateTime)) ? F(Order, BookField::ArrivalDateTime) : Departure;
      EachNested(Order, dfnTranspOrderSeat, [&](TDataSet& Seat) {
        const Variant T = F(Seat, BookField::TouristId);
        if (Avoided(Seat) || !Set(T)) return;
        const Variant Y = F(Seat, BookField::TouristTypeId);
        Visit(T, Y, Number, Known && !Fits(T, Y, Method, Initial, NoSeat, Departure, Arrival));
      });
    });
  });
  // Transfer tourists.
  Pass(false, [&](const TVisit& Visit) {
    EachRow(FrameData(DataFrameAccess->GetTransferOrderDataFrame()), [&](TDataSet& Order) {
      if (Avoided(Order) || !Set(F(Order, BookField::TransferId))) return;
      Variant Method, Initial, NoSeat;
      const bool Known = AgeSettings(CDSLookup ? CDSLookup->GetTransferLookup() : nullptr, F(Order, BookField::TransferId), Method, Initial, NoSeat);
      const Variant Departure = F(Order, BookField::DepartureDateTime);
      EachNested(Order, dfnTransferOrderTourist, [&](TDataSet& Tourist) {
        const Variant T = F(Tourist, BookField::TouristId);
        if (Avoided(Tourist) || !Set(T)) return;
        const Variant Y = F(Tourist, BookField::TouristTypeId);
        Visit(T, Y, F(Order, BookField::OrderNumber), Known && !Fits(T, Y, Method, Initial, NoSeat, Departure, Departure));
      });
    });
  });
  // Service tourists of orders without a once-only supplier.
  Pass(false, [&](const TVisit& Visit) {
    EachRow(FrameData(DataFrameAccess->GetServiceOrderDataFrame()), [&](TDataSet& Order) {
      // An order with a once-only supplier is left out; the age settings come from the service set
      // of the order.
      if (Avoided(Order) || Set(F(Order, BookField::OnceOnlySupplierId))) return;
      Variant Method, Initial, NoSeat;
      const bool Known =
          AgeSettings(CDSLookup ? CDSLookup->GetServiceSetLookup() : nullptr, F(Order, BookField::ServiceSetId), Method, Initial, NoSeat);
      EachNested(Order, dfnServiceOrderTourist, [&](TDataSet& Tourist) {
        const Variant T = F(Tourist, BookField::TouristId);
        if (Avoided(Tourist) || !Set(T)) return;
        const Variant Y = F(Tourist, BookField::TouristTypeId);
        Visit(T, Y, F(Order, BookField::OrderNumber), Known && !Fits(T, Y, Method, Initial, NoSeat, F(Order, BookField::BeginDate), F(Order, BookField::EndDate)));
      });
    });
  });
}

// ---- code 4 -----------------------------------------------------------------------------------------
void TvkoOrderAbodeOrderExactNecessaryBaseCheck::Execute() {
  TvkoOrderBookAbodeOrderNecessaryServicesSnapshotDiffBuilder Builder(Interchange(), Language(), Lookup());
  // A stay whose hotel set cannot be loaded (a placing or set the lookups lack) cannot be compared:
  // the check then reports nothing rather than ending the save's verification.
  try {
    // EAbort is passed on, so a cancelled run still ends the verification. Other exceptions end
    // this check alone.
    Builder.BuildDifference();
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception&) {
    return;
  }
  TgarClientDataSet& Missing = Builder.DifferenceTable();
  if (!Missing.Active() || Missing.IsEmpty()) return;
  // What remains in the difference table is the list of required services the stays lack; each row
  // becomes one record.
  const uint8_t Kind = Mode == 0 ? 2 : 1;
  for (Missing.First(); !Missing.Eof(); Missing.Next()) {
    TvkcProtocolRecord* R = Add(Kind);
    R->SetValue("OrderNumber", Variant(FormatOrderText(F(Missing, BookField::OrderNumber))));
    // AbodePacketId and TouristName go into the record when the row has them. A row without a
    // tourist keeps an empty TouristId and no name.
    if (Set(F(Missing, BookField::AbodePacketId))) R->SetValue("AbodePacketId", F(Missing, BookField::AbodePacketId));
    R->SetValue("ServiceId", F(Missing, BookField::ServiceId));
    R->SetValue("ServiceTypeId", F(Missing, BookField::ServiceTypeId));
    R->SetValue("RoomName", F(Missing, "RoomName"));
    const Variant Tourist = F(Missing, BookField::TouristId);
    R->SetValue("TouristId", Tourist);
    if (Set(Tourist)) R->SetValue("TouristName", TouristName(Tourist));
    R->SetValue("BeginDate", F(Missing, BookField::BeginDate));
    R->SetValue("EndDate", F(Missing, BookField::EndDate));
  }
}

// ---- code 3 -----------------------------------------------------------------------------------------
namespace {
using TNecessary = IvkcHotelSetLoad::TNecessaryPeriod;
double DayOf(const Variant& V) { return std::floor(VarToFloatOrZero(V)); }
}  // namespace

void TvkoOrderAbodeOrderNotExactNecessaryBaseCheck::Execute() {
  TpulCustomClientDataSet* Orders = FrameData(DataFrameAccess->GetAbodeOrderDataFrame());
  if (!Orders || Orders->IsEmpty()) return;
  const uint8_t Kind = Mode == 0 ? 2 : 1;
  IvkcHotelSetLoad* Load = HotelSet ? HotelSet->GetHotelSetLoad() : nullptr;
  // Without a hotel set loader nothing can be required, so the check ends without a record.
  if (!Load) return;
  // Kept over the whole run: what a room without a main place leaves is reported with the next
  // main place walked.
  TvkcEmptyDateRecordList Food, Treatment, Packets;
  auto AddPeriods = [](TvkcEmptyDateRecordList& List, const std::vector<TNecessary>& Periods, bool Days) {
    // Packets are taken in whole days, from DayBegin to DayEnd. Food and treatment use BeginDate
    // and EndDate, since services are later cut out with their check-in and check-out times.
    for (const TNecessary& P : Periods)
      List.Add(Days ? TvkcDateRecord{P.DayBegin, P.DayEnd} : TvkcDateRecord{P.BeginDate, P.EndDate}, true);
  };
  EachRow(Orders, [&](TDataSet& Order) {
    // Orders that are annulled or untouched by this save are skipped before the hotel set is
    // loaded.
    if (Avoided(Order) || IsOrderUntouchedBySave(F(Order, BookField::OrderNumber))) return;
    const Variant OrderBegin = F(Order, BookField::BeginDate), OrderEnd = F(Order, BookField::EndDate);
    bool Loaded = false;
    try {
      Loaded = Load->LoadHotelSet(F(Order, BookField::HotelSetId), OrderBegin, OrderEnd);
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception&) {
      Loaded = false;  // a set that cannot be loaded: the next order
    }
    if (!Loaded) return;
    IvkcHotelSetLoad::TNecessaryData Data;
    Load->GetNecessaryData(VarToFloatOrZero(OrderBegin), VarToFloatOrZero(OrderEnd), Data);
    // A hotel set that demands neither packets, food nor treatment leaves nothing to compare in
    // this order.
    if (Data.Packet.empty() && Data.Food.empty() && Data.Treatment.empty()) return;
    const std::string OrderText = FormatOrderText(F(Order, BookField::OrderNumber));

    // A service row cuts what it covers out of the list of its type.
    auto CoverByService = [&](TvkcEmptyDateRecordList& List, int32_t ListType, TDataSet& Row) {
      const Variant ServiceId = F(Row, BookField::ServiceId);
      Variant Type = Row.FindField(BookField::ServiceTypeId) ? F(Row, BookField::ServiceTypeId) : Variant::Null();
      // A row without a service type gets it from the loaded hotel set, with the packet as a
      // further key where the row has one. A type that stays unknown covers nothing.
      if (!Set(Type)) Type = Load->GetServiceTypeId(ServiceId, Row.FindField(BookField::AbodePacketId) ? F(Row, BookField::AbodePacketId) : Variant::Null());
      if (!Set(Type) || VarToIntOrZero(Type) != ListType) return;
      const double Begin = VarToFloatOrZero(F(Row, BookField::BeginDate)), End = VarToFloatOrZero(F(Row, BookField::EndDate));
      const double StayBegin = VarToFloatOrZero(OrderBegin), StayEnd = VarToFloatOrZero(OrderEnd);
      // A service that starts the day after arrival because the option does not serve it on the
      // arrival day covers that day; so for the departure day.
      if (std::floor(Begin) == std::floor(StayBegin) + 1 && !Load->IsServedOnArrivalDay(ServiceId, Begin))
        List.ExcludeDayPeriod(StayBegin, Begin);
      if (std::floor(End) == std::floor(StayEnd) - 1 && !Load->IsServedOnDepartureDay(ServiceId, End))
        List.ExcludeDayPeriod(End, StayEnd);
      double From = Begin, Till = End;
      // Service method 3 counts by days, so the time part is dropped before the hotel's check-in
      // and check-out times are added.
      if (VarToIntOrZero(F(Row, BookField::ServiceMethod)) == 3) {
        From = std::floor(From);
        Till = std::floor(Till);
      }
      List.ExcludeDayPeriod(From + Load->GetCheckInTime(From), Till + Load->GetCheckOutTime(Till));
    };
    auto CoverByServices = [&](TDataSet& Master, const char* Nested) {
      EachNested(Master, Nested, [&](TDataSet& Row) {
        if (Avoided(Row)) return;
        // The row is offered to both lists; CoverByService compares its type with the list's, 101
        // for food and 102 for treatment, so it can shorten one of them at most.
        CoverByService(Food, 101, Row);
        CoverByService(Treatment, 102, Row);
      });
    };
    auto Report = [&](TvkcEmptyDateRecordList& List, int32_t Type, const Variant& TouristId) {
      // What is left in the list are the uncovered periods, one record for each. The list is
      // cleared afterwards, so the same gap is not reported again for the next place.
      if (!List.GetCount()) return;
      for (const TvkcDateRecord& Range : List.Ranges()) {
        TvkcProtocolRecord* R = Add(Kind);
        R->SetValue("OrderNumber", Variant(OrderText));
        R->SetValue("TouristName", TouristName(TouristId));
        R->SetValue("NecessaryServiceType", Variant(Type));
        R->SetValue("BeginDate", Variant(TDateTime(Range.BeginDate)));
        const double RangeEnd = static_cast<double>(Range.EndDate);
        // Packet periods were cut with the over-day count taken off their end, so it is added back
        // here to show the date on which the packet would end.
        const double End = Type == 98 ? RangeEnd + Load->GetOverDayCount(RangeEnd) : RangeEnd;
        R->SetValue("EndDate", Variant(TDateTime(End)));
      }
      List.Clear();
    };

    EachNested(Order, dfnAbodeOrderRoom, [&](TDataSet& Room) {
      if (Avoided(Room)) return;
      AddPeriods(Food, Data.Food, false);
      AddPeriods(Treatment, Data.Treatment, false);
      CoverByServices(Room, dfnAbodeOrderRoomService);
      // Annulled places count: an annulled main place of a room that is not annulled is reported.
      EachNested(Room, dfnAbodeOrderPlace, [&](TDataSet& Place) {
        // Reports are made for main places whose tourist type is not 2. Other places add no
        // requirements, and their own services are not read.
        if (VarToIntOrZero(F(Place, BookField::TouristTypeId)) == 2 || !True(F(Place, BookField::IsMain))) return;
        AddPeriods(Food, Data.Food, false);
        AddPeriods(Treatment, Data.Treatment, false);
        CoverByServices(Place, dfnAbodeOrderTouristService);
        AddPeriods(Packets, Data.Packet, true);
        EachNested(Place, dfnAbodeOrderPacket, [&](TDataSet& Packet) {
          if (Avoided(Packet) || !Set(F(Packet, BookField::BeginDate))) return;
          // A packet row without its end (the server keeps none) ends on its check-out day.
          const Variant EndValue = F(Packet, BookField::EndDate);
          const double End = Set(EndValue) ? VarToFloatOrZero(EndValue)
                                           : DayOf(F(Packet, BookField::BeginDate)) + VarToIntOrZero(F(Packet, BookField::OrderAmount));
          // A packet from day 100 with an amount of 7 and no end date ends on day 107. With an
          // over-day count of 1 it covers 100 to 106.
          Packets.ExcludePeriod(DayOf(F(Packet, BookField::BeginDate)), std::floor(End) - Load->GetOverDayCount(End));
        });
        const Variant Tourist = F(Place, BookField::TouristId);
        Report(Food, 101, Tourist);
        Report(Treatment, 102, Tourist);
        Report(Packets, 98, Tourist);
      });
    });
  });
}

// ---- code 9 -----------------------------------------------------------------------------------------
void TvkoOrderServiceOrderExactNecessaryBaseCheck::Execute() {
  const Variant Begin = BookValue(BookField::BeginDate), End = BookValue(BookField::EndDate), TourId = BookValue(BookField::TourId);
  // Without both dates of the book there is no period for which services could be required.
  if (!Set(Begin) || !Set(End)) return;
  // A book without the service orders' loader (no module installed it) has nothing to compare.
  IvkoTourServicesLoad* Load = ServiceSet ? ServiceSet->GetTourServicesLoad() : nullptr;
  if (!Load) return;
  Variant CustomerOrgId;
  CommonData->GetPartnerOrgId(CustomerOrgId);
  try {
    Load->LoadTourServices(1, TourId, CustomerOrgId, Begin, End, false, Variant(GetCustomerKind()));
  } catch (const EvkoTourServicesBookNotDescribed&) {
    // A place still without its tourist: the server cannot be asked what the book needs yet.
    return;
  }
  Load->SetTourPeriod(Begin, End, false);
  std::vector<TvkoTourReservationItem> Table;
  Load->GetReservationTable(Table);
  if (Table.empty()) return;
  struct TMissing {
    std::optional<int32_t> TourPointId, TouristId;
    int32_t ServiceId = 0;
  };
  std::vector<TMissing> Missing;
  std::optional<int32_t> PreviousGroup;
  bool GroupReported = false;
  for (const TvkoTourReservationItem& Row : Table) {
    if (Row.IsOrder) continue;
    // The rows of a group must stand together, because only the last group's number is remembered.
    // Order rows are skipped before this point and do not change it.
    if (!PreviousGroup || *PreviousGroup != Row.GroupId) {
      // The first row of a group decides for the group. If no order row has the same tour point,
      // service set, service and group, the service is missing altogether and one entry for the
      // tour point is made; the further rows of the group then stay silent. If such an order
      // exists, the rows are taken tourist by tourist.
      const bool Ordered = std::any_of(Table.begin(), Table.end(), [&](const TvkoTourReservationItem& O) {
        return O.IsOrder && O.TourPointId == Row.TourPointId && O.ServiceSetId == Row.ServiceSetId &&
               O.ServiceId == Row.ServiceId && O.GroupId == Row.GroupId && O.Id != Row.Id;
      });
      GroupReported = false;
      if (!Ordered) {
        Missing.push_back({Row.TourPointId, std::nullopt, Row.ServiceId});
        GroupReported = true;
      }
    }
    if (!GroupReported) {
      // The same tourist and service may be needed in more than one group; the entry is made once.
      const bool Known = std::any_of(Missing.begin(), Missing.end(), [&](const TMissing& M) {
        return M.ServiceId == Row.ServiceId && M.TouristId == Row.TouristId && !M.TourPointId;
      });
      if (!Known) Missing.push_back({std::nullopt, Row.TouristId, Row.ServiceId});
    }
    PreviousGroup = Row.GroupId;
  }
  for (const TMissing& M : Missing) {
    TvkcProtocolRecord* R = Add(1);
    if (!M.TourPointId) {
      R->SetValue("WarningType", Variant(1));
      R->SetValue("TouristName", Variant(VerifyMLText(TouristName(Variant(*M.TouristId)), Language())));
    } else {
      Variant Name;
      TpulCustomClientDataSet* Tours = CDSLookup->GetTourLookup();
      if (Tours && Tours->Active() && Set(TourId) && Tours->FindField(LookupField::vkc_TourPoint)) {
        // The point's name is looked up in a clone, so the tour lookup's row stays. The first
        // point with the Id gives the name, and if none is found the name remains empty.
        TvkoClone C(*Tours);
        if (C->Locate(BookField::Id, TourId, 0))
          EachNested(*C, "vkc_TourPoint", [&](TDataSet& Point) {
            if (VarToIntOrZero(F(Point, BookField::Id)) == *M.TourPointId && !Set(Name)) Name = F(Point, BookField::Name_multilanguage);
          });
      }
      R->SetValue("WarningType", Variant(2));
      R->SetValue("TourPointName", Variant(VerifyMLText(Name, Language())));
    }
    R->SetValue("ServiceId", Variant(M.ServiceId));
  }
}

// ---- code 48 ----------------------------------------------------------------------------------------
namespace {
// The country of a town: its CountryId, else the key of the top row of its geography branch (the
// town lookup is the towns' level of the geography tree; ids repeat across levels, keys do not).
Variant TownCountry(TpulCustomClientDataSet* Towns, const Variant& TownId) {
  // A missing or closed lookup, or an empty town, gives Null. IsEVoucherRequired leaves such towns
  // out of the comparison, so two unknown countries are not taken as equal.
  if (!Towns || !Towns->Active() || !Set(TownId)) return Variant::Null();
  TvkoClone C(*Towns);
  const bool Leveled = C->FindField(LookupField::level) != nullptr;
  if (!(Leveled ? C->Locate("Id;level", VarArrayOf({TownId, Variant(4)}), 0) : C->Locate(BookField::Id, TownId, 0)))
    return Variant::Null();
  // The answer is either a CountryId or a tree key, depending on the lookup's fields. Both sides
  // of the later comparison come from this function with the same lookup, so like is compared with
  // like.
  if (C->FindField("CountryId")) return F(*C, "CountryId");
  if (!C->FindField(LookupField::calcid) || !C->FindField(LookupField::calcparentid)) return Variant::Null();
  Variant Key = F(*C, "calcid");
  // A filter on the lookup could hide the upper levels, and the way up would end too early.
  C->SetFiltered(false);
  // The tree is at most four deep; a broken branch ends at its last row found.
  for (int Depth = 0; Depth < 4 && C->Locate("calcid", Key, 0); ++Depth) {
    // Each round climbs one level: from the town's key to its region's, then on to the country's.
    // A row without a parent is the top, and its key is the answer.
    const Variant Parent = F(*C, "calcparentid");
    if (!Set(Parent) || !C->Locate("calcid", Parent, 0)) break;
    Key = Parent;
  }
  return Key;
}
}  // namespace

bool IsEVoucherRequired(IvkoOrderBookDataFrameAccess& Access, IvkoCDSLookup& Lookups) {
  auto Data = [](TpulCustomDataFrame* Frame) -> TpulCustomClientDataSet* {
    TpulCustomClientDataSet* D = Frame ? dynamic_cast<TpulCustomClientDataSet*>(Frame->GetDataSet()) : nullptr;
    return D && D->Active() ? D : nullptr;
  };
  TpulCustomClientDataSet* Hotels = Lookups.GetHotelLookup();
  TpulCustomClientDataSet* Towns = Lookups.GetTownLookup();
  // The countries each tourist stays in.
  std::map<int64_t, std::vector<Variant>> Stays;
  EachRow(Data(Access.GetAbodeOrderDataFrame()), [&](TDataSet& Order) {
    if (Avoided(Order)) return;
    Variant TownId;
    if (Hotels && Hotels->Active()) {
      TvkoClone H(*Hotels);
      if (H->Locate(BookField::Id, F(Order, BookField::HotelId), 0)) TownId = F(*H, "TownId");
    }
    const Variant Country = TownCountry(Towns, TownId);
    if (!Set(Country)) return;
    EachNested(Order, dfnAbodeOrderRoom, [&](TDataSet& Room) {
      if (Avoided(Room)) return;
      EachNested(Room, dfnAbodeOrderPlace, [&](TDataSet& Place) {
        // A tourist can stay in several countries, so they are kept as a list. Annulled orders,
        // rooms and places do not count.
        if (!Avoided(Place) && Set(F(Place, BookField::TouristId))) Stays[VarToInt64OrZero(F(Place, BookField::TouristId))].push_back(Country);
      });
    });
  });
  // Without a known country of stay for a tourist no voucher can be required, and the transport
  // orders need not be read.
  if (Stays.empty()) return false;
  bool Required = false;
  EachRow(Data(Access.GetTranspOrderDataFrame()), [&](TDataSet& Order) {
    if (Required || Avoided(Order)) return;
    // Both ends of the trip are looked at, so either the way there or the way back is enough to
    // connect the tourist's transport with his stay.
    const Variant Countries[] = {TownCountry(Towns, F(Order, BookField::DeparturePointId)), TownCountry(Towns, F(Order, BookField::ArrivalPointId))};
    EachNested(Order, dfnTranspOrderSeat, [&](TDataSet& Seat) {
      if (Required || Avoided(Seat) || !Set(F(Seat, BookField::TouristId))) return;
      // Transport and stay must belong to the same tourist. If one person flies to a country and
      // another stays there, no voucher is required. The first match settles the answer for the
      // whole book.
      auto It = Stays.find(VarToInt64OrZero(F(Seat, BookField::TouristId)));
      if (It == Stays.end()) return;
      for (const Variant& Stay : It->second)
        for (const Variant& Country : Countries)
          if (Set(Country) && VarSameValues(Stay, Country)) Required = true;
    });
  });
  return Required;
}

void TvkoOrderBookEVoucherDataExistsBaseCheck::Execute() {
  TpulCustomClientDataSet* Abode = FrameData(DataFrameAccess->GetAbodeOrderDataFrame());
  TpulCustomClientDataSet* Transp = FrameData(DataFrameAccess->GetTranspOrderDataFrame());
  // Both a stay and a transport order have to be present in the book, and an annulled book is not
  // checked.
  if (!Abode || Abode->IsEmpty() || !Transp || Transp->IsEmpty() || IsBookAvoided()) return;
  TDataSet& Book = BookRow();
  // A book without the nested voucher dataset, or with a closed one, is treated like one with an
  // empty list.
  TpulCustomClientDataSet* Vouchers = Book.FindField(dfnEVoucher) ? GetNestedDataSet(Book, dfnEVoucher) : nullptr;
  if (Vouchers && !Vouchers->Active()) Vouchers = nullptr;
  const bool NoVoucher = !Vouchers || Vouchers->IsEmpty();
  const bool IsEVoucher = True(BookValue("IsEVoucher"));
  auto* BookData = dynamic_cast<TpulCustomClientDataSet*>(&Book);
  // A new book without the voucher mark is judged by its orders: it is reported if a voucher is
  // required and no voucher row exists. For the rest the mark decides: without it nothing is
  // checked, and with it the voucher must exist and carry a number.
  if (BookData && GetRecordUpdateStatus(*BookData) == usInserted && !IsEVoucher) {
    if (!CDSLookup || !NoVoucher || !IsEVoucherRequired(*DataFrameAccess, *CDSLookup)) return;
  } else {
    if (!IsEVoucher) return;
    if (!NoVoucher && Set(F(*Vouchers, "EVoucherNumber"))) return;
  }
  const int32_t Customer = GetCustomerKind();
  // Customer kinds 1, 2 and 4 give record kind 1, the others kind 2; Mode plays no part here.
  const uint8_t Kind = Customer == 1 || Customer == 2 || Customer == 4 ? 1 : 2;
  if (NoVoucher || !Set(F(*Vouchers, "EVoucherNumber"))) Add(Kind);
}
