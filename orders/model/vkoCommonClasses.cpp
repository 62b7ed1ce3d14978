/*
 * Lays a tree of offer tables over a client dataset with its nested datasets, and copies offers
 * between two such trees. The constructor declares the fields, gives an empty dataset their layout
 * and binds each declared field to the dataset's field of the same name; copying then goes through
 * those bindings. Cursors are shared state: a nested dataset shows the rows of its master's
 * current row, so moving the offers changes what the places and packets show. The fill mode copies
 * all offers first, then drops, completes and compares them, and each of these steps relies on the
 * cursors the previous call left or resets them itself.
 */
#include "orders/model/vkoCommonClasses.h"

#include <algorithm>
#include <utility>

#include "clientdata/pulDBClient.h"
#include "framework/garDBClient.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

namespace {

// Each name serves twice: as the dataset field in the parent table and as the name of the item
// that describes the nested table. DefineNestedFields and FindChild match by it exactly, so the
// two uses have to stay the same string.
const char* const SimpleOffers = "vkc_ACTSimpleOffer";
const char* const RoomServices = "vkc_ACTOfferRoomService";
const char* const Places = "vkc_ACTOfferPlace";
const char* const Packets = "vkc_ACTOfferPacket";
const char* const TouristServices = "vkc_ACTOfferTouristService";
// The index options of the key: primary and unique.
constexpr uint32_t IndexPrimary = 1, IndexUnique = 2;

}  // namespace

// ---- TvkoCustomAbodeOrderStructureItem ------------------------------------------------------

TvkoCustomAbodeOrderStructureItem::TvkoCustomAbodeOrderStructureItem(std::string Name,
                                                                     TvkoCustomAbodeOrderStructureItem* Parent)
    : FName(std::move(Name)), FParent(Parent) {
  // The parent keeps a bare pointer, and nothing takes it out again when the child is destroyed.
  // The parent must therefore exist before its children, and its child list must not be walked
  // once they are gone.
  if (FParent) FParent->FChildren.push_back(this);
}

// The new entry is unbound until the next Bind, and CopyRecord passes over it until then. Adding
// may also move the stored entries, so a reference obtained from Fields should not be kept across
// this call.
void TvkoCustomAbodeOrderStructureItem::AddField(const std::string& Name, TFieldType DataType, int32_t Size) {
  FFields.push_back({Name, DataType, Size, nullptr});
}

// A null dataset unbinds all entries. A name the dataset lacks leaves a null Field rather than
// raising, which lets a dataset with fewer fields be used. The pointers are not refreshed later:
// if the dataset rebuilds its fields, Bind has to run again.
void TvkoCustomAbodeOrderStructureItem::Bind(TDataSet* DataSet) {
  FDataSet = DataSet;
  for (TFieldEntry& E : FFields) E.Field = DataSet ? DataSet->FindField(E.Name) : nullptr;
}

// Appends to whatever Defs already holds; a caller that wants just these fields clears it first,
// as SetUp does.
void TvkoCustomAbodeOrderStructureItem::DefineFields(TFieldDefs& Defs) const {
  for (const TFieldEntry& E : FFields) Defs.Add(E.Name, E.DataType, E.Size, false);
}

// Searches one level of Defs and does not descend. For a table two levels down the caller passes
// the child definitions of the table in between. Without a definition of the item's name nothing
// is added and nothing is raised.
void TvkoCustomAbodeOrderStructureItem::DefineNestedFields(TFieldDefs& Defs) const {
  for (int32_t I = 0; I < Defs.Count(); ++I)
    if (Defs[I].Name() == FName) {
      DefineFields(Defs[I].ChildDefs());
      return;
    }
}

// Looks at direct children, not at deeper ones, and compares names with case. CopyFrom uses it to
// pair the tables of two trees, so a table the source tree lacks is left out of the copy.
TvkoCustomAbodeOrderStructureItem* TvkoCustomAbodeOrderStructureItem::FindChild(const std::string& Name) const {
  for (TvkoCustomAbodeOrderStructureItem* C : FChildren)
    if (C->FName == Name) return C;
  return nullptr;
}

