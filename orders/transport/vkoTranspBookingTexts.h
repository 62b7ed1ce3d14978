// What the server answers to a transport booking, turned into the user's words: the error texts of
// the result codes of a booking (the seat board's results and the booking call), the first error of
// a result's rows, and the annulment conditions document with its explanatory text.
#pragma once
#include "runtime/Variant.h"
#include <cstdint>
#include <string>
#include <vector>

// The text of a result row's error code; −5 names the tourist type and the seats ("2 места").
std::string TranspResultErrorText(int32_t Code, int32_t SeatCount, const std::string& TouristTypeName);

// The message of a negative result code of the booking call.
std::string TranspBookingErrorText(int32_t Code);

// One result row as the results dialog reads it.
struct TvkoTranspResultCode {
  Variant ErrorCode;
  Variant SeatQuantity;
  std::string TouristTypeName;  // display text of the row's tourist type (empty when none)
};
struct TvkoTranspFirstError {
  int32_t Code = -100;
  int32_t SeatCount = 0;
  std::string TouristTypeName;
};
// The first negative code of the rows, else the values of the last row; HasFields false (a result
// without the error, seat and type fields) gives −100.
TvkoTranspFirstError TranspFirstError(const std::vector<TvkoTranspResultCode>& Rows, bool HasFields);

// The annulment conditions: the penalties with a non-zero sum, and whether the answer had content
// but no such penalty.
struct TvkoAvoidCondition {
  Variant AvoidanceDate;  // a date-time, or Null for a nil date
  Currency PenaltySum;
};
struct TvkoAvoidConditions {
  std::vector<TvkoAvoidCondition> Rows;
  bool NoPenalties = false;
};
// Reads the server's conditions text (empty: none). A Penalty without AvoidanceDate or PenaltySum,
// a value that does not convert, or text that is not well-formed XML raises. Parsed without
// network access and without entity expansion.
TvkoAvoidConditions ParseAvoidConditions(const std::string& Text);
// The explanation above the conditions.
std::string AvoidConditionsCaption(bool OnlyAddedOrder, const TvkoAvoidConditions& Conditions, bool Preliminary);
