/*
 * Shows the room availability of hotel stays on a date grid and decides which of them a user may
 * select. A stay reads its columns by position from a field list, has HotelTools turn its dates
 * into check-in and check-out moments, and then settles whether stop sale blocks it; style,
 * caption and hint follow from that state. The storage joins neighbouring stays into runs and
 * hangs a cleanup item on a stay where a free day follows, and the cell painter turns both into
 * fills, captions and frames. Row-wide moments (now, stop sale, recall period) live in the record
 * info, which a stay reaches through its grid. The grid draws the stop-sale and recall lines and
 * runs the link in the first band's header.
 */
#include "boards/resources/vkcHotelReservationGrid.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "clientdata/DB.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

namespace {
const char* const CRLF = "\r\n";
std::string MomentText(TgarDate D) { return FormatDateTime("dd.mm.yyyy hh:nn", D); }
}  // namespace

// ---- routines -----------------------------------------------------------------------------------

std::vector<int32_t> VisitDurationList(const Variant& V) {
  // Takes the durations either as a byte array variant or as a raw string from a blob field; a
  // value of another kind, Null included, gives an empty list.
  std::vector<int32_t> Days;
  if (VarIsByteArray(V)) VarByteArrayToIntegerArray(V, Days);
  else if (V.VarType() == varString) {
    // A blob field keeps the bytes as they came: little-endian 32-bit integers.
    const std::string& Bytes = V.RawAnsi();
    // The bound takes whole groups of four bytes, so a string of 10 bytes gives two numbers and
    // its last two bytes are passed over.
    for (size_t I = 0; I + 4 <= Bytes.size(); I += 4) {
      uint32_t U = 0;
      // Runs from the highest byte down: the bytes 7, 0, 0, 0 give 7. The uint8_t cast keeps a
      // byte above 127 from being sign-extended into the higher bits.
      for (int B = 3; B >= 0; --B) U = (U << 8) | uint8_t(Bytes[I + size_t(B)]);
      Days.push_back(int32_t(U));
    }
  }
  return Days;
}

Variant VisitDurationsVariant(const std::vector<int32_t>& Days) { return IntegerArrayToVarByteArray(Days); }

std::string FormatVisitDurations(const Variant& VisitDurations, const Variant& ExtDuration, const Variant& MaxDuration,
                                 const std::string& Prefix) {
  std::string Text;
  // The list and the "and more" flag count as a pair: with either one empty the durations are left
  // out. Durations 7 and 10 with the flag set give the prefix followed by "7,10 и более".
  if (!VarIsEmptyValue(VisitDurations) && !VarIsEmptyValue(ExtDuration)) {
    Text = Prefix;
    bool First = true;
    for (int32_t D : VisitDurationList(VisitDurations)) Text += (First ? "" : ",") + std::to_string(D), First = false;
    if (VarToBoolOrFalse(ExtDuration)) Text += " и более";
  }
  // The longest order stands on its own, so it may be the whole text or a second line. With
  // neither part known the text stays empty, and GetHintText then adds no line.
  if (!VarIsEmptyValue(MaxDuration)) {
    if (!Text.empty()) Text += CRLF;
    Text += "Максимальный возможный заказ: " + SelectPluralForm(VarToIntOrZero(MaxDuration), "день|дня|дней", true);
  }
  return Text;
}

// Without both the list and the flag, no list applies and just the maximum can refuse. Given 7 and
// 10 days, 7 passes and 8 does not; with ExtDuration set 14 passes too, being above the longest,
// while 8 is still refused. A list that decodes to nothing allows any duration if ExtDuration is
// set and none if it is not.
bool IsVisitDurationAllowed(int32_t Duration, const Variant& VisitDurations, const Variant& ExtDuration,
                            const Variant& MaxDuration) {
  bool Allowed = true;
  if (!VarIsEmptyValue(VisitDurations) && !VarIsEmptyValue(ExtDuration)) {
    const auto Days = VisitDurationList(VisitDurations);
    Allowed = std::find(Days.begin(), Days.end(), Duration) != Days.end();
    if (!Allowed && VarToBoolOrFalse(ExtDuration))
      Allowed = Days.empty() || Duration > *std::max_element(Days.begin(), Days.end());
  }
  // The maximum can only narrow the answer, and a stay of exactly that length still passes.
  if (Allowed && !VarIsEmptyValue(MaxDuration)) Allowed = Duration <= VarToIntOrZero(MaxDuration);
  return Allowed;
}

bool ItemIsInPast(const TgarDateIntervalItem* Item) {
  auto* R = Item ? AsCalendarRecordInfo(Item->GetRecordInfo()) : nullptr;
  return R && R->IsItemInPast(Item);
}

bool ItemIsInRecallPeriod(const TgarDateIntervalItem* Item) {
  auto* R = Item ? AsHotelRecordInfo(Item->GetRecordInfo()) : nullptr;
  // A stay that began before now is out, and so is one whose row has no hotel record info.
  if (!R || Item->GetBeginDate() < R->NowDatetime) return false;
  // The period is in hours and dates count in days, hence the 24: 48 hours reach two days past
  // now, that moment included. A period of 0 sets no upper limit, so any stay beginning from now
  // on counts.
  return R->SupplierRecallPeriod == 0 || Item->GetBeginDate() <= R->NowDatetime + R->SupplierRecallPeriod / 24.0;
}

