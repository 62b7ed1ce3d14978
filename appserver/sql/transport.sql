-- Transport seats: quotas of seats a supplier's contract holds on a trip and class for a period,
-- their prices by tourist type and fare, agency blocks carved out of them, stop-sale periods, and
-- the seats booked from them (held until released).
CREATE TABLE IF NOT EXISTS vko_transpquota (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT,
  Description_multilanguage MLTEXT, TripId INTEGER NOT NULL, TransportClassId INTEGER NOT NULL,
  TripSetId INTEGER, BeginDate DATETIME NOT NULL, EndDate DATETIME NOT NULL, SeatQuantity INTEGER NOT NULL,
  SupplierId INTEGER, TranspContractId INTEGER, DocNumber VARCHAR(20), DocDate DATETIME,
  CanByRequest BOOLEAN NOT NULL DEFAULT 0, IsCharter BOOLEAN NOT NULL DEFAULT 0,
  DepartureTime REAL, ArrivalTime REAL, ArrivalDeltaDay INTEGER NOT NULL DEFAULT 0,
  TripTimetableId INTEGER, RemotingGuid VARCHAR(38));
CREATE TABLE IF NOT EXISTS vko_transpquotaprice (
  Id INTEGER PRIMARY KEY, TranspQuotaId INTEGER NOT NULL, TouristTypeId INTEGER NOT NULL,
  IsRoundTrip BOOLEAN NOT NULL DEFAULT 0, Refundable BOOLEAN, WithBaggage BOOLEAN, BaggageInfo VARCHAR(100),
  SaleCost CURRENCY NOT NULL, CurrencyId INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS vko_transpstopsale (
  Id INTEGER PRIMARY KEY, TranspQuotaId INTEGER NOT NULL, BeginDate DATETIME NOT NULL, EndDate DATETIME NOT NULL,
  ByRequest BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vko_touragencytranspblock (
  Id INTEGER PRIMARY KEY, TranspQuotaId INTEGER NOT NULL, TouragencyId INTEGER NOT NULL, ShortName VARCHAR(20) NOT NULL,
  Name_multilanguage MLTEXT, SeatQuantity INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS vko_transpreservation (
  Id INTEGER PRIMARY KEY, TranspQuotaId INTEGER NOT NULL, TouragencyTranspBlockId INTEGER,
  DepartureDate DATETIME NOT NULL, TouristTypeId INTEGER NOT NULL, IsRoundTrip BOOLEAN NOT NULL DEFAULT 0,
  SeatQuantity INTEGER NOT NULL DEFAULT 0, SeatQuantityByRequest INTEGER NOT NULL DEFAULT 0,
  UserName VARCHAR(60), CreationTime DATETIME, Released BOOLEAN NOT NULL DEFAULT 0);
