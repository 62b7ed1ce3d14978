-- The demo's roles and who has them:
--   admin       the administrator: every privilege;
--   manager     an operator manager (employee of the Sochi branch): order books and their private customers viewed,
--               changed and added, not deleted; the hotels' list changed; the password and prices;
--   agency      a user of the agency «Солнечный берег» (partner 3, no employee): its own agency's
--               order books viewed, changed and added, persons viewed and added;
--               "bay" is a user of «Бухта Тур» (partner 51) of the network «Приморье», which pays
--               from the network's shared wallet;
--   reader      a read-only employee: order books and persons viewed, nothing changed;
--   card        Иванов Иван Петрович, a private person who buys under his personal card ПК-000101 (no agency,
--               no employee): the agent's rights, over his own card's books only.
-- "antalya" and "fired" hold the manager's role; "noemployee" none (no documents at all).
UPDATE as_role SET allprivileges = 1 WHERE shortname = 'admin';
INSERT OR IGNORE INTO as_role (id, guid, shortname, name_multilanguage) VALUES
  (4, '{6F1B0A1F-2C3D-4E5F-8091-A2B3C4D5E6F7}', 'reader', 'Только просмотр');
INSERT OR IGNORE INTO as_user (id, guid, alias, name, partnerid) VALUES
  (20, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C0}', 'agency', 'Агентство «Солнечный берег»', 3),
  (21, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C1}', 'reader', 'Орлов Игорь', NULL),
  (22, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C2}', 'bay', 'Агентство «Бухта Тур»', 51);
INSERT OR IGNORE INTO as_user (id, guid, alias, name, personalcardid) VALUES
  (23, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C3}', 'card', 'Иванов Иван Петрович', 1);
-- The agencies' accounts in English.
INSERT OR IGNORE INTO as_user_name (userid, language, name) VALUES
  (20, 'ENU', 'Sunny Shore agency'), (22, 'ENU', 'Bay Tour agency');
-- The read-only user is the accountant Орлов И., an employee who had no account.
UPDATE vkc_employee SET UserGUID = '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C1}' WHERE Id = 6 AND UserGUID IS NULL;
INSERT OR IGNORE INTO as_userrole (userid, roleid)
  SELECT u.id, r.id FROM as_user u JOIN as_role r ON r.shortname = CASE u.alias
    WHEN 'admin' THEN 'admin' WHEN 'manager' THEN 'manager' WHEN 'antalya' THEN 'manager' WHEN 'fired' THEN 'manager'
    WHEN 'agency' THEN 'agent' WHEN 'bay' THEN 'agent' WHEN 'card' THEN 'agent' WHEN 'reader' THEN 'reader' END;
-- The objects as the client declares them: the order book {6E0F4A51-...63}, its private
-- customer {...64}, the persons {...65}, the hotels' list {5B1E0C2A-...301}, the password {D8436888-...}, prices
-- {E215FEF6-...}. An object no role of a user grants is answered with no privileges.
INSERT OR IGNORE INTO as_roleprivilege (roleid, objectguid, rights)
  SELECT r.id, p.objectguid, p.rights FROM as_role r JOIN (
    SELECT 'manager' AS role, '{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E63}' AS objectguid, 7 AS rights
    UNION ALL SELECT 'manager', '{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E64}', 7
    UNION ALL SELECT 'manager', '{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E301}', 7
    UNION ALL SELECT 'manager', '{D8436888-2734-4584-B783-AD1B8FB6F1BB}', 1
    UNION ALL SELECT 'manager', '{E215FEF6-27BE-4412-8E83-C6327AF7FCD2}', 1
    UNION ALL SELECT 'agent', '{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E63}', 7
    UNION ALL SELECT 'agent', '{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E64}', 5
    UNION ALL SELECT 'agent', '{D8436888-2734-4584-B783-AD1B8FB6F1BB}', 1
    UNION ALL SELECT 'agent', '{E215FEF6-27BE-4412-8E83-C6327AF7FCD2}', 1
    UNION ALL SELECT 'reader', '{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E63}', 1
    UNION ALL SELECT 'reader', '{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E64}', 1
    UNION ALL SELECT 'reader', '{D8436888-2734-4584-B783-AD1B8FB6F1BB}', 1
    UNION ALL SELECT 'manager', '{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E65}', 7
    UNION ALL SELECT 'agent', '{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E65}', 5
    UNION ALL SELECT 'reader', '{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E65}', 1
  ) p ON p.role = r.shortname;
