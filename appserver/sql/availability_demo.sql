INSERT OR IGNORE INTO vko_demoagerule (Id, AgeFrom, AgeTill, SharePercent) VALUES
  (1, 0, 1, 0),
  (2, 2, 11, 30),
  (3, 12, 17, 70);
