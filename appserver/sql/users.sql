-- What the user views show of a user beyond the log-in record (the users table is the common
-- domain's): a description and whether the account belongs to the system itself.
CREATE TABLE IF NOT EXISTS as_user_card (
  userid INTEGER PRIMARY KEY REFERENCES as_user(id) ON DELETE CASCADE,
  description_multilanguage TEXT,
  issystem INTEGER NOT NULL DEFAULT 0);
