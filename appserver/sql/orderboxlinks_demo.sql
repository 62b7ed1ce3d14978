-- The event sets and working calendars the price calculation reads with a hotel, trip, transfer,
-- service set or one-off supplier: the holidays' event set for all, the Turkish calendar for the
-- places on the Turkish coast, the Russian one elsewhere. Promo actions give the agency's
-- commission of their own where they change it.
UPDATE vkc_hotel SET EventSetId = 1 WHERE EventSetId IS NULL;
-- Towns 12 Кемер and 13 Анталья are Turkish.
UPDATE vkc_hotel SET CalendarId = CASE WHEN TownId IN (12, 13) THEN 2 ELSE 1 END WHERE CalendarId IS NULL;
UPDATE vkc_trip SET EventSetId = 1, CalendarId = 1 WHERE EventSetId IS NULL AND CalendarId IS NULL;
UPDATE vkc_transfer SET EventSetId = 1, CalendarId = 1 WHERE EventSetId IS NULL AND CalendarId IS NULL;
UPDATE vkc_serviceset SET EventSetId = 1, CalendarId = 1 WHERE EventSetId IS NULL AND CalendarId IS NULL;
-- On the Sochi excursions' bus children from two to six ride on a grown-up's lap.
UPDATE vkc_serviceset SET InitialAge = 2, NoSeatAge = 6 WHERE Id = 5 AND NoSeatAge IS NULL;
UPDATE vkc_onceonlysuppliercard SET EventSetId = 1, CalendarId = 1 WHERE EventSetId IS NULL AND CalendarId IS NULL;
UPDATE vkc_promoaction SET CommissionTariffId = 1 WHERE Id = 6 AND CommissionTariffId IS NULL;
-- Book 2002's flight is with VIPService: its tourists need that supplier's tourist profile.
UPDATE vko_transporder SET TouristProfileClsid = '{4F025C77-87DB-450F-91CF-BE67CB015540}'
  WHERE Id = 30002 AND TouristProfileClsid IS NULL;
