-- What a hotel service set allows for a stay: its age rules, the necessary flags and the order of
-- services of its options, the room placings, abode packets and services it sells, each available
-- by default or not, with dated exclusions (kind R placing, P packet, S service) and limits of
-- tourist types (T), room placings (R) and packets (A) on the rows (owner kind P, S) and on their
-- exclusions (owner kind PA, SA).

CREATE TABLE IF NOT EXISTS vkc_hotelsetrules (
  HotelSetId INTEGER PRIMARY KEY, NoSeatAge INTEGER, InitialAge INTEGER, TouristAgeMethod INTEGER,
  SpecConditions_multilanguage MLTEXT);
CREATE TABLE IF NOT EXISTS vkc_hotelsetoptionrules (
  HotelSetOptionId INTEGER PRIMARY KEY, Name VARCHAR(100), IsPacketNecessary BOOLEAN NOT NULL DEFAULT 0,
  IsFoodNecessary BOOLEAN NOT NULL DEFAULT 0, IsTreatmentNecessary BOOLEAN NOT NULL DEFAULT 0, EventId INTEGER,
  SeasonId INTEGER, Type INTEGER, Mask INTEGER);
CREATE TABLE IF NOT EXISTS vkc_hsservicesequence (
  Id INTEGER PRIMARY KEY, HotelSetOptionId INTEGER NOT NULL, NumberPosition INTEGER NOT NULL, ServiceId INTEGER NOT NULL,
  FirstLast INTEGER);
CREATE TABLE IF NOT EXISTS vkc_hsroomplacinglist (
  Id INTEGER PRIMARY KEY, HotelSetId INTEGER NOT NULL, DefaultAvailable BOOLEAN NOT NULL DEFAULT 1,
  IsNeedConfirm BOOLEAN NOT NULL DEFAULT 0, HotelRoomCategoryId INTEGER NOT NULL, RoomPlacingId INTEGER NOT NULL,
  PricePerRoom BOOLEAN NOT NULL DEFAULT 0, MaxNoSeatQuantity INTEGER);
CREATE TABLE IF NOT EXISTS vkc_hsabodepacketlist (
  Id INTEGER PRIMARY KEY, HotelSetId INTEGER NOT NULL, DefaultAvailable BOOLEAN NOT NULL DEFAULT 1,
  IsNeedConfirm BOOLEAN NOT NULL DEFAULT 0, IsNecessary BOOLEAN NOT NULL DEFAULT 0, OrderStep INTEGER,
  MinOrderPeriod INTEGER, MaxOrderPeriod INTEGER, AbodePacketId INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS vkc_hsabodepacketservicelist (
  Id INTEGER PRIMARY KEY, HSAbodePacketListId INTEGER NOT NULL, ServiceId INTEGER NOT NULL, OrderAmount INTEGER);
CREATE TABLE IF NOT EXISTS vkc_hsservicelist (
  Id INTEGER PRIMARY KEY, HotelSetId INTEGER NOT NULL, DefaultAvailable BOOLEAN NOT NULL DEFAULT 1,
  IsNeedConfirm BOOLEAN NOT NULL DEFAULT 0, IsNecessary BOOLEAN NOT NULL DEFAULT 0, OrderStep INTEGER,
  MinOrderPeriod INTEGER, MaxOrderPeriod INTEGER, MinOrderAmount INTEGER, OrderInterval INTEGER,
  ServiceId INTEGER NOT NULL, IsReserved BOOLEAN NOT NULL DEFAULT 0, IsPriorOrdered BOOLEAN NOT NULL DEFAULT 0,
  MaxGroup INTEGER, TaxSchemeId INTEGER, IncludeToVoucher BOOLEAN NOT NULL DEFAULT 1,
  -- the tourist data (a profile class) the service's supplier asks of every tourist it serves
  TouristProfileClsid VARCHAR(38));
CREATE TABLE IF NOT EXISTS vkc_hsavail (
  Id INTEGER PRIMARY KEY, Kind CHAR(1) NOT NULL, ListId INTEGER NOT NULL, Name VARCHAR(100),
  Voided BOOLEAN NOT NULL DEFAULT 0, OrderFixedDate BOOLEAN NOT NULL DEFAULT 0, IsNeedConfirm BOOLEAN NOT NULL DEFAULT 0,
  BeginDate DATETIME, EndDate DATETIME, EventId INTEGER, SeasonId INTEGER, Type INTEGER, Mask INTEGER,
  IsNecessary BOOLEAN NOT NULL DEFAULT 0, OrderStep INTEGER, MinOrderPeriod INTEGER, MaxOrderPeriod INTEGER,
  MinOrderAmount INTEGER, OrderInterval INTEGER, IsReserved BOOLEAN NOT NULL DEFAULT 0,
  IsPriorOrdered BOOLEAN NOT NULL DEFAULT 0, MaxGroup INTEGER);
CREATE TABLE IF NOT EXISTS vkc_hslimit (
  Id INTEGER PRIMARY KEY, OwnerKind VARCHAR(2) NOT NULL, OwnerId INTEGER NOT NULL, LimitKind CHAR(1) NOT NULL,
  TouristTypeId INTEGER, HotelRoomCategoryId INTEGER, RoomPlacingId INTEGER, AbodePacketId INTEGER);
-- What a set gives an offer is read by the set (and the room category), limits by their owner.
CREATE INDEX IF NOT EXISTS ix_vkc_hsroomplacinglist_set ON vkc_hsroomplacinglist (HotelSetId, HotelRoomCategoryId);
CREATE INDEX IF NOT EXISTS ix_vkc_hsabodepacketlist_set ON vkc_hsabodepacketlist (HotelSetId);
CREATE INDEX IF NOT EXISTS ix_vkc_hsabodepacketservicelist_packet ON vkc_hsabodepacketservicelist (HSAbodePacketListId);
CREATE INDEX IF NOT EXISTS ix_vkc_hsservicelist_set ON vkc_hsservicelist (HotelSetId);
CREATE INDEX IF NOT EXISTS ix_vkc_hslimit_owner ON vkc_hslimit (OwnerKind, OwnerId);
