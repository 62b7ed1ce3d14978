-- The season 01.11.2026 (46327) to 31.10.2027 (46691) for the three demo hotels; quotas 7 and 8 are
-- those the demo order books' hotel orders draw on.
-- Each hotel's set is its default one (the hours a transfer to or from the hotel starts with).
INSERT OR IGNORE INTO vkc_hotelset (Id, HotelId, ShortName, Name_multilanguage, CalendarId, IsDefault) VALUES
  (1, 1, 'Морская звезда 2027', 'RUS=Морская звезда, сезон 2027|EN=Sea Star, season 2027', 1, 1),
  (2, 2, 'Горный воздух 2027', 'RUS=Горный воздух, сезон 2027|EN=Mountain Air, season 2027', 1, 1),
  (3, 3, 'Old Town 2027', 'RUS=Old Town, сезон 2027|EN=Old Town, season 2027', 1, 1);
-- Check-in 14:00 and check-out 12:00 by default; in the summer of Морская звезда 15:00 and 11:00.
INSERT OR IGNORE INTO vkc_hotelsetoption (Id, HotelSetId, DateGridId, BeginDate, EndDate, CalendarId, CheckInTime, CheckOutTime) VALUES
  (1, 1, NULL, NULL, NULL, 1, 0.5833333333333334, 0.5),
  (2, 1, 1, 46539, 46630, 1, 0.625, 0.4583333333333333),
  (3, 2, NULL, NULL, NULL, 1, 0.5833333333333334, 0.5),
  (4, 3, NULL, NULL, NULL, 1, 0.5, 0.5);
INSERT OR IGNORE INTO vkc_hotelcontract (Id, HotelId, DocNumber, DocDate, BeginDate, EndDate, HotelSetId, SupplierId, Name) VALUES
  (1, 1, 'ДГ-2027/01', 46300, 46327, 46691, 1, 40, 'Морская звезда: сезон 2026/2027'),
  (2, 2, 'ДГ-2027/02', 46305, 46327, 46691, 2, 40, 'Горный воздух: сезон 2026/2027'),
  (3, 3, 'ДГ-2027/03', 46310, 46327, 46691, 3, 41, 'Old Town: сезон 2026/2027');
-- Old Town's supplier books its guests with their passport and contact data.
UPDATE vkc_hotelcontract SET TouristProfileClsId = '{4F025C77-87DB-450F-91CF-BE67CB015540}' WHERE Id = 3;
-- The head office contracts with the hotels' company; Old Town's supplier is paid on commission.
UPDATE vkc_hotelcontract SET OrgJuridicalPersonId = 1, JuridicalPersonId = 40 WHERE Id IN (1, 2);
UPDATE vkc_hotelcontract SET OrgJuridicalPersonId = 1, CommissionContract = 1 WHERE Id = 3;
-- Смирнова О. is responsible for the season contracts, Кузнецов П. (her colleague in Sochi) for
-- Горный воздух's: her access rules let her see his contracts, not change them.
UPDATE vkc_hotelcontract SET ResponsibleId = CASE Id WHEN 2 THEN 4 ELSE 2 END WHERE ResponsibleId IS NULL;
INSERT OR IGNORE INTO vkc_hotelvisittimetable (Id, HotelContractId, ShortName, Name_multilanguage, Description_multilanguage,
  FixedDuration, CleanupDay, SupplierRecallPeriod, StopSale, ByRequestAfterStopSale) VALUES
  (1, 1, 'Свободный', 'RUS=Свободный заезд|EN=Free arrival', 'RUS=Заезд в любой день', NULL, 0, 72, 48, 0),
  (2, 1, 'Неделя', 'RUS=Заезды по 7 ночей|EN=Seven nights', 'RUS=Заезд на 7 ночей, затем санитарный день', 7, 1, 72, 24, 1),
  (3, 2, 'Свободный', 'RUS=Свободный заезд|EN=Free arrival', NULL, NULL, 0, 0, 72, 0),
  (4, 3, 'Свободный', 'RUS=Свободный заезд|EN=Free arrival', NULL, NULL, 0, 0, 24, 0);
INSERT OR IGNORE INTO vkc_hotelvisitduration (Id, HotelVisitTimetableId, BeginDate, EndDate, MaxDuration, ExtDuration,
  VisitDurations, CreationTime) VALUES
  (1, 2, 46327, 46691, NULL, 0, X'07000000', 46300),
  (2, 1, 46327, 46691, NULL, 1, X'0300000007000000', 46300),
  (3, 2, 46327, 46691, 21, NULL, NULL, NULL),
  (4, 1, 46327, 46691, 28, NULL, NULL, NULL);
