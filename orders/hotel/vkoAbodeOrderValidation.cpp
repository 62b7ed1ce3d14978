// The accommodation order checked before it is saved and completed when its row is applied: the
// save's rules (vkoAbodeOrderSaveRules.h) over the order's rooms and places, asked only when the
// order is posted to be left or saved, the initial costs the order wants, and what the apply writes.
#include "orders/hotel/vkoAbodeOrderEditBx.h"

#include <QRadioButton>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulDialogs.h"
#include "controls/grid/garCustomEdit.h"
#include "orders/boxes/vkcPromoActionBx.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulCodePage.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoLinkedOrderCheckers.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/verify/vkoOrderBookRules.h"
#include "orders/hotel/vkoNestedRows.h"
#include "runtime/pulSysUtils.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulExceptions.h"
#include "tourism/common/vkcCommonLookups.h"
#include "runtime/pulVariants.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::ValueOf;

bool Has(TDataSet& Row, const char* Name) { return !VarIsEmptyValue(ValueOf(&Row, Name)); }

// The one-off supplier card is under a commission contract.
bool OnceOnlyCardCommission(const Variant& Card) {
  // A missing card, a missing lookup or one that isn't open all count as no commission contract,
  // so the answer falls back to false rather than failing.
  TpulCustomClientDataSet* Cards = FindVkcLookup("cdsOnceOnlySupplierCardLookup");
  if (VarIsEmptyValue(Card) || !Cards || !Cards->Active()) return false;
  TpulClientDataSet C;
  // The search runs on a clone, so the shared lookup's current record stays where other users of
  // it left it.
  C.CloneCursor(Cards, true);
  return C.Locate(BookField::Id, Card, 0) && VarToBoolDef(ValueOf(&C, "CommissionContract"), false);
}

}  // namespace

bool TvkoOrderBookAbodeOrderEditBox::CreatedForHotel() {
  // An unset mark answers false before the numbers are compared, so an order without a number
  // can't match it.
  return !VarIsEmptyValue(FCreatedForHotelOrder) && VarSameValues(FCreatedForHotelOrder, ValueOf(Order(), BookField::OrderNumber));
}

// Decides whether the rooms' initial costs are to be checked. With a one-off contract, a standard
// order always qualifies, and a non-standard one only if that contract has an initial tariff in
// the hotel's contract list. Without one, a standard order needs its own InitialTariffId, or the
// order must be under a commission contract. An order whose cost can't be changed is never
// checked.
bool TvkoOrderBookAbodeOrderEditBox::ChecksInitialCost() {
  if (!CanChangeCost()) return false;
  TDataSet* D = Order();
  const bool NonStandard = IsNonStandardOrder();
  if (const Variant Contract = ValueOf(D, "OnceOnlyContractId"); !VarIsEmptyValue(Contract)) {
    if (!NonStandard) return true;
    // The contract list is loaded for the order's hotel before HotelContracts is read, because the
    // lookup below searches that list.
    LoadHotelContracts(ValueOf(D, BookField::HotelId));
    TpulClientDataSet* Contracts = HotelContracts();
    if (!Contracts || !Contracts->Active()) return false;
    TpulClientDataSet Clone;
    Clone.CloneCursor(Contracts, true);
    return Clone.Locate("HotelContractId", Contract, 0) && !VarIsEmptyValue(ValueOf(&Clone, "InitialTariffId"));
  }
  return (!NonStandard && !VarIsEmptyValue(ValueOf(D, "InitialTariffId"))) || IsCommissionContractOrder();
}

