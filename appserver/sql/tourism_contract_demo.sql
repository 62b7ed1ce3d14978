-- Hotels 1 and 2 are contracted and on sale; hotel 3 is contracted but not on sale. The Moscow - Sochi flight and the Adler transfer are both.
INSERT INTO vko_suppliercontract (Id, ContractType, SupplierId, DocNumber, DocDate, BeginDate, EndDate, DocumentStatus,
  OrgId, HotelId, TripId, DeparturePointId, ArrivalPointId, TransferId, ServiceId, ServiceSetId, OrderClsid) VALUES
  (1, 1, 40, 'ОР-2026/01', 46010, 46023, 46752, 2, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (2, 1, 40, 'ОР-2026/02', 46010, 46023, 46752, 2, 1, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 1, 45, 'ОР-2026/03', 46015, 46023, 46387, 2, 5, 3, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (4, 2, 43, 'П-2026/01', 46010, 46023, 46752, 2, 1, NULL, 501, 11, 7, NULL, NULL, NULL, NULL),
  (5, 3, 42, 'Т-2026/01', 46010, 46023, 46752, 2, 1, NULL, NULL, NULL, NULL, 601, NULL, NULL, NULL),
  (6, 100, 41, 'У-2026/01', 46010, 46023, 46752, 2, 1, NULL, NULL, NULL, NULL, NULL, 70, 5, NULL),
  (7, 100, 41, 'У-2026/02', 46010, 46023, 46752, 2, 1, NULL, NULL, NULL, NULL, NULL, 71, 6, NULL),
  (8, 104, 41, 'ПЗ-2026/01', 46010, 46023, 46752, 2, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   '{2B8D4F4A-6C3E-4B5A-9E1F-7A0C5D3B2E11}');
INSERT INTO vko_salepermission (Id, ContractType, OrgId, HotelId, TripId, DeparturePointId, ArrivalPointId, TransferId,
  ServiceId, ServiceSetId, SupplierId, OrderClsid, BeginDate, EndDate) VALUES
  (1, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 46023, 46752),
  (2, 1, 1, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 46023, 46752),
  (4, 2, 1, NULL, 501, 11, 7, NULL, NULL, NULL, NULL, NULL, 46023, 46752),
  (5, 3, 1, NULL, NULL, NULL, NULL, 601, NULL, NULL, NULL, NULL, 46023, 46752),
  (6, 100, 1, NULL, NULL, NULL, NULL, NULL, 70, 5, NULL, NULL, 46023, 46752);
