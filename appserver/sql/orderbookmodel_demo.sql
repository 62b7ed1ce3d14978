-- Document items name what they sold and carry their own item key; bank accounts their juridical
-- person; the print requisites of the operator's juridical persons. Three more demo books, one per
-- customer kind the first books lack: a sub-agency's book with a custom order and its invoices, a
-- corporate client's flight there and back (a return leg), a private person's hotel stay; then a
-- remote flight and a private person's book that issues an electronic voucher.
-- Dates are days since 30 Dec 1899 (46570 = 2 July 2027).

UPDATE vko_basedocumentitem SET BaseDocumentItemId = Id WHERE BaseDocumentItemId IS NULL;
UPDATE vko_basedocumentitem SET OrderBeginDate = 46578, OrderEndDate = 46585, OrderNights = 7, BeginDate = 46578,
  EndDate = 46585, HotelId = 2, HotelRoomCategoryId = 12, RoomPlacingId = 22, TouristTypeId = 1, AbodePacketId = 32,
  IsPenalty = 0, IsAdditional = 0, OrderAmount = 7, Cost = 68600.00, Total = 68600.00
  WHERE Id = 1 AND BaseDocumentId = 1;
UPDATE vko_basedocumentitem SET OrderBeginDate = 46578.5, OrderEndDate = 46578.5, BeginDate = 46578.5,
  EndDate = 46578.5, TransferId = 601, DeparturePointId = 7, ArrivalPointId = 8, TouristTypeId = 1, IsPenalty = 0,
  Cost = 1000.00, Total = 1000.00
  WHERE Id = 2 AND BaseDocumentId = 1;

UPDATE vko_demobankaccount SET JuridicalPersonId = 1 WHERE JuridicalPersonId IS NULL AND OrgId IN (1, 2);
-- The Sochi branch is paid to the account of its juridical person «Вояж-Юг».
INSERT OR IGNORE INTO vko_demobankaccount (Id, OrgId, Name, AccountNumber, Bik, CurrencyId, JuridicalPersonId) VALUES
  (8, 3, 'АО «Южный банк», счет филиала в Сочи', '40702810100000000008', '046015999', 1, 2);

INSERT OR IGNORE INTO vkc_printrequisites (Id, JuridicalPersonId, DirectorId, DirectorPositionId, ChiefAccountantId,
  ChiefAccountantPositionId, InvoicePrintFormId, PrintInvoiceAddComment, InvoiceAddComment_multilanguage, CreationTime) VALUES
  (1, 1, 1, 1, 2, 2, 106, 0, NULL, 46023),
  (2, 1, 1, 1, 2, 2, 106, 1, 'RUS=Оплата в течение трёх банковских дней|EN=Payment within three banking days', 46400),
  (3, 2, 1, 1, 2, 2, 106, 0, NULL, 46023);

-- The print requisites of partners' juridical persons, signed by the partners' contact persons:
-- «Аквамарин» (200) changed its chief accountant once, so its history has two records.
INSERT OR IGNORE INTO vkc_printrequisites (Id, JuridicalPersonId, DirectorId, DirectorPositionId, ChiefAccountantId,
  ChiefAccountantPositionId, InvoicePrintFormId, PrintInvoiceAddComment, InvoiceAddComment_multilanguage, CreationTime) VALUES
  (200, 200, 200, 1, 200, 1, 106, 0, NULL, 46023),
  (201, 200, 200, 1, 201, 3, 106, 1, 'RUS=Оплата по счёту в течение пяти дней', 46300),
  (202, 202, 204, 1, 205, 3, 106, 0, NULL, 46100),
  (203, 204, 208, 1, 209, 3, 106, 0, NULL, 46100);

-- Book 1530: the sub-agency «7» of agency 3 sells an excursion as a custom order; confirmed and
-- invoiced to the agency and to the sub-agency.
INSERT OR IGNORE INTO vko_orderbook (Id, DocNumber, Status, TouragencyId, SubagencyId, SubagencyCardId,
  TouragencyContractId, CurrencyId, ExchangeRuleId, TourId, OrgId, CommissionTariffId, SubagencyCommissionTariffId,
  CreationTime, BeginDate, EndDate, Note, ResponsibleId) VALUES
  (21, 1530, 3, 3, 7, 1, 7, 1, 1, 10, 1, 1, 3, 46480.45, 46570, 46577, 'Экскурсия для группы субагента', 1);
INSERT OR IGNORE INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, PassportData, IsCustomer, TouristTypeId) VALUES
  (101, 21, 'Кузьмина Анна Олеговна', 31500, '4515 100200', 1, 1),
  (102, 21, 'Кузьмин Олег Павлович', 30900, '4515 100201', 0, 1);
