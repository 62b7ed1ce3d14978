-- Four hundred demo order books for the order book list: every customer kind (agency, sub-agency,
-- corporate client, private person), every status 1 to 10, every order kind, spread over the
-- demo tours and a year of dates (days since 30 Dec 1899; 46300 = 3 Oct 2026). The numbers come
-- from the row's number alone, so every database holds the same books. Ids start at 1001 (books),
-- 10001 (tourists) and 20001 to 60001 (orders of the five kinds).

INSERT OR IGNORE INTO vko_saleschannel (Id, Name_multilanguage) VALUES
  (1, 'Продажи в офисе'), (2, 'Интернет-продажи'), (3, 'Агентская сеть');

WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 399),
b AS (
  SELECT i, 1001 + i AS Id, 2001 + i AS DocNumber, (i % 10) + 1 AS Status, i % 4 AS Kind, 10 + (i % 5) AS TourId,
         46300 + (i * 7) / 10.0 + (i % 8) / 24.0 AS Created
  FROM n)
INSERT OR IGNORE INTO vko_orderbook (Id, DocNumber, Status, StatusWithCISAbsent, TouragencyId, SubagencyId,
  CorporativeClientId, PersonId, CreatorEmployeeId, TouragencyContractId, CurrencyId, ExchangeRuleId, TourId, OrgId,
  CommissionTariffId, DiscountTariffId, CreationTime, BeginDate, EndDate, Note, ResponsibleId, AvoidDate, NoticeAvoidDate,
  SalesChannelId, DirectionId, TourProductType, LastChangeTime, CustomerOrderNumber, Banner)
SELECT Id, DocNumber, Status, Status,
  CASE Kind WHEN 0 THEN json_extract('[3,5,6]', '$[' || (i % 3) || ']') WHEN 1 THEN 3 ELSE NULL END,
  CASE Kind WHEN 1 THEN 7 + (i % 2) ELSE NULL END,
  CASE Kind WHEN 2 THEN 9 + (i % 2) ELSE NULL END,
  CASE Kind WHEN 3 THEN Id ELSE NULL END,
  1 + (i / 3) % 3,
  CASE Kind WHEN 0 THEN 7 ELSE NULL END,
  1, 1, TourId, 1 + (i % 2), 1, 2, Created,
  CAST(Created AS INTEGER) + 20 + (i % 60), CAST(Created AS INTEGER) + 23 + (i % 60) + (i % 11),
  CASE WHEN i % 6 = 0 THEN 'Пожелания: номер с видом на море' ELSE NULL END,
  1 + (i % 6),
  CASE WHEN Status IN (1, 2) THEN CAST(Created AS INTEGER) + 10 ELSE NULL END,
  CASE WHEN Status IN (1, 2) THEN CAST(Created AS INTEGER) + 7 ELSE NULL END,
  1 + (i % 3), json_extract('[1,4,2,2,1]', '$[' || (i % 5) || ']'), 1 + (i % 2),
  Created + (i % 9),
  CASE WHEN i % 4 = 1 THEN 'CO-' || (7000 + i) ELSE NULL END,
  CASE WHEN i % 9 = 0 THEN 'Лето-2027' ELSE NULL END
FROM b;

WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 399),
b AS (SELECT i, 1001 + i AS Id, (i % 10) + 1 AS Status, 46300 + (i * 7) / 10.0 + (i % 8) / 24.0 AS Created FROM n)
INSERT OR IGNORE INTO vko_orderbookstate (OrderBookId, IsConfirmed, IsAvoided, IsSentToSupplier, AvoidDateTime,
  ExtStatusValue, CreatorName, HasUnreadOutgoingMessages, HasUnreadIncomingMessages, HasUnreadInternalMessages,
  IsOnContract, HasNonStService, HasNonStPrice, HasNonStRoomPlacing, HasInvoices, OrderedByCustomer)
