-- What the user views show of a user beyond the log-in record (the users table is the common
-- domain's): a description and whether the account belongs to the system itself.
CREATE TABLE IF NOT EXISTS as_user_card (
  userid INTEGER PRIMARY KEY REFERENCES as_user(id) ON DELETE CASCADE,
  description_multilanguage TEXT,
  issystem INTEGER NOT NULL DEFAULT 0);
-- An account's name in further languages (the name of the log-in record is the Russian one):
-- lists of accounts asked for in a language show the name in it.
CREATE TABLE IF NOT EXISTS as_user_name (
  userid INTEGER NOT NULL REFERENCES as_user(id) ON DELETE CASCADE,
  language VARCHAR(3) NOT NULL,
  name VARCHAR(255) NOT NULL,
  PRIMARY KEY (userid, language));
