/*
 * Annuls single details of an order: seats, places, services, rooms, packets or prepared lists of
 * lines. Each public routine chooses a parameter type and its gather, calculation, confirmation
 * and posting steps, and hands them to RunDetail, which fills the parameter from the book and
 * order rows. AvoidOrderDetail then runs the steps and turns their result code into True, or into
 * False with a message where the code has one. The confirmation step is chosen from the
 * IsConfirmed flags before the run starts, or fixed by the routine. Messages and the penalty
 * dialog go through two process-wide hooks, which have to be set before the first annulment if the
 * user is to see them.
 */
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/verify/vkoOrderBookAvoidanceDm.h"

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoOrderBookModuleCall.h"
#include "orders/model/vkoOrderDetailTexts.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protOrderBook.h"
#include "framework/garLanguageManager.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcMoneyValues.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::F;
using vko_fields::Empty;

// Without a hook the text is dropped; the callers still fail by returning False or throwing, so
// the result does not depend on the hook.
void ShowAvoidError(const std::string& Text) {
  if (AvoidErrorHook()) AvoidErrorHook()(Text);
}

// The rows the routines need: the order book row (the root frame's), the order row (the master
// frame at the order's depth: the first with "SentToSupplier").
TpulCustomDataFrame* OrderFrameOf(TpulCustomDataFrame* Frame) {
  // The search starts at the frame itself, so an order frame is its own answer. It stops before
  // the root, so the order book row can never be taken for an order; a null frame gives null.
  for (TpulCustomDataFrame* M = Frame; M && !M->IsRootFrame(); M = M->GetMasterFrame())
    if (M->GetDataSet() && M->GetDataSet()->FindField(BookField::SentToSupplier)) return M;
  return nullptr;
}

// Common run of the detail routines. TParam is the parameter type the chosen steps expect; the
// object lives on this stack frame, so it is gone when the call returns. Setup may be empty.
// ZeroUnpriced selects what happens to lines without a cost: a moment stamp alone, or a stamp and
// a zero value.
template <class TParam>
bool RunDetail(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup, const std::string& Caption,
               const std::function<void(TParam&, TDataSet& Order)>& Setup, const TvkoAvoidGatherStep& Gather,
               const TvkoAvoidCalcStep& Calc, const TvkoAvoidConfirmStep& Confirm, const TvkoAvoidPostStep& Post,
               bool ZeroUnpriced = false) {
  TpulCustomDataFrame* OrderFrame = OrderFrameOf(Frame);
  // A frame with no order row above it ends the run quietly: no step runs and no message is shown.
  if (!Frame || !OrderFrame) return false;
  TDataSet& Book = *Frame->GetRootFrame()->GetDataSet();
  TDataSet& Order = *OrderFrame->GetDataSet();
  TParam P;
  P.Lookup = Lookup;
  P.Caption = Caption;
  P.SupplierRuleAllows = SupplierRuleAllows;
  // One moment is taken for the parameter before any step runs, so the steps that read it share
  // the same value.
  P.AvoidMoment = OrderBookNowUTC();
  P.Init(Book, Order);
  // Setup comes after Init so that its values win over those read from the book and order rows;
  // AvoidNecessaryServicePlaces relies on this when it clears OrderNumber.
  if (Setup) Setup(P, Order);
  // Built last, since it needs the numbers Init and Setup have left in the parameter. Only a
  // routine that passes an empty caption, as AvoidServiceOrder does, gets here with nothing set.
  if (P.Caption.empty()) P.Caption = Format("Аннуляция заказа №%s", {Variant(FormatOrderNumber(P.DocNumber, P.OrderNumber, Variant("")))});
  P.OnCheckCostValue = ZeroUnpriced ? TvkoAvoidCheckCostValue(&ZeroUnpricedCustomerLine) : TvkoAvoidCheckCostValue(&StampUnpricedCustomerLine);
  P.OnCheckNominalCostValue = ZeroUnpriced ? TvkoAvoidCheckCostValue(&ZeroUnpricedSupplierLine) : TvkoAvoidCheckCostValue(&StampUnpricedSupplierLine);
  P.OnDescribeLine = &DescribeAvoidLine;
  P.OnRequestCalc = &RequestAvoidPenaltyCalc;
  return AvoidOrderDetail(Frame, &PrepareAvoidLines, &CheckAvoidAllowed, Gather, Calc, Confirm, Post, P);
}

