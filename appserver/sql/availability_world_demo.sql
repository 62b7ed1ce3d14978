-- A season's world for the board and the offer search: 24 more hotels in the three resort towns
-- (201 to 224), each with two or three room categories, a contract over the season with a free
-- arrival timetable (two nights at least, 21 at most), a quota and its rooms, a night's price, rooms
-- already placed week by week (busier in the summer) and stop-sales every month, closed or on
-- request. Everything follows from the hotel's number, so every new database is the same world.
-- They stand in the resort districts of the towns and have no star category of their own; in Sochi
-- every other one is a sanatorium (203, 209, ...), the rest there apart-hotels (206, 212, ...).
-- Over a season that is some 21 000 nightly quota cells.
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 24),
h(i, name, en) AS (SELECT i,
    CASE i % 8 WHEN 0 THEN 'Бриз' WHEN 1 THEN 'Лазурь' WHEN 2 THEN 'Магнолия' WHEN 3 THEN 'Кипарис'
      WHEN 4 THEN 'Прибой' WHEN 5 THEN 'Ривьера' WHEN 6 THEN 'Янтарь' ELSE 'Эдельвейс' END ||
    CASE WHEN i > 8 THEN ' ' || (1 + (i - 1) / 8) ELSE '' END,
    CASE i % 8 WHEN 0 THEN 'Breeze' WHEN 1 THEN 'Azure' WHEN 2 THEN 'Magnolia' WHEN 3 THEN 'Cypress'
      WHEN 4 THEN 'Surf' WHEN 5 THEN 'Riviera' WHEN 6 THEN 'Amber' ELSE 'Edelweiss' END ||
    CASE WHEN i > 8 THEN ' ' || (1 + (i - 1) / 8) ELSE '' END FROM n)
INSERT OR IGNORE INTO vkc_hotel (id, name, city, stars, price, ShortName, Name_multilanguage, TownId, TypeId, CategoryId,
  HotelStatusId, GroupId, SupplierId, OrgId, WebLink, CID, Inactive)
SELECT 200 + i, name, CASE i % 3 WHEN 0 THEN 'Адлер' WHEN 1 THEN 'Зеленоградск' ELSE 'Эсто-Садок' END, 2 + i % 4,
  2400 + (i * 370) % 6000, name, 'RUS=' || name || '|EN=' || en, CASE i % 3 WHEN 0 THEN 8 WHEN 1 THEN 9 ELSE 10 END,
  CASE i % 6 WHEN 3 THEN 2 WHEN 0 THEN 3 ELSE 1 END,
  NULL, 1, NULL, 40, 3, NULL, 'H-' || (200 + i), 0 FROM h;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 24),
k(k) AS (VALUES (1), (2), (3))
-- Places of a room: a standard one 2 main, a superior one 2 main and 1 extra, a family one 4 main and 1 extra.
INSERT OR IGNORE INTO vkc_hotelroomcategory (Id, HotelId, RoomTypeId, ShortName, Name, Description, Inactive,
  BaseSeatQuantity, ExtSeatQuantity)
SELECT (200 + i) * 10 + k, 200 + i, CASE k WHEN 1 THEN 1 WHEN 2 THEN 2 ELSE 4 END,
  CASE k WHEN 1 THEN 'STD' WHEN 2 THEN 'SUP' ELSE 'FAM' END,
  CASE k WHEN 1 THEN 'Стандарт' WHEN 2 THEN 'Улучшенный' ELSE 'Семейный' END, NULL, 0,
  CASE k WHEN 3 THEN 4 ELSE 2 END, CASE k WHEN 1 THEN 0 ELSE 1 END
FROM n, k WHERE k < 3 OR i % 2 = 0;
INSERT OR IGNORE INTO vkc_hotelset (Id, HotelId, ShortName, Name_multilanguage, CalendarId, IsDefault)
SELECT id, id, ShortName || ' 2027', 'RUS=' || name || ', сезон 2027', 1, 1 FROM vkc_hotel WHERE id BETWEEN 201 AND 224;
INSERT OR IGNORE INTO vkc_hotelsetoption (Id, HotelSetId, DateGridId, BeginDate, EndDate, CalendarId, CheckInTime, CheckOutTime)
SELECT id, id, NULL, NULL, NULL, 1, 0.5833333333333334, 0.5 FROM vkc_hotel WHERE id BETWEEN 201 AND 224;
INSERT OR IGNORE INTO vkc_hotelcontract (Id, HotelId, DocNumber, DocDate, BeginDate, EndDate, HotelSetId, SupplierId, Name)
SELECT id, id, 'ДГ-2027/' || id, 46300, 46327, 46691, id, 40, name || ': сезон 2026/2027' FROM vkc_hotel WHERE id BETWEEN 201 AND 224;
UPDATE vkc_hotelcontract SET ResponsibleId = 2 WHERE Id BETWEEN 201 AND 224 AND ResponsibleId IS NULL;
-- Ривьера's private guests pay their rooms at the hotel.
UPDATE vkc_hotelcontract SET OnArrivalPayment = 1 WHERE Id = 205;
INSERT OR IGNORE INTO vkc_hotelvisittimetable (Id, HotelContractId, ShortName, Name_multilanguage, Description_multilanguage,
  FixedDuration, CleanupDay, SupplierRecallPeriod, StopSale, ByRequestAfterStopSale)
