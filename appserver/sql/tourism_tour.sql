-- Service types, service sets and services; tours with their points (what a tour is made of:
-- accommodation, transport, transfers, services) and the services each point offers; seasons with
-- their periods, calendars with rest days, event sets and events; tourist types by age.

CREATE TABLE IF NOT EXISTS vkc_servicetype (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT,
  VoucherNumberPrefix VARCHAR(5), Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_serviceset (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT, ServiceTypeId INTEGER,
  HotelId INTEGER, SupplierId INTEGER, Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
-- ServiceMethod: 1 and 8 sessions, 2 days, 3 twenty-four-hour days, 4 and 6 hours, 5 and 7 minutes.
CREATE TABLE IF NOT EXISTS vkc_service (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT, ServiceTypeId INTEGER,
  ServiceSetId INTEGER, HotelId INTEGER, ServiceMethod INTEGER NOT NULL DEFAULT 1,
  IsIndividual BOOLEAN NOT NULL DEFAULT 0, IncludeToVoucher BOOLEAN NOT NULL DEFAULT 1,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);

CREATE TABLE IF NOT EXISTS vkc_tour (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT, DocumentStatus INTEGER NOT NULL,
  -- the tour is sold within its dates, its season's periods or its event's dates
  OrgId INTEGER, DirectionId INTEGER, BeginDate DATETIME, EndDate DATETIME, SeasonId INTEGER, EventId INTEGER,
  Internal BOOLEAN NOT NULL DEFAULT 0, SaleRuleId INTEGER,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
-- ServiceTypeId: 1 accommodation (HotelId), 2 transport (TripId, TransportTypeId and the two
-- points), 3 transfer (TransferId), 100 services (ServiceSetId).
CREATE TABLE IF NOT EXISTS vkc_tourpoint (
  Id INTEGER PRIMARY KEY, TourId INTEGER NOT NULL, ServiceTypeId INTEGER NOT NULL, Name_multilanguage MLTEXT,
  DirectionId INTEGER, HotelId INTEGER, TransportTypeId INTEGER, DeparturePointId INTEGER, ArrivalPointId INTEGER,
  TripId INTEGER, BackTripId INTEGER, TransferId INTEGER, ServiceSetId INTEGER, Inactive BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_tourservice (
  Id INTEGER PRIMARY KEY, TourPointId INTEGER NOT NULL, HotelId INTEGER, TripId INTEGER, TransportTypeId INTEGER,
  DeparturePointId INTEGER, ArrivalPointId INTEGER, TransferId INTEGER, ServiceId INTEGER, BeginDate DATETIME,
  EndDate DATETIME, SaleTariffId INTEGER, OrgId INTEGER);

CREATE TABLE IF NOT EXISTS vkc_season (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT, BeginDate DATETIME,
  EndDate DATETIME, Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_seasonperiod (
  Id INTEGER PRIMARY KEY, SeasonId INTEGER NOT NULL, BeginDate DATETIME NOT NULL, EndDate DATETIME NOT NULL);
-- WeekEnd: the rest days of the week as bits, Monday 64 down to Sunday 1.
CREATE TABLE IF NOT EXISTS vkc_calendar (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT, WeekEnd INTEGER NOT NULL DEFAULT 3,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_restday (
  Id INTEGER PRIMARY KEY, CalendarId INTEGER NOT NULL, RestDate DATETIME NOT NULL, IsWorkingDay INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_eventset (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_event (
  Id INTEGER PRIMARY KEY, EventSetId INTEGER, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT,
  Description_multilanguage MLTEXT, BeginDate DATETIME NOT NULL, EndDate DATETIME NOT NULL,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
-- Ids up to 1000 are the tourist types of orders; AgeTo is the first age no longer included.
CREATE TABLE IF NOT EXISTS vkc_touristtype (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT, AgeFrom INTEGER, AgeTo INTEGER,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