TgarPeriod GetItemSelectionRange(const TgarAbstractDateGrid& Grid) {
  auto* F = dynamic_cast<TvkcHotelDateIntervalItem*>(Grid.GetSelectedItem());
  // Nothing selected, or a selected item that is not a hotel stay, gives the empty period {0, 0}.
  // Otherwise the period runs between the stored dates of the first and last stay, not their
  // check-in and check-out moments.
  if (!F) return {0, 0};
  auto* L = dynamic_cast<TvkcHotelDateIntervalItem*>(Grid.GetLastSelectedItem());
  if (!L) return {0, 0};
  return {F->BeginDate, L->EndDate};
}

std::string GetItemPeriodText(const TgarADateInterval& I) {
  return FormatDateTime("dd.mm.yyyy", I.GetBeginDate()) + "-" + FormatDateTime("dd.mm.yyyy", I.GetEndDate());
}

// ---- item ---------------------------------------------------------------------------------------

TvkcHotelDateIntervalItem::~TvkcHotelDateIntervalItem() = default;

TvkcHotelReservationGrid* TvkcHotelDateIntervalItem::HotelGrid() const {
  TgarAbstractDateGrid* G = Grid();
  // The kind bit, set in the hotel grid's constructor, is what makes the static_cast valid, so a
  // grid of another class must not carry it. Callers have to expect null, as a stay may have no
  // grid.
  return G && (G->Kinds & gkHotelReservation) ? static_cast<TvkcHotelReservationGrid*>(G) : nullptr;
}

void TvkcHotelDateIntervalItem::LoadFromFields(const TgarDataSetFieldList& F) {
  try {
    BeginDate = F[0]->AsDateTime();
    EndDate = F[1]->AsDateTime();
    // The moments start as the plain dates, so they hold usable values where there are no
    // HotelTools. ApplyCheckTimes has to run before the flags and the stop-sale test below, since
    // both compare the moments and not the dates.
    CheckInMoment = BeginDate, CheckOutMoment = EndDate;
    TvkcHotelReservationGrid* G = HotelGrid();
    if (G && G->HotelTools) G->HotelTools->ApplyCheckTimes(RowId, CheckInMoment, CheckOutMoment);
    if (G && G->GetBoardBeginDate() > CheckInMoment) Flags |= ifBeginsBeforeBoard;
    if (G && G->GetBoardEndDate() < CheckOutMoment) Flags |= ifEndsAfterBoard;
    // A null reads as 0 and false: one read a field.
    auto Int = [&](int I) { return F[I] ? F[I]->AsInteger() : 0; };
    CleanupDay = F[2] && F[2]->AsBoolean();
    RoomQuantity = Int(3);
    CanByRequest = Int(4);
    QuotaQuantity = Int(5);
    StopSalePeriod = Int(6);
    ByRequestAfterStopSale = F[7] && F[7]->AsBoolean();
    // Comes last because it reads the check-in moment, the stop-sale hours and the by-request flag
    // set above. The result is stored, so style and hint use the state as it was at loading.
    StopSaleBlocked = IsStopSaleBlocked();
  } catch (const std::exception& E) {
    // A failure in a field read or in the check times reaches the caller as one board error, with
    // the cause on its second line.
    throw EgarBoardError(std::string("Ошибка установки свойств HotelDateIntervalItem") + "\n" + E.what());
  }
}

std::string TvkcHotelDateIntervalItem::GetErrorText() const {
  std::string T;
  // Appended piece by piece: GCC 12 warns falsely on a temporary string joined with literals.
  auto Line = [&T](const char* Text) { T += Text, T += CRLF; };
  // CanByRequest is kept as a number, so a value such as 2 or -1 from the data gets as far as this
  // check.
  if (CanByRequest < 0 || CanByRequest > 1) Line("Некорректное значение поля (По Запросу)");
  if (RoomQuantity < 0) Line("Отрицательное значение количества номеров");
  // Line ends each message with CRLF; the last two characters are cut so that the text has no
  // blank line at its end.
  if (T.size() >= 2) T.resize(T.size() - 2);
  return T;
}

bool TvkcHotelDateIntervalItem::IsStopSaleBlocked() const {
  TvkcHotelReservationGrid* G = HotelGrid();
  auto* R = G ? G->HotelRecordInfo(RowId) : nullptr;
  if (!R) return false;
  // The past is tested first and blocks a stay even if it could be ordered by request after stop
  // sale.
  if (G->BlockPast && CheckInMoment < R->NowDatetime) return true;
  // The stay's own hours count here. With now at noon on the 10th and 48 hours, stop sale ends at
  // noon on the 12th: a check-in at 10:00 that day is blocked, one at 14:00 is not.
  return G->BlockStopSale && R->GetStopSalePeriod(this).End > CheckInMoment && !ByRequestAfterStopSale;
}

bool TvkcHotelDateIntervalItem::IsUnavailable(bool StopSaleAccess) const {
  TvkcHotelReservationGrid* G = HotelGrid();
  auto* R = G ? G->HotelRecordInfo(RowId) : nullptr;
  // Unlike StopSaleBlocked, this ignores the grid's BlockPast and BlockStopSale settings and
  // yields to the user's stop-sale access. CanSelectItems relies on it to refuse a selection.
  return R && R->IsItemInStopSale(this) && !ByRequestAfterStopSale && !StopSaleAccess;
}

