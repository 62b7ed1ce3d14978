INSERT INTO as_timezone (id, guid, name_multilanguage, utcoffset, hasdst) VALUES
  (1, '{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A01}', 'Калининград', 120, 0),
  (2, '{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A02}', 'Москва', 180, 0),
  (3, '{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A03}', 'Екатеринбург', 300, 0),
  (4, '{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A04}', 'Центральная Европа', 60, 1);
-- Central Europe: summer time from the last Sunday of March, 02:00, to the last Sunday of October, 03:00.
INSERT INTO as_timezonedst (id, timezoneid, beginyear, standardmonth, standardweek, standardday, standardtime,
  standardbias, daylightmonth, daylightweek, daylightday, daylighttime, daylightbias) VALUES
  (1, 4, 1996, 10, 5, 1, 0.125, 0, 3, 5, 1, 0.0833333333333333, -60);
INSERT INTO as_schedjob (id, name, schedule, active) VALUES
  (1, 'Рассылка уведомлений', 'каждые 5 минут', 1),
  (2, 'Очистка кэша', 'ежедневно в 03:00', 1),
  (3, 'Выгрузка в бухгалтерию', 'по рабочим дням в 20:00', 0);
