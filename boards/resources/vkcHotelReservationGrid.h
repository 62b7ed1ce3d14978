// The hotel reservation grid: the calendar grid of a hotel's quotas. One row per room category in a
// visit timetable of a quota, one item per quota period labelled with the rooms left ("?" on request
// only), cleanup days ("C") between periods, the red line of the stop-sale moment, the blue line of
// the supplier's recall period, and the hints that tell a booker what can be ordered.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boards/resources/garCalendarDateGrid.h"

// Hotel answers of the board's load box.
class IvkcHotelTools {
public:
  // Deleting an implementation through this interface needs the virtual destructor, because the
  // grid holds its tools as a shared_ptr to the interface.
  virtual ~IvkcHotelTools() = default;
  // Both moments are in-out references, so an implementation can replace the caller's plain dates
  // with real check-in and check-out moments.
  virtual void ApplyCheckTimes(int32_t RowKey, TgarDate& CheckIn, TgarDate& CheckOut) = 0;
  // Whether ApplyCheckTimes answers every day of the row without an error (false when unsure).
  virtual bool CheckTimesCertain(int32_t) { return false; }
  // VisitDurations: the allowed stay lengths (Null when not limited), ExtDuration, MaxDuration (days or Null).
  virtual void GetVisitDurations(int32_t RowKey, TgarDate Date, Variant& VisitDurations, Variant& ExtDuration,
                                 Variant& MaxDuration) = 0;
};

struct TvkcLinkInfo {
  std::string Caption;
  std::string Hint;
  std::function<void()> OnClick;
};

class TvkcHotelReservationGrid;
class TvkcCleanupDateIntervalItem;

// These styles are inline variables, so the units that include this header share one object of
// each. They are not const: writing to one changes it for the whole program, so copy a style
// before adjusting it for a single item.
inline TgarDrawStyle RoomsLeftDrawStyle{0x00808080, 0, psSolid, 0, 0x00FFFFFF, 0, nullptr};
inline TgarDrawStyle NoRoomsDrawStyle{0x000000FF, 0, psSolid, 0, 0x00FFFFFF, 0, nullptr};
inline TgarDrawStyle CleanupDrawStyle{0x00C0C0C0, 0, psSolid, 0, 0x00000000, 0, nullptr};
inline TgarDrawStyle GapDrawStyle{0x00C0C0C0, 0, psSolid, 0, 0, 0, nullptr};

// The bits of an item's Kinds set by the hotel board's items.
enum : uint8_t { ikHotelStay = 1, ikHotelCleanup = 2 };
// The grid's kind bit (TgarAbstractDateGrid::Kinds).
enum : uint8_t { gkHotelReservation = 1 };

// A stay carries two spans. GetPeriod answers BeginDate to EndDate, while GetBeginDate and
// GetEndDate answer the check-in and check-out moments, so code that needs the quota period must
// not use the latter pair.
class TvkcHotelDateIntervalItem : public TgarDateIntervalItem {
public:
  // The kind bit is added with an or, which keeps the bits the base class has set. AsHotelStay
  // relies on this bit alone to recognise the class.
  TvkcHotelDateIntervalItem(int32_t Id, int32_t RowId) : TgarDateIntervalItem(Id, RowId) { Kinds |= ikHotelStay; }
  // Defined out of line because CleanupItem points to a class that is only declared at this point,
  // and destroying it needs the full definition.
  ~TvkcHotelDateIntervalItem() override;
  bool StopSaleBlocked = false;
  TgarDate BeginDate = 0, EndDate = 0;
  TgarDate CheckInMoment = 0, CheckOutMoment = 0;
  bool CleanupDay = false;
  // The stay owns the cleanup item, while the cleanup item points back with plain pointers to its
  // two stays. Neither stay may be destroyed while the cleanup item is still in use.
  std::unique_ptr<TvkcCleanupDateIntervalItem> CleanupItem;
  int32_t RoomQuantity = 0;
  // Kept as a number and not a bool so that a bad value stays visible: 0 and 1 are valid, anything
  // else makes IsError true.
  int32_t CanByRequest = 0;
  int32_t QuotaQuantity = 0;
  int32_t StopSalePeriod = 0;  // hours
  bool ByRequestAfterStopSale = false;

