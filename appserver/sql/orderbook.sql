-- Order books: one table per dataset of the book's tree. Column names are the client's field
-- names; every row has the integer key Id and the key of its master row (the link column the
-- server's tree names). Types: INTEGER, BOOLEAN (0/1), DATETIME (days since 30 Dec 1899, UTC),
-- CURRENCY (an amount with four decimals), REAL, VARCHAR(n), BLOB.

CREATE TABLE IF NOT EXISTS vko_orderbook (
  Id INTEGER PRIMARY KEY, DocNumber INTEGER, Status INTEGER, StatusWithCISAbsent INTEGER,
  TouragencyId INTEGER, SubagencyId INTEGER, SubagencyCardId INTEGER, CorporativeClientId INTEGER,
  PersonId INTEGER, PersonalCardId INTEGER, CreatorEmployeeId INTEGER, TouragencyContractId INTEGER,
  CurrencyId INTEGER, ExchangeRuleId INTEGER, DiscountTariffId INTEGER, CommissionTariffId INTEGER,
  SubagencyCommissionTariffId INTEGER, TourId INTEGER, OrgId INTEGER, PartnerOrgId INTEGER,
  CreationTime DATETIME, IssuePrepayPercent REAL, BeginDate DATETIME, EndDate DATETIME,
  Note VARCHAR(250),
  -- The employee responsible for the book: whose access rules open it to other employees.
  ResponsibleId INTEGER,
  -- The book is marked by hand as one that issues an electronic tour voucher (the voucher is then
  -- sent to the register by hand too).
  IsEVoucher BOOLEAN);

CREATE TABLE IF NOT EXISTS vko_nonstandardservice (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, ServiceTypeId INTEGER, ServiceMethod INTEGER,
  IsIndividual BOOLEAN, Name_multilanguage VARCHAR(100), TaxSchemeId INTEGER);

-- The change history: an event (action in thousands plus the object or value code) and its
-- parameters, display texts.
-- The author columns name who wrote the event (a user, his employee or partner contact).
CREATE TABLE IF NOT EXISTS vko_orderbookhistory (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, Event INTEGER, EventDateTime DATETIME,
  CreatorEmployeeId INTEGER, OrderNumber INTEGER, IsRead BOOLEAN, CreatorGuid GUID,
  CreatorPartnerContactId INTEGER, cpcPositionId INTEGER, cpcName_multilanguage MLTEXT,
  cgName_multilanguage MLTEXT, cgDescription_multilanguage MLTEXT);
-- A parameter is a text (ParamValue) or a multi-language value (MLParamValueId set).
CREATE TABLE IF NOT EXISTS vko_orderbookhistoryparam (
  Id INTEGER PRIMARY KEY, OrderBookHistoryId INTEGER NOT NULL, ParamNo INTEGER, ParamValue VARCHAR(255),
  MLParamValueId INTEGER, MLParamValue_multilanguage MLTEXT);

CREATE TABLE IF NOT EXISTS vko_tourist (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, FullName_multilanguage VARCHAR(100),
  BirthDate DATETIME, PassportData VARCHAR(40), IsCustomer BOOLEAN, TouristTypeId INTEGER,
  -- The tourist's data an electronic voucher asks for, and the register's code of the tourist.
  LastName_multilanguage VARCHAR(100), FirstName_multilanguage VARCHAR(100), CitizenshipId INTEGER, DocumentType INTEGER,
  EVoucherCode VARCHAR(30));

-- Hotel accommodation: order, rooms, places, packets, tourist and room services, reservations.
CREATE TABLE IF NOT EXISTS vko_abodeorder (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, OrderNumber INTEGER, SupplierId INTEGER,
  OnceOnlySupplierId INTEGER, OrgId INTEGER, OrgJuridicalPersonId INTEGER, JuridicalPersonId INTEGER,
  SupplierPaymentScheme INTEGER, PaymentScheme INTEGER, SentToSupplier BOOLEAN, SentToSupplierChanged BOOLEAN,
  OrderDateTime DATETIME, TourPointId INTEGER, CustomerPenaltyScheduleExists BOOLEAN,
  SupplierPenaltyScheduleExists BOOLEAN, CustomerPenaltyScheduleId INTEGER, SupplierPenaltyScheduleId INTEGER,
  InitialTariffId INTEGER, NominalTariffId INTEGER, SaleTariffId INTEGER, SpecDiscountTariffId INTEGER,
  SpecCommissionTariffId INTEGER, SupplierInvoiceNumber VARCHAR(30), SupplierOrderNumber VARCHAR(30),
  RemotingInteractId INTEGER, TouristProfileClsid VARCHAR(38),
  HotelId INTEGER, HotelSetId INTEGER, RoomCategoryId INTEGER, BeginDate DATETIME, EndDate DATETIME,
  OrderAmount INTEGER, HotelQuotaId INTEGER, CalcByFirstDayPrice BOOLEAN,
  -- the rooms, the quota's name, the contract's number and the quota's stop-sale rule, as booked
  RoomCount INTEGER, HotelQuotaShortName VARCHAR(40), DocNumber VARCHAR(30), StopSalePeriod INTEGER,
  ByRequestAfterStopSale BOOLEAN,
  -- booked through a remote hotel system: the order's identifier there, and whether its changes
  -- are synchronised with the supplier
  RemotingGuid VARCHAR(38), ActiveRemoting BOOLEAN,
  -- the supplier is not named to the agency that sees the order
  HideSupplier BOOLEAN,
  -- an order without contract made under one of the hotel's contracts; the customer's own number
  OnceOnlyContractId INTEGER, CustomerOrderNumber VARCHAR(30),
  -- the one-off supplier card's hotel; the supplier is paid on commission (the one-off contract's
  -- or card's mark)
  OOSHotelId INTEGER, CommissionContract BOOLEAN,
  -- the promo action, with its code and the member it was checked for; the agency block the
  -- order was booked in
  PromoActionId INTEGER, PromoCode VARCHAR(50), MemberId VARCHAR(24), VerificationCode VARCHAR(24),
  TouragencyAbodeBlockId INTEGER,
  -- the quota's name and description and the block group the rooms are sold in, as the board gave them
  HQName_multilanguage MLTEXT, HQDescription_multilanguage MLTEXT, AbodeBlockGroupId INTEGER,
  GroupBlockShortName VARCHAR(20), GBName_multilanguage MLTEXT, GBDescription_multilanguage MLTEXT,
  -- the special conditions of the stay, the customer's wishes, and whether the order counts in the
  -- agency's bonus programmes
  SpecConditions_multilanguage VARCHAR(250), OrderWishes_multilanguage VARCHAR(250), IncludeBonusSchema BOOLEAN);
-- What the hotels' own systems refuse of the bookings made there (by the booking's identifier):
-- an annulment (OperationKind 0) or a change (1), with the system's error, a registered error
-- identifier of the hotel adapter or a text of its own.
CREATE TABLE IF NOT EXISTS vko_remotesystemrefusal (
  Id INTEGER PRIMARY KEY, RemotingGuid VARCHAR(38) NOT NULL, OperationKind INTEGER NOT NULL, ErrorText VARCHAR(1000) NOT NULL);
