/*
 * Flattens an order book into structure lines, roughly one per tourist, packet period or service,
 * and gathers them in one target dataset. BuildOrderStructure defines the target and runs five
 * builders over it, one per order kind, all appending to the same dataset. A builder either copies
 * the items of the base documents or walks the orders of its kind. In a walk, AddOrderLines fills
 * a private line buffer through FillChain and FillLine, which ask the kind's FillStructureField
 * first and the source rows after it. MergeLines then moves the buffer into the target and counts
 * lines with equal keys in Quantity. Setup must come before Run, because the frame accessors go
 * through the access object it stores.
 */
#include "orders/model/vkoCommonClientOrderBookClasses.h"
#include "orders/model/vkoFieldShortcuts.h"

#include <algorithm>
#include <utility>

#include "framework/garDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDataSetUtils.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderKinds.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulRestore.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::F;
using vko_fields::IsTrue;

// A missing frame gives nullptr, so a caller that can meet one has to test the result. A frame
// whose dataset is of another class, or that has no dataset, raises instead, because the cast
// gives null in both cases.
TgarCustomClientDataSet* Checked(TpulCustomDataFrame* Frame) {
  if (!Frame) return nullptr;
  auto* DataSet = dynamic_cast<TgarCustomClientDataSet*>(Frame->GetDataSet());
  if (!DataSet) throw EInvalidCast("Неверное приведение типа класса");
  return DataSet;
}

}  // namespace

// ---- the service base -------------------------------------------------------------------------------

#define VKO_FRAME_ACCESSOR(Name) \
  TpulCustomDataFrame* TvkoOrderBookService::Name() const { return FAccess.Get()->Name(); }
// Each accessor asks the access object anew and stores nothing, so the result follows whatever
// SetOrderBookAccess last set.
VKO_FRAME_ACCESSOR(GetOrderBookDataFrame)
VKO_FRAME_ACCESSOR(GetAbodeOrderDataFrame)
VKO_FRAME_ACCESSOR(GetAbodeOrderRoomDataFrame)
VKO_FRAME_ACCESSOR(GetAbodeOrderPlaceDataFrame)
VKO_FRAME_ACCESSOR(GetAbodeOrderPacketDataFrame)
VKO_FRAME_ACCESSOR(GetAbodeOrderTouristServiceDataFrame)
VKO_FRAME_ACCESSOR(GetAbodeOrderRoomServiceDataFrame)
VKO_FRAME_ACCESSOR(GetTranspOrderDataFrame)
VKO_FRAME_ACCESSOR(GetTranspOrderSeatDataFrame)
VKO_FRAME_ACCESSOR(GetTranspOrderServiceDataFrame)
VKO_FRAME_ACCESSOR(GetTransferOrderDataFrame)
VKO_FRAME_ACCESSOR(GetTransferOrderTouristDataFrame)
VKO_FRAME_ACCESSOR(GetServiceOrderDataFrame)
VKO_FRAME_ACCESSOR(GetServiceOrderTouristDataFrame)
VKO_FRAME_ACCESSOR(GetServiceOrderServiceDataFrame)
VKO_FRAME_ACCESSOR(GetServiceOrderVoidedServiceDataFrame)
VKO_FRAME_ACCESSOR(GetBaseDocumentDataFrame)
VKO_FRAME_ACCESSOR(GetBaseDocumentItemDataFrame)
#undef VKO_FRAME_ACCESSOR

#define VKO_DATASET_ACCESSOR(Name, Frame) \
  TgarCustomClientDataSet* TvkoOrderBookService::Name() const { return Checked(Frame()); }
