// The reservation variants of an availability search or of the hotel reservation dialog as a
// model: a line per offer row (its stay, quotas, blocks and room services) and per place of it
// its packets and tourist services, each a reference id with a period. The variants grid keeps
// the indexes of lines and places in its unbound columns and asks this model for the texts and
// hints of its packet, service and block cells, a place's services cost, and whether two sets of
// variants hold the same places.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulMultiLanguage.h"

class TDataSet;
class TpulCustomClientDataSet;

// ---- items: a reference id with a period ----

class TvkoIdItem {
public:
  virtual ~TvkoIdItem() = default;
  Variant Id;
  virtual std::string GetShortName() const { return {}; }
  virtual std::string GetName(TpulLanguageId) const { return {}; }
};

class TvkoPeriodItem : public TvkoIdItem {
public:
  Variant Value;
  double BeginDate = 0, EndDate = 0;
  // The begin and end as dates with their times, " - " between.
  virtual std::string GetPeriodText() const;
};

// Accommodation packets, named from cdsAbodePacketLookup.
class TvkoPacketItem : public TvkoPeriodItem {
public:
  std::string GetShortName() const override;
  std::string GetName(TpulLanguageId Language) const override;
};

// Services, named from cdsServiceLookup; a service of a method other than the twenty-four-hour
// one (or none) shows its period as dates.
class TvkoServiceItem : public TvkoPeriodItem {
public:
  std::string GetShortName() const override;
  std::string GetName(TpulLanguageId Language) const override;
  std::string GetPeriodText() const override;
};

// Quotas and blocks: named from a lookup by their key field, without a period text.
class TvkoCustomQBItem : public TvkoPeriodItem {
public:
  virtual TpulCustomClientDataSet* GetLookupDataSet() const { return nullptr; }
  virtual std::string GetKeyFieldName() const { return "Id"; }
  Variant LookupName() const;
  Variant LookupShortName() const;
};

class TvkoQuotaItem : public TvkoCustomQBItem {
public:
  std::string GetShortName() const override;
  std::string GetName(TpulLanguageId Language) const override;
  std::string GetPeriodText() const override { return {}; }
  std::string GetKeyFieldName() const override { return "HotelQuotaId"; }
  virtual bool WithContract() const { return true; }
};

// The blocks' lookup is the group-block lookup of the grid the lines belong to.
class TvkoBlockItem : public TvkoQuotaItem {
public:
  std::function<TpulCustomClientDataSet*()> Lookup;
  TpulCustomClientDataSet* GetLookupDataSet() const override { return Lookup ? Lookup() : nullptr; }
  std::string GetKeyFieldName() const override { return "GroupBlockId"; }
  bool WithContract() const override { return false; }
};

// The items of one kind in the order they were added; the language is the owner's.
class TvkoPeriodItemList {
public:
  using TFactory = std::function<std::unique_ptr<TvkoPeriodItem>()>;
  TvkoPeriodItemList(TFactory Make, TpulLanguageId Language) : FMake(std::move(Make)), FLanguage(Language) {}

  TvkoPeriodItem& Add(const Variant& Id, const Variant& Value, double BeginDate, double EndDate);
  int32_t Count() const { return int32_t(FItems.size()); }
  const TvkoPeriodItem& Items(int32_t Index) const { return *FItems.at(size_t(Index)); }
  // Each distinct id that is not Null, as an integer, in the order of its first appearance.
  void CollectIds(std::vector<int32_t>& Ids) const;
  // The names joined by ", ": full names where the program shows them (the short name when a
  // full one is empty), else short names.
  std::string GetNamesText() const;
  // A line per item: its name and, when it has a begin, its period; CR LF between.
  std::string GetItemsText() const;
  double TotalDays() const;
  // The first item with an equal id, begin and end; -1 when none.
  int32_t IndexOfItem(const Variant& Id, double BeginDate, double EndDate) const;
  bool SameItems(const TvkoPeriodItemList& Other) const;
  Variant SumValues() const;
  TpulLanguageId Language() const { return FLanguage; }

private:
  TFactory FMake;
  TpulLanguageId FLanguage;
  std::vector<std::unique_ptr<TvkoPeriodItem>> FItems;
};

// ---- places and lines ----