-- The order book's guarded actions {6E0F4A51-...5F01} ... {...5F21}: the operator manager may confirm
-- orders, annul services, change costs, tariffs and penalties and mark orders sent to the supplier; the
-- agency and the reader none.
INSERT OR IGNORE INTO as_roleprivilege (roleid, objectguid, rights)
  SELECT r.id, g.objectguid, 1 FROM as_role r JOIN (
    SELECT '{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F02}' AS objectguid
    UNION ALL SELECT '{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F03}'
    UNION ALL SELECT '{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F08}'
    UNION ALL SELECT '{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F09}'
    UNION ALL SELECT '{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F0D}'
    UNION ALL SELECT '{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F0E}'
    UNION ALL SELECT '{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F10}'
    UNION ALL SELECT '{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F21}'
  ) g WHERE r.shortname = 'manager';
-- The reference cards' documents: partners {2C6A8E14-...9F01}, juridical persons {...9F02}, banks {...9F03}. The operator
-- manager views, changes and adds them (an outside system's record only with asoExternalOwnedModify, which no demo role
-- grants); the reader views them; the agency none.
INSERT OR IGNORE INTO as_roleprivilege (roleid, objectguid, rights)
  SELECT r.id, c.objectguid, CASE r.shortname WHEN 'manager' THEN 7 ELSE 1 END FROM as_role r JOIN (
    SELECT '{2C6A8E14-5B3D-4F71-9A0E-7D1C3B5E9F01}' AS objectguid
    UNION ALL SELECT '{2C6A8E14-5B3D-4F71-9A0E-7D1C3B5E9F02}'
    UNION ALL SELECT '{2C6A8E14-5B3D-4F71-9A0E-7D1C3B5E9F03}'
  ) c WHERE r.shortname IN ('manager', 'reader');
-- The order book's non-standard services (sub-documents of the book: accommodation {AEC2FBE0-...},
-- service order {DC80D3B2-...}): the operator manager views, changes and adds them; the reader views
-- them; the agency none (an agency orders no non-standard services).
INSERT OR IGNORE INTO as_roleprivilege (roleid, objectguid, rights)
  SELECT r.id, n.objectguid, CASE r.shortname WHEN 'manager' THEN 7 ELSE 1 END FROM as_role r JOIN (
    SELECT '{AEC2FBE0-0895-41A9-B6D6-CC11944906BF}' AS objectguid
    UNION ALL SELECT '{DC80D3B2-165E-4B62-97C1-354DFDC999C4}'
  ) n WHERE r.shortname IN ('manager', 'reader');
-- Special offers {499F620E-...} (asoSPO): the operator manager views them (the price details link
-- to the offers that priced a day); the agency and the reader none.
INSERT OR IGNORE INTO as_roleprivilege (roleid, objectguid, rights)
  SELECT r.id, '{499F620E-E4CA-48B2-89F5-20FAE251244A}', 1 FROM as_role r WHERE r.shortname = 'manager';
-- The hotel contracts {3A9E6C21-...1E44}: the operator manager changes their users.
INSERT OR IGNORE INTO as_roleprivilege (roleid, objectguid, rights)
  SELECT id, '{3A9E6C21-4F7B-4D18-9B2E-5C0D8A7F1E44}', 7 FROM as_role WHERE shortname = 'manager';
-- The hotel tariffs {7B2E4C90-...4E31} (adHotelTariff): the operator manager changes their rates,
-- the reader views them.
INSERT OR IGNORE INTO as_roleprivilege (roleid, objectguid, rights)
  SELECT id, '{7B2E4C90-1D3A-4F56-8E21-9C0A5B6D4E31}', CASE shortname WHEN 'manager' THEN 3 ELSE 1 END FROM as_role
  WHERE shortname IN ('manager', 'reader');
-- The transport contracts {5ECF4FD4-...1F21} (adTranspContract): the operator manager changes their
-- blocks' times and seat quotas, the reader views them.
INSERT OR IGNORE INTO as_roleprivilege (roleid, objectguid, rights)
  SELECT id, '{5ECF4FD4-8500-42DB-9D09-F0E6B7D01F21}', CASE shortname WHEN 'manager' THEN 3 ELSE 1 END FROM as_role
  WHERE shortname IN ('manager', 'reader');
