INSERT INTO as_timezone (id, guid, name_multilanguage, utcoffset, hasdst) VALUES
  (1, '{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A01}', 'Калининград', 120, 0),
  (2, '{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A02}', 'Москва', 180, 0),
  (3, '{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A03}', 'Екатеринбург', 300, 0),
  (4, '{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A04}', 'Центральная Европа', 60, 1);
INSERT INTO as_schedjob (id, name, schedule, active) VALUES
  (1, 'Рассылка уведомлений', 'каждые 5 минут', 1),
  (2, 'Очистка кэша', 'ежедневно в 03:00', 1),
  (3, 'Выгрузка в бухгалтерию', 'по рабочим дням в 20:00', 0);
