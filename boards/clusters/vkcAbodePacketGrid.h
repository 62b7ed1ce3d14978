// The packet board ("Выбор пакетов"): the accommodation cluster board whose rows are the packets
// that can be ordered for a place, at most one packet a day. A selection never crosses a day taken
// by another packet (such days are greyed), and ordering a packet for the whole stay first deletes
// the other packets of those days, all rows under one save point.
#pragma once

#include <memory>
#include <string>

#include "boards/clusters/vkcAbodeDateGrid.h"

class TvkcAbodePacketGridItem : public TvkcAbodeDateGridItem {
public:
  using TvkcAbodeDateGridItem::TvkcAbodeDateGridItem;
  void GetDrawStyle(TgarDrawStyle& Style) const override;
  std::string GetHintText() const override;
  std::unique_ptr<TgarDateIntervalItem> NewInstance(int32_t Id, int32_t RowId) const override {
    return std::make_unique<TvkcAbodePacketGridItem>(Id, RowId);
  }
};

class TvkcAbodePacketClasterItem : public TvkcAbodeClasterItem {
public:
  using TvkcAbodeClasterItem::TvkcAbodeClasterItem;
  std::string GetHintText() const override;
  std::string GetKeyFieldName() const override { return "AbodePacketId"; }
  std::unique_ptr<TgarDateIntervalItem> NewInstance(int32_t Id, int32_t RowId) const override {
    return std::make_unique<TvkcAbodePacketClasterItem>(Id, RowId);
  }
};

class TvkcAbodePacketClasterItemStorage : public TvkcAbodeClasterItemStorage {
public:
  using TvkcAbodeClasterItemStorage::TvkcAbodeClasterItemStorage;
  bool CheckCells(const TvkcCellList& Cells) const override;
  bool CanEditClaster(TvkcClasterItem* Claster) override;
  void MarkClasteredCells(TvkcIntervalListTool& Tool) override;
  bool FillRow(int32_t RowKey) override;
  bool ConfirmAnnulment() override;
  std::string GetDeleteQuestion(int32_t Kind) const override;
  std::string GetPartialFillText() const override { return "Невозможно заказать пакет на весь период проживания."; }
};

class TvkcAbodePacketGrid : public TvkcAbodeDateGrid {
public:
  using TvkcAbodeDateGrid::TvkcAbodeDateGrid;
  std::unique_ptr<TvkcClasterDateGridItem> CreateGridItem(int32_t Id, int32_t RowId) override {
    return std::make_unique<TvkcAbodePacketGridItem>(Id, RowId);
  }
  std::unique_ptr<TvkcClasterItem> CreateClasterItem(int32_t Id, int32_t RowId) override {
    return std::make_unique<TvkcAbodePacketClasterItem>(Id, RowId);
  }
  std::unique_ptr<TvkcClasterItemStorage> CreateClasterStorage() override {
    return std::make_unique<TvkcAbodePacketClasterItemStorage>(this);
  }
};

// The packet board's legend: confirmed, not confirmed, needs no confirmation, obligatory.
void FillPacketLegend(TvkcLegendManager& Manager);
