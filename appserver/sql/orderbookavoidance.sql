-- The annulment of an order book's orders: the operation a save asks for (4: annul the orders of the
-- penalty info the save carries), and the penalty rules per order kind beside the rules of every
-- kind: a percent of the price and a fixed amount in the price's currency, by the days left.
CREATE TABLE IF NOT EXISTS vko_orderbook (Id INTEGER PRIMARY KEY, DocNumber INTEGER, OrderBookOperation INTEGER);
CREATE TABLE IF NOT EXISTS vko_demopenaltyrule (
  Id INTEGER PRIMARY KEY, DaysBefore INTEGER NOT NULL, CustomerPercent REAL NOT NULL, SupplierPercent REAL NOT NULL,
  OrderType INTEGER, CustomerAmount CURRENCY, SupplierAmount CURRENCY);
-- Kept in the schema (run at every start) so that a database of an earlier build gets them too.
-- Hotels charge the first night's share early, flights and transfers a fixed fee per seat or
-- tourist, services a tenth: within a year of the start; the rules of every kind take over nearer it.
INSERT OR IGNORE INTO vko_demopenaltyrule (Id, DaysBefore, CustomerPercent, SupplierPercent, OrderType, CustomerAmount,
  SupplierAmount) VALUES
  (101, 366, 5, 2, 101, NULL, NULL),
  (102, 366, 0, 0, 102, 1500.00, 1000.00),
  (103, 366, 0, 0, 103, 300.00, 200.00),
  (104, 366, 10, 5, 104, NULL, NULL);
