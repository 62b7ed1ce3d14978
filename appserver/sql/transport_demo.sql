-- Seat quotas of the demo trips for 2027: Moscow - Sochi and back (SU1136/SU1137) in economy and
-- business, a charter to Kaliningrad and one to Antalya. Business seats may be requested beyond the
-- quota; the economy quota to Sochi stops its sale on 14-16 August, the business quota books by
-- request during its stop sale on 24-29 August.
INSERT INTO vko_transpquota (Id, ShortName, Name_multilanguage, Description_multilanguage, TripId, TransportClassId,
  TripSetId, BeginDate, EndDate, SeatQuantity, SupplierId, TranspContractId, DocNumber, DocDate, CanByRequest, IsCharter,
  DepartureTime, ArrivalTime, ArrivalDeltaDay, TripTimetableId) VALUES
  (1, 'SU Y Сочи', 'RUS=Эконом Москва - Сочи', 'RUS=Блок мест эконом-класса на рейсах в Сочи', 501, 1, 1, 46388, 46752, 20,
   43, 1, 'ТК-17/2027', 46300, 0, 0, 0.375, 0.5, 0, 5011),
  (2, 'SU Y Москва', 'RUS=Эконом Сочи - Москва', 'RUS=Блок мест эконом-класса на рейсах из Сочи', 502, 1, 1, 46388, 46752, 20,
   43, 1, 'ТК-17/2027', 46300, 0, 0, 0.625, 0.75, 0, 5021),
  (3, 'SU C Сочи', 'RUS=Бизнес Москва - Сочи', 'RUS=Места бизнес-класса, сверх квоты по запросу', 501, 2, 1, 46388, 46752, 4,
   43, 1, 'ТК-17/2027', 46300, 1, 0, 0.375, 0.5, 0, 5011),
  (4, 'SU C Москва', 'RUS=Бизнес Сочи - Москва', 'RUS=Места бизнес-класса, сверх квоты по запросу', 502, 2, 1, 46388, 46752, 4,
   43, 1, 'ТК-17/2027', 46300, 1, 0, 0.625, 0.75, 0, 5021),
  (5, 'Чартер KGD', 'RUS=Чартер Москва - Калининград', 'RUS=Чартерная программа «Балтика»', 503, 1, 2, 46388, 46752, 10,
   43, 2, 'Ч-05/2027', 46310, 0, 1, 0.4166666666666667, 0.5208333333333334, 0, 5031),
  (6, 'Чартер AYT', 'RUS=Чартер Москва - Анталья', 'RUS=Чартерная программа «Анталья»', 504, 1, NULL, 46388, 46752, 30,
   43, 3, 'Ч-11/2027', 46320, 0, 1, 0.25, 0.4166666666666667, 0, 5041);
-- Prices per seat and leg: one-way fares, and cheaper round-trip fares for the Sochi flights.
INSERT INTO vko_transpquotaprice (Id, TranspQuotaId, TouristTypeId, IsRoundTrip, Refundable, WithBaggage, BaggageInfo,
  SaleCost, CurrencyId) VALUES
  (1, 1, 1, 0, 0, 1, '1 место багажа до 23 кг', 9500.00, 1),
  (2, 1, 1, 1, 0, 1, '1 место багажа до 23 кг', 8500.00, 1),
  (3, 2, 1, 0, 0, 1, '1 место багажа до 23 кг', 9500.00, 1),
  (4, 2, 1, 1, 0, 1, '1 место багажа до 23 кг', 8500.00, 1),
  (5, 3, 1, 0, 1, 1, '2 места багажа до 32 кг', 24000.00, 1),
  (6, 3, 1, 1, 1, 1, '2 места багажа до 32 кг', 21000.00, 1),
  (7, 4, 1, 0, 1, 1, '2 места багажа до 32 кг', 24000.00, 1),
  (8, 4, 1, 1, 1, 1, '2 места багажа до 32 кг', 21000.00, 1),
  (9, 5, 1, 0, 0, 0, 'Ручная кладь', 7800.00, 1),
  (10, 6, 1, 0, 0, 1, '1 место багажа до 20 кг', 15500.00, 1);
