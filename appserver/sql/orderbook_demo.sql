-- Demo order books in several states. Dates are days since 30 Dec 1899 (46539 = 1 June 2027).
-- Currencies: 1 рубль, 2 евро. Hotels 1 to 3 are the tour domain's.

INSERT OR IGNORE INTO vko_democustomer (Id, Name, CurrencyId, CommissionPercent, Debt, OverdueDebt,
  AnnulledBalance, WalletBalance, CreditBalance) VALUES
  (3, 'ООО «Солнечный берег»', 1, 10, 48600.00, 0, 1500.00, 2000.00, 100000.00),
  (4, 'ИП Сидоров', 1, 8, 0, 0, 0, 0, 50000.00);

-- Prices: hotel places per day, services per unit (per day where PerDay), trips per seat,
-- transfers per tourist.
INSERT OR IGNORE INTO vko_demoprice (Id, OrderType, ObjectId, CurrencyId, NominalPrice, SalePrice, PerDay) VALUES
  (1, 101, 1, 1, 4300.00, 5400.00, 1),
  (2, 101, 2, 1, 7900.00, 9800.00, 1),
  (3, 101, 3, 1, 2500.00, 3100.00, 1),
  (4, 104, 70, 1, 900.00, 1200.00, 1),
  (5, 104, 71, 1, 2000.00, 2500.00, 0),
  (6, 102, 501, 1, 8000.00, 9500.00, 0),
  (7, 103, 601, 1, 700.00, 1000.00, 0),
  (8, 104, 78, 1, 100.00, 150.00, 1),
  (9, 104, 79, 1, 300.00, 400.00, 1);
INSERT OR IGNORE INTO vko_demopenaltyrule (Id, DaysBefore, CustomerPercent, SupplierPercent) VALUES
  (1, 30, 10, 5),
  (2, 7, 50, 30),
  (3, 1, 100, 100);

INSERT OR IGNORE INTO vko_demotariff (Id, TariffType, Name_multilanguage, CurrencyId, Percent, Inactive) VALUES
  (1, 1001, 'Комиссия агентства 10%', 1, 10, 0),
  (2, 1003, 'Скидка постоянного клиента 5%', 1, 5, 0),
  (3, 1001, 'Комиссия субагента 8%', 1, 8, 0),
  (4, 1001, 'Комиссия прошлого сезона', 1, 12, 1);
INSERT OR IGNORE INTO vko_demobankaccount (Id, OrgId, Name, AccountNumber, Bik, CurrencyId) VALUES
  (1, 1, 'ПАО «Северный банк», рублевый счет', '40702810900000001234', '044525999', 1),
  (2, 1, 'ПАО «Северный банк», счет в евро', '40702978900000005678', '044525999', 2),
  (3, 2, 'АО «Южный банк»', '40702810100000000001', '046015999', 1);
INSERT OR IGNORE INTO vko_democontact (Id, TouragencyNetworkId, TouragencyContractId, SubagencyCardId, Name, Phone, EMail) VALUES
  (1, NULL, 7, NULL, 'Смирнова Елена, менеджер', '+7 862 555-01-01', 'elena@sunshore.example'),
  (2, 5, NULL, NULL, 'Отдел бронирования сети', '+7 495 555-02-02', 'booking@network.example');

-- Book 1520: new, nothing confirmed yet: a hotel order (one room, two places) and a service order.
INSERT OR IGNORE INTO vko_orderbook (Id, DocNumber, Status, TouragencyId, TouragencyContractId, CurrencyId, ExchangeRuleId,
  TourId, OrgId, CommissionTariffId, DiscountTariffId, CreationTime, BeginDate, EndDate, Note, ResponsibleId) VALUES
  (1, 1520, 1, 3, 7, 1, 1, 10, 1, 1, 2, 46357.5, 46539, 46546, 'Семья Ивановых, море', 6);