struct TvkoPlaceInfo {
  TvkoPlaceInfo(TpulLanguageId Language);
  int64_t Key = 0;   // the place row's Id
  int32_t Index = 0;  // in the places array
  bool PricePerRoom = false;
  Variant TouristTypeId;  // empty for a place priced per room
  int32_t Quantity = 1;
  int64_t LineKey = 0;  // the Key of the line that holds it
  TvkoPeriodItemList Packets, Services;  // Services' Value: the cost
};

struct TvkoMasterLineInfo {
  TvkoMasterLineInfo(TpulLanguageId Language, const std::function<TpulCustomClientDataSet*()>& BlockLookup);
  int64_t Key = 0;    // the offer's Id
  int32_t Index = 0;  // in the lines array
  Variant BeginDate, EndDate;
  std::vector<TvkoPlaceInfo*> Places;  // not owned
  TvkoPeriodItemList RoomServices, Quotas, Blocks;
};

// The variants: lines and places addressed by their indexes (nothing at an index never given;
// indexes are not reused until Clear).
class TvkoReservationVariantsData {
public:
  explicit TvkoReservationVariantsData(TpulLanguageId Language);
  ~TvkoReservationVariantsData();

  // The group-block lookup of the grid the lines belong to (the host's grid info).
  std::function<TpulCustomClientDataSet*()> BlockGroupLookup;

  // Adds the offer of the dataset's current row; the new line's index.
  int32_t LoadVariants(TDataSet& Offers);
  void Clear();
  bool PriceChanged() const { return FPriceChanged; }
  // Both have lines, as many places of each tourist type, and each own place's packets are those
  // of the other's first place of its tourist type (where both have packets).
  bool SamePlaces(const TvkoReservationVariantsData& Other) const;
  // Both have lines and their first lines as many places.
  bool SameFirstLineQuantity(const TvkoReservationVariantsData& Other) const;

  const TvkoMasterLineInfo* Line(int32_t Index) const;
  const TvkoPlaceInfo* Place(int32_t Index) const;
  TpulLanguageId Language() const { return FLanguage; }

private:
  TpulLanguageId FLanguage;
  bool FPriceChanged = false;
  std::map<int32_t, std::unique_ptr<TvkoMasterLineInfo>> FLines;
  std::map<int32_t, std::unique_ptr<TvkoPlaceInfo>> FPlaces;
  int32_t AddOffer(TDataSet& Offers);
};

// ---- the texts of a line and of a place (empty, Null or 0 for an index without one) ----

// The distinct packets of the line's places; "* " in front unless it is one packet that covers
// every place's stay (to the second).
std::string LinePacketsText(const TvkoReservationVariantsData& Data, int32_t Line);
// The packet lines of the line's only place, or of all places merged: a packet of one period on
// places of different tourist types once, without the type.
std::string LinePacketsHint(const TvkoReservationVariantsData& Data, int32_t Line);
// The distinct packet ids of the line's places (a 0-based array of integers); Null for none.
Variant LinePacketIds(const TvkoReservationVariantsData& Data, int32_t Line);
std::string LineRoomServicesText(const TvkoReservationVariantsData& Data, int32_t Line);
std::string LineRoomServicesHint(const TvkoReservationVariantsData& Data, int32_t Line);
std::string LineBlocksText(const TvkoReservationVariantsData& Data, int32_t Line);
std::string LineBlocksHint(const TvkoReservationVariantsData& Data, int32_t Line);
int32_t LinePlacesQuantity(const TvkoReservationVariantsData& Data, int32_t Line);
// The index of the line's place with the key and the tourist type (two empty types are the same);
// -1 when none.
int32_t FindPlaceInLine(const TvkoReservationVariantsData& Data, int32_t Line, const Variant& TouristTypeId, int64_t PlaceKey);

std::string PlacePacketsText(const TvkoReservationVariantsData& Data, int32_t Place);
std::string PlacePacketsHint(const TvkoReservationVariantsData& Data, int32_t Place);
std::string PlaceServicesText(const TvkoReservationVariantsData& Data, int32_t Place);
std::string PlaceServicesHint(const TvkoReservationVariantsData& Data, int32_t Place);
// The sum of the place's service costs that are not empty, from 0; Null for no place.
Variant PlaceServicesCost(const TvkoReservationVariantsData& Data, int32_t Place);
bool PlacePricePerRoom(const TvkoReservationVariantsData& Data, int32_t Place);
