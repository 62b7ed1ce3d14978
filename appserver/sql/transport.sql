-- Transport seats: quotas of seats a supplier's contract holds on a trip and class for a period,
-- their prices by tourist type and fare, agency blocks carved out of them, stop-sale periods, and
-- the seats booked from them (held until released). A quota is a block of places of its contract:
-- the days it runs (Type 2 a given date, 3 every/even/odd day by Mask 0/1/2, 4 weekdays by the bits
-- of Mask: Monday 32 ... Saturday 1, Sunday 64; 5 working days, 6 days off of its calendar) and how
-- long a booking from it is held, in minutes (-1 any time).
CREATE TABLE IF NOT EXISTS vko_transpquota (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT,
  Description_multilanguage MLTEXT, TripId INTEGER NOT NULL, TransportClassId INTEGER NOT NULL,
  TripSetId INTEGER, BeginDate DATETIME NOT NULL, EndDate DATETIME NOT NULL, SeatQuantity INTEGER NOT NULL,
  SupplierId INTEGER, TranspContractId INTEGER, DocNumber VARCHAR(20), DocDate DATETIME,
  CanByRequest BOOLEAN NOT NULL DEFAULT 0, IsCharter BOOLEAN NOT NULL DEFAULT 0,
  DepartureTime REAL, ArrivalTime REAL, ArrivalDeltaDay INTEGER NOT NULL DEFAULT 0,
  TripTimetableId INTEGER, RemotingGuid VARCHAR(38), OnArrivalPayment BOOLEAN NOT NULL DEFAULT 0,
  TouristProfileClsid VARCHAR(38), Type INTEGER NOT NULL DEFAULT 3, Mask INTEGER NOT NULL DEFAULT 0, SeasonId INTEGER,
  EventId INTEGER, CalendarId INTEGER, TimeLimitMinutes INTEGER,
  -- the days the quota sells round trips only (its contract's condition: the same carrier back)
  RoundTripBeginDate DATETIME, RoundTripEndDate DATETIME);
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
-- The remote carriers' own fares (what their booking systems answer for a trip and class): a fare
-- under the chosen tariff criteria, or only a minimum fare offered when the criteria find none.
CREATE TABLE IF NOT EXISTS vko_remotetranspfare (
  Id INTEGER PRIMARY KEY, TripId INTEGER NOT NULL, TransportClassId INTEGER NOT NULL,
  IsByTariffCriteria BOOLEAN NOT NULL DEFAULT 1, SeatCost CURRENCY NOT NULL, CurrencyId INTEGER NOT NULL);
-- Trips whose carriers issue tickets some time after they are asked to: the issue numbers the
-- seats and answers "PAID"; the tickets' files come with a later download.
CREATE TABLE IF NOT EXISTS vko_remotetrip (TripId INTEGER PRIMARY KEY, IssuesTicketsLater BOOLEAN NOT NULL DEFAULT 0);
-- The offers of remote bookings: asked (0), booked by the book's save (1) under the carrier's
-- reservation number, withdrawn (2), or released again (3) when the order goes.
CREATE TABLE IF NOT EXISTS vko_remotetransporderoffer (
  Id INTEGER PRIMARY KEY, Token VARCHAR(40) NOT NULL UNIQUE, OrderBookId INTEGER NOT NULL, OrderNumber INTEGER NOT NULL,
  AtMinimumPrice BOOLEAN NOT NULL DEFAULT 0, Price CURRENCY NOT NULL, CurrencyId INTEGER,
  State INTEGER NOT NULL DEFAULT 0, ReservationNumber VARCHAR(20), UserName VARCHAR(60));
-- The transport contracts with the carriers' suppliers, and the seat quotas of their blocks: a
-- number of places on the days of a timetable (dates, season or event, day rule) within the block.
CREATE TABLE IF NOT EXISTS vko_transpcontract (
  Id INTEGER PRIMARY KEY, DocNumber VARCHAR(20) NOT NULL, DocDate DATETIME, BeginDate DATETIME, EndDate DATETIME,
  SupplierId INTEGER, Name_multilanguage MLTEXT, Inactive BOOLEAN NOT NULL DEFAULT 0,
  ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vko_seatquota (
  Id INTEGER PRIMARY KEY, TranspContractId INTEGER NOT NULL, TranspQuotaId INTEGER NOT NULL, BeginDate DATETIME,
  EndDate DATETIME, SeasonId INTEGER, EventId INTEGER, Type INTEGER, Mask INTEGER, SeatQuantity INTEGER);
