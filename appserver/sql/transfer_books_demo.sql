-- The transport orders of the demo books are flights.
UPDATE vko_transporder SET TransportTypeId = 1 WHERE TransportTypeId IS NULL;
-- The demo books' transfers of 601 meet their tourists at Adler airport and take them to the hotel
-- «Морская звезда» in Sochi (zones Адлер and Сочи-центр), with a contact for the driver, so that
-- a stored transfer opens with its route "Порт -> Отель" and saves again as it is.
UPDATE vko_transferorder SET DeparturePortId = 1, ArrivalHotelId = 1, DepartureTransferZoneId = 1,
  ArrivalTransferZoneId = 2, ForConnect = COALESCE(ForConnect, '+7 862 240-00-00')
WHERE TransferId = 601 AND DeparturePointId = 7 AND ArrivalPointId = 8 AND DeparturePortId IS NULL
  AND DepartureHotelId IS NULL AND ArrivalPortId IS NULL AND ArrivalHotelId IS NULL;