// Gathers plain values for ValidateOrderSave, so the rules themselves need no dataset or frame.
// With no current order the result keeps its defaults and holds no rooms.
TvkoAbodeOrderCheck TvkoOrderBookAbodeOrderEditBox::OrderSaveCheck() {
  TvkoAbodeOrderCheck C;
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty()) return C;
  C.Avoided = VarToBoolDef(ValueOf(D, BookField::IsAvoided), false);
  C.CreatedForHotel = CreatedForHotel();
  // Made without contract in this edit: a new order, or one whose quota, one-off contract or card
  // changed. An order stored as it is keeps what it was saved with.
  bool Rebound = FNewOrder;
  // For example, a stored order whose quota goes from 12 to 15 differs from its OldValue and
  // counts as rebound, while one with only its dates changed does not, and NonStandard then stays
  // false for it.
  for (const char* Name : {BookField::HotelQuotaId, "OnceOnlyContractId", BookField::OnceOnlySupplierId})
    if (TField* F = D->FindField(Name); F && !VarSameValues(F->Value(), F->OldValue())) Rebound = true;
  C.NonStandard = IsNonStandardOrder() && Rebound;
  // The choice comes from the radio button and the contract id from the row, so the button may be
  // checked while the id is still empty.
  C.ContractChecked = rbOnceOnlyContractId->isChecked();
  C.RoomCategoryId = ValueOf(D, BookField::RoomCategoryId);
  C.BeginDate = ValueOf(D, BookField::BeginDate);
  C.EndDate = ValueOf(D, BookField::EndDate);
  C.HotelQuotaId = ValueOf(D, BookField::HotelQuotaId);
  C.OnceOnlyContractId = ValueOf(D, "OnceOnlyContractId");
  C.OnceOnlySupplierId = ValueOf(D, BookField::OnceOnlySupplierId);
  // Costs paid at a nominal cost: an order under a commission contract (its own mark or its
  // one-off card's) or with an initial tariff.
  const bool Commission = VarToBoolDef(ValueOf(D, "CommissionContract"), false) ||
                          OnceOnlyCardCommission(ValueOf(D, BookField::OnceOnlySupplierId)) || Has(*D, "InitialTariffId");
  const bool Initial = ChecksInitialCost();
  // The rooms read by record, the places of all of them on a cursor that follows no room: no
  // cursor a frame or view stands on moves.
  auto* Rooms = dynamic_cast<TpulCustomClientDataSet*>(RoomFrame() ? RoomFrame()->GetDataSet() : nullptr);
  auto* Places = dynamic_cast<TpulCustomClientDataSet*>(PlaceFrame() ? PlaceFrame()->GetDataSet() : nullptr);
  if (!Rooms || !Rooms->Active()) return C;
  // Tells whether a place row matches the expression for one room. A closed or absent place
  // dataset answers false, which the caller then reads as a room without places and with nobody
  // missing.
  auto PlaceExists = [&](const char* Expression, const Variant& RoomId) {
    if (!Places || !Places->Active()) return false;
    std::shared_ptr<IDSCursor> Cursor;
    Places->CreateCursor(false, Cursor);
    return Cursor && Places->FindExpressionOnCursor(Cursor.get(), Expression, {RoomId});
  };
  for (int32_t I = 1; I <= Rooms->RecordCount(); ++I) {
    // At reads these values by position: 0 is Id, 1 IsAvoided, 2 and 3 the placing, 4 InitialCost,
    // 5 NominalCost, 6 DesiredRoomNumber. A name inserted in the middle shifts the numbers used
    // below.
    const Variant Row =
        Rooms->GetRecordValues(I, "Id;IsAvoided;RoomPlacingId;RoomPlacingName_multilanguage;InitialCost;NominalCost;DesiredRoomNumber");
    auto At = [&Row](int32_t K) { return Row.GetElement(K); };
    TvkoAbodeRoomCheck R;
    R.Avoided = VarToBoolDef(At(1), false);
    // A placing counts when either its id or its name is filled, so a placing given by name alone
    // is accepted.
    R.HasPlacing = !VarIsEmptyValue(At(2)) || !VarIsEmptyValue(At(3));
    R.CostsComplete = AbodeCommissionCostsComplete(Commission, Initial, !VarIsEmptyValue(At(4)), !VarIsEmptyValue(At(5)));
    R.HasPlaces = PlaceExists("AbodeOrderRoomId = ?", At(0));
    // AllSeated means that no place lacks a tourist. Three places with one TouristId Null give
    // HasPlaces true and AllSeated false; a room without places gives HasPlaces false but
    // AllSeated true, so the two must be read together.
    R.AllSeated = !PlaceExists("AbodeOrderRoomId = ? and TouristId is Null", At(0));
    R.Text = FormatDesiredRoomText(At(6), Variant(I));
    C.Rooms.push_back(std::move(R));
  }
  return C;
}