// The result is a position among the declared entries, not the field's index in the dataset, which
// may order its fields differently. Of two entries with one name the first is found; -1 means
// none.
int32_t TvkoCustomAbodeOrderStructureItem::IndexOfField(const std::string& Name) const {
  for (size_t I = 0; I < FFields.size(); ++I)
    if (FFields[I].Name == Name) return int32_t(I);
  return -1;
}

// Writes into the current row of the bound dataset, which has to be in an editing state already;
// CopyFrom ensures that with Append before and Post after.
void TvkoCustomAbodeOrderStructureItem::CopyRecord(const TvkoCustomAbodeOrderStructureItem& Source) {
  for (TFieldEntry& E : FFields) {
    // Dataset fields are not copied as values: CopyFrom brings the nested rows over one by one
    // through the child items.
    if (!E.Field || E.DataType == ftDataSet) continue;
    const int32_t I = Source.IndexOfField(E.Name);
    // A field that one side lacks is skipped, so the new row keeps what Append gave it there.
    if (I < 0 || !Source.FFields[size_t(I)].Field) continue;
    E.Field->SetValue(Source.FFields[size_t(I)].Field->Value());
  }
}

// Recursive copy down the tree. Rows are added to those already here, nothing is cleared. An
// unbound table on either side ends the copy of that branch quietly.
void TvkoCustomAbodeOrderStructureItem::CopyFrom(TvkoCustomAbodeOrderStructureItem* Source, bool CurrentOnly) {
  if (!Source || !Source->FDataSet || !FDataSet) return;
  TDataSet& From = *Source->FDataSet;
  // The row is posted before its children are copied, so that the nested rows are appended under a
  // finished row that is current. The children are called with CurrentOnly off because the
  // source's nested dataset shows just the rows of its current master row. With the cursor on an
  // offer of two places holding one packet each, a current-only copy adds one offer, two places
  // and two packets.
  auto CopyRow = [&] {
    FDataSet->Append();
    CopyRecord(*Source);
    FDataSet->Post();
    for (TvkoCustomAbodeOrderStructureItem* Child : FChildren)
      if (TvkoCustomAbodeOrderStructureItem* SourceChild = Source->FindChild(Child->FName)) Child->CopyFrom(SourceChild, false);
  };
  // The source's cursor stays on its row in this mode; an empty source has no current row and adds
  // nothing.
  if (CurrentOnly) {
    if (!From.IsEmpty()) CopyRow();
    return;
  }
  // Leaves the source at its end; a caller that needs its former row has to find it again.
  for (From.First(); !From.Eof(); From.Next()) CopyRow();
}

// ---- TvkoCustomAbodeOrderStructure ----------------------------------------------------------

TvkoCustomAbodeOrderStructure::~TvkoCustomAbodeOrderStructure() {
  // Details go before their masters.
  while (!FNested.empty()) FNested.pop_back();
}

// Gives the one dataset through which a nested table is read and written. The master's field must
// exist and be a dataset field, otherwise this raises.
TDataSet* TvkoCustomAbodeOrderStructure::NestedOf(TDataSet* Master, const std::string& Name) {
  auto* Field = dynamic_cast<TDataSetField*>(Master->FieldByName(Name));
  if (!Field) throw EInvalidCast("Invalid class typecast");
  // Reusing the bound dataset keeps one cursor per nested table, so the items and the callers of
  // the accessors see the same current row.
  if (Field->NestedDataSet()) return Field->NestedDataSet();
  auto* Client = dynamic_cast<TpulCustomClientDataSet*>(Master);
  if (!Client) throw EInvalidCast("Invalid class typecast");
  // Held locally until it has opened: if Open raises, the new dataset is freed and FNested stays
  // as it was. A detail is made after its master, so taking FNested apart from the back removes
  // details first.
  auto Made = std::make_unique<TgarClientDataSet>();
  Made->SetDataSetDataSet(Client);
  Made->SetDataSetFieldName(Name);
  Made->Open();
  FNested.push_back(std::move(Made));
  return FNested.back().get();
}

