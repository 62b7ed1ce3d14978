-- Agencies 3 and 4 are the customers of the demo order books; 40 to 44 their suppliers and
-- carrier. Agency 3 owns a subagency network (subagencies 7 and 8); agency 5 works with the other
-- root organisation; agency 6 has only a draft contract; 9 and 10 are corporate clients. Agencies
-- 50 and 51 form the network «Приморье», which pays from one wallet (30) that both contracts name.
INSERT INTO vkc_grouppartner (Id, ParentId, ShortName, Name_MultiLanguage, Internal, Inactive) VALUES
  (1, NULL, 'Агентства', 'RUS=Турагентства|EN=Travel agencies', 0, 0),
  (2, 1, 'Агентства Юг', 'RUS=Агентства юга России|EN=Southern agencies', 0, 0),
  (3, NULL, 'Поставщики', 'RUS=Поставщики услуг|EN=Suppliers', 0, 0),
  (4, NULL, 'Служебная', 'RUS=Служебная группа|EN=Internal group', 1, 0),
  (5, 1, 'Архив', 'RUS=Архив агентств|EN=Agency archive', 0, 1),
  (6, 5, 'Архив-2019', 'RUS=Агентства 2019 года|EN=Agencies of 2019', 0, 0),
  (7, 3, 'Авиаперевозчики', 'RUS=Авиаперевозчики|EN=Airlines', 0, 0);
-- Type 1 is the operator itself: no partner is of it, and the type lists never offer it.
INSERT INTO vkc_partnertype (Id, ShortName, Name_multilanguage) VALUES
  (1, 'Опер.', 'RUS=Туроператор|EN=Tour operator'),
  (7, 'ТА', 'RUS=Турагентство|EN=Travel agency'),
  (2, 'Пост.', 'RUS=Поставщик|EN=Supplier'),
  (3, 'Корп.', 'RUS=Корпоративный клиент|EN=Corporate client'),
  (101, 'Перевоз.', 'RUS=Перевозчик|EN=Carrier');

