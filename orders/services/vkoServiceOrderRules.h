// The rules of a service order's box that need no screen: the largest amount a line of a service
// counted in hours or minutes may take, the tourist rows to remove when a group service's limit
// shrinks, and whether a tourist's row may be deleted rather than annulled.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The largest OrderAmount of a line: hours (method 4) or minutes (method 5) of the line's days,
// less the part of the order's first day before its begin and of its last day after its end;
// 24 (method 6), 1440 (method 7), else no limit. Minutes count at both ends for method 5.
int32_t ServiceLineAmountMaximum(int32_t Method, double LineBegin, double LineEnd, double OrderBegin, double OrderEnd);

struct TvkoServiceTouristRow {
  bool IsAvoided = false;
  int32_t TouristTypeId = 1;  // 2: without a seat
  std::optional<bool> IsConfirmed;
  bool HasCustomerPenalty = false;
};

// The rows (indexes) RemoveTourists deletes: from the last row backwards the rows with a seat that
// are not annulled, until Count are gone; then, when fewer seat tourists than tourists without a
// seat would stay, rows without a seat. The walks stop at the first row: when fewer rows qualify
// than asked, what was found is all.
std::vector<size_t> RemoveTouristsPlan(const std::vector<TvkoServiceTouristRow>& Rows, int32_t Count,
                                       int32_t TouristQuantity, int32_t NoSeatCount);

// Whether the tourist's own row may be deleted rather than annulled; MustAvoid tells that it must
// be annulled instead. InvoiceState 3..8: the order is invoiced.
bool CanDeleteServiceTourist(const TvkoServiceTouristRow& Row, bool OrderStored, int32_t InvoiceState, int32_t RowCount,
                             bool& MustAvoid);

// The tourists of a service order as it counts them: the rows not annulled (the answer), those of
// them without a seat (type 2) and the annulled rows.
struct TvkoServiceTouristCounts {
  int32_t NoSeatTouristCount = 0, AvoidedTouristCount = 0;
};
int32_t RecountTourists(const std::vector<TvkoServiceTouristRow>& Rows, TvkoServiceTouristCounts& Counts);

// A tourist row's place in the order as the grid shows it, "(#n)" for its record number n; nothing
// for an annulled row or a row without a number.
std::optional<std::string> DisplayOrder(bool IsAvoided, int32_t RecNo);

// What decides whether one more tourist with a seat may be added to a service order.
struct TvkoServiceAddTouristFacts {
  bool HasLine = false;                   // the order has a service line
  bool HasGroupServices = false;          // a line is a group service
  std::optional<int32_t> MaxTouristCount; // the group services' smallest limit
  int32_t TouristQuantity = 0;            // the order's TouristQuantity (0 when empty)
  int32_t NoSeatTouristCount = 0;
  bool FrameAllowsNew = true;             // the tourists' frame allows a new row
};
// Not without a line; with group services and their limit only while the tourists with a seat do
// not exceed it; and only where the tourists' frame allows a new row.
bool CanAddTourist(const TvkoServiceAddTouristFacts& F);

// The confirmation a new tourist row with a seat starts with (nothing: none needed). Cache is the
// order's remembered answer: while it is empty the answer is worked out again, awaiting (false)
// when some ordered service needs a confirmation; an awaiting answer is kept until the cache is
// emptied (the tourists cleared, the order shown anew, the confirmations reset).
std::optional<bool> GetDefaultIsConfirmed(std::optional<bool>& Cache, bool SomeServiceNeedsConfirm);

// How the order's services share their tourists: 0 none sold per group, 1 an individual service
// among them, 2 one line sold per group or priced, 3 such a line beside others (with an individual
// service: one more).
int32_t ServiceComposition(bool IncludesIndividual, bool GroupOrPriced, int32_t LineCount);

// What decides whether the current tourist's row may simply be deleted.
struct TvkoServiceTouristDeleteFacts {
  bool Avoided = false, HasCustomerPenalty = false;
  bool Stored = false;
  bool IndividualService = false;  // a line of the order is an individual service
  int32_t InvoiceState = 0;        // 3..8: invoiced
  std::optional<bool> IsConfirmed;
  int32_t Composition = 0;         // ServiceComposition
  bool LastSeat = false;           // the order's only tourist with a seat
};
// An annulled row without a customer penalty; a row of a new order or of one without an individual
// service; else not when invoiced, nor when its confirmation is anything but awaited, and by the
// composition: alone or beside an individual service yes, a group line alone unless it is the last
// seat, a group line beside others no.
bool CanDeleteServiceTouristOutright(const TvkoServiceTouristDeleteFacts& Row);

