-- Money of the demo books: the wallets of the agencies, the seller, buyer, currency and schemes of
-- the invoices made earlier, and nine books of the agency «Солнечный берег» (numbers 1601 to
-- 1609, one excursion each) whose invoices stand in every payment state: issued (2), partly paid
-- (3), paid (5), the state the payments never bring back (7), partly paid and paid with a fixed
-- payment (8, 9), annulled with money paid in (6), in roubles and in euros, with a sub-agency
-- invoice under a commission contract, pay schedules, annulment conditions, supplier invoices,
-- manual, wallet, cancelled and transferred payments. Dates are days since 30 Dec 1899
-- (46600 = 1 Aug 2027; 46360 = 5 Dec 2026).

UPDATE vko_democustomer SET PartnerId = Id, CreditLimit = 100000.00, DocNumder = 'ТА-2026/07' WHERE Id = 3;
UPDATE vko_democustomer SET PartnerId = Id, CreditLimit = 0, DocNumder = 'ТА-2026/08' WHERE Id = 4;
UPDATE vko_orderbook SET WalletId = 3 WHERE Id IN (1, 2, 21) AND WalletId IS NULL;

UPDATE vko_basedocument SET CurrencyId = 1, DocDate = CAST(CreationTime AS INTEGER), OrgId = 1, JuridicalPersonId = 1,
  OrgRequisitesId = 2, BankAccountId = 1, PartnerId = 3, TransactionScheme = 1, PaymentScheme = 1,
  PaymentsControlScheme = 1, ResponsibleId = 1, PayPercentMargin = 0.5
  WHERE CurrencyId IS NULL;
UPDATE vkc_payment SET PaymentSystemGuid = '{859B5E81-E829-4C41-9E6F-0B7BF631F636}', CreationTime = PayDate,
  CreatorEmployeeId = 1, Locked = Fixed, IsTransferred = 0, IsTransfer = 0
  WHERE PaymentSystemGuid IS NULL;

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9)
INSERT OR IGNORE INTO vko_orderbook (Id, DocNumber, Status, TouragencyId, TouragencyContractId, CurrencyId, ExchangeRuleId,
  TourId, OrgId, CommissionTariffId, CreationTime, BeginDate, EndDate, WalletId, ResponsibleId, Note)
SELECT 3000 + i, 1600 + i, CASE WHEN i = 7 THEN 8 ELSE 3 END, 3, 7, 1, 1, 10, 1, 1, 46360 + i / 10.0, 46600 + i,
  46607 + i, 3, 1, 'Экскурсионная программа'
FROM n;

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9)
INSERT OR IGNORE INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, IsCustomer, TouristTypeId)
SELECT 3000 + i, 3000 + i, 'Турист ' || i, 31000 + i, 1, 1 FROM n;