void TvkcHotelDateIntervalItem::GetDrawStyle(TgarDrawStyle& S) const {
  // The order is the priority: an error hides a block, and a block hides the free rooms. With no
  // rooms left, the quota separates a stay that had none to sell (default style) from one that is
  // sold out.
  if (IsError()) S = ErrorDrawStyle;
  else if (StopSaleBlocked) S = DisabledDrawStyle;
  else if (RoomQuantity > 0 || IsByRequestOnly()) S = RoomsLeftDrawStyle;
  else if (QuotaQuantity < 1) S = DefaultDrawStyle;
  else S = NoRoomsDrawStyle;
}

std::string TvkcHotelDateIntervalItem::GetCaption() const {
  TvkcHotelReservationGrid* G = HotelGrid();
  const double Quantum = G ? G->Quantum : 1.0;
  // A stay running over the board's edge gets no caption if it is shorter than half a quantum;
  // with a quantum of 1 that means under 12 hours.
  if (IsOutOfBoard() && CheckOutMoment - CheckInMoment < Quantum / 2) return {};
  std::string T = IsByRequestOnly() ? "?" : std::to_string(RoomQuantity);
  auto* R = G ? G->HotelRecordInfo(RowId) : nullptr;
  // Three rooms in stop sale that can still be asked for read "3/?"; a stay that is by request
  // only already shows a plain "?".
  if (!T.empty() && R && R->IsItemInStopSale(this) && !IsByRequestOnly() && RoomQuantity > 0 && ByRequestAfterStopSale)
    T += "/?";
  return T;
}

std::string TvkcHotelDateIntervalItem::GetHintText() const {
  TvkcHotelReservationGrid* G = HotelGrid();
  std::string Hint;
  // The three openings exclude each other: an error replaces the stay's text, and a selected stay
  // shows the totals of the whole selection. The parts after them are added to whichever was
  // chosen.
  if (IsError()) Hint = std::string("Ошибка:") + CRLF + GetErrorText();
  else if (IsSelected() && ShowSelectionHint() && G) Hint = G->SelectionHint();
  else {
    if (IsOutOfBoard()) {
      Hint = "Для заказа данного заезда необходимо увеличить период шахматки!";
      Hint += CRLF;
    }
    Hint += "Проживание с " + MomentText(CheckInMoment) + " по " + MomentText(CheckOutMoment);
    // The end date is a day of the stay, hence the added one: the 1st to the 7th counts 7. The
    // count rests on the dates, so check times do not change it. Reversed dates leave it out.
    if (BeginDate <= EndDate)
      Hint += " (" + SelectPluralFormFloat(std::trunc(EndDate - BeginDate + 1), "сутки|суток|суток", true) + ")";
  }
  if (G && G->HotelTools) {
    Variant Durations, Ext, Max;
    G->HotelTools->GetVisitDurations(RowId, BeginDate, Durations, Ext, Max);
    const std::string D = FormatVisitDurations(Durations, Ext, Max, "Возможные длительности заезда (дней): ");
    if (!D.empty()) Hint += CRLF + D;
  }
  if (G && G->OnGetItemHint) G->OnGetItemHint(const_cast<TvkcHotelDateIntervalItem*>(this), Hint);
  // The search keeps the stop-sale text from appearing twice when the hint already holds it.
  if (StopSaleBlocked && G && Hint.find(G->StopSaleText) == std::string::npos) Hint += CRLF + G->StopSaleText;
  auto* R = G ? dynamic_cast<TgarCalendarRecordInfo*>(G->GetRecordInfo(RowId, true)) : nullptr;
  // Appended piece by piece: GCC 12 warns falsely on a temporary string joined with literals.
  auto NewLine = [&Hint](const char* Text) { Hint += CRLF, Hint += Text; };
  if (R) {
    // Both ends count as within, and the span is that of the check-in and check-out moments.
    auto Within = [&](TgarDate D) { return CheckInMoment <= D && D <= CheckOutMoment; };
    if (Within(R->NowDatetime)) NewLine("Текущая дата");
    if (Within(R->NowDatetime + R->StopSale / 24.0)) NewLine("Остановка продажи");
    if (auto* H = dynamic_cast<TvkcHotelReservationRecordInfo*>(R);
        H && G->ShowRecallPeriod && Within(R->NowDatetime + H->SupplierRecallPeriod / 24.0))
      NewLine("Срок возможного снятия номеров");
    if (G->CalendarTools) {
      // A row's own calendar goes before the board's; with neither, rest days are not looked up.
      const Variant Calendar = R->CalendarId.IsNull() ? G->GetCalendarId() : R->CalendarId;
      if (!Calendar.IsNull() &&
          (G->CalendarTools->IsRestDay(Calendar, CheckInMoment) || G->CalendarTools->IsRestDay(Calendar, CheckOutMoment)))
        NewLine("Выходные и праздничные дни");
    }
  }
  return Hint;
}

// ---- storage, row data, params ------------------------------------------------------------------

