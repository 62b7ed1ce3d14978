-- Invoices (base documents) as the invoice boxes, the documents register and the wallet dialogs
-- read them: the seller and buyer, the currency, schemes, commission and payment summary of an
-- invoice; the amounts of its lines and their parts; who made and who cancelled a payment, its
-- payment system, lock and transfer; the pay schedule and the customer's annulment conditions.
-- Tables that exist already take the columns they lack.

CREATE TABLE IF NOT EXISTS vko_basedocument (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, DocNumber INTEGER, DocumentType INTEGER,
  DocumentStatus INTEGER, Total CURRENCY, PrepayValue CURRENCY, CreationTime DATETIME,
  DocDate DATETIME, ResponsibleId INTEGER, OrgId INTEGER, JuridicalPersonId INTEGER, OrgRequisitesId INTEGER,
  BankAccountId INTEGER, PartnerId INTEGER, PartnerJuridicalPersonId INTEGER, PartnerRequisitesId INTEGER,
  PartnerBankAccountId INTEGER, PersonId INTEGER, OwnerPartnerId INTEGER, OwnerHotelId INTEGER, CurrencyId INTEGER,
  comment_multilanguage VARCHAR(255), CommissionContract BOOLEAN, CommissionPercent REAL, CommissionAbsoluteValue CURRENCY,
  DeductCommission BOOLEAN, PayDate DATETIME, PayDocument VARCHAR(255), TransactionScheme INTEGER, PaymentScheme INTEGER,
  PaymentsControlScheme INTEGER, PayPercentMargin REAL, CreatorGuid VARCHAR(38), CreatorEmployeeId INTEGER,
  CreatorPartnerContactId INTEGER, cpcPositionId INTEGER, cpcName_multilanguage VARCHAR(100),
  cgDescription_multilanguage VARCHAR(100), cgName_multilanguage VARCHAR(100));

CREATE TABLE IF NOT EXISTS vko_basedocumentitem (
  Id INTEGER PRIMARY KEY, BaseDocumentId INTEGER NOT NULL, BaseDocumentItemId INTEGER, OrderNumber INTEGER,
  Commission CURRENCY, TaxRate REAL, TaxSum CURRENCY, OnArrivalTotal CURRENCY, OnArrivalCurrencyId INTEGER,
  BackPaySum CURRENCY, TransactionScheme INTEGER, TaxSchemeId INTEGER, RoomPlacingName_multilanguage VARCHAR(100));

CREATE TABLE IF NOT EXISTS vkc_basedocumentitemext (
  Id INTEGER PRIMARY KEY, BaseDocumentItemId INTEGER NOT NULL, ExtType INTEGER, Worth CURRENCY,
  TaxId INTEGER, PercentValue REAL, Value CURRENCY, CurrencyId INTEGER);

CREATE TABLE IF NOT EXISTS vkc_payment (
  Id INTEGER PRIMARY KEY, BaseDocumentId INTEGER NOT NULL, PayDate DATETIME, PayDocument VARCHAR(40),
  PayAmount CURRENCY, Fixed BOOLEAN, AvoidanceDateTime DATETIME,
  PaymentSystemGuid VARCHAR(38), CommissionSum CURRENCY, CreationTime DATETIME, CreatorGuid VARCHAR(38),
  CreatorEmployeeId INTEGER, cgDescription_multilanguage VARCHAR(100), cgName_multilanguage VARCHAR(100),
  AvoiderGuid VARCHAR(38), AvoiderEmployeeId INTEGER, agDescription_multilanguage VARCHAR(100),
  agName_multilanguage VARCHAR(100), Locked BOOLEAN, IsTransferred BOOLEAN, IsTransfer BOOLEAN,
  TransferBaseDocumentId INTEGER, TransferPaymentId INTEGER, TransferDocumentStatus INTEGER,
  TransferOrderbookId INTEGER, WalletId INTEGER, Comment_multilanguage VARCHAR(255));

