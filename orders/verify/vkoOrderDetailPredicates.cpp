/*
 * Decides, from the current row of a frame's dataset, whether an order item is deleted, annulled
 * or left alone. The checks share one shape: inactive or empty data and rows already annulled are
 * answered first, then the necessary flag, invoice state and confirmation are weighed. Necessary
 * services also depend on a user right, looked up through a replaceable hook. The seat check
 * builds on the general row check, while the copy routine is the one that writes, posting an
 * annulled service row to another dataset.
 */
#include "orders/verify/vkoOrderDetailPredicates.h"

#include <cmath>

#include "clientdata/pulDBClient.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderCostFields.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcMoneyValues.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

// Returns a reference to one process-wide function, so assigning to the result replaces the right
// check for every later caller. It starts empty, which leaves the session's privileges in force.
std::function<bool(const std::string& Name)>& OrderBookRightHook() {
  static std::function<bool(const std::string&)> Hook;
  return Hook;
}

bool HasOrderBookRight(const std::string& Name) {
  if (OrderBookRightHook()) return OrderBookRightHook()(Name);
  return HasVkoReferenceBookPrivilege(Name, 1);
}

namespace {
// Dereferences without a check, so the frame must already have a client dataset.
TpulCustomClientDataSet& Rows(TpulCustomDataFrame* Frame) { return *FrameClientDataSet(Frame); }
bool Has(TDataSet& D, const char* Name) { return D.FindField(Name) != nullptr; }
bool Flag(TDataSet& D, const char* Name) { return VarToBoolOrFalse(FieldValueOrNull(D, Name)); }
// Both ends count: 3 and 8 are invoiced, 2 and 9 are not.
bool Invoiced(uint8_t State) { return State >= 3 && State <= 8; }
bool IsNew(TpulCustomClientDataSet& D) { return IsRecordInserted(D); }
// Reads the value from before the pending edit, so unticking the confirmation on screen doesn't
// change the answer until it is saved.
bool OldConfirmed(TDataSet& D) { return VarToBoolOrFalse(FieldOldValue(D, BookField::IsConfirmed)); }
}  // namespace

bool CanAvoidOrderDetailRow(TpulCustomDataFrame* DetailFrame, uint8_t InvoiceState) {
  TpulCustomClientDataSet& D = Rows(DetailFrame);
  if (Has(D, "ClasterState") && VarToIntOrZero(D.FieldByName("ClasterState")->Value()) == 1) return false;
  if (!D.Active() || D.IsEmpty()) return false;
  if (IsNew(D)) return false;
  if (Has(D, BookField::IsAvoided) && Flag(D, BookField::IsAvoided)) return false;
  if (Has(D, BookField::IsNecessary) && Flag(D, BookField::IsNecessary)) return false;
  // Once invoiced, confirmation no longer matters: state 5 gives true even for an unconfirmed row,
  // while in state 2 a stored False gives false.
  if (Invoiced(InvoiceState)) return true;
  if (VarIsEmptyValue(D.FieldByName(BookField::IsConfirmed)->Value())) return true;
  return OldConfirmed(D);
}

bool MustAvoidOrderDetailRow(TpulCustomDataFrame*, TpulCustomDataFrame* DetailFrame, uint8_t InvoiceState, bool Force) {
  TpulCustomClientDataSet& D = Rows(DetailFrame);
  if (!D.Active() || D.IsEmpty()) return false;
  if (IsNew(D)) return false;
  if (Has(D, BookField::IsAvoided) && Flag(D, BookField::IsAvoided)) return false;
  // Without Force the right alone settles a necessary row; invoice state and confirmation are not
  // consulted. Force skips this branch.
  if (Has(D, BookField::IsNecessary) && !Force && Flag(D, BookField::IsNecessary)) return HasOrderBookRight("asoOrderBookDeleteNecessaryService");
  // Invoice state counts here just for an undecided (Null) confirmation. A stored False in state 5
  // therefore gives false, although CanAvoidOrderDetailRow allows the annulment.
  if (D.FieldByName(BookField::IsConfirmed)->Value().IsNull()) return Force || Invoiced(InvoiceState);
  return OldConfirmed(D);
}

uint8_t GetOrderDetailDeleteState(TpulCustomDataFrame* DetailFrame, bool AgencyEdition) {
  TpulCustomClientDataSet& D = Rows(DetailFrame);
  if (!D.Active() || D.IsEmpty()) return 2;
  // Tested before the necessary flag, so a row with both flags reports 3, not 4.
  if (Flag(D, BookField::IsAvoided)) return 3;
  if (Flag(D, BookField::IsNecessary)) {
    if (AgencyEdition) return 4;
    return HasOrderBookRight("asoOrderBookDeleteNecessaryService") ? 0 : 4;
  }
  return 0;
}

