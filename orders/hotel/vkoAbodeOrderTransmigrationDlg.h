// The tourist transmigration dialog ("Переселение туристов"): tourists of the book's accommodation
// orders of one hotel set and stay change places between rooms (their ticked services going with
// them, or with "Перенести только услуги" only the services), and a tourist without a place moves
// with his services into a room of another order. Every move changes the book at once through the
// accommodation box; Cancel returns the orders to what they were when the dialog opened.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tourism/dialogs/vkcAppSizeableDlg.h"
#include "runtime/Variant.h"

class QCheckBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TvkoOrderBookAbodeOrderEditBox;

// One tourist service of a place, or the place's packets as one row (Packet, Packets: the runs as
// a data packet).
struct TvkoTransmigrationService {
  std::map<std::string, Variant> Row;
  bool Packet = false, Necessary = false;
  Variant Packets;
};
struct TvkoTransmigrationPlace {
  Variant Id, TouristId, TouristTypeId, BirthDate;
  bool IsAdditional = false, IsMain = true;
  std::vector<TvkoTransmigrationService> Services;  // main places only
};
struct TvkoTransmigrationRoom {
  Variant OrderNumber, OrderId, RoomId, RoomPlacingId, RoomCategoryId;
  std::string Description;
  std::vector<TvkoTransmigrationPlace> Places;
};

class TvkoOrderBookAbodeOrderTouristTransmigrationDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkoOrderBookAbodeOrderTouristTransmigrationDialog(QWidget* Owner = nullptr);
  ~TvkoOrderBookAbodeOrderTouristTransmigrationDialog() override;

  // The source and target trees: rooms, their places, a main place's services (column 0 the tick).
  QTreeWidget *gFrom = nullptr, *gTo = nullptr;
  QCheckBox* eServiceOnly = nullptr;      // "Перенести только услуги"
  QToolButton* bTransmigration = nullptr;  // executes the ticked move
  enum { colCheck, colName, colKind, colOrder };

  // Opened on a place (the source ticked) or on a room of the box's current order.
  void Setup(TvkoOrderBookAbodeOrderEditBox& Box, const Variant& RoomId, const Variant& PlaceId);
  void BuildTrees();
  QTreeWidgetItem* RoomItem(QTreeWidget* Tree, const Variant& RoomId) const;
  QTreeWidgetItem* PlaceItem(QTreeWidget* Tree, const Variant& RoomId, const Variant& PlaceId) const;
  // The move the ticks describe; False when nothing was moved (declined, refused).
  bool ExecuteTransmigration();
  void UpdateAction();

private:
  void Fill(QTreeWidget* Tree, bool Source);
  void TickChanged(QTreeWidget* Tree, QTreeWidgetItem* Item);
  void SourcePlaceTicked(QTreeWidgetItem* Item, bool T);
  void TargetPlaceTicked(QTreeWidgetItem* Item, bool T);
  void TargetRoomTicked(QTreeWidgetItem* Item, bool T);
  QTreeWidgetItem* Ticked(QTreeWidget* Tree, int Level) const;
  const TvkoTransmigrationRoom* RoomOf(const QTreeWidgetItem* Item) const;
  const TvkoTransmigrationPlace* PlaceOf(const QTreeWidgetItem* Item) const;
  const TvkoTransmigrationService* ServiceOf(const QTreeWidgetItem* Item) const;
  bool TargetPlaceAllowed(const QTreeWidgetItem* Source, const QTreeWidgetItem* Target) const;
  bool TargetRoomAllowed(const QTreeWidgetItem* Source, const QTreeWidgetItem* Room) const;
  bool ServiceFits(const TvkoTransmigrationService& S, const TvkoTransmigrationRoom& Room,
                   const TvkoTransmigrationPlace& Place) const;
  void SetTickable(QTreeWidgetItem* Item, bool Tickable, bool Checked);

  TvkoOrderBookAbodeOrderEditBox* FBox = nullptr;
  std::vector<TvkoTransmigrationRoom> FRooms;
  Variant FStartOrder, FStartRoom, FStartPlace;
  bool FOnPlace = false, FChanging = false;
};

// Runs the dialog over the box's orders; the book returns to what it was unless OK closes it.
bool ExecuteTouristTransmigrationDialog(TvkoOrderBookAbodeOrderEditBox& Box, const Variant& RoomId,
                                        const Variant& PlaceId);
