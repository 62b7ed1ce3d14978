/*
 * Builds the frame tree of one order book from a static table and then drives it: open,
 * recalculate, prepare a save, close. The constructor creates the frames and datasets once and
 * keeps them in a map by lower-cased dataset field name, through which the accessors and most of
 * the later questions find them. Open loads the book by Id, opens the details from master to
 * detail, lets the calculated fields run, rebuilds the order summary and hands the book to the
 * invoice operation object. For a save, PrepareSave runs the analysis and BeforeApplyUpdates sends
 * its result along with the data. Ticket work is itself a save with an operation bit set in the
 * book. Confirmations, saving, file opening and rate loading go through callbacks, which may be
 * unset.
 */
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoETicketFiles.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoBookConnect.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "framework/garDataFrame.h"
#include "orders/model/vkcHotelSetLoadIntf.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "connection/rotInterchange.h"
#include "runtime/pulStreams.h"
#include "runtime/pulSysUtils.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcPeriodValidation.h"
#include "tourism/common/vkoEnvironment.h"
#include "orders/model/vkoOrderBookChecks.h"
#include "orders/model/vkoOrderBookCalcFields.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookNewKeys.h"
#include "orders/model/vkoOrderBookRootFrame.h"
#include "orders/model/vkoOrderDetailTexts.h"
#include "orders/model/vkoOrderInvoiceStatus.h"
#include "orders/model/vkoOrderKinds.h"
#include "protocol/protEVoucher.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;
namespace EVoucherField = protEVoucher::Field;

