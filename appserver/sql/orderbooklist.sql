-- The order book list's and the header's columns of the book (added to the order book table when a database of an
-- earlier build lacks them) and the sales channels the list shows.
CREATE TABLE IF NOT EXISTS vko_orderbook (
  Id INTEGER PRIMARY KEY, DocNumber INTEGER, ResponsibleId INTEGER, ResponsibleCustomerContractId INTEGER,
  AvoidDate DATETIME, NoticeAvoidDate DATETIME, SalesChannelId INTEGER, DirectionId INTEGER, TourProductType INTEGER,
  LastChangeTime DATETIME, CustomerOrderNumber VARCHAR(30), Banner VARCHAR(60), CreatorGuid VARCHAR(38),
  -- The header's customer environment (what a change of customer copies into the book) and the
  -- automatic annulment (the rule's date, a manual date, the annulment cancelled).
  PriceListId INTEGER, WorkRuleId INTEGER, PersonWorkRuleId INTEGER, ContractDocNumber VARCHAR(30), ContractStatus INTEGER,
  ContractDocDate DATETIME, CorporativeClientContractId INTEGER, TouragencyNetworkId INTEGER, WalletId INTEGER,
  AutoAvoidDate DATETIME, OverrideAvoidDate DATETIME, CancelAvoid BOOLEAN,
  -- What the customer's blocks allow the hotel board of the book (network blocks; a subagency in its owner's blocks).
  CanAccessNetworkBlocks BOOLEAN, saAllowReserveInOwnerBlocks BOOLEAN,
  -- A save that also makes the invoices its operation lists (the flag lives for that save only).
  StoreInvoice BOOLEAN);

-- What the list shows of a book's state beside the book itself (the editor computes these from the
-- orders; the list reads them as the server keeps them).
CREATE TABLE IF NOT EXISTS vko_orderbookstate (
  OrderBookId INTEGER PRIMARY KEY, IsConfirmed INTEGER, IsAvoided BOOLEAN, IsSentToSupplier BOOLEAN,
  AvoidDateTime DATETIME, ExtStatusValue INTEGER, CreatorName VARCHAR(100), HasUnreadOutgoingMessages BOOLEAN,
  HasUnreadIncomingMessages BOOLEAN, HasUnreadInternalMessages BOOLEAN, IsOnContract BOOLEAN, HasNonStService BOOLEAN,
  HasNonStPrice BOOLEAN, HasNonStRoomPlacing BOOLEAN, HasInvoices BOOLEAN, OrderedByCustomer BOOLEAN);

CREATE TABLE IF NOT EXISTS vko_saleschannel (Id INTEGER PRIMARY KEY, Name_multilanguage VARCHAR(60));


-- The last number given out per key ("vko_orderbook:docnumber"): numbers asked for are never given twice.
CREATE TABLE IF NOT EXISTS vko_keycounter (KeyText VARCHAR(100) PRIMARY KEY, LastValue INTEGER NOT NULL);

-- The extra values each save and cancel of an order book brought (kept for the operator's support
-- and read by the tests): the kind ('save', 'cancel'), the key and the value as text.
CREATE TABLE IF NOT EXISTS vko_orderbookextravalue (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER, Kind VARCHAR(10), KeyText VARCHAR(38), ValueText VARCHAR(2000),
  ReceivedAt DATETIME);

-- The tourists' contacts that the tourist upload brings.
CREATE TABLE IF NOT EXISTS vko_tourist (Id INTEGER PRIMARY KEY, OrderBookId INTEGER, Phone VARCHAR(100), EMail VARCHAR(100));

-- The list asks every book for its orders and tourists. (The order book's domain declares these
-- tables; the short declarations here only let this file stand alone.)
CREATE TABLE IF NOT EXISTS vko_abodeorder (Id INTEGER PRIMARY KEY, OrderBookId INTEGER);
CREATE TABLE IF NOT EXISTS vko_transporder (Id INTEGER PRIMARY KEY, OrderBookId INTEGER);
CREATE TABLE IF NOT EXISTS vko_transferorder (Id INTEGER PRIMARY KEY, OrderBookId INTEGER);
CREATE TABLE IF NOT EXISTS vko_serviceorder (Id INTEGER PRIMARY KEY, OrderBookId INTEGER);
CREATE TABLE IF NOT EXISTS vko_customorder (Id INTEGER PRIMARY KEY, OrderBookId INTEGER);
CREATE TABLE IF NOT EXISTS vko_orderbookhistory (Id INTEGER PRIMARY KEY, OrderBookId INTEGER);
CREATE INDEX IF NOT EXISTS ix_vko_tourist_book ON vko_tourist (OrderBookId);
CREATE INDEX IF NOT EXISTS ix_vko_abodeorder_book ON vko_abodeorder (OrderBookId);
CREATE INDEX IF NOT EXISTS ix_vko_transporder_book ON vko_transporder (OrderBookId);
CREATE INDEX IF NOT EXISTS ix_vko_transferorder_book ON vko_transferorder (OrderBookId);
CREATE INDEX IF NOT EXISTS ix_vko_serviceorder_book ON vko_serviceorder (OrderBookId);
CREATE INDEX IF NOT EXISTS ix_vko_customorder_book ON vko_customorder (OrderBookId);
CREATE INDEX IF NOT EXISTS ix_vko_orderbookhistory_book ON vko_orderbookhistory (OrderBookId);
CREATE INDEX IF NOT EXISTS ix_vko_orderbook_docnumber ON vko_orderbook (DocNumber);

-- The room types' plain names, which the order texts show beside the categories.
CREATE TABLE IF NOT EXISTS vkc_roomtype (Id INTEGER PRIMARY KEY, Name VARCHAR(100));
