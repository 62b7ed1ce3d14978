-- Availability requests of the agency «Солнечный берег» (3, contract 7) for September 2027 (46634 = 4 Sep
-- 2027), beside the generated books in statuses 9 and 10 of the order book list:
-- 1901 two orders in Морская звезда, the first sent and confirmed by the hotel, the second waiting;
-- 1902 one order in Old Town, waiting; 1903 cancelled (its only order annulled);
-- 1904 of the agency ИП Сидоров (4, contract 8) in Горный воздух, which «Солнечный берег» does not see;
-- 1905 of the private person Иванов Иван Петрович (person 1, card ПК-000101) in Морская звезда, confirmed.
INSERT OR IGNORE INTO vko_orderbook (Id, DocNumber, Status, TouragencyId, TouragencyContractId, CurrencyId, ExchangeRuleId,
  TourId, OrgId, CreationTime, BeginDate, EndDate, Note, ResponsibleId) VALUES
  (81, 1901, 9, 3, 7, 1, 1, 10, 1, 46360.5, 46634, 46641, 'Запрос наличия', 2),
  (82, 1902, 9, 3, 7, 1, 1, 12, 1, 46361.25, 46640, 46645, 'Запрос наличия', 2),
  (83, 1903, 10, 3, 7, 1, 1, 10, 1, 46355.75, 46634, 46638, 'Запрос наличия', 2),
  (84, 1904, 9, 4, 8, 1, 1, 11, 1, 46362.5, 46645, 46652, 'Запрос наличия', 2);
INSERT OR IGNORE INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, PassportData, IsCustomer, TouristTypeId) VALUES
  (81, 81, 'Орлов Андрей Викторович', 30000, '4512 100200', 1, 1),
  (82, 81, 'Орлова Светлана Игоревна', 30500, '4512 100201', 0, 1),
  (83, 81, 'Орлова Дарья Андреевна', 44000, NULL, 0, 1),
  (84, 82, 'Белов Сергей Николаевич', 29500, '4013 555111', 1, 1),
  (85, 83, 'Котова Нина Павловна', 31000, '4514 222333', 1, 1),
  (86, 84, 'Сидоренко Павел Ильич', 30800, '4515 777000', 1, 1);
INSERT OR IGNORE INTO vko_abodeorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId,
  HotelId, HotelSetId, RoomCategoryId, BeginDate, EndDate, OrderAmount, HotelQuotaId, CalcByFirstDayPrice) VALUES
  (81, 81, 1, 40, 1, 46360.5, 1, 1, 1, 11, 46634, 46641, 7, 7, 0),
  (82, 81, 2, 40, 0, 46360.5, 1, 1, 1, 13, 46634, 46641, 7, 7, 0),
  (83, 82, 1, 41, 0, 46361.25, 7, 3, 3, 14, 46640, 46645, 5, 9, 0),
  (84, 83, 1, 40, 1, 46355.75, 1, 1, 1, 11, 46634, 46638, 4, 7, 0),
  (85, 84, 1, 40, 0, 46362.5, 2, 2, 2, 12, 46645, 46652, 7, 8, 0);
INSERT OR IGNORE INTO vko_abodeorderroom (Id, AbodeOrderId, IsAvoided, IsConfirmed, ConfirmationDateTime, AvoidanceDateTime,
  PricePerRoom, RoomPlacingId, Cost, CostCurrencyId) VALUES
  (81, 81, 0, 1, 46362.5, NULL, 0, 21, 37800, 1),
  (82, 82, 0, 0, NULL, NULL, 0, 21, 68600, 1),
  (83, 83, 0, 0, NULL, NULL, 0, 21, 15500, 1),
  (84, 84, 1, 0, NULL, 46357.5, 0, 21, 21600, 1),
  (85, 85, 0, 0, NULL, NULL, 0, 21, 68600, 1);
INSERT OR IGNORE INTO vko_abodeorderplace (Id, AbodeOrderRoomId, AbodeOrderId, TouristId, TouristTypeId, IsAdditional, IsMain) VALUES
  (81, 81, 81, 81, 1, 0, 1),
  (82, 81, 81, 82, 1, 0, 0),
  (83, 82, 82, 83, 1, 0, 1),
  (84, 83, 83, 84, 1, 0, 1),
  (85, 84, 84, 85, 1, 0, 1),
  (86, 85, 85, 86, 1, 0, 1);
INSERT OR IGNORE INTO vko_requestorderwish (AbodeOrderId, Wishes_multilanguage) VALUES
  (81, 'Номер на верхнем этаже');
INSERT OR IGNORE INTO vko_orderbook (Id, DocNumber, Status, PersonId, PersonalCardId, CurrencyId, ExchangeRuleId, TourId, OrgId,
  CreationTime, BeginDate, EndDate, Note, ResponsibleId) VALUES
  (85, 1905, 9, 1, 1, 1, 1, 10, 1, 46363.5, 46634, 46641, 'Запрос наличия', 2);
INSERT OR IGNORE INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, PassportData, IsCustomer, TouristTypeId) VALUES
  (87, 85, 'Иванов Иван Петрович', 29221, '4510 123456', 1, 1);
INSERT OR IGNORE INTO vko_abodeorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId,
  HotelId, HotelSetId, RoomCategoryId, BeginDate, EndDate, OrderAmount, HotelQuotaId, CalcByFirstDayPrice) VALUES
  (86, 85, 1, 40, 1, 46363.5, 1, 1, 1, 11, 46634, 46641, 7, 7, 0);
INSERT OR IGNORE INTO vko_abodeorderroom (Id, AbodeOrderId, IsAvoided, IsConfirmed, ConfirmationDateTime, AvoidanceDateTime,
  PricePerRoom, RoomPlacingId, Cost, CostCurrencyId) VALUES
  (86, 86, 0, 1, 46364.5, NULL, 0, 21, 37800, 1);
INSERT OR IGNORE INTO vko_abodeorderplace (Id, AbodeOrderRoomId, AbodeOrderId, TouristId, TouristTypeId, IsAdditional, IsMain) VALUES
  (87, 86, 86, 87, 1, 0, 1);
