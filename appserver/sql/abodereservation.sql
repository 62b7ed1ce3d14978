-- Hotel rooms held by bookings from contract quotas: a booking of a stay's rooms of one quota, room
-- category and visit timetable (the rooms from the quota and those by request), who booked it and
-- whether it was released. The rooms a quota has left are its rooms less the rooms placed on the
-- contract boards and the holds not released. A quota exchanged with the hotel's own system books
-- there too: the booking keeps its identifier in that system, its interaction and the hotel's number,
-- and whether the remote booking was cancelled.
CREATE TABLE IF NOT EXISTS vko_abodereservation (
  Id INTEGER PRIMARY KEY, HotelQuotaId INTEGER NOT NULL, RoomCategoryId INTEGER NOT NULL, HotelVisitTimetableId INTEGER,
  BeginDate INTEGER NOT NULL, EndDate INTEGER NOT NULL, RoomQuantity INTEGER NOT NULL,
  RoomQuantityByRequest INTEGER NOT NULL DEFAULT 0, UserName VARCHAR(60), CreationTime DATETIME,
  Released BOOLEAN NOT NULL DEFAULT 0, RemotingGuid VARCHAR(38), RemotingInteractId INTEGER,
  SupplierOrderNumber VARCHAR(40), RemoteCancelled BOOLEAN NOT NULL DEFAULT 0,
  -- The agency block the rooms are held in (a hold of a block's rooms counts against the block too).
  TouragencyAbodeBlockId INTEGER);
-- The rooms a quota has placed are read by the quota: its orders and holds.
CREATE INDEX IF NOT EXISTS ix_vko_abodeorder_quota ON vko_abodeorder (HotelQuotaId);
CREATE INDEX IF NOT EXISTS ix_vko_abodereservation_quota ON vko_abodereservation (HotelQuotaId);