// Marks a line that has no cost as annulled at the present moment, and with Zero also writes a
// zero amount to ValueField. A line qualifies when its CostField is empty and IsConfirmed is empty
// or true; with IsConfirmed false, or with a cost present, it is left untouched.
void StampLine(TDataSet& Lines, const char* CostField, bool Zero, const char* ValueField) {
  const Variant Confirmed = F(Lines, BookField::IsConfirmed);
  if (!(Empty(Confirmed) || VarToBoolOrFalse(Confirmed)) || !Empty(F(Lines, CostField))) return;
  // The state on entry is remembered so that a row the caller is already editing is neither
  // reopened nor posted here; the Post at the end closes only an edit begun here.
  const bool Editing = Lines.State() == dsEdit || Lines.State() == dsInsert;
  if (!Editing) Lines.Edit();
  if (Zero) {
    // A money packet needs a currency: with the line's CurrencyId empty or 0 the value becomes
    // Null, otherwise a zero amount in that currency.
    const Variant Currency = F(Lines, BookField::CurrencyId);
    Lines.FieldByName(ValueField)
        ->SetValue(Empty(Currency) || VarToIntOrZero(Currency) == 0 ? Variant::Null()
                                                                    : BuildAbsoluteMoneyValuePacket(Variant(::Currency()), Currency));
  }
  if (TField* At = Lines.FindField(BookField::AvoidanceDateTime)) At->SetValue(Variant(OrderBookNowUTC()));
  if (!Editing) Lines.Post();
}

}  // namespace

// The reference is to a static inside the function, so callers install a dialog by assigning to
// the result, and the hook exists from the first call, whatever the order in which other globals
// are built. AvoidErrorHook works the same way.
TvkoAvoidConfirmDialog& AvoidConfirmDialogHook() {
  static TvkoAvoidConfirmDialog Hook;
  return Hook;
}

std::function<void(const std::string& Text)>& AvoidErrorHook() {
  static std::function<void(const std::string& Text)> Hook;
  return Hook;
}

// Runs the given steps and reduces the outcome to a bool: True for arcDone alone. Only the
// exception for an unavailable penalty sum is caught; any other that leaves RunAvoidSteps goes on
// to the caller, who has to be ready for it.
bool AvoidOrderDetail(TpulCustomDataFrame* Frame, const TvkoAvoidPrepareStep& Prepare, const TvkoAvoidCheckStep& Check,
                      const TvkoAvoidGatherStep& Gather, const TvkoAvoidCalcStep& Calc, const TvkoAvoidConfirmStep& Confirm,
                      const TvkoAvoidPostStep& Post, TvkoOrderAvoidParam& Param) {
  uint8_t Code = arcNotMade;
  try {
    Code = RunAvoidSteps(Frame, Param, Prepare, Check, Gather, Calc, Confirm, Post);
  } catch (const EvkoCalcAvoidSumNoAvailException&) {
    // Already shown where it was found.
    return false;
  }
  // Three outcomes have a text, and the two operator-only codes share one. The rest, arcNotMade
  // among them, fall to the default and answer False without a message.
  switch (Code) {
  case arcDone: return true;
  case arcNoRight: ShowAvoidError(SvkoAvoidNoRight); break;
  case arcOperatorOnly3:
  case arcOperatorOnly: ShowAvoidError(SvkoAvoidOperatorOnly); break;
  case arcPastDates: ShowAvoidError(SvkoAvoidPastDates); break;
  default: break;
  }
  return false;
}

// With no dialog installed the penalties count as accepted and the annulment goes on. Otherwise
// the dialog's answer is passed back unchanged.
bool ConfirmAvoidPenalties(TpulClientDataSet& Lines, TvkoOrderAvoidParam& Param, TDateTime Moment,
                           TpulCustomClientDataSet* SourceLines) {
  if (!AvoidConfirmDialogHook()) return true;
  return AvoidConfirmDialogHook()(Lines, Param.Caption, Param.CurrencyId, Param.ExchangeRuleId, Moment, SourceLines);
}