bool CanChangeAvoidedDetail(TpulCustomDataFrame* DetailFrame) {
  TpulCustomClientDataSet& D = Rows(DetailFrame);
  if (!D.Active() || D.IsEmpty()) return false;
  if (!Flag(D, BookField::IsAvoided)) return true;
  if (GetApplicationEnvironmentKind() == 1) return false;
  // A supplier penalty with an amount blocks the change at once; a missing column, Null or a
  // packet without an amount passes on to the customer penalty.
  if (TField* S = D.FindField("SupplierPenaltyValue"); S && !S->IsNull() && HasMoneyValueBlobAmount(S)) return false;
  if (TField* C = D.FindField("CustomerPenaltyValue")) return C->IsNull() || !HasMoneyValueBlobAmount(C);
  return true;
}

void CopyAvoidedServiceRow(TDataSet& Source, TpulCustomClientDataSet& Target) {
  static const char* const From[] = {BookField::ServiceId, BookField::BeginDate, BookField::EndDate, BookField::OrderAmount, BookField::IncludeToVoucher, BookField::IsNecessary,
                                     "IsConfirmed", "AvoidanceDateTime", "RealCustomerValue", "NonstandardServiceId",
                                     "NominalCostValue", "CostValue", "CommissionValue"};
  // Pairs with From by index, so both lists must keep the same length and order. The names differ
  // in one place: RealCustomerValue lands in CustomerPenaltyValue.
  static const char* const To[] = {BookField::ServiceId, BookField::BeginDate, BookField::EndDate, BookField::OrderAmount, BookField::IncludeToVoucher, BookField::IsNecessary,
                                   "IsConfirmed", "AvoidanceDateTime", "CustomerPenaltyValue", "NonstandardServiceId",
                                   "NominalCostValue", "CostValue", "CommissionValue"};
  Target.Insert();
  for (size_t I = 0; I < std::size(From); ++I) Target.FieldByName(To[I])->SetValue(Source.FieldByName(From[I])->Value());
  // Must follow the loop, which has just copied the source's own IsNecessary.
  Target.FieldByName(BookField::IsNecessary)->SetValue(Variant(false));
  Target.FieldByName(BookField::IsAvoided)->SetValue(Variant(true));
  auto Money = [&](const char* Name, Variant& Amount, Variant& Add, Variant& CurrencyId, Variant& Percent) {
    const Variant Packet = Source.FieldByName(Name)->Value();
    if (VarIsEmptyValue(Packet)) return false;
    ParseMoneyValuePacket(Packet, Amount, Add, CurrencyId, Percent);
    // Drops the sign, so -120.5 is stored as 120.5; a Null amount stays Null.
    if (!Amount.IsNull()) Amount = Variant(std::fabs(VarToFloatDef(Amount, 0)));
    return true;
  };
  // Reused by all three calls. An empty packet leaves the previous values in place, hence each
  // write sits under its call's result.
  Variant Amount, Add, CurrencyId, Percent;
  if (Money("CostValue", Amount, Add, CurrencyId, Percent)) {
    Target.FieldByName(BookField::Cost)->SetValue(Amount);
    Target.FieldByName(BookField::CostCurrencyId)->SetValue(CurrencyId);
  }
  if (Money("NominalCostValue", Amount, Add, CurrencyId, Percent)) {
    Target.FieldByName(BookField::NominalCost)->SetValue(Amount);
    Target.FieldByName(BookField::NominalCurrencyId)->SetValue(CurrencyId);
  }
  if (Money("CommissionValue", Amount, Add, CurrencyId, Percent)) {
    Target.FieldByName(BookField::CommissionSum)->SetValue(Amount);
    Target.FieldByName(BookField::CommissionPercent)->SetValue(Percent);
    Target.FieldByName(BookField::CommissionCurrencyId)->SetValue(CurrencyId);
  }
  UnpackCostValueFields(Target);
  Target.Post();
}

bool CanAvoidTripSeat(TpulCustomDataFrame* SeatFrame, uint8_t InvoiceState) {
  TpulCustomClientDataSet& D = Rows(SeatFrame);
  // A missing or Null type reads as 0 and so qualifies. Type 2 qualifies only through a service
  // not yet annulled that is necessary, confirmed or undecided.
  bool Candidate = VarToIntOrZero(FieldValueOrNull(D, BookField::TouristTypeId)) != 2;
  if (!Candidate) {
    TpulCustomClientDataSet* Services = GetNestedDataSet(D, BookField::vko_TranspOrderService);
    Candidate = Services && Services->Active() && !Services->IsEmpty() &&
                Services->ExpressionExists(
                    "IsAvoided=False and (IsNecessary=True or (IsNecessary=False and (IsConfirmed=True or IsConfirmed is null)))",
                    {}, 0);
  }
  if (Candidate && CanAvoidOrderDetailRow(SeatFrame, InvoiceState)) return true;
  // Second chance for a seat refused above: being reserved and not annulled is enough, whatever
  // its confirmation.
  return Flag(D, BookField::IsReserved) && !Flag(D, BookField::IsAvoided);
}
