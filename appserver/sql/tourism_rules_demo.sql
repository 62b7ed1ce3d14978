INSERT INTO vkc_simplereference (Kind, Id, ShortName, Name_multilanguage, IconId, Inactive) VALUES
  ('TaxScheme', 1, 'УСН', 'RUS=Упрощённая система|EN=Simplified tax system', NULL, 0),
  ('TaxScheme', 2, 'ОСН', 'RUS=Общая система с НДС|EN=General system with VAT', NULL, 0),
  ('CommissionFeeScheme', 1, 'Станд.', 'RUS=Стандартный сбор|EN=Standard fee', NULL, 0),
  ('CommissionFeeScheme', 2, 'Без сбора', 'RUS=Без сбора|EN=No fee', NULL, 0),
  ('TouragencyWorkRule', 1, 'Станд.', 'RUS=Стандартные условия агентства|EN=Standard agency terms', NULL, 0),
  ('TouragencyWorkRule', 2, 'Балтика', 'RUS=Условия «Балтики»|EN=Baltika terms', NULL, 0),
  ('CorporativeClientWorkRule', 1, 'Корп.', 'RUS=Условия корпоративных клиентов|EN=Corporate terms', NULL, 0),
  ('OriginalDocumentType', 1, 'Договор', 'RUS=Договор|EN=Contract', NULL, 0),
  ('OriginalDocumentType', 2, 'Акт', 'RUS=Акт оказанных услуг|EN=Certificate of services', NULL, 0),
  ('OriginalDocumentStatus', 1, 'Получен', 'RUS=Оригинал получен|EN=Original received', NULL, 0),
  ('OriginalDocumentStatus', 2, 'Ожидается', 'RUS=Оригинал ожидается|EN=Original expected', NULL, 0),
  ('PrepayAvoidRule', 1, '3 дня', 'RUS=Аннуляция без предоплаты через 3 дня|EN=Cancel unpaid after 3 days', NULL, 0),
  ('PrepayTimelimitRule', 1, '24 ч', 'RUS=Предоплата в течение суток|EN=Prepay within 24 hours', NULL, 0),
  ('PrepayTimelimitRule', 2, '72 ч', 'RUS=Предоплата в течение трёх суток|EN=Prepay within 72 hours', NULL, 0),
  ('ETicketTemplate', 1, 'Авиа', 'RUS=Маршрутная квитанция|EN=Itinerary receipt', NULL, 0),
  ('PenaltyScheme', 1, 'Станд.', 'RUS=Стандартные штрафы|EN=Standard penalties', NULL, 0),
  ('PenaltyScheme', 2, 'Невозвр.', 'RUS=Невозвратный тариф|EN=Non-refundable', NULL, 0),
  ('SupplierPayRule', 1, 'По факту', 'RUS=Оплата по факту|EN=Pay on arrival', NULL, 0),
  ('SupplierPayRule', 2, 'Предопл.', 'RUS=Предоплата поставщику|EN=Prepay the supplier', NULL, 0),
  ('ContractKind', 1, 'Агентский', 'RUS=Агентский договор|EN=Agency contract', NULL, 0),
  ('ContractKind', 2, 'Комиссия', 'RUS=Договор комиссии|EN=Commission contract', NULL, 0),
  ('ActionType', 1, 'Скидка', 'RUS=Скидка|EN=Discount', NULL, 0),
  ('ActionType', 2, 'Подарок', 'RUS=Подарок|EN=Gift', NULL, 0),
  ('ActionType', 3, 'Спеццена', 'RUS=Специальная цена|EN=Special price', NULL, 0),
  ('ActionType', 4, 'Раннее', 'RUS=Раннее бронирование|EN=Early booking', NULL, 0);

INSERT INTO vkc_pricelist (Id, ShortName, Name_multilanguage, CurrencyId, DiscountTariffId) VALUES
  (1, 'Общий', 'RUS=Общий прайс-лист|EN=General price list', 1, 2),
  (2, 'Сочи', 'RUS=Прайс-лист филиала в Сочи|EN=Sochi branch price list', 1, NULL),
  (3, 'Балтика', 'RUS=Прайс-лист «Балтики»|EN=Baltika price list', 1, NULL);
