-- The demo's roles and who has them:
--   admin       the administrator: every privilege;
--   manager     an operator manager (employee of the Sochi branch): order books and persons viewed,
--               changed and added, not deleted; reference books changed; the password and prices;
--   agency      a user of the agency «Солнечный берег» (partner 3, no employee): its own agency's
--               order books viewed, changed and added, persons viewed and added;
--   reader      a read-only employee: order books and persons viewed, nothing changed.
-- "antalya" and "fired" hold the manager's role; "noemployee" none (no documents at all).
UPDATE as_role SET allprivileges = 1 WHERE shortname = 'admin';
INSERT OR IGNORE INTO as_role (id, guid, shortname, name_multilanguage) VALUES
  (4, '{6F1B0A1F-2C3D-4E5F-8091-A2B3C4D5E6F7}', 'reader', 'Только просмотр');
INSERT OR IGNORE INTO as_user (id, guid, alias, name, partnerid) VALUES
  (20, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C0}', 'agency', 'Агентство «Солнечный берег»', 3),
  (21, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C1}', 'reader', 'Орлов Игорь', NULL);
-- The read-only user is the accountant Орлов И., an employee who had no account.
UPDATE vkc_employee SET UserGUID = '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C1}' WHERE Id = 6 AND UserGUID IS NULL;
INSERT OR IGNORE INTO as_userrole (userid, roleid)
  SELECT u.id, r.id FROM as_user u JOIN as_role r ON r.shortname = CASE u.alias
    WHEN 'admin' THEN 'admin' WHEN 'manager' THEN 'manager' WHEN 'antalya' THEN 'manager' WHEN 'fired' THEN 'manager'
    WHEN 'agency' THEN 'agent' WHEN 'reader' THEN 'reader' END;
-- Order books {7C1D2E30-...01}, persons {...02}, reference books {...03}, the password
-- {D8436888-...}, prices {E215FEF6-...}.
INSERT OR IGNORE INTO as_roleprivilege (roleid, objectguid, rights)
  SELECT r.id, p.objectguid, p.rights FROM as_role r JOIN (
    SELECT 'manager' AS role, '{7C1D2E30-5A41-4B6F-9E80-1A2B3C4D5E01}' AS objectguid, 7 AS rights
    UNION ALL SELECT 'manager', '{7C1D2E30-5A41-4B6F-9E80-1A2B3C4D5E02}', 7
    UNION ALL SELECT 'manager', '{7C1D2E30-5A41-4B6F-9E80-1A2B3C4D5E03}', 7
    UNION ALL SELECT 'manager', '{D8436888-2734-4584-B783-AD1B8FB6F1BB}', 1
    UNION ALL SELECT 'manager', '{E215FEF6-27BE-4412-8E83-C6327AF7FCD2}', 1
    UNION ALL SELECT 'agent', '{7C1D2E30-5A41-4B6F-9E80-1A2B3C4D5E01}', 7
    UNION ALL SELECT 'agent', '{7C1D2E30-5A41-4B6F-9E80-1A2B3C4D5E02}', 5
    UNION ALL SELECT 'agent', '{D8436888-2734-4584-B783-AD1B8FB6F1BB}', 1
    UNION ALL SELECT 'agent', '{E215FEF6-27BE-4412-8E83-C6327AF7FCD2}', 1
    UNION ALL SELECT 'reader', '{7C1D2E30-5A41-4B6F-9E80-1A2B3C4D5E01}', 1
    UNION ALL SELECT 'reader', '{7C1D2E30-5A41-4B6F-9E80-1A2B3C4D5E02}', 1
  ) p ON p.role = r.shortname;