INSERT INTO vkc_partner (Id, ShortName, Name, Name_MultiLanguage, TypeId, TownId, CID, Phone, EMail, WebSite,
  IsServiceProvider, IsServiceConsumer, Inactive) VALUES
  (3, 'Солн.берег', 'ООО «Солнечный берег»', 'RUS=ООО «Солнечный берег»|EN=Sunny Shore LLC', 7, 8, 'TA-0003', '+7 862 555-01-01', 'office@sunshore.example', 'sunshore.example', 0, 1, 0),
  (4, 'Сидоров', 'ИП Сидоров Иван Иванович', 'RUS=ИП Сидоров И. И.|EN=I. Sidorov, sole trader', 7, 15, 'TA-0004', '+7 861 555-01-02', 'sidorov@mail.example', NULL, 0, 1, 0),
  (5, 'Балтик-Тур', 'ООО «Балтик-Тур»', 'RUS=ООО «Балтик-Тур»|EN=Baltic Tour LLC', 7, 9, 'TA-0005', '+7 4012 555-01-05', 'info@baltictour.example', NULL, 0, 1, 0),
  (6, 'Нов.горизонт', 'ООО «Новый горизонт»', 'RUS=ООО «Новый горизонт»|EN=New Horizon LLC', 7, 11, 'TA-0006', NULL, NULL, NULL, 0, 1, 0),
  (7, 'Морозова', 'ИП Морозова Елена Павловна', 'RUS=ИП Морозова Е. П.|EN=E. Morozova, sole trader', 7, 7, 'SA-0007', '+7 862 555-01-07', NULL, NULL, 0, 1, 0),
  (8, 'Гранд', 'ООО «Гранд Тревел»', 'RUS=ООО «Гранд Тревел»|EN=Grand Travel LLC', 7, 8, 'SA-0008', NULL, NULL, NULL, 0, 1, 0),
  (9, 'Газ-Сервис', 'АО «Газ-Сервис»', 'RUS=АО «Газ-Сервис»|EN=Gaz-Service JSC', 3, 11, 'CC-0009', '+7 495 555-01-09', 'travel@gazservice.example', NULL, 0, 1, 0),
  (10, 'Кортеж', 'ООО «Кортеж»', 'RUS=ООО «Кортеж»|EN=Cortege LLC', 3, 11, 'CC-0010', NULL, NULL, NULL, 0, 1, 0),
  (11, 'Старт', 'ООО «Старт» (ликвидировано)', 'RUS=ООО «Старт»|EN=Start LLC', 7, 11, NULL, NULL, NULL, NULL, 0, 1, 1),
  (50, 'Прим.туры', 'ООО «Приморские туры»', 'RUS=ООО «Приморские туры»|EN=Primorye Tours LLC', 7, 8, 'TA-0050', '+7 862 555-01-50', NULL, NULL, 0, 1, 0),
  (51, 'Бухта', 'ООО «Бухта Тур»', 'RUS=ООО «Бухта Тур»|EN=Bay Tour LLC', 7, 8, 'TA-0051', '+7 862 555-01-51', NULL, NULL, 0, 1, 0),
  (40, 'Морск.звезда', 'ООО «Отель Морская звезда»', 'RUS=ООО «Отель Морская звезда»|EN=Sea Star Hotel LLC', 2, 8, 'SUP-040', '+7 862 555-04-00', 'booking@seastar.example', 'seastar.example', 1, 0, 0),
  (41, 'Экскурс', 'ООО «Экскурс»', 'RUS=ООО «Экскурс»|EN=Excursus LLC', 2, 8, 'SUP-041', NULL, NULL, NULL, 1, 0, 0),
  (42, 'Трансфер Юг', 'ООО «Трансфер Юг»', 'RUS=ООО «Трансфер Юг»|EN=Transfer South LLC', 2, 7, 'SUP-042', NULL, NULL, NULL, 1, 0, 0),
  (43, 'Авиацентр', 'ООО «Авиацентр»', 'RUS=ООО «Авиацентр»|EN=Aviacenter LLC', 2, 11, 'SUP-043', NULL, NULL, NULL, 1, 0, 0),
  (44, 'Аэрофлот', 'ПАО «Аэрофлот»', 'RUS=ПАО «Аэрофлот»|EN=Aeroflot PJSC', 101, 11, 'SU', NULL, NULL, 'aeroflot.example', 1, 0, 0),
  (45, 'Балт.отели', 'ООО «Балтийские отели»', 'RUS=ООО «Балтийские отели»|EN=Baltic Hotels LLC', 2, 9, 'SUP-045', NULL, NULL, NULL, 1, 0, 0);
INSERT INTO vkc_partnergroup (Id, PartnerId, GroupId) VALUES
  (1, 3, 2), (2, 3, 1), (3, 4, 2), (4, 5, 1), (5, 6, 5), (6, 7, 2), (7, 8, 2), (8, 40, 3), (9, 41, 3),
  (10, 42, 3), (11, 43, 3), (12, 44, 3), (13, 44, 4), (14, 45, 3), (16, 44, 7);

INSERT INTO vkc_legalform (Id, ShortName, Name_multilanguage) VALUES
  (1, 'ООО', 'RUS=Общество с ограниченной ответственностью|EN=Limited liability company'),
  (2, 'ИП', 'RUS=Индивидуальный предприниматель|EN=Sole trader'),
  (3, 'АО', 'RUS=Акционерное общество|EN=Joint-stock company'),
  (4, 'ПАО', 'RUS=Публичное акционерное общество|EN=Public joint-stock company');