-- The Kaliningrad charter also sells fares with baggage, one of them refundable: its seat dialog
-- offers the fare filters ("Самый дешевый" is the hand-luggage fare).
INSERT INTO vko_transpquotaprice (Id, TranspQuotaId, TouristTypeId, IsRoundTrip, Refundable, WithBaggage, BaggageInfo,
  SaleCost, CurrencyId) VALUES
  (15, 5, 1, 0, 0, 1, '1 место багажа до 20 кг', 9300.00, 1),
  (16, 5, 1, 0, 1, 1, '1 место багажа до 20 кг, возврат', 11200.00, 1);
-- The Kaliningrad charter's carrier wants its passengers' data for the air centre: the seat dialog
-- asks for the tourists' additional data.
UPDATE vko_transpquota SET TouristProfileClsid = '{CB917B32-C1A0-43EA-B189-9D3BD7AFE5A9}' WHERE Id = 5;
-- Business seats to Sochi on 1-10 October 2027 are sold only as round trips flown back by the same
-- carrier in the same class.
UPDATE vko_transpquota SET RoundTripBeginDate = 46661, RoundTripEndDate = 46670 WHERE Id = 3;
-- The Antalya charter's seats are sold through the carrier's own booking system: a booking asks it
-- for the seats and their fare first (its fares carry a fuel surcharge the quota's do not).
UPDATE vko_transpquota SET RemotingGuid = '{5E0C1F4A-7B2D-4C11-9A3E-2F6B8D4C7A10}' WHERE Id = 6;
INSERT INTO vko_transpstopsale (Id, TranspQuotaId, BeginDate, EndDate, ByRequest) VALUES
  (1, 1, 46613, 46615, 0),
  (2, 3, 46623, 46628, 1);
-- The agency «Солнечный берег» holds six economy seats of each Sochi quota as its own block.
INSERT INTO vko_touragencytranspblock (Id, TranspQuotaId, TouragencyId, ShortName, Name_multilanguage, SeatQuantity) VALUES
  (1, 1, 3, 'Блок СБ', 'RUS=Блок агентства «Солнечный берег»', 6),
  (2, 2, 3, 'Блок СБ', 'RUS=Блок агентства «Солнечный берег»', 6);
-- A summer sale on the Sochi flights: cheaper economy seats out on 22 and 23 July 2027 and back on
-- 26 July, so that the price dynamics around a late-July search show cheaper days.
INSERT INTO vko_transpquota (Id, ShortName, Name_multilanguage, Description_multilanguage, TripId, TransportClassId,
  TripSetId, BeginDate, EndDate, SeatQuantity, SupplierId, TranspContractId, DocNumber, DocDate, CanByRequest, IsCharter,
  DepartureTime, ArrivalTime, ArrivalDeltaDay, TripTimetableId) VALUES
  (7, 'SU Y Акция', 'RUS=Эконом Москва - Сочи, акция', 'RUS=Акционные места эконом-класса', 501, 1, 1, 46590, 46591, 10,
   43, 1, 'ТК-17/2027', 46300, 0, 0, 0.375, 0.5, 0, 5011),
  (8, 'SU Y Акция М', 'RUS=Эконом Сочи - Москва, акция', 'RUS=Акционные места эконом-класса', 502, 1, 1, 46594, 46594, 10,
   43, 1, 'ТК-17/2027', 46300, 0, 0, 0.625, 0.75, 0, 5021);
INSERT INTO vko_transpquotaprice (Id, TranspQuotaId, TouristTypeId, IsRoundTrip, Refundable, WithBaggage, BaggageInfo,
  SaleCost, CurrencyId) VALUES
  (11, 7, 1, 0, 0, 1, '1 место багажа до 23 кг', 7900.00, 1),
  (12, 7, 1, 1, 0, 1, '1 место багажа до 23 кг', 7000.00, 1),
  (13, 8, 1, 0, 0, 1, '1 место багажа до 23 кг', 7900.00, 1),
  (14, 8, 1, 1, 0, 1, '1 место багажа до 23 кг', 7000.00, 1);
-- September economy seats to Sochi paid at the airport on departure: the seat dialog offers them
-- only to a private customer's book, or outside a book.
INSERT INTO vko_transpquota (Id, ShortName, Name_multilanguage, Description_multilanguage, TripId, TransportClassId,
  TripSetId, BeginDate, EndDate, SeatQuantity, SupplierId, TranspContractId, DocNumber, DocDate, CanByRequest, IsCharter,
  DepartureTime, ArrivalTime, ArrivalDeltaDay, TripTimetableId, OnArrivalPayment) VALUES
  (9, 'SU Y на месте', 'RUS=Эконом Москва - Сочи, оплата на месте', 'RUS=Места эконом-класса с оплатой в аэропорту', 501, 1, 1,
   46631, 46660, 8, 43, 1, 'ТК-17/2027', 46300, 0, 0, 0.375, 0.5, 0, 5011, 1);
INSERT INTO vko_transpquotaprice (Id, TranspQuotaId, TouristTypeId, IsRoundTrip, Refundable, WithBaggage, BaggageInfo,
  SaleCost, CurrencyId) VALUES
  (17, 9, 1, 0, 0, 1, '1 место багажа до 23 кг', 9900.00, 1);
-- The Antalya charter's carrier books economy at its own fare (a fuel surcharge over the quota's
-- 15 500), and business only at its minimum fare when asked by the tariff criteria.
INSERT INTO vko_remotetranspfare (Id, TripId, TransportClassId, IsByTariffCriteria, SeatCost, CurrencyId) VALUES
  (1, 504, 1, 1, 16200.00, 1),
  (2, 504, 2, 0, 31000.00, 1),
  (3, 504, 2, 0, 29500.00, 1);