INSERT INTO vkc_tax (Id, ShortName, Name_multilanguage, Percent) VALUES
  (1, 'НДС 20%', 'RUS=НДС 20%|EN=VAT 20%', 20), (2, 'Без НДС', 'RUS=Без НДС|EN=No VAT', 0);
-- Each rule sells through a juridical person of its organisation (the Sochi branch: «Вояж-Юг»).
INSERT INTO vkc_personworkrule (Id, ShortName, Name_multilanguage, OrgId, CurrencyId, ExchangeRuleId, PriceListId,
  OrgJuridicalPersonId, Inactive) VALUES
  (1, 'Розница', 'RUS=Розничные продажи|EN=Retail sales', 2, 1, 1, 1, 1, 0),
  (2, 'Розница Сочи', 'RUS=Розница филиала в Сочи|EN=Sochi retail', 3, 1, 2, 2, 2, 0),
  (3, 'Архив', 'RUS=Прежние условия|EN=Former terms', 2, 2, 1, 1, 1, 1);
INSERT INTO vkc_internetworkrule (Id, ShortName, Name_multilanguage, OrgId, ReservationOrgId) VALUES
  (1, 'Сайт', 'RUS=Продажи через сайт|EN=Website sales', 2, 2);
INSERT INTO vkc_bonusscheme (Id, ShortName, Name_multilanguage, BonusSchemeType, CurrencyId) VALUES
  (1, 'Ночи', 'RUS=Бонус за ночи|EN=Overnight bonus', 1, NULL),
  (2, 'Продажи', 'RUS=Бонус за объём продаж|EN=Sales volume bonus', 2, 1);
INSERT INTO vkc_bonusschemeperiod (Id, BonusSchemeId, BeginDate, EndDate) VALUES
  (1, 1, 46023, 46387), (2, 2, 46023, 46204), (3, 2, 46205, 46387);
INSERT INTO vkc_bonusschemelevel (Id, BonusSchemePeriodId, OvernightQuantity, SalesSum, CommissionTariffId, DiscountTariffId) VALUES
  (1, 1, 100, NULL, 1, NULL), (2, 1, 500, NULL, 3, NULL), (3, 2, NULL, 1000000, 1, NULL),
  (4, 2, NULL, 5000000, 3, 2), (5, 3, NULL, 1500000, 1, NULL);
INSERT INTO vkc_paymentsystem (Id, ShortName, Name_multilanguage, Guid) VALUES
  (1, 'Карта', 'RUS=Банковская карта|EN=Bank card', '{5F1C2B30-8E4A-4C1D-9B2E-3A7D6C5B4E01}'),
  (2, 'СБП', 'RUS=Система быстрых платежей|EN=Faster payments', '{5F1C2B30-8E4A-4C1D-9B2E-3A7D6C5B4E02}');
INSERT INTO vkc_salerule (Id, ShortName, Name_multilanguage, OrgId, IncludeChildrenOrg) VALUES
  (1, 'Все', 'RUS=Продажи всеми офисами|EN=Sold by every office', 1, 1),
  (2, 'Сочи', 'RUS=Только филиал в Сочи|EN=Sochi branch only', 3, 0),
  (3, 'Балтика', 'RUS=Балтика, кроме Сочи|EN=Baltika, not Sochi', 5, 1);
-- Rule 3 sells to Baltika and to the operator's offices, not to the Sochi branch (nor below it): the
-- walk stops at the first entry that decides, so the exclusion comes first.
INSERT INTO vkc_saleruleorgavail (Id, SaleRuleId, OrgId, IncludeChildrenOrg, Excluded) VALUES
  (1, 1, 1, 1, 0), (2, 2, 3, 0, 0), (3, 3, 3, 1, 1), (4, 3, 5, 1, 0), (5, 3, 1, 1, 0);
