-- What the order book model reads beside the book's own tables: the full document item (what an
-- invoice line sold: period, room, seat, transfer or service, tourist type, price; a printed book's
-- order structure is made of these lines), the juridical person of each bank account, and the print
-- requisites of juridical persons (who signs invoices, which print form an invoice takes).
-- Tables that exist already take the columns they lack.

CREATE TABLE IF NOT EXISTS vko_basedocumentitem (
  Id INTEGER PRIMARY KEY, BaseDocumentId INTEGER NOT NULL, BaseDocumentItemId INTEGER, OrderNumber INTEGER,
  AbodeOrderId INTEGER, TranspOrderId INTEGER, TransferOrderId INTEGER, ServiceOrderId INTEGER,
  CustomOrderId INTEGER, NumberPosition INTEGER, OrderType INTEGER, Quantity INTEGER, Worth CURRENCY,
  OrderBeginDate DATETIME, OrderEndDate DATETIME, OrderNights INTEGER, BeginDate DATETIME, EndDate DATETIME,
  HotelId INTEGER, HotelRoomCategoryId INTEGER, CarrierId INTEGER, TripId INTEGER, DeparturePointId INTEGER,
  ArrivalPointId INTEGER, TransportClassId INTEGER, IsRoundTrip BOOLEAN, BackTripId INTEGER, TransferId INTEGER,
  DepartureTransferZoneId INTEGER, ArrivalTransferZoneId INTEGER, DepartureHotelId INTEGER, ArrivalHotelId INTEGER,
  DeparturePortId INTEGER, ArrivalPortId INTEGER, ServiceSetId INTEGER, IsPenalty BOOLEAN, ServiceId INTEGER,
  Total CURRENCY, DepartHotelName_multilanguage VARCHAR(100), TouristTypeId INTEGER, ArrivalHotelName_multilanguage VARCHAR(100),
  NonStandardServiceId INTEGER, RoomPlacingId INTEGER, IsAdditional BOOLEAN, AbodePacketId INTEGER,
  IsAvoidPacket BOOLEAN, Cost CURRENCY, Discount CURRENCY, OrderAmount INTEGER, LinkedAbodeOrderId INTEGER,
  OrderClsid VARCHAR(38), OrderTouristRef VARCHAR(40), OrderData VARCHAR(200), ServiceTypeId INTEGER);

CREATE TABLE IF NOT EXISTS vko_demobankaccount (
  Id INTEGER PRIMARY KEY, OrgId INTEGER NOT NULL, Name VARCHAR(100), AccountNumber VARCHAR(30), Bik VARCHAR(12),
  CurrencyId INTEGER, JuridicalPersonId INTEGER);

-- Every change of a juridical person's requisites is a new row, so the rows are its history.
CREATE TABLE IF NOT EXISTS vkc_printrequisites (
  Id INTEGER PRIMARY KEY, JuridicalPersonId INTEGER NOT NULL, DirectorId INTEGER, DirectorPositionId INTEGER,
  DirectorSignature BLOB, ChiefAccountantId INTEGER, ChiefAccountantPositionId INTEGER, ChiefAccountantSignature BLOB,
  InvoicePrintFormId INTEGER, Stamp BLOB, PrintInvoiceAddComment BOOLEAN, InvoiceAddComment_multilanguage MLTEXT,
  CreationTime DATETIME);
CREATE INDEX IF NOT EXISTS ix_vkc_printrequisites_jp ON vkc_printrequisites (JuridicalPersonId);