// Returns false with Message filled when the rules refuse the order. A row that can't be applied
// leaves through Abort instead, so there is no message in that case. Services, packets and places
// are applied before the rooms that hold them, and OrderSaveCheck reads the datasets only after
// that.
bool TvkoOrderBookAbodeOrderEditBox::ValidateOrderSaveRules(std::string& Message) {
  // The rows typed last count: they are applied first, as leaving them would.
  for (TpulCustomDataFrame* F : {TouristServiceFrame(), PacketFrame(), PlaceFrame(), RoomServiceFrame(), RoomFrame()})
    if (F && F->IsEditing() && !F->Apply()) Abort();
  const TvkoAbodeRefusal R = ValidateOrderSave(OrderSaveCheck());
  if (!R.Refused()) return true;
  Message = R.Text;
  return false;
}

// Runs once the order row has been applied: it does nothing while the frame is still editing or
// when the order is unmodified.
void TvkoOrderBookAbodeOrderEditBox::CheckAppliedOrder() {
  TpulCustomDataFrame* F = GetDataFrame();
  auto* D = dynamic_cast<TpulCustomClientDataSet*>(Order());
  if (!F || F->IsEditing() || !D || !D->Active() || D->IsEmpty() || GetRecordUpdateStatus(*D) == usUnmodified) return;
  std::string Message;
  // The refusal leaves as an exception with the rule's text, so the warnings below appear only for
  // an order that passed.
  if (!ValidateOrderSaveRules(Message)) throw Exception(Message);
  WarnOfLinkedOrderChanges(*D);
  WarnOfSavedChanges(*D);
}

// Wraps the frames' handlers, keeping the earlier ones and calling them first. FApplyBound stops a
// second wrapping, which would run ApplyOrderRow twice for each apply. A frame without an OnApply
// returns before the flag is set, so a later call can still bind it.
void TvkoOrderBookAbodeOrderEditBox::BindOrderApply(TpulCustomDataFrame* OrderFrame) {
  if (!OrderFrame || FApplyBound || !OrderFrame->OnApply) return;
  FApplyBound = true;
  OrderFrame->OnApply = [this, Inherited = OrderFrame->OnApply](TpulCustomDataFrame* Sender, TDataSet* D, bool& Allow) {
    Inherited(Sender, D, Allow);
    if (D) ApplyOrderRow(*D);
  };
  OrderFrame->OnEdit = [this, Inherited = OrderFrame->OnEdit](TpulCustomDataFrame* Sender, TDataSet* D) {
    if (Inherited) Inherited(Sender, D);
    // The tourists are remembered as editing starts; WarnOfLinkedOrderChanges later compares this
    // set with the one at the save.
    FRememberedTourists = OrderTourists();
    ReservationCancelled = false;
  };
  if (TpulCustomDataFrame* Rooms = RoomFrame())
    Rooms->OnApply = [this, Inherited = Rooms->OnApply](TpulCustomDataFrame* Sender, TDataSet* D, bool& Allow) {
      if (Inherited) Inherited(Sender, D, Allow);
      // The room is completed only if the inherited handler has not refused the apply.
      if (D && Allow) RoomApply(*D);
    };
}

void TvkoOrderBookAbodeOrderEditBox::RoomApply(TDataSet& Room) {
  MarkFirstLastServices(Room);
  TField* Confirmed = Room.FindField(BookField::IsConfirmed);
  // Only an empty confirmation is filled, so a value already set is kept, and the row must be in
  // edit or insert state to take a new value.
  if (!Confirmed || !Confirmed->IsNull() || (Room.State() != dsEdit && Room.State() != dsInsert)) return;
  if (IsReservedByRequest()) Confirmed->SetValue(Variant(false));
}

