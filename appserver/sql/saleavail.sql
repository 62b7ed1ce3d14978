-- Which of the operator's organisations sell a bookable object (kind 2 a hotel quota, 4 a transport
-- quota, 3 a transfer, 5 a service set) to their customers, and at which sale tariff. An object
-- without rows is sold by every organisation at its kind's price-list tariff; an object with rows
-- only by the organisations listed. A row without a tariff: not sold to that organisation's
-- customers; Stopped: its sale to them is stopped.
CREATE TABLE IF NOT EXISTS vko_demosaleavail (
  Id INTEGER PRIMARY KEY, ObjectKind INTEGER NOT NULL, ObjectId INTEGER NOT NULL, OrgId INTEGER NOT NULL,
  SaleTariffId INTEGER, Stopped BOOLEAN NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS vko_demosaleavail_object ON vko_demosaleavail (ObjectKind, ObjectId, OrgId);
