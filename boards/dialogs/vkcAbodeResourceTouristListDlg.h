// The tourist list of an accommodation board ("Список туристов"): the order's rooms with their
// places, where a tick says that the board's runs go to that room or place as well. Every tick is
// checked against the hotel set (through IvkcHotelSetLoadBoxTools), against the necessary items
// the room or place already holds, and against what the runs would replace, which the user
// confirms. The ticks are written at once into the caller's rooms dataset and its nested places
// (the rooms layout of vkcDataSetStructInfo.h); the caller reads them after the dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tourism/dialogs/vkcAppSizeableDlg.h"
#include "runtime/Variant.h"

class QTreeWidget;
class QTreeWidgetItem;
class TDataSet;

// What the tourist list asks of the hotel set loaded for the board. The last argument of each
// check is the caller's mode flag (the list passes 1).
class IvkcHotelSetLoadBoxTools {
public:
  virtual ~IvkcHotelSetLoadBoxTools() = default;
  virtual bool CheckAbodePacketForRoomPlacing(const Variant& HotelSetId, const Variant& PeriodBegin,
                                              const Variant& PeriodEnd, const Variant& AbodePacketId,
                                              const Variant& RoomCategoryId, const Variant& RoomPlacingId,
                                              double BeginDate, double EndDate, int32_t Flag) = 0;
  virtual bool CheckServiceOrder(const Variant& HotelSetId, const Variant& PeriodBegin, const Variant& PeriodEnd,
                                 const Variant& RoomPlacingId, const Variant& RoomCategoryId, const Variant& ServiceId,
                                 double BeginDate, double EndDate, int32_t Flag) = 0;
  virtual bool CheckAbodePacket(const Variant& HotelSetId, const Variant& PeriodBegin, const Variant& PeriodEnd,
                                const Variant& RoomCategoryId, const Variant& AbodePacketId,
                                const Variant& RoomPlacingId, int32_t TouristTypeId, double FirstDay, double LastDay,
                                int32_t Flag) = 0;
  virtual bool CheckServicePeriod(const Variant& HotelSetId, const Variant& PeriodBegin, const Variant& PeriodEnd,
                                  const Variant& RoomPlacingId, const Variant& RoomCategoryId,
                                  const Variant& TouristTypeId, const Variant& ServiceId, double FirstDay,
                                  double LastDay, const Variant& Packets, int32_t Flag) = 0;
};

struct TvkcAbodeTouristListParams {
  int32_t Mode = 0;  // 0 packets, 1 services
  Variant HotelSetId, BeginDate, EndDate, RoomCategoryId;
  Variant RoomId, PlaceId;  // the room and place the board was opened for (no place: room services)
  TDataSet* Rooms = nullptr;
  TDataSet* Places = nullptr;  // the rooms' nested places, following the current room
  TDataSet* Runs = nullptr;    // the board's runs (AbodePacketId or ServiceId, dates, amount, IsNecessary)
  std::shared_ptr<IvkcHotelSetLoadBoxTools> Tools;
  bool AnnulReplaced = false;       // replaced items are annulled, not deleted
  bool MayCancelNecessary = false;  // the user may drop necessary items
  bool AgencyEdition = false;
};

class TvkcAbodeResourceTouristListDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkcAbodeResourceTouristListDialog(QWidget* Owner = nullptr);
  ~TvkcAbodeResourceTouristListDialog() override;

  // Rooms are the top-level rows, places their children. Column 0 is the tick (EntryPoint).
  QTreeWidget* gTourist;
  enum { colEntryPoint, colName, colKind, colPackets, colServices };

  void Setup(const TvkcAbodeTouristListParams& Params);
  QTreeWidgetItem* RoomItem(const Variant& RoomId) const;
  QTreeWidgetItem* PlaceItem(const Variant& RoomId, const Variant& PlaceId) const;
  bool IsWrong(const QTreeWidgetItem* Item) const;
  // Set while ticks are cascaded to a room's places (no checks run then).
  bool Loading = false;

  // The replacement questions: true when nothing is replaced or the user agrees. Current: the
  // room's or place's items (a data packet of the cluster layout, as its field value).
  bool ConfirmPacketReplacement(const Variant& Current);
  bool ConfirmServiceReplacement(const Variant& Current);

private:
  void LoadRows();
  bool TestRoom();
  bool TestPlace();
  void TickChanged(QTreeWidgetItem* Item);
  bool AcceptTick(QTreeWidgetItem* Item, bool Checked);
  bool NecessaryKept(const Variant& Current, const char* KeyField);
  void WriteTick(QTreeWidgetItem* Item, bool Checked);
  void SetTick(QTreeWidgetItem* Item, bool Checked);
  bool LocateRoom(const Variant& RoomId);
  bool IsCurrentRoom(const QTreeWidgetItem* Room) const;

  TvkcAbodeTouristListParams P;
  bool FChanging = false;
};

// Shows the list modally over the rooms dataset. Any answer other than OK aborts silently (EAbort);
// on any exception the rooms dataset returns to its position first. True after OK.
bool ExecuteAbodeResourceTouristListDialog(const TvkcAbodeTouristListParams& Params);
