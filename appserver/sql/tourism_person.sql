-- Private persons (customers and tourists found by the person search) and their personal cards,
-- which give a person the work rule, price list and bonus scheme he buys with.

CREATE TABLE IF NOT EXISTS vkc_physicalperson (
  Id INTEGER PRIMARY KEY, LastName VARCHAR(40) NOT NULL, FirstName VARCHAR(40), MiddleName VARCHAR(40),
  LatinName VARCHAR(100), BirthDate DATETIME, PassportNumber VARCHAR(20), Phone VARCHAR(30), EMail VARCHAR(60),
  CitizenshipId INTEGER, TownId INTEGER, SearchName VARCHAR(250),
  -- who added the person when an agency or a card holder did: they read the persons they added
  OwnerPartnerId INTEGER, OwnerPersonalCardId INTEGER);
-- What the person search looks in: the full name and, on a line of its own, the Latin name, both in
-- capitals. Kept with the names, so that a search does not fold every person's names again.
CREATE TRIGGER IF NOT EXISTS vkc_physicalperson_searchname_insert AFTER INSERT ON vkc_physicalperson BEGIN
  UPDATE vkc_physicalperson SET SearchName = TEXT_UPPER(NEW.LastName || ' ' || COALESCE(NEW.FirstName, '') || ' ' ||
    COALESCE(NEW.MiddleName, '')) || char(10) || TEXT_UPPER(COALESCE(NEW.LatinName, '')) WHERE Id = NEW.Id;
END;
CREATE TRIGGER IF NOT EXISTS vkc_physicalperson_searchname_update
AFTER UPDATE OF LastName, FirstName, MiddleName, LatinName ON vkc_physicalperson BEGIN
  UPDATE vkc_physicalperson SET SearchName = TEXT_UPPER(NEW.LastName || ' ' || COALESCE(NEW.FirstName, '') || ' ' ||
    COALESCE(NEW.MiddleName, '')) || char(10) || TEXT_UPPER(COALESCE(NEW.LatinName, '')) WHERE Id = NEW.Id;
END;
CREATE TABLE IF NOT EXISTS vkc_personalcard (
  Id INTEGER PRIMARY KEY, PersonId INTEGER NOT NULL, DocNumber VARCHAR(20) NOT NULL, DocumentStatus INTEGER NOT NULL,
  PersonWorkRuleId INTEGER, PriceListId INTEGER, BonusSchemeId INTEGER, WalletId INTEGER);
-- The persons a personal card books for (the card's holder among them); one is the default customer.
CREATE TABLE IF NOT EXISTS vkc_personalcardcustomer (
  Id INTEGER PRIMARY KEY, PersonalCardId INTEGER NOT NULL, PersonId INTEGER NOT NULL, IsDefault INTEGER NOT NULL DEFAULT 0,
  Registration_multilanguage VARCHAR(500));