INSERT OR IGNORE INTO vkc_hotelquota (Id, HotelContractId, ShortName, BeginDate, EndDate, StopSalePeriod,
  ByRequestAfterStopSale, ActiveRemoting) VALUES
  (7, 1, 'Квота сезона', 46327, 46691, 48, 0, 0),
  (8, 2, 'Квота сезона', 46327, 46691, 72, 0, 0),
  (9, 3, 'Квота сезона', 46327, 46691, 24, 0, 0),
  (10, 1, 'Летний блок', 46539, 46630, 24, 1, 0);
UPDATE vkc_hotelquota SET Name_multilanguage = 'RUS=Квота сезона 2026/2027|EN=Season quota 2026/2027',
  Description_multilanguage = 'RUS=Номера отеля на весь сезон, заезд в любой день или по неделям' WHERE Id = 7;
UPDATE vkc_hotelquota SET Name_multilanguage = 'RUS=Летний блок|EN=Summer block',
  Description_multilanguage = 'RUS=Номера с видом на море на лето 2027' WHERE Id = 10;
INSERT OR IGNORE INTO vkc_hotelquotaroom (Id, HotelQuotaId, RoomCategoryId, HotelVisitTimetableId, RoomQuantity) VALUES
  (1, 7, 11, 1, 5), (2, 7, 13, 1, 3), (3, 7, 11, 2, 2), (4, 8, 12, 3, 4), (5, 9, 14, 4, 6), (6, 9, 15, 4, 2),
  (7, 10, 13, 1, 2);
-- The agency network's contract of each hotel: its quota's rooms were all sold through the network
-- before the season opened (the order books of the list hold them), so no board offers it any
-- more; it has no rooms left to sell.
INSERT OR IGNORE INTO vkc_hotelcontract (Id, HotelId, DocNumber, DocDate, BeginDate, EndDate, HotelSetId, SupplierId, Name,
  OrgJuridicalPersonId, JuridicalPersonId) VALUES
  (31, 1, 'ДГ-2027/С1', 46280, 46290, 46760, 1, 40, 'Морская звезда: агентская сеть', 1, 40),
  (32, 2, 'ДГ-2027/С2', 46280, 46290, 46760, 2, 40, 'Горный воздух: агентская сеть', 1, 40),
  (33, 3, 'ДГ-2027/С3', 46280, 46290, 46760, 3, 40, 'Old Town: агентская сеть', 1, 40);
INSERT OR IGNORE INTO vkc_hotelquota (Id, HotelContractId, ShortName, BeginDate, EndDate, StopSalePeriod,
  ByRequestAfterStopSale, ActiveRemoting) VALUES
  (31, 31, 'Квота сети', 46290, 46760, 0, 0, 0),
  (32, 32, 'Квота сети', 46290, 46760, 0, 0, 0),
  (33, 33, 'Квота сети', 46290, 46760, 0, 0, 0);
-- The next season of Морская звезда (01.11.2027 to 31.10.2028): its quota holds two standard rooms,
-- one of which books 1534 and 1535 take in turn (their weeks of February and March 2028).
INSERT OR IGNORE INTO vkc_hotelcontract (Id, HotelId, DocNumber, DocDate, BeginDate, EndDate, HotelSetId, SupplierId, Name,
  OrgJuridicalPersonId, JuridicalPersonId) VALUES
  (34, 1, 'ДГ-2028/01', 46650, 46692, 47057, 1, 40, 'Морская звезда: сезон 2027/2028', 1, 40);
UPDATE vkc_hotelcontract SET ResponsibleId = 2 WHERE ResponsibleId IS NULL;
INSERT OR IGNORE INTO vkc_hotelvisittimetable (Id, HotelContractId, ShortName, Name_multilanguage, Description_multilanguage,
  FixedDuration, CleanupDay, SupplierRecallPeriod, StopSale, ByRequestAfterStopSale) VALUES
  (34, 34, 'Свободный', 'RUS=Свободный заезд|EN=Free arrival', 'RUS=Заезд в любой день', NULL, 0, 72, 48, 0);
INSERT OR IGNORE INTO vkc_hotelquota (Id, HotelContractId, ShortName, BeginDate, EndDate, StopSalePeriod,
  ByRequestAfterStopSale, ActiveRemoting) VALUES
  (34, 34, 'Квота сезона 2028', 46692, 47057, 48, 0, 0);