// Narrows NestedOf to the client dataset class. A missing master and a bound dataset of another
// class both end in EInvalidCast, so the result is never null.
TgarCustomClientDataSet* TvkoCustomAbodeOrderStructure::Nested(TDataSet* Master, const char* Name) {
  if (!Master) throw EInvalidCast("Invalid class typecast");
  auto* D = dynamic_cast<TgarCustomClientDataSet*>(NestedOf(Master, Name));
  if (!D) throw EInvalidCast("Invalid class typecast");
  return D;
}

TgarCustomClientDataSet* TvkoCustomAbodeOrderStructure::SimpleOffersDataSet() { return Nested(FDataSet, SimpleOffers); }
TgarCustomClientDataSet* TvkoCustomAbodeOrderStructure::RoomServicesDataSet() { return Nested(FDataSet, RoomServices); }
TgarCustomClientDataSet* TvkoCustomAbodeOrderStructure::PlacesDataSet() { return Nested(FDataSet, Places); }
// Goes through the places, so the packets are those of the current place of the current offer.
// Moving either cursor changes the rows shown.
TgarCustomClientDataSet* TvkoCustomAbodeOrderStructure::PacketsDataSet() { return Nested(PlacesDataSet(), Packets); }
TgarCustomClientDataSet* TvkoCustomAbodeOrderStructure::TouristServicesDataSet() {
  return Nested(PlacesDataSet(), TouristServices);
}

// ---- TvkoAbodeOrderStructure ----------------------------------------------------------------

TvkoAbodeOrderStructure::TvkoAbodeOrderStructure(TDataSet* DataSet) : TvkoCustomAbodeOrderStructure(DataSet) {
  // Parents are made before their children, since each child registers with its parent in the
  // constructor. The order among siblings is also the order in which CopyFrom fills the nested
  // tables.
  FMain = std::make_unique<TvkoAbodeOrderStructureItem>("Main", nullptr);
  FSimpleOffers = std::make_unique<TvkoAbodeOrderStructureItem>(SimpleOffers, FMain.get());
  FRoomServices = std::make_unique<TvkoAbodeOrderStructureItem>(RoomServices, FMain.get());
  FPlaces = std::make_unique<TvkoAbodeOrderStructureItem>(Places, FMain.get());
  FPackets = std::make_unique<TvkoAbodeOrderStructureItem>(Packets, FPlaces.get());
  FTouristServices = std::make_unique<TvkoAbodeOrderStructureItem>(TouristServices, FPlaces.get());
  // Has to come before SetUp, which builds the dataset layout from the declared entries and binds
  // them.
  Declare();
  SetUp();
}

TvkoAbodeOrderStructure::~TvkoAbodeOrderStructure() {
  // The children first, then the root; the nested datasets before the dataset they show.
  FTouristServices.reset();
  FPackets.reset();
  FPlaces.reset();
  FRoomServices.reset();
  FSimpleOffers.reset();
  FMain.reset();
  if (FOwned) FOwned->Close();
}

// The root answers to "Main", which is not a field of any dataset; the other items answer to their
// table names. An unknown name gives nullptr.
TvkoAbodeOrderStructureItem* TvkoAbodeOrderStructure::Item(const std::string& Name) const {
  for (TvkoAbodeOrderStructureItem* I :
       {FMain.get(), FSimpleOffers.get(), FRoomServices.get(), FPlaces.get(), FPackets.get(), FTouristServices.get()})
    if (I->Name() == Name) return I;
  return nullptr;
}

