// The reservation lines a user has chosen among accommodation offers (one line per offer row with
// its number of rooms) and the context they all belong to: check-in, nights, quota, block, tour.
// A line of another context drops the earlier lines and, on the next turn of the main loop, clears
// the other quantities the grid shows. Grid access goes through the grid's data controller; the
// quantity column may be bound to a field or unbound (its owner keeps the values).
#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class QWidget;
class TgarGridDBDataController;

// Grid access by record index and item (column) index.
Variant GetReserveGridValue(TgarGridDBDataController* Controller, int RecordIndex, int ItemIndex);
void SetReserveGridValue(TgarGridDBDataController* Controller, int RecordIndex, int ItemIndex, const Variant& Value);
// The item index of the column over the field, -1 when none.
int ReserveGridItemByFieldName(TgarGridDBDataController* Controller, const std::string& FieldName);

struct TvkoAbodeReserveLine {
  // The row's index into the reservation variants data (the grid's first, unbound, column).
  int32_t Data = 0;
  // The offer row's Id; lines are told apart by it alone.
  int64_t Key = 0;
  int32_t Quantity = 0;
  QPointer<TgarGridDBDataController> DataController;
  int32_t RecordIndex = -1;
};

// A grid and its quantity column to be cleared on the next turn of the main loop.
class TvkoToClearDataControllerAllQuantitiesInfo : public QObject {
  Q_OBJECT
public:
  explicit TvkoToClearDataControllerAllQuantitiesInfo(QObject* Parent = nullptr) : QObject(Parent) {}
  void Setup(TgarGridDBDataController* Controller, int ItemIndex);
  // Every non-empty value of the column becomes Null, in one pass.
  void Execute();
  TgarGridDBDataController* DataController() const;
  int ItemIndex() const { return FItemIndex; }

private:
  QPointer<TgarGridDBDataController> FDataController;
  int FItemIndex = -1;
};

class TvkoAbodeReserveManager : public QObject {
  Q_OBJECT
public:
  // Owner: the form or frame that keeps the lines; the manager goes with it.
  explicit TvkoAbodeReserveManager(QWidget* Owner);
  ~TvkoAbodeReserveManager() override;

  int Count() const { return int(FLines.size()); }
  const std::vector<TvkoAbodeReserveLine>& Lines() const { return FLines; }
  const TvkoAbodeReserveLine& Line(int Index) const { return FLines.at(size_t(Index)); }

  // Fired after every change of the lines.
  std::function<void(QObject* Sender)> OnChange;
  // Asked before a line is set or deleted; Allow starts true.
  std::function<void(QObject* Sender, bool& Allow)> OnCanChange;

  // Sets the number of rooms of the offer row Key. The index of the line, or -1 when refused or
  // when Quantity is 0 (the line goes). A line of another context (block, check-in, nights, quota
  // or tour; not the tour point) empties the others first unless KeepOtherLines or the request
  // mode is on, and queues the clearing of the other quantities of the grid.
  int SetLineQuantity(int32_t Data, const Variant& BeginDateExact, int64_t Key, const Variant& OrderAmount,
                      const Variant& HotelQuotaId, const Variant& BlockId, const Variant& TourId,
                      const Variant& TourPointId, int32_t Quantity, int QuantityItemIndex,
                      TgarGridDBDataController* DataController, int32_t RecordIndex, bool KeepOtherLines);
  // Removes every line without asking; the context stays.
  void Clear();
  // The other's lines (not its context or events); nothing for nullptr.
  void Assign(const TvkoAbodeReserveManager* Other);
  void Delete(int Index);
  void DeleteByKey(int64_t Key);
  // The last line with the key, -1 when none.
  int IndexOf(int64_t Key) const;
  // Adds Delta to the line's rooms without asking.
  void AddLineQuantity(int Index, int32_t Delta);
  // The rooms of the line with the key, else of the first line of the record; Null when neither.
  Variant GetLineQuantity(int32_t RecordIndex, int64_t Key) const;
  int32_t TotalQuantity() const;
  int32_t RoomQuantity() const { return TotalQuantity(); }

  // While on, lines of different contexts are collected and the context stays as it was.
  bool RequestMode() const { return FRequestMode; }
  void SetRequestMode(bool Value) { FRequestMode = Value; }

  // Runs the Execute of Sender, a TvkoToClearDataControllerAllQuantitiesInfo; meant to be
  // queued with PostponeMethodCall (see PostponeClearAllQuantities).
  void ClearAllQuantities(QObject* Sender);
  // The manager's own clear-all info, set up for the column and queued for the next turn.
  void PostponeClearAllQuantities(TgarGridDBDataController* Controller, int ItemIndex);
  TvkoToClearDataControllerAllQuantitiesInfo* ClearAllInfo() const { return FClearAllInfo; }

  // The context of the lines (unassigned until the first line outside the request mode).
  const Variant& BlockId() const { return FBlockId; }
  const Variant& HotelQuotaId() const { return FHotelQuotaId; }
  const Variant& OrderAmount() const { return FOrderAmount; }
  const Variant& BeginDateExact() const { return FBeginDateExact; }
  const Variant& TourId() const { return FTourId; }
  const Variant& TourPointId() const { return FTourPointId; }
  // A clearing of other quantities waits for the next turn of the main loop.
  bool ClearPending() const { return !FPendingController.isNull(); }

private:
  bool CanChange();
  void Changed();
  // The postponed clear after a change of context.
  void ClearOtherQuantities(QObject* Sender);
  void ForgetPendingClear();

  std::vector<TvkoAbodeReserveLine> FLines;
  Variant FBlockId, FHotelQuotaId, FOrderAmount, FBeginDateExact, FTourId, FTourPointId;
  QPointer<TgarGridDBDataController> FPendingController;
  int FPendingItemIndex = -1;
  bool FRequestMode = false;
  TvkoToClearDataControllerAllQuantitiesInfo* FClearAllInfo;
};
