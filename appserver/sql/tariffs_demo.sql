-- The 2027 sale tariff of «Морская звезда» (hotel 1, its set 1 with the Russian calendar): the
-- standard room and the sea-view room, double and single. Its rates show each kind of period: June
-- and July as plain periods, the summer season's weekends, a given date; the sea-view room's week
-- in July asks for arrivals in its first days and at least 7 nights. A second tariff is no longer
-- in use.
INSERT OR IGNORE INTO vko_demotariff (Id, TariffType, Name_multilanguage, CurrencyId, Percent, Inactive, ShortName, HotelId,
  HotelSetId, SupplierId, ExternalOwned) VALUES
  (41, 6, 'RUS=Продажа «Морская звезда» 2027|EN=Sea Star sale 2027', 1, 0, 0, 'МЗ-2027', 1, 1, 40, 0),
  (42, 6, 'RUS=Продажа «Морская звезда» 2026|EN=Sea Star sale 2026', 1, 0, 1, 'МЗ-2026', 1, 1, 40, 0);
INSERT OR IGNORE INTO vkc_tariffline (Id, TariffId, HotelId, HotelRoomCategoryId, RoomPlacingId, TouristTypeId, Inactive) VALUES
  (4101, 41, 1, 11, 21, 1, 0),
  (4102, 41, 1, 11, 22, 1, 0),
  (4103, 41, 1, 13, 21, 1, 0),
  (4201, 42, 1, 11, 21, 1, 0);
-- 46539 = 1 June 2027, 46569 = 1 July 2027, 46599 = 31 July 2027, 46660 = 30 September 2027.
INSERT OR IGNORE INTO vkc_tarifflinerate (Id, TariffId, TariffLineId, BeginDate, EndDate, SeasonId, EventId, Type, Mask,
  VisitDuration, ArrivalPeriodBegin, ArrivalPeriodEnd, DeparturePeriodBegin, DeparturePeriodEnd, AbsoluteValue, AddValue,
  PercentValue, CurrencyId) VALUES
  (1, 41, 4101, 46539, 46568, NULL, NULL, 3, 0, NULL, NULL, NULL, NULL, NULL, 5400.00, NULL, NULL, 1),
  (2, 41, 4101, 46569, 46599, NULL, NULL, 3, 0, NULL, NULL, NULL, NULL, NULL, 6200.00, NULL, NULL, 1),
  (3, 41, 4101, NULL, NULL, 3, NULL, 4, 65, NULL, NULL, NULL, NULL, NULL, NULL, 800.00, NULL, 1),
  (4, 41, 4102, 46539, 46660, NULL, NULL, 3, 0, NULL, NULL, NULL, NULL, NULL, 4300.00, NULL, NULL, 1),
  (5, 41, 4102, 46603, 46603, NULL, NULL, 2, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 15, NULL),
  (6, 41, 4103, 46569, 46599, NULL, NULL, 3, 0, 7, 46569, 46572, 46576, 46599, 8900.00, NULL, NULL, 1),
  (7, 41, 4103, 46600, 46660, NULL, NULL, 6, 0, NULL, NULL, NULL, NULL, NULL, 9600.00, NULL, NULL, 1),
  (8, 42, 4201, 46174, 46295, NULL, NULL, 3, 0, NULL, NULL, NULL, NULL, NULL, 5000.00, NULL, NULL, 1);