INSERT OR IGNORE INTO vko_customorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId,
  ServiceTypeId, IsConfirmed, IsAvoided, BeginDate, EndDate, OrderAmount, OrderClsid, OrderData, Cost, CostCurrencyId,
  NominalCost, NominalCurrencyId) VALUES
  (101, 21, 1, 41, 1, 46480.45, 6, 100, 1, 0, 46572, 46572, 1, '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}',
   'Морская прогулка на яхте, 3 часа', 9000.00, 1, 7000.00, 1);
INSERT OR IGNORE INTO vko_customordertourist (Id, CustomOrderId, TouristId, IsAvoided, OrderTouristRef) VALUES
  (101, 101, 101, 0, 'T1'),
  (102, 101, 102, 0, 'T2');
-- The yacht was booked in the yacht club's own system: the order is synchronised with it.
UPDATE vko_customorder SET RemotingInteractId = 3 WHERE Id = 101;
-- Sold under the yacht club's contract, with its voucher.
UPDATE vko_customorder SET ContractDocNumber = 'ЯК-12/27', ContractDocDate = 46388, VoucherNumberPrefix = 'YC-%PAD;0;4%',
  VoucherNumber = 12 WHERE Id = 101;
INSERT OR IGNORE INTO vko_customorderattachmentfile (Id, CustomOrderId, TouristId, Name, FileFormat, FileData) VALUES
  (101, 101, 101, 'Подтверждение яхт-клуба', 'TXT', X'D09FD0BED0B4D182D0B2D0B5D180D0B6D0B4D0B5D0BDD0B8D0B520D18FD185D1822DD0BAD0BBD183D0B1D0B03A20D18FD185D182D0B020C2ABD091D180D0B8D0B7C2BB2C203320D187D0B0D181D0B02C203220D187D0B5D0BBD0BED0B2D0B5D0BAD0B02E0A');
INSERT OR IGNORE INTO vko_customordertariff (Id, CustomOrderId, Date, InitialCost, NominalCost, OrderTouristRef) VALUES
  (101, 101, 46572, 3500.00, 3500.00, 'T1'),
  (102, 101, 46572, 3500.00, 3500.00, 'T2');
INSERT OR IGNORE INTO vko_basedocument (Id, OrderBookId, DocNumber, DocumentType, DocumentStatus, Total, PrepayValue,
  CreationTime) VALUES
  (101, 21, 1530, 1, 2, 9000.00, 0, 46481.5),
  (102, 21, 1530, 2, 2, 9000.00, 0, 46481.5);
INSERT OR IGNORE INTO vko_basedocumentitem (Id, BaseDocumentId, BaseDocumentItemId, OrderNumber, CustomOrderId,
  NumberPosition, OrderType, Quantity, Worth, OrderBeginDate, OrderEndDate, BeginDate, EndDate, IsPenalty, Cost, Total,
  OrderClsid, OrderTouristRef, OrderData, ServiceTypeId) VALUES
  (101, 101, 101, 1, 101, 1, 105, 1, 4500.00, 46572, 46572, 46572, 46572, 0, 4500.00, 4500.00,
   '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'T1', 'Морская прогулка на яхте, 3 часа', 100),
  (102, 101, 102, 1, 101, 2, 105, 1, 4500.00, 46572, 46572, 46572, 46572, 0, 4500.00, 4500.00,
   '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'T2', 'Морская прогулка на яхте, 3 часа', 100),
  (103, 102, 103, 1, 101, 1, 105, 2, 9000.00, 46572, 46572, 46572, 46572, 0, 4500.00, 9000.00,
   '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', NULL, 'Морская прогулка на яхте, 3 часа', 100);
INSERT OR IGNORE INTO vko_orderbookhistory (Id, OrderBookId, Event, EventDateTime, OrderNumber, IsRead) VALUES
  (101, 21, 1000, 46480.45, NULL, 1);

-- Book 1531: a corporate client's flight Moscow - Sochi and back: the outbound order names its
-- return leg, which carries no lines of its own. Reserved, not confirmed yet.
INSERT OR IGNORE INTO vko_orderbook (Id, DocNumber, Status, CorporativeClientId, CurrencyId, ExchangeRuleId, TourId, OrgId,
  CreationTime, BeginDate, EndDate, Note, ResponsibleId) VALUES
  (22, 1531, 2, 9, 1, 1, 10, 2, 46495.6, 46590, 46597, 'Командировка, два сотрудника', 1);
INSERT OR IGNORE INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, PassportData, IsCustomer, TouristTypeId) VALUES
  (103, 22, 'Орлов Денис Андреевич', 29800, '4509 300400', 1, 1),
  (104, 22, 'Белова Ирина Юрьевна', 32100, '4511 300401', 0, 1);
INSERT OR IGNORE INTO vko_transporder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId,
  BackTranspOrderId, IsBackTranspOrder, DeparturePointId, ArrivalPointId, DepartureDate, DepartureDateTime,
  ArrivalDateTime, CarrierId, TripId, TransportClassId, TQCalcRoundTripByDeparturePrice) VALUES
  (101, 22, 1, 43, 1, 46495.6, 4, 102, 0, 11, 7, 46590, 46590.375, 46590.5, 44, 501, 1, 0),
  (102, 22, 2, 43, 1, 46495.6, 4, NULL, 1, 7, 11, 46597, 46597.625, 46597.75, 44, 502, 1, 0);
