-- The print store: folders and print forms of each print category, with their report templates.
-- A folder's parent (and a form's folder) is null directly under the category; deleting a folder
-- takes its subfolders and forms with it. A form is offered in print menus when visible.
-- Names are multi-language values, kept as the UTF-16 bytes the client sends.
CREATE TABLE IF NOT EXISTS as_printfolder (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parentid INTEGER REFERENCES as_printfolder (id) ON DELETE CASCADE,
  category TEXT NOT NULL,
  name BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS as_printform (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  folderid INTEGER REFERENCES as_printfolder (id) ON DELETE CASCADE,
  category TEXT NOT NULL,
  technology TEXT NOT NULL,
  templateguid TEXT NOT NULL,
  name BLOB NOT NULL,
  template BLOB,
  version INTEGER NOT NULL DEFAULT 1,
  changed REAL NOT NULL,
  author TEXT NOT NULL DEFAULT '',
  visible INTEGER NOT NULL DEFAULT 0,
  flag INTEGER NOT NULL DEFAULT 0,
  isdefault INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS as_printfolder_category ON as_printfolder (category);
CREATE INDEX IF NOT EXISTS as_printform_category ON as_printform (category);
