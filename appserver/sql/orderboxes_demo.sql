-- Promo actions of this winter: one for everyone, one for club members with a confirmation code,
-- one for members without a code (remote orders only).
INSERT OR IGNORE INTO vkc_promoaction (Id, ShortName, Name_multilanguage, PromoCode, VerificationMethod, DocumentStatus,
  DiscountTariffId, BeginDate, EndDate) VALUES
  (5, 'Зима', 'RUS=Зимние каникулы|EN=Winter holidays', 'WINTER', 1, 2, 2, 46296, 46843),
  (6, 'Клуб', 'RUS=Клуб путешественников|EN=Travellers club', 'CLUB', 3, 2, 2, 46296, 46843),
  (7, 'Партнёр', 'RUS=Партнёрская программа|EN=Partner programme', 'PARTNER', 4, 2, 2, 46296, 46843);
-- Actions for stays of a period: June 2027 and September 2027; and one that sells at the general
-- price list (the hotel search's own promo action).
INSERT OR IGNORE INTO vkc_promoaction (Id, ShortName, Name_multilanguage, PromoCode, VerificationMethod, DocumentStatus,
  DiscountTariffId, BeginDate, EndDate, BeginTripDate, EndTripDate, PricelistId) VALUES
  (8, 'Июнь', 'RUS=Заезды июня|EN=June stays', 'JUNE27', 1, 2, 2, 46296, 46843, 46539, 46568, NULL),
  (9, 'Сентябрь', 'RUS=Заезды сентября|EN=September stays', 'SEPT27', 1, 2, 2, 46296, 46843, 46631, 46660, NULL),
  (10, 'Прайс', 'RUS=Цены общего прайс-листа|EN=General price list', 'PRICE27', 6, 2, 2, 46296, 46843, NULL, NULL, 1);
-- Club members live in Морская звезда at the club's nominal tariff when their rooms come from the
-- season quota, at the hotel's own club tariff from any other quota of it.
INSERT OR IGNORE INTO vko_demotariff (Id, TariffType, Name_multilanguage, CurrencyId, Percent, Inactive) VALUES
  (31, 1, 'Номинал проживания клуба', 1, 0, 0),
  (32, 1, 'Номинал проживания клуба (другие квоты)', 1, 0, 0);
INSERT OR IGNORE INTO vkc_hotelpromoaction (Id, PromoActionId, HotelId, SupplierId, HotelContractId, HotelQuotaId,
  NominalTariffId) VALUES
  (1, 6, 1, NULL, 1, 7, 31),
  (2, 6, 1, NULL, NULL, NULL, 32);
INSERT OR IGNORE INTO vko_demopromomember (Id, PromoActionId, MemberId, VerificationCode) VALUES
  (1, 6, 'M-1001', '583104'),
  (2, 6, 'M-1002', '920417');
INSERT OR IGNORE INTO vko_demopaymentrule (Id, WorkRuleId, DaysBeforeBegin, PrepayPercent) VALUES
  (1, NULL, 30, 30), (2, NULL, 14, 100);
