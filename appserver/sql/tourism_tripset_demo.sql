-- Trip sets as the tariff editor and the transport order dialogs ask about them. Kaliningrad - Moscow
-- flies with another carrier (ЮТэйр, partner 60), so a round trip to Kaliningrad is charged by two
-- carriers, while the Sochi round trip is one carrier's. Children (type 2) are listed with a class of
-- the Sochi set but never get one; service 74 is necessary for every tourist type of both sets.
INSERT INTO vkc_partner (Id, ShortName, Name, Name_MultiLanguage, TypeId, TownId, CID, Phone, EMail, WebSite,
  IsServiceProvider, IsServiceConsumer, Inactive) VALUES
  (60, 'ЮТэйр', 'ПАО «ЮТэйр»', 'RUS=ПАО «ЮТэйр»|EN=UTair PJSC', 101, 11, 'UT', NULL, NULL, NULL, 1, 0, 0);
INSERT INTO vkc_trip (Id, Number, ShortName, Name_MultiLanguage, CarrierId, TransportTypeId, TransportId,
  DeparturePortId, ArrivalPortId, DepartureTownId, ArrivalTownId, BackTripId, Inactive) VALUES
  (506, 'UT369', 'UT369', 'RUS=Калининград - Москва|EN=Kaliningrad - Moscow', 60, 1, 2, 2, 3, 9, 11, 503, 0);
INSERT INTO vkc_triptripset (Id, TripId, TripSetId) VALUES (101, 506, 2);
INSERT INTO vkc_trippath (Id, TripId, DepartureTownId, ArrivalTownId) VALUES (101, 506, 9, 11);
INSERT INTO vkc_tpsclasslist (Id, TripSetId, TransportClassId, TouristTypeId, IsNeedConfirm) VALUES
  (101, 1, 1, 5, 0), (102, 2, 2, 1, 1);
INSERT INTO vkc_tpsservicelist (Id, TripSetId, ServiceId, TransportClassId, TouristTypeId, IsNecessary, IsNeedConfirm,
  IncludeToVoucher, OnceForRoundTrip) VALUES
  (101, 1, 74, NULL, NULL, 1, 1, 0, 0),
  (102, 1, 70, 1, 1, 0, 0, 1, 0),
  (103, 2, 71, NULL, 1, 1, 0, 1, 1),
  (104, 2, 74, NULL, NULL, 1, 0, 0, 0);
