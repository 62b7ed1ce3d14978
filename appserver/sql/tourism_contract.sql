-- Supplier contracts of the tour operator (what it may buy) and sale permissions (what it may
-- sell), by kind: 1 accommodation (a hotel), 2 transport (a trip between two points), 3 transfer,
-- 100 services (a service of a service set), 104 custom orders (a supplier and an order class).

CREATE TABLE IF NOT EXISTS vko_suppliercontract (
  Id INTEGER PRIMARY KEY, ContractType INTEGER NOT NULL, SupplierId INTEGER NOT NULL, DocNumber VARCHAR(20) NOT NULL,
  DocDate DATETIME, BeginDate DATETIME, EndDate DATETIME, DocumentStatus INTEGER NOT NULL, OrgId INTEGER,
  HotelId INTEGER, TripId INTEGER, DeparturePointId INTEGER, ArrivalPointId INTEGER, TransferId INTEGER,
  ServiceId INTEGER, ServiceSetId INTEGER, OrderClsid VARCHAR(38));
CREATE TABLE IF NOT EXISTS vko_salepermission (
  Id INTEGER PRIMARY KEY, ContractType INTEGER NOT NULL, OrgId INTEGER, HotelId INTEGER, TripId INTEGER,
  DeparturePointId INTEGER, ArrivalPointId INTEGER, TransferId INTEGER, ServiceId INTEGER, ServiceSetId INTEGER,
  SupplierId INTEGER, OrderClsid VARCHAR(38), BeginDate DATETIME, EndDate DATETIME);
