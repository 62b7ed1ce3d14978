-- The tour services: how each service of a tour point is sold (availability by default, ties to
-- hotel stays, necessity, group limits, voucher prefixes), its dated availability records with
-- their tourist types and hotels, the service sets' groups, and the sale rows (contracts of a
-- service with their sale periods, stop-sale and tariffs).
CREATE TABLE IF NOT EXISTS vkc_servicesetgroup (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT,
  ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
-- One row per service of a tour point; a service of the point's set without a row is available
-- every day, optional, not tied to stays.
CREATE TABLE IF NOT EXISTS vkc_tourservicerule (
  Id INTEGER PRIMARY KEY, TourPointId INTEGER NOT NULL, ServiceId INTEGER NOT NULL, ServiceSetGroupId INTEGER,
  VoucherNumberPrefix VARCHAR(20), DefaultAvailable BOOLEAN NOT NULL DEFAULT 1,
  IncludeToVoucher BOOLEAN NOT NULL DEFAULT 1, IsAbodeLinked BOOLEAN NOT NULL DEFAULT 0,
  IsAnyAbodeNecessary BOOLEAN NOT NULL DEFAULT 0, IsNeedConfirm BOOLEAN NOT NULL DEFAULT 0, OrderStep INTEGER,
  MinOrderPeriod INTEGER, MaxOrderPeriod INTEGER, MinOrderAmount INTEGER, IsNecessary BOOLEAN NOT NULL DEFAULT 0,
  FirstLast INTEGER NOT NULL DEFAULT 0, MaxGroup INTEGER);
CREATE INDEX IF NOT EXISTS ix_vkc_tourservicerule_point ON vkc_tourservicerule (TourPointId, ServiceId);
CREATE TABLE IF NOT EXISTS vkc_tourserviceavail (
  Id INTEGER PRIMARY KEY, RuleId INTEGER NOT NULL, DateGridId INTEGER NOT NULL, Voided BOOLEAN NOT NULL DEFAULT 0,
  EventId INTEGER, OrderFixedDate BOOLEAN NOT NULL DEFAULT 0, BeginDate DATETIME, EndDate DATETIME, SeasonId INTEGER,
  Type INTEGER, Mask INTEGER, IsAnyAbodeNecessary BOOLEAN NOT NULL DEFAULT 0, IsNeedConfirm BOOLEAN NOT NULL DEFAULT 0,
  OrderStep INTEGER, MinOrderPeriod INTEGER, MaxOrderPeriod INTEGER, MinOrderAmount INTEGER,
  IsNecessary BOOLEAN NOT NULL DEFAULT 0, FirstLast INTEGER NOT NULL DEFAULT 0, MaxGroup INTEGER);
-- Tourist types and hotels of a rule ('R') or of an availability record ('A').
CREATE TABLE IF NOT EXISTS vkc_tourservicelimit (
  Id INTEGER PRIMARY KEY, OwnerKind CHAR(1) NOT NULL, OwnerId INTEGER NOT NULL, TouristTypeId INTEGER, HotelId INTEGER);
CREATE TABLE IF NOT EXISTS vkc_servicesale (
  Id INTEGER PRIMARY KEY, TourPointId INTEGER NOT NULL, ServiceSetId INTEGER NOT NULL, ServiceId INTEGER NOT NULL,
  ContractId INTEGER, ContractDocNumber VARCHAR(30), ContractDocDate DATETIME, ContractBeginDate DATETIME,
  ContractEndDate DATETIME, SaleBeginDate DATETIME, SaleEndDate DATETIME, ServiceStopSalePeriod INTEGER,
  ByRequestAfterStopSale BOOLEAN NOT NULL DEFAULT 0, InitialTariffId INTEGER, NominalTariffId INTEGER,
  SaleTariffId INTEGER, SupplierId INTEGER, OrgId INTEGER);
-- The services of a service set as the set lists them: the amount insured by an insurance, the
-- set's group and voucher prefix of the service.
CREATE TABLE IF NOT EXISTS vkc_ssservicelist (
  Id INTEGER PRIMARY KEY, ServiceSetId INTEGER NOT NULL, ServiceId INTEGER NOT NULL, AmountAtRisk CURRENCY,
  AmountAtRiskCurrencyId INTEGER, ServiceSetGroupId INTEGER, VoucherNumberPrefix VARCHAR(20));
CREATE INDEX IF NOT EXISTS ix_vkc_ssservicelist_set ON vkc_ssservicelist (ServiceSetId, ServiceId);
-- A service order belongs to the hotel stay it serves (the columns the order book's tables gain).
CREATE TABLE IF NOT EXISTS vko_serviceorder (Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, LinkedAbodeOrderId INTEGER);