CREATE TABLE IF NOT EXISTS vko_abodeorderroom (
  Id INTEGER PRIMARY KEY, AbodeOrderId INTEGER NOT NULL, IsAvoided BOOLEAN, IsConfirmed BOOLEAN, IsReserved BOOLEAN,
  ConfirmationDateTime DATETIME, AvoidanceDateTime DATETIME, PricePerRoom BOOLEAN, RoomPlacingId INTEGER,
  RoomPlacingNameId INTEGER, RoomPlacingName_multilanguage VARCHAR(100), DesiredRoomNumber VARCHAR(20),
  InitialCost CURRENCY, InitialCurrencyId INTEGER, NominalCost CURRENCY, NominalCurrencyId INTEGER,
  Cost CURRENCY, CostCurrencyId INTEGER, CommissionSum CURRENCY, CommissionCurrencyId INTEGER,
  CommissionPercent REAL, CustomerPenaltySum CURRENCY, CustomerPenaltyCurrencyId INTEGER,
  SupplierPenaltySum CURRENCY, SupplierPenaltyCurrencyId INTEGER,
  -- on the annulled copy that keeps the deleted places of a non-standard room: the room it copies
  AbodeOrderRoomLinkId INTEGER);
CREATE TABLE IF NOT EXISTS vko_abodeorderplace (
  Id INTEGER PRIMARY KEY, AbodeOrderRoomId INTEGER NOT NULL, AbodeOrderId INTEGER, TouristId INTEGER,
  TouristTypeId INTEGER, IsAdditional BOOLEAN, IsMain BOOLEAN);
CREATE TABLE IF NOT EXISTS vko_abodeorderpacket (
  Id INTEGER PRIMARY KEY, AbodeOrderPlaceId INTEGER NOT NULL, AbodePacketId INTEGER, BeginDate DATETIME,
  OrderAmount INTEGER, IsConfirmed BOOLEAN, IsAvoided BOOLEAN, ConfirmationDateTime DATETIME,
  AvoidanceDateTime DATETIME, CustomerPenaltySum CURRENCY, CustomerPenaltyCurrencyId INTEGER,
  SupplierPenaltySum CURRENCY, SupplierPenaltyCurrencyId INTEGER);
CREATE TABLE IF NOT EXISTS vko_abodeordertouristservice (
  Id INTEGER PRIMARY KEY, AbodeOrderPlaceId INTEGER NOT NULL, ServiceId INTEGER, NonStandardServiceId INTEGER,
  BeginDate DATETIME, EndDate DATETIME, OrderAmount INTEGER, IsConfirmed BOOLEAN, IsAvoided BOOLEAN,
  ConfirmationDateTime DATETIME, AvoidanceDateTime DATETIME, AbodeOrderId INTEGER, AbodeOrderRoomId INTEGER,
  AbodeOrderPacketId INTEGER, InitialCost CURRENCY, InitialCurrencyId INTEGER, NominalCost CURRENCY,
  NominalCurrencyId INTEGER, Cost CURRENCY, CostCurrencyId INTEGER, CommissionSum CURRENCY,
  CommissionCurrencyId INTEGER, CommissionPercent REAL, CustomerPenaltySum CURRENCY,
  CustomerPenaltyCurrencyId INTEGER, SupplierPenaltySum CURRENCY, SupplierPenaltyCurrencyId INTEGER,
  IncludeToVoucher BOOLEAN, IsNecessary BOOLEAN,
  -- a service that comes with a packet: the packet and its period; the packet's first-day (1),
  -- last-day (2) or both (3) service
  AbodePacketId INTEGER, AbodePacketBeginDate DATETIME, AbodePacketEndDate DATETIME, FirstLast INTEGER);
CREATE TABLE IF NOT EXISTS vko_abodeorderroomservice (
  Id INTEGER PRIMARY KEY, AbodeOrderRoomId INTEGER NOT NULL, ServiceId INTEGER, NonStandardServiceId INTEGER,
  BeginDate DATETIME, EndDate DATETIME, OrderAmount INTEGER, IsConfirmed BOOLEAN, IsAvoided BOOLEAN,
  ConfirmationDateTime DATETIME, AvoidanceDateTime DATETIME, AbodeOrderId INTEGER,
  InitialCost CURRENCY, InitialCurrencyId INTEGER, NominalCost CURRENCY, NominalCurrencyId INTEGER,
  Cost CURRENCY, CostCurrencyId INTEGER, CommissionSum CURRENCY, CommissionCurrencyId INTEGER,
  CommissionPercent REAL, CustomerPenaltySum CURRENCY, CustomerPenaltyCurrencyId INTEGER,
  SupplierPenaltySum CURRENCY, SupplierPenaltyCurrencyId INTEGER, IncludeToVoucher BOOLEAN, IsNecessary BOOLEAN);
