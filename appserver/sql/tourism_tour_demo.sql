-- Tours 10 to 12 and tour points 1 to 3 and 9 are those of the demo order books; services 70 and 71 the
-- services priced by the order book domain.
INSERT INTO vkc_servicetype (Id, ShortName, Name_MultiLanguage, VoucherNumberPrefix) VALUES
  (1, 'Прож.', 'RUS=Проживание|EN=Accommodation', 'H'),
  (2, 'Перев.', 'RUS=Перевозка|EN=Transport', 'T'),
  (3, 'Трансф.', 'RUS=Трансфер|EN=Transfer', 'TR'),
  (100, 'Услуги', 'RUS=Дополнительные услуги|EN=Extra services', 'S'),
  (101, 'Экскурсии', 'RUS=Экскурсии|EN=Excursions', 'E'),
  (102, 'Страховка', 'RUS=Страхование|EN=Insurance', 'I'),
  (104, 'Произв.', 'RUS=Произвольный заказ|EN=Custom order', 'C');
INSERT INTO vkc_serviceset (Id, ShortName, Name_MultiLanguage, ServiceTypeId, HotelId, SupplierId, Inactive) VALUES
  (5, 'Экск.Сочи', 'RUS=Экскурсии по Сочи|EN=Sochi excursions', 101, NULL, 41, 0),
  (6, 'Страх.', 'RUS=Страхование туристов|EN=Travel insurance', 102, NULL, 41, 0),
  (7, 'Услуги МЗ', 'RUS=Услуги отеля «Морская звезда»|EN=Sea Star hotel services', 100, 1, 40, 0);
INSERT INTO vkc_service (Id, ShortName, Name_MultiLanguage, ServiceTypeId, ServiceSetId, HotelId, ServiceMethod,
  IsIndividual, Inactive) VALUES
  (70, 'Дендрарий', 'RUS=Экскурсия в Дендрарий|EN=Arboretum tour', 101, 5, NULL, 1, 0, 0),
  (71, 'Мед.страх.', 'RUS=Медицинская страховка|EN=Medical insurance', 102, 6, NULL, 2, 1, 0),
  (72, 'Парковка', 'RUS=Парковка у отеля|EN=Hotel parking', 100, 7, 1, 3, 0, 0),
  (73, 'Спа', 'RUS=Спа-процедуры|EN=Spa treatment', 100, 7, 1, 4, 1, 0),
  (74, 'Джиппинг', 'RUS=Джип-тур в горы|EN=Jeep mountain tour', 101, 5, NULL, 1, 0, 1);

INSERT INTO vkc_tour (Id, ShortName, Name_MultiLanguage, DocumentStatus, OrgId, DirectionId, BeginDate, EndDate, SeasonId,
  Internal, SaleRuleId) VALUES
  (10, 'Сочи-море', 'RUS=Сочи: море и горы|EN=Sochi: sea and mountains', 2, 1, 1, 46174, 46660, 1, 0, NULL),
  (11, 'Поляна', 'RUS=Красная Поляна круглый год|EN=Krasnaya Polyana all year', 2, 1, 4, 46023, 46752, NULL, 0, NULL),
  (12, 'Калининград', 'RUS=Калининград выходного дня|EN=Kaliningrad weekend', 2, 5, 2, 46023, 46752, NULL, 0, 3),
  (13, 'Балтика-зима', 'RUS=Калининград зимой|EN=Kaliningrad in winter', 1, 5, 2, 46357, 46477, 2, 0, NULL),
  (14, 'Сочи-2025', 'RUS=Сочи 2025|EN=Sochi 2025', 3, 1, 1, 45658, 46022, NULL, 0, NULL);
