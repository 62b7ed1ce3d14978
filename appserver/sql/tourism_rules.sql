-- Price lists, taxes, work rules of customers, bonus schemes, promo actions, payment systems, sale
-- rules, one-time supplier cards, e-voucher work rules, extended order statuses, and the plain
-- reference books that hold only a code and a name (one table, one Kind per book).

CREATE TABLE IF NOT EXISTS vkc_simplereference (
  Kind VARCHAR(40) NOT NULL, Id INTEGER NOT NULL, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT,
  IconId INTEGER, Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0,
  PRIMARY KEY (Kind, Id));

CREATE TABLE IF NOT EXISTS vkc_pricelist (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT, CurrencyId INTEGER,
  DiscountTariffId INTEGER, Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_tax (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT, Percent REAL,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
-- How a private person buys: the organisation that sells, currency, exchange rule, price list.
CREATE TABLE IF NOT EXISTS vkc_personworkrule (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT, OrgId INTEGER,
  CurrencyId INTEGER, ExchangeRuleId INTEGER, PriceListId INTEGER, OrgJuridicalPersonId INTEGER,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_internetworkrule (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT, OrgId INTEGER,
  ReservationOrgId INTEGER, Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
-- BonusSchemeType 1 counts overnights, 2 the sales sum.
CREATE TABLE IF NOT EXISTS vkc_bonusscheme (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT, BonusSchemeType INTEGER NOT NULL,
  CurrencyId INTEGER, Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_bonusschemeperiod (
  Id INTEGER PRIMARY KEY, BonusSchemeId INTEGER NOT NULL, BeginDate DATETIME, EndDate DATETIME);
CREATE TABLE IF NOT EXISTS vkc_bonusschemelevel (
  Id INTEGER PRIMARY KEY, BonusSchemePeriodId INTEGER NOT NULL, OvernightQuantity INTEGER, SalesSum CURRENCY,
  CommissionTariffId INTEGER, DiscountTariffId INTEGER);
CREATE TABLE IF NOT EXISTS vkc_paymentsystem (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT, Guid VARCHAR(38),
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_salerule (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT, OrgId INTEGER,
  IncludeChildrenOrg BOOLEAN NOT NULL DEFAULT 0, Inactive BOOLEAN NOT NULL DEFAULT 0,
  ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
-- The organisations a sale rule opens (IncludeChildrenOrg: and those below) or shuts (Excluded); the
-- nearest entry to an organisation decides.
CREATE TABLE IF NOT EXISTS vkc_saleruleorgavail (
  Id INTEGER PRIMARY KEY, SaleRuleId INTEGER NOT NULL, OrgId INTEGER NOT NULL,
  IncludeChildrenOrg BOOLEAN NOT NULL DEFAULT 0, Excluded BOOLEAN NOT NULL DEFAULT 0);
-- VerificationMethod: how a promo code is checked (4 and 5 show the code to agencies). BeginDate and
-- EndDate: when it is sold; the trip period (dates, a season or an event; none: any trip): the stays
-- it is for; a price list: the prices it sells at.
CREATE TABLE IF NOT EXISTS vkc_promoaction (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT, PromoCode VARCHAR(20),
  VerificationMethod INTEGER NOT NULL DEFAULT 1, DocumentStatus INTEGER NOT NULL, DiscountTariffId INTEGER,
  BeginDate DATETIME, EndDate DATETIME, Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0,
  SaleRuleId INTEGER, BeginTripDate DATETIME, EndTripDate DATETIME, SeasonId INTEGER, EventId INTEGER,
  ClientTypeAvailId INTEGER, PricelistId INTEGER);
-- The hotels (their suppliers, contracts, quotas) a promo action is sold for, each with the nominal
-- tariff its rooms are then bought at; an empty value fits any.
CREATE TABLE IF NOT EXISTS vkc_hotelpromoaction (
  Id INTEGER PRIMARY KEY, PromoActionId INTEGER NOT NULL, HotelId INTEGER, SupplierId INTEGER, HotelContractId INTEGER,
  HotelQuotaId INTEGER, NominalTariffId INTEGER);
-- A supplier met once: either a partner (SupplierId) or one of the operator's organisations (OrgId).
CREATE TABLE IF NOT EXISTS vkc_onceonlysuppliercard (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, OrgId INTEGER, SupplierId INTEGER, HotelId INTEGER,
  TownId INTEGER, TimeZone VARCHAR(38), DocumentStatus INTEGER NOT NULL, Inactive BOOLEAN NOT NULL DEFAULT 0,
  -- 1 by the supplier's invoices, 2 by the supplier's contract (paid by the customer), 3 commission back.
  PaymentScheme INTEGER,
  -- The supplier is paid under a commission contract: the order's nominal and initial costs are typed.
  CommissionContract BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_evoucherworkrule (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_evoucherremoting (
  Id INTEGER PRIMARY KEY, EVoucherWorkRuleId INTEGER NOT NULL, InteractionName VARCHAR(60),
  RemotingInteractParams VARCHAR(200), RemotingInteractID INTEGER, RemotingGuid VARCHAR(38));
CREATE TABLE IF NOT EXISTS vko_orderextstatus (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);

-- Special offers: the identity text the transaction log shows for them, the header their
-- document shows, and what an offer does to the demo prices of its hotel's lines that lie wholly
-- in its period (none without a TariffKind): 3 it sells Percent below the tariff (the tariff's
-- sale is the offer's plus Percent of it); 10 it would pay a commission of Percent of the sale,
-- which the order's own commission outranks.
CREATE TABLE IF NOT EXISTS vkc_spo (
  Id INTEGER PRIMARY KEY, Number VARCHAR(20) NOT NULL, HotelId INTEGER, BeginDate DATETIME, EndDate DATETIME,
  Description_multilanguage MLTEXT, CreationTime DATETIME, IsDraft BOOLEAN NOT NULL DEFAULT 0,
  TariffKind INTEGER, Percent REAL);
-- Electronic ticket templates (the text of a template).
CREATE TABLE IF NOT EXISTS vkc_eticketbody (
  Id INTEGER PRIMARY KEY, Template TEXT);
-- Who receives the curation messages of a hotel.
CREATE TABLE IF NOT EXISTS vkc_hotelcurationreceiver (
  Id INTEGER PRIMARY KEY, HotelId INTEGER NOT NULL, EmployeeId INTEGER NOT NULL);

-- Person ids submitted by person editors (call 302) for the server's duplicate search.
CREATE TABLE IF NOT EXISTS vkc_submittedperson (
  Id INTEGER PRIMARY KEY, SessionUserId INTEGER, PersonId INTEGER NOT NULL, SubmitTime DATETIME);
