/*
 * Answers whether an annulment, deletion or change of the book or of one of its sub-documents may
 * go ahead. CheckAction passes the question to a shared manager, which walks its rules in the
 * order the constructor added them, filters them by action bit and item name, and stops at the
 * first refusal, leaving that rule's text in Message. The rules read the editor's frames through
 * the helpers at the end: the supplier test is shared by three rules, the invoice state serves the
 * deletion. After Finalize a new question builds a new manager.
 */
#include "orders/verify/vkoOrderBookRules.h"

#include "clientdata/pulDBClient.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/vkoOrderDetailPredicates.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {
// Three rules share these names: the document annulment, the detail annulment and the detail
// change. A name added here widens all three; the deletion rule keeps its own shorter list.
const std::vector<std::string>& SubDocuments() {
  static const std::vector<std::string> Items = {
      "asdAbodeNonstandardService", "asdAbodeOrder",      "asdAbodeOrderRoom",      "asdAbodeOrderPlace",
      "asdAbodeOrderPacket",        "asdAbodeOrderTouristService", "asdAbodeOrderRoomService", "asdTranspOrder",
      "asdTranspOrderSeat",         "asdTranspOrderService", "asdTransferOrder",    "asdTransferOrderSeat",
      "asdServiceOrder",            "asdServiceOrderService", "asdServiceOrderTourists"};
  return Items;
}
// The pointer stays null until CheckAction fills it, so the rules are not built during static
// initialisation.
std::unique_ptr<TvkoOrderBookRulesManager>& Manager() {
  static std::unique_ptr<TvkoOrderBookRulesManager> M;
  return M;
}
}  // namespace

bool TvkoOrderBookCustomRule::Check(const std::shared_ptr<IInterface>&, std::string&) { return false; }

std::vector<std::string> TvkoCustomDocumentAvoidRule::GetApplicationItems() {
  std::vector<std::string> Items = {"adOrderBook"};
  Items.insert(Items.end(), SubDocuments().begin(), SubDocuments().end());
  return Items;
}
bool TvkoCustomDocumentAvoidRule::Check(const std::shared_ptr<IInterface>& Editor, std::string& Message) {
  auto Access = GetOrderBookDataFrameAccess(Editor);
  TDataSet* Book = Access->GetOrderBookDataFrame()->GetDataSet();
  // Status 2 and above passes without a right. At status 1 or with an empty status, which reads as
  // 0, the user needs asoOrderBookAvoidance.
  if (VarToIntOrZero(FieldValueOrNull(*Book, BookField::Status)) >= 2 || HasOrderBookRight("asoOrderBookAvoidance")) return true;
  Message = SvkoNoAvoidanceRight;
  return false;
}

std::vector<std::string> TvkoCustomOrderDeleteRule::GetApplicationItems() {
  return {"asdTransferOrder", "asdAbodeOrder", "asdTranspOrder", "asdServiceOrder"};
}
bool TvkoCustomOrderDeleteRule::Check(const std::shared_ptr<IInterface>& Editor, std::string& Message) {
  // The invoice state is asked first, so an order that is both invoiced and sent to its supplier
  // is refused with the status text, not the supplier text.
  if (CheckOrderStatusForDelete(Editor) != 0) {
    Message = SvkoDeleteOnlyBooked;
    return false;
  }
  return CheckSentToSupplierRule(Editor, Message);
}

std::vector<std::string> TvkoOrderDetailAvoidRule::GetApplicationItems() { return SubDocuments(); }
bool TvkoOrderDetailAvoidRule::Check(const std::shared_ptr<IInterface>& Editor, std::string& Message) {
  return CheckSentToSupplierRule(Editor, Message);
}
std::vector<std::string> TvkoOrderDetailChangeRule::GetApplicationItems() { return SubDocuments(); }
bool TvkoOrderDetailChangeRule::Check(const std::shared_ptr<IInterface>& Editor, std::string& Message) {
  return CheckSentToSupplierRule(Editor, Message);
}

// The order decides which text the user sees. Annulling an asdAbodeOrder is judged by the first
// and the third rule, so a missing right is reported before the supplier refusal.
TvkoOrderBookRulesManager::TvkoOrderBookRulesManager() {
  Add(std::make_unique<TvkoCustomDocumentAvoidRule>());
  Add(std::make_unique<TvkoCustomOrderDeleteRule>());
  Add(std::make_unique<TvkoOrderDetailAvoidRule>());
  Add(std::make_unique<TvkoOrderDetailChangeRule>());
}

bool TvkoOrderBookRulesManager::Check(const std::shared_ptr<IInterface>& Editor, uint8_t Action,
                                      const TgarApplicationItem* Item, std::string& Message) {
  // Starting from True means that an action or item which no rule claims is allowed. The cast
  // below is unchecked: an entry in this list that is not a TvkoOrderBookCustomRule would be
  // undefined behaviour.
  bool Result = true;
  for (int32_t I = 0; I < GetCount() && Result; ++I) {
    auto* Rule = static_cast<TvkoOrderBookCustomRule*>(GetItem(I));
    if (HandlesAction(*Rule, Action) && HandlesApplicationItem(*Rule, Item)) Result = Rule->Check(Editor, Message);
  }
  return Result;
}

