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
