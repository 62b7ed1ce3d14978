-- The demo hotels' service sets (the season of the boards: 01.11.2026 = 46327 to 31.10.2027).
-- Морская звезда: breakfast necessary for adults and children (a stay of at least one night), half
-- board on request of at least three nights, a resort fee per tourist and day, parking per day and
-- spa only with half board; a single in a standard room needs confirmation over New Year
-- (26.12.2026 = 46382 to 10.01.2027 = 46397). Горный воздух: half board necessary, a resort fee and
-- parking on order. Old Town: full
-- board necessary, the family room priced per room, the guest's registration ordered in advance. The meals a set requires come with its necessary
-- packets (a packet period is necessary), so no set asks for a separate meal service.
INSERT OR IGNORE INTO vkc_abodepacket (Id, HotelId, ShortName, Name, Name_MultiLanguage, Inactive) VALUES
  (35, 1, 'HB', 'Полупансион', 'RUS=Полупансион|EN=Half board', 0);
INSERT OR IGNORE INTO vkc_service (Id, ShortName, Name_MultiLanguage, ServiceTypeId, ServiceSetId, HotelId, ServiceMethod,
  IsIndividual, Inactive) VALUES
  (75, 'Кур.сбор', 'RUS=Курортный сбор|EN=Resort fee', 100, 7, 1, 2, 1, 0),
  (76, 'Завтрак', 'RUS=Завтрак «шведский стол»|EN=Buffet breakfast', 100, 7, 1, 2, 1, 0),
  (77, 'Ужин', 'RUS=Ужин|EN=Dinner', 100, 7, 1, 2, 1, 0),
  (78, 'Кур.сбор', 'RUS=Курортный сбор|EN=Resort fee', 100, NULL, 2, 2, 1, 0),
  (79, 'Парковка', 'RUS=Парковка у отеля|EN=Hotel parking', 100, NULL, 2, 3, 0, 0),
  (80, 'Регистрация', 'RUS=Регистрация гостя|EN=Guest registration', 100, NULL, 3, 1, 1, 0);
INSERT OR IGNORE INTO vkc_hotelsetrules (HotelSetId, NoSeatAge, InitialAge, TouristAgeMethod, SpecConditions_multilanguage) VALUES
  (1, 2, 0, 1, 'RUS=Дети до 2 лет размещаются без места бесплатно|EN=Children under 2 stay free without a bed'),
  (2, NULL, 0, 1, NULL),
  (3, 2, 0, 1, NULL);
INSERT OR IGNORE INTO vkc_hotelsetoptionrules (HotelSetOptionId, Name, IsPacketNecessary, IsFoodNecessary,
  IsTreatmentNecessary, EventId, SeasonId, Type, Mask) VALUES
  (1, 'Основные условия', 1, 0, 0, NULL, NULL, NULL, NULL),
  (2, 'Лето', 1, 0, 0, NULL, NULL, 3, 0),
  (3, 'Основные условия', 1, 0, 0, NULL, NULL, NULL, NULL),
  (4, 'Основные условия', 1, 0, 0, NULL, NULL, NULL, NULL);
INSERT OR IGNORE INTO vkc_hsservicesequence (Id, HotelSetOptionId, NumberPosition, ServiceId, FirstLast) VALUES
  (1, 1, 0, 77, 1), (2, 1, 1, 76, 2), (3, 2, 0, 77, 1), (4, 2, 1, 76, 2);
INSERT OR IGNORE INTO vkc_hsroomplacinglist (Id, HotelSetId, DefaultAvailable, IsNeedConfirm, HotelRoomCategoryId,
  RoomPlacingId, PricePerRoom, MaxNoSeatQuantity) VALUES
  (1, 1, 1, 0, 11, 21, 0, NULL), (2, 1, 1, 0, 11, 22, 0, NULL), (3, 1, 1, 0, 13, 21, 0, 1), (4, 1, 1, 0, 13, 23, 0, 1),
  (5, 2, 1, 0, 12, 21, 0, NULL), (6, 2, 1, 0, 12, 22, 0, NULL),
  (7, 3, 1, 0, 14, 21, 0, NULL), (8, 3, 1, 0, 14, 22, 0, NULL), (9, 3, 1, 0, 15, 23, 1, 2);