INSERT OR IGNORE INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, PassportData, IsCustomer, TouristTypeId) VALUES
  (1, 1, 'Иванов Иван Петрович', 29221, '4510 123456', 1, 1),
  (2, 1, 'Иванова Мария Сергеевна', 30317, '4511 654321', 0, 1);
INSERT OR IGNORE INTO vko_abodeorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime,
  TourPointId, HotelId, RoomCategoryId, BeginDate, EndDate, OrderAmount, HotelQuotaId, CalcByFirstDayPrice,
  SpecConditions_multilanguage, OrderWishes_multilanguage, IncludeBonusSchema) VALUES
  (1, 1, 1, 40, 0, 46357.5, 1, 1, 11, 46539, 46546, 7, 7, 0, 'Поздний выезд до 18:00 по гарантийному письму',
   'Номер с видом на море, детская кроватка', 1);
INSERT OR IGNORE INTO vko_abodeorderroom (Id, AbodeOrderId, IsAvoided, IsConfirmed, PricePerRoom, RoomPlacingId) VALUES
  (1, 1, 0, 0, 0, 21);
INSERT OR IGNORE INTO vko_abodeorderplace (Id, AbodeOrderRoomId, AbodeOrderId, TouristId, TouristTypeId, IsAdditional, IsMain) VALUES
  (1, 1, 1, 1, 1, 0, 1),
  (2, 1, 1, 2, 1, 0, 0);
INSERT OR IGNORE INTO vko_abodeorderpacket (Id, AbodeOrderPlaceId, AbodePacketId, BeginDate, OrderAmount, IsConfirmed, IsAvoided) VALUES
  (1, 1, 31, 46539, 7, 0, 0),
  (2, 2, 31, 46539, 7, 0, 0);
-- A tourist's document attached to the hotel order: the hotel's letter about the late check-out.
INSERT OR IGNORE INTO vko_abodeorderattachmentfile (Id, AbodeOrderId, TouristId, Name, FileFormat, FileData) VALUES
  (1, 1, 1, 'Гарантийное письмо отеля', 'TXT', X'D093D0B0D180D0B0D0BDD182D0B8D0B9D0BDD0BED0B520D0BFD0B8D181D18CD0BCD0BE20D0BED182D0B5D0BBD18F3A20D0BFD0BED0B7D0B4D0BDD0B8D0B920D0B2D18BD0B5D0B7D0B4203820D0B8D18ED0BDD18F20D0B4D0BE2031383A303020D0BFD0BED0B4D182D0B2D0B5D180D0B6D0B4D191D0BD2E0A');
INSERT OR IGNORE INTO vko_serviceorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime,
  TourPointId, ServiceSetId, TouristQuantity) VALUES
  (2, 1, 2, 41, 0, 46357.5, 6, 5, 2);
INSERT OR IGNORE INTO vko_serviceorderservice (Id, ServiceOrderId, ServiceId, BeginDate, EndDate, OrderAmount,
  IsConfirmed, IsAvoided) VALUES
  (1, 2, 70, 46541, 46542, 2, 0, 0);
INSERT OR IGNORE INTO vko_serviceordertourist (Id, ServiceOrderId, TouristId, TouristTypeId, IsConfirmed, IsAvoided) VALUES
  (1, 2, 1, 1, 0, 0),
  (2, 2, 2, 1, 0, 0);
-- A tourist's document attached to the service order.
INSERT OR IGNORE INTO vko_serviceorderattachmentfile (Id, ServiceOrderId, TouristId, Name, FileFormat, FileData) VALUES
  (1, 2, 1, 'Медицинская справка', 'TXT', X'D09CD0B5D0B4D0B8D186D0B8D0BDD181D0BAD0B0D18F20D181D0BFD180D0B0D0B2D0BAD0B020D0B4D0BBD18F20D0BCD0BED180D181D0BAD0BED0B920D0BFD180D0BED0B3D183D0BBD0BAD0B83A20D0BFD180D0BED182D0B8D0B2D0BED0BFD0BED0BAD0B0D0B7D0B0D0BDD0B8D0B920D0BDD0B5D1822E0A');