UPDATE vkc_hotelquota SET Name_multilanguage = 'RUS=Квота сезона 2027/2028|EN=Season quota 2027/2028' WHERE Id = 34;
INSERT OR IGNORE INTO vkc_hotelquotaroom (Id, HotelQuotaId, RoomCategoryId, HotelVisitTimetableId, RoomQuantity) VALUES
  (34, 34, 11, 34, 2);
-- New Year holidays on request in Горный воздух; closed days in Морская звезда and Old Town.
INSERT OR IGNORE INTO vkc_hotelquotastopsale (Id, HotelQuotaId, RoomCategoryId, BeginDate, EndDate, ByRequest) VALUES
  (1, 7, 11, 46397, 46401, 1),
  (2, 7, 13, 46438, 46443, 0),
  (3, 8, NULL, 46384, 46390, 1),
  (4, 9, 15, 46400, 46405, 0);
-- Rooms placed outside the demo order books: Морская звезда's sea-view rooms are sold out over the
-- holidays of late December.
INSERT OR IGNORE INTO vkc_hotelquotabooking (Id, HotelQuotaId, RoomCategoryId, BeginDate, EndDate, OrderAmount) VALUES
  (1, 7, 13, 46376, 46383, 3),
  (2, 7, 11, 46376, 46383, 2),
  (3, 9, 14, 46420, 46427, 4);

-- The staff of «Морская звезда» (its night desk's account closed) and of its company, the supplier
-- of contracts 1 and 2; two of them work with contract 1: the manager with every right, the
-- company's clerk without the notice and user settings.
INSERT OR IGNORE INTO as_user (id, guid, alias, name, active, partnerid) VALUES
  (60, '{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E460}', 'seastar', 'Орлова Марина', 1, NULL),
  (61, '{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E461}', 'seastarnight', 'Ночной администратор', 0, NULL),
  (62, '{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E462}', 'seastarco', 'Лебедев Игорь', 1, 40);
INSERT OR IGNORE INTO vkc_hoteluser (HotelId, UserGuid) VALUES
  (1, '{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E460}'),
  (1, '{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E461}');
INSERT OR IGNORE INTO vkc_hotelcontractuser (HotelContractId, UserGuid, CanModifyContract, CanTuneNotice, CanTuneUser) VALUES
  (1, '{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E460}', 1, 1, 1),
  (1, '{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E462}', 1, 0, 0);

-- The contact persons of «Морская звезда» and of its company; the manager's and the clerk's accounts
-- stand for theirs (the night desk's for nobody). The manager's row of contract 1 names her contact.
INSERT OR IGNORE INTO vkc_hotelcontact (Id, HotelId, Name_multilanguage, PositionId) VALUES
  (6001, 1, 'RUS=Орлова Марина', 2),
  (6002, 1, 'RUS=Соколов Павел', NULL);
INSERT OR IGNORE INTO vkc_partnercontact (Id, PartnerId, Name_multilanguage, PositionId, Phone) VALUES
  (6011, 40, 'RUS=Лебедев Игорь', 3, '+7 862 555-40-11');
INSERT OR IGNORE INTO vkc_usercontact (UserGuid, ContactId) VALUES
  ('{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E460}', 6001),
  ('{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E462}', 6011);
UPDATE vkc_hotelcontractuser SET ContactId = 6001
  WHERE HotelContractId = 1 AND UserGuid = '{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E460}' AND ContactId IS NULL;
-- The season quota of «Морская звезда» (quota 7) was changed four times: two sea-view rooms added
-- to the free arrivals for July by request, one standard room removed in August (annulled the
-- next day), rooms moved from the free arrivals to the seven-night schedule, and a tariff
-- synchronisation, all made in the last days of June 2027 (UTC).
INSERT OR IGNORE INTO vkc_hotelcontractchange (Id, HotelContractId, HotelQuotaId, ChangeKind, CreationTime, CreatorGuid,
  Comment_multilanguage, AvoidanceDateTime, AvoiderGuid, SourceVisitTimetableId, DestVisitTimetableId, BeginDate, EndDate,
  RoomQuantity, ByRequest, RoomCategoryId) VALUES
  (1, 1, 7, 1, 46560.4375, '{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E460}', 'RUS=Доп. номера на июль', NULL, NULL, 1, NULL,
   46569, 46599, 2, 1, 13),
  (2, 1, 7, 2, 46561.5, '{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E460}', NULL, 46562.375, '{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E460}', 1,
   NULL, 46600, 46630, 1, 0, 11),
  (3, 1, 7, 3, 46563.625, '{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E462}', 'RUS=По просьбе отеля', NULL, NULL, 1, 2, 46600, 46630, 3, 0,
   11),
  (4, 1, 7, 7, 46564.25, '{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E460}', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL);