void TvkcHotelDateIntervalItemStorage::CreateFieldList(TDataSet* D, TgarDataSetFieldList& F) {
  // The order is a contract: LoadFromFields and CanMakeOnDemand address these columns by index,
  // from 0 for BeginDate to 7 for ByRequestAfterStopSale. Moving a name here without changing both
  // would read one column as another.
  for (const char* Name : {"BeginDate", "EndDate", "CleanupDay", "RoomQuantity", "CanByRequest", "QuotaQuantity",
                           "StopSalePeriod", "ByRequestAfterStopSale"})
    F.Add(D->FindField(Name));
}

std::unique_ptr<TgarDateIntervalItem> TvkcHotelDateIntervalItemStorage::CreateItem(int32_t Id, int32_t RowId) {
  // A factory given through SetItemClass lets a board use its own kind of stay.
  if (ItemClass) return ItemClass(Id, RowId);
  return std::make_unique<TvkcHotelDateIntervalItem>(Id, RowId);
}

bool TvkcHotelDateIntervalItemStorage::IsGroupEnd(const TgarDateIntervalItem* Item, const TgarDateIntervalItem* Next) const {
  // Besides answering, this creates the cleanup item between two stays, although it is const.
  // Items that are not both hotel stays always end the run.
  if (TgarDateIntervalItemStorage::IsGroupEnd(Item, Next)) return true;
  auto* P = const_cast<TvkcHotelDateIntervalItem*>(AsHotelStay(Item));
  auto* N = const_cast<TvkcHotelDateIntervalItem*>(AsHotelStay(Next));
  if (!P || !N) return true;
  // A stay with a cleanup day may leave one free day before the next (its run goes on); others none.
  if (P->CleanupDay ? N->BeginDate > P->EndDate + 2 : N->BeginDate > P->EndDate + 1) return true;
  // End dates are inclusive, so after a stay ending on the 10th a next one on the 11th leaves no
  // free day and needs no item, while one on the 12th leaves the 11th for cleanup. An existing
  // item is kept when the pair is asked about again, because cell painters hold plain pointers to
  // it.
  if (P->CleanupDay && N->BeginDate - P->EndDate > 1 && !P->CleanupItem) {
    P->CleanupItem = std::make_unique<TvkcCleanupDateIntervalItem>(P->RowId, P, N);
    P->CleanupItem->Storage = const_cast<TvkcHotelDateIntervalItemStorage*>(this);
  }
  return false;
}

bool TvkcHotelDateIntervalItemStorage::CanMakeOnDemand(const TgarDataSetFieldList& F) const {
  auto* G = dynamic_cast<TvkcHotelReservationGrid*>(GetGrid());
  // Both dates must have a column. The other six may be missing, since LoadFromFields reads a
  // missing one as 0 or false.
  if (!G || F.Count() < 8 || !F[0] || !F[1]) return false;
  // Fields of these kinds read as dates, numbers and flags without a failure.
  auto Is = [&F](int32_t I, std::initializer_list<TFieldType> Kinds) {
    return !F[I] || std::find(Kinds.begin(), Kinds.end(), F[I]->DataType()) != Kinds.end();
  };
  const std::initializer_list<TFieldType> Dates{ftDate, ftDateTime, ftTimeStamp};
  const std::initializer_list<TFieldType> Numbers{ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint};
  const std::initializer_list<TFieldType> Flags{ftBoolean};
  return Is(0, Dates) && Is(1, Dates) && Is(2, Flags) && Is(3, Numbers) && Is(4, Numbers) && Is(5, Numbers) &&
         Is(6, Numbers) && Is(7, Flags);
}

bool TvkcHotelDateIntervalItemStorage::RowReadsCannotFail(int32_t RowId) const {
  auto* G = dynamic_cast<TvkcHotelReservationGrid*>(GetGrid());
  // Apart from the field reads, the check times are what can fail while a stay loads. Without
  // HotelTools none are applied, so the row is certain.
  return G && (!G->HotelTools || G->HotelTools->CheckTimesCertain(RowId));
}

bool TvkcHotelDateIntervalItemStorage::CanSelectItems(int32_t First, int32_t Last) {
  if (!TgarDateIntervalItemStorage::CanSelectItems(First, Last)) return false;
  auto* G = dynamic_cast<TvkcHotelReservationGrid*>(GetGrid());
  // The handler is asked about each hotel stay in the range, and a single refusal rejects the
  // whole range. With no handler set the loop does not run.
  for (int32_t I = First; G && G->OnCanSelectItem && I <= Last; ++I)
    if (auto* It = dynamic_cast<TvkcHotelDateIntervalItem*>(GetItem(I))) {
      bool Can = true;
      G->OnCanSelectItem(It, Can);
      if (!Can) return false;
    }
  // Stop sale is tested for the first stay alone, the one whose check-in opens the selection.
  // Without CalendarTools the user counts as having no stop-sale access.
  auto* F = dynamic_cast<TvkcHotelDateIntervalItem*>(GetItem(First));
  const bool Access = G && G->CalendarTools && G->CalendarTools->HasStopSaleAccess();
  return !(F && F->IsUnavailable(Access));
}

void TvkcHotelReservationRecordInfo::Load(TDataSet* Rows) {
  TgarCalendarRecordInfo::Load(Rows);
  TField* F = Rows->FindField(GetSupplierRecallPeriodFieldName());
  // A missing or null column gives 0, which draws no recall line and which ItemIsInRecallPeriod
  // takes as no upper limit.
  SupplierRecallPeriod = F && !F->IsNull() ? F->AsInteger() : 0;
}

