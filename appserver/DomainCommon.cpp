// Common reference data: roles, jobs and users (the currencies are the tourism layer's).
#include "appserver/AppServerCatalog.h"
#include "protocol/protAdmin.h"

// Builds the shared reference data as one value: the table definitions, the rows that fill them
// for a demo, and two lookups made of a single SELECT each. Nothing is run here; the caller
// receives text and declarations. The lookups name the schema's columns, so both must change
// together.
TAppServerDomain CommonDomain() {
  TAppServerDomain d;
  d.Name = "Common";
  // An existing table is left as it is, so a column added to this text does not reach a database
  // that already has the table.
  d.Schema = R"SQL(
CREATE TABLE IF NOT EXISTS as_role (
  id INTEGER PRIMARY KEY, guid TEXT NOT NULL UNIQUE, shortname TEXT NOT NULL, name_multilanguage TEXT,
  externalowned INTEGER NOT NULL DEFAULT 0, allprivileges INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS as_job (
  id INTEGER PRIMARY KEY, shortname TEXT NOT NULL, name_multilanguage TEXT, inactive INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS as_user (
  id INTEGER PRIMARY KEY, guid TEXT NOT NULL UNIQUE, alias TEXT NOT NULL UNIQUE, name TEXT NOT NULL,
  passwordhash TEXT NOT NULL DEFAULT '', active INTEGER NOT NULL DEFAULT 1, passwordkey TEXT NOT NULL DEFAULT '',
  partnerid INTEGER, personalcardid INTEGER);
)SQL";
  d.DemoData = R"SQL(
INSERT INTO as_role (id, guid, shortname, name_multilanguage) VALUES
  (1, '{6F1B0A10-2C3D-4E5F-8091-A2B3C4D5E6F7}', 'admin', 'Администратор'),
  (2, '{6F1B0A11-2C3D-4E5F-8091-A2B3C4D5E6F7}', 'manager', 'Менеджер'),
  (3, '{6F1B0A12-2C3D-4E5F-8091-A2B3C4D5E6F7}', 'agent', 'Агент');
INSERT INTO as_job (id, shortname, name_multilanguage, inactive) VALUES
  (1, 'director', 'Директор', 0), (2, 'manager', 'Менеджер по туризму', 0), (3, 'archivist', 'Архивариус', 1);
INSERT INTO as_user (id, guid, alias, name) VALUES
  (1, '{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B5}', 'admin', 'Администратор');
)SQL";
  // The job lookup returns inactive jobs with their mark instead of filtering them, so the demo's
  // job 3 is in its answer.
  d.Providers = {
      DeclaredProvider(protAdmin::AS_Role_LookupEx,
                       "SELECT id, guid, shortname, name_multilanguage, externalowned FROM as_role ORDER BY id"),
      DeclaredProvider(protAdmin::AS_Job_LookupEx, "SELECT id, shortname, name_multilanguage, inactive FROM as_job ORDER BY id"),
  };
  return d;
}