bool TvkoOrderBookAbodeOrderEditBox::IsReservedByRequest() {
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty() || VarIsEmptyValue(ValueOf(D, BookField::Id))) return false;
  // On a clone of the orders: the live order's nested rows recalculate the book at each step.
  auto* Orders = dynamic_cast<TpulCustomClientDataSet*>(D);
  if (!Orders) return false;
  TvkoClone Clone(*Orders);
  if (!Clone->Locate(BookField::Id, ValueOf(D, BookField::Id), 0)) return false;
  TpulCustomClientDataSet* Rows = GetNestedDataSet(*Clone, BookField::vko_AbodeOrderReservation);
  // One reservation line with a quantity by request above zero is enough; lines holding zero or
  // Null don't count.
  return Rows && Rows->Active() && Rows->ExpressionExists("RoomQuantityByRequest > 0", {}, 0);
}

// The set is empty when there is no current order, so callers can compare it without checking for
// one.
std::set<int32_t> TvkoOrderBookAbodeOrderEditBox::OrderTourists() {
  TvkoTouristIdSet Ids;
  if (TDataSet* D = Order(); D && D->Active() && !D->IsEmpty())
    CollectLinkedOrdersTouristIds(ValueOf(D, BookField::Id), GetDataFrame(), Ids);
  return Ids;
}

std::string TvkoOrderBookAbodeOrderEditBox::GetLinkedOrdersText() {
  std::string Text;
  const Variant Id = ValueOf(Order(), BookField::Id);
  if (auto Interchange = std::dynamic_pointer_cast<IvkoOrderBookInterchange>(EditorBook()); Interchange && !VarIsEmptyValue(Id))
    Interchange->GetAbodeLinkedOrdersDescription(Id, Text);
  return Text;
}

// Returns 1 when there is nothing to warn of and 0 once the message has been shown. The wording
// follows the comma in the linked text: a text without one takes One, a text such as "A, B" takes
// Many.
int32_t TvkoOrderBookAbodeOrderEditBox::WarnLinkedOrders(const std::string& One, const std::string& Many) {
  const Variant Id = ValueOf(Order(), BookField::Id);
  auto Interchange = std::dynamic_pointer_cast<IvkoOrderBookInterchange>(EditorBook());
  if (VarIsEmptyValue(Id) || !Interchange || !Interchange->HasOrdersLinksToAbodeOrder(Id)) return 1;
  const std::string Linked = GetLinkedOrdersText();
  const std::string Note = GetApplicationEnvironmentKind() == 1 ? SvkoAskTourOperator : "";
  ShowInformation(Format(Linked.find(',') != std::string::npos ? Many : One, {Variant(Linked), Variant(Note)}));
  return 0;
}

// A linked order is refused before anything is touched, with false as the answer. Otherwise a
// stored reservation is released first, while the order row is still there to read, and the
// inherited method then does the deletion.
bool TvkoOrderBookAbodeOrderEditBox::DeleteOrder() {
  if (TDataSet* D = Order(); D && D->Active() && !D->IsEmpty()) {
    const Variant Id = ValueOf(D, BookField::Id);
    auto Interchange = std::dynamic_pointer_cast<IvkoOrderBookInterchange>(EditorBook());
    if (!VarIsEmptyValue(Id) && Interchange && Interchange->HasOrdersLinksToAbodeOrder(Id)) {
      const std::string Linked = GetLinkedOrdersText();
      ShowInformation(GetApplicationEnvironmentKind() == 1
                          ? Format("Удаление заказа, связанного с %s невозможно. %s", {Variant(Linked), Variant(SvkoAskTourOperator)})
                          : Format("Нельзя удалить заказ, связанный с %s", {Variant(Linked)}));
      return false;
    }
    if (HasStoredReservation()) ReleaseBoardReservation();
  }
  return TvkoOrderItemEditBox::DeleteOrder();
}