-- The carrier sells the flight through its own system, which issues its tickets.
UPDATE vko_transporder SET IsRemoting = 1 WHERE Id IN (101, 102);
-- The carrier's booking system keeps tourist profiles (passport data in Latin letters): a reserved
-- seat locks its tourist.
UPDATE vko_transporder SET TouristProfileClsid = '{CB917B32-C1A0-43EA-B189-9D3BD7AFE5A9}' WHERE Id = 101;
INSERT OR IGNORE INTO vko_transporderseat (Id, TranspOrderId, TouristId, TouristTypeId, IsAvoided, IsConfirmed, IsReserved,
  ReservationNumber, IsRoundTripTicket, Cost, CostCurrencyId) VALUES
  (101, 101, 103, 1, 0, 0, 1, 'KQ7M2P', 1, 9500.00, 1),
  (102, 101, 104, 1, 0, 0, 1, 'KQ7M2P', 1, 9500.00, 1),
  (103, 102, 103, 1, 0, 0, 1, 'KQ7M2P', 1, 0, 1),
  (104, 102, 104, 1, 0, 0, 1, 'KQ7M2P', 1, 0, 1);
INSERT OR IGNORE INTO vko_orderbookhistory (Id, OrderBookId, Event, EventDateTime, OrderNumber, IsRead) VALUES
  (102, 22, 1000, 46495.6, NULL, 1);
-- The carrier issued Орлов's tickets there and back; Белова's could not be issued (the ticket holds
-- the carrier's code and error text, two UTF-16 strings each after its byte length).
INSERT OR IGNORE INTO vko_eticket (Id, OrderBookId, TouristId, DepartureDateTime, CarrierId, DeparturePortId, ArrivalPortId,
  Number, OrderNumber, TicketNumber, TicketFormat, ReservationNumber, TicketData) VALUES
  (101, 22, 103, 46590.375, 44, 3, 1, 'SU 1124', 1, '555-2401234567', 'PDF', 'KQ7M2P', X'255044462D312E340A2520535520313132342053564F2D41455220313533312F31204F524C4F562044454E49530A2525454F460A'),
  (102, 22, 104, 46590.375, 44, 3, 1, 'SU 1124', 1, NULL, 'ERR', 'KQ7M2P', X'16000000530055002000310031003200340020004500520052005C0000001E044804380431043A043004200032044B043F04380441043A0438043A0020004204300440043804440420003D04350434043E044104420443043F0435043D04200034043B044F0420003F0430044104410430043604380440043004'),
  (103, 22, 103, 46597.625, 44, 1, 3, 'SU 1125', 2, '555-2401234568', 'PDF', 'KQ7M2P', X'255044462D312E340A252053552031313235204145522D53564F20313533312F32204F524C4F562044454E49530A2525454F460A');

-- Book 1532: a private person (personal card ПК-000101 of Иванов) books a week in Sochi; new.
INSERT OR IGNORE INTO vko_orderbook (Id, DocNumber, Status, PersonId, PersonalCardId, CurrencyId, ExchangeRuleId, TourId, OrgId,
  CreationTime, BeginDate, EndDate, ResponsibleId) VALUES
  (23, 1532, 1, 1, 1, 1, 1, 10, 1, 46510.4, 46600, 46607, 1);
INSERT OR IGNORE INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, PassportData, IsCustomer, TouristTypeId) VALUES
  (105, 23, 'Иванов Иван Петрович', 29221, '4510 123456', 1, 1);
