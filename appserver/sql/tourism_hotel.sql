-- Hotels (the tour domain's vkc_hotel, which this layer widens) with their groups, categories,
-- types and statuses, room types and the hotels' room categories, room placings (how many tourists
-- of which type a room takes) and accommodation packets (board).

CREATE TABLE IF NOT EXISTS vkc_hotel (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL, city TEXT NOT NULL, stars INTEGER NOT NULL DEFAULT 3,
  price REAL NOT NULL DEFAULT 0, ShortName VARCHAR(20), Name_multilanguage MLTEXT, TownId INTEGER, TypeId INTEGER,
  CategoryId INTEGER, HotelStatusId INTEGER, GroupId INTEGER, SupplierId INTEGER, OrgId INTEGER, WebLink VARCHAR(150),
  CID VARCHAR(20), Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_hoteljuridicalperson (
  Id INTEGER PRIMARY KEY, HotelId INTEGER NOT NULL, JuridicalPersonId INTEGER NOT NULL);
-- The groups a hotel is in (besides its main group, GroupId), as the hotel lookup lists them.
CREATE TABLE IF NOT EXISTS vkc_hotelgroup (
  Id INTEGER PRIMARY KEY, HotelId INTEGER NOT NULL, GroupId INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS vkc_grouphotel (
  Id INTEGER PRIMARY KEY, ParentId INTEGER, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT,
  IconId INTEGER, Internal BOOLEAN NOT NULL DEFAULT 0, Inactive BOOLEAN NOT NULL DEFAULT 0,
  ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_hotelcategory (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_hoteltype (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_hotelstatus (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_roomtype (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_hotelroomcategory (
  Id INTEGER PRIMARY KEY, HotelId INTEGER NOT NULL, RoomTypeId INTEGER, ShortName VARCHAR(20) NOT NULL,
  Name VARCHAR(100), Description VARCHAR(255), Inactive BOOLEAN NOT NULL DEFAULT 0,
  ExternalOwned BOOLEAN NOT NULL DEFAULT 0, BaseSeatQuantity INTEGER, ExtSeatQuantity INTEGER);
CREATE TABLE IF NOT EXISTS vkc_roomplacing (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT,
  BaseSeatQuantity INTEGER NOT NULL, ExtSeatQuantity INTEGER NOT NULL DEFAULT 0,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_roomtouristplacing (
  Id INTEGER PRIMARY KEY, RoomPlacingId INTEGER NOT NULL, TouristTypeId INTEGER NOT NULL,
  IsAdditional BOOLEAN NOT NULL DEFAULT 0, Quantity INTEGER NOT NULL DEFAULT 1);
CREATE TABLE IF NOT EXISTS vkc_abodepacket (
  Id INTEGER PRIMARY KEY, HotelId INTEGER, ShortName VARCHAR(20) NOT NULL, Name VARCHAR(100), Name_MultiLanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
-- A placing's places and a hotel's room categories, read by the offer search for every line.
CREATE INDEX IF NOT EXISTS ix_vkc_roomtouristplacing_placing ON vkc_roomtouristplacing (RoomPlacingId);
CREATE INDEX IF NOT EXISTS ix_vkc_hotelroomcategory_hotel ON vkc_hotelroomcategory (HotelId, Id);
