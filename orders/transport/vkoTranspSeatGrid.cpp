/*
 * Puts seat availability on the board grid, one item per trip row and day. The grid creates the
 * reservation data, which creates the storage, which lists the dataset columns and creates the
 * items; each item then fills its Cell from those columns. Style, hint and disabled state are
 * worked out from the Cell by the rules in vkoTranspSeatItems, with the clock, the hint callback
 * and the stop-sale right taken from the owning grid. Columns are passed by position, so the list
 * in the storage and the indices in LoadFromFields must change together.
 */
#include "orders/transport/vkoTranspSeatGrid.h"

#include <cmath>

#include "boards/resources/garCalendarDateGrid.h"
#include "clientdata/DB.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

namespace {


// Red sits in the lowest byte: Rgb(255, 0, 0) gives 255, and blue would give 255 << 16.
constexpr TColor Rgb(uint32_t R, uint32_t G, uint32_t B) { return R | (G << 8) | (B << 16); }

// Starts from the default style, so whatever is not set here keeps its default value.
TgarDrawStyle StyleOf(TColor Fill) {
  TgarDrawStyle S = DefaultDrawStyle;
  S.BrushColor = Fill;
  S.PenColor = 0;
  S.FontColor = 0;
  return S;
}

// The board's colours: grey for seats on sale, red for none or stop-saled seats; a board of
// picture captions draws the board pictures of those colours (1 grey, 4 red).
TgarDrawStyle StyleOf(TColor Fill, int Picture) {
  TgarDrawStyle S = StyleOf(Fill);
  // The style keeps only the address of the picture, so the picture has to outlive every style
  // made here.
  S.Bitmap = &PatternBitmap(Picture);
  return S;
}
TgarDrawStyle StyleAvailable() { return StyleOf(Rgb(128, 128, 128), 1); }
TgarDrawStyle StyleNoSeats() { return StyleOf(Rgb(255, 0, 0), 4); }

class TSeatStorage : public TgarDateIntervalItemStorage {
public:
  using TgarDateIntervalItemStorage::TgarDateIntervalItemStorage;
  TField* GetMasterIdField(TDataSet* D) override { return FindIntegerField(D, "FirstLevelId"); }
  // The first 13 columns take indices 0 to 12 and are required; the two of the second loop take 13
  // and 14 and may be missing. A new optional column belongs at the end, or the indices read by
  // LoadFromFields shift.
  void CreateFieldList(TDataSet* D, TgarDataSetFieldList& F) override {
    for (const char* Name : {"DepartureDate", "SeatQuantity", "CanByRequest", "StopSaledSeatQuantity", "ZeroQuantityQuota",
                             "EnabledQuotaQuantity", "HasStopSaled", "HasByRequestAfterStopSale", "TouristTypeAvailId",
                             "TripTimetableId", "HasRemoting", "DepartureTime", "ArrivalTime"})
      F.Add(D->FindField(Name));
    // Read when the board's provider gives them.
    for (const char* Name : {"TripTimetableState", "SeatQuantityInit"}) F.Add(D->FindField(Name));
  }
  std::unique_ptr<TgarDateIntervalItem> CreateItem(int32_t Id, int32_t Row) override {
    return std::make_unique<TvkoTranspSeatItem>(Id, Row);
  }
};

class TSeatData : public TgarAbstractReservationData {
public:
  using TgarAbstractReservationData::TgarAbstractReservationData;
  std::unique_ptr<TgarDateIntervalItemStorage> CreateItemStorage() override { return std::make_unique<TSeatStorage>(this); }
};

}  // namespace

TgarDate TvkoTranspSeatItem::GetBeginDate() const { return std::floor(Cell.DepartureDate); }
// The item ends one minute before the next midnight, so it stays within its own day column: a
// departure at 45000.75 runs from 45000 to just under 45001.
TgarDate TvkoTranspSeatItem::GetEndDate() const { return std::floor(Cell.DepartureDate) + 1 - OneMinute; }

// A missing required column and a value that cannot be converted both end in the same exception
// text. In the second case the Cell may already be partly filled.
void TvkoTranspSeatItem::LoadFromFields(const TgarDataSetFieldList& F) {
  try {
    for (int I = 0; I < 13; ++I)
      if (!F[I]) throw Exception("Ошибка установки свойств TranspDateIntervalItem");
    auto Int = [&](int I) { return VarToIntOrZero(F[I]->Value()); };
    // The time of day is kept here; GetBeginDate and ItemAt cut it off themselves.
    Cell.DepartureDate = F[0]->AsDateTime();
    Cell.SeatQuantity = Int(1);
    Cell.CanByRequest = Int(2);
    Cell.StopSaledSeatQuantity = Int(3);
    Cell.ZeroQuantityQuota = VarToBoolOrFalse(F[4]->Value());
    Cell.EnabledQuotaQuantity = Int(5);
    Cell.HasStopSaled = Int(6);
    Cell.HasByRequestAfterStopSale = Int(7);
    Cell.TouristTypeAvailId = F[8]->Value();
    Cell.TripTimetableId = Int(9);
    Cell.HasRemoting = Int(10);
    Cell.DepartureTime = F[11]->Value();
    Cell.ArrivalTime = F[12]->Value();
    // The optional columns have opposite defaults: without the timetable state the flag is false,
    // without the initial quantity the day counts as set.
    Cell.TripTimetableState = F.Count() > 13 && F[13] && VarToBoolOrFalse(F[13]->Value());
    // Null reads as 0: a day whose quantity was never set.
    Cell.QuantityInit = F.Count() <= 14 || !F[14] || VarToIntOrZero(F[14]->Value()) != 0;
  } catch (const EVariantError&) {
    throw Exception("Ошибка установки свойств TranspDateIntervalItem");
  }
}

