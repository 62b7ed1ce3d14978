-- Customers of every kind for the order books' customer box: the organisations' work rules with
-- private persons (the root organisation has none), and a touragency whose contract is in work
-- but suspended.
UPDATE vkc_org SET PersonWorkRuleId = 1 WHERE Id = 2;
UPDATE vkc_org SET PersonWorkRuleId = 2 WHERE Id = 3;
INSERT INTO vkc_partner (Id, ShortName, Name, Name_MultiLanguage, TypeId, TownId, CID, Phone, EMail, WebSite,
  IsServiceProvider, IsServiceConsumer, Inactive) VALUES
  (12, 'Ветер стр.', 'ООО «Ветер странствий»', 'RUS=ООО «Ветер странствий»|EN=Wanderwind LLC', 7, 8, 'TA-0012',
   '+7 862 555-01-12', NULL, NULL, 0, 1, 0);
INSERT INTO vkc_partnergroup (Id, PartnerId, GroupId) VALUES (15, 12, 2);
INSERT INTO vko_touragencycontract (Id, TouragencyId, DocNumber, DocDate, BeginDate, EndDate, DocumentStatus, OrgId,
  TouragencyNetworkId, IsSubagencyNetworkOwner, Suspended, ResponsibleId, PriceListId, CommissionTariffId, CurrencyId,
  ExchangeRuleId, OrgJuridicalPersonId, JuridicalPersonId, BankAccountId, OrgBankAccountId, WalletId, WorkRuleId,
  CommissionFeeSchemeId, ReservationTimeout) VALUES
  (13, 12, 'ТА-2026/13', 46050, 46050, 46387, 2, 2, NULL, 0, 1, 2, 1, 1, 1, 1, 1, NULL, NULL, NULL, NULL, 1, NULL, 48);