SELECT Id,
  CASE Status WHEN 3 THEN 1 WHEN 2 THEN 2 WHEN 8 THEN 1 ELSE 0 END,
  CASE WHEN Status IN (4, 5) THEN 1 ELSE 0 END,
  CASE WHEN Status IN (2, 3, 6, 7, 8) THEN 1 ELSE 0 END,
  CASE WHEN Status IN (4, 5) THEN Created + 5 ELSE NULL END,
  -- Extended statuses as bits Id - 1: none, "Виза", "Документы", and every 30th book both.
  CASE WHEN i % 30 = 29 THEN 3 ELSE i % 3 END,
  json_extract('["Администратор","Смирнова Ольга Викторовна","Демир Айше"]', '$[' || ((i / 3) % 3) || ']'),
  CASE WHEN i % 7 = 0 THEN 1 ELSE 0 END, CASE WHEN i % 11 = 0 THEN 1 ELSE 0 END, CASE WHEN i % 13 = 5 THEN 1 ELSE 0 END,
  CASE WHEN i % 13 = 0 THEN 0 ELSE 1 END, CASE WHEN i % 17 = 0 THEN 1 ELSE 0 END, CASE WHEN i % 19 = 0 THEN 1 ELSE 0 END,
  CASE WHEN i % 23 = 0 THEN 1 ELSE 0 END, CASE WHEN Status IN (3, 6, 7, 8) THEN 1 ELSE 0 END,
  CASE WHEN i % 5 = 0 THEN 1 ELSE 0 END
FROM b;

-- The same extended statuses as the books' own rows, which their editor shows.
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 399),
m AS (SELECT i, CASE WHEN i % 30 = 29 THEN 3 ELSE i % 3 END AS Mask FROM n)
INSERT OR IGNORE INTO vko_orderextstatuslist (Id, OrderBookId, ExtStatusId)
SELECT 70001 + i * 2, 1001 + i, 1 FROM m WHERE Mask & 1
UNION ALL SELECT 70002 + i * 2, 1001 + i, 2 FROM m WHERE Mask & 2;

-- One to four tourists a book; the first is the customer.
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 399),
k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < 3)
INSERT OR IGNORE INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, PassportData, IsCustomer, TouristTypeId)
SELECT 10001 + i * 4 + j, 1001 + i,
  json_extract('["Иванов","Петров","Смирнов","Кузнецов","Попов","Васильев","Соколов","Михайлов","Новиков","Фёдоров","Морозов","Волков"]',
               '$[' || ((i * 5 + j * 3) % 12) || ']') ||
  CASE WHEN j % 2 = 1 THEN 'а ' || json_extract('["Мария","Анна","Елена","Ольга","Татьяна","Наталья","Ирина"]', '$[' || ((i + j) % 7) || ']')
       ELSE ' ' || json_extract('["Иван","Пётр","Сергей","Андрей","Алексей","Дмитрий","Михаил"]', '$[' || ((i + j) % 7) || ']') END,
  24000 + ((i * 37 + j * 1511) % 14000), printf('45%02d %06d', (i + j) % 100, (i * 7919 + j * 104729) % 1000000),
  CASE WHEN j = 0 THEN 1 ELSE 0 END, CASE WHEN j = 3 AND i % 2 = 0 THEN 5 ELSE 1 END
FROM n, k WHERE j <= i % 4;

-- Hotel orders (three books of five), a room with the first two tourists, booked from the quota of
-- the hotel's agency network contract (31 to 33), for the nights between the book's dates.
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 399)
INSERT OR IGNORE INTO vko_abodeorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId,
  HotelId, RoomCategoryId, BeginDate, EndDate, OrderAmount, CalcByFirstDayPrice, HotelQuotaId)
SELECT 20001 + i, 1001 + i, 1, 40, CASE WHEN (i % 10) + 1 IN (2, 3, 6, 7, 8) THEN 1 ELSE 0 END, o.CreationTime,
  CASE o.TourId WHEN 10 THEN 1 WHEN 11 THEN 2 WHEN 12 THEN 7 WHEN 13 THEN 8 ELSE NULL END,
  h.HotelId, 11 + (i % 2), o.BeginDate, o.EndDate, o.EndDate - o.BeginDate, 0, 30 + h.HotelId
FROM n JOIN vko_orderbook o ON o.Id = 1001 + i
JOIN (SELECT 10 AS TourId, 1 AS HotelId UNION ALL SELECT 11, 2 UNION ALL SELECT 12, 3 UNION ALL SELECT 13, 3 UNION ALL SELECT 14, 3) h
  ON h.TourId = o.TourId