INSERT OR IGNORE INTO vko_abodeorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId,
  HotelId, RoomCategoryId, BeginDate, EndDate, OrderAmount, HotelQuotaId, CalcByFirstDayPrice) VALUES
  (101, 23, 1, 40, 0, 46510.4, 1, 1, 11, 46600, 46607, 7, 7, 0);
INSERT OR IGNORE INTO vko_abodeorderroom (Id, AbodeOrderId, IsAvoided, IsConfirmed, PricePerRoom, RoomPlacingId, Cost,
  CostCurrencyId) VALUES
  (101, 101, 0, 0, 0, 21, 37800.00, 1);
INSERT OR IGNORE INTO vko_abodeorderplace (Id, AbodeOrderRoomId, AbodeOrderId, TouristId, TouristTypeId, IsAdditional, IsMain) VALUES
  (101, 101, 101, 105, 1, 0, 1);
INSERT OR IGNORE INTO vko_abodeorderpacket (Id, AbodeOrderPlaceId, AbodePacketId, BeginDate, OrderAmount, IsConfirmed, IsAvoided) VALUES
  (101, 101, 31, 46600, 7, 0, 0);
INSERT OR IGNORE INTO vko_orderbookhistory (Id, OrderBookId, Event, EventDateTime, OrderNumber, IsRead) VALUES
  (103, 23, 1000, 46510.4, NULL, 1);

-- Book 1533: two colleagues of the corporate client fly to Antalya on the charter whose carrier
-- books in its own system. The order is priced at the quota's fare and not booked there yet:
-- "Забронировать перевозку в удаленной системе" asks the carrier, whose fare is higher.
INSERT OR IGNORE INTO vko_orderbook (Id, DocNumber, Status, CorporativeClientId, CurrencyId, ExchangeRuleId, TourId, OrgId,
  CreationTime, BeginDate, EndDate, Note, ResponsibleId) VALUES
  (24, 1533, 1, 9, 1, 1, 10, 2, 46500.4, 46620, 46627, 'Выставка в Анталье', 1);
INSERT OR IGNORE INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, PassportData, IsCustomer, TouristTypeId) VALUES
  (2401, 24, 'Седов Павел Олегович', 30500, '4512 300402', 1, 1),
  (2402, 24, 'Крылова Анна Викторовна', 32800, '4513 300403', 0, 1);
INSERT OR IGNORE INTO vko_transporder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId,
  IsBackTranspOrder, DeparturePointId, ArrivalPointId, DepartureDate, DepartureDateTime, ArrivalDateTime, CarrierId, TripId,
  TransportClassId, TranspQuotaId, TQCalcRoundTripByDeparturePrice, IsRemoting, RemotingInteractId) VALUES
  (2401, 24, 1, 43, 0, 46500.4, 4, 0, 11, 13, 46620, 46620.25, 46620.4166666667, 44, 504, 1, 6, 0, 1, 2);
INSERT OR IGNORE INTO vko_transporderseat (Id, TranspOrderId, TouristId, TouristTypeId, IsAvoided, IsConfirmed, IsReserved,
  Cost, CostCurrencyId) VALUES
  (2401, 2401, 2401, 1, 0, 0, 0, 15500.00, 1),
  (2402, 2401, 2402, 1, 0, 0, 0, 15500.00, 1);
INSERT OR IGNORE INTO vko_orderbookhistory (Id, OrderBookId, Event, EventDateTime, OrderNumber, IsRead) VALUES
  (2401, 24, 1000, 46500.4, NULL, 1);

-- Book 1534: a private person (personal card ПК-000102 of Петров) marked by hand as a book that
-- issues an electronic tour voucher; the voucher is not made yet. A week in Sochi off the quotas.
INSERT OR IGNORE INTO vko_orderbook (Id, DocNumber, Status, PersonId, PersonalCardId, CurrencyId, ExchangeRuleId, TourId, OrgId,
  CreationTime, BeginDate, EndDate, IsEVoucher, ResponsibleId) VALUES
  (25, 1534, 1, 3, 2, 1, 1, 10, 1, 46365.4, 46800, 46807, 1, 1);
INSERT OR IGNORE INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, PassportData, IsCustomer, TouristTypeId,
  LastName_multilanguage, FirstName_multilanguage, CitizenshipId, DocumentType) VALUES
  (2501, 25, 'Петров Олег Игоревич', 31000, '4012 777888', 1, 1, 'Петров', 'Олег', 1, 1);
