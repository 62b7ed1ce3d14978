// The order book's dates: the effective automatic annulment and notice dates derived from its
// three annulment dates, the confirmation mark of the order grids, the tour period check of the
// header's travel dates, and the order dates of a new book that follow the clock.
#pragma once

#include <string>

#include "runtime/Variant.h"

class TvkoOrderBookFrameTree;

// The book's automatic annulment date as it takes effect: Null when the book is closed or its
// automatic annulment is switched off; otherwise the later of AutoAvoidDate and the override (the
// override counts only while the annulment date box reports a date).
Variant GetEffectiveAvoidDate(bool Open, const Variant& CancelAvoid, const Variant& AutoAvoidDate,
                              const Variant& OverrideAvoidDate, bool BoxHasDate);
// The notice date keeps its distance (whole days) before the later, overriding annulment date.
Variant GetEffectiveNoticeDate(bool Open, const Variant& CancelAvoid, const Variant& AutoAvoidDate,
                               const Variant& OverrideAvoidDate, const Variant& NoticeAvoidDate);
// The grids' confirmation mark: an annulled order shows whether it was totally confirmed.
Variant ConfirmedShowValue(const Variant& IsAvoided, const Variant& IsConfirmed, const Variant& IsTotalConfirmed);

// The tour of a book as the tour lookup gives it.
struct TvkoTourPeriod {
  bool Found = false;
  Variant BeginDate, EndDate, EventId, SeasonId;
};
// The header's check of a typed travel date against the tour's period. A refused date gets the
// text "Введенная дата не соответствует периоду действия тура"; a refused begin takes the tour's
// begin, a refused end keeps the book's own end (BookEndDate; the tour's end when the book has
// none). The no-date value (-700000) is not checked.
void CheckTourPeriodDate(const TvkoTourPeriod& Tour, bool IsEndDate, TDateTime Typed, const Variant& BookEndDate,
                         bool& Valid, Variant& Date, std::string& ErrorText);

// The clock's tick for a new book: every order whose OrderDateIsManualyEdited is False (not Null,
// not True) gets OrderDateTime := Now (UTC) and its local time, in the order hotel, transport,
// custom, service, transfer, each row through its order frame; a frame that is not open, or whose
// current order is being edited, is left to its box. The tables' current rows stay where they were.
void UpdateNewBookOrderDates(TvkoOrderBookFrameTree& Book, TDateTime Now);