TgarPeriod TvkcHotelReservationRecordInfo::GetStopSalePeriod(const TgarDateIntervalItem* Item) const {
  const auto* H = AsHotelStay(Item);
  // A stay brings its own stop-sale hours; without one, as when StopLineMoment passes null, the
  // row's apply. So 36 hours end the period a day and a half from now.
  const int32_t Hours = H ? H->StopSalePeriod : StopSale;
  return {NowDatetime, NowDatetime + Hours / 24.0};
}

bool TvkcHotelMasterRecordInfo::IsSameAs(const TgarMasterRecordInfo* Other) const {
  auto* O = dynamic_cast<const TvkcHotelMasterRecordInfo*>(Other);
  // Two records are the same if room category and visit timetable agree; other data of the record
  // does not count.
  return O && VarSameValues(RoomCategoryId, O->RoomCategoryId) &&
         VarSameValues(HotelVisitTimetableId, O->HotelVisitTimetableId);
}

void TvkcHotelMasterRecordInfo::Assign(const TgarMasterRecordInfo* Source) {
  TgarMasterRecordInfo::Assign(Source);
  // A source of another class still hands over its base part and leaves these two ids as they
  // were.
  if (auto* O = dynamic_cast<const TvkcHotelMasterRecordInfo*>(Source))
    RoomCategoryId = O->RoomCategoryId, HotelVisitTimetableId = O->HotelVisitTimetableId;
}

void TvkcHotelReservationBoardParams::Assign(const TgarReservationBoardParams* Source) {
  TgarCalendarReservationBoardParams::Assign(Source);
  if (auto* H = dynamic_cast<const TvkcHotelReservationBoardParams*>(Source)) BoardValue = H->BoardValue;
}

namespace {
// Exists to give the grid a hotel storage. SetItemClass looks for that storage class and does
// nothing when it finds another.
class TvkcHotelReservationData : public TgarAbstractReservationData {
public:
  using TgarAbstractReservationData::TgarAbstractReservationData;
  std::unique_ptr<TgarDateIntervalItemStorage> CreateItemStorage() override {
    return std::make_unique<TvkcHotelDateIntervalItemStorage>(this);
  }
};
}  // namespace

// ---- painter ------------------------------------------------------------------------------------

void TvkcHotelDateCellPainter::AddItem(TgarDateIntervalItem* Item) {
  if (auto* H = AsHotelStay(Item)) {
    // Item1 and Item2 hold the first two stays added, and the gaps are worked out from them, so
    // stays have to arrive in date order. A further stay goes into Items alone: it gets a caption
    // but no gap.
    if (!Item1) Item1 = H;
    else if (!Item2) Item2 = H;
    Items.push_back(Item);
  } else if (auto* C = AsHotelCleanup(Item)) {
    CleanupItem = C;
    Items.push_back(Item);
  }
}

void TvkcHotelDateCellPainter::RemoveItem(int32_t Id) {
  TgarListCellPainter::RemoveItem(Id);
  // The second stay moves up, so Item2 is never left set while Item1 is null. AddItem and the gap
  // drawing count on that.
  if (Item1 && Item1->Id == Id) Item1 = Item2, Item2 = nullptr;
  else if (Item2 && Item2->Id == Id) Item2 = nullptr;
}

TgarDateIntervalItem* TvkcHotelDateCellPainter::PrevLast() {
  // Both neighbours are looked up together and remembered, a missing one included. The first call
  // should therefore come after the cells beside this one have got their items.
  if (!FNeighboursLooked) {
    FNeighboursLooked = true;
    if (TgarDateCellPainter* P = Grid->GetCellPainterAt(RowId, BeginDate - Grid->Quantum)) FPrevLast = P->LastItem();
    if (TgarDateCellPainter* N = Grid->GetCellPainterAt(RowId, BeginDate + Grid->Quantum)) FNextFirst = N->FirstItem();
  }
  return FPrevLast;
}

TgarDateIntervalItem* TvkcHotelDateCellPainter::NextFirst() {
  // Called for its side effect, which fills FNextFirst.
  PrevLast();
  return FNextFirst;
}