WHERE i % 5 IN (0, 1, 3);
INSERT OR IGNORE INTO vko_abodeorderroom (Id, AbodeOrderId, IsAvoided, IsConfirmed, PricePerRoom, RoomPlacingId, Cost, CostCurrencyId)
SELECT a.Id, a.Id, o.IsAvoided, CASE WHEN o.IsConfirmed = 1 THEN 1 ELSE 0 END, 0, 21 + (a.Id % 2),
  (a.EndDate - a.BeginDate) * 5400, 1
FROM vko_abodeorder a JOIN vko_orderbookstate o ON o.OrderBookId = a.OrderBookId WHERE a.Id > 20000;
INSERT OR IGNORE INTO vko_abodeorderplace (Id, AbodeOrderRoomId, AbodeOrderId, TouristId, TouristTypeId, IsAdditional, IsMain)
SELECT t.Id + 20000, a.Id, a.Id, t.Id, t.TouristTypeId, 0, t.IsCustomer
FROM vko_abodeorder a JOIN vko_tourist t ON t.OrderBookId = a.OrderBookId
WHERE a.Id > 20000 AND t.Id - 10001 - (a.OrderBookId - 1001) * 4 < 2;

-- Transport orders (two books of five): one seat a tourist.
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 399)
INSERT OR IGNORE INTO vko_transporder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId,
  DeparturePointId, ArrivalPointId, DepartureDate, DepartureDateTime, ArrivalDateTime, CarrierId, TripId, TransportClassId,
  TQCalcRoundTripByDeparturePrice)
SELECT 30001 + i, 1001 + i, 2, 43, CASE WHEN (i % 10) + 1 IN (2, 3, 6, 7, 8) THEN 1 ELSE 0 END, o.CreationTime,
  CASE o.TourId WHEN 10 THEN 4 WHEN 12 THEN 3 ELSE NULL END, 11, CASE o.TourId WHEN 12 THEN 9 ELSE 7 END,
  o.BeginDate, o.BeginDate + 0.375, o.BeginDate + 0.5, 44, CASE o.TourId WHEN 12 THEN 503 ELSE 501 END, 1, 0
FROM n JOIN vko_orderbook o ON o.Id = 1001 + i WHERE i % 5 IN (1, 2);
INSERT OR IGNORE INTO vko_transporderseat (Id, TranspOrderId, TouristId, TouristTypeId, IsAvoided, IsConfirmed, IsReserved, Cost, CostCurrencyId)
SELECT t.Id + 30000, p.Id, t.Id, t.TouristTypeId, o.IsAvoided, CASE WHEN o.IsConfirmed = 1 THEN 1 ELSE 0 END, 0, 9500, 1
FROM vko_transporder p JOIN vko_orderbookstate o ON o.OrderBookId = p.OrderBookId JOIN vko_tourist t ON t.OrderBookId = p.OrderBookId
WHERE p.Id > 30000;

-- Transfers (three books of five).
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 399)
INSERT OR IGNORE INTO vko_transferorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId,
  TransferId, DepartureDateTime, DeparturePointId, ArrivalPointId, SeatQuantity, Cost, CostCurrencyId)
SELECT 40001 + i, 1001 + i, 3, 42, 0, o.CreationTime, CASE o.TourId WHEN 10 THEN 5 ELSE NULL END, 601, o.BeginDate + 0.5, 7, 8, 1 + (i % 4), 1000 * (1 + (i % 4)), 1
FROM n JOIN vko_orderbook o ON o.Id = 1001 + i WHERE i % 5 IN (0, 2, 4);
INSERT OR IGNORE INTO vko_transferordertourist (Id, TransferOrderId, TouristId, TouristTypeId, IsConfirmed, IsAvoided)
SELECT t.Id + 40000, p.Id, t.Id, t.TouristTypeId, CASE WHEN o.IsConfirmed = 1 THEN 1 ELSE 0 END, o.IsAvoided
FROM vko_transferorder p JOIN vko_orderbookstate o ON o.OrderBookId = p.OrderBookId JOIN vko_tourist t ON t.OrderBookId = p.OrderBookId
WHERE p.Id > 40000;

