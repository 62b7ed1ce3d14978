/*
 * Supplies calendar boards with rest days, each row's current moment and stop-sale periods, and
 * turns them into column and cell drawing. A record info reads its row's fields at load and
 * prefers answers from the grid's CalendarTools, so the tools have to be assigned before the board
 * loads. Prepare then asks for the board calendar and adds one disabled interval per row that has
 * a list, using the moments held by the records. Column painters and cell extras later read the
 * same state: the board calendar marks whole columns, a row's own calendar only that row's cells.
 * Moments are day numbers whose fraction is the time of day, so truncating one gives its day.
 */
#include "boards/resources/garCalendarDateGrid.h"

#include <QDateTime>

#include <cmath>

#include "clientdata/DB.h"
#include "controls/pulQtClock.h"
#include "runtime/pulVariants.h"

// Returns a reference to one function-local object, so assigning to the result replaces the clock
// for every later BoardNow call. It starts empty, which makes BoardNow fall back to
// ClockCurrentDateTime.
std::function<TgarDate()>& BoardClock() {
  static std::function<TgarDate()> Clock;
  return Clock;
}

TgarDate BoardNow() {
  if (BoardClock()) return BoardClock()();
  const QDateTime Now = ClockCurrentDateTime();
  // Whole days are counted from 30 December 1899 and the time is added as a fraction: 1 January
  // 1900 at 18:00 gives 2 + 0.75 = 2.75.
  const qint64 Days = QDate(1899, 12, 30).daysTo(Now.date());
  return double(Days) + Now.time().msecsSinceStartOfDay() / 86400000.0;
}

// ---- calendars ----------------------------------------------------------------------------------

void TgarCalendarDates::SetRange(int32_t Id, TgarDate First, TgarDate Last) {
  // A reversed range is ignored and the previous range stays; on a new object that is the single
  // day 0.
  if (First > Last) return;
  CalendarId = Id;
  FirstDay = int32_t(std::trunc(First));
  LastDay = int32_t(std::trunc(Last));
  // Both ends belong to the range, hence the + 1: days 10 to 16 need 7 flags.
  Days.resize(size_t(LastDay - FirstDay + 1), false);
}

// Index is an offset from FirstDay, not a date; offsets outside the range are dropped silently.
void TgarCalendarDates::SetDay(int32_t Index, bool Value) {
  if (Index >= 0 && Index <= LastDay - FirstDay) Days[size_t(Index)] = Value;
}

void TgarCalendarDates::SetDate(TgarDate Date, bool Value) {
  const int32_t D = int32_t(std::trunc(Date));
  if (D >= FirstDay && D <= LastDay) Days[size_t(D - FirstDay)] = Value;
}

// The time of day is cut off first, so noon answers for its whole day. Days outside the loaded
// range count as working days, and the range test must come before the indexing.
bool TgarCalendarDates::IsRestDay(TgarDate Date) const {
  const int32_t D = int32_t(std::trunc(Date));
  return D >= FirstDay && D <= LastDay && Days[size_t(D - FirstDay)];
}

TgarCalendarDates* TgarCalendarDatesList::Find(int32_t CalendarId) const {
  // Searches from the newest entry, so a calendar added later hides an earlier one with the same
  // id. The list keeps ownership: the returned pointer dies with Clear.
  for (auto It = FList.rbegin(); It != FList.rend(); ++It)
    if ((*It)->CalendarId == CalendarId) return It->get();
  return nullptr;
}

// ---- row data -----------------------------------------------------------------------------------

void TgarCalendarRecordInfo::Load(TDataSet* Rows) {
  TgarRecordInfo::Load(Rows);
  if (TField* F = Rows->FindField(GetCalendarIdFieldName())) {
    CalendarId = F->IsNull() ? Variant::Null() : F->AsVariant();
    auto* G = dynamic_cast<TgarCalendarDateGrid*>(Grid);
    if (!CalendarId.IsNull() && G && G->CalendarTools) CalendarDates = G->CalendarTools->FindCalendarDates(CalendarId);
  }
  auto* Owner = dynamic_cast<TgarCalendarDateGrid*>(Grid);
  TgarDate Shared = 0;
  // A moment shared by the whole board wins over the row's own field; BoardNow is the last resort,
  // when the field is missing or null.
  if (Owner && Owner->CalendarTools && Owner->CalendarTools->GetBoardNowDateTime(Shared)) {
    NowDatetime = Shared;
  } else {
    TField* Now = Rows->FindField(GetNowDatetimeFieldName());
    NowDatetime = Now && !Now->IsNull() ? double(Now->AsDateTime()) : BoardNow();
  }
  TField* Stop = Rows->FindField(GetStopSaleFieldName());
  // A missing or null field means zero hours, which shrinks the stop-sale period to the single
  // moment NowDatetime.
  StopSale = Stop && !Stop->IsNull() ? Stop->AsInteger() : 0;
  TField* ByRequest = Rows->FindField(GetByRequestAfterStopSaleFieldName());
  ByRequestAfterStopSale = ByRequest && !ByRequest->IsNull() && ByRequest->AsBoolean();
}