void TvkoOrderBookAbodeOrderEditBox::WarnOfLinkedOrderChanges(TDataSet& D) {
  TpulCustomDataFrame* Root = BookRootFrame();
  // A new or copied book gets no warning about linked orders.
  if (!Root || Root->State() == TpulDataFrameState::dsNew || Root->State() == TpulDataFrameState::dsCopy) return;
  TvkoAbodeLinkedOrdersChange C;
  C.Remembered = FRememberedTourists;
  C.Now = OrderTourists();
  C.StayChanged = IsAnyFieldChanged(D, {BookField::HotelId, BookField::BeginDate, BookField::EndDate});
  // Places added or removed since the book was read, in any room of the order: walked on a clone of
  // the orders (nested datasets opened on the live order recalculate the whole book at each step).
  if (auto* Orders = dynamic_cast<TpulCustomClientDataSet*>(&D)) {
    TvkoClone Clone(*Orders);
    // The clone has its own position, so it must be put on this order before its nested rooms are
    // opened. The walk ends at the first room whose places show a change.
    if (Clone->Locate(BookField::Id, ValueOf(&D, BookField::Id), 0))
      if (TpulCustomClientDataSet* Rooms = GetNestedDataSet(*Clone, BookField::vko_AbodeOrderRoom))
        for (Rooms->First(); !Rooms->Eof() && !C.PlacesAddedOrRemoved; Rooms->Next())
          if (TpulCustomClientDataSet* Places = GetNestedDataSet(*Rooms, BookField::vko_AbodeOrderPlace))
            C.PlacesAddedOrRemoved = DataSetShowsChanges(*Places, true, true);
  }
  if (!AbodeLinkedOrdersConcerned(C)) return;
  WarnLinkedOrders("Заказ связан с %s. Не забудьте согласовать изменения с данным заказом",
                   "Заказ связан с %s. Не забудьте согласовать изменения с данными заказами");
}

// Completes the order row as it is applied: the room count, the promo data and, during a save
// check, the warning about non-standard services.
void TvkoOrderBookAbodeOrderEditBox::ApplyOrderRow(TDataSet& D) {
  auto* Rooms = dynamic_cast<TpulCustomClientDataSet*>(RoomFrame() ? RoomFrame()->GetDataSet() : nullptr);
  if (!D.Active() || D.IsEmpty() || !Rooms || !Rooms->Active()) return;
  // The rooms booked, less the annulled ones. Before the first room the count is what the user
  // typed for the rooms to be made without contract.
  int32_t Live = 0;
  // Three rooms with one annulled give 2. If all of them are annulled, 0 is written, since the
  // test below looks at the number of records and not at Live.
  for (int32_t I = 1; I <= Rooms->RecordCount(); ++I)
    if (!VarToBoolDef(Rooms->GetRecordValues(I, BookField::IsAvoided), false)) ++Live;
  if (Rooms->RecordCount() > 0)
    if (TField* F = D.FindField(BookField::RoomCount); F && !VarSameValues(F->Value(), Variant(Live))) F->SetValue(Variant(Live));
  WritePromoData(D);
  if (FCheckingSave) WarnOfSavedChanges(D);
}

// The promo code is taken from the member verification first. If that is empty and an action is
// chosen, the code typed in the promo box is used in environment kind 1, and failing that the
// action's own code.
void TvkoOrderBookAbodeOrderEditBox::WritePromoData(TDataSet& D) {
  const TvkcPromoActionMemberVerificationInfo& Info = MemberVerificationInfo;
  std::string Code = WideToUtf8(Info.PromoCode);
  if (const Variant Action = ValueOf(&D, "PromoActionId"); Code.empty() && !VarIsEmptyValue(Action)) {
    const Variant Typed = vkcPromoActionBox ? vkcPromoActionBox->ePromoCode->EditValue() : Variant::Null();
    if (GetApplicationEnvironmentKind() == 1 && !VarIsEmptyValue(Typed) && !VarToStr(Typed).empty())
      Code = VarToStr(Typed);
    else if (const Variant Own = TvkcPromoActionBox::PromoActionValues(Action)[1]; !VarIsEmptyValue(Own))
      Code = VarToStr(Own);
  }
  // Empty values are skipped, so a code already stored in the order is not wiped, and equal ones
  // are not written again, which leaves the row unmodified.
  for (auto [Name, Value] : {std::pair{"PromoCode", Code}, {"MemberId", WideToUtf8(Info.MemberId)},
                             {"VerificationCode", WideToUtf8(Info.VerificationCode)}})
    if (TField* F = D.FindField(Name); F && !Value.empty() && VarToStr(F->Value()) != Value) F->SetValue(Variant(Value));
}

