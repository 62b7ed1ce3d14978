-- The outside owners of reference records (vkc_GetExternalOwnerPartner): ObjectKind 1 partner,
-- 2 juridical person, 3 bank, 4 tariff, 5 hotel, 6 hotel set; ExternalOwnerKind 1 a hotel, any
-- other value a partner.
CREATE TABLE IF NOT EXISTS vkc_externalowner (
  Id INTEGER PRIMARY KEY, ObjectKind INTEGER NOT NULL, ObjectId INTEGER NOT NULL, OwnerId INTEGER NOT NULL,
  ExternalOwnerKind INTEGER NOT NULL);