VKO_DATASET_ACCESSOR(GetOrderBookDataSet, GetOrderBookDataFrame)
VKO_DATASET_ACCESSOR(GetAbodeOrderDataSet, GetAbodeOrderDataFrame)
VKO_DATASET_ACCESSOR(GetAbodeOrderRoomDataSet, GetAbodeOrderRoomDataFrame)
VKO_DATASET_ACCESSOR(GetAbodeOrderPlaceDataSet, GetAbodeOrderPlaceDataFrame)
VKO_DATASET_ACCESSOR(GetAbodeOrderTouristServiceDataSet, GetAbodeOrderTouristServiceDataFrame)
VKO_DATASET_ACCESSOR(GetAbodeOrderRoomServiceDataSet, GetAbodeOrderRoomServiceDataFrame)
VKO_DATASET_ACCESSOR(GetTranspOrderSeatDataSet, GetTranspOrderSeatDataFrame)
VKO_DATASET_ACCESSOR(GetTranspOrderServiceDataSet, GetTranspOrderServiceDataFrame)
VKO_DATASET_ACCESSOR(GetTransferOrderDataSet, GetTransferOrderDataFrame)
VKO_DATASET_ACCESSOR(GetTransferOrderTouristDataSet, GetTransferOrderTouristDataFrame)
VKO_DATASET_ACCESSOR(GetServiceOrderDataSet, GetServiceOrderDataFrame)
VKO_DATASET_ACCESSOR(GetServiceOrderTouristDataSet, GetServiceOrderTouristDataFrame)
VKO_DATASET_ACCESSOR(GetServiceOrderServiceDataSet, GetServiceOrderServiceDataFrame)
VKO_DATASET_ACCESSOR(GetBaseDocumentDataSet, GetBaseDocumentDataFrame)
VKO_DATASET_ACCESSOR(GetBaseDocumentItemDataSet, GetBaseDocumentItemDataFrame)
#undef VKO_DATASET_ACCESSOR

// ---- the structure -------------------------------------------------------------------------------------

const std::vector<std::string>& OrderStructureFieldNames() {
  // These names define the columns of the target and, copied from it, those of the line buffer. A
  // name added here is therefore also looked up in every line FillLine writes. If a source row
  // lacks the field and the kind does not supply it, that row counts as incomplete and FillChain
  // goes on to the next one.
  static const std::vector<std::string> Names = {
      "OrderNumber", "OrderType", "AbodeOrderId", "TranspOrderId", "TransferOrderId", "ServiceOrderId", "OrderBeginDate",
      "OrderEndDate", "OrderNights", "BeginDate", "EndDate", "HotelId", "HotelRoomCategoryId", "CarrierId", "TripId",
      "DeparturePointId", "ArrivalPointId", "TransportClassId", "IsRoundTrip", "BackTripId", "TransferId",
      "DepartureTransferZoneId", "ArrivalTransferZoneId", "DepartureHotelId", "ArrivalHotelId", "DeparturePortId",
      "ArrivalPortId", "ServiceSetId", "Quantity", "IsPenalty", "ServiceId", "Total", "DepartHotelName_multilanguage",
      "TouristTypeId", "ArrivalHotelName_multilanguage", "NonStandardServiceId", "RoomPlacingId", "IsAdditional",
      "AbodePacketId", "IsAvoidPacket", "Cost", "Discount", "OrderAmount", "PersonalDiscount", "Worth", "NumberPosition",
      "LinkedAbodeOrderId", "BaseDocumentId", "CustomOrderId", "OrderClsid", "OrderTouristRef", "OrderData",
      "ServiceTypeId"};
  return Names;
}

// Two lines merge only when they agree in all of these fields. Sums such as Cost, Discount and
// Total are not among them, so lines that differ only there become one and the sums of the first
// remain. IsPenalty is a key, which keeps a penalty line apart from an ordinary line for the same
// service.
const std::vector<std::string>& OrderStructureKeyFieldNames() {
  static const std::vector<std::string> Names = {
      "OrderNumber", "OrderType", "AbodeOrderId", "TranspOrderId", "TransferOrderId", "ServiceOrderId", "BeginDate",
      "EndDate", "HotelId", "HotelRoomCategoryId", "CarrierId", "TripId", "DeparturePointId", "ArrivalPointId",
      "TransportClassId", "TransferId", "DepartureTransferZoneId", "ArrivalTransferZoneId", "DepartureHotelId",
      "ArrivalHotelId", "DeparturePortId", "ArrivalPortId", "ServiceSetId", "ServiceId", "TouristTypeId",
      "NonStandardServiceId", "RoomPlacingId", "AbodePacketId", "OrderAmount", "IsPenalty", "CustomOrderId", "OrderClsid",
      "OrderTouristRef", "ServiceTypeId"};
  return Names;
}

