-- Two actions of this winter sold to some buyers only: "Сочи-офис" by the Sochi branch alone (sale
-- rule 2), "Горы" for the tour «Сочи: море и горы» (10) and for hotel stays (service type 1) alone.
INSERT OR IGNORE INTO vkc_promoaction (Id, ShortName, Name_multilanguage, PromoCode, VerificationMethod, DocumentStatus,
  DiscountTariffId, BeginDate, EndDate, SaleRuleId, TourAvailId, ServiceTypeAvailId) VALUES
  (11, 'Сочи-офис', 'RUS=Клиентам филиала в Сочи|EN=Sochi branch clients', 'SOCHI27', 1, 2, 2, 46296, 46843, 2, NULL, NULL),
  (12, 'Горы', 'RUS=Море и горы: проживание|EN=Sea and mountains: stays', 'MOUNT27', 1, 2, 2, 46296, 46843, NULL, 1, 1);
INSERT OR IGNORE INTO vkc_promoactiontouravail (Id, PromoActionId, TourId) VALUES (1, 12, 10);
INSERT OR IGNORE INTO vkc_promoactionservicetypeavail (Id, PromoActionId, ServiceTypeId) VALUES (1, 12, 1);
