-- Geography: countries (level 1), regions (2), areas (3) and towns (4) in one tree. Ids are
-- unique within a level; the tree key calcid is Id + level * 10^10, and calcparentid is the key of
-- the parent, which may lie more than one level up (a town directly under a region). Ports with
-- their terminals, transfer zones with their ports and hotels, directions.

CREATE TABLE IF NOT EXISTS vkc_geography (
  Id INTEGER NOT NULL, level INTEGER NOT NULL CHECK (level BETWEEN 1 AND 4), ParentId INTEGER,
  ParentLevel INTEGER, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT, ISOCode VARCHAR(3),
  TimeZone VARCHAR(38), Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0,
  calcid BIGINT GENERATED ALWAYS AS (Id + level * 10000000000) VIRTUAL,
  calcparentid BIGINT GENERATED ALWAYS AS (ParentId + ParentLevel * 10000000000) VIRTUAL,
  PRIMARY KEY (level, Id));

CREATE TABLE IF NOT EXISTS vkc_port (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(10) NOT NULL, Name_multilanguage MLTEXT, TransportTypeId INTEGER,
  TownId INTEGER, Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_terminal (
  Id INTEGER PRIMARY KEY, PortId INTEGER NOT NULL, ShortName VARCHAR(10) NOT NULL, Name_multilanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0);

CREATE TABLE IF NOT EXISTS vkc_transferzone (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT, TownId INTEGER,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_transferzoneport (
  Id INTEGER PRIMARY KEY, TransferZoneId INTEGER NOT NULL, PortId INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS vkc_transferzonehotel (
  Id INTEGER PRIMARY KEY, TransferZoneId INTEGER NOT NULL, HotelId INTEGER NOT NULL);

CREATE TABLE IF NOT EXISTS vkc_direction (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