TvkoOrderStructureBuilder::TvkoOrderStructureBuilder(TComponent* Owner)
    : TvkoOrderBookService(Owner), FLines(std::make_unique<TgarClientDataSet>()) {
  FLines->SetName("StructureLines");
}

TvkoOrderStructureBuilder::~TvkoOrderStructureBuilder() = default;

TpulCustomClientDataSet& TvkoOrderStructureBuilder::Lines() const { return *FLines; }

// Target is kept by address and not owned here, so it must outlive Run. DocumentTypes is a bit
// mask indexed by DocumentType: the value 5 has bits 0 and 2 set and admits documents of types 0
// and 2.
void TvkoOrderStructureBuilder::Setup(const std::shared_ptr<IvkoOrderBookDataFrameAccess>& Access, uint8_t DocumentTypes,
                                      TpulCustomClientDataSet* Target) {
  SetOrderBookAccess(Access);
  FDocumentTypes = DocumentTypes;
  FTarget = Target;
}

// An empty status reads as 0 and so permits the documents; only the five listed values force the
// walk over the orders.
bool TvkoOrderStructureBuilder::CanUseDocuments() const {
  const int32_t Status = VarToIntDef(F(*GetOrderBookDataSet(), BookField::StatusWithCISAbsent), 0);
  return !(Status == 1 || Status == 12 || Status == 13 || Status == 16 || Status == 17);
}