// The block is looked at only while the order is being edited; otherwise the answer is true
// without a message.
bool TvkoOrderBookAbodeOrderEditBox::CanChoosePromoAction() {
  if (!OrderEditing() || VarIsEmptyValue(ValueOf(Order(), "TouragencyAbodeBlockId"))) return true;
  ShowError("Промоакция не может быть применена для заказа из блока турагентства");
  return false;
}

void TvkoOrderBookAbodeOrderEditBox::PromoActionApplied() {
  TDataSet* D = Order();
  if (!OrderEditing() || !D->FindField(BookField::NominalTariffId)) return;
  Variant Tariff;
  vkcPromoActionBox->GetPromoNominalTariffId(Tariff);
  // A promo action without a nominal tariff leaves the order's tariff as it is.
  if (TField* F = D->FieldByName(BookField::NominalTariffId); !VarIsEmptyValue(Tariff) && !VarSameValues(F->Value(), Tariff))
    F->SetValue(Tariff);
}

void TvkoOrderBookAbodeOrderEditBox::GetContractPromoFilter(TvkcPromoActionFilter& F) {
  // The ids are cleared first, so that a return below leaves no contract of an earlier order in
  // the filter. They are filled only when the hotel's contracts hold the order's DocNumber.
  F.HotelId = F.HotelContractId = F.HotelQuotaId = F.HotelQuotaIds = F.SupplierId = Variant::Null();
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty()) return;
  const Variant Number = ValueOf(D, "DocNumber"), Hotel = ValueOf(D, BookField::HotelId);
  if (VarIsEmptyValue(Number) || VarIsEmptyValue(Hotel)) return;
  LoadHotelContracts(Hotel);
  if (!FContracts->Active()) return;
  TpulClientDataSet Contract;
  Contract.CloneCursor(FContracts.get(), true);
  if (!Contract.Locate("DocNumber", Number, 0)) return;
  F.HotelId = Hotel;
  F.HotelContractId = ValueOf(&Contract, "HotelContractId");
  F.IsRemoteOrder = Variant(IsRemoteOrder());
  F.HotelQuotaId = ValueOf(D, BookField::HotelQuotaId);
  F.SupplierId = ValueOf(&Contract, "SupplierId");
}

void TvkoOrderBookAbodeOrderEditBox::WarnOfSavedChanges(TDataSet& D) {
  // Every room's services and every place's are searched, on cursors that follow no room or place.
  if (!IsRemoteOrder()) return;
  const Variant Id = ValueOf(&D, BookField::Id);
  bool NonStandardLines = false;
  for (TpulCustomDataFrame* F : {RoomServiceFrame(), TouristServiceFrame()}) {
    auto* Lines = dynamic_cast<TpulCustomClientDataSet*>(F ? F->GetDataSet() : nullptr);
    // A frame that is absent or closed is passed over, and so is the second one once the first has
    // a match, so the user sees one warning at most.
    if (!Lines || !Lines->Active() || NonStandardLines) continue;
    std::shared_ptr<IDSCursor> Cursor;
    Lines->CreateCursor(false, Cursor);
    NonStandardLines = Cursor && Lines->FindExpressionOnCursor(Cursor.get(), "AbodeOrderId = ? and NonStandardServiceId is Not Null", {Id});
  }
  if (NonStandardLines)
    ShowWarning("В заказе обнаружены нестандартные услуги. Согласование и сверку необходимо производить вручную");
}