void TvkoAbodeOrderStructure::Declare() {
  using TDecl = std::initializer_list<std::pair<const char*, TFieldType>>;
  // A text field without a length would hold one character in our datasets: the quota's short
  // name gets the length the order keeps for it.
  auto Add = [](TvkoAbodeOrderStructureItem& I, TDecl Fields) {
    for (auto [Name, Type] : Fields) I.AddField(Name, Type, Type == ftString ? 40 : 0);
  };
  // The order of the entries becomes the field order of a dataset created here. The nested tables
  // have to appear as ftDataSet entries, because SetUp looks for those definitions to put the
  // nested fields under.
  Add(*FMain, {{"Id", ftLargeint},
               {"ACTOfferId", ftLargeint},
               {"CacheTableId", ftLargeint},
               {"HotelQuotaId", ftInteger},
               {"HotelQuotaShortName", ftString},
               {"HotelId", ftInteger},
               {"HotelSetId", ftInteger},
               {"RoomCategoryId", ftInteger},
               {"RoomTypeId", ftInteger},
               {"BlockId", ftInteger},
               {"RoomPlacingId", ftInteger},
               {SimpleOffers, ftDataSet},
               {RoomServices, ftDataSet},
               {"Quantity", ftInteger},
               {Places, ftDataSet},
               {"BeginDate", ftDateTime},
               {"BeginDateInt", ftInteger},
               {"EndDate", ftDateTime},
               {"BeginDateExact", ftDateTime},
               {"EndDateExact", ftDateTime},
               {"OrderAmount", ftInteger},
               {"WithinPromoAction", ftInteger},
               {"Confirm", ftBoolean},
               {"Cost", ftCurrency},
               {"CurrencyId", ftInteger},
               {"ReservationLine", ftBlob},
               // The fill mode's own: an offer priced by the search, whose places take packets.
               {"SearchPrice", ftBoolean}});
  Add(*FSimpleOffers, {{"tOfferId", ftLargeint},
                       {"ACTOfferId", ftLargeint},
                       {"AbodePacketId", ftInteger},
                       {"AbodePacketBeginDate", ftDateTime},
                       {"AbodePacketEndDate", ftDateTime},
                       {"RoomServiceId", ftInteger},
                       {"RSBeginDate", ftDateTime},
                       {"RSEndDate", ftDateTime},
                       {"RSAmount", ftInteger},
                       {"TouristServiceId", ftInteger},
                       {"TSBeginDate", ftDateTime},
                       {"TSEndDate", ftDateTime},
                       {"TSAmount", ftInteger}});
  Add(*FRoomServices, {{"Id", ftLargeint},
                       {"tOfferId", ftLargeint},
                       {"ACTOfferId", ftLargeint},
                       {"ServiceId", ftInteger},
                       {"BeginDate", ftDateTime},
                       {"EndDate", ftDateTime},
                       {"OrderAmount", ftInteger}});
  // Packets and tourist services are declared inside the place, which makes them the second
  // nesting level and is why SetUp defines them in a separate pass.
  Add(*FPlaces, {{"Id", ftLargeint},
                 {"tOfferId", ftLargeint},
                 {"ACTOfferId", ftLargeint},
                 {"isAdditional", ftBoolean},
                 {"TouristTypeId", ftInteger},
                 {"Quantity", ftInteger},
                 {"AverageCost", ftCurrency},
                 {"PricePerRoom", ftBoolean},
                 {"ExactPrice", ftBoolean},
                 {Packets, ftDataSet},
                 {TouristServices, ftDataSet}});
  Add(*FPackets, {{"Id", ftLargeint},
                  {"OfferPlaceId", ftLargeint},
                  {"AbodePacketId", ftInteger},
                  {"BeginDate", ftDateTime},
                  {"BeginDateInt", ftInteger},
                  {"EndDate", ftDateTime},
                  {"OrderAmount", ftInteger},
                  // The fill mode compares offers by their packets' necessity too.
                  {"IsNecessary", ftBoolean}});
  Add(*FTouristServices, {{"Id", ftLargeint},
                          {"OfferPlaceId", ftLargeint},
                          {"ServiceId", ftInteger},
                          {"BeginDate", ftDateTime},
                          {"EndDate", ftDateTime},
                          {"OrderAmount", ftInteger},
                          {"IsAdditionalService", ftBoolean},
                          {"IsAbodeLinked", ftBoolean},
                          {"Cost", ftCurrency}});
}