  TgarDate GetBeginDate() const override { return CheckInMoment; }
  TgarDate GetEndDate() const override { return CheckOutMoment; }
  void GetDrawStyle(TgarDrawStyle& S) const override;
  std::string GetCaption() const override;
  void LoadFromFields(const TgarDataSetFieldList& Fields) override;
  std::string GetHintText() const override;
  bool HasError() const override { return IsError(); }
  TgarPeriod GetPeriod() const override { return {BeginDate, EndDate}; }
  virtual bool ShowSelectionHint() const { return true; }
  virtual std::string GetErrorText() const;

  bool IsError() const { return CanByRequest < 0 || CanByRequest > 1 || RoomQuantity < 0; }
  // Rooms left win over the request flag: CanByRequest 1 with 3 rooms is an ordinary stay, with 0
  // rooms it is on request only. A quantity of -1 satisfies this test and IsError alike, so test
  // for the error first where the two must differ.
  bool IsByRequestOnly() const { return CanByRequest == 1 && RoomQuantity < 1; }
  bool IsStopSaleBlocked() const;
  bool IsUnavailable(bool StopSaleAccess) const;
  // Dates count in days, so the hours are divided by 24. The divisor is a double to keep part
  // days: 36 hours before check-in at 45000.5 gives 44999.0, where integer division would subtract
  // one day instead of one and a half.
  TgarDate LatestBookingMoment() const { return CheckInMoment - StopSalePeriod / 24.0; }
  bool IsOutOfBoard() const { return (Flags & (ifBeginsBeforeBoard | ifEndsAfterBoard)) != 0; }
  TvkcHotelReservationGrid* HotelGrid() const;
};

// A cleanup item has no record of its own. Its span is read from the neighbouring stays on each
// call, so it follows any change of their moments without being updated itself.
class TvkcCleanupDateIntervalItem : public TgarDateIntervalItem {
public:
  // Prev and Next must both be non-null, as the date and selection methods dereference them
  // unchecked. The Id passed on is always -1, so it cannot tell one cleanup item from another.
  TvkcCleanupDateIntervalItem(int32_t RowId, TvkcHotelDateIntervalItem* Prev, TvkcHotelDateIntervalItem* Next)
      : TgarDateIntervalItem(-1, RowId), Prev(Prev), Next(Next) {
    Kinds |= ikHotelCleanup;
  }
  TvkcHotelDateIntervalItem* Prev;
  TvkcHotelDateIntervalItem* Next;
  TgarDate GetBeginDate() const override { return Prev->CheckOutMoment; }
  TgarDate GetEndDate() const override { return Next->CheckInMoment; }
  void GetDrawStyle(TgarDrawStyle& S) const override { S = CleanupDrawStyle; }
  std::string GetCaption() const override { return "C"; }
  std::string GetHintText() const override { return "Санитарный день"; }
  void LoadFromFields(const TgarDataSetFieldList&) override {}
  // The gap counts as selected when the stays on both sides are, so a selection running across it
  // has no hole, and selecting a single stay leaves it unmarked.
  bool IsSelected() const override { return Prev->IsSelected() && Next->IsSelected(); }
  bool IsCurrent() const override { return false; }
  bool IsDisabled() const override { return true; }
};

// Casts by the Kinds bits (nil for other classes), for the paths that run for every cell or item.
inline TvkcHotelDateIntervalItem* AsHotelStay(TgarDateIntervalItem* I) {
  // The bit test takes the place of a dynamic_cast, so a class may set ikHotelStay only if it
  // derives from TvkcHotelDateIntervalItem. Otherwise the static_cast yields an invalid pointer. A
  // null item gives nullptr.
  return I && (I->Kinds & ikHotelStay) ? static_cast<TvkcHotelDateIntervalItem*>(I) : nullptr;
}
inline const TvkcHotelDateIntervalItem* AsHotelStay(const TgarDateIntervalItem* I) {
  return I && (I->Kinds & ikHotelStay) ? static_cast<const TvkcHotelDateIntervalItem*>(I) : nullptr;
}
inline TvkcCleanupDateIntervalItem* AsHotelCleanup(TgarDateIntervalItem* I) {
  return I && (I->Kinds & ikHotelCleanup) ? static_cast<TvkcCleanupDateIntervalItem*>(I) : nullptr;
}

