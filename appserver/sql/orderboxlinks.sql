-- Columns the order boxes read beside the tables' own (the tables are the tourism and order book
-- domains'; a database of an earlier build takes the columns on its next start): the event set
-- and working calendar a price is calculated with, the time zone of a service set and the ages of
-- its tourists without a seat (from InitialAge up to NoSeatAge, ages counted by TouristAgeMethod:
-- empty is full years at the begin), the commission tariff a promo
-- action gives, and a tourist's data for the suppliers of his orders.
CREATE TABLE IF NOT EXISTS vkc_hotel (id INTEGER PRIMARY KEY, EventSetId INTEGER, CalendarId INTEGER);
CREATE TABLE IF NOT EXISTS vkc_trip (Id INTEGER PRIMARY KEY, EventSetId INTEGER, CalendarId INTEGER);
CREATE TABLE IF NOT EXISTS vkc_transfer (Id INTEGER PRIMARY KEY, EventSetId INTEGER, CalendarId INTEGER);
CREATE TABLE IF NOT EXISTS vkc_serviceset (Id INTEGER PRIMARY KEY, EventSetId INTEGER, CalendarId INTEGER,
  TimeZone VARCHAR(38), NoSeatAge INTEGER, InitialAge INTEGER, TouristAgeMethod INTEGER);
CREATE TABLE IF NOT EXISTS vkc_onceonlysuppliercard (Id INTEGER PRIMARY KEY, EventSetId INTEGER, CalendarId INTEGER);
CREATE TABLE IF NOT EXISTS vkc_promoaction (Id INTEGER PRIMARY KEY, CommissionTariffId INTEGER);
CREATE TABLE IF NOT EXISTS vko_tourist (Id INTEGER PRIMARY KEY, ProfileData TEXT);