// Ends with a dataset in FDataSet in every case: the one handed in, which stays the caller's, or
// one made and owned here.
void TvkoAbodeOrderStructure::SetUp() {
  if (!FDataSet) {
    FOwned = std::make_unique<TgarClientDataSet>();
    FDataSet = FOwned.get();
    FOwnsDataSet = true;
  }
  auto* Client = dynamic_cast<TpulCustomClientDataSet*>(FDataSet);
  // The layout is created just for a closed client dataset without fields, be it new or handed in.
  // One that has fields or is open keeps its own layout, and BindItems takes what it finds there.
  if (Client && Client->Fields().Count() == 0 && !Client->Active()) {
    TFieldDefs& Defs = Client->FieldDefs();
    Defs.Clear();
    FMain->DefineFields(Defs);
    Client->IndexDefs().push_back({"PRIMARY_KEY", "Id", "", "", IndexPrimary | IndexUnique});
    // Definitions are filled from the top down. The root pass has created vkc_ACTOfferPlace; this
    // pass puts the place's eleven fields under it, among them vkc_ACTOfferPacket; the next pass
    // can then find that one and fill it. In another order the lookups by name would find nothing
    // and the nested tables would have no fields.
    for (TvkoAbodeOrderStructureItem* I : {FSimpleOffers.get(), FRoomServices.get(), FPlaces.get()}) I->DefineNestedFields(Defs);
    for (int32_t I = 0; I < Defs.Count(); ++I)
      if (Defs[I].Name() == Places)
        for (TvkoAbodeOrderStructureItem* Child : {FPackets.get(), FTouristServices.get()})
          Child->DefineNestedFields(Defs[I].ChildDefs());
    Client->CreateDataSet();
  }
  BindItems();
}

// Runs once, from the constructor. A dataset handed in closed and with fields gets its root bound
// and no nested tables, and opening it later does not change that.
void TvkoAbodeOrderStructure::BindItems() {
  FMain->Bind(FDataSet);
  if (!FDataSet->Active()) return;
  // A nested table the dataset handed in lacks stays unbound, and so do the tables under it.
  auto NestedIfAny = [this](TDataSet* Master, const char* Name) -> TDataSet* {
    // Uses FindField and a cast that yields null, so a missing field or one of another kind means
    // "no such table" here, where NestedOf would raise.
    if (!Master || !dynamic_cast<TDataSetField*>(Master->FindField(Name))) return nullptr;
    return NestedOf(Master, Name);
  };
  FSimpleOffers->Bind(NestedIfAny(FDataSet, SimpleOffers));
  FRoomServices->Bind(NestedIfAny(FDataSet, RoomServices));
  // A null place set passes through NestedIfAny and leaves packets and tourist services unbound
  // too.
  TDataSet* PlaceSet = NestedIfAny(FDataSet, Places);
  FPlaces->Bind(PlaceSet);
  FPackets->Bind(NestedIfAny(PlaceSet, Packets));
  FTouristServices->Bind(NestedIfAny(PlaceSet, TouristServices));
}

// Starting at the root is enough, as CopyFrom walks the children itself. Offers already here stay
// and the new ones follow them.
void TvkoAbodeOrderStructure::CopyOffers(TvkoAbodeOrderStructure& Source, bool CurrentOnly) {
  FMain->CopyFrom(Source.FMain.get(), CurrentOnly);
}

// The order of the steps matters. Offers without a single packet must go first, since filling
// could otherwise give them packets and keep them. Duplicates are looked for last, because two
// offers may become equal only once their empty places are filled. The tidying runs over all the
// rows here, not just those copied now.
void TvkoAbodeOrderStructure::CopyOffersWithPackets(TvkoAbodeOrderStructure& Source, bool Fill) {
  CopyOffers(Source, false);
  if (!Fill) return;
  RemoveOffersWithoutPackets();
  FillPlacesWithPackets(Source);
  RemoveDuplicateOffers();
}