INSERT OR IGNORE INTO vko_orderbookhistory (Id, OrderBookId, Event, EventDateTime, OrderNumber, IsRead) VALUES
  (1, 1, 1001, 46357.5, NULL, 1);
INSERT OR IGNORE INTO vko_orderbookhistoryparam (Id, OrderBookHistoryId, ParamNo, ParamValue) VALUES
  (30, 1, 1, '1520');
-- Book 1520's comments: the administrator's, the manager's internal one, and the agency's own
-- question, asked by its manager (the agency's contact person 30) and read by the operator's manager.
INSERT OR IGNORE INTO vko_orderbookcomment (Id, OrderBookId, Text, CreatorEmployeeId, CreatorGuid, CreationTime, CommentSeverity,
  IsInternal, ReaderGuid, ReaderEmployeeId, ReadTime, CreatorPartnerContactId) VALUES
  (1, 1, 'Просьба о номере с видом на море', 1, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B5}', 46357.6, 1, 0, NULL, NULL, NULL, NULL),
  (2, 1, 'Гостиница подтвердит до пятницы', 2, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B6}', 46358.4, 2, 1, NULL, NULL, NULL, NULL),
  (3, 1, 'Можно ли добавить трансфер из аэропорта?', NULL, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C0}', 46358.7, 1, 0,
   '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B6}', 2, 46359.4, 30);

-- Book 1521: confirmed, invoiced and partly paid: a hotel order and a transfer.
INSERT OR IGNORE INTO vko_orderbook (Id, DocNumber, Status, TouragencyId, CurrencyId, ExchangeRuleId, TourId,
  CreationTime, BeginDate, EndDate, IssuePrepayPercent, ResponsibleId) VALUES
  (2, 1521, 3, 3, 1, 1, 11, 46366.4, 46578, 46585, 30, 5);
INSERT OR IGNORE INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, IsCustomer, TouristTypeId) VALUES
  (3, 2, 'Петров Олег Игоревич', 31000, 1, 1);
INSERT OR IGNORE INTO vko_abodeorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime,
  TourPointId, HotelId, RoomCategoryId, BeginDate, EndDate, OrderAmount, HotelQuotaId) VALUES
  (3, 2, 1, 40, 1, 46366.4, 2, 2, 12, 46578, 46585, 7, 8);
INSERT OR IGNORE INTO vko_abodeorderroom (Id, AbodeOrderId, IsAvoided, IsConfirmed, ConfirmationDateTime, RoomPlacingId,
  Cost, CostCurrencyId) VALUES
  (2, 3, 0, 1, 46367.3, 22, 68600.00, 1);
INSERT OR IGNORE INTO vko_abodeorderplace (Id, AbodeOrderRoomId, AbodeOrderId, TouristId, TouristTypeId, IsAdditional, IsMain) VALUES
  (3, 2, 3, 3, 1, 0, 1);
INSERT OR IGNORE INTO vko_abodeorderpacket (Id, AbodeOrderPlaceId, AbodePacketId, BeginDate, OrderAmount, IsConfirmed,
  IsAvoided, ConfirmationDateTime) VALUES
  (3, 3, 32, 46578, 7, 1, 0, 46367.3);
-- Ordered with the room (neither needs the hotel's confirmation): parking for the room, the resort
-- fee for its tourist.
INSERT OR IGNORE INTO vko_abodeorderroomservice (Id, AbodeOrderRoomId, AbodeOrderId, ServiceId, BeginDate, EndDate,
  OrderAmount, IsConfirmed, IsAvoided) VALUES
  (1, 2, 3, 79, 46578, 46584, 7, NULL, 0);
INSERT OR IGNORE INTO vko_abodeordertouristservice (Id, AbodeOrderPlaceId, AbodeOrderRoomId, AbodeOrderId, ServiceId,
  BeginDate, EndDate, OrderAmount, IsConfirmed, IsAvoided) VALUES
  (1, 3, 2, 3, 78, 46578, 46584, 7, NULL, 0);
INSERT OR IGNORE INTO vko_transferorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime,
  TourPointId, TransferId, DepartureDateTime, DeparturePointId, ArrivalPointId, SeatQuantity, Cost, CostCurrencyId) VALUES
  (4, 2, 2, 42, 1, 46366.4, 9, 601, 46578.5, 7, 8, 1, 1000.00, 1);