void TvkoTranspSeatItem::GetDrawStyle(TgarDrawStyle& S) const {
  auto* G = dynamic_cast<TvkoTranspReservationGrid*>(Grid());
  // An item outside a seat grid is judged with a clock of 0, so its day does not count as past.
  switch (TranspSeatStyle(Cell, G ? G->Now : 0)) {
    case TvkoTranspSeatStyle::Error: S = ErrorDrawStyle; break;
    case TvkoTranspSeatStyle::Disabled: S = DisabledDrawStyle; break;
    case TvkoTranspSeatStyle::StopSaleSeats: S = StyleNoSeats(); break;
    case TvkoTranspSeatStyle::Available: S = StyleAvailable(); break;
    case TvkoTranspSeatStyle::NoSeats: S = StyleNoSeats(); break;
  }
  // Selection comes last and replaces the whole style, the error and disabled ones included.
  if (IsSelected()) S = SelectedDrawStyle;
}

std::string TvkoTranspSeatItem::GetHintText() const {
  auto* G = dynamic_cast<TvkoTranspReservationGrid*>(Grid());
  // Without a callback the hint is made from the cell and a default hint row.
  return TranspSeatHint(Cell, G && G->OnRowHint ? G->OnRowHint(*this) : TvkoTranspSeatHintRow{});
}

bool TvkoTranspSeatItem::IsDisabled() const {
  auto* G = dynamic_cast<TvkoTranspReservationGrid*>(Grid());
  // The rule of the base class still applies; the stop-sale rule can only disable further cells.
  return TgarDateIntervalItem::IsDisabled() || IsTranspSeatDisabled(Cell, G && G->MayBookAfterStopSale());
}

std::unique_ptr<TgarDateCellPainter> TvkoTranspReservationGrid::CreateCellPainter() {
  return std::make_unique<TgarListCellPainter>(this);
}

std::unique_ptr<TgarReservationBoardParams> TvkoTranspReservationGrid::CreateBoardParams() {
  return std::make_unique<TgarReservationBoardParams>();
}

std::unique_ptr<TgarAbstractReservationData> TvkoTranspReservationGrid::CreateReservationData() {
  return std::make_unique<TSeatData>(this);
}

// Scans all items and compares whole days, so Day may carry any time. The storage owns the item,
// and the pointer is dead once RemoveItem has deleted it.
TvkoTranspSeatItem* TvkoTranspReservationGrid::ItemAt(int32_t RowId, double Day) const {
  TgarDateIntervalItemStorage* S = GetItemStorage();
  for (int32_t I = 0; I < S->Count(); ++I) {
    auto* Item = dynamic_cast<TvkoTranspSeatItem*>(S->GetItem(I));
    if (Item && Item->RowId == RowId && std::floor(Item->Cell.DepartureDate) == std::floor(Day)) return Item;
  }
  return nullptr;
}

void TvkoTranspReservationGrid::RemoveItem(int32_t RowId, double Date) {
  TgarDateIntervalItemStorage* S = GetItemStorage();
  for (int32_t I = 0; I < S->Count(); ++I) {
    auto* Item = dynamic_cast<TvkoTranspSeatItem*>(S->GetItem(I));
    // The date is compared exactly here, time included, unlike in ItemAt: pass the item's own
    // DepartureDate.
    if (!Item || Item->RowId != RowId || Item->Cell.DepartureDate != Date) continue;
    // The selection and the cell let go of the item before it is deleted, so that neither refers
    // to a freed item.
    S->ClearSelection();
    SetCellValue(RowId, -1, Date);
    S->DeleteItem(I);
    InvalidateView();
    // Leaves at once, because the deletion has changed the count and the positions the loop runs
    // on.
    return;
  }
}

// Either source is enough: the board's own flag, or the lowest access bit of the calendar tools
// when there are any.
bool TvkoTranspReservationGrid::MayBookAfterStopSale() const {
  return MayReserveAfterStopSale || (CalendarTools && (CalendarTools->GetAccessFlags() & 1u) != 0);
}
