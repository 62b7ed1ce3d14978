-- Administration: the change log that saves write for the objects whose logging is switched on
-- (call 337), time zones and scheduled jobs. User accounts and roles live with the common data.

-- One row per saved change of a record: the object (the provider's name), the record's key as
-- text (key values joined by ';'), the operation (1 insert, 2 modify, 3 delete), when (UTC,
-- 'YYYY-MM-DD HH:MM:SS'), who, and the changed values as "field: old -> new" lines.
CREATE TABLE IF NOT EXISTS as_changelog (
  id INTEGER PRIMARY KEY AUTOINCREMENT, objectname TEXT NOT NULL, recordkey TEXT NOT NULL,
  operation INTEGER NOT NULL, changetime TEXT NOT NULL, userid INTEGER, username TEXT NOT NULL DEFAULT '',
  changes TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS as_changelog_record ON as_changelog (objectname, recordkey);

CREATE TABLE IF NOT EXISTS as_timezone (
  id INTEGER PRIMARY KEY, guid TEXT NOT NULL UNIQUE, name_multilanguage TEXT NOT NULL,
  utcoffset INTEGER NOT NULL, hasdst INTEGER NOT NULL DEFAULT 0);
-- A zone's daylight-saving rules from their first year on: per season a fixed moment (date), or
-- month, week of the month (5: the last), day of the week (1: Sunday) and time of day (a day
-- fraction), and the season's bias in minutes.
CREATE TABLE IF NOT EXISTS as_timezonedst (
  id INTEGER PRIMARY KEY, timezoneid INTEGER NOT NULL, beginyear INTEGER NOT NULL,
  standarddate DATETIME, standardmonth INTEGER, standardweek INTEGER, standardday INTEGER, standardtime DATETIME,
  standardbias INTEGER, daylightdate DATETIME, daylightmonth INTEGER, daylightweek INTEGER, daylightday INTEGER,
  daylighttime DATETIME, daylightbias INTEGER);

CREATE TABLE IF NOT EXISTS as_schedjob (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL, schedule TEXT NOT NULL DEFAULT '', active INTEGER NOT NULL DEFAULT 1);