INSERT OR IGNORE INTO vko_transferordertourist (Id, TransferOrderId, TouristId, TouristTypeId, IsConfirmed, IsAvoided,
  ConfirmationDateTime) VALUES
  (1, 4, 3, 1, 1, 0, 46367.3);
-- The driver's voucher of that transfer, for its tourist.
INSERT OR IGNORE INTO vko_transferorderattachmentfile (Id, TransferOrderId, TouristId, Name, FileFormat, FileData) VALUES
  (1, 4, 3, 'Ваучер на трансфер', 'TXT', X'D0A2D180D0B0D0BDD181D184D0B5D1803A20D0B0D18DD180D0BED0BFD0BED180D18220D090D0B4D0BBD0B5D180202D20D0BED182D0B5D0BBD18C2C2031302E30372E323032372031323A30302C20D182D0B0D0B1D0BBD0B8D187D0BAD0B020504554524F56');
-- Paid in part by a fixed payment, past the 30 % prepayment the book asks (its date, currency and
-- payment scheme are set with the documents' demo data, whose schema has those columns).
INSERT OR IGNORE INTO vko_basedocument (Id, OrderBookId, DocNumber, DocumentType, DocumentStatus, Total, PrepayValue,
  CreationTime) VALUES
  (1, 2, 1521, 1, 8, 69600.00, 21000.00, 46367.5);
INSERT OR IGNORE INTO vko_basedocumentitem (Id, BaseDocumentId, OrderNumber, AbodeOrderId, TransferOrderId,
  NumberPosition, OrderType, Quantity, Worth) VALUES
  (1, 1, 1, 3, NULL, 1, 101, 1, 68600.00),
  (2, 1, 2, NULL, 4, 2, 103, 1, 1000.00);
INSERT OR IGNORE INTO vkc_payment (Id, BaseDocumentId, PayDate, PayDocument, PayAmount, Fixed) VALUES
  (1, 1, 46368, 'п/п 117', 21000.00, 1);
INSERT OR IGNORE INTO vko_supplierinvoice (Id, OrderBookId, DocNumber, OrderNumber, DocumentStatus, IsPenalty, Total,
  AbodeOrderId, TransferOrderId) VALUES
  (1, 2, 88, 1, 2, 0, 55300.00, 3, NULL),
  -- The transfer's supplier has invoiced it too: both orders' vouchers may be issued.
  (2, 2, 89, 2, 2, 0, 900.00, NULL, 4);
INSERT OR IGNORE INTO vko_orderbookhistory (Id, OrderBookId, Event, EventDateTime, OrderNumber, IsRead,
  CreatorEmployeeId, cgName_multilanguage) VALUES
  (2, 2, 1001, 46366.4, NULL, 1, 1, 'admin'),
  (3, 2, 3323, 46367.3, 1, 1, 1, 'admin'),
  (20, 2, 1020, 46367.31, NULL, 1, 1, 'admin'),
  (21, 2, 3238, 46368.5, NULL, 1, NULL, 'agency'),
  (22, 2, 3382, 46368.6, NULL, 1, 1, 'admin'),
  (23, 2, 3387, 46368.7, 1, 1, NULL, 'agency'),
  (24, 2, 2, 46300.1, NULL, 1, NULL, NULL);
INSERT OR IGNORE INTO vko_orderbookhistoryparam (Id, OrderBookHistoryId, ParamNo, ParamValue, MLParamValueId,
  MLParamValue_multilanguage) VALUES
  (1, 3, 1, '-1', NULL, NULL),
  (2, 3, 2, '1521/1', NULL, NULL),
  (3, 2, 1, '1521', NULL, NULL),
  (4, 20, 1, '1521', NULL, NULL),
  (5, 21, 1, '21 000,00 руб.', NULL, NULL),
  (6, 21, 2, '1521', NULL, NULL),
  (7, 22, 1, 'В-1521-1,В-1521-2', NULL, NULL),
  (8, 23, 1, NULL, 1, 'RUS=Смирнова Анна|EN=Anna Smirnova'),
  (9, 23, 2, NULL, 2, 'RUS=Смирнов Павел|EN=Pavel Smirnov'),
  (10, 23, 3, '101', NULL, NULL),
  (11, 23, 4, '1521/1', NULL, NULL),
  (12, 24, 1, 'Удален заказ трансфера (запись прежнего формата)', NULL, NULL);

-- Book 1522: annulled: a transport order whose seat was cancelled with a penalty.
INSERT OR IGNORE INTO vko_orderbook (Id, DocNumber, Status, TouragencyId, CurrencyId, ExchangeRuleId, TourId,
  CreationTime, BeginDate, EndDate, ResponsibleId) VALUES
  (3, 1522, 5, 4, 1, 1, 12, 46447.6, 46585, 46585, 6);
INSERT OR IGNORE INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, IsCustomer, TouristTypeId) VALUES
  (4, 3, 'Сидоров Пётр Ильич', 25000, 1, 1);
