-- Group operations of the order book list: the columns they change (declared again so that the
-- file stands alone) and the tickets that ticket preparation issues.
CREATE TABLE IF NOT EXISTS vko_orderbook (Id INTEGER PRIMARY KEY, DocNumber INTEGER, ResponsibleId INTEGER, AvoidDate DATETIME);
CREATE TABLE IF NOT EXISTS vko_orderextstatuslist (Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, ExtStatusId INTEGER);
CREATE INDEX IF NOT EXISTS ix_vko_orderextstatuslist_book ON vko_orderextstatuslist (OrderBookId);