// Chooses whether annulling a room asks for confirmation. A confirmed room does at once; otherwise
// one live line is enough, looked for first among the room's services, then in the packets and
// tourist services of each place. With none the result is an empty step.
TvkoAvoidConfirmStep GetRoomConfirmStep(TDataSet& Room) {
  if (VarToBoolOrFalse(F(Room, BookField::IsConfirmed))) return &ConfirmAvoidPenalties;
  // Live means confirmed and not yet annulled. A missing nested data set has no live lines, so
  // callers can pass the lookup result without a test. The walk steps through a clone, not through
  // D itself.
  auto AnyLive = [](TpulCustomClientDataSet* D) {
    if (!D) return false;
    TvkoClone C(*D);
    for (C->First(); !C->Eof(); C->Next())
      if (!VarToBoolOrFalse(F(*C, BookField::IsAvoided)) && VarToBoolOrFalse(F(*C, BookField::IsConfirmed))) return true;
    return false;
  };
  if (AnyLive(GetNestedDataSet(Room, dfnAbodeOrderRoomService))) return &ConfirmAvoidPenalties;
  if (TpulCustomClientDataSet* Places = GetNestedDataSet(Room, dfnAbodeOrderPlace)) {
    TvkoClone P(*Places);
    // The nested sets are taken from the clone's current place, so each turn of the loop looks at
    // another place's packets and services.
    for (P->First(); !P->Eof(); P->Next())
      if (AnyLive(GetNestedDataSet(*P, dfnAbodeOrderPacket)) || AnyLive(GetNestedDataSet(*P, dfnAbodeOrderTouristService)))
        return &ConfirmAvoidPenalties;
  }
  return {};
}

// Chooses the confirmation for one detail row. Here an empty IsConfirmed counts like true, unlike
// in GetRoomConfirmStep; only an explicit false gives the empty step.
TvkoAvoidConfirmStep GetDetailConfirmStep(TDataSet& Detail, TDataSet& Master) {
  // When the row has the field, it decides alone and the master is not looked at.
  if (TField* C = Detail.FindField(BookField::IsConfirmed))
    return C->IsNull() || C->AsBoolean() ? TvkoAvoidConfirmStep(&ConfirmAvoidPenalties) : TvkoAvoidConfirmStep();
  // A detail without the field falls back on the tourists, but only under a master named
  // dfnServiceOrder. One tourist with an explicit false drops the confirmation: empty and true
  // together still confirm, true and false do not. Any other master confirms.
  if (auto* M = dynamic_cast<TpulCustomClientDataSet*>(&Master); M && AnsiSameText(M->Name(), dfnServiceOrder))
    if (TpulCustomClientDataSet* Tourists = GetNestedDataSet(Master, dfnServiceOrderTourist)) {
      TvkoClone T(*Tourists);
      for (T->First(); !T->Eof(); T->Next())
        if (!Empty(F(*T, BookField::IsConfirmed)) && !VarToBoolOrFalse(F(*T, BookField::IsConfirmed))) return {};
    }
  return &ConfirmAvoidPenalties;
}