-- Service orders (two books of five): an excursion for every tourist, ordered for all of them.
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 399)
INSERT OR IGNORE INTO vko_serviceorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId, ServiceSetId,
  TouristQuantity)
SELECT 50001 + i, 1001 + i, 4, 41, 0, o.CreationTime, CASE o.TourId WHEN 10 THEN 6 ELSE NULL END, 5,
  (SELECT count(*) FROM vko_tourist t WHERE t.OrderBookId = o.Id)
FROM n JOIN vko_orderbook o ON o.Id = 1001 + i WHERE i % 5 IN (3, 4);
INSERT OR IGNORE INTO vko_serviceorderservice (Id, ServiceOrderId, ServiceId, BeginDate, EndDate, OrderAmount, IsConfirmed, IsAvoided)
SELECT s.Id, s.Id, 70, k.BeginDate + 1, k.BeginDate + 2, 1, CASE WHEN o.IsConfirmed = 1 THEN 1 ELSE 0 END, o.IsAvoided
FROM vko_serviceorder s JOIN vko_orderbookstate o ON o.OrderBookId = s.OrderBookId JOIN vko_orderbook k ON k.Id = s.OrderBookId WHERE s.Id > 50000;
-- Every other of them also has a service of its own, not in the reference book: a yacht trip.
INSERT OR IGNORE INTO vko_nonstandardservice (Id, OrderBookId, ServiceTypeId, ServiceMethod, IsIndividual, Name_multilanguage,
  TaxSchemeId)
SELECT s.Id, s.OrderBookId, 100, 2, 0, 'Прогулка на яхте', 2 FROM vko_serviceorder s WHERE s.Id > 50000 AND (s.Id - 50001) % 10 = 4;
-- Two more of the book's own, not ordered yet: an excursion-type shoot by sessions and a dive by the
-- hour for each tourist.
INSERT OR IGNORE INTO vko_nonstandardservice (Id, OrderBookId, ServiceTypeId, ServiceMethod, IsIndividual, Name_multilanguage,
  TaxSchemeId)
SELECT s.Id + 300000, s.OrderBookId, 101, 1, 0, 'Фотосъемка на яхте', 2 FROM vko_serviceorder s
WHERE s.Id > 50000 AND (s.Id - 50001) % 10 = 4
UNION ALL
SELECT s.Id + 310000, s.OrderBookId, 101, 4, 1, 'Погружение с инструктором', 2 FROM vko_serviceorder s
WHERE s.Id > 50000 AND (s.Id - 50001) % 10 = 4;
INSERT OR IGNORE INTO vko_serviceorderservice (Id, ServiceOrderId, NonStandardServiceId, BeginDate, EndDate, OrderAmount, IsConfirmed,
  IsAvoided)
SELECT s.Id + 100000, s.Id, s.Id, k.BeginDate + 3, k.BeginDate + 3, 1, 0, 0
FROM vko_serviceorder s JOIN vko_orderbook k ON k.Id = s.OrderBookId WHERE s.Id > 50000 AND (s.Id - 50001) % 10 = 4;
INSERT OR IGNORE INTO vko_serviceordertourist (Id, ServiceOrderId, TouristId, TouristTypeId, IsConfirmed, IsAvoided)
SELECT t.Id + 50000, s.Id, t.Id, t.TouristTypeId, CASE WHEN o.IsConfirmed = 1 THEN 1 ELSE 0 END, o.IsAvoided
FROM vko_serviceorder s JOIN vko_orderbookstate o ON o.OrderBookId = s.OrderBookId JOIN vko_tourist t ON t.OrderBookId = s.OrderBookId
WHERE s.Id > 50000;

-- Custom orders (one book of seven).
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 399)
INSERT OR IGNORE INTO vko_customorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId,
  ServiceTypeId, IsConfirmed, IsAvoided, BeginDate, EndDate, OrderAmount, OrderData, Cost, CostCurrencyId)