bool TvkoOrderBookRulesManager::CheckAction(const std::shared_ptr<IInterface>& Editor, uint8_t Action,
                                            const TgarApplicationItem* Item, std::string& Message) {
  if (!Manager()) Manager() = std::make_unique<TvkoOrderBookRulesManager>();
  return Manager()->Check(Editor, Action, Item, Message);
}

void TvkoOrderBookRulesManager::Finalize() { Manager().reset(); }

// Action 3 gives the mask 8, the bit a change rule returns. Actions above 7 have no bit in the
// eight-bit set and match no rule.
bool HandlesAction(TvkoOrderBookCustomRule& Rule, uint8_t Action) { return Action <= 7 && (Rule.GetActions() & (1u << Action)); }

bool HandlesApplicationItem(TvkoOrderBookCustomRule& Rule, const TgarApplicationItem* Item) {
  // Without an item no rule applies, so the manager answers True.
  if (!Item) return false;
  for (const std::string& Name : Rule.GetApplicationItems())
    if (IsVkoReferenceBookItem(Item, Name)) return true;
  return false;
}

bool CheckSentToSupplierRule(const std::shared_ptr<IInterface>& Editor, std::string& Message) {
  // A Null, which GetCurrentOrderValue returns when there is no current order, reads as False here
  // and allows the action.
  if (!VarToBoolOrFalse(GetCurrentOrderValue(Editor, "SentToSupplier"))) return true;
  Message = SvkoSentToSupplierChange;
  if (GetApplicationEnvironmentKind() == 1) {
    Message += ' ';
    Message += SvkoAskTourOperator;
  }
  return false;
}

// Two cases answer 0 before the invoice helper is asked: no focused order, and an order still
// marked IsNewOrder. The flag is looked up in a clone, so the summary's cursor stays where the
// user left it.
uint8_t CheckOrderStatusForDelete(const std::shared_ptr<IInterface>& Editor) {
  auto Interchange = GetOrderBookInterchange(Editor);
  Variant OrderNumber;
  Interchange->GetFocusedOrderNumber(OrderNumber);
  if (VarIsEmptyValue(OrderNumber)) return 0;
  auto Access = GetOrderBookDataFrameAccess(Editor);
  if (TpulCustomDataFrame* All = Access->GetAllOrderDataFrame(); All && All->GetDataSet() && All->GetDataSet()->Active()) {
    TvkoClone C(*FrameClientDataSet(All));
    if (C->Locate(BookField::OrderNumber, OrderNumber, 0) && VarToBoolOrFalse(FieldValueOrNull(*C, BookField::IsNewOrder))) return 0;
  }
  return AsMakeInvoiceHelper(Editor)->GetOrderInvoiceState(VarToIntOrZero(OrderNumber));
}

Variant GetCurrentOrderValue(const std::shared_ptr<IInterface>& Editor, const std::string& FieldName) {
  auto Interchange = GetOrderBookInterchange(Editor);
  auto Access = GetOrderBookDataFrameAccess(Editor);
  TpulCustomDataFrame* Frame = nullptr;
  switch (Interchange->GetCurrentOrderKind()) {
    case 101: Frame = Access->GetAbodeOrderDataFrame(); break;
    case 102: Frame = Access->GetTranspOrderDataFrame(); break;
    case 103: Frame = Access->GetTransferOrderDataFrame(); break;
    case 104: Frame = Access->GetServiceOrderDataFrame(); break;
    case 105: Frame = Access->GetCustomOrderDataFrame(); break;
    default: break;
  }
  if (!Frame || !Frame->GetDataSet() || !Frame->GetDataSet()->Active()) return Variant::Null();
  Variant OrderId;
  if (TpulCustomDataFrame* All = Access->GetAllOrderDataFrame(); All && All->GetDataSet() && All->GetDataSet()->Active())
    OrderId = FieldValueOrNull(*All->GetDataSet(), BookField::OrderId);
  TDataSet& Orders = *Frame->GetDataSet();
  // When the kind's frame already stands on the summary's order, its own row answers. Otherwise
  // the order is located in a clone, so that asking for a value does not move the editor's row.
  if (!Orders.IsEmpty() && FieldValueOrNull(Orders, BookField::Id) == OrderId) return FieldValueOrNull(Orders, FieldName);
  if (VarIsEmptyValue(OrderId)) return Variant::Null();
  TvkoClone C(*FrameClientDataSet(Frame));
  if (!C->Locate(BookField::Id, OrderId, 0)) return Variant::Null();
  return FieldValueOrNull(*C, FieldName);
}