// What decides whether a tourist row's tourist or type may be changed in the tourists' grid.
struct TvkoServiceTouristCellFacts {
  bool Avoided = false;             // the row's place is annulled
  bool NecessaryLine = false;       // the order holds a necessary service
  bool Stored = false;              // the order is stored
  int32_t InvoiceState = 0;         // 3..8: invoiced
  bool SentToSupplier = false;
  bool TypeEditableInState = true;  // the invoice state lets a tourist's type change
  bool AgentClient = false;         // the agency edition
  bool ByContract = true;
  bool HadTourist = false;          // the row named its tourist before this edit
};
enum class TvkoServiceTouristCell { Tourist, TouristType };
// Neither changes on an annulled row or in an order of a necessary service. A type changes in
// contract mode or outside the agency edition, but not a named tourist's type in a stored order
// that is invoiced and not yet sent, where the invoice state or the agency edition forbids it; a
// tourist of a stored order sent to its supplier is named only where none was.
bool ServiceTouristCellEditable(TvkoServiceTouristCell Cell, const TvkoServiceTouristCellFacts& Row);

// What decides whether a tourist's "Подтверждено" may be changed in the tourists' grid.
struct TvkoServiceConfirmFacts {
  bool HasValue = false;      // the place needs a confirmation (IsConfirmed not Null)
  bool Confirmed = false;     // confirmed now
  bool WasConfirmed = false;  // confirmed before this edit
  bool Avoided = false;       // the place is annulled
  bool ByContract = true;
  bool CancelRight = false;   // may take a confirmation back
  bool ConfirmRight = false;  // may confirm (never in the agency edition)
};
// A place that needs no confirmation or is annulled never changes. Under contract a place not yet
// confirmed is confirmed by who may confirm, unless it was confirmed before this edit; any other
// change (taking a confirmation back, any change outside a contract) needs the cancel right.
bool ServiceTouristConfirmEditable(const TvkoServiceConfirmFacts& Row);

// What decides which of adding and deleting the tourists' rows allow.
struct TvkoServiceTouristActionFacts {
  bool BulkUpdate = false;      // the board's runs are being written
  bool PickingTourist = false;  // a row's tourist is being picked in the grid
  bool ByContract = true;
  bool AgentClient = false;
  bool AutoFilling = false;     // tourists are being added after a booking
  bool FreeTourist = true;      // a tourist with a seat is still free
  bool Booked = false;          // "Заказать" is down
  int32_t GroupLimit = 0;       // 0: none
  bool AddingNoSeat = false;
  int32_t SeatTourists = 0;     // the order's tourists less those without a seat
  bool NecessaryLine = false;
  bool DeleteNecessaryRight = false;  // "Отказ от заказа обязательной услуги"
  bool RowAvoided = false;
};
// The tourists' allowed actions (bit n: action n of the data frame, view 0 … delete 4) from those
// given: while the board's runs are written, edit and delete; while a tourist is picked, as they
// are; none outside a contract in the agency edition. Adding goes when nobody with a seat is free
// (unless tourists are being added after a booking) or a booked group order holds its limit, and
// otherwise comes under contract, or outside it but for the agency edition. Deleting comes in an
// order without a necessary line, and in one with it only for a place not annulled, with the right
// to give up necessary services and never in the agency edition.
uint8_t ServiceTouristAllowedActions(uint8_t Actions, const TvkoServiceTouristActionFacts& F);

// The hint of an order grid's cell: its own text, then the annulled text of an annulled row or the
// necessary text of a necessary row, each on a line of its own (an empty text adds nothing).
std::string OrderGridCellHint(const std::string& Own, bool Inactive, const std::string& InactiveText, bool Marked,
                              const std::string& MarkedText);

// What decides whether a cell of a line may be edited in the lines' grid.
struct TvkoServiceLineFacts {
  bool NonStandard = false;    // no ServiceId: a service of the book typed in outside a contract
  bool AgentClient = false;    // the agency edition
  bool CanChangeCost = false;  // "Изменение стоимости"
  int32_t Method = 0;
  bool HasBegin = false, HasEnd = false;
};

// Whether the cell of Field may be edited: a standard line's period, amount, service and voucher
// flag change only on the service board; a non-standard line's do, except the amount of a daily
// service or of a line without both dates; costs need the right and never the agency edition;
// the tax scheme never.
bool ServiceLineCellEditable(const std::string& Field, const TvkoServiceLineFacts& Line);

// Whether a typed date may stand in a line: no date, or a day within the book's days (a time of
// day on the book's last day is past it).
bool ServiceLineDateAllowed(double Value, bool Empty, double BookBegin, double BookEnd);

// The amount of a daily line: its days, both ends counted (0 without either); a line of a stay
// with its additional day counts one day less (LessADay).
int32_t ServiceLineDayCount(double Begin, bool HasBegin, double End, bool HasEnd, bool LessADay);

// The moments of a line made from a run of board days [BeginDay, EndDay]. A twenty-four-hour
// service of a stay begins at the stay's check-in time and ends at its check-out time, a day later
// when the stay has its additional day; without a stay it runs from its first day's start to a
// minute before the day after its last. Other services keep the whole days.
struct TvkoServiceLinePeriod {
  double Begin = 0, End = 0;
};
struct TvkoSvcStay;
TvkoServiceLinePeriod ServiceLinePeriodOfRun(int32_t Method, double BeginDay, double EndDay, const TvkoSvcStay& Stay);
