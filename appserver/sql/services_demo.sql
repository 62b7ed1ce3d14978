-- Services of the demo tour 10 "Сочи: море и горы" (1 June 2027 = 46539) at its excursion point 6
-- (service set 5): the arboretum every day, the yacht cruise on fixed weekends (by request, for
-- books with a hotel stay), the breakfast before the excursions (necessary for each stay in hotels
-- 1 and 2, with the stay's tourists) and the medical insurance of set 6 (necessary for every
-- tourist of the trip), sold at the point by its rules.
INSERT OR IGNORE INTO vkc_service (Id, ShortName, Name_MultiLanguage, ServiceTypeId, ServiceSetId, HotelId, ServiceMethod,
  IsIndividual, Inactive) VALUES
  (180, 'Яхта', 'RUS=Морская прогулка на яхте|EN=Yacht cruise', 101, 5, NULL, 1, 0, 0),
  (181, 'Завтрак-экск.', 'RUS=Завтрак перед экскурсиями|EN=Excursion breakfast', 100, 5, NULL, 2, 0, 0);
INSERT OR IGNORE INTO vkc_servicesetgroup (Id, ShortName, Name_MultiLanguage) VALUES
  (1, 'Экскурсии', 'RUS=Экскурсии|EN=Excursions'),
  (2, 'Страховка', 'RUS=Страхование|EN=Insurance'),
  (3, 'Питание', 'RUS=Питание|EN=Meals');
INSERT OR IGNORE INTO vkc_tourservicerule (Id, TourPointId, ServiceId, ServiceSetGroupId, VoucherNumberPrefix,
  DefaultAvailable, IsAbodeLinked, IsAnyAbodeNecessary, IsNeedConfirm, MinOrderPeriod, MaxOrderPeriod, IsNecessary,
  FirstLast, MaxGroup) VALUES
  (1, 6, 70, 1, 'EX%YY%-', 1, 0, 0, 0, NULL, NULL, 0, 0, 15),
  (2, 6, 180, 1, 'EX%YY%-', 0, 0, 0, 1, NULL, NULL, 0, 0, 8),
  (3, 6, 71, 2, 'INS%YY%-', 1, 0, 0, 0, NULL, NULL, 1, 0, NULL),
  (5, 6, 181, 3, NULL, 1, 1, 1, 0, NULL, NULL, 1, 2, 4);
-- The yacht cruise: fixed two-day windows on the first weekends of June.
-- Offered to books with a hotel stay.
INSERT OR IGNORE INTO vkc_tourserviceavail (Id, RuleId, DateGridId, OrderFixedDate, BeginDate, EndDate, IsNeedConfirm,
  MaxGroup, IsAnyAbodeNecessary) VALUES
  (1, 2, 1, 1, 46543, 46544, 1, 8, 1),
  (2, 2, 2, 1, 46550, 46551, 1, 8, 1);
-- Breakfast in hotels 1 and 2 only; insurance for adults, children and infants.
INSERT OR IGNORE INTO vkc_tourservicelimit (Id, OwnerKind, OwnerId, TouristTypeId, HotelId) VALUES
  (3, 'R', 5, NULL, 1),
  (4, 'R', 5, NULL, 2),
  (5, 'R', 3, 1, NULL),
  (6, 'R', 3, 2, NULL),
  (7, 'R', 3, 3, NULL);
INSERT OR IGNORE INTO vkc_servicesale (Id, TourPointId, ServiceSetId, ServiceId, ContractId, ContractDocNumber,
  ContractDocDate, ContractBeginDate, ContractEndDate, SaleBeginDate, SaleEndDate, ServiceStopSalePeriod,
  ByRequestAfterStopSale, InitialTariffId, NominalTariffId, SaleTariffId, SupplierId, OrgId) VALUES
  (1, 6, 5, 70, 901, 'ЭК-12/27', 46300, 46357, 46752, 46357, 46752, 24, 0, NULL, NULL, 1, 41, NULL),
  (2, 6, 5, 180, 901, 'ЭК-12/27', 46300, 46357, 46752, 46357, 46752, 48, 1, NULL, NULL, 1, 41, NULL),
  (3, 6, 6, 71, 902, 'СТР-3/27', 46310, 46357, 46752, 46357, 46752, 0, 0, NULL, NULL, 1, NULL, 1),
  (5, 6, 5, 181, 904, 'ПИТ-7/27', 46320, 46357, 46752, 46357, 46752, 12, 0, NULL, NULL, 1, 40, NULL);
-- The service lists of sets 5 and 6: the medical insurance covers 30 000 EUR.
INSERT OR IGNORE INTO vkc_ssservicelist (Id, ServiceSetId, ServiceId, AmountAtRisk, AmountAtRiskCurrencyId, ServiceSetGroupId,
  VoucherNumberPrefix) VALUES
  (1, 5, 70, NULL, NULL, 1, 'EX%YY%-'),
  (2, 5, 180, NULL, NULL, 1, 'EX%YY%-'),
  (3, 5, 181, NULL, NULL, 3, NULL),
  (4, 6, 71, 30000, 2, 2, 'INS%YY%-');
