-- Partners (agencies, suppliers, carriers, corporate clients) with their groups and juridical
-- persons, banks, and the contracts that let a partner buy: touragency contracts, subagency cards
-- (issued under an agency's contract) and corporate client contracts. Document status: 1 draft,
-- 2 in work, 3 closed.

CREATE TABLE IF NOT EXISTS vkc_grouppartner (
  Id INTEGER PRIMARY KEY, ParentId INTEGER, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT,
  IconId INTEGER, Internal BOOLEAN NOT NULL DEFAULT 0, Inactive BOOLEAN NOT NULL DEFAULT 0,
  ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_partnertype (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
-- TypeId 101 is a carrier.
CREATE TABLE IF NOT EXISTS vkc_partner (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name VARCHAR(150) NOT NULL, Name_MultiLanguage MLTEXT,
  TypeId INTEGER, TownId INTEGER, CID VARCHAR(20), Phone VARCHAR(30), EMail VARCHAR(60), WebSite VARCHAR(100),
  IsServiceProvider BOOLEAN NOT NULL DEFAULT 0, IsServiceConsumer BOOLEAN NOT NULL DEFAULT 0,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0,
  TranspCode VARCHAR(10), TicketPrefix VARCHAR(10), Comment MLTEXT);
CREATE TABLE IF NOT EXISTS vkc_partnergroup (
  Id INTEGER PRIMARY KEY, PartnerId INTEGER NOT NULL, GroupId INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS vkc_partnerjuridicalperson (
  Id INTEGER PRIMARY KEY, PartnerId INTEGER NOT NULL, JuridicalPersonId INTEGER NOT NULL);
-- A partner's office (one row at most) and the people who work there.
CREATE TABLE IF NOT EXISTS vkc_companycontact (
  Id INTEGER PRIMARY KEY, PartnerId INTEGER NOT NULL, PostAddress VARCHAR(255), Phone VARCHAR(30), Fax VARCHAR(30),
  Email VARCHAR(60), Website VARCHAR(100), Comment VARCHAR(255));
CREATE TABLE IF NOT EXISTS vkc_partnercontact (
  Id INTEGER PRIMARY KEY, PartnerId INTEGER NOT NULL, Name_multilanguage MLTEXT, PositionId INTEGER, Phone VARCHAR(30),
  Fax VARCHAR(30), EMail VARCHAR(60), Skype VARCHAR(60), Messenger VARCHAR(60), IsDirector BOOLEAN NOT NULL DEFAULT 0,
  IsChiefaccountant BOOLEAN NOT NULL DEFAULT 0);

CREATE TABLE IF NOT EXISTS vkc_legalform (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(10) NOT NULL, Name_multilanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_juridicalperson (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name VARCHAR(150) NOT NULL, LegalFormId INTEGER,
  TownId INTEGER, TIN VARCHAR(12), KPP VARCHAR(9), Inactive BOOLEAN NOT NULL DEFAULT 0,
  ExternalOwned BOOLEAN NOT NULL DEFAULT 0, RegistryNumber VARCHAR(20), ForInternationalPayments VARCHAR(150),
  PenaltyTaxSchemeId INTEGER, SimplifiedScheme BOOLEAN NOT NULL DEFAULT 0, Comment VARCHAR(255),
  JuridicalAddress MLTEXT, Internal BOOLEAN NOT NULL DEFAULT 0, OKPO VARCHAR(10), OGRN VARCHAR(15),
  EFRTANumber VARCHAR(20));
CREATE TABLE IF NOT EXISTS vkc_bank (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name VARCHAR(150) NOT NULL, BIC VARCHAR(9),
  CorrAccount VARCHAR(20), TownId INTEGER, Inactive BOOLEAN NOT NULL DEFAULT 0,
  ExternalOwned BOOLEAN NOT NULL DEFAULT 0, Comment VARCHAR(255));
CREATE TABLE IF NOT EXISTS vkc_bankaccount (
  Id INTEGER PRIMARY KEY, JuridicalPersonId INTEGER NOT NULL, BankId INTEGER NOT NULL, AccountNumber VARCHAR(20),
  CurrencyId INTEGER, Description_multilanguage MLTEXT, IsDefault BOOLEAN NOT NULL DEFAULT 0,
  Inactive BOOLEAN NOT NULL DEFAULT 0);

-- A network that shares one wallet (UseNetworkWallet) pays its agencies' invoices from WalletId;
-- the contracts of its agencies name that wallet.
CREATE TABLE IF NOT EXISTS vko_touragencynetwork (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0,
  UseNetworkWallet BOOLEAN NOT NULL DEFAULT 0, WalletId INTEGER);
-- A customer's wallet (prepaid money) in the currency of its contract.
CREATE TABLE IF NOT EXISTS vkc_wallet (
  Id INTEGER PRIMARY KEY, DocNumber VARCHAR(20) NOT NULL, PartnerId INTEGER, TownId INTEGER, CurrencyId INTEGER);

CREATE TABLE IF NOT EXISTS vko_touragencycontract (
  Id INTEGER PRIMARY KEY, TouragencyId INTEGER NOT NULL, DocNumber VARCHAR(20) NOT NULL, DocDate DATETIME,
  BeginDate DATETIME, EndDate DATETIME, DocumentStatus INTEGER NOT NULL, OrgId INTEGER NOT NULL,
  TouragencyNetworkId INTEGER, IsSubagencyNetworkOwner BOOLEAN NOT NULL DEFAULT 0,
  Suspended BOOLEAN NOT NULL DEFAULT 0, ResponsibleId INTEGER, OTARemoting BOOLEAN NOT NULL DEFAULT 0,
  PriceListId INTEGER, CommissionTariffId INTEGER, CurrencyId INTEGER, ExchangeRuleId INTEGER,
  OrgJuridicalPersonId INTEGER, JuridicalPersonId INTEGER, BankAccountId INTEGER, OrgBankAccountId INTEGER,
  WalletId INTEGER, WorkRuleId INTEGER, CommissionFeeSchemeId INTEGER, ReservationTimeout INTEGER);
CREATE TABLE IF NOT EXISTS vko_subagencycard (
  Id INTEGER PRIMARY KEY, SubagencyId INTEGER NOT NULL, TouragencyContractId INTEGER NOT NULL,
  DocNumber VARCHAR(20) NOT NULL, DocDate DATETIME, DocumentStatus INTEGER NOT NULL,
  AllowReserveInOwnerBlocks BOOLEAN NOT NULL DEFAULT 0, Suspended BOOLEAN NOT NULL DEFAULT 0, ResponsibleId INTEGER,
  CommissionTariffId INTEGER);
-- Hotel rooms a touragency holds of a quota as its own block (its subagencies book them with the
-- card's leave): how many rooms of a room category, under the block's short name.
CREATE TABLE IF NOT EXISTS vko_touragencyabodeblock (
  Id INTEGER PRIMARY KEY, TouragencyId INTEGER NOT NULL, HotelQuotaId INTEGER NOT NULL, RoomCategoryId INTEGER NOT NULL,
  ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT, RoomQuantity INTEGER NOT NULL,
  -- A block its touragency shares with the touragencies of its network: they find it where their
  -- board asks for the network's blocks and book it like their own.
  TouragencyNetworkId INTEGER);
CREATE TABLE IF NOT EXISTS vkc_corporativeclientcontract (
  Id INTEGER PRIMARY KEY, CorporativeClientId INTEGER NOT NULL, DocNumber VARCHAR(20) NOT NULL, DocDate DATETIME,
  DocumentStatus INTEGER NOT NULL, OrgId INTEGER NOT NULL, Suspended BOOLEAN NOT NULL DEFAULT 0, ResponsibleId INTEGER,
  PriceListId INTEGER, CommissionTariffId INTEGER, CurrencyId INTEGER, ExchangeRuleId INTEGER,
  OrgJuridicalPersonId INTEGER, JuridicalPersonId INTEGER, WalletId INTEGER, WorkRuleId INTEGER);

-- Every contract of every partner, grouped by partner in ascending order as the client merges
-- them with its partner lookup: ContractType 2 subagency card, 3 touragency contract, 4 corporate
-- client contract.
DROP VIEW IF EXISTS vkc_partnercontract;
CREATE VIEW vkc_partnercontract AS
  SELECT c.TouragencyId AS PartnerId, 3 AS ContractType, c.Id AS ContractId, NULL AS OwnerTouragencyId,
         c.TouragencyNetworkId, c.DocumentStatus, o.RootOrgId, c.OrgId, c.IsSubagencyNetworkOwner,
         0 AS AllowReserveInOwnerBlocks, c.Suspended, c.ResponsibleId, c.OTARemoting
    FROM vko_touragencycontract c JOIN vkc_org o ON o.Id = c.OrgId
  UNION ALL
  SELECT s.SubagencyId, 2, s.Id, c.TouragencyId, c.TouragencyNetworkId, s.DocumentStatus, o.RootOrgId, c.OrgId, 0,
         s.AllowReserveInOwnerBlocks, s.Suspended, s.ResponsibleId, 0
    FROM vko_subagencycard s JOIN vko_touragencycontract c ON c.Id = s.TouragencyContractId
    JOIN vkc_org o ON o.Id = c.OrgId
  UNION ALL
  SELECT k.CorporativeClientId, 4, k.Id, NULL, NULL, k.DocumentStatus, o.RootOrgId, k.OrgId, 0, 0, k.Suspended,
         k.ResponsibleId, 0
    FROM vkc_corporativeclientcontract k JOIN vkc_org o ON o.Id = k.OrgId;