namespace {

// One internally calculated field to add to a dataset. Size counts for the string types (for
// example 255 for GroupField); the other types in the tables pass 0.
struct TCalcField {
  const char* Name;
  TFieldType Type;
  int32_t Size;
};

using THandler = void (*)(TpulCustomDataFrame*, TpulCustomClientDataSet&);
using TServiceHandler = void (*)(TpulCustomDataFrame*, TpulCustomClientDataSet&, TpulCustomClientDataSet*);

// One row of the table BuildTree turns into a frame with its dataset. Handler and ServiceHandler
// are alternatives: BuildTree looks at ServiceHandler only when Handler is null, so a row that set
// both would lose the second.
struct TNode {
  const char* Name;    // dataset field name
  const char* Master;  // nullptr: the book
  const char* FrameName;
  // Passed on to SetCalcFieldsByDetails, SetParentCalcFields and SetAggregatesActive. The first
  // two decide whether a dataset recalculates after its details and whether it passes the
  // recalculation on to its parent, so a detail that feeds an order's state needs ParentCalc along
  // the whole way up.
  bool CalcByDetails, ParentCalc, Aggregates;
  // Field names separated by semicolons, or an empty string for none.
  const char* AutoFields;
  // The index field names, or an empty string for none. BuildTree reads the first character, so
  // nullptr is not allowed here.
  const char* Index;
  std::vector<TCalcField> Fields;
  THandler Handler;
  TServiceHandler ServiceHandler;
};

// The calculated fields that the abode, transport, transfer and service orders have in common.
// Custom orders do not use this list: their row spells out its own, with _IsAvoided and
// _IsConfirmed under underscored names, so a field added here does not reach them.
std::vector<TCalcField> States() {
  return {{"IsAvoided", ftBoolean, 0},         {"IsConfirmed", ftBoolean, 0},          {"IsNeedConfirm", ftBoolean, 0},
          {BookField::IsTotalConfirmed, ftBoolean, 0},  {BookField::IsNeedTotalConfirmed, ftBoolean, 0}, {BookField::IsNeedAvoidance, ftBoolean, 0},
          {"IgnoreValidateOnIsNeedConfirm", ftBoolean, 0}, {"OrderDateIsManualyEdited", ftBoolean, 0},
          {"LocalOrderDateTime", ftDateTime, 0}, {"ReservationDateTime", ftDateTime, 0}, {"IsConfirmedOrder", ftInteger, 0}};
}

// Appends the further fields in argument order. A is taken by value, so the list passed in is not
// changed.
template <class... T>
std::vector<TCalcField> With(std::vector<TCalcField> A, T... More) {
  (A.push_back(More), ...);
  return A;
}

// The packed money values (amount, currency, percent in one blob) that pricing, the price boxes and
// the invoices read instead of the row's separate fields.
std::vector<TCalcField> Money(std::initializer_list<const char*> Names) {
  std::vector<TCalcField> Out;
  for (const char* N : Names) Out.push_back({N, ftBlob, 0});
  return Out;
}
// The full money set, used by abode rooms, transport seats and transport services. Rows that carry
// only a part of it list their blobs themselves.
std::vector<TCalcField> SixMoney() {
  return Money({"InitialCostValue", "NominalCostValue", "CostValue", "CommissionValue", "SupplierPenaltyValue",
                "CustomerPenaltyValue"});
}
// Puts B's fields behind A's; the dataset gets them in this order.
std::vector<TCalcField> Join(std::vector<TCalcField> A, const std::vector<TCalcField>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// The state fields that transport and transfer orders recompute from their details. The abode and
// service order rows repeat these six names in longer lists of their own, so a change here has to
// be made there too.
const char* SixStates = "IsAvoided;IsConfirmed;IsNeedConfirm;IsTotalConfirmed;IsNeedTotalConfirmed;IsNeedAvoidance";

// The table of the tree, built at the first call and shared by every book. A master must stand
// above its details, because BuildTree looks it up among the frames already made: dfnAbodeOrder
// comes before dfnAbodeOrderRoom, that before dfnAbodeOrderPlace, and that before
// dfnAbodeOrderPacket. To add a dataset, add a row below its master.
const std::vector<TNode>& Tree() {
  static const std::vector<TNode> Nodes = {
      {dfnNonstandardService, nullptr, "dfVko_nonstandardservice", false, false, false, "", "", {}, nullptr, nullptr},
      {dfnOrderBookHistory, nullptr, "dfVko_orderbookhistory", false, false, false, "", "", {}, nullptr, nullptr},
      {dfnOrderBookHistoryParam, dfnOrderBookHistory, "dfVko_orderbookhistoryparam", false, false, false, "", "", {}, nullptr,
       nullptr},
      {dfnTourist, nullptr, "dfVko_tourist", false, false, false, "", "", {{"IsAvoided", ftBoolean, 0}, {"IsNew", ftBoolean, 0}},
       nullptr, nullptr},
      {dfnAbodeOrder, nullptr, "dfVko_abodeorder", true, true, true,
       "IsAvoided;IsConfirmed;IsNeedConfirm;IsTotalConfirmed;IsNeedTotalConfirmed;IsNeedAvoidance;IsNonStandardServiceExists;"
       "IsNonStandardRoomPlacing",
       "",
       With(States(), TCalcField{"IsNonStandard", ftBoolean, 0}, TCalcField{"IsNonStandardServiceExists", ftBoolean, 0},
            TCalcField{"IsNonStandardServiceActivExists", ftBoolean, 0}, TCalcField{"OrderBookDocNumber", ftInteger, 0},
            TCalcField{"AvoidanceDateTime", ftDateTime, 0}),
       &CalcAbodeOrderInternalFields, nullptr},
      {dfnAbodeOrderRoom, dfnAbodeOrder, "dfVko_abodeorderroom", true, true, false, "IsNonStandardServiceExists;RoomPlacingId", "",
       Join({{"IsNonStandardRoomPlacing", ftBoolean, 0}, {"IsNonStandardServiceExists", ftBoolean, 0},
             {"IsNonStandardServiceActivExists", ftBoolean, 0}},
            SixMoney()),
       &CalcAbodeOrderRoomInternalFields, nullptr},
      {dfnAbodeOrderPlace, dfnAbodeOrderRoom, "dfVko_abodeorderplace", true, true, false,
       "AbodePacketsValue;IsConfirmed;ConfirmationDateTime", "",
       {{"IsConfirmed", ftBoolean, 0}, {"NeedHistoryLog", ftBoolean, 0}, {"IsAdditionalCalc", ftInteger, 0},
        {"ConfirmationDateTime", ftDateTime, 0}, {"AbodePacketsValue", ftBlob, 0}},
       &CalcAbodeOrderPlaceInternalFields, nullptr},
      {dfnAbodeOrderPacket, dfnAbodeOrderPlace, "dfVko_abodeorderpacket", false, true, false, "", "",
       Join({{"ClasterState", ftSmallint, 0}, {"NeedHistoryLog", ftBoolean, 0}},
            Money({"SupplierPenaltyValue", "CustomerPenaltyValue"})),
       &CalcAbodeOrderPacketInternalFields, nullptr},
      {dfnAbodeOrderTouristService, dfnAbodeOrderPlace, "dfVko_abodeordertouristservice", false, true, false, "", "",
       {{"ClasterState", ftSmallint, 0}, {"CurrentServiceId", ftInteger, 0}, {"ServiceMethod", ftInteger, 0},
        {"ServiceTypeId", ftInteger, 0}, {"IsNonStandard", ftBoolean, 0}, {"NeedHistoryLog", ftBoolean, 0},
        {"GroupField", ftString, 255}, {"InitialCostValue", ftBlob, 0}, {"NominalCostValue", ftBlob, 0},
        {"CostValue", ftBlob, 0}, {"CommissionValue", ftBlob, 0}, {"SupplierPenaltyValue", ftBlob, 0},
        {"CustomerPenaltyValue", ftBlob, 0}},
       nullptr, &CalcAbodeOrderTouristServiceInternalFields},
      {dfnAbodeOrderRoomService, dfnAbodeOrderRoom, "dfVko_abodeorderroomservice", false, true, false, "", "",
       {{"ClasterState", ftSmallint, 0}, {"CurrentServiceId", ftInteger, 0}, {"ServiceMethod", ftInteger, 0},
        {"ServiceTypeId", ftInteger, 0}, {"IsNonStandard", ftBoolean, 0}, {"NeedHistoryLog", ftBoolean, 0},
        {"InitialCostValue", ftBlob, 0}, {"NominalCostValue", ftBlob, 0}, {"CostValue", ftBlob, 0},
        {"CommissionValue", ftBlob, 0}, {"SupplierPenaltyValue", ftBlob, 0}, {"CustomerPenaltyValue", ftBlob, 0}},
       nullptr, &CalcAbodeOrderRoomServiceInternalFields},
      {dfnAbodeOrderReservation, dfnAbodeOrder, "dfVko_abodeorderreservation", false, true, false, "", "", {}, nullptr, nullptr},
      {dfnAbodeOrderAttachmentFile, dfnAbodeOrder, "dfVko_abodeorderattachmentfile", false, false, false, "", "", {}, nullptr,
       nullptr},
      {dfnAllOrder, nullptr, "dfVko_allorder", false, false, true, "", "", {}, nullptr, nullptr},
      {dfnTranspOrder, nullptr, "dfVko_transporder", true, true, true, SixStates, "",
       With(States(), TCalcField{"OrderBookDocNumber", ftInteger, 0}, TCalcField{"LocalTimelimit", ftDateTime, 0},
            TCalcField{"AvoidanceDateTime", ftDateTime, 0}),
       &CalcTranspOrderInternalFields, nullptr},
      {dfnTranspOrderSeat, dfnTranspOrder, "dfVko_transporderseat", false, true, false, "", "", SixMoney(),
       &CalcTranspOrderSeatInternalFields, nullptr},
      {dfnTranspOrderService, dfnTranspOrderSeat, "dfVko_transporderservice", false, true, false, "", "", SixMoney(),
       &CalcTranspOrderServiceInternalFields, nullptr},
      {dfnTranspOrderReservation, dfnTranspOrder, "dfVko_transporderreservation", false, true, false, "", "", {}, nullptr,
       nullptr},
      {dfnTranspOrderAttachmentFile, dfnTranspOrder, "dfVko_transporderattachmentfile", false, false, false, "", "", {}, nullptr,
       nullptr},
      {dfnTransferOrder, nullptr, "dfVko_transferorder", true, true, true, SixStates, "",
       With(States(), TCalcField{"TempLinkDepartureTranspOrderId", ftInteger, 0},
            TCalcField{"TempLinkArrivalTranspOrderId", ftInteger, 0}, TCalcField{"AvoidanceDateTime", ftDateTime, 0},
            TCalcField{"DummyOverDatetime", ftDateTime, 0}, TCalcField{"InitialCostValue", ftBlob, 0},
            TCalcField{"NominalCostValue", ftBlob, 0}, TCalcField{"CostValue", ftBlob, 0},
            TCalcField{"CommissionValue", ftBlob, 0}),
       &CalcTransferOrderInternalFields, nullptr},
      {dfnTransferOrderTourist, dfnTransferOrder, "dfVko_transferordertourist", false, true, false, "", "",
       Join({{"IsNeedConfirm", ftBoolean, 0}}, Money({"SupplierPenaltyValue", "CustomerPenaltyValue"})),
       &CalcTransferOrderTouristInternalFields, nullptr},
      {dfnTransferOrderAttachmentFile, dfnTransferOrder, "dfVko_transferorderattachmentfile", false, false, false, "", "", {},
       nullptr, nullptr},
      {dfnServiceOrder, nullptr, "dfVko_serviceorder", true, true, true,
       "IsAvoided;IsConfirmed;IsNeedConfirm;IsTotalConfirmed;IsNeedTotalConfirmed;IsNeedAvoidance;BeginDate;EndDate;"
       "NominalCurrencyId;NominalCost;CostCurrencyId;Cost",
       BookField::OrderNumber,
       With(States(), TCalcField{"IsNecessaryOrder", ftBoolean, 0}, TCalcField{"BeginDate", ftDateTime, 0},
            TCalcField{"EndDate", ftDateTime, 0}, TCalcField{"AvoidanceDateTime", ftDateTime, 0},
            TCalcField{"DummyOverDatetime", ftDateTime, 0}),
       &CalcServiceOrderInternalFields, nullptr},
      {dfnServiceOrderService, dfnServiceOrder, "dfVko_serviceorderservice", false, true, true, "", "",
       {{"ClasterState", ftSmallint, 0}, {"CurrentServiceId", ftInteger, 0}, {"ServiceMethod", ftInteger, 0},
        {"ServiceTypeId", ftInteger, 0}, {"IsIndividual", ftBoolean, 0}, {"IsNonStandard", ftBoolean, 0},
        {"NeedHistoryLog", ftBoolean, 0}, {"InitialCostValue", ftBlob, 0}, {"NominalCostValue", ftBlob, 0},
        {"CostValue", ftBlob, 0}, {"CommissionValue", ftBlob, 0}},
       nullptr, &CalcServiceOrderServiceInternalFields},
      {dfnServiceOrderTourist, dfnServiceOrder, "dfVko_serviceordertourist", true, true, false, "", "", {}, nullptr, nullptr},
      {dfnServiceOrderVoidedService, dfnServiceOrderTourist, "dfVko_serviceordervoidedservice", false, false, false, "", "",
       {{"CurrentServiceId", ftInteger, 0}, {"ServiceMethod", ftInteger, 0}, {"ServiceTypeId", ftInteger, 0},
        {"IsIndividual", ftBoolean, 0}, {"IsNonStandard", ftBoolean, 0}, {"SupplierPenaltyValue", ftBlob, 0},
        {"CustomerPenaltyValue", ftBlob, 0}},
       nullptr, &CalcServiceOrderVoidedServiceInternalFields},
      {dfnServiceOrderAttachmentFile, dfnServiceOrder, "dfVko_serviceorderattachmentfile", false, false, false, "", "", {},
       nullptr, nullptr},
      {dfnCustomOrder, nullptr, "dfVko_customorder", true, true, false,
       "IsNeedConfirm;IsTotalConfirmed;IsNeedTotalConfirmed;IsNeedAvoidance", BookField::OrderNumber,
       {{"IsNeedConfirm", ftBoolean, 0}, {"IsTotalConfirmed", ftBoolean, 0}, {"IsNeedTotalConfirmed", ftBoolean, 0},
        {"IsNeedAvoidance", ftBoolean, 0}, {"IgnoreValidateOnIsNeedConfirm", ftBoolean, 0}, {"IsConfirmedOrder", ftInteger, 0},
        {"OrderDateIsManualyEdited", ftBoolean, 0}, {"TouristProfileClsid", ftString, 38},
        {"OrderDescription", ftWideString, 4000}, {"LocalOrderDateTime", ftDateTime, 0}, {"LocalTimelimit", ftDateTime, 0},
        {"ReservationDateTime", ftDateTime, 0}, {"_IsAvoided", ftBoolean, 0}, {"_IsConfirmed", ftBoolean, 0},
        {"InitialCostValue", ftBlob, 0}, {"NominalCostValue", ftBlob, 0}, {"CostValue", ftBlob, 0},
        {"CommissionValue", ftBlob, 0}, {"SupplierPenaltyValue", ftBlob, 0}, {"CustomerPenaltyValue", ftBlob, 0}},
       &CalcCustomOrderInternalFields, nullptr},
      {dfnCustomOrderTourist, dfnCustomOrder, "dfVko_customordertourist", false, false, false, "", "", {}, nullptr, nullptr},
      {dfnCustomOrderTariff, dfnCustomOrder, "dfVko_customordertariff", false, false, false, "", "", {}, nullptr, nullptr},
      {dfnCustomOrderAttachmentFile, dfnCustomOrder, "dfVko_customorderattachmentfile", false, false, false, "", "", {}, nullptr,
       nullptr},
      {dfnPerson, nullptr, "dfVkc_person", false, true, false, "", "", {}, nullptr, nullptr},
      {dfnContact, dfnPerson, "dfVkc_contact", false, true, false, "", "", {}, nullptr, nullptr},
      {dfnBaseDocument, nullptr, "dfVko_basedocument", false, false, false, "", "",
       {{"CreateOnActiveContract", ftBoolean, 0}, {"CreateOnActiveSale", ftBoolean, 0}, {"IsNullTotal", ftBoolean, 0}},
       nullptr, nullptr},
      {dfnBaseDocumentItem, dfnBaseDocument, "dfVko_basedocumentitem", true, false, false, "", "NumberPosition",
       {{"PersonalDiscount", ftCurrency, 0}}, &CalcBaseDocumentItemInternalFields, nullptr},
      {dfnBaseDocumentItemExt, dfnBaseDocumentItem, "dfVkc_basedocumentitemext", false, false, false, "", "", {}, nullptr, nullptr},
      {dfnPayment, dfnBaseDocument, "dfVkc_payment", false, false, false, "", "PayDate", {}, nullptr, nullptr},
      {dfnPaymentSchedule, dfnBaseDocument, "dfVkc_paymentschedule", false, false, false, "", "", {}, nullptr, nullptr},
      {dfnCustomerPenaltyCondition, dfnBaseDocument, "dfVko_customerpenaltycondition", false, false, false, "", "", {}, nullptr,
       nullptr},
      {dfnSupplierInvoice, nullptr, "dfVko_supplierinvoice", true, false, false, "", "",
       {{"CreateOnActiveContract", ftBoolean, 0}, {"CreateOnActiveSale", ftBoolean, 0}}, nullptr, nullptr},
      {dfnSupplierInvoiceItem, dfnSupplierInvoice, "dfVko_supplierinvoiceitem", false, false, false, "", "", {}, nullptr, nullptr},
      {dfnSupplierPenaltyCondition, dfnSupplierInvoice, "dfVko_supplierpenaltycondition", false, false, false, "", "", {}, nullptr,
       nullptr},
      {dfnOrderExtStatusList, nullptr, "dfVko_orderextstatuslist", false, true, false, "", "", {}, nullptr, nullptr},
      {dfnETicket, nullptr, "dfVko_eticket", false, false, false, "", "", {}, nullptr, nullptr},
      {dfnEVoucher, nullptr, "dfVko_evoucher", false, true, false, "", "", {}, nullptr, nullptr},
      {EVoucherField::vko_EVoucherIndividualPerson, dfnEVoucher, "dfVko_evoucherindividualperson", false, false, false, "", "",
       {}, nullptr, nullptr},
      {EVoucherField::vko_EVoucherJuridicalPerson, dfnEVoucher, "dfVko_evoucherjuridicalperson", false, false, false, "", "", {},
       nullptr, nullptr},
      {EVoucherField::vko_EVoucherPerson, dfnEVoucher, "dfVko_evoucherperson", false, false, false, "", "", {}, nullptr, nullptr},
      {EVoucherField::vko_EVoucherTouristCustomer, dfnEVoucher, "dfVko_evouchertouristcustomer", false, false, false, "", "", {},
       nullptr, nullptr},
  };
  return Nodes;
}

// The one way keys of FFrames are made. Writing and finding both go through it, which is what
// makes names match without regard to case.
std::string Lower(const std::string& S) { return AnsiLowerCase(S); }

// Adds the field as fkInternalCalc, the kind whose values a client dataset stores with the record,
// so that they can be filtered and aggregated. The dataset takes over ownership; the field has to
// be complete before it is handed over.
void AddCalcField(TDataSet& DataSet, const TCalcField& F) {
  std::unique_ptr<TField> Field = CreateFieldOfType(F.Type, F.Size);
  Field->SetFieldName(F.Name);
  Field->SetFieldKind(fkInternalCalc);
  DataSet.AddField(std::move(Field));
}

}  // namespace

// The frames are made here once and stay for the life of the object; Open and Close only switch
// them on and off. Frame pointers may therefore be kept across a reopening.
TvkoOrderBookFrameTree::TvkoOrderBookFrameTree() : FRoot(std::make_unique<TvkoOrderBookRootFrame>()) { BuildTree(); }

// A destructor that lets an exception out ends the program, so an error while closing is swallowed
// here.
TvkoOrderBookFrameTree::~TvkoOrderBookFrameTree() {
  try {
    Close();
  } catch (...) {
  }
}

// Sets up the root by hand and the rest from Tree(). Nothing is loaded: the datasets are only
// created, bound to their masters and given fields, aggregates and handlers.
void TvkoOrderBookFrameTree::BuildTree() {
  FRoot->SetName("dfVko_orderbook");
  TgarFrameClientDataset* Book = FRoot->FrameDataSet();
  Book->SetName("vko_OrderBook");
  Book->SetProviderName(protOrderBook::vko_OrderBook_Edit.Name);
  // The value is set by Open, which finds the parameter by this name.
  Book->Params().CreateParam(ftInteger, BookField::Id, ptInput);
  // 2 while the editor shows annulled invoices, else 0.
  Book->Params().CreateParam(ftInteger, "DocumentStatusLoadMode", ptInput).SetValue(Variant(0));
  Book->SetCalcFieldsByDetails(true);
  // The book's own fields that are recomputed when its details change. Each further name costs
  // work at every change of a detail, and a name left out keeps its old value until the book
  // itself is recalculated.
  Book->SetAutoInternalCalcByDetailFields("IsAvoided;IsConfirmed;IsNeedConfirm;IsNeedAvoidance;PersonName;EDocNumber;EVoucherNumber");
  for (const TCalcField& F : std::vector<TCalcField>{{"IsAvoided", ftBoolean, 0},
                                                     {BookField::IsConfirmed, ftBoolean, 0},
                                                     {"IsNeedConfirm", ftBoolean, 0},
                                                     {BookField::IsNeedAvoidance, ftBoolean, 0},
                                                     {"CalcExchangeRuleId", ftInteger, 0},
                                                     {"PersonName", ftString, 100},
                                                     {"ContractName", ftString, 100},
                                                     {"EVoucherNumber", ftString, 30},
                                                     {"ExtStatusValue", ftBlob, 0},
                                                     {"_PenaltyInfoData", ftBlob, 0},
                                                     {"_AvoidanceDateTime", ftDateTime, 0},
                                                     {"DummyOverDatetime", ftDateTime, 0}})
    AddCalcField(*Book, F);
  // A plain pointer for the handlers below. They hang on datasets of the very tree FRoot owns, so
  // they do not outlive it; an owning pointer in them would make the tree keep itself alive.
  TgarClientDataFrame* Root = FRoot.get();
  Book->OnCalcFields = [Root](TDataSet* Ds) { CalcOrderBookInternalFields(Root, *static_cast<TpulCustomClientDataSet*>(Ds)); };
  // A save that added rows answers their server keys: the copy takes them (no reading again).
  Book->OnNewKeys = [](TpulCustomClientDataSet* Top, const std::vector<TprotNewKey>& Keys) { ApplyOrderBookNewKeys(*Top, Keys); };
  // Runs at the moment of saving, so it takes the invoice operations and RateDateText as they are
  // then: PrepareSave and SetInvoiceRateDate have to come before the save. When there are no
  // operations, nothing is added to OwnerData.
  Book->BeforeApplyUpdates = [this](TDataSet*, Variant& OwnerData) {
    const Variant Operations = FInvoiceOperation.BuildExtraValue(RateDateText);
    if (!Operations.IsEmpty()) AddNamedValue(OwnerData, InvoiceOperationsExtraValueKey, Operations);
  };
  // The root is entered under its dataset name, so Frame("vko_OrderBook") finds it like any
  // detail.
  FFrames[Lower("vko_OrderBook")] = Root;
  for (const TNode& N : Tree()) {
    // at() throws std::out_of_range for a master not yet built, so a wrongly ordered table shows
    // itself when the first book is created and does not yield a detached frame.
    TpulCustomDataFrame* Master = N.Master ? FFrames.at(Lower(N.Master)) : Root;
    auto Child = std::make_unique<TgarChildClientDataFrame>();
    Child->SetName(N.FrameName);
    Child->SetDataSetFieldName(N.Name);
    // The master frame takes over the child and returns it as a general frame; the cast back is
    // valid because the object was created as this class just above.
    auto* Frame = static_cast<TgarChildClientDataFrame*>(Master->AddDetailFrame(std::move(Child)));
    TgarNestedFrameClientDataset* DataSet = Frame->FrameDataSet();
    DataSet->SetName(N.Name);
    // Bound now, so that the book's calculations find every nested dataset (closed or open).
    DataSet->SetDataSetDataSet(static_cast<TpulCustomClientDataSet*>(Master->GetDataSet()));
    DataSet->SetDataSetFieldName(N.Name);
    DataSet->SetCalcFieldsByDetails(N.CalcByDetails);
    DataSet->SetParentCalcFields(N.ParentCalc);
    DataSet->SetAutoInternalCalcByDetailFields(N.AutoFields);
    // An empty index is skipped, so such a dataset keeps the order in which its rows come.
    if (*N.Index) DataSet->SetIndexFieldNames(N.Index);
    for (const TCalcField& F : N.Fields) AddCalcField(*DataSet, F);
    // The aggregates that need an expression are added by name of the dataset; the flag in the
    // table only switches them. A new row with the Aggregates flag alone computes nothing until
    // its expressions are added here.
    if (SameName(N.Name, dfnAllOrder)) {
      TAggregate& Max = DataSet->Aggregates().Add();
      Max.SetAggregateName("MaxOrderNumber");
      Max.SetExpression("Max(OrderNumber)");
      Max.SetActive(true);
    } else if (SameName(N.Name, dfnServiceOrderService)) {
      // These two get no name, unlike MaxOrderNumber above. Keep their order: the first is the
      // earliest begin, the second the latest end.
      for (const char* Expression : {"Min(BeginDate)", "Max(EndDate)"}) {
        TAggregate& A = DataSet->Aggregates().Add();
        A.SetExpression(Expression);
        A.SetActive(true);
      }
    }
    // Comes after the aggregates are added and acts as the dataset's own switch: an aggregate is
    // computed only when both it and this switch are active.
    DataSet->SetAggregatesActive(N.Aggregates);
    if (N.Handler) {
      // Every handler gets the book's root frame, not the frame of its own dataset, so that it can
      // reach the other branches of the tree while calculating a row.
      THandler H = N.Handler;
      DataSet->OnCalcFields = [Root, H](TDataSet* Ds) { H(Root, *static_cast<TpulCustomClientDataSet*>(Ds)); };
    } else if (N.ServiceHandler) {
      TServiceHandler H = N.ServiceHandler;
      // The service lookup is searched at each calculation and not when the tree is built, so the
      // tree can be created before the lookup exists. The handler may be passed nullptr.
      DataSet->OnCalcFields = [Root, H](TDataSet* Ds) {
        H(Root, *static_cast<TpulCustomClientDataSet*>(Ds), FindVkcLookup("cdsServiceLookup"));
      };
    }
    // Entered only now, when the frame is complete; from here on later rows can name it as their
    // master.
    FFrames[Lower(N.Name)] = Frame;
  }
}

// This and the two setters below give the connection to the book's dataset alone. The nested
// datasets need none: BuildTree bound them to dataset fields of their master, and their rows come
// with the book's.
void TvkoOrderBookFrameTree::SetAppServer(std::shared_ptr<IAppServer> Server) {
  FRoot->FrameDataSet()->SetAppServer(std::move(Server));
}
void TvkoOrderBookFrameTree::SetConnectionBroker(TgarConnectionBroker* Broker) {
  FRoot->FrameDataSet()->SetConnectionBroker(Broker);
}
void TvkoOrderBookFrameTree::SetChildConnection(TgarChildConnection* Connection) {
  FRoot->FrameDataSet()->SetChildConnection(Connection);
}

// Loads the book with the given Id and returns false when the root frame does not open. Errors are
// passed on to the caller. The steps build on each other: the order summary is rebuilt from
// calculated orders, and the invoice operation object gets a book that is fully open.
bool TvkoOrderBookFrameTree::Open(const Variant& BookId) {
  // The tree serves one book at a time, so the previous one goes first.
  Close();
  TgarFrameClientDataset* Book = FRoot->FrameDataSet();
  Book->Params().ParamByName(BookField::Id).SetValue(BookId);
  // The calculated fields are computed once, when the whole tree is open.
  Book->BeginCalcFieldsUpdate();
  // Every BeginCalcFieldsUpdate needs its End. There are three ways out of this block (not opened,
  // exception, success) and each releases the suspension once; a new return in here must do so
  // too, or the book would stop calculating.
  try {
    if (!FRoot->Open()) {
      Book->EndCalcFieldsUpdate();
      return false;
    }
    // A std::function because the lambda calls itself. It goes depth first and opens a frame
    // before its details, since a nested dataset can show rows only when its master is open.
    std::function<void(TpulCustomDataFrame*)> OpenDetails = [&](TpulCustomDataFrame* Frame) {
      for (int I = 0; I < Frame->GetDetailFrameCount(); ++I) {
        TpulCustomDataFrame* Detail = Frame->GetDetailFrame(I);
        // A frame that is already open is not opened again, but its details are still visited, as
        // they may be closed.
        if (!Detail->GetActive()) Detail->Open();
        OpenDetails(Detail);
      }
    };
    OpenDetails(FRoot.get());
  } catch (...) {
    Book->EndCalcFieldsUpdate();
    throw;
  }
  Book->EndCalcFieldsUpdate();
  // The datasets opened while the book was suspended: suspended again together and released,
  // every dataset computes its records from their details, the deepest first.
  Book->BeginCalcFieldsUpdate();
  Book->EndCalcFieldsUpdate();
  // Must come after the calculation above, because the summary is made from the orders' rows.
  RefreshAllOrders();
  FInvoiceOperation.SetOrderBook(FRoot->FrameDataSet());
  return true;
}

// Does nothing when the book is not open, so Open and the destructor can call it without asking
// first. Only the root is closed here.
void TvkoOrderBookFrameTree::Close() {
  if (FRoot && FRoot->GetActive()) FRoot->Close();
}

// Finds a frame by dataset field name in any case; nullptr for a name that is not in the tree. The
// frame is returned whether it is open or not.
TpulCustomDataFrame* TvkoOrderBookFrameTree::Frame(const std::string& DataSetFieldName) const {
  auto It = FFrames.find(Lower(DataSetFieldName));
  return It == FFrames.end() ? nullptr : It->second;
}

// To be called before the book is applied: Analyze leaves in FInvoiceOperation what
// BeforeApplyUpdates later turns into the extra value of the save.
void TvkoOrderBookFrameTree::PrepareSave(uint8_t InvoiceMode, const std::vector<int32_t>& DocumentIds) {
  TgarFrameClientDataset* Book = FRoot->FrameDataSet();
  FInvoiceOperation.SetOrderBook(Book);
  FInvoiceOperation.Analyze(InvoiceMode, DocumentIds, {});
  // The status is written only while the book is being edited or inserted, because a field of a
  // dataset in browse state cannot be assigned. Otherwise the stored status stays.
  if (Book->State() == dsEdit || Book->State() == dsInsert) Book->FieldByName(BookField::Status)->SetValue(Variant(CalcOrderBookStatus(*Book)));
}

// ---- access -------------------------------------------------------------------------------------

TpulCustomDataFrame* TvkoOrderBookFrameTree::GetOrderBookDataFrame() { return FRoot.get(); }
// This getter and those below search the map by a fixed name. All these names are in Tree(), so
// they return a frame from construction on, even while the book is closed; whether it has rows is
// for the caller to check with Active().
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetTouristDataFrame() { return Frame(dfnTourist); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetOrderBookHistoryDataFrame() { return Frame(dfnOrderBookHistory); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetOrderBookHistoryParamDataFrame() { return Frame(dfnOrderBookHistoryParam); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetAbodeOrderDataFrame() { return Frame(dfnAbodeOrder); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetAbodeOrderRoomDataFrame() { return Frame(dfnAbodeOrderRoom); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetAbodeOrderPlaceDataFrame() { return Frame(dfnAbodeOrderPlace); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetAbodeOrderPacketDataFrame() { return Frame(dfnAbodeOrderPacket); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetAbodeOrderTouristServiceDataFrame() { return Frame(dfnAbodeOrderTouristService); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetAbodeOrderRoomServiceDataFrame() { return Frame(dfnAbodeOrderRoomService); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetTranspOrderDataFrame() { return Frame(dfnTranspOrder); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetTranspOrderSeatDataFrame() { return Frame(dfnTranspOrderSeat); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetTranspOrderServiceDataFrame() { return Frame(dfnTranspOrderService); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetTransferOrderDataFrame() { return Frame(dfnTransferOrder); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetTransferOrderTouristDataFrame() { return Frame(dfnTransferOrderTourist); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetServiceOrderDataFrame() { return Frame(dfnServiceOrder); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetServiceOrderTouristDataFrame() { return Frame(dfnServiceOrderTourist); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetServiceOrderServiceDataFrame() { return Frame(dfnServiceOrderService); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetServiceOrderVoidedServiceDataFrame() { return Frame(dfnServiceOrderVoidedService); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetCustomOrderDataFrame() { return Frame(dfnCustomOrder); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetCustomOrderTouristDataFrame() { return Frame(dfnCustomOrderTourist); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetCustomOrderTariffDataFrame() { return Frame(dfnCustomOrderTariff); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetAllOrderDataFrame() { return Frame(dfnAllOrder); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetBaseDocumentDataFrame() { return Frame(dfnBaseDocument); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetBaseDocumentItemDataFrame() { return Frame(dfnBaseDocumentItem); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetSupplierInvoiceDataFrame() { return Frame(dfnSupplierInvoice); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetPaymentDataFrame() { return Frame(dfnPayment); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetNonstandardServiceDataFrame() { return Frame(dfnNonstandardService); }
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetPersonDataFrame() { return Frame(dfnPerson); }

// ---- common data ---------------------------------------------------------------------------------

namespace {
// Null both for an empty field and for one the book's dataset does not have, so the questions
// below need no separate check for the field.
Variant BookValue(TgarClientDataFrame& Root, const char* Name) { return FieldValueOrNull(*Root.GetDataSet(), Name); }
}  // namespace

// The customer can stand in any one of three fields (agency, corporate client, person); the book
// counts as without a customer only when all three are Null.
bool TvkoOrderBookFrameTree::IsCustomerEmpty() {
  for (const char* Name : {BookField::TouragencyId, BookField::CorporativeClientId, BookField::PersonId})
    if (!BookValue(*FRoot, Name).IsNull()) return false;
  return true;
}

bool TvkoOrderBookFrameTree::HasSubagency() { return !VarIsEmptyValue(BookValue(*FRoot, BookField::SubagencyId)); }
bool TvkoOrderBookFrameTree::HasPerson() { return !VarIsEmptyValue(BookValue(*FRoot, BookField::PersonId)); }

// The partner organisation written in the book wins. Otherwise it is derived in two steps: the
// book's organisation gives a work rule, and the rule gives the partner. With OrgId 5, whose
// PersonWorkRuleId is 12, Value becomes the OrgId of rule 12.
void TvkoOrderBookFrameTree::GetPartnerOrgId(Variant& Value) {
  Value = BookValue(*FRoot, BookField::PartnerOrgId);
  if (!VarIsEmptyValue(Value)) return;
  // Set before the early returns, so that a missing lookup or organisation leaves Null and not
  // some other kind of empty value.
  Value = Variant::Null();
  TpulCustomClientDataSet* Orgs = FindVkcLookup("cdsOrgLookup");
  TpulCustomClientDataSet* Rules = FindVkcLookup("cdsPersonWorkRuleLookup");
  const Variant OrgId = BookValue(*FRoot, BookField::OrgId);
  if (!Orgs || !Rules || VarIsEmptyValue(OrgId)) return;
  // The lookups are opened on demand and left open for the next user.
  if (!Orgs->Active()) Orgs->Open();
  if (!Rules->Active()) Rules->Open();
  Variant Rule;
  if (Orgs->LookupValues(BookField::Id, OrgId, BookField::PersonWorkRuleId, 0, Rule) && !VarIsEmptyValue(Rule))
    Rules->LookupValues(BookField::Id, Rule, BookField::OrgId, 0, Value);
}

// True only when the status differs from 1 both now and before this edit. A book changed from 1 to
// 3 answers false until the change is stored; one that was 3 and is now 4 answers true. A Null
// status is read as 1, and a closed book answers false.
bool TvkoOrderBookFrameTree::IsStatusBeyondFirst() {
  TDataSet* Book = FRoot->DataSetIfAny();
  if (!Book || !Book->Active() || !Book->FindField(BookField::Status)) return false;
  return VarToIntDef(Book->FieldByName(BookField::Status)->Value(), 1) != 1 && VarToIntDef(FieldOldValue(*Book, BookField::Status), 1) != 1;
}

// The leading :: is needed: inside the class this method hides the free function of the same name,
// which does the work.
int32_t TvkoOrderBookFrameTree::GetNextOrderNumber() { return ::GetNextOrderNumber(*FRoot->GetDataSet()); }

// Kind runs from 2 to 6 here and is not the order type 101 to 105 that GetOrderDataSetByType
// takes. Mind the order as well: transfer is 3 and transport is 4. Any other number gives nullptr.
TpulCustomDataFrame* TvkoOrderBookFrameTree::GetOrderKindDataFrame(int32_t Kind) {
  switch (Kind) {
  case 2: return GetAbodeOrderDataFrame();
  case 3: return GetTransferOrderDataFrame();
  case 4: return GetTranspOrderDataFrame();
  case 5: return GetServiceOrderDataFrame();
  case 6: return GetCustomOrderDataFrame();
  default: return nullptr;
  }
}

bool TvkoOrderBookFrameTree::HasOrderDocumentChanges(int32_t OrderNumber) {
  return FInvoiceOperation.HasOrderDocumentChanges(OrderNumber);
}
bool TvkoOrderBookFrameTree::HasOrderOperation(int32_t OrderNumber) { return FInvoiceOperation.HasOrderOperation(OrderNumber); }
bool TvkoOrderBookFrameTree::HasCustomerDocumentChanges() { return FInvoiceOperation.HasCustomerDocumentChanges(); }

// False, with DataSet untouched, when either currency is empty or no loader is installed;
// otherwise the loader's own answer.
bool TvkoOrderBookFrameTree::LoadCurrencyRates(const Variant& FirstId, const Variant& SecondId, TpulCustomClientDataSet& DataSet,
                                               TDateTime Date) {
  if (VarIsEmptyValue(FirstId) || VarIsEmptyValue(SecondId) || !CurrencyRatesLoader) return false;
  return CurrencyRatesLoader(FirstId, SecondId, DataSet, Date);
}

// Status 6 never counts as a document here, and ExcludeDrafts leaves out status 1 as well. A book
// whose documents have the statuses 6 and 1 gives true without the flag and false with it.
bool TvkoOrderBookFrameTree::HasBaseDocuments(bool ExcludeDrafts) {
  TpulCustomClientDataSet* Documents = FrameClientDataSet(GetBaseDocumentDataFrame());
  if (ExcludeDrafts) return RowExists(*Documents, "DocumentStatus<>? and DocumentStatus<>?", {Variant(6), Variant(1)});
  return RowExists(*Documents, "DocumentStatus<>?", {Variant(6)});
}

// Takes the status stored in the order summary when there is one and works it out from the order
// itself only when that is Null. An order the summary does not contain, or a closed summary, gives
// 2.
uint8_t TvkoOrderBookFrameTree::GetOrderInvoiceState(int32_t OrderNumber) {
  TpulCustomClientDataSet* Summary = FrameClientDataSet(GetAllOrderDataFrame());
  Variant Row;
  if (!Summary->Active() || !Summary->LookupValues(BookField::OrderNumber, Variant(OrderNumber), "CustomerInvoiceStatus;ServiceTypeId", 0, Row))
    return 2;
  // The elements of Row follow the field list of the lookup: 0 is CustomerInvoiceStatus, 1 is
  // ServiceTypeId. Changing the list shifts these indexes.
  if (!Row.GetElement(0).IsNull()) return uint8_t(VarToIntOrZero(Row.GetElement(0)));
  // Only receives an output of the call below; this method does not pass it on.
  bool Zero = false;
  return uint8_t(GetOrderCustomerInvoiceStatus(FRoot.get(), ServiceTypeToOrderType(VarToIntOrZero(Row.GetElement(1))),
                                               Variant(OrderNumber), Zero));
}

// Keeps the ids in the order of their first arrival and ignores repeats, so callers may add the
// same id as often as they like.
void TvkoOrderBookFrameTree::AddInvoiceLinkId(int32_t Id) {
  if (std::find(FInvoiceLinkIds.begin(), FInvoiceLinkIds.end(), Id) == FInvoiceLinkIds.end()) FInvoiceLinkIds.push_back(Id);
}
// The same for a second, separate list; an id may stand in both.
void TvkoOrderBookFrameTree::AddInvoiceLinkId2(int32_t Id) {
  if (std::find(FInvoiceLinkIds2.begin(), FInvoiceLinkIds2.end(), Id) == FInvoiceLinkIds2.end()) FInvoiceLinkIds2.push_back(Id);
}

// Returns the dataset's position in the list. Registering it again gives the same number and adds
// nothing. The list only holds the pointer and does not own the dataset.
int32_t TvkoOrderBookFrameTree::RegisterTariffDataSet(TDataSet* DataSet) {
  auto It = std::find(FTariffDataSets.begin(), FTariffDataSets.end(), DataSet);
  if (It != FTariffDataSets.end()) return int32_t(It - FTariffDataSets.begin());
  FTariffDataSets.push_back(DataSet);
  return int32_t(FTariffDataSets.size()) - 1;
}

// Removing a dataset moves those behind it up: of A, B, C with the numbers 0, 1, 2, taking out A
// leaves B at 0 and C at 1. A number is therefore good only until a dataset registered earlier
// leaves. An unknown pointer changes nothing.
void TvkoOrderBookFrameTree::UnregisterTariffDataSet(TDataSet* DataSet) { std::erase(FTariffDataSets, DataSet); }

// Every frame is logged except the two reservation ones. They are told apart by pointer, and
// this-> is needed because the parameter hides the method Frame.
bool TvkoOrderBookFrameTree::NeedHistoryLog(TpulCustomDataFrame* Frame) const {
  return Frame != this->Frame(dfnAbodeOrderReservation) && Frame != this->Frame(dfnTranspOrderReservation);
}

// A tourist can go only when no abode place, transport seat, transfer tourist or service order
// service refers to him. The search stops at the first dataset that does.
bool TvkoOrderBookFrameTree::CanDeleteTourist(int32_t TouristId) {
  const Variant Id(TouristId);
  // Despite its name, true means that a row with this tourist was found. A closed dataset, or one
  // without the field, counts as having none.
  auto AnyFree = [&](const char* Name, const char* Field) {
    TpulCustomDataFrame* F = Frame(Name);
    if (!F) return false;
    TpulCustomClientDataSet* Ds = FrameClientDataSet(F);
    if (!Ds->Active() || !Ds->FindField(Field)) return false;
    // A separate cursor, so that the search does not move the rows the user is looking at.
    std::shared_ptr<IDSCursor> Cursor;
    Ds->CreateCursor(false, Cursor);
    return Ds->FindExpressionOnCursor(Cursor.get(), std::string(Field) + " = ?", {Id});
  };
  return !AnyFree(dfnAbodeOrderPlace, "TouristId") && !AnyFree(dfnTranspOrderSeat, "TouristId") &&
         !AnyFree(dfnTransferOrderTourist, "TouristId") && !AnyFree(dfnServiceOrderService, "TouristId");
}

// Collects the list from the book at the first call and then answers from the stored copy until
// RefreshTouristProfiles clears the flag. When the book is not open the list is empty.
void TvkoOrderBookFrameTree::GetTouristProfileList(TvkcTouristProfileListArray& List) {
  if (!FTouristProfilesKnown) {
    FTouristProfiles.clear();
    TDataSet* Book = FRoot->DataSetIfAny();
    if (Book && Book->Active()) {
      CollectOrderBookTouristProfileClsids(*Book, FTouristProfiles);
    }
    FTouristProfilesKnown = true;
  }
  List = FTouristProfiles;
}

// Drops the stored list, collects it anew and tells the listener whether there are any profiles.
// The flag must be cleared first, otherwise GetTouristProfileList would return the old copy. The
// listener is called even when nothing has changed.
void TvkoOrderBookFrameTree::RefreshTouristProfiles() {
  FTouristProfilesKnown = false;
  TvkcTouristProfileListArray List;
  GetTouristProfileList(List);
  if (OnTouristProfilesChanged) OnTouristProfilesChanged(!List.empty());
}

bool TvkoOrderBookFrameTree::CanEditTourist() {
  TDataSet* Book = FRoot->DataSetIfAny();
  return Book && Book->Active();
}

bool TvkoOrderBookFrameTree::CheckTouristSeats(const Variant& TouristId, Variant& HasReservationNumber,
                                               Variant& HasTicketNumber) {
  return CheckTouristTransportSeats(FRoot.get(), TouristId, HasReservationNumber, HasTicketNumber);
}

// Both values are set to Null first, so without an environment the caller gets Null and not what
// the variables held before.
void TvkoOrderBookFrameTree::GetExchangeRuleParams(Variant& CurrencyId, Variant& ExchangeRuleId) {
  CurrencyId = Variant::Null();
  ExchangeRuleId = Variant::Null();
  std::shared_ptr<IvkoEnvironment> Environment = CustomerEnvironment ? CustomerEnvironment() : nullptr;
  if (!Environment) return;
  CurrencyId = Environment->GetCurrencyId();
  ExchangeRuleId = Environment->GetExchangeRuleId();
}

void TvkoOrderBookFrameTree::GetOrgId(Variant& OrgId) { OrgId = BookValue(*FRoot, BookField::OrgId); }

// True as soon as one abode or transport order has an agency block: such an order ties the book to
// its customer. Closed datasets and those without the block field are passed over.
bool TvkoOrderBookFrameTree::IsCustomerFixed() {
  const std::pair<const char*, const char*> Blocks[] = {{dfnAbodeOrder, "TouragencyAbodeBlockId"},
                                                        {dfnTranspOrder, "TouragencyTranspBlockId"}};
  for (const auto& [Name, Field] : Blocks) {
    TpulCustomDataFrame* F = Frame(Name);
    TpulCustomClientDataSet* Orders = F ? FrameClientDataSet(F) : nullptr;
    if (Orders && Orders->Active() && Orders->FindField(Field) &&
        RowExists(*Orders, std::string(Field) + " is not null", {}))
      return true;
  }
  return false;
}

// Turns the stored file kind into an extension that can be put into a path. ERR in any case
// becomes TXT, since such an entry holds text. Kinds that are empty, longer than 8 characters or
// contain anything but letters and digits become BIN: "pdf" stays as it is, while "tar.gz" becomes
// BIN because of the dot.
std::string SafeTicketFileExtension(const std::string& FileKind) {
  if (AnsiSameText(FileKind, "ERR")) return "TXT";
  if (FileKind.empty() || FileKind.size() > 8) return "BIN";
  // Read as unsigned char because std::isalnum is undefined for negative values, which a plain
  // char can have for bytes above 127.
  for (unsigned char C : FileKind)
    if (!std::isalnum(C)) return "BIN";
  return FileKind;
}

// Writes the ticket to a file in a private folder, remembers its name and lets OpenFile show it.
// The folder is made at the first ticket; each later call first clears out the previous files, so
// a file shown earlier does not last beyond the next ticket.
void TvkoOrderBookFrameTree::ShowTicketFile(const std::string& FileKind, TField* BlobField) {
  namespace fs = std::filesystem;
  if (FTicketFolder.empty()) {
    // The root folder is chosen in this order: the TicketRootFolder callback, the XDG_RUNTIME_DIR
    // variable, the system's temporary folder. An empty answer moves on to the next.
    std::string Root = TicketRootFolder ? TicketRootFolder() : std::string();
    if (Root.empty()) {
      const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
      Root = Runtime && *Runtime ? Runtime : fs::temp_directory_path().string();
    }
    // A new GUID gives each tree a folder of its own, so clearing it does not touch the tickets of
    // another open book.
    FTicketFolder = (fs::path(Root) / GUIDToBracedString(CreateGUIDValue())).string();
    fs::create_directories(FTicketFolder);
    // The tickets are the user's own: nobody else reads the folder.
    fs::permissions(FTicketFolder, fs::perms::owner_all, fs::perm_options::replace);
  } else {
    // Deletion errors are put here and not looked at: an old file that cannot be removed should
    // not keep the new ticket from being shown.
    std::error_code Error;
    for (const auto& Entry : fs::directory_iterator(FTicketFolder, Error)) fs::remove_all(Entry.path(), Error);
  }
  const bool ErrorText = AnsiSameText(FileKind, "ERR");
  // The file name is new each time too, so an old file still lying in the folder is not
  // overwritten.
  const std::string FileName =
      (fs::path(FTicketFolder) / (GUIDToBracedString(CreateGUIDValue()) + "." + SafeTicketFileExtension(FileKind))).string();
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  // Thrown before FLastTicketFile changes, so that name still points to the previous ticket.
  if (!Out) throw Exception("Не удалось создать файл " + FileName);
  // An ERR entry has its text in the second blob, not in the ticket data. Without a field the file
  // is simply empty.
  if (ErrorText) {
    TpulMemoryStream Text;
    if (BlobField) SaveSecondBlobTextToFile(Text, BlobField);
    Out.write(static_cast<const char*>(Text.Memory()), static_cast<std::streamsize>(Text.Size()));
  } else {
    const std::string Bytes = TicketDataBytes(BlobField);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  }
  // Closed before the file is opened for viewing; otherwise the viewer could read it while part of
  // the data is still in the stream's buffer.
  Out.close();
  FLastTicketFile = FileName;
  if (OpenFile) OpenFile(FileName);
}

// Has the server do ticket work by saving the book with Bit set in OrderBookOperation. The steps
// are: ask, note the order and the bit, set the bit, save, clear the notes. If the user declines,
// the book is not touched.
void TvkoOrderBookFrameTree::RunTicketSave(const Variant& OrderNumber, const char* Question, int32_t Bit) {
  if (!ConfirmForOrder(Question, OrderNumber)) return;
  auto SetBit = [&](bool On) { MarkOperation(Bit, On); };
  // These two members tell code that runs during the save which order and operation it is for.
  // They are cleared on both ways out, so that a later ordinary save is not taken for a ticket
  // one.
  FTicketOrderNumber = OrderNumber;
  FTicketBit = Bit;
  try {
    SetBit(true);
    // The owner's SaveBook goes first when it is installed; the plain Apply of the root frame is
    // the fallback.
    if (SaveBook) SaveBook();
    else FRoot->Apply();
  } catch (...) {
    FTicketOrderNumber = Variant::Null();
    FTicketBit = 0;
    // Takes the bit back before the error goes on, otherwise the user's next save would start the
    // ticket operation again.
    SetBit(false);
    throw;
  }
  FTicketOrderNumber = Variant::Null();
  FTicketBit = 0;
  // The bit lives only for the save it started: a save that failed (the book still in editing)
  // takes it back. A stored book is left as saved: editing it again made it look changed and
  // kept the editor from reading back what the server issued.
  UnmarkOperationOfFailedSave(Bit);
}

// Puts the formatted order number into the question's %s and asks. Without a Confirm callback the
// answer is yes, so the operation also runs where nobody can be asked.
bool TvkoOrderBookFrameTree::ConfirmForOrder(const char* Question, const Variant& OrderNumber) {
  const std::string Text = Format(Question, {Variant(FormatOrderNumber(BookValue(*FRoot, BookField::DocNumber), OrderNumber, Variant::Null()))});
  return !Confirm || Confirm(Text);
}

// Switches only the given bits and keeps the rest: with 2 in the field, switching on 8 gives 10,
// and switching off 2 then gives 8. A book without the field is left alone.
void TvkoOrderBookFrameTree::MarkOperation(int32_t Bits, bool On) {
  TDataSet* Book = FRoot->GetDataSet();
  TField* Operation = Book->FindField(BookField::OrderBookOperation);
  if (!Operation) return;
  const int32_t Value = VarToIntOrZero(Operation->Value());
  // A value can be assigned only in edit or insert state, so editing is started when needed. A
  // browsing book is in editing after this call, even if the bits were already right.
  if (Book->State() != dsEdit && Book->State() != dsInsert) FRoot->Edit();
  Operation->SetValue(Variant(On ? (Value | Bits) : (Value & ~Bits)));
}

void TvkoOrderBookFrameTree::UnmarkOperationOfFailedSave(int32_t Bits) {
  TField* Operation = FRoot->GetDataSet()->FindField(BookField::OrderBookOperation);
  // The bits are taken back only while the book is still being edited, so MarkOperation does not
  // have to start an edit here and a stored book stays unchanged.
  if (FRoot->IsEditing() && Operation && (VarToIntOrZero(Operation->Value()) & Bits)) MarkOperation(Bits, false);
}

// Checks a date only for the editor kept in FDateRangeBox and compares it with the validity of the
// book's tour. Error and ErrorText are written only when the date fails; otherwise the caller's
// values stay. Without a tour, its lookup or its row, any date is accepted.
void TvkoOrderBookFrameTree::ValidateDate(void* DateEditor, bool& Error, Variant&, std::string& ErrorText, TDateTime Date) {
  // -700000 is the no-date value.
  if (!DateEditor || DateEditor != FDateRangeBox || static_cast<double>(Date) <= -700000.0) return;
  const Variant TourId = BookValue(*FRoot, BookField::TourId);
  TpulCustomClientDataSet* Tours = FindVkcLookup("cdsTourLookup");
  if (VarIsEmptyValue(TourId) || !Tours) return;
  if (!Tours->Active()) Tours->Open();
  Variant Tour;
  if (!Tours->LookupValues(BookField::Id, TourId, "BeginDate;EndDate;EventId;SeasonId", 0, Tour)) return;
  // The elements come in the order of the field list in the lookup above: begin, end, event,
  // season.
  if (IsDateInValidityPeriod(Tour.GetElement(0), Tour.GetElement(1), Tour.GetElement(2), Tour.GetElement(3), Date, nullptr))
    return;
  Error = true;
  ErrorText = "Введенная дата не соответствует периоду действия тура";
}

// Issuing uses bit 2 and LoadTickets bit 8. They are separate bits, so setting or clearing one
// leaves the other as it is.
void TvkoOrderBookFrameTree::IssueTickets(const Variant& OrderNumber) {
  RunTicketSave(OrderNumber, "Перед выпиской билетов по заказу %s заявка будет сохранена", 2);
}

void TvkoOrderBookFrameTree::LoadTickets(const Variant& OrderNumber) {
  RunTicketSave(OrderNumber, "Перед закачкой билетов по заказу %s заявка будет сохранена", 8);
}

// Renews the order summary that GetOrderInvoiceState reads. Open does this once; a later change of
// the orders that the summary must show needs another call.
void TvkoOrderBookFrameTree::RefreshAllOrders() {
  RebuildOrderBookAllOrders(FRoot.get(), FindVkcLookup("cdsOnceOnlySupplierCardLookup"), false);
}

// Only keeps the date as text; it is read when the book is applied, so it has to be set before
// that.
void TvkoOrderBookFrameTree::SetInvoiceRateDate(const Variant& Date) { RateDateText = FormatServerDateText(Date, true); }

// Returns a reference, so the factory is installed by assigning to the result. It is empty until
// then. Being a static inside the function, it exists at first use, even when another module
// installs its factory during program start.
std::function<std::unique_ptr<IvkcHotelSetLoad>(TvkoOrderBookFrameTree&)>& HotelSetLoadFactory() {
  static std::function<std::unique_ptr<IvkcHotelSetLoad>(TvkoOrderBookFrameTree&)> Factory;
  return Factory;
}

// Gives DataSet the connection of Source, taking just the first one found: broker, then child
// connection, then server. When Source has none, DataSet keeps what it had.
void ConnectLike(TgarCustomClientDataSet& DataSet, TgarCustomClientDataSet& Source) {
  if (Source.ConnectionBroker())
    DataSet.SetConnectionBroker(Source.ConnectionBroker());
  else if (Source.ChildConnection())
    DataSet.SetChildConnection(Source.ChildConnection());
  else if (Source.AppServer())
    DataSet.SetAppServer(Source.AppServer());
}

// The returned function looks up the book's connection at each call, so it also follows a
// connection set later. It keeps a plain pointer and must not be called after the book frame is
// gone; with a null Book it does nothing.
std::function<void(TgarClientDataSet&)> ConnectLikeBook(TgarClientDataFrame* Book) {
  return [Book](TgarClientDataSet& DataSet) {
    if (TgarFrameClientDataset* BookData = Book ? Book->FrameDataSet() : nullptr) ConnectLike(DataSet, *BookData);
  };
}

std::function<std::unique_ptr<IvkoTourServicesLoad>(TvkoOrderBookFrameTree&)>& TourServicesLoadFactory() {
  static std::function<std::unique_ptr<IvkoTourServicesLoad>(TvkoOrderBookFrameTree&)> Factory;
  return Factory;
}

// Makes the loader at first use and keeps it. FOwnedTourServicesLoad holds the object, while
// FTourServicesLoad is the pointer handed out; if that is already set, the factory is not asked.
// Without a factory the result is nullptr, and the next call tries again, so a factory may be
// installed later.
IvkoTourServicesLoad* TvkoOrderBookFrameTree::GetTourServicesLoad() {
  if (!FTourServicesLoad && TourServicesLoadFactory()) {
    FOwnedTourServicesLoad = TourServicesLoadFactory()(*this);
    FTourServicesLoad = FOwnedTourServicesLoad.get();
  }
  return FTourServicesLoad;
}

// Works like GetTourServicesLoad, with its own factory and its own pair of pointers. The returned
// object belongs to this tree, so callers must not free it.
IvkcHotelSetLoad* TvkoOrderBookFrameTree::GetHotelSetLoad() {
  if (!FHotelSetLoad && HotelSetLoadFactory()) {
    FOwnedHotelSetLoad = HotelSetLoadFactory()(*this);
    FHotelSetLoad = FOwnedHotelSetLoad.get();
  }
  return FHotelSetLoad;
}
