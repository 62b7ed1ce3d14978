-- Transfers on sale: the contracts under which a transfer is bought (supplier or organisation, the
-- contract's period, its stop-sale period in hours before the start and whether it may still be
-- ordered by request after the stop), what an order needs of the transfer itself (seats, meeting
-- conditions, the linked orders it needs, the ages of tourists without a seat), and the vehicles
-- an individual transfer can be wished with.
CREATE TABLE IF NOT EXISTS vko_transfercontract (
  Id INTEGER PRIMARY KEY, TransferId INTEGER NOT NULL, SupplierId INTEGER, OrgId INTEGER, SaleTariffId INTEGER,
  NominalTariffId INTEGER, InitialTariffId INTEGER, DocNumber VARCHAR(20), DocDate DATETIME,
  BeginDate DATETIME NOT NULL, EndDate DATETIME NOT NULL, StopSalePeriod INTEGER NOT NULL DEFAULT 0,
  ByRequestAfterStopSale BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vko_transferinfo (
  TransferId INTEGER PRIMARY KEY, MaxSeatQuantity INTEGER NOT NULL DEFAULT 0, AbodeTranspNecessary INTEGER NOT NULL DEFAULT 0,
  TaxSchemeId INTEGER, MeetingConditions_multilanguage MLTEXT, TouristAgeMethod INTEGER NOT NULL DEFAULT 0,
  InitialAge REAL, NoSeatAge REAL);
CREATE TABLE IF NOT EXISTS vko_transfertransport (
  Id INTEGER PRIMARY KEY, TransferId INTEGER NOT NULL, TransportId INTEGER NOT NULL,
  IsNeedConfirm BOOLEAN NOT NULL DEFAULT 0, MaxSeatQuantity INTEGER NOT NULL DEFAULT 0);
