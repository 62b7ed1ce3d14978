-- Administration of the server's data languages, of the remote systems it exchanges data with, and
-- of the subsystems it offers over REST.

-- The data and interface languages: the code (three letters), the names in the languages, and
-- whether the language is offered.
CREATE TABLE IF NOT EXISTS as_language (
  id INTEGER PRIMARY KEY, guid TEXT NOT NULL UNIQUE, code TEXT NOT NULL UNIQUE, name_multilanguage TEXT NOT NULL,
  active INTEGER NOT NULL DEFAULT 1);

-- A remote system: whether the exchange is on, and which way messages may travel; its kind (the
-- class of its exchange) and the version of the messages it is sent.
CREATE TABLE IF NOT EXISTS as_remoting (
  id INTEGER PRIMARY KEY, guid TEXT NOT NULL UNIQUE, shortname TEXT NOT NULL, name TEXT NOT NULL,
  active INTEGER NOT NULL DEFAULT 1, allowincoming INTEGER NOT NULL DEFAULT 0, allowoutgoing INTEGER NOT NULL DEFAULT 0,
  remotingclsid TEXT, outgoingversion INTEGER NOT NULL DEFAULT 1);

-- The message macros of notices, and the notice events that may use each.
CREATE TABLE IF NOT EXISTS as_noticemacro (
  id INTEGER PRIMARY KEY, guid TEXT NOT NULL UNIQUE, macroname_multilanguage TEXT NOT NULL,
  description_multilanguage TEXT NOT NULL DEFAULT '', inactive INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS as_noticeeventmacro (
  macroid INTEGER NOT NULL REFERENCES as_noticemacro (id), noticeeventguid TEXT NOT NULL, PRIMARY KEY (macroid, noticeeventguid));

-- A subsystem reachable over REST: its name, its address and whether it is offered.
CREATE TABLE IF NOT EXISTS as_resttarget (
  id INTEGER PRIMARY KEY, guid TEXT NOT NULL UNIQUE, name TEXT NOT NULL, url TEXT NOT NULL DEFAULT '',
  active INTEGER NOT NULL DEFAULT 1);