// A seat is confirmed with the dialog unless an explicit false turns up on the seat, on one of its
// services, on the same tourist's seat in the back order or on that seat's services. Empty flags
// do not count as false. The first false found ends the search with an empty step.
TvkoAvoidConfirmStep GetSeatConfirmStep(TDataSet& Seat, TDataSet& Order) {
  const Variant Confirmed = F(Seat, BookField::IsConfirmed);
  if (!Empty(Confirmed) && !VarToBoolOrFalse(Confirmed)) return {};
  if (TpulCustomClientDataSet* Services = GetNestedDataSet(Seat, dfnTranspOrderService)) {
    TvkoClone S(*Services);
    for (S->First(); !S->Eof(); S->Next())
      if (!Empty(F(*S, BookField::IsConfirmed)) && !VarToBoolOrFalse(F(*S, BookField::IsConfirmed))) return {};
  }
  const Variant Back = F(Order, BookField::BackTranspOrderId);
  const Variant Tourist = F(Seat, BookField::TouristId);
  // The back seat is matched by tourist, so a seat with an empty or zero TouristId has nothing to
  // look for and the back order is not searched.
  if (!Empty(Back) && VarToIntOrZero(Tourist) != 0)
    if (auto* Orders = dynamic_cast<TpulCustomClientDataSet*>(&Order)) {
      // The back order is a row of the same data set as the order, so it is located in a clone;
      // Order itself is not asked to move to it.
      TvkoClone O(*Orders);
      if (O->Locate(BookField::Id, Back, 0))
        if (TpulCustomClientDataSet* BackSeats = GetNestedDataSet(*O, dfnTranspOrderSeat)) {
          for (BackSeats->First(); !BackSeats->Eof(); BackSeats->Next()) {
            if (!VarSameValues(F(*BackSeats, BookField::TouristId), Tourist)) continue;
            if (!Empty(F(*BackSeats, BookField::IsConfirmed)) && !VarToBoolOrFalse(F(*BackSeats, BookField::IsConfirmed))) return {};
            if (TpulCustomClientDataSet* S = GetNestedDataSet(*BackSeats, dfnTranspOrderService))
              for (S->First(); !S->Eof(); S->Next())
                if (!Empty(F(*S, BookField::IsConfirmed)) && !VarToBoolOrFalse(F(*S, BookField::IsConfirmed))) return {};
            // Only the first back seat of this tourist is examined; later rows with the same
            // TouristId have no say.
            break;
          }
        }
    }
  return &ConfirmAvoidPenalties;
}

// Works the other way round from GetDetailConfirmStep: one line with a true IsConfirmed is needed
// to ask. Lines with false and empty give the empty step, false and true give the dialog. An empty
// list, or a data set that is not a client data set, also gives the empty step.
TvkoAvoidConfirmStep GetLinesConfirmStep(TDataSet& Lines) {
  auto* C = dynamic_cast<TpulCustomClientDataSet*>(&Lines);
  if (!C) return {};
  TvkoClone L(*C);
  for (L->First(); !L->Eof(); L->Next())
    if (VarToBoolOrFalse(F(*L, BookField::IsConfirmed))) return &ConfirmAvoidPenalties;
  return {};
}

// Sends the price requests to the server and loads the answer into Results, replacing what was
// there. Returning normally means that no row carries a no-price mark; every refusal of a price is
// shown first and then thrown as EvkoCalcAvoidSumNoAvailException, which AvoidOrderDetail
// swallows, so the user sees one message.
void RequestAvoidPenaltyCalc(const Variant& Requests, TpulClientDataSet& Results) {
  std::vector<Variant> Args = {Variant(), Requests, Variant(0), Variant()};
  try {
    CallOrderBookModule(protOrderBook::CalculatePrices, Args);
    const Variant Answer = Args[3];
    // The rows are the second element, so at least two are needed: bounds 0 to 0 differ by 0 and
    // are refused, bounds 0 to 1 pass and element 1 is loaded. Counting from the low bound keeps
    // this right for arrays that do not start at 0.
    if (!VarIsArray(Answer) || VarArrayHighBound(Answer, 1) - VarArrayLowBound(Answer, 1) < 1)
      throw Exception("Неверный ответ сервера на запрос расчета стоимости");
    Results.Close();
    Results.SetData(VarArrayGet(Answer, {VarArrayLowBound(Answer, 1) + 1}));
    Results.Open();
  } catch (const EAbort&) {
    // An abort passes on as it is and without a message; this handler has to stand before the
    // general one, which would show it as an error.
    throw;
  } catch (const std::exception& E) {
    // Without the server's penalties the annulment stops: nothing is written with a wrong one.
    ShowAvoidError(E.what());
    throw EvkoCalcAvoidSumNoAvailException(E.what());
  }
  // A mark counts by being non-null, whatever value it holds. One mark in any row is enough and
  // ends the walk; a result without rows has no mark and passes.
  bool NoPrice = false;
  for (Results.First(); !Results.Eof() && !NoPrice; Results.Next())
    for (const char* N : {"IsInitialNoPrice", "IsNominalNoPrice", "IsSaleNoPrice", "IsSupplierNoPrice", "IsCustomerNoPrice"})
      NoPrice = NoPrice || !F(Results, N).IsNull();
  if (!NoPrice) return;
  std::string Text = SvkoAvoidCannotCalc;
  // The advice to ask the operator is added for environment kind 1 only; the exception carries the
  // same full text that was shown.
  if (GetApplicationEnvironmentKind() == 1) Text += std::string(" ") + SvkoAvoidAskOperator;
  ShowAvoidError(Text);
  throw EvkoCalcAvoidSumNoAvailException(Text);
}

