-- Transfer 601 (group, Adler airport - hotels of Sochi and Krasnaya Polyana) is bought from the
-- supplier «Трансфер Юг» (sale stops 48 hours before the start, by request after it) and from the
-- organisation 3 (24 hours, no sale after it): its stop-sale period is 24 hours. Transfer 602 is
-- individual (at most 3 seats, two cars to wish), 603 the Antalya group transfer.
INSERT OR IGNORE INTO vkc_transferzonelist (Id, TransferId, TransferZoneId) VALUES (4, 602, 1);
-- Orders to or from the Kemer zone (3) of the Antalya transfer are confirmed by its supplier.
UPDATE vkc_transferzonelist SET IsNeedConfirm = 1 WHERE TransferId = 603 AND TransferZoneId = 3;
INSERT OR IGNORE INTO vkc_transport (Id, TransportTypeId, ShortName, Name_multilanguage) VALUES
  (21, 3, 'E-класс', 'RUS=Mercedes-Benz E-класс|EN=Mercedes-Benz E-Class'),
  (22, 3, 'Vito', 'RUS=Mercedes-Benz Vito|EN=Mercedes-Benz Vito');
INSERT OR IGNORE INTO vko_transfercontract (Id, TransferId, SupplierId, OrgId, SaleTariffId, NominalTariffId, InitialTariffId,
  DocNumber, DocDate, BeginDate, EndDate, StopSalePeriod, ByRequestAfterStopSale) VALUES
  (6011, 601, 42, NULL, NULL, NULL, NULL, 'ТР-601', 46023, 46023, 47118, 48, 1),
  (6012, 601, NULL, 3, NULL, NULL, NULL, 'ТР-601/О', 46023, 46023, 47118, 24, 0),
  (6021, 602, 42, NULL, NULL, NULL, NULL, 'ТР-602', 46023, 46023, 47118, 0, 0),
  (6031, 603, 42, NULL, NULL, NULL, NULL, 'ТР-603', 46023, 46023, 47118, 0, 0);
INSERT OR IGNORE INTO vko_transferinfo (TransferId, MaxSeatQuantity, AbodeTranspNecessary, TaxSchemeId,
  MeetingConditions_multilanguage, TouristAgeMethod, InitialAge, NoSeatAge) VALUES
  (601, 40, 0, 1, 'RUS=Встреча в зале прилёта у стойки «Трансфер Юг»|EN=Meeting at the «Transfer South» desk', 0, 0, 2),
  (602, 3, 0, 1, 'RUS=Водитель встречает с табличкой «%NAMEBOARD%»|EN=The driver holds a board «%NAMEBOARD%»', 0, 0, 2),
  (603, 40, 0, 2, 'RUS=Встреча у выхода B|EN=Meeting at exit B', 0, 0, 2);
INSERT OR IGNORE INTO vko_transfertransport (Id, TransferId, TransportId, IsNeedConfirm, MaxSeatQuantity) VALUES
  (1, 602, 21, 0, 3),
  (2, 602, 22, 1, 7);
