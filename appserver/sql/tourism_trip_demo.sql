INSERT INTO vkc_triptripset (Id, TripId, TripSetId) VALUES (1, 501, 1), (2, 502, 1), (3, 503, 2);
INSERT INTO vkc_trippath (Id, TripId, DepartureTownId, ArrivalTownId) VALUES
  (1, 501, 11, 7), (2, 502, 7, 11), (3, 503, 11, 9), (4, 504, 11, 13), (5, 505, 11, 7);
-- Infants (type 3) fly without a seat of their own; insurance is needed once per round trip.
INSERT INTO vkc_tpsclasslist (Id, TripSetId, TransportClassId, TouristTypeId, IsNeedConfirm) VALUES
  (1, 1, 1, 1, 0), (2, 1, 2, 1, 1), (3, 1, 1, 3, 0), (4, 2, 1, 1, 0);
INSERT INTO vkc_tpsservicelist (Id, TripSetId, ServiceId, TransportClassId, TouristTypeId, IsNecessary, IsNeedConfirm,
  IncludeToVoucher, OnceForRoundTrip) VALUES
  (1, 1, 71, NULL, 1, 1, 0, 1, 1),
-- Business class to Sochi also requires them of its seats: the insurance (once per round trip) and
-- the transfer to the aircraft, which the carrier confirms.
  (2, 1, 71, 2, 1, 1, 0, 1, 1),
  (3, 1, 74, 2, NULL, 1, 1, 0, 0);