// Builds the text of one line. Kind 0 asks for a single line; any other kind asks for full names
// without truncation. Frame may be null: then the nonstandard services and the tourist's name are
// simply not supplied.
std::string DescribeAvoidLine(TpulCustomDataFrame* Frame, TDataSet& Lines, int32_t Kind) {
  TvkoOrderDetailDescriptionParams P;
  P.Language = GetCurrentLanguage();
  P.SingleLine = Kind == 0;
  P.FullNames = Kind != 0;
  P.NoTruncation = Kind != 0;
  P.RoomPlacingName = F(Lines, BookField::RoomPlacingName_multilanguage);
  P.RoomName = F(Lines, "RoomName");
  P.ReturnTripId = F(Lines, BookField::BackTripId);
  P.DeparturePortId = F(Lines, BookField::DeparturePortId);
  P.ArrivalPortId = F(Lines, BookField::ArrivalPortId);
  P.DepartureHotelId = F(Lines, BookField::DepartureHotelId);
  P.ArrivalHotelId = F(Lines, BookField::ArrivalHotelId);
  P.DepartureHotelName = F(Lines, BookField::DepartHotelName_multilanguage);
  P.ArrivalHotelName = F(Lines, BookField::ArrivalHotelName_multilanguage);
  if (Frame) {
    TpulCustomDataFrame* Root = Frame->GetRootFrame();
    P.NonstandardServices = GetNonstandardServiceDataSetOfFrame(Root);
    // The tourist's name is looked up by id in the book's own tourist list; without that list, or
    // when the id is empty or not found, TouristName keeps its default.
    if (TpulCustomClientDataSet* Tourists = GetTouristDataSetOfFrame(Root); Tourists && !Empty(F(Lines, BookField::TouristId))) {
      Variant Name;
      if (Tourists->LookupValues(BookField::Id, F(Lines, BookField::TouristId), BookField::FullName_multilanguage, 0, Name)) P.TouristName = Name;
    }
  }
  // A description that fails or comes out empty must not stop the annulment, so both cases fall
  // through to the line's stored OrderDescription.
  try {
    std::string Text = GetOrderDetailDescription(Lines, P);
    if (!Text.empty()) return Text;
  } catch (const std::exception&) {
  }
  return VarToStr(F(Lines, "OrderDescription"));
}

// These four fit StampLine to the signature RunDetail needs for its cost checks, customer and
// supplier side each with its own cost field. The first two pass Zero as false, so their value
// field is named but not written.
void StampUnpricedCustomerLine(TpulCustomDataFrame*, TDataSet& Lines) { StampLine(Lines, "CostValue", false, "CustomerValue"); }
void StampUnpricedSupplierLine(TpulCustomDataFrame*, TDataSet& Lines) { StampLine(Lines, "NominalCostValue", false, "SupplierValue"); }
void ZeroUnpricedCustomerLine(TpulCustomDataFrame*, TDataSet& Lines) { StampLine(Lines, "CostValue", true, "CustomerValue"); }
void ZeroUnpricedSupplierLine(TpulCustomDataFrame*, TDataSet& Lines) { StampLine(Lines, "NominalCostValue", true, "SupplierValue"); }

// Annuls one seat. The frame's master has to be the order, since the confirmation step is worked
// out from both rows before RunDetail starts. BackOrderFrame may be null.
bool AvoidTripOrderSeat(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup,
                        TpulCustomDataFrame* BackOrderFrame) {
  TDataSet& Seat = *Frame->GetDataSet();
  TDataSet& Order = *Frame->GetMasterFrame()->GetDataSet();
  return RunDetail<TvkoTripOrderSeatAvoidParam>(
      Frame, SupplierRuleAllows, Lookup, "Аннуляция места",
      [BackOrderFrame](TvkoTripOrderSeatAvoidParam& P, TDataSet&) {
        // Without an open way to the back order the parameter keeps its defaults and the seat is
        // annulled on its own. Otherwise the back order and its seats are set together, so that
        // they belong to the same row.
        if (!BackOrderFrame || !BackOrderFrame->GetDataSet()) return;
        P.SetBackOrderDataSet(BackOrderFrame->GetDataSet());
        P.BackSeatDataSet = GetNestedDataSet(*BackOrderFrame->GetDataSet(), dfnTranspOrderSeat);
      },
      &GatherSeatLines, &CalcAvoidPenalties, GetSeatConfirmStep(Seat, Order), &PostSeatAvoidance);
}