class TvkcHotelDateIntervalItemStorage : public TgarDateIntervalItemStorage {
public:
  explicit TvkcHotelDateIntervalItemStorage(TgarAbstractReservationData* Owner) : TgarDateIntervalItemStorage(Owner) {
    MakeOnDemand = true;
  }
  // The factory hands ownership of the new item to its caller. Calling it while empty throws
  // std::bad_function_call, so it must be set or tested before use.
  std::function<std::unique_ptr<TvkcHotelDateIntervalItem>(int32_t Id, int32_t RowId)> ItemClass;
  TField* GetMasterIdField(TDataSet* D) override { return FindIntegerField(D, "FirstLevelId"); }
  void CreateFieldList(TDataSet* D, TgarDataSetFieldList& F) override;
  std::unique_ptr<TgarDateIntervalItem> CreateItem(int32_t Id, int32_t RowId) override;
  bool IsGroupEnd(const TgarDateIntervalItem* Item, const TgarDateIntervalItem* Next) const override;
  bool CanSelectItems(int32_t First, int32_t Last) override;
  // A stay reads its record only: it is made when first asked for.
  bool CanMakeOnDemand(const TgarDataSetFieldList& Fields) const override;
  bool RowReadsCannotFail(int32_t RowId) const override;
};

class TvkcHotelReservationRecordInfo : public TgarCalendarRecordInfo {
public:
  TvkcHotelReservationRecordInfo(int32_t RowId, TgarAbstractDateGrid* Grid) : TgarCalendarRecordInfo(RowId, Grid) {
    Kinds |= rkHotelReservation;
  }
  int32_t SupplierRecallPeriod = 0;  // hours
  void Load(TDataSet* Rows) override;
  // Virtual so that a descendant can name another field for the period.
  virtual std::string GetSupplierRecallPeriodFieldName() const { return "SupplierRecallPeriod"; }
  TgarPeriod GetStopSalePeriod(const TgarDateIntervalItem* Item) const override;
};
// Follows the same rule as AsHotelStay: nullptr for a null record or one without the hotel bit, so
// callers have to test the result.
inline TvkcHotelReservationRecordInfo* AsHotelRecordInfo(TgarRecordInfo* R) {
  return R && (R->Kinds & rkHotelReservation) ? static_cast<TvkcHotelReservationRecordInfo*>(R) : nullptr;
}

class TvkcHotelMasterRecordInfo : public TgarMasterRecordInfo {
public:
  // Variants let a key be Null, which a plain integer could not tell from 0.
  Variant RoomCategoryId, HotelQuotaId, HotelVisitTimetableId, HotelContractName;
  bool IsSameAs(const TgarMasterRecordInfo* Other) const override;
  void Assign(const TgarMasterRecordInfo* Source) override;
};

class TvkcHotelReservationBoardParams : public TgarCalendarReservationBoardParams {
public:
  Variant BoardValue;
  void Assign(const TgarReservationBoardParams* Source) override;
};

class TvkcHotelDateCellPainter : public TgarListCellPainter {
public:
  using TgarListCellPainter::TgarListCellPainter;
  // The painter borrows these pointers and must not delete them. A cleanup item belongs to the
  // stay that holds it in CleanupItem.
  TvkcHotelDateIntervalItem* Item1 = nullptr;
  TvkcHotelDateIntervalItem* Item2 = nullptr;
  TvkcCleanupDateIntervalItem* CleanupItem = nullptr;
  void AddItem(TgarDateIntervalItem* Item) override;
  void RemoveItem(int32_t Id) override;
  std::unique_ptr<TgarDrawCellInfo> CreateDrawCellInfo() override;

private:
  TgarDateIntervalItem* PrevLast();
  TgarDateIntervalItem* NextFirst();
  // A flag apart from the two pointers can tell "not looked up yet" from "looked up, none there",
  // which a null pointer alone cannot.
  bool FNeighboursLooked = false;
  TgarDateIntervalItem* FPrevLast = nullptr;
  TgarDateIntervalItem* FNextFirst = nullptr;
};

