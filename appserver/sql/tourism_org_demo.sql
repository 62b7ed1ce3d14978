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
  (6, 3, 3, 2, 301, 0),
  -- the reader sees the hotel contracts of every employee of the operator
  (7, 6, 1, NULL, 101, 0);

INSERT INTO vkc_accessrule (Id, ShortName, Name_MultiLanguage) VALUES
  (1, 'Полный', 'RUS=Полный доступ|EN=Full access'),
  (2, 'Чтение', 'RUS=Только просмотр|EN=Read only');
INSERT INTO vkc_saleschannel (Id, ShortName, Name_multilanguage) VALUES
  (1, 'Офис', 'RUS=Продажи в офисе|EN=Office sales'),
  (2, 'Интернет', 'RUS=Интернет-продажи|EN=Online sales'),
  (3, 'Агенты', 'RUS=Агентская сеть|EN=Agency network');

-- User icons (16x16 and 32x32 PNG, fuchsia for transparency): the groups of partners and hotels
-- show them in their trees.
INSERT INTO vkc_icon (Id, ShortName, SmallIcon, LargeIcon) VALUES
  (1, 'Море',
   X'89504E470D0A1A0A0000000D4948445200000010000000100802000000909168360000002F4944415478DA63F8CFF09F24C440A906B9BC4B6808A7064CA558B591AB01BF6A643D235903EDE3819CA441ABD40A0016AAB090266E9F1C0000000049454E44AE426082',
   X'89504E470D0A1A0A0000000D4948445200000020000000200802000000FC18EDA3000000634944415478DAEDD6B10D00200844D19BC4111DD685B0470D1AF00A25A1FEAF528040AE0EBE014A6D6A6280B17B2AC159370D38D32683A8FACAA0039EFAD4406C7D345E02A2EACA48E02B201FDA0E70FDB37B621F30562663E993CE16C6E195C72FA4030411B0DB0AF8926B0000000049454E44AE426082'),
  (2, 'Горы',
   X'89504E470D0A1A0A0000000D494844520000001000000010080200000090916836000000404944415478DA63F8CFF09F24C430543468F4D80011B11A20AA71E9A15803B26AAC7A28D380A91A530F0341D5687AC8D5805F35B21EB23410A31AAE87E4B4040072E5A1403AE661500000000049454E44AE426082',
   X'89504E470D0A1A0A0000000D4948445200000020000000200802000000FC18EDA3000000714944415478DAEDD6C10D80201044D129C7222CD19ED1C48B82C000CB2E269BCCF9BFEB20204C1D1C70E0BDEDD8AFFD16B8EBAD063AEA4DC61A405AE78D05805C9D343052670C5380A9570D3B80AF970D88D40B8605D057CF19EAC048FDD3806C3D351401A97A646801B2F5A7E1CFAEBA1351CD91C36A5132030000000049454E44AE426082'),
  (3, 'Флаг',
   X'89504E470D0A1A0A0000000D494844520000001000000010080200000090916836000000234944415478DA63F8CFF09F24C4405F0D27343470A1510D5835901CAC4355034D121F00CEE2BB948AB62FF40000000049454E44AE426082',
   X'89504E470D0A1A0A0000000D4948445200000020000000200802000000FC18EDA3000000374944415478DA63F8CFF09FA68861D482416AC1090D0DF2D0A805A3168C5A306A011D2CA07961376AC1A805A3160C250B465B76F4B40000BC90DC73B89841010000000049454E44AE426082');