// Here the frame stands on a service, one level below the seat. The parameter reads its detail
// from the seat row, while the confirmation looks at the service row, with the order two levels up
// as its master.
bool AvoidTripOrderSeatService(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup) {
  TpulCustomDataFrame* SeatFrame = Frame->GetMasterFrame();
  return RunDetail<TvkoTripOrderSeatServiceAvoidParam>(
      Frame, SupplierRuleAllows, Lookup, "Аннуляция места",
      [SeatFrame](TvkoTripOrderSeatServiceAvoidParam& P, TDataSet&) { P.ReadDetail(*SeatFrame->GetDataSet()); },
      &GatherSeatServiceLine, &CalcAvoidPenalties,
      GetDetailConfirmStep(*Frame->GetDataSet(), *SeatFrame->GetMasterFrame()->GetDataSet()), &PostSeatServiceAvoidance);
}

bool AvoidTransferOrderPlaces(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup) {
  return RunDetail<TvkoTransferOrderAvoidParam>(Frame, SupplierRuleAllows, Lookup, "Аннуляция места", nullptr,
                                                &GatherTransferTouristLine, &CalcAvoidPenalties,
                                                GetDetailConfirmStep(*Frame->GetDataSet(), *Frame->GetMasterFrame()->GetDataSet()),
                                                &PostTransferTouristAvoidance);
}

// The empty caption makes RunDetail build one from the document and order numbers. The
// confirmation step is fixed, so the IsConfirmed flags do not matter here.
bool AvoidServiceOrder(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup) {
  return RunDetail<TvkoServiceOrderAvoidParam>(Frame, SupplierRuleAllows, Lookup, "", nullptr, &GatherServiceOrderLines,
                                               &CalcAvoidPenalties, &ConfirmAvoidPenalties, &PostServiceOrderAvoidance);
}

// The lines come ready from the caller in Lines, but whether to confirm is judged by the frame's
// current row and its master, not by those lines.
bool AvoidServiceOrderPlaces(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup,
                             TpulCustomClientDataSet* Lines) {
  return RunDetail<TvkoServiceOrderAvoidParam>(
      Frame, SupplierRuleAllows, Lookup, "Аннуляция места",
      [Lines](TvkoServiceOrderAvoidParam& P, TDataSet&) {
        P.IsAvoidTourists = false;
        P.LinesDataSet = Lines;
      },
      &GatherLinesFromList, &CalcAvoidPenalties,
      GetDetailConfirmStep(*Frame->GetDataSet(), *Frame->GetMasterFrame()->GetDataSet()), &PostServiceOrderTouristAvoidance);
}

// The variant for places of obligatory services: the caller's lines are used with
// UseLineOrderNumber set, and the confirmation step is passed whatever the flags say. It is the
// one routine here that asks for unpriced lines to be zeroed.
bool AvoidNecessaryServicePlaces(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup,
                                 TpulCustomClientDataSet* Lines) {
  return RunDetail<TvkoServiceOrderAvoidParam>(
      Frame, SupplierRuleAllows, Lookup, "Аннуляция мест обязательных ОДУ",
      [Lines](TvkoServiceOrderAvoidParam& P, TDataSet&) {
        P.IsAvoidTourists = true;
        // Clearing the number after Init keeps the current order's number out of the parameter.
        // The fixed caption is not affected, as it is not built from the numbers.
        P.OrderNumber = Variant::Null();
        P.LinesDataSet = Lines;
        P.UseLineOrderNumber = true;
      },
      &GatherLinesFromList, &CalcAvoidPenalties, &ConfirmAvoidPenalties, &PostNecessaryServicePlacesAvoidance, true);
}