SELECT id, id, 'Свободный', 'RUS=Свободный заезд|EN=Free arrival', 'RUS=Заезд в любой день, от двух ночей', NULL, 0, 48,
  24 * (1 + id % 3), id % 2 FROM vkc_hotel WHERE id BETWEEN 201 AND 224;
INSERT OR IGNORE INTO vkc_hotelvisitduration (Id, HotelVisitTimetableId, BeginDate, EndDate, MaxDuration, ExtDuration,
  VisitDurations, CreationTime)
SELECT id, id, 46327, 46691, 21, 1, X'02000000', 46300 FROM vkc_hotel WHERE id BETWEEN 201 AND 224;
INSERT OR IGNORE INTO vkc_hotelquota (Id, HotelContractId, ShortName, BeginDate, EndDate, StopSalePeriod,
  ByRequestAfterStopSale, ActiveRemoting)
SELECT id, id, 'Квота сезона', 46327, 46691, 24 * (1 + id % 3), id % 2, 0 FROM vkc_hotel WHERE id BETWEEN 201 AND 224;
INSERT OR IGNORE INTO vkc_hotelquotaroom (Id, HotelQuotaId, RoomCategoryId, HotelVisitTimetableId, RoomQuantity)
SELECT Id, HotelId, Id, HotelId, 3 + (HotelId * 7 + Id * 3) % 8 FROM vkc_hotelroomcategory WHERE HotelId BETWEEN 201 AND 224;
INSERT OR IGNORE INTO vko_demoprice (Id, OrderType, ObjectId, CurrencyId, NominalPrice, SalePrice, PerDay)
SELECT 2000 + id, 101, id, 1, price * 0.8, price, 1 FROM vkc_hotel WHERE id BETWEEN 201 AND 224;
-- Rooms placed week by week: up to three in a week's stay, one more in the summer (June to August).
WITH RECURSIVE w(w) AS (SELECT 0 UNION ALL SELECT w + 1 FROM w WHERE w < 51)
INSERT OR IGNORE INTO vkc_hotelquotabooking (Id, HotelQuotaId, RoomCategoryId, BeginDate, EndDate, OrderAmount)
SELECT 100000 + r.Id * 100 + w.w, r.HotelQuotaId, r.RoomCategoryId, 46327 + 7 * w.w + (r.HotelQuotaId + w.w) % 3,
  46327 + 7 * w.w + (r.HotelQuotaId + w.w) % 3 + 2 + (r.HotelQuotaId + r.Id + w.w) % 5,
  min(r.RoomQuantity, (r.HotelQuotaId * 13 + r.Id * 7 + w.w * 5) % 4 + CASE WHEN w.w BETWEEN 30 AND 42 THEN 1 ELSE 0 END)
FROM vkc_hotelquotaroom r, w WHERE r.HotelQuotaId BETWEEN 201 AND 224
  AND (r.HotelQuotaId * 13 + r.Id * 7 + w.w * 5) % 4 + CASE WHEN w.w BETWEEN 30 AND 42 THEN 1 ELSE 0 END > 0;
-- A stop-sale a month per hotel: of the whole quota or of its first room category, closed or on request.
WITH RECURSIVE m(m) AS (SELECT 0 UNION ALL SELECT m + 1 FROM m WHERE m < 11)
INSERT OR IGNORE INTO vkc_hotelquotastopsale (Id, HotelQuotaId, RoomCategoryId, BeginDate, EndDate, ByRequest)
SELECT 10000 + q.Id * 20 + m.m, q.Id, CASE WHEN (q.Id + m.m) % 3 = 0 THEN NULL ELSE q.Id * 10 + 1 END,
  46327 + 30 * m.m + q.Id % 20, 46327 + 30 * m.m + q.Id % 20 + 2 + (q.Id + m.m) % 4, (q.Id + m.m) % 2
FROM vkc_hotelquota q, m WHERE q.Id BETWEEN 201 AND 224;