INSERT OR IGNORE INTO vko_abodeorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId,
  HotelId, RoomCategoryId, BeginDate, EndDate, OrderAmount, CalcByFirstDayPrice, HotelQuotaId, HotelQuotaShortName, DocNumber)
  VALUES (2501, 25, 1, 40, 0, 46365.4, 1, 1, 11, 46800, 46807, 7, 0, 34, 'Квота сезона 2028', 'ДГ-2028/01');
INSERT OR IGNORE INTO vko_abodeorderroom (Id, AbodeOrderId, IsAvoided, IsConfirmed, PricePerRoom, RoomPlacingId, Cost,
  CostCurrencyId) VALUES
  (2501, 2501, 0, 0, 0, 21, 37800.00, 1);
INSERT OR IGNORE INTO vko_abodeorderplace (Id, AbodeOrderRoomId, AbodeOrderId, TouristId, TouristTypeId, IsAdditional, IsMain) VALUES
  (2501, 2501, 2501, 2501, 1, 0, 1);
INSERT OR IGNORE INTO vko_abodeorderpacket (Id, AbodeOrderPlaceId, AbodePacketId, BeginDate, OrderAmount, IsConfirmed, IsAvoided) VALUES
  (2501, 2501, 31, 46800, 7, 0, 0);
INSERT OR IGNORE INTO vko_orderbookhistory (Id, OrderBookId, Event, EventDateTime, OrderNumber, IsRead) VALUES
  (2501, 25, 1000, 46365.4, NULL, 1);

-- Book 1535: a private person (personal card ПК-000101 of Иванов) stays a week in Sochi in March
-- 2028; the hotel order was booked in the hotel's own system (its number there HB-80415) and its
-- exchange is active, so its annulments and changes are sent there. That system refuses to annul
-- the booking on the arrival day's terms, and refuses any change of it.
INSERT OR IGNORE INTO vko_orderbook (Id, DocNumber, Status, PersonId, PersonalCardId, CurrencyId, ExchangeRuleId, TourId, OrgId,
  CreationTime, BeginDate, EndDate, ResponsibleId) VALUES
  (26, 1535, 3, 1, 1, 1, 1, 10, 1, 46365.4, 46820, 46827, 1);
INSERT OR IGNORE INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, PassportData, IsCustomer, TouristTypeId) VALUES
  (2601, 26, 'Иванов Иван Петрович', 29221, '4510 123456', 1, 1);
INSERT OR IGNORE INTO vko_abodeorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId,
  HotelId, RoomCategoryId, BeginDate, EndDate, OrderAmount, CalcByFirstDayPrice, SupplierOrderNumber, RemotingInteractId,
  RemotingGuid, ActiveRemoting, HotelQuotaId, HotelQuotaShortName, DocNumber) VALUES
  (2601, 26, 1, 40, 1, 46365.4, 1, 1, 11, 46820, 46827, 7, 0, 'HB-80415', 3, '{9B2E4C61-3A7F-4D08-B5C2-7E1F0A6D3B15}', 1, 34,
   'Квота сезона 2028', 'ДГ-2028/01');
INSERT OR IGNORE INTO vko_abodeorderroom (Id, AbodeOrderId, IsAvoided, IsConfirmed, ConfirmationDateTime, PricePerRoom,
  RoomPlacingId, Cost, CostCurrencyId) VALUES
  (2601, 2601, 0, 1, 46365.5, 0, 21, 37800.00, 1);
INSERT OR IGNORE INTO vko_abodeorderplace (Id, AbodeOrderRoomId, AbodeOrderId, TouristId, TouristTypeId, IsAdditional, IsMain) VALUES
  (2601, 2601, 2601, 2601, 1, 0, 1);
INSERT OR IGNORE INTO vko_abodeorderpacket (Id, AbodeOrderPlaceId, AbodePacketId, BeginDate, OrderAmount, IsConfirmed, IsAvoided,
  ConfirmationDateTime) VALUES
  (2601, 2601, 31, 46820, 7, 1, 0, 46365.5);
INSERT OR IGNORE INTO vko_orderbookhistory (Id, OrderBookId, Event, EventDateTime, OrderNumber, IsRead) VALUES
  (2601, 26, 1000, 46365.4, NULL, 1);
INSERT OR IGNORE INTO vko_remotesystemrefusal (Id, RemotingGuid, OperationKind, ErrorText) VALUES
  (1, '{9B2E4C61-3A7F-4D08-B5C2-7E1F0A6D3B15}', 0, 'vka_AvoidanceOnArrivalDayNotAllowed_Error'),
  (2, '{9B2E4C61-3A7F-4D08-B5C2-7E1F0A6D3B15}', 1, 'vka_ModifyReservationProhibited_Error');
