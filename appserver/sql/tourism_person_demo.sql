INSERT INTO vkc_physicalperson (Id, LastName, FirstName, MiddleName, LatinName, BirthDate, PassportNumber, Phone,
  EMail, CitizenshipId, TownId) VALUES
  (1, 'Иванов', 'Иван', 'Петрович', 'IVANOV IVAN', 29221, '4510 123456', '+7 916 555-10-01', 'ivanov@mail.example', 1, 11),
  (2, 'Иванова', 'Мария', 'Сергеевна', 'IVANOVA MARIIA', 30317, '4511 654321', '+7 916 555-10-02', NULL, 1, 11),
  (3, 'Петров', 'Олег', 'Игоревич', 'PETROV OLEG', 31000, '4012 777888', '+7 921 555-10-03', NULL, 1, 8),
  (4, 'Сидоров', 'Пётр', 'Ильич', 'SIDOROV PETR', 25000, '0304 112233', '+7 903 555-10-04', NULL, 1, 15),
  (5, 'Yilmaz', 'Mehmet', NULL, 'YILMAZ MEHMET', 32000, 'U12345678', '+90 532 555 10 05', NULL, 2, 13);
INSERT INTO vkc_personalcard (Id, PersonId, DocNumber, DocumentStatus, PersonWorkRuleId, PriceListId, BonusSchemeId, WalletId) VALUES
  (1, 1, 'ПК-000101', 2, 1, 1, 1, NULL),
  (2, 3, 'ПК-000102', 2, 2, 2, NULL, NULL),
  (3, 4, 'ПК-000103', 3, 1, 1, NULL, NULL);
-- Card ПК-000101 books for Иванов himself (the default customer) and his wife.
INSERT INTO vkc_personalcardcustomer (Id, PersonalCardId, PersonId, IsDefault, Registration_multilanguage) VALUES
  (1, 1, 1, 1, 'г. Москва, ул. Ленина, д. 1, кв. 5'),
  (2, 1, 2, 0, 'г. Москва, ул. Ленина, д. 1, кв. 5'),
  (3, 2, 3, 1, 'г. Санкт-Петербург, Невский пр., д. 20');
