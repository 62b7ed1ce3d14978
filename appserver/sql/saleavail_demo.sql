-- The price-list sale tariffs of each kind, and the Sochi branch's own tariff on the Moscow - Sochi
-- economy seats.
INSERT OR IGNORE INTO vko_demotariff (Id, TariffType, Name_multilanguage, CurrencyId, Percent, Inactive) VALUES
  (21, 1, 'Продажа проживания по прайс-листу', 1, 0, 0),
  (22, 100, 'Продажа перевозки по прайс-листу', 1, 0, 0),
  (23, 200, 'Продажа трансферов по прайс-листу', 1, 0, 0),
  (24, 300, 'Продажа услуг по прайс-листу', 1, 0, 0),
  (25, 100, 'Продажа перевозки филиала в Сочи', 1, 0, 0);
-- The economy seats Moscow - Sochi (quota 1) are sold by the head office at the price list and by
-- the Sochi branch at its own tariff; the Antalya office does not sell them. The business seats
-- (quota 3) are sold by the head office only, and the Sochi branch's sale of the Adler - Sochi
-- group transfer (601) is stopped. The summer block of Морская звезда (hotel quota 10) is the head office's
-- at the price list; the Sochi branch's sale of it is stopped.
INSERT OR IGNORE INTO vko_demosaleavail (Id, ObjectKind, ObjectId, OrgId, SaleTariffId, Stopped) VALUES
  (1, 4, 1, 2, 22, 0),
  (2, 4, 1, 3, 25, 0),
  (3, 4, 1, 4, NULL, 0),
  (4, 4, 3, 2, 22, 0),
  (5, 3, 601, 2, 23, 0),
  (6, 3, 601, 3, NULL, 1),
  (7, 2, 10, 2, 21, 0),
  (8, 2, 10, 3, NULL, 1);
