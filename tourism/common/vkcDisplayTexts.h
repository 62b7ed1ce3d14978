// The texts that grids, lookups, hints and reports show for amounts with their currency, dates
// and date-times (local or with a zone name), validity and activation periods, order period
// filters, hours, time deltas, week days and day rules, age ranges and date grid entries.
// Money texts read the currency lookup "cdsCurrencyLookup"; date grid texts the season and event
// lookups "cdsSeasonLookup" and "cdsEventLookup".
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "runtime/Variant.h"

class TDataSet;

// The locale's day names (index 0 Sunday .. 6 Saturday) and the first day of the week
// (1 Sunday .. 7 Saturday) of the program's format settings. Russian, from Monday, by default.
struct TvkcCalendarNames {
  std::array<std::string, 7> LongDayNames{"воскресенье", "понедельник", "вторник", "среда",
                                          "четверг",     "пятница",     "суббота"};
  std::array<std::string, 7> ShortDayNames{"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
  int32_t FirstDayOfWeek = 2;
  std::string ShortTimeFormat = "hh:nn";
  // The zone name written after a UTC time.
  std::string UTCZoneName = "GMT";
};
TvkcCalendarNames& VkcCalendarNames();

// ---- money ---------------------------------------------------------------------------------------

// The amount with the currency's display digits (2 when unknown), with its ISO code or short name.
std::string FormatMoneyText(const Variant& Amount, const Variant& CurrencyId, bool ShowCurrency, bool UseISOCode);
std::string FormatMoneyValueText(const Variant& PacketText, bool NoPlusForPercent, bool NoPlus,
                                 const std::string& EmptyText);
// An order grid's money cell: EmptyText for an empty cell, empty text for no currency (or 0),
// else the amount without the currency.
std::string FormatMoneyCellText(const Variant& Value, const Variant& CurrencyId, const std::string& EmptyText);

// ---- dates and periods -----------------------------------------------------------------------------

std::string FormatDateText(TDateTime Date);
std::string FormatDateTimeText(bool LongTime, TDateTime DateTime);
// A UTC value in local time; empty for an empty value.
std::string FormatVariantDateTimeText(const Variant& Value, bool LongTime);
// With LongTimeAndZone the long time and the current zone's name, else the short time and the UTC
// zone name, in "%s %s '%s'".
std::string FormatDateTimeZoneText(const Variant& Value, bool LongTimeAndZone);
std::string FormatDateWithText(const Variant& Value, const Variant& Date);
std::string FormatDateRangeText(const std::string& Prefix, const Variant& BeginDate, const Variant& EndDate);
std::string FormatValidityPeriodText(const Variant& BeginDate, const Variant& EndDate, bool AsText, bool Long);
std::string FormatActivationPeriodText(const Variant& BeginDate, const Variant& EndDate, bool ZoneText);
std::string FormatOrderPeriodFilterText(const Variant& ArrivalFrom, const Variant& ArrivalTill, const Variant& DepartureFrom,
                                        const Variant& DepartureTill, const Variant& Intersect, const Variant& Duration);
// The number with the word of "час|часа|часов", unless Skip or an empty value.
void FormatHoursText(const Variant& Value, bool Skip, Variant& DisplayValue);
// "hh:mm" of the packet's Time, then the day delta with its sign.
std::string FormatTimeDeltaText(const Variant& PacketText);

// ---- date grids ---------------------------------------------------------------------------------------

std::string FormatDaysTypeText(int32_t Mask);
// The names of the week days whose bits are set (bit k: the day 7 − k, 1 Sunday .. 7 Saturday),
// from the first day of the week on, joined by ", ", with a full stop.
std::string FormatWeekDaysText(int32_t Mask, bool ShortNames = false);
std::string FormatAgeRangeText(const Variant& AgeFrom, const Variant& AgeTo);
// Mode 0 the full text, 1 without the day rule, 2 the day rule alone (when there is one).
// Language: a language code, empty for the current one.
std::string FormatDateGridText(int32_t Mask, int32_t Type, const Variant& SeasonId, const Variant& EventId,
                               const Variant& BeginDate, const Variant& EndDate, const std::string& Language,
                               int32_t Mode);
// "(Все)" for a missing, closed or empty dataset.
std::string FormatDateGridRecordText(TDataSet* DataSet, const std::string& Language, int32_t Mode);
// "(Все)" for a timetable packet without rows or without a timetable; empty for an empty value.
std::string FormatTimeTableBlobText(const Variant& PacketText, const std::string& Language, int32_t Mode);