-- One excursion per book, priced as its customer invoice.
INSERT OR IGNORE INTO vko_customorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId,
  ServiceTypeId, IsConfirmed, IsAvoided, BeginDate, EndDate, OrderAmount, OrderClsid, OrderData, Cost, CostCurrencyId,
  NominalCost, NominalCurrencyId) VALUES
  (3001, 3001, 1, 41, 1, 46361, 6, 100, 1, 0, 46601, 46601, 1, '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'Обзорная экскурсия', 12000.00, 1, 9000.00, 1),
  (3002, 3002, 1, 41, 1, 46362, 6, 100, 1, 0, 46602, 46602, 1, '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'Дегустация вин', 20000.00, 1, 15000.00, 1),
  (3003, 3003, 1, 41, 1, 46363, 6, 100, 1, 0, 46603, 46603, 1, '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'Прогулка на катере', 1500.00, 2, 1100.00, 2),
  (3004, 3004, 1, 41, 1, 46364, 6, 100, 1, 0, 46604, 46604, 1, '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'Конная прогулка', 9000.00, 1, 7000.00, 1),
  (3005, 3005, 1, 41, 1, 46365, 6, 100, 1, 0, 46605, 46605, 1, '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'Джип-сафари', 30000.00, 1, 24000.00, 1),
  (3006, 3006, 1, 41, 1, 46366, 6, 100, 1, 0, 46606, 46606, 1, '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'Рафтинг', 6000.00, 1, 4500.00, 1),
  (3007, 3007, 1, 41, 1, 46367, 6, 100, 1, 1, 46607, 46607, 1, '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'Морская рыбалка', 1000.00, 1, 800.00, 1),
  (3008, 3008, 1, 41, 1, 46368, 6, 100, 1, 0, 46608, 46608, 1, '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'Музей под открытым небом', 800.00, 1, 600.00, 1),
  (3009, 3009, 1, 41, 1, 46369, 6, 100, 1, 0, 46609, 46609, 1, '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'Фольклорный вечер', 700.00, 1, 500.00, 1);

-- Customer invoices (type 1) of the nine books, and the sub-agency invoice (type 2) of book 1606.
INSERT OR IGNORE INTO vko_basedocument (Id, OrderBookId, DocNumber, DocumentType, DocumentStatus, Total, PrepayValue,
  CreationTime, DocDate, ResponsibleId, OrgId, JuridicalPersonId, OrgRequisitesId, BankAccountId, PartnerId, CurrencyId,
  comment_multilanguage, CommissionContract, CommissionPercent, CommissionAbsoluteValue, DeductCommission, PayDate,
  PayDocument, TransactionScheme, PaymentScheme, PaymentsControlScheme, PayPercentMargin, CreatorEmployeeId) VALUES
  (3001, 3001, 1601, 1, 2, 12000.00, 0, 46361.5, 46361, 1, 1, 1, 2, 1, 3, 1, 'Оплата до заезда', 0, 10, NULL, 0, NULL, NULL, 1, 1, 1, 0.5, 1),
  (3002, 3002, 1602, 1, 3, 20000.00, 8000.00, 46362.5, 46362, 1, 1, 1, 2, 1, 3, 1, NULL, 0, 10, NULL, 0, 46363, 'п/п 201', 1, 1, 1, NULL, 1),
  (3003, 3003, 1603, 1, 5, 1500.00, 1500.00, 46363.5, 46363, 1, 1, 1, 2, 2, 3, 2, NULL, 0, NULL, 150.00, 1, 46364, 'п/п 305', 1, 2, 1, 1, 1),
  (3004, 3004, 1604, 1, 7, 9000.00, 0, 46364.5, 46364, 1, 1, 1, 2, 1, 3, 1, 'Ожидает подтверждения оплаты', 0, 10, NULL, 0, NULL, NULL, 1, 1, 1, NULL, 1),
  (3005, 3005, 1605, 1, 8, 30000.00, 10000.00, 46365.5, 46365, 1, 1, 1, 2, 1, 3, 1, NULL, 0, 10, NULL, 0, 46366, 'п/п 412', 1, 1, 1, NULL, 1),
  (3006, 3006, 1606, 1, 9, 6000.00, 6000.00, 46366.5, 46366, 1, 1, 1, 2, 1, 3, 1, NULL, 0, 10, NULL, 0, 46367, 'Кошелек', 1, 1, 1, NULL, 1),
  (3016, 3006, 1606, 2, 2, 5520.00, 0, 46366.5, 46366, 1, 1, 1, 2, 1, 3, 1, 'Счет субагентству', 1, 8, NULL, 1, NULL, NULL, 1, 1, 2, NULL, 1),
  (3007, 3007, 1607, 1, 6, 1000.00, 1000.00, 46367.5, 46367, 1, 1, 1, 2, 1, 3, 1, 'Заказ аннулирован', 0, 10, NULL, 0, 46368, 'п/п 501, Кошелек', 1, 1, 1, NULL, 1),
  (3008, 3008, 1608, 1, 2, 800.00, 0, 46368.5, 46368, 1, 1, 1, 2, 1, 3, 1, NULL, 0, 10, NULL, 0, NULL, NULL, 1, 1, 1, NULL, 1),
  (3009, 3009, 1609, 1, 2, 700.00, 0, 46369.5, 46369, 1, 1, 1, 2, 1, 3, 1, NULL, 0, 10, NULL, 0, NULL, NULL, 1, 1, 1, NULL, 1);

-- Lines: an order-level line (no BaseDocumentItemId) per invoice and its service-level detail
-- lines; on the sub-agency invoice one detail line still lacks its commission.
INSERT OR IGNORE INTO vko_basedocumentitem (Id, BaseDocumentId, BaseDocumentItemId, OrderNumber, CustomOrderId, NumberPosition,
  OrderType, Quantity, Worth, Cost, Total, Commission, Discount, TaxRate, TaxSum, OnArrivalTotal, OnArrivalCurrencyId, BackPaySum,
  TransactionScheme, TaxSchemeId, IsPenalty, OrderBeginDate, OrderEndDate, OrderClsid, OrderData, ServiceTypeId) VALUES
  (30011, 3001, NULL, 1, 3001, 1, 105, 1, 12000.00, 12000.00, 12000.00, 1200.00, NULL, 0, 0, 1500.00, 1, NULL, 1, 1, 0, 46601, 46601, '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'Обзорная экскурсия', 100),
  (30012, 3001, 30012, 1, 3001, 2, 105, 1, 7000.00, 7000.00, 7000.00, 700.00, NULL, 0, 0, 1500.00, 1, NULL, 1, 1, 0, 46601, 46601, '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'Обзорная экскурсия, взрослый', 100),
  (30013, 3001, 30013, 1, 3001, 3, 105, 1, 5000.00, 5000.00, 5000.00, 500.00, NULL, 0, 0, NULL, NULL, NULL, 1, 1, 0, 46601, 46601, '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'Обзорная экскурсия, ребенок', 100),
  (30014, 3001, NULL, 1, 3001, 4, 105, 1, 0, 0, 0, NULL, NULL, 0, 0, 40.00, 2, NULL, 1, 1, 0, 46601, 46601, NULL, NULL, 100),
  (30021, 3002, NULL, 1, 3002, 1, 105, 1, 20000.00, 20000.00, 20000.00, 2000.00, 1000.00, 0, 0, NULL, NULL, NULL, 1, 1, 0, 46602, 46602, NULL, 'Дегустация вин', 100),
  (30031, 3003, NULL, 1, 3003, 1, 105, 1, 1500.00, 1500.00, 1500.00, 150.00, NULL, 0, 0, NULL, NULL, NULL, 1, 1, 0, 46603, 46603, NULL, 'Прогулка на катере', 100),
  (30041, 3004, NULL, 1, 3004, 1, 105, 1, 9000.00, 9000.00, 9000.00, 900.00, NULL, 0, 0, NULL, NULL, NULL, 1, 1, 0, 46604, 46604, NULL, 'Конная прогулка', 100),
  (30051, 3005, NULL, 1, 3005, 1, 105, 1, 30000.00, 30000.00, 30000.00, 3000.00, NULL, 0, 0, NULL, NULL, NULL, 1, 1, 0, 46605, 46605, NULL, 'Джип-сафари', 100),
  (30061, 3006, NULL, 1, 3006, 1, 105, 1, 6000.00, 6000.00, 6000.00, 600.00, NULL, 0, 0, NULL, NULL, NULL, 1, 1, 0, 46606, 46606, NULL, 'Рафтинг', 100),
  (30161, 3016, NULL, 1, 3006, 1, 105, 1, 6000.00, 6000.00, 5520.00, NULL, NULL, 0, 0, NULL, NULL, NULL, 1, 1, 0, 46606, 46606, NULL, 'Рафтинг', 100),
  (30162, 3016, 30162, 1, 3006, 2, 105, 1, 3000.00, 3000.00, 2760.00, 240.00, NULL, 0, 0, NULL, NULL, NULL, 1, 1, 0, 46606, 46606, NULL, 'Рафтинг, взрослый', 100),
  (30163, 3016, 30163, 1, 3006, 3, 105, 1, 3000.00, 3000.00, 2760.00, NULL, NULL, 0, 0, NULL, NULL, NULL, 1, 1, 0, 46606, 46606, NULL, 'Рафтинг, ребенок', 100),
  (30071, 3007, NULL, 1, 3007, 1, 105, 1, 1000.00, 1000.00, 1000.00, 100.00, NULL, 0, 0, NULL, NULL, NULL, 1, 1, 0, 46607, 46607, NULL, 'Морская рыбалка', 100),
  (30081, 3008, NULL, 1, 3008, 1, 105, 1, 800.00, 800.00, 800.00, 80.00, NULL, 0, 0, NULL, NULL, NULL, 1, 1, 0, 46608, 46608, NULL, 'Музей под открытым небом', 100),
  (30091, 3009, NULL, 1, 3009, 1, 105, 1, 700.00, 700.00, 700.00, 70.00, NULL, 0, 0, NULL, NULL, NULL, 1, 1, 0, 46609, 46609, NULL, 'Фольклорный вечер', 100);
INSERT OR IGNORE INTO vkc_basedocumentitemext (Id, BaseDocumentItemId, ExtType, Worth, TaxId, PercentValue, Value, CurrencyId) VALUES
  (30011, 30011, 2, 1200.00, NULL, 10, 1200.00, 1),
  (30021, 30021, 2, 2000.00, NULL, 10, 2000.00, 1),
  (30022, 30021, 3, 1000.00, NULL, 5, 1000.00, 1),
  (30161, 30161, 2, NULL, NULL, 8, NULL, 1);

-- The agency's invoices to its sub-agencies (type 2), grouped by sub-agency in the sub-agency
-- invoices view: 1606 to «Морозова» (one service line without its commission marks the order
-- line), 1605 to «Гранд Тревел» part paid, with every service line's commission and a penalty
-- line without one (a penalty is never marked), and 1608 to «Морозова» annulled. Book 2005 of the
-- agency «Балтик-Тур» is invoiced to it and to its sub-agency «Гранд Тревел»: another agency's money
-- that «Солнечный берег» never sees. Book 1530's first invoice 1529 was annulled when 1530 replaced it.
UPDATE vko_basedocument SET PartnerId = 7, PartnerJuridicalPersonId = 15 WHERE Id IN (3016, 102);
INSERT OR IGNORE INTO vko_basedocument (Id, OrderBookId, DocNumber, DocumentType, DocumentStatus, Total, PrepayValue,
  CreationTime, DocDate, ResponsibleId, OrgId, JuridicalPersonId, OrgRequisitesId, BankAccountId, PartnerId,
  PartnerJuridicalPersonId, CurrencyId, comment_multilanguage, CommissionContract, CommissionPercent, DeductCommission,
  TransactionScheme, PaymentScheme, PaymentsControlScheme, CreatorEmployeeId) VALUES
  (3015, 3005, 1605, 2, 3, 28000.00, 9000.00, 46365.5, 46365, 1, 1, 1, 2, 1, 8, 13, 1, 'Счет субагентству «Гранд»', 1, 8, 1, 1, 1, 2, 1),
  (3018, 3008, 1608, 2, 6, 740.00, 0, 46368.5, 46368, 1, 1, 1, 2, 1, 7, 15, 1, 'Аннулирован', 1, 8, 1, 1, 1, 2, 1),
  (3025, 1005, 2005, 1, 2, 4300.00, 0, 46303.5, 46303, 1, 1, 1, 2, 1, 5, 12, 1, NULL, 0, 10, 0, 1, 1, 1, 1),
  (3026, 1005, 2005, 2, 2, 3900.00, 0, 46303.5, 46303, 1, 1, 1, 2, 1, 8, 13, 1, 'Счет субагентству «Гранд»', 1, 8, 1, 1, 1, 2, 1),
  (3029, 21, 1529, 1, 6, 9000.00, 0, 46480.5, 46480, 1, 1, 1, 2, 1, 3, 10, 1, 'Перевыставлен счетом 1530', 0, 10, 0, 1, 1, 1, 1);
INSERT OR IGNORE INTO vko_basedocumentitem (Id, BaseDocumentId, BaseDocumentItemId, OrderNumber, CustomOrderId, NumberPosition,
  OrderType, Quantity, Worth, Cost, Total, Commission, Discount, TaxRate, TaxSum, OnArrivalTotal, OnArrivalCurrencyId, BackPaySum,
  TransactionScheme, TaxSchemeId, IsPenalty, OrderBeginDate, OrderEndDate, OrderClsid, OrderData, ServiceTypeId) VALUES
  (30151, 3015, NULL, 1, 3005, 1, 105, 1, 30000.00, 30000.00, 27600.00, 2400.00, NULL, 0, 0, 500.00, 2, NULL, 1, 1, 0, 46605, 46605, NULL, 'Джип-сафари', 100),
  (30152, 3015, 30152, 1, 3005, 2, 105, 1, 30000.00, 30000.00, 27600.00, 2400.00, NULL, 0, 0, 500.00, 2, NULL, 1, 1, 0, 46605, 46605, NULL, 'Джип-сафари, взрослый', 100),
  (30153, 3015, NULL, 1, 3005, 3, 105, 1, 400.00, 400.00, 400.00, NULL, NULL, 0, 0, NULL, NULL, NULL, 1, 1, 1, 46605, 46605, NULL, 'Штраф за изменение', 100),
  (30181, 3018, NULL, 1, 3008, 1, 105, 1, 800.00, 800.00, 740.00, 60.00, NULL, 0, 0, NULL, NULL, NULL, 1, 1, 0, 46608, 46608, NULL, 'Музей под открытым небом', 100);
-- Book 2005's service order (number 4) as both its invoices bill it: the order line, the arboretum
-- tour (a service of the reference book) and the yacht trip (a service of the book's own, which
-- only the book's list of such services names), each for an adult on its own days.
INSERT OR IGNORE INTO vko_basedocumentitem (Id, BaseDocumentId, BaseDocumentItemId, OrderNumber, ServiceOrderId, NumberPosition,
  OrderType, Quantity, Worth, Cost, Total, Commission, TaxRate, TaxSum, TransactionScheme, TaxSchemeId, IsPenalty,
  OrderBeginDate, OrderEndDate, BeginDate, EndDate, OrderAmount, ServiceId, NonStandardServiceId, ServiceTypeId, ServiceSetId,
  TouristTypeId)
SELECT l.Id, l.DocumentId, l.ItemId, 4, s.Id, l.Position, 104, 1, l.Worth, l.Worth, l.Total, l.Commission, 0, 0, 1, 1, 0,
  b.BeginDate + 1, b.BeginDate + 3, b.BeginDate + l.FirstDay, b.BeginDate + l.LastDay, l.Amount, l.ServiceId, l.OwnServiceId,
  l.ServiceTypeId, s.ServiceSetId, l.TouristTypeId
FROM (SELECT 30251 AS Id, 3025 AS DocumentId, NULL AS ItemId, 1 AS Position, 4300.00 AS Worth, 4300.00 AS Total,
        430.00 AS Commission, 1 AS FirstDay, 3 AS LastDay, NULL AS Amount, NULL AS ServiceId, NULL AS OwnServiceId,
        NULL AS ServiceTypeId, NULL AS TouristTypeId
      UNION ALL SELECT 30252, 3025, 30252, 2, 3000.00, 3000.00, 300.00, 1, 2, 1, 70, NULL, 101, 1
      UNION ALL SELECT 30253, 3025, 30253, 3, 1300.00, 1300.00, 130.00, 3, 3, 1, NULL, 50005, 100, 1
      UNION ALL SELECT 30261, 3026, NULL, 1, 4300.00, 3900.00, 400.00, 1, 3, NULL, NULL, NULL, NULL, NULL
      UNION ALL SELECT 30262, 3026, 30262, 2, 3000.00, 2720.00, 280.00, 1, 2, 1, 70, NULL, 101, 1
      UNION ALL SELECT 30263, 3026, 30263, 3, 1300.00, 1180.00, 120.00, 3, 3, 1, NULL, 50005, 100, 1) l
JOIN vko_serviceorder s ON s.Id = 50005 JOIN vko_orderbook b ON b.Id = s.OrderBookId;
INSERT OR IGNORE INTO vkc_basedocumentitemext (Id, BaseDocumentItemId, ExtType, Worth, TaxId, PercentValue, Value, CurrencyId) VALUES
  (30151, 30151, 2, 2400.00, NULL, 8, 2400.00, 1),
  (30152, 30152, 2, 2400.00, NULL, 8, 2400.00, 1);

-- Payments: manual (the operator's bank), from the wallet, cancelled, fixed and locked, moved in
-- from another invoice. 1606's wallet payment names its movement in the wallet (customer payment 2).
INSERT OR IGNORE INTO vkc_payment (Id, BaseDocumentId, PaymentSystemGuid, PayDocument, PayDate, PayAmount, CommissionSum,
  CreationTime, CreatorEmployeeId, AvoidanceDateTime, AvoiderEmployeeId, Fixed, Locked, IsTransferred, IsTransfer,
  TransferBaseDocumentId, TransferPaymentId, TransferDocumentStatus, TransferOrderbookId, WalletId, Comment_multilanguage) VALUES
  (3021, 3002, '{859B5E81-E829-4C41-9E6F-0B7BF631F636}', 'п/п 201', 46363, 8000.00, 40.00, 46363.4, 1, NULL, NULL, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
  (3022, 3002, '{859B5E81-E829-4C41-9E6F-0B7BF631F636}', 'п/п 199', 46362.75, 5000.00, NULL, 46362.8, 1, 46363.1, 1, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, 'Ошибочный платеж'),
  (3031, 3003, '{859B5E81-E829-4C41-9E6F-0B7BF631F636}', 'п/п 305', 46364, 1500.00, NULL, 46364.3, 1, NULL, NULL, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
  (3051, 3005, '{859B5E81-E829-4C41-9E6F-0B7BF631F636}', 'п/п 412', 46366, 10000.00, NULL, 46366.3, 1, NULL, NULL, 1, 1, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
  (3061, 3006, '{D3A6D0B1-2F00-421A-9A2F-73DBB8EBDDED}', 'Кошелек', 46367.4375, 6000.00, NULL, 46367.4375, 1, NULL, NULL, 1, 1, 1, 1, NULL, 2, NULL, NULL, 3, NULL),
  (3071, 3007, '{859B5E81-E829-4C41-9E6F-0B7BF631F636}', 'п/п 501', 46368, 300.00, NULL, 46368.3, 1, NULL, NULL, 0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL),
  (3072, 3007, '{D3A6D0B1-2F00-421A-9A2F-73DBB8EBDDED}', 'Кошелек', 46368.5, 700.00, NULL, 46368.5, 1, NULL, NULL, 0, 0, 1, 1, NULL, NULL, NULL, NULL, 3, NULL),
  (3023, 3002, '{859B5E81-E829-4C41-9E6F-0B7BF631F636}', 'Перенос из счета 1605', 46363.5, 0, NULL, 46363.5, 1, NULL, NULL, 0, 0, 1, 0, 3005, 3051, 8, 3005, NULL, 'Перенос');

INSERT OR IGNORE INTO vkc_paymentschedule (Id, BaseDocumentId, PaymentDate, PrepayPercent, SumToPay, CurrencyId) VALUES
  (3011, 3001, 46370, 30, 3600.00, 1),
  (3012, 3001, 46590, 100, 8400.00, 1),
  (3041, 3004, 46380, 50, 4500.00, 1);
INSERT OR IGNORE INTO vko_customerpenaltycondition (Id, BaseDocumentId, CalcDate, CalcSum) VALUES
  (3011, 3001, 46560, 0),
  (3012, 3001, 46594, 3600.00),
  (3013, 3001, 46600, 12000.00),
  (3021, 3002, 46580, 0);

-- Supplier invoices: the excursion of book 1601 is billed by «Экскурс» three times (one of them
-- annulled), the wine tasting of 1602 once, in part paid.
INSERT OR IGNORE INTO vko_supplierinvoice (Id, OrderBookId, DocNumber, OrderNumber, DocumentStatus, IsPenalty, Total, CustomOrderId,
  DocDate, CurrencyId, CreatorId, PayAmount, PayDate, PayDocument, PaySent, VerifiedWithSupplier, TransactionScheme, SupplierPaymentScheme,
  PaymentScheme, SupplierOrderNumber, SupplierInvoiceNumber, SupplierId, ContractNumber, ContractDate, SupplierJuridicalPersonId,
  OrgId, OrgJuridicalPersonId, OrderData) VALUES
  (3001, 3001, 9601, 1, 2, 0, 9000.00, 3001, 46362, 1, 1, NULL, NULL, NULL, 0, 0, 1, 1, 1, 'Э-118', 'СЧ-7741', 41, 'Д-41/2026',
   46023, 1, 1, 1, 'Обзорная экскурсия'),
  (3002, 3002, 9602, 1, 3, 0, 15000.00, 3002, 46363, 1, 1, 5000.00, 46364, 'п/п 88', 1, 0, 1, 1, 1, 'Э-120', 'СЧ-7750', 41,
   'Д-41/2026', 46023, 1, 1, 1, 'Дегустация вин'),
  (3003, 3001, 9603, 1, 2, 0, 1000.00, 3001, 46362, 1, 1, NULL, NULL, NULL, 0, 0, 1, 1, 1, 'Э-119', 'СЧ-7742', 41, 'Д-41/2026',
   46023, 1, 1, 1, 'Обзорная экскурсия, доплата'),
  (3004, 3001, 9604, 1, 6, 0, 500.00, 3001, 46361, 1, 1, NULL, NULL, NULL, 0, 0, 1, 1, 1, NULL, NULL, 41, 'Д-41/2026', 46023, 1,
   1, 1, 'Обзорная экскурсия');
INSERT OR IGNORE INTO vko_supplierinvoiceitem (Id, SupplierInvoiceId, NumberPosition, Quantity, Initial, Accrued, CurrencyId,
  RoomPlacingName_multilanguage) VALUES
  (30011, 3001, 1, 1, 5000.00, 5000.00, 1, 'взрослый'),
  (30012, 3001, 2, 1, 4000.00, 4000.00, 1, 'ребенок'),
  (30021, 3002, 1, 1, 15000.00, 15000.00, 1, NULL),
  (30031, 3003, 1, 1, 1000.00, 1000.00, 1, NULL),
  (30041, 3004, 1, 1, 500.00, 500.00, 1, NULL);
INSERT OR IGNORE INTO vko_supplierpenaltycondition (Id, SupplierInvoiceId, CalcDate, CalcSum) VALUES
  (30011, 3001, 46594, 2700.00),
  (30012, 3001, 46600, 9000.00),
  (30021, 3002, 46580, 0);
INSERT OR IGNORE INTO vko_supplierpayschedule (Id, SupplierInvoiceId, PaymentDate, PaymentPercent, Amount) VALUES
  (30011, 3001, 46590, 30, 2700.00),
  (30012, 3001, 46598, 100, 6300.00);

-- Money put into the wallet of «Солнечный берег» by hand and its movements to invoices.
INSERT OR IGNORE INTO vkc_customerpayment (Id, WalletId, PaymentSystemGuid, PayDocument, PayDate, PayAmount, CreationTime,
  CreatorEmployeeId, AvoidanceDateTime, BaseDocumentId, PaymentId, Comment_multilanguage) VALUES
  (1, 3, '{859B5E81-E829-4C41-9E6F-0B7BF631F636}', 'п/п 77', 46350, 8700.00, 46350.4, 1, NULL, NULL, NULL, 'Пополнение кошелька'),
  (2, 3, '{D3A6D0B1-2F00-421A-9A2F-73DBB8EBDDED}', 'Счет 1606', 46367.4375, -6000.00, 46367.4375, 1, NULL, 3006, 3061, NULL),
  (3, 3, '{D3A6D0B1-2F00-421A-9A2F-73DBB8EBDDED}', 'Счет 1607', 46368.5, -700.00, 46368.5, 1, NULL, 3007, 3072, NULL),
  (4, 3, '{859B5E81-E829-4C41-9E6F-0B7BF631F636}', 'п/п 80', 46355, 500.00, 46355.4, 1, 46356, NULL, NULL, 'Отменен');

-- How the penalties of invoice 1601 (customer) and of supplier invoice 9601 are calculated: the
-- excursion's conditions 30 and 6 days before it (one in euros at the rate of 100), and one of
-- the supplier's with no penalty.
INSERT OR IGNORE INTO vko_penaltyconditiondetail (Id, CustomerInvoiceId, SupplierInvoiceId, AvoidanceDateTime, PenaltySum, CurrencyId,
  InvoiceValue, InvoiceCurrencyId, Rate, BeforeVisitPeriod, AfterOrderPeriod, OrderAmount, ServiceTypeId, Refundable, PercentValue,
  AbsoluteValue, OrderNumber, CustomOrderId, OrderClsid, CustomOrderServiceTypeId) VALUES
  (3011, 3001, NULL, 46594, 3600.00, 1, 3600.00, 1, 1, 7, NULL, NULL, 100, NULL, 30, NULL, 1, 3001, NULL, NULL),
  (3012, 3001, NULL, 46594, 15.00, 2, 1500.00, 1, 100, 7, 24, 3, 1, 1, NULL, 15.00, 1, NULL, NULL, NULL),
  (3013, 3001, NULL, 46600, 12000.00, 1, 12000.00, 1, 1, 1, NULL, NULL, 2, 0, 100, NULL, 1, 3001, NULL, NULL),
  (9601, NULL, 3001, 46594, 2700.00, 1, 2700.00, 1, 1, 7, NULL, NULL, 100, NULL, 30, NULL, 1, 3001, NULL, NULL),
  (9602, NULL, 3001, 46600, 9000.00, 1, 9000.00, 1, 1, 1, NULL, NULL, 100, NULL, 100, NULL, 1, 3001, NULL, NULL),
  (9603, NULL, 3002, 46580, 0, 1, 0, 1, 1, 30, NULL, NULL, 100, NULL, 0, NULL, 1, 3002, NULL, NULL);
INSERT OR IGNORE INTO vko_penaltycalcdetail (Id, PenaltyScheduleId, DateDay, Value, InvoiceValue, Rate, NumberPosition) VALUES
  (30111, 3011, 46601, 2100.00, 2100.00, 1, 2),
  (30112, 3011, 46601, 1500.00, 1500.00, 1, 3),
  (30121, 3012, 46601, 15.00, 1500.00, 100, 4),
  (30131, 3013, 46601, 12000.00, 12000.00, 1, 1),
  (96011, 9601, 46601, 2700.00, 2700.00, 1, 1),
  (96021, 9602, 46601, 9000.00, 9000.00, 1, 1);

-- The agency's invoices name its juridical person as the buyer's.
UPDATE vko_basedocument SET PartnerJuridicalPersonId = 10 WHERE PartnerId = 3 AND PartnerJuridicalPersonId IS NULL;

-- Book 1521's invoice (orderbook_demo.sql): dated, in roubles, paid in full before the stay.
UPDATE vko_basedocument SET DocDate = 46367, CurrencyId = 1, PaymentScheme = 1 WHERE Id = 1 AND DocDate IS NULL;
-- Its order lines: the stay and the transfer as billed, over the service lines of the book's demo.
INSERT OR IGNORE INTO vko_basedocumentitem (Id, BaseDocumentId, BaseDocumentItemId, OrderNumber, AbodeOrderId, TransferOrderId,
  NumberPosition, OrderType, Quantity, Worth, Cost, Total, IsPenalty) VALUES
  (10001, 1, NULL, 1, 3, NULL, 1, 101, 1, 68600.00, 68600.00, 68600.00, 0),
  (10002, 1, NULL, 2, NULL, 4, 2, 103, 1, 1000.00, 1000.00, 1000.00, 0);

-- Who made the documents, by account: an employee's book or payment is its employee's account; the
-- wallet's cancelled top-up was put in by the agency's own account (no employee made it) for its
-- manager Морозова, and cancelled by the operator's administrator.
UPDATE vkc_customerpayment SET CreatorEmployeeId = NULL, CreatorGuid = '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C0}',
  CreatorPartnerContactId = 30, AvoiderEmployeeId = 1, AvoiderGuid = '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B5}'
  WHERE Id = 4 AND CreatorGuid IS NULL;
UPDATE vkc_customerpayment SET CreatorGuid = (SELECT e.UserGUID FROM vkc_employee e WHERE e.Id = vkc_customerpayment.CreatorEmployeeId)
  WHERE CreatorGuid IS NULL AND CreatorEmployeeId IS NOT NULL;
UPDATE vko_orderbook SET CreatorGuid = (SELECT e.UserGUID FROM vkc_employee e WHERE e.Id = vko_orderbook.CreatorEmployeeId)
  WHERE CreatorGuid IS NULL AND CreatorEmployeeId IS NOT NULL;

-- The network «Приморье» pays from one wallet (30): «Приморские туры» (50, the network's owner)
-- paid its book 1702 from it; «Бухта Тур» (51) has book 1701 to pay.
INSERT OR IGNORE INTO vko_democustomer (Id, Name, CurrencyId, CommissionPercent, Debt, OverdueDebt, AnnulledBalance,
  WalletBalance, CreditBalance, CreditLimit, PartnerId, DocNumder) VALUES
  (30, 'Сеть «Приморье»', 1, 10, 5000.00, 0, 0, 17000.00, 0, 0, NULL, 'С-2026/08');
INSERT OR IGNORE INTO vko_orderbook (Id, DocNumber, Status, TouragencyId, TouragencyContractId, CurrencyId, ExchangeRuleId,
  TourId, OrgId, CommissionTariffId, CreationTime, BeginDate, EndDate, WalletId, ResponsibleId, CreatorEmployeeId, Note) VALUES
  (3101, 1701, 3, 51, 21, 1, 1, 10, 1, 1, 46370.4, 46610, 46612, 30, 1, 1, 'Экскурсионная программа'),
  (3102, 1702, 3, 50, 20, 1, 1, 10, 1, 1, 46370.5, 46611, 46613, 30, 1, 1, 'Экскурсионная программа');
INSERT OR IGNORE INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, IsCustomer, TouristTypeId) VALUES
  (3101, 3101, 'Турист Бухты', 31101, 1, 1), (3102, 3102, 'Турист Приморья', 31102, 1, 1);
INSERT OR IGNORE INTO vko_customorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId,
  ServiceTypeId, IsConfirmed, IsAvoided, BeginDate, EndDate, OrderAmount, OrderClsid, OrderData, Cost, CostCurrencyId,
  NominalCost, NominalCurrencyId) VALUES
  (3101, 3101, 1, 41, 1, 46370, 6, 100, 1, 0, 46610, 46610, 1, '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'Обзорная экскурсия', 5000.00, 1, 4000.00, 1),
  (3102, 3102, 1, 41, 1, 46370, 6, 100, 1, 0, 46611, 46611, 1, '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'Рафтинг', 3000.00, 1, 2400.00, 1);
INSERT OR IGNORE INTO vko_basedocument (Id, OrderBookId, DocNumber, DocumentType, DocumentStatus, Total, PrepayValue,
  CreationTime, DocDate, ResponsibleId, OrgId, JuridicalPersonId, OrgRequisitesId, BankAccountId, PartnerId, CurrencyId,
  CommissionContract, CommissionPercent, DeductCommission, PayDate, PayDocument, TransactionScheme, PaymentScheme,
  PaymentsControlScheme, CreatorEmployeeId) VALUES
  (3101, 3101, 1701, 1, 2, 5000.00, 0, 46370.5, 46370, 1, 1, 1, 2, 1, 51, 1, 0, 10, 0, NULL, NULL, 1, 1, 1, 1),
  (3102, 3102, 1702, 1, 5, 3000.00, 3000.00, 46370.5, 46370, 1, 1, 1, 2, 1, 50, 1, 0, 10, 0, 46371, 'Кошелек', 1, 1, 1, 1);
INSERT OR IGNORE INTO vko_basedocumentitem (Id, BaseDocumentId, BaseDocumentItemId, OrderNumber, CustomOrderId, NumberPosition,
  OrderType, Quantity, Worth, Cost, Total, Commission, TaxRate, TaxSum, TransactionScheme, TaxSchemeId, IsPenalty, OrderBeginDate,
  OrderEndDate, OrderData, ServiceTypeId) VALUES
  (31011, 3101, NULL, 1, 3101, 1, 105, 1, 5000.00, 5000.00, 5000.00, 500.00, 0, 0, 1, 1, 0, 46610, 46610, 'Обзорная экскурсия', 100),
  (31021, 3102, NULL, 1, 3102, 1, 105, 1, 3000.00, 3000.00, 3000.00, 300.00, 0, 0, 1, 1, 0, 46611, 46611, 'Рафтинг', 100);
INSERT OR IGNORE INTO vkc_payment (Id, BaseDocumentId, PaymentSystemGuid, PayDocument, PayDate, PayAmount, CreationTime,
  CreatorEmployeeId, Fixed, Locked, IsTransferred, IsTransfer, TransferPaymentId, WalletId) VALUES
  (3121, 3102, '{D3A6D0B1-2F00-421A-9A2F-73DBB8EBDDED}', 'Кошелек', 46371, 3000.00, 46371.4, 1, 0, 0, 1, 1, 31, 30);
INSERT OR IGNORE INTO vkc_customerpayment (Id, WalletId, PaymentSystemGuid, PayDocument, PayDate, PayAmount, CreationTime,
  CreatorEmployeeId, AvoidanceDateTime, BaseDocumentId, PaymentId, Comment_multilanguage, CreatorGuid) VALUES
  (30, 30, '{859B5E81-E829-4C41-9E6F-0B7BF631F636}', 'п/п 90', 46369, 20000.00, 46369.4, 1, NULL, NULL, NULL, 'Пополнение кошелька сети', NULL),
  (31, 30, '{D3A6D0B1-2F00-421A-9A2F-73DBB8EBDDED}', 'Счет 1702', 46371, -3000.00, 46371.4, 1, NULL, 3102, 3121, NULL, NULL);
UPDATE vkc_customerpayment SET CreatorGuid = (SELECT e.UserGUID FROM vkc_employee e WHERE e.Id = vkc_customerpayment.CreatorEmployeeId)
  WHERE Id IN (30, 31) AND CreatorGuid IS NULL;
UPDATE vko_orderbook SET CreatorGuid = (SELECT e.UserGUID FROM vkc_employee e WHERE e.Id = vko_orderbook.CreatorEmployeeId)
  WHERE Id IN (3101, 3102) AND CreatorGuid IS NULL;

-- The books annulled with a penalty (status 4): the hotel's penalty for the annulled stay, billed by
-- its supplier. Without it such a book computes as annulled without a penalty at its next save.
INSERT OR IGNORE INTO vko_supplierinvoice (Id, OrderBookId, DocNumber, OrderNumber, DocumentStatus, IsPenalty, Total,
  AbodeOrderId, DocDate, CurrencyId, CreatorId, PaySent, VerifiedWithSupplier, TransactionScheme, SupplierPaymentScheme,
  PaymentScheme, SupplierId, OrgId, OrgJuridicalPersonId, OrderData)
SELECT 8000 + a.OrderBookId, a.OrderBookId, 7000 + a.OrderBookId, a.OrderNumber, 2, 1, 1500.00, a.Id,
  CAST(b.CreationTime AS INTEGER) + 5, 1, 1, 0, 0, 1, 1, 1, a.SupplierId, b.OrgId, 1, 'Штраф за аннуляцию проживания'
FROM vko_abodeorder a JOIN vko_orderbook b ON b.Id = a.OrderBookId
WHERE b.Id > 1000 AND b.Status = 4 AND a.OrderNumber = 1;