namespace {

// A missing dataset, a missing field and a null value all count as false, so without a SearchPrice
// field no offer is taken as priced by the search.
bool IsTrue(TDataSet* D, const char* Name) {
  TField* F = D ? D->FindField(Name) : nullptr;
  return F && !F->IsNull() && F->AsBoolean();
}

// A missing field reads as Null, which keeps the comparisons below working on datasets with fewer
// fields.
Variant ValueOf(TDataSet* D, const char* Name) {
  TField* F = D ? D->FindField(Name) : nullptr;
  return F ? F->Value() : Variant::Null();
}

}  // namespace

bool TvkoAbodeOrderStructure::HasPlaceWithPackets() {
  TDataSet* PlaceSet = FPlaces->DataSet();
  TDataSet* PacketSet = FPackets->DataSet();
  if (!PlaceSet || !PacketSet) return false;
  // Moving to a place makes PacketSet show that place's packets, so its emptiness is a statement
  // about the current place.
  for (PlaceSet->First(); !PlaceSet->Eof(); PlaceSet->Next())
    if (!PacketSet->IsEmpty()) return true;
  return false;
}

// Offers not marked SearchPrice stay whatever their packets. For the marked ones an unbound place
// or packet table counts as having no packets.
void TvkoAbodeOrderStructure::RemoveOffersWithoutPackets() {
  TDataSet& Main = *FDataSet;
  Main.First();
  while (!Main.Eof()) {
    if (IsTrue(&Main, "SearchPrice") && !HasPlaceWithPackets())
      Main.Delete();  // the next row becomes current
    else
      Main.Next();
  }
}

// A Null placing or tourist type means "any". On success the offer, place and packet cursors stay
// on the hit, and FillPlacesWithPackets reads and writes through them; on failure the offers are
// at their end.
bool TvkoAbodeOrderStructure::FindPlace(bool WithPackets, const Variant& RoomPlacingId, const Variant& TouristTypeId) {
  TDataSet& Main = *FDataSet;
  TDataSet* PlaceSet = FPlaces->DataSet();
  TDataSet* PacketSet = FPackets->DataSet();
  if (!PlaceSet || !PacketSet) return false;
  for (Main.First(); !Main.Eof(); Main.Next()) {
    if (!IsTrue(&Main, "SearchPrice")) continue;
    if (!RoomPlacingId.IsNull() && !VarSameValues(ValueOf(&Main, "RoomPlacingId"), RoomPlacingId)) continue;
    for (PlaceSet->First(); !PlaceSet->Eof(); PlaceSet->Next()) {
      if (!TouristTypeId.IsNull() && !VarSameValues(ValueOf(PlaceSet, "TouristTypeId"), TouristTypeId)) continue;
      // True when the place is in the wanted state: looking for packets, a filled place gives
      // false != true; looking for none, an empty one gives true != false. The other two pairings
      // go on searching.
      if (PacketSet->IsEmpty() != WithPackets) return true;
    }
  }
  return false;
}

// Each pass either fills the place found or deletes its offer, so the number of places without
// packets falls and the loop ends. The search restarts from the first offer every time, which
// makes the moved cursors harmless.
void TvkoAbodeOrderStructure::FillPlacesWithPackets(TvkoAbodeOrderStructure& Source) {
  // Each place without packets takes those of the source's first place of its tourist type in an
  // offer of its placing; an offer one of whose places finds none goes.
  while (FindPlace(false, Variant::Null(), Variant::Null())) {
    // Read at once, while the cursors are on the place found. The null checks that follow are
    // needed because FindPlace takes Null as "any" and would deliver packets of an unrelated
    // place.
    const Variant Placing = ValueOf(FDataSet, "RoomPlacingId"), TouristType = ValueOf(FPlaces->DataSet(), "TouristTypeId");
    if (!Placing.IsNull() && !TouristType.IsNull() && Source.FindPlace(true, Placing, TouristType))
      FPackets->CopyFrom(Source.FPackets.get(), false);
    // A place still without packets (none copied) would be found again for ever: its offer goes.
    if (FPackets->DataSet()->IsEmpty()) FDataSet->Delete();
  }
}