void TvkoOrderStructureBuilder::Run() {
  TgarCustomClientDataSet* Documents = GetBaseDocumentDataSet();
  // The choice is made once for the whole run. When documents exist but Build passes over all of
  // them, nothing is added and the orders are not walked as a substitute.
  if (CanUseDocuments() && Documents->Active() && Documents->RecordCount() > 0) {
    Build();
    return;
  }
  // Prepare stays outside the try block because it saves the frame state as its last step; Finish
  // needs that saved state to restore from. Once it is saved, both the normal and the failing path
  // must go through Finish, or the frames would stay disabled.
  Prepare();
  try {
    AddAllOrders();
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

namespace {

// The order kind an item sold: its OrderType, else the kind of the order it names; 0 for none.
int32_t ItemOrderType(TDataSet& Item) {
  if (const int32_t Type = VarToIntDef(F(Item, BookField::OrderType), 0); Type != 0) return Type;
  // The order of the table matters when an item names several orders: the first filled id wins, so
  // an item with both AbodeOrderId and ServiceOrderId counts as abode.
  static const std::pair<const char*, int32_t> Kinds[] = {{"AbodeOrderId", otAbode},
                                                          {"TranspOrderId", otTransp},
                                                          {"TransferOrderId", otTransfer},
                                                          {"ServiceOrderId", otService},
                                                          {"CustomOrderId", otCustom}};
  for (const auto& [Field, Kind] : Kinds)
    if (!VarIsEmptyValue(F(Item, Field))) return Kind;
  return 0;
}

}  // namespace

void TvkoOrderStructureBuilder::Build() {
  // Each of the five builders of a run copies the lines of its own order kind, so a document's
  // line comes once, not once per builder; lines of no known kind go with the first (abode) one.
  auto Access = OrderBookAccess();
  const std::pair<TpulCustomDataFrame*, int32_t> Frames[] = {{Access->GetAbodeOrderDataFrame(), otAbode},
                                                             {Access->GetTranspOrderDataFrame(), otTransp},
                                                             {Access->GetTransferOrderDataFrame(), otTransfer},
                                                             {Access->GetServiceOrderDataFrame(), otService},
                                                             {Access->GetCustomOrderDataFrame(), otCustom}};
  // The builder learns its own kind by comparing its order frame with the frames of the access
  // object, so both must come from the same access object.
  int32_t Kind = 0;
  for (const auto& [Frame, Type] : Frames)
    if (Frame == GetOrderDataFrame()) Kind = Type;
  // The test treats otAbode to otCustom as one unbroken range. A new kind with a number inside it
  // needs its own builder here, otherwise its items match no builder and disappear from the
  // result.
  const auto Mine = [Kind](TDataSet& Item) {
    const int32_t Type = ItemOrderType(Item);
    return Type == Kind || (Kind == otAbode && (Type < otAbode || Type > otCustom));
  };
  TgarCustomClientDataSet* Documents = GetBaseDocumentDataSet();
  // The walk moves the cursor of a clone, and the items are taken from that clone too, so they
  // follow its current document while the book's own position stays put.
  TvkoClone Clone(*Documents);
  TpulCustomClientDataSet* Items = ::GetBaseDocumentItemDataSet(*Clone);
  ForEachCloneRow(*Clone, [&] {
    const int32_t Type = VarToIntDef(F(*Clone, BookField::DocumentType), 0), Status = VarToIntDef(F(*Clone, BookField::DocumentStatus), 0);
    // The range check comes first so that the shift stays within the eight bits of the mask. With
    // a mask of 5, type 2 gives 4 and passes, while type 1 gives 2 and is skipped. Documents of
    // status 1 or 6 are left out whatever their type, and an empty type reads as 0.
    if (Type < 0 || Type > 7 || !(FDocumentTypes & (1u << Type)) || Status == 1 || Status == 6) return;
    CopyBaseDocumentItems(*Items, *FTarget, OrderStructureFieldNames(), !FTarget->Active(), Mine);
  });
}

// A pending edit is applied first so that the walk sees the values being entered. The target must
// already have its field definitions, since the buffer takes its columns from them.
void TvkoOrderStructureBuilder::Prepare() {
  TpulCustomDataFrame* Frame = GetOrderDataFrame();
  if (IsDataFrameEditing(Frame)) Frame->Apply();
  CopyFieldDefs(*FTarget, *FLines);  // defines and creates the buffer
  FLines->SetLogChanges(false);
  FSavedState = SaveFrameTreeStateAndDisable(Frame, true);
}

void TvkoOrderStructureBuilder::Finish() { RestoreFrameTreeStateAndEnable(GetOrderDataFrame(), FSavedState); }

// During AddAllOrders this is the cloned order being walked; outside it, the dataset of the frame.
// The kind methods must reach the order through this method, or they would read a different row
// than the walk is on.
TDataSet& TvkoOrderStructureBuilder::Order() const { return FOrders ? *FOrders : *GetOrderDataFrame()->GetDataSet(); }

// Writes into a new buffer line or into the current one, and only into fields that are still
// empty, so a value from an earlier source is never replaced by a later one. The result is false
// when some empty field was known neither to the kind nor to Source. A field that Source has but
// holds empty counts as known.
bool TvkoOrderStructureBuilder::FillLine(TDataSet& Source, bool NewLine) {
  if (NewLine) FLines->Append();
  else FLines->Edit();
  bool Complete = true;
  try {
    for (const auto& Field : FLines->Fields()) {
      if (!VarIsEmptyValue(Field->Value())) continue;
      const std::string& Name = Field->FieldName();
      // The kind is asked before the source row, so its value wins over a field of the same name
      // in the row. That is how OrderBeginDate and the order ids get their meaning per kind.
      if (FillStructureField(Name, *FLines)) continue;
      if (Name == BookField::IsPenalty) {
        Field->SetValue(Variant(false));
        // The value of IsAvoided replaces the false set just before, even when it is empty, so
        // IsPenalty can still be empty after this step.
        if (Source.FindField(BookField::IsAvoided)) Field->SetValue(Source.FieldByName(BookField::IsAvoided)->Value());
        else Complete = false;
      } else if (TField* From = Source.FindField(Name)) {
        Field->SetValue(From->Value());
      } else {
        Complete = false;
      }
    }
  } catch (...) {
    // Posting the half-filled line takes the buffer out of its edit state before the exception
    // travels on.
    if (FLines->State() == dsEdit || FLines->State() == dsInsert) FLines->Post();
    throw;
  }
  FLines->Post();
  return Complete;
}

// Sources go from the most specific row to the most general, for example place, room, order. The
// first appends the line, and the later ones fill only its gaps. The chain ends early once a
// source leaves no unknown field, so a field that this source holds empty is then not looked for
// further on. Afterwards the buffer stands on the posted line, which callers use to correct single
// fields.
bool TvkoOrderStructureBuilder::FillChain(std::initializer_list<TDataSet*> Sources) {
  bool First = true, Complete = false;
  for (TDataSet* Source : Sources) {
    if (!First && Complete) break;
    Complete = FillLine(*Source, First);
    First = false;
  }
  return Complete;
}

// An empty penalty sum counts as zero, so a cancelled row whose penalty was never entered is
// treated as free of penalty.
bool TvkoOrderStructureBuilder::CancelledWithoutPenalty(const TDataSet& Row) {
  return IsTrue(F(Row, BookField::IsAvoided)) && VarToCurrOrZero(F(Row, BookField::CustomerPenaltySum)) == Currency();
}

void TvkoOrderStructureBuilder::AddAllOrders() {
  // The orders are walked on a clone with its own nested cursors: moving the book's own detail
  // cursors makes the book recompute their masters, which puts the details back on their first
  // rows, and a walk over them never ends.
  TvkoClone Orders(*static_cast<TpulCustomClientDataSet*>(GetOrderDataFrame()->GetDataSet()));
  {
    // FOrders points to the clone only within this block. The guard puts the old value back on an
    // exception as well, so Order() cannot keep pointing to a destroyed clone.
    const TpulRestoreValue Walking(FOrders, Orders.get());
    for (Orders->First(); !Orders->Eof(); Orders->Next()) AddOrderLines();
  }
  MergeLines();
}

// Moves the buffered lines to the target in their order, each either as a new line or as one more
// on a line with the same key. Three buffered lines with equal keys give one target line with
// Quantity 3. The search also covers lines of earlier builders, from which OrderType, being a key,
// separates them.
void TvkoOrderStructureBuilder::MergeLines() {
  const auto& Keys = OrderStructureKeyFieldNames();
  std::string KeyNames;
  for (const auto& K : Keys) KeyNames += (KeyNames.empty() ? "" : ";") + K;
  if (!FTarget->Active()) FTarget->CreateDataSet();
  for (int32_t I = 1; I <= FLines->RecordCount(); ++I) {
    const Variant Key = FLines->GetRecordValues(I, KeyNames);
    int32_t Found = 0;
    for (int32_t J = 1; J <= FTarget->RecordCount() && !Found; ++J)
      if (VarSameValues(FTarget->GetRecordValues(J, KeyNames), Key)) Found = J;
    if (Found) {
      FTarget->SetRecNo(Found);
      FTarget->Edit();
      // Only the quantity changes; all other fields keep the values of the first line with this
      // key.
      FTarget->FieldByName(BookField::Quantity)->SetAsInteger(VarToIntOrZero(FTarget->FieldByName(BookField::Quantity)->Value()) + 1);
      FTarget->Post();
      continue;
    }
    FTarget->Append();
    for (const auto& Field : FLines->Fields())
      if (TField* To = FTarget->FindField(Field->FieldName())) To->SetValue(FLines->GetRecordValues(I, Field->FieldName()));
    // Must follow the copy loop: Quantity is itself a structure field, and a value copied from a
    // source row would otherwise become the starting count.
    FTarget->FieldByName(BookField::Quantity)->SetAsInteger(1);
    FTarget->Post();
  }
}

// ---- the kinds -----------------------------------------------------------------------------------------------

namespace {

// Returns true as soon as the name matches, even if Value is empty. The field then counts as
// known, and FillLine does not look for it in the source row. In the chains of calls below, the
// first match ends the evaluation.
bool Put(TDataSet& Lines, const std::string& Name, const char* Field, const Variant& Value) {
  if (Name != Field) return false;
  Lines.FieldByName(Name)->SetValue(Value);
  return true;
}

bool AnyPenalty(TpulCustomClientDataSet& Rows) { return RowExists(Rows, "CustomerPenaltySum > 0"); }

}  // namespace

// OrderNights is taken from the order's OrderAmount, and the room category comes from the order
// under another name. BeginDate and EndDate are left out on purpose of the chain: they differ per
// packet period or service and are set from there.
bool TvkoAbodeOrderStructureBuilder::FillStructureField(const std::string& N, TDataSet& L) {
  TDataSet& O = Order();
  return Put(L, N, "OrderType", Variant(otAbode)) || Put(L, N, "AbodeOrderId", F(O, BookField::Id)) ||
         Put(L, N, "OrderBeginDate", F(O, BookField::BeginDate)) || Put(L, N, "OrderEndDate", F(O, BookField::EndDate)) ||
         Put(L, N, "OrderNights", F(O, BookField::OrderAmount)) || Put(L, N, "HotelRoomCategoryId", F(O, BookField::RoomCategoryId));
}

// Two places with two packet periods and one separate service each, plus one room service, give 2
// * 2 + 2 * 1 + 1 = 7 buffered lines before merging.
void TvkoAbodeOrderStructureBuilder::AddOrderLines() {
  TpulCustomClientDataSet& O = *static_cast<TpulCustomClientDataSet*>(&Order());
  TpulCustomClientDataSet *Rooms, *Places, *RoomServices, *TouristServices, *Packets;
  GetAbodeOrderDetailDataSets(O, Rooms, Places, RoomServices, TouristServices, Packets);
  for (Rooms->First(); !Rooms->Eof(); Rooms->Next()) {
    // A cancelled room without a penalty of its own still counts if one of its room services or
    // tourist services carries a penalty. Tourist services hang on the place, so the places have
    // to be stepped through to see them all.
    if (CancelledWithoutPenalty(*Rooms)) {
      bool Penalty = AnyPenalty(*RoomServices);
      for (Places->First(); !Places->Eof() && !Penalty; Places->Next()) Penalty = AnyPenalty(*TouristServices);
      if (!Penalty) continue;
    }
    for (Places->First(); !Places->Eof(); Places->Next()) {
      TvkoPacketPeriodDynArray Periods;
      BuildPacketPeriods(*Packets, F(O, BookField::BeginDate), VarToIntOrZero(F(O, BookField::OrderAmount)), IsTrue(F(*Rooms, BookField::PricePerRoom)),
                         false, Periods);
      for (const auto& P : Periods) {
        FillChain({Places, Rooms, &O});
        // The chain may have filled the dates and the packet from the place, room or order row.
        // They are overwritten afterwards, because each period needs its own values and FillLine
        // would not replace a filled field.
        Lines().Edit();
        Lines().FieldByName(BookField::BeginDate)->SetValue(P.BeginDate);
        Lines().FieldByName(BookField::EndDate)->SetValue(P.EndDate);
        Lines().FieldByName(BookField::AbodePacketId)->SetValue(P.AbodePacketId);
        Lines().Post();
      }
      // Services tied to a packet through AbodeOrderPacketId get no line of their own here.
      for (TouristServices->First(); !TouristServices->Eof(); TouristServices->Next())
        if (!CancelledWithoutPenalty(*TouristServices) && VarIsEmptyValue(F(*TouristServices, BookField::AbodeOrderPacketId)))
          FillChain({TouristServices, Places, Rooms, &O});
    }
    // Room services belong to the room and not to a place, so they are added once per room,
    // outside the loop over places, and no place row is among their sources.
    for (RoomServices->First(); !RoomServices->Eof(); RoomServices->Next())
      if (!CancelledWithoutPenalty(*RoomServices)) FillChain({RoomServices, Rooms, &O});
  }
}

// A transfer has a single moment, so the order begins and ends at DepartureDateTime.
bool TvkoTransferOrderStructureBuilder::FillStructureField(const std::string& N, TDataSet& L) {
  TDataSet& O = Order();
  return Put(L, N, "OrderType", Variant(otTransfer)) || Put(L, N, "TransferOrderId", F(O, BookField::Id)) ||
         Put(L, N, "OrderBeginDate", F(O, BookField::DepartureDateTime)) || Put(L, N, "OrderEndDate", F(O, BookField::DepartureDateTime));
}

void TvkoTransferOrderStructureBuilder::AddOrderLines() {
  TpulCustomClientDataSet& O = *static_cast<TpulCustomClientDataSet*>(&Order());
  TpulCustomClientDataSet* Tourists = ::GetTransferOrderTouristDataSet(O);
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next())
    if (!CancelledWithoutPenalty(*Tourists)) FillChain({Tourists, &O});
}

bool TvkoTranspOrderStructureBuilder::FillStructureField(const std::string& N, TDataSet& L) {
  auto& O = *static_cast<TpulCustomClientDataSet*>(&Order());
  const Variant BackId = F(O, BookField::BackTranspOrderId);
  const bool RoundTrip = !VarIsEmptyValue(BackId);
  // Reads a field of the return order from the same dataset by its Id. A one-way order, or a
  // return order that is not found, gives Null.
  auto OfBack = [&](const char* Field) {
    Variant V;
    return RoundTrip && O.LookupValues(BookField::Id, BackId, Field, 0, V) ? V : Variant::Null();
  };
  if (N == BookField::TranspOrderId) {
    Variant Id = F(O, BookField::Id);
    if (IsTrue(F(O, BookField::IsBackTranspOrder))) {
      Variant Outbound;
      if (O.LookupValues(BookField::BackTranspOrderId, Id, "Id", 0, Outbound)) Id = Outbound;
    }
    L.FieldByName(N)->SetValue(Id);
    return true;
  }
  // Returning true without a value matters for one-way orders: otherwise the trip would count as
  // unknown and each source row would be reported incomplete because of it.
  if (N == BookField::BackTripId) {
    if (RoundTrip) L.FieldByName(N)->SetValue(OfBack("TripId"));
    return true;  // known also when left empty
  }
  // For a round trip the order ends on the departure date of the return leg, not on its arrival.
  // Out on 1 June and back on 10 June gives an OrderEndDate of 10 June, while a one-way order
  // takes its own arrival time.
  return Put(L, N, "OrderType", Variant(otTransp)) || Put(L, N, "OrderBeginDate", F(O, BookField::DepartureDate)) ||
         Put(L, N, "BeginDate", F(O, BookField::DepartureDate)) ||
         Put(L, N, "OrderEndDate", RoundTrip ? OfBack("DepartureDate") : F(O, BookField::ArrivalDateTime)) ||
         Put(L, N, "IsRoundTrip", Variant(RoundTrip));
}

void TvkoTranspOrderStructureBuilder::AddOrderLines() {
  TpulCustomClientDataSet& O = *static_cast<TpulCustomClientDataSet*>(&Order());
  // A return leg adds no lines; the lines of the outbound order stand for both legs through
  // IsRoundTrip and BackTripId.
  if (IsTrue(F(O, BookField::IsBackTranspOrder))) return;
  TpulCustomClientDataSet *Seats, *Services;
  GetTranspOrderDetailDataSets(O, Seats, Services);
  for (Seats->First(); !Seats->Eof(); Seats->Next()) {
    // A cancelled seat without a penalty stays in when one of its services has one. The seat then
    // gets its own line too, not only the service.
    if (CancelledWithoutPenalty(*Seats) && !AnyPenalty(*Services)) continue;
    FillChain({Seats, &O});
    for (Services->First(); !Services->Eof(); Services->Next())
      if (!CancelledWithoutPenalty(*Services)) FillChain({Services, Seats, &O});
  }
}

bool TvkoServiceOrderStructureBuilder::FillStructureField(const std::string& N, TDataSet& L) {
  TDataSet& O = Order();
  return Put(L, N, "OrderType", Variant(otService)) || Put(L, N, "ServiceOrderId", F(O, BookField::Id)) ||
         Put(L, N, "OrderBeginDate", F(O, BookField::BeginDate)) || Put(L, N, "OrderEndDate", F(O, BookField::EndDate));
}

// Each tourist who is not cancelled gets a line for every service of the order: two tourists and
// three services give six lines. Penalised voided services are added on top, for cancelled and
// other tourists alike.
void TvkoServiceOrderStructureBuilder::AddOrderLines() {
  TpulCustomClientDataSet& O = *static_cast<TpulCustomClientDataSet*>(&Order());
  TpulCustomClientDataSet *Services, *Tourists, *Voided;
  GetServiceOrderDetailDataSets(O, Services, Tourists, Voided);
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) {
    const bool Cancelled = IsTrue(F(*Tourists, BookField::IsAvoided));
    if (Cancelled && !AnyPenalty(*Voided)) continue;
    if (!Cancelled)
      for (Services->First(); !Services->Eof(); Services->Next()) {
        FillChain({Services, Tourists, &O});
        // IsPenalty is part of the merge key, so an empty value is brought to false to give
        // ordinary lines one uniform value.
        if (VarIsEmptyValue(Lines().FieldByName(BookField::IsPenalty)->Value())) {
          Lines().Edit();
          Lines().FieldByName(BookField::IsPenalty)->SetValue(Variant(false));
          Lines().Post();
        }
      }
    for (Voided->First(); !Voided->Eof(); Voided->Next()) {
      if (VarToCurrOrZero(F(*Voided, BookField::CustomerPenaltySum)) == Currency()) continue;
      FillChain({Voided, Tourists, &O});
      Lines().Edit();
      // Set after the chain so that it holds whatever the source rows say about IsAvoided. It also
      // keeps the penalty line from merging with an ordinary line for the same service.
      Lines().FieldByName(BookField::IsPenalty)->SetValue(Variant(true));
      Lines().Post();
    }
  }
}

