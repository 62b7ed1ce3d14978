-- Currencies of the demo: 1 рубль (the order books' currency), 2 евро, 3 доллар, 4 лира. A
-- database of an earlier build kept fewer currency columns: the table is made again.
DROP TABLE IF EXISTS vkc_currency;
CREATE TABLE vkc_currency (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(10) NOT NULL, Name_multilanguage MLTEXT, ISOCode VARCHAR(3),
  DigitsAfterDecimal INTEGER NOT NULL DEFAULT 2, DisplayDigitsAfterDecimal INTEGER NOT NULL DEFAULT 2,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
INSERT INTO vkc_currency (Id, ShortName, Name_multilanguage, ISOCode, DigitsAfterDecimal, DisplayDigitsAfterDecimal, Inactive) VALUES
  (1, 'руб.', 'RUS=Российский рубль|EN=Russian rouble', 'RUB', 2, 2, 0),
  (2, 'EUR', 'RUS=Евро|EN=Euro', 'EUR', 2, 2, 0),
  (3, 'USD', 'RUS=Доллар США|EN=US dollar', 'USD', 2, 2, 0),
  (4, 'TRY', 'RUS=Турецкая лира|EN=Turkish lira', 'TRY', 2, 2, 1);

INSERT INTO vkc_currinwords (Id, CurrencyId, Lang, CoinGender, Coin_1, Coin_2_4, Coin_5_9, SmallcoinGender,
  Smallcoin_1, Smallcoin_2_4, Smallcoin_5_9) VALUES
  (1, 1, 'RUS', 1, 'рубль', 'рубля', 'рублей', 2, 'копейка', 'копейки', 'копеек'),
  (2, 1, 'EN', 1, 'rouble', 'roubles', 'roubles', 1, 'kopeck', 'kopecks', 'kopecks'),
  (3, 2, 'RUS', 1, 'евро', 'евро', 'евро', 1, 'цент', 'цента', 'центов'),
  (4, 2, 'EN', 1, 'euro', 'euros', 'euros', 1, 'cent', 'cents', 'cents'),
  (5, 3, 'RUS', 1, 'доллар', 'доллара', 'долларов', 1, 'цент', 'цента', 'центов'),
  (6, 3, 'EN', 1, 'dollar', 'dollars', 'dollars', 1, 'cent', 'cents', 'cents'),
  (7, 4, 'RUS', 2, 'лира', 'лиры', 'лир', 1, 'куруш', 'куруша', 'курушей');

INSERT INTO vkc_currratetype (Id, ShortName, Name_multilanguage) VALUES
  (1, 'ЦБ РФ', 'RUS=Курс Центрального банка|EN=Central bank rate'),
  (2, 'Внутр.', 'RUS=Внутренний курс туроператора|EN=Tour operator''s own rate');

-- Rates into roubles from the start of 2026 and from June 2026, and the euro in dollars.
INSERT INTO vkc_currrate (Id, CurrRateTypeId, SrcCurrencyId, DstCurrencyId, RateDate, Rate) VALUES
  (1, 1, 2, 1, 46023, 100.0),
  (2, 1, 3, 1, 46023, 90.0),
  (3, 1, 2, 1, 46174, 98.5),
  (4, 1, 3, 1, 46174, 88.25),
  (5, 1, 4, 1, 46023, 2.75),
  (6, 1, 2, 3, 46023, 1.1),
  (7, 2, 2, 1, 46023, 102.0),
  (8, 2, 3, 1, 46023, 92.0);

INSERT INTO vkc_exchangerule (Id, ShortName, Name_multilanguage, CurrRateTypeId, MarginPercent) VALUES
  (1, 'ЦБ', 'RUS=По курсу ЦБ РФ|EN=At the central bank rate', 1, 0),
  (2, 'ЦБ+2%', 'RUS=Курс ЦБ РФ плюс 2%|EN=Central bank rate plus 2%', 1, 2),
  (3, 'Внутр.', 'RUS=По внутреннему курсу|EN=At the own rate', 2, 0);