std::unique_ptr<TgarDrawCellInfo> TvkcHotelDateCellPainter::CreateDrawCellInfo() {
  auto Info = std::make_unique<TgarDrawCellInfo>();
  Info->Inset = 2;
  const TgarDateInterval Cell(DefaultDrawStyle, BeginDate, EndDate, {});
  // From and To are fractions of the cell's width, 0 at its left edge and 1 at its right. A gap
  // takes the selected style only when the stays on both sides are selected, so a selected run
  // looks unbroken.
  auto Gap = [&](double From, double To, const TgarDateIntervalItem* A, const TgarDateIntervalItem* B) {
    auto* F = Info->AddNew<TgarFillCell>();
    F->BorderFlags = bfTop | bfBottom;
    F->Style = A && B && A->IsSelected() && B->IsSelected() ? SelectedDrawStyle : GapDrawStyle;
    F->Span = {From, To};
  };
  if (Item1) {
    const bool BeginsIn = ContainsDate(Cell, Item1->GetBeginDate());
    const bool EndsIn = ContainsDate(Cell, Item1->GetEndDate());
    // The strip before the first stay is filled only if the cell to the left holds an item to join
    // it to; a stay with nothing before it keeps an empty edge.
    if (BeginsIn)
      if (TgarDateIntervalItem* P = PrevLast()) Gap(0, DateFraction(Cell, Item1->GetBeginDate()), P, Item1);
    // With two stays the gap lies between them, and the strip to the right edge follows the
    // second; with one, that strip follows the first.
    if (EndsIn && Item2) {
      Gap(DateFraction(Cell, Item1->GetEndDate()), DateFraction(Cell, Item2->GetBeginDate()), Item1, Item2);
      if (ContainsDate(Cell, Item2->GetEndDate()))
        if (TgarDateIntervalItem* N = NextFirst()) Gap(DateFraction(Cell, Item2->GetEndDate()), 1, N, Item2);
    } else if (EndsIn && !Item2)
      if (TgarDateIntervalItem* N = NextFirst()) Gap(DateFraction(Cell, Item1->GetEndDate()), 1, N, Item1);
  }
  bool AnySelected = false;
  for (TgarDateIntervalItem* I : Items) {
    Info->Add(CreateCaptionItem(*I));
    AnySelected = AnySelected || I->IsSelected();
  }
  // The frame is measured from the whole selection and then fitted to this column, so the pieces
  // in neighbouring cells join up. One frame is added however many selected items the cell holds.
  if (AnySelected && ColumnInfo) {
    const TgarPeriod P = Grid->GetSelectionRange();
    const TgarDateInterval Sel(DefaultDrawStyle, P.Begin, P.End, {});
    auto* R = Info->AddNew<TgarRectDrawItem>();
    R->Style = SelectionFrameDrawStyle;
    R->Span = SpanInColumn(*ColumnInfo, Sel);
  }
  if (!Items.empty()) {
    const bool AtLeft = BeginDate == Grid->GetBoardBeginDate() && Items.front()->GetBeginDate() < Grid->GetBoardBeginDate();
    const bool AtRight = Grid->GetBoardEndDate() < EndDate || Items.back()->GetEndDate() > Grid->GetBoardEndDate();
    const bool LastCell = EndDate >= Grid->GetBoardEndDate();
    // Marks a run that goes on beyond the board: at the left in the board's first cell, at the
    // right in its last. A cell gets one mark, and the left one wins if both apply.
    if (AtLeft || (AtRight && LastCell && Items.back()->GetEndDate() > Grid->GetBoardEndDate())) {
      auto* S = Info->AddNew<TgarScrabDrawItem>();
      S->Style = SelectionFrameDrawStyle;
      S->AtRight = !AtLeft;
    }
  }
  return Info;
}

// ---- grid ---------------------------------------------------------------------------------------

TvkcHotelReservationGrid::TvkcHotelReservationGrid(TgarBoardView* V) : TgarCalendarDateGrid(V) {
  // HotelGrid() tests this bit. Without it stays would find no hotel grid and would load with no
  // check times and no stop sale.
  Kinds |= gkHotelReservation;
  // Hotel record infos carry the recall period; the lines and hints that need it look for this
  // class and leave it out for any other.
  RecordInfoClass = [](int32_t RowId, TgarAbstractDateGrid* G) {
    return std::make_unique<TvkcHotelReservationRecordInfo>(RowId, G);
  };
}

TvkcHotelReservationGrid::~TvkcHotelReservationGrid() = default;

std::unique_ptr<TgarDateCellPainter> TvkcHotelReservationGrid::CreateCellPainter() {
  return std::make_unique<TvkcHotelDateCellPainter>(this);
}
std::unique_ptr<TgarReservationBoardParams> TvkcHotelReservationGrid::CreateBoardParams() {
  return std::make_unique<TvkcHotelReservationBoardParams>();
}
std::unique_ptr<TgarAbstractReservationData> TvkcHotelReservationGrid::CreateReservationData() {
  return std::make_unique<TvkcHotelReservationData>(this);
}

void TvkcHotelReservationGrid::SetItemClass(std::function<std::unique_ptr<TvkcHotelDateIntervalItem>(int32_t, int32_t)> C) {
  // Applies to stays created from now on; those already in the storage keep their class.
  if (auto* S = dynamic_cast<TvkcHotelDateIntervalItemStorage*>(GetItemStorage())) S->ItemClass = std::move(C);
}

void TvkcHotelReservationGrid::ItemPlaced(TgarRecordInfo* Info, TgarDateIntervalItem*) {
  if (Info) Info->Flags |= 1;
}

void TvkcHotelReservationGrid::PaintItems() {
  // The base lays out the stays first. Cleanup items belong to their stays and are not counted by
  // the storage, so they have to be added separately, after them.
  TgarCalendarDateGrid::PaintItems();
  TgarDateIntervalItemStorage* S = GetItemStorage();
  // Laid out where read, the cleanup days with their stays (PlaceItemsInCells).
  for (int32_t I = 0; !CellsOnDemand() && I < S->Count(); ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I)); H && H->CleanupItem)
      AddItemToCells(H->CleanupItem.get());
  NearestItemOnClick = true;
}

