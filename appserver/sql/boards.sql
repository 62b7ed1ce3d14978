-- Hotel contracts and what their boards show: hotel sets with check-in and check-out times by
-- date, visit timetables (free arrival, or fixed stays with a cleanup day after each), the stay
-- lengths they allow, quotas of rooms per room category over a season, stop-sales (closed, or on
-- request only) and rooms the operator has already placed.

CREATE TABLE IF NOT EXISTS vkc_hotelset (
  Id INTEGER PRIMARY KEY, HotelId INTEGER NOT NULL, ShortName VARCHAR(40) NOT NULL, Name_multilanguage MLTEXT,
  CalendarId INTEGER, IsDefault BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_hotelsetoption (
  Id INTEGER PRIMARY KEY, HotelSetId INTEGER NOT NULL, DateGridId INTEGER, BeginDate DATETIME, EndDate DATETIME,
  CalendarId INTEGER, CheckInTime DATETIME, CheckOutTime DATETIME);
CREATE TABLE IF NOT EXISTS vkc_hotelcontract (
  Id INTEGER PRIMARY KEY, HotelId INTEGER NOT NULL, DocNumber VARCHAR(30) NOT NULL, DocDate DATETIME,
  BeginDate DATETIME NOT NULL, EndDate DATETIME NOT NULL, HotelSetId INTEGER, SupplierId INTEGER, Name VARCHAR(100),
  TouristProfileClsId VARCHAR(38),
  -- who contracts (the operator's and the supplier's juridical persons), whether the supplier is paid
  -- on commission, and the tariff of the supplier's initial prices
  OrgJuridicalPersonId INTEGER, JuridicalPersonId INTEGER, CommissionContract BOOLEAN DEFAULT 0, InitialTariffId INTEGER,
  -- a private guest pays the rooms at the hotel
  OnArrivalPayment BOOLEAN NOT NULL DEFAULT 0,
  -- the employee responsible for the contract: the access rules of the others are asked about him
  ResponsibleId INTEGER);
CREATE TABLE IF NOT EXISTS vkc_hotelvisittimetable (
  Id INTEGER PRIMARY KEY, HotelContractId INTEGER NOT NULL, ShortName VARCHAR(20) NOT NULL,
  Name_multilanguage MLTEXT, Description_multilanguage MLTEXT, FixedDuration INTEGER, CleanupDay BOOLEAN NOT NULL DEFAULT 0,
  SupplierRecallPeriod INTEGER NOT NULL DEFAULT 0, StopSale INTEGER NOT NULL DEFAULT 0,
  ByRequestAfterStopSale BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_hotelvisitduration (
  Id INTEGER PRIMARY KEY, HotelVisitTimetableId INTEGER NOT NULL, BeginDate DATETIME, EndDate DATETIME,
  MaxDuration INTEGER, ExtDuration BOOLEAN, VisitDurations BLOB, CreationTime DATETIME);
CREATE TABLE IF NOT EXISTS vkc_hotelquota (
  Id INTEGER PRIMARY KEY, HotelContractId INTEGER NOT NULL, ShortName VARCHAR(40) NOT NULL,
  BeginDate DATETIME NOT NULL, EndDate DATETIME NOT NULL, StopSalePeriod INTEGER NOT NULL DEFAULT 0,
  ByRequestAfterStopSale BOOLEAN NOT NULL DEFAULT 0, ActiveRemoting BOOLEAN NOT NULL DEFAULT 0, RemotingGuid GUID,
  -- the quota's own service set (none: the contract's)
  HotelSetId INTEGER,
  -- the name and description shown to who books from the quota (none: its short name)
  Name_multilanguage MLTEXT, Description_multilanguage MLTEXT);
CREATE TABLE IF NOT EXISTS vkc_hotelquotaroom (
  Id INTEGER PRIMARY KEY, HotelQuotaId INTEGER NOT NULL, RoomCategoryId INTEGER NOT NULL,
  HotelVisitTimetableId INTEGER NOT NULL, RoomQuantity INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS vkc_hotelquotastopsale (
  Id INTEGER PRIMARY KEY, HotelQuotaId INTEGER NOT NULL, RoomCategoryId INTEGER, BeginDate DATETIME NOT NULL,
  EndDate DATETIME NOT NULL, ByRequest BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_hotelquotabooking (
  Id INTEGER PRIMARY KEY, HotelQuotaId INTEGER NOT NULL, RoomCategoryId INTEGER NOT NULL, BeginDate DATETIME NOT NULL,
  EndDate DATETIME NOT NULL, OrderAmount INTEGER NOT NULL);
-- The users who work with a contract from the hotel's or the supplier's side, with what each may do,
-- and the accounts of the hotels' own staff (a supplier's staff are its partner's users).
CREATE TABLE IF NOT EXISTS vkc_hotelcontractuser (
  HotelContractId INTEGER NOT NULL, UserGuid TEXT NOT NULL, ContactId INTEGER,
  CanModifyContract BOOLEAN NOT NULL DEFAULT 1, CanTuneNotice BOOLEAN NOT NULL DEFAULT 1,
  CanTuneUser BOOLEAN NOT NULL DEFAULT 1, PRIMARY KEY (HotelContractId, UserGuid));
CREATE TABLE IF NOT EXISTS vkc_hoteluser (HotelId INTEGER NOT NULL, UserGuid TEXT NOT NULL, PRIMARY KEY (HotelId, UserGuid));
-- A hotel's contact persons (a supplier's are its partner's, vkc_partnercontact; the two share one
-- range of keys), and the contact person a user account stands for.
CREATE TABLE IF NOT EXISTS vkc_hotelcontact (
  Id INTEGER PRIMARY KEY, HotelId INTEGER NOT NULL, Name_multilanguage MLTEXT, PositionId INTEGER);
CREATE TABLE IF NOT EXISTS vkc_usercontact (UserGuid TEXT PRIMARY KEY, ContactId INTEGER NOT NULL);
-- The stored changes of a contract's quotas (rooms added to or removed from visits, moved between
-- visit timetables, a timetable split, created or prolonged, synchronisations): who made each and
-- when (UTC), and who annulled it when (empty while in force).
CREATE TABLE IF NOT EXISTS vkc_hotelcontractchange (
  Id INTEGER PRIMARY KEY, HotelContractId INTEGER NOT NULL, HotelQuotaId INTEGER NOT NULL, ChangeKind INTEGER NOT NULL,
  CreationTime DATETIME, CreatorGuid VARCHAR(38), Comment_multilanguage VARCHAR(255), AvoidanceDateTime DATETIME,
  AvoiderGuid VARCHAR(38), SourceVisitTimetableId INTEGER, DestVisitTimetableId INTEGER, BeginDate DATETIME, EndDate DATETIME,
  RoomQuantity INTEGER, ByRequest BOOLEAN NOT NULL DEFAULT 0, RoomCategoryId INTEGER);
-- A hotel's lines are read by its contracts, their quotas, rooms and visit timetables; a quota's
-- stop-sales and placed rooms by the quota.
CREATE INDEX IF NOT EXISTS ix_vkc_hotelcontract_hotel ON vkc_hotelcontract (HotelId);
CREATE INDEX IF NOT EXISTS ix_vkc_hotelquota_contract ON vkc_hotelquota (HotelContractId);
CREATE INDEX IF NOT EXISTS ix_vkc_hotelquotaroom_quota ON vkc_hotelquotaroom (HotelQuotaId);
CREATE INDEX IF NOT EXISTS ix_vkc_hotelvisittimetable_contract ON vkc_hotelvisittimetable (HotelContractId);
CREATE INDEX IF NOT EXISTS ix_vkc_hotelquotastopsale_quota ON vkc_hotelquotastopsale (HotelQuotaId);
CREATE INDEX IF NOT EXISTS ix_vkc_hotelquotabooking_quota ON vkc_hotelquotabooking (HotelQuotaId);