INSERT OR IGNORE INTO vkc_hsabodepacketlist (Id, HotelSetId, DefaultAvailable, IsNeedConfirm, IsNecessary, OrderStep,
  MinOrderPeriod, MaxOrderPeriod, AbodePacketId) VALUES
  (1, 1, 1, 0, 1, NULL, 1, NULL, 31), (2, 1, 1, 1, 0, NULL, 3, NULL, 35),
  (3, 2, 1, 0, 1, NULL, 1, NULL, 32), (4, 3, 1, 0, 1, NULL, 1, NULL, 33);
INSERT OR IGNORE INTO vkc_hsabodepacketservicelist (Id, HSAbodePacketListId, ServiceId, OrderAmount) VALUES
  (1, 1, 76, NULL), (2, 2, 76, NULL), (3, 2, 77, NULL);
INSERT OR IGNORE INTO vkc_hsservicelist (Id, HotelSetId, DefaultAvailable, IsNeedConfirm, IsNecessary, OrderStep,
  MinOrderPeriod, MaxOrderPeriod, MinOrderAmount, OrderInterval, ServiceId, IsReserved, IsPriorOrdered, MaxGroup,
  TaxSchemeId, IncludeToVoucher) VALUES
  (1, 1, 1, 0, 1, NULL, NULL, NULL, NULL, NULL, 75, 0, 0, NULL, NULL, 0),
  (2, 1, 1, 0, 0, NULL, NULL, NULL, NULL, NULL, 72, 0, 0, NULL, NULL, 1),
  (3, 1, 1, 1, 0, NULL, NULL, NULL, 1, NULL, 73, 1, 0, 4, NULL, 1),
  (4, 2, 1, 0, 0, NULL, NULL, NULL, NULL, NULL, 78, 0, 0, NULL, NULL, 0),
  (5, 2, 1, 0, 0, NULL, NULL, NULL, NULL, NULL, 79, 0, 0, NULL, NULL, 1),
  (6, 3, 1, 0, 0, NULL, NULL, NULL, NULL, NULL, 80, 0, 1, NULL, NULL, 0);
-- Old Town registers its guests in advance with every stay (a prior-ordered service), through its
-- supplier, who asks for their passport and contact data.
UPDATE vkc_hsservicelist SET TouristProfileClsid = '{4F025C77-87DB-450F-91CF-BE67CB015540}' WHERE Id = 6;
INSERT OR IGNORE INTO vko_demoprice (Id, OrderType, ObjectId, CurrencyId, NominalPrice, SalePrice, PerDay) VALUES
  (12, 104, 80, 1, 120.00, 150.00, 0);
INSERT OR IGNORE INTO vkc_hsavail (Id, Kind, ListId, Name, Voided, OrderFixedDate, IsNeedConfirm, BeginDate, EndDate,
  EventId, SeasonId, Type, Mask, IsNecessary) VALUES
  (1, 'R', 2, 'Новый год', 0, 0, 1, 46382, 46397, NULL, NULL, 3, 0, 0);
INSERT OR IGNORE INTO vkc_hslimit (Id, OwnerKind, OwnerId, LimitKind, TouristTypeId, HotelRoomCategoryId, RoomPlacingId,
  AbodePacketId) VALUES
  (1, 'P', 1, 'T', 1, NULL, NULL, NULL), (2, 'P', 1, 'T', 5, NULL, NULL, NULL), (4, 'P', 1, 'T', 2, NULL, NULL, NULL),
  (3, 'S', 3, 'A', NULL, NULL, NULL, 35);
-- The demo books' hotel orders take the set of their quota's contract.
UPDATE vko_abodeorder SET HotelSetId = (SELECT c.HotelSetId FROM vkc_hotelquota q JOIN vkc_hotelcontract c
  ON c.Id = q.HotelContractId WHERE q.Id = vko_abodeorder.HotelQuotaId)
  WHERE HotelSetId IS NULL AND HotelQuotaId IS NOT NULL;
