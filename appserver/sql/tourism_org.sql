-- The tour operator's organisation tree, its employees (each may be the employee of one user of
-- as_user, by the user's GUID) and the rules that open other employees' documents to an employee.

CREATE TABLE IF NOT EXISTS vkc_org (
  Id INTEGER PRIMARY KEY, ParentId INTEGER, RootOrgId INTEGER NOT NULL, ShortName VARCHAR(20) NOT NULL,
  Name_MultiLanguage MLTEXT, OrgType INTEGER NOT NULL DEFAULT 1, TownId INTEGER, ExchangeRuleId INTEGER,
  DefaultCurrencyId INTEGER, DefaultPricelistId INTEGER, SalesChannelId INTEGER, ReportDeliveryURL VARCHAR(250),
  AllowSupplierContract BOOLEAN NOT NULL DEFAULT 0, AllowCustomerContract BOOLEAN NOT NULL DEFAULT 0,
  AllowService BOOLEAN NOT NULL DEFAULT 0, Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0,
  PersonWorkRuleId INTEGER);
CREATE TABLE IF NOT EXISTS vkc_orgjuridicalperson (
  Id INTEGER PRIMARY KEY, OrgId INTEGER NOT NULL, JuridicalPersonId INTEGER NOT NULL,
  IsDefault BOOLEAN NOT NULL DEFAULT 0);

CREATE TABLE IF NOT EXISTS vkc_position (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
-- Fired is 1 for an employee who left (the active lookup filters on it).
CREATE TABLE IF NOT EXISTS vkc_employee (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT, OrgId INTEGER,
  PositionId INTEGER, UserGUID VARCHAR(38) UNIQUE, Phone VARCHAR(30), EMail VARCHAR(60),
  Fired INTEGER NOT NULL DEFAULT 0, Inactive BOOLEAN NOT NULL DEFAULT 0);

-- What GranteeId may see of others' documents: every employee (OrgId and EmployeeId Null), every
-- employee of an organisation and the organisations below it (EmployeeId Null), or one employee;
-- DocumentType Null for every kind of document.
CREATE TABLE IF NOT EXISTS vkc_employeeaccessrule (
  Id INTEGER PRIMARY KEY, GranteeId INTEGER NOT NULL, OrgId INTEGER, EmployeeId INTEGER, DocumentType INTEGER,
  AllowModify BOOLEAN NOT NULL DEFAULT 0);

CREATE TABLE IF NOT EXISTS vkc_accessrule (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_MultiLanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS vkc_saleschannel (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, Name_multilanguage MLTEXT,
  Inactive BOOLEAN NOT NULL DEFAULT 0, ExternalOwned BOOLEAN NOT NULL DEFAULT 0);
-- User icons: 16x16 and 32x32 bitmaps.
CREATE TABLE IF NOT EXISTS vkc_icon (
  Id INTEGER PRIMARY KEY, ShortName VARCHAR(20) NOT NULL, SmallIcon BLOB, LargeIcon BLOB);
