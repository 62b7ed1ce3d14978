/*
 * Answers a hotel order box's questions about what is sold, using a reservation board of its own.
 * AbodeOrderBoardLoadParams gathers the load parameters from the book, the order and the box, and
 * the board gets them through GetLoadBoxParams when Reload runs. The room category, stay and quota
 * checks answer false until the board is loaded, so Reload has to succeed first. The box owns the
 * host, and the host keeps a reference back to the box.
 */
#include "availability/ui/vkoAbodeOrderBoardHost.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

#include "clientdata/DB.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderKinds.h"
#include "protocol/protAvailability.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkoEnvironment.h"

namespace AvailField = protAvailability::Field;

using vko_fields::ValueOf;

std::unique_ptr<TvkoAbodeReservationLoadBoxParams> AbodeOrderBoardLoadParams(TvkoOrderBookAbodeOrderEditBox& Box) {
  // Two records are involved: the order's own and that of the book around it. Each link on the way
  // is checked, so either dataset may end up null, for example when the box has no book editor.
  TpulCustomDataFrame* OrderFrame = Box.GetDataFrame();
  TDataSet* Order = OrderFrame ? OrderFrame->GetDataSet() : nullptr;
  TvkoOrderBookEditFrame* Editor = OrderBookEditorOf(&Box);
  TpulCustomDataFrame* BookFrame = Editor ? Editor->GetDataFrame() : nullptr;
  TDataSet* Book = BookFrame ? BookFrame->GetDataSet() : nullptr;
  auto Of = [Book](const char* Name) { return ValueOf(Book, Name); };
  // The hotel is taken from the box's editor, not from a field of the order's record; without that
  // editor it is Null.
  auto P = std::make_unique<TvkoAbodeReservationLoadBoxParams>(Of(AvailField::BeginDate), Of(AvailField::TourId),
                                                               Box.eHotelId ? Box.eHotelId->EditValue() : Variant::Null(), 3,
                                                               Of(AvailField::EndDate));
  // The tour point comes from the order's record, whereas Of reads the book's.
  P->TourPointId = ValueOf(Order, AvailField::TourPointId);
  P->TouragencyId = Of(AvailField::TouragencyId);
  P->PriceListId = Of(AvailField::PriceListId), P->CurrencyId = Of(AvailField::CurrencyId);
  P->ExchangeRuleId = Of(AvailField::ExchangeRuleId), P->CustomerOrgId = Of("PartnerOrgId");
  P->PersonId = Of(AvailField::PersonId), P->PersonalCardId = Of(AvailField::PersonalCardId);
  P->CorporativeClientId = Of(AvailField::CorporativeClientId);
  if (auto Interchange = Editor ? GetOrderBookInterchange(Editor->BookInterface()) : nullptr)
    P->CustomerKind = CustomerKindToCustomerType(static_cast<uint8_t>(Interchange->GetCustomerKind()));
  // The customer's rights to blocks come with the book, copied from the customer's environment as
  // the customer is chosen; a book saved before it carried them asks the customer's environment.
  std::shared_ptr<IvkoEnvironment> Customer;
  bool Asked = false;
  // A value kept in the book wins, and only an empty field leads to the customer's environment.
  // Asked is set before the attempt, so the environment is fetched at most once for both rights,
  // even if the first try throws. Without an environment the answer is false.
  auto CustomerRight = [&](const char* Field, Variant (IvkoEnvironment::*Get)()) {
    const Variant Kept = Of(Field);
    if (!VarIsEmptyValue(Kept)) return VarToBoolOrFalse(Kept);
    if (!Asked) {
      Asked = true;
      try {
        if (Editor && Editor->vkoOrderBookCustomerBox) Customer = Editor->vkoOrderBookCustomerBox->GetEnvironment();
      } catch (const std::exception&) {
        // No environment of the customer: the right is not known to be given.
      }
    }
    return Customer && VarToBoolOrFalse(((*Customer).*Get)());
  };
  P->WithNetworkBlocks = CustomerRight("CanAccessNetworkBlocks", &IvkoEnvironment::GetCanAccessNetworkBlocks);
  // A subagency's book: the board sells its touragency's own blocks only where the subagency may
  // book in them (and then none of the network's); otherwise the touragency is not the board's.
  if (!VarIsEmptyValue(Of("SubagencyId"))) {
    // When the right is given, this overrides the network setting made above, even if that was
    // true. When it isn't, that setting stays and only the touragency is blanked.
    if (CustomerRight("saAllowReserveInOwnerBlocks", &IvkoEnvironment::GetSubagencyAllowReserveInOwnerBlocks))
      P->WithNetworkBlocks = false;
    else
      P->TouragencyId = Variant::Null();
  }
  return P;
}

TvkoAbodeOrderBoardHost::TvkoAbodeOrderBoardHost(TvkoOrderBookAbodeOrderEditBox& Box) : FBox(Box) {
  // The lookup is searched for on each call and not stored, so common data that appears after this
  // constructor is still found.
  Board.CalendarLookup = []() -> TDataSet* {
    TvkcCommonData* Data = vkcCommonData();
    return Data ? Data->FindLookup("cdsCalendarLookup") : nullptr;
  };
  // The hook may be unset, so it is tested before it is called; in that case no broker is set
  // here.
  if (DesktopConnectionBrokerHook()) Board.SetBroker(DesktopConnectionBrokerHook()());
  // The board now points back to this host, so a copied or moved host would leave its board asking
  // the old object.
  Board.ParamsProvider = this;
}