SELECT 60001 + i, 1001 + i, 5, 41, 0, o.CreationTime, NULL, 1, CASE WHEN st.IsConfirmed = 1 THEN 1 ELSE 0 END, st.IsAvoided,
  o.BeginDate, o.BeginDate, 1, 'Фотосессия на набережной', 3500, 1
FROM n JOIN vko_orderbook o ON o.Id = 1001 + i JOIN vko_orderbookstate st ON st.OrderBookId = o.Id WHERE i % 7 = 0;
-- Book 2008's photo session needs no confirmation of its supplier: it has no confirmation mark at all.
UPDATE vko_customorder SET IsConfirmed = NULL WHERE Id = 60008;

-- The creation event of every book.
INSERT OR IGNORE INTO vko_orderbookhistory (Id, OrderBookId, Event, EventDateTime, CreatorEmployeeId, IsRead)
SELECT 100000 + Id, Id, 1000, CreationTime, CreatorEmployeeId, 1 FROM vko_orderbook WHERE Id > 1000;

-- Comments under every fifth book: a note of the responsible employee, and on every fifteenth an
-- important internal one.
INSERT OR IGNORE INTO vko_orderbookcomment (Id, OrderBookId, Text, CreatorEmployeeId, CreationTime, CommentSeverity, IsInternal)
SELECT 100000 + Id, Id, 'Клиент просит позвонить накануне заезда', COALESCE(ResponsibleId, 1), CreationTime + 0.25, 1, 0
FROM vko_orderbook WHERE Id > 1000 AND Id % 5 = 0;
INSERT OR IGNORE INTO vko_orderbookcomment (Id, OrderBookId, Text, CreatorEmployeeId, CreationTime, CommentSeverity, IsInternal)
SELECT 200000 + Id, Id, 'Проверить оплату до выдачи документов', 1, CreationTime + 1, 3, 1
FROM vko_orderbook WHERE Id > 1000 AND Id % 15 = 0;

-- The room types' plain names from their short names.
UPDATE vkc_roomtype SET Name = ShortName WHERE Name IS NULL;

-- Book 2007 was booked at remote systems: its hotel order under the hotel's own number, its flight
-- seats under the carrier's reservation number (a cancel of its edit names them to the server).
UPDATE vko_abodeorder SET RemotingInteractId = 3, SupplierOrderNumber = 'HB-77120' WHERE Id = 20007;
-- Its hotel order's exchange with the hotel's system is active, and it was changed since it was
-- sent: the next synchronisation changes the remote booking.
UPDATE vko_abodeorder SET RemotingGuid = '{3F1C2A90-6B7D-4E85-9A14-2C5D7E8F9001}', ActiveRemoting = 1,
  SentToSupplier = 1, SentToSupplierChanged = 1 WHERE Id = 20007;
UPDATE vko_transporder SET RemotingInteractId = 2, IsRemoting = 1 WHERE Id = 30007;
-- Book 2001's hotel order does not name its supplier to the agency.
UPDATE vko_abodeorder SET HideSupplier = 1 WHERE Id = 20001;
UPDATE vko_transporderseat SET ReservationNumber = 'PNR7QX' WHERE TranspOrderId = 30007;
-- The books' headers: the general price list, and the automatic annulment by the rule's date the
-- list shows (book 2003 with a manual date after it).
UPDATE vko_orderbook SET PriceListId = 1 WHERE PriceListId IS NULL;
UPDATE vko_orderbook SET AutoAvoidDate = AvoidDate WHERE AutoAvoidDate IS NULL AND AvoidDate IS NOT NULL;
UPDATE vko_orderbook SET OverrideAvoidDate = AutoAvoidDate + 2 WHERE DocNumber = 2003 AND AutoAvoidDate IS NOT NULL;
-- Book 2002's sub-agency has a commission tariff of its own (8 %, the agency's is 10 %): its orders
-- are priced for either side.
UPDATE vko_orderbook SET SubagencyCommissionTariffId = 3 WHERE Id = 1002 AND SubagencyCommissionTariffId IS NULL;
-- The agency's contract of books 1520 and 1521 is in work: their invoices may be made.
UPDATE vko_orderbook SET ContractStatus = 2 WHERE Id IN (1, 2) AND ContractStatus IS NULL;
