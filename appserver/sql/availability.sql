-- Hotel availability: the offers found by a search are computed from the quotas of the hotel
-- contracts (vkc_hotelquota, vkc_hotelquotaroom), less the rooms booked from them; prices come from
-- the demo price list (vko_demoprice, order type 101, per room and night). A board booking that no
-- order book takes yet holds its rooms here until it is written into a book or cancelled.
CREATE TABLE IF NOT EXISTS vko_abodeboardreservation (
  Id INTEGER PRIMARY KEY, HotelQuotaId INTEGER NOT NULL, RoomCategoryId INTEGER NOT NULL,
  HotelVisitTimetableId INTEGER, BeginDate DATETIME NOT NULL, EndDate DATETIME NOT NULL, OrderAmount INTEGER NOT NULL,
  UserName VARCHAR(100), CreationTime DATETIME);
-- The pasted reservation texts the clients sent (what the operator's support reads back).
CREATE TABLE IF NOT EXISTS vko_reservationtextlog (
  Id INTEGER PRIMARY KEY, UserName VARCHAR(100), ReceivedAt DATETIME, TextLength INTEGER, Text TEXT);
-- How the demo prices a stay: a room category costs more by its rank in its hotel, children from 2 to
-- 11 years pay a share of an adult's night, infants nothing.
CREATE TABLE IF NOT EXISTS vko_demoagerule (
  Id INTEGER PRIMARY KEY, AgeFrom INTEGER NOT NULL, AgeTill INTEGER NOT NULL, SharePercent INTEGER NOT NULL);
-- The special conditions (actions) of room categories: a type (the ActionType lookup), the contract
-- and quota they hold for (empty: any), the arrival and departure windows of the stays they are for
-- (or the whole trip period when Overlapping), the stay length they ask, when they run, and what
-- they give (a price instead of an old one, or a percent).
CREATE TABLE IF NOT EXISTS vkc_hotelaction (
  Id INTEGER PRIMARY KEY, RoomCategoryId INTEGER NOT NULL, ActionTypeId INTEGER NOT NULL, HotelContractId INTEGER,
  HotelQuotaId INTEGER, BeginTripDate DATETIME, BeginTripDateTill DATETIME, EndTripDateFrom DATETIME, EndTripDate DATETIME,
  Overlapping BOOLEAN NOT NULL DEFAULT 0, VisitDuration INTEGER, Name_multilanguage MLTEXT, BeginDate DATETIME,
  EndDate DATETIME, Price CURRENCY, OldPrice CURRENCY, CurrencyId INTEGER, PercentValue REAL);
-- The board's bookings of a quota are read by the quota.
CREATE INDEX IF NOT EXISTS ix_vko_abodeboardreservation_quota ON vko_abodeboardreservation (HotelQuotaId);
