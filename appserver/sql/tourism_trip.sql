-- The trip sets a trip belongs to, its path, and per trip set the transport classes and services
-- offered to each tourist type (what the trip set load box reads).
CREATE TABLE IF NOT EXISTS vkc_triptripset (
  Id INTEGER PRIMARY KEY, TripId INTEGER NOT NULL, TripSetId INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS vkc_trippath (
  Id INTEGER PRIMARY KEY, TripId INTEGER NOT NULL, DepartureTownId INTEGER, ArrivalTownId INTEGER);
CREATE TABLE IF NOT EXISTS vkc_tpsclasslist (
  Id INTEGER PRIMARY KEY, TripSetId INTEGER NOT NULL, TransportClassId INTEGER NOT NULL, TouristTypeId INTEGER NOT NULL,
  IsNeedConfirm BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_tpsservicelist (
  Id INTEGER PRIMARY KEY, TripSetId INTEGER NOT NULL, ServiceId INTEGER NOT NULL, TransportClassId INTEGER,
  TouristTypeId INTEGER, IsNecessary BOOLEAN NOT NULL DEFAULT 0, IsNeedConfirm BOOLEAN NOT NULL DEFAULT 0,
  IncludeToVoucher BOOLEAN NOT NULL DEFAULT 1, OnceForRoundTrip BOOLEAN NOT NULL DEFAULT 0);
