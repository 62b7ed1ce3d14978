// The tourist transmigration dialog ("Переселение туристов"): tourists of the book's accommodation
// orders of one hotel set and stay change places between rooms (their ticked services going with
// them, or with "Перенести только услуги" only the services), and a tourist without a place moves
// with his services into a room of another order. Every move changes the book at once through the
// accommodation box; Cancel returns the orders to what they were when the dialog opened.
//
// Each side is a tree of three nested in-memory datasets (rooms > places > a main place's services,
// the nested levels the fields "dsPlace" and "dsPlaceService") shown in a grid of three levels; the
// ticks are the rows' "Check", and "PossibleCheck" says whether a row may be ticked at all.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QModelIndex>

#include "tourism/dialogs/vkcAppSizeableDlg.h"
#include "runtime/Variant.h"

class QAction;
class QCheckBox;
class QSplitter;
class QToolButton;
class TDataSet;
class TDataSource;
class TgarDataGrid;
class TgarDataGridLevel;
class TgarGridDBTableView;
class TpulClientDataSet;
class TvkoOrderBookAbodeOrderEditBox;

// What the box reads of its orders for the dialog: one room, its places with tourists, a main
// place's tourist services and its packets as one row (Packet, Packets: the runs as a data packet).
struct TvkoTransmigrationService {
  std::map<std::string, Variant> Row;
  bool Packet = false, Necessary = false;
  Variant Packets;
  Variant Value(const char* Name) const;
};
struct TvkoTransmigrationPlace {
  Variant Id, TouristId, TouristTypeId, BirthDate;
  bool IsAdditional = false, IsMain = true;
  std::vector<TvkoTransmigrationService> Services;  // main places only
};
struct TvkoTransmigrationRoom {
  Variant OrderNumber, OrderId, RoomId, RoomPlacingId, RoomCategoryId, HotelSetId, BeginDate, EndDate;
  bool PricePerRoom = false;
  std::string RoomNumber, Description;
  std::vector<TvkoTransmigrationPlace> Places;
};

class TvkoOrderBookAbodeOrderTouristTransmigrationDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkoOrderBookAbodeOrderTouristTransmigrationDialog(QWidget* Owner = nullptr);
  ~TvkoOrderBookAbodeOrderTouristTransmigrationDialog() override;

  TgarDataGrid *gFrom = nullptr, *gTo = nullptr;
  QSplitter* spBetweenLine = nullptr;
  QCheckBox* eServiceOnly = nullptr;  // "Перенести только услуги"
  QToolButton* bTransmigration = nullptr;
  QAction* actTransmigration = nullptr;  // executes the ticked move
  // The views: rooms, places, a main place's services, and the one line an additional place shows.
  TgarGridDBTableView *gvAbodeOderFrom = nullptr, *gvPlaceFrom = nullptr, *gvPlaceServiceFrom = nullptr;
  TgarGridDBTableView *gvAbodeOderTo = nullptr, *gvPlaceTo = nullptr, *gvPlaceServiceTo = nullptr;
  TgarGridDBTableView *gvEmptyFrom = nullptr, *gvEmptyTo = nullptr;
  // The two sides' trees.
  std::unique_ptr<TpulClientDataSet> dsAbodeOrderFrom, dsPlaceFrom, dsPlaceServiceFrom;
  std::unique_ptr<TpulClientDataSet> dsAbodeOrderTo, dsPlaceTo, dsPlaceServiceTo;

  // Opened on a place (the source ticked) or on a room of the box's current order.
  void Setup(TvkoOrderBookAbodeOrderEditBox& Box, const Variant& RoomId, const Variant& PlaceId);
  // Both trees read from the book again, the ticks as the opening gives them.
  void BuildTrees();

  // What a side shows, for the user's clicks and a test's: the room's row in the rooms view, the
  // place's and the service's tick cells in their rooms' and places' views (invalid: not shown).
  QModelIndex RoomCell(bool Source, const Variant& RoomId, int Column = 0);
  QModelIndex PlaceCell(bool Source, const Variant& RoomId, const Variant& PlaceId, int Column = 0);
  QModelIndex ServiceCell(bool Source, const Variant& RoomId, const Variant& PlaceId, const Variant& ServiceRowId,
                          int Column = 0);
  // The view a shown place's services are in (nullptr: not shown).
  TgarGridDBTableView* ServiceView(bool Source, const Variant& RoomId, const Variant& PlaceId);
  TgarGridDBTableView* PlaceView(bool Source, const Variant& RoomId);
  // A cell as its view shows it: the text, and the tick (Null: no tick box).
  static std::string CellText(const QModelIndex& Cell);
  static Variant CellTick(const QModelIndex& Cell);
  // A click on a tick cell: False when the cell takes none.
  static bool ClickTick(const QModelIndex& Cell);

  // The move the ticks describe; False when nothing was moved (declined, refused).
  bool ExecuteTransmigration();
  void UpdateAction();

private:
  struct TSide;
  TSide& Side(bool Source);
  void MakeSide(TSide& S);
  void MakeViews(TSide& S);
  void Fill(TSide& S);
  void ShowTicks();
  void TickSourcePlace(const Variant& RoomId, const Variant& PlaceId, bool T);
  void TickTargetPlace(const Variant& RoomId, const Variant& PlaceId, bool T);
  void TickTargetRoom(const Variant& RoomId, bool T);
  void TickService(bool Source, const Variant& RoomId, const Variant& PlaceId, const Variant& RowId, bool T);
  bool TargetPlaceAllowed(const TvkoTransmigrationRoom& SR, const TvkoTransmigrationPlace& S,
                          const TvkoTransmigrationRoom& TR, const TvkoTransmigrationPlace& T) const;
  bool TargetRoomAllowed(const TvkoTransmigrationRoom& SR, const TvkoTransmigrationPlace& S,
                         const TvkoTransmigrationRoom& R) const;
  bool ServiceFits(const TvkoTransmigrationService& Sv, const TvkoTransmigrationRoom& Room,
                   const Variant& TouristTypeId) const;
  void RecomputeExchangeServices(bool T);
  const TvkoTransmigrationRoom* RoomOf(const Variant& RoomId) const;
  const TvkoTransmigrationPlace* PlaceOf(const Variant& RoomId, const Variant& PlaceId) const;
  const TvkoTransmigrationService* ServiceOf(const Variant& RoomId, const Variant& PlaceId, const Variant& RowId) const;

  std::unique_ptr<TSide> FFrom, FTo;
  TvkoOrderBookAbodeOrderEditBox* FBox = nullptr;
  std::vector<TvkoTransmigrationRoom> FRooms;
  std::map<std::string, std::string> FPacketNames;  // by "room/place"
  Variant FStartOrder, FStartRoom, FStartPlace;
  bool FOnPlace = false;
  int FChanging = 0;
};

// Runs the dialog over the box's orders; the book returns to what it was unless OK closes it.
bool ExecuteTouristTransmigrationDialog(TvkoOrderBookAbodeOrderEditBox& Box, const Variant& RoomId,
                                        const Variant& PlaceId);