// Lines may be null. It then changes the gather step only: the confirmation depends on the frame's
// current service in both cases.
bool AvoidServiceOrderService(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup,
                              TpulCustomClientDataSet* Lines) {
  return RunDetail<TvkoServiceOrderAvoidParam>(
      Frame, SupplierRuleAllows, Lookup, "Аннуляция услуги",
      // Lines an annulment object prepared are taken as they are; without them the current service's.
      [Lines](TvkoServiceOrderAvoidParam& P, TDataSet&) { P.LinesDataSet = Lines; },
      Lines ? TvkoAvoidGatherStep(&GatherLinesFromList) : TvkoAvoidGatherStep(&GatherServiceOrderServiceLine),
      &CalcAvoidPenalties, GetDetailConfirmStep(*Frame->GetDataSet(), *Frame->GetMasterFrame()->GetDataSet()),
      &PostServiceOrderServiceAvoidance);
}

// Unlike AvoidServiceOrderService, this one needs Lines, as its gather step is always the list
// one, and it passes the confirmation step without looking at flags. UseLineOrderNumber is the
// caller's choice.
bool AvoidServiceOrderLines(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup,
                            TpulCustomClientDataSet* Lines, bool UseLineOrderNumber) {
  return RunDetail<TvkoServiceOrderAvoidParam>(
      Frame, SupplierRuleAllows, Lookup, "Аннуляция услуги",
      [Lines, UseLineOrderNumber](TvkoServiceOrderAvoidParam& P, TDataSet&) {
        P.LinesDataSet = Lines;
        P.UseLineOrderNumber = UseLineOrderNumber;
      },
      &GatherLinesFromList, &CalcAvoidPenalties, &ConfirmAvoidPenalties, &PostServiceOrderLinesAvoidance);
}

namespace {

// The room row above a detail frame (the frame itself for a room).
TpulCustomDataFrame* RoomFrameOf(TpulCustomDataFrame* Frame) {
  // The row is recognised by its PricePerRoom field, searching upwards as OrderFrameOf does; null
  // when no row below the root has it.
  for (TpulCustomDataFrame* M = Frame; M && !M->IsRootFrame(); M = M->GetMasterFrame())
    if (M->GetDataSet() && M->GetDataSet()->FindField(BookField::PricePerRoom)) return M;
  return nullptr;
}
TpulCustomDataFrame* PlaceFrameOf(TpulCustomDataFrame* Frame) {
  // Both fields are required together: a row with AbodeOrderRoomId but no IsAdditional is passed
  // over and the search goes on upwards.
  for (TpulCustomDataFrame* M = Frame; M && !M->IsRootFrame(); M = M->GetMasterFrame())
    if (M->GetDataSet() && M->GetDataSet()->FindField(BookField::AbodeOrderRoomId) && M->GetDataSet()->FindField(BookField::IsAdditional))
      return M;
  return nullptr;
}
// A place service parameter: the room, the place and the room's price mode.
void ReadRoomAndPlace(TvkoOrderAvoidParam& P, TpulCustomDataFrame* Frame) {
  // Each half is skipped when its row is not found, so a frame without a place row still gets its
  // room data. The routines call this from Setup, after Init, so these values are the later ones.
  if (TpulCustomDataFrame* Room = RoomFrameOf(Frame)) {
    P.ReadRoom(*Room->GetDataSet());
    P.PricePerRoom = F(*Room->GetDataSet(), BookField::PricePerRoom);
  }
  if (TpulCustomDataFrame* Place = PlaceFrameOf(Frame)) P.ReadDetail(*Place->GetDataSet());
}

}  // namespace

// The frame has to stand on the room itself, since its row goes straight to GetRoomConfirmStep.
// This and the following room routines calculate with CalcAbodeAvoidPenalties, not with the
// CalcAvoidPenalties of the routines above.
bool AvoidAbodeOrderRoom(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup) {
  return RunDetail<TvkoAbodeOrderRoomAvoidParam>(Frame, SupplierRuleAllows, Lookup, "Аннуляция номера", nullptr, &GatherRoomLines,
                                                 &CalcAbodeAvoidPenalties, GetRoomConfirmStep(*Frame->GetDataSet()),
                                                 &PostRoomAvoidance);
}