void TvkcHotelReservationGrid::PlaceItemsInCells(const std::vector<TgarDateIntervalItem*>& Items, int32_t FirstColumn,
                                                 int32_t LastColumn) {
  // The stays first, then their cleanup days, as a load that lays out every cell adds them.
  TgarCalendarDateGrid::PlaceItemsInCells(Items, FirstColumn, LastColumn);
  for (TgarDateIntervalItem* I : Items)
    if (auto* H = AsHotelStay(I); H && H->CleanupItem) AddItemToCells(H->CleanupItem.get(), FirstColumn, LastColumn);
}

void TvkcHotelReservationGrid::SetLink(const TvkcLinkInfo& Info) {
  Link = Info;
  // The caption is stored twice on purpose of use: LinkTextRect measures the view's copy, while
  // DrawBandHeader draws the link's. They must stay equal, or the clickable area would no longer
  // match the text.
  HomeView->FirstBandCaption = QString::fromStdString(Info.Caption);
  HomeView->viewport()->update();
}

TgarDate TvkcHotelReservationGrid::StopLineMoment(int32_t RowId, const TvkcHotelDateIntervalItem* Item) const {
  // A stay selected in this row moves the line to its own latest booking moment; other rows show
  // the end of their general stop-sale period. A row without calendar record info gives 0.
  // Drawing, HasCellExtras and the repaint after a selection all ask here, so they agree on the
  // place.
  if (Item && Item->RowId == RowId) return Item->LatestBookingMoment();
  auto* R = AsCalendarRecordInfo(GetRecordInfo(RowId, true));
  return R ? R->GetStopSalePeriod(nullptr).End : 0;
}

void TvkcHotelReservationGrid::DrawCellExtras(TgarCanvas& Canvas, int32_t Column, const TgarRect& Cell,
                                              const TgarRect& Local, int32_t CellValue, int32_t RowId) {
  TgarCalendarDateGrid::DrawCellExtras(Canvas, Column, Cell, Local, CellValue, RowId);
  TgarDateColumnInfo* Info = GetColumnInfo(Column);
  TgarRecordInfo* Row = GetRecordInfo(RowId, true);
  auto* R = AsCalendarRecordInfo(Row);
  if (!Info || !R) return;
  auto* Selected = AsHotelStay(GetSelectedItem());
  // Colours are written blue, green, red from the high byte down, so this line is red and the
  // recall line below is blue.
  DrawTimeLine(Canvas, Info, 0x000000FF, psSolid, 2, StopLineMoment(RowId, Selected), Local);
  auto* H = AsHotelRecordInfo(Row);
  if (ShowRecallPeriod && H && H->SupplierRecallPeriod > 0)
    DrawTimeLine(Canvas, Info, 0x00FF0000, psSolid, 2, R->NowDatetime + H->SupplierRecallPeriod / 24.0, Local);
}

bool TvkcHotelReservationGrid::HasCellExtras(int32_t Column, int32_t RowId) {
  // The tests here mirror the conditions of DrawCellExtras. A line added there needs its test here
  // too, or its cell would be reported as having nothing extra.
  if (TgarCalendarDateGrid::HasCellExtras(Column, RowId)) return true;
  // The red and blue lines, where their moments fall in the cell's day.
  TgarDateColumnInfo* Info = GetColumnInfo(Column);
  TgarRecordInfo* Row = GetRecordInfo(RowId, true);
  auto* R = AsCalendarRecordInfo(Row);
  if (!Info || !R) return false;
  if (ContainsDate(*Info, StopLineMoment(RowId, AsHotelStay(GetSelectedItem())))) return true;
  auto* H = AsHotelRecordInfo(Row);
  return ShowRecallPeriod && H && H->SupplierRecallPeriod > 0 &&
         ContainsDate(*Info, R->NowDatetime + H->SupplierRecallPeriod / 24.0);
}

void TvkcHotelReservationGrid::SelectionItemsChanged(TgarDateIntervalItem* NewFirst, TgarDateIntervalItem*,
                                                     TgarDateIntervalItem* OldFirst, TgarDateIntervalItem*) {
  auto* N = dynamic_cast<TvkcHotelDateIntervalItem*>(NewFirst);
  auto* O = dynamic_cast<TvkcHotelDateIntervalItem*>(OldFirst);
  // With no earlier selection the new stay's row stands in. Selecting a first stay in row 5 thus
  // repaints the cell where that row's general line was and the cell where the stay's line now
  // goes. Clearing the selection works the same way in reverse, and -1 means there is no row to
  // repaint.
  const int32_t OldRow = O ? O->RowId : N ? N->RowId : -1;
  const int32_t NewRow = N ? N->RowId : OldRow;
  if (OldRow >= 0) InvalidateCell(OldRow, StopLineMoment(OldRow, O));
  if (NewRow >= 0) InvalidateCell(NewRow, StopLineMoment(NewRow, N));
}

TgarDateIntervalItem* TvkcHotelReservationGrid::SelectTopItem(const std::vector<TgarDateIntervalItem*>& Items) const {
  if (Items.empty()) return nullptr;
  TgarDateIntervalItem* Chosen = Items.front();
  // A later item replaces the choice when it begins before the chosen one ends. Of 1-5, 3-8 and
  // 9-12 the second is taken: 3 lies before 5, but 9 does not lie before 8.
  for (TgarDateIntervalItem* I : Items)
    if (I->GetBeginDate() < Chosen->GetEndDate()) Chosen = I;
  return Chosen;
}