std::unique_ptr<TvkcResourceLoadBoxParams> TvkoAbodeOrderBoardHost::GetLoadBoxParams() { return AbodeOrderBoardLoadParams(FBox); }

bool TvkoAbodeOrderBoardHost::Reload() {
  try {
    // The board comes back to GetLoadBoxParams from here, so the parameters are those of the order
    // at this moment.
    Board.LoadFromParamsProvider();
  } catch (const std::exception&) {
    return false;
  }
  return Board.Loaded;
}

void TvkoAbodeOrderBoardHost::Clear() {
  // A board that isn't loaded is left as it is, its Params included.
  if (!Board.Loaded) return;
  Board.ClearResources();
  if (Board.Params) Board.Params->Clear();
}

bool TvkoAbodeOrderBoardHost::IsRoomCategoryAllowed(const Variant& RoomCategoryId) {
  return Board.Loaded && Board.IsRoomCategoryLoaded(RoomCategoryId);
}

bool TvkoAbodeOrderBoardHost::IsStayAllowed(const Variant& RoomCategoryId, const Variant& BeginDate, bool CheckEnd,
                                            const Variant& EndDate) {
  return Board.Loaded && Board.IsStayAllowed(RoomCategoryId, BeginDate, CheckEnd, EndDate);
}

bool TvkoAbodeOrderBoardHost::IsQuotaAllowed(const Variant& RoomCategoryId, const Variant& BeginDate,
                                             const Variant& HotelQuotaId, const Variant& EndDate) {
  // Both dates are required. The floor below drops the time of day, since a date-time counts days
  // with the time as the fraction: 45000.58 becomes 45000.
  if (!Board.Loaded || VarIsEmptyValue(BeginDate) || VarIsEmptyValue(EndDate)) return false;
  return Board.IsQuotaStay(RoomCategoryId, Variant(TDateTime(std::floor(VarToFloatOrZero(BeginDate)))), HotelQuotaId,
                           Variant(TDateTime(std::floor(VarToFloatOrZero(EndDate)))));
}

int32_t TvkoAbodeOrderBoardHost::QuotaLine(const Variant& HotelQuotaId, const Variant& RoomCategoryId) {
  TDataSet* R = Board.Loaded ? Board.Rows() : nullptr;
  // An empty quota matches no line, while an empty category matches any. The result is the row's
  // Id field, not its position.
  if (!R || !R->Active() || VarIsEmptyValue(HotelQuotaId)) return -1;
  // The walk moves the cursor of the board's own rows: it stays on the line found, or at the end
  // when there is none.
  for (R->First(); !R->Eof(); R->Next())
    if (VarSameValues(ValueOf(R, AvailField::HotelQuotaId), HotelQuotaId) &&
        (VarIsEmptyValue(RoomCategoryId) || VarSameValues(ValueOf(R, AvailField::RoomCategoryId), RoomCategoryId)))
      return VarToIntOrZero(ValueOf(R, AvailField::Id));
  return -1;
}

Variant TvkoAbodeOrderBoardHost::GetCorrectedEndDate(const Variant& HotelQuotaId, const Variant& EndDate) {
  // No category is passed, so the quota's first loaded line decides, whatever its category.
  // Without a line, or without an end date, the date goes back unchanged, time of day included.
  const int32_t Line = QuotaLine(HotelQuotaId);
  if (Line < 0 || VarIsEmptyValue(EndDate)) return EndDate;
  // The stay ends at the check-out hour of the quota's set on its last day.
  TgarDate In = VarToFloatOrZero(EndDate), Out = In;
  // Both times start from the end date, but only Out is used afterwards. The floor then brings it
  // back to a whole day, so 45010.5 gives 45010.
  Board.ApplyCheckTimes(Line, In, Out);
  return Variant(TDateTime(std::floor(Out)));
}

std::vector<int32_t> TvkoAbodeOrderBoardHost::GetAllowedBlockGroups(const Variant& HotelQuotaId, const Variant& RoomCategoryId,
                                                                    const Variant& CorrectedEndDate, const Variant& BeginDate) {
  std::vector<Variant> Groups;
  Board.GetBlockGroupsForStay(HotelQuotaId, RoomCategoryId, Groups, CorrectedEndDate, BeginDate);
  std::vector<int32_t> Ids;
  // The ids keep the board's order, and duplicates aren't removed; an empty list means that the
  // board named no group.
  for (const Variant& G : Groups) Ids.push_back(VarToIntOrZero(G));
  return Ids;
}

Variant TvkoAbodeOrderBoardHost::GetQuotaSupplierId(const Variant& HotelQuotaId) {
  Variant Supplier;
  Board.GetQuotaSupplierId(HotelQuotaId, Supplier);
  // A supplier the board left unfilled is still an unassigned Variant; turning it into Null gives
  // callers a single form of "none".
  return VarIsEmptyValue(Supplier) ? Variant::Null() : Supplier;
}

Variant TvkoAbodeOrderBoardHost::GetHotelContractText(const Variant& HotelQuotaId) {
  Variant Text;
  Board.GetHotelContractText(HotelQuotaId, Text);
  // Unlike the supplier, an unfilled text is handed on without being turned into Null.
  return Text;
}

// The host refers to Box, so a copy of this shared pointer must not be used once the box is gone.
// Attaching again replaces the earlier host.
void AttachAbodeOrderBoard(TvkoOrderBookAbodeOrderEditBox& Box) { Box.OrderBoard = std::make_shared<TvkoAbodeOrderBoardHost>(Box); }
