INSERT INTO as_language (id, guid, code, name_multilanguage, active) VALUES
  (1, '{5A0C7E31-2B4D-4C6E-8F10-3A2B1C0D9E01}', 'RUS', 'Русский', 1),
  (2, '{5A0C7E31-2B4D-4C6E-8F10-3A2B1C0D9E02}', 'ENU', 'English', 1);
INSERT INTO as_remoting (id, guid, shortname, name, active, allowincoming, allowoutgoing) VALUES
  (1, '{7B1D8F42-3C5E-4D7F-9021-4B3C2D1E0F01}', 'BUH', 'Бухгалтерия', 1, 0, 1),
  (2, '{7B1D8F42-3C5E-4D7F-9021-4B3C2D1E0F02}', 'SITE', 'Сайт агентства', 1, 1, 1),
  (3, '{7B1D8F42-3C5E-4D7F-9021-4B3C2D1E0F03}', 'GDS', 'Система бронирования авиабилетов', 0, 1, 0);
INSERT INTO as_resttarget (id, guid, name, url, active) VALUES
  (1, '{8C2E9053-4D6F-4E80-A132-5C4D3E2F1001}', 'Поиск туров', '/rest/tours', 1),
  (2, '{8C2E9053-4D6F-4E80-A132-5C4D3E2F1002}', 'Наличие мест в отелях', '/rest/hotels/availability', 1),
  (3, '{8C2E9053-4D6F-4E80-A132-5C4D3E2F1003}', 'Оплата заказов', '/rest/payments', 0);
-- Message macros of the notices sent about order books (the event: a book confirmed).
INSERT INTO as_noticemacro (id, guid, macroname_multilanguage, description_multilanguage, inactive) VALUES
  (1, '{9D3F0164-5E70-4F91-B243-6D5E4F3A2001}', 'ORDERBOOKNUMBER', 'Номер заявки', 0),
  (2, '{9D3F0164-5E70-4F91-B243-6D5E4F3A2002}', 'CUSTOMERNAME', 'Покупатель заявки', 0),
  (3, '{9D3F0164-5E70-4F91-B243-6D5E4F3A2003}', 'TOURNAME', 'Тур заявки (не используется)', 1);
INSERT INTO as_noticeeventmacro (macroid, noticeeventguid) VALUES
  (1, '{9D3F0164-5E70-4F91-B243-6D5E4F3A2E01}'), (2, '{9D3F0164-5E70-4F91-B243-6D5E4F3A2E01}');
