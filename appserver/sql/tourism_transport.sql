-- Transport: types, vehicles, seat classes, trips (a carrier's flight or train between two ports),
-- trip sets, transfers (a supplier's ride between points) and their classes.

CREATE TABLE IF NOT EXISTS vkc_transporttype (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_transport (
  Id INTEGER PRIMARY KEY, TransportTypeId INTEGER, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_transportclass (
  Id INTEGER PRIMARY KEY, TransportTypeId INTEGER, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_trip (
  Id INTEGER PRIMARY KEY, Number VARCHAR(10) NOT NULL, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT,
  CarrierId INTEGER, TransportTypeId INTEGER, TransportId INTEGER, DeparturePortId INTEGER, ArrivalPortId INTEGER,
  DepartureTownId INTEGER, ArrivalTownId INTEGER, BackTripId INTEGER, Inactive BOOLEAN NOT NULL DEFAULT 0,
  ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_tripset (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0,
  TouristAgeMethod INTEGER, InitialAge INTEGER, NoSeatAge INTEGER);
CREATE TABLE IF NOT EXISTS vkc_transferclass (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_transfer (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT, SupplierId INTEGER,
  TransferClassId INTEGER, Individual BOOLEAN NOT NULL DEFAULT 0, DepartureTownId INTEGER, ArrivalTownId INTEGER,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
-- The transfer zones a transfer serves (whether an order to or from the zone needs the supplier's
-- confirmation) and the tourist types it carries.
CREATE TABLE IF NOT EXISTS vkc_transferzonelist (
  Id INTEGER PRIMARY KEY, TransferId INTEGER NOT NULL, TransferZoneId INTEGER NOT NULL,
  IsNeedConfirm BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_touristtypeavaillist (
  Id INTEGER PRIMARY KEY, TransferId INTEGER NOT NULL, TouristTypeId INTEGER NOT NULL);
