// The rules of a service order's box that need no screen: the largest amount a line of a service
// counted in hours or minutes may take, the tourist rows to remove when a group service's limit
// shrinks, and whether a tourist's row may be deleted rather than annulled.
#pragma once

#include <cstdint>
#include <optional>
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
