-- The demo's hotel orders carry what a booking writes on them: their rooms not annulled, the
-- quota's name and stop-sale rule and the number of the quota's contract.
UPDATE vko_abodeorder SET RoomCount = (SELECT COUNT(*) FROM vko_abodeorderroom r
                                       WHERE r.AbodeOrderId = vko_abodeorder.Id AND COALESCE(r.IsAvoided, 0) = 0)
  WHERE RoomCount IS NULL;
UPDATE vko_abodeorder SET HotelQuotaShortName = (SELECT q.ShortName FROM vkc_hotelquota q WHERE q.Id = vko_abodeorder.HotelQuotaId),
  DocNumber = (SELECT c.DocNumber FROM vkc_hotelquota q JOIN vkc_hotelcontract c ON c.Id = q.HotelContractId
               WHERE q.Id = vko_abodeorder.HotelQuotaId),
  StopSalePeriod = (SELECT q.StopSalePeriod FROM vkc_hotelquota q WHERE q.Id = vko_abodeorder.HotelQuotaId),
  ByRequestAfterStopSale = (SELECT q.ByRequestAfterStopSale FROM vkc_hotelquota q WHERE q.Id = vko_abodeorder.HotelQuotaId)
  WHERE HotelQuotaId IS NOT NULL AND HotelQuotaShortName IS NULL;
-- The hotel orders of books 1520 and 1521 were booked from their quota: one reservation row with the
-- rooms each holds, under the first visit timetable of the quota's contract.
INSERT INTO vko_abodeorderreservation (AbodeOrderId, RoomQuantity, RoomQuantityByRequest, HotelVisitTimetableId,
                                       HotelVisitTimetableShortName, BeginDate, EndDate)
  SELECT o.Id, o.RoomCount, 0, t.Id, t.ShortName, o.BeginDate, o.EndDate
  FROM vko_abodeorder o JOIN vkc_hotelquota q ON q.Id = o.HotelQuotaId
  LEFT JOIN vkc_hotelvisittimetable t ON t.Id = (SELECT MIN(v.Id) FROM vkc_hotelvisittimetable v
                                                  WHERE v.HotelContractId = q.HotelContractId)
  WHERE o.Id IN (1, 3) AND COALESCE(o.RoomCount, 0) > 0
    AND NOT EXISTS (SELECT 1 FROM vko_abodeorderreservation x WHERE x.AbodeOrderId = o.Id);