class TvkcHotelReservationGrid : public TgarCalendarDateGrid {
public:
  explicit TvkcHotelReservationGrid(TgarBoardView* View);
  ~TvkcHotelReservationGrid() override;
  std::string StopSaleText = "Продажа остановлена!";
  bool ShowRecallPeriod = false;
  bool BlockStopSale = true;
  bool BlockPast = true;
  std::shared_ptr<IvkcHotelTools> HotelTools;
  // The hint is passed by reference, so a handler can extend or replace the text. CanSelect in the
  // next callback works the same way.
  std::function<void(TvkcHotelDateIntervalItem* Item, std::string& Hint)> OnGetItemHint;
  std::function<void(TvkcHotelDateIntervalItem* Item, bool& CanSelect)> OnCanSelectItem;
  TvkcLinkInfo Link;

  std::unique_ptr<TgarDateCellPainter> CreateCellPainter() override;
  std::unique_ptr<TgarReservationBoardParams> CreateBoardParams() override;
  std::unique_ptr<TgarAbstractReservationData> CreateReservationData() override;
  void SetItemClass(std::function<std::unique_ptr<TvkcHotelDateIntervalItem>(int32_t, int32_t)> Class);
  // Empty, so the base class's step adds nothing in this grid. The stop moment is worked out per
  // item through StopLineMoment.
  void AddStopSaleIntervals() override {}
  bool SelectItemsOnDrag() const override { return true; }
  void ItemPlaced(TgarRecordInfo* Info, TgarDateIntervalItem* Item) override;
  // This answer is true only while ItemPlaced leaves the item's data alone. Since stays can be
  // made on demand, an ItemPlaced that starts reading the item needs this answer changed with it.
  bool ItemPlacedReadsItem() const override { return false; }
  void PaintItems() override;
  void PlaceItemsInCells(const std::vector<TgarDateIntervalItem*>& Items, int32_t FirstColumn, int32_t LastColumn) override;
  void SetLink(const TvkcLinkInfo& Info);
  void DrawCellExtras(TgarCanvas& Canvas, int32_t Column, const TgarRect& Cell, const TgarRect& Local,
                      int32_t CellValue, int32_t RowId) override;
  bool HasCellExtras(int32_t Column, int32_t RowId) override;
  void SelectionItemsChanged(TgarDateIntervalItem* NewFirst, TgarDateIntervalItem* NewLast,
                             TgarDateIntervalItem* OldFirst, TgarDateIntervalItem* OldLast) override;
  TgarDateIntervalItem* SelectTopItem(const std::vector<TgarDateIntervalItem*>& Items) const override;
  bool DrawBandHeader(QPainter& P, const QRect& R, int32_t BandIndex) override;
  void ViewMouseMoved(int32_t X, int32_t Y) override;
  bool ViewClicked(int32_t X, int32_t Y) override;

  std::string SelectionHint() const;
  // Rooms over the storage's items First..Last; ByRequest tells whether they are on request.
  int32_t RoomsOverSelection(int32_t First, int32_t Last, bool& ByRequest) const;
  // Returns nullptr when the row has no record info or its info is of another kind.
  TvkcHotelReservationRecordInfo* HotelRecordInfo(int32_t RowKey) const {
    return AsHotelRecordInfo(GetRecordInfo(RowKey, true));
  }

private:
  QRect LinkTextRect() const;
  TgarDate StopLineMoment(int32_t RowId, const TvkcHotelDateIntervalItem* Item) const;
};

// Routines other boards use.
bool ItemIsInPast(const TgarDateIntervalItem* Item);
bool ItemIsInRecallPeriod(const TgarDateIntervalItem* Item);
TgarPeriod GetItemSelectionRange(const TgarAbstractDateGrid& Grid);
std::string GetItemPeriodText(const TgarADateInterval& Interval);
// Takes the same three values that IvkcHotelTools::GetVisitDurations fills, so Null lengths mean
// that the stay is not limited to a list.
std::string FormatVisitDurations(const Variant& VisitDurations, const Variant& ExtDuration, const Variant& MaxDuration,
                                 const std::string& Prefix);
bool IsVisitDurationAllowed(int32_t Duration, const Variant& VisitDurations, const Variant& ExtDuration,
                            const Variant& MaxDuration);
// The stay lengths as the wire carries them: a byte array of 32-bit integers.
std::vector<int32_t> VisitDurationList(const Variant& VisitDurations);
// Each length takes four bytes, so the lengths 7, 10 and 14 make an array of 12 bytes.
Variant VisitDurationsVariant(const std::vector<int32_t>& Days);
