-- The lines of the hotel tariffs (what a tariff prices) and the rates of the lines: a price for a
-- period (dates, a season or an event, with a day rule: Type 2 a given date, 3 every/even/odd day
-- by Mask 0/1/2, 4 weekdays by the bits of Mask, 5 working days, 6 days off) and a check-in
-- condition (least nights, arrival and departure windows). The tariffs are vko_demotariff's rows.
CREATE TABLE IF NOT EXISTS vkc_tariffline (
  Id INTEGER PRIMARY KEY, TariffId INTEGER NOT NULL, HotelId INTEGER, HotelRoomCategoryId INTEGER, RoomPlacingId INTEGER,
  TouristTypeId INTEGER, Inactive BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_tarifflinerate (
  Id INTEGER PRIMARY KEY, TariffId INTEGER NOT NULL, TariffLineId INTEGER NOT NULL, BeginDate DATETIME, EndDate DATETIME,
  SeasonId INTEGER, EventId INTEGER, Type INTEGER, Mask INTEGER, VisitDuration INTEGER, ArrivalPeriodBegin DATETIME,
  ArrivalPeriodEnd DATETIME, DeparturePeriodBegin DATETIME, DeparturePeriodEnd DATETIME, AbsoluteValue CURRENCY,
  AddValue CURRENCY, PercentValue REAL, CurrencyId INTEGER);
