-- Currencies, the words of their amounts, rate types, rates and exchange rules of the tourism
-- reference database. Names marked MLTEXT are multi-language: "RUS=…|EN=…". Dates are days since
-- 30 Dec 1899.

CREATE TABLE IF NOT EXISTS vkc_currency (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(10) NOT NULL, Name_multilanguage MLTEXT, ISOCode VARCHAR(3),
  DigitsAfterDecimal INTEGER NOT NULL DEFAULT 2, DisplayDigitsAfterDecimal INTEGER NOT NULL DEFAULT 2,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
-- One row per language: the genders 1 male, 2 female, 3 neuter; three forms of each unit's name.
CREATE TABLE IF NOT EXISTS vkc_currinwords (
  Id INTEGER PRIMARY KEY, CurrencyId INTEGER NOT NULL, Lang VARCHAR(3) NOT NULL, CoinGender INTEGER NOT NULL,
  Coin_1 VARCHAR(30), Coin_2_4 VARCHAR(30), Coin_5_9 VARCHAR(30), SmallcoinGender INTEGER NOT NULL,
  Smallcoin_1 VARCHAR(30), Smallcoin_2_4 VARCHAR(30), Smallcoin_5_9 VARCHAR(30), UNIQUE (CurrencyId, Lang));
CREATE TABLE IF NOT EXISTS vkc_currratetype (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
-- The price of one unit of SrcCurrencyId in DstCurrencyId from RateDate on.
CREATE TABLE IF NOT EXISTS vkc_currrate (
  Id INTEGER PRIMARY KEY, CurrRateTypeId INTEGER NOT NULL, SrcCurrencyId INTEGER NOT NULL,
  DstCurrencyId INTEGER NOT NULL, RateDate DATETIME NOT NULL, Rate REAL NOT NULL,
  UNIQUE (CurrRateTypeId, SrcCurrencyId, DstCurrencyId, RateDate));
-- A conversion rule: the rates of a rate type with a margin in percent.
CREATE TABLE IF NOT EXISTS vkc_exchangerule (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT, CurrRateTypeId INTEGER NOT NULL,
  MarginPercent REAL NOT NULL DEFAULT 0, Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