bool TvkoCustomOrderStructureBuilder::FillStructureField(const std::string& N, TDataSet& L) {
  TDataSet& O = Order();
  return Put(L, N, "OrderType", Variant(otCustom)) || Put(L, N, "CustomOrderId", F(O, BookField::Id)) ||
         Put(L, N, "OrderBeginDate", F(O, BookField::BeginDate)) || Put(L, N, "OrderEndDate", F(O, BookField::EndDate));
}

// No tourist is skipped here, cancelled or not; a cancellation can only show in IsPenalty, which
// FillLine takes from IsAvoided where a source row has it.
void TvkoCustomOrderStructureBuilder::AddOrderLines() {
  TpulCustomClientDataSet& O = *static_cast<TpulCustomClientDataSet*>(&Order());
  TpulCustomClientDataSet* Tourists = ::GetCustomOrderTouristDataSet(O);
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) FillChain({Tourists, &O});
}

// The item dataset of the documents supplies the field definitions, so the document frame is
// needed even when the lines come from the orders. The sequence of the builders sets the sequence
// of the result: abode, transfer, transport, service, custom. If one of them raises, the lines of
// the earlier ones remain in Target.
void BuildOrderStructure(const std::shared_ptr<IvkoOrderBookDataFrameAccess>& Access, uint8_t DocumentTypes,
                         TpulCustomClientDataSet& Target) {
  TpulCustomClientDataSet* Items = GetBaseDocumentItemDataSet(*FrameClientDataSet(Access->GetBaseDocumentDataFrame()));
  CopyFieldDefs(*Items, Target, OrderStructureFieldNames());  // defines and creates the structure
  std::unique_ptr<TvkoOrderStructureBuilder> Builders[] = {
      std::make_unique<TvkoAbodeOrderStructureBuilder>(), std::make_unique<TvkoTransferOrderStructureBuilder>(),
      std::make_unique<TvkoTranspOrderStructureBuilder>(), std::make_unique<TvkoServiceOrderStructureBuilder>(),
      std::make_unique<TvkoCustomOrderStructureBuilder>()};
  for (auto& Builder : Builders) {
    Builder->Setup(Access, DocumentTypes, &Target);
    Builder->Run();
  }
}
