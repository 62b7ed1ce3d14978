-- Hotels 1 to 3 are the tour domain's (and the demo order books'); they keep their names and
-- prices and take the tourism columns.
INSERT OR REPLACE INTO vkc_hotel (id, name, city, stars, price, ShortName, Name_multilanguage, TownId, TypeId,
  CategoryId, HotelStatusId, GroupId, SupplierId, OrgId, WebLink, CID, Inactive) VALUES
  (1, 'Морская звезда', 'Сочи', 4, 5400.0, 'Морск.звезда', 'RUS=Морская звезда|EN=Sea Star', 8, 1, 2, 1, 2, 40, 3,
   'https://seastar.example', 'H-0001', 0),
  (2, 'Горный воздух', 'Красная Поляна', 5, 9800.0, 'Горн.воздух', 'RUS=Горный воздух|EN=Mountain Air', 10, 1, 3, 1, 3,
   40, 3, ' www.mountainair.example ', 'H-0002', 0),
  (3, 'Old Town', 'Калининград', 3, 3100.0, 'Old Town', 'RUS=Старый город|EN=Old Town', 9, 1, 1, 1, NULL, 45, 5, NULL,
   'H-0003', 0);
INSERT INTO vkc_hoteljuridicalperson (Id, HotelId, JuridicalPersonId) VALUES (1, 1, 40), (2, 2, 40);
-- The hotels' groups: two of Sochi, one straight on the Black Sea coast, one in the mountains, one
-- in the internal group and one in the archive (no longer in use); Old Town is in none.
INSERT INTO vkc_hotelgroup (Id, HotelId, GroupId) VALUES
  (1, 1, 2), (2, 2, 3), (3, 203, 2), (4, 206, 1), (5, 209, 4), (6, 212, 5);

INSERT INTO vkc_grouphotel (Id, ParentId, ShortName, Name_MultiLanguage, Internal, Inactive) VALUES
  (1, NULL, 'Черноморье', 'RUS=Черноморское побережье|EN=Black Sea', 0, 0),
  (2, 1, 'Сочи', 'RUS=Отели Сочи|EN=Sochi hotels', 0, 0),
  (3, NULL, 'Горы', 'RUS=Горнолыжные отели|EN=Ski hotels', 0, 0),
  (4, NULL, 'Служебная', 'RUS=Служебная группа|EN=Internal group', 1, 0),
  (5, 1, 'Архив', 'RUS=Архив отелей|EN=Hotel archive', 0, 1);
INSERT INTO vkc_hotelcategory (Id, ShortName, Name_MultiLanguage) VALUES
  (1, '3*', 'RUS=Три звезды|EN=Three stars'),
  (2, '4*', 'RUS=Четыре звезды|EN=Four stars'),
  (3, '5*', 'RUS=Пять звёзд|EN=Five stars'),
  (4, 'Апарт.', 'RUS=Апартаменты|EN=Apartments');
INSERT INTO vkc_hoteltype (Id, ShortName, Name_MultiLanguage) VALUES
  (1, 'Отель', 'RUS=Гостиница|EN=Hotel'),
  (2, 'Санаторий', 'RUS=Санаторий|EN=Sanatorium'),
  (3, 'Апарт-отель', 'RUS=Апарт-отель|EN=Apart-hotel');
INSERT INTO vkc_hotelstatus (Id, ShortName, Name_MultiLanguage) VALUES
  (1, 'Работает', 'RUS=Принимает гостей|EN=Open'),
  (2, 'Ремонт', 'RUS=На реконструкции|EN=Under renovation');
INSERT INTO vkc_roomtype (Id, ShortName, Name_MultiLanguage) VALUES
  (1, 'STD', 'RUS=Стандарт|EN=Standard'),
  (2, 'SUP', 'RUS=Улучшенный|EN=Superior'),
  (3, 'SUITE', 'RUS=Люкс|EN=Suite'),
  (4, 'FAM', 'RUS=Семейный|EN=Family room');
INSERT INTO vkc_hotelroomcategory (Id, HotelId, RoomTypeId, ShortName, Name, Description, Inactive, BaseSeatQuantity,
  ExtSeatQuantity) VALUES
  (11, 1, 1, 'STD', 'Стандарт', 'Стандартный номер с видом на город', 0, 2, 0),
  (13, 1, 2, 'SUP SV', 'Улучшенный с видом на море', 'Улучшенный номер с балконом и видом на море', 0, 2, 1),
  (12, 2, 2, 'SUP', 'Улучшенный', 'Номер с видом на горы', 0, 2, 1),
  (14, 3, 1, 'STD', 'Стандарт', NULL, 0, 2, 0),
  (15, 3, 4, 'FAM', 'Семейный', 'Две комнаты, до четырёх гостей', 0, 4, 1),
  (16, 2, 1, 'STD', 'Стандарт (старый корпус)', NULL, 1, 2, 0);
INSERT INTO vkc_roomplacing (Id, ShortName, Name_MultiLanguage, BaseSeatQuantity, ExtSeatQuantity) VALUES
  (21, 'DBL', 'RUS=Двухместное размещение|EN=Double', 2, 0),
  (22, 'SGL', 'RUS=Одноместное размещение|EN=Single', 1, 0),
  (23, 'DBL+EXB', 'RUS=Двое взрослых и ребёнок на доп. месте|EN=Double with extra bed', 2, 1);
INSERT INTO vkc_roomtouristplacing (Id, RoomPlacingId, TouristTypeId, IsAdditional, Quantity) VALUES
  (1, 21, 1, 0, 2), (2, 22, 1, 0, 1), (3, 23, 1, 0, 2), (4, 23, 5, 1, 1);
INSERT INTO vkc_abodepacket (Id, HotelId, ShortName, Name, Name_MultiLanguage, Inactive) VALUES
  (31, 1, 'BB', 'Завтрак', 'RUS=Завтрак|EN=Bed and breakfast', 0),
  (32, 2, 'HB', 'Полупансион', 'RUS=Полупансион|EN=Half board', 0),
  (33, 3, 'FB', 'Полный пансион', 'RUS=Полный пансион|EN=Full board', 0),
  (34, NULL, 'RO', 'Без питания', 'RUS=Без питания|EN=Room only', 1);

-- The coast's groups under the sea icon, the mountains' under the mountain one.
UPDATE vkc_grouphotel SET IconId = 1 WHERE Id IN (1, 2);
UPDATE vkc_grouphotel SET IconId = 2 WHERE Id = 3;
