INSERT OR IGNORE INTO vko_demoagerule (Id, AgeFrom, AgeTill, SharePercent) VALUES
  (1, 0, 1, 0),
  (2, 2, 11, 30),
  (3, 12, 17, 70);
-- The demo's actions at «Морская звезда»: early booking for a week or more in the season's quota,
-- dinner as a gift for summer stays of the contract, and a summer price of the sea-view rooms of the
-- summer block (1 June to 31 August 2027).
INSERT OR IGNORE INTO vkc_hotelaction (Id, RoomCategoryId, ActionTypeId, HotelContractId, HotelQuotaId, BeginTripDate,
  BeginTripDateTill, EndTripDateFrom, EndTripDate, Overlapping, VisitDuration, Name_multilanguage, BeginDate, EndDate, Price,
  OldPrice, CurrencyId, PercentValue) VALUES
  (1, 11, 4, 1, 7, NULL, NULL, NULL, NULL, 0, 7, 'RUS=Раннее бронирование|EN=Early booking', 46327, 46691, NULL, NULL, NULL, 10),
  (2, 11, 2, 1, NULL, 46539, NULL, NULL, 46630, 1, NULL, 'RUS=Ужин в подарок|EN=Dinner as a gift', 46327, 46691, NULL, NULL,
   NULL, NULL),
  (3, 13, 3, 1, 10, 46539, 46623, 46546, 46630, 0, NULL, 'RUS=Летняя цена|EN=Summer price', 46327, 46691, 6000, 7500, 1, NULL);
-- The agency «Солнечный берег» (3) holds rooms of its own: two standard rooms of the season's quota at
-- «Морская звезда» (free arrival) and one room of the season's quota at «Горный воздух».
INSERT OR IGNORE INTO vko_touragencyabodeblock (Id, TouragencyId, HotelQuotaId, RoomCategoryId, ShortName, Name_multilanguage,
  RoomQuantity) VALUES
  (1, 3, 7, 11, 'Блок СБ', 'RUS=Блок агентства «Солнечный берег»', 2),
  (2, 3, 8, 12, 'Блок СБ', 'RUS=Блок агентства «Солнечный берег»', 1);
-- «Бухта Тур» (51) shares a standard room of the season's quota at «Морская звезда» with its network
-- «Приморье» (8), whose owner is «Приморские туры» (50).
INSERT OR IGNORE INTO vko_touragencyabodeblock (Id, TouragencyId, HotelQuotaId, RoomCategoryId, ShortName, Name_multilanguage,
  RoomQuantity, TouragencyNetworkId) VALUES
  (3, 51, 7, 11, 'Блок сети', 'RUS=Блок сети «Приморье»', 1, 8);
