-- The administrator's card; other users get theirs when they are made.
INSERT OR IGNORE INTO as_user_card (userid, description_multilanguage, issystem) VALUES
  (1, 'Администратор системы', 1);