TgarPeriod TgarCalendarRecordInfo::GetStopSalePeriod(const TgarDateIntervalItem*) const {
  // StopSale is in hours while dates count days: 48 hours add 2.0.
  return {NowDatetime, NowDatetime + StopSale / 24.0};
}

bool TgarCalendarRecordInfo::IsItemInPast(const TgarDateIntervalItem* Item) const {
  return Item && Item->GetBeginDate() <= NowDatetime;
}

bool TgarCalendarRecordInfo::IsItemInStopSale(const TgarDateIntervalItem* Item) const {
  if (!Item) return false;
  const double B = Item->GetBeginDate();
  // Both ends are inclusive, so an item beginning exactly at NowDatetime is in the past and in
  // stop sale at once.
  return NowDatetime <= B && B <= GetStopSalePeriod(Item).End;
}

void TgarCalendarReservationBoardParams::Assign(const TgarReservationBoardParams* Source) {
  TgarReservationBoardParams::Assign(Source);
  BeginDate = std::trunc(BeginDate);
  // A source of another class has no AdditionalDays, so the current value is kept.
  if (auto* C = dynamic_cast<const TgarCalendarReservationBoardParams*>(Source)) AdditionalDays = C->AdditionalDays;
}

// ---- columns ------------------------------------------------------------------------------------

std::unique_ptr<TgarDrawCellInfo> TgarCalendarDateColumnPainter::CreateDrawCellInfo() {
  auto Info = std::make_unique<TgarDrawCellInfo>();
  TgarCalendarDateGrid* G = Info_->Grid;
  if (Info_->IsRestDay) {
    auto* W = Info->AddNew<TgarFillCellBlending>();
    W->Style = RestDayDrawStyle;
  }
  for (int32_t I = 0; I < G->Intervals->Count(); ++I) {
    const TgarADateInterval* D = G->Intervals->GetItem(I);
    const TgarSpan S = SpanInColumn(*Info_, *D);
    // Intervals that do not reach into this column give an empty span and add nothing.
    if (S.To - S.From <= 0) continue;
    auto* W = Info->AddNew<TgarFillCellBlending>();
    W->Span = S;
    D->GetDrawStyle(W->Style);
    W->Alpha = 40;
  }
  const TgarDate Now = G->GetNowDateTime(RowId);
  if (ContainsDate(*Info_, Now)) {
    auto* L = Info->AddNew<TgarDrawVertLine>();
    L->Position = DateFraction(*Info_, Now);
    L->Style.PenColor = 0x00008000;
  }
  // With linked views, only the home view shows the dotted lines at the selection's ends.
  if (G->LinkedViews.empty() || G->View == G->HomeView) {
    const TgarPeriod P = G->GetSelectionRange();
    if (G->HasSelectedItem())
      for (TgarDate D : {P.Begin, P.End})
        if (ContainsDate(*Info_, D)) {
          auto* L = Info->AddNew<TgarDrawVertLine>();
          L->Position = DateFraction(*Info_, D);
          L->Style.PenColor = SelectedDrawStyle.BrushColor;
          L->LinePenStyle = psDot;
        }
  }
  return Info;
}

TgarCalendarDateColumnInfo::TgarCalendarDateColumnInfo(TgarCalendarDateGrid* G, TgarDate Date)
    : TgarDateColumnInfo(Date), Grid(G) {}

std::unique_ptr<TgarDateColumnPainter> TgarCalendarDateColumnInfo::CreatePainter() {
  return std::make_unique<TgarCalendarDateColumnPainter>(this);
}

// ---- grid ---------------------------------------------------------------------------------------

Variant TgarCalendarDateGrid::GetCalendarId() {
  // Empty means not asked yet, Null means asked and no calendar found. Storing Null keeps the
  // tools from being asked again; without tools nothing is stored, so tools assigned later are
  // still consulted.
  if (!CalendarId.IsEmpty()) return CalendarId;
  if (!CalendarTools) return Variant::Null();
  CalendarId = CalendarTools->GetCalendarId();
  if (CalendarId.IsEmpty()) CalendarId = Variant::Null();
  return CalendarId;
}

bool TgarCalendarDateGrid::IsRestDay(TgarDate Date) {
  const Variant Id = GetCalendarId();
  if (Id.IsNull() || !CalendarTools) return false;
  return CalendarTools->IsRestDay(Id, Date);
}

TgarCalendarRecordInfo* TgarCalendarDateGrid::GetCalendarRecordInfo(int32_t RowKey, bool Create) const {
  return AsCalendarRecordInfo(GetRecordInfo(RowKey, Create));
}

TgarDate TgarCalendarDateGrid::GetNowDateTime(int32_t RowKey) const {
  if (TgarCalendarRecordInfo* R = GetCalendarRecordInfo(RowKey, true)) return R->NowDatetime;
  // Rows of a calendar board each keep their own "now"; a row without record uses the box's answer.
  if (CalendarTools) return CalendarTools->GetRowNowDateTime(RowKey);
  return BoardNow();
}

