-- Two root organisations. The administrator works in the head office; the demo users show the
-- start-up cases: "manager" a complete employee of the Sochi branch, "antalya" an employee whose
-- office has a currency but no exchange rule, "noemployee" a user who is no employee, "fired" a
-- user whose employee has left.
INSERT INTO vkc_org (Id, ParentId, RootOrgId, ShortName, Name_MultiLanguage, OrgType, TownId, ExchangeRuleId,
  DefaultCurrencyId, DefaultPricelistId, SalesChannelId, ReportDeliveryURL, AllowSupplierContract,
  AllowCustomerContract, AllowService, Inactive) VALUES
  (1, NULL, 1, 'Вояж', 'RUS=Туроператор «Вояж»|EN=Voyage tour operator', 1, 11, 1, 1, 1, 1,
   'https://reports.voyage.example/', 1, 1, 1, 0),
  (2, 1, 1, 'Вояж-ГО', 'RUS=Головной офис|EN=Head office', 2, 11, 1, 1, 1, 1, NULL, 1, 1, 1, 0),
  (3, 1, 1, 'Вояж-Сочи', 'RUS=Филиал в Сочи|EN=Sochi branch', 2, 8, 2, 1, 2, 1,
   'https://reports.voyage.example/sochi/', 1, 1, 0, 0),
  (4, 1, 1, 'Вояж-Анталья', 'RUS=Представительство в Анталье|EN=Antalya office', 2, 13, NULL, 2, NULL, 3, NULL, 0, 1, 0, 0),
  (5, NULL, 5, 'Балтика', 'RUS=Туроператор «Балтика»|EN=Baltika tour operator', 1, 9, 1, 1, 3, 2, NULL, 1, 1, 1, 0),
  (6, 3, 1, 'Сочи-ОП', 'RUS=Отдел продаж в Адлере (закрыт)|EN=Adler sales desk (closed)', 3, 7, 2, 1, 2, 1, NULL, 0, 1, 0, 1),
  (7, 6, 1, 'Сочи-ОП-2', 'RUS=Стойка в аэропорту|EN=Airport desk', 3, 7, 2, 1, 2, 1, NULL, 0, 1, 0, 0);
INSERT INTO vkc_orgjuridicalperson (Id, OrgId, JuridicalPersonId, IsDefault) VALUES
  (1, 1, 1, 1), (2, 2, 1, 1), (3, 3, 2, 1), (4, 3, 1, 0), (5, 5, 3, 1);

INSERT INTO vkc_position (Id, ShortName, Name_MultiLanguage) VALUES
  (1, 'Директор', 'RUS=Директор|EN=Director'),
  (2, 'Менеджер', 'RUS=Менеджер по туризму|EN=Travel manager'),
  (3, 'Бухгалтер', 'RUS=Бухгалтер|EN=Accountant');

INSERT OR IGNORE INTO as_user (id, guid, alias, name) VALUES
  (2, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B6}', 'manager', 'Смирнова Ольга Викторовна'),
  (3, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B7}', 'antalya', 'Демир Айше'),
  (4, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B8}', 'noemployee', 'Гость без должности'),
  (5, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B9}', 'fired', 'Кузнецов Павел');
INSERT INTO vkc_employee (Id, ShortName, Name_multilanguage, OrgId, PositionId, UserGUID, Phone, EMail, Fired) VALUES
  (1, 'Админ', 'RUS=Администратор|EN=Administrator', 2, 1, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B5}', '+7 495 555-00-01', 'admin@voyage.example', 0),
  (2, 'Смирнова О.', 'RUS=Смирнова Ольга Викторовна|EN=Olga Smirnova', 3, 2, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B6}', '+7 862 555-00-02', 'smirnova@voyage.example', 0),
  (3, 'Демир А.', 'RUS=Демир Айше|EN=Ayse Demir', 4, 2, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B7}', '+90 242 555-00-03', 'demir@voyage.example', 0),
  (4, 'Кузнецов П.', 'RUS=Кузнецов Павел|EN=Pavel Kuznetsov', 3, 2, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B9}', NULL, NULL, 1),
  (5, 'Волкова А.', 'RUS=Волкова Анна Сергеевна|EN=Anna Volkova', 5, 2, NULL, '+7 4012 555-00-05', 'volkova@baltika.example', 0),
  (6, 'Орлов И.', 'RUS=Орлов Игорь|EN=Igor Orlov', 7, 3, NULL, NULL, NULL, 0);

-- A rule without an organisation opens every employee's documents; one for a single employee names
-- the employee's organisation as well.
INSERT INTO vkc_employeeaccessrule (Id, GranteeId, OrgId, EmployeeId, DocumentType, AllowModify) VALUES
  (1, 1, NULL, NULL, NULL, 1),
  (2, 2, 3, NULL, NULL, 0),
  (3, 2, 5, 5, 101, 1),
  (4, 2, 5, 5, NULL, 0),
  (5, 2, 3, NULL, 301, 1),
  (6, 3, 3, 2, 301, 0);

INSERT INTO vkc_accessrule (Id, ShortName, Name_MultiLanguage) VALUES
  (1, 'Полный', 'RUS=Полный доступ|EN=Full access'),
  (2, 'Чтение', 'RUS=Только просмотр|EN=Read only');
INSERT INTO vkc_saleschannel (Id, ShortName, Name_multilanguage) VALUES
  (1, 'Офис', 'RUS=Продажи в офисе|EN=Office sales'),
  (2, 'Интернет', 'RUS=Интернет-продажи|EN=Online sales'),
  (3, 'Агенты', 'RUS=Агентская сеть|EN=Agency network');