INSERT INTO vkc_juridicalperson (Id, ShortName, Name, LegalFormId, TownId, TIN, KPP) VALUES
  (1, 'Вояж', 'ООО «Вояж»', 1, 11, '7701234567', '770101001'),
  (2, 'Вояж-Юг', 'ООО «Вояж-Юг»', 1, 8, '2320123456', '232001001'),
  (3, 'Балтика', 'ООО «Туроператор Балтика»', 1, 9, '3906123456', '390601001'),
  (10, 'Солн.берег', 'ООО «Солнечный берег»', 1, 8, '2320654321', '232001001'),
  (11, 'Сидоров', 'ИП Сидоров Иван Иванович', 2, 15, '231012345678', NULL),
  (12, 'Балтик-Тур', 'ООО «Балтик-Тур»', 1, 9, '3906654321', '390601001'),
  (13, 'Гранд', 'ООО «Гранд Тревел»', 1, 8, '2320111222', '232001001'),
  (14, 'Газ-Сервис', 'АО «Газ-Сервис»', 3, 11, '7709876543', '770901001'),
  (15, 'Морозова', 'ИП Морозова Елена Павловна', 2, 7, '231798765432', NULL),
  (40, 'Морск.звезда', 'ООО «Отель Морская звезда»', 1, 8, '2320999888', '232001001'),
  (44, 'Аэрофлот', 'ПАО «Аэрофлот»', 4, 11, '7712040126', '770201001');
INSERT INTO vkc_partnerjuridicalperson (Id, PartnerId, JuridicalPersonId) VALUES
  (1, 3, 10), (2, 4, 11), (3, 5, 12), (4, 7, 15), (5, 8, 13), (6, 9, 14), (7, 40, 40), (8, 44, 44);
INSERT INTO vkc_bank (Id, ShortName, Name, BIC, CorrAccount, TownId) VALUES
  (1, 'Северный', 'ПАО «Северный банк»', '044525999', '30101810400000000999', 11),
  (2, 'Южный', 'АО «Южный банк»', '046015999', '30101810500000000999', 15),
  (3, 'Янтарный', 'АО «Янтарный банк»', '042748999', '30101810100000000999', 9);
INSERT INTO vkc_bankaccount (Id, JuridicalPersonId, BankId, AccountNumber, CurrencyId) VALUES
  (1, 1, 1, '40702810900000001234', 1), (2, 1, 1, '40702978900000005678', 2), (3, 2, 2, '40702810100000000001', 1),
  (4, 3, 3, '40702810200000000002', 1), (5, 10, 2, '40702810300000000003', 1), (6, 11, 2, '40802810400000000004', 1),
  (7, 14, 1, '40702810500000000005', 1),
  -- The Sochi branch's own rouble account of «Вояж-Юг».
  (8, 2, 2, '40702810100000000008', 1);

INSERT INTO vko_touragencynetwork (Id, ShortName, Name_multilanguage, Inactive) VALUES
  (5, 'Солн.берег', 'RUS=Сеть «Солнечный берег»|EN=Sunny Shore network', 0),
  (6, 'Балтика', 'RUS=Сеть агентств Балтики|EN=Baltic agencies', 0),
  (7, 'Старт', 'RUS=Сеть «Старт» (распущена)|EN=Start network (dissolved)', 1);
INSERT INTO vko_touragencynetwork (Id, ShortName, Name_multilanguage, Inactive, UseNetworkWallet, WalletId) VALUES
  (8, 'Приморье', 'RUS=Сеть «Приморье»|EN=Primorye network', 0, 1, 30);
INSERT INTO vkc_wallet (Id, DocNumber, PartnerId, TownId, CurrencyId) VALUES
  (3, 'К-0003', 3, 8, 1), (4, 'К-0004', 4, 15, 1), (9, 'К-0009', 9, 11, 1), (30, 'С-2026/08', NULL, 8, 1);

