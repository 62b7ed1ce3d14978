-- Trip 501 is the demo order books' flight Moscow - Sochi (carrier 44); transfer 601 their ride
-- from Adler airport to the hotels of Sochi.
INSERT INTO vkc_transporttype (Id, ShortName, Name_multilanguage) VALUES
  (1, 'Авиа', 'RUS=Авиаперелёт|EN=Air'),
  (2, 'Ж/д', 'RUS=Железная дорога|EN=Rail'),
  (3, 'Автобус', 'RUS=Автобус|EN=Bus');
INSERT INTO vkc_transport (Id, TransportTypeId, ShortName, Name_multilanguage) VALUES
  (1, 1, 'A320', 'RUS=Airbus A320|EN=Airbus A320'),
  (2, 1, 'SSJ100', 'RUS=Sukhoi Superjet 100|EN=Sukhoi Superjet 100'),
  (3, 2, 'Ласточка', 'RUS=Электропоезд «Ласточка»|EN=Lastochka train');
INSERT INTO vkc_transportclass (Id, TransportTypeId, ShortName, Name_MultiLanguage, Inactive) VALUES
  (1, 1, 'Y', 'RUS=Эконом|EN=Economy', 0),
  (2, 1, 'C', 'RUS=Бизнес|EN=Business', 0),
  (3, 2, 'Купе', 'RUS=Купе|EN=Compartment', 0),
  (4, 1, 'W', 'RUS=Комфорт|EN=Premium economy', 1);
INSERT INTO vkc_trip (Id, Number, ShortName, Name_MultiLanguage, CarrierId, TransportTypeId, TransportId,
  DeparturePortId, ArrivalPortId, DepartureTownId, ArrivalTownId, BackTripId, Inactive) VALUES
  (501, 'SU1136', 'SU1136', 'RUS=Москва - Сочи|EN=Moscow - Sochi', 44, 1, 1, 3, 1, 11, 7, 502, 0),
  (502, 'SU1137', 'SU1137', 'RUS=Сочи - Москва|EN=Sochi - Moscow', 44, 1, 1, 1, 3, 7, 11, 501, 0),
  (503, 'SU1008', 'SU1008', 'RUS=Москва - Калининград|EN=Moscow - Kaliningrad', 44, 1, 2, 3, 2, 11, 9, NULL, 0),
  (504, 'SU2136', 'SU2136', 'RUS=Москва - Анталья|EN=Moscow - Antalya', 44, 1, 1, 3, 4, 11, 13, NULL, 0),
  (505, '104В', '104В', 'RUS=Москва - Адлер (поезд)|EN=Moscow - Adler (train)', 44, 2, 3, 6, 5, 11, 7, NULL, 1);
-- Infants under two fly on an adult's lap (a tourist without seat), their age counted at departure.
INSERT INTO vkc_tripset (Id, ShortName, Name_multilanguage, TouristAgeMethod, InitialAge, NoSeatAge) VALUES
  (1, 'Сочи лето', 'RUS=Рейсы в Сочи, лето|EN=Sochi flights, summer', 1, 0, 2),
  (2, 'Балтика', 'RUS=Рейсы в Калининград|EN=Kaliningrad flights', 1, 0, 2);
INSERT INTO vkc_transferclass (Id, ShortName, Name_multilanguage) VALUES
  (1, 'Групп.', 'RUS=Групповой|EN=Shared'),
  (2, 'Индив.', 'RUS=Индивидуальный|EN=Private'),
  (3, 'VIP', 'RUS=VIP-трансфер|EN=VIP transfer');
INSERT INTO vkc_transfer (Id, ShortName, Name_MultiLanguage, SupplierId, TransferClassId, Individual,
  DepartureTownId, ArrivalTownId, Inactive) VALUES
  (601, 'AER-Сочи', 'RUS=Аэропорт Адлер - отели Сочи|EN=Adler airport - Sochi hotels', 42, 1, 0, 7, 8, 0),
  (602, 'AER-Поляна', 'RUS=Аэропорт Адлер - Красная Поляна|EN=Adler airport - Krasnaya Polyana', 42, 2, 1, 7, 10, 0),
  (603, 'AYT-Кемер', 'RUS=Аэропорт Антальи - Кемер|EN=Antalya airport - Kemer', 42, 1, 0, 13, 12, 0);
INSERT INTO vkc_transferzonelist (Id, TransferId, TransferZoneId) VALUES (1, 601, 1), (2, 601, 2), (3, 603, 3);
INSERT INTO vkc_touristtypeavaillist (Id, TransferId, TouristTypeId) VALUES
  (1, 601, 1), (2, 601, 2), (3, 601, 3), (4, 602, 1), (5, 603, 1), (6, 603, 5);