bool TgarCalendarDateGrid::IsByRequestAfterStopSale(int32_t RowKey) const {
  // Passes false for Create, so the query adds no record; a row without one answers false.
  TgarCalendarRecordInfo* R = GetCalendarRecordInfo(RowKey, false);
  return R && R->ByRequestAfterStopSale;
}

// Adds one interval per row, its ends chosen by the two access rights. With the board starting on
// day 100, now at 105 and a period of 2 days: both rights or neither give 99 to 107, stop-sale
// access alone 99 to 105, expired access alone 105 to 107. Only both rights together give the
// caption.
void TgarCalendarDateGrid::AddStopSaleIntervals() {
  if (!CalendarTools) return;
  const bool S = CalendarTools->HasStopSaleAccess(), E = CalendarTools->HasExpiredAccess();
  const std::string Caption = S && E ? "E" : "";
  TgarRecordsDateIntervalList& ByRow = GetDisabledIntervals().ByRow;
  for (int32_t Key = 0; Key < ByRow.Count(); ++Key) {
    TgarMasterDateIntervalList* L = ByRow.ListOf(Key);
    if (!L) continue;
    const TgarDate Now = GetNowDateTime(Key);
    // Extra is in days. Rows sold on request after the stop sale get 0, so their interval ends at
    // now.
    const double Extra = IsByRequestAfterStopSale(Key) ? 0 : CalendarTools->GetRowStopSalePeriod(Key);
    const TgarDate BoardStart = GetBoardBeginDate() - 1;
    TgarDate B = BoardStart, End = Now + Extra;
    if (S && !E) End = Now;
    else if (!S && E) B = Now;
    L->Add(new TgarDateInterval(StopSaleDrawStyle, B, End, Caption));
  }
}

void TgarCalendarDateGrid::Prepare() {
  TgarDateQuantumGrid::Prepare();
  // Dropping the cached id first matters on a reload: without tools, GetCalendarId would otherwise
  // keep returning the previous board's calendar.
  CalendarId = Variant();
  if (CalendarTools) {
    CalendarId = CalendarTools->GetCalendarId();
    if (CalendarId.IsEmpty()) CalendarId = Variant::Null();
    if (!HideStopSale) AddStopSaleIntervals();
  }
}

std::unique_ptr<TgarDateColumnInfo> TgarCalendarDateGrid::CreateColumnInfo(TgarDate Date) {
  auto Info = std::make_unique<TgarCalendarDateColumnInfo>(this, Date);
  Info->Init();
  Info->IsRestDay = IsRestDay(Date);
  // Uses the board's calendar only; rest days of a row's own calendar are left to DrawCellExtras.
  if (Info->IsRestDay) SetRestDayColumn(ColumnOfDate(Date));
  return Info;
}

void TgarCalendarDateGrid::DrawTimeLine(TgarCanvas& Canvas, const TgarADateInterval* Column, TColor Color,
                                        uint8_t Style, uint8_t Width, TgarDate Date, const TgarRect& Cell) const {
  if (!Column || !ContainsDate(*Column, Date)) return;
  TgarCanvasState Keep(Canvas);
  Canvas.PenColor = Color;
  Canvas.PenStyle = Style;
  Canvas.PenWidth = Width;
  // Right is inclusive, so a cell from 0 to 99 is 100 wide and a date halfway through the column
  // lands on 50.
  const int32_t X = int32_t(std::lround((Cell.Right - Cell.Left + 1) * DateFraction(*Column, Date)));
  Canvas.MoveTo(X, Cell.Top);
  Canvas.LineTo(X, Cell.Bottom);
}

bool TgarCalendarDateGrid::HasCellExtras(int32_t Column, int32_t RowId) {
  // The rest-day hatching of the row's own calendar.
  const TgarCalendarRecordInfo* R = GetCalendarRecordInfo(RowId, true);
  // The column is looked up only for rows that have a calendar. The condition must stay in step
  // with the one in DrawCellExtras.
  const TgarDateColumnInfo* Info = R && R->CalendarDates ? GetColumnInfo(Column) : nullptr;
  return Info && R->CalendarDates->IsRestDay(Info->BeginDate);
}

void TgarCalendarDateGrid::DrawCellExtras(TgarCanvas& Canvas, int32_t Column, const TgarRect& Cell,
                                          const TgarRect& Local, int32_t CellValue, int32_t RowId) {
  TgarDateQuantumGrid::DrawCellExtras(Canvas, Column, Cell, Local, CellValue, RowId);
  TgarCalendarRecordInfo* R = GetCalendarRecordInfo(RowId, true);
  TgarDateColumnInfo* Info = GetColumnInfo(Column);
  // Right and Bottom of Local are each extended by one for the blended rectangle.
  if (R && R->CalendarDates && Info && R->CalendarDates->IsRestDay(Info->BeginDate))
    DotBlendRect(Canvas, {Local.Left, Local.Top, Local.Right + 1, Local.Bottom + 1}, RestDayDrawStyle.BrushColor);
}