-- The Antalya charter's carrier issues its tickets later than asked.
INSERT INTO vko_remotetrip (TripId, IssuesTicketsLater) VALUES (504, 1);
-- The contracts of the quotas above. The Kaliningrad charter and the business seats to Sochi fly
-- on even days, the Antalya charter on Wednesdays and Saturdays (8 + 1), the other Sochi blocks
-- every day; the Sochi blocks count working days by the calendar 1 and hold a booking for a day
-- (business seats and Kaliningrad any time, the Antalya block 3 hours).
INSERT INTO vko_transpcontract (Id, DocNumber, DocDate, BeginDate, EndDate, SupplierId, Name_multilanguage) VALUES
  (1, 'ТК-17/2027', 46300, 46388, 46752, 43, 'RUS=Рейсы Москва - Сочи 2027'),
  (2, 'Ч-05/2027', 46310, 46388, 46752, 43, 'RUS=Чартер «Балтика» 2027'),
  (3, 'Ч-11/2027', 46320, 46388, 46752, 43, 'RUS=Чартер «Анталья» 2027');
UPDATE vko_transpquota SET CalendarId = 1, TimeLimitMinutes = 1440 WHERE TranspContractId = 1;
UPDATE vko_transpquota SET Type = 3, Mask = 1, TimeLimitMinutes = -1 WHERE Id IN (3, 5);
UPDATE vko_transpquota SET Type = 4, Mask = 9, TimeLimitMinutes = 180 WHERE Id = 6;
-- Places of the blocks by timetable: the Sochi economy block's summer weekends and its
-- 1 September flight, the business seats' summer days, the Kaliningrad charter's June, the
-- Antalya charter's July Saturdays.
INSERT INTO vko_seatquota (Id, TranspContractId, TranspQuotaId, BeginDate, EndDate, SeasonId, EventId, Type, Mask,
  SeatQuantity) VALUES
  (1, 1, 1, 46539, 46630, NULL, NULL, 4, 65, 12),
  (2, 1, 1, 46631, 46631, NULL, NULL, 2, 0, 20),
  (3, 1, 3, 46539, 46660, NULL, NULL, 3, 1, 4),
  (4, 2, 5, 46539, 46568, NULL, NULL, 3, 1, 10),
  (5, 3, 6, 46569, 46599, NULL, NULL, 4, 1, 30);