INSERT INTO vkc_tourpoint (Id, TourId, ServiceTypeId, Name_multilanguage, DirectionId, HotelId, TransportTypeId,
  DeparturePointId, ArrivalPointId, TripId, BackTripId, TransferId, ServiceSetId) VALUES
  (1, 10, 1, 'RUS=Проживание в Сочи|EN=Stay in Sochi', 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (2, 11, 1, 'RUS=Проживание на Поляне|EN=Stay in Polyana', 4, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 12, 2, 'RUS=Перелёт Москва - Калининград|EN=Flight to Kaliningrad', 2, NULL, 1, 11, 9, 503, NULL, NULL, NULL),
  (4, 10, 2, 'RUS=Перелёт Москва - Сочи|EN=Flight Moscow - Sochi', 1, NULL, 1, 11, 7, 501, 502, NULL, NULL),
  (5, 10, 3, 'RUS=Трансфер из аэропорта|EN=Airport transfer', 1, NULL, NULL, 7, 8, NULL, NULL, 601, NULL),
  (6, 10, 100, 'RUS=Экскурсии|EN=Excursions', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 5),
  (7, 12, 1, 'RUS=Проживание в Калининграде|EN=Stay in Kaliningrad', 2, 3, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (8, 13, 1, 'RUS=Проживание в Калининграде|EN=Stay in Kaliningrad', 2, 3, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (9, 11, 3, 'RUS=Трансфер из аэропорта|EN=Airport transfer', 4, NULL, NULL, 7, 8, NULL, NULL, 601, NULL);
INSERT INTO vkc_tourservice (Id, TourPointId, HotelId, TripId, TransportTypeId, DeparturePointId, ArrivalPointId,
  TransferId, ServiceId, BeginDate, EndDate, SaleTariffId, OrgId) VALUES
  (1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, 46174, 46660, 1, NULL),
  (2, 1, 2, NULL, NULL, NULL, NULL, NULL, NULL, 46174, 46295, 1, 3),
  (3, 2, 2, NULL, NULL, NULL, NULL, NULL, NULL, 46023, 46752, 1, NULL),
  (4, 3, NULL, 503, 1, 11, 9, NULL, NULL, 46023, 46752, 1, NULL),
  (5, 4, NULL, 501, 1, 11, 7, NULL, NULL, 46174, 46660, 1, NULL),
  (6, 4, NULL, 505, 2, 11, 7, NULL, NULL, 46174, 46295, 1, NULL),
  (7, 5, NULL, NULL, NULL, 7, 8, 601, NULL, 46174, 46660, NULL, NULL),
  (8, 6, NULL, NULL, NULL, NULL, NULL, NULL, 70, 46174, 46660, NULL, NULL),
  (9, 7, 3, NULL, NULL, NULL, NULL, NULL, NULL, 46023, 46752, NULL, 5),
  (10, 8, 3, NULL, NULL, NULL, NULL, NULL, NULL, 46357, 46477, NULL, 5),
  (11, 9, NULL, NULL, NULL, 7, 8, 601, NULL, 46023, 46752, NULL, NULL);

INSERT INTO vkc_season (Id, ShortName, Name_MultiLanguage, BeginDate, EndDate, Inactive) VALUES
  (1, 'Сочи-26/27', 'RUS=Сочи: лето 2026 и сезон 2026/2027|EN=Sochi: summer 2026 and season 2026/2027', 46174, 46660, 0),
  (2, 'Зима-2026', 'RUS=Зима 2026/2027|EN=Winter 2026/2027', 46357, 46477, 0),
  (3, 'Лето-2027', 'RUS=Лето 2027|EN=Summer 2027', 46539, 46660, 0),
  (4, 'Межсезон', 'RUS=Межсезонье|EN=Off season', NULL, NULL, 1);
-- «Сочи: море и горы» is sold in its season's periods: the summer of 2026, and again from the
-- winter's quotas (15 December 2026) to the tour's end; the autumn of 2026 is no season of it.
INSERT INTO vkc_seasonperiod (Id, SeasonId, BeginDate, EndDate) VALUES
  (1, 1, 46174, 46234), (2, 1, 46235, 46295), (3, 2, 46357, 46477), (4, 3, 46539, 46660), (5, 1, 46371, 46660);
INSERT INTO vkc_calendar (Id, ShortName, Name_MultiLanguage, WeekEnd) VALUES
  (1, 'РФ', 'RUS=Производственный календарь РФ|EN=Russian working calendar', 3),
  (2, 'Турция', 'RUS=Календарь Турции|EN=Turkish calendar', 1);
-- 4 November and New Year's Day are holidays; Saturday 27 December 2025 was worked.
INSERT INTO vkc_restday (Id, CalendarId, RestDate, IsWorkingDay) VALUES
  (1, 1, 46330, 0), (2, 1, 46388, 0), (3, 1, 46018, 1), (4, 2, 46388, 0);
INSERT INTO vkc_eventset (Id, ShortName, Name_MultiLanguage) VALUES
  (1, 'Праздники', 'RUS=Праздники и фестивали|EN=Holidays and festivals');
INSERT INTO vkc_event (Id, EventSetId, ShortName, Name_MultiLanguage, Description_multilanguage, BeginDate, EndDate) VALUES
  (1, 1, 'Нов.год', 'RUS=Новогодние каникулы|EN=New Year holidays', 'RUS=Повышенный спрос|EN=High demand', 46387, 46398),
  (2, 1, 'Кинотавр', 'RUS=Фестиваль «Кинотавр»|EN=Kinotavr festival', NULL, 46179, 46187),
  (3, 1, 'Майские', 'RUS=Майские праздники|EN=May holidays', NULL, 46508, 46518);
INSERT INTO vkc_touristtype (Id, ShortName, Name_MultiLanguage, AgeFrom, AgeTo, Inactive) VALUES
  (1, 'ADL', 'RUS=Взрослый|EN=Adult', 12, NULL, 0),
  (2, 'Без места', 'RUS=Турист без места|EN=Tourist without a place', NULL, NULL, 0),
  (3, 'INF', 'RUS=Младенец до 2 лет|EN=Infant under 2', 0, 2, 0),
  (4, 'SNR', 'RUS=Пенсионер|EN=Senior', 60, NULL, 1),
  (5, 'CHD', 'RUS=Ребёнок 2-12 лет|EN=Child 2-12', 2, 12, 0),
  (1001, 'Группа', 'RUS=Руководитель группы|EN=Group leader', 18, NULL, 0);
