/*
 * Decides, from plain values alone, what an order box may offer or must refuse: a hotel and
 * transport pair to link by a transfer, tourists to add, delete or annul, and the annulment or
 * deletion of orders and their lines. The functions keep no state and touch no data set or widget;
 * whatever needs the book, such as a tourist's type or the right to delete a row, comes in as a
 * callback. Most yes/no fields are variants that may be empty, and the small helpers at the top
 * fix how an empty one counts.
 */
#include "orders/boxes/vkoOrderBoxRules.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/pulVariants.h"

namespace {

bool IsTrue(const Variant& V) { return !VarIsEmptyValue(V) && VarToBoolOrFalse(V); }
// A transfer counts as serving an order only while it is not annulled (IsAvoided = False).
bool IsLiveTransfer(const TvkoLinkTransferOrder& T) { return !VarIsEmptyValue(T.IsAvoided) && !VarToBoolOrFalse(T.IsAvoided); }
// Two empty ids do not match, so a transfer with an empty link field does not count as serving an
// order without an id.
bool SameId(const Variant& A, const Variant& B) { return !VarIsEmptyValue(A) && !VarIsEmptyValue(B) && VarSameValues(A, B); }

bool InList(const std::vector<std::string>& List, const Variant& Id) {
  const std::string Text = VarToStr(Id);
  return std::find(List.begin(), List.end(), Text) != List.end();
}

}  // namespace

TvkoLinkPair FindUnlinkedOrderPair(const std::vector<TvkoLinkAbodeOrder>& Abode,
                                   const std::vector<TvkoLinkTranspOrder>& Transp,
                                   const std::vector<TvkoLinkTransferOrder>& Transfers) {
  auto AbodeServed = [&](const Variant& Id) {
    return std::any_of(Transfers.begin(), Transfers.end(), [&](const TvkoLinkTransferOrder& T) {
      return IsLiveTransfer(T) && (SameId(T.LinkedDepartureAbodeOrderId, Id) || SameId(T.LinkedArrivalAbodeOrderId, Id));
    });
  };
  auto TranspServed = [&](const Variant& Id) {
    return std::any_of(Transfers.begin(), Transfers.end(), [&](const TvkoLinkTransferOrder& T) {
      return IsLiveTransfer(T) && (SameId(T.LinkedDepartureTranspOrderId, Id) || SameId(T.LinkedArrivalTranspOrderId, Id));
    });
  };
  // An order is a return leg when some row holds its id in BackTranspOrderId. With the rows {Id 5,
  // Back 6} and {Id 6}, order 6 is skipped and only order 5 can be paired.
  auto IsReturnLegOfSome = [&](const Variant& Id) {
    return std::any_of(Transp.begin(), Transp.end(),
                       [&](const TvkoLinkTranspOrder& O) { return SameId(O.BackTranspOrderId, Id); });
  };
  for (size_t A = 0; A < Abode.size(); ++A) {
    if (IsTrue(Abode[A].IsAvoided) || AbodeServed(Abode[A].Id)) continue;
    for (size_t T = 0; T < Transp.size(); ++T) {
      if (IsTrue(Transp[T].IsAvoided) || IsReturnLegOfSome(Transp[T].Id) || TranspServed(Transp[T].Id)) continue;
      return {int(A), int(T)};
    }
  }
  return {};
}

std::vector<TvkoLinkedTouristAction> CollectLinkedTourists(
    const std::vector<TvkoOrderTouristRow>& Rows, const std::vector<std::string>& LinkedTouristIds,
    const std::function<bool(const Variant& RowId)>& CanDeleteTourist,
    const std::function<Variant(const Variant& TouristId)>& TouristTypeOf) {
  std::vector<TvkoLinkedTouristAction> Result;
  for (const TvkoOrderTouristRow& R : Rows) {
    if (!VarIsEmptyValue(R.TouristTypeId) && VarToIntOrZero(R.TouristTypeId) == 2) continue;
    if (InList(LinkedTouristIds, R.TouristId) || IsTrue(R.IsAvoided)) continue;
    TvkoLinkedTouristAction A;
    A.TouristId = R.TouristId;
    // Deletion needs a callback that says yes; without a callback the milder action, annulment, is
    // proposed.
    A.Action = CanDeleteTourist && CanDeleteTourist(R.Id) ? ltaDeleteTourist : ltaAvoidTourist;
    A.TouristTypeId = TouristTypeOf ? TouristTypeOf(R.TouristId) : Variant::Null();
    Result.push_back(A);
  }
  return Result;
}

std::vector<TvkoLinkedTouristAction> FillLinkedTouristRequests(
    const std::vector<TvkoOrderTouristRow>& Rows, const std::vector<std::string>& LinkedTouristIds,
    const std::function<Variant(const Variant& TouristId)>& TouristTypeOf,
    const std::function<bool(const Variant& TouristId)>& CheckTouristAge) {
  std::vector<TvkoLinkedTouristAction> Result;
  for (const std::string& Text : LinkedTouristIds) {
    const Variant TouristId(int32_t(std::strtol(Text.c_str(), nullptr, 10)));
    // Only a row whose IsAvoided is set and false makes the tourist present. A row with an empty
    // IsAvoided does not, although CollectLinkedTourists treats such a row as a live one. The ids
    // are compared as text, so the list must hold them as VarToStr writes them.
    const bool Present = std::any_of(Rows.begin(), Rows.end(), [&](const TvkoOrderTouristRow& R) {
      return VarToStr(R.TouristId) == Text && !VarIsEmptyValue(R.IsAvoided) && !VarToBoolOrFalse(R.IsAvoided);
    });
    if (Present) continue;
    const Variant Type = TouristTypeOf ? TouristTypeOf(TouristId) : Variant::Null();
    if (VarIsEmptyValue(Type)) continue;
    // A missing age check counts as a failed one: without the callback nobody is proposed for
    // adding.
    if (!CheckTouristAge || !CheckTouristAge(TouristId)) continue;
    Result.push_back({TouristId, ltaAddTourist, Type});
  }
  return Result;
}

