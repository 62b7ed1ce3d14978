// The demo world's dates. The demo data (sql/*_demo.sql) is written around one fixed Monday, the
// demo's "today"; a database created on another day has every date of its demo data moved by the
// whole weeks between the server's today and that Monday, so that seasons, quotas, timetables and
// books lie ahead of whatever day the stand-in is started on, on the same weekdays as written.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "runtime/Variant.h"

class TAppServerDatabase;

// Monday 28 December 2026: the day the demo data is written for, and the test programs' today.
inline constexpr int32_t DemoAnchorDay = 46384;
inline constexpr const char* DemoAnchorText = "2026-12-28";

// The whole weeks from the demo's Monday to Today's week, in days (negative before it).
int32_t DemoShiftDays(TDateTime Today);

// The shift of this database's demo data, kept in it so that demo data added later to an older
// database moves alike; a database that keeps none takes (and keeps) NewShiftDays.
int32_t DatabaseDemoShiftDays(TAppServerDatabase& Db, int32_t NewShiftDays);

// The rows of every table that has date columns, to tell the rows a demo script adds.
using TDemoRows = std::map<std::string, std::set<int64_t>>;
TDemoRows DemoRowsOf(TAppServerDatabase& Db);

// Moves the dates of the demo rows by Days: every row, or those not in Before. A date column is one
// declared DATETIME, or one of the few day-number columns declared otherwise (listed in the
// source); a value moves when it is a date (a day number from 1 on): the no-date value, times of
// day and empty values stay.
void ShiftDemoDates(TAppServerDatabase& Db, int32_t Days, const TDemoRows* Before = nullptr);