-- Who made and who cancelled a payment is kept with it by name (a user's name and description), as
-- the user was when he did so.
CREATE TRIGGER IF NOT EXISTS vkc_payment_author_names AFTER INSERT ON vkc_payment BEGIN
  UPDATE vkc_payment SET
    cgName_multilanguage = COALESCE(NEW.cgName_multilanguage, (SELECT u.name FROM as_user u WHERE u.guid = NEW.CreatorGuid)),
    cgDescription_multilanguage = COALESCE(NEW.cgDescription_multilanguage, (SELECT c.description_multilanguage FROM as_user u
      JOIN as_user_card c ON c.userid = u.id WHERE u.guid = NEW.CreatorGuid)),
    agName_multilanguage = COALESCE(NEW.agName_multilanguage, (SELECT u.name FROM as_user u WHERE u.guid = NEW.AvoiderGuid)),
    agDescription_multilanguage = COALESCE(NEW.agDescription_multilanguage, (SELECT c.description_multilanguage FROM as_user u
      JOIN as_user_card c ON c.userid = u.id WHERE u.guid = NEW.AvoiderGuid))
  WHERE Id = NEW.Id;
END;
CREATE TRIGGER IF NOT EXISTS vkc_payment_avoider_names AFTER UPDATE OF AvoiderGuid ON vkc_payment BEGIN
  UPDATE vkc_payment SET
    agName_multilanguage = (SELECT u.name FROM as_user u WHERE u.guid = NEW.AvoiderGuid),
    agDescription_multilanguage = (SELECT c.description_multilanguage FROM as_user u JOIN as_user_card c ON c.userid = u.id
      WHERE u.guid = NEW.AvoiderGuid)
  WHERE Id = NEW.Id;
END;

CREATE TABLE IF NOT EXISTS vkc_paymentschedule (
  Id INTEGER PRIMARY KEY, BaseDocumentId INTEGER NOT NULL, PaymentDate DATETIME, PrepayPercent REAL,
  SumToPay CURRENCY, CurrencyId INTEGER);

CREATE TABLE IF NOT EXISTS vko_customerpenaltycondition (
  Id INTEGER PRIMARY KEY, BaseDocumentId INTEGER NOT NULL, CalcDate DATETIME, CalcSum CURRENCY);

-- Wallets of the customers are the demo customers' balances (their Id is the wallet's; call 302
-- reads them): the money left in the wallet (WalletBalance), the credit balance, and beside them
-- the credit limit and the contract the wallet belongs to. A wallet payment of an invoice moves
-- money between the wallet and the invoice.
CREATE TABLE IF NOT EXISTS vko_democustomer (
  Id INTEGER PRIMARY KEY, Name VARCHAR(100), CurrencyId INTEGER, CommissionPercent REAL, Debt CURRENCY,
  OverdueDebt CURRENCY, AnnulledBalance CURRENCY, WalletBalance CURRENCY, CreditBalance CURRENCY,
  CreditLimit CURRENCY, PartnerId INTEGER, DocNumder VARCHAR(30));

-- Money put into a wallet by hand (the customer payments view), and each wallet movement.
CREATE TABLE IF NOT EXISTS vkc_customerpayment (
  Id INTEGER PRIMARY KEY, WalletId INTEGER NOT NULL, PaymentSystemGuid VARCHAR(38), PayDocument VARCHAR(40),
  PayDate DATETIME, PayAmount CURRENCY, CreationTime DATETIME, CreatorEmployeeId INTEGER, AvoidanceDateTime DATETIME,
  BaseDocumentId INTEGER, PaymentId INTEGER, Comment_multilanguage VARCHAR(255), CreatorGuid VARCHAR(38),
  AvoiderGuid VARCHAR(38), AvoiderEmployeeId INTEGER, CreatorPartnerContactId INTEGER);

