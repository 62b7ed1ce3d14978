// The accommodation offer's shape as the client keeps it in memory: one row per offer (hotel, quota
// or block, room category and placing, stay, rooms, price) with nested simple offers, room
// services and places, and per place nested packets and tourist services, named after the
// server's offer cache tables. The structure lays this shape over a dataset (one handed in, or
// one of its own) and copies offers with all their nested rows between two such datasets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clientdata/DB.h"

class TgarCustomClientDataSet;
class TpulCustomClientDataSet;

// One table of the structure: its name (the nested field's name in the parent table), its
// declared fields and the dataset they are bound to.
class TvkoCustomAbodeOrderStructureItem {
public:
  struct TFieldEntry {
    std::string Name;
    TFieldType DataType = ftUnknown;
    int32_t Size = 0;
    TField* Field = nullptr;  // nullptr while unbound, or when the bound dataset lacks the field
  };

  TvkoCustomAbodeOrderStructureItem(std::string Name, TvkoCustomAbodeOrderStructureItem* Parent);
  virtual ~TvkoCustomAbodeOrderStructureItem() = default;
  TvkoCustomAbodeOrderStructureItem(const TvkoCustomAbodeOrderStructureItem&) = delete;
  TvkoCustomAbodeOrderStructureItem& operator=(const TvkoCustomAbodeOrderStructureItem&) = delete;

  TvkoCustomAbodeOrderStructureItem* Parent() const { return FParent; }
  // In the order nested rows are copied; not owned.
  const std::vector<TvkoCustomAbodeOrderStructureItem*>& Children() const { return FChildren; }
  const std::string& Name() const { return FName; }
  TDataSet* DataSet() const { return FDataSet; }
  int32_t Count() const { return int32_t(FFields.size()); }
  const TFieldEntry& Fields(int32_t Index) const { return FFields.at(size_t(Index)); }

  void AddField(const std::string& Name, TFieldType DataType, int32_t Size = 0);
  void ClearFields() { FFields.clear(); }
  // Binds the entries to the dataset's fields of their names.
  void Bind(TDataSet* DataSet);
  // One definition per entry, in order (not required).
  void DefineFields(TFieldDefs& Defs) const;
  // The entries' definitions under the definition named after the item.
  void DefineNestedFields(TFieldDefs& Defs) const;
  TvkoCustomAbodeOrderStructureItem* FindChild(const std::string& Name) const;
  int32_t IndexOfField(const std::string& Name) const;
  // The source's values of the fields both bind, matched by name.
  void CopyRecord(const TvkoCustomAbodeOrderStructureItem& Source);
  // The source dataset's current row (CurrentOnly) or all its rows from the first, each appended
  // here with its nested rows of every depth; nothing for no source.
  void CopyFrom(TvkoCustomAbodeOrderStructureItem* Source, bool CurrentOnly);

private:
  std::string FName;
  TvkoCustomAbodeOrderStructureItem* FParent;
  std::vector<TvkoCustomAbodeOrderStructureItem*> FChildren;
  TDataSet* FDataSet = nullptr;
  std::vector<TFieldEntry> FFields;
};

class TvkoAbodeOrderStructureItem : public TvkoCustomAbodeOrderStructureItem {
public:
  using TvkoCustomAbodeOrderStructureItem::TvkoCustomAbodeOrderStructureItem;
};

// The root dataset (not owned here) and its nested tables of the current rows, each looked up by
// name at every call: a missing field raises the dataset's error, a nested dataset of another
// class EInvalidCast.
class TvkoCustomAbodeOrderStructure {
public:
  explicit TvkoCustomAbodeOrderStructure(TDataSet* DataSet = nullptr) : FDataSet(DataSet) {}
  virtual ~TvkoCustomAbodeOrderStructure();
  TvkoCustomAbodeOrderStructure(const TvkoCustomAbodeOrderStructure&) = delete;
  TvkoCustomAbodeOrderStructure& operator=(const TvkoCustomAbodeOrderStructure&) = delete;

  TDataSet* DataSet() const { return FDataSet; }
  TgarCustomClientDataSet* SimpleOffersDataSet();
  TgarCustomClientDataSet* RoomServicesDataSet();
  TgarCustomClientDataSet* PlacesDataSet();
  TgarCustomClientDataSet* PacketsDataSet();
  TgarCustomClientDataSet* TouristServicesDataSet();

protected:
  TDataSet* FDataSet;
  // The nested dataset shown for Master's field Name: the one bound to it, else one made here
  // (owned by the structure) and bound.
  TDataSet* NestedOf(TDataSet* Master, const std::string& Name);

private:
  TgarCustomClientDataSet* Nested(TDataSet* Master, const char* Name);
  std::vector<std::unique_ptr<TgarCustomClientDataSet>> FNested;
};

// The offer structure with its six tables: Main, and under it vkc_ACTSimpleOffer,
// vkc_ACTOfferRoomService and vkc_ACTOfferPlace; under the places vkc_ACTOfferPacket and
// vkc_ACTOfferTouristService. A dataset handed in that already has fields is used as it is (its
// missing fields stay unbound); without one the structure makes and owns a dataset of the declared
// layout.
class TvkoAbodeOrderStructure : public TvkoCustomAbodeOrderStructure {
public:
  explicit TvkoAbodeOrderStructure(TDataSet* DataSet = nullptr);
  ~TvkoAbodeOrderStructure() override;

  bool OwnsDataSet() const { return FOwnsDataSet; }
  TvkoAbodeOrderStructureItem* Main() const { return FMain.get(); }
  TvkoAbodeOrderStructureItem* Item(const std::string& Name) const;

  // The source's current offer (CurrentOnly) or all its offers, with their nested rows.
  void CopyOffers(TvkoAbodeOrderStructure& Source, bool CurrentOnly);
  // All the source's offers; with Fill, the offers priced by the search (SearchPrice) are then
  // tidied by their packets: one none of whose places has a packet goes, a place without packets
  // takes those of the source's first place of its tourist type in an offer of its placing (its
  // offer goes when there is none), and of offers of one placing with the same packets per place
  // only the first stays.
  void CopyOffersWithPackets(TvkoAbodeOrderStructure& Source, bool Fill);

private:
  bool FOwnsDataSet = false;
  std::unique_ptr<TDataSet> FOwned;
  std::unique_ptr<TvkoAbodeOrderStructureItem> FMain, FSimpleOffers, FRoomServices, FPlaces, FPackets, FTouristServices;
  void Declare();
  void SetUp();
  void BindItems();
  // Whether a place of the current offer has a packet (the places' cursor moves).
  bool HasPlaceWithPackets();
  // Positions the offers and their places on the first place, of an offer priced by the search (of
  // the placing when given), of the tourist type when given, with packets or without.
  bool FindPlace(bool WithPackets, const Variant& RoomPlacingId, const Variant& TouristTypeId);
  void RemoveOffersWithoutPackets();
  void FillPlacesWithPackets(TvkoAbodeOrderStructure& Source);
  void RemoveDuplicateOffers();
};
