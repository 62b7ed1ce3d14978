-- Prices of what is offered with a stay in hotel 1 (the resort fee and the parking, per day);
-- its spa has no price.
INSERT OR IGNORE INTO vko_demoprice (Id, OrderType, ObjectId, CurrencyId, NominalPrice, SalePrice, PerDay) VALUES
  (10, 104, 75, 1, 80.00, 100.00, 1),
  (11, 104, 72, 1, 400.00, 500.00, 1);
