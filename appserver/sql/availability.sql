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
