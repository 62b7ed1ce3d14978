-- Whom a promo action is sold for beside its sale rule (SaleRuleId: the organisations): with
-- TourAvailId set only for the tours listed, with ServiceTypeAvailId only for orders whose service
-- types are all listed, with ClientTypeAvailId only for the client types listed.
CREATE TABLE IF NOT EXISTS vkc_promoaction (Id INTEGER PRIMARY KEY, TourAvailId INTEGER, ServiceTypeAvailId INTEGER);
CREATE TABLE IF NOT EXISTS vkc_promoactiontouravail (
  Id INTEGER PRIMARY KEY, PromoActionId INTEGER NOT NULL, TourId INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS vkc_promoactionservicetypeavail (
  Id INTEGER PRIMARY KEY, PromoActionId INTEGER NOT NULL, ServiceTypeId INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS vkc_promoactionclienttypeavail (
  Id INTEGER PRIMARY KEY, PromoActionId INTEGER NOT NULL, ClientTypeId INTEGER NOT NULL);
