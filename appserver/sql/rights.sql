-- The rights model: users have roles, roles grant privileges (the client's bits: view 1, edit 2,
-- add 4, delete 8, print 16, ...) on security objects named by the GUIDs the client declares; a
-- role with allprivileges grants everything (as_role.allprivileges, the common domain's).
CREATE TABLE IF NOT EXISTS as_userrole (
  userid INTEGER NOT NULL REFERENCES as_user(id) ON DELETE CASCADE,
  roleid INTEGER NOT NULL REFERENCES as_role(id) ON DELETE CASCADE,
  PRIMARY KEY (userid, roleid));
CREATE TABLE IF NOT EXISTS as_roleprivilege (
  roleid INTEGER NOT NULL REFERENCES as_role(id) ON DELETE CASCADE,
  objectguid TEXT NOT NULL, rights INTEGER NOT NULL,
  PRIMARY KEY (roleid, objectguid));