int32_t TvkcHotelReservationGrid::RoomsOverSelection(int32_t First, int32_t Last, bool& ByRequest) const {
  // First and Last are item ids. An empty range returns 0 rooms with ByRequest true, which
  // SelectionHint shows as "?".
  ByRequest = true;
  if (Last < First) return 0;
  bool Seen = false, ZeroWithoutRequest = false;
  int32_t Min = 0;
  for (int32_t I = First; I <= Last; ++I) {
    auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(GetItemStorage()->GetItem(I));
    if (!H) continue;
    // A selection offers as many rooms as its scarcest stay. Seen lets the first stay set the
    // minimum, which would otherwise stay at the initial 0.
    Min = Seen ? std::min(Min, H->RoomQuantity) : H->RoomQuantity;
    Seen = true;
    if (!H->IsByRequestOnly()) ByRequest = false;
    if (H->RoomQuantity == 0 && !H->IsByRequestOnly()) ZeroWithoutRequest = true;
  }
  // Stays of 4 rooms, 0 rooms by request only and 2 rooms give a minimum of 0 that can still be
  // asked for, so ByRequest turns true. If the middle stay has 0 rooms and is not by request, the
  // selection is simply full and the flag stays false.
  if (Min == 0 && !ByRequest && !ZeroWithoutRequest) ByRequest = true;
  return Min;
}

std::string TvkcHotelReservationGrid::SelectionHint() const {
  if (!HotelTools) return {};
  auto* F = dynamic_cast<TvkcHotelDateIntervalItem*>(GetSelectedItem());
  auto* L = dynamic_cast<TvkcHotelDateIntervalItem*>(GetLastSelectedItem());
  if (!F || !L) return {};
  // The moments come from the check times, but the days are counted from the dates, both ends
  // included, as in the hint of a single stay.
  std::string T = "Проживание с " + MomentText(F->CheckInMoment) + " по " + MomentText(L->CheckOutMoment) + " (" +
                  SelectPluralFormFloat(std::trunc(L->EndDate - F->BeginDate + 1), "сутки|суток|суток", true) + ")";
  bool ByRequest = false;
  const int32_t Count = RoomsOverSelection(F->Id, L->Id, ByRequest);
  std::string CountText;
  if (Count == 0 && ByRequest) CountText = "?";
  else {
    CountText = std::to_string(Count);
    auto* R = HotelRecordInfo(F->RowId);
    // The note on confirmation depends on the first stay alone, the one the guests check in with.
    if (R && R->IsItemInStopSale(F) && F->ByRequestAfterStopSale) CountText += "(требует подтверждения)";
  }
  return T + CRLF + "Количество доступных номеров: " + CountText;
}

QRect TvkcHotelReservationGrid::LinkTextRect() const {
  const QRect Band(0, 0, HomeView->FixedWidth(), HomeView->HeaderLineHeight);
  const QFontMetrics M(HomeView->font());
  const int W = M.horizontalAdvance(HomeView->FirstBandCaption), H = M.height();
  // Centres the measured text in the band: a caption 80 wide in a band of 200 starts at 60. Only
  // the text reacts to the mouse, not the whole header.
  return QRect(Band.left() + (Band.width() - W) / 2, Band.top() + (Band.height() - H) / 2, W, H);
}

bool TvkcHotelReservationGrid::DrawBandHeader(QPainter& P, const QRect& R, int32_t BandIndex) {
  // False means nothing was drawn here: the band is not the first, or the link has no action.
  if (BandIndex != 0 || !Link.OnClick) return false;
  P.fillRect(R, QColor(0xD4, 0xD0, 0xC8));
  P.setPen(QColor(0x80, 0x80, 0x80));
  P.drawLine(R.right(), R.top(), R.right(), R.bottom());
  P.drawLine(R.left(), R.bottom(), R.right(), R.bottom());
  QFont F = P.font();
  // The painter goes on to be used by its caller, so the underline must not stay in its font.
  const QFont Saved = F;
  F.setUnderline(true);
  P.setFont(F);
  P.setPen(ToQColor(0x00FF0000));
  P.drawText(R, Qt::AlignCenter, QString::fromStdString(Link.Caption));
  P.setFont(Saved);
  return true;
}

void TvkcHotelReservationGrid::ViewMouseMoved(int32_t X, int32_t Y) {
  if (View != HomeView || Link.Caption.empty()) return;
  const bool OnLink = LinkTextRect().contains(X, Y);
  if (OnLink) {
    ShowItemHint({LinkTextRect().left() - 4, LinkTextRect().bottom() - 4, 0, 0}, Link.Hint);
    // The hint appears for any link with a caption, but the hand cursor only where a click does
    // something.
    if (Link.OnClick) View->viewport()->setCursor(Qt::PointingHandCursor);
  } else if (View->viewport()->cursor().shape() == Qt::PointingHandCursor)
    View->viewport()->unsetCursor();
}

bool TvkcHotelReservationGrid::ViewClicked(int32_t X, int32_t Y) {
  // True tells the caller that the click was used up by the link; a click beside the text, in
  // another view or on a link without action returns false.
  if (View != HomeView || !Link.OnClick || !LinkTextRect().contains(X, Y)) return false;
  Link.OnClick();
  return true;
}