INSERT INTO vko_touragencycontract (Id, TouragencyId, DocNumber, DocDate, BeginDate, EndDate, DocumentStatus, OrgId,
  TouragencyNetworkId, IsSubagencyNetworkOwner, Suspended, ResponsibleId, PriceListId, CommissionTariffId, CurrencyId,
  ExchangeRuleId, OrgJuridicalPersonId, JuridicalPersonId, BankAccountId, OrgBankAccountId, WalletId, WorkRuleId,
  CommissionFeeSchemeId, ReservationTimeout) VALUES
  (7, 3, 'ТА-2026/07', 46023, 46023, 46752, 2, 2, 5, 1, 0, 2, 1, 1, 1, 1, 1, 10, 5, 1, 3, 1, 1, 72),
  (8, 4, 'ТА-2026/08', 46030, 46030, 46387, 2, 3, 5, 0, 0, 2, 2, 3, 1, 2, 2, 11, 6, 3, 4, 1, NULL, 48),
  (9, 5, 'Б-2026/01', 46040, 46040, 46387, 2, 5, NULL, 0, 0, 5, 3, 1, 1, 1, 5, 12, NULL, 4, NULL, 2, NULL, 24),
  (10, 6, 'ТА-2026/10', 46100, 46100, 46387, 1, 2, NULL, 0, 0, 1, 1, 1, 1, 1, 1, NULL, NULL, NULL, NULL, 1, NULL, NULL),
  (11, 3, 'ТА-2025/03', 45658, 45658, 46022, 3, 2, 6, 0, 1, 2, 1, 4, 1, 1, 1, 10, 5, 1, 3, 1, NULL, 72),
  (12, 11, 'ТА-2024/12', 45616, 45616, 45657, 3, 2, 7, 0, 0, NULL, 1, 1, 1, 1, 1, NULL, NULL, NULL, NULL, 1, NULL, NULL),
  (20, 50, 'ТА-2026/20', 46023, 46023, 46752, 2, 2, 8, 1, 0, 2, 1, 1, 1, 1, 1, NULL, NULL, 1, 30, 1, NULL, 48),
  (21, 51, 'ТА-2026/21', 46030, 46030, 46752, 2, 2, 8, 0, 0, 2, 1, 1, 1, 1, 1, NULL, NULL, 1, 30, 1, NULL, 48);
INSERT INTO vko_subagencycard (Id, SubagencyId, TouragencyContractId, DocNumber, DocDate, DocumentStatus,
  AllowReserveInOwnerBlocks, Suspended, ResponsibleId, CommissionTariffId) VALUES
  (1, 7, 7, 'СА-07/1', 46050, 2, 1, 0, 2, 3),
  (2, 8, 7, 'СА-07/2', 46060, 2, 0, 0, 2, 3),
  (3, 8, 9, 'СА-Б/1', 46070, 1, 0, 0, 5, 3);
INSERT INTO vkc_corporativeclientcontract (Id, CorporativeClientId, DocNumber, DocDate, DocumentStatus, OrgId,
  Suspended, ResponsibleId, PriceListId, CommissionTariffId, CurrencyId, ExchangeRuleId, OrgJuridicalPersonId,
  JuridicalPersonId, WalletId, WorkRuleId) VALUES
  (1, 9, 'КК-2026/01', 46023, 2, 2, 0, 1, 1, NULL, 1, 1, 1, 14, 9, 1),
  (2, 10, 'КК-2025/04', 45731, 3, 3, 0, 2, 2, NULL, 1, 2, 2, NULL, NULL, 1);

-- The agency's manager, who writes its comments to the books.
INSERT INTO vkc_partnercontact (Id, PartnerId, Name_multilanguage, PositionId, Phone, EMail) VALUES
  (30, 3, 'RUS=Морозова Ирина', 2, '+7 862 555-01-30', 'manager@sunshore.example');

-- The agencies' groups under the sea icon, the suppliers' under the flag (the others the folder).
UPDATE vkc_grouppartner SET IconId = 1 WHERE Id IN (1, 2);
UPDATE vkc_grouppartner SET IconId = 3 WHERE Id = 3;