-- How the annulment penalties of an invoice are calculated: a condition per order (and moment)
-- of a customer invoice (CustomerInvoiceId) or a supplier invoice (SupplierInvoiceId), and the
-- day items of each condition (PenaltyScheduleId).
CREATE TABLE IF NOT EXISTS vko_penaltyconditiondetail (
  Id INTEGER PRIMARY KEY, CustomerInvoiceId INTEGER, SupplierInvoiceId INTEGER, AvoidanceDateTime DATETIME,
  PenaltySum CURRENCY, CurrencyId INTEGER, InvoiceValue CURRENCY, InvoiceCurrencyId INTEGER, Rate REAL,
  BeforeVisitPeriod INTEGER, AfterOrderPeriod INTEGER, OrderAmount INTEGER, ServiceTypeId INTEGER, Refundable BOOLEAN,
  PercentValue REAL, AbsoluteValue CURRENCY, OrderNumber INTEGER, CustomOrderId INTEGER, OrderClsid VARCHAR(38),
  CustomOrderServiceTypeId INTEGER);
CREATE TABLE IF NOT EXISTS vko_penaltycalcdetail (
  Id INTEGER PRIMARY KEY, PenaltyScheduleId INTEGER NOT NULL, DateDay DATETIME, Value CURRENCY, InvoiceValue CURRENCY,
  Rate REAL, NumberPosition INTEGER);

-- Supplier invoices as the supplier invoice box keeps them: the supplier, its contract and
-- requisites, the contracting organisation, what was paid and when, the payment sent mark and the
-- reconciliation with the supplier; their items and the supplier's pay schedule.
CREATE TABLE IF NOT EXISTS vko_supplierinvoice (
  Id INTEGER PRIMARY KEY, OrderBookId INTEGER NOT NULL, DocNumber INTEGER, OrderNumber INTEGER,
  DocumentStatus INTEGER, SupplierPaymentScheme INTEGER, IsPenalty BOOLEAN, Total CURRENCY,
  AbodeOrderId INTEGER, TranspOrderId INTEGER, TransferOrderId INTEGER, ServiceOrderId INTEGER,
  CustomOrderId INTEGER, DocDate DATETIME, CurrencyId INTEGER, CreatorId INTEGER, PayAmount CURRENCY, PayDate DATETIME,
  PayDocument VARCHAR(255), PaySent BOOLEAN, VerifiedWithSupplier BOOLEAN, TransactionScheme INTEGER, PaymentScheme INTEGER,
  SupplierOrderNumber VARCHAR(30), SupplierInvoiceNumber VARCHAR(30), SupplierId INTEGER, HotelSupplierId INTEGER,
  OnceOnlySupplierCard VARCHAR(100), ContractNumber VARCHAR(30), ContractDate DATETIME, SupplierJuridicalPersonId INTEGER,
  SupplierRequisitesId INTEGER, SupplierBankAccountId INTEGER, OrgId INTEGER, OrgJuridicalPersonId INTEGER,
  OrgRequisitesId INTEGER, OrderData VARCHAR(255));
CREATE TABLE IF NOT EXISTS vko_supplierinvoiceitem (
  Id INTEGER PRIMARY KEY, SupplierInvoiceId INTEGER NOT NULL, NumberPosition INTEGER, Quantity INTEGER, Initial CURRENCY,
  Accrued CURRENCY, CurrencyId INTEGER, OrderTouristRef INTEGER, RoomPlacingName_multilanguage VARCHAR(100));
CREATE TABLE IF NOT EXISTS vko_supplierpayschedule (
  Id INTEGER PRIMARY KEY, SupplierInvoiceId INTEGER NOT NULL, PaymentDate DATETIME, PaymentPercent REAL, Amount CURRENCY);
CREATE TABLE IF NOT EXISTS vko_supplierpenaltycondition (
  Id INTEGER PRIMARY KEY, SupplierInvoiceId INTEGER NOT NULL, CalcDate DATETIME, CalcSum CURRENCY);
