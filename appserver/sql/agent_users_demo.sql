-- The roles agencies give their new users, with the agency role's privileges.
INSERT OR IGNORE INTO as_role (guid, shortname, name_multilanguage) VALUES
  ('{8662BD07-6F3C-A941-8E3E-B37BB12D88DE}', 'touragencyuser', 'Пользователь турагентства'),
  ('{0C8D3F98-32EC-4026-8643-3F4102C6AC6D}', 'subagencyuser', 'Пользователь субагентства');
INSERT OR IGNORE INTO as_roleprivilege (roleid, objectguid, rights)
  SELECT r.id, p.objectguid, p.rights FROM as_role r, as_roleprivilege p JOIN as_role a ON a.id = p.roleid AND a.shortname = 'agent'
  WHERE r.shortname IN ('touragencyuser', 'subagencyuser');
-- Agency users keep their agency's accounts (view, edit, add, delete); whose they may keep, the
-- server decides.
INSERT OR IGNORE INTO as_roleprivilege (roleid, objectguid, rights)
  SELECT id, '{8F44484C-3B4B-46D3-8E76-DA1D6F09FDBD}', 15 FROM as_role WHERE shortname IN ('agent', 'touragencyuser', 'subagencyuser');
-- «Солнечный берег» (contract ТА-2026/07): the agency's account stands for its manager Морозова
-- and tunes the users; the booking clerk Кравец may neither tune users nor pay. Its subagency
-- ИП Морозова (partner 7, card СА-07/1) tunes its own.
INSERT OR IGNORE INTO vkc_partnercontact (Id, PartnerId, Name_multilanguage, PositionId, Phone, EMail) VALUES
  (31, 3, 'RUS=Кравец Олег', NULL, '+7 862 555-01-31', 'booking@sunshore.example');
INSERT OR IGNORE INTO as_user (id, guid, alias, name, partnerid) VALUES
  (24, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C4}', 'sunclerk', 'Кравец Олег', 3),
  (25, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C5}', 'subagent', 'ИП Морозова Е. П.', 7);
INSERT OR IGNORE INTO as_userrole (userid, roleid)
  SELECT u.id, r.id FROM as_user u JOIN as_role r ON r.shortname = CASE u.alias
    WHEN 'sunclerk' THEN 'touragencyuser' WHEN 'subagent' THEN 'subagencyuser' END
  WHERE u.alias IN ('sunclerk', 'subagent');
INSERT OR IGNORE INTO vko_user (UserGuid, TouragencyContractId, SubagencyCardId, TouragencyContactId, CanTuneUser,
  CanWalletPayment) VALUES
  ('{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C0}', 7, NULL, 30, 1, 1),
  ('{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C4}', 7, NULL, 31, 0, 0),
  ('{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C5}', NULL, 1, NULL, 1, NULL);