INSERT INTO vkc_promoaction (Id, ShortName, Name_multilanguage, PromoCode, VerificationMethod, DocumentStatus,
  DiscountTariffId, BeginDate, EndDate) VALUES
  (1, 'Раннее', 'RUS=Раннее бронирование|EN=Early booking', 'EARLY26', 1, 2, 2, 46023, 46295),
  (2, 'Друг', 'RUS=Приведи друга|EN=Bring a friend', 'FRIEND', 4, 2, 2, 46023, 46387),
  (3, 'Осень', 'RUS=Осенняя распродажа|EN=Autumn sale', 'AUTUMN', 5, 1, 2, 46266, 46356),
  (4, 'Лето-25', 'RUS=Лето 2025|EN=Summer 2025', 'SUMMER25', 1, 3, 2, 45809, 45930);
INSERT INTO vkc_onceonlysuppliercard (Id, ShortName, OrgId, SupplierId, HotelId, TownId, DocumentStatus, PaymentScheme) VALUES
  (1, 'Гид Сочи', NULL, 41, NULL, 8, 2, 1),
  (2, 'Своя машина', 3, NULL, NULL, 7, 2, NULL),
  (3, 'Старый гид', NULL, 41, NULL, 8, 3, 1),
  -- Paid to the supplier by the customer himself: offered to private persons only.
  (4, 'Такси Адлер', NULL, 42, NULL, 7, 2, 2);
-- The Sochi guide works under a commission contract.
UPDATE vkc_onceonlysuppliercard SET CommissionContract = 1 WHERE Id = 1;
INSERT INTO vkc_evoucherworkrule (Id, ShortName, Name_multilanguage) VALUES
  (1, 'ГИС ЭП', 'RUS=Электронная путёвка|EN=E-voucher register'),
  (2, 'Агрегатор', 'RUS=Агрегатор путёвок|EN=Voucher aggregator');
INSERT INTO vkc_evoucherremoting (Id, EVoucherWorkRuleId, InteractionName, RemotingInteractParams, RemotingInteractID, RemotingGuid) VALUES
  (1, 1, 'ГИС ЭП (тест)', 'endpoint=https://evoucher.example/test', 1, '{3E0C2D61-7F0B-4C55-9C1A-5A8D21B6E410}'),
  (2, 1, 'ГИС ЭП', 'endpoint=https://evoucher.example/prod', 2, '{3E0C2D61-7F0B-4C55-9C1A-5A8D21B6E411}'),
  (3, 2, 'Агрегатор', 'endpoint=https://vouchers.example/api', 1, '{3E0C2D61-7F0B-4C55-9C1A-5A8D21B6E412}');
INSERT INTO vko_orderextstatus (Id, ShortName, Name_multilanguage, Inactive) VALUES
  (1, 'Виза', 'RUS=Ожидается виза|EN=Waiting for visa', 0),
  (2, 'Документы', 'RUS=Документы выданы|EN=Documents issued', 0),
  (3, 'VIP', 'RUS=VIP-клиент|EN=VIP customer', 0),
  (4, 'Старый', 'RUS=Прежний статус|EN=Former status', 1);
INSERT INTO vkc_spo (Id, Number, HotelId, BeginDate, EndDate) VALUES
  (1, 'СПО-2026/01', 1, 46174, 46234), (2, 'СПО-2026/02', 2, 46357, 46477);
-- October 2026 at Морская звезда (46296 to 46326): a room 10 % below the tariff, and a 7 %
-- commission the order's own outranks.
INSERT INTO vkc_spo (Id, Number, HotelId, BeginDate, EndDate, Description_multilanguage, CreationTime, TariffKind, Percent) VALUES
  (3, 'СПО-2026/03', 1, 46296, 46326, 'RUS=Бархатный сезон: номера на 10 % ниже тарифа|EN=Velvet season: rooms 10 % below the tariff',
   46250.5, 3, 10),
  (4, 'СПО-2026/04', 1, 46296, 46326, 'RUS=Комиссия агентствам 7 % в октябре|EN=Agencies'' commission 7 % in October',
   46251.5, 10, 7);
INSERT INTO vkc_eticketbody (Id, Template) VALUES (1, '<ticket><passenger/><flight/></ticket>');
INSERT INTO vkc_hotelcurationreceiver (Id, HotelId, EmployeeId) VALUES (1, 1, 2), (2, 2, 2), (3, 3, 5);