CREATE TABLE IF NOT EXISTS vko_abodeorderreservation (
  Id INTEGER PRIMARY KEY, AbodeOrderId INTEGER NOT NULL, RoomQuantity INTEGER, RoomQuantityByRequest INTEGER,
  HotelVisitTimetableId INTEGER, HotelVisitTimetableShortName VARCHAR(20), BeginDate DATETIME, EndDate DATETIME,
  HotelReservationId INTEGER);
CREATE TABLE IF NOT EXISTS vko_abodeorderattachmentfile (
  Id INTEGER PRIMARY KEY, AbodeOrderId INTEGER NOT NULL, TouristId INTEGER, Name VARCHAR(100), FileFormat VARCHAR(10),
  FileData BLOB);

-- Transport: order (an outbound leg names its return leg), seats and their services.
CREATE TABLE IF NOT EXISTS vko_transporder (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, OrderNumber INTEGER, SupplierId INTEGER,
  OnceOnlySupplierId INTEGER, OrgId INTEGER, OrgJuridicalPersonId INTEGER, JuridicalPersonId INTEGER,
  SupplierPaymentScheme INTEGER, PaymentScheme INTEGER, SentToSupplier BOOLEAN, SentToSupplierChanged BOOLEAN,
  OrderDateTime DATETIME, TourPointId INTEGER, CustomerPenaltyScheduleExists BOOLEAN,
  SupplierPenaltyScheduleExists BOOLEAN, CustomerPenaltyScheduleId INTEGER, SupplierPenaltyScheduleId INTEGER,
  InitialTariffId INTEGER, NominalTariffId INTEGER, SaleTariffId INTEGER, SpecDiscountTariffId INTEGER,
  SpecCommissionTariffId INTEGER, SupplierInvoiceNumber VARCHAR(30), SupplierOrderNumber VARCHAR(30),
  RemotingInteractId INTEGER, TouristProfileClsid VARCHAR(38),
  BackTranspOrderId INTEGER, IsBackTranspOrder BOOLEAN, DeparturePointId INTEGER, ArrivalPointId INTEGER,
  DeparturePortId INTEGER, ArrivalPortId INTEGER, DepartureDate DATETIME, DepartureDateTime DATETIME,
  ArrivalDateTime DATETIME, CarrierId INTEGER, TripId INTEGER, TransportClassId INTEGER, TranspQuotaId INTEGER,
  TripTimetableId INTEGER, Timelimit DATETIME, TQCalcRoundTripByDeparturePrice BOOLEAN, TransportTypeId INTEGER,
  IsRemoting BOOLEAN, TripSetId INTEGER, IsAllowNoSeat INTEGER,
  -- the agency block of the quota the seats were booked in (none: the quota's own seats)
  TouragencyTranspBlockId INTEGER,
  -- the promo action the seats were sold within, with its code and the member it was checked for
  PromoActionId INTEGER, PromoCode VARCHAR(50), MemberId VARCHAR(24));
CREATE TABLE IF NOT EXISTS vko_transporderseat (
  Id INTEGER PRIMARY KEY, TranspOrderId INTEGER NOT NULL, TouristId INTEGER, TouristTypeId INTEGER,
  IsAvoided BOOLEAN, IsConfirmed BOOLEAN, IsReserved INTEGER, ReservationNumber VARCHAR(20),
  TicketNumber VARCHAR(20), IsRoundTripTicket BOOLEAN, Refundable BOOLEAN, ConfirmationDateTime DATETIME,
  AvoidanceDateTime DATETIME, InitialCost CURRENCY, InitialCurrencyId INTEGER, NominalCost CURRENCY,
  NominalCurrencyId INTEGER, Cost CURRENCY, CostCurrencyId INTEGER, CommissionSum CURRENCY,
  CommissionCurrencyId INTEGER, CommissionPercent REAL, CustomerPenaltySum CURRENCY,
  CustomerPenaltyCurrencyId INTEGER, SupplierPenaltySum CURRENCY, SupplierPenaltyCurrencyId INTEGER,
  TicketFormat VARCHAR(10), TicketData BLOB);
CREATE TABLE IF NOT EXISTS vko_transporderservice (
  Id INTEGER PRIMARY KEY, TranspOrderSeatId INTEGER NOT NULL, ServiceId INTEGER, ServiceTypeId INTEGER,
  OrderAmount INTEGER, IsConfirmed BOOLEAN, IsAvoided BOOLEAN, ConfirmationDateTime DATETIME,
  AvoidanceDateTime DATETIME, InitialCost CURRENCY, InitialCurrencyId INTEGER, NominalCost CURRENCY,
  NominalCurrencyId INTEGER, Cost CURRENCY, CostCurrencyId INTEGER, CommissionSum CURRENCY,
  CommissionCurrencyId INTEGER, CommissionPercent REAL, CustomerPenaltySum CURRENCY,
  CustomerPenaltyCurrencyId INTEGER, SupplierPenaltySum CURRENCY, SupplierPenaltyCurrencyId INTEGER,
  IsNecessary BOOLEAN, IncludeToVoucher BOOLEAN);
CREATE TABLE IF NOT EXISTS vko_transporderreservation (
  Id INTEGER PRIMARY KEY, TranspOrderId INTEGER NOT NULL, TranspReservationId INTEGER);
CREATE TABLE IF NOT EXISTS vko_transporderattachmentfile (
  Id INTEGER PRIMARY KEY, TranspOrderId INTEGER NOT NULL, FileName VARCHAR(100));

CREATE TABLE IF NOT EXISTS vko_transferorder (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, OrderNumber INTEGER, SupplierId INTEGER,
  OnceOnlySupplierId INTEGER, OrgId INTEGER, OrgJuridicalPersonId INTEGER, JuridicalPersonId INTEGER,
  SupplierPaymentScheme INTEGER, PaymentScheme INTEGER, SentToSupplier BOOLEAN, SentToSupplierChanged BOOLEAN,
  OrderDateTime DATETIME, TourPointId INTEGER, CustomerPenaltyScheduleExists BOOLEAN,
  SupplierPenaltyScheduleExists BOOLEAN, CustomerPenaltyScheduleId INTEGER, SupplierPenaltyScheduleId INTEGER,
  InitialTariffId INTEGER, NominalTariffId INTEGER, SaleTariffId INTEGER, SpecDiscountTariffId INTEGER,
  SpecCommissionTariffId INTEGER, SupplierInvoiceNumber VARCHAR(30), SupplierOrderNumber VARCHAR(30),
  RemotingInteractId INTEGER, TouristProfileClsid VARCHAR(38),
  TransferId INTEGER, DepartureDateTime DATETIME, DeparturePointId INTEGER, ArrivalPointId INTEGER,
  DeparturePortId INTEGER, ArrivalPortId INTEGER, DepartureHotelId INTEGER, ArrivalHotelId INTEGER,
  DepartureTransferZoneId INTEGER, ArrivalTransferZoneId INTEGER, LinkedDepartureTranspOrderId INTEGER,
  LinkedArrivalTranspOrderId INTEGER, LinkedDepartureAbodeOrderId INTEGER, LinkedArrivalAbodeOrderId INTEGER,
  OverrideAvoidDate DATETIME, AutoAvoidDate DATETIME, CancelAvoid BOOLEAN, SeatQuantity INTEGER,
  InitialCost CURRENCY, InitialCurrencyId INTEGER, NominalCost CURRENCY, NominalCurrencyId INTEGER,
  Cost CURRENCY, CostCurrencyId INTEGER, CommissionSum CURRENCY, CommissionCurrencyId INTEGER,
  CommissionPercent REAL, DepartureTripId INTEGER, DepartureTripNumber VARCHAR(20),
  DepartureTripInfo_multilanguage VARCHAR(200), ArrivalTripId INTEGER, ArrivalTripNumber VARCHAR(20),
  ArrivalTripInfo_multilanguage VARCHAR(200), DepartHotelName_multilanguage VARCHAR(100),
  ArrivalHotelName_multilanguage VARCHAR(100), DepartureCheckoutTime DATETIME, ArrivalCheckInTime DATETIME,
  DesiredTransportId INTEGER, GiveByContractId INTEGER, TaxSchemeId INTEGER, DocNumber VARCHAR(20), DocDate DATETIME,
  ContractBeginDate DATETIME, ContractEndDate DATETIME, ForConnect VARCHAR(100), Nameboard VARCHAR(100),
  OrderWishes_multilanguage VARCHAR(250), TransportIsNeedConfirm BOOLEAN, DepTransferZoneIsNeedConfirm BOOLEAN,
  ArrTransferZoneIsNeedConfirm BOOLEAN, NoticeAvoidDate DATETIME);
CREATE TABLE IF NOT EXISTS vko_transferordertourist (
  Id INTEGER PRIMARY KEY, TransferOrderId INTEGER NOT NULL, TouristId INTEGER, TouristTypeId INTEGER,
  IsConfirmed BOOLEAN, IsAvoided BOOLEAN, ConfirmationDateTime DATETIME, AvoidanceDateTime DATETIME,
  CustomerPenaltySum CURRENCY, CustomerPenaltyCurrencyId INTEGER, SupplierPenaltySum CURRENCY,
  SupplierPenaltyCurrencyId INTEGER);
CREATE TABLE IF NOT EXISTS vko_transferorderattachmentfile (
  Id INTEGER PRIMARY KEY, TransferOrderId INTEGER NOT NULL, TouristId INTEGER, Name VARCHAR(100), FileFormat VARCHAR(10),
  FileData BLOB);

CREATE TABLE IF NOT EXISTS vko_serviceorder (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, OrderNumber INTEGER, SupplierId INTEGER,
  OnceOnlySupplierId INTEGER, OrgId INTEGER, OrgJuridicalPersonId INTEGER, JuridicalPersonId INTEGER,
  SupplierPaymentScheme INTEGER, PaymentScheme INTEGER, SentToSupplier BOOLEAN, SentToSupplierChanged BOOLEAN,
  OrderDateTime DATETIME, TourPointId INTEGER, CustomerPenaltyScheduleExists BOOLEAN,
  SupplierPenaltyScheduleExists BOOLEAN, CustomerPenaltyScheduleId INTEGER, SupplierPenaltyScheduleId INTEGER,
  InitialTariffId INTEGER, NominalTariffId INTEGER, SaleTariffId INTEGER, SpecDiscountTariffId INTEGER,
  SpecCommissionTariffId INTEGER, SupplierInvoiceNumber VARCHAR(30), SupplierOrderNumber VARCHAR(30),
  RemotingInteractId INTEGER, TouristProfileClsid VARCHAR(38),
  ServiceSetId INTEGER, GiveByContractId INTEGER, LinkedDepartureAbodeOrderId INTEGER,
  OverrideAvoidDate DATETIME, AutoAvoidDate DATETIME, CancelAvoid BOOLEAN, LinkedAbodeOrderId INTEGER,
  ContractDocNumber VARCHAR(30), ContractDocDate DATETIME, ContractBeginDate DATETIME, ContractEndDate DATETIME,
  VoucherNumberPrefix VARCHAR(20), VoucherNumber INTEGER, TouristQuantity INTEGER, OrderWishes_multilanguage VARCHAR(250));
CREATE TABLE IF NOT EXISTS vko_serviceorderservice (
  Id INTEGER PRIMARY KEY, ServiceOrderId INTEGER NOT NULL, ServiceId INTEGER, NonStandardServiceId INTEGER,
  BeginDate DATETIME, EndDate DATETIME, OrderAmount INTEGER, IsConfirmed BOOLEAN, IsAvoided BOOLEAN,
  ConfirmationDateTime DATETIME, AvoidanceDateTime DATETIME, IsNecessary BOOLEAN, TouristId INTEGER,
  InitialCost CURRENCY, InitialCurrencyId INTEGER, NominalCost CURRENCY, NominalCurrencyId INTEGER,
  Cost CURRENCY, CostCurrencyId INTEGER, CommissionSum CURRENCY, CommissionCurrencyId INTEGER,
  CommissionPercent REAL, CustomerPenaltySum CURRENCY, CustomerPenaltyCurrencyId INTEGER,
  SupplierPenaltySum CURRENCY, SupplierPenaltyCurrencyId INTEGER, IncludeToVoucher BOOLEAN);
CREATE TABLE IF NOT EXISTS vko_serviceordertourist (
  Id INTEGER PRIMARY KEY, ServiceOrderId INTEGER NOT NULL, TouristId INTEGER, TouristTypeId INTEGER,
  IsConfirmed BOOLEAN, IsAvoided BOOLEAN, ConfirmationDateTime DATETIME);
CREATE TABLE IF NOT EXISTS vko_serviceordervoidedservice (
  Id INTEGER PRIMARY KEY, ServiceOrderTouristId INTEGER NOT NULL, ServiceId INTEGER, NonStandardServiceId INTEGER,
  BeginDate DATETIME, EndDate DATETIME, OrderAmount INTEGER, AvoidanceDateTime DATETIME,
  CustomerPenaltySum CURRENCY, CustomerPenaltyCurrencyId INTEGER, SupplierPenaltySum CURRENCY,
  SupplierPenaltyCurrencyId INTEGER, IsNecessary BOOLEAN, IncludeToVoucher BOOLEAN);
CREATE TABLE IF NOT EXISTS vko_serviceorderattachmentfile (
  Id INTEGER PRIMARY KEY, ServiceOrderId INTEGER NOT NULL, TouristId INTEGER, Name VARCHAR(100), FileFormat VARCHAR(10),
  FileData BLOB);

CREATE TABLE IF NOT EXISTS vko_customorder (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, OrderNumber INTEGER, SupplierId INTEGER,
  OnceOnlySupplierId INTEGER, OrgId INTEGER, OrgJuridicalPersonId INTEGER, JuridicalPersonId INTEGER,
  SupplierPaymentScheme INTEGER, PaymentScheme INTEGER, SentToSupplier BOOLEAN, SentToSupplierChanged BOOLEAN,
  OrderDateTime DATETIME, TourPointId INTEGER, CustomerPenaltyScheduleExists BOOLEAN,
  SupplierPenaltyScheduleExists BOOLEAN, CustomerPenaltyScheduleId INTEGER, SupplierPenaltyScheduleId INTEGER,
  InitialTariffId INTEGER, NominalTariffId INTEGER, SaleTariffId INTEGER, SpecDiscountTariffId INTEGER,
  SpecCommissionTariffId INTEGER, SupplierInvoiceNumber VARCHAR(30), SupplierOrderNumber VARCHAR(30),
  RemotingInteractId INTEGER, TouristProfileClsid VARCHAR(38),
  ServiceTypeId INTEGER, IsConfirmed BOOLEAN, IsAvoided BOOLEAN, BeginDate DATETIME, EndDate DATETIME,
  OrderAmount INTEGER, OrderClsid VARCHAR(38), OrderData VARCHAR(200), SupplierCurrencyId INTEGER,
  Timelimit DATETIME, InitialCost CURRENCY, InitialCurrencyId INTEGER, NominalCost CURRENCY,
  NominalCurrencyId INTEGER, Cost CURRENCY, CostCurrencyId INTEGER, CommissionSum CURRENCY,
  CommissionCurrencyId INTEGER, CommissionPercent REAL, CustomerPenaltySum CURRENCY,
  CustomerPenaltyCurrencyId INTEGER, SupplierPenaltySum CURRENCY, SupplierPenaltyCurrencyId INTEGER,
  ContractDocNumber VARCHAR(30), ContractDocDate DATETIME, VoucherNumberPrefix VARCHAR(20), VoucherNumber INTEGER,
  AvoidanceDateTime DATETIME);
CREATE TABLE IF NOT EXISTS vko_customordertourist (
  Id INTEGER PRIMARY KEY, CustomOrderId INTEGER NOT NULL, TouristId INTEGER, IsAvoided BOOLEAN, OrderTouristRef VARCHAR(40));
CREATE TABLE IF NOT EXISTS vko_customordertariff (
  Id INTEGER PRIMARY KEY, CustomOrderId INTEGER NOT NULL, Date DATETIME, InitialCost CURRENCY,
  NominalCost CURRENCY, OrderTouristRef VARCHAR(40));
CREATE TABLE IF NOT EXISTS vko_customorderattachmentfile (
  Id INTEGER PRIMARY KEY, CustomOrderId INTEGER NOT NULL, TouristId INTEGER, Name VARCHAR(100), FileFormat VARCHAR(10),
  FileData BLOB);

-- The summary of all orders is the client's own: the server sends it empty.
CREATE TABLE IF NOT EXISTS vko_allorder (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, ServiceTypeId INTEGER, "Order" VARCHAR(250),
  OrderHint VARCHAR(250), OrderId INTEGER, OrderNumber INTEGER, TourPointId INTEGER, BeginDate DATETIME,
  OrderDateTime DATETIME, IsConfirmed BOOLEAN, IsTotalConfirmed BOOLEAN, IsAvoided BOOLEAN,
  IsNeedConfirmed BOOLEAN, IsNeedTotalConfirmed BOOLEAN, IsNeedAvoidance BOOLEAN, SentToSupplier BOOLEAN,
  IsNecessaryOrder BOOLEAN, IsNewOrder BOOLEAN, IsInsertedStateOrder BOOLEAN, Images INTEGER,
  IsNonContractOrder BOOLEAN, IsNonStandardServiceExists BOOLEAN, IsNonStandardPriceExists BOOLEAN,
  IsNonStandardOrder BOOLEAN, CustomerInvoiceStatus INTEGER, IsZeroInvoice BOOLEAN,
  SupplierInvoiceStatus INTEGER, OrderDateTimeWithInvoice DATETIME, AllowPrintVoucher BOOLEAN);

CREATE TABLE IF NOT EXISTS vkc_person (Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS vkc_contact (Id INTEGER PRIMARY KEY, PersonId INTEGER NOT NULL);

-- Customer documents (invoices) with their items, payments and schedules; supplier invoices.
CREATE TABLE IF NOT EXISTS vko_basedocument (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, DocNumber INTEGER, DocumentType INTEGER,
  DocumentStatus INTEGER, Total CURRENCY, PrepayValue CURRENCY, CreationTime DATETIME);
CREATE TABLE IF NOT EXISTS vko_basedocumentitem (
  Id INTEGER PRIMARY KEY, BaseDocumentId INTEGER NOT NULL, BaseDocumentItemId INTEGER, OrderNumber INTEGER,
  AbodeOrderId INTEGER, TranspOrderId INTEGER, TransferOrderId INTEGER, ServiceOrderId INTEGER,
  CustomOrderId INTEGER, NumberPosition INTEGER, OrderType INTEGER, Quantity INTEGER, Worth CURRENCY);
CREATE TABLE IF NOT EXISTS vkc_basedocumentitemext (
  Id INTEGER PRIMARY KEY, BaseDocumentItemId INTEGER NOT NULL, ExtType INTEGER, Worth CURRENCY);
CREATE TABLE IF NOT EXISTS vkc_payment (
  Id INTEGER PRIMARY KEY, BaseDocumentId INTEGER NOT NULL, PayDate DATETIME, PayDocument VARCHAR(40),
  PayAmount CURRENCY, Fixed BOOLEAN, AvoidanceDateTime DATETIME);
CREATE TABLE IF NOT EXISTS vkc_paymentschedule (Id INTEGER PRIMARY KEY, BaseDocumentId INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS vko_customerpenaltycondition (Id INTEGER PRIMARY KEY, BaseDocumentId INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS vko_supplierinvoice (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, DocNumber INTEGER, OrderNumber INTEGER,
  DocumentStatus INTEGER, SupplierPaymentScheme INTEGER, IsPenalty BOOLEAN, Total CURRENCY,
  AbodeOrderId INTEGER, TranspOrderId INTEGER, TransferOrderId INTEGER, ServiceOrderId INTEGER,
  CustomOrderId INTEGER);
CREATE TABLE IF NOT EXISTS vko_supplierinvoiceitem (Id INTEGER PRIMARY KEY, SupplierInvoiceId INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS vko_supplierpenaltycondition (Id INTEGER PRIMARY KEY, SupplierInvoiceId INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS vko_orderextstatuslist (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, ExtStatusId INTEGER);
CREATE TABLE IF NOT EXISTS vkc_basedocumentcontact (Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL);
-- The carrier's electronic tickets of a book: the ticket file itself, or "ERR" and the carrier's
-- error text when the ticket could not be issued.
CREATE TABLE IF NOT EXISTS vko_eticket (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, TouristId INTEGER, DepartureDateTime DATETIME, CarrierId INTEGER,
  DeparturePortId INTEGER, ArrivalPortId INTEGER, Number VARCHAR(20), OrderNumber INTEGER, TicketNumber VARCHAR(50),
  TicketFormat VARCHAR(10), ReservationNumber VARCHAR(20), TicketData BLOB);
-- The book's electronic tour voucher: the contract with the end customer, the register's number,
-- date, QR and customer code, whether it was sent, and the gateway (a remoting's GUID). At most one
-- of the four customer tables holds the voucher's end customer.
CREATE TABLE IF NOT EXISTS vko_evoucher (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, DocNumber VARCHAR(30), DocDate DATETIME, Price CURRENCY,
  CurrencyId INTEGER, PriceValue VARCHAR(1000), EVoucherNumber VARCHAR(30), EVoucherDate DATETIME, EVoucherQR VARCHAR(1000),
  EVoucherCode VARCHAR(30), Type INTEGER, Status INTEGER, IsPublished BOOLEAN, PublishedDateTime DATETIME,
  UpdateDateTime DATETIME, EVoucherRemotingId VARCHAR(38));
CREATE TABLE IF NOT EXISTS vko_evoucherperson (
  Id INTEGER PRIMARY KEY, EVoucherId INTEGER NOT NULL, LastName VARCHAR(100), FirstName VARCHAR(100), MiddleName VARCHAR(100),
  Phone VARCHAR(100), EMail VARCHAR(100), CitizenshipId INTEGER, RegistrationAddress VARCHAR(500), DocumentType INTEGER,
  DocumentNumber VARCHAR(50));
CREATE TABLE IF NOT EXISTS vko_evoucherjuridicalperson (
  Id INTEGER PRIMARY KEY, EVoucherId INTEGER NOT NULL, Name VARCHAR(250), Phone VARCHAR(100), EMail VARCHAR(100),
  RegistrationAddress VARCHAR(500), TIN VARCHAR(20), CitizenshipId INTEGER);
CREATE TABLE IF NOT EXISTS vko_evoucherindividualperson (
  Id INTEGER PRIMARY KEY, EVoucherId INTEGER NOT NULL, LastName VARCHAR(100), FirstName VARCHAR(100), MiddleName VARCHAR(100),
  Phone VARCHAR(100), EMail VARCHAR(100), CitizenshipId INTEGER, RegistrationAddress VARCHAR(500), DocumentType INTEGER,
  DocumentNumber VARCHAR(50), TIN VARCHAR(20));
CREATE TABLE IF NOT EXISTS vko_evouchertouristcustomer (Id INTEGER PRIMARY KEY, EVoucherId INTEGER NOT NULL, TouristId INTEGER);

-- Comments of an order book and when each was read.
-- CommentSeverity: 1 information, 2 warning, 3 important; an internal comment is the operator's own.
CREATE TABLE IF NOT EXISTS vko_orderbookcomment (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, Text VARCHAR(2000), CreatorEmployeeId INTEGER,
  CreationTime DATETIME, ReadTime DATETIME, CommentSeverity INTEGER NOT NULL DEFAULT 1, IsInternal BOOLEAN NOT NULL DEFAULT 0,
  CreatorGuid VARCHAR(38), CreatorPartnerContactId INTEGER, ReaderGuid VARCHAR(38), ReaderEmployeeId INTEGER);

-- The invoice operations each save asked for, as the save's extra value listed them.
CREATE TABLE IF NOT EXISTS vko_invoiceoperation (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, SaveTime DATETIME, Flag INTEGER,
  OrderNumber INTEGER, RateDate VARCHAR(20));

-- What the editor loads beside a book: tariffs, the bank accounts of the book's organisation and
-- the contacts of its agency.
CREATE TABLE IF NOT EXISTS vko_demotariff (
  Id INTEGER PRIMARY KEY, TariffType INTEGER, Name_multilanguage VARCHAR(100), CurrencyId INTEGER, Percent REAL,
  Inactive BOOLEAN, ShortName VARCHAR(20), HotelId INTEGER, HotelSetId INTEGER, SupplierId INTEGER,
  ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vko_demobankaccount (
  Id INTEGER PRIMARY KEY, OrgId INTEGER NOT NULL, Name VARCHAR(100), AccountNumber VARCHAR(30), Bik VARCHAR(12),
  CurrencyId INTEGER);
CREATE TABLE IF NOT EXISTS vko_democontact (
  Id INTEGER PRIMARY KEY, TouragencyNetworkId INTEGER, TouragencyContractId INTEGER, SubagencyCardId INTEGER,
  Name VARCHAR(100), Phone VARCHAR(30), EMail VARCHAR(60));

-- Pricing of the stand-in: prices per unit and day (hotel room categories, services, trips,
-- transfers, custom service types), commission and penalty rules.
CREATE TABLE IF NOT EXISTS vko_demoprice (
  Id INTEGER PRIMARY KEY, OrderType INTEGER NOT NULL, ObjectId INTEGER NOT NULL, CurrencyId INTEGER NOT NULL,
  NominalPrice CURRENCY NOT NULL, SalePrice CURRENCY NOT NULL, PerDay BOOLEAN NOT NULL,
  UNIQUE (OrderType, ObjectId));
-- A cancellation DaysBefore or fewer days before the service begins costs Percent of its price.
CREATE TABLE IF NOT EXISTS vko_demopenaltyrule (
  Id INTEGER PRIMARY KEY, DaysBefore INTEGER NOT NULL, CustomerPercent REAL NOT NULL, SupplierPercent REAL NOT NULL);
CREATE TABLE IF NOT EXISTS vko_democustomer (
  Id INTEGER PRIMARY KEY, Name VARCHAR(100), CurrencyId INTEGER, CommissionPercent REAL, Debt CURRENCY,
  OverdueDebt CURRENCY, AnnulledBalance CURRENCY, WalletBalance CURRENCY, CreditBalance CURRENCY);

-- Every table of the book's tree by the column that names its master: a book is read, saved and
-- removed by these, and the list reads the details of its books by them.
CREATE INDEX IF NOT EXISTS ix_vko_nonstandardservice_orderbookid ON vko_nonstandardservice (OrderBookId);
CREATE INDEX IF NOT EXISTS ix_vko_orderbookhistoryparam_orderbookhistoryid ON vko_orderbookhistoryparam (OrderBookHistoryId);
CREATE INDEX IF NOT EXISTS ix_vko_abodeorderroom_abodeorderid ON vko_abodeorderroom (AbodeOrderId);
CREATE INDEX IF NOT EXISTS ix_vko_abodeorderplace_abodeorderroomid ON vko_abodeorderplace (AbodeOrderRoomId);
CREATE INDEX IF NOT EXISTS ix_vko_abodeorderpacket_abodeorderplaceid ON vko_abodeorderpacket (AbodeOrderPlaceId);
CREATE INDEX IF NOT EXISTS ix_vko_abodeordertouristservice_abodeorderplaceid ON vko_abodeordertouristservice (AbodeOrderPlaceId);
CREATE INDEX IF NOT EXISTS ix_vko_abodeorderroomservice_abodeorderroomid ON vko_abodeorderroomservice (AbodeOrderRoomId);
CREATE INDEX IF NOT EXISTS ix_vko_abodeorderreservation_abodeorderid ON vko_abodeorderreservation (AbodeOrderId);
CREATE INDEX IF NOT EXISTS ix_vko_abodeorderattachmentfile_abodeorderid ON vko_abodeorderattachmentfile (AbodeOrderId);
CREATE INDEX IF NOT EXISTS ix_vko_allorder_orderbookid ON vko_allorder (OrderBookId);
CREATE INDEX IF NOT EXISTS ix_vko_transporderseat_transporderid ON vko_transporderseat (TranspOrderId);
CREATE INDEX IF NOT EXISTS ix_vko_transporderservice_transporderseatid ON vko_transporderservice (TranspOrderSeatId);
CREATE INDEX IF NOT EXISTS ix_vko_transporderreservation_transporderid ON vko_transporderreservation (TranspOrderId);
CREATE INDEX IF NOT EXISTS ix_vko_transporderattachmentfile_transporderid ON vko_transporderattachmentfile (TranspOrderId);
CREATE INDEX IF NOT EXISTS ix_vko_transferordertourist_transferorderid ON vko_transferordertourist (TransferOrderId);
CREATE INDEX IF NOT EXISTS ix_vko_transferorderattachmentfile_transferorderid ON vko_transferorderattachmentfile (TransferOrderId);
CREATE INDEX IF NOT EXISTS ix_vko_serviceorderservice_serviceorderid ON vko_serviceorderservice (ServiceOrderId);
CREATE INDEX IF NOT EXISTS ix_vko_serviceordertourist_serviceorderid ON vko_serviceordertourist (ServiceOrderId);
CREATE INDEX IF NOT EXISTS ix_vko_serviceordervoidedservice_serviceordertouristid ON vko_serviceordervoidedservice (ServiceOrderTouristId);
CREATE INDEX IF NOT EXISTS ix_vko_serviceorderattachmentfile_serviceorderid ON vko_serviceorderattachmentfile (ServiceOrderId);
CREATE INDEX IF NOT EXISTS ix_vko_customordertourist_customorderid ON vko_customordertourist (CustomOrderId);
CREATE INDEX IF NOT EXISTS ix_vko_customordertariff_customorderid ON vko_customordertariff (CustomOrderId);
CREATE INDEX IF NOT EXISTS ix_vko_customorderattachmentfile_customorderid ON vko_customorderattachmentfile (CustomOrderId);
CREATE INDEX IF NOT EXISTS ix_vkc_person_orderbookid ON vkc_person (OrderBookId);
CREATE INDEX IF NOT EXISTS ix_vkc_contact_personid ON vkc_contact (PersonId);
CREATE INDEX IF NOT EXISTS ix_vko_basedocument_orderbookid ON vko_basedocument (OrderBookId);
CREATE INDEX IF NOT EXISTS ix_vko_basedocumentitem_basedocumentid ON vko_basedocumentitem (BaseDocumentId);
CREATE INDEX IF NOT EXISTS ix_vkc_basedocumentitemext_basedocumentitemid ON vkc_basedocumentitemext (BaseDocumentItemId);
CREATE INDEX IF NOT EXISTS ix_vkc_payment_basedocumentid ON vkc_payment (BaseDocumentId);
CREATE INDEX IF NOT EXISTS ix_vkc_paymentschedule_basedocumentid ON vkc_paymentschedule (BaseDocumentId);
CREATE INDEX IF NOT EXISTS ix_vko_customerpenaltycondition_basedocumentid ON vko_customerpenaltycondition (BaseDocumentId);
CREATE INDEX IF NOT EXISTS ix_vko_supplierinvoice_orderbookid ON vko_supplierinvoice (OrderBookId);
CREATE INDEX IF NOT EXISTS ix_vko_supplierinvoiceitem_supplierinvoiceid ON vko_supplierinvoiceitem (SupplierInvoiceId);
CREATE INDEX IF NOT EXISTS ix_vko_supplierpenaltycondition_supplierinvoiceid ON vko_supplierpenaltycondition (SupplierInvoiceId);
CREATE INDEX IF NOT EXISTS ix_vkc_basedocumentcontact_orderbookid ON vkc_basedocumentcontact (OrderBookId);
CREATE INDEX IF NOT EXISTS ix_vko_eticket_orderbookid ON vko_eticket (OrderBookId);
CREATE INDEX IF NOT EXISTS ix_vko_evoucher_orderbookid ON vko_evoucher (OrderBookId);
CREATE INDEX IF NOT EXISTS ix_vko_evoucherperson_evoucherid ON vko_evoucherperson (EVoucherId);
CREATE INDEX IF NOT EXISTS ix_vko_evoucherjuridicalperson_evoucherid ON vko_evoucherjuridicalperson (EVoucherId);
CREATE INDEX IF NOT EXISTS ix_vko_evoucherindividualperson_evoucherid ON vko_evoucherindividualperson (EVoucherId);
CREATE INDEX IF NOT EXISTS ix_vko_evouchertouristcustomer_evoucherid ON vko_evouchertouristcustomer (EVoucherId);
-- The list of an agency's (a card holder's) books in number order, and the comments of the listed books.
CREATE INDEX IF NOT EXISTS ix_vko_orderbook_agency ON vko_orderbook (TouragencyId, DocNumber);
CREATE INDEX IF NOT EXISTS ix_vko_orderbook_card ON vko_orderbook (PersonalCardId, DocNumber);
CREATE INDEX IF NOT EXISTS ix_vko_orderbookcomment_book ON vko_orderbookcomment (OrderBookId);
-- What the list shows of every book, read from the indexes alone: its hotels in order, its customer
-- tourist first (then the others by Id) and its tourists' count.
CREATE INDEX IF NOT EXISTS ix_vko_abodeorder_book_hotel ON vko_abodeorder (OrderBookId, Id, HotelId);
CREATE INDEX IF NOT EXISTS ix_vko_tourist_book_customer ON vko_tourist (OrderBookId, IsCustomer DESC, Id, FullName_multilanguage);
