-- Russia with the Black Sea coast and the Baltic, Turkey's Antalya coast. Towns 7, 8 and 9 are
-- the points the demo order books travel between (Адлер, Сочи, Калининград). Time zones are those
-- of the administration's list (Moscow for Russia, Kaliningrad for its region).
INSERT INTO vkc_geography (Id, level, ParentId, ParentLevel, ShortName, Name_MultiLanguage, ISOCode, TimeZone, Inactive) VALUES
  (1, 1, NULL, NULL, 'RU', 'RUS=Россия|EN=Russia', 'RUS', '{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A02}', 0),
  (2, 1, NULL, NULL, 'TR', 'RUS=Турция|EN=Turkey', 'TUR', NULL, 0),
  (3, 1, NULL, NULL, 'EG', 'RUS=Египет|EN=Egypt', 'EGY', NULL, 1),
  (1, 2, 1, 1, 'Краснодар.', 'RUS=Краснодарский край|EN=Krasnodar Krai', NULL, NULL, 0),
  (2, 2, 1, 1, 'Калинингр.', 'RUS=Калининградская область|EN=Kaliningrad Oblast', NULL, '{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A01}', 0),
  (3, 2, 1, 1, 'Москва', 'RUS=Москва и область|EN=Moscow and region', NULL, NULL, 0),
  (4, 2, 2, 1, 'Анталья', 'RUS=Анталья (провинция)|EN=Antalya Province', NULL, NULL, 0),
  (1, 3, 1, 2, 'Сочи р-н', 'RUS=Большой Сочи|EN=Greater Sochi', NULL, NULL, 0),
  (2, 3, 4, 2, 'Кемер р-н', 'RUS=Район Кемер|EN=Kemer district', NULL, NULL, 0),
  (3, 3, 2, 2, 'Зеленогр.', 'RUS=Зеленоградский район|EN=Zelenogradsk district', NULL, NULL, 1),
  (7, 4, 1, 3, 'Адлер', 'RUS=Адлер|EN=Adler', NULL, NULL, 0),
  (8, 4, 1, 3, 'Сочи', 'RUS=Сочи|EN=Sochi', NULL, NULL, 0),
  (9, 4, 2, 2, 'Калинингр.', 'RUS=Калининград|EN=Kaliningrad', NULL, NULL, 0),
  (10, 4, 1, 3, 'Кр.Поляна', 'RUS=Красная Поляна|EN=Krasnaya Polyana', NULL, NULL, 0),
  (11, 4, 3, 2, 'Москва', 'RUS=Москва|EN=Moscow', NULL, NULL, 0),
  (12, 4, 2, 3, 'Кемер', 'RUS=Кемер|EN=Kemer', NULL, NULL, 0),
  (13, 4, 4, 2, 'Анталья', 'RUS=Анталья|EN=Antalya', NULL, NULL, 0),
  (14, 4, 3, 3, 'Зеленоградск', 'RUS=Зеленоградск|EN=Zelenogradsk', NULL, NULL, 0),
  (15, 4, 1, 2, 'Краснодар', 'RUS=Краснодар|EN=Krasnodar', NULL, NULL, 0);

INSERT INTO vkc_port (Id, ShortName, Name_multilanguage, TransportTypeId, TownId, Inactive) VALUES
  (1, 'AER', 'RUS=Аэропорт Сочи (Адлер)|EN=Sochi International Airport', 1, 7, 0),
  (2, 'KGD', 'RUS=Аэропорт Храброво|EN=Khrabrovo Airport', 1, 9, 0),
  (3, 'SVO', 'RUS=Шереметьево|EN=Sheremetyevo', 1, 11, 0),
  (4, 'AYT', 'RUS=Аэропорт Антальи|EN=Antalya Airport', 1, 13, 0),
  (5, 'СОЧИ-ЖД', 'RUS=Вокзал Сочи|EN=Sochi railway station', 2, 8, 0),
  (6, 'КЗН-ЖД', 'RUS=Казанский вокзал|EN=Kazansky railway station', 2, 11, 0),
  (7, 'ДМД', 'RUS=Домодедово|EN=Domodedovo', 1, 11, 1);
INSERT INTO vkc_terminal (Id, PortId, ShortName, Name_multilanguage, Inactive) VALUES
  (1, 3, 'B', 'RUS=Терминал B|EN=Terminal B', 0),
  (2, 3, 'C', 'RUS=Терминал C|EN=Terminal C', 0),
  (3, 4, 'T1', 'RUS=Терминал 1|EN=Terminal 1', 0),
  (4, 4, 'T2', 'RUS=Терминал 2|EN=Terminal 2', 1);

INSERT INTO vkc_transferzone (Id, ShortName, Name_MultiLanguage, TownId) VALUES
  (1, 'Адлер', 'RUS=Адлер и Имеретинка|EN=Adler and Imeretinka', 7),
  (2, 'Сочи-центр', 'RUS=Центр Сочи|EN=Sochi centre', 8),
  (3, 'Кемер', 'RUS=Кемер и Бельдиби|EN=Kemer and Beldibi', 12);
INSERT INTO vkc_transferzoneport (Id, TransferZoneId, PortId) VALUES
  (1, 1, 1), (2, 2, 1), (3, 2, 5), (4, 3, 4);
INSERT INTO vkc_transferzonehotel (Id, TransferZoneId, HotelId) VALUES
  (1, 2, 1), (2, 1, 2);

INSERT INTO vkc_direction (Id, ShortName, Name_multilanguage, Inactive) VALUES
  (1, 'Черн.море', 'RUS=Черноморское побережье|EN=Black Sea coast', 0),
  (2, 'Балтика', 'RUS=Балтийское побережье|EN=Baltic coast', 0),
  (3, 'Турция', 'RUS=Турция|EN=Turkey', 0),
  (4, 'Горы', 'RUS=Горнолыжные курорты|EN=Ski resorts', 0);