INSERT OR IGNORE INTO vko_transporder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime,
  TourPointId, DeparturePointId, ArrivalPointId, DepartureDate, DepartureDateTime, ArrivalDateTime, CarrierId,
  TripId, TransportClassId, TQCalcRoundTripByDeparturePrice) VALUES
  (5, 3, 1, 43, 1, 46447.6, 3, 7, 9, 46585, 46585.375, 46585.5, 44, 501, 1, 0);
INSERT OR IGNORE INTO vko_transporderseat (Id, TranspOrderId, TouristId, TouristTypeId, IsAvoided, IsConfirmed,
  IsReserved, ReservationNumber, AvoidanceDateTime, Cost, CostCurrencyId, CustomerPenaltySum,
  CustomerPenaltyCurrencyId) VALUES
  (1, 5, 4, 1, 1, 1, 1, 'AB12CD', 46450.4, 9500.00, 1, 950.00, 1);
INSERT OR IGNORE INTO vko_orderbookhistory (Id, OrderBookId, Event, EventDateTime, OrderNumber, IsRead) VALUES
  (4, 3, 1001, 46447.6, NULL, 1),
  (5, 3, 4004, 46450.4, 1, 0);
INSERT OR IGNORE INTO vko_orderbookhistoryparam (Id, OrderBookHistoryId, ParamNo, ParamValue) VALUES
  (31, 4, 1, '1522'),
  (32, 5, 1, '1522/1');