namespace {

// An offer as the duplicates are told: its placing and, per place in order, its packets' keys.
struct TOfferPackets {
  // Places is indexed by place, then packet, then key, the keys in the order of the Keys list in
  // RemoveDuplicateOffers.
  Variant Id, RoomPlacingId;
  std::vector<std::vector<std::vector<Variant>>> Places;
};

// Places are compared by position, packets within a place in any order. A place with packets A, B
// equals one with B, A; but two places holding A and then B differ from two holding B and then A.
bool SamePackets(const TOfferPackets& A, const TOfferPackets& B) {
  if (A.Places.size() != B.Places.size()) return false;
  for (size_t P = 0; P < A.Places.size(); ++P) {
    const auto &Own = A.Places[P], &Other = B.Places[P];
    if (Own.size() != Other.size()) return false;
    for (const auto& Packet : Own) {
      // Indexing O by Packet's size relies on both having one value per key, which holds because a
      // missing field is stored as Null and not left out.
      const bool Found = std::any_of(Other.begin(), Other.end(), [&](const std::vector<Variant>& O) {
        for (size_t K = 0; K < Packet.size(); ++K)
          if (!VarSameValues(Packet[K], O[K])) return false;
        return true;
      });
      if (!Found) return false;
    }
  }
  return true;
}

}  // namespace

void TvkoAbodeOrderStructure::RemoveDuplicateOffers() {
  // What makes two packets equal. Their Id and OfferPlaceId are not compared, so equal packets of
  // different places can match.
  static const char* const Keys[] = {"AbodePacketId", "BeginDate", "EndDate", "OrderAmount", "IsNecessary"};
  TDataSet& Main = *FDataSet;
  TDataSet* PlaceSet = FPlaces->DataSet();
  TDataSet* PacketSet = FPackets->DataSet();
  if (!PlaceSet || !PacketSet) return;
  // All offers are read into memory first, because the nested datasets show one offer at a time
  // and two cannot be compared through the cursors.
  std::vector<TOfferPackets> Offers;
  for (Main.First(); !Main.Eof(); Main.Next()) {
    TOfferPackets O{ValueOf(&Main, "Id"), ValueOf(&Main, "RoomPlacingId"), {}};
    for (PlaceSet->First(); !PlaceSet->Eof(); PlaceSet->Next()) {
      auto& Packets = O.Places.emplace_back();
      for (PacketSet->First(); !PacketSet->Eof(); PacketSet->Next()) {
        auto& Packet = Packets.emplace_back();
        for (const char* K : Keys) Packet.push_back(ValueOf(PacketSet, K));
      }
    }
    Offers.push_back(std::move(O));
  }
  // A later offer of another Id, of the same placing and with the same packets per place, goes.
  std::vector<bool> Gone(Offers.size(), false);
  // The earliest offer of a group stays. If offers 1, 2 and 3 are alike, the pass for 1 marks 2
  // and 3, and both are then skipped as starting points. Offers sharing an Id are not treated as
  // duplicates of each other.
  for (size_t I = 0; I < Offers.size(); ++I) {
    if (Gone[I]) continue;
    for (size_t J = I + 1; J < Offers.size(); ++J)
      if (!Gone[J] && !VarSameValues(Offers[I].Id, Offers[J].Id) &&
          VarSameValues(Offers[I].RoomPlacingId, Offers[J].RoomPlacingId) && SamePackets(Offers[I], Offers[J]))
        Gone[J] = true;
  }
  size_t I = 0;
  for (Main.First(); !Main.Eof(); ++I)
    if (I < Gone.size() && Gone[I])
      Main.Delete();  // the next row becomes current; after the last one the end is reached
    else
      Main.Next();
}