bool IsAgencyOwnSupplier(const TvkoAvoidPermission& P) {
  if (!P.AgencyEdition || VarIsEmptyValue(P.SupplierId)) return false;
  // A subagency's own supplier is the subagency, never the agency above it.
  if (!VarIsEmptyValue(P.SubagencyId)) return VarSameValues(P.SubagencyId, P.SupplierId);
  return !VarIsEmptyValue(P.TouragencyId) && VarSameValues(P.TouragencyId, P.SupplierId);
}

bool IsOrderAvoidPermitted(const TvkoAvoidPermission& P) {
  if (P.AgencyEdition) return true;
  return IsAgencyOwnSupplier(P) || P.HasAvoidRight;
}

std::string LinkedOrderAvoidRefusal(bool Permitted, bool SentToSupplier) {
  // An order already sent is refused for that reason first, whether or not the user has the right.
  if (SentToSupplier) return "Связанный заказ отправлен поставщику и не может быть аннулирован";
  if (!Permitted) return "Недостаточно привилегий для выполнения требуемой операции";
  return {};
}

bool CanAvoidOrderDetailRow(const TvkoDetailLineState& L, int32_t InvoiceState) {
  if (!VarIsEmptyValue(L.ClasterState) && VarToIntOrZero(L.ClasterState) == 1) return false;
  if (L.DataSetEmpty || L.Inserted || IsTrue(L.IsAvoided) || IsTrue(L.IsNecessary)) return false;
  // Invoice states 3 to 8 admit the line whatever its answer. Otherwise it must have no answer yet
  // or have been confirmed when last saved: with IsConfirmed and SavedIsConfirmed both false it is
  // refused in state 2 and admitted in state 5.
  return (InvoiceState >= 3 && InvoiceState <= 8) || VarIsEmptyValue(L.IsConfirmed) || IsTrue(L.SavedIsConfirmed);
}

bool CanDeleteOrderDetailRow(const TvkoDetailLineState& L, int32_t InvoiceState, bool MayDeleteNecessary, bool Force) {
  if (L.DataSetEmpty || L.Inserted || IsTrue(L.IsAvoided)) return false;
  // A necessary line is settled here; its confirmation and the invoice state are not consulted.
  if (IsTrue(L.IsNecessary)) return Force || MayDeleteNecessary;
  // Force stands in for the invoice state of a line without an answer. A line that has one depends
  // on the stored confirmation alone, even with Force.
  if (VarIsEmptyValue(L.IsConfirmed)) return Force || (InvoiceState >= 3 && InvoiceState <= 8);
  return IsTrue(L.SavedIsConfirmed);
}

std::string InvoicedOrderAvoidRefusal(bool AgencyEdition, int32_t InvoiceState, bool AgencyOwnSupplier) {
  if (AgencyEdition && (InvoiceState == 7 || InvoiceState == 8) && !AgencyOwnSupplier)
    return "После выписки счета аннуляция невозможна. Обратитесь к туроператору";
  return {};
}

namespace {

// The shown text "12/345" gives 345 and the raw number 345 gives the same, so both forms sort
// alike. An empty value or a text without a slash gives 0 and comes before the positive numbers.
int64_t OrderNumberOf(const Variant& V) {
  if (VarIsEmptyValue(V)) return 0;
  if (!VarIsStr(V)) return VarToInt64Def(V, 0);
  const std::string Text = VarToStr(V);
  const size_t Slash = Text.find('/');
  if (Slash == std::string::npos) return 0;
  return std::strtoll(Text.c_str() + Slash + 1, nullptr, 10);
}

}  // namespace

int32_t CompareOrderNumbers(const Variant& A, const Variant& B) {
  const int64_t X = OrderNumberOf(A), Y = OrderNumberOf(B);
  return X < Y ? -1 : X > Y ? 1 : 0;
}

TvkoSentToSupplierStep SentToSupplierStep(bool Modified, bool Touched, bool NewOrder, bool Marking, bool StoredMark) {
  if (!Modified || !Touched) return TvkoSentToSupplierStep::Nothing;
  // Tested before the stored mark, so unmarking a new order does not ask for a save, while marking
  // one goes on to the checks below.
  if (NewOrder && !Marking) return TvkoSentToSupplierStep::Keep;
  // The mark was cleared since the last save and is set again: the supplier has the order as it
  // was, so the changes have to be saved before it is sent anew.
  if (Marking && StoredMark) return TvkoSentToSupplierStep::RefuseReset;
  return TvkoSentToSupplierStep::AskAndSave;
}

Variant ConfirmedOrderState(const Variant& IsNeedConfirm, const Variant& IsConfirmed) {
  if (VarIsEmptyValue(IsNeedConfirm) || !VarToBoolOrFalse(IsNeedConfirm)) return Variant::Null();
  if (VarIsEmptyValue(IsConfirmed)) return Variant(int32_t(2));
  return Variant(int32_t(VarToBoolOrFalse(IsConfirmed) ? 1 : 0));
}