// The room row is optional, but the frame must lie under an order row: that row is needed for the
// confirmation step before RunDetail makes its own check.
bool AvoidAbodeOrderRoomService(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup) {
  TpulCustomDataFrame* Room = RoomFrameOf(Frame);
  return RunDetail<TvkoAbodeOrderRoomServiceAvoidParam>(
      Frame, SupplierRuleAllows, Lookup, "Аннуляция услуги на номер",
      [Room](TvkoAbodeOrderRoomServiceAvoidParam& P, TDataSet&) {
        if (Room) P.ReadRoom(*Room->GetDataSet());
      },
      &GatherRoomServiceLine, &CalcAbodeAvoidPenalties,
      GetDetailConfirmStep(*Frame->GetDataSet(), *OrderFrameOf(Frame)->GetDataSet()), &PostServiceAvoidance);
}

// The room and the place are read from the rows above the packet, while the confirmation follows
// the packet's own IsConfirmed, if it has one.
bool AvoidAbodeOrderPacket(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup) {
  return RunDetail<TvkoAbodeOrderPlaceServiceAvoidParam>(
      Frame, SupplierRuleAllows, Lookup, "Аннуляция пакета",
      [Frame](TvkoAbodeOrderPlaceServiceAvoidParam& P, TDataSet&) { ReadRoomAndPlace(P, Frame); }, &GatherPacketLine,
      &CalcAbodeAvoidPenalties, GetDetailConfirmStep(*Frame->GetDataSet(), *OrderFrameOf(Frame)->GetDataSet()),
      &PostPacketAvoidance);
}

// Differs from the packet routine in its gather and posting steps and in handing PacketDataSet on
// to them through the parameter.
bool AvoidAbodeOrderTouristService(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup,
                                   TpulCustomClientDataSet* PacketDataSet) {
  return RunDetail<TvkoAbodeOrderPlaceServiceAvoidParam>(
      Frame, SupplierRuleAllows, Lookup, "Аннуляция услуги туриста",
      [Frame, PacketDataSet](TvkoAbodeOrderPlaceServiceAvoidParam& P, TDataSet&) {
        ReadRoomAndPlace(P, Frame);
        P.PacketDataSet = PacketDataSet;
      },
      &GatherTouristServiceLine, &CalcAbodeAvoidPenalties,
      GetDetailConfirmStep(*Frame->GetDataSet(), *OrderFrameOf(Frame)->GetDataSet()), &PostServiceAvoidance);
}

// Takes prepared lines, so the confirmation is judged by them: one confirmed line brings the
// dialog. A null Lines gives an empty confirmation step. The posting step is PostNothing, not the
// PostRoomAvoidance that AvoidAbodeOrderRoom uses.
bool AvoidAbodeOrderRoomLines(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup,
                              TpulCustomClientDataSet* Lines) {
  return RunDetail<TvkoAbodeOrderPlaceServiceAvoidParam>(
      Frame, SupplierRuleAllows, Lookup, "Аннуляция номера",
      [Frame, Lines](TvkoAbodeOrderPlaceServiceAvoidParam& P, TDataSet&) {
        ReadRoomAndPlace(P, Frame);
        P.LinesDataSet = Lines;
      },
      &GatherLinesFromList, &CalcAbodeAvoidPenalties, Lines ? GetLinesConfirmStep(*Lines) : TvkoAvoidConfirmStep(), &PostNothing);
}

// Same course as AvoidAbodeOrderRoomLines, PostNothing included, with the packet rows also placed
// in the parameter. Both data sets remain the caller's; the parameter holds just their pointers.
bool AvoidAbodeOrderService(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup,
                            TpulCustomClientDataSet* Lines, TpulCustomClientDataSet* PacketDataSet) {
  return RunDetail<TvkoAbodeOrderPlaceServiceAvoidParam>(
      Frame, SupplierRuleAllows, Lookup, "Аннуляция услуги",
      [Frame, Lines, PacketDataSet](TvkoAbodeOrderPlaceServiceAvoidParam& P, TDataSet&) {
        ReadRoomAndPlace(P, Frame);
        P.PacketDataSet = PacketDataSet;
        P.LinesDataSet = Lines;
      },
      &GatherLinesFromList, &CalcAbodeAvoidPenalties, Lines ? GetLinesConfirmStep(*Lines) : TvkoAvoidConfirmStep(), &PostNothing);
}