-- Book 1520's electronic tour voucher: registered and sent through the test gateway; its end
-- customer is a private person (the Ivanovs' father), its tourists carry the register's codes.
INSERT OR IGNORE INTO vko_evoucher (Id, OrderBookId, DocNumber, DocDate, Price, CurrencyId, EVoucherNumber, EVoucherDate,
  EVoucherCode, Type, Status, IsPublished, PublishedDateTime, UpdateDateTime, EVoucherRemotingId) VALUES
  (1, 1, '1520', 46357, 68600, 1, 'ЭП-000127', 46358, 'К-4821', 1, 1, 1, 46358.5, 46358.5,
   '{3E0C2D61-7F0B-4C55-9C1A-5A8D21B6E410}');
INSERT OR IGNORE INTO vko_evoucherperson (Id, EVoucherId, LastName, FirstName, MiddleName, Phone, EMail, CitizenshipId,
  RegistrationAddress, DocumentType, DocumentNumber) VALUES
  (1, 1, 'Иванов', 'Иван', 'Петрович', '+7 900 111-22-33', 'ivanov@example.ru', 1, 'г. Москва, ул. Ленина, д. 1, кв. 5', 1,
   '4510 123456');
UPDATE vko_tourist SET LastName_multilanguage = 'Иванов', FirstName_multilanguage = 'Иван', CitizenshipId = 1,
  DocumentType = 1, EVoucherCode = 'Т-1001' WHERE Id = 1;
UPDATE vko_tourist SET LastName_multilanguage = 'Иванова', FirstName_multilanguage = 'Мария', CitizenshipId = 1,
  DocumentType = 1, EVoucherCode = 'Т-1002' WHERE Id = 2;

-- Book 1541: the Sidorovs' hotel order of two rooms (22 to 29 June 2027), stored and not invoiced. The first room holds
-- the father with breakfast and his son as a tourist without a place, whose breakfast and resort
-- fee the hotel has confirmed; the second room the mother.
INSERT OR IGNORE INTO vko_orderbook (Id, DocNumber, Status, TouragencyId, TouragencyContractId, CurrencyId, ExchangeRuleId,
  TourId, OrgId, CommissionTariffId, DiscountTariffId, CreationTime, BeginDate, EndDate, Note, ResponsibleId) VALUES
  (41, 1541, 1, 3, 7, 1, 1, 10, 1, 1, 2, 46357.5, 46560, 46567, 'Семья Сидоровых, два номера', 1);
INSERT OR IGNORE INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, PassportData, IsCustomer, TouristTypeId) VALUES
  (4101, 41, 'Сидоров Андрей Павлович', 29587, '4512 111222', 1, 1),
  (4102, 41, 'Сидорова Елена Викторовна', 30682, '4512 333444', 0, 1),
  (4103, 41, 'Сидоров Михаил Андреевич', 45400, NULL, 0, NULL);
INSERT OR IGNORE INTO vko_abodeorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime,
  TourPointId, HotelId, HotelSetId, RoomCategoryId, BeginDate, EndDate, OrderAmount, HotelQuotaId, CalcByFirstDayPrice,
  RoomCount) VALUES
  (4101, 41, 1, 40, 0, 46357.5, 1, 1, 1, 11, 46560, 46567, 7, 7, 0, 2);
INSERT OR IGNORE INTO vko_abodeorderroom (Id, AbodeOrderId, IsAvoided, IsConfirmed, ConfirmationDateTime, PricePerRoom,
  RoomPlacingId) VALUES
  (4101, 4101, 0, 1, 46358.3, 0, 22),
  (4102, 4101, 0, 1, 46358.3, 0, 22);
INSERT OR IGNORE INTO vko_abodeorderplace (Id, AbodeOrderRoomId, AbodeOrderId, TouristId, TouristTypeId, IsAdditional, IsMain) VALUES
  (4101, 4101, 4101, 4101, 1, 0, 1),
  (4102, 4101, 4101, 4103, 2, NULL, 1),
  (4103, 4102, 4101, 4102, 1, 0, 1);
INSERT OR IGNORE INTO vko_abodeorderpacket (Id, AbodeOrderPlaceId, AbodePacketId, BeginDate, OrderAmount, IsConfirmed,
  IsAvoided, ConfirmationDateTime) VALUES
  (4101, 4101, 31, 46560, 7, 1, 0, 46358.3),
  (4102, 4102, 31, 46560, 7, 1, 0, 46358.3);
INSERT OR IGNORE INTO vko_abodeordertouristservice (Id, AbodeOrderPlaceId, AbodeOrderRoomId, AbodeOrderId, ServiceId,
  BeginDate, EndDate, OrderAmount, IsConfirmed, ConfirmationDateTime, IsAvoided) VALUES
  (4101, 4102, 4101, 4101, 78, 46560, 46566, 7, 1, 46358.3, 0);
